// The vector paths of the BT.709 rows against the plain arithmetic, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modules/yuv/Bt709Rows.h"

namespace {

using pictavo::yuv::Bt709RowPair;
using pictavo::yuv::Bt709RowPairPlain;

struct Planes {
  std::vector<uint8_t> yAbove, yBelow, u, v;
  explicit Planes(int width)
      : yAbove(static_cast<size_t>(width) + 64, 0xA5),
        yBelow(static_cast<size_t>(width) + 64, 0xA5),
        u(static_cast<size_t>(width + 1) / 2 + 64, 0xA5),
        v(static_cast<size_t>(width + 1) / 2 + 64, 0xA5) {}
  bool operator==(const Planes&) const = default;
};

// Widths around the vector steps (16 and 32 pixels), odd ones, and a frame's; rows of random
// colours, the two rows apart or one row twice (an odd frame's last row), with and without the
// lower luma row. Bytes past the row's end must stay as they were.
TEST(Bt709Rows, EveryPathGivesThePlainArithmeticsBytes) {
  uint32_t seed = 2024;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  for (const int width : {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 95, 1281, 1920}) {
    std::vector<uint8_t> above(static_cast<size_t>(width) * 3), below(above.size());
    for (uint8_t& byte : above) byte = next();
    for (uint8_t& byte : below) byte = next();
    for (const bool sameRow : {false, true})
      for (const bool lowerLuma : {true, false}) {
        const uint8_t* lower = sameRow ? above.data() : below.data();
        Planes fast(width), plain(width);
        Bt709RowPair(above.data(), lower, fast.yAbove.data(), lowerLuma ? fast.yBelow.data() : nullptr,
                     fast.u.data(), fast.v.data(), width);
        Bt709RowPairPlain(above.data(), lower, plain.yAbove.data(), lowerLuma ? plain.yBelow.data() : nullptr,
                          plain.u.data(), plain.v.data(), width);
        EXPECT_TRUE(fast == plain) << "width " << width << (sameRow ? ", one row" : "")
                                   << (lowerLuma ? "" : ", no lower luma");
      }
  }
}

}  // namespace
