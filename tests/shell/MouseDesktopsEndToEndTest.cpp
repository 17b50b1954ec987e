// The main window's pop-ups and a modal dialog used with the mouse alone, on X under a window
// manager (openbox) and on XWayland (weston with its X server, weston's screen a window on an Xvfb
// of the test's, the mouse moved there with xdotool), both screens 1024 x 600. The Output Format
// list opens at its box and its second item is clicked; the View menu opens at "View" and its
// Options... is clicked; a click on the main window while Options is open leaves Options on its
// page, in front, with the keyboard; Options' Cancel is clicked. Where each pop-up opens is read
// from the X server and must be, against the main window, where it is on X; what shows is read
// from the screen the user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"
#include "tests/support/Weston.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr char kMainTitle[] = "Untitled - Talvane Pictavo";
// Places in the main window at the smallest screen (maximized), from its client's top-left: the
// View item of the menu bar, the Output Format box on the status bar.
constexpr POINT kViewItem{199, 32};
constexpr POINT kFormatBox{270, 592};
// From the View menu's top-left: its Options... item. From Options' top-left: its Cancel button.
constexpr POINT kOptionsItem{57, 37};
constexpr POINT kCancel{586, 532};
// From the Output Format list's top-left: its second item.
constexpr POINT kSecondFormat{60, 24};

enum class Desktop { kX, kXWayland };

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  Window window = 0;
  bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

// The program's viewable windows that no window manager handles (menus, lists), as the server
// has them.
std::vector<Rect> PopupsShown(::Display* x) {
  std::vector<Rect> shown;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return shown;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    XClassHint hint{};
    if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable || !a.override_redirect ||
        a.width <= 20 || a.height <= 20 || !XGetClassHint(x, children[i], &hint))
      continue;
    if (hint.res_name && std::string(hint.res_name) == "pictavo")
      shown.push_back({a.x, a.y, a.width, a.height});
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  if (children) XFree(children);
  return shown;
}

// Where the server shows the window titled `title`: its top-left and size; false if it shows none.
bool ShownWindow(::Display* x, const std::string& title, Rect* at) {
  const Window window = pictavo::test::FindWindowTitled(x, title);
  XWindowAttributes a{};
  Window child = 0;
  if (!window || !XGetWindowAttributes(x, window, &a) || a.map_state != IsViewable ||
      !XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &at->left, &at->top, &child))
    return false;
  at->width = a.width;
  at->height = a.height;
  at->window = window;
  return true;
}

// Whether the screen the user sees shows the window's own pixels where its X server places it:
// a compositor shows a window once it has placed it, which its X server may tell earlier. Judged
// on a grid of points, most of which must agree (a caret blinks).
bool ShowsItself(::Display* app, ::Display* seen, const Rect& at) {
  // Only the part on the screen can be read (a maximized window's edges lie beyond it).
  const int left = std::max(at.left, 0), top = std::max(at.top, 0);
  const int right = std::min(at.left + at.width, DisplayWidth(seen, DefaultScreen(seen)));
  const int bottom = std::min(at.top + at.height, DisplayHeight(seen, DefaultScreen(seen)));
  if (right - left < 6 || bottom - top < 6) return false;
  const auto w = static_cast<unsigned>(right - left), h = static_cast<unsigned>(bottom - top);
  XImage* own = XGetImage(app, at.window, left - at.left, top - at.top, w, h, AllPlanes, ZPixmap);
  XImage* shown = XGetImage(seen, DefaultRootWindow(seen), left, top, w, h, AllPlanes, ZPixmap);
  int agree = 0;
  if (own && shown)
    for (int gy = 1; gy <= 5; ++gy)
      for (int gx = 1; gx <= 5; ++gx) {
        const int px = (right - left) * gx / 6, py = (bottom - top) * gy / 6;
        agree += (XGetPixel(own, px, py) & 0xFFFFFF) == (XGetPixel(shown, px, py) & 0xFFFFFF) ? 1 : 0;
      }
  if (own) XDestroyImage(own);
  if (shown) XDestroyImage(shown);
  return agree >= 20;
}

// The screen's pixels in `r`.
std::vector<unsigned long> Pixels(::Display* x, const Rect& r) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(x, DefaultRootWindow(x), r.left, r.top, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int py = 0; py < r.height; ++py)
    for (int px = 0; px < r.width; ++px) pixels.push_back(XGetPixel(image, px, py));
  XDestroyImage(image);
  return pixels;
}

size_t Differing(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

// The same, over pixels of `area` outside `hole` (screen coordinates).
size_t DifferingOutside(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b,
                        const Rect& area, const Rect& hole) {
  if (a.size() != b.size() || a.size() != static_cast<size_t>(area.width) * area.height)
    return std::max(a.size(), b.size());
  size_t n = 0;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const size_t i = static_cast<size_t>(y) * area.width + x;
      n += a[i] != b[i] && !hole.Contains(area.left + x, area.top + y) ? 1 : 0;
    }
  return n;
}

// What a desktop's run measured: where the pop-ups opened against the main window.
struct Measured {
  POINT menu{-1, -1};
  POINT list{-1, -1};
};

class MouseDesktopsEndToEndTest : public RegistryFixture {
 protected:
  // One run of the program on `desktop`; what it measured.
  Measured Run(Desktop desktop);
};

Measured MouseDesktopsEndToEndTest::Run(Desktop desktop) {
  Measured measured;
  const std::string name = desktop == Desktop::kX ? "x" : "xwayland";
  const fs::path base = folder / name;
  fs::create_directories(base);
  // The screen the user sees (where the mouse is moved and pixels are read) and the X server the
  // program's windows are on: the same one on X; on XWayland, weston's screen shows the windows
  // of its X server at the same places.
  pictavo::test::XvfbServer screen("1024x600x24");
  EXPECT_FALSE(screen.Display().empty()) << "Xvfb did not start";
  std::unique_ptr<pictavo::test::OpenboxSession> openbox;
  std::unique_ptr<pictavo::test::WestonSession> weston;
  std::string programDisplay = screen.Display();
  if (desktop == Desktop::kX) {
    openbox = std::make_unique<pictavo::test::OpenboxSession>(screen.Display(), base / "openbox");
    EXPECT_TRUE(openbox->Running()) << "openbox did not start";
  } else {
    // Without weston's panel, which would cover the maximized window's menu bar.
    const fs::path config = base / "weston.ini";
    std::ofstream(config) << "[shell]\npanel-position=none\n";
    weston = std::make_unique<pictavo::test::WestonSession>(screen.Display(), base / "run", "wayland-pictavo",
                                                            1024, 600, true, config);
    EXPECT_TRUE(weston->Running()) << "weston did not start";
    programDisplay = weston->Running() ? weston->XwaylandDisplay() : std::string();
    EXPECT_FALSE(programDisplay.empty()) << "weston named no X display (is xwayland installed?)";
  }
  if (programDisplay.empty() || screen.Display().empty()) return measured;
  if (desktop == Desktop::kXWayland) {
    // weston starts its X server for the first X client, and its window manager a moment after:
    // the program comes once the desktop is whole, as a user's does.
    ::Display* probe = XOpenDisplay(programDisplay.c_str());
    EXPECT_TRUE(probe && WaitFor([&] { return pictavo::test::WindowManagerCheck(probe) != 0; }, 30000))
        << "weston's X window manager did not start";
    if (probe) XCloseDisplay(probe);
  }

  auto marker = [&](const char* what) { return (base / what).string(); };
  std::ostringstream script;
  script << "wait-window \"" << kMainTitle << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << marker("ready.png") << "\"\n"
         << "wait-window Options 120\n"
         << "wait-gone Options 120\n"
         << "wait-window \"" << kMainTitle << "\" 60\n"
         << "wait-file \"" << marker("go-exit") << "\" 300\n"
         << "command 32791\n";
  const pid_t program = StartProgram(
      base, {}, script.str(), {},
      {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + programDisplay, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
  EXPECT_GT(program, 0);
  // A window read as it closes (a menu) is no failure: the read gives nothing.
  const XErrorHandler previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  ::Display* app = XOpenDisplay(programDisplay.c_str());
  ::Display* seen = XOpenDisplay(screen.Display().c_str());
  const std::string shots = "mouse-desktops-" + name;
  [&] {
    ASSERT_TRUE(app && seen) << "the X servers do not answer";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(marker("ready.png")); }, 120000))
        << "the program did not start";
    Rect main{};
    ASSERT_TRUE(
        WaitFor([&] { return ShownWindow(app, kMainTitle, &main) && ShowsItself(app, seen, main); }, 30000))
        << "the main window does not show where its X server has it";
    // weston may have lost the X pointer's place while it started: taken again now its desktop
    // stands, before the first click.
    if (weston) ASSERT_TRUE(pictavo::test::WestonSession::FollowXPointer(screen.Display()));
    auto click = [&](int px, int py) {
      EXPECT_TRUE(pictavo::test::PointThroughX(screen.Display(), px, py)) << "xdotool failed";
    };

    std::vector<Rect> popups;
    // The Output Format list opens at its box, and its second item is clicked.
    const Rect box{main.left + kFormatBox.x - 100, main.top + kFormatBox.y - 6, 200, 12};
    const std::vector<unsigned long> before = Pixels(seen, box);
    const Rect whole{0, 0, DisplayWidth(seen, DefaultScreen(seen)), DisplayHeight(seen, DefaultScreen(seen))};
    const std::vector<unsigned long> screenBefore = Pixels(seen, whole);
    // Whether the screen shows something new over `r`: the list's own pixels cannot be
    // read from its X server, so the screen is compared with itself before the list opened.
    auto showsNew = [&](const Rect& r) {
      const std::vector<unsigned long> now = Pixels(seen, r);
      if (now.size() != static_cast<size_t>(r.width) * r.height || screenBefore.empty()) return false;
      size_t changed = 0;
      for (int py = 0; py < r.height; ++py)
        for (int px = 0; px < r.width; ++px)
          changed += now[static_cast<size_t>(py) * r.width + px] !=
                             screenBefore[static_cast<size_t>(r.top + py) * whole.width + r.left + px]
                         ? 1
                         : 0;
      // Mostly white over white: its border, its texts and its chosen item's band.
      return changed * 12 > now.size();
    };
    click(main.left + kFormatBox.x, main.top + kFormatBox.y);
    const bool listShown =
        WaitFor([&] { return !(popups = PopupsShown(app)).empty() && showsNew(popups[0]); }, 20000);
    if (!listShown) SaveScreen(seen, pictavo::test::SnapshotPath(shots + "-format-list-missing.png"));
    ASSERT_TRUE(listShown) << "the Output Format list did not open";
    SaveScreen(seen, pictavo::test::SnapshotPath(shots + "-format-list.png"));
    measured.list = POINT{popups[0].left - main.left, popups[0].top - main.top};
    click(popups[0].left + kSecondFormat.x, popups[0].top + kSecondFormat.y);
    EXPECT_TRUE(WaitFor([&] { return PopupsShown(app).empty(); }, 20000)) << "the list stayed open";
    EXPECT_TRUE(WaitFor([&] { return Differing(before, Pixels(seen, box)) > 20; }, 20000))
        << "the box does not show another format";

    // View > Options...: the menu opens at View, below the menu bar.
    click(main.left + kViewItem.x, main.top + kViewItem.y);
    ASSERT_TRUE(WaitFor([&] { return !(popups = PopupsShown(app)).empty(); }, 20000))
        << "the View menu did not open";
    SaveScreen(seen, pictavo::test::SnapshotPath(shots + "-view-menu.png"));
    measured.menu = POINT{popups[0].left - main.left, popups[0].top - main.top};
    const Rect viewMenu = popups[0];
    click(popups[0].left + kOptionsItem.x, popups[0].top + kOptionsItem.y);
    Rect options{};
    ASSERT_TRUE(WaitFor(
        [&] { return ShownWindow(app, "Options", &options) && ShowsItself(app, seen, options); }, 30000))
        << "Options did not open from its menu item";
    Rect settled{};
    // Below the caption, whose colours tell only whether the dialog is active.
    const Rect pageArea{options.left, options.top + 25, options.width, options.height - 25};
    const std::vector<unsigned long> page = Pixels(seen, pageArea);
    POINT away{-1, -1};
    for (const POINT p :
         {POINT{104, 304}, POINT{104, 560}, POINT{1000, 560}, POINT{1000, 300}, POINT{600, 590}})
      if (away.x < 0 && main.Contains(main.left + p.x, main.top + p.y) &&
          !Rect{options.left - 8, options.top - 8, options.width + 16, options.height + 16}.Contains(
              main.left + p.x, main.top + p.y))
        away = POINT{main.left + p.x, main.top + p.y};
    ASSERT_GE(away.x, 0) << "Options covers the main window";
    click(away.x, away.y);
    // What a click would have changed shows within a few frames; the focus is read then.
    EXPECT_TRUE(WaitFor(
        [&] { return pictavo::test::FocusedWindow(app) == pictavo::test::FindWindowTitled(app, "Options"); },
        20000))
        << "Options does not hold the keyboard after the click on the main window";
    SaveScreen(seen, pictavo::test::SnapshotPath(shots + "-options-after-click.png"));
    // A caret may blink; a page switched changes most of the dialog. Where the View menu was is
    // left out: weston sometimes shows a closed pop-up's last picture there again when the
    // stacking changes, although the X server has the menu unmapped.
    EXPECT_LT(DifferingOutside(page, Pixels(seen, pageArea), pageArea, viewMenu), page.size() / 50)
        << "the click on the main window changed Options' page";
    click(options.left + kCancel.x, options.top + kCancel.y);
    EXPECT_TRUE(WaitFor([&] { return !ShownWindow(app, "Options", &settled); }, 30000))
        << "Options' Cancel did not close it";
  }();
  if (app) XCloseDisplay(app);
  if (seen) XCloseDisplay(seen);
  XSetErrorHandler(previous);
  std::ofstream(marker("go-exit")) << "go";
  EXPECT_EQ(WaitForExit(program), 0);
  return measured;
}

}  // namespace

TEST_F(MouseDesktopsEndToEndTest, MenusListsAndAModalDialogTakeTheMouseOnXAndXWayland) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::OpenboxSession::Installed() ||
      !pictavo::test::WestonSession::Installed() || !pictavo::test::XdotoolInstalled() ||
      pictavo::test::FindProgramOnPath("Xwayland").empty())
    GTEST_SKIP() << "Xvfb, openbox, weston, Xwayland or xdotool is not installed (scripts/install-deps.sh)";
  const Measured x = Run(Desktop::kX);
  const Measured xwayland = Run(Desktop::kXWayland);
  // The same window at the same size: each pop-up opens at the same place against it.
  EXPECT_EQ(xwayland.menu.x, x.menu.x) << "the View menu, across";
  EXPECT_EQ(xwayland.menu.y, x.menu.y) << "the View menu, down";
  EXPECT_EQ(xwayland.list.x, x.list.x) << "the Output Format list, across";
  EXPECT_EQ(xwayland.list.y, x.list.y) << "the Output Format list, down";
  std::printf(
      "against the main window: the View menu at %ld,%ld on X, %ld,%ld on XWayland; the list at "
      "%ld,%ld on X, %ld,%ld on XWayland\n",
      static_cast<long>(x.menu.x), static_cast<long>(x.menu.y), static_cast<long>(xwayland.menu.x),
      static_cast<long>(xwayland.menu.y), static_cast<long>(x.list.x), static_cast<long>(x.list.y),
      static_cast<long>(xwayland.list.x), static_cast<long>(xwayland.list.y));
}
