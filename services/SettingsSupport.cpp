/*
 * Helpers for the settings sections: they open a registry section for writing, build and recognise
 * the default music path, filter music files by size, and find the documents folder. The functions
 * keep no state between calls and report failure by FALSE or an empty string.
 */
#include "services/SettingsSupport.h"

#include <string>

#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Unicode.h"
#include "platform/shellapi/UserFolders.h"

namespace settings {

namespace {

constexpr ULONGLONG kMinimumWaveBytes = 307200;
constexpr ULONGLONG kMinimumMusicBytes = 30720;

}  // namespace

// The result of CreateKey is not looked at; the second Open decides. Close comes first so that
// this Open starts from a closed registry object.
BOOL OpenSectionForWrite(CARRegistry& registry, LPCTSTR lpszSection) {
  if (registry.Open(lpszSection)) return TRUE;
  registry.CreateKey(lpszSection);
  registry.Close();
  return registry.Open(lpszSection);
}

CString DefaultMusicPath() {
  return CString(pictavo::path::Join(CDVDProject::GetExeFilePath().View(), "music/default.mp3"));
}

BOOL IsDefaultMusicPath(LPCTSTR lpszPath) {
  if (lpszPath == nullptr) return FALSE;
  const std::string path = pictavo::path::ToNative(lpszPath);
  const std::string folder(
      pictavo::path::WithoutTrailingSeparator(pictavo::path::ToNative(CDVDProject::GetExeFilePath().View())));
  // The separator test keeps a sibling folder out: with the folder "/opt/app", the path
  // "/opt/app2/music/default.mp3" has '2' where '/' must stand. The size test comes before it
  // because it makes that index valid.
  if (folder.empty() || path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
      path[folder.size()] != '/')
    return FALSE;
  return pictavo::unicode::EqualsNoCase(std::string_view(path).substr(folder.size() + 1),
                                        "music/default.mp3");
}

// The result is emptied before the candidates are read, so the two must be different arrays. A
// file whose status cannot be read is left out. At 100000 bytes an ".mp3" stays and a ".wav" goes.
void KeepPlayableMusic(const CStringArray& candidates, CStringArray& result) {
  result.RemoveAll();
  for (INT_PTR i = 0; i < candidates.GetSize(); ++i) {
    const CString& path = candidates[i];
    CFileStatus status{};
    if (!Zorv_CFileGetStatus(path, status, 0)) continue;
    const bool wave = CString(pictavo::path::Extension(path.View())).CompareNoCase(".wav") == 0;
    if (status.m_size >= (wave ? kMinimumWaveBytes : kMinimumMusicBytes)) result.Add(path);
  }
}

CString UserDocumentsFolder() {
  // The account's home also where HOME is not set (a service, su without a login): never the
  // root folder, which a missing home would leave.
  if (pictavo::shell::HomeFolder() == "/") return CString();
  const std::string folder = pictavo::shell::UserFolderPath(pictavo::shell::UserFolder::kDocuments);
  if (!CDVDProject::CreateAllDirectories(folder.c_str())) return CString();
  return CString(folder);
}

}  // namespace settings
