// What a music file's ID3 tag costs to open: a tone behind a tag holding one cover picture of
// 1, 16 and 100 MB, opened by the audio reader (tags past the bound skipped) and, for comparison,
// by libavformat on its own (the whole tag read). Reports the time to open and read the first
// second, and the resident peak of this process during it (VmHWM after a reset), in MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/PeakMemory.h"
#include "platform/media/AudioReader.h"
#include "tests/support/TaggedMp3.h"

namespace {

using pictavo::bench::PeakSinceReset;
using pictavo::bench::ResetPeak;

// Made once in /tmp, sparse (the picture's bytes are a hole), removed at exit.
const std::string& Tagged(int megabytes) {
  static std::map<int, std::string> made;
  if (auto it = made.find(megabytes); it != made.end()) return it->second;
  const std::string path =
      "/tmp/pictavo-bench-tag-" + std::to_string(::getpid()) + "-" + std::to_string(megabytes) + ".mp3";
  if (!pictavo::test::Mp3WithPictureTag(path, static_cast<uint32_t>(megabytes) << 20)) std::abort();
  if (made.empty())
    std::atexit([] {
      for (const auto& [size, file] : made) std::remove(file.c_str());
    });
  return made.emplace(megabytes, path).first->second;
}

void OpenWithReader(benchmark::State& state) {
  const std::string& path = Tagged(static_cast<int>(state.range(0)));
  long peak = 0;
  std::vector<int16_t> second(44100 * 2);
  for (auto _ : state) {
    ResetPeak();
    const long before = PeakSinceReset();
    auto reader = pictavo::media::AudioReader::Open(path, {44100, 2});
    if (!reader || reader->Read(second) == 0) state.SkipWithError("the tone was not read");
    peak = std::max(peak, PeakSinceReset() - before);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}

void OpenWithLibavformat(benchmark::State& state) {
  const std::string& path = Tagged(static_cast<int>(state.range(0)));
  long peak = 0;
  for (auto _ : state) {
    ResetPeak();
    const long before = PeakSinceReset();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0)
      state.SkipWithError("libavformat did not open it");
    peak = std::max(peak, PeakSinceReset() - before);
    avformat_close_input(&format);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}

BENCHMARK(OpenWithReader)->Arg(1)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenWithLibavformat)->Arg(1)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
