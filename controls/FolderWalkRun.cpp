#include "controls/FolderWalkRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "controls/ProgressWnd.h"
#include "controls/WaitingPump.h"
#include "modules/log/Log.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Timer.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/NumberText.h"

namespace {

using pictavo::FolderWalkEnd;
using pictavo::FolderWalkEntry;
using pictavo::FolderWalkStep;

// The timer that wakes the UI thread's wait, so the popup's count moves.
constexpr UINT kTickMs = 100;
// How long the UI thread takes entries before it lets the other messages through again.
constexpr ULONGLONG kTakeSliceMs = 40;
// Entries the worker may find ahead of the UI thread before it waits for room.
constexpr size_t kQueueLimit = 512;

// What the worker and the UI thread share; the worker may outlive nothing here, it is joined.
struct Shared {
  std::mutex lock;
  std::condition_variable room;
  std::deque<FolderWalkEntry> found;  // guarded by lock
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  std::atomic<size_t> looked{0};
  pictavo::FolderWalkResult result;  // written by the worker before `finished`
};

}  // namespace

CString GroupedCount(size_t count) {
  return CString(GroupedDigits(count).c_str());
}

FolderWalkOutcome RunFolderWalk(const FolderWalkJob& job) {
  Shared shared;
  const DWORD uiThread = ::GetCurrentThreadId();
  std::thread worker([&shared, &job, uiThread] {
    pictavo::FolderWalkOptions options;
    options.subfolders = job.subfolders;
    options.cancel = &shared.cancel;
    shared.result = pictavo::WalkFolders(job.roots, options, [&](const FolderWalkEntry& entry) {
      shared.looked.store(entry.count, std::memory_order_relaxed);
      bool take = false;
      const FolderWalkStep step = job.choose ? job.choose(entry, &take) : FolderWalkStep::kNext;
      if (take) {
        std::unique_lock hold(shared.lock);
        shared.room.wait(hold, [&] { return shared.found.size() < kQueueLimit || shared.cancel.load(); });
        if (shared.cancel.load()) return FolderWalkStep::kStop;
        shared.found.push_back(entry);
      }
      return step;
    });
    shared.finished.store(true);
    ::PostThreadMessage(uiThread, WM_NULL, 0, 0);  // wakes the wait below at once
  });

  const ULONGLONG start = ::GetTickCount64();
  const UINT_PTR tick = ::SetTimer(nullptr, 0, kTickMs, nullptr);
  std::unique_ptr<CAddFilesProgressWnd> popup;
  bool input = false;  // once the popup has shown, the user's input goes where it may
  const CString bound = GroupedCount(pictavo::FolderWalkBound());
  CString takingLine;
  size_t shownLooked = SIZE_MAX;
  for (;;) {
    // Read before the queue: whatever the worker found before it finished is in the queue then.
    const bool finished = shared.finished.load();
    if (!popup && !shared.cancel.load() && ::GetTickCount64() - start >= kFolderWalkPopupDelayMs) {
      popup = std::make_unique<CAddFilesProgressWnd>();
      popup->ShowModal(TranslateDictionaryWord(job.strTitle));
      popup->SetRange(0, 1000, 1);
      input = true;
    }
    bool more = false;
    const ULONGLONG sliceEnd = ::GetTickCount64() + kTakeSliceMs;
    while (!shared.cancel.load()) {
      FolderWalkEntry entry;
      {
        std::lock_guard hold(shared.lock);
        if (shared.found.empty()) break;
        if (::GetTickCount64() >= sliceEnd) {
          more = true;
          break;
        }
        entry = std::move(shared.found.front());
        shared.found.pop_front();
      }
      shared.room.notify_one();
      if (popup && !job.strTakingFormat.IsEmpty()) {
        takingLine.Format(job.strTakingFormat, entry.path.c_str());
        shownLooked = SIZE_MAX;  // the count line is written with it below
      }
      if (job.take) job.take(entry);
    }
    if (popup) {
      const size_t looked = shared.looked.load(std::memory_order_relaxed);
      if (looked != shownLooked) {
        shownLooked = looked;
        CString count;
        count.Format(LoadLangFormat(IDS_WALK_LOOKED_AT), GroupedCount(looked).GetString(), bound.GetString());
        popup->SetText(takingLine.IsEmpty() ? count : takingLine + "\n" + count);
      }
    }
    // Before the popup shows input is dropped; once it shows it disables its owners and input
    // goes where it may, Escape cancelling as its button does. Quitting cancels too.
    const bool escape = PumpWaitingMessages(input);
    const bool asked = job.pbCancel != nullptr && *job.pbCancel != FALSE;
    if ((escape || asked || (popup && popup->IsCancelled())) && !shared.cancel.load()) {
      WriteLog("Adding files was cancelled after %zu files and folders.", shared.looked.load());
      {
        std::lock_guard hold(shared.lock);
        shared.cancel.store(true);
        shared.found.clear();
      }
      shared.room.notify_all();
      // The popup goes at once, whichever way the user cancelled; the worker ends at its next entry.
      popup.reset();
    }
    if (finished && !more) {
      std::lock_guard hold(shared.lock);
      if (shared.found.empty() || shared.cancel.load()) break;
      continue;
    }
    if (!more && !shared.finished.load()) ::WaitMessage();
  }
  ::KillTimer(nullptr, tick);
  worker.join();
  popup.reset();

  FolderWalkOutcome outcome;
  outcome.end = shared.cancel.load() ? FolderWalkEnd::kCancelled : shared.result.end;
  outcome.entries = shared.result.entries;
  outcome.boundedRoot = shared.result.boundedRoot;
  outcome.broken = shared.result.broken;
  if (shared.result.kernelFolders > 0)
    WriteLog("Folders of the system's own file systems (/proc, /sys, /dev) a folder walk left alone: %zu.",
             shared.result.kernelFolders);
  return outcome;
}

void ShowFolderWalkBound(const CString& folder) {
  const CString bound = GroupedCount(pictavo::FolderWalkBound());
  CString text;
  text.Format(LoadLangFormat(IDS_WALK_BOUND), folder.GetString(), bound.GetString());
  WriteLog("%s", text.GetString());
  AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, IDS_WALK_BOUND);
}
