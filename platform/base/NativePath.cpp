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
  std::string slashed = WithForwardSlashes(path);
  if (::lstat(slashed.c_str(), &st) == 0) return slashed;
  return written;
}

}  // namespace pictavo::path
