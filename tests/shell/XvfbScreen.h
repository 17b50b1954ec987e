// What the shell's tests on a real X server share: a guarded wait, and the screen saved as a PNG
// for a person to look at.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/display/Png.h"
#include "platform/gdi/Surface.h"
// Last: the X headers define macros (None, True, Status) that would rename names included later.
#include "tests/support/Xvfb.h"

namespace shelltest {

// Waits for `done` with a guard that only ends a hopeless wait; false when it never came.
template <class F>
bool WaitFor(F done, int guardMs = 60000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    usleep(20000);
  }
  return false;
}

// The whole screen as a PNG.
inline void SaveScreen(::Display* x, const std::string& path) {
  const int w = DisplayWidth(x, DefaultScreen(x));
  const int h = DisplayHeight(x, DefaultScreen(x));
  XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, w, h, AllPlanes, ZPixmap);
  if (!image) return;
  pictavo::gdi::Surface surface(w, h);
  for (int py = 0; py < h; ++py) {
    auto row = surface.Row(py);
    for (int px = 0; px < w; ++px) {
      const unsigned long p = XGetPixel(image, px, py);
      row[static_cast<size_t>(px)] =
          pictavo::gdi::PixelFromColor(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  }
  XDestroyImage(image);
  pictavo::display::WritePng(surface, path);
}

}  // namespace shelltest
