#include "modules/encoders/MkisoOpts.h"

#include <algorithm>
#include <cctype>
#include <string>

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
    if (!Number(number.substr(dot + 1)) && dot + 1 != number.size()) return std::nullopt;
    number = number.substr(0, dot);
  }
  const std::optional<uint64_t> value = Number(number);
  if (!value || *value > 100) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace pictavo::encoders

namespace pictavo::encoders {

std::string VolumeLabelForImage(std::string_view label, bool joliet) {
  constexpr size_t kJolietChars = 16, kIsoBytes = 32;
  size_t end = 0, chars = 0;
  while (end < label.size()) {
    size_t next = end + 1;
    while (next < label.size() && (static_cast<unsigned char>(label[next]) & 0xC0) == 0x80) ++next;
    if ((joliet && chars == kJolietChars) || next > kIsoBytes) break;
    end = next;
    ++chars;
  }
  return std::string(label.substr(0, end));
}

}  // namespace pictavo::encoders
