// The DVD progress dialog's arithmetic: bars and their texts for frame, compile, burn and format
// progress; the time texts around the 3600 s thresholds; the job estimate.
#include <gtest/gtest.h>

#include <string>

#include "disc/pages/EncodeProgressRules.h"

using namespace encode_dlg;

TEST(EncodeProgressRules, FrameProgressFillsTheOverallBarUpTo95Percent) {
  struct Case {
    uint32_t frames, task, done, total;
    int d, df, o, of;
  };
  const Case cases[] = {
      {0, 100, 0, 1000, 0, 0, 0, 0},        {50, 100, 0, 1000, 50, 0, 4, 0},  // 5.00 % overall, times 0.95
      {1, 3, 0, 3, 33, 33, 31, 31},                                           // 33.33 % both ways
      {100, 100, 900, 1000, 100, 0, 95, 0},  // the last frame of the job: 95 %, never more
      {150, 100, 900, 1000, 100, 0, 95, 0},  // past the task's and the job's end: 100 and 95
      {2, 3, 1000, 1003, 66, 66, 94, 85},    // 99.90 % overall: trunc(99 x 0.95), trunc(90 x 0.95)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + "/" + std::to_string(c.task));
    FrameProgress p;
    ASSERT_TRUE(ComputeFrameProgress(c.frames, c.task, c.done, c.total, &p));
    EXPECT_EQ(p.detail.pos, c.d);
    EXPECT_EQ(p.detail.frac, c.df);
    EXPECT_EQ(p.overall.pos, c.o);
    EXPECT_EQ(p.overall.frac, c.of);
  }
  FrameProgress p;
  EXPECT_FALSE(ComputeFrameProgress(5, 0, 0, 100, &p));
  EXPECT_FALSE(ComputeFrameProgress(5, 10, 0, 0, &p));
}

TEST(EncodeProgressRules, LongJobsKeepTheirPercentage) {
  // Ten hours at 25 frames a second: frames x 10000 passes 32 bits.
  const uint32_t total = 10 * 3600 * 25;
  FrameProgress p;
  ASSERT_TRUE(ComputeFrameProgress(total / 2, total, 0, total, &p));
  EXPECT_EQ(p.detail.pos, 50);
  EXPECT_EQ(p.detail.frac, 0);
  EXPECT_EQ(p.overall.pos, 47);  // trunc(50 x 0.95)
}

TEST(EncodeProgressRules, BurnProgressOwnsTheLastFivePercent) {
  struct Case {
    int64_t done, total;
    int d, df, o, of;
  };
  const Case cases[] = {
      {0, 1000, 0, 0, 95, 0},  // the first burn message moves the bar to 95 %
      {500, 1000, 50, 0, 97, 50},   {1, 3, 33, 33, 96, 66},
      {1000, 1000, 100, 0, 100, 0}, {2000000, 2295000, 87, 14, 99, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done));
    FrameProgress p;
    ASSERT_TRUE(ComputeBurnProgress(c.done, c.total, &p));
    EXPECT_EQ(p.detail.pos, c.d);
    EXPECT_EQ(p.detail.frac, c.df);
    EXPECT_EQ(p.overall.pos, c.o);
    EXPECT_EQ(p.overall.frac, c.of);
  }
  FrameProgress p;
  EXPECT_FALSE(ComputeBurnProgress(5, 0, &p));
  EXPECT_FALSE(ComputeBurnProgress(5, -1, &p));
}

TEST(EncodeProgressRules, CompileAndFormatProgress) {
  EXPECT_EQ(PercentText(CompileProgress(0)), " 0.00%");
  const BarValue half = CompileProgress(5025);
  EXPECT_EQ(half.pos, 50);
  EXPECT_EQ(half.frac, 25);
  const BarValue over = CompileProgress(12345);
  EXPECT_EQ(over.pos, 100);
  EXPECT_EQ(over.frac, 0);
  // Formatting divides without scaling to percent; above 100 shows 100.
  EXPECT_EQ(FormatPercent(50, 1), 50);
  EXPECT_EQ(FormatPercent(500, 2), 100);
  EXPECT_EQ(FormatPercent(1, 2), 0);
  EXPECT_EQ(FormatPercent(1, 0), -1);
}

TEST(EncodeProgressRules, TimeTextsAndTheirHourThresholds) {
  struct Case {
    uint32_t seconds;
    const char* total;
    const char* elapsed;
  };
  const Case cases[] = {
      {0, " 0m:00s", " 0m:00s"},
      {59, " 0m:59s", " 0m:59s"},
      {754, "12m:34s", "12m:34s"},
      {3599, "59m:59s", "59m:59s"},
      // Exactly an hour: the total switches to hours, the elapsed time shows sixty minutes.
      {3600, " 1h:00m:00s", "60m:00s"},
      {3601, " 1h:00m:01s", " 1h:00m:01s"},
      {3725, " 1h:02m:05s", " 1h:02m:05s"},
      {36000 + 61, "10h:01m:01s", "10h:01m:01s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(TotalTimeText(c.seconds), c.total);
    EXPECT_EQ(ElapsedText(c.seconds), c.elapsed);
  }
}

TEST(EncodeProgressRules, EstimateIsTheProjectedLengthOfTheWholeJob) {
  struct Case {
    uint64_t elapsedMs;
    int percent;
    uint64_t estimateMs;
    const char* text;
  };
  const Case cases[] = {
      {10000, 0, 0, " 0m:00s"},          {10000, 10, 100000, " 1m:40s"},
      {36000, 1, 3600000, "60m:00s"},  // exactly an hour still shows in minutes
      {37000, 1, 3700000, "1h:01m:40s"}, {60000, 3, 2000000, "33m:20s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsedMs);
    EXPECT_EQ(EstimateMs(c.elapsedMs, c.percent), c.estimateMs);
    EXPECT_EQ(EstimateText(c.estimateMs), c.text);
  }
}

TEST(EncodeProgressRules, StageAndFinalizeTexts) {
  EXPECT_EQ(StageStringId(0), 126u);
  EXPECT_EQ(StageStringId(1), 127u);
  EXPECT_EQ(StageStringId(2), 128u);
  EXPECT_EQ(StageStringId(3), 124u);
  EXPECT_EQ(StageStringId(9), 124u);
  EXPECT_EQ(FinalizeStringId(0), 57441u);
  EXPECT_EQ(FinalizeStringId(3), 57446u);
  EXPECT_EQ(FinalizeStringId(4), 0u);
}
