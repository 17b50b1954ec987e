/*
 * Shows the shell's folders as a tree that is read one level at a time, and gathers the checked
 * ones into a list. Each item's lParam points to a heap record with its path, attributes, bound
 * folder and absolute item list; later steps bind, sort, search and report paths from that record.
 * Initialize inserts the root, and expanding, refreshing or selecting a path leads to Populate,
 * which inserts the children, sorts them and then calls OnItemPopulated, where the check tree
 * hands the parent's check down. Collecting walks the loaded items first and reads the disk
 * afterwards for checked folders without loaded children. Records must be freed before their items
 * go.
 */
#include "controls/ShellFolderTree.h"

#include <algorithm>
#include <string>

#include "controls/FolderWalkRun.h"
#include "controls/WaitingPump.h"
#include "modules/log/Log.h"
#include "platform/base/Array.h"
#include "platform/base/Utf8.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/TreeView.h"
#include "platform/mfc/WinApp.h"
#include "platform/shellapi/FileInfo.h"
#include "platform/shellapi/KnownFolders.h"
#include "platform/shellapi/ShellFolder.h"

namespace {

// Each bit has a use here: the sub-folder bit sets the expand button, the file-system bit steers
// the sort order, and the share and link bits choose the overlay icon.
constexpr SFGAOF kAttributeMask = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_SHARE | SFGAO_LINK;
// InsertChild compares the parsing name with this to give the item kind 3, which makes Populate
// keep the shell's order for its children.
constexpr char kComputer[] = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
constexpr char kNetwork[] = "::{208D2C60-3AEA-1069-A2D7-08002B30309D}";
constexpr char kRecycleBin[] = "::{645FF040-5081-101B-9F08-00AA002F954E}";

struct DisplayNames {
  CString normal, parsing, inFolder;
};

// A STRRET as text of any length: paths here may be far longer than a fixed buffer.
bool TextOf(STRRET& strret, LPCITEMIDLIST pidl, CString* out) {
  // StrRetToStr allocates the text, so it is copied into the CString and then released with
  // CoTaskMemFree.
  LPSTR text = nullptr;
  if (FAILED(StrRetToStr(&strret, pidl, &text)) || !text) return false;
  *out = text;
  CoTaskMemFree(text);
  return true;
}

// Asks the folder for the three forms of a child's name in turn. A form that fails or comes back
// empty is replaced by the parsing name, and stays empty if that fails too, so callers must accept
// empty names.
DisplayNames NamesOf(IShellFolder* folder, LPCITEMIDLIST pidl) {
  DisplayNames names;
  const struct {
    SHGDNF flags;
    CString* out;
  } forms[] = {
      {SHGDN_NORMAL, &names.normal}, {SHGDN_FORPARSING, &names.parsing}, {SHGDN_INFOLDER, &names.inFolder}};
  for (const auto& form : forms) {
    STRRET strret{};
    if (SUCCEEDED(folder->GetDisplayNameOf(pidl, form.flags, &strret)) && TextOf(strret, pidl, form.out) &&
        !form.out->IsEmpty())
      continue;
    // A name without text: asked once more for the parsing form.
    STRRET again{};
    if (SUCCEEDED(folder->GetDisplayNameOf(pidl, SHGDN_FORPARSING, &again))) TextOf(again, pidl, form.out);
  }
  return names;
}

// Deleter that lets a unique_ptr hold a COM reference: leaving the scope calls Release instead of
// delete.
struct Released {
  void operator()(IUnknown* object) const {
    if (object) object->Release();
  }
};

// The caller owns the returned reference and must release it; null means the shell gave no desktop
// folder.
IShellFolder* DesktopFolder() {
  IShellFolder* desktop = nullptr;
  return SUCCEEDED(SHGetDesktopFolder(&desktop)) ? desktop : nullptr;
}

int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM) {
  return CShellFolderTree::CompareRecords(reinterpret_cast<const ShellTreeItemData*>(a),
                                          reinterpret_cast<const ShellTreeItemData*>(b));
}

// Lets the user's clicks and keys through while a long walk runs; false once cancelled or when
// the program is quitting.
bool DispatchWaiting(const BOOL* cancel) {
  if (PumpWaitingMessages(true, false)) return false;
  // The flag is read after the messages are dispatched, because the click that sets it may arrive
  // in that very batch. A null pointer means that only quitting stops the walk.
  return !(cancel && *cancel);
}

}  // namespace

// --- the shell folder tree --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CShellFolderTree, CTreeCtrl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDING, OnItemExpanding)
ON_MESSAGE(WM_SHELL_TREE_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CShellFolderTree::CShellFolderTree() {
  // Without the shell allocator the pointer stays null, and the places that free item lists fall
  // back to ILFree.
  if (FAILED(SHGetMalloc(&m_pMalloc))) m_pMalloc = nullptr;
}

CShellFolderTree::~CShellFolderTree() {
  if (m_pMalloc) m_pMalloc->Release();
}

int CShellFolderTree::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  Initialize();
  return 0;
}

void CShellFolderTree::OnDestroy() {
  // The tree control does not own what lParam points to, so the records are freed here while the
  // items can still be enumerated.
  for (HTREEITEM item = GetRootItem(); item; item = GetNextSiblingItem(item)) FreeSubtree(item);
  CTreeCtrl::OnDestroy();
}

// Frees the records of an item and everything below it, children first, but leaves the items
// themselves in the tree. DeleteChildren removes them afterwards.
void CShellFolderTree::FreeSubtree(HTREEITEM hItem) {
  for (HTREEITEM child = GetChildItem(hItem); child; child = GetNextSiblingItem(child)) FreeSubtree(child);
  FreeRecord(RecordOf(hItem));
  // Clearing the data makes RecordOf return null from now on, so a late lookup finds no record
  // rather than a freed one.
  SetItemData(hItem, 0);
}

// Also used for a record whose item could not be inserted, so the folder and the item list may
// each be null.
void CShellFolderTree::FreeRecord(ShellTreeItemData* pRecord) {
  if (!pRecord) return;
  if (pRecord->pFolder) pRecord->pFolder->Release();
  if (pRecord->pidlAbsolute) {
    if (m_pMalloc)
      m_pMalloc->Free(pRecord->pidlAbsolute);
    else
      ILFree(pRecord->pidlAbsolute);
  }
  delete pRecord;
}

ShellTreeItemData* CShellFolderTree::RecordOf(HTREEITEM hItem) const {
  return hItem ? reinterpret_cast<ShellTreeItemData*>(GetItemData(hItem)) : nullptr;
}

void CShellFolderTree::Initialize() {
  // Both OnCreate and a dialog may call this; the flag keeps a second call from adding another
  // root. A call before the window exists leaves the flag unset, so a later one can still do the
  // work.
  if (m_bInitialized || !GetSafeHwnd()) return;
  m_bInitialized = true;
  ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);

  LPITEMIDLIST desktopDirectory = nullptr;
  SHFILEINFO info{};
  HIMAGELIST images = nullptr;
  if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &desktopDirectory)))
    images = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(reinterpret_cast<LPCSTR>(desktopDirectory), 0, &info,
                                                        sizeof info,
                                                        SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON));
  if (!images) {
    // No desktop folder on this machine: the list is the same whichever item asks.
    images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfo("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  }
  ILFree(desktopDirectory);
  if (images) {
    // Registers images 0, 1 and 2 of the list as overlays 1, 2 and 3. InsertChild uses overlay 1
    // for a shared folder and 2 for a link.
    for (int i = 0; i < 3; ++i) ImageList_SetOverlayImage(images, i, i + 1);
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  }

  LPITEMIDLIST desktop = nullptr;
  // The desktop's own item list is empty. InsertChild recognises that and stores the desktop
  // folder itself instead of binding to a child.
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) return;
  HTREEITEM root = InsertChild(desktop, nullptr);
  ILFree(desktop);
  if (!root) return;
  // The root is given the desktop directory's real path, so GetItemPath returns a folder on disk
  // for it. If the directory is not known, the parsing name from InsertChild stays.
  if (ShellTreeItemData* record = RecordOf(root)) {
    char path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPath(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path))) record->strPath = path;
    record->nKind = 4;
  }
  // The children are inserted before the root is expanded, so OnItemExpanding finds them and does
  // not read the level a second time.
  Populate(root);
  InsertDocuments(root);
  Expand(root, TVE_EXPAND);
  SelectPath("C:\\");  // the drive that holds the system: the root file system
}

void CShellFolderTree::InsertDocuments(HTREEITEM hRoot) {
  // The documents folder sits on the desktop, where users look for it; its list is the one
  // under Home, so the folders below it are the same items and a path still selects one way.
  LPITEMIDLIST documents = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &documents)) || !documents) return;
  // A second step in the list means the folder lies deeper than the desktop's own children. A list
  // of Home then Documents is inserted here; a list of one step is skipped, since reading the
  // desktop already covers that level.
  const LPITEMIDLIST second = ILGetNext(documents);
  if (second && !ILIsEmpty(second) && InsertChild(documents, hRoot)) {
    TVSORTCB sort{hRoot, CompareItems, 0};
    SortChildrenCB(&sort);
  }
  ILFree(documents);
}

// Builds the record and the item for one child of hParent, or the root when hParent is null.
// Returns null for a hidden folder or on failure, with nothing left allocated. The caller keeps
// ownership of pidlRelative, because the record holds a combined copy.
HTREEITEM CShellFolderTree::InsertChild(LPCITEMIDLIST pidlRelative, HTREEITEM hParent) {
  ShellTreeItemData* parent = RecordOf(hParent);
  std::unique_ptr<IShellFolder, Released> desktop(DesktopFolder());
  // Names, attributes and binding are all relative to the parent's folder; the desktop stands in
  // when there is no parent or it could not be bound.
  IShellFolder* from = parent && parent->pFolder ? parent->pFolder : desktop.get();
  if (!from) return nullptr;

  DisplayNames names = NamesOf(from, pidlRelative);
  if (!parent && ILIsEmpty(pidlRelative) && names.normal.IsEmpty()) names.normal = "Desktop";
  if (IsHiddenVirtualFolder(names.parsing)) return nullptr;

  SFGAOF attributes = 0;
  if (parent) {
    SFGAOF asked = kAttributeMask;
    // The call takes the wanted bits and overwrites them with the result, which may hold more than
    // was asked, hence the second mask. On failure the attributes stay 0: no button, no overlay,
    // and sorted as a shell item.
    if (SUCCEEDED(from->GetAttributesOf(1, &pidlRelative, &asked))) attributes = asked & kAttributeMask;
  }

  auto* record = new ShellTreeItemData;
  record->pidlAbsolute = ILCombine(parent ? parent->pidlAbsolute : nullptr, pidlRelative);
  if (!record->pidlAbsolute) {
    delete record;
    return nullptr;
  }
  // ILGetSize counts the two-byte terminator. Steps of 20 and 30 bytes give 52, so 50 is stored,
  // which is the running total SelectPath reaches after the same two steps.
  record->cbAbsolute = ILGetSize(record->pidlAbsolute) - 2;
  SHFILEINFO normal{}, open{};
  const auto pidl = reinterpret_cast<LPCSTR>(record->pidlAbsolute);
  SHGetFileInfo(pidl, 0, &normal, sizeof normal, SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON);
  SHGetFileInfo(pidl, 0, &open, sizeof open,
                SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON | SHGFI_OPENICON);
  record->strPath = names.parsing;
  record->uAttributes = attributes;
  record->nKind = names.parsing == kComputer ? 3 : 0;
  if (ILIsEmpty(pidlRelative)) {
    // Ownership of the desktop reference moves to the record here; on the other paths it is
    // released on return.
    record->pFolder = desktop.release();
  } else if (FAILED(from->BindToObject(pidlRelative, nullptr, IID_IShellFolder,
                                       reinterpret_cast<void**>(&record->pFolder)))) {
    // A folder that cannot be bound still gets its item; Populate later treats it as a failed
    // read.
    record->pFolder = nullptr;
  }

  TVINSERTSTRUCT insert{};
  insert.hParent = hParent ? hParent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
  insert.item.pszText = const_cast<LPSTR>(names.normal.GetString());
  insert.item.iImage = normal.iIcon;
  insert.item.iSelectedImage = open.iIcon;
  insert.item.lParam = reinterpret_cast<LPARAM>(record);
  insert.item.stateMask = TVIS_OVERLAYMASK;
  // An item has one overlay, so a folder that is both shared and a link shows the share mark.
  insert.item.state = (attributes & SFGAO_SHARE)  ? INDEXTOOVERLAYMASK(1)
                      : (attributes & SFGAO_LINK) ? INDEXTOOVERLAYMASK(2)
                                                  : 0;
  // A folder with sub-folders shows its expand button until it is opened and read.
  insert.item.cChildren = (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
  HTREEITEM item = InsertItem(&insert);
  // No item took the record over, so it is freed here together with its folder and item list.
  if (!item) FreeRecord(record);
  return item;
}

// Reads one level of sub-folders and inserts them below hItem. It does not remove existing
// children, so callers run it only on an item that has none.
void CShellFolderTree::Populate(HTREEITEM hItem) {
  ShellTreeItemData* record = RecordOf(hItem);
  if (!record) return;
  CWaitCursor wait;
  SetRedraw(FALSE);
  bool any = false;
  bool failed = true;
  IEnumIDList* items = nullptr;
  if (record->pFolder &&
      SUCCEEDED(
          record->pFolder->EnumObjects(GetSafeHwnd(), SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, &items)) &&
      items) {
    failed = false;
    PITEMID_CHILD child = nullptr;
    ULONG fetched = 0;
    while (items->Next(1, &child, &fetched) == S_OK && fetched == 1) {
      // InsertChild stands first on purpose: with any on the left, the short circuit would stop
      // inserting after the first success.
      any = InsertChild(child, hItem) != nullptr || any;
      if (m_pMalloc)
        m_pMalloc->Free(child);
      else
        ILFree(child);
    }
    items->Release();
  }
  TVITEM children{};
  children.mask = TVIF_CHILDREN | TVIF_HANDLE;
  children.hItem = hItem;
  // After a failed read the button stays, so the user can expand again and OnItemExpanding
  // retries. A folder that was read and gave no items loses its button.
  children.cChildren = any || failed ? 1 : 0;
  SetItem(&children);
  if (record->nKind != 3) {
    TVSORTCB sort{hItem, CompareItems, 0};
    SortChildrenCB(&sort);
  }
  // Called once the children are in place and sorted, and before redrawing resumes, so changes
  // made by an override appear together with the new items.
  OnItemPopulated(hItem);
  SetRedraw(TRUE);
}

void CShellFolderTree::OnItemPopulated(HTREEITEM) {}

BOOL CShellFolderTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
  // An item that already has children is not read again; WM_SHELL_TREE_REFRESH is the way to
  // reread it.
  if ((nm->action & TVE_ACTIONMASK) == TVE_EXPAND && !GetChildItem(nm->itemNew.hItem))
    Populate(nm->itemNew.hItem);
  *pResult = 0;
  // FALSE lets the notification go on to the parent window; the zero result allows the expansion.
  return FALSE;
}

void CShellFolderTree::DeleteChildren(HTREEITEM hItem) {
  // The first child is fetched anew each round, since a deleted item can no longer lead to its
  // sibling.
  while (HTREEITEM child = GetChildItem(hItem)) {
    FreeSubtree(child);
    DeleteItem(child);
  }
}

LRESULT CShellFolderTree::OnRefresh(WPARAM wParam, LPARAM) {
  const auto item = reinterpret_cast<HTREEITEM>(wParam);
  if (!item || !RecordOf(item)) return 0;
  // The state is noted before the children go and restored afterwards, so a refresh does not fold
  // an open folder.
  const bool expanded = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  DeleteChildren(item);
  Populate(item);
  if (expanded) Expand(item, TVE_EXPAND);
  return 0;
}

CString CShellFolderTree::GetItemPath(HTREEITEM hItem) const {
  if (!hItem) hItem = GetSelectedItem();
  const ShellTreeItemData* record = RecordOf(hItem);
  return record ? record->strPath : CString();
}

BOOL CShellFolderTree::SelectPath(LPCTSTR lpszPath) {
  HTREEITEM item = GetRootItem();
  std::unique_ptr<IShellFolder, Released> desktop(DesktopFolder());
  if (!item || !desktop || !lpszPath) return FALSE;
  // ParseDisplayName takes a writable wide string, so the path is converted into a buffer of its
  // own.
  std::wstring wide = pictavo::utf8::ToWide(lpszPath);
  LPITEMIDLIST pidl = nullptr;
  if (FAILED(desktop->ParseDisplayName(GetSafeHwnd(), nullptr, wide.data(), nullptr, &pidl, nullptr)) ||
      !pidl)
    return FALSE;
  const auto* bytes = reinterpret_cast<const BYTE*>(pidl);
  UINT walked = 0;
  // Follows the path's item list one step at a time, loading and opening each level on the way. A
  // child matches when its absolute list equals the first walked bytes: with steps of 20 and 30
  // bytes, the first level is compared over 20 bytes and the second over 50. The Documents item on
  // the desktop has a longer list than one step, so the walk goes through Home.
  for (LPCITEMIDLIST step = pidl; step && !ILIsEmpty(step); step = ILGetNext(step)) {
    walked += step->mkid.cb;
    if (!GetChildItem(item)) Populate(item);
    Expand(item, TVE_EXPAND);
    HTREEITEM found = nullptr;
    for (HTREEITEM child = GetChildItem(item); child && !found; child = GetNextSiblingItem(child)) {
      const ShellTreeItemData* record = RecordOf(child);
      if (record && record->cbAbsolute == walked &&
          std::equal(bytes, bytes + walked, reinterpret_cast<const BYTE*>(record->pidlAbsolute)))
        found = child;
    }
    // A missing step, such as a hidden folder, ends the walk. The deepest folder found is then
    // selected and the result is still TRUE.
    if (!found) break;
    item = found;
  }
  ILFree(pidl);
  Select(item, TVGN_CARET);
  EnsureVisible(item);
  return TRUE;
}

int CShellFolderTree::CompareRecords(const ShellTreeItemData* a, const ShellTreeItemData* b) {
  if (!a || !b) return 0;
  const bool fsA = (a->uAttributes & SFGAO_FILESYSTEM) != 0, fsB = (b->uAttributes & SFGAO_FILESYSTEM) != 0;
  // Two shell items compare equal; a shell item goes before a file-system one. Only two
  // file-system items reach the comparisons below.
  if (!fsA || !fsB) return fsA == fsB ? 0 : (fsA ? 1 : -1);
  // Bit 0x20000000 is not among the attributes the tree asks for, so this never tells two
  // folders apart today; it is kept for a tree that asks.
  const bool ancA = (a->uAttributes & 0x20000000u) != 0, ancB = (b->uAttributes & 0x20000000u) != 0;
  if (ancA != ancB) return ancA ? -1 : 1;
  return a->strPath.CompareNoCase(b->strPath);
}

BOOL CShellFolderTree::IsHiddenVirtualFolder(const CString& strPath) {
  // Virtual folders have parsing names that start with two colons, so ordinary paths leave here at
  // once.
  if (strPath.Left(2) != "::") return FALSE;
  return strPath.CompareNoCase(kNetwork) == 0 || strPath.CompareNoCase(kRecycleBin) == 0;
}

// --- the check tree ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFolderCheckTree, CShellFolderTree)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CFolderCheckTree::IsChecked(HTREEITEM hItem) const {
  // The state image index sits in bits 12 to 15: 0x2000 shifted by 12 gives 2, checked, and 0x1000
  // gives 1, unchecked.
  const UINT image = (GetItemState(hItem, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
  return image != 1;  // 2, or no state image at all
}

void CFolderCheckTree::SetChecked(HTREEITEM hItem, BOOL bCheck) {
  // Check image and bold change in one call. Bold also marks ancestors of checked folders, so it
  // must not be read as the check itself.
  SetItemState(hItem, INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1) | (bCheck ? TVIS_BOLD : 0),
               TVIS_STATEIMAGEMASK | TVIS_BOLD);
}

void CFolderCheckTree::SetSubtree(HTREEITEM hItem, BOOL bCheck) {
  // Reaches only loaded items; folders read later take their parent's check in OnItemPopulated.
  SetChecked(hItem, bCheck);
  for (HTREEITEM child = GetChildItem(hItem); child; child = GetNextSiblingItem(child))
    SetSubtree(child, bCheck);
}

void CFolderCheckTree::CheckSelected() {
  if (HTREEITEM item = GetSelectedItem()) SetChecked(item, TRUE);
}
void CFolderCheckTree::UncheckSelected() {
  if (HTREEITEM item = GetSelectedItem()) SetChecked(item, FALSE);
}
void CFolderCheckTree::CheckSelectedSubtree() {
  if (HTREEITEM item = GetSelectedItem()) SetSubtree(item, TRUE);
}
void CFolderCheckTree::UncheckSelectedSubtree() {
  if (HTREEITEM item = GetSelectedItem()) SetSubtree(item, FALSE);
}
void CFolderCheckTree::UncheckAll() {
  if (HTREEITEM root = GetRootItem()) SetSubtree(root, FALSE);
}

void CFolderCheckTree::OnItemPopulated(HTREEITEM hItem) {
  SetSubtree(hItem, IsChecked(hItem));
}

// Goes from the parent up to the root, making a folder bold when it is checked or has a bold
// child. Going upwards matters, because each level relies on the bold state just set below it.
// Unchecking one of two checked siblings therefore leaves their parent bold.
void CFolderCheckTree::UpdateAncestorsBold(HTREEITEM hItem) {
  for (HTREEITEM up = GetParentItem(hItem); up; up = GetParentItem(up)) {
    bool bold = IsChecked(up) != FALSE;
    for (HTREEITEM child = GetChildItem(up); child && !bold; child = GetNextSiblingItem(child))
      bold = (GetItemState(child, TVIS_BOLD) & TVIS_BOLD) != 0;
    SetItemState(up, bold ? TVIS_BOLD : 0, TVIS_BOLD);
  }
}

void CFolderCheckTree::OnLButtonDown(UINT nFlags, CPoint point) {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (!item) return;
  Select(item, TVGN_CARET);
  SetFocus();
  // A click on the check box flips the folder and gives its loaded sub-folders the same new state.
  // It returns without the base handler, which therefore cannot act on the same click.
  if (flags & TVHT_ONITEMSTATEICON) {
    SetSubtree(item, !IsChecked(item));
    UpdateAncestorsBold(item);
    return;
  }
  CShellFolderTree::OnLButtonDown(nFlags, point);
}

int CFolderCheckTree::GetCheckedFolders(CStringArray& arrFolders, BOOL* pbCancel) {
  arrFolders.RemoveAll();
  DiskFolders fromDisk;
  bool whole = true;
  // First pass: loaded items in tree order. If it is cancelled the disk walk is skipped, and the
  // folders gathered so far stay in the list.
  for (HTREEITEM item = GetRootItem(); item && whole; item = GetNextSiblingItem(item))
    whole = Collect(item, arrFolders, pbCancel, fromDisk);
  if (whole && !fromDisk.empty() && !(pbCancel && *pbCancel)) CollectFromDisk(arrFolders, fromDisk, pbCancel);
  return 1;
}

bool CFolderCheckTree::Collect(HTREEITEM hItem, CStringArray& arrFolders, BOOL* pbCancel,
                               DiskFolders& fromDisk) {
  const bool checked = IsChecked(hItem) != FALSE;
  if (checked) arrFolders.Add(GetItemPath(hItem));
  HTREEITEM child = GetChildItem(hItem);
  // Noted before the loop, which leaves child null and so could not tell an empty folder from a
  // finished one.
  const bool hadChildren = child != nullptr;
  for (; child; child = GetNextSiblingItem(child)) {
    if (!DispatchWaiting(pbCancel)) return false;
    if (!Collect(child, arrFolders, pbCancel, fromDisk)) return false;
  }
  if (checked && !hadChildren) {
    const CString path = GetItemPath(hItem);
    // The position is taken after the folder itself was added: for the third folder in the list it
    // is 3, the index just behind it. Virtual folders have no path on disk to walk.
    if (!path.IsEmpty() && path.Left(2) != "::") fromDisk.emplace_back(arrFolders.GetSize(), path);
  }
  return true;
}

void CFolderCheckTree::CollectFromDisk(CStringArray& arrFolders, const DiskFolders& fromDisk,
                                       BOOL* pbCancel) {
  FolderWalkJob job;
  // The roots keep the order of fromDisk, so an entry's root number also indexes fromDisk and
  // found.
  for (const auto& [at, folder] : fromDisk) job.roots.emplace_back(folder.GetString());
  job.choose = [](const pictavo::FolderWalkEntry& entry, bool* take) {
    if (!entry.IsFolder()) return pictavo::FolderWalkStep::kSkip;
    *take = true;
    // A link to a folder is collected but not walked into: it may lead back up the tree.
    return entry.link ? pictavo::FolderWalkStep::kSkip : pictavo::FolderWalkStep::kNext;
  };
  std::vector<std::vector<CString>> found(fromDisk.size());
  job.take = [&found](const pictavo::FolderWalkEntry& entry) {
    if (entry.root < found.size()) found[entry.root].emplace_back(entry.path.c_str());
  };
  job.pbCancel = pbCancel;
  const FolderWalkOutcome outcome = RunFolderWalk(job);
  if (outcome.end == pictavo::FolderWalkEnd::kBounded && outcome.boundedRoot < fromDisk.size())
    ShowFolderWalkBound(fromDisk[outcome.boundedRoot].second);
  for (const pictavo::FolderWalkBreak& broken : outcome.broken)
    WriteErrorLog("The subfolders of %s could not all be read (error %u): those read are collected.",
                  broken.folder.c_str(), static_cast<unsigned>(broken.error));
  // Each folder's sub-folders go right after it, as the tree lists them.
  CStringArray merged;
  size_t next = 0;
  // The loop runs one past the last index so that sub-folders of the final entry are added too.
  // With A and B in the list at positions 1 and 2, it adds A, A's sub-folders, B, then B's
  // sub-folders in the round where i is 2. This needs ascending positions, which Collect produces
  // by appending as it goes.
  for (INT_PTR i = 0; i <= arrFolders.GetSize(); ++i) {
    for (; next < fromDisk.size() && fromDisk[next].first == i; ++next)
      for (const CString& folder : found[next]) merged.Add(folder);
    if (i < arrFolders.GetSize()) merged.Add(arrFolders[i]);
  }
  arrFolders.RemoveAll();
  for (INT_PTR i = 0; i < merged.GetSize(); ++i) arrFolders.Add(merged[i]);
}
