// The sdl display on a real X server: an Xvfb started for the test, the program in a child
// process (this test binary again) with DISPLAY pointing at it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "Probe.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/display/SdlDisplay.h"
#include "platform/gdi/Surface.h"
#include "platform/user/Controls.h"
#include "platform/user/Display.h"

// Last: the X headers define macros (None, True, Status) that would rename names above.
#include <SDL.h>
#include <X11/keysym.h>

#include "tests/support/Xvfb.h"

namespace {

constexpr COLORREF kRed = RGB(220, 30, 40);
constexpr COLORREF kBlue = RGB(20, 60, 210);
constexpr COLORREF kGreen = RGB(30, 190, 60);

// Handles messages until `condition` holds; false when it still does not after a guard time.
// The guard only ends a hopeless wait; a loaded machine (X server, parallel encodes) can be slow.
bool PumpUntil(const std::function<bool()>& condition, int guardMs = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  while (std::chrono::steady_clock::now() < deadline) {
    probe::PumpPending();
    if (condition()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return false;
}

COLORREF At(const pictavo::gdi::Surface& surface, int x, int y) {
  return pictavo::gdi::ColorFromPixel(surface.Row(y)[static_cast<size_t>(x)]) & 0xFFFFFF;
}

// What the X server shows at a point of the screen.
COLORREF ScreenAt(Display* x, int px, int py) {
  return static_cast<COLORREF>(pictavo::test::ScreenColorAt(x, px, py));
}

using pictavo::test::ClickThroughX;

// The program on the sdl display. Runs only as the child of the test below.
TEST(SdlChild, ShowsWindowsAndTakesInput) {
  if (!std::getenv("PICTAVO_SDL_CHILD")) GTEST_SKIP() << "run by SdlDisplay";
  // With a display at hand the sdl display is chosen unless another one is named.
  setenv("PICTAVO_DISPLAY", "", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  EXPECT_NE(pictavo::display::Sdl(), nullptr);
  setenv("PICTAVO_DISPLAY", "headless", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  EXPECT_NE(pictavo::display::Headless(), nullptr);
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  pictavo::display::SdlDisplay* sdl = pictavo::display::Sdl();
  ASSERT_NE(sdl, nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);

  const HWND window = probe::TopLevel("Sample", RECT{100, 80, 300, 230}, kRed);
  const HWND button = probe::Child(window, 101, RECT{20, 30, 80, 60}, kBlue);
  // What was drawn reaches the native window, and the screen at the window's place.
  EXPECT_TRUE(PumpUntil([&] {
    const auto shown = sdl->ReadBack(window);
    return shown && shown->Width() == 200 && shown->Height() == 150 && At(*shown, 5, 5) == kRed &&
           At(*shown, 30, 40) == kBlue;
  }));
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return ScreenAt(x, 105, 85) == kRed && ScreenAt(x, 130, 120) == kBlue; }))
      << std::hex << ScreenAt(x, 105, 85) << " " << ScreenAt(x, 130, 120);
  EXPECT_NE(ScreenAt(x, 99, 79), kRed);

  // A frame drawn by another thread reaches the screen through this one.
  std::thread([window] {
    HDC dc = GetDC(window);
    pictavo::gdi::FillSolidRect(dc, RECT{150, 100, 200, 150}, kGreen);
    ReleaseDC(window, dc);
  }).join();
  EXPECT_TRUE(PumpUntil([&] { return ScreenAt(x, 100 + 160, 80 + 110) == kGreen; }));

  // A click on the screen reaches the control under it, at the point clicked.
  ClickThroughX(x, 100 + 20 + 10, 80 + 30 + 5);
  EXPECT_TRUE(PumpUntil([&] { return !probe::Only({WM_LBUTTONDOWN}).empty(); }));
  auto clicks = probe::Only({WM_LBUTTONDOWN});
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].hwnd, button);
  EXPECT_EQ(clicks[0].lParam, MAKELPARAM(10, 5));

  // A key pressed on the screen: its key message, and its character once.
  const Window native = [&] {
    Window child = None;
    int wx = 0;
    int wy = 0;
    XTranslateCoordinates(x, DefaultRootWindow(x), DefaultRootWindow(x), 150, 150, &wx, &wy, &child);
    return child;
  }();
  for (int type : {KeyPress, KeyRelease}) {
    XEvent key{};
    key.xkey = XKeyEvent{type, 0, True, x,   native, DefaultRootWindow(x),      None, CurrentTime,
                         5,    5, 155,  155, 0,      XKeysymToKeycode(x, XK_a), True};
    XSendEvent(x, native, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &key);
  }
  XFlush(x);
  EXPECT_TRUE(PumpUntil([&] { return !probe::Only({WM_CHAR}).empty(); }));
  probe::PumpPending();
  const auto keys = probe::Only({WM_KEYDOWN});
  const auto chars = probe::Only({WM_CHAR});
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front().wParam, static_cast<WPARAM>('A'));
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
  XCloseDisplay(x);

  // The input script plays on this display as on the headless one.
  std::vector<pictavo::display::ScriptStep> steps;
  pictavo::display::ScriptError error;
  ASSERT_TRUE(pictavo::display::ParseScript("wait-window Sample\nclick 101 3 4\n", &steps, &error));
  pictavo::display::ScriptOptions options;
  options.name = "sdl";
  options.onFailure = [](const std::string& message) {
    ADD_FAILURE() << message;
    PostQuitMessage(1);
  };
  options.onFinished = [] { PostQuitMessage(0); };
  ASSERT_TRUE(pictavo::display::PlayScript(std::move(steps), std::move(options)));
  EXPECT_EQ(probe::RunLoop(), 0);
  clicks = probe::Only({WM_LBUTTONDOWN});
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1].hwnd, button);
  EXPECT_EQ(clicks[1].lParam, MAKELPARAM(3, 4));
  DestroyWindow(window);
}

// A tip over a window, as tips, balloons and the drag image are: shaped, moved at every step,
// retitled, then its X window lost under it. Runs only as the child of the test below.
TEST(SdlChild, ShapesMovesAndOutlivesALostWindow) {
  if (!std::getenv("PICTAVO_SDL_SHAPES_CHILD")) GTEST_SKIP() << "run by SdlDisplay";
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  ASSERT_NE(pictavo::display::Sdl(), nullptr);
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);

  const HWND below = probe::TopLevel("Below", RECT{100, 80, 400, 300}, kRed);
  const HWND tip = CreateWindowEx(WS_EX_TOPMOST, probe::ClassName(), "Tip", WS_POPUP, 150, 100, 80, 60, below,
                                  nullptr, nullptr, nullptr);
  SetWindowLongPtr(tip, GWLP_USERDATA, static_cast<LONG_PTR>(kBlue));
  // The left half only: the right half shows the window below, where the server cuts the
  // window to its shape and where the display paints what lies beneath.
  SetWindowRgn(tip, CreateRectRgn(0, 0, 40, 60), FALSE);
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return ScreenAt(x, 160, 110) == kBlue && ScreenAt(x, 210, 110) == kRed; }))
      << std::hex << ScreenAt(x, 160, 110) << " " << ScreenAt(x, 210, 110);
  const Window native = pictavo::test::FindWindowTitled(x, "Tip");
  ASSERT_NE(native, 0u);
  // Outside its shape the native window itself holds what lies beneath, also where the server cuts
  // it: a desktop that takes the shape and shows the whole window then shows no strange band.
  const std::shared_ptr<pictavo::gdi::Surface> own = pictavo::display::Sdl()->ReadBack(tip);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(At(*own, 10, 10), kBlue);
  EXPECT_EQ(At(*own, 60, 10), kRed);

  // Moved and reshaped at every step of a drag: the same X window all along.
  for (int step = 1; step <= 20; ++step) {
    SetWindowPos(tip, nullptr, 150 + step * 5, 100 + step * 3, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowRgn(tip, CreateRectRgn(0, 0, 40 + step % 2, 60), FALSE);
    probe::PumpPending();
  }
  EXPECT_TRUE(PumpUntil([&] { return ScreenAt(x, 255, 170) == kBlue && ScreenAt(x, 305, 170) == kRed; }))
      << std::hex << ScreenAt(x, 255, 170) << " " << ScreenAt(x, 305, 170);
  EXPECT_EQ(pictavo::test::FindWindowTitled(x, "Tip"), native);

  // A new title reaches the X window.
  SetWindowText(tip, "Tip renamed");
  EXPECT_TRUE(PumpUntil([&] { return pictavo::test::WindowTitle(x, native) == "Tip renamed"; }));

  // Its X window destroyed under the program: what the display asks of it fails, is reported,
  // and the program goes on.
  XDestroyWindow(x, native);
  XSync(x, False);
  for (int step = 0; step < 5; ++step) {
    SetWindowPos(tip, HWND_TOP, 200 + step, 120, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowRgn(tip, CreateRectRgn(0, 0, 30 + step, 60), FALSE);
    SetWindowText(tip, "Tip lost");
    probe::PumpPending();
  }
  ShowWindow(tip, SW_HIDE);
  DestroyWindow(tip);
  const HWND after = probe::TopLevel("After", RECT{500, 400, 600, 500}, kGreen);
  EXPECT_TRUE(PumpUntil([&] { return ScreenAt(x, 550, 450) == kGreen; }));
  DestroyWindow(after);
  DestroyWindow(below);
  XCloseDisplay(x);
}

// An input method's composition, as SDL reports it: shown in the edit with the keyboard, no part
// of its text, and the input method told where the caret is (for its window of choices) in the
// coordinates of the native window; the committed text taken once. Runs only as the child of the
// test below.
TEST(SdlChild, ComposesInTheEditAtItsCaret) {
  if (!std::getenv("PICTAVO_SDL_COMPOSE_CHILD")) GTEST_SKIP() << "run by SdlDisplay";
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  pictavo::display::SdlDisplay* sdl = pictavo::display::Sdl();
  ASSERT_NE(sdl, nullptr);
  pictavo::user::RegisterControlClasses();
  const HWND window = probe::TopLevel("Compose", RECT{100, 80, 400, 230}, kRed);
  const HWND edit = CreateWindowEx(0, "Edit", "Album", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 30,
                                   40, 200, 24, window, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetForegroundWindow(window);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 5, 5);
  ASSERT_TRUE(PumpUntil([&] { return sdl->ReadBack(window) != nullptr; }));
  const auto text = [&] {
    char buffer[64] = {};
    GetWindowText(edit, buffer, sizeof buffer);
    return std::string(buffer);
  };

  SDL_Event event{};
  event.type = SDL_TEXTEDITING;
  std::snprintf(event.edit.text, sizeof event.edit.text, "%s", "nih");
  event.edit.start = 2;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  POINT caret{};
  const LRESULT end = SendMessage(edit, EM_POSFROMCHAR, 4, 0);  // "Albu|m": the caret starts past it
  ASSERT_TRUE(PumpUntil([&] { return GetCaretPos(&caret) && caret.x > static_cast<SHORT>(LOWORD(end)) + 2; }))
      << "the caret moved into the composition";
  EXPECT_EQ(text(), "Album") << "the composition is no part of the text";
  // Where the input method puts its choices: the caret, in the native window's coordinates.
  POINT inWindow = caret;
  ClientToScreen(edit, &inWindow);
  RECT place{};
  GetWindowRect(window, &place);
  const RECT given = sdl->TextInputRect();
  EXPECT_EQ(given.left, inWindow.x - place.left);
  EXPECT_EQ(given.top, inWindow.y - place.top);
  EXPECT_GT(given.bottom, given.top);

  // Committed: the text comes once, whole, after "Album".
  event = SDL_Event{};
  event.type = SDL_TEXTINPUT;
  std::snprintf(event.text.text, sizeof event.text.text, "%s", "日本語");
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  EXPECT_TRUE(PumpUntil([&] { return text() == "Album日本語"; })) << text();
  probe::PumpPending();
  EXPECT_EQ(text(), "Album日本語");
  DestroyWindow(window);
}

// The same through a real input method (IBus with its Japanese engine) on a session bus of the
// test's own: keys typed on the X server's keyboard compose a reading, which shows in the edit at
// its caret; Space converts it, and the converted text shows; Enter commits it, taken once. Runs
// only as the child of the test below.
TEST(SdlChild, ComposesThroughAnInputMethod) {
  if (!std::getenv("PICTAVO_SDL_IME_CHILD")) GTEST_SKIP() << "run by SdlDisplay";
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  pictavo::display::SdlDisplay* sdl = pictavo::display::Sdl();
  ASSERT_NE(sdl, nullptr);
  pictavo::user::RegisterControlClasses();
  const std::string display = std::getenv("DISPLAY");
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const HWND window = probe::TopLevel("Compose", RECT{100, 80, 400, 230}, kRed);
  const HWND edit = CreateWindowEx(0, "Edit", "Album", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 30,
                                   40, 200, 24, window, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetForegroundWindow(window);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 5, 5);
  ASSERT_TRUE(PumpUntil([&] { return ScreenAt(x, 200, 150) == kRed; }));
  const auto text = [&] {
    char buffer[64] = {};
    GetWindowText(edit, buffer, sizeof buffer);
    return std::string(buffer);
  };
  const auto composing = [&] { return pictavo::user::CompositionOf(edit).text; };
  // The edit as the screen shows it, past "Album".
  RECT field{};
  GetWindowRect(edit, &field);
  const auto shown = [&] {
    std::vector<COLORREF> pixels;
    for (int px = field.left + 60; px < field.right - 4; px += 2)
      for (int py = field.top + 4; py < field.bottom - 4; py += 2) pixels.push_back(ScreenAt(x, px, py));
    return pixels;
  };
  const std::vector<COLORREF> before = shown();
  // Keys go to the input method once the window has the server's keyboard focus (SDL gives the
  // input method its focus then).
  ASSERT_TRUE(PumpUntil([&] { return pictavo::test::FocusedWindow(x) > PointerRoot; }));
  probe::PumpPending();
  // xdotool only queues keys on the server: the program reads them once it pumps again.
  ASSERT_TRUE(pictavo::test::PressKeysThroughX(display, {"ctrl+j"}));  // the engine's Japanese input on
  ASSERT_TRUE(pictavo::test::TypeTextThroughX(display, "nihongo"));
  EXPECT_TRUE(PumpUntil([&] { return composing() == "にほんご"; })) << "composing: " << composing();
  EXPECT_EQ(text(), "Album") << "the reading is no part of the text";
  EXPECT_TRUE(PumpUntil([&] { return shown() != before; })) << "the reading does not show in the edit";
  POINT caret{};
  EXPECT_TRUE(GetCaretPos(&caret));
  EXPECT_GT(caret.x, static_cast<SHORT>(LOWORD(SendMessage(edit, EM_POSFROMCHAR, 4, 0))) + 2)
      << "the caret is not in the reading";
  // Where the input method opens its choices: the caret, in the native window's coordinates.
  POINT inWindow = caret;
  ClientToScreen(edit, &inWindow);
  RECT place{};
  GetWindowRect(window, &place);
  EXPECT_EQ(sdl->TextInputRect().left, inWindow.x - place.left);

  ASSERT_TRUE(pictavo::test::PressKeysThroughX(display, {"space"}));
  EXPECT_TRUE(PumpUntil([&] { return composing() == "日本語"; })) << "converted: " << composing();
  EXPECT_EQ(text(), "Album");
  ASSERT_TRUE(pictavo::test::PressKeysThroughX(display, {"Return"}));
  EXPECT_TRUE(PumpUntil([&] { return text() == "Album日本語"; })) << text();
  EXPECT_TRUE(PumpUntil([&] { return composing().empty(); }));
  probe::PumpPending();
  EXPECT_EQ(text(), "Album日本語") << "the committed text is taken once";
  DestroyWindow(window);
  XCloseDisplay(x);
}

// The ink the X server shows in a rectangle of the screen (the columns where a pixel differs
// from the rectangle's first one, its background): {first, last} column, {-1, -1} for none.
std::pair<int, int> InkColumns(Display* x, const RECT& area) {
  XImage* image = XGetImage(x, DefaultRootWindow(x), area.left, area.top, area.right - area.left,
                            area.bottom - area.top, AllPlanes, ZPixmap);
  if (!image) return {-1, -1};
  const unsigned long background = XGetPixel(image, 0, 0);
  std::pair<int, int> ink{-1, -1};
  for (int px = 0; px < area.right - area.left; ++px)
    for (int py = 0; py < area.bottom - area.top; ++py)
      if (XGetPixel(image, px, py) != background) {
        if (ink.first < 0) ink.first = area.left + px;
        ink.second = area.left + px;
        break;
      }
  XDestroyImage(image);
  return ink;
}

// Keys typed on the X server's keyboard with IBus's Japanese engine on go where the user is: the
// input method composes only in an edit that has the keyboard; a list takes its letters and a
// menu its letter; a composition ended when the keyboard leaves its edit (by Tab or by a click)
// loses no key typed after; the composition shows in place of the selection and before the text
// after the caret, on one line or several. Runs only as the child of the test below.
TEST(SdlChild, AnInputMethodTakesKeysOnlyWhereTextIsTyped) {
  if (!std::getenv("PICTAVO_SDL_IME_KEYS_CHILD")) GTEST_SKIP() << "run by SdlDisplay";
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  ASSERT_NE(pictavo::display::Sdl(), nullptr);
  pictavo::user::RegisterControlClasses();
  const std::string display = std::getenv("DISPLAY");
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const HWND window = probe::TopLevel("Keys", RECT{60, 40, 700, 460}, kRed, WS_OVERLAPPED | WS_CAPTION);
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1001, "Save &As...");
  AppendMenu(file, MF_STRING, 1002, "&Close");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  SetMenu(window, bar);
  // The menu's keys are the window's own (the probe keeps Alt+letters otherwise).
  for (const UINT message : {WM_SYSKEYDOWN, WM_SYSCHAR})
    probe::On(window, message,
              [message](HWND hwnd, WPARAM w, LPARAM l) { DefWindowProc(hwnd, message, w, l); });
  std::atomic<bool> menuOpen{false};
  probe::On(window, WM_INITMENUPOPUP, [&](HWND, WPARAM, LPARAM) { menuOpen = true; });
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const auto control = [&](const char* type, const char* text, DWORD style, int id, RECT r) {
    const HWND hwnd = CreateWindowEx(0, type, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | style,
                                     r.left, r.top, r.right - r.left, r.bottom - r.top, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return hwnd;
  };
  const HWND name = control("Edit", "Album", ES_AUTOHSCROLL, 1, RECT{20, 20, 320, 44});
  const HWND other = control("Edit", "", ES_AUTOHSCROLL, 2, RECT{20, 60, 320, 84});
  const HWND list = control("ListBox", nullptr, LBS_NOTIFY | WS_VSCROLL, 3, RECT{20, 100, 220, 200});
  for (const char* item : {"alpha", "beta", "gamma"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessage(list, LB_SETCURSEL, 0, 0);
  const HWND title = control("Edit", "Title\r\nline two", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 4,
                             RECT{20, 220, 600, 300});
  ASSERT_TRUE(name && other && list && title);
  SetForegroundWindow(window);
  SetFocus(name);
  SendMessage(name, EM_SETSEL, 5, 5);
  const auto text = [](HWND hwnd) {
    char buffer[128] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return std::string(buffer);
  };
  const auto composing = [](HWND hwnd) { return pictavo::user::CompositionOf(hwnd).text; };
  const auto pump = [&](const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      if (condition()) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return false;
  };
  const auto press = [&](std::vector<std::string> keys) {
    return pictavo::test::PressKeysThroughX(display, keys);
  };
  const auto type = [&](const std::string& keys) { return pictavo::test::TypeTextThroughX(display, keys); };
  const auto widthOf = [&](HWND hwnd, const std::string& s) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return static_cast<int>(size.cx);
  };
  // The columns of ink in a control on the screen, inside its border (a band of `rows` rows from
  // `top` in its client area; the whole height when 0).
  const auto ink = [&](HWND hwnd, int top = 0, int rows = 0) {
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int bottom = rows ? top + rows : static_cast<int>(client.bottom);
    return InkColumns(x, RECT{origin.x, origin.y + top, origin.x + client.right - 1, origin.y + bottom});
  };
  ASSERT_TRUE(pump([&] {
    RECT place{};
    GetWindowRect(window, &place);
    return ScreenAt(x, place.right - 20, place.bottom - 20) == kRed;
  }));
  ASSERT_TRUE(pump([&] { return pictavo::test::FocusedWindow(x) > PointerRoot; }));
  pump([] { return true; });

  ASSERT_TRUE(press({"ctrl+j"}));  // the engine's Japanese input on
  ASSERT_TRUE(type("ka"));
  ASSERT_TRUE(pump([&] { return composing(name) == "か"; })) << "composing: " << composing(name);

  {
    // The input method keeps Tab while it composes: the program moves the keyboard, as Tab
    // does in a dialog (SetDialogFocus).
    SCOPED_TRACE("the keyboard moved on in the middle of a composition");
    SetFocus(other);
    EXPECT_TRUE(pump([&] { return composing(name).empty(); }));
    EXPECT_TRUE(text(name) == "Album" || text(name) == "Albumか") << text(name);
    ASSERT_TRUE(type("i"));
    EXPECT_TRUE(pump([&] { return composing(other) == "い"; })) << "composing: " << composing(other);
    ASSERT_TRUE(press({"Return"}));
    EXPECT_TRUE(pump([&] { return text(other) == "い"; })) << "no key after the Tab is lost: " << text(other);
  }
  {
    SCOPED_TRACE("a click in the middle of a composition");
    ASSERT_TRUE(type("ka"));
    ASSERT_TRUE(pump([&] { return composing(other) == "か"; })) << "composing: " << composing(other);
    RECT field{};
    GetWindowRect(name, &field);
    ASSERT_TRUE(pictavo::test::PointThroughX(display, field.right - 10, (field.top + field.bottom) / 2));
    EXPECT_TRUE(pump([&] { return GetFocus() == name; }));
    EXPECT_TRUE(pump([&] { return composing(other).empty(); }));
    EXPECT_TRUE(text(other) == "い" || text(other) == "いか") << text(other);
    const std::string before = text(name);
    ASSERT_TRUE(type("su"));
    EXPECT_TRUE(pump([&] { return composing(name) == "す"; })) << "composing: " << composing(name);
    ASSERT_TRUE(press({"Return"}));
    EXPECT_TRUE(pump([&] { return text(name) == before + "す"; })) << text(name);
  }
  struct Case {
    const char* what;
    HWND edit;
    const char* text;
    int selFrom, selTo;
    const char* keys;
    const char* reading;
    std::string shown;  // what the field shows while composing, all of it on its first line
  };
  const Case cases[] = {
      {"typed over a selection", name, "Samples of a long name", 0, -1, "ka", "か", "か"},
      {"typed before the text", name, "写真", 0, 0, "ka", "か", "か写真"},
      {"typed at a line's end in a box of several lines", title, "Title\r\nline two", 5, 5, "nihongo",
       "にほんご", "Titleにほんご"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFocus(c.edit);
    SetWindowText(c.edit, c.text);
    SendMessage(c.edit, EM_SETSEL, c.selFrom, c.selTo);
    const int lineHeight = [&] {
      HDC dc = GetDC(c.edit);
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(c.edit, dc);
      return static_cast<int>(tm.tmHeight);
    }();
    const int rows = (GetWindowLong(c.edit, GWL_STYLE) & ES_MULTILINE) ? lineHeight - 2 : 0;
    ASSERT_TRUE(type(c.keys));
    ASSERT_TRUE(pump([&] { return composing(c.edit) == c.reading; })) << "composing: " << composing(c.edit);
    EXPECT_EQ(text(c.edit), c.text) << "the reading is no part of the text";
    // All of it shows, in place of the selection, the text after it moved on.
    const int wanted = widthOf(c.edit, c.shown);
    std::pair<int, int> seen;
    EXPECT_TRUE(pump([&] {
      seen = ink(c.edit, 1, rows);
      return seen.first >= 0 && std::abs(seen.second - seen.first + 1 - wanted) <= 3;
    })) << "ink over "
        << seen.second - seen.first + 1 << " columns, " << wanted << " wanted";
    ASSERT_TRUE(press({"Escape"}));  // the composition cancelled
    ASSERT_TRUE(pump([&] { return composing(c.edit).empty(); }));
    EXPECT_EQ(text(c.edit), c.text);
  }
  {
    SCOPED_TRACE("a list takes its letters");
    SetFocus(list);
    ASSERT_TRUE(type("b"));
    EXPECT_TRUE(pump([&] { return SendMessage(list, LB_GETCURSEL, 0, 0) == 1; }))
        << "the list is at " << SendMessage(list, LB_GETCURSEL, 0, 0);
    EXPECT_EQ(composing(list), "");
  }
  {
    SCOPED_TRACE("a menu takes its letter from an edit's keyboard");
    SetFocus(name);
    probe::Log().clear();
    std::thread chooser([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!menuOpen && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      pictavo::test::PressKeysThroughX(display, {"a"});
    });
    ASSERT_TRUE(press({"alt+f"}));
    const auto chosen = [] {
      for (const probe::Event& e : probe::Log())
        if (e.message == WM_COMMAND && LOWORD(e.wParam) == 1001) return true;
      return false;
    };
    EXPECT_TRUE(pump(chosen)) << "Save As was not chosen";
    chooser.join();
    EXPECT_TRUE(menuOpen);
    EXPECT_EQ(composing(name), "");
    // The edit has the keyboard again: the input method composes there again.
    ASSERT_TRUE(type("ka"));
    EXPECT_TRUE(pump([&] { return composing(name) == "か"; })) << "composing: " << composing(name);
  }
  DestroyWindow(window);
  XCloseDisplay(x);
}

// A press that starts a drag (the window takes the capture at once, as the customize sheet's
// command list does), the button held and the pointer not yet moved: the button stays held until
// the user lets it go. The X server's pointer is moved and pressed by xdotool. Runs only as the
// child of the test below.
TEST(SdlChild, APressHeldUnderTheCaptureStaysHeldUntilLetGo) {
  if (!std::getenv("PICTAVO_SDL_PRESS_CHILD")) GTEST_SKIP() << "run by SdlDisplay";
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  pictavo::display::SdlDisplay* sdl = pictavo::display::Sdl();
  ASSERT_NE(sdl, nullptr);
  const std::string display = std::getenv("DISPLAY");
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const HWND window = probe::TopLevel("Press", RECT{100, 80, 400, 300}, kRed);
  probe::On(window, WM_LBUTTONDOWN, [](HWND hwnd, WPARAM, LPARAM) { SetCapture(hwnd); });
  probe::On(window, WM_LBUTTONUP, [](HWND, WPARAM, LPARAM) { ReleaseCapture(); });
  SetForegroundWindow(window);
  ASSERT_TRUE(PumpUntil([&] { return ScreenAt(x, 200, 150) == kRed; }));
  const auto seen = [](UINT message) {
    return std::any_of(probe::Log().begin(), probe::Log().end(),
                       [&](const probe::Event& e) { return e.message == message; });
  };

  ASSERT_TRUE(pictavo::test::MovePointerThroughX(display, 200, 150));
  ASSERT_TRUE(PumpUntil([&] { return seen(WM_MOUSEMOVE); }));
  // Where the pointer is, asked after its move (as the display asks when it leaves a window).
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  probe::Log().clear();
  ASSERT_TRUE(pictavo::test::Run({"env", "DISPLAY=" + display, "xdotool", "mousedown", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return seen(WM_LBUTTONDOWN); }));
  ASSERT_EQ(GetCapture(), window);
  // The display looks at the captured pointer at every pump; the button is still down.
  for (int pump = 0; pump < 3; ++pump) {
    sdl->PumpEvents();
    probe::PumpPending();
  }
  EXPECT_FALSE(seen(WM_LBUTTONUP)) << "a held button was let go by the display";
  EXPECT_EQ(GetCapture(), window);
  ASSERT_TRUE(pictavo::test::Run({"env", "DISPLAY=" + display, "xdotool", "mouseup", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return seen(WM_LBUTTONUP); }));
  DestroyWindow(window);
  XCloseDisplay(x);
}

// A balloon over a window, as the gallery's shows: a body over a strip that holds only its
// pointer, shown the first time, then reshaped, sized and moved while hidden and while shown,
// then hidden. What the X server shows is read by xwd, which pieces a screen of windows of
// several visuals or colormaps together window by window, shapes left out. Runs only as the
// child of the test below.
TEST(SdlChild, BalloonsShowTheirOwnPixelsAndTheWindowBeneath) {
  if (!std::getenv("PICTAVO_SDL_XWD_CHILD")) GTEST_SKIP() << "run by SdlDisplay";
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  ASSERT_TRUE(pictavo::display::Initialize());
  ASSERT_NE(pictavo::display::Sdl(), nullptr);
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const std::string display = DisplayString(x);
  const int width = DisplayWidth(x, DefaultScreen(x));
  const int height = DisplayHeight(x, DefaultScreen(x));

  const HWND below = probe::TopLevel("Below", RECT{100, 80, 600, 480}, kRed);
  const HWND balloon = CreateWindowEx(WS_EX_TOPMOST, probe::ClassName(), "Balloon", WS_POPUP, 0, 0, 0, 0,
                                      below, nullptr, nullptr, nullptr);
  SetWindowLongPtr(balloon, GWLP_USERDATA, static_cast<LONG_PTR>(kBlue));
  struct Case {
    const char* what;
    RECT rect;
    bool hideFirst;
  };
  const Case cases[] = {
      {"shown the first time", RECT{150, 100, 350, 160}, false},
      {"hidden, then reshaped, sized and shown elsewhere", RECT{200, 250, 520, 330}, true},
      {"reshaped and sized where it shows", RECT{180, 220, 440, 270}, false},
  };
  RECT last{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.hideFirst) ShowWindow(balloon, SW_HIDE);
    const int w = c.rect.right - c.rect.left;
    const int h = c.rect.bottom - c.rect.top;
    const int body = h * 3 / 5;
    HRGN shape = CreateRectRgn(0, 0, w, body);
    HRGN pointer = CreateRectRgn(10, body, 30, h);
    CombineRgn(shape, shape, pointer, RGN_OR);
    DeleteObject(pointer);
    // As the balloon does it: the shape first, then the size, the place and the showing at once.
    SetWindowRgn(balloon, shape, TRUE);
    SetWindowPos(balloon, HWND_TOP, c.rect.left, c.rect.top, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    const POINT inBody{c.rect.left + w / 2, c.rect.top + body / 2};
    const POINT inPointer{c.rect.left + 20, c.rect.bottom - 3};
    const POINT besidePointer{c.rect.left + w / 2, c.rect.bottom - 3};
    EXPECT_TRUE(PumpUntil([&] {
      return ScreenAt(x, inBody.x, inBody.y) == kBlue && ScreenAt(x, inPointer.x, inPointer.y) == kBlue &&
             ScreenAt(x, besidePointer.x, besidePointer.y) == kRed;
    }));
    const pictavo::test::XwdScreen screen(display, width, height);
    ASSERT_TRUE(screen.Valid()) << "xwd read no screen";
    EXPECT_EQ(screen.At(inBody.x, inBody.y), kBlue);
    EXPECT_EQ(screen.At(inPointer.x, inPointer.y), kBlue);
    EXPECT_EQ(screen.At(besidePointer.x, besidePointer.y), kRed)
        << std::hex << screen.At(besidePointer.x, besidePointer.y);
    EXPECT_EQ(screen.At(c.rect.right - 2, c.rect.bottom - 2), kRed);
    last = c.rect;
  }

  // Hidden: the window beneath shows all over the place it had.
  ShowWindow(balloon, SW_HIDE);
  const POINT centre{(last.left + last.right) / 2, (last.top + last.bottom) / 2};
  EXPECT_TRUE(PumpUntil([&] { return ScreenAt(x, centre.x, centre.y) == kRed; }));
  const pictavo::test::XwdScreen screen(display, width, height);
  ASSERT_TRUE(screen.Valid()) << "xwd read no screen";
  for (const POINT p : {centre, POINT{last.left + 1, last.top + 1}, POINT{last.left + 20, last.bottom - 3},
                        POINT{last.right - 2, last.bottom - 2}})
    EXPECT_EQ(screen.At(p.x, p.y), kRed) << p.x << "," << p.y;
  DestroyWindow(balloon);
  DestroyWindow(below);
  XCloseDisplay(x);
}

TEST(SdlDisplay, IsChosenOnlyWithADisplay) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "PICTAVO_DISPLAY"}) {
    const char* value = std::getenv(name);
    saved.push_back(Saved{name, value ? value : "", value != nullptr});
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("PICTAVO_DISPLAY", "", 1);
  EXPECT_TRUE(pictavo::display::Initialize());
  EXPECT_NE(pictavo::display::Headless(), nullptr);
  setenv("PICTAVO_DISPLAY", "sdl", 1);
  EXPECT_FALSE(pictavo::display::Initialize());
  EXPECT_NE(pictavo::display::Headless(), nullptr);  // the display in place stays
  for (const Saved& s : saved) {
    if (s.set)
      setenv(s.name, s.value.c_str(), 1);
    else
      unsetenv(s.name);
  }
}

TEST(SdlDisplay, TheSampleShowsInARealWindowUnderXvfb) {
  if (!pictavo::test::XvfbServer::Installed())
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  pictavo::test::XvfbServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const std::string number = server.Display().substr(1);
  // A freshly started server on a loaded machine may refuse the very first client for a moment;
  // only that failure (no display could be opened) is tried again, everything else counts.
  probe::ChildResult child;
  for (int attempt = 0; attempt < 3; ++attempt) {
    child = probe::RunTestInChild(
        "SdlChild.ShowsWindowsAndTakesInput",
        {{"PICTAVO_SDL_CHILD", "1"}, {"DISPLAY", ":" + number}, {"PICTAVO_DISPLAY", "sdl"}});
    if (child.output.find("no display can be opened") == std::string::npos) break;
  }
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(SdlDisplay, ACompositionShowsInTheEditWithTheKeyboard) {
  if (!pictavo::test::XvfbServer::Installed())
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  probe::ChildResult child;
  for (int attempt = 0; attempt < 3; ++attempt) {
    child = probe::RunTestInChild("SdlChild.ComposesInTheEditAtItsCaret",
                                  {{"PICTAVO_SDL_COMPOSE_CHILD", "1"}, {"DISPLAY", server.Display()}});
    if (child.output.find("no display can be opened") == std::string::npos) break;
  }
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

// IBus with Anthy where they are installed: its daemon on a session bus of the test's own, with
// a home of its own (its engine list made afresh), the engine's Python the system's own.
// Runs the child test `name` (flagged by `flag`) under it, with a window manager when `managed`
// (without one, SDL gives each window it shows the X focus, a menu's too, which leaves the
// keyboard nowhere once the menu is gone).
void RunUnderAnInputMethod(const char* name, const char* flag, bool managed = false) {
  for (const char* program : {"ibus-daemon", "ibus", "dbus-daemon", "xdotool"})
    if (pictavo::test::FindProgramOnPath(program).empty())
      GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh installs it)";
  if (!pictavo::test::XvfbServer::Installed() || !std::filesystem::exists("/usr/libexec/ibus-engine-anthy"))
    GTEST_SKIP() << "Xvfb or IBus's Anthy engine is not installed (scripts/install-deps.sh installs them)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const pictavo::test::ScratchDir home;
  std::optional<pictavo::test::OpenboxSession> openbox;
  if (managed) {
    if (!pictavo::test::OpenboxSession::Installed())
      GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
    openbox.emplace(server.Display(), home.Path() + "/openbox");
    ASSERT_TRUE(openbox->Running()) << "openbox did not start";
  }
  const std::string bus = "unix:path=" + home.Path() + "/bus";
  const std::vector<std::string> environment = {"env",
                                                "HOME=" + home.Path(),
                                                "XDG_CONFIG_HOME=" + home.Path() + "/config",
                                                "XDG_CACHE_HOME=" + home.Path() + "/cache",
                                                "DISPLAY=" + server.Display(),
                                                "DBUS_SESSION_BUS_ADDRESS=" + bus,
                                                "GSETTINGS_BACKEND=memory",
                                                "NO_AT_BRIDGE=1",
                                                "PATH=/usr/bin:/bin"};
  const auto with = [&](std::vector<std::string> words) {
    words.insert(words.begin(), environment.begin(), environment.end());
    return words;
  };
  // Each daemon ended with the test, however it ends.
  struct Ended {
    explicit Ended(pid_t started) : pid(started) {}
    Ended(const Ended&) = delete;
    Ended& operator=(const Ended&) = delete;
    pid_t pid;
    ~Ended() {
      if (pid <= 0) return;
      ::kill(pid, SIGTERM);
      pictavo::test::ExitCode(pid);
    }
  };
  const Ended daemon{pictavo::test::Start(
      with({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}))};
  ASSERT_GT(daemon.pid, 0);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(home.Path() + "/bus"); }));
  std::optional<Ended> ibus;
  ibus.emplace(pictavo::test::Start(
      with({"ibus-daemon", "--cache=refresh", "--replace", "--single", "--emoji-extension=disable"})));
  ASSERT_GT(ibus->pid, 0);
  const bool ready = PumpUntil([&] {
    return pictavo::test::Capture(with({"ibus", "list-engine"})).find("anthy") != std::string::npos;
  });
  // Listed before its daemon takes it: asked again until taken. The tool's exit code is no
  // answer (it can fail once the engine is set, on the desktop's keyboard layout it looks for
  // after): the engine in use is asked.
  const bool chosen =
      ready && PumpUntil([&] {
        pictavo::test::Run(with({"ibus", "engine", "anthy"}));
        return pictavo::test::Capture(with({"ibus", "engine"})).find("anthy") != std::string::npos;
      });
  probe::ChildResult child;
  if (chosen)
    child = probe::RunTestInChild(name, {{flag, "1"},
                                         {"DISPLAY", server.Display()},
                                         {"DBUS_SESSION_BUS_ADDRESS", bus},
                                         // where the daemon wrote its own address
                                         {"XDG_CONFIG_HOME", home.Path() + "/config"},
                                         {"XMODIFIERS", "@im=ibus"},
                                         {"SDL_IM_MODULE", "ibus"}});
  ibus.reset();  // before its bus
  ASSERT_TRUE(ready) << "IBus did not list its Anthy engine";
  ASSERT_TRUE(chosen) << "IBus did not take its Anthy engine";
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(SdlDisplay, AnInputMethodsCompositionShowsInTheEditAndIsCommittedOnce) {
  RunUnderAnInputMethod("SdlChild.ComposesThroughAnInputMethod", "PICTAVO_SDL_IME_CHILD");
}

TEST(SdlDisplay, AnInputMethodTakesKeysOnlyWhereTextIsTyped) {
  RunUnderAnInputMethod("SdlChild.AnInputMethodTakesKeysOnlyWhereTextIsTyped", "PICTAVO_SDL_IME_KEYS_CHILD",
                        true);
}

// Under a window manager and without one.
TEST(SdlDisplay, APressHeldUnderTheCaptureStaysHeld) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::XdotoolInstalled())
    GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)";
  for (const bool managed : {true, false}) {
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    pictavo::test::XvfbServer server("1024x768x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const pictavo::test::ScratchDir home;
    std::optional<pictavo::test::OpenboxSession> openbox;
    if (managed && pictavo::test::OpenboxSession::Installed()) openbox.emplace(server.Display(), home.Path());
    probe::ChildResult child;
    for (int attempt = 0; attempt < 3; ++attempt) {
      child = probe::RunTestInChild("SdlChild.APressHeldUnderTheCaptureStaysHeldUntilLetGo",
                                    {{"PICTAVO_SDL_PRESS_CHILD", "1"}, {"DISPLAY", server.Display()}});
      if (child.output.find("no display can be opened") == std::string::npos) break;
    }
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  }
}

// The balloon above on a screen of its own, read by xwd, with a window manager framing the window
// beneath where one is installed.
TEST(SdlDisplay, BalloonsLookRightToAScreenReader) {
  if (!pictavo::test::XvfbServer::Installed())
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  if (!pictavo::test::XwdScreen::Installed())
    GTEST_SKIP() << "xwd or ffmpeg is not installed (scripts/install-deps.sh installs them)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const pictavo::test::ScratchDir home;
  const pictavo::test::OpenboxSession openbox(server.Display(), home.Path());
  probe::ChildResult child;
  for (int attempt = 0; attempt < 3; ++attempt) {
    child = probe::RunTestInChild("SdlChild.BalloonsShowTheirOwnPixelsAndTheWindowBeneath",
                                  {{"PICTAVO_SDL_XWD_CHILD", "1"}, {"DISPLAY", server.Display()}});
    if (child.output.find("no display can be opened") == std::string::npos) break;
  }
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("pictavo: sdl display"), std::string::npos) << child.output;
}

}  // namespace

// With the SHAPE extension and without it (the display then paints the parts outside the
// shape), on a server with no window manager, where a click gives no focus by itself.
class SdlShapes : public ::testing::TestWithParam<bool> {};

TEST_P(SdlShapes, ATipIsShapedMovedAndSurvivesItsLostWindow) {
  if (!pictavo::test::XvfbServer::Installed())
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  std::vector<std::string> options;
  if (!GetParam()) options = {"-extension", "SHAPE"};
  pictavo::test::XvfbServer server("1024x768x24", options);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  probe::ChildResult child;
  for (int attempt = 0; attempt < 3; ++attempt) {
    child = probe::RunTestInChild("SdlChild.ShapesMovesAndOutlivesALostWindow",
                                  {{"PICTAVO_SDL_SHAPES_CHILD", "1"}, {"DISPLAY", server.Display()}});
    if (child.output.find("no display can be opened") == std::string::npos) break;
  }
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  // Before the loss the display asked nothing the server refused.
  const size_t lost = child.output.find("BadWindow");
  EXPECT_NE(lost, std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("pictavo: sdl display"), child.output.rfind("pictavo: sdl display", lost))
      << child.output;
}

INSTANTIATE_TEST_SUITE_P(Server, SdlShapes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithShape" : "WithoutShape"; });
