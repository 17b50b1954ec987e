#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "render/EncodeProgressText.h"
#include "tests/support/ScopedEnv.h"

namespace {

std::string S(const CString& text) {
  return static_cast<LPCTSTR>(text);
}

TEST(EncodeProgressText, Durations) {
  const struct {
    ULONGLONG seconds;
    const char* duration;
    const char* remaining;
  } cases[] = {
      {0, " 0m:00s", " 0m:00s"},
      {90, " 1m:30s", " 1m:30s"},  // 2,250 frames at 25 per second
      {3599, "59m:59s", "59m:59s"},
      {3600, " 1h:00m:00s", "1h:00m:00s"},
      {36000 + 61, "10h:01m:01s", "10h:01m:01s"},
      {ULONGLONG{400} * 3600, "400h:00m:00s", "400h:00m:00s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S(encode_text::Duration(c.seconds)), c.duration) << c.seconds;
    EXPECT_EQ(S(encode_text::Remaining(c.seconds)), c.remaining) << c.seconds;
  }
}

// In the C locale's grouping; the desktop's own groupings are the next test's.
TEST(EncodeProgressText, FileSizesInKilobytesWithThousandsSeparated) {
  const pictavo::test::ScopedEnv numbers("LC_ALL", "C.UTF-8");
  const struct {
    ULONGLONG bytes;
    const char* text;
  } cases[] = {
      {0, "0 KB"},
      {1023, "0 KB"},
      {1024000, "1000 KB"},
      {1025024, "1,001 KB"},
      {1048576, "1,024 KB"},
      {2000000000, "1,953,125 KB"},
      {ULONGLONG{6} << 30, "6,291,456 KB"},  // past 4 GB
  };
  for (const auto& c : cases) EXPECT_EQ(S(encode_text::FileSize(c.bytes)), c.text) << c.bytes;
}

TEST(EncodeProgressText, FileSizesGroupedAsTheDesktopGroupsThousands) {
  const struct {
    const char* locale;
    ULONGLONG bytes;
    const char* text;
  } cases[] = {
      {"C.UTF-8", 2000000000, "1,953,125 KB"},
      {"de_DE.UTF-8", 2000000000, "1.953.125 KB"},
      {"fr_FR.UTF-8", 2000000000, "1\u202F953\u202F125 KB"},
  };
  for (const auto& c : cases) {
    pictavo::test::ScopedEnv locale("LC_ALL", c.locale);
    EXPECT_EQ(S(encode_text::FileSize(c.bytes)), c.text) << c.locale;
  }
}

TEST(EncodeProgressText, PercentagesAreTruncatedAndCapped) {
  const struct {
    ULONGLONG done;
    ULONGLONG total;
    const char* text;
  } cases[] = {
      {250, 1000, "25.00%"},
      {999, 1000, "99.90%"},
      {1000, 1000, "100.00%"},
      {1500, 1000, "100.00%"},
      {0, 1000, " 0.00%"},
      {1, 3, "33.33%"},
      // Ten hours at 60 frames per second: far past what 32-bit arithmetic takes times 10000.
      {1080000, 2160000, "50.00%"},
      {ULONGLONG{1} << 40, ULONGLONG{1} << 41, "50.00%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(encode_text::PercentText(encode_text::PercentOf(c.done, c.total))), c.text)
        << c.done << " of " << c.total;
}

// A long run as the dialog sees it: minutes of checks and caching before the first frame, then
// reports twice a second whose rate swings by a fifth (slides of different cost), and in one case
// a second half that runs at half the speed (heavier photos). After a minute of frames the
// estimate stays within 15 % of the time really left, and follows a change of pace within two
// minutes.
TEST(EncodeProgressText, TheRemainingTimeFollowsTheRateOfRecentFrames) {
  struct Case {
    const char* name;
    double secondHalfPace;  // of the first half's rate
  };
  const Case kCases[] = {{"steady", 1.0}, {"the second half at half the speed", 0.5}};
  constexpr ULONGLONG kTotal = 1500000;  // 10,000 slides of 6 s at 25 frames a second
  constexpr ULONGLONG kStartupMs = 4 * 60000;
  constexpr double kRate = 650.0;  // frames a second in the first half
  for (const Case& c : kCases) {
    // Times of the fixture's reports and the frames done by each, computed ahead so the time
    // really left is known at each report.
    std::vector<std::pair<ULONGLONG, ULONGLONG>> reports;
    double done = 0;
    ULONGLONG now = kStartupMs;
    while (done < kTotal) {
      now += 500;
      const double swing = (now / 10000) % 2 == 0 ? 1.2 : 0.8;
      const double pace = done < kTotal / 2 ? 1.0 : c.secondHalfPace;
      done = std::min<double>(kTotal, done + kRate * pace * swing * 0.5);
      reports.emplace_back(now, static_cast<ULONGLONG>(done));
    }
    const ULONGLONG end = reports.back().first;
    encode_text::RemainingEstimate estimate;
    ULONGLONG ms = 0;
    EXPECT_FALSE(estimate.Remaining(kTotal, &ms)) << c.name << ": nothing reported";
    ULONGLONG paceChange = 0;
    int checked = 0;
    for (const auto& [at, frames] : reports) {
      estimate.Report(at, frames);
      if (paceChange == 0 && frames >= kTotal / 2) paceChange = at;
      const ULONGLONG sinceFirst = at - reports.front().first;
      if (sinceFirst < encode_text::RemainingEstimate::kSettleMs) {
        EXPECT_FALSE(estimate.Remaining(kTotal, &ms)) << c.name << " at " << at;
        continue;
      }
      ASSERT_TRUE(estimate.Remaining(kTotal, &ms)) << c.name << " at " << at;
      // A change of pace to come is nobody's to foresee: that case is judged after it.
      const bool settling =
          sinceFirst < 60000 ||
          (c.secondHalfPace != 1.0 &&
           (paceChange == 0 || at < paceChange + 2 * encode_text::RemainingEstimate::kWindowMs));
      const double left = static_cast<double>(end - at);
      if (settling || left < 60000) continue;
      EXPECT_NEAR(static_cast<double>(ms), left, 0.15 * left) << c.name << " at " << at << " ms";
      ++checked;
    }
    EXPECT_GT(checked, 1000) << c.name;
  }
}

TEST(EncodeProgressText, TheEstimateStartsOverWhenTheCountGoesBack) {
  encode_text::RemainingEstimate estimate;
  estimate.Report(0, 0);
  estimate.Report(10000, 1000);  // 100 frames a second
  ULONGLONG ms = 0;
  ASSERT_TRUE(estimate.Remaining(2000, &ms));
  EXPECT_EQ(ms, 10000u);
  EXPECT_TRUE(estimate.Remaining(500, &ms));
  EXPECT_EQ(ms, 0u) << "past the total";
  estimate.Report(11000, 10);  // a new run's count
  EXPECT_FALSE(estimate.Remaining(2000, &ms));
  estimate.Report(15000, 410);
  ASSERT_TRUE(estimate.Remaining(2000, &ms));
  EXPECT_EQ(ms, 15900u);  // 1,590 frames at 100 a second
}

// The program's own time leaves out what it did not run: readings a second apart count whole, a
// step of more than five seconds between two (the process stopped, the computer suspended) counts
// nothing, and a clock that stands or goes back counts nothing either.
TEST(EncodeProgressText, TheProgramsTimeLeavesOutWhatItDidNotRun) {
  struct Reading {
    ULONGLONG clock;
    ULONGLONG time;
    ULONGLONG gap;
  };
  const Reading kReadings[] = {
      {1000000, 1000000, 0},  // the first reading starts it
      {1001000, 1001000, 0},      {1002000, 1002000, 0},
      {1007000, 1007000, 0},                              // five seconds: a slow tick, not a gap
      {1607000, 1007000, 600000},                         // stopped ten minutes
      {1608000, 1008000, 0},      {1607500, 1008000, 0},  // the clock went back
      {1609000, 1009000, 0},      {1615001, 1009000, 6001},
  };
  encode_text::ProgramTime time;
  for (const Reading& r : kReadings) {
    ULONGLONG gap = 12345;
    EXPECT_EQ(time.At(r.clock, &gap), r.time) << r.clock;
    EXPECT_EQ(gap, r.gap) << r.clock;
  }
}

// A run stopped with its ffmpeg for ten minutes (a laptop suspended) 64 s before its end: told
// with the program's own time, the time to go stays about a minute after it and ffmpeg was never
// silent; with the wall clock it read 2h:14m:48s and "ffmpeg has not answered for 600 s".
TEST(EncodeProgressText, AStoppedRunIsNeitherSilentNorSlowerAfterwards) {
  constexpr ULONGLONG kTotal = 6400;  // frames, 100 a second
  encode_text::ProgramTime time;
  encode_text::RemainingEstimate estimate;
  ULONGLONG clock = 5000000;
  ULONGLONG lastReport = time.At(clock);  // the run's start
  // The timer and the reports tick together once a second.
  const auto tick = [&](ULONGLONG frames) {
    ULONGLONG gap = 0;
    const ULONGLONG now = time.At(clock, &gap);
    if (gap > 0) estimate.Reset();
    EXPECT_EQ(encode_text::SilenceNotice(now - lastReport), "") << clock;
    lastReport = now;
    estimate.Report(now, frames);
  };
  for (ULONGLONG frames = 0; frames <= 3200; frames += 100, clock += 1000) tick(frames);
  clock += 600000;  // stopped
  for (ULONGLONG frames = 3300; frames <= 4000; frames += 100, clock += 1000) tick(frames);
  ULONGLONG ms = 0;
  ASSERT_TRUE(estimate.Remaining(kTotal, &ms));
  EXPECT_NEAR(static_cast<double>(ms), 24000.0, 2400.0);
}

// The success message names where the video went: the format's subfolder of the output folder.
// A hung ffmpeg is told after a minute without a report, in whole seconds.
TEST(EncodeProgressText, ASilentFfmpegIsToldAfterAMinute) {
  struct Case {
    ULONGLONG silentMs;
    const char* text;
  };
  const Case kCases[] = {{0, ""},
                         {59999, ""},
                         {60000, "ffmpeg has not answered for 60 s. It may be stuck: Cancel stops it."},
                         {90500, "ffmpeg has not answered for 90 s. It may be stuck: Cancel stops it."}};
  for (const Case& c : kCases) EXPECT_EQ(encode_text::SilenceNotice(c.silentMs), c.text) << c.silentMs;
}

TEST(EncodeProgressText, TheSuccessMessageNamesTheFileOrItsFolder) {
  struct Case {
    const char* last;
    int albums;
    const char* text;
  };
  const Case cases[] = {
      {"/v/MP4/Trip.mp4", 1, "Done.\n\nSaved as:\n/v/MP4/Trip.mp4"},
      {"/v/MP4/Two.mp4", 2, "Done.\n\nSaved in:\n/v/MP4"},
      {"", 1, "Done."},  // nothing known: the message alone
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(encode_text::Succeeded("Done.", c.last, c.albums, "Saved as:\n%s", "Saved in:\n%s")), c.text)
        << c.last;
}

}  // namespace
