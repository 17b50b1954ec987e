#include "platform/gdi/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/base/PlainFile.h"
#include "platform/base/Utf8.h"

namespace pictavo::gdi {
namespace {

// A face of the sorted list with its character set.
struct Candidate {
  InstalledFace face;
  FcCharSet* chars = nullptr;  // owned by the font set
  bool colourBitmaps = false;  // a face of colour bitmaps only (emoji): for callers that draw them
};

// The faces fontconfig sorts for one family and style, best first.
struct Sorted {
  ~Sorted() {
    if (set) FcFontSetDestroy(set);
  }
  FcFontSet* set = nullptr;
  std::vector<Candidate> faces;
};

using StyleKey = std::tuple<std::string, int, int>;  // lower-case family, weight, slant

class Fallbacks {
 public:
  static Fallbacks& Get() {
    static Fallbacks* fallbacks = new Fallbacks;  // used until the process ends
    return *fallbacks;
  }

  std::optional<InstalledFace> ForCharacter(const StyleKey& key, char32_t c, bool colour,
                                            std::span<const std::string> without = {}) {
    std::lock_guard lock(m_lock);
    // Passing faces over needs the whole order: the trimmed one leaves out a face whose
    // characters an earlier one had (a copy of a font under another name, then damaged).
    const Sorted& sorted = SortedFor(key, /*trim*/ without.empty());
    if (sorted.faces.empty()) return std::nullopt;
    const auto passedOver = [&](const InstalledFace& face) {
      return std::find(without.begin(), without.end(), face.file) != without.end();
    };
    // The block's last choice first: text in one script mostly comes from one face.
    const auto block = std::make_tuple(key, static_cast<char32_t>((c >> 8) | (colour ? 0x80000000u : 0)));
    if (auto it = m_blocks.find(block); it != m_blocks.end())
      if (FcCharSetHasChar(sorted.faces[it->second].chars, c) && !passedOver(sorted.faces[it->second].face))
        return sorted.faces[it->second].face;
    for (size_t i = 0; i < sorted.faces.size(); ++i)
      if ((colour || !sorted.faces[i].colourBitmaps) && FcCharSetHasChar(sorted.faces[i].chars, c) &&
          !passedOver(sorted.faces[i].face)) {
        if (without.empty()) m_blocks[block] = i;
        return sorted.faces[i].face;
      }
    return std::nullopt;
  }

  std::optional<InstalledFace> ForText(const StyleKey& key, const std::u32string& text) {
    std::lock_guard lock(m_lock);
    const Sorted& sorted = SortedFor(key);
    if (sorted.faces.empty()) return std::nullopt;
    size_t best = 0, bestCount = 0;
    for (size_t i = 0; i < sorted.faces.size(); ++i) {
      if (sorted.faces[i].colourBitmaps) continue;
      size_t count = 0;
      for (char32_t c : text) count += FcCharSetHasChar(sorted.faces[i].chars, c) ? 1 : 0;
      if (count == text.size()) return sorted.faces[i].face;
      if (count > bestCount) best = i, bestCount = count;
    }
    return sorted.faces[best].face;
  }

 private:
  Fallbacks() { FcInit(); }

  // Lock held. `trim`: without the faces that add no character to those before them.
  const Sorted& SortedFor(const StyleKey& key, bool trim = true) {
    auto& sortedMap = trim ? m_sorted : m_untrimmed;
    auto found = sortedMap.find(key);
    if (found != sortedMap.end()) return *found->second;
    auto sorted = std::make_unique<Sorted>();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::get<0>(key).c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, std::get<1>(key));
    FcPatternAddInteger(pattern, FC_SLANT, std::get<2>(key));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    sorted->set = FcFontSort(nullptr, pattern, trim ? FcTrue : FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (sorted->set) {
      for (int i = 0; i < sorted->set->nfont; ++i) {
        FcPattern* font = sorted->set->fonts[i];
        FcBool outline = FcFalse;
        FcChar8* file = nullptr;
        Candidate candidate;
        // Bitmap faces do not scale to a picture's sizes, but colour emoji are scaled by the
        // callers that draw them.
        FcBool colour = FcFalse;
        FcPatternGetBool(font, FC_COLOR, 0, &colour);
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch) continue;
        if (!outline && !colour) continue;
        candidate.colourBitmaps = !outline;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &candidate.chars) != FcResultMatch) continue;
        candidate.face.file = reinterpret_cast<const char*>(file);
        candidate.face.weight = FC_WEIGHT_REGULAR;
        candidate.face.slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_INDEX, 0, &candidate.face.index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &candidate.face.weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &candidate.face.slant);
        sorted->faces.push_back(std::move(candidate));
      }
    }
    return *sortedMap.emplace(key, std::move(sorted)).first->second;
  }

  std::mutex m_lock;
  std::map<StyleKey, std::unique_ptr<Sorted>> m_sorted;       // guarded by m_lock
  std::map<StyleKey, std::unique_ptr<Sorted>> m_untrimmed;    // guarded by m_lock
  std::map<std::tuple<StyleKey, char32_t>, size_t> m_blocks;  // guarded by m_lock
};

StyleKey KeyOf(const std::string& family, int weight, int slant) {
  std::string lower = family;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return {lower, weight, slant};
}

}  // namespace

std::optional<InstalledFace> FaceForCharacter(const std::string& family, int fcWeight, int fcSlant,
                                              char32_t c, bool colour, std::span<const std::string> without) {
  return Fallbacks::Get().ForCharacter(KeyOf(family, fcWeight, fcSlant), c, colour, without);
}

namespace {

// The characters of a text that take a glyph, each once.
std::u32string Characters(std::string_view text) {
  std::u32string chars;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::Decode(text, pos);
    // Blanks and line ends take no glyph.
    if (c != utf8::kInvalid && c > U' ' && std::find(chars.begin(), chars.end(), c) == chars.end())
      chars.push_back(c);
  }
  return chars;
}

// Characters that take no glyph of their own: the shaper uses or drops them, no face needs them.
bool Invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C ||
         (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
}

size_t CountIn(const FcCharSet* set, const std::u32string& chars) {
  size_t count = 0;
  for (char32_t c : chars) count += FcCharSetHasChar(set, c) ? 1 : 0;
  return count;
}

}  // namespace

std::u32string CharactersWithoutFace(const std::string& family, std::string_view text) {
  std::u32string missing;
  const StyleKey key =
      KeyOf(family.empty() ? std::string("sans-serif") : family, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN);
  for (const char32_t c : Characters(text))
    if (!Invisible(c) && !Fallbacks::Get().ForCharacter(key, c, /*colour*/ true)) missing.push_back(c);
  return missing;
}

std::optional<InstalledFace> FaceForText(const std::string& family, int fcWeight, int fcSlant,
                                         std::string_view text) {
  return Fallbacks::Get().ForText(KeyOf(family, fcWeight, fcSlant), Characters(text));
}

std::optional<InstalledFace> FaceInPlaceOfFile(const std::string& path, std::string_view text) {
  const std::u32string chars = Characters(text);
  if (chars.empty()) return std::nullopt;
  std::string family = "sans-serif";
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  size_t covered = 0;
  bool read = false;
  FcInit();
  int count = 0;
  // fontconfig opens the file with a blocking open: a file that is no plain file of a font's size
  // is taken as a name that is no file.
  PlainFileRefusal refusal;
  FcPattern* file = CheckNamedFile(path, refusal, kFontFileLimit)
                        ? FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count)
                        : nullptr;
  if (file != nullptr) {
    FcChar8* name = nullptr;
    FcCharSet* set = nullptr;
    if (FcPatternGetString(file, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr &&
        FcPatternGetCharSet(file, FC_CHARSET, 0, &set) == FcResultMatch) {
      family = reinterpret_cast<const char*>(name);
      FcPatternGetInteger(file, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(file, FC_SLANT, 0, &slant);
      covered = CountIn(set, chars);
      read = true;
    }
    FcPatternDestroy(file);
  }
  const StyleKey key = KeyOf(family, weight, slant);
  if (!read) {
    // What a name that is no file gets: the first face of the default order.
    const std::optional<InstalledFace> first = Fallbacks::Get().ForText(key, {});
    if (!first) return std::nullopt;
    int ignored = 0;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(first->file.c_str()), first->index,
                                      nullptr, &ignored);
    FcCharSet* set = nullptr;
    if (face && FcPatternGetCharSet(face, FC_CHARSET, 0, &set) == FcResultMatch)
      covered = CountIn(set, chars);
    if (face) FcPatternDestroy(face);
  }
  if (covered == chars.size()) return std::nullopt;
  const std::optional<InstalledFace> better = Fallbacks::Get().ForText(key, chars);
  if (!better) return std::nullopt;
  int ignored = 0;
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(better->file.c_str()), better->index,
                                    nullptr, &ignored);
  FcCharSet* set = nullptr;
  const size_t betterCovered =
      face && FcPatternGetCharSet(face, FC_CHARSET, 0, &set) == FcResultMatch ? CountIn(set, chars) : 0;
  if (face) FcPatternDestroy(face);
  return betterCovered > covered ? better : std::nullopt;
}

}  // namespace pictavo::gdi
