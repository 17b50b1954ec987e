// File names that lists and command lines handed to other programs must carry as they are: each
// character a list format or a command line might read as something else.
#pragma once

#include <string>
#include <vector>

namespace pictavo::test {

// One name per character that means something to some format: line ends, tab, quotes, graft
// points' '=' and '\', comment and command separators, markup, and a leading '-' (an option).
inline const std::vector<std::string>& HostileNames() {
  static const std::vector<std::string> names = {"a\nb", "a\rb", "a\tb", "a'b", "a\"b", "a=b",
                                                 "a\\b", "#a",   "a;b",  "a<b", "a&b",  "-a"};
  return names;
}

// A folder name whose line breaks would make a line-based list name another file of the machine.
inline constexpr const char* kLineBreakFolder = "q\n/etc/hostname\nx";

// The name as a test message shows it: control characters as escapes.
inline std::string Shown(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

}  // namespace pictavo::test
