/*
 * Converts between UTF-8 and wide text one code point at a time. Decode is the single reader: the
 * other functions that walk UTF-8 step with it, directly or through CharLength, so they agree on
 * where a character ends. It moves forward even on malformed input, which is what lets their loops
 * finish.
 */
#include "platform/base/Utf8.h"

#include <cstring>

namespace pictavo::utf8 {

char32_t Decode(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t extra;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    // `minimum` is the smallest code point that needs this many bytes. C0 80 would decode to 0,
    // below 0x80, and is refused as overlong.
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kInvalid;
  }
  // pos + extra is the index of the last byte needed. E3 81 alone gives 0 + 2 >= 2, so nothing is
  // read past the end.
  if (pos + extra >= text.size()) {  // the sequence is cut short
    ++pos;
    return kInvalid;
  }
  for (size_t i = 1; i <= extra; ++i) {
    const unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return kInvalid;
    }
    // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and (3 << 6) | 0x29 is
    // 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kInvalid;
  }
  pos += extra + 1;
  return cp;
}

void AppendCodePoint(std::string& out, char32_t cp) {
  // This range test also catches kInvalid, so a failed Decode result may be passed straight in.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string FromWide(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (wchar_t wc : wide) AppendCodePoint(out, static_cast<char32_t>(wc));
  return out;
}

std::wstring ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = Decode(text, pos);
    out.push_back(static_cast<wchar_t>(cp == kInvalid ? kReplacement : cp));
  }
  return out;
}

size_t CharLength(std::string_view text) {
  if (text.empty()) return 0;
  size_t pos = 0;
  static_cast<void>(Decode(text, pos));
  return pos;
}

std::string Repaired(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    // Decode moves pos, so the start is kept: a good character is copied from there unchanged, a
    // bad byte is read again from there as Latin-1.
    const size_t start = pos;
    const char32_t cp = Decode(text, pos);
    if (cp == kInvalid)
      AppendCodePoint(out, static_cast<unsigned char>(text[start]));
    else
      out.append(text.substr(start, pos - start));
  }
  return out;
}

std::string_view Prefix(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t used = 0;
  while (used < text.size()) {
    // The rest is not empty here, so the length is at least 1 and the loop advances.
    const size_t length = CharLength(text.substr(used));
    if (used + length > limit) break;
    used += length;
  }
  return text.substr(0, used);
}

size_t CopyToField(char* field, size_t size, std::string_view text) {
  if (field == nullptr || size == 0) return 0;
  // One byte is held back for the terminator, so the memset below has at least one byte to clear.
  const size_t used = Prefix(text, size - 1).size();
  std::memcpy(field, text.data(), used);
  std::memset(field + used, 0, size - used);
  return used;
}

}  // namespace pictavo::utf8
