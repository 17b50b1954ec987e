/*
 * Turns progress counts into a bar position and its text with integer arithmetic, and holds the
 * one message a job shows. The percent functions keep no state, while MenuProgress and JobMessage
 * carry theirs from one progress message to the next.
 */
#include "disc/pages/VcdProgressRules.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/StringFormat.h"

namespace vcd_progress {

namespace {

std::string Tenths(FormatFor<long, long> format, long whole, long tenth) {
  return pictavo::Format(format, whole, tenth);
}

}  // namespace

BarShow EncodePercent(long done, long total) {
  const long t = total <= 0 ? 100 : total;
  // Works in tenths of a percent and counts the unit in progress as done: 0 of 8 gives 125, shown
  // as 12.5%, and 7 of 8 gives 100.0%.
  const long c = (done * 1000 + 1000) / t;
  return {static_cast<int>((done * 100 + 100) / t), Tenths("%2ld.%ld%%", c / 10, c % 10)};
}

bool FramePercent(unsigned long done, unsigned long total, BarShow& show) {
  if (total == 0) return false;
  const unsigned long percent = done * 100 / total;
  show = {static_cast<int>(percent), pictavo::Format("%ld%%", static_cast<long>(percent))};
  return true;
}

BarShow SectorPercent(unsigned reported, unsigned total) {
  // Widened to 64 bits before multiplying, so a large sector count does not wrap.
  const unsigned long long c = total == 0 ? 0 : static_cast<unsigned long long>(reported) * 1000 / total;
  return {static_cast<int>(c / 10),
          Tenths("%ld.%ld%%", static_cast<long>(c / 10), static_cast<long>(c % 10))};
}

BarShow BurnPercent(unsigned long written, unsigned long total) {
  const unsigned long t = total == 0 ? 100 : total;
  const unsigned long c = (written * 1000 + 1000) / t;
  return {static_cast<int>(c / 10),
          Tenths("%ld.%ld%%", static_cast<long>(c / 10), static_cast<long>(c % 10))};
}

bool MenuProgress::Step(bool videoCd, unsigned long frame, BarShow& show) {
  if (totalUnits <= 0) return false;
  if (videoCd)
    ++unitsDone;
  else if (frame > unitsDone)
    unitsDone = static_cast<unsigned>(frame);
  const unsigned long long a = static_cast<unsigned long long>(unitsDone) * 100 / totalUnits;
  const unsigned long long c = static_cast<unsigned long long>(unitsDone) * 1000 / totalUnits;
  // More messages than units can arrive, so the bar stops at 100 and the tenth is forced to 0: 7
  // of 6 units would otherwise read 100.6%.
  const long bar = static_cast<long>(std::min<unsigned long long>(a, 100));
  show = {static_cast<int>(bar), Tenths("%ld.%ld%%", bar, a >= 100 ? 0 : static_cast<long>(c % 10))};
  return true;
}

bool JobMessage::Tell(Kind kind, const std::string& text) {
  if (m_failed) return false;
  // Nothing here clears the flag again, so a new job needs a new object.
  m_failed = kind == Kind::kFailure;
  m_text = text;
  return true;
}

bool JobMessage::AddToFailure(const std::string& more) {
  if (!m_failed) return false;
  m_text += "\n\n" + more;
  return true;
}

}  // namespace vcd_progress
