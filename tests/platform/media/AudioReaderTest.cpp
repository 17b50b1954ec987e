// Decoding sound to PCM: exact lengths, the tone's frequency after conversion, sample-exact
// starts, streaming in pieces, and files that cannot be decoded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/media/AudioReader.h"
#include "platform/media/MediaProbe.h"
#include "tests/platform/media/MediaFixtures.h"

namespace {

using pictavo::media::AudioFormat;
using pictavo::media::AudioReader;
using pictavo::media::FramesForLength;
using pictavo::media::FromMilliseconds;
using pictavo::media::MediaError;
using pictavo::media::MediaInfo;
using pictavo::media::MediaTime;
using namespace media_test;

// Opens fixture files through AudioReader at a requested rate and channel count and pulls
// interleaved 16-bit samples, either with ReadExact, which takes a start and a length, or with
// Seek, Read and ReadBytes. Expected sizes come from FramesForLength, so its rounding is pinned
// against literal numbers. Content is judged by frequency, peak and zero crossings on one channel,
// or by comparing two reads of the same stretch. Probing and failed opens are checked against
// fixed stream facts and error codes.
TEST(FramesForLength, RoundsToTheNearestFrameHalvesUp) {
  struct Case {
    int64_t units;  // 100 ns
    int rate;
    int64_t frames;
  };
  // The hour multiplies 36,000,000,000 units by 44100, about 1.6e15, which needs 64-bit
  // arithmetic. The negative length must give 0 frames, not -44.
  const Case cases[] = {
      {10'000, 44100, 44},                      // 1 ms = 44.1 frames
      {100'000, 44100, 441},                    // 10 ms
      {113, 44100, 0},                          // 0.498 frames
      {114, 44100, 1},                          // 0.503 frames
      {20'000'000, 48000, 96000},               // 2 s
      {3'600'000'000'0LL, 44100, 158'760'000},  // an hour
      {0, 44100, 0},
      {-10'000, 44100, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FramesForLength(MediaTime(c.units), c.rate), c.frames) << c.units;
}

TEST(AudioReader, ExactReadsHaveExactlyTheFramesOfTheirLength) {
  struct Case {
    // The table holds the fixture function, not its path, so a fixture is asked for when its case
    // runs.
    std::string (*file)();
    AudioFormat format;
    int64_t startMs;
    int64_t lengthMs;
  };
  const Case cases[] = {
      {ToneWav, {44100, 1}, 0, 2000},   // the file's own format, whole
      {ToneWav, {48000, 2}, 0, 2000},   // 44.1 kHz mono to 48 kHz stereo
      {ToneWav, {22050, 1}, 500, 333},  // downsampled, from inside
      {ToneMp3, {44100, 2}, 250, 1001},  {ToneMp3, {8000, 1}, 0, 2000},
      {ToneWav, {44100, 2}, 1500, 1000},  // past the end: the rest is silence
  };
  for (const Case& c : cases) {
    auto reader = AudioReader::Open(c.file(), c.format);
    ASSERT_TRUE(reader);
    std::vector<int16_t> pcm;
    ASSERT_TRUE(reader->ReadExact(FromMilliseconds(c.startMs), FromMilliseconds(c.lengthMs), pcm));
    // Lengths need not fall on a whole frame: 333 ms at 22050 Hz is 7342.65 frames, so 7343 are
    // expected.
    const int64_t frames = FramesForLength(FromMilliseconds(c.lengthMs), c.format.sampleRate);
    // The vector counts samples while the format counts bytes per frame, so both sides are brought
    // to bytes.
    EXPECT_EQ(pcm.size() * sizeof(int16_t), static_cast<size_t>(frames) * c.format.BytesPerFrame())
        << c.format.sampleRate << "/" << c.format.channels << " from " << c.startMs;
  }
}

TEST(AudioReader, ToneKeepsItsFrequencyThroughConversion) {
  struct Case {
    std::string (*file)();
    AudioFormat format;
  };
  const Case cases[] = {
      {ToneWav, {44100, 1}}, {ToneWav, {48000, 2}}, {ToneWav, {11025, 1}},
      {ToneMp3, {44100, 1}}, {ToneMp3, {48000, 2}},
  };
  for (const Case& c : cases) {
    auto reader = AudioReader::Open(c.file(), c.format);
    ASSERT_TRUE(reader);
    std::vector<int16_t> pcm;
    // The window from 0.5 s to 1.5 s lies inside the two-second tone, so silence behind the end
    // cannot disturb the measurement.
    ASSERT_TRUE(reader->ReadExact(FromMilliseconds(500), FromMilliseconds(1000), pcm));
    // Channels are measured one by one, so a conversion to stereo that left one side silent would
    // fail here.
    for (int channel = 0; channel < c.format.channels; ++channel) {
      const std::vector<int16_t> mono = Channel(pcm, c.format.channels, channel);
      // Samples passed on at 44100 Hz but labelled 48000 Hz would measure about 479 Hz, far
      // outside the tolerance of 2.
      EXPECT_NEAR(Frequency(mono, c.format.sampleRate), 440.0, 2.0)
          << c.format.sampleRate << " channel " << channel;
      EXPECT_GT(Peak(mono), 2000) << "the tone is audible";
    }
  }
}

TEST(AudioReader, StreamingTheWholeFileGivesItsLengthAtTheNewRate) {
  // 2 s at 44.1 kHz mono resampled to 48 kHz stereo: 96000 frames.
  auto reader = AudioReader::Open(ToneWav(), AudioFormat{48000, 2});
  ASSERT_TRUE(reader);
  // The buffer holds 2000 samples, which are 1000 stereo frames. Read returns frames, so the total
  // needs no division by the channels.
  std::vector<int16_t> buffer(2 * 1000);
  size_t frames = 0;
  while (size_t n = reader->Read(buffer)) frames += n;
  // The loop stops at the first zero, which alone does not tell the end from a failure; this check
  // and the next one do.
  EXPECT_TRUE(reader->AtEnd());
  EXPECT_FALSE(reader->Error());
  // Streaming may miss the computed length by two frames, while ReadExact has to meet it exactly.
  EXPECT_NEAR(static_cast<double>(frames), 96000.0, 2.0);
  EXPECT_EQ(reader->Read(buffer), 0u);
}

TEST(AudioReader, StreamingInOddPiecesMatchesTheExactRead) {
  const std::string file = SwitchWav();
  const MediaTime start = FromMilliseconds(730);
  // Two readers keep the position and conversion state of one read out of the other.
  auto exact = AudioReader::Open(file, AudioFormat{44100, 2});
  auto streamed = AudioReader::Open(file, AudioFormat{44100, 2});
  ASSERT_TRUE(exact && streamed);
  std::vector<int16_t> expected;
  ASSERT_TRUE(exact->ReadExact(start, FromMilliseconds(800), expected));

  ASSERT_TRUE(streamed->Seek(start));
  std::string bytes;
  // A stereo frame is 4 bytes: 3 is less than one frame, and 77 holds 19 frames with a byte to
  // spare. One round gives at most 70,724 bytes, so the 141,120 wanted (35,280 frames) take at
  // least two rounds.
  const size_t pieces[] = {3, 1000, 4, 77, 4096, 12, 65536};
  for (size_t i = 0; bytes.size() < expected.size() * sizeof(int16_t); ++i) {
    std::string piece(pieces[i % std::size(pieces)], '\0');
    const size_t got = streamed->ReadBytes(piece.data(), piece.size());
    EXPECT_EQ(got % 4, 0u) << "whole frames only";
    // A 3-byte piece may rightly give nothing, so 1 is added to let its zero pass. A larger piece
    // must deliver something, or the loop would never end.
    ASSERT_GT(got + (piece.size() < 4 ? 1 : 0), 0u);
    bytes.append(piece.data(), got);
  }
  // The last piece may run past the 800 ms, so at least that much is required and just that much
  // is compared.
  ASSERT_GE(bytes.size(), expected.size() * sizeof(int16_t));
  EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), expected.size() * sizeof(int16_t)), 0);
}

// Where a tone that doubles its frequency at 1 s does so, in a read that starts at `start`.
double SwitchTimeMs(const std::vector<int16_t>& mono, int rate) {
  // Rising zero crossings: 440 Hz gives one every 2.27 ms, 880 Hz one every 1.14 ms.
  std::vector<size_t> rising;
  // Below zero followed by zero or above marks a crossing once, even when a sample is exactly
  // zero.
  for (size_t i = 1; i < mono.size(); ++i)
    if (mono[i - 1] < 0 && mono[i] >= 0) rising.push_back(i);
  // Written as k + 1 < size() because size() - 1 would wrap round on an empty list.
  for (size_t k = 1; k + 1 < rising.size(); ++k) {
    const double gap = static_cast<double>(rising[k + 1] - rising[k]) * 1000.0 / rate;
    // 1.7 ms lies between the two periods. The result is the crossing that opens the first short
    // gap, counted from the start of the read.
    if (gap < 1.7) return static_cast<double>(rising[k]) * 1000.0 / rate;
  }
  // No short gap was found. -1 cannot pass for a result: the smallest expected time is 1 ms (start
  // 999) with a tolerance of 1.5, so -0.5 is the lowest value accepted.
  return -1;
}

TEST(AudioReader, SeeksAreSampleExact) {
  struct Case {
    int rate;
    int64_t startMs;
  };
  const Case cases[] = {{48000, 0}, {48000, 500}, {48000, 999}, {44100, 250}, {22050, 640}};
  for (const Case& c : cases) {
    auto reader = AudioReader::Open(SwitchWav(), AudioFormat{c.rate, 1});
    ASSERT_TRUE(reader);
    std::vector<int16_t> pcm;
    ASSERT_TRUE(reader->ReadExact(FromMilliseconds(c.startMs), FromMilliseconds(1500), pcm));
    // The switch moves forward by the start of the read: from 640 ms it is expected at 360 ms.
    EXPECT_NEAR(SwitchTimeMs(pcm, c.rate), 1000.0 - static_cast<double>(c.startMs), 1.5)
        << c.rate << " Hz from " << c.startMs << " ms";
  }
}

TEST(AudioReader, SeekingGivesTheSamplesReadingOnWouldGive) {
  struct Case {
    std::string (*file)();
    AudioFormat format;
    int64_t startMs;
    int tolerance;  // a resampler starts without the history it has when reading on
  };
  const Case cases[] = {
      {ToneMp3, {44100, 1}, 100, 0},  {ToneMp3, {44100, 1}, 777, 0},    {ToneWav, {44100, 1}, 1234, 0},
      {ToneMp3, {48000, 2}, 500, 64}, {SwitchWav, {44100, 1}, 990, 64},
  };
  for (const Case& c : cases) {
    auto reader = AudioReader::Open(c.file(), c.format);
    ASSERT_TRUE(reader);
    std::vector<int16_t> whole, part;
    // The same reader then goes back for the second read, so nothing left over from the first may
    // colour it. 1.8 s also covers the latest part, 1234 to 1534 ms, which keeps the index into
    // the whole read in range.
    ASSERT_TRUE(reader->ReadExact(MediaTime::zero(), FromMilliseconds(1800), whole));
    ASSERT_TRUE(reader->ReadExact(FromMilliseconds(c.startMs), FromMilliseconds(300), part));
    // An offset in samples, not frames: 500 ms at 48000 Hz stereo is 24000 frames, so 48000
    // samples.
    const size_t offset =
        static_cast<size_t>(FramesForLength(FromMilliseconds(c.startMs), c.format.sampleRate)) *
        static_cast<size_t>(c.format.channels);
    int worst = 0;
    // The samples are promoted to int before the subtraction, so even opposite extremes do not
    // overflow.
    for (size_t i = 0; i < part.size(); ++i) worst = std::max(worst, std::abs(part[i] - whole[offset + i]));
    EXPECT_LE(worst, c.tolerance) << c.format.sampleRate << " Hz from " << c.startMs << " ms";
  }
}

// A music file that is a link is read as the file it names.
TEST(AudioReader, ALinkIsReadAsItsFile) {
  const std::string link = FixtureFolder::Get() / "linked-tone.wav";
  // create_symlink fails on a name that exists, so a link from an earlier run goes first. remove
  // takes away the link, not the file it names.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(ToneWav(), link);
  auto reader = AudioReader::Open(link, AudioFormat{44100, 1});
  ASSERT_TRUE(reader);
  std::vector<int16_t> pcm;
  ASSERT_TRUE(reader->ReadExact(MediaTime::zero(), FromMilliseconds(1000), pcm));
  EXPECT_GT(Peak(pcm), 4000);
}

TEST(AudioReader, BackslashesSeparateFolders) {
  const std::string path = ToneWav();
  std::string windowsStyle = path;
  // On Linux a backslash is an ordinary character in a file name, so the open succeeds only if the
  // separators are translated.
  std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
  EXPECT_TRUE(AudioReader::Open(windowsStyle, AudioFormat{44100, 1}));
}

TEST(MediaProbe, TellsTheStreamsOfAFile) {
  // One MediaInfo serves the three probes, so a later one must overwrite earlier values, as
  // hasVideo turning from false to true shows.
  MediaInfo info;
  ASSERT_TRUE(pictavo::media::ProbeMedia(ToneWav(), info));
  EXPECT_EQ(info.container, "wav");
  EXPECT_EQ(info.duration, FromMilliseconds(2000));
  EXPECT_TRUE(info.hasAudio);
  EXPECT_FALSE(info.hasVideo);
  EXPECT_EQ(info.sampleRate, 44100);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.audioCodec, "pcm_s16le");

  ASSERT_TRUE(pictavo::media::ProbeMedia(ColoursMp4(), info));
  EXPECT_TRUE(info.hasAudio);
  EXPECT_TRUE(info.hasVideo);
  EXPECT_EQ(info.width, 160);
  EXPECT_EQ(info.height, 120);
  EXPECT_EQ(info.frameRateNum, 25);
  EXPECT_EQ(info.frameRateDen, 1);
  EXPECT_EQ(info.videoCodec, "h264");
  EXPECT_EQ(info.audioCodec, "aac");
  EXPECT_EQ(info.sampleRate, 44100);
  // AAC is coded in blocks of 1024 samples, about 23 ms at 44100 Hz, so the length need not be
  // exactly 3 s.
  EXPECT_NEAR(static_cast<double>(pictavo::media::ToMilliseconds(info.duration)), 3000.0, 30.0);

  ASSERT_TRUE(pictavo::media::ProbeMedia(ToneMp3(), info));
  EXPECT_EQ(info.audioCodec, "mp3");
  EXPECT_NEAR(static_cast<double>(pictavo::media::ToMilliseconds(info.duration)), 2000.0, 60.0);
}

// A name that reads as a numbered series is the one file it names, never s0.png beside it.
TEST(MediaProbe, ANameWithAPatternIsTheOneFileItNames) {
  const auto picture = [](const char* name, const char* size) {
    return ReadWholeFile(Fixture(
        name, {"-f", "lavfi", "-i", std::string("color=c=red:s=") + size, "-frames:v", "1", "-update", "1"}));
  };
  const std::string named = picture("named.png", "64x48"), decoy = picture("decoy.png", "32x16");
  // These are the names the two patterns give for 0 and 1. Reading one of them instead would show
  // as 32x16.
  for (const char* name : {"s0.png", "s1.png", "s000.png", "s001.png"}) WriteFile(name, decoy);
  for (const char* name : {"s%d.png", "s%03d.png"}) {
    MediaInfo info;
    ASSERT_TRUE(pictavo::media::ProbeMedia(WriteFile(name, named), info)) << name;
    EXPECT_EQ(info.width, 64) << name;
    EXPECT_EQ(info.height, 48) << name;
  }
}

TEST(AudioReader, FilesThatCannotBeDecodedFailWithAReason) {
  const std::string mp4 = ReadWholeFile(ColoursMp4());
  // A named pipe in a music file's place (no writer ever comes) and a folder: refused at the open.
  const std::string pipe = FixtureFolder::Get() / "pipe.mp3";
  // mkfifo fails on an existing name, so a pipe from an earlier run is kept. The check looks at
  // the name without opening the pipe, which could block.
  if (!std::filesystem::exists(std::filesystem::symlink_status(pipe)))
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = FixtureFolder::Get() / "folder.mp3";
  std::filesystem::create_directories(folder);
  struct Case {
    std::string name;
    std::string path;
    DWORD code;
  };
  const Case cases[] = {
      {"missing", FixtureFolder::Get() / "no-such-file.mp3", ERROR_FILE_NOT_FOUND},
      {"noise", WriteFile("noise.mp3", std::string(4096, '\x5a')), ERROR_BAD_FORMAT},
      {"text", WriteFile("notes.wav", "these are not the sounds you are looking for\n"), ERROR_BAD_FORMAT},
      {"empty", WriteFile("empty.mp3", ""), ERROR_BAD_FORMAT},
      {"cut", WriteFile("cut.mp4", mp4.substr(0, mp4.size() / 2)), ERROR_BAD_FORMAT},
      {"no sound", SilentVideoMp4(), ERROR_NOT_SUPPORTED},
      {"named pipe", pipe, ERROR_ACCESS_DENIED},
      {"folder", folder, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    MediaError error;
    // Cleared because neighbouring cases expect the same code, and a leftover from the previous
    // one would pass.
    SetLastError(0);
    EXPECT_FALSE(AudioReader::Open(c.path, AudioFormat{44100, 2}, &error)) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.message;
    EXPECT_EQ(GetLastError(), c.code) << c.name;
    EXPECT_NE(error.message.find(c.path), std::string::npos) << c.name << ": " << error.message;
  }
}

TEST(AudioReader, AWavCutShortPlaysWhatItHasThenSilence) {
  const std::string wav = ReadWholeFile(ToneWav());
  // Header plus the first half second of samples: the header still claims 2 s.
  const std::string path = WriteFile("short-data.wav", wav.substr(0, 44 + 44100 * 2 / 2));
  auto reader = AudioReader::Open(path, AudioFormat{44100, 1});
  ASSERT_TRUE(reader);
  std::vector<int16_t> pcm;
  ASSERT_TRUE(reader->ReadExact(MediaTime::zero(), FromMilliseconds(1000), pcm));
  ASSERT_EQ(pcm.size(), 44100u);
  // The samples stop near frame 22050. The first 20000 frames lie before that point and the last
  // 20000, from frame 24100, behind it, so the exact place of the cut does not matter.
  EXPECT_GT(Peak(std::span<const int16_t>(pcm).first(20000)), 4000);
  EXPECT_EQ(Peak(std::span<const int16_t>(pcm).last(20000)), 0);
}

}  // namespace
