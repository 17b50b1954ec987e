/*
 * Plants INI files in a scratch folder and checks what the profile calls read from them, write to
 * them and refuse. Most tests go through Get, which turns one lookup into a string, while the
 * listing test uses List to see the raw buffer with its NULs. The tests for writing compare the
 * file's bytes as well as the values, since a write has to leave the other lines alone. Tables of
 * cases cover encodings, number forms and files that are not plain settings files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/Ini.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace {

// One file holds the awkward forms together: a byte-order mark before a comment, blanks around a
// key and its value, quotes, an empty value, a number with letters after it, a key without an
// equals sign, and a second [general] section that differs from the first only in case. The
// literal's line ends are bare newlines.
const char kLanguageFile[] =
    "\xEF\xBB\xBF; Deutsch\n"
    "[General]\n"
    "  Language = Deutsch  \n"
    "Quoted=\"  spaced  \"\n"
    "Empty=\n"
    "Number= 42abc\n"
    "Negative=-7\n"
    "NoEquals\n"
    "[general]\n"
    "Language=Second\n"
    "[Other]\n"
    "Key=Value\n";

std::string Get(const char* section, const char* key, const char* fallback, const std::string& file) {
  char buffer[256];
  const DWORD n = GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file.c_str());
  // The string is built from the returned count and not from the terminating NUL, so a wrong count
  // shows up as a wrong value. The 256-byte buffer leaves room for 255 characters, more than the
  // values used here.
  return std::string(buffer, n);
}

std::string List(const char* section, const std::string& file, DWORD size, DWORD& result) {
  // The buffer starts full of '#', so a byte the call did not write stays visible when the whole
  // buffer, NULs included, is compared.
  std::string buffer(size, '#');
  result = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file.c_str());
  return buffer;
}

// Each test gets its own folder holding a fresh language file. The folder is declared before the
// file name because members are initialised in that order and the name is built from the folder.
class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(file, kLanguageFile); }
  ScratchDir folder;
  std::string file = folder / "lang_deu.ini";
};

}  // namespace

TEST_F(IniTest, LooksUpValuesIgnoringCaseWithDefaults) {
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
  };
  // NoEquals is present as a line but gives the fallback, whereas Empty has an equals sign and
  // gives an empty string instead of its fallback "x". A null fallback counts as an empty one and
  // does no harm when the key is found.
  const Case kCases[] = {
      {"general", "LANGUAGE", "x", "Deutsch"},   // first of duplicate sections, trimmed
      {"General", "Quoted", "x", "  spaced  "},  // quotes removed, inside kept
      {"General", "Empty", "x", ""},
      {"General", "NoEquals", "fallback", "fallback"},
      {"General", "Missing", "default  ", "default"},  // trailing blanks of the default go
      {"Absent", "Language", "d", "d"},
      {"Other", "key", nullptr, "Value"},
      {"Other", "Missing", nullptr, ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(Get(c.section, c.key, c.fallback, file), c.expected) << c.key;
  // A file that does not exist still yields the fallback; only the last error tells this from a
  // missing key.
  EXPECT_EQ(Get("General", "Language", "fallback", folder / "absent.ini"), "fallback");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(IniTest, TruncatesToTheBuffer) {
  char small[4];
  // Four bytes hold three characters and the NUL, so "Deutsch" is cut to "Deu" and the count is 3,
  // without the NUL.
  EXPECT_EQ(GetPrivateProfileString("General", "Language", "", small, sizeof small, file.c_str()), 3u);
  EXPECT_STREQ(small, "Deu");
  // With a size of zero there is no room even for a NUL, and the count is zero.
  EXPECT_EQ(GetPrivateProfileString("General", "Language", "", small, 0, file.c_str()), 0u);
}

TEST_F(IniTest, ListsSectionAndKeyNames) {
  DWORD result = 0;
  std::string sections = List(nullptr, file, 64, result);
  // "General" and its NUL make 8, "Other" and its NUL make 6, together 14; the NUL that closes the
  // list is not counted. The second [general] is not listed again.
  EXPECT_EQ(result, 14u);
  EXPECT_EQ(sections.substr(0, 15), std::string("General\0Other\0\0", 15));

  char keys[128];
  result = GetPrivateProfileString("GENERAL", nullptr, "", keys, sizeof keys, file.c_str());
  // The lengths with their NULs are 9, 7, 6, 7, 9 and 9, which add up to 47. NoEquals is listed
  // although a lookup of it gives the fallback, and Language appears once, from the first section.
  // The length must be given because the literal contains NULs.
  const std::string expected("Language\0Quoted\0Empty\0Number\0Negative\0NoEquals\0", 47);
  EXPECT_EQ(std::string(keys, result), expected);
  EXPECT_EQ(keys[result], '\0');

  // A list that does not fit is cut and ends with two NULs.
  std::string cut = List(nullptr, file, 10, result);
  // A cut list reports the buffer size less 2: of 10 bytes, 8 carry "General" and its NUL, and the
  // last two are the closing NULs.
  EXPECT_EQ(result, 8u);
  EXPECT_EQ(cut, std::string("General\0\0\0", 10));

  // Starting from 99 shows that the zero comes from the call and is not left over.
  result = 99;
  List(nullptr, folder / "absent.ini", 8, result);
  EXPECT_EQ(result, 0u);
}

TEST_F(IniTest, ReadsNumbers) {
  struct Case {
    const char* key;
    INT fallback;
    UINT expected;
  };
  // Digits are read up to the first other character, so "42abc" gives 42. "-7" comes back as the
  // unsigned value with the same bits, 4294967289 for a 32-bit UINT. An empty value gives the
  // fallback 9, but "Deutsch", which is present and has no digits, gives 0 and not the fallback 5.
  const Case kCases[] = {
      {"Number", 5, 42},  {"Negative", 5, static_cast<UINT>(-7)}, {"Missing", 5, 5}, {"Empty", 9, 9},
      {"Language", 5, 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(GetPrivateProfileInt("General", c.key, c.fallback, file.c_str()), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileInt("General", "version", 0, (folder / "absent.ini").c_str()), 0u);
}

TEST_F(IniTest, SeesAFileReplacedOnDisk) {
  // This first read matters: if the reader keeps a parsed copy, it now holds the old value, and
  // the lookup after the rewrite must not be answered from it.
  EXPECT_EQ(Get("Other", "Key", "", file), "Value");
  WriteWholeFile(file, "[Other]\nKey=Changed value\n");
  EXPECT_EQ(Get("Other", "Key", "", file), "Changed value");
}

// Notepad's "Unicode" (UTF-16 with its byte-order mark, either order) and UTF-16 saved by editors
// without the mark read as the same text; a write keeps the values and writes the file in UTF-8
// from then on.
TEST_F(IniTest, ReadsAFileSavedAsUtf16) {
  // The last character lies above U+FFFF, so it takes two UTF-16 units, D83D and DCF7, and has to
  // come out as one four-byte UTF-8 sequence. A reader that converted unit by unit would fail
  // here.
  const std::u16string text = u"[STRING]\r\n5164=Fotos können nicht mehr gelesen werden \U0001F4F7\r\n";
  const std::string expected = "Fotos k\xC3\xB6nnen nicht mehr gelesen werden \xF0\x9F\x93\xB7";
  struct Case {
    const char* name;
    bool little;
    bool mark;
  };
  for (const Case& c : {Case{"le.ini", true, true}, Case{"be.ini", false, true},
                        Case{"le-bare.ini", true, false}, Case{"be-bare.ini", false, false}}) {
    SCOPED_TRACE(c.name);
    std::string bytes = !c.mark ? "" : c.little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
      // Each unit is split into bytes by hand, so the order does not depend on the machine: '['
      // becomes 5B 00 in the little-endian file and 00 5B in the other.
      const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      bytes += c.little ? std::string{low, high} : std::string{high, low};
    }
    const std::string path = folder / c.name;
    WriteWholeFile(path, bytes);
    EXPECT_EQ(Get("String", "5164", "", path), expected);
    ASSERT_TRUE(WritePrivateProfileString("STRING", "5165", "neu", path.c_str()));
    // Key 5164 is read again because the write has re-encoded the text around the new key; a
    // byte-level append to UTF-16 would have spoilt it.
    EXPECT_EQ(Get("String", "5164", "", path), expected);
    EXPECT_EQ(Get("String", "5165", "", path), "neu");
  }
}

// The encoding is decided by the text, never by one zero byte: a UTF-8 file padded with zero
// bytes at its end (as a crash or a bad copy leaves it) reads as UTF-8 whether its size is even or
// odd; a byte-order mark and the zero-byte pattern of UTF-16 without one read as UTF-16. Bytes
// that are no text give no values and are left as they are by a write, which fails.
TEST_F(IniTest, TheEncodingIsDecidedByTheText) {
  const std::string german = "[STRING]\r\n62000=Unbenannt \xC3\x84\xC3\x96\xC3\x9C\r\n";
  const std::string expected = "Unbenannt \xC3\x84\xC3\x96\xC3\x9C";
  // Decode moves pos forward itself, which is why the loop has no step. Two bytes per character
  // are enough because the sample has nothing above U+FFFF; a character beyond that would need a
  // surrogate pair here.
  const auto utf16 = [&](bool little) {
    std::string bytes;
    for (size_t pos = 0; pos < german.size();) {
      const char32_t c = pictavo::utf8::Decode(german, pos);
      const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  };
  // The padding is chosen by the text's own parity, so the total is even in both cases: 34 bytes
  // of text and 584 zeros make 618. The odd case in the table adds one more zero.
  const std::string evenPadded = german + std::string(german.size() % 2 == 0 ? 584 : 583, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    pictavo::ini::IniText read;
    const char* value;  // what key 62000 gives
  };
  // Cases with zero bytes inside pass an explicit length, since a plain literal would end at the
  // first zero. The picture's final "a" is a separate literal because it would otherwise be read
  // as part of the hex escape before it. The latin-1 case has a byte that is not valid UTF-8 and
  // comes back unchanged.
  const Case kCases[] = {
      {"utf8", german, pictavo::ini::IniText::kUtf8, expected.c_str()},
      {"utf8, zero padding, even size", evenPadded, pictavo::ini::IniText::kUtf8, expected.c_str()},
      {"utf8, zero padding, odd size", evenPadded + std::string(1, '\0'), pictavo::ini::IniText::kUtf8,
       expected.c_str()},
      {"utf8 with its mark, padded", "\xEF\xBB\xBF" + evenPadded, pictavo::ini::IniText::kUtf8,
       expected.c_str()},
      {"utf16le with its mark", "\xFF\xFE" + utf16(true), pictavo::ini::IniText::kUtf16Le, expected.c_str()},
      {"utf16le without a mark", utf16(true), pictavo::ini::IniText::kUtf16Le, expected.c_str()},
      {"utf16be without a mark", utf16(false), pictavo::ini::IniText::kUtf16Be, expected.c_str()},
      {"utf16le without a mark, padded", utf16(true) + std::string(6, '\0'), pictavo::ini::IniText::kUtf16Le,
       expected.c_str()},
      {"latin-1", "[STRING]\r\n62000=Unbenannt \xC4\r\n", pictavo::ini::IniText::kCodePage, "Unbenannt \xC4"},
      {"utf8 with a stray zero byte in a comment", std::string("; old\0\r\n", 8) + german,
       pictavo::ini::IniText::kUtf8, expected.c_str()},
      {"no text: a picture saved under the name",
       std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1F\xF3\xFF"
                   "a",
                   33),
       pictavo::ini::IniText::kUnreadable, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The decoder gets its own copy, so c.bytes remains the reference for the file written below
    // and for the comparison after a refused write.
    std::string decoded = c.bytes;
    EXPECT_EQ(pictavo::ini::DecodeIniText(decoded), c.read);
    // The cases share one path, so a result or encoding remembered from the previous round would
    // show as a wrong value in the next.
    const std::string path = folder / "lang.ini";
    WriteWholeFile(path, c.bytes);
    EXPECT_EQ(Get("STRING", "62000", "", path), c.value);
    const bool unreadable = c.read == pictavo::ini::IniText::kUnreadable;
    EXPECT_EQ(pictavo::ini::IniFileProblem(path), unreadable ? "its text is neither UTF-8 nor UTF-16" : "");
    EXPECT_EQ(WritePrivateProfileString("STRING", "62001", "neu", path.c_str()), unreadable ? FALSE : TRUE);
    if (unreadable) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
      EXPECT_EQ(ReadWholeFile(path), c.bytes) << "left as it was";
    } else {
      // The old value is read again because the write may have changed the file's encoding, and it
      // must not change what the key gives.
      EXPECT_EQ(Get("STRING", "62000", "", path), c.value) << "after a write";
      EXPECT_EQ(Get("STRING", "62001", "", path), "neu");
    }
  }
}

TEST_F(IniTest, WritesKeepOtherLinesAndComments) {
  const std::string path = folder / "settings.ini";
  WriteWholeFile(path, "; kept\r\n[General]\r\nLanguage=English\r\n\r\n[Other]\r\nKey=Value\r\n");
  // The four writes cover the different edits: a value replaced in place although the case
  // differs, a key added after the last one of its section and before the blank line, a section
  // appended after a blank line, and a key deleted by a null value while its header stays. The new
  // lines take the file's CRLF ends.
  ASSERT_TRUE(WritePrivateProfileString("general", "LANGUAGE", "Deutsch", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("General", "Added", "1", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("New", "Key", "v", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Other", "Key", nullptr, path.c_str()));
  EXPECT_EQ(ReadWholeFile(path),
            "; kept\r\n[General]\r\nLanguage=Deutsch\r\nAdded=1\r\n\r\n[Other]\r\n\r\n[New]\r\nKey=v\r\n");
  EXPECT_EQ(Get("General", "Added", "", path), "1");

  // A null key removes the whole section, here the [Other] header left empty by the earlier delete
  // together with the blank line after it.
  ASSERT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, path.c_str()));
  EXPECT_EQ(ReadWholeFile(path),
            "; kept\r\n[General]\r\nLanguage=Deutsch\r\nAdded=1\r\n\r\n[New]\r\nKey=v\r\n");
}

TEST_F(IniTest, WritesCreateTheFileAndReportFailures) {
  const std::string path = folder / "new.ini";
  ASSERT_TRUE(WritePrivateProfileString("General", "version", "805", path.c_str()));
  // A file that did not exist gets bare newlines, unlike the one above, whose CRLF ends were
  // carried on.
  EXPECT_EQ(ReadWholeFile(path), "[General]\nversion=805\n");
  EXPECT_EQ(GetPrivateProfileInt("General", "Version", 0, path.c_str()), 805u);

  // Only the file itself is created, not its folder: the write fails and the folder must still be
  // absent afterwards.
  EXPECT_FALSE(WritePrivateProfileString("General", "x", "1", (folder / "absent/new.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(Exists(folder / "absent"));
}

// A settings file a template or a data folder brings is read only when it is a plain file of a
// settings file's size: a named pipe is not waited on and a sparse gigabyte is not read; the
// values are then the defaults, at once.
TEST(IniBounds, OnlyAPlainFileOfASettingsFilesSizeIsRead) {
  struct Case {
    const char* what;
    void (*plant)(const std::string& path);
    const char* value;
  };
  // Opening a named pipe for reading normally blocks until a writer comes, so a reader that did
  // not check the file type would hang this test instead of failing it.
  const Case kCases[] = {
      {"a plain file", [](const std::string& path) { WriteWholeFile(path, "[default]\nSize=4x4\n"); }, "4x4"},
      {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "none"},
      {"a sparse gigabyte",
       [](const std::string& path) {
         // The file starts with the same readable text as the plain one, so "none" can come only
         // from its size and not from a missing key. Growing it with resize_file adds zeros
         // without writing a gigabyte.
         WriteWholeFile(path, "[default]\nSize=4x4\n");
         std::filesystem::resize_file(path, 1ull << 30);
       },
       "none"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir folder;
    const std::string file = folder / "default.ini";
    c.plant(file);
    EXPECT_EQ(Get("default", "Size", "none", file), c.value);
    // A writer never takes an unread file for an empty one.
    if (std::string(c.value) == "none") {
      // If the writer treated an unread file as empty, it would replace the contents with just the
      // new key, so the call must fail and the later lookup still give the fallback.
      EXPECT_FALSE(WritePrivateProfileString("default", "Size", "1x1", file.c_str()));
      EXPECT_EQ(Get("default", "Size", "none", file), "none");
    }
  }
}
