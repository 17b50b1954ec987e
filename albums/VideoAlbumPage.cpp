/*
 * Shows the clips of one video album in a list control, as tiles or as report columns, and lets
 * the user remove, reorder, copy and drag them. A row's item data is the clip pointer itself, so
 * rows and album have to change together: moves and copies rebuild the list through
 * ShowMovieAlbum, while a removal takes out single rows. Toolbar, menu, keys and drops all lead to
 * the same few methods. Those read the current album afresh, stop the video preview before they
 * touch clips, and mark the changed album dirty. Selections are carried across a rebuild as clip
 * pointers, because row numbers change.
 */
#include "albums/VideoAlbumPage.h"

#include <algorithm>
#include <unordered_set>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/ExploreBarDlg.h"
#include "albums/VideoClipRules.h"
#include "controls/DragDropHelper.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "platform/kernel/Module.h"
#include "platform/user/Accel.h"
#include "render/VideoPreviewContainer.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/LossQuestion.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "shell/PageEditorNew.h"

namespace {

constexpr int kTile = 128;
// Pixels of exactly this colour become transparent in the drag picture, so a tile must not be
// painted with it.
constexpr COLORREF kDragMask = RGB(10, 2, 12);
constexpr UINT IDR_CLIP_ACCELERATORS = 189;
constexpr UINT ID_CLIP_SELECT_ALL = 32934;
constexpr UINT ID_CLIP_REMOVE = 32918;
constexpr UINT ID_CLIP_REMOVE_ALL = 32922;
constexpr UINT IDS_REMOVE_ALL_CLIPS = 59941;
constexpr UINT ID_CLIP_VIEW_DETAILS = 33923;
constexpr UINT ID_CLIP_VIEW_THUMBNAILS = 33924;

// The values serve as subitem numbers and as indexes into kColumns, so both orders have to stay
// the same.
enum ClipColumn { kColNumber, kColName, kColSize, kColDuration, kColDimensions, kColPath, kColCount };

_tagLayoutRow g_videoPageLayout[5];
const LayoutRowInit kVideoPageLayout[5] = {
    {LAYOUT_ROWS | LAYOUT_REST, 0, 0},       {LAYOUT_TOFIT, IDC_VIDEO_CLIP_BAR, 0},
    {LAYOUT_REST, IDC_VIDEO_CLIP_LIST, 0},   {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0},
};
_tagLayoutRow* VideoPageLayout() {
  // The static makes InitLayoutRows run once, on the first call; later calls return the same
  // array, which the pages share.
  static const bool ready = (InitLayoutRows(g_videoPageLayout, kVideoPageLayout), true);
  (void)ready;
  return g_videoPageLayout;
}

const struct {
  const char* title;
  int width;
  int format;
} kColumns[kColCount] = {
    {"#", 50, LVCFMT_LEFT},         {"Name", 160, LVCFMT_LEFT},       {"Size", 68, LVCFMT_RIGHT},
    {"Duration", 140, LVCFMT_LEFT}, {"Dimensions", 100, LVCFMT_LEFT}, {"Path", 214, LVCFMT_LEFT},
};

// The tiles: normal; selected with the focus (and drop target); selected without the focus.
const struct {
  COLORREF fill, frame;
} kTileLooks[3] = {
    {RGB(255, 255, 255), RGB(0, 128, 255)},
    {RGB(0, 128, 255), RGB(0, 255, 0)},
    {RGB(0, 64, 128), RGB(0, 255, 0)},
};

// A clip without a source counts as running from 0 to 0, here and in ClipEnd, so the text calls
// need no null check of their own.
DWORD ClipStart(const _DV_LIST_ITEM_DATA* clip) {
  return clip->pSource != nullptr ? clip->pSource->dwStart : 0;
}
DWORD ClipEnd(const _DV_LIST_ITEM_DATA* clip) {
  return clip->pSource != nullptr ? clip->pSource->dwEnd : 0;
}

// The clip page's tiles for the selection picture of a drag.
CVideoAlbumPage* g_dragPage = nullptr;
// The callback's parameters carry no page, so it finds the page through g_dragPage, and it gives
// null for a list that is not that page's. The origin it reports is in the list's client
// coordinates.
CImageList* RowDragImage(CListCtrl* list, int row, POINT* origin) {
  if (g_dragPage == nullptr || list != &g_dragPage->GetListCtrl()) return nullptr;
  CRect bounds;
  if (!list->GetItemRect(row, &bounds, LVIR_BOUNDS)) return nullptr;
  *origin = bounds.TopLeft();
  return g_dragPage->CreateClipDragImage(row);
}
CImageList* BuildSelectionDragImage(const _tagDragInfo* info, POINT* origin) {
  if (info->nKind != DRAG_KIND_LIST_CTRL) return nullptr;
  auto* list = static_cast<CListCtrl*>(info->pSource);
  if (list == nullptr || list->GetSelectedCount() == 0) return nullptr;
  return CListCtrlDragHelper::BuildSelectionImage(list, origin, &RowDragImage);
}

void StopVideoPreview() {
  // The registry's pointers are untyped, and an object may be there without a window, so both are
  // checked before the call. Editor and RedrawAlbumList do the same.
  if (auto* preview = static_cast<CVideoPreviewContainer*>(GetWindowRegistry()->m_pVideoPreviewContainer);
      preview != nullptr && preview->GetSafeHwnd() != nullptr)
    preview->StopPreview();
}

AlbumEditorDlg* Editor() {
  auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
  return editor != nullptr && editor->GetSafeHwnd() != nullptr ? editor : nullptr;
}

void RedrawAlbumList() {
  if (auto* list = static_cast<CWnd*>(GetWindowRegistry()->m_pAlbumListBox);
      list != nullptr && list->GetSafeHwnd() != nullptr)
    list->Invalidate();
}

}  // namespace

// List notifications and command ids have no entry here, because the OnNotify and OnCommand
// overrides get them before the map is searched.
BEGIN_MESSAGE_MAP(CVideoAlbumPage, CPropertyPage)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_WM_DESTROY()
ON_MESSAGE(WM_VIDEO_CLIPS_BUTTON_BAR, OnButtonBar)
ON_MESSAGE(WM_LIST_KEYDOWN, OnListKeyDown)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
END_MESSAGE_MAP()

CVideoAlbumPage::CVideoAlbumPage(CDVDAlbumMovie** ppAlbum)
    : CPropertyPage(IDD_VIDEO_ALBUM_PAGE),
      m_layout(VideoPageLayout()),
      m_ppAlbum(ppAlbum),
      m_pSkinBar(GetSkinMinor()->m_pVideoClipsToolbar) {}

CVideoAlbumPage::~CVideoAlbumPage() {
  // The drag callback would otherwise follow a pointer to a destroyed page.
  if (g_dragPage == this) g_dragPage = nullptr;
}

void CVideoAlbumPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VIDEO_CLIP_LIST, m_list);
}

BOOL CVideoAlbumPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_VIDEO_ALBUM_PAGE);
  CWindowRegistry* registry = GetWindowRegistry();
  registry->m_pVideoClipListCtrl = &m_list;
  m_hAccel = ::LoadAccelerators(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDR_CLIP_ACCELERATORS));

  // The toolbar object comes from the skin and can be attached to one window at a time, so it is
  // taken only while it has none. Otherwise m_pBar is not set here, and the code that uses it
  // tests for null.
  if (m_pSkinBar != nullptr && m_pSkinBar->GetSafeHwnd() == nullptr &&
      m_pSkinBar->SubclassDlgItem(IDC_VIDEO_CLIP_BAR, this)) {
    m_pBar = m_pSkinBar;
    m_pBar->SetNotifyMessage(m_hWnd, WM_VIDEO_CLIPS_BUTTON_BAR);
    m_pBar->EnableToolTip(1);
    CRect rc;
    m_pBar->GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_pBar->MoveWindow(rc.left, rc.top, 1000, m_pBar->GetSize().cy);
  }
  // Runs after the bar has been given its own height, since the bar's layout row is a to-fit row.
  m_layout.CaptureToFitSizes(this);
  CRect client;
  GetClientRect(&client);
  m_layout.LayoutRoot(client, this);
  m_layout.ApplyLayout(this);

  m_pDragHelper = std::make_unique<CListCtrlDragHelper>(this, FALSE);
  BuildClipImageList();
  for (int i = 0; i < kColCount; ++i)
    m_list.InsertColumn(i, TranslateDictionaryWord(kColumns[i].title), kColumns[i].format, kColumns[i].width);
  m_list.SetImageList(&m_tiles, LVSIL_NORMAL);
  m_list.SetIconSpacing(kTile, kTile);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  ShowThumbnailView();
  if (m_pBar != nullptr) m_pBar->SetWindowText("");
  UpdateClipButtons();
  return TRUE;
}

BOOL CVideoAlbumPage::PreTranslateMessage(MSG* pMsg) {
  // A key found in the table turns into a command for this page and so reaches OnCommand.
  // Returning TRUE keeps the key message itself from being dispatched as well.
  if (m_hAccel != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      ::TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
    return TRUE;
  return CPropertyPage::PreTranslateMessage(pMsg);
}

void CVideoAlbumPage::BuildClipImageList() {
  // Built once. The pictures are added in the order of kTileLooks, and OnCustomDraw picks them by
  // that index: 0 normal, 1 selected with focus or drop target, 2 selected without focus.
  if (m_tiles.GetSafeHandle() != nullptr) return;
  m_tiles.Create(kTile, kTile, ILC_COLOR24, 3, 0);
  CClientDC screen(nullptr);
  for (const auto& look : kTileLooks) {
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, kTile, kTile);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, kTile, kTile, look.fill);
    CRect frame(0, 0, kTile, kTile);
    frame.DeflateRect(2, 2);
    memory.Draw3dRect(&frame, look.frame, look.frame);
    // The bitmap has to leave the device context before Add, because an image list cannot take a
    // bitmap that is still selected into one.
    memory.SelectObject(old);
    m_tiles.Add(&bitmap, static_cast<CBitmap*>(nullptr));
  }
}

// --- rows ---

CDVDAlbumMovie* CVideoAlbumPage::CurrentAlbum() const {
  // The page holds the address of its owner's album pointer, so a change of album is seen at the
  // next call. m_pShown, in contrast, is the album the list was last filled from.
  return m_ppAlbum != nullptr ? *m_ppAlbum : nullptr;
}

_DV_LIST_ITEM_DATA* CVideoAlbumPage::ClipOfRow(int nRow) const {
  // Rows out of range, -1 included, give null just like a row without a clip, so callers have one
  // case to test. The list does not own the clip it points to.
  if (nRow < 0 || nRow >= m_list.GetItemCount()) return nullptr;
  return reinterpret_cast<_DV_LIST_ITEM_DATA*>(m_list.GetItemData(nRow));
}

void CVideoAlbumPage::ShowMovieAlbum(CDVDAlbumMovie* pAlbum) {
  // Null or another kind of album leaves the list empty. Before the list window exists only this
  // pointer is stored. A rebuild drops the selection, so callers that want it back call
  // SelectClips afterwards.
  m_pShown = pAlbum != nullptr && pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie)) ? pAlbum : nullptr;
  if (m_list.GetSafeHwnd() == nullptr) return;
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  m_pictures.Clear();
  for (int i = 0; m_pShown != nullptr && i < m_pShown->Get_nVideoItemCount(); ++i) {
    _DV_LIST_ITEM_DATA* clip = m_pShown->Get_pVideoItemData(i);
    const int row = m_list.InsertItem(i, ClipNumberText(i + 1));
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(clip));
    // A null clip still keeps its numbered row, so that row numbers and the album's clip positions
    // agree.
    if (clip == nullptr) continue;
    CString name, folder;
    SplitClipPath(clip->strPathName, &name, &folder);
    CFileStatus status{};
    // A file whose status cannot be read is listed with 0 bytes instead of being left out.
    const uint64_t bytes = Zorv_CFileGetStatus(clip->strPathName, status, 0) ? status.m_size : 0;
    m_list.SetItemText(row, kColDimensions, ClipResolutionText(clip->nWidth, clip->nHeight, FALSE));
    m_list.SetItemText(row, kColName, name);
    m_list.SetItemText(row, kColPath, folder);
    m_list.SetItemText(row, kColSize, ClipSizeText(bytes));
    m_list.SetItemText(row, kColDuration, ClipDurationText(ClipStart(clip), ClipEnd(clip)));
  }
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  UpdateClipButtons();
}

void CVideoAlbumPage::UpdateClipButtons() {
  if (m_pBar == nullptr || m_pBar->GetSafeHwnd() == nullptr) return;
  // Button 2 is the one that OnButtonBar answers with RemoveSelectedClips, so it is usable only
  // while something is selected.
  if (m_list.GetSafeHwnd() != nullptr && m_list.GetSelectedCount() > 0)
    m_pBar->EnableButton(2, FALSE);
  else
    m_pBar->DisableButton(2, FALSE);
  m_pBar->Invalidate();
}

void CVideoAlbumPage::DeselectAll() {
  for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetItemState(row, 0, LVIS_SELECTED);
  UpdateClipButtons();
}

void CVideoAlbumPage::SelectAll() {
  for (int row = 0; row < m_list.GetItemCount(); ++row)
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  m_list.Invalidate();
  UpdateClipButtons();
}

void CVideoAlbumPage::GetSelectedClips(CPtrArray& clips) {
  // Clips are added in row order, behind whatever the array already holds, and rows without a clip
  // are passed over.
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row != -1;
       row = m_list.GetNextItem(row, LVNI_SELECTED))
    if (_DV_LIST_ITEM_DATA* clip = ClipOfRow(row)) clips.Add(clip);
}

void CVideoAlbumPage::SelectClips(const CPtrArray& clips) {
  int first = -1;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    bool chosen = false;
    // Compares pointers, so a clip is found again wherever a rebuild has put it. Rows that do not
    // match are deselected, and the list scrolls to the first one that does.
    for (INT_PTR i = 0; i < clips.GetSize() && !chosen; ++i) chosen = clips[i] == ClipOfRow(row);
    m_list.SetItemState(row, chosen ? LVIS_SELECTED : 0, LVIS_SELECTED);
    if (chosen && first == -1) first = row;
  }
  if (first != -1) m_list.EnsureVisible(first, FALSE);
}

void CVideoAlbumPage::RemoveSelectedClips() {
  CDVDAlbumMovie* album = CurrentAlbum();
  if (album == nullptr) return;
  StopVideoPreview();
  int lastDeleted = -1;
  // The search starts again from the top each time, because deleting a row moves those below it up
  // by one. It ends since each pass deletes the row it found.
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row != -1;
       row = m_list.GetNextItem(-1, LVNI_SELECTED)) {
    if (_DV_LIST_ITEM_DATA* clip = ClipOfRow(row)) {
      // The row lets go of the pointer first, then the album, and only then is the clip freed. A
      // repaint in between therefore finds null in the row and not freed memory.
      m_list.SetItemData(row, 0);
      album->RemoveVideoItemData(clip);
      CDVDAlbumMovie::FreeVideoItemData(clip, 1);
    }
    m_list.DeleteItem(row);
    lastDeleted = row;
  }
  if (lastDeleted != -1 && m_list.GetItemCount() > 0) {
    // Selects the row that moved into the gap, or the last row if the end was deleted. With six
    // rows, deleting 2 and 4 removes row 2 and then row 3, and the old row 5, now row 3, is
    // selected. Deleting only row 5 selects row 4.
    const int select = std::min(lastDeleted, m_list.GetItemCount() - 1);
    m_list.SetItemState(select, LVIS_SELECTED, LVIS_SELECTED);
    m_list.EnsureVisible(select, FALSE);
  }
  // The numbers follow the new order.
  for (int row = 0; row < m_list.GetItemCount(); ++row)
    m_list.SetItemText(row, kColNumber, ClipNumberText(row + 1));
  album->Put_bDirty(TRUE);
  RedrawAlbumList();
  // Posted, so the status bar is updated after this removal has finished.
  if (auto* main = static_cast<CWnd*>(GetWindowRegistry()->m_pMainDlg);
      main != nullptr && main->GetSafeHwnd())
    main->PostMessage(WM_UPDATE_STATUS_BAR, 0, 0);
  UpdateClipButtons();
}

void CVideoAlbumPage::RemoveAllClips() {
  // Asks nothing. RemoveAllClipsAsked is the way in for the user's commands.
  SelectAll();
  RemoveSelectedClips();
}

void CVideoAlbumPage::RemoveAllClipsAsked() {
  CDVDAlbumMovie* album = CurrentAlbum();
  // With no album or no rows there is nothing to lose, so the question is not shown.
  if (album == nullptr || m_list.GetItemCount() == 0) return;
  CString question;
  question.Format(
      LoadLangFormat(IDS_REMOVE_ALL_CLIPS,
                     "Every video clip of the album \"%s\" will be removed from it. The video files "
                     "on the disk stay as they are.\n\nDo you want to remove them all?"),
      album->Get_strAlbumName().GetString());
  if (AskBeforeLoss(question, MB_ICONWARNING)) RemoveAllClips();
}

void CVideoAlbumPage::ShowThumbnailView() {
  // LVS_ICON is 0, so it is the clearing of the type bits that leaves the report view.
  // m_bThumbnailView must follow the style, because OnCustomDraw draws tiles only while it is set.
  m_list.ModifyStyle(LVS_TYPEMASK, LVS_ICON | LVS_AUTOARRANGE);
  m_bThumbnailView = TRUE;
  m_list.SetImageList(&m_tiles, LVSIL_NORMAL);
  m_list.SetIconSpacing(kTile, kTile);
  m_list.Invalidate();
}

void CVideoAlbumPage::ShowDetailsView() {
  m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
  m_bThumbnailView = FALSE;
  m_list.SetIconSpacing(m_nDetailsSpacingX, m_nDetailsSpacingY);
  m_list.Invalidate();
}

// --- moving and copying ---

int CVideoAlbumPage::MoveSelectedClips(int nTargetRow) {
  CDVDAlbumMovie* album = CurrentAlbum();
  CPtrArray clips;
  // The pointers are collected before the album changes: the rebuild below discards selection and
  // row numbers, and the same pointers then find the clips' new rows.
  GetSelectedClips(clips);
  if (album == nullptr || clips.GetSize() == 0) return 0;
  StopVideoPreview();
  // The target row is turned into a clip while the rows still match the album. A drop on empty
  // space arrives as -1 and is passed on as null.
  album->MoveVideoItemPos(nTargetRow == -1 ? nullptr : ClipOfRow(nTargetRow), clips);
  album->Put_bDirty(TRUE);
  ShowMovieAlbum(album);
  SelectClips(clips);
  UpdateClipButtons();
  return 1;
}

int CVideoAlbumPage::CopySelectedClips(int nTargetRow) {
  CDVDAlbumMovie* album = CurrentAlbum();
  CPtrArray clips, copies;
  GetSelectedClips(clips);
  if (album == nullptr || clips.GetSize() == 0) return 0;
  StopVideoPreview();
  // The new clips are returned in `copies`, so the selection moves to them and not to the
  // originals.
  album->DuplicateVideoItemToPos(clips, nTargetRow == -1 ? nullptr : ClipOfRow(nTargetRow), &copies);
  album->Put_bDirty(TRUE);
  ShowMovieAlbum(album);
  SelectClips(copies);
  UpdateClipButtons();
  return 1;
}

int CVideoAlbumPage::DropClipsOnAlbum(int x, int y, BOOL bCopy) {
  // x and y are screen coordinates. The result is 1 when clips were moved or copied and 0 when the
  // drop was declined.
  CDVDAlbumMovie* album = CurrentAlbum();
  CPtrArray clips;
  GetSelectedClips(clips);
  AlbumEditorDlg* editor = Editor();
  if (album == nullptr || clips.GetSize() == 0 || editor == nullptr) return 0;
  StopVideoPreview();
  CMyListBoxA& albums = editor->GetAlbumList();
  CPoint point(x, y);
  albums.ScreenToClient(&point);
  CRect client;
  albums.GetClientRect(&client);
  BOOL outside = TRUE;
  const int index = static_cast<int>(albums.ItemFromPoint(point, outside));
  // ItemFromPoint names the nearest item even for a point beside or below it. The client area is
  // therefore tested here, and the item's own rectangle further down.
  if (!client.PtInRect(point) || index < 0 || index >= albums.GetCount()) return 0;
  CRect itemRect;
  albums.GetItemRect(index, &itemRect);
  CDVDAlbumBase* target = static_cast<CDVDAlbumBase*>(albums.GetItemDataPtr(index));
  // Below the last album: a new video album takes the clips.
  if (!itemRect.PtInRect(point)) target = editor->NewVideoAlbum(nullptr);
  // Only video albums take clips, so a drop on an album of another kind changes nothing.
  if (target == nullptr || !target->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) return 0;
  auto* into = static_cast<CDVDAlbumMovie*>(target);
  // Moving clips into the album they are already in is declined, while copying them there
  // duplicates them.
  if (into == album && !bCopy) return 0;
  CPtrArray shown;
  if (bCopy) {
    into->DuplicateVideoItemToPos(clips, nullptr, &shown);
  } else {
    // A move hands over the same clip objects. Removing them from an album does not free them, and
    // they leave the first album before the second gets them, so no clip is in both. A copy leaves
    // the source as it was, which is why only a move marks it dirty.
    album->RemoveVideoItemData(clips);
    into->AddVideoItemData(clips, 0);
    album->Put_bDirty(TRUE);
    shown.Copy(clips);
  }
  into->Put_bDirty(TRUE);
  editor->SelectAlbum(into);
  ShowMovieAlbum(into);
  SelectClips(shown);
  UpdateClipButtons();
  return 1;
}

// --- drawing ---

void CVideoAlbumPage::DrawClipTile(CDC* pDC, int nRow, CPoint origin, int nImage, COLORREF clrText) {
  // The plate goes down first, then picture and texts over it. A row without a clip shows the
  // plate alone.
  m_tiles.Draw(pDC, nImage, origin, ILD_NORMAL);
  const _DV_LIST_ITEM_DATA* clip = ClipOfRow(nRow);
  if (clip == nullptr) return;
  // Leaving 24 pixels at each side of the 128 makes the picture box 80 x 60, which is 4:3.
  m_pictures.Draw(pDC, *clip, RECT{origin.x + 24, origin.y + 8, origin.x + kTile - 24, origin.y + 8 + 60});
  CFont font;
  font.CreatePointFont(72, "Microsoft Sans Serif", pDC);
  CFont* oldFont = pDC->SelectObject(&font);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = pDC->SetTextColor(clrText);
  const struct {
    int dy;
    CString label;
    CString value;
  } lines[] = {
      {72, ClipTileLabel(0), ClipDurationText(ClipStart(clip), ClipEnd(clip))},
      {88, ClipTileLabel(1), ClipResolutionText(clip->nWidth, clip->nHeight, clip->bHeightIsTVSystem)},
      {104, ClipTileLabel(2), ClipRangeText(ClipStart(clip), ClipEnd(clip))},
  };
  // The values stand in one column after the widest label (a language's may be longer).
  int valueX = 34;
  // A label 40 pixels wide puts the values at 4 + 40 + 3 = 47, which leaves 128 - 4 - 47 = 77
  // pixels for them. Short labels keep the column at 34.
  for (const auto& line : lines)
    valueX = std::max(valueX, 4 + static_cast<int>(pDC->GetTextExtent(line.label).cx) + 3);
  for (const auto& line : lines) {
    pDC->TextOut(origin.x + 4, origin.y + line.dy, line.label);
    // Our sans face is wider than the one the tile was drawn for: a value that would run past
    // the tile's frame is set smaller instead, so it stays whole and inside.
    const int room = kTile - 4 - valueX;
    const int width = pDC->GetTextExtent(line.value).cx;
    if (width <= room) {
      pDC->TextOut(origin.x + valueX, origin.y + line.dy, line.value);
      continue;
    }
    CFont smaller;
    // Sizes are tenths of a point. A value 96 pixels wide with room for 77 gets 72 * 77 / 96 = 57,
    // or 5.7 points; 5 points is the least.
    smaller.CreatePointFont(std::max(50, 72 * room / width), "Microsoft Sans Serif", pDC);
    CFont* previous = pDC->SelectObject(&smaller);
    pDC->TextOut(origin.x + valueX, origin.y + line.dy + 1, line.value);
    // A font must be out of the device context before its object is destroyed, so the earlier one
    // goes back in before `smaller` leaves its scope.
    pDC->SelectObject(previous);
  }
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(oldFont);
}

void CVideoAlbumPage::ShowNewThumbnails(const std::vector<_DV_LIST_ITEM_DATA*>& clips) {
  if (!m_bThumbnailView || m_list.GetSafeHwnd() == nullptr || clips.empty()) return;
  // The pointers are only compared and not followed, so a clip that has since left the list
  // matches no row and does no harm. Matching rows are repainted only where they are in view.
  const std::unordered_set<const _DV_LIST_ITEM_DATA*> changed(clips.begin(), clips.end());
  CRect client;
  m_list.GetClientRect(&client);
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (changed.count(ClipOfRow(row)) == 0) continue;
    CRect bounds, shown;
    if (m_list.GetItemRect(row, &bounds, LVIR_BOUNDS) && shown.IntersectRect(&bounds, &client))
      m_list.InvalidateRect(&shown, TRUE);
  }
}

LRESULT CVideoAlbumPage::OnCustomDraw(NMLVCUSTOMDRAW* pDraw) {
  if (!m_bThumbnailView) return CDRF_DODEFAULT;
  switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Without this answer the list would not send the item stage, and the tiles would not be
      // drawn here.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const int row = static_cast<int>(pDraw->nmcd.dwItemSpec);
      CRect bounds;
      m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
      const UINT state = m_list.GetItemState(row, LVIS_SELECTED | LVIS_DROPHILITED);
      int image = 0;
      COLORREF text = RGB(85, 85, 85);
      // A drop target looks like a focused selection whether or not it is selected. The focus is
      // asked for at drawing time, so it decides between looks 1 and 2.
      if ((state & LVIS_DROPHILITED) != 0 ||
          ((state & LVIS_SELECTED) != 0 && ::GetFocus() == m_list.GetSafeHwnd())) {
        image = 1;
        text = RGB(250, 250, 250);
      } else if ((state & LVIS_SELECTED) != 0) {
        image = 2;
        text = RGB(250, 250, 250);
      }
      DrawClipTile(CDC::FromHandle(pDraw->nmcd.hdc), row, bounds.TopLeft(), image, text);
      DrawListFocusCue(CDC::FromHandle(pDraw->nmcd.hdc), *pDraw, bounds);
      // Keeps the control from painting its own icon and label over the tile.
      return CDRF_SKIPDEFAULT;
    }
    default:
      return 0;
  }
}

CImageList* CVideoAlbumPage::CreateClipDragImage(int nRow) {
  CRect bounds;
  // Gives null for a row without a clip or without an area. Otherwise the tile is drawn in its
  // focused look, whatever the list's focus, and the image list returned was made with new and
  // passes to the caller.
  if (ClipOfRow(nRow) == nullptr || !m_list.GetItemRect(nRow, &bounds, LVIR_BOUNDS) || bounds.IsRectEmpty())
    return nullptr;
  CClientDC screen(nullptr);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, bounds.Width(), bounds.Height());
  CBitmap* old = memory.SelectObject(&bitmap);
  // Covers the whole item area first, since the item may be larger than the 128-pixel tile and a
  // new bitmap's content is undefined.
  memory.FillSolidRect(0, 0, bounds.Width(), bounds.Height(), ::GetSysColor(COLOR_WINDOW));
  DrawClipTile(&memory, nRow, CPoint(0, 0), 1, RGB(250, 250, 250));
  memory.SelectObject(old);
  auto* image = new CImageList;
  if (!image->Create(bounds.Width(), bounds.Height(), ILC_COLOR24 | ILC_MASK, 0, 1) ||
      image->Add(&bitmap, kDragMask) < 0) {
    delete image;
    return nullptr;
  }
  return image;
}

// --- notifications, commands, drag and drop ---

BOOL CVideoAlbumPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Notifications from other child windows go straight to the base class.
  if (header == nullptr || header->hwndFrom != m_list.GetSafeHwnd())
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
  *pResult = 0;
  switch (header->code) {
    case NM_CUSTOMDRAW:
      *pResult = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
      return TRUE;
    case NM_CLICK:
    case LVN_ITEMCHANGED:
      // The Remove button follows the selection however it changed (keys, Ctrl+A, clicks).
      UpdateClipButtons();
      return TRUE;
    case LVN_BEGINDRAG:
      OnBeginDrag(reinterpret_cast<NMLISTVIEW*>(lParam));
      return TRUE;
    case NM_DBLCLK:
    case LVN_COLUMNCLICK:
      return TRUE;
    default:
      return CPropertyPage::OnNotify(wParam, lParam, pResult);
  }
}

void CVideoAlbumPage::AddBrowserClips() {
  StopVideoPreview();
  // Stays 0 when the browser panel is missing, which leads to the same branch as having no video
  // selected there.
  int videos = 0;
  if (auto* panel = static_cast<ExploreBarDlg*>(GetWindowRegistry()->m_pExploreBar);
      panel != nullptr && panel->GetSafeHwnd() != nullptr)
    panel->CountSelectedItems(nullptr, nullptr, &videos);
  AlbumEditorDlg* editor = Editor();
  if (videos > 0 && editor != nullptr) {
    editor->AddSelectedBrowserItems(FALSE, TRUE, FALSE);
    UpdateClipButtons();
  } else if (CWnd* main = AfxGetMainWnd()) {
    // With nothing to take from the browser, the main window gets the add command instead. It is
    // posted, so it runs after this handler has returned.
    main->PostMessage(WM_COMMAND, ID_ADD_VIDEO_CLIPS, 0);
  }
}

BOOL CVideoAlbumPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the id, whether it came from a control, the context menu or an accelerator, so
  // one case can serve several sources.
  switch (LOWORD(wParam)) {
    case IDC_VIDEO_ADD_FILES:
      AddBrowserClips();
      return TRUE;
    case IDC_VIDEO_REMOVE:
    case ID_CLIP_REMOVE:
      RemoveSelectedClips();
      return TRUE;
    case IDC_VIDEO_REMOVE_ALL:
    case ID_CLIP_REMOVE_ALL:
      RemoveAllClipsAsked();
      return TRUE;
    case ID_CLIP_SELECT_ALL:
      SelectAll();
      return TRUE;
    case ID_CLIP_VIEW_DETAILS:
      ShowDetailsView();
      return TRUE;
    case ID_CLIP_VIEW_THUMBNAILS:
      ShowThumbnailView();
      return TRUE;
    default:
      return CPropertyPage::OnCommand(wParam, lParam);
  }
}

LRESULT CVideoAlbumPage::OnButtonBar(WPARAM wParam, LPARAM) {
  if (m_pBar != nullptr) m_pBar->RedrawWindow();
  // wParam is the position of the button pressed, counted from 0.
  switch (wParam) {
    case 0:
      AddBrowserClips();
      break;
    case 1:
      StopVideoPreview();
      if (AlbumEditorDlg* editor = Editor()) editor->AddAllBrowserItems();
      UpdateClipButtons();
      break;
    case 2:
      RemoveSelectedClips();
      break;
    default:
      break;
  }
  return TRUE;
}

LRESULT CVideoAlbumPage::OnListKeyDown(WPARAM wParam, LPARAM) {
  if (wParam == VK_DELETE) RemoveSelectedClips();
  return 1;
}

LRESULT CVideoAlbumPage::OnProjectReloaded(WPARAM, LPARAM) {
  // Only the rows and the pointer are dropped and no clip is freed. After a reload the old
  // pointers may no longer be valid, so nothing may draw or read through them.
  m_pShown = nullptr;
  if (m_list.GetSafeHwnd() != nullptr) m_list.DeleteAllItems();
  return 0;
}

void CVideoAlbumPage::OnBeginDrag(NMLISTVIEW* pNotify) {
  if (!m_pDragHelper) return;
  CWindowRegistry* registry = GetWindowRegistry();
  CPtrArray targets;
  // The list is a target too, because dropping clips on their own list is how they are reordered.
  targets.Add(&m_list);
  if (registry->m_pAlbumListBox != nullptr) targets.Add(registry->m_pAlbumListBox);
  registry->m_nDragOrigin = 1;
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_CTRL;
  info.pSource = &m_list;
  info.bDropOnSource = TRUE;
  info.nOwnerData[0] = pNotify->iItem;
  // Has to be set before BeginDrag, since RowDragImage reads it to find the tiles.
  g_dragPage = this;
  // In the details view there are no tiles to draw, so the creator stays as _tagDragInfo sets it.
  if (m_bThumbnailView) info.pfnImageCreator = &BuildSelectionDragImage;
  m_pDragHelper->BeginDrag(&info, reinterpret_cast<LPARAM>(pNotify), &targets);
}

void CVideoAlbumPage::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pDragHelper && m_pDragHelper->IsDragging()) m_pDragHelper->DragOver(nFlags, point);
  CPropertyPage::OnMouseMove(nFlags, point);
}

void CVideoAlbumPage::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_pDragHelper && m_pDragHelper->IsDragging()) {
    HWND source = nullptr, target = nullptr;
    if (m_pDragHelper->Drop(nFlags, point, &source, &target) && source == m_list.GetSafeHwnd()) {
      // The point is relative to this page. It is taken through screen coordinates, from which
      // each target works out its own.
      CPoint screen = point;
      ClientToScreen(&screen);
      auto* albumList = static_cast<CWnd*>(GetWindowRegistry()->m_pAlbumListBox);
      if (target == m_list.GetSafeHwnd()) {
        CPoint inList = screen;
        m_list.ScreenToClient(&inList);
        // Gives -1 on empty space, which the move and copy methods accept as having no target
        // clip.
        const int row = m_list.HitTest(inList);
        // The Ctrl key is read at the moment of release, so it can still be pressed or let go
        // during the drag.
        if ((nFlags & MK_CONTROL) != 0)
          CopySelectedClips(row);
        else
          MoveSelectedClips(row);
      } else if (albumList != nullptr && target == albumList->GetSafeHwnd()) {
        DropClipsOnAlbum(screen.x, screen.y, (nFlags & MK_CONTROL) != 0);
      }
      RedrawAlbumList();
    }
  }
  CPropertyPage::OnLButtonUp(nFlags, point);
}

// Escape, or the mouse taken elsewhere, ends a drag of clips where it began.
void CVideoAlbumPage::OnCancelMode() {
  if (m_pDragHelper) m_pDragHelper->Cancel();
  CPropertyPage::OnCancelMode();
}

void CVideoAlbumPage::OnCaptureChanged(CWnd* pWnd) {
  // The drag goes on when this page itself is named as the new capture window, and ends when it is
  // another window or none.
  if (m_pDragHelper && (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)) m_pDragHelper->Cancel();
  CPropertyPage::OnCaptureChanged(pWnd);
}

// --- window messages ---

void CVideoAlbumPage::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  // Size messages can arrive before the list is attached. OnInitDialog does the first layout
  // itself, so nothing is lost by leaving here.
  if (m_list.GetSafeHwnd() == nullptr) return;
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
}

BOOL CVideoAlbumPage::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  for (CWnd* child : {static_cast<CWnd*>(m_pBar), static_cast<CWnd*>(&m_list)}) {
    if (child == nullptr || child->GetSafeHwnd() == nullptr || !child->IsWindowVisible()) continue;
    CRect rc;
    child->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The visible children are cut out of the area before it is filled, so the background does not
    // flash over them.
    pDC->ExcludeClipRect(&rc);
  }
  pDC->FillSolidRect(&client, GetSkinColor(0));
  return TRUE;
}

void CVideoAlbumPage::OnContextMenu(CWnd* pWnd, CPoint point) {
  auto* organize = static_cast<CPageEditorNew*>(GetWindowRegistry()->m_pPageEditorNew);
  if (pWnd != &m_list || organize == nullptr) return;
  if (CMenu* popup = organize->GetPopupEditorVideoClipsDlg()) {
    // Both coordinates are -1 when the menu was opened from the keyboard, so it is placed just
    // inside the list's top left corner.
    if (point.x == -1 && point.y == -1) {
      CRect client;
      m_list.GetClientRect(&client);
      point = CPoint(client.left + 4, client.top + 4);
      m_list.ClientToScreen(&point);
    }
    // With this page as owner, the menu's setup goes to OnInitMenuPopup and its choice to
    // OnCommand.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
  }
}

void CVideoAlbumPage::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CPropertyPage::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (pPopupMenu == nullptr) return;
  const auto enable = [pPopupMenu](UINT id, bool on) {
    pPopupMenu->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
  };
  // Set each time the menu opens, so the states fit the list at that moment: removing needs a
  // selection, the other two only a row.
  enable(ID_CLIP_REMOVE, m_list.GetSelectedCount() > 0);
  enable(ID_CLIP_REMOVE_ALL, m_list.GetItemCount() > 0);
  enable(ID_CLIP_SELECT_ALL, m_list.GetItemCount() > 0);
  pPopupMenu->CheckMenuItem(ID_CLIP_VIEW_DETAILS,
                            MF_BYCOMMAND | (m_bThumbnailView ? MF_UNCHECKED : MF_CHECKED));
  pPopupMenu->CheckMenuItem(ID_CLIP_VIEW_THUMBNAILS,
                            MF_BYCOMMAND | (m_bThumbnailView ? MF_CHECKED : MF_UNCHECKED));
}

void CVideoAlbumPage::OnDestroy() {
  CPropertyPage::OnDestroy();
  if (m_hAccel != nullptr) ::DestroyAcceleratorTable(m_hAccel);
  m_hAccel = nullptr;
  CWindowRegistry* registry = GetWindowRegistry();
  // Entries are cleared only if they still point here, so another page that has registered since
  // keeps its place.
  if (registry->m_pVideoClipListCtrl == &m_list) registry->m_pVideoClipListCtrl = nullptr;
  if (registry->m_pVideoClipPage == this) registry->m_pVideoClipPage = nullptr;
}
