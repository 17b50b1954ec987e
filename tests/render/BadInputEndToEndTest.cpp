// What a new user meets when things go wrong, on the real program and the headless display:
// photos that cannot be read and a name that is gone, dropped on the album list; the output check
// that lists them and makes nothing; an ffmpeg that fails for a full disk; and the album list's
// context menu, whose items must read whole. Snapshots land under build/bin/test-output/.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "services/GeneralSettings.h"
#include "services/LanguageSettings.h"
#include "tests/render/RenderFixtures.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/CutFont.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenText.h"
#include "tests/support/Snapshot.h"
#include "tests/support/SoundLevel.h"
#include "tests/support/TaggedMp3.h"
#include "tests/support/TaggedMusic.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kAlbumList = 1072;
constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video
constexpr int kBurnButtonBar = 1246;
constexpr const char* kMain = "Untitled - Talvane Pictavo";

class BadInputEndToEndTest : public RegistryFixture {
 protected:
  std::string Photo(const std::string& name) {
    const std::string path = folder / name;
    fs::create_directories(fs::path(path).parent_path());
    CxImage photo;
    photo.Create(320, 240, 24);
    photo.Fill(RGB(40, 120, 200));
    EXPECT_TRUE(photo.Save(path.c_str(), CXIMAGE_FORMAT_JPG));
    return path;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& line : ReadProgramLog(CGeneralSettings::DefaultTempFolder().Str()))
      all += line + "\n";
    return all;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Makes the MP4 video of the project shown and waits for the job's end box.
  static std::string Mp4JobToItsEndBox() {
    std::ostringstream steps;
    steps << "command " << kCreateMp4 << "\n"
          << "click 1139 560 13\n"
          << "click " << kBurnButtonBar << "\n"
          << "wait-window \"Encoding Photo Album\" 30\n"
          << "wait-window \"Talvane Pictavo\" 300\n";
    return steps.str();
  }
  // The MP4 videos the jobs made, in the program's default output folder.
  std::vector<fs::path> MadeVideos() const {
    std::vector<fs::path> videos;
    for (const auto& entry : fs::directory_iterator(folder / "home/Videos/MP4"))
      videos.push_back(entry.path());
    return videos;
  }
  // Leaves through File > Exit, not saving the project.
  static std::string ExitSteps() { return "command 32791\nwait-window \"Talvane Pictavo\"\nclick 7\n"; }
};

}  // namespace

TEST_F(BadInputEndToEndTest, UnreadablePhotosAreSaidMarkedAndStopTheOutput) {
  const std::string good = Photo("photos/good.jpg");
  const std::string whole = Read(Photo("photos/whole.jpg"));
  const std::string half = folder / "photos/half.jpg";
  std::ofstream(half, std::ios::binary) << whole.substr(0, whole.size() / 2);
  fs::remove(folder / "photos/whole.jpg");
  const std::string gone = folder / "photos/gone.jpg";
  const std::string report = folder / "report.txt";
  const std::string menu = pictavo::test::SnapshotPath("bad-input-album-menu.png");
  const std::string message = pictavo::test::SnapshotPath("bad-input-message.png");
  const std::string tiles = pictavo::test::SnapshotPath("bad-input-tiles.png");
  const std::string check = pictavo::test::SnapshotPath("bad-input-check.png");
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "rclick " << kAlbumList << " 60 60\n"
         << "snapshot \"" << menu << "\"\n"
         << "key Escape\n"
         << "drop " << kAlbumList << " 60 60 \"" << good << "\" \"" << half << "\" \"" << gone
         << "\"\n"
         // The main window is disabled under the message, which then is the only window of that title
         // a user can reach.
         << "wait-disabled " << kAlbumList << "\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "snapshot \"" << message << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"" << kMain << "\"\n"
         << "snapshot \"" << tiles << "\"\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-window \"Error Message\"\n"
         << "snapshot \"" << check << "\" \"Error Message\"\n"
         << "click 1348\n"
         << "wait-window \"Save As\"\n"
         << "type " << report << "\n"
         << "key Enter\n"
         << "wait-file \"" << report << "\"\n"
         << "wait-window \"Error Message\"\n"
         << "click 1286\n"
         << "wait-window \"" << kMain << "\"\n"
         << ExitSteps();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();

  // One message for the drop named both files, each with its reason.
  const std::string log = Log();
  EXPECT_NE(log.find("Not added or not readable: " + gone + ": the file does not exist"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Not added or not readable: " + half + ": JPEG: file is truncated"), std::string::npos)
      << log;
  // The check listed the unreadable photo under its own heading, and only headings with entries.
  const std::string text = Read(report);
  EXPECT_NE(text.find("The following photos cannot be read:"), std::string::npos) << text;
  EXPECT_NE(text.find("#0002  " + half + " (JPEG: file is truncated)"), std::string::npos) << text;
  EXPECT_EQ(text.find("There are no photos in the following albums:"), std::string::npos) << text;
  EXPECT_EQ(text.find(good), std::string::npos) << text;
  // Nothing was made.
  EXPECT_FALSE(fs::exists(folder / "home/Documents/Talvane Pictavo/MP4")) << "an output folder was filled";
  for (const std::string& shot : {menu, message, tiles, check}) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

// A `\` is a character of a Linux name: a photo named only\here.jpg dropped on the album list is
// that photo, and an output folder typed as vids\2026, which exists as one folder, receives the
// video (not a new vids/2026).
TEST_F(BadInputEndToEndTest, BackslashesInNamesAreNamesOnDropAndInTheOutputFolder) {
  const std::string photo = Photo("photos/only\\here.jpg");
  const std::string out = folder / "vids\\2026";
  fs::create_directories(out);
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop " << kAlbumList << " 60 60 \"" << photo << "\"\n"
         << "wait-window \"" << kMain << "\"\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"
         << "click 1194\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type " << out << "\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "wait-window \"Talvane Pictavo\" 420\n"
         << "snapshot \"" << pictavo::test::SnapshotPath("bad-input-backslash-done.png")
         << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"" << kMain << "\"\n"
         << ExitSteps();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  const std::string log = Log();
  EXPECT_EQ(log.find("Not added or not readable"), std::string::npos) << log;
  // The video is in the folder typed, and no other folder was made for it.
  std::vector<fs::path> videos;
  if (fs::is_directory(out + "/MP4"))
    for (const auto& entry : fs::directory_iterator(out + "/MP4")) videos.push_back(entry.path());
  ASSERT_EQ(videos.size(), 1u) << log;
  EXPECT_GT(std::stod(rendertest::Probe(videos[0], "format=duration")), 0.5);
  EXPECT_FALSE(fs::exists(folder / "vids/2026"));
  pictavo::test::Picture picture;
  EXPECT_TRUE(pictavo::test::ReadPng(pictavo::test::SnapshotPath("bad-input-backslash-done.png"), &picture));
}

TEST_F(BadInputEndToEndTest, AFullDiskIsNamedWithoutTheEncodersStatistics) {
  const std::string good = Photo("photos/good.jpg");
  const std::string bin = folder / "bin";
  fs::create_directories(bin);
  std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\ncat >&2 <<'END'\n"
                                 << "Stream mapping:\n"
                                 << "  Stream #0:0 -> #0:0 (rawvideo (native) -> h264 (libx264))\n"
                                 << "[mp4 @ 0x55d1] av_interleaved_write_frame(): No space left on device\n"
                                 << "[out#0/mp4 @ 0x55d1] video:1234kB audio:56kB muxing overhead: unknown\n"
                                 << "frame=  100 fps=0.0 q=-1.0 Lsize=    1234kB time=00:00:04.00\n"
                                 << "[libx264 @ 0x55d1] frame I:1     Avg QP:20.00  size: 12345\n"
                                 << "Conversion failed!\nEND\nexit 1\n";
  fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
  const std::string failed = pictavo::test::SnapshotPath("bad-input-full-disk.png");
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop " << kAlbumList << " 60 60 \"" << good << "\"\n"
         << "wait-window \"" << kMain << "\"\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"
         << "click " << kBurnButtonBar
         << "\n"
         // The encoding window disables the main window, and the failure's message may already
         // disable the encoding window: only the message is then a window of that title to reach.
         << "wait-disabled " << kAlbumList << " 30\n"
         << "wait-window \"Talvane Pictavo\" 120\n"
         << "snapshot \"" << failed << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"" << kMain << "\"\n"
         << ExitSteps();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {},
                                   {"PICTAVO_DESKTOP=1024x768", "PATH=" + bin + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  const std::string log = Log();
  const size_t at = log.find("Video output failed: ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string said = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  for (const char* noise : {"frame=", "video:", "Conversion failed", "Avg QP", "Stream"})
    EXPECT_EQ(said.find(noise), std::string::npos) << said;
}

// The cancel question left open while the encode ends behind it. The script reads the program's
// log and answers only once the album's video is whole and held for the answer: Yes then cancels
// (no congratulation, no video, the log says cancelled); in a second run No puts the whole video in
// place and congratulates after that.
TEST_F(BadInputEndToEndTest, ACancelAnsweredAfterTheEncodeEndedIsACancel) {
  const std::string good = Photo("photos/good.jpg");
  const std::string question = pictavo::test::SnapshotPath("cancel-question-held.png");
  const std::string congratulated = pictavo::test::SnapshotPath("cancel-no-congratulated.png");
  const std::string logFile = "\"" + CGeneralSettings::DefaultTempFolder().Str() + "/zel.log\"";
  constexpr const char* kHeld =
      "The whole video of the album photos waits for the answer to the cancel question";
  // Cancel is pressed once the album's encode began, so that it is the encode that ends behind
  // the question.
  constexpr const char* kBegun = "Encode album photos into ";
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop " << kAlbumList << " 60 60 \"" << good << "\"\n"
         << "wait-window \"" << kMain << "\"\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n";
  for (const bool yes : {true, false}) {
    // Each run's lines come after the run before's.
    script << "click " << kBurnButtonBar << "\n"
           << "wait-window \"Encoding Photo Album\" 30\n"
           << "wait-line " << logFile << " \"" << kBegun << "\" 60\n"
           << "click 2\n"
           // The dialog is disabled under the question, which then is the only window of that title a
           // user can reach.
           << "wait-window \"Talvane Pictavo\"\n"
           // The whole encode, on a loaded machine too.
           << "wait-line " << logFile << " \"" << kHeld << "\" 240\n";
    if (yes) {
      script << "snapshot \"" << question << "\"\n"
             << "click 6\n";
    } else {
      script << "click 7\n"
             << "wait-window \"Talvane Pictavo\" 120\n"
             << "snapshot \"" << congratulated << "\" \"Talvane Pictavo\"\n"
             << "key Enter\n";
    }
    script << "wait-gone \"Encoding Photo Album\" 60\n"
           << "wait-window \"" << kMain << "\" 30\n";
  }
  script << ExitSteps();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  const int exit = WaitForExit(child);
  const std::string log = Log();
  ASSERT_EQ(exit, 0) << log;

  // Yes: cancelled, the held video removed, no success.
  const size_t firstHeld = log.find(kHeld);
  ASSERT_NE(firstHeld, std::string::npos) << log;
  const size_t cancelled = log.find("Video output cancelled: The video output was cancelled.");
  EXPECT_NE(cancelled, std::string::npos) << log;
  EXPECT_NE(log.find("its video was not whole when the cancel was asked and was removed"), std::string::npos)
      << log;
  // No: the second run's video was put in place after the answer, and the run then ended well.
  const size_t secondHeld = log.find(kHeld, firstHeld + 1);
  ASSERT_NE(secondHeld, std::string::npos) << log;
  EXPECT_LT(cancelled, secondHeld);
  const size_t finished = log.find("Video output finished: 1 album(s)");
  ASSERT_NE(finished, std::string::npos) << log;
  EXPECT_GT(finished, secondHeld);
  EXPECT_EQ(log.find("Video output finished"), finished) << "the first run was told as a success";
  // The folder the log names for the finished video holds it alone.
  const std::string kFinished = " finished: ";
  const size_t named = log.find(kFinished, log.rfind("Encode album ", finished));
  ASSERT_LT(named, finished) << log;
  const fs::path made =
      log.substr(named + kFinished.size(), log.find('\n', named) - named - kFinished.size());
  std::vector<fs::path> videos;
  for (const auto& entry : fs::directory_iterator(made.parent_path())) videos.push_back(entry.path());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0], made);
  EXPECT_EQ(videos[0].extension(), ".mp4");
  // Whole: ffprobe reads its length and both streams.
  EXPECT_GT(std::stod(rendertest::Probe(videos[0], "format=duration")), 1.0);
  EXPECT_EQ(rendertest::Probe(videos[0], "stream=codec_name", "v:0"), "h264");
  EXPECT_EQ(rendertest::Probe(videos[0], "stream=codec_name", "a:0"), "aac");
  for (const std::string& shot : {question, congratulated}) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

// A photo lost while its album is encoded and a clip whose file ends before its part does: the
// videos are made, and the run ends with a warning that names both instead of the congratulation.
TEST_F(BadInputEndToEndTest, APhotoLostAndAClipCutShortAreNamedAtTheEnd) {
  const std::string good = Photo("photos/good.jpg");
  const std::string late = Photo("photos/late.jpg");
  // Four seconds of clip in the project, two in the file: a stream that can be cut anywhere.
  const std::string whole = folder / "clips/whole.ts";
  const std::string cut = folder / "clips/cut.ts";
  fs::create_directories(folder / "clips");
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=320x240:rate=25:duration=4", "-f", "lavfi", "-i",
                               "sine=duration=4", "-c:v", "mpeg2video", "-c:a", "mp2", "-shortest", whole}));
  const std::string bytes = Read(whole);
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2 / 188 * 188);
  const std::string project = folder / "lost.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                            "  <options tv_system=\"1\" />\n"
                            "  <album kind=\"photo\" name=\"photos\" one=\"1\" two=\"1\" duration_type=\"0\" "
                            "auto_panzoom=\"0\">\n"
                            "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                            "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                            "    <slide path=\""
                         << good
                         << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
                            "    <slide path=\""
                         << late
                         << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
                            "  </album>\n"
                            "  <album kind=\"video\" name=\"clips\" field_order=\"0\">\n"
                            "    <clip path=\""
                         << cut
                         << "\" width=\"320\" height=\"240\" fps=\"25\" audio=\"1\" duration=\"4000\" "
                            "start=\"0\" end=\"4000\" />\n"
                            "  </album>\n"
                            "</pictavo_project>\n";
  const std::string ended = pictavo::test::SnapshotPath("bad-input-lost-and-cut.png");
  std::ostringstream script;
  script << "wait-window \"lost - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << Mp4JobToItsEndBox() << "snapshot \"" << ended << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"lost - Talvane Pictavo\"\n"
         << "command 32791\n";  // the project is unchanged: nothing to save
  // The photo goes once its album's encode began, before its photos are loaded.
  std::atomic<bool> done{false};
  std::thread remover([&] {
    while (!done && Log().find("Encode album photos into ") == std::string::npos) std::this_thread::yield();
    fs::remove(late);
  });
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  const int exit = WaitForExit(child);
  done = true;
  remover.join();
  const std::string log = Log();
  ASSERT_EQ(exit, 0) << log;
  EXPECT_FALSE(fs::exists(late));
  const size_t at = log.find("The videos were made with photos or clips that could not be read: ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string said = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(said.find(late), std::string::npos) << said;
  EXPECT_NE(said.find(cut), std::string::npos) << said;
  EXPECT_EQ(said.find(good), std::string::npos) << said;
  EXPECT_EQ(log.find("Video output finished"), log.rfind("Video output finished")) << log;
  EXPECT_NE(log.find("Video album: the picture of " + cut + " ends at "), std::string::npos) << log;
  EXPECT_NE(log.find("Video album: the sound of " + cut + " ends "), std::string::npos) << log;
  pictavo::test::Picture picture;
  EXPECT_TRUE(pictavo::test::ReadPng(ended, &picture)) << ended;
  EXPECT_LT(picture.width, 1024);  // the message, not the desktop
}

// A German user's video with a photo lost while it was made: the card drawn into the video in
// the photo's place and the box at the job's end are German, read on the video's frames and on
// the box as a person reads them.
TEST_F(BadInputEndToEndTest, ALostPhotoIsSaidInTheUsersLanguageInTheVideoAndAtTheEnd) {
  SetString(LANGUAGE_SETTINGS_KEY, "LangIniFile", "lang_deu.ini");
  SetDword(LANGUAGE_SETTINGS_KEY, "LanguageAuto", 0);
  const std::string good = Photo("photos/good.jpg");
  const std::string late = Photo("photos/late.jpg");
  const std::string project = folder / "lost.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                            "  <options tv_system=\"1\" />\n"
                            "  <album kind=\"photo\" name=\"photos\" one=\"1\" two=\"1\" duration_type=\"0\" "
                            "auto_panzoom=\"0\">\n"
                            "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                            "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                            "    <slide path=\""
                         << good
                         << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
                         << "    <slide path=\"" << late
                         << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
                            "  </album>\n"
                            "</pictavo_project>\n";
  const std::string ended = pictavo::test::SnapshotPath("bad-input-lost-german.png");
  const std::string log = std::string(CGeneralSettings::DefaultTempFolder().Str()) + "/zel.log";
  std::ostringstream script;
  script << "wait-window \"lost - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-line \"" << log << "\" \"Video output finished\" 300\n"
         << "wait-window \"Talvane Pictavo\" 60\n"
         << "snapshot \"" << ended << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Fotoalbum wird kodiert\" 30\n"
         << "wait-window \"lost - Talvane Pictavo\"\n"
         << "command 32791\n";
  std::atomic<bool> done{false};
  std::thread remover([&] {
    while (!done && Log().find("Encode album photos into ") == std::string::npos) std::this_thread::yield();
    fs::remove(late);
  });
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  const int exit = WaitForExit(child);
  done = true;
  remover.join();
  ASSERT_EQ(exit, 0) << Log();
  const std::string box = pictavo::test::ReadScreenText(ended, folder / "box.png");
  EXPECT_NE(box.find("gelesen"), std::string::npos) << box;
  EXPECT_EQ(box.find("could not be read"), std::string::npos) << box;
  const std::vector<fs::path> videos = MadeVideos();
  ASSERT_EQ(videos.size(), 1u);
  // The card stands where the lost photo's slide is: some frame of the video reads it.
  std::string read;
  for (int tenth = 5; tenth < 60 && read.find("angezeigt") == std::string::npos; tenth += 5) {
    const std::string frame = folder / ("frame" + std::to_string(tenth) + ".png");
    ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss",
                                 std::to_string(tenth / 10) + "." + std::to_string(tenth % 10), "-i",
                                 videos.front().string(), "-frames:v", "1", frame}));
    read = pictavo::test::ReadScreenText(frame, folder / "large.png");
  }
  EXPECT_NE(read.find("angezeigt"), std::string::npos) << read;
  EXPECT_EQ(read.find("cannot be shown"), std::string::npos) << read;
}

// A clip of the project cut before its index since it was added (a copy that broke off): the
// outputs would show it black and silent, so it is named as the project opens, as music that
// cannot be decoded is; a clip that reads is not.
TEST_F(BadInputEndToEndTest, AClipCutBeforeItsIndexIsSaidAtOpen) {
  fs::create_directories(folder / "clips");
  const std::string whole = folder / "clips/whole.mp4";
  const std::string cut = folder / "clips/cut.mp4";
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=320x240:rate=25:duration=4", "-c:v", "mpeg4", whole}));
  const std::string bytes = Read(whole);
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);  // the index is written last
  const std::string project = folder / "clips.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         << "  <options tv_system=\"1\" />\n"
                         << "  <album kind=\"video\" name=\"clips\" field_order=\"0\">\n";
  for (const std::string& clip : {whole, cut})
    std::ofstream(project, std::ios::app) << "    <clip path=\"" << clip
                                          << "\" width=\"320\" height=\"240\" fps=\"25\" audio=\"0\" "
                                             "duration=\"4000\" start=\"0\" end=\"4000\" />\n";
  std::ofstream(project, std::ios::app) << "  </album>\n</pictavo_project>\n";
  const std::string opened = pictavo::test::SnapshotPath("damaged-clip-at-open.png");
  std::ostringstream script;
  script << "wait-window \"Talvane Pictavo\" 60\n"
         << "wait-text 65535 \"These clips cannot be read as video any more\"\n"
         << "wait-text 65535 \"" << cut << "\"\n"
         << "snapshot \"" << opened << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"clips - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  const int exit = WaitForExit(child);
  const std::string log = Log();
  ASSERT_EQ(exit, 0) << log;
  EXPECT_NE(log.find("Clip: " + cut + " is damaged"), std::string::npos) << log;
  EXPECT_EQ(log.find("Clip: " + whole + " is damaged"), std::string::npos) << log;
  pictavo::test::Picture picture;
  EXPECT_TRUE(pictavo::test::ReadPng(opened, &picture)) << opened;
}

// A card pulled while its photos are made into a video, on the smallest screen the main window
// fits (1024 x 768): once a few photos
// showed as the placeholder the user is asked at once whether to stop. Yes stops with no video
// and nothing half made left; No goes on, and the end names the first photos and counts the rest
// (the log names all), the box whole on the screen with its OK button.
TEST_F(BadInputEndToEndTest, PhotosGoneDuringAVideoAreAskedAboutAndListedShort) {
  constexpr int kPhotos = 104;
  const std::string logFile = CGeneralSettings::DefaultTempFolder().Str() + "/zel.log";
  const std::string videos = folder / "home/Videos/MP4";
  struct Case {
    const char* what;
    bool stop;  // the answer to the question
  };
  const Case kCases[] = {{"stop", true}, {"go-on", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove(logFile);
    fs::remove_all(videos);
    const std::string card = folder / (std::string("card-") + c.what);
    std::vector<std::string> photos;
    for (int i = 0; i < kPhotos; ++i)
      photos.push_back(
          Photo(fs::path(card).filename().string() + "/IMG_" + std::to_string(1000 + i) + ".jpg"));
    const std::string project = folder / (std::string("pulled-") + c.what + ".r7m");
    rendertest::WritePhotoProject(project, photos);
    const std::string title = std::string("pulled-") + c.what + " - Talvane Pictavo";
    const std::string question =
        pictavo::test::SnapshotPath(std::string("photos-gone-question-") + c.what + ".png");
    const std::string ended = pictavo::test::SnapshotPath("photos-gone-listed.png");
    std::ostringstream script;
    script << "wait-window \"" << title << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "command " << kCreateMp4 << "\n"
           << "click 1139 560 13\n"
           << "click " << kBurnButtonBar << "\n"
           << "wait-window \"Encoding Photo Album\" 30\n"
           << "wait-line \"" << logFile
           << "\" \"Photos stopped being readable during the video output\" 240\n"
           // The dialog is disabled under the question, the only window of that title to reach.
           << "wait-window \"Talvane Pictavo\"\n"
           << "snapshot \"" << question << "\" \"Talvane Pictavo\"\n"
           << "click " << (c.stop ? 6 : 7) << "\n";
    if (!c.stop)
      script << "wait-window \"Talvane Pictavo\" 420\n"
             << "snapshot \"" << ended
             << "\" \"Talvane Pictavo\"\n"
             // Clicked, not Enter: the button is reached on the screen.
             << "click 1\n";
    script << "wait-gone \"Encoding Photo Album\" 60\n"
           << "wait-window \"" << title << "\" 30\n"
           << "command 32791\n";  // the project is unchanged: nothing to save
    // The card goes once the album's encode began.
    std::atomic<bool> over{false};
    std::thread puller([&] {
      while (!over && Log().find("Encode album photos into ") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      fs::remove_all(card);
    });
    const pid_t child =
        StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
    const int exit = WaitForExit(child);
    over = true;
    puller.join();
    const std::string log = Log();
    ASSERT_EQ(exit, 0) << log;

    const size_t asked = log.find("Photos stopped being readable during the video output (");
    ASSERT_NE(asked, std::string::npos) << log;
    const std::string text = pictavo::test::ReadScreenText(question, folder / "question-read.png");
    EXPECT_NE(text.find("Stop the video output?"), std::string::npos) << text;
    std::vector<fs::path> made;
    if (fs::is_directory(videos))
      for (const auto& entry : fs::directory_iterator(videos)) made.push_back(entry.path());
    if (c.stop) {
      EXPECT_NE(log.find("Video output cancelled by the user", asked), std::string::npos) << log;
      EXPECT_TRUE(made.empty()) << made.front();
      continue;
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].extension(), ".mp4");
    // The log names every photo that showed as the placeholder: nearly all of them.
    const size_t at = log.find("The videos were made with photos or clips that could not be read: ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string named = log.substr(at, log.find('\n', at) - at);
    int replaced = 0;
    for (const std::string& photo : photos) replaced += named.find(photo) != std::string::npos ? 1 : 0;
    EXPECT_GE(replaced, 100) << named;
    // The box fits the screen and reads its first photos and the count of the rest.
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(ended, &picture));
    EXPECT_LE(picture.height, 768);
    EXPECT_LT(picture.width, 1024);  // the message, not the desktop
    const std::string words = pictavo::test::ReadScreenText(ended, folder / "ended-read.png");
    EXPECT_NE(words.find("more (see the log file)"), std::string::npos) << words;
    EXPECT_NE(words.find("OK"), std::string::npos) << words;
  }
}

// Album music as users download it, made by the test: one album's MP3 has a tag whose size field
// says more than the file holds, so nothing of it can be decoded; another's WAV has a data size
// the file lacks, so it reads short without an error; the third's carries a 100 MB cover picture
// in its tag. The first two are said as the project opens and again at the end beneath the
// congratulation, each named once; their albums' videos are silent and the third's sounds, as
// ffmpeg measures.
TEST_F(BadInputEndToEndTest, MusicThatCannotBeDecodedIsSaidAtOpenAndAtTheEnd) {
  // The file is named once, its reason after it without the name again.
  constexpr const char* kOnce = " (the file is damaged or not in a known media format)";
  const std::string photo = Photo("photos/one.jpg");
  fs::create_directories(folder / "music");
  const std::string broken = folder / "music/cut.mp3";
  const std::string covered = folder / "music/covered.mp3";
  const std::string lying = folder / "music/lying.wav";
  ASSERT_TRUE(pictavo::test::Mp3WithOverclaimingTag(broken, 1u << 20));
  ASSERT_TRUE(pictavo::test::WavWithLyingDataSize(lying, 10u << 20));
  ASSERT_TRUE(pictavo::test::Mp3WithPictureTag(covered, 100u << 20));
  const std::string project = folder / "silent.r7m";
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
      << "  <options tv_system=\"1\" />\n";
  for (const auto& [name, music] :
       {std::pair{"quiet", broken}, std::pair{"short", lying}, std::pair{"loud", covered}})
    xml << "  <album kind=\"photo\" name=\"" << name
        << "\" one=\"0\" two=\"4\" duration_type=\"1\" auto_panzoom=\"0\" music_fade=\"0\">\n"
        << "    <title enabled=\"0\" duration=\"0\">-</title>\n"
        << "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
        << "    <music path=\"" << music
        << "\" length=\"6000\" trim_start=\"0\" trim_end=\"6000\" start=\"0\" />\n"
        << "    <slide path=\"" << photo << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
        << "panzoom=\"-1\" />\n"
        << "  </album>\n";
  xml << "</pictavo_project>\n";
  std::ofstream(project) << xml.str();
  const std::string opened = pictavo::test::SnapshotPath("silent-music-at-open.png");
  const std::string ended = pictavo::test::SnapshotPath("silent-music-at-end.png");
  std::ostringstream script;
  // The box comes from a worker's check, after the window has shown and waited: the step that
  // names it waits until it holds the window, so that it is not the window it names.
  // The box may come before the window is first seen enabled: the window is waited for as shown.
  script << "wait-shown \"silent - Talvane Pictavo\" 60\n"
         << "wait-disabled 1139\n"  // the page tabs, under the box
         << "wait-window \"Talvane Pictavo\"\n"
         << "wait-text 65535 \"This music cannot be decoded\"\n"
         << "wait-text 65535 \"" << broken << kOnce << "\"\n"
         << "wait-text 65535 \"" << lying << " (\"\n"
         << "snapshot \"" << opened << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"silent - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << Mp4JobToItsEndBox() << "wait-text 65535 \"This music cannot be decoded\"\n"
         << "wait-text 65535 \"" << broken << kOnce << "\"\n"
         << "wait-text 65535 \"" << lying << " (\"\n"
         << "snapshot \"" << ended << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"silent - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  const int exit = WaitForExit(child);
  const std::string log = Log();
  ASSERT_EQ(exit, 0) << log;
  EXPECT_NE(log.find("The videos were made with music that could not be decoded and is silent."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(covered + " cannot be decoded"), std::string::npos) << log;
  const std::vector<fs::path> videos = MadeVideos();
  ASSERT_EQ(videos.size(), 3u);
  for (const fs::path& video : videos) {
    const bool quiet = video.filename().string().find("loud") == std::string::npos;
    const pictavo::test::SoundLevel level = pictavo::test::MeasureSound(video);
    if (quiet)
      EXPECT_LT(level.maxDb, -80) << video;
    else
      EXPECT_GT(level.meanDb, -30) << video;
  }
  for (const std::string& shot : {opened, ended}) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

// Album music with 100 MB tags where players look for them, made by the test (holes in the file):
// an APE and an ID3 tag at an MP3's end, FLAC picture blocks, an M4A cover. The tags are not read;
// each album's music plays, as ffmpeg measures, and nothing is said: the job ends in its plain
// congratulation.
TEST_F(BadInputEndToEndTest, MusicBehindHugeTagsPlaysWithoutAWord) {
  const std::string photo = Photo("photos/one.jpg");
  fs::create_directories(folder / "music");
  constexpr uint32_t kHuge = 100u << 20;
  const std::vector<std::pair<std::string, std::string>> music = {{"ape", folder / "music/ape.mp3"},
                                                                  {"id3end", folder / "music/id3end.mp3"},
                                                                  {"flac", folder / "music/pictures.flac"},
                                                                  {"m4a", folder / "music/cover.m4a"}};
  ASSERT_TRUE(pictavo::test::Mp3WithApeTagAtEnd(music[0].second, kHuge));
  ASSERT_TRUE(pictavo::test::Mp3WithId3TagAtEnd(music[1].second, kHuge));
  ASSERT_TRUE(pictavo::test::FlacWithPictures(music[2].second, kHuge));
  ASSERT_TRUE(pictavo::test::M4aWithCover(music[3].second, kHuge));
  const std::string project = folder / "tags.r7m";
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
      << "  <options tv_system=\"1\" />\n";
  for (const auto& [name, file] : music)
    xml << "  <album kind=\"photo\" name=\"" << name
        << "\" one=\"0\" two=\"4\" duration_type=\"1\" auto_panzoom=\"0\" music_fade=\"0\">\n"
        << "    <title enabled=\"0\" duration=\"0\">-</title>\n"
        << "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
        << "    <music path=\"" << file
        << "\" length=\"6000\" trim_start=\"0\" trim_end=\"6000\" start=\"0\" />\n"
        << "    <slide path=\"" << photo << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
        << "panzoom=\"-1\" />\n"
        << "  </album>\n";
  xml << "</pictavo_project>\n";
  std::ofstream(project) << xml.str();
  const std::string ended = pictavo::test::SnapshotPath("huge-tags-at-end.png");
  std::ostringstream script;
  script << "wait-window \"tags - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << Mp4JobToItsEndBox() << "wait-text 65535 \"Congratulations\"\n"
         << "snapshot \"" << ended << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"tags - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  const int exit = WaitForExit(child);
  const std::string log = Log();
  ASSERT_EQ(exit, 0) << log;
  EXPECT_EQ(log.find("cannot be decoded"), std::string::npos) << log;
  EXPECT_EQ(log.find("plays as silence"), std::string::npos) << log;
  const std::vector<fs::path> videos = MadeVideos();
  ASSERT_EQ(videos.size(), music.size());
  for (const fs::path& video : videos) EXPECT_GT(pictavo::test::MeasureSound(video).meanDb, -30) << video;
  pictavo::test::Picture picture;
  EXPECT_TRUE(pictavo::test::ReadPng(ended, &picture));
  for (const auto& [name, file] : music) fs::remove(file);
}

// Slide decorations as users pass them around, made by the test: a clip-art picture cut to junk
// and a title effect file that is no effect. Both are named as the project opens and again at the
// job's end; the videos are made without them: the slide's frame shows the photo alone (a frame
// decoded by ffmpeg has the photo's colour where the clip art would be) and the title plays in the
// plain effect (the album's video is as long as its title and slide).
TEST_F(BadInputEndToEndTest, DecorationsThatCannotBeReadAreSaidAtOpenAndAtTheEnd) {
  const std::string photo = Photo("photos/one.jpg");
  const std::string art = folder / "art/star.png";
  fs::create_directories(folder / "art");
  std::ofstream(art, std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(300, '\x07');
  const std::string effect = folder / "effects/wave.xml";
  fs::create_directories(folder / "effects");
  std::ofstream(effect) << "<title_eff";
  const std::string project = folder / "decorated.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         << "  <options tv_system=\"1\" />\n"
                         << "  <album kind=\"photo\" name=\"art\" one=\"0\" two=\"4\" duration_type=\"1\" "
                         << "auto_panzoom=\"0\">\n"
                         << "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                         << "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                         << "    <slide path=\"" << photo
                         << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
                         << "panzoom=\"-1\">\n"
                         << "      <clipart x=\"0\" y=\"0\" width=\"768\" height=\"576\" range=\"0\" path=\""
                         << art << "\" />\n"
                         << "    </slide>\n"
                         << "  </album>\n"
                         << "  <album kind=\"photo\" name=\"titled\" one=\"0\" two=\"4\" duration_type=\"1\" "
                         << "auto_panzoom=\"0\">\n"
                         << "    <title enabled=\"1\" duration=\"3\" effect_abs=\"" << effect
                         << "\">Summer</title>\n"
                         << "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                         << "    <slide path=\"" << photo
                         << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
                         << "panzoom=\"-1\" />\n"
                         << "  </album>\n"
                         << "</pictavo_project>\n";
  const std::string opened = pictavo::test::SnapshotPath("unread-decorations-at-open.png");
  const std::string ended = pictavo::test::SnapshotPath("unread-decorations-at-end.png");
  std::ostringstream script;
  script << "wait-window \"Talvane Pictavo\" 60\n"
         << "wait-text 65535 \"These files cannot be read\"\n"
         << "wait-text 65535 \"" << art << "\"\n"
         << "wait-text 65535 \"" << effect << "\"\n"
         << "snapshot \"" << opened << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"decorated - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << Mp4JobToItsEndBox() << "wait-text 65535 \"These files cannot be read\"\n"
         << "wait-text 65535 \"" << art << "\"\n"
         << "wait-text 65535 \"" << effect << "\"\n"
         << "snapshot \"" << ended << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"decorated - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  const int exit = WaitForExit(child);
  const std::string log = Log();
  ASSERT_EQ(exit, 0) << log;
  EXPECT_NE(
      log.find("The videos were made without clip art, effects or theme pictures that could not be read."),
      std::string::npos)
      << log;
  std::map<std::string, fs::path> videos;
  for (const fs::path& video : MadeVideos())
    videos[video.filename().string().find("titled") != std::string::npos ? "titled" : "art"] = video;
  ASSERT_EQ(videos.size(), 2u);
  // The photo's blue, measured where the clip art would cover it, in the middle of its slide.
  const std::string rgb = pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-ss", "2", "-i",
                                                  videos["art"].string(), "-frames:v", "1", "-vf",
                                                  "scale=32:24", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  ASSERT_EQ(rgb.size(), 32u * 24 * 3);
  const size_t centre = (12 * 32 + 16) * 3;
  EXPECT_NEAR(static_cast<unsigned char>(rgb[centre]), 40, 16);
  EXPECT_NEAR(static_cast<unsigned char>(rgb[centre + 1]), 120, 16);
  EXPECT_NEAR(static_cast<unsigned char>(rgb[centre + 2]), 200, 16);
  // The title's three seconds before the slide's four.
  EXPECT_GT(std::stod(rendertest::Probe(videos["titled"], "format=duration")),
            std::stod(rendertest::Probe(videos["art"], "format=duration")) + 2);
  for (const std::string& shot : {opened, ended}) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

namespace {

// The middle frame of a video as 8-bit grey, scaled to 320 x 240: what a viewer sees of it.
std::string GreyFrame(const std::string& video) {
  return pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-ss", "2", "-i", video, "-frames:v",
                                 "1", "-vf", "scale=320:240", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
}

}  // namespace

// A caption set in a font of the user's that was cut after the desktop listed it, short or inside
// its glyph table (the file still opens, its glyphs load empty): the video shows the caption in the
// font the desktop takes when that one is not installed at all (the frame matches the one made
// without it), and the user is told once, naming the file.
TEST_F(BadInputEndToEndTest, ACaptionInAFontCutShortIsDrawnInTheNextMatchAndSaid) {
  if (!fs::is_regular_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "no DejaVu Sans";
  const std::string photo = Photo("photos/one.jpg");
  enum class Cut { kShort, kInsideGlyphs, kAtAThird, kNotInstalled };
  struct Case {
    const char* what;
    Cut cut;
    const char* caption;
    bool installed() const { return cut != Cut::kNotInstalled; }
  };
  // Cut at a third with the table directory giving the cut length, the font draws the letters of
  // "Sand and sea"; the euro sign and the half lay past the cut, so that caption is of them alone.
  constexpr const char* kSigns = "\xE2\x82\xAC\xC2\xBD \xE2\x82\xAC\xC2\xBD";
  std::map<std::string, std::string> frames;
  for (const Case& c :
       {Case{"cut", Cut::kShort, "Sand and sea"}, Case{"glyphs", Cut::kInsideGlyphs, "Sand and sea"},
        Case{"absent", Cut::kNotInstalled, "Sand and sea"}, Case{"third", Cut::kAtAThird, kSigns},
        Case{"absent-signs", Cut::kNotInstalled, kSigns}}) {
    SCOPED_TRACE(c.what);
    const std::string home = folder / c.what;
    const std::string fonts = home + "/fonts";
    fs::create_directories(fonts);
    const std::string font = c.installed() ? pictavo::test::FontOfItsOwnFamily(fonts) : "";
    const std::string config = home + "/fonts.conf";
    std::ofstream(config)
        << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>" << home << "/cache</cachedir>\n"
        << "  <dir>" << fonts << "</dir>\n"
        << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n</fontconfig>\n";
    // Listed whole, then cut short, as a download that broke off after the desktop saw it.
    ASSERT_TRUE(pictavo::test::Run({"env", "FONTCONFIG_FILE=" + config, "fc-cache", fonts}));
    if (c.cut == Cut::kShort) fs::resize_file(font, 4096);
    if (c.cut == Cut::kInsideGlyphs) ASSERT_TRUE(pictavo::test::FontCutInGlyphs(font, font));
    if (c.cut == Cut::kAtAThird) ASSERT_TRUE(pictavo::test::FontCutAtAThirdConsistently(font));
    const std::string project = home + "/font.r7m";
    std::ofstream(project)
        << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
        << "  <options tv_system=\"1\" />\n"
        << "  <album kind=\"photo\" name=\"caption\" one=\"0\" two=\"4\" duration_type=\"1\" "
           "auto_panzoom=\"0\">\n"
        << "    <title enabled=\"0\" duration=\"0\">-</title>\n"
        << "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
        << "    <slide path=\"" << photo
        << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\">\n"
        << "      <text x=\"40\" y=\"200\" width=\"688\" height=\"120\" range=\"0\">\n"
        << "        <style face=\"Pictavo Cut\" color=\"#FFFF00\" size=\"72\" shadow=\"0\" bold=\"0\" />\n"
        << "        <content>" << c.caption << "</content>\n"
        << "      </text>\n"
        << "    </slide>\n"
        << "  </album>\n</pictavo_project>\n";
    const std::string videos = folder / "home/Videos/MP4";
    fs::remove_all(videos);
    const std::string told = pictavo::test::SnapshotPath(std::string("font-") + c.what + "-told.png");
    std::ostringstream script;
    script << "wait-window \"font - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command " << kCreateMp4 << "\n"
           << "click 1139 560 13\n"
           << "click " << kBurnButtonBar << "\n"
           << "wait-window \"Encoding Photo Album\" 30\n";
    if (c.installed())
      script << "wait-window \"Talvane Pictavo\" 240\n"
             << "wait-text 65535 \"This font file cannot be opened\"\n"
             << "wait-text 65535 \"" << font << "\"\n"
             << "snapshot \"" << told << "\" \"Talvane Pictavo\"\n"
             << "key Enter\n";
    script << "wait-window \"Talvane Pictavo\" 240\n"
           << "wait-text 65535 \"Congratulations\"\n"
           << "key Enter\n"
           << "wait-gone \"Encoding Photo Album\" 30\n"
           << "wait-window \"font - Talvane Pictavo\"\n"
           << "command 32791\n";
    const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {},
                                     {"PICTAVO_DESKTOP=1024x768", "FONTCONFIG_FILE=" + config});
    const int exit = WaitForExit(child);
    const std::string log = Log();
    ASSERT_EQ(exit, 0) << log;
    const std::string said = "The font file " + font + " cannot be opened";
    if (c.installed()) {
      EXPECT_NE(log.find(said), std::string::npos) << log;
      EXPECT_EQ(log.find(said), log.rfind(said)) << "told more than once";
    }
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(videos)) made.push_back(entry.path());
    ASSERT_EQ(made.size(), 1u);
    frames[c.what] = GreyFrame(made[0]);
    ASSERT_EQ(frames[c.what].size(), 320u * 240u);
  }
  // The caption shows as it does without the font (in whichever face the desktop takes next): as
  // much yellow-bright ink over the blue photo, where a caption that vanished leaves none.
  const auto ink = [](const std::string& grey) {
    return std::count_if(grey.begin(), grey.end(),
                         [](char v) { return static_cast<unsigned char>(v) > 170; });
  };
  const long absent = ink(frames["absent"]);
  EXPECT_GT(absent, 500) << "the reference shows its caption";
  for (const char* cut : {"cut", "glyphs"}) {
    EXPECT_GT(ink(frames[cut]), absent / 2) << cut << ": ink of the caption against the reference's";
    EXPECT_LT(ink(frames[cut]), absent * 2) << cut << ": ink of the caption against the reference's";
  }
  // The signs lost past the cut show as they do without the font.
  const long signs = ink(frames["absent-signs"]);
  EXPECT_GT(signs, 300) << "the reference shows its signs";
  EXPECT_GT(ink(frames["third"]), signs / 2) << "third: ink of the signs against the reference's";
  EXPECT_LT(ink(frames["third"]), signs * 2) << "third: ink of the signs against the reference's";
}
