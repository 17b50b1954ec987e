// The docking demonstration's floating bar stored far past the desktop (a larger or a second
// screen that is gone), started on the sdl display under an X server with a window manager
// (Xvfb and openbox), twice: it comes back on the screen, where the server shows it, and is
// stored there, so the next start finds it there too.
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

TEST(FloatingBarPlaceXvfbEndToEnd, ABarStoredOffTheDesktopComesBackOnItAndIsStoredThere) {
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  pictavo::test::ScratchDir folder;
  const std::string config = folder / "config";
  std::filesystem::create_directories(config);
  pictavo::test::KeyboardDesktop desktop(folder.Path(), "us");
  ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";
  constexpr int kWidth = 1024, kHeight = 768;  // the desktop's screen

  // One start of the demo, closed once its window and the bar are on the screen.
  const auto run = [&](const std::string& name) {
    const std::string log = folder / (name + ".log");
    const std::string shot = pictavo::test::SnapshotPath("floating-bar-place-" + name + ".png");
    std::filesystem::remove(shot);
    const std::string script = folder / (name + ".script");
    // The demo closes only once the bar's place is read: a window read while it closes is gone.
    const std::string read = folder / (name + ".read");
    std::ofstream(script)
        << "wait-window \"Docking Demo\"\nwait-window Effects\nwait-window \"Docking Demo\"\n"
        << "snapshot \"" << shot << "\"\nwait-file \"" << read << "\" 120\nkey Alt+F4\n";
    const pid_t demo = pictavo::test::StartWithEnvironment(
        {DOCKING_DEMO, "--log", log, "--resources",
         std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources"},
        {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "PICTAVO_SCRIPT=" + script, "HOME=" + config,
         "XDG_CONFIG_HOME=" + config, "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy"});
    EXPECT_GT(demo, 0);
    EXPECT_TRUE(pictavo::test::FileAppears(shot, 120)) << name << ": the demo never showed its window";
    int x = -1, y = -1;
    EXPECT_TRUE(pictavo::test::WindowPlace(desktop.Display(), "Effects", &x, &y)) << name;
    std::ofstream(read) << "read";
    EXPECT_EQ(pictavo::test::ExitCodeOf(demo), 0) << name;
    return std::make_pair(Lines(log), std::make_pair(x, y));
  };
  ASSERT_FALSE(LineStarting(run("first").first, "end bar 1013 ").empty());

  // The bar's stored place moved far past the screen's right and bottom edges.
  const std::string registry = config + "/pictavo/current_user.reg";
  std::vector<std::string> lines = Lines(registry);
  int moved = 0;
  for (std::string& line : lines)
    for (const auto& [name, value] :
         {std::pair{"XPos\"=dword:", "00004e20"}, std::pair{"YPos\"=dword:", "00003a98"}})
      if (const size_t at = line.find(name); at != std::string::npos &&
                                             line.find("Dock") == std::string::npos &&
                                             line.substr(at + std::string(name).size()) != "ffffffff") {
        line = line.substr(0, at + std::string(name).size()) + value;
        ++moved;
      }
  ASSERT_GE(moved, 2);
  {
    std::ofstream out(registry, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
  }

  for (const char* name : {"back", "kept"}) {
    const auto [log, place] = run(name);
    for (const char* when : {"start bar 1013 ", "end bar 1013 "}) {
      std::istringstream bar(LineStarting(log, when));
      int l = 0, t = 0, r = 0, b = 0;
      ASSERT_TRUE(bar >> l >> t >> r >> b) << name << ": " << when;
      EXPECT_TRUE(l >= 0 && t >= 0 && r <= kWidth && b <= kHeight)
          << name << ": " << when << l << " " << t << " " << r << " " << b;
    }
    // Where the server shows the bar's frame: on the screen.
    EXPECT_TRUE(place.first >= 0 && place.first < kWidth && place.second >= 0 && place.second < kHeight)
        << name << ": the bar shows at " << place.first << "," << place.second;
  }
}
