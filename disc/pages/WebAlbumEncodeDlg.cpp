#include "disc/pages/WebAlbumEncodeDlg.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "disc/engines/SysCommandHandler.h"
#include "disc/engines/WebAlbumGenerator.h"
#include "disc/engines/WebTemplateManager.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/RunFolder.h"
#include "modules/data/SingleFlag.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/UserFileName.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ListedLines.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "shell/WebTemplateManager.h"

namespace fs = std::filesystem;
namespace path = pictavo::path;

CWyxSingleFlag g_webAlbumEncodeFlag("WebAlbumEncode");

namespace {

bool IsFolder(const CString& folder) {
  std::error_code error;
  return fs::is_directory(path::ToNative(folder.View()), error);
}

void RemoveTree(const std::string& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  if (error)
    WriteErrorLog("Cannot remove the unfinished web album %s: %s", folder.c_str(), error.message().c_str());
}

// A new hidden folder beside the album's final one, made as any folder of the user's (the umask
// decides who may read it), so that the album renamed from it is readable as the user expects.
// It carries the program's marker (kProgramTempMarker) until it is renamed: only a folder with
// that marker is ever taken for one a killed run left. Empty, with errno set, when none can be
// made; `marker` then names the marker file when it is what could not be written (the folder
// could be made), else is empty.
std::string MakeWorkFolder(const std::string& base, std::string& marker) {
  marker.clear();
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::mt19937 random(device());
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string folder = base + ".webalbum-";
    for (int i = 0; i < 6; ++i) folder += kLetters[letter(random)];
    if (::mkdir(folder.c_str(), 0755) == 0) {
      if (MarkProgramTempFolder(folder.c_str())) return folder;
      const int error = errno;
      // A marker whose open or close failed may be there all the same, with whatever else the
      // share's client left: the folder goes whole, so that a refusal leaves nothing behind.
      marker = path::Join(folder, kProgramTempMarker);
      RemoveTree(folder);
      errno = error != 0 ? error : EIO;
      return {};
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

// The finished album keeps nothing of the program's work: its marker goes before the rename.
bool UnmarkWorkFolder(const std::string& work) {
  const std::string marker = path::Join(work, kProgramTempMarker);
  return ::unlink(marker.c_str()) == 0 || errno == ENOENT;
}

// Holds a work folder for as long as its album is being made: a later run sees it held and leaves
// it alone. Null when it cannot be opened.
std::shared_ptr<void> HoldWorkFolder(const std::string& work) {
  const int fd = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
}

// The album written straight into `folder`, for a drive that lost it when its working folder was
// renamed (a FAT stick mounted through FUSE): what was renamed is removed, the album made again in
// place, flushed, and called made only when the folder holds what the first writing made. 1 when
// it does.
int WriteInPlace(WebAlbumSettings& settings, const pictavo::TreeContents& made, const CString& folder) {
  const std::string target = path::ToNative(folder.View());
  WriteErrorLog("The folder %s lost the web album's files when it was renamed; the album is written in it.",
                target.c_str());
  RemoveTree(target);
  if (::mkdir(target.c_str(), 0755) != 0) {
    WriteErrorLog("Cannot create %s: %s", target.c_str(), std::strerror(errno));
    return 0;
  }
  settings.strOutputFolder = folder;
  CWebTemplateManager* manager = GetWebTemplateManager();
  int kept = manager != nullptr && manager->Generate(settings) != 0 ? 1 : 0;
  if (kept != 0) {
    if (const int error = pictavo::FlushTreeToDisk(target)) {
      WriteErrorLog("Cannot flush %s: %s", target.c_str(), std::strerror(error));
      kept = 0;
    } else if (pictavo::ReadTreeContents(target) != made) {
      WriteErrorLog("The folder %s does not hold the web album's files after they were written.",
                    target.c_str());
      kept = 0;
    }
  }
  // No half album is left where the user looks for one.
  if (kept == 0) RemoveTree(target);
  return kept;
}

// Removes the work folders in `base` that no run holds: a web album that was killed left them,
// and they stay for ever otherwise. Only folders that carry the program's marker are work
// folders: a folder of the user's that happens to share the name is left alone. Links are never
// followed.
void RemoveStaleWorkFolders(const std::string& base) {
  DIR* listing = ::opendir(base.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(".webalbum-")) continue;
    const std::string folder = path::Join(base, name);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat marker {};
    if (::fstatat(fd, kProgramTempMarker, &marker, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(marker.st_mode)) {
      ::close(fd);
      continue;
    }
    // Another machine's work folder on a shared disk is never free: its lock is not seen here.
    if (!pictavo::data::MarkNamesAnotherMachine(
            pictavo::data::ReadMarker(path::Join(folder, kProgramTempMarker))) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code error;
      fs::remove_all(folder, error);
      if (!error)
        WriteLog("Web album: removed %s, left by a run that ended before its album was done.",
                 folder.c_str());
    }
    ::close(fd);
  }
  ::closedir(listing);
}

CString FormatText(UINT id, LPCTSTR a, LPCTSTR b = "") {
  CString text;
  text.Format(LoadLangFormat(id), a, b);
  return text;
}

}  // namespace

UINT WebAlbumEncodeThread(LPVOID pParam) {
  CWyxSingleFlagAutoLock hold(g_webAlbumEncodeFlag);
  auto* dialog = static_cast<CWebAlbumEncodeDlg*>(pParam);
  if (dialog == nullptr) return static_cast<UINT>(-1);
  WriteLog("Output Web Album files...");
  CDVDProject* project = GetProject();
  BOOL failed = FALSE;
  for (int i = 0; i < project->GetAlbumCount(); ++i) {
    if (WaitForSingleObject(dialog->m_hCancelEvent, 0) == WAIT_OBJECT_0) {
      failed = TRUE;
      break;
    }
    CDVDAlbumBase* album = project->GetAlbum(i);
    auto* images = dynamic_cast<CDVDAlbumImage*>(album);
    if (album == nullptr || !album->IsImageAlbum() || images == nullptr || images->GetImageCount() == 0)
      continue;
    PostMessage(dialog->GetSafeHwnd(), WM_ENCODE_ALBUM_STARTED, static_cast<WPARAM>(i), 0);
    WriteLog("Create web album no. %d start...", i + 1);
    if (dialog->EncodeAlbum(album) == 0) {
      failed = TRUE;
      break;
    }
    WriteLog("Create web album no. %d finished successfully.", i + 1);
  }
  SetEvent(dialog->m_hDoneEvent);
  PostMessage(dialog->GetSafeHwnd(), WM_WEBALBUM_FINISHED, failed ? 0 : 1, 0);
  return 0;
}

IMPLEMENT_DYNAMIC(CWebAlbumEncodeDlg, CDialog)

BEGIN_MESSAGE_MAP(CWebAlbumEncodeDlg, CDialog)
ON_MESSAGE(WM_ENCODE_ALBUM_STARTED, OnAlbumStarted)
ON_MESSAGE(WM_WEBALBUM_PROGRESS, OnWebAlbumProgress)
ON_MESSAGE(WM_WEBALBUM_FINISHED, OnWebAlbumFinished)
ON_WM_DESTROY()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CWebAlbumEncodeDlg::CWebAlbumEncodeDlg(CWnd* pParent)
    : CDialog(IDD_WEB_ALBUM_ENCODE, pParent),
      m_hCancelEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hDoneEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CWebAlbumEncodeDlg::~CWebAlbumEncodeDlg() {
  if (m_hWorkerThread != nullptr) {
    // Covers a dialog that never reached OnDestroy: the worker uses this object to its end.
    SetEvent(m_hCancelEvent);
    WaitForSingleObject(m_hWorkerThread, INFINITE);
    CloseHandle(m_hWorkerThread);
  }
  CloseHandle(m_hCancelEvent);
  CloseHandle(m_hDoneEvent);
}

void CWebAlbumEncodeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WEBALBUM_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_WEBALBUM_BANNER, m_banner);
  DDX_Text(pDX, IDC_WEBALBUM_MESSAGE, m_strMessage);
}

BOOL CWebAlbumEncodeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_WEB_ALBUM_ENCODE);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(10));
  m_progress.SetRange(0, 100);
  ResetEvent(m_hCancelEvent);
  ResetEvent(m_hDoneEvent);
  m_strResultPage.Empty();
  m_strFailure.Empty();
  m_nAlbumsWritten = 0;
  pictavo::kernel::ThreadStart start;
  start.body = [this] { return static_cast<DWORD>(WebAlbumEncodeThread(this)); };
  m_hWorkerThread = pictavo::kernel::StartThread(std::move(start), nullptr);
  if (m_hWorkerThread == nullptr) {
    m_strFailure.Format(TranslateDictionaryFormat("The web-album worker could not start (%s)."),
                        pictavo::SystemErrorText(GetLastError()).c_str());
    SetEvent(m_hDoneEvent);
    PostMessage(WM_WEBALBUM_FINISHED, 0, 0);
  }
  return TRUE;
}

LRESULT CWebAlbumEncodeDlg::OnAlbumStarted(WPARAM wParam, LPARAM) {
  m_strMessage.Format(LoadLangFormat(IDS_WEBALBUM_CREATING), static_cast<int>(wParam) + 1,
                      GetProject()->GetAlbumCount());
  m_progress.SetPos(0);
  UpdateData(FALSE);
  return 0;
}

LRESULT CWebAlbumEncodeDlg::OnWebAlbumProgress(WPARAM wParam, LPARAM) {
  m_progress.SetPos(static_cast<int>(wParam));
  return 0;
}

LRESULT CWebAlbumEncodeDlg::OnWebAlbumFinished(WPARAM wParam, LPARAM) {
  // A cancel the user confirmed ends the dialog itself, quietly; while the cancel question is
  // open the end waits for the answer.
  if (m_bCancelled) return 0;
  if (m_bAsking) {
    m_nDeferredFinish = static_cast<int>(wParam);
    return 0;
  }
  if (wParam == 0) {
    if (!m_strFailure.IsEmpty()) {
      WriteErrorLog("Web album output failed: %s", m_strFailure.GetString());
      ::MessageBox(m_hWnd, m_strFailure, GetProductTitle(), MB_OK | MB_ICONERROR);
    }
    EndDialog(IDCANCEL);
    return 0;
  }
  if (m_nAlbumsWritten == 0) {
    // Nothing was written: no photo album, or none with photos.
    WriteLog("Web album output: the project has no photo album with photos.");
    ::MessageBox(m_hWnd, LoadLangString(IDS_NO_IMAGES_IN_PROJECT), GetProductTitle(),
                 MB_OK | MB_ICONINFORMATION);
    EndDialog(IDCANCEL);
    return 0;
  }
  if (m_leftOut.empty()) {
    ::MessageBox(m_hWnd, LoadLangString(IDS_WEBALBUM_DONE), GetProductTitle(), MB_OK);
  } else {
    // Pages without some of the photos are no success: the user is told which.
    // The log names every photo; a long list in the message names the first and counts the rest.
    const std::string heading =
        TranslateDictionaryWord(
            "These photos could not be read while the web album was made and are left out of it:")
            .GetString();
    const std::string advice =
        TranslateDictionaryWord("Check these files and make the web album again.").GetString();
    std::vector<std::string> photos;
    std::string line = heading;
    for (const CString& photo : m_leftOut) {
      photos.emplace_back(photo.GetString());
      line += " " + photos.back();
    }
    WriteLog("Web album output left photos out: %s %s", line.c_str(), advice.c_str());
    const CString text = (heading + "\n" + pictavo::ListedLines(photos) + advice).c_str();
    ::MessageBox(m_hWnd, text, GetProductTitle(), MB_OK | MB_ICONWARNING);
  }
  if (m_pOpener != nullptr) {
    char* block = nullptr;
    if (!m_strResultPage.IsEmpty()) {
      const int length = m_strResultPage.GetLength();
      block = new char[static_cast<size_t>(length) + 2]();
      std::memcpy(block, m_strResultPage.GetString(), static_cast<size_t>(length));
    }
    if (!m_pOpener->PostMessage(WM_WEBALBUM_RESULT, 0, reinterpret_cast<LPARAM>(block))) delete[] block;
  }
  EndDialog(IDOK);
  return 0;
}

void CWebAlbumEncodeDlg::OnCancel() {
  if (m_bAsking || m_bCancelled) return;
  m_bAsking = TRUE;
  const int answer = ::MessageBox(m_hWnd, LoadLangString(IDS_CANCEL_OPERATION), GetProductTitle(),
                                  MB_YESNO | MB_ICONQUESTION);
  m_bAsking = FALSE;
  const int finished = m_nDeferredFinish;
  m_nDeferredFinish = -1;
  if (answer != IDYES || (finished >= 0 && (finished == 0 || m_nAlbumsWritten == 0))) {
    // No, or a job that failed or wrote nothing behind the question: its end is told as it is.
    if (finished >= 0) OnWebAlbumFinished(static_cast<WPARAM>(finished), 0);
    return;
  }
  if (finished > 0) {
    // The albums were made behind the question: a Yes cannot undo them, and the user is told
    // that they were kept and where, instead of being congratulated or left to guess.
    WriteLog("Web album output cancelled after it had finished; %d album(s) kept, the first at %s.",
             m_nAlbumsWritten, m_strResultPage.GetString());
    CString text;
    text.Format(LoadLangFormat(IDS_WEBALBUM_FINISHED_BEFORE_CANCEL), m_strResultPage.GetString());
    ::MessageBox(m_hWnd, text, GetProductTitle(), MB_OK | MB_ICONINFORMATION);
    m_bCancelled = TRUE;
    EndDialog(IDCANCEL);
    return;
  }
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
  CancelAndWait();
  g_webAlbumEncodeFlag.WaitForSingleExit(TRUE);
  WriteLog("Web album output cancelled.");
  EndDialog(IDCANCEL);
}

void CWebAlbumEncodeDlg::OnDestroy() {
  g_webAlbumEncodeFlag.WaitForSingleExit(TRUE);
  if (m_hWorkerThread != nullptr) {
    WaitForSingleObject(m_hWorkerThread, INFINITE);
    CloseHandle(m_hWorkerThread);
    m_hWorkerThread = nullptr;
  }
  CDialog::OnDestroy();
}

void CWebAlbumEncodeDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  OnSysCommandHideWithMain(this, nID, lParam);
}

BOOL CWebAlbumEncodeDlg::CancelAndWait() {
  m_bCancelled = TRUE;
  SetEvent(m_hCancelEvent);
  return WaitForWorker();
}

BOOL CWebAlbumEncodeDlg::WaitForWorker() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWorkerLimitMs);
  bool told = false;
  for (;;) {
    MSG msg;
    while (WaitForSingleObject(m_hDoneEvent, 0) != WAIT_OBJECT_0 &&
           PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (WaitForSingleObject(m_hDoneEvent, 200) == WAIT_OBJECT_0) break;
    if (!told && std::chrono::steady_clock::now() >= deadline) {
      told = true;
      WriteErrorLog("Web album: the worker did not end within %u ms of the cancel.",
                    static_cast<unsigned>(kWorkerLimitMs));
      CString text;
      text.Format(LoadLangFormat(IDS_WEBALBUM_WORKER_NOT_ENDING), static_cast<int>(kWorkerLimitMs / 1000));
      ::MessageBox(m_hWnd, text, GetProductTitle(), MB_OK | MB_ICONWARNING);
    }
  }
  return !m_bCancelled && WaitForSingleObject(m_hCancelEvent, 0) != WAIT_OBJECT_0 ? 1 : 0;
}

path::UserFileName CWebAlbumEncodeDlg::AlbumFolderName(const CString& albumName) {
  // Room for the longest number, so that every try keeps the same stem.
  path::UserFileName name = path::CheckUserFileName(albumName.View(), path::NameRoad::kFileSystem, {},
                                                    std::string_view("-99999").size());
  if (name.Altered())
    WriteLog("Web album: the album \"%s\" is written to the folder \"%s\".", albumName.GetString(),
             name.c_str());
  return name;
}

CString CWebAlbumEncodeDlg::MakeAlbumFolder(const CString& base, const path::UserFileName& name) {
  constexpr int kMaxCounter = 99999;
  CString folder(path::JoinUserFileName(base.View(), name).c_str());
  char number[16] = "";
  for (int n = 1; n <= kMaxCounter && IsFolder(folder); ++n) {
    std::snprintf(number, sizeof number, "-%04d", n);
    folder = path::JoinUserFileName(base.View(), name, number).c_str();
  }
  return folder;
}

int CWebAlbumEncodeDlg::EncodeAlbum(CDVDAlbumBase* pAlbum) {
  auto* album = dynamic_cast<CDVDAlbumImage*>(pAlbum);
  if (album == nullptr) return 0;
  WriteLog("Encoding web album file begin...");
  CWebTemplateManager* manager = GetWebTemplateManager();
  if (manager == nullptr || manager->GetStyleCount() == 0) {
    m_strFailure =
        FormatText(IDS_WEBALBUM_FAILED, album->Get_strAlbumName(), LoadLangString(IDS_WEBALBUM_NO_TEMPLATES));
    return 0;
  }
  CString base = manager->GetOutputFolder();
  if (!base.IsEmpty() && base[base.GetLength() - 1] != '/' && base[base.GetLength() - 1] != '\\') base += "/";
  base += "WebAlbum/";
  const path::UserFileName folderName = AlbumFolderName(album->Get_strAlbumName());
  CString folder = MakeAlbumFolder(base, folderName);

  // The album is made in a hidden folder beside its final one and renamed when whole.
  CDVDProject::CreateAllDirectories(base);
  RemoveStaleWorkFolders(path::ToNative(base.View()));
  std::string marker;
  const std::string work = MakeWorkFolder(path::ToNative(base.View()), marker);
  std::shared_ptr<void> held = work.empty() ? nullptr : HoldWorkFolder(work);
  if (work.empty() && !marker.empty()) {
    // The folder was made; the file written into it failed (a share that fails at close).
    const std::string reason = std::strerror(errno);
    WriteErrorLog("Cannot write %s: %s", marker.c_str(), reason.c_str());
    m_strFailure = FormatText(IDS_WEBALBUM_FAILED, album->Get_strAlbumName(),
                              FormatText(IDS_WEBALBUM_CANNOT_WRITE, marker.c_str(), reason.c_str()));
    return 0;
  }
  if (work.empty()) {
    WriteErrorLog("Cannot create a folder in %s: %s", base.GetString(), std::strerror(errno));
    m_strFailure = FormatText(
        IDS_WEBALBUM_FAILED, album->Get_strAlbumName(),
        FormatText(IDS_WEBALBUM_NO_FOLDER, std::string(path::WithoutTrailingSeparator(base.View())).c_str()));
    return 0;
  }

  WebAlbumSettings settings;
  manager->LoadTemplateSettings(&settings);
  settings.hProgressWnd = GetSafeHwnd();
  settings.strOutputFolder = work.c_str();
  settings.pAlbum = album;
  settings.strAlbumTitle = album->Get_strAlbumName();
  settings.hCancelEvent = m_hCancelEvent;
  int result = manager->Generate(settings);

  if (result != 0) {
    std::error_code error;
    if (!UnmarkWorkFolder(work)) error.assign(errno, std::generic_category());
    // Unmarked, no cleaner takes it: it is let go before its rename, which a share may refuse for
    // a folder still open.
    if (!error) held.reset();
    const pictavo::TreeContents made = pictavo::ReadTreeContents(work);
    // Every page and picture is on the disk before the album takes its name and is called made;
    // another copy of the program that took the name meanwhile leaves us the next one.
    int put = error ? 0 : EEXIST;
    for (int tries = 0; put == EEXIST && tries < 100; ++tries) {
      if (tries > 0) folder = MakeAlbumFolder(base, folderName);
      put = pictavo::PutFolderInPlace(work, path::ToNative(folder.View()));
    }
    if (put == pictavo::kFolderContentsLost) {
      result = WriteInPlace(settings, made, folder);
    } else if (put != 0) {
      error.assign(put, std::generic_category());
    }
    if (error) {
      WriteErrorLog("Cannot rename %s to %s: %s", work.c_str(), folder.GetString(), error.message().c_str());
      m_strFailure = FormatText(IDS_WEBALBUM_FAILED, album->Get_strAlbumName(),
                                FormatText(IDS_WEBALBUM_NOT_FINISHED, folder));
      result = 0;
    } else if (result == 0 && put == pictavo::kFolderContentsLost &&
               WaitForSingleObject(m_hCancelEvent, 0) != WAIT_OBJECT_0) {
      m_strFailure = FormatText(IDS_WEBALBUM_FAILED, album->Get_strAlbumName(),
                                FormatText(IDS_WEBALBUM_NOT_KEPT, folder));
    }
  } else if (const WebAlbumWriteFailure write = LastWebAlbumWriteFailure(); !write.path.IsEmpty()) {
    // Named where the user looks for the album, not in the hidden folder that is removed below.
    std::string file = path::ToNative(write.path.View());
    if (file.starts_with(work + "/")) file = path::ToNative(folder.View()) + file.substr(work.size());
    m_strFailure = FormatText(IDS_WEBALBUM_FAILED, album->Get_strAlbumName(),
                              FormatText(IDS_WEBALBUM_CANNOT_WRITE, file.c_str(), write.reason));
  } else if (WebAlbumMessageShown()) {
    m_strFailure = FormatText(IDS_WEBALBUM_FAILED, album->Get_strAlbumName(), LastWebAlbumMessage());
  } else if (WaitForSingleObject(m_hCancelEvent, 0) != WAIT_OBJECT_0) {
    m_strFailure =
        FormatText(IDS_WEBALBUM_FAILED, album->Get_strAlbumName(), LoadLangString(IDS_WEBALBUM_NOT_WRITTEN));
  }
  if (result == 0) {
    RemoveTree(work);
  } else {
    for (const CString& photo : LastWebAlbumLeftOut()) m_leftOut.push_back(photo);
    ++m_nAlbumsWritten;
    if (m_strResultPage.IsEmpty()) m_strResultPage = folder + "/index.html";
  }
  WriteLog("Encoding web album file end.");
  return result;
}
