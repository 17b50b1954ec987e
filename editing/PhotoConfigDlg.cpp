/*
 * Runs the dialog that edits an album's slides one at a time, with a thumbnail list, a canvas,
 * tabbed pages and a preview. The list's selection leads: clicks, the navigation buttons and the
 * end of a preview just select a row, OnNotify queues the change, and the idle handler then
 * switches the canvas and the pages to that slide. Text still being edited is committed before the
 * slide changes, a tab is clicked, a preview starts or the dialog closes. The skin's button bars
 * are borrowed, while the pages, the canvas and the list belong to the dialog.
 */
#include "editing/PhotoConfigDlg.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/PhotoListRows.h"
#include "controls/ListCtrls.h"
#include "controls/SkinTabStrip.h"
#include "editing/PhotoConfigRules.h"
#include "editing/PhotoEditCanvas.h"
#include "editing/PhotoEditMessages.h"
#include "editing/PhotoEditOperArtClipPage.h"
#include "editing/PhotoEditOperPanZoomPage.h"
#include "editing/PhotoEditOperProcessPage.h"
#include "editing/PhotoEditOperTextPage.h"
#include "editing/PhotoEditOperTransitionPage.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/ImageLoadManager.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/mfc/WinApp.h"
#include "render/AlbumPreviewContainer.h"
#include "render/AlbumPreviewDlg.h"
#include "services/ARRegistry.h"
#include "services/AppSettings.h"
#include "services/EnvironmentChecks.h"
#include "services/LanguageFile.h"
#include "services/PageSet.h"
#include "services/ProcessObjects.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

namespace {

// ReadRememberedTab and WriteRememberedTab share this name, so a change here forgets the tab
// stored so far.
constexpr char kTabValue[] = "PhotoOperSubIndex";
constexpr int kTabStripHeight = 29;
// Cell layout in pixels from the cell's top left corner: the thumbnail area ends at 86 and the
// caption fills 86 to 102. OnInitDialog's icon spacing has to leave room for this.
constexpr int kCellWidth = 112;
constexpr int kCellThumbBottom = 86;
constexpr int kCellCaptionBottom = 102;
constexpr COLORREF kCaptionBand = RGB(72, 82, 96);  // behind the white caption

// Both are language string ids; the caption is loaded when the tab is added, while the tip is
// handed to the strip as an id.
struct TabDef {
  UINT caption;
  UINT tip;
};
// In tab order, which is also the page set's order.
constexpr TabDef kTabs[photo_config::kTabCount] = {
    {225, 226}, {227, 228}, {202, 203}, {204, 205}, {231, 232}};

struct ColumnDef {
  const char* title;
  int width;
  int format;
};
// The order must follow the kPhotoColumn indexes, because the columns are inserted by position and
// filled by those indexes.
constexpr ColumnDef kColumns[kPhotoColumnCount] = {
    {"#", 50, LVCFMT_LEFT},           {"Name", 160, LVCFMT_LEFT},
    {"Size", 68, LVCFMT_RIGHT},       {"Photo/File Date", 140, LVCFMT_LEFT},
    {"Dimensions", 100, LVCFMT_LEFT}, {"Path", 214, LVCFMT_LEFT}};

// The wrapper may be a temporary object of the framework, so fetch it where it is used and do not
// keep it.
CImageList* SkinList(HIMAGELIST handle) {
  return handle != nullptr ? CImageList::FromHandle(handle) : nullptr;
}

// FALSE when the registry, the key or the value cannot be read; StartTab is told so and does not
// have to trust the number.
BOOL ReadRememberedTab(int* pTab) {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  return registry != nullptr && registry->Open("General") && registry->ReadInt(kTabValue, *pTab);
}

void WriteRememberedTab(int nTab) {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  // The key is created when it cannot be opened, so the first save on a new profile works too.
  if (registry != nullptr && (registry->Open("General") || registry->CreateKey("General")))
    registry->WriteInt(kTabValue, nTab);
}

// Tests the window as well as the pointer, because a page or bar object can exist without its
// window having been created.
void ShowIfCreated(CWnd* pWnd, int nCmdShow) {
  if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) pWnd->ShowWindow(nCmdShow);
}

void EnableIfCreated(CWnd* pWnd, BOOL bEnable) {
  if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) pWnd->EnableWindow(bEnable);
}

// A template, so that the delete sees the page's real class. The window goes first, while the
// whole object can still answer its closing messages, and the reference lets the caller's pointer
// be cleared.
template <class Page>
void DestroyAndDelete(Page*& pPage) {
  if (pPage != nullptr && pPage->GetSafeHwnd() != nullptr) pPage->DestroyWindow();
  delete pPage;
  pPage = nullptr;
}

}  // namespace

// No real count is -1, so the first idle check with a slide redraws the selected rows. Being
// static, the value carries over from one dialog to the next.
int CPhotoConfigDlg::s_nLastObjectCount = -1;

BEGIN_MESSAGE_MAP(CPhotoConfigDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_FILL_PHOTO_LIST, OnFillPhotoList)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_PHOTO_OPER_TAB, OnPhotoOperTab)
ON_MESSAGE(WM_SPRITE_SELECTED, OnSpriteSelected)
ON_MESSAGE(WM_REDRAW_PHOTO_ROWS, OnRedrawPhotoRows)
ON_MESSAGE(WM_PHOTO_NAV_BUTTON, OnNavButton)
ON_MESSAGE(WM_PHOTO_PREVIEW_PLAY, OnPreviewPlay)
ON_MESSAGE(WM_PHOTO_PREVIEW_STOP, OnPreviewStop)
ON_MESSAGE(WM_PREVIEW_ENDED, OnPreviewEnded)
END_MESSAGE_MAP()

CPhotoConfigDlg::CPhotoConfigDlg(int bStart, CWnd* pParent)
    : CDialog(IDD_PHOTO_CONFIG, pParent),
      m_pCanvas(new CPhotoEditCanvas),
      m_pList(new CBufferedListCtrl),
      m_pTabStrip(new CSkinTabStrip),
      m_pTabs(m_pTabStrip),
      m_pNavBar(GetSkinMinor()->m_pPhotoEditNavigatorButton),
      m_pPlayBar(GetSkinMinor()->m_pPhotoEditPreviewPlayButton),
      m_pStopBar(GetSkinMinor()->m_pPhotoEditPreviewStopButton),
      m_bStart(bStart),
      m_hThumbFrames(GetSkinMinor()->GetMiscBitmaps().m_hThumbnailFrames),
      m_pPageSet(new CPageSet),
      m_pTextPage(new CPhotoEditOperTextPage(&m_textStyle)),
      m_pArtClipPage(new CPhotoEditOperArtClipPage),
      m_pTransitionPage(new CPhotoEditOperTransitionPage),
      m_pPanZoomPage(new CPhotoEditOperPanZoomPage),
      m_pProcessPage(new CPhotoEditOperProcessPage),
      m_pCustomPanZoomPage(
          new CPhotoEditOperCustomPanZoomPage(m_pCanvas->GetDisplayImage(), &m_pCurrentImage)),
      m_pPreviewPage(new CAlbumPreviewContainer2Page),
      m_pLoader(std::make_unique<CImageLoadManager>(1, kPhotoColumnDate, kPhotoColumnDimensions,
                                                    kPhotoColumnName, kPhotoColumnSize, kPhotoColumnPath)) {}

CPhotoConfigDlg::~CPhotoConfigDlg() {
  // The loader works on the list deleted below, so its thread has to end before anything is taken
  // apart.
  m_pLoader->WaitForThreadTerminated(TRUE);
  DestroyAndDelete(m_pTextPage);
  DestroyAndDelete(m_pArtClipPage);
  DestroyAndDelete(m_pTransitionPage);
  DestroyAndDelete(m_pPanZoomPage);
  DestroyAndDelete(m_pProcessPage);
  DestroyAndDelete(m_pCustomPanZoomPage);
  DestroyAndDelete(m_pPreviewPage);
  delete m_pPageSet;
  m_listPending.RemoveAll();
  m_arrSubset.RemoveAll();
  // The skin's bars outlive the dialog: give their windows back before the dialog's go.
  for (CCoolButtonBar* bar : {m_pNavBar, m_pPlayBar, m_pStopBar})
    if (bar != nullptr && bar->GetSafeHwnd() != nullptr) bar->UnsubclassWindow();
  delete m_pTabStrip;
  delete m_pList;
  // The canvas goes last of these, because the custom pan-and-zoom page was built on its display
  // picture and other pages hold a pointer to it.
  delete m_pCanvas;
}

// Asked for anew on each use and null without an open album editor, so callers have to test the
// result.
CDVDAlbumImage* CPhotoConfigDlg::GetAlbum() {
  auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
  if (editor == nullptr || editor->GetSafeHwnd() == nullptr) return nullptr;
  return editor->GetCurrentImageAlbum();
}

int CPhotoConfigDlg::GetCurrentTab() const {
  return m_pPageSet->GetCurrentPage();
}

void CPhotoConfigDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
}

BOOL CPhotoConfigDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_CONFIG);
  CDVDAlbumImage* album = GetAlbum();

  // The list: six columns kept for the details, shown as thumbnail cells.
  m_pList->SubclassDlgItem(IDC_PHOTO_CONFIG_LIST, this);
  for (int column = 0; column < kPhotoColumnCount; ++column)
    m_pList->InsertColumn(column, kColumns[column].title, kColumns[column].format, kColumns[column].width);
  if (CImageList* frames = SkinList(m_hThumbFrames)) m_pList->SetImageList(frames, LVSIL_NORMAL);
  // Slightly more than a cell's 112 x 102, which leaves gaps of 2 pixels across and 4 down.
  m_pList->SetIconSpacing(114, 106);
  m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  // The skin's bars; the stop bar sits where the play bar is.
  const struct {
    CCoolButtonBar* bar;
    UINT id;
    UINT message;
    UINT tip;
  } bars[] = {{m_pNavBar, IDC_PHOTO_NAV_BAR, WM_PHOTO_NAV_BUTTON, 198},
              {m_pPlayBar, IDC_PHOTO_PLAY_BAR, WM_PHOTO_PREVIEW_PLAY, 269},
              {m_pStopBar, IDC_PHOTO_STOP_BAR, WM_PHOTO_PREVIEW_STOP, 144}};
  for (const auto& b : bars) {
    // A bar the skin lacks, or whose control cannot be taken over, is skipped; that is why later
    // code tests each bar's window before using it.
    if (b.bar == nullptr || !b.bar->SubclassDlgItem(b.id, this)) continue;
    // Clicks come back to this dialog as the bar's own message: OnNavButton, OnPreviewPlay or
    // OnPreviewStop.
    b.bar->SetNotifyMessage(m_hWnd, b.message);
    b.bar->EnableToolTip(b.tip);
    const CSize size = b.bar->GetSize();
    // The skin decides the size, the dialog template the position.
    b.bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
  }
  if (m_pPlayBar != nullptr && m_pPlayBar->GetSafeHwnd() != nullptr && m_pStopBar != nullptr &&
      m_pStopBar->GetSafeHwnd() != nullptr) {
    CRect play;
    m_pPlayBar->GetWindowRect(&play);
    ScreenToClient(&play);
    m_pStopBar->SetWindowPos(nullptr, play.left, play.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  ShowIfCreated(m_pPlayBar, SW_SHOW);
  ShowIfCreated(m_pStopBar, SW_HIDE);

  // The canvas and what it shares with the dialog.
  m_pCanvas->SubclassDlgItem(IDC_PHOTO_CANVAS, this);
  m_pCanvas->SetImage(m_pCurrentImage);
  // The canvas gets the addresses of the dialog's own members, so scale and text style are shared,
  // not copied; the text page was given the same style in the constructor.
  m_pCanvas->SetScaleFactor(&m_fScaleFactor);
  m_pCanvas->SetTextFontData(&m_textStyle);
  m_pCanvas->SetTextPage(m_pTextPage);
  m_pCanvas->SetAlbum(album);
  m_pCanvas->SetSlideCount(album != nullptr ? album->GetImageCount() : 0);
  // Without an album the count is 0 and the index -1.
  m_pCanvas->SetSlideIndex(album != nullptr ? album->IndexOf(m_pCurrentImage) : -1);

  // The tab strip keeps its left, top and width.
  m_pTabStrip->SubclassDlgItem(IDC_PHOTO_OPER_TABS, this);
  m_pTabStrip->SetSkin(g_skinMain.GetGeneralTabControl());
  m_pTabStrip->RemoveAllTabs();
  for (const TabDef& tab : kTabs) m_pTabStrip->AddTab(LoadLangString(tab.caption), tab.tip);
  m_pTabStrip->SetNotifyMessage(WM_PHOTO_OPER_TAB);
  m_pTabStrip->RecalcTabs();
  CRect strip;
  m_pTabStrip->GetWindowRect(&strip);
  ScreenToClient(&strip);
  m_pTabStrip->SetWindowPos(nullptr, 0, 0, strip.Width(), kTabStripHeight, SWP_NOMOVE | SWP_NOZORDER);

  // These three pages work on the slide directly and learn it before their windows are created;
  // the text and art clip pages reach it through the canvas set further down.
  m_pTransitionPage->SetImage(m_pCurrentImage);
  m_pTransitionPage->SetAlbum(album);
  m_pPanZoomPage->SetImage(m_pCurrentImage);
  m_pPanZoomPage->SetAlbum(album);
  m_pProcessPage->SetImage(m_pCurrentImage);
  m_pProcessPage->SetAlbum(album);

  // The custom pan-and-zoom page takes the canvas's place while the Pan&Zoom tab shows.
  CRect canvas;
  m_pCanvas->GetWindowRect(&canvas);
  ScreenToClient(&canvas);
  if (m_pCustomPanZoomPage->Create(IDD_PHOTO_EDIT_CUSTOM_PANZOOM, this)) {
    m_pCustomPanZoomPage->SetWindowPos(nullptr, canvas.left, canvas.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pCustomPanZoomPage->ShowWindow(SW_HIDE);
  }

  if (CWnd* frame = GetDlgItem(IDC_PHOTO_PAGE_FRAME); frame != nullptr) {
    // Left in screen coordinates, unlike the other rectangles here, which are converted for
    // SetWindowPos.
    frame->GetWindowRect(&m_pPageSet->m_rcFrame);
    m_pPageSet->m_bCenter = 0;
    const struct {
      CPropertyPage* page;
      UINT id;
    } pages[] = {{m_pTransitionPage, IDD_PHOTO_EDIT_TRANSITION},
                 {m_pPanZoomPage, IDD_PHOTO_EDIT_PANZOOM},
                 {m_pTextPage, IDD_PHOTO_EDIT_TEXT},
                 {m_pArtClipPage, IDD_PHOTO_EDIT_ARTCLIP},
                 {m_pProcessPage, IDD_PHOTO_EDIT_PROCESS}};
    // Pages are added in the order of kTabs, because a tab's index is used as the page's index
    // everywhere below.
    for (const auto& p : pages)
      if (p.page->Create(p.id, this)) m_pPageSet->AddPage(p.page);
  }

  int remembered = 0;
  // A start value other than 0 takes precedence, and the registry is then not read at all.
  const BOOL hasTab = m_bStart == 0 && ReadRememberedTab(&remembered);
  const int tab = photo_config::StartTab(m_bStart, hasTab, remembered);
  m_pPageSet->ShowPage(tab);
  // The page set and the strip do not follow each other, so whoever changes one has to set the
  // other too.
  m_pTabStrip->SetCurSel(tab);
  // Reads the current page from the page set, so it must come after ShowPage.
  ApplyCanvasVisibility();

  // The page protocol's pointers.
  m_pTextPage->SetCanvas(m_pCanvas);
  m_pArtClipPage->SetCanvas(m_pCanvas);
  m_pProcessPage->SetCanvas(m_pCanvas);
  m_pPanZoomPage->SetCustomPage(m_pCustomPanZoomPage);
  m_pCustomPanZoomPage->SetPanZoomPage(m_pPanZoomPage);
  UpdateNavButtons();
  RefreshCustomPanZoomPage();

  // The preview plays where the canvas is.
  if (m_pPreviewPage->Create(IDD_ALBUM_PREVIEW_CONTAINER2, this)) {
    // Stretched over the canvas's rectangle but kept hidden until OnPreviewPlay shows it.
    m_pPreviewPage->SetWindowPos(nullptr, canvas.left, canvas.top, canvas.Width(), canvas.Height(),
                                 SWP_NOZORDER | SWP_HIDEWINDOW);
    m_pCanvas->SetPreviewWnd(m_pPreviewPage->GetPreview());
  }
  m_pCanvas->SetCustomPanZoomPage(m_pCustomPanZoomPage);
  // This enables every navigation button, whatever UpdateNavButtons decided above; OnFillPhotoList
  // works them out again once the rows exist.
  SetPreviewMode(FALSE);
  return TRUE;
}

void CPhotoConfigDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  // Posted, so the list is filled after the showing has been dealt with, and again each time the
  // dialog is shown.
  if (bShow) PostMessage(WM_FILL_PHOTO_LIST);
}

BOOL CPhotoConfigDlg::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  return TRUE;
}

// The list.

LRESULT CPhotoConfigDlg::OnFillPhotoList(WPARAM, LPARAM) {
  // Rebuilds the list from nothing, so it can be run again at any time; without an album or a list
  // window it leaves things as they are.
  CDVDAlbumImage* album = GetAlbum();
  if (album == nullptr || m_pList->GetSafeHwnd() == nullptr) return 0;
  m_pList->DeleteAllItems();
  // Copied into a vector, since the rule that picks the listed slides knows nothing of the
  // dialog's array.
  const std::vector<UINT> subset(m_arrSubset.GetData(), m_arrSubset.GetData() + m_arrSubset.GetSize());
  int currentRow = -1;
  for (int index : photo_config::ListedAlbumIndexes(subset, album->GetImageCount())) {
    CDVDImage* slide = album->GetImage(index);
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), PhotoRowNumberText(index));
    if (row < 0) continue;
    // The row carries the slide's pointer, which DrawCell, the idle handler and StopPreview read
    // back. Rows must therefore be refilled before a slide they point to is deleted.
    m_pList->SetItemData(row, reinterpret_cast<DWORD_PTR>(slide));
    // An empty place in the album keeps its numbered row but gets no details.
    if (slide == nullptr) continue;
    CString name, folder;
    SplitPhotoPath(slide->Get_strPathName(), &name, &folder);
    m_pList->SetItemText(row, kPhotoColumnName, name);
    m_pList->SetItemText(row, kPhotoColumnSize, PhotoSizeText(slide->m_dwFileSize));
    m_pList->SetItemText(row, kPhotoColumnDate, slide->Get_strPhotoDateTime(0));
    m_pList->SetItemText(row, kPhotoColumnDimensions, PhotoDimensionsText(slide->m_nWidth, slide->m_nHeight));
    m_pList->SetItemText(row, kPhotoColumnPath, folder);
    if (slide == m_pCurrentImage && currentRow < 0) currentRow = row;
  }
  for (int row = 0; row < m_pList->GetItemCount(); ++row) m_pList->SetItemState(row, 0, LVIS_SELECTED);
  // Filling queued selection changes of rows that are gone now.
  m_listPending.RemoveAll();
  if (currentRow >= 0) {
    m_pList->SetItemState(currentRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->EnsureVisible(currentRow, FALSE);
    // Selecting the row has just queued it through OnNotify, though its slide is already the
    // current one; dropping the entry saves a needless switch.
    m_listPending.RemoveAll();
  }
  // Started after the rows are complete, as the loader is given the list itself to work on.
  if (m_pList->GetItemCount() > 0) m_pLoader->StartLoadImageThread(m_pList);
  UpdateNavButtons();
  return 0;
}

BOOL CPhotoConfigDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header != nullptr && header->idFrom == IDC_PHOTO_CONFIG_LIST && m_pList->GetSafeHwnd() != nullptr &&
      header->hwndFrom == m_pList->GetSafeHwnd()) {
    if (header->code == LVN_ITEMCHANGED) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Queues just the step from unselected to selected, so focus moves and deselections cost
      // nothing. The list control can also report -1 for a change to all items, which names no
      // row.
      if (change->iItem >= 0 && change->iItem < m_pList->GetItemCount() &&
          (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
        m_listPending.AddHead(change->iItem);
      *pResult = 0;
      return TRUE;
    }
    if (header->code == NM_CUSTOMDRAW) {
      *pResult = DrawCell(lParam);
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CPhotoConfigDlg::DrawCell(LPARAM lParam) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Custom draw asks in two steps: without this answer at the start of the painting, the list
      // would send no notice per item and the cells would be drawn in its default look.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      break;
    default:
      return CDRF_DODEFAULT;
  }
  const int row = static_cast<int>(draw->nmcd.dwItemSpec);
  CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
  CRect bounds;
  m_pList->GetItemRect(row, &bounds, LVIR_BOUNDS);
  const int x = bounds.left, y = bounds.top;
  const UINT state = m_pList->GetItemState(row, LVIS_SELECTED | LVIS_DROPHILITED);
  const CSkinMiscBitmaps& misc = GetSkinMinor()->GetMiscBitmaps();

  // Frame 0 is a plain cell, 1 a drop target or a selected cell while the list has the focus, and
  // 2 a selected cell without it.
  int frame = 0;
  if (state & LVIS_DROPHILITED)
    frame = 1;
  else if (state & LVIS_SELECTED)
    frame = ::GetFocus() == m_pList->GetSafeHwnd() ? 1 : 2;
  if (CImageList* frames = SkinList(m_hThumbFrames)) frames->Draw(dc, frame, CPoint(x, y), ILD_NORMAL);

  auto* slide = reinterpret_cast<CDVDImage*>(m_pList->GetItemData(row));
  // FALSE for a row without a slide, and when the slide reports that it drew nothing; the
  // placeholder then takes the thumbnail's place.
  const BOOL drawn = slide != nullptr &&
                     slide->DrawThumbnail(dc->GetSafeHdc(), CRect(x, y, x + kCellWidth, y + kCellThumbBottom),
                                          POINT{4, 4}, SIZE{104, 78}, 1, 1);
  if (!drawn)
    if (CImageList* placeholders = SkinList(misc.m_hPlaceholders))
      placeholders->Draw(dc, 0, CPoint(x + 45, y + 27), ILD_TRANSPARENT);

  if (CImageList* badges = SkinList(misc.m_hSlideBadges); badges != nullptr && slide != nullptr) {
    const int badgeY = bounds.bottom - 32;
    int badgeX = x + 1;
    const CDVDAlbumImage* album = slide->GetAlbum();
    // Objects placed on the album count as well as the slide's own, as in ObjectCount, so a change
    // in either updates the badge.
    const bool objects =
        slide->m_arrSprites.GetSize() > 0 || (album != nullptr && album->m_arrSprites.GetSize() > 0);
    for (const auto& [shown, badge] :
         {std::pair{objects, 2}, std::pair{!slide->Get_strOrgSubtilte().IsEmpty(), 3},
          std::pair{slide->Get_bAutoExposure() != FALSE, 0}}) {
      if (!shown) continue;
      badges->Draw(dc, badge, CPoint(badgeX, badgeY), ILD_TRANSPARENT);
      // Moves on only after a badge was drawn, so there are no gaps: a slide with a subtitle and
      // auto exposure but no objects gets them at x + 1 and x + 12.
      badgeX += 11;
    }
  }

  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(RGB(255, 255, 255));
  CRect caption(x, y + kCellThumbBottom, x + kCellWidth, y + kCellCaptionBottom);
  dc->FillSolidRect(CRect(x + 4, caption.top + 1, x + kCellWidth - 4, caption.bottom - 1), kCaptionBand);
  dc->DrawText(m_pList->GetItemText(row, kPhotoColumnNumber), &caption,
               DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  DrawListFocusCue(dc, *draw, bounds);
  // The cell is complete, so the list must not draw its own icon and text over it. The text colour
  // and background mode were put back first because the list goes on using this device context.
  return CDRF_SKIPDEFAULT;
}

// -1 both when nothing is selected and when the list has no window yet.
int CPhotoConfigDlg::FirstSelectedRow() const {
  if (m_pList->GetSafeHwnd() == nullptr) return -1;
  return m_pList->GetNextItem(-1, LVNI_SELECTED);
}

// The idle handler compares this sum with the last one to notice objects added or removed; an
// equal number of both goes unnoticed.
int CPhotoConfigDlg::ObjectCount(const CDVDImage* pImage) const {
  if (pImage == nullptr) return 0;
  const CDVDAlbumImage* album = pImage->GetAlbum();
  return static_cast<int>(pImage->m_arrSprites.GetSize() +
                          (album != nullptr ? album->m_arrSprites.GetSize() : 0));
}

void CPhotoConfigDlg::RedrawSelectedRows() {
  if (m_pList->GetSafeHwnd() == nullptr) return;
  for (int row = m_pList->GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_pList->GetNextItem(row, LVNI_SELECTED))
    m_pList->RedrawItems(row, row);
}

LRESULT CPhotoConfigDlg::OnRedrawPhotoRows(WPARAM, LPARAM) {
  RedrawSelectedRows();
  // A turned or adjusted photo's thumbnail is out of date: the loader makes it anew and redraws
  // its row when it comes; until then the row shows the old one.
  if (m_pList->GetSafeHwnd() != nullptr && m_pList->GetItemCount() > 0)
    m_pLoader->WaitForThreadTerminatedAndRestart(m_pList);
  return 0;
}

// Idle time: a burst of selection changes costs one photo switch.

LRESULT CPhotoConfigDlg::OnKickIdle(WPARAM, LPARAM lParam) {
  // lParam counts the idle calls since the last message. The work is done on the first one, and
  // FALSE then tells the modal loop to stop asking until new messages arrive.
  if (lParam != 0) return FALSE;
  SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  return TRUE;
}

LRESULT CPhotoConfigDlg::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (!m_listPending.IsEmpty()) {
    // OnNotify adds at the head, so this is the newest change and the older ones are dropped:
    // running through rows 3, 4 and 5 in one burst loads just row 5.
    const int row = m_listPending.GetHead();
    m_listPending.RemoveAll();
    // The list may have been refilled since the change was queued, so the row is checked again.
    if (row >= 0 && row < m_pList->GetItemCount()) {
      auto* slide = reinterpret_cast<CDVDImage*>(m_pList->GetItemData(row));
      SwitchToImage(slide, FALSE);
      // Stored here so that the check below does not take the switch itself for a change of
      // objects.
      s_nLastObjectCount = ObjectCount(slide);
      // Must follow the switch, because it asks the canvas whether the new photo could be read.
      RefreshCustomPanZoomPage();
    }
  }
  // Nobody reports a new or deleted object to the list, so the count is compared at idle time and
  // the badges are redrawn when it differs.
  if (m_pCurrentImage != nullptr && ObjectCount(m_pCurrentImage) != s_nLastObjectCount) {
    s_nLastObjectCount = ObjectCount(m_pCurrentImage);
    RedrawSelectedRows();
  }
  return 0;
}

void CPhotoConfigDlg::CommitPendingTextEdit() {
  if (m_pCanvas->GetSafeHwnd() != nullptr) m_pCanvas->CommitTextEdit();
}

void CPhotoConfigDlg::SetImageOnPages(CDVDImage* pImage) {
  m_pTransitionPage->SetImage(pImage);
  m_pPanZoomPage->SetImage(pImage);
  m_pProcessPage->SetImage(pImage);
}

void CPhotoConfigDlg::SwitchToImage(CDVDImage* pImage, BOOL bForce) {
  // Without force, an empty row or the slide already shown is left alone; with force, null clears
  // the canvas and the pages.
  if (!bForce && (pImage == nullptr || pImage == m_pCurrentImage)) return;
  // The commit and the data exchange come before the pointer changes, so that pending input still
  // goes to the slide being left.
  CommitPendingTextEdit();
  UpdateData(TRUE);
  if (m_pCurrentImage != nullptr && m_pCurrentImage->IsChanged()) {
    m_pCurrentImage->UpdateCookie();
    // Works on the old slide's row when it is still selected; otherwise that row is not redrawn
    // here.
    RedrawSelectedRows();
  }
  m_pCurrentImage = pImage;
  m_pCanvas->SetImage(pImage);
  if (CDVDAlbumImage* album = GetAlbum(); album != nullptr) m_pCanvas->SetSlideIndex(album->IndexOf(pImage));
  SetImageOnPages(pImage);
  UpdateNavButtons();
}

// Hands the same slide to the canvas and pages again, without the changed check of SwitchToImage,
// which would return early for it. OnPreviewPlay uses it to get pending text into the slide first.
void CPhotoConfigDlg::ReloadCurrentImage() {
  CommitPendingTextEdit();
  m_pCanvas->SetImage(m_pCurrentImage);
  if (CDVDAlbumImage* album = GetAlbum(); album != nullptr)
    m_pCanvas->SetSlideIndex(album->IndexOf(m_pCurrentImage));
  SetImageOnPages(m_pCurrentImage);
}

void CPhotoConfigDlg::RefreshCustomPanZoomPage() {
  // Call it after the canvas has its slide, since the canvas supplies the answer about an
  // unreadable photo.
  if (m_pCustomPanZoomPage->GetSafeHwnd() != nullptr)
    m_pCustomPanZoomPage->PrepareSources(m_pCanvas->IsPhotoUnreadable());
}

// Navigation and rotation.

void CPhotoConfigDlg::UpdateNavButtons() {
  if (m_pNavBar == nullptr || m_pNavBar->GetSafeHwnd() == nullptr) return;
  const BOOL ready = m_pCurrentImage != nullptr && GetAlbum() != nullptr;
  // A subset counts from two slides on; with none or one, navigation covers the whole album, so a
  // subset of one in an album of 20 gives 20.
  const int listed = m_arrSubset.GetSize() >= 2 ? static_cast<int>(m_arrSubset.GetSize())
                                                : (ready ? GetAlbum()->GetImageCount() : 0);
  const auto states = photo_config::NavButtonStates(ready, FirstSelectedRow(), listed);
  for (int button = 0; button < photo_config::kNavButtons; ++button)
    states[button] ? m_pNavBar->EnableButton(button, TRUE) : m_pNavBar->DisableButton(button, TRUE);
}

LRESULT CPhotoConfigDlg::OnNavButton(WPARAM wParam, LPARAM) {
  const int button = static_cast<int>(wParam);
  if (button >= kNavFirst && button <= kNavLast) {
    // This just moves the selection; the slide itself changes at the next idle time.
    Navigate(button);
    UpdateNavButtons();
  } else if (button == kNavRotateRight) {
    Rotate(90);
  } else if (button == kNavRotateLeft) {
    // A quarter turn to the left, expressed as three to the right.
    Rotate(270);
  }
  // Needed for a rotation, which changes the picture at once. After navigation the slide is still
  // the old one here, and the idle handler refreshes again once it has switched.
  RefreshCustomPanZoomPage();
  return 0;
}

void CPhotoConfigDlg::Navigate(int nButton) {
  const int first = FirstSelectedRow();
  const int target = photo_config::NavigationTarget(nButton, first, m_pList->GetItemCount());
  // A negative target means there is nowhere to go; the beep is the sole answer and the selection
  // stays.
  if (target < 0) {
    MessageBeep(0);
    return;
  }
  // The old row is deselected first, so that moving from one selected row to the next does not
  // leave both selected.
  if (first >= 0) m_pList->SetItemState(first, 0, LVIS_SELECTED);
  m_pList->SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_pList->EnsureVisible(target, FALSE);
}

void CPhotoConfigDlg::Rotate(int nDegrees) {
  if (m_pCurrentImage == nullptr) return;
  // The sum is passed on as it is, without wrapping: 180 and a left turn give 450.
  m_pCurrentImage->Put_nRotateAngle(m_pCurrentImage->Get_nRotateAngle() + nDegrees);
  // The canvas is told at once, while the list's redraw is posted and follows when this handler is
  // done. That redraw also restarts the thumbnail loader.
  m_pCanvas->SendMessage(WM_PHOTO_ROTATED, nDegrees, reinterpret_cast<LPARAM>(m_pCurrentImage));
  PostMessage(WM_REDRAW_PHOTO_ROWS);
}

// Tabs.

void CPhotoConfigDlg::ShowTab(int nTab) {
  m_pPageSet->ShowPage(nTab);
  ApplyCanvasVisibility();
}

void CPhotoConfigDlg::ApplyCanvasVisibility() {
  // During a preview both windows are hidden behind it and must stay so; StopPreview calls this
  // again after leaving the mode.
  if (m_bPreviewMode) return;
  const bool panZoom = m_pPageSet->GetCurrentPage() == kPhotoTabPanZoom;
  // Just one of the two shows at a time, since they occupy the same place in the dialog.
  ShowIfCreated(m_pCustomPanZoomPage, panZoom ? SW_SHOW : SW_HIDE);
  ShowIfCreated(m_pCanvas, panZoom ? SW_HIDE : SW_SHOW);
}

LRESULT CPhotoConfigDlg::OnPhotoOperTab(WPARAM wParam, LPARAM) {
  CommitPendingTextEdit();
  // Wraps an index past the end: kTabCount itself becomes the first tab.
  const int tab = static_cast<int>(wParam % photo_config::kTabCount);
  ShowTab(tab);
  m_pTabStrip->SetCurSel(tab);
  return 0;
}

LRESULT CPhotoConfigDlg::OnSpriteSelected(WPARAM, LPARAM) {
  const CDVDImageSprite* selected = m_pCanvas->GetSelectedSprite();
  if (selected == nullptr) return 0;
  const int tab = selected->GetSpriteType() == DVD_SPRITE_TEXT ? kPhotoTabText : kPhotoTabArtClip;
  // Selecting another object of the same kind leaves the page untouched.
  if (m_pTabStrip->GetCurSel() == tab) return 0;
  m_pTabStrip->SetCurSelNoWrap(tab);
  m_pPageSet->ShowPage(tab);
  return 0;
}

// Preview.

void CPhotoConfigDlg::SetPreviewMode(BOOL bRunning) {
  // Set before anything else, as ApplyCanvasVisibility and OnPreviewPlay go by this flag.
  m_bPreviewMode = bRunning;
  const BOOL enable = !bRunning;
  // The preview page is disabled too while it plays, so it takes no mouse or keyboard input; the
  // stop bar stays usable because it is a child of the dialog, not of that page.
  for (CWnd* wnd : std::initializer_list<CWnd*>{m_pCanvas, m_pList, m_pTabStrip, m_pTextPage, m_pArtClipPage,
                                                m_pTransitionPage, m_pPanZoomPage, m_pProcessPage,
                                                m_pCustomPanZoomPage, m_pPreviewPage})
    EnableIfCreated(wnd, enable);
  // Leaving the mode enables the buttons wholesale, even those that lead nowhere, so
  // UpdateNavButtons has to run afterwards.
  if (m_pNavBar != nullptr && m_pNavBar->GetSafeHwnd() != nullptr)
    bRunning ? m_pNavBar->DisableAllButtons(TRUE) : m_pNavBar->EnableAllButtons(TRUE);
  if (m_pTabStrip->GetSafeHwnd() != nullptr) m_pTabStrip->Invalidate();
  if (m_pPlayBar != nullptr && m_pPlayBar->GetSafeHwnd() != nullptr) {
    bRunning ? m_pPlayBar->DisableAllButtons(TRUE) : m_pPlayBar->EnableAllButtons(TRUE);
    // Play and stop bar share one position, so one is hidden whenever the other shows.
    m_pPlayBar->ShowWindow(bRunning ? SW_HIDE : SW_SHOW);
  }
  if (m_pStopBar != nullptr && m_pStopBar->GetSafeHwnd() != nullptr) {
    bRunning ? m_pStopBar->EnableAllButtons(TRUE) : m_pStopBar->DisableAllButtons(TRUE);
    m_pStopBar->ShowWindow(bRunning ? SW_SHOW : SW_HIDE);
  }
}

LRESULT CPhotoConfigDlg::OnPreviewPlay(WPARAM, LPARAM) {
  CDVDAlbumImage* album = GetAlbum();
  // Does nothing without an album, during a running preview or when DirectX is not ready.
  if (album == nullptr || m_bPreviewMode || !IsDirectXReady()) return 0;
  CWaitCursor wait;
  // Comes before the mode change, so that the text being edited is committed while the canvas is
  // still enabled, and the preview plays the slide with it.
  ReloadCurrentImage();
  SetPreviewMode(TRUE);
  m_pPreviewPage->PreviewFromImage(album, m_pCurrentImage);
  m_pPreviewPage->ShowWindow(SW_SHOW);
  ShowIfCreated(m_pCanvas, SW_HIDE);
  ShowIfCreated(m_pCustomPanZoomPage, SW_HIDE);
  return 0;
}

LRESULT CPhotoConfigDlg::OnPreviewStop(WPARAM, LPARAM) {
  StopPreview();
  return 0;
}

LRESULT CPhotoConfigDlg::OnPreviewEnded(WPARAM wParam, LPARAM) {
  // Just these two values end the preview; other notices are ignored.
  if (wParam == 8 || wParam == 6000) StopPreview();
  return 0;
}

void CPhotoConfigDlg::StopPreview() {
  // Both the stop button and the preview's own end lead here, so a second call finds the mode off
  // and does nothing.
  if (!m_bPreviewMode) return;
  CWaitCursor wait;
  m_pPreviewPage->StopPreview();
  // The preview answers with the album index it reached; in a subset that is not a row number.
  CDVDAlbumImage* album = GetAlbum();
  const int reached = m_pPreviewPage->GetPreviewState();
  // Each row's album index from one map: a search of the album per row was quadratic.
  std::unordered_map<const CDVDImage*, int> indexes;
  // A null album leaves the map empty, and each row below then gets -1. If a slide were in the
  // album twice, emplace would keep its first index.
  for (int i = 0; album != nullptr && i < album->GetImageCount(); ++i) indexes.emplace(album->GetImage(i), i);
  std::vector<int> listed;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    const auto found = indexes.find(reinterpret_cast<const CDVDImage*>(m_pList->GetItemData(row)));
    listed.push_back(found != indexes.end() ? found->second : -1);
  }
  // For a subset of album slides 4, 7 and 9, `listed` is {4, 7, 9}, so a preview that stopped at 7
  // belongs to row 1, not row 7.
  const int row = photo_config::RowOfAlbumIndex(listed, reached);
  if (row >= 0) {
    const int first = FirstSelectedRow();
    if (first >= 0) m_pList->SetItemState(first, 0, LVIS_SELECTED);
    m_pList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->EnsureVisible(row, FALSE);
    // Runs the idle work now, so the canvas already holds the slide the preview reached when it is
    // shown again below.
    SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  }
  SetPreviewMode(FALSE);
  // Needs the mode switched off first, or it would return without showing anything. The preview is
  // hidden after it, so the canvas or the custom page is already there when it goes.
  ApplyCanvasVisibility();
  m_pPreviewPage->ShowWindow(SW_HIDE);
  // Has to follow SetPreviewMode, which has just enabled every navigation button.
  UpdateNavButtons();
}

// Keyboard and commands.

BOOL CPhotoConfigDlg::PreTranslateMessage(MSG* pMsg) {
  // While a text is edited on the canvas, Escape ends that edit and must not close the dialog;
  // otherwise it closes the dialog as Cancel does, as in any other dialog.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_ESCAPE) {
    // The key's release goes to the canvas too while the edit is still open.
    if (m_pCanvas->IsEditingText()) return m_pCanvas->PreTranslateMessage(pMsg);
    // The canvas asks for every key, so the dialog manager would hand it Escape: close here.
    if (::GetFocus() == m_pCanvas->GetSafeHwnd()) {
      // Closes on the press; the release is swallowed as well, so the canvas sees neither.
      if (pMsg->message == WM_KEYDOWN) SendMessage(WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPhotoConfigDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // A zero lParam means the command came from a menu or an accelerator, not from a control, so a
  // control with an id in this range is not taken for a macro. The canvas gets the macro's number
  // counted from 0.
  if (lParam == 0 && id >= ID_TEXT_MACRO_FIRST && id <= ID_TEXT_MACRO_LAST) {
    m_pCanvas->InsertMacro(static_cast<int>(id - ID_TEXT_MACRO_FIRST));
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Closing.

void CPhotoConfigDlg::OnOK() {
  Close(IDOK);
}

void CPhotoConfigDlg::OnCancel() {
  Close(IDCANCEL);
}

void CPhotoConfigDlg::Close(int nResult) {
  // Comes first because it can still switch to the slide the preview reached; the commit and the
  // changed check below must then work on that slide.
  if (m_bPreviewMode) StopPreview();
  CommitPendingTextEdit();
  UpdateData(TRUE);
  if (m_pCurrentImage != nullptr && m_pCurrentImage->IsChanged()) {
    m_pCurrentImage->UpdateCookie();
    RedrawSelectedRows();
  }
  // Lets the pages go of the slide after the last data exchange, so that they no longer refer to
  // it while the dialog closes.
  SetImageOnPages(nullptr);
  // The thread must be finished with the list before EndDialog leads to the destruction of its
  // window.
  m_pLoader->WaitForThreadTerminated(TRUE);
  AppSettings* settings = GetAppSettings();
  // The style of the next text is remembered only when the user changed it.
  if (std::memcmp(&settings->TextFont.Font, &m_textStyle, sizeof m_textStyle) != 0) {
    settings->TextFont.Font = m_textStyle;
    settings->TextFont.Save();
  }
  // Read while the page set still knows its page; the page count goes along so that the rule can
  // judge the index.
  WriteRememberedTab(photo_config::StoredTab(m_pPageSet->GetCurrentPage(), m_pPageSet->GetPageCount()));
  EndDialog(nResult);
}
