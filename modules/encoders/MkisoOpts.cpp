/*
 * Recognizes the mkisofs programs, reads the numbers they print, and prepares names for the image.
 * The parsers trim a line, cut away the fixed words and leave the digits to Number, giving nothing
 * for a line of another shape. VolumeLabelForImage first passes the label through TextForJoliet
 * when Joliet is wanted, then cuts it at a character boundary.
 */
#include "modules/encoders/MkisoOpts.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "platform/kernel/Path.h"

namespace pictavo::encoders {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The whole text as a decimal number of at most 10 digits.
std::optional<uint64_t> Number(std::string_view text) {
  // Ten digits cannot overflow 64 bits, but they can exceed 32, so callers check their own upper
  // limit.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

bool IsMkisoProgram(std::string_view program) {
  std::string name(pictavo::path::FileName(program));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name.size() > 4 && name.ends_with(".exe")) name.resize(name.size() - 4);
  return name == "genisoimage" || name == "mkisofs";
}

std::optional<uint32_t> ParseMkisoPrintSize(std::string_view line) {
  line = Trim(line);
  static constexpr std::string_view kTotal = "Total extents scheduled to be written =";
  // The words are optional, so the bare number and the labelled line take the same path.
  if (line.starts_with(kTotal)) line = Trim(line.substr(kTotal.size()));
  const std::optional<uint64_t> value = Number(line);
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

std::optional<int> ParseMkisoPercent(std::string_view line) {
  line = Trim(line);
  const size_t done = line.find("% done");
  if (done == std::string_view::npos || done == 0) return std::nullopt;
  std::string_view number = line.substr(0, done);
  if (const size_t dot = number.find('.'); dot != std::string_view::npos) {
    // The fraction is checked, then dropped without rounding: "99.99% done" gives 99. An empty
    // fraction, as in "12.% done", passes too.
    if (!Number(number.substr(dot + 1)) && dot + 1 != number.size()) return std::nullopt;
    number = number.substr(0, dot);
  }
  const std::optional<uint64_t> value = Number(number);
  if (!value || *value > 100) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace pictavo::encoders

namespace pictavo::encoders {

namespace {

// The length in bytes of the UTF-8 character at the start of `text` and whether Joliet's 16-bit
// units hold it; 1 and false for a byte that starts no well-formed character.
std::pair<size_t, bool> JolietCharacter(std::string_view text) {
  // Reads without a bounds check, so `text` must not be empty; later bytes are read only once the
  // size is known to reach `length`.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, true};
  // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could start only overlong forms, so
  // these get length 0.
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return {1, false};
  for (size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return {1, false};
  // Overlong forms and surrogates are no characters; four bytes are beyond 16 bits.
  if (length == 3 && ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))) return {1, false};
  return {length, length < 4};
}

}  // namespace

std::string TextForJoliet(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each length is at least 1, so the loop ends; a character cut off at the end of the text gives
  // one '_' for each of its bytes.
  while (!text.empty()) {
    const auto [length, held] = JolietCharacter(text);
    if (held)
      out.append(text.substr(0, length));
    else
      out.push_back('_');
    text.remove_prefix(length);
  }
  return out;
}

std::string VolumeLabelForImage(std::string_view label, bool joliet) {
  constexpr size_t kJolietUnits = 16, kIsoBytes = 32;
  const std::string text = joliet ? TextForJoliet(label) : std::string(label);
  size_t end = 0, units = 0;
  while (end < text.size()) {
    size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    // The byte limit holds with Joliet too: of sixteen three-byte characters ten are kept, since
    // the eleventh would end at byte 33.
    if ((joliet && units == kJolietUnits) || next > kIsoBytes) break;
    // `end` moves only after a whole character has passed both limits, so the cut never splits
    // one.
    end = next;
    ++units;
  }
  return text.substr(0, end);
}

}  // namespace pictavo::encoders
