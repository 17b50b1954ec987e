// The program on Wayland desktops that decide its windows' sizes and places, on the screen of an
// Xvfb of the test's: sway, a tiling compositor, gives the maximized main window its tile, which
// the window takes and lays itself out for, its status bar whole on the screen; Options and the
// question it asks float over the main window at their own sizes; weston with two screens of
// different sizes maximizes the main window to the size of the one it shows it on. And the
// display killed under the running program (sway, weston, kwin, or the X server it shows its
// windows on): the program ends within seconds, saying why on standard error and in its log, with
// status 1, as at an exit (no temporary file left). And sway alive after the program's starts
// and its videos' ends, where windows come and go as sway answers what was asked of them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/SnapshotPath.h"
#include "tests/support/TripProject.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"
#include "tests/support/KWin.h"
#include "tests/support/Sway.h"
#include "tests/support/Weston.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr char kMainTitle[] = "Untitled - Talvane Pictavo";
constexpr UINT kOptionsCommand = 32788;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program started (with `args`) with its standard error in the file `errors`.
pid_t StartCapturingErrors(const fs::path& folder, const std::string& script,
                           const std::vector<std::string>& env, const std::string& errors,
                           const std::vector<std::string>& args = {}) {
  const int saved = dup(2);
  const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  dup2(file, 2);
  close(file);
  const pid_t child = StartProgram(folder, args, script, {}, env);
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

// The program's environment on the Wayland display `socket`, without X.
std::vector<std::string> WaylandEnv(const std::string& socket) {
  return {"PICTAVO_DISPLAY=sdl", "DISPLAY", "WAYLAND_DISPLAY=" + socket, "SDL_VIDEODRIVER=wayland",
          "SDL_AUDIODRIVER=dummy"};
}

// The files below `folder`, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error))
    if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

// How many of the `rows` bottom rows of `shot` the screen shows at the bottom of `at` (a window's
// content on the screen), as a share of their pixels.
double BottomShown(::Display* x, const pictavo::test::Picture& shot, const pictavo::test::SwayWindow& at,
                   int rows) {
  const int width = std::min(shot.width, at.width);
  XImage* image = XGetImage(x, DefaultRootWindow(x), at.x, at.y + at.height - rows,
                            static_cast<unsigned>(width), static_cast<unsigned>(rows), AllPlanes, ZPixmap);
  if (!image) return 0;
  size_t same = 0;
  for (int py = 0; py < rows; ++py)
    for (int px = 0; px < width; ++px) {
      const unsigned long p = XGetPixel(image, px, py);
      same +=
          RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == shot.At(px, shot.height - rows + py) ? 1 : 0;
    }
  XDestroyImage(image);
  return static_cast<double>(same) / (static_cast<double>(width) * rows);
}

// Where the program's window shows on one of weston's screens (windows on the Xvfb): the
// screens of `size`, and whether one shows `shot` from its top-left, judged on a grid of points
// most of which must agree (a caret blinks).
struct Screen {
  Window window = 0;
  int width = 0, height = 0;
};

std::vector<Screen> WestonScreens(::Display* x) {
  std::vector<Screen> screens;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return screens;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput &&
        a.width >= 640)
      screens.push_back(Screen{children[i], a.width, a.height});
  }
  if (children) XFree(children);
  return screens;
}

bool ShowsFromItsTopLeft(::Display* x, const Screen& screen, const pictavo::test::Picture& shot) {
  const int w = std::min(screen.width, shot.width), h = std::min(screen.height, shot.height);
  XImage* image = XGetImage(x, screen.window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  int agree = 0;
  for (int gy = 1; gy <= 7; ++gy)
    for (int gx = 1; gx <= 7; ++gx) {
      const int px = w * gx / 8, py = h * gy / 8;
      const unsigned long p = XGetPixel(image, px, py);
      agree += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == shot.At(px, py) ? 1 : 0;
    }
  XDestroyImage(image);
  return agree >= 44;
}

// Where the screen shows `shot` whole (a window's content), judged on a grid of points most of
// which must agree (a caret blinks); false when nowhere.
bool FindOnScreen(::Display* x, const pictavo::test::Picture& shot, pictavo::test::SwayWindow* at) {
  const int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
  XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  const auto same = [&](int left, int top, int px, int py) {
    const unsigned long p = XGetPixel(image, left + px, top + py);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == shot.At(px, py);
  };
  bool found = false;
  for (int top = 0; top + shot.height <= h && !found; ++top)
    for (int left = 0; left + shot.width <= w && !found; ++left) {
      // The corners first: most places fail there.
      if (!same(left, top, 0, 0) || !same(left, top, shot.width - 1, shot.height - 1)) continue;
      int agree = 0;
      for (int gy = 1; gy <= 7; ++gy)
        for (int gx = 1; gx <= 7; ++gx) agree += same(left, top, shot.width * gx / 8, shot.height * gy / 8);
      if (agree < 44) continue;
      *at = pictavo::test::SwayWindow{"", true, left, top, shot.width, shot.height};
      found = true;
    }
  XDestroyImage(image);
  return found;
}

class CompositorsEndToEndTest : public RegistryFixture {};

// sway 1.7 crashes, ending the user's whole session, on an activation that comes back for a
// window hidden in the meantime: the program raises windows as others come (the splash as the
// main window shows, the encoding window as its success box does) and hides them a moment later.
// Starts, then MP4 videos made to their end, each with sway alive after it; PICTAVO_SWAY_ROUNDS
// sets how many of each (scripts/sway-rounds.sh runs 20).
TEST_F(CompositorsEndToEndTest, StartsAndVideoEndsLeaveSwayRunning) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::SwaySession::Installed())
    GTEST_SKIP() << "Xvfb, sway, swaymsg or jq is not installed (scripts/install-deps.sh)";
  const std::string sample = pictavo::test::SampleMedia("beach_landscape.jpg");
  ASSERT_TRUE(fs::exists(sample)) << "run samples/make-samples.sh";
  const char* asked = std::getenv("PICTAVO_SWAY_ROUNDS");
  const int rounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 2;
  pictavo::test::XvfbServer screen("1280x1024x24");
  ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
  pictavo::test::SwaySession sway(screen.Display(), 1280, 1024);
  ASSERT_TRUE(sway.Running()) << "sway did not start";
  const fs::path base = folder.Path();
  const std::string photo = (base / "beach.jpg").string();
  fs::copy_file(sample, photo);
  const std::string project = (base / "Trip.r7m").string();
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                            "  <album kind=\"photo\" name=\"Trip\" one=\"0\" two=\"2\" duration_type=\"0\">\n"
                            "    <slide path=\""
                         << photo << "\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
                         << "  </album>\n</pictavo_project>\n";
  // The desktop's opener, which the program asks to show the video's folder: nothing opens.
  fs::create_directories(base / "bin");
  std::ofstream(base / "bin/xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(base / "bin/xdg-open", fs::perms::owner_all);
  std::vector<std::string> env = WaylandEnv(sway.Socket());
  env.push_back("PATH=" + (base / "bin").string() + ":" + std::getenv("PATH"));
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("start " + std::to_string(round + 1));
    std::ostringstream script;
    script << "wait-window \"" << kMainTitle << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "command 32791\n";
    const std::string errors = (base / ("start-" + std::to_string(round) + ".txt")).string();
    EXPECT_EQ(WaitForExit(StartCapturingErrors(base, script.str(), env, errors)), 0) << ReadAll(errors);
    ASSERT_TRUE(sway.Alive()) << "sway ended:\n" << sway.LogTail();
  }
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("video " + std::to_string(round + 1));
    const std::string out = (base / ("Videos-" + std::to_string(round))).string();
    std::ostringstream script;
    script << "wait-window \"Trip - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command " << 33951 + 7 << "\n"  // Create > MP4 Video
           << "click 1139 560 13\n"            // the Video Output tab
           << "click 1194\n"                   // the output folder
           << "key Home\n"
           << "key Shift+End\n"
           << "type " << out << "\n"
           << "click 1246\n"  // Burn now
           << "wait-window \"Encoding Photo Album\" 60\n"
           << "wait-window \"Talvane Pictavo\" 600\n"
           << "key Enter\n"
           << "wait-gone \"Encoding Photo Album\" 60\n"
           << "wait-window \"Trip - Talvane Pictavo\" 60\n"
           << "command 32791\n";
    const std::string errors = (base / ("video-" + std::to_string(round) + ".txt")).string();
    EXPECT_EQ(WaitForExit(StartCapturingErrors(base, script.str(), env, errors, {project})), 0)
        << ReadAll(errors);
    ASSERT_TRUE(sway.Alive()) << "sway ended:\n" << sway.LogTail();
    const std::vector<std::string> made = FilesBelow(out);
    EXPECT_TRUE(
        std::any_of(made.begin(), made.end(), [](const std::string& f) { return f.ends_with(".mp4"); }))
        << "no video in " << out << ": " << ::testing::PrintToString(made) << "\n"
        << ReadAll(errors);
  }
}

TEST_F(CompositorsEndToEndTest, TheDisplayGoneEndsTheProgramSayingWhy) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::WestonSession::Installed() ||
      !pictavo::test::SwaySession::Installed())
    GTEST_SKIP() << "Xvfb, weston, sway, swaymsg or jq is not installed (scripts/install-deps.sh)";
  struct Case {
    const char* display;
    const char* lost;  // what the program says, on standard error and in its log
  };
  const Case kCases[] = {
      {"weston", "the connection to the Wayland compositor "},
      {"sway", "the connection to the Wayland compositor "},
      {"kwin", "the connection to the Wayland compositor "},
      {"X server", "the connection to the X server "},
  };
  for (const Case& c : kCases) {
    const std::string compositor = c.display;
    SCOPED_TRACE(compositor);
    const fs::path base = folder / compositor;
    fs::create_directories(base);
    pictavo::test::XvfbServer screen("1024x768x24");
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    std::unique_ptr<pictavo::test::WestonSession> weston;
    std::unique_ptr<pictavo::test::SwaySession> sway;
    std::unique_ptr<pictavo::test::KWinSession> kwin;
    std::vector<std::string> env;
    if (compositor == "kwin" && !pictavo::test::KWinSession::Installed()) {
      std::fprintf(stderr, "kwin_wayland is not installed (scripts/install-deps.sh): not tried\n");
      continue;
    }
    if (compositor == "weston") {
      weston = std::make_unique<pictavo::test::WestonSession>(screen.Display(), base / "weston");
      ASSERT_TRUE(weston->Running()) << "weston did not start";
      env = WaylandEnv((weston->Runtime() / weston->Socket()).string());
    } else if (compositor == "sway") {
      sway = std::make_unique<pictavo::test::SwaySession>(screen.Display(), 1024, 768);
      ASSERT_TRUE(sway->Running()) << "sway did not start";
      env = WaylandEnv(sway->Socket());
    } else if (compositor == "kwin") {
      kwin = std::make_unique<pictavo::test::KWinSession>(screen.Display(), base / "kwin", 1024, 768);
      ASSERT_TRUE(kwin->Running()) << "kwin did not start";
      env = WaylandEnv(kwin->Socket());
    } else {
      env = {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + screen.Display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
             "SDL_AUDIODRIVER=dummy"};
    }
    const std::string ready = (base / "ready.png").string();
    std::ostringstream script;
    script << "wait-window \"" << kMainTitle << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "snapshot \"" << ready << "\"\n";
    const std::string errors = (base / "stderr.txt").string();
    const fs::path documents = base / "home/Documents/Talvane Pictavo";
    const pid_t program = StartCapturingErrors(base, script.str(), env, errors);
    ASSERT_GT(program, 0);
    const bool started = WaitFor([&] { return fs::exists(ready); }, 120000);
    // What a run leaves while it runs (its log, its run folder), and what it leaves after it.
    const std::vector<std::string> running = FilesBelow(documents);
    if (weston) weston->Kill();
    if (sway) sway->Kill();
    if (kwin) kwin->Kill();
    if (!weston && !sway && !kwin) screen.Kill();
    const int exitCode = WaitForExitWithin(program, 20000);
    ASSERT_TRUE(started) << ReadAll(errors);
    EXPECT_EQ(exitCode, 1) << "the program did not end within 20 s of losing its display\n"
                           << ReadAll(errors);
    const std::string said = ReadAll(errors);
    EXPECT_NE(said.find(std::string("pictavo: ") + c.lost), std::string::npos) << said;
    EXPECT_EQ(said.find("did not end"), std::string::npos) << "the program's end hung: " << said;
    // The log says why, and that the program ended as at an exit.
    const std::vector<std::string> log = ReadProgramLog(documents.string());
    const bool logged = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line.find(c.lost) != std::string::npos && line.find("was lost") != std::string::npos;
    });
    EXPECT_TRUE(logged) << "the log does not say why the program ended";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Program ExitInstance.");
    // The run's temporary folders went, as at an exit.
    EXPECT_TRUE(std::any_of(running.begin(), running.end(),
                            [](const std::string& f) { return f.starts_with("Temp/"); }))
        << "the run made no temporary folder: " << ::testing::PrintToString(running);
    EXPECT_EQ(FilesBelow(documents / "Temp"), std::vector<std::string>{})
        << "while it ran: " << ::testing::PrintToString(running);
  }
}

TEST_F(CompositorsEndToEndTest, ATilingCompositorsSizeIsTakenAndDialogsFloatOverTheirOwner) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::SwaySession::Installed())
    GTEST_SKIP() << "Xvfb, sway, swaymsg or jq is not installed (scripts/install-deps.sh)";
  // Maximized as the last run left it, on a screen the program guesses whole for it.
  SetDword(kAppKey + "\\Settings", "Maximized", 1);
  pictavo::test::XvfbServer screen("1280x1024x24");
  ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
  pictavo::test::SwaySession sway(screen.Display(), 1280, 1024);
  ASSERT_TRUE(sway.Running()) << "sway did not start";
  const fs::path base = folder.Path();
  auto marker = [&](const std::string& what) { return (base / what).string(); };
  // Snapshots of the main window on the test's word, until its size is sway's: the window takes
  // the tile once it shows.
  constexpr int kTries = 40;
  std::ostringstream script;
  script << "wait-window \"" << kMainTitle << "\" 60\n"
         << "wait-gone Splash 30\n";
  for (int i = 0; i < kTries; ++i)
    script << "wait-file \"" << marker("go-" + std::to_string(i)) << "\" 120\n"
           << "snapshot \"" << marker("main-" + std::to_string(i) + ".png") << "\" \"" << kMainTitle
           << "\"\n";
  script << "wait-file \"" << marker("go-options") << "\" 120\n"
         << "command " << kOptionsCommand << "\n"
         << "wait-window Options 60\n"
         << "snapshot \"" << marker("options.png") << "\" Options\n"
         << "wait-file \"" << marker("go-exit") << "\" 300\n"
         << "key escape\n"
         << "wait-gone Options 60\n"
         << "wait-window \"" << kMainTitle << "\" 60\n"
         << "command 32791\n";
  const std::string errors = marker("stderr.txt");
  const pid_t program = StartCapturingErrors(base, script.str(), WaylandEnv(sway.Socket()), errors);
  ASSERT_GT(program, 0);
  ::Display* x = XOpenDisplay(screen.Display().c_str());
  [&] {
    ASSERT_NE(x, nullptr);
    pictavo::test::SwayWindow main{};
    ASSERT_TRUE(WaitFor([&] { return sway.Find(kMainTitle, &main); }, 120000)) << "sway shows no main window";
    EXPECT_FALSE(main.floating) << "sway floats the main window";
    pictavo::test::Picture shot;
    bool taken = false;
    for (int i = 0; i < kTries && !taken; ++i) {
      const std::string png = marker("main-" + std::to_string(i) + ".png");
      std::ofstream(marker("go-" + std::to_string(i))) << "go";
      ASSERT_TRUE(WaitFor([&] { return fs::exists(png) && ReadPng(png, &shot); }, 60000)) << "no snapshot";
      sway.Find(kMainTitle, &main);
      taken = shot.width == main.width && shot.height == main.height;
      if (!taken) usleep(100000);
    }
    // The snapshots not needed are let go.
    for (int i = 0; i < kTries; ++i) std::ofstream(marker("go-" + std::to_string(i))) << "go";
    EXPECT_TRUE(taken) << "the main window is " << shot.width << " x " << shot.height << ", its tile "
                       << main.width << " x " << main.height;
    // The screen shows the window's own bottom (the status bar, its Output Format box) at the
    // tile's bottom.
    SaveScreen(x, pictavo::test::SnapshotPath("compositors-sway-main.png"));
    EXPECT_GT(BottomShown(x, shot, main, 30), 0.9) << "the status bar does not show at the tile's bottom";

    std::ofstream(marker("go-options")) << "go";
    pictavo::test::SwayWindow options{};
    ASSERT_TRUE(
        WaitFor([&] { return sway.Find("Options", &options) && fs::exists(marker("options.png")); }, 60000))
        << "sway shows no Options";
    pictavo::test::Picture optionsShot;
    ASSERT_TRUE(WaitFor([&] { return ReadPng(marker("options.png"), &optionsShot); }, 10000));
    SaveScreen(x, pictavo::test::SnapshotPath("compositors-sway-options.png"));
    EXPECT_TRUE(options.floating) << "sway tiles Options";
    EXPECT_EQ(options.width, optionsShot.width) << "Options is not shown at its own size";
    EXPECT_EQ(options.height, optionsShot.height) << "Options is not shown at its own size";
    // Over the main window.
    const int cx = options.x + options.width / 2, cy = options.y + options.height / 2;
    EXPECT_TRUE(cx >= main.x && cx < main.x + main.width && cy >= main.y && cy < main.y + main.height)
        << "Options is at " << options.x << "," << options.y << ", the main window at " << main.x << ","
        << main.y;
  }();
  if (x) XCloseDisplay(x);
  for (const char* go : {"go-options", "go-exit"}) std::ofstream(marker(go)) << "go";
  for (int i = 0; i < kTries; ++i) std::ofstream(marker("go-" + std::to_string(i))) << "go";
  EXPECT_EQ(WaitForExit(program), 0) << ReadAll(errors);
}

// sway with a second, smaller output made while the program runs: the main window moved there
// and back takes each output's tile, its status bar whole at the tile's bottom. sway tells a
// window moved to another output its new size and the output it entered in either order.
TEST_F(CompositorsEndToEndTest, AWindowMovedBetweenTwoOutputsTakesEachOnesTile) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::SwaySession::Installed())
    GTEST_SKIP() << "Xvfb, sway, swaymsg or jq is not installed (scripts/install-deps.sh)";
  SetDword(kAppKey + "\\Settings", "Maximized", 1);
  pictavo::test::XvfbServer screen("2400x1100x24");
  ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
  pictavo::test::SwaySession sway(screen.Display(), 1280, 1024);
  ASSERT_TRUE(sway.Running()) << "sway did not start";
  const fs::path base = folder.Path();
  auto marker = [&](const std::string& what) { return (base / what).string(); };
  // Snapshots of the main window on the test's word, until its size is the one sway gives.
  constexpr int kTries = 90;
  std::ostringstream script;
  script << "wait-window \"" << kMainTitle << "\" 60\n"
         << "wait-gone Splash 30\n";
  for (int i = 0; i < kTries; ++i)
    script << "wait-file \"" << marker("go-" + std::to_string(i)) << "\" 120\n"
           << "snapshot \"" << marker("main-" + std::to_string(i) + ".png") << "\" \"" << kMainTitle
           << "\"\n";
  script << "command 32791\n";
  const std::string errors = marker("stderr.txt");
  const pid_t program = StartCapturingErrors(base, script.str(), WaylandEnv(sway.Socket()), errors);
  ASSERT_GT(program, 0);
  int next = 0;
  pictavo::test::Picture shot;
  pictavo::test::SwayWindow main{};
  // Snapshots until the window is as large as what sway shows it in, for up to `tries` of them.
  const auto takesItsTile = [&](int tries) {
    for (int i = 0; i < tries && next < kTries; ++i, ++next) {
      const std::string png = marker("main-" + std::to_string(next) + ".png");
      std::ofstream(marker("go-" + std::to_string(next))) << "go";
      if (!WaitFor([&] { return fs::exists(png) && ReadPng(png, &shot); }, 60000)) return false;
      if (sway.Find(kMainTitle, &main) && shot.width == main.width && shot.height == main.height) {
        ++next;
        return true;
      }
      usleep(100000);
    }
    return false;
  };
  ::Display* x = XOpenDisplay(screen.Display().c_str());
  [&] {
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(WaitFor([&] { return sway.Find(kMainTitle, &main); }, 120000)) << "sway shows no main window";
    ASSERT_TRUE(takesItsTile(20)) << "the main window is " << shot.width << " x " << shot.height
                                  << ", its tile " << main.width << " x " << main.height;
    const pictavo::test::SwayWindow first = main;
    sway.Command("create_output");
    std::vector<std::string> outputs;
    ASSERT_TRUE(WaitFor([&] { return (outputs = sway.Outputs()).size() == 2; }, 30000))
        << "sway made no second output";
    sway.Command("output " + outputs[1] + " mode 1024x768");
    const std::string moveTo = "[title=\"" + std::string(kMainTitle) + "\"] move container to output ";
    sway.Command(moveTo + outputs[1]);
    ASSERT_TRUE(WaitFor([&] { return sway.Find(kMainTitle, &main) && main.width < first.width; }, 30000))
        << "sway did not move the main window to its smaller output";
    EXPECT_TRUE(takesItsTile(30)) << "on the smaller output the main window is " << shot.width << " x "
                                  << shot.height << ", its tile " << main.width << " x " << main.height;
    sway.Command(moveTo + outputs[0]);
    ASSERT_TRUE(WaitFor([&] { return sway.Find(kMainTitle, &main) && main.width == first.width; }, 30000))
        << "sway did not move the main window back";
    EXPECT_TRUE(takesItsTile(30)) << "moved back, the main window is " << shot.width << " x " << shot.height
                                  << ", its tile " << main.width << " x " << main.height;
    // The first output's screen shows the window's own bottom (the status bar) at the tile's
    // bottom.
    SaveScreen(x, pictavo::test::SnapshotPath("compositors-sway-moved-back.png"));
    EXPECT_GT(BottomShown(x, shot, main, 30), 0.9) << "the status bar does not show at the tile's bottom";
  }();
  if (x) XCloseDisplay(x);
  for (int i = 0; i < kTries; ++i) std::ofstream(marker("go-" + std::to_string(i))) << "go";
  EXPECT_EQ(WaitForExit(program), 0) << ReadAll(errors);
}

TEST_F(CompositorsEndToEndTest, AStackingCompositorsMaximizedSizeIsTakenAndDialogsFloatOverTheirOwner) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::KWinSession::Installed())
    GTEST_SKIP() << "Xvfb or kwin_wayland is not installed (scripts/install-deps.sh)";
  SetDword(kAppKey + "\\Settings", "Maximized", 1);
  pictavo::test::XvfbServer screen("1280x1024x24");
  ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
  const fs::path base = folder.Path();
  pictavo::test::KWinSession kwin(screen.Display(), base / "kwin", 1280, 1024);
  ASSERT_TRUE(kwin.Running()) << "kwin did not start";
  auto marker = [&](const std::string& what) { return (base / what).string(); };
  std::ostringstream script;
  script << "wait-window \"" << kMainTitle << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << marker("main.png") << "\" \"" << kMainTitle << "\"\n"
         << "wait-file \"" << marker("go-options") << "\" 120\n"
         << "command " << kOptionsCommand << "\n"
         << "wait-window Options 60\n"
         << "snapshot \"" << marker("options.png") << "\" Options\n"
         << "wait-file \"" << marker("go-exit") << "\" 300\n"
         << "key escape\n"
         << "wait-gone Options 60\n"
         << "wait-window \"" << kMainTitle << "\" 60\n"
         << "command 32791\n";
  const std::string errors = marker("stderr.txt");
  const pid_t program = StartCapturingErrors(base, script.str(), WaylandEnv(kwin.Socket()), errors);
  ASSERT_GT(program, 0);
  ::Display* x = XOpenDisplay(screen.Display().c_str());
  [&] {
    ASSERT_NE(x, nullptr);
    pictavo::test::Picture shot;
    ASSERT_TRUE(
        WaitFor([&] { return fs::exists(marker("main.png")) && ReadPng(marker("main.png"), &shot); }, 120000))
        << "no snapshot of the main window";
    // kwin's output is the whole screen, which the maximized window takes.
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 1024);
    // The screen shows the window's own bottom (the status bar) at the screen's bottom, once it
    // first shows: not pushed down past it.
    const pictavo::test::SwayWindow screenWhole{"", false, 0, 0, 1280, 1024};
    EXPECT_TRUE(WaitFor([&] { return BottomShown(x, shot, screenWhole, 30) > 0.9; }, 10000))
        << "the status bar does not show at the screen's bottom";
    SaveScreen(x, pictavo::test::SnapshotPath("compositors-kwin-main.png"));

    std::ofstream(marker("go-options")) << "go";
    pictavo::test::Picture options;
    ASSERT_TRUE(WaitFor(
        [&] { return fs::exists(marker("options.png")) && ReadPng(marker("options.png"), &options); }, 60000))
        << "no snapshot of Options";
    pictavo::test::SwayWindow at{};
    EXPECT_TRUE(WaitFor([&] { return FindOnScreen(x, options, &at); }, 10000))
        << "the screen does not show Options whole at its own size";
    SaveScreen(x, pictavo::test::SnapshotPath("compositors-kwin-options.png"));
    // Over the main window, smaller than it.
    EXPECT_LT(options.width, shot.width);
    const int cx = at.x + at.width / 2, cy = at.y + at.height / 2;
    EXPECT_TRUE(cx > 0 && cx < shot.width && cy > 0 && cy < shot.height)
        << "Options is at " << at.x << "," << at.y;
  }();
  if (x) XCloseDisplay(x);
  for (const char* go : {"go-options", "go-exit"}) std::ofstream(marker(go)) << "go";
  EXPECT_EQ(WaitForExit(program), 0) << ReadAll(errors);
}

// weston puts a new window on the screen the pointer is on: wherever that is at the start, the
// maximized main window fills the screen that shows it, no part of it on the other one.
TEST_F(CompositorsEndToEndTest, AMaximizedWindowHasTheSizeOfTheScreenTheCompositorShowsItOn) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::WestonSession::Installed())
    GTEST_SKIP() << "Xvfb or weston is not installed (scripts/install-deps.sh)";
  SetDword(kAppKey + "\\Settings", "Maximized", 1);
  struct Case {
    const char* pointer;
    int screen;  // the one the pointer is on
  };
  for (const Case c : {Case{"left", 0}, Case{"right", 1}}) {
    SCOPED_TRACE(std::string("the pointer on the ") + c.pointer + " screen");
    pictavo::test::XvfbServer screen("3200x1080x24");
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const fs::path base = folder / c.pointer;
    fs::create_directories(base);
    // Two screens of different sizes, without weston's panel.
    const fs::path config = base / "weston.ini";
    std::ofstream(config) << "[shell]\npanel-position=none\n"
                          << "[output]\nname=X1\nmode=1280x1024\n"
                          << "[output]\nname=X2\nmode=1920x1080\n";
    pictavo::test::WestonSession weston(screen.Display(), base / "weston", "wayland-pictavo", 1280, 1024,
                                        false, config, 2);
    ASSERT_TRUE(weston.Running()) << "weston did not start";
    ::Display* x = XOpenDisplay(screen.Display().c_str());
    ASSERT_NE(x, nullptr);
    // Side by side on the Xvfb, so that each can be read whole; the pointer in the middle of one.
    std::vector<Screen> screens;
    ASSERT_TRUE(WaitFor([&] { return (screens = WestonScreens(x)).size() == 2; }, 30000))
        << "weston does not show two screens";
    XMoveWindow(x, screens[1].window, screens[0].width, 0);
    const int pointerX = c.screen == 0 ? screens[0].width / 2 : screens[0].width + screens[1].width / 2;
    XWarpPointer(x, 0, DefaultRootWindow(x), 0, 0, 0, 0, pointerX, 500);
    XSync(x, False);
    ASSERT_TRUE(pictavo::test::WestonSession::FollowXPointer(screen.Display()));
    auto marker = [&](const std::string& what) { return (base / what).string(); };
    constexpr int kTries = 40;
    std::ostringstream script;
    script << "wait-window \"" << kMainTitle << "\" 60\n"
           << "wait-gone Splash 30\n";
    for (int i = 0; i < kTries; ++i)
      script << "wait-file \"" << marker("go-" + std::to_string(i)) << "\" 120\n"
             << "snapshot \"" << marker("main-" + std::to_string(i) + ".png") << "\" \"" << kMainTitle
             << "\"\n";
    script << "command 32791\n";
    const std::string errors = marker("stderr.txt");
    const pid_t program = StartCapturingErrors(
        base, script.str(), WaylandEnv((weston.Runtime() / weston.Socket()).string()), errors);
    ASSERT_GT(program, 0);
    [&] {
      pictavo::test::Picture shot;
      const Screen* shownOn = nullptr;
      for (int i = 0;
           i < kTries && !(shownOn && shot.width == shownOn->width && shot.height == shownOn->height); ++i) {
        const std::string png = marker("main-" + std::to_string(i) + ".png");
        std::ofstream(marker("go-" + std::to_string(i))) << "go";
        ASSERT_TRUE(WaitFor([&] { return fs::exists(png) && ReadPng(png, &shot); }, 60000)) << "no snapshot";
        shownOn = nullptr;
        for (const Screen& s : screens)
          if (ShowsFromItsTopLeft(x, s, shot)) shownOn = &s;
        if (!shownOn) usleep(100000);
      }
      SaveScreen(x, pictavo::test::SnapshotPath(std::string("compositors-weston-two-screens-pointer-") +
                                                c.pointer + ".png"));
      ASSERT_NE(shownOn, nullptr) << "no screen shows the main window";
      EXPECT_EQ(shot.width, shownOn->width) << "the maximized window is not as wide as its screen";
      EXPECT_EQ(shot.height, shownOn->height) << "the maximized window is not as high as its screen";
    }();
    for (int i = 0; i < kTries; ++i) std::ofstream(marker("go-" + std::to_string(i))) << "go";
    XCloseDisplay(x);
    EXPECT_EQ(WaitForExit(program), 0) << ReadAll(errors);
  }
}

}  // namespace
