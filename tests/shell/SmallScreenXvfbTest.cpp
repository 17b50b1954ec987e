// The program on a small real X server: the main window, maximized on an 800 x 600 screen, shows
// on the screen what it drew. The screen is read back by xwd (an outside reader) and compared
// with the window's own snapshot, caption buttons included. Both pictures land under
// build/bin/test-output/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class SmallScreenXvfb : public RegistryFixture {};

// The caption's right end, where the minimize, maximize and close buttons are drawn, as the
// screen shows it and as the window drew it: the screen's top-right corner holds the window's
// pixels 4 pixels in (the maximized frame lies just off the screen).
TEST_F(SmallScreenXvfb, TheMaximizedMainWindowShowsItsCaptionButtonsOnTheScreen) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::XwdScreen::Installed())
    GTEST_SKIP() << "Xvfb, xwd or ffmpeg is not installed";
  const std::string sample = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples/sample.r7m";
  ASSERT_TRUE(fs::exists(sample)) << "run samples/make-samples.sh";
  constexpr int kWidth = 800, kHeight = 600, kFrame = 4;
  pictavo::test::XvfbServer server("800x600x24");
  ASSERT_FALSE(server.Display().empty());
  ::Display* x = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(x, nullptr);

  const std::string windowShot = pictavo::test::SnapshotPath("small-screen-xvfb-800x600-main.png");
  const std::string screenShot = pictavo::test::SnapshotPath("small-screen-xvfb-800x600-screen.png");
  fs::remove(windowShot);
  const std::string checked = folder / "checked";
  const std::string script = "wait-window \"sample - Talvane Pictavo\" 60\nwait-gone Splash 30\nsnapshot \"" +
                             windowShot + "\" \"sample - Talvane Pictavo\"\nwait-file \"" + checked +
                             "\" 60\ncommand 32791\n";
  const pid_t program = StartProgram(folder.Path(), {sample}, script, {},
                                     {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server.Display()});
  ASSERT_TRUE(WaitFor([&] { return fs::exists(windowShot) && fs::file_size(windowShot) > 0; }))
      << "the main window was not shown";
  pictavo::test::Picture window;
  ASSERT_TRUE(WaitFor([&] { return pictavo::test::ReadPng(windowShot, &window); }));
  EXPECT_EQ(window.width, kWidth + 2 * kFrame);
  EXPECT_EQ(window.height, kHeight + 2 * kFrame);

  // The buttons stand out from the caption's colour in the window's own picture.
  const int right = std::min(window.width - kFrame, kWidth + kFrame);
  const COLORREF caption = window.At(right - 70, kFrame + 2);
  int drawn = 0;
  for (int py = kFrame; py < kFrame + 19; ++py)
    for (int px = right - 60; px < right; ++px) drawn += window.At(px, py) != caption;
  EXPECT_GT(drawn, 30) << "the window drew no caption buttons";

  // The screen shows the same pixels there once the window's drawing has reached it.
  int differing = -1;
  const bool same = WaitFor(
      [&] {
        const pictavo::test::XwdScreen screen(server.Display(), kWidth, kHeight);
        if (!screen.Valid()) return false;
        differing = 0;
        for (int py = 0; py < 19; ++py)
          for (int px = kWidth - 60; px < kWidth; ++px)
            differing += screen.At(px, py) != window.At(px + kFrame, py + kFrame);
        return differing == 0;
      },
      20000);
  SaveScreen(x, screenShot);
  EXPECT_TRUE(same) << differing << " pixels of the caption's right end differ on the screen";
  std::ofstream(checked) << "checked\n";
  EXPECT_EQ(WaitForExit(program), 0);
  XCloseDisplay(x);
}

}  // namespace
