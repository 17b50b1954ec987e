/*
 * Formats dates and the language tag from the current language file, checking each value before
 * use and falling back to a fixed one. NumbersOnly is the gate: LanguageDateText walks the format
 * without length or letter checks of its own and relies on its having passed.
 */
#include "services/LangDate.h"

#include <cctype>
#include <string_view>

#include "services/LanguageFile.h"

namespace {

bool NumbersOnly(std::string_view format) {
  if (format.empty() || format.size() > 64) return false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // A lone % at the end is refused, which lets LanguageDateText step past a % without testing
    // the length.
    if (++i == format.size()) return false;
    if (std::string_view("YmdHMS%").find(format[i]) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::string LanguageDateText(const std::tm& when, bool withTime) {
  const char* fallback = withTime ? "%Y-%m-%d %H:%M" : "%Y-%m-%d";
  const CString own = ReadLangValue("General", withTime ? "DateTimeFormat" : "DateFormat");
  const std::string format = NumbersOnly(own.View()) ? std::string(own.View()) : fallback;
  std::string text;
  const auto two = [&](int value) {
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
  };
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text += format[i];
      continue;
    }
    switch (format[++i]) {
      case 'Y':
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give 2026 and 12.
        text += std::to_string(when.tm_year + 1900);
        break;
      case 'm':
        two(when.tm_mon + 1);
        break;
      case 'd':
        two(when.tm_mday);
        break;
      case 'H':
        two(when.tm_hour);
        break;
      case 'M':
        two(when.tm_min);
        break;
      case 'S':
        two(when.tm_sec);
        break;
      // Only %% reaches this case, since NumbersOnly lets no other letter through.
      default:
        text += '%';
        break;
    }
  }
  return text;
}

std::string LanguageTag() {
  const CString own = ReadLangValue("General", "LanguageTag");
  const std::string_view tag = own.View();
  // Letters, digits and hyphens up to 35 characters pass: "de-AT" is kept, while "de_AT" gives
  // "en".
  bool fits = !tag.empty() && tag.size() <= 35;
  for (const char c : tag) fits = fits && (std::isalnum(static_cast<unsigned char>(c)) || c == '-');
  return fits ? std::string(tag) : std::string("en");
}
