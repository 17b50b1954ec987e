// A dialog bigger than the screen it opens on: its window is cut to the screen and scroll bars
// (and the wheel) bring the rest of its client area into view, so that every control can be
// reached however small the screen is. Moving the focus to a control out of view scrolls to it.
#include <algorithm>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/DialogInternal.h"
#include "platform/user/DialogScroll.h"
#include "platform/user/Metrics.h"
#include "platform/user/Monitors.h"
#include "platform/user/Paint.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user::dialog {
namespace {

constexpr int kLine = 20;  // pixels per arrow click and per third of a wheel notch

bool Scrolls(const DialogState& state) {
  return state.contents.cx > 0 && state.contents.cy > 0;
}

int Extent(const DialogState& state, int bar) {
  return bar == SB_VERT ? state.contents.cy : state.contents.cx;
}

int Page(HWND dialog, int bar) {
  RECT client{};
  GetClientRect(dialog, &client);
  return bar == SB_VERT ? client.bottom : client.right;
}

void SetBar(HWND dialog, const DialogState& state, int bar) {
  const int pos = bar == SB_VERT ? state.scrolled.y : state.scrolled.x;
  SCROLLINFO info{sizeof info,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  Extent(state, bar) - 1,
                  static_cast<UINT>(std::max(Page(dialog, bar), 0)),
                  pos,
                  0};
  SetScrollInfo(dialog, bar, &info, TRUE);
}

// Moves the contents to show `pos` (clamped) at the top or left of the client area.
void ScrollTo(HWND dialog, DialogState& state, int bar, int pos) {
  const int most = std::max(Extent(state, bar) - Page(dialog, bar), 0);
  pos = std::clamp(pos, 0, most);
  LONG& now = bar == SB_VERT ? state.scrolled.y : state.scrolled.x;
  const int delta = static_cast<int>(now) - pos;
  if (delta == 0) return;
  now = pos;
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  for (HWND child : children) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child, nullptr, r.left + (bar == SB_HORZ ? delta : 0), r.top + (bar == SB_VERT ? delta : 0),
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetBar(dialog, state, bar);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ScrollBy(HWND dialog, DialogState& state, int bar, WPARAM code) {
  const int page = Page(dialog, bar);
  const int now = bar == SB_VERT ? state.scrolled.y : state.scrolled.x;
  int pos = now;
  switch (LOWORD(code)) {
    case SB_LINEUP:
      pos = now - kLine;
      break;
    case SB_LINEDOWN:
      pos = now + kLine;
      break;
    case SB_PAGEUP:
      pos = now - page;
      break;
    case SB_PAGEDOWN:
      pos = now + page;
      break;
    case SB_TOP:
      pos = 0;
      break;
    case SB_BOTTOM:
      pos = Extent(state, bar);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      pos = GetScrollInfo(dialog, bar, &info) ? info.nTrackPos : HIWORD(code);
      break;
    }
    default:
      return;
  }
  ScrollTo(dialog, state, bar, pos);
}

// The client area the dialog's controls need: its own, or more where the window was made smaller
// than its template (a window is never made bigger than the screen), with the controls' margin
// at the left and top kept at the right and bottom too.
SIZE Contents(HWND dialog, const RECT& client) {
  SIZE contents{client.right, client.bottom};
  RECT all{};
  bool any = false;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    if (!any) all = r;
    all = RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
               std::max(all.bottom, r.bottom)};
    any = true;
  }
  if (!any) return contents;
  if (all.right > client.right) contents.cx = all.right + std::max<LONG>(all.left, 0);
  if (all.bottom > client.bottom) contents.cy = all.bottom + std::max<LONG>(all.top, 0);
  return contents;
}

}  // namespace

void FitToDesktop(HWND dialog) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
  // A sizable dialog lays its controls out to the size it is given (no bigger than the screen).
  if (style & (WS_CHILD | WS_THICKFRAME)) return;
  auto state = StateOf(dialog);
  const bool scrolling = Scrolls(*state);
  // Laid out again from the top-left corner: the contents as the template has them.
  if (scrolling) {
    ScrollTo(dialog, *state, SB_VERT, 0);
    ScrollTo(dialog, *state, SB_HORZ, 0);
  }
  RECT window{};
  RECT client{};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  // The room is the work area of the monitor the dialog is on.
  const RECT work = MonitorOfRect(window).work;
  const SIZE desktop{work.right - work.left, work.bottom - work.top};
  const int barX = GetSystemMetrics(SM_CXVSCROLL);
  const int barY = GetSystemMetrics(SM_CYHSCROLL);
  const int frameX = (window.right - window.left) - client.right - ((style & WS_VSCROLL) ? barX : 0);
  const int frameY = (window.bottom - window.top) - client.bottom - ((style & WS_HSCROLL) ? barY : 0);
  const SIZE contents = scrolling ? state->contents : Contents(dialog, client);
  bool vertical = false;
  bool horizontal = false;
  // Each bar takes room from the other direction, so a second look may want the other bar too.
  for (int pass = 0; pass < 2; ++pass) {
    vertical = vertical || contents.cy > desktop.cy - frameY - (horizontal ? barY : 0);
    horizontal = horizontal || contents.cx > desktop.cx - frameX - (vertical ? barX : 0);
  }
  if (!vertical && !horizontal && !scrolling) return;
  // The bars' ranges are set once the window has its new size: a range set against the old
  // size in between (WM_SIZE) would find nothing to scroll and hide the bar again.
  state->contents = SIZE{};
  const int width = std::min<int>(contents.cx + frameX + (vertical ? barX : 0), desktop.cx);
  const int height = std::min<int>(contents.cy + frameY + (horizontal ? barY : 0), desktop.cy);
  const int x = std::max<int>(work.left, std::min<int>(window.left, work.right - width));
  const int y = std::max<int>(work.top, std::min<int>(window.top, work.bottom - height));
  ShowScrollBar(dialog, SB_VERT, vertical);
  ShowScrollBar(dialog, SB_HORZ, horizontal);
  SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  state->contents = contents;
  ClientResized(dialog);
}

void ClientResized(HWND dialog) {
  auto state = FindState(dialog);
  if (!state || !Scrolls(*state)) return;
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (!(GetWindowLong(dialog, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    SetBar(dialog, *state, bar);
    // A bigger window may show everything: the contents come back to their place.
    ScrollTo(dialog, *state, bar, bar == SB_VERT ? state->scrolled.y : state->scrolled.x);
  }
}

void ScrollIntoView(HWND dialog, HWND control) {
  if (!control) return;
  // A page inside the dialog may scroll as well: the nearest scrolls first, then the outer ones.
  for (HWND parent = GetParent(control); parent; parent = GetParent(parent)) {
    auto state = FindState(parent);
    if (state && Scrolls(*state)) {
      RECT r{};
      RECT client{};
      GetWindowRect(control, &r);
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      GetClientRect(parent, &client);
      const auto wanted = [](LONG now, LONG low, LONG high, LONG page) -> LONG {
        if (low < 0) return now + low;
        if (high > page) return now + std::min(high - page, low);
        return now;
      };
      ScrollTo(parent, *state, SB_VERT, wanted(state->scrolled.y, r.top, r.bottom, client.bottom));
      ScrollTo(parent, *state, SB_HORZ, wanted(state->scrolled.x, r.left, r.right, client.right));
    }
    if (parent == dialog || !(GetWindowLong(parent, GWL_STYLE) & WS_CHILD)) break;
  }
}

}  // namespace pictavo::user::dialog

using namespace pictavo::user::dialog;

void LayOutScrolling(HWND dialog, SIZE least, const std::function<void(int cx, int cy)>& layOut) {
  auto state = StateOf(dialog);
  if (state->layingOut) return;
  state->layingOut = true;
  const POINT kept = state->scrolled;
  // The controls are laid out afresh from the corner (some layouts start from where they are):
  // nothing is scrolled until they are.
  if (Scrolls(*state)) {
    ScrollTo(dialog, *state, SB_VERT, 0);
    ScrollTo(dialog, *state, SB_HORZ, 0);
  }
  state->contents = SIZE{};
  state->scrolled = POINT{};
  const DWORD style = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
  RECT client{};
  GetClientRect(dialog, &client);
  const int barX = GetSystemMetrics(SM_CXVSCROLL);
  const int barY = GetSystemMetrics(SM_CYHSCROLL);
  const int roomX = client.right + ((style & WS_VSCROLL) ? barX : 0);
  const int roomY = client.bottom + ((style & WS_HSCROLL) ? barY : 0);
  bool vertical = false;
  bool horizontal = false;
  // Each bar takes room from the other direction, so a second look may want the other bar too.
  for (int pass = 0; pass < 2; ++pass) {
    vertical = vertical || least.cy > roomY - (horizontal ? barY : 0);
    horizontal = horizontal || least.cx > roomX - (vertical ? barX : 0);
  }
  ShowScrollBar(dialog, SB_VERT, vertical);
  ShowScrollBar(dialog, SB_HORZ, horizontal);
  GetClientRect(dialog, &client);
  const int cx = std::max<int>(client.right, horizontal ? least.cx : 0);
  const int cy = std::max<int>(client.bottom, vertical ? least.cy : 0);
  layOut(cx, cy);
  if (vertical || horizontal) {
    state->contents = SIZE{cx, cy};
    for (int bar : {SB_HORZ, SB_VERT}) {
      if (!(bar == SB_VERT ? vertical : horizontal)) continue;
      SetBar(dialog, *state, bar);
      ScrollTo(dialog, *state, bar, bar == SB_VERT ? kept.y : kept.x);
    }
  }
  state->layingOut = false;
}

BOOL ScrollDialogContents(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool wheel = message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL;
  if (message != WM_VSCROLL && message != WM_HSCROLL && !wheel) return FALSE;
  // A scroll message from a control (a slider, a scroll bar control) is the program's.
  if (!wheel && lParam != 0) return FALSE;
  auto state = FindState(dialog);
  if (!state || !Scrolls(*state)) return FALSE;
  if (wheel) {
    // The wheel turned towards the user moves the view down; pushed right, right.
    const DWORD style = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
    const bool across = message == WM_MOUSEHWHEEL || !(style & WS_VSCROLL);
    const int bar = across ? SB_HORZ : SB_VERT;
    const int turned = static_cast<short>(HIWORD(wParam)) * 3 * kLine / WHEEL_DELTA;
    const int now = across ? state->scrolled.x : state->scrolled.y;
    ScrollTo(dialog, *state, bar, message == WM_MOUSEHWHEEL ? now + turned : now - turned);
    return TRUE;
  }
  ScrollBy(dialog, *state, message == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam);
  return TRUE;
}
