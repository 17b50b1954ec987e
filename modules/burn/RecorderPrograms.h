// The writing a kernel drive does through recorder programs, for one device path: data (ISO 9660)
// streams through xorriso's cdrecord emulation, session-at-once Video CDs through cdrdao. Used by
// the kernel's drives and by the virtual recorder when its medium asks for the programs.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modules/burn/CdrdaoRecorder.h"
#include "modules/burn/ToolRun.h"

namespace pictavo::burn {

struct DataWriteSetup;

class RecorderPrograms {
 public:
  explicit RecorderPrograms(std::string device);
  ~RecorderPrograms();

  bool BeginDataWrite(const DataWriteSetup& setup, std::string& error);
  bool WriteDataBlock(std::span<const uint8_t> data, std::string& error);
  bool FinishDataWrite(std::string& error);
  void AbortDataWrite();
  // After a failed data write: whether xorriso had begun writing the disc, and the sector its
  // reason names (none when it names none: what its pipe took is no such figure).
  bool DataWriteBegun() const;
  std::optional<uint64_t> DataFailedSector() const;

  void SetWritingMode(int mode);
  void SetWriteSetup(const CdWriteSetup& setup) { m_setup = setup; }
  void SetCueSheet(std::span<const uint8_t> cueSheet) { m_cueSheet.assign(cueSheet.begin(), cueSheet.end()); }
  bool Prepare(std::string& error);
  bool Start(std::string& error);
  bool Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error);
  void SetLeadoutStart(uint32_t sectors);
  bool Finish(std::string& error);
  void Abort();
  // After a failed session-at-once write: whether cdrdao had begun writing the disc.
  bool WriteBegun() const { return !m_dao || m_dao->WriteBegun(); }
  bool LeadOutBegun() const { return !m_dao || m_dao->LeadOutBegun(); }
  // After a failed session-at-once write: the sector cdrdao's drive said it failed at.
  std::optional<uint32_t> FailedSector() const {
    return m_dao ? m_dao->FailedSector(0) : std::optional<uint32_t>();
  }
  uint32_t SectorsOnDisc(uint32_t handed) const { return m_dao ? m_dao->SectorsOnDisc(handed) : handed; }
  void SetFinishWatch(std::function<void()> watch) {
    if (m_dao) m_dao->SetFinishWatch(std::move(watch));
  }
  bool SetLeadOutNotice(std::function<void()> begins) {
    return m_dao && m_dao->SetLeadOutNotice(std::move(begins));
  }

  // Any thread; the next BeginDataWrite or Start clears it.
  void Interrupt() { m_interrupted = true; }
  void SetStopCheck(std::function<bool()> stopped) { m_stopCheck = std::move(stopped); }

 private:
  bool Stopped() const { return m_interrupted || (m_stopCheck && m_stopCheck()); }

  std::string m_device;
  ToolRun m_xorriso;
  std::unique_ptr<CdrdaoRecorder> m_dao;
  std::vector<uint8_t> m_cueSheet;
  int m_mode = 1;
  CdWriteSetup m_setup;
  std::atomic<bool> m_interrupted{false};
  std::function<bool()> m_stopCheck;  // set by the writing thread before a write
};

}  // namespace pictavo::burn
