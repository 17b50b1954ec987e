// Every Alt+letter of the windows dialog (Window > Windows... of the docking demonstration),
// pressed once on a German keyboard: the demo on the sdl display under an X server with a window
// manager (Xvfb and openbox), the server's layout German (setxkbmap de), each key made by the
// server itself (xdotool). The toolkit's texts are English only, so there is one language. After
// each press the demo shows the letter's work (the focus, a line of its log as an album is saved,
// the children are arranged, minimized or closed) before the next key comes; a snapshot marks
// each step. The log's count of each says every button acted once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/XKeyPresses.h"

namespace {

using pictavo::test::PressedKey;

std::string Focus(int id) {
  return "wait-focus " + std::to_string(id) + "\n";
}

// Ids of the dialog: the list 16923, Activate 16920, Save 16921, Close Window 16922, Cascade
// 16926, Tile Horizontally 16924, Tile Vertically 16928, Minimize 16925. The demo's three albums
// are open, the newest active and chosen in the list.
std::vector<PressedKey> Presses(const std::string& log) {
  const auto line = [&](const std::string& text) { return "wait-line \"" + log + "\" \"" + text + "\"\n"; };
  const std::string opened = "wait-window Windows\n" + Focus(16923);
  return {
      {"alt+w w", opened},  // the menu bar's &Window, its &Windows...
      {"Tab", Focus(16920)},
      {"alt+e", Focus(16923)},          // S&elect window:
      {"alt+s", line("saved Album3")},  // &Save
      {"alt+e", Focus(16923)},
      {"shift+End", "wait-enabled 16926\n"},          // the three albums chosen
      {"alt+d", line("arranged cascade")},            // Casca&de
      {"alt+h", line("arranged tile horizontally")},  // Tile &Horizontally
      {"alt+v", line("arranged tile vertically")},    // Tile &Vertically
      {"alt+m", line("child minimized") + line("child minimized") + line("child minimized")},  // &Minimize
      {"alt+a", "wait-gone Windows\n" + line("windows dialog closed")},  // &Activate the active one
      {"alt+w w", opened},
      {"shift+End", "wait-enabled 16926\n"},
      {"alt+c", line("child closed") + line("child closed") + line("child closed")},  // &Close Window
      {"Escape", "wait-gone Windows\n" + line("windows open 0")},
  };
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(WindowListLettersXvfbEndToEnd, EachLetterOfTheWindowsDialogActsOnceOnAGermanKeyboard) {
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  pictavo::test::ScratchDir folder;
  const std::string config = folder / "config";
  std::filesystem::create_directories(config);
  pictavo::test::KeyboardDesktop desktop(folder.Path(), "de");
  ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";

  const std::string name = "window-list-letters";
  const std::string log = folder / "windows.log";
  const std::vector<PressedKey> presses = Presses(log);
  const std::string script = folder / "windows.script";
  std::ofstream(script) << "wait-window \"Docking Demo\"\nkey Ctrl+N\nkey Ctrl+N\nkey Ctrl+N\n"
                        << "wait-line \"" << log << "\" \"windows open 3\"\n"
                        << pictavo::test::PressScript(name, presses);
  const pid_t demo = pictavo::test::StartWithEnvironment(
      {DOCKING_DEMO, "--log", log, "--resources", std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources"},
      {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "PICTAVO_SCRIPT=" + script, "HOME=" + config,
       "XDG_CONFIG_HOME=" + config, "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(demo, 0);
  EXPECT_EQ(pictavo::test::PlayPresses(desktop.Display(), name, presses), "");
  ASSERT_EQ(pictavo::test::ExitCodeOf(demo), 0);

  const std::vector<std::string> lines = Lines(log);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  const auto count = [&](const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  };
  EXPECT_EQ(count("saved "), 1) << all;
  EXPECT_EQ(count("arranged cascade"), 1) << all;
  EXPECT_EQ(count("arranged tile horizontally"), 1) << all;
  EXPECT_EQ(count("arranged tile vertically"), 1) << all;
  EXPECT_EQ(count("child minimized"), 3) << all;
  EXPECT_EQ(count("child closed"), 3) << all;
  EXPECT_EQ(count("windows dialog closed"), 2) << all;
}
