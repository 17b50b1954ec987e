// Symbols typed with Shift into a list, as a user finds a file by its first character: the program
// on the sdl display under an X server with a window manager (Xvfb and openbox), or under weston
// (its X11 back end on Xvfb), the layout set by setxkbmap, each key made by the X server itself
// (xdotool; weston passes it on to the program). With a list focused the
// program takes no text input, so the character comes from the key and its modifiers: Shift+8 is
// '(' on a German keyboard and '*' on a US one, never the key's own '8'.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"
#include "tests/support/Weston.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/XKeyPresses.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

using Press = pictavo::test::PressedKey;

constexpr int kFileList = 1120;
constexpr int kFileName = 1152;

// Projects whose names begin with the symbols of the digits' keys, and with the digits themselves:
// a digit's project chosen where its symbol was typed shows the key's own character.
const char* const kProjects[] = {"§ Urlaub.r7m", "(Kopie).r7m",  "=Ende.r7m",  "#1.r7m",
                                 "3 Tage.r7m",   "8 Bilder.r7m", "0 Ende.r7m", "9 Monate.r7m"};

struct Layout {
  const char* name;
  const char* layout;  // setxkbmap's
  bool wayland;
  std::vector<std::pair<const char*, const char*>> typed;  // xdotool's key, the project it finds
};
const Layout kLayouts[] = {
    {"de", "de", false, {{"shift+3", "§ Urlaub.r7m"}, {"shift+8", "(Kopie).r7m"}, {"shift+0", "=Ende.r7m"}}},
    {"us", "us", false, {{"shift+3", "#1.r7m"}, {"shift+9", "(Kopie).r7m"}}},
    {"wayland_de",
     "de",
     true,
     {{"shift+3", "§ Urlaub.r7m"}, {"shift+8", "(Kopie).r7m"}, {"shift+0", "=Ende.r7m"}}},
};

void PrintTo(const Layout& layout, std::ostream* out) {
  *out << layout.name;
}

class ShiftedSymbolsXvfbEndToEndTest : public RegistryFixture,
                                       public ::testing::WithParamInterface<Layout> {};

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// File > Open, the projects' folder typed and opened, Shift+Tab to the list, then each symbol:
// the list chooses the project that begins with it and the name field shows that project.
TEST_P(ShiftedSymbolsXvfbEndToEndTest, AShiftedSymbolFindsTheItemThatBeginsWithIt) {
  const Layout& layout = GetParam();
  if (!pictavo::test::KeyboardDesktop::Installed() ||
      (layout.wayland && !pictavo::test::WestonKeyboardDesktop::Installed()))
    GTEST_SKIP() << "Xvfb, openbox, weston, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const fs::path projects = folder / "projects";
  fs::create_directories(projects);
  for (const char* name : kProjects) std::ofstream(projects / name) << "<project/>\n";

  std::vector<Press> presses = {
      {"ctrl+o", "wait-window Open\n"},
      {"type:" + projects.string(), "wait-text " + std::to_string(kFileName) + " " + Quoted(projects) + "\n"},
      {"Return", ""},  // the folder opens before the next key is taken
      {"shift+Tab", "wait-focus " + std::to_string(kFileList) + "\n"},
  };
  for (const auto& [key, project] : layout.typed)
    presses.push_back({key, "wait-text " + std::to_string(kFileName) + " " + Quoted(project) + " 20\n"});
  presses.push_back({"Escape", "wait-gone Open\nwait-window \"Untitled - Talvane Pictavo\"\n"});

  std::unique_ptr<pictavo::test::KeyboardDesktop> x;
  std::unique_ptr<pictavo::test::WestonKeyboardDesktop> wayland;
  std::string keyDisplay, runtime;
  std::vector<std::string> env = {"PICTAVO_DISPLAY=sdl", "SDL_AUDIODRIVER=dummy", "LANG=C.UTF-8"};
  if (layout.wayland) {
    wayland = std::make_unique<pictavo::test::WestonKeyboardDesktop>(folder / "run", layout.layout);
    ASSERT_TRUE(wayland->Ready()) << "Xvfb, setxkbmap or weston did not start";
    keyDisplay = wayland->KeyDisplay();
    runtime = wayland->Runtime().string();
    for (const std::string& e : wayland->Environment()) env.push_back(e);
  } else {
    x = std::make_unique<pictavo::test::KeyboardDesktop>(folder.Path(), layout.layout);
    ASSERT_TRUE(x->Ready()) << "Xvfb, openbox or setxkbmap did not start";
    keyDisplay = x->Display();
    env.push_back("DISPLAY=" + keyDisplay);
  }
  const std::string shots = std::string("shifted-symbols-") + layout.name;
  const std::string script = "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\n" +
                             pictavo::test::PressScript(shots, presses) + "command 32791\n";
  const pid_t program = StartProgram(folder.Path(), {}, script, runtime, env);
  ASSERT_GT(program, 0);
  const std::string failure = pictavo::test::PlayPresses(keyDisplay, shots, presses);
  EXPECT_EQ(failure, "");
  const int exitCode = WaitForExit(program);  // a step that waited in vain ends the program itself
  if (failure.empty()) EXPECT_EQ(exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Layout, ShiftedSymbolsXvfbEndToEndTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.name);
                         });
