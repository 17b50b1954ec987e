// A keyboard user's walk through a dialog's Tab stops on the headless display: Tab pressed as the
// keyboard presses it, and at each stop the pixels around the control that took the focus compared
// with what they were before it had it. A stop whose pixels did not change shows no focus.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/mfc/WinThread.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"

namespace pictavo::test {

struct FocusStop {
  HWND control = nullptr;
  int id = 0;
  bool shown = false;  // the control looked different with the focus than without
};

// The pixels of the top-level window around `control` (its window rectangle and `margin` pixels
// about it, where a focus frame may lie), as they are on the screen once pending paints are done.
inline std::vector<uint32_t> PixelsAround(HWND control, int margin = 2) {
  const HWND top = ::GetAncestor(control, GA_ROOT);
  ::RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  pictavo::user::TopLevelWindow window;
  std::vector<uint32_t> pixels;
  if (!pictavo::user::DescribeTopLevelWindow(top, &window) || !window.surface) return pixels;
  RECT r{};
  ::GetWindowRect(control, &r);
  const LONG width = window.rect.right - window.rect.left, height = window.rect.bottom - window.rect.top;
  for (LONG y = std::max<LONG>(0, r.top - margin - window.rect.top);
       y < std::min<LONG>(height, r.bottom + margin - window.rect.top); ++y)
    for (LONG x = std::max<LONG>(0, r.left - margin - window.rect.left);
         x < std::min<LONG>(width, r.right + margin - window.rect.left); ++x)
      pixels.push_back(window.surface->Row(static_cast<int>(y))[static_cast<size_t>(x)]);
  return pixels;
}

// One key press (with Shift when `shift`) and the messages it makes, through the windows' own
// key handling; a dialog not in a sheet or a modal loop navigates by `dialog`.
inline void PressTab(HWND dialog, bool shift = false) {
  if (shift) pictavo::user::InjectKey({VK_SHIFT, true});
  pictavo::user::InjectKey({VK_TAB, true});
  pictavo::user::InjectKey({VK_TAB, false});
  if (shift) pictavo::user::InjectKey({VK_SHIFT, false});
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (AfxPreTranslateMessage(&msg) || ::IsDialogMessage(dialog, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// Tab from `start` (focused first) through the stops of `dialog` until the walk comes back to
// `start` or `limit` presses were made: each stop reached, with whether it showed the focus.
inline std::vector<FocusStop> WalkTabStops(HWND dialog, HWND start, int limit = 40) {
  std::vector<FocusStop> stops;
  ::SetFocus(start);
  for (int press = 0; press < limit; ++press) {
    const HWND from = ::GetFocus();
    const HWND next = ::GetNextDlgTabItem(dialog, from, FALSE);
    if (next == nullptr || next == from) break;
    const std::vector<uint32_t> before = PixelsAround(next);
    PressTab(dialog);
    const HWND now = ::GetFocus();
    FocusStop stop;
    stop.control = now;
    stop.id = ::GetDlgCtrlID(now);
    stop.shown = now == next && PixelsAround(next) != before;
    stops.push_back(stop);
    if (now == start) break;
  }
  return stops;
}

// The stops that showed no focus, as "id (class)" words for a failure message.
inline std::string StopsWithoutFocus(const std::vector<FocusStop>& stops) {
  std::string words;
  for (const FocusStop& stop : stops) {
    if (stop.shown) continue;
    char name[64] = {};
    ::GetClassName(stop.control, name, sizeof name);
    words += std::to_string(stop.id) + " (" + name + ") ";
  }
  return words;
}

}  // namespace pictavo::test
