#include "platform/base/AtomicReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/DurableOutput.h"
#include "platform/base/FileFaults.h"
#include "platform/base/Utf8.h"

namespace pictavo {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the temporary names beside a target: hidden, so a folder listing does not show
// them as projects, and cut on a character so that the whole name with its writer's mark and six
// random letters fits a name's 255 bytes even when the target's name already nearly does.
constexpr size_t kMarkTail = sizeof(".tmp-") - 1 + 8 + 1 + 10 + 1 + 6;  // host, pid, random letters

std::string TemporaryPrefix(const std::string& target) {
  return std::string(utf8::Prefix("." + NameOf(target), 255 - kMarkTail)) + ".tmp-";
}

std::string FolderSlash(const std::string& folder) {
  return folder == "/" ? std::string() : folder;
}

// This machine, in eight letters: a writer's mark says which machine it runs on, so that a
// cleaner on another machine sharing the folder leaves it alone.
const std::string& HostTag() {
  static const std::string tag = [] {
    char host[256] = "";
    (void)::gethostname(host, sizeof host - 1);
    uint32_t hash = 2166136261u;
    for (const char* c = host; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return std::string(text);
  }();
  return tag;
}

// "HOST-PID-": who writes a temporary file, in its name. The mark is what keeps cleaners away, so
// the file needs no open descriptor while it is renamed: some network file systems (a Windows
// share through FUSE) refuse to rename a file that is open, and lose the target as they refuse.
std::string WriterMark(pid_t pid) {
  return HostTag() + "-" + std::to_string(pid) + "-";
}

// Whether a temporary file's name says its writer is gone: a process of this machine that no
// longer runs. A writer on another machine, or one still running, keeps its file.
bool WriterGone(std::string_view mark) {
  if (mark.size() < 11 || mark.substr(0, 8) != HostTag() || mark[8] != '-') return false;
  const std::string_view digits = mark.substr(9, mark.size() - 10);
  if (digits.empty() || digits.size() > 10 || mark.back() != '-') return false;
  long pid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Who a file is and what it holds, as far as a folder listing tells: enough to see whether a
// failed rename left the old file as it was.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const Identity& other) const {
    return dev == other.dev && ino == other.ino && size == other.size && mtime.tv_sec == other.mtime.tv_sec &&
           mtime.tv_nsec == other.mtime.tv_nsec;
  }
};

Identity IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The temporary file. Its writer's mark in its name keeps cleaners away; it is written through
// one descriptor, which is closed, and its close checked, before the file is renamed.
class TempFile {
 public:
  explicit TempFile(const std::string& target)
      : m_pattern(FolderSlash(FolderOf(target)) + "/" + TemporaryPrefix(target) + WriterMark(::getpid())) {}
  // Decides nothing: a file not renamed goes, closed first, as a file system that refuses to
  // remove an open file wants it.
  ~TempFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_path.empty() && !m_kept) ::unlink(m_path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Create() {
    m_path = m_pattern + "XXXXXX";
    m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
    if (m_fd < 0) m_path.clear();
    return m_fd >= 0;
  }
  int Fd() const { return m_fd; }
  const std::string& Path() const { return m_path; }
  // Flushes and closes the only descriptor: 0 once the data are written for certain, or the
  // errno value of the flush or the close that failed. Only then may the file be renamed.
  int Finish() {
    if (faults::FileStepFails(faults::FileStep::kFlush) || ::fsync(m_fd) != 0) return errno;
    return CloseWritten(std::exchange(m_fd, -1));
  }
  bool Closed() const { return m_fd < 0; }
  // After the rename the name is the target's: nothing is left to remove.
  void Release() { m_path.clear(); }
  // The file holds the only copy of what was saved: it stays.
  void Keep() { m_kept = true; }

 private:
  std::string m_pattern;
  std::string m_path;
  int m_fd = -1;
  bool m_kept = false;
};

// The rename of a closed temporary file onto `target`. A network file system may still hold the
// file it was just told closed for a moment (its close reaches the server after the rename), and
// refuse as busy: then tried again a few times, a little later each time.
int RenameClosed(const TempFile& temp, const std::string& target) {
  if (!temp.Closed()) return EBUSY;
  for (int attempt = 0;; ++attempt) {
    if (faults::FileStepFails(faults::FileStep::kRename)) return errno;
    if (::rename(temp.Path().c_str(), target.c_str()) == 0) return 0;
    if (errno != EBUSY || attempt == 4) return errno;
    ::usleep(20000u << attempt);
  }
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    if (faults::FileStepFails(faults::FileStep::kWrite)) return false;
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Gives the new file the old one's owner and group where the system allows it: the superuser may
// give any, a user only a group of theirs. What cannot be kept is no reason to fail the save.
void KeepOwner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return;
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (now.st_gid != old.st_gid) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

ReplaceResult Told(int error, TargetAfter after = TargetAfter::kAsItWas, std::string keptAt = {}) {
  ReplaceResult result;
  result.error = error;
  result.target = after;
  result.keptAt = std::move(keptAt);
  return result;
}

}  // namespace

std::string ThisWriterMark() {
  return WriterMark(::getpid());
}

bool MarkedWriterGone(std::string_view mark) {
  return WriterGone(mark);
}

ReplaceResult ReplaceFileAtomically(const std::string& target, std::span<const unsigned char> bytes,
                                    const AtomicReplaceOptions& options) {
  // New files get the usual permissions, replaced files keep theirs, and their owner and group.
  mode_t mode;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) return Told(EISDIR);
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = options.newFileMode & ~mask;
  }

  // A step before the rename leaves the target as it was, or leaves none where there was none.
  const auto Failed = [replacing](int error) {
    return Told(error, replacing ? TargetAfter::kAsItWas : TargetAfter::kNone);
  };
  TempFile temp(target);
  if (!temp.Create()) return Failed(errno);
  // The owner first: a change of owner clears the set-id bits that the mode then puts back.
  if (replacing) KeepOwner(temp.Fd(), old);
  // A file system that keeps no permissions (a FAT stick) still takes the file whole.
  if ((faults::FileStepFails(faults::FileStep::kPermissions) || ::fchmod(temp.Fd(), mode) != 0) &&
      !PermissionsNotKept(errno))
    return Failed(errno);
  if (!WriteAll(temp.Fd(), bytes.data(), bytes.size())) return Failed(errno);
  // The new file takes the old one's place only once its close said it is written.
  if (const int error = temp.Finish()) return Failed(error);
  if (const int error = RenameClosed(temp, target)) {
    // What became of the old file is looked at, not assumed: some file systems drop the target of
    // a rename they refuse.
    struct stat now {};
    if (::stat(target.c_str(), &now) == 0) {
      ReplaceResult result = Told(error);
      result.target =
          replacing && IdentityOf(now) == IdentityOf(old) ? TargetAfter::kAsItWas : TargetAfter::kChanged;
      return result;
    }
    if (!replacing) return Told(error, TargetAfter::kNone);
    // The old file is gone: nothing is left to replace, and the new one takes the free name.
    if (RenameClosed(temp, target) == 0) {
      temp.Release();
      return Told(0);
    }
    temp.Keep();
    return Told(error, TargetAfter::kLost, temp.Path());
  }
  temp.Release();

  // Make the rename itself durable; the data already are.
  const std::string folder = FolderOf(target);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return Told(0);
}

std::string TemporaryNameOfWriter(const std::string& target, pid_t writer, std::string_view letters) {
  return FolderSlash(FolderOf(target)) + "/" + TemporaryPrefix(target) + WriterMark(writer) +
         std::string(letters);
}

bool PermissionsNotKept(int error) {
  return error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

bool IsReadOnlyFile(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
  return ::access(target.c_str(), W_OK) != 0 && errno == EACCES;
}

int RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryPrefix(target);
  // Earlier versions cut the name shorter and marked their files by a lock only.
  const std::string lockedPrefix =
      std::string(utf8::Prefix("." + NameOf(target), 255 - (sizeof(".tmp-XXXXXX") - 1))) + ".tmp-";
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    const std::string path = FolderSlash(folder) + "/" + std::string(name);
    if (name.starts_with(prefix) && name.size() > prefix.size() + 6) {
      // Marked: its writer is named; the file is never opened, only removed when that writer is gone.
      const std::string_view mark = name.substr(prefix.size(), name.size() - prefix.size() - 6);
      if (WriterGone(mark)) stale.push_back(path);
      continue;
    }
    if (!name.starts_with(lockedPrefix) || name.size() != lockedPrefix.size() + 6) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Held by a writer: it is being written. Free: its writer is gone, and no writer takes up a
    // file it did not make, so it is closed before it is removed.
    const bool free = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (free) stale.push_back(path);
  }
  ::closedir(listing);
  int removed = 0;
  for (const std::string& path : stale)
    if (::unlink(path.c_str()) == 0) ++removed;
  return removed;
}

}  // namespace pictavo
