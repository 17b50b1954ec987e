#include "modules/burn/DiscImageWriter.h"

struct CDiscImageWriter::Job {};

CDiscImageWriter::CDiscImageWriter() = default;
CDiscImageWriter::~CDiscImageWriter() = default;
BOOL CDiscImageWriter::SetDiscImageFileName(const char*) {
  return FALSE;
}
void CDiscImageWriter::SetNotifyEvent(HANDLE cancelEvent, HANDLE doneEvent) {
  m_cancelEvent = cancelEvent;
  m_doneEvent = doneEvent;
}
void CDiscImageWriter::SetNotifyWnd(HWND window) {
  m_window = window;
}
BOOL CDiscImageWriter::Write(HANDLE, DWORD, int) {
  return FALSE;
}
BOOL CDiscImageWriter::GetResult() const {
  return FALSE;
}
std::string CDiscImageWriter::GetLastErrorText() const {
  return "not built yet";
}
void CDiscImageWriter::Join() {}
