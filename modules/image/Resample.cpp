#include "modules/image/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pictavo::image {
namespace {

constexpr int kShift = 14;
constexpr int32_t kOne = 1 << kShift;
constexpr int32_t kHalf = 1 << (kShift - 1);

inline BYTE Clamp8(int32_t v) {
  return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

double Triangle(double t) {
  t = std::fabs(t);
  return t < 1.0 ? 1.0 - t : 0.0;
}

// Catmull-Rom: sharp, no ringing to speak of, passes through the samples.
double CatmullRom(double t) {
  constexpr double a = -0.5;
  t = std::fabs(t);
  if (t < 1.0) return ((a + 2.0) * t - (a + 3.0)) * t * t + 1.0;
  if (t < 2.0) return ((a * t - 5.0 * a) * t + 8.0 * a) * t - 4.0 * a;
  return 0.0;
}

// Weights of one axis: output i reads `taps` source samples from first[i].
struct Axis {
  int taps = 0;
  std::vector<int> first;
  std::vector<int16_t> weights;  // taps per output, fixed point, each group sums to kOne
  // The same weights two by two, packed as 16-bit halves for pmaddwd; an odd last tap is paired
  // with a zero weight on the sample after it.
  int pairCount = 0;
  std::vector<int32_t> pairs;
};

Axis BuildAxis(int src, int dst, Filter filter) {
  const double support = filter == Filter::Bicubic ? 2.0 : 1.0;
  const double widen = std::max(1.0, static_cast<double>(src) / dst);
  const double radius = support * widen;
  const auto kernel = filter == Filter::Bicubic ? CatmullRom : Triangle;

  // First pass: real weights per output over clamped source indices.
  struct Span {
    int lo, hi;
    std::vector<double> w;  // indexed from lo
  };
  std::vector<Span> spans(dst);
  int taps = 1;
  for (int o = 0; o < dst; ++o) {
    const double center = (o + 0.5) * src / dst;
    const int lo = static_cast<int>(std::floor(center - radius));
    const int hi = static_cast<int>(std::ceil(center + radius));
    Span& s = spans[o];
    s.lo = std::max(0, lo);
    s.hi = std::min(src - 1, hi);
    s.w.assign(s.hi - s.lo + 1, 0.0);
    double sum = 0;
    for (int i = lo; i <= hi; ++i) {
      const double w = kernel((i + 0.5 - center) / widen);
      if (w == 0.0) continue;
      s.w[std::clamp(i, 0, src - 1) - s.lo] += w;  // edges repeat the border pixel
      sum += w;
    }
    if (sum == 0.0) {  // cannot happen with these kernels, but never divide by zero
      s.w.assign(s.w.size(), 0.0);
      s.w[std::min<size_t>(static_cast<size_t>(std::clamp(static_cast<int>(center), s.lo, s.hi) - s.lo),
                           s.w.size() - 1)] = 1.0;
      sum = 1.0;
    }
    for (double& w : s.w) w /= sum;
    // Trim zero weights at both ends.
    while (s.lo < s.hi && s.w.front() == 0.0) s.w.erase(s.w.begin()), ++s.lo;
    while (s.hi > s.lo && s.w.back() == 0.0) s.w.pop_back(), --s.hi;
    taps = std::max(taps, s.hi - s.lo + 1);
  }

  Axis axis;
  axis.taps = taps;
  axis.first.resize(dst);
  axis.weights.assign(static_cast<size_t>(dst) * taps, 0);
  for (int o = 0; o < dst; ++o) {
    const Span& s = spans[o];
    const int first = std::min(s.lo, src - taps);
    axis.first[o] = first;
    int16_t* w = &axis.weights[static_cast<size_t>(o) * taps];
    int32_t total = 0, largest = 0;
    for (size_t k = 0; k < s.w.size(); ++k) {
      const int slot = s.lo - first + static_cast<int>(k);
      w[slot] = static_cast<int16_t>(std::lround(s.w[k] * kOne));
      total += w[slot];
      if (std::abs(w[slot]) > std::abs(w[largest])) largest = slot;
    }
    w[largest] = static_cast<int16_t>(w[largest] + (kOne - total));  // exact unity gain
  }
  axis.pairCount = (taps + 1) / 2;
  axis.pairs.assign(static_cast<size_t>(dst) * axis.pairCount, 0);
  for (int o = 0; o < dst; ++o) {
    const int16_t* w = &axis.weights[static_cast<size_t>(o) * taps];
    for (int t = 0; t < taps; ++t) {
      const auto bits = static_cast<uint32_t>(static_cast<uint16_t>(w[t])) << (t % 2 ? 16 : 0);
      axis.pairs[static_cast<size_t>(o) * axis.pairCount + t / 2] |= static_cast<int32_t>(bits);
    }
  }
  return axis;
}

// Bytes after a row's last sample that the horizontal pass may read (at zero weight).
constexpr size_t kRowSlack = 16;

#if defined(__x86_64__)
// One 8-byte load holds two neighbouring samples (and two bytes after them); one shuffle lays
// them out as the 16-bit channel pairs pmaddwd weighs: b0 b1 g0 g1 r0 r1, then a zero pair.
alignas(16) constexpr int8_t kSpreadPair[16] = {0, -128, 3, -128, 1,    -128, 4,    -128,
                                                2, -128, 5, -128, -128, -128, -128, -128};

__attribute__((target("ssse3"))) inline __m128i WeighPixel(const BYTE* s, const int32_t* pair, int pairs,
                                                           __m128i spread) {
  __m128i acc = _mm_set1_epi32(kHalf);
  for (int p = 0; p < pairs; ++p, s += 6) {
    const __m128i two = _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), spread);
    acc = _mm_add_epi32(acc, _mm_madd_epi16(two, _mm_set1_epi32(pair[p])));
  }
  return acc;
}

__attribute__((target("ssse3"))) inline void StorePixel(__m128i acc, BYTE* dst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i words = _mm_packs_epi32(_mm_srai_epi32(acc, kShift), zero);
  const int32_t bgr = _mm_cvtsi128_si32(_mm_packus_epi16(words, zero));
  std::memcpy(dst, &bgr, 3);
}

__attribute__((target("ssse3"))) void FilterRowSsse3(const BYTE* src, BYTE* dst, int dstWidth,
                                                     const Axis& ax) {
  const __m128i spread = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpreadPair));
  const int32_t* pair = ax.pairs.data();
  for (int o = 0; o < dstWidth; ++o, dst += 3, pair += ax.pairCount)
    StorePixel(WeighPixel(src + static_cast<size_t>(ax.first[o]) * 3, pair, ax.pairCount, spread), dst);
}

// Two output pixels at once, one in each 128-bit half.
__attribute__((target("avx2"))) void FilterRowAvx2(const BYTE* src, BYTE* dst, int dstWidth, const Axis& ax) {
  const __m128i spread = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpreadPair));
  const __m256i spread2 = _mm256_broadcastsi128_si256(spread);
  const __m256i zero = _mm256_setzero_si256();
  const int pairs = ax.pairCount;
  const int32_t* pair = ax.pairs.data();
  int o = 0;
  for (; o + 2 <= dstWidth; o += 2, dst += 6, pair += 2 * pairs) {
    const BYTE* s0 = src + static_cast<size_t>(ax.first[o]) * 3;
    const BYTE* s1 = src + static_cast<size_t>(ax.first[o + 1]) * 3;
    __m256i acc = _mm256_set1_epi32(kHalf);
    for (int p = 0; p < pairs; ++p, s0 += 6, s1 += 6) {
      const __m256i both = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s0))),
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s1)), 1);
      const __m256i weights = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(pair[p])),
                                                      _mm_set1_epi32(pair[pairs + p]), 1);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(both, spread2), weights));
    }
    const __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(acc, kShift), zero);
    const __m256i bytes = _mm256_packus_epi16(words, zero);
    const int32_t first = _mm256_cvtsi256_si32(bytes);
    const int32_t second = _mm256_extract_epi32(bytes, 4);
    std::memcpy(dst, &first, 3);
    std::memcpy(dst + 3, &second, 3);
  }
  if (o < dstWidth)
    StorePixel(WeighPixel(src + static_cast<size_t>(ax.first[o]) * 3, pair, pairs, spread), dst);
}

// Asked at static initialisation, which may run before the compiler's own CPU probe: probe first.
enum class VectorPath { kSse2, kSsse3, kAvx2 };
const VectorPath kPath = [] {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return VectorPath::kAvx2;
  return __builtin_cpu_supports("ssse3") != 0 ? VectorPath::kSsse3 : VectorPath::kSse2;
}();
#endif

// The horizontal pass over one row held in a buffer with kRowSlack bytes after it. Every path
// sums the same integer products, so each gives the same bytes.
template <int C>
void FilterRow(const BYTE* src, BYTE* dst, int dstWidth, const Axis& ax) {
#if defined(__x86_64__)
  if constexpr (C == 3) {
    if (kPath == VectorPath::kAvx2) return FilterRowAvx2(src, dst, dstWidth, ax);
    if (kPath == VectorPath::kSsse3) return FilterRowSsse3(src, dst, dstWidth, ax);
  }
#endif
#if defined(__SSE2__)
  if constexpr (C == 3) {
    // One output pixel at a time, its three channels in the lanes of one register: two
    // neighbouring samples are interleaved channel by channel and weighted in one pmaddwd.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kHalf);
    for (int o = 0; o < dstWidth; ++o, dst += 3) {
      const BYTE* s = src + static_cast<size_t>(ax.first[o]) * 3;
      const int32_t* pair = &ax.pairs[static_cast<size_t>(o) * ax.pairCount];
      __m128i acc = half;
      for (int p = 0; p < ax.pairCount; ++p, s += 6) {
        int32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + 3, 4);
        const __m128i mixed = _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
        acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero), _mm_set1_epi32(pair[p])));
      }
      const __m128i words = _mm_packs_epi32(_mm_srai_epi32(acc, kShift), zero);
      const int32_t bgr = _mm_cvtsi128_si32(_mm_packus_epi16(words, zero));
      std::memcpy(dst, &bgr, 3);
    }
    return;
  }
#endif
  const int taps = ax.taps;
  for (int o = 0; o < dstWidth; ++o, dst += C) {
    const BYTE* s = src + static_cast<size_t>(ax.first[o]) * C;
    const int16_t* w = &ax.weights[static_cast<size_t>(o) * taps];
    int32_t acc[C];
    for (int c = 0; c < C; ++c) acc[c] = kHalf;
    for (int t = 0; t < taps; ++t, s += C)
      for (int c = 0; c < C; ++c) acc[c] += s[c] * w[t];
    for (int c = 0; c < C; ++c) dst[c] = Clamp8(acc[c] >> kShift);
  }
}

// Rows and weights of one output row of the vertical pass, zero weights left out and the count
// made even.
struct Taps {
  std::vector<const BYTE*> rows;
  std::vector<int16_t> weights;

  void Collect(const BYTE* src, size_t stride, const Axis& ay, int y) {
    rows.clear();
    weights.clear();
    const int16_t* w = &ay.weights[static_cast<size_t>(y) * ay.taps];
    for (int t = 0; t < ay.taps; ++t) {
      if (w[t] == 0) continue;
      rows.push_back(src + stride * (ay.first[y] + t));
      weights.push_back(w[t]);
    }
    if (rows.size() % 2) {
      rows.push_back(rows.back());
      weights.push_back(0);
    }
  }
};

#if defined(__x86_64__)
// The vertical pass's steps below over 32 bytes: every instruction keeps to its 128-bit half,
// so each half is the 16-byte step on its own bytes. Returns the bytes done.
__attribute__((target("avx2"))) size_t FilterColumnsAvx2(const BYTE* const* rows, const int16_t* weights,
                                                         int count, BYTE* out, size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i half = _mm256_set1_epi32(kHalf);
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
    for (int t = 0; t < count; t += 2) {
      const auto packed = static_cast<uint32_t>(static_cast<uint16_t>(weights[t])) |
                          static_cast<uint32_t>(static_cast<uint16_t>(weights[t + 1])) << 16;
      const __m256i pair = _mm256_set1_epi32(static_cast<int32_t>(packed));
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t + 1] + i));
      const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
      acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), pair));
      acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), pair));
      acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), pair));
      acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), pair));
    }
    const __m256i words0 =
        _mm256_packs_epi32(_mm256_srai_epi32(acc0, kShift), _mm256_srai_epi32(acc1, kShift));
    const __m256i words1 =
        _mm256_packs_epi32(_mm256_srai_epi32(acc2, kShift), _mm256_srai_epi32(acc3, kShift));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(words0, words1));
  }
  return i;
}
#endif

// Weighted sum of whole rows into `out` (n bytes): the vertical pass. With SSE2 (every x86-64),
// 16 bytes at a time: two rows' bytes are interleaved as 16-bit pairs and multiplied by their
// two weights and summed in one step (pmaddwd); the result is narrowed back to bytes with
// saturation, which is the clamp to 0..255.
void FilterColumns(const Taps& taps, BYTE* out, size_t n) {
  const BYTE* const* rows = taps.rows.data();
  const int16_t* weights = taps.weights.data();
  const int count = static_cast<int>(taps.rows.size());
  size_t i = 0;
#if defined(__x86_64__)
  if (kPath == VectorPath::kAvx2) i = FilterColumnsAvx2(rows, weights, count, out, n);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi32(kHalf);
  for (; i + 16 <= n; i += 16) {
    __m128i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
    for (int t = 0; t < count; t += 2) {
      const auto packed = static_cast<uint32_t>(static_cast<uint16_t>(weights[t])) |
                          static_cast<uint32_t>(static_cast<uint16_t>(weights[t + 1])) << 16;
      const __m128i pair = _mm_set1_epi32(static_cast<int32_t>(packed));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t + 1] + i));
      const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);  // a0 b0 a1 b1 ...
      acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), pair));
      acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), pair));
      acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), pair));
      acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), pair));
    }
    const __m128i words0 = _mm_packs_epi32(_mm_srai_epi32(acc0, kShift), _mm_srai_epi32(acc1, kShift));
    const __m128i words1 = _mm_packs_epi32(_mm_srai_epi32(acc2, kShift), _mm_srai_epi32(acc3, kShift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words0, words1));
  }
#endif
  for (; i < n; ++i) {
    int32_t acc = kHalf;
    for (int t = 0; t < count; ++t) acc += rows[t][i] * weights[t];
    out[i] = Clamp8(acc >> kShift);
  }
}

// Separable filter of one plane with C bytes per pixel. Rows are in storage order; the mapping
// is symmetric, so bottom-up storage gives the same picture as top-down. The vertical pass runs
// over whole rows and is cheap, the horizontal one per pixel: when shrinking vertically, rows
// are combined first so the horizontal pass sees only the output rows; otherwise each source
// row is narrowed first.
template <int C>
void FilterPlane(const BYTE* src, size_t srcStride, int srcW, int srcH, BYTE* dst, size_t dstStride, int dstW,
                 int dstH, Filter filter) {
  const Axis ax = BuildAxis(srcW, dstW, filter);
  const Axis ay = BuildAxis(srcH, dstH, filter);
  const size_t srcBytes = static_cast<size_t>(srcW) * C;
  std::vector<BYTE> line(srcBytes + kRowSlack, 0);
  Taps taps;
  if (dstH <= srcH) {
    for (int y = 0; y < dstH; ++y) {
      taps.Collect(src, srcStride, ay, y);
      FilterColumns(taps, line.data(), srcBytes);
      FilterRow<C>(line.data(), dst + dstStride * y, dstW, ax);
    }
    return;
  }
  const size_t tmpStride = static_cast<size_t>(dstW) * C;
  std::vector<BYTE> tmp(tmpStride * srcH);
  for (int y = 0; y < srcH; ++y) {
    std::memcpy(line.data(), src + srcStride * y, srcBytes);
    FilterRow<C>(line.data(), tmp.data() + tmpStride * y, dstW, ax);
  }
  for (int y = 0; y < dstH; ++y) {
    taps.Collect(tmp.data(), tmpStride, ay, y);
    FilterColumns(taps, dst + dstStride * y, tmpStride);
  }
}

}  // namespace

struct RowStreamResampler::State {
  Axis ax, ay;
  int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
  size_t rowBytes = 0;  // a source row and the slack after it
  int capacity = 0;     // rows in the ring: the vertical taps and a decoder's batch of rows
  Block ring;           // each row written whole before it is read
  std::vector<BYTE> line;
  Taps taps;
  Raster* dst = nullptr;
  int next = 0;  // the next output row, from the top
};

RowStreamResampler::RowStreamResampler() = default;
RowStreamResampler::~RowStreamResampler() = default;

bool RowStreamResampler::Begin(int srcWidth, int srcHeight, int width, int height, Filter filter, Raster& dst,
                               std::string& error) {
  if (filter == Filter::Nearest || width <= 0 || height <= 0 || width > srcWidth || height > srcHeight) {
    error = "not a filtered reduction";
    return false;
  }
  if (!dst.Allocate(width, height, false, error)) return false;
  auto state = std::make_unique<State>();
  state->ax = BuildAxis(srcWidth, width, filter);
  state->ay = BuildAxis(srcHeight, height, filter);
  state->srcW = srcWidth;
  state->srcH = srcHeight;
  state->dstW = width;
  state->dstH = height;
  state->rowBytes = static_cast<size_t>(srcWidth) * 3 + kRowSlack;
  state->capacity = state->ay.taps + 32;
  state->ring = AllocateForFilling(state->rowBytes * static_cast<size_t>(state->capacity));
  if (!state->ring) throw std::bad_alloc();
  state->line.assign(state->rowBytes, 0);
  state->dst = &dst;
  m_state = std::move(state);
  return true;
}

BYTE* RowStreamResampler::Row(int y) {
  State& s = *m_state;
  return s.ring.get() + s.rowBytes * static_cast<size_t>(y % s.capacity);
}

void RowStreamResampler::Written(int rows) {
  State& s = *m_state;
  const size_t srcBytes = static_cast<size_t>(s.srcW) * 3;
  for (; s.next < s.dstH && s.ay.first[s.next] + s.ay.taps <= rows; ++s.next) {
    s.taps.rows.clear();
    s.taps.weights.clear();
    const int16_t* w = &s.ay.weights[static_cast<size_t>(s.next) * s.ay.taps];
    for (int t = 0; t < s.ay.taps; ++t) {
      if (w[t] == 0) continue;
      s.taps.rows.push_back(Row(s.ay.first[s.next] + t));
      s.taps.weights.push_back(w[t]);
    }
    if (s.taps.rows.size() % 2) {
      s.taps.rows.push_back(s.taps.rows.back());
      s.taps.weights.push_back(0);
    }
    FilterColumns(s.taps, s.line.data(), srcBytes);
    FilterRow<3>(s.line.data(), s.dst->TopRow(s.next), s.dstW, s.ax);
  }
}

bool RowStreamResampler::Done() const {
  return m_state != nullptr && m_state->next == m_state->dstH;
}

namespace {

std::vector<int> NearestMap(int src, int dst) {
  std::vector<int> map(dst);
  for (int o = 0; o < dst; ++o)
    map[o] = static_cast<int>(std::min<int64_t>(src - 1, (int64_t{2} * o + 1) * src / (int64_t{2} * dst)));
  return map;
}

template <int C>
void NearestPlane(const BYTE* src, size_t srcStride, int srcW, int srcH, BYTE* dst, size_t dstStride,
                  int dstW, int dstH) {
  const std::vector<int> xs = NearestMap(srcW, dstW);
  const std::vector<int> ys = NearestMap(srcH, dstH);
  int lastY = -1;
  for (int y = 0; y < dstH; ++y) {
    BYTE* out = dst + dstStride * y;
    if (ys[y] == lastY) {  // enlarging: the row repeats
      std::memcpy(out, out - dstStride, static_cast<size_t>(dstW) * C);
      continue;
    }
    lastY = ys[y];
    const BYTE* in = src + srcStride * ys[y];
    for (int x = 0; x < dstW; ++x) {
      const BYTE* p = in + static_cast<size_t>(xs[x]) * C;
      for (int c = 0; c < C; ++c) out[x * C + c] = p[c];
    }
  }
}

}  // namespace

bool ResampleRaster(const Raster& src, int width, int height, Filter filter, Raster& dst,
                    std::string& error) {
  if (!src.IsValid()) {
    error = "no picture";
    return false;
  }
  if (!dst.Allocate(width, height, false, error)) return false;
  if (src.HasAlpha() && !dst.AllocateAlphaUninitialised()) {
    error = "out of memory";
    dst.Reset();
    return false;
  }
  const int sw = src.Width(), sh = src.Height();
  if (filter == Filter::Nearest || (sw == width && sh == height)) {
    NearestPlane<3>(src.Pixels(), src.Stride(), sw, sh, dst.Pixels(), dst.Stride(), width, height);
    if (src.HasAlpha()) NearestPlane<1>(src.Alpha(), sw, sw, sh, dst.Alpha(), width, width, height);
  } else {
    FilterPlane<3>(src.Pixels(), src.Stride(), sw, sh, dst.Pixels(), dst.Stride(), width, height, filter);
    if (src.HasAlpha()) FilterPlane<1>(src.Alpha(), sw, sw, sh, dst.Alpha(), width, width, height, filter);
  }
  dst.ZeroPadding();
  return true;
}

}  // namespace pictavo::image
