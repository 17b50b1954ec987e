// The row blends against the per-byte rule: exact at both ends, rounded in between, for every
// alpha, lengths around the 32-byte steps, out apart from or the same as either input, and
// nothing written past the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "modules/effects/RowBlend.h"
#include "modules/effects/TransitionKernel.h"

namespace {

using pictavo::effects::BlendByte;
using pictavo::effects::BlendRow;
using pictavo::effects::BlendRowVarying;

enum class Into { Apart, A, B };

struct Rows {
  std::vector<uint8_t> a, b;
  std::vector<uint16_t> alpha;
};

Rows RandomRows(int bytes, uint32_t seed) {
  std::mt19937 random(seed);
  Rows r;
  for (int i = 0; i < bytes; ++i) {
    r.a.push_back(static_cast<uint8_t>(random()));
    r.b.push_back(static_cast<uint8_t>(random()));
    // Mostly anywhere, sometimes the ends.
    const uint32_t pick = random() % 8;
    r.alpha.push_back(static_cast<uint16_t>(pick == 0 ? 0 : pick == 1 ? 256 : random() % 257));
  }
  return r;
}

// Runs `blend` into a guarded buffer (or in place over a or b) and checks every byte.
template <typename Blend, typename Rule>
void ExpectTheRule(const Rows& r, Into into, Blend blend, Rule rule, const std::string& what) {
  const size_t bytes = r.a.size();
  std::vector<uint8_t> a(r.a), b(r.b);
  a.resize(bytes + 40, 0x5A);
  b.resize(bytes + 40, 0x5A);
  std::vector<uint8_t> apart(bytes + 40, 0x5A);
  uint8_t* out = into == Into::A ? a.data() : into == Into::B ? b.data() : apart.data();
  blend(a.data(), b.data(), out);
  for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(out[i], rule(i)) << what << ", byte " << i;
  for (size_t i = bytes; i < bytes + 40; ++i) ASSERT_EQ(out[i], 0x5A) << what << ": wrote past the row";
}

TEST(RowBlend, EveryByteFollowsTheRule) {
  const int kLengths[] = {0, 1, 3, 31, 32, 33, 63, 64, 65, 95, 96, 100, 3840};
  const int kAlphas[] = {-5, 0, 1, 2, 127, 128, 129, 176, 255, 256, 300};
  for (const int bytes : kLengths)
    for (const Into into : {Into::Apart, Into::A, Into::B}) {
      const Rows r = RandomRows(bytes, static_cast<uint32_t>(bytes));
      const std::string where = std::to_string(bytes) + " bytes, into " +
                                (into == Into::Apart ? "a third row"
                                 : into == Into::A   ? "a"
                                                     : "b");
      for (const int alpha : kAlphas) {
        const int clamped = alpha < 0 ? 0 : alpha > 256 ? 256 : alpha;
        ExpectTheRule(
            r, into,
            [&](const uint8_t* a, const uint8_t* b, uint8_t* out) { BlendRow(a, b, out, bytes, alpha); },
            [&](size_t i) { return BlendByte(r.a[i], r.b[i], clamped); },
            where + ", alpha " + std::to_string(alpha));
      }
      ExpectTheRule(
          r, into,
          [&](const uint8_t* a, const uint8_t* b, uint8_t* out) {
            BlendRowVarying(a, b, out, r.alpha.data(), bytes);
          },
          [&](size_t i) { return BlendByte(r.a[i], r.b[i], r.alpha[i]); }, where + ", alpha per byte");
    }
}

// Every alpha against every pair of byte values: the 16-bit arithmetic wraps on the way.
TEST(RowBlend, EveryAlphaForEveryPairOfValues) {
  std::vector<uint8_t> a(65536), b(65536), out(65536);
  std::vector<uint16_t> alpha(65536);
  for (int i = 0; i < 65536; ++i) {
    a[static_cast<size_t>(i)] = static_cast<uint8_t>(i >> 8);
    b[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
  for (int weight = 0; weight <= 256; ++weight) {
    BlendRow(a.data(), b.data(), out.data(), 65536, weight);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], BlendByte(a[i], b[i], weight))
          << int{a[i]} << " to " << int{b[i]} << " at " << weight;
    std::fill(alpha.begin(), alpha.end(), static_cast<uint16_t>(weight));
    BlendRowVarying(a.data(), b.data(), out.data(), alpha.data(), 65536);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], BlendByte(a[i], b[i], weight))
          << int{a[i]} << " to " << int{b[i]} << " at " << weight;
  }
}

}  // namespace
