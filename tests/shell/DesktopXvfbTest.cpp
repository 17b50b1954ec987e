// The program on the sdl display under a real X server, with a window manager (openbox) and
// without one, as a new user meets it: three thumbnails of the file browser panel dragged onto
// the album list and onto the photo list, the album list's context menu, a modal dialog that
// takes the keyboard, and the window title following Save As, all read back from the X server.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

const char* const kPhotos[] = {"bars_small.jpg", "beach_landscape.jpg", "tower_portrait.jpg",
                               "valley_large.jpg"};
constexpr char kMainTitle[] = "Talvane Pictavo";

// The program started as StartProgram does, its standard error going to `errors`.
pid_t StartCapturingErrors(const fs::path& folder, const std::string& script,
                           const std::vector<std::string>& env, const std::string& errors) {
  const int saved = dup(2);
  const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  dup2(file, 2);
  close(file);
  const pid_t child = StartProgram(folder, {}, script, {}, env);
  dup2(saved, 2);
  close(saved);
  return child;
}

// The program's exit code once it ended by itself within `boundMs`; -1 (and the program killed)
// otherwise.
int WaitForExitWithin(pid_t child, int boundMs) {
  int status = 0;
  const bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, boundMs);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> SlideNames(const std::string& project) {
  std::vector<std::string> names;
  const std::string text = ReadAll(project);
  static const std::regex slide(R"x(<slide\s[^>]*abs="([^"]*)")x");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slide); it != std::sregex_iterator(); ++it)
    names.push_back(fs::path((*it)[1].str()).filename().string());
  return names;
}

// The viewable windows that no window manager handles (menus, tips) and their places.
std::vector<XWindowAttributes> UnmanagedShown(::Display* x) {
  std::vector<XWindowAttributes> shown;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return shown;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.override_redirect &&
        a.width > 20 && a.height > 20)
      shown.push_back(a);
  }
  if (children) XFree(children);
  return shown;
}

std::string Title(const std::string& name) {
  return name + " - " + kMainTitle;
}

class DesktopXvfbTest : public RegistryFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool WithWindowManager() const { return GetParam(); }
};

}  // namespace

TEST_P(DesktopXvfbTest, DragMenuDialogAndTitleOnARealScreen) {
  if (!pictavo::test::XvfbServer::Installed())
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh)";
  if (WithWindowManager() && !pictavo::test::OpenboxSession::Installed())
    GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
  const fs::path media = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples" / "media";
  ASSERT_TRUE(fs::exists(media / "bars_small.jpg")) << "run samples/make-samples.sh";
  const fs::path home = fs::path(folder.Path()) / "home";
  fs::create_directories(home / "Pictures" / "Trip");
  for (const char* photo : kPhotos) fs::copy_file(media / photo, home / "Pictures" / "Trip" / photo);

  pictavo::test::XvfbServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  std::unique_ptr<pictavo::test::OpenboxSession> manager;
  if (WithWindowManager()) {
    manager = std::make_unique<pictavo::test::OpenboxSession>(server.Display(), folder / "openbox");
    ASSERT_TRUE(manager->Running()) << "openbox did not start";
  }

  const std::string kind = WithWindowManager() ? "openbox" : "bare";
  const fs::path base = folder.Path();
  const std::string project = (base / "Trip.r7m").string();
  const std::string renamed = (base / "focus.r7m").string();
  auto marker = [&](const char* name) { return (base / name).string(); };
  std::ostringstream script;
  script << "wait-window \"" << Title("Untitled") << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "click-item 1020 Home\n"
         << "dblclick-item 1073 Pictures\n"
         << "dblclick-item 1073 Trip\n"
         // The first three tiles after the parent folder's, onto the album list, then again
         // onto the photo list.
         << "click-item 1073 bars_small.jpg\n"
         << "key Shift+Right\n"
         << "key Shift+Right\n"
         << "drag 1073 127 40 1072 60 20\n"
         << "click-item 1073 bars_small.jpg\n"
         << "key Shift+Right\n"
         << "key Shift+Right\n"
         << "drag 1073 127 40 1022 300 200\n"
         << pictavo::test::SaveAsSteps(project, Title("Trip")) << "snapshot \"" << marker("saved.png")
         << "\"\n"
         << "wait-file \"" << marker("go-menu") << "\" 120\n"
         << "rclick 1072 60 20\n"
         << "snapshot \"" << marker("menu.png") << "\"\n"
         << "wait-file \"" << marker("go-dialog") << "\" 120\n"
         << "key Escape\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "snapshot \"" << marker("dialog.png") << "\"\n"
         << "wait-file \"" << renamed << "\" 120\n"
         << "wait-window \"" << Title("focus") << "\"\n"
         << "snapshot \"" << marker("renamed.png") << "\"\n"
         << "wait-file \"" << marker("go-exit") << "\" 120\n"
         << "command 32791\n";
  const std::string errors = (base / "stderr.txt").string();
  const pid_t program = StartCapturingErrors(
      base, script.str(), {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy"},
      errors);
  ASSERT_GT(program, 0);
  ::Display* x = nullptr;
  // Ends the program's waits, whatever failed on the way, so that it exits.
  auto release = [&] {
    for (const char* go : {"go-menu", "go-dialog", "go-exit"}) std::ofstream(marker(go)) << "go";
  };

  const bool saved = WaitFor([&] { return fs::exists(marker("saved.png")); }, 120000);
  if (saved) x = XOpenDisplay(server.Display().c_str());
  if (x != nullptr) {
    // The title that Save As gave reaches the X window: what a task bar shows.
    EXPECT_TRUE(WaitFor([&] { return pictavo::test::FindWindowTitled(x, Title("Trip")) != 0; }, 20000))
        << "no X window titled " << Title("Trip");
    EXPECT_EQ(pictavo::test::FindWindowTitled(x, Title("Untitled")), 0u);
    const Window main = pictavo::test::FindWindowTitled(x, Title("Trip"));
    if (!WithWindowManager() && main) {
      // Without a window manager a click in the window gives it the keyboard: on the status bar.
      XSetInputFocus(x, DefaultRootWindow(x), RevertToParent, CurrentTime);
      XSync(x, False);
      ASSERT_NE(pictavo::test::FocusedWindow(x), main);
      pictavo::test::ClickThroughX(x, 700, 755);
      EXPECT_TRUE(WaitFor([&] { return pictavo::test::FocusedWindow(x) == main; }, 20000))
          << "the click did not give the window the keyboard";
    }
    std::ofstream(marker("go-menu")) << "go";

    // The album list's context menu: a window of its own over the main one, no window manager's.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker("menu.png")); }, 60000));
    EXPECT_TRUE(WaitFor([&] { return !UnmanagedShown(x).empty(); }, 20000)) << "no menu on the screen";
    SaveScreen(x, pictavo::test::SnapshotPath("desktop-xvfb-" + kind + "-context-menu.png"));
    std::ofstream(marker("go-dialog")) << "go";

    // Save As, a modal dialog, takes the keyboard: keys typed on the X server land in it.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker("dialog.png")); }, 60000));
    Window dialog = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
          dialog = pictavo::test::FindWindowTitled(x, "Save As");
          return dialog != 0 && pictavo::test::FocusedWindow(x) == dialog;
        },
        20000))
        << "the Save As dialog (0x" << std::hex << dialog << ") does not hold the keyboard: 0x"
        << pictavo::test::FocusedWindow(x) << " \""
        << pictavo::test::WindowTitle(x, pictavo::test::FocusedWindow(x)) << "\" does";
    SaveScreen(x, pictavo::test::SnapshotPath("desktop-xvfb-" + kind + "-save-as.png"));
    pictavo::test::TypeThroughX(x, "focus\n");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker("renamed.png")); }, 60000))
        << "what was typed did not save the project as focus.r7m";
    EXPECT_TRUE(WaitFor([&] { return pictavo::test::FindWindowTitled(x, Title("focus")) != 0; }, 20000));
    XCloseDisplay(x);
  }
  release();
  const int exitCode = WaitForExitWithin(program, 60000);
  ASSERT_TRUE(saved) << "the project was not saved: " << ReadAll(errors);
  EXPECT_EQ(exitCode, 0) << ReadAll(errors);
  // Three tiles twice: the album made by the first drop holds both.
  EXPECT_EQ(SlideNames(project),
            std::vector<std::string>({"bars_small.jpg", "beach_landscape.jpg", "tower_portrait.jpg",
                                      "bars_small.jpg", "beach_landscape.jpg", "tower_portrait.jpg"}));
  EXPECT_EQ(ReadAll(errors).find("X error"), std::string::npos) << ReadAll(errors);
}

INSTANTIATE_TEST_SUITE_P(Screen, DesktopXvfbTest, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? "UnderOpenbox" : "WithoutWindowManager";
});
