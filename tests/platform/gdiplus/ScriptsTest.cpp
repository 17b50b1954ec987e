// Text in every script as its readers write it: GDI+ strings laid out and drawn as the text layout
// library (pango-view, an outside program) lays out and draws the same string in the same family
// and size: the same glyphs in the same order at the same places, and the same ink.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdiplus/TextLayout.h"
#include "tests/platform/gdiplus/GdiplusTestSupport.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextReference.h"

using namespace Gdiplus;

namespace {

class Scripts : public GdiplusTest {};

constexpr double kEm = 32;
// Glyphs stand where the reference puts them to within this share of the em.
constexpr double kPlaceTolerance = 0.02;
// The share of the ink that may differ from the reference's after the two are laid on each other:
// both are drawn by cairo from the same outlines, so only their fractions of a pixel differ. A
// single mark left out of a line or a pair of letters swapped takes it past 0.1.
constexpr double kInkTolerance = 0.06;

std::wstring Wide(const char* utf8) {
  const std::u32string chars = pictavo::gdi::DecodeUtf8(utf8, std::strlen(utf8));
  return std::wstring(chars.begin(), chars.end());
}

TEST_F(Scripts, LaidOutAndDrawnAsTheLayoutLibraryDoes) {
  for (const pictavo::test::ScriptSample& sample : pictavo::test::kScriptSamples) {
    SCOPED_TRACE(sample.what);
    const std::string prefix = std::string("gdiplus-script-") + sample.what;
    const std::string referencePng = pictavo::test::SnapshotPath(prefix + "-reference.png");
    const std::vector<pictavo::test::ReferenceGlyph> reference =
        pictavo::test::ReferenceLayout(sample.text, "DejaVu Sans", kEm, referencePng);
    ASSERT_FALSE(reference.empty()) << "pango-view drew nothing";

    // The glyphs in the order shown, where they are drawn (blanks have none).
    const std::wstring text = Wide(sample.text);
    pictavo::gdiplus::TextLayout layout;
    ASSERT_TRUE(pictavo::gdiplus::LayOutText(text.c_str(), -1, "DejaVu Sans", FontStyleRegular, kEm,
                                             RectF(0, 0, 0, 0),
                                             StringFormat::GenericTypographic()->nativeFormat, layout));
    std::vector<pictavo::test::ReferenceGlyph> want;
    for (const auto& g : reference)
      if (!g.space) want.push_back(g);
    ASSERT_EQ(layout.glyphs.size(), want.size());
    const double baseline = layout.glyphs.empty() ? 0 : layout.glyphs[0].y - want[0].y;
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "glyph " << i << " of cluster at byte " << want[i].cluster);
      EXPECT_EQ(layout.glyphs[i].index, want[i].glyph);
      EXPECT_NEAR(layout.glyphs[i].x, want[i].x, kEm * kPlaceTolerance);
      EXPECT_NEAR(layout.glyphs[i].y - baseline, want[i].y, kEm * kPlaceTolerance);
    }

    // The ink, black on white, against the reference's.
    Canvas canvas(static_cast<int>(reference.back().x + 3 * kEm), static_cast<int>(3 * kEm));
    Graphics g(canvas.Dc());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    Font font(L"DejaVu Sans", static_cast<REAL>(kEm), FontStyleRegular, UnitPixel);
    SolidBrush black(Color::Black);
    ASSERT_EQ(
        g.DrawString(text.c_str(), -1, &font, PointF(20, 20), StringFormat::GenericTypographic(), &black),
        Ok);
    const std::string snapshot = pictavo::test::SnapshotPath(prefix + ".png");
    std::vector<uint8_t> rgb;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) {
        const COLORREF c = canvas.At(x, y);
        rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
      }
    ASSERT_TRUE(pictavo::test::WritePng(snapshot, canvas.Width(), canvas.Height(), rgb));
    EXPECT_LT(pictavo::test::InkDifference(pictavo::test::InkOfPng(snapshot),
                                           pictavo::test::InkOfPng(referencePng)),
              kInkTolerance);
  }
}

}  // namespace
