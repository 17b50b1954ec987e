// Dialog letters pressed on a real keyboard: the program on the sdl display under an X server with
// a window manager (Xvfb and openbox), its keys made by the X server itself (xdotool), so each
// press arrives as X sends it (a key press and the text it makes). One press is one action: Alt+M
// removes one song of three from the Album Default music list, Alt+L turns "Loop audio" over once,
// and what OK stores says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "services/AppSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/StoredMusic.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class DialogKeysXvfbEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(DialogKeysXvfbEndToEndTest, AltLettersOnTheAlbumDefaultPageActOncePerPress) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::OpenboxSession::Installed() ||
      !pictavo::test::XdotoolInstalled())
    GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed (scripts/install-deps.sh installs them)";
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/music.mp3")) << "run samples/make-samples.sh";
  std::vector<std::string> songs;
  for (const char* name : {"one.mp3", "two.mp3", "three.mp3"}) {
    songs.push_back(folder / name);
    fs::copy_file(media + "/music.mp3", songs.back());
  }
  CTransitionSettings& transition = GetAppSettings()->Transition;
  transition.BackgroundMusic.RemoveAll();
  for (const std::string& song : songs) transition.BackgroundMusic.Add(song.c_str());
  transition.DurationType = 1;  // "Loop audio" not ticked
  transition.Save();

  pictavo::test::XvfbServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  pictavo::test::OpenboxSession manager(server.Display(), folder / "openbox");
  ASSERT_TRUE(manager.Running()) << "openbox did not start";

  const std::string ready = pictavo::test::SnapshotPath("dialog-keys-album-default-before.png");
  const std::string after = pictavo::test::SnapshotPath("dialog-keys-album-default-after.png");
  fs::remove(ready);
  fs::remove(after);
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32788\n"
         << "wait-window Options\n"
         << "click 1190 52 90\n"  // Album Default, the second category
         << "click-item 1087 two.mp3\n"
         << "snapshot \"" << ready
         << "\" Options\n"
         // The keys come from the X server now; the music list shows their work.
         << "wait-no-item 1087 two.mp3 60\n"
         << "snapshot \"" << after << "\" Options\n"
         << "wait-gone Options 60\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t program =
      StartProgram(folder.Path(), {}, script.str(), {},
                   {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(program, 0);
  ASSERT_TRUE(pictavo::test::FileAppears(ready, 120)) << "the Album Default page never showed";
  // Alt+M is Remove, Alt+L "Loop audio"; Enter is OK.
  EXPECT_TRUE(pictavo::test::PressKeysThroughX(server.Display(), {"alt+m", "alt+l"}));
  ASSERT_TRUE(pictavo::test::FileAppears(after, 60)) << "Alt+M removed nothing";
  EXPECT_TRUE(pictavo::test::PressKeysThroughX(server.Display(), {"Return"}));
  ASSERT_EQ(WaitForExit(program), 0);

  EXPECT_EQ(StoredMusic(), (std::vector<std::string>{songs[0], songs[2]})) << "one press, one song";
  CTransitionSettings stored;
  stored.Load();
  EXPECT_EQ(stored.DurationType, 0) << "Alt+L ticked \"Loop audio\" once";
}
