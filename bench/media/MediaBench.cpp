// Clip frames as the video album's outputs take them: a 1920 x 1080 clip decoded and scaled to
// 720 x 576, as stored and as a phone's clip that is turned upright on the way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/media/VideoReader.h"

namespace {

// Made once by ffmpeg in /tmp: the clip, and the same stored with a quarter-turn display matrix.
const std::string& Clip(bool turned) {
  static const std::string base = "/tmp/pictavo-bench-media-" + std::to_string(::getpid());
  static const bool made = [] {
    const std::string plain =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=1920x1080:rate=25:duration=4 "
        "-c:v libx264 -pix_fmt yuv420p " +
        base + ".mp4";
    const std::string phone = "ffmpeg -nostdin -v error -y -i " + base +
                              ".mp4 -c copy -metadata:s:v:0 rotate=270 " + base + "-phone.mp4";
    std::atexit([] {
      std::remove((base + ".mp4").c_str());
      std::remove((base + "-phone.mp4").c_str());
    });
    return std::system(plain.c_str()) == 0 && std::system(phone.c_str()) == 0;
  }();
  static const std::string plain = base + ".mp4", phone = base + "-phone.mp4";
  if (!made) std::abort();
  return turned ? phone : plain;
}

void ClipFrames(benchmark::State& state) {
  const bool turned = state.range(0) != 0;
  auto reader = pictavo::media::VideoReader::Open(Clip(turned));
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
  state.SetLabel(turned ? "turned upright" : "as stored");
}
BENCHMARK(ClipFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
