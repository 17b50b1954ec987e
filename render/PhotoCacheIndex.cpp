#include "render/PhotoCacheIndex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <unordered_map>

#include "modules/data/DVDProject.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"

namespace pictavo::render {

namespace {

// A bucket's file beyond this size is not an index we wrote (a few records per photo folder).
constexpr LONGLONG kMaxIndexBytes = 64LL << 20;
constexpr char kStampMagic[8] = "PC_Info";

// Closes a file handle when it goes out of scope.
class FileCloser {
 public:
  explicit FileCloser(HANDLE file) : m_file(file) {}
  ~FileCloser() {
    if (Valid()) CloseHandle(m_file);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  bool Valid() const { return m_file != nullptr && m_file != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_file; }

 private:
  HANDLE m_file;
};

bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
  DWORD read = 0;
  return ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

bool WriteExactly(HANDLE file, const void* buffer, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, buffer, size, &written, nullptr) && written == size;
}

bool Seek(HANDLE file, LONGLONG offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

bool IsAllZero(const PhotoCacheRecord& record) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&record);
  for (size_t i = 0; i < sizeof(record); ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// What tells one version of an index file from another.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// A file's modification time moves in coarse steps: a write in the same step as a read leaves
// it as it was. An index written this recently is read whole again rather than trusted.
constexpr long long kSettledNs = 200'000'000;

long long Nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Where the records of one index file lie: the hash of a source path to its slots.
struct SlotMap {
  FileStamp stamp;
  std::unordered_multimap<size_t, size_t> slots;
};

// The slot maps of the index files looked up, guarded by IndexLock. A hash and a slot a record
// (about 40 bytes in the map against the record's 532), so even 100,000 photos keep little.
std::unordered_map<std::string, SlotMap>& SlotMaps() {
  static std::unordered_map<std::string, SlotMap> maps;
  return maps;
}

size_t SourceHash(std::string_view source) {
  return std::hash<std::string_view>{}(source);
}

// Record `slot` of the file; false when it cannot be read whole.
bool ReadRecordAt(const std::string& path, size_t slot, PhotoCacheRecord& record) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t offset = static_cast<off_t>(kIndexHeaderSize + slot * sizeof(PhotoCacheRecord));
  const ssize_t read = ::pread(fd, &record, sizeof(record), offset);
  ::close(fd);
  return read == static_cast<ssize_t>(sizeof(record));
}

}  // namespace

void CacheIndexLock::lock() {
  m_mutex.lock();
  const std::string base(static_cast<LPCTSTR>(CDVDProject::GetZvCacheFolderBase()));
  const std::string file = path::Join(path::ToNative(base), "PhotosCache.lock");
  m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  // Without the file (a read-only base) the cache is still ordered within this process.
  if (m_fd >= 0)
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void CacheIndexLock::unlock() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_mutex.unlock();
}

CacheIndexLock& IndexLock() {
  static CacheIndexLock lock;
  return lock;
}

std::optional<SourceFacts> ReadSourceFacts(const char* path) {
  struct stat st {};
  if (path == nullptr || ::stat(pictavo::path::ToNative(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    return std::nullopt;
  // A rewrite can put the last-write time back (tools that keep file dates do), never the status
  // change time: the later of the two changes with every rewrite. A file that was never touched
  // after it was written has both alike, so its copies made before this rule stay current.
  const timespec& t = st.st_ctim.tv_sec > st.st_mtim.tv_sec || (st.st_ctim.tv_sec == st.st_mtim.tv_sec &&
                                                                st.st_ctim.tv_nsec > st.st_mtim.tv_nsec)
                          ? st.st_ctim
                          : st.st_mtim;
  constexpr uint64_t kUnixEpochInFileTime = 11644473600ull;
  const uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + kUnixEpochInFileTime) * 10000000ull +
                         static_cast<uint64_t>(t.tv_nsec) / 100u;
  return SourceFacts{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32),
                     static_cast<uint32_t>(st.st_size)};
}

std::optional<std::string_view> FieldText(const char (&field)[kCachePathField]) {
  const void* end = std::memchr(field, '\0', kCachePathField);
  if (end == nullptr) return std::nullopt;
  return std::string_view(field, static_cast<size_t>(static_cast<const char*>(end) - field));
}

PhotoCacheIndex PhotoCacheIndex::Read(const std::string& path) {
  PhotoCacheIndex index;
  FileCloser file(CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return index;
  index.m_exists = true;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxIndexBytes) {
    index.m_damaged = true;
    return index;
  }
  if (size.QuadPart == 0) return index;
  if (size.QuadPart < static_cast<LONGLONG>(kIndexHeaderSize)) {
    index.m_damaged = true;
    return index;
  }
  const size_t count = static_cast<size_t>(size.QuadPart - kIndexHeaderSize) / sizeof(PhotoCacheRecord);
  index.m_records.resize(count);
  if (count > 0 && (!Seek(file.Get(), kIndexHeaderSize) ||
                    !ReadExactly(file.Get(), index.m_records.data(),
                                 static_cast<DWORD>(count * sizeof(PhotoCacheRecord))))) {
    index.m_records.clear();
    index.m_damaged = true;
  }
  index.m_firstSlot.reserve(index.m_records.size());
  for (size_t i = 0; i < index.m_records.size(); ++i) {
    const auto text = FieldText(index.m_records[i].szSourcePath);
    if (text && !text->empty()) index.m_firstSlot.emplace(*text, i);  // an earlier record stays
  }
  return index;
}

std::optional<PhotoCacheIndex::Match> PhotoCacheIndex::Find(std::string_view source) const {
  if (source.empty()) return std::nullopt;
  const auto found = m_firstSlot.find(source);
  if (found == m_firstSlot.end()) return std::nullopt;
  return Match{found->second, m_records[found->second]};
}

std::optional<PhotoCacheIndex::Match> PhotoCacheIndex::FindInFile(const std::string& path,
                                                                  std::string_view source) {
  if (source.empty()) return std::nullopt;
  auto& maps = SlotMaps();
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) {
    maps.erase(path);
    return std::nullopt;
  }
  auto known = maps.find(path);
  if (known != maps.end() && known->second.stamp == *stamp) {
    // The first of the slots whose record really holds the path; the map only narrows the search.
    std::optional<Match> first;
    bool stale = false;
    const auto [from, to] = known->second.slots.equal_range(SourceHash(source));
    for (auto it = from; it != to; ++it) {
      if (first && first->slot < it->second) continue;
      PhotoCacheRecord record;
      const auto text =
          ReadRecordAt(path, it->second, record) ? FieldText(record.szSourcePath) : std::nullopt;
      if (text && *text == source)
        first = Match{it->second, record};
      else
        stale = true;
    }
    if (!stale) return first;
  }
  // Read whole: the map is made again from it, and kept once the file has settled.
  const PhotoCacheIndex index = Read(path);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (!index.Damaged() && Nanoseconds(now) - Nanoseconds(stamp->modified) >= kSettledNs) {
    SlotMap& map = maps[path];
    map.stamp = *stamp;
    map.slots.clear();
    map.slots.reserve(index.m_firstSlot.size());
    for (const auto& [text, slot] : index.m_firstSlot) map.slots.emplace(SourceHash(text), slot);
  } else {
    maps.erase(path);
  }
  return index.Find(source);
}

size_t PhotoCacheIndex::FreeSlot() const {
  for (size_t i = 0; i < m_records.size(); ++i)
    if (IsAllZero(m_records[i])) return i;
  return m_records.size();
}

BOOL PhotoCacheIndex::WriteRecord(const std::string& path, size_t slot, const PhotoCacheRecord& record,
                                  bool startAfresh) {
  // Whatever the write changes, the next lookup reads the file afresh.
  SlotMaps().erase(path);
  FileCloser file(CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, startAfresh ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
  if (!file.Valid()) return FALSE;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return FALSE;
  if (size.QuadPart < static_cast<LONGLONG>(kIndexHeaderSize)) {
    // A new file, or one too short for its header: it starts afresh with a zero header.
    const BYTE header[kIndexHeaderSize] = {};
    if (!Seek(file.Get(), 0) || !WriteExactly(file.Get(), header, sizeof(header)) ||
        !SetEndOfFile(file.Get()))
      return FALSE;
    size.QuadPart = kIndexHeaderSize;
    slot = 0;
  }
  const size_t count = static_cast<size_t>(size.QuadPart - kIndexHeaderSize) / sizeof(PhotoCacheRecord);
  if (slot > count) slot = count;
  const LONGLONG offset = static_cast<LONGLONG>(kIndexHeaderSize + slot * sizeof(PhotoCacheRecord));
  if (!Seek(file.Get(), offset) || !WriteExactly(file.Get(), &record, sizeof(record))) return FALSE;
  // Appending drops a partial record that a damaged file may end with.
  if (slot == count && !SetEndOfFile(file.Get())) return FALSE;
  return FlushFileBuffers(file.Get());
}

BOOL PhotoCacheIndex::ClearRecords(const std::string& path, const std::vector<size_t>& slots) {
  SlotMaps().erase(path);
  FileCloser file(CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return FALSE;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return FALSE;
  const PhotoCacheRecord empty{};
  for (const size_t slot : slots) {
    const LONGLONG offset = static_cast<LONGLONG>(kIndexHeaderSize + slot * sizeof(PhotoCacheRecord));
    // A slot past the end (the file changed since it was read) holds nothing to clear.
    if (offset + static_cast<LONGLONG>(sizeof(empty)) > size.QuadPart) continue;
    if (!Seek(file.Get(), offset) || !WriteExactly(file.Get(), &empty, sizeof(empty))) return FALSE;
  }
  return FlushFileBuffers(file.Get());
}

bool MakeRecord(std::string_view source, const SourceFacts& facts, std::string_view cached,
                PhotoCacheRecord& record) {
  std::memset(&record, 0, sizeof(record));
  if (source.empty() || cached.empty() || source.size() >= kCachePathField ||
      cached.size() >= kCachePathField)
    return false;
  std::memcpy(record.szSourcePath, source.data(), source.size());
  std::memcpy(record.szCachedPath, cached.data(), cached.size());
  record.dwSourceTimeLow = facts.timeLow;
  record.dwSourceTimeHigh = facts.timeHigh;
  record.dwSourceSize = facts.size;
  return true;
}

bool IsCurrent(const PhotoCacheRecord& record, const SourceFacts& facts) {
  return record.dwSourceTimeLow == facts.timeLow && record.dwSourceTimeHigh == facts.timeHigh &&
         record.dwSourceSize == facts.size;
}

bool StampIsValid(const std::string& path) {
  FileCloser file(CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  PhotoCacheStamp stamp{};
  DWORD read = 0;
  if (!ReadFile(file.Get(), &stamp, sizeof(stamp), &read, nullptr)) return false;
  // Bytes 8 to 15 are not examined; a short file leaves the rest zero and so fails the version.
  return std::memcmp(stamp.szMagic, kStampMagic, sizeof(kStampMagic)) == 0 &&
         stamp.nVersion == kPhotoCacheVersion;
}

BOOL WriteStamp(const std::string& path) {
  PhotoCacheStamp stamp{};
  std::memcpy(stamp.szMagic, kStampMagic, sizeof(kStampMagic));
  stamp.nVersion = kPhotoCacheVersion;
  FileCloser file(CreateFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return FALSE;
  return WriteExactly(file.Get(), &stamp, sizeof(stamp)) && FlushFileBuffers(file.Get());
}

}  // namespace pictavo::render
