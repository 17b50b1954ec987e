#include "modules/effects/Sampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modules/effects/SamplerPath.h"

// Every path computes a sample the same way, so results never depend on which path a pixel
// took: the two source rows are weighed first with 7-bit weights (fy = 0..127 of 128), the two
// columns then with 8-bit weights (fx = 0..255 of 256), and the sum (at most 255 * 2^15) is
// rounded once. Whole-pixel positions give the source pixel exactly.

namespace pictavo::effects {

namespace {

constexpr int64_t kOne = int64_t{1} << 16;

SamplerPath ProbePath() {
#if defined(__x86_64__)
  // Asked at static initialisation, which may run before the compiler's own CPU probe: probe first.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"))
    return SamplerPath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return SamplerPath::kAvx2;
  return SamplerPath::kSse2;
#elif defined(__SSE2__)
  return SamplerPath::kSse2;
#else
  return SamplerPath::kPlain;
#endif
}

const SamplerPath kMachinePath = ProbePath();
std::atomic<SamplerPath> g_widest{kMachinePath};

inline SamplerPath Widest() {
  return g_widest.load(std::memory_order_relaxed);
}

inline int WeightX(int64_t u) {
  return static_cast<int>((u >> 8) & 255);
}
inline int WeightY(int64_t v) {
  return static_cast<int>((v >> 9) & 127);
}
inline BYTE Round15(int32_t sum) {
  return static_cast<BYTE>((sum + 16384) >> 15);
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

// Narrows [lo, hi) to the x for which minValue <= p + x * dp <= maxValue.
void Clip(int64_t p, int64_t dp, int64_t minValue, int64_t maxValue, int64_t& lo, int64_t& hi) {
  if (dp == 0) {
    if (p < minValue || p > maxValue) hi = lo;
    return;
  }
  if (dp > 0) {
    lo = std::max(lo, CeilDiv(minValue - p, dp));
    hi = std::min(hi, FloorDiv(maxValue - p, dp) + 1);
  } else {
    lo = std::max(lo, CeilDiv(maxValue - p, dp));
    hi = std::min(hi, FloorDiv(minValue - p, dp) + 1);
  }
}

// A pixel near the edge: neighbours outside the picture are the pixel beneath.
inline void SampleEdge(const SourceView& s, int64_t u, int64_t v, const BYTE* under, BYTE* out) {
  const int64_t ix = u >> 16;
  const int64_t iy = v >> 16;
  if (ix < -1 || iy < -1 || ix >= s.width || iy >= s.height) {
    if (out != under) std::memcpy(out, under, 3);
    return;
  }
  const int fx = WeightX(u);
  const int fy = WeightY(v);
  const BYTE* neighbours[4];
  for (int k = 0; k < 4; ++k) {
    const int64_t x = ix + (k & 1);
    const int64_t y = iy + (k >> 1);
    neighbours[k] = (x >= 0 && y >= 0 && x < s.width && y < s.height)
                        ? s.top + static_cast<ptrdiff_t>(y) * s.step + static_cast<ptrdiff_t>(x) * 3
                        : under;
  }
  BYTE result[3];
  for (int c = 0; c < 3; ++c) {
    const int32_t left = neighbours[0][c] * (128 - fy) + neighbours[2][c] * fy;
    const int32_t right = neighbours[1][c] * (128 - fy) + neighbours[3][c] * fy;
    result[c] = Round15(left * (256 - fx) + right * fx);
  }
  std::memcpy(out, result, 3);
}

// Weighs two source rows into one of 16-bit values: upper * (128 - fy) + lower * fy.
void BlendRowsFrom(const BYTE* upper, const BYTE* lower, int16_t* out, int from, int bytes, int fy,
                   SamplerPath path) {
  int i = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wu = _mm_set1_epi16(static_cast<short>(128 - fy));
  const __m128i wl = _mm_set1_epi16(static_cast<short>(fy));
  for (; path >= SamplerPath::kSse2 && i + 16 <= bytes; i += 16) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), wu),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), wl)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                     _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), wu),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), wl)));
  }
#endif
  for (; i < bytes; ++i) out[i] = static_cast<int16_t>(upper[i] * (128 - fy) + lower[i] * fy);
}

#if defined(__x86_64__)
// With AVX2 the two rows' bytes are interleaved and weighed in one multiply-add each, 32 at a
// time. Both weights must fit a signed byte, so fy = 0 (weights 128 and 0) is left to the path
// above; every sum is at most 255 * 128, so the multiply-add never saturates and gives the same
// values.
__attribute__((target("avx2"))) int BlendRowsAvx2(const BYTE* upper, const BYTE* lower, int16_t* out,
                                                  int from, int bytes, int fy) {
  const __m256i weights = _mm256_set1_epi16(static_cast<short>((fy << 8) | (128 - fy)));
  int i = from;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
    // Bytes 0-7 and 16-23, then 8-15 and 24-31, each paired with the one below it.
    const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(u, l), weights);
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(u, l), weights);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16), _mm256_permute2x128_si256(low, high, 0x31));
  }
  return i;
}

// The same 64 bytes a step: the multiply-adds give each 128-bit lane's first and second eight
// values apart, which one two-register permute of quadwords puts back in order.
__attribute__((target("avx512f,avx512bw"))) int BlendRowsAvx512(const BYTE* upper, const BYTE* lower,
                                                                int16_t* out, int bytes, int fy) {
  const __m512i weights = _mm512_set1_epi16(static_cast<short>((fy << 8) | (128 - fy)));
  const __m512i firstHalf = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
  const __m512i secondHalf = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
  int i = 0;
  for (; i + 64 <= bytes; i += 64) {
    const __m512i u = _mm512_loadu_si512(upper + i);
    const __m512i l = _mm512_loadu_si512(lower + i);
    const __m512i low = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(u, l), weights);
    const __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(u, l), weights);
    _mm512_storeu_si512(out + i, _mm512_permutex2var_epi64(low, firstHalf, high));
    _mm512_storeu_si512(out + i + 32, _mm512_permutex2var_epi64(low, secondHalf, high));
  }
  return i;
}
#endif

void BlendRows(const BYTE* upper, const BYTE* lower, int16_t* out, int bytes, int fy, SamplerPath path) {
  int from = 0;
#if defined(__x86_64__)
  if (path >= SamplerPath::kAvx512 && fy != 0) from = BlendRowsAvx512(upper, lower, out, bytes, fy);
  if (path >= SamplerPath::kAvx2 && fy != 0) from = BlendRowsAvx2(upper, lower, out, from, bytes, fy);
#endif
  BlendRowsFrom(upper, lower, out, from, bytes, fy, path);
}

#if defined(__SSE2__)
// Weights as the vector operations take them: per fx the column pair (256 - fx, fx) in every
// 32-bit lane, per fy the row weights 128 - fy and fy in every 16-bit lane.
struct Weights {
  __m128i columns[256];
  __m128i upper[128];
  __m128i lower[128];
};

const Weights& WeightTables() {
  static const Weights tables = [] {
    Weights w;
    for (int fx = 0; fx < 256; ++fx)
      w.columns[fx] = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(fx) << 16) | (256u - fx)));
    for (int fy = 0; fy < 128; ++fy) {
      w.upper[fy] = _mm_set1_epi16(static_cast<short>(128 - fy));
      w.lower[fy] = _mm_set1_epi16(static_cast<short>(fy));
    }
    return w;
  }();
  return tables;
}

// The sum of one pixel from its weighed columns (16-bit: left0 left1 left2 right0 right1 right2
// ...): left * (256 - fx) + right * fx in the first three 32-bit lanes (the fourth is spare).
inline __m128i MixColumns(__m128i weighed, __m128i columnWeights) {
  return _mm_madd_epi16(_mm_unpacklo_epi16(weighed, _mm_srli_si128(weighed, 6)), columnWeights);
}

// Rounds four pixels' sums and packs them into bytes, one pixel a 32-bit lane (the fourth byte
// spare). (sum + 2^14) >> 15 == ((sum >> 14) + 1) >> 1 for sums >= 0, which lets one average
// do the rounding for eight lanes.
inline __m128i RoundFour(__m128i s0, __m128i s1, __m128i s2, __m128i s3) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_avg_epu16(_mm_packs_epi32(_mm_srai_epi32(s0, 14), _mm_srai_epi32(s1, 14)), zero);
  const __m128i b = _mm_avg_epu16(_mm_packs_epi32(_mm_srai_epi32(s2, 14), _mm_srai_epi32(s3, 14)), zero);
  return _mm_packus_epi16(a, b);
}

// Stores four pixels of RoundFour as 12 bytes. Writes 14: the two after them must belong to a
// pixel written later.
inline void StoreFour(__m128i pixels, BYTE* out) {
  const __m128i first = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
  const __m128i second = _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0);
  // Each half: its first pixel, then its second moved down one byte onto the spare one.
  const __m128i packed =
      _mm_or_si128(_mm_and_si128(pixels, first), _mm_srli_epi64(_mm_and_si128(pixels, second), 8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 6), _mm_unpackhi_epi64(packed, packed));
}

// Stores one pixel's sum.
inline void StoreOne(__m128i sum, BYTE* out) {
  const uint32_t packed = static_cast<uint32_t>(_mm_cvtsi128_si32(RoundFour(sum, sum, sum, sum)));
  std::memcpy(out, &packed, 3);
}

inline __m128i Load4Bytes(const BYTE* p) {
  int32_t word;
  std::memcpy(&word, p, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
}

inline __m128i Load8Bytes(const BYTE* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
#endif

#if defined(__x86_64__)
// What the eight-pixel steps of level and turned rows share: the shuffles that pair a pixel's
// neighbours by channel, and the rounding and store of eight pixels' sums.
struct EightPixels {
  __attribute__((target("avx2"))) EightPixels()
      // Per 128-bit lane: left0 right0 left1 right1 left2 right2 out of left0 left1 left2 right0
      // right1 right2, the spare lane zero.
      : pairByChannel(_mm256_setr_epi8(0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, -128, -128, -128, -128, 0, 1, 6,
                                       7, 2, 3, 8, 9, 4, 5, 10, 11, -128, -128, -128, -128)),
        // Per lane: four pixels of four bytes into twelve; then the two lanes' twelve bytes side
        // by side.
        dropSpare(_mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128, 0, 1, 2, 4,
                                   5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128)),
        joinLanes(_mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7)),
        // Pixel k's weights in the low lane, pixel k + 4's in the high one.
        spread{_mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4), _mm256_setr_epi32(1, 1, 1, 1, 5, 5, 5, 5),
               _mm256_setr_epi32(2, 2, 2, 2, 6, 6, 6, 6), _mm256_setr_epi32(3, 3, 3, 3, 7, 7, 7, 7)} {}

  const __m256i pairByChannel, dropSpare, joinLanes;
  const __m256i spread[4];

  // Register k holds the sums of pixels k (low lane) and k + 4 (high lane); rounded as RoundFour
  // does and stored as 24 bytes.
  __attribute__((target("avx2"))) void Store(__m256i s0, __m256i s1, __m256i s2, __m256i s3,
                                             BYTE* out) const {
    const __m256i zero = _mm256_setzero_si256();
    // Lane 0: pixels 0 1 2 3, lane 1: pixels 4 5 6 7, a pixel a 32-bit lane.
    const __m256i low = _mm256_avg_epu16(_mm256_packs_epi32(s0, s1), zero);
    const __m256i high = _mm256_avg_epu16(_mm256_packs_epi32(s2, s3), zero);
    const __m256i pixels = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(_mm256_packus_epi16(low, high), dropSpare), joinLanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(pixels));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(pixels, 1));
  }
};

// Two pixels' sums shifted for rounding (see RoundFour), one a 128-bit lane: the weighed columns
// at `low` and `high` mixed with the pixels' column weights.
__attribute__((target("avx2"))) inline __m256i MixTwo(const int16_t* low, const int16_t* high,
                                                      __m256i weights, __m256i pairByChannel) {
  const __m256i columns =
      _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
  return _mm256_srai_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(columns, pairByChannel), weights), 14);
}

// Where each pixel of a level run reads its weighed columns and with which column weights, laid
// out as a vector path takes them. They depend only on u (relative to the weighed columns), du
// and the run's length, which every row of a level frame shares, so a plan is made once for the
// rows of a band rather than once a row.
struct alignas(64) SixteenLanes {
  int32_t lane[16];
};

struct ColumnPlan {
  int64_t u = -1, du = 0;
  int n = -1;
  SamplerPath path = SamplerPath::kPlain;
  int covered = 0;                    // the pixels planned: whole steps of the path
  std::vector<uint32_t> offsets;      // per pixel, its left neighbour's first value
  std::vector<SixteenLanes> weights;  // per step, the weights of each register in turn
};

// The eight-pixel steps' plan: register k of a step holds pixels k and k + 4 (see EightPixels).
// Positions must fit 31 bits (u and every u + x * du).
__attribute__((target("avx2"))) void PlanColumnsAvx2(ColumnPlan& plan) {
  const EightPixels eight;
  const auto d = static_cast<int32_t>(plan.du);
  __m256i positions =
      _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(plan.u)),
                       _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(d)));
  const __m256i stride = _mm256_set1_epi32(8 * d);
  auto* weights = reinterpret_cast<__m256i*>(plan.weights.data());
  for (int x = 0; x < plan.covered; x += 8, weights += 4) {
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(positions, 8), _mm256_set1_epi32(255));
    const __m256i pairs =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fx), _mm256_slli_epi32(fx, 16));
    for (int k = 0; k < 4; ++k)
      _mm256_store_si256(weights + k, _mm256_permutevar8x32_epi32(pairs, eight.spread[k]));
    const __m256i column = _mm256_srli_epi32(positions, 16);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(plan.offsets.data() + x),
                        _mm256_add_epi32(column, _mm256_add_epi32(column, column)));
    positions = _mm256_add_epi32(positions, stride);
  }
}

// The columns of a level run, eight pixels a step: each pixel's six weighed values (left and
// right neighbour, three channels) are loaded as one vector, two pixels a register, paired by
// channel and mixed with that pixel's column weights in one multiply-add; the sums are rounded as
// RoundFour does and the eight pixels stored as 24 bytes.
__attribute__((target("avx2"))) void MixColumnsAvx2(const int16_t* weighed, const ColumnPlan& plan,
                                                    BYTE* out) {
  const EightPixels eight;
  const auto* weights = reinterpret_cast<const __m256i*>(plan.weights.data());
  const uint32_t* at = plan.offsets.data();
  for (int x = 0; x < plan.covered; x += 8, out += 24, at += 8, weights += 4) {
    eight.Store(MixTwo(weighed + at[0], weighed + at[4], _mm256_load_si256(weights), eight.pairByChannel),
                MixTwo(weighed + at[1], weighed + at[5], _mm256_load_si256(weights + 1), eight.pairByChannel),
                MixTwo(weighed + at[2], weighed + at[6], _mm256_load_si256(weights + 2), eight.pairByChannel),
                MixTwo(weighed + at[3], weighed + at[7], _mm256_load_si256(weights + 3), eight.pairByChannel),
                out);
  }
}

#define PICTAVO_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

// GCC 12's AVX-512 headers start unmasked results from a self-initialised value (GCC bug
// 105593), which nearly every 512-bit operation below would report as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// What the sixteen-pixel steps share: the shuffle that pairs a pixel's neighbours by channel in
// each lane, the rounding and store of sixteen pixels' sums, and the permutes that spread pixel
// k's weights (k < 4) to the lanes of pixels k, k + 4, k + 8 and k + 12.
struct SixteenPixels {
  PICTAVO_AVX512 SixteenPixels()
      : pairByChannel(_mm512_broadcast_i32x4(
            _mm_setr_epi8(0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, -128, -128, -128, -128))),
        join(_mm512_load_si512(kJoin)),
        spread{_mm512_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12),
               _mm512_setr_epi32(1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13),
               _mm512_setr_epi32(2, 2, 2, 2, 6, 6, 6, 6, 10, 10, 10, 10, 14, 14, 14, 14),
               _mm512_setr_epi32(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15)} {}

  // Lane j holds pixels 4j to 4j + 3, four bytes each: byte b of the 48 is 4 (b / 3) + b % 3.
  alignas(64) static constexpr int8_t kJoin[64] = {
      0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28,
      29, 30, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57,
      58, 60, 61, 62, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  const __m512i pairByChannel, join;
  const __m512i spread[4];

  // Register k holds the sums of pixels k, k + 4, k + 8 and k + 12; rounded as RoundFour does, one
  // permute of bytes drops the spare ones and joins the lanes, and 48 bytes are stored; in one
  // store of 64 when `more` (the 16 after them belong to pixels stored next).
  PICTAVO_AVX512 void Store(__m512i s0, __m512i s1, __m512i s2, __m512i s3, BYTE* out, bool more) const {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = _mm512_avg_epu16(_mm512_packs_epi32(s0, s1), zero);
    const __m512i high = _mm512_avg_epu16(_mm512_packs_epi32(s2, s3), zero);
    const __m512i pixels = _mm512_permutexvar_epi8(join, _mm512_packus_epi16(low, high));
    if (more) {
      _mm512_storeu_si512(out, pixels);
      return;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_castsi512_si256(pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm512_extracti32x4_epi32(pixels, 2));
  }
};

// The sixteen-pixel steps' plan: register k of a step holds pixels k, k + 4, k + 8 and k + 12, one
// a 128-bit lane.
PICTAVO_AVX512 void PlanColumnsAvx512(ColumnPlan& plan) {
  const auto d = static_cast<int32_t>(plan.du);
  __m512i positions = _mm512_add_epi32(
      _mm512_set1_epi32(static_cast<int32_t>(plan.u)),
      _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                         _mm512_set1_epi32(d)));
  const __m512i stride = _mm512_set1_epi32(16 * d);
  const SixteenPixels sixteen;
  auto* weights = reinterpret_cast<__m512i*>(plan.weights.data());
  for (int x = 0; x < plan.covered; x += 16, weights += 4) {
    const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(positions, 8), _mm512_set1_epi32(255));
    const __m512i pairs =
        _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(256), fx), _mm512_slli_epi32(fx, 16));
    for (int k = 0; k < 4; ++k)
      _mm512_store_si512(weights + k, _mm512_permutexvar_epi32(sixteen.spread[k], pairs));
    const __m512i column = _mm512_srli_epi32(positions, 16);
    _mm512_storeu_si512(plan.offsets.data() + x, _mm512_add_epi32(column, _mm512_add_epi32(column, column)));
    positions = _mm512_add_epi32(positions, stride);
  }
}

// Four pixels' sums shifted for rounding, one a 128-bit lane, as MixTwo makes two.
PICTAVO_AVX512 inline __m512i MixFour(const int16_t* weighed, const uint32_t* at, __m512i weights,
                                      __m512i pairByChannel) {
  const auto load = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(weighed + at[k])); };
  __m512i columns = _mm512_zextsi128_si512(load(0));
  columns = _mm512_inserti32x4(columns, load(4), 1);
  columns = _mm512_inserti32x4(columns, load(8), 2);
  columns = _mm512_inserti32x4(columns, load(12), 3);
  return _mm512_srai_epi32(_mm512_madd_epi16(_mm512_shuffle_epi8(columns, pairByChannel), weights), 14);
}

// The columns of a level run sixteen pixels a step, four a register.
PICTAVO_AVX512 void MixColumnsAvx512(const int16_t* weighed, const ColumnPlan& plan, BYTE* out) {
  const SixteenPixels sixteen;
  const auto* weights = reinterpret_cast<const __m512i*>(plan.weights.data());
  const uint32_t* at = plan.offsets.data();
  for (int x = 0; x < plan.covered; x += 16, out += 48, at += 16, weights += 4) {
    sixteen.Store(MixFour(weighed, at, _mm512_load_si512(weights), sixteen.pairByChannel),
                  MixFour(weighed, at + 1, _mm512_load_si512(weights + 1), sixteen.pairByChannel),
                  MixFour(weighed, at + 2, _mm512_load_si512(weights + 2), sixteen.pairByChannel),
                  MixFour(weighed, at + 3, _mm512_load_si512(weights + 3), sixteen.pairByChannel), out,
                  x + 16 < plan.covered);
  }
}
#pragma GCC diagnostic pop

// The plan for a level run of this thread, made again only when the run differs from the last.
const ColumnPlan& PlanFor(int64_t u, int64_t du, int n, SamplerPath path) {
  thread_local ColumnPlan plan;
  if (plan.u == u && plan.du == du && plan.n == n && plan.path == path) return plan;
  plan.u = u;
  plan.du = du;
  plan.n = n;
  plan.path = path;
  const int step = path == SamplerPath::kAvx512 ? 16 : 8;
  plan.covered = n / step * step;
  // Whole vectors of offsets; the weights take four registers of `step` 32-bit lanes a step.
  if (plan.offsets.size() < static_cast<size_t>(plan.covered))
    plan.offsets.resize(static_cast<size_t>(plan.covered));
  if (plan.weights.size() < static_cast<size_t>(plan.covered) / 4)
    plan.weights.resize(static_cast<size_t>(plan.covered) / 4);
  if (path == SamplerPath::kAvx512)
    PlanColumnsAvx512(plan);
  else
    PlanColumnsAvx2(plan);
  return plan;
}
#endif

#if defined(__x86_64__)
// Two pixels of a turned row, one a 128-bit lane, from the eight bytes at each pixel's left
// neighbour and the eight below them: the rows weighed in one multiply-add of bytes with
// 127 - fy and fy, plus the upper byte once more (so 128 - fy in all, while both weights fit a
// signed byte; every sum stays below 2^15), then the columns mixed as MixTwo does.
__attribute__((target("avx2"))) inline __m256i SlopedTwo(const BYTE* low, const BYTE* high, ptrdiff_t step,
                                                         __m256i rowWeights, __m256i columnWeights,
                                                         __m256i spread, __m256i pairByChannel) {
  const auto eight = [](const BYTE* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
  const __m256i upper = _mm256_inserti128_si256(_mm256_castsi128_si256(eight(low)), eight(high), 1);
  const __m256i lower =
      _mm256_inserti128_si256(_mm256_castsi128_si256(eight(low + step)), eight(high + step), 1);
  const __m256i weighed =
      _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(upper, lower),
                                            _mm256_permutevar8x32_epi32(rowWeights, spread)),
                       _mm256_unpacklo_epi8(upper, _mm256_setzero_si256()));
  return _mm256_srai_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(weighed, pairByChannel),
                                             _mm256_permutevar8x32_epi32(columnWeights, spread)),
                           14);
}

// Eight pixels of a turned row a step, `count` of them (a multiple of eight), every one with all
// eight bytes from its left neighbour inside its row; u and v move on past them.
__attribute__((target("avx2"))) void SampleSlopedAvx2(const SourceView& s, int64_t& u, int64_t du, int64_t& v,
                                                      int64_t dv, BYTE* out, int count) {
  const EightPixels eight;
  // The weights need only the low bits of the positions, which wrap alike in 32 bits.
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u)),
                                _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(du))));
  __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v)),
                                _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(dv))));
  const __m256i uStep = _mm256_set1_epi32(static_cast<int32_t>(8 * du));
  const __m256i vStep = _mm256_set1_epi32(static_cast<int32_t>(8 * dv));
  // Kept apart from the caller's (which the stores could otherwise alias).
  int64_t at = u, down = v;
  const BYTE* const top = s.top;
  const ptrdiff_t step = s.step;
  for (int x = 0; x < count; x += 8, out += 24) {
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), _mm256_set1_epi32(255));
    const __m256i columnWeights =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fx), _mm256_slli_epi32(fx, 16));
    // Bytes 127 - fy and fy in both halves of the lane.
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vs, 9), _mm256_set1_epi32(127));
    const __m256i pair =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(127), fy), _mm256_slli_epi32(fy, 8));
    const __m256i rowWeights = _mm256_or_si256(pair, _mm256_slli_epi32(pair, 16));
    us = _mm256_add_epi32(us, uStep);
    vs = _mm256_add_epi32(vs, vStep);
    const BYTE* p[8];
    for (int j = 0; j < 8; ++j, at += du, down += dv) p[j] = top + (down >> 16) * step + (at >> 16) * 3;
    eight.Store(SlopedTwo(p[0], p[4], step, rowWeights, columnWeights, eight.spread[0], eight.pairByChannel),
                SlopedTwo(p[1], p[5], step, rowWeights, columnWeights, eight.spread[1], eight.pairByChannel),
                SlopedTwo(p[2], p[6], step, rowWeights, columnWeights, eight.spread[2], eight.pairByChannel),
                SlopedTwo(p[3], p[7], step, rowWeights, columnWeights, eight.spread[3], eight.pairByChannel),
                out);
  }
  u = at;
  v = down;
}
#endif

#if defined(__x86_64__)
#pragma GCC diagnostic push  // GCC bug 105593, as for the level rows' AVX-512 path
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// The eight bytes at `p` and the eight below them.
inline __m128i RowPair(const BYTE* p, ptrdiff_t step) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + step)));
}

// Four pixels of a turned row, one a 128-bit lane, as SlopedTwo makes two: each lane holds the
// eight bytes at its pixel's left neighbour and the eight below them, interleaved for the
// multiply-add of bytes and widened for the upper byte's once more.

PICTAVO_AVX512 inline __m512i SlopedFour(const BYTE* const* at, ptrdiff_t step, __m512i rowWeights,
                                         __m512i columnWeights, __m512i pairByChannel) {
  __m512i rows = _mm512_zextsi128_si512(RowPair(at[0], step));
  rows = _mm512_inserti32x4(rows, RowPair(at[4], step), 1);
  rows = _mm512_inserti32x4(rows, RowPair(at[8], step), 2);
  rows = _mm512_inserti32x4(rows, RowPair(at[12], step), 3);
  const __m512i interleave =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
  const __m512i widen = _mm512_broadcast_i32x4(
      _mm_setr_epi8(0, -128, 1, -128, 2, -128, 3, -128, 4, -128, 5, -128, 6, -128, 7, -128));
  const __m512i weighed =
      _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_shuffle_epi8(rows, interleave), rowWeights),
                       _mm512_shuffle_epi8(rows, widen));
  return _mm512_srai_epi32(_mm512_madd_epi16(_mm512_shuffle_epi8(weighed, pairByChannel), columnWeights), 14);
}

// Sixteen pixels of a turned row a step, `count` of them (a multiple of sixteen), every one with
// all eight bytes from its left neighbour inside its row; u and v move on past them.
PICTAVO_AVX512 void SampleSlopedAvx512(const SourceView& s, int64_t& u, int64_t du, int64_t& v, int64_t dv,
                                       BYTE* out, int count) {
  const SixteenPixels sixteen;
  // The weights need only the low bits of the positions, which wrap alike in 32 bits.
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m512i us = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(u)),
                                _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int32_t>(du))));
  __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(v)),
                                _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int32_t>(dv))));
  const __m512i uStep = _mm512_set1_epi32(static_cast<int32_t>(16 * du));
  const __m512i vStep = _mm512_set1_epi32(static_cast<int32_t>(16 * dv));
  // Kept apart from the caller's (which the stores could otherwise alias).
  int64_t at = u, down = v;
  const BYTE* const top = s.top;
  const ptrdiff_t step = s.step;
  for (int x = 0; x < count; x += 16, out += 48) {
    const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(us, 8), _mm512_set1_epi32(255));
    const __m512i columnWeights =
        _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(256), fx), _mm512_slli_epi32(fx, 16));
    // Bytes 127 - fy and fy in both halves of the lane.
    const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(vs, 9), _mm512_set1_epi32(127));
    const __m512i pair =
        _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(127), fy), _mm512_slli_epi32(fy, 8));
    const __m512i rowWeights = _mm512_or_si512(pair, _mm512_slli_epi32(pair, 16));
    us = _mm512_add_epi32(us, uStep);
    vs = _mm512_add_epi32(vs, vStep);
    const BYTE* p[16];
    for (int j = 0; j < 16; ++j, at += du, down += dv) p[j] = top + (down >> 16) * step + (at >> 16) * 3;
    __m512i sums[4];
    for (int k = 0; k < 4; ++k)
      sums[k] = SlopedFour(p + k, step, _mm512_permutexvar_epi32(sixteen.spread[k], rowWeights),
                           _mm512_permutexvar_epi32(sixteen.spread[k], columnWeights), sixteen.pairByChannel);
    sixteen.Store(sums[0], sums[1], sums[2], sums[3], out, x + 16 < count);
  }
  u = at;
  v = down;
}
#pragma GCC diagnostic pop
#endif

// Every neighbour inside the picture and one source row pair for the whole run: the two rows
// are weighed once for the columns the run reads, then each pixel only mixes two columns.
void SampleLevelRun(const SourceView& s, int64_t u, int64_t du, int64_t v, BYTE* out, int n,
                    SamplerPath path) {
  const int fy = WeightY(v);
  const BYTE* upper = s.top + static_cast<ptrdiff_t>(v >> 16) * s.step;
  const BYTE* lower = upper + s.step;
  if (du == kOne && WeightX(u) == 0 && fy == 0) {  // whole pixels: a plain copy
    std::memcpy(out, upper + static_cast<ptrdiff_t>(u >> 16) * 3, static_cast<size_t>(n) * 3);
    return;
  }
  const int64_t uLast = u + (n - 1) * du;
  const int64_t first = std::min(u, uLast) >> 16;
  const int64_t last = (std::max(u, uLast) >> 16) + 1;  // the right neighbour of the last pixel
  const size_t bytes = static_cast<size_t>(last - first + 1) * 3;
  thread_local std::vector<int16_t> columns;
  if (columns.size() < bytes + 8) columns.resize(bytes + 8);  // room for whole-vector loads
  BlendRows(upper + first * 3, lower + first * 3, columns.data(), static_cast<int>(bytes), fy, path);
  const int16_t* weighed = columns.data();
  u -= first << 16;
  int x = 0;
#if defined(__SSE2__)
  if (path >= SamplerPath::kSse2) {
    const Weights& w = WeightTables();
    const auto mixed = [&] {
      const int16_t* p = weighed + static_cast<ptrdiff_t>(u >> 16) * 3;
      // left0 right0 left1 right1 left2 right2 (right0 next0)
      const __m128i pairs = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 3)));
      const __m128i sum = _mm_madd_epi16(pairs, w.columns[WeightX(u)]);
      u += du;
      return sum;
    };
#if defined(__x86_64__)
    if (path >= SamplerPath::kAvx2 && last - first < (int64_t{1} << 14)) {
      const ColumnPlan& plan = PlanFor(u, du, n, path);
      if (path == SamplerPath::kAvx512)
        MixColumnsAvx512(weighed, plan, out);
      else
        MixColumnsAvx2(weighed, plan, out);
      x = plan.covered;
      u += x * du;
      out += 3 * x;
    }
#endif
    for (; x + 4 < n; x += 4, out += 12) {
      const __m128i s0 = mixed();
      const __m128i s1 = mixed();
      const __m128i s2 = mixed();
      const __m128i s3 = mixed();
      StoreFour(RoundFour(s0, s1, s2, s3), out);
    }
    for (; x < n; ++x, out += 3) StoreOne(mixed(), out);
    return;
  }
#endif
  for (; x < n; ++x, u += du, out += 3) {
    const int fx = WeightX(u);
    const int16_t* p = weighed + static_cast<ptrdiff_t>(u >> 16) * 3;
    for (int c = 0; c < 3; ++c) out[c] = Round15(p[c] * (256 - fx) + p[c + 3] * fx);
  }
}

void SampleSlopedRun(const SourceView& s, int64_t u, int64_t du, int64_t v, int64_t dv, BYTE* out, int n,
                     SamplerPath path) {
  int x = 0;
#if defined(__SSE2__)
  if (path >= SamplerPath::kSse2) {
    const Weights& w = WeightTables();
    // Where all eight bytes from a pixel's left neighbour lie inside its row (u < width - 2), four
    // pixels go at once.
    int64_t wideLo = 0;
    int64_t wideHi = n;
    Clip(u, du, 0, (s.width - 2) * kOne - 1, wideLo, wideHi);
    const auto sampled = [&](bool wide) {
      const int fx = WeightX(u);
      const int fy = WeightY(v);
      const BYTE* p = s.top + static_cast<ptrdiff_t>(v >> 16) * s.step + static_cast<ptrdiff_t>(u >> 16) * 3;
      const BYTE* q = p + s.step;
      __m128i sum;
      if (wide) {
        sum = MixColumns(_mm_add_epi16(_mm_mullo_epi16(Load8Bytes(p), w.upper[fy]),
                                       _mm_mullo_epi16(Load8Bytes(q), w.lower[fy])),
                         w.columns[fx]);
      } else {
        // Bytes p[0..3] and p[2..5] give left0 left1 left2 and right0 right1 right2 without reading
        // past the right neighbour.
        const __m128i left = _mm_add_epi16(_mm_mullo_epi16(Load4Bytes(p), w.upper[fy]),
                                           _mm_mullo_epi16(Load4Bytes(q), w.lower[fy]));
        const __m128i right = _mm_srli_si128(_mm_add_epi16(_mm_mullo_epi16(Load4Bytes(p + 2), w.upper[fy]),
                                                           _mm_mullo_epi16(Load4Bytes(q + 2), w.lower[fy])),
                                             2);
        sum = _mm_madd_epi16(_mm_unpacklo_epi16(left, right), w.columns[fx]);
      }
      u += du;
      v += dv;
      return sum;
    };
    while (x < n) {
#if defined(__x86_64__)
      if (path >= SamplerPath::kAvx512 && x >= wideLo && x + 16 <= wideHi) {
        const int count = static_cast<int>(wideHi - x) & ~15;
        SampleSlopedAvx512(s, u, du, v, dv, out, count);
        x += count;
        out += 3 * count;
        continue;
      }
      if (path >= SamplerPath::kAvx2 && x >= wideLo && x + 8 <= wideHi) {
        const int count = static_cast<int>(wideHi - x) & ~7;
        SampleSlopedAvx2(s, u, du, v, dv, out, count);
        x += count;
        out += 3 * count;
        continue;
      }
#endif
      if (x >= wideLo && x + 4 < wideHi) {
        const __m128i s0 = sampled(true);
        const __m128i s1 = sampled(true);
        const __m128i s2 = sampled(true);
        const __m128i s3 = sampled(true);
        StoreFour(RoundFour(s0, s1, s2, s3), out);
        x += 4;
        out += 12;
      } else {
        StoreOne(sampled(false), out);
        ++x;
        out += 3;
      }
    }
    return;
  }
#endif
  for (; x < n; ++x, u += du, v += dv, out += 3) {
    const int fx = WeightX(u);
    const int fy = WeightY(v);
    const BYTE* p = s.top + static_cast<ptrdiff_t>(v >> 16) * s.step + static_cast<ptrdiff_t>(u >> 16) * 3;
    const BYTE* q = p + s.step;
    for (int c = 0; c < 3; ++c) {
      const int32_t left = p[c] * (128 - fy) + q[c] * fy;
      const int32_t right = p[c + 3] * (128 - fy) + q[c + 3] * fy;
      out[c] = Round15(left * (256 - fx) + right * fx);
    }
  }
}

}  // namespace

SamplerPath MachineSamplerPath() {
  return kMachinePath;
}

SamplerPath LimitSamplerPath(SamplerPath widest) {
  return g_widest.exchange(std::min(widest, kMachinePath));
}

AffineRow RowOf(const AffineMap& map, int y) {
  const auto fixed = [](double value) { return static_cast<int64_t>(std::llround(value * kOne)); };
  return {fixed(map.u0 + map.dudy * y), fixed(map.v0 + map.dvdy * y), fixed(map.dudx), fixed(map.dvdx)};
}

namespace {

// Pixels whose samples touch the picture at all: u in [-1, width), v in [-1, height).
void Touched(const SourceView& source, const AffineRow& row, int n, int64_t& lo, int64_t& hi) {
  lo = 0;
  hi = n;
  Clip(row.u, row.du, -kOne, source.width * kOne - 1, lo, hi);
  Clip(row.v, row.dv, -kOne, source.height * kOne - 1, lo, hi);
  if (hi <= lo) lo = hi = n;
}

}  // namespace

TouchedColumns TouchedOf(const SourceView& source, const AffineRow& row, int n) {
  int64_t lo = 0, hi = 0;
  Touched(source, row, n, lo, hi);
  return lo < hi ? TouchedColumns{static_cast<int>(lo), static_cast<int>(hi)} : TouchedColumns{0, 0};
}

void SampleRow(const SourceView& source, const AffineRow& row, const BYTE* under, BYTE* out, int n) {
  SampleRowWithin(source, row, under, out, n, 0, n);
}

void SampleRowWithin(const SourceView& source, const AffineRow& row, const BYTE* under, BYTE* out, int n,
                     int from, int to) {
  int64_t touchLo = 0, touchHi = 0;
  Touched(source, row, n, touchLo, touchHi);
  touchLo = std::clamp<int64_t>(touchLo, from, to);
  touchHi = std::clamp<int64_t>(touchHi, touchLo, to);
  // Within those, the run whose four neighbours all lie inside: u in [0, width - 1) and
  // v in [0, height - 1).
  int64_t lo = touchLo;
  int64_t hi = touchHi;
  if (source.width < 2 || source.height < 2) {
    hi = lo;
  } else {
    Clip(row.u, row.du, 0, (source.width - 1) * kOne - 1, lo, hi);
    Clip(row.v, row.dv, 0, (source.height - 1) * kOne - 1, lo, hi);
  }
  if (hi <= lo) lo = hi = touchHi;

  if (out != under) {
    // An untouched row is `under` alone: its touched range sits empty at n.
    const int64_t before = std::min<int64_t>(touchLo, to);
    const int64_t after = std::max<int64_t>(touchHi, from);
    if (before > from) std::memcpy(out + 3 * from, under + 3 * from, static_cast<size_t>(before - from) * 3);
    if (to > after) std::memcpy(out + 3 * after, under + 3 * after, static_cast<size_t>(to - after) * 3);
  }
  for (int64_t x = touchLo; x < lo; ++x)
    SampleEdge(source, row.u + x * row.du, row.v + x * row.dv, under + 3 * x, out + 3 * x);
  if (hi > lo) {
    const SamplerPath path = Widest();
    const int64_t u = row.u + lo * row.du;
    const int64_t v = row.v + lo * row.dv;
    if (row.dv == 0)
      SampleLevelRun(source, u, row.du, v, out + 3 * lo, static_cast<int>(hi - lo), path);
    else
      SampleSlopedRun(source, u, row.du, v, row.dv, out + 3 * lo, static_cast<int>(hi - lo), path);
  }
  for (int64_t x = hi; x < touchHi; ++x)
    SampleEdge(source, row.u + x * row.du, row.v + x * row.dv, under + 3 * x, out + 3 * x);
}

}  // namespace pictavo::effects
