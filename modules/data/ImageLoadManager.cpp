/*
 * Makes thumbnails in steps that cross threads: Start turns rows into jobs on the UI thread, Run
 * works through copies of them on a worker thread, and Deliver, called by the hidden window's
 * procedure, hands the results to the slides. The two sides share m_finished under m_lock, the two
 * events and the generation counter. Both StartLoadImageThread forms call
 * WaitForThreadTerminated(TRUE) before Start, because Start replaces m_jobs and m_thread, and
 * assigning to a std::thread that is still joinable ends the program.
 */
#include "modules/data/ImageLoadManager.h"

#include <algorithm>
#include <cstdio>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/Thumbnail.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/Styles.h"
#include "platform/comctl/ListView.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/user/User.h"

namespace {

constexpr const char* kWindowClass = "PictavoThumbnailLoader";

// The file browser's row record, as the loader reads it.
struct BrowserRow {
  // SlideOfRow casts a row's item data straight to this type, so these two fields must stay in
  // step with the start of the browser's own record.
  int kind;  // 0 photo
  void* data;
};

}  // namespace

const UINT CImageLoadManager::kThumbnailReady = WM_APP + 0x3A1;

// The UI thread keeps the full jobs in m_jobs. The copies made for the worker carry the row and
// recipe alone, so their slide stays null.
struct CImageLoadManager::Job {
  int row = 0;
  LPARAM itemData = 0;
  CDVDImage* slide = nullptr;  // read on the UI thread only
  pictavo::data::ThumbnailRecipe recipe;
};

// One result waiting for the UI thread. Row and generation together are the key by which Deliver
// finds it, as the posted message carries just those two numbers.
struct CImageLoadManager::Finished {
  int row = 0;
  DWORD generation = 0;
  pictavo::data::ThumbnailResult result;
};

// The done event starts set because no thread is running yet; the stop event starts clear.
CImageLoadManager::CImageLoadManager(int rowKind, int dateColumn, int dimensionsColumn, int, int, int)
    : m_hStopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hDoneEvent(CreateEvent(nullptr, TRUE, TRUE, nullptr)),
      m_rowKind(rowKind),
      m_dateColumn(dateColumn),
      m_dimensionsColumn(dimensionsColumn) {}

// The thread is joined before the window and the events go, since Run posts to the window and uses
// both event handles until it ends.
CImageLoadManager::~CImageLoadManager() {
  WaitForThreadTerminated(TRUE);
  if (m_window != nullptr) DestroyWindow(m_window);
  CloseHandle(m_hStopEvent);
  CloseHandle(m_hDoneEvent);
}

bool CImageLoadManager::EnsureWindow() {
  if (m_window != nullptr && IsWindow(m_window)) return true;
  WNDCLASS wc{};
  // The class stays registered after a loader is destroyed, so a second loader finds it here and
  // does not register it again.
  if (!GetClassInfo(nullptr, kWindowClass, &wc)) {
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = kWindowClass;
    if (!RegisterClass(&wc)) return false;
  }
  // A hidden window of the UI thread: the finished thumbnails are posted to it.
  m_window = CreateWindowEx(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (m_window == nullptr) return false;
  SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

LRESULT CALLBACK CImageLoadManager::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kThumbnailReady) {
    auto* self = reinterpret_cast<CImageLoadManager*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self != nullptr) self->Deliver(static_cast<int>(wParam), static_cast<DWORD>(lParam));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

CDVDImage* CImageLoadManager::SlideOfRow(HWND list, int row, LPARAM* itemData) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  // A row without item data counts as a row without a slide, which also keeps the casts below from
  // reading through null.
  if (!SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) || item.lParam == 0) return nullptr;
  if (itemData != nullptr) *itemData = item.lParam;
  if (m_rowKind == 1) return reinterpret_cast<CDVDImage*>(item.lParam);
  const auto* record = reinterpret_cast<const BrowserRow*>(item.lParam);
  return record->kind == 0 ? static_cast<CDVDImage*>(record->data) : nullptr;
}

BOOL CImageLoadManager::StartLoadImageThread(HWND list) {
  WaitForThreadTerminated(TRUE);
  const int rows =
      list != nullptr && IsWindow(list) ? static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  return Start(list, 0, rows - 1, 0, -1);
}

BOOL CImageLoadManager::StartLoadImageThread(HWND list, int firstShown, int lastShown) {
  WaitForThreadTerminated(TRUE);
  if (list == nullptr || !IsWindow(list)) return Start(list, 0, -1, 0, -1);
  const int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  // The upper bound is held at 0 because std::clamp needs its low bound not above its high one.
  // With no rows, both shown values become 0 and last becomes -1, so Start gets an empty range.
  firstShown = std::clamp(firstShown, 0, std::max(rows - 1, 0));
  lastShown = std::clamp(lastShown, firstShown, std::max(rows - 1, 0));
  const int first = std::max(0, firstShown - s_rowsAroundView);
  const int last = std::min(rows - 1, lastShown + s_rowsAroundView);
  // The rows far from the view let their thumbnails go: scrolling through a hundred thousand
  // rows must not leave a hundred thousand thumbnails behind.
  for (int row = 0; row < rows; ++row) {
    // Jumps over the rows to be loaded. With 5000 rows, 2000 to 2020 shown and 1000 around the
    // view, first is 1000 and last 3020, so rows 0 to 999 and 3021 to 4999 are visited.
    if (row == first) row = last + 1;
    if (row >= rows) break;
    CDVDImage* slide = SlideOfRow(list, row, nullptr);
    if (slide == nullptr || !slide->HasThumbnail()) continue;
    const CDVDAlbumImage* album = slide->GetAlbum();
    if (album != nullptr && album->Get_pAlbumImage() == slide) continue;  // its cover draws it
    slide->DropThumbnail();
  }
  return Start(list, first, last, firstShown, lastShown);
}

// Callers must have joined the previous thread. A load of the whole list passes 0 and -1 as the
// shown rows, which match no row, so its work is simply in row order.
BOOL CImageLoadManager::Start(HWND list, int firstRow, int lastRow, int firstShown, int lastShown) {
  if (list == nullptr || !IsWindow(list)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!EnsureWindow()) return FALSE;
  m_list = list;
  m_firstRow = firstRow;
  m_lastRow = lastRow;
  const DWORD generation = ++m_generation;
  m_jobs.clear();
  for (int row = firstRow; row <= lastRow; ++row) {
    Job job;
    job.row = row;
    job.slide = SlideOfRow(list, row, &job.itemData);
    if (job.slide == nullptr) continue;
    // A slide with a current thumbnail is still loaded when its width or date has not been read,
    // since Deliver fills in those facts too.
    const bool factsKnown = job.slide->m_nWidth > 0 && job.slide->m_bDateRead;
    if (job.slide->IsThumbnailCurrent() && factsKnown) continue;
    job.recipe = pictavo::data::RecipeOf(*job.slide);
    m_jobs.push_back(std::move(job));
  }
  // Both events are manual-reset and still set from the last stop, so they are cleared before the
  // thread exists. Cleared later, the reset could wipe out the new thread's own done signal.
  ResetEvent(m_hStopEvent);
  ResetEvent(m_hDoneEvent);
  // The thread gets copies of what it needs: nothing it reads belongs to the UI thread. The rows
  // shown go first, then the others in row order.
  std::vector<Job> work;
  work.reserve(m_jobs.size());
  // Two passes over the same jobs: the first takes the rows in view, the second the rest. m_jobs
  // itself stays in row order for the search in Deliver.
  for (int shown : {1, 0}) {
    for (const Job& job : m_jobs) {
      if ((job.row >= firstShown && job.row <= lastShown) != (shown == 1)) continue;
      Job copy;
      copy.row = job.row;
      copy.recipe = job.recipe;
      work.push_back(std::move(copy));
    }
  }
  try {
    m_thread = std::thread(
        [this, work = std::move(work), generation]() mutable { Run(std::move(work), generation); });
  } catch (const std::system_error&) {
    // No thread will set the event in this case, so it is set here for anyone waiting on it.
    SetEvent(m_hDoneEvent);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

void CImageLoadManager::Run(std::vector<Job> jobs, DWORD generation) {
  for (const Job& job : jobs) {
    // The stop request is looked at between pictures only, so a stop that waits can last as long
    // as the thumbnail being made.
    if (WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0) break;
    auto finished = std::make_unique<Finished>();
    finished->row = job.row;
    finished->generation = generation;
    finished->result = pictavo::data::MakeThumbnail(job.recipe);
    if (!finished->result.picture)
      WriteErrorLog("Thumbnail of %s: %s", job.recipe.path.c_str(), finished->result.error.c_str());
    {
      // The result is stored before its message is posted, so that Deliver finds it even if the UI
      // thread handles the message at once.
      std::lock_guard lock(m_lock);
      m_finished.push_back(std::move(finished));
    }
    PostMessage(m_window, kThumbnailReady, static_cast<WPARAM>(job.row), static_cast<LPARAM>(generation));
  }
  SetEvent(m_hDoneEvent);
}

void CImageLoadManager::Deliver(int row, DWORD generation) {
  std::unique_ptr<Finished> finished;
  {
    // The entry is taken out before the generation is checked, so results of a stopped load are
    // freed here too. The lock covers just the list, not the calls to slides and windows below.
    std::lock_guard lock(m_lock);
    auto found = std::find_if(m_finished.begin(), m_finished.end(),
                              [&](const auto& f) { return f->row == row && f->generation == generation; });
    if (found == m_finished.end()) return;
    finished = std::move(*found);
    m_finished.erase(found);
  }
  // A load that was stopped or restarted since: its rows may hold other slides, or freed ones.
  if (generation != m_generation.load() || m_list == nullptr || !IsWindow(m_list)) return;
  // The jobs are in row order.
  const auto job =
      std::lower_bound(m_jobs.begin(), m_jobs.end(), row, [](const Job& j, int r) { return j.row < r; });
  if (job == m_jobs.end() || job->row != row) return;
  LPARAM itemData = 0;
  // The row is read again because the list may have been sorted or changed since Start. The job's
  // slide pointer is compared first and used only if the row still holds it.
  if (SlideOfRow(m_list, row, &itemData) != job->slide || itemData != job->itemData) return;
  pictavo::data::ThumbnailResult& result = finished->result;
  CDVDImage* slide = job->slide;
  if (result.picture)
    slide->SetThumbnail(std::move(result.picture), job->recipe.look);
  else
    slide->SetUnreadable(result.error.c_str());
  slide->SetFileFacts(result.width, result.height, result.dateTime);

  const auto setColumn = [&](int column, const char* text) {
    if (column < 0) return;
    LVITEM item{};
    item.iSubItem = column;
    item.pszText = const_cast<LPSTR>(text);
    SendMessage(m_list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  };
  if (!result.dateTime.IsEmpty()) setColumn(m_dateColumn, result.dateTime);
  if (result.width > 0 && result.height > 0) {
    char dimensions[40];
    // The width is padded to five places, so 640 by 480 gives "  640 x 480" and widths up to 99999
    // line up when compared as text.
    std::snprintf(dimensions, sizeof dimensions, "%5d x %d", result.width, result.height);
    setColumn(m_dimensionsColumn, dimensions);
  }
  SendMessage(m_list, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
  if (m_notifyWindow != nullptr && IsWindow(m_notifyWindow))
    SendMessage(m_notifyWindow, m_notifyMessage, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(slide));
}

void CImageLoadManager::WaitForThreadTerminated(BOOL wait) {
  SetEvent(m_hStopEvent);
  // Whatever the stopped load still posts is dropped from here on.
  ++m_generation;
  // Without wait the thread stays joinable, and a later waiting call must still join it.
  if (wait && m_thread.joinable()) m_thread.join();
  if (wait) {
    std::lock_guard lock(m_lock);
    m_finished.clear();
  }
}

BOOL CImageLoadManager::WaitForThreadTerminatedAndRestart(HWND list) {
  return StartLoadImageThread(list);
}

BOOL CImageLoadManager::WaitForThreadTerminatedAndRestart(HWND list, int firstShown, int lastShown) {
  return StartLoadImageThread(list, firstShown, lastShown);
}

BOOL CImageLoadManager::IsThreadStarted() const {
  // A finished thread remains joinable until it is joined, so the done event is needed to tell it
  // from a running one.
  return m_thread.joinable() && WaitForSingleObject(m_hDoneEvent, 0) != WAIT_OBJECT_0;
}
