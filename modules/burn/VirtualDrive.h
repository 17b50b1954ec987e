// The virtual recorder: a drive without hardware, kept in a folder. Its medium is described by the
// folder's "medium.txt" (format in modules/burn/README.md); what it records goes to
// "recorded.bin" and every call to "recorder.log". Scripts list it with
// PICTAVO_VIRTUAL_RECORDER=<folder>; tests make one directly.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "modules/burn/Drive.h"
#include "modules/burn/RecorderPrograms.h"
#include "modules/burn/VirtualRecorder.h"

namespace pictavo::burn {

struct VirtualMedium {
  MediumKind kind = MediumKind::None;  // None: the tray is empty
  bool blank = true;
  uint32_t capacitySectors = 0;  // 0: the kind's usual size (CD 359,847; DVD 2,295,104)
  uint32_t usedSectors = 0;      // of a written medium
  int notReadyPolls = 0;         // TestUnitReady answers "becoming ready" this many times first
  int eraseMilliseconds = 0;     // how long a blank keeps the drive busy
  int64_t failAtSector = -1;     // a data write fails when it reaches this sector; -1 never
  bool trayOpen = false;
  bool failBlank = false;             // the blank ends in failure
  uint32_t writeSpeedKBs = 11080;     // the drive's highest write speed
  std::string audioImage;             // a CUE sheet in the folder: the audio CD in the tray
  int64_t failReadAtSector = -1;      // an audio read that reaches this sector fails; -1 never
  std::string nextMedium;             // a file in the folder: the disc put in when this one is ejected
  bool failTrackInformation = false;  // READ TRACK INFORMATION is refused
  // Writes go through the recorder programs (xorriso, cdrdao) with the folder as their device, as
  // a kernel drive's do: the disc's questions stay the virtual recorder's.
  bool programs = false;
  // Writes take the time write_speed gives them, as a real drive's do; otherwise they are as fast
  // as the file system.
  bool paced = false;
  // A file in the folder: a data write waits before it begins until that file is there, or until
  // a stop (then it does not begin). A test decides so whether a stop comes before the write.
  std::string holdWrite;
};

// Reads "<folder>/medium.txt"; false with a reason for a damaged file (a missing file is an empty
// tray).
bool ReadVirtualMedium(const std::string& folder, VirtualMedium& medium, std::string& error);
// Writes "<folder>/medium.txt" atomically.
bool WriteVirtualMedium(const std::string& folder, const VirtualMedium& medium);

class VirtualDrive : public Drive {
 public:
  // Reads the medium from the folder's file; the folder must exist.
  // `number` tells several virtual recorders apart: the second and later are named with it.
  explicit VirtualDrive(std::string folder, int number = 1);
  VirtualDrive(std::string folder, const VirtualMedium& medium);
  ~VirtualDrive() override;

  const std::string& Folder() const { return m_folder; }
  std::string RecordedPath() const { return m_folder + "/recorded.bin"; }
  std::string LogPath() const { return m_folder + "/recorder.log"; }
  VirtualMedium Medium() const;
  void SetMedium(const VirtualMedium& medium);  // also writes medium.txt

  // Recorder (session-at-once Video-CD writing, scrambled raw sectors)
  std::string Name() const override;
  bool TakesRawSectors() const override;
  void SetWritingMode(int mode) override;
  void SetCueSheet(std::span<const uint8_t> cueSheet) override;
  void SetWriteSetup(const CdWriteSetup& setup) override;
  bool Prepare(std::string& error) override;
  bool Start(std::string& error) override;
  bool Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) override;
  void SetLeadoutStart(uint32_t sectors) override;
  bool Finish(std::string& error) override;
  void Abort() override;
  bool WriteBegun() const override { return !m_viaPrograms || m_programs.WriteBegun(); }
  bool LeadOutBegun() const override { return !m_viaPrograms || m_programs.LeadOutBegun(); }
  std::optional<uint32_t> FailedSector(uint32_t handed) const override;
  bool SetLeadOutNotice(std::function<void()> begins) override {
    return m_viaPrograms && m_programs.SetLeadOutNotice(std::move(begins));
  }
  uint32_t SectorsOnDisc(uint32_t handed) const override {
    return m_viaPrograms ? m_programs.SectorsOnDisc(handed) : handed;
  }
  void SetFinishWatch(std::function<void()> watch) override {
    if (m_viaPrograms) m_programs.SetFinishWatch(std::move(watch));
  }
  void Interrupt() override;
  void SetStopCheck(std::function<bool()> stopped) override;

  // Drive
  DriveIdentity Identity() const override;
  bool TestUnitReady() override;
  SenseData LastSense() const override;
  bool HeldElsewhere() const override;
  // Its folder is gone: a recorder unplugged.
  bool Gone() const override;
  bool ReadDiscState(DiscState& state) override;
  bool ReadTrackInformation(uint32_t& freeSectors) override;
  bool MoveTray(bool load) override;
  bool LockTray(bool lock) override;
  uint32_t HighestWriteSpeed() const override;
  bool StartBlank(bool full, std::string& error) override;
  BlankState PollBlank(std::string* error) override;
  bool BeginDataWrite(const DataWriteSetup& setup, std::string& error) override;
  bool WriteDataBlock(std::span<const uint8_t> data, std::string& error) override;
  bool FinishDataWrite(std::string& error) override;
  void AbortDataWrite() override;
  bool DataWriteBegun() const override { return !m_viaPrograms || m_programs.DataWriteBegun(); }
  std::optional<uint64_t> DataFailedSector(uint64_t handed) const override {
    return m_viaPrograms ? m_programs.DataFailedSector() : std::optional<uint64_t>(handed);
  }
  bool ReadAudioToc(AudioToc& toc) override;
  bool ReadAudioSectors(uint32_t first, uint32_t count, uint8_t* out) override;
  std::string LastAudioError() const override { return m_audio.LastError(); }

 private:
  // The CUE sheet of the audio disc in the tray; empty (with the reason kept) when there is none.
  std::string AudioImagePath(VirtualMedium* medium = nullptr);
  template <class... Args>
  void Log(FormatFor<Args...> format, const Args&... args) {
    LogValues(format, FormatValue(args)...);
  }
  void LogValues(CFormatText format, ...);
  bool CheckWritable(std::string& error, bool dao);
  // A recorder written through the recorder programs is a device they hold exclusively: while
  // another program (another copy's cdrdao) holds it, it is busy. A recorder whose folder is gone
  // is unplugged. Notes the sense when either.
  bool Held();
  // The medium holds a written stream of `sectors`.
  void MarkWritten(uint32_t sectors);
  // A write starts: its pace is taken from the medium.
  void StartPace(bool paced, uint32_t speedKBs);
  // Waits until the bytes written so far are due at the medium's speed; a stop ends the wait.
  void Pace();
  // Waits while the medium's hold_write file is missing; false with a reason when a stop ends
  // the wait.
  bool HoldWrite(std::string& error);

  std::string m_folder;
  int m_number = 1;
  mutable std::mutex m_lock;
  VirtualMedium m_medium;
  SenseData m_sense;
  bool m_locked = false;
  bool m_held = false;  // the last question found the device held elsewhere
  bool m_gone = false;  // the last question found its folder gone
  BlankState m_blank = BlankState::Idle;
  bool m_blankFull = false;
  std::chrono::steady_clock::time_point m_blankEnd;
  FILE* m_stream = nullptr;  // the write in progress, to recorded.bin.part
  uint64_t m_written = 0;    // bytes of the write in progress
  DataWriteSetup m_data;
  uint32_t m_leadout = 0;
  CdWriteSetup m_cdSetup;       // of the next session-at-once write
  int64_t m_failAt = -1;        // the medium's failing sector, read when a write starts
  uint64_t m_failedSector = 0;  // where the last failed write stopped
  AudioDiscHolder m_audio;
  RecorderPrograms m_programs;
  bool m_viaPrograms = false;  // the write in progress goes through m_programs
  uint32_t m_paceKBs = 0;      // the write in progress is paced at this speed; 0 not paced
  std::chrono::steady_clock::time_point m_paceStart;
  std::function<bool()> m_stopped;  // set and read by the writing thread
  std::atomic<bool> m_interrupted{false};
};

}  // namespace pictavo::burn
