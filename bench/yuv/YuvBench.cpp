// The frame writer: 24-bit DIB frames to YUV4MPEG2 frames written into /dev/null, so only the
// conversion and the write are measured (the cost the frame path adds in front of ffmpeg). Beside
// it the BT.709 rows alone on a band small enough to stay in cache, the cost per pixel once the
// frame path converts rows right after drawing them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "modules/yuv/Bt709Rows.h"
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

// A band of `rows` rows of `width` pixels converted again and again: its 24-bit rows and its planes
// together stay in the core's caches, so memory is out of the figure. Items are pixels.
void Bt709Band(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const std::vector<BYTE> band = MakeFrame(width, rows);
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> luma(static_cast<size_t>(width) * rows);
  std::vector<uint8_t> u(static_cast<size_t>(width + 1) / 2 * ((rows + 1) / 2)), v(u.size());
  const size_t chromaWidth = static_cast<size_t>(width + 1) / 2;
  for (auto _ : state) {
    for (int y = 0; y < rows; y += 2) {
      const uint8_t* above = band.data() + y * stride;
      const bool pair = y + 1 < rows;
      pictavo::yuv::Bt709RowPair(above, pair ? above + stride : above,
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

}  // namespace

BENCHMARK(Bt709Band)->Args({1280, 16})->Args({1920, 16})->Unit(benchmark::kMicrosecond);

BENCHMARK(AppendFrame)
    ->Args({1280, 720, 1280, 720})
    ->Args({1280, 720, 960, 720})
    ->Args({1920, 1080, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
