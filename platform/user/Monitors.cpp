// The desktop's monitors as the display tells them, and the placement policies on them.
#include "platform/user/Monitors.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/user/Display.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user {
namespace {

// Picks monitors and fits rectangles to them. The policies work on whatever list they are given
// and hold no state; MonitorHolding makes the choice for most of them, by largest overlap and then
// by smallest gap. Monitors() asks the display anew at each call and repairs what it tells, and
// the short functions at the end feed that list to the policies.
bool IsEmpty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

RECT Intersection(const RECT& a, const RECT& b) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return IsEmpty(r) ? RECT{} : r;
}

int64_t Area(const RECT& r) {
  // Widened before multiplying, so the area of a large rectangle does not overflow a 32-bit LONG.
  return IsEmpty(r) ? 0 : static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top);
}

// How far apart two rectangles are (0 where they touch or overlap), squared.
int64_t Gap(const RECT& a, const RECT& b) {
  // At most one of the two differences is positive. With a ending at 1280 and b starting at 1500,
  // dx is 220.
  const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
  const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
  return dx * dx + dy * dy;
}

// The primary first, so that it wins every tie.
std::vector<Monitor> PrimaryFirst(std::span<const Monitor> monitors) {
  std::vector<Monitor> ordered(monitors.begin(), monitors.end());
  // Stable, so the other monitors keep the display's order and equal matches resolve the same way
  // each time.
  std::stable_partition(ordered.begin(), ordered.end(), [](const Monitor& m) { return m.primary; });
  return ordered;
}

}  // namespace

Monitor MonitorHolding(std::span<const Monitor> monitors, const RECT& rect) {
  const std::vector<Monitor> ordered = PrimaryFirst(monitors);
  if (ordered.empty()) return Monitor{};
  // An empty rectangle (a point) is held by the monitor it lies in.
  const RECT probe = IsEmpty(rect) ? RECT{rect.left, rect.top, rect.left + 1, rect.top + 1} : rect;
  const Monitor* best = nullptr;
  int64_t most = 0;
  // The strict comparison keeps the earlier monitor on a tie, and starting from 0 leaves best null
  // when nothing overlaps.
  for (const Monitor& m : ordered)
    if (const int64_t area = Area(Intersection(m.rect, probe)); area > most) {
      most = area;
      best = &m;
    }
  if (best) return *best;
  int64_t nearest = std::numeric_limits<int64_t>::max();
  for (const Monitor& m : ordered)
    if (const int64_t gap = Gap(m.rect, probe); gap < nearest) {
      nearest = gap;
      best = &m;
    }
  return *best;
}

Monitor MonitorAt(std::span<const Monitor> monitors, POINT point) {
  return MonitorHolding(monitors, RECT{point.x, point.y, point.x + 1, point.y + 1});
}

Monitor PrimaryOf(std::span<const Monitor> monitors) {
  const std::vector<Monitor> ordered = PrimaryFirst(monitors);
  return ordered.empty() ? Monitor{} : ordered.front();
}

RECT CentredIn(SIZE size, const RECT& around, const RECT& area) {
  LONG x = (around.left + around.right) / 2 - size.cx / 2;
  LONG y = (around.top + around.bottom) / 2 - size.cy / 2;
  // The lower bound is applied last, so a size larger than the area keeps its top-left corner
  // inside. A width of 400 centred at 1200 starts at 1000, and an area ending at 1280 pulls it
  // back to 880.
  x = std::max(std::min(x, area.right - size.cx), area.left);
  y = std::max(std::min(y, area.bottom - size.cy), area.top);
  return RECT{x, y, x + size.cx, y + size.cy};
}

RECT KeptInside(const RECT& window, const RECT& area, bool sizable) {
  LONG width = window.right - window.left;
  LONG height = window.bottom - window.top;
  if (sizable) {
    // Shrinking comes before placing, because the position below is worked out from the final
    // width and height.
    width = std::min(width, std::max<LONG>(area.right - area.left, 0));
    height = std::min(height, std::max<LONG>(area.bottom - area.top, 0));
  }
  const LONG x = std::max(std::min(window.left, area.right - width), area.left);
  const LONG y = std::max(std::min(window.top, area.bottom - height), area.top);
  return RECT{x, y, x + width, y + height};
}

RECT StoredPlace(std::span<const Monitor> monitors, const RECT& stored) {
  if (monitors.empty() || IsEmpty(stored)) return stored;
  const Monitor holding = MonitorHolding(monitors, stored);
  // Doubling the overlap avoids a rounded half: 400x300 with 200 columns showing gives 2 * 60000
  // >= 120000, which still counts as there.
  if (2 * Area(Intersection(holding.rect, stored)) >= Area(stored))
    return KeptInside(stored, holding.work, true);
  // Its monitor is gone, or it lies where none is: brought whole onto the primary one.
  return KeptInside(stored, PrimaryOf(monitors).work, true);
}

std::vector<Monitor> Monitors() {
  const SIZE desktop = detail::DesktopSize();
  const RECT whole{0, 0, desktop.cx, desktop.cy};
  std::vector<Monitor> told;
  if (auto display = detail::CurrentDisplay()) told = display->Monitors();
  std::vector<Monitor> monitors;
  bool primary = false;
  for (Monitor m : told) {
    // What no window can reach is no monitor's: a monitor is cut to the desktop.
    m.rect = Intersection(m.rect, whole);
    // Skipped before the primary flag is looked at, so a primary outside the desktop leaves the
    // role to another monitor.
    if (IsEmpty(m.rect)) continue;
    m.work = Intersection(m.work, m.rect);
    if (IsEmpty(m.work)) m.work = m.rect;
    // Only the first monitor marked primary keeps the mark.
    m.primary = m.primary && !primary;
    primary = primary || m.primary;
    monitors.push_back(m);
  }
  if (monitors.empty()) monitors.push_back(Monitor{whole, whole, true});
  if (!primary) monitors.front().primary = true;
  return monitors;
}

Monitor PrimaryMonitor() {
  return PrimaryOf(Monitors());
}

Monitor MonitorOfRect(const RECT& rect) {
  return MonitorHolding(Monitors(), rect);
}

Monitor MonitorOfPoint(POINT point) {
  return MonitorAt(Monitors(), point);
}

Monitor MonitorOfWindow(HWND hwnd) {
  RECT rect{};
  if (!hwnd || !GetWindowRect(hwnd, &rect)) return PrimaryMonitor();
  return MonitorOfRect(rect);
}

}  // namespace pictavo::user
