// The sdl display's monitors: on X the server's RandR monitors (which `xrandr --setmonitor`
// makes too, where SDL sees only the outputs), elsewhere SDL's displays; each with its work area.
#include <algorithm>
#include <cstdio>

#include "platform/base/Geometry.h"
#include "platform/display/SdlInternal.h"
#include "platform/user/User.h"

namespace pictavo::display {
namespace {

bool SameMonitors(const std::vector<user::Monitor>& a, const std::vector<user::Monitor>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const user::Monitor& l, const user::Monitor& r) {
        return EqualRect(&l.rect, &r.rect) && EqualRect(&l.work, &r.work) && l.primary == r.primary;
      });
}

RECT FromSdl(const SDL_Rect& r, POINT origin) {
  return RECT{r.x - origin.x, r.y - origin.y, r.x + r.w - origin.x, r.y + r.h - origin.y};
}

// SDL's displays, the first one primary (SDL lists the primary output first).
std::vector<user::Monitor> SdlDisplays(POINT origin) {
  std::vector<user::Monitor> monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    SDL_Rect usable{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w < 1 || bounds.h < 1) continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0 || usable.w < 1 || usable.h < 1) usable = bounds;
    monitors.push_back(user::Monitor{FromSdl(bounds, origin), FromSdl(usable, origin), monitors.empty()});
  }
  return monitors;
}

}  // namespace

bool DesktopBounds(SDL_Rect* bounds) {
  const int count = SDL_GetNumVideoDisplays();
  bool any = false;
  for (int i = 0; i < count; ++i) {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(i, &display) != 0 || display.w < 1 || display.h < 1) continue;
    if (any) {
      SDL_UnionRect(bounds, &display, bounds);
    } else {
      *bounds = display;
      any = true;
    }
  }
  return any;
}

std::vector<user::Monitor> SdlDisplay::Monitors() const {
  if (m_monitorWatch) {
    std::vector<user::Monitor> monitors = m_monitorWatch->Monitors();
    for (user::Monitor& m : monitors) {
      OffsetRect(&m.rect, -m_origin.x, -m_origin.y);
      OffsetRect(&m.work, -m_origin.x, -m_origin.y);
    }
    if (!monitors.empty()) return monitors;
  }
  std::lock_guard lock(m_lock);
  return m_sdlMonitors;
}

void SdlDisplay::WatchMonitors() {
  if (m_x11) {
    m_monitorWatch = std::make_unique<x11::MonitorWatch>();
    if (!m_monitorWatch->Watching()) m_monitorWatch.reset();
  }
  // On X the server answers; SDL's displays are asked only where it cannot.
  if (m_monitorWatch) return;
  std::vector<user::Monitor> displays = SdlDisplays(m_origin);
  std::lock_guard lock(m_lock);
  m_sdlMonitors = std::move(displays);
}

// Monitors that come, go or change tell the windows, whose default processing keeps each on a
// monitor (a maximized one fills its monitor again).
void SdlDisplay::FollowMonitors() {
  if (m_monitorWatch) {
    if (!m_monitorWatch->Changed()) return;
    std::fprintf(stderr, "pictavo: sdl display: the monitors changed\n");
    user::DesktopSizeChanged();
    return;
  }
  bool changed = false;
  std::vector<user::Monitor> displays = SdlDisplays(m_origin);
  {
    std::lock_guard lock(m_lock);
    if (!SameMonitors(displays, m_sdlMonitors)) {
      m_sdlMonitors = std::move(displays);
      changed = true;
    }
  }
  if (!changed) return;
  std::fprintf(stderr, "pictavo: sdl display: the monitors changed\n");
  user::DesktopSizeChanged();
}

}  // namespace pictavo::display
