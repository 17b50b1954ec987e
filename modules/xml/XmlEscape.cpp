#include "modules/xml/XmlEscape.h"

#include "platform/base/Utf8.h"

namespace pictavo::xml {

namespace {

bool IsUnrepresentable(char32_t cp) {
  return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (const wchar_t wc : pictavo::utf8::ToWide(text)) {
    const auto cp = static_cast<char32_t>(wc);
    switch (cp) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += inAttribute ? "&quot;" : "\"";
        continue;
      case '\'':
        out += inAttribute ? "&apos;" : "'";
        continue;
      case '\r':
        out += "&#13;";
        continue;
      case '\n':
        out += inAttribute ? "&#10;" : "\n";
        continue;
      case '\t':
        out += inAttribute ? "&#9;" : "\t";
        continue;
      default:
        break;
    }
    if (IsUnrepresentable(cp)) continue;
    pictavo::utf8::AppendCodePoint(out, cp);
  }
}

}  // namespace pictavo::xml
