// Photo albums as disc program streams, judged by ffprobe: the sample project's album with its
// music and subtitles, the frame geometry, and the failures the album must survive.
#include "disc/pages/AlbumMpeg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "disc/engines/DiscJobState.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/TimelineProject.h"
#include "modules/encoders/DiscMpeg.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "tests/modules/encoders/DiscProbe.h"
#include "tests/render/RenderFixtures.h"

// Encodes small albums for real and inspects the .mpg files that come out, mostly through ffprobe.
// One table test checks the frame geometry by itself; the others share a fixture that prepares the
// global events, temporary path and project, since the encode functions take little more than the
// album. A typical test builds an album, adjusts the project's options, runs an encode function
// and then checks its result, the encoded count, the failure text and the files on disk. Options
// have to be set before the encode, because frame size, rate and sound format follow from them.
extern CTimelineProject* g_pTimelineProject;

namespace fs = std::filesystem;
using pictavo::disc::AlbumGeometry;
using pictavo::disc::PhotoAlbumGeometry;

namespace {

TEST(PhotoAlbumGeometry, TvSystemCorrectionAndDiscFormat) {
  struct Case {
    bool pal;
    int correction;
    int disc;
    SIZE output, render;
    int aspect;
  };
  // The output is the frame size of the stream, the render size the one the picture is drawn at
  // for its aspect. The render width comes from the height: 576 x 4 / 3 = 768, 576 x 16 / 9 =
  // 1024, and 480 x 16 / 9 = 853.3, cut to 853. Without correction it stays 720, even where the
  // output is 480 wide. The row with correction 7 shows that an unknown value is treated as 4:3.
  const Case kCases[] = {
      {true, 0, 0, {720, 576}, {720, 576}, MPEG_ASPECT_SQUARE},
      {true, 1, 0, {720, 576}, {768, 576}, MPEG_ASPECT_4_3},
      {true, 2, 0, {720, 576}, {1024, 576}, MPEG_ASPECT_16_9},
      {true, 7, 0, {720, 576}, {768, 576}, MPEG_ASPECT_4_3},
      {true, 1, 2, {480, 576}, {768, 576}, MPEG_ASPECT_4_3},
      {true, 2, 2, {480, 576}, {1024, 576}, MPEG_ASPECT_16_9},
      {false, 0, 0, {720, 480}, {720, 480}, MPEG_ASPECT_SQUARE},
      {false, 1, 0, {720, 480}, {640, 480}, MPEG_ASPECT_4_3},
      {false, 2, 0, {720, 480}, {853, 480}, MPEG_ASPECT_16_9},
      {false, 0, 2, {480, 480}, {720, 480}, MPEG_ASPECT_SQUARE},
      {false, 2, 1, {720, 480}, {853, 480}, MPEG_ASPECT_16_9},  // only 2 is the Super Video CD
  };
  for (const Case& c : kCases) {
    const AlbumGeometry g = PhotoAlbumGeometry(c.pal, c.correction, c.disc);
    SCOPED_TRACE(std::string(c.pal ? "PAL" : "NTSC") + " correction " + std::to_string(c.correction) +
                 " disc " + std::to_string(c.disc));
    EXPECT_EQ(g.output.cx, c.output.cx);
    EXPECT_EQ(g.output.cy, c.output.cy);
    EXPECT_EQ(g.render.cx, c.render.cx);
    EXPECT_EQ(g.render.cy, c.render.cy);
    EXPECT_EQ(g.aspect, c.aspect);
  }
}

// The disc job's events, as the encode dialog makes them.
class AlbumMpegTest : public ::testing::Test {
 protected:
  AlbumMpegTest() {
    rendertest::LoadTransitions();
    // Manual-reset events, initially unset: once set, one stays set for each later wait until
    // ResetEvent is called.
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The loop variable is a reference, so the new handles land in the global array itself.
    for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_bEncodeCancelled = 0;
    CDVDProject::g_m_strAppTempPathBase = (m_dir / "base").c_str();
    CDVDProject::g_m_strMPEG2DumpPipeName = "\\\\.\\pipe\\album_mpeg_test_mpeg2enc";
  }
  // This body runs before m_dir is destroyed, so the project lets go of its albums while their
  // folder still exists. The handles are set to null because they are globals that outlive the
  // fixture.
  ~AlbumMpegTest() override {
    GetProject()->NewProject();
    CloseHandle(g_hEncodeCancelEvent);
    g_hEncodeCancelEvent = nullptr;
    for (HANDLE& event : g_hEncodeDoneEvents) {
      CloseHandle(event);
      event = nullptr;
    }
  }

  // The sample project as a PAL DVD.
  CDVDAlbumImage* OpenSample() {
    const char* source = std::getenv("PICTAVO_SOURCE_DIR");
    const std::string sample = std::string(source != nullptr ? source : ".") + "/samples/sample.r7m";
    // Missing music means that the sample's media have not been generated. The null result lets
    // the caller skip the test instead of failing it.
    if (!fs::exists(fs::path(sample).parent_path() / "media/music.mp3")) return nullptr;
    CDVDProject* project = GetProject();
    int missingCount = 0;
    CStringArray missing;
    EXPECT_TRUE(project->OpenFromFile(sample.c_str(), missingCount, missing, 0, -1));
    EXPECT_EQ(missingCount, 0);
    // Applied after the load, so these settings hold whatever options the project file brought
    // with it.
    PrepareDvd();
    return dynamic_cast<CDVDAlbumImage*>(project->GetAlbum(0));
  }
  void PrepareDvd() {
    CDVDProject* project = GetProject();
    project->SetEmOutputType(DVD_OUTPUT_DVD);
    project->SetOutputDiscFormat(DISC_FORMAT_DVD);
    // TV system 1 is PAL, 576 lines at 25 pictures a second; the NTSC tests set 0. With aspect
    // correction 1 the picture is 4:3.
    project->GetOptionsData()->nTVSystem = 1;
    project->GetOptionsData()->nAspectCorrection = 1;
    project->GetOptionsData()->bDeleteIntermediateFiles = 1;
  }
  // A short album of two photos without music.
  CDVDAlbumImage* ShortAlbum(int seconds = 2) {
    GetProject()->NewProject();
    PrepareDvd();
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Short");
    for (int i = 0; i < 2; ++i)
      rendertest::AddSlide(*album,
                           rendertest::MakePhoto(m_dir / ("p" + std::to_string(i) + ".jpg"), 320, 240), 0,
                           seconds, "");
    return album;
  }
  // The path has no extension; tests append what they look for, such as ".mpg" or ".m2v.part".
  std::string Base(CDVDAlbumBase* album) const { return album->Get_strEncodeFileAllName().GetString(); }
  // The files of the album's run left in the temporary folder.
  std::vector<std::string> Leftovers(CDVDAlbumBase* album) const {
    std::vector<std::string> names;
    const fs::path base(Base(album));
    for (const auto& e : fs::directory_iterator(base.parent_path()))
      if (e.path().filename().string().rfind(base.filename().string(), 0) == 0)
        names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting gives a list that can be compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  rendertest::ScratchDir m_dir;
};

TEST_F(AlbumMpegTest, TheSampleAlbumWithSubtitlesBecomesADvdProgramStream) {
  CDVDAlbumImage* album = OpenSample();
  if (album == nullptr) GTEST_SKIP() << "run samples/make-samples.sh first";
  // One text has an ampersand and the other a letter outside ASCII, characters that a subtitle
  // script may have to escape or encode. The test checks that a subtitle stream exists, not what
  // it shows.
  album->GetImage(1)->Set_strSubtitle("Tower & sky");
  album->GetImage(3)->Set_strSubtitle("Vallée");
  ASSERT_TRUE(album->HasSubtitle());
  int encoded = 0;
  ASSERT_EQ(EncodeAAlbum(album, &encoded, 1), 1) << GetAlbumEncodeFailure().GetString();
  EXPECT_EQ(encoded, 1);
  EXPECT_TRUE(GetAlbumEncodeFailure().IsEmpty());
  const disc_probe::Media media = disc_probe::Probe(Base(album) + ".mpg");
  EXPECT_EQ(media.format, "mpeg");
  const disc_probe::Stream* video = media.First("video");
  const disc_probe::Stream* audio = media.First("audio");
  const disc_probe::Stream* subtitle = media.First("subtitle");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(subtitle, nullptr);
  EXPECT_EQ(video->codec, "mpeg2video");
  EXPECT_EQ(video->width, 720);
  EXPECT_EQ(video->height, 576);
  EXPECT_EQ(video->rate, "25/1");
  EXPECT_EQ(video->aspect, "4:3");
  EXPECT_EQ(audio->codec, "ac3");
  EXPECT_EQ(audio->sampleRate, 48000);
  EXPECT_EQ(audio->channels, 2);
  EXPECT_EQ(subtitle->codec, "dvd_subtitle");
  EXPECT_NEAR(media.duration, album->GetTotalLength(), 1.0);
  // Only the album's program stream stays; the streams it was made of are gone.
  EXPECT_EQ(Leftovers(album), std::vector<std::string>{fs::path(Base(album) + ".mpg").filename().string()});
  // Fails just when the album asks for a new encode although its dirty flag is clear. An album
  // still marked dirty passes.
  EXPECT_FALSE(album->IsNeedEncode() && !album->Get_bEncodeDirty());
  EXPECT_GT(album->Get_llMpegSize(), 0);
}

TEST_F(AlbumMpegTest, AnAlbumWithoutMusicStillGetsItsStream) {
  CDVDAlbumImage* album = ShortAlbum();
  int encoded = 0;
  ASSERT_EQ(EncodeAAlbum(album, &encoded, 1), 1) << GetAlbumEncodeFailure().GetString();
  const disc_probe::Media media = disc_probe::Probe(Base(album) + ".mpg");
  ASSERT_NE(media.First("video"), nullptr);
  EXPECT_EQ(media.First("subtitle"), nullptr);
  EXPECT_NEAR(media.duration, album->GetTotalLength(), 1.0);
}

// An NTSC disc plays 30000 frames in 1001 seconds. A minute of album is long enough for pictures
// counted at 30 a second to run two frames past the sound; counted at the disc's rate they end
// with it, within a frame (ffprobe counts the pictures and the sound's frames).
TEST_F(AlbumMpegTest, AnNtscAlbumsPicturesEndWithItsSound) {
  GetProject()->NewProject();
  PrepareDvd();
  GetProject()->GetOptionsData()->nTVSystem = 0;
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Minute");
  // Each slide takes 1 + 14 seconds, so four of them make the 60 seconds asserted below, the same
  // length as the music.
  for (int i = 0; i < 4; ++i)
    rendertest::AddSlide(*album, rendertest::MakePhoto(m_dir / ("m" + std::to_string(i) + ".jpg"), 320, 240),
                         1, 14, "Fade[TransitionLib]");
  ASSERT_TRUE(album->AddBackgroundMusic(rendertest::MakeMusic(m_dir / "music/minute.mp3", 60).c_str()));
  ASSERT_EQ(album->GetTotalLength(), 60);
  int encoded = 0;
  ASSERT_EQ(EncodeAAlbum(album, &encoded, 1), 1) << GetAlbumEncodeFailure().GetString();
  const std::string file = Base(album) + ".mpg";
  // Has ffprobe read the whole stream and print the bare count, without key or section names.
  // Empty output turns into 0, which the checks on the counts below catch.
  const auto count = [&](const char* stream, const char* what) {
    const std::string out =
        media_tools::RunProgram({"ffprobe", "-v", "error", std::string("-count_") + what, "-select_streams",
                                 stream, "-show_entries", std::string("stream=nb_read_") + what, "-of",
                                 "default=nw=1:nk=1", file})
            .out;
    return std::atof(out.c_str());
  };
  const double frames = count("v:0", "frames");
  const double soundFrames = count("a:0", "packets");  // AC-3: 1536 samples at 48 kHz each
  ASSERT_GT(frames, 0);
  ASSERT_GT(soundFrames, 0);
  const double frameSeconds = 1001.0 / 30000;
  // In numbers: 60 seconds of sound are 1875 packets of 1536 samples. 1798 pictures last 59.99
  // seconds and pass, while 1800 last 60.06 and miss by more than the 0.033 seconds allowed.
  EXPECT_NEAR(frames * frameSeconds, soundFrames * 1536 / 48000, frameSeconds)
      << frames << " pictures, " << soundFrames << " sound frames";
}

TEST_F(AlbumMpegTest, ASuperVideoCdAlbumIs480WideWith44kSound) {
  CDVDAlbumImage* album = ShortAlbum();
  // Comes after ShortAlbum, which sets the format to DVD. The TV system stays PAL, hence the 576
  // lines expected below.
  GetProject()->SetOutputDiscFormat(DISC_FORMAT_SVCD);
  int encoded = 0;
  ASSERT_EQ(EncodeAAlbum(album, &encoded, 1), 1) << GetAlbumEncodeFailure().GetString();
  const disc_probe::Media media = disc_probe::Probe(Base(album) + ".mpg");
  ASSERT_NE(media.First("video"), nullptr);
  ASSERT_NE(media.First("audio"), nullptr);
  EXPECT_EQ(media.First("video")->width, 480);
  EXPECT_EQ(media.First("video")->height, 576);
  EXPECT_EQ(media.First("audio")->sampleRate, 44100);
}

// Each case blocks a different stage of the encode, then all share the same checks: result and
// count are 0, the message starts as expected, and neither a finished nor a partial stream is
// left.
TEST_F(AlbumMpegTest, FailuresLeaveNoStreamAndSayWhat) {
  enum Fault { kSubtitleScript, kMultiplex, kKilled };
  struct Case {
    Fault fault;
    const char* what;
    const char* firstLine;
  };
  const Case kCases[] = {
      {kSubtitleScript, "subtitle picture not written", "The subtitle files of the album Short"},
      {kMultiplex, "multiplex empty twice", "Error while multiplex audio and video."},
      {kKilled, "ffmpeg killed mid-album", "The video of the album Short could not be encoded."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The case that kills ffmpeg needs a long album, so that the encode is still running when the
    // loop below looks.
    CDVDAlbumImage* album = ShortAlbum(c.fault == kKilled ? 60 : 1);
    const std::string base = Base(album);
    // Both start at -1, so the zeros expected later must have been written by the encode.
    int result = -1, encoded = -1;
    if (c.fault == kSubtitleScript) {
      // A folder where the subtitle's picture goes: the picture cannot be saved.
      album->GetImage(0)->Set_strSubtitle("Hello");
      fs::create_directories(base + "_1.png");
      result = EncodeAAlbum(album, &encoded, 1);
      fs::remove_all(base + "_1.png");
      // The program stream made before the subtitles are added must not stay behind either.
      EXPECT_FALSE(fs::exists(base + "_temp.mpg"));
    } else if (c.fault == kMultiplex) {
      // The multiplexer cannot write its file, on either try.
      fs::create_directories(base + ".mpg.part/in-the-way");
      result = EncodeAAlbum(album, &encoded, 1);
      // The blocking folder has to go before the shared checks, which expect no ".mpg.part" to
      // exist.
      fs::remove_all(base + ".mpg.part");
    } else {
      // Atomic because the worker writes it while this thread polls it. The plain result and
      // encoded are read only after join, which makes the worker's writes visible.
      std::atomic<bool> ended{false};
      std::thread worker([&] {
        result = EncodeAAlbum(album, &encoded, 1);
        ended = true;
      });
      // Once video is being written, ffmpeg is killed from outside.
      bool killed = false;
      // Also stops when the encode ends by itself, so a missed kill shows up as a failed check on
      // killed and not as a test that hangs.
      while (!ended && !killed) {
        // A video file with bytes in it proves that encoding is under way. A kill count of 0 means
        // no ffmpeg was found, and the loop looks again.
        if (pictavo::encoders::FileSizeOf(base + ".m2v.part") > 0 && disc_probe::KillChildFfmpeg() > 0)
          killed = true;
        WaitForSingleObject(g_hEncodeCancelEvent, 50);  // a pause between looks, not a wait for an outcome
      }
      worker.join();
      EXPECT_TRUE(killed);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(encoded, 0);
    const std::string failure = GetAlbumEncodeFailure().GetString();
    // Compares just the start of the message, so details may follow it.
    EXPECT_EQ(failure.rfind(c.firstLine, 0), 0u) << failure;
    EXPECT_FALSE(fs::exists(base + ".mpg"));
    EXPECT_FALSE(fs::exists(base + ".mpg.part"));
    EXPECT_TRUE(album->IsNeedEncode());
    // The event does not reset itself; if a case left it set, the next encode would look cancelled
    // from the start.
    ResetEvent(g_hEncodeCancelEvent);
  }
}

TEST_F(AlbumMpegTest, AVideoAlbumBecomesADvdProgramStreamOfItsClips) {
  struct Case {
    const char* what;
    int flag;  // 1 DVD, 0 Super Video CD
    const char* audio;
    int width, rate;
    const char* fps;
    int tv;      // the project's TV system
    bool dvPal;  // the clip is PAL DV video
    int height;
  };
  // Width, sound codec and sample rate follow the encode function; height and picture rate follow
  // the TV system, except for a clip marked as PAL DV, which keeps 576 lines at 25 a second.
  const Case kCases[] = {
      {"DVD", 1, "ac3", 720, 48000, "25/1", 1, false, 576},
      {"SVCD", 0, "mp2", 480, 44100, "25/1", 1, false, 576},
      {"NTSC DVD", 1, "ac3", 720, 48000, "30000/1001", 0, false, 480},
      // PAL DV stays PAL in an NTSC project.
      {"PAL DV in NTSC", 1, "ac3", 720, 48000, "25/1", 0, true, 576},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GetProject()->NewProject();
    PrepareDvd();
    GetProject()->GetOptionsData()->nTVSystem = c.tv;
    const std::string clip = m_dir / "clips/walk.mp4";
    fs::create_directories(m_dir / "clips");
    // The clip is 320 by 240 at 30 pictures a second, unlike any expected result, so a matching
    // size and rate must come from the encode.
    ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=320x240:rate=30:duration=3", "-f", "lavfi", "-i",
                                 "sine=duration=3", "-c:v", "mpeg4", "-c:a", "aac", "-shortest", clip}));
    CDVDAlbumMovie* album = GetProject()->AllocMovieAlbum(nullptr);
    album->Set_strAlbumName("Clips");
    GetProject()->AddAlbum(album);
    ASSERT_NE(album->InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0), nullptr);
    // The clip is plain MPEG-4; these flags alone make the album treat it as PAL DV. They are set
    // after the insert because the item does not exist before it.
    album->Get_pVideoItemData(0)->bDVVideo = c.dvPal;
    album->Get_pVideoItemData(0)->bPAL = c.dvPal;
    int encoded = 0;
    // The project's disc format stays DVD in all rows, so the Super Video CD result comes from the
    // choice of function.
    ASSERT_EQ(c.flag ? EncodeMovieAlbumForDVD(album, &encoded)
                     : EncodeMovieAlbumToMpeg(album, &encoded, nullptr, 0),
              1)
        << GetAlbumEncodeFailure().GetString();
    EXPECT_EQ(encoded, 1);
    // The encode must leave no global timeline project behind, whether it succeeds or, as in the
    // test without clips, fails.
    EXPECT_EQ(g_pTimelineProject, nullptr);
    const disc_probe::Media media = disc_probe::Probe(Base(album) + ".mpg");
    EXPECT_EQ(media.format, "mpeg");
    ASSERT_NE(media.First("video"), nullptr);
    ASSERT_NE(media.First("audio"), nullptr);
    EXPECT_EQ(media.First("video")->codec, "mpeg2video");
    EXPECT_EQ(media.First("video")->width, c.width);
    EXPECT_EQ(media.First("video")->height, c.height);
    EXPECT_EQ(media.First("video")->rate, c.fps);
    EXPECT_EQ(media.First("audio")->codec, c.audio);
    EXPECT_EQ(media.First("audio")->sampleRate, c.rate);
    EXPECT_EQ(media.First("audio")->channels, 2);
    // A video album gives its duration in milliseconds, hence the division; ffprobe reports
    // seconds.
    EXPECT_NEAR(media.duration, album->GetAlbumDuration() / 1000.0, 1.0);
  }
}

TEST_F(AlbumMpegTest, AVideoAlbumWithoutClipsFailsWithItsMessage) {
  GetProject()->NewProject();
  PrepareDvd();
  CDVDAlbumMovie* album = GetProject()->AllocMovieAlbum(nullptr);
  album->Set_strAlbumName("Empty");
  GetProject()->AddAlbum(album);
  int encoded = -1;
  EXPECT_EQ(EncodeMovieAlbumForDVD(album, &encoded), 0);
  EXPECT_EQ(encoded, 0);
  EXPECT_EQ(std::string(GetAlbumEncodeFailure().GetString()).rfind("Failed while encoding", 0), 0u);
  EXPECT_FALSE(fs::exists(Base(album) + ".mpg"));
  EXPECT_EQ(g_pTimelineProject, nullptr);
}

TEST_F(AlbumMpegTest, ACancelEndsTheAlbumQuietly) {
  CDVDAlbumImage* album = ShortAlbum(60);
  // Cancelling before the encode starts makes the outcome independent of timing. Both the event
  // and the flag are set; the fixture's constructor renews them for the next test.
  SetEvent(g_hEncodeCancelEvent);
  g_bEncodeCancelled = 1;
  int encoded = -1;
  EXPECT_EQ(EncodeAAlbum(album, &encoded, 1), 0);
  EXPECT_EQ(encoded, 0);
  // This sets a cancel apart from a failure: both return 0, but a cancel leaves no text to show.
  EXPECT_TRUE(GetAlbumEncodeFailure().IsEmpty());
  EXPECT_FALSE(fs::exists(Base(album) + ".mpg"));
}

}  // namespace
