// Text escaped for XML, so that a reader gets back exactly what was given: the data model's
// writer and every control file the program writes for the disc tools use it.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::xml {

// Appends UTF-8 `text` escaped for a quoted attribute value (inAttribute) or for element text.
// & < > always become references. In an attribute both quotes do too, so either may enclose the
// value, and so do tab and line ends, which a reader would turn into spaces; a carriage return
// in text does too, since a reader folds it into the line feed. Characters XML 1.0 has no way to
// carry (control characters other than tab and line ends) are left out; invalid UTF-8 becomes
// U+FFFD.
void AppendEscaped(std::string& out, std::string_view text, bool inAttribute);

// Whether escaping gives a reader back exactly `text`: valid UTF-8 without a character XML 1.0
// cannot carry. A file name an XML file names for another program must pass, or be refused:
// escaping would leave characters out and name another file. "a&b\n" -> true, "a\x01b" -> false.
bool Carries(std::string_view text);

inline std::string EscapeAttribute(std::string_view text) {
  std::string out;
  AppendEscaped(out, text, /*inAttribute=*/true);
  return out;
}

inline std::string EscapeText(std::string_view text) {
  std::string out;
  AppendEscaped(out, text, /*inAttribute=*/false);
  return out;
}

}  // namespace pictavo::xml
