// The monitors of the desktop, and where windows go on them. The display answers which monitors
// there are, each time it is asked (a monitor may come or go while the program runs); every
// window placement asks here: a window maximizes on the monitor that holds most of it, a dialog
// opens on its owner's, a pop-up stays inside the monitor of its item, and a stored place counts
// only where it lies mostly on a monitor of the desktop as it is now.
#pragma once

#include <span>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::user {

struct Monitor {
  RECT rect{};  // desktop coordinates
  RECT work{};  // the part windows may cover: rect less the desktop's panels and docks
  bool primary = false;
};

// The policies, on any list of monitors (a list without any gives an empty Monitor / the input).

// The monitor holding most of `rect`; where none holds any of it, the nearest one (the primary
// at equal distance). {1500,10,1600,50} on LEFT 0..1280 + RIGHT 1280..3200: RIGHT.
Monitor MonitorHolding(std::span<const Monitor> monitors, const RECT& rect);
// The monitor showing `point`; the nearest one where none does.
Monitor MonitorAt(std::span<const Monitor> monitors, POINT point);
// The primary monitor (the first one when none is marked).
Monitor PrimaryOf(std::span<const Monitor> monitors);
// A rectangle of `size` centred on `around`, moved to lie wholly inside `area` (its top-left
// corner inside where it is larger): a dialog centred on its owner, on the owner's monitor.
RECT CentredIn(SIZE size, const RECT& around, const RECT& area);
// `window` moved (a sizable one also shrunk) to lie inside `area`; its top-left kept inside
// where it is larger.
RECT KeptInside(const RECT& window, const RECT& area, bool sizable);
// Where a window stored at `stored` opens on the desktop as it is now: where it was (kept
// inside that monitor's work area) when at least half of it lies on one monitor, else moved (and
// shrunk) into the primary's work area: its monitor is gone, or it lies where none is.
RECT StoredPlace(std::span<const Monitor> monitors, const RECT& stored);

// The display's monitors now: at least one, exactly one of them primary, each work area inside
// its monitor. Without a display, or one that tells none, the desktop is one monitor. Any thread.
std::vector<Monitor> Monitors();
Monitor PrimaryMonitor();
Monitor MonitorOfRect(const RECT& rect);
Monitor MonitorOfPoint(POINT point);
// The monitor holding most of the window (its rectangle on the desktop; a child's too); the
// primary for a window that is gone.
Monitor MonitorOfWindow(HWND hwnd);

}  // namespace pictavo::user
