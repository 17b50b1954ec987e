// The X server's monitors (RandR 1.5: the outputs' monitors and those `xrandr --setmonitor` makes)
// and the work area a window manager leaves (_NET_WORKAREA), asked on a connection of their own.
// Kept apart so that the X headers stay out of the other files.
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/user/Monitors.h"

struct _XDisplay;

namespace pictavo::display::x11 {

class MonitorWatch {
 public:
  // Not watching when DISPLAY names no server, or its server has no RandR 1.5.
  MonitorWatch();
  ~MonitorWatch();
  MonitorWatch(const MonitorWatch&) = delete;
  MonitorWatch& operator=(const MonitorWatch&) = delete;

  bool Watching() const { return m_display != nullptr; }
  // The active monitors as the server has them now (asked anew each time), in the root window's
  // coordinates, each with its part of the work area where a window manager tells one. Empty
  // when not watching or the server tells none. Any thread.
  std::vector<user::Monitor> Monitors();
  // True when the monitors or the work area differ from those of the last call. The server
  // tells of changed outputs and work areas, not of monitors set or deleted (xrandr
  // --setmonitor): those are asked for at most once a second.
  bool Changed();

 private:
  std::vector<user::Monitor> AskLocked();

  std::mutex m_lock;
  _XDisplay* m_display = nullptr;  // guarded by m_lock
  int m_eventBase = 0;
  std::vector<user::Monitor> m_last;                  // guarded by m_lock
  std::chrono::steady_clock::time_point m_lastAsked;  // guarded by m_lock
};

}  // namespace pictavo::display::x11
