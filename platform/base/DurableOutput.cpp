#include "platform/base/DurableOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

int PutFolderInPlace(const std::string& partial, const std::string& target) {
  if (const int error = FlushBelow(partial)) return error;
  if (faults::FileStepFails(faults::FileStep::kRename)) return errno;
  if (::rename(partial.c_str(), target.c_str()) != 0) return errno;
  return FlushFolderToDisk(FolderOf(target));
}

}  // namespace pictavo
