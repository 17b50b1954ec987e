/*
 * Drives two recorder programs for one device: a single xorriso run takes data writes, and a
 * cdrdao recorder made anew by each Prepare takes session-at-once writes. Both ask the same
 * Stopped check, so one Interrupt reaches either. A data write goes Begin, blocks, Finish; the
 * other goes settings, Prepare, Start, Write, Finish.
 */
#include "modules/burn/RecorderPrograms.h"

#include "modules/burn/Drive.h"
#include "modules/burn/LinuxDrive.h"
#include "modules/log/Log.h"

namespace pictavo::burn {

RecorderPrograms::RecorderPrograms(std::string device) : m_device(std::move(device)) {
  // Reads the flag and the caller's check at each call, so a check set later still counts.
  m_xorriso.SetStopCheck([this] { return Stopped(); });
}

// Ends both programs while the members their stop checks read still exist: m_stopCheck is
// destroyed before m_dao and m_xorriso.
RecorderPrograms::~RecorderPrograms() {
  AbortDataWrite();
  Abort();
}

bool RecorderPrograms::BeginDataWrite(const DataWriteSetup& setup, std::string& error) {
  AbortDataWrite();
  m_interrupted = false;
  const std::string program = FindTool("xorriso");
  if (program.empty()) {
    error = MissingToolMessage("xorriso");
    return false;
  }
  // Another program's write (another copy's) is not a bad disc: the user is told who has the drive.
  if (DeviceHeldElsewhere(m_device)) {
    error = RecorderBusyText(m_device);
    return false;
  }
  if (!m_xorriso.Start(XorrisoWriteArgs(program, m_device, setup), true, error)) return false;
  // A simulation leaves the disc as it was, so it is not noted.
  if (!setup.simulate) NoteDiscWrite();
  return true;
}

bool RecorderPrograms::WriteDataBlock(std::span<const uint8_t> data, std::string& error) {
  return m_xorriso.Feed(data, error);
}

bool RecorderPrograms::FinishDataWrite(std::string& error) {
  if (!m_xorriso.Running()) {
    // A reason the caller already holds is kept.
    if (error.empty()) error = "No write was started.";
    return false;
  }
  if (!m_xorriso.Finish(error)) return false;
  ForgetDiscWrites();  // the disc is whole
  return true;
}

// After a failure, StarBurn3009_Write takes false here to mean the drive refused, and reports it
// busy, empty or not ready instead of a failed write.
bool RecorderPrograms::DataWriteBegun() const {
  // xorriso says so once it has the drive and its disc and begins the track.
  return m_xorriso.AllErrors().find("Beginning to write data track") != std::string::npos;
}

std::optional<uint64_t> RecorderPrograms::DataFailedSector() const {
  const std::optional<uint32_t> sector = SectorNamed(m_xorriso.Reason());
  return sector ? std::optional<uint64_t>(*sector) : std::nullopt;
}

void RecorderPrograms::AbortDataWrite() {
  if (m_xorriso.Running()) WriteLog("Stopping xorriso");
  m_xorriso.Kill();
}

void RecorderPrograms::SetWritingMode(int mode) {
  // Kept as well as passed on, because Prepare replaces the recorder.
  m_mode = mode;
  if (m_dao) m_dao->SetWritingMode(mode);
}

bool RecorderPrograms::Prepare(std::string& error) {
  const std::string program = FindTool("cdrdao");
  if (program.empty()) {
    error = MissingToolMessage("cdrdao");
    return false;
  }
  if (m_dao) m_dao->Abort();
  m_dao = std::make_unique<CdrdaoRecorder>(program, m_device);
  m_dao->SetStopCheck([this] { return Stopped(); });
  // The new recorder knows none of the earlier settings, so the kept ones are given again. The
  // lead-out start, finish watch and lead-out notice are not kept: they must be set after Prepare.
  m_dao->SetWritingMode(m_mode);
  m_dao->SetWriteSetup(m_setup);
  m_dao->SetCueSheet(m_cueSheet);
  return m_dao->Prepare(error);
}

bool RecorderPrograms::Start(std::string& error) {
  m_interrupted = false;
  if (!m_dao || !m_dao->Start(error)) return false;
  if (!m_setup.simulate) NoteDiscWrite();
  return true;
}

bool RecorderPrograms::Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) {
  // Without a Prepare this fails and leaves `error` untouched.
  return m_dao && m_dao->Write(sectorsWritten, data, error);
}

void RecorderPrograms::SetLeadoutStart(uint32_t sectors) {
  if (m_dao) m_dao->SetLeadoutStart(sectors);
}

bool RecorderPrograms::Finish(std::string& error) {
  if (!m_dao || !m_dao->Finish(error)) return false;
  ForgetDiscWrites();  // the disc is whole
  return true;
}

void RecorderPrograms::Abort() {
  if (m_dao) m_dao->Abort();
}

}  // namespace pictavo::burn
