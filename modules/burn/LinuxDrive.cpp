#include "modules/burn/LinuxDrive.h"

namespace pictavo::burn {

std::vector<std::string> XorrisoWriteArgs(const std::string&, const std::string&, const DataWriteSetup&) {
  return {};
}
std::vector<std::string> XorrisoBlankArgs(const std::string&, const std::string&, bool, MediumKind) {
  return {};
}
DriveIdentity ReadSysfsIdentity(const std::string&, const std::string&, const std::string&) {
  return {};
}

LinuxDrive::LinuxDrive(DriveIdentity identity) : m_identity(std::move(identity)) {}
LinuxDrive::~LinuxDrive() = default;
std::string LinuxDrive::Name() const {
  return m_identity.devicePath;
}
void LinuxDrive::SetWritingMode(int) {}
void LinuxDrive::SetCueSheet(std::span<const uint8_t>) {}
bool LinuxDrive::Prepare(std::string&) {
  return false;
}
bool LinuxDrive::Start(std::string&) {
  return false;
}
bool LinuxDrive::Write(uint32_t, std::span<const uint8_t>, std::string&) {
  return false;
}
void LinuxDrive::SetLeadoutStart(uint32_t) {}
bool LinuxDrive::Finish(std::string&) {
  return false;
}
void LinuxDrive::Abort() {}
bool LinuxDrive::TestUnitReady() {
  return false;
}
bool LinuxDrive::ReadDiscState(DiscState&) {
  return false;
}
bool LinuxDrive::MoveTray(bool) {
  return false;
}
bool LinuxDrive::LockTray(bool) {
  return false;
}
bool LinuxDrive::StartBlank(bool, std::string&) {
  return false;
}
BlankState LinuxDrive::PollBlank(std::string*) {
  return BlankState::Failed;
}
bool LinuxDrive::BeginDataWrite(const DataWriteSetup&, std::string&) {
  return false;
}
bool LinuxDrive::WriteDataBlock(std::span<const uint8_t>, std::string&) {
  return false;
}
bool LinuxDrive::FinishDataWrite(std::string&) {
  return false;
}
void LinuxDrive::AbortDataWrite() {}
bool LinuxDrive::Command(const uint8_t*, int, uint8_t*, int, bool) {
  return false;
}
int LinuxDrive::Open() {
  return -1;
}

}  // namespace pictavo::burn
