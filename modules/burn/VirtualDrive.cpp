#include "modules/burn/VirtualDrive.h"

namespace pictavo::burn {

bool ReadVirtualMedium(const std::string&, VirtualMedium& medium, std::string&) {
  medium = {};
  return true;
}
bool WriteVirtualMedium(const std::string&, const VirtualMedium&) {
  return false;
}

VirtualDrive::VirtualDrive(std::string folder) : m_folder(std::move(folder)) {}
VirtualDrive::VirtualDrive(std::string folder, const VirtualMedium& medium)
    : m_folder(std::move(folder)), m_medium(medium) {}
VirtualDrive::~VirtualDrive() = default;
VirtualMedium VirtualDrive::Medium() const {
  return m_medium;
}
void VirtualDrive::SetMedium(const VirtualMedium& medium) {
  m_medium = medium;
}
void VirtualDrive::SetWritingMode(int) {}
void VirtualDrive::SetCueSheet(std::span<const uint8_t>) {}
bool VirtualDrive::Prepare(std::string&) {
  return false;
}
bool VirtualDrive::Start(std::string&) {
  return false;
}
bool VirtualDrive::Write(uint32_t, std::span<const uint8_t>, std::string&) {
  return false;
}
void VirtualDrive::SetLeadoutStart(uint32_t) {}
bool VirtualDrive::Finish(std::string&) {
  return false;
}
void VirtualDrive::Abort() {}
DriveIdentity VirtualDrive::Identity() const {
  return {m_folder, "Pictavo", "Virtual recorder", "1.0"};
}
bool VirtualDrive::TestUnitReady() {
  return false;
}
SenseData VirtualDrive::LastSense() const {
  return m_sense;
}
bool VirtualDrive::ReadDiscState(DiscState&) {
  return false;
}
bool VirtualDrive::MoveTray(bool) {
  return false;
}
bool VirtualDrive::LockTray(bool) {
  return false;
}
bool VirtualDrive::StartBlank(bool, std::string&) {
  return false;
}
BlankState VirtualDrive::PollBlank(std::string*) {
  return BlankState::Failed;
}
bool VirtualDrive::BeginDataWrite(const DataWriteSetup&, std::string&) {
  return false;
}
bool VirtualDrive::WriteDataBlock(std::span<const uint8_t>, std::string&) {
  return false;
}
bool VirtualDrive::FinishDataWrite(std::string&) {
  return false;
}
void VirtualDrive::AbortDataWrite() {}
void VirtualDrive::Log(const char*, ...) {}
bool VirtualDrive::Blanking() const {
  return false;
}
bool VirtualDrive::CheckWritable(std::string&, bool) {
  return false;
}

}  // namespace pictavo::burn
