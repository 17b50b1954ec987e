#include "platform/base/NativePath.h"

#include <sys/stat.h>

namespace pictavo::path {

std::string WithForwardSlashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string ToNative(std::string_view path) {
  if (path.find('\\') == std::string_view::npos) return std::string(path);
  std::string written(path);
  struct stat st;
  if (::lstat(written.c_str(), &st) == 0) return written;
  // A `\` beside another separator separates nothing: as a separator it would only name the
  // folder it is in ("\Tour" typed in a folder is no "/Tour" beside it).
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\') continue;
    if ((i > 0 && (path[i - 1] == '/' || path[i - 1] == '\\')) ||
        (i + 1 < path.size() && (path[i + 1] == '/' || path[i + 1] == '\\')))
      return written;
  }
  std::string slashed = WithForwardSlashes(path);
  if (::lstat(slashed.c_str(), &st) == 0) return slashed;
  return written;
}

}  // namespace pictavo::path
