// The photo cache: which photos get a copy, the index files and the version stamp, copies whose
// photo changed, damaged index files, and the worker queue.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ProjectMedia.h"
#include "modules/image/CxImage.h"
#include "platform/kernel/Wait.h"
#include "render/ChangedPhotoAlbums.h"
#include "render/PhotoCache.h"
#include "render/PhotoCacheIndex.h"
#include "tests/render/RenderFixtures.h"
#include "tests/support/ProfiledPhoto.h"

using pictavo::render::PhotoCacheRecord;
using rendertest::MakePhoto;
using rendertest::ReadWholeFile;
using rendertest::ScratchDir;
using rendertest::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder and a cache of its own. The base folder is a static of
// CDVDProject, shared by the whole process, so the constructor points it into the scratch folder
// and the destructor empties it again for the next test. Many tests drive the cache by hand,
// CacheOne to write a copy and GetCachedPath to read the answer back, with the result there on
// return; the queue tests go through Enqueue and have to wait for the idle event.
class PhotoCacheTest : public ::testing::Test {
 protected:
  // Only the path is set and no folder is made. ReadsNeverCreateIndexFiles relies on that, since
  // it checks that a lookup leaves the cache folder absent; in the other tests CacheOne makes what
  // it needs.
  PhotoCacheTest() { CDVDProject::g_m_strAppTempPathBase = (m_dir / "base").c_str(); }
  ~PhotoCacheTest() override { CDVDProject::g_m_strAppTempPathBase = ""; }

  // The folder comes back with its closing slash, so file names are appended to it directly.
  std::string Folder() const { return std::string(CPhotoCache::GetCacheFolder()); }
  // Works out where a photo's record is kept from its bucket alone: bucket 38 gives "038.idx" in
  // the cache folder. Photos whose paths share a bucket therefore share this file, which is why
  // tests that check its size use photos of known buckets or one photo only.
  std::string IndexOf(const std::string& photo) const {
    char name[16];
    std::snprintf(name, sizeof(name), "%03d.idx", CPhotoCache::GetBucket(photo.c_str()));
    return Folder() + name;
  }
  // The default 2400x1600 is above the 1600x1200 limit, so a photo made without a size is one that
  // gets a copy, of 1600x1067. Calling it again with the same name writes the photo anew.
  std::string Photo(const std::string& name, int w = 2400, int h = 1600) {
    return MakePhoto(m_dir / name, w, h);
  }
  // A picture that can't be loaded gives {0, 0}, which equals none of the expected sizes, so an
  // unreadable copy shows up as a wrong size in the comparison.
  static std::pair<long, long> SizeOf(const std::string& path) {
    CxImage picture;
    if (!picture.Load(path.c_str())) return {0, 0};
    return {static_cast<long>(picture.GetWidth()), static_cast<long>(picture.GetHeight())};
  }

  // Declared before the cache so that it is destroyed after it: the scratch folder outlives
  // m_cache and whatever its worker still does there.
  ScratchDir m_dir;
  CPhotoCache m_cache;
};

}  // namespace

// The bucket decides which index file holds a photo's record, so a change to this sum would send
// lookups to other files than those where existing records lie.
TEST(PhotoCacheRules, BucketIsTheLowByteOfTheSignedByteSum) {
  struct Case {
    const char* path;
    int bucket;
  };
  // "abc" sums to 97 + 98 + 99 = 294, whose low byte is 38; "/d/ab.jpg" sums to 756, and 756 - 512
  // = 244. The byte E9 counts as -23 when signed, and its low byte is 233 again. The empty path
  // falls into bucket 0.
  const Case kCases[] = {{"abc", 38}, {"ABC", 198}, {"\xE9", 233}, {"", 0}, {"/d/ab.jpg", 244}};
  for (const auto& c : kCases) EXPECT_EQ(CPhotoCache::GetBucket(c.path), c.bucket) << c.path;
}

TEST(PhotoCacheRules, FitToMaxSizeKeepsTheShape) {
  struct Case {
    long w, h, fitW, fitH;
  };
  // The side that is further over its limit sets the scale. 3000x4000 is held by its height, 1200
  // / 4000 = 0.3, giving 900x1200; 1601x1000 is held by its width, and 1000 * 1600 / 1601 = 999.4
  // becomes 999. Likewise 1700x1100 gives 1035.3, so 1035.
  const Case kCases[] = {
      {4000, 3000, 1600, 1200}, {3000, 4000, 900, 1200}, {1601, 1000, 1600, 999}, {1700, 1100, 1600, 1035}};
  for (const auto& c : kCases) {
    CxImage picture;
    picture.Create(c.w, c.h, 24);
    ASSERT_TRUE(CPhotoCache::FitToMaxSize(picture));
    EXPECT_EQ(static_cast<long>(picture.GetWidth()), c.fitW) << c.w << "x" << c.h;
    EXPECT_EQ(static_cast<long>(picture.GetHeight()), c.fitH) << c.w << "x" << c.h;
  }
}

// CacheOne also returns true for a photo that needs no copy. Whether one was made is told by
// GetCachedPath alone, which answers with an empty path for a small photo.
TEST_F(PhotoCacheTest, OnlyPhotosLargerThan1600x1200GetACopyThatFitsIt) {
  struct Case {
    int w, h;
    long copyW, copyH;  // 0: no copy
  };
  // The limit is inclusive: exactly 1600x1200 gets no copy, while one pixel more on either side
  // does. The other side follows by rounding to the nearest pixel: 1600 * 1600 / 2400 = 1066.7
  // gives 1067, and 1600 * 1200 / 1201 = 1598.7 gives 1599. A photo of 1200x2400 is narrow enough
  // but too high, so it is halved.
  const Case kCases[] = {{2400, 1600, 1600, 1067}, {1600, 1200, 0, 0}, {1601, 1200, 1600, 1199},
                         {1600, 1201, 1599, 1200}, {800, 600, 0, 0},   {1200, 2400, 600, 1200}};
  for (const auto& c : kCases) {
    const std::string photo = Photo("p" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg", c.w, c.h);
    EXPECT_TRUE(m_cache.CacheOne(photo.c_str()));
    const std::string copy(m_cache.GetCachedPath(photo.c_str(), nullptr));
    if (c.copyW == 0) {
      EXPECT_EQ(copy, "") << c.w << "x" << c.h;
      continue;
    }
    ASSERT_NE(copy, "") << c.w << "x" << c.h;
    // A position of 0 means the path begins with the cache folder, so the answer is a copy and not
    // the photo's own path.
    EXPECT_EQ(copy.rfind(Folder(), 0), 0u) << copy;
    EXPECT_EQ(SizeOf(copy), std::make_pair(c.copyW, c.copyH)) << c.w << "x" << c.h;
  }
}

TEST_F(PhotoCacheTest, CopiesOfProfiledPhotosHoldTheirColoursInSrgb) {
  using pictavo::test::Space;
  struct Case {
    const char* name;
    Space space;
    std::vector<BYTE> meant;
  };
  // Photos meant to show these colours; their copies carry no profile, so their values must be the
  // colours themselves, as an outside reader that applies none shows them.
  const Case kCases[] = {
      {"prophoto.jpg", Space::kProPhoto, {200, 60, 40}},
      {"cmyk.tif", Space::kCmyk, {199, 62, 57}},
      {"cmyk.jpg", Space::kCmyk, {62, 87, 164}},
      {"grey.jpg", Space::kLinearGrey, {128, 128, 128}},
  };
  for (const Case& c : kCases) {
    const std::vector<BYTE> profile = pictavo::test::ProfileOf(c.space);
    const std::string photo = m_dir / c.name;
    // Works backwards from the colour meant to be seen to the values that stand for it in this
    // profile. The photo's stored numbers thus differ from c.meant, and a copy that kept them
    // unconverted would show other colours.
    const std::vector<BYTE> stored = pictavo::test::StoredValues(profile, c.meant);
    if (photo.ends_with(".tif"))
      pictavo::test::WriteProfiledTiff(photo, stored, profile, 2000);
    else
      pictavo::test::WriteProfiledJpeg(photo, stored, profile, 2000);
    ASSERT_TRUE(m_cache.CacheOne(photo.c_str())) << c.name;
    const std::string copy(m_cache.GetCachedPath(photo.c_str(), nullptr));
    ASSERT_NE(copy, "") << c.name;
    // The copy is decoded by ffmpeg and not by CxImage, so a mistake shared by the cache's own
    // writer and reader can't hide. The filter turns the picture to RGB first and then cuts out
    // the single pixel at its centre, which leaves three bytes.
    const std::string centre = pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-i", copy, "-vf",
                                                       "format=rgb24,crop=1:1:iw/2:ih/2", "-f", "rawvideo",
                                                       "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(centre.size(), 3u) << c.name;
    // The bytes are read as unsigned because char may be signed, where 200 would come out as -56.
    // The tolerance of 3 leaves room for the rounding of the conversion and for JPEG loss.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(static_cast<unsigned char>(centre[i]), c.meant[i], 3) << c.name << " " << i;
  }
}

// Pins the layout on disk: a header of 520 zero bytes, then records of 532 bytes each. Folders
// written earlier are read by the same layout, so a change to the record's fields has to come with
// another version stamp, which makes CheckVersion wipe them.
TEST_F(PhotoCacheTest, IndexRecordsTheWholePathTheSourceFactsAndTheCopy) {
  const std::string photo = Photo("summer/beach.jpg");
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string copy(m_cache.GetCachedPath(photo.c_str(), nullptr));
  ASSERT_NE(copy, "");

  const std::string index = ReadWholeFile(IndexOf(photo));
  ASSERT_EQ(index.size(), 520u + 532u);
  EXPECT_EQ(index.substr(0, 520), std::string(520, '\0'));
  PhotoCacheRecord record;
  // The bytes are copied into a record of its own because the string's buffer at offset 520 need
  // not be aligned for one.
  std::memcpy(&record, index.data() + 520, sizeof(record));
  EXPECT_EQ(std::string(record.szSourcePath), photo);
  EXPECT_EQ(std::string(record.szCachedPath), copy);
  EXPECT_EQ(record.dwSourceSize, fs::file_size(photo));

  // A second pass finds the record current: nothing is written, the copy stays.
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  // The whole file is compared and not just its size, so even a record rewritten with a changed
  // field would be noticed.
  EXPECT_EQ(ReadWholeFile(IndexOf(photo)), index);
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), copy);
}

// Follows one photo through its three states: current, outdated, and copied again. The lookup only
// reports that the record is outdated; it is the next CacheOne that writes the new copy, deletes
// the old one and takes over the old record's slot.
TEST_F(PhotoCacheTest, AChangedPhotoIsNotServedAndItsNextCopyReplacesTheOld) {
  const std::string photo = Photo("a.jpg");
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string oldCopy(m_cache.GetCachedPath(photo.c_str(), nullptr));
  ASSERT_NE(oldCopy, "");
  const auto indexSize = fs::file_size(IndexOf(photo));

  MakePhoto(photo, 2000, 1800, RGB(10, 200, 10));  // another size and time
  // Started at -1, a value the lookup doesn't report in these tests, so that the checks below
  // prove the lookup wrote its answer here.
  int outdated = -1;
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), &outdated)), "");
  EXPECT_EQ(outdated, 1);
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");

  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string newCopy(m_cache.GetCachedPath(photo.c_str(), &outdated));
  EXPECT_EQ(outdated, 0);
  ASSERT_NE(newCopy, "");
  EXPECT_NE(newCopy, oldCopy);
  EXPECT_FALSE(fs::exists(oldCopy)) << "the stale copy is deleted";
  // The new photo of 2000x1800 is held by its height: 2000 * 1200 / 1800 = 1333.3, so 1333 wide.
  EXPECT_EQ(SizeOf(newCopy), std::make_pair(1333L, 1200L));
  EXPECT_EQ(fs::file_size(IndexOf(photo)), indexSize) << "the record is rewritten in place";
}

// A photo overwritten in place by another of the same byte size, its last-write time put back
// afterwards (as tools that keep file dates do): the copy of the old picture is no longer served,
// nor is the old picture's stamp taken for the new one's.
TEST_F(PhotoCacheTest, APhotoRewrittenUnderTheSameSizeAndTimeIsNotServed) {
  // Both pictures have the same dimensions and differ in colour only, so neither the size of the
  // copy nor that of the photo gives the change away; the colour at the end tells which picture
  // was copied.
  const std::string photo = MakePhoto(m_dir / "same/photo.jpg", 2400, 1600, RGB(220, 30, 30));
  const std::string other = MakePhoto(m_dir / "other/photo.jpg", 2400, 1600, RGB(30, 30, 220));
  // The same byte size: the shorter one padded after its end marker, which decoders pass over.
  std::string before = ReadWholeFile(photo), after = ReadWholeFile(other);
  const size_t size = std::max(before.size(), after.size());
  before.resize(size, '\0');
  after.resize(size, '\0');
  // The padded version has to be in place before the photo is cached, as the record keeps the byte
  // size the photo has at that moment. Padding it later would change the size and make the photo
  // outdated for the wrong reason.
  WriteWholeFile(photo, before);
  struct stat original {};
  ASSERT_EQ(::stat(photo.c_str(), &original), 0);
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string oldCopy(m_cache.GetCachedPath(photo.c_str(), nullptr));
  ASSERT_NE(oldCopy, "");
  const std::string oldStamp = pictavo::data::FileStamp(photo.c_str());

  {
    // Opening for both reading and writing keeps the file and its length; a plain output stream
    // would cut it to nothing first. The block around it closes the stream, and so flushes it,
    // before the times are set, since a later write would move the modification time again.
    std::ofstream rewrite(photo, std::ios::binary | std::ios::in | std::ios::out);  // the same inode
    rewrite.write(after.data(), static_cast<std::streamsize>(after.size()));
  }
  const timespec times[2] = {original.st_atim, original.st_mtim};
  // This puts back the access and modification times, but the system sets the inode's change time
  // to now and offers no call to set it at will. After the checks below, that is what stat still
  // shows of the rewrite.
  ASSERT_EQ(::utimensat(AT_FDCWD, photo.c_str(), times, 0), 0);  // touch -r
  struct stat rewritten {};
  ASSERT_EQ(::stat(photo.c_str(), &rewritten), 0);
  ASSERT_EQ(rewritten.st_size, original.st_size);
  ASSERT_EQ(rewritten.st_mtim.tv_sec, original.st_mtim.tv_sec);
  ASSERT_EQ(rewritten.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
  ASSERT_EQ(rewritten.st_ino, original.st_ino);

  int outdated = -1;
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), &outdated)), "");
  EXPECT_EQ(outdated, 1);
  // The stamp is checked apart from the cache because it is worked out by other code, FileStamp,
  // which must notice the same hidden change.
  EXPECT_NE(pictavo::data::FileStamp(photo.c_str()), oldStamp);
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string newCopy(m_cache.GetCachedPath(photo.c_str(), &outdated));
  ASSERT_NE(newCopy, "");
  EXPECT_EQ(outdated, 0);
  CxImage picture;
  ASSERT_TRUE(picture.Load(newCopy.c_str()));
  // The middle is taken because MakePhoto paints the top quarter in an accent colour. The limits
  // of 180 and 80 lie well between the two pictures' values of 220 and 30, so JPEG loss can't blur
  // the answer.
  const RGBQUAD middle = picture.GetPixelColor(picture.GetWidth() / 2, picture.GetHeight() / 2, false);
  EXPECT_GT(middle.rgbBlue, 180) << "the new picture's copy";
  EXPECT_LT(middle.rgbRed, 80);
}

// A missing copy and an outdated one are told apart: here the record still matches the photo, so
// the answer is empty with outdated 0. CacheOne then has to look at the copy as well as at the
// record, or it would take the matching record for done and never write the copy again.
TEST_F(PhotoCacheTest, AMissingCopyIsRewrittenInPlaceWithoutAddingASlot) {
  const std::string photo = Photo("b.jpg");
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  const std::string copy(m_cache.GetCachedPath(photo.c_str(), nullptr));
  ASSERT_TRUE(fs::remove(copy));
  int outdated = -1;
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), &outdated)), "");
  EXPECT_EQ(outdated, 0);
  // In the first pass the lookup gives an empty path, since the copy is already gone, and the
  // removal does nothing; the next two passes each delete the copy made in the pass before. The
  // index must still hold one record after all of them.
  for (int pass = 0; pass < 3; ++pass) {
    fs::remove(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)));
    ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  }
  EXPECT_NE(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");
  EXPECT_EQ(fs::file_size(IndexOf(photo)), 520u + 532u);
}

TEST_F(PhotoCacheTest, PathsAreComparedWholeAndWithTheirCase) {
  // Equal byte sums put these in one bucket; each keeps its own copy.
  const std::string a = Photo("same/Ab.jpg", 2400, 1600);
  // The names "Ab", "aB" and "bA" each add 163 to the sum, 65 + 98 or 97 + 66, and the rest of the
  // paths is equal. The three photos have different shapes, so each copy's size shows which photo
  // it was made from.
  const std::string b = Photo("same/aB.jpg", 1800, 2400);
  const std::string c = Photo("same/bA.jpg", 3000, 1500);
  ASSERT_EQ(CPhotoCache::GetBucket(a.c_str()), CPhotoCache::GetBucket(b.c_str()));
  ASSERT_EQ(CPhotoCache::GetBucket(a.c_str()), CPhotoCache::GetBucket(c.c_str()));
  for (const auto& photo : {a, b, c}) ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  EXPECT_EQ(SizeOf(std::string(m_cache.GetCachedPath(a.c_str(), nullptr))), std::make_pair(1600L, 1067L));
  EXPECT_EQ(SizeOf(std::string(m_cache.GetCachedPath(b.c_str(), nullptr))), std::make_pair(900L, 1200L));
  EXPECT_EQ(SizeOf(std::string(m_cache.GetCachedPath(c.c_str(), nullptr))), std::make_pair(1600L, 800L));
  // Three records in one file: a comparison that ignored case, or that went by the bucket alone,
  // would have let one photo take another's slot and left the file shorter.
  EXPECT_EQ(fs::file_size(IndexOf(a)), 520u + 3 * 532u);

  // A path too long for a record's field gets no copy rather than one recorded cut short.
  const std::string longName = std::string(280, 'x') + ".jpg";
  // The 284 characters are split between a folder and a file name because Linux file systems take
  // at most 255 bytes in one name. The photo itself is valid and readable; only its full path is
  // too long.
  const std::string tooLong = Photo("long/" + longName.substr(0, 200) + "/" + longName.substr(200));
  EXPECT_FALSE(m_cache.CacheOne(tooLong.c_str()));
  EXPECT_EQ(std::string(m_cache.GetCachedPath(tooLong.c_str(), nullptr)), "");
}

// The paths differ in one digit, so the photos land in neighbouring buckets. The copies' paths
// must keep them apart too, and the colours show that neither copy was written over the other.
TEST_F(PhotoCacheTest, TwoPhotosOfTheSameNameInTwoFoldersGetTwoCopies) {
  const std::string first = MakePhoto(m_dir / "trip1/IMG_0001.JPG", 2400, 1600, RGB(250, 0, 0));
  const std::string second = MakePhoto(m_dir / "trip2/IMG_0001.JPG", 2400, 1600, RGB(0, 0, 250));
  ASSERT_TRUE(m_cache.CacheOne(first.c_str()));
  ASSERT_TRUE(m_cache.CacheOne(second.c_str()));
  const std::string one(m_cache.GetCachedPath(first.c_str(), nullptr));
  const std::string two(m_cache.GetCachedPath(second.c_str(), nullptr));
  ASSERT_NE(one, "");
  ASSERT_NE(two, "");
  EXPECT_NE(one, two);
  CxImage a, b;
  ASSERT_TRUE(a.Load(one.c_str()));
  ASSERT_TRUE(b.Load(two.c_str()));
  EXPECT_GT(a.GetPixelColor(10, 10).rgbRed, 200);
  EXPECT_GT(b.GetPixelColor(10, 10).rgbBlue, 200);
}

// A photo the cache has never seen is reported as not outdated, since there is no record to be
// older than the photo. The lookup must also leave the disk as it was: neither the index file nor
// the cache folder may appear.
TEST_F(PhotoCacheTest, ReadsNeverCreateIndexFiles) {
  const std::string photo = Photo("never.jpg");
  int outdated = -1;
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), &outdated)), "");
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");
  EXPECT_EQ(outdated, 0);
  EXPECT_FALSE(fs::exists(IndexOf(photo)));
  EXPECT_FALSE(fs::exists(Folder()));
}

// A damaged index file costs no more than the copies it named. The lookup answers with an empty
// path, and the next CacheOne leaves a file of whole records in which the photo is found.
TEST_F(PhotoCacheTest, DamagedIndexFilesAreReadSafelyAndStartedAfresh) {
  struct Case {
    const char* name;
    std::string contents;  // the index file before the photo is cached; "@" is the photo's path
  };
  // A record filled with FF has no zero byte, so reading a path from it as a plain C string would
  // run past the field's end.
  PhotoCacheRecord unterminated;
  std::memset(&unterminated, 0xFF, sizeof(unterminated));
  const std::string junk(reinterpret_cast<const char*>(&unterminated), sizeof(unterminated));
  const Case kCases[] = {
      {"shorter than its header", std::string(100, 'z')},
      {"fields without an end", std::string(520, '\0') + junk},
      {"a partial record at the end", std::string(520, '\0') + junk + std::string(300, 'q')},
      {"the photo's path without an end to its copy", "@"},
  };
  int n = 0;
  for (const auto& c : kCases) {
    const std::string photo = Photo("damaged" + std::to_string(n++) + ".jpg");
    std::string contents = c.contents;
    // This case needs the photo's own path, known only inside the loop. The source path matches
    // and ends properly, so the lookup gets as far as the copy's path, which is all "y" with no
    // end. That reaches a check which the other cases, failing earlier, don't.
    if (contents == "@") {
      PhotoCacheRecord record;
      std::memset(&record, 'y', sizeof(record));
      std::memset(record.szSourcePath, 0, sizeof(record.szSourcePath));
      std::memcpy(record.szSourcePath, photo.data(), photo.size());
      contents = std::string(520, '\0') + std::string(reinterpret_cast<const char*>(&record), sizeof(record));
    }
    fs::create_directories(Folder());
    WriteWholeFile(IndexOf(photo), contents);
    int outdated = -1;
    EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), &outdated)), "") << c.name;

    ASSERT_TRUE(m_cache.CacheOne(photo.c_str())) << c.name;
    const std::string copy(m_cache.GetCachedPath(photo.c_str(), &outdated));
    EXPECT_NE(copy, "") << c.name;
    EXPECT_EQ(outdated, 0) << c.name;
    // After the 520 byte header only whole records of 532 bytes may follow. With the 300 stray
    // bytes left in place, a record appended after them would lie off its slot and be lost to
    // later lookups.
    EXPECT_EQ((fs::file_size(IndexOf(photo)) - 520) % 532, 0u) << c.name;
  }
}

// A copy is at most 1600x1200, so a request for 1920x1080 can't be met by it and the photo itself
// is given. Asked with an outdated pointer, the lookup doesn't give the photo even then, as the
// caller wants to know about the copy. At 1280x720 the copy is large enough again.
TEST_F(PhotoCacheTest, ARequestedSizeAboveTheCopiesGivesThePhotoItself) {
  const std::string photo = Photo("big.jpg");
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  m_cache.SetRequestedSize(1920, 1080);
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), photo);
  int outdated = -1;
  EXPECT_NE(std::string(m_cache.GetCachedPath(photo.c_str(), &outdated)), photo);
  m_cache.SetRequestedSize(1280, 720);
  EXPECT_NE(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), photo);
}

// CheckVersion keeps the folder only if the stamp holds the current version, 757, and otherwise
// removes the index files and writes a new stamp. It returns true in both cases, so its result
// doesn't tell whether anything was wiped.
TEST_F(PhotoCacheTest, VersionCheckWipesAFolderOfAnotherVersion) {
  struct Case {
    const char* name;
    std::string stamp;  // "" leaves pc_info.bin out
    bool kept;
  };
  // Builds the 32 byte stamp: the name with its closing zero in the first 8 bytes, the version as
  // an int at offset 16, zeros elsewhere. The zeros matter, as the rewritten file is compared byte
  // for byte.
  auto stampOf = [](int version) {
    std::string bytes(32, '\0');
    std::memcpy(bytes.data(), "PC_Info", 8);
    std::memcpy(bytes.data() + 16, &version, 4);
    return bytes;
  };
  const Case kCases[] = {
      {"current", stampOf(757), true},
      {"copies in stored colours", stampOf(756), false},
      {"older", stampOf(755), false},
      {"missing", "", false},
      {"short", std::string("PC_Info\0", 8), false},
  };
  for (const auto& c : kCases) {
    // Each case starts from an empty folder, so that a record kept or wiped by the case before
    // can't decide this one.
    fs::remove_all(Folder());
    const std::string photo = Photo("v.jpg");
    ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
    // Takes away a stamp that may be there already, so that the "missing" case really has none.
    // Removing a file that doesn't exist is no error here.
    fs::remove(Folder() + "pc_info.bin");
    if (!c.stamp.empty()) WriteWholeFile(Folder() + "pc_info.bin", c.stamp);
    EXPECT_TRUE(m_cache.CheckVersion());
    EXPECT_EQ(fs::exists(IndexOf(photo)), c.kept) << c.name;
    EXPECT_EQ(ReadWholeFile(Folder() + "pc_info.bin"), stampOf(757)) << c.name;
  }
}

// The pause comes before the queueing, so the worker can't start on the first photo while the
// others are still being added, and the check that nothing is idle yet doesn't depend on timing.
TEST_F(PhotoCacheTest, TheWorkerCopiesQueuedPhotosAfterAPause) {
  const std::string first = Photo("queue/one.jpg");
  const std::string second = Photo("queue/two.jpg", 1700, 1300);
  const std::string small = Photo("queue/small.jpg", 640, 480);
  m_cache.SetPaused(TRUE);
  for (const auto& photo : {first, second, small, first}) m_cache.Enqueue(photo.c_str());
  // A wait of 0 only asks for the event's present state. The event stays unset while there is
  // queued work, even though the paused worker does nothing, so idle means finished and not merely
  // at rest.
  EXPECT_EQ(WaitForSingleObject(m_cache.GetIdleEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "paused work stays queued";
  m_cache.SetPaused(FALSE);
  ASSERT_EQ(WaitForSingleObject(m_cache.GetIdleEvent(), rendertest::kGuardMs), WAIT_OBJECT_0);
  EXPECT_NE(std::string(m_cache.GetCachedPath(first.c_str(), nullptr)), "");
  EXPECT_NE(std::string(m_cache.GetCachedPath(second.c_str(), nullptr)), "");
  EXPECT_EQ(std::string(m_cache.GetCachedPath(small.c_str(), nullptr)), "");
  // Queued twice, copied once.
  size_t copies = 0;
  // Only the .jpg files are counted, as the index files lie below the same folder. Of the four
  // entries, the small photo needs no copy and the first photo was queued twice, which leaves two.
  for (const auto& entry : fs::recursive_directory_iterator(Folder()))
    if (entry.path().extension() == ".jpg") ++copies;
  EXPECT_EQ(copies, 2u);
}

// The preview and an encoder pause the worker each for their own run: the one that ends first
// does not end the other's pause.
TEST_F(PhotoCacheTest, PausesAreCountedSoOneReaderCannotEndAnothers) {
  const std::string photo = Photo("counted/one.jpg");
  m_cache.SetPaused(TRUE);  // the preview starts
  m_cache.SetPaused(TRUE);  // an encoder starts
  m_cache.Enqueue(photo.c_str());
  m_cache.SetPaused(FALSE);  // the preview ends
  EXPECT_TRUE(m_cache.IsPaused());
  EXPECT_FALSE(m_cache.CacheOne(photo.c_str())) << "no copy is made while the encoder reads";
  EXPECT_EQ(WaitForSingleObject(m_cache.GetIdleEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");
  m_cache.SetPaused(FALSE);  // the encoder ends
  EXPECT_FALSE(m_cache.IsPaused());
  ASSERT_EQ(WaitForSingleObject(m_cache.GetIdleEvent(), rendertest::kGuardMs), WAIT_OBJECT_0);
  EXPECT_NE(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");
  // The count must stop at 0. If it went to -1, the next start would bring it only to 0 and a
  // reader would run without its pause.
  m_cache.SetPaused(FALSE);  // one end too many is no pause owed
  m_cache.SetPaused(TRUE);
  EXPECT_TRUE(m_cache.IsPaused());
  m_cache.SetPaused(FALSE);
}

TEST_F(PhotoCacheTest, ACopyStandsUprightAsThePhotoIsShown) {
  // A landscape-stored photo whose EXIF says "turn right to show": the copy is the upright
  // portrait, so that readers need no EXIF (copies carry none).
  const std::string photo = Photo("turned.jpg", 2400, 1600);  // its top quarter is the accent colour
  const unsigned char kApp1[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0,    0,    'I', 'I',
                                 42,   0,    8,    0,    0,   0,   1,   0,   0x12, 0x01, 3,   0,
                                 1,    0,    0,    0,    6,   0,   0,   0,   0,    0,    0,   0};
  std::string bytes = ReadWholeFile(photo);
  // The segment goes in after the first two bytes, the JPEG start marker, because EXIF belongs at
  // the head of the file before the picture data.
  bytes.insert(2, reinterpret_cast<const char*>(kApp1), sizeof(kApp1));
  WriteWholeFile(photo, bytes);
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  CxImage copy;
  ASSERT_TRUE(copy.Load(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)).c_str()));
  // The turn comes first and the fitting second: 2400x1600 becomes 1600x2400, which is then halved
  // to 800x1200. Fitted before the turn, it would have been 1600x1067 and ended as 1067x1600,
  // above the height limit.
  EXPECT_EQ(copy.GetWidth(), 800u);
  EXPECT_EQ(copy.GetHeight(), 1200u);
  // A copy that is already turned and still carried the EXIF would be turned a second time by
  // readers that follow it.
  EXPECT_FALSE(copy.GetExifInfo()->IsExif);
  // Turned right, the top of the stored picture is the right side of the copy.
  EXPECT_GT(copy.GetPixelColor(790, 600).rgbBlue, 150);
  EXPECT_GT(copy.GetPixelColor(10, 600).rgbRed, 150);
}

// The copies show the user's photos: their folder is the user's alone, also in a temporary
// folder the user shares with others, whose own permissions stay as they are.
TEST_F(PhotoCacheTest, TheCacheFolderIsPrivateInASharedBase) {
  const std::string base = m_dir / "base";
  fs::create_directories(base);
  // Set explicitly after the folder is made, because the process's umask would take bits away from
  // the permissions given at creation. This is mode 775, and the check at the end expects it
  // unchanged while the cache folder is at 700.
  fs::permissions(
      base, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string photo = Photo("shared.jpg");
  ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  ASSERT_NE(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)), "");
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::mask, fs::perms::owner_all);
  EXPECT_EQ(fs::status(base).permissions() & fs::perms::mask,
            fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
}

namespace {

// An index file of records for `sources` (an empty name: a free slot), each naming a copy.
std::string IndexFileOf(const std::vector<std::string>& sources) {
  std::string bytes(pictavo::render::kIndexHeaderSize, '\0');
  for (const std::string& source : sources) {
    PhotoCacheRecord record{};
    if (!source.empty()) pictavo::render::MakeRecord(source, {1, 2, 3}, "/copies" + source, record);
    bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
  }
  return bytes;
}

// The file's modification time set back, as another writer's save in an earlier second leaves it.
void SetModifiedSecondsAgo(const std::string& path, int seconds) {
  const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
  fs::last_write_time(path, when);
}

}  // namespace

// Each lookup is made twice, by FindInFile, which may answer from what it kept of an earlier
// reading, and by Read, which goes through the file afresh. Both must give the same slot. The
// steps build on one another, since what was kept in one step is what the next step's change must
// outdate, so their order can't be altered.
TEST_F(PhotoCacheTest, LookupsInAnIndexFileFollowItsChanges) {
  using pictavo::render::PhotoCacheIndex;
  const std::string folder = m_dir / "idx";
  fs::create_directories(folder);
  const std::string path = folder + "/007.idx";
  // Held over all the steps, so that no other thread taking this lock can write an index file
  // between a change and its lookups.
  std::lock_guard guard(pictavo::render::IndexLock());
  // Each step changes the file (or not), then looks up paths: the slot each is found in, -1 none.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<std::string, int>> lookups;
  };
  const std::vector<Step> steps = {
      {"a settled file; a path twice over is found at its first record",
       [&] {
         // "/p/a.jpg" stands in slots 0 and 3, and the first one counts. Slot 1 is free, with an
         // empty source path; the lookup of "" checks that an empty path is not taken as a match
         // for it.
         WriteWholeFile(path, IndexFileOf({"/p/a.jpg", "", "/p/b.jpg", "/p/a.jpg", "/p/c.jpg"}));
         SetModifiedSecondsAgo(path, 5);
       },
       {{"/p/a.jpg", 0}, {"/p/b.jpg", 2}, {"/p/c.jpg", 4}, {"/p/A.jpg", -1}, {"/p/d.jpg", -1}, {"", -1}}},
      {"the same lookups once more, from what was kept",
       [] {},
       {{"/p/c.jpg", 4}, {"/p/b.jpg", 2}, {"/p/d.jpg", -1}}},
      {"another writer put a record into the free slot and replaced one",
       [&] {
         // The file keeps its five records and so its size; the modification time is what shows
         // the change here. A new path must be found and the replaced "/p/b.jpg" must be gone.
         WriteWholeFile(path, IndexFileOf({"/p/a.jpg", "/p/d.jpg", "/p/e.jpg", "/p/a.jpg", "/p/c.jpg"}));
         SetModifiedSecondsAgo(path, 3);
       },
       {{"/p/d.jpg", 1}, {"/p/e.jpg", 2}, {"/p/b.jpg", -1}, {"/p/a.jpg", 0}}},
      {"a record replaced within the same time stamp and size: the record read tells",
       [&] {
         // With size and time as before, what was kept still places "/p/a.jpg" in slot 0. The
         // record read there now names "/p/f.jpg", so the lookup must distrust what it kept and go
         // on to the second record in slot 3.
         const auto when = fs::last_write_time(path);
         WriteWholeFile(path, IndexFileOf({"/p/f.jpg", "/p/d.jpg", "/p/e.jpg", "/p/a.jpg", "/p/c.jpg"}));
         fs::last_write_time(path, when);
       },
       {{"/p/a.jpg", 3}, {"/p/f.jpg", 0}}},
      {"a record written by this process",
       [&] {
         PhotoCacheRecord record{};
         pictavo::render::MakeRecord("/p/g.jpg", {1, 2, 3}, "/copies/p/g.jpg", record);
         // Replaces slot 4 through the index's own writer, with no time set back. A failed ASSERT
         // leaves only this lambda and not the test; the lookups that follow would then report the
         // missing record as well.
         ASSERT_TRUE(PhotoCacheIndex::WriteRecord(path, 4, record, false));
       },
       {{"/p/g.jpg", 4}, {"/p/c.jpg", -1}, {"/p/e.jpg", 2}}},
      {"a file just written is read whole until it has settled",
       [&] { WriteWholeFile(path, IndexFileOf({"/p/h.jpg"})); },
       {{"/p/h.jpg", 0}, {"/p/a.jpg", -1}}},
      {"the file gone", [&] { fs::remove(path); }, {{"/p/h.jpg", -1}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (const auto& [source, slot] : step.lookups) {
      const auto found = PhotoCacheIndex::FindInFile(path, source);
      const auto whole = PhotoCacheIndex::Read(path).Find(source);
      EXPECT_EQ(found ? static_cast<int>(found->slot) : -1, slot) << source;
      EXPECT_EQ(whole ? static_cast<int>(whole->slot) : -1, slot) << source << " (whole file)";
      // The copy's path is built from the source, so this shows that the record handed back
      // belongs to the path asked for and not just to the right slot number.
      if (found) EXPECT_EQ(std::string(found->record.szCachedPath), "/copies" + source) << source;
    }
  }
}

// A project's photos asked of the cache all at once get the answers each gets alone: the copy, or
// none, and whether its record is outdated, whatever state its record is in.
TEST_F(PhotoCacheTest, ABatchOfPhotosGetsTheAnswersEachGetsAlone) {
  struct Case {
    const char* name;
    int w, h;                                                 // 0: no photo made
    std::function<void(const std::string& photo)> afterCopy;  // null: no copy made
  };
  const auto changed = [](const std::string& photo) { MakePhoto(photo, 2000, 1800, RGB(10, 200, 10)); };
  // Deletes the copy but leaves its record, so the photo still matches and the answer is empty
  // without being outdated.
  const auto copyGone = [this](const std::string& photo) {
    fs::remove(std::string(m_cache.GetCachedPath(photo.c_str(), nullptr)));
  };
  const auto nothing = [](const std::string&) {};
  const std::string longName = std::string(280, 'x') + ".jpg";
  const Case kCases[] = {
      {"current copy", 2400, 1600, nothing},
      {"never copied", 2400, 1600, nullptr},
      {"too small for a copy", 800, 600, nothing},
      {"changed since its copy", 2400, 1600, changed},
      {"copy deleted", 2400, 1600, copyGone},
      {"photo deleted", 2400, 1600, [](const std::string& photo) { fs::remove(photo); }},
      {"missing", 0, 0, nullptr},
      {"same/Ab", 2400, 1600, nothing},  // three paths of one bucket
      {"same/aB", 1800, 2400, changed},
      {"same/bA", 3000, 1500, nothing},
      {"", 0, 0, nullptr},
  };
  std::vector<std::string> paths;
  for (const Case& c : kCases) {
    // The empty name stays an empty path instead of becoming a file called ".jpg" in the scratch
    // folder.
    const std::string photo = *c.name == '\0' ? std::string() : std::string(m_dir / c.name) + ".jpg";
    if (c.w > 0) Photo(std::string(c.name) + ".jpg", c.w, c.h);
    if (c.afterCopy) {
      ASSERT_TRUE(m_cache.CacheOne(photo.c_str())) << c.name;
      c.afterCopy(photo);
    }
    paths.push_back(photo);
  }
  paths.push_back(std::string(m_dir / "long/") + longName);  // too long for a record
  paths.push_back(paths[0]);                                 // a photo twice
  // Counts every path answered, also those with no copy, no photo or no usable path, so a caller
  // can show progress up to the full number.
  std::atomic<int> answered{0};
  const std::vector<CPhotoCache::CachedAnswer> batch = m_cache.GetCachedPaths(paths, nullptr, &answered);
  ASSERT_EQ(batch.size(), paths.size());
  EXPECT_EQ(answered.load(), static_cast<int>(paths.size()));
  int outdatedCount = 0, copies = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    int outdated = -1;
    const std::string alone(m_cache.GetCachedPath(paths[i].c_str(), &outdated));
    EXPECT_EQ(std::string(batch[i].path), alone) << paths[i];
    // Compared with 1 and not taken as a truth value, since -1, left by a lookup that reported
    // nothing, would otherwise count as outdated.
    EXPECT_EQ(batch[i].outdated, outdated == 1) << paths[i];
    outdatedCount += batch[i].outdated ? 1 : 0;
    copies += alone.empty() ? 0 : 1;
  }
  // The table covers each answer: copies (current, Ab, bA, the repeat) and outdated records.
  EXPECT_EQ(copies, 4);
  EXPECT_EQ(outdatedCount, 3);  // changed, aB, and the deleted photo's record

  // Cancelled before it starts: nothing is looked at, nothing claimed.
  std::atomic<bool> cancel{true};
  // The flag is set before the call, yet the result still has one entry for each path, each in its
  // blank state, so a caller can go through it by index without checking for cancellation first.
  for (const CPhotoCache::CachedAnswer& answer : m_cache.GetCachedPaths(paths, &cancel)) {
    EXPECT_EQ(std::string(answer.path), "");
    EXPECT_FALSE(answer.outdated);
  }
}

// Before an output, the photo albums whose photos changed since they were copied are marked, and
// only those; a cancelled check marks none.
TEST_F(PhotoCacheTest, AnOutputMarksTheAlbumsWithAPhotoChangedSinceItsCopy) {
  CDVDProject project;
  const auto album = [&](const char* name, const std::vector<std::string>& photos) {
    CDVDAlbumImage* made = rendertest::AddPhotoAlbum(project, name);
    for (const std::string& photo : photos) rendertest::AddSlide(*made, photo, 1, 1, "None[TransitionLib]");
    return made;
  };
  const std::string kept = Photo("kept.jpg"), changed = Photo("changed.jpg"), uncached = Photo("new.jpg");
  for (const auto& photo : {kept, changed}) ASSERT_TRUE(m_cache.CacheOne(photo.c_str()));
  // Rewritten after it was copied and before the check, so its record is outdated. The photo
  // "new.jpg" has no record at all, and that does not count as a change.
  MakePhoto(changed, 2000, 1800, RGB(10, 200, 10));
  CDVDAlbumImage* same = album("same", {kept, uncached, kept});
  // The changed photo stands last in one album and first in the other, so a check that looked only
  // at an album's beginning or end would miss one of them.
  CDVDAlbumImage* last = album("changed last", {kept, uncached, changed});
  CDVDAlbumImage* first = album("changed first", {changed, kept});
  CDVDAlbumImage* empty = album("empty", {});
  for (const bool cancelled : {true, false}) {
    // Clears the marks left from building the albums or from the round before, so what is read
    // below comes from this round's Apply.
    project.ClearAllDirty();
    pictavo::render::ChangedPhotoAlbums albums(project);
    const ProjectCheckStep step = albums.Step();
    // Counts slides and not distinct photos: 3 + 3 + 2 + 0 = 8, though only three photos are
    // involved.
    EXPECT_EQ(step.count, 8);
    std::atomic<bool> cancel{cancelled};
    std::atomic<int> done{0};
    step.run(cancel, done);
    // Gives the number of albums marked, not of photos changed: one changed photo in two albums
    // gives 2.
    EXPECT_EQ(albums.Apply(), cancelled ? 0 : 2);
    EXPECT_FALSE(same->Get_bDirty());
    EXPECT_EQ(last->Get_bDirty(), cancelled ? FALSE : TRUE);
    EXPECT_EQ(first->Get_bDirty(), cancelled ? FALSE : TRUE);
    EXPECT_FALSE(empty->Get_bDirty());
  }
}
