/*
 * Turns the numbers of an encoding run into dialog text and keeps the two clocks behind them. The
 * formatting functions hold no state, while RemainingEstimate and ProgramTime carry theirs from
 * call to call. The dialog passes each clock reading through ProgramTime first and feeds the
 * result to RemainingEstimate and the silence check. When a gap is reported, the dialog resets the
 * estimate, so its samples don't span a pause.
 */
#include "render/EncodeProgressText.h"

#include <string>

#include "services/NumberText.h"

namespace encode_text {
namespace {

CString WithHours(ULONGLONG seconds, CFormatText format) {
  CString text;
  text.Format(format, static_cast<unsigned>(seconds / 3600), static_cast<unsigned>(seconds / 60 % 60),
              static_cast<unsigned>(seconds % 60));
  return text;
}

// Meant for less than an hour: the hours would be dropped, so both callers branch at 3600 first.
CString MinutesOnly(ULONGLONG seconds) {
  CString text;
  text.Format("%2um:%02us", static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
  return text;
}

}  // namespace

CString Duration(ULONGLONG seconds) {
  return seconds >= 3600 ? WithHours(seconds, "%2uh:%02um:%02us") : MinutesOnly(seconds);
}

CString Remaining(ULONGLONG seconds) {
  return seconds >= 3600 ? WithHours(seconds, "%uh:%02um:%02us") : MinutesOnly(seconds);
}

// The empty result is the caller's sign that there is nothing to show; 90500 ms reads as 90 s.
CString SilenceNotice(ULONGLONG silentMs) {
  CString text;
  if (silentMs >= kSilenceNoticeMs)
    text.Format("ffmpeg has not answered for %llu s. It may be stuck: Cancel stops it.", silentMs / 1000);
  return text;
}

CString FileSize(ULONGLONG bytes) {
  // Up to a thousand kilobytes without a separator, and the thousands as they always were.
  const ULONGLONG k = bytes >> 10;
  const std::string group = DigitGroupSeparator();
  CString text;
  if (k <= 1000)
    text.Format("%llu KB", k);
  else if (k <= 1000000)
    text.Format("%llu%s%03llu KB", k / 1000, group.c_str(), k % 1000);
  else
    text.Format("%llu%s%03llu%s%03llu KB", k / 1000000, group.c_str(), k % 1000000 / 1000, group.c_str(),
                k % 1000);
  return text;
}

// Rounds down, so 100.00 appears only once done reaches total: 1 of 3 gives 3333, shown as 33.33.
Percent PercentOf(ULONGLONG done, ULONGLONG total) {
  if (total == 0 || done >= total) return {100, 0};
  // done < total, so done * 10000 only overflows past 1.8e15 frames.
  const ULONGLONG basisPoints = done * 10000 / total;
  return {static_cast<UINT>(basisPoints / 100), static_cast<UINT>(basisPoints % 100)};
}

CString PercentText(Percent percent) {
  CString text;
  text.Format("%2u.%02u%%", percent.whole, percent.hundredths);
  return text;
}

// The newest sample is overwritten until it lies 250 ms past the one before: reports at 0, 100,
// 200 and 300 leave 0, 200 and 300. Clearing on a step back keeps the unsigned differences from
// wrapping.
void RemainingEstimate::Report(ULONGLONG nowMs, ULONGLONG done) {
  if (!m_samples.empty() && (done < m_samples.back().done || nowMs < m_samples.back().ms)) m_samples.clear();
  // Reports come many a second: a quarter of a second apart is close enough to measure.
  if (m_samples.size() >= 2 && nowMs - m_samples[m_samples.size() - 2].ms < 250)
    m_samples.back() = {nowMs, done};
  else
    m_samples.push_back({nowMs, done});
  while (m_samples.size() > 2 && m_samples[1].ms + kWindowMs <= nowMs) m_samples.pop_front();
}

bool RemainingEstimate::Remaining(ULONGLONG total, ULONGLONG* pMs) const {
  if (m_samples.size() < 2 || pMs == nullptr) return false;
  const Sample& first = m_samples.front();
  const Sample& last = m_samples.back();
  const ULONGLONG span = last.ms - first.ms;
  const ULONGLONG frames = last.done - first.done;
  // Zero frames would divide by zero below. With 300 frames in 10000 ms and 600 left, the result
  // is 20000 ms.
  if (span < kSettleMs || frames == 0) return false;
  const ULONGLONG left = total > last.done ? total - last.done : 0;
  *pMs = static_cast<ULONGLONG>(static_cast<double>(left) * static_cast<double>(span) /
                                static_cast<double>(frames));
  return true;
}

// Readings of 1000, 2000, 12000 and 13000 return 1000, 2000, 2000 and 3000: the whole 10000 ms
// step is skipped.
ULONGLONG ProgramTime::At(ULONGLONG nowMs, ULONGLONG* pGapMs) {
  ULONGLONG gap = 0;
  if (m_bStarted && nowMs > m_nLastMs && nowMs - m_nLastMs > kGapMs) {
    gap = nowMs - m_nLastMs;
    m_nSkippedMs += gap;
  }
  // A reading that goes back is ignored, so the returned time never decreases.
  if (!m_bStarted || nowMs > m_nLastMs) m_nLastMs = nowMs;
  m_bStarted = true;
  if (pGapMs != nullptr) *pGapMs = gap;
  return m_nLastMs - m_nSkippedMs;
}

CString Succeeded(const CString& done, const CString& lastFile, int albums, CFormatText savedAs,
                  CFormatText savedIn) {
  if (lastFile.IsEmpty()) return done;
  CString where;
  if (albums > 1) {
    const int slash = lastFile.ReverseFind('/');
    where.Format(savedIn, slash > 0 ? lastFile.Left(slash).GetString() : lastFile.GetString());
  } else {
    where.Format(savedAs, lastFile.GetString());
  }
  return done + "\n\n" + where;
}

}  // namespace encode_text
