// A video album as a new user makes one in the real program on the headless display: photos from
// ~/Pictures/Trip, then the 6 s sample clip from ~/Videos dropped from the desktop and added again
// through Add Video Clips: "My Video Clips" shows the two clips; the album's preview plays them (a
// snapshot, once the log says the middle of the first clip is shown, holds a frame of the clip)
// and its Play button comes back by itself at their end; background music through the photo
// page's music button; the project saved, opened again and saved once more keeps the clip and the
// music. Snapshots: video-e2e-clips.png, video-e2e-playing.png, video-e2e-ended.png,
// video-e2e-music.png, video-e2e-reopened.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class VideoAlbumEndToEndTest : public RegistryFixture {};

// The album sheet's preview area on the 1024 x 768 desktop, which a 16:9 clip fills.
constexpr RECT kPreviewArea{316, 317, 316 + 592, 317 + 333};
// How far on average in a channel (0 to 255) a snapshot of the sample clip in the preview may be
// from ffmpeg's picture of the frame it shows: 1.2 measured, up to 6 for a snapshot taken while
// the next frame is drawn (torn between the two); a frame 2 away is 12 or more, a picture 4
// pixels out of place 8.5, upside down 22, swapped red and blue 112, the black page 125.
constexpr double kSameFrame = 7.0;

struct NearestFrame {
  int index = -1;
  double difference = 255;  // mean over the preview area's pixels and channels
};

// The frame of `clip` that the preview area of the snapshot is nearest to, decoded and scaled to
// the area by ffmpeg.
NearestFrame FindNearestFrame(const pictavo::test::Picture& shot, const std::string& clip) {
  const int w = kPreviewArea.right - kPreviewArea.left, h = kPreviewArea.bottom - kPreviewArea.top;
  const std::string frames = pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-i", clip, "-vf",
                                                     "scale=" + std::to_string(w) + ":" + std::to_string(h),
                                                     "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  const size_t size = static_cast<size_t>(w) * h * 3;
  NearestFrame nearest;
  if (shot.width < kPreviewArea.right || shot.height < kPreviewArea.bottom) return nearest;
  for (size_t n = 0; (n + 1) * size <= frames.size(); ++n) {
    const auto* frame = reinterpret_cast<const unsigned char*>(frames.data() + n * size);
    uint64_t sum = 0;
    for (int y = 0; y < h; ++y) {
      const unsigned char* row = frame + static_cast<size_t>(y) * w * 3;
      const unsigned char* shown =
          &shot.rgb[(static_cast<size_t>(kPreviewArea.top + y) * shot.width + kPreviewArea.left) * 3];
      for (int i = 0; i < w * 3; ++i) sum += static_cast<uint64_t>(std::abs(row[i] - shown[i]));
    }
    const double difference = static_cast<double>(sum) / static_cast<double>(size);
    if (difference < nearest.difference) nearest = {static_cast<int>(n), difference};
  }
  return nearest;
}

}  // namespace

TEST_F(VideoAlbumEndToEndTest, ClipAddedPlayedToItsEndAndKeptWithTheMusic) {
  const fs::path media = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media";
  ASSERT_TRUE(fs::exists(media / "clip.mp4")) << "run samples/make-samples.sh";
  const fs::path home = fs::path(folder.Path()) / "home";
  for (const char* photo : {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg", "bars_small.jpg",
                            "wide_panorama.jpg"}) {
    fs::create_directories(home / "Pictures/Trip");
    fs::copy_file(media / photo, home / "Pictures/Trip" / photo);
  }
  fs::create_directories(home / "Music");
  fs::create_directories(home / "Videos");
  fs::copy_file(media / "music.mp3", home / "Music/music.mp3");
  fs::copy_file(media / "clip.mp4", home / "Videos/clip.mp4");
  const std::string saved = (fs::path(folder.Path()) / "Trip.r7m").string();
  const std::string again = (fs::path(folder.Path()) / "Again.r7m").string();
  const auto shot = [](const char* name) { return pictavo::test::SnapshotPath(name); };
  const std::string playing = shot("video-e2e-playing.png");
  const std::string logBase = (fs::path(folder.Path()) / "home/Documents/Talvane Pictavo").string();
  const std::string logFile = "\"" + logBase + "/zel.log\"";

  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32789\n"
         << "wait-window Open\n"
         << "type " << (home / "Pictures/Trip").string() << "\n"
         << "key Enter\n"
         << "click 1120\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         // The photos' thumbnails are made in the background; each row then shows its size.
         << "wait-item 1022 \"1024 x 768\"\nwait-item 1022 \"720 x 1080\"\nwait-item 1022 \"2400 x 1600\"\n"
         << "wait-item 1022 \"640 x 480\"\nwait-item 1022 \"1920 x 1080\"\n"
         // The clip dragged from the desktop onto the album list makes "My Video Clips"; then the
         // clip page's Add button opens Add Video Clips, which adds it once more.
         << "drop 1072 60 20 " << (home / "Videos/clip.mp4").string() << "\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "click 1489 34 14\n"
         << "wait-window Open\n"
         << "type " << (home / "Videos/clip.mp4").string() << "\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         // The clips' page fills itself on the UI thread as each is added.
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "snapshot \"" << shot("video-e2e-clips.png")
         << "\"\n"
         // The video sheet's second tab: the album preview.
         << "click 1140 190 13\n"
         << "wait-enabled 1445\n"
         << "click 1445\n"
         << "wait-disabled 1445\n"
         // The clip plays on its own clock and the page shows no position: the picture is taken
         // once the log says the middle of the first clip has reached the window.
         << "wait-line " << logFile << " \"Video preview halfway through clip 1 of 2\" 40\n"
         << "snapshot \"" << playing
         << "\"\n"
         // The clip lasts 6 s: Play comes back by itself.
         << "wait-enabled 1445 40\n"
         << "snapshot \"" << shot("video-e2e-ended.png")
         << "\"\n"
         // The photo album, then the photo bar's music button (the eighth).
         << "click 1072 60 20\n"
         << "click 1239 510 14\n"
         << "wait-window Open\n"
         << "type " << (home / "Music/music.mp3").string() << "\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         // The music list and the timeline are filled in on the UI thread.
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "snapshot \"" << shot("video-e2e-music.png") << "\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {},
                                   {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(WaitForExit(child), 0);

  const std::string project = ReadText(saved);
  EXPECT_NE(project.find("name=\"My Video Clips\""), std::string::npos) << project;
  EXPECT_NE(project.find("clip.mp4"), std::string::npos);
  EXPECT_NE(project.find("music.mp3"), std::string::npos);
  const auto log = ReadProgramLog(logBase);
  const std::vector<std::string> wanted = {
      "Video preview of \"My Video Clips\": 2 clips.", "Video preview halfway through clip 1 of 2: frame at ",
      "Video preview halfway through clip 2 of 2: frame at ", "Video preview ended."};
  size_t found = 0;
  for (const std::string& line : log)
    if (found < wanted.size() && line.find(wanted[found]) != std::string::npos) ++found;
  EXPECT_EQ(found, wanted.size());
  // The picture taken while it played is a frame of the clip, as ffmpeg decodes it.
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(playing, &picture)) << playing;
  const NearestFrame nearest = FindNearestFrame(picture, (media / "clip.mp4").string());
  std::printf("video-e2e-playing.png: frame %d of the clip, %.2f apart\n", nearest.index, nearest.difference);
  EXPECT_LT(nearest.difference, kSameFrame) << "the preview shows no frame of the clip";

  // Opened again: the clip and the music are still there, and saved again they stay.
  std::ostringstream reopen;
  reopen << "wait-window \"Trip - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1072 60 110\n"
         << "snapshot \"" << shot("video-e2e-reopened.png") << "\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << again << "\n"
         << "key Enter\n"
         << "wait-file \"" << again << "\"\n"
         << "wait-window \"Again - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t second = StartProgram(folder.Path(), {saved}, reopen.str(), {},
                                    {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(WaitForExit(second), 0);
  const std::string kept = ReadText(again);
  EXPECT_NE(kept.find("name=\"My Video Clips\""), std::string::npos);
  EXPECT_NE(kept.find("clip.mp4"), std::string::npos);
  EXPECT_NE(kept.find("music.mp3"), std::string::npos);
}

// Add Video Clips takes several clips at once, chosen together in its file list.
TEST_F(VideoAlbumEndToEndTest, AddVideoClipsTakesSeveralClipsAtOnce) {
  const fs::path media = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media";
  ASSERT_TRUE(fs::exists(media / "clip.mp4")) << "run samples/make-samples.sh";
  const fs::path videos = fs::path(folder.Path()) / "home/Videos";
  fs::create_directories(videos);
  for (const char* name : {"first.mp4", "second.mp4"}) fs::copy_file(media / "clip.mp4", videos / name);
  const std::string saved = (fs::path(folder.Path()) / "Clips.r7m").string();
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 33996\n"
         << "wait-window Open\n"
         << "type " << videos.string() << "\n"
         << "key Enter\n"
         << "click 1120\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Clips - Talvane Pictavo\"\n"
         << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {},
                                     {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy"})),
            0);
  const std::string project = ReadText(saved);
  for (const char* name : {"first.mp4", "second.mp4"})
    EXPECT_NE(project.find(name), std::string::npos) << name << " is not in the album";
}

// The smallest window with the file panel pulled down over the album editor leaves the album
// sheet 100 pixels high: the video album's preview still shows its Play and Stop buttons whole,
// and they play and stop the clip. Snapshot: video-e2e-low-sheet.png.
TEST_F(VideoAlbumEndToEndTest, ALowSheetStillShowsPlayAndStop) {
  const fs::path media = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media";
  ASSERT_TRUE(fs::exists(media / "clip.mp4")) << "run samples/make-samples.sh";
  const fs::path videos = fs::path(folder.Path()) / "home/Videos";
  fs::create_directories(videos);
  fs::copy_file(media / "clip.mp4", videos / "clip.mp4");
  SetSavedWindow(920, 700, 490);
  const std::string saved = (fs::path(folder.Path()) / "Low.r7m").string();
  const std::string shot = pictavo::test::SnapshotPath("video-e2e-low-sheet.png");
  const std::string logFile =
      "\"" + (fs::path(folder.Path()) / "home/Documents/Talvane Pictavo/zel.log").string() + "\"";
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 33996\n"
         << "wait-window Open\n"
         << "type " << (videos / "clip.mp4").string() << "\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "click 1140 190 13\n"
         << "wait-enabled 1445\n"
         << "snapshot \"" << shot
         << "\" \"Untitled - Talvane Pictavo\"\n"
         // Clicked where the user sees them: a button outside the page would take no click.
         << "click 1445\n"
         << "wait-line " << logFile << " \"Video preview halfway through clip 1 of 1\" 40\n"
         << "click 1447\n"
         << "wait-enabled 1445\n"
         << pictavo::test::SaveAsSteps(saved, "Low - Talvane Pictavo") << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {},
                                     {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy"})),
            0);
}

// A clip of 2 s whose header claims ten hours goes in as what it holds: the clip page shows its
// 2 s (snapshot video-e2e-claimed-length.png) and the saved project keeps 2 s, not 10:00:00.
TEST_F(VideoAlbumEndToEndTest, AClipIsAsLongAsWhatItHolds) {
  const fs::path videos = fs::path(folder.Path()) / "home/Videos";
  fs::create_directories(videos);
  const std::string clip = (videos / "claims.mp4").string();
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc=size=320x240:rate=25:duration=2", "-c:v", "mpeg4", clip}));
  // The movie header's length, after its version, flags, two times and time scale: ten hours.
  std::string bytes = ReadText(clip);
  const size_t at = bytes.find("mvhd");
  ASSERT_NE(at, std::string::npos);
  const auto byte = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  const uint32_t claimed = (byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19)) * 36000;
  for (int i = 0; i < 4; ++i) bytes[at + 20 + i] = static_cast<char>(claimed >> (24 - 8 * i));
  std::ofstream(clip, std::ios::binary) << bytes;
  const std::string saved = (fs::path(folder.Path()) / "Claims.r7m").string();
  const std::string shot = pictavo::test::SnapshotPath("video-e2e-claimed-length.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 33996\n"
         << "wait-window Open\n"
         << "type " << clip << "\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "snapshot \"" << shot << "\" \"Untitled - Talvane Pictavo\"\n"
         << pictavo::test::SaveAsSteps(saved, "Claims - Talvane Pictavo") << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {},
                                     {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy"})),
            0);
  std::smatch found;
  const std::string project = ReadText(saved);
  ASSERT_TRUE(std::regex_search(project, found, std::regex(R"re(<clip\s[^>]*\bduration="(\d+)")re")))
      << project;
  EXPECT_NEAR(std::stod(found[1].str()), 2000.0, 150.0) << project;
}
