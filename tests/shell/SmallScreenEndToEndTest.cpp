// The program on the screens of small laptops, netbooks and projectors and on a large one: the
// real program on the sample project, on the headless display of each size, driven by the input
// script as a user would. The main window lies on the screen (a maximized window's frame just
// outside it), and Photo Configuration, laid out taller than a 600-pixel screen, fits the screen
// and its Done is pressed after the user scrolls to it. Snapshots land under build/bin/test-output/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScreenText.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class SmallScreenEndToEnd : public RegistryFixture {
 protected:
  static std::string Sample() {
    return std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples/sample.r7m";
  }
};

TEST_F(SmallScreenEndToEnd, TheMainWindowAndPhotoConfigurationFitAndDoneIsPressed) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  struct Screen {
    int width, height;
  } screens[] = {{800, 600}, {1024, 600}, {1024, 768}, {3840, 2160}};
  for (const Screen& screen : screens) {
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    SCOPED_TRACE(size);
    const std::string desktopShot = pictavo::test::SnapshotPath("small-screen-" + size + ".png");
    const std::string mainShot = pictavo::test::SnapshotPath("small-screen-" + size + "-main.png");
    const std::string photoShot = pictavo::test::SnapshotPath("small-screen-" + size + "-photo.png");
    const std::string musicShot = pictavo::test::SnapshotPath("small-screen-" + size + "-music.png");
    const std::string doneShot = pictavo::test::SnapshotPath("small-screen-" + size + "-photo-done.png");
    std::ostringstream script;
    script << "wait-window \"sample - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "snapshot \"" << desktopShot << "\"\n"
           << "snapshot \"" << mainShot << "\" \"sample - Talvane Pictavo\"\n"
           << "click 1139 190 13\n"  // the "Transition & Music" tab
           << "snapshot \"" << musicShot << "\"\n"
           << "move 1406 190 40\n"
           << "dblclick 1406 190 40\n"  // the first photo of the timeline
           << "wait-window \"Photo Configuration\"\n"
           << "snapshot \"" << photoShot
           << "\" \"Photo Configuration\"\n"
           // Over the picture, the wheel turned towards the user and pushed right: where the
           // dialog scrolls, its bottom-right corner comes into view.
           << "wheel 1208 -20\n"
           << "wheel 1208 20 across\n"
           << "snapshot \"" << doneShot << "\"\n"
           << "click 1\n"  // Done
           << "wait-gone \"Photo Configuration\"\n"
           << "wait-window \"sample - Talvane Pictavo\"\n"
           << "command 32791\n";
    const int exitCode =
        WaitForExit(StartProgram(folder.Path(), {Sample()}, script.str(), {}, {"PICTAVO_DESKTOP=" + size}));
    ASSERT_EQ(exitCode, 0) << "a step could not be made: Done was not reached";

    pictavo::test::Picture main, photo;
    ASSERT_TRUE(pictavo::test::ReadPng(mainShot, &main));
    // Maximized, the frame's 4 pixels on each side lie just off the screen.
    EXPECT_LE(main.width, screen.width + 8);
    EXPECT_LE(main.height, screen.height + 8);
    ASSERT_TRUE(pictavo::test::ReadPng(photoShot, &photo));
    EXPECT_LE(photo.width, screen.width);
    EXPECT_LE(photo.height, screen.height);
    fs::remove_all(folder / "config");
    fs::remove_all(folder / "home");
  }
}

// On a screen too small for the Transition & Music page's boxes, the page keeps its least layout
// and scrolls: the user scrolls right to the Album Settings spin buttons and presses them, then
// down to the transition gallery and the Transition Preview box; the transition picked there is
// given to every slide and saved. A control cut off where it lies would stop the script.
TEST_F(SmallScreenEndToEnd, TransitionAndMusicScrollsToEveryBox) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  for (const char* size : {"800x600", "1024x600"}) {
    SCOPED_TRACE(size);
    const std::string saved = folder / "Trip.r7m";
    const std::string shot =
        pictavo::test::SnapshotPath(std::string("small-screen-") + size + "-music-scrolled.png");
    std::ostringstream script;
    script << "wait-window \"sample - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command 57604\n"  // Save As, for the saved transitions
           << "wait-window \"Save As\"\n"
           << "type " << saved << "\n"
           << "key Enter\n"
           << "wait-window \"Trip - Talvane Pictavo\"\n"
           << "click 1139 190 13\n"     // the "Transition & Music" tab
           << "wheel 1094 20 across\n"  // over "Transition duration:", to the right edge
           << "click 1097 8 3\n"        // the transition duration's up arrow: 2 -> 3
           << "wait-text 1095 3\n"
           << "click 1100 8 3\n"  // the photo duration's up arrow: 4 -> 5
           << "wait-text 1099 5\n"
           << "wheel 1094 -20\n"  // down to the bottom
           << "click 1102\n"      // the Transition Preview
           << "click-item 1022 \"Fade Through White\"\n"
           << "snapshot \"" << shot << "\" \"Trip - Talvane Pictavo\"\n"
           << "key Shift+F10\n"
           << "key A\n"  // Apply to all photos
           << "key Ctrl+S\n"
           << "command 32791\n";
    const int exitCode = WaitForExit(
        StartProgram(folder.Path(), {Sample()}, script.str(), {}, {std::string("PICTAVO_DESKTOP=") + size}));
    ASSERT_EQ(exitCode, 0) << "a step could not be made: a control was out of reach";
    const std::string read = pictavo::test::ReadScreenText(shot, folder / "music-scrolled-large.png");
    for (const char* shown : {"Transition Preview", "Fade Through"})
      EXPECT_NE(read.find(shown), std::string::npos) << shown << " is not shown:\n" << read;
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex transition(R"re(<slide [^>]*transition="([^"]*)")re");
    size_t given = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), transition); it != std::sregex_iterator();
         ++it)
      given += (*it)[1].str().find("Fade Through White") == 0;
    EXPECT_EQ(given, 5u) << text;
    fs::remove_all(folder / "config");
    fs::remove_all(folder / "home");
    fs::remove(saved);
  }
}

}  // namespace
