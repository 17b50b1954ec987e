/*
 * Tries two sources in turn, $HOME and then the password entry, and accepts only a path that
 * starts with a slash. Both ways out trim trailing slashes, and an empty string means that neither
 * source gave an absolute path.
 */
#include "platform/base/UserHome.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pictavo {
namespace {

// Stops at one character, so "/" stays "/" while "/home/a//" becomes "/home/a".
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string AccountHome() {
  // getpwuid_r, not getpwuid: any thread may ask, and the entry is not shared with other callers.
  std::vector<char> buffer(16384);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry's strings did not fit. The buffer grows from 16384 bytes in steps of
    // four up to 1048576; ERANGE at that size ends in the empty result.
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return {};
    // pw_dir points into the local buffer, so the path must be copied into a string before
    // returning.
    return WithoutTrailingSlash(found->pw_dir);
  }
}

std::string UserHome() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return WithoutTrailingSlash(home);
  return AccountHome();
}

}  // namespace pictavo
