// Which texts a link may hand the desktop's opener: web pages (and mail where asked), never a
// program's name, a local file, another scheme, or a text with spaces that would split into
// arguments.
#include <gtest/gtest.h>

#include "platform/shellapi/WebAddress.h"

namespace {

using pictavo::shell::IsWebAddress;
using pictavo::shell::WebSchemes;

TEST(WebAddress, OnlyWebPagesAndWhereAskedMail) {
  struct Case {
    const char* text;
    bool web;
    bool webOrMail;
  };
  const Case kCases[] = {
      {"https://example.org/pictavo/upgrade", true, true},
      {"http://127.0.0.1:8080/a?b=1#c", true, true},
      {"HTTPS://Example.org", true, true},
      {"https://bücher.example/seite", true, true},
      {"mailto:support@example.org", false, true},
      {"reboot", false, false},
      {"/usr/bin/reboot", false, false},
      {"./reboot", false, false},
      {"file:///etc/hostname", false, false},
      {"javascript:alert(1)", false, false},
      {"ftp://example.org/", false, false},
      {"https://", false, false},
      {"http:///etc/passwd", false, false},
      {"mailto:", false, false},
      {"", false, false},
      {"https://example.org/a b", false, false},
      {"https://example.org/\t--flag", false, false},
      {"https://example.org/\nreboot", false, false},
      {" https://example.org/", false, false},
      // The host is a host name, an IPv4 or a bracketed IPv6 address, with a port of digits.
      {"http://x;reboot", false, false},
      {"http://x$(reboot)/", false, false},
      {"http://example.org;rm/", false, false},
      {"http://user@example.org/", false, false},
      {"http://evil.example\\@example.org/", false, false},
      {"http://-x.example/", false, false},
      {"http://a..b/", false, false},
      {"http://example.org:80x/", false, false},
      {"http://example.org:/", false, false},
      {"http://[::1]:8080/a", true, true},
      {"http://[::1;x]/", false, false},
      {"http://example.org./a", true, true},
      {"http://localhost:631", true, true},
      {"https://x?y", true, true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsWebAddress(c.text), c.web) << c.text;
    EXPECT_EQ(IsWebAddress(c.text, WebSchemes::kWebOrMail), c.webOrMail) << c.text;
  }
}

}  // namespace
