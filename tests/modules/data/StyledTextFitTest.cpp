// Texts made to fit a width and height: broken at spaces where a line is too wide, smaller where
// a word alone or the lines together still do not fit, untouched when they fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modules/data/DrawSupport.h"
#include "modules/data/StyledText.h"

namespace {

struct FitCase {
  const char* what;
  const wchar_t* text;
  float width, height;   // height 0: no limit
  const wchar_t* lines;  // the lines expected
  bool smaller;          // drawn smaller than asked
};
// The look's em is 40: "Summer" is some 160 units wide, "Summer Holidays" some 350.
const FitCase kFitCases[] = {
    {"fits", L"Summer Holidays", 1000, 0, L"Summer Holidays", false},
    {"own lines kept", L"Summer\nHolidays", 1000, 0, L"Summer\nHolidays", false},
    {"broken at spaces", L"Summer Holidays 2026 Alps", 300, 0, L"Summer\nHolidays 2026\nAlps", false},
    {"spaces run together", L"Summer   Holidays", 300, 0, L"Summer\nHolidays", false},
    {"one word too wide", L"SummerHolidays", 200, 0, L"SummerHolidays", true},
    {"lines too tall", L"Summer Holidays 2026 Alps", 300, 60, L"Summer\nHolidays 2026\nAlps", true},
    {"no room given", L"Summer Holidays", 0, 0, L"Summer Holidays", false},
};

TEST(StyledTextFit, LinesBrokenOrSmallerUntilTheTextFits) {
  pictavo::data::EnsureGdiplus();
  pictavo::data::TextLook look;
  look.face = "DejaVu Sans";
  look.em = 40;
  look.shadow = true;
  look.shadowDx = look.shadowDy = 3;
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.what);
    const pictavo::data::FittedText fitted = pictavo::data::FitStyledText(c.text, look, c.width, c.height);
    EXPECT_EQ(fitted.text, std::wstring(c.lines));
    EXPECT_EQ(fitted.look.em < look.em, c.smaller) << fitted.look.em;
    if (c.width <= 0) continue;
    // The letters, their shadow included, within the room given.
    const Gdiplus::RectF ink = pictavo::data::MeasureStyledText(fitted.text, fitted.look);
    EXPECT_LE(std::max(0.0f, ink.X) + ink.Width + fitted.look.shadowDx, c.width);
    if (c.height > 0) EXPECT_LE(ink.Y + ink.Height + fitted.look.shadowDy, c.height);
    if (c.smaller) EXPECT_NEAR(fitted.look.shadowDx / fitted.look.em, look.shadowDx / look.em, 1e-3);
  }
}

}  // namespace
