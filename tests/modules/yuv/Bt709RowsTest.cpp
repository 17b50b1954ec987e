// The vector paths of the BT.709 rows against the plain arithmetic, byte for byte: every path
// this processor has, not only the widest that the program takes. The vector paths load each row
// in overlapping or whole pieces of 16 to 64 bytes: they must never read outside the two rows.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "modules/yuv/Bt709Rows.h"
#include "modules/yuv/Bt709RowsPaths.h"

namespace {

using pictavo::yuv::Bt709Path;
using pictavo::yuv::Bt709RowPair;
using pictavo::yuv::Bt709RowPairOn;
using pictavo::yuv::Bt709RowPairPlain;
using pictavo::yuv::Bt709WidestPath;

struct Planes {
  std::vector<uint8_t> yAbove, yBelow, u, v;
  explicit Planes(int width)
      : yAbove(static_cast<size_t>(width) + 64, 0xA5),
        yBelow(static_cast<size_t>(width) + 64, 0xA5),
        u(static_cast<size_t>(width + 1) / 2 + 64, 0xA5),
        v(static_cast<size_t>(width + 1) / 2 + 64, 0xA5) {}
  bool operator==(const Planes&) const = default;
};

struct PathName {
  Bt709Path path;
  const char* name;
};
constexpr PathName kPaths[] = {
    {Bt709Path::kSsse3, "SSSE3"}, {Bt709Path::kAvx2, "AVX2"}, {Bt709Path::kAvx512, "AVX-512"}};

// The vector paths this processor has, narrowest first; each one's tail goes to the narrower.
std::vector<PathName> VectorPaths() {
  std::vector<PathName> paths;
  for (const PathName& path : kPaths)
    if (path.path <= Bt709WidestPath()) paths.push_back(path);
  if (paths.empty()) ADD_FAILURE() << "this processor has no vector path: nothing is checked";
  return paths;
}

// `path` and the plain arithmetic on the same rows; the lower luma row only when `lowerLuma`. The
// widest path is also what the program's entry point gives.
void ExpectPlainBytes(const PathName& path, const uint8_t* above, const uint8_t* below, bool lowerLuma,
                      int width, const std::string& what) {
  Planes fast(width), plain(width);
  Bt709RowPairOn(path.path, above, below, fast.yAbove.data(), lowerLuma ? fast.yBelow.data() : nullptr,
                 fast.u.data(), fast.v.data(), width);
  Bt709RowPairPlain(above, below, plain.yAbove.data(), lowerLuma ? plain.yBelow.data() : nullptr,
                    plain.u.data(), plain.v.data(), width);
  EXPECT_TRUE(fast == plain) << path.name << ", " << what;
  if (path.path == Bt709WidestPath()) {
    Planes entry(width);
    Bt709RowPair(above, below, entry.yAbove.data(), lowerLuma ? entry.yBelow.data() : nullptr, entry.u.data(),
                 entry.v.data(), width);
    EXPECT_TRUE(entry == plain) << "Bt709RowPair, " << what;
  }
}

uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 24;
}

// Widths around the vector steps (16, 32 and 64 pixels), so that each path's tail meets every
// narrower path, odd ones, and a frame's; the two rows apart or one row twice (an odd frame's last
// row), with and without the lower luma row. Bytes past the row's end must stay as they were. Random colours
// meet every rounding case; the corners of the colour cube (each channel 0 or 255) take the weighted sums to
// their ends, where 16-bit sums wrap or saturate; greys bring chroma sums of exactly zero.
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
  const std::vector<PathName> paths = VectorPaths();
  for (const Fill& fill : fills)
    for (const int width : {1,  2,  15, 16, 17,  31,  32,  33,  47,  48,  63,  64,   65,  79,
                            80, 95, 96, 97, 111, 112, 127, 128, 129, 191, 192, 1281, 1920}) {
      std::vector<uint8_t> above(static_cast<size_t>(width) * 3), below(above.size());
      fill.make(above, seed);
      fill.make(below, seed);
      for (const PathName& path : paths)
        for (const bool sameRow : {false, true})
          for (const bool lowerLuma : {true, false})
            ExpectPlainBytes(path, above.data(), sameRow ? above.data() : below.data(), lowerLuma, width,
                             std::string(fill.name) + ", width " + std::to_string(width) +
                                 (sameRow ? ", one row" : "") + (lowerLuma ? "" : ", no lower luma"));
    }
}

// Two rows back to back between two inaccessible pages: first flush against the page before,
// then against the page after, so a read outside the rows crashes the test.
TEST(Bt709Rows, ReadsNothingOutsideTheRows) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const std::vector<PathName> paths = VectorPaths();
  uint32_t seed = 7;
  for (const int width : {16, 17, 32, 33, 47, 48, 63, 64, 95, 127, 128, 191, 1280}) {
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
      for (const PathName& path : paths) {
        ExpectPlainBytes(path, rows, rows + rowBytes, true, width, what);
        ExpectPlainBytes(path, rows, rows, false, width, what + ", one row");
        ExpectPlainBytes(path, rows + rowBytes, rows + rowBytes, false, width, what + ", lower row alone");
      }
    }
    munmap(base, inner + 2 * page);
  }
}

}  // namespace
