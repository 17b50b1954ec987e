// The album editor's project and album commands: new and open project, new photo and video
// albums, delete, the commands on the current album's slides, batch collect.
#include <unordered_set>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumRules.h"
#include "albums/ExploreBarDlg.h"
#include "albums/PhotoListRows.h"
#include "albums/ProjectTextGlyphs.h"
#include "albums/SmallAlbumDialogs.h"
#include "controls/MessageDialogs.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ProjectReplace.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/ProcessHeap.h"
#include "render/AlbumPreviewContainer.h"
#include "render/FullScreenPlayerWnd.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "shell/AlbumPageServices.h"

#define IDS_SELECT_ALBUM_TO_REMOVE 146
#define IDS_NO_ALBUM_TO_REMOVE 147
#define IDS_SELECT_PHOTOS_FIRST 148
#define IDS_MY_VIDEO_CLIPS 276
#define IDS_PROJECT_READ_AS_CP1252 59931

namespace {

// Up to this many removed rows are deleted one by one (each shifts the rows after it); past it the
// list is filled again from what the album keeps.
constexpr size_t kRowsRemovedOneByOne = 256;

CListCtrl* PhotoListOf(AlbumPropSheet& sheet) {
  CListCtrl& list = sheet.GetPhotoPage().GetListCtrl();
  return list.GetSafeHwnd() != nullptr ? &list : nullptr;
}

void SendToDescendants(CWnd* parent, UINT message) {
  for (CWnd* child = parent->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    child->SendMessage(message, 0, 0);
    SendToDescendants(child, message);
  }
}

// Keeps the album list from repainting for a scope while its items are rebuilt.
class ListsLocked {
 public:
  explicit ListsLocked(CWnd* albums) : m_albums(albums) { m_albums->LockWindowUpdate(); }
  ~ListsLocked() { m_albums->UnlockWindowUpdate(); }
  ListsLocked(const ListsLocked&) = delete;
  ListsLocked& operator=(const ListsLocked&) = delete;

 private:
  CWnd* m_albums;
};

}  // namespace

// --- project ---

int AlbumEditorDlg::NewProject() {
  WriteLog("Create new project...");
  CancelPhotoFiles();
  StopThumbnails(0);
  if (AfxGetMainWnd() != nullptr) SendToDescendants(this, WM_STOP_PREVIEW);
  ShowAlbumTheme(-1);
  m_pVideoSheet->SetMovieAlbum(nullptr);
  CDVDProject* project = GetProject();
  {
    ListsLocked locked(&m_albumList);
    ClearAlbumList();
    if (CListCtrl* photos = PhotoListOf(m_albumSheet)) photos->DeleteAllItems();
    m_albumSheet.GetPhotoPage().SetAlbum(nullptr);
    ShowAlbumOptions(-1);
    SetActiveAlbumIndex(-1);
    RebuildTimeline();
    if (m_pClipThumbnails != nullptr) m_pClipThumbnails->Stop();
    project->NewProject();
    if (IAppServices* app = GetAppServices()) project->SetMenuTemplateName(app->PickRandomMenuTemplate());
  }
  GetAppSettings()->ApplyToProject(project);
  m_nActiveAlbumIndex = project->Get_nActiveAlbumIndex();
  SetActiveAlbumIndex(-1);
  // An empty project is a photo project until a video album is made: the clip album's tabs go.
  ShowAlbumSheet(0, FALSE);
  SelectPropPage(0);
  PostStatusBarUpdate();
  UpdatePageButtons();
  // The old project's slides, rows and thumbnails are gone: their pages go back to the system.
  pictavo::kernel::GiveBackFreePages();
  return 1;
}

int AlbumEditorDlg::OpenProject(CString strPath, CStringArray& missingFiles) {
  int missing = 0;
  return OpenProject(strPath, missingFiles, missing);
}

int AlbumEditorDlg::OpenProject(CString strPath, CStringArray& missingFiles, int& nMissing) {
  WriteLog("Open project file: %s", strPath.GetString());
  CWaitCursor wait;
  CancelPhotoFiles();
  StopThumbnails(0);
  if (AfxGetMainWnd() != nullptr) SendToDescendants(this, WM_STOP_PREVIEW);
  CDVDProject* project = GetProject();
  BOOL opened = FALSE;
  bool cancelled = false;  // the user stopped the read: the project open before stays, unsaid
  bool replaced = false;
  {
    // The project open until now stays shown through the read: its windows let go of it only
    // once the read has succeeded, just before its albums are replaced. The user cannot change
    // it meanwhile: the read's progress popup is modal, so the main window and its pages take
    // no input until the read has ended.
    const pictavo::data::BeforeProjectReplaced replacing([&] {
      replaced = true;
      ListsLocked locked(&m_albumList);
      m_pVideoSheet->SetMovieAlbum(nullptr);
      ShowAlbumOptions(-1);
      m_albumSheet.GetPhotoPage().SetAlbum(nullptr);
      ClearAlbumList();
      if (CListCtrl* photos = PhotoListOf(m_albumSheet)) photos->DeleteAllItems();
      SetActiveAlbumIndex(-1);
      ShowAlbumTheme(-1);
      RebuildTimeline();
    });
    opened = project->OpenFromFile(strPath, nMissing, missingFiles, 0, -1);
    cancelled = !opened && ::GetLastError() == ERROR_OPERATION_ABORTED;
  }
  if (replaced) {
    ListsLocked locked(&m_albumList);
    FillAlbumListFromProject();
    m_nActiveAlbumIndex = project->Get_nActiveAlbumIndex();
    SetActiveAlbumIndex(-1);
    // The first album is shown once, below: each showing fills the photo list, a row a slide.
    if (m_albumList.GetCount() > 0) m_albumList.SetCurSel(0);
    StartClipThumbnails();
  }
  // Texts typed on another computer may hold characters no face here draws.
  if (opened) LogProjectTextsWithoutFace(*project);
  if (cancelled) {
    WriteLog("%s", CDVDProject::GetLastFileError().GetString());
  } else if (!opened) {
    WriteErrorLog("Open project file failed: %s", CDVDProject::GetLastFileError().GetString());
    MessageBoxText(CDVDProject::GetLastFileError(), MB_ICONERROR);
  } else if (project->WasTextReadAsCodePage()) {
    // Said once, as the file opens: the next save writes it in UTF-8.
    CString text;
    text.Format(LoadLangFormat(IDS_PROJECT_READ_AS_CP1252), project->GetProjectFilePath().GetString());
    MessageBoxText(text, MB_OK | MB_ICONINFORMATION);
  }
  if (replaced) {
    SelectPropPage(0);
    SetActiveAlbumIndex(-1);
    ApplyAlbumSelection(TRUE, TRUE);
  } else if (m_albumSheet.GetPhotoPage().GetSafeHwnd() != nullptr) {
    // The project and its rows stay as they were; their thumbnails, stopped for the read, go on.
    m_albumSheet.GetPhotoPage().ReloadThumbnails();
  }
  PostStatusBarUpdate();
  UpdatePageButtons();
  return opened;
}

// --- new albums ---

int AlbumEditorDlg::NewAlbum() {
  int result = 0;
  if (AskNewAlbum(0, &result)) {
    ShowAlbumSheet(0, TRUE);
    SelectVideoPropPage(0);
  }
  return 1;
}

void AlbumEditorDlg::OnNewAlbum() {
  SetActiveAlbumIndex(-1);
  int result = 0;
  if (AskNewAlbum(0, &result)) ShowAlbumSheet(0, TRUE);
}

void AlbumEditorDlg::OnNewAlbumVariant() {
  int result = 0;
  if (AskNewAlbum(1, &result)) {
    ShowAlbumSheet(0, TRUE);
    SelectVideoPropPage(0);
  }
}

BOOL AlbumEditorDlg::AskNewAlbum(int nKind, int* pResult) {
  CString folder;
  if (auto* panel = static_cast<ExploreBarDlg*>(GetWindowRegistry()->m_pExploreBar);
      panel != nullptr && panel->GetSafeHwnd() != nullptr)
    folder = panel->GetSelectedTreeFolder();
  CAlbumNameDlg dialog;
  dialog.m_strName = ProposedAlbumName(folder);
  dialog.SetAlbumKind(nKind);
  if (pResult != nullptr) *pResult = 0;
  if (dialog.DoModal() != IDOK) return FALSE;
  NewPhotoAlbum(dialog.m_strName);
  return TRUE;
}

void AlbumEditorDlg::NewPhotoAlbum(LPCTSTR lpszName) {
  ShowAlbumSheet(0, TRUE);
  const CString name =
      lpszName != nullptr && *lpszName != '\0' ? CString(lpszName) : CString("My Photo Album");
  if (CreatePhotoAlbum(name, TRUE) != nullptr) {
    ShowAlbumPhotos(m_nActiveAlbumIndex, TRUE);
    ShowAlbumOptions(m_nActiveAlbumIndex);
    RebuildTimeline();
  }
  PostStatusBarUpdate();
  UpdatePageButtons();
}

CDVDAlbumMovie* AlbumEditorDlg::NewVideoAlbum(LPCTSTR lpszName) {
  SetActiveAlbumIndex(-1);
  const CString name =
      lpszName != nullptr && *lpszName != '\0' ? CString(lpszName) : LoadLangString(IDS_MY_VIDEO_CLIPS);
  CDVDProject* project = GetProject();
  CDVDAlbumMovie* album = project->AllocMovieAlbum(nullptr);
  if (album == nullptr) return nullptr;
  album->Set_strAlbumName(name);
  const int index = project->AddAlbum(album);
  const int item = index >= 0 ? m_albumList.InsertString(index, "") : -1;
  if (item < 0) {
    if (index >= 0)
      project->DeleteAlbum(album);
    else
      delete album;
    return nullptr;
  }
  m_albumList.SetItemDataPtr(item, album);
  m_albumList.SetCurSel(item);
  SetActiveAlbumIndex(item);
  m_pVideoSheet->SetMovieAlbum(album);
  return album;
}

// --- deleting an album ---

int AlbumEditorDlg::OnDeleteAlbum() {
  DeleteCurrentAlbum();
  return 1;
}

void AlbumEditorDlg::OnDeleteAlbumCommand() {
  DeleteCurrentAlbum();
}

void AlbumEditorDlg::DeleteCurrentAlbum() {
  const int selected = m_albumList.GetCurSel();
  if (m_albumList.GetCount() == 0) {
    MessageBoxById(IDS_NO_ALBUM_TO_REMOVE, MB_OK);
    return;
  }
  if (selected < 0) {
    MessageBoxById(IDS_SELECT_ALBUM_TO_REMOVE, MB_OK);
    return;
  }
  CDeleteAlbumDlg ask;
  if (auto* asked = static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(selected)))
    ask.m_strAlbumName = asked->Get_strAlbumName();
  if (ask.DoModal() != IDOK) return;
  if (CWnd* preview = m_albumSheet.GetPreviewContainer();
      preview != nullptr && preview->GetSafeHwnd() != nullptr)
    preview->SendMessage(WM_PREVIEW_ENDED, 6000, 0);
  ShowAlbumTheme(-1);
  ShowAlbumOptions(-1);
  StopThumbnails(1);
  {
    ListsLocked locked(&m_albumList);
    auto* album = static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(selected));
    if (album != nullptr) {
      if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) m_pVideoSheet->SetMovieAlbum(nullptr);
      if (m_addBatch.slot == album || m_addBatch.video == album) CancelPhotoFiles();
      m_albumList.SetItemDataPtr(selected, nullptr);
      // The photo page forgets the album before the project frees it.
      if (m_albumSheet.GetPhotoPage().GetAlbum() == album) m_albumSheet.GetPhotoPage().SetAlbum(nullptr);
      GetProject()->DeleteAlbum(album);
    }
    m_albumList.DeleteString(selected);
    if (CListCtrl* photos = PhotoListOf(m_albumSheet)) photos->DeleteAllItems();
  }
  const int next = SelectionAfterAlbumDelete(selected, m_albumList.GetCount());
  m_albumList.SetCurSel(next);
  SetActiveAlbumIndex(next);
  if (m_albumList.GetCount() == 0) {
    ShowAlbumPhotos(-1, TRUE);
    ShowAlbumOptions(-1);
    ShowAlbumTheme(-1);
    RebuildTimeline();
    SelectVideoPropPage(0);
    ShowAlbumSheet(0, TRUE);
  } else if (GetCurrentImageAlbum() != nullptr) {
    ShowAlbumPhotos(m_nActiveAlbumIndex, TRUE);
    ShowAlbumOptions(m_nActiveAlbumIndex);
    ShowAlbumTheme(m_nActiveAlbumIndex);
    RebuildTimeline();
    ShowAlbumSheet(0, TRUE);
  } else if (CDVDAlbumMovie* movie = GetCurrentMovieAlbum()) {
    m_pVideoSheet->SetMovieAlbum(movie);
    ShowAlbumSheet(1, TRUE);
  }
  UpdatePageButtons();
  PostStatusBarUpdate();
}

void AlbumEditorDlg::OnAlbumProperties() {
  const int selected = m_albumList.GetCurSel();
  if (selected < 0) return;
  auto* album = static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(selected));
  if (album == nullptr || !album->IsKindOf(RUNTIME_CLASS(CDVDAlbumBase))) return;
  CAlbumPropertiesDlg properties;
  properties.m_strName = album->Get_strAlbumName();
  properties.m_pAlbum = album;
  if (properties.DoModal() != IDOK) return;
  album->Set_strAlbumName(properties.m_strName);
  CRect item;
  if (m_albumList.GetItemRect(selected, &item) != LB_ERR)
    m_albumList.InvalidateRect(&item);
  else
    m_albumList.Invalidate();
  PostStatusBarUpdate();
}

void AlbumEditorDlg::OnFullScreen() {
  ShowAlbumFullScreen(nullptr, TRUE);
}

void AlbumEditorDlg::ShowAlbumFullScreen(CDVDAlbumImage* pAlbum, BOOL bUseSelection) {
  CWindowRegistry* slots = GetWindowRegistry();
  for (void* slot : {slots->m_pAlbumOptionsOne, slots->m_pAlbumPreviewContainer})
    if (auto* wnd = static_cast<CWnd*>(slot); wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
      wnd->PostMessage(WM_STOP_PLAYBACK, 0, 0);
  if (pAlbum == nullptr && !bUseSelection) return;
  if (!GetAppSettings()->Window.HideFullScreenPreviewMessage) {
    CFullScreenTipDlg tip;
    tip.DoModal();
  }
  CDVDAlbumImage* album = pAlbum;
  if (album == nullptr) {
    CDVDAlbumBase* selected = GetSelectedAlbum();
    if (selected == nullptr || !selected->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) return;
    album = static_cast<CDVDAlbumImage*>(selected);
  }
  if (album->GetImageCount() == 0) return;

  // The previous player goes first: its end signals the stop event, which would otherwise stop
  // the music started for the new one.
  if (m_pFullScreen != nullptr) {
    // Its window's end deletes it and clears the pointer; one never shown is deleted here.
    if (m_pFullScreen->GetSafeHwnd() != nullptr)
      m_pFullScreen->DestroyWindow();
    else
      delete m_pFullScreen;
    m_pFullScreen = nullptr;
  }
  if (m_pAudio == nullptr) m_pAudio = new CDSTLAudio;
  if (m_hStopEvent == nullptr) m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (m_hDoneEvent == nullptr) m_hDoneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ResetEvent(m_hStopEvent);
  ResetEvent(m_hDoneEvent);
  _DSTLAUDIO_PLAY_IMAGEALBUM_PARAM music{album, m_hWnd, m_hStopEvent, m_hDoneEvent, 0, 0};
  if (!m_pAudio->StartPlay(&music)) SetEvent(m_hDoneEvent);

  auto* player = new CFullScreenPlayerWnd(&m_pFullScreen);
  m_pFullScreen = player;
  if (!player->Create(this)) {
    // A window made and destroyed again has deleted the player and cleared the pointer.
    if (m_pFullScreen == player) delete player;
    m_pFullScreen = nullptr;
    SetEvent(m_hStopEvent);
    return;
  }
  player->m_pAlbum = album;
  player->SetStopEvent(m_hStopEvent);
  // The show starts at the selected photo, the last one included, as the tip promises.
  int first = 0;
  if (CListCtrl* list = PhotoListOf(m_albumSheet)) {
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && row < album->GetImageCount()) first = row;
  }
  player->ShowImage(first);
  player->ShowWindow(SW_SHOW);
}

void AlbumEditorDlg::OnBatchCollect() {
  CBatchCollectDlg dialog;
  if (dialog.DoModal() != IDOK || dialog.m_arrFolders.GetSize() == 0) return;
  auto* panel = static_cast<ExploreBarDlg*>(GetWindowRegistry()->m_pExploreBar);
  if (panel == nullptr || panel->GetSafeHwnd() == nullptr) return;
  CDVDAlbumBase* last = nullptr;
  BeginAddProblems();
  panel->AddFoldersAsAlbums(dialog.m_arrFolders, last);
  if (m_albumList.GetCount() > 0) {
    m_albumList.SetCurSel(m_albumList.GetCount() - 1);
    SetActiveAlbumIndex(-1);
    OnAlbumListSelChange();
  }
  ReportAddProblems();
}

// --- commands on the current album's slides ---

void AlbumEditorDlg::RemoveSelectedPhotos() {
  CDVDAlbumImage* album = GetCurrentImageAlbum();
  AlbumPhotoDlg& page = m_albumSheet.GetPhotoPage();
  page.FinishFill();
  CListCtrl* list = PhotoListOf(m_albumSheet);
  if (album != nullptr && list != nullptr && page.IsWindowVisible()) {
    const BOOL loading = page.IsLoadingThumbnails();
    if (loading) page.StopThumbnailLoader(1);
    std::vector<int> rows;
    CDVDImageArray slides;
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list->GetNextItem(row, LVNI_SELECTED)) {
      rows.push_back(row);
      if (auto* slide = reinterpret_cast<CDVDImage*>(list->GetItemData(row))) slides.Add(slide);
    }
    if (!rows.empty()) {
      CWaitCursor wait;
      const bool coverRemoved = slides.IndexOf(album->Get_pAlbumImage()) >= 0;
      // The album, the last batch's slides and the rows each lose the slides in one pass: one by
      // one, a Select All of a hundred thousand slides took minutes.
      album->RemoveDVDImage(slides);
      const std::unordered_set<const CDVDImage*> gone(slides.GetData(), slides.GetData() + slides.GetSize());
      INT_PTR kept = 0;
      for (INT_PTR i = 0; i < m_arrAddedImages.GetSize(); ++i)
        if (gone.count(m_arrAddedImages[i]) == 0) m_arrAddedImages[kept++] = m_arrAddedImages[i];
      // None may point at a freed slide.
      m_arrAddedImages.SetSize(kept);
      // The row now where the last removed row was, counted after the rows before it went.
      const int lastRow = rows.back() - static_cast<int>(rows.size() - 1);
      list->SetRedraw(FALSE);
      if (rows.size() <= kRowsRemovedOneByOne) {
        // A few rows go one by one from the back; the rows after the first renumbered.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) list->DeleteItem(*row);
        // The same four digits the rows had when the list was filled.
        for (int row = rows.front(); row < list->GetItemCount(); ++row)
          list->SetItemText(row, 0, PhotoRowNumberText(row));
      } else {
        // Many rows: the list is filled again from the album, which costs one row for each slide
        // left, where deleting would shift every row after each one removed.
        page.FillPhotoList(album, TRUE);
        list->SetItemState(-1, 0, LVIS_SELECTED);
      }
      for (INT_PTR i = 0; i < slides.GetSize(); ++i) delete slides[i];
      list->SetRedraw(TRUE);
      list->Invalidate();
      const int select = RowAfterPhotoRemoval(lastRow, list->GetItemCount());
      if (select >= 0) {
        list->SetItemState(select, LVIS_SELECTED, LVIS_SELECTED);
        list->EnsureVisible(select, FALSE);
      }
      if (coverRemoved) {
        album->Set_pAlbumImage(album->GetImageCount() > 0 ? album->GetImage(0) : nullptr);
        album->Put_bDirty(1);
      }
      RedrawAlbumList();
      if (loading) page.ReloadThumbnails();
      RebuildTimeline();
    } else {
      MessageBoxById(IDS_SELECT_PHOTOS_FIRST, MB_OK);
    }
  }
  PostStatusBarUpdate();
  UpdatePageButtons();
}

void AlbumEditorDlg::RotateSelectedPhotos(int nDegrees) {
  CDVDAlbumImage* album = GetCurrentImageAlbum();
  if (album == nullptr) return;
  AlbumPhotoDlg& page = m_albumSheet.GetPhotoPage();
  page.FinishFill();
  CListCtrl* list = PhotoListOf(m_albumSheet);
  bool coverRotated = false;
  if (list != nullptr && page.IsWindowVisible()) {
    if (list->GetNextItem(-1, LVNI_SELECTED) < 0) {
      MessageBoxById(IDS_SELECT_PHOTOS_FIRST, MB_OK);
      return;
    }
    CWaitCursor wait;
    std::vector<int> rows;
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list->GetNextItem(row, LVNI_SELECTED)) {
      auto* slide = reinterpret_cast<CDVDImage*>(list->GetItemData(row));
      if (slide == nullptr) continue;
      slide->Put_nRotateAngle(AddRotation(slide->Get_nRotateAngle(), nDegrees));
      coverRotated = coverRotated || slide == album->Get_pAlbumImage();
      rows.push_back(row);
    }
    page.ReloadThumbnails();
    for (int row : rows) list->RedrawItems(row, row);
  } else {
    CDVDImage* slide = album->m_pCurImage;
    if (slide == nullptr) {
      MessageBoxById(IDS_SELECT_PHOTOS_FIRST, MB_OK);
      return;
    }
    slide->Put_nRotateAngle(AddRotation(slide->Get_nRotateAngle(), nDegrees));
    coverRotated = slide == album->Get_pAlbumImage();
    // No loader runs for the hidden list: the timeline would keep drawing the unturned thumbnail.
    slide->UpdateThumbnail();
    if (list != nullptr) {
      for (int row = 0; row < list->GetItemCount(); ++row)
        if (reinterpret_cast<CDVDImage*>(list->GetItemData(row)) == slide) list->RedrawItems(row, row);
    }
    if (AlbumOptionsOneDlg* options = m_albumSheet.GetOptionsPage()) options->RepaintTimeline();
  }
  if (coverRotated) RedrawAlbumList();
}

BOOL AlbumEditorDlg::RandomizeSlideOrder() {
  CDVDAlbumImage* album = GetCurrentImageAlbum();
  if (album == nullptr) return FALSE;
  album->ReArrangeImageOrder();
  RebuildTimeline();
  RefreshPhotoList(TRUE);
  RedrawAlbumList();
  return TRUE;
}

BOOL AlbumEditorDlg::RearrangeToViewOrder() {
  CDVDAlbumImage* album = GetCurrentImageAlbum();
  CListCtrl* list = PhotoListOf(m_albumSheet);
  if (album == nullptr || list == nullptr) return FALSE;
  CDVDImageArray order;
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (auto* slide = reinterpret_cast<CDVDImage*>(list->GetItemData(row))) order.Add(slide);
  album->ReArrangeImageOrder(order);
  RebuildTimeline();
  RefreshPhotoList(TRUE);
  RedrawAlbumList();
  return TRUE;
}
