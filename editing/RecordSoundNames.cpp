/*
 * Turns typed text and saved folders into recording paths, finds unused file names and formats the
 * recording time. Folders pass through WithSeparator, so that a file name can be appended
 * directly. Resolve leaves the path empty when no name was typed, and its caller then asks
 * AutomaticName for one.
 */
#include "editing/RecordSoundNames.h"

#include <string>

#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/UserFileName.h"

namespace record_names {
namespace {

CString WithSeparator(const CString& folder) {
  // An empty folder stays empty; adding a separator would turn it into the root "/".
  if (folder.IsEmpty() || pictavo::path::EndsWithSeparator(folder.View())) return folder;
  return folder + "/";
}

bool Exists(const CString& path) {
  CFileStatus status{};
  return Zorv_CFileGetStatus(path, status, 0) != FALSE;
}

}  // namespace

CString AudioFolder(const CString& tempBase) {
  return WithSeparator(tempBase) + "Audio/";
}

CString DefaultFolder(const CString& saved, const CString& tempBase) {
  return saved.IsEmpty() ? AudioFolder(tempBase) : WithSeparator(saved);
}

CString AutomaticName(const CString& folder) {
  const CString base = WithSeparator(folder);
  CString name;
  for (int n = 1;; ++n) {
    name.Format("%srecord_%05d.wav", base.GetString(), n);
    // The search ends at 99999 and returns that name even if it is taken, which bounds the loop.
    if (!Exists(name) || n == 99999) return name;
  }
}

bool HasWavEnding(const CString& name) {
  return name.GetLength() >= 4 && name.Right(4).CompareNoCase(".wav") == 0;
}

Output Resolve(const CString& typed, const CString& tempBase) {
  CString text = typed;
  text.Trim();
  // The view points into text, which must stay unchanged while folder and name are cut from it.
  const std::string_view view = text.View();
  CString folder(std::string(pictavo::path::FolderWithSeparator(view)).c_str());
  CString name(std::string(pictavo::path::FileName(view)).c_str());
  if (folder.IsEmpty()) folder = AudioFolder(tempBase);
  Output out;
  out.folder = CDVDProject::FilterPathIllegalChar(folder, '_');
  if (!name.IsEmpty()) {
    // The name is the user's; the ending is the program's (theirs when they typed it).
    const bool typedEnding = HasWavEnding(name) && name.GetLength() > 4;
    // "Take.WAV" splits into "Take" and ".WAV", while "song" gets ".wav". A bare ".wav" is no
    // longer than its ending, so it counts as a name and gets the ending added.
    const CString ending = typedEnding ? name.Right(4) : CString(".wav");
    if (typedEnding) name = name.Left(name.GetLength() - 4);
    const pictavo::path::UserFileName checked = pictavo::path::CheckUserFileName(
        name.View(), pictavo::path::NameRoad::kFileSystem, {}, static_cast<size_t>(ending.GetLength()));
    out.path = pictavo::path::JoinUserFileName(out.folder.View(), checked, ending.View()).c_str();
  }
  return out;
}

CString FormatTime(DWORD elapsedMs) {
  CString text;
  // For 3,723,004 ms: 1 hour; 62 minutes % 60 = 2; 3723 seconds % 60 = 3; remainder 4.
  text.Format("%02u:%02u:%02u.%03u", elapsedMs / 3600000u, elapsedMs / 60000u % 60u, elapsedMs / 1000u % 60u,
              elapsedMs % 1000u);
  return text;
}

DWORD Elapsed(DWORD start, DWORD now) {
  return now >= start ? now - start : 0xFFFFFFFFu - start + now;
}

}  // namespace record_names
