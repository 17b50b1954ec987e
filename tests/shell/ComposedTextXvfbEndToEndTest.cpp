// Keys that compose or shift a level, typed into the main window's fields on a real keyboard
// (each key made by an X server itself with xdotool): the right Alt as a compose key on a United
// States layout (setxkbmap us -option compose:ralt), and AltGr of a German one, alone and with Q.
// On X (Xvfb under openbox) and on a Wayland desktop (weston on Xvfb, the keys through its
// window). Neither arms the menu bar, whose first letter would take the next key; the composed
// text arrives whole, each press shown in the field before the next comes. What the program keeps
// is read where it lands: the Output Folder made on the disk at its end under the typed name, the
// album title in the saved project file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "services/AppSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/Weston.h"
#include "tests/support/XKeyPresses.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

using Press = pictavo::test::PressedKey;

constexpr int kOutputFolderEdit = 1194;
constexpr int kTitleText = 1172;
constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video (H.264): the Video Output page
constexpr int kExit = 32791;
// The right Alt's own key code (evdev): xdotool would press a layout's ISO_Level3_Shift on
// another key that has it too (the one beside it, LVL3), which is no Alt at all.
constexpr const char* kRightAlt = "108";

// A project of one album, its title "Title".
constexpr const char* kProject =
    "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
    "  <options tv_system=\"1\" aspect=\"1\" />\n"
    "  <album kind=\"photo\" name=\"Oma\" one=\"1\" two=\"1\" duration_type=\"1\" auto_panzoom=\"0\" "
    "music_fade=\"0\" background=\"#000000\">\n"
    "    <title enabled=\"1\" color=\"#FFFFFF\" background=\"#102040\" size=\"48\" "
    "duration=\"5\">Title</title>\n"
    "    <credits enabled=\"0\" duration=\"5\">End</credits>\n"
    "  </album>\n</pictavo_project>\n";

enum class Field { kOutputFolder, kAlbumTitle };
// X under a window manager, a Wayland desktop, and the X server such a desktop runs for X
// programs (XWayland: its keyboard's layout is the compositor's).
enum class Desktop { kX, kWayland, kXWayland };

struct Typing {
  const char* name;
  const char* layout;
  const char* option;
  Desktop desktop;
  Field field;
  const char* typed;                                         // what the presses type into the field
  std::vector<std::pair<std::string, std::string>> presses;  // xdotool's keys, the field's text after them
};

const std::vector<std::pair<std::string, std::string>> kCompose = {{"type:Caf", "Caf"},
                                                                   {"Multi_key apostrophe e", "Caf\u00e9"},
                                                                   {"type: s", "Caf\u00e9 s"},
                                                                   {"Multi_key o e", "Caf\u00e9 s\u0153"},
                                                                   {"type:ur", "Caf\u00e9 s\u0153ur"}};
const std::vector<std::pair<std::string, std::string>> kAltGr = {
    {"type:Post ", "Post "},
    {kRightAlt, "Post "},  // alone: the next letter is typed, no menu opens
    {"d", "Post d"},
    {std::string(kRightAlt) + "+q", "Post d@"}};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ComposedTextXvfbEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(ComposedTextXvfbEndToEndTest, ComposeAndAltGrTypeWholeCharactersAndArmNoMenu) {
  if (!pictavo::test::KeyboardDesktop::Installed() || !pictavo::test::WestonKeyboardDesktop::Installed() ||
      pictavo::test::FindProgramOnPath("Xwayland").empty())
    GTEST_SKIP() << "Xvfb, openbox, weston, Xwayland, xdotool or setxkbmap is not installed "
                    "(scripts/install-deps.sh)";
  const std::vector<Typing> typings = {
      {"compose", "us", "compose:ralt", Desktop::kX, Field::kOutputFolder, "Caf\u00e9 s\u0153ur", kCompose},
      {"altgr", "de", nullptr, Desktop::kX, Field::kOutputFolder, "Post d@", kAltGr},
      {"compose-title", "us", "compose:ralt", Desktop::kX, Field::kAlbumTitle, "Caf\u00e9 s\u0153ur",
       kCompose},
      {"wayland-compose", "us", "compose:ralt", Desktop::kWayland, Field::kOutputFolder,
       "Caf\u00e9 s\u0153ur", kCompose},
      {"wayland-altgr", "de", nullptr, Desktop::kWayland, Field::kOutputFolder, "Post d@", kAltGr},
      {"xwayland-compose", "us", "compose:ralt", Desktop::kXWayland, Field::kOutputFolder,
       "Caf\u00e9 s\u0153ur", kCompose},
      {"xwayland-altgr", "de", nullptr, Desktop::kXWayland, Field::kOutputFolder, "Post d@", kAltGr},
  };
  for (const Typing& typing : typings) {
    SCOPED_TRACE(typing.name);
    const fs::path base = folder / typing.name;
    fs::create_directories(base);
    std::unique_ptr<pictavo::test::KeyboardDesktop> x;
    std::unique_ptr<pictavo::test::WestonKeyboardDesktop> wayland;
    std::string keyDisplay, runtime;
    std::vector<std::string> env = {"PICTAVO_DISPLAY=sdl", "SDL_AUDIODRIVER=dummy"};
    if (typing.desktop == Desktop::kX) {
      x = std::make_unique<pictavo::test::KeyboardDesktop>(folder.Path(), typing.layout, "1024x768x24",
                                                           typing.option);
      ASSERT_TRUE(x->Ready()) << "Xvfb, openbox or setxkbmap did not start";
      keyDisplay = x->Display();
      env.push_back("DISPLAY=" + keyDisplay);
    } else {
      const bool xwayland = typing.desktop == Desktop::kXWayland;
      wayland = std::make_unique<pictavo::test::WestonKeyboardDesktop>(base / "run", typing.layout,
                                                                       typing.option, xwayland);
      ASSERT_TRUE(wayland->Ready()) << "Xvfb, setxkbmap or weston did not start";
      keyDisplay = wayland->KeyDisplay();
      runtime = wayland->Runtime().string();
      if (xwayland) {
        ASSERT_FALSE(wayland->XwaylandDisplay().empty())
            << "weston named no X display (is xwayland installed?)";
        env.insert(env.end(), {"DISPLAY=" + wayland->XwaylandDisplay(), "SDL_VIDEODRIVER=x11"});
      } else {
        for (const std::string& e : wayland->Environment()) env.push_back(e);
      }
    }

    // The road to the field, its text before the presses, and what ends the run.
    const bool title = typing.field == Field::kAlbumTitle;
    const int edit = title ? kTitleText : kOutputFolderEdit;
    const std::string start = title ? std::string() : base.string() + "/";
    const std::string project =
        title ? folder.Write(std::string(typing.name) + ".r7m", kProject) : std::string();
    const fs::path saved = base / "Saved.r7m";
    const std::string road =
        title ? "wait-window \"" + std::string(typing.name) +
                    " - Talvane Pictavo\" 60\nwait-gone Splash 30\nclick 1139 300 13\nclick " +
                    std::to_string(edit) + "\nkey Home\nkey Shift+End\nkey Delete\n"
              : "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\ncommand " +
                    std::to_string(kCreateMp4) + "\nclick 1139 560 13\nclick " + std::to_string(edit) +
                    "\nkey Home\nkey Shift+End\ntype " + start + "\n";
    const std::string end =
        (title ? pictavo::test::SaveAsSteps(saved.string(), "Saved - Talvane Pictavo") : std::string()) +
        "command " + std::to_string(kExit) + "\n";

    std::vector<Press> presses;
    for (const auto& [keys, typed] : typing.presses)
      presses.push_back({keys, "wait-text " + std::to_string(edit) + " \"" + start + typed + "\"\n"});
    const std::string shots = std::string("composed-text-") + typing.name;
    const std::string script = road + pictavo::test::PressScript(shots, presses) + end;
    const pid_t program = StartProgram(
        folder.Path(), project.empty() ? std::vector<std::string>{} : std::vector<std::string>{project},
        script, runtime, env);
    ASSERT_GT(program, 0);
    const std::string failure = pictavo::test::PlayPresses(keyDisplay, shots, presses);
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(WaitForExit(program), 0);
    if (title)
      EXPECT_NE(ReadText(saved).find(std::string(">") + typing.typed + "</title>"), std::string::npos)
          << "the title saved whole:\n"
          << ReadText(saved);
    else
      EXPECT_TRUE(fs::is_directory(base / typing.typed)) << "the folder kept at the end, made under its name";
  }
}
