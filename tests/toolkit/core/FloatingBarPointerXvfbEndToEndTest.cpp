// The docking demonstration's auto-rolling floating bar on the sdl display under an X server with
// a window manager (Xvfb and openbox), the pointer moved by the server itself (xdotool): over the
// rolled bar's caption it unrolls, and moved away onto the desktop, outside every window of the
// program, it rolls up again. The program only learns that the pointer left its windows from the
// server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/XKeyPresses.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string LineStarting(const std::vector<std::string>& log, const std::string& prefix) {
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "";
}

}  // namespace

TEST(FloatingBarPointerXvfbEndToEnd, ARolledBarUnrollsUnderThePointerAndRollsUpWhenItLeavesForTheDesktop) {
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  pictavo::test::ScratchDir folder;
  const std::string config = folder / "config";
  std::filesystem::create_directories(config);
  pictavo::test::KeyboardDesktop desktop(folder.Path(), "us");
  ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";

  // Each step's snapshot tells the test the demo got there: rolled up at the start, unrolled
  // under the pointer, rolled up again once the pointer is on the desktop.
  const std::string log = folder / "pointer.log";
  const auto line = [&](const std::string& text) { return "wait-line \"" + log + "\" \"" + text + "\"\n"; };
  std::vector<std::string> shots;
  for (const char* step : {"rolled", "unrolled", "left"}) {
    shots.push_back(pictavo::test::SnapshotPath(std::string("floating-bar-pointer-") + step + ".png"));
    std::filesystem::remove(shots.back());
  }
  const std::string script = folder / "pointer.script";
  std::ofstream(script) << "wait-window \"Docking Demo\"\n"
                        << line("rolled up-1") << "snapshot \"" << shots[0] << "\"\n"
                        << line("rolled down-1") << "snapshot \"" << shots[1] << "\"\n"
                        << line("rolled up-2") << "snapshot \"" << shots[2] << "\"\n";
  const pid_t demo = pictavo::test::StartWithEnvironment(
      {DOCKING_DEMO, "--log", log, "--resources", std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources"},
      {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "PICTAVO_SCRIPT=" + script, "HOME=" + config,
       "XDG_CONFIG_HOME=" + config, "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(demo, 0);

  ASSERT_TRUE(pictavo::test::FileAppears(shots[0], 120)) << "the demo never showed its rolled bar";
  // The floating bar's place on the screen ("start bar 1013 l t r b ..."): its caption lies just
  // above the rolled client area.
  std::istringstream bar(LineStarting(Lines(log), "start bar 1013 "));
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(bar >> l >> t >> r >> b);
  EXPECT_TRUE(pictavo::test::MovePointerThroughX(desktop.Display(), (l + r) / 2, t - 7));
  EXPECT_TRUE(pictavo::test::FileAppears(shots[1], 60)) << "the bar did not unroll under the pointer";
  // A corner of the desktop that no window of the demo covers.
  EXPECT_TRUE(pictavo::test::MovePointerThroughX(desktop.Display(), 1010, 755));
  EXPECT_TRUE(pictavo::test::FileAppears(shots[2], 60)) << "the bar did not roll up with the pointer away";
  EXPECT_EQ(pictavo::test::ExitCodeOf(demo), 0);
}

// The floating bar's caption dragged by the server's pointer to a point of the desktop below the
// main window, outside every window of the program: the bar follows the pointer there and is let
// go there, as the program learns only from the server.
TEST(FloatingBarPointerXvfbEndToEnd, ACaptionDraggedOutsideTheProgramsWindowsTakesTheBarThere) {
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  pictavo::test::ScratchDir folder;
  const std::string config = folder / "config";
  std::filesystem::create_directories(config);
  pictavo::test::KeyboardDesktop desktop(folder.Path(), "us");
  ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";

  const std::string log = folder / "drag.log";
  const std::string dropped = folder / "dropped";
  const auto line = [&](const std::string& text) { return "wait-line \"" + log + "\" \"" + text + "\"\n"; };
  std::vector<std::string> shots;
  for (const char* step : {"rolled", "unrolled", "dropped"}) {
    shots.push_back(pictavo::test::SnapshotPath(std::string("floating-bar-drag-") + step + ".png"));
    std::filesystem::remove(shots.back());
  }
  const std::string script = folder / "drag.script";
  std::ofstream(script) << "wait-window \"Docking Demo\"\n"
                        << line("rolled up-1") << "snapshot \"" << shots[0] << "\"\n"
                        << line("rolled down-1") << "snapshot \"" << shots[1] << "\"\n"
                        << "wait-file \"" << dropped << "\"\nsnapshot \"" << shots[2] << "\"\nkey Alt+F4\n";
  const pid_t demo = pictavo::test::StartWithEnvironment(
      {DOCKING_DEMO, "--log", log, "--resources", std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources"},
      {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "PICTAVO_SCRIPT=" + script, "HOME=" + config,
       "XDG_CONFIG_HOME=" + config, "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(demo, 0);

  ASSERT_TRUE(pictavo::test::FileAppears(shots[0], 120)) << "the demo never showed its rolled bar";
  std::istringstream bar(LineStarting(Lines(log), "start bar 1013 "));
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(bar >> l >> t >> r >> b);
  const int fromX = (l + r) / 2, fromY = t - 7;
  EXPECT_TRUE(pictavo::test::MovePointerThroughX(desktop.Display(), fromX, fromY));
  ASSERT_TRUE(pictavo::test::FileAppears(shots[1], 60)) << "the bar did not unroll under the pointer";
  int x = 0, y = 0;
  ASSERT_TRUE(pictavo::test::WindowPlace(desktop.Display(), "Effects", &x, &y));
  const int startX = x, startY = y;

  // Below the main window (at 20,20, 760x560), on the bare desktop.
  const int toX = 300, toY = 700;
  EXPECT_TRUE(pictavo::test::DragPointerThroughX(desktop.Display(), fromX, fromY, toX, toY));
  EXPECT_TRUE(pictavo::test::WindowComesTo(desktop.Display(), "Effects", startX + toX - fromX,
                                           startY + toY - fromY, 30, 30, &x, &y))
      << "the bar stayed at " << x << "," << y << " (it was at " << startX << "," << startY << ")";
  std::ofstream(dropped) << "dropped\n";
  ASSERT_TRUE(pictavo::test::FileAppears(shots[2], 60));
  EXPECT_EQ(pictavo::test::ExitCodeOf(demo), 0);
}
