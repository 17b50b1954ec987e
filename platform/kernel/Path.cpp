/*
 * Splits, joins and compares paths as text, matches names against wildcards, and finds files whose
 * spelling differs from the disk only in case. The splitting functions build on LastSeparator and
 * return views into the caller's text, which must outlive them. MatchesWildcard folds both sides
 * to UTF-32 before Match compares them. ResolveDataPath lets ResolveNoCase search the disk only
 * for a missing path inside the executable's folder; that search goes component by component
 * through Exists and FindEntryNoCase. PathRemoveFileSpec and _splitpath offer the same splitting
 * on C strings.
 */
#include "platform/kernel/Path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/Utf8.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Unicode.h"

namespace pictavo::path {

std::string ForFfmpeg(std::string_view path) {
  // Always added, even before "file:x": ffmpeg takes one "file:" off and opens the rest as it is.
  return "file:" + ToNative(path);
}

size_t LastSeparator(std::string_view path) {
  return path.find_last_of("/\\");
}

std::string_view FileName(std::string_view path) {
  const size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view FolderWithSeparator(std::string_view path) {
  const size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep + 1);
}

std::string_view Folder(std::string_view path) {
  const size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return {};
  return path.substr(0, sep == 0 ? 1 : sep);
}

// Looks for the dot in the file name only, so "a.b/c" has no extension. A name such as ".profile"
// is all extension, which leaves FileTitle empty.
std::string_view Extension(std::string_view path) {
  const std::string_view name = FileName(path);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view FileTitle(std::string_view path) {
  const std::string_view name = FileName(path);
  return name.substr(0, name.size() - Extension(name).size());
}

std::string RealFileName(std::string_view path) {
  const std::string native = ToNative(path);
  struct stat st {};
  if (native.find('\\') != std::string::npos && ::lstat(native.c_str(), &st) == 0)
    return native.substr(native.rfind('/') + 1);  // npos + 1: a name without a folder
  return std::string(FileName(native));
}

// Searches the whole text, so it must be given a bare name: "a.b/c" would yield ".b/c".
std::string_view NameExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view NameTitle(std::string_view name) {
  return name.substr(0, name.size() - NameExtension(name).size());
}

std::string Join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // A separator is added when neither side has one and dropped from the name when both do: "a" +
  // "b", "a/" + "b" and "a/" + "/b" all give "a/b". Only one is dropped, and an empty name adds
  // nothing.
  if (!out.empty() && !IsSeparator(out.back()) && !name.empty() && !IsSeparator(name.front())) out += '/';
  if (!out.empty() && IsSeparator(out.back()) && !name.empty() && IsSeparator(name.front()))
    name.remove_prefix(1);
  out += name;
  return out;
}

std::string FitName(std::string_view stem, std::string_view tail, size_t limit) {
  // The sizes are unsigned, so a tail longer than the limit would wrap to a huge room without this
  // test.
  const size_t room = tail.size() < limit ? limit - tail.size() : 0;
  std::string out(utf8::Prefix(stem, room));
  out += tail;
  return out;
}

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && IsSeparator(path.back());
}

std::string_view WithoutTrailingSeparator(std::string_view path) {
  if (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  return path;
}

// Compares text only: links and ".." are not followed, and "a\b" differs from "a/b".
bool SamePath(std::string_view a, std::string_view b) {
  return WithoutTrailingSeparator(a) == WithoutTrailingSeparator(b);
}

bool IsAbsolute(std::string_view path) {
  return !path.empty() && IsSeparator(path.front());
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

namespace {

std::u32string Folded(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    const char32_t cp = unicode::DecodeUtf8(text, pos);
    // A byte that does not decode becomes a value past the last Unicode character, 0x10FFFF: byte
    // 0xFF gives 0x1100FF. It therefore equals only the same stray byte. The byte is read
    // beforehand because DecodeUtf8 moves pos, which is also what ends the loop.
    out += cp == unicode::kInvalid ? 0x110000 + lead : unicode::FoldCase(cp);
  }
  return out;
}

// Classic wildcard matching with one backtracking point: the last `*` seen.
bool Match(std::u32string_view name, std::u32string_view pattern) {
  // On a mismatch the last star takes one more character and matching resumes behind it. With
  // "abb" and "*b", the star first takes "a" and the pattern ends at the first "b"; with a
  // character left over, the star grows to "ab" and the last "b" completes the match.
  size_t n = 0, p = 0;
  size_t starP = std::u32string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u32string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  const std::u32string n = Folded(name);
  const std::u32string p = Folded(pattern);
  if (Match(n, p)) return true;
  // "name.*" also stands for "name" without an extension.
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, U".*") == 0 && n.find(U'.') == std::u32string::npos)
    return Match(n, std::u32string_view(p).substr(0, p.size() - 2));
  return false;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow a link, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry of `folder` whose name equals `component` ignoring case; the first in byte order when
// several do, so the answer does not depend on the order the folder lists them in; none then with
// `onlyUnique`.
bool FindEntryNoCase(const std::string& folder, std::string_view component, std::string& found,
                     bool onlyUnique) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return false;
  bool any = false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!unicode::EqualsNoCase(name, component)) continue;
    // `found` may already hold the first match here, so callers may use it only after a true
    // result.
    if (any && onlyUnique) return false;
    if (!any || name < found) found = name;
    any = true;
  }
  return any;
}

}  // namespace

std::string ResolveNoCase(std::string_view input, bool onlyUnique) {
  // The program's own data: `\` separates unless the path exists as written.
  const std::string written(input);
  const std::string native = Exists(written) ? written : WithForwardSlashes(input);
  std::string out = IsAbsolute(native) ? "/" : "";
  // Turns false at the first component that matches nothing; the rest is then copied without
  // looking at the disk. With only "data" on disk, "Data/New/X" becomes "data/New/X".
  bool resolving = true;
  size_t pos = 0;
  while (pos < native.size()) {
    size_t end = native.find('/', pos);
    if (end == std::string::npos) end = native.size();
    const std::string_view component(native.data() + pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    // Taken before the separator is added, so it is empty for the first component of a relative
    // path, which FindEntryNoCase reads as the current directory.
    const std::string folder = out;
    if (!out.empty() && out.back() != '/') out += '/';
    if (!resolving || component == "." || component == "..") {
      out += component;
      continue;
    }
    const std::string candidate = out + std::string(component);
    std::string found;
    if (Exists(candidate)) {
      out = candidate;
    } else if (FindEntryNoCase(folder, component, found, onlyUnique)) {
      out += found;
    } else {
      out += component;
      resolving = false;
    }
  }
  if (EndsWithSeparator(native) && !out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string ResolveDataPath(std::string_view input) {
  std::string native = ToNative(input);
  if (native.empty() || Exists(native)) return native;
  std::string absolute = native;
  if (IsRelative(native)) {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return native;
    absolute = Join(cwd, native);
  }
  const std::string& exeFolder = ExecutableFolder();
  // The length test also keeps the index below in range. The character after the prefix must be
  // '/', so that "/opt/app2/x" is not taken to be inside "/opt/app".
  if (exeFolder.empty() || absolute.size() <= exeFolder.size() ||
      absolute.compare(0, exeFolder.size(), exeFolder) != 0 ||
      (exeFolder != "/" && absolute[exeFolder.size()] != '/'))
    return native;
  // The result is absolute even when the input was relative.
  return ResolveNoCase(absolute);
}

}  // namespace pictavo::path

BOOL PathRemoveFileSpec(LPSTR path) {
  if (path == nullptr) return FALSE;
  const std::string_view view(path);
  const size_t sep = pictavo::path::LastSeparator(view);
  if (sep == std::string_view::npos) {
    if (view.empty()) return FALSE;
    path[0] = '\0';
    return TRUE;
  }
  const size_t keep = sep == 0 ? 1 : sep;
  // Nothing is left to cut when the path is just the root: for "/" keep is 1 and so is the size.
  if (keep >= view.size()) return FALSE;
  path[keep] = '\0';
  return TRUE;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  using namespace pictavo::path;
  const std::string_view view(path != nullptr ? path : "");
  const auto copy = [](char* out, std::string_view text, size_t capacity) {
    if (out == nullptr) return;
    const size_t n = std::min(text.size(), capacity - 1);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n > 0) std::memcpy(out, text.data(), n);
    out[n] = '\0';
  };
  copy(drive, {}, _MAX_DRIVE);
  copy(dir, FolderWithSeparator(view), _MAX_DIR);
  copy(fname, FileTitle(view), _MAX_FNAME);
  copy(ext, Extension(view), _MAX_EXT);
}
