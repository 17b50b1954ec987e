#include "shell/HelpContents.h"

#include "modules/data/DVDProject.h"
#include "platform/base/CString.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"

namespace {

constexpr UINT IDS_HELP_NOT_SHOWN = 5143, IDS_HELP_MISSING = 5144, IDS_HELP_NO_OPENER = 5145,
               IDS_HELP_OPENER_FAILED = 5147;

// The desktop's opener started for the page: it is watched from this thread's timer until it
// ends, for as long as a failing opener takes to give up; a browser it runs in the foreground
// outlasts the watch.
constexpr DWORD kWatchMs = 30000, kPollMs = 250;
struct OpenerWatch {
  HANDLE process = nullptr;
  HWND owner = nullptr;
  CString page;
  DWORD started = 0;
  UINT_PTR timer = 0;
};
OpenerWatch g_watch;

void SayNotShown(HWND owner, const CString& page, UINT reason) {
  CString text;
  text.Format(LoadLangFormat(IDS_HELP_NOT_SHOWN), page.GetString(), LoadLangString(reason).GetString());
  ::MessageBox(owner != nullptr && ::IsWindow(owner) ? owner : nullptr, text, GetProductTitle(),
               MB_OK | MB_ICONINFORMATION);
}

void StopWatching() {
  if (g_watch.timer != 0) ::KillTimer(nullptr, g_watch.timer);
  if (g_watch.process != nullptr) ::CloseHandle(g_watch.process);
  g_watch = OpenerWatch{};
}

void CALLBACK WatchOpener(HWND, UINT, UINT_PTR, DWORD) {
  if (g_watch.process == nullptr) return StopWatching();
  if (::WaitForSingleObject(g_watch.process, 0) != WAIT_OBJECT_0) {
    if (::GetTickCount() - g_watch.started >= kWatchMs) StopWatching();
    return;
  }
  DWORD code = 0;
  const BOOL known = ::GetExitCodeProcess(g_watch.process, &code);
  const HWND owner = g_watch.owner;
  const CString page = g_watch.page;
  StopWatching();  // before the message box, whose loop runs timers
  // An opener that ends with an error (no browser, or one that refuses to run) shows nothing.
  if (known && code != 0) SayNotShown(owner, page, IDS_HELP_OPENER_FAILED);
}

}  // namespace

BOOL OpenHelpContents(HWND owner) {
  CString page = CDVDProject::GetExeFilePath();
  if (!page.IsEmpty() && page[page.GetLength() - 1] != '/') page += "/";
  page += "help/index.html";
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  info.lpVerb = "open";
  info.lpFile = page;
  info.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteEx(&info)) {
    StopWatching();  // an earlier opener still running is no longer watched
    if (info.hProcess != nullptr) {
      g_watch.process = info.hProcess;
      g_watch.owner = owner;
      g_watch.page = page;
      g_watch.started = ::GetTickCount();
      g_watch.timer = ::SetTimer(nullptr, 0, kPollMs, &WatchOpener);
      if (g_watch.timer == 0) StopWatching();
    }
    return TRUE;
  }
  // Without a word the command would seem to do nothing at all.
  const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
  SayNotShown(owner, page, code == SE_ERR_FNF || code == SE_ERR_PNF ? IDS_HELP_MISSING : IDS_HELP_NO_OPENER);
  return FALSE;
}
