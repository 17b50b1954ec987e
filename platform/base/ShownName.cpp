/*
 * Copies a file name for display, passing printable ASCII through unchanged and otherwise decoding
 * it character by character to spell out directional controls between two isolate marks.
 */
#include "platform/base/ShownName.h"

#include <cstdio>

#include "platform/base/Utf8.h"

namespace pictavo {

bool IsDirectionalControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string ShownName(std::string_view name) {
  bool plain = true;
  for (const char c : name)
    plain = plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  if (plain) return std::string(name);
  std::string shown;
  shown.reserve(name.size() + 16);
  utf8::AppendCodePoint(shown, 0x2068);
  for (size_t pos = 0; pos < name.size();) {
    // Remembers where the character began, so that an ordinary one is copied with its own bytes
    // and not encoded anew.
    const size_t start = pos;
    const char32_t c = utf8::Decode(name, pos);
    if (IsDirectionalControl(c)) {
      char code[16];
      std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(c));
      shown += code;
    } else {
      shown.append(name.substr(start, pos - start));
    }
  }
  utf8::AppendCodePoint(shown, 0x2069);
  return shown;
}

}  // namespace pictavo
