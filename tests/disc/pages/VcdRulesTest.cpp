// The arithmetic of the Video-CD road: the progress dialog's bar and texts, the geometry of the
// still pictures, the anti-flicker box and the disc capacity.
#include <gtest/gtest.h>

#include "disc/pages/VcdDiscLayout.h"
#include "disc/pages/VcdProgressRules.h"
#include "disc/pages/VcdStills.h"
#include "modules/image/CxImage.h"

using namespace vcd_progress;

// Four percent helpers with different conventions: burn and encode count the item in progress as
// done, so 99 of 1000 gives 100 / 1000 = 10.0%, while sectors and frames use the plain ratio. The
// bar takes the whole part without rounding: 999 of 1000 is 99, beside the text 99.9%.
TEST(VcdProgressRules, PercentTexts) {
  struct Case {
    const char* what;
    BarShow show;
    int position;
    const char* text;
  };
  // A total of zero or below must not divide: burn and encode then show 1%, sectors 0%. Encode
  // texts carry a leading space below ten, burn texts do not.
  const Case kCases[] = {
      {"burn 0 of 0", BurnPercent(0, 0), 1, "1.0%"},
      {"burn 99 of 1000", BurnPercent(99, 1000), 10, "10.0%"},
      {"burn 4 of 7", BurnPercent(4, 7), 71, "71.4%"},
      {"encode 0 of 0", EncodePercent(0, 0), 1, " 1.0%"},
      {"encode 0 of -5", EncodePercent(0, -5), 1, " 1.0%"},
      {"encode 9 of 20", EncodePercent(9, 20), 50, "50.0%"},
      {"sector 0 of 0", SectorPercent(0, 0), 0, "0.0%"},
      {"sector 333 of 1000", SectorPercent(333, 1000), 33, "33.3%"},
      {"sector 999 of 1000", SectorPercent(999, 1000), 99, "99.9%"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.show.position, c.position) << c.what;
    EXPECT_EQ(c.show.text, c.text) << c.what;
  }
  // Preset values show that a zero total returns false and leaves the text as it was, so the
  // caller must test the result before showing it.
  BarShow show{-1, "unchanged"};
  EXPECT_FALSE(FramePercent(5, 0, show));
  EXPECT_EQ(show.text, "unchanged");
  ASSERT_TRUE(FramePercent(5, 20, show));
  EXPECT_EQ(show.position, 25);
  EXPECT_EQ(show.text, "25%");
}

TEST(VcdProgressRules, MenuProgress) {
  struct Case {
    bool videoCd;
    int totalUnits;
    std::vector<unsigned long> messages;
    std::vector<int> bars;
    const char* lastText;
  };
  const Case kCases[] = {
      {false, 100, {10, 5, 20}, {10, 10, 20}, "20.0%"},  // units never go back
      {true, 4, {0, 0, 0}, {25, 50, 75}, "75.0%"},       // a Video CD counts messages
      {true, 3, {0}, {33}, "33.3%"},
      {true, 2, {0, 0, 0}, {50, 100, 100}, "100.0%"},  // past the total: 100, no tenths
      {false, 0, {10}, {}, ""},                        // no units: nothing shown
  };
  for (const Case& c : kCases) {
    // Step carries state from message to message, so each case starts with a fresh object.
    MenuProgress menu;
    menu.totalUnits = c.totalUnits;
    std::vector<int> bars;
    std::string text;
    for (unsigned long m : c.messages) {
      BarShow show;
      // A false result adds no bar, which is why the case without units expects an empty list and
      // empty text.
      if (menu.Step(c.videoCd, m, show)) {
        bars.push_back(show.position);
        text = show.text;
      }
    }
    EXPECT_EQ(bars, c.bars) << c.totalUnits;
    EXPECT_EQ(text, c.lastText) << c.totalUnits;
  }
}

// A Video CD is 4:3: a 16:9 project's stills are laid out for the 4:3 screen and say so (a player
// would squeeze a still flagged 16:9).
TEST(VcdStillGeometry, AspectTvAndCrop) {
  struct Case {
    int aspect;
    bool pal, crop;
    int ratio;
    SIZE box;
    int code;
    SIZE written;
  };
  // Cropping changes only the written size, never the load box. The ratio is the percentage taken
  // off: 25 turns 704 x 576 into 528 x 432, and 0 keeps it whole. At 10 the width 633.6 is
  // expected as 636, the height 518.4 as 518.
  const Case kCases[] = {
      {0, true, false, 10, {704, 576}, 1, {704, 576}},  {1, true, false, 10, {768, 576}, 2, {704, 576}},
      {2, true, false, 10, {768, 576}, 2, {704, 576}},  {7, true, false, 10, {704, 576}, 1, {704, 576}},
      {0, false, false, 10, {704, 480}, 1, {704, 480}}, {1, false, false, 10, {640, 480}, 2, {704, 480}},
      {2, false, false, 10, {640, 480}, 2, {704, 480}}, {1, true, true, 10, {768, 576}, 2, {636, 518}},
      {1, true, true, 40, {768, 576}, 2, {636, 518}},  // 40 counts as 10
      {1, true, true, -1, {768, 576}, 2, {636, 518}},   {1, true, true, 0, {768, 576}, 2, {704, 576}},
      {1, true, true, 25, {768, 576}, 2, {528, 432}},   {1, false, true, 10, {640, 480}, 2, {636, 432}},
  };
  for (const Case& c : kCases) {
    const StillGeometry g = FullStillGeometry(c.aspect, c.pal, c.crop, c.ratio);
    SCOPED_TRACE(testing::Message() << c.aspect << (c.pal ? " PAL " : " NTSC ") << c.crop << " " << c.ratio);
    EXPECT_EQ(g.loadBox.cx, c.box.cx);
    EXPECT_EQ(g.loadBox.cy, c.box.cy);
    EXPECT_EQ(g.aspectCode, c.code);
    EXPECT_EQ(g.written.cx, c.written.cx);
    EXPECT_EQ(g.written.cy, c.written.cy);
  }
  EXPECT_EQ(QuarterStillSize(true).cx, 352);
  EXPECT_EQ(QuarterStillSize(true).cy, 288);
  EXPECT_EQ(QuarterStillSize(false).cy, 240);
}

TEST(VcdStillGeometry, AntiFlickerKernelByPhotoSize) {
  struct Case {
    int width, height, kernel;
  };
  // Either side alone can raise the kernel: 7 from 2304 wide or 1728 high, 5 from 1612 or 1209,
  // otherwise 3. The pairs sit on both sides of each limit.
  const Case kCases[] = {{3000, 2000, 7}, {2304, 10, 7}, {10, 1728, 7},   {2303, 1727, 5},
                         {1612, 10, 5},   {10, 1209, 5}, {1611, 1208, 3}, {640, 480, 3}};
  for (const Case& c : kCases)
    EXPECT_EQ(AntiFlickerKernel(c.width, c.height), c.kernel) << c.width << "x" << c.height;
}

// A lone bright pixel is spread over the box; the edges keep their colour (replicated border).
TEST(VcdStillGeometry, SmoothingAveragesTheBox) {
  CxImage picture;
  ASSERT_TRUE(picture.Create(9, 9, 24));
  for (DWORD y = 0; y < 9; ++y)
    for (DWORD x = 0; x < 9; ++x) picture.SetPixelColor(x, y, RGB(90, 90, 90));
  picture.SetPixelColor(4, 4, RGB(0, 0, 0));
  SmoothStillForAntiFlicker(&picture);
  // The centre and its diagonal neighbour agree only if averages are taken from unsmoothed pixels;
  // reusing results already written would lower the centre.
  EXPECT_EQ(picture.GetPixelColor(4, 4).rgbRed, 80);  // (8 x 90 + 0) / 9
  EXPECT_EQ(picture.GetPixelColor(3, 3).rgbRed, 80);
  // Two pixels away the 3 x 3 box no longer reaches the dark one.
  EXPECT_EQ(picture.GetPixelColor(2, 2).rgbRed, 90);
  // Counting pixels outside the picture as black would give 4 x 90 / 9 = 40 in this corner.
  EXPECT_EQ(picture.GetPixelColor(0, 8).rgbRed, 90);
}

TEST(VcdDiscCapacity, ImageOnlyAndDiscInformation) {
  // 74 minutes of 4500 sectors, less 150.
  EXPECT_EQ(kImageOnlyCapacity, 332850u);
  // The comparison is strict: an image of exactly the capacity is refused.
  EXPECT_TRUE(ImageFits(kImageOnlyCapacity, 332849));
  EXPECT_FALSE(ImageFits(kImageOnlyCapacity, 332850));
  BYTE info[36] = {};
  // Minute, second and frame, at 75 frames a second: 355500 + 4425 + 74 - 150 = 359849 sectors.
  info[21] = 79, info[22] = 59, info[23] = 74;  // an 80-minute CD-R
  EXPECT_EQ(CapacityFromDiscInformation(info), 79u * 4500 + 59 * 75 + 74 - 150);
  // One second is 75 sectors, fewer than the 150 deducted, so the result must stop at 0 and not
  // wrap round to a huge unsigned capacity.
  info[21] = 0, info[22] = 1, info[23] = 0;
  EXPECT_EQ(CapacityFromDiscInformation(info), 0u);
}
