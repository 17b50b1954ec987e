/*
 * Works out how much disk the cached copies may take and which files can go; it deletes nothing
 * itself. BoundForDisk turns the disk size read by DiskRoomOf into limits, which RoomForCopy
 * checks before a copy is added. CopiesToRemove picks indices into the caller's list, while
 * LeftoverFiles scans the bucket folders and returns paths. No state is kept between calls.
 */
#include "render/PhotoCacheBound.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <numeric>
#include <system_error>

namespace pictavo::render {

namespace {

constexpr uint64_t kMaxCopiesBytes = 1ULL << 30;
constexpr uint64_t kMaxKeepFree = 512ULL << 20;

bool IsBucketName(std::string_view name) {
  return name.size() == 3 &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but
// belongs to another user.
bool ProcessLives(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

// Both limits grow with the disk until 10 GiB, where they reach their caps. A 5 GiB disk gets 512
// MiB of copies and 256 MiB kept free.
CacheBound BoundForDisk(uint64_t diskBytes) {
  return {std::min(kMaxCopiesBytes, diskBytes / 10), std::min(kMaxKeepFree, diskBytes / 20)};
}

std::optional<DiskRoom> DiskRoomOf(const std::string& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  const uint64_t unit = st.f_frsize != 0 ? st.f_frsize : st.f_bsize;
  return DiskRoom{static_cast<uint64_t>(st.f_blocks) * unit, static_cast<uint64_t>(st.f_bavail) * unit};
}

bool RoomForCopy(const DiskRoom& room, const CacheBound& bound, uint64_t copyBytes) {
  // The first test must come first: the subtraction is unsigned and would wrap to a huge value.
  return room.available >= copyBytes && room.available - copyBytes >= bound.keepFree;
}

std::vector<size_t> CopiesToRemove(const std::vector<CachedCopy>& copies, uint64_t targetBytes,
                                   std::string_view keep) {
  uint64_t total = 0;
  for (const CachedCopy& copy : copies) total += copy.bytes;
  std::vector<size_t> order(copies.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return copies[a].lastUsedNs < copies[b].lastUsedNs; });
  std::vector<size_t> removed;
  for (const size_t i : order) {
    if (total <= targetBytes) break;
    // The kept copy still counts in the total, so the result can stay above the target.
    if (copies[i].path == keep) continue;
    removed.push_back(i);
    total -= copies[i].bytes;
  }
  return removed;
}

std::optional<pid_t> TempFileWriter(std::string_view name) {
  if (!name.ends_with(".tmp")) return std::nullopt;
  const size_t mark = name.find(".~");
  if (mark == std::string_view::npos) return std::nullopt;
  pid_t pid = 0;
  size_t at = mark + 2;
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at) {
    // Checked before multiplying, so the number stays within nine digits and cannot overflow a
    // 32-bit pid.
    if (pid > 99999999) return std::nullopt;
    pid = pid * 10 + (name[at] - '0');
  }
  // At least one digit and then a dash are required: "a.~123-4.tmp" gives 123, "a.~-4.tmp" gives
  // nothing.
  if (at == mark + 2 || at >= name.size() || name[at] != '-' || pid <= 0) return std::nullopt;
  return pid;
}

std::vector<std::string> LeftoverFiles(const std::string& folder, const std::set<std::string>& named) {
  namespace fs = std::filesystem;
  // Compared as plain paths: a record may spell its folder with a doubled separator.
  std::set<std::string> names;
  for (const std::string& path : named) names.insert(fs::path(path).lexically_normal().string());
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator bucket(folder, ec), end; !ec && bucket != end; bucket.increment(ec)) {
    std::error_code kind;
    if (!IsBucketName(bucket->path().filename().string()) || !bucket->is_directory(kind) ||
        bucket->is_symlink(kind))
      continue;
    std::error_code inner;
    for (fs::directory_iterator file(bucket->path(), inner); !inner && file != end; file.increment(inner)) {
      if (!file->is_regular_file(kind) || file->is_symlink(kind)) continue;
      const std::string name = file->path().filename().string();
      const std::string path = file->path().string();
      if (const auto writer = TempFileWriter(name)) {
        // This process's own temporary files are spared, since one may be in the middle of being
        // written.
        if (*writer != ::getpid() && !ProcessLives(*writer)) found.push_back(path);
      } else if (name.ends_with(".jpg") && names.count(fs::path(path).lexically_normal().string()) == 0) {
        found.push_back(path);
      }
    }
  }
  return found;
}

}  // namespace pictavo::render
