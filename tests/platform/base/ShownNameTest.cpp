// File names as the program draws them: a name whose directional controls would make it read as
// another ("Invoice<RLO>fdp.jpg" read as "Invoicegpj.pdf") shows its controls, isolated from the
// text around it; a plain name is drawn as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/ShownName.h"

namespace {

struct NameCase {
  const char* name;
  const char* shown;
};
const NameCase kNameCases[] = {
    {"IMG_0001.jpg", "IMG_0001.jpg"},
    {"", ""},
    {"Invoice\u202Efdp.jpg", "\u2068Invoice[U+202E]fdp.jpg\u2069"},
    {"a\u200Fb\u200Ec\u061Cd", "\u2068a[U+200F]b[U+200E]c[U+061C]d\u2069"},
    {"\u2067x\u2069\u202A\u202B\u202C\u202D",
     "\u2068[U+2067]x[U+2069][U+202A][U+202B][U+202C][U+202D]\u2069"},
    // Right-to-left letters stay letters; the isolate keeps them from the words beside the name.
    {"\u05E9\u05DC\u05D5\u05DD.jpg", "\u2068\u05E9\u05DC\u05D5\u05DD.jpg\u2069"},
    {"Caf\u00E9.jpg", "\u2068Caf\u00E9.jpg\u2069"},
};

TEST(ShownName, DirectionalControlsShownAndTheNameIsolated) {
  for (const NameCase& c : kNameCases) EXPECT_EQ(pictavo::ShownName(c.name), std::string(c.shown)) << c.name;
}

}  // namespace
