#include "platform/base/AtomicReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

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
// them as projects, and cut on a character so that the whole name with its six random letters
// fits a name's 255 bytes even when the target's name already nearly does.
std::string TemporaryPrefix(const std::string& target) {
  constexpr size_t kTail = sizeof(".tmp-XXXXXX") - 1;
  return std::string(utf8::Prefix("." + NameOf(target), 255 - kTail)) + ".tmp-";
}

std::string TemporaryPattern(const std::string& target) {
  const std::string folder = FolderOf(target);
  return (folder == "/" ? std::string() : folder) + "/" + TemporaryPrefix(target);
}

// The temporary file, locked by its writer until it is renamed or removed. It is written through
// one descriptor and locked through another (a copy of it, sharing the lock): the writing one is
// closed, and its close checked, before the rename, while the lock still keeps cleaners away.
class TempFile {
 public:
  explicit TempFile(const std::string& target) : m_pattern(TemporaryPattern(target)) {}
  // Decides nothing: a file not renamed goes, and the lock with it.
  ~TempFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
    if (m_fd >= 0) ::close(m_fd);
    if (m_lock >= 0) ::close(m_lock);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Makes and locks a new file. A cleaner takes a file away only while it holds the lock, so one
  // it took between the making and the locking has no links left: then another is made.
  bool Create() {
    for (int attempt = 0; attempt < 8; ++attempt) {
      m_path = m_pattern + "XXXXXX";
      m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
      if (m_fd < 0) {
        m_path.clear();
        return false;
      }
      struct stat st {};
      if (::flock(m_fd, LOCK_EX) == 0 && ::fstat(m_fd, &st) == 0 && st.st_nlink > 0) {
        m_lock = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (m_lock >= 0) return true;
        const int error = errno;
        ::unlink(m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
        m_path.clear();
        errno = error;
        return false;
      }
      ::close(m_fd);
      m_fd = -1;
    }
    m_path.clear();
    errno = EAGAIN;
    return false;
  }
  int Fd() const { return m_fd; }
  const std::string& Path() const { return m_path; }
  // Flushes and closes the writing descriptor: 0 once the data are written for certain, or the
  // errno value of the flush or the close that failed.
  int Finish() {
    if (faults::FileStepFails(faults::FileStep::kFlush) || ::fsync(m_fd) != 0) return errno;
    return CloseWritten(std::exchange(m_fd, -1));
  }
  // After the rename the name is the target's: nothing is left to remove.
  void Release() { m_path.clear(); }

 private:
  std::string m_pattern;
  std::string m_path;
  int m_fd = -1;    // writes the file
  int m_lock = -1;  // holds the lock until the file is renamed or removed
};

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

}  // namespace

int ReplaceFileAtomically(const std::string& target, std::span<const unsigned char> bytes,
                          const AtomicReplaceOptions& options) {
  // New files get the usual permissions, replaced files keep theirs, and their owner and group.
  mode_t mode;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) return EISDIR;
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = options.newFileMode & ~mask;
  }

  TempFile temp(target);
  if (!temp.Create()) return errno;
  // The owner first: a change of owner clears the set-id bits that the mode then puts back.
  if (replacing) KeepOwner(temp.Fd(), old);
  // A file system that keeps no permissions (a FAT stick) still takes the file whole.
  if ((faults::FileStepFails(faults::FileStep::kPermissions) || ::fchmod(temp.Fd(), mode) != 0) &&
      !PermissionsNotKept(errno))
    return errno;
  if (!WriteAll(temp.Fd(), bytes.data(), bytes.size())) return errno;
  // The new file takes the old one's place only once its close said it is written.
  if (const int error = temp.Finish()) return error;
  // Renamed while still locked, so no cleaner can take it in between.
  if (faults::FileStepFails(faults::FileStep::kRename) || ::rename(temp.Path().c_str(), target.c_str()) != 0)
    return errno;
  temp.Release();

  // Make the rename itself durable; the data already are.
  const std::string folder = FolderOf(target);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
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
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + std::string(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Held by a writer: it is being written. Free: its writer is gone, and holding the lock keeps
    // a new writer from taking it up while it is removed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(listing);
  return removed;
}

}  // namespace pictavo
