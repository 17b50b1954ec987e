// The Nero burning back end: initialising NeroAPI through the binding, the disc checks, the DVD
// folder and Video-CD image burns, and NeroAPI's callbacks. On Linux only the "Cannot connect to
// NeroAPI" path of InitNeroEngine runs; the rest answers through the binding's fallbacks.
#pragma once

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class INeroOpener;

// What the back end needs of a running progress dialog (`CEncodeDlg` for DVD, `CDlgProgress` for
// Video CD): the dialogs implement it.
class INeroProgressDialog {
 public:
  virtual ~INeroProgressDialog() = default;
  virtual void SetWaitText(const char* text) = 0;
  virtual void SetProgressPos(int percent) = 0;     // CEncodeDlg: SetBurnProgress
  virtual void SetPhaseText(const char* text) = 0;  // CDlgProgress: SetProgressText
  virtual void* GetNeroDeviceRecord() = 0;          // the selected NeroAPI device record
  virtual INeroOpener* GetNeroOpener() = 0;
  virtual HWND GetNeroWindow() = 0;
};

// What the back end needs of the page that opened it (`CPageBurn`).
class INeroOpener {
 public:
  virtual ~INeroOpener() = default;
  virtual int& NeroCancelledFlag() = 0;
  virtual INeroProgressDialog* NeroCurrentProgressDialog() = 0;
  virtual HWND NeroOwnerWindow() = 0;
};

extern char g_szNeroImageFile[260];

// The program's own dialogs as the back end reaches them (the engines sit below the windows): the
// texts of string ids, Retry/Cancel and Yes/No boxes, and the image-file dialog of Nero's
// "Virtual" recorder. Unset members use the string table, MessageBox and "no file".
struct NeroUi {
  std::function<CString(UINT id)> text;
  std::function<int(HWND owner, const CString& text, const CString& caption, UINT type)> ask;
  std::function<bool(HWND owner, const char* initialName, const char* filter, CString& path)> chooseImage;
};
void SetNeroUi(const NeroUi& ui);

// 1 ready, 0 not usable (logged).
int InitNeroEngine(INeroOpener* opener);
void DoneNeroEngine();
BOOL IsNeroEngineInitialised();
// 1 go on, 0 stop. The disc-information query is repeated at most kNeroDiscInfoTries times.
constexpr int kNeroDiscInfoTries = 10;
int CheckDiscForDVDNero(void* deviceRecord, HWND owner);
int CheckDiscForCDNero(void* deviceRecord, HWND owner);
// One copy of the DVD folder; the result of NeroBurn (0 success), -1 when the device did not open
// or the folder is incomplete.
int BurnDVD(const char* dvdFolder, INeroProgressDialog* dialog);
// The Video-CD image: 0 when the device cannot be opened or the path does not fit, else 1 for a
// successful NeroBurn and 0 for a failed one.
int BurnCD(const char* imagePath, INeroProgressDialog* dialog);
void LogNeroText(const char* text);
// The log line of a NeroBurn result ("BurnCD() : burn successful" ...).
const char* NeroBurnResultText(int result);
