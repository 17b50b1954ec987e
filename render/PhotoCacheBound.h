// What the photo cache may keep on its disk: a bound on the copies' bytes and a reserve of free
// space it never writes into, both from the disk's size; which copies go when the copies pass
// the bound (the least recently used first); and what a start finds left behind by a copy of the
// program that ended in the middle of a copy.
//
// A copy's last use is its file's modification time: set when it is made, and again each time a
// reader is handed the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace pictavo::render {

struct CacheBound {
  uint64_t maxBytes = 0;  // the copies together
  uint64_t keepFree = 0;  // free space no copy is written into
};

// A tenth of the disk for the copies, at most 1 GiB; a twentieth kept free, at most 512 MiB.
// A 40 MB disk: 4 MB of copies, 2 MB kept free; 500 GB: 1 GiB of copies, 512 MiB kept free.
CacheBound BoundForDisk(uint64_t diskBytes);

// The disk of `folder`: its size and the space this user may still write; nullopt when it cannot
// be asked.
struct DiskRoom {
  uint64_t total = 0;
  uint64_t available = 0;
};
std::optional<DiskRoom> DiskRoomOf(const std::string& folder);

// Room for one more copy: what stays free after a copy of `copyBytes` is at least the reserve.
bool RoomForCopy(const DiskRoom& room, const CacheBound& bound, uint64_t copyBytes);

// One copy the index names.
struct CachedCopy {
  std::string indexPath;  // the bucket's index file
  size_t slot = 0;        // its record there
  std::string path;       // the copy
  uint64_t bytes = 0;
  int64_t lastUsedNs = 0;
};

// The copies to remove, as indexes into `copies`, so that the rest hold at most `targetBytes`:
// least recently used first (ties: the earlier in the list), never the copy at `keep`.
std::vector<size_t> CopiesToRemove(const std::vector<CachedCopy>& copies, uint64_t targetBytes,
                                   std::string_view keep);

// The writer's process of a temporary file ("name.~PID-N.tmp", as copies are written before they
// take their name); nullopt for any other name.
std::optional<pid_t> TempFileWriter(std::string_view name);

// The files of the bucket folders under the cache folder `folder` that nothing accounts for: a
// copy no index names (an empty name made before a save the process did not live to finish, a
// copy renamed into place whose record was never written), and temporary files whose writer has
// ended. A living process's temporary files (another copy of the program at work, or this one)
// are not among them.
std::vector<std::string> LeftoverFiles(const std::string& folder, const std::set<std::string>& named);

}  // namespace pictavo::render
