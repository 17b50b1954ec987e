#include "platform/kernel/FolderWalk.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"

namespace pictavo {

namespace {

std::atomic<size_t> g_bound{0};
std::mutex g_hookLock;
std::function<void(const FolderWalkEntry&)> g_hook;  // guarded by g_hookLock

// Folders nested deeper than this are left alone: no photo collection goes that deep, and every
// level holds a listing open.
constexpr size_t kMaxDepth = 256;

// File systems whose folders are the kernel's view of processes, devices and settings, not files
// anyone stores: proc, sysfs, devpts, cgroup, cgroup2, debugfs, tracefs, securityfs, pstore, bpf,
// configfs, mqueue, binfmt_misc, fusectl, selinuxfs, smackfs, efivarfs, nsfs.
constexpr unsigned long kKernelMagics[] = {
    0x9fa0,     0x62656572, 0x1cd1,     0x27e0eb,   0x63677270, 0x64626720,
    0x74726163, 0x73636673, 0x6165676c, 0xcafe4a11, 0x62656570, 0x19800202,
    0x42494e4d, 0x65735543, 0xf97cff8c, 0x43415d53, 0xde5e81e4, 0x6e736673,
};
// devtmpfs reports tmpfs's magic; the mount table tells the two apart.
constexpr unsigned long kTmpfsMagic = 0x01021994;

// Where the kernel's own file systems are mounted: anything below them, by its real path, is
// theirs too (a container's /dev is a plain tmpfs).
bool UnderKernelPath(std::string_view real) {
  for (std::string_view top : {"/proc", "/sys", "/dev"}) {
    if (real.substr(0, top.size()) == top && (real.size() == top.size() || real[top.size()] == '/'))
      return true;
  }
  return false;
}

// The type of the file system mounted with device number `dev` ("devtmpfs"), from the mount
// table; empty when it cannot be told.
std::string MountType(dev_t dev) {
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    fields >> id >> parent >> numbers;
    if (numbers != wanted) continue;
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) return {};
    std::istringstream rest(line.substr(dash + 3));
    std::string type;
    rest >> type;
    return type;
  }
  return {};
}

bool KernelDevice(const std::string& native, dev_t dev, std::map<dev_t, bool>& known) {
  if (const auto it = known.find(dev); it != known.end()) return it->second;
  bool kernel = false;
  struct statfs info {};
  if (::statfs(native.c_str(), &info) == 0) {
    const auto magic = static_cast<unsigned long>(info.f_type) & 0xffffffffUL;
    for (unsigned long m : kKernelMagics) kernel = kernel || magic == m;
    if (!kernel && magic == kTmpfsMagic) kernel = MountType(dev) == "devtmpfs";
  }
  known.emplace(dev, kernel);
  return kernel;
}

std::string RealPath(const std::string& native) {
  char buffer[PATH_MAX];
  return ::realpath(native.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

class Walk {
 public:
  Walk(const FolderWalkOptions& options, const FolderWalkVisit& visit)
      : m_options(options), m_visit(visit), m_bound(options.bound != 0 ? options.bound : FolderWalkBound()) {
    std::lock_guard lock(g_hookLock);
    m_hook = g_hook;
  }

  FolderWalkResult Run(const std::vector<std::string>& roots) {
    for (size_t i = 0; i < roots.size() && m_result.end == FolderWalkEnd::kDone; ++i) {
      m_root = i;
      const std::string native = path::ToNative(path::WithoutTrailingSeparator(roots[i]));
      if (!native.empty() && Enter(native, RealPath(native))) Drain();
      m_stack.clear();
    }
    return m_result;
  }

 private:
  struct Frame {
    CFileFind find;
    BOOL more = FALSE;
    std::string folder;   // as the walk reached it
    std::string real;     // the listed folder's real path
    uint64_t device = 0;  // its file system
  };

  // A listing that ended with an error rather than with its last entry.
  void NoteBreak(const std::string& folder, DWORD error, uint64_t device) {
    if (error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND) return;
    m_result.broken.push_back({folder, m_root, error, device});
  }

  bool Cancelled() const { return m_options.cancel != nullptr && m_options.cancel->load(); }

  // Opens `folder` for listing when it is a real folder not seen yet, of a file system that
  // stores files, not too deep.
  bool Enter(const std::string& folder, std::string real) {
    struct stat st {};
    if (real.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!m_seen.emplace(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)).second)
      return false;
    if (UnderKernelPath(real) || KernelDevice(folder, st.st_dev, m_devices)) {
      ++m_result.kernelFolders;
      return false;
    }
    if (m_stack.size() >= kMaxDepth) return false;
    auto frame = std::make_unique<Frame>();
    frame->more = frame->find.FindFile(path::Join(folder, "*.*").c_str());
    if (!frame->more) NoteBreak(folder, GetLastError(), static_cast<uint64_t>(st.st_dev));
    frame->folder = folder;
    frame->device = static_cast<uint64_t>(st.st_dev);
    frame->real = std::move(real);
    m_stack.push_back(std::move(frame));
    return true;
  }

  void Drain() {
    while (!m_stack.empty()) {
      Frame& top = *m_stack.back();
      if (!top.more) {
        m_stack.pop_back();
        continue;
      }
      if (Cancelled()) {
        m_result.end = FolderWalkEnd::kCancelled;
        return;
      }
      top.more = top.find.FindNextFile();
      if (!top.more) NoteBreak(top.folder, GetLastError(), top.device);
      if (top.find.IsDots()) continue;
      if (m_result.entries >= m_bound) {
        m_result.end = FolderWalkEnd::kBounded;
        m_result.boundedRoot = m_root;
        return;
      }
      FolderWalkEntry entry;
      entry.path = top.find.GetFilePath().Str();
      entry.attributes = AttributesOf(top.find);
      entry.size = top.find.GetLength();
      entry.root = m_root;
      entry.count = ++m_result.entries;
      std::string native;
      if (entry.IsFolder()) {
        native = path::ToNative(entry.path);
        struct stat st {};
        entry.link = ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
      }
      if (m_hook) m_hook(entry);
      const FolderWalkStep step = m_visit(entry);
      if (step == FolderWalkStep::kStop) {
        m_result.end = FolderWalkEnd::kCancelled;
        return;
      }
      if (step == FolderWalkStep::kNext && entry.IsFolder() && m_options.subfolders) {
        // Below a folder that is no link the real path grows by the name; a link is looked up.
        std::string real = entry.link ? RealPath(native) : path::Join(top.real, entry.Name());
        Enter(native, std::move(real));
      }
    }
  }

  static DWORD AttributesOf(const CFileFind& find) {
    DWORD attributes = 0;
    for (DWORD bit = 1; bit != 0; bit <<= 1)
      if (find.MatchesMask(bit)) attributes |= bit;
    return attributes;
  }

  const FolderWalkOptions& m_options;
  const FolderWalkVisit& m_visit;
  const size_t m_bound;
  std::function<void(const FolderWalkEntry&)> m_hook;
  std::vector<std::unique_ptr<Frame>> m_stack;
  std::set<std::pair<uint64_t, uint64_t>> m_seen;  // device, inode of the folders entered
  std::map<dev_t, bool> m_devices;                 // whether a device is a kernel's file system
  size_t m_root = 0;
  FolderWalkResult m_result;
};

}  // namespace

FolderWalkResult WalkFolders(const std::vector<std::string>& roots, const FolderWalkOptions& options,
                             const FolderWalkVisit& visit) {
  return Walk(options, visit).Run(roots);
}

bool RemovedFromItsDisk(const FolderWalkBreak& broken) {
  std::string folder = path::ToNative(path::WithoutTrailingSeparator(broken.folder));
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR))
    return false;
  while (folder.size() > 1) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return false;
    folder.resize(slash == 0 ? 1 : slash);
    if (::stat(folder.c_str(), &st) == 0) return static_cast<uint64_t>(st.st_dev) == broken.device;
    if (errno != ENOENT && errno != ENOTDIR) return false;
  }
  return false;
}

bool IsKernelFileSystem(std::string_view folder) {
  const std::string native = path::ToNative(folder);
  const std::string real = RealPath(native);
  if (!real.empty() && UnderKernelPath(real)) return true;
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) return false;
  std::map<dev_t, bool> known;
  return KernelDevice(native, st.st_dev, known);
}

size_t FolderWalkBound() {
  const size_t bound = g_bound.load();
  return bound != 0 ? bound : kFolderWalkBound;
}

void SetFolderWalkBound(size_t bound) {
  g_bound.store(bound);
}

void SetFolderWalkEntryHook(std::function<void(const FolderWalkEntry&)> hook) {
  std::lock_guard lock(g_hookLock);
  g_hook = std::move(hook);
}

}  // namespace pictavo
