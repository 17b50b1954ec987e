// The main road as a new user takes it: the real program, no project, Organize > Add Photos with
// the sample folder; on the Transition & Music page the sample music added, the photo duration set
// to 3 s and the transitions made random; the MP4 group picked from the Create menu, the output
// page opened, an output folder typed, "Burn now" pressed; the encoding dialog says it succeeded,
// the output folder is opened through the desktop, and the folder holds one video as long as the
// album with its sound.
// Snapshots land under build/bin/test-output/.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/AudioSource.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "services/GeneralSettings.h"
#include "tests/render/RenderFixtures.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/CutDisk.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class OutputEndToEndTest : public RegistryFixture {};

constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video: the eighth group
constexpr int kOutputFolderEdit = 1194;
constexpr int kBurnButtonBar = 1246;
constexpr int kVideoAlbumTabs = 1140;
constexpr int kClipList = 1021;  // the video album's clips
constexpr int kPhotoDurationEdit = 1099;

// A stand-in for the desktop's opener that notes what it was asked to open.
std::string FakeOpener(const std::string& bin, const std::string& record) {
  fs::create_directories(bin);
  const std::string opener = bin + "/xdg-open";
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << record << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  return opener;
}

// What the saved project's only album holds.
struct SavedAlbum {
  int seconds = 0;  // as the album options page shows it
  std::set<int> photoDurations;
  std::set<std::string> transitions;
  std::vector<std::string> music;  // file names
};

SavedAlbum ReadAlbum(const std::string& project) {
  SavedAlbum saved;
  int missing = 0;
  CStringArray missingFiles;
  EXPECT_TRUE(GetProject()->OpenFromFile(project.c_str(), missing, missingFiles, 0, -1));
  EXPECT_EQ(GetProject()->GetAlbumCount(), 1);
  if (const auto* album = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0))) {
    saved.seconds = album->GetTotalLength();
    for (int i = 0; i < album->GetImageCount(); ++i) {
      saved.photoDurations.insert(album->Get_nTwoDuration(i));
      saved.transitions.insert(std::string(album->GetImage(i)->Get_strTransName()));
    }
    for (int i = 0; i < album->GetMusicCount(); ++i)
      saved.music.push_back(fs::path(std::string(album->GetMusic(i)->strPathName)).filename().string());
  }
  GetProject()->NewProject();
  return saved;
}

}  // namespace

TEST_F(OutputEndToEndTest, BurnNowWritesTheAlbumAsAVideoAndOpensItsFolder) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  const std::string out = folder / "My Videos";
  const std::string opened = folder / "opened.txt";
  FakeOpener(folder / "bin", opened);
  const std::string saved = folder / "Trip.r7m";
  const std::string options = pictavo::test::SnapshotPath("output-e2e-options.png");
  const std::string page = pictavo::test::SnapshotPath("output-e2e-page.png");
  const std::string encoding = pictavo::test::SnapshotPath("output-e2e-encoding.png");
  const std::string done = pictavo::test::SnapshotPath("output-e2e-done.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         // Organize > Add Photos: every photo of the sample folder.
         << pictavo::test::AddPhotoFolderSteps(media, "Untitled - Talvane Pictavo")
         // The album sheet's Transition & Music tab; its music bar's first button adds music.
         << "click 1139 190 13\n"
         << "click 1407 26 14\n"
         << "wait-window Open\n"
         << "type " << media << "/music.mp3\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "click " << kPhotoDurationEdit << "\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type 3\n"
         // The transition mode bar's third button: random transitions.
         << "click 1452 112 8\n"
         << "snapshot \"" << options << "\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command " << kCreateMp4
         << "\n"
         // The album sheet's last tab: Video Output.
         << "click 1139 560 13\n"
         << "click " << kOutputFolderEdit << "\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type " << out << "\n"
         << "snapshot \"" << page << "\"\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "snapshot \"" << encoding
         << "\"\n"
         // The main window and the encoding dialog are disabled under the success message.
         << "wait-window \"Talvane Pictavo\" 420\n"
         << "snapshot \"" << done << "\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-file \"" << opened << "\" 30\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child =
      StartProgram(folder.Path(), {}, script.str(), {},
                   {"PICTAVO_DESKTOP=1024x768", "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0);

  std::ifstream record(opened);
  std::string openedFolder;
  std::getline(record, openedFolder);
  EXPECT_EQ(openedFolder, out + "/MP4/");
  std::vector<fs::path> videos;
  for (const auto& entry : fs::directory_iterator(out + "/MP4")) videos.push_back(entry.path());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].filename(), "Trip_media.mp4");
  const SavedAlbum album = ReadAlbum(saved);
  EXPECT_EQ(album.photoDurations, std::set<int>({3}));
  EXPECT_GT(album.transitions.size(), 1u);  // random: not one transition everywhere
  ASSERT_FALSE(album.music.empty());
  EXPECT_EQ(album.music.back(), "music.mp3");
  ASSERT_GT(album.seconds, 0);
  const double video = std::stod(rendertest::Probe(videos[0], "format=duration"));
  EXPECT_NEAR(video, album.seconds, 0.25);
  // The sound runs the whole length.
  EXPECT_EQ(rendertest::Probe(videos[0], "stream=codec_name", "a:0"), "aac");
  EXPECT_NEAR(std::stod(rendertest::Probe(videos[0], "stream=duration", "a:0")), album.seconds, 0.25);
  for (const std::string& shot : {options, page, encoding, done}) {
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
    EXPECT_EQ(picture.width, 1024);
  }
}

// Video clips as a new user finds them: a clip typed into Add Photos is refused with a word that
// names the road to video albums; Organize > Add Video Clips twice makes "My Video Clips" of two
// clips; the project's output to MP4 writes that album as one video as long as both clips.
TEST_F(OutputEndToEndTest, VideoAlbumFromTheOrganizeMenuBecomesAnMp4OfBothClips) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/clip.mp4")) << "run samples/make-samples.sh";
  const std::string photos = folder / "Pictures";
  fs::create_directories(photos);
  fs::copy_file(media + "/beach_landscape.jpg", photos + "/beach_landscape.jpg");
  fs::copy_file(media + "/bars_small.jpg", photos + "/bars_small.jpg");
  const std::string first = folder / "Videos/walk.mp4";
  const std::string second = folder / "Videos/pier.avi";
  fs::create_directories(folder / "Videos");
  fs::copy_file(media + "/clip.mp4", first);
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                               "sine=duration=3", "-c:v", "mpeg4", "-c:a", "mp3", "-shortest", second}));
  const double clips = std::stod(rendertest::Probe(first, "format=duration")) +
                       std::stod(rendertest::Probe(second, "format=duration"));
  const std::string out = folder / "My Videos";
  FakeOpener(folder / "bin", folder / "opened.txt");
  const std::string saved = folder / "Clips.r7m";
  const std::string refused = pictavo::test::SnapshotPath("video-reach-refused.png");
  const std::string listed = pictavo::test::SnapshotPath("video-reach-clips.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32789\n"
         << "wait-window Open\n"
         << "type " << first << "\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         // The main window is disabled under the message, so this finds the message.
         << "wait-window \"Talvane Pictavo\"\n"
         << "snapshot \"" << refused << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << pictavo::test::AddPhotoFolderSteps(photos, "Untitled - Talvane Pictavo");
  for (const std::string& clip : {first, second})
    script << "command 33996\n"
           << "wait-window Open\n"
           << "type " << clip << "\n"
           << "key Enter\n"
           << "wait-gone Open\n"
           << "wait-window \"Untitled - Talvane Pictavo\"\n";
  // The clips' page fills itself on the UI thread as each is added.
  script << "snapshot \"" << listed << "\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-window \"Clips - Talvane Pictavo\"\n"
         << "command " << kCreateMp4
         << "\n"
         // The photo album, its sheet's last tab (Video Output), an output folder, Burn now.
         << "click 1072 60 20\n"
         << "click 1139 560 13\n"
         << "click " << kOutputFolderEdit << "\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type " << out << "\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "wait-window \"Talvane Pictavo\" 420\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"Clips - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {},
                                   {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy",
                                    "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0);

  std::ifstream project(saved);
  const std::string text((std::istreambuf_iterator<char>(project)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("name=\"My Video Clips\""), std::string::npos) << text;
  EXPECT_NE(text.find("walk.mp4"), std::string::npos);
  EXPECT_NE(text.find("pier.avi"), std::string::npos);
  // One video per album; the clips' one lasts as long as both clips together.
  std::vector<double> lengths;
  for (const auto& entry : fs::directory_iterator(out + "/MP4"))
    lengths.push_back(std::stod(rendertest::Probe(entry.path(), "format=duration")));
  ASSERT_EQ(lengths.size(), 2u);
  EXPECT_TRUE(std::abs(lengths[0] - clips) < 0.5 || std::abs(lengths[1] - clips) < 0.5)
      << lengths[0] << " " << lengths[1] << " for clips of " << clips << " s";
  const auto log = ReadProgramLog(folder / "home/Documents/Talvane Pictavo");
  bool told = false;
  for (const std::string& line : log)
    told = told || line.find("Not added or not readable: " + first + ": a video clip") != std::string::npos;
  EXPECT_TRUE(told);
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(refused, &picture));
  EXPECT_LT(picture.width, 1024);  // the message, not the desktop
}

// The pointer taken straight from the Video Output tab onto the Create button, in one move as a
// quick hand makes it: the tab strip holds the mouse while the pointer is on a tab, so that move
// still goes to the strip, which lets the mouse go; the button then shows its tip all the same.
TEST_F(OutputEndToEndTest, TheCreateButtonShowsItsTipWhenThePointerComesStraightFromTheTab) {
  const std::string before = pictavo::test::SnapshotPath("output-e2e-create-before.png");
  const std::string tip = pictavo::test::SnapshotPath("output-e2e-create-tip.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1139 560 13\n"  // the Video Output tab
         << "snapshot \"" << before << "\"\n"
         << "move " << kBurnButtonBar << " 40 20\n"
         << "wait-window \"Create Video\" 20\n"
         << "snapshot \"" << tip << "\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str());
  ASSERT_EQ(WaitForExit(child), 0) << "the tip did not come";
  // The tip's colour covers a box that was not there before the move.
  const COLORREF back = GetSysColor(COLOR_INFOBK);
  auto tipPixels = [&](const std::string& path) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(path, &picture)) << path;
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) count += picture.At(x, y) == back ? 1 : 0;
    return count;
  };
  EXPECT_GT(tipPixels(tip) - tipPixels(before), 500);
}

// A stick whose power goes right after the success message: the video the message names is on it
// whole, under its name, when it is mounted again.
TEST_F(OutputEndToEndTest, TheVideoCalledMadeIsWholeOnADiskCutRightAfterTheMessage) {
  const std::string stick = folder / "stick";
  pictavo::test::CutDisk disk(stick, 64);
  if (!disk.Mounted()) GTEST_SKIP() << "no loop-mounted ext4 here (needs root and loop devices)";
  const std::string project = folder / "cut.r7m";
  rendertest::WritePhotoProject(project, {rendertest::MakePhoto(folder / "photos/one.jpg", 320, 240)}, 2);
  FakeOpener(folder / "bin", folder / "opened.txt");
  const std::string told = pictavo::test::SnapshotPath("output-e2e-cut-told.png");
  fs::remove(told);  // its coming is the moment of the cut
  const std::string cut = folder / "cut-done";
  const std::string logFile = CGeneralSettings::DefaultTempFolder().Str() + "/zel.log";
  std::ostringstream script;
  script << "wait-window \"cut - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"
         << "click " << kOutputFolderEdit << "\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type " << stick << "\n"
         << "click " << kBurnButtonBar
         << "\n"
         // A short video may be made before the encoding window is seen: the log says when the run
         // ended, and its message is then the only window of that title to reach.
         << "wait-line \"" << logFile << "\" \"Video output finished\" 420\n"
         << "wait-window \"Talvane Pictavo\" 30\n"
         << "snapshot \"" << told
         << "\" \"Talvane Pictavo\"\n"
         // The disk is cut while the message is up.
         << "wait-file \"" << cut << "\" 60\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"cut - Talvane Pictavo\"\n"
         << "command 32791\n";
  std::atomic<bool> over{false};
  std::thread cutter([&] {
    while (!over && !fs::exists(told)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (over) return;
    EXPECT_TRUE(disk.Cut());
    std::ofstream(cut) << "cut\n";
  });
  const pid_t child =
      StartProgram(folder.Path(), {project}, script.str(), {},
                   {"PICTAVO_DESKTOP=1024x768", "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  const int exit = WaitForExit(child);
  over = true;
  cutter.join();
  ASSERT_EQ(exit, 0);
  ASSERT_TRUE(disk.Remount());

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(stick))
    if (entry.is_regular_file()) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u) << "only the video, no partial file";
  EXPECT_EQ(files[0].extension(), ".mp4");
  EXPECT_NEAR(std::stod("0" + rendertest::Probe(files[0], "format=duration")), 2.0, 0.25);
  EXPECT_EQ(rendertest::Probe(files[0], "stream=codec_name", "v:0"), "h264");
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(told, &picture));
  EXPECT_LT(picture.width, 1024);  // the message, not the desktop
}

// Two copies of the program (two users of one machine) make a video of a project of the same name
// into one folder at once: the second starts while the first is writing. Each keeps its own video
// under its own name, and each is told the name of the file that holds its video.
TEST_F(OutputEndToEndTest, TwoCopiesWritingOneNameEachKeepTheirOwnVideo) {
  const std::string out = folder / "Shared Videos";
  const std::string logOf[] = {folder / "a/home/Documents/Talvane Pictavo/zel.log",
                               folder / "b/home/Documents/Talvane Pictavo/zel.log"};
  struct Copy {
    const char* user;
    int photos;
    int seconds;             // each photo's
    std::string waitBefore;  // steps before the burn button
    const char* told;        // the file the success message names
  };
  const Copy copies[] = {
      // The first copy's video is long, so that the second copy starts and ends while it is written.
      {"a", 8, 5, "", "Trip_photos.mp4"},
      {"b", 1, 2, "wait-file \"" + out + "/MP4/Trip_photos.mp4.partial\" 120\n", "Trip_photos_0001.mp4"},
  };
  std::vector<pid_t> running;
  for (size_t i = 0; i < std::size(copies); ++i) {
    const Copy& c = copies[i];
    const fs::path base = folder / c.user;
    std::vector<std::string> photos;
    for (int p = 0; p < c.photos; ++p)
      photos.push_back(rendertest::MakePhoto(base / ("photos/" + std::to_string(p) + ".jpg"), 320, 240));
    rendertest::WritePhotoProject(base / "Trip.r7m", photos, c.seconds);
    FakeOpener(base / "bin", base / "opened.txt");
    const std::string told =
        pictavo::test::SnapshotPath(std::string("output-e2e-two-copies-") + c.user + ".png");
    std::ostringstream script;
    script << "wait-window \"Trip - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command " << kCreateMp4 << "\n"
           << "click 1139 560 13\n"
           << "click " << kOutputFolderEdit << "\n"
           << "key Home\n"
           << "key Shift+End\n"
           << "type " << out << "\n"
           << c.waitBefore << "click " << kBurnButtonBar << "\n"
           << "wait-line \"" << logOf[i] << "\" \"Video output finished\" 420\n"
           << "wait-window \"Talvane Pictavo\" 30\n"
           << "wait-text 65535 \"" << c.told << "\"\n"
           << "snapshot \"" << told << "\" \"Talvane Pictavo\"\n"
           << "key Enter\n"
           << "wait-gone \"Encoding Photo Album\" 30\n"
           << "wait-window \"Trip - Talvane Pictavo\"\n"
           << "command 32791\n";
    running.push_back(StartProgram(
        base, {(base / "Trip.r7m").string()}, script.str(), {},
        {"PICTAVO_DESKTOP=1024x768", "PATH=" + (base / "bin").string() + ":" + std::getenv("PATH")}));
  }
  for (pid_t child : running) EXPECT_EQ(WaitForExit(child), 0);

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(out + "/MP4")) names.insert(entry.path().filename());
  EXPECT_EQ(names, std::set<std::string>({"Trip_photos.mp4", "Trip_photos_0001.mp4"}));
  for (const Copy& c : copies) {
    const std::string video = out + "/MP4/" + c.told;
    EXPECT_NEAR(std::stod("0" + rendertest::Probe(video, "format=duration")), c.photos * c.seconds, 0.25)
        << c.told;
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(
        pictavo::test::SnapshotPath(std::string("output-e2e-two-copies-") + c.user + ".png"), &picture));
  }
}

// A project of video albums only: its sheet has no Video Output page, so Create > MP4 brings the
// page forward under the video album's own tab row (not the photo album's, whose preview and pages
// would show an album the video is not made from); its first tab goes back to the clips, and the
// video of the clips is made from the page.
TEST_F(OutputEndToEndTest, AProjectOfVideoAlbumsOnlyIsMadeFromTheCreateMenu) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/clip.mp4")) << "run samples/make-samples.sh";
  const std::string clip = folder / "Videos/walk.mp4";
  fs::create_directories(folder / "Videos");
  fs::copy_file(media + "/clip.mp4", clip);
  const double seconds = std::stod(rendertest::Probe(clip, "format=duration"));
  const int ms = static_cast<int>(seconds * 1000);
  const std::string project = folder / "Clips.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         << "  <album kind=\"video\" name=\"Walk\" field_order=\"0\">\n"
                         << "    <clip path=\"" << clip
                         << "\" width=\"320\" height=\"240\" fps=\"25\" audio=\"1\" "
                         << "duration=\"" << ms << "\" start=\"0\" end=\"" << ms << "\" />\n"
                         << "  </album>\n</pictavo_project>\n";
  const std::string out = folder / "My Videos";
  FakeOpener(folder / "bin", folder / "opened.txt");
  const std::string offered = pictavo::test::SnapshotPath("video-albums-only-create.png");
  std::ostringstream script;
  script << "wait-window \"Clips - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command " << kCreateMp4 << "\n"
         << "snapshot \"" << offered << "\" \"Clips - Talvane Pictavo\"\n"
         << "click " << kVideoAlbumTabs << " 40 13\n"
         << "click " << kClipList << "\n"
         << "command " << kCreateMp4 << "\n"
         << "click " << kOutputFolderEdit << "\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type " << out << "\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "wait-window \"Talvane Pictavo\" 420\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"Clips - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {},
                                   {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy",
                                    "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0);
  std::vector<double> lengths;
  for (const auto& entry : fs::directory_iterator(out + "/MP4"))
    lengths.push_back(std::stod(rendertest::Probe(entry.path(), "format=duration")));
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_NEAR(lengths[0], seconds, 0.5);
  const auto log = ReadProgramLog(folder / "home/Documents/Talvane Pictavo");
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("the Video Output page is shown") != std::string::npos;
  }));
}
