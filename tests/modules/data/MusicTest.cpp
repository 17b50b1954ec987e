// An album's music as one track: what plays when (looping, cuts, fades, annotations), the PCM
// the decoder writes into a pipe (exact length, ramps, silence), how a decode ends (cancel, a dead
// reader, a refused start) and the player's end notification.
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/MusicMix.h"
#include "platform/base/Array.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "tests/modules/data/DataFixtures.h"
#include "tests/support/MessageWindow.h"

namespace {

using datatest::ScratchDir;
using pictavo::data::MusicPiece;
using pictavo::data::MusicPlan;

constexpr DWORD kGuardMs = 10000;  // hang guards; never reached when things work

// A stereo 8000 Hz WAV holding one constant level on both channels.
std::string LevelWav(const ScratchDir& dir, const std::string& name, const char* level, int seconds) {
  const std::string path = dir / name;
  // The level is given twice, joined by a bar, because aevalsrc takes one expression per channel.
  // The check is an EXPECT, since gtest's fatal ASSERT macros need a function that returns void;
  // after a failed run the path is still returned and the test goes on to fail on the file.
  EXPECT_TRUE(
      datatest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                     std::string("aevalsrc=") + level + "|" + level + ":s=8000:d=" + std::to_string(seconds),
                     "-c:a", "pcm_s16le", path}))
      << path;
  return path;
}

// A 20 s VBR MP3 without the Xing header that holds its length: 2 s of loud noise (a high bit rate)
// then 18 s of silence, so the length guessed from its first frames' bit rate is under 9 s.
std::string HeaderlessVbrMp3(const ScratchDir& dir) {
  const std::string path = dir / "vbr.mp3";
  // The silent source has no end of its own, so atrim has to cut it to 18 s before concat joins it
  // to the 2 s of noise; otherwise the encode would not stop. The option -write_xing 0 is what
  // leaves the length out of the file.
  EXPECT_TRUE(datatest::Run({"ffmpeg",
                             "-nostdin",
                             "-v",
                             "error",
                             "-y",
                             "-f",
                             "lavfi",
                             "-i",
                             "anoisesrc=d=2:a=0.5:r=44100",
                             "-f",
                             "lavfi",
                             "-i",
                             "anullsrc=r=44100:cl=mono",
                             "-filter_complex",
                             "[1]atrim=duration=18[s];[0][s]concat=n=2:v=0:a=1",
                             "-c:a",
                             "libmp3lame",
                             "-q:a",
                             "4",
                             "-write_xing",
                             "0",
                             path}))
      << path;
  return path;
}

// Builds a music entry with times in ms. What is heard is trimEnd less trimStart, so 500 and 4500
// give 4000 ms, placed at start on the track. The source length is a fixed 60000 whatever the real
// file holds, so trims must stay within the file by the caller's care.
_AUDIO_SOURCE Clip(const std::string& path, int trimStart, int trimEnd, int start) {
  _AUDIO_SOURCE clip;
  clip.strPathName = path.c_str();
  clip.nSourceLength = 60000;
  clip.nTrimStart = trimStart;
  clip.nTrimEnd = trimEnd;
  clip.nStartPos = start;
  return clip;
}

// What a reader collected up to the pipe's end. readError stays 0 when the end came as a read of
// zero bytes, and holds the error code when it came as a failed read.
struct Track {
  std::vector<uint8_t> bytes;
  DWORD readError = 0;
};

// Reads a pipe's read end to its end on a thread of its own.
class PipeReader {
 public:
  // Takes over readEnd. The thread is started in the constructor's body, not in the initialiser
  // list, so every member it touches through this is already built. Reading must go on beside the
  // test, because a writer stalls once the pipe is full.
  explicit PipeReader(HANDLE readEnd) : m_read(readEnd) {
    m_thread = std::thread([this] {
      std::vector<uint8_t> buffer(65536);
      for (;;) {
        DWORD got = 0;
        // The last error is kept per thread, so it has to be fetched here, on the reading thread,
        // straight after the failed call.
        if (!ReadFile(m_read, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
          m_track.readError = GetLastError();
          break;
        }
        if (got == 0) break;
        m_track.bytes.insert(m_track.bytes.end(), buffer.begin(), buffer.begin() + got);
      }
    });
  }
  // Covers tests that leave early on a failed ASSERT without calling Finish. The join comes before
  // CloseHandle because the thread still reads from the handle, and it returns only once the write
  // end has been closed.
  ~PipeReader() {
    if (m_thread.joinable()) m_thread.join();
    CloseHandle(m_read);
  }
  // Blocks until the writer closes its end. Call it once: a second join on the same thread throws.
  // The join also makes the thread's last writes to the track visible here. The reference is valid
  // only as long as the reader lives.
  const Track& Finish() {
    m_thread.join();
    return m_track;
  }

 private:
  HANDLE m_read;
  Track m_track;
  std::thread m_thread;
};

// One album and the plan it must give. Each clip is a pair of length and start, while each
// expected piece puts its start first, then its length and fade.
struct PlanCase {
  const char* what;
  bool loop, fade;
  std::vector<std::pair<int, int>> clips;  // trim length and start, ms
  int totalMs;
  std::vector<std::tuple<int64_t, int64_t, int64_t>> pieces;  // start, length, fade
};

// In the looping case the list ends at 4000 + 2000 = 6000, so the second pass is shifted by 6000
// and the third by 12000; there the second entry would start at 16000, past the 15000 end. Fades
// are the smaller of 3000 and half the length less 1000: 8000 gives 3000, 7000 gives 2500 and 6000
// gives 2000. At 25000 the third pass would keep just 5000 ms, so it is dropped.
const PlanCase kPlans[] = {
    {"a clip plays once without looping", false, false, {{4000, 1000}}, 10000, {{1000, 4000, 0}}},
    {"looping repeats the list from where its last entry ended",
     true,
     false,
     {{3000, 0}, {2000, 4000}},
     15000,
     {{0, 3000, 0}, {4000, 2000, 0}, {6000, 3000, 0}, {10000, 2000, 0}, {12000, 3000, 0}}},
    {"the end cuts the entry playing then", false, false, {{8000, 5000}}, 9000, {{5000, 4000, 0}}},
    {"fades: 3 s, or half the piece less a second",
     false,
     true,
     {{8000, 0}, {6000, 8000}},
     20000,
     {{0, 8000, 3000}, {8000, 6000, 2000}}},
    {"a fading piece cut to 6 s or less is left out and ends the looping",
     true,
     true,
     {{10000, 0}},
     25000,
     {{0, 10000, 3000}, {10000, 10000, 3000}}},
    {"a cut fading piece longer than 6 s stays",
     true,
     true,
     {{10000, 0}},
     27000,
     {{0, 10000, 3000}, {10000, 10000, 3000}, {20000, 7000, 2500}}},
    {"entries starting after the end are never heard", true, false, {{1000, 5000}}, 4000, {}},
};

TEST(MusicPlan, PlacesTheAlbumsEntriesOnTheTrack) {
  for (const PlanCase& c : kPlans) {
    CDVDAlbumImage album;
    // Type 0 makes the music loop and type 1 plays the list once.
    album.Set_dwTransDurationType(c.loop ? 0 : 1);
    album.Set_bMusicFadeInOut(c.fade);
    for (const auto& [length, start] : c.clips)
      album.AddBackgroundMusic(Clip("m.wav", 500, 500 + length, start));
    const MusicPlan plan = pictavo::data::PlanAlbumMusic(album, c.totalMs);
    // Fatal on purpose: the loop below indexes the expected pieces by the plan's count.
    ASSERT_EQ(plan.pieces.size(), c.pieces.size()) << c.what;
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
      const MusicPiece& p = plan.pieces[i];
      // Every clip is trimmed by 500 ms at its front, so repeated and cut pieces must also begin
      // 500 ms into the file, not at 0.
      EXPECT_EQ(p.mediaStartMs, 500) << c.what;
      EXPECT_EQ(std::make_tuple(p.startMs, p.lengthMs, p.fadeMs), c.pieces[i]) << c.what << " piece " << i;
    }
  }
}

TEST(MusicPlan, AnnotationsPlayFromTheirSlideAfterTheTitles) {
  CDVDAlbumImage album;
  // The two durations add up to a slide's time on screen: 1 s + 3 s = 4 s.
  album.Set_nOneDuration(-1, 1);
  album.Set_nTwoDuration(-1, 3);
  album.GetAlbumEffect()->GetTitleSettings()->bEnabled = 1;
  album.GetAlbumEffect()->GetTitleSettings()->nDuration = 2;
  for (int i = 0; i < 3; ++i) album.AddDVDImage(new CDVDImage(&album));
  // The note's own start of 0 does not place it on the track; the slide it hangs on does. Its
  // 10000 ms from 6000 end exactly at the 16000 asked for below, so nothing is cut.
  const _AUDIO_SOURCE note = Clip("note.wav", 0, 10000, 0);
  album.GetImage(1)->SetAnnotation(&note);
  const MusicPlan plan = pictavo::data::PlanAlbumMusic(album, 16000);
  ASSERT_EQ(plan.pieces.size(), 1u);
  // Titles 2 s, slide 0 lasts 4 s: slide 1 starts at 6 s; the track ends 10 s later.
  EXPECT_EQ(plan.pieces[0], (MusicPiece{"note.wav", 0, 6000, 10000, 0}));
}

// Supplies two constant-level sources, told apart by their levels, and the events a decode is
// cancelled by and reports its end through.
class MusicDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    m_a = LevelWav(m_dir, "a.wav", "0.5", 5);
    m_b = LevelWav(m_dir, "b.wav", "0.25", 5);
    // Both events are manual-reset and start unset. A finished decode therefore leaves m_done set
    // even after a wait, and a test that decodes more than once must reset it before each start.
    m_done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    CloseHandle(m_done);
    CloseHandle(m_cancel);
  }

  // The album is passed by address, so it must outlive the decode. The pipe's write end goes to
  // the decoder, which closes it even when the start is refused; tests must not close it
  // themselves. The first 2 after the length is the channel count.
  _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM Param(CDVDAlbumImage& album, HANDLE pipe, DWORD ms, int rate = 8000) {
    return _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM{&album, nullptr, m_cancel, m_done, 0, pipe, rate, ms, 2, 1, 1};
  }

  ScratchDir m_dir;
  std::string m_a, m_b;
  HANDLE m_done = nullptr;
  HANDLE m_cancel = nullptr;
};

// Samples are 16-bit and interleaved, so a frame takes 4 bytes: 250 ms on channel 1 is frame 2000,
// byte (2000 * 2 + 1) * 2 = 8002. Nothing checks the range, so callers must first assert the
// track's size. The copy avoids reading an int16_t through a byte pointer.
int16_t SampleAt(const Track& track, int ms, int channel) {
  const size_t frame = static_cast<size_t>(ms) * 8;  // 8000 Hz
  int16_t value = 0;
  std::memcpy(&value, track.bytes.data() + (frame * 2 + static_cast<size_t>(channel)) * 2, 2);
  return value;
}

// Rounds to the nearest sample value instead of cutting off the fraction, so that 16384 at a gain
// of 0.25 is 4096.
int Scaled(int full, double gain) {
  return static_cast<int>(std::lround(full * gain));
}

TEST_F(MusicDecode, WritesTheTrackExactlyWithRampsAndSilence) {
  // Gains follow straight ramps. At 250 ms A is a quarter into its 1000 ms fade-in, 0.25; at 3500
  // it has 500 of its last 1000 ms left, 0.5. B fades over 500 ms, so 5125 gives 125 / 500 = 0.25.
  struct Point {
    int ms;
    double gainOfA, gainOfB;  // expected level as a share of each file's full level
  };
  struct Case {
    const char* what;
    bool fade;
    std::vector<Point> points;
  };
  // Entry A plays 4 s of a.wav at 0 s (fade 1 s), entry B 3 s of b.wav at 5 s (fade 0.5 s); the
  // list loops over a 10 s track. With fades the second pass's A would be cut to 2 s and is left
  // out; without them it plays until the end.
  const Case cases[] = {
      {"fades",
       true,
       {{0, 0, 0},
        {250, 0.25, 0},
        {2000, 1, 0},
        {3500, 0.5, 0},
        {4500, 0, 0},
        {5125, 0, 0.25},
        {6500, 0, 1},
        {7750, 0, 0.5},
        {9000, 0, 0}}},
      {"no fades", false, {{0, 1, 0}, {3999, 1, 0}, {4500, 0, 0}, {5000, 0, 1}, {8500, 1, 0}, {9999, 1, 0}}},
  };
  for (const Case& c : cases) {
    CDVDAlbumImage album;
    album.Set_dwTransDurationType(0);
    album.Set_bMusicFadeInOut(c.fade);
    album.AddBackgroundMusic(Clip(m_a, 500, 4500, 0));
    // B ends at 5000 + 3000 = 8000, which is where the second pass begins; that is why the case
    // without fades hears A again at 8500.
    album.AddBackgroundMusic(Clip(m_b, 1000, 4000, 5000));
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // The reader runs before the decode starts, so the pipe is drained while the track is being
    // written.
    PipeReader reader(readEnd);
    // The previous case left the event set; without the reset the wait below would pass before
    // this decode had ended.
    ResetEvent(m_done);
    CDSTLAudio decoder;
    const auto param = Param(album, writeEnd, 10000);
    ASSERT_TRUE(decoder.StartDecode(&param)) << c.what;
    const Track& track = reader.Finish();  // ends when the decoder closes the pipe
    // The closed pipe only shows that writing is over. The result is read after the done event,
    // since until the decode ends it is still ERROR_IO_PENDING.
    ASSERT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0) << c.what;
    EXPECT_EQ(decoder.GetDecodeResult(), static_cast<DWORD>(NO_ERROR)) << c.what;
    ASSERT_EQ(track.bytes.size(), 10u * 8000 * 2 * 2) << c.what << ": 10 s x 8000 Hz x 2 channels x 2 bytes";

    // Full scale is 32768, so 0.5 is 16384 and 0.25 is 8192. The tolerance of 1 leaves room for
    // rounding in the conversion and on the ramps.
    const int fullA = 16384, fullB = 8192;  // 0.5 and 0.25 of full scale
    for (const Point& p : c.points)
      for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR(SampleAt(track, p.ms, channel), Scaled(fullA, p.gainOfA) + Scaled(fullB, p.gainOfB), 1)
            << c.what << " at " << p.ms << " ms";
  }
}

TEST_F(MusicDecode, LengthsRoundToTheNearestFrame) {
  struct Case {
    DWORD ms;
    int rate;
    size_t frames;
  };
  // Frames are ms * rate / 1000: 1001 ms at 44100 is 44144.1, rounded down to 44144, and 10 ms at
  // 22050 is 220.5, where the half goes up to 221. A length of 0 must still close the pipe and set
  // the event, with no bytes written.
  const Case cases[] = {{3000, 44100, 132300}, {1001, 44100, 44144}, {10, 22050, 221}, {0, 48000, 0}};
  CDVDAlbumImage album;  // no music: silence
  for (const Case& c : cases) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    PipeReader reader(readEnd);
    ResetEvent(m_done);
    CDSTLAudio decoder;
    const auto param = Param(album, writeEnd, c.ms, c.rate);
    ASSERT_TRUE(decoder.StartDecode(&param));
    const Track& track = reader.Finish();
    ASSERT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(track.bytes.size(), c.frames * 4) << c.ms << " ms at " << c.rate;
    // This holds trivially for an empty track, so the 0 ms case rests on the size check above.
    EXPECT_TRUE(std::all_of(track.bytes.begin(), track.bytes.end(), [](uint8_t b) { return b == 0; }));
  }
}

TEST_F(MusicDecode, CancelEndsADecodeBlockedOnAReaderThatDoesNotRead) {
  CDVDAlbumImage album;
  album.AddBackgroundMusic(Clip(m_a, 0, 5000, 0));
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  CDSTLAudio decoder;
  // An hour of sound: far more than the pipe holds, so the writer soon waits for the reader.
  const auto param = Param(album, writeEnd, 3600 * 1000, 44100);
  ASSERT_TRUE(decoder.StartDecode(&param));
  // Here the timeout is the expected outcome: with nobody reading, the decode must not have
  // finished.
  EXPECT_EQ(WaitForSingleObject(m_done, 200), static_cast<DWORD>(WAIT_TIMEOUT)) << "still writing";
  EXPECT_EQ(decoder.GetDecodeResult(), static_cast<DWORD>(ERROR_IO_PENDING));
  // No read has taken place yet, so the cancel itself must release the waiting write; draining the
  // pipe first would hide a decoder that notices the cancel only between writes.
  SetEvent(m_cancel);
  ASSERT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
  EXPECT_EQ(decoder.GetDecodeResult(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  // The pipe was closed: the reader gets what was written, then the end.
  PipeReader reader(readEnd);
  const Track& track = reader.Finish();
  EXPECT_GT(track.bytes.size(), 0u);
  EXPECT_LT(track.bytes.size(), 3600u * 44100 * 4);
}

TEST_F(MusicDecode, ADeadReaderEndsTheDecodeWithTheWritesError) {
  CDVDAlbumImage album;
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // Closed before the start, so the writes have no reader from the outset. The album holds no
  // music, which leaves the pipe as the source of the error, not a sound file.
  CloseHandle(readEnd);
  CDSTLAudio decoder;
  const auto param = Param(album, writeEnd, 3600 * 1000, 44100);
  ASSERT_TRUE(decoder.StartDecode(&param));
  ASSERT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
  EXPECT_EQ(decoder.GetDecodeResult(), static_cast<DWORD>(ERROR_NO_DATA));
}

// Callers wait on the event and readers on the pipe's end, so a start that fails without doing
// both would leave them hanging.
TEST_F(MusicDecode, ARefusedStartStillClosesThePipeAndSetsTheDoneEvent) {
  struct Case {
    const char* what;
    bool album;
    int rate, channels;
  };
  const Case cases[] = {
      {"no album", false, 44100, 2}, {"no rate", true, 0, 2}, {"six channels", true, 44100, 6}};
  for (const Case& c : cases) {
    CDVDAlbumImage album;
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    PipeReader reader(readEnd);
    ResetEvent(m_done);
    _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM param = Param(album, writeEnd, 1000, c.rate);
    // Param fixes the channels at 2, so the case's count is put in afterwards.
    param.nChannels = c.channels;
    if (!c.album) param.pAlbum = nullptr;
    CDSTLAudio decoder;
    EXPECT_FALSE(decoder.StartDecode(&param)) << c.what;
    // Checked before the other calls, which could replace the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    // A timeout of 0 means the event must already be set when StartDecode returns.
    EXPECT_EQ(WaitForSingleObject(m_done, 0), WAIT_OBJECT_0) << c.what;
    EXPECT_TRUE(reader.Finish().bytes.empty()) << c.what << ": the reader saw the end";
  }
}

class MusicPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Unlike the decode fixture's, this event starts set, so each test resets it before StartPlay;
    // otherwise its wait for the end would succeed at once.
    m_done = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  }
  void TearDown() override {
    CloseHandle(m_stop);
    CloseHandle(m_done);
  }
  ScratchDir m_dir;
  pictavo::test::MessageWindow m_window;
  HANDLE m_stop = nullptr;
  HANDLE m_done = nullptr;
};

TEST_F(MusicPlayer, TheNaturalEndPostsMusicPlayEnd) {
  const std::string tone = LevelWav(m_dir, "tone.wav", "0.3", 1);
  // A one-second album whose music stops after 0.4 s, played from 0.1 s.
  CDVDAlbumImage album;
  album.Set_nOneDuration(-1, 0);
  album.Set_nTwoDuration(-1, 1);
  album.AddDVDImage(new CDVDImage(&album));
  album.AddBackgroundMusic(Clip(tone, 0, 400, 0));
  ResetEvent(m_done);
  CDSTLAudio player;
  // The 100 is the position in ms to start from, and the window is where the end message is
  // posted.
  const _DSTLAUDIO_PLAY_IMAGEALBUM_PARAM param{&album, m_window.Handle(), m_stop, m_done, 100, 0};
  ASSERT_TRUE(player.StartPlay(&param));
  EXPECT_TRUE(player.IsPlaying());
  MSG msg{};
  ASSERT_TRUE(m_window.WaitFor(WM_MUSIC_PLAY_END, msg, kGuardMs));
  EXPECT_EQ(msg.wParam, 0u);
  // The message and the event are waited for separately, and IsPlaying is asked only after the
  // event, so the test does not depend on which of the first two comes first.
  EXPECT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MusicPlayer, FilesPlayOneAfterTheOtherToTheirEnd) {
  CStringArray files;
  files.Add(LevelWav(m_dir, "one.wav", "0.3", 1).c_str());
  // A file that cannot be opened must be passed over without ending the list; if it ended the
  // list, the message would come sooner than the 300 ms checked below.
  files.Add((m_dir / "missing.wav").c_str());
  files.Add(LevelWav(m_dir, "two.wav", "0.3", 1).c_str());
  ResetEvent(m_done);
  CDSTLAudio player;
  // The start position counts across the whole list: 1700 skips the 1000 ms of one.wav, nothing
  // for the missing file, and enters two.wav at 700.
  const _DSTLAUDIO_PLAY_FILES_PARAM param{&files, m_window.Handle(), m_stop, m_done, 1700, 0};
  // Taken before StartPlay, so start-up time counts as well; only a lower bound can be checked
  // against it.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(player.StartPlay(&param));
  MSG msg{};
  ASSERT_TRUE(m_window.WaitFor(WM_MUSIC_PLAY_END, msg, kGuardMs));
  // 0.3 s were left of the two seconds; the output plays in real time.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  EXPECT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
}

TEST_F(MusicPlayer, TheStopEventEndsPlayingWithoutTheMessage) {
  CStringArray files;
  // At 30 s the file outlasts both waits below, 100 ms and 10 s, so a done event in that time
  // comes from the stop and not from the natural end.
  files.Add(LevelWav(m_dir, "long.wav", "0.3", 30).c_str());
  ResetEvent(m_done);
  CDSTLAudio player;
  const _DSTLAUDIO_PLAY_FILES_PARAM param{&files, m_window.Handle(), m_stop, m_done, 0, 0};
  ASSERT_TRUE(player.StartPlay(&param));
  EXPECT_EQ(WaitForSingleObject(m_done, 100), static_cast<DWORD>(WAIT_TIMEOUT)) << "playing";
  SetEvent(m_stop);
  ASSERT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
  EXPECT_FALSE(player.IsPlaying());
  // Looked at only after the done event, when a message posted ahead of it would already be in the
  // queue.
  EXPECT_FALSE(m_window.HasPending(WM_MUSIC_PLAY_END));
}

TEST(MusicFiles, DurationsInMilliseconds) {
  ScratchDir dir;
  const std::string two = LevelWav(dir, "two.wav", "0.1", 2);
  datatest::WriteWholeFile(dir / "text.wav", "not sound");
  struct Case {
    std::string path;
    DWORD ms;
  };
  const Case cases[] = {{two, 2000}, {dir / "text.wav", 0}, {dir / "missing.mp3", 0}, {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CDSTLAudio::GetMediaFileDuration(c.path.c_str()), c.ms) << c.path;
    // A value no case expects, so the check below proves that the call writes the result on
    // failure too, as 0, and does not leave the caller's old value.
    DWORD ms = 12345;
    // This overload returns whether a length was found; the one above signals failure by returning
    // 0.
    EXPECT_EQ(CDSTLAudio::GetMediaFileDuration(c.path.c_str(), ms), c.ms != 0) << c.path;
    EXPECT_EQ(ms, c.ms) << c.path;
  }
  // The length is measured, not guessed from the bit rate: to within a frame of 26 ms.
  const std::string vbr = HeaderlessVbrMp3(dir);
  // The 60 ms allow for about two MP3 frames, whereas a length guessed from the loud opening would
  // be off by more than 11 s.
  EXPECT_NEAR(CDSTLAudio::GetMediaFileDuration(vbr.c_str()), 20000, 60);
  // The album's music entry keeps that length, so its fade-out and loop fall where the sound ends.
  CDVDAlbumImage album;
  ASSERT_TRUE(album.AddBackgroundMusic(vbr.c_str()));
  EXPECT_NEAR(album.GetMusic(0)->nSourceLength, 20000, 60);
}

}  // namespace
