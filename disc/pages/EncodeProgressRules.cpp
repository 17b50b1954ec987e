#include "disc/pages/EncodeProgressRules.h"

#include <algorithm>

namespace encode_dlg {

namespace {

// Products are taken in 64 bits: a job of more than about five hours of frames would overflow
// `frames * 10000` in 32 bits and show a wrong percentage.
BarValue Ratio(uint64_t part, uint64_t whole) {
  BarValue value;
  value.pos = static_cast<int>(part * 100 / whole);
  value.frac = static_cast<int>(part * 10000 / whole % 100);
  if (value.pos >= 100) value = {100, 0};
  return value;
}

// Used below the hour format's threshold only, which is 3600 s itself for the elapsed time and the
// estimate: whole minutes, so that an hour reads "60m:00s" rather than " 0m:00s".
CString MinutesText(uint32_t seconds) {
  CString text;
  text.Format("%2dm:%02ds", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
  return text;
}

CString HoursText(CFormatText format, uint32_t hours, uint32_t seconds) {
  CString text;
  text.Format(format, static_cast<int>(hours), static_cast<int>(seconds / 60 % 60),
              static_cast<int>(seconds % 60));
  return text;
}

}  // namespace

bool ComputeFrameProgress(uint32_t frames, uint32_t taskFrames, uint32_t doneFrames, uint32_t totalFrames,
                          FrameProgress* out) {
  if (taskFrames == 0 || totalFrames == 0) return false;
  out->detail = Ratio(frames, taskFrames);
  // A job whose frames were counted short (a menu laid out only later) must not push the bar
  // past the encoding's share.
  const uint64_t done = std::min<uint64_t>(static_cast<uint64_t>(doneFrames) + frames, totalFrames);
  const uint64_t whole = done * 100 / totalFrames;
  const uint64_t hundredths = done * 10000 / totalFrames % 100;
  out->overall.pos = static_cast<int>(static_cast<double>(whole) * 0.95);
  out->overall.frac = static_cast<int>(static_cast<double>(hundredths) * 0.95);
  if (out->overall.pos >= 100) out->overall = {100, 0};
  return true;
}

bool ComputeBurnProgress(int64_t done, int64_t total, FrameProgress* out) {
  if (total <= 0) return false;
  const uint64_t part = static_cast<uint64_t>(std::clamp<int64_t>(done, 0, total));
  const uint64_t whole = static_cast<uint64_t>(total);
  out->detail.pos = static_cast<int>(part * 100 / whole);
  out->detail.frac = static_cast<int>(part * 10000 / whole % 100);
  out->overall.pos = 95 + static_cast<int>(out->detail.pos * 0.05);
  out->overall.frac = static_cast<int>((part * 500 / whole + 9500) % 100);
  return true;
}

BarValue CompileProgress(uint32_t hundredths) {
  const uint32_t capped = std::min<uint32_t>(hundredths, 10000);
  return {static_cast<int>(capped / 100), static_cast<int>(capped % 100)};
}

int FormatPercent(int64_t done, int64_t total) {
  if (total <= 0) return -1;
  return static_cast<int>(std::clamp<int64_t>(done / total, 0, 100));
}

CString PercentText(const BarValue& value) {
  CString text;
  text.Format("%2d.%02d%%", value.pos, value.frac);
  return text;
}

CString TotalTimeText(uint32_t seconds) {
  return seconds >= 3600 ? HoursText("%2dh:%02dm:%02ds", seconds / 3600, seconds) : MinutesText(seconds);
}

CString ElapsedText(uint32_t seconds) {
  return seconds > 3600 ? HoursText("%2dh:%02dm:%02ds", seconds / 3600, seconds) : MinutesText(seconds);
}

uint64_t EstimateMs(uint64_t elapsedMs, int percent) {
  if (percent <= 0) return 0;
  return static_cast<uint64_t>(static_cast<double>(elapsedMs) * 100.0 / percent);
}

CString EstimateText(uint64_t estimateMs) {
  const uint32_t seconds = static_cast<uint32_t>(std::min<uint64_t>(estimateMs / 1000, UINT32_MAX));
  return seconds > 3600 ? HoursText("%dh:%02dm:%02ds", static_cast<uint32_t>(estimateMs / 3600000), seconds)
                        : MinutesText(seconds);
}

UINT StageStringId(WPARAM stage) {
  switch (stage) {
    case 0:
      return 126;
    case 1:
      return 127;
    case 2:
      return 128;
    default:
      return 124;
  }
}

UINT FinalizeStringId(WPARAM stage) {
  switch (stage) {
    case 0:
      return 57441;
    case 1:
      return 57442;
    case 2:
      return 57445;
    case 3:
      return 57446;
    default:
      return 0;
  }
}

}  // namespace encode_dlg
