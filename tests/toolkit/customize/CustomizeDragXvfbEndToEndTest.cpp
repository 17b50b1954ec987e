// A command dragged out of the customize sheet by the X server's own pointer (xdotool), as a
// user drags it: the demonstration frame on the sdl display under Xvfb, with a window manager
// (openbox) and without one. The list captures the pointer as the drag starts, so all the program
// learns of the pointer's way until the button is let go it learns under that capture: onto the
// Standard bar, and over the File menu's title, which opens the menu, down onto one of its
// commands. What the demo saves at the end, and the snapshot after each drop, show where the
// command landed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SnapshotPath.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/XKeyPresses.h"

namespace {

constexpr int kToolbarList = 16611;  // the Toolbars page's list: the page after the commands

// Points of the demo's windows, from their top-left corners on the screen.
struct Offset {
  int x, y;
};
constexpr Offset kCloseRow{206, 145};      // Close, the File category's second command, in the sheet
constexpr Offset kStandardFront{10, 55};   // the left half of the Standard bar's first button
constexpr Offset kFileTitle{21, 32};       // File on the menu bar
constexpr Offset kPageSetupAbove{40, 48};  // the upper half of Page Setup in the open File menu
constexpr const char* kClose = "57602";
// On a bar, where it has no image, it shows its text.
constexpr const char* kCloseOnABar = "57602t";

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line that starts with `prefix`, the prefix taken off; empty when none does.
std::string After(const std::vector<std::string>& log, const std::string& prefix) {
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return {};
}

// Where the window titled `title` shows, once it does; false after 30 seconds without it.
bool PlaceOnceShown(const std::string& display, const std::string& title, int* x, int* y) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!pictavo::test::WindowPlace(display, title, x, y)) {
    if (std::chrono::steady_clock::now() > end) return false;
    usleep(20000);
  }
  return true;
}

}  // namespace

TEST(CustomizeDragXvfbEndToEnd, ACommandDraggedByTheServersPointerLandsOnTheBarOrInTheMenu) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::OpenboxSession::Installed() ||
      !pictavo::test::XdotoolInstalled())
    GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed (scripts/install-deps.sh)";
  for (const bool managed : {true, false}) {
    for (const bool menu : {false, true}) {
      const std::string name =
          std::string("customize-drag-") + (managed ? "openbox-" : "bare-") + (menu ? "menu" : "bar");
      SCOPED_TRACE(name);
      pictavo::test::ScratchDir folder;
      const std::string config = folder / "config";
      std::filesystem::create_directories(config);
      pictavo::test::XvfbServer server("1280x800x24");
      ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
      const std::string display = server.Display();
      std::optional<pictavo::test::OpenboxSession> openbox;
      if (managed) {
        openbox.emplace(display, folder / "openbox");
        ASSERT_TRUE(openbox->Running()) << "openbox did not start";
      }

      // The sheet shown; then what the user sees once the key pressed after the drop has turned
      // the sheet to its next page; then the sheet closed and the demo with it.
      const std::string sheet = pictavo::test::SnapshotPath(name + "-sheet.png");
      const std::string dropped = pictavo::test::SnapshotPath(name + "-dropped.png");
      std::filesystem::remove(sheet);
      std::filesystem::remove(dropped);
      const std::string script = folder / "drag.script";
      std::ofstream(script) << "wait-window \"Customize Demo\"\nkey F2\nwait-window Customize\n"
                            << "snapshot \"" << sheet << "\"\nwait-enabled " << kToolbarList << "\n"
                            << "snapshot \"" << dropped << "\"\n"
                            << "click 2\nwait-window \"Customize Demo\"\nkey Alt+F4\n";
      const std::string log = folder / "drag.log";
      const pid_t demo = pictavo::test::StartWithEnvironment(
          {CUSTOMIZE_DEMO, "--log", log, "--resources",
           std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources"},
          {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + display, "PICTAVO_SCRIPT=" + script, "HOME=" + config,
           "XDG_CONFIG_HOME=" + config, "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy"});
      ASSERT_GT(demo, 0);
      ASSERT_TRUE(pictavo::test::FileAppears(sheet, 120)) << "the sheet never showed";

      int sx = 0, sy = 0, fx = 0, fy = 0;
      ASSERT_TRUE(pictavo::test::WindowPlace(display, "Customize", &sx, &sy));
      ASSERT_TRUE(pictavo::test::WindowPlace(display, "Customize Demo", &fx, &fy));
      const int fromX = sx + kCloseRow.x, fromY = sy + kCloseRow.y;
      if (!menu) {
        EXPECT_TRUE(pictavo::test::DragPointerThroughX(display, fromX, fromY, fx + kStandardFront.x,
                                                       fy + kStandardFront.y));
      } else {
        const int titleX = fx + kFileTitle.x, titleY = fy + kFileTitle.y;
        EXPECT_TRUE(pictavo::test::DragPointerThroughX(display, fromX, fromY, titleX, titleY, true, false));
        int mx = 0, my = 0;
        const bool opened = PlaceOnceShown(display, "Demo menu", &mx, &my);
        EXPECT_TRUE(opened) << "the File menu did not open under the dragged command";
        if (opened)
          EXPECT_TRUE(pictavo::test::DragPointerThroughX(display, titleX, titleY, mx + kPageSetupAbove.x,
                                                         my + kPageSetupAbove.y, false, true));
        else
          EXPECT_TRUE(pictavo::test::Run({"env", "DISPLAY=" + display, "xdotool", "mouseup", "1"}));
      }
      // Made by the server after the release, so the program has the drop behind it when it
      // shows the key's work.
      EXPECT_TRUE(pictavo::test::PressKeysThroughX(display, {"ctrl+Tab"}));
      EXPECT_TRUE(pictavo::test::FileAppears(dropped, 60)) << "the key after the drop did nothing";
      ASSERT_EQ(pictavo::test::ExitCodeOf(demo), 0);

      const std::vector<std::string> lines = Lines(log);
      std::string all;
      for (const std::string& line : lines) all += line + "\n";
      const std::string standard = After(lines, "start bar Standard ");
      const std::string file = After(lines, "start file ");
      ASSERT_EQ(standard.rfind("shown ", 0), 0u) << all;
      ASSERT_EQ(file, "57600 57601 16941 0 57665") << all;
      EXPECT_EQ(After(lines, "end bar Standard "),
                menu ? standard : "shown " + std::string(kCloseOnABar) + standard.substr(5))
          << all;
      EXPECT_EQ(After(lines, "end file "),
                menu ? "57600 57601 " + std::string(kClose) + " 16941 0 57665" : file)
          << all;
    }
  }
}
