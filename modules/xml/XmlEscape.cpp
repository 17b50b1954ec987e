/*
 * Escapes UTF-8 text for XML and tells beforehand whether that would lose anything. Both functions
 * share IsUnrepresentable: Carries refuses text with such a character, while AppendEscaped
 * silently skips it. Callers needing an exact round trip must therefore ask Carries first.
 */
#include "modules/xml/XmlEscape.h"

#include "platform/base/Utf8.h"

namespace pictavo::xml {

namespace {

// The characters written as references, in an attribute value and in element text.
struct Form {
  char32_t ch;
  const char* attribute;
  const char* text;
};
constexpr Form kForms[] = {
    {'&', "&amp;", "&amp;"}, {'<', "&lt;", "&lt;"},    {'>', "&gt;", "&gt;"}, {'"', "&quot;", "\""},
    {'\'', "&apos;", "'"},   {'\r', "&#13;", "&#13;"}, {'\n', "&#10;", "\n"}, {'\t', "&#9;", "\t"},
};

bool IsUnrepresentable(char32_t cp) {
  return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF;
}

}  // namespace

bool Carries(std::string_view text) {
  // The loop has no step of its own: it relies on Decode moving pos forward.
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = pictavo::utf8::Decode(text, pos);
    if (cp == pictavo::utf8::kInvalid || IsUnrepresentable(cp)) return false;
  }
  return true;
}

void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (const wchar_t wc : pictavo::utf8::ToWide(text)) {
    const auto cp = static_cast<char32_t>(wc);
    // Stays null for a character with no entry in kForms, which is then copied unchanged.
    const Form* form = nullptr;
    for (const Form& f : kForms)
      if (f.ch == cp) form = &f;
    if (form != nullptr)
      out += inAttribute ? form->attribute : form->text;
    else if (!IsUnrepresentable(cp))
      pictavo::utf8::AppendCodePoint(out, cp);
  }
}

}  // namespace pictavo::xml
