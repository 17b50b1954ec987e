// A display the user named that cannot be used: the program says so and ends with a failure,
// rather than running on the off-screen desktop, unseen, until killed. With no display named, or
// the off-screen one asked for, it runs there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Weston.h"

using namespace shelltest;

namespace {

class UnusableDisplayEndToEndTest : public RegistryFixture {};

TEST_F(UnusableDisplayEndToEndTest, ANamedDisplayThatCannotBeUsedEndsTheProgram) {
  const bool weston = pictavo::test::WestonSession::Installed();
  // A headless compositor without a seat: SDL's Wayland driver cannot work on it.
  pictavo::test::WestonSession seatless("", folder / "wayland", "wayland-seatless");
  struct Case {
    const char* what;
    std::vector<std::string> env;
    int status;
    bool needsWeston;
  };
  const Case kCases[] = {
      {"a compositor without a seat",
       {"PICTAVO_DISPLAY", "DISPLAY", "WAYLAND_DISPLAY=" + seatless.Socket()},
       1,
       true},
      {"an X display that is not there", {"PICTAVO_DISPLAY", "WAYLAND_DISPLAY", "DISPLAY=:97531"}, 1, false},
      {"no display named", {"PICTAVO_DISPLAY", "WAYLAND_DISPLAY", "DISPLAY"}, 0, false},
      {"the off-screen desktop asked for", {"PICTAVO_DISPLAY=headless", "DISPLAY=:97531"}, 0, false},
  };
  // A run on the off-screen desktop shows its window and ends by File > Exit.
  const std::string script =
      "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\ncommand 32791\n";
  for (const Case& c : kCases) {
    if (c.needsWeston && (!weston || !seatless.Running())) {
      std::printf("skipped: %s (weston is not installed or did not start)\n", c.what);
      continue;
    }
    std::vector<std::string> env = c.env;
    if (c.needsWeston) env.push_back("XDG_RUNTIME_DIR=" + seatless.Runtime().string());
    EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script, {}, env)), c.status) << c.what;
  }
}

}  // namespace
