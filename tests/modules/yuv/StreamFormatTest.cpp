/*
 * Pins down the arithmetic behind a YUV4MPEG2 stream: its rate, pixel shape and header line, where
 * a picture lands in a frame, and how many frames a span of seconds needs. Most tests walk a table
 * and stream the inputs into the failure message, so a failing row can be told from its
 * neighbours. No test opens a file or pipe or depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modules/yuv/FrameComposer.h"
#include "modules/yuv/StreamFormat.h"

using pictavo::yuv::CenteredPlacement;
using pictavo::yuv::Fraction;
using pictavo::yuv::Placement;

TEST(StreamFormat, FrameRatesAreExactFractions) {
  struct Case {
    double fps;
    Fraction want;
  };
  // 29.97 only approximates 30000/1001, so it must become that fraction and not 2997/100; 12.5 and
  // 7.25 come out in lowest terms.
  const Case kCases[] = {
      {25, {25, 1}},           {30, {30, 1}},          {29.97, {30000, 1001}},  {29.970, {30000, 1001}},
      {23.976, {24000, 1001}}, {59.94, {60000, 1001}}, {14.985, {15000, 1001}}, {12.5, {25, 2}},
      {7.25, {29, 4}},         {0.5, {1, 2}},          {1000, {1000, 1}},
  };
  for (const auto& c : kCases) {
    const auto got = pictavo::yuv::FrameRateFraction(c.fps);
    // Stops the test here, because the next lines dereference the result.
    ASSERT_TRUE(got) << c.fps;
    EXPECT_EQ(got->num, c.want.num) << c.fps;
    EXPECT_EQ(got->den, c.want.den) << c.fps;
  }
}

TEST(StreamFormat, RatesOutsideTheRangeAreRefused) {
  // NaN fails every ordered comparison, so a check that only rejects too small or too large would
  // let it through.
  for (double fps : {0.0, -25.0, 1000.5, 0.0001, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(pictavo::yuv::FrameRateFraction(fps)) << fps;
}

TEST(StreamFormat, TelevisionPixelsFillA43Screen) {
  struct Case {
    int width, height;
    Fraction want;
  };
  // Aspect is 4/3 times height over width: for 720x576, 4/3 * 576/720 = 16/15.
  const Case kCases[] = {
      {720, 576, {16, 15}}, {720, 480, {8, 9}},   {704, 576, {12, 11}}, {704, 480, {10, 11}},
      {352, 288, {12, 11}}, {352, 240, {10, 11}}, {640, 480, {1, 1}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(pictavo::yuv::PixelAspectOn43Screen(c.width, c.height), c.want) << c.width << "x" << c.height;
}

TEST(StreamFormat, HeaderNamesSizeRateAspectAndChromaPlacement) {
  EXPECT_EQ(pictavo::yuv::StreamHeader({1280, 720, {30000, 1001}, {1, 1}}),
            "YUV4MPEG2 W1280 H720 F30000:1001 Ip A1:1 C420jpeg XCOLORRANGE=LIMITED\n");
  EXPECT_EQ(pictavo::yuv::StreamHeader({720, 576, {25, 1}, {16, 15}}),
            "YUV4MPEG2 W720 H576 F25:1 Ip A16:15 C420jpeg XCOLORRANGE=LIMITED\n");
}

TEST(FramePlacement, SmallerPicturesAreCentredLargerOnesKeepTheirMiddle) {
  struct Case {
    int pictureW, pictureH, frameW, frameH;
    Placement want;  // source x, y; target x, y; width, height
  };
  // Each axis is handled separately: 100x20 in 50x40 is cropped across and centred down. Only the
  // target offset is seen rounded to even; the source offset may be odd, as with 720 into 718.
  const Case kCases[] = {
      {64, 48, 64, 48, {0, 0, 0, 0, 64, 48}},       {32, 16, 64, 48, {0, 0, 16, 16, 32, 16}},
      {30, 20, 64, 48, {0, 0, 16, 14, 30, 20}},  // 17 rounds down to an even column
      {720, 480, 718, 480, {1, 0, 0, 0, 718, 480}}, {100, 100, 50, 40, {25, 30, 0, 0, 50, 40}},
      {100, 20, 50, 40, {25, 0, 0, 10, 50, 20}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(CenteredPlacement(c.pictureW, c.pictureH, c.frameW, c.frameH), c.want)
        << c.pictureW << "x" << c.pictureH << " in " << c.frameW << "x" << c.frameH;
}

TEST(StreamFormat, FramesKeepTimeWithTheSound) {
  struct Case {
    long long seconds;
    Fraction rate;
    long long frames;
  };
  // Rounded to the nearest frame: 1 s gives 29.97, so 30, and 60 s gives 1798.2, so 1798. A zero
  // rate or negative time gives 0.
  const Case kCases[] = {
      {0, {30000, 1001}, 0},
      {1, {30000, 1001}, 30},
      {5, {30000, 1001}, 150},
      {10, {30000, 1001}, 300},
      {60, {30000, 1001}, 1798},
      {300, {30000, 1001}, 8991},
      {1800, {30000, 1001}, 53946},
      {300, {25, 1}, 7500},
      {300, {24000, 1001}, 7193},
      {7, {20, 1}, 140},
      {300, {0, 1}, 0},
      {-3, {25, 1}, 0},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(pictavo::yuv::FramesAt(c.seconds, c.rate), c.frames)
        << c.seconds << " s at " << c.rate.num << ":" << c.rate.den;
}
