// The thumbnail loader of the photo lists: a thread that makes the thumbnails of a list view's
// slides (and reads their photo dates and pixel sizes) while the UI thread goes on.
//
// The loader never touches a slide or the list from its thread. StartLoadImageThread reads the
// rows on the UI thread and gives the thread only file names and settings; each finished
// thumbnail is posted to a window of the loader on the UI thread, as a row number and the number
// of the load it belongs to (never a pointer). There it goes to its slide, the row's columns are
// filled in and the row is redrawn, unless the row no longer holds that slide or the load has
// been stopped or started again since: a thumbnail of a slide deleted meanwhile is dropped.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/WinTypes.h"

class CDVDImage;

namespace pictavo::data {
struct ThumbnailRecipe;
struct ThumbnailResult;
}  // namespace pictavo::data

class CImageLoadManager {
 public:
  // The first two members, which callers reach directly: set m_hStopEvent to ask a running load
  // to stop; m_hDoneEvent is set when the loader thread has ended (both manual-reset).
  HANDLE m_hStopEvent = nullptr;
  HANDLE m_hDoneEvent = nullptr;

  // `rowKind`: 1 when a row's item data is a CDVDImage*, 0 when it is a file-browser row record
  // (an int kind, then a pointer: a CDVDImage* for kind 0, photos; other kinds are skipped). The
  // columns receive the photo's date and its pixel size ("%5d x %d"); a negative index leaves a
  // column alone. The name, size and path columns are accepted and not used: the lists fill them.
  CImageLoadManager(int rowKind, int dateColumn, int dimensionsColumn, int nameColumn, int sizeColumn,
                    int pathColumn);
  // Stops the thread and waits for it.
  ~CImageLoadManager();
  CImageLoadManager(const CImageLoadManager&) = delete;
  CImageLoadManager& operator=(const CImageLoadManager&) = delete;

  // Starts loading the list view's rows that lack a current thumbnail or the two facts (a load
  // still running is stopped and waited for first). UI thread. FALSE, with the last error, for
  // a missing list or a thread that cannot be made; TRUE also when nothing needs loading (the
  // thread then ends at once).
  BOOL StartLoadImageThread(HWND list);
  template <class Window>
  BOOL StartLoadImageThread(Window* list) {
    return StartLoadImageThread(list != nullptr ? list->GetSafeHwnd() : nullptr);
  }
  // The same for the rows near the ones shown (`firstShown` to `lastShown`): RowsAroundView() on
  // either side, the shown ones first. The slides of the other rows let their thumbnails go (an
  // album's cover keeps its own), so a long list holds a bounded number of them whatever the
  // user scrolled through.
  BOOL StartLoadImageThread(HWND list, int firstShown, int lastShown);
  static int RowsAroundView() { return s_rowsAroundView; }
  static void SetRowsAroundView(int rows) { s_rowsAroundView = rows; }
  // Whether the last start looked at `row` (rows near the view then, or every row). UI thread.
  bool CoversRow(int row) const { return row >= m_firstRow && row <= m_lastRow; }
  // Asks the thread to stop; with `wait` returns only once the thread has ended. From then on
  // nothing of the stopped load reaches the slides. UI thread.
  void WaitForThreadTerminated(BOOL wait);
  BOOL WaitForThreadTerminatedAndRestart(HWND list);
  BOOL WaitForThreadTerminatedAndRestart(HWND list, int firstShown, int lastShown);
  template <class Window>
  BOOL WaitForThreadTerminatedAndRestart(Window* list) {
    return WaitForThreadTerminatedAndRestart(list != nullptr ? list->GetSafeHwnd() : nullptr);
  }
  // A thread is running (it may be just ending).
  BOOL IsThreadStarted() const;
  // Also tells `window` of every thumbnail handed to its slide, once its row was redrawn:
  // `message` is sent with the row and the slide (a CDVDImage*). Other windows that draw the
  // same slides repaint from there. UI thread; a null window tells nobody.
  void SetReadyNotify(HWND window, UINT message) {
    m_notifyWindow = window;
    m_notifyMessage = message;
  }

  // The number of the current load: every start and stop moves it on.
  DWORD GetGeneration() const { return m_generation.load(); }
  // The message the loader's window receives: wParam the row, lParam the load's number.
  static const UINT kThumbnailReady;

 private:
  struct Job;
  struct Finished;
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool EnsureWindow();
  CDVDImage* SlideOfRow(HWND list, int row, LPARAM* itemData) const;
  void Run(std::vector<Job> jobs, DWORD generation);
  BOOL Start(HWND list, int firstRow, int lastRow, int firstShown, int lastShown);
  void Deliver(int row, DWORD generation);

  const int m_rowKind;
  const int m_dateColumn;
  const int m_dimensionsColumn;
  HWND m_window = nullptr;        // UI thread: receives the finished thumbnails
  HWND m_list = nullptr;          // UI thread: the list being loaded
  HWND m_notifyWindow = nullptr;  // UI thread: told of each thumbnail delivered
  UINT m_notifyMessage = 0;
  std::vector<Job> m_jobs;  // UI thread: the rows of the current load, in row order
  static inline int s_rowsAroundView = 1000;
  int m_firstRow = 0;  // UI thread: the rows the last start looked at
  int m_lastRow = -1;
  std::atomic<DWORD> m_generation{0};
  std::thread m_thread;  // started and joined on the UI thread

  std::mutex m_lock;
  std::vector<std::unique_ptr<Finished>> m_finished;  // guarded by m_lock: waiting for the UI thread
};
