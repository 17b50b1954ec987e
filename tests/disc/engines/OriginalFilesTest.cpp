// The names the photos, clips and music keep on a disc: numbered, the title whole while it fits.
#include <gtest/gtest.h>

#include <string>

#include "disc/engines/OriginalFiles.h"
#include "platform/base/Utf8.h"

namespace {

TEST(OriginalFiles, NamesAreNumberedAndFitANamesBytes) {
  std::string kanji;
  for (int i = 0; i < 84; ++i) kanji += "\xE5\x86\x99";  // 252 bytes: with ".jpg" a name that fits
  const struct {
    CFormatText format;
    int number, second;
    std::string path;
    std::string name;
  } kCases[] = {
      {"%04d_%s%s", 1, -1, "/p/a.jpg", "0001_a.jpg"},
      {"%04d_%02d_%s%s", 3, 2, "/p/b.png", "0003_02_b.png"},
      // 5 bytes of number and 4 of extension leave 246 bytes: 82 whole characters.
      {"%04d_%s%s", 12, -1, "/p/" + kanji + ".jpg", "0012_" + kanji.substr(0, 82 * 3) + ".jpg"},
  };
  for (const auto& c : kCases) {
    const std::string name(OriginalName(c.format, c.number, c.path.c_str(), c.second));
    EXPECT_EQ(name, c.name);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(pictavo::utf8::ToWide(name).find(L'\uFFFD'), std::wstring::npos);
  }
}

}  // namespace
