#include "platform/shellapi/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace pictavo::shell {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Spaces and control characters end an address; bytes of UTF-8 (international names) do not.
bool AllPrintable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

}  // namespace

bool IsWebAddress(std::string_view text, WebSchemes schemes) {
  if (text.empty() || !AllPrintable(text)) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!StartsWithNoCase(text, scheme)) continue;
    const std::string_view rest = text.substr(scheme.size());
    // A host comes first: "http:///etc" names none.
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
  }
  return schemes == WebSchemes::kWebOrMail && StartsWithNoCase(text, "mailto:") && text.size() > 7;
}

}  // namespace pictavo::shell
