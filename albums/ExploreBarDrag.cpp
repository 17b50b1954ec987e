// Dragging the file browser's rows, or one folder of its tree, onto the album editor's windows:
// the start, the movement with the auto-scroll of the album list and the photo list, and the
// release, which decides from the window under the pointer what is added where.
#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/AlbumRules.h"
#include "albums/ExploreBarDlg.h"
#include "albums/ExploreBarRules.h"
#include "albums/FileTreeCtrl.h"
#include "albums/SmallAlbumDialogs.h"
#include "controls/DragDropHelper.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "platform/comctl/AfxTreeCtrl.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"

#define IDS_ADD_FOLDER_PHOTOS 134

namespace {

// Filters out both an empty registry slot and an object that has no window handle at the moment.
// Callers look the window up again for each event instead of keeping the pointer, because the
// editor's windows can come and go while the browser panel stays.
CWnd* LiveWindow(void* slot) {
  auto* wnd = static_cast<CWnd*>(slot);
  return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

// Gives null for a missing window, so a comparison with a drop target is only meaningful once the
// target itself is known.
HWND HandleOf(CWnd* wnd) {
  return wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
}

AlbumEditorDlg* Editor() {
  return static_cast<AlbumEditorDlg*>(LiveWindow(GetWindowRegistry()->m_pAlbumEditor));
}

AlbumPhotoDlg* PhotoPage() {
  return static_cast<AlbumPhotoDlg*>(LiveWindow(GetWindowRegistry()->m_pAlbumPhotoDlg));
}

// The music list is a child control of the options page, so it is reached through that page and is
// null whenever the page has no window.
CWnd* MusicList() {
  CWnd* options = LiveWindow(GetWindowRegistry()->m_pAlbumOptionsOne);
  return options != nullptr ? options->GetDlgItem(IDC_OPTIONS_MUSIC_LIST) : nullptr;
}

// The question before a folder with subfolders is added: TRUE for Yes, `include` then whether
// its subfolders come too.
BOOL AskAddFolderPhotos(LPCTSTR lpszFolder, BOOL* pInclude) {
  CAddDirectoryDlg question;
  question.m_strMessage.Format(LoadLangFormat(IDS_ADD_FOLDER_PHOTOS), lpszFolder);
  *pInclude = FALSE;
  // Any answer but OK makes the caller drop the whole operation. The out value was cleared before
  // the dialog opened, so it is FALSE on this path too.
  if (question.DoModal() != IDOK) return FALSE;
  *pInclude = question.m_bIncludeSubDirectories != 0;
  return TRUE;
}

// An album's two slots as the add operations take them: a photo album or a video album.
struct AlbumSlots {
  // Base pointers, because DropBrowserItems receives the addresses of both slots. DropTreeFolder
  // casts them to the concrete album classes.
  CDVDAlbumBase* photo = nullptr;
  CDVDAlbumBase* video = nullptr;
};
// Fills at most one slot, by the album's runtime class. A null album, or one of neither class,
// leaves both null, which the add operations receive as "no album given".
AlbumSlots SlotsOf(CDVDAlbumBase* album) {
  AlbumSlots slots;
  if (album == nullptr) return slots;
  if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)))
    slots.photo = album;
  else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie)))
    slots.video = album;
  return slots;
}

// The item data of the list row under a screen point, or null.
DWORD_PTR RowDataAt(CWnd* wnd, CPoint screen) {
  // The point is passed by value, so the conversion below changes only this copy and the caller
  // can go on using its screen position. A miss or a missing list gives 0, which callers cast to a
  // null position.
  auto* list = static_cast<CListCtrl*>(wnd);
  if (list == nullptr || list->GetSafeHwnd() == nullptr) return 0;
  list->ScreenToClient(&screen);
  const int row = list->HitTest(screen);
  return row >= 0 ? list->GetItemData(row) : 0;
}

}  // namespace

void ExploreBarDlg::OnListBeginDrag(NMLISTVIEW* pNotify) {
  if (m_pListDrag == nullptr) return;
  CWindowRegistry* registry = GetWindowRegistry();
  // Only windows that exist at this moment are registered as targets, so one opened during the
  // drag is not among them. The music list is entered beside its parent page because DropListRows
  // compares the target with both handles.
  CPtrArray targets;
  for (CWnd* target :
       {static_cast<CWnd*>(registry->m_pPhotoListCtrl), static_cast<CWnd*>(registry->m_pAlbumListBox),
        static_cast<CWnd*>(&m_list), static_cast<CWnd*>(registry->m_pAlbumOptionsOne), MusicList(),
        static_cast<CWnd*>(registry->m_pVideoClipListCtrl)})
    if (LiveWindow(target) != nullptr) targets.Add(target);
  // The photo and video lists set the flag for their own drags; this one comes from the browser.
  registry->m_nDragOrigin = 0;
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_CTRL;
  info.pSource = &m_list;
  // Without the thumbnail view the creator is left at its default. The tile drawing is wanted only
  // where the rows are shown as tiles.
  if (m_bThumbnailView) info.pfnImageCreator = &ExploreBarDlg::CreateBrowserDragImage;
  info.nOwnerData[0] = m_bThumbnailView;
  m_pListDrag->BeginDrag(&info, reinterpret_cast<LPARAM>(pNotify), &targets);
}

// Registers fewer targets than a drag of list rows: a folder is not offered to the options page or
// its music list. No picture creator is set either.
void ExploreBarDlg::OnTreeBeginDrag(NMHDR* pNotify) {
  if (m_pTreeDrag == nullptr || m_pTree == nullptr) return;
  CWindowRegistry* registry = GetWindowRegistry();
  CPtrArray targets;
  for (CWnd* target :
       {static_cast<CWnd*>(registry->m_pPhotoListCtrl), static_cast<CWnd*>(registry->m_pAlbumListBox),
        static_cast<CWnd*>(m_pTree), static_cast<CWnd*>(registry->m_pVideoClipListCtrl)})
    if (LiveWindow(target) != nullptr) targets.Add(target);
  _tagDragInfo info;
  info.nKind = DRAG_KIND_TREE_CTRL;
  info.pSource = m_pTree;
  m_pTreeDrag->BeginDrag(&info, reinterpret_cast<LPARAM>(pNotify), &targets);
}

// Called on ordinary mouse moves as well as at the end of a drag, so both stop calls must accept a
// list that is not scrolling.
void ExploreBarDlg::StopAutoScrolls() {
  if (AlbumEditorDlg* editor = Editor()) editor->StopDragScroll();
  if (AlbumPhotoDlg* photos = PhotoPage()) photos->StopAutoScroll();
}

void ExploreBarDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pListDrag != nullptr && m_pListDrag->IsDragging()) {
    // The helper has to process the movement first, since the target read below is the one it
    // finds for this point.
    m_pListDrag->DragOver(nFlags, point);
    CWindowRegistry* registry = GetWindowRegistry();
    CWnd* target = m_pListDrag->GetCurrentTarget();
    AlbumEditorDlg* editor = Editor();
    AlbumPhotoDlg* photos = PhotoPage();
    // The mouse point is in this page's client coordinates, while the scroll bands belong to the
    // other list. The lambda goes through screen coordinates to compare the two, working on a copy
    // so that `point` stays usable for the base class call.
    auto direction = [&](CWnd* list) {
      CPoint inList = point;
      ClientToScreen(&inList);
      list->ScreenToClient(&inList);
      CRect client;
      list->GetClientRect(&client);
      return DragScrollDirection(client, inList);
    };
    if (target != nullptr && target == registry->m_pAlbumListBox && editor != nullptr) {
      const int scroll = direction(target);
      // Only one list scrolls at a time: entering the album list stops the photo list, and the
      // branch below does the reverse.
      if (photos != nullptr) photos->StopAutoScroll();
      if (scroll != 0)
        editor->StartDragScroll(scroll);
      else
        editor->StopDragScroll();
    } else if (target != nullptr && target == registry->m_pPhotoListCtrl && photos != nullptr) {
      const int scroll = direction(target);
      if (editor != nullptr) editor->StopDragScroll();
      if (scroll != 0)
        photos->StartAutoScroll(scroll);
      else
        photos->StopAutoScroll();
    } else {
      // The pointer has left both scrolling lists, or the page that owns the timer is gone.
      // Without this stop, a list left through its edge band would keep scrolling.
      StopAutoScrolls();
    }
  } else if (m_pTreeDrag != nullptr && m_pTreeDrag->IsDragging()) {
    // A folder drag follows the pointer without starting any auto-scroll.
    m_pTreeDrag->DragOver(nFlags, point);
  } else {
    StopAutoScrolls();
  }
  CPropertyPage::OnMouseMove(nFlags, point);
}

void ExploreBarDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  // Whatever the release does, the lists stop scrolling: a timer left running would scroll on
  // after the drag.
  StopAutoScrolls();
  if (m_pListDrag != nullptr && m_pListDrag->IsDragging())
    DropListRows(nFlags, point);
  else if (m_pTreeDrag != nullptr && m_pTreeDrag->IsDragging())
    DropTreeFolder(nFlags, point);
  CPropertyPage::OnLButtonUp(nFlags, point);
}

// Capture that passes to this same page does not end the drag; every other change, including a
// release to no window, does.
void ExploreBarDlg::OnCaptureChanged(CWnd* pWnd) {
  // The capture went elsewhere (another window took it, a menu opened): the drag is over.
  if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd) CancelDrags();
  CPropertyPage::OnCaptureChanged(pWnd);
}

void ExploreBarDlg::OnCancelMode() {
  CancelDrags();
  CPropertyPage::OnCancelMode();
}

// Cancels both helpers without asking which one is dragging, so it can be called when no drag is
// running. Nothing is added on this path, because only the button release reaches the drop
// methods.
void ExploreBarDlg::CancelDrags() {
  StopAutoScrolls();
  if (m_pListDrag != nullptr) m_pListDrag->Cancel();
  if (m_pTreeDrag != nullptr) m_pTreeDrag->Cancel();
}

// Works out the new album's name from the selection first, then routes the rows by the window
// under the pointer. In each branch SlotsOf tells the editor which album is meant, and the row
// under the pointer, if any, gives the place.
void ExploreBarDlg::DropListRows(UINT nFlags, CPoint point) {
  HWND source = nullptr, target = nullptr;
  if (!m_pListDrag->Drop(nFlags, point, &source, &target)) return;
  if (source != m_list.GetSafeHwnd()) return;
  // The first selected row names a new album. The parent-folder row is never added, so it
  // neither names nor counts: with Ctrl+A it is the first row, and the album would be named
  // after the grandparent.
  const _tagBrowserItem* first = nullptr;
  // Counts only rows that can be added. With ".." and the folder "Rome" selected the count is 1,
  // so DropAlbumName still takes the single-folder case and answers "Rome".
  int selected = 0;
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_list.GetNextItem(row, LVNI_SELECTED)) {
    const auto* item = reinterpret_cast<const _tagBrowserItem*>(m_list.GetItemData(row));
    if (item == nullptr ||
        (item->nKind == BROWSER_ROW_FOLDER && IsParentFolderRowPath(BrowserItemPath(item))))
      continue;
    ++selected;
    if (first == nullptr) first = item;
  }
  // Nothing selected, or only the parent-folder row: a way up, not something to add.
  if (first == nullptr) return;
  // The first usable row alone decides the name. If it is a music row the path is empty, and so is
  // the name, even when photos follow it in the selection.
  const CString name = DropAlbumName(first->nKind == BROWSER_ROW_MUSIC ? CString() : BrowserItemPath(first),
                                     selected, first->nKind == BROWSER_ROW_FOLDER);

  AlbumEditorDlg* editor = Editor();
  if (editor == nullptr) return;
  CWindowRegistry* registry = GetWindowRegistry();
  CPoint screen = point;
  ClientToScreen(&screen);
  CWnd* options = LiveWindow(registry->m_pAlbumOptionsOne);
  if (target == HandleOf(LiveWindow(registry->m_pPhotoListCtrl))) {
    AlbumSlots slots = SlotsOf(editor->GetSelectedAlbum());
    // Null when the release is over empty space in the list, so no photo is given as the position.
    auto* position = reinterpret_cast<CDVDImage*>(RowDataAt(LiveWindow(registry->m_pPhotoListCtrl), screen));
    editor->DropBrowserItems(&slots.photo, &slots.video, position, nullptr, name);
  } else if (target == HandleOf(options) || target == HandleOf(MusicList())) {
    AlbumSlots slots = SlotsOf(editor->GetSelectedAlbum());
    editor->DropBrowserItems(&slots.photo, &slots.video, nullptr, nullptr, name);
  } else if (target == HandleOf(LiveWindow(registry->m_pAlbumListBox))) {
    auto* albums = static_cast<CListBox*>(registry->m_pAlbumListBox);
    CPoint inList = screen;
    albums->ScreenToClient(&inList);
    CRect client;
    albums->GetClientRect(&client);
    BOOL outside = TRUE;
    // ItemFromPoint answers with the nearest item even for a point below the last one. With three
    // albums and a release in the free space under them it gives 2, so the item's rectangle is
    // tested as well and the album stays null there.
    const int index = client.PtInRect(inList) ? static_cast<int>(albums->ItemFromPoint(inList, outside)) : -1;
    CRect itemRect;
    CDVDAlbumBase* album = nullptr;
    if (index >= 0 && index < albums->GetCount() && albums->GetItemRect(index, &itemRect) != LB_ERR &&
        itemRect.PtInRect(inList))
      album = static_cast<CDVDAlbumBase*>(albums->GetItemDataPtr(index));
    AlbumSlots slots = SlotsOf(album);
    editor->DropBrowserItems(&slots.photo, &slots.video, nullptr, nullptr, name);
    // The slots are read again after the add, since DropBrowserItems had their addresses and can
    // change them. An album that is already shown is not selected a second time.
    CDVDAlbumBase* shown = editor->GetSelectedAlbum();
    if (shown != slots.photo && shown != slots.video) {
      if (slots.photo != nullptr)
        editor->SelectAlbum(slots.photo);
      else if (slots.video != nullptr)
        editor->SelectAlbum(slots.video);
    }
  } else if (target == HandleOf(LiveWindow(registry->m_pVideoClipListCtrl))) {
    AlbumSlots slots = SlotsOf(editor->GetSelectedAlbum());
    // The clip under the pointer goes in the fourth argument, where the photo list's branch passes
    // null; the photo position is null here instead.
    auto* clip =
        reinterpret_cast<_DV_LIST_ITEM_DATA*>(RowDataAt(LiveWindow(registry->m_pVideoClipListCtrl), screen));
    editor->DropBrowserItems(&slots.photo, &slots.video, nullptr, clip, name);
  }
}

// Makes all its checks and asks its question before touching the editor's state, so a refused or
// misplaced drop leaves the albums as they were.
void ExploreBarDlg::DropTreeFolder(UINT nFlags, CPoint point) {
  HWND source = nullptr, target = nullptr;
  if (!m_pTreeDrag->Drop(nFlags, point, &source, &target) || source != HandleOf(m_pTree)) return;
  AlbumEditorDlg* editor = Editor();
  if (editor == nullptr) return;
  CWindowRegistry* registry = GetWindowRegistry();
  CWnd* albums = LiveWindow(registry->m_pAlbumListBox);
  CWnd* photoList = LiveWindow(registry->m_pPhotoListCtrl);
  // The null test must come first: HandleOf gives null for a missing window, and a null target
  // would compare equal to it.
  if (target == nullptr || (target != HandleOf(albums) && target != HandleOf(photoList))) return;
  // The dragged item is read after Drop has ended the drag, so the helper has to keep it until
  // then.
  const CString path = TreeItemPath(m_pTreeDrag->GetDraggedItem());
  if (path.IsEmpty()) return;
  CPoint screen = point;
  ClientToScreen(&screen);

  BOOL subfolders = FALSE;
  // A folder without subfolders is added without a question, with the flag left FALSE.
  if (HasSubfolders(path) && !AskAddFolderPhotos(path, &subfolders)) return;
  AlbumSlots slots;
  CDVDImage* position = nullptr;
  if (target == HandleOf(albums)) {
    slots = SlotsOf(editor->GetAlbumAtPoint(screen));
  } else {
    // Over the photo list only the photo slot is filled, with the editor's current image album.
    // The position stays null if the photo page has no window.
    if (AlbumPhotoDlg* photos = PhotoPage()) position = photos->GetPhotoAtScreenPoint(screen.x, screen.y);
    slots.photo = editor->GetCurrentImageAlbum();
  }
  // These two calls belong before the add, and the refresh and the report after it; keep
  // AddFolderToAlbum between them.
  editor->ClearAddedImages();
  editor->BeginAddProblems();
  auto* photoAlbum = static_cast<CDVDAlbumImage*>(slots.photo);
  auto* videoAlbum = static_cast<CDVDAlbumMovie*>(slots.video);
  AddFolderToAlbum(path, photoAlbum, videoAlbum, subfolders, position, nullptr);
  editor->RefreshAfterAdd(photoAlbum, videoAlbum, TRUE);
  editor->ReportAddProblems();
}
