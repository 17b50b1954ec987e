// Symbols typed with Shift into a list, as a user finds a file by its first character: the program
// on the sdl display under an X server with a window manager (Xvfb and openbox), the server's
// layout set by setxkbmap, each key made by the server itself (xdotool). With a list focused the
// program takes no text input, so the character comes from the key and its modifiers: Shift+8 is
// '(' on a German keyboard and '*' on a US one, never the key's own '8'.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"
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
  std::vector<std::pair<const char*, const char*>> typed;  // xdotool's key, the project it finds
};
const Layout kLayouts[] = {
    {"de", {{"shift+3", "§ Urlaub.r7m"}, {"shift+8", "(Kopie).r7m"}, {"shift+0", "=Ende.r7m"}}},
    {"us", {{"shift+3", "#1.r7m"}, {"shift+9", "(Kopie).r7m"}}},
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
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const Layout& layout = GetParam();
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

  pictavo::test::KeyboardDesktop desktop(folder.Path(), layout.name);
  ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";
  const std::string shots = std::string("shifted-symbols-") + layout.name;
  const std::string script = "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\n" +
                             pictavo::test::PressScript(shots, presses) + "command 32791\n";
  const pid_t program = StartProgram(
      folder.Path(), {}, script, {},
      {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "SDL_AUDIODRIVER=dummy", "LANG=C.UTF-8"});
  ASSERT_GT(program, 0);
  const std::string failure = pictavo::test::PlayPresses(desktop.Display(), shots, presses);
  EXPECT_EQ(failure, "");
  const int exitCode = WaitForExit(program);  // a step that waited in vain ends the program itself
  if (failure.empty()) EXPECT_EQ(exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Layout, ShiftedSymbolsXvfbEndToEndTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.name);
                         });
