/*
 * Builds pictures of the desktop from the windows' own surfaces and writes them as PNG files. The
 * display's Compose and SaveSnapshot only pass its fixed size to free functions, which need no
 * display object; all composing ends in ComposeBelow. The lock covers just the monitors and the
 * idle handler.
 */
#include "platform/display/Headless.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/display/Png.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

namespace pictavo::display {
namespace {

// Copies the part of `src` inside `clip` (source coordinates) to `dest` at `at`.
void Blit(gdi::Surface& dest, const gdi::Surface& src, POINT at, const RECT& clip) {
  // The limits are in source coordinates. With at.x = -10, a source 100 wide and a target 50 wide,
  // left is 10 and right is 60, so 50 pixels land in target columns 0 to 49.
  const int left = std::max<int>({clip.left, 0, -at.x});
  const int top = std::max<int>({clip.top, 0, -at.y});
  const int right = std::min<int>({clip.right, src.Width(), dest.Width() - at.x});
  const int bottom = std::min<int>({clip.bottom, src.Height(), dest.Height() - at.y});
  // Also keeps a negative width from becoming a huge size in memcpy.
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* from = src.Row(y).data() + left;
    uint32_t* to = dest.Row(y + at.y).data() + at.x + left;
    std::memcpy(to, from, static_cast<size_t>(right - left) * sizeof(uint32_t));
  }
}

}  // namespace

HeadlessDisplay::HeadlessDisplay(SIZE desktop) : m_size(desktop) {}

DWORD HeadlessDisplay::IdleWait(user::IdleWait kind) {
  // Called on a copy, after the lock is released, so the handler may itself call SetMonitors or
  // SetIdleHandler without deadlock.
  IdleHandler handler;
  {
    std::lock_guard lock(m_lock);
    handler = m_idle;
  }
  return handler ? handler(kind) : INFINITE;
}

std::vector<user::Monitor> HeadlessDisplay::Monitors() const {
  std::lock_guard lock(m_lock);
  return m_monitors;
}

void HeadlessDisplay::SetMonitors(std::vector<user::Monitor> monitors) {
  std::lock_guard lock(m_lock);
  m_monitors = std::move(monitors);
}

void HeadlessDisplay::SetIdleHandler(IdleHandler handler) {
  std::lock_guard lock(m_lock);
  m_idle = std::move(handler);
}

std::shared_ptr<gdi::Surface> HeadlessDisplay::Compose() const {
  return ComposeDesktop(m_size);
}

bool HeadlessDisplay::SaveSnapshot(const std::string& path, HWND hwnd) const {
  return WriteSnapshot(m_size, path, hwnd);
}

std::shared_ptr<gdi::Surface> ComposeDesktop(SIZE size) {
  return ComposeBelow(RECT{0, 0, size.cx, size.cy}, nullptr);
}

std::shared_ptr<gdi::Surface> ComposeBelow(const RECT& area, HWND above) {
  auto composed = std::make_shared<gdi::Surface>(std::max<int>(1, area.right - area.left),
                                                 std::max<int>(1, area.bottom - area.top));
  composed->Fill(gdi::PixelFromColor(GetSysColor(COLOR_DESKTOP)));
  for (const user::TopLevelWindow& w : user::TopLevelWindows()) {
    // The windows come bottom first: later ones overwrite earlier ones, and everything from
    // `above` upwards is left out.
    if (w.hwnd == above) break;
    if (!w.visible || !w.surface) continue;
    // For an area starting at 100,50 a window at 130,40 gets 30,-10, and Blit drops its first ten
    // rows.
    const POINT at{w.rect.left - area.left, w.rect.top - area.top};
    if (w.shape.empty()) {
      Blit(*composed, *w.surface, at, w.surface->Bounds());
    } else {
      for (const RECT& piece : w.shape) Blit(*composed, *w.surface, at, piece);
    }
  }
  return composed;
}

bool WriteSnapshot(SIZE size, const std::string& path, HWND hwnd) {
  if (!hwnd) return WritePng(*ComposeDesktop(size), path);
  user::TopLevelWindow window;
  // A single window is written from its own surface, so windows covering it do not show.
  if (!user::DescribeTopLevelWindow(hwnd, &window) || !window.surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return WritePng(*window.surface, path);
}

bool ParseDesktopSize(const char* text, SIZE* size) {
  if (!text || !size) return false;
  const char* end = text + std::strlen(text);
  const char* x = std::find(text, end, 'x');
  if (x == end) return false;
  int width = 0;
  int height = 0;
  auto [p1, e1] = std::from_chars(text, x, width);
  auto [p2, e2] = std::from_chars(x + 1, end, height);
  // Both numbers must use up their whole side of the 'x': "1280x800x2" and "1280x800 " fail, and
  // *size stays untouched.
  if (e1 != std::errc() || e2 != std::errc() || p1 != x || p2 != end) return false;
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
  *size = SIZE{width, height};
  return true;
}

}  // namespace pictavo::display
