// What the photo cache keeps on its disk: the bound on its copies and the free space it leaves,
// the least recently used copies going first and never one a job reads, copies stopped by a full
// disk (said once), what a copy interrupted by a kill leaves, and the old folder's copies when
// the temporary folder moves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/kernel/Wait.h"
#include "render/PhotoCache.h"
#include "render/PhotoCacheBound.h"
#include "render/PhotoCacheIndex.h"
#include "tests/render/RenderFixtures.h"
#include "tests/support/SmallDisk.h"

using pictavo::render::CachedCopy;
using rendertest::MakePhoto;
using rendertest::ScratchDir;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMiB = 1ULL << 20;
// The squares of colour the test photos are made of: their copies weigh tens of kilobytes.
constexpr long kBlock = 200;

TEST(PhotoCacheBound, FollowsTheSizeOfTheDisk) {
  struct Case {
    uint64_t disk, maxBytes, keepFree;
  };
  const Case kCases[] = {
      {40 * kMiB, 4 * kMiB, 2 * kMiB},
      {2 * kMiB, 2 * kMiB / 10, 2 * kMiB / 20},
      {500'000 * kMiB, 1024 * kMiB, 512 * kMiB},
      {8'000 * kMiB, 800 * kMiB, 400 * kMiB},
      {0, 0, 0},
  };
  for (const Case& c : kCases) {
    const auto bound = pictavo::render::BoundForDisk(c.disk);
    EXPECT_EQ(bound.maxBytes, c.maxBytes) << c.disk;
    EXPECT_EQ(bound.keepFree, c.keepFree) << c.disk;
  }
  // A copy is written only when the reserve stays free after it.
  const pictavo::render::CacheBound bound{4 * kMiB, 2 * kMiB};
  EXPECT_TRUE(pictavo::render::RoomForCopy({40 * kMiB, 3 * kMiB}, bound, kMiB));
  EXPECT_FALSE(pictavo::render::RoomForCopy({40 * kMiB, 3 * kMiB - 1}, bound, kMiB));
  EXPECT_FALSE(pictavo::render::RoomForCopy({40 * kMiB, kMiB / 2}, bound, kMiB));
}

// Adds and removals: the copies as the cache holds them (bytes, last use), the bytes they must
// come down to, the copy just made; which go.
TEST(PhotoCacheBound, TheLeastRecentlyUsedGoFirstAndNeverTheCopyJustMade) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint64_t, int64_t>> copies;  // bytes, last use
    uint64_t target;
    int keep;  // index of the copy just made, -1 none
    std::vector<size_t> removed;
  };
  const std::vector<Case> kCases = {
      {"within the bound: nothing goes", {{100, 1}, {200, 2}}, 300, -1, {}},
      {"one over: the oldest goes", {{100, 5}, {200, 1}, {50, 3}}, 300, -1, {1}},
      {"oldest first until within", {{100, 5}, {100, 1}, {100, 3}, {100, 4}}, 150, -1, {1, 2, 3}},
      {"a read copy counts as new", {{100, 1}, {100, 9}, {100, 2}}, 200, -1, {0}},
      {"the copy just made stays though it is the oldest", {{100, 1}, {100, 2}, {100, 3}}, 200, 0, {1}},
      {"a copy alone beyond the bound stays when it is the one just made", {{500, 1}}, 100, 0, {}},
      {"equal last uses go in the order listed", {{10, 7}, {10, 7}, {10, 7}}, 10, -1, {0, 1}},
  };
  for (const Case& c : kCases) {
    std::vector<CachedCopy> copies;
    for (size_t i = 0; i < c.copies.size(); ++i)
      copies.push_back(
          {"/c/000.idx", i, "/c/000/" + std::to_string(i) + ".jpg", c.copies[i].first, c.copies[i].second});
    const std::string keep = c.keep >= 0 ? copies[static_cast<size_t>(c.keep)].path : std::string();
    EXPECT_EQ(pictavo::render::CopiesToRemove(copies, c.target, keep), c.removed) << c.what;
  }
}

TEST(PhotoCacheBound, TemporaryFilesNameTheirWriter) {
  struct Case {
    const char* name;
    pid_t writer;  // 0: not a temporary file
  };
  const Case kCases[] = {
      {"copy.~4242-7.tmp", 4242},
      {"110305140709_789.jpg.~17-0.tmp", 17},
      {"copy.~4242-7.tmp.~4242-8.tmp", 4242},
      {"110305140709_789.jpg", 0},
      {"copy.~-7.tmp", 0},
      {"copy.~12x-7.tmp", 0},
      {"notes.tmp", 0},
      {"copy.~0-1.tmp", 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(pictavo::render::TempFileWriter(c.name).value_or(0), c.writer) << c.name;
}

// A cache on a small disk of its own (a tmpfs), as a small home or /tmp is.
class PhotoCacheDiskTest : public ::testing::Test {
 protected:
  void Open(unsigned kilobytes) {
    m_disk.emplace(m_dir / "disk", kilobytes);
    CDVDProject::g_m_strAppTempPathBase = (m_dir / "disk/base").c_str();
    OpenLogFile((m_dir / "zel.log").c_str());
  }
  ~PhotoCacheDiskTest() override {
    m_cache.StopWorker();
    OpenLogFile((m_dir / "closed.log").c_str());
    m_disk.reset();
    CDVDProject::g_m_strAppTempPathBase = "";
  }
  std::string Folder() const { return std::string(CPhotoCache::GetCacheFolder()); }
  // Photos of their own on the scratch folder, not on the small disk; the noise makes their copies
  // weigh as a real photo's do, tens of kilobytes.
  std::string Photo(const std::string& name) {
    const std::string path = m_dir / ("photos/" + name);
    fs::create_directories(fs::path(path).parent_path());
    CxImage photo;
    photo.Create(2400, 1600, 24);
    unsigned seed = static_cast<unsigned>(std::hash<std::string>{}(name));
    for (long y = 0; y < 1600; y += kBlock)
      for (long x = 0; x < 2400; x += kBlock) {
        seed = seed * 1103515245u + 12345u;
        const COLORREF colour = RGB(seed >> 24, seed >> 16, seed >> 8);
        for (long v = y; v < y + kBlock; ++v)
          for (long u = x; u < x + kBlock; ++u) photo.SetPixelColor(u, v, colour);
      }
    EXPECT_TRUE(photo.Save(path.c_str(), CXIMAGE_FORMAT_JPG));
    return path;
  }
  // Every file below the cache folder's bucket folders.
  std::set<std::string> CacheFiles() const {
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Folder(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file() && it->path().parent_path().filename().string().size() == 3)
        files.insert(it->path().string());
    return files;
  }
  uint64_t CopyBytes() const {
    uint64_t bytes = 0;
    for (const std::string& file : CacheFiles()) bytes += fs::file_size(file);
    return bytes;
  }
  std::vector<std::string> LogLines(const std::string& text) {
    pictavo::log::Flush();
    std::vector<std::string> lines;
    std::ifstream in(m_dir / "zel.log");
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
  }
  void WaitIdle() {
    ASSERT_EQ(WaitForSingleObject(m_cache.GetIdleEvent(), rendertest::kGuardMs), WAIT_OBJECT_0);
  }

  ScratchDir m_dir;
  std::optional<pictavo::test::SmallDisk> m_disk;
  CPhotoCache m_cache;
};

void SetLastUse(const std::string& copy, int secondsAgo) {
  fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

}  // namespace

// Photos added one after another on a 4 MB disk (copies bound to 400 KB): the copies stay within
// the bound, the copies read least recently are the ones gone, a copy read just before stays, and
// so does the copy just made.
TEST_F(PhotoCacheDiskTest, CopiesKeepToTheirBoundLeastRecentlyUsedFirst) {
  Open(4096);
  if (!m_disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  m_cache.CheckVersion();
  WaitIdle();
  const uint64_t bound = pictavo::render::BoundForDisk(pictavo::render::DiskRoomOf(Folder())->total).maxBytes;
  std::vector<std::string> photos;
  std::vector<std::string> copies;
  const auto add = [&](const std::string& name) {
    photos.push_back(Photo(name));
    EXPECT_TRUE(m_cache.CacheOne(photos.back().c_str()));
    copies.push_back(std::string(m_cache.GetCachedPath(photos.back().c_str(), nullptr)));
    EXPECT_NE(copies.back(), "") << name;
  };
  for (int i = 0; i < 3; ++i) add("p" + std::to_string(i) + ".jpg");
  const uint64_t each = CopyBytes() / 3;
  ASSERT_GT(each, 10'000u) << "copies of these photos weigh";
  ASSERT_LT(4 * each, bound) << "the bound holds a few copies";
  // Photo 0 was read a minute ago, 1 an hour ago, 2 ten minutes ago.
  SetLastUse(copies[0], 60);
  SetLastUse(copies[1], 3600);
  SetLastUse(copies[2], 600);
  // Photo 1 is read again now: its copy counts as the newest.
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photos[1].c_str(), nullptr)), copies[1]);
  // More photos, each read a little later than the one before, until one passes the bound.
  size_t before = 0;
  for (int i = 3; LogLines("copies used least recently were removed").empty(); ++i) {
    ASSERT_LT(i, 60) << "the bound is " << bound << " bytes, copies " << each;
    before = CacheFiles().size();
    add("p" + std::to_string(i) + ".jpg");
    if (fs::exists(copies.back())) SetLastUse(copies.back(), 100 - i);
    EXPECT_LE(CopyBytes(), bound) << i;
  }
  // The least recently used copy (photo 2's) went, then others by age until the copies were a
  // tenth below the bound; photo 1's, read just now, and the one just made stay.
  EXPECT_LE(CopyBytes(), bound * 9 / 10);
  EXPECT_LT(CacheFiles().size(), before + 1);
  EXPECT_TRUE(fs::exists(copies.back())) << "the copy just made stays";
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photos[2].c_str(), nullptr)), "") << "used least recently";
  EXPECT_FALSE(fs::exists(copies[2]));
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photos[1].c_str(), nullptr)), copies[1]) << "read just now";
  // Every copy that went was used before every copy that stayed.
  const auto age = [&](size_t i) {
    return i == 0 ? 60 : i == 1 ? 0 : i == 2 ? 600 : 100 - static_cast<int>(i);
  };
  for (size_t gone = 0; gone + 1 < copies.size(); ++gone)
    for (size_t stayed = 0; stayed + 1 < copies.size(); ++stayed)
      if (!fs::exists(copies[gone]) && fs::exists(copies[stayed]))
        EXPECT_GT(age(gone), age(stayed)) << gone << " went, " << stayed << " stayed";
  // What went, went with its record: every copy left is named by its photo's record.
  std::set<std::string> named;
  for (const std::string& photo : photos) {
    const std::string copy(m_cache.GetCachedPath(photo.c_str(), nullptr));
    if (!copy.empty()) named.insert(copy);
  }
  EXPECT_EQ(CacheFiles(), named);
}

// A cache beyond its bound (its disk is smaller than when the copies were made) is trimmed by the
// next start, but not while a job reads copies (the cache is paused then): when the job ends.
TEST_F(PhotoCacheDiskTest, NoCopyGoesWhileAJobReads) {
  Open(16384);
  if (!m_disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  m_cache.CheckVersion();
  WaitIdle();
  std::vector<std::string> photos;
  for (int i = 0; i < 12; ++i) {
    photos.push_back(Photo("job" + std::to_string(i) + ".jpg"));
    ASSERT_TRUE(m_cache.CacheOne(photos.back().c_str()));
  }
  const size_t kept = CacheFiles().size();
  const uint64_t bytes = CopyBytes();
  ASSERT_EQ(kept, 12u);
  ASSERT_TRUE(m_disk->Resize(2048)) << "copies of " << bytes << " bytes on a 2 MB disk";
  const uint64_t bound = pictavo::render::BoundForDisk(pictavo::render::DiskRoomOf(Folder())->total).maxBytes;
  ASSERT_GT(bytes, bound);
  m_cache.SetPaused(TRUE);  // a job starts reading
  m_cache.CheckVersion();   // and the start's tidy is asked meanwhile
  EXPECT_EQ(WaitForSingleObject(m_cache.GetIdleEvent(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(CacheFiles().size(), kept);
  EXPECT_EQ(CopyBytes(), bytes);
  for (const std::string& photo : photos)
    EXPECT_NE(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");
  m_cache.SetPaused(FALSE);  // the job ends
  WaitIdle();
  EXPECT_LE(CopyBytes(), bound);
  EXPECT_LT(CacheFiles().size(), kept);
}

// The disk fills while photos are added: the photos are read themselves (no copy, an empty
// answer), copies stop before the disk's reserve is touched, and the log says so once.
TEST_F(PhotoCacheDiskTest, AFullDiskStopsTheCopiesAndSaysSoOnce) {
  Open(4096);
  if (!m_disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  m_cache.CheckVersion();
  WaitIdle();
  const std::string first = Photo("before.jpg");
  ASSERT_TRUE(m_cache.CacheOne(first.c_str()));
  ASSERT_NE(std::string(m_cache.GetCachedPath(first.c_str(), nullptr)), "");
  // Another program fills the disk to its last block.
  {
    std::ofstream filler(m_dir / "disk/filler", std::ios::binary);
    const std::string block(64 * 1024, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  std::vector<std::string> photos;
  for (int i = 0; i < 4; ++i) {
    photos.push_back(Photo("full" + std::to_string(i) + ".jpg"));
    m_cache.Enqueue(photos.back().c_str());
  }
  WaitIdle();
  for (const std::string& photo : photos)
    EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "") << photo;
  EXPECT_NE(std::string(m_cache.GetCachedPath(first.c_str(), nullptr)), "") << "the copy made before stays";
  const auto said = LogLines("Photo cache: no more copies are made in " + Folder());
  ASSERT_EQ(said.size(), 1u);
  // Space freed: copies are made again.
  fs::remove(m_dir / "disk/filler");
  ASSERT_TRUE(m_cache.CacheOne(photos[0].c_str()));
  EXPECT_NE(std::string(m_cache.GetCachedPath(photos[0].c_str(), nullptr)), "");
  // Only the disk's reserve was ever short: nothing half written stays.
  for (const std::string& file : CacheFiles()) EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
}

// A copy of the program killed while it adds photos leaves temporary files (and, from older runs,
// empty copies no index names); the next start removes them, and leaves what another running copy
// is writing and every copy an index names.
TEST_F(PhotoCacheDiskTest, AStartRemovesWhatAKilledCopyLeft) {
  Open(16384);
  if (!m_disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  m_cache.CheckVersion();
  WaitIdle();
  const std::string kept = Photo("kept.jpg");
  ASSERT_TRUE(m_cache.CacheOne(kept.c_str()));
  const std::string keptCopy(m_cache.GetCachedPath(kept.c_str(), nullptr));
  ASSERT_NE(keptCopy, "");
  std::vector<std::string> photos;
  for (int i = 0; i < 12; ++i) photos.push_back(Photo("kill" + std::to_string(i) + ".jpg"));
  // Another copy of the program adds them; it is killed as soon as a copy of its is being written.
  const pid_t child = fork();
  if (child == 0) {
    ::setenv("PICTAVO_TEST_CACHE_BASE", (m_dir / "disk/base").c_str(), 1);
    ::setenv("PICTAVO_TEST_CACHE_PHOTOS", (m_dir / "photos").c_str(), 1);
    execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=PhotoCacheChild.AddsPhotosUntilKilled",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool writing = false;
  while (!writing && std::chrono::steady_clock::now() < deadline) {
    for (const std::string& file : CacheFiles())
      if (file.find(".~" + std::to_string(child) + "-") != std::string::npos) writing = true;
    if (!writing) std::this_thread::yield();
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(writing) << "the child never wrote a copy";
  // What older runs left beside it: an empty copy made before its save, a temporary file of an
  // ended process; and a temporary file of a copy of the program that still runs (this one's parent).
  const std::string bucket = fs::path(keptCopy).parent_path().string() + "/";
  std::ofstream(bucket + "110305140709_789.jpg");
  std::ofstream(bucket + "110305140709_789.jpg.~" + std::to_string(child) + "-3.tmp") << "half";
  const std::string running = bucket + "copy.~" + std::to_string(::getppid()) + "-1.tmp";
  std::ofstream(running) << "being written";

  m_cache.CheckVersion();  // the next start
  WaitIdle();
  std::set<std::string> named;
  for (const std::string& photo : photos) {
    const std::string copy(m_cache.GetCachedPath(photo.c_str(), nullptr));
    if (!copy.empty()) named.insert(copy);
  }
  named.insert(keptCopy);
  named.insert(running);
  EXPECT_EQ(CacheFiles(), named);
  EXPECT_TRUE(fs::exists(keptCopy));
}

// Options moves the temporary folder: the copies in the old one are removed, and the next copy
// goes to the new one.
TEST_F(PhotoCacheDiskTest, TheOldFoldersCopiesGoWhenTheTemporaryFolderMoves) {
  Open(16384);
  if (!m_disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  m_cache.CheckVersion();
  WaitIdle();
  const std::string photo = Photo("moved.jpg");
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string old(m_cache.GetCachedPath(photo.c_str(), nullptr));
  ASSERT_NE(old, "");
  const std::string oldFolder = Folder();
  const std::string newBase = m_dir / "elsewhere";
  // A file of the user's in the old base stays.
  std::ofstream(m_dir / "disk/base/notes.txt") << "mine";
  EXPECT_TRUE(m_cache.MoveToBase(newBase.c_str()));
  WaitIdle();
  EXPECT_FALSE(fs::exists(oldFolder));
  EXPECT_TRUE(fs::exists(m_dir / "disk/base/notes.txt"));
  EXPECT_EQ(Folder(), newBase + "/PhotosCache/");
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string now(m_cache.GetCachedPath(photo.c_str(), nullptr));
  EXPECT_EQ(now.rfind(newBase + "/PhotosCache/", 0), 0u) << now;
  EXPECT_EQ(LogLines("the copies in " + oldFolder + " were removed").size(), 1u);
}

// The other copy of the program in AStartRemovesWhatAKilledCopyLeft: adds the photos of a folder
// to the cache again and again (each copy removed once made), until it is killed.
TEST(PhotoCacheChild, AddsPhotosUntilKilled) {
  const char* base = std::getenv("PICTAVO_TEST_CACHE_BASE");
  const char* folder = std::getenv("PICTAVO_TEST_CACHE_PHOTOS");
  if (base == nullptr || folder == nullptr) GTEST_SKIP() << "run by AStartRemovesWhatAKilledCopyLeft";
  CDVDProject::g_m_strAppTempPathBase = base;
  std::vector<std::string> photos;
  for (const auto& entry : fs::directory_iterator(folder)) photos.push_back(entry.path().string());
  CPhotoCache cache;
  for (;;)
    for (const std::string& photo : photos) {
      const std::string copy(cache.GetCachedPath(photo.c_str(), nullptr));
      if (!copy.empty()) ::unlink(copy.c_str());
      cache.CacheOne(photo.c_str());
    }
}
