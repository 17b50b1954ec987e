/*
 * Holds text measuring, text drawing and DrawText layout to the same numbers. A typical test
 * selects a font into the DC of an off-screen canvas, asks for its metrics and extents, draws, and
 * compares the bounding box of the ink with what was measured; other tests read back strings that
 * DrawText shortened in place. Expected positions are mostly computed from the metrics at run
 * time, because the fonts behind the requested names depend on the machine. Fonts are deselected
 * before they are deleted, since GDI does not delete a font that a DC still holds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextCharset.h"
#include "tests/support/Canvas.h"
#include "tests/support/Programs.h"

namespace {

using pictavo::test::Canvas;
using pictavo::test::Ink;
using pictavo::test::InkOf;

// The blank canvas colour: the pixel loops below take whatever differs from it as ink.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Owns one HFONT for its lifetime. Put another font into the DC before a Font goes out of scope,
// which is why the tests end by selecting SYSTEM_FONT.
class Font {
 public:
  // A positive height asks for the whole cell, a negative one for the character height without
  // internal leading. The escapement is in tenths of a degree and is passed as the orientation
  // too, so glyphs turn together with their line.
  Font(int height, const char* face, int weight = FW_NORMAL, int escapement = 0, bool underline = false)
      : m_font(CreateFont(height, 0, escapement, escapement, weight, FALSE, underline, FALSE, DEFAULT_CHARSET,
                          0, 0, DEFAULT_QUALITY, 0, face)) {}
  ~Font() { DeleteObject(m_font); }
  HFONT get() const { return m_font; }

 private:
  HFONT m_font;
};

// Measures up to the first NUL with the font and extra spacing the DC holds at that moment, so the
// same text can give different widths within one test.
SIZE Extent(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

struct FaceCase {
  const char* requested;
  const char* resolved;
};

TEST(Text, PlatformFacesMapToInstalledOnes) {
  const FaceCase cases[] = {{"Tahoma", "DejaVu Sans Condensed"},
                            {"MS Sans Serif", "DejaVu Sans Condensed"},
                            {"MS Shell Dlg", "DejaVu Sans Condensed"},
                            {"Verdana", "DejaVu Sans"}};
  for (const auto& c : cases)
    EXPECT_EQ(pictavo::gdi::ResolvedFaceName(c.requested), c.resolved) << c.requested;
  // Metric-compatible faces when installed, DejaVu otherwise.
  std::string arial = pictavo::gdi::ResolvedFaceName("Arial");
  // Either name passes, as the answer depends on which font packages are installed.
  EXPECT_TRUE(arial == "Liberation Sans" || arial == "DejaVu Sans") << arial;
  std::string times = pictavo::gdi::ResolvedFaceName("Times New Roman");
  EXPECT_TRUE(times == "Liberation Serif" || times == "DejaVu Serif") << times;
  std::string courier = pictavo::gdi::ResolvedFaceName("Courier New");
  EXPECT_TRUE(courier == "Liberation Mono" || courier == "DejaVu Sans Mono") << courier;
}

struct MetricCase {
  int height;
  const char* face;
};

TEST(Text, MetricsAreConsistent) {
  const MetricCase cases[] = {{-11, "Tahoma"},          {-13, "Arial"},      {16, "Tahoma"},
                              {-24, "Times New Roman"}, {20, "Courier New"}, {-8, "MS Sans Serif"}};
  Canvas c(4, 4);
  for (const auto& m : cases) {
    Font font(m.height, m.face);
    SelectObject(c.Dc(), font.get());
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(c.Dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << m.face << m.height;
    // For example, height 16 must give a cell of exactly 16, ascent and descent together.
    if (m.height > 0) EXPECT_EQ(tm.tmHeight, m.height) << m.face;
    if (m.height < 0) {
      // A character height: the cell is taller by the internal leading.
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -m.height) << m.face;
      EXPECT_GE(tm.tmInternalLeading, 0);
    }
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_LT(tm.tmAveCharWidth, tm.tmHeight);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(Extent(c.Dc(), "Hg").cy, tm.tmHeight);
    // This iteration's Font is destroyed at the closing brace, so it has to leave the DC first.
    SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
  }
  // The dialog font at 8 points is about the size the dialog base units assume.
  Font dialog(-11, "MS Shell Dlg");
  SelectObject(c.Dc(), dialog.get());
  TEXTMETRIC tm{};
  GetTextMetrics(c.Dc(), &tm);
  // Both ranges allow one pixel either way around a cell 13 high and 6 wide on average.
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 14);
  EXPECT_GE(tm.tmAveCharWidth, 5);
  EXPECT_LE(tm.tmAveCharWidth, 7);
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST(Text, ExtentIsTheSumOfCharacterWidths) {
  Canvas c(4, 4);
  Font font(-13, "Tahoma");
  SelectObject(c.Dc(), font.get());
  INT widths[3];
  // The character range is inclusive, so 'a' to 'c' fills all three entries.
  ASSERT_TRUE(GetCharWidth32(c.Dc(), 'a', 'c', widths));
  EXPECT_EQ(Extent(c.Dc(), "abc").cx, widths[0] + widths[1] + widths[2]);
  EXPECT_EQ(Extent(c.Dc(), "").cx, 0);
  SetTextCharacterExtra(c.Dc(), 2);
  // The extra space is added after every character, the last included: 3 * 2 = 6.
  EXPECT_EQ(Extent(c.Dc(), "abc").cx, widths[0] + widths[1] + widths[2] + 6);
  SetTextCharacterExtra(c.Dc(), 0);
  SIZE wide{};
  EXPECT_TRUE(GetTextExtentPoint32W(c.Dc(), L"abc", 3, &wide));
  EXPECT_EQ(wide.cx, Extent(c.Dc(), "abc").cx);
  int fit = 0;
  INT partial[3];
  SIZE all{};
  // The limit is exactly the width of "ab". It is inclusive, so two characters fit and not one.
  GetTextExtentExPoint(c.Dc(), "abc", 3, widths[0] + widths[1], &fit, partial, &all);
  EXPECT_EQ(fit, 2);
  // The partial widths are running totals and go on past the fit, so the third entry equals the
  // whole extent.
  EXPECT_EQ(partial[2], all.cx);
  Font bold(-13, "Tahoma", FW_BOLD);
  SelectObject(c.Dc(), bold.get());
  EXPECT_GT(Extent(c.Dc(), "Bold text").cx, 0);
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST(Text, TextOutDrawsInsideTheCellInTheTextColour) {
  Canvas c(80, 30);
  Font font(-13, "Tahoma");
  SelectObject(c.Dc(), font.get());
  SetBkMode(c.Dc(), TRANSPARENT);
  SetTextColor(c.Dc(), RGB(0, 0, 0));
  ASSERT_TRUE(TextOut(c.Dc(), 5, 4, "Hello", 5));
  TEXTMETRIC tm{};
  GetTextMetrics(c.Dc(), &tm);
  SIZE size = Extent(c.Dc(), "Hello");
  Ink ink = InkOf(c);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, 5);
  // One pixel beyond the extent is allowed, because a glyph's ink may reach past its advance
  // width.
  EXPECT_LE(ink.right, 5 + size.cx + 1);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.bottom, 4 + tm.tmAscent);  // no descenders in "Hello"
  // Anti-aliased edges: some ink is between black and white.
  bool grey = false;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) grey |= c.At(x, y) != kWhite && c.At(x, y) != RGB(0, 0, 0);
  EXPECT_TRUE(grey);

  // Opaque mode paints the whole cell in the background colour.
  c.Fill(kWhite);
  SetBkMode(c.Dc(), OPAQUE);
  SetBkColor(c.Dc(), RGB(255, 0, 0));
  TextOut(c.Dc(), 5, 4, "Hello", 5);
  // The cell is half-open: column 5 + cx - 1 and row 4 + tmHeight - 1 are the last ones painted,
  // and the next column and row must still be white.
  EXPECT_EQ(c.At(5, 4), RGB(255, 0, 0));
  EXPECT_EQ(c.At(5 + size.cx - 1, 4 + tm.tmHeight - 1), RGB(255, 0, 0));
  EXPECT_EQ(c.At(5 + size.cx, 4), kWhite);
  EXPECT_EQ(c.At(5, 4 + tm.tmHeight), kWhite);
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST(Text, AlignmentMovesTheReferencePoint) {
  Canvas c(100, 40);
  Font font(-13, "Tahoma");
  SelectObject(c.Dc(), font.get());
  // With an opaque background the ink box is the whole text cell, so alignment can be checked to
  // the pixel whatever the glyph shapes are.
  SetBkMode(c.Dc(), OPAQUE);
  SetBkColor(c.Dc(), RGB(0, 255, 0));
  TEXTMETRIC tm{};
  GetTextMetrics(c.Dc(), &tm);
  SIZE size = Extent(c.Dc(), "Wide");
  SetTextAlign(c.Dc(), TA_RIGHT | TA_BASELINE);
  TextOut(c.Dc(), 80, 30, "Wide", 4);
  Ink box = InkOf(c);
  EXPECT_EQ(box.right, 80);
  EXPECT_EQ(box.left, 80 - size.cx);
  EXPECT_EQ(box.top, 30 - tm.tmAscent);
  EXPECT_EQ(box.bottom, 30 + tm.tmDescent);
  c.Fill(kWhite);
  SetTextAlign(c.Dc(), TA_CENTER | TA_BOTTOM);
  TextOut(c.Dc(), 50, 30, "Wide", 4);
  box = InkOf(c);
  // Half the width is rounded down: a text 31 wide would start at 50 - 15 = 35.
  EXPECT_EQ(box.left, 50 - size.cx / 2);
  EXPECT_EQ(box.bottom, 30);
  // TA_UPDATECP draws at and advances the current position.
  c.Fill(kWhite);
  SetTextAlign(c.Dc(), TA_UPDATECP);
  MoveToEx(c.Dc(), 3, 2, nullptr);
  // The coordinates given here are ignored: the text starts at the current position (3, 2), which
  // then moves right by the extent.
  TextOut(c.Dc(), 0, 0, "Wide", 4);
  POINT pos;
  GetCurrentPositionEx(c.Dc(), &pos);
  EXPECT_EQ(pos.x, 3 + size.cx);
  EXPECT_EQ(InkOf(c).left, 3);
  SetTextAlign(c.Dc(), TA_LEFT | TA_TOP);
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST(Text, ExtTextOutClipsAndFillsItsRectangle) {
  Canvas c(60, 20);
  Font font(-13, "Tahoma");
  SelectObject(c.Dc(), font.get());
  SetBkColor(c.Dc(), RGB(0, 0, 255));
  SetBkMode(c.Dc(), TRANSPARENT);
  RECT r{10, 2, 20, 18};
  // Eight Ms starting at x = 0 overrun the rectangle on both sides, so the ink stays within 10 to
  // 20 only if both edges clip.
  ExtTextOut(c.Dc(), 0, 2, ETO_CLIPPED | ETO_OPAQUE, &r, "MMMMMMMM", 8, nullptr);
  Ink box = InkOf(c);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 20);
  // ETO_OPAQUE fills the rectangle in the background colour even though the background mode is
  // TRANSPARENT.
  EXPECT_EQ(c.At(10, 17), RGB(0, 0, 255));
  EXPECT_EQ(c.At(9, 5), kWhite);
  // A spacing array places every character itself.
  c.Fill(kWhite);
  const INT dx[3] = {20, 20, 20};
  ExtTextOut(c.Dc(), 0, 0, 0, nullptr, "lll", 3, dx);
  int columns = 0;
  for (int x = 0; x < 60; ++x) {
    bool ink = false;
    for (int y = 0; y < 20; ++y) ink |= c.At(x, y) != kWhite;
    // Counts runs of inked columns, not columns: a run begins where a column has ink and the one
    // to its left has none, or at x = 0. The lambda answers whether the left neighbour is blank.
    // Three letters placed 20 pixels apart must give three runs, however many columns each stroke
    // covers.
    if (ink && (x == 0 || [&] {
          for (int y = 0; y < 20; ++y)
            if (c.At(x - 1, y) != kWhite) return false;
          return true;
        }()))
      ++columns;
  }
  EXPECT_EQ(columns, 3);
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST(Text, VerticalTextRunsUpwards) {
  Canvas c(40, 120);
  // 900 tenths of a degree is a quarter turn counter-clockwise, so the text climbs from its
  // starting point.
  Font font(-13, "Tahoma", FW_NORMAL, 900);
  SelectObject(c.Dc(), font.get());
  SetBkMode(c.Dc(), TRANSPARENT);
  TextOut(c.Dc(), 5, 110, "Vertical", 8);
  Ink box = InkOf(c);
  ASSERT_FALSE(box.Empty());
  EXPECT_GT(box.bottom - box.top, 2 * (box.right - box.left));
  // The bottom of an ink box is exclusive, so 111 means no ink below row 110, where the text
  // starts.
  EXPECT_LE(box.bottom, 111);
  EXPECT_GE(box.left, 5);
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST(Text, UnderlinedFontsDrawALineUnderTheBaseline) {
  Canvas plain(60, 24), underlined(60, 24);
  Font a(-13, "Tahoma"), b(-13, "Tahoma", FW_NORMAL, 0, true);
  SelectObject(plain.Dc(), a.get());
  SelectObject(underlined.Dc(), b.get());
  SetBkMode(plain.Dc(), TRANSPARENT);
  SetBkMode(underlined.Dc(), TRANSPARENT);
  // The letter o has no descender, so only the underline can make the second box reach lower.
  TextOut(plain.Dc(), 2, 2, "ooo", 3);
  TextOut(underlined.Dc(), 2, 2, "ooo", 3);
  EXPECT_GT(InkOf(underlined).bottom, InkOf(plain).bottom);
  SelectObject(plain.Dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(underlined.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST(Text, FontsEnumerateWithTrueTypeFlag) {
  Canvas c(2, 2);
  struct Seen {
    bool tahoma = false;
    int count = 0;
    DWORD types = 0;
  } seen;
  EnumFonts(
      c.Dc(), nullptr,
      [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) -> int {
        // A lambda without captures converts to the plain callback pointer GDI wants, so the
        // results travel through the LPARAM.
        auto* s = reinterpret_cast<Seen*>(data);
        s->tahoma |= std::strcmp(lf->lfFaceName, "Tahoma") == 0;
        ++s->count;
        // The flags are gathered with OR, so a single face reporting another type bit breaks the
        // equality checked after the enumeration.
        s->types |= type;
        return 1;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_TRUE(seen.tahoma);
  EXPECT_GT(seen.count, 3);
  EXPECT_EQ(seen.types, static_cast<DWORD>(TRUETYPE_FONTTYPE));
  LOGFONT query{};
  query.lfCharSet = DEFAULT_CHARSET;
  // Written in lower case to show that the face lookup ignores case; without a match the callback
  // would not run and calls would stay 0.
  std::strcpy(query.lfFaceName, "tahoma");
  int calls = 0;
  EnumFontFamiliesEx(
      c.Dc(), &query,
      [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
        ++*reinterpret_cast<int*>(data);
        return 0;  // stop at once
      },
      reinterpret_cast<LPARAM>(&calls), 0);
  EXPECT_EQ(calls, 1);
}

// DrawText layout.

class DrawTextTest : public ::testing::Test {
 protected:
  // Selects the font once for the whole test and reads its metrics into tm, from which the tests
  // compute line heights. The font is declared after the canvas and so destroyed before it, while
  // the DC still exists; the destructor body deselects it ahead of that.
  DrawTextTest() : m_canvas(300, 200), m_font(-11, "Tahoma") {
    SelectObject(dc(), m_font.get());
    GetTextMetrics(dc(), &tm);
  }
  ~DrawTextTest() override { SelectObject(dc(), GetStockObject(SYSTEM_FONT)); }
  HDC dc() const { return m_canvas.Dc(); }
  int Width(const char* s) { return Extent(dc(), s).cx; }
  Canvas m_canvas;
  Font m_font;
  TEXTMETRIC tm{};
};

TEST_F(DrawTextTest, CalcRectMeasuresLines) {
  RECT r{10, 10, 10, 10};
  // DT_CALCRECT draws nothing. It keeps the left and top, moves the right and bottom to fit the
  // text, and returns the height.
  EXPECT_EQ(DrawText(dc(), "One line", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(r.right - r.left, Width("One line"));
  EXPECT_EQ(r.bottom - r.top, tm.tmHeight);
  r = RECT{0, 0, 0, 0};
  DrawText(dc(), "M\nMM\nM", -1, &r, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
  EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
  // The width is that of the longest line, here the middle one, not the sum or the last.
  EXPECT_EQ(r.right, Width("MM"));
  r = RECT{0, 0, 0, 0};
  // A carriage return with its line feed is one break, so this is two lines and not three.
  DrawText(dc(), "a\r\nb", -1, &r, DT_CALCRECT);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
}

// The width is given as a text and measured at run time, so the table holds for whichever
// installed font Tahoma resolves to.
struct WrapCase {
  const char* text;
  const char* fitWidthOf;  // the rectangle is as wide as this text
  int lines;
};

TEST_F(DrawTextTest, WordBreakWrapsAtSpaces) {
  const WrapCase cases[] = {
      {"alpha beta gamma", "alpha beta gamma", 1},
      {"alpha beta gamma", "alpha beta", 2},
      {"alpha beta gamma", "alpha", 3},
      {"alpha   beta", "alpha", 2},         // spaces at a break vanish
      {"unbreakableword next", "unbr", 2},  // a long word stays whole on its line
      {"one\ntwo three", "one two three", 2},
  };
  for (const auto& c : cases) {
    // The height starts at 0 and does not limit the layout; with DT_WORDBREAK only the width
    // matters.
    RECT r{0, 0, Width(c.fitWidthOf), 0};
    int height = DrawText(dc(), c.text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, c.lines * tm.tmHeight) << c.text << " in " << c.fitWidthOf;
  }
  // The edit-control style breaks a word that is wider than the line.
  RECT r{0, 0, Width("unbr"), 0};
  // More than one line of height means the word was split. Without DT_EDITCONTROL a long word
  // stays whole, as the table above shows.
  EXPECT_GT(DrawText(dc(), "unbreakableword", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL),
            tm.tmHeight);
}

TEST_F(DrawTextTest, EllipsesKeepTextInsideTheRectangle) {
  // DT_MODIFYSTRING writes the shortened text back into the buffer, which can need up to four
  // characters more than the original, so the buffers here are larger than their texts.
  char end[64] = "A long caption that cannot fit";
  RECT r{0, 0, Width("A long cap"), 20};
  DrawText(dc(), end, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  std::string shown = end;
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(Width(shown.c_str()), Width("A long cap"));
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the text.
  EXPECT_EQ(shown.rfind("A long", 0), 0u);

  char path[64] = "/home/user/albums/summer/beach.jpg";
  // As wide as one possible shortened form. The path style removes from the middle and keeps the
  // last component, whose "/beach.jpg" is the ten characters compared below.
  r = RECT{0, 0, Width("/home/.../beach.jpg"), 20};
  DrawText(dc(), path, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
  shown = path;
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 10), "/beach.jpg");
  EXPECT_LE(Width(shown.c_str()), r.right);

  char words[64] = "first second third";
  // Leaves room for part of the third word only. The word style then drops the whole word and the
  // space before it, rather than cutting inside the word.
  r = RECT{0, 0, Width("first second th"), 20};
  DrawText(dc(), words, -1, &r, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(words, "first second...");

  char fits[32] = "short";
  r = RECT{0, 0, 200, 20};
  DrawText(dc(), fits, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  // Text that already fits must come back without dots.
  EXPECT_STREQ(fits, "short");
}

// A caption of a million characters (an album named so in a project file) is shortened by measuring
// each character a few times, not once per character dropped: that froze the album list.
TEST_F(DrawTextTest, EllipsesMeasureEachCharacterAFewTimes) {
  struct Case {
    const char* what;
    std::string text;
    UINT format;
    const char* ends;  // what the shortened text ends with
  };
  // Large enough to tell the two costs apart: ten measurements a character allow 200,000, while
  // dropping characters one by one would need about 200,000,000.
  const size_t n = 20000;
  std::string words;
  while (words.size() < n) words += "ab ";
  // Each ellipsis style needs its own way of finding the cut. The tab case has a width that
  // depends on position, and the word style without a space has no word break to use, so it must
  // cut inside the word.
  const Case kCases[] = {
      {"end", std::string(n, 'A'), DT_END_ELLIPSIS, "A..."},
      {"path", std::string(n, 'A') + "/beach.jpg", DT_PATH_ELLIPSIS, ".../beach.jpg"},
      {"path with tabs", std::string(n, 'A') + "/x\ty.jpg", DT_PATH_ELLIPSIS | DT_EXPANDTABS, ".../x\ty.jpg"},
      {"word", words, DT_WORD_ELLIPSIS, "ab..."},
      {"word without spaces", std::string(n, 'A'), DT_WORD_ELLIPSIS, "A..."},
  };
  for (const Case& c : kCases) {
    std::vector<char> text(c.text.begin(), c.text.end());
    // The copied characters carry no terminator, which the length of -1 relies on. One of the five
    // zeros supplies it and the other four leave room for DT_MODIFYSTRING.
    text.resize(text.size() + 5, '\0');
    RECT r{0, 0, 120, 20};
    // Only the difference between two readings counts. The Width calls below measure characters
    // too, so they must stay after the second reading.
    const uint64_t before = pictavo::gdi::RealizedFont::AdvancesAsked();
    DrawText(dc(), text.data(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_MODIFYSTRING | c.format);
    const uint64_t asked = pictavo::gdi::RealizedFont::AdvancesAsked() - before;
    // Each character measured a few times; dropping them one by one measured n * n / 2.
    EXPECT_LT(asked, 10 * c.text.size()) << c.what;
    const std::string shown = text.data();
    EXPECT_TRUE(shown.ends_with(c.ends)) << c.what << ": " << shown;
    if (shown.find('\t') != std::string::npos) continue;  // a text extent does not expand tabs
    EXPECT_LE(Width(shown.c_str()), 120) << c.what << ": " << shown;
    // A lower bound as well, so that cutting far too much, down to little more than the dots, does
    // not pass.
    EXPECT_GT(Width(shown.c_str()), 60) << c.what << ": " << shown;
  }
}

TEST_F(DrawTextTest, PrefixesUnderlineAndDoubleAmpersandsStay) {
  RECT r{0, 0, 0, 0};
  // The marking ampersand is neither drawn nor measured, so the width is that of "File" alone.
  DrawText(dc(), "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Width("File"));
  r = RECT{0, 0, 0, 0};
  DrawText(dc(), "Save && Exit", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Width("Save & Exit"));
  r = RECT{0, 0, 0, 0};
  DrawText(dc(), "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, Width("&File"));

  // The underline sits below the baseline under the marked character only.
  SetBkMode(dc(), TRANSPARENT);
  // Clears the canvas before each drawing, since ink left from the previous text would widen the
  // box.
  auto inkBottom = [&](const char* text, UINT format) {
    m_canvas.Fill(kWhite);
    RECT box{0, 0, 300, 40};
    DrawText(dc(), text, -1, &box, format | DT_SINGLELINE);
    return InkOf(m_canvas);
  };
  Ink prefixed = inkBottom("&mmm", 0);
  Ink hidden = inkBottom("&mmm", DT_HIDEPREFIX);
  Ink plain = inkBottom("mmm", 0);
  EXPECT_GT(prefixed.bottom, plain.bottom);
  EXPECT_EQ(hidden.bottom, plain.bottom);
  m_canvas.Fill(kWhite);
  RECT box{0, 0, 300, 40};
  DrawText(dc(), "m&mm", -1, &box, DT_SINGLELINE);
  // The box's bottom is exclusive, so the lowest inked row, part of the underline, is one less.
  // The same font and rectangle top put the underline of "m&mm" on that row too.
  int underlineRow = prefixed.bottom - 1;
  int first = -1, last = -1;
  for (int x = 0; x < 300; ++x)
    if (m_canvas.At(x, underlineRow) != kWhite) {
      if (first < 0) first = x;
      last = x;
    }
  int m = Width("m");
  // The second m covers m to 2 * m: with a width of 9 the line must lie between columns 8 and 18,
  // one pixel of overhang being allowed on the left.
  EXPECT_GE(first, m - 1);
  EXPECT_LE(last, 2 * m);
}

TEST_F(DrawTextTest, AlignmentInTheRectangle) {
  // White text on an opaque black cell: only the cell shows on the white canvas.
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), RGB(0, 0, 0));
  SetTextColor(dc(), kWhite);
  struct Case {
    UINT format;
    int left, top;  // of the text cell in a 200 x 60 rectangle at (50, 50)
  };
  int w = Width("Text");
  // With w = 24 and a cell 13 high, centring starts at 50 + 88 = 138, right alignment at 226,
  // vertical centring at 50 + 47 / 2 = 73 and bottom alignment at 97. The halves round down, as
  // integer division does.
  const Case cases[] = {
      {DT_SINGLELINE, 50, 50},
      {DT_SINGLELINE | DT_CENTER, 50 + (200 - w) / 2, 50},
      {DT_SINGLELINE | DT_RIGHT, 250 - w, 50},
      {DT_SINGLELINE | DT_VCENTER, 50, 50 + (60 - tm.tmHeight) / 2},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 250 - w, 110 - tm.tmHeight},
  };
  for (const auto& c : cases) {
    m_canvas.Fill(kWhite);
    RECT r{50, 50, 250, 110};
    DrawText(dc(), "Text", -1, &r, c.format);
    Ink box = InkOf(m_canvas);
    EXPECT_EQ(box.left, c.left) << c.format;
    EXPECT_EQ(box.top, c.top) << c.format;
    EXPECT_EQ(box.right - box.left, w);
    EXPECT_EQ(box.bottom - box.top, tm.tmHeight);
  }
}

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), RGB(0, 0, 0));
  RECT r{10, 10, 20, 30};
  DrawText(dc(), "Wider than ten pixels", -1, &r, DT_SINGLELINE);
  // The opaque cell is wider than the rectangle and fills it to the edge, so the ink ends at
  // exactly 20.
  EXPECT_EQ(InkOf(m_canvas).right, 20);
  m_canvas.Fill(kWhite);
  DrawText(dc(), "Wider than ten pixels", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkOf(m_canvas).right, 20);
}

TEST_F(DrawTextTest, TabsExpandToStops) {
  RECT r{0, 0, 0, 0};
  DrawText(dc(), "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // Default tab stops are eight average character widths apart. With an average of 6, "b" starts
  // at 48, wherever "a" ended before that.
  EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + Width("b"));
}

}  // namespace

TEST(TextCharset, TheSelectedFontsSet) {
  pictavo::test::Canvas canvas(4, 4);
  struct Case {
    const char* what;
    BYTE charset;
    int want;
    // Expected first word of the code page bits: bit 0 stands for Latin 1 and bit 31 for the
    // symbol set.
    DWORD codePages;
  };
  const Case cases[] = {
      {"a text font", DEFAULT_CHARSET, ANSI_CHARSET, 1u},
      {"a symbol font", SYMBOL_CHARSET, SYMBOL_CHARSET, 0x80000000u},
  };
  for (const Case& c : cases) {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfCharSet = c.charset;
    std::strcpy(lf.lfFaceName, c.charset == SYMBOL_CHARSET ? "Marlett" : "Tahoma");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    FONTSIGNATURE sig{};
    // The answer describes the selected font and not the request: DEFAULT_CHARSET asked for with
    // Tahoma must come back as ANSI_CHARSET.
    EXPECT_EQ(GetTextCharsetInfo(canvas.Dc(), &sig, 0), c.want) << c.what;
    EXPECT_EQ(sig.fsCsb[0], c.codePages) << c.what;
    EXPECT_EQ(GetTextCharset(canvas.Dc()), c.want) << c.what;
    // The old font goes back first, so that the new one is no longer in use when it is deleted.
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
  }
  // Without a DC there is no font to describe; the call must then answer DEFAULT_CHARSET and
  // accept a null signature.
  EXPECT_EQ(GetTextCharsetInfo(nullptr, nullptr, 0), DEFAULT_CHARSET);
}

namespace {

// A character's pixels drawn alone in a font, black on white, with its advance.
struct Drawn {
  std::vector<uint32_t> pixels;
  int advance = 0;
};

Drawn DrawAlone(const char* face, int weight, const std::string& utf8) {
  // Canvas size, font height and position are the same on every call, so two results can be
  // compared pixel by pixel.
  Canvas c(64, 48);
  Font font(-28, face, weight);
  SelectObject(c.Dc(), font.get());
  SetBkMode(c.Dc(), TRANSPARENT);
  SetTextColor(c.Dc(), RGB(0, 0, 0));
  // On the baseline: faces of other heights draw their glyphs at the same place.
  SetTextAlign(c.Dc(), TA_BASELINE | TA_LEFT);
  // The length counts bytes, not characters: a single kanji is three.
  TextOut(c.Dc(), 8, 34, utf8.c_str(), static_cast<int>(utf8.size()));
  // The extent has to be taken here, while the font is still selected.
  Drawn drawn{c.Pixels(), static_cast<int>(Extent(c.Dc(), utf8.c_str()).cx)};
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
  return drawn;
}

}  // namespace

namespace {

// The installed families that have `c`, as fontconfig's own lister names them (each by its first
// name).
std::set<std::string> FamiliesWith(char32_t c) {
  // The code goes in as bare hexadecimal, so U+590F becomes ":charset=590f".
  char query[32];
  std::snprintf(query, sizeof query, ":charset=%x", static_cast<unsigned>(c));
  std::set<std::string> families;
  std::istringstream lines(pictavo::test::Capture({"fc-list", query, "family"}));
  // A line may hold several names for one family, separated by commas: "A,B" yields "A", and a
  // line without a comma is kept whole. The set merges families that are listed more than once.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) families.insert(line.substr(0, line.find(',')));
  return families;
}

}  // namespace

// Characters a face lacks come from an installed face that has them: Japanese in the dialog face
// and in a serif face, regular and bold, is drawn as one of the faces that have it draws it (which
// one is fontconfig's choice and depends on what the machine holds), never as the face's
// missing-glyph box; Cyrillic stays the face's own, and what is measured is what is drawn.
TEST(Text, CharactersTheFaceLacksComeFromAnInstalledFaceThatHasThem) {
  struct Case {
    const char* face;
    int weight;
  };
  const Case kCases[] = {{"Tahoma", FW_NORMAL}, {"Tahoma", FW_BOLD}, {"Times New Roman", FW_NORMAL}};
  // One kanji, one hiragana, one katakana; a face without a bold of its own draws it made bold,
  // as it does the face's own letters.
  struct Character {
    const char* utf8;
    char32_t code;
  };
  const Character kJapanese[] = {
      {"\xE5\xA4\x8F", U'\u590F'}, {"\xE3\x81\xBF", U'\u307F'}, {"\xE3\x83\x8C", U'\u30CC'}};
  // An unassigned code point: no face has it, so the face draws its missing-glyph box.
  const char* const kUnassigned = "\xCD\xB8";  // U+0378
  // The missing-glyph comparison below means something only while no installed face has this code
  // point, so that is checked first.
  ASSERT_TRUE(FamiliesWith(U'\u0378').empty());
  for (const Character& ch : kJapanese) {
    const std::set<std::string> families = FamiliesWith(ch.code);
    ASSERT_FALSE(families.empty()) << "no face for Japanese: scripts/install-deps.sh installs one";
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.face << " " << c.weight << " " << ch.utf8);
      const Drawn own = DrawAlone(c.face, c.weight, ch.utf8);
      bool drawnAsAFaceThatHasIt = false;
      for (const std::string& family : families) {
        const Drawn theirs = DrawAlone(family.c_str(), c.weight, ch.utf8);
        // Pixels and advance must match the same family. One matching family is enough, as the
        // choice among them is not fixed.
        if (own.pixels == theirs.pixels && own.advance == theirs.advance) drawnAsAFaceThatHasIt = true;
      }
      EXPECT_TRUE(drawnAsAFaceThatHasIt)
          << "not drawn as any of the " << families.size() << " faces that have it";
      // Guards against a match by accident: if both sides drew the missing-glyph box, the loop
      // above would pass.
      EXPECT_NE(own.pixels, DrawAlone(c.face, c.weight, kUnassigned).pixels) << "the missing-glyph box";
      // At a character height of 28 a full-width character advances about one em, well over 20.
      EXPECT_GT(own.advance, 20);
    }
  }
  // Cyrillic: the face's own glyph, not a CJK face's.
  const std::set<std::string> cjk = FamiliesWith(U'\u590F');
  for (const Case& c : kCases) {
    const Drawn own = DrawAlone(c.face, c.weight, "\xD0\x9B");  // Л
    for (const std::string& family : cjk)
      EXPECT_NE(own.pixels, DrawAlone(family.c_str(), c.weight, "\xD0\x9B").pixels)
          << c.face << " " << family;
  }

  // A mixed line: its extent is the sum of what each character advances, and its ink lies
  // within the extent.
  const std::string line =
      "\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF \xE2\x80\x94 \xD0\x9B\xD0\xB5\xD1\x82\xD0\xBE";
  Canvas c(400, 48);
  Font font(-20, "Tahoma");
  SelectObject(c.Dc(), font.get());
  SetBkMode(c.Dc(), TRANSPARENT);
  SetTextColor(c.Dc(), RGB(0, 0, 0));
  const SIZE size = Extent(c.Dc(), line.c_str());
  int sum = 0;
  std::vector<size_t> starts;
  // Fills starts with the byte offset at which each decoded character begins. The first three
  // characters take three bytes each, giving 0, 3, 6 and then 9 for the space.
  const std::u32string chars = pictavo::gdi::DecodeUtf8(line.data(), line.size(), &starts);
  for (size_t i = 0; i < chars.size(); ++i) {
    // A character ends where the next begins, and the last ends at the end of the line, so the
    // pieces cover the line without cutting a UTF-8 sequence.
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : line.size();
    sum += static_cast<int>(Extent(c.Dc(), line.substr(starts[i], end - starts[i]).c_str()).cx);
  }
  // Exact equality: moving from one face to another inside the line may add no kerning and no
  // rounding difference.
  EXPECT_EQ(size.cx, sum);
  ASSERT_TRUE(TextOut(c.Dc(), 10, 10, line.c_str(), static_cast<int>(line.size())));
  const Ink ink = InkOf(c);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx + 1);
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
}
