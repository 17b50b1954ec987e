/*
 * Plays a movie album's clips in a child page and surrounds that page with a play and a stop
 * button. A button press reaches the page's Play or Stop; Play rebuilds the global timeline
 * project, runs its DirectShow graph and posts the new state to the container, which switches the
 * buttons. Graph events come back to the page as a window message, and the end of playback is
 * posted on to the container, which then stops as if the button had been pressed. Because the
 * timeline is global and replaced on playing, the page fetches the graph anew before using it.
 */
#include "render/VideoPreviewContainer.h"

#include <algorithm>
#include <iterator>

#include "albums/AlbumMessages.h"
#include "albums/ExploreBarDlg.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/TimelineProject.h"
#include "modules/log/Log.h"
#include "platform/com/ComObject.h"
#include "platform/media/FilterGraph.h"
#include "render/PreviewLayout.h"
#include "render/PreviewMessages.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

using pictavo::com::ComPtr;

namespace {

// The clips' preview has no Play button: its first button plays from the beginning, and the hint
// names that one.
constexpr UINT IDS_PREVIEW_HINT = 5221;
constexpr int kButtonWidth = 48;
constexpr int kStopBelowPlay = 112;

_tagLayoutRow g_videoPreviewContainerLayout[5];
const LayoutRowInit kVideoPreviewContainerLayout[5] = {
    {LAYOUT_COLUMNS | LAYOUT_REST, 0, 0},
    {LAYOUT_REST, IDC_VIDEO_PREVIEW_AREA, 0},
    {LAYOUT_TOFIT, IDC_VIDEO_PREVIEW_BUTTON_COLUMN, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0},
};
// The rows are filled once, on the first call, through the initialiser of the static; all
// containers share the same table.
_tagLayoutRow* VideoPreviewContainerLayout() {
  static const bool ready =
      (InitLayoutRows(g_videoPreviewContainerLayout, kVideoPreviewContainerLayout), true);
  (void)ready;
  return g_videoPreviewContainerLayout;
}

// The result is null for a null graph or one without the interface, so callers test the pointer
// instead of an HRESULT.
template <class Q>
ComPtr<Q> Query(IGraphBuilder* graph) {
  ComPtr<Q> out;
  if (graph != nullptr) ComPtr<IGraphBuilder>(graph).As(out);
  return out;
}

}  // namespace

// Fits the video into the rectangle without distorting it and centres it there. A video size that
// cannot be read, or is not positive, lets the window fill the whole rectangle.
BOOL ResizeVideoWindow(const RECT* rect, IGraphBuilder* graph, IVideoWindow* window) {
  if (rect == nullptr || graph == nullptr || window == nullptr) return FALSE;
  const long w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) return FALSE;
  long vw = 0, vh = 0;
  if (ComPtr<IBasicVideo> video = Query<IBasicVideo>(graph); !video || FAILED(video->GetVideoSize(&vw, &vh)))
    vw = vh = 0;
  long fw = w, fh = h;
  // The aspects are compared by cross products in 64 bits, which avoids rounding and overflow. A
  // 720 x 576 video in 800 x 400: 460800 > 288000, so the height limits and the width is 400 * 720
  // / 576 = 500, with 150 left free on each side. In 400 x 400 the width limits and the height
  // becomes 320.
  if (vw > 0 && vh > 0) {
    // The largest box of the video's aspect inside the rectangle.
    if (static_cast<long long>(w) * vh > static_cast<long long>(h) * vw)
      fw = static_cast<long>(static_cast<long long>(h) * vw / vh);
    else
      fh = static_cast<long>(static_cast<long long>(w) * vh / vw);
  }
  return SUCCEEDED(window->SetWindowPosition(rect->left + (w - fw) / 2, rect->top + (h - fh) / 2, fw, fh));
}

// --- the page that plays ---

BEGIN_MESSAGE_MAP(CVideoPreviewPage, CDialog)
ON_MESSAGE(WM_VIDEO_PREVIEW_GRAPH_EVENT, OnGraphEvent)
ON_MESSAGE(WM_PAGE_SHOW, OnPageShow)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVideoPreviewPage::CVideoPreviewPage(int nHideHint)
    : CDialog(IDD_VIDEO_PREVIEW_PAGE), m_nHideHint(nHideHint) {}

BOOL CVideoPreviewPage::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_VIDEO_PREVIEW_PAGE);
  NotifyStopped();
  return TRUE;
}

// Creates the timeline project when there is none, so callers that only want to look test
// g_pTimelineProject first. A success that yields no graph is turned into E_FAIL; after S_OK
// m_pGraph can be used.
HRESULT CVideoPreviewPage::GetGraph() {
  if (g_pTimelineProject == nullptr) g_pTimelineProject = new CTimelineProject;
  m_pGraph = nullptr;
  const HRESULT hr = g_pTimelineProject->GetGraphBuilder(&m_pGraph);
  if (FAILED(hr)) return hr;
  return m_pGraph == nullptr ? E_FAIL : S_OK;
}

// The page lets go of the old graph before the timeline that made it is deleted. The new timeline
// then needs its steps in this order: clips added, timeline built, output rendered into this
// window. After a failure the unfinished timeline stays in the global pointer until the next
// rebuild.
HRESULT CVideoPreviewPage::RebuildGraph() {
  m_pGraph = nullptr;
  delete g_pTimelineProject;
  g_pTimelineProject = new CTimelineProject;
  if (m_pAlbum == nullptr) return E_FAIL;
  HRESULT hr = m_pAlbum->AddStaffToTimeline(g_pTimelineProject, 1, 0, 0);
  if (FAILED(hr)) return hr;
  hr = g_pTimelineProject->BuildTimeline();
  if (FAILED(hr)) return hr;
  return g_pTimelineProject->RenderIt(m_hWnd, m_hWnd, 1);
}

// GetState waits at most 10 ms for a change of state to finish, so asking does not hold up the
// window's thread for long.
BOOL CVideoPreviewPage::IsPlaying() {
  if (g_pTimelineProject == nullptr || FAILED(GetGraph())) return FALSE;
  ComPtr<IMediaControl> control = Query<IMediaControl>(m_pGraph);
  OAFilterState state = State_Stopped;
  return control && SUCCEEDED(control->GetState(10, &state)) && state == State_Running;
}

void CVideoPreviewPage::Play(CDVDAlbumMovie* pAlbum) {
  // An album of another kind counts as none. With no album or no clips nothing is played and no
  // state is posted, so the buttons stay as they are.
  m_pAlbum = pAlbum != nullptr && pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie)) ? pAlbum : nullptr;
  if (m_pAlbum == nullptr || m_pAlbum->Get_nVideoItemCount() == 0) return;
  // A graph that is already running is left alone, so a second press does not start over. Failing
  // to get a graph is no obstacle here, since it is rebuilt below.
  if (SUCCEEDED(GetGraph())) {
    ComPtr<IMediaControl> control = Query<IMediaControl>(m_pGraph);
    OAFilterState state = State_Stopped;
    if (!control || FAILED(control->GetState(10, &state))) return;
    if (state == State_Running) return;
    if (state == State_Paused) control->Run();
  }
  if (FAILED(RebuildGraph())) {
    WriteLog("Video album \"%s\" can't be previewed.", m_pAlbum->Get_strAlbumName().GetString());
    return;
  }
  // RebuildGraph cleared m_pGraph and replaced the timeline, so the new graph has to be fetched
  // before its interfaces can be asked for.
  if (FAILED(GetGraph())) return;
  ComPtr<IMediaControl> control = Query<IMediaControl>(m_pGraph);
  ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(m_pGraph);
  OAFilterState state = State_Stopped;
  if (!control || !seeking || FAILED(control->GetState(10, &state))) return;
  if (state == State_Stopped) {
    LONGLONG start = 0;
    // Only the start is set, to the absolute position 0; the null pointer and the 0 flag leave the
    // stop position unchanged.
    seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr, 0);
    control->Run();
  } else if (state == State_Paused) {
    control->Run();
  }
  CRect client;
  GetClientRect(&client);
  // OnSize fits only the video window that exists at that moment, so the one of a new graph has to
  // be fitted here.
  ResizeVideoWindow(&client, m_pGraph, g_pTimelineProject->m_pVideoWindow);
  WriteLog("Video preview of \"%s\": %d clips.", m_pAlbum->Get_strAlbumName().GetString(),
           m_pAlbum->Get_nVideoItemCount());
  NotifyPlaying();
}

// The graph is stopped only if it is not stopped yet, but the repaint and the stopped state are
// posted in either case. The container relies on this after the clips have ended: the graph is
// stopped by then and the buttons still change back.
void CVideoPreviewPage::Stop() {
  if (g_pTimelineProject != nullptr && SUCCEEDED(GetGraph())) {
    ComPtr<IMediaControl> control = Query<IMediaControl>(m_pGraph);
    OAFilterState state = State_Stopped;
    if (control && SUCCEEDED(control->GetState(10, &state)) && state != State_Stopped) control->Stop();
  }
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_VIDEO_PREVIEW_REPAINT, 0, 0);
  NotifyStopped();
}

void CVideoPreviewPage::NotifyPlaying() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_VIDEO_PREVIEW_STATE, 1, 0);
}

void CVideoPreviewPage::NotifyStopped() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_VIDEO_PREVIEW_STATE, 2, 0);
}

LRESULT CVideoPreviewPage::OnGraphEvent(WPARAM, LPARAM) {
  // Events of a timeline that has since been replaced arrive too; they find the new graph's
  // queue and take nothing from it.
  if (FAILED(GetGraph())) {
    WriteErrorLog("Video preview: the graph's event came without a graph.");
    return -1;
  }
  ComPtr<IMediaEventEx> events = Query<IMediaEventEx>(m_pGraph);
  if (!events) return 0;
  long code = 0;
  LONG_PTR one = 0, two = 0;
  // One message can stand for several events, so the queue is emptied. With a timeout of 0,
  // GetEvent fails at once when nothing is left, which ends the loop.
  while (SUCCEEDED(events->GetEvent(&code, &one, &two, 0))) {
    // Event parameters can hold strings or references that GetEvent handed over, so they are freed
    // for every event, whatever its code; the code itself is a plain number and stays usable.
    events->FreeEventParams(code, one, two);
    if (code == EC_COMPLETE) OnPlaybackComplete();
  }
  return 0;
}

// A DirectShow graph stays in the running state after EC_COMPLETE. Without this stop, IsPlaying
// would still say yes and the next Play would return at once.
void CVideoPreviewPage::OnPlaybackComplete() {
  if (SUCCEEDED(GetGraph()))
    if (ComPtr<IMediaControl> control = Query<IMediaControl>(m_pGraph)) control->Stop();
  WriteLog("Video preview ended.");
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_MOVIE_PREVIEW_FINISHED, 0, 0);
  Invalidate(TRUE);
}

LRESULT CVideoPreviewPage::OnPageShow(WPARAM wParam, LPARAM) {
  if (wParam == FALSE) Stop();
  return 1;
}

void CVideoPreviewPage::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // These tests come before GetGraph so that sizing the page before the first playback does not
  // create a timeline.
  if (g_pTimelineProject == nullptr || g_pTimelineProject->m_pVideoWindow == nullptr) return;
  if (FAILED(GetGraph())) return;
  CRect client(0, 0, cx, cy);
  ResizeVideoWindow(&client, m_pGraph, g_pTimelineProject->m_pVideoWindow);
}

void CVideoPreviewPage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The whole page is filled here, which is why OnEraseBkgnd has nothing to do; erasing as well
  // would only flicker.
  dc.FillSolidRect(&client, RGB(0, 0, 0));
  if (m_nHideHint != 0) return;
  const CString hint = LoadLangString(IDS_PREVIEW_HINT);
  CFont* old = dc.SelectObject(GetFont());
  CSize extent;
  ::GetTextExtentPoint32(dc.GetSafeHdc(), hint, hint.GetLength(), &extent);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.TextOut((client.Width() - extent.cx) / 2, (client.Height() - extent.cy) / 2, hint);
  // The page's font must be out of the device context before that is released.
  dc.SelectObject(old);
}

BOOL CVideoPreviewPage::OnEraseBkgnd(CDC*) {
  return TRUE;
}

// --- the container with the buttons ---

BEGIN_MESSAGE_MAP(CVideoPreviewContainer, CPreviewPageBase)
ON_MESSAGE(WM_PREVIEW_PLAY_BEGIN, OnPlayBegin)
ON_MESSAGE(WM_PREVIEW_STOP, OnStop)
ON_MESSAGE(WM_PREPARE_PROJECT_SAVE, OnStop)
ON_MESSAGE(WM_VIDEO_PREVIEW_STATE, OnPreviewState)
ON_MESSAGE(WM_VIDEO_PREVIEW_REPAINT, OnRepaint)
ON_MESSAGE(WM_MOVIE_PREVIEW_FINISHED, OnMovieFinished)
ON_MESSAGE(WM_TV_ASPECT_CHANGED, OnTvAspectChanged)
ON_BN_CLICKED(IDC_VIDEO_PREVIEW_PLAY, OnPlayButton)
ON_BN_CLICKED(IDC_VIDEO_PREVIEW_STOP, OnStopButton)
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CVideoPreviewContainer::CVideoPreviewContainer(CDVDAlbumMovie** ppAlbum)
    : CPreviewPageBase(IDD_VIDEO_PREVIEW_CONTAINER),
      m_pStopBar(GetSkinMinor()->m_pVideoPreviewStopButton),
      m_pPlayBar(GetSkinMinor()->m_pVideoPreviewPlayBeginButton),
      m_ppAlbum(ppAlbum),
      m_layout(VideoPreviewContainerLayout()),
      m_pPage(new CVideoPreviewPage(0)) {}

// A registry entry is cleared only while it still points to this container or its page, so that
// one registered later keeps its own. Playback ends before the page's window goes, because the
// graph was rendered into that window. The page is owned here and deleted; the two button bars
// belong to the skin and are not.
CVideoPreviewContainer::~CVideoPreviewContainer() {
  CWindowRegistry* registry = GetWindowRegistry();
  if (registry->m_pVideoPreviewPage == m_pPage) registry->m_pVideoPreviewPage = nullptr;
  if (registry->m_pVideoPreviewContainer == this) registry->m_pVideoPreviewContainer = nullptr;
  if (m_pPage->GetSafeHwnd() != nullptr) {
    m_pPage->Stop();
    m_pPage->DestroyWindow();
  }
  delete m_pPage;
}

void CVideoPreviewContainer::DoDataExchange(CDataExchange* pDX) {
  CPreviewPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VIDEO_PREVIEW_BUTTON_COLUMN, m_buttonColumn);
  DDX_Control(pDX, IDC_VIDEO_PREVIEW_AREA, m_area);
}

BOOL CVideoPreviewContainer::OnInitDialog() {
  CPreviewPageBase::OnInitDialog();
  // The column gets its width before CaptureToFitSizes below, so that the layout works with this
  // width and not the dialog template's.
  m_buttonColumn.SetWindowPos(nullptr, 0, 0, kButtonWidth, 0, SWP_NOMOVE | SWP_NOZORDER);
  const struct {
    CCoolButtonBar* bar;
    UINT id;
    UINT message;
  } bars[] = {{m_pPlayBar, IDC_PREVIEW_PLAY_BEGIN_BAR, WM_PREVIEW_PLAY_BEGIN},
              {m_pStopBar, IDC_PREVIEW_STOP_BAR, WM_PREVIEW_STOP}};
  for (const auto& b : bars) {
    // The bars come from the skin and outlast this dialog. One that already has a window is
    // skipped, since a window object can be attached to only one window at a time.
    if (b.bar == nullptr || b.bar->GetSafeHwnd() != nullptr || !b.bar->SubclassDlgItem(b.id, this)) continue;
    b.bar->SetNotifyMessage(m_hWnd, b.message);
    const CSize size = b.bar->GetSize();
    b.bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    b.bar->EnableToolTip(FALSE);
  }
  m_layout.CaptureToFitSizes(this);
  CRect client;
  GetClientRect(&client);
  m_layout.LayoutRoot(client, this);
  m_layout.ApplyLayout(this);
  m_pPage->Create(IDD_VIDEO_PREVIEW_PAGE, this);
  m_pPage->SetDlgCtrlID(IDD_VIDEO_PREVIEW_PAGE);
  GetWindowRegistry()->m_pVideoPreviewPage = m_pPage;
  GetWindowRegistry()->m_pVideoPreviewContainer = this;
  m_pPage->ShowWindow(SW_SHOW);
  // The page has posted its stopped state too, but that arrives only when messages are dispatched
  // again; this call sets the buttons before the dialog is first seen.
  OnPreviewState(2, 0);
  LayoutPreview();
  return TRUE;
}

void CVideoPreviewContainer::Play() {
  // The album is read through the pointer at every play, so a change of the caller's current album
  // takes effect without telling the container.
  if (m_pPage->GetSafeHwnd() != nullptr) m_pPage->Play(m_ppAlbum != nullptr ? *m_ppAlbum : nullptr);
}

void CVideoPreviewContainer::StopPreview() {
  if (m_pPage->GetSafeHwnd() != nullptr) m_pPage->Stop();
}

void CVideoPreviewContainer::LayoutPreview() {
  if (m_pPage->GetSafeHwnd() == nullptr || m_area.GetSafeHwnd() == nullptr) return;
  CRect area;
  m_area.GetWindowRect(&area);
  ScreenToClient(&area);
  CRect client;
  GetClientRect(&client);
  CCoolButtonBar* const bars[] = {m_pPlayBar, m_pStopBar};
  SIZE largest{0, 0};
  // The larger width and height of the two bars are used for both, so the placement holds for bars
  // of different sizes.
  for (CCoolButtonBar* bar : bars) {
    const SIZE size = PreviewBarSize(bar, this);
    largest = SIZE{std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
  }
  const bool wide = GetProject()->GetOptionsData()->nAspectCorrection == 2;
  const auto placement = pictavo::render::FitAlbumSheetPreview(
      area, SIZE{client.Width(), client.Height()}, wide,
      pictavo::render::PreviewButtons{static_cast<int>(std::size(bars)), kStopBelowPlay, largest});
  const RECT& r = placement.preview;
  m_pPage->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
  int top = placement.buttonsTop;
  for (CCoolButtonBar* bar : bars) {
    if (const SIZE size = PreviewBarSize(bar, this); size.cx > 0)
      bar->SetWindowPos(nullptr, placement.buttonsLeft, top, size.cx, size.cy, SWP_NOZORDER);
    // The step is added even for a bar without a size, which is not moved, so the stop button
    // keeps its place when the play bar is missing.
    top += placement.buttonStep;
  }
  Invalidate();
}

LRESULT CVideoPreviewContainer::OnPlayBegin(WPARAM wParam, LPARAM) {
  // Only a wParam of 0 starts playback; other values are answered but ignored.
  if (wParam == 0) Play();
  return 1;
}

LRESULT CVideoPreviewContainer::OnStop(WPARAM, LPARAM) {
  StopPreview();
  return 1;
}

void CVideoPreviewContainer::OnPlayButton() {
  Play();
}

void CVideoPreviewContainer::OnStopButton() {
  StopPreview();
}

LRESULT CVideoPreviewContainer::OnPreviewState(WPARAM wParam, LPARAM) {
  const bool playing = wParam == 1;
  // The page posts 1 for playing and 2 for stopped; other values leave the buttons and
  // m_bPlayingShown unchanged.
  if (wParam != 1 && wParam != 2) return 1;
  m_bPlayingShown = playing;
  // Each bar holds one button: the bar window follows its button, so keyboard and input scripts
  // see the same state as the picture.
  if (m_pPlayBar != nullptr && m_pPlayBar->GetSafeHwnd() != nullptr) {
    playing ? m_pPlayBar->DisableAllButtons(TRUE) : m_pPlayBar->EnableAllButtons(TRUE);
    m_pPlayBar->EnableWindow(!playing);
  }
  if (m_pStopBar != nullptr && m_pStopBar->GetSafeHwnd() != nullptr) {
    playing ? m_pStopBar->EnableAllButtons(TRUE) : m_pStopBar->DisableAllButtons(TRUE);
    m_pStopBar->EnableWindow(playing);
  }
  return 1;
}

LRESULT CVideoPreviewContainer::OnRepaint(WPARAM, LPARAM) {
  Invalidate(TRUE);
  // Paints at once instead of waiting until the message queue is empty.
  UpdateWindow();
  return 1;
}

LRESULT CVideoPreviewContainer::OnMovieFinished(WPARAM, LPARAM) {
  // The clips have played to their end: the buttons go back to stopped, as after Stop, so the
  // user can play again at once.
  StopPreview();
  return 1;
}

LRESULT CVideoPreviewContainer::OnTvAspectChanged(WPARAM, LPARAM) {
  LayoutPreview();
  return 1;
}

void CVideoPreviewContainer::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPreviewPageBase::OnShowWindow(bShow, nStatus);
  // A hidden preview would otherwise go on playing, sound included.
  if (!bShow) StopPreview();
}

void CVideoPreviewContainer::OnSize(UINT nType, int cx, int cy) {
  CPreviewPageBase::OnSize(nType, cx, cy);
  // WM_SIZE can arrive before DoDataExchange has attached the controls, when there is nothing to
  // lay out yet.
  if (m_area.GetSafeHwnd() == nullptr) return;
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
  LayoutPreview();
}

BOOL CVideoPreviewContainer::OnEraseBkgnd(CDC* pDC) {
  const int saved = pDC->SaveDC();
  // The visible children are cut out of the clip region, so the panel's background is not drawn
  // over the video or the buttons and they do not flicker. RestoreDC brings the caller's clip
  // region back.
  for (CWnd* child :
       {static_cast<CWnd*>(m_pPage), static_cast<CWnd*>(m_pPlayBar), static_cast<CWnd*>(m_pStopBar)}) {
    if (child == nullptr || child->GetSafeHwnd() == nullptr || !child->IsWindowVisible()) continue;
    CRect rc;
    child->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pDC->ExcludeClipRect(&rc);
  }
  PaintAlbumPanel(this, pDC);
  pDC->RestoreDC(saved);
  return TRUE;
}

void CVideoPreviewContainer::OnPaint() {
  // Constructing CPaintDC is enough: it validates the window and has the background erased when
  // needed, and OnEraseBkgnd draws all there is to see.
  CPaintDC dc(this);
}
