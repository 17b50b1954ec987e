// The DVD progress dialog's arithmetic and texts, apart from its window: bar positions and their
// "12.34%" texts for every kind of progress message, the time texts and the job's estimate.
#pragma once

#include <cstdint>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace encode_dlg {

// A bar position and the hundredths shown after it.
struct BarValue {
  int pos = 0;
  int frac = 0;
};

// Frame progress of the running task: `frames` done of `taskFrames`, after `doneFrames` of
// `totalFrames` in earlier tasks. Encoding owns the overall bar up to 95 %.
struct FrameProgress {
  BarValue detail;
  BarValue overall;
};
// False (nothing to show) when the task or the job has no frames.
bool ComputeFrameProgress(uint32_t frames, uint32_t taskFrames, uint32_t doneFrames, uint32_t totalFrames,
                          FrameProgress* out);
// Engine or image-writer progress: `done` of `total` sectors; the burn owns the last 5 % of the
// overall bar. False when total is 0 or less.
bool ComputeBurnProgress(int64_t done, int64_t total, FrameProgress* out);
// The compiler reports hundredths of a percent (0..10000; more counts as 10000).
BarValue CompileProgress(uint32_t hundredths);
// Disc formatting: done / total as given, at most 100; -1 when total is 0 or less.
int FormatPercent(int64_t done, int64_t total);

// "%2d.%02d%%"
CString PercentText(const BarValue& value);
// The job's length as the Total time shows it: hours from 3600 s on.
CString TotalTimeText(uint32_t seconds);
// Elapsed time: hours only above 3600 s (3600 s shows as sixty minutes).
CString ElapsedText(uint32_t seconds);
// The projected length of the whole job from the elapsed time and the overall percent (not the
// time left); 0 when nothing is done yet.
uint64_t EstimateMs(uint64_t elapsedMs, int percent);
// An estimate in milliseconds as shown: hours only above 3600 s.
CString EstimateText(uint64_t estimateMs);

// String id of a disc-menu stage (WM_ENCODE_STAGE); page stages format the page number.
UINT StageStringId(WPARAM stage);
// String id of a finalizing stage (WM_DISC_FINALIZE_STAGE); 0 for an unknown one.
UINT FinalizeStringId(WPARAM stage);

}  // namespace encode_dlg
