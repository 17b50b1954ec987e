// The r7m project file, shared by its reader and writer: an XML document whose root element
// carries the format number (see README.md for the whole format).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/CString.h"

namespace pictavo::data::projectfile {

inline constexpr char kRootName[] = "pictavo_project";
// The format this version writes; files of a higher number are refused.
inline constexpr int kFormatVersion = 1;

// Extensions the open dialog offers besides r7m. Their files are recognised by name only: they
// are read when they hold this format and refused as unsupported otherwise.
inline constexpr std::string_view kForeignExtensions[] = {".jvk", ".zel", ".xqd", ".ytw", ".qvn"};

// A media path as the file keeps it: relative to the project file's folder, and absolute.
struct StoredPath {
  std::string relative;
  std::string absolute;
};
StoredPath StorePath(const CString& path, const std::string& projectFolder);
// The path a stored one means now: the relative one when it exists beside the project file (an
// absolute path given there is taken as it is), else the absolute one, else what
// FindWrittenElsewhere finds. When nothing is found: the absolute one (the relative one when
// there is no absolute one, or when the absolute one is another system's, "E:\TRIP\a.jpg"), with
// `/` for every separator of a name written elsewhere. `found` tells whether the file exists.
CString ResolvePath(std::string_view relative, std::string_view absolute, const std::string& projectFolder,
                    bool& found);
// A media file of a project written on another system, or copied by one, looked up as that
// system would find it: `\` separates; a drive letter ("E:\TRIP\Media\a.jpg") or a share
// ("\\server\photos\a.jpg") names a place that is not here, so the path's tail is looked for in
// the project's folder, the longest tail first ("TRIP/Media/a.jpg", then "Media/a.jpg", then
// "a.jpg"); every name is matched without regard to case where exactly one entry of its folder
// matches (FAT and Windows do not keep case apart). Tails of at most 16 names are tried, and
// paths longer than 4,096 bytes not at all. The file found, "" when there is none.
std::string FindWrittenElsewhere(std::string_view relative, std::string_view absolute,
                                 const std::string& projectFolder);

// A project file as this program last read or wrote it: enough to tell whether someone else has
// written it since (another copy, another machine on a shared folder).
struct FileStamp {
  std::string path;  // "" while the project has no file
  unsigned long long device = 0, inode = 0;
  long long size = 0, modifiedNs = 0;
  size_t contentHash = 0;
};
FileStamp StampOf(const std::string& path, std::string_view contents);
// What the file at the stamp's path holds now, against what it held: a file touched but unchanged
// is the same file; one that is gone has nothing to lose. One that cannot be read (a share that
// answers an I/O error, a folder the user may no longer enter) says nothing either way: kUnread,
// with errno's value in `error`.
enum class SinceStamp { kSame, kChanged, kUnread };
SinceStamp StateSince(const FileStamp& stamp, int& error);

// Calls the progress hook with a fraction, skipping steps of less than a percent unless a tenth
// of a second has passed (whoever shows the progress answers the user then). A read or write that
// ends early (a damaged or refused file, a failed write) still reports the end on its way out, so
// whoever shows the progress takes it down. Report is false once the hook asked to stop.
class Progress {
 public:
  Progress() = default;
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  bool Report(float fraction);

 private:
  float m_last = -1.0f;
  unsigned long long m_lastMs = 0;
};

// The reason of the last open or save failure, for CDVDProject::GetLastFileError.
void SetLastFileError(CString text);
CString LastFileError();

}  // namespace pictavo::data::projectfile
