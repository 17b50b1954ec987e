// The program on the screens of small laptops, netbooks and projectors and on a large one: the
// real program on the sample project, on the headless display of each size, driven by the input
// script as a user would. The main window lies on the screen (a maximized window's frame just
// outside it), and Photo Configuration, laid out taller than a 600-pixel screen, fits the screen
// and its Done is pressed after the user scrolls to it. Snapshots land under build/bin/test-output/.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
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

}  // namespace
