// A whole-number box's typed text, held to the range its spin button gives.
#include "controls/NumberBox.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* text;
  int min, max;
  bool read;
  int value;  // when read
};
const Case kCases[] = {
    {"95", 1, 90, true, 90},  // past the top: the top
    {"0", 1, 90, true, 1},    // under the bottom: the bottom
    {" 7 ", 1, 90, true, 7},  // blanks around the digits
    {"90", 1, 90, true, 90},  // the ends themselves
    {"1", 1, 90, true, 1},    //
    {"99999999999999999999", 0, 99, true, 99},
    {"2997", 1, 300, true, 300},    // a frame rate typed with a decimal comma
    {"-12", -500, 500, true, -12},  // a sign only where the range has negative values
    {"-900", -500, 500, true, -500},
    {"-0", -500, 500, true, 0},
    {"", 1, 90, false, 0},  // no number yet
    {"  ", 1, 90, false, 0},
    {"-", -500, 500, false, 0},
    {"-3", 0, 99, false, 0},
    {"4a", 1, 90, false, 0},
    {"1.5", 0, 99, false, 0},
};

TEST(NumberBox, TypedTextHeldToTheRange) {
  for (const Case& c : kCases) {
    int value = -12345;
    EXPECT_EQ(number_box::HeldValue(c.text, c.min, c.max, &value), c.read) << '"' << c.text << '"';
    EXPECT_EQ(value, c.read ? c.value : -12345) << '"' << c.text << '"';
  }
}

}  // namespace
