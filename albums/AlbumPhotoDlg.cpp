#include "albums/AlbumPhotoDlg.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/PhotoListRows.h"
#include "controls/AddFilesRun.h"
#include "controls/DragDropHelper.h"
#include "controls/WaitingPump.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/kernel/Module.h"
#include "platform/user/Accel.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "shell/PageEditorNew.h"

namespace {

// Switches a skin bar's tips on with no text of its own, so only the skin's per-button tips show.
constexpr UINT kSkinTipsOnly = 1;

constexpr UINT_PTR kAutoScrollTimer = 7203;
// The thumbnail loader follows a view that moved far after this pause (a scroll comes in steps).
constexpr UINT_PTR kLoadNearViewTimer = 7204;
constexpr UINT kLoadNearViewDelayMs = 100;
constexpr int kTileWidth = 112, kTileHeight = 86, kCaptionBottom = 102;
constexpr int kSpacingX = 116, kSpacingY = 106;
constexpr COLORREF kItemDragMask = RGB(10, 2, 12);
// A fill looks at the clock once per this many rows.
constexpr int kRowsBetweenClockReads = 64;

bool IsKeyInput(UINT message) {
  return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

_tagLayoutRow g_photoLayout[5];
const LayoutRowInit kPhotoLayout[5] = {
    {LAYOUT_ROWS | LAYOUT_REST, 0, 0},       {LAYOUT_TOFIT, IDC_PHOTO_BUTTON_BAR, 0},
    {LAYOUT_REST, IDC_PHOTO_LIST, 0},        {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0},
};
_tagLayoutRow* PhotoLayout() {
  static const bool ready = (InitLayoutRows(g_photoLayout, kPhotoLayout), true);
  (void)ready;
  return g_photoLayout;
}

const struct {
  const char* title;
  int width;
  int format;
} kColumns[kPhotoColumnCount] = {
    {"#", 50, LVCFMT_LEFT},           {"Name", 160, LVCFMT_LEFT},
    {"Size", 68, LVCFMT_RIGHT},       {"Photo/File Date", 140, LVCFMT_LEFT},
    {"Dimensions", 100, LVCFMT_LEFT}, {"Path", 214, LVCFMT_LEFT},
};

CImageList* SkinList(HIMAGELIST handle) {
  return handle != nullptr ? CImageList::FromHandle(handle) : nullptr;
}

// The selection picture of the thumbnail view. A row's own drag picture (CreateItemDragImage)
// covers its bounds: it is drawn over the window colour and nothing in it is meant to let
// through, so the rows' silhouettes are that picture, got without drawing a thumbnail.
AlbumPhotoDlg* g_dragPage = nullptr;
CImageList* BuildSelectionDragImage(const _tagDragInfo* info, POINT* origin) {
  if (g_dragPage == nullptr) return nullptr;
  return CListCtrlDragHelper::BuildSelectionSilhouette(static_cast<CListCtrl*>(info->pSource), origin);
}

void RebuildOptionsTimeline() {
  if (auto* options = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne))
    options->RebuildTimeline();
}

}  // namespace

BEGIN_MESSAGE_MAP(AlbumPhotoDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SHOWWINDOW()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_LIST_KEYDOWN, OnListKeyDown)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_RELOAD_THUMBNAILS, OnReloadThumbnails)
ON_MESSAGE(WM_PHOTO_THUMBNAIL_READY, OnThumbnailReady)
ON_MESSAGE(WM_PHOTO_BAR_NOTIFY, OnPhotoBarNotify)
ON_MESSAGE(WM_ENABLE_PHOTO_BAR, OnEnablePhotoBar)
END_MESSAGE_MAP()

AlbumPhotoDlg::AlbumPhotoDlg()
    : CPropertyPage(IDD_ALBUM_PHOTO),
      m_pSkinBar(g_skinMain.GetEditButtonBar()),
      m_layout(PhotoLayout()),
      m_loader(1, kPhotoColumnDate, kPhotoColumnDimensions, kPhotoColumnName, kPhotoColumnSize,
               kPhotoColumnPath) {}

AlbumPhotoDlg::~AlbumPhotoDlg() {
  m_loader.WaitForThreadTerminated(TRUE);
  if (g_dragPage == this) g_dragPage = nullptr;
}

AlbumEditorDlg* AlbumPhotoDlg::Editor() const {
  return static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
}

void AlbumPhotoDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PHOTO_LIST, m_list);
}

BOOL AlbumPhotoDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_PHOTO);
  WriteLog("AlbumPhotoDlg begin to initalize ...");
  m_nSortColumn = -1;
  m_bSortAscending = FALSE;
  m_nLastClickedColumn = 0;
  m_list.SetEmptyListText(TRUE, 57477);
  WriteLog("AlbumPhotoDlg begin to initalize (1)...");

  if (m_pSkinBar != nullptr && m_pSkinBar->GetSafeHwnd() == nullptr &&
      m_pSkinBar->SubclassDlgItem(IDC_PHOTO_BUTTON_BAR, this)) {
    m_pBar = m_pSkinBar;
    m_pBar->SetNotifyMessage(m_hWnd, WM_PHOTO_BAR_NOTIFY);
    // The skin's buttons are pictures without words: each names itself in the skin's tip.
    m_pBar->EnableToolTip(kSkinTipsOnly);
    CRect rc;
    m_pBar->GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_pBar->MoveWindow(rc.left, rc.top, 1000, m_pBar->GetSize().cy);
    m_pBar->ShowWindow(SW_SHOW);
  }
  SetDlgCtrlID(IDD_ALBUM_PHOTO);
  WriteLog("AlbumPhotoDlg begin to initalize (2)...");
  m_hAccel = ::LoadAccelerators(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDR_PHOTO_ACCELERATORS));
  WriteLog("AlbumPhotoDlg begin to initalize (3)...");
  m_pDragHelper = std::make_unique<CListCtrlDragHelper>(this, FALSE);
  WriteLog("AlbumPhotoDlg begin to initalize (4)...");

  CWindowRegistry* registry = GetWindowRegistry();
  registry->m_pAlbumPhotoDlg = this;
  registry->m_pPhotoListCtrl = &m_list;
  registry->m_pPhotoDragHelper = m_pDragHelper.get();
  m_loader.SetReadyNotify(m_hWnd, WM_PHOTO_THUMBNAIL_READY);

  m_layout.CaptureToFitSizes(this);
  CRect client;
  GetClientRect(&client);
  m_layout.LayoutRoot(client, this);
  m_layout.ApplyLayout(this);

  for (int i = 0; i < kPhotoColumnCount; ++i)
    m_list.InsertColumn(i, TranslateDictionaryWord(kColumns[i].title), kColumns[i].format, kColumns[i].width);
  m_bThumbnailView = FALSE;  // switched on below
  SetThumbnailView();
  WriteLog("AlbumPhotoDlg begin to initalize (5)...");
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  WriteLog("AlbumPhotoDlg begin to initalize (6)...");
  UpdateButtonBar();
  if (m_pBar != nullptr) m_pBar->SetWindowText("");
  WriteLog("AlbumPhotoDlg finish to initalize ...");
  return TRUE;
}

BOOL AlbumPhotoDlg::PreTranslateMessage(MSG* pMsg) {
  if (m_hAccel != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      ::TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
    return TRUE;
  return CPropertyPage::PreTranslateMessage(pMsg);
}

void AlbumPhotoDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  if (m_list.GetSafeHwnd() == nullptr) return;
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
}

BOOL AlbumPhotoDlg::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  for (CWnd* child : {static_cast<CWnd*>(m_pBar), static_cast<CWnd*>(&m_list)}) {
    if (child == nullptr || child->GetSafeHwnd() == nullptr || !child->IsWindowVisible()) continue;
    CRect rc;
    child->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pDC->ExcludeClipRect(&rc);
  }
  pDC->FillSolidRect(&client, GetSkinColor(0));
  return TRUE;
}

// Rows.

CDVDImage* AlbumPhotoDlg::SlideOfRow(int nRow) const {
  if (nRow < 0 || nRow >= m_list.GetItemCount()) return nullptr;
  return reinterpret_cast<CDVDImage*>(m_list.GetItemData(nRow));
}

void AlbumPhotoDlg::SetRowTexts(CListCtrl& list, int row, CDVDImage& slide) {
  // A date or size not yet known is left to the thumbnail loader, which reads the files off the
  // UI thread: reading a thousand photos' EXIF here would freeze the page.
  if (slide.m_bDateRead) list.SetItemText(row, kPhotoColumnDate, slide.Get_strPhotoDateTime(0));
  if (slide.m_nWidth > 0)
    list.SetItemText(row, kPhotoColumnDimensions, PhotoDimensionsText(slide.m_nWidth, slide.m_nHeight));
  CString name, folder;
  SplitPhotoPath(slide.Get_strPathName().Left(MAX_PATH), &name, &folder);
  list.SetItemText(row, kPhotoColumnName, name);
  list.SetItemText(row, kPhotoColumnPath, folder);
  list.SetItemText(row, kPhotoColumnSize, PhotoSizeText(slide.m_dwFileSize));
}

void AlbumPhotoDlg::FillPhotoList(CDVDAlbumBase* pAlbum, BOOL bWait) {
  if (pAlbum == nullptr || !pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) return;
  auto* album = static_cast<CDVDAlbumImage*>(pAlbum);
  const unsigned fill = ++m_nFill;
  m_pAlbum = album;
  const bool inProject = GetProject()->IndexOfAlbum(album) >= 0;
  StopThumbnailLoader(bWait);
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  // A row costs a few microseconds: a hundred thousand would keep the window from answering for
  // a second or more, so the rows go in a slice of time at a time (as an add's files do) and the
  // windows paint and take their messages between slices, the user's clicks and keys too. Keys
  // aimed at the page, and the page's commands, may reach past the rows shown (End, Select All, a
  // sort, a removal): the rest of the rows goes in at once before they are handled, so no command
  // ever sees half of the list.
  int current = -1;
  int row = 0;
  INT_PTR listed = 0;  // the album's size when the rows so far were made
  const auto addRows = [&](bool sliced) {
    listed = album->m_arrImages.GetSize();
    const int count = static_cast<int>(listed);
    const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(s_fillSliceMs);
    const int sliceFirst = row;
    for (; row < count; ++row) {
      if (sliced && row > sliceFirst && (row - sliceFirst) % kRowsBetweenClockReads == 0 &&
          std::chrono::steady_clock::now() >= sliceEnd)
        break;
      CDVDImage* slide = album->m_arrImages[row];
      const int at = m_list.InsertItem(row, PhotoRowNumberText(row));
      m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(slide));
      if (slide == nullptr) continue;
      SetRowTexts(m_list, at, *slide);
      if (slide == album->m_pCurImage) {
        album->Set_bFirstTransActive(0);
        m_list.SetItemState(at, LVIS_SELECTED, LVIS_SELECTED);
        current = at;
      }
    }
  };
  // The album changed under the rows without a fill (slides added or taken out by what a
  // message did): the rows start over from what it holds now.
  const auto startOverIfChanged = [&] {
    if (m_list.GetItemCount() == row && album->m_arrImages.GetSize() == listed) return;
    m_list.DeleteAllItems();
    row = 0;
    current = -1;
  };
  const auto albumGone = [&] { return inProject && GetProject()->IndexOfAlbum(album) < 0; };
  const auto finish = [&] {
    // Only this fill's own rows, while they are still its own.
    if (fill != m_nFill || m_list.GetSafeHwnd() == nullptr || albumGone()) return;
    startOverIfChanged();
    m_list.SetRedraw(FALSE);
    addRows(false);
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
  };
  addRows(true);
  while (row < album->m_arrImages.GetSize()) {
    // The rows so far are shown while the rest waits.
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    m_bFilling = true;
    m_finishFill = {fill, finish};
    const bool quitting = PumpWaitingWithInput(kAddFilesSliceMs, [this](const MSG& msg) {
      if (IsKeyInput(msg.message) && msg.hwnd != nullptr &&
          (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd)))
        FinishFill();
    });
    if (m_finishFill.fill == fill) m_finishFill = {};
    if (fill == m_nFill) m_bFilling = false;
    // A later fill, or a clear of the list (another album, another project, the page closing),
    // took the rows over: they are its own now, whole.
    if (fill != m_nFill || m_list.GetSafeHwnd() == nullptr) return;
    if (albumGone()) {
      // The album went away without the page being told: nothing may name its slides.
      m_list.DeleteAllItems();
      m_pAlbum = nullptr;
      return;
    }
    m_list.SetRedraw(FALSE);
    if (quitting) {
      // The rows named so far stay valid; the rest of the album is not listed.
      m_pAlbum = nullptr;
      break;
    }
    startOverIfChanged();
    addRows(true);
  }
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  if (current != -1) m_list.EnsureVisible(current, FALSE);
  if (m_list.GetItemCount() > 0) StartLoaderNearView();
}

void AlbumPhotoDlg::ShownRows(int* first, int* last) {
  // The rows lie in order down the list in both views: the first whose bottom is below the top
  // edge and the last whose top is above the bottom edge, found by halves.
  const int count = m_list.GetItemCount();
  CRect client;
  m_list.GetClientRect(&client);
  const auto firstWhere = [&](auto past) {
    int lo = 0, hi = count;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      CRect rect;
      m_list.GetItemRect(mid, &rect, LVIR_BOUNDS);
      if (past(rect))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  *first = firstWhere([&](const CRect& r) { return r.bottom > client.top; });
  *last = firstWhere([&](const CRect& r) { return r.top >= client.bottom; }) - 1;
  if (*last < *first) *last = *first;
}

void AlbumPhotoDlg::StartLoaderNearView() {
  int first = 0, last = 0;
  ShownRows(&first, &last);
  m_loader.StartLoadImageThread(m_list.GetSafeHwnd(), first, last);
}

void AlbumPhotoDlg::LoadNearViewSoon() {
  if (m_bLoadNearViewPending || m_bFilling) return;
  m_bLoadNearViewPending = true;
  SetTimer(kLoadNearViewTimer, kLoadNearViewDelayMs, nullptr);
}

void AlbumPhotoDlg::FinishFill() {
  if (!m_finishFill.rest || m_finishFill.fill != m_nFill) return;
  const std::function<void()> rest = std::move(m_finishFill.rest);
  m_finishFill = {};
  rest();
}

void AlbumPhotoDlg::SetFillSlice(DWORD milliseconds) {
  s_fillSliceMs = milliseconds;
}

void AlbumPhotoDlg::FillPhotoListByIndex(int nIndex, BOOL bWait) {
  CDVDProject* project = GetProject();
  if (nIndex < 0 || nIndex >= project->m_arrAlbums.GetSize()) return;
  CDVDAlbumBase* album = project->m_arrAlbums[nIndex];
  if (album == nullptr || !album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) return;
  FillPhotoList(album, bWait);
}

void AlbumPhotoDlg::SetAlbum(CDVDAlbumBase* pAlbum) {
  if (static_cast<CDVDAlbumBase*>(m_pAlbum) == pAlbum) return;
  ++m_nFill;  // a fill under way stops: its album is no longer the one shown
  m_pAlbum = pAlbum != nullptr && pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))
                 ? static_cast<CDVDAlbumImage*>(pAlbum)
                 : nullptr;
  FillPhotoList(pAlbum, 1);
}

void AlbumPhotoDlg::DeselectAll() {
  FinishFill();
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, 0, LVIS_SELECTED);
  if (auto* page = static_cast<AlbumPhotoDlg*>(GetWindowRegistry()->m_pAlbumPhotoDlg))
    page->UpdateButtonBar();
}

void AlbumPhotoDlg::ReloadThumbnails() {
  StartLoaderNearView();
}

void AlbumPhotoDlg::StopThumbnailLoader(BOOL bWait) {
  m_loader.WaitForThreadTerminated(bWait);
}

BOOL AlbumPhotoDlg::IsLoadingThumbnails() {
  return m_loader.IsThreadStarted();
}

CDVDImage* AlbumPhotoDlg::GetPhotoAtScreenPoint(int x, int y) {
  CPoint point(x, y);
  m_list.ScreenToClient(&point);
  const int row = m_list.HitTest(point);
  return row == -1 ? nullptr : SlideOfRow(row);
}

void AlbumPhotoDlg::GetSelectedSlides(CDVDImageArray& slides) {
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row != -1;
       row = m_list.GetNextItem(row, LVNI_SELECTED))
    if (CDVDImage* slide = SlideOfRow(row)) slides.Add(slide);
}

void AlbumPhotoDlg::SelectSlides(const CDVDImageArray& slides) {
  // Looked up once per row: a set, as both may hold every slide of a large album.
  std::unordered_set<const CDVDImage*> wanted;
  wanted.reserve(static_cast<size_t>(slides.GetSize()));
  for (INT_PTR i = 0; i < slides.GetSize(); ++i) wanted.insert(slides[i]);
  int first = -1;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    const BOOL chosen = wanted.count(SlideOfRow(row)) > 0;
    m_list.SetItemState(row, chosen ? LVIS_SELECTED : 0, LVIS_SELECTED);
    if (chosen && first == -1) first = row;
  }
  if (first != -1) m_list.EnsureVisible(first, FALSE);
}

void AlbumPhotoDlg::RedrawVisibleRows() {
  const int count = m_list.GetItemCount();
  if (count == 0) return;
  const int top = std::max(m_list.GetTopIndex(), 0);
  m_list.RedrawItems(top, std::min(top + m_list.GetCountPerPage(), count - 1));
}

// Views and sorting.

void AlbumPhotoDlg::SetThumbnailView() {
  m_list.ModifyStyle(LVS_TYPEMASK, LVS_ICON | LVS_AUTOARRANGE);
  m_bThumbnailView = TRUE;
  CImageList* frames = SkinList(GetSkinMinor()->GetMiscBitmaps().m_hThumbnailFrames);
  if (frames != nullptr) m_list.SetImageList(frames, LVSIL_NORMAL);
  m_list.SetIconSpacing(kSpacingX, kSpacingY);
  m_list.Invalidate();
}

void AlbumPhotoDlg::SetDetailsView() {
  m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
  m_bThumbnailView = FALSE;
  m_list.SetIconSpacing(m_nSavedSpacingX, m_nSavedSpacingY);
  m_list.Invalidate();
}

void AlbumPhotoDlg::SortByColumn(int nColumn) {
  FinishFill();
  m_nLastClickedColumn = nColumn;
  const BOOL report = (m_list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  if (nColumn == m_nSortColumn) {
    m_bSortAscending = !m_bSortAscending;
  } else {
    if (report && header != nullptr && m_nSortColumn >= 0) {
      HDITEM item{};
      item.mask = HDI_FORMAT;
      header->GetItem(m_nSortColumn, &item);
      item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
      header->SetItem(m_nSortColumn, &item);
    }
    m_nSortColumn = nColumn;
    m_bSortAscending = TRUE;
  }
  if (report && header != nullptr) {
    const CSkinMiscBitmaps& misc = GetSkinMinor()->GetMiscBitmaps();
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    header->GetItem(nColumn, &item);
    item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    item.hbm = m_bSortAscending ? misc.m_hSortAscending : misc.m_hSortDescending;
    header->SetItem(nColumn, &item);
  }
  BeginWaitCursor();
  {
    CListCtrlSorter sorter(&m_list, nColumn);
    sorter.Sort(m_bSortAscending, LIST_SORT_TEXT);
  }
  EndWaitCursor();
}

// Notifications of the list.

BOOL AlbumPhotoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr || header->hwndFrom != m_list.GetSafeHwnd())
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
  switch (header->code) {
    case NM_CUSTOMDRAW:
      *pResult = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
      return TRUE;
    case NM_CLICK:
      UpdateButtonBar();
      *pResult = 0;
      return TRUE;
    case NM_DBLCLK:
      if (m_list.GetItemCount() > 0) EditSelectedPhoto();
      *pResult = 0;
      return TRUE;
    case LVN_ITEMCHANGING:
      *pResult = 0;
      return TRUE;
    case LVN_ITEMCHANGED:
      OnItemChanged(reinterpret_cast<NMLISTVIEW*>(lParam));
      *pResult = 0;
      return TRUE;
    case LVN_BEGINDRAG:
      OnBeginDrag(reinterpret_cast<NMLISTVIEW*>(lParam));
      *pResult = 0;
      return TRUE;
    case LVN_COLUMNCLICK:
      SortByColumn(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
      *pResult = 0;
      return TRUE;
    case LVN_DELETEALLITEMS:
      // The rows own nothing: clearing a hundred thousand needs no word about each.
      *pResult = TRUE;
      return TRUE;
    default:
      return CPropertyPage::OnNotify(wParam, lParam, pResult);
  }
}

void AlbumPhotoDlg::OnItemChanged(const NMLISTVIEW* pNotify) {
  if (pNotify->iItem < 0 || pNotify->iItem >= m_list.GetItemCount() || !IsWindowVisible()) return;
  if ((pNotify->uChanged & LVIF_STATE) == 0) return;
  AlbumEditorDlg* editor = Editor();
  if (editor == nullptr) return;
  CDVDAlbumImage* album = editor->GetCurrentImageAlbum();
  if (album == nullptr) return;
  CDVDImage* before = album->m_pCurImage;
  CDVDImage* after =
      TrackCurrentSlide(before, SlideOfRow(pNotify->iItem), pNotify->uOldState, pNotify->uNewState);
  if (after == before && ((pNotify->uOldState ^ pNotify->uNewState) & LVIS_SELECTED) == 0) return;
  album->m_pCurImage = after;
  album->Set_bFirstTransActive(0);
}

LRESULT AlbumPhotoDlg::OnCustomDraw(NMLVCUSTOMDRAW* pDraw) {
  switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const int row = static_cast<int>(pDraw->nmcd.dwItemSpec);
      // A row shown that the loader did not look at: the view moved far, the loader follows.
      if (!m_loader.CoversRow(row)) LoadNearViewSoon();
      if (!m_bThumbnailView) return CDRF_DODEFAULT;
      CRect bounds;
      m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
      DrawThumbnailItem(CDC::FromHandle(pDraw->nmcd.hdc), row, bounds,
                        m_list.GetItemState(row, LVIS_SELECTED | LVIS_DROPHILITED));
      DrawListFocusCue(CDC::FromHandle(pDraw->nmcd.hdc), *pDraw, bounds);
      return CDRF_SKIPDEFAULT;
    }
    default:
      return 0;
  }
}

void AlbumPhotoDlg::DrawThumbnailItem(CDC* pDC, int nRow, const CRect& bounds, UINT nState) {
  const CSkinMiscBitmaps& misc = GetSkinMinor()->GetMiscBitmaps();
  const int x = bounds.left, y = bounds.top;
  int frame = 0;
  if ((nState & LVIS_DROPHILITED) != 0 ||
      ((nState & LVIS_SELECTED) != 0 && ::GetFocus() == m_list.GetSafeHwnd()))
    frame = 1;
  else if ((nState & LVIS_SELECTED) != 0)
    frame = 2;
  if (CImageList* frames = SkinList(misc.m_hThumbnailFrames))
    frames->Draw(pDC, frame, CPoint(x, y), ILD_NORMAL);

  CDVDImage* slide = SlideOfRow(nRow);
  const BOOL drawn = slide != nullptr &&
                     slide->DrawThumbnail(pDC->GetSafeHdc(), CRect(x, y, x + kTileWidth, y + kTileHeight),
                                          POINT{4, 4}, SIZE{104, 78}, 0, 1);
  if (!drawn)
    if (CImageList* placeholders = SkinList(misc.m_hPlaceholders))
      placeholders->Draw(pDC, 0, CPoint(x + 45, y + 27), ILD_TRANSPARENT);

  if (slide != nullptr) {
    CImageList* badges = SkinList(misc.m_hSlideBadges);
    const int badgeY = bounds.bottom - 32;
    int badgeX = x + 1;
    if (badges != nullptr) {
      if (slide->m_arrSprites.GetSize() > 0 ||
          (slide->GetAlbum() != nullptr && slide->GetAlbum()->m_arrSprites.GetSize() > 0)) {
        badges->Draw(pDC, 2, CPoint(badgeX, badgeY), ILD_TRANSPARENT);
        badgeX = x + 12;
      }
      if (!slide->Get_strOrgSubtilte().IsEmpty()) {
        badges->Draw(pDC, 3, CPoint(badgeX, badgeY), ILD_TRANSPARENT);
        badgeX += 11;
      }
      if (slide->Get_bAutoExposure()) badges->Draw(pDC, 0, CPoint(badgeX, badgeY), ILD_TRANSPARENT);
    }
  }

  pDC->SetBkColor(RGB(255, 255, 255));
  pDC->SetTextColor(RGB(0, 0, 0));
  CRect caption(x, y + kTileHeight, x + kTileWidth, y + kCaptionBottom);
  pDC->DrawText(m_list.GetItemText(nRow, kPhotoColumnNumber), &caption,
                DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

CImageList* AlbumPhotoDlg::CreateItemDragImage(int nRow, POINT* pOrigin) {
  CRect bounds;
  if (!m_list.GetItemRect(nRow, &bounds, LVIR_BOUNDS) || bounds.IsRectEmpty()) return nullptr;
  CImageList* image = CreatePaintedDragImage(bounds.Size(), kItemDragMask, [&](CDC& dc) {
    DrawItemDragPicture(dc, nRow, CRect(0, 0, bounds.Width(), bounds.Height()));
  });
  if (image != nullptr) *pOrigin = bounds.TopLeft();
  return image;
}

void AlbumPhotoDlg::DrawItemDragPicture(CDC& dc, int nRow, const CRect& bounds) {
  DrawThumbnailItem(&dc, nRow, bounds, LVIS_DROPHILITED);
}

// Drag and drop.

void AlbumPhotoDlg::OnBeginDrag(NMLISTVIEW* pNotify) {
  if (!m_pDragHelper) return;
  CWindowRegistry* registry = GetWindowRegistry();
  CPtrArray targets;
  targets.Add(&m_list);
  if (registry->m_pAlbumListBox != nullptr) targets.Add(registry->m_pAlbumListBox);
  registry->m_nDragOrigin = 1;
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_CTRL;
  info.dwOwnerValue = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&m_list));
  info.pSource = &m_list;
  info.bDropOnSource = TRUE;
  info.nOwnerData[0] = pNotify->iItem;
  g_dragPage = this;
  if (m_bThumbnailView) info.pfnImageCreator = &BuildSelectionDragImage;
  m_pDragHelper->BeginDrag(&info, reinterpret_cast<LPARAM>(pNotify), &targets);
}

void AlbumPhotoDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pDragHelper && m_pDragHelper->IsDragging()) {
    m_pDragHelper->DragOver(nFlags, point);
    CPoint inList = point;
    ClientToScreen(&inList);
    m_list.ScreenToClient(&inList);
    CRect client;
    m_list.GetClientRect(&client);
    if (inList.y < client.top)
      StartAutoScroll(1);
    else if (inList.y > client.bottom)
      StartAutoScroll(2);
    else
      StopAutoScroll();
  } else {
    StopAutoScroll();
  }
  CPropertyPage::OnMouseMove(nFlags, point);
}

void AlbumPhotoDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_pDragHelper && m_pDragHelper->IsDragging()) {
    StopAutoScroll();
    HWND source = nullptr, target = nullptr;
    if (m_pDragHelper->Drop(nFlags, point, &source, &target)) {
      auto* albumList = static_cast<CWnd*>(GetWindowRegistry()->m_pAlbumListBox);
      const PhotoDropAction action = DecidePhotoDrop(
          source, target, m_list.GetSafeHwnd(), albumList != nullptr ? albumList->GetSafeHwnd() : nullptr);
      CPoint screen = point;
      ClientToScreen(&screen);
      if (action == PhotoDropAction::kMoveInList) {
        CPoint inList = screen;
        m_list.ScreenToClient(&inList);
        const int row = m_list.HitTest(inList);
        if (IsCopyDrop(nFlags))
          CopySelectionTo(row);
        else
          MoveSelectionTo(row);
      } else if (action == PhotoDropAction::kToAlbumList) {
        CDVDImageArray slides;
        GetSelectedSlides(slides);
        if (AlbumEditorDlg* editor = Editor())
          editor->DropPhotosOnAlbumList(screen.x, screen.y, &slides, IsCopyDrop(nFlags));
      }
    }
  }
  CPropertyPage::OnLButtonUp(nFlags, point);
}

// Escape, or the mouse taken elsewhere, ends a drag of rows where it began.
void AlbumPhotoDlg::OnCancelMode() {
  StopAutoScroll();
  if (m_pDragHelper) m_pDragHelper->Cancel();
  CPropertyPage::OnCancelMode();
}

void AlbumPhotoDlg::OnCaptureChanged(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd) {
    StopAutoScroll();
    if (m_pDragHelper) m_pDragHelper->Cancel();
  }
  CPropertyPage::OnCaptureChanged(pWnd);
}

void AlbumPhotoDlg::StartAutoScroll(int nDirection) {
  m_nScrollDirection = nDirection;
  if (m_bAutoScroll) return;
  SetTimer(kAutoScrollTimer, 100, nullptr);
  m_bAutoScroll = TRUE;
}

void AlbumPhotoDlg::StopAutoScroll() {
  if (m_bAutoScroll) KillTimer(kAutoScrollTimer);
  m_bAutoScroll = FALSE;
  m_nScrollDirection = 0;
}

void AlbumPhotoDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kLoadNearViewTimer) {
    KillTimer(kLoadNearViewTimer);
    m_bLoadNearViewPending = false;
    if (m_bFilling) return;  // the fill starts the loader when it ends
    if (m_list.GetItemCount() > 0) StartLoaderNearView();
    return;
  }
  if (nIDEvent != kAutoScrollTimer) {
    CPropertyPage::OnTimer(nIDEvent);
    return;
  }
  // Rows dragged from the file browser scroll the list as the page's own do.
  auto* browserDrag = static_cast<CDragDropHelper*>(GetWindowRegistry()->m_pExploreDragHelper);
  const bool dragging =
      (m_pDragHelper && m_pDragHelper->IsDragging()) || (browserDrag && browserDrag->IsDragging());
  if (!dragging || m_nScrollDirection == 0) return;
  ImageList_DragShowNolock(FALSE);
  m_list.SendMessage(WM_VSCROLL, m_nScrollDirection == 1 ? SB_LINEUP : SB_LINEDOWN, 0);
  ImageList_DragShowNolock(TRUE);
}

void AlbumPhotoDlg::RefillAfterDrop(CDVDAlbumImage* album) {
  // The album list's selection names the album shown; without one the slides' own album does.
  auto* albumList = static_cast<CListBox*>(GetWindowRegistry()->m_pAlbumListBox);
  const int selected =
      albumList != nullptr && ::IsWindow(albumList->GetSafeHwnd()) ? albumList->GetCurSel() : -1;
  FillPhotoListByIndex(selected >= 0 ? selected : GetProject()->IndexOfAlbum(album), 1);
}

void AlbumPhotoDlg::MoveSelectionTo(int nRow) {
  FinishFill();
  CDVDImage* target = nRow == -1 ? nullptr : SlideOfRow(nRow);
  CDVDImageArray slides;
  GetSelectedSlides(slides);
  if (slides.GetSize() == 0) return;
  CDVDAlbumImage* album = slides[0]->GetAlbum();
  if (album == nullptr) return;
  album->MoveDVDImagePos(target, slides);
  album->MarkChanged();
  RefillAfterDrop(album);
  SelectSlides(slides);
  RebuildOptionsTimeline();
  UpdateButtonBar();
}

void AlbumPhotoDlg::CopySelectionTo(int nRow) {
  FinishFill();
  CDVDImage* target = nRow == -1 ? nullptr : SlideOfRow(nRow);
  CDVDImageArray slides, copies;
  GetSelectedSlides(slides);
  if (slides.GetSize() == 0) return;
  CDVDAlbumImage* album = slides[0]->GetAlbum();
  if (album == nullptr) return;
  album->DuplicateDVDImageToPos(slides, target, &copies);
  album->MarkChanged();
  RefillAfterDrop(album);
  SelectSlides(copies);
  RebuildOptionsTimeline();
  UpdateButtonBar();
  if (AlbumEditorDlg* editor = Editor()) editor->ShowSlideCountsAgain();
}

// Window messages.

void AlbumPhotoDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPropertyPage::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, 0, LVIS_SELECTED);
  if (m_pAlbum == nullptr || m_pAlbum->m_pCurImage == nullptr) return;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (SlideOfRow(row) != m_pAlbum->m_pCurImage) continue;
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_list.EnsureVisible(row, FALSE);
    break;
  }
}

void AlbumPhotoDlg::OnDestroy() {
  ++m_nFill;
  StopThumbnailLoader(1);
  StopAutoScroll();
  KillTimer(kLoadNearViewTimer);
  m_bLoadNearViewPending = false;
  if (m_hAccel != nullptr) ::DestroyAcceleratorTable(m_hAccel);
  m_hAccel = nullptr;
  CWindowRegistry* registry = GetWindowRegistry();
  if (registry->m_pAlbumPhotoDlg == this) {
    registry->m_pAlbumPhotoDlg = nullptr;
    registry->m_pPhotoListCtrl = nullptr;
    registry->m_pPhotoDragHelper = nullptr;
  }
  CPropertyPage::OnDestroy();
}

LRESULT AlbumPhotoDlg::OnListKeyDown(WPARAM wParam, LPARAM) {
  if (wParam == VK_DELETE) RemoveSelected();
  return 1;
}

LRESULT AlbumPhotoDlg::OnProjectReloaded(WPARAM, LPARAM) {
  // The rows stay when they already show an album of the project now open, slide for slide (the
  // open filled them): filling a hundred thousand rows again at the next tab click is not free.
  // Anything else may name freed slides and is filled again when next shown. A fill under way
  // looks after its rows itself.
  if (!m_bFilling && !ListShowsProjectAlbum()) m_pAlbum = nullptr;
  return 0;
}

bool AlbumPhotoDlg::ListShowsProjectAlbum() {
  if (m_pAlbum == nullptr || GetProject()->IndexOfAlbum(m_pAlbum) < 0) return false;
  const int count = m_list.GetItemCount();
  if (count != m_pAlbum->GetImageCount()) return false;
  for (int row = 0; row < count; ++row)
    if (reinterpret_cast<const CDVDImage*>(m_list.GetItemData(row)) != m_pAlbum->m_arrImages[row])
      return false;
  return true;
}

LRESULT AlbumPhotoDlg::OnReloadThumbnails(WPARAM, LPARAM) {
  ReloadThumbnails();
  RedrawVisibleRows();
  return 0;
}

LRESULT AlbumPhotoDlg::OnThumbnailReady(WPARAM, LPARAM) {
  // The timeline draws the same slides' thumbnails; it shows the new one as the rows do.
  auto* options = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
  if (options != nullptr && options->GetSafeHwnd() != nullptr && options->IsWindowVisible())
    options->RepaintTimeline();
  return 0;
}
