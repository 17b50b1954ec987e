// Texts made to fit a width and height: broken where Unicode lets a line end when a line is too
// wide, a word wider than the line split between its characters, smaller where the lines together
// are still too tall, untouched when they fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Scripts that write words without spaces between them, and words joined by a hyphen or a
// slash, break where their words end, as the text layout library breaks them; the letters keep
// their size. "|" marks the places a line may end; the room is some 40% of the text's width.
struct BreakCase {
  const char* what;
  const wchar_t* words;
};
const BreakCase kBreakCases[] = {
    // "The wedding of (my) elder sister in Chiang Mai": งาน|แต่งงาน|ของ|พี่|สาว|ที่|เชียงใหม่
    {"thai",
     L"\u0E07\u0E32\u0E19|\u0E41\u0E15\u0E48\u0E07\u0E07\u0E32\u0E19|\u0E02\u0E2D\u0E07|\u0E1E\u0E35\u0E48|"
     L"\u0E2A\u0E32\u0E27|\u0E17\u0E35\u0E48|\u0E40\u0E0A\u0E35\u0E22\u0E07\u0E43\u0E2B\u0E21\u0E48"},
    // Between any two ideographs, but a comma or a full stop never starts a line.
    {"chinese", L"\u6211|\u4EEC|\u7684|\u5A5A|\u793C\uFF0C|\u5728|\u5317|\u4EAC\u3002"},
    {"hyphen", L"Mother-|in-|law's |birthday |party"},
    {"slash", L"Rome/|Florence/|Venice/|Naples"},
};

TEST(StyledTextFit, LinesBreakWhereTheScriptAllows) {
  pictavo::data::EnsureGdiplus();
  pictavo::data::TextLook look;
  look.face = "DejaVu Sans";
  look.em = 40;
  for (const BreakCase& c : kBreakCases) {
    SCOPED_TRACE(c.what);
    std::wstring text;
    std::vector<size_t> places;  // where a line may end, in characters of the text
    for (const wchar_t* w = c.words; *w != L'\0'; ++w) {
      if (*w == L'|')
        places.push_back(text.size());
      else
        text += *w;
    }
    const float room = pictavo::data::StyledTextSize(text, look).Width * 0.4f;
    const pictavo::data::FittedText fitted = pictavo::data::FitStyledText(text, look, room, 0);
    EXPECT_EQ(fitted.look.em, look.em) << "broken, not made smaller";
    // The lines, read back to where each ends in the text.
    std::vector<std::wstring> lines(1);
    for (wchar_t ch : fitted.text) {
      if (ch == L'\u2028')
        lines.emplace_back();
      else
        lines.back() += ch;
    }
    EXPECT_GE(lines.size(), 2u);
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(text.compare(at, lines[i].size(), lines[i]), 0) << "line " << i << " is the text's next part";
      at += lines[i].size();
      if (i + 1 < lines.size()) {
        while (at < text.size() && text[at] == L' ') ++at;
        const bool allowed = std::find(places.begin(), places.end(), at) != places.end();
        EXPECT_TRUE(allowed) << "line " << i << " ends inside a word, at " << at;
      }
      EXPECT_LE(pictavo::data::StyledTextSize(lines[i], look).Width, room) << "line " << i;
    }
    EXPECT_EQ(at, text.size());
  }
}

// A word wider than the line (a long name, a run of letters typed without a space) is split
// between its characters and keeps its size: read on the drawn picture, every line is as tall as
// the letters asked for, where shrinking the word to one line left it a few pixels high.
TEST(StyledTextFit, AWordWiderThanTheLineIsSplitBetweenItsCharacters) {
  pictavo::data::EnsureGdiplus();
  pictavo::data::TextLook look;
  look.face = "DejaVu Sans";
  look.em = 40;
  look.fill = pictavo::data::SolidFill(RGB(0, 0, 0));
  std::wstring word;
  for (int i = 0; i < 300; ++i) word += static_cast<wchar_t>(L'A' + i % 26);
  const int width = 640;
  const pictavo::data::FittedText fitted = pictavo::data::FitStyledText(word, look, width, 0);
  EXPECT_EQ(fitted.look.em, look.em) << "split, not made smaller";
  std::wstring joined;
  int lineCount = 1;
  for (wchar_t c : fitted.text) {
    if (c == L'\u2028')
      ++lineCount;
    else
      joined += c;
  }
  EXPECT_EQ(joined, word) << "every letter kept, in order";
  ASSERT_GT(lineCount, 10);
  const int height = static_cast<int>(look.em * 1.3f * (lineCount + 1));
  Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    pictavo::data::DrawStyledText(
        graphics, fitted.text, fitted.look,
        Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)), false);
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
  EXPECT_TRUE(pictavo::test::WritePng(pictavo::test::SnapshotPath("styled-text-long-word.png"), picture));
  const auto inked = [&](int x, int y) { return GetGValue(picture.At(x, y)) < 128; };
  const std::vector<pictavo::test::InkSpan> rows = pictavo::test::InkLines(width, height, inked);
  ASSERT_EQ(static_cast<int>(rows.size()), lineCount);
  for (const pictavo::test::InkSpan& row : rows) EXPECT_GE(row.Size(), 25) << "capitals of a 40-pixel em";
  for (const pictavo::test::InkSpan& row : rows) {
    const std::vector<pictavo::test::InkSpan> columns = pictavo::test::InkColumns(width, row, inked);
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.back().to, width - 1);
    EXPECT_GT(columns.back().to - columns.front().from, width / 2) << "lines filled, not a letter each";
  }
}

// A Thai title (no spaces between its words) wraps as a Bengali one (spaces between words) does:
// read on the drawn picture, both stand on two lines of letters of the size asked for, where the
// Thai title used to stay on one line and shrink to half its height.
TEST(StyledTextFit, ATitleWithoutSpacesWrapsAsOneWithSpaces) {
  pictavo::data::EnsureGdiplus();
  struct Title {
    const char* what;
    const wchar_t* text;
  };
  const Title kTitles[] = {
      {"thai",
       L"\u0E07\u0E32\u0E19\u0E41\u0E15\u0E48\u0E07\u0E07\u0E32\u0E19\u0E02\u0E2D\u0E07\u0E1E\u0E35"
       L"\u0E48\u0E2A\u0E32\u0E27\u0E17\u0E35\u0E48\u0E40\u0E0A\u0E35\u0E22\u0E07\u0E43\u0E2B\u0E21"
       L"\u0E48"},
      {"bengali",
       L"\u0986\u09AE\u09BE\u09B0 \u09AC\u09CB\u09A8\u09C7\u09B0 \u09AC\u09BF\u09AF\u09BC\u09C7 "
       L"\u099A\u099F\u09CD\u099F\u0997\u09CD\u09B0\u09BE\u09AE\u09C7"},
  };
  pictavo::data::TextLook look;
  look.face = "DejaVu Sans";
  look.em = 40;
  look.fill = pictavo::data::SolidFill(RGB(0, 0, 0));
  for (const Title& t : kTitles) {
    SCOPED_TRACE(t.what);
    const float room = pictavo::data::StyledTextSize(t.text, look).Width * 0.6f;
    const pictavo::data::FittedText fitted = pictavo::data::FitStyledText(t.text, look, room, 0);
    EXPECT_EQ(fitted.look.em, look.em) << "broken, not made smaller";
    const int width = static_cast<int>(room) + 40, height = static_cast<int>(5 * look.em);
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
      Gdiplus::Graphics graphics(&bitmap);
      graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
      graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      pictavo::data::DrawStyledText(graphics, fitted.text, fitted.look,
                                    Gdiplus::RectF(20, 10, room, static_cast<Gdiplus::REAL>(height - 10)),
                                    false);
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
        pictavo::test::SnapshotPath(std::string("styled-text-title-") + t.what + ".png"), picture));
    const auto inked = [&](int x, int y) { return GetGValue(picture.At(x, y)) < 128; };
    // Marks above and below a line may stand apart from its letters: a gap of a few rows is bridged.
    const std::vector<pictavo::test::InkSpan> rows = pictavo::test::InkLines(width, height, inked, 4);
    ASSERT_EQ(rows.size(), 2u) << "the title in two lines";
    EXPECT_GT(rows.back().to - rows.front().from, 1.5 * look.em) << "two lines of full-sized letters";
    for (const pictavo::test::InkSpan& row : rows)
      EXPECT_LE(pictavo::test::InkColumns(width, row, inked).back().to, 20 + room + 1);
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
