#include "services/ProcessObjects.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/RunFolder.h"
#include "modules/effects/PanZoom.h"
#include "modules/files/Files.h"
#include "modules/log/Log.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/mfc/Afx.h"
#include "platform/registry/Hive.h"
#include "platform/user/MessageBox.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/NumberText.h"
#include "services/UIHelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT IDS_SETTINGS_NOT_SAVED = 5176;
constexpr UINT IDS_TEMP_BASE_UNUSABLE = 5461;

CWindowRegistry g_windowRegistry;
_tagPanZoomWorkParamEx g_panZoomClipboard;

// With `keepOwn`, this process's own run folders stay (the start of a run sweeps only what
// ended runs left).
void CleanOneFolder(const std::string& folder, bool keepOwn) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_directory(kind) || it->is_symlink(kind)) continue;
    if (!pictavo::data::IsRunFolderName(it->path().filename().string())) continue;
    if (keepOwn &&
        pictavo::data::OwnerOfRunFolder(it->path().string()) == pictavo::data::RunFolderOwner::kThisProcess)
      continue;
    // Another copy of the program, or the disc program beside it, may be at work in it.
    pictavo::data::RemoveRunFolderUnlessHeld(it->path().string());
  }
}

void CleanBase(LPCTSTR lpszBase, bool keepOwn) {
  if (lpszBase == nullptr || *lpszBase == '\0') return;
  const std::string base = pictavo::path::ToNative(lpszBase);
  CleanOneFolder(pictavo::path::Join(base, "Temp"), keepOwn);
  CleanOneFolder(base, keepOwn);
}

}  // namespace

int g_bPanZoomClipboardFilled = 0;
int g_bAppActive = 0;

CWindowRegistry* GetWindowRegistry() {
  return &g_windowRegistry;
}

_tagPanZoomWorkParamEx* GetPanZoomClipboard() {
  return &g_panZoomClipboard;
}

BOOL MarkProgramTempFolder(LPCTSTR lpszFolder) {
  if (lpszFolder == nullptr || *lpszFolder == '\0') return FALSE;
  const std::string marker = pictavo::path::Join(pictavo::path::ToNative(lpszFolder), kProgramTempMarker);
  // It names this machine: a clean-up on another machine sharing the folder never takes it for
  // one a run left, since the lock that keeps it does not reach there.
  if (!pictavo::data::ReadMarker(marker).empty()) return TRUE;
  // Made plainly, as every other file is: a share's client that cannot open a file for appending
  // (an SMB share through FUSE answers EIO) takes a new file all the same.
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return FALSE;
  const std::string mark = pictavo::data::ThisMachineMark();
  const bool written = ::write(fd, mark.data(), mark.size()) == static_cast<ssize_t>(mark.size());
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written && closed) errno = error != 0 ? error : EIO;
  return written && closed ? TRUE : FALSE;
}

BOOL HoldRunFolder(LPCTSTR lpszFolder) {
  if (lpszFolder == nullptr || *lpszFolder == '\0') return FALSE;
  return pictavo::data::ClaimRunFolder(pictavo::path::ToNative(lpszFolder)) ? TRUE : FALSE;
}

void CleanTempFolders(LPCTSTR lpszBase) {
  CleanBase(lpszBase, false);
}

void CleanEndedRunFolders(LPCTSTR lpszBase) {
  CleanBase(lpszBase, true);
}

void CleanTempFoldersAtExit(LPCTSTR lpszBase) {
  CleanTempFolders(lpszBase);
  pictavo::data::RemoveHeldRunFolders();
}

BOOL GetDiskFreeSpaceInfo(LPCTSTR lpszPath, ULONGLONG* pTotalBytes, ULONGLONG* pFreeBytes) {
  if (lpszPath == nullptr || *lpszPath == '\0') return FALSE;
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceEx(lpszPath, &available, &total, &free)) return FALSE;
  if (pTotalBytes != nullptr) *pTotalBytes = total.QuadPart;
  if (pFreeBytes != nullptr) *pFreeBytes = available.QuadPart;
  return TRUE;
}

CString FormatThousands(UINT nValue) {
  if (nValue == 0) return CString();
  return CString(GroupedDigits(nValue).c_str());
}

CString FormatKiloBytes(LONG nBytes) {
  const long long kilo = (static_cast<long long>(nBytes) + 1023) / 1024;
  const std::string digits = std::string(kilo < 0 ? "-" : "") +
                             GroupedDigits(static_cast<unsigned long long>(kilo < 0 ? -kilo : kilo));
  return CString((digits + " KB").c_str());
}

int RoundToHundredths(double& value) {
  const double scaled = value * 100.0;
  double whole = std::trunc(scaled);
  // A half the binary value just misses (10.255 is 10.25499...) still goes away from zero.
  if (std::fabs(scaled - whole) >= 0.5 - 1e-9) whole += scaled < 0 ? -1.0 : 1.0;
  // Divided, not multiplied by 0.01: the nearest double to the hundredths, so 10.26 reads back
  // as 10.26, not 10.260000000000002.
  value = whole / 100.0;
  return static_cast<int>(whole);
}

int MessageBoxText(LPCTSTR lpszText, UINT nType) {
  nType |= (nType & 4) ? MB_ICONQUESTION : MB_ICONINFORMATION;
  CWnd* owner = AfxGetMainWnd();
  return MessageBox(owner != nullptr ? owner->GetSafeHwnd() : nullptr, lpszText, GetProductTitle(), nType);
}

void TellUnsavedSettings() {
  const std::vector<std::string> notices = pictavo::registry::TakeSettingsWriteNotices();
  if (notices.empty()) return;
  std::string all;
  for (const std::string& notice : notices) {
    WriteErrorLog("%s", notice.c_str());
    all += (all.empty() ? "" : "\n\n") + notice;
  }
  CString text;
  text.Format(LoadLangFormat(IDS_SETTINGS_NOT_SAVED), all.c_str());
  CWnd* owner = AfxGetMainWnd();
  // At exit the main window's end has posted the quit: the box's loop would take it and close the
  // box before it is seen. It is held back until the user has read the box.
  MSG quit{};
  const bool quitting = PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  MessageBox(owner != nullptr ? owner->GetSafeHwnd() : nullptr, text, GetProductTitle(),
             MB_OK | MB_ICONWARNING);
  if (quitting) PostQuitMessage(static_cast<int>(quit.wParam));
}

bool TempFolderUsableForJob(HWND owner) {
  std::string folder;
  const int error = GetProject()->TempFolderError(folder);
  if (error == 0) return true;
  const std::string why = std::strerror(error);
  WriteErrorLog("The job was not started: the temporary folder %s cannot be used: %s", folder.c_str(),
                why.c_str());
  CString text;
  text.Format(LoadLangFormat(IDS_TEMP_BASE_UNUSABLE), folder.c_str(), why.c_str());
  MessageBox(owner, text, GetProductTitle(), MB_OK | MB_ICONWARNING);
  return false;
}

int MessageBoxById(UINT nStringID, UINT nType) {
  return MessageBoxText(LoadLangString(nStringID), nType);
}

int ApplyDefaultSubtitleFont(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return 1;
  AppSettings* const settings = GetAppSettings();
  settings->Transition.ApplyToAlbum(pAlbum);
  pAlbum->SetDVDSubtitleFont(settings->SubtitleFont.Font);
  return 1;
}

CString GetBlankImagePath() {
  std::string folder =
      pictavo::path::Join(pictavo::path::ToNative(GetProject()->Get_strTempFilePathBase().View()), "Images");
  CDVDProject::CreateAllDirectories(folder.c_str());
  const CString path(pictavo::path::Join(folder, "blank.jpg").c_str());
  CFileStatus status;
  if (!Zorv_CFileGetStatus(path, status, 0)) CDVDImage::CreateBlankImage(path, 0, 1024, 768);
  return path;
}

CString GetDefaultMusicPath() {
  return CString(pictavo::path::Join(CDVDProject::GetExeFilePath().View(), "music/default.mp3").c_str());
}
