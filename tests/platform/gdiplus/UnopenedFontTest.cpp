// A font file damaged after fontconfig listed it: cut short, so that it does not open, or cut
// inside its glyph table, so that it opens and its glyphs load empty. Its family still matches;
// the next match draws the text, in both text engines, and the file is noted, and handed to the
// program, once. Fontconfig reads its configuration once a process, so the faces are asked for in
// a child that starts with the test's own fonts folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/UnopenedFonts.h"
#include "platform/gdiplus/Faces.h"
#include "platform/gdiplus/Objects.h"
#include "platform/gdiplus/Shaper.h"
#include "tests/support/CutFont.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestInChild.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr const char* kChildFolder = "PICTAVO_TEST_FONTS";

// What the child found, one fact a line, for the parent to check.
void AskForTheCutFace() {
  const std::string folder = std::getenv(kChildFolder);
  std::vector<std::string> told;
  pictavo::gdi::SetUnopenedFontHandler([&](const std::string& file) { told.push_back(file); });
  for (const int style : {0, 0, static_cast<int>(Gdiplus::FontStyleBold)}) {
    const auto face = pictavo::gdiplus::FaceOf("DejaVu Sans", style);
    ASSERT_TRUE(face) << "no face for style " << style;
    EXPECT_EQ(face->File(), folder + "/fonts/DejaVuSerif.ttf") << style;
    EXPECT_NE(face->GlyphIndex(U'S'), 0u) << style;
  }
  // The window text engine draws the letter with ink, in the next match's face.
  LOGFONTA lf{};
  lf.lfHeight = -32;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "DejaVu Sans");
  const auto font = pictavo::gdi::RealizeFont(lf);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Family(), "DejaVu Serif");
  const pictavo::gdi::Glyph& glyph = font->GlyphOf(U'S');
  EXPECT_GT(std::count_if(glyph.coverage.begin(), glyph.coverage.end(), [](uint8_t v) { return v > 128; }),
            20);
  const std::vector<std::string> cut{folder + "/fonts/DejaVuSans.ttf"};
  EXPECT_EQ(told, cut);
  EXPECT_EQ(pictavo::gdi::UnopenedFontFiles(), cut);
  // Said by whichever window takes it first, once.
  EXPECT_EQ(pictavo::gdi::TakeUntoldUnopenedFonts(), cut);
  EXPECT_TRUE(pictavo::gdi::TakeUntoldUnopenedFonts().empty());
  pictavo::gdi::SetUnopenedFontHandler(nullptr);
}

TEST(UnopenedFont, TheNextMatchDrawsAndTheFileIsToldOnce) {
  if (std::getenv(kChildFolder) != nullptr) return AskForTheCutFace();
  if (!fs::is_regular_file(kSans) || !fs::is_regular_file(kSerif)) GTEST_SKIP() << "no DejaVu fonts here";
  struct Case {
    const char* what;
    bool opens;  // the cut file still opens, its glyphs gone
  };
  for (const Case& c : {Case{"cut short", false}, Case{"cut inside its glyph table", true}}) {
    SCOPED_TRACE(c.what);
    const pictavo::test::ScratchDir dir;
    fs::create_directories(dir / "fonts");
    fs::copy_file(kSans, dir / "fonts/DejaVuSans.ttf");
    fs::copy_file(kSerif, dir / "fonts/DejaVuSerif.ttf");
    const std::string config = dir / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (dir / "fonts") << "</dir>\n"
                          << "  <cachedir>" << (dir / "cache") << "</cachedir>\n</fontconfig>\n";
    // Listed whole, then cut, as after a download that broke off.
    ASSERT_TRUE(pictavo::test::Run({"env", "FONTCONFIG_FILE=" + config, "fc-cache", dir / "fonts"}));
    if (c.opens)
      ASSERT_TRUE(pictavo::test::FontCutInGlyphs(kSans, dir / "fonts/DejaVuSans.ttf"));
    else
      fs::resize_file(dir / "fonts/DejaVuSans.ttf", 4096);
    const pictavo::test::ChildResult child =
        pictavo::test::RunTestInChild("UnopenedFont.TheNextMatchDrawsAndTheFileIsToldOnce",
                                      {{"FONTCONFIG_FILE", config}, {kChildFolder, dir.Path()}});
    EXPECT_EQ(child.status, 0) << child.output;
  }
}

// A file cut at a third of its glyph table whose directory gives the cut length: it opens, its
// first characters draw, and the characters whose glyphs lay past the cut (the euro sign, the
// half, the composed umlauts whose dots are gone) load empty. Each such character is drawn by the
// next match, in both text engines, and the file is told once; the characters it still draws stay
// its own.
void AskForTheLostCharacters() {
  const std::string folder = std::getenv(kChildFolder);
  const std::string cut = folder + "/fonts/DejaVuSans.ttf", next = folder + "/fonts/DejaVuSerif.ttf";
  std::vector<std::string> told;
  pictavo::gdi::SetUnopenedFontHandler([&](const std::string& file) { told.push_back(file); });
  // The window text engine: the family is still the cut file's; the lost characters have ink.
  LOGFONTA lf{};
  lf.lfHeight = -32;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "DejaVu Sans");
  const auto font = pictavo::gdi::RealizeFont(lf);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Family(), "DejaVu Sans");
  const auto ink = [&](char32_t c) {
    const pictavo::gdi::Glyph& glyph = font->GlyphOf(c);
    return std::count_if(glyph.coverage.begin(), glyph.coverage.end(), [](uint8_t v) { return v > 128; });
  };
  for (const char32_t c : {U'\u20AC', U'\u00BD', U'\u00C4', U'T', U'a'})
    EXPECT_GT(ink(c), 20) << "U+" << std::hex << static_cast<unsigned>(c);
  EXPECT_GT(ink(U'\u00C4'), ink(U'A')) << "the umlaut's dots";
  // The picture text engine: each lost character's glyph comes from the next match's face.
  const auto face = pictavo::gdiplus::FaceOf("DejaVu Sans", 0);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->File(), cut);
  std::vector<std::shared_ptr<const pictavo::gdiplus::Face>> faces;
  const pictavo::gdiplus::ShapedLine line =
      pictavo::gdiplus::ShapeLine(U"Ta\u20AC\u00BD\u00C4", {face, "DejaVu Sans", 0, 32, true},
                                  pictavo::gdi::ParagraphDirection::LeftToRight(), faces);
  ASSERT_EQ(line.glyphs.size(), 5u);
  const char* const kFrom[] = {"T", "a", "euro", "half", "A umlaut"};
  for (size_t i = 0; i < line.glyphs.size(); ++i) {
    EXPECT_EQ(line.glyphs[i].face->File(), i < 2 ? cut : next) << kFrom[i];
    EXPECT_GT(line.advances[i], 5.0) << kFrom[i];
  }
  EXPECT_EQ(told, std::vector<std::string>{cut});
  pictavo::gdi::SetUnopenedFontHandler(nullptr);
}

TEST(UnopenedFont, CharactersLostPastACutAreDrawnByTheNextMatch) {
  if (std::getenv(kChildFolder) != nullptr) return AskForTheLostCharacters();
  if (!fs::is_regular_file(kSans) || !fs::is_regular_file(kSerif)) GTEST_SKIP() << "no DejaVu fonts here";
  const pictavo::test::ScratchDir dir;
  fs::create_directories(dir / "fonts");
  fs::copy_file(kSans, dir / "fonts/DejaVuSans.ttf");
  fs::copy_file(kSerif, dir / "fonts/DejaVuSerif.ttf");
  const std::string config = dir / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (dir / "fonts") << "</dir>\n"
                        << "  <cachedir>" << (dir / "cache") << "</cachedir>\n</fontconfig>\n";
  // Listed whole, then damaged: the desktop still says the file has every character.
  ASSERT_TRUE(pictavo::test::Run({"env", "FONTCONFIG_FILE=" + config, "fc-cache", dir / "fonts"}));
  ASSERT_TRUE(pictavo::test::FontCutAtAThirdConsistently(dir / "fonts/DejaVuSans.ttf"));
  const pictavo::test::ChildResult child =
      pictavo::test::RunTestInChild("UnopenedFont.CharactersLostPastACutAreDrawnByTheNextMatch",
                                    {{"FONTCONFIG_FILE", config}, {kChildFolder, dir.Path()}});
  EXPECT_EQ(child.status, 0) << child.output;
}

}  // namespace
