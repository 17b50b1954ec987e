// Texts made to fit a width and height: broken at spaces where a line is too wide, smaller where
// a word alone or the lines together still do not fit, untouched when they fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modules/data/DrawSupport.h"
#include "modules/data/StyledText.h"
#include "tests/support/LineInk.h"
#include "tests/support/PngPicture.h"
#include "tests/support/SnapshotPath.h"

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
    {"broken at spaces", L"Summer Holidays 2026 Alps", 300, 0, L"Summer\u2028Holidays 2026\u2028Alps", false},
    {"spaces run together", L"Summer   Holidays", 300, 0, L"Summer\u2028Holidays", false},
    {"one word too wide", L"SummerHolidays", 200, 0, L"SummerHolidays", true},
    {"lines too tall", L"Summer Holidays 2026 Alps", 300, 60, L"Summer\u2028Holidays 2026\u2028Alps", true},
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

// A title broken into lines keeps its paragraph's direction on every line: with "2024!" broken
// onto a line of its own, the "!" ends that line where the paragraph ends, left of the digits in
// Arabic and Hebrew, right of them in English, an English title with an Arabic word included.
// The user's own line break starts a paragraph of its own, which reads as its own letters say.
struct WrappedCase {
  const char* what;
  const wchar_t* text;
  const wchar_t* firstLine;  // as wide as the room given
  int bangAt;                // -1 the "!" stands leftmost on the last line, 1 rightmost
};
const WrappedCase kWrappedCases[] = {
    {"arabic",
     L"\u0631\u062D\u0644\u0629 \u0625\u0644\u0649 \u0627\u0644\u0642\u0627\u0647\u0631\u0629 2024!",
     L"\u0631\u062D\u0644\u0629 \u0625\u0644\u0649 \u0627\u0644\u0642\u0627\u0647\u0631\u0629", -1},
    {"hebrew", L"\u05D8\u05D9\u05D5\u05DC \u05DC\u05E7\u05D4\u05D9\u05E8 2024!",
     L"\u05D8\u05D9\u05D5\u05DC \u05DC\u05E7\u05D4\u05D9\u05E8", -1},
    {"english", L"Trip to Cairo 2024!", L"Trip to Cairo", 1},
    {"english-arabic-word", L"Trip to \u0627\u0644\u0642\u0627\u0647\u0631\u0629 2024!",
     L"Trip to \u0627\u0644\u0642\u0627\u0647\u0631\u0629", 1},
    {"arabic-own-break",
     L"\u0631\u062D\u0644\u0629 \u0625\u0644\u0649 \u0627\u0644\u0642\u0627\u0647\u0631\u0629\n2024!",
     L"\u0631\u062D\u0644\u0629 \u0625\u0644\u0649 \u0627\u0644\u0642\u0627\u0647\u0631\u0629", 1},
};

TEST(StyledTextFit, EveryLineOfABrokenTitleReadsInItsParagraphsDirection) {
  pictavo::data::EnsureGdiplus();
  pictavo::data::TextLook look;
  look.face = "DejaVu Sans";
  look.em = 40;
  look.align = 1;
  look.fill = pictavo::data::SolidFill(RGB(0, 0, 0));
  for (const WrappedCase& c : kWrappedCases) {
    SCOPED_TRACE(c.what);
    const Gdiplus::RectF first = pictavo::data::MeasureStyledText(c.firstLine, look);
    const float room = first.X + first.Width + 8;
    const pictavo::data::FittedText fitted = pictavo::data::FitStyledText(c.text, look, room, 0);
    ASSERT_EQ(fitted.look.em, look.em) << "broken, not made smaller";
    const int width = static_cast<int>(room) + 40, height = static_cast<int>(4 * look.em);
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
      Gdiplus::Graphics graphics(&bitmap);
      graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
      graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      pictavo::data::DrawStyledText(graphics, fitted.text, fitted.look,
                                    Gdiplus::RectF(20, 0, room, static_cast<Gdiplus::REAL>(height)), false);
    }
    pictavo::test::Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Gdiplus::Color colour;
        bitmap.GetPixel(x, y, &colour);
        picture.rgb.insert(picture.rgb.end(), {colour.GetR(), colour.GetG(), colour.GetB()});
      }
    EXPECT_TRUE(pictavo::test::WritePng(
        pictavo::test::SnapshotPath(std::string("styled-text-wrapped-") + c.what + ".png"), picture));
    const auto inked = [&](int x, int y) { return GetGValue(picture.At(x, y)) < 128; };
    const std::vector<pictavo::test::InkSpan> lines = pictavo::test::InkLines(width, height, inked);
    ASSERT_EQ(lines.size(), 2u) << "the title in two lines";
    const std::vector<pictavo::test::InkSpan> columns = pictavo::test::InkColumns(width, lines[1], inked);
    ASSERT_EQ(columns.size(), 5u) << "four digits and the \"!\"";
    EXPECT_EQ(pictavo::test::NarrowestAt(columns), c.bangAt) << "where the \"!\" stands";
  }
}

}  // namespace
