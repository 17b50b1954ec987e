/*
 * Plays a photo album's preview on the status window: titles, slides and credits drawn by a render
 * thread while music plays and a prefetcher loads the photos. PlayAlbum stops the old run, then
 * StartAlbumPreview resets the events, plans the slides and starts the watcher, the prefetcher,
 * the music and lastly the render thread. The workers share one stop event and each has a done
 * event, so a set done event means that worker is not running. When all are done without a stop,
 * the watcher posts WM_PREVIEW_FINISHED. The render thread works on this object's members, so a
 * run must be waited out before they are reused or freed.
 */
#include "render/AlbumPreviewDlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "controls/DirectDrawView.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/AlbumEffect.h"
#include "modules/data/AudioParams.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/MMTimer.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/WinThread.h"
#include "render/MenuPreviewRules.h"
#include "render/PhotoCache.h"
#include "render/PreviewLayout.h"
#include "render/PreviewMessages.h"
#include "render/PreviewSlideRun.h"
#include "render/PumpWait.h"
#include "render/SlidePictures.h"
#include "render/SlidePrefetcher.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "services/TransitionList.h"

using pictavo::render::kPreviewFps;
using pictavo::render::kPreviewTickMs;

namespace {

// Shown by the credits where their text is left empty.
constexpr char kMakerWebAddress[] = "www.pictavo.example";
constexpr int kPoolSize = 5;
constexpr int kReadyLimit = 2;
// Only how often the watcher's wait wakes up; after a timeout it waits again, so this puts no
// limit on a run's length.
constexpr DWORD kWatchSliceMs = 300;

// Posted to itself for a play asked for while a stop was being waited for; see PlayAlbum.
constexpr UINT kPlayRequested = WM_APP + 0x0166;

// Polls with a zero timeout and never blocks; a null handle counts as not set. The check leaves
// the event as it was only because the events here are manual-reset.
bool IsSet(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

}  // namespace

BEGIN_MESSAGE_MAP(AlbumPreviewDlg, CDialog)
ON_MESSAGE(WM_PREVIEW_FINISHED, OnPreviewFinished)
ON_MESSAGE(WM_MUSIC_PLAY_END, OnMusicPlayEnd)
ON_MESSAGE(WM_PAGE_SHOW, OnPageShow)
ON_MESSAGE(WM_STOP_PREVIEW, OnStopPreview)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_TV_ASPECT_CHANGED, OnTvAspectChanged)
ON_MESSAGE(WM_PREVIEW_POSITION, OnIgnored)
ON_MESSAGE(0x0929, OnIgnored)
ON_MESSAGE(WM_APP_ACTIVE_CHANGED, OnIgnored)
ON_MESSAGE(WM_MENU_PREVIEW_FINISHED, OnMenuPreviewFinished)
ON_MESSAGE(kPlayRequested, OnPlayRequested)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_DESTROY()
END_MESSAGE_MAP()

AlbumPreviewDlg::AlbumPreviewDlg(BOOL bMenuMode)
    : CDialog(IDD_ALBUM_PREVIEW),
      m_status(&m_hRenderDoneEvent, &m_hMenuDoneEvent, bMenuMode),
      m_pRun(std::make_unique<pictavo::render::PreviewSlideRun>()),
      m_pPrefetcher(std::make_unique<CSlidePrefetcher>(kPoolSize, kReadyLimit)),
      m_pMusic(std::make_unique<CDSTLAudio>()),
      m_bMenuMode(bMenuMode) {
  // All six are manual-reset, since several threads read the same event. The stop event starts
  // clear and the done events start set, so before the first run IsPlaying is false and a wait for
  // the workers returns at once.
  m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hRenderDoneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  m_hMusicDoneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  m_hPrefetchDoneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  m_hMenuDoneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  m_hWatchDoneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
}

AlbumPreviewDlg::~AlbumPreviewDlg() {
  // The threads must have ended before anything below is freed: the render thread uses the run,
  // the prefetcher and the view through this object. The handles are closed last because the
  // workers signal through them.
  SignalStopAndWait(TRUE);
  m_pMusic.reset();
  // Goes before m_pRun, because the prefetcher's picture sizer holds a pointer into the run's
  // plan.
  m_pPrefetcher.reset();
  m_pRun.reset();
  m_pView.reset();
  if (m_hMenuBitmap != nullptr) DeleteObject(m_hMenuBitmap);
  for (HANDLE event : {m_hStopEvent, m_hRenderDoneEvent, m_hMusicDoneEvent, m_hPrefetchDoneEvent,
                       m_hMenuDoneEvent, m_hWatchDoneEvent})
    CloseHandle(event);
}

BOOL AlbumPreviewDlg::OnInitDialog() {
  WriteLog("AlbumPreviewDlg begin to initalize ...");
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_PREVIEW);
  m_status.SubclassDlgItem(IDC_PREVIEW_STATUS, this);
  WriteLog("AlbumPreviewDlg begin to initalize (1)...");
  CRect client;
  GetClientRect(&client);
  m_status.MoveWindow(0, 0, client.Width(), client.Height());
  if (HDC dc = ::GetDC(m_hWnd)) {
    // Made from the window's DC, so it gets the screen's colour format. The destructor deletes it.
    m_hMenuBitmap = CreateCompatibleBitmap(dc, pictavo::render::kMenuWidth, pictavo::render::kMenuHeight);
    ::ReleaseDC(m_hWnd, dc);
  }
  WriteLog("AlbumPreviewDlg finish to initalize ...");
  return TRUE;
}

BOOL AlbumPreviewDlg::PreTranslateMessage(MSG* pMsg) {
  // The status window covers the whole preview and takes the mouse; in menu mode the menu's
  // entries under it answer the mouse, so its moves and releases are the preview's.
  if (m_bMenuMode && pMsg->hwnd == m_status.GetSafeHwnd() &&
      (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONUP)) {
    // These macros keep the sign, which matters where the mouse is left of or above the window and
    // the coordinates are negative.
    CPoint point(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
    m_status.MapWindowPoints(this, &point, 1);
    if (pMsg->message == WM_MOUSEMOVE)
      OnMouseMove(static_cast<UINT>(pMsg->wParam), point);
    else
      OnLButtonUp(static_cast<UINT>(pMsg->wParam), point);
    // Handled here and not dispatched, so the status window does not see the message as well.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

// Read from the done events and not from a flag, so a stopped run still counts as playing until
// its thread has signalled. Music and prefetching are not counted: this can be false while the
// music is still ending.
BOOL AlbumPreviewDlg::IsPlaying() const {
  return !IsSet(m_hMenuDoneEvent) || !IsSet(m_hRenderDoneEvent);
}

BOOL AlbumPreviewDlg::IsMenuPlaying() const {
  return !IsSet(m_hMenuDoneEvent);
}

void AlbumPreviewDlg::PlayAlbum(int nAlbumIndex) {
  CDVDProject* project = GetProject();
  if (nAlbumIndex < 0 || nAlbumIndex >= project->GetAlbumCount()) return;
  if (m_bWaitGuard) {
    // Asked for while the last run is still being stopped (Play pressed twice): a run started
    // here would be waited for by the call below on the stack, which would then play the album
    // once more. The latest choice is kept instead; that call, or the posted message when the
    // waiting call was a plain stop, starts it once the old run has ended.
    m_nRequestedPlay = nAlbumIndex;
    PostMessage(kPlayRequested, 0, 0);
    return;
  }
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_PREVIEW_STARTING, 0, 0);
  // Cleared before the wait, because messages handled during it can reach PlayAlbum or Stop again,
  // and those leave their wish here. Example: while PlayAlbum(1) waits, a request for album 3
  // stores 3 and returns; after the wait this call plays 3, and the message posted for that
  // request finds nothing left to do.
  m_nRequestedPlay = kNoRequest;
  Stop();
  const int requested = m_nRequestedPlay;
  m_nRequestedPlay = kNoRequest;
  if (requested == kStopRequested) return;  // a stop asked for during the wait wins
  if (requested >= 0) nAlbumIndex = requested;
  // Checked again because messages handled during the wait may have changed the number of albums.
  if (nAlbumIndex >= project->GetAlbumCount()) return;
  m_bMenuActive = FALSE;
  CDVDAlbumBase* album = project->GetAlbum(nAlbumIndex);
  if (album == nullptr) return;
  if (album->IsImageAlbum()) {
    // Painted at once, before StartAlbumPreview makes this thread wait for the first photos.
    Invalidate();
    UpdateWindow();
    StartAlbumPreview(static_cast<CDVDAlbumImage*>(album));
  } else if (album->IsMovieAlbum()) {
    // A movie album is not played here; the parent gets its index and pointer and takes over.
    if (CWnd* parent = GetParent())
      parent->PostMessage(WM_PREVIEW_VIDEO_ALBUM, static_cast<WPARAM>(nAlbumIndex),
                          reinterpret_cast<LPARAM>(album));
  }
}

// Ends the run and returns only when all its workers are done. The stop event stays set until
// StartAlbumPreview clears it for the next run. The watcher posts no WM_PREVIEW_FINISHED for a
// stopped run; the parent only gets its position put back to 0 of 100.
void AlbumPreviewDlg::Stop() {
  // A stop asked for during another call's wait drops a play asked for before it.
  if (m_bWaitGuard) m_nRequestedPlay = kStopRequested;
  SetEvent(m_hStopEvent);
  SignalStopAndWait(TRUE);
  // After the wait: the menu's render thread may no longer be drawing with what this frees.
  if (m_bMenuMode) g_dvdMenu.StopPlaying();
  if (CWnd* parent = GetSafeHwnd() != nullptr ? GetParent() : nullptr)
    parent->PostMessage(WM_PREVIEW_POSITION, 0, 100);
}

void AlbumPreviewDlg::SignalStopAndWait(BOOL bPumpInput) {
  SetEvent(m_hStopEvent);
  WaitWorkersDone(bPumpInput);
}

// Waits for the done events of all five workers, including those that did not run, whose events
// are still set. It does not ask anyone to stop, so the caller must have set the stop event first.
void AlbumPreviewDlg::WaitWorkersDone(BOOL bPumpInput) {
  const HANDLE events[] = {m_hRenderDoneEvent, m_hMusicDoneEvent, m_hPrefetchDoneEvent, m_hMenuDoneEvent,
                           m_hWatchDoneEvent};
  if (m_bWaitGuard) {
    // A stop reached from inside the outer wait's message loop: it still may not return before
    // the run's threads have ended, or the next run would overlap them. None of them needs this
    // thread, so a plain wait is safe here.
    WaitForMultipleObjects(static_cast<DWORD>(std::size(events)), events, TRUE, INFINITE);
    return;
  }
  // The wait below goes on handling messages, so handlers of this dialog can run inside it. The
  // guard tells them so: PlayAlbum then only records its request, and a nested wait takes the
  // branch above.
  m_bWaitGuard = TRUE;
  pictavo::render::WaitAllPumping(events, static_cast<int>(std::size(events)), bPumpInput);
  m_bWaitGuard = FALSE;
}

// Starts a run on the UI thread and returns while it is playing. The previous run must have ended,
// as the events, the factories and the run object are reused. Returns FALSE only for a null album;
// an album with nothing to play gives TRUE and ends at once.
BOOL AlbumPreviewDlg::StartAlbumPreview(CDVDAlbumImage* pAlbum) {
  m_pAlbum = pAlbum;
  if (pAlbum == nullptr) return FALSE;
  if (pAlbum->GetImageCount() == 0 || pAlbum->GetTotalLength() <= 0) {
    // Nothing to show: the run ends at once, and the host hears of it as of any natural end.
    WriteLog("Preview album \"%s\": nothing to play", static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()));
    for (HANDLE event : {m_hStopEvent, m_hRenderDoneEvent, m_hMusicDoneEvent, m_hPrefetchDoneEvent})
      SetEvent(event);
    // No watcher runs for an empty album, so its message is posted here. It goes before the
    // music's message, because OnMusicPlayEnd looks at the m_bFinished that OnPreviewFinished
    // sets.
    PostMessage(WM_PREVIEW_FINISHED, 0, 0);
    PostMessage(WM_MUSIC_PLAY_END, 0, 0);
    return TRUE;
  }
  CTransitionFactoryArray factories;
  GetTransitionFactories(0, factories);
  m_arrFactories.clear();
  for (INT_PTR i = 0; i < factories.GetSize(); ++i)
    if (factories[i] != nullptr) m_arrFactories.push_back(factories[i]);

  CRect status;
  if (m_status.GetSafeHwnd() != nullptr)
    m_status.GetWindowRect(&status);
  else
    GetClientRect(&status);
  const SIZE frame = pictavo::render::PreviewFrameSize(status.Width(), status.Height());
  // Keeps the frame at 4 x 2 pixels or more, even when the window has no area.
  m_nFrameWidth = std::max<int>(frame.cx, 4);
  m_nFrameHeight = std::max<int>(frame.cy, 2);

  // Reset before any worker starts. Done later, it could wipe out the signal of a worker that had
  // already ended, and the next stop would wait for ever. The menu's event is left alone, as no
  // menu is played here.
  for (HANDLE event :
       {m_hStopEvent, m_hRenderDoneEvent, m_hMusicDoneEvent, m_hPrefetchDoneEvent, m_hWatchDoneEvent})
    ResetEvent(event);
  m_bFinished = FALSE;
  m_bMusicEnded = FALSE;
  m_nFramesDrawn = 0;
  m_nFramesDropped = 0;

  StartWatcher(0, WM_PREVIEW_FINISHED);

  // Menu mode and "from the beginning" start at slide 0. Otherwise the run starts at the current
  // photo, or at 0 when there is none or it is not found in this album.
  int start = 0;
  if (!m_bMenuMode && !m_bFromBeginning) {
    start = pAlbum->m_pCurImage != nullptr ? pAlbum->IndexOf(pAlbum->m_pCurImage) : -1;
    if (start < 0) start = 0;
  }
  m_nStartIndex = start;
  // Every random choice of the run is made now, so that the photos are loaded at the size their
  // motion needs, as the video loads them.
  srand(GetTickCount());
  // RenderRun rounds the width with the same function, so the plan and the frames agree on the
  // size.
  const int width = pictavo::render::RoundPreviewWidth(m_nFrameWidth);
  m_pRun->PlanOnly(*pAlbum, SIZE{width, m_nFrameHeight}, m_arrFactories,
                   GetProject()->GetOptionsData()->bAntiFlicker);
  // The sizer keeps this pointer, not a copy, so m_pRun must outlive the prefetcher's use of it.
  const pictavo::render::SlideFrameJob* plan = &m_pRun->Plan();
  m_pPrefetcher->SetPictureSizer([plan](int index, SIZE loadSize) {
    return pictavo::render::PanZoomPictureSize(loadSize, plan->slides[static_cast<size_t>(index)].motion);
  });
  const _tagPrefetchParam prefetch{pAlbum, m_hStopEvent,  m_hPrefetchDoneEvent, m_hRenderDoneEvent,
                                   m_hWnd, m_nFrameWidth, m_nFrameHeight,       start};
  // A worker that fails to start can't signal its end, so its done event is set for it; otherwise
  // the watcher and each later stop would wait for ever. The music and the render thread below are
  // treated the same way.
  if (!m_pPrefetcher->Start(&prefetch)) SetEvent(m_hPrefetchDoneEvent);
  m_pPrefetcher->WaitReady();

  const DWORD position =
      m_bMenuMode ? 0 : pictavo::render::PreviewMusicStart(*pAlbum, m_bFromBeginning != FALSE);
  WriteLog("Preview album \"%s\" from slide %d, music at %u ms",
           static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()), start, static_cast<unsigned>(position));
  _DSTLAUDIO_PLAY_IMAGEALBUM_PARAM music{pAlbum, m_hWnd, m_hStopEvent, m_hMusicDoneEvent, position, 0};
  if (!m_pMusic->StartPlay(&music)) SetEvent(m_hMusicDoneEvent);

  // Started last, once WaitReady has returned and the music has been asked to play.
  if (AfxBeginThread(PreviewRenderThread, this, THREAD_PRIORITY_BELOW_NORMAL) == nullptr)
    SetEvent(m_hRenderDoneEvent);
  return TRUE;
}

// Mode 0 watches the album's workers, other modes the menu's. The parameter block belongs to the
// thread, which deletes it; it is deleted here only if the thread did not start.
void AlbumPreviewDlg::StartWatcher(int nMode, UINT nMessage) {
  auto* watch = new _tagPreviewWatchParam{
      nMode,  m_hStopEvent, m_hPrefetchDoneEvent, m_hRenderDoneEvent, m_hMusicDoneEvent, m_hMenuDoneEvent, 1,
      m_hWnd, nMessage,     m_hWatchDoneEvent};
  if (AfxBeginThread(PreviewWatchThread, watch, THREAD_PRIORITY_BELOW_NORMAL) == nullptr) {
    delete watch;
    SetEvent(m_hWatchDoneEvent);
  }
}

// Works on copies of the handles and touches no member of the dialog. It waits until all the
// events of its mode are set at once; a failed wait also ends the loop.
UINT AlbumPreviewDlg::PreviewWatchThread(LPVOID pParam) {
  auto* watch = static_cast<_tagPreviewWatchParam*>(pParam);
  if (watch == nullptr) return 1;
  const HANDLE album[] = {watch->hMusicDoneEvent, watch->hPrefetchDoneEvent, watch->hRenderDoneEvent};
  const HANDLE menu[] = {watch->hMusicDoneEvent, watch->hMenuDoneEvent};
  const HANDLE* events = watch->nMode == 0 ? album : menu;
  const DWORD count = watch->nMode == 0 ? 3 : 2;
  for (;;) {
    const DWORD result = WaitForMultipleObjects(count, events, TRUE, kWatchSliceMs);
    if (result != WAIT_TIMEOUT) break;
  }
  // The stop event tells the two endings apart: only a run that was not stopped is reported to the
  // window.
  if (!IsSet(watch->hStopEvent) && watch->bPost) ::PostMessage(watch->hWnd, watch->nMessage, 0, 0);
  // Copied out before the block is deleted. Setting it is the thread's last use of the handles, so
  // the dialog may close them after waiting for this event.
  HANDLE done = watch->hWatchDoneEvent;
  delete watch;
  if (done != nullptr) SetEvent(done);
  return 0;
}

UINT AlbumPreviewDlg::PreviewRenderThread(LPVOID pParam) {
  return static_cast<AlbumPreviewDlg*>(pParam)->RenderRun();
}

// Calls step once a timer tick until it returns true. Gives 0 when the stage ran to its end, 1
// when it was stopped, and 2 when the timer could not be started or the wait failed.
int AlbumPreviewDlg::RunStage(const std::function<bool()>& step) {
  // Auto-reset: ticks that arrive while a step is still running merge into one, so a slow step
  // builds up no backlog.
  HANDLE timer = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const MMRESULT id = timeSetEvent(kPreviewTickMs, 5, reinterpret_cast<LPTIMECALLBACK>(timer), 0,
                                   TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  int result = 2;
  if (id != 0) {
    // The stop event comes first because the wait reports the lowest signalled index: with both
    // set, the stop wins over another frame.
    const HANDLE events[] = {m_hStopEvent, timer};
    for (;;) {
      const DWORD wait = WaitForMultipleObjects(2, events, FALSE, INFINITE);
      if (wait == WAIT_OBJECT_0) {
        result = 1;
        break;
      }
      if (wait != WAIT_OBJECT_0 + 1) break;
      if (step()) {
        result = 0;
        break;
      }
    }
    // Ended before the handle is closed, because the timer signals that event.
    timeKillEvent(id);
  }
  CloseHandle(timer);
  return result;
}

// Plays the titles or the credits and returns a RunStage result. An effect that does not start
// gives 0, so the run goes on with its next stage.
int AlbumPreviewDlg::RunTextStage(bool credits) {
  CAlbumEffect* effect = m_pAlbum->GetAlbumEffect();
  if (!(credits ? effect->StartCreditEffect() : effect->StartTitleEffect())) return 0;
  const int n = credits ? effect->GetCreditFrameCount() : effect->GetTitleFrameCount();
  WriteLog("Preview %s: %d frames", credits ? "credits" : "titles", n);
  int next = 0;
  DWORD start = 0;
  bool middleLogged = false;
  const int result = RunStage([&] {
    // The clock starts at the first tick, so the time spent starting the effect doesn't count as
    // lateness.
    if (next == 0) start = GetTickCount();
    // The frames due by now; the late ones are made (they follow each other) but not shown, so
    // the titles keep time with the music.
    const int due = std::min(n - 1, static_cast<int>((GetTickCount() - start) / kPreviewTickMs));
    const BYTE* bits = nullptr;
    // Makes at least one frame a tick, more when late. Example: frames 0 to 4 are made, so next is
    // 5, and seven ticks' time has passed: frames 5, 6 and 7 are made, next becomes 8 and only 7
    // is shown. The limit of n - 1 above keeps a long delay from asking for frames past the last
    // one.
    do {
      bits = credits ? effect->GetOneCreditFrame() : effect->GetOneTitleFrame();
      ++next;
    } while (next <= due);
    if (bits != nullptr) {
      // The picture pointer stays null here; DrawRawFrame fills it in for the observer.
      PreviewFrameNote note{credits ? PreviewFrameNote::kCredit : PreviewFrameNote::kTitle,
                            next - 1,
                            0,
                            nullptr,
                            m_nFrameWidth,
                            m_nFrameHeight};
      DrawRawFrame(bits, m_nFrameWidth, m_nFrameHeight, note);
      // Half-way the text stands between its fade in and its fade out.
      if (!middleLogged && next - 1 >= n / 2) {
        middleLogged = true;
        WriteLog("Preview halfway through the %s: frame %d shown", credits ? "credits" : "titles", next - 1);
      }
    }
    return next >= n;
  });
  credits ? effect->StopCreditEffect() : effect->StopTitleEffect();
  return result;
}

// One tick of the slide stage: lets the run make its frame, shows it, logs a change of slide and
// reports the position. Returns 1 once the run has no more to show.
int AlbumPreviewDlg::RenderSlideTick() {
  CAlbumEffect* effect = m_pAlbum->GetAlbumEffect();
  const int before = m_pRun->SlideIndex();
  const bool done = m_pRun->Tick(
      [&](CxImage& frame) {
        const int slide = m_pRun->SlideIndex();
        if (m_observer) {
          PreviewFrameNote note{PreviewFrameNote::kSlide,
                                slide,
                                m_pRun->TickCounter(),
                                frame.GetBits(0),
                                static_cast<int>(frame.GetWidth()),
                                static_cast<int>(frame.GetHeight())};
          m_observer(note);
        }
        PresentFrame(frame.GetBits(0), static_cast<int>(frame.GetWidth()),
                     static_cast<int>(frame.GetHeight()));
      },
      effect->HasAlbumTheme() ? effect : nullptr);
  const int slide = m_pRun->SlideIndex();
  if (slide != before)
    WriteLog("Preview shows slide id=%05d transition=\"%s\" frames=%u+%u", slide,
             static_cast<LPCTSTR>(m_pAlbum->Get_strTransName(slide)), m_pRun->TransitionEnd(),
             m_pRun->PanZoomEnd() - m_pRun->TransitionEnd());
  const int fps = GetProject()->Get_nFramesPerSecond();
  // Seconds from the start to the end of slide `index`; the whole album past the last slide.
  const auto endOf = [&](int index) {
    if (m_slideEnds.empty() || index < 0) return 0;
    return SaturatedTotal(m_slideEnds[std::min(static_cast<size_t>(index), m_slideEnds.size() - 1)]);
  };
  // Position and length are in frames. Example: slides ending at 5, 11 and 15 seconds, 25 frames a
  // second, tick 12 of slide 1: 12 + 5 * 25 = 137 of 15 * 25 = 375. Slide 0 adds nothing, as
  // endOf(-1) is 0.
  const WPARAM position = m_pRun->TickCounter() + static_cast<WPARAM>(endOf(slide - 1)) * fps;
  // Posted, not sent: a send would wait for the UI thread, which may itself be waiting for this
  // thread to end.
  if (CWnd* parent = GetParent())
    ::PostMessage(parent->m_hWnd, WM_PREVIEW_POSITION, position, static_cast<LPARAM>(endOf(INT_MAX)) * fps);
  return done ? 1 : 0;
}

// The render thread's body: titles, slides, credits, each only while result is still 0. It ends
// with 0 for a full run, 1 when stopped or when Prepare fails, and 2 when a stage's timer fails.
UINT AlbumPreviewDlg::RenderRun() {
  if (m_pAlbum == nullptr) {
    SetEvent(m_hRenderDoneEvent);
    return 1;
  }
  CDVDAlbumImage* album = m_pAlbum;
  CPhotoCache* cache = GetPhotoCache();
  // The photo cache is paused for the whole run and let go again at the very end.
  cache->SetPaused(TRUE);
  cache->SetRequestedSize(m_nFrameWidth, m_nFrameHeight);
  m_nFrameWidth = pictavo::render::RoundPreviewWidth(m_nFrameWidth);
  const int w = m_nFrameWidth;
  const int h = m_nFrameHeight;

  if (!m_pView) m_pView = std::make_unique<CDirectDrawView>();
  if (!m_pView->m_bCreated)
    m_pView->Create(m_status.GetSafeHwnd() != nullptr ? m_status.m_hWnd : m_hWnd, w, h);
  const bool ready = m_pRun->Prepare(*album, *m_pPrefetcher, m_nStartIndex, SIZE{w, h}, m_arrFactories,
                                     GetProject()->GetOptionsData()->bAntiFlicker);
  m_slideEnds.resize(static_cast<size_t>(album->GetImageCount()));
  // Running totals, so one look-up gives a slide's end: lengths of 3+2, 4+2 and 3+1 seconds become
  // 5, 11 and 15. They are summed in 64 bits, and RenderSlideTick narrows them through
  // SaturatedTotal.
  for (long long i = 0, sum = 0; i < album->GetImageCount(); ++i) {
    const CDVDImage& slide = *album->GetImage(static_cast<int>(i));
    sum += static_cast<long long>(album->Get_nOneDuration(slide)) + album->Get_nTwoDuration(slide);
    m_slideEnds[static_cast<size_t>(i)] = sum;
  }
  CAlbumEffect* effect = album->GetAlbumEffect();
  effect->SetDefaultText(album->Get_strAlbumName(), CDVDProject::GetMainProgramName(), kMakerWebAddress);
  effect->Init(w, h, kPreviewFps);

  int result = ready ? 0 : 1;
  if (IsSet(m_hStopEvent)) result = 1;
  // With no position chosen on the timeline (no slide, neither the titles nor the credits) Play
  // plays the album from its start, as "from the beginning" does.
  const bool noPosition = album->m_pCurImage == nullptr && !album->m_bTitleActive && !album->m_bCreditActive;
  // Decides whether the titles are played. When only the credits are chosen on the timeline, with
  // no current photo, this is false outside menu mode and "from the beginning"; the slide stage is
  // then skipped too, and just the credits play.
  const bool fromTop = m_bMenuMode || m_bFromBeginning || album->m_bTitleActive || noPosition;
  if (result == 0 && fromTop && effect->HasTitleEffect()) result = RunTextStage(false);
  // A stage whose last step has finished returns 0 even if a stop came during that step, so the
  // event is looked at again between stages.
  if (result == 0 && IsSet(m_hStopEvent)) result = 1;
  if (result == 0 && (fromTop || album->m_pCurImage != nullptr)) {
    const bool theme = effect->HasAlbumTheme();
    if (theme) effect->StartEffect();
    WriteLog("Preview shows slide id=%05d transition=\"%s\" frames=%u+%u", m_pRun->SlideIndex(),
             static_cast<LPCTSTR>(album->Get_strTransName(m_pRun->SlideIndex())), m_pRun->TransitionEnd(),
             m_pRun->PanZoomEnd() - m_pRun->TransitionEnd());
    bool first = true;
    result = RunStage([&] {
      // The stage's clock starts with its first frame.
      if (first) m_pRun->BeginStage(GetTickCount());
      first = false;
      return RenderSlideTick() == 1;
    });
    if (theme) effect->StopEffect();
    m_nFramesDrawn = m_pRun->FramesDrawn();
    m_nFramesDropped = m_pRun->FramesDropped();
    WriteLog("Preview slides: %d frames drawn, %d dropped", m_pRun->FramesDrawn(), m_pRun->FramesDropped());
  }
  if (result == 0 && IsSet(m_hStopEvent)) result = 1;
  if (result == 0 && effect->HasCreditEffect()) result = RunTextStage(true);
  WriteLog("Preview album ended (%d)", result);

  // Kept as the slide the run ended at, and read before Finish.
  m_nStartIndex = m_pRun->SlideIndex();
  m_pRun->Finish();
  if (m_pView) m_pView->Release();
  m_pView.reset();
  // Set only after the view is released and the run finished: from here on the UI thread may start
  // another run or destroy this object, so the lines below use locals only.
  SetEvent(m_hRenderDoneEvent);
  cache->SetPaused(FALSE);
  return static_cast<UINT>(result);
}

// The note is taken by value, so the picture pointer is added to a copy. The observer gets the
// frame before it is shown.
void AlbumPreviewDlg::DrawRawFrame(const BYTE* pBits, int nWidth, int nHeight, PreviewFrameNote note) {
  if (m_observer) {
    note.bits = pBits;
    m_observer(note);
  }
  PresentFrame(pBits, nWidth, nHeight);
}

void AlbumPreviewDlg::PresentFrame(const BYTE* pBits, int nWidth, int nHeight) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = nWidth;
  // A positive height means the rows are stored bottom-up, as in an ordinary DIB.
  info.bmiHeader.biHeight = nHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const RECT rect{0, 0, nWidth, nHeight};
  if (m_pView && m_pView->m_bCreated) {
    // Lost surfaces are restored only while the application is active.
    if (m_pView->IsSurfaceLost() && g_bAppActive) m_pView->RestoreSurfaces();
    m_pView->DrawDIB(&rect, &rect, pBits, &info);
    // OnSize holds the same lock while it moves the status window, so the window doesn't change
    // size in the middle of a Present.
    std::lock_guard guard(m_drawLock);
    m_pView->Present();
    return;
  }
  // No presenter: straight onto the status window with GDI.
  DrawOnStatus([&](HDC dc, const RECT& client) {
    // Stretched over the whole client area, so the frame need not have the window's size.
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, nWidth, nHeight, pBits, &info, DIB_RGB_COLORS,
                  SRCCOPY);
  });
}

// Runs draw on a DC of the status window, or of the dialog when there is none. The lock is held
// until the DC is released, which keeps OnSize from resizing the window meanwhile.
void AlbumPreviewDlg::DrawOnStatus(const std::function<void(HDC, const RECT&)>& draw) {
  const HWND target = m_status.GetSafeHwnd() != nullptr ? m_status.m_hWnd : m_hWnd;
  std::lock_guard guard(m_drawLock);
  if (HDC dc = ::GetDC(target)) {
    RECT client{};
    ::GetClientRect(target, &client);
    SetStretchBltMode(dc, HALFTONE);
    draw(dc, client);
    ::ReleaseDC(target, dc);
  }
}

LRESULT AlbumPreviewDlg::OnPreviewFinished(WPARAM, LPARAM) {
  m_bFinished = TRUE;
  // The render thread's own end comes first; the run is over for the page only once the music
  // has ended too, which a slow sound device may make much later.
  WriteLog("Preview finished: pictures and music are done");
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_PREVIEW_ENDED, PREVIEW_ENDED_NATURAL, 0);
  return 0;
}

// Tells the parent only if the pictures have finished too and the album's duration type is not 0;
// otherwise it just records that the music ended.
LRESULT AlbumPreviewDlg::OnMusicPlayEnd(WPARAM, LPARAM) {
  m_bMusicEnded = TRUE;
  if (m_pAlbum != nullptr && m_pAlbum->Get_dwTransDurationType() != 0 && m_bFinished)
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_PREVIEW_ENDED, PREVIEW_ENDED_HIDDEN, 0);
  return 1;
}

LRESULT AlbumPreviewDlg::OnPageShow(WPARAM wParam, LPARAM) {
  if (!wParam) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_PREVIEW_ENDED, PREVIEW_ENDED_HIDDEN, 0);
  } else if (m_bMenuMode && m_bMenuActive) {
    PageShownInMenuMode();
  }
  return 0;
}

LRESULT AlbumPreviewDlg::OnPlayRequested(WPARAM, LPARAM) {
  // Nothing left to do when the waiting call has taken the request already.
  const int requested = m_nRequestedPlay;
  // A negative value holds no album. While a wait is still going on, no new run may be started
  // from inside it.
  if (requested < 0 || m_bWaitGuard) return 0;
  m_nRequestedPlay = kNoRequest;
  PlayAlbum(requested);
  return 0;
}

LRESULT AlbumPreviewDlg::OnStopPreview(WPARAM, LPARAM) {
  Stop();
  return 0;
}

LRESULT AlbumPreviewDlg::OnProjectReloaded(WPARAM, LPARAM) {
  // The pointer must not outlive the old project's albums; the message handlers here test it for
  // null before using it.
  m_pAlbum = nullptr;
  return 1;
}

LRESULT AlbumPreviewDlg::OnTvAspectChanged(WPARAM, LPARAM) {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_TV_ASPECT_CHANGED, 0, 0);
  return 1;
}

LRESULT AlbumPreviewDlg::OnIgnored(WPARAM, LPARAM) {
  return 0;
}

// Reports the background as erased, since OnPaint fills the area itself; erasing first would
// flicker.
BOOL AlbumPreviewDlg::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void AlbumPreviewDlg::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect status;
  if (m_status.GetSafeHwnd() != nullptr && m_status.IsWindowVisible()) {
    m_status.GetWindowRect(&status);
    ScreenToClient(&status);
    // Cuts the status window out of the painting, so the gradient doesn't cover the picture shown
    // there.
    dc.ExcludeClipRect(&status);
  }
  // A vertical gradient from light grey at the top to dark grey at the bottom.
  const int height = std::max(1, client.Height());
  for (int y = 0; y < client.Height(); ++y) {
    // Goes from 192 down towards 90. With a height of 100, row 0 gets 192, row 50 gets 192 - 51 =
    // 141 and row 99 gets 192 - 100 = 92.
    const int c = 0xC0 - (0xC0 - 0x5A) * y / height;
    dc.FillSolidRect(0, y, client.Width(), 1, RGB(c, c, c));
  }
}

void AlbumPreviewDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A size message can arrive before OnInitDialog has attached the status window.
  if (m_status.GetSafeHwnd() != nullptr) {
    std::lock_guard guard(m_drawLock);
    m_status.MoveWindow(0, 0, cx, cy);
    m_status.Invalidate();
  }
}

// Seeks only when the slider's thumb is let go, not while it is dragged. The position is in frames
// and is turned into a slide using the album's general durations. Example: 5 seconds a slide at 25
// frames a second is 125 frames, so position 300 is slide 2; in an album of two photos the
// remainder brings it back to 0.
void AlbumPreviewDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (nSBCode == SB_THUMBPOSITION && pScrollBar != nullptr &&
      pScrollBar->GetDlgCtrlID() == IDC_PREVIEW_SEEK && m_pAlbum != nullptr &&
      m_pAlbum->GetImageCount() > 0) {
    const int perSlide = (m_pAlbum->Get_nTwoDuration(-1) + m_pAlbum->Get_nOneDuration(-1)) *
                         GetProject()->Get_nFramesPerSecond();
    // Slides of no length have no position to seek to.
    if (perSlide > 0) m_pPrefetcher->Seek(static_cast<int>(nPos) / perSlide % m_pAlbum->GetImageCount());
  }
  CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void AlbumPreviewDlg::OnDestroy() {
  SetEvent(m_hStopEvent);
  // Waited for while the window still exists, because the workers draw on it and post to it.
  SignalStopAndWait(TRUE);
  CDialog::OnDestroy();
}
