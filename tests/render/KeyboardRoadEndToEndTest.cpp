// The whole road without a mouse: a user at the keyboard alone starts a new project, adds two
// photos through Organize > Add Photos, goes round the album sheet with Ctrl+Tab to add music from
// the music bar, sets a slide's transition and puts a text on it in Photo Configuration (its
// tabs reached with Ctrl+Tab), saves with Ctrl+S and makes an MP4 from the Video Output page's
// create button. The video is judged by ffprobe and by a frame ffmpeg decodes from it. The road is
// run three times: with the input script's keys on the headless display, the same keys on a
// Wayland desktop (weston, its screen on Xvfb; the sdl display through SDL's Wayland driver, no X
// display named), and with keys the X server makes (xdotool on Xvfb under openbox, the sdl
// display), as a real keyboard sends them: a key press and the text it makes, where one press
// must still be one action.
// Snapshots land under build/bin/test-output/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/AudioSource.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "tests/render/RenderFixtures.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/Weston.h"
#include "tests/support/XKeyPresses.h"
#include "tests/support/Xvfb.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class KeyboardRoadEndToEndTest : public RegistryFixture {
 protected:
  void SetUp() override {
    media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
    ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
    photos = folder / "Pictures";
    fs::create_directories(photos);
    fs::copy_file(media + "/beach_landscape.jpg", photos + "/beach_landscape.jpg");
    fs::copy_file(media + "/bars_small.jpg", photos + "/bars_small.jpg");
    out = folder / "My Videos";
    opened = folder / "opened.txt";
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
    saved = folder / "Trip.r7m";
  }

  // What was saved before the video (both photos, the music, a text on the first slide), and the
  // video: its streams, its length and a frame with a picture.
  void CheckTheRoad(const std::string& snapshotPrefix);
  std::string ScriptedRoad(const std::string& prefix) const;

  std::string media, photos, out, opened, saved;
};

void KeyboardRoadEndToEndTest::CheckTheRoad(const std::string& snapshotPrefix) {
  int missing = 0;
  CStringArray missingFiles;
  ASSERT_TRUE(GetProject()->OpenFromFile(saved.c_str(), missing, missingFiles, 0, -1));
  ASSERT_EQ(GetProject()->GetAlbumCount(), 1);
  const auto* album = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0));
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->GetImageCount(), 2);
  ASSERT_GT(album->GetMusicCount(), 0);
  EXPECT_EQ(fs::path(std::string(album->GetMusic(album->GetMusicCount() - 1)->strPathName)).filename(),
            "music.mp3");
  ASSERT_GT(album->GetImageCount(), 0);
  EXPECT_GT(album->GetImage(0)->m_arrSprites.GetSize(), 0) << "the text";
  EXPECT_FALSE(std::string(album->GetImage(0)->Get_strTransName()).empty());
  const int seconds = album->GetTotalLength();
  GetProject()->NewProject();

  std::vector<fs::path> videos;
  for (const auto& entry : fs::directory_iterator(out + "/MP4")) videos.push_back(entry.path());
  ASSERT_EQ(videos.size(), 1u);
  const std::string video = videos[0];
  EXPECT_EQ(rendertest::Probe(video, "stream=codec_name", "v:0"), "h264");
  EXPECT_EQ(rendertest::Probe(video, "stream=codec_name", "a:0"), "aac");
  EXPECT_NEAR(std::stod(rendertest::Probe(video, "format=duration")), seconds, 0.25);

  // A frame from the first photo's time shows a picture, not a blank screen.
  const std::string frame = folder / "frame.png";
  ASSERT_TRUE(rendertest::Run(
      {"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", "1", "-i", video, "-frames:v", "1", frame}));
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(frame, &picture));
  std::vector<COLORREF> seen;
  for (int y = 0; y < picture.height; y += picture.height / 8)
    for (int x = 0; x < picture.width; x += picture.width / 8) seen.push_back(picture.At(x, y));
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 8) << "a picture with colours";
  fs::copy_file(frame, pictavo::test::SnapshotPath(snapshotPrefix + "-frame.png"),
                fs::copy_options::overwrite_existing);
}

constexpr const char* kMain = "Talvane Pictavo";

std::string Keys(const char* key, int times) {
  std::string steps;
  for (int i = 0; i < times; ++i) steps += std::string("key ") + key + "\n";
  return steps;
}

}  // namespace

// The road as the input script's keys, its snapshots named after `prefix`.
std::string KeyboardRoadEndToEndTest::ScriptedRoad(const std::string& prefix) const {
  const std::string musicPage = pictavo::test::SnapshotPath(prefix + "-music.png");
  const std::string textTab = pictavo::test::SnapshotPath(prefix + "-text.png");
  const std::string outputPage = pictavo::test::SnapshotPath(prefix + "-output.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - " << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "key Ctrl+N\n"
         // Organize > Add Photos: the folder typed, Shift+Tab to the file list, every file taken.
         << "key Alt+G\nkey A\nwait-window Open\n"
         << "type " << photos << "\nkey Enter\n"
         << "key Shift+Tab\nkey Home\nkey Shift+End\nkey Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - " << kMain << "\"\n"
         << "wait-item 1022 0002\n"
         // From the folder tree back round to the photo list, then the sheet's next tab; the
         // focus the hidden page had comes to the tabs, Tab goes on to the music bar.
         << "key Shift+Tab\n"
         << "key Ctrl+Tab\n"
         << "key Tab\nkey Space\n"
         << "wait-window Open\n"
         << "type " << media << "/music.mp3\nkey Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - " << kMain << "\"\n"
         << "wait-item 1087 music.mp3\n"
         << "snapshot \"" << musicPage
         << "\"\n"
         // Back to the photos (Ctrl+Shift+Tab goes round), the first photo's Photo Configuration.
         << "key Ctrl+Shift+Tab\n"
         << "key Tab\nkey Tab\nkey Home\n"
         << "key Alt+G\nkey C\n"
         << "wait-window \"Photo Configuration\"\n"
         // The Transition tab's effect list: its first effect.
         << Keys("Tab", 5)
         << "key Home\n"
         // Ctrl+Tab twice to the Text tab; its Add Text button is the eleventh stop from the tabs.
         << "key Ctrl+Tab\nkey Ctrl+Tab\n"
         << Keys("Tab", 11) << "key Space\n"
         << "snapshot \"" << textTab
         << "\" \"Photo Configuration\"\n"
         // Off the page the focus was on, to the tabs: Enter is the dialog's Done.
         << "key Ctrl+Tab\nkey Enter\n"
         << "wait-gone \"Photo Configuration\"\n"
         << "wait-window \"Untitled - " << kMain
         << "\"\n"
         // The focus is back on the photo list, inside the sheet: Ctrl+Shift+Tab reaches Video
         // Output from there.
         << "key Ctrl+S\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\nkey Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Trip - " << kMain << "\"\n"
         << "key Ctrl+Shift+Tab\n"
         // Format, create button, the output page's own tabs, then its folder field; back to the button.
         << Keys("Tab", 4) << "key Home\nkey Shift+End\n"
         << "type " << out << "\n"
         << Keys("Shift+Tab", 2) << "snapshot \"" << outputPage << "\"\n"
         << "key Space\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "wait-window \"" << kMain << "\" 420\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-file \"" << opened << "\" 30\n"
         << "wait-window \"Trip - " << kMain << "\"\n"
         << "key Alt+F\nkey E\n";
  return script.str();
}

TEST_F(KeyboardRoadEndToEndTest, PhotosMusicTransitionAndTextBecomeAnMp4WithKeysAlone) {
  const std::string script = ScriptedRoad("keyboard-road");
  const pid_t child =
      StartProgram(folder.Path(), {}, script, {},
                   {"PICTAVO_DESKTOP=1024x768", "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0);

  CheckTheRoad("keyboard-road");
}

namespace {

// One stretch of the road on a real keyboard: the keys (xdotool names) and text typed, then what
// the program's script waits for before the next stretch starts.
struct Stretch {
  std::vector<std::string> keys;
  std::string text;                    // typed after the keys, when not empty
  std::vector<std::string> keysAfter;  // pressed after the text
  std::string waits;
};

std::vector<std::string> Repeat(const char* key, int times) {
  return std::vector<std::string>(static_cast<size_t>(times), key);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace

TEST_F(KeyboardRoadEndToEndTest, TheSameRoadWithKeysTheXServerMakes) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::OpenboxSession::Installed() ||
      !pictavo::test::XdotoolInstalled())
    GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed (scripts/install-deps.sh installs them)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  pictavo::test::OpenboxSession manager(server.Display(), folder / "openbox");
  ASSERT_TRUE(manager.Running()) << "openbox did not start";

  const std::string untitled = std::string("wait-window \"Untitled - ") + kMain + "\"\n";
  const std::string trip = std::string("wait-window \"Trip - ") + kMain + "\"\n";
  // The same keys as the scripted road, each stretch ending where the program shows its work.
  const std::vector<Stretch> road = {
      {{"ctrl+n", "alt+g", "a"}, "", {}, "wait-window Open\n"},
      {{},
       photos,
       {"Return", "shift+Tab", "Home", "shift+End", "Return"},
       "wait-gone Open\n" + untitled + "wait-item 1022 0002\n"},
      {{"shift+Tab", "ctrl+Tab", "Tab", "space"}, "", {}, "wait-window Open\n"},
      {{}, media + "/music.mp3", {"Return"}, "wait-gone Open\n" + untitled + "wait-item 1087 music.mp3\n"},
      {{"ctrl+shift+Tab", "Tab", "Tab", "Home", "alt+g", "c"},
       "",
       {},
       "wait-window \"Photo Configuration\"\n"},
      {Join({Repeat("Tab", 5),
             {"Home", "ctrl+Tab", "ctrl+Tab"},
             Repeat("Tab", 11),
             {"space", "ctrl+Tab", "Return"}}),
       "",
       {},
       "wait-gone \"Photo Configuration\"\n" + untitled},
      {{"ctrl+s"}, "", {}, "wait-window \"Save As\"\n"},
      {{}, saved, {"Return"}, "wait-file \"" + saved + "\"\n" + trip},
      {Join({{"ctrl+shift+Tab"}, Repeat("Tab", 4), {"Home", "shift+End"}}),
       out,
       {"shift+Tab", "shift+Tab", "space"},
       std::string("wait-window \"Encoding Photo Album\" 30\nwait-window \"") + kMain + "\" 420\n"},
      {{"Return"}, "", {}, "wait-gone \"Encoding Photo Album\" 30\nwait-file \"" + opened + "\" 30\n" + trip},
      {{"alt+f", "e"}, "", {}, ""},
  };
  std::ostringstream script;
  script << "wait-window \"Untitled - " << kMain << "\" 60\nwait-gone Splash 30\n";
  std::vector<std::string> marks;
  for (size_t i = 0; i < road.size(); ++i) {
    // A snapshot tells the test that the program waits for the next keys.
    marks.push_back(pictavo::test::SnapshotPath("keyboard-road-x-" + std::to_string(i) + ".png"));
    fs::remove(marks.back());
    script << "snapshot \"" << marks.back() << "\"\n" << road[i].waits;
  }
  const pid_t child =
      StartProgram(folder.Path(), {}, script.str(), {},
                   {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy",
                    "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_GT(child, 0);
  for (size_t i = 0; i < road.size(); ++i) {
    const Stretch& stretch = road[i];
    ASSERT_TRUE(pictavo::test::FileAppears(marks[i], 480)) << "the road stopped before stretch " << i;
    if (!stretch.keys.empty()) EXPECT_TRUE(pictavo::test::PressKeysThroughX(server.Display(), stretch.keys));
    if (!stretch.text.empty()) EXPECT_TRUE(pictavo::test::TypeTextThroughX(server.Display(), stretch.text));
    if (!stretch.keysAfter.empty())
      EXPECT_TRUE(pictavo::test::PressKeysThroughX(server.Display(), stretch.keysAfter));
  }
  ASSERT_EQ(WaitForExit(child), 0);

  CheckTheRoad("keyboard-road-x");
}

// On a Wayland desktop every window the road shows (the splash first, the menus, tips, dialogs
// and the encoding's progress) is one the desktop can show: the program neither crashes nor
// falls back on another display, and the video comes out as on the others.
TEST_F(KeyboardRoadEndToEndTest, TheScriptedRoadOnAWaylandDesktop) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::WestonSession::Installed())
    GTEST_SKIP() << "Xvfb or weston is not installed (scripts/install-deps.sh installs them)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  pictavo::test::WestonSession weston(server.Display(), folder / "wayland-run");
  ASSERT_TRUE(weston.Running()) << "weston did not start";

  const std::string script = ScriptedRoad("keyboard-road-wayland");
  const std::string errors = folder / "stderr.txt";
  static std::string s_errors;
  s_errors = errors;
  const pid_t child =
      StartProgram(folder.Path(), {}, script, weston.Runtime().string(),
                   {"PICTAVO_DISPLAY=sdl", "WAYLAND_DISPLAY=" + weston.Socket(), "DISPLAY",
                    "SDL_AUDIODRIVER=dummy", "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")},
                   {}, [] {
                     const int out = open(s_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                     if (out >= 0) dup2(out, 2);
                     return 0;
                   });
  ASSERT_GT(child, 0);
  const int code = WaitForExit(child);
  std::ifstream in(errors);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(code, 0) << said;
  EXPECT_EQ(said.find("no display"), std::string::npos) << said;
  EXPECT_EQ(said.find("no native window"), std::string::npos) << said;

  CheckTheRoad("keyboard-road-wayland");
}

namespace {

// Tab and Shift+Tab round the album sheet's Album Preview and Video Output pages, reached from
// the photo list with Ctrl+Tab: each stop names the control the keyboard must be in. Ids that
// hidden windows share (the video sheet's preview buttons, the two strips' 1139) are told apart by
// the snapshots, which a focus on a hidden control leaves as they were.
struct TabStop {
  const char* key;   // the input script's name
  const char* xkey;  // xdotool's
  UINT focus;        // the control the keyboard is in after the key
  const char* where;
};
const TabStop kPageStops[] = {
    {"Tab", "Tab", 1445, "the preview's first button"},
    {"Tab", "Tab", 1446, "its second"},
    // Stop (1447) is no stop while nothing plays: it would show the focus nowhere.
    {"Tab", "Tab", 1020, "on out of the page, round to the folder tree"},
    {"Shift+Tab", "shift+Tab", 1446, "back into the page at its last button that plays"},
    {"Shift+Tab", "shift+Tab", 1445, "its first"},
    {"Shift+Tab", "shift+Tab", 1139, "back out of the page, to the sheet's tabs"},
    {"Tab", "Tab", 1445, "the preview's first button again"},
    {"Ctrl+Tab", "ctrl+Tab", 1139, "Video Output shown, the keyboard of the page put away on the tabs"},
    {"Tab", "Tab", 1243, "the output format"},
    {"Tab", "Tab", 1246, "the create button"},
    {"Tab", "Tab", 1139, "the output page's own tabs"},
    {"Tab", "Tab", 1194, "the output folder"},
    {"Tab", "Tab", 1195, "Browse"},
    {"Tab", "Tab", 1196, "Open"},
    {"Tab", "Tab", 1210, "the profile"},
    {"Tab", "Tab", 1056, "the anti-flickering filter"},
    {"Tab", "Tab", 1297, "the parameters"},
    {"Tab", "Tab", 1020, "on out of the page, round to the folder tree"},
    {"Shift+Tab", "shift+Tab", 1297, "back into the page at its last control"},
};

// From the start to the photo list of a new album of two photos, then Ctrl+Tab round to Album
// Preview, the keyboard on the tabs.
std::string ToAlbumPreview(const std::string& photos) {
  std::ostringstream script;
  script << "wait-window \"Untitled - " << kMain << "\" 60\nwait-gone Splash 30\nkey Ctrl+N\n"
         << "key Alt+G\nkey A\nwait-window Open\ntype " << photos << "\nkey Enter\n"
         << "key Shift+Tab\nkey Home\nkey Shift+End\nkey Enter\nwait-gone Open\n"
         << "wait-window \"Untitled - " << kMain
         << "\"\nwait-item 1022 0002\nkey Shift+Tab\nwait-focus 1022 10\n"
         << Keys("Ctrl+Tab", 3) << "wait-focus 1139 10\n";
  return script.str();
}

// The new project is left unsaved.
const std::string kLeave = std::string("key Alt+F\nkey E\nwait-window \"") + kMain + "\"\nkey N\n";

// Every stop is seen: its snapshot differs from the one before, as a focus that went to a hidden
// control would not.
void ExpectEachStopSeen(const std::vector<std::string>& shots) {
  pictavo::test::Picture before, after;
  ASSERT_TRUE(pictavo::test::ReadPng(shots[0], &before)) << shots[0];
  for (size_t i = 1; i < shots.size(); ++i) {
    ASSERT_TRUE(pictavo::test::ReadPng(shots[i], &after)) << shots[i];
    EXPECT_NE(before.rgb, after.rgb) << kPageStops[i - 1].key << " to " << kPageStops[i - 1].where
                                     << " changed nothing on screen";
    std::swap(before, after);
  }
}

}  // namespace

TEST_F(KeyboardRoadEndToEndTest, TabGoesOnFromThePreviewAndOutputPagesAndNeverToAHiddenControl) {
  std::ostringstream script;
  script << ToAlbumPreview(photos);
  std::vector<std::string> shots = {pictavo::test::PressSnapshot("sheet-page-tabs", 0)};
  script << "snapshot \"" << shots[0] << "\"\n";
  for (const TabStop& stop : kPageStops) {
    shots.push_back(pictavo::test::PressSnapshot("sheet-page-tabs", shots.size()));
    script << "key " << stop.key << "\nwait-focus " << stop.focus << " 10\nsnapshot \"" << shots.back()
           << "\"\n";
  }
  script << kLeave;
  for (const std::string& shot : shots) fs::remove(shot);
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << "a stop was not reached (the log and the output above say which)";
  ExpectEachStopSeen(shots);
}

TEST_F(KeyboardRoadEndToEndTest, ThePageStopsWithKeysTheXServerMakes) {
  if (!pictavo::test::XvfbServer::Installed() || !pictavo::test::OpenboxSession::Installed() ||
      !pictavo::test::XdotoolInstalled())
    GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed (scripts/install-deps.sh installs them)";
  pictavo::test::XvfbServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  pictavo::test::OpenboxSession manager(server.Display(), folder / "openbox");
  ASSERT_TRUE(manager.Running()) << "openbox did not start";

  const std::string untitled = std::string("wait-window \"Untitled - ") + kMain + "\"\n";
  std::vector<pictavo::test::PressedKey> presses = {
      {"ctrl+n alt+g a", "wait-window Open\n"},
      {"type:" + photos, ""},
      {"Return shift+Tab Home shift+End Return", "wait-gone Open\n" + untitled + "wait-item 1022 0002\n"},
      {"shift+Tab", "wait-focus 1022 10\n"},
      {"ctrl+Tab ctrl+Tab ctrl+Tab", "wait-focus 1139 10\n"},
  };
  const size_t first = presses.size();
  for (const TabStop& stop : kPageStops)
    presses.push_back({stop.xkey, "wait-focus " + std::to_string(stop.focus) + " 10\n"});
  presses.push_back({"alt+f e", std::string("wait-window \"") + kMain + "\"\n"});
  presses.push_back({"n", ""});
  const std::string name = "sheet-page-tabs-x";
  const std::string script = untitled + "wait-gone Splash 30\n" + pictavo::test::PressScript(name, presses);
  const pid_t child =
      StartProgram(folder.Path(), {}, script, {},
                   {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(child, 0);
  EXPECT_EQ(pictavo::test::PlayPresses(server.Display(), name, presses), "");
  ASSERT_EQ(WaitForExit(child), 0) << "a stop was not reached (the output above says which)";
  std::vector<std::string> shots;
  for (size_t i = first; i <= first + std::size(kPageStops); ++i)
    shots.push_back(pictavo::test::PressSnapshot(name, i));
  ExpectEachStopSeen(shots);
}
