// The frame sizes the encoders take, judged by ffmpeg itself: a size the rules let through is one
// ffmpeg encodes, a size they refuse is one ffmpeg refuses, for every codec of the shipped profiles.
#include <gtest/gtest.h>

#include <string>

#include "modules/encoders/EncoderSizes.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

namespace {

using pictavo::encoders::EncoderSizeProblem;

TEST(EncoderSizes, TheRulesSayWhatFfmpegDoes) {
  struct Case {
    const char* codec;
    const char* format;
    int width, height;
  };
  const Case kCases[] = {
      {"h263", "3gp", 176, 144},        {"h263", "3gp", 128, 96},         {"h263", "3gp", 1408, 1152},
      {"h263", "3gp", 320, 240},        {"h263", "3gp", 176, 146},        {"h263", "3gp", 2048, 1152},
      {"mpeg4", "avi", 8188, 16},       {"mpeg4", "avi", 8192, 16},       {"mpeg4", "avi", 16, 8192},
      {"mpeg2video", "mpeg", 4100, 16}, {"mpeg2video", "mpeg", 4096, 16}, {"mpeg2video", "mpeg", 16, 8192},
      {"flv", "flv", 8188, 16},         {"wmv2", "asf", 16, 8190},        {"libx264", "mp4", 8192, 16},
      {"libvpx", "webm", 16, 8192},
  };
  pictavo::test::ScratchDir dir;
  for (const Case& c : kCases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string problem = EncoderSizeProblem(c.codec, c.width, c.height);
    const bool encoded = pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "quiet", "-y", "-f", "lavfi", "-i",
                                             "color=s=" + size + ":r=25:d=0.04", "-frames:v", "1", "-c:v",
                                             c.codec, "-pix_fmt", "yuv420p", "-f", c.format, dir / "out"});
    EXPECT_EQ(problem.empty(), encoded) << c.codec << " " << size << ": " << problem;
  }
  EXPECT_NE(EncoderSizeProblem("h263", 320, 240).find("128x96, 176x144, 352x288, 704x576 and 1408x1152"),
            std::string::npos);
}

}  // namespace
