// The XML escaper the writer and the disc tools' control files share: what it writes for an
// attribute value and for element text.
#include "modules/xml/XmlEscape.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/xml/MenuEncoder.h"
#include "tests/support/HostileNames.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(XmlEscape, AttributeAndTextForms) {
  const struct {
    const char* what;
    std::string given;
    std::string attribute;
    std::string text;
  } cases[] = {
      {"plain", "plain", "plain", "plain"},
      {"empty", "", "", ""},
      {"markup", "a & b <c> d", "a &amp; b &lt;c&gt; d", "a &amp; b &lt;c&gt; d"},
      {"quotes", "say \"hi\" it's", "say &quot;hi&quot; it&apos;s", "say \"hi\" it's"},
      {"references stay literal", "&amp;", "&amp;amp;", "&amp;amp;"},
      {"tab and line ends", "a\tb\nc\r\nd", "a&#9;b&#10;c&#13;&#10;d", "a\tb\nc&#13;\nd"},
      {"control characters left out", std::string("bell\x07nul\x01"), "bellnul", "bellnul"},
      {"UTF-8 kept", "Zürich 日本 🎉", "Zürich 日本 🎉", "Zürich 日本 🎉"},
      {"invalid UTF-8", std::string("x\xff"), "x\xEF\xBF\xBD", "x\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pictavo::xml::EscapeAttribute(c.given), c.attribute);
    EXPECT_EQ(pictavo::xml::EscapeText(c.given), c.text);
  }
}

// What an XML file names for another program must come back exactly or not be written: escaping
// leaves out what XML cannot carry and would then name another file.
TEST(XmlEscape, CarriesOnlyWhatComesBackExactly) {
  const struct {
    std::string text;
    bool carried;
  } cases[] = {
      {"a\nb\r\tc'\"=\\#;<&-", true}, {"Zürich 日本 🎉", true},      {"", true},
      {std::string("a\x01b"), false}, {std::string("x\x7f"), true}, {std::string("x\xff"), false},
      {"\xEF\xBF\xBE", false},  // U+FFFE
  };
  for (const auto& c : cases)
    EXPECT_EQ(pictavo::xml::Carries(c.text), c.carried) << pictavo::test::Shown(c.text);
}

// spumux's control file names its highlight picture: xmllint reads every name back as it was
// given, and a name XML cannot carry gives no control file.
TEST(XmlEscape, SpumuxControlFileNamesThePictureExactly) {
  pictavo::test::ScratchDir dir;
  for (const std::string& name : pictavo::test::HostileNames()) {
    const std::string picture = "/menus/" + name + ".png";
    const std::string file = dir.Write("spu.xml", pictavo::menu::SpumuxControlText(true, picture, {}));
    const std::string read =
        pictavo::test::Capture({"xmllint", "--xpath", "string(/subpictures/stream/spu/@highlight)", file});
    EXPECT_EQ(read, picture + "\n") << pictavo::test::Shown(name);  // xmllint ends with a line feed
  }
  EXPECT_EQ(pictavo::menu::SpumuxControlText(true, std::string("/menus/bell\x07.png"), {}), "");
}

}  // namespace
