#include "platform/base/DurableOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/FileFaults.h"

namespace pictavo {

namespace {

std::string FolderOf(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// EINVAL: the file system keeps nothing it could flush (a pipe, some network and FUSE folders).
bool FlushFailed(int fd) {
  if (faults::FileStepFails(faults::FileStep::kFlush)) return true;
  return ::fsync(fd) != 0 && errno != EINVAL;
}

int FlushPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  const int error = FlushFailed(fd) ? errno : 0;
  ::close(fd);
  return error;
}

int FlushBelow(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) return errno;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno;
    int error = 0;
    if (S_ISDIR(st.st_mode))
      error = FlushBelow(path);
    else if (S_ISREG(st.st_mode))
      error = FlushPath(path, O_RDONLY);
    if (error != 0) return error;
  }
  return FlushFolderToDisk(folder);
}

// Whether `path` still names the file open as `fd`.
bool SameFile(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
         held.st_dev == named.st_dev;
}

// Every entry below `folder`, named by `prefix` and its path below it.
void ListBelow(const std::string& folder, const std::string& prefix, TreeContents& contents) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::lstat((folder + "/" + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      contents[prefix + name] = -1;
      ListBelow(folder + "/" + name, prefix + name + "/", contents);
    } else {
      contents[prefix + name] = st.st_size;
    }
  }
}

// A folder's rename that never takes the place of another (an empty folder included).
int RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without it: the name checked first, which leaves only a moment's window.
  struct stat st {};
  if (::lstat(to, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
}

std::atomic<FolderRename> g_folderRename{&RenameNoReplace};

}  // namespace

int FlushFileToDisk(const std::string& path) {
  return FlushPath(path, O_RDONLY);
}

int FlushFolderToDisk(const std::string& folder) {
  return FlushPath(folder, O_RDONLY | O_DIRECTORY);
}

int FlushTreeToDisk(const std::string& folder) {
  if (const int error = FlushBelow(folder)) return error;
  return FlushFolderToDisk(FolderOf(folder));
}

int ClaimPartialFile(const std::string& partial) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held from here on; a run that cleared it as left over in the moment before took the name
      // away again, and the claim starts over.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, partial)) return fd;
      ::close(fd);
      continue;
    }
    if (errno != EEXIST) return -errno;
    const int old = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) {
      if (errno == ENOENT) continue;
      return -errno;
    }
    struct stat st {};
    const bool left = ::fstat(old, &st) == 0 && S_ISREG(st.st_mode) && ::flock(old, LOCK_EX | LOCK_NB) == 0;
    if (left && SameFile(old, partial)) ::unlink(partial.c_str());
    ::close(old);
    if (!left) return -EBUSY;
  }
  return -EBUSY;
}

FILE* OpenClaimedPartial(const std::string& partial, int& claim) {
  claim = ClaimPartialFile(partial);
  if (claim < 0) {
    errno = -claim;
    return nullptr;
  }
  const int copy = ::dup(claim);
  FILE* file = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
  if (file != nullptr) return file;
  const int error = errno;
  if (copy >= 0) ::close(copy);
  ::unlink(partial.c_str());
  ::close(claim);
  claim = -1;
  errno = error;
  return nullptr;
}

std::string PartialClaimText(int error) {
  if (error == EBUSY) return "another run of the program is writing it now";
  return std::strerror(error);
}

int PutOutputInPlace(const std::string& partial, const std::string& target, bool replace) {
  if (const int error = FlushFileToDisk(partial)) return error;
  if (faults::FileStepFails(faults::FileStep::kRename)) return errno;
  const int renamed =
      replace ? ::rename(partial.c_str(), target.c_str())
              : ::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (renamed != 0) {
    if (replace || (errno != EINVAL && errno != ENOSYS)) return errno;
    // A file system that cannot rename without replacing: a hard link claims the name atomically.
    if (::link(partial.c_str(), target.c_str()) != 0) return errno;
    ::unlink(partial.c_str());
  }
  return FlushFolderToDisk(FolderOf(target));
}

TreeContents ReadTreeContents(const std::string& folder) {
  TreeContents contents;
  ListBelow(folder, "", contents);
  return contents;
}

FolderRename SetFolderRename(FolderRename rename) {
  return g_folderRename.exchange(rename != nullptr ? rename : &RenameNoReplace);
}

int PutFolderInPlace(const std::string& partial, const std::string& target) {
  if (const int error = FlushBelow(partial)) return error;
  const TreeContents made = ReadTreeContents(partial);
  if (faults::FileStepFails(faults::FileStep::kRename)) return errno;
  if (g_folderRename.load()(partial.c_str(), target.c_str()) != 0) return errno == ENOTEMPTY ? EEXIST : errno;
  if (const int error = FlushFolderToDisk(FolderOf(target))) return error;
  // The name is there; the success is told only when the pictures and pages are there too.
  return ReadTreeContents(target) == made ? 0 : kFolderContentsLost;
}

}  // namespace pictavo
