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

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A host name: dot-separated labels of letters, digits, hyphens and UTF-8 bytes (international
// names), none empty or starting or ending with a hyphen; one final dot is allowed. IPv4
// addresses are host names of this form too.
bool IsHostName(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  while (start <= host.size()) {
    const size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view label = host.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!IsAsciiAlnum(c) && c != '-' && static_cast<unsigned char>(c) < 0x80) return false;
    start = dot + 1;
  }
  return true;
}

// "[v6 address]": hexadecimal digits, colons and the dots of an embedded IPv4 address.
bool IsBracketedAddress(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  const std::string_view inside = host.substr(1, host.size() - 2);
  return inside.find(':') != std::string_view::npos && std::all_of(inside.begin(), inside.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
         });
}

// The part between "//" and the path: a host, optionally ":port". A user name ("user@") is
// refused: links of the program never carry one, and it hides the host that is opened.
bool IsAuthority(std::string_view authority) {
  std::string_view host = authority;
  const size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    host = authority.substr(0, colon);
  }
  return host.front() == '[' ? IsBracketedAddress(host) : IsHostName(host);
}

}  // namespace

bool IsWebAddress(std::string_view text, WebSchemes schemes) {
  if (text.empty() || !AllPrintable(text)) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!StartsWithNoCase(text, scheme)) continue;
    const std::string_view rest = text.substr(scheme.size());
    // A host name comes first: "http:///etc" names none, "http://x;reboot" none either.
    const std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    return !authority.empty() && IsAuthority(authority);
  }
  return schemes == WebSchemes::kWebOrMail && StartsWithNoCase(text, "mailto:") && text.size() > 7;
}

}  // namespace pictavo::shell
