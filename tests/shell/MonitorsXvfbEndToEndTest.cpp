// The program on an X screen of several monitors, as `xrandr --setmonitor` makes them (a laptop
// beside a larger primary screen, or stacked below a smaller one), with and without a window
// manager: the main window opens maximized on the primary monitor, Options and Photo
// Configuration open on the monitor of the window they come from, a context menu opened near a
// monitor's inner edge stays on that monitor, and a window stored on a monitor that was removed
// before the next start opens on the primary one. Every place is read from the X server.
// Screens: build/bin/test-output/monitors-xvfb-*.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextPlace.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

RECT Sized(int x, int y, int cx, int cy) {
  return RECT{x, y, x + cx, y + cy};
}

RECT Inflated(RECT r, int by) {
  return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

struct MonitorRow {
  const char* name;
  RECT rect;
  bool primary;
};

// Monitors made as a user makes them: the primary one takes the screen's output (the monitor
// the server made for it goes), the others none.
bool MakeMonitors(const std::string& display, const std::vector<MonitorRow>& rows) {
  for (const MonitorRow& m : rows) {
    const int w = m.rect.right - m.rect.left, h = m.rect.bottom - m.rect.top;
    const std::string geometry = std::to_string(w) + "/" + std::to_string(w * 264 / 1000) + "x" +
                                 std::to_string(h) + "/" + std::to_string(h * 264 / 1000) + "+" +
                                 std::to_string(m.rect.left) + "+" + std::to_string(m.rect.top);
    if (!pictavo::test::Run({"env", "DISPLAY=" + display, "xrandr", "--setmonitor",
                             std::string(m.primary ? "*" : "") + m.name, geometry,
                             m.primary ? "screen" : "none"}))
      return false;
  }
  return true;
}

bool DeleteMonitor(const std::string& display, const char* name) {
  return pictavo::test::Run({"env", "DISPLAY=" + display, "xrandr", "--delmonitor", name});
}

// A window the X server shows: a titled one (inside a window manager's frame or not), or an
// untitled pop-up (override-redirect: menus, lists, tips).
struct Shown {
  Window window = 0;
  std::string title;
  RECT rect{};
};

std::vector<Shown> ShownWindows(::Display* x) {
  std::vector<Shown> shown;
  pictavo::test::FindWindows(x, [&](Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable) return false;
    const std::string title = pictavo::test::WindowTitle(x, w);
    if (title.empty() && !a.override_redirect) return false;
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    shown.push_back(Shown{w, title, Sized(left, top, a.width, a.height)});
    return false;
  });
  return shown;
}

// Where the server shows the window whose title holds `title`, once it stays put (a window
// manager may move it just after it shows); false when it never shows.
bool SettledPlace(::Display* x, const std::string& title, RECT* rect) {
  RECT last{-1, -1, -1, -1};
  int same = 0;
  return WaitFor(
      [&] {
        for (const Shown& s : ShownWindows(x))
          if (!s.title.empty() && s.title.find(title) != std::string::npos) {
            same = EqualRect(&s.rect, &last) ? same + 1 : 0;
            last = s.rect;
            *rect = s.rect;
            return same >= 3;
          }
        same = 0;
        return false;
      },
      30000);
}

// The untitled pop-up the server shows that was not among `before`, once it stays put.
bool NewPopup(::Display* x, const std::set<Window>& before, RECT* rect) {
  RECT last{-1, -1, -1, -1};
  int same = 0;
  return WaitFor(
      [&] {
        for (const Shown& s : ShownWindows(x))
          if (s.title.empty() && !before.count(s.window) && s.rect.right - s.rect.left > 40 &&
              s.rect.bottom - s.rect.top > 40) {
            same = EqualRect(&s.rect, &last) ? same + 1 : 0;
            last = s.rect;
            *rect = s.rect;
            return same >= 3;
          }
        return false;
      },
      30000);
}

std::set<Window> PopupsNow(::Display* x) {
  std::set<Window> popups;
  for (const Shown& s : ShownWindows(x))
    if (s.title.empty()) popups.insert(s.window);
  return popups;
}

constexpr const char* kMain = "monitors - Talvane Pictavo";

// A project of one slide, so that the timeline has a slide to open Photo Configuration from.
std::string OneSlideProject(const fs::path& folder) {
  const std::string photo = folder / "green.jpg";
  if (!pictavo::test::PlainGreenPhoto(photo, 1280, 720)) return {};
  const std::string path = folder / "monitors.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"2\" anti_flicker=\"0\" "
         "photo_scale=\"0\" />\n"
         "  <album kind=\"photo\" name=\"Own\" one=\"1\" two=\"3\" duration_type=\"0\" "
         "auto_panzoom=\"0\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <slide path=\""
      << photo
      << "\" one=\"1\" two=\"3\" transition=\"Fade [TransitionLib]\" panzoom=\"25\">\n"
         "    </slide>\n  </album>\n</pictavo_project>\n";
  return path;
}

void StoreWindow(const RECT& r) {
  const std::string settings = kAppKey + "\\Settings";
  SetDword(settings, "Maximized", 0);
  SetDword(settings, "X", static_cast<DWORD>(r.left));
  SetDword(settings, "Y", static_cast<DWORD>(r.top));
  SetDword(settings, "Width", static_cast<DWORD>(r.right - r.left));
  SetDword(settings, "Height", static_cast<DWORD>(r.bottom - r.top));
}

// One start of the program on the server: its main window, Options and Photo Configuration (and,
// with `menuAt`, a context menu opened there by the X server's pointer), each read from the
// server once the script has opened it and waits.
struct Seen {
  RECT main{}, options{}, photoConfiguration{}, menu{};
  bool allShown = false;
};

class MonitorsXvfbEndToEnd : public RegistryFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool WithWindowManager() const { return GetParam(); }

  // Starts Xvfb with a screen of `size`, openbox on it when the test wants one, and the monitors.
  bool Start(const char* size, const std::vector<MonitorRow>& rows) {
    m_server = std::make_unique<pictavo::test::XvfbServer>(size);
    if (m_server->Display().empty()) return false;
    if (WithWindowManager()) {
      m_openbox = std::make_unique<pictavo::test::OpenboxSession>(m_server->Display(), folder / "openbox");
      if (!m_openbox->Running()) return false;
    }
    if (!MakeMonitors(m_server->Display(), rows)) return false;
    // A window that goes while the windows are listed is no error: it is no longer shown.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    m_x = XOpenDisplay(m_server->Display().c_str());
    return m_x != nullptr;
  }
  void TearDown() override {
    if (m_x) XCloseDisplay(m_x);
    m_openbox.reset();
    m_server.reset();
    RegistryFixture::TearDown();
  }

  Seen Run(const std::string& project, const std::string& shot, const POINT* menuAt = nullptr) {
    Seen seen;
    const std::string go = folder / "go";
    const auto step = [&](int n) { return "wait-file \"" + go + std::to_string(n) + "\" 120\n"; };
    const std::string back = std::string("wait-window \"") + kMain + "\" 30\n";
    // The slide is opened from the editing page's timeline.
    const std::string script =
        back + "wait-gone Splash 30\n" + step(1) + "command 32788\nwait-window Options 30\n" + step(2) +
        "key Escape\nwait-gone Options 30\n" + back + step(3) +
        "click 1139 190 13\nmove 1406 107 45\ndblclick 1406 107 45\n"
        "wait-window \"Photo Configuration\" 30\n" +
        step(4) + "click 1\nwait-gone \"Photo Configuration\" 30\n" + back + "command 32791\n";
    for (int n = 1; n <= 4; ++n) fs::remove(go + std::to_string(n));
    const pid_t program = StartProgram(folder.Path(), {project}, script, {},
                                       {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + m_server->Display()});
    const auto next = [&](int n) { std::ofstream(go + std::to_string(n)) << "go\n"; };
    bool shown = SettledPlace(m_x, kMain, &seen.main);
    SaveScreen(m_x, pictavo::test::SnapshotPath("monitors-xvfb-" + shot + "-main.png"));
    next(1);
    shown = SettledPlace(m_x, "Options", &seen.options) && shown;
    next(2);
    if (menuAt) {
      // The main window is back: a right click on its photo list, as a user's hand makes it.
      RECT main{};
      shown = SettledPlace(m_x, kMain, &main) && shown;
      const std::set<Window> before = PopupsNow(m_x);
      pictavo::test::Run({"env", "DISPLAY=" + m_server->Display(), "xdotool", "mousemove", "--sync",
                          std::to_string(menuAt->x), std::to_string(menuAt->y), "click", "3"});
      shown = NewPopup(m_x, before, &seen.menu) && shown;
      SaveScreen(m_x, pictavo::test::SnapshotPath("monitors-xvfb-" + shot + "-menu.png"));
      pictavo::test::PressKeysThroughX(m_server->Display(), {"Escape"});
    }
    next(3);
    shown = SettledPlace(m_x, "Photo Configuration", &seen.photoConfiguration) && shown;
    SaveScreen(m_x, pictavo::test::SnapshotPath("monitors-xvfb-" + shot + "-photo-configuration.png"));
    next(4);
    seen.allShown = shown;
    EXPECT_EQ(WaitForExit(program), 0) << shot;
    return seen;
  }

  std::unique_ptr<pictavo::test::XvfbServer> m_server;
  std::unique_ptr<pictavo::test::OpenboxSession> m_openbox;
  ::Display* m_x = nullptr;
};

bool Missing() {
  return !pictavo::test::XvfbServer::Installed() || !pictavo::test::OpenboxSession::Installed() ||
         pictavo::test::FindProgramOnPath("xrandr").empty() || !pictavo::test::XdotoolInstalled();
}

const RECT kLeft = Sized(0, 0, 1280, 1024), kRight = Sized(1280, 0, 1920, 1080);

// A laptop (1280 x 1024) left of a larger primary screen (1920 x 1080): the desktop is 3200 x 1080
// with a strip below the laptop that no monitor shows.
TEST_P(MonitorsXvfbEndToEnd, SideBySideEachWindowOnItsMonitorAndAGoneMonitorsPlaceOnThePrimary) {
  if (Missing())
    GTEST_SKIP() << "Xvfb, openbox, xrandr or xdotool is not installed (scripts/install-deps.sh)";
  const std::string tag = WithWindowManager() ? "openbox-" : "bare-";
  ASSERT_TRUE(Start("3200x1080x24", {{"LEFT", kLeft, false}, {"RIGHT", kRight, true}}));
  const std::string project = OneSlideProject(folder.Path());
  ASSERT_FALSE(project.empty());

  // The first start: maximized on the primary monitor, and the dialogs on it.
  Seen first = Run(project, tag + "side-by-side-first");
  ASSERT_TRUE(first.allShown);
  EXPECT_TRUE(Inside(first.main, Inflated(kRight, 4))) << Text(first.main);
  EXPECT_GE(first.main.right - first.main.left, 1920) << Text(first.main);
  EXPECT_GE(first.main.bottom - first.main.top, 1080) << Text(first.main);
  EXPECT_TRUE(Inside(first.options, kRight)) << Text(first.options);
  EXPECT_TRUE(Inside(first.photoConfiguration, kRight)) << Text(first.photoConfiguration);

  // Stored on the laptop, against its inner edge: there it opens, its dialogs with it, and a
  // context menu opened a few pixels from that edge turns back onto the laptop.
  StoreWindow(Sized(280, 120, 1000, 700));
  const POINT menuAt{1270, 600};
  Seen second = Run(project, tag + "side-by-side-left", &menuAt);
  ASSERT_TRUE(second.allShown);
  EXPECT_TRUE(Inside(second.main, kLeft)) << Text(second.main);
  EXPECT_NEAR(second.main.left, 280, 8) << Text(second.main);
  EXPECT_TRUE(Inside(second.options, kLeft)) << Text(second.options);
  EXPECT_TRUE(Inside(second.photoConfiguration, kLeft)) << Text(second.photoConfiguration);
  EXPECT_TRUE(Inside(second.menu, kLeft)) << Text(second.menu);

  // The laptop's monitor removed before the next start: the stored place lies where no monitor
  // is, and the window opens on the primary one, its dialogs too.
  ASSERT_TRUE(DeleteMonitor(m_server->Display(), "LEFT"));
  Seen third = Run(project, tag + "side-by-side-left-gone");
  ASSERT_TRUE(third.allShown);
  EXPECT_TRUE(Inside(third.main, kRight)) << Text(third.main);
  EXPECT_TRUE(Inside(third.options, kRight)) << Text(third.options);
  EXPECT_TRUE(Inside(third.photoConfiguration, kRight)) << Text(third.photoConfiguration);
}

const RECT kTop = Sized(0, 0, 1280, 1024), kBottom = Sized(0, 1024, 1920, 1080);

// A smaller monitor above the primary one, which is not at the desktop's corner (1920 x 2104).
TEST_P(MonitorsXvfbEndToEnd, StackedThePrimaryBelowHoldsTheMainWindowAndTheTopOneItsMenus) {
  if (Missing())
    GTEST_SKIP() << "Xvfb, openbox, xrandr or xdotool is not installed (scripts/install-deps.sh)";
  const std::string tag = WithWindowManager() ? "openbox-" : "bare-";
  ASSERT_TRUE(Start("1920x2104x24", {{"TOP", kTop, false}, {"BOTTOM", kBottom, true}}));
  const std::string project = OneSlideProject(folder.Path());
  ASSERT_FALSE(project.empty());

  Seen first = Run(project, tag + "stacked-first");
  ASSERT_TRUE(first.allShown);
  EXPECT_TRUE(Inside(first.main, Inflated(kBottom, 4))) << Text(first.main);
  EXPECT_GE(first.main.bottom - first.main.top, 1080) << Text(first.main);
  EXPECT_TRUE(Inside(first.options, kBottom)) << Text(first.options);
  EXPECT_TRUE(Inside(first.photoConfiguration, kBottom)) << Text(first.photoConfiguration);

  // On the top monitor, down to its lower edge: a context menu opened just above that edge opens
  // upwards rather than onto the primary monitor below.
  StoreWindow(Sized(200, 224, 1000, 800));
  const POINT menuAt{700, 985};
  Seen second = Run(project, tag + "stacked-top", &menuAt);
  ASSERT_TRUE(second.allShown);
  EXPECT_TRUE(Inside(second.main, kTop)) << Text(second.main);
  EXPECT_TRUE(Inside(second.options, kTop)) << Text(second.options);
  EXPECT_TRUE(Inside(second.photoConfiguration, kTop)) << Text(second.photoConfiguration);
  EXPECT_TRUE(Inside(second.menu, kTop)) << Text(second.menu);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, MonitorsXvfbEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("Bare");
                         });

}  // namespace
