// The sdl display on a Wayland desktop: weston (its screen a window on an Xvfb of the test's),
// the program in a child process (this test binary again) with WAYLAND_DISPLAY naming it and no
// X display. SDL's Wayland driver would show a tip or a menu as the pop-up of the window under
// the pointer, and crashes without one: every kind of window is shown as the first one of a
// fresh display, then a tip while the pointer is over a window of the program, which then goes
// before the tip does. What shows is read from the X server's screen. With weston's mouse (xdotool
// on its screen): menus and drop-down lists open at their items and take the clicks, and a modal
// dialog comes back in front of the window it holds when that window is clicked, where it was,
// with the keyboard, and the click acts on no window; near a smaller window's edges a context
// menu, its submenu and a drop-down list show whole inside that window, where they are drawn, and
// take the clicks. A compositor without a seat is told apart before SDL's Wayland driver dies on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "platform/display/Display.h"
#include "platform/display/Png.h"
#include "platform/display/SdlDisplay.h"
#include "platform/gdi/Surface.h"
#include "platform/kernel/Time.h"
#include "platform/user/Controls.h"
#include "platform/user/Display.h"

// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/SnapshotPath.h"
#include "tests/support/Sway.h"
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

// Where a window's client area, painted `color`, begins on the X server's screen, to the pixel;
// {-1, -1} when it does not show.
POINT ScreenOriginOf(Display* x, COLORREF color) {
  POINT p = FindOnScreen(x, color);
  if (p.x < 0) return p;
  auto shows = [&](int px, int py) {
    return px >= 0 && py >= 0 && pictavo::test::ScreenColorAt(x, px, py) == color;
  };
  while (shows(p.x - 1, p.y)) --p.x;
  while (shows(p.x, p.y - 1)) --p.y;
  return p;
}

// How much of the window's own pixels the screen shows at `screen` (its top-left corner there):
// the share of a grid of its points.
double ShownShareAt(Display* x, HWND hwnd, POINT screen) {
  pictavo::user::TopLevelWindow window;
  if (!pictavo::user::DescribeTopLevelWindow(hwnd, &window) || !window.surface) return 0;
  if (screen.x < 0 || screen.y < 0) return 0;
  const int w = std::min(window.surface->Width(), DisplayWidth(x, DefaultScreen(x)) - screen.x);
  const int h = std::min(window.surface->Height(), DisplayHeight(x, DefaultScreen(x)) - screen.y);
  if (w <= 0 || h <= 0) return 0;
  XImage* image = XGetImage(x, DefaultRootWindow(x), screen.x, screen.y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return 0;
  int same = 0, all = 0;
  for (int y = 0; y < h; ++y)
    for (int px = 0; px < w; ++px) {
      same += (window.surface->Row(y)[static_cast<size_t>(px)] & 0xFFFFFF) ==
              (XGetPixel(image, px, y) & 0xFFFFFF);
      ++all;
    }
  XDestroyImage(image);
  return all ? static_cast<double>(same) / all : 0;
}

POINT Center(const RECT& r) {
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Steps played one after another from a timer, so inside any loop that runs meanwhile (a menu's
// too); each says when it is done.
std::vector<std::function<bool()>> s_steps;
size_t s_nextStep = 0;
DWORD s_stepsEnd = 0;

// Plays `steps` within `guardMs`; how many were done.
size_t PlaySteps(std::vector<std::function<bool()>> steps, int guardMs) {
  s_steps = std::move(steps);
  s_nextStep = 0;
  s_stepsEnd = GetTickCount() + static_cast<DWORD>(guardMs) - 10000;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    static bool running = false;
    // A step not done in time: a menu left open is closed, so that its loop ends.
    if (static_cast<int32_t>(GetTickCount() - s_stepsEnd) > 0) EndMenu();
    if (running || s_nextStep >= s_steps.size()) return;
    running = true;
    if (s_steps[s_nextStep]()) ++s_nextStep;
    running = false;
  });
  PumpUntil([&] { return s_nextStep >= s_steps.size(); }, guardMs);
  KillTimer(nullptr, timer);
  const size_t done = s_nextStep;
  s_steps.clear();
  return done;
}

// The X server's whole screen written to the test's snapshot `name`; its path.
std::string WriteScreen(Display* x, const char* name) {
  const std::string shot = pictavo::test::SnapshotPath(name);
  XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(DisplayWidth(x, 0)),
                            static_cast<unsigned>(DisplayHeight(x, 0)), AllPlanes, ZPixmap);
  if (!image) return "(no image of the screen)";
  pictavo::gdi::Surface screen(image->width, image->height);
  for (int y = 0; y < image->height; ++y)
    for (int px = 0; px < image->width; ++px)
      screen.Row(y)[static_cast<size_t>(px)] = static_cast<uint32_t>(XGetPixel(image, px, y)) | 0xFF000000u;
  XDestroyImage(image);
  pictavo::display::WritePng(screen, shot);
  return shot;
}

constexpr COLORREF kDialogColor = RGB(250, 200, 30);

// A user with a mouse on a Wayland desktop: the View menu of a menu bar opened and "Options..."
// picked, a drop-down list opened and its fourth item picked, a modal dialog whose owner is
// clicked again and again (a key typed after each click), then its Cancel, and a key pressed after
// a tip came and went. The main window fills
// the screen, so that whatever stands behind it is out of sight; the mouse is weston's, moved by
// xdotool on its screen.
TEST(SdlWaylandChild, MenusListsAndDialogsTakeTheMouse) {
  if (!std::getenv("PICTAVO_SDL_WAYLAND_MOUSE_CHILD")) GTEST_SKIP() << "run by SdlWayland";
  const std::string xDisplay = std::getenv("PICTAVO_TEST_X_DISPLAY");
  unsetenv("DISPLAY");
  Display* x = XOpenDisplay(xDisplay.c_str());
  ASSERT_NE(x, nullptr);
  pictavo::display::SdlDisplay* sdl = FreshDisplay();
  ASSERT_NE(sdl, nullptr);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 201, "&New");
  AppendMenu(file, MF_STRING, 202, "E&xit");
  HMENU view = CreatePopupMenu();
  AppendMenu(view, MF_STRING, 101, "&Toolbar");
  AppendMenu(view, MF_STRING, 102, "&Options...");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
  const SIZE desktop = sdl->DesktopSize();
  HWND main = CreateWindowEx(0, probe::ClassName(), "main", WS_OVERLAPPEDWINDOW, 0, 0, desktop.cx, desktop.cy,
                             nullptr, bar, nullptr, nullptr);
  SetWindowLongPtr(main, GWLP_USERDATA, static_cast<LONG_PTR>(kMainColor));
  HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 400,
                              100, 200, 200, main, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  for (const char* item : {"one", "two", "three", "four", "five"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  ShowWindow(main, SW_SHOW);
  POINT origin{-1, -1};
  ASSERT_TRUE(PumpUntil([&] { return (origin = ScreenOriginOf(x, kMainColor)).x >= 0; }));
  // weston may have lost the X pointer's place while it started; taken again now its desktop stands.
  ASSERT_TRUE(pictavo::test::WestonSession::FollowXPointer(xDisplay));
  POINT client{0, 0};
  ClientToScreen(main, &client);
  // Program's desktop point + offset = the X screen's point, for what the main window shows.
  // Looked at again before each use: the compositor may still move the window after it first
  // shows, later on a busy machine.
  POINT offset{origin.x - client.x, origin.y - client.y};
  auto refreshOffset = [&] {
    const POINT now = ScreenOriginOf(x, kMainColor);
    if (now.x >= 0) offset = POINT{now.x - client.x, now.y - client.y};
  };
  // What the steps did, said when one is not done in time.
  std::vector<std::string> diary;
  auto note = [&](const std::string& what) {
    diary.push_back(std::to_string(GetTickCount() % 1000000) + " ms: " + what);
  };
  auto click = [&](POINT p) {
    refreshOffset();
    note("click at " + std::to_string(p.x + offset.x) + "," + std::to_string(p.y + offset.y) + " (offset " +
         std::to_string(offset.x) + "," + std::to_string(offset.y) + ")");
    EXPECT_TRUE(pictavo::test::PointThroughX(xDisplay, p.x + offset.x, p.y + offset.y));
  };
  HWND list = nullptr;
  HWND dialog = nullptr;
  HWND tip = nullptr;
  // Where the dialog showed: first, then after each click on its owner.
  constexpr int kOwnerClicks = 4;
  std::vector<POINT> dialogPlaces;
  // The dialog's place at the last look at the screen; settled once the same at two in a row.
  POINT lastLook{-1, -1};
  auto settledDialog = [&] {
    const POINT now = ScreenOriginOf(x, kDialogColor);
    const bool settled = now.x >= 0 && now.x == lastLook.x && now.y == lastLook.y;
    lastLook = now;
    return settled;
  };
  // The presses and releases the program's windows had when the dialog came: a click on its
  // owner acts on none of them.
  size_t pressesBefore = 0, pressesAfter = 0;
  auto presses = [] { return probe::Only({WM_LBUTTONDOWN, WM_LBUTTONUP}).size(); };
  double menuShare = 0, listShare = 0;
  auto commanded = [](HWND to, WPARAM id) {
    for (const probe::Event& e : probe::Only({WM_COMMAND}))
      if (e.hwnd == to && LOWORD(e.wParam) == id) return true;
    return false;
  };
  auto viewItem = [&] {
    RECT item{};
    EXPECT_TRUE(GetMenuItemRect(main, bar, 1, &item));
    return Center(item);
  };
  std::vector<std::function<bool()>> steps = {
      [&] {
        click(viewItem());
        return true;
      },
      [&] {
        HWND popup = FindWindow("#32768", nullptr);
        if (!popup || !IsWindowVisible(popup) || !sdl->ReadBack(popup)) return false;
        RECT at{};
        GetWindowRect(popup, &at);
        // The screen catches up with the menu's pixels a frame or two later.
        refreshOffset();
        menuShare = ShownShareAt(x, popup, POINT{at.left + offset.x, at.top + offset.y});
        if (diary.empty() || diary.back().find("menu shown") == std::string::npos)
          note("menu shown at " + std::to_string(at.left) + "," + std::to_string(at.top) + ", share " +
               std::to_string(menuShare));
        if (menuShare < 0.95) return false;
        RECT item{};
        EXPECT_TRUE(GetMenuItemRect(main, view, 1, &item));
        click(Center(item));
        return true;
      },
      [&] { return commanded(main, 102); },
      [&] {
        RECT at{};
        GetWindowRect(combo, &at);
        click(Center(at));
        return true;
      },
      [&] {
        list = FindWindow("ComboLBox", nullptr);
        if (!list || !IsWindowVisible(list) || !sdl->ReadBack(list)) return false;
        RECT at{};
        GetWindowRect(list, &at);
        refreshOffset();
        listShare = ShownShareAt(x, list, POINT{at.left + offset.x, at.top + offset.y});
        if (listShare < 0.95) return false;
        RECT item{};
        SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
        click(Center(item));
        return true;
      },
      [&] { return SendMessage(combo, CB_GETCURSEL, 0, 0) == 3 && !IsWindowVisible(list); },
      [&] {
        dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, probe::ClassName(), "Options",
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, 300, 200, 360, 240, main, nullptr,
                                nullptr, nullptr);
        SetWindowLongPtr(dialog, GWLP_USERDATA, static_cast<LONG_PTR>(kDialogColor));
        CreateWindowEx(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 240, 160, 90, 28, dialog,
                       reinterpret_cast<HMENU>(IDCANCEL), nullptr, nullptr);
        EnableWindow(main, FALSE);
        ShowWindow(dialog, SW_SHOW);
        pressesBefore = presses();
        return true;
      },
      [&] {
        if (!settledDialog()) return false;
        dialogPlaces.push_back(lastLook);
        return true;
      },
  };
  std::vector<const char*> said = {"View clicked",
                                   "the View menu shown at View",
                                   "Options... picked",
                                   "the combo clicked",
                                   "the list shown below the combo",
                                   "the fourth item chosen, the list gone",
                                   "the dialog made",
                                   "the dialog shown"};
  // The owner clicked again and again, each time where it shows and the dialog does not, and a
  // key typed after each click.
  for (int i = 0; i < kOwnerClicks; ++i) {
    steps.push_back([&, i] {
      refreshOffset();
      RECT area{};
      GetClientRect(main, &area);
      MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&area), 2);
      const int w = area.right - area.left, h = area.bottom - area.top;
      for (int k = 0; k < 8; ++k) {
        const int j = (i + k) % 8;
        const POINT p{area.left + w * (1 + j % 4 * 2) / 8 + offset.x,
                      area.top + h * (6 + j / 4) / 8 + offset.y};
        if (pictavo::test::ScreenColorAt(x, p.x, p.y) != kMainColor) continue;
        note("owner clicked at " + std::to_string(p.x) + "," + std::to_string(p.y));
        lastLook = POINT{-1, -1};
        EXPECT_TRUE(pictavo::test::PointThroughX(xDisplay, p.x, p.y));
        EXPECT_TRUE(pictavo::test::PressKeysThroughX(xDisplay, {std::string(1, static_cast<char>('a' + i))}));
        return true;
      }
      return false;
    });
    steps.push_back([&, i] {
      int keys = 0;
      for (const probe::Event& e : probe::Only({WM_KEYDOWN})) keys += e.hwnd == dialog;
      if (keys < i + 1 || !settledDialog()) return false;
      note("dialog at " + std::to_string(lastLook.x) + "," + std::to_string(lastLook.y));
      dialogPlaces.push_back(lastLook);
      return true;
    });
    said.insert(said.end(),
                {"the owner clicked", "the dialog in front where it was, the key typed after the click its"});
  }
  const std::vector<std::function<bool()>> closing = {
      [&] {
        pressesAfter = presses();
        const POINT now = dialogPlaces.back();
        POINT dialogClient{0, 0};
        ClientToScreen(dialog, &dialogClient);
        RECT cancel{};
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
        const POINT c = Center(cancel);
        EXPECT_TRUE(pictavo::test::PointThroughX(xDisplay, c.x - dialogClient.x + now.x,
                                                 c.y - dialogClient.y + now.y));
        return true;
      },
      [&] {
        if (!commanded(dialog, IDCANCEL)) return false;
        EnableWindow(main, TRUE);
        DestroyWindow(dialog);
        dialog = nullptr;
        SetFocus(main);
        // A tip shown over the main window and gone again.
        tip = PaintedOfClass("tooltips_class32", main, RECT{100, 400, 300, 440});
        return true;
      },
      [&] {
        if (FindOnScreen(x, kKindColor).x < 0) return false;
        ShowWindow(tip, SW_HIDE);
        return true;
      },
      [&] {
        if (FindOnScreen(x, kKindColor).x >= 0) return false;
        EXPECT_TRUE(pictavo::test::PressKeysThroughX(xDisplay, {"k"}));
        return true;
      },
      [&] {
        for (const probe::Event& e : probe::Only({WM_KEYDOWN}))
          if (e.hwnd == main && e.wParam == 'K') return true;
        return false;
      },
  };
  steps.insert(steps.end(), closing.begin(), closing.end());
  said.insert(said.end(),
              {"its Cancel clicked", "a tip shown", "the tip gone", "a key pressed after the tip"});
  const size_t count = steps.size();
  const size_t reached = PlaySteps(std::move(steps), 90000);
  const bool done = reached >= count;
  EXPECT_TRUE(done) << "stopped at: " << said[std::min(reached, said.size() - 1)];
  if (!done) {
    for (const std::string& line : diary) std::printf("%s\n", line.c_str());
    std::printf("the screen then: %s\n", WriteScreen(x, "sdl-wayland-mouse-stopped.png").c_str());
  }
  EXPECT_GT(menuShare, 0.95) << "the View menu shows at its item";
  EXPECT_GT(listShare, 0.95) << "the list shows below its combo";
  EXPECT_EQ(pressesAfter, pressesBefore) << "a click on the dialog's owner acted on a window";
  std::string places;
  bool moved = false;
  for (const POINT& p : dialogPlaces) {
    places += (places.empty() ? "" : ", ") + std::to_string(p.x) + "," + std::to_string(p.y);
    moved = moved || p.x != dialogPlaces.front().x || p.y != dialogPlaces.front().y;
  }
  EXPECT_FALSE(moved) << "the dialog moved after a click on its owner: " << places;
  std::printf(
      "shown at the asked place: the menu %.3f, the list %.3f; the dialog at %s (first, then after "
      "each click on its owner)\n",
      menuShare, listShare, places.c_str());
  if (dialog) DestroyWindow(dialog);
  if (tip) DestroyWindow(tip);
  DestroyWindow(main);
  probe::PumpPending();
  XCloseDisplay(x);
}

// The child test `name` run with weston's display on an Xvfb of its own, `flag` set; its output.
probe::ChildResult RunWithMouseOnWeston(const char* name, const char* flag) {
  pictavo::test::XvfbServer server("1024x768x24");
  EXPECT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const pictavo::test::ScratchDir scratch;
  pictavo::test::WestonSession weston(server.Display(), scratch / "run");
  EXPECT_TRUE(weston.Running()) << "weston did not start";
  if (server.Display().empty() || !weston.Running()) return probe::ChildResult{};
  return probe::RunTestInChild(name,
                               {{flag, "1"},
                                {"PICTAVO_TEST_X_DISPLAY", server.Display()},
                                {"WAYLAND_DISPLAY", weston.Socket()},
                                {"XDG_RUNTIME_DIR", weston.Runtime().string()},
                                {"DISPLAY", ""},
                                {"SDL_VIDEODRIVER", "wayland"}},
                               180000);
}

bool MouseOnWestonInstalled() {
  return pictavo::test::XvfbServer::Installed() && pictavo::test::WestonSession::Installed() &&
         pictavo::test::XdotoolInstalled();
}

TEST(SdlWayland, MenusListsAndAModalDialogTakeTheMouseOnAWaylandDesktop) {
  if (!MouseOnWestonInstalled())
    GTEST_SKIP() << "Xvfb, weston or xdotool is not installed (scripts/install-deps.sh installs them)";
  const probe::ChildResult child = RunWithMouseOnWeston("SdlWaylandChild.MenusListsAndDialogsTakeTheMouse",
                                                        "PICTAVO_SDL_WAYLAND_MOUSE_CHILD");
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  const size_t measured = child.output.find("shown at the asked place");
  if (measured != std::string::npos)
    std::printf("%s\n", child.output.substr(measured, child.output.find('\n', measured) - measured).c_str());
}

// A user with a mouse near the edges of a window smaller than the screen, on a Wayland desktop
// where pop-ups are drawn inside the window they belong to: a context menu opened by a right
// click near its bottom-right corner, its submenu at the window's right edge and a drop-down list
// near its bottom edge each show whole on the screen, inside the window, and an item picked with
// the mouse where it shows acts.
TEST(SdlWaylandChild, PopupsNearTheOwnersEdgesShowWholeInIt) {
  if (!std::getenv("PICTAVO_SDL_WAYLAND_EDGES_CHILD")) GTEST_SKIP() << "run by SdlWayland";
  const std::string xDisplay = std::getenv("PICTAVO_TEST_X_DISPLAY");
  unsetenv("DISPLAY");
  Display* x = XOpenDisplay(xDisplay.c_str());
  ASSERT_NE(x, nullptr);
  pictavo::display::SdlDisplay* sdl = FreshDisplay();
  ASSERT_NE(sdl, nullptr);
  HMENU context = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  AppendMenu(more, MF_STRING, 311, "&Gamma");
  AppendMenu(more, MF_STRING, 312, "&Delta");
  AppendMenu(more, MF_STRING, 313, "&Epsilon");
  AppendMenu(context, MF_STRING, 301, "&Alpha");
  AppendMenu(context, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
  AppendMenu(context, MF_STRING, 302, "&Beta");
  AppendMenu(context, MF_STRING, 303, "&Last item of the menu");
  HWND main = CreateWindowEx(0, probe::ClassName(), "main", WS_OVERLAPPEDWINDOW, 0, 0, 520, 400, nullptr,
                             nullptr, nullptr, nullptr);
  SetWindowLongPtr(main, GWLP_USERDATA, static_cast<LONG_PTR>(kMainColor));
  RECT client{};
  GetClientRect(main, &client);
  HWND combo =
      CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 20,
                     client.bottom - 40, 160, 220, main, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  for (const char* item : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  probe::On(main, WM_RBUTTONUP, [context](HWND hwnd, WPARAM, LPARAM lParam) {
    POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    ClientToScreen(hwnd, &at);
    TrackPopupMenu(context, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
  });
  ShowWindow(main, SW_SHOW);
  POINT origin{-1, -1};
  ASSERT_TRUE(PumpUntil([&] { return (origin = ScreenOriginOf(x, kMainColor)).x >= 0; }));
  // weston may have lost the X pointer's place while it started; taken again now its desktop stands.
  ASSERT_TRUE(pictavo::test::WestonSession::FollowXPointer(xDisplay));
  POINT clientOrigin{0, 0};
  ClientToScreen(main, &clientOrigin);
  POINT offset{};
  auto refreshOffset = [&] {
    const POINT now = ScreenOriginOf(x, kMainColor);
    if (now.x >= 0) offset = POINT{now.x - clientOrigin.x, now.y - clientOrigin.y};
  };
  refreshOffset();
  std::vector<std::string> diary;
  auto note = [&](const std::string& what) {
    diary.push_back(std::to_string(GetTickCount() % 1000000) + " ms: " + what);
  };
  // The pointer moved to `p` (the program's desktop point) and, unless `button` is 0, that button
  // clicked there. xdotool's move waits for the pointer to move: to where it is, it is not made.
  POINT pointer{-1, -1};
  auto click = [&](POINT p, int button = 1) {
    refreshOffset();
    const POINT to{p.x + offset.x, p.y + offset.y};
    note("button " + std::to_string(button) + " at " + std::to_string(to.x) + "," + std::to_string(to.y));
    std::vector<std::string> args = {"env", "DISPLAY=" + xDisplay, "xdotool"};
    if (to.x != pointer.x || to.y != pointer.y)
      args.insert(args.end(), {"mousemove", "--sync", std::to_string(to.x), std::to_string(to.y)});
    if (button) args.insert(args.end(), {"click", std::to_string(button)});
    pointer = to;
    EXPECT_TRUE(pictavo::test::Run(args));
  };
  auto commanded = [](HWND to, WPARAM id) {
    for (const probe::Event& e : probe::Only({WM_COMMAND}))
      if (e.hwnd == to && LOWORD(e.wParam) == id) return true;
    return false;
  };
  RECT mainRect{};
  auto inMain = [&](const RECT& r) {
    GetWindowRect(main, &mainRect);
    return r.left >= mainRect.left && r.top >= mainRect.top && r.right <= mainRect.right &&
           r.bottom <= mainRect.bottom;
  };
  // The share of the pop-up's pixels the screen shows where it is, once the screen has caught up
  // with it (a frame or two); -1 while it is not shown yet.
  auto shownShare = [&](HWND popup) {
    if (!popup || !IsWindowVisible(popup) || !sdl->ReadBack(popup)) return -1.0;
    RECT at{};
    GetWindowRect(popup, &at);
    refreshOffset();
    return ShownShareAt(x, popup, POINT{at.left + offset.x, at.top + offset.y});
  };
  // Waits for the pop-up to show whole: its share, as last seen, and its place.
  struct Seen {
    double share = -1;
    RECT rect{};
    bool inside = false;
  };
  Seen menuSeen, submenuSeen, listSeen;
  auto showsWhole = [&](HWND popup, Seen* seen, const char* what) {
    const double share = shownShare(popup);
    if (share < 0) return false;
    GetWindowRect(popup, &seen->rect);
    seen->inside = inMain(seen->rect);
    if (share != seen->share)
      note(std::string(what) + " at " + std::to_string(seen->rect.left) + "," +
           std::to_string(seen->rect.top) + "-" + std::to_string(seen->rect.right) + "," +
           std::to_string(seen->rect.bottom) + ", share " + std::to_string(share));
    seen->share = share;
    return share > 0.95;
  };
  HWND menu = nullptr, submenu = nullptr, list = nullptr;
  std::string shot;
  const POINT corner{clientOrigin.x + client.right - 12, clientOrigin.y + client.bottom - 12};
  std::vector<std::function<bool()>> steps = {
      [&] {
        // The pointer over the window first, so that the click lands in it.
        click(corner, 0);
        return true;
      },
      [&] {
        for (const probe::Event& e : probe::Only({WM_MOUSEMOVE}))
          if (e.hwnd == main) return true;
        return false;
      },
      [&] {
        click(corner, 3);
        return true;
      },
      [&] { return showsWhole(menu = FindWindow("#32768", nullptr), &menuSeen, "menu"); },
      [&] {
        RECT item{};
        EXPECT_TRUE(GetMenuItemRect(main, context, 1, &item));
        click(Center(item));
        return true;
      },
      [&] {
        for (HWND w = FindWindowEx(nullptr, nullptr, "#32768", nullptr); w;
             w = FindWindowEx(nullptr, w, "#32768", nullptr))
          if (w != menu) submenu = w;
        return showsWhole(submenu, &submenuSeen, "submenu");
      },
      [&] {
        shot = WriteScreen(x, "sdl-wayland-menu-at-the-corner.png");
        RECT item{};
        EXPECT_TRUE(GetMenuItemRect(main, more, 1, &item));
        click(Center(item));
        return true;
      },
      [&] { return commanded(main, 312); },
      [&] {
        RECT at{};
        GetWindowRect(combo, &at);
        click(Center(at));
        return true;
      },
      [&] { return showsWhole(list = FindWindow("ComboLBox", nullptr), &listSeen, "list"); },
      [&] {
        WriteScreen(x, "sdl-wayland-list-at-the-bottom.png");
        RECT item{};
        SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
        click(Center(item));
        return true;
      },
      [&] { return SendMessage(combo, CB_GETCURSEL, 0, 0) == 3 && !IsWindowVisible(list); },
  };
  const std::vector<const char*> said = {"the pointer moved onto the window",
                                         "the window told of the pointer",
                                         "a right click near its bottom-right corner",
                                         "the context menu shown whole",
                                         "More clicked",
                                         "the submenu shown whole",
                                         "Delta clicked",
                                         "Delta picked",
                                         "the combo clicked",
                                         "its list shown whole",
                                         "the fourth item clicked",
                                         "the fourth item chosen, the list gone"};
  const size_t count = steps.size();
  const size_t reached = PlaySteps(std::move(steps), 60000);
  const bool done = reached >= count;
  EXPECT_TRUE(done) << "stopped at: " << said[std::min(reached, said.size() - 1)];
  if (!done) {
    for (const std::string& line : diary) std::printf("%s\n", line.c_str());
    std::printf("the screen then: %s\n", WriteScreen(x, "sdl-wayland-edges-stopped.png").c_str());
  }
  // Inside the window, flipped from where they would run past its edges: the menu above and to
  // the left of the click, the submenu to the left of the menu, the list above the combo.
  GetWindowRect(main, &mainRect);
  RECT comboRect{};
  GetWindowRect(combo, &comboRect);
  EXPECT_TRUE(menuSeen.inside && menuSeen.rect.right <= corner.x && menuSeen.rect.bottom <= corner.y)
      << "the menu inside the window, beside the click";
  EXPECT_TRUE(submenuSeen.inside && submenuSeen.rect.right <= menuSeen.rect.left + 4)
      << "the submenu inside the window, left of the menu";
  EXPECT_TRUE(listSeen.inside && listSeen.rect.bottom <= comboRect.top)
      << "the list inside the window, above";
  std::printf("shown whole inside the window: the menu %.3f, the submenu %.3f, the list %.3f; %s\n",
              menuSeen.share, submenuSeen.share, listSeen.share, shot.c_str());
  DestroyWindow(main);
  DestroyMenu(context);
  probe::PumpPending();
  XCloseDisplay(x);
}

TEST(SdlWayland, PopupsNearAWindowsEdgesShowWholeInsideItOnAWaylandDesktop) {
  if (!MouseOnWestonInstalled())
    GTEST_SKIP() << "Xvfb, weston or xdotool is not installed (scripts/install-deps.sh installs them)";
  const probe::ChildResult child = RunWithMouseOnWeston(
      "SdlWaylandChild.PopupsNearTheOwnersEdgesShowWholeInIt", "PICTAVO_SDL_WAYLAND_EDGES_CHILD");
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  const size_t measured = child.output.find("shown whole inside the window");
  if (measured != std::string::npos)
    std::printf("%s\n", child.output.substr(measured, child.output.find('\n', measured) - measured).c_str());
}

// Windows raised (brought to the top, activated) and hidden or destroyed at once, before the
// compositor answered the raise; each on the screen first, the main window over it. Run only as
// the child of the test below.
TEST(SdlWaylandChild, WindowsRaisedAndHiddenAtOnce) {
  if (!std::getenv("PICTAVO_SDL_SWAY_RAISE_CHILD")) GTEST_SKIP() << "run by SdlWayland";
  const std::string xDisplay = std::getenv("PICTAVO_TEST_X_DISPLAY");
  unsetenv("DISPLAY");
  Display* x = XOpenDisplay(xDisplay.c_str());
  ASSERT_NE(x, nullptr);
  pictavo::display::SdlDisplay* sdl = FreshDisplay();
  ASSERT_NE(sdl, nullptr);
  HWND main = Painted(0, WS_OVERLAPPEDWINDOW, nullptr, RECT{50, 50, 600, 500}, kMainColor);
  ShowWindow(main, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return FindOnScreen(x, kMainColor).x >= 0; })) << "the main window";
  constexpr UINT kToTop = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  struct Case {
    const char* name;
    void (*raise)(HWND);
    bool destroy;  // else hidden
  };
  const Case kCases[] = {
      {"brought to the top, then hidden", [](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, kToTop); },
       false},
      {"brought to the top, then destroyed", [](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, kToTop); },
       true},
      {"activated, then hidden", [](HWND w) { SetActiveWindow(w); }, false},
      {"activated, then destroyed", [](HWND w) { SetActiveWindow(w); }, true},
  };
  for (const Case& c : kCases)
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(c.name);
      HWND w = Painted(0, WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 400, 300}, kKindColor);
      ShowWindow(w, SW_SHOWNOACTIVATE);
      ASSERT_TRUE(PumpUntil([&] { return FindOnScreen(x, kKindColor).x >= 0; })) << "not on the screen";
      SetActiveWindow(main);
      SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, kToTop);
      probe::PumpPending();
      c.raise(w);
      if (c.destroy)
        DestroyWindow(w);
      else
        ShowWindow(w, SW_HIDE);
      // Gone from the screen: the compositor has taken every request made before the hide.
      ASSERT_TRUE(PumpUntil([&] { return FindOnScreen(x, kKindColor).x < 0; })) << "still on the screen";
      if (IsWindow(w)) DestroyWindow(w);
    }
  // One more window shown: the compositor has taken what came after too.
  HWND last = Painted(0, WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 400, 300}, kKindColor);
  ShowWindow(last, SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] { return FindOnScreen(x, kKindColor).x >= 0; })) << "the last window";
  DestroyWindow(last);
  DestroyWindow(main);
  probe::PumpPending();
  XCloseDisplay(x);
}

// sway 1.7 crashes (ending the user's session) on an activation for a surface whose window is
// gone: a raise answered after its window was hidden must not be made.
TEST(SdlWayland, WindowsRaisedAndHiddenAtOnceLeaveSwayRunning) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::SwaySession::Installed())
    GTEST_SKIP() << "Xvfb, sway, swaymsg or jq is not installed (scripts/install-deps.sh installs them)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  pictavo::test::SwaySession sway(server.Display(), 1024, 768);
  ASSERT_TRUE(sway.Running()) << "sway did not start";
  const pictavo::test::ScratchDir scratch;
  const probe::ChildResult child = probe::RunTestInChild("SdlWaylandChild.WindowsRaisedAndHiddenAtOnce",
                                                         {{"PICTAVO_SDL_SWAY_RAISE_CHILD", "1"},
                                                          {"PICTAVO_TEST_X_DISPLAY", server.Display()},
                                                          {"WAYLAND_DISPLAY", sway.Socket()},
                                                          {"XDG_RUNTIME_DIR", scratch.Path()},
                                                          {"DISPLAY", ""},
                                                          {"SDL_VIDEODRIVER", "wayland"}},
                                                         180000);
  EXPECT_TRUE(sway.Alive()) << "sway ended:\n" << sway.LogTail();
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

// A compositor without a seat (weston's headless back end: no keyboard, no pointer), which SDL's
// Wayland driver dies on: the program says why in words and goes on without it, no crash.
TEST(SdlWayland, ACompositorWithoutASeatIsSaidAndLeft) {
  if (!pictavo::test::WestonSession::Installed())
    GTEST_SKIP() << "weston is not installed (scripts/install-deps.sh installs it)";
  const pictavo::test::ScratchDir scratch;
  pictavo::test::WestonSession weston("", scratch / "run", "wayland-seatless");
  ASSERT_TRUE(weston.Running()) << "weston did not start";
  const probe::ChildResult child = probe::RunTestInChild("SdlWaylandChild.AnUnusableDisplayIsLeft",
                                                         {{"PICTAVO_SDL_WAYLAND_GONE_CHILD", "1"},
                                                          {"WAYLAND_DISPLAY", weston.Socket()},
                                                          {"XDG_RUNTIME_DIR", weston.Runtime().string()},
                                                          {"DISPLAY", ""},
                                                          {"SDL_VIDEODRIVER", "wayland"}});
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("the Wayland display wayland-seatless has no seat"), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("pictavo: no display can be opened"), std::string::npos) << child.output;
}

TEST(SdlWaylandChild, AnUnusableDisplayIsLeft) {
  if (!std::getenv("PICTAVO_SDL_WAYLAND_GONE_CHILD")) GTEST_SKIP() << "run by SdlWayland";
  unsetenv("DISPLAY");
  unsetenv("PICTAVO_DISPLAY");
  // A display was named and cannot be used: no off-screen desktop in its place.
  ASSERT_FALSE(pictavo::display::Initialize());
  EXPECT_EQ(pictavo::display::Sdl(), nullptr);
}

}  // namespace
