// An opened project's clips get their thumbnails from a worker, not from the read: the read leaves
// them without, the loader makes each file's once and the window's thread gives them to the clips.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "modules/data/ClipThumbnails.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "tests/modules/data/DataFixtures.h"

namespace {

using datatest::ScratchDir;
using pictavo::data::ClipThumbnailLoader;

// One colour for 2 s.
std::string MakeColourClip(const ScratchDir& dir, const std::string& name, const std::string& colour) {
  const std::string path = dir / name;
  // A failed ffmpeg run is recorded with EXPECT, since gtest's ASSERT macros return nothing and
  // cannot be used in a function that returns a value; the caller still gets the path, so later
  // checks fail as well.
  EXPECT_TRUE(
      datatest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                     "color=c=" + colour + ":size=320x240:rate=25:duration=2", "-c:v", "mpeg4", path}))
      << path;
  return path;
}

// The middle pixel of a clip's thumbnail (B, G, R).
std::vector<int> Middle(const _DV_LIST_ITEM_DATA& clip) {
  // Rows are padded to a multiple of 4 bytes: a width of 160 gives 480, which needs no padding,
  // while 50 would give 150 and be rounded up to 152.
  const size_t stride = static_cast<size_t>((clip.nThumbWidth * 3 + 3) & ~3);
  const BYTE* p =
      clip.pThumbBits + stride * static_cast<size_t>(clip.nThumbHeight / 2) + clip.nThumbWidth / 2 * 3;
  // Only one-colour clips are sampled here, so it does not matter whether the rows run from the
  // top or from the bottom.
  return {p[0], p[1], p[2]};
}

// The loader's callback ends in Told, which counts under m_lock and wakes the test, and
// TakeWhenReady sleeps on that count. Each loader is local to a test body, so it is destroyed
// before the fixture members its callback uses.
class ClipThumbnails : public ::testing::Test {
 protected:
  // The project is one shared object, so it is emptied to keep this test's album out of the tests
  // that follow.
  void TearDown() override { GetProject()->NewProject(); }

  // Waits for the worker's word, then takes what it made.
  std::vector<ClipThumbnailLoader::Made> TakeWhenReady(ClipThumbnailLoader& loader, size_t count) {
    std::vector<ClipThumbnailLoader::Made> made;
    std::unique_lock guard(m_lock);
    while (made.size() < count) {
      // After 30 s without a word the loop gives up and returns what it has, so the caller's check
      // of the size fails instead of the test hanging.
      if (!m_told.wait_for(guard, std::chrono::seconds(30), [&] { return m_words > 0; })) break;
      // The count is cleared before Take, not after it: a word that comes while Take runs then
      // stays counted and wakes the next round.
      m_words = 0;
      // Take runs without m_lock, so a thread calling Told in the meantime does not have to wait
      // for it.
      guard.unlock();
      for (ClipThumbnailLoader::Made& one : loader.Take()) made.push_back(std::move(one));
      guard.lock();
    }
    return made;
  }
  void Told() {
    std::lock_guard guard(m_lock);
    ++m_words;
    m_told.notify_all();
  }

  ScratchDir m_dir;
  std::mutex m_lock;
  std::condition_variable m_told;
  int m_words = 0;  // guarded by m_lock
};

TEST_F(ClipThumbnails, TheReadLeavesThemToTheLoaderWhichMakesEachOnce) {
  const std::string red = MakeColourClip(m_dir, "red.mp4", "red");
  const std::string blue = MakeColourClip(m_dir, "blue.mp4", "blue");
  // This file is not created, so its clip stands for one whose file has gone since the project was
  // saved.
  const std::string gone = m_dir / "gone.mp4";
  const std::string file = m_dir / "clips.r7m";
  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                      << "  <album kind=\"video\" name=\"clips\" field_order=\"0\">\n";
  // The red clip twice with the same range, once with another: three thumbnails of two files.
  for (const auto& [path, end] : std::vector<std::pair<std::string, int>>{
           {red, 2000}, {blue, 2000}, {red, 2000}, {red, 1000}, {gone, 2000}})
    std::ofstream(file, std::ios::app)
        << "    <clip path=\"" << path
        << "\" width=\"320\" height=\"240\" fps=\"25\" audio=\"0\" duration=\"2000\" "
           "start=\"0\" end=\""
        << end << "\" />\n";
  std::ofstream(file, std::ios::app) << "  </album>\n</pictavo_project>\n";
  CDVDProject* project = GetProject();
  int missing = 0;
  CStringArray missingFiles;
  ASSERT_TRUE(project->OpenFromFile(file.c_str(), missing, missingFiles, 0, -1));
  ASSERT_EQ(project->GetAlbumCount(), 1);
  const auto* album = dynamic_cast<CDVDAlbumMovie*>(project->GetAlbum(0));
  ASSERT_NE(album, nullptr);
  ASSERT_EQ(album->Get_nVideoItemCount(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(album->Get_pVideoItemData(i)->pThumbBits, nullptr) << "the read decoded clip " << i;

  const std::vector<ClipThumbnailLoader::Request> wanted = ClipThumbnailLoader::Wanted(*project);
  ASSERT_EQ(wanted.size(), 3u) << "each file and time once, the missing file left out";
  // The time asked for is the middle of the clip's range: 0 to 2000 gives 1000, and 0 to 1000
  // gives 500. Requests keep the order in which the clips first need them, and the third clip adds
  // none because it repeats the first.
  EXPECT_EQ(wanted[0], (ClipThumbnailLoader::Request{red, 1000}));
  EXPECT_EQ(wanted[1], (ClipThumbnailLoader::Request{blue, 1000}));
  EXPECT_EQ(wanted[2], (ClipThumbnailLoader::Request{red, 500}));
  ClipThumbnailLoader loader([this] { Told(); });
  loader.Start(wanted);
  const std::vector<ClipThumbnailLoader::Made> made = TakeWhenReady(loader, 3);
  ASSERT_EQ(made.size(), 3u);
  const std::vector<_DV_LIST_ITEM_DATA*> given = ClipThumbnailLoader::Apply(*project, made);
  // Three thumbnails serve four clips: the red one at 1000 goes to both clip 0 and clip 2, which
  // share file and range.
  EXPECT_EQ(given,
            (std::vector<_DV_LIST_ITEM_DATA*>{album->Get_pVideoItemData(0), album->Get_pVideoItemData(1),
                                              album->Get_pVideoItemData(2), album->Get_pVideoItemData(3)}))
      << "the clips given one, so that only their tiles are painted again";
  for (int i : {0, 2, 3}) {
    const _DV_LIST_ITEM_DATA& clip = *album->Get_pVideoItemData(i);
    ASSERT_NE(clip.pThumbBits, nullptr) << i;
    EXPECT_EQ(clip.nThumbWidth, 160);
    EXPECT_EQ(clip.nThumbHeight, 120);
    // The bounds are loose because the video coding and the conversion between colour spaces shift
    // pure red a little.
    const std::vector<int> bgr = Middle(clip);
    EXPECT_GT(bgr[2], 200) << "red, clip " << i;
    EXPECT_LT(bgr[0], 60) << i;
  }
  const std::vector<int> bgr = Middle(*album->Get_pVideoItemData(1));
  EXPECT_GT(bgr[0], 200) << "blue";
  EXPECT_LT(bgr[2], 60);
  EXPECT_EQ(album->Get_pVideoItemData(4)->pThumbBits, nullptr) << "the missing clip";
  // The same thumbnails are offered again, but every clip that wants one has it by now, so no clip
  // is reported as changed.
  EXPECT_TRUE(ClipThumbnailLoader::Apply(*project, made).empty()) << "given once";

  // A project replaced before the window takes them: what was made is dropped with it.
  project->NewProject();
  loader.Start({{blue, 1000}});
  {
    std::unique_lock guard(m_lock);
    ASSERT_TRUE(m_told.wait_for(guard, std::chrono::seconds(30), [&] { return m_words > 0; }));
  }
  // The wait above makes sure that a thumbnail was made before Stop, so the empty Take shows that
  // Stop discards finished work and not merely that nothing was ready.
  loader.Stop();
  EXPECT_TRUE(loader.Take().empty());
}

}  // namespace
