#include "platform/registry/Hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/AtomicReplace.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/FileFaults.h"
#include "platform/base/FileLocks.h"
#include "platform/base/LastError.h"
#include "platform/base/PlainFile.h"
#include "platform/base/UserHome.h"
#include "platform/registry/HiveText.h"

namespace pictavo::registry {

namespace {

FILETIME ToFileTime(int64_t seconds, int64_t nanoseconds) {
  constexpr int64_t kEpochDifference = 11644473600;  // 1601-01-01 to 1970-01-01
  const uint64_t ticks = static_cast<uint64_t>((seconds + kEpochDifference) * 10000000 + nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

FILETIME Now() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return ToFileTime(now.tv_sec, now.tv_nsec);
}

class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }

 private:
  int m_fd;
};

// A write's failure as the user is told it: a read-only disk is said as such, not as a
// permission the user could change.
DWORD WriteErrorFromErrno(int error) {
  return error == EROFS ? ERROR_WRITE_PROTECT : ErrorFromErrno(error);
}

// Creates the folder and its missing parents, private to the user.
bool MakeFolders(const std::string& folder) {
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Said once per run in the log: the settings folder gives no locks.
void SayUnlocked(const std::string& path) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(
      stderr, "pictavo: the settings folder gives no file locks (%s): the settings are written without one\n",
      path.c_str());
}

// The hive's lock file, held with flock for the span of a flush or a setting-aside.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (!m_fd) return;
    while (::flock(m_fd.Get(), LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      // A file system without locks (an NFS home without its lock service) still keeps the
      // settings: the atomic rename keeps each file whole, only a concurrent flush of another
      // copy may win over this one.
      if (!pictavo::LockUnavailable(errno)) return;
      SayUnlocked(path);
      break;
    }
    m_locked = true;
  }
  bool Locked() const { return m_locked; }

 private:
  Fd m_fd;
  bool m_locked = false;
};

// More than settings ever fill; a larger file is no settings file of this program's.
constexpr uint64_t kHiveFileLimit = 16ull << 20;

std::mutex g_noticeLock;
std::vector<std::string> g_notices;       // guarded by g_noticeLock: not yet taken by the program
std::vector<std::string> g_writeNotices;  // guarded by g_noticeLock: writes that failed, not yet taken
std::vector<std::string> g_told;          // guarded by g_noticeLock: every notice so far, each once

// What became of a settings file, for the user: on standard error at once, and kept until the
// program can tell it in its own log and window. A file read again and again (one that cannot
// be read) is told once.
void Tell(const std::string& text, std::vector<std::string>& queue = g_notices) {
  std::lock_guard hold(g_noticeLock);
  if (std::find(g_told.begin(), g_told.end(), text) != g_told.end() || g_told.size() >= 64) return;
  g_told.push_back(text);
  queue.push_back(text);
  std::fprintf(stderr, "pictavo: %s\n", text.c_str());
}

// Written as the project writer writes a project, flushed to disk before the rename: after a power
// cut the settings are the old ones or the new, never a renamed empty file set aside as damaged.
// A new hive is private, as its folder.
DWORD ReplaceFileContents(const std::string& path, const std::string& text) {
  const pictavo::ReplaceResult result = pictavo::ReplaceFileAtomically(
      path, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
      {.newFileMode = 0600});
  const int error = result.error;
  if (error == 0) return ERROR_SUCCESS;
  // The old settings are gone with the failed rename: said, with where the new ones are.
  if (result.target == pictavo::TargetAfter::kLost)
    Tell("The settings file " + path + " was lost as the file system refused to replace it (" +
             SystemErrorText(WriteErrorFromErrno(error)) + "); the settings are kept in " + result.keptAt +
             ".",
         g_writeNotices);
  return error == EFBIG ? ERROR_DISK_FULL : WriteErrorFromErrno(error);
}

}  // namespace

std::vector<std::string> TakeSettingsNotices() {
  std::lock_guard hold(g_noticeLock);
  return std::exchange(g_notices, {});
}

std::vector<std::string> TakeSettingsWriteNotices() {
  std::lock_guard hold(g_noticeLock);
  return std::exchange(g_writeNotices, {});
}

std::string HiveFolder() {
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const std::string home = UserHome();
    if (home.empty()) return {};
    base = home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/pictavo";
}

Hive::Hive(std::string fileName, std::string title)
    : m_fileName(std::move(fileName)), m_title(std::move(title)) {}

std::string Hive::FilePath() const {
  const std::string folder = HiveFolder();
  return folder.empty() ? std::string() : folder + "/" + m_fileName;
}

Hive::LoadResult Hive::Load(const std::string& path, Key& root, std::optional<Stamp>& stamp,
                            std::string& error) const {
  stamp.reset();
  root = Key();
  if (path.empty()) return LoadResult::kMissing;
  // Through the program's one bounded opener: a named pipe or a device put in the file's place
  // cannot hold the start, and a file no settings ever fill is not read whole.
  PlainFileRefusal refusal;
  Fd fd(OpenNamedFile(path, refusal, kHiveFileLimit));
  if (!fd) {
    if (refusal.error == ENOENT || refusal.error == ENOTDIR) return LoadResult::kMissing;
    if (refusal.error == EINVAL || refusal.error == EFBIG) {
      struct stat st;
      if (::stat(path.c_str(), &st) != 0) return LoadResult::kMissing;
      stamp = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
      error = "it is " + refusal.why;
      return LoadResult::kDamaged;
    }
    error = refusal.why;
    return LoadResult::kUnreadable;
  }
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) {
    error = std::strerror(errno);
    return LoadResult::kUnreadable;
  }
  stamp = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return LoadResult::kUnreadable;
    }
    // A file that grows while it is read stops at the bound too.
    if (text.size() + static_cast<size_t>(n) > kHiveFileLimit) {
      error = "it is larger than " + std::to_string(kHiveFileLimit >> 20) + " MB";
      return LoadResult::kDamaged;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  return ParseHive(text, root, error) ? LoadResult::kLoaded : LoadResult::kDamaged;
}

void Hive::SetAside(const std::string& path, const Stamp& damaged, const std::string& why) const {
  // Under the file lock, and only if the file is still the damaged one: a writer may have
  // replaced it meanwhile.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_dev != damaged.device || st.st_ino != damaged.inode) return;
  const std::string aside = path + ".damaged";
  if (::rename(path.c_str(), aside.c_str()) == 0)
    Tell("The settings file " + path + " cannot be used (" + why + "); it was set aside as " + aside +
         " and the default settings are used.");
  else
    Tell("The settings file " + path + " cannot be used (" + why + ") and could not be set aside (" +
         std::strerror(errno) + "); the default settings are used.");
}

void Hive::RebuildView() {
  m_view = m_disk;
  for (const Change& change : m_pending) Apply(m_view, change);
}

void Hive::RefreshLocked() {
  const std::string path = FilePath();
  if (m_loaded && path == m_loadedPath) {
    struct stat st;
    std::optional<Stamp> now;
    if (!path.empty() && ::stat(path.c_str(), &st) == 0)
      now = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    if (now == m_stamp) return;
  }
  std::optional<Stamp> stamp;
  std::string error;
  switch (Load(path, m_disk, stamp, error)) {
    case LoadResult::kLoaded:
    case LoadResult::kMissing:
      break;
    case LoadResult::kDamaged: {
      FileLock lock(path + ".lock");
      SetAside(path, *stamp, error);
      stamp.reset();
      break;
    }
    case LoadResult::kUnreadable:
      Tell("The settings file " + path + " cannot be read (" + error + "); the default settings are used.");
      break;
  }
  m_loaded = true;
  m_loadedPath = path;
  m_stamp = stamp;
  m_lastWrite = stamp ? ToFileTime(stamp->modified / 1000000000, stamp->modified % 1000000000) : FILETIME{};
  RebuildView();
}

void Hive::ChangeLocked(Change change) {
  if (!m_loaded) RefreshLocked();
  Apply(m_view, change);
  m_pending.push_back(std::move(change));
  m_lastWrite = Now();
}

DWORD Hive::FlushLocked() {
  const DWORD error = WritePendingLocked();
  // Said once for each file and cause, in words: the changes live on in this run only.
  if (error != ERROR_SUCCESS) {
    const std::string path = FilePath();
    Tell("The settings could not be saved to " + (path.empty() ? std::string("the settings folder") : path) +
             " (" + SystemErrorText(error) + "); changes to the settings last only until the program ends.",
         g_writeNotices);
  }
  return error;
}

DWORD Hive::WritePendingLocked() {
  if (m_pending.empty()) return ERROR_SUCCESS;
  const std::string folder = HiveFolder();
  if (folder.empty()) return ERROR_PATH_NOT_FOUND;
  if (!MakeFolders(folder)) return WriteErrorFromErrno(errno);
  const std::string path = folder + "/" + m_fileName;
  FileLock lock(path + ".lock");
  if (!lock.Locked()) return WriteErrorFromErrno(errno);

  Key merged;
  std::optional<Stamp> stamp;
  std::string error;
  switch (Load(path, merged, stamp, error)) {
    case LoadResult::kLoaded:
    case LoadResult::kMissing:
      break;
    case LoadResult::kDamaged:
      SetAside(path, *stamp, error);
      break;
    case LoadResult::kUnreadable:
      return ERROR_ACCESS_DENIED;
  }
  for (const Change& change : m_pending) Apply(merged, change);
  const DWORD result = ReplaceFileContents(path, FormatHive(merged, m_title));
  if (result != ERROR_SUCCESS) return result;

  struct stat st;
  m_stamp.reset();
  if (::stat(path.c_str(), &st) == 0)
    m_stamp = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  m_loaded = true;
  m_loadedPath = path;
  m_disk = std::move(merged);
  m_pending.clear();
  m_view = m_disk;
  return ERROR_SUCCESS;
}

namespace {

struct Hives {
  std::array<Hive, 3> hives{Hive("current_user.reg", "HKEY_CURRENT_USER"),
                            Hive("local_machine.reg", "HKEY_LOCAL_MACHINE"),
                            Hive("classes_root.reg", "HKEY_CLASSES_ROOT")};

  void FlushAll() {
    for (Hive& hive : hives) {
      auto lock = hive.Lock();
      // A failure is told by the flush itself.
      (void)hive.FlushLocked();
    }
  }
};

// Never destroyed, so the destructor of a static object that still reads or writes settings at
// exit finds the hives in place. A key left open has its changes written when the program ends
// normally.
Hives& AllHives() {
  static Hives* const hives = [] {
    auto* created = new Hives;
    std::atexit([] { AllHives().FlushAll(); });
    return created;
  }();
  return *hives;
}

}  // namespace

Hive& HiveFor(HiveId id) {
  return AllHives().hives[static_cast<size_t>(id)];
}

void FlushAllHives() {
  AllHives().FlushAll();
}

}  // namespace pictavo::registry
