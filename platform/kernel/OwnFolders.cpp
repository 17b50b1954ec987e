#include "platform/kernel/OwnFolders.h"

#include <sys/stat.h>

#include <cerrno>

namespace pictavo::kernel {

bool MakeUserFolders(const std::string& path, std::error_code& error) {
  error.clear();
  if (path.empty()) {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  // From the top down: each folder named along the path that is not there is made in turn.
  std::string made;
  size_t at = 0;
  while (at != std::string::npos) {
    const size_t next = path.find('/', at + (at == 0 && path[0] == '/' ? 1 : 0));
    made = path.substr(0, next);
    at = next == std::string::npos ? next : next + 1;
    if (made.empty() || made == "/" || made.back() == '/') continue;
    if (::mkdir(made.c_str(), 0755) == 0 || errno == EEXIST) continue;
    // A folder above that may not be entered or looked at still lets one below be made.
    if (errno == EACCES || errno == EPERM) {
      struct stat st {};
      if (::stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    }
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

}  // namespace pictavo::kernel
