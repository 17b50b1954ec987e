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
      // French groups with the locale's own mark (a narrow no-break space), not the point that a
      // comma decimal would suggest.
      {"fr_FR.UTF-8", 1543, "1\u202F543"},
      {"fr_FR.UTF-8", 1234567, "1\u202F234\u202F567"},
      // Back to a locale read before: the remembered format follows the environment.
      {"de_DE.UTF-8", 1543, "1.543"},
      {"C.UTF-8", 1543, "1,543"},
  };
  for (const Case& c : kCases) {
    pictavo::test::ScopedEnv locale("LC_ALL", c.locale);
    EXPECT_EQ(GroupedDigits(c.value), c.text) << c.locale << " " << c.value;
  }
}
