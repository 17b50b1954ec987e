#include "controls/ProjectFileCheck.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "controls/FolderWalkRun.h"
#include "controls/ProgressWnd.h"
#include "controls/WaitingPump.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ProjectMedia.h"
#include "modules/log/Log.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "platform/user/Timer.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

// How often the bar moves while the worker runs.
constexpr DWORD kSliceMs = 100;

std::function<void(int)>& FileHook() {
  static std::function<void(int)> hook;  // set by tests on the UI thread between checks
  return hook;
}

std::function<void()>& EndHook() {
  static std::function<void()> hook;  // set by tests on the UI thread between checks
  return hook;
}

// The files looked at, then the caller's step, stopping where a cancel finds them. Any thread.
void RunCheck(pictavo::data::ProjectMediaCheck& check, const ProjectCheckStep* after,
              const std::atomic<bool>& cancel, std::atomic<int>& done, const std::function<void(int)>& hook,
              const std::function<void()>& end) {
  check.Run(cancel, done, hook);
  if (after != nullptr && after->run && !cancel.load()) after->run(cancel, done);
  if (end) end();
}

}  // namespace

void SetProjectCheckFileHook(std::function<void(int)> hook) {
  FileHook() = std::move(hook);
}

void SetProjectCheckEndHook(std::function<void()> hook) {
  EndHook() = std::move(hook);
}

BOOL CheckProjectFiles(CDVDProject& project, CDVDAlbumArray& invalidAlbums,
                       CAlbumBreakLinkInfoArray& brokenLinks, BOOL* pCancelled,
                       const ProjectCheckStep* after) {
  if (pCancelled != nullptr) *pCancelled = FALSE;
  pictavo::data::ProjectMediaCheck check(project);
  std::atomic<bool> cancel{false};
  std::atomic<int> done{0};
  HANDLE finished = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (finished == nullptr) {
    // No event: look at the files here, as slow as that may be.
    RunCheck(check, after, cancel, done, nullptr, nullptr);
    return check.Apply(invalidAlbums, brokenLinks) ? TRUE : FALSE;
  }
  const DWORD uiThread = ::GetCurrentThreadId();
  // The bar counts the files, then the step's work after them; the text counts the files.
  const int files = check.Count();
  const int total = files + (after != nullptr && after->run ? std::max(0, after->count) : 0);
  std::thread worker([&, hook = FileHook(), end = EndHook()] {
    RunCheck(check, after, cancel, done, hook, end);
    ::SetEvent(finished);
    ::PostThreadMessage(uiThread, WM_NULL, 0, 0);  // wakes the wait below at once
  });
  const ULONGLONG start = ::GetTickCount64();
  // The thread waits as its message loops do (WaitMessage), woken at least by this timer, so the
  // bar moves and the end of the work is seen within a slice.
  const UINT_PTR tick = ::SetTimer(nullptr, 0, kSliceMs, nullptr);
  std::unique_ptr<CAddFilesProgressWnd> popup;
  int shownDone = -1;
  while (::WaitForSingleObject(finished, 0) != WAIT_OBJECT_0) {
    if (!popup && ::GetTickCount64() - start >= kProjectCheckPopupDelayMs) {
      popup = std::make_unique<CAddFilesProgressWnd>(TRUE);
      popup->ShowModal(LoadLangString(IDS_CHECKING_FILES));
      popup->SetRange(0, std::max(1, total));
    }
    const int now = done.load(std::memory_order_relaxed);
    if (popup && now != shownDone) {
      shownDone = now;
      CString text;
      // Grouped as the add's counts are: "Checking file 1,234 of 100,001".
      text.Format(LoadLangFormat(IDS_CHECKING_FILE_OF),
                  GroupedCount(static_cast<size_t>(std::min(now + 1, files))).GetString(),
                  GroupedCount(static_cast<size_t>(files)).GetString());
      popup->SetText(text);
      popup->SetPos(now);
    }
    // Before the popup shows, the windows paint and their timers run but input is dropped: a
    // click must not start another command under the check. Once it shows it disables its owners;
    // Escape cancels as its button does. A program quitting cancels the check too.
    const bool end = PumpWaitingMessages(popup != nullptr);
    if ((end || (popup && popup->IsCancelled())) && !cancel.load()) {
      WriteLog("The check of the project's files was cancelled after %d of %d files.", std::min(now, files),
               files);
      cancel.store(true);
    }
    if (::WaitForSingleObject(finished, 0) != WAIT_OBJECT_0) ::WaitMessage();
  }
  ::KillTimer(nullptr, tick);
  worker.join();
  ::CloseHandle(finished);
  popup.reset();
  if (cancel.load()) {
    if (pCancelled != nullptr) *pCancelled = TRUE;
    invalidAlbums.RemoveAll();
    brokenLinks.RemoveAllInfo();
    return FALSE;
  }
  return check.Apply(invalidAlbums, brokenLinks) ? TRUE : FALSE;
}
