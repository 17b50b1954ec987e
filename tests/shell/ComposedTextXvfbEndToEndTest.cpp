// Keys that compose or shift a level, typed into the main window's Output Folder on a real X
// keyboard (Xvfb under openbox, each key made by the server itself with xdotool): the right Alt
// as a compose key on a United States layout (setxkbmap us -option compose:ralt), and AltGr of a
// German one, alone and with Q. Neither arms the menu bar, whose first letter would take the
// next key; the composed text arrives whole, each press shown in the field before the next
// comes. The folder the program keeps at its end is made on the disk under the typed name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/AppSettings.h"
#include "tests/shell/ShellTestSupport.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/XKeyPresses.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

using Press = pictavo::test::PressedKey;

constexpr int kOutputFolderEdit = 1194;
constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video (H.264): the Video Output page
constexpr int kExit = 32791;

struct Layout {
  const char* name;
  const char* layout;
  const char* option;
  const char* folder;                                        // what the presses type after the path's start
  std::vector<std::pair<std::string, std::string>> presses;  // xdotool's keys, the folder name after them
};

class ComposedTextXvfbEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(ComposedTextXvfbEndToEndTest, ComposeAndAltGrTypeWholeCharactersAndArmNoMenu) {
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const std::vector<Layout> layouts = {
      {"compose",
       "us",
       "compose:ralt",
       "Caf\u00e9 s\u0153ur",
       {{"type:Caf", "Caf"},
        {"Multi_key apostrophe e", "Caf\u00e9"},
        {"type: s", "Caf\u00e9 s"},
        {"Multi_key o e", "Caf\u00e9 s\u0153"},
        {"type:ur", "Caf\u00e9 s\u0153ur"}}},
      {"altgr",
       "de",
       nullptr,
       "Post d@",
       {{"type:Post ", "Post "},
        {"ISO_Level3_Shift", "Post "},  // alone: the next letter is typed, no menu opens
        {"d", "Post d"},
        {"ISO_Level3_Shift+q", "Post d@"}}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const fs::path base = folder / layout.name;
    fs::create_directories(base);
    pictavo::test::KeyboardDesktop desktop(folder.Path(), layout.layout, "1024x768x24", layout.option);
    ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";
    const std::string start = base.string() + "/";
    std::vector<Press> presses;
    for (const auto& [keys, typed] : layout.presses)
      presses.push_back(
          {keys, "wait-text " + std::to_string(kOutputFolderEdit) + " \"" + start + typed + "\"\n"});
    const std::string shots = std::string("composed-text-") + layout.name;
    const std::string script =
        "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\ncommand " +
        std::to_string(kCreateMp4) + "\nclick 1139 560 13\nclick " + std::to_string(kOutputFolderEdit) +
        "\nkey Home\nkey Shift+End\ntype " + start + "\n" + pictavo::test::PressScript(shots, presses) +
        "command " + std::to_string(kExit) + "\n";
    const pid_t program =
        StartProgram(folder.Path(), {}, script, {},
                     {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(program, 0);
    const std::string failure = pictavo::test::PlayPresses(desktop.Display(), shots, presses);
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(WaitForExit(program), 0);
    EXPECT_TRUE(fs::is_directory(base / layout.folder)) << "the folder kept at the end, made under its name";
  }
}
