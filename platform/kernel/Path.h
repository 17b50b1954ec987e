// Paths as the program writes them: `\` and `/` are both separators; what we hand to the
// system uses `/`.
//
// Every place that splits or tests a path goes through these helpers:
// - "the text after the last backslash"       -> FileName(path)
// - "cut after the last backslash"             -> FolderWithSeparator(path)
// - "the folder without its trailing backslash" -> Folder(path)   (PathRemoveFileSpec)
// - "find the last backslash"                  -> LastSeparator(path)
// - "a path without a colon at index 1"         -> IsRelative(path): absolute paths start with a
//   separator; there are no drive letters.
// - "a drive root" (three characters, "C:\")   -> IsDriveRoot(path): a mount point.
// - "path + '\' + name"                        -> Join(folder, name)
// Names are compared without regard to case with pictavo::unicode::EqualsNoCase.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/NativePath.h"
#include "platform/base/WinTypes.h"

namespace pictavo::path {

inline bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// A file's path as ffmpeg and libavformat are to be given it: with the "file:" protocol, so that a
// name such as "concat:a.mp3", "http:x" or "file:x" is that file and nothing else.
std::string ForFfmpeg(std::string_view path);

// Index of the last `/` or `\`, or std::string_view::npos when there is none.
size_t LastSeparator(std::string_view path);
// The text after the last separator; the whole path when there is none; "" for "a/b/".
std::string_view FileName(std::string_view path);
// The text up to and including the last separator; "" when there is none.
std::string_view FolderWithSeparator(std::string_view path);
// The text before the last separator, except that a file in the root keeps the root ("/a" -> "/");
// "" when there is no separator.
std::string_view Folder(std::string_view path);
// The file name's extension from its last '.', the dot included; "" when the name has no dot.
std::string_view Extension(std::string_view path);
// The file name without its extension.
std::string_view FileTitle(std::string_view path);
// The name of the file a path names, as the file system has it: for a path that exists as
// written, a `\` in its last component is part of the name; otherwise FileName.
// ("/p/a=b\c.jpg" existing as written) -> "a=b\c.jpg"; ("dir\a.jpg", only "dir/a.jpg") -> "a.jpg".
std::string RealFileName(std::string_view path);
// Extension and FileTitle of a bare name, whatever characters it holds: ("c\d.jpg") -> ".jpg", "c\d".
std::string_view NameExtension(std::string_view name);
std::string_view NameTitle(std::string_view name);
// folder + '/' + name with exactly one separator between them; the name alone when the folder is
// empty.
std::string Join(std::string_view folder, std::string_view name);
bool EndsWithSeparator(std::string_view path);

// The most bytes one name in a folder may take on the file systems the program writes to.
inline constexpr size_t kMaxNameBytes = 255;
// A name of at most `limit` bytes made of `stem` and `tail`: the tail (a number, an extension)
// stays whole and the stem loses whole UTF-8 characters from its end until both fit; a tail that
// alone passes the limit leaves no stem. Callers that number their names to keep them unique cut
// the stem once for their longest tail, so that every numbered try shares it.
// ("abc", ".mp4", 6) -> "ab.mp4".
std::string FitName(std::string_view stem, std::string_view tail, size_t limit = kMaxNameBytes);
// The path without one trailing separator; the root "/" stays as it is.
std::string_view WithoutTrailingSeparator(std::string_view path);
// Whether two paths name one file as the file system sees them: byte for byte, since Linux file
// names keep their case ("Photos" and "photos" are two folders), with a trailing separator
// ignored ("/a/b/" is "/a/b").
bool SamePath(std::string_view a, std::string_view b);
// Absolute paths start with a separator (`\\server\share` included); everything else is
// relative to the current directory.
bool IsAbsolute(std::string_view path);
inline bool IsRelative(std::string_view path) {
  return !IsAbsolute(path);
}
// True for "/" and every other mount point (with or without a trailing separator): what the
// program calls the root of a drive.
bool IsDriveRoot(std::string_view path);

bool HasWildcards(std::string_view text);
// Matches a file name against a pattern of `*` (any run of characters) and `?` (exactly one
// character) without regard to case. A pattern ending in ".*" also matches names without a dot,
// so "*.*" matches every name.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Finds the file or folder that exists on disk with the path's spelling ignoring case, one
// component at a time: "/opt/x/data/Skins/default/SKIN.xml" finds "skins/default/skin.xml".
// Components that exist as spelled are kept; when a component matches nothing, it and the rest
// are kept as given (so the result can name a file to create). `\` is accepted as a separator.
// Where several entries match a component, the first in byte order is taken; with `onlyUnique`
// such a component matches nothing (the user's own files: two names that differ only in case are
// two different files, and guessing would open the wrong one).
std::string ResolveNoCase(std::string_view path, bool onlyUnique = false);
// The path the program means by a path to its own data: the path itself when it exists as
// spelled; for a missing path inside the executable's folder, ResolveNoCase of it; any other path
// unchanged. Always in native form.
std::string ResolveDataPath(std::string_view path);

}  // namespace pictavo::path

// The folder part of a path in place: everything from the last separator on is removed (the root
// keeps its separator). FALSE when nothing was removed.
BOOL PathRemoveFileSpec(LPSTR path);
#define PathRemoveFileSpecA PathRemoveFileSpec

// The C runtime's path splitter: there are no drive letters, so `drive` is always empty; `dir`
// is the folder with its trailing separator, `fname` the name and `ext` the extension with its
// dot. Any output may be null. Outputs are cut to _MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT.
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
