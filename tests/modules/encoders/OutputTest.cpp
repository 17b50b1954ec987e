// Reading a console program's output: lines, the kept tail, ffmpeg's progress report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/encoders/FfmpegProgress.h"
#include "modules/encoders/OutputLines.h"

using pictavo::encoders::FfmpegProgressParser;
using pictavo::encoders::LineSplitter;
using pictavo::encoders::LineTail;
using Lines = std::vector<std::string>;

TEST(OutputLines, ChunksBecomeLinesAtEitherLineEnd) {
  struct Case {
    std::vector<std::string> chunks;
    Lines want;
  };
  // Chunk borders mean nothing: "o" and "ne\r\ntw" still give "one". A '\r' ends a line by itself,
  // a '\n' after it adds none even in the next chunk, and empty lines are not passed on. A line
  // longer than 4096 characters is cut there, so 5000 become 4096 and 904.
  const Case kCases[] = {
      {{"one\ntwo\n"}, {"one", "two"}},
      {{"o", "ne\r\ntw", "o"}, {"one", "two"}},  // the last line comes with the end
      {{"frame= 1\rframe= 2\r", "\n"}, {"frame= 1", "frame= 2"}},
      {{"\n\n\r\n"}, {}},
      {{std::string(5000, 'x') + "\nend\n"}, {std::string(4096, 'x'), std::string(904, 'x'), "end"}},
  };
  for (const auto& c : kCases) {
    Lines got;
    LineSplitter splitter;
    // The sink is handed a view, so the text is copied into got to outlast the call.
    const LineSplitter::Sink sink = [&](std::string_view line) { got.emplace_back(line); };
    for (const auto& chunk : c.chunks) splitter.Feed(chunk, sink);
    // Without this call a last line that has no line end, like "two" in the second case, would
    // never reach the sink.
    splitter.Finish(sink);
    EXPECT_EQ(got, c.want) << c.chunks.front().substr(0, 20);
  }
}

TEST(OutputLines, TailKeepsTheLastLines) {
  LineTail tail(3);
  // An empty tail answers with an empty string.
  EXPECT_EQ(tail.Last(), "");
  for (const char* line : {"a", "b", "c", "d", "e"}) tail.Add(line);
  EXPECT_EQ(tail.Lines(), (Lines{"c", "d", "e"}));
  EXPECT_EQ(tail.Last(), "e");
}

// Lines that say what failed outlive the tail, up to their own count, oldest first.
TEST(OutputLines, TailKeepsWhatFailedBeforeIt) {
  struct Case {
    size_t failures;
    Lines added;
    Lines kept;
  };
  // The tail holds 2 lines here and the failures are counted apart from it. With three failures
  // and room for two, the earliest two stay and "Permission denied c" is lost. A count of 0 turns
  // the keeping off, and a failure still within the tail is not listed twice.
  const Case kCases[] = {
      {2, {"Input/output error", "x", "y", "z"}, {"Input/output error", "y", "z"}},
      {2,
       {"cannot open a", "no space b", "Permission denied c", "y", "z"},
       {"cannot open a", "no space b", "y", "z"}},
      {2, {"frame=1", "frame=2", "y", "z"}, {"y", "z"}},
      {0, {"Input/output error", "y", "z"}, {"y", "z"}},
      {2, {"error in the tail", "z"}, {"error in the tail", "z"}},
  };
  for (const Case& c : kCases) {
    LineTail tail(2, c.failures);
    for (const std::string& line : c.added) tail.Add(line);
    EXPECT_EQ(tail.Lines(), c.kept) << c.added.front();
  }
}

// Feed gives a report only at a "progress=" line, which closes a block, so these fourteen lines
// make three reports. N/A leaves a number at 0, and "progress=end" sets finished.
TEST(FfmpegProgress, BlocksBecomeReports) {
  FfmpegProgressParser parser;
  const char* const kLines[] = {
      "frame=0",           "total_size=N/A", "out_time_us=N/A",       "progress=continue",
      "frame=12",          "fps=24.0",       "total_size=48",         "out_time_us=480000",
      "progress=continue", "frame=50",       "total_size=5368709120", "out_time_us=2000000",
      "speed=1.2x",        "progress=end",
  };
  std::vector<pictavo::encoders::Progress> reports;
  for (const char* line : kLines)
    if (auto report = parser.Feed(line)) reports.push_back(*report);
  // An assert, because the lines below index the reports.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].frames, 0u);
  EXPECT_EQ(reports[0].bytes, 0u);
  EXPECT_FALSE(reports[0].finished);
  EXPECT_EQ(reports[1].frames, 12u);
  EXPECT_EQ(reports[1].bytes, 48u);
  EXPECT_EQ(reports[1].outTimeUs, 480000);
  EXPECT_EQ(reports[2].frames, 50u);
  EXPECT_EQ(reports[2].bytes, 5368709120u);  // past 4 GiB
  EXPECT_TRUE(reports[2].finished);
}

TEST(FfmpegProgress, DamagedValuesKeepThePreviousOnes) {
  FfmpegProgressParser parser;
  for (const char* line : {"frame=10", "total_size=100", "progress=continue"}) parser.Feed(line);
  std::optional<pictavo::encoders::Progress> report;
  // A value is taken whole or not at all: "12abc" does not become 12, and "-3" is refused as a
  // frame count. Each Feed overwrites report, so what is checked is the answer to the last line,
  // with 10 and 100 carried over from the block before.
  for (const char* line : {"frame=-3", "total_size=12abc", "garbage", "=", "frame", "progress=continue"})
    report = parser.Feed(line);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->frames, 10u);
  EXPECT_EQ(report->bytes, 100u);
}
