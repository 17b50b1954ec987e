// The disc encoders over the real ffmpeg and spumux, judged by ffprobe.
#include "modules/encoders/DiscMpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/encoders/OutputCheck.h"
#include "modules/yuv/YUVLib.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "tests/modules/encoders/DiscProbe.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;
using pictavo::encoders::FileSizeOf;

namespace {

constexpr DWORD kGuardMs = 60000;
constexpr char kPipeName[] = "\\\\.\\pipe\\disc_mpeg_test_frames";

struct Events {
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~Events() {
    CloseHandle(cancel);
    CloseHandle(done);
  }
};

// A frame of one colour, 24-bit rows padded to 4 bytes.
std::vector<BYTE> Frame(int width, int height, BYTE blue, BYTE green, BYTE red) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> bits(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &bits[static_cast<size_t>(y) * stride + x * 3];
      p[0] = blue;
      p[1] = green;
      p[2] = red;
    }
  return bits;
}

double Ratio(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return 0;
  return std::atof(text.c_str()) / std::atof(text.c_str() + colon + 1);
}

struct VideoRun {
  bool started = false;   // the start flags said so
  int framesWritten = 0;  // frames the writer could hand over
  bool succeeded = false;
};

// Encodes `frames` frames of width x height through the frame pipe as the disc workers do:
// start, wait for the start flags, write, wait for the done event. `during` runs after
// `stopAfter` frames.
// `frameAt`, when given, gives each frame's picture in turn.
VideoRun EncodeFrames(const std::string& output, int discFormat, bool pal, int frames, int width, int height,
                      int aspect, Events& events, int stopAfter = -1,
                      const std::function<void()>& during = {}, const std::vector<BYTE>* picture = nullptr,
                      int encoderFlag = 0, const std::function<const std::vector<BYTE>&(int)>& frameAt = {}) {
  VideoRun run;
  const HANDLE pipe = CreateNamedPipeA(kPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 255, 8192,
                                       8192, 0, nullptr);
  EXPECT_NE(pipe, INVALID_HANDLE_VALUE);
  _Mpeg2EncThreadParam param{};
  param.hPipe = pipe;
  std::strncpy(param.szOutputFile, output.c_str(), sizeof param.szOutputFile - 1);
  param.hCancelEvent = events.cancel;
  param.hDoneEvent = events.done;
  param.nPAL = pal ? 1 : 0;
  param.nFrames = frames;
  param.nDiscFormat = discFormat;
  param.nAspect = aspect;
  param.nEncoderFlag = encoderFlag;
  std::strncpy(param.szPipeName, kPipeName, sizeof param.szPipeName - 1);
  CMpegEncoder encoder;
  EXPECT_TRUE(encoder.StartEncode(param));
  while (!encoder.m_bStartReported) {
    if (WaitForSingleObject(events.done, 20) == WAIT_OBJECT_0) break;
  }
  run.started = encoder.m_bStartSucceeded != 0;
  if (run.started) {
    CYUVLib writer(1);
    EXPECT_TRUE(writer.InitYUV(pipe, width, height, pal ? 1 : 0, RGB(0, 0, 0), 0));
    const std::vector<BYTE> bits = picture != nullptr ? *picture : Frame(width, height, 40, 120, 200);
    for (int i = 0; i < frames; ++i) {
      if (i == stopAfter && during) during();
      const std::vector<BYTE>& frame = frameAt ? frameAt(i) : bits;
      if (!writer.AppendFrame(frame.data(), width, height, 1, nullptr)) break;
      ++run.framesWritten;
    }
    writer.CloseFile();
  } else {
    CloseHandle(pipe);
  }
  EXPECT_EQ(WaitForSingleObject(events.done, kGuardMs), WAIT_OBJECT_0);
  run.succeeded = encoder.IsSucceeded() != 0;
  if (!run.succeeded) std::printf("encoder: %s\n", encoder.GetErrorText().GetString());
  return run;
}

// PCM of `seconds` of a quiet tone, written into an anonymous pipe by a thread of its own.
struct PcmSource {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  std::thread writer;
  PcmSource(int rate, int seconds) {
    CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20);
    writer = std::thread([this, rate, seconds] {
      std::vector<int16_t> block(static_cast<size_t>(rate) / 10 * 2);
      for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>((i % 100) * 40);
      for (int i = 0; i < seconds * 10; ++i) {
        DWORD put = 0;
        if (!WriteFile(writeEnd, block.data(), static_cast<DWORD>(block.size() * 2), &put, nullptr)) break;
      }
      CloseHandle(writeEnd);
    });
  }
  ~PcmSource() { writer.join(); }
};

class DiscMpeg : public ::testing::Test {
 protected:
  pictavo::test::ScratchDir dir;
  std::string Path(const char* name) const { return (fs::path(dir.Path()) / name).string(); }
  // Nothing but the finished files: no partial file stays behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DiscMpeg, VideoHasTheDiscFormatsCodecSizeRateAndAspect) {
  struct Case {
    int disc;
    bool pal;
    int frames;
    int width, height;  // of the frames written
    int aspect;
    const char* codec;
    int wantWidth, wantHeight;
    const char* rate;
    const char* dar;
  };
  const Case kCases[] = {
      {DISC_FORMAT_DVD, true, 10, 720, 576, MPEG_ASPECT_4_3, "mpeg2video", 720, 576, "25/1", "4:3"},
      {DISC_FORMAT_DVD, false, 10, 720, 480, MPEG_ASPECT_16_9, "mpeg2video", 720, 480, "30000/1001", "16:9"},
      // Cropped frames are centred on the disc's frame.
      {DISC_FORMAT_DVD, true, 10, 648, 518, MPEG_ASPECT_4_3, "mpeg2video", 720, 576, "25/1", "4:3"},
      {DISC_FORMAT_SVCD, true, 10, 480, 576, MPEG_ASPECT_4_3, "mpeg2video", 480, 576, "25/1", "4:3"},
      {DISC_FORMAT_VCD, true, 10, 352, 288, MPEG_ASPECT_4_3, "mpeg1video", 352, 288, "25/1", "4:3"},
      // Video-CD stills: one picture each, full and quarter size.
      {DISC_FORMAT_VCD, true, 1, 704, 576, MPEG_ASPECT_4_3, "mpeg1video", 704, 576, "25/1", "4:3"},
      {DISC_FORMAT_VCD, false, 1, 704, 480, MPEG_ASPECT_4_3, "mpeg1video", 704, 480, "30000/1001", "4:3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.wantWidth) + "x" +
                 std::to_string(c.wantHeight) + " frames " + std::to_string(c.frames));
    Events events;
    const std::string out = Path("video.m2v");
    const VideoRun run = EncodeFrames(out, c.disc, c.pal, c.frames, c.width, c.height, c.aspect, events);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.succeeded);
    const disc_probe::Media media = disc_probe::Probe(out);
    ASSERT_EQ(media.streams.size(), 1u);
    EXPECT_EQ(media.streams[0].codec, c.codec);
    EXPECT_EQ(media.streams[0].width, c.wantWidth);
    EXPECT_EQ(media.streams[0].height, c.wantHeight);
    EXPECT_EQ(media.streams[0].rate, c.rate);
    // MPEG-1 codes the pixels' shape from a short list, so its 4:3 is only close.
    EXPECT_NEAR(Ratio(media.streams[0].aspect), Ratio(c.dar), 0.01) << media.streams[0].aspect;
    EXPECT_EQ(media_tools::ProbeVideo(out, "nb_read_frames"), std::to_string(c.frames) + "\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"video.m2v"});
  }
}

namespace {

// A picture with detail at every scale, the same upside down (the frame writer's rows run from
// the bottom): gratings of several widths over a slope, as a photo's textures.
std::vector<BYTE> DetailedPicture(int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> bits(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y) {
    const int row = std::min(y, height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const double v = 100 + 60 * std::sin(x * 0.05) * std::cos(row * 0.11) +
                       30 * std::sin(x * 0.9 + row * 0.4) + static_cast<double>(x) * 40 / width;
      BYTE* p = &bits[static_cast<size_t>(y) * stride + x * 3];
      p[0] = static_cast<BYTE>(std::clamp(v, 0.0, 255.0));
      p[1] = static_cast<BYTE>(std::clamp(255 - v, 0.0, 255.0));
      p[2] = static_cast<BYTE>(std::clamp(v * 0.7 + 40, 0.0, 255.0));
    }
  }
  return bits;
}

// The average PSNR of the brightness of a stream's frames against the picture's, as ffmpeg's
// filter measures it.
double Psnr(const std::string& stream, const std::vector<BYTE>& picture, int width, int height,
            const std::string& folder) {
  const int stride = (width * 3 + 3) & ~3;
  std::string packed;
  for (int y = 0; y < height; ++y)
    packed.append(reinterpret_cast<const char*>(&picture[static_cast<size_t>(y) * stride]),
                  static_cast<size_t>(width) * 3);
  const std::string source = folder + "/source.bgr";
  pictavo::test::WriteWholeFile(source, packed);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string stats = folder + "/psnr.txt";
  EXPECT_TRUE(pictavo::test::Run(
      {"ffmpeg",
       "-nostdin",
       "-v",
       "error",
       "-i",
       stream,
       "-f",
       "rawvideo",
       "-pix_fmt",
       "bgr24",
       "-s",
       size,
       "-stream_loop",
       "-1",
       "-i",
       source,
       "-lavfi",
       "[0]format=yuv420p[a];[1]format=yuv420p[b];[a][b]psnr=shortest=1:stats_file=" + stats,
       "-f",
       "null",
       "-"}));
  std::ifstream in(stats);
  double sum = 0;
  int frames = 0;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("psnr_y:");
    if (at == std::string::npos) continue;
    sum += std::atof(line.c_str() + at + 7);
    ++frames;
  }
  return frames > 0 ? sum / frames : 0;
}

}  // namespace

// "Excellent quality" reaches the encoder: every disc format's stream of a detailed picture is
// clearly closer to it than the high quality's.
TEST_F(DiscMpeg, ExcellentQualityIsCloserToThePicture) {
  struct Case {
    int disc;
    int width, height;
    const char* name;
  };
  const Case kCases[] = {{DISC_FORMAT_DVD, 720, 576, "DVD"},
                         {DISC_FORMAT_SVCD, 480, 576, "Super Video CD"},
                         {DISC_FORMAT_VCD, 352, 288, "Video CD"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> picture = DetailedPicture(c.width, c.height);
    double psnr[2] = {};
    for (const int flag : {0, 1}) {
      Events events;
      const std::string out = Path(flag == 0 ? "excellent.m2v" : "high.m2v");
      const VideoRun run = EncodeFrames(out, c.disc, true, 25, c.width, c.height, MPEG_ASPECT_4_3, events, -1,
                                        {}, &picture, flag);
      ASSERT_TRUE(run.succeeded);
      psnr[flag] = Psnr(out, picture, c.width, c.height, dir.Path());
    }
    std::printf("[ figures ] %s: PSNR excellent %.2f dB, high %.2f dB\n", c.name, psnr[0], psnr[1]);
    EXPECT_GT(psnr[1], 20.0);
    // A Super Video CD's video and sound stay within 2.6 Mbit/s in every second: its small buffer
    // bounds both qualities alike on a picture this detailed, and the better one must not lose.
    EXPECT_GT(psnr[0], psnr[1] + (c.disc == DISC_FORMAT_SVCD ? 0.0 : 1.0));
  }
}

TEST_F(DiscMpeg, QuarterStillIs352Wide) {
  Events events;
  const std::string out = Path("still.m1v");
  const HANDLE pipe = CreateNamedPipeA(kPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 255, 8192,
                                       8192, 0, nullptr);
  _Mpeg2EncThreadParam param{};
  param.hPipe = pipe;
  std::strcpy(param.szOutputFile, out.c_str());
  param.hCancelEvent = events.cancel;
  param.hDoneEvent = events.done;
  param.nPAL = 1;
  param.nFrames = 1;
  param.nDiscFormat = DISC_FORMAT_VCD;
  param.nResolution = 1;
  param.nAspect = MPEG_ASPECT_4_3;
  std::strcpy(param.szPipeName, kPipeName);
  CMpegEncoder encoder;
  ASSERT_TRUE(encoder.StartEncode(param));
  while (!encoder.m_bStartReported) WaitForSingleObject(events.done, 20);
  ASSERT_TRUE(encoder.m_bStartSucceeded);
  CYUVLib writer(1);
  ASSERT_TRUE(writer.InitYUV(pipe, 352, 288, 1, RGB(0, 0, 0), 0));
  const std::vector<BYTE> bits = Frame(352, 288, 0, 0, 255);
  ASSERT_TRUE(writer.AppendFrame(bits.data(), 352, 288, 1, nullptr));
  writer.CloseFile();
  ASSERT_EQ(WaitForSingleObject(events.done, kGuardMs), WAIT_OBJECT_0);
  EXPECT_TRUE(encoder.IsSucceeded());
  const disc_probe::Media media = disc_probe::Probe(out);
  ASSERT_EQ(media.streams.size(), 1u);
  EXPECT_EQ(media.streams[0].codec, "mpeg1video");
  EXPECT_EQ(media.streams[0].width, 352);
  EXPECT_EQ(media.streams[0].height, 288);
}

namespace {

// Every pixel and colour at random: what no quantiser makes cheap.
std::vector<BYTE> NoisePicture(int width, int height, unsigned seed) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> bits(static_cast<size_t>(stride) * height);
  for (BYTE& b : bits) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<BYTE>(seed >> 24);
  }
  return bits;
}

// Bits of each video packet of a file as ffprobe reads them, in decoding order.
std::vector<int64_t> VideoPacketBits(const std::string& file) {
  const std::string out = media_tools::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                                   "-show_entries", "packet=size", "-of", "csv=p=0", file})
                              .out;
  std::vector<int64_t> bits;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    if (end > at) bits.push_back(std::atoll(out.c_str() + at) * 8);
  return bits;
}

// How far the stream goes past a decoder that takes `rate` bits a second into a buffer of its own:
// the most that any run of pictures holds above what the rate brings in their time. A stream a
// player can play keeps that within the buffer.
int64_t MostAboveRate(const std::vector<int64_t>& bits, double rate, double fps) {
  double most = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    double sum = 0;
    for (size_t j = i; j < bits.size(); ++j) {
      sum += static_cast<double>(bits[j]);
      most = std::max(most, sum - rate * static_cast<double>(j - i + 1) / fps);
    }
  }
  return static_cast<int64_t>(most);
}

// The most bits of any second of a program stream, its video and sound together: every packet
// counted at its presentation time, a window opened at each.
int64_t BusiestSecondOfAllStreams(const std::string& file) {
  const std::string out = media_tools::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                                   "packet=pts_time,size", "-of", "csv=p=0", file})
                              .out;
  std::vector<std::pair<double, int64_t>> packets;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = out.substr(at, end - at);
    const size_t comma = line.find(',');
    if (comma == std::string::npos || line.compare(0, 3, "N/A") == 0) continue;
    packets.emplace_back(std::atof(line.c_str()), std::atoll(line.c_str() + comma + 1) * 8);
  }
  std::sort(packets.begin(), packets.end());
  int64_t most = 0;
  for (size_t i = 0; i < packets.size(); ++i) {
    int64_t sum = 0;
    for (size_t j = i; j < packets.size() && packets[j].first < packets[i].first + 1.0; ++j)
      sum += packets[j].second;
    most = std::max(most, sum);
  }
  return most;
}

// The most bits of any second of pictures, counted a picture at a time.
int64_t BusiestSecond(const std::vector<int64_t>& bits, int fps) {
  int64_t most = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    int64_t sum = 0;
    for (size_t j = i; j < bits.size() && j < i + static_cast<size_t>(fps); ++j) sum += bits[j];
    most = std::max(most, sum);
  }
  return most;
}

}  // namespace

// A second of a still picture (the decoder's buffer fills) and then a second of noise that changes
// every frame, the dearest picture there is: each disc's stream stays within its format's video rate and
// buffer at either quality, alone and in its program stream; a DVD's video within 9.8 Mbit/s in
// every second, a Super Video CD's video and sound within 2.6 Mbit/s together.
TEST_F(DiscMpeg, EveryDiscStreamKeepsItsRateAndBufferWhateverThePicture) {
  struct Case {
    const char* what;
    int disc;
    bool pal;
    int encoderFlag;   // 0 excellent, 1 high
    int64_t rate;      // the format's video rate, bits a second
    int64_t buffer;    // its decoder's buffer, bits
    int64_t second;    // the most video of any second; 0: not a limit of the format
    int64_t together;  // the most video and sound of any second; 0: not a limit of the format
  };
  // A Super Video CD's video and sound stay within 2.6 Mbit/s together; its sound takes 224 kbit/s.
  constexpr int64_t kSvcdTogether = 2600000, kSvcdVideoSecond = kSvcdTogether - 224000;
  const Case kCases[] = {
      {"DVD PAL high", DISC_FORMAT_DVD, true, 1, 9800000, 1835008, 9800000, 0},
      {"DVD NTSC excellent", DISC_FORMAT_DVD, false, 0, 9800000, 1835008, 9800000, 0},
      {"Super Video CD PAL high", DISC_FORMAT_SVCD, true, 1, 2600000, 917504, kSvcdVideoSecond,
       kSvcdTogether},
      {"Super Video CD PAL excellent", DISC_FORMAT_SVCD, true, 0, 2600000, 917504, kSvcdVideoSecond,
       kSvcdTogether},
      {"Super Video CD NTSC excellent", DISC_FORMAT_SVCD, false, 0, 2600000, 917504, kSvcdVideoSecond,
       kSvcdTogether},
      {"Video CD PAL excellent", DISC_FORMAT_VCD, true, 0, 1150000, 327680, 0, 0},
      {"Video CD NTSC high", DISC_FORMAT_VCD, false, 1, 1150000, 327680, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const SIZE frame = pictavo::encoders::DiscFrameSize(c.disc, c.pal);
    const int fps = c.pal ? 25 : 30;
    const std::vector<BYTE> still = Frame(frame.cx, frame.cy, 90, 90, 90);
    std::vector<std::vector<BYTE>> noise;
    for (unsigned k = 0; k < 5; ++k) noise.push_back(NoisePicture(frame.cx, frame.cy, k + 1));
    const auto picture = [&](int i) -> const std::vector<BYTE>& {
      return i < fps ? still : noise[static_cast<size_t>(i) % noise.size()];
    };
    Events events;
    const std::string video = Path("noise.m2v");
    const VideoRun run = EncodeFrames(video, c.disc, c.pal, 2 * fps, frame.cx, frame.cy, MPEG_ASPECT_4_3,
                                      events, -1, {}, nullptr, c.encoderFlag, picture);
    ASSERT_TRUE(run.succeeded);
    const std::vector<int64_t> bits = VideoPacketBits(video);
    ASSERT_EQ(bits.size(), static_cast<size_t>(2 * fps));
    const double rate = c.pal ? 25.0 : 30000.0 / 1001.0;
    EXPECT_LE(MostAboveRate(bits, static_cast<double>(c.rate), rate), c.buffer);
    if (c.second > 0) EXPECT_LE(BusiestSecond(bits, fps), c.second);

    // The multiplexer moves packets, never pictures: in the program stream the video keeps its
    // rate and buffer.
    ResetEvent(events.done);
    const bool dvd = c.disc == DISC_FORMAT_DVD;
    const int soundRate = dvd ? 48000 : 44100;
    const std::string sound = Path(dvd ? "noise.ac3" : "noise.mp2");
    {
      PcmSource pcm(soundRate, 2);
      _AC3_ENCODE_SE_PARAM ac3{};
      _MP2_ENCODE_PARAM mp2{};
      pictavo::encoders::FillAudioParam(ac3, pcm.readEnd, events.cancel, events.done, 2ull * soundRate * 4,
                                        nullptr, soundRate, sound.c_str());
      ac3.nChannels = 2;
      pictavo::encoders::FillAudioParam(mp2, pcm.readEnd, events.cancel, events.done, 2ull * soundRate * 4,
                                        nullptr, soundRate, sound.c_str());
      CAC3EncoderSE ac3Encoder;
      CMP2Encoder mp2Encoder;
      ASSERT_TRUE(dvd ? ac3Encoder.StartEncode(ac3) : mp2Encoder.StartEncode(mp2));
      ASSERT_EQ(WaitForSingleObject(events.done, kGuardMs), WAIT_OBJECT_0);
      ASSERT_TRUE(dvd ? ac3Encoder.IsSucceeded() : mp2Encoder.IsSucceeded());
    }
    CMultiplex mux;
    const std::string muxed = Path("noise.mpg");
    ASSERT_EQ(mux.Multiplex(muxed.c_str(), video.c_str(), sound.c_str(), c.disc, events.cancel, 0), 0)
        << mux.GetErrorText().GetString();
    const std::vector<int64_t> carried = VideoPacketBits(muxed);
    EXPECT_LE(MostAboveRate(carried, static_cast<double>(c.rate), rate), c.buffer);
    if (c.second > 0) EXPECT_LE(BusiestSecond(carried, fps), c.second);
    if (c.together > 0) EXPECT_LE(BusiestSecondOfAllStreams(muxed), c.together);
    for (const std::string& f : {video, sound, muxed}) fs::remove(f);
  }
}

TEST_F(DiscMpeg, AStoppedOrKilledEncoderLeavesNothing) {
  struct Case {
    const char* what;
    bool kill;  // from outside, else through the cancel event
  };
  for (const Case& c : {Case{"cancel", false}, Case{"killed", true}}) {
    SCOPED_TRACE(c.what);
    Events events;
    const VideoRun run = EncodeFrames(Path("video.m2v"), DISC_FORMAT_DVD, true, 400, 720, 576,
                                      MPEG_ASPECT_4_3, events, 5, [&] {
                                        if (c.kill)
                                          EXPECT_GE(disc_probe::KillChildFfmpeg(), 1);
                                        else
                                          SetEvent(events.cancel);
                                      });
    EXPECT_TRUE(run.started);
    EXPECT_LT(run.framesWritten, 400);
    EXPECT_FALSE(run.succeeded);
    EXPECT_TRUE(Files().empty());
  }
}

TEST_F(DiscMpeg, AudioIsAc3At48kOrLayerTwoAt44k) {
  struct Case {
    bool ac3;
    int inputRate;
    const char* codec;
    int rate;
  };
  for (const Case& c : {Case{true, 48000, "ac3", 48000}, Case{true, 44100, "ac3", 44100},
                        Case{true, 22050, "ac3", 48000}, Case{false, 44100, "mp2", 44100}}) {
    SCOPED_TRACE(c.codec);
    Events events;
    const std::string out = Path(c.ac3 ? "sound.ac3" : "sound.mp2");
    PcmSource pcm(c.inputRate, 2);
    std::unique_ptr<CDiscAudioEncoder> encoder;
    const ULONGLONG bytes = 2ull * c.inputRate * 4;
    if (c.ac3) {
      _AC3_ENCODE_SE_PARAM param;
      pictavo::encoders::FillAudioParam(param, pcm.readEnd, events.cancel, events.done, bytes, nullptr,
                                        c.inputRate, out.c_str());
      param.nChannels = 2;
      auto* ac3 = new CAC3EncoderSE;
      encoder.reset(ac3);
      ASSERT_TRUE(ac3->StartEncode(param));
    } else {
      _MP2_ENCODE_PARAM param;
      pictavo::encoders::FillAudioParam(param, pcm.readEnd, events.cancel, events.done, bytes, nullptr,
                                        c.inputRate, out.c_str());
      auto* mp2 = new CMP2Encoder;
      encoder.reset(mp2);
      ASSERT_TRUE(mp2->StartEncode(param));
    }
    ASSERT_EQ(WaitForSingleObject(events.done, kGuardMs), WAIT_OBJECT_0);
    EXPECT_TRUE(encoder->IsSucceeded()) << encoder->GetErrorText().GetString();
    const disc_probe::Media media = disc_probe::Probe(out);
    ASSERT_EQ(media.streams.size(), 1u);
    EXPECT_EQ(media.streams[0].codec, c.codec);
    EXPECT_EQ(media.streams[0].sampleRate, c.rate);
    EXPECT_EQ(media.streams[0].channels, 2);
    EXPECT_NEAR(media.duration, 2.0, 0.1);
    fs::remove(out);
  }
}

// An ffmpeg that reads its input and exits with 0 over bytes no player reads has not made the
// disc's sound or program stream: the job fails in words and leaves neither that file nor its
// partial one.
TEST_F(DiscMpeg, GarbageFromAnFfmpegThatEndsWellIsNoStream) {
  const std::string bin = Path("fakebin");
  fs::create_directories(bin);
  std::FILE* script = std::fopen((bin + "/ffmpeg").c_str(), "w");
  std::fputs(
      // Files come as ffmpeg takes them, with the file: protocol.
      "#!/bin/sh\nprev=; in=; out=\nfor a; do\n  if [ \"$prev\" = -i ] && [ -z \"$in\" ]; then "
      "in=${a#file:}; fi\n"
      "  prev=$a; out=${a#file:}\ndone\ncat \"$in\" > /dev/null\nhead -c 300000 /dev/zero > \"$out\"\nexit "
      "0\n",
      script);
  std::fclose(script);
  fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
  std::FILE* video = std::fopen(Path("v.m2v").c_str(), "w");
  std::fputs("a stream the stand-in reads", video);
  std::fclose(video);
  const std::string path = getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  const std::string says =
      "ffmpeg ended without an error, but what it wrote is no video or sound file that a player can read";

  Events events;
  PcmSource pcm(48000, 2);
  _AC3_ENCODE_SE_PARAM param{};
  param.hInput = pcm.readEnd;
  param.hCancelEvent = events.cancel;
  param.hDoneEvent = events.done;
  param.nPcmBytes = 2ull * 48000 * 4;
  param.nSampleRate = 48000;
  param.nChannels = 2;
  std::strcpy(param.szOutputFile, Path("a.ac3").c_str());
  CAC3EncoderSE ac3;
  ASSERT_TRUE(ac3.StartEncode(param));
  ASSERT_EQ(WaitForSingleObject(events.done, kGuardMs), WAIT_OBJECT_0);
  EXPECT_FALSE(ac3.IsSucceeded());
  EXPECT_EQ(std::string(ac3.GetErrorText()), says);

  CMultiplex mux;
  EXPECT_EQ(
      mux.Multiplex(Path("x.mpg").c_str(), Path("v.m2v").c_str(), nullptr, DISC_FORMAT_DVD, events.cancel, 0),
      -1);
  EXPECT_EQ(std::string(mux.GetErrorText()), says);
  setenv("PATH", path.c_str(), 1);
  fs::remove_all(bin);
  EXPECT_EQ(Files(), std::vector<std::string>{"v.m2v"});
}

TEST_F(DiscMpeg, MultiplexMakesTheDiscsProgramStream) {
  Events events;
  ASSERT_TRUE(
      EncodeFrames(Path("v.m2v"), DISC_FORMAT_DVD, true, 50, 720, 576, MPEG_ASPECT_4_3, events).succeeded);
  ResetEvent(events.done);
  {
    PcmSource pcm(48000, 2);
    _AC3_ENCODE_SE_PARAM param{};
    param.hInput = pcm.readEnd;
    param.hCancelEvent = events.cancel;
    param.hDoneEvent = events.done;
    param.nPcmBytes = 2ull * 48000 * 4;
    param.nSampleRate = 48000;
    param.nChannels = 2;
    std::strcpy(param.szOutputFile, Path("a.ac3").c_str());
    CAC3EncoderSE ac3;
    ASSERT_TRUE(ac3.StartEncode(param));
    ASSERT_EQ(WaitForSingleObject(events.done, kGuardMs), WAIT_OBJECT_0);
    ASSERT_TRUE(ac3.IsSucceeded());
  }
  for (int retry : {0, 1}) {
    CMultiplex mux;
    const std::string out = Path("dvd.mpg");
    ASSERT_EQ(mux.Multiplex(out.c_str(), Path("v.m2v").c_str(), Path("a.ac3").c_str(), DISC_FORMAT_DVD,
                            events.cancel, retry),
              0)
        << mux.GetErrorText().GetString();
    const disc_probe::Media media = disc_probe::Probe(out);
    EXPECT_EQ(media.format, "mpeg");
    ASSERT_NE(media.First("video"), nullptr);
    ASSERT_NE(media.First("audio"), nullptr);
    EXPECT_EQ(media.First("video")->codec, "mpeg2video");
    EXPECT_EQ(media.First("audio")->codec, "ac3");
    EXPECT_NEAR(media.duration, 2.0, 0.2);
  }
  // Subtitles from a control file: spumux adds a subpicture stream.
  pictavo::test::WriteWholeFile(Path("s.srt"), "1\r\n00:00:00,100 --> 00:00:01,100\r\nHello & bye\r\n\r\n");
  const auto control = [&](const std::string& script) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<subpictures><stream><textsub filename=\"" + script +
           "\" characterset=\"UTF-8\" fontsize=\"24\" font=\"DejaVuSans.ttf\" subtitle-fps=\"25\" "
           "movie-fps=\"25\" movie-width=\"720\" movie-height=\"576\" /></stream></subpictures>\r\n";
  };
  pictavo::test::WriteWholeFile(Path("s.xml"), control(Path("s.srt")));
  CSubpictureMux spu;
  ASSERT_EQ(spu.SubPictureMux(1, Path("dvd.mpg").c_str(), Path("sub.mpg").c_str(), Path("s.xml").c_str(),
                              events.cancel),
            0)
      << spu.GetErrorText().GetString();
  const disc_probe::Media subtitled = disc_probe::Probe(Path("sub.mpg"));
  ASSERT_NE(subtitled.First("subtitle"), nullptr);
  EXPECT_EQ(subtitled.First("subtitle")->codec, "dvd_subtitle");
  // A script that is not there: spumux's words, and no file.
  pictavo::test::WriteWholeFile(Path("bad.xml"), control(Path("missing.srt")));
  EXPECT_EQ(spu.SubPictureMux(1, Path("dvd.mpg").c_str(), Path("bad.mpg").c_str(), Path("bad.xml").c_str(),
                              events.cancel),
            -1);
  EXPECT_NE(spu.GetErrorText().Find("spumux"), -1) << spu.GetErrorText().GetString();
  EXPECT_FALSE(fs::exists(Path("bad.mpg")));
  EXPECT_FALSE(fs::exists(Path("bad.mpg.part")));
  EXPECT_FALSE(fs::exists(Path("bad.mpg.log")));

  // Nothing to multiplex: a clear failure and no file.
  CMultiplex mux;
  std::FILE* empty = std::fopen(Path("empty.m2v").c_str(), "w");
  std::fclose(empty);
  EXPECT_EQ(mux.Multiplex(Path("x.mpg").c_str(), Path("empty.m2v").c_str(), Path("a.ac3").c_str(),
                          DISC_FORMAT_DVD, events.cancel, 0),
            -1);
  EXPECT_NE(mux.GetErrorText().Find("empty"), -1) << mux.GetErrorText().GetString();
  EXPECT_FALSE(fs::exists(Path("x.mpg")));
  // A stream ffmpeg cannot read: its words, and no file.
  std::FILE* junk = std::fopen(Path("junk.m2v").c_str(), "w");
  std::fputs("not a video", junk);
  std::fclose(junk);
  EXPECT_EQ(mux.Multiplex(Path("x.mpg").c_str(), Path("junk.m2v").c_str(), nullptr, DISC_FORMAT_DVD,
                          events.cancel, 1),
            -1);
  EXPECT_NE(mux.GetErrorText().Find("ffmpeg"), -1) << mux.GetErrorText().GetString();
  EXPECT_FALSE(fs::exists(Path("x.mpg")));
  EXPECT_FALSE(fs::exists(Path("x.mpg.part")));
}

TEST_F(DiscMpeg, StillItemJoinsTwoPicturesForVideoCd) {
  Events events;
  ASSERT_TRUE(
      EncodeFrames(Path("d.m1v"), DISC_FORMAT_VCD, true, 1, 704, 576, MPEG_ASPECT_4_3, events).succeeded);
  ResetEvent(events.done);
  ASSERT_TRUE(
      EncodeFrames(Path("x.m1v"), DISC_FORMAT_VCD, true, 1, 704, 576, MPEG_ASPECT_4_3, events).succeeded);
  CMultiplex mux;
  ASSERT_EQ(mux.Multiplex(Path("item.mpg").c_str(), Path("d.m1v").c_str(), Path("x.m1v").c_str(),
                          DISC_FORMAT_VCD, nullptr, 0),
            0)
      << mux.GetErrorText().GetString();
  const disc_probe::Media media = disc_probe::Probe(Path("item.mpg"));
  EXPECT_EQ(media.format, "mpeg");
  ASSERT_EQ(media.streams.size(), 2u);
  EXPECT_EQ(media.streams[0].codec, "mpeg1video");
  EXPECT_EQ(media.streams[1].codec, "mpeg1video");
}

// The first frames of a real album's stream (a photo of bars on a PAL DVD), whose bytes a probe
// takes for a transport stream: judged and multiplexed as the elementary stream it is, it makes a
// disc's program stream.
TEST_F(DiscMpeg, AStreamAProbeMistakesIsReadAsWhatItIs) {
  const std::string stream = Path("album.m2v");
  fs::copy_file(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/tests/modules/encoders/stripes.m2v",
                stream);
  EXPECT_STREQ(pictavo::encoders::ElementaryDemuxerOf(stream), "mpegvideo");
  EXPECT_STREQ(pictavo::encoders::ElementaryDemuxerOf("/a.b/STILL.M1V"), "mpegvideo");
  EXPECT_EQ(pictavo::encoders::ElementaryDemuxerOf("sound.ac3"), nullptr);
  EXPECT_EQ(pictavo::encoders::ElementaryDemuxerOf("/a.m2v/sound"), nullptr);
  EXPECT_EQ(pictavo::encoders::ElementaryDemuxerOf("disc.mpg"), nullptr);
  EXPECT_EQ(pictavo::encoders::JudgeFfmpegOutput(stream, {.video = true, .format = "mpegvideo"}), "");

  Events events;
  CMultiplex mux;
  const std::string out = Path("dvd.mpg");
  ASSERT_EQ(mux.Multiplex(out.c_str(), stream.c_str(), nullptr, DISC_FORMAT_DVD, events.cancel, 0), 0)
      << mux.GetErrorText().GetString();
  const disc_probe::Media media = disc_probe::Probe(out);
  ASSERT_NE(media.First("video"), nullptr);
  EXPECT_EQ(media.First("video")->codec, "mpeg2video");
}

TEST_F(DiscMpeg, MultiplexerNamesByDiscFormat) {
  struct Case {
    int disc;
    const char* muxer;
  };
  for (const Case& c :
       {Case{DISC_FORMAT_DVD, "dvd"}, Case{DISC_FORMAT_SVCD, "svcd"}, Case{DISC_FORMAT_VCD, "vcd"}}) {
    const auto args = pictavo::encoders::MultiplexArguments("o.mpg", "v", "a", c.disc, false);
    const auto f = std::find(args.begin(), args.end(), "-f");
    ASSERT_NE(f, args.end());
    EXPECT_EQ(*(f + 1), c.muxer);
    EXPECT_EQ(args.back(), "file:o.mpg");
  }
}

}  // namespace

// How a disc's frames show on the TV, and where a picture goes in them to keep its shape: a clip
// fitted into the frame as if its pixels were square would show stretched by the frame's pixel
// aspect (a 16:9 clip on a 4:3 PAL DVD 6.7 % too wide, on a Super Video CD 60 %).
TEST(DiscPicture, FramesShowAtTheDiscsAspectAndPicturesKeepTheirShape) {
  struct Case {
    int disc;
    bool pal;
    int correction;
    SIZE frame, display;
    int aspect;
    double shape;  // of the picture fitted in
    SIZE fitted;
  };
  const Case kCases[] = {
      {DISC_FORMAT_DVD, true, 1, {720, 576}, {768, 576}, MPEG_ASPECT_4_3, 16.0 / 9, {720, 432}},
      {DISC_FORMAT_DVD, true, 2, {720, 576}, {1024, 576}, MPEG_ASPECT_16_9, 4.0 / 3, {540, 576}},
      {DISC_FORMAT_DVD, false, 1, {720, 480}, {640, 480}, MPEG_ASPECT_4_3, 16.0 / 9, {720, 360}},
      {DISC_FORMAT_DVD, false, 2, {720, 480}, {853, 480}, MPEG_ASPECT_16_9, 16.0 / 9, {720, 480}},
      {DISC_FORMAT_DVD, true, 0, {720, 576}, {720, 576}, MPEG_ASPECT_SQUARE, 1.0, {576, 576}},
      {DISC_FORMAT_SVCD, true, 1, {480, 576}, {768, 576}, MPEG_ASPECT_4_3, 4.0 / 3, {480, 576}},
      {DISC_FORMAT_SVCD, false, 1, {480, 480}, {640, 480}, MPEG_ASPECT_4_3, 16.0 / 9, {480, 360}},
      {DISC_FORMAT_SVCD, true, 2, {480, 576}, {1024, 576}, MPEG_ASPECT_16_9, 4.0 / 3, {360, 576}},
      // A Video CD is 4:3 whatever the project asks.
      {DISC_FORMAT_VCD, true, 2, {352, 288}, {384, 288}, MPEG_ASPECT_4_3, 4.0 / 3, {352, 288}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.disc << (c.pal ? " PAL " : " NTSC ") << c.correction);
    const pictavo::encoders::DiscPicture p = pictavo::encoders::DiscPictureOf(c.disc, c.pal, c.correction);
    EXPECT_EQ(p.frame.cx, c.frame.cx);
    EXPECT_EQ(p.frame.cy, c.frame.cy);
    EXPECT_EQ(p.display.cx, c.display.cx);
    EXPECT_EQ(p.display.cy, c.display.cy);
    EXPECT_EQ(p.aspect, c.aspect);
    const SIZE fit = pictavo::encoders::FitShape(c.shape, p.frame, p.PixelAspect());
    EXPECT_EQ(fit.cx, c.fitted.cx);
    EXPECT_EQ(fit.cy, c.fitted.cy);
    // As the TV shows it, within a pixel of the picture's shape.
    EXPECT_NEAR(fit.cx * p.PixelAspect() / fit.cy, c.shape, 2.0 / fit.cy);
  }
  // Nothing to fit keeps the box; a box is never left empty.
  EXPECT_EQ(pictavo::encoders::FitShape(0, SIZE{720, 576}, 1.0).cx, 720);
  EXPECT_EQ(pictavo::encoders::FitShape(1000, SIZE{720, 576}, 1.0).cy, 1);
}
