// The bilinear row sampler alone: one 1280 x 720 frame's rows a iteration, sampled from a
// picture the size the frame encoder loads moving slides at (1.5 to 2 picture pixels a frame
// pixel), level (pan and zoom) and turned (the turning presets, spin), and magnified (the zoom
// transitions on frame-sized pictures). The argument is the widest vector path taken (3 AVX-512,
// 2 AVX2, as far as the processor has them). The banded runs make four frames in bands of 16 rows
// each in turn, as the frame workers do, so each iteration is four frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "modules/effects/Sampler.h"
#include "modules/effects/SamplerPath.h"

namespace {

constexpr int kFrameW = 1280;
constexpr int kFrameH = 720;

struct Picture {
  int width, height;
  std::vector<BYTE> bits;
};

Picture Noise(int width, int height) {
  Picture picture{width, height, std::vector<BYTE>(static_cast<size_t>(width) * height * 3)};
  uint32_t seed = 7;
  for (BYTE& b : picture.bits) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<BYTE>(seed >> 24);
  }
  return picture;
}

// `k` picture pixels a frame pixel, turned by `degrees`, about the picture's centre.
void SampleFrame(benchmark::State& state, double k, double degrees, int pictureW, int pictureH,
                 bool banded = false) {
  const auto before =
      pictavo::effects::LimitSamplerPath(static_cast<pictavo::effects::SamplerPath>(state.range(0)));
  const Picture picture = Noise(pictureW, pictureH);
  const pictavo::effects::SourceView view{picture.bits.data(), static_cast<ptrdiff_t>(pictureW) * 3, pictureW,
                                          pictureH};
  const double turn = degrees * 3.14159265358979 / 180;
  const double c = std::cos(turn) * k, s = std::sin(turn) * k;
  const double dx = 0.5 - kFrameW / 2.0, dy = 0.5 - kFrameH / 2.0;
  pictavo::effects::AffineMap map{pictureW / 2.0 + c * dx + s * dy - 0.5, c,  s,
                                  pictureH / 2.0 - s * dx + c * dy - 0.5, -s, c};
  std::vector<BYTE> under(kFrameW * 3, 0), out(kFrameW * 3 * kFrameH);
  double shift = 0;
  const int frames = banded ? 4 : 1;
  const int bandRows = banded ? 16 : kFrameH;
  for (auto _ : state) {
    // A slow pan: every frame a little further, so the weights change as they do in a video.
    const double u0 = map.u0;
    for (int y0 = 0; y0 < kFrameH; y0 += bandRows) {
      map.u0 = u0;
      for (int frame = 0; frame < frames; ++frame) {
        map.u0 += 0.137;
        for (int y = y0; y < y0 + bandRows; ++y)
          pictavo::effects::SampleRow(view, pictavo::effects::RowOf(map, y), under.data(),
                                      out.data() + static_cast<size_t>(y) * kFrameW * 3, kFrameW);
      }
    }
    shift += 0.137 * frames;
    if (shift > 50) {
      map.u0 -= shift;
      shift = 0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  pictavo::effects::LimitSamplerPath(before);
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * frames * kFrameW * kFrameH / 1e6,
                         benchmark::Counter::kIsRate);
}

void BM_SampleLevel(benchmark::State& state) {
  SampleFrame(state, 1.6, 0, 2400, 1350);
}
void BM_SampleTurned(benchmark::State& state) {
  SampleFrame(state, 1.6, 4, 2400, 1350);
}
void BM_SampleMagnified(benchmark::State& state) {
  SampleFrame(state, 0.7, 0, 1280, 720);
}
void BM_SampleMagnifiedTurned(benchmark::State& state) {
  SampleFrame(state, 0.7, 30, 1280, 720);
}

// An upright photo's picture shown whole inside the frame, so its edges (and their one-pixel bands,
// the sampler's edge path) cross the rows: level, and turned as the turning presets do.
void BM_SampleInside(benchmark::State& state) {
  SampleFrame(state, 1.25, 0, 540, 720);
}
void BM_SampleInsideTurned(benchmark::State& state) {
  SampleFrame(state, 1.25, 4, 540, 720);
}

void BM_SampleLevelBands(benchmark::State& state) {
  SampleFrame(state, 1.6, 0, 2400, 1350, true);
}
void BM_SampleTurnedBands(benchmark::State& state) {
  SampleFrame(state, 1.6, 4, 2400, 1350, true);
}

BENCHMARK(BM_SampleLevel)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleLevelBands)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleTurned)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleTurnedBands)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleMagnified)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleMagnifiedTurned)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleInside)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleInsideTurned)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
