// Fonts of the user's that are damaged, made by the tests: DejaVu Sans under a family of its own,
// and a TrueType font cut inside its glyph table (the tables laid out again with the glyph table
// last, as many fonts have it, and the file cut part-way into it: the rest of the font is whole,
// so the file still opens and maps its characters; its glyphs load empty).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pictavo::test {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans under a family of its own, "Pictavo Cut", as `fonts`/PictavoCut.ttf: its names
// rewritten in both the name table's encodings (the same length, so nothing else moves). Its path.
inline std::string FontOfItsOwnFamily(const std::string& fonts) {
  std::ifstream in(kDejaVuSans, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  const auto replaceAll = [&](const std::string& from, const std::string& to) {
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
      bytes.replace(at, from.size(), to);
  };
  const auto wide = [](const std::string& s) {
    std::string out;
    for (const char c : s) out += std::string{'\0', c};
    return out;
  };
  replaceAll("DejaVu Sans", "Pictavo Cut");
  replaceAll(wide("DejaVu Sans"), wide("Pictavo Cut"));
  replaceAll("DejaVuSans", "PictavoCut");
  std::filesystem::create_directories(fonts);
  const std::string path = fonts + "/PictavoCut.ttf";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Writes `from` (a TrueType file) to `to` with its glyph table moved last and only `keptGlyphBytes`
// of that table kept (at most half). With `directoryGivesTheCut` the table directory gives the
// kept length and its checksum, as a tool that rewrote the file after the loss leaves it: the
// file is consistent, only the glyphs past the cut are gone. False when `from` is no TrueType
// file with a glyph table.
inline bool FontCutInGlyphs(const std::string& from, const std::string& to, uint32_t keptGlyphBytes = 1000,
                            bool directoryGivesTheCut = false) {
  std::ifstream in(from, std::ios::binary);
  const std::string font(std::istreambuf_iterator<char>(in), {});
  const auto big = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v = v << 8 | static_cast<unsigned char>(font[at + static_cast<size_t>(i)]);
    return v;
  };
  if (font.size() < 12) return false;
  const size_t tables = big(4, 2);
  const size_t directoryEnd = 12 + 16 * tables;
  if (font.size() < directoryEnd) return false;
  struct Table {
    size_t entry;  // where its directory entry is
    std::string tag;
    uint32_t offset, length;
  };
  std::vector<Table> order;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    Table table{entry, font.substr(entry, 4), big(entry + 8, 4), big(entry + 12, 4)};
    if (uint64_t{table.offset} + table.length > font.size()) return false;
    order.push_back(table);
  }
  std::stable_partition(order.begin(), order.end(), [](const Table& t) { return t.tag != "glyf"; });
  if (order.empty() || order.back().tag != "glyf") return false;
  std::string out = font.substr(0, directoryEnd);
  for (const Table& table : order) {
    const uint32_t at = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
      out[table.entry + 8 + static_cast<size_t>(i)] = static_cast<char>(at >> (24 - 8 * i));
    out += font.substr(table.offset, table.length);
    out.append((4 - out.size() % 4) % 4, '\0');
  }
  const Table& glyphs = order.back();
  const uint32_t kept = std::min(keptGlyphBytes, glyphs.length / 2);
  const size_t glyphsAt = out.size() - glyphs.length - (4 - glyphs.length % 4) % 4;
  out.resize(glyphsAt + kept);
  if (directoryGivesTheCut) {
    out.append((4 - out.size() % 4) % 4, '\0');
    uint32_t sum = 0;
    for (size_t at = glyphsAt; at + 4 <= out.size(); at += 4)
      sum += static_cast<uint32_t>(static_cast<unsigned char>(out[at])) << 24 |
             static_cast<uint32_t>(static_cast<unsigned char>(out[at + 1])) << 16 |
             static_cast<uint32_t>(static_cast<unsigned char>(out[at + 2])) << 8 |
             static_cast<unsigned char>(out[at + 3]);
    for (int i = 0; i < 4; ++i) {
      out[glyphs.entry + 4 + static_cast<size_t>(i)] = static_cast<char>(sum >> (24 - 8 * i));
      out[glyphs.entry + 12 + static_cast<size_t>(i)] = static_cast<char>(kept >> (24 - 8 * i));
    }
  }
  std::ofstream(to, std::ios::binary | std::ios::trunc) << out;
  return true;
}

}  // namespace pictavo::test

namespace pictavo::test {

// `font` (a TrueType file) rewritten in place with its glyph table laid last and cut at a third,
// the table directory giving the cut length: the characters whose glyphs lay before the cut draw,
// the others (and the composed ones whose parts lay past it) load empty.
inline bool FontCutAtAThirdConsistently(const std::string& font) {
  std::ifstream in(font, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  in.close();
  const size_t at = bytes.find("glyf");
  if (at == std::string::npos || at + 16 > bytes.size() || at > 12 + 16 * 64) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length = length << 8 | static_cast<unsigned char>(bytes[at + 12 + static_cast<size_t>(i)]);
  return FontCutInGlyphs(font, font, length / 3, /*directoryGivesTheCut*/ true);
}

}  // namespace pictavo::test
