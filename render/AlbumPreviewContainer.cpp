/*
 * Runs the album preview inside two dialog pages, one with play and stop buttons and one that
 * previews a given image without them. Each page creates its AlbumPreviewDlg object in the
 * constructor and the window for it in OnInitDialog, so the handlers that may run earlier test
 * GetSafeHwnd first. On the first page, button and selection messages lead to PlayAlbum or Stop,
 * with the buttons switched to match, and WM_PREVIEW_ENDED brings the page back to the stopped
 * state. Size and aspect changes go through LayoutPreview on both pages.
 */
#include "render/AlbumPreviewContainer.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

#include "albums/AlbumMessages.h"
#include "albums/ExploreBarDlg.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/mfc/WinApp.h"
#include "render/AlbumPreviewDlg.h"
#include "render/PreviewLayout.h"
#include "render/PreviewMessages.h"
#include "services/EnvironmentChecks.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

namespace {

constexpr int kButtonSize = 48;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 96;

_tagLayoutRow g_albumPreviewContainerLayout[5];
const LayoutRowInit kAlbumPreviewContainerLayout[5] = {
    {LAYOUT_COLUMNS | LAYOUT_REST, 0, 0},         {LAYOUT_REST, IDC_PREVIEW_AREA, 0},
    {LAYOUT_TOFIT, IDC_PREVIEW_BUTTON_COLUMN, 0}, {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0},
};
// The static flag makes the rows get filled on the first call only. All containers share this one
// array, so a second page works on the same rows.
_tagLayoutRow* AlbumPreviewContainerLayout() {
  static const bool ready =
      (InitLayoutRows(g_albumPreviewContainerLayout, kAlbumPreviewContainerLayout), true);
  (void)ready;
  return g_albumPreviewContainerLayout;
}

// The option is read afresh for each layout, so after an aspect change it is enough to lay the
// page out again.
bool WideOption() {
  return GetProject()->GetOptionsData()->nAspectCorrection == 2;
}

// Creates the preview window as a child of `host`, id 145, shown, not in menu mode.
void CreatePreviewWindow(AlbumPreviewDlg* preview, CWnd* host) {
  preview->Create(IDD_ALBUM_PREVIEW, host);
  preview->SetDlgCtrlID(IDD_ALBUM_PREVIEW);
  preview->ShowWindow(SW_SHOW);
  preview->m_bMenuActive = FALSE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPreviewPageBase, CDialog)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

SIZE PreviewBarSize(CCoolButtonBar* bar, const CWnd* page) {
  // The bars come from the skin object and may have no window or sit on another page. A size of
  // (0, 0) tells LayoutPreview to leave such a bar where it is.
  if (bar == nullptr || bar->GetSafeHwnd() == nullptr || bar->GetParent() != page) return SIZE{0, 0};
  // The bar's own size: the skin's button, nothing of the page's colour beside it.
  const CSize size = bar->GetSize();
  return SIZE{size.cx > 0 ? size.cx : kButtonSize, size.cy > 0 ? size.cy : kButtonHeight};
}

BOOL CPreviewPageBase::OnInitDialog() {
  CDialog::OnInitDialog();
  // Translation comes after the base call, when the dialog's controls have been set up.
  TranslateDialog(m_hWnd, m_nTemplate);
  return TRUE;
}

BOOL CPreviewPageBase::OnEraseBkgnd(CDC* pDC) {
  PaintAlbumPanel(this, pDC);
  // TRUE reports the background as erased, so no default erasing follows.
  return TRUE;
}

BEGIN_MESSAGE_MAP(AlbumPreviewContainer, CPreviewPageBase)
ON_MESSAGE(WM_PREVIEW_PLAY_BEGIN, OnPlayBegin)
ON_MESSAGE(WM_PREVIEW_PLAY_CURRENT, OnPlayCurrent)
ON_MESSAGE(WM_PREVIEW_STOP, OnStopButton)
ON_MESSAGE(WM_PREVIEW_ENDED, OnPreviewEnded)
ON_MESSAGE(WM_PREVIEW_SELECT_ALBUM, OnAlbumSelected)
ON_MESSAGE(WM_PAGE_SHOW, OnPageShow)
ON_MESSAGE(WM_STOP_PLAYBACK, OnStopPlayback)
ON_MESSAGE(WM_PREPARE_PROJECT_SAVE, OnStopPlayback)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_TV_ASPECT_CHANGED, OnTvAspectChanged)
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

AlbumPreviewContainer::AlbumPreviewContainer()
    : CPreviewPageBase(IDD_ALBUM_PREVIEW_CONTAINER),
      m_pStopBar(GetSkinMinor()->m_pAlbumPreviewStopButton),
      m_pPlayCurrentBar(GetSkinMinor()->m_pAlbumPreviewPlayCurrentButton),
      m_pPlayBeginBar(GetSkinMinor()->m_pAlbumPreviewPlayBeginButton),
      m_pPreview(new AlbumPreviewDlg(FALSE)),
      m_layout(AlbumPreviewContainerLayout()) {}

// The registry entries are cleared only if they still point to this page's objects, so a newer
// page that has registered itself keeps its entries. The preview window is destroyed before its
// object is deleted, while the derived class can still handle the closing messages. The bars are
// not deleted, as they were taken from the skin object.
AlbumPreviewContainer::~AlbumPreviewContainer() {
  if (GetWindowRegistry()->m_pAlbumPreviewDlg == m_pPreview)
    GetWindowRegistry()->m_pAlbumPreviewDlg = nullptr;
  if (GetWindowRegistry()->m_pAlbumPreviewContainer == this)
    GetWindowRegistry()->m_pAlbumPreviewContainer = nullptr;
  if (m_pPreview->GetSafeHwnd() != nullptr) m_pPreview->DestroyWindow();
  delete m_pPreview;
}

void AlbumPreviewContainer::DoDataExchange(CDataExchange* pDX) {
  CPreviewPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PREVIEW_BUTTON_COLUMN, m_buttonColumn);
  DDX_Control(pDX, IDC_PREVIEW_AREA, m_area);
}

BOOL AlbumPreviewContainer::OnInitDialog() {
  WriteLog("AlbumPreviewContainer begin to initalize ...");
  // The base call runs DoDataExchange, which attaches m_buttonColumn and m_area; the lines below
  // need both.
  CPreviewPageBase::OnInitDialog();
  GetWindowRegistry()->m_pAlbumPreviewContainer = this;
  m_buttonColumn.SetWindowPos(nullptr, 0, 0, kButtonSize, 0, SWP_NOMOVE | SWP_NOZORDER);
  WriteLog("AlbumPreviewContainer begin to initalize (1)...");
  CreatePreviewWindow(m_pPreview, this);
  GetWindowRegistry()->m_pAlbumPreviewDlg = m_pPreview;
  WriteLog("AlbumPreviewContainer begin to initalize (2)...");
  const struct {
    CCoolButtonBar* bar;
    UINT id;
    UINT message;
  } bars[] = {{m_pPlayBeginBar, IDC_PREVIEW_PLAY_BEGIN_BAR, WM_PREVIEW_PLAY_BEGIN},
              {m_pPlayCurrentBar, IDC_PREVIEW_PLAY_CURRENT_BAR, WM_PREVIEW_PLAY_CURRENT},
              {m_pStopBar, IDC_PREVIEW_STOP_BAR, WM_PREVIEW_STOP}};
  for (size_t i = 0; i < std::size(bars); ++i) {
    CCoolButtonBar* bar = bars[i].bar;
    // Only a bar without a window is attached, so one already in use elsewhere keeps its window
    // and its notify target. Once attached, its clicks arrive here as the message from the table
    // above.
    if (bar != nullptr && bar->GetSafeHwnd() == nullptr && bar->SubclassDlgItem(bars[i].id, this)) {
      bar->SetNotifyMessage(m_hWnd, bars[i].message);
      const CSize size = bar->GetSize();
      bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
      bar->EnableToolTip(FALSE);
    }
    WriteLog("AlbumPreviewContainer begin to initalize (%d)...", i < 2 ? 3 : 4);
  }
  WriteLog("AlbumPreviewContainer finish to initalize ...");
  // The column width and the bar sizes are set above, before the sizes are captured. LayoutPreview
  // comes last because it reads the position that ApplyLayout gave m_area.
  m_layout.CaptureToFitSizes(this);
  CRect client;
  GetClientRect(&client);
  m_layout.LayoutRoot(client, this);
  m_layout.ApplyLayout(this);
  UpdatePlayButtons(FALSE);
  LayoutPreview();
  return TRUE;
}

// Play and stop are opposites: while playing both play bars are disabled and stop is enabled, and
// otherwise the reverse. Bars without a window are skipped.
void AlbumPreviewContainer::UpdatePlayButtons(BOOL bPlaying) {
  for (CCoolButtonBar* bar : {m_pPlayBeginBar, m_pPlayCurrentBar}) {
    if (bar == nullptr || bar->GetSafeHwnd() == nullptr) continue;
    bPlaying ? bar->DisableButton(0, TRUE) : bar->EnableButton(0, TRUE);
  }
  if (m_pStopBar != nullptr && m_pStopBar->GetSafeHwnd() != nullptr)
    bPlaying ? m_pStopBar->EnableButton(0, TRUE) : m_pStopBar->DisableButton(0, TRUE);
}

void AlbumPreviewContainer::LayoutPreview() {
  if (m_pPreview->GetSafeHwnd() == nullptr || m_area.GetSafeHwnd() == nullptr) return;
  CRect area;
  m_area.GetWindowRect(&area);
  ScreenToClient(&area);
  CRect client;
  GetClientRect(&client);
  CCoolButtonBar* const bars[] = {m_pPlayBeginBar, m_pPlayCurrentBar, m_pStopBar};
  // Width and height are maximized separately, so bars of 48 x 26 and 60 x 20 give 60 x 26, a box
  // that holds either of them.
  SIZE largest{0, 0};
  for (CCoolButtonBar* bar : bars) {
    const SIZE size = PreviewBarSize(bar, this);
    largest = SIZE{std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
  }
  const auto placement = pictavo::render::FitAlbumSheetPreview(
      area, SIZE{client.Width(), client.Height()}, WideOption(),
      pictavo::render::PreviewButtons{static_cast<int>(std::size(bars)), kButtonGap, largest});
  const RECT& r = placement.preview;
  m_pPreview->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
  int top = placement.buttonsTop;
  for (CCoolButtonBar* bar : bars) {
    if (const SIZE size = PreviewBarSize(bar, this); size.cx > 0)
      bar->SetWindowPos(nullptr, placement.buttonsLeft, top, size.cx, size.cy, SWP_NOZORDER);
    // The step is added even for a bar that was skipped, so the others keep their places. With
    // buttonsTop 100 and buttonStep 120 the stop bar goes to 340 whether or not the second bar is
    // there.
    top += placement.buttonStep;
  }
  Invalidate();
}

// Returns -1 both when the list has no window and when nothing is selected, since LB_GETCURSEL
// then answers LB_ERR, which is -1. Callers need just one test.
int AlbumPreviewContainer::SelectedAlbum() const {
  auto* list = static_cast<CWnd*>(GetWindowRegistry()->m_pAlbumListBox);
  if (list == nullptr || list->GetSafeHwnd() == nullptr) return -1;
  return static_cast<int>(list->SendMessage(LB_GETCURSEL, 0, 0));
}

void AlbumPreviewContainer::StopAndRepaint() {
  CWaitCursor wait;
  m_pPreview->Stop();
  UpdatePlayButtons(FALSE);
  // RDW_UPDATENOW paints the stopped preview and its children before returning, instead of waiting
  // for the message loop.
  m_pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void AlbumPreviewContainer::StopPreview() {
  if (m_pPreview->GetSafeHwnd() == nullptr) return;
  StopAndRepaint();
}

void AlbumPreviewContainer::PlaySelected(BOOL bFromBeginning) {
  if (m_pPreview->GetSafeHwnd() == nullptr || !IsDirectXReady()) return;
  const int index = SelectedAlbum();
  // All checks come before the buttons change, so a refused start does not leave the play buttons
  // disabled. With 3 albums, index 2 passes and 3 is refused.
  if (index == -1 || index >= GetProject()->GetAlbumCount()) return;
  UpdatePlayButtons(TRUE);
  // Has to be set before PlayAlbum, which is given only the index.
  m_pPreview->m_bFromBeginning = bFromBeginning;
  m_pPreview->PlayAlbum(index);
}

void AlbumPreviewContainer::PlayFromBeginning() {
  PlaySelected(TRUE);
}

void AlbumPreviewContainer::PlayFromCurrent() {
  PlaySelected(FALSE);
}

// Plays only when the index is valid, the page is shown and bPlay is set; otherwise it stops the
// preview. Callers pass FALSE to force a stop. m_bFromBeginning is not touched here, so the value
// of the last start still applies.
void AlbumPreviewContainer::AlbumSelectionChanged(int nIndex, BOOL bPlay) {
  if (m_pPreview->GetSafeHwnd() == nullptr) return;
  if (nIndex == -1 || nIndex >= GetProject()->GetAlbumCount() || !m_bShown || !bPlay) {
    StopAndRepaint();
    return;
  }
  if (!IsDirectXReady()) return;
  m_pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  UpdatePlayButtons(TRUE);
  m_pPreview->PlayAlbum(nIndex);
}

LRESULT AlbumPreviewContainer::OnPlayBegin(WPARAM wParam, LPARAM) {
  if (wParam != 0) return 1;
  // The bar is redrawn at once, before the start below disables it and begins playing.
  if (m_pPlayBeginBar != nullptr)
    m_pPlayBeginBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  PlayFromBeginning();
  return 1;
}

LRESULT AlbumPreviewContainer::OnPlayCurrent(WPARAM wParam, LPARAM) {
  if (wParam != 0) return 1;
  if (m_pPlayCurrentBar != nullptr)
    m_pPlayCurrentBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  PlayFromCurrent();
  return 1;
}

LRESULT AlbumPreviewContainer::OnStopButton(WPARAM wParam, LPARAM) {
  if (wParam != 0) return 1;
  if (m_pStopBar != nullptr)
    m_pStopBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  StopPreview();
  return 1;
}

LRESULT AlbumPreviewContainer::OnPreviewEnded(WPARAM wParam, LPARAM) {
  // Other end codes are ignored and leave the buttons as they are.
  if (wParam == PREVIEW_ENDED_HIDDEN || wParam == PREVIEW_ENDED_NATURAL) StopPreview();
  return 1;
}

// wParam carries the album index, where -1 survives the cast and means no selection, and lParam
// tells whether to play.
LRESULT AlbumPreviewContainer::OnAlbumSelected(WPARAM wParam, LPARAM lParam) {
  AlbumSelectionChanged(static_cast<int>(wParam), lParam != 0);
  return 1;
}

LRESULT AlbumPreviewContainer::OnPageShow(WPARAM, LPARAM) {
  // Cleared whatever the parameters say. Until OnShowWindow sets it again, a selection message
  // stops the preview even if it asks to play.
  m_bShown = FALSE;
  AlbumSelectionChanged(SelectedAlbum(), FALSE);
  return 1;
}

void AlbumPreviewContainer::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPreviewPageBase::OnShowWindow(bShow, nStatus);
  m_bShown = bShow;
  // Runs for hiding as well as showing; since bPlay is FALSE, either one stops the preview.
  AlbumSelectionChanged(SelectedAlbum(), FALSE);
}

// Also handles WM_PREPARE_PROJECT_SAVE, so playback is stopped when a save is being prepared.
LRESULT AlbumPreviewContainer::OnStopPlayback(WPARAM, LPARAM) {
  StopPreview();
  return 1;
}

LRESULT AlbumPreviewContainer::OnProjectReloaded(WPARAM wParam, LPARAM lParam) {
  if (m_pPreview->GetSafeHwnd() != nullptr) m_pPreview->SendMessage(WM_PROJECT_RELOADED, wParam, lParam);
  return 1;
}

LRESULT AlbumPreviewContainer::OnTvAspectChanged(WPARAM, LPARAM) {
  LayoutPreview();
  return 1;
}

void AlbumPreviewContainer::OnSize(UINT nType, int cx, int cy) {
  CPreviewPageBase::OnSize(nType, cx, cy);
  // WM_SIZE can arrive before the controls are attached. Nothing is laid out then, and
  // OnInitDialog does the first layout itself.
  if (m_area.GetSafeHwnd() == nullptr) return;
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
  LayoutPreview();
}

BOOL AlbumPreviewContainer::OnEraseBkgnd(CDC* pDC) {
  // The preview's rectangle is cut out of the clip region so that the panel is not painted over
  // it, which would flicker. RestoreDC removes the cut again for later users of the DC.
  const int saved = pDC->SaveDC();
  if (m_pPreview->GetSafeHwnd() != nullptr && m_pPreview->IsWindowVisible()) {
    CRect preview;
    m_pPreview->GetWindowRect(&preview);
    ScreenToClient(&preview);
    pDC->ExcludeClipRect(&preview);
  }
  PaintAlbumPanel(this, pDC);
  pDC->RestoreDC(saved);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CAlbumPreviewContainer2Page, CDialog)
ON_MESSAGE(WM_PREVIEW_ENDED, OnPreviewEnded)
ON_MESSAGE(WM_TV_ASPECT_CHANGED, OnTvAspectChanged)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAlbumPreviewContainer2Page::CAlbumPreviewContainer2Page()
    : CDialog(IDD_ALBUM_PREVIEW_CONTAINER2), m_pPreview(new AlbumPreviewDlg(FALSE)) {}

CAlbumPreviewContainer2Page::~CAlbumPreviewContainer2Page() {
  // The window goes first, while the preview object is still complete.
  if (m_pPreview->GetSafeHwnd() != nullptr) m_pPreview->DestroyWindow();
  delete m_pPreview;
}

BOOL CAlbumPreviewContainer2Page::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_PREVIEW_CONTAINER2);
  // OnCtlColor hands this brush out, so it must live as long as the page's controls are painted.
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  CreatePreviewWindow(m_pPreview, this);
  CRect client;
  GetClientRect(&client);
  LayoutPreview(client.Width(), client.Height());
  return TRUE;
}

BOOL CAlbumPreviewContainer2Page::PreviewFromImage(CDVDAlbumBase* pAlbum, CDVDImage* pImage) {
  if (pAlbum == nullptr || pImage == nullptr) return FALSE;
  // The image is stored in the album before playing, because PlayAlbum receives only an index.
  // Albums of other kinds have no such member, hence the test before the cast.
  if (pAlbum->IsImageAlbum()) static_cast<CDVDAlbumImage*>(pAlbum)->m_pCurImage = pImage;
  pAlbum->Set_bFirstTransActive(TRUE);
  m_pPreview->m_bFromBeginning = FALSE;
  const int index = GetProject()->IndexOfAlbum(pAlbum);
  if (index >= 0 && index <= GetProject()->GetAlbumCount()) m_pPreview->PlayAlbum(index);
  return TRUE;
}

BOOL CAlbumPreviewContainer2Page::StopPreview() {
  CWaitCursor wait;
  m_pPreview->Stop();
  m_pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return TRUE;
}

int CAlbumPreviewContainer2Page::GetPreviewState() const {
  return m_pPreview->GetStartIndex();
}

void CAlbumPreviewContainer2Page::LayoutPreview(int cx, int cy) {
  if (m_pPreview->GetSafeHwnd() == nullptr) return;
  const RECT r = pictavo::render::FitPhotoPagePreview(cx, cy, WideOption());
  m_pPreview->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  // Erasing and repainting at once makes the border drawn by OnEraseBkgnd follow the preview to
  // its new place.
  Invalidate(TRUE);
  UpdateWindow();
}

LRESULT CAlbumPreviewContainer2Page::OnPreviewEnded(WPARAM wParam, LPARAM lParam) {
  if (wParam != PREVIEW_ENDED_HIDDEN && wParam != PREVIEW_ENDED_NATURAL) return 1;
  // The preview is stopped before the parent hears of the end, so the parent's handler finds it
  // already idle.
  StopPreview();
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_PREVIEW_ENDED, wParam, lParam);
  return 1;
}

LRESULT CAlbumPreviewContainer2Page::OnTvAspectChanged(WPARAM, LPARAM) {
  CRect window;
  GetWindowRect(&window);
  LayoutPreview(window.Width(), window.Height());
  return 1;
}

void CAlbumPreviewContainer2Page::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  LayoutPreview(cx, cy);
}

BOOL CAlbumPreviewContainer2Page::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  if (m_pPreview->GetSafeHwnd() != nullptr) {
    CRect frame;
    m_pPreview->GetWindowRect(&frame);
    ScreenToClient(&frame);
    // FrameRect draws inside the rectangle it gets, so growing it by one puts the line just
    // outside the preview. A preview at (10, 10, 330, 250) gets a frame of (9, 9, 331, 251).
    frame.InflateRect(1, 1);
    CBrush border;
    border.CreateSolidBrush(RGB(0, 0, 100));
    pDC->FrameRect(&frame, &border);
  }
  return TRUE;
}

HBRUSH CAlbumPreviewContainer2Page::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC && pWnd != nullptr) {
    char name[32] = {};
    ::GetClassName(pWnd->m_hWnd, name, sizeof name);
    // Class names are compared without regard to case, as the platform treats them. The returned
    // brush has the colour used by OnEraseBkgnd, so labels and check boxes blend into the page;
    // other controls get the default brush.
    if (strcasecmp(name, "Static") == 0 || strcasecmp(name, "Button") == 0) {
      pDC->SetBkMode(TRANSPARENT);
      return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    }
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
