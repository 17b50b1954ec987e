// The video output with the real ffmpeg: a project becomes one file per album, named as the
// output page shows, with the length, frames, size, rate and streams the albums call for; and a
// run that cannot finish ends promptly, says why and leaves no file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/TimelineDecode.h"
#include "modules/log/Log.h"
#include "platform/media/ExitWindows.h"
#include "platform/res/ResourceModule.h"
#include "render/PhotoCache.h"
#include "render/SlidePictures.h"
#include "shell/SlideshowApp.h"
#include "tests/render/VideoOutputFixture.h"
#include "tests/support/HdrClip.h"
#include "tests/support/MarkedClip.h"
#include "tests/support/SeeThroughPictures.h"
#include "tests/support/SnapshotPath.h"
#include "tests/support/SoundLevel.h"
#include "tests/support/Tones.h"

using rendertest::Probe;
using rendertest::VideoOutputTest;
namespace fs = std::filesystem;

// One output group a test, so that each fits its time on a loaded machine too.
struct OutputCase {
  const char* group;
  const char* extension;
  const char* videoCodec;
  const char* audioCodec;
};
const OutputCase kOutputCases[] = {
    {"MP4", "mp4", "h264", "aac"},
    {"AVI", "avi", "mpeg4", "mp3"},
    {"WebM", "webm", "vp8", "vorbis"},
};
// gtest prints a case by its group, not by its bytes.
void PrintTo(const OutputCase& c, std::ostream* out) {
  *out << c.group;
}
class EveryGroupTest : public VideoOutputTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(EveryGroupTest, EveryAlbumBecomesAFileAsLongAsTheAlbum) {
  MakeTwoAlbumProject();
  {
    const OutputCase& c = GetParam();
    UseGroup(c.group);
    const int fps = GetProject()->Get_nFramesPerSecond();
    ASSERT_EQ(fps, 25);
    CEncodeVideoDlg dlg;
    const Run run = Encode(dlg);
    ASSERT_TRUE(run.finished) << c.group;
    EXPECT_EQ(run.result, 1u) << c.group << ": " << static_cast<LPCTSTR>(dlg.GetLastFailure());
    EXPECT_EQ(run.albumsStarted, (std::vector<WPARAM>{0, 1})) << c.group;
    EXPECT_GT(run.progressReports, 0) << c.group;

    for (int a = 0; a < 2; ++a) {
      const auto* album = static_cast<const CDVDAlbumImage*>(GetProject()->GetAlbum(a));
      const std::string file = m_dir / ("out/" + std::string(c.group) + "/Trip_" +
                                        std::string(album->Get_strAlbumName()) + "." + c.extension);
      ASSERT_TRUE(fs::exists(file)) << file;
      const int seconds = album->GetTotalLength();
      EXPECT_EQ(Probe(file, "stream=codec_name", "v:0"), c.videoCodec) << file;
      EXPECT_EQ(Probe(file, "stream=codec_name", "a:0"), c.audioCodec) << file;
      EXPECT_EQ(Probe(file, "stream=width,height", "v:0"), "320\n240") << file;
      EXPECT_EQ(Probe(file, "stream=r_frame_rate", "v:0"), "25/1") << file;
      EXPECT_EQ(Probe(file, "stream=nb_read_frames", "v:0"), std::to_string(seconds * fps)) << file;
      EXPECT_NEAR(std::stod(Probe(file, "format=duration")), seconds, 0.1) << file;
      EXPECT_NEAR(
          std::stod(Probe(file, "stream=duration", "a:0") == "N/A" ? Probe(file, "format=duration")
                                                                   : Probe(file, "stream=duration", "a:0")),
          seconds, 0.1)
          << file;
    }
    for (const auto& file : OutputFiles()) EXPECT_EQ(file.find(".partial"), std::string::npos) << file;
  }
}
INSTANTIATE_TEST_SUITE_P(VideoOutputTest, EveryGroupTest, ::testing::ValuesIn(kOutputCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) {
                           return std::string(info.param.group);
                         });

TEST_F(VideoOutputTest, OutputFilesAreNamedAfterTheProjectAndTheAlbum) {
  struct Case {
    const char* project;  // "" untitled
    const char* album;
    std::vector<const char*> existing;
    const char* name;
    const char* written = nullptr;  // where the data model last wrote it, when not the project itself
  };
  const Case kCases[] = {
      {"", "Summer", {}, "Summer.mp4"},
      {"", "Summer", {"Summer.mp4"}, "Summer_0001.mp4"},
      {"", "Summer", {}, "Summer.mp4", "untitled-copy.r7m"},
      {"Trip.r7m", "Summer", {}, "Trip_Summer.mp4"},
      {"Holiday.r7m", "Summer", {}, "Holiday_Summer.mp4", "untitled-copy.r7m"},  // saved from an untitled one
      {"Trip.r7m", "Summer", {"Trip_Summer.mp4", "Trip_Summer_0001.mp4"}, "Trip_Summer_0002.mp4"},
      // A partial file is a video another copy is writing under that name.
      {"Trip.r7m", "Summer", {"Trip_Summer.mp4.partial"}, "Trip_Summer_0001.mp4"},
      {"Trip.r7m", "a/b: c?", {}, "Trip_a_b_ c_.mp4"},
      {"Trip.r7m", "Say \"Cheese\" & Smile | Été 東京", {}, "Trip_Say _Cheese_ & Smile _ Été 東京.mp4"},
  };
  for (const auto& c : kCases) {
    fs::remove_all(m_dir / "out");
    GetProject()->NewProject();
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), c.album);
    if (*c.project) ASSERT_TRUE(GetProject()->SaveToFile((m_dir / c.project).c_str()));
    if (c.written) ASSERT_TRUE(GetProject()->SaveToFile((m_dir / c.written).c_str()));
    theApp.SetProjectPath(*c.project ? (m_dir / c.project).c_str() : "");
    fs::create_directories(m_dir / "out/MP4");
    for (const char* existing : c.existing)
      rendertest::WriteWholeFile(m_dir / ("out/MP4/" + std::string(existing)), "x");
    CEncodeVideoDlg dlg;
    EXPECT_EQ(std::string(dlg.MakeOutputFileName(album)), m_dir / ("out/MP4/" + std::string(c.name)))
        << c.album;
  }
}

TEST_F(VideoOutputTest, TheCommandUsesTodaysOptionsAndPassesNamesAsTheyAre) {
  struct Case {
    const char* group;
    std::vector<std::string> audio;  // what follows the sample rate of the output
  };
  const Case kCases[] = {
      {"MP4", {"-b:a", "128k", "-c:a", "aac"}},
      {"AVI", {"-b:a", "128k", "-c:a", "libmp3lame"}},
      {"WebM", {"-b:a", "128k", "-c:a", "libvorbis"}},
  };
  const std::string title = "Say \"Cheese\" & Smile | Été";
  for (const auto& c : kCases) {
    CAVOutputProfile* profile = UseGroup(c.group);
    profile->GetOption(AVOPT_AUDIO_BITRATE)->strValue = "128";
    const auto argv = CEncodeVideoDlg::BuildFfmpegCommand(*profile, title.c_str(), TRUE, "/out/a b.mp4");
    ASSERT_GT(argv.size(), 4u);
    const std::vector<std::string> inputs = {"-f",
                                             "s16le",
                                             "-ac",
                                             "2",
                                             "-ar",
                                             std::string(profile->Get_strAudioSampleRate()),
                                             "-i",
                                             R"(\\.\pipe\zorv_vqrtz_pcm_pp)",
                                             "-f",
                                             "yuv4mpegpipe",
                                             "-i",
                                             R"(\\.\pipe\zorv_vqrtz_yuv420_pp)",
                                             "-y",
                                             "-metadata",
                                             "title=" + title};
    EXPECT_TRUE(std::equal(inputs.begin(), inputs.end(), argv.begin() + 1)) << c.group;
    EXPECT_TRUE(std::search(argv.begin(), argv.end(), c.audio.begin(), c.audio.end()) != argv.end())
        << c.group;
    const std::vector<std::string> video = {"-b:v", "600k", "-s", "320x240", "-aspect", "320:240"};
    EXPECT_TRUE(std::search(argv.begin(), argv.end(), video.begin(), video.end()) != argv.end()) << c.group;
    EXPECT_EQ(argv.back(), "file:/out/a b.mp4");
  }
}

TEST_F(VideoOutputTest, NamesWithQuotesAmpersandsBarsAndAccentsReachTheFileIntact) {
  const std::string name = "Say \"Cheese\" & Smile | Été 東京";
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), name.c_str());
  rendertest::AddSlide(*album, Photo("one.jpg", 320, 240, RGB(200, 0, 0)), 1, 1, "Fade[TransitionLib]");
  ASSERT_TRUE(GetProject()->SaveToFile((m_dir / "Trip.r7m").c_str()));
  theApp.SetProjectPath((m_dir / "Trip.r7m").c_str());
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::string file = m_dir / "out/MP4/Trip_Say _Cheese_ & Smile _ Été 東京.mp4";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(std::string(dlg.GetLastOutputFile()), file);
  EXPECT_EQ(Probe(file, "format_tags=title"), name);
}

// 80 Japanese characters are 240 bytes: with the project's name, a number and the partial file's
// ending the name would pass the 255 bytes a file name may hold. The album's part is cut on a
// character boundary, the same stem for every number; the title keeps the whole name.
TEST_F(VideoOutputTest, ALongAlbumNameIsCutToAFileNameThatFits) {
  std::string name;
  for (int i = 0; i < 80; ++i) name += "\xE5\x86\x99";  // 80 characters, 240 bytes
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), name.c_str());
  rendertest::AddSlide(*album, Photo("one.jpg", 320, 240, RGB(0, 0, 200)), 1, 1, "Fade[TransitionLib]");
  ASSERT_TRUE(GetProject()->SaveToFile((m_dir / "Trip.r7m").c_str()));
  theApp.SetProjectPath((m_dir / "Trip.r7m").c_str());
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  // 255 less "_99999.mp4.partial" leaves 237 bytes: "Trip_" and 77 whole characters.
  const std::string stem = "Trip_" + name.substr(0, 77 * 3);
  const std::string file = m_dir / ("out/MP4/" + stem + ".mp4");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(std::string(dlg.GetLastOutputFile()), file);
  EXPECT_EQ(Probe(file, "format_tags=title"), name);
  EXPECT_NEAR(std::stod(Probe(file, "format=duration")), album->GetTotalLength(), 0.1);
  EXPECT_EQ(std::string(dlg.MakeOutputFileName(album)), m_dir / ("out/MP4/" + stem + "_0001.mp4"));
}

TEST_F(VideoOutputTest, AnFfmpegKilledMidRunFailsTheRunAndLeavesNoFile) {
  MakeLongAlbum("Long");
  CEncodeVideoDlg dlg;
  bool killed = false;
  const Run run = Encode(dlg, [&] { killed = KillOwnFfmpeg(); });
  ASSERT_TRUE(killed);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.result, 0u);
  EXPECT_NE(std::string(dlg.GetLastFailure()).find("ffmpeg"), std::string::npos)
      << static_cast<LPCTSTR>(dlg.GetLastFailure());
  EXPECT_NE(std::string(dlg.GetLastFailure()).find("signal 9"), std::string::npos)
      << static_cast<LPCTSTR>(dlg.GetLastFailure());
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
}

TEST_F(VideoOutputTest, CancelStopsEveryWorkerAndLeavesNoFile) {
  MakeLongAlbum("Long");
  MakeLongAlbum("Longer");
  CEncodeVideoDlg dlg;
  bool allStopped = false;
  const Run run = Encode(dlg, [&] {
    dlg.StopWorkers();
    // StopWorkers came back because the three workers of the album ended, not by its time limit.
    allStopped = WaitForMultipleObjects(3, dlg.m_hWorkerEvents, TRUE, 0) == WAIT_OBJECT_0;
  });
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(allStopped);
  EXPECT_EQ(run.result, 0u);
  EXPECT_EQ(run.albumsStarted, std::vector<WPARAM>{0});
  EXPECT_EQ(std::string(dlg.GetLastFailure()), "The video output was cancelled.");
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
}

TEST_F(VideoOutputTest, AnOutputFolderThatCannotBeWrittenFailsAtOnce) {
  struct Case {
    const char* name;
    std::string outputPath;
    bool readOnly;
    const char* says;
  };
  rendertest::WriteWholeFile(m_dir / "a-file", "x");
  std::vector<Case> cases = {{"below a file", m_dir / "a-file/out", false, "cannot be made"}};
  if (::geteuid() != 0) cases.push_back({"read-only", m_dir / "out", true, "cannot be written"});
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  rendertest::AddSlide(*album, Photo("one.jpg", 320, 240, RGB(200, 0, 0)), 1, 1, "Fade[TransitionLib]");
  for (const auto& c : cases) {
    m_manager->Set_strOutputPath(c.outputPath.c_str());
    if (c.readOnly) {
      fs::create_directories(c.outputPath + "/MP4");
      fs::permissions(c.outputPath + "/MP4", fs::perms::owner_read | fs::perms::owner_exec);
    }
    CEncodeVideoDlg dlg;
    const Run run = Encode(dlg);
    ASSERT_TRUE(run.finished) << c.name;
    EXPECT_EQ(run.result, 0u) << c.name;
    EXPECT_NE(std::string(dlg.GetLastFailure()).find(c.says), std::string::npos)
        << c.name << ": " << static_cast<LPCTSTR>(dlg.GetLastFailure());
    EXPECT_EQ(run.progressReports, 0) << "ffmpeg never started: " << c.name;
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{}) << c.name;
  }
}

// An ffmpeg that fails tells the user why in its own error lines: no statistics, no closing
// "Conversion failed!", and the partial file is gone.
TEST_F(VideoOutputTest, AFailingFfmpegIsReportedInItsOwnWords) {
  struct Case {
    const char* name;
    const char* stderrText;
    const char* says;
  };
  const Case kCases[] = {
      {"full disk",
       "Stream mapping:\n  Stream #0:0 -> #0:0 (rawvideo (native) -> h264 (libx264))\n"
       "[mp4 @ 0x55d1] av_interleaved_write_frame(): No space left on device\n"
       "[out#0/mp4 @ 0x55d1] video:1234kB audio:56kB subtitle:0kB muxing overhead: unknown\n"
       "frame=  100 fps=0.0 q=-1.0 Lsize=    1234kB time=00:00:04.00 bitrate=2527.3kbits/s\n"
       "[libx264 @ 0x55d1] frame I:1     Avg QP:20.00  size: 12345\n"
       "Conversion failed!\n",
       "No space left on device"},
      {"missing codec", "Unknown encoder 'libx264'\nConversion failed!\n", "Unknown encoder 'libx264'"},
  };
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  rendertest::AddSlide(*album, Photo("one.jpg", 320, 240, RGB(200, 0, 0)), 1, 1, "Fade[TransitionLib]");
  const std::string path = getenv("PATH");
  const std::string bin = m_dir / "fakebin";
  fs::create_directories(bin);
  for (const auto& c : kCases) {
    rendertest::WriteWholeFile(bin + "/ffmpeg",
                               std::string("#!/bin/sh\ncat >&2 <<'END'\n") + c.stderrText + "END\nexit 1\n");
    fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    CEncodeVideoDlg dlg;
    const Run run = Encode(dlg);
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(run.finished) << c.name;
    EXPECT_EQ(run.result, 0u) << c.name;
    const std::string failure(dlg.GetLastFailure());
    EXPECT_NE(failure.find(c.says), std::string::npos) << c.name << ": " << failure;
    for (const char* noise : {"frame=", "video:", "Conversion failed", "Avg QP", "Stream"})
      EXPECT_EQ(failure.find(noise), std::string::npos) << c.name << ": " << failure;
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{}) << c.name;
  }
}

// An ffmpeg that reads both pipes to their end and exits with 0 over a file that is not the album's
// video (bytes no player reads, a video without sound, a second of it) is no success: the user
// reads what is wrong, no file is left and nothing is called finished. A stand-in that writes the
// whole video is one.
TEST_F(VideoOutputTest, AFileThatIsNotTheAlbumsVideoIsNoSuccess) {
  std::string real;
  for (const auto& folder : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (access((std::string(folder) + "/ffmpeg").c_str(), X_OK) == 0) real = std::string(folder) + "/ffmpeg";
  ASSERT_FALSE(real.empty());
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  for (int i = 0; i < 4; ++i)
    rendertest::AddSlide(*album, Photo("p" + std::to_string(i) + ".jpg", 320, 240, RGB(200, 40 * i, 0)), 1, 2,
                         "Fade[TransitionLib]");
  const int seconds = album->GetTotalLength();
  ASSERT_GE(seconds, 6);
  const std::string picture = real + " -v error -f lavfi -i testsrc=size=320x240:rate=25:duration=";
  const std::string sound = " -f lavfi -i sine=duration=";
  struct Case {
    const char* what;
    std::string writes;  // the shell command that makes "$out"
    std::string says;    // empty: the run succeeds
  };
  const std::string d = std::to_string(seconds);
  const Case kCases[] = {
      {"random bytes", "head -c 300000 /dev/urandom > \"$out\"",
       "ffmpeg ended without an error, but what it wrote is no video or sound file that a player can read. "
       "The "
       "file was removed."},
      {"no sound", picture + d + " -c:v mpeg4 -f mp4 -y \"$out\"",
       "ffmpeg ended without an error, but what it wrote holds no sound. The file was removed."},
      {"a second of it", picture + "1" + sound + "1 -c:v mpeg4 -c:a aac -f mp4 -y \"$out\"",
       "ffmpeg ended without an error, but what it wrote lasts 1 s where " + d +
           " s were asked for. The file was removed."},
      {"the whole video", picture + d + sound + d + " -c:v mpeg4 -c:a aac -f mp4 -y \"$out\"", ""},
  };
  const std::string path = getenv("PATH");
  const std::string bin = m_dir / "fakebin";
  fs::create_directories(bin);
  for (const auto& c : kCases) {
    // Reads both pipes as ffmpeg does (the sound first), then writes its file and exits with 0.
    rendertest::WriteWholeFile(bin + "/ffmpeg",
                               "#!/bin/sh\n"
                               "pcm=; yuv=; prev=; out=\n"
                               "for a; do\n"
                               "  if [ \"$prev\" = -i ]; then if [ -z \"$pcm\" ]; then pcm=$a; else "
                               "yuv=$a; fi; fi\n"
                               "  prev=$a; out=${a#file:}\n"  // the output comes as ffmpeg takes it
                               "done\n"
                               "cat \"$pcm\" > /dev/null & cat \"$yuv\" > /dev/null; wait\n" +
                                   c.writes + "\nexit 0\n");
    fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    CEncodeVideoDlg dlg;
    const Run run = Encode(dlg);
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(run.finished) << c.what;
    const std::string failure(dlg.GetLastFailure());
    if (c.says.empty()) {
      EXPECT_EQ(run.result, 1u) << c.what << ": " << failure;
      EXPECT_EQ(OutputFiles(), std::vector<std::string>{m_dir / "out/MP4/Summer.mp4"}) << c.what;
      fs::remove_all(m_dir / "out/MP4");
      continue;
    }
    EXPECT_EQ(run.result, 0u) << c.what;
    EXPECT_EQ(failure, c.says) << c.what;
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{}) << c.what;
  }
}

// A video output that was killed leaves its partial file; the next output into that folder
// removes it, but not one that another run is writing (it holds its lock). Nothing that looks
// finished is ever left.
TEST_F(VideoOutputTest, PartialFilesOfAKilledRunAreRemoved) {
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  rendertest::AddSlide(*album, Photo("one.jpg", 320, 240, RGB(200, 0, 0)), 1, 1, "Fade[TransitionLib]");
  const std::string folder = m_dir / "out/MP4";
  fs::create_directories(folder);
  const std::string killed = folder + "/Trip_Winter.mp4.partial";
  const std::string busy = folder + "/Other_Album.mp4.partial";
  rendertest::WriteWholeFile(killed, "half a video");
  rendertest::WriteWholeFile(busy, "a video being written");
  // Both made by a run of the program, which marks its partial files.
  for (const std::string& made : {killed, busy})
    ASSERT_EQ(::setxattr(made.c_str(), "user.pictavo.output", "video", 5, 0), 0);
  const int held = open(busy.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  close(held);
  std::vector<std::string> files = OutputFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{busy, folder + "/Summer.mp4"}));
}

TEST(ShutdownComputer, AsksTheSessionToPowerOffWithoutForcingPrograms) {
  std::vector<std::vector<std::string>> asked;
  pictavo::media::SetSessionCommandRunner([&](const std::vector<std::string>& argv) {
    asked.push_back(argv);
    return pictavo::media::SessionCommandOutcome::kAccepted;
  });
  EXPECT_EQ(ShutdownComputer(), 1);
  pictavo::media::SetSessionCommandRunner(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front(), pictavo::media::SessionEndCommands(EWX_SHUTDOWN | EWX_POWEROFF).front());
}

TEST_F(VideoOutputTest, AVideoAlbumBecomesAFileOfItsClips) {
  const std::string clip = m_dir / "clips/walk.mp4";
  fs::create_directories(m_dir / "clips");
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                               "sine=duration=3", "-c:v", "mpeg4", "-c:a", "aac", "-shortest", clip}));
  ASSERT_TRUE(AddClipAlbum("Clips", clip));
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::string file = m_dir / "out/MP4/Clips.mp4";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(Probe(file, "stream=nb_read_frames", "v:0"), "75");
  EXPECT_NEAR(std::stod(Probe(file, "format=duration")), 3.0, 0.1);
  EXPECT_EQ(dlg.m_nAlbumFrameTotal.load(), 75u);
}

TEST_F(VideoOutputTest, APhoneClipIsUprightInItsOwnShape) {
  // Upright 9:16, stored landscape with a display matrix, as a phone stores it.
  const std::string clip = m_dir / "clips/phone.mp4";
  fs::create_directories(m_dir / "clips");
  ASSERT_TRUE(pictavo::test::MakeMarkedClip(clip, {108, 192, 1.0, "1", true}));
  ASSERT_EQ(Probe(clip, "stream_side_data=rotation", "v:0"), "-90");
  ASSERT_TRUE(AddClipAlbum("Phone", clip));
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::string file = m_dir / "out/MP4/Phone.mp4";
  const int width = std::stoi(Probe(file, "stream=width", "v:0"));
  const int height = std::stoi(Probe(file, "stream=height", "v:0"));
  const std::string raw = m_dir / "frame.rgb";
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", "0.5", "-i", file,
                               "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw}));
  const std::string rgb = pictavo::test::ReadWholeFile(raw);
  ASSERT_EQ(rgb.size(), size_t(width) * height * 3);
  const auto marks = pictavo::test::MeasureMarks(reinterpret_cast<const unsigned char*>(rgb.data()),
                                                 width * 3, 1.0, 0, 0, width, height);
  EXPECT_NEAR(marks.round, 1.0, 0.03);
  EXPECT_TRUE(marks.Upright(width * 0.02))
      << "bar at " << marks.barX << "," << marks.barY << ", disk at " << marks.diskX << "," << marks.diskY;
  EXPECT_NEAR(marks.shape, 108.0 / 192.0, 0.03 * 108.0 / 192.0);
  std::printf("phone clip in %dx%d: disk %.3f, picture %.4f (9:16 is 0.5625)\n", width, height, marks.round,
              marks.shape);
}

TEST_F(VideoOutputTest, HdrClipsComeOutAsSdrPictures) {
  struct Case {
    const char* name;
    pictavo::test::HdrClip clip;
  };
  const Case kCases[] = {{"PQ", {"smpte2084", true}}, {"HLG", {"arib-std-b67", false}}};
  constexpr int kWidth = 320, kHeight = 180;
  fs::create_directories(m_dir / "clips");
  for (const Case& c : kCases) {
    const std::string clip = m_dir / ("clips/" + std::string(c.name) + ".mp4");
    std::vector<std::string> make = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    for (const std::string& arg : pictavo::test::HdrClipArgs(c.clip, kWidth, kHeight)) make.push_back(arg);
    make.push_back(clip);
    ASSERT_TRUE(rendertest::Run(make)) << c.name;
    GetProject()->NewProject();
    ASSERT_TRUE(AddClipAlbum(c.name, clip));
    CEncodeVideoDlg dlg;
    const Run run = Encode(dlg);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
    const std::string file = m_dir / ("out/MP4/" + std::string(c.name) + ".mp4");
    const int width = std::stoi(Probe(file, "stream=width", "v:0"));
    const int height = std::stoi(Probe(file, "stream=height", "v:0"));
    // The made file against the clip brought to SDR by ffmpeg's own chain, each decoded by ffmpeg:
    // the disk's middle and the white beside it (the 16:9 picture fills the frame's width).
    const std::string made = pictavo::test::RgbFrame(file, 0.5, "", width, height);
    const std::string judge =
        pictavo::test::RgbFrame(clip, 0.5, pictavo::test::SdrChain(true), width, height);
    ASSERT_EQ(made.size(), size_t(width) * height * 3) << c.name;
    ASSERT_EQ(judge.size(), made.size()) << c.name;
    const auto patch = [&](const std::string& rgb, double fx, int channel) {
      const int cx = int(fx * width), cy = height / 2;
      double sum = 0;
      for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
          sum += static_cast<unsigned char>(rgb[(size_t(y) * width + x) * 3 + channel]);
      return sum / 25;
    };
    double difference = 0;
    for (const double fx : {0.5, 0.85})
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(patch(made, fx, channel), patch(judge, fx, channel), 4)
            << c.name << " at " << fx << " channel " << channel;
        difference += std::abs(patch(made, fx, channel) - patch(judge, fx, channel)) / 6;
      }
    std::printf(
        "%s clip in %dx%d: white %.0f (ffmpeg's chain %.0f), disk (%.0f, %.0f, %.0f) against (%.0f, %.0f, "
        "%.0f); "
        "mean difference %.2f levels\n",
        c.name, width, height, patch(made, 0.85, 1), patch(judge, 0.85, 1), patch(made, 0.5, 0),
        patch(made, 0.5, 1), patch(made, 0.5, 2), patch(judge, 0.5, 0), patch(judge, 0.5, 1),
        patch(judge, 0.5, 2), difference);
  }
}

TEST_F(VideoOutputTest, AnAlbumWhosePartiesCannotStartFailsAtOnce) {
  struct Case {
    const char* name;
    const char* path;      // PATH while the run starts ffmpeg
    const char* channels;  // of the profile's sound
    const char* says;
  };
  // An "ffmpeg" that ends at once with 0 and not a word: it still gets a reason.
  const std::filesystem::path quiet = m_dir / "quiet-ffmpeg";
  std::filesystem::create_directories(quiet);
  std::ofstream(quiet / "ffmpeg") << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(quiet / "ffmpeg", std::filesystem::perms::owner_all);
  const std::string quietPath = quiet.string();
  const Case kCases[] = {
      {"ffmpeg missing", "/nonexistent", "2", "ffmpeg could not be started"},
      // Seen as not starting, as not opening a pipe or as ending without a file, by when the run
      // notices the end: each time a reason follows.
      {"ffmpeg ending at once", quietPath.c_str(), "2", "ffmpeg"},
      {"music decoder refusing", nullptr, "3", "music of the album could not be decoded"},
  };
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  rendertest::AddSlide(*album, Photo("one.jpg", 320, 240, RGB(200, 0, 0)), 1, 1, "Fade[TransitionLib]");
  const std::string path = getenv("PATH");
  for (const auto& c : kCases) {
    UseGroup("MP4")->GetOption(AVOPT_AUDIO_CHANNELS)->strValue = c.channels;
    if (c.path != nullptr) setenv("PATH", c.path, 1);
    CEncodeVideoDlg dlg;
    const Run run = Encode(dlg);
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(run.finished) << c.name;
    EXPECT_EQ(run.result, 0u) << c.name;
    const std::string failure(dlg.GetLastFailure());
    EXPECT_NE(failure.find(c.says), std::string::npos) << c.name << ": " << failure;
    EXPECT_FALSE(failure.ends_with(": ")) << c.name << ": a reason without its words";
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{}) << c.name;
  }
}

namespace {

// The colour of the pixel at (`x`, `y`) (shares of the frame) of the frame `seconds` into `video`,
// decoded by ffmpeg.
COLORREF FramePixel(const std::string& video, double seconds, double x, double y) {
  const std::string size = rendertest::Probe(video, "stream=width,height", "v:0");
  int width = 0, height = 0;
  if (std::sscanf(size.c_str(), "%d\n%d", &width, &height) != 2) return CLR_INVALID;
  const std::string raw =
      pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds), "-i",
                              video, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (raw.size() != static_cast<size_t>(width) * height * 3) return CLR_INVALID;
  const size_t at = (static_cast<size_t>(std::lround(y * (height - 1))) * width +
                     static_cast<size_t>(std::lround(x * (width - 1)))) *
                    3;
  return RGB(static_cast<unsigned char>(raw[at]), static_cast<unsigned char>(raw[at + 1]),
             static_cast<unsigned char>(raw[at + 2]));
}

}  // namespace

// Pictures with transparency (a logo on nothing, a picture half see-through, as PNG and as a
// 32-bit BMP) over an album of a colour of its own: the video shows that colour where the picture
// is transparent and the even mix where it is half so, as ffmpeg decodes the frames. The colour
// stored under the transparent pixels (magenta) never shows.
TEST_F(VideoOutputTest, TransparentPicturesShowTheAlbumsBackground) {
  using pictavo::test::SeeThrough;
  constexpr COLORREF kBackground = RGB(30, 90, 200);
  struct Picture {
    const char* name;
    SeeThrough kind;
    bool bmp;
  };
  const Picture kPictures[] = {{"disc.png", SeeThrough::kDiscOnNothing, false},
                               {"half.png", SeeThrough::kHalfSeeThrough, false},
                               {"disc.bmp", SeeThrough::kDiscOnNothing, true}};
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Logos");
  album->Set_clrBackground(kBackground);
  fs::create_directories(m_dir / "photos");
  for (const Picture& p : kPictures) {
    const std::string path = m_dir / ("photos/" + std::string(p.name));
    ASSERT_TRUE(p.bmp ? pictavo::test::WriteSeeThroughBmp(path, p.kind, 160, 120)
                      : pictavo::test::WriteSeeThroughPng(path, p.kind, 160, 120));
    rendertest::AddSlide(*album, path, 0, 2, "None[TransitionLib]");
  }
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::vector<std::string> made = OutputFiles();
  ASSERT_EQ(made.size(), 1u);
  for (size_t i = 0; i < std::size(kPictures); ++i)
    for (const pictavo::test::SeenPoint& point : pictavo::test::SeenPoints(kPictures[i].kind, kBackground)) {
      const COLORREF seen = FramePixel(made[0], 1.0 + 2.0 * static_cast<double>(i), point.x, point.y);
      EXPECT_TRUE(pictavo::test::NearColour(seen, point.colour, 16))
          << kPictures[i].name << ", " << point.what << ": " << int(GetRValue(seen)) << ","
          << int(GetGValue(seen)) << "," << int(GetBValue(seen));
    }
}

// A clip that holds only sound when the video is made (a recording saved over the clip the user
// added): its sound plays in the video, and the job's end does not call it black and silent, as it
// would a clip that can no longer be read (a clip of sound alone shows black by its nature).
TEST_F(VideoOutputTest, AClipOfSoundAloneIsNoDamagedClip) {
  const std::string clip = m_dir / "clips/voice.mp4";
  fs::create_directories(m_dir / "clips");
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                               "sine=duration=3", "-c:v", "mpeg4", "-c:a", "aac", "-shortest", clip}));
  ASSERT_TRUE(AddClipAlbum("Voice", clip));
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "sine=frequency=440:duration=3", "-c:a", "aac", clip}));
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  EXPECT_TRUE(pictavo::data::DamagedClips().empty()) << pictavo::data::DamagedClips().front();
  const std::vector<std::string> made = OutputFiles();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_GT(pictavo::test::MeasureSound(made[0]).maxDb, -40) << "the clip's sound is in the video";
}

namespace {

// The mean colour of a 9 x 9 patch around the middle of an RGB24 picture.
std::array<int, 3> MiddleColour(const std::string& rgb, int width, int height) {
  std::array<int, 3> sum{};
  for (int y = height / 2 - 4; y <= height / 2 + 4; ++y)
    for (int x = width / 2 - 4; x <= width / 2 + 4; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += static_cast<unsigned char>(rgb[(size_t(y) * width + x) * 3 + c]);
  for (int& s : sum) s /= 81;
  return sum;
}

// How combed an RGB24 picture is: the mean of how far each pixel's grey stands from the mean of
// the pixels above and below it.
double Combing(const std::string& rgb, int width, int height) {
  const auto grey = [&](int x, int y) {
    const size_t at = (size_t(y) * width + x) * 3;
    return (static_cast<unsigned char>(rgb[at]) + static_cast<unsigned char>(rgb[at + 1]) +
            static_cast<unsigned char>(rgb[at + 2])) /
           3.0;
  };
  double sum = 0;
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 0; x < width; ++x) sum += std::abs(2 * grey(x, y) - grey(x, y - 1) - grey(x, y + 1)) / 2;
  return sum / (double(width) * (height - 2));
}

// The log's lines that name `what`.
std::vector<std::string> LogLinesNaming(const std::string& what) {
  pictavo::log::Flush();
  std::vector<std::string> lines;
  std::ifstream in(pictavo::log::CurrentPath());
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) lines.push_back(line);
  return lines;
}

}  // namespace

// Clips as users have them, each its own colour with a tone, the sound the first stream (as a
// plain `ffmpeg -i clip out.flv` writes it): each shows its own picture in the video, one after
// the other, and none is called damaged.
TEST_F(VideoOutputTest, ClipsWithTheirSoundFirstShowTheirOwnPictureInEveryContainer) {
  struct Case {
    const char* name;
    const char* colour;
    std::vector<std::string> codecs;
  };
  const Case kCases[] = {
      {"sorenson.flv", "0xC02020", {"-c:v", "flv1", "-c:a", "libmp3lame", "-ar", "44100"}},
      {"clip.avi", "0x20C020", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
      {"clip.mpg", "0x2020C0", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
      {"clip.vob", "0xC0C020", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}},
      {"clip.3gp", "0x20C0C0", {"-c:v", "h263", "-s", "176x144", "-c:a", "aac", "-ar", "8000", "-ac", "1"}},
      {"clip.mov", "0xC020C0", {"-c:v", "libx264", "-c:a", "aac"}},
      {"clip.mkv", "0x808080", {"-c:v", "libx264", "-c:a", "aac"}},
      {"clip.ts", "0xE0E0E0", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
  };
  fs::create_directories(m_dir / "clips");
  CDVDAlbumMovie* album = GetProject()->AllocMovieAlbum(nullptr);
  album->Set_strAlbumName("Clips");
  GetProject()->AddAlbum(album);
  for (const Case& c : kCases) {
    const std::string clip = m_dir / ("clips/" + std::string(c.name));
    std::vector<std::string> make = {"ffmpeg",
                                     "-nostdin",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=440:duration=1",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     std::string("color=c=") + c.colour + ":s=320x240:r=25:d=1",
                                     "-map",
                                     "0:a",
                                     "-map",
                                     "1:v"};
    make.insert(make.end(), c.codecs.begin(), c.codecs.end());
    make.push_back(clip);
    ASSERT_TRUE(rendertest::Run(make)) << c.name;
    ASSERT_NE(album->InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0), nullptr) << c.name;
  }
  pictavo::data::ForgetDamagedClips();
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  EXPECT_TRUE(pictavo::data::DamagedClips().empty()) << pictavo::data::DamagedClips().front();
  const std::string file = m_dir / "out/MP4/Clips.mp4";
  // Each clip's part, in the middle of its second: its own colour (ffmpeg decodes the video).
  double at = 0.5;
  for (const Case& c : kCases) {
    const unsigned value = std::stoul(c.colour, nullptr, 16);
    const std::string rgb = pictavo::test::RgbFrame(file, at, "", 320, 240);
    ASSERT_EQ(rgb.size(), 320u * 240 * 3);
    const std::array<int, 3> seen = MiddleColour(rgb, 320, 240);
    EXPECT_TRUE(
        rendertest::Near(seen, {int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF)}, 12))
        << c.name << " at " << at << " s shows " << seen[0] << "," << seen[1] << "," << seen[2];
    at += 1.0;
  }
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file, "-vf",
                               "fps=1,scale=80:60,tile=8x1", "-frames:v", "1",
                               pictavo::test::SnapshotPath("sound-first-clips.png")}));
}

// An interlaced camcorder clip (1080i's way, top field first, a bar running across) in H.264 and
// in MPEG-2 comes out as smooth as the same scene filmed progressive; the progressive one as it was.
TEST_F(VideoOutputTest, InterlacedClipsComeOutWithoutCombs) {
  const std::string bar =
      "color=black:s=320x240:r=50:d=2[bg];color=white:s=24x240:r=50:d=2[bar];"
      "[bg][bar]overlay=x='mod(t*480,320)':y=0:shortest=1";
  const std::string woven = bar + ",tinterlace=mode=interleave_top,setfield=tff";
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case kCases[] = {
      {"progressive.mp4",
       {"-filter_complex", bar + ",framestep=2", "-c:v", "libx264", "-pix_fmt", "yuv420p"}},
      {"interlaced.mp4",
       {"-filter_complex", woven, "-c:v", "libx264", "-flags", "+ildct+ilme", "-pix_fmt", "yuv420p"}},
      {"interlaced.mpg",
       {"-filter_complex", woven, "-c:v", "mpeg2video", "-flags", "+ildct+ilme", "-top", "1", "-q:v", "2"}},
  };
  fs::create_directories(m_dir / "clips");
  CDVDAlbumMovie* album = GetProject()->AllocMovieAlbum(nullptr);
  album->Set_strAlbumName("Camcorder");
  GetProject()->AddAlbum(album);
  for (const Case& c : kCases) {
    const std::string clip = m_dir / ("clips/" + std::string(c.name));
    std::vector<std::string> make = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    make.insert(make.end(), c.args.begin(), c.args.end());
    make.push_back(clip);
    ASSERT_TRUE(rendertest::Run(make)) << c.name;
    ASSERT_EQ(Probe(clip, "stream=field_order", "v:0"),
              std::string(c.name).rfind("interlaced", 0) == 0 ? "tt" : "progressive");
    ASSERT_NE(album->InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0), nullptr) << c.name;
  }
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::string file = m_dir / "out/MP4/Camcorder.mp4";
  const int width = std::stoi(Probe(file, "stream=width", "v:0"));
  const int height = std::stoi(Probe(file, "stream=height", "v:0"));
  double control = 0;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    double most = 0;
    for (const double into : {0.3, 0.7, 1.1, 1.5}) {
      const std::string rgb = pictavo::test::RgbFrame(file, 2.0 * i + into, "", width, height);
      ASSERT_EQ(rgb.size(), size_t(width) * height * 3);
      most = std::max(most, Combing(rgb, width, height));
    }
    // A picture of each clip's part for a person to look at, decoded by ffmpeg.
    ASSERT_TRUE(
        rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", std::to_string(2.0 * i + 0.7),
                         "-i", file, "-frames:v", "1",
                         pictavo::test::SnapshotPath(std::string("camcorder-") + kCases[i].name + ".png")}));
    if (i == 0) control = most;
    std::printf("%s: combing %.3f in the video (the progressive clip's %.3f)\n", kCases[i].name, most,
                control);
    EXPECT_LT(most, control * 1.5 + 0.3) << kCases[i].name;
  }
}

// A clip whose first seconds cannot be decoded (its first key frame damaged; a recording cut in
// the middle of a group of pictures) is said at the job's end and in the log, as other damaged
// media is, though the job succeeds.
TEST_F(VideoOutputTest, AClipWhoseFirstSecondsCannotBeDecodedIsSaid) {
  fs::create_directories(m_dir / "clips");
  const std::string whole = m_dir / "clips/whole.mp4";
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=s=320x240:r=25:d=4", "-c:v", "libx264", "-g", "50", "-bf", "0",
                               "-pix_fmt", "yuv420p", whole}));
  std::string bytes = pictavo::test::ReadWholeFile(whole);
  const size_t data = bytes.find("mdat");
  ASSERT_NE(data, std::string::npos);
  for (size_t k = data + 2000; k < data + 8000 && k < bytes.size(); ++k)
    bytes[k] = static_cast<char>(static_cast<unsigned char>(bytes[k]) * 7 + 13);
  const std::string grey = m_dir / "clips/grey start.mp4";
  std::ofstream(grey, std::ios::binary) << bytes;
  const std::string ts = m_dir / "clips/whole.ts";
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=s=320x240:r=25:d=4", "-c:v", "mpeg2video", "-g", "50", "-bf", "0",
                               "-q:v", "3", ts}));
  const std::string packets = pictavo::test::ReadWholeFile(ts);
  const std::string cut = m_dir / "clips/cut.ts";
  std::ofstream(cut, std::ios::binary) << packets.substr(packets.size() / 188 / 6 * 188);
  ASSERT_TRUE(OpenLogFile((m_dir / "pictavo.log").c_str()));  // a log of its own, read afterwards
  CDVDAlbumMovie* album = GetProject()->AllocMovieAlbum(nullptr);
  album->Set_strAlbumName("Damaged");
  GetProject()->AddAlbum(album);
  for (const std::string& clip : {grey, cut, whole})
    ASSERT_NE(album->InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0), nullptr) << clip;
  pictavo::data::ForgetDamagedClips();
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::vector<std::string> damaged = pictavo::data::DamagedClips();
  EXPECT_EQ(damaged, (std::vector<std::string>{grey, cut}));
  // The end box says their start was damaged and the rest played, not that they ended early.
  pictavo::res::SetResourceRoot(rendertest::ProgramFolder() + "/resources");  // its words
  EXPECT_EQ(pictavo::data::DamagedClipStarts(), (std::vector<std::string>{grey, cut}));
  const std::string said(
      pictavo::render::UnreadSourcesWarning({}, damaged, pictavo::data::DamagedClipStarts(), "the video")
          .GetString());
  EXPECT_NE(said.find("These clips start damaged"), std::string::npos) << said;
  EXPECT_EQ(said.find("could not be read to their end"), std::string::npos) << said;
  std::printf("%s\n", said.c_str());
  for (const std::string& clip : {grey, cut}) {
    const std::vector<std::string> lines = LogLinesNaming(clip);
    ASSERT_FALSE(lines.empty()) << clip;
    EXPECT_NE(lines.front().find("could not be decoded"), std::string::npos) << lines.front();
    std::printf("%s\n", lines.front().c_str());
  }
  EXPECT_TRUE(LogLinesNaming(whole + " ").empty());
}

// Clips as editing apps and phones make them are whole: one trimmed by stream copy, whose edit
// list starts between key frames, and one whose sound runs 2 s past its picture (its last picture
// stands while the sound plays on). Neither is called damaged; the video shows the trimmed clip's
// pictures as ffmpeg decodes them and plays each clip's tone to its end.
TEST_F(VideoOutputTest, ClipsTrimmedBetweenKeyFramesOrWithSoundPastTheirPictureAreWhole) {
  fs::create_directories(m_dir / "clips");
  const std::string picture = m_dir / "clips/v.mp4", sound = m_dir / "clips/a.m4a";
  const std::string trimmed = m_dir / "clips/trimmed.mp4", longer = m_dir / "clips/longer sound.mp4";
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=s=320x240:r=25:d=10", "-c:v", "libx264", "-g", "100", "-bf", "0",
                               "-pix_fmt", "yuv420p", picture}));
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "sine=frequency=440:duration=10", "-c:a", "aac", sound}));
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", "3.3", "-i", picture, "-ss",
                               "3.3", "-i", sound, "-c", "copy", "-t", "5", trimmed}));
  ASSERT_TRUE(rendertest::Run({"ffmpeg",
                               "-nostdin",
                               "-v",
                               "error",
                               "-y",
                               "-f",
                               "lavfi",
                               "-i",
                               "testsrc=size=320x240:rate=25:duration=3",
                               "-f",
                               "lavfi",
                               "-i",
                               "sine=frequency=880:duration=5",
                               "-c:v",
                               "libx264",
                               "-pix_fmt",
                               "yuv420p",
                               "-c:a",
                               "aac",
                               longer}));
  ASSERT_TRUE(OpenLogFile((m_dir / "pictavo.log").c_str()));  // a log of its own, read afterwards
  CDVDAlbumMovie* album = GetProject()->AllocMovieAlbum(nullptr);
  album->Set_strAlbumName("Whole");
  GetProject()->AddAlbum(album);
  for (const std::string& clip : {trimmed, longer})
    ASSERT_NE(album->InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0), nullptr) << clip;
  pictavo::data::ForgetDamagedClips();
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::vector<std::string> damaged = pictavo::data::DamagedClips();
  EXPECT_TRUE(damaged.empty()) << damaged.front();
  EXPECT_TRUE(pictavo::render::UnreadSourcesWarning({}, damaged, pictavo::data::DamagedClipStarts(), "the video")
                  .IsEmpty());
  const std::vector<std::string> made = OutputFiles();
  ASSERT_EQ(made.size(), 1u);
  for (const double at : {0.0, 0.5, 2.0}) {
    const std::string ours = pictavo::test::RgbFrame(made[0], at, "", 320, 240);
    const std::string ffmpegs = pictavo::test::RgbFrame(trimmed, at, "", 320, 240);
    EXPECT_LT(pictavo::test::MeanDifference(ours, ffmpegs), 8.0) << "at " << at << " s";
  }
  const std::vector<int> tones = pictavo::test::TonesBySecond(made[0], {440, 880});
  ASSERT_GE(tones.size(), 9u);
  for (size_t second = 0; second < 9; ++second)
    if (second != 4 && second != 5)  // the cut between the clips falls in these
      EXPECT_EQ(tones[second], second < 5 ? 440 : 880) << "second " << second;
  EXPECT_FALSE(LogLinesNaming(longer + " ends at 3000 ms, before its sound does").empty());
}

// Seven photos fitted to two songs of 11 s and 12 s (each a tone of its own) with 1-second
// transitions: the whole seconds do not divide evenly, yet the video lasts as long as the music
// and the second song is heard to its last seconds.
TEST_F(VideoOutputTest, AShowFittedToItsMusicPlaysEverySongToItsEnd) {
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Wedding");
  album->GetAlbumEffect()->GetTitleSettings()->bEnabled = 0;
  album->GetAlbumEffect()->GetCreditSettings()->bEnabled = 0;
  for (int i = 0; i < 7; ++i)
    rendertest::AddSlide(*album,
                         Photo("p" + std::to_string(i) + ".jpg", 320, 240, RGB(30 * i, 90, 200 - 20 * i)), 1,
                         1, "Fade[TransitionLib]");
  fs::create_directories(m_dir / "music");
  for (const auto& [name, tone] :
       {std::pair{"first.mp3", "440:duration=11"}, std::pair{"second.mp3", "660:duration=12"}}) {
    const std::string song = m_dir / (std::string("music/") + name);
    ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 std::string("sine=frequency=") + tone, "-ac", "2", song}));
    ASSERT_TRUE(album->AddBackgroundMusic(song.c_str())) << song;
  }
  album->MatchSlideshowToAudioDuration(1);
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  const std::vector<std::string> made = OutputFiles();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(std::stod(Probe(made[0], "format=duration")), 23.0, 0.3);
  const std::vector<int> tones = pictavo::test::TonesBySecond(made[0], {440, 660});
  ASSERT_GE(tones.size(), 22u) << "the video is shorter than its music";
  for (size_t second = 0; second < 22; ++second)
    if (second != 11)  // the songs meet in this one
      EXPECT_EQ(tones[second], second < 11 ? 440 : 660) << "second " << second;
}

// The photo cache is paused for the whole job, not only while an album of photos is made: a video
// album's part (no photo encoder runs) leaves it paused too, so no copy is trimmed between albums.
TEST_F(VideoOutputTest, ThePhotoCacheStaysPausedForTheWholeJob) {
  const std::string clip = m_dir / "clips/walk.mp4";
  fs::create_directories(m_dir / "clips");
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=320x240:rate=25:duration=3", "-c:v", "mpeg4", clip}));
  ASSERT_TRUE(AddClipAlbum("Clips", clip));
  CDVDAlbumImage* photos = rendertest::AddPhotoAlbum(*GetProject(), "Photos");
  rendertest::AddSlide(*photos, Photo("one.jpg", 640, 480, RGB(200, 40, 40)), 1, 1, "Fade[TransitionLib]");
  ASSERT_FALSE(GetPhotoCache()->IsPaused());
  bool pausedDuringClips = false;
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg, [&] { pausedDuringClips = GetPhotoCache()->IsPaused() != FALSE; });
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.result, 1u) << static_cast<LPCTSTR>(dlg.GetLastFailure());
  EXPECT_TRUE(pausedDuringClips);
  EXPECT_FALSE(GetPhotoCache()->IsPaused()) << "the job's end ends its pause";
}
