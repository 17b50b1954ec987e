#include "platform/base/DurableOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/AtomicReplace.h"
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

// The mark a partial file of ours carries, with its writer ("partial HOST-PID-"): a file of that
// name without it (a browser's download, the user's own) is never ours to replace, and one with it
// is another run's while that run lives. The mark, not an open descriptor, keeps other runs away,
// so that the file is closed when it is renamed into place.
constexpr char kPartialMark[] = "user.pictavo.output";
constexpr char kPartialMarkValue[] = "partial";

// The mark's value, empty when there is none of ours.
std::string MarkOf(int fd) {
  char mark[64] = "";
  const ssize_t n = ::fgetxattr(fd, kPartialMark, mark, sizeof mark - 1);
  if (n < static_cast<ssize_t>(sizeof kPartialMarkValue - 1) ||
      std::memcmp(mark, kPartialMarkValue, sizeof kPartialMarkValue - 1) != 0)
    return {};
  return std::string(mark, static_cast<size_t>(n));
}

bool MarkedOurs(int fd) {
  return !MarkOf(fd).empty();
}

std::mutex g_partialsLock;
std::vector<std::pair<dev_t, ino_t>>
    g_partials;  // partial files this process holds; guarded by g_partialsLock

bool HeldHere(const struct stat& st) {
  std::lock_guard hold(g_partialsLock);
  return std::find(g_partials.begin(), g_partials.end(), std::pair(st.st_dev, st.st_ino)) != g_partials.end();
}

// Whether the run that marked a partial file is gone. A mark without its writer was made by an
// earlier version, which held a lock on the file while it wrote.
bool MarkerGone(int fd, const struct stat& st) {
  const std::string mark = MarkOf(fd);
  if (mark == kPartialMarkValue) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  const std::string writer = mark.substr(std::min(mark.size(), sizeof kPartialMarkValue));
  if (writer == ThisWriterMark()) return !HeldHere(st);
  return MarkedWriterGone(writer);
}

// True while `path` is still what this process claimed it with.
bool HoldsOutputClaim(const std::string& path) {
  std::lock_guard hold(g_claimsLock);
  const auto found = g_claims.find(path);
  if (found == g_claims.end()) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && found->second.Is(st) && (found->second.made || st.st_size == 0);
}

// Whether the partial file beside `name` is there and not the program's.
bool StrangerBeside(const std::string& name) {
  const std::string partial = name + ".part";
  const int fd = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno != ENOENT;
  const bool ours = MarkedOurs(fd);
  ::close(fd);
  return !ours;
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
  // The output is written beside its name first: a file there that is not the program's (a
  // browser's unfinished download of that name) takes the name too.
  if (StrangerBeside(name)) {
    ::unlink(name.c_str());
    return EEXIST;
  }
  claim = {st.st_dev, st.st_ino, false};
  return 0;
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

// The close is checked too: a file system that reports a failed write only at close reports it
// on any descriptor of the file.
int FlushPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  const int error = FlushFailed(fd) ? errno : 0;
  const int closed = CloseWritten(fd);
  return error != 0 ? error : closed;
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

int CloseWritten(int fd) {
  if (fd < 0) return EBADF;
  // The descriptor is gone whatever close answers (EINTR included); only its verdict is kept.
  const bool faulted = faults::FileStepFails(faults::FileStep::kClose);
  const int error = faulted ? errno : 0;
  if (::close(fd) != 0) return errno;
  return error;
}

int CloseWritten(FILE* stream) {
  if (stream == nullptr) return EBADF;
  const bool faulted = faults::FileStepFails(faults::FileStep::kClose);
  const int error = faulted ? errno : 0;
  errno = 0;
  if (std::fclose(stream) != 0) return errno != 0 ? errno : EIO;
  return error;
}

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

std::optional<FinishedFile> FinishClosedFile(const std::string& path, int& error) {
  error = FlushFileToDisk(path);
  if (error != 0) return std::nullopt;
  return FinishedFile(path);
}

PartialOutput::~PartialOutput() {
  Abandon();
  Let();
}

void PartialOutput::Let() {
  if (!m_claimed) return;
  m_claimed = false;
  std::lock_guard hold(g_partialsLock);
  std::erase(g_partials, std::pair(m_dev, m_ino));
}

bool PartialOutput::StillNamed() const {
  struct stat st {};
  return m_claimed && ::lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_dev && st.st_ino == m_ino;
}

int PartialOutput::Claim(const std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held from here on; a run that cleared it as left over in the moment before took the name
      // away again, and the claim starts over.
      struct stat st {};
      if (!SameFile(fd, path) || ::fstat(fd, &st) != 0) {
        ::close(fd);
        continue;
      }
      {
        std::lock_guard hold(g_partialsLock);
        g_partials.emplace_back(st.st_dev, st.st_ino);
      }
      // A file system without extended attributes keeps it unmarked: it is then removed by the
      // run that made it only.
      const std::string mark = std::string(kPartialMarkValue) + " " + ThisWriterMark();
      (void)::fsetxattr(fd, kPartialMark, mark.data(), mark.size(), 0);
      m_fd = fd;
      m_dev = st.st_dev;
      m_ino = st.st_ino;
      m_claimed = true;
      m_path = path;
      return 0;
    }
    if (errno != EEXIST) return errno;
    const int old = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) {
      if (errno == ENOENT) continue;
      return errno;
    }
    struct stat st {};
    const bool ours = ::fstat(old, &st) == 0 && S_ISREG(st.st_mode) && MarkedOurs(old);
    const bool left = ours && MarkerGone(old, st) && SameFile(old, path);
    // Closed before it is removed: some file systems refuse to remove an open file.
    ::close(old);
    if (left) ::unlink(path.c_str());
    if (!ours) return EEXIST;
    if (!left) return EBUSY;
  }
  return EBUSY;
}

FILE* PartialOutput::Stream() {
  if (m_stream == nullptr && m_fd >= 0) {
    m_stream = ::fdopen(m_fd, "wb");
    if (m_stream == nullptr) return nullptr;
  }
  if (m_stream == nullptr) errno = EBADF;
  return m_stream;
}

std::optional<FinishedFile> PartialOutput::Finish(int& error) {
  error = EBADF;
  if (m_fd < 0) return std::nullopt;
  error = 0;
  if (m_stream != nullptr && std::fflush(m_stream) != 0) error = errno;
  if (error == 0 && FlushFailed(m_fd)) error = errno;
  // Closed whatever the flush said; the close's own verdict counts when the flush's did not fail.
  const int closed =
      m_stream != nullptr ? CloseWritten(std::exchange(m_stream, nullptr)) : CloseWritten(m_fd);
  m_fd = -1;
  if (error == 0) error = closed;
  if (error != 0) return std::nullopt;
  return FinishedFile(m_path);
}

void PartialOutput::Abandon() {
  if (m_stream != nullptr)
    std::fclose(std::exchange(m_stream, nullptr));
  else if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
}

bool PartialOutput::Remove() {
  Abandon();
  bool gone = true;
  if (struct stat st{}; m_claimed && ::lstat(m_path.c_str(), &st) != 0)
    gone = errno == ENOENT || errno == ENOTDIR;
  else if (StillNamed())
    gone = ::unlink(m_path.c_str()) == 0 || errno == ENOENT;
  Let();
  return gone;
}

void PartialOutput::Keep() {
  if (StillNamed()) (void)::removexattr(m_path.c_str(), kPartialMark);
}

std::string PartialClaimText(int error) {
  if (error == EBUSY) return "another run of the program is writing it now";
  if (error == EEXIST) return "a file of that name beside it is not the program's and is kept";
  return std::strerror(error);
}

int PutOutputInPlace(const FinishedFile& finished, const std::string& target, bool replace) {
  const std::string& partial = finished.Path();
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

bool ReleaseOutputName(const std::string& path) {
  std::lock_guard hold(g_claimsLock);
  const auto found = g_claims.find(path);
  if (found == g_claims.end()) return true;
  const Known claim = found->second;
  g_claims.erase(found);
  // An output of an earlier job stays as it was; so does a name another has filled since.
  if (claim.made) return true;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  if (!claim.Is(st) || st.st_size != 0) return true;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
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
