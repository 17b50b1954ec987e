/*
 * Reads the monitor list and the window manager's work area from the X server and joins them, each
 * monitor getting its share of the area. The constructor selects the root window's events and
 * takes a first reading as the baseline. From then on Changed() drains the event queue and, when
 * an event or the elapsed time calls for it, asks again and compares with m_last. Monitors() asks
 * through the same AskLocked() but leaves m_last alone, so a change it sees is still reported by
 * Changed(). Both hold m_lock, since they share the connection.
 */
#include "platform/display/XMonitors.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/Geometry.h"
#include "platform/display/XServer.h"

// Last: the X headers define macros (None, True, Status) that would rename names included later.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace pictavo::display::x11 {
namespace {

// A CARDINAL[] property of the root window; empty when it is not there.
std::vector<long> RootCardinals(Display* display, const char* name, long most) {
  // `most` counts 32-bit units, which here is the number of values.
  std::vector<long> values;
  const Atom atom = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, most, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && data) {
    // Xlib hands format 32 data over as an array of long, even where long has 64 bits.
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

// The work area of the desktop shown now, as a window manager announces it; empty when none does.
RECT WorkArea(Display* display) {
  const std::vector<long> current = RootCardinals(display, "_NET_CURRENT_DESKTOP", 1);
  const std::vector<long> areas = RootCardinals(display, "_NET_WORKAREA", 4 * 64);
  const size_t desktop = current.empty() ? 0 : static_cast<size_t>(std::max(0L, current[0]));
  // The property holds x, y, width and height for each desktop: desktop 2 starts at index 8 and
  // needs 12 values. When the list is too short for the current desktop, the first desktop's area
  // serves.
  const size_t at = (4 * desktop + 3 < areas.size()) ? 4 * desktop : 0;
  if (areas.size() < at + 4 || areas[at + 2] <= 0 || areas[at + 3] <= 0) return RECT{};
  return RECT{static_cast<LONG>(areas[at]), static_cast<LONG>(areas[at + 1]),
              static_cast<LONG>(areas[at] + areas[at + 2]), static_cast<LONG>(areas[at + 1] + areas[at + 3])};
}

RECT Intersection(const RECT& a, const RECT& b) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  // Rectangles that only share an edge have nothing in common and give the empty RECT.
  return (r.left < r.right && r.top < r.bottom) ? r : RECT{};
}

}  // namespace

MonitorWatch::MonitorWatch() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &m_eventBase, &error) || !XRRQueryVersion(display, &major, &minor) ||
      major < 1 || (major == 1 && minor < 5)) {
    std::fprintf(stderr,
                 "pictavo: sdl display: the X server tells no monitors (RandR %d.%d); SDL's are used\n",
                 major, minor);
    XCloseDisplay(display);
    return;
  }
  const Window root = DefaultRootWindow(display);
  XRRSelectInput(display, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  // The work area comes and goes with a window manager's panels.
  XSelectInput(display, root, PropertyChangeMask);
  XFlush(display);
  OutliveServer(display);
  // AskLocked() returns an empty list while m_display is null, so this comes before the first
  // reading. No lock is needed yet, as no other thread can have the object.
  m_display = display;
  m_last = AskLocked();
  m_lastAsked = std::chrono::steady_clock::now();
}

MonitorWatch::~MonitorWatch() {
  CloseOutliving(m_display);
}

std::vector<user::Monitor> MonitorWatch::Monitors() {
  std::lock_guard lock(m_lock);
  return AskLocked();
}

std::vector<user::Monitor> MonitorWatch::AskLocked() {
  std::vector<user::Monitor> monitors;
  if (!m_display) return monitors;
  ErrorTrap trap(m_display);
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(m_display, DefaultRootWindow(m_display), True, &count);
  const RECT work = WorkArea(m_display);
  for (int i = 0; info && i < count; ++i) {
    user::Monitor m;
    // With a work area of (0, 27)-(3200, 1080), a monitor at x 1920 that is 1280 wide and 1080
    // high gets (1920, 27)-(3200, 1080).
    m.rect = RECT{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
    // A work area spans the screen; each monitor has the part of it on itself.
    m.work = work.right > work.left ? Intersection(work, m.rect) : m.rect;
    m.primary = info[i].primary != 0;
    monitors.push_back(m);
  }
  if (info) XRRFreeMonitors(info);
  // Failed() waits for the server's answers; an error in any request above, the work area's
  // included, discards the whole list.
  if (trap.Failed()) monitors.clear();
  return monitors;
}

bool MonitorWatch::Changed() {
  constexpr auto kAskEvery = std::chrono::seconds(1);
  std::lock_guard lock(m_lock);
  if (!m_display) return false;
  bool told = false;
  while (XPending(m_display) > 0) {
    XEvent event{};
    XNextEvent(m_display, &event);
    XRRUpdateConfiguration(&event);
    if (event.type == PropertyNotify) {
      const Atom atom = event.xproperty.atom;
      told = told || atom == XInternAtom(m_display, "_NET_WORKAREA", False) ||
             atom == XInternAtom(m_display, "_NET_CURRENT_DESKTOP", False);
    } else if (event.type == m_eventBase + RRScreenChangeNotify || event.type == m_eventBase + RRNotify) {
      told = true;
    }
  }
  const auto now = std::chrono::steady_clock::now();
  // An event skips the wait; without one, a call 0.4 s after the last asking returns here.
  if (!told && now - m_lastAsked < kAskEvery) return false;
  m_lastAsked = now;
  std::vector<user::Monitor> monitors = AskLocked();
  // The four-iterator form also finds lists of different length unequal; the same monitors in
  // another order count as a change.
  const bool same = std::equal(monitors.begin(), monitors.end(), m_last.begin(), m_last.end(),
                               [](const user::Monitor& a, const user::Monitor& b) {
                                 return EqualRect(&a.rect, &b.rect) && EqualRect(&a.work, &b.work) &&
                                        a.primary == b.primary;
                               });
  m_last = std::move(monitors);
  return !same;
}

}  // namespace pictavo::display::x11
