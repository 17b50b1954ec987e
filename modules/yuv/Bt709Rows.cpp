#include "modules/yuv/Bt709Rows.h"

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

// pshufb masks picking channel c (0 B, 1 G, 2 R) of sixteen pixels out of the k-th of their three
// 16-byte vectors; -128 leaves a lane for another vector.
struct SplitMasks {
  alignas(16) int8_t lanes[3][3][16];
};
constexpr SplitMasks MakeSplitMasks() {
  SplitMasks m{};
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 16; ++i) {
        const int at = 3 * i + c - 16 * k;
        m.lanes[c][k][i] = at >= 0 && at < 16 ? static_cast<int8_t>(at) : static_cast<int8_t>(-128);
      }
  return m;
}
constexpr SplitMasks kSplit = MakeSplitMasks();

SSSE3 inline __m128i Channel(__m128i v0, __m128i v1, __m128i v2, int c) {
  const auto mask = [c](int k) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kSplit.lanes[c][k]));
  };
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, mask(0)), _mm_shuffle_epi8(v1, mask(1))),
                      _mm_shuffle_epi8(v2, mask(2)));
}

struct Planes {
  __m128i b, g, r;
};

SSSE3 inline Planes Split(const uint8_t* p) {
  const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  return {Channel(v0, v1, v2, 0), Channel(v0, v1, v2, 1), Channel(v0, v1, v2, 2)};
}

SSSE3 inline __m128i Weigh16(__m128i r, __m128i g, __m128i b, __m128i kr, __m128i kg, __m128i kb) {
  const __m128i half = _mm_set1_epi16(128);
  return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(r, kr), _mm_mullo_epi16(g, kg)),
                       _mm_add_epi16(_mm_mullo_epi16(b, kb), half));
}

SSSE3 inline void StoreLuma(const Planes& p, uint8_t* y) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i kr = _mm_set1_epi16(47), kg = _mm_set1_epi16(157), kb = _mm_set1_epi16(16);
  const __m128i lo = _mm_srli_epi16(Weigh16(_mm_unpacklo_epi8(p.r, zero), _mm_unpacklo_epi8(p.g, zero),
                                            _mm_unpacklo_epi8(p.b, zero), kr, kg, kb),
                                    8);
  const __m128i hi = _mm_srli_epi16(Weigh16(_mm_unpackhi_epi8(p.r, zero), _mm_unpackhi_epi8(p.g, zero),
                                            _mm_unpackhi_epi8(p.b, zero), kr, kg, kb),
                                    8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(y), _mm_add_epi8(_mm_packus_epi16(lo, hi), _mm_set1_epi8(16)));
}

// The means of the eight 2 x 2 blocks of one channel, as 16-bit values.
SSSE3 inline __m128i Means(__m128i above, __m128i below) {
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
  const __m128i lo =
      _mm_madd_epi16(_mm_add_epi16(_mm_unpacklo_epi8(above, zero), _mm_unpacklo_epi8(below, zero)), ones);
  const __m128i hi =
      _mm_madd_epi16(_mm_add_epi16(_mm_unpackhi_epi8(above, zero), _mm_unpackhi_epi8(below, zero)), ones);
  return _mm_srli_epi16(_mm_add_epi16(_mm_packs_epi32(lo, hi), _mm_set1_epi16(2)), 2);
}

SSSE3 inline void StoreChroma(__m128i r, __m128i g, __m128i b, int wr, int wg, int wb, uint8_t* out) {
  const __m128i sum = Weigh16(r, g, b, _mm_set1_epi16(static_cast<short>(wr)),
                              _mm_set1_epi16(static_cast<short>(wg)), _mm_set1_epi16(static_cast<short>(wb)));
  const __m128i value = _mm_add_epi16(_mm_srai_epi16(sum, 8), _mm_set1_epi16(128));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(value, _mm_setzero_si128()));
}

SSSE3 void RowPairSsse3(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow,
                        uint8_t* u, uint8_t* v, int width) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const Planes a = Split(above + 3 * x);
    const Planes b = below == above ? a : Split(below + 3 * x);
    StoreLuma(a, yAbove + x);
    if (yBelow != nullptr) StoreLuma(b, yBelow + x);
    const __m128i r = Means(a.r, b.r), g = Means(a.g, b.g), bl = Means(a.b, b.b);
    StoreChroma(r, g, bl, -26, -86, 112, u + x / 2);
    StoreChroma(r, g, bl, 112, -102, -10, v + x / 2);
  }
  RowPairFrom(above, below, yAbove, yBelow, u, v, x, width);
}

// The same steps on 32 pixels: each 128-bit lane holds sixteen of them, split with the same
// masks; the per-lane packs then leave luma and chroma in pixel order.
#define AVX2 __attribute__((target("avx2")))

struct Planes32 {
  __m256i b, g, r;
};

AVX2 inline __m256i Load32(const uint8_t* p) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), 1);
}

AVX2 inline __m256i Channel32(__m256i v0, __m256i v1, __m256i v2, int c) {
  const __m256i m0 =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kSplit.lanes[c][0])));
  const __m256i m1 =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kSplit.lanes[c][1])));
  const __m256i m2 =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kSplit.lanes[c][2])));
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(v0, m0), _mm256_shuffle_epi8(v1, m1)),
                         _mm256_shuffle_epi8(v2, m2));
}

AVX2 inline Planes32 Split32(const uint8_t* p) {
  const __m256i v0 = Load32(p), v1 = Load32(p + 16), v2 = Load32(p + 32);
  return {Channel32(v0, v1, v2, 0), Channel32(v0, v1, v2, 1), Channel32(v0, v1, v2, 2)};
}

AVX2 inline __m256i Weigh32(__m256i r, __m256i g, __m256i b, __m256i kr, __m256i kg, __m256i kb) {
  const __m256i half = _mm256_set1_epi16(128);
  return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r, kr), _mm256_mullo_epi16(g, kg)),
                          _mm256_add_epi16(_mm256_mullo_epi16(b, kb), half));
}

AVX2 inline void StoreLuma32(const Planes32& p, uint8_t* y) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i kr = _mm256_set1_epi16(47), kg = _mm256_set1_epi16(157), kb = _mm256_set1_epi16(16);
  const __m256i lo =
      _mm256_srli_epi16(Weigh32(_mm256_unpacklo_epi8(p.r, zero), _mm256_unpacklo_epi8(p.g, zero),
                                _mm256_unpacklo_epi8(p.b, zero), kr, kg, kb),
                        8);
  const __m256i hi =
      _mm256_srli_epi16(Weigh32(_mm256_unpackhi_epi8(p.r, zero), _mm256_unpackhi_epi8(p.g, zero),
                                _mm256_unpackhi_epi8(p.b, zero), kr, kg, kb),
                        8);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(y),
                      _mm256_add_epi8(_mm256_packus_epi16(lo, hi), _mm256_set1_epi8(16)));
}

AVX2 inline __m256i Means32(__m256i above, __m256i below) {
  const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi16(1);
  const __m256i lo = _mm256_madd_epi16(
      _mm256_add_epi16(_mm256_unpacklo_epi8(above, zero), _mm256_unpacklo_epi8(below, zero)), ones);
  const __m256i hi = _mm256_madd_epi16(
      _mm256_add_epi16(_mm256_unpackhi_epi8(above, zero), _mm256_unpackhi_epi8(below, zero)), ones);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_packs_epi32(lo, hi), _mm256_set1_epi16(2)), 2);
}

AVX2 inline void StoreChroma32(__m256i r, __m256i g, __m256i b, int wr, int wg, int wb, uint8_t* out) {
  const __m256i sum =
      Weigh32(r, g, b, _mm256_set1_epi16(static_cast<short>(wr)), _mm256_set1_epi16(static_cast<short>(wg)),
              _mm256_set1_epi16(static_cast<short>(wb)));
  const __m256i value = _mm256_add_epi16(_mm256_srai_epi16(sum, 8), _mm256_set1_epi16(128));
  // Eight values in the low half of each lane: the two halves side by side.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(value, _mm256_setzero_si256()), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

AVX2 void RowPairAvx2(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow,
                      uint8_t* u, uint8_t* v, int width) {
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const Planes32 a = Split32(above + 3 * x);
    const Planes32 b = below == above ? a : Split32(below + 3 * x);
    StoreLuma32(a, yAbove + x);
    if (yBelow != nullptr) StoreLuma32(b, yBelow + x);
    const __m256i r = Means32(a.r, b.r), g = Means32(a.g, b.g), bl = Means32(a.b, b.b);
    StoreChroma32(r, g, bl, -26, -86, 112, u + x / 2);
    StoreChroma32(r, g, bl, 112, -102, -10, v + x / 2);
  }
  RowPairSsse3(above + 3 * x, below + 3 * x, yAbove + x, yBelow != nullptr ? yBelow + x : nullptr, u + x / 2,
               v + x / 2, width - x);
}

// Asked at static initialisation, which may run before the compiler's own CPU probe: probe first.
enum class Path { kPlain, kSsse3, kAvx2 };
const Path kPath = [] {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Path::kAvx2;
  return __builtin_cpu_supports("ssse3") != 0 ? Path::kSsse3 : Path::kPlain;
}();
#endif

}  // namespace

void Bt709RowPair(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow, uint8_t* u,
                  uint8_t* v, int width) {
#if PICTAVO_BT709_SSSE3
  if (kPath == Path::kAvx2) return RowPairAvx2(above, below, yAbove, yBelow, u, v, width);
  if (kPath == Path::kSsse3) return RowPairSsse3(above, below, yAbove, yBelow, u, v, width);
#endif
  RowPairFrom(above, below, yAbove, yBelow, u, v, 0, width);
}

void Bt709RowPairPlain(const uint8_t* above, const uint8_t* below, uint8_t* yAbove, uint8_t* yBelow,
                       uint8_t* u, uint8_t* v, int width) {
  RowPairFrom(above, below, yAbove, yBelow, u, v, 0, width);
}

}  // namespace pictavo::yuv
