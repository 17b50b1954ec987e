/*
 * Checks conversions between calendar times, FILETIME counts (100 ns steps since 1601), Unix times
 * and local times, and that the clock calls agree with each other. The kCalendar table drives the
 * round trips, and its third row serves other tests as an ordinary moment. ZoneScope sets TZ for a
 * block and puts the old value back, so it has to be declared before the local-time calls it is
 * meant to affect. TZ belongs to the whole process, so these tests cannot share it with other
 * threads that read local time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/TimeZone.h"

namespace {

using pictavo::kernel::FileTimeValue;
using pictavo::kernel::MakeFileTime;

// Both fields name the same instant, so one row serves both directions of conversion.
struct CalendarCase {
  SYSTEMTIME time;  // year, month, day of week, day, hour, minute, second, ms
  ULONGLONG fileTime;
};
// 1970 lies 11,644,473,600 seconds after 1601, which times 10,000,000 gives the second row's
// count. The 2038 row is 2^31 seconds after 1970, one more than a signed 32-bit time holds. The
// last row is the final millisecond of the highest year accepted.
const CalendarCase kCalendar[] = {
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
    {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
    {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ULL},
    {{2038, 1, 2, 19, 3, 14, 8, 0}, 137919572480000000ULL},
    {{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000ULL},
    {{30827, 12, 5, 31, 23, 59, 59, 999}, 9223149887999990000ULL},
};

// SYSTEMTIME has no comparison of its own, so every field is compared, the day of the week
// included.
bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

// Sets the time zone for a scope.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) m_old = old;
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again; without it a later conversion could keep using the
    // previous zone.
    tzset();
  }
  ~ZoneScope() {
    // An unset TZ is not the same as an empty one, so the optional remembers whether there was a
    // value to put back.
    if (m_old)
      setenv("TZ", m_old->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> m_old;
};

}  // namespace

TEST(Time, CalendarAndFileTimeConvertBothWays) {
  for (const auto& c : kCalendar) {
    FILETIME fileTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &fileTime)) << c.time.wYear;
    EXPECT_EQ(FileTimeValue(fileTime), c.fileTime) << c.time.wYear;
    SYSTEMTIME back{};
    // Starts from the table's count and not from the result above, so errors in the two directions
    // cannot cancel out.
    const FILETIME given = MakeFileTime(c.fileTime);
    ASSERT_TRUE(FileTimeToSystemTime(&given, &back));
    EXPECT_TRUE(Same(back, c.time)) << c.time.wYear << " came back as " << back.wYear << "-" << back.wMonth
                                    << "-" << back.wDay << " dow " << back.wDayOfWeek;
  }
}

TEST(Time, DayOfWeekIsIgnoredWhenConverting) {
  SYSTEMTIME time = kCalendar[2].time;
  // 29 February 2000 was a Tuesday (2). Claiming Saturday must not change the count.
  time.wDayOfWeek = 6;
  FILETIME fileTime{};
  ASSERT_TRUE(SystemTimeToFileTime(&time, &fileTime));
  EXPECT_EQ(FileTimeValue(fileTime), kCalendar[2].fileTime);
}

TEST(Time, ImpossibleTimesAreRefused) {
  // Each row breaks one field, mostly by a single step: years 1600 and 30828 around the accepted
  // range, months 0 and 13, days that the month lacks in that year, hour 24, second 60 and
  // millisecond 1000.
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0}, {2001, 13, 0, 1, 0, 0, 0, 0},
      {2001, 0, 0, 1, 0, 0, 0, 0},   {2001, 2, 0, 29, 0, 0, 0, 0}, {2000, 2, 0, 30, 0, 0, 0, 0},
      {2001, 4, 0, 31, 0, 0, 0, 0},  {2001, 1, 0, 0, 0, 0, 0, 0},  {2001, 1, 0, 1, 24, 0, 0, 0},
      {2001, 1, 0, 1, 0, 60, 0, 0},  {2001, 1, 0, 1, 0, 0, 60, 0}, {2001, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const auto& time : bad) {
    FILETIME fileTime{123, 456};
    // Cleared for every row, so an error left by the previous one cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime))
        << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The smallest count with the top bit set, which would be negative as a signed 64-bit number.
  const FILETIME tooLarge = MakeFileTime(0x8000000000000000ULL);
  SYSTEMTIME time{};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &time));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Time, LocalTimeUsesTheZoneOffsetOfNow) {
  const struct {
    const char* zone;
    LONGLONG offsetSeconds;
  } zones[] = {{"UTC0", 0}, {"<+0230>-2:30", 9000}, {"<-05>5", -18000}};
  // TZ strings count hours west of Greenwich as positive, so "<+0230>-2:30" is 9000 seconds ahead
  // of UTC and "<-05>5" is 18000 behind. None of these zones has summer time, so the result does
  // not depend on the day the test runs.
  const ULONGLONG utc = kCalendar[2].fileTime;
  for (const auto& z : zones) {
    ZoneScope scope(z.zone);
    const FILETIME given = MakeFileTime(utc);
    FILETIME local{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&given, &local));
    // The unsigned difference wraps for a zone behind UTC; the cast turns it back into a negative
    // number.
    EXPECT_EQ(static_cast<LONGLONG>(FileTimeValue(local) - utc), z.offsetSeconds * 10000000) << z.zone;
    FILETIME back{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(FileTimeValue(back), utc) << z.zone;
  }
  ZoneScope scope("<+03>-3");
  // Count 0 read as local time three hours ahead would be 21:00 UTC on the last day of 1600, which
  // has no FILETIME.
  const FILETIME start = MakeFileTime(0);
  FILETIME out{};
  EXPECT_FALSE(LocalFileTimeToFileTime(&start, &out)) << "before 1601";
}

// A UTC time read as the local clock read it on its own date: Berlin's summer and winter offsets
// by the date converted, not by today's, the spring gap skipped and the autumn hour twice.
TEST(Time, ZoneSpecificLocalTimeUsesTheOffsetOfItsOwnDate) {
  // A named zone, unlike the rule strings used elsewhere, needs the host's time zone database.
  ZoneScope scope("Europe/Berlin");
  // On 31 March 2024 the offset changes from +1 to +2 at 01:00 UTC, so 00:59 reads 01:59 and 01:30
  // reads 03:30. On 27 October it changes back at 01:00 UTC, so 00:30 (+2) and 01:30 (+1) both
  // read 02:30.
  const struct {
    SYSTEMTIME utc;
    WORD day, hour, minute;
  } cases[] = {
      {{2024, 7, 1, 15, 10, 0, 0, 0}, 15, 12, 0},   // CEST
      {{2024, 12, 0, 15, 11, 0, 0, 0}, 15, 12, 0},  // CET
      {{2024, 3, 0, 31, 0, 59, 0, 0}, 31, 1, 59},   // the last minute of winter time
      {{2024, 3, 0, 31, 1, 30, 0, 0}, 31, 3, 30},   // 02:30 did not happen that night
      {{2024, 10, 0, 27, 0, 30, 0, 0}, 27, 2, 30},  // the first 02:30, summer time
      {{2024, 10, 0, 27, 1, 30, 0, 0}, 27, 2, 30},  // the second, winter time
      {{1985, 1, 0, 1, 0, 0, 0, 0}, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SYSTEMTIME local{};
    // A null zone selects the current one, here the zone set by the scope.
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &c.utc, &local));
    // Year and month can be compared with the UTC input because no row crosses into another month.
    EXPECT_EQ(local.wYear, c.utc.wYear);
    EXPECT_EQ(local.wMonth, c.utc.wMonth);
    EXPECT_EQ(local.wDay, c.day) << c.utc.wMonth << "/" << c.utc.wDay << " " << c.utc.wHour;
    EXPECT_EQ(local.wHour, c.hour) << c.utc.wMonth << "/" << c.utc.wDay << " " << c.utc.wHour;
    EXPECT_EQ(local.wMinute, c.minute) << c.utc.wMonth << "/" << c.utc.wDay << " " << c.utc.wHour;
  }
  SYSTEMTIME bad{2024, 2, 0, 30, 0, 0, 0, 0};
  SYSTEMTIME out{};
  EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &bad, &out));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Time, ClockReadingsAgree) {
  FILETIME fileTime{};
  SYSTEMTIME systemTime{};
  GetSystemTimeAsFileTime(&fileTime);
  GetSystemTime(&systemTime);
  FILETIME fromCalendar{};
  ASSERT_TRUE(SystemTimeToFileTime(&systemTime, &fromCalendar));
  // The calendar reading is taken second but keeps only milliseconds, so it can come out slightly
  // earlier than the first. The difference is therefore signed and its absolute value is tested.
  const auto apart = static_cast<LONGLONG>(FileTimeValue(fromCalendar) - FileTimeValue(fileTime));
  EXPECT_LT(std::abs(apart), 10000000) << "within a second";

  const timespec unix = pictavo::kernel::UnixFromFileTime(fileTime);
  EXPECT_NEAR(static_cast<double>(unix.tv_sec), static_cast<double>(time(nullptr)), 2.0);
  // The round trip is exact because a timespec's nanoseconds hold every 100 ns step.
  EXPECT_EQ(FileTimeValue(pictavo::kernel::FileTimeFromUnix(unix)), FileTimeValue(fileTime));
  // Half a second before 1970: the seconds round down to -1 and the nanoseconds stay positive.
  // That is 5,000,000 steps below the epoch, and converting back must give -1, not 0.
  const timespec beforeEpoch{-1, 500000000};
  EXPECT_EQ(FileTimeValue(pictavo::kernel::FileTimeFromUnix(beforeEpoch)),
            pictavo::kernel::kUnixEpochAsFileTime - 5000000);
  EXPECT_EQ(pictavo::kernel::UnixFromFileTime(pictavo::kernel::FileTimeFromUnix(beforeEpoch)).tv_sec, -1);

  ZoneScope scope("<+05>-5");
  SYSTEMTIME local{};
  GetLocalTime(&local);
  GetSystemTime(&systemTime);
  FILETIME localValue{}, utcValue{};
  ASSERT_TRUE(SystemTimeToFileTime(&local, &localValue));
  ASSERT_TRUE(SystemTimeToFileTime(&systemTime, &utcValue));
  const LONGLONG ahead = static_cast<LONGLONG>(FileTimeValue(localValue) - FileTimeValue(utcValue));
  // Five hours are 18,000 seconds; the tolerance covers the time between the two clock readings.
  EXPECT_NEAR(static_cast<double>(ahead) / 1e7, 5 * 3600.0, 1.0);
}

TEST(Time, TickCountIsTheLow32BitsOfTheLongCount) {
  const ULONGLONG wide = GetTickCount64();
  const DWORD narrow = GetTickCount();
  // Subtracting as 32-bit numbers keeps this right even if the short count wraps between the
  // calls: 0xFFFFFFFF followed by 4 gives 5.
  EXPECT_LT(static_cast<DWORD>(narrow - static_cast<DWORD>(wide)), 1000u);
  LARGE_INTEGER frequency{}, first{}, second{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_GT(frequency.QuadPart, 1000000);
  QueryPerformanceCounter(&first);
  QueryPerformanceCounter(&second);
  EXPECT_LE(first.QuadPart, second.QuadPart);
}

TEST(Time, CompareFileTime) {
  // The fourth pair fails if the low halves are compared before the high ones, and the last fails
  // if the counts are compared as signed numbers.
  const struct {
    ULONGLONG a, b;
    LONG result;
  } cases[] = {
      {1, 2, -1}, {2, 1, 1}, {5, 5, 0}, {0x100000000ULL, 0xFFFFFFFFULL, 1}, {0, 0x8000000000000000ULL, -1}};
  for (const auto& c : cases) {
    const FILETIME a = MakeFileTime(c.a), b = MakeFileTime(c.b);
    EXPECT_EQ(CompareFileTime(&a, &b), c.result) << c.a << " vs " << c.b;
  }
}
