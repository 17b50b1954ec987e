/*
 * Checks how a typed name becomes one usable file name, for a file system or for a disc, and how
 * it is joined to a folder. CheckUserFileName returns the text together with whether it was
 * altered, and NameRoad picks the rules: at most 255 bytes for a file system, and a further limit
 * of 64 characters for a disc. The table test compares exact results and then runs ExpectOneName,
 * which states the rules that hold whatever was typed.
 */
#include "platform/kernel/UserFileName.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Utf8.h"

using pictavo::path::CheckUserFileName;
using pictavo::path::NameRoad;

namespace {

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Whatever the check makes is one name a file system and a disc take: no separator, no control
// character, valid UTF-8, not "." or "..", within the limits.
void ExpectOneName(const std::string& name, NameRoad road) {
  // The explicit length of 3 keeps the NUL in the set of characters searched for; without it the
  // string would end before it.
  EXPECT_EQ(name.find_first_of(std::string("/\\\0", 3)), std::string::npos) << name;
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
  // control characters.
  for (const char c : name) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << name;
  // Repairing must change nothing, so a name cut in the middle of a character is caught here.
  EXPECT_EQ(pictavo::utf8::Repaired(name), name);
  EXPECT_NE(name, ".");
  EXPECT_NE(name, "..");
  EXPECT_LE(name.size(), 255u);
  if (road == NameRoad::kDisc) EXPECT_LE(pictavo::utf8::ToWide(name).size(), 64u);
}

}  // namespace

TEST(UserFileName, HostileNamesBecomeOneName) {
  struct Case {
    std::string typed;
    std::string onDisk;
    std::string onDisc;
  };
  const std::string japanese = Repeat("\xE5\x86\x99", 100);  // 300 bytes, 100 characters
  // Only leading dots are replaced, so "..\..\etc" keeps its second pair. Reserved device names
  // get "_" after the stem, as in "con_.txt", while COM0 and Console are not reserved. The
  // semicolon and the emoji are refused for discs only. Of the 300 bytes of the Japanese name, 85
  // characters of 3 bytes fill the 255 exactly, and a disc takes 64 characters.
  const Case kCases[] = {
      {"Summer 2026", "Summer 2026", "Summer 2026"},
      {"Été à Köln 東京", "Été à Köln 東京", "Été à Köln 東京"},
      {"../x", "___x", "___x"},
      {"a/b", "a_b", "a_b"},
      {"a\\b", "a_b", "a_b"},
      {"..\\..\\etc", "___.._etc", "___.._etc"},
      {".", "_", "_"},
      {"..", "__", "__"},
      {".hidden", "_hidden", "_hidden"},
      {"CON", "CON_", "CON_"},
      {"con.txt", "con_.txt", "con_.txt"},
      {"LPT9", "LPT9_", "LPT9_"},
      {"COM0", "COM0", "COM0"},
      {"Console", "Console", "Console"},
      {"ESC\x1b", "ESC_", "ESC_"},
      {"A\x1b"
       "B\x07"
       "C\x7f",
       "A_B_C_", "A_B_C_"},
      {std::string("nul\0byte", 8), "nul_byte", "nul_byte"},
      {"line\nbreak\ttab", "line_break_tab", "line_break_tab"},
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h", "a_b_c_d_e_f_g_h"},
      {"v1;2", "v1;2", "v1_2"},
      {"smile \xF0\x9F\x98\x80", "smile \xF0\x9F\x98\x80", "smile _"},
      {"caf\xE9", "caf\xC3\xA9", "caf\xC3\xA9"},  // a Latin-1 name from an old system
      {std::string(300, 'n'), std::string(255, 'n'), std::string(64, 'n')},
      {japanese, japanese.substr(0, 85 * 3), japanese.substr(0, 64 * 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    const auto disk = CheckUserFileName(c.typed, NameRoad::kFileSystem);
    EXPECT_EQ(disk.Str(), c.onDisk);
    // Altered has to be true exactly when the result differs from what was typed.
    EXPECT_EQ(disk.Altered(), c.onDisk != c.typed);
    ExpectOneName(disk.Str(), NameRoad::kFileSystem);
    const auto disc = CheckUserFileName(c.typed, NameRoad::kDisc);
    EXPECT_EQ(disc.Str(), c.onDisc);
    EXPECT_EQ(disc.Altered(), c.onDisc != c.typed);
    ExpectOneName(disc.Str(), NameRoad::kDisc);
  }
}

TEST(UserFileName, EmptyTakesTheFallbackAndTheReserveIsKept) {
  // Without a fallback an empty name stays empty and counts as unaltered, so the caller still has
  // to handle it. Taking the fallback counts as a change.
  EXPECT_EQ(CheckUserFileName("", NameRoad::kFileSystem).Str(), "");
  EXPECT_FALSE(CheckUserFileName("", NameRoad::kFileSystem).Altered());
  const auto fallback = CheckUserFileName("", NameRoad::kDisc, "ExtraFiles");
  EXPECT_EQ(fallback.Str(), "ExtraFiles");
  EXPECT_TRUE(fallback.Altered());
  // Room for a number the caller adds, on a character boundary.
  EXPECT_EQ(CheckUserFileName(std::string(300, 'n'), NameRoad::kFileSystem, {}, 10).Str(),
            std::string(245, 'n'));
  // 255 less the reserve of 10 leaves 245 bytes. At two bytes each, 122 characters use 244, and
  // the odd byte is left unused so that no character is split.
  EXPECT_EQ(CheckUserFileName(Repeat("\xC3\xA9", 200), NameRoad::kFileSystem, {}, 10).Str(),
            Repeat("\xC3\xA9", 122));
  // For a disc the reserve comes off the 64 characters, leaving 60.
  EXPECT_EQ(CheckUserFileName(std::string(100, 'd'), NameRoad::kDisc, {}, 4).Str(), std::string(60, 'd'));
  // Another replacement character where a caller has its own.
  EXPECT_EQ(CheckUserFileName("a/b", NameRoad::kFileSystem, {}, 0, '-').Str(), "a-b");
}

TEST(UserFileName, JoinsIntoOneFolder) {
  // The leading dots and the first slash become "___". The second ".." stays, but with no
  // separator left it can no longer climb out of the folder.
  const auto name = CheckUserFileName("../../etc/passwd", NameRoad::kFileSystem);
  EXPECT_EQ(pictavo::path::JoinUserFileName("/out/", name), "/out/___.._etc_passwd");
  // The folder may end in a slash or not, and one slash results either way. An empty folder adds
  // none, so "Trip" stays relative.
  EXPECT_EQ(pictavo::path::JoinUserFileName("/out", name, ".mp4"), "/out/___.._etc_passwd.mp4");
  EXPECT_EQ(pictavo::path::JoinUserFileName("", CheckUserFileName("Trip", NameRoad::kFileSystem)), "Trip");
}
