#include "modules/burn/ProgressSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using pictavo::burn::ProgressSteps;

// Units done one at a time (or a block at a time, as the pipe pump counts them): a window hears of
// the first unit, then at most once a thousandth, and always of the whole.
TEST(ProgressSteps, AMessageAThousandthAndOneAtTheEnd) {
  struct Case {
    uint64_t total;
    uint64_t block;
    uint64_t most;  // messages at most
  };
  const Case kCases[] = {
      {1, 1, 1}, {7, 1, 7}, {999, 1, 999}, {1000, 1, 1000}, {330000, 1, 1001}, {2'300'000, 32, 1001},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.total);
    ProgressSteps steps(c.total);
    uint64_t told = 0, last = 0, first = 0;
    for (uint64_t done = c.block; done < c.total + c.block; done += c.block) {
      const uint64_t n = std::min(done, c.total);
      if (!steps.Due(n)) continue;
      if (told++ == 0) first = n;
      last = n;
    }
    EXPECT_EQ(first, std::min(c.block, c.total));
    EXPECT_EQ(last, c.total);
    EXPECT_LE(told, c.most);
    EXPECT_GE(told, std::min<uint64_t>(c.most, 1000));
  }
}

// Without a total the window hears every few hundred units, and never twice of the same count.
TEST(ProgressSteps, WithoutATotalEveryStride) {
  ProgressSteps steps(0);
  int told = 0;
  for (uint64_t done = 1; done <= 10 * ProgressSteps::kUnknownStride; ++done) told += steps.Due(done);
  EXPECT_EQ(told, 11);  // the first unit, then each stride
  EXPECT_FALSE(steps.Due(10 * ProgressSteps::kUnknownStride));
}

}  // namespace
