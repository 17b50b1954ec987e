// Keys as users' desktops make them, on a project of forty photos: sticky keys (a modifier tapped
// alone, latched for the next key) and a Russian layout in use. The program runs on the sdl display under an
// X server with a window manager (Xvfb and openbox), each key made by the server itself (xdotool), each step
// shown before the next key comes. The project saved at the end holds every photo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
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

constexpr int kPhotos = 40;
constexpr int kPhotoList = 1022;
constexpr const char* kTrip = "Trip - Talvane Pictavo";

std::string PhotoName(int n) {
  return std::string("p") + (n < 10 ? "0" : "") + std::to_string(n) + ".jpg";
}

struct Road {
  const char* name;
  const char* layout;  // setxkbmap's
  bool sticky;         // sticky keys on
  unsigned group;      // the layout group in use
  std::vector<Press> presses;
};

void PrintTo(const Road& road, std::ostream* out) {
  *out << road.name;
}

const Road kRoads[] = {
    // Ctrl tapped and let go, then O: Ctrl+O, the Open dialog.
    {"sticky_ctrl",
     "us",
     true,
     0,
     {{"ctrl", ""},
      {"o", "wait-window Open\n"},
      {"Escape", "wait-gone Open\nwait-window \"" + std::string(kTrip) + "\"\n"}}},
    // Russian in use: Alt and the key of F ('а') open File, the key of O ('щ') picks Open.
    {"russian_layout",
     "us,ru",
     false,
     1,
     {{"alt+Cyrillic_a", ""},
      {"Cyrillic_shcha", "wait-window Open\n"},
      {"Escape", "wait-gone Open\nwait-window \"" + std::string(kTrip) + "\"\n"}}},
};

// The file names of the slides of a saved project, in order.
std::vector<std::string> Slides(const std::string& project) {
  std::ifstream in(project);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> names;
  static const std::regex slide(R"re(<slide\s[^>]*\babs="([^"]*)")re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slide); it != std::sregex_iterator(); ++it)
    names.push_back(fs::path((*it)[1].str()).filename().string());
  return names;
}

class StickyKeysAndLayoutsXvfbEndToEndTest : public RegistryFixture,
                                             public ::testing::WithParamInterface<Road> {};

}  // namespace

TEST_P(StickyKeysAndLayoutsXvfbEndToEndTest, ShortcutsAndLettersActAndEveryPhotoStays) {
  const Road& road = GetParam();
  if (!pictavo::test::KeyboardDesktop::Installed())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const fs::path sample = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media/bars_small.jpg";
  ASSERT_TRUE(fs::exists(sample)) << "run samples/make-samples.sh";
  std::ostringstream project;
  project << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
          << "  <album kind=\"photo\" name=\"Trip\" one=\"2\" two=\"4\" background=\"#000000\">\n";
  std::vector<std::string> photos;
  for (int n = 1; n <= kPhotos; ++n) {
    photos.push_back(PhotoName(n));
    fs::copy_file(sample, folder / photos.back());
    project << "    <slide path=\"" << photos.back() << "\" one=\"-1\" two=\"-1\" panzoom=\"-1\" />\n";
  }
  project << "  </album>\n</pictavo_project>\n";
  const std::string trip = folder.Write("Trip.r7m", project.str());
  const std::string saved = folder / "Saved.r7m";

  pictavo::test::KeyboardDesktop desktop(folder.Path(), road.layout);
  ASSERT_TRUE(desktop.Ready()) << "Xvfb, openbox or setxkbmap did not start";
  if (road.sticky) ASSERT_TRUE(pictavo::test::TurnStickyKeysOn(desktop.Display()));
  if (road.group) ASSERT_TRUE(pictavo::test::UseLayoutGroup(desktop.Display(), road.group));

  const std::string shots = std::string("sticky-layouts-") + road.name;
  const std::string script = std::string("wait-window \"") + kTrip +
                             "\" 60\nwait-gone Splash 30\nwait-item 1022 0040\n" +
                             pictavo::test::PressScript(shots, road.presses) +
                             pictavo::test::SaveAsSteps(saved, "Saved - Talvane Pictavo") + "command 32791\n";
  const pid_t program =
      StartProgram(folder.Path(), {trip}, script, {},
                   {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(program, 0);
  const std::string failure = pictavo::test::PlayPresses(desktop.Display(), shots, road.presses);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(WaitForExit(program), 0);

  EXPECT_EQ(Slides(saved), photos);
}

INSTANTIATE_TEST_SUITE_P(Roads, StickyKeysAndLayoutsXvfbEndToEndTest, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });
