#include "modules/effects/RowBlend.h"

#include "modules/effects/TransitionKernel.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pictavo::effects {

namespace {

#if defined(__x86_64__)
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// a * (256 - alpha) + b * alpha + 128 as a * 256 + (b - a) * alpha + 128: one multiply a lane.
// The terms wrap in 16 bits, but the sum is below 65536 and so comes out exact.
__attribute__((target("avx2"))) inline __m256i Mix(__m256i a, __m256i b, __m256i alpha) {
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i sum = _mm256_add_epi16(_mm256_or_si256(_mm256_slli_epi16(a, 8), half),
                                       _mm256_mullo_epi16(_mm256_sub_epi16(b, a), alpha));
  return _mm256_srli_epi16(sum, 8);
}

// Returns the bytes done, a multiple of 32.
__attribute__((target("avx2"))) int BlendAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out, int bytes,
                                              int alpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(alpha));
  int i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    // The unpacks and the pack work within 128-bit lanes alike, so the bytes keep their order.
    const __m256i lo = Mix(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero), weight);
    const __m256i hi = Mix(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero), weight);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

__attribute__((target("avx2"))) int BlendVaryingAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out,
                                                     const uint16_t* alpha, int bytes) {
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha + i));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha + i + 16));
    // The low unpacks hold bytes 0-7 and 16-23, the high ones 8-15 and 24-31.
    const __m256i lo = Mix(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero),
                           _mm256_permute2x128_si256(first, second, 0x20));
    const __m256i hi = Mix(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero),
                           _mm256_permute2x128_si256(first, second, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

}  // namespace

void BlendRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int bytes, int alpha) {
  int done = 0;
#if defined(__x86_64__)
  // The ends are copies, which BlendBytes makes.
  if (kHasAvx2 && alpha > 0 && alpha < 256) done = BlendAvx2(a, b, out, bytes, alpha);
#endif
  BlendBytes(a + done, b + done, out + done, bytes - done, alpha);
}

void BlendRowVarying(const uint8_t* a, const uint8_t* b, uint8_t* out, const uint16_t* alpha, int bytes) {
  int done = 0;
#if defined(__x86_64__)
  if (kHasAvx2) done = BlendVaryingAvx2(a, b, out, alpha, bytes);
#endif
  BlendBytesVarying(a + done, b + done, out + done, alpha + done, bytes - done);
}

}  // namespace pictavo::effects
