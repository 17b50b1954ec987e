// The file browser panel's services to the album editor that do not depend on what it shows:
// the counters of its rows and the folder walks that turn a folder's photos into slides.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumRules.h"
#include "albums/ExploreBarDlg.h"
#include "controls/FolderWalkRun.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/Thumbnail.h"
#include "platform/base/ErrorText.h"
#include "platform/comctl/AfxListCtrl.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/AlbumPageServices.h"

#define IDS_ADDING_FILE 135
#define IDS_NOT_A_PHOTO 61300
#define IDS_CLIP_NOT_A_PHOTO 61302
#define IDS_SUBFOLDER_NOT_INCLUDED 61322
#define IDS_SUBFOLDER_NOT_COLLECTED 61323
#define IDS_FOLDER_WITHOUT_PHOTOS 61324
#define IDS_FOLDER_NOT_READ_TO_END 59964
#define IDS_FOLDER_WENT_AWAY 59965
#define IDS_FILE_DOES_NOT_EXIST 5142

namespace {

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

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

BOOL ExploreBarDlg::AddPhotoToAlbum(CDVDAlbumImage*& pPhotoAlbum, LPCTSTR lpszPath, CDVDImage* pPosition,
                                    PremadeThumbnail made) {
  auto* editor = static_cast<AlbumEditorDlg*>(RegistryWindow(GetWindowRegistry()->m_pAlbumEditor));
  if (editor == nullptr) return FALSE;
  CDVDAlbumBase* slot = pPhotoAlbum;
  const BOOL added =
      editor->AddPhotoFile(&slot, lpszPath, pPosition,
                           m_strAlbumName.IsEmpty() ? nullptr : m_strAlbumName.GetString(), std::move(made));
  pPhotoAlbum = slot != nullptr && slot->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))
                    ? static_cast<CDVDAlbumImage*>(slot)
                    : nullptr;
  return added;
}

void ExploreBarDlg::NoteNotTaken(LPCTSTR lpszPath, UINT nReason) {
  if (auto* editor = static_cast<AlbumEditorDlg*>(RegistryWindow(GetWindowRegistry()->m_pAlbumEditor)))
    editor->NoteAddProblem(lpszPath, LoadLangString(nReason));
}

FolderWalkOutcome ExploreBarDlg::WalkForPhotos(
    const CStringArray& folders, BOOL bSubfolders, UINT nSubfolderReason,
    const std::function<bool(size_t, LPCTSTR, PremadeThumbnail)>& add) {
  FolderWalkJob job;
  for (INT_PTR i = 0; i < folders.GetSize(); ++i) job.roots.emplace_back(folders[i].GetString());
  job.subfolders = bSubfolders != FALSE;
  // Hidden and system entries are left out silently; every other entry comes to the UI thread:
  // a photo to be added, a file or a subfolder left out to be named (holiday.jpg may be a folder).
  // A photo's thumbnail is made on the walk's thread too, so the window's thread only takes it.
  // Bounded as the walk's queue is: an entry waits there until the window's thread takes it.
  std::mutex madeLock;
  std::unordered_map<std::string, pictavo::data::ThumbnailResult> made;  // guarded by madeLock
  job.choose = [subfolders = job.subfolders, &madeLock, &made](const pictavo::FolderWalkEntry& entry,
                                                               bool* take) {
    if ((entry.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
      return pictavo::FolderWalkStep::kSkip;
    *take = !entry.IsFolder() || !subfolders;
    if (*take && !entry.IsFolder() && IsPhotoFileExt(FileExtOf(CString(entry.path.c_str())))) {
      pictavo::data::ThumbnailRecipe recipe;
      recipe.path = entry.path;
      pictavo::data::ThumbnailResult result = pictavo::data::MakeThumbnail(recipe);
      std::lock_guard hold(madeLock);
      made[entry.path] = std::move(result);
    }
    return pictavo::FolderWalkStep::kNext;
  };
  // What was left out is named once the walk has ended, and not after a cancel: the user stopped
  // the walk and asked for no account of it.
  std::vector<std::pair<CString, UINT>> notTaken;
  std::vector<bool> answered(static_cast<size_t>(folders.GetSize()), false);
  std::vector<int> photosTaken(static_cast<size_t>(folders.GetSize()), 0);
  // A subfolder that was chosen too is walked as a folder of its own: it was not left out.
  std::unordered_set<std::string> chosen;
  for (const std::string& root : job.roots) chosen.insert(WithoutTrailingSeparator(root));
  std::vector<std::pair<CString, std::string>> gone;  // photos met but gone, and their folder
  std::unordered_map<std::string, int> photosIn;      // photos added, by their folder
  job.take = [&](const pictavo::FolderWalkEntry& entry) {
    answered[entry.root] = true;
    const CString path(entry.path.c_str());
    if (entry.IsFolder()) {
      if (chosen.count(WithoutTrailingSeparator(entry.path)) == 0)
        notTaken.emplace_back(path, nSubfolderReason);
    } else if (IsPhotoFileExt(FileExtOf(path))) {
      PremadeThumbnail thumbnail;
      {
        std::lock_guard hold(madeLock);
        if (auto it = made.find(entry.path); it != made.end()) {
          thumbnail = std::move(it->second);
          made.erase(it);
        }
      }
      // A photo listed just before its card was pulled is gone with its folder: named as a missing
      // file only if the folder's listing did not break off, which says it already.
      if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
        gone.emplace_back(path, WithoutTrailingSeparator(std::string(pictavo::path::Folder(entry.path))));
        return;
      }
      // Counted when it is in the album.
      if (add(entry.root, path, std::move(thumbnail))) {
        ++photosTaken[entry.root];
        ++photosIn[WithoutTrailingSeparator(std::string(pictavo::path::Folder(entry.path)))];
      }
    } else
      notTaken.emplace_back(path, IsVideoFileExt(FileExtOf(path)) ? IDS_CLIP_NOT_A_PHOTO : IDS_NOT_A_PHOTO);
  };
  job.strTakingFormat = LoadLangFormat(IDS_ADDING_FILE);
  BeginWalk();
  const FolderWalkOutcome outcome = RunFolderWalk(job);
  EndWalk();
  if (outcome.end != pictavo::FolderWalkEnd::kCancelled) {
    for (const auto& [path, reason] : notTaken) NoteNotTaken(path, reason);
    // A listing cut short by its folder's removal from a disk that stays is no card pulled: it is
    // said as a folder removed, the card's words kept for a medium that went or fails.
    std::vector<pictavo::FolderWalkBreak> cutShort;
    std::vector<std::string> wentAway;
    for (const pictavo::FolderWalkBreak& broken : outcome.broken) {
      const std::string folder = WithoutTrailingSeparator(broken.folder);
      if (!pictavo::RemovedFromItsDisk(broken))
        cutShort.push_back(broken);
      else if (std::find(wentAway.begin(), wentAway.end(), folder) == wentAway.end())
        wentAway.push_back(folder);
    }
    const auto brokeOff = [&](const std::string& folder) {
      return std::any_of(cutShort.begin(), cutShort.end(), [&](const pictavo::FolderWalkBreak& broken) {
        return WithoutTrailingSeparator(broken.folder) == folder;
      });
    };
    // A folder removed while it was added (its files went one by one, then the folder): the
    // folder is named once, with what came of it, rather than some of its photos as missing files
    // and the rest, which its listing skipped, not at all.
    for (const auto& [path, folder] : gone) {
      if (brokeOff(folder)) continue;
      if (GetFileAttributes(CString(folder.c_str())) == INVALID_FILE_ATTRIBUTES) {
        if (std::find(wentAway.begin(), wentAway.end(), folder) == wentAway.end()) wentAway.push_back(folder);
        continue;
      }
      NoteNotTaken(path, IDS_FILE_DOES_NOT_EXIST);
    }
    for (const std::string& root : job.roots) {
      const std::string folder = WithoutTrailingSeparator(root);
      if (!brokeOff(folder) && GetFileAttributes(CString(folder.c_str())) == INVALID_FILE_ATTRIBUTES &&
          std::find(wentAway.begin(), wentAway.end(), folder) == wentAway.end())
        wentAway.push_back(folder);
    }
    for (const std::string& folder : wentAway) {
      CString reason;
      reason.Format(LoadLangFormat(IDS_FOLDER_WENT_AWAY), photosIn[folder]);
      if (auto* editor = static_cast<AlbumEditorDlg*>(RegistryWindow(GetWindowRegistry()->m_pAlbumEditor)))
        editor->NoteAddProblem(CString(folder.c_str()), reason);
    }
    // A folder that gave nothing to take or to name is said too: a drop never ends in silence.
    // A folder the bound cut short (and those after it, never reached) has the bound's message
    // alone: that it holds no photos is not known.
    const size_t walkedToTheEnd =
        outcome.end == pictavo::FolderWalkEnd::kBounded ? outcome.boundedRoot : answered.size();
    for (size_t i = 0; i < std::min(walkedToTheEnd, answered.size()); ++i)
      if (!answered[i] && std::find(wentAway.begin(), wentAway.end(),
                                    WithoutTrailingSeparator(job.roots[i])) == wentAway.end())
        NoteNotTaken(folders[static_cast<INT_PTR>(i)], IDS_FOLDER_WITHOUT_PHOTOS);
    // A card pulled or a disk gone in the middle: what came before went in, and the user learns
    // that the rest of the folder was never read rather than meeting a short album.
    for (const pictavo::FolderWalkBreak& broken : cutShort) {
      CString reason;
      reason.Format(LoadLangFormat(IDS_FOLDER_NOT_READ_TO_END),
                    pictavo::SystemErrorText(broken.error).c_str(),
                    broken.root < photosTaken.size() ? photosTaken[broken.root] : 0);
      if (auto* editor = static_cast<AlbumEditorDlg*>(RegistryWindow(GetWindowRegistry()->m_pAlbumEditor)))
        editor->NoteAddProblem(CString(broken.folder.c_str()), reason);
    }
  }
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
  const FolderWalkOutcome outcome =
      WalkForPhotos(folders, bSubfolders, IDS_SUBFOLDER_NOT_INCLUDED,
                    [&](size_t, LPCTSTR path, PremadeThumbnail thumbnail) {
                      return AddPhotoToAlbum(pPhotoAlbum, path, pPosition, std::move(thumbnail)) != FALSE;
                    });
  return outcome.end != pictavo::FolderWalkEnd::kCancelled;
}

BOOL ExploreBarDlg::AddFoldersAsAlbums(const CStringArray& folders, CDVDAlbumBase*& pLastAlbum) {
  // One walk over the folders, not into their subfolders; each folder's photos go into an album
  // of its own, made with its first photo.
  size_t current = SIZE_MAX;
  CDVDAlbumImage* album = nullptr;
  const FolderWalkOutcome outcome =
      WalkForPhotos(folders, FALSE, IDS_SUBFOLDER_NOT_COLLECTED,
                    [&](size_t root, LPCTSTR path, PremadeThumbnail thumbnail) {
                      if (root != current) {
                        current = root;
                        album = nullptr;
                        m_strAlbumName = FolderOwnName(folders[static_cast<INT_PTR>(root)]);
                      }
                      const bool added = AddPhotoToAlbum(album, path, nullptr, std::move(thumbnail)) != FALSE;
                      if (album != nullptr) pLastAlbum = album;
                      return added;
                    });
  return outcome.end != pictavo::FolderWalkEnd::kCancelled;
}
