#include "platform/gdi/Shaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string_view>
#include <vector>

#include "platform/gdi/FontFace.h"

namespace pictavo::gdi {
namespace {

// Blocks of characters that are joined, reordered, stacked or written right to left.
bool Complex(char32_t c) {
  struct Range {
    char32_t from, to;
  };
  static constexpr Range kRanges[] = {
      {0x0300, 0x036F},  // combining marks
      {0x0483, 0x0489},  // Cyrillic combining marks
      {0x0591, 0x10FF},  // Hebrew, Arabic, Syriac, Thaana, N'Ko ... Indic, Thai, Lao, Tibetan, Myanmar
      {0x1100, 0x11FF},  // Hangul jamo, which compose
      {0x1700, 0x18AF},  // Philippine scripts, Khmer, Mongolian
      {0x1900, 0x1CFF},  // Limbu ... Vedic extensions
      {0x1DC0, 0x1DFF},  // combining marks supplement
      {0x200C, 0x200F},  // joiners and direction marks
      {0x202A, 0x202E},  // embeddings and overrides
      {0x2066, 0x2069},  // isolates
      {0x20D0, 0x20FF},  // combining marks for symbols (keycaps)
      {0xA800, 0xABFF},  // Syloti Nagri ... Meetei Mayek
      {0xFB1D, 0xFDFF},  // Hebrew and Arabic presentation forms
      {0xFE00, 0xFE0F},  // variation selectors (emoji or text presentation)
      {0xFE20, 0xFE2F},  // combining half marks
      {0xFE70, 0xFEFE},  // Arabic presentation forms
  };
  if (c < 0x0300) return false;
  if (c >= 0x10000) return true;  // emoji and their sequences, historic scripts
  for (const Range& r : kRanges)
    if (c >= r.from && c <= r.to) return true;
  return false;
}

bool IsVariationSelector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Characters that belong to the character before them and are drawn in its face: marks,
// joiners, variation selectors, skin tones, tags, and what follows a zero-width joiner.
bool Attaches(hb_unicode_funcs_t* unicode, const std::u32string& text, size_t i) {
  const char32_t c = text[i];
  switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      break;
  }
  return c == 0x200C || c == 0x200D || IsVariationSelector(c) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0xE0020 && c <= 0xE007F) || (i > 0 && text[i - 1] == 0x200D);
}

// Joiners and selectors are drawn as nothing: the face they go with need not have them.
bool Invisible(char32_t c) {
  return c == 0x200C || c == 0x200D || IsVariationSelector(c) || (c >= 0xE0020 && c <= 0xE007F);
}

struct Item {
  size_t start = 0, end = 0;
  FontFace* face = nullptr;
  FriBidiLevel level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
};

using Buffer = std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)>;

int64_t RoundPixels(int64_t v26) {
  return (v26 + 32) >> 6;  // 26.6 to whole pixels, halves up (an arithmetic shift floors)
}

}  // namespace

bool ContinuesCluster(char32_t before, char32_t c) {
  const std::u32string pair{before, c};
  return Attaches(hb_unicode_funcs_get_default(), pair, 1);
}

bool NeedsShaping(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), Complex);
}

void ShapeRun(RealizedFont& font, TextRun& run, int charExtra, const std::vector<int>* dx,
              ParagraphDirection direction) {
  const std::u32string& text = run.chars;
  const size_t n = text.size();
  run.clusters.clear();
  run.glyphs.clear();
  run.advances.assign(n, 0);
  run.width = 0;
  if (n == 0) return;

  // Embedding levels in the paragraph's direction, which the line does not choose: a line broken
  // off a paragraph reads as the paragraph does.
  const bool rtl = direction.RightToLeftReading();
  const auto* str = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n, rtl ? 1 : 0);
  fribidi_get_bidi_types(str, static_cast<FriBidiStrIndex>(n), types.data());
  fribidi_get_bracket_types(str, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
  FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                          &base, levels.data()) == 0)
    levels.assign(n, rtl ? 1 : 0);

  // The face and script of each character: characters of no script of their own (blanks,
  // digits, punctuation) and attached ones stay with the face and script before them.
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<FontFace*> faces(n, nullptr);
  std::vector<hb_script_t> scripts(n, HB_SCRIPT_COMMON);
  hb_script_t last = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = text[i];
    const hb_script_t script = hb_unicode_script(unicode, c);
    const bool neutral =
        script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
    if (!neutral) last = script;
    scripts[i] = last;
    FontFace* before = i > 0 ? faces[i - 1] : nullptr;
    const bool attaches = Attaches(unicode, text, i);
    // A blank after an emoji falls back like any character, not into the colour face, whose
    // blanks are as wide as an emoji, unless that face is the family asked for.
    const bool keeps =
        attaches || (before && (!FT_HAS_COLOR(before->face) ||
                                (before->face->family_name &&
                                 std::string_view(font.LogFont().lfFaceName) == before->face->family_name)));
    if (before && (attaches || neutral) && ((attaches && Invisible(c)) || (keeps && font.Has(before, c))))
      faces[i] = before;
    else
      faces[i] = font.FaceOf(c);
  }
  // Leading characters of no script take the first script that follows.
  for (size_t i = n; i-- > 0;)
    if (scripts[i] == HB_SCRIPT_COMMON && i + 1 < n) scripts[i] = scripts[i + 1];

  std::vector<Item> items;
  for (size_t i = 0; i < n; ++i) {
    if (items.empty() || items.back().face != faces[i] || items.back().level != levels[i] ||
        items.back().script != scripts[i])
      items.push_back(Item{i, i, faces[i], levels[i], scripts[i]});
    items.back().end = i + 1;
  }

  // Items in visual order: from the highest level down to the lowest odd one, every stretch of
  // items at that level or above is reversed.
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  int highest = 0, lowestOdd = 1000;
  for (const Item& item : items) {
    highest = std::max(highest, static_cast<int>(item.level));
    if (item.level & 1) lowestOdd = std::min(lowestOdd, static_cast<int>(item.level));
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level)
    for (size_t i = 0; i < order.size();) {
      if (items[order[i]].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && items[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<ptrdiff_t>(i), order.begin() + static_cast<ptrdiff_t>(j));
      i = j;
    }

  Buffer buffer(hb_buffer_create(), &hb_buffer_destroy);
  int64_t pen = 0;  // 26.6, from the text's left edge
  std::vector<int> natural(n, 0);
  for (size_t k : order) {
    const Item& item = items[k];
    hb_font_t* shaper = nullptr;
    if (item.face) {
      std::lock_guard lock(EngineLock());
      shaper = ShaperOf(*item.face);
    }
    if (!shaper) {
      // A face HarfBuzz cannot read (or the symbol face we draw): one character at a time.
      for (size_t i = item.start; i < item.end; ++i) {
        const Glyph& glyph = font.GlyphOf(text[i]);
        run.clusters.push_back(
            Cluster{i, 1, run.glyphs.size(), run.glyphs.size() + 1, (item.level & 1) != 0});
        run.glyphs.push_back(ShapedGlyph{&glyph, 0, 0, nullptr, 0});
        natural[i] = glyph.advance;
        pen += int64_t{glyph.advance} * 64;
      }
      continue;
    }
    hb_buffer_t* buf = buffer.get();
    hb_buffer_clear_contents(buf);
    // The whole text is the context, so letters join across the edges of an item.
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(n),
                        static_cast<unsigned>(item.start), static_cast<int>(item.end - item.start));
    hb_buffer_set_direction(buf, (item.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, item.script);
    hb_buffer_set_language(buf, hb_language_get_default());
    hb_buffer_set_flags(buf, static_cast<hb_buffer_flags_t>((item.start == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                                            (item.end == n ? HB_BUFFER_FLAG_EOT : 0)));
    hb_shape(shaper, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buf, &count);
    // A cluster stands for the characters from its value up to the next value of the item.
    std::vector<uint32_t> starts;
    starts.reserve(count);
    for (unsigned g = 0; g < count; ++g) starts.push_back(infos[g].cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (unsigned g = 0; g < count;) {
      const uint32_t value = infos[g].cluster;
      const auto next = std::upper_bound(starts.begin(), starts.end(), value);
      const size_t end = next == starts.end() ? item.end : *next;
      Cluster cluster{value, end - value, run.glyphs.size(), run.glyphs.size(), (item.level & 1) != 0};
      const int64_t left = RoundPixels(pen);
      for (; g < count && infos[g].cluster == value; ++g) {
        const hb_glyph_position_t& p = positions[g];
        // Controls (tabs, line ends) take their room but draw nothing.
        if (!(text[value] < 0x20 && cluster.count == 1)) {
          const Glyph& glyph = font.GlyphAt(item.face, infos[g].codepoint);
          run.glyphs.push_back(ShapedGlyph{&glyph, static_cast<int>(RoundPixels(pen + p.x_offset) - left),
                                           static_cast<int>(-RoundPixels(p.y_offset)), item.face,
                                           infos[g].codepoint});
        }
        pen += p.x_advance;
      }
      cluster.glyphTo = run.glyphs.size();
      natural[value] = static_cast<int>(RoundPixels(pen) - left);
      run.clusters.push_back(cluster);
    }
  }

  for (Cluster& cluster : run.clusters) {
    cluster.left = run.width;
    for (size_t i = cluster.first; i < cluster.first + cluster.count; ++i) {
      run.advances[i] = dx && i < dx->size() ? (*dx)[i] : (i == cluster.first ? natural[i] + charExtra : 0);
      run.width += run.advances[i];
    }
  }
}

}  // namespace pictavo::gdi
