// Theme files, text-effect styles and subtitle fonts as the pages read them through the data
// model.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "modules/data/AlbumEffect.h"
#include "modules/data/PhotoTextEffect.h"
#include "modules/data/SubtitleFont.h"
#include "modules/xml/XMLParse.h"
#include "tests/modules/data/DataFixtures.h"

using namespace datatest;

// Works on real files in a scratch folder: one complete theme, then a malformed one, then a record
// filled in by hand, so path lookup, failure and the no-theme marker are each checked apart.
TEST(ThemeFiles, ParsedWithFilesBesideTheTheme) {
  ScratchDir dir;
  fs::create_directories(dir / "theme");
  // Seven bytes of plain text stand in for the picture, so parsing has to succeed on the file's
  // presence and name alone. The capitals differ from the theme's frame.png on purpose.
  WriteWholeFile(dir / "theme/Frame.PNG", "overlay");
  WriteWholeFile(
      dir / "theme/holiday.xml",
      "<theme name=\"Holiday\" movie=\"holiday.swf\" thumbnail=\"/abs/thumb.jpg\" overlay=\"frame.png\">"
      "<text font=\"DejaVu Serif\" size=\"30\" color=\"#FF8000\" align=\"2\" left=\"10\" top=\"20\" "
      "right=\"30\" bottom=\"40\"/>"
      "</theme>");
  _ALBUM_THEME theme{};
  ASSERT_TRUE(CAlbumEffect::ParseAlbumTheme((dir / "theme/holiday.xml").c_str(), &theme, dir.Path().c_str()));
  EXPECT_STREQ(theme.szThemeName, "Holiday");
  EXPECT_EQ(std::string(theme.szOverlayFile), dir / "theme/Frame.PNG");  // found without regard to case
  // No holiday.swf was written, yet the path is still expected beside the theme file: a missing
  // movie neither fails the parse nor empties the field.
  EXPECT_EQ(std::string(theme.szMovieFile), dir / "theme/holiday.swf");
  // An absolute path is kept as given, not joined to the theme's folder.
  EXPECT_STREQ(theme.szThumbnailFile, "/abs/thumb.jpg");
  EXPECT_STREQ(theme.szFontFace, "DejaVu Serif");
  // Hex pairs read in red, green, blue order: FF is 255, 80 is 128, 00 is 0.
  EXPECT_EQ(theme.clrText, RGB(255, 128, 0));
  EXPECT_EQ(theme.nTextAlign, 2);
  // The four attributes are edges, not a position and a size: right 30 stays 30 with left at 10.
  EXPECT_TRUE(CRect(theme.rcText) == CRect(10, 20, 30, 40));
  EXPECT_FALSE(CAlbumEffect::IsThemeNone(&theme));

  _ALBUM_THEME broken{};
  WriteWholeFile(dir / "theme/broken.xml", "<theme");
  // The unclosed tag makes the parse fail, but the record still gets a name, taken from the file
  // name without its extension.
  EXPECT_FALSE(CAlbumEffect::ParseAlbumTheme((dir / "theme/broken.xml").c_str(), &broken, nullptr));
  EXPECT_STREQ(broken.szThemeName, "broken");
  _ALBUM_THEME none{};
  std::strcpy(none.szThemeName, "_NO_THEME");
  EXPECT_TRUE(CAlbumEffect::IsThemeNone(&none));
}

TEST(ThemeFiles, AlbumKeepsItsThemeByName) {
  CAlbumEffect effect;
  _ALBUM_THEME holiday{};
  std::strcpy(holiday.szThemeName, "Holiday");
  effect.SetTheme(&holiday);
  EXPECT_TRUE(effect.HasAlbumTheme());
  // Detaching drops the record but keeps the name, so the album can still say which theme it had.
  effect.DetachThemeRecord();
  EXPECT_FALSE(effect.HasTheme());
  EXPECT_EQ(effect.GetThemeName(), "Holiday");
}

TEST(TextEffects, StyleReadFromTheEffectList) {
  CXMLParse parser;
  ASSERT_TRUE(parser.InitXMLParseFromText(
      "<TEXT_EFFECT count=\"2\">"
      "<data id=\"0\" face=\"DejaVu Sans\" size=\"40\" bold=\"1\" shadow=\"1\" shadow_offset=\"4\">"
      "<brush kind=\"1\" color1=\"#FF0000\" color2=\"0,0,255\" angle=\"45\"/>"
      "<shadow_brush kind=\"0\" color=\"#202020\"/></data>"
      "<data id=\"1\" size=\"20\"/></TEXT_EFFECT>"));
  _TextEffect effect{};
  ASSERT_TRUE(CPhotoTextEffect::ReadEffectFromXML(parser, "//TEXT_EFFECT/data[@id=\"0\"]", &effect));
  EXPECT_STREQ(effect.szFaceName, "DejaVu Sans");
  EXPECT_EQ(effect.nFontSize, 40);
  EXPECT_EQ(effect.bBold, 1);
  // The style has no italic attribute, and its absence reads as 0.
  EXPECT_EQ(effect.bItalic, 0);
  EXPECT_EQ(effect.nShadowOffset, 4);
  EXPECT_EQ(effect.brush.nBrushType, 1);
  EXPECT_EQ(effect.brush.clrGradient1, RGB(255, 0, 0));
  // Colours come in two notations: color1 in hex, color2 as decimal red, green, blue.
  EXPECT_EQ(effect.brush.clrGradient2, RGB(0, 0, 255));
  EXPECT_EQ(effect.brush.nGradientAngle, 45);
  EXPECT_EQ(effect.shadowBrush.clrSolid, RGB(32, 32, 32));
  // A style without a face, or no style at all, is refused.
  EXPECT_FALSE(CPhotoTextEffect::ReadEffectFromXML(parser, "//TEXT_EFFECT/data[@id=\"1\"]", &effect));
  EXPECT_FALSE(CPhotoTextEffect::ReadEffectFromXML(parser, "//TEXT_EFFECT/data[@id=\"7\"]", &effect));
}

// A damaged style cannot ask for a shadow, outline or glow far past the frame: the sizes are held
// to the text page's bounds.
TEST(TextEffects, SizesAreHeldToTheirBounds) {
  struct Case {
    const char* values;
    int32_t shadow, outline, glow;
  };
  // Shadow offsets are signed and held to -500..500; outline and glow run from 0 to 100. The first
  // two rows reach the 32-bit limits, so 2147483647 becomes 100 and -2147483648 becomes -500; the
  // last row lies within bounds and passes unchanged.
  const Case kCases[] = {
      {"shadow_offset=\"2000000000\" outline_width=\"2147483647\" glow_size=\"999999\"", 500, 100, 100},
      {"shadow_offset=\"-2147483648\" outline_width=\"-3\" glow_size=\"-1\"", -500, 0, 0},
      {"shadow_offset=\"-7\" outline_width=\"2\" glow_size=\"5\"", -7, 2, 5},
  };
  for (const Case& c : kCases) {
    CXMLParse parser;
    // The face has to be there, since a style without one is refused before its sizes could be
    // compared.
    const std::string text =
        std::string("<TEXT_EFFECT><data id=\"0\" face=\"DejaVu Sans\" ") + c.values + "/></TEXT_EFFECT>";
    ASSERT_TRUE(parser.InitXMLParseFromText(text.c_str()));
    _TextEffect effect{};
    ASSERT_TRUE(CPhotoTextEffect::ReadEffectFromXML(parser, "//TEXT_EFFECT/data[@id=\"0\"]", &effect));
    EXPECT_EQ(effect.nShadowOffset, c.shadow) << c.values;
    EXPECT_EQ(effect.nOutlineWidth, c.outline) << c.values;
    EXPECT_EQ(effect.nGlowSize, c.glow) << c.values;
  }
}

TEST(SubtitleFonts, CharsetsByNameAndIndex) {
  const CStringArray& names = CDVDSubtitleFont::GetCharsetInfoArray();
  ASSERT_GT(names.GetSize(), 1);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    // Name and index must map back to each other for each entry, which also means no name may
    // appear twice in the list: both copies would give one index.
    EXPECT_EQ(CDVDSubtitleFont::GetCharsetIndex(names[i]), i);
    EXPECT_EQ(CDVDSubtitleFont::GetCharsetNameFromIndex(static_cast<int>(i)), names[i]);
  }
  EXPECT_EQ(CDVDSubtitleFont::GetCharsetIndex("greek"), CDVDSubtitleFont::GetCharsetIndex("Greek"));
  EXPECT_EQ(CDVDSubtitleFont::GetCharsetIndex("Klingon"), -1);
  // The -1 for an unknown name can be passed straight back in and gives an empty name.
  EXPECT_TRUE(CDVDSubtitleFont::GetCharsetNameFromIndex(-1).IsEmpty());
  EXPECT_TRUE(fs::is_directory(CDVDSubtitleFont::GetSystemFontDirectory().GetString()));
}

// A new album's font names a file the font lists offer (a file of the system font folder), so the
// album properties show a font name instead of an empty list selection.
TEST(SubtitleFonts, NewFontNamesAFileOfTheFontFolder) {
  const CDVDSubtitleFont font;
  const fs::path file(font.Get_strFontFileName().GetString());
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(fs::is_regular_file(file));
  // Paths compare element by element as text, so the folder has to come without a trailing slash
  // to equal parent_path().
  EXPECT_EQ(file.parent_path(), fs::path(CDVDSubtitleFont::GetSystemFontDirectory().GetString()));
  EXPECT_EQ(file.extension(), ".ttf");
}
