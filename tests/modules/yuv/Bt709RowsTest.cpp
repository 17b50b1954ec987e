// The vector paths of the BT.709 rows against the plain arithmetic, byte for byte. The vector
// paths load each row in overlapping 16-byte pieces: they must never read outside the two rows.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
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

// Both functions on the same rows; the lower luma row only when `lowerLuma`.
void ExpectPlainBytes(const uint8_t* above, const uint8_t* below, bool lowerLuma, int width,
                      const std::string& what) {
  Planes fast(width), plain(width);
  Bt709RowPair(above, below, fast.yAbove.data(), lowerLuma ? fast.yBelow.data() : nullptr, fast.u.data(),
               fast.v.data(), width);
  Bt709RowPairPlain(above, below, plain.yAbove.data(), lowerLuma ? plain.yBelow.data() : nullptr,
                    plain.u.data(), plain.v.data(), width);
  EXPECT_TRUE(fast == plain) << what;
}

uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 24;
}

// Widths around the vector steps (16 and 32 pixels), odd ones, and a frame's; the two rows apart
// or one row twice (an odd frame's last row), with and without the lower luma row. Bytes past the
// row's end must stay as they were. Random colours meet every rounding case; the corners of the
// colour cube (each channel 0 or 255) take the weighted sums to their ends, where 16-bit sums
// wrap or saturate; greys bring chroma sums of exactly zero.
TEST(Bt709Rows, EveryPathGivesThePlainArithmeticsBytes) {
  struct Fill {
    const char* name;
    std::function<void(std::vector<uint8_t>&, uint32_t&)> make;
  };
  const Fill fills[] = {
      {"random",
       [](std::vector<uint8_t>& row, uint32_t& seed) {
         for (uint8_t& byte : row) byte = static_cast<uint8_t>(Next(seed));
       }},
      {"cube corners",
       [](std::vector<uint8_t>& row, uint32_t& seed) {
         for (uint8_t& byte : row) byte = (Next(seed) & 1) != 0 ? 255 : 0;
       }},
      {"greys",
       [](std::vector<uint8_t>& row, uint32_t& seed) {
         for (size_t i = 0; i + 2 < row.size(); i += 3)
           row[i] = row[i + 1] = row[i + 2] = static_cast<uint8_t>(Next(seed));
       }},
  };
  uint32_t seed = 2024;
  for (const Fill& fill : fills)
    for (const int width : {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 95, 1281, 1920}) {
      std::vector<uint8_t> above(static_cast<size_t>(width) * 3), below(above.size());
      fill.make(above, seed);
      fill.make(below, seed);
      for (const bool sameRow : {false, true})
        for (const bool lowerLuma : {true, false})
          ExpectPlainBytes(above.data(), sameRow ? above.data() : below.data(), lowerLuma, width,
                           std::string(fill.name) + ", width " + std::to_string(width) +
                               (sameRow ? ", one row" : "") + (lowerLuma ? "" : ", no lower luma"));
    }
}

// Two rows back to back between two inaccessible pages: first flush against the page before,
// then against the page after, so a read outside the rows crashes the test.
TEST(Bt709Rows, ReadsNothingOutsideTheRows) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  uint32_t seed = 7;
  for (const int width : {16, 17, 32, 33, 47, 48, 64, 95, 1280}) {
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const size_t inner = (2 * rowBytes + page - 1) / page * page;
    auto* base = static_cast<uint8_t*>(
        mmap(nullptr, inner + 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    ASSERT_EQ(mprotect(base, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(base + page + inner, page, PROT_NONE), 0);
    for (uint8_t* rows : {base + page, base + page + inner - 2 * rowBytes}) {
      for (size_t i = 0; i < 2 * rowBytes; ++i) rows[i] = static_cast<uint8_t>(Next(seed));
      const std::string what =
          "width " + std::to_string(width) + (rows == base + page ? ", at the start" : ", at the end");
      ExpectPlainBytes(rows, rows + rowBytes, true, width, what);
      ExpectPlainBytes(rows, rows, false, width, what + ", one row");
      ExpectPlainBytes(rows + rowBytes, rows + rowBytes, false, width, what + ", lower row alone");
    }
    munmap(base, inner + 2 * page);
  }
}

}  // namespace
