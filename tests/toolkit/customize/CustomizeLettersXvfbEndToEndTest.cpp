// Every Alt+letter of the customize sheet's pages and of the dialogs it opens (Toolbar Name,
// Button Appearance, Edit Button Image), pressed once on a German keyboard: the demonstration
// frame on the sdl display under an X server with a window manager (Xvfb and openbox), the
// server's layout German (setxkbmap de), each key made by the server itself (xdotool). The
// toolkit's texts are English only, so there is one language. After each press the demo shows
// where the letter went (the focus, a dialog, a question) before the next key comes; a snapshot
// marks each step. What the demo saves at the end says every control acted once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The question a button asks (a message box) is up: its Yes button has the focus.
const std::string kQuestion = Focus(6);
// The question answered: the sheet, which it kept disabled, takes input again (`control` is one
// of the page's that is enabled) and is the target once more.
std::string Answered(int control) {
  return "wait-enabled " + std::to_string(control) + "\nwait-window Customize\n";
}
constexpr int kUserBar = 0xE830;  // the first toolbar the user makes

// The next page of the sheet (Ctrl+Tab), shown once `control` is there.
PressedKey NextPage(int control) {
  return {"ctrl+Tab", "wait-enabled " + std::to_string(control) + "\n"};
}

// The sheet's pages in their order, then the button appearance and image editor dialogs of a
// command dropped on the user's bar. Ids as the templates name them.
std::vector<PressedKey> Presses() {
  return {
      // Commands: Cate&gories:, Comman&ds: (the categories hold the focus as the sheet opens).
      {"alt+d", Focus(16602)},
      {"alt+g", Focus(16601)},
      // Toolbars: &New... makes Extras (&Toolbar name: in its dialog), R&ename... makes it My
      // Picks; a second bar is made and &Delete takes it; Standard is chosen, &Reset... and Reset
      // &All... each asked and answered; Show text &labels, Tool&bars:.
      NextPage(16611),
      {"alt+n", "wait-window \"Toolbar Name\"\n" + Focus(16516)},
      {"Tab", Focus(2)},
      {"alt+t", Focus(16516)},
      {"type:Extras", "wait-text 16516 Extras\nwait-enabled 1\n"},
      {"Return", "wait-window Extras\nwait-window Customize\nwait-enabled 16616\n"},
      {"alt+e", "wait-window \"Toolbar Name\"\nwait-text 16516 Extras\n"},
      {"ctrl+a BackSpace", "wait-disabled 1\n"},
      {"type:My Picks", "wait-text 16516 \"My Picks\"\nwait-enabled 1\n"},
      {"Return", "wait-window \"My Picks\"\nwait-window Customize\n"},
      {"alt+n", "wait-window \"Toolbar Name\"\n" + Focus(16516)},
      {"type:Spare", "wait-text 16516 Spare\nwait-enabled 1\n"},
      {"Return", "wait-window Spare\nwait-window Customize\nwait-enabled 16617\n"},
      {"alt+d", kQuestion},
      {"Return", Answered(16611) + "wait-disabled 16617\nwait-gone Spare\n"},
      {"", "click 16611 60 22\nwait-disabled 16617\n"},  // Standard
      {"alt+r", kQuestion},
      {"Return", Answered(16611)},
      {"alt+a", kQuestion},
      {"Return", Answered(16611)},
      {"alt+l", Focus(16612)},
      {"alt+b", Focus(16611)},
      // Tools: &Command:, &Arguments:, &Initial directory:, &Menu contents:.
      NextPage(16922),
      {"alt+c", Focus(16922)},
      {"alt+a", Focus(16924)},
      {"alt+i", Focus(16925)},
      {"alt+m", Focus(16921)},
      // Keyboard: C&ommands:, &Category:, &Set accelerator for:, Reset &All (asked), Edit's Copy
      // chosen; Press &new shortcut key: Ctrl+Shift+K and Assi&gn, C&urrent keys: with it chosen
      // and &Remove, then assigned again.
      NextPage(16642),
      {"alt+o", Focus(16641)},
      {"alt+c", Focus(16601)},
      {"alt+s", Focus(16642)},
      {"alt+a", kQuestion},
      {"Return", Answered(16642)},
      {"", "click 16601\nkey Down\nkey Enter\nclick 16641 40 22\n" + Focus(16641)},
      {"alt+n", Focus(16644)},
      {"ctrl+shift+k", "wait-enabled 16645\n"},
      {"alt+g", Focus(16641) + "wait-disabled 16645\n"},
      {"alt+u", Focus(16643)},
      {"", "click 16643 30 6\nwait-enabled 16646\n"},
      {"alt+r", Focus(16641) + "wait-disabled 16646\n"},
      {"alt+n", Focus(16644)},
      {"ctrl+shift+k", "wait-enabled 16645\n"},
      {"alt+g", Focus(16641) + "wait-disabled 16645\n"},
      // Menu: Select &context menu:, &Show Menus for:, Menu &animations:, Menu s&hadows,
      // &Reset (the frame's menu, asked), then a context menu chosen and R&eset (asked).
      NextPage(16621),
      {"alt+c", Focus(16622)},
      {"alt+s", Focus(16621)},
      {"alt+a", Focus(16625)},
      {"alt+h", Focus(16626)},
      {"alt+r", kQuestion},
      {"Return", Answered(16626)},
      {"",
       "click 16622\nkey Down\nkey Enter\nwait-window \"Demo menu\"\nwait-window Customize\nwait-enabled "
       "16623\n"},
      {"alt+e", kQuestion},
      {"Return", Answered(16622)},
      // Mouse: the picture view chosen, &Run a command:, &Default action, &Views:.
      NextPage(16631),
      {"", "click-item 16631 \"Picture view\"\nwait-enabled 16633\n"},
      {"alt+r", Focus(16633) + "wait-enabled 16634\n"},
      {"alt+d", Focus(16632) + "wait-disabled 16634\n"},
      {"alt+v", Focus(16631)},
      // Options: each box turned over once (the delay's before the recently used menus, which
      // take it away); R&eset my usage data asked.
      NextPage(16653),
      {"alt+u", Focus(16656)},
      {"alt+r", Focus(16655) + "wait-disabled 16656\n"},
      {"alt+e", kQuestion},
      {"Return", Answered(16655)},
      {"alt+l", Focus(16653)},
      {"alt+h", Focus(16652)},
      {"alt+t", Focus(16651) + "wait-disabled 16652\n"},
      {"alt+f", Focus(16654)},
      // New (a command with an image of its own) dropped on My Picks; its button's menu, Button
      // &Appearance... by its letter.
      NextPage(16602),
      {"", "click 16601 50 7\ndrag 16602 60 10 " + std::to_string(kUserBar) +
               " 10 10\nwait-window \"My Picks\"\nrclick " + std::to_string(kUserBar) +
               " 12 12\nwait-window \"Demo menu\"\n"},
      {"a", "wait-window \"Button Appearance\"\n"},
      // Button Appearance: &Text only (the text field comes on), Button te&xt:, Image &and text,
      // &Image only, &Default image, &User-defined image, &New... (the editor), &Edit... (the
      // editor again).
      {"alt+t", Focus(16506) + "wait-enabled 16500\n"},
      {"alt+x", Focus(16500)},
      {"alt+a", Focus(16507)},
      {"alt+i", Focus(16505) + "wait-disabled 16500\n"},
      {"alt+d", Focus(16530)},
      {"alt+u", Focus(16529) + "wait-enabled 16509\n"},
      {"alt+n", "wait-window \"Edit Button Image\"\n"},
      // Edit Button Image: a dot drawn, &Copy (Paste comes on), C&lear, &Paste; OK by the mouse (the
      // Enter key is the focused button's, Copy's).
      {"", "click 16513 37 37\n"},
      {"alt+c", "wait-enabled 16908\n"},
      {"alt+l", ""},
      {"alt+p", ""},
      {"", "click 1\nwait-window \"Button Appearance\"\nwait-enabled 16510\n"},
      {"alt+e", "wait-window \"Edit Button Image\"\n"},
      {"Escape", "wait-window \"Button Appearance\"\n"},
      {"", "click 1\nwait-gone \"Button Appearance\"\nwait-window Customize\n"},
  };
}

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

std::vector<int> Numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> numbers;
  for (int n = 0; in >> n;) numbers.push_back(n);
  return numbers;
}

}  // namespace

TEST(CustomizeLettersXvfbEndToEnd, EachLetterOfTheSheetAndItsDialogsActsOnceOnAGermanKeyboard) {
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  pictavo::test::ScratchDir folder;
  const std::string config = folder / "config";
  std::filesystem::create_directories(config);
  pictavo::test::KeyboardDesktop desktop(folder.Path(), "de", "1280x800x24");
  ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";

  const std::string name = "customize-letters";
  const std::vector<PressedKey> presses = Presses();
  const std::string script = folder / "letters.script";
  std::ofstream(script) << "wait-window \"Customize Demo\"\nkey F2\nwait-window Customize\n"
                        << pictavo::test::PressScript(name, presses);
  const std::string log = folder / "letters.log";
  const pid_t demo = pictavo::test::StartWithEnvironment(
      {CUSTOMIZE_DEMO, "--log", log, "--resources",
       std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources", "--every-option"},
      {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "PICTAVO_SCRIPT=" + script, "HOME=" + config,
       "XDG_CONFIG_HOME=" + config, "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(demo, 0);
  const std::string failure = pictavo::test::PlayPresses(desktop.Display(), name, presses);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(pictavo::test::ExitCodeOf(demo), 0);

  const std::vector<std::string> lines = Lines(log);
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // Toolbars: one bar made and renamed, the second made and deleted; Standard's labels on.
  EXPECT_EQ(After(lines, "end bar My Picks "), "shown 57600u1") << all;
  EXPECT_EQ(After(lines, "end bar Extras "), "") << all;
  EXPECT_EQ(After(lines, "end bar Spare "), "") << all;
  EXPECT_NE(After(lines, "end bar Standard ").find(" labels"), std::string::npos) << all;
  // Keyboard: Ctrl+Shift+K assigned, removed and assigned again: one key more than at the start.
  EXPECT_EQ(After(lines, "end copy key "), "Ctrl+Shift+K") << all;
  EXPECT_EQ(std::atoi(After(lines, "end frame keys ").c_str()),
            std::atoi(After(lines, "start frame keys ").c_str()) + 1)
      << all;
  // The options each turned over once (the animation kept), the usage reset.
  const std::vector<int> start = Numbers(After(lines, "start parameters "));
  const std::vector<int> end = Numbers(After(lines, "end parameters "));
  ASSERT_EQ(start.size(), 8u) << all;
  ASSERT_GE(end.size(), 8u) << all;
  const char* const names[] = {
      "tooltips",     "shortcut keys",    "large icons", "animation", "recently used menus",
      "menu shadows", "full menus delay", "flat look"};
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(end[i], i == 3 ? start[i] : (start[i] ? 0 : 1)) << names[i] << "\n" << all;
  EXPECT_NE(all.find("end parameters "), std::string::npos);
  EXPECT_NE(all.find("workspace ok"), std::string::npos) << all;
}
