// A recorder of the kernel (/dev/srN): questions and the tray through the CD-ROM ioctls and MMC
// commands (SG_IO), data writing and blanking through xorriso, Video-CD session-at-once writing
// through cdrdao. No shell runs: every tool gets an argument vector.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "modules/burn/Drive.h"
#include "modules/burn/RecorderPrograms.h"
#include "modules/burn/ToolRun.h"

namespace pictavo::burn {

// The argument vectors given to xorriso (its cdrecord emulation). The stream comes on standard
// input; tsize tells the size, so that DAO/SAO writing can reserve it.
std::vector<std::string> XorrisoWriteArgs(const std::string& program, const std::string& device,
                                          const DataWriteSetup& setup);
std::vector<std::string> XorrisoBlankArgs(const std::string& program, const std::string& device, bool full,
                                          MediumKind kind);

class LinuxDrive final : public Drive {
 public:
  // `device` is "/dev/srN"; the identity comes from sysfs by the caller.
  explicit LinuxDrive(DriveIdentity identity);
  // Waits for a blank still running to end, at most until its time limit or an Interrupt; then
  // ends xorriso.
  ~LinuxDrive() override;

  std::string Name() const override;
  bool TakesRawSectors() const override { return false; }
  void SetWritingMode(int mode) override;
  void SetCueSheet(std::span<const uint8_t> cueSheet) override;
  void SetWriteSetup(const CdWriteSetup& setup) override { m_programs.SetWriteSetup(setup); }
  bool Prepare(std::string& error) override;
  bool Start(std::string& error) override;
  bool Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) override;
  void SetLeadoutStart(uint32_t sectors) override;
  bool Finish(std::string& error) override;
  void Abort() override;
  bool WriteBegun() const override { return m_programs.WriteBegun(); }
  bool LeadOutBegun() const override { return m_programs.LeadOutBegun(); }
  std::optional<uint32_t> FailedSector(uint32_t) const override { return m_programs.FailedSector(); }
  bool SetLeadOutNotice(std::function<void()> begins) override {
    return m_programs.SetLeadOutNotice(std::move(begins));
  }
  uint32_t SectorsOnDisc(uint32_t handed) const override { return m_programs.SectorsOnDisc(handed); }
  void SetFinishWatch(std::function<void()> watch) override { m_programs.SetFinishWatch(std::move(watch)); }
  // Also ends the wait of the destructor for a blank.
  void Interrupt() override {
    m_programs.Interrupt();
    m_blankRun.Stop();
  }
  void SetStopCheck(std::function<bool()> stopped) override { m_programs.SetStopCheck(std::move(stopped)); }

  DriveIdentity Identity() const override { return m_identity; }
  bool TestUnitReady() override;
  SenseData LastSense() const override { return m_sense; }
  bool HeldElsewhere() const override { return m_held; }
  bool Gone() const override { return m_gone; }
  bool ReadDiscState(DiscState& state) override;
  bool MoveTray(bool load) override;
  bool LockTray(bool lock) override;
  uint32_t HighestWriteSpeed() const override { return 22160; }
  bool StartBlank(bool full, std::string& error) override;
  BlankState PollBlank(std::string* error) override;
  bool BeginDataWrite(const DataWriteSetup& setup, std::string& error) override;
  bool WriteDataBlock(std::span<const uint8_t> data, std::string& error) override;
  bool FinishDataWrite(std::string& error) override;
  void AbortDataWrite() override;
  bool DataWriteBegun() const override { return m_programs.DataWriteBegun(); }
  std::optional<uint64_t> DataFailedSector(uint64_t) const override { return m_programs.DataFailedSector(); }
  bool ReadAudioToc(AudioToc& toc) override;
  bool ReadAudioSectors(uint32_t first, uint32_t count, uint8_t* out) override;
  std::string LastAudioError() const override { return m_audio.LastError(); }

 private:
  // Sends one MMC command through SG_IO; false with the sense kept.
  bool Command(const uint8_t* cdb, int cdbLength, uint8_t* data, int dataLength, bool toDevice);
  int Open();

  DriveIdentity m_identity;
  SenseData m_sense;
  bool m_held = false;  // the last open failed: another program holds the drive
  bool m_gone = false;  // the last open failed: the device node or its device is gone
  RecorderPrograms m_programs;
  ToolRun m_blankRun;  // xorriso erasing the disc
  BlankState m_blank = BlankState::Idle;
  std::chrono::steady_clock::time_point m_blankDeadline;
  std::string m_blankError;
  AudioDiscHolder m_audio;
};

// The identity of /dev/<name> from <sysfsRoot>/block/<name>/device/{vendor,model,rev}, trimmed.
DriveIdentity ReadSysfsIdentity(const std::string& sysfsRoot, const std::string& devRoot,
                                const std::string& name);

}  // namespace pictavo::burn
