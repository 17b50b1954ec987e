// Windows on a desktop of several monitors: which monitor holds a window, where a stored place
// opens, and, on a display that tells several monitors, where windows maximize, dialogs centre,
// menus and drop-down lists open and windows go when a monitor is removed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuScript.h"
#include "Recorder.h"
#include "platform/base/Geometry.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Controls.h"
#include "platform/user/Display.h"
#include "platform/user/Menu.h"
#include "platform/user/Monitors.h"
#include "platform/user/WindowPos.h"

using namespace testing_user;
using pictavo::user::Monitor;

namespace {

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

RECT Sized(int x, int y, int cx, int cy) {
  return RECT{x, y, x + cx, y + cy};
}

// The desktops users have: a laptop beside a larger primary screen (3200 x 1080); the same
// stacked (1920 x 2104); three in a row with the primary in the middle and a panel on top of it.
const RECT kLeft = Sized(0, 0, 1280, 1024), kRight = Sized(1280, 0, 1920, 1080);
const std::vector<Monitor> kSideBySide = {{kLeft, kLeft, false}, {kRight, kRight, true}};
const RECT kTop = Sized(0, 0, 1280, 1024), kBottom = Sized(0, 1024, 1920, 1080);
const std::vector<Monitor> kStacked = {{kTop, kTop, false}, {kBottom, kBottom, true}};
const RECT kOne = Sized(0, 0, 1024, 768), kTwo = Sized(1024, 0, 1600, 900),
           kTwoWork = Sized(1024, 30, 1600, 870), kThree = Sized(2624, 0, 1280, 1024);
const std::vector<Monitor> kThreeInARow = {
    {kOne, kOne, false}, {kTwo, kTwoWork, true}, {kThree, kThree, false}};

TEST(MonitorPolicies, TheMonitorHoldingMostOfARectangleElseTheNearest) {
  struct Case {
    const char* what;
    const std::vector<Monitor>& monitors;
    RECT rect;
    RECT holder;
  };
  const Case cases[] = {
      {"wholly on the left", kSideBySide, Sized(100, 100, 400, 300), kLeft},
      {"mostly on the right", kSideBySide, Sized(1000, 100, 800, 300), kRight},
      {"mostly on the left", kSideBySide, Sized(1000, 100, 500, 300), kLeft},
      {"below the left one, where no monitor is", kSideBySide, Sized(100, 1040, 200, 30), kLeft},
      {"right of everything", kSideBySide, Sized(4000, 10, 100, 100), kRight},
      {"half and half: the primary", kSideBySide, Sized(1180, 100, 200, 100), kRight},
      {"a point on the top one", kStacked, RECT{640, 1000, 640, 1000}, kTop},
      {"across the seam, mostly below", kStacked, Sized(100, 900, 400, 300), kBottom},
      {"on the third", kThreeInARow, Sized(3000, 500, 10, 10), kThree},
      {"astride one and two", kThreeInARow, Sized(900, 100, 300, 100), kTwo},
  };
  for (const Case& c : cases) {
    const Monitor m = pictavo::user::MonitorHolding(c.monitors, c.rect);
    EXPECT_TRUE(EqualRect(&m.rect, &c.holder)) << c.what << ": " << Text(m.rect);
  }
}

// A stored place counts where it lies mostly on a monitor of the desktop as it is now; else the
// window is brought whole onto the primary monitor's work area, no bigger than it.
TEST(MonitorPolicies, AStoredPlaceCountsOnlyMostlyOnAMonitor) {
  struct Case {
    const char* what;
    const std::vector<Monitor>& monitors;
    RECT stored;
    RECT placed;
  };
  const std::vector<Monitor> rightOnly = {{kRight, kRight, true}};
  const Case cases[] = {
      {"on the left monitor", kSideBySide, Sized(150, 120, 1000, 700), Sized(150, 120, 1000, 700)},
      {"the left monitor gone", rightOnly, Sized(150, 120, 1000, 700), Sized(1280, 120, 1000, 700)},
      {"mostly on the right, pulled in", kSideBySide, Sized(2400, 500, 1000, 700),
       Sized(2200, 380, 1000, 700)},
      {"less than half on the right", kSideBySide, Sized(2500, 600, 1000, 700), Sized(2200, 380, 1000, 700)},
      {"in the strip below the left one", kSideBySide, Sized(100, 1030, 600, 40), Sized(1280, 1030, 600, 40)},
      {"bigger than its monitor", kSideBySide, Sized(10, 10, 1500, 1100), Sized(0, 0, 1280, 1024)},
      {"on the third, panel kept clear", kThreeInARow, Sized(1100, 5, 800, 600), Sized(1100, 30, 800, 600)},
      {"wholly where none is now", kThreeInARow, Sized(5000, 5000, 800, 600), Sized(1824, 300, 800, 600)},
      {"larger than the primary's work area", kStacked, Sized(-3000, 0, 2500, 1500),
       Sized(0, 1024, 1920, 1080)},
  };
  for (const Case& c : cases) {
    const RECT placed = pictavo::user::StoredPlace(c.monitors, c.stored);
    EXPECT_TRUE(EqualRect(&placed, &c.placed))
        << c.what << ": " << Text(placed) << ", wanted " << Text(c.placed);
  }
}

TEST(MonitorPolicies, CentredOnAnOwnerWhollyInsideTheArea) {
  struct Case {
    const char* what;
    SIZE size;
    RECT around, area;
    RECT placed;
  };
  const Case cases[] = {
      {"in the middle", {400, 300}, Sized(1280, 0, 1920, 1080), kRight, Sized(2040, 390, 400, 300)},
      {"owner at the inner edge", {400, 300}, Sized(1180, 100, 200, 200), kRight, Sized(1280, 50, 400, 300)},
      {"owner below the bottom", {400, 300}, Sized(300, 1000, 200, 200), kTop, Sized(200, 724, 400, 300)},
      {"larger than the area", {1500, 1200}, kTop, kTop, Sized(0, 0, 1500, 1200)},
  };
  for (const Case& c : cases) {
    const RECT placed = pictavo::user::CentredIn(c.size, c.around, c.area);
    EXPECT_TRUE(EqualRect(&placed, &c.placed)) << c.what << ": " << Text(placed);
  }
}

// The headless desktop told some monitors, as a real display tells them.
class Monitors : public MenuFixture {
 protected:
  void SetUp() override {
    Use({3200, 1080}, kSideBySide);
    MenuFixture::SetUp();
  }
  void TearDown() override {
    MenuFixture::TearDown();
    pictavo::user::SetDisplay(nullptr);
  }
  void Use(SIZE desktop, std::vector<Monitor> monitors) {
    if (!m_display || m_size.cx != desktop.cx || m_size.cy != desktop.cy) {
      m_display = std::make_shared<pictavo::display::HeadlessDisplay>(desktop);
      pictavo::user::SetDisplay(m_display);
      m_size = desktop;
    }
    m_display->SetMonitors(std::move(monitors));
  }
  // The monitors change while the program runs: the windows are told.
  void Change(std::vector<Monitor> monitors) {
    m_display->SetMonitors(std::move(monitors));
    pictavo::user::DesktopSizeChanged();
    PumpPending();
  }
  static RECT Where(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
  }
  RECT Menu(POINT at) {
    HMENU menu = CreatePopupMenu();
    for (UINT id = 1; id <= 8; ++id)
      AppendMenu(menu, MF_STRING, id, ("A long menu item number " + std::to_string(id) + "\tCtrl+F").c_str());
    RECT shown{};
    Play({[&] {
      GetWindowRect(FindWindow("#32768", nullptr), &shown);
      Tap(VK_ESCAPE);
      return true;
    }});
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, owner, nullptr);
    EXPECT_TRUE(Finished());
    DestroyMenu(menu);
    return shown;
  }

  std::shared_ptr<pictavo::display::HeadlessDisplay> m_display;
  SIZE m_size{};
};

// Maximized, a window fills the work area of the monitor holding most of it, its frame just
// outside; the work area a program asks for is the primary's.
TEST_F(Monitors, AWindowMaximizesOnItsOwnMonitor) {
  struct Case {
    const char* what;
    SIZE desktop;
    const std::vector<Monitor>& monitors;
    RECT normal;
    RECT work;
  };
  const Case cases[] = {
      {"on the left", {3200, 1080}, kSideBySide, Sized(100, 100, 800, 600), kLeft},
      {"mostly on the right", {3200, 1080}, kSideBySide, Sized(900, 100, 800, 600), kRight},
      {"on the top one", {1920, 2104}, kStacked, Sized(100, 100, 800, 600), kTop},
      {"on the bottom one", {1920, 2104}, kStacked, Sized(100, 1500, 800, 400), kBottom},
      {"on the middle one, below its panel",
       {3904, 1024},
       kThreeInARow,
       Sized(1500, 300, 800, 400),
       kTwoWork},
  };
  for (const Case& c : cases) {
    Use(c.desktop, c.monitors);
    HWND top = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.normal);
    ShowWindow(top, SW_MAXIMIZE);
    const RECT r = Where(top);
    RECT client{};
    GetClientRect(top, &client);
    MapWindowPoints(top, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT framed{c.work.left - 4, c.work.top - 4, c.work.right + 4, c.work.bottom + 4};
    EXPECT_TRUE(EqualRect(&r, &framed)) << c.what << ": " << Text(r);
    EXPECT_TRUE(Inside(client, c.work)) << c.what << ": client " << Text(client);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    const RECT primary = pictavo::user::PrimaryOf(c.monitors).work;
    EXPECT_TRUE(EqualRect(&work, &primary)) << c.what << ": work area " << Text(work);
    DestroyWindow(top);
  }
}

// A dialog centres on its owner's monitor, wholly on it, wherever the owner is; without an owner
// on the primary monitor; a window at the system's place opens on the primary.
TEST_F(Monitors, DialogsOpenOnTheirOwnersMonitor) {
  struct Case {
    const char* what;
    RECT owner;
    RECT monitor;
  };
  const Case cases[] = {
      {"owner on the left", Sized(100, 100, 600, 500), kLeft},
      {"owner at the left one's inner edge", Sized(900, 50, 420, 900), kLeft},
      {"owner on the right, near its far edge", Sized(2900, 700, 300, 300), kRight},
  };
  for (const Case& c : cases) {
    HWND ownerWindow = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.owner);
    HWND dialog = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_CAPTION, 0, 0, 700, 500, ownerWindow, nullptr,
                                 nullptr, nullptr);
    CWnd::FromHandle(dialog)->CenterWindow();
    EXPECT_TRUE(Inside(Where(dialog), c.monitor)) << c.what << ": " << Text(Where(dialog));
    DestroyWindow(dialog);
    DestroyWindow(ownerWindow);
  }
  HWND alone = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_CAPTION, 0, 0, 700, 500, nullptr, nullptr,
                              nullptr, nullptr);
  CWnd::FromHandle(alone)->CenterWindow();
  const RECT centred = Sized(1280 + 610, 290, 700, 500), placed = Where(alone);
  EXPECT_TRUE(EqualRect(&placed, &centred)) << "no owner: " << Text(placed);
  DestroyWindow(alone);
  HWND cascaded = CreateWindowEx(0, "STATIC", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Inside(Where(cascaded), kRight)) << "at the system's place: " << Text(Where(cascaded));
  DestroyWindow(cascaded);
}

// A menu opened near a monitor's inner edge stays on that monitor, flipped at the edge, though
// the desktop goes on beyond it.
TEST_F(Monitors, AMenuStaysOnTheMonitorItOpensOn) {
  struct Case {
    const char* what;
    SIZE desktop;
    const std::vector<Monitor>& monitors;
    POINT at;
    RECT monitor;
    bool flipX, flipY;
  };
  const Case cases[] = {
      {"left one's right edge", {3200, 1080}, kSideBySide, {1270, 300}, kLeft, true, false},
      {"right one's left edge", {3200, 1080}, kSideBySide, {1290, 300}, kRight, false, false},
      {"left one's bottom, beside the right one", {3200, 1080}, kSideBySide, {600, 1000}, kLeft, false, true},
      {"top one's right edge", {1920, 2104}, kStacked, {1275, 200}, kTop, true, false},
      {"top one's bottom edge", {1920, 2104}, kStacked, {400, 1010}, kTop, false, true},
      {"bottom one's top edge", {1920, 2104}, kStacked, {400, 1030}, kBottom, false, false},
  };
  for (const Case& c : cases) {
    Use(c.desktop, c.monitors);
    const RECT shown = Menu(c.at);
    EXPECT_TRUE(Inside(shown, c.monitor)) << c.what << ": " << Text(shown);
    EXPECT_EQ(c.flipX ? shown.right : shown.left, c.at.x) << c.what;
    EXPECT_EQ(c.flipY ? shown.bottom : shown.top, c.at.y) << c.what;
  }
}

// A drop-down list near the bottom of the top monitor opens above its box: below it lies the
// other monitor (or none), not the room of the monitor the box is on.
TEST_F(Monitors, ADropDownListStaysOnTheMonitorOfItsBox) {
  Use({1920, 2104}, kStacked);
  SetWindowPos(owner, nullptr, 100, 600, 600, 410, SWP_NOZORDER);
  RECT client{};
  GetClientRect(owner, &client);
  HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 20,
                              client.bottom - 30, 150, 200, owner, nullptr, nullptr, nullptr);
  for (int i = 0; i < 8; ++i)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  PumpPending();
  HWND list = FindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  const RECT at = Where(list), box = Where(combo);
  EXPECT_TRUE(Inside(at, kTop)) << Text(at);
  EXPECT_EQ(at.bottom, box.top) << Text(at) << " above " << Text(box);
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// A monitor is removed while the program runs: its windows move to the monitor left, a maximized
// one fills that monitor.
TEST_F(Monitors, WindowsOfARemovedMonitorComeOntoAnother) {
  HWND normal = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Sized(150, 120, 1000, 700));
  HWND maximized = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Sized(300, 300, 600, 400));
  ShowWindow(maximized, SW_MAXIMIZE);
  Change({{kRight, kRight, true}});
  EXPECT_TRUE(Inside(Where(normal), kRight)) << Text(Where(normal));
  const RECT framed{kRight.left - 4, kRight.top - 4, kRight.right + 4, kRight.bottom + 4};
  const RECT filled = Where(maximized);
  EXPECT_TRUE(EqualRect(&filled, &framed)) << Text(filled);
}

}  // namespace
