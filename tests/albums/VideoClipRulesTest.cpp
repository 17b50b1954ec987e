// The clip page's texts: sizes, durations, resolutions, ranges and the names refused files are
// reported by.
#include <gtest/gtest.h>

#include "albums/VideoClipRules.h"
#include "tests/support/ScopedEnv.h"

// Grouped as the user's desktop writes numbers.
TEST(VideoClipRules, SizesInWholeKilobytesGroupedByThousands) {
  struct Case {
    const char* locale;
    uint64_t bytes;
    const char* text;
  };
  // A started kilobyte counts as a whole one: 1,500,000 / 1024 is 1464.8 and gives 1,465.
  // 1,023,999 bytes round up to 1,000 and so gain a separator, and the French one is a narrow
  // no-break space.
  const Case cases[] = {
      {"C.UTF-8", 0, "0 KB"},
      {"C.UTF-8", 1, "1 KB"},
      {"C.UTF-8", 1024, "1 KB"},
      {"C.UTF-8", 1025, "2 KB"},
      {"C.UTF-8", 1'500'000, "1,465 KB"},
      {"C.UTF-8", 1'023'999, "1,000 KB"},
      {"C.UTF-8", 2'147'483'648ull, "2,097,152 KB"},  // past 2 GB
      {"C.UTF-8", 5'000'000'000ull, "4,882,813 KB"},  // past 4 GB
      {"de_DE.UTF-8", 1'500'000, "1.465 KB"},
      {"fr_FR.UTF-8", 5'000'000'000ull, "4\u202F882\u202F813 KB"},
  };
  for (const Case& c : cases) {
    // The locale lasts for one pass of the loop, so ClipSizeText has to look it up on each call; a
    // separator kept from the first case would fail the German one.
    const pictavo::test::ScopedEnv numbers("LC_ALL", c.locale);
    EXPECT_STREQ(ClipSizeText(c.bytes), c.text) << c.locale << " " << c.bytes;
  }
}

TEST(VideoClipRules, DurationsAreTheEndMinusTheStart) {
  struct Case {
    DWORD start, end;
    const char* text;
  };
  // Times are in milliseconds and part seconds are dropped, not rounded: 62,500 gives 62 seconds
  // and 999 gives none.
  const Case cases[] = {
      {5'000, 67'500, "00:01:02"},
      {0, 6'000, "00:00:06"},
      {0, 3'725'000, "01:02:05"},
      {0, 999, "00:00:00"},
      {7'000, 5'000, "00:00:00"},  // a range that ends before it starts plays
                                   // nothing
      {0, 36'000'000, "10:00:00"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ClipDurationText(c.start, c.end), c.text) << c.start << "-" << c.end;
  // Both ends are cut to whole seconds on their own, and the two spaces after the arrow belong to
  // the text.
  EXPECT_STREQ(ClipRangeText(5'000, 67'500), "00:00:05 ->  00:01:07");
}

TEST(VideoClipRules, ResolutionsNameTheTvSystemOnlyWithTheFlag) {
  struct Case {
    int w, h;
    BOOL tv;
    const char* text;
  };
  // With the flag, a height of 576 is named PAL and 480 NTSC; 1080 gets no name even then.
  const Case cases[] = {
      {720, 576, TRUE, "720 x 576 (PAL)"},  {720, 576, FALSE, "720 x 576"},
      {720, 480, TRUE, "720 x 480 (NTSC)"}, {1920, 1080, TRUE, "1920 x 1080"},
      {640, 360, FALSE, "640 x 360"},       {0, 0, FALSE, "0 x 0"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ClipResolutionText(c.w, c.h, c.tv), c.text) << c.text;
}

TEST(VideoClipRules, NamesAndFoldersOfClipPaths) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  };
  // Either kind of slash separates the folder, and a file directly under the root has an empty
  // folder, not "/".
  const Case cases[] = {
      {"/v/Clip.MOV", "Clip.MOV", "/v"},
      {"C:\\Movies\\a b.mp4", "a b.mp4", "C:\\Movies"},
      {"clip.mp4", "clip.mp4", ""},
      {"/clip.mp4", "clip.mp4", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CString name, folder;
    SplitClipPath(c.path, &name, &folder);
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(VideoFileDisplayName(c.path), c.name) << c.path;
  }
  EXPECT_STREQ(ClipNumberText(1), "0001");
  // Four digits is the least width, not a limit: longer numbers stay whole.
  EXPECT_STREQ(ClipNumberText(12345), "12345");
}
