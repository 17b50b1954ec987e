// A clip's stretches coded in this process as a disc's encoder codes them: a frame count by the
// disc's rate whatever the clip's, each stretch opened by an intra picture, a stop between frames,
// and a file that holds no video refused in words.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/media/ClipCoding.h"
#include "tests/platform/media/MediaFixtures.h"

namespace {

using pictavo::media::ClipCoding;
using pictavo::media::ClipStretch;
using pictavo::media::CodedFrameBytes;

ClipCoding Dvd() {
  ClipCoding coding;
  coding.filter = "fps=25,scale=720:576,format=yuv420p";
  return coding;
}

TEST(ClipCoding, StretchesAreCodedAtTheDiscsRateEachFromAnIntraPicture) {
  // A still picture at 30 frames a second: 25 coded a second, the first of each stretch dear.
  const std::string clip = media_test::Fixture(
      "still30.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=4", "-vf",
                      "trim=end_frame=1,loop=119:1", "-c:v", "mpeg4", "-q:v", "2"});
  std::string error;
  const auto sizes = CodedFrameBytes(clip, {{0.0, 1.0}, {2.0, 1.2}}, Dvd(), {}, &error);
  ASSERT_TRUE(sizes.has_value()) << error;
  ASSERT_EQ(sizes->size(), 25u + 30u);
  for (const size_t first : {size_t{0}, size_t{25}}) {
    EXPECT_GT((*sizes)[first], 4 * (*sizes)[first + 1])
        << "stretch at frame " << first << " opens on an intra picture";
    EXPECT_GT((*sizes)[first + 15], 4 * (*sizes)[first + 16]) << "and each group of 15 after it";
  }
}

TEST(ClipCoding, AStopAndAFileWithoutVideoEndItInWords) {
  const std::string clip = media_test::Fixture(
      "busy2.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-c:v", "mpeg4"});
  std::string error;
  int asked = 0;
  EXPECT_FALSE(CodedFrameBytes(
                   clip, {{0.0, 2.0}}, Dvd(), [&] { return ++asked > 5; }, &error)
                   .has_value());
  EXPECT_EQ(error, "stopped");
  EXPECT_EQ(asked, 6);
  const std::string text = media_test::FixtureFolder::Get() / "text.mp4";
  std::ofstream(text) << "no video here\n";
  error.clear();
  EXPECT_FALSE(CodedFrameBytes(text, {{0.0, 1.0}}, Dvd(), {}, &error).has_value());
  EXPECT_FALSE(error.empty());
  error.clear();
  ClipCoding broken = Dvd();
  broken.filter = "no_such_filter";
  EXPECT_FALSE(CodedFrameBytes(clip, {{0.0, 1.0}}, broken, {}, &error).has_value());
  EXPECT_NE(error.find("filter"), std::string::npos) << error;
}

}  // namespace
