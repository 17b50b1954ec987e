// The folders of the data model: the program folder, this run's temporary folder, and
// the small path and text helpers the program shares.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "modules/data/DVDProject.h"
#include "modules/data/RunFolder.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/UserHome.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/PrivateFolder.h"

namespace fs = std::filesystem;
namespace path = pictavo::path;

namespace {

bool IsFolder(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The temporary base as the user's folders go in it (see AccountFolderIn): never a link or a
// folder another account made. A folder refused is said in the log once.
std::string CheckedBase(const std::string& wanted) {
  std::string note;
  std::string base = pictavo::data::AccountFolderIn(wanted, &note);
  if (!note.empty()) {
    static std::mutex lock;
    static std::string said;  // guarded by lock
    std::lock_guard guard(lock);
    if (note != said) {
      said = note;
      WriteErrorLog("The temporary folder %s is not used: %s", wanted.c_str(), note.c_str());
    }
  }
  return base;
}

// Where temporary folders go when the settings gave no base.
CString DefaultTempBase() {
  // The system's temporary folder may be longer than any fixed buffer: its length first.
  std::string folder(GetTempPath(0, nullptr) + 1, '\0');
  folder.resize(GetTempPath(static_cast<DWORD>(folder.size()), folder.data()));
  return CString(CheckedBase(path::Join(folder, "pictavo")).c_str());
}

}  // namespace

CString CDVDProject::GetExeFilePath() {
  return CString(pictavo::ExecutableFolder());
}

void CDVDProject::Put_strTempFilePathBase(LPCTSTR base) {
  const CString wanted = base != nullptr && *base != '\0' ? CString(CheckedBase(base).c_str()) : CString();
  m_strTempFilePathBase = wanted;
  // Every new or opened project applies the settings and starts in a folder of its own, so that no
  // file of the project before (its albums' streams are named by number) passes for one of it.
  // The folder it replaces is this run's own (it holds its marker): given up and removed, not left
  // held until the run ends.
  if (!m_strTempFilePath.IsEmpty()) {
    const std::string old(path::WithoutTrailingSeparator(path::ToNative(m_strTempFilePath.View())));
    if (pictavo::data::OwnerOfRunFolder(old) == pictavo::data::RunFolderOwner::kThisProcess)
      (void)pictavo::data::RemoveRunFolderUnlessHeld(old);
  }
  m_strTempFilePath.Empty();
}

CString CDVDProject::Get_strTempFilePath() {
  // A run folder that could not be made is tried again: the disk may be writable again.
  if (m_strTempFilePath.IsEmpty() || m_nTempFolderError != 0 ||
      !IsFolder(path::ToNative(m_strTempFilePath.View())))
    ResetTempFilePath();
  return m_strTempFilePath;
}

int CDVDProject::TempFolderError(std::string& folder) {
  const std::string run(path::WithoutTrailingSeparator(path::ToNative(Get_strTempFilePath().View())));
  if (m_nTempFolderError != 0) {
    folder = m_strTempFolderUnmade;
    return m_nTempFolderError;
  }
  // Made, but its disk may have become read-only since.
  folder = run;
  return pictavo::data::TemporaryBaseError(run);
}

void CDVDProject::ResetTempFilePath() {
  // Judged again each time: the folder may have gone (a cleaner of /tmp) and been made since by
  // someone else.
  if (!m_strTempFilePathBase.IsEmpty())
    m_strTempFilePathBase = CheckedBase(m_strTempFilePathBase.Str()).c_str();
  const CString base = m_strTempFilePathBase.IsEmpty() ? DefaultTempBase() : m_strTempFilePathBase;
  if (base.IsEmpty()) {
    // No folder of the user's own could be had anywhere (the log says which and why): no job may
    // use one, and nothing is made relative to the working folder.
    if (m_nTempFolderError != EACCES)
      WriteErrorLog("This run's temporary folder cannot be made: no private folder");
    m_nTempFolderError = EACCES;
    m_strTempFolderUnmade = pictavo::kernel::SharedTempFolder();
    m_strTempFilePath.Empty();
    return;
  }
  const std::string temp = path::Join(path::ToNative(base.View()), "Temp");
  pictavo::data::MakeProgramFolderPrivate(temp);
  // Twelve digits, as the start-up's clean-up recognises this run's folders: the local time.
  time_t now = std::time(nullptr);
  int error = EEXIST;
  for (int attempt = 0; attempt < 1000; ++attempt, ++now) {
    std::tm local{};
    localtime_r(&now, &local);
    char name[16];
    std::strftime(name, sizeof name, "%y%m%d%H%M%S", &local);
    const std::string folder = path::Join(temp, name);
    // Made here or not at all: a copy started in the same second takes the next name, and a
    // folder is held by its run from the moment it exists.
    if (::mkdir(folder.c_str(), 0700) != 0) {
      error = errno;
      if (error == EEXIST) continue;
      break;
    }
    // A folder whose marker can't be written still serves this run; clean-up never takes it for
    // a run folder, so it stays when the run ends.
    (void)pictavo::data::ClaimRunFolder(folder);
    if (m_nTempFolderError != 0)
      WriteLog("This run's temporary folder could be made again: %s", folder.c_str());
    m_nTempFolderError = 0;
    m_strTempFolderUnmade.clear();
    m_strTempFilePath = CString((folder + "/").c_str());
    return;
  }
  // No folder of this run's own (a base that became read-only or full since the start, "Temp"
  // gone): the path is left on "Temp", shared with every run, and no job may use it. Said once
  // in the log; a job that needs the folder says it to the user.
  std::string where = temp;
  if (error == ENOENT) {
    // "Temp" itself is missing: why it could not be made is the reason, not the missing folder.
    const std::string baseFolder(path::WithoutTrailingSeparator(path::ToNative(base.View())));
    if (const int baseError = pictavo::data::TemporaryBaseError(baseFolder); baseError != 0) {
      error = baseError;
      where = baseFolder;
    }
  }
  if (error != m_nTempFolderError || where != m_strTempFolderUnmade)
    WriteErrorLog("This run's temporary folder cannot be made in %s: %s", where.c_str(),
                  std::strerror(error));
  m_nTempFolderError = error;
  m_strTempFolderUnmade = where;
  m_strTempFilePath = CString((temp + "/").c_str());
}

CString CDVDProject::GetZvCacheFolderBase() {
  return g_m_strAppTempPathBase.IsEmpty() ? DefaultTempBase()
                                          : CString(CheckedBase(g_m_strAppTempPathBase.Str()).c_str());
}

BOOL CDVDProject::CreateAllDirectories(LPCTSTR folder) {
  if (folder == nullptr || *folder == '\0') return FALSE;
  const std::string native = path::ToNative(folder);
  std::error_code ec;
  if (pictavo::kernel::MakeUserFolders(native, ec)) return TRUE;
  SetLastError(pictavo::ErrorFromErrno(ec.value()));
  return FALSE;
}

BOOL CDVDProject::RemoveAllDirectories(LPCTSTR folder) {
  if (folder == nullptr || *folder == '\0') return FALSE;
  const std::string native(path::WithoutTrailingSeparator(path::ToNative(folder)));
  // Never a drive root or the home folder, whatever a caller hands over.
  if (native.empty() || path::IsDriveRoot(native)) return FALSE;
  for (const std::string& home : {pictavo::UserHome(), pictavo::AccountHome()})
    if (!home.empty() && fs::path(native) == fs::path(home)) return FALSE;
  std::error_code ec;
  fs::remove_all(native, ec);
  if (ec) {
    SetLastError(pictavo::ErrorFromErrno(ec.value()));
    return FALSE;
  }
  return TRUE;
}

BOOL CDVDProject::CloseFilesAllDirectoriesZW(LPCTSTR) {
  return TRUE;
}

DWORD CDVDProject::TryGetFileSize(LPCTSTR file, int) {
  struct stat st {};
  if (file == nullptr || stat(path::ToNative(file).c_str(), &st) != 0) return 0;
  return static_cast<DWORD>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
}

void CDVDProject::Dos2Unix(CString& text) {
  text.Replace("\r\n", "\n");
}

void CDVDProject::Unix2Dos(CString& text) {
  Dos2Unix(text);
  text.Replace("\n", "\r\n");
}

CString CDVDProject::FilterFileNameIllegalChar(LPCTSTR name, char replacement) {
  std::string out = name != nullptr ? name : "";
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
      c = replacement;
  return CString(std::move(out));
}

CString CDVDProject::FilterPathIllegalChar(LPCTSTR text, char replacement) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || std::string_view(":*?\"<>|").find(c) != std::string_view::npos)
      c = replacement;
  return CString(std::move(out));
}
