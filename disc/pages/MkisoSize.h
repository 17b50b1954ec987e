// The encode dialog's answer to the image size of a mkisofs run: the capacity check, then the
// start of the engine's burn or of the image writer on the MKISO pipe (disc/engines/MkisoRun.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/WinTypes.h"

class CDiscImageWriter;

// Sectors a DVD is taken to hold when the burner does not tell (image only, or unreadable).
constexpr DWORD kDefaultDvdCapacitySectors = 2295000;

// What the handler reads and writes of the dialog (`CEncodeDlg`).
struct MkisoSizeDialog {
  HWND hDlg;                       // owner of the message boxes; controls 1200 and 1066
  CDiscImageWriter* pImageWriter;  // the dialog's image writer
  int* pFirstBurnDone;             // 0 until the first burn that also wrote the image file
  DWORD startTick;                 // the dialog's start tick
  DWORD* pBurnStartTick;
  DWORD* pTimeBeforeBurning;
  // Left empty by the dialog: MessageBox owned by hDlg, and the processing-error dialog.
  std::function<int(const char* text, const char* caption, UINT type)> messageBox;
  std::function<void(const std::string& reason)> showError;
};

// An image of `sectors` fits a disc of `capacity` sectors only when it is smaller.
inline bool MkisoImageFits(uint64_t sectors, uint64_t capacity) {
  return capacity > sectors;
}

// Body of CEncodeDlg::OnMkisoSize (UI thread). 0: the engine or image writer was started.
// 1: the disc is too small (message 57479) or the reader did not start (processing-error dialog);
// done event 1 is signalled and the caller cancels the job and ends the dialog with IDCANCEL.
int HandleMkisoSize(DWORD sectors, const MkisoSizeDialog& dialog);
