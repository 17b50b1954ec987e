// A folder of a thousand camera-sized photos dropped on the album list of the real program on a
// real X server under a window manager (Xvfb and openbox): the "Add Files" popup with its Cancel
// is a window on the X screen, as it is on the off-screen display, and Escape ends the add.
// Screenshot: add-popup-xvfb.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/DVDImage.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/SlideProject.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class AddPopupXvfbEndToEndTest : public RegistryFixture {};

constexpr int kPhotos = 1000;

}  // namespace

// The popup is made visible by its style bit before ShowWindow, which then has nothing to change:
// the off-screen display lists it as visible either way, while a display of native windows maps
// one only when told.
TEST_F(AddPopupXvfbEndToEndTest, TheAddFilesPopupIsOnTheScreenAndEscapeEndsTheAdd) {
  if (!pictavo::test::XvfbServer::Installed())
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh)";
  if (!pictavo::test::OpenboxSession::Installed())
    GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
  const fs::path photos = folder / "Many";
  fs::create_directories(photos);
  ASSERT_TRUE(CDVDImage::CreateBlankImage((photos / "IMG_00000.JPG").c_str(), RGB(90, 140, 200), 4000, 3000));
  pictavo::test::LinkedPhotos(photos, kPhotos);

  pictavo::test::XvfbServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  pictavo::test::OpenboxSession manager(server.Display(), folder / "openbox");
  ASSERT_TRUE(manager.Running()) << "openbox did not start";

  const std::string seen = folder / "seen";
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop 1072 60 20 \"" << photos.string() << "\"\n"
         << "wait-window \"Add photos of a directory to the album\"\n"
         << "click 1\n"
         << "wait-window \"Add Files\" 60\n"
         << "wait-file \"" << seen << "\" 120\n"
         << "key Escape\n"
         << "wait-gone \"Add Files\" 10\n"
         << "wait-window \"Talvane Pictavo\" 10\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\" 30\n"
         << "command 32791\n"
         << "wait-window \"Talvane Pictavo\" 30\n"
         << "click 7\n";
  const pid_t program =
      StartProgram(folder.Path(), {}, script.str(), {},
                   {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(program, 0);
  // The program's windows come and go while the tree is read: a window gone between two requests
  // is no error of the test's.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  ::Display* x = XOpenDisplay(server.Display().c_str());
  bool shown = false;
  if (x != nullptr) {
    // The popup's title carries its percentage once the photos go in: "Add Files [12%]".
    shown = WaitFor(
        [&] {
          return !pictavo::test::FindWindows(x, [&](Window w) {
                    const std::string title = pictavo::test::WindowTitle(x, w);
                    XWindowAttributes a{};
                    return title.rfind("Add Files", 0) == 0 && XGetWindowAttributes(x, w, &a) &&
                           a.map_state == IsViewable;
                  }).empty();
        },
        120000);
    SaveScreen(x, pictavo::test::SnapshotPath("add-popup-xvfb.png"));
    XCloseDisplay(x);
  }
  std::ofstream(seen) << "go";
  EXPECT_EQ(WaitForExit(program), 0);
  EXPECT_TRUE(shown) << "no \"Add Files\" window was mapped on the X screen";
  bool cancelled = false;
  for (const std::string& line : ReadProgramLog(folder / "home/Documents/Talvane Pictavo"))
    cancelled = cancelled || line.find("cancelled") != std::string::npos;
  EXPECT_TRUE(cancelled);
}
