// Which faces draw: a file cut inside its glyph table against a sound symbol face that maps some
// characters to blank glyphs by design (desktops install such faces beside the text faces).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gdi/FaceGlyphs.h"
#include "tests/support/CutFont.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

class Face {
 public:
  explicit Face(const std::string& file) {
    if (FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0)
      m_face = nullptr;
  }
  ~Face() {
    if (m_face) FT_Done_Face(m_face);
    if (m_library) FT_Done_FreeType(m_library);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  FT_Face get() const { return m_face; }
  // How many of `text`'s characters the face maps to a glyph said damaged.
  int Damaged(const std::u32string& text) const {
    int damaged = 0;
    for (const char32_t c : text)
      damaged += pictavo::gdi::GlyphDamaged(m_face, FT_Get_Char_Index(m_face, c), c);
    return damaged;
  }

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
};

const std::u32string kLetters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789ÄÖÜäöüß©®";

TEST(FaceGlyphs, BlanksBySignAreSoundAndGlyphsPastACutAreNot) {
  const std::string whole = pictavo::test::kDejaVuSans;
  if (!fs::is_regular_file(whole)) GTEST_SKIP() << "no DejaVu Sans here";
  const pictavo::test::ScratchDir dir;
  const std::string cutEarly = dir / "early.ttf", thirdKept = dir / "third.ttf";
  ASSERT_TRUE(pictavo::test::FontCutInGlyphs(whole, cutEarly));
  fs::copy_file(whole, thirdKept);
  ASSERT_TRUE(pictavo::test::FontCutAtAThirdConsistently(thirdKept));

  const Face sound(whole), early(cutEarly), third(thirdKept);
  ASSERT_TRUE(sound.get() && early.get() && third.get());
  EXPECT_TRUE(pictavo::gdi::FaceDrawsGlyphs(sound.get()));
  EXPECT_EQ(sound.Damaged(kLetters), 0);
  EXPECT_FALSE(pictavo::gdi::FaceDrawsGlyphs(early.get()));
  EXPECT_GT(early.Damaged(kLetters), 0);
  EXPECT_GT(third.Damaged(kLetters), 0);

  // Font Awesome, in both its outline formats, maps "©", "®", "Æ" and a few signs to blank glyphs:
  // a face that draws, not one that did not open.
  int symbolFaces = 0;
  for (const char* file : {"/usr/share/fonts/opentype/font-awesome/FontAwesome.otf",
                           "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"}) {
    if (!fs::is_regular_file(file)) continue;
    ++symbolFaces;
    const Face symbols(file);
    ASSERT_TRUE(symbols.get()) << file;
    EXPECT_TRUE(pictavo::gdi::FaceDrawsGlyphs(symbols.get())) << file;
    EXPECT_EQ(symbols.Damaged(U"©®ÆØ™∞≠\U0000F000"), 0) << file;
  }
  if (symbolFaces == 0) GTEST_SKIP() << "no Font Awesome here (fonts-font-awesome)";
}

}  // namespace
