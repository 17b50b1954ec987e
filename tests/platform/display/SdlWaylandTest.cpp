// The sdl display on a Wayland desktop: weston (its screen a window on an Xvfb of the test's),
// the program in a child process (this test binary again) with WAYLAND_DISPLAY naming it and no
// X display. SDL's Wayland driver would show a tip or a menu as the pop-up of the window under
// the pointer, and crashes without one: every kind of window is shown as the first one of a
// fresh display, then a tip while the pointer is over a window of the program, which then goes
// before the tip does. What shows is read from the X server's screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "platform/display/Display.h"
#include "platform/display/SdlDisplay.h"

// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/Weston.h"

namespace {

constexpr COLORREF kKindColor = RGB(230, 40, 160);
constexpr COLORREF kMainColor = RGB(20, 180, 220);

bool PumpUntil(const std::function<bool()>& condition, int guardMs = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  while (std::chrono::steady_clock::now() < deadline) {
    probe::PumpPending();
    if (condition()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return false;
}

// Where the X server's screen shows `color` (the first point of a 4-pixel grid), or {-1, -1}.
POINT FindOnScreen(Display* x, COLORREF color) {
  const int w = DisplayWidth(x, DefaultScreen(x));
  const int h = DisplayHeight(x, DefaultScreen(x));
  XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, w, h, AllPlanes, ZPixmap);
  POINT found{-1, -1};
  if (!image) return found;
  for (int py = 0; py < h && found.x < 0; py += 4)
    for (int px = 0; px < w; px += 4) {
      const unsigned long p = XGetPixel(image, px, py);
      if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == color) {
        found = POINT{px, py};
        break;
      }
    }
  XDestroyImage(image);
  return found;
}

// A fresh sdl display: SDL's video starts anew, with a connection to the compositor of its own.
pictavo::display::SdlDisplay* FreshDisplay() {
  setenv("PICTAVO_DISPLAY", "headless", 1);
  EXPECT_TRUE(pictavo::display::Initialize());
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  EXPECT_TRUE(pictavo::display::Initialize());
  return pictavo::display::Sdl();
}

HWND Painted(DWORD exStyle, DWORD style, HWND owner, const RECT& r, COLORREF color) {
  HWND hwnd = CreateWindowEx(exStyle, probe::ClassName(), "kind", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, nullptr, nullptr);
  SetWindowLongPtr(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(color));
  return hwnd;
}

// One kind of window: made and shown (its owner, when it has one, made but not shown), the
// window that shows for it returned.
struct Kind {
  const char* name;
  bool painted;  // shows kKindColor
  std::function<HWND(HWND owner)> show;
};

// A painted window of the class the display tells a kind by: a tip's, a drop-down list's.
HWND PaintedOfClass(const char* className, HWND owner, const RECT& r) {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, className, &wc)) {
    wc.lpfnWndProc = probe::Proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
  }
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, className, "", WS_POPUP, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, nullptr, nullptr);
  SetWindowLongPtr(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(kKindColor));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  return hwnd;
}

const Kind kKinds[] = {
    {"main window", true,
     [](HWND) {
       HWND w = Painted(0, WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 400, 300}, kKindColor);
       ShowWindow(w, SW_SHOW);
       return w;
     }},
    {"dialog", true,
     [](HWND owner) {
       HWND w = Painted(WS_EX_DLGMODALFRAME, WS_POPUP | WS_CAPTION | WS_SYSMENU, owner,
                        RECT{120, 120, 420, 320}, kKindColor);
       ShowWindow(w, SW_SHOW);
       return w;
     }},
    {"splash (an owned caption-less pop-up)", true,
     [](HWND owner) {
       HWND w = Painted(WS_EX_TOPMOST, WS_POPUP, owner, RECT{200, 200, 500, 400}, kKindColor);
       ShowWindow(w, SW_SHOW);
       return w;
     }},
    {"tool window", true,
     [](HWND owner) {
       HWND w = Painted(WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION, owner, RECT{200, 200, 400, 400}, kKindColor);
       ShowWindow(w, SW_SHOWNOACTIVATE);
       return w;
     }},
    {"drag image (click-through, no activation)", true,
     [](HWND) {
       HWND w = Painted(WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOPMOST, WS_POPUP,
                        nullptr, RECT{300, 300, 400, 360}, kKindColor);
       ShowWindow(w, SW_SHOWNOACTIVATE);
       return w;
     }},
    {"tip", true,
     [](HWND owner) {
       return PaintedOfClass("tooltips_class32", owner, RECT{300, 300, 450, 330});
     }},
    // The list box class paints itself: it shows, in its own colours.
    {"drop-down list", false,
     [](HWND owner) {
       return PaintedOfClass("ComboLBox", owner, RECT{60, 80, 260, 200});
     }},
};

// The program on the sdl display through SDL's Wayland driver. Runs only as the child of the
// tests below.
TEST(SdlWaylandChild, EveryKindOfWindowShowsFirst) {
  if (!std::getenv("PICTAVO_SDL_WAYLAND_CHILD")) GTEST_SKIP() << "run by SdlWayland";
  const std::string xDisplay = std::getenv("PICTAVO_TEST_X_DISPLAY");
  unsetenv("DISPLAY");
  Display* x = XOpenDisplay(xDisplay.c_str());
  ASSERT_NE(x, nullptr);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    pictavo::display::SdlDisplay* sdl = FreshDisplay();
    ASSERT_NE(sdl, nullptr);
    HWND owner = Painted(0, WS_OVERLAPPEDWINDOW, nullptr, RECT{50, 50, 600, 500}, kMainColor);
    const HWND shown = kind.show(owner);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return sdl->ReadBack(shown) != nullptr; })) << "no native window";
    if (kind.painted)
      EXPECT_TRUE(PumpUntil([&] { return FindOnScreen(x, kKindColor).x >= 0; })) << "not on the screen";
    // The owner comes after it, and goes before it.
    ShowWindow(owner, SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return FindOnScreen(x, kMainColor).x >= 0; }));
    DestroyWindow(owner);
    if (IsWindow(shown)) DestroyWindow(shown);
    probe::PumpPending();
  }
  // A menu, the first window shown: its loop ends once it is on the screen.
  {
    pictavo::display::SdlDisplay* sdl = FreshDisplay();
    ASSERT_NE(sdl, nullptr);
    HWND owner = Painted(0, WS_OVERLAPPEDWINDOW, nullptr, RECT{50, 50, 600, 500}, kMainColor);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "&Fade");
    AppendMenu(menu, MF_STRING, 2, "&Wipe");
    static pictavo::display::SdlDisplay* s_sdl = nullptr;
    static bool s_menuShown = false;
    s_sdl = sdl;
    s_menuShown = false;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND popup = FindWindow("#32768", nullptr);
      if (popup && s_sdl->ReadBack(popup)) {
        s_menuShown = true;
        KillTimer(nullptr, id);
        EndMenu();
      }
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr);
    EXPECT_TRUE(s_menuShown) << "menu";
    DestroyMenu(menu);
    DestroyWindow(owner);
    probe::PumpPending();
  }
  // A tip over the window the pointer is in (the one SDL would make it the pop-up of); that
  // window hidden under it, then the tip, then both shown again and gone.
  {
    pictavo::display::SdlDisplay* sdl = FreshDisplay();
    ASSERT_NE(sdl, nullptr);
    HWND main = Painted(0, WS_OVERLAPPEDWINDOW, nullptr, RECT{50, 50, 600, 500}, kMainColor);
    ShowWindow(main, SW_SHOW);
    POINT at{-1, -1};
    ASSERT_TRUE(PumpUntil([&] { return (at = FindOnScreen(x, kMainColor)).x >= 0; }));
    XWarpPointer(x, 0, DefaultRootWindow(x), 0, 0, 0, 0, at.x + 40, at.y + 40);
    XFlush(x);
    probe::PumpPending();
    HWND tip = Painted(WS_EX_TOPMOST, WS_POPUP, main, RECT{100, 100, 300, 160}, kKindColor);
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return FindOnScreen(x, kKindColor).x >= 0; })) << "the tip";
    ShowWindow(main, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return FindOnScreen(x, kMainColor).x < 0; }));
    ShowWindow(tip, SW_HIDE);
    ShowWindow(main, SW_SHOW);
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return FindOnScreen(x, kKindColor).x >= 0; })) << "the tip again";
    DestroyWindow(main);
    probe::PumpPending();
  }
  XCloseDisplay(x);
}

TEST(SdlWayland, EveryKindOfWindowShowsOnAWaylandDesktop) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::WestonSession::Installed())
    GTEST_SKIP() << "Xvfb or weston is not installed (scripts/install-deps.sh installs them)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const pictavo::test::ScratchDir scratch;
  pictavo::test::WestonSession weston(server.Display(), scratch / "run");
  ASSERT_TRUE(weston.Running()) << "weston did not start";
  const probe::ChildResult child = probe::RunTestInChild("SdlWaylandChild.EveryKindOfWindowShowsFirst",
                                                         {{"PICTAVO_SDL_WAYLAND_CHILD", "1"},
                                                          {"PICTAVO_TEST_X_DISPLAY", server.Display()},
                                                          {"WAYLAND_DISPLAY", weston.Socket()},
                                                          {"XDG_RUNTIME_DIR", weston.Runtime().string()},
                                                          {"DISPLAY", ""},
                                                          {"SDL_VIDEODRIVER", "wayland"}},
                                                         240000);
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

// A Wayland display that cannot be used: the program says so and shows its windows elsewhere.
TEST(SdlWayland, AWaylandDisplayThatCannotBeUsedIsSaidAndLeft) {
  const pictavo::test::ScratchDir scratch;
  const probe::ChildResult child = probe::RunTestInChild("SdlWaylandChild.AnUnusableDisplayIsLeft",
                                                         {{"PICTAVO_SDL_WAYLAND_GONE_CHILD", "1"},
                                                          {"WAYLAND_DISPLAY", "wayland-nobody"},
                                                          {"XDG_RUNTIME_DIR", scratch.Path()},
                                                          {"DISPLAY", ""},
                                                          {"SDL_VIDEODRIVER", "wayland"}});
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("SDL_VIDEODRIVER=wayland cannot be used"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("pictavo: no display can be opened"), std::string::npos) << child.output;
}

TEST(SdlWaylandChild, AnUnusableDisplayIsLeft) {
  if (!std::getenv("PICTAVO_SDL_WAYLAND_GONE_CHILD")) GTEST_SKIP() << "run by SdlWayland";
  unsetenv("DISPLAY");
  unsetenv("PICTAVO_DISPLAY");
  ASSERT_TRUE(pictavo::display::Initialize());
  EXPECT_EQ(pictavo::display::Sdl(), nullptr);
}

}  // namespace
