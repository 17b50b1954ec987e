// Whole numbers on screen are grouped as the user's desktop writes numbers.
#include <gtest/gtest.h>

#include "services/NumberText.h"
#include "tests/support/ScopedEnv.h"

TEST(NumberText, DigitsAreGroupedWithTheUsersSeparator) {
  struct Case {
    const char* locale;
    unsigned long long value;
    const char* text;
  };
  const Case kCases[] = {
      {"C", 0, "0"},
      {"C", 999, "999"},
      {"C", 1000, "1,000"},
      {"C", 1234567, "1,234,567"},
      // Where the comma separates decimals, the point groups thousands.
      {"de_DE.UTF-8", 999, "999"},
      {"de_DE.UTF-8", 1000, "1.000"},
      {"de_DE.UTF-8", 18446744073709551615ull, "18.446.744.073.709.551.615"},
  };
  for (const Case& c : kCases) {
    pictavo::test::ScopedEnv locale("LC_ALL", c.locale);
    EXPECT_EQ(GroupedDigits(c.value), c.text) << c.locale << " " << c.value;
  }
}
