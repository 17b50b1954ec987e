/*
 * Brings the bytes of a project document to UTF-8 in two stages. DecodeProjectText settles one
 * encoding for the whole buffer, from a byte-order mark, then zero bytes, then the XML
 * declaration, and passes undeclared or UTF-8 input on unchecked. RepairDocument comes after
 * parsing: it walks the tree and rereads as Windows-1252 each value that is not valid UTF-8. Both
 * code-page converters use the same table, so their results reverse each other. BeginsWithTag puts
 * a short prefix through the same decoding, and no state is kept between calls.
 */
#include "modules/data/ProjectText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include <pugixml.hpp>

#include "platform/base/Utf8.h"
#include "platform/kernel/Unicode.h"

namespace pictavo::data::projectfile {
namespace {

// Windows-1252 0x80 to 0x9F; the five bytes the code page leaves undefined keep their number.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ISO-8859-15: Latin-1 but for eight places.
char32_t Latin9(unsigned char byte) {
  switch (byte) {
    case 0xA4:
      return 0x20AC;
    case 0xA6:
      return 0x0160;
    case 0xA8:
      return 0x0161;
    case 0xB4:
      return 0x017D;
    case 0xB8:
      return 0x017E;
    case 0xBC:
      return 0x0152;
    case 0xBD:
      return 0x0153;
    case 0xBE:
      return 0x0178;
    default:
      return byte;
  }
}

std::string Latin9ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) utf8::AppendCodePoint(out, Latin9(static_cast<unsigned char>(c)));
  return out;
}

// 16- or 32-bit code units of either byte order; a lone surrogate or a cut unit becomes U+FFFD.
std::string WideToUtf8(std::string_view bytes, size_t unit, bool bigEndian) {
  // Builds a unit from its most significant byte down, so little-endian input is indexed
  // backwards: 41 00 gives 0x0041. The caller must have checked that a whole unit lies at pos.
  const auto at = [&](size_t pos) {
    uint32_t value = 0;
    for (size_t i = 0; i < unit; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[pos + (bigEndian ? i : unit - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  };
  std::string out;
  out.reserve(bytes.size() / unit + bytes.size() / 8);
  size_t pos = 0;
  for (; pos + unit <= bytes.size(); pos += unit) {
    char32_t cp = at(pos);
    // Only 16-bit units form pairs, and the length test keeps the read of the second unit inside
    // the buffer. A second unit that is no low surrogate is not consumed; the next turn decodes it
    // by itself.
    if (unit == 2 && cp >= 0xD800 && cp <= 0xDBFF && pos + 2 * unit <= bytes.size()) {
      const char32_t low = at(pos + unit);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        pos += unit;
      }
    }
    utf8::AppendCodePoint(out, cp);  // a lone surrogate or a value past U+10FFFF: U+FFFD
  }
  // One to three leftover bytes become a single replacement character.
  if (pos < bytes.size()) utf8::AppendCodePoint(out, utf8::kReplacement);
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The encoding the XML declaration names, lower case; "" when there is none.
std::string DeclaredEncoding(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return {};
  // Without a "?>" find returns npos, and substr then keeps the whole input.
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  size_t pos = declaration.find("encoding");
  if (pos == std::string_view::npos) return {};
  pos = declaration.find_first_not_of(" \t\r\n", pos + 8);
  if (pos == std::string_view::npos || declaration[pos] != '=') return {};
  pos = declaration.find_first_not_of(" \t\r\n", pos + 1);
  if (pos == std::string_view::npos || (declaration[pos] != '"' && declaration[pos] != '\'')) return {};
  // The closing quote must be the same character as the opening one.
  const size_t end = declaration.find(declaration[pos], pos + 1);
  if (end == std::string_view::npos) return {};
  return Lower(declaration.substr(pos + 1, end - pos - 1));
}

// Compares exactly, so the label must already be in lower case, as DeclaredEncoding returns it.
bool OneOf(const std::string& label, std::initializer_list<std::string_view> labels) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // 0x80 takes table entry 0, U+20AC; outside the table's range the byte is its own code point,
    // so 0xE9 becomes U+00E9.
    utf8::AppendCodePoint(out, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Decode moves pos past each character, which is why the loop has no step of its own.
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = utf8::Decode(text, pos);
    // U+0080 to U+009F must go through the table: U+0081 is found there and returns as 0x81, while
    // U+0080 is absent and ends in nullopt.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto found = std::find(kCp1252High.begin(), kCp1252High.end(), static_cast<char16_t>(cp));
    // The cast above keeps 16 bits, so U+120AC would match the euro sign's 0x20AC; the range test
    // turns such characters away.
    if (cp > 0xFFFF || found == kCp1252High.end()) return std::nullopt;
    out += static_cast<char>(0x80 + (found - kCp1252High.begin()));
  }
  return out;
}

std::string RepairText(std::string_view text, bool& repaired) {
  if (unicode::IsValidUtf8(text)) return std::string(text);
  // Set but never cleared, so a caller that judges several texts must reset it before each.
  repaired = true;
  return Cp1252ToUtf8(text);
}

ProjectText DecodeProjectText(std::string bytes) {
  ProjectText text;
  const std::string_view b = bytes;
  const auto wide = [&](size_t skip, size_t unit, bool bigEndian, const char* name) {
    text.utf8 = WideToUtf8(b.substr(skip), unit, bigEndian);
    text.readAs = name;
    return text;
  };
  // Byte-order marks; UTF-32's little-endian mark begins as UTF-16's does.
  if (b.starts_with("\xEF\xBB\xBF")) {
    text.utf8 = std::string(b.substr(3));
    return text;
  }
  // The explicit length keeps the zero bytes in the view. Taken as a plain C string, the
  // big-endian mark below would be empty and match every file.
  if (b.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return wide(4, 4, false, "UTF-32LE");
  if (b.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return wide(4, 4, true, "UTF-32BE");
  if (b.starts_with("\xFF\xFE")) return wide(2, 2, false, "UTF-16LE");
  if (b.starts_with("\xFE\xFF")) return wide(2, 2, true, "UTF-16BE");
  // Without a mark, an XML document's first character is ASCII: its zero bytes tell the width.
  if (b.size() >= 4 && b[0] != '\0' && b[1] == '\0' && b[2] == '\0' && b[3] == '\0')
    return wide(0, 4, false, "UTF-32LE");
  if (b.size() >= 4 && b[0] == '\0' && b[1] == '\0' && b[2] == '\0' && b[3] != '\0')
    return wide(0, 4, true, "UTF-32BE");
  // Must follow the four-byte tests, since 3C 00 00 00 would pass this one too.
  if (b.size() >= 2 && b[0] != '\0' && b[1] == '\0') return wide(0, 2, false, "UTF-16LE");
  if (b.size() >= 2 && b[0] == '\0' && b[1] != '\0') return wide(0, 2, true, "UTF-16BE");
  const std::string declared = DeclaredEncoding(b);
  // A file that says UTF-16 but has no zero bytes was not written so: its bytes are judged as an
  // undeclared file's.
  if (declared.empty() ||
      OneOf(declared, {"utf-8", "utf8", "unicode-1-1-utf-8", "utf-16", "utf-16le", "utf-16be", "ucs-2"})) {
    // The view b must not be read after this move; declared holds its own copy.
    text.utf8 = std::move(bytes);
    return text;
  }
  if (OneOf(declared, {"windows-1252",   "cp1252",      "x-cp1252", "iso-8859-1",
                       "iso8859-1",      "iso_8859-1",  "iso88591", "iso_8859-1:1987",
                       "iso-ir-100",     "latin1",      "l1",       "cp819",
                       "ibm819",         "csisolatin1", "us-ascii", "ascii",
                       "ansi_x3.4-1968", "iso-ir-6",    "cp367",    "ibm367",
                       "csascii",        "us"})) {
    text.utf8 = Cp1252ToUtf8(b);
    text.readAs = "windows-1252";
    return text;
  }
  if (OneOf(declared, {"iso-8859-15", "iso8859-15", "iso_8859-15", "iso885915", "latin-9", "latin9", "l9",
                       "csisolatin9"})) {
    text.utf8 = Latin9ToUtf8(b);
    text.readAs = "ISO-8859-15";
    return text;
  }
  // The bytes go back unconverted with readAs empty, just as for UTF-8, so only this field tells
  // the two apart.
  text.unreadable = declared;
  text.utf8 = std::move(bytes);
  return text;
}

size_t RepairDocument(pugi::xml_node node) {
  // A walker, not recursion: a damaged file may nest its elements deeper than any stack.
  struct Mender : pugi::xml_tree_walker {
    size_t repaired = 0;
    void Mend(pugi::xml_node at) {
      bool changed = false;
      for (pugi::xml_attribute attribute : at.attributes()) {
        changed = false;
        // The result is an owned string, so set_value never reads from the storage it is
        // replacing.
        const std::string text = RepairText(attribute.value(), changed);
        if (changed && attribute.set_value(text.c_str())) ++repaired;
      }
      // Comments, processing instructions and the doctype keep their bytes.
      if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) {
        changed = false;
        const std::string text = RepairText(at.value(), changed);
        if (changed && at.set_value(text.c_str())) ++repaired;
      }
    }
    bool for_each(pugi::xml_node& at) override {
      Mend(at);
      return true;
    }
  } mender;
  // traverse visits only the nodes below its start, so the start node is mended separately.
  mender.Mend(node);
  node.traverse(mender);
  return mender.repaired;
}

bool BeginsWithTag(std::string_view bytes) {
  // 1024 is a multiple of both unit widths, so the cut splits no UTF-16 or UTF-32 unit; shorter
  // input is taken whole.
  const std::string utf8 = DecodeProjectText(std::string(bytes.substr(0, 1024))).utf8;
  const size_t first = utf8.find_first_not_of(" \t\r\n");
  return first != std::string::npos && utf8[first] == '<';
}

}  // namespace pictavo::data::projectfile
