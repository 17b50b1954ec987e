// Which typed characters no installed face draws: those the user is told of instead of seeing
// them vanish from the picture.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/FontFallback.h"
#include "tests/support/Programs.h"

namespace {

// Whether any installed face has the code point, as fontconfig's own lister says.
bool AnyFaceHas(char32_t c) {
  char query[32];
  std::snprintf(query, sizeof query, ":charset=%x", static_cast<unsigned>(c));
  return !pictavo::test::Capture({"fc-list", query, "family"}).empty();
}

TEST(FontFallback, CharactersNoFaceDrawsAreFoundOnceEach) {
  struct Case {
    const char* what;
    const char* text;
    std::u32string missing;
  };
  const Case kCases[] = {
      {"Latin and digits", "Oma wird 80", U""},
      {"Korean", "우리 가족 제주도 여행 2026", U""},
      {"Turkish", "Anneanne Gül 80 yaşında", U""},
      // Joiners and the emoji selector take no glyph of their own.
      {"emoji family and a red heart", "👨‍👩‍👧 ❤️", U""},
      {"direction marks", "\u200Fabc\u200E", U""},
      // An unassigned code point, twice, between letters: told once.
      {"unassigned", "a\u0378b\u0378", U"\u0378"},
      {"an emoji newer than the emoji face", "Oma \U0001FAE9 \U0001FAE9", U"\U0001FAE9"},
  };
  for (const Case& c : kCases) {
    std::u32string expected;
    for (const char32_t ch : c.missing)
      if (!AnyFaceHas(ch)) expected.push_back(ch);
    EXPECT_EQ(pictavo::gdi::CharactersWithoutFace("DejaVu Sans", c.text), expected) << c.what;
  }
  // Korean needs a face of its own: without one installed it is no success to report here.
  EXPECT_TRUE(AnyFaceHas(U'우')) << "no face for Korean: scripts/install-deps.sh installs one";
}

}  // namespace
