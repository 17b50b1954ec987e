// The one walk over folders every caller uses: the entries of a folder and, when asked, of its
// subfolders, in name order (as FindFirstFile lists them), a subfolder's entries right after it.
// Whatever it is handed (a link to "/", a loop of links, a mount of the kernel's own), a walk
//   - goes into each real folder once, whatever links lead there (device and inode, not path),
//   - never goes into a file system the kernel makes up (proc, sysfs, devtmpfs, devpts, cgroup and
//     the like), judged by what the folder is, not by the path that led there,
//   - looks at no more than a bound of entries, and says when it stopped there,
//   - stops at the next entry once its cancel flag is set.
// It touches no window: it runs on whichever thread calls it, a worker as a rule.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/kernel/FileAttributes.h"

namespace pictavo {

// The entries one walk looks at when its caller names no other bound.
inline constexpr size_t kFolderWalkBound = 100000;

struct FolderWalkEntry {
  std::string path;      // the folder walked, '/', the entry's name
  DWORD attributes = 0;  // FILE_ATTRIBUTE_* as FindFirstFile gives them (links followed)
  uint64_t size = 0;     // bytes, files only
  bool link = false;     // a folder reached through a symbolic link
  size_t root = 0;       // which of the walk's folders it lies in
  size_t count = 0;      // entries looked at so far, this one included
  bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  std::string_view Name() const { return std::string_view(path).substr(path.rfind('/') + 1); }
};

// What a visit asks of the walk: go on (into the entry too, when it is a folder, subfolders are
// asked for and it is a new real folder), go on without going into it, or stop.
enum class FolderWalkStep { kNext, kSkip, kStop };

enum class FolderWalkEnd {
  kDone,       // every entry was looked at
  kCancelled,  // the cancel flag was set, or a visit stopped the walk
  kBounded,    // the bound of entries was reached first
};

// A folder whose listing broke off before its end (a read error, a card pulled, the folder
// removed while it was walked): its entries up to there were handed out, the rest never.
struct FolderWalkBreak {
  std::string folder;
  size_t root = 0;  // which of the walk's folders it lies in
  DWORD error = 0;  // the platform error that ended its listing
  // The file system the folder lay on when it was entered (st_dev): told apart afterwards, a folder
  // removed from a disk that is still there from a card or stick that went with it.
  uint64_t device = 0;
};

struct FolderWalkResult {
  FolderWalkEnd end = FolderWalkEnd::kDone;
  std::vector<FolderWalkBreak> broken;  // in walk order
  size_t entries = 0;                   // entries looked at
  size_t kernelFolders = 0;             // folders left alone for lying on a kernel's file system
  size_t boundedRoot = 0;               // with kBounded: the folder whose walk reached the bound
};

struct FolderWalkOptions {
  bool subfolders = true;
  size_t bound = 0;                           // 0: FolderWalkBound()
  const std::atomic<bool>* cancel = nullptr;  // set by any thread; read before every entry
};

using FolderWalkVisit = std::function<FolderWalkStep(const FolderWalkEntry&)>;

// Walks each of `roots` in turn (one bound and one set of visited folders for them all), handing
// every entry but "." and ".." to `visit` on the calling thread. A root on a kernel's file
// system, or no folder, gives nothing.
FolderWalkResult WalkFolders(const std::vector<std::string>& roots, const FolderWalkOptions& options,
                             const FolderWalkVisit& visit);

// Whether a folder whose listing broke off was removed from a disk that is still there (a file
// manager deleted it), looked at now: it is gone, and the nearest folder above it that is there
// lies on the file system it lay on. False when it is still there, or when its disk answers no
// more or went with it (a card or stick pulled out, a share gone).
[[nodiscard]] bool RemovedFromItsDisk(const FolderWalkBreak& broken);

// Whether the folder lies on a file system the kernel makes up rather than one that stores files:
// /proc, /sys, /dev and whatever is mounted below them, wherever it is mounted or linked from.
[[nodiscard]] bool IsKernelFileSystem(std::string_view folder);

// The bound walks take when their caller names none; tests lower it. 0 restores the default.
size_t FolderWalkBound();
void SetFolderWalkBound(size_t bound);

// Called on the walking thread before each entry is handed out (tests hold a walk at an entry
// with it); null for none. Set it while no walk runs.
void SetFolderWalkEntryHook(std::function<void(const FolderWalkEntry&)> hook);

}  // namespace pictavo
