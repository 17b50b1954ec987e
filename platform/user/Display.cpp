// The display the windows appear on, and what it composes.
#include "platform/user/Display.h"

#include <mutex>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/WorkArea.h"
#include "platform/user/Message.h"
#include "platform/user/Monitors.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Holds the one installed display and connects it with the window table: the desktop's size, the
// room for pop-ups and the descriptions of top-level windows a display composes. The display
// pointer has its own lock, while windows are read and changed under UserLock. Calls into the
// display and messages to windows are made with neither lock held, since both may come back into
// this layer. SetDisplay and DesktopSizeChanged both end up resizing the desktop window through
// TakeDesktopSize.
struct Installed {
  std::mutex lock;
  std::shared_ptr<Display> display;  // guarded by lock
};
Installed& TheInstalled() {
  static Installed* installed = new Installed;
  return *installed;
}

// Hidden windows get their pixels only when asked for by name: most never show.
TopLevelWindow DescribeLocked(Window* w, bool withSurface) {
  // The caller holds UserLock, as the surface may be created here and the window's fields are read
  // directly.
  TopLevelWindow out;
  out.hwnd = w->handle;
  out.rect = WindowRectScreenLocked(w);
  // A window with redrawOff set counts as visible even without WS_VISIBLE; a minimized one does
  // not count in either case.
  out.visible = ((w->style & WS_VISIBLE) || w->redrawOff) && !(w->style & WS_MINIMIZE);
  if (!w->surface && (withSurface || out.visible)) ResizeSurfaceLocked(w);
  out.surface = w->surface;
  if (w->shape) out.shape = w->shape->Rects();
  return out;
}

}  // namespace

// Returns a counted reference, so the display stays alive during the caller's use even if
// SetDisplay replaces it meanwhile.
std::shared_ptr<Display> CurrentDisplay() {
  auto& installed = TheInstalled();
  std::lock_guard lock(installed.lock);
  return installed.display;
}

SIZE DesktopSize() {
  if (auto display = CurrentDisplay()) return display->DesktopSize();
  return gdi::DesktopSize();
}

// The desktop window takes the display's size.
void TakeDesktopSize() {
  // Asked before UserLock is taken, because the display's answer may itself need that lock.
  const SIZE size = DesktopSize();
  std::lock_guard lock(UserLock());
  Window* desktop = DesktopLocked();
  desktop->rect = desktop->client = RECT{0, 0, size.cx, size.cy};
  // The old surface has the old size, so it is dropped.
  desktop->surface.reset();
}

}  // namespace pictavo::user::detail

namespace pictavo::user {

void SetDisplay(std::shared_ptr<Display> display) {
  {
    auto& installed = detail::TheInstalled();
    std::lock_guard lock(installed.lock);
    installed.display = display;
  }
  if (display) {
    // A weak reference keeps the size provider from holding the display alive; once the display is
    // gone, the provider answers 1280 x 800.
    std::weak_ptr<Display> weak = display;
    gdi::SetDesktopSizeProvider([weak]() -> SIZE {
      if (auto d = weak.lock()) return d->DesktopSize();
      return SIZE{1280, 800};
    });
  }
  // As on every desktop: the work area is the primary monitor's.
  gdi::SetWorkAreaProvider([] { return PrimaryMonitor().work; });
  // Comes after the display and providers are in place, so the desktop window gets the new size.
  detail::TakeDesktopSize();
}

RECT PopupRoom(HWND owner) {
  RECT item{};
  if (!owner || !GetWindowRect(owner, &item)) return PrimaryMonitor().rect;
  return PopupRoom(owner, item);
}

RECT PopupRoom(HWND owner, const RECT& item) {
  RECT room{};
  // An empty rectangle is refused even when the display answers true: 0, 0, 0, 0 fails 0 < 0 and
  // the item's monitor is used instead.
  if (auto display = detail::CurrentDisplay(); display && owner && display->PopupRoom(owner, &room) &&
                                               room.left < room.right && room.top < room.bottom)
    return room;
  return MonitorOfRect(item).rect;
}

void DesktopSizeChanged() {
  detail::TakeDesktopSize();
  const SIZE size = detail::DesktopSize();
  std::vector<HWND> shown;
  {
    std::lock_guard lock(detail::UserLock());
    // Handles are collected under the lock and messaged after it, as window procedures run during
    // SendMessage and may change the list of children.
    for (detail::Window* w : detail::DesktopLocked()->children)
      if (w->style & WS_VISIBLE) shown.push_back(w->handle);
  }
  // A window told earlier may have destroyed a later one, hence the check. The 32 is the colour
  // depth in bits per pixel that WM_DISPLAYCHANGE carries in wParam.
  for (HWND hwnd : shown)
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(size.cx, size.cy));
}

std::shared_ptr<Display> GetDisplay() {
  return detail::CurrentDisplay();
}

std::vector<TopLevelWindow> TopLevelWindows() {
  std::lock_guard lock(detail::UserLock());
  const auto& children = detail::DesktopLocked()->children;
  std::vector<TopLevelWindow> out;
  out.reserve(children.size());
  // Children are kept topmost first, so walking them backwards gives the bottom-to-top order.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    out.push_back(detail::DescribeLocked(*it, false));
  return out;
}

bool DescribeTopLevelWindow(HWND hwnd, TopLevelWindow* out) {
  std::lock_guard lock(detail::UserLock());
  detail::Window* w = detail::FindLocked(hwnd);
  // A child window or an unknown handle gives false and leaves the output untouched; a found
  // window gets a surface even while hidden.
  if (!w || !detail::IsTopLevel(w) || !out) return false;
  *out = detail::DescribeLocked(w, true);
  return true;
}

}  // namespace pictavo::user
