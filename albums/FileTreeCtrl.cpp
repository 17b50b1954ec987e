// The folder tree: records, options, filling, path lookup and drawing. Drives, network and shares
// are in FileTreeDrives.cpp; commands, history and the folder monitor in FileTreeCommands.cpp.
#include "albums/FileTreeCtrl.h"

#include <algorithm>

#include "platform/comctl/CommCtrl.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Interlocked.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SyncObjects.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WinThread.h"
#include "platform/shellapi/FileInfo.h"
#include "platform/shellapi/KnownFolders.h"
#include "platform/shellapi/Network.h"
#include "platform/shellapi/ShellFolder.h"

#ifndef FILE_ATTRIBUTE_OFFLINE
// Used only when the platform headers lack the flag, so that the mask below still compiles.
#define FILE_ATTRIBUTE_OFFLINE 0x00001000u
#endif

// The system hands out the message number at run time for this string, so the message map must
// bind it with ON_REGISTERED_MESSAGE, which reads a variable, and not with ON_MESSAGE and a
// constant.
const UINT WM_FILETREECTRL_UPDATE_CHANGE = ::RegisterWindowMessage("FileTreeCtrlUpdateChange");

namespace {

// The default for both the file and the folder mask. One matching bit is enough to leave an entry
// out: a folder that is only hidden is skipped just like one that is hidden and system.
constexpr DWORD kExcludedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE;

// Null stays null, and the terminator is copied with the text. The block comes from new[], which
// is why FreeResource releases it with delete[].
char* Duplicate(const char* text) {
  if (!text) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

// Fit only for resources built by SetNetResource, whose four strings are each a separate new[]
// block. A NETRESOURCE filled in by the system has its strings laid out differently and must not
// be passed here.
void FreeResource(NETRESOURCE* resource) {
  if (!resource) return;
  delete[] resource->lpLocalName;
  delete[] resource->lpRemoteName;
  delete[] resource->lpComment;
  delete[] resource->lpProvider;
  delete resource;
}

// Sort callback for AddChildren; each lParam is the item's record. Items without a record go last:
// with a record only in the first place the result is -1, only in the second place 1, and 0 when
// both lack one.
int CALLBACK CompareChildren(LPARAM a, LPARAM b, LPARAM) {
  const auto* first = reinterpret_cast<const CFileTreeItem*>(a);
  const auto* second = reinterpret_cast<const CFileTreeItem*>(b);
  if (!first || !second) return first ? -1 : (second ? 1 : 0);
  return filetree::CompareRecords(first->m_nKind, first->m_strName, second->m_nKind, second->m_strName);
}

std::string Str(const CString& text) {
  return std::string(text.GetString(), text.GetLength());
}

// "<folder>/*.*", or "<folder>/<mask>".
CString Pattern(const CString& strFolder, const CString& strMask) {
  return CString(filetree::JoinPath(Str(strFolder), Str(strMask)).c_str());
}

}  // namespace

// --- the item record -------------------------------------------------------------------------

CFileTreeItem::CFileTreeItem(const CFileTreeItem& other)
    : m_strPath(other.m_strPath),
      m_strName(other.m_strName),
      m_nKind(other.m_nKind),
      m_bExtensionHidden(other.m_bExtensionHidden) {
  // A deep copy, so that both records own their resource and each destructor frees its own
  // strings.
  SetNetResource(other.m_pNetResource);
}

CFileTreeItem::~CFileTreeItem() {
  FreeResource(m_pNetResource);
}

// The plain fields come over with the struct copy; the four string pointers are then replaced with
// owned duplicates. The old resource is freed only after the copy is complete, so passing the
// record's own resource works. Null just clears it.
void CFileTreeItem::SetNetResource(const NETRESOURCE* pResource) {
  NETRESOURCE* copy = nullptr;
  if (pResource) {
    copy = new NETRESOURCE(*pResource);
    copy->lpLocalName = Duplicate(pResource->lpLocalName);
    copy->lpRemoteName = Duplicate(pResource->lpRemoteName);
    copy->lpComment = Duplicate(pResource->lpComment);
    copy->lpProvider = Duplicate(pResource->lpProvider);
  }
  FreeResource(m_pNetResource);
  m_pNetResource = copy;
}

// --- the control -----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFileTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CFileTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDING, OnItemExpanding)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT_EX(TVN_DELETEITEM, OnDeleteItem)
ON_NOTIFY_REFLECT_EX(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT_EX(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT_EX(TVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClick)
ON_NOTIFY_REFLECT_EX(NM_RCLICK, OnRightClick)
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_REGISTERED_MESSAGE(WM_FILETREECTRL_UPDATE_CHANGE, OnUpdateChange)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFileTreeCtrl::CFileTreeCtrl()
    : m_dwExcludedFileAttributes(kExcludedAttributes),
      m_dwExcludedFolderAttributes(kExcludedAttributes),
      m_pStopEvent(std::make_unique<CEvent>(FALSE, FALSE)),
      m_pArmedEvent(std::make_unique<CEvent>(FALSE, TRUE)) {
  // With this single mask HasChildren and AddChildren look at every file name; more masks mean
  // more search passes over the same folder.
  m_arrFileMasks.Add("*.*");
  char name[64] = {};
  // On input this is the room GetComputerName may use, so it must not exceed the 64 bytes of the
  // buffer.
  DWORD size = 17;
  if (::GetComputerName(name, &size)) {
    CString server;
    // The format string holds four backslashes in source, which are two in the text: a computer
    // named PC1 gives \\PC1.
    server.Format("\\\\%s", name);
    m_nComputerIcon = GetPathIcon(server);
    m_nComputerOpenIcon = GetPathSelectedIcon(server);
  }
}

// StopMonitor also runs from OnDestroy, Refresh and selection changes, so it has to cope with
// being called when no monitor is running. The two shell interfaces are held for the whole life of
// the object and are released here.
CFileTreeCtrl::~CFileTreeCtrl() {
  StopMonitor();
  if (m_pDesktopFolder) m_pDesktopFolder->Release();
  if (m_pMalloc) m_pMalloc->Release();
}

// Runs when the window is attached, whether it was created or subclassed. An interface that was
// already obtained is kept, so a second attachment does not leak a reference; a failed one stays
// null, and SpecialRootName has another way to free its memory.
void CFileTreeCtrl::PreSubclassWindow() {
  CTreeCtrl::PreSubclassWindow();
  if (!m_pDesktopFolder && FAILED(SHGetDesktopFolder(&m_pDesktopFolder))) m_pDesktopFolder = nullptr;
  if (!m_pMalloc && FAILED(SHGetMalloc(&m_pMalloc))) m_pMalloc = nullptr;
}

// TVI_ROOT is a marker and not a real item, so it has no data to ask for. The record belongs to
// the tree item: OnDeleteItem frees it, so the pointer must not be kept across anything that can
// delete the item.
CFileTreeItem* CFileTreeCtrl::GetItemRecord(HTREEITEM hItem) const {
  if (!hItem || hItem == TVI_ROOT || !GetSafeHwnd()) return nullptr;
  return reinterpret_cast<CFileTreeItem*>(CTreeCtrl::GetItemData(hItem));
}

// The result is a copy that outlives the item. It is empty without a record, and also for the
// Computer and Network roots, which are inserted with an empty path.
CString CFileTreeCtrl::GetItemPath(HTREEITEM hItem) const {
  const CFileTreeItem* record = GetItemRecord(hItem);
  return record ? record->m_strPath : CString();
}

CString CFileTreeCtrl::GetSelectedPath() {
  return GetSafeHwnd() ? GetItemPath(GetSelectedItem()) : CString();
}

BOOL CFileTreeCtrl::IsFile(const CString& strPath) {
  const DWORD attributes = ::GetFileAttributes(strPath);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Goes by the record and not by the disk, so the answer stays the same after the file itself is
// gone. IsFolderItem and IsDriveItem work alike.
BOOL CFileTreeCtrl::IsFileItem(HTREEITEM hItem) {
  const CFileTreeItem* record = GetItemRecord(hItem);
  return record && record->m_nKind == CFileTreeItem::kFile;
}

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them: without the first test a
// missing path would pass for a folder.
BOOL CFileTreeCtrl::IsFolder(const CString& strPath) {
  const DWORD attributes = ::GetFileAttributes(strPath);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CFileTreeCtrl::IsFolderItem(HTREEITEM hItem) {
  const CFileTreeItem* record = GetItemRecord(hItem);
  return record && record->m_nKind == CFileTreeItem::kFolder;
}

BOOL CFileTreeCtrl::IsDriveItem(HTREEITEM hItem) {
  const CFileTreeItem* record = GetItemRecord(hItem);
  return record && record->m_nKind == CFileTreeItem::kDrive;
}

// Drives and empty paths answer FALSE before any attributes are read. An unreadable path does too,
// so FALSE does not mean that the path exists without the attribute.
BOOL CFileTreeCtrl::HasFileAttribute(const CString& strPath, DWORD dwAttribute) {
  if (strPath.IsEmpty() || IsDrive(strPath)) return FALSE;
  const DWORD attributes = ::GetFileAttributes(strPath);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & dwAttribute);
}

BOOL CFileTreeCtrl::IsCompressed(const CString& strPath) {
  return HasFileAttribute(strPath, FILE_ATTRIBUTE_COMPRESSED);
}

BOOL CFileTreeCtrl::IsItemCompressed(HTREEITEM hItem) {
  return IsCompressed(GetItemPath(hItem));
}

BOOL CFileTreeCtrl::IsEncrypted(const CString& strPath) {
  return HasFileAttribute(strPath, FILE_ATTRIBUTE_ENCRYPTED);
}

BOOL CFileTreeCtrl::IsItemEncrypted(HTREEITEM hItem) {
  return IsEncrypted(GetItemPath(hItem));
}

BOOL CFileTreeCtrl::IsShared(const CString& strPath) {
  return GetShareList().IsShared(strPath);
}

// --- options ---------------------------------------------------------------------------------

void CFileTreeCtrl::SetOption(BOOL& bOption, BOOL bValue) {
  bOption = bValue;
  Refresh();
}

// The value is brought down to TRUE or FALSE and written atomically, as the monitor flag is; hence
// it does not go through SetOption.
void CFileTreeCtrl::SetShowFiles(BOOL bShow) {
  ::InterlockedExchange(&m_lShowFiles, bShow ? TRUE : FALSE);
  Refresh();
}

void CFileTreeCtrl::SetShowNetwork(BOOL bShow) {
  SetOption(m_bShowNetwork, bShow);
}

void CFileTreeCtrl::SetShowDesktop(BOOL bShow) {
  SetOption(m_bShowDesktop, bShow);
}

void CFileTreeCtrl::SetShowMyDocuments(BOOL bShow) {
  SetOption(m_bShowMyDocuments, bShow);
}

void CFileTreeCtrl::SetShowUserProfile(BOOL bShow) {
  SetOption(m_bShowUserProfile, bShow);
}

void CFileTreeCtrl::SetShowMyComputer(BOOL bShow) {
  SetOption(m_bShowMyComputer, bShow);
}

// The folder is stored normalized because FindStart and SelectPath test it as a prefix of
// normalized paths. While it is not empty it replaces the special roots and drives. bShowAsItem
// decides whether the folder gets an item of its own or only its contents are listed.
void CFileTreeCtrl::SetRootFolder(const CString& strFolder, BOOL bShowAsItem) {
  m_strRootFolder = CString(filetree::NormalizePath(Str(strFolder)).c_str());
  m_bRootFolderItem = bShowAsItem;
  Refresh();
}

void CFileTreeCtrl::SetHiddenDriveTypes(DWORD dwMask) {
  m_dwHiddenDriveTypes = dwMask;
  Refresh();
}

void CFileTreeCtrl::SetDisplayTextMode(int nMode) {
  m_nDisplayTextMode = nMode;
  Refresh();
}

// Switching on only sets the flag; the monitor starts with the next selection change, in
// OnSelChanged. Switching off stops a running one right away.
void CFileTreeCtrl::SetMonitorChanges(BOOL bMonitor) {
  ::InterlockedExchange(&m_lMonitorChanges, bMonitor ? TRUE : FALSE);
  if (!bMonitor) StopMonitor();
}

// --- building --------------------------------------------------------------------------------

void CFileTreeCtrl::RedrawOn() {
  // What changed while drawing was off was never invalidated: the whole tree is drawn again.
  SetRedraw(TRUE);
  Invalidate();
}

// Stands in for the base method so that the kept handles are reset together with the items. The
// records are freed by the delete notifications. Without a window nothing is touched.
BOOL CFileTreeCtrl::DeleteAllItems() {
  if (!GetSafeHwnd()) return FALSE;
  const BOOL done = CTreeCtrl::DeleteAllItems();
  m_hNetworkRoot = m_hDesktop = m_hMyDocuments = m_hMyComputer = m_hUserProfile = m_hRootFolder = nullptr;
  m_hBaseParent = TVI_ROOT;
  return done;
}

CString CFileTreeCtrl::FolderPathOf(int nCsidl) const {
  char path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPath(nullptr, nCsidl, nullptr, SHGFP_TYPE_CURRENT, path))) return CString();
  // Normalized so that Refresh can compare the desktop and home folders with a plain !=.
  return CString(filetree::NormalizePath(path).c_str());
}

// Rebuilds the whole tree and then tries to put the selection back by path, since the old handles
// die with the items. The path and the expanded state must therefore be read before
// DeleteAllItems.
void CFileTreeCtrl::Refresh() {
  if (!GetSafeHwnd()) return;
  CWaitCursor wait;
  SetRedraw(FALSE);
  // After DeleteAllItems this handle is dead; below it serves only to tell whether there was a
  // selection.
  const HTREEITEM caret = GetSelectedItem();
  const CString selected = GetItemPath(caret);
  const BOOL expanded = caret && IsItemExpanded(caret);

  // Must come before the tree is filled: AddChildren asks the share list for each folder that may
  // need the overlay.
  GetShareList().Enumerate();
  StopMonitor();
  DeleteAllItems();
  RememberDrives();

  if (!m_strRootFolder.IsEmpty()) {
    // DeleteAllItems has set the base parent to TVI_ROOT, so AddChildren either lists the folder's
    // contents at top level or inserts the folder as one item.
    AddChildren(m_strRootFolder, m_hBaseParent, FALSE, TRUE);
  } else {
    if (m_bShowDesktop) {
      const CString desktop = FolderPathOf(CSIDL_DESKTOP);
      const CString home = FolderPathOf(CSIDL_PROFILE);
      // The desktop's own folders follow the special roots only when it is a folder of its own:
      // where the desktop is the home folder, Home already lists them.
      m_strDesktopPath = (IsFolder(desktop) && desktop != home) ? desktop : CString();
      // The desktop item becomes the base parent, so that AddSpecialRoots and the desktop's
      // folders land under it and not beside it.
      m_hDesktop = m_hBaseParent =
          InsertSpecialRoot(TVI_ROOT, CSIDL_DESKTOP, CFileTreeItem::kDesktop, desktop, "Desktop");
    } else {
      m_strDesktopPath.Empty();
      m_hBaseParent = TVI_ROOT;
    }
    AddSpecialRoots();
    // The last argument must be FALSE, or the special roots inserted a moment ago would be
    // deleted. The sort at the end of AddChildren then orders both groups together by
    // CompareRecords.
    if (!m_strDesktopPath.IsEmpty()) AddChildren(m_strDesktopPath, m_hBaseParent, FALSE, FALSE);
  }

  // Putting the selection back is no step of the user's: the history stays as it was.
  HTREEITEM restored = nullptr;
  const BOOL navigating = m_bNavigatingHistory;
  m_bNavigatingHistory = TRUE;
  // Computer and Network have an empty path and are not selected again by this route.
  if (caret && !selected.IsEmpty()) restored = SelectPath(selected, expanded);
  m_bNavigatingHistory = navigating;
  // With nothing restored, the desktop is opened so that the user does not face a single closed
  // item.
  if (!restored && m_hDesktop) Expand(m_hDesktop, TVE_EXPAND);
  RedrawOn();
}

// InsertItem takes over the record. No children are probed, so the item gets a button at once and
// is filled when first opened. A failed icon lookup gives -1, which std::max turns into image 0.
HTREEITEM CFileTreeCtrl::InsertSpecialRoot(HTREEITEM hParent, int nCsidl, BYTE nKind, const CString& strPath,
                                           const CString& strFallbackName) {
  auto* record = new CFileTreeItem;
  record->m_nKind = nKind;
  record->m_strPath = strPath;
  int image = 0, selectedImage = 0;
  record->m_strName = SpecialRootName(nCsidl, &image, &selectedImage);
  if (record->m_strName.IsEmpty()) record->m_strName = strFallbackName;
  return InsertItem(hParent, record, FALSE, std::max(image, 0), std::max(selectedImage, 0), FALSE);
}

// Returns an empty name when the shell does not know the folder or has no name for it; the callers
// have their own fallback. The image pointers may be null, which saves the icon lookups, and are
// left untouched if the location itself is not found.
CString CFileTreeCtrl::SpecialRootName(int nCsidl, int* pImage, int* pSelectedImage) {
  CString name;
  LPITEMIDLIST pidl = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, nCsidl, &pidl))) return name;
  SHFILEINFO info{};
  if (::SHGetFileInfo(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME))
    name = info.szDisplayName;
  // The icons must be read while the pidl is still allocated; it is freed just below, through the
  // shell's allocator or, if that was not obtained, with ILFree.
  if (pImage) *pImage = GetPidlIcon(pidl);
  if (pSelectedImage) *pSelectedImage = GetPidlSelectedIcon(pidl);
  if (m_pMalloc)
    m_pMalloc->Free(pidl);
  else
    ::ILFree(pidl);
  return name;
}

// Changes only the texts, so selection, open branches and handles survive, unlike with Refresh.
// Roots that are not shown have a null handle, get no record and are skipped.
void CFileTreeCtrl::RenamePlaces() {
  if (!GetSafeHwnd()) return;
  const struct {
    HTREEITEM item;
    int csidl;
  } roots[] = {{m_hDesktop, CSIDL_DESKTOP},
               {m_hUserProfile, CSIDL_PROFILE},
               {m_hMyDocuments, CSIDL_PERSONAL},
               {m_hMyComputer, CSIDL_DRIVES},
               {m_hNetworkRoot, CSIDL_NETWORK}};
  for (const auto& root : roots) {
    CFileTreeItem* record = GetItemRecord(root.item);
    if (!record) continue;
    const CString name = SpecialRootName(root.csidl, nullptr, nullptr);
    // A failed lookup keeps the name the item already has.
    if (name.IsEmpty()) continue;
    record->m_strName = name;
    SetItemText(root.item, GetDisplayText(record));
  }
  // The drives, under Computer or right under the base parent.
  const HTREEITEM drives = m_bShowMyComputer ? m_hMyComputer : m_hBaseParent;
  if (!drives) return;
  // Under the base parent the drives share their level with the other roots, hence the test of the
  // record's kind.
  for (HTREEITEM child = drives == TVI_ROOT ? GetRootItem() : GetChildItem(drives); child;
       child = GetNextSiblingItem(child))
    if (CFileTreeItem* record = GetItemRecord(child); record && record->m_nKind == CFileTreeItem::kDrive)
      SetItemText(child, ItemText(record));
}

// Called by Refresh and again by ExpandItem when a closed desktop is reopened. Besides inserting
// items it stores the paths that FindStart later matches against. Computer is filled only when it
// is opened; without it the drives are added here directly.
void CFileTreeCtrl::AddSpecialRoots() {
  if (m_bShowUserProfile) {
    m_strUserProfilePath = FolderPathOf(CSIDL_PROFILE);
    m_hUserProfile =
        InsertSpecialRoot(m_hBaseParent, CSIDL_PROFILE, CFileTreeItem::kUserProfile, m_strUserProfilePath,
                          CString(pictavo::path::FileName(Str(m_strUserProfilePath)).data()));
  }
  if (m_bShowMyDocuments) {
    // A documents folder the user never made gets no item: it would vanish at the first click.
    const CString documents = FolderPathOf(CSIDL_PERSONAL);
    // Clearing the stored path also keeps FindStart from starting a walk at an item that was not
    // made.
    m_strMyDocumentsPath = IsFolder(documents) ? documents : CString();
    if (!m_strMyDocumentsPath.IsEmpty())
      m_hMyDocuments =
          InsertSpecialRoot(m_hBaseParent, CSIDL_PERSONAL, CFileTreeItem::kMyDocuments, m_strMyDocumentsPath,
                            CString(pictavo::path::FileName(Str(documents)).data()));
  }
  if (m_bShowMyComputer)
    m_hMyComputer =
        InsertSpecialRoot(m_hBaseParent, CSIDL_DRIVES, CFileTreeItem::kMyComputer, CString(), "Computer");
  else
    AddDrives(m_hBaseParent, FALSE);
  if (m_bShowNetwork)
    m_hNetworkRoot =
        InsertSpecialRoot(m_hBaseParent, CSIDL_NETWORK, CFileTreeItem::kNetwork, CString(), "Network");
}

// Takes ownership of pData. Once inserted, the record lives until OnDeleteItem frees it; if the
// insertion fails it is deleted here, so callers must not touch it after a null result.
HTREEITEM CFileTreeCtrl::InsertItem(HTREEITEM hParent, CFileTreeItem* pData, BOOL bShared, int nImage,
                                    int nSelectedImage, BOOL bTestChildren) {
  if (!pData) return nullptr;
  // A named local because pszText points into its buffer, which has to last until the insert call
  // returns.
  const CString text = ItemText(pData);
  TVINSERTSTRUCT insert{};
  insert.hParent = hParent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<LPSTR>(text.GetString());
  insert.item.iImage = nImage;
  insert.item.iSelectedImage = nSelectedImage;
  insert.item.lParam = reinterpret_cast<LPARAM>(pData);
  // Without the probe the item gets a button on trust, and the first opening shows whether there
  // is anything inside. With it the disk is searched now, up to the first acceptable entry; a file
  // has none and gets no button.
  insert.item.cChildren = bTestChildren ? (HasChildren(pData->m_strPath) ? 1 : 0) : 1;
  if (bShared) {
    insert.item.mask |= TVIF_STATE;
    // Overlay numbers sit in bits 8 to 11 of the state, so overlay 1 becomes 0x100. stateMask
    // limits the change to those bits.
    insert.item.state = INDEXTOOVERLAYMASK(1);
    insert.item.stateMask = TVIS_OVERLAYMASK;
  }
  const HTREEITEM item = CTreeCtrl::InsertItem(&insert);
  if (!item) delete pData;
  return item;
}

CString CFileTreeCtrl::ItemText(CFileTreeItem* pData) {
  return pData->m_nKind == CFileTreeItem::kDrive && m_bShellDriveNames ? GetShellDisplayName(pData->m_strPath)
                                                                       : GetDisplayText(pData);
}

// Works out the label and, as a side effect, notes on the record whether the label hides an
// extension. The record's name is never shortened, which is why FindChild can go on comparing
// whole names.
CString CFileTreeCtrl::GetDisplayText(CFileTreeItem* pData) {
  if (!pData) return CString();
  CString text = pData->m_strName;
  // Cleared first, so that a flag left from another display mode does not stick.
  pData->m_bExtensionHidden = FALSE;
  // IsFile asks the disk, so a folder with a dot in its name keeps it whole. For a file the length
  // of the extension is cut from the end: a name of 9 characters with an extension of 4 keeps its
  // first 5.
  if (m_nDisplayTextMode == 0 && IsFile(pData->m_strPath)) {
    const std::string name = Str(pData->m_strName);
    text = CString(std::string(name.substr(0, name.size() - pictavo::path::Extension(name).size())).c_str());
    pData->m_bExtensionHidden = text != pData->m_strName;
  }
  // Mode 2 shows names as the desktop's file manager does: whole, extension included.
  return text;
}

// Decides only whether an item gets a button, so it stops at the first hit. Folders are tried
// first, and files only when they are shown.
BOOL CFileTreeCtrl::HasChildren(const CString& strPath) {
  if (strPath.IsEmpty()) return FALSE;
  // Answered without reading the medium; ExpandItem checks for it when the drive is opened.
  if (IsRemovableDrive(strPath)) return TRUE;
  {
    CFileFind find;
    BOOL more = find.FindFile(Pattern(strPath, "*.*"));
    // FindFile only starts the search; FindNextFile loads an entry and tells whether another
    // follows. The last entry therefore arrives together with FALSE and must still be examined,
    // which is why the call stands at the top of the body.
    while (more) {
      more = find.FindNextFile();
      if (IsAcceptableFolder(find)) return TRUE;
    }
  }
  if (!m_lShowFiles) return FALSE;
  for (INT_PTR i = 0; i < m_arrFileMasks.GetSize(); ++i) {
    CFileFind find;
    BOOL more = find.FindFile(Pattern(strPath, m_arrFileMasks[i]));
    while (more) {
      more = find.FindNextFile();
      if (!find.IsDirectory() && IsAcceptableFile(find)) return TRUE;
    }
  }
  return FALSE;
}

BOOL CFileTreeCtrl::IsAcceptableFile(const CFileFind& find) {
  return m_lShowFiles && !find.IsDirectory() && !find.MatchesMask(m_dwExcludedFileAttributes);
}

// The dots entries must go: "." leads back to the same folder and ".." to its parent, so the tree
// would never end.
BOOL CFileTreeCtrl::IsAcceptableFolder(const CFileFind& find) {
  return find.IsDirectory() && !find.IsDots() && !find.MatchesMask(m_dwExcludedFolderAttributes);
}

// Reads one level of strPath and hangs it under hParent; deeper levels wait until they are opened.
// bRedrawOff must be FALSE when the caller has switched drawing off itself, as Refresh does, since
// RedrawOn here would end that too early.
void CFileTreeCtrl::AddChildren(const CString& strPath, HTREEITEM hParent, BOOL bRedrawOff,
                                BOOL bDeleteExisting) {
  CWaitCursor wait;
  if (bRedrawOff) SetRedraw(FALSE);
  if (bDeleteExisting && hParent) {
    HTREEITEM child = hParent == TVI_ROOT ? GetRootItem() : GetChildItem(hParent);
    while (child) {
      // The sibling has to be fetched before the item is deleted, because a deleted handle leads
      // nowhere.
      const HTREEITEM next = GetNextSiblingItem(child);
      CTreeCtrl::DeleteItem(child);
      child = next;
    }
  }
  // A root folder shown as an item: at the base level only that one item is inserted, and strPath
  // is not listed.
  if (m_bRootFolderItem && !m_strRootFolder.IsEmpty() && hParent == m_hBaseParent) {
    auto* record = new CFileTreeItem;
    record->m_nKind = CFileTreeItem::kFolder;
    record->m_strPath = record->m_strName = m_strRootFolder;
    m_hRootFolder = InsertItem(hParent, record, FALSE, GetPathIcon(m_strRootFolder),
                               GetPathSelectedIcon(m_strRootFolder), TRUE);
    // Opening it comes back here through OnItemExpanding and ExpandItem, now with the folder's
    // item as hParent. That differs from the base parent, so the second call lists the contents
    // and does not recurse further.
    if (m_hRootFolder) Expand(m_hRootFolder, TVE_EXPAND);
    if (bRedrawOff) RedrawOn();
    return;
  }

  int added = 0;
  {
    CFileFind find;
    BOOL more = find.FindFile(Pattern(strPath, "*.*"));
    while (more) {
      more = find.FindNextFile();
      if (!IsAcceptableFolder(find)) continue;
      auto* record = new CFileTreeItem;
      record->m_nKind = CFileTreeItem::kFolder;
      record->m_strName = find.GetFileName();
      record->m_strPath = CString(filetree::JoinPath(Str(strPath), Str(record->m_strName)).c_str());
      // The option is tested first, so the share list is not searched for overlays nobody sees.
      const BOOL shared = m_bSharedOverlay && IsShared(record->m_strPath);
      if (InsertItem(hParent, record, shared, GetPathIcon(record->m_strPath),
                     GetPathSelectedIcon(record->m_strPath), TRUE))
        ++added;
    }
  }
  if (m_lShowFiles) {
    for (INT_PTR i = 0; i < m_arrFileMasks.GetSize(); ++i) {
      CFileFind find;
      BOOL more = find.FindFile(Pattern(strPath, m_arrFileMasks[i]));
      while (more) {
        more = find.FindNextFile();
        if (find.IsDirectory() || !IsAcceptableFile(find)) continue;
        auto* record = new CFileTreeItem;
        record->m_nKind = CFileTreeItem::kFile;
        record->m_strName = find.GetFileName();
        record->m_strPath = CString(filetree::JoinPath(Str(strPath), Str(record->m_strName)).c_str());
        if (InsertItem(hParent, record, FALSE, GetPathIcon(record->m_strPath),
                       GetPathSelectedIcon(record->m_strPath), TRUE))
          ++added;
      }
    }
  }
  // Sorts everything directly under hParent, including items that were there before this call.
  TVSORTCB sort{hParent, CompareChildren, 0};
  SortChildrenCB(&sort);
  // Nothing was found, so the button goes. The base parent is left out because it may hold special
  // roots or drives even when its folder is empty.
  if (added == 0 && hParent != m_hBaseParent) SetHasChildren(hParent, 0);
  if (bRedrawOff) RedrawOn();
}

// SHGFI_PIDL makes the shell read the first argument as an item list and not as text, hence the
// cast. The result is an index into the system image list, or -1 on failure.
int CFileTreeCtrl::GetPidlIcon(LPCITEMIDLIST pidl) {
  SHFILEINFO info{};
  if (!::SHGetFileInfo(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_LINKOVERLAY))
    return -1;
  return info.iIcon;
}

int CFileTreeCtrl::GetPidlSelectedIcon(LPCITEMIDLIST pidl) {
  SHFILEINFO info{};
  if (!::SHGetFileInfo(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON))
    return -1;
  return info.iIcon;
}

int CFileTreeCtrl::GetPathIcon(const CString& strPath) {
  SHFILEINFO info{};
  if (!::SHGetFileInfo(strPath, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return -1;
  return info.iIcon;
}

int CFileTreeCtrl::GetPathSelectedIcon(const CString& strPath) {
  SHFILEINFO info{};
  if (!::SHGetFileInfo(strPath, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON))
    return -1;
  return info.iIcon;
}

// Wraps the base call, which delivers both images at once, and returns the normal one; -1 stands
// for a null handle or a failed call.
int CFileTreeCtrl::GetItemImage(HTREEITEM hItem) {
  int image = -1, selected = -1;
  return hItem && CTreeCtrl::GetItemImage(hItem, image, selected) ? image : -1;
}

int CFileTreeCtrl::GetItemSelectedImage(HTREEITEM hItem) {
  int image = -1, selected = -1;
  return hItem && CTreeCtrl::GetItemImage(hItem, image, selected) ? selected : -1;
}

// Compares the labels as shown, which may lack an extension. FindChild compares the names in the
// records, so the two can disagree about the same child.
BOOL CFileTreeCtrl::HasChildNamed(HTREEITEM hParent, const CString& strText) {
  for (HTREEITEM child = GetChildItem(hParent); child; child = GetNextSiblingItem(child))
    if (GetItemText(child) == strText) return TRUE;
  return FALSE;
}

HTREEITEM CFileTreeCtrl::FindChild(HTREEITEM hParent, const CString& strName) {
  // Linux names keep their case: "Photos" and "photos" are two folders, and a remembered folder
  // that is gone must not open its namesake in another case.
  const std::string wanted = Str(strName);
  for (HTREEITEM child = hParent == TVI_ROOT ? GetRootItem() : GetChildItem(hParent); child;
       child = GetNextSiblingItem(child)) {
    const CFileTreeItem* record = GetItemRecord(child);
    if (record && Str(record->m_strName) == wanted) return child;
  }
  return nullptr;
}

// Two items must not share a record, because OnDeleteItem would free it twice; the new item gets a
// deep copy. As in InsertItem, the copy is deleted here if the insertion fails.
HTREEITEM CFileTreeCtrl::CopyItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hAfter) {
  const CFileTreeItem* record = GetItemRecord(hItem);
  TVITEM item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE | TVIF_HANDLE;
  item.hItem = hItem;
  item.stateMask = 0xFFFF;
  if (!GetItem(&item)) return nullptr;
  const CString text = GetItemText(hItem);
  TVINSERTSTRUCT insert{};
  insert.hParent = hNewParent;
  insert.hInsertAfter = hAfter;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE | TVIF_PARAM;
  insert.item.pszText = const_cast<LPSTR>(text.GetString());
  insert.item.iImage = item.iImage;
  insert.item.iSelectedImage = item.iSelectedImage;
  insert.item.cChildren = item.cChildren;
  // Dropping these flags makes the copy start closed and unselected. TVIS_EXPANDEDONCE matters
  // most: while it is set the control sends no expanding notification, so a copy without children
  // would never be filled. Overlay bits are kept.
  insert.item.state = item.state & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
  insert.item.stateMask = 0xFFFF & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
  auto* copy = record ? new CFileTreeItem(*record) : nullptr;
  insert.item.lParam = reinterpret_cast<LPARAM>(copy);
  const HTREEITEM made = CTreeCtrl::InsertItem(&insert);
  if (!made) delete copy;
  return made;
}

// Copies the item and then, depth first, the children that are loaded; appending each one keeps
// their order. Folders never opened keep their button and are filled later. hNewParent must not be
// hItem or lie below it, or the loop would run into the copies it is making.
HTREEITEM CFileTreeCtrl::CopyBranch(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hAfter) {
  const HTREEITEM made = CopyItem(hItem, hNewParent, hAfter);
  if (!made) return nullptr;
  for (HTREEITEM child = GetChildItem(hItem); child; child = GetNextSiblingItem(child))
    CopyBranch(child, made, TVI_LAST);
  return made;
}

// Reads the button flag and not the real children. Flag set with no child present is the mark of
// an item not yet filled, and OnItemExpanding, FillOrExpand and SelectPath all act on it.
BOOL CFileTreeCtrl::GetHasChildren(HTREEITEM hItem) {
  TVITEM item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = hItem;
  return hItem && GetItem(&item) && item.cChildren != 0;
}

void CFileTreeCtrl::SetHasChildren(HTREEITEM hItem, int nValue) {
  if (!hItem || hItem == TVI_ROOT) return;
  TVITEM item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = hItem;
  item.cChildren = nValue;
  SetItem(&item);
}

BOOL CFileTreeCtrl::IsItemExpanded(HTREEITEM hItem) {
  return hItem && (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED);
}

// The desktop is covered by m_hBaseParent. A null handle would match any root that is not shown,
// so callers must rule it out first, as OnSelChanged does.
bool CFileTreeCtrl::IsSpecialRoot(HTREEITEM hItem) const {
  return hItem == m_hBaseParent || hItem == m_hMyDocuments || hItem == m_hUserProfile ||
         hItem == m_hNetworkRoot || hItem == m_hMyComputer;
}

void CFileTreeCtrl::RemoveVanished(HTREEITEM hItem) {
  // Asked for before the deletion, after which the item can no longer name its parent.
  const HTREEITEM parent = GetParentItem(hItem);
  CTreeCtrl::DeleteItem(hItem);
  // The parent loses its button only when nothing else is left under it.
  if (parent && !GetChildItem(parent)) SetHasChildren(parent, 0);
}

// Fills an item according to what it stands for: the base parent, Computer, a network node or a
// path on disk. It inserts children but does not open the item. An item whose folder is gone is
// removed, so hItem may be dead on return.
void CFileTreeCtrl::ExpandItem(HTREEITEM hItem) {
  if (!hItem) return;
  // Closing the desktop deleted the special roots along with its folders. Both are built again
  // here, in the same order as in Refresh.
  if (hItem == m_hBaseParent && m_strRootFolder.IsEmpty()) {
    AddSpecialRoots();
    if (!m_strDesktopPath.IsEmpty()) AddChildren(m_strDesktopPath, m_hBaseParent, FALSE, FALSE);
    return;
  }
  CFileTreeItem* record = GetItemRecord(hItem);
  if (!record) return;
  if (hItem == m_hMyComputer) {
    CWaitCursor wait;
    AddDrives(hItem, FALSE);
    return;
  }
  // A network record whose path can be reached as a folder is not handled here but falls through
  // and is listed like any other folder.
  if (hItem == m_hNetworkRoot || (record->m_pNetResource && !IsFolder(record->m_strPath))) {
    CWaitCursor wait;
    AddNetworkChildren(hItem);
    return;
  }
  const CString path = record->m_strPath;
  if (path.IsEmpty()) return;
  if (CheckDriveMedia(path)) {
    if (IsFolder(path)) {
      // Children that are already loaded stay as they are.
      if (!GetChildItem(hItem)) AddChildren(path, hItem, TRUE, TRUE);
    } else {
      RemoveVanished(hItem);
    }
  } else if (hItem != m_hBaseParent) {
    // The drive has no medium: its old children are thrown away and the button is removed. The
    // flag makes OnItemExpanding ignore a notification from this collapse, which would otherwise
    // start its own collapse and put a button back.
    CWaitCursor wait;
    m_bCollapsingReset = TRUE;
    CTreeCtrl::Expand(hItem, TVE_COLLAPSE | TVE_COLLAPSERESET);
    m_bCollapsingReset = FALSE;
    SetHasChildren(hItem, 0);
  }
}

// Children are loaded just before an item opens and thrown away when it closes, so reopening reads
// the disk afresh. FALSE lets the notification go on to the parent window, and the zero result
// allows the change.
BOOL CFileTreeCtrl::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  const HTREEITEM item = nm->itemNew.hItem;
  *pResult = 0;
  if (m_bCollapsingReset || !item) return FALSE;
  if ((nm->action & TVE_ACTIONMASK) == TVE_EXPAND) {
    if (GetHasChildren(item) && !GetChildItem(item)) ExpandItem(item);
  } else if ((nm->action & TVE_ACTIONMASK) == TVE_COLLAPSE) {
    CWaitCursor wait;
    // Collapsing with reset deletes the children, so the button state is noted first and set again
    // afterwards; without a button the user could not reopen the item.
    const int before = GetHasChildren(item) ? 1 : 0;
    const CFileTreeItem* record = GetItemRecord(item);
    // False only for a network record that is not a share, that is, one with no resource or with
    // another display type. Its button is left as the collapse leaves it.
    const bool keepsButton =
        !(record && record->m_nKind == CFileTreeItem::kNetwork &&
          !(record->m_pNetResource && record->m_pNetResource->dwDisplayType == RESOURCEDISPLAYTYPE_SHARE));
    m_bCollapsingReset = TRUE;
    CTreeCtrl::Expand(item, TVE_COLLAPSE | TVE_COLLAPSERESET);
    m_bCollapsingReset = FALSE;
    if (keepsButton && GetItemRecord(item)) SetHasChildren(item, before);
  }
  return FALSE;
}

// --- paths to items --------------------------------------------------------------------------

void CFileTreeCtrl::FillOrExpand(HTREEITEM hItem) {
  if (!hItem || hItem == TVI_ROOT) return;
  if (GetHasChildren(hItem) && !GetChildItem(hItem))
    ExpandItem(hItem);
  else
    Expand(hItem, TVE_EXPAND);
}

HTREEITEM CFileTreeCtrl::FindDriveChild(HTREEITEM hComputer, const std::string& strPath, std::string* pRest) {
  // The deepest mount point that holds the path: a nested mount is its own drive.
  HTREEITEM best = nullptr;
  size_t bestLength = 0;
  for (HTREEITEM child = hComputer == TVI_ROOT ? GetRootItem() : GetChildItem(hComputer); child;
       child = GetNextSiblingItem(child)) {
    const CFileTreeItem* record = GetItemRecord(child);
    if (!record || record->m_nKind != CFileTreeItem::kDrive) continue;
    const std::string mount = filetree::NormalizePath(Str(record->m_strPath));
    std::string rest;
    // With drives at / and /mnt/usb, the path /mnt/usb/a has both as a prefix; the longer mount
    // wins whichever comes first. pRest is written only together with a new best, so it fits the
    // item returned.
    if (filetree::HasPathPrefix(strPath, mount, false, &rest) && (!best || mount.size() > bestLength)) {
      best = child;
      bestLength = mount.size();
      if (pRest) *pRest = rest;
    }
  }
  return best;
}

// Chooses the item where a walk begins and puts what is left of the path into pRest. The first
// match wins: desktop, then home, then documents. With /home/user as home, /home/user/Documents/x
// starts at the home item even when documents has its own. pDriveFirst tells WalkPath to pick a
// drive before going down.
HTREEITEM CFileTreeCtrl::FindStart(const std::string& strPath, bool bFill, std::string* pRest,
                                   bool* pDriveFirst) {
  *pDriveFirst = false;
  if (!m_strRootFolder.IsEmpty()) {
    // With a root folder set, a path outside it has no place in the tree.
    if (!filetree::HasPathPrefix(strPath, Str(m_strRootFolder), false, pRest)) return nullptr;
    return m_hRootFolder ? m_hRootFolder : m_hBaseParent;
  }
  // Paths that start with "\\" name network shares elsewhere; here they are plain paths (the
  // separators fold into one), so the network node never starts a walk.

  // A desktop that was closed lost its special items: open it again first.
  if (m_hDesktop && !GetChildItem(m_hDesktop) && bFill) FillOrExpand(m_hDesktop);

  // Has to be built after the desktop was reopened above: that creates new items for home and
  // documents, and the handles copied into this table must be the new ones.
  const struct {
    const CString* path;
    HTREEITEM item;
  } roots[] = {{&m_strDesktopPath, m_hDesktop},
               {&m_strUserProfilePath, m_hUserProfile},
               {&m_strMyDocumentsPath, m_hMyDocuments}};
  for (const auto& root : roots) {
    if (root.path->IsEmpty() || !root.item) continue;
    if (!filetree::HasPathPrefix(strPath, Str(*root.path), false, pRest)) continue;
    if (bFill) {
      FillOrExpand(root.item);
      // The desktop itself was asked for, so nothing below it is needed and it is closed again.
      if (root.item == m_hDesktop && pRest->empty()) CTreeCtrl::Expand(root.item, TVE_COLLAPSE);
    }
    return root.item;
  }
  if (m_hMyComputer) {
    if (bFill) FillOrExpand(m_hMyComputer);
    *pDriveFirst = true;
    *pRest = strPath;
    return m_hMyComputer;
  }
  if (!m_bShowMyComputer) {
    // The drives sit right under the base parent.
    *pDriveFirst = true;
    *pRest = strPath;
    return m_hBaseParent;
  }
  // Computer should be shown but has no item, so there is no place to look for drives.
  return nullptr;
}

// Goes down one path component at a time. bFill loads levels that are not loaded yet, and bSelect
// selects every folder passed on the way. With both FALSE it is a pure lookup. Null means that
// some component was not found.
HTREEITEM CFileTreeCtrl::WalkPath(const CString& strPath, bool bFill, bool bSelect) {
  const std::string path = filetree::NormalizePath(Str(strPath));
  if (path.empty() || !GetSafeHwnd()) return nullptr;
  std::string rest;
  bool driveFirst = false;
  HTREEITEM current = FindStart(path, bFill, &rest, &driveFirst);
  if (!current) return nullptr;
  const bool targetIsDrive = IsDrive(strPath);
  if (driveFirst) {
    current = FindDriveChild(current, path, &rest);
    if (!current) return nullptr;
    if (!rest.empty() && bSelect) {
      Select(current, TVGN_CARET);
      // OnSelChanged may remove the item during Select. A selection that landed elsewhere means
      // that current must not be used any more.
      if (GetSelectedItem() != current) return nullptr;
    }
    if (!rest.empty() && bFill) FillOrExpand(current);
  }
  const std::vector<std::string> parts = filetree::SplitComponents(rest);
  for (size_t i = 0; i < parts.size(); ++i) {
    const HTREEITEM child = FindChild(current, CString(parts[i].c_str()));
    if (!child) return nullptr;  // the deepest folder reached stays selected
    current = child;
    // The last component is neither selected nor filled here; SelectPath does that. For
    // /home/user/a/b starting at home, a is selected and filled, and b is only returned.
    if (i + 1 < parts.size() && !targetIsDrive) {
      if (bSelect) {
        Select(current, TVGN_CARET);
        // A folder that went away from the disk was removed by its selection.
        if (GetSelectedItem() != current) return nullptr;
      }
      if (bFill) FillOrExpand(current);
    }
  }
  // An empty rest can leave the walk at TVI_ROOT, when a root folder without its own item is asked
  // for; that is no item to hand out.
  return current == TVI_ROOT ? nullptr : current;
}

HTREEITEM CFileTreeCtrl::SelectPath(const CString& strPath, BOOL bExpand) {
  if (!GetSafeHwnd()) return nullptr;
  const std::string path = filetree::NormalizePath(Str(strPath));
  if (path.empty()) return nullptr;
  if (!m_strRootFolder.IsEmpty()) {
    std::string rest;
    if (!filetree::HasPathPrefix(path, Str(m_strRootFolder), false, &rest)) return nullptr;
    if (rest.empty()) {
      if (m_hRootFolder) Select(m_hRootFolder, TVGN_CARET);
      // Null when the root folder is set but not shown as an item, since there is nothing to
      // select.
      return m_hRootFolder;
    }
  }
  SetRedraw(FALSE);
  HTREEITEM result = WalkPath(strPath, true, true);
  if (result) {
    Select(result, TVGN_CARET);
    // The selection handler removes an item that is gone from the disk, and the control then
    // selects another one; the path counts as not found.
    if (GetSelectedItem() != result) {
      result = nullptr;
    } else if (bExpand) {
      // Filled beforehand, so that OnItemExpanding, called by the Expand below, finds children and
      // does not read the folder again.
      if (GetHasChildren(result) && !GetChildItem(result)) ExpandItem(result);
      if (GetItemRecord(result)) Expand(result, TVE_EXPAND);
    }
  }
  RedrawOn();
  return result;
}

// Finds only what is already loaded: a path below a folder that was never opened, or was closed
// since, gives null although it exists on disk.
HTREEITEM CFileTreeCtrl::FindItemByPath(const CString& strPath) {
  return WalkPath(strPath, false, false);
}

// --- notifications ---------------------------------------------------------------------------

BOOL CFileTreeCtrl::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  *pResult = 0;
  const HTREEITEM item = nm->itemNew.hItem;
  const CFileTreeItem* record = GetItemRecord(item);
  // A copy, because RemoveVanished below frees the record.
  const CString path = record ? record->m_strPath : CString();
  // Only ordinary files and folders are checked. Special roots and network nodes may have no path
  // on disk, and a drive without a medium must not be taken for a vanished item.
  if (item && record && !IsSpecialRoot(item) && record->m_nKind != CFileTreeItem::kNetwork &&
      !IsDrive(path) && ::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
    // Gone from the disk: the item goes, and its selection is not passed on, since the parent
    // would otherwise look at an item that no longer exists (the deletion selects a neighbour,
    // which it hears of).
    RemoveVanished(item);
    return TRUE;
  }
  const HTREEITEM old = nm->itemOld.hItem;
  // Records the item being left, so that going back can return to it. Moves made by the history
  // itself, and the restore in Refresh, set the flag and leave no trace.
  if (old && !m_bNavigatingHistory) {
    const CFileTreeItem* oldRecord = GetItemRecord(old);
    m_history.PushSelection({old, oldRecord ? oldRecord->m_strPath : CString(),
                             oldRecord ? oldRecord->m_nKind : BYTE(CFileTreeItem::kNew)});
  }
  if (IsDrive(path)) {
    DWORD serial = 0;
    GetVolumeSerial(path, &serial);
  }
  // The monitor follows the selection: each change either moves it to the new path or stops it.
  if (m_lMonitorChanges && CanMonitor(path))
    StartMonitor(path);
  else
    StopMonitor();
  // Called last, when history and monitor already match the new selection.
  OnSelectionChanged(pNMHDR, path);
  return FALSE;
}

void CFileTreeCtrl::OnSelectionChanged(NMHDR*, const CString&) {}

BOOL CFileTreeCtrl::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  *pResult = 0;
  const HTREEITEM item = nm->itemOld.hItem;
  if (item && item != TVI_ROOT) {
    // Every removal ends here, whether of one item, a collapsed branch or the whole tree, so code
    // that deletes items must not free their records itself.
    delete reinterpret_cast<CFileTreeItem*>(nm->itemOld.lParam);
    // Closing the desktop deletes the items behind the kept handles: they must not be used again.
    for (HTREEITEM* kept :
         {&m_hNetworkRoot, &m_hDesktop, &m_hMyDocuments, &m_hMyComputer, &m_hUserProfile, &m_hRootFolder})
      if (*kept == item) *kept = nullptr;
    // Later insertions then go to the top level and not under a dead handle.
    if (m_hBaseParent == item) m_hBaseParent = TVI_ROOT;
    // The history holds item handles, and the control may give the same value to a new item.
    m_history.ForgetItem(item);
  }
  return FALSE;
}

BOOL CFileTreeCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(pNMHDR);
  switch (draw->nmcd.dwDrawStage) {
    // Asks the control for a message per item; without this answer the next stage never arrives.
    case CDDS_PREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT: {
      *pResult = 0;
      // Selected items keep the highlight colours, which a changed text colour could make
      // unreadable.
      if (!IsWindowVisible() || (draw->nmcd.uItemState & CDIS_SELECTED)) break;
      const auto item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
      // Each option is tested before the attributes, which are read from the disk every time an
      // item is drawn. An item that would match both gets the compressed colour.
      if (m_bShowCompressed && IsItemCompressed(item))
        draw->clrText = m_clrCompressed;
      else if (m_bShowEncrypted && IsItemEncrypted(item))
        draw->clrText = m_clrEncrypted;
      break;
    }
    default:
      *pResult = 0;
      break;
  }
  // TRUE ends the handling here, so the parent window does not see the drawing notifications.
  return TRUE;
}

void CFileTreeCtrl::OnContextMenu(CWnd* pWnd, CPoint point) {
  CTreeCtrl::OnContextMenu(pWnd, point);
}

// The items must go while the window still exists: their records are freed by OnDeleteItem, which
// needs the control to send its notifications. The monitor is stopped before that.
void CFileTreeCtrl::OnDestroy() {
  StopMonitor();
  DeleteAllItems();
  CTreeCtrl::OnDestroy();
}
