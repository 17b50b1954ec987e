// Clip frames as the video album's outputs take them: a 1920 x 1080 clip decoded and scaled to
// 720 x 576, as stored, as a phone's clip that is turned upright on the way, and as a phone's HDR
// clip (HEVC 10-bit, BT.2020, PQ) brought to SDR on the way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/media/VideoReader.h"

namespace {

enum Kind { kAsStored, kTurned, kHdr };

// Made once by ffmpeg in /tmp: the clip, the same stored with a quarter-turn display matrix, and
// the same in HDR.
const std::string& Clip(Kind kind) {
  static const std::string base = "/tmp/pictavo-bench-media-" + std::to_string(::getpid());
  static const bool made = [] {
    const std::string plain =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=1920x1080:rate=25:duration=4 "
        "-c:v libx264 -pix_fmt yuv420p " +
        base + ".mp4";
    const std::string phone = "ffmpeg -nostdin -v error -y -i " + base +
                              ".mp4 -c copy -metadata:s:v:0 rotate=270 " + base + "-phone.mp4";
    const std::string hdr = "ffmpeg -nostdin -v error -y -i " + base +
                            ".mp4 -vf format=gbrpf32le,zscale=tin=iec61966-2-1:pin=bt709:min=gbr:rin=full:"
                            "t=smpte2084:p=bt2020:m=bt2020nc:r=tv:npl=203,format=yuv420p10le "
                            "-c:v libx265 -preset ultrafast -x265-params log-level=error -color_primaries bt2020 "
                            "-color_trc smpte2084 -colorspace bt2020nc " +
                            base + "-hdr.mp4";
    std::atexit([] {
      for (const char* end : {".mp4", "-phone.mp4", "-hdr.mp4"}) std::remove((base + end).c_str());
    });
    return std::system(plain.c_str()) == 0 && std::system(phone.c_str()) == 0 && std::system(hdr.c_str()) == 0;
  }();
  static const std::string names[] = {base + ".mp4", base + "-phone.mp4", base + "-hdr.mp4"};
  if (!made) std::abort();
  return names[kind];
}

void ClipFrames(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  auto reader = pictavo::media::VideoReader::Open(Clip(kind));
  if (!reader) std::abort();
  // The same frame size either way, so that the difference is the turn alone.
  const int width = 720, height = 576;
  pictavo::media::VideoFrame frame;
  for (auto _ : state) {
    if (reader->NextFrame(frame, width, height) != pictavo::media::VideoResult::kFrame) {
      state.PauseTiming();
      if (!reader->Seek(pictavo::media::MediaTime::zero())) std::abort();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.SetLabel(kind == kTurned ? "turned upright" : kind == kHdr ? "HDR to SDR" : "as stored");
}
BENCHMARK(ClipFrames)->Arg(kAsStored)->Arg(kTurned)->Arg(kHdr)->Unit(benchmark::kMillisecond);

}  // namespace
