// The file browser panel's window: start-up, layout with the splitter, the folder tree's
// notifications, the views, sorting, the context menu and its commands. The rows are in
// ExploreBarList.cpp, drag and drop in ExploreBarDrag.cpp, the folder walks in ExploreBarWalk.cpp.
#include "albums/ExploreBarDlg.h"

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/ExploreBarRules.h"
#include "albums/FileTreeCtrl.h"
#include "albums/VideoAlbumPage.h"
#include "controls/DragDropHelper.h"
#include "controls/IconMenu.h"
#include "controls/ProgressWnd.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/ImageLoadManager.h"
#include "modules/log/Log.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/comctl/AfxTreeCtrl.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Path.h"
#include "platform/user/Accel.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "shell/PageEditorNew.h"

namespace {

// The view, sort and add ids arrive as WM_COMMAND from the context menu. OnInitMenuPopup compares
// the view and sort ids with the ids of the open menu's items, so a change here has to be made in
// the menu as well.
constexpr UINT ID_VIEW_THUMBNAILS = 32819;
constexpr UINT ID_VIEW_DETAILS = 32818;
constexpr UINT ID_VIEW_LARGE_ICONS = 32927;
constexpr UINT ID_VIEW_LIST = 32817;
constexpr UINT ID_VIEW_SMALL_ICONS = 32928;
// The first four sort ids must stay contiguous, because the message map takes 32930 to 32933 as
// one range. Their order is not the column order: Size is 32932, two above Name, but sits in
// column 1. OnSortCommand therefore asks SortColumnForCommand rather than subtracting.
constexpr UINT ID_SORT_BY_NAME = 32930;
constexpr UINT ID_SORT_BY_SIZE = 32932;
constexpr UINT ID_SORT_BY_TYPE = 32931;
constexpr UINT ID_SORT_BY_DATE = 32933;
constexpr UINT ID_SORT_BY_PHOTO_DATE = 33920;
constexpr UINT ID_SORT_BY_PHOTO_SIZE = 33921;
constexpr UINT ID_ADD_TO_ALBUM = 32923;
constexpr UINT ID_ADD_ALL = 32924;
constexpr UINT ID_SELECT_ALL = 32934;

// Pixels from one tile to the next. kMinListWidth is derived from the horizontal value, 2 * 86 =
// 172, so a wider tile also raises the narrowest list the layout allows.
constexpr int kTileSpacingX = 86, kTileSpacingY = 98;
constexpr int kMinTreeWidth = 270;
// Two columns of tiles.
constexpr int kMinListWidth = 2 * kTileSpacingX;

// Indexed by column number, so the order must match the BROWSER_COLUMN_ constants handed to the
// loader. The titles are dictionary keys, translated when the columns are inserted and again when
// the language changes.
const struct {
  const char* title;
  int format;
  int width;
} kColumns[BROWSER_COLUMN_COUNT] = {
    {"Name", LVCFMT_LEFT, 200},
    {"Size", LVCFMT_RIGHT, 80},
    {"Type", LVCFMT_LEFT, 100},
    {"Modified", LVCFMT_LEFT, 130},
    {"Photo/File Date", LVCFMT_LEFT, 140},
    {"Dimensions", LVCFMT_LEFT, 100},
};

// The tree beside the splitter and the file list, side by side.
_tagLayoutRow g_exploreLayout[6];
// The outer row opens a group of columns that holds the three windows. The tree's width comes from
// its answer in OnWinMgr, the splitter keeps 6 pixels and the list takes what is left. The two end
// rows close the group and the table.
const LayoutRowInit kExploreLayout[6] = {
    {LAYOUT_COLUMNS | LAYOUT_REST, 0, 0},    {LAYOUT_TOFIT, IDC_EXPLORE_TREE, 0},
    {LAYOUT_FIXED, IDC_EXPLORE_SPLITTER, 6}, {LAYOUT_REST, IDC_EXPLORE_LIST, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0}, {LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0},
};
// Runs in the constructor's initializer list, so the rows are filled before m_layout is given
// them.
_tagLayoutRow* InitExploreBarLayout() {
  // A function-local static is initialized once, so the table is filled on the first call and
  // later calls return the same rows. The table is global: a second panel would share its state
  // with the first.
  static const bool ready = (InitLayoutRows(g_exploreLayout, kExploreLayout), true);
  (void)ready;
  return g_exploreLayout;
}

// Turns a window registry slot into a pointer callers can test once: null covers both an empty
// slot and an object whose window does not exist. The slot must hold the address of a CWnd, since
// the cast from void* checks nothing.
CWnd* LiveWindow(void* slot) {
  auto* wnd = static_cast<CWnd*>(slot);
  return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

// Callers use the wrapper at once and keep no copy of it, so a list replaced by a skin reload is
// picked up at the next lookup.
CImageList* ListOf(HIMAGELIST handle) {
  return handle != nullptr ? CImageList::FromHandle(handle) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(ExploreBarDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_WM_MEASUREITEM()
ON_WM_MENUCHAR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_CANCELMODE()
ON_REGISTERED_MESSAGE(g_uWinMgrMsg, OnWinMgr)
ON_MESSAGE(WM_FILELIST_RESORT, OnResort)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_COMMAND(ID_VIEW_THUMBNAILS, OnViewThumbnails)
ON_COMMAND(ID_VIEW_DETAILS, OnViewDetails)
ON_COMMAND(ID_VIEW_LARGE_ICONS, OnViewLargeIcons)
ON_COMMAND(ID_VIEW_LIST, OnViewList)
ON_COMMAND(ID_VIEW_SMALL_ICONS, OnViewSmallIcons)
ON_COMMAND_RANGE(ID_SORT_BY_NAME, ID_SORT_BY_DATE, OnSortCommand)
ON_COMMAND_RANGE(ID_SORT_BY_PHOTO_DATE, ID_SORT_BY_PHOTO_SIZE, OnSortCommand)
ON_COMMAND(ID_ADD_TO_ALBUM, OnAddToAlbum)
ON_COMMAND(ID_ADD_ALL, OnAddAll)
ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

ExploreBarDlg::ExploreBarDlg()
    : CPropertyPage(IDD_EXPLORE_BAR),
      m_layout(InitExploreBarLayout()),
      // Rows are browser records; the loader fills the photo date and dimensions columns.
      m_pLoader(
          std::make_unique<CImageLoadManager>(0, BROWSER_COLUMN_DATE, BROWSER_COLUMN_DIMENSIONS, 0, 0, 0)) {}

// The loader goes first because its work refers to rows and to the list. The tree and the drag
// helpers are deleted here and not in OnDestroy, which still compares the registry's entries with
// their pointers.
ExploreBarDlg::~ExploreBarDlg() {
  m_pLoader.reset();
  delete m_pTree;
  delete m_pListDrag;
  delete m_pTreeDrag;
  if (m_hAccel != nullptr) ::DestroyAcceleratorTable(m_hAccel);
}

void ExploreBarDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Without its list the panel still opens, empty, rather than taking the organize page down.
  if (GetDlgItem(IDC_EXPLORE_LIST) != nullptr) DDX_Control(pDX, IDC_EXPLORE_LIST, m_list);
}

// The order matters: the base call attaches m_list through DoDataExchange, the splitter and
// columns follow, then the saved folder is opened, and the layout is computed last, when all three
// children exist.
BOOL ExploreBarDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_EXPLORE_BAR);
  SetDlgCtrlID(IDD_EXPLORE_BAR);
  WriteLog("ExploreBarDlg begin to initalize ...");
  m_hAccel = ::LoadAccelerators(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDR_EXPLORE_ACCEL));

  // Made before anything can fill the list or select in the tree, so both helpers exist by the
  // time a drag notification can arrive.
  m_pListDrag = new CListCtrlDragHelper(this, TRUE);
  m_pTreeDrag = new CTreeCtrlDragHelper(this, TRUE);
  CWindowRegistry* registry = GetWindowRegistry();
  registry->m_pExploreBar = this;
  registry->m_pExploreDragHelper = m_pListDrag;
  WriteLog("ExploreBarDlg begin to initalize (1)...");

  // The template's static only marks the splitter's place.
  CStatic placeholder;
  // The static is attached so that it can be destroyed, which frees its control id for the
  // splitter bar created below under the same id. The layout finds its windows by these ids.
  const HWND marker = ::GetDlgItem(m_hWnd, IDC_EXPLORE_SPLITTER);
  if (marker == nullptr || m_list.GetSafeHwnd() == nullptr || !placeholder.Attach(marker)) return FALSE;
  placeholder.DestroyWindow();
  WriteLog("ExploreBarDlg begin to initalize (2)...");
  m_sizerBar.Create(WS_CHILD | WS_VISIBLE, this, &m_layout, IDC_EXPLORE_SPLITTER, CRect(0, 0, 0, 0));

  m_nIconSpacingX = 0;
  m_nIconSpacingY = 0;
  // No column carries the arrow yet, so the first sort takes the "new column" path in SortByColumn
  // and comes out ascending, even for the remembered column.
  m_nArrowColumn = -1;
  m_bAscending = FALSE;
  m_pFileList = &m_list;
  for (int i = 0; i < BROWSER_COLUMN_COUNT; ++i)
    m_list.InsertColumn(i, TranslateDictionaryWord(kColumns[i].title), kColumns[i].format, kColumns[i].width);
  if (CImageList* tiles = TileImages()) m_list.SetImageList(tiles, LVSIL_NORMAL);
  m_list.SetIconSpacing(kTileSpacingX, kTileSpacingY);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  WriteLog("ExploreBarDlg begin to initalize (3)...");

  const CWindowSettings& settings = GetAppSettings()->Window;
  const CString lastFolder = settings.LastFolder;
  // Set before a folder is selected, because selecting one can already fill the list.
  m_nSortColumn = SortColumnFromSetting(settings.FileListSortType);
  // Selecting in the tree raises TVN_SELCHANGED, and OnTreeSelChanged then calls DisplayFolder.
  // That is why m_strCurrentFolder serves below as the test of whether a folder was opened.
  if (CreateFolderTree() && !lastFolder.IsEmpty()) TreeSelectFolder(lastFolder);
  // The tree's selection normally fills the list; a folder the tree cannot show still opens.
  if (m_strCurrentFolder.IsEmpty() && !lastFolder.IsEmpty() &&
      ::GetFileAttributes(lastFolder) != INVALID_FILE_ATTRIBUTES)
    DisplayFolder(lastFolder);
  // A saved folder that cannot be reached now, such as one on an absent drive, is still kept as
  // the current one, so its path is not lost before the user picks another.
  if (m_strCurrentFolder.IsEmpty()) m_strCurrentFolder = lastFolder;

  registry->m_pDragSourceList = &m_list;
  registry->m_pFolderTree = m_pTree;
  WriteLog("ExploreBarDlg begin to initalize (4)...");

  // The to-fit sizes are captured before the layout is computed from the client area, and the
  // windows move only in the last step, ApplyLayout.
  m_layout.CaptureToFitSizes(this);
  CRect client;
  GetClientRect(&client);
  m_layout.LayoutRoot(client, this);
  m_layout.ApplyLayout(this);
  // Goes through SetView so that the list's style, its image list and m_bThumbnailView agree from
  // the start.
  OnViewThumbnails();
  WriteLog("ExploreBarDlg finish to initalize.");
  return TRUE;
}

// The folder tree.

BOOL ExploreBarDlg::CreateFolderTree() {
  // m_pTree is set only once the subclassing has succeeded. On failure it stays null, and the
  // methods that use the tree test for that, so the list works without it.
  auto* tree = new CFileTreeCtrl;
  if (!tree->SubclassDlgItem(IDC_EXPLORE_TREE, this)) {
    delete tree;
    return FALSE;
  }
  m_pTree = tree;
  tree->AttachImageList();
  tree->SetShowDesktop(TRUE);
  tree->SetShowMyDocuments(TRUE);
  tree->SetShowNetwork(TRUE);
  tree->SetShowFiles(FALSE);
  // A navigator only: nothing renamed, opened, deleted or shown from here.
  tree->SetAllowRename(FALSE);
  tree->SetAllowOpen(FALSE);
  tree->SetAllowProperties(FALSE);
  tree->SetAllowDelete(FALSE);
  return TRUE;
}

CString ExploreBarDlg::TreeSelectedPath() {
  return m_pTree != nullptr && m_pTree->GetSafeHwnd() != nullptr ? m_pTree->GetSelectedPath() : CString();
}

// Outside a folder row's double-click, the selection made here comes back through OnTreeSelChanged
// and may refill the list. OnListDblClk sets m_bNavigating around the call to prevent that.
BOOL ExploreBarDlg::TreeSelectFolder(const CString& strPath) {
  if (m_pTree == nullptr || m_pTree->GetSafeHwnd() == nullptr) return FALSE;
  const HTREEITEM item = m_pTree->SelectPath(strPath, TRUE);
  // The tree selects with its drawing switched off: what changed is painted again here.
  m_pTree->Invalidate();
  if (item == nullptr) return FALSE;
  m_pTree->Expand(item, TVE_EXPAND);
  m_pTree->EnsureVisible(item);
  return TRUE;
}

CString ExploreBarDlg::TreeItemPath(HTREEITEM hItem) const {
  return m_pTree != nullptr && hItem != nullptr ? m_pTree->GetItemPath(hItem) : CString();
}

CString ExploreBarDlg::GetSelectedTreeFolder() {
  const CString selected = TreeSelectedPath();
  if (!selected.IsEmpty()) return selected;
  return m_bShowingPlaces ? CString() : m_strCurrentFolder;
}

// Layout.

void ExploreBarDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while the dialog is still being created, before m_list is attached.
  // OnInitDialog does the first layout itself, so nothing is lost by returning.
  if (m_list.GetSafeHwnd() == nullptr) return;
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
}

// Answers the layout manager: 1 means the notification was handled, 0 leaves it alone. A size
// query gets the limits and wishes of the tree or the list, and a splitter move is turned into a
// new layout.
LRESULT ExploreBarDlg::OnWinMgr(WPARAM wParam, LPARAM lParam) {
  auto* notify = reinterpret_cast<_tagLayoutNotify*>(lParam);
  if (notify == nullptr) return 0;
  const UINT id = static_cast<UINT>(wParam);
  if (notify->hdr.code == LAYOUT_NOTIFY_SIZE_QUERY) {
    _tagLayoutSizeInfo& info = notify->sizeInfo;
    if (id == IDC_EXPLORE_LIST) {
      // The splitter may not squeeze the files out of view, nor may a large saved tree width.
      info.cxMin = kMinListWidth;
      return 1;
    }
    if (id != IDC_EXPLORE_TREE) return 0;
    info.cxMin = kMinTreeWidth;
    info.cyMin = info.cyAvailable;
    if (m_pTree == nullptr || m_pTree->GetSafeHwnd() == nullptr) return 1;
    CRect rc;
    m_pTree->GetWindowRect(&rc);
    // The stored width until the tree has once been given it, then the width the user dragged.
    const int stored = GetAppSettings()->Window.ShellTreeWidth;
    // With a stored width of 300 and a tree still 200 wide, m_nTreeWidth stays -1 and 300 is asked
    // for. Once the tree measures 300 the member becomes 300, and from then on it follows the
    // window: after a drag to 350 the answer is 350. Without the -1 phase the template's width
    // would replace the saved one.
    if (m_nTreeWidth == -1 && rc.Width() == stored) m_nTreeWidth = stored;
    if (m_nTreeWidth != -1) m_nTreeWidth = rc.Width();
    info.cxDesired = m_nTreeWidth != -1 ? m_nTreeWidth : stored;
    info.cyDesired = info.cyAvailable;
    return 1;
  }
  if (notify->hdr.code == LAYOUT_NOTIFY_SIZER_MOVED) {
    // MoveSizer works out the new sizes and ApplyLayout moves the windows to them.
    m_layout.MoveSizer(id, notify->move.dx, notify->move.dy, this);
    m_layout.ApplyLayout(this);
    return 1;
  }
  return 0;
}

// Paints only the gaps between the visible children. Cutting their rectangles out of the clip
// region keeps the fill from flashing over them, and RestoreDC drops that clipping again. TRUE
// tells Windows that the background is done.
BOOL ExploreBarDlg::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->SaveDC();
  for (UINT id : {IDC_EXPLORE_TREE, IDC_EXPLORE_SPLITTER, IDC_EXPLORE_LIST}) {
    CWnd* child = GetDlgItem(id);
    if (child == nullptr || !child->IsWindowVisible()) continue;
    CRect rc;
    child->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pDC->ExcludeClipRect(&rc);
  }
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_MAIN_DLG));
  pDC->RestoreDC(-1);
  return TRUE;
}

void ExploreBarDlg::OnDestroy() {
  // The loader's thread works on the rows, so it must have ended before FreeRows releases them.
  m_pLoader->WaitForThreadTerminated(TRUE);
  FreeRows();
  StopAutoScrolls();
  CWindowRegistry* registry = GetWindowRegistry();
  // Each registry entry is cleared only while it still points to this panel's object, so an entry
  // that another panel has since taken over is left as it is.
  if (registry->m_pExploreBar == this) registry->m_pExploreBar = nullptr;
  if (registry->m_pExploreDragHelper == m_pListDrag) registry->m_pExploreDragHelper = nullptr;
  if (registry->m_pDragSourceList == &m_list) registry->m_pDragSourceList = nullptr;
  if (registry->m_pFolderTree == m_pTree) registry->m_pFolderTree = nullptr;
  CPropertyPage::OnDestroy();
}

LRESULT ExploreBarDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_EXPLORE_BAR);
  // The places the shell names (Desktop, Home, Computer ...) take the new language's names, in
  // the tree and in the list.
  if (m_pTree != nullptr && m_pTree->GetSafeHwnd() != nullptr) {
    m_pTree->RenamePlaces();
    m_pTree->Invalidate();
    // The rows of a place list carry names too, so they are built again from the tree's renamed
    // items. Folder rows need no such step.
    if (m_bShowingPlaces) DisplayPlaces(m_pTree->GetSelectedItem());
  }
  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  for (int i = 0; header != nullptr && i < BROWSER_COLUMN_COUNT; ++i) {
    const CString title = TranslateDictionaryWord(kColumns[i].title);
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = const_cast<LPSTR>(title.GetString());
    header->SetItem(i, &item);
  }
  Invalidate();
  return 1;
}

BOOL ExploreBarDlg::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages are offered to the accelerator table. A match is sent to the panel as a
  // command, so a shortcut ends in the same handler as the menu item with that id.
  if (m_hAccel != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      ::TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
    return TRUE;
  return CPropertyPage::PreTranslateMessage(pMsg);
}

// Notifications of the tree and the list.

BOOL ExploreBarDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return CPropertyPage::OnNotify(wParam, lParam, pResult);
  if (header->idFrom == IDC_EXPLORE_TREE) {
    // The tree handles its own notifications first, as the base class would offer them (filling
    // an item that opens, freeing a deleted item's record); the panel acts on what it leaves.
    if (CWnd* tree = CWnd::FromHandlePermanent(header->hwndFrom);
        tree != nullptr && tree->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
      return TRUE;
    switch (header->code) {
      case TVN_SELCHANGED:
        *pResult = OnTreeSelChanged(header);
        return TRUE;
      case NM_CLICK:
        *pResult = OnTreeClick();
        return TRUE;
      case TVN_BEGINDRAG:
        OnTreeBeginDrag(header);
        *pResult = 0;
        return TRUE;
      // Answered with 0 and kept from the base class. For an expanding item, 0 lets the expansion
      // go ahead.
      case TVN_DELETEITEM:
      case TVN_ITEMEXPANDING:
      case TVN_ITEMEXPANDED:
      case NM_DBLCLK:
        *pResult = 0;
        return TRUE;
      default:
        break;
    }
  } else if (header->idFrom == IDC_EXPLORE_LIST) {
    switch (header->code) {
      case NM_DBLCLK:
        *pResult = OnListDblClk();
        return TRUE;
      case LVN_BEGINDRAG:
        OnListBeginDrag(reinterpret_cast<NMLISTVIEW*>(lParam));
        *pResult = 0;
        return TRUE;
      case LVN_COLUMNCLICK:
        SortByColumn(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        *pResult = 0;
        return TRUE;
      case NM_CUSTOMDRAW:
        *pResult = OnListCustomDraw(header);
        return TRUE;
      case NM_CLICK:
        *pResult = 0;
        return TRUE;
      default:
        break;
    }
  }
  return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

LRESULT ExploreBarDlg::OnTreeSelChanged(NMHDR* pNotify) {
  // A double-click on a folder row has already shown the folder and is only moving the tree's
  // selection after it, so the list must not be filled a second time.
  if (m_bNavigating || m_pTree == nullptr) return 0;
  // The tree also reports the selection moving off an item it is deleting: that item is gone,
  // and nothing of it may be read.
  const HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(pNotify)->itemNew.hItem;
  // Asking for nothing but the handle is a cheap test of whether the item still exists. It fails
  // for a null or deleted item, and the notification is then ignored.
  TVITEM probe{};
  probe.mask = TVIF_HANDLE;
  probe.hItem = item;
  if (item == nullptr || !m_pTree->GetItem(&probe)) return 0;
  // Signals the loader to stop without waiting for it, so it can wind down while the new selection
  // is examined.
  if (m_pLoader->m_hStopEvent != nullptr) ::SetEvent(m_pLoader->m_hStopEvent);
  CWaitCursor wait;
  const CString path = TreeSelectedPath();
  // Computer and Network have no path: the list shows what they hold instead.
  if (path.IsEmpty()) {
    DisplayPlaces(item);
    return 0;
  }
  if (::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) {
    // While places are listed, m_strCurrentFolder still names the last folder. Comparing paths
    // alone would therefore leave the places on screen when the user goes back to that folder.
    if (m_bShowingPlaces || !pictavo::path::SamePath(path.View(), m_strCurrentFolder.View()))
      DisplayFolder(path);
  } else if (DisplayPlaces(item)) {
    // A desktop without a folder of its own: its places are listed instead.
  } else if (const HTREEITEM parent = m_pTree->GetParentItem(item)) {
    // The item has neither a reachable folder nor places, so the list stays as it was and the tree
    // just brings the parent into view.
    m_pTree->Expand(parent, TVE_EXPAND);
    m_pTree->EnsureVisible(parent);
  }
  return 0;
}

// Clicking the item that is already selected raises no TVN_SELCHANGED. This handler brings the
// list back to that folder when the list has moved elsewhere in the meantime.
LRESULT ExploreBarDlg::OnTreeClick() {
  const CString path = TreeSelectedPath();
  if (!path.IsEmpty() &&
      (m_bShowingPlaces || !pictavo::path::SamePath(path.View(), m_strCurrentFolder.View())) &&
      ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
    DisplayFolder(path);
  return 0;
}

LRESULT ExploreBarDlg::OnListDblClk() {
  auto* editor = static_cast<AlbumEditorDlg*>(LiveWindow(GetWindowRegistry()->m_pAlbumEditor));
  if (editor == nullptr) return 0;
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return 0;
  const auto* item = reinterpret_cast<const _tagBrowserItem*>(m_list.GetItemData(row));
  if (item == nullptr) return 0;
  CDVDAlbumBase* selected = editor->GetSelectedAlbum();
  // Each slot starts as the selected album if that album is of the right kind, else null. The
  // editor's add calls take the slot's address and may fill it, so it is tested again before it is
  // selected.
  CDVDAlbumBase* photoSlot =
      selected != nullptr && selected->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)) ? selected : nullptr;
  CDVDAlbumBase* videoSlot =
      selected != nullptr && selected->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie)) ? selected : nullptr;
  switch (item->nKind) {
    case BROWSER_ROW_PHOTO: {
      if (auto* photos = static_cast<AlbumPhotoDlg*>(LiveWindow(GetWindowRegistry()->m_pAlbumPhotoDlg)))
        photos->DeselectAll();
      editor->ClearAddedImages();
      editor->AddBrowserPhotos(&photoSlot, static_cast<CDVDImage*>(item->pData));
      if (CWnd* albums = LiveWindow(GetWindowRegistry()->m_pAlbumListBox)) albums->Invalidate();
      if (photoSlot != nullptr) editor->SelectAlbum(photoSlot);
      editor->RefreshAfterAdd(photoSlot, nullptr, TRUE);
      break;
    }
    case BROWSER_ROW_FOLDER: {
      // The path is copied out of the row first, because DisplayFolder replaces the rows and
      // `item` must not be read after it.
      const CString path = BrowserItemPath(item);
      if (m_bShowingPlaces || !pictavo::path::SamePath(path.View(), m_strCurrentFolder.View()))
        DisplayFolder(path);
      m_bNavigating = TRUE;
      TreeSelectFolder(path);
      m_bNavigating = FALSE;
      break;
    }
    case BROWSER_ROW_MUSIC:
      editor->AddMusicFile(BrowserItemPath(item), FALSE, FALSE);
      break;
    case BROWSER_ROW_VIDEO: {
      if (auto* clips = static_cast<CVideoAlbumPage*>(LiveWindow(GetWindowRegistry()->m_pVideoClipPage)))
        clips->DeselectAll();
      editor->AddVideoFile(&videoSlot, BrowserItemPath(item));
      if (videoSlot != nullptr) editor->SelectAlbum(videoSlot);
      editor->RefreshAfterAdd(nullptr, static_cast<CDVDAlbumMovie*>(videoSlot), FALSE);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Views.

CImageList* ExploreBarDlg::TileImages() {
  return ListOf(GetSkinMinor()->GetMiscBitmaps().m_hBrowserTiles);
}
CImageList* ExploreBarDlg::LargeIcons() {
  const IAppServices* app = GetAppServices();
  return ListOf(app != nullptr ? app->GetSystemImageListLarge() : nullptr);
}
CImageList* ExploreBarDlg::SmallIcons() {
  const IAppServices* app = GetAppServices();
  return ListOf(app != nullptr ? app->GetSystemImageListSmall() : nullptr);
}

// Thumbnails and large icons are both LVS_ICON, so the style alone cannot tell them apart and
// m_bThumbnailView records which is shown. They also share the LVSIL_NORMAL image list, which is
// why each switch sets it again along with the spacing.
void ExploreBarDlg::SetView(DWORD dwStyle, BOOL bThumbnails) {
  m_list.ModifyStyle(LVS_TYPEMASK, dwStyle);
  m_bThumbnailView = bThumbnails;
  if (bThumbnails) {
    if (CImageList* tiles = TileImages()) m_list.SetImageList(tiles, LVSIL_NORMAL);
    m_list.SetIconSpacing(kTileSpacingX, kTileSpacingY);
  } else {
    if (CImageList* small = SmallIcons()) m_list.SetImageList(small, LVSIL_SMALL);
    if (CImageList* large = LargeIcons()) m_list.SetImageList(large, LVSIL_NORMAL);
    m_list.SetIconSpacing(m_nIconSpacingX, m_nIconSpacingY);
  }
  m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void ExploreBarDlg::OnViewThumbnails() {
  SetView(LVS_ICON, TRUE);
}
void ExploreBarDlg::OnViewDetails() {
  SetView(LVS_REPORT, FALSE);
}
void ExploreBarDlg::OnViewLargeIcons() {
  SetView(LVS_ICON, FALSE);
}
void ExploreBarDlg::OnViewList() {
  SetView(LVS_LIST, FALSE);
}
void ExploreBarDlg::OnViewSmallIcons() {
  SetView(LVS_SMALLICON, FALSE);
}

// Sorting.

void ExploreBarDlg::OnSortCommand(UINT nID) {
  const int column = SortColumnForCommand(nID);
  if (column >= 0) SortByColumn(column);
}

// Passes the remembered column back in, so it follows the rule of a header click: if the arrow is
// already on that column, the order reverses.
LRESULT ExploreBarDlg::OnResort(WPARAM, LPARAM) {
  SortByColumn(m_nSortColumn);
  return 1;
}

// From no arrow, a click on Size (1) sorts ascending and a second click descending. A click on
// Name (0) then moves the arrow there and starts ascending again. A column outside the range is
// ignored and changes nothing, the saved setting included.
void ExploreBarDlg::SortByColumn(int nColumn) {
  if (nColumn < 0 || nColumn >= BROWSER_COLUMN_COUNT) return;
  m_nSortColumn = nColumn;
  GetAppSettings()->Window.FileListSortType = nColumn;
  const BOOL report = (m_list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
  // The arrow is drawn only in the details view. In the other views the header stays null and just
  // the order of the rows changes.
  CHeaderCtrl* header = report ? m_list.GetHeaderCtrl() : nullptr;
  if (nColumn == m_nArrowColumn) {
    m_bAscending = !m_bAscending;
  } else {
    if (header != nullptr && m_nArrowColumn >= 0) {
      HDITEM item{};
      item.mask = HDI_FORMAT;
      header->GetItem(m_nArrowColumn, &item);
      item.fmt &= ~HDF_BITMAP;
      header->SetItem(m_nArrowColumn, &item);
    }
    m_nArrowColumn = nColumn;
    m_bAscending = TRUE;
  }
  if (header != nullptr) {
    const CSkinMiscBitmaps& misc = GetSkinMinor()->GetMiscBitmaps();
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    // The present format is read first and the bitmap flags are added to it, so the column keeps
    // its alignment, such as the right alignment of Size.
    header->GetItem(m_nArrowColumn, &item);
    item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    item.hbm = m_bAscending ? misc.m_hSortAscending : misc.m_hSortDescending;
    header->SetItem(m_nArrowColumn, &item);
  }
  CWaitCursor wait;
  CListCtrlSorter sorter(&m_list, m_nArrowColumn);
  sorter.Sort(m_bAscending, SortKindForColumn(m_nArrowColumn));
}

// The context menu and its commands.

void ExploreBarDlg::OnContextMenu(CWnd* pWnd, CPoint point) {
  auto* organize = static_cast<CPageEditorNew*>(LiveWindow(GetWindowRegistry()->m_pPageEditorNew));
  if (pWnd != &m_list || organize == nullptr) return;
  // Windows passes (-1, -1) when the menu is opened with the keyboard rather than the mouse.
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: under the focused row, else at the list's corner.
    CRect rc;
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (focused < 0 || !m_list.GetItemRect(focused, &rc, LVIR_ICON)) m_list.GetClientRect(&rc);
    point = CPoint(rc.left + 8, rc.top + 8);
    m_list.ClientToScreen(&point);
  }
  // The panel is the menu's owner window, so the chosen command and the menu's own messages come
  // to this class, although the menu belongs to the organize page.
  if (CMenu* popup = organize->GetPopupEditorFile())
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void ExploreBarDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CPropertyPage::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (bSysMenu || pPopupMenu == nullptr) return;
  // Worked out each time a menu opens, so the check marks follow changes made elsewhere, such as a
  // click on a column header.
  const UINT view = ViewCommandFor(m_bThumbnailView, m_list.GetStyle());
  const UINT sort = SortCommandForColumn(m_nSortColumn);
  for (int i = 0; i < static_cast<int>(pPopupMenu->GetMenuItemCount()); ++i) {
    const UINT id = pPopupMenu->GetMenuItemID(i);
    // Separators report id 0 and submenus report -1. A submenu gets its marks when it opens,
    // through its own WM_INITMENUPOPUP.
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    pPopupMenu->CheckMenuItem(i, MF_BYPOSITION | (id == view || id == sort ? MF_CHECKED : MF_UNCHECKED));
  }
  if (CIconMenu::IsOwnMenu(pPopupMenu)) CIconMenu::UpdateMenu(static_cast<CIconMenu*>(pPopupMenu));
}

// The context menu belongs to the organize page, which measures its owner-drawn items and finds
// their mnemonics; the panel only owns the menu while it is open.
void ExploreBarDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CWnd* organize = LiveWindow(GetWindowRegistry()->m_pPageEditorNew);
  if (lpMeasureItemStruct->CtlType == ODT_MENU && organize != nullptr) {
    organize->SendMessage(WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl),
                          reinterpret_cast<LPARAM>(lpMeasureItemStruct));
    return;
  }
  CPropertyPage::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

LRESULT ExploreBarDlg::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
  // The cast to CIconMenu is valid only for menus that pass this test; any other goes to the base
  // class.
  if (CIconMenu::IsOwnMenu(pMenu))
    return CIconMenu::FindKeyboardShortcut(nChar, nFlags, static_cast<CIconMenu*>(pMenu));
  return CPropertyPage::OnMenuChar(nChar, nFlags, pMenu);
}

void ExploreBarDlg::OnAddToAlbum() {
  if (auto* editor = static_cast<AlbumEditorDlg*>(LiveWindow(GetWindowRegistry()->m_pAlbumEditor)))
    editor->AddSelectedBrowserItems(TRUE, TRUE, TRUE);
}

void ExploreBarDlg::OnAddAll() {
  if (auto* editor = static_cast<AlbumEditorDlg*>(LiveWindow(GetWindowRegistry()->m_pAlbumEditor)))
    editor->AddAllBrowserItems();
}

void ExploreBarDlg::OnSelectAll() {
  // Drawing is switched off so that the list is not repainted for each row selected. The explicit
  // redraw afterwards shows the whole selection at once.
  m_list.SetRedraw(FALSE);
  for (int row = 0; row < m_list.GetItemCount(); ++row)
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  m_list.SetRedraw(TRUE);
  m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void PaintAlbumPanel(CWnd* pPanel, CDC* pDC) {
  CRect rc;
  pPanel->GetClientRect(&rc);
  pDC->FillSolidRect(&rc, GetSkinColor(SKIN_COLOR_TAB_PAGE));
  const COLORREF frame = DarkenColor(GetSkinColor(SKIN_COLOR_MAIN_DLG), 0.18);
  // Passing the same colour for both pairs of edges gives a flat, one-pixel frame instead of a
  // raised one. It is drawn after the fill, which would otherwise cover it.
  pDC->Draw3dRect(&rc, frame, frame);
}
