// What is said of a file ffmpeg wrote, in each container a profile can ask for: some say every
// stream and the length in their header, others only once packets are read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "modules/encoders/OutputCheck.h"
#include "tests/support/ScratchDir.h"

namespace {

class OutputCheck : public ::testing::Test {
 protected:
  struct Container {
    const char* extension;
    const char* video;  // ffmpeg's encoder names
    const char* audio;
    bool streamed = false;  // written through a pipe: no length in the file, which is then not judged
  };

  // A small file of `seconds` of picture and, when `sound`, of sound, in `name`'s container.
  std::string Make(const std::string& name, const Container& container, int seconds, bool sound) const {
    const std::string path = m_dir / name;
    const std::string length = std::to_string(seconds);
    std::string command =
        "ffmpeg -v error -nostdin -f lavfi -i testsrc=size=64x48:rate=25:duration=" + length;
    if (sound) command += " -f lavfi -i sine=sample_rate=44100:duration=" + length;
    command += std::string(" -c:v ") + container.video + " -pix_fmt yuv420p";
    if (sound) command += std::string(" -c:a ") + container.audio;
    command += container.streamed ? std::string(" -f matroska - > \"") + path + "\"" : " -y \"" + path + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  pictavo::test::ScratchDir m_dir;
};

TEST_F(OutputCheck, EveryContainerIsJudgedByItsStreamsAndLength) {
  const pictavo::encoders::ExpectedOutput whole{.video = true, .audio = true, .durationMs = 6000};
  const Container kContainers[] = {
      {"mp4", "libx264", "aac"},    {"mp4", "mpeg4", "aac"},       {"mov", "libx264", "aac"},
      {"mkv", "mpeg4", "aac"},      {"mkv", "mpeg4", "aac", true}, {"avi", "mpeg4", "mp2"},
      {"mpg", "mpeg2video", "mp2"}, {"ts", "mpeg2video", "mp2"},   {"flv", "flv", "aac"},
      {"wmv", "wmv2", "wmav2"},
  };
  for (const Container& container : kContainers) {
    SCOPED_TRACE(std::string(container.extension) + " " + container.video +
                 (container.streamed ? " streamed" : ""));
    const std::string ext = std::string(".") + container.extension;
    EXPECT_EQ(pictavo::encoders::JudgeFfmpegOutput(Make("whole" + ext, container, 6, true), whole), "");
    EXPECT_EQ(pictavo::encoders::JudgeFfmpegOutput(Make("mute" + ext, container, 6, false), whole),
              "what it wrote holds no sound");
    EXPECT_EQ(pictavo::encoders::JudgeFfmpegOutput(Make("short" + ext, container, 1, true), whole),
              container.streamed ? "" : "what it wrote lasts 1 s where 6 s were asked for");
  }
}

}  // namespace
