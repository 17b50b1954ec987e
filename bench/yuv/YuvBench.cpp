// The frame writer: 24-bit DIB frames to YUV4MPEG2 frames written into /dev/null, so only the
// conversion and the write are measured (the cost the frame path adds in front of ffmpeg). Beside
// it the BT.709 rows alone on a band small enough to stay in cache, the cost per pixel once the
// frame path converts rows right after drawing them, and the same bands written into frames the
// caches no longer hold, as the output's frames are; each on every vector path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "modules/yuv/Bt709Rows.h"
#include "modules/yuv/Bt709RowsPaths.h"
#include "modules/yuv/YUVLib.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/Wait.h"

namespace {

// A frame with detail in every channel, in the DIB layout the renderers hand over.
std::vector<BYTE> MakeFrame(int width, int height) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<BYTE> bits(stride * height);
  uint32_t seed = 7;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      BYTE* p = bits.data() + y * stride + 3 * static_cast<size_t>(x);
      p[0] = static_cast<BYTE>(x * 255 / width);
      p[1] = static_cast<BYTE>(y * 255 / height);
      p[2] = static_cast<BYTE>(seed >> 24);
    }
  return bits;
}

// Output width x height; the appended picture is pictureWidth x pictureHeight (smaller ones are
// centred on the background).
void AppendFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int pictureWidth = static_cast<int>(state.range(2)), pictureHeight = static_cast<int>(state.range(3));
  const std::vector<BYTE> frame = MakeFrame(pictureWidth, pictureHeight);
  HANDLE sink = CreateFile("/dev/null", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CYUVLib writer(1);
  if (sink == INVALID_HANDLE_VALUE || !writer.InitYUV(sink, width, height, 25.0, RGB(0, 0, 0), 1)) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state)
    if (!writer.AppendFrame(frame.data(), pictureWidth, pictureHeight, 1, nullptr)) {
      state.SkipWithError("AppendFrame failed");
      break;
    }
  state.SetItemsProcessed(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  writer.CloseFile();
}

// The rows' path of the benchmark's last argument: 1 SSSE3, 2 AVX2, 3 AVX-512 (capped at what this
// processor has, which the label names).
pictavo::yuv::Bt709Path PathArgument(benchmark::State& state, int index) {
  const auto asked = static_cast<pictavo::yuv::Bt709Path>(state.range(index));
  const pictavo::yuv::Bt709Path path = std::min(asked, pictavo::yuv::Bt709WidestPath());
  constexpr const char* kNames[] = {"plain", "SSSE3", "AVX2", "AVX-512"};
  state.SetLabel(kNames[static_cast<int>(path)]);
  return path;
}

// A band of `rows` rows of `width` pixels converted again and again: its 24-bit rows and its planes
// together stay in the core's caches, so memory is out of the figure. Items are pixels.
void Bt709Band(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const pictavo::yuv::Bt709Path path = PathArgument(state, 2);
  const std::vector<BYTE> band = MakeFrame(width, rows);
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> luma(static_cast<size_t>(width) * rows);
  std::vector<uint8_t> u(static_cast<size_t>(width + 1) / 2 * ((rows + 1) / 2)), v(u.size());
  const size_t chromaWidth = static_cast<size_t>(width + 1) / 2;
  for (auto _ : state) {
    for (int y = 0; y < rows; y += 2) {
      const uint8_t* above = band.data() + y * stride;
      const bool pair = y + 1 < rows;
      pictavo::yuv::Bt709RowPairOn(path, above, pair ? above + stride : above,
                                   luma.data() + static_cast<size_t>(y) * width,
                                   pair ? luma.data() + static_cast<size_t>(y + 1) * width : nullptr,
                                   u.data() + y / 2 * chromaWidth, v.data() + y / 2 * chromaWidth, width);
    }
    benchmark::DoNotOptimize(luma.data());
    benchmark::DoNotOptimize(u.data());
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * rows);
}

// Whole 1280 x 720 frames made band by band, as the output makes the frames of a moving picture:
// the 16-row band stays in cache (the same band each time) while the planes go to a ring of 32
// frames (44 MB), which the caches no longer hold when a frame's turn comes again, so writing
// them waits on memory as in the output. Items are frames.
void Bt709BandsIntoColdFrames(benchmark::State& state) {
  constexpr int kWidth = 1280, kHeight = 720, kRows = 16, kFrames = 32;
  const pictavo::yuv::Bt709Path path = PathArgument(state, 0);
  const std::vector<BYTE> band = MakeFrame(kWidth, kRows);
  const size_t stride = static_cast<size_t>(kWidth) * 3;
  const size_t luma = static_cast<size_t>(kWidth) * kHeight, chroma = luma / 4;
  std::vector<uint8_t> frames((luma + 2 * chroma) * kFrames, 0);
  int next = 0;
  for (auto _ : state) {
    uint8_t* const y = frames.data() + (luma + 2 * chroma) * next;
    uint8_t* const u = y + luma;
    uint8_t* const v = u + chroma;
    for (int row = 0; row < kHeight; row += 2) {
      const uint8_t* above = band.data() + static_cast<size_t>(row % kRows) * stride;
      pictavo::yuv::Bt709RowPairOn(path, above, above + stride, y + static_cast<size_t>(row) * kWidth,
                                   y + static_cast<size_t>(row + 1) * kWidth,
                                   u + static_cast<size_t>(row / 2) * kWidth / 2,
                                   v + static_cast<size_t>(row / 2) * kWidth / 2, kWidth);
    }
    benchmark::DoNotOptimize(y);
    benchmark::ClobberMemory();
    next = (next + 1) % kFrames;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(Bt709Band)->ArgsProduct({{1280, 1920}, {16}, {3, 2, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(Bt709BandsIntoColdFrames)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK(AppendFrame)
    ->Args({1280, 720, 1280, 720})
    ->Args({1280, 720, 960, 720})
    ->Args({1920, 1080, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
