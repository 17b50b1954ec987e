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
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/FileFaults.h"

namespace pictavo {

namespace {

// A file known by its identity: the empty file that claims a name, or an output this process put
// in place (which a later job of the same run may replace; nobody else's is).
struct Known {
  dev_t dev = 0;
  ino_t ino = 0;
  bool made = false;
  bool Is(const struct stat& st) const { return S_ISREG(st.st_mode) && st.st_dev == dev && st.st_ino == ino; }
};

std::mutex g_claimsLock;
std::map<std::string, Known> g_claims;  // names claimed, not yet filled or given up; guarded by g_claimsLock
std::map<std::string, Known> g_made;    // outputs this process put in place; guarded by g_claimsLock
std::string g_lastPlaced;               // guarded by g_claimsLock

// True while `path` is still what this process claimed it with.
bool HoldsOutputClaim(const std::string& path) {
  std::lock_guard hold(g_claimsLock);
  const auto found = g_claims.find(path);
  if (found == g_claims.end()) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && found->second.Is(st) && (found->second.made || st.st_size == 0);
}

// Claims `name` for this process: a new empty file, or an output this process made there before.
int ClaimOne(const std::string& name, Known& claim) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  struct stat st {};
  if (fd < 0) {
    const int error = errno;
    std::lock_guard hold(g_claimsLock);
    const auto made = g_made.find(name);
    if (error == EEXIST && made != g_made.end() && ::lstat(name.c_str(), &st) == 0 && made->second.Is(st)) {
      claim = made->second;
      return 0;
    }
    return error;
  }
  const bool known = ::fstat(fd, &st) == 0;
  const int error = errno;
  ::close(fd);
  if (!known) {
    ::unlink(name.c_str());
    return error;
  }
  claim = {st.st_dev, st.st_ino, false};
  return 0;
}

void ForgetOutputClaim(const std::string& path) {
  std::lock_guard hold(g_claimsLock);
  g_claims.erase(path);
}

// "name_0003.ext" for "name.ext" and 3; the name itself for 0.
std::string NumberedName(const std::string& path, int number) {
  if (number == 0) return path;
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = path.size();
  char tail[16];
  std::snprintf(tail, sizeof tail, "_%04d", number);
  return path.substr(0, dot) + tail + path.substr(dot);
}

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
  const bool claimed = HoldsOutputClaim(target);
  const int renamed = replace || claimed ? ::rename(partial.c_str(), target.c_str())
                                         : RenameNoReplaceCall(partial.c_str(), target.c_str());
  if (renamed != 0) {
    if (replace || claimed || (errno != EINVAL && errno != ENOSYS)) return errno;
    // A file system that cannot rename without replacing: a hard link claims the name atomically.
    if (LinkCall(partial.c_str(), target.c_str()) == 0) {
      ::unlink(partial.c_str());
    } else {
      if (!LinksRefused(errno)) return errno;
      // Nor links (a FAT stick through FUSE): a rename onto no entry is all that is left.
      struct stat st;
      if (::lstat(target.c_str(), &st) == 0) return EEXIST;
      if (::rename(partial.c_str(), target.c_str()) != 0) return errno;
    }
  }
  if (claimed) {
    std::lock_guard hold(g_claimsLock);
    g_claims.erase(target);
    g_lastPlaced = target;
    if (struct stat st{}; ::lstat(target.c_str(), &st) == 0) g_made[target] = {st.st_dev, st.st_ino, true};
  }
  return FlushFolderToDisk(FolderOf(target));
}

int RenameNoReplaceCall(const char* from, const char* to) {
  if (faults::FileStepFails(faults::FileStep::kRenameNoReplace)) return -1;
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int LinkCall(const char* from, const char* to) {
  if (faults::FileStepFails(faults::FileStep::kLink)) return -1;
  return ::link(from, to);
}

bool LinksRefused(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

int ClaimOutputNames(std::vector<std::string>& paths, int limit) {
  for (int number = 0; number <= limit; ++number) {
    std::vector<std::pair<std::string, Known>> taken;
    int error = 0;
    for (const std::string& wanted : paths) {
      const std::string name = NumberedName(wanted, number);
      Known claim;
      if ((error = ClaimOne(name, claim)) != 0) break;
      taken.push_back({name, claim});
    }
    if (error == 0) {
      std::lock_guard hold(g_claimsLock);
      for (size_t i = 0; i < paths.size(); ++i) {
        paths[i] = taken[i].first;
        g_claims[taken[i].first] = taken[i].second;
      }
      return 0;
    }
    // Only the empty files this try created go; a name another holds is left as it is.
    for (const auto& [name, claim] : taken)
      if (!claim.made) ::unlink(name.c_str());
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

int ClaimOutputName(std::string& path, int limit) {
  std::vector<std::string> paths = {path};
  const int error = ClaimOutputNames(paths, limit);
  if (error == 0) path = paths[0];
  return error;
}

std::string TakeLastOutputPlaced() {
  std::lock_guard hold(g_claimsLock);
  return std::exchange(g_lastPlaced, std::string());
}

void ReleaseOutputName(const std::string& path) {
  // An output of an earlier job stays as it was.
  if (HoldsOutputClaim(path)) {
    std::lock_guard hold(g_claimsLock);
    if (!g_claims[path].made) ::unlink(path.c_str());
  }
  ForgetOutputClaim(path);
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
