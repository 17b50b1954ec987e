#include "platform/kernel/MadeFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

namespace pictavo::kernel {
namespace {

// The characters mkdtemp puts in place of "XXXXXX".
constexpr size_t kMadeSuffix = 6;

struct Held {
  std::string path;
  int fd = -1;  // the folder, locked shared; close-on-exec
  dev_t dev = 0;
  ino_t ino = 0;
};

struct Registry {
  std::mutex lock;
  std::map<std::string, Held> held;  // by "parent/name"; guarded by lock
  std::set<std::string> swept;       // guarded by lock
  pid_t owner = 0;                   // the process that holds them (not a forked child)
};

// Never destroyed: the exit handler runs after static objects may be gone.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

bool SameFolder(const std::string& path, dev_t dev, ino_t ino) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
}

// Everything below a folder of the user's that only the user may write in; links are removed,
// never followed.
void RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void RemoveHeldAtExit() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  if (registry.owner != ::getpid()) return;
  for (auto& [key, folder] : registry.held) {
    if (SameFolder(folder.path, folder.dev, folder.ino)) RemoveTree(folder.path);
    ::close(folder.fd);
  }
  registry.held.clear();
}

bool IsMadeName(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kMadeSuffix || !entry.starts_with(prefix)) return false;
  for (const char c : entry.substr(prefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

std::string HeldMadeFolder(const std::string& parent, const std::string& name) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  const auto found = registry.held.find(parent + "/" + name);
  if (found == registry.held.end() || !SameFolder(found->second.path, found->second.dev, found->second.ino))
    return {};
  return found->second.path;
}

void HoldMadeFolder(const std::string& parent, const std::string& name, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || ::flock(fd, LOCK_SH) != 0) {
    ::close(fd);
    return;
  }
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  if (registry.owner != ::getpid()) {
    // The first folder of this process (or of a forked copy that runs on as a program of ours).
    if (registry.owner == 0) std::atexit(RemoveHeldAtExit);
    registry.owner = ::getpid();
  }
  Held& slot = registry.held[parent + "/" + name];
  if (slot.fd >= 0) ::close(slot.fd);
  slot = Held{path, fd, st.st_dev, st.st_ino};
}

void SweepMadeFolders(const std::string& parent, const std::string& name) {
  {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    if (!registry.swept.insert(parent + "/" + name).second) return;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(parent.c_str()), ::closedir);
  if (!listing) return;
  const std::string prefix = name + ".";
  while (const dirent* entry = ::readdir(listing.get())) {
    if (!IsMadeName(entry->d_name, prefix)) continue;
    const std::string path = parent + "/" + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Only a folder as mkdtemp makes it, of the user's, that no running process holds.
    const bool left = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700 &&
                      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFolder(path, st.st_dev, st.st_ino);
    if (left) RemoveTree(path);
    ::close(fd);
  }
}

}  // namespace pictavo::kernel
