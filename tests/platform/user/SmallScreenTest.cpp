// Windows on small screens and on a screen that changes size: every window fits the screen it is
// on, and every control of a dialog bigger than the screen can still be reached and pressed.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "Recorder.h"
#include "platform/base/Geometry.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/Display.h"
#include "platform/user/WindowPos.h"

using namespace testing_user;

namespace {

constexpr int kTall = 61004;
constexpr int kTallName = 61040, kTallFar = 61041;

// A screen whose size the test sets, as a monitor's mode or xrandr changes it.
class Screen final : public pictavo::user::Display {
 public:
  explicit Screen(SIZE size) : m_cx(size.cx), m_cy(size.cy) {}
  SIZE DesktopSize() const override { return SIZE{m_cx.load(), m_cy.load()}; }
  void Resize(SIZE size) {
    m_cx = size.cx;
    m_cy = size.cy;
    pictavo::user::DesktopSizeChanged();
  }

 private:
  std::atomic<LONG> m_cx, m_cy;
};

std::vector<UINT> g_commands;

INT_PTR CALLBACK TallProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    g_commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

RECT DesktopRect() {
  RECT r{};
  GetWindowRect(GetDesktopWindow(), &r);
  return r;
}

// Where a user sees the control's centre: inside the dialog's client area and on the screen.
bool CentreShown(HWND dialog, HWND control, POINT* centre) {
  RECT r{};
  GetWindowRect(control, &r);
  *centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  RECT client{};
  GetClientRect(dialog, &client);
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const RECT desktop = DesktopRect();
  return PtInRect(&client, *centre) && PtInRect(&desktop, *centre);
}

class SmallScreen : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    UseTestResources();
    g_commands.clear();
  }
  void TearDown() override {
    UserTest::TearDown();
    pictavo::user::SetDisplay(nullptr);
  }
  std::shared_ptr<Screen> Use(SIZE size) {
    auto screen = std::make_shared<Screen>(size);
    pictavo::user::SetDisplay(screen);
    return screen;
  }
  HWND Tall() {
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kTall), nullptr, TallProc, 0);
    if (dialog) ShowWindow(dialog, SW_SHOW);
    PumpPending();
    return dialog;
  }
  // As a user does: the wheel over the dialog until the control shows, then a click on it.
  bool Press(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    POINT centre{};
    for (int turn = 0; turn < 80 && !CentreShown(dialog, control, &centre); ++turn) {
      RECT client{};
      GetClientRect(dialog, &client);
      MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
      pictavo::user::InjectMouseMove(
          POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2});
      // Towards the control: the wheel turned down (or pushed right) moves the view down (right).
      if (centre.y < client.top || centre.y >= client.bottom)
        pictavo::user::InjectMouseWheel(centre.y < client.top ? WHEEL_DELTA : -WHEEL_DELTA);
      else
        pictavo::user::InjectMouseWheel(centre.x < client.left ? -WHEEL_DELTA : WHEEL_DELTA, true);
      PumpPending();
    }
    if (!CentreShown(dialog, control, &centre)) return false;
    pictavo::user::InjectMouseMove(centre);
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
    PumpPending();
    return !g_commands.empty() && g_commands.back() == static_cast<UINT>(id);
  }
};

// The dialog is laid out 855 x 716 with its frame: on each screen it lies inside it, and each of
// its buttons is pressed by a user who scrolls to it where it is out of view.
TEST_F(SmallScreen, ADialogBiggerThanTheScreenFitsAndEveryButtonIsPressed) {
  const SIZE screens[] = {{800, 600}, {1024, 600}, {1024, 768}, {3840, 2160}};
  for (const SIZE size : screens) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    Use(size);
    HWND dialog = Tall();
    ASSERT_NE(dialog, nullptr);
    RECT window{};
    GetWindowRect(dialog, &window);
    EXPECT_TRUE(Inside(window, DesktopRect())) << Text(window);
    const bool fits = size.cy >= 768;
    EXPECT_EQ((GetWindowLong(dialog, GWL_STYLE) & WS_VSCROLL) != 0, !fits);
    for (int id : {kTallFar, IDOK, kTallName}) EXPECT_TRUE(Press(dialog, id)) << "control " << id;
    DestroyWindow(dialog);
    PumpPending();
  }
}

// The keyboard reaches what lies out of view: the focus moved there scrolls it into view.
TEST_F(SmallScreen, TheFocusMovedOutOfViewScrollsToIt) {
  Use(SIZE{1024, 600});
  HWND dialog = Tall();
  ASSERT_NE(dialog, nullptr);
  POINT centre{};
  ASSERT_FALSE(CentreShown(dialog, GetDlgItem(dialog, IDOK), &centre)) << "Done shows without scrolling";
  SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), TRUE);
  EXPECT_TRUE(CentreShown(dialog, GetDlgItem(dialog, IDOK), &centre));
  SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kTallName)), TRUE);
  EXPECT_TRUE(CentreShown(dialog, GetDlgItem(dialog, kTallName), &centre));
}

// A window asking for a least size bigger than the screen gets the screen: maximized, restored
// and sized by hand it lies inside it.
TEST_F(SmallScreen, TheScreenBeatsAWindowsLeastSize) {
  Use(SIZE{800, 600});
  HWND top = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 750, 550});
  Recorder::Get().Handle(top, WM_GETMINMAXINFO, [](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = POINT{920, 700};
    return 0;
  });
  SetWindowPos(top, nullptr, 0, 0, 1200, 900, SWP_NOZORDER);
  RECT r{};
  GetWindowRect(top, &r);
  EXPECT_TRUE(Inside(r, DesktopRect())) << "sized: " << Text(r);
  ShowWindow(top, SW_MAXIMIZE);
  GetWindowRect(top, &r);
  RECT client{};
  GetClientRect(top, &client);
  EXPECT_LE(r.bottom - r.top, 600 + 2 * 4) << "maximized: " << Text(r);
  EXPECT_LE(client.bottom, 600) << "maximized client";
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_TRUE(Inside(r, DesktopRect())) << "restored: " << Text(r);
}

// xrandr takes the screen from 1920 x 1200 to 1024 x 600 while the program runs: the maximized
// window fills the new screen, the others move (and shrink) onto it, a dialog bigger than it
// scrolls, and a dialog opened now is placed on the screen as it is.
TEST_F(SmallScreen, ScreenMadeSmallerKeepsEveryWindowOnIt) {
  auto screen = Use(SIZE{1920, 1200});
  HWND maximized = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 900, 700});
  ShowWindow(maximized, SW_MAXIMIZE);
  HWND far = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{1200, 700, 1800, 1150});
  HWND wide = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 1610, 1010});
  HWND dialog = Tall();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindowLong(dialog, GWL_STYLE) & WS_VSCROLL, 0) << "it fits 1920 x 1200";
  SetWindowPos(dialog, nullptr, 1000, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  screen->Resize(SIZE{1024, 600});
  PumpPending();
  const RECT desktop = DesktopRect();
  EXPECT_EQ(desktop.right, 1024);
  EXPECT_EQ(desktop.bottom, 600);
  RECT r{};
  GetWindowRect(maximized, &r);
  RECT client{};
  GetClientRect(maximized, &client);
  EXPECT_TRUE(IsZoomed(maximized));
  EXPECT_EQ(r.right - r.left, 1024 + 2 * 4) << Text(r);
  EXPECT_EQ(r.bottom - r.top, 600 + 2 * 4) << Text(r);
  for (HWND hwnd : {far, wide, dialog}) {
    GetWindowRect(hwnd, &r);
    EXPECT_TRUE(Inside(r, desktop)) << Text(r);
  }
  EXPECT_NE(GetWindowLong(dialog, GWL_STYLE) & WS_VSCROLL, 0) << "855 x 716 does not fit 1024 x 600";
  for (int id : {IDOK, kTallName}) EXPECT_TRUE(Press(dialog, id)) << "control " << id;

  HWND later = Tall();
  ASSERT_NE(later, nullptr);
  GetWindowRect(later, &r);
  EXPECT_TRUE(Inside(r, desktop)) << Text(r);
}

}  // namespace
