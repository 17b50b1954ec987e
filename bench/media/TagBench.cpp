// What a music file's tags cost to open: a tone with tags holding cover pictures of 1, 16 and
// 100 MB where players look for them (an ID3 tag at the head, an APE or ID3 tag at the end of an
// MP3, FLAC picture blocks, an M4A cover, an Ogg Vorbis picture comment of 24 MB at most, written
// whole in base64, a WAV's and an AIFF's ID3 chunk, those two also of 250 MB), opened by the audio
// reader (tags past the bound left out) and, for comparison, by libavformat on its own (the whole
// tags read). Reports the time to open and read the first second, and the resident peak of this
// process during it (VmHWM after a reset), in MB.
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
#include "tests/support/TaggedMusic.h"

namespace {

using pictavo::bench::PeakSinceReset;
using pictavo::bench::ResetPeak;

// Where the tags are; the bench's first argument.
enum Kind { kHeadId3, kEndApe, kEndId3, kFlacPictures, kM4aCover, kOggComment, kWavId3, kAiffId3 };

// Made once in /tmp, sparse (the pictures' bytes are holes), removed at exit.
const std::string& Tagged(int kind, int megabytes) {
  static std::map<std::pair<int, int>, std::string> made;
  if (auto it = made.find({kind, megabytes}); it != made.end()) return it->second;
  static const char* const kExtensions[] = {".mp3", ".mp3", ".mp3", ".flac", ".m4a", ".ogg", ".wav", ".aiff"};
  const std::string path = "/tmp/pictavo-bench-tag-" + std::to_string(::getpid()) + "-" +
                           std::to_string(kind) + "-" + std::to_string(megabytes) + kExtensions[kind];
  const uint32_t bytes = static_cast<uint32_t>(megabytes) << 20;
  bool ok = false;
  switch (kind) {
    case kHeadId3:
      ok = pictavo::test::Mp3WithPictureTag(path, bytes);
      break;
    case kEndApe:
      ok = pictavo::test::Mp3WithApeTagAtEnd(path, bytes);
      break;
    case kEndId3:
      ok = pictavo::test::Mp3WithId3TagAtEnd(path, bytes);
      break;
    case kFlacPictures:
      ok = pictavo::test::FlacWithPictures(path, bytes);
      break;
    case kM4aCover:
      ok = pictavo::test::M4aWithCover(path, bytes);
      break;
    case kOggComment:
      ok = pictavo::test::OggWithPictureComment(path, bytes);
      break;
    default:
      ok = pictavo::test::PcmWithId3Chunk(path, bytes, kind == kAiffId3);
      break;
  }
  if (!ok) std::abort();
  if (made.empty())
    std::atexit([] {
      for (const auto& [key, file] : made) std::remove(file.c_str());
    });
  return made.emplace(std::pair{kind, megabytes}, path).first->second;
}

void OpenWithReader(benchmark::State& state) {
  const std::string& path = Tagged(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
  const std::string& path = Tagged(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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

void Cases(benchmark::internal::Benchmark* bench) {
  for (int kind = kHeadId3; kind <= kAiffId3; ++kind)
    for (int megabytes : {1, 16, kind == kOggComment ? 24 : 100}) bench->Args({kind, megabytes});
  for (int kind : {kWavId3, kAiffId3}) bench->Args({kind, 250});
}

BENCHMARK(OpenWithReader)->Apply(Cases)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenWithLibavformat)->Apply(Cases)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
