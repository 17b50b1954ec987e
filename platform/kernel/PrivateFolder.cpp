#include "platform/kernel/PrivateFolder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/kernel/MadeFolders.h"

namespace pictavo::kernel {
namespace {

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;
constexpr int kNumberedNames = 16;

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Whether every folder from / down to `folder` may hold private folders of `user`; `unreachable`
// gets the system's reason when one of them cannot be looked at (a folder closed to the user on
// the way), which is no verdict on the folder.
bool SafeChain(const std::string& folder, uid_t user, int depth, int& unreachable) {
  if (folder.empty() || folder[0] != '/' || depth > 8) return false;
  struct stat st {};
  if (::lstat("/", &st) != 0 || !MayHoldPrivateFolders(st, user)) return false;
  std::string at;
  std::string_view rest(folder);
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of('/');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = rest.find('/');
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    if (part == ".") continue;
    if (part == "..") return false;  // a path that climbs is not judged
    at += '/';
    at += part;
    if (::lstat(at.c_str(), &st) != 0) {
      unreachable = errno;
      return false;
    }
    if (S_ISLNK(st.st_mode)) {
      // A link of the user's or the system's, in a folder already judged, stays as it is; where it
      // leads is judged as well.
      if (st.st_uid != user && st.st_uid != 0) return false;
      char resolved[PATH_MAX];
      if (::realpath(at.c_str(), resolved) == nullptr) {
        unreachable = errno;
        return false;
      }
      if (!SafeChain(resolved, user, depth + 1, unreachable)) return false;
      continue;
    }
    if (!MayHoldPrivateFolders(st, user)) return false;
  }
  return true;
}

}  // namespace

FolderFault FaultOf(const struct stat& st, uid_t user, Sharing sharing) {
  if (S_ISLNK(st.st_mode)) return FolderFault::kLink;
  if (!S_ISDIR(st.st_mode)) return FolderFault::kNotFolder;
  if (st.st_uid != user) return FolderFault::kOtherOwner;
  if ((st.st_mode & (sharing == Sharing::kOwnGroup ? S_IWOTH : kWritableByOthers)) != 0)
    return FolderFault::kOpenToOthers;
  return FolderFault::kNone;
}

bool MayHoldPrivateFolders(const struct stat& st, uid_t user) {
  if (!S_ISDIR(st.st_mode) || (st.st_uid != user && st.st_uid != 0)) return false;
  return (st.st_mode & kWritableByOthers) == 0 || (st.st_mode & S_ISVTX) != 0;
}

bool SafeToHoldPrivateFolders(const std::string& folder) {
  int unreachable = 0;
  return SafeChain(folder, ::geteuid(), 0, unreachable);
}

std::string FaultWords(FolderFault fault, int error) {
  switch (fault) {
    case FolderFault::kNone:
      return "is the user's own";
    case FolderFault::kLink:
      return "is a link";
    case FolderFault::kNotFolder:
      return "is not a folder";
    case FolderFault::kOtherOwner:
      return "belongs to another account";
    case FolderFault::kOpenToOthers:
      return "may be written by other accounts";
    case FolderFault::kUnusable:
      break;
  }
  return std::string("cannot be made: ") + std::strerror(error);
}

FolderFault MakePrivateFolder(const std::string& given, Sharing sharing) {
  const std::string path = WithoutTrailingSlash(given);
  if (path.empty()) {
    errno = ENOENT;
    return FolderFault::kUnusable;
  }
  if (::mkdir(path.c_str(), 0700) == 0) return FolderFault::kNone;
  if (errno != EEXIST) return FolderFault::kUnusable;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FolderFault::kUnusable;
  return FaultOf(st, ::geteuid(), sharing);
}

PrivatePlace PrivateFolderIn(const std::string& givenParent, const std::string& name) {
  const std::string parent = WithoutTrailingSlash(givenParent);
  PrivatePlace place;
  int unreachable = 0;
  if (!SafeChain(parent, ::geteuid(), 0, unreachable)) {
    place.note = unreachable != 0 ? parent + " cannot be reached: " + std::strerror(unreachable)
                                  : parent + " is not a folder whose entries only their owners may move";
    return place;
  }
  // What an earlier run made with mkdtemp and could not remove (it was killed) goes first.
  SweepMadeFolders(parent, name);
  const std::string first = parent + "/" + name;
  const FolderFault fault = MakePrivateFolder(first);
  const int error = errno;
  if (fault == FolderFault::kNone) {
    place.path = first;
    return place;
  }
  place.note = first + " " + FaultWords(fault, error);
  // The same order for every copy of the program: two copies end up in one folder.
  for (int number = 2; number <= kNumberedNames; ++number) {
    const std::string other = first + "." + std::to_string(number);
    if (MakePrivateFolder(other) == FolderFault::kNone) {
      place.path = other;
      place.note += "; " + other + " is used instead";
      return place;
    }
  }
  // One such folder per name for the process, removed at its exit.
  if (const std::string held = HeldMadeFolder(parent, name); !held.empty()) {
    place.path = held;
    place.note += "; " + first + ".2 to ." + std::to_string(kNumberedNames) + " are taken too; " + held +
                  " is used instead";
    return place;
  }
  std::string made = first + ".XXXXXX";
  if (::mkdtemp(made.data()) != nullptr) {
    HoldMadeFolder(parent, name, made);
    place.path = made;
    place.note += "; " + first + ".2 to ." + std::to_string(kNumberedNames) + " are taken too; " + made +
                  " is used instead";
    return place;
  }
  place.note += std::string("; no folder of the program's own could be made in ") + parent + ": " +
                std::strerror(errno);
  return place;
}

std::string SharedTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && tmp[0] == '/') {
    const std::string folder = WithoutTrailingSlash(tmp);
    if (SafeToHoldPrivateFolders(folder)) return folder;
  }
  return "/tmp";
}

}  // namespace pictavo::kernel
