// The texts of the encoding dialog's progress display, kept apart from the window so that the
// arithmetic can be checked on its own. Counts are 64-bit: long albums and files over 4 GB do not
// wrap.
#pragma once

#include <deque>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace encode_text {

// " 1m:30s" below an hour, " 1h:00m:00s" from an hour on (the total and the elapsed time).
CString Duration(ULONGLONG seconds);
// The remaining time: as Duration, but the hours without padding ("1h:00m:00s").
CString Remaining(ULONGLONG seconds);
// "1000 KB", "1,024 KB", "1,953,125 KB" for a size in bytes (whole kilobytes of 1024 bytes).
CString FileSize(ULONGLONG bytes);

// `done` of `total` as a whole percent and its hundredths, capped at 100.00. total > 0.
struct Percent {
  UINT whole = 0;
  UINT hundredths = 0;
};
Percent PercentOf(ULONGLONG done, ULONGLONG total);
// "25.00%", "99.90%", "100.00%".
CString PercentText(Percent percent);

// The time still to go of a run that reports its progress in frames, from the rate of the
// frames made over the last minute of reports. The start before the first frame (checks, the
// photo cache, ffmpeg starting) and the whole percent the bars show do not enter it: the share
// done against all the time since the start read twice the real time early in a long run.
class RemainingEstimate {
 public:
  static constexpr ULONGLONG kWindowMs = 60000;
  static constexpr ULONGLONG kSettleMs = 3000;  // no estimate from a shorter span of reports

  // `done` frames at `nowMs` (any steady millisecond clock). A count that goes back starts over.
  void Report(ULONGLONG nowMs, ULONGLONG done);
  // Milliseconds still to go until `total` frames; false while too little is measured.
  bool Remaining(ULONGLONG total, ULONGLONG* pMs) const;
  void Reset() { m_samples.clear(); }

 private:
  struct Sample {
    ULONGLONG ms, done;
  };
  std::deque<Sample> m_samples;  // oldest first; the first at or before the window's start
};

// The program's own running time, from a steady clock read at least every second while the
// program runs (the dialog's timer does): a step between two readings longer than kGapMs is time
// the program did not run at all (the process was stopped, the computer suspended), and ffmpeg,
// its child, did not either. Such a gap counts neither as ffmpeg's silence nor in any rate.
class ProgramTime {
 public:
  static constexpr ULONGLONG kGapMs = 5000;

  // The program's time at the steady clock's `nowMs`: the clock less every gap seen so far.
  // `pGapMs` (optional) gets the length of a gap just before this reading, else 0.
  ULONGLONG At(ULONGLONG nowMs, ULONGLONG* pGapMs = nullptr);

 private:
  bool m_bStarted = false;
  ULONGLONG m_nLastMs = 0;     // the clock at the last reading
  ULONGLONG m_nSkippedMs = 0;  // every gap so far
};

// The success message: `done` and where the video went (the output folder may have a subfolder
// for the format): `savedAs` with the file when one album was made, else `savedIn` with its
// folder. `done` alone when no file is known.
CString Succeeded(const CString& done, const CString& lastFile, int albums, CFormatText savedAs,
                  CFormatText savedIn);

// What the dialog says when ffmpeg has reported nothing for `silentMs`: empty below a minute (a
// slow start, a long album's trailer), then "ffmpeg has not answered for 90 s. It may be stuck:
// Cancel stops it." in whole seconds.
constexpr ULONGLONG kSilenceNoticeMs = 60000;
CString SilenceNotice(ULONGLONG silentMs);

}  // namespace encode_text
