// The XML escaper the writer and the disc tools' control files share: what it writes for an
// attribute value and for element text.
#include "modules/xml/XmlEscape.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
