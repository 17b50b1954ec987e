// Styled text (slide texts, titles, credits: the letters' outlines filled) in every script, drawn
// as the text layout library (pango-view, an outside program) draws the same string in the same
// family and size, colour emoji in their colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/data/DrawSupport.h"
#include "modules/data/StyledText.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextReference.h"

namespace {

constexpr float kEm = 32;
// The share of the ink that may differ from the reference's once the two are laid on each other:
// outlines filled as shapes and glyphs rasterised differ at every edge by fractions of a pixel
// (0.11 to 0.23 measured here, Latin 0.15). A word drawn reversed or letters unjoined differ by
// far more; the glyphs' order and places themselves are held by the GDI+ layout's own test,
// which these outlines share.
constexpr double kInkTolerance = 0.3;

TEST(StyledText, EveryScriptDrawnAsTheLayoutLibraryDrawsIt) {
  pictavo::data::EnsureGdiplus();
  for (const pictavo::test::ScriptSample& sample : pictavo::test::kScriptSamples) {
    SCOPED_TRACE(sample.what);
    const std::string prefix = std::string("styled-script-") + sample.what;
    const std::string referencePng = pictavo::test::SnapshotPath(prefix + "-reference.png");
    const std::vector<pictavo::test::ReferenceGlyph> reference =
        pictavo::test::ReferenceLayout(sample.text, "DejaVu Sans", kEm, referencePng);
    ASSERT_FALSE(reference.empty()) << "pango-view drew nothing";

    const int width = static_cast<int>(reference.back().x + 3 * kEm), height = static_cast<int>(3 * kEm);
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
      Gdiplus::Graphics g(&bitmap);
      g.Clear(Gdiplus::Color(255, 255, 255, 255));
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      // Outlines on the pixel grid as the reference's glyphs are, not half a pixel off.
      g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
      pictavo::data::TextLook look;
      look.face = "DejaVu Sans";
      look.em = kEm;
      look.align = 0;
      look.fill = pictavo::data::SolidFill(RGB(0, 0, 0));
      pictavo::data::DrawStyledText(g, pictavo::data::Widen(sample.text), look,
                                    Gdiplus::RectF(20, 20, static_cast<Gdiplus::REAL>(width - 40), kEm * 2),
                                    false);
    }
    Gdiplus::BitmapData data{};
    const Gdiplus::Rect all(0, 0, width, height);
    ASSERT_EQ(bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data),
              Gdiplus::Ok);
    std::vector<png_byte> rgb;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t p = static_cast<const uint32_t*>(data.Scan0)[y * data.Stride / 4 + x];
        rgb.insert(rgb.end(),
                   {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8), static_cast<png_byte>(p)});
      }
    bitmap.UnlockBits(&data);
    const std::string snapshot = pictavo::test::SnapshotPath(prefix + ".png");
    ASSERT_TRUE(pictavo::test::WritePng(snapshot, width, height, rgb));
    EXPECT_LT(pictavo::test::InkDifference(pictavo::test::InkOfPng(snapshot),
                                           pictavo::test::InkOfPng(referencePng)),
              kInkTolerance);
  }
}

}  // namespace
