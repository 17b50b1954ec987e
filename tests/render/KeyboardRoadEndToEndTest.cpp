// The whole road without a mouse: a user at the keyboard alone starts a new project, adds two
// photos through Organize > Add Photos, goes round the album sheet with Ctrl+Tab to add music from
// the music bar, sets a slide's transition and puts a text on it in Photo Configuration (its
// tabs reached with Ctrl+Tab), saves with Ctrl+S and makes an MP4 from the Video Output page's
// create button. The video is judged by ffprobe and by a frame ffmpeg decodes from it.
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

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class KeyboardRoadEndToEndTest : public RegistryFixture {};

constexpr const char* kMain = "Talvane Pictavo";

std::string Keys(const char* key, int times) {
  std::string steps;
  for (int i = 0; i < times; ++i) steps += std::string("key ") + key + "\n";
  return steps;
}

}  // namespace

TEST_F(KeyboardRoadEndToEndTest, PhotosMusicTransitionAndTextBecomeAnMp4WithKeysAlone) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  const std::string photos = folder / "Pictures";
  fs::create_directories(photos);
  fs::copy_file(media + "/beach_landscape.jpg", photos + "/beach_landscape.jpg");
  fs::copy_file(media + "/bars_small.jpg", photos + "/bars_small.jpg");
  const std::string out = folder / "My Videos";
  const std::string opened = folder / "opened.txt";
  fs::create_directories(folder / "bin");
  std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
  const std::string saved = folder / "Trip.r7m";
  const std::string musicPage = pictavo::test::SnapshotPath("keyboard-road-music.png");
  const std::string textTab = pictavo::test::SnapshotPath("keyboard-road-text.png");
  const std::string outputPage = pictavo::test::SnapshotPath("keyboard-road-output.png");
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
         << "snapshot \"" << musicPage << "\"\n"
         // Back to the photos (Ctrl+Shift+Tab goes round), the first photo's Photo Configuration.
         << "key Ctrl+Shift+Tab\n"
         << "key Tab\nkey Tab\nkey Home\n"
         << "key Alt+G\nkey C\n"
         << "wait-window \"Photo Configuration\"\n"
         // The Transition tab's effect list: its first effect.
         << Keys("Tab", 5) << "key Home\n"
         // Ctrl+Tab twice to the Text tab; its Add Text button is the eleventh stop from the tabs.
         << "key Ctrl+Tab\nkey Ctrl+Tab\n"
         << Keys("Tab", 11) << "key Space\n"
         << "snapshot \"" << textTab << "\" \"Photo Configuration\"\n"
         // Off the page the focus was on, to the tabs: Enter is the dialog's Done.
         << "key Ctrl+Tab\nkey Enter\n"
         << "wait-gone \"Photo Configuration\"\n"
         << "wait-window \"Untitled - " << kMain << "\"\n"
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
  const pid_t child =
      StartProgram(folder.Path(), {}, script.str(), {},
                   {"PICTAVO_DESKTOP=1024x768", "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0);

  // What was saved before the video: both photos, the music, a text on the first slide.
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
  fs::copy_file(frame, pictavo::test::SnapshotPath("keyboard-road-frame.png"),
                fs::copy_options::overwrite_existing);
}
