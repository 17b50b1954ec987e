// Writes an ISO 9660 stream read from a pipe into an image file, the way the engine's `Burn` reads
// it: a worker thread, the cancel and done events, progress to the notify window. The file is
// written as "<name>.part" and renamed only when every sector arrived; a cancel or a failure
// leaves no file, except a whole image refused its name and what a share gone away kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

enum : UINT {
  WM_IMAGE_COPY_PROGRESS = 0xAD9,    // 0 / 0: writing has begun
  WM_IMAGE_COPY_DONE = 0xADA,        // 0 / 0: the image is complete
  WM_IMAGE_WRITE_PROGRESS = 0xADB,   // sectors written / sectors in all
  WM_IMAGE_WRITE_CANCELLED = 0xADC,  // 0 / 0
};

class CDiscImageWriter {
 public:
  CDiscImageWriter();
  virtual ~CDiscImageWriter();
  CDiscImageWriter(const CDiscImageWriter&) = delete;
  CDiscImageWriter& operator=(const CDiscImageWriter&) = delete;

  // FALSE for a path of 260 bytes or more (refused, never cut).
  BOOL SetDiscImageFileName(const char* path);
  void SetNotifyEvent(HANDLE cancelEvent, HANDLE doneEvent);
  void SetNotifyWnd(HWND window);
  // Starts the worker; FALSE when it did not start (no file name, a write running).
  BOOL Write(HANDLE pipe, DWORD sectors, int reserved);
  // After the done event: 1 written, 0 failed or cancelled.
  BOOL GetResult() const;
  std::string GetLastErrorText() const;
  // The system's error (errno) of the file call that failed; 0 when none did.
  int GetLastErrorCode() const;
  // After a failure: the whole image kept under its partial name when only its own name was
  // refused (empty when none), and the files of the image that could not be removed.
  std::string GetKeptImage() const;
  std::vector<std::string> GetFilesLeft() const;
  const std::string& GetDiscImageFileName() const { return m_path; }
  void Join();

 private:
  struct Job;
  std::unique_ptr<Job> m_job;
  std::string m_path;
  HANDLE m_cancelEvent = nullptr;
  HANDLE m_doneEvent = nullptr;
  HWND m_window = nullptr;
};
