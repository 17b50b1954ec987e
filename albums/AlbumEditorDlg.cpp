// The album editor page itself: construction, layout, the album list and its selection, the tab
// strips and sheets, and the messages the page answers. The add operations are in
// AlbumEditorAdd.cpp, the project and album commands in AlbumEditorCommands.cpp.
#include "albums/AlbumEditorDlg.h"

#include <algorithm>

#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumRules.h"
#include "albums/ExploreBarDlg.h"
#include "albums/VideoAlbumPage.h"
#include "controls/DragDropHelper.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/shellapi/DragDrop.h"
#include "render/AlbumPreviewContainer.h"
#include "render/AlbumVideoProfilePage.h"
#include "render/FullScreenPlayerWnd.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMain.h"
#include "services/UIHelpers.h"
#include "shell/PageEditorNew.h"

// Keeps three things in step: the row selected in the album list, the active album index held here
// and in the project, and the sheet and page on show. A selection runs through
// ApplyAlbumSelection, which stores the index, shows the photo or the video sheet and hands the
// album to the page in front; callers that need the same row loaded again set the index to -1
// first. OnInitDialog builds the windows in stages, and LayOut places the sheets and strips once
// they exist. List rows carry album pointers, so after a move the list is rebuilt from the
// project. A drag starts in OnAlbumDragDrop, continues through captured mouse messages and ends in
// OnLButtonUp.
#define ID_ALBUM_NEW 32925
#define ID_ALBUM_DELETE 32804
#define ID_ALBUM_PROPERTIES 32805
#define ID_ALBUM_FULL_SCREEN 32809
#define ID_ALBUM_BATCH_COLLECT 32820
#define ID_ALBUM_NEW_VARIANT 33994
#define TIMER_ALBUM_DRAG_SCROLL 7213

namespace {

// Switches a skin bar's tips on with no text of its own, so only the skin's per-button tips show.
constexpr UINT kSkinTipsOnly = 1;

// The album cards in a column on the left; beside them a rows group: a 2-pixel gap, the tab
// strips at the placeholder's template height, another gap, the sheets taking the rest.
constexpr int kEditorRows = 10;
// In dialog units, so it must pass through MapDialogRect before it is used as pixels: with a
// dialog font whose base height is 16, 18 units become 18 * 16 / 8 = 36 pixels.
constexpr int kTabAreaHeightDlu = 18;  // the tab placeholder's height in the template
// Used both by the layout row of the list and by the minimum width in OnWinMgr, so the two stay
// equal when the card width changes.
constexpr int kAlbumListWidth = AlbumCardLayout::kCardWidth + 14;
// The least the sheets keep beside the album cards: the photo page's bar and one row of tiles.
constexpr int kMinSheetWidth = 240, kMinSheetHeight = 140;
_tagLayoutRow g_editorLayout[kEditorRows];
const LayoutRowInit kEditorLayout[kEditorRows] = {
    {LAYOUT_COLUMNS | LAYOUT_REST, 0, 0},    {LAYOUT_FIXED, IDC_ALBUM_LIST, kAlbumListWidth},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, -4},    {LAYOUT_ROWS | LAYOUT_REST, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, -2},    {LAYOUT_FIXED, IDC_ALBUM_TAB_AREA, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, -2},    {LAYOUT_REST, IDC_ALBUM_SHEET_AREA, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0}, {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
};
_tagLayoutRow g_editorLayoutEnd;

// The initializer of a function-local static runs once, so the rows are filled when the first
// editor is constructed and later editors receive the same shared table.
_tagLayoutRow* EditorLayoutTable() {
  static const bool ready = [] {
    InitLayoutRows(g_editorLayout, kEditorLayout);
    InitLayoutRow(&g_editorLayoutEnd, LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0);
    return true;
  }();
  (void)ready;
  return g_editorLayout;
}

// The caption is a language string id turned into text when the tab is added, while the tip is
// handed to the strip as an id.
struct TabText {
  UINT caption;
  UINT tip;
};
// The position of an entry is its page number: the strip's index arrives in OnAlbumTabSelected and
// picks the page, so index 1 opens the options and index 3 the preview. Reordering entries means
// reordering the sheet's pages and the switches on the current page too.
constexpr TabText kPhotoTabs[] = {{183, 57425}, {184, 57426}, {57510, 57511}, {185, 57427}, {284, 285}};
constexpr TabText kVideoTabs[] = {{274, 274}, {275, 275}};

// N is deduced from the array, so adding an entry to a table needs no count changed here.
template <size_t N>
void FillTabs(CSkinTabStrip& strip, const TabText (&tabs)[N], UINT notify) {
  strip.SetSkin(g_skinMain.GetGeneralTabControl());
  // The strips are filled again on a language change; without this the translated tabs would be
  // added behind the old ones.
  strip.RemoveAllTabs();
  for (const TabText& tab : tabs) strip.AddTab(LoadLangString(tab.caption), tab.tip);
  strip.SetNotifyMessage(notify);
  strip.RecalcTabs();
  strip.Invalidate();
}

}  // namespace

BEGIN_MESSAGE_MAP(AlbumEditorDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_DROPFILES()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_LBN_SELCHANGE(IDC_ALBUM_LIST, OnAlbumListSelChange)
ON_LBN_DBLCLK(IDC_ALBUM_LIST, OnAlbumListDblClk)
ON_COMMAND(ID_ALBUM_NEW, OnNewAlbum)
ON_COMMAND(ID_ALBUM_DELETE, OnDeleteAlbumCommand)
ON_COMMAND(ID_ALBUM_PROPERTIES, OnAlbumProperties)
ON_COMMAND(ID_ALBUM_FULL_SCREEN, OnFullScreen)
ON_COMMAND(ID_ALBUM_BATCH_COLLECT, OnBatchCollect)
ON_COMMAND(ID_ALBUM_NEW_VARIANT, OnNewAlbumVariant)
ON_MESSAGE(WM_ALBUM_TAB_SELECTED, OnAlbumTabSelected)
ON_MESSAGE(WM_VIDEO_ALBUM_TAB_SELECTED, OnVideoAlbumTabSelected)
ON_MESSAGE(WM_ALBUM_BUTTON_BAR, OnAlbumButtonBar)
ON_MESSAGE(WM_ALBUM_DRAG_DROP, OnAlbumDragDrop)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(WM_CLIP_THUMBNAILS_MADE, OnClipThumbnailsMade)
ON_REGISTERED_MESSAGE(g_uWinMgrMsg, OnWinMgr)
END_MESSAGE_MAP()

AlbumEditorDlg::AlbumEditorDlg()
    : CPropertyPage(IDD_ALBUM_EDITOR),
      m_layout(EditorLayoutTable()),
      m_pVideoSheet(new CVideoAlbumPropSheet),
      m_pButtonBar(g_skinMain.GetAlbumButtonBar()) {
  SetActiveAlbumIndex(-1);
}

AlbumEditorDlg::~AlbumEditorDlg() {
  // Other pages find the editor through the window table: never leave them a freed one.
  CWindowRegistry* slots = GetWindowRegistry();
  // Cleared only while the slot still names this object, so an editor registered since then keeps
  // its entry.
  if (slots->m_pAlbumEditor == this) {
    slots->m_pAlbumEditor = nullptr;
    slots->m_pAlbumListBox = nullptr;
  }
  // Compared and cleared while the sheet still exists; it is deleted further down.
  if (slots->m_pVideoAlbumPropSheet == m_pVideoSheet) slots->m_pVideoAlbumPropSheet = nullptr;
  if (m_bAutoScroll && GetSafeHwnd() != nullptr) KillTimer(TIMER_ALBUM_DRAG_SCROLL);
  delete m_pDragHelper;
  // A full-screen player still open goes first: its end clears m_pFullScreen and stops the music.
  if (m_pFullScreen != nullptr && m_pFullScreen->GetSafeHwnd() != nullptr) m_pFullScreen->DestroyWindow();
  delete m_pAudio;
  delete m_pVideoSheet;
  if (m_hStopEvent != nullptr) CloseHandle(m_hStopEvent);
  if (m_hDoneEvent != nullptr) CloseHandle(m_hDoneEvent);
}

// The first pass comes from CPropertyPage::OnInitDialog and attaches the members to their
// controls. The two tab strips are not in it: OnInitDialog subclasses them by hand.
void AlbumEditorDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ALBUM_TAB_AREA, m_tabArea);
  DDX_Control(pDX, IDC_ALBUM_SHEET_AREA, m_sheetArea);
  DDX_Control(pDX, IDC_ALBUM_COMBO, m_combo);
  DDX_Control(pDX, IDC_ALBUM_LIST, m_albumList);
}

// The order matters. The first layout can place only the template's controls, because the sheets
// and strips are made after it; the LayOut call at the end runs the table again and puts them over
// their placeholder.
BOOL AlbumEditorDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  WriteLog("AlbumEditorDlg begin to initalize (1)...");
  TranslateDialog(m_hWnd, IDD_ALBUM_EDITOR);
  // The bar belongs to the skin, not to this page, which is why the destructor leaves it alone. It
  // is attached only when it has no window yet.
  if (m_pButtonBar != nullptr && m_pButtonBar->GetSafeHwnd() == nullptr &&
      m_pButtonBar->SubclassDlgItem(IDC_ALBUM_BUTTON_BAR, this)) {
    m_pButtonBar->SetNotifyMessage(m_hWnd, WM_ALBUM_BUTTON_BAR);
    // The skin's buttons are pictures without words: each names itself in the skin's tip.
    m_pButtonBar->EnableToolTip(kSkinTipsOnly);
    m_pButtonBar->SetWindowText("");
  }
  // OnWinMgr compares the id in a size query with this page's control id, so the page needs a
  // fixed one.
  SetDlgCtrlID(IDD_ALBUM_EDITOR);
  CWindowRegistry* slots = GetWindowRegistry();
  slots->m_pAlbumEditor = this;
  slots->m_pAlbumListBox = &m_albumList;
  m_layout.CaptureToFitSizes(this);
  CRect client;
  GetClientRect(&client);
  m_layout.LayoutRoot(client, this);
  m_layout.ApplyLayout(this);

  m_pDragHelper = new CListBoxDragHelper(this, FALSE);
  WriteLog("AlbumEditorDlg begin to initalize (2)...");
  m_albumSheet.Create(this, IDC_ALBUM_SHEET);
  m_pVideoSheet->Create(this, IDC_VIDEO_ALBUM_SHEET);
  // The page starts on the photo side. Together with the hidden video strip below, this is the
  // state ShowAlbumSheet sets for a photo album.
  m_pVideoSheet->ShowWindow(SW_HIDE);
  // Entered in the window table only after Create, so others who look the sheet up find one that
  // has been through its creation.
  slots->m_pVideoAlbumPropSheet = m_pVideoSheet;

  WriteLog("AlbumEditorDlg begin to initalize (3)...");
  while (m_albumList.GetCount() > 1) m_albumList.DeleteString(m_albumList.GetCount() - 1);

  WriteLog("AlbumEditorDlg begin to initalize (4)...");
  // Both strips are attached before BuildTabStrips, which fills and repaints them.
  m_photoTabs.SubclassDlgItem(IDC_ALBUM_TAB_STRIP, this);
  m_videoTabs.SubclassDlgItem(IDC_VIDEO_ALBUM_TAB_STRIP, this);
  BuildTabStrips();
  m_videoTabs.ShowWindow(SW_HIDE);
  for (UINT id : {IDC_ALBUM_SHEET_AREA, IDC_ALBUM_TAB_AREA, IDC_ALBUM_BUTTON_BAR, IDC_ALBUM_TAB_STRIP,
                  IDC_VIDEO_ALBUM_TAB_STRIP})
    SetDlgItemText(id, "");

  WriteLog("AlbumEditorDlg begin to initalize (5)...");
  UpdateData(FALSE);
  ::DragAcceptFiles(m_hWnd, TRUE);
  m_albumList.SetItemHeight(0, AlbumCardLayout::kItemHeight);
  if (CWnd* bar = GetDlgItem(IDC_ALBUM_BUTTON_BAR)) bar->ShowWindow(SW_HIDE);
  // The sheets take the placeholder's rectangle now that they exist.
  LayOut(client.Width(), client.Height());
  WriteLog("AlbumEditorDlg finish to initalize.");
  return TRUE;
}

// Both strips count their tabs from 0, so each gets a message of its own; that message is what
// tells the handlers which sheet a tab number belongs to.
void AlbumEditorDlg::BuildTabStrips() {
  FillTabs(m_photoTabs, kPhotoTabs, WM_ALBUM_TAB_SELECTED);
  FillTabs(m_videoTabs, kVideoTabs, WM_VIDEO_ALBUM_TAB_SELECTED);
}

void AlbumEditorDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  LayOut(cx, cy);
}

void AlbumEditorDlg::LayOut(int cx, int cy) {
  // WM_SIZE can arrive before DoDataExchange has attached the placeholders, when there is nothing
  // to place.
  if (m_tabArea.GetSafeHwnd() == nullptr) return;
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
  // Between the first layout and the end of OnInitDialog only some of these windows exist; the
  // table has been applied by now, and the strips and sheets wait for a later call.
  if (m_sheetArea.GetSafeHwnd() == nullptr || m_photoTabs.GetSafeHwnd() == nullptr ||
      m_albumSheet.GetSafeHwnd() == nullptr || m_pVideoSheet->GetSafeHwnd() == nullptr)
    return;
  // The layout collapses the hidden tab placeholder, so the strips take its template height off
  // the top of the area the placeholders share.
  CRect sheet, tabs(0, 0, 0, kTabAreaHeightDlu);
  // Turns the height from dialog units into pixels for the dialog's current font.
  MapDialogRect(&tabs);
  const int tabHeight = tabs.Height();
  m_sheetArea.GetWindowRect(&sheet);
  ScreenToClient(&sheet);
  tabs = CRect(sheet.left, sheet.top, sheet.right, sheet.top + tabHeight);
  // Leaves a 2-pixel gap under the strip but never lets the top pass the bottom. With an area from
  // 10 to 400 and a 29-pixel strip the sheet starts at 41; with an area from 10 to 30 it starts at
  // 30 and is empty instead of having a negative height.
  sheet.top = std::min(sheet.bottom, tabs.bottom + 2);
  // The hidden strip and sheet are moved along with the visible ones, so ShowAlbumSheet can swap
  // them by visibility alone, without a new layout.
  m_photoTabs.MoveWindow(&tabs, TRUE);
  m_videoTabs.MoveWindow(&tabs, TRUE);
  m_albumSheet.MoveWindow(&sheet, TRUE);
  m_pVideoSheet->MoveWindow(&sheet, TRUE);
}

// TRUE tells Windows that the background is done, so the default erase does not follow.
BOOL AlbumEditorDlg::OnEraseBkgnd(CDC* pDC) {
  FillAroundChildren(this, pDC,
                     {IDC_ALBUM_BUTTON_BAR, IDC_ALBUM_LIST, IDC_ALBUM_TAB_STRIP, IDC_ALBUM_SHEET_AREA});
  return TRUE;
}

// Nothing to draw beyond the background; the paint DC validates and has the background erased.
void AlbumEditorDlg::OnPaint() {
  CPaintDC dc(this);
}

// Returns 1 only for a size query about this page, after raising the minimums in place; 0 leaves
// other notifications unanswered.
LRESULT AlbumEditorDlg::OnWinMgr(WPARAM wParam, LPARAM lParam) {
  auto* notify = reinterpret_cast<_tagLayoutNotify*>(lParam);
  // The organize page asks for the editor's own size: the sizer bar above may not push the album
  // cards, the tab strips and a row of photos out of view, nor may a large saved panel height.
  if (notify == nullptr || notify->hdr.code != LAYOUT_NOTIFY_SIZE_QUERY ||
      static_cast<int>(wParam) != GetDlgCtrlID())
    return 0;
  CRect tabs(0, 0, 0, kTabAreaHeightDlu);
  MapDialogRect(&tabs);
  _tagLayoutSizeInfo& info = notify->sizeInfo;
  // The minimums are only ever raised, so a larger value already in the query survives.
  info.cxMin = std::max(info.cxMin, kAlbumListWidth + kMinSheetWidth);
  // The strips and the 2-pixel gaps above, between and below them come off the sheets' area.
  info.cyMin = std::max({info.cyMin, AlbumCardLayout::kItemHeight, tabs.Height() + 6 + kMinSheetHeight});
  return 1;
}

// --- the album list and its selection ---

void AlbumEditorDlg::SetActiveAlbumIndex(int nIndex) {
  // The member and the project's index are written together, and only on a change. -1 stands for
  // no active album and is passed to the project like any other index.
  if (nIndex == m_nActiveAlbumIndex) return;
  m_nActiveAlbumIndex = nIndex;
  GetProject()->Put_nActiveAlbumIndex(nIndex);
}

// The row's data is read back as a CDVDAlbumBase pointer, so whatever adds rows must store exactly
// that pointer type. Null when nothing is selected, since GetCurSel is negative then.
CDVDAlbumBase* AlbumEditorDlg::GetSelectedAlbum() {
  if (m_albumList.GetSafeHwnd() == nullptr) return nullptr;
  const int selected = m_albumList.GetCurSel();
  if (selected < 0) return nullptr;
  return static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(selected));
}

// Null has two meanings here: nothing is selected, or the selected album is not a photo album.
// Callers that must tell them apart also ask GetSelectedAlbum.
CDVDAlbumImage* AlbumEditorDlg::GetCurrentImageAlbum() {
  CDVDAlbumBase* album = GetSelectedAlbum();
  return album != nullptr && album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))
             ? static_cast<CDVDAlbumImage*>(album)
             : nullptr;
}

// The counterpart for video albums, with the same two meanings of null.
CDVDAlbumMovie* AlbumEditorDlg::GetCurrentMovieAlbum() {
  CDVDAlbumBase* album = GetSelectedAlbum();
  return album != nullptr && album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))
             ? static_cast<CDVDAlbumMovie*>(album)
             : nullptr;
}

// Compares addresses, not contents, so a copy of an album is never taken for its original. -1 when
// no row carries the pointer.
int AlbumEditorDlg::FindAlbumIndex(CDVDAlbumBase* pAlbum) {
  for (int i = 0; i < m_albumList.GetCount(); ++i)
    if (m_albumList.GetItemDataPtr(i) == pAlbum) return i;
  return -1;
}

void AlbumEditorDlg::ApplyAlbumSelection(BOOL bWait, BOOL bResetPage) {
  const int selected = m_albumList.GetSafeHwnd() != nullptr ? m_albumList.GetCurSel() : -1;
  // An empty selection or one that is already active ends here, which is why callers reset the
  // active index to -1 when the same row has to be loaded again.
  if (selected < 0 || selected == m_nActiveAlbumIndex) return;
  // Posted before the index changes, so the preview is sent the album being left, or -1 when none
  // was active. If the preview page is in front, the new index is posted after it and is handled
  // second.
  if (CWnd* preview = m_albumSheet.GetPreviewContainer();
      preview != nullptr && preview->GetSafeHwnd() != nullptr)
    preview->PostMessage(WM_PREVIEW_SELECT_ALBUM, static_cast<WPARAM>(m_nActiveAlbumIndex), 0);
  // The video sheet lets go of its album first and gets one again only in the video branch, so it
  // holds none while a photo album is selected.
  m_pVideoSheet->SetMovieAlbum(nullptr);
  SetActiveAlbumIndex(selected);
  if (GetCurrentImageAlbum() != nullptr) {
    ShowAlbumSheet(0, bResetPage);
    RebuildTimeline();
    // Read after ShowAlbumSheet, because bResetPage may just have moved the sheet to page 0. Pages
    // beyond 3 need nothing from a change of album here.
    switch (m_albumSheet.GetCurrentPage()) {
      case 0:
        ShowAlbumPhotos(m_nActiveAlbumIndex, bWait);
        break;
      case 1:
        // The hidden photo list follows too: its loader makes the thumbnails the timeline draws.
        ShowAlbumPhotos(m_nActiveAlbumIndex, bWait);
        ShowAlbumOptions(m_nActiveAlbumIndex);
        break;
      case 2:
        ShowAlbumTheme(m_nActiveAlbumIndex);
        break;
      case 3:
        ShowAlbumPreview(m_nActiveAlbumIndex, 0);
        break;
      default:
        break;
    }
  } else if (CDVDAlbumMovie* movie = GetCurrentMovieAlbum()) {
    // The sheet gets its album before it is shown.
    m_pVideoSheet->SetMovieAlbum(movie);
    ShowAlbumSheet(1, bResetPage);
  }
}

BOOL AlbumEditorDlg::SelectAlbum(CDVDAlbumBase* pAlbum) {
  const int index = FindAlbumIndex(pAlbum);
  if (index < 0) return FALSE;
  // Makes ApplyAlbumSelection do its work even when this album is already the active one.
  SetActiveAlbumIndex(-1);
  // Setting the selection from code sends no LBN_SELCHANGE, so ApplyAlbumSelection has to be
  // called by hand.
  m_albumList.SetCurSel(index);
  ApplyAlbumSelection(TRUE, TRUE);
  return TRUE;
}

// Takes screen coordinates. ItemFromPoint names the nearest row even for a point off the list, so
// the outside flag has to be checked before its index is used.
CDVDAlbumBase* AlbumEditorDlg::GetAlbumAtPoint(POINT ptScreen) {
  if (m_albumList.GetSafeHwnd() == nullptr || m_albumList.GetCount() == 0) return nullptr;
  CPoint point(ptScreen);
  m_albumList.ScreenToClient(&point);
  BOOL outside = TRUE;
  const UINT index = m_albumList.ItemFromPoint(point, outside);
  if (outside || static_cast<int>(index) >= m_albumList.GetCount()) return nullptr;
  return static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(static_cast<int>(index)));
}

void AlbumEditorDlg::OnAlbumListSelChange() {
  // The page is not reset, so a user going through the albums stays on the page they are working
  // in.
  ApplyAlbumSelection(TRUE, FALSE);
}

void AlbumEditorDlg::OnAlbumListDblClk() {
  OnAlbumProperties();
}

void AlbumEditorDlg::RedrawAlbumList() {
  if (m_albumList.GetSafeHwnd() != nullptr) m_albumList.Invalidate();
}

void AlbumEditorDlg::ClearAlbumList() {
  // Runs from the last row to the first, so a deletion does not shift the rows still to be
  // deleted.
  for (int i = m_albumList.GetCount() - 1; i >= 0; --i) m_albumList.DeleteString(i);
}

// Appends without clearing, so a refill needs ClearAlbumList first. Rows follow the project's
// order, which lets a row number serve as the project's album index in SetActiveAlbumIndex and
// ShowAlbumPhotos.
void AlbumEditorDlg::FillAlbumListFromProject() {
  CDVDProject* project = GetProject();
  for (int i = 0; i < project->GetAlbumCount(); ++i) {
    // The text stays empty; the album pointer in the item data is what a row carries.
    const int item = m_albumList.AddString("");
    if (item >= 0) m_albumList.SetItemDataPtr(item, project->GetAlbum(i));
  }
}

// --- sheets and pages ---

void AlbumEditorDlg::SelectPropPage(int nPage) {
  const int page = WrapPage(nPage, AlbumPropSheet::kPageCount);
  if (page < 0) return;
  if (m_photoTabs.GetSafeHwnd() != nullptr) m_photoTabs.SetCurSel(page);
  m_albumSheet.SelectPage(page);
}

void AlbumEditorDlg::SelectVideoPropPage(int nPage) {
  const int page = WrapPage(nPage, 2);
  if (page < 0) return;
  if (m_videoTabs.GetSafeHwnd() != nullptr) m_videoTabs.SetCurSel(page);
  m_pVideoSheet->SelectPage(page);
}

void AlbumEditorDlg::ShowAlbumSheet(int nKind, BOOL bResetPage) {
  // Kind 1 is the video side and 2 changes nothing; any other value, such as the 0 used for photo
  // albums, brings up the photo side.
  if (nKind == 2 || m_photoTabs.GetSafeHwnd() == nullptr) return;
  const bool video = nKind == 1;
  m_videoTabs.ShowWindow(video ? SW_SHOW : SW_HIDE);
  m_pVideoSheet->ShowWindow(video ? SW_SHOW : SW_HIDE);
  m_photoTabs.ShowWindow(video ? SW_HIDE : SW_SHOW);
  m_albumSheet.ShowWindow(video ? SW_HIDE : SW_SHOW);
  if (bResetPage) {
    if (video)
      SelectVideoPropPage(0);
    else
      SelectPropPage(0);
  }
}

void AlbumEditorDlg::ShowAlbumPhotos(int nIndex, BOOL bWait) {
  AlbumPhotoDlg& page = m_albumSheet.GetPhotoPage();
  if (page.GetSafeHwnd() == nullptr) return;
  CDVDProject* project = GetProject();
  // Checked against the project, not the list. An index outside it, such as the -1 of an empty
  // selection, takes the album away from the page instead of leaving the previous one there.
  if (nIndex < 0 || nIndex >= project->GetAlbumCount()) {
    page.SetAlbum(nullptr);
    return;
  }
  page.FillPhotoListByIndex(nIndex, bWait);
}

void AlbumEditorDlg::RefreshPhotoList(BOOL bWait) {
  // With no row selected GetCurSel gives -1, which ShowAlbumPhotos turns into a page without an
  // album.
  ShowAlbumPhotos(m_albumList.GetCurSel(), bWait);
}

void AlbumEditorDlg::ShowAlbumOptions(int nIndex) {
  AlbumOptionsOneDlg* page = m_albumSheet.GetOptionsPage();
  if (page == nullptr) return;
  // Stays null for an index outside the list and for a video album, so in both cases the page is
  // told that it has no photo album.
  CDVDAlbumImage* album = nullptr;
  if (nIndex >= 0 && nIndex < m_albumList.GetCount()) {
    auto* item = static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(nIndex));
    if (item != nullptr && item->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)))
      album = static_cast<CDVDAlbumImage*>(item);
  }
  page->SetAlbum(album);
}

void AlbumEditorDlg::ShowAlbumTheme(int nIndex) {
  if (m_albumSheet.GetSafeHwnd() == nullptr) return;
  // As with the options page, a video album or a bad index reaches the theme page as null.
  CDVDAlbumImage* album = nullptr;
  if (nIndex >= 0 && nIndex < m_albumList.GetCount()) {
    auto* item = static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(nIndex));
    if (item != nullptr && item->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)))
      album = static_cast<CDVDAlbumImage*>(item);
  }
  m_albumSheet.GetThemePage().SetAlbum(album);
}

// The message is posted, so the preview changes after this returns. The result is TRUE even when
// there is no preview window to post to.
BOOL AlbumEditorDlg::ShowAlbumPreview(int nIndex, int nPlay) {
  CWnd* preview = m_albumSheet.GetPreviewContainer();
  if (preview != nullptr && preview->GetSafeHwnd() != nullptr)
    preview->PostMessage(WM_PREVIEW_SELECT_ALBUM, static_cast<WPARAM>(nIndex), nPlay);
  return TRUE;
}

void AlbumEditorDlg::RefreshOutputFormats() {
  if (CAlbumVideoPorfileContainerPage* page = m_albumSheet.GetOutputPage()) page->SelectActiveFormat();
}

BOOL AlbumEditorDlg::OfferOutputPage() {
  // Nothing to bring forward unless the video sheet is the one on show.
  if (m_pVideoSheet->GetSafeHwnd() == nullptr || !m_pVideoSheet->IsWindowVisible()) return FALSE;
  SelectPropPage(AlbumPropSheet::kPageCount - 1);
  // Swaps only the sheets; ShowAlbumSheet would change the strips as well. The hidden video sheet
  // is also the sign by which OnVideoAlbumTabSelected knows that it must swap back.
  m_pVideoSheet->ShowWindow(SW_HIDE);
  m_albumSheet.ShowWindow(SW_SHOW);
  m_videoTabs.SetCurSelNoWrap(-1);
  return TRUE;
}

// --- refreshing the other windows after a change ---

void AlbumEditorDlg::RebuildTimeline() {
  AlbumOptionsOneDlg* page = m_albumSheet.GetOptionsPage();
  if (page != nullptr && page->GetSafeHwnd() != nullptr) page->RebuildTimeline();
}

// Posted, not sent, so the caller finishes its own change before the main window handles the
// update.
void AlbumEditorDlg::PostStatusBarUpdate() {
  if (auto* main = static_cast<CWnd*>(GetWindowRegistry()->m_pMainDlg);
      main != nullptr && main->GetSafeHwnd())
    main->PostMessage(WM_UPDATE_STATUS_BAR, 0, 0);
}

void AlbumEditorDlg::ShowSlideCountsAgain() {
  RedrawAlbumList();
  PostStatusBarUpdate();
}

void AlbumEditorDlg::UpdatePageButtons() {
  AlbumPhotoDlg& photos = m_albumSheet.GetPhotoPage();
  if (photos.GetSafeHwnd() != nullptr) photos.UpdateButtonBar();
  CVideoAlbumPage* clips = m_pVideoSheet->GetClipPage();
  if (clips != nullptr && clips->GetSafeHwnd() != nullptr) clips->UpdateClipButtons();
}

void AlbumEditorDlg::StartClipThumbnails() {
  std::vector<pictavo::data::ClipThumbnailLoader::Request> wanted =
      pictavo::data::ClipThumbnailLoader::Wanted(*GetProject());
  // The loader is not created until some clip needs it. Once it exists, even an empty request list
  // is passed on to Start.
  if (wanted.empty() && m_pClipThumbnails == nullptr) return;
  if (m_pClipThumbnails == nullptr) {
    // The callback keeps a copy of the window handle and no pointer to this page. It only posts,
    // which is allowed from any thread, so the results are picked up on the UI thread in
    // OnClipThumbnailsMade.
    const HWND window = GetSafeHwnd();
    m_pClipThumbnails = std::make_unique<pictavo::data::ClipThumbnailLoader>(
        [window] { ::PostMessage(window, WM_CLIP_THUMBNAILS_MADE, 0, 0); });
  }
  m_pClipThumbnails->Start(std::move(wanted));
}

LRESULT AlbumEditorDlg::OnClipThumbnailsMade(WPARAM, LPARAM) {
  // Takes the finished results from the loader and puts them into the project here, on the UI
  // thread. The clips that received one come back in the list, which then decides what is
  // repainted.
  if (m_pClipThumbnails == nullptr) return 0;
  const std::vector<_DV_LIST_ITEM_DATA*> given =
      pictavo::data::ClipThumbnailLoader::Apply(*GetProject(), m_pClipThumbnails->Take());
  if (given.empty()) return 0;
  // An album's card shows its first clip: the list is painted again when one of those came.
  const CDVDProject* project = GetProject();
  // The search stops at the first album whose first clip is among the new ones, since one hit is
  // enough to repaint the whole list.
  bool cover = false;
  for (int a = 0; a < project->GetAlbumCount() && !cover; ++a)
    if (const auto* album = dynamic_cast<const CDVDAlbumMovie*>(project->GetAlbum(a)))
      cover = std::find(given.begin(), given.end(), album->Get_pVideoItemData(0)) != given.end();
  if (cover) RedrawAlbumList();
  CVideoAlbumPage* clips = m_pVideoSheet->GetClipPage();
  if (clips != nullptr && clips->GetSafeHwnd() != nullptr && clips->IsWindowVisible())
    clips->ShowNewThumbnails(given);
  return 0;
}

void AlbumEditorDlg::StopThumbnails(int nWait) {
  AlbumPhotoDlg& photos = m_albumSheet.GetPhotoPage();
  if (photos.GetSafeHwnd() != nullptr && photos.IsLoadingThumbnails()) photos.StopThumbnailLoader(nWait);
}

// --- messages ---

LRESULT AlbumEditorDlg::OnAlbumTabSelected(WPARAM wParam, LPARAM) {
  SelectPropPage(static_cast<int>(wParam));
  // Asks the sheet for its page instead of using wParam, because SelectPropPage may have wrapped
  // or refused that number.
  switch (m_albumSheet.GetCurrentPage()) {
    case 0:
      m_albumSheet.GetPhotoPage().SetAlbum(GetCurrentImageAlbum());
      break;
    case 1:
      // With no row selected this passes -1, the same value that stands for no active album.
      SetActiveAlbumIndex(m_albumList.GetCurSel());
      // The hidden photo list's loader makes the thumbnails the timeline draws; an album chosen
      // on another page has not reached it yet.
      m_albumSheet.GetPhotoPage().SetAlbum(GetCurrentImageAlbum());
      ShowAlbumOptions(m_nActiveAlbumIndex);
      break;
    case 2:
      SetActiveAlbumIndex(m_albumList.GetCurSel());
      break;
    case 3:
      SetActiveAlbumIndex(m_albumList.GetCurSel());
      ShowAlbumPreview(m_nActiveAlbumIndex, 0);
      break;
    default:
      break;
  }
  return TRUE;
}

LRESULT AlbumEditorDlg::OnVideoAlbumTabSelected(WPARAM wParam, LPARAM) {
  // From the Video Output page Create brought forward, back to the video album's own pages.
  if (!m_pVideoSheet->IsWindowVisible()) ShowAlbumSheet(1, FALSE);
  // Only the sheet is moved, as the click came from the strip; SelectVideoPropPage is the way to
  // move both from code.
  m_pVideoSheet->SelectPage(static_cast<int>(wParam));
  return TRUE;
}

LRESULT AlbumEditorDlg::OnAlbumButtonBar(WPARAM wParam, LPARAM) {
  // wParam is the number of the button: 0 makes an album, 1 deletes the current one.
  if (wParam == 0) OnNewAlbum();
  if (wParam == 1) DeleteCurrentAlbum();
  return 0;
}

LRESULT AlbumEditorDlg::OnProjectReloaded(WPARAM wParam, LPARAM lParam) {
  // Comes first because a running add keeps album and slide pointers; it is told to stop before
  // the list and the sheet react to the reload.
  CancelPhotoFiles();
  m_albumList.SendMessage(WM_PROJECT_RELOADED, wParam, lParam);
  if (m_albumSheet.GetSafeHwnd() != nullptr) m_albumSheet.SendMessage(WM_PROJECT_RELOADED, wParam, lParam);
  return TRUE;
}

LRESULT AlbumEditorDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_ALBUM_EDITOR);
  // Captions are stored in the strips as finished text, so the tabs have to be filled again to
  // change language.
  BuildTabStrips();
  Invalidate();
  // The album rows draw their texts in the language of the moment: drawn again, they switch too.
  m_albumList.Invalidate();
  return TRUE;
}

void AlbumEditorDlg::OnContextMenu(CWnd* pWnd, CPoint point) {
  // The menu is offered for the album list alone; requests from other windows are dropped here.
  if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_albumList.GetSafeHwnd()) return;
  // The popup menu belongs to the organize page, so without that page there is nothing to show.
  auto* organize = static_cast<CPageEditorNew*>(GetWindowRegistry()->m_pPageEditorNew);
  if (organize == nullptr) return;
  // The menu's commands act on the selected album: a right-click selects the album under the
  // pointer first, as a left click would. From the keyboard (-1, -1) the selection stays.
  if (point.x != -1 || point.y != -1) {
    CPoint inList = point;
    m_albumList.ScreenToClient(&inList);
    BOOL outside = TRUE;
    const int index = static_cast<int>(m_albumList.ItemFromPoint(inList, outside));
    if (!outside && index < m_albumList.GetCount() && index != m_albumList.GetCurSel()) {
      m_albumList.SetCurSel(index);
      ApplyAlbumSelection(TRUE, FALSE);
    }
  }
  // This page is the menu's owner, so OnInitMenuPopup can set the items' states before they appear
  // and the chosen command arrives in the message map above.
  if (CMenu* popup = organize->GetPopupEditorAlbum())
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void AlbumEditorDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CPropertyPage::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  CDVDAlbumBase* selected = GetSelectedAlbum();
  CDVDAlbumImage* photos = GetCurrentImageAlbum();
  // Items are matched by command id and not by position, so popups without these commands pass
  // through untouched.
  for (UINT i = 0; i < pPopupMenu->GetMenuItemCount(); ++i) {
    const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(i));
    const UINT off = MF_BYCOMMAND | MF_DISABLED | MF_GRAYED;
    if (id == ID_ALBUM_DELETE || id == ID_ALBUM_PROPERTIES)
      pPopupMenu->EnableMenuItem(id, selected != nullptr ? MF_BYCOMMAND | MF_ENABLED : off);
    // For a video album the item keeps the state it already has. Otherwise it needs a photo album
    // with at least one image, so with nothing selected it is greyed.
    if (id == ID_ALBUM_FULL_SCREEN && GetCurrentMovieAlbum() == nullptr)
      pPopupMenu->EnableMenuItem(
          id, photos != nullptr && photos->GetImageCount() > 0 ? MF_BYCOMMAND | MF_ENABLED : off);
  }
}

LRESULT AlbumEditorDlg::OnAlbumDragDrop(WPARAM, LPARAM lParam) {
  if (m_pDragHelper == nullptr || m_albumList.GetCount() == 0) return 0;
  // The casts to short keep the sign on a monitor left of or above the main one: a low word of
  // 0xFFF6 becomes -10, not 65526. The point is in screen coordinates, as WindowFromPoint expects.
  CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  if (CWnd::WindowFromPoint(point) != &m_albumList) return 0;
  m_albumList.ScreenToClient(&point);
  BOOL outside = TRUE;
  const int item = static_cast<int>(m_albumList.ItemFromPoint(point, outside));
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_BOX;
  info.pSource = &m_albumList;
  info.bDropOnSource = TRUE;
  // MoveDraggedAlbum reads this row number back when the button is released.
  info.nOwnerData[0] = item;
  info.nOwnerData[1] = outside;
  CPtrArray targets;
  targets.Add(&m_albumList);
  // The drag starts in the list but is handled here; without the capture the moves and the button
  // release would not reach this page.
  if (m_pDragHelper->BeginDrag(&info, MAKELONG(point.x, point.y), &targets)) SetCapture();
  return 0;
}

void AlbumEditorDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pDragHelper != nullptr && m_pDragHelper->IsDragging()) {
    m_pDragHelper->DragOver(nFlags, point);
    CPoint inList = point;
    ClientToScreen(&inList);
    m_albumList.ScreenToClient(&inList);
    CRect band;
    m_albumList.GetClientRect(&band);
    // Takes 12 pixels off the top and bottom. In a list 400 pixels high the quiet band runs from
    // 12 to 388, so a pointer at 5 scrolls up and one at 395 scrolls down.
    band.DeflateRect(0, 12);
    if (inList.y < band.top)
      StartDragScroll(1);
    else if (inList.y > band.bottom)
      StartDragScroll(2);
    else
      StopDragScroll();
  } else {
    StopDragScroll();
  }
  CPropertyPage::OnMouseMove(nFlags, point);
}

void AlbumEditorDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_pDragHelper == nullptr || !m_pDragHelper->IsDragging()) {
    CPropertyPage::OnLButtonUp(nFlags, point);
    return;
  }
  StopDragScroll();
  HWND source = nullptr, target = nullptr;
  // Must come before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
  // OnCaptureChanged cancels the drag.
  const BOOL dropped = m_pDragHelper->Drop(nFlags, point, &source, &target);
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  const HWND list = m_albumList.GetSafeHwnd();
  if (dropped && source == list && target == list) MoveDraggedAlbum(nFlags, point);
  if (source == list) {
    // Runs after any drag that began in the list, moved or not. The index is reset so that the
    // selected row is loaded again, including the one MoveDraggedAlbum has just selected.
    SetActiveAlbumIndex(-1);
    ApplyAlbumSelection(TRUE, FALSE);
  }
  CPropertyPage::OnLButtonUp(nFlags, point);
}

// ItemFromPoint gives the nearest row, and its flag only tells whether the point lies outside the
// client area. The rectangle test is what recognizes the empty space below the last card, inside
// the list but on no row.
int AlbumEditorDlg::AlbumCardAt(CPoint inList) {
  BOOL outside = TRUE;
  const int index = static_cast<int>(m_albumList.ItemFromPoint(inList, outside));
  CRect card;
  if (index < 0 || index >= m_albumList.GetCount() || m_albumList.GetItemRect(index, &card) == LB_ERR ||
      !card.PtInRect(inList))
    return -1;
  return index;
}

// Escape, or the mouse taken elsewhere, ends an album drag where it began.
void AlbumEditorDlg::OnCancelMode() {
  StopDragScroll();
  if (m_pDragHelper != nullptr) m_pDragHelper->Cancel();
  CPropertyPage::OnCancelMode();
}

void AlbumEditorDlg::OnCaptureChanged(CWnd* pWnd) {
  // Capture going to this window itself is no loss, so the drag goes on.
  if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd) {
    StopDragScroll();
    if (m_pDragHelper != nullptr) m_pDragHelper->Cancel();
  }
  CPropertyPage::OnCaptureChanged(pWnd);
}

// Changes the project first and then rebuilds the list from it. With albums A, B, C, D, dragging A
// onto C gives B, A, C, D and selects row 1; with Ctrl held a copy goes there instead, giving A,
// B, copy, C, D with row 2 selected.
void AlbumEditorDlg::MoveDraggedAlbum(UINT nFlags, CPoint point) {
  const int dragged = m_pDragHelper->GetDragInfo().nOwnerData[0];
  CPoint inList = point;
  ClientToScreen(&inList);
  m_albumList.ScreenToClient(&inList);
  const int count = m_albumList.GetCount();
  // Catches a drag that did not start on a row, or whose row number no longer fits the list.
  if (dragged < 0 || dragged >= count) {
    RebuildTimeline();
    return;
  }
  // A drop on a card goes before that album; one on the empty space below the last card appends,
  // as the photo list does.
  const int targetIndex = AlbumCardAt(inList);
  CDVDProject* project = GetProject();
  auto* album = static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(dragged));
  // Null means no card under the pointer, and MoveAlbumPos is given it to place the album at the
  // end.
  auto* targetAlbum =
      targetIndex >= 0 ? static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(targetIndex)) : nullptr;
  CDVDAlbumBase* placed = nullptr;
  if ((nFlags & MK_CONTROL) != 0) {
    CDVDAlbumBase* copy = nullptr;
    if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)))
      copy = project->AllocImageAlbum(static_cast<CDVDAlbumImage*>(album));
    else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie)))
      copy = project->AllocMovieAlbum(static_cast<CDVDAlbumMovie*>(album));
    // Null when the album is of neither kind or no copy could be made; the project is still
    // unchanged then.
    if (copy == nullptr) {
      RebuildTimeline();
      return;
    }
    // Appended first so the project and the list agree, then moved before the target in both.
    SetActiveAlbumIndex(-1);
    project->AddAlbum(copy);
    project->MoveAlbumPos(targetAlbum, copy);
    placed = copy;
  } else {
    // Nothing would move: the album was dropped on itself, or the last one on the empty space.
    // With four albums the second case is dragged == 3 and targetIndex == -1.
    if (targetIndex == dragged || (targetIndex < 0 && dragged == count - 1)) {
      RebuildTimeline();
      return;
    }
    project->MoveAlbumPos(targetAlbum, album);
    placed = album;
  }
  // Holds back painting while the list is emptied and refilled, so the user does not see it blank.
  m_albumList.LockWindowUpdate();
  ClearAlbumList();
  FillAlbumListFromProject();
  // Looked up by pointer, since the album's row number may have changed with the move.
  const int at = FindAlbumIndex(placed);
  m_albumList.SetCurSel(at);
  // The stored index may now belong to another album. Resetting it lets the ApplyAlbumSelection
  // call in OnLButtonUp load the placed one.
  SetActiveAlbumIndex(-1);
  m_albumList.UnlockWindowUpdate();
  m_albumList.Invalidate();
  RebuildTimeline();
  PostStatusBarUpdate();
}

void AlbumEditorDlg::StartDragScroll(int nDirection) {
  // A running timer keeps its direction; StopDragScroll has to come before a change, as it does
  // when the pointer passes back through the quiet band.
  if (m_bAutoScroll) return;
  m_nScrollDirection = nDirection;
  // If SetTimer fails the flag stays 0, so the next mouse move at the edge tries again.
  m_bAutoScroll = SetTimer(TIMER_ALBUM_DRAG_SCROLL, 100, nullptr) != 0;
}

// Harmless when no timer runs, so OnMouseMove can call it on every move outside a drag.
void AlbumEditorDlg::StopDragScroll() {
  if (m_bAutoScroll) KillTimer(TIMER_ALBUM_DRAG_SCROLL);
  m_bAutoScroll = 0;
  m_nScrollDirection = 0;
}

void AlbumEditorDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != TIMER_ALBUM_DRAG_SCROLL) {
    CPropertyPage::OnTimer(nIDEvent);
    return;
  }
  // Rows dragged from the file browser scroll the list as the list's own albums do.
  auto* browserDrag = static_cast<CDragDropHelper*>(GetWindowRegistry()->m_pExploreDragHelper);
  const bool dragging =
      (m_pDragHelper != nullptr && m_pDragHelper->IsDragging()) || (browserDrag && browserDrag->IsDragging());
  // A tick without a drag scrolls nothing; the timer itself runs on until StopDragScroll.
  if (!dragging) return;
  // The drag image is hidden while the list scrolls and repaints, as it would otherwise be
  // scrolled along and leave traces. UpdateWindow makes the list paint at once, before the image
  // comes back.
  CImageList::DragShowNolock(FALSE);
  m_albumList.SendMessage(WM_VSCROLL, m_nScrollDirection == 1 ? SB_LINEUP : SB_LINEDOWN, 0);
  m_albumList.UpdateWindow();
  CImageList::DragShowNolock(TRUE);
}

BOOL AlbumEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  return CPropertyPage::OnCommand(wParam, lParam);
}
