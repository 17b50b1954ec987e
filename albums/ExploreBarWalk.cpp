// The file browser panel's services to the album editor that do not depend on what it shows:
// the counters of its rows and the folder walks that turn a folder's photos into slides.
#include <cstdint>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumRules.h"
#include "albums/ExploreBarDlg.h"
#include "controls/FolderWalkRun.h"
#include "modules/data/DVDAlbumImage.h"
#include "platform/comctl/AfxListCtrl.h"
#include "platform/kernel/Path.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/AlbumPageServices.h"

#define IDS_ADDING_FILE 135

namespace {

CWnd* RegistryWindow(void* slot) {
  auto* wnd = static_cast<CWnd*>(slot);
  return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

}  // namespace

void ExploreBarDlg::CountItems(int* pPhotos, int* pMusic, int* pVideos, BOOL bSelectedOnly) {
  int counts[4] = {0, 0, 0, 0};
  if (m_pFileList != nullptr && m_pFileList->GetSafeHwnd() != nullptr) {
    const int rows = m_pFileList->GetItemCount();
    for (int row = bSelectedOnly ? m_pFileList->GetNextItem(-1, LVNI_SELECTED) : (rows > 0 ? 0 : -1);
         row >= 0; row = bSelectedOnly ? m_pFileList->GetNextItem(row, LVNI_SELECTED)
                                       : (row + 1 < rows ? row + 1 : -1)) {
      const auto* item = reinterpret_cast<const _tagBrowserItem*>(m_pFileList->GetItemData(row));
      if (item != nullptr && item->nKind >= 0 && item->nKind <= 3) ++counts[item->nKind];
    }
  }
  if (pPhotos != nullptr) *pPhotos = counts[0];
  if (pMusic != nullptr) *pMusic = counts[1];
  if (pVideos != nullptr) *pVideos = counts[3];
}

void ExploreBarDlg::CountAllItems(int* pPhotos, int* pMusic, int* pVideos) {
  CountItems(pPhotos, pMusic, pVideos, FALSE);
}

void ExploreBarDlg::CountSelectedItems(int* pPhotos, int* pMusic, int* pVideos) {
  CountItems(pPhotos, pMusic, pVideos, TRUE);
}

void ExploreBarDlg::BeginWalk() {
  StartTickCount();
  CWindowRegistry* slots = GetWindowRegistry();
  if (CWnd* albums = RegistryWindow(slots->m_pAlbumListBox)) albums->LockWindowUpdate();
  if (CWnd* photos = RegistryWindow(slots->m_pPhotoListCtrl)) photos->LockWindowUpdate();
}

void ExploreBarDlg::EndWalk() {
  CWindowRegistry* slots = GetWindowRegistry();
  if (CWnd* albums = RegistryWindow(slots->m_pAlbumListBox))
    albums->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  if (CWnd* photos = RegistryWindow(slots->m_pPhotoListCtrl)) photos->UnlockWindowUpdate();
  if (CWnd* albums = RegistryWindow(slots->m_pAlbumListBox)) albums->UnlockWindowUpdate();
}

BOOL ExploreBarDlg::AddPhotoToAlbum(CDVDAlbumImage*& pPhotoAlbum, LPCTSTR lpszPath, CDVDImage* pPosition) {
  auto* editor = static_cast<AlbumEditorDlg*>(RegistryWindow(GetWindowRegistry()->m_pAlbumEditor));
  if (editor == nullptr) return FALSE;
  CDVDAlbumBase* slot = pPhotoAlbum;
  const BOOL added = editor->AddPhotoFile(&slot, lpszPath, pPosition,
                                          m_strAlbumName.IsEmpty() ? nullptr : m_strAlbumName.GetString());
  pPhotoAlbum = slot != nullptr && slot->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))
                    ? static_cast<CDVDAlbumImage*>(slot)
                    : nullptr;
  return added;
}

FolderWalkOutcome ExploreBarDlg::WalkForPhotos(const CStringArray& folders, BOOL bSubfolders,
                                               const std::function<void(size_t, LPCTSTR)>& add) {
  FolderWalkJob job;
  for (INT_PTR i = 0; i < folders.GetSize(); ++i) job.roots.emplace_back(folders[i].GetString());
  job.subfolders = bSubfolders != FALSE;
  // Hidden and system entries are left out, folders are never photos (holiday.jpg may be one).
  job.choose = [](const pictavo::FolderWalkEntry& entry, bool* take) {
    if ((entry.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
      return pictavo::FolderWalkStep::kSkip;
    *take = !entry.IsFolder() && IsPhotoFileExt(FileExtOf(entry.path.c_str()));
    return pictavo::FolderWalkStep::kNext;
  };
  job.take = [&add](const pictavo::FolderWalkEntry& entry) { add(entry.root, entry.path.c_str()); };
  job.strTakingFormat = LoadLangString(IDS_ADDING_FILE);
  BeginWalk();
  const FolderWalkOutcome outcome = RunFolderWalk(job);
  EndWalk();
  if (outcome.end == pictavo::FolderWalkEnd::kBounded &&
      outcome.boundedRoot < static_cast<size_t>(folders.GetSize()))
    ShowFolderWalkBound(folders[static_cast<INT_PTR>(outcome.boundedRoot)]);
  return outcome;
}

BOOL ExploreBarDlg::AddFolderToAlbum(LPCTSTR lpszFolder, CDVDAlbumImage*& pPhotoAlbum, CDVDAlbumMovie*&,
                                     BOOL bSubfolders, CDVDImage* pPosition, LPCTSTR lpszAlbumName) {
  m_strAlbumName =
      lpszAlbumName != nullptr && *lpszAlbumName != '\0' ? CString(lpszAlbumName) : FolderOwnName(lpszFolder);
  CStringArray folders;
  folders.Add(lpszFolder);
  // Photos added before a cancel stay in the album, as the user saw them come in.
  const FolderWalkOutcome outcome = WalkForPhotos(
      folders, bSubfolders, [&](size_t, LPCTSTR path) { AddPhotoToAlbum(pPhotoAlbum, path, pPosition); });
  return outcome.end != pictavo::FolderWalkEnd::kCancelled;
}

BOOL ExploreBarDlg::AddFoldersAsAlbums(const CStringArray& folders, CDVDAlbumBase*& pLastAlbum) {
  // One walk over the folders, not into their subfolders; each folder's photos go into an album
  // of its own, made with its first photo.
  size_t current = SIZE_MAX;
  CDVDAlbumImage* album = nullptr;
  const FolderWalkOutcome outcome = WalkForPhotos(folders, FALSE, [&](size_t root, LPCTSTR path) {
    if (root != current) {
      current = root;
      album = nullptr;
      m_strAlbumName = FolderOwnName(folders[static_cast<INT_PTR>(root)]);
    }
    AddPhotoToAlbum(album, path, nullptr);
    if (album != nullptr) pLastAlbum = album;
  });
  return outcome.end != pictavo::FolderWalkEnd::kCancelled;
}
