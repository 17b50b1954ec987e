#include "modules/yuv/Bt709Rows.h"

#include "modules/yuv/Bt709RowsPaths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTAVO_BT709_SSSE3 1
#endif

namespace pictavo::yuv {

namespace {

// Weights in 256ths: the rows of U and V sum to zero, so greys stay exactly neutral, and every sum
// fits 16 bits, so the vector path computes the very same values. Y is within half a level of the
// exact value.
inline uint8_t Luma(int r, int g, int b) {
  return static_cast<uint8_t>(((47 * r + 157 * g + 16 * b + 128) >> 8) + 16);
}
inline uint8_t ChromaU(int r, int g, int b) {
  return static_cast<uint8_t>(((112 * b - 26 * r - 86 * g + 128) >> 8) + 128);
}
inline uint8_t ChromaV(int r, int g, int b) {
  return static_cast<uint8_t>(((112 * r - 102 * g - 10 * b + 128) >> 8) + 128);
}

// Pixels [from, width) of the row pair, one at a time; `from` is even.
void RowPairFrom(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow, uint8_t* u,
                 uint8_t* v, int from, int width) {
  for (int x = from; x < width; ++x) {
    const uint8_t* a = above + 3 * x;
    yAbove[x] = Luma(a[2], a[1], a[0]);
    if (yBelow != nullptr) {
      const uint8_t* b = below + 3 * x;
      yBelow[x] = Luma(b[2], b[1], b[0]);
    }
  }
  for (int x = from; x < width; x += 2) {
    const int right = x + 1 < width ? x + 1 : x;
    int mean[3];
    for (int c = 0; c < 3; ++c)
      mean[c] = (above[3 * x + c] + above[3 * right + c] + below[3 * x + c] + below[3 * right + c] + 2) >> 2;
    u[x / 2] = ChromaU(mean[2], mean[1], mean[0]);
    v[x / 2] = ChromaV(mean[2], mean[1], mean[0]);
  }
}

#if PICTAVO_BT709_SSSE3
#define SSSE3 __attribute__((target("ssse3")))
#define AVX2 __attribute__((target("avx2")))
// The steps' helpers go whole into their loops, so that their vectors stay in registers.
#define INLINE inline __attribute__((always_inline))

// The vector paths hold four pixels in each 128-bit lane, so that one in-lane byte shuffle lays
// them out for pmaddubsw (pixel bytes unsigned, weights signed):
// - luma: each pixel as (B, G, R, G) with the weights (16, 78, 47, 79). G's 157 does not fit a
//   signed byte and is split over the pixel's two pairs; each pair's sum stays below 2^15, and
//   the pixel's whole, at most 220 x 255, fits 16 bits unsigned: the pairs are added with
//   wrap-around and the sum shifted unsigned.
// - chroma: each 2-pixel block as (B0, B1, G0, G1, R0, R1, 0, 0) times ones: the block's channel
//   sums. With the other row's added, mulhrs by 2^13 is (sum + 2) >> 2, the means; packed back to
//   bytes (B, G, R, 0) they meet the U and V weights in one more pmaddubsw each (whose pairs,
//   and sums, stay within 2^15).
// A lane whose 16 bytes would run past the step's last pixel is loaded four bytes early: its
// masks (lane 1 of the tables) are lane 0's moved by four.
struct LaneMasks {
  alignas(32) int8_t luma[32];
  alignas(32) int8_t blocks[32];
};
constexpr LaneMasks MakeLaneMasks() {
  LaneMasks m{};
  for (int lane = 0; lane < 2; ++lane) {
    const int from = 4 * lane;
    for (int i = 0; i < 4; ++i) {
      const int at = from + 3 * i;
      int8_t* out = m.luma + 16 * lane + 4 * i;
      out[0] = static_cast<int8_t>(at);
      out[1] = out[3] = static_cast<int8_t>(at + 1);
      out[2] = static_cast<int8_t>(at + 2);
    }
    for (int block = 0; block < 2; ++block) {
      int8_t* out = m.blocks + 16 * lane + 8 * block;
      for (int c = 0; c < 3; ++c) {
        out[2 * c] = static_cast<int8_t>(from + 6 * block + c);
        out[2 * c + 1] = static_cast<int8_t>(from + 6 * block + 3 + c);
      }
      out[6] = out[7] = -128;
    }
  }
  return m;
}
constexpr LaneMasks kLanes = MakeLaneMasks();

// Four signed byte weights, repeated over a vector.
constexpr int Weights(int b0, int b1, int b2, int b3) {
  return static_cast<int>(static_cast<uint32_t>(b0 & 0xFF) | static_cast<uint32_t>(b1 & 0xFF) << 8 |
                          static_cast<uint32_t>(b2 & 0xFF) << 16 | static_cast<uint32_t>(b3 & 0xFF) << 24);
}
constexpr int kLumaWeights = Weights(16, 78, 47, 79);
constexpr int kUWeights = Weights(112, -86, -26, 0);
constexpr int kVWeights = Weights(-10, -102, 112, 0);
constexpr int kOnes = Weights(1, 1, 1, 1);
// Added before the unsigned shift by 8: the rounding half and the offset moved up by 8 bits (luma
// 16; chroma 128, which also lifts the signed sums above zero).
constexpr short kLumaBias = 128 + (16 << 8);
constexpr short kChromaBias = static_cast<short>(128 + (128 << 8));
constexpr short kQuarter = 1 << 13;

// Sixteen pixels of one row: their luma, and the B, G, R sums of their eight 2-pixel blocks
// (two blocks per vector).
struct Row16 {
  __m128i luma;
  __m128i sums[4];
};

SSSE3 INLINE __m128i Load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

SSSE3 INLINE __m128i Mask16(const int8_t* masks, int lane) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(masks + 16 * lane));
}

SSSE3 INLINE __m128i LumaPairs16(__m128i q, int lane) {
  return _mm_maddubs_epi16(_mm_shuffle_epi8(q, Mask16(kLanes.luma, lane)), _mm_set1_epi32(kLumaWeights));
}

SSSE3 INLINE __m128i BlockSums16(__m128i q, int lane) {
  return _mm_maddubs_epi16(_mm_shuffle_epi8(q, Mask16(kLanes.blocks, lane)), _mm_set1_epi32(kOnes));
}

// Pixels 0, 4, 8 and 12 start the four vectors; the last is loaded four bytes early.
SSSE3 INLINE Row16 ConvertRow16(const uint8_t* p) {
  const __m128i q0 = Load16(p), q1 = Load16(p + 12), q2 = Load16(p + 24), q3 = Load16(p + 32);
  const __m128i bias = _mm_set1_epi16(kLumaBias);
  const __m128i lo = _mm_hadd_epi16(LumaPairs16(q0, 0), LumaPairs16(q1, 0));
  const __m128i hi = _mm_hadd_epi16(LumaPairs16(q2, 0), LumaPairs16(q3, 1));
  return {_mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(lo, bias), 8),
                           _mm_srli_epi16(_mm_add_epi16(hi, bias), 8)),
          {BlockSums16(q0, 0), BlockSums16(q1, 0), BlockSums16(q2, 0), BlockSums16(q3, 1)}};
}

SSSE3 INLINE __m128i Means16(__m128i above, __m128i below) {
  return _mm_mulhrs_epi16(_mm_add_epi16(above, below), _mm_set1_epi16(kQuarter));
}

SSSE3 INLINE __m128i Chroma16(__m128i means01, __m128i means23, int weights) {
  const __m128i w = _mm_set1_epi32(weights);
  const __m128i sum = _mm_hadd_epi16(_mm_maddubs_epi16(means01, w), _mm_maddubs_epi16(means23, w));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(kChromaBias)), 8);
}

SSSE3 INLINE void StoreChroma16(const Row16& a, const Row16& b, uint8_t* u, uint8_t* v) {
  const __m128i means01 = _mm_packus_epi16(Means16(a.sums[0], b.sums[0]), Means16(a.sums[1], b.sums[1]));
  const __m128i means23 = _mm_packus_epi16(Means16(a.sums[2], b.sums[2]), Means16(a.sums[3], b.sums[3]));
  const __m128i uv =
      _mm_packus_epi16(Chroma16(means01, means23, kUWeights), Chroma16(means01, means23, kVWeights));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(u), uv);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(v), _mm_unpackhi_epi64(uv, uv));
}

SSSE3 void RowPairSsse3(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow,
                        uint8_t* u, uint8_t* v, int width) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const Row16 a = ConvertRow16(above + 3 * x);
    const Row16 b = below == above ? a : ConvertRow16(below + 3 * x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yAbove + x), a.luma);
    if (yBelow != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i*>(yBelow + x), b.luma);
    StoreChroma16(a, b, u + x / 2, v + x / 2);
  }
  RowPairFrom(above, below, yAbove, yBelow, u, v, x, width);
}

// The same on 32 pixels. Vector i holds pixels 4i..4i+3 in lane 0 and 16+4i..16+4i+3 in lane 1,
// so the in-lane adds and packs leave luma, U and V in pixel order within each half.
struct Row32 {
  __m256i luma;
  __m256i sums[4];
};

// Lane 0 from `p`, lane 1 from four bytes before `pixel`: two plain loads and a blend.
AVX2 INLINE __m256i LoadLanes(const uint8_t* p, const uint8_t* pixel) {
  return _mm256_blend_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixel - 4 - 16)), 0xF0);
}

AVX2 INLINE __m256i Mask32(const int8_t* masks) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(masks));
}

AVX2 INLINE __m256i LumaPairs32(__m256i q) {
  return _mm256_maddubs_epi16(_mm256_shuffle_epi8(q, Mask32(kLanes.luma)), _mm256_set1_epi32(kLumaWeights));
}

AVX2 INLINE __m256i BlockSums32(__m256i q) {
  return _mm256_maddubs_epi16(_mm256_shuffle_epi8(q, Mask32(kLanes.blocks)), _mm256_set1_epi32(kOnes));
}

AVX2 INLINE Row32 ConvertRow32(const uint8_t* p) {
  const __m256i q0 = LoadLanes(p, p + 48), q1 = LoadLanes(p + 12, p + 60), q2 = LoadLanes(p + 24, p + 72),
                q3 = LoadLanes(p + 36, p + 84);
  const __m256i bias = _mm256_set1_epi16(kLumaBias);
  const __m256i lo = _mm256_hadd_epi16(LumaPairs32(q0), LumaPairs32(q1));
  const __m256i hi = _mm256_hadd_epi16(LumaPairs32(q2), LumaPairs32(q3));
  return {_mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, bias), 8),
                              _mm256_srli_epi16(_mm256_add_epi16(hi, bias), 8)),
          {BlockSums32(q0), BlockSums32(q1), BlockSums32(q2), BlockSums32(q3)}};
}

AVX2 INLINE __m256i Means32(__m256i above, __m256i below) {
  return _mm256_mulhrs_epi16(_mm256_add_epi16(above, below), _mm256_set1_epi16(kQuarter));
}

AVX2 INLINE __m256i Chroma32(__m256i means01, __m256i means23, int weights) {
  const __m256i w = _mm256_set1_epi32(weights);
  const __m256i sum = _mm256_hadd_epi16(_mm256_maddubs_epi16(means01, w), _mm256_maddubs_epi16(means23, w));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(kChromaBias)), 8);
}

AVX2 INLINE void StoreChroma32(const Row32& a, const Row32& b, uint8_t* u, uint8_t* v) {
  const __m256i means01 = _mm256_packus_epi16(Means32(a.sums[0], b.sums[0]), Means32(a.sums[1], b.sums[1]));
  const __m256i means23 = _mm256_packus_epi16(Means32(a.sums[2], b.sums[2]), Means32(a.sums[3], b.sums[3]));
  // Lane 0 holds U 0-7 and V 0-7, lane 1 U 8-15 and V 8-15: U's two quarters first.
  const __m256i uv = _mm256_permute4x64_epi64(
      _mm256_packus_epi16(Chroma32(means01, means23, kUWeights), Chroma32(means01, means23, kVWeights)),
      0xD8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(u), _mm256_castsi256_si128(uv));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm256_extracti128_si256(uv, 1));
}

AVX2 void RowPairAvx2(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow,
                      uint8_t* u, uint8_t* v, int width) {
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const Row32 a = ConvertRow32(above + 3 * x);
    const Row32 b = below == above ? a : ConvertRow32(below + 3 * x);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(yAbove + x), a.luma);
    if (yBelow != nullptr) _mm256_storeu_si256(reinterpret_cast<__m256i*>(yBelow + x), b.luma);
    StoreChroma32(a, b, u + x / 2, v + x / 2);
  }
  RowPairSsse3(above + 3 * x, below + 3 * x, yAbove + x, yBelow != nullptr ? yBelow + x : nullptr, u + x / 2,
               v + x / 2, width - x);
}

// The same on 64 pixels with AVX-512: three loads take a row's 192 bytes, and byte permutes
// over two of them (vpermt2b, 128 bytes) lay out pixels anywhere in the step, so no lane layout
// is needed and no byte is read twice.
// - luma: pixels 0-31 come from the first two loads, 32-63 from the last two, as (B, G) and
//   (R, G) words, weighed (16, 78) and (47, 79) by pmaddubsw; the two sums and the bias added,
//   each pixel's luma is its word's high byte, which one more permute gathers in pixel order.
// - chroma: eight 2-pixel blocks a vector as (B0, B1, G0, G1, R0, R1, -, -), times
//   (1, 1, 1, 1, 1, 1, 0, 0): the blocks' channel sums; the two rows' sums and their means as in
//   the narrower paths, packed to bytes (B, G, R, 0) a block. vpdpbusd weighs each block's means
//   onto the chroma bias in one dword, whose second byte is U or V; a permute gathers them.
#define AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni")))

struct Avx512Tables {
  alignas(64) uint8_t lumaBG[2][64];  // half h: pixels 32h.. from loads h and h + 1
  alignas(64) uint8_t lumaRG[2][64];
  alignas(64) uint8_t blocks[4][64];  // vector k: blocks 8k..8k+7, from loads 0-1 (k < 2) or 1-2
  alignas(64) uint8_t highBytes[64];  // the high byte of each word of two vectors
  alignas(64) uint8_t chroma[64];     // the second byte of each block's dword, in block order
};
constexpr Avx512Tables MakeAvx512Tables() {
  Avx512Tables t{};
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < 32; ++i) {
      // Pixel 32h + i starts at byte 3 (32h + i) of the step, 64h of the first load used.
      const int at = 32 * half + 3 * i;
      t.lumaBG[half][2 * i] = static_cast<uint8_t>(at);
      t.lumaBG[half][2 * i + 1] = t.lumaRG[half][2 * i + 1] = static_cast<uint8_t>(at + 1);
      t.lumaRG[half][2 * i] = static_cast<uint8_t>(at + 2);
    }
  for (int k = 0; k < 4; ++k)
    for (int m = 0; m < 8; ++m)
      for (int c = 0; c < 3; ++c)
        for (int pixel = 0; pixel < 2; ++pixel)
          t.blocks[k][8 * m + 2 * c + pixel] =
              static_cast<uint8_t>(48 * k + 6 * m + 3 * pixel + c - (k < 2 ? 0 : 64));
  for (int j = 0; j < 64; ++j) t.highBytes[j] = static_cast<uint8_t>(2 * j + 1);
  // packus of means 0-7 and 8-15 puts, in lane i, blocks 2i and 2i + 1, then 8 + 2i and 9 + 2i.
  for (int j = 0; j < 32; ++j) {
    const int block = j % 16, lane = block % 8 / 2, in = block % 2 + (block < 8 ? 0 : 2);
    t.chroma[j] = static_cast<uint8_t>(64 * (j / 16) + 4 * (4 * lane + in) + 1);
  }
  return t;
}
constexpr Avx512Tables kAvx512 = MakeAvx512Tables();

// Sixty-four pixels of one row: their luma, and the B, G, R sums of their 32 blocks.
struct Row64 {
  __m512i luma;
  __m512i sums[4];
};

AVX512 INLINE __m512i Table64(const uint8_t* table) {
  return _mm512_load_si512(table);
}

AVX512 INLINE __m512i LumaWords64(__m512i first, __m512i second, int half) {
  const __m512i bg = _mm512_permutex2var_epi8(first, Table64(kAvx512.lumaBG[half]), second);
  const __m512i rg = _mm512_permutex2var_epi8(first, Table64(kAvx512.lumaRG[half]), second);
  const __m512i sum = _mm512_add_epi16(_mm512_maddubs_epi16(bg, _mm512_set1_epi16(16 | 78 << 8)),
                                       _mm512_maddubs_epi16(rg, _mm512_set1_epi16(47 | 79 << 8)));
  return _mm512_add_epi16(sum, _mm512_set1_epi16(kLumaBias));
}

AVX512 INLINE __m512i BlockSums64(__m512i first, __m512i second, int k) {
  return _mm512_maddubs_epi16(_mm512_permutex2var_epi8(first, Table64(kAvx512.blocks[k]), second),
                              _mm512_set1_epi64(0x0000010101010101));
}

AVX512 INLINE Row64 ConvertRow64(const uint8_t* p) {
  const __m512i q0 = _mm512_loadu_si512(p), q1 = _mm512_loadu_si512(p + 64), q2 = _mm512_loadu_si512(p + 128);
  return {
      _mm512_permutex2var_epi8(LumaWords64(q0, q1, 0), Table64(kAvx512.highBytes), LumaWords64(q1, q2, 1)),
      {BlockSums64(q0, q1, 0), BlockSums64(q0, q1, 1), BlockSums64(q1, q2, 2), BlockSums64(q1, q2, 3)}};
}

AVX512 INLINE __m512i Means64(__m512i above, __m512i below) {
  return _mm512_mulhrs_epi16(_mm512_add_epi16(above, below), _mm512_set1_epi16(kQuarter));
}

// U or V of the 32 blocks in the low half.
AVX512 INLINE __m512i Chroma64(__m512i means0, __m512i means1, int weights) {
  const __m512i bias = _mm512_set1_epi32(kChromaBias & 0xFFFF), w = _mm512_set1_epi32(weights);
  return _mm512_permutex2var_epi8(_mm512_dpbusd_epi32(bias, means0, w), Table64(kAvx512.chroma),
                                  _mm512_dpbusd_epi32(bias, means1, w));
}

AVX512 INLINE void StoreChroma64(const Row64& a, const Row64& b, uint8_t* u, uint8_t* v) {
  const __m512i means0 = _mm512_packus_epi16(Means64(a.sums[0], b.sums[0]), Means64(a.sums[1], b.sums[1]));
  const __m512i means1 = _mm512_packus_epi16(Means64(a.sums[2], b.sums[2]), Means64(a.sums[3], b.sums[3]));
  // GCC 12's cast to 256 bits extracts from an undefined vector (GCC bug 105593).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(u),
                      _mm512_castsi512_si256(Chroma64(means0, means1, kUWeights)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(v),
                      _mm512_castsi512_si256(Chroma64(means0, means1, kVWeights)));
#pragma GCC diagnostic pop
}

// Reads only whole steps of 192 bytes; the last pixels go to the AVX2 path.
AVX512 void RowPairAvx512(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow,
                          uint8_t* u, uint8_t* v, int width) {
  int x = 0;
  for (; x + 64 <= width; x += 64) {
    const Row64 a = ConvertRow64(above + 3 * x);
    const Row64 b = below == above ? a : ConvertRow64(below + 3 * x);
    _mm512_storeu_si512(yAbove + x, a.luma);
    if (yBelow != nullptr) _mm512_storeu_si512(yBelow + x, b.luma);
    StoreChroma64(a, b, u + x / 2, v + x / 2);
  }
  RowPairAvx2(above + 3 * x, below + 3 * x, yAbove + x, yBelow != nullptr ? yBelow + x : nullptr, u + x / 2,
              v + x / 2, width - x);
}

// Asked at static initialisation, which may run before the compiler's own CPU probe: probe first.
const Bt709Path kWidest = [] {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vnni"))
    return Bt709Path::kAvx512;
  if (__builtin_cpu_supports("avx2")) return Bt709Path::kAvx2;
  return __builtin_cpu_supports("ssse3") != 0 ? Bt709Path::kSsse3 : Bt709Path::kPlain;
}();
#else
const Bt709Path kWidest = Bt709Path::kPlain;
#endif

}  // namespace

Bt709Path Bt709WidestPath() {
  return kWidest;
}

void Bt709RowPairOn(Bt709Path path, const uint8_t* above, const uint8_t* below, uint8_t* yAbove,
                    uint8_t* yBelow, uint8_t* u, uint8_t* v, int width) {
  switch (path < kWidest ? path : kWidest) {
#if PICTAVO_BT709_SSSE3
    case Bt709Path::kAvx512:
      return RowPairAvx512(above, below, yAbove, yBelow, u, v, width);
    case Bt709Path::kAvx2:
      return RowPairAvx2(above, below, yAbove, yBelow, u, v, width);
    case Bt709Path::kSsse3:
      return RowPairSsse3(above, below, yAbove, yBelow, u, v, width);
#endif
    default:
      return RowPairFrom(above, below, yAbove, yBelow, u, v, 0, width);
  }
}

void Bt709RowPair(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow, uint8_t* u,
                  uint8_t* v, int width) {
  Bt709RowPairOn(kWidest, above, below, yAbove, yBelow, u, v, width);
}

void Bt709RowPairPlain(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow,
                       uint8_t* u, uint8_t* v, int width) {
  RowPairFrom(above, below, yAbove, yBelow, u, v, 0, width);
}

}  // namespace pictavo::yuv
