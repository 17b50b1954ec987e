// A text object's box is measured as its text is drawn, each character in the face that draws it:
// set in a font of the user's cut inside its glyph table, the characters lost past the cut come from
// another face, and the text still stands inside its box, centred; a box a project gives that is
// narrower than the text drawn in those faces holds the text all the same. Fontconfig reads its
// configuration once a process, so the text is measured and drawn in a child that starts with the
// test's own fonts folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "modules/data/DrawSupport.h"
#include "modules/data/ImageSprite.h"
#include "tests/support/CutFont.h"
#include "tests/support/LineInk.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SnapshotPath.h"
#include "tests/support/TestInChild.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildCase = "PICTAVO_TEST_FONT_STATE";

struct Caption {
  const char* what;
  const char* text;
};
// Greek and the ellipsis, with and without an Arabic word that makes the line shaped.
const Caption kCaptions[] = {
    {"greek", "T\u03A9\u2026\u03A9 \u03A9\u2026\u03A9"},
    {"mixed", "T\u03A9\u2026\u03A9 \u0631\u062D\u0644\u0629 \u03A9\u2026"},
};

// In the child: each caption measured, then drawn centred in its box, the box centred in a frame
// a few pixels wider; the ink stays inside the frame and as far from either side.
void DrawTheCaptions() {
  const std::string state = std::getenv(kChildCase);
  pictavo::data::EnsureGdiplus();
  for (const Caption& c : kCaptions) {
    SCOPED_TRACE(c.what);
    _DVDImageTextFont font{};
    CDVDImageText::SetDefaultTextFontData(&font);
    std::snprintf(font.szFaceName, sizeof font.szFaceName, "%s", "Pictavo Cut");
    font.nFontSize = 48;
    font.bShadow = 0;
    font.nAlign = 1;
    font.clrText = RGB(255, 255, 255);
    CDVDImageText text;
    text.SetDVDImageTextFont(&font);
    text.Set_strText(c.text);
    text.SetTextSize();
    constexpr int kMargin = 6;
    const CSize box = text.Get_szSize();
    ASSERT_GT(box.cx, 100);
    const int width = box.cx + 2 * kMargin, height = box.cy + 2 * kMargin;
    text.Set_ptPosition(POINT{kMargin, kMargin});
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
      Gdiplus::Graphics graphics(&bitmap);
      graphics.Clear(Gdiplus::Color(255, 0, 0, 0));
      graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      ASSERT_TRUE(text.DrawInto(graphics, 1.0f, nullptr));
    }
    pictavo::test::Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Gdiplus::Color colour;
        bitmap.GetPixel(x, y, &colour);
        picture.rgb.insert(picture.rgb.end(), {colour.GetR(), colour.GetG(), colour.GetB()});
      }
    EXPECT_TRUE(pictavo::test::WritePng(
        pictavo::test::SnapshotPath("text-object-box-" + state + "-" + c.what + ".png"), picture));
    const auto inked = [&](int x, int y) { return GetGValue(picture.At(x, y)) > 64; };
    const std::vector<pictavo::test::InkSpan> columns =
        pictavo::test::InkColumns(width, pictavo::test::InkSpan{0, height - 1}, inked);
    ASSERT_FALSE(columns.empty()) << "no ink";
    const int left = columns.front().from, right = width - 1 - columns.back().to;
    std::printf("%s %s: box %ld x %ld, ink %d..%d of %d\n", state.c_str(), c.what, box.cx, box.cy,
                columns.front().from, columns.back().to, width);
    // Nothing drawn on the frame's edge columns, and the text centred (by its advances, so the ink
    // by its side bearings).
    EXPECT_GT(left, 0) << "the first letter cut at the frame's left edge";
    EXPECT_GT(right, 0) << "the last letter cut at the frame's right edge";
    EXPECT_NEAR(left, right, 8) << "the text not centred in its box";
  }
}

// In the child: a caption whose box a project gives (placed and sized where the font was whole, or
// on another machine), narrower than the text drawn in the faces here, in a 1280-pixel frame: its
// ink stays inside the box and off the frame's edges.
void DrawTheCaptionInItsGivenBox() {
  const std::string state = std::getenv(kChildCase);
  _DVDImageTextFont font{};
  CDVDImageText::SetDefaultTextFontData(&font);
  std::snprintf(font.szFaceName, sizeof font.szFaceName, "%s", "Pictavo Cut");
  font.nFontSize = 72;
  font.bShadow = 0;
  font.nAlign = 1;
  font.clrText = RGB(255, 255, 0);
  CDVDImageText text;
  text.SetDVDImageTextFont(&font);
  text.Set_strText("Trunco \u00C4\u00D6\u00DC abc xyz 123 \u20AC \u00BD \u03A9");
  text.Set_ptPosition(POINT{40, 200});
  text.Set_szSize(CSize(688, 120));
  constexpr int kWidth = 1280, kHeight = 720;
  const float factor = kWidth / 768.0f;
  Gdiplus::Bitmap bitmap(kWidth, kHeight, Gdiplus::PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(255, 0, 0, 128));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    ASSERT_TRUE(text.DrawInto(graphics, factor, nullptr));
  }
  pictavo::test::Picture picture{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Gdiplus::Color colour;
      bitmap.GetPixel(x, y, &colour);
      picture.rgb.insert(picture.rgb.end(), {colour.GetR(), colour.GetG(), colour.GetB()});
    }
  EXPECT_TRUE(pictavo::test::WritePng(pictavo::test::SnapshotPath("text-object-given-box-" + state + ".png"),
                                      picture));
  const auto inked = [&](int x, int y) { return GetGValue(picture.At(x, y)) > 96; };
  const std::vector<pictavo::test::InkSpan> columns =
      pictavo::test::InkColumns(kWidth, pictavo::test::InkSpan{0, kHeight - 1}, inked);
  ASSERT_FALSE(columns.empty()) << "no ink";
  const int left = static_cast<int>(40 * factor), right = static_cast<int>((40 + 688) * factor);
  std::printf("%s given box: box %d..%d, ink %d..%d of %d\n", state.c_str(), left, right,
              columns.front().from, columns.back().to, kWidth);
  EXPECT_GE(columns.front().from, left - 2) << "the first letter reaches out of its box";
  EXPECT_LE(columns.back().to, right + 2) << "the last letter reaches out of its box";
}

TEST(TextObjectBox, TheTextStandsInsideItsBoxWhateverFaceDrawsIt) {
  if (std::getenv(kChildCase) != nullptr) {
    DrawTheCaptions();
    return DrawTheCaptionInItsGivenBox();
  }
  if (!fs::is_regular_file(pictavo::test::kDejaVuSans)) GTEST_SKIP() << "no DejaVu Sans";
  // The font whole, cut at a third (the Greek letters and the ellipsis partly lost), not installed.
  for (const char* state : {"whole", "third", "absent"}) {
    SCOPED_TRACE(state);
    const pictavo::test::ScratchDir dir;
    const std::string fonts = dir / "fonts";
    fs::create_directories(fonts);
    const std::string font = std::string(state) != "absent" ? pictavo::test::FontOfItsOwnFamily(fonts) : "";
    const std::string config = dir / "fonts.conf";
    std::ofstream(config)
        << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>" << (dir / "cache") << "</cachedir>\n  <dir>"
        << fonts << "</dir>\n"
        << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n</fontconfig>\n";
    // Listed whole, then cut, as a download that broke off after the desktop saw it.
    ASSERT_TRUE(pictavo::test::Run({"env", "FONTCONFIG_FILE=" + config, "fc-cache", fonts}));
    if (std::string(state) == "third") ASSERT_TRUE(pictavo::test::FontCutAtAThirdConsistently(font));
    const pictavo::test::ChildResult child =
        pictavo::test::RunTestInChild("TextObjectBox.TheTextStandsInsideItsBoxWhateverFaceDrawsIt",
                                      {{"FONTCONFIG_FILE", config}, {kChildCase, state}});
    EXPECT_EQ(child.status, 0) << child.output;
    std::printf("%s", child.output.c_str());
  }
}

}  // namespace
