// The screen changes size while the program runs on a real X server: Xephyr's screen, in a window
// on an Xvfb, is made smaller as a virtual machine's window is, the server telling its clients
// as xrandr's change does. The maximized main window fills the new screen, read back from the
// server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// Xephyr showing a screen of `size` ("1920x1200") in a window of the X server `host`, which may
// resize it; Display() is ":N" once it takes connections.
class XephyrServer {
 public:
  XephyrServer(const std::string& host, const char* size) {
    const std::string xephyr = pictavo::test::FindProgramOnPath("Xephyr");
    if (xephyr.empty() || host.empty()) return;
    int ready[2];
    if (pipe(ready) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(ready[1], 3);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      setenv("DISPLAY", host.c_str(), 1);
      execl(xephyr.c_str(), "Xephyr", "-displayfd", "3", "-noreset", "-resizeable", "-screen", size,
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    for (;;) {
      pollfd p{ready[0], POLLIN, 0};
      char c = 0;
      if (poll(&p, 1, 20000) <= 0 || read(ready[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(ready[0]);
    if (!number.empty()) m_display = ":" + number;
  }
  ~XephyrServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  XephyrServer(const XephyrServer&) = delete;
  XephyrServer& operator=(const XephyrServer&) = delete;
  const std::string& Display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

XWindowAttributes Attributes(::Display* x, Window window) {
  XWindowAttributes a{};
  XGetWindowAttributes(x, window, &a);
  return a;
}

class ScreenChangeXephyr : public RegistryFixture {};

TEST_F(ScreenChangeXephyr, TheMaximizedMainWindowFollowsTheScreenMadeSmaller) {
  if (pictavo::test::FindProgramOnPath("Xephyr").empty()) GTEST_SKIP() << "Xephyr is not installed";
  const std::string sample = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples/sample.r7m";
  ASSERT_TRUE(fs::exists(sample)) << "run samples/make-samples.sh";
  pictavo::test::XvfbServer host("2400x1600x24");
  ASSERT_FALSE(host.Display().empty());
  XephyrServer screen(host.Display(), "1920x1200");
  ASSERT_FALSE(screen.Display().empty());
  ::Display* outer = XOpenDisplay(host.Display().c_str());
  ::Display* inner = XOpenDisplay(screen.Display().c_str());
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);

  const std::string checked = folder / "checked";
  const std::string script =
      "wait-window \"sample - Talvane Pictavo\" 60\nwait-gone Splash 30\nwait-file \"" + checked +
      "\" 60\ncommand 32791\n";
  const pid_t program = StartProgram(folder.Path(), {sample}, script, {},
                                     {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + screen.Display()});
  Window main = 0;
  ASSERT_TRUE(
      WaitFor([&] { return (main = pictavo::test::FindWindowTitled(inner, "sample - Talvane Pictavo")); }));
  ASSERT_TRUE(WaitFor([&] { return Attributes(inner, main).width == 1928; }))
      << "not maximized on 1920 x 1200";

  // The screen becomes 1024 x 768: Xephyr's window on the host is made that size.
  const std::vector<Window> shown = pictavo::test::FindWindows(
      outer, [&](Window w) { return pictavo::test::WindowTitle(outer, w).rfind("Xephyr", 0) == 0; });
  ASSERT_FALSE(shown.empty());
  const Window xephyr = shown.front();
  XResizeWindow(outer, xephyr, 1024, 768);
  XFlush(outer);
  const bool followed = WaitFor([&] {
    const XWindowAttributes a = Attributes(inner, main);
    return a.width == 1024 + 8 && a.height == 768 + 8;
  });
  const XWindowAttributes after = Attributes(inner, main);
  EXPECT_TRUE(followed) << "the main window is " << after.width << " x " << after.height << " at " << after.x
                        << ", " << after.y;
  EXPECT_EQ(after.x, -4);
  EXPECT_EQ(after.y, -4);
  std::ofstream(checked) << "checked\n";
  EXPECT_EQ(WaitForExit(program), 0);
  XCloseDisplay(inner);
  XCloseDisplay(outer);
}

}  // namespace
