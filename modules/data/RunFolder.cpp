#include "modules/data/RunFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/base/DurableOutput.h"
#include "platform/base/FileLocks.h"
#include "platform/base/UserHome.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/PrivateFolder.h"

namespace pictavo::data {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

struct HeldFolder {
  int fd;  // the locked marker
  std::string path;
};

// The run folders this process holds, by the folder's identity. Guarded by HeldLock().
std::map<FolderId, HeldFolder>& Held() {
  static std::map<FolderId, HeldFolder> held;
  return held;
}

std::mutex& HeldLock() {
  static std::mutex lock;
  return lock;
}

bool IdOf(const std::string& folder, FolderId& id) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

std::string Native(const std::string& folder) {
  return std::string(path::WithoutTrailingSeparator(path::ToNative(folder)));
}

std::string MarkerOf(const std::string& folder) {
  return path::Join(folder, kRunFolderMarker);
}

// The marker opened for locking; -1 when there is none (a link is never followed).
int OpenMarker(const std::string& folder) {
  return ::open(MarkerOf(folder).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// The marker's descriptor, locked: it is made under another name, written with this machine's and
// this process's mark, closed, renamed into place, then opened and locked. The mark keeps other
// copies away until the lock does (a file system that refuses to rename an open file is never asked
// to). It is held read-only: a run's held marker does not keep its disk from becoming read-only.
int MakeLockedMarker(const std::string& folder) {
  const std::string pending =
      path::Join(folder, std::string(kRunFolderMarker) + "." + std::to_string(::getpid()));
  ::unlink(pending.c_str());  // one left by an ended process of the same number
  const int writer = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (writer < 0) return -1;
  const std::string mark = ThisRunMark();
  const bool written = ::write(writer, mark.data(), mark.size()) == static_cast<ssize_t>(mark.size());
  if (CloseWritten(writer) != 0 || !written || ::rename(pending.c_str(), MarkerOf(folder).c_str()) != 0) {
    ::unlink(pending.c_str());
    return -1;
  }
  const int fd = OpenMarker(folder);
  // Where the file system gives no locks (an NFS home without its lock service) the mark alone
  // keeps other copies away: it names this process, which they see running.
  if (fd < 0 || (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !LockUnavailable(errno))) {
    if (fd >= 0) ::close(fd);
    ::unlink(MarkerOf(folder).c_str());
    return -1;
  }
  return fd;
}

std::string ReadFirstLine(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The value of `key`'s line in a marker's text ("" when it has none).
std::string_view Field(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ')
      return line.substr(key.size() + 1);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

// Whether the marker open as `fd` names another machine.
bool AnotherMachines(int fd) {
  char text[1024];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  return n > 0 && MarkNamesAnotherMachine(std::string_view(text, static_cast<size_t>(n)));
}

// Whether the marker open as `fd` names a process of this machine, other than this one, that
// still runs: its folder is held even before (and after) that process's lock is seen.
bool ItsProcessLives(int fd) {
  char text[1024];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  if (n <= 0) return false;
  const std::string_view field = Field(std::string_view(text, static_cast<size_t>(n)), "process");
  pid_t pid = 0;
  for (const char c : field) {
    if (c < '0' || c > '9' || pid > 99999999) return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0 || pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether another run (another machine's, or a living process of this one) holds the marker.
// A lock the file system cannot give leaves the marks to say it.
bool HeldElsewhere(int fd, int lock) {
  return AnotherMachines(fd) || ItsProcessLives(fd) ||
         (::flock(fd, lock | LOCK_NB) != 0 && !LockUnavailable(errno));
}

}  // namespace

std::string ThisMachineMark() {
  std::string machine = ReadFirstLine("/etc/machine-id");
  if (machine.empty()) machine = ReadFirstLine("/var/lib/dbus/machine-id");
  char host[256] = "";
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string mark;
  if (!machine.empty()) mark += "machine " + machine + "\n";
  if (host[0] != '\0') mark += std::string("host ") + host + "\n";
  if (const std::string boot = ReadFirstLine("/proc/sys/kernel/random/boot_id"); !boot.empty())
    mark += "boot " + boot + "\n";
  return mark;
}

std::string ThisRunMark() {
  return ThisMachineMark() + "process " + std::to_string(::getpid()) + "\n";
}

bool MarkNamesAnotherMachine(std::string_view text) {
  static const std::string ours = ThisMachineMark();
  // The machine id tells machines apart; where a marker has none, the host name does.
  for (const std::string_view key : {"machine", "host"}) {
    const std::string_view theirs = Field(text, key);
    if (!theirs.empty()) return theirs != Field(ours, key);
  }
  return false;
}

std::string ReadMarker(const std::string& marker) {
  const int fd = ::open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  char text[1024];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  ::close(fd);
  return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

bool IsRunFolderName(std::string_view name) {
  return name.size() == 12 && name.find_first_not_of("0123456789") == std::string_view::npos;
}

bool ClaimRunFolder(const std::string& given) {
  const std::string folder = Native(given);
  FolderId id;
  if (folder.empty() || !IsRunFolderName(path::FileName(folder)) || !IdOf(folder, id)) return false;
  std::lock_guard guard(HeldLock());
  if (Held().count(id) != 0) return true;
  int fd = OpenMarker(folder);
  if (fd >= 0) {
    // A marker its owner left when it ended is taken over; a living owner's, or another
    // machine's (whose lock is not seen here), is not.
    if (HeldElsewhere(fd, LOCK_EX)) {
      ::close(fd);
      return false;
    }
  } else {
    fd = MakeLockedMarker(folder);
    if (fd < 0) return false;
  }
  Held()[id] = HeldFolder{fd, folder};
  return true;
}

RunFolderOwner OwnerOfRunFolder(const std::string& given) {
  const std::string folder = Native(given);
  FolderId id;
  if (folder.empty() || !IdOf(folder, id)) return RunFolderOwner::kNotMarked;
  {
    std::lock_guard guard(HeldLock());
    if (Held().count(id) != 0) return RunFolderOwner::kThisProcess;
  }
  const int fd = OpenMarker(folder);
  if (fd < 0) return RunFolderOwner::kNotMarked;
  const bool free = !HeldElsewhere(fd, LOCK_SH);
  ::close(fd);
  return free ? RunFolderOwner::kNoOne : RunFolderOwner::kOtherCopy;
}

bool RemoveRunFolderUnlessHeld(const std::string& given) {
  const std::string folder = Native(given);
  FolderId id;
  if (folder.empty() || !IdOf(folder, id)) return false;
  int lockFd = -1;
  {
    std::lock_guard guard(HeldLock());
    if (auto own = Held().find(id); own != Held().end()) {
      lockFd = own->second.fd;
      Held().erase(own);
    }
  }
  if (lockFd < 0) {
    lockFd = OpenMarker(folder);
    if (lockFd < 0) return false;
    // Held while the folder goes, so that no other copy's clean-up works on it at the same time.
    // Another machine's folder is never free: its owner's lock is not seen from here.
    if (HeldElsewhere(lockFd, LOCK_EX)) {
      ::close(lockFd);
      return false;
    }
  }
  // Closed before the folder goes: some file systems refuse to remove an open file, and would
  // keep the folder. Another copy that finds it free meanwhile only removes it too.
  ::close(lockFd);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return !ec;
}

void RemoveHeldRunFolders() {
  std::map<FolderId, HeldFolder> held;
  {
    std::lock_guard guard(HeldLock());
    held.swap(Held());
  }
  for (const auto& [id, folder] : held) {
    FolderId now;
    // Closed first, as above; the marker names this process until it ends.
    ::close(folder.fd);
    // Only the folder that was held: one made since under the same name is someone else's.
    if (IdOf(folder.path, now) && now == id) {
      std::error_code ec;
      std::filesystem::remove_all(folder.path, ec);
    }
  }
}

namespace {

std::string AccountName() {
  std::string account = std::to_string(::geteuid());
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0' &&
      std::string_view(found->pw_name).find('/') == std::string_view::npos)
    account = found->pw_name;
  return account;
}

// The user's home, when it is a folder of the user's: what lies below it is the user's to arrange.
std::string OwnHome() {
  std::string home = Native(pictavo::UserHome());
  struct stat st {};
  if (home.empty() || home == "/" || ::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::geteuid())
    return {};
  return home;
}

bool Below(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

// The base outside the home, as it is when it is the user's private folder (made so when missing),
// else the account's folder in it where the base is a shared folder that keeps entries to their
// owners (as /tmp); empty with `why` otherwise.
std::string CheckedBaseOutsideHome(const std::string& base, std::string& why) {
  const std::string parent(path::Folder(base));
  std::error_code ec;
  (void)kernel::MakeUserFolders(parent, ec);
  // A base that cannot be made at all (a file in its way, a read-only disk) is kept: the start
  // tells the user which folder and why, rather than working on elsewhere unsaid.
  if (ec) return base;
  if (!kernel::SafeToHoldPrivateFolders(parent)) {
    why = parent + " is not a folder whose entries only their owners may move";
    return {};
  }
  // A folder the user shares with the own group on purpose stays usable; the program's own
  // folders in it are made private.
  const kernel::FolderFault fault = kernel::MakePrivateFolder(base, kernel::Sharing::kOwnGroup);
  const int error = errno;
  if (fault == kernel::FolderFault::kNone || fault == kernel::FolderFault::kUnusable) return base;
  why = base + " " + kernel::FaultWords(fault, error);
  // Only a real folder may hold the account's folder: never one reached through a link.
  if ((fault != kernel::FolderFault::kOtherOwner && fault != kernel::FolderFault::kOpenToOthers) ||
      !kernel::SafeToHoldPrivateFolders(base))
    return {};
  const std::string account = path::Join(base, AccountName());
  const kernel::FolderFault inside = kernel::MakePrivateFolder(account);
  const int insideError = errno;
  if (inside == kernel::FolderFault::kNone) {
    why.clear();
    return account;
  }
  why += "; " + account + " " + kernel::FaultWords(inside, insideError);
  return {};
}

}  // namespace

std::string AccountFolderIn(const std::string& given, std::string* note) {
  const std::string base = Native(given);
  if (note != nullptr) note->clear();
  if (base.empty() || base[0] != '/') return base;
  if (Below(base, OwnHome())) {
    struct stat st {};
    if (::stat(base.c_str(), &st) != 0 || st.st_uid == ::geteuid()) return base;
    return path::Join(base, AccountName());
  }
  std::string why;
  if (std::string checked = CheckedBaseOutsideHome(base, why); !checked.empty()) return checked;
  // A folder of the program's own making instead, the same one for every copy of the user's.
  const kernel::PrivatePlace place =
      kernel::PrivateFolderIn(kernel::SharedTempFolder(), "Talvane Pictavo-" + std::to_string(::geteuid()));
  // The note of the folder made instead names the base itself where it is the same name.
  std::string said;
  if (place.note.compare(0, base.size() + 1, base + " ") == 0)
    said = place.note;
  else
    said = why + "; " + (place.note.empty() ? place.path + " is used instead" : place.note);
  if (note != nullptr) *note = said;
  return place.path;
}

int TemporaryBaseError(const std::string& given) {
  const std::string base = Native(given);
  if (base.empty()) return ENOENT;
  std::error_code ec;
  if (!kernel::MakeUserFolders(base, ec)) return ec.value();
  // What a run does first: a folder, and a file in it that takes a block. An empty file alone
  // is still made on a disk that is full.
  std::string probe = path::Join(base, ".pictavo-probe-XXXXXX");
  if (::mkdtemp(probe.data()) == nullptr) return errno;
  const std::string file = path::Join(probe, "probe");
  int error = 0;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
  } else {
    constexpr off_t kBlock = 4096;
    error = ::posix_fallocate(fd, 0, kBlock);
    if (error == EOPNOTSUPP || error == EINVAL) {
      const char byte = 0;
      error = ::pwrite(fd, &byte, 1, 0) == 1 ? 0 : errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(file.c_str());
  }
  ::rmdir(probe.c_str());
  return error;
}

bool MakeProgramFolderPrivate(const std::string& given) {
  const std::string folder = Native(given);
  if (folder.empty()) return false;
  std::error_code ec;
  (void)kernel::MakeUserFolders(std::string(path::Folder(folder)), ec);
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  // One that is there keeps its mode: the user may have made it, or opened it on purpose. A link,
  // or a folder another account put there, is never used.
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace pictavo::data
