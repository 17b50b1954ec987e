// The album editor's add operations: the Add Photos dialog, one photo file at a time for the
// other roads, browser rows, blank slides and slides dropped on the album list, with the shared
// rules for making an album on demand and refreshing the windows after a batch; then music, the
// Add Video Clips dialog, video clips, the file browser's rows and files dropped from the desktop.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <unordered_set>
#include <utility>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumOptionsRules.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/AlbumRules.h"
#include "albums/ExploreBarDlg.h"
#include "albums/SmallAlbumDialogs.h"
#include "albums/VideoAlbumPage.h"
#include "albums/VideoClipRules.h"
#include "controls/AddFilesRun.h"
#include "controls/LinkStatic.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/MediaProbe.h"
#include "modules/files/Files.h"
#include "modules/log/Log.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/shellapi/DragDrop.h"
#include "render/PhotoCache.h"
#include "render/VideoPreviewContainer.h"
#include "services/ARRegistry.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ListedLines.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"

#define IDS_MY_SLIDESHOW 154
#define IDS_ADD_FOLDER_PHOTOS 134
#define IDS_VIDEO_NOT_SUPPORTED 278
#define IDS_ERROR_CAPTION 279
#define IDS_VIDEO_SUPPORT_PAGE 280
#define ID_ADD_PHOTOS_COMMAND 32789
#define IDS_NOT_A_PHOTO 61300
#define IDS_NOT_A_VIDEO 61301
#define IDS_CLIP_NOT_A_PHOTO 61302
#define IDS_VIDEO_CANNOT_BE_READ 61305
#define IDS_VIDEO_HELP_QUESTION 61306
#define IDS_ADD_PROBLEMS 5141
#define IDS_NOT_ADDED 5146
#define IDS_FILE_DOES_NOT_EXIST 5142
#define IDS_NOT_PHOTO_OR_CLIP 61320
#define IDS_MUSIC_NOT_DROPPED 61321
#define IDS_MUSIC_TOO_SMALL 61325
#define IDS_MUSIC_NOT_READ 61326
#define IDS_FILE_IS_EMPTY 61340
#define IDS_FOLDER_NOT_FILE 61341
#define IDS_FILE_NOT_READABLE 61342
#define IDS_NOT_PLAIN_FILE 61343
#define IDS_CLIP_DAMAGED 61356
#define IDS_CLIP_WITHOUT_VIDEO 61357

namespace {

// Why a music file or clip cannot be taken before its content is looked at: it is not there, is a
// folder or another kind of file, is empty or may not be read. 0 when it is a file that can be
// read, and only its content can say more.
UINT MediaFileProblem(LPCTSTR lpszPath) {
  const std::string native = pictavo::path::ToNative(lpszPath);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0)
    return errno == EACCES ? IDS_FILE_NOT_READABLE : IDS_FILE_DOES_NOT_EXIST;
  if (S_ISDIR(st.st_mode)) return IDS_FOLDER_NOT_FILE;
  if (!S_ISREG(st.st_mode)) return IDS_NOT_PLAIN_FILE;
  if (st.st_size == 0) return IDS_FILE_IS_EMPTY;
  if (::access(native.c_str(), R_OK) != 0) return IDS_FILE_NOT_READABLE;
  return 0;
}

// Big enough for tens of thousands of names: the dialog never refuses a selection for its size.
constexpr DWORD kFileNameBuffer = 4u << 20;

constexpr const char* kPhotoFilter =
    "All Supported "
    "Formats(*.jpg;*.jpeg;*.tif;*.tiff;*.bmp;*.pcx;*.png)|*.jpg;*.jpeg;*.tif;*.tiff;*.bmp;*.pcx;*.png| "
    "\t\tJPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|TIFF(*.tif;*.tiff)|*.tif;*.tiff|Bitmap(*.bmp)|*.bmp|PNG "
    "(*.png)|*.png| "
    "\t\tAll Files(*.*)|*.*||";

// The open dialog of the add commands, starting in the folder remembered under the General
// value `lpszLastPath`, which then remembers the choice. FALSE when cancelled.
BOOL AskForFiles(CWnd* pOwner, LPCTSTR lpszLastPath, DWORD dwFlags, LPCTSTR lpszFilter,
                 std::vector<CString>* pPaths) {
  const CString lastPath = ReadGeneralString(lpszLastPath);
  // A typed name of no file is refused by the dialog, as open dialogs do, rather than added as
  // a slide or clip that can never show.
  CFileDialog dialog(TRUE, nullptr, nullptr, dwFlags | OFN_FILEMUSTEXIST, lpszFilter, pOwner);
  std::vector<char> names(kFileNameBuffer, '\0');
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kFileNameBuffer;
  if (!lastPath.IsEmpty()) dialog.m_ofn.lpstrInitialDir = lastPath;
  if (dialog.DoModal() != IDOK) {
    ExplainFileDialogEnd(pOwner, kFileNameBuffer);
    return FALSE;
  }
  const CString chosen = dialog.GetPathName();
  if (!pictavo::path::SamePath(chosen.View(), lastPath.View())) WriteGeneralString(lpszLastPath, chosen);
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
    pPaths->push_back(dialog.GetNextPathName(pos));
  return TRUE;
}

CListCtrl* PhotoList() {
  auto* list = static_cast<CListCtrl*>(GetWindowRegistry()->m_pPhotoListCtrl);
  return list != nullptr && list->GetSafeHwnd() != nullptr ? list : nullptr;
}

// Exactly the rows of these slides end up selected: a row selected before (the album's current
// slide, which a refill selects) would otherwise go along with the next command.
void SelectRowsOf(const CDVDImageArray& slides, bool makeVisible) {
  CListCtrl* list = PhotoList();
  if (list == nullptr || slides.GetSize() == 0) return;
  // One look-up a row and one repaint at the end: a batch of a thousand photos would otherwise
  // cost a million comparisons and a thousand separate repaints.
  const std::unordered_set<const CDVDImage*> wanted(slides.GetData(), slides.GetData() + slides.GetSize());
  list->SetRedraw(FALSE);
  int first = -1;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    auto* slide = reinterpret_cast<CDVDImage*>(list->GetItemData(row));
    const bool want = wanted.count(slide) > 0;
    if (want && first == -1) first = row;
    const bool selected = (list->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    if (want != selected) list->SetItemState(row, want ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  list->SetRedraw(TRUE);
  list->Invalidate(FALSE);
  if (first != -1 && makeVisible) list->EnsureVisible(first, FALSE);
}

}  // namespace

CString AlbumEditorDlg::TreeFolderAlbumName() {
  CString folder;
  if (auto* panel = static_cast<ExploreBarDlg*>(GetWindowRegistry()->m_pExploreBar);
      panel != nullptr && panel->GetSafeHwnd() != nullptr)
    folder = panel->GetSelectedTreeFolder();
  return AlbumNameForTreeFolder(folder, LoadLangString(IDS_MY_SLIDESHOW));
}

CDVDAlbumImage* AlbumEditorDlg::CreatePhotoAlbum(LPCTSTR lpszName, BOOL bAtActive) {
  CDVDProject* project = GetProject();
  // An album made on demand goes at the end; New Album puts it before the active one.
  if (!bAtActive) SetActiveAlbumIndex(-1);
  CDVDAlbumImage templ(project);
  ApplyDefaultSubtitleFont(&templ);
  CDVDAlbumImage* album = project->AllocImageAlbum(&templ);
  if (album == nullptr) return nullptr;
  album->Set_strAlbumName(lpszName);
  // The list item goes where the project put the album, so the two orders stay the same.
  const int index = project->AddAlbum(album);
  if (index < 0) {
    delete album;
    return nullptr;
  }
  const int item = m_albumList.InsertString(index, "");
  if (item < 0) {
    project->DeleteAlbum(album);
    return nullptr;
  }
  m_albumList.SetItemDataPtr(item, album);
  m_albumList.SetCurSel(item);
  SetActiveAlbumIndex(item);
  ShowAlbumOptions(m_nActiveAlbumIndex);
  return album;
}

BOOL AlbumEditorDlg::EnsureAlbumSelected() {
  if (m_albumList.GetCurSel() < 0 && m_albumList.GetCount() > 0) {
    m_albumList.SetCurSel(0);
    SetActiveAlbumIndex(0);
  }
  const int selected = m_albumList.GetCurSel();
  if (selected < 0) return FALSE;
  SetActiveAlbumIndex(selected);
  return TRUE;
}

BOOL AlbumEditorDlg::AddPhotoFile(CDVDAlbumBase** ppAlbum, LPCTSTR lpszPath, CDVDImage* pPosition,
                                  LPCTSTR lpszAlbumName) {
  return AddPhotoFile(ppAlbum, lpszPath, pPosition, lpszAlbumName, std::nullopt);
}

BOOL AlbumEditorDlg::AddPhotoFile(CDVDAlbumBase** ppAlbum, LPCTSTR lpszPath, CDVDImage* pPosition,
                                  LPCTSTR lpszAlbumName, std::optional<pictavo::data::ThumbnailResult> made) {
  if (ppAlbum == nullptr || lpszPath == nullptr || *lpszPath == '\0') return FALSE;
  SelectPropPage(0);
  // A file gone since it was chosen (a card pulled, a name typed in a script) is not added as a
  // slide that can never show.
  const DWORD attributes = GetFileAttributes(lpszPath);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    NoteAddProblem(lpszPath, LoadLangString(IDS_FILE_DOES_NOT_EXIST));
    return FALSE;
  }
  if (*ppAlbum == nullptr) {
    const CString name = lpszAlbumName != nullptr
                             ? CString(lpszAlbumName)
                             : AlbumNameForPhoto(lpszPath, LoadLangString(IDS_MY_SLIDESHOW));
    *ppAlbum = CreatePhotoAlbum(name);
  }
  if (*ppAlbum == nullptr || !(*ppAlbum)->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) return FALSE;
  auto* album = static_cast<CDVDAlbumImage*>(*ppAlbum);
  CDVDImage slide(album);
  slide.Put_strPathName(lpszPath);
  slide.Put_nRotateAngle(0);
  const INT_PTR before = m_arrAddedImages.GetSize();
  if (album->DuplicateDVDImageToPos(&slide, pPosition, &m_arrAddedImages) <= 0) return FALSE;
  // The thumbnail is made here rather than by the loader: a photo that cannot be decoded is
  // then known, marked and reported with its batch. The loader skips what is made. One made
  // ahead on a worker is taken as it is when it fits the slide; the loader makes any other.
  const bool madeUnreadable = made.has_value() && !made->picture;
  for (INT_PTR i = before; i < m_arrAddedImages.GetSize(); ++i) {
    CDVDImage* added = m_arrAddedImages[i];
    if (added == nullptr) continue;
    if (made.has_value()) {
      if (madeUnreadable) {
        added->SetUnreadable(made->error.c_str());
      } else if (made->picture && pictavo::data::PrefetchFits(pictavo::data::RecipeOf(*added))) {
        added->SetFileFacts(made->width, made->height, made->dateTime);
        added->SetThumbnail(std::move(made->picture), added->GetLookStamp());
      }
    } else {
      added->UpdateThumbnail();
    }
    if (!added->IsUnreadable()) continue;
    if (madeUnreadable) WriteErrorLog("Thumbnail of %s: %s", lpszPath, made->error.c_str());
    NoteUnreadablePhoto(lpszPath, added->GetUnreadableReason());
    break;
  }
  if (CPhotoCache* cache = GetPhotoCache()) cache->Enqueue(lpszPath);
  // Within a run of many files the windows are brought up to date once a slice, not per file.
  if (m_addBatch.active) return TRUE;
  RebuildTimeline();
  PostStatusBarUpdate();
  UpdatePageButtons();
  return TRUE;
}

int AlbumEditorDlg::AddPhotos() {
  std::vector<CString> chosen;
  if (!AskForFiles(this, "LastPhotoPath", OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                   kPhotoFilter, &chosen))
    return FALSE;
  // A file of another kind is named with the photos that fail, in the batch's one message.
  if (!m_addBatch.active) BeginAddProblems();
  std::vector<CString> paths;
  for (const CString& path : chosen) {
    const CString ext = FileExtOf(path);
    if (IsPhotoFileExt(ext))
      paths.push_back(path);
    else
      NoteAddProblem(path, LoadLangString(IsVideoFileExt(ext) ? IDS_CLIP_NOT_A_PHOTO : IDS_NOT_A_PHOTO));
  }
  AddPhotoFiles(std::move(paths));
  return TRUE;
}

void AlbumEditorDlg::AddPhotoFiles(std::vector<CString> paths) {
  if (m_addBatch.active) {
    // A second batch while one runs joins it: same album, one refresh at the end.
    AddPhotoPaths(std::move(paths), &m_addBatch.slot);
    return;
  }
  SelectPropPage(0);
  ClearAddedImages();
  if (!m_bCollectingAddProblems) BeginAddProblems();
  CDVDAlbumBase* slot = GetCurrentImageAlbum();
  CDVDAlbumMovie* video = GetCurrentMovieAlbum();
  if (AddPhotoPaths(std::move(paths), &slot) == AddRunEnd::kAbandoned) return;
  RefreshAfterAdd(slot, video, TRUE);
  PostStatusBarUpdate();
  UpdatePageButtons();
  ReportAddProblems();
}

void AlbumEditorDlg::CancelPhotoFiles() {
  m_addBatch = AddBatch{};
  m_bCollectingAddProblems = false;
}

AlbumEditorDlg::AddRunEnd AlbumEditorDlg::AddPhotoPaths(std::vector<CString> paths, CDVDAlbumBase** ppSlot,
                                                        CDVDImage* pPosition, LPCTSTR lpszAlbumName) {
  std::vector<std::string> files;
  files.reserve(paths.size());
  for (const CString& path : paths) files.emplace_back(path.View());
  if (m_addBatch.active) {
    // Joins the run under way, which adds these after its own.
    m_addBatch.paths.insert(m_addBatch.paths.end(), paths.begin(), paths.end());
    m_addBatch.prefetch->Append(files);
    return AddRunEnd::kDone;
  }
  if (paths.empty()) return AddRunEnd::kDone;
  m_addBatch = AddBatch{};
  m_addBatch.active = true;
  m_addBatch.paths = std::move(paths);
  m_addBatch.slot = *ppSlot;
  m_addBatch.position = pPosition;
  if (lpszAlbumName != nullptr) m_addBatch.albumName = lpszAlbumName;
  const DWORD uiThread = ::GetCurrentThreadId();
  m_addBatch.prefetch =
      std::make_unique<pictavo::data::ThumbnailPrefetch>([uiThread] { WakeAddFilesRun(uiThread); });
  m_addBatch.prefetch->Append(files);
  CDVDProject* project = GetProject();
  auto inProject = [project](CDVDAlbumBase* album) {
    for (INT_PTR i = 0; i < project->m_arrAlbums.GetSize(); ++i)
      if (project->m_arrAlbums[i] == album) return true;
    return false;
  };
  const auto catchUp = [this] {
    RebuildTimeline();
    PostStatusBarUpdate();
    UpdatePageButtons();
  };
  AddFilesJob job;
  job.count = [this] { return m_addBatch.active ? m_addBatch.paths.size() : 0; };
  job.ready = [this](size_t index) { return m_addBatch.active && m_addBatch.prefetch->IsMade(index); };
  job.add = [&](size_t index) {
    // The album went away between files (deleted, another project): the rest of the run too.
    if (!m_addBatch.active || (m_addBatch.slot != nullptr && !inProject(m_addBatch.slot))) return false;
    AddPhotoFile(&m_addBatch.slot, m_addBatch.paths[index], m_addBatch.position,
                 m_addBatch.albumName.IsEmpty() ? nullptr : m_addBatch.albumName.GetString(),
                 m_addBatch.prefetch->Take(index));
    return true;
  };
  // The windows catch up once a slice, not once a file.
  job.sliceDone = catchUp;
  const AddFilesOutcome outcome = RunAddFiles(job);
  if (!m_addBatch.active) {
    // Cancelled from outside: whatever the slot named may be gone.
    *ppSlot = nullptr;
    return AddRunEnd::kAbandoned;
  }
  *ppSlot = m_addBatch.slot;
  const bool albumGone = m_addBatch.slot != nullptr && !inProject(m_addBatch.slot);
  m_addBatch = AddBatch{};
  catchUp();
  if (albumGone) {
    *ppSlot = nullptr;
    return AddRunEnd::kAbandoned;
  }
  return outcome.cancelled ? AddRunEnd::kCancelled : AddRunEnd::kDone;
}

void AlbumEditorDlg::RefreshAfterAdd(CDVDAlbumBase* pPhotoAlbum, CDVDAlbumMovie* pVideoAlbum,
                                     BOOL bPhotosAdded) {
  if (pPhotoAlbum != nullptr) {
    RedrawAlbumList();
    RefreshPhotoList(TRUE);
    SelectAddedImages();
  }
  if (pVideoAlbum != nullptr) {
    if (CVideoAlbumPage* clips = m_pVideoSheet->GetClipPage()) clips->ShowMovieAlbum(pVideoAlbum);
    RedrawAlbumList();
  }
  if (GetCurrentImageAlbum() != nullptr) {
    ShowAlbumSheet(0, TRUE);
    SelectPropPage(bPhotosAdded ? 0 : 1);
  } else if (GetCurrentMovieAlbum() != nullptr) {
    ShowAlbumSheet(1, TRUE);
  }
}

void AlbumEditorDlg::BeginAddProblems() {
  m_addProblems.clear();
  m_bCollectingAddProblems = true;
  m_bVideoRefused = false;
  m_bPhotoUnreadable = false;
}

void AlbumEditorDlg::NoteAddProblem(const CString& path, const CString& reason) {
  WriteErrorLog("Not added or not readable: %s: %s", path.GetString(), reason.GetString());
  m_addProblems.push_back(path + ": " + reason);
}

void AlbumEditorDlg::NoteUnreadablePhoto(const CString& path, const CString& reason) {
  NoteAddProblem(path, reason);
  m_bPhotoUnreadable = true;
}

BOOL AlbumEditorDlg::NoteRefusedVideo(const CString& path) {
  if (!m_bCollectingAddProblems) return FALSE;
  // Codecs and converters are offered only for a clip whose content no reader here knows: a
  // damaged clip or one of sound alone is said as such.
  UINT problem = MediaFileProblem(path);
  if (problem == 0) {
    const pictavo::data::ClipFault fault = pictavo::data::ClipFaultOf(path.GetString());
    if (fault == pictavo::data::ClipFault::kDamaged) problem = IDS_CLIP_DAMAGED;
    if (fault == pictavo::data::ClipFault::kNoVideo) problem = IDS_CLIP_WITHOUT_VIDEO;
  }
  NoteAddProblem(path, LoadLangString(problem != 0 ? problem : IDS_VIDEO_CANNOT_BE_READ));
  if (problem == 0) m_bVideoRefused = true;
  return TRUE;
}

void AlbumEditorDlg::ReportAddProblems() {
  m_bCollectingAddProblems = false;
  const bool videoRefused = std::exchange(m_bVideoRefused, false);
  const bool photoUnreadable = std::exchange(m_bPhotoUnreadable, false);
  if (m_addProblems.empty()) return;
  // One message for the whole batch; a long one names the first files and counts the rest.
  std::vector<std::string> problems;
  for (const CString& problem : m_addProblems) problems.emplace_back(problem.GetString());
  const CString list = pictavo::ListedLines(problems).c_str();
  WriteLog("Told what was not added: %d files", static_cast<int>(m_addProblems.size()));
  m_addProblems.clear();
  CString text;
  // The advice on broken pictures only where a photo was taken in that shows one.
  text.Format(LoadLangFormat(photoUnreadable ? IDS_ADD_PROBLEMS : IDS_NOT_ADDED), list.GetString());
  if (!videoRefused) {
    MessageBoxText(text, MB_OK | MB_ICONWARNING);
    return;
  }
  // A clip that cannot be read keeps the offer of the page on codecs and converters.
  text += "\n\n" + LoadLangString(IDS_VIDEO_HELP_QUESTION);
  if (MessageBoxText(text, MB_YESNO | MB_ICONWARNING) == IDYES)
    CLinkStatic::OpenOrSay(m_hWnd, LoadLangString(IDS_VIDEO_SUPPORT_PAGE));
}

void AlbumEditorDlg::SelectAddedImages() {
  SelectRowsOf(m_arrAddedImages, false);
  UpdatePageButtons();
}

CDVDImage* AlbumEditorDlg::AddBrowserPhotos(CDVDAlbumBase** ppAlbum, CDVDImage* pRowImage) {
  SelectPropPage(0);
  if (pRowImage == nullptr || ppAlbum == nullptr) return nullptr;
  if (GetProject()->GetAlbumCount() == 0 || *ppAlbum == nullptr) {
    *ppAlbum = CreatePhotoAlbum(TreeFolderAlbumName());
    RebuildTimeline();
  }
  if (!EnsureAlbumSelected()) return nullptr;
  if (*ppAlbum == nullptr || !(*ppAlbum)->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) return nullptr;
  auto* album = static_cast<CDVDAlbumImage*>(*ppAlbum);
  auto* slide = new CDVDImage(*pRowImage, album);
  if (!album->AddDVDImage(slide)) {
    delete slide;
    return nullptr;
  }
  if (!slide->HasThumbnail() && !slide->UpdateThumbnail() && slide->IsUnreadable())
    NoteUnreadablePhoto(slide->Get_strPathName(), slide->GetUnreadableReason());
  if (CPhotoCache* cache = GetPhotoCache()) cache->Enqueue(slide->Get_strPathName());
  if (CListCtrl* list = PhotoList(); list != nullptr && GetCurrentImageAlbum() == album) {
    CString number;
    number.Format("%04d", list->GetItemCount() + 1);
    const int row = list->InsertItem(list->GetItemCount(), number);
    list->SetItemData(row, reinterpret_cast<DWORD_PTR>(slide));
    AlbumPhotoDlg::SetRowTexts(*list, row, *slide);
    list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    list->EnsureVisible(row, FALSE);
  }
  if (album->Get_pAlbumImage() == nullptr) {
    album->Set_pAlbumImage(slide);
    RedrawAlbumList();
  }
  RebuildTimeline();
  PostStatusBarUpdate();
  UpdatePageButtons();
  return slide;
}

BOOL AlbumEditorDlg::AddBlankSlide(LPCTSTR lpszPicture, COLORREF clrBackground) {
  SelectPropPage(0);
  CDVDProject* project = GetProject();
  if (project->GetAlbumCount() == 0) CreatePhotoAlbum(TreeFolderAlbumName());
  if (!EnsureAlbumSelected()) return FALSE;
  CDVDAlbumBase* target = m_nActiveAlbumIndex >= 0 && m_nActiveAlbumIndex < project->GetAlbumCount()
                              ? project->GetAlbum(m_nActiveAlbumIndex)
                              : nullptr;
  if (target == nullptr || !target->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) return FALSE;
  auto* album = static_cast<CDVDAlbumImage*>(target);
  CDVDImage slide(album);
  slide.Set_clrBackground(clrBackground);
  if (lpszPicture != nullptr && *lpszPicture != '\0') {
    slide.Set_nImageType(2);
    slide.Put_strPathName(lpszPicture);
  } else {
    slide.Set_nImageType(1);
    CString folder = project->Get_strTempFilePathBase();
    if (!folder.IsEmpty() && !pictavo::path::IsSeparator(folder[folder.GetLength() - 1])) folder += "/";
    folder += "Images/";
    CDVDProject::CreateAllDirectories(folder);
    const CString blank = folder + "blank.jpg";
    // One shared blank picture: made once, never overwritten.
    std::error_code looked;
    if (!std::filesystem::exists(pictavo::path::ToNative(blank.GetString()), looked) && !looked)
      CDVDImage::CreateBlankImage(blank, 0, 1024, 768);
    slide.Put_strPathName(blank);
  }
  CDVDImage* position = nullptr;
  if (CListCtrl* list = PhotoList()) {
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) position = reinterpret_cast<CDVDImage*>(list->GetItemData(row));
  }
  CDVDImageArray made;
  album->DuplicateDVDImageToPos(&slide, position, &made);
  if (album->Get_pAlbumImage() == nullptr && made.GetSize() > 0) {
    album->Set_pAlbumImage(made[0]);
    RedrawAlbumList();
  }
  m_albumSheet.GetPhotoPage().FillPhotoListByIndex(m_albumList.GetCurSel(), TRUE);
  SelectRowsOf(made, true);
  RedrawAlbumList();
  RebuildTimeline();
  PostStatusBarUpdate();
  UpdatePageButtons();
  return TRUE;
}

int AlbumEditorDlg::DropPhotosOnAlbumList(int x, int y, CDVDImageArray* pImages, BOOL bCopy) {
  if (pImages == nullptr || pImages->GetSize() == 0) return 0;
  CDVDAlbumImage* source = (*pImages)[0]->m_pAlbum;
  CPoint point(x, y);
  m_albumList.ScreenToClient(&point);
  BOOL outside = TRUE;
  const int index = static_cast<int>(m_albumList.ItemFromPoint(point, outside));
  if (index < 0 || index >= m_albumList.GetCount()) return 0;
  CRect itemRect;
  m_albumList.GetItemRect(index, &itemRect);
  CDVDAlbumBase* target = static_cast<CDVDAlbumBase*>(m_albumList.GetItemDataPtr(index));
  if (!itemRect.PtInRect(point)) {
    SetActiveAlbumIndex(-1);
    target = CreatePhotoAlbum(TreeFolderAlbumName());
  }
  if (target != nullptr && target->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
    auto* album = static_cast<CDVDAlbumImage*>(target);
    if (album == source) {
      if ((*pImages)[0]->m_nImageType == 0) album->Set_pAlbumImage((*pImages)[0]);
      RedrawAlbumList();
    } else {
      CDVDImageArray moved;
      if (bCopy) {
        album->DuplicateDVDImage(*pImages, &moved);
      } else {
        if (source != nullptr) source->RemoveDVDImage(*pImages);
        album->AddDVDImage(*pImages);
        moved.Copy(*pImages);
      }
      SetActiveAlbumIndex(-1);
      m_albumList.SetCurSel(FindAlbumIndex(album));
      ApplyAlbumSelection(TRUE, FALSE);
      if (m_albumList.GetCurSel() >= 0) SelectRowsOf(moved, false);
    }
  }
  RebuildTimeline();
  UpdatePageButtons();
  // Both cards' counts changed, and a copy changed the project's total on the status bar.
  ShowSlideCountsAgain();
  return 1;
}

// --- music, video clips, browser rows and dropped files ---

namespace {

constexpr const char* kVideoFilter =
    "All Supported "
    "Formats(*.avi;*.mov;*.vob;*.wmv;*.asf;*.mpg;*.3gp;*.mp4;*.rm;*.rmvb;*.flv)|*.avi;*.mov;*.vob;*.wmv;*."
    "asf;"
    "*.mpg;*.mpeg;*.3gp;*.mp4;*.rm;*.rmvb;*.flv| \t\tMPEG Movies(*.mpg;*mpeg)|*.mpg;*.mpeg| \t\tAVI "
    "Movies(*.avi)|*.avi|Divx Movies(*.avi)|*.avi|MP4 Movies(*.mp4)|*.mp4|DVD Vob "
    "Files(*.vob)|*.vob|QuickTime(*."
    "mov)|*.mov|Windows Video(*.WMV)|*.wmv| \t\tWindows Media File(*.asf)|*.asf|Real Media File (*.rm, "
    "*.rmvb)|*.rm;*.rmvb|Flash Video File(*.flv)|*.flv|All Files(*.*)|*.*||";

ExploreBarDlg* BrowserPanel() {
  auto* panel = static_cast<ExploreBarDlg*>(GetWindowRegistry()->m_pExploreBar);
  return panel != nullptr && panel->GetSafeHwnd() != nullptr ? panel : nullptr;
}

CListCtrl* BrowserFileList() {
  ExploreBarDlg* panel = BrowserPanel();
  CListCtrl* list = panel != nullptr ? panel->m_pFileList : nullptr;
  return list != nullptr && list->GetSafeHwnd() != nullptr ? list : nullptr;
}

const _tagBrowserItem* BrowserRow(CListCtrl* list, int row) {
  return reinterpret_cast<const _tagBrowserItem*>(list->GetItemData(row));
}

const CString* BrowserRowPath(const _tagBrowserItem* item) {
  return item != nullptr && item->nKind != 0 ? static_cast<const CString*>(item->pData) : nullptr;
}

// The rows in list order: the selected ones or all of them.
std::vector<int> BrowserRows(CListCtrl* list, bool selectedOnly) {
  std::vector<int> rows;
  if (list == nullptr) return rows;
  if (!selectedOnly) {
    for (int row = 0; row < list->GetItemCount(); ++row) rows.push_back(row);
    return rows;
  }
  for (int row = list->GetNextItem(-1, LVNI_SELECTED); row != -1; row = list->GetNextItem(row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

// The parent-folder row carries its folder with a trailing separator and never goes to an album.
bool IsParentFolderRow(const CString& path) {
  return !path.IsEmpty() && pictavo::path::IsSeparator(path[path.GetLength() - 1]);
}

CVideoAlbumPage* ClipPage() {
  auto* page = static_cast<CVideoAlbumPage*>(GetWindowRegistry()->m_pVideoClipPage);
  return page != nullptr && page->GetSafeHwnd() != nullptr ? page : nullptr;
}

void StopVideoPreview() {
  if (auto* preview = static_cast<CVideoPreviewContainer*>(GetWindowRegistry()->m_pVideoPreviewContainer);
      preview != nullptr && preview->GetSafeHwnd() != nullptr)
    preview->StopPreview();
}

CDVDAlbumImage* AsPhotoAlbum(CDVDAlbumBase* album) {
  return album != nullptr && album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))
             ? static_cast<CDVDAlbumImage*>(album)
             : nullptr;
}

CDVDAlbumMovie* AsVideoAlbum(CDVDAlbumBase* album) {
  return album != nullptr && album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))
             ? static_cast<CDVDAlbumMovie*>(album)
             : nullptr;
}

// The question before a dropped folder's photos are added. TRUE for Yes; `include` then says
// whether the subfolders come too.
BOOL AskAddFolderPhotos(LPCTSTR lpszFolder, BOOL* pInclude) {
  CAddDirectoryDlg dialog;
  dialog.m_strMessage.Format(LoadLangFormat(IDS_ADD_FOLDER_PHOTOS), lpszFolder);
  *pInclude = FALSE;
  if (dialog.DoModal() != IDOK) return FALSE;
  *pInclude = dialog.m_bIncludeSubDirectories != 0;
  return TRUE;
}

// A path from a drop, whole however long it is.
CString DroppedPath(HDROP drop, UINT index) {
  const UINT length = DragQueryFile(drop, index, nullptr, 0);
  if (length == 0) return CString();
  std::vector<char> buffer(length + 1, '\0');
  DragQueryFile(drop, index, buffer.data(), length + 1);
  return CString(buffer.data());
}

}  // namespace

_DV_LIST_ITEM_DATA* InsertVideoFileChecked(CDVDAlbumMovie* pAlbum, _DV_LIST_ITEM_DATA* pPosition,
                                           LPCTSTR lpszPath, int nFlag) {
  if (pAlbum == nullptr || lpszPath == nullptr || *lpszPath == '\0') return nullptr;
  if (!pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) return nullptr;
  _DV_LIST_ITEM_DATA* item = pAlbum->InsertVideoFile(lpszPath, lpszPath, pPosition, nFlag);
  auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
  if (editor != nullptr && editor->GetSafeHwnd() == nullptr) editor = nullptr;
  if (item == nullptr) WriteLog("The video file %s could not be read.", lpszPath);
  // Within an add batch the clip is named in the batch's one message.
  if (item == nullptr && (editor == nullptr || !editor->NoteRefusedVideo(lpszPath))) {
    CWnd* main = AfxGetMainWnd();
    if (const UINT problem = MediaFileProblem(lpszPath); problem != 0) {
      const CString text = CString(lpszPath) + ": " + LoadLangString(problem);
      ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text, LoadLangString(IDS_ERROR_CAPTION),
                   MB_OK | MB_ICONEXCLAMATION);
      if (editor != nullptr) editor->GetAlbumList().Invalidate();
      return item;
    }
    CString text;
    text.Format(LoadLangFormat(IDS_VIDEO_NOT_SUPPORTED), VideoFileDisplayName(lpszPath).GetString());
    if (::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text, LoadLangString(IDS_ERROR_CAPTION),
                     MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
      CLinkStatic::OpenOrSay(main != nullptr ? main->GetSafeHwnd() : nullptr,
                             LoadLangString(IDS_VIDEO_SUPPORT_PAGE));
  }
  if (editor != nullptr) editor->GetAlbumList().Invalidate();
  return item;
}

_DV_LIST_ITEM_DATA* InsertVideoFileAtEnd(CDVDAlbumMovie* pAlbum, LPCTSTR lpszPath) {
  return InsertVideoFileChecked(pAlbum, nullptr, lpszPath, 0);
}

BOOL AlbumEditorDlg::AddMusicToAlbum(CDVDAlbumBase** ppAlbum, LPCTSTR lpszPath, BOOL bPhotosPage,
                                     BOOL bKeepPage) {
  if (!bKeepPage) SelectPropPage(bPhotosPage ? 0 : 1);
  if (ppAlbum == nullptr) return FALSE;
  if (GetProject()->GetAlbumCount() == 0 || *ppAlbum == nullptr)
    *ppAlbum = CreatePhotoAlbum(TreeFolderAlbumName());
  if (!EnsureAlbumSelected()) return FALSE;
  AddMusicIfAccepted(AsPhotoAlbum(*ppAlbum), lpszPath);
  return TRUE;
}

BOOL AlbumEditorDlg::AddMusicFile(LPCTSTR lpszPath, BOOL bPhotosPage, BOOL bKeepPage) {
  if (!bKeepPage) SelectPropPage(bPhotosPage ? 0 : 1);
  CDVDProject* project = GetProject();
  if (project->GetAlbumCount() == 0) CreatePhotoAlbum(TreeFolderAlbumName());
  if (!EnsureAlbumSelected()) return FALSE;
  if (m_nActiveAlbumIndex >= 0 && m_nActiveAlbumIndex < project->GetAlbumCount())
    AddMusicIfAccepted(AsPhotoAlbum(project->GetAlbum(m_nActiveAlbumIndex)), lpszPath);
  return TRUE;
}

void AlbumEditorDlg::AddMusicIfAccepted(CDVDAlbumImage* pAlbum, LPCTSTR lpszPath) {
  if (pAlbum == nullptr || lpszPath == nullptr || *lpszPath == '\0') return;
  // Within an add the music not taken is named with the rest of the add's files.
  const auto refuse = [&](UINT reason) {
    if (m_bCollectingAddProblems) NoteAddProblem(lpszPath, LoadLangString(reason));
  };
  if (const UINT problem = MediaFileProblem(lpszPath); problem != 0) return refuse(problem);
  CFileStatus status{};
  if (!Zorv_CFileGetStatus(lpszPath, status, 0)) return refuse(IDS_FILE_DOES_NOT_EXIST);
  if (!IsMusicFileSizeAccepted(lpszPath, status.m_size)) return refuse(IDS_MUSIC_TOO_SMALL);
  if (!pAlbum->AddBackgroundMusic(lpszPath)) return refuse(IDS_MUSIC_NOT_READ);
  RedrawAlbumList();
  if (AlbumOptionsOneDlg* options = m_albumSheet.GetOptionsPage();
      options != nullptr && options->GetSafeHwnd() != nullptr && options->GetAlbum() == pAlbum) {
    options->FillMusicList(pAlbum);
    options->RebuildTimeline();
  }
}

int AlbumEditorDlg::AddMusic() {
  SelectPropPage(1);
  int music = 0;
  if (ExploreBarDlg* panel = BrowserPanel()) panel->CountSelectedItems(nullptr, &music, nullptr);
  if (music > 0) {
    CListCtrl* list = BrowserFileList();
    for (int row : BrowserRows(list, true)) {
      const _tagBrowserItem* item = BrowserRow(list, row);
      if (item != nullptr && item->nKind == 1)
        if (const CString* path = BrowserRowPath(item)) AddMusicFile(*path, FALSE, TRUE);
    }
  } else if (AlbumOptionsOneDlg* options = m_albumSheet.GetOptionsPage();
             options != nullptr && options->GetSafeHwnd() != nullptr) {
    options->AddMusicCommand();
  }
  return 0;
}

BOOL AlbumEditorDlg::AddVideoFile(CDVDAlbumBase** ppAlbum, LPCTSTR lpszPath) {
  if (ppAlbum == nullptr) return FALSE;
  StopVideoPreview();
  if (GetProject()->GetAlbumCount() == 0 || *ppAlbum == nullptr) *ppAlbum = NewVideoAlbum(nullptr);
  CDVDAlbumMovie* album = AsVideoAlbum(*ppAlbum);
  return album != nullptr && InsertVideoFileAtEnd(album, lpszPath) != nullptr;
}

BOOL AlbumEditorDlg::AddVideoFileAt(CDVDAlbumBase** ppAlbum, LPCTSTR lpszPath,
                                    _DV_LIST_ITEM_DATA* pPosition) {
  if (ppAlbum == nullptr) return FALSE;
  StopVideoPreview();
  if (*ppAlbum == nullptr) *ppAlbum = NewVideoAlbum(nullptr);
  CDVDAlbumMovie* album = AsVideoAlbum(*ppAlbum);
  const _DV_LIST_ITEM_DATA* item =
      album != nullptr ? InsertVideoFileChecked(album, pPosition, lpszPath, 0) : nullptr;
  PostStatusBarUpdate();
  UpdatePageButtons();
  return item != nullptr;
}

int AlbumEditorDlg::AddVideos() {
  std::vector<CString> chosen;
  if (!AskForFiles(this, "LastVideoPath", OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                   kVideoFilter, &chosen))
    return FALSE;
  CDVDAlbumBase* slot = GetCurrentMovieAlbum();
  CDVDAlbumImage* photos = GetCurrentImageAlbum();
  BeginAddProblems();
  std::vector<CString> clips;
  for (const CString& path : chosen) {
    if (IsVideoFileExt(FileExtOf(path)))
      clips.push_back(path);
    else
      NoteAddProblem(path, LoadLangString(IDS_NOT_A_VIDEO));
  }
  // Clips go in as photos do, the window answering between them; a project changed meanwhile
  // ends the run.
  const CDVDProject* project = GetProject();
  const auto inProject = [project](const CDVDAlbumBase* album) {
    for (INT_PTR i = 0; i < project->m_arrAlbums.GetSize(); ++i)
      if (project->m_arrAlbums[i] == album) return true;
    return false;
  };
  bool gone = false;
  AddFilesJob job;
  job.count = [&] { return clips.size(); };
  job.add = [&](size_t index) {
    if ((slot != nullptr && !inProject(slot)) || (photos != nullptr && !inProject(photos))) {
      gone = true;
      return false;
    }
    AddVideoFileAt(&slot, clips[index], nullptr);
    return true;
  };
  RunAddFiles(job);
  if (gone || (slot != nullptr && !inProject(slot)) || (photos != nullptr && !inProject(photos))) {
    m_bCollectingAddProblems = false;
    return TRUE;
  }
  RefreshAfterAdd(photos, AsVideoAlbum(slot), TRUE);
  SelectAddedImages();
  PostStatusBarUpdate();
  UpdatePageButtons();
  ReportAddProblems();
  return TRUE;
}

void AlbumEditorDlg::AddBrowserRows(BOOL bAll, BOOL bPhotos, BOOL bVideos, BOOL bMusic) {
  CDVDAlbumBase* selected = GetSelectedAlbum();
  CDVDAlbumBase* photoSlot = AsPhotoAlbum(selected);
  CDVDAlbumBase* videoSlot = AsVideoAlbum(selected);
  BeginAddProblems();
  ExploreBarDlg* panel = BrowserPanel();
  int photos = 0, videos = 0, music = 0;
  bool fallBack = panel == nullptr;
  if (panel != nullptr) {
    if (bAll) {
      panel->CountAllItems(&photos, &music, &videos);
      fallBack = photos == 0 && videos == 0;
    } else {
      CListCtrl* list = BrowserFileList();
      fallBack = list == nullptr || list->GetSelectedCount() == 0;
    }
  }
  if (fallBack) {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_ADD_PHOTOS_COMMAND, 0);
  } else {
    m_albumSheet.GetPhotoPage().DeselectAll();
    if (CVideoAlbumPage* clips = ClipPage()) clips->DeselectAll();
    StopVideoPreview();
    bool photosAdded = false, videoAdded = false, folderAdded = false, asked = false, stopped = false;
    bool declined = false;  // No to the folder question: no folder goes in
    BOOL include = FALSE;
    ClearAddedImages();
    CListCtrl* list = BrowserFileList();
    // The rows are read first: the panel may fill its list anew while the photos go in.
    struct Row {
      int kind;
      CString path;
    };
    std::vector<Row> rows;
    for (int row : BrowserRows(list, !bAll)) {
      const _tagBrowserItem* item = BrowserRow(list, row);
      if (item == nullptr) continue;
      if (item->nKind == 0) {
        if (const auto* slide = static_cast<const CDVDImage*>(item->pData))
          rows.push_back({0, slide->Get_strPathName()});
      } else if (const CString* path = BrowserRowPath(item)) {
        rows.push_back({item->nKind, *path});
      }
    }
    // Photo rows go in as a run, in list order with the folders around them.
    std::vector<CString> photoPaths;
    const auto addPhotos = [&] {
      if (photoPaths.empty() || stopped) return;
      // An album made for them is named after the folder the browser shows.
      const CString name = photoSlot == nullptr ? TreeFolderAlbumName() : CString();
      const AddRunEnd end = AddPhotoPaths(std::exchange(photoPaths, {}), &photoSlot, nullptr,
                                          name.IsEmpty() ? nullptr : name.GetString());
      photosAdded = true;
      stopped = end != AddRunEnd::kDone;
      if (end == AddRunEnd::kAbandoned) videoSlot = GetCurrentMovieAlbum();
    };
    for (const Row& row : rows) {
      if (row.kind == 0) {
        if (bAll || bPhotos) photoPaths.push_back(row.path);
        continue;
      }
      addPhotos();
      if (stopped) break;
      const CString* path = &row.path;
      switch (row.kind) {
        case 2: {
          // A selected folder goes in as a dragged one does: its photos, its subfolders' when
          // the question says so. Adding all rows leaves the folders out.
          if (bAll || !bPhotos || IsParentFolderRow(*path)) break;
          if (!asked && HasSubfolders(*path)) {
            asked = true;
            BOOL subfolders = FALSE;
            declined = !AskAddFolderPhotos(*path, &subfolders);
            include = subfolders;
          }
          if (declined) break;
          CDVDAlbumImage* photoAlbum = AsPhotoAlbum(photoSlot);
          CDVDAlbumMovie* videoAlbum = AsVideoAlbum(videoSlot);
          panel->AddFolderToAlbum(*path, photoAlbum, videoAlbum, include, nullptr, nullptr);
          if (photoAlbum != nullptr) photoSlot = photoAlbum;
          folderAdded = true;
          break;
        }
        case 1:
          if (bAll || bMusic) AddMusicToAlbum(&photoSlot, *path, FALSE, TRUE);
          break;
        case 3:
          if (bAll || bVideos) videoAdded = AddVideoFile(&videoSlot, *path) || videoAdded;
          break;
        default:
          break;
      }
    }
    addPhotos();
    RedrawAlbumList();
    if (folderAdded || photosAdded) RefreshAfterAdd(photoSlot, nullptr, TRUE);
    if (photosAdded || folderAdded) {
      SelectPropPage(0);
      m_albumSheet.GetPhotoPage().ReloadThumbnails();
    }
    if (videoAdded)
      if (CVideoAlbumPage* clips = ClipPage()) clips->ShowMovieAlbum(AsVideoAlbum(videoSlot));
    if (!photosAdded && !videoAdded && !folderAdded) SelectPropPage(1);
  }
  ShowAlbumSheet(GetCurrentMovieAlbum() != nullptr ? 1 : 0, TRUE);
  PostStatusBarUpdate();
  UpdatePageButtons();
  ReportAddProblems();
}

void AlbumEditorDlg::AddSelectedBrowserItems(BOOL bPhotos, BOOL bVideos, BOOL bMusic) {
  AddBrowserRows(FALSE, bPhotos, bVideos, bMusic);
}

void AlbumEditorDlg::AddAllBrowserItems() {
  AddBrowserRows(TRUE, TRUE, TRUE, TRUE);
}

void AlbumEditorDlg::OnDropFiles(HDROP hDropInfo) {
  const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  CDVDAlbumImage* photoAlbum = GetCurrentImageAlbum();
  CDVDAlbumMovie* videoAlbum = GetCurrentMovieAlbum();
  if (count > 0) ClearAddedImages();
  BeginAddProblems();
  StopVideoPreview();
  bool asked = false, foldersAllowed = false;
  BOOL includeSubfolders = FALSE;
  // Photos go in as a run, in drop order with the folders and clips around them.
  std::vector<CString> photos;
  bool stopped = false;
  const auto addPhotos = [&] {
    if (photos.empty() || stopped) return;
    CDVDAlbumBase* slot = photoAlbum;
    const AddRunEnd end = AddPhotoPaths(std::exchange(photos, {}), &slot);
    photoAlbum = AsPhotoAlbum(slot);
    stopped = end != AddRunEnd::kDone;
    if (end == AddRunEnd::kAbandoned) videoAlbum = GetCurrentMovieAlbum();
  };
  for (UINT i = 0; i < count && !stopped; ++i) {
    // Linux names differ by case alone: the path is kept exactly as dropped.
    const CString path = DroppedPath(hDropInfo, i);
    if (path.IsEmpty()) continue;
    CFileStatus status{};
    if (!Zorv_CFileGetStatus(path, status, 0)) {
      NoteAddProblem(path, LoadLangString(IDS_FILE_DOES_NOT_EXIST));
      continue;
    }
    const CString ext = FileExtOf(path);
    const bool folder = (status.m_attribute & CFile::directory) != 0;
    if (!folder && IsPhotoFileExt(ext)) {
      photos.push_back(path);
      continue;
    }
    addPhotos();
    if (stopped) break;
    if (folder) {
      if (!asked) {
        asked = true;
        foldersAllowed = AskAddFolderPhotos(path, &includeSubfolders) != FALSE;
      }
      ExploreBarDlg* panel = foldersAllowed ? BrowserPanel() : nullptr;
      // A walk the user cancelled ends the whole drop: nothing more of it goes in.
      if (panel != nullptr &&
          !panel->AddFolderToAlbum(path, photoAlbum, videoAlbum, includeSubfolders, nullptr, nullptr))
        break;
      continue;
    }
    if (IsVideoFileExt(ext)) {
      CDVDAlbumBase* slot = videoAlbum;
      AddVideoFileAt(&slot, path, nullptr);
      videoAlbum = AsVideoAlbum(slot);
    } else {
      NoteAddProblem(path,
                     LoadLangString(IsMusicFileExt(ext) ? IDS_MUSIC_NOT_DROPPED : IDS_NOT_PHOTO_OR_CLIP));
    }
  }
  addPhotos();
  DragFinish(hDropInfo);
  RefreshAfterAdd(photoAlbum, videoAlbum, TRUE);
  ReportAddProblems();
}

int AlbumEditorDlg::DropBrowserItems(CDVDAlbumBase** ppPhotoAlbum, CDVDAlbumBase** ppVideoAlbum,
                                     CDVDImage* pPosition, _DV_LIST_ITEM_DATA* pClipPosition,
                                     LPCTSTR lpszAlbumName) {
  CListCtrl* list = BrowserFileList();
  if (list == nullptr || list->GetSelectedCount() == 0) return 1;
  CDVDAlbumBase* photoSlotLocal = nullptr;
  CDVDAlbumBase* videoSlotLocal = nullptr;
  CDVDAlbumBase** photoSlot = ppPhotoAlbum != nullptr ? ppPhotoAlbum : &photoSlotLocal;
  CDVDAlbumBase** videoSlot = ppVideoAlbum != nullptr ? ppVideoAlbum : &videoSlotLocal;
  ClearAddedImages();
  BeginAddProblems();
  StopVideoPreview();
  bool photosAdded = false, asked = false;
  bool declined = false;  // No to the folder question: no folder goes in
  BOOL include = FALSE;
  bool cancelled = false;  // a run or a folder walk the user cancelled ends the drop
  // The rows are read first: the panel may fill its list anew while the photos go in.
  std::vector<std::pair<int, CString>> rows;
  for (int row : BrowserRows(list, true)) {
    const _tagBrowserItem* item = BrowserRow(list, row);
    if (item == nullptr) continue;
    if (item->nKind == 0) {
      if (const auto* slide = static_cast<const CDVDImage*>(item->pData))
        rows.emplace_back(0, slide->Get_strPathName());
    } else if (const CString* path = BrowserRowPath(item)) {
      rows.emplace_back(item->nKind, *path);
    }
  }
  // Photo rows go in as a run, in list order with the folders and clips around them.
  std::vector<CString> photoPaths;
  bool abandoned = false;
  const auto addPhotos = [&] {
    if (photoPaths.empty() || cancelled) return;
    const AddRunEnd end = AddPhotoPaths(std::exchange(photoPaths, {}), photoSlot, pPosition, lpszAlbumName);
    photosAdded = true;
    cancelled = end != AddRunEnd::kDone;
    abandoned = end == AddRunEnd::kAbandoned;
  };
  for (const auto& [kind, rowPath] : rows) {
    if (kind == 0) {
      photoPaths.push_back(rowPath);
      continue;
    }
    addPhotos();
    if (cancelled) break;
    const CString* path = &rowPath;
    switch (kind) {
      case 2: {
        if (IsParentFolderRow(*path)) break;
        if (!asked && HasSubfolders(*path)) {
          asked = true;
          BOOL subfolders = FALSE;
          declined = !AskAddFolderPhotos(*path, &subfolders);
          include = subfolders;
        }
        if (declined) break;
        if (ExploreBarDlg* panel = BrowserPanel()) {
          CDVDAlbumImage* photoAlbum = AsPhotoAlbum(*photoSlot);
          CDVDAlbumMovie* videoAlbum = AsVideoAlbum(*videoSlot);
          cancelled =
              !panel->AddFolderToAlbum(*path, photoAlbum, videoAlbum, include, pPosition, lpszAlbumName);
          if (photoAlbum != nullptr) *photoSlot = photoAlbum;
          if (videoAlbum != nullptr) *videoSlot = videoAlbum;
          photosAdded = true;
        }
        break;
      }
      case 1:
        AddMusicFile(*path, FALSE, TRUE);
        break;
      case 3:
        AddVideoFileAt(videoSlot, *path, pClipPosition);
        break;
      default:
        break;
    }
  }
  addPhotos();
  // The project changed under the run: the slots may name albums that are gone.
  if (abandoned) {
    *photoSlot = nullptr;
    *videoSlot = nullptr;
    return 1;
  }
  RefreshAfterAdd(*photoSlot, AsVideoAlbum(*videoSlot), photosAdded);
  UpdatePageButtons();
  ReportAddProblems();
  return 1;
}
