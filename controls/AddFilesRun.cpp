#include "controls/AddFilesRun.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "controls/FolderWalkRun.h"
#include "controls/ProgressWnd.h"
#include "controls/WaitingPump.h"
#include "modules/log/Log.h"
#include "platform/kernel/Thread.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Timer.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bar's steps: fine enough for ten thousand files to move it.
constexpr int kBarSteps = 1000;

int BarPosition(size_t added, size_t total) {
  return total == 0 ? 0 : static_cast<int>(added * kBarSteps / total);
}

}  // namespace

void WakeAddFilesRun(DWORD uiThread) {
  ::PostThreadMessage(uiThread, WM_NULL, 0, 0);
}

CString AddingCountText(size_t index, size_t total) {
  CString text;
  text.Format(LoadLangFormat(IDS_ADDING_N_OF_M), GroupedCount(index).GetString(),
              GroupedCount(total).GetString());
  return text;
}

AddFilesOutcome RunAddFiles(const AddFilesJob& job) {
  AddFilesOutcome outcome;
  const auto start = Clock::now();
  // The timer bounds each idle wait while files are ready to go in: the thread waits for input
  // once between slices, for at most a timer period.
  const UINT_PTR tick = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
  std::unique_ptr<CAddFilesProgressWnd> popup;
  bool input = false;  // once the popup has shown, the user's input goes where it may
  size_t shownAdded = SIZE_MAX, shownTotal = SIZE_MAX;
  bool ended = false;
  while (!ended) {
    size_t total = job.count();
    if (outcome.added >= total) break;
    if (!popup && Clock::now() - start >= std::chrono::milliseconds(kAddFilesPopupDelayMs)) {
      popup = std::make_unique<CAddFilesProgressWnd>(TRUE);
      popup->ShowModal(TranslateDictionaryWord(job.strTitle));
      popup->SetRange(0, kBarSteps, 1);
      outcome.popupShown = true;
      input = true;
    }
    const auto sliceEnd = Clock::now() + std::chrono::milliseconds(kAddFilesSliceMs);
    const size_t sliceStart = outcome.added;
    while (outcome.added < total && Clock::now() < sliceEnd) {
      if (job.ready && !job.ready(outcome.added)) break;
      if (!job.add(outcome.added)) {
        ended = true;
        break;
      }
      ++outcome.added;
      total = job.count();
    }
    if (job.sliceDone && outcome.added != sliceStart) job.sliceDone();
    if (popup && (outcome.added != shownAdded || total != shownTotal)) {
      shownAdded = outcome.added;
      shownTotal = total;
      popup->SetText(AddingCountText(std::min(outcome.added + 1, total), total));
      popup->SetPos(BarPosition(outcome.added, total));
    }
    // Before the popup shows input is dropped; once it shows it disables its owners and input
    // goes where it may, Escape cancelling as its button does. Quitting cancels too.
    const bool escape = PumpWaitingMessages(input);
    if (!ended && (escape || (popup && popup->IsCancelled()))) {
      outcome.cancelled = true;
      break;
    }
    // The thread waits once a slice. Before the popup the wait is not one for the user's input
    // (what comes is taken and dropped, as the folder walk does): a script plays its next input
    // once the popup is there to take it, or once the add is over.
    if (!ended && outcome.added < job.count()) {
      if (input)
        ::WaitMessage();
      else
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    }
  }
  ::KillTimer(nullptr, tick);
  popup.reset();
  outcome.total = job.count();
  if (outcome.cancelled) {
    WriteLog("Adding files was cancelled: %zu of %zu files were added.", outcome.added, outcome.total);
    CString text;
    text.Format(LoadLangFormat(IDS_ADD_CANCELLED), GroupedCount(outcome.added).GetString(),
                GroupedCount(outcome.total).GetString());
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, IDS_ADD_CANCELLED);
  }
  if (ended) outcome.cancelled = true;
  return outcome;
}
