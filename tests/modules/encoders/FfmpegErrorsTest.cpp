// What the user is told when ffmpeg fails: its error lines, not the statistics around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/encoders/FfmpegErrors.h"

namespace {

using pictavo::encoders::FfmpegErrorLines;
using pictavo::encoders::FfmpegFailureText;
using Lines = std::vector<std::string>;

// What ffmpeg prints when the disk fills halfway through an MP4.
const Lines kFullDisk = {
    "Input #0, rawvideo, from '/run/user/0/pictavo/pipes/yuv':",
    "  Duration: N/A, start: 0.000000, bitrate: 165888 kb/s",
    "Stream mapping:",
    "  Stream #0:0 -> #0:0 (rawvideo (native) -> h264 (libx264))",
    "[libx264 @ 0x55d1c2a3b4c0] profile High, level 3.0, 4:2:0, 8-bit",
    "Output #0, mp4, to '/media/tiny/Trip_Summer.mp4.part':",
    "[mp4 @ 0x55d1c2a3b4c0] av_interleaved_write_frame(): No space left on device",
    "[out#0/mp4 @ 0x55d1c2a3b4c0] Error muxing a packet",
    "[out#0/mp4 @ 0x55d1c2a3b4c0] Error writing trailer: No space left on device",
    "[out#0/mp4 @ 0x55d1c2a3b4c0] video:1234kB audio:56kB subtitle:0kB other streams:0kB global headers:0kB "
    "muxing overhead: unknown",
    "frame=  100 fps=0.0 q=-1.0 Lsize=    1234kB time=00:00:04.00 bitrate=2527.3kbits/s speed=8.1x",
    "[libx264 @ 0x55d1c2a3b4c0] frame I:1     Avg QP:20.00  size: 12345",
    "[libx264 @ 0x55d1c2a3b4c0] mb I  I16..4: 10.0% 80.0% 10.0%",
    "[libx264 @ 0x55d1c2a3b4c0] kb/s:2000.00",
    "[aac @ 0x55d1c2a3b4c0] Qavg: 123.456",
    "Conversion failed!",
};

// The expected lines show the rules: the "[part @ address]" prefix is cut off, the order of
// printing stays, a repeated message counts once, and the closing "Conversion failed!" is dropped
// because it gives no cause.
TEST(FfmpegErrors, OnlyTheErrorLinesOfARunAreKept) {
  struct Case {
    const char* what;
    Lines output;
    Lines expected;
  };
  // In "the same line from two parts, once" the two lines differ only in their prefix, so they are
  // equal only after it is cut. Duplicates must therefore be looked for on the stripped text.
  const Case cases[] = {
      {"full disk",
       kFullDisk,
       {"av_interleaved_write_frame(): No space left on device", "Error muxing a packet",
        "Error writing trailer: No space left on device"}},
      {"missing codec",
       {"Stream mapping:", "Unknown encoder 'libx265'", "Conversion failed!"},
       {"Unknown encoder 'libx265'"}},
      {"unwritable file",
       {"[out#0/mp4 @ 0x1] Error opening output /out/a.mp4.part: Permission denied",
        "Error opening output file /out/a.mp4.part.", "Error opening output files: Permission denied"},
       {"Error opening output /out/a.mp4.part: Permission denied",
        "Error opening output file /out/a.mp4.part.", "Error opening output files: Permission denied"}},
      {"the same line from two parts, once",
       {"[aac @ 0x1] Error: No space left on device", "[mp4 @ 0x2] Error: No space left on device"},
       {"Error: No space left on device"}},
      {"statistics only", {"frame=  10 fps=0.0", "video:1kB audio:1kB muxing overhead: 1%"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FfmpegErrorLines(c.output), c.expected) << c.what;

  // Nine different errors, 0 to 8, against a limit of 2: the newest two are kept, still oldest
  // first.
  Lines many;
  for (int i = 0; i < 9; ++i) many.push_back("Error " + std::to_string(i));
  EXPECT_EQ(FfmpegErrorLines(many, 2), (Lines{"Error 7", "Error 8"}));
}

TEST(FfmpegErrors, TheFailureTextNamesTheSignalOrTheExitStatusWhenNothingElseDoes) {
  // With error lines at hand the text is those lines joined by newlines, with none at the end, and
  // the exit status 1 goes unmentioned.
  EXPECT_EQ(FfmpegFailureText(kFullDisk, 1),
            "av_interleaved_write_frame(): No space left on device\nError muxing a packet\n"
            "Error writing trailer: No space left on device");
  // Statistics are no error lines, so the status has to speak. 0xC0000009 is 0xC0000000 with 9 in
  // its low bits, and is told as signal 9, while the plain 187 below is told as an exit status.
  EXPECT_EQ(FfmpegFailureText({"frame=  10 fps=0.0"}, 0xC0000009u), "stopped by signal 9 (SIGKILL)");
  EXPECT_EQ(FfmpegFailureText({"Stream mapping:"}, 187), "exit status 187");
}

}  // namespace

// Unlike the failure text, this verdict takes no exit status: it rests on the output lines alone.
TEST(FfmpegErrors, ARunThatCouldNotWriteTheEndOfItsFileIsUnfinished) {
  struct Case {
    std::vector<std::string> output;
    bool unfinished;
  };
  // The first case prints its final statistics, Lsize included, and is unfinished all the same, so
  // that line proves nothing about the end of the file. An error on closing is enough by itself,
  // and a run that printed nothing is not called unfinished.
  const Case cases[] = {
      {{"frame=  75 fps=0.0 q=-1.0 Lsize=      16kB",
        "Error writing trailer of /d/x.mp4: No space left on device",
        "Error closing file /d/x.mp4: No space left on device"},
       true},
      {{"Error closing file /d/x.mp4: Input/output error"}, true},
      {{"frame=  75 fps=0.0 q=-1.0 Lsize=     160kB", "[libx264 @ 0x55d1] kb/s:411.20"}, false},
      {{}, false},
  };
  // The cases have no names. Their line counts, 3, 1, 2 and 0, all differ, so the count printed on
  // a failure tells which one it was.
  for (const Case& c : cases)
    EXPECT_EQ(pictavo::encoders::FfmpegOutputUnfinished(c.output), c.unfinished) << c.output.size();
}
