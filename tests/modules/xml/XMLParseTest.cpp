/*
 * Parses small XML documents through CXMLParse and checks what its getters return for a path and
 * an attribute name. One group of tests queries a single document held as text, parsed anew for
 * each test; the other writes files to a temporary folder and parses them by path. Both lean on
 * one contract: a getter either returns true and writes its output argument, or returns false and
 * leaves that argument alone. For this reason outputs are often preset to a value that no
 * successful read would give. The file tests also check the thread's last error after a failed
 * parse, so they clear it first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "modules/xml/XMLParse.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/base/LastError.h"
#include "tests/modules/xml/XmlFixtures.h"

namespace {

// A skin, effect lists and a text-effect list in the shapes the program reads them.
constexpr char kDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
  <skins>
    <skin folder="default"/>
    <window_color main_dlg="#D6E4F2" organize_page="EAF1F8" menu_page="12, 34, 56" burn_page="255"/>
    <general_tab_control color_normal="#000000" height_off="3" height_delta="24"/>
    <album_button button_height="28" button_count="2">
      <button id="0" x="4" y="5" width="40" height="30" tips="Add album"/>
      <button id="1" x="48" y="5" width="40" height="30" tips="Remove &amp; delete"/>
    </album_button>
    <skin_minor>
      <output_format_group folder="formats" bk_color="#E8E8E8">
        <bitmap id="0" file="avi.bmp"/>
        <bitmap id="15" file="mp4.bmp"/>
      </output_format_group>
    </skin_minor>
  </skins>
  <effect count="2">
    <item id="0" name="Fade in" duration="6">fade.avi</item>
    <item id="1" name="Roll" duration="oops"><![CDATA[roll & spin.avi]]></item>
  </effect>
  <TEXT_EFFECT count="9">
    <data id="8" font="Sans"/>
  </TEXT_EFFECT>
  <menu folder="19basic">Basic</menu>
</root>
)";

// Each test gets its own reader, because the framework builds a new fixture object per test. The
// fatal assertion in SetUp keeps a test body from running against a document that did not parse.
class ParsedDocument : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_xml.InitXMLParseFromText(kDocument)); }
  CXMLParse m_xml;
};

// Every path form the program builds, with the text attribute it reads.
struct TextCase {
  const char* path;
  const char* attribute;
  const char* expected;
};
// The id predicates pick one of several siblings: [@id="1"] must reach the second button, not the
// first. Its tips are written with &amp; in the document and must come back as a plain ampersand.
const TextCase kTextCases[] = {
    {"//skins/skin", "folder", "default"},
    {"//skins/album_button/button[@id=\"1\"]", "tips", "Remove & delete"},
    {"//skins/skin_minor/output_format_group", "folder", "formats"},
    {"//skins/skin_minor/output_format_group/bitmap[@id=\"15\"]", "file", "mp4.bmp"},
    {"//effect/item[@id=\"0\"]", "name", "Fade in"},
    {"//TEXT_EFFECT/data[@id=\"8\"]", "font", "Sans"},
    {"//menu", "folder", "19basic"},
    {"/root/skins/skin", "folder", "default"},
};

TEST_F(ParsedDocument, TextAttributesOfEveryPathForm) {
  for (const auto& c : kTextCases) {
    // No expected value is "preset", so a getter that returned true without writing would still
    // fail the comparison.
    CString value = "preset";
    EXPECT_TRUE(m_xml.GetElementAttribute(c.path, c.attribute, value)) << c.path;
    EXPECT_EQ(value, c.expected) << c.path;
  }
}

TEST_F(ParsedDocument, PathsBuiltWithFormatLikeTheCallers) {
  CString path;
  path.Format("//skins/%s/%s", "skin_minor", "output_format_group");
  path += "/bitmap[@id=";
  // The closing quote and bracket come with the number, so the three steps give
  // //skins/skin_minor/output_format_group/bitmap[@id="0"], which selects avi.bmp and not the
  // bitmap with id 15.
  path.AppendFormat("\"%d\"]", 0);
  CString file;
  EXPECT_TRUE(m_xml.GetElementAttribute(path, "file", file));
  EXPECT_EQ(file, "avi.bmp");

  path.Format("//skins/%s", "album_button");
  int height = 0;
  EXPECT_TRUE(m_xml.GetElementAttribute(path, "button_height", height));
  EXPECT_EQ(height, 28);
}

// Whatever is missing or unreadable leaves the caller's preset value in place.
struct MissCase {
  const char* path;
  const char* attribute;
};
const MissCase kMisses[] = {
    {"//skins/nothing", "folder"},                    // no such element
    {"//skins/skin", "colour"},                       // no such attribute
    {"//skins/album_button/button[@id=\"7\"]", "x"},  // no such id
    {"//skins/skin_minor/misc_bitmap/bitmap[@id=\"0\"]", "file"},
    {"//skins/[", "folder"},  // not an expression
    {"", "folder"},
    {nullptr, "folder"},
    {"//skins/skin", nullptr},
    {"//skins/skin/@folder", "folder"},  // selects an attribute, not an element
};

TEST_F(ParsedDocument, MissingElementOrAttributeLeavesTheVariable) {
  for (const auto& c : kMisses) {
    CString text = "preset";
    int number = -7;
    DWORD color = 0x123456;
    const std::string what = c.path ? c.path : "(null)";
    // The same miss goes through the text, integer and colour getters, since each has its own
    // output to leave untouched.
    EXPECT_FALSE(m_xml.GetElementAttribute(c.path, c.attribute, text)) << what;
    EXPECT_FALSE(m_xml.GetElementAttribute(c.path, c.attribute, number)) << what;
    EXPECT_FALSE(m_xml.GetElementAttributeColor(c.path, c.attribute, color)) << what;
    EXPECT_EQ(text, "preset") << what;
    EXPECT_EQ(number, -7) << what;
    EXPECT_EQ(color, 0x123456u) << what;
  }
  CString text = "preset";
  EXPECT_FALSE(m_xml.GetElementText("//skins/nothing", text));
  EXPECT_EQ(text, "preset");
}

TEST_F(ParsedDocument, IntegersAreWholeDecimalsOnly) {
  struct Case {
    const char* path;
    const char* attribute;
    bool read;
    int value;
  };
  // Rows marked false expect -1, the value preset in the loop, so they check both the refusal and
  // the unchanged output.
  const Case cases[] = {
      {"//skins/album_button", "button_count", true, 2},
      {"//skins/album_button/button[@id=\"1\"]", "x", true, 48},
      {"//effect", "count", true, 2},
      {"//effect/item[@id=\"0\"]", "duration", true, 6},
      {"//effect/item[@id=\"1\"]", "duration", false, -1},  // "oops"
      {"//skins/skin", "folder", false, -1},
      {"//skins/window_color", "main_dlg", false, -1},
  };
  for (const auto& c : cases) {
    int value = -1;
    // Compares with TRUE itself, so another nonzero result would not pass.
    EXPECT_EQ(m_xml.GetElementAttribute(c.path, c.attribute, value), c.read ? TRUE : FALSE) << c.attribute;
    EXPECT_EQ(value, c.value) << c.path << " " << c.attribute;
  }
}

TEST_F(ParsedDocument, ColoursInEveryNotationAndHeightsAsNumbers) {
  struct Case {
    const char* attribute;
    const char* path;
    DWORD value;
  };
  // RGB puts red in the lowest byte, so the digits of "#D6E4F2" end up reversed as 0xF2E4D6. The
  // leading # is optional, as organize_page shows. "12, 34, 56" gives 12 + 34 * 256 + 56 * 65536,
  // while a lone "255" stays 255, the same number as pure red.
  const Case cases[] = {
      {"main_dlg", "//skins/window_color", RGB(0xD6, 0xE4, 0xF2)},
      {"organize_page", "//skins/window_color", RGB(0xEA, 0xF1, 0xF8)},
      {"menu_page", "//skins/window_color", RGB(12, 34, 56)},
      {"burn_page", "//skins/window_color", 255},  // a decimal is the value itself
      {"color_normal", "//skins/general_tab_control", RGB(0, 0, 0)},
      {"height_off", "//skins/general_tab_control", 3},
      {"height_delta", "//skins/general_tab_control", 24},
  };
  for (const auto& c : cases) {
    // RGB leaves the top byte zero, so this preset cannot be mistaken for a colour, and the black
    // of color_normal has to be really written as 0.
    DWORD value = 0xFFFFFFFF;
    EXPECT_TRUE(m_xml.GetElementAttributeColor(c.path, c.attribute, value)) << c.attribute;
    EXPECT_EQ(value, c.value) << c.attribute;
  }
}

TEST_F(ParsedDocument, ElementTextIncludesCdataAndEntities) {
  struct Case {
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      {"//effect/item[@id=\"0\"]", "fade.avi"},
      {"//effect/item[@id=\"1\"]", "roll & spin.avi"},
      {"//menu", "Basic"},
      {"//skins/skin", ""},  // present but empty: read as empty
  };
  for (const auto& c : cases) {
    // The empty skin element must replace this with an empty string and return true, unlike a
    // missing element, which keeps it.
    CString text = "preset";
    EXPECT_TRUE(m_xml.GetElementText(c.path, text)) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
  }
}

TEST(XMLParseFile, ReadsFilesWithEitherSeparator) {
  const std::string path = xmltest::WriteTemp("sep/skin.xml", R"(<skins><skin folder="blue"/></skins>)");
  std::string windowsStyle = path;
  // Changes every separator, the leading one included, so the whole path has to be translated
  // before the file can be opened.
  for (char& ch : windowsStyle)
    if (ch == '/') ch = '\\';
  for (const std::string& p : {path, windowsStyle}) {
    // A new reader for each spelling, so the second cannot pass on the document loaded by the
    // first.
    CXMLParse xml;
    ASSERT_TRUE(xml.InitXMLParse(CString(p))) << p;
    CString folder;
    EXPECT_TRUE(xml.GetElementAttribute("//skins/skin", "folder", folder));
    EXPECT_EQ(folder, "blue");
  }
}

// Damaged, empty and missing files fail cleanly, and a reader that failed holds nothing (even
// if it held a good document before).
TEST(XMLParseFile, BadFilesGiveZeroAndAnEmptyReader) {
  struct Case {
    const char* name;
    // Carries no length, so the content written ends at the first zero byte: garbage.xml gets
    // eight bytes.
    const char* bytes;  // null: no file at all
    DWORD error;
  };
  const Case cases[] = {
      {"truncated.xml", "<skins><skin folder=\"blue\"/>", ERROR_INVALID_DATA},
      {"garbage.xml", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", ERROR_INVALID_DATA},
      {"empty.xml", "", ERROR_INVALID_DATA},
      {"blank.xml", "  \n\t ", ERROR_INVALID_DATA},
      {"twoRoots.xml", "<a/><b/>", ERROR_INVALID_DATA},
      {"missing.xml", nullptr, ERROR_FILE_NOT_FOUND},
  };
  const std::string good = xmltest::WriteTemp("good.xml", R"(<skins><skin folder="blue"/></skins>)");
  for (const auto& c : cases) {
    const std::string path =
        c.bytes ? xmltest::WriteTemp(c.name, c.bytes) : (xmltest::TempFolder() / c.name).string();
    CXMLParse xml;
    // Loads a good document first: if the failed parse below kept the old tree, the query after it
    // would find "blue".
    ASSERT_TRUE(xml.InitXMLParse(CString(good)));
    // Cleared after the good parse and right before the bad one, so the code checked next can only
    // come from the failure.
    SetLastError(0);
    EXPECT_FALSE(xml.InitXMLParse(CString(path))) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    CString folder = "preset";
    EXPECT_FALSE(xml.GetElementAttribute("//skins/skin", "folder", folder)) << c.name;
    EXPECT_EQ(folder, "preset");
  }
  CXMLParse xml;
  EXPECT_FALSE(xml.InitXMLParse(CString("")));
  EXPECT_FALSE(xml.InitXMLParse(CString(xmltest::TempFolder().string())));  // a folder
  CString text = "preset";
  EXPECT_FALSE(xml.GetElementText("//skins", text));  // never parsed
  EXPECT_EQ(text, "preset");
}

// A file that cannot be read fails, whether its permissions forbid it (where they bind) or the
// read itself fails (a failing disk; injected, so the superuser runs it too).
TEST(XMLParseFile, UnreadableFileFails) {
  const std::string path = xmltest::WriteTemp("locked.xml", "<a/>");
  {
    // The fault lasts only for this block. The file is well formed, so nothing but the injected
    // read error can make the parse fail.
    pictavo::faults::ScopedFileFault fault(pictavo::faults::FileStep::kRead, 1, EIO);
    CXMLParse xml;
    SetLastError(0);
    EXPECT_FALSE(xml.InitXMLParse(CString(path)));
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  }
  CXMLParse readable;
  EXPECT_TRUE(readable.InitXMLParse(CString(path)));  // the fault was the only trouble
  // The superuser is not bound by permission bits and would open the file anyway.
  if (geteuid() != 0) {
    std::filesystem::permissions(path, std::filesystem::perms::none);
    CXMLParse xml;
    EXPECT_FALSE(xml.InitXMLParse(CString(path)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The checks above are non-fatal, so access is restored even when one of them fails.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
}

}  // namespace
