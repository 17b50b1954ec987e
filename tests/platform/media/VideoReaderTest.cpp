// Decoding video to 32-bit frames: the frame on screen at a time, scaled sizes, one frame after
// another, frames into surfaces and DIBs, and files without video.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/media/VideoReader.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/HdrClip.h"

namespace {

using pictavo::media::FromMilliseconds;
using pictavo::media::MediaError;
using pictavo::media::VideoFrame;
using pictavo::media::VideoReader;
using pictavo::media::VideoResult;
using namespace media_test;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kLime = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

// Colours survive the trip through YUV 4:2:0 to within a few steps.
::testing::AssertionResult IsColour(uint32_t pixel, uint32_t rgb) {
  for (int shift : {16, 8, 0}) {
    const int got = static_cast<int>((pixel >> shift) & 0xFF);
    const int want = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(got - want) > 12)
      return ::testing::AssertionFailure()
             << std::hex << "pixel 0x" << (pixel & 0xFFFFFF) << " is not 0x" << rgb;
  }
  return ::testing::AssertionSuccess();
}

TEST(VideoReader, FrameAtShowsWhatIsOnScreenAtThatTime) {
  struct Case {
    int64_t ms;
    uint32_t colour;
    int64_t frameMs;  // the start of the frame on screen
  };
  // In this order: forwards, backwards (a seek to the key frame), on a boundary, just before it.
  const Case cases[] = {
      {500, kRed, 480}, {1500, kLime, 1480}, {2500, kBlue, 2480}, {500, kRed, 480},    {1000, kLime, 1000},
      {999, kRed, 960}, {0, kRed, 0},        {2990, kBlue, 2960}, {9000, kBlue, 2960},
  };
  auto reader = VideoReader::Open(ColoursMp4());
  ASSERT_TRUE(reader);
  for (const Case& c : cases) {
    VideoFrame frame;
    ASSERT_EQ(reader->FrameAt(FromMilliseconds(c.ms), frame), VideoResult::kFrame) << c.ms;
    EXPECT_EQ(frame.width, 160);
    EXPECT_EQ(frame.height, 120);
    EXPECT_EQ(frame.time, FromMilliseconds(c.frameMs)) << c.ms;
    EXPECT_TRUE(IsColour(frame.Pixel(80, 60), c.colour)) << c.ms;
    EXPECT_TRUE(IsColour(frame.Pixel(0, 0), c.colour)) << c.ms;
    EXPECT_EQ(frame.Pixel(5, 5) >> 24, 0xFFu) << "opaque";
  }
}

TEST(VideoReader, FramesAreScaledToTheRequestedSize) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{64, 48}, {320, 240}, {33, 17}, {160, 120}};
  auto reader = VideoReader::Open(ColoursMp4());
  ASSERT_TRUE(reader);
  for (const Case& c : cases) {
    VideoFrame frame;
    ASSERT_EQ(reader->FrameAt(FromMilliseconds(1500), frame, c.width, c.height), VideoResult::kFrame);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(c.width * c.height));
    EXPECT_TRUE(IsColour(frame.Pixel(c.width - 1, c.height - 1), kLime)) << c.width << "x" << c.height;
  }
}

TEST(VideoReader, NextFrameWalksEveryFrameInOrder) {
  auto reader = VideoReader::Open(ColoursMp4());
  ASSERT_TRUE(reader);
  VideoFrame frame;
  int count = 0;
  VideoResult result;
  while ((result = reader->NextFrame(frame, 16, 12)) == VideoResult::kFrame) {
    EXPECT_EQ(frame.time, FromMilliseconds(40 * count)) << count;
    EXPECT_EQ(frame.duration, FromMilliseconds(40));
    ++count;
  }
  EXPECT_EQ(result, VideoResult::kEnd);
  EXPECT_EQ(count, 75);
  EXPECT_EQ(reader->NextFrame(frame), VideoResult::kEnd);

  // A seek after the end starts over.
  ASSERT_TRUE(reader->Seek(FromMilliseconds(2000)));
  ASSERT_EQ(reader->NextFrame(frame), VideoResult::kFrame);
  EXPECT_EQ(frame.time, FromMilliseconds(2000));
  EXPECT_TRUE(IsColour(frame.Pixel(1, 1), kBlue));
  ASSERT_EQ(reader->NextFrame(frame), VideoResult::kFrame);
  EXPECT_EQ(frame.time, FromMilliseconds(2040));
}

TEST(VideoReader, FrameAtFillsASurfaceOfEitherLayout) {
  auto reader = VideoReader::Open(ColoursMp4());
  ASSERT_TRUE(reader);
  // A top-down surface of its own, and a bottom-up one over memory like a bottom-up DIB's.
  auto topDown = std::make_shared<pictavo::gdi::Surface>(40, 30);
  std::vector<uint32_t> memory(40 * 30, 0);
  auto bottomUp = std::make_shared<pictavo::gdi::Surface>(memory.data(), 40, 30, 40 * 4, true, nullptr);
  for (auto* surface : {topDown.get(), bottomUp.get()}) {
    ASSERT_EQ(reader->FrameAt(FromMilliseconds(2200), *surface), VideoResult::kFrame);
    EXPECT_TRUE(IsColour(surface->Row(0)[0], kBlue));
    EXPECT_TRUE(IsColour(surface->Row(29)[39], kBlue));
  }
  EXPECT_TRUE(IsColour(memory[0], kBlue)) << "the bottom row is first in memory";
}

TEST(VideoReader, AFrameBecomesADibSection) {
  auto reader = VideoReader::Open(ColoursMp4());
  ASSERT_TRUE(reader);
  VideoFrame frame;
  ASSERT_EQ(reader->FrameAt(FromMilliseconds(300), frame, 20, 10), VideoResult::kFrame);
  HBITMAP dib = pictavo::media::CreateFrameDib(frame);
  ASSERT_TRUE(dib);
  BITMAP info{};
  ASSERT_EQ(GetObject(dib, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 20);
  EXPECT_EQ(info.bmHeight, 10);
  EXPECT_EQ(info.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  const COLORREF pixel = GetPixel(dc, 19, 9);
  EXPECT_TRUE(IsColour(pictavo::gdi::PixelFromColor(pixel), kRed));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);

  EXPECT_EQ(pictavo::media::CreateFrameDib(VideoFrame{}), nullptr);
}

// Where the red marker's centre lies, as fractions of the frame's width and height.
std::pair<double, double> MarkerCentre(const VideoFrame& frame) {
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t p = frame.Pixel(x, y);
      const int red =
          static_cast<int>((p >> 16) & 0xFF) - static_cast<int>(std::max((p >> 8) & 0xFF, p & 0xFF));
      if (red < 100) continue;
      sum += 1;
      sx += x + 0.5;
      sy += y + 0.5;
    }
  if (sum == 0) return {-1, -1};
  return {sx / sum / frame.width, sy / sum / frame.height};
}

TEST(VideoReader, ClipsComeAsTheirDisplayMatrixShowsThem) {
  struct Case {
    const char* name;
    std::string path;
    int width, height;        // as shown
    double markerX, markerY;  // the marker's centre, stored at (0.2, 0.4)
  };
  // The phone's way: ffmpeg's own rotation tag, which ffprobe reports as rotation=-90.
  const std::string phone =
      Fixture("phone.mp4", {"-i", MarkerMp4(), "-c", "copy", "-metadata:s:v:0", "rotate=270"});
  const std::string marker = MarkerMp4();
  const Case cases[] = {
      {"as stored", marker, 96, 48, 0.2, 0.4},
      {"turned clockwise", phone, 48, 96, 0.6, 0.2},
      {"upside down", WithDisplayMatrix(marker, "180.mp4", -1, 0, 0, -1), 96, 48, 0.8, 0.6},
      {"turned anticlockwise", WithDisplayMatrix(marker, "270.mp4", 0, -1, 1, 0), 48, 96, 0.4, 0.8},
      {"mirrored", WithDisplayMatrix(marker, "mirror.mp4", -1, 0, 0, 1), 96, 48, 0.8, 0.4},
      {"rows flipped", WithDisplayMatrix(marker, "flip.mp4", 1, 0, 0, -1), 96, 48, 0.2, 0.6},
      {"transposed", WithDisplayMatrix(marker, "transpose.mp4", 0, 1, 1, 0), 48, 96, 0.4, 0.2},
      {"transposed the other way", WithDisplayMatrix(marker, "antitranspose.mp4", 0, -1, -1, 0), 48, 96, 0.6,
       0.8},
  };
  for (const Case& c : cases) {
    auto reader = VideoReader::Open(c.path);
    ASSERT_TRUE(reader) << c.name;
    EXPECT_EQ(reader->Info().width, c.width) << c.name;
    EXPECT_EQ(reader->Info().height, c.height) << c.name;
    EXPECT_NEAR(reader->Info().DisplayAspect(), static_cast<double>(c.width) / c.height, 1e-9) << c.name;
    // At the clip's size and scaled: both come the same way up.
    for (const int scale : {1, 2}) {
      VideoFrame frame;
      ASSERT_EQ(reader->FrameAt(FromMilliseconds(200), frame, c.width * scale, c.height * scale),
                VideoResult::kFrame)
          << c.name;
      ASSERT_EQ(frame.width, c.width * scale);
      const auto [x, y] = MarkerCentre(frame);
      EXPECT_NEAR(x, c.markerX, 0.04) << c.name << " x" << scale;
      EXPECT_NEAR(y, c.markerY, 0.04) << c.name << " x" << scale;
    }
    // Into a surface, bottom-up as a DIB's memory.
    std::vector<uint32_t> memory(static_cast<size_t>(c.width) * c.height, 0);
    auto surface =
        std::make_shared<pictavo::gdi::Surface>(memory.data(), c.width, c.height, c.width * 4, true, nullptr);
    ASSERT_EQ(reader->FrameAt(FromMilliseconds(200), *surface), VideoResult::kFrame) << c.name;
    VideoFrame fromSurface{c.width, c.height};
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) fromSurface.pixels.push_back(surface->Row(y)[x]);
    const auto [x, y] = MarkerCentre(fromSurface);
    EXPECT_NEAR(x, c.markerX, 0.04) << c.name << " surface";
    EXPECT_NEAR(y, c.markerY, 0.04) << c.name << " surface";
  }
}

// The frame's pixels as RGB bytes, the way ffmpeg's rawvideo rgb24 lays them out.
std::string RgbOf(const VideoFrame& frame) {
  std::string rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (const uint32_t p : frame.pixels)
    rgb += {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
  return rgb;
}

TEST(VideoReader, HdrClipsComeAsFfmpegTonemapsThemToSdr) {
  struct Case {
    const char* name;
    pictavo::test::HdrClip clip;
  };
  // With the content light level the tone-map's peak is 4000 cd/m2; without, 1000: the first comes
  // out darker, so a peak taken from nowhere shows.
  const Case cases[] = {
      {"pq", {"smpte2084", true}},
      {"pq without metadata", {"smpte2084", false}},
      {"hlg", {"arib-std-b67", false}},
  };
  constexpr int kWidth = 128, kHeight = 72;
  for (const Case& c : cases) {
    const std::string path =
        Fixture(std::string(c.name) + ".mp4", pictavo::test::HdrClipArgs(c.clip, kWidth, kHeight));
    auto reader = VideoReader::Open(path);
    ASSERT_TRUE(reader) << c.name;
    VideoFrame frame;
    ASSERT_EQ(reader->FrameAt(FromMilliseconds(400), frame), VideoResult::kFrame) << c.name;
    ASSERT_EQ(frame.width, kWidth);
    const std::string reference =
        pictavo::test::RgbFrame(path, 0.4, pictavo::test::SdrChain(false), kWidth, kHeight);
    const double difference = pictavo::test::MeanDifference(RgbOf(frame), reference);
    EXPECT_LT(difference, 1.0) << c.name;
    // Hue kept: the disk red, the white neutral and brighter than the disk.
    const uint32_t disk = frame.Pixel(kWidth / 2, kHeight / 2), white = frame.Pixel(4, 4);
    EXPECT_GT(int(disk >> 16 & 0xFF), int(disk >> 8 & 0xFF) + 100)
        << c.name << std::hex << " disk 0x" << disk;
    EXPECT_NEAR(int(white >> 16 & 0xFF), int(white & 0xFF), 2) << c.name;
    std::printf("%s: mean difference from ffmpeg's chain %.3f; white %u, disk (%u, %u, %u)\n", c.name,
                difference, white >> 8 & 0xFF, disk >> 16 & 0xFF, disk >> 8 & 0xFF, disk & 0xFF);
  }
}

TEST(VideoReader, EightBitBt709ClipsAreConvertedAsBefore) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* matrix;  // the one the clip is read with
  };
  // Tagged BT.709, and untagged HD (taken as BT.709); a small untagged one is BT.601.
  const Case cases[] = {
      {"tagged 709",
       {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=1", "-c:v", "mpeg4", "-q:v", "3", "-colorspace",
        "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"},
       "bt709"},
      {"untagged hd",
       {"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=1", "-c:v", "mpeg4", "-q:v", "3"},
       "bt709"},
      {"untagged sd",
       {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1", "-c:v", "mpeg4", "-q:v", "3"},
       "bt601"},
  };
  for (const Case& c : cases) {
    const std::string path = Fixture(std::string(c.name) + ".mp4", c.args);
    auto reader = VideoReader::Open(path);
    ASSERT_TRUE(reader) << c.name;
    VideoFrame frame;
    ASSERT_EQ(reader->FrameAt(FromMilliseconds(400), frame), VideoResult::kFrame) << c.name;
    // ffmpeg's scaler with the same matrix, ranges and filter gives these bytes exactly.
    const std::string reference = pictavo::test::Capture(
        {"ffmpeg", "-nostdin", "-v", "error", "-ss", "0.4", "-i", path, "-frames:v", "1", "-vf",
         std::string("scale=flags=bilinear:in_color_matrix=") + c.matrix +
             ":out_color_matrix=bt601:in_range=tv:out_range=pc,format=bgra",
         "-f", "rawvideo", "-"});
    const std::string got(reinterpret_cast<const char*>(frame.pixels.data()), frame.pixels.size() * 4);
    EXPECT_TRUE(got == reference) << c.name << ": mean difference "
                                  << pictavo::test::MeanDifference(got, reference);
  }
}

// Three colours a second each (red, lime, blue) with a tone, the sound mapped first as
// `ffmpeg -i clip out.flv` writes a clip whose sound is its first stream; `codecs` choose the
// container's usual codecs.
std::string SoundFirstColours(const std::string& name, const std::vector<std::string>& codecs) {
  std::vector<std::string> args = {"-f",
                                   "lavfi",
                                   "-i",
                                   "color=c=red:s=160x120:r=25:d=1",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "color=c=lime:s=160x120:r=25:d=1",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "color=c=blue:s=160x120:r=25:d=1",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=3",
                                   "-filter_complex",
                                   "[0:v][1:v][2:v]concat=n=3:v=1:a=0[v]",
                                   "-map",
                                   "3:a",
                                   "-map",
                                   "[v]"};
  args.insert(args.end(), codecs.begin(), codecs.end());
  return Fixture(name, args);
}

TEST(VideoReader, EveryContainerWithItsSoundFirstShowsEachTimesPicture) {
  struct Case {
    const char* name;
    std::vector<std::string> codecs;
  };
  // Every container the clip filter lets in. Flash Video refuses a seek to its start when its
  // sound comes first; MPEG program and transport streams land seeks past the time asked.
  const Case cases[] = {
      {"sorenson.flv", {"-c:v", "flv1", "-c:a", "libmp3lame", "-ar", "44100"}},
      {"clip.avi", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
      {"clip.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
      {"clip.vob", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}},
      {"clip.3gp", {"-c:v", "h263", "-s", "176x144", "-c:a", "aac", "-ar", "8000", "-ac", "1"}},
      {"clip.mov", {"-c:v", "libx264", "-g", "12", "-c:a", "aac"}},
      {"clip.mkv", {"-c:v", "libx264", "-g", "12", "-c:a", "aac"}},
      {"clip.ts", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
  };
  struct Look {
    int64_t ms;
    uint32_t colour;
  };
  // From the start on, far ahead, back, to the start again, and on by a frame at a time.
  const Look looks[] = {{0, kRed}, {100, kRed},   {2500, kBlue}, {1500, kLime}, {300, kRed},
                        {0, kRed}, {1300, kLime}, {2800, kBlue}, {2840, kBlue}, {700, kRed}};
  for (const Case& c : cases) {
    const std::string path = SoundFirstColours(c.name, c.codecs);
    MediaError error;
    auto reader = VideoReader::Open(path, &error);
    ASSERT_TRUE(reader) << c.name << ": " << error.message;
    for (const Look& look : looks) {
      VideoFrame frame;
      ASSERT_EQ(reader->FrameAt(FromMilliseconds(look.ms), frame), VideoResult::kFrame)
          << c.name << " at " << look.ms << " ms: " << reader->Error().message;
      EXPECT_TRUE(IsColour(frame.Pixel(frame.width / 2, frame.height / 2), look.colour))
          << c.name << " at " << look.ms << " ms";
      EXPECT_FALSE(frame.damaged) << c.name << " at " << look.ms << " ms";
    }
    // One frame after another from the start, as the preview plays it.
    auto player = VideoReader::Open(path);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->Seek(FromMilliseconds(0))) << c.name << ": " << player->Error().message;
    int frames = 0;
    VideoFrame frame;
    while (player->NextFrame(frame, 16, 12) == VideoResult::kFrame) ++frames;
    EXPECT_NEAR(frames, 75, 2) << c.name;
    EXPECT_EQ(player->Error().code, 0u) << c.name << ": " << player->Error().message;
  }
}

// How combed a picture is: the mean over the picture of how far each pixel's grey stands from the
// mean of the pixels above and below it. Two fields 1/50 s apart woven into one picture make
// every moving edge a comb; a progressive picture of the same scene gives next to nothing.
double Combing(const VideoFrame& frame) {
  const auto grey = [&](int x, int y) {
    const uint32_t p = frame.Pixel(x, y);
    return (static_cast<int>(p >> 16 & 0xFF) + static_cast<int>(p >> 8 & 0xFF) + static_cast<int>(p & 0xFF)) /
           3.0;
  };
  double sum = 0;
  for (int y = 1; y + 1 < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      sum += std::abs(2 * grey(x, y) - grey(x, y - 1) - grey(x, y + 1)) / 2;
  return sum / (static_cast<double>(frame.width) * (frame.height - 2));
}

// A white bar running across black at 480 px/s, filmed at 50 pictures a second.
const char kRunningBar[] =
    "color=black:s=320x240:r=50:d=2[bg];color=white:s=24x240:r=50:d=2[bar];"
    "[bg][bar]overlay=x='mod(t*480,320)':y=0:shortest=1";

TEST(VideoReader, InterlacedClipsComeDeinterlacedAndProgressiveOnesAsTheyAre) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool interlaced;
  };
  const std::string woven = std::string(kRunningBar) + ",tinterlace=mode=interleave_top,setfield=tff";
  const std::string progressive = std::string(kRunningBar) + ",framestep=2";
  const Case cases[] = {
      {"interlaced.mp4",
       {"-filter_complex", woven, "-c:v", "libx264", "-flags", "+ildct+ilme", "-pix_fmt", "yuv420p"},
       true},
      {"interlaced.mpg",
       {"-filter_complex", woven, "-c:v", "mpeg2video", "-flags", "+ildct+ilme", "-top", "1", "-q:v", "2"},
       true},
      {"progressive.mp4", {"-filter_complex", progressive, "-c:v", "libx264", "-pix_fmt", "yuv420p"}, false},
  };
  for (const Case& c : cases) {
    const std::string path = Fixture(c.name, c.args);
    auto reader = VideoReader::Open(path);
    ASSERT_TRUE(reader) << c.name;
    for (const int64_t ms : {0, 520, 1000, 1480}) {
      VideoFrame frame;
      ASSERT_EQ(reader->FrameAt(FromMilliseconds(ms), frame), VideoResult::kFrame) << c.name << " " << ms;
      const double combing = Combing(frame);
      EXPECT_LT(combing, 0.5) << c.name << " at " << ms << " ms";
      // The same picture as ffmpeg's own bwdif makes of it (untouched for a progressive clip).
      const std::string reference = pictavo::test::Capture(
          {"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-vf",
           "bwdif=mode=send_frame:parity=auto:deint=interlaced,setpts=PTS-STARTPTS,select='gte(t\\," +
               std::to_string(ms / 1000.0) + ")',scale=flags=bilinear:in_range=tv:out_range=pc,format=rgb24",
           "-frames:v", "1", "-f", "rawvideo", "-"});
      EXPECT_LT(pictavo::test::MeanDifference(RgbOf(frame), reference), 1.5)
          << c.name << " at " << ms << " ms";
      std::printf("%s at %lld ms: combing %.3f\n", c.name, static_cast<long long>(ms), combing);
    }
  }
}

// A clip whose first key frame was damaged (a card's bad sector): the decoder hides what it lost
// (grey) in it and in every picture made from it, up to the next key frame at 2 s.
TEST(VideoReader, PicturesMadeFromADamagedKeyFrameAreMarkedDamaged) {
  const std::string whole = Fixture("whole.mp4", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=4", "-c:v",
                                                  "libx264", "-g", "50", "-bf", "0", "-pix_fmt", "yuv420p"});
  std::string bytes = ReadWholeFile(whole);
  const size_t data = bytes.find("mdat");
  ASSERT_NE(data, std::string::npos);
  for (size_t k = data + 2000; k < data + 8000 && k < bytes.size(); ++k)
    bytes[k] = static_cast<char>(static_cast<unsigned char>(bytes[k]) * 7 + 13);
  const std::string damaged = WriteFile("damaged-start.mp4", bytes);
  for (const auto& [path, damagedUntil] : {std::pair{damaged, 2000}, std::pair{whole, 0}}) {
    auto reader = VideoReader::Open(path);
    ASSERT_TRUE(reader) << path;
    VideoFrame frame;
    int64_t lastDamaged = -1, firstWhole = -1;
    while (reader->NextFrame(frame, 32, 24) == VideoResult::kFrame) {
      const int64_t ms = pictavo::media::ToMilliseconds(frame.time);
      if (frame.damaged)
        lastDamaged = ms;
      else if (firstWhole < 0)
        firstWhole = ms;
      EXPECT_EQ(frame.damaged, ms < damagedUntil) << path << " at " << ms << " ms";
    }
    std::printf("%s: last damaged picture at %lld ms, first whole one at %lld ms\n", path.c_str(),
                static_cast<long long>(lastDamaged), static_cast<long long>(firstWhole));
  }
}

// A clip trimmed by stream copy (`ffmpeg -ss 3.3 -i clip -c copy`) starts, by its edit list,
// between key frames: the decoder was given the key frame before the cut and makes every picture
// whole, as ffmpeg's own decoding shows them. None is marked damaged.
TEST(VideoReader, AClipTrimmedBetweenKeyFramesIsWholeFromItsFirstPicture) {
  const std::string source =
      Fixture("long-gop.mp4", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=10", "-c:v", "libx264", "-g",
                               "100", "-bf", "0", "-pix_fmt", "yuv420p"});
  const std::string trimmed = Fixture("trimmed.mp4", {"-ss", "3.3", "-i", source, "-c", "copy", "-t", "5"});
  auto reader = VideoReader::Open(trimmed);
  ASSERT_TRUE(reader);
  VideoFrame frame;
  int pictures = 0, damaged = 0;
  while (reader->NextFrame(frame, 320, 240) == VideoResult::kFrame) {
    const int64_t ms = pictavo::media::ToMilliseconds(frame.time);
    if (frame.damaged) ++damaged;
    if (ms == 0 || ms == 400) {
      const std::string reference = pictavo::test::RgbFrame(trimmed, ms / 1000.0, "", 320, 240);
      EXPECT_LT(pictavo::test::MeanDifference(RgbOf(frame), reference), 2.0) << "at " << ms << " ms";
    }
    ++pictures;
  }
  EXPECT_GE(pictures, 120);
  EXPECT_EQ(damaged, 0) << "of " << pictures << " pictures";
}

TEST(VideoReader, FilesWithoutPicturesFailWithAReason) {
  struct Case {
    std::string name;
    std::string path;
    DWORD code;
  };
  const Case cases[] = {
      {"sound only", ToneMp3(), ERROR_NOT_SUPPORTED},
      {"missing", FixtureFolder::Get() / "gone.mp4", ERROR_FILE_NOT_FOUND},
      {"noise", WriteFile("noise.mp4", std::string(10000, '\x01')), ERROR_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    MediaError error;
    EXPECT_FALSE(VideoReader::Open(c.path, &error)) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.message;
    EXPECT_FALSE(error.message.empty());
  }
}

}  // namespace
