/*
 * Turns typed text into a name that can stand as one path component, and joins such names to
 * folders. The text is repaired to valid UTF-8, then refused characters, leading dots and device
 * names are changed, and the length is cut last so that it counts what the earlier steps added.
 */
#include "platform/kernel/UserFileName.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Utf8.h"
#include "platform/kernel/Path.h"

namespace pictavo::path {
namespace {

// Joliet's names hold 64 characters (103 with -joliet-long, which not every reader takes).
constexpr size_t kMaxDiscNameChars = 64;

bool Refused(char32_t cp, NameRoad road) {
  if (cp < 0x20 || cp == 0x7F) return true;
  // The test below 0x80 matters because the cast keeps only the low byte: U+012F would otherwise
  // look like '/'.
  if (cp < 0x80 && std::string_view("/\\:*?\"<>|").find(static_cast<char>(cp)) != std::string_view::npos)
    return true;
  if (road == NameRoad::kDisc) return cp == ';' || cp > 0xFFFF;
  return false;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, alone or before an extension, in any case.
bool IsDeviceName(std::string_view stem) {
  std::string upper(stem);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (upper == device) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

// The longest start of `name` of at most `chars` characters and `bytes` bytes.
std::string CutName(const std::string& name, size_t chars, size_t bytes) {
  size_t pos = 0;
  for (size_t count = 0; pos < name.size() && count < chars; ++count) {
    // Measures the next character before accepting it, so the cut never splits one.
    size_t next = pos;
    utf8::Decode(name, next);
    if (next > bytes) break;
    pos = next;
  }
  return name.substr(0, pos);
}

}  // namespace

UserFileName CheckUserFileName(std::string_view typed, NameRoad road, std::string_view fallback,
                               size_t reserve, char replacement) {
  if (typed.empty()) {
    if (fallback.empty()) return UserFileName(std::string(), false);
    // The fallback is checked without a fallback of its own, so this recursion goes one level deep
    // at most.
    UserFileName replaced = CheckUserFileName(fallback, road, {}, reserve, replacement);
    replaced.m_altered = true;
    return replaced;
  }
  const std::string text = utf8::Repaired(typed);
  std::string name;
  name.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t cp = utf8::Decode(text, pos);
    if (Refused(cp, road))
      name += replacement;
    else
      name.append(text, start, pos - start);
  }
  // Stops at the first other character: "..a.b" becomes "__a.b" with the default replacement.
  for (char& c : name) {
    if (c != '.') break;
    c = replacement;
  }
  const size_t dot = name.find('.');
  // The stem ends at the first dot, so "CON.txt" becomes "CON_.txt" and "NUL.tar.gz" becomes
  // "NUL_.tar.gz".
  if (IsDeviceName(std::string_view(name).substr(0, dot)))
    name.insert(dot == std::string::npos ? name.size() : dot, 1, replacement);
  // A reserve as large as the limit leaves no room, rather than wrapping round to a huge unsigned
  // number.
  const size_t byteRoom = reserve < kMaxNameBytes ? kMaxNameBytes - reserve : 0;
  if (road == NameRoad::kDisc)
    name = CutName(name, reserve < kMaxDiscNameChars ? kMaxDiscNameChars - reserve : 0, byteRoom);
  else
    name = FitName(name, "", byteRoom);
  // Compared with the typed bytes, not the repaired text, so a repair also counts as a change.
  const bool altered = name != typed;
  return UserFileName(std::move(name), altered);
}

std::string JoinUserFileName(std::string_view folder, const UserFileName& name, std::string_view tail) {
  std::string path = Join(folder, name.View());
  path += tail;
  return path;
}

}  // namespace pictavo::path
