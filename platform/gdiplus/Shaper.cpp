#include "platform/gdiplus/Shaper.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/gdi/FontFallback.h"
#include "platform/gdiplus/GdiPlusTypes.h"

namespace pictavo::gdiplus {
namespace {

struct GObjectDeleter {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
};
struct AttrListDeleter {
  void operator()(PangoAttrList* p) const { pango_attr_list_unref(p); }
};

// Pango's font maps and contexts belong to one thread: each drawing thread has its own, with
// unhinted metrics and glyphs placed at fractions of a pixel, as the text is drawn.
PangoContext* ThreadContext() {
  thread_local std::unique_ptr<PangoFontMap, GObjectDeleter> map(pango_cairo_font_map_new());
  thread_local std::unique_ptr<PangoContext, GObjectDeleter> context = [] {
    PangoContext* c = pango_font_map_create_context(map.get());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(c, FALSE);
    return std::unique_ptr<PangoContext, GObjectDeleter>(c);
  }();
  return context.get();
}

// What the layout is given for a character: tabs are spaces, controls are invisible.
char32_t Shown(char32_t c) {
  if (c == U'\t') return U' ';
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) return 0x200B;
  if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0xFFFD;
  return c;
}

// Our face for the font Pango chose for a run: the family's own where it is that file.
const Face* FaceOfRun(PangoFont* font, const ShapingFont& spec,
                      std::vector<std::shared_ptr<const Face>>& faces) {
  if (!font || !PANGO_IS_FC_FONT(font)) return nullptr;
  FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
  FcChar8* file = nullptr;
  int index = 0;
  FcBool embolden = FcFalse, bitmaps = FcTrue;
  if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
  FcPatternGetBool(pattern, FC_EMBEDDED_BITMAP, 0, &bitmaps);
  const std::string path(reinterpret_cast<const char*>(file));
  // The family's own face is the one it was asked for in; another is made bold and draws bitmap
  // glyphs as fontconfig says.
  if (spec.face && spec.face->File() == path && spec.face->Index() == index) return spec.face.get();
  for (const std::shared_ptr<const Face>& face : faces)
    if (face && face != spec.face && face->File() == path && face->Index() == index) return face.get();
  std::shared_ptr<const Face> face = FaceOfFile(path, index, embolden == FcTrue, bitmaps == FcTrue);
  if (!face) return nullptr;
  faces.push_back(face);
  return face.get();
}

// The face that draws `c` in place of `damaged`, whose glyph of it loads empty, and its glyph:
// the next installed face for the family and style that has the character and draws it, as
// were the damaged file not installed. Null when there is none.
const Face* ReplacementFor(char32_t c, const ShapingFont& spec, const Face& damaged,
                           std::vector<std::shared_ptr<const Face>>& faces, unsigned long& glyph) {
  const bool bold = (spec.style & Gdiplus::FontStyleBold) != 0;
  const int weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  const int slant = (spec.style & Gdiplus::FontStyleItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
  std::vector<std::string> without{damaged.File()};
  for (;;) {
    const std::optional<pictavo::gdi::InstalledFace> other =
        pictavo::gdi::FaceForCharacter(spec.family, weight, slant, c, /*colour*/ true, without);
    if (!other) return nullptr;
    std::shared_ptr<const Face> face =
        FaceOfFile(other->file, other->index, bold && other->weight < FC_WEIGHT_DEMIBOLD, /*bitmaps*/ true);
    if (face) {
      glyph = face->GlyphIndex(c);
      if (glyph != 0 && !face->Damaged(glyph, c)) {
        faces.push_back(face);
        return face.get();
      }
    }
    without.push_back(other->file);
  }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

ShapedLine ShapeLine(std::u32string_view text, const ShapingFont& font,
                     pictavo::gdi::ParagraphDirection direction,
                     std::vector<std::shared_ptr<const Face>>& faces) {
  ShapedLine out;
  out.advances.assign(text.size(), 0);
  out.joined.assign(text.size(), true);
  if (text.empty() || !font.face) return out;
  std::string utf8;
  std::vector<int> startOf;  // byte offset of each character
  startOf.reserve(text.size());
  for (char32_t c : text) {
    startOf.push_back(static_cast<int>(utf8.size()));
    AppendUtf8(utf8, Shown(c));
  }
  const auto charAt = [&](int byte) {
    return static_cast<size_t>(std::upper_bound(startOf.begin(), startOf.end(), byte) - startOf.begin() - 1);
  };

  // The line reads in its paragraph's direction, not in one found from the line alone.
  PangoContext* context = ThreadContext();
  pango_context_set_base_dir(context,
                             direction.RightToLeftReading() ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  std::unique_ptr<PangoLayout, GObjectDeleter> layout(pango_layout_new(context));
  pango_layout_set_auto_dir(layout.get(), FALSE);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font.family.c_str());
  pango_font_description_set_weight(
      description.get(), (font.style & Gdiplus::FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(
      description.get(), (font.style & Gdiplus::FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description.get(), font.em * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), description.get());
  std::unique_ptr<PangoAttrList, AttrListDeleter> attributes(pango_attr_list_new());
  // Letters stand at their own advances, unkerned and without optional ligatures, as this
  // platform's text always has; the joining, marks and clusters scripts require stay.
  pango_attr_list_insert(attributes.get(), pango_attr_font_features_new("kern 0, liga 0, clig 0"));
  if (!font.fallback) pango_attr_list_insert(attributes.get(), pango_attr_fallback_new(FALSE));
  pango_layout_set_attributes(layout.get(), attributes.get());

  PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
  if (!line) return out;
  double x = 0;
  for (GSList* l = line->runs; l; l = l->next) {
    const auto* run = static_cast<const PangoGlyphItem*>(l->data);
    const PangoItem* item = run->item;
    const PangoGlyphString* glyphs = run->glyphs;
    const Face* runFace = FaceOfRun(item->analysis.font, font, faces);
    size_t replacedCh = text.size();  // the character whose cluster was drawn by another face
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& info = glyphs->glyphs[i];
      const size_t ch = charAt(item->offset + glyphs->log_clusters[i]);
      const Face* face = runFace;
      unsigned long glyph = info.glyph;
      bool drawn = face && info.glyph != PANGO_GLYPH_EMPTY && !(info.glyph & PANGO_GLYPH_UNKNOWN_FLAG);
      double advance = static_cast<double>(info.geometry.width) / PANGO_SCALE;
      // A glyph that loads empty in its face (a file cut inside its glyph table) is drawn by the
      // next face that has the character, at that glyph's advance; the cluster's other glyphs go.
      if (drawn && font.fallback && ch < text.size() && face->Damaged(info.glyph, text[ch])) {
        if (ch == replacedCh) continue;
        if (const Face* other = ReplacementFor(text[ch], font, *face, faces, glyph)) {
          face = other;
          advance = other->Advance(glyph) * font.em;
          replacedCh = ch;
        }
      } else if (drawn) {
        // Pango keeps advances in 1/1024 of a pixel: where the shaper left a glyph's advance as
        // designed, the exact one keeps long lines from drifting off the glyphs' own positions.
        const double design = face->Advance(info.glyph) * font.em;
        if (design > 0 && std::abs(design - advance) <= 2.0 / PANGO_SCALE) advance = design;
      }
      if (drawn && !(ch < text.size() && (text[ch] == U' ' || text[ch] == U'\t' || text[ch] == 0xA0)))
        out.glyphs.push_back(PlacedGlyph{face, glyph,
                                         x + static_cast<double>(info.geometry.x_offset) / PANGO_SCALE,
                                         static_cast<double>(info.geometry.y_offset) / PANGO_SCALE});
      if (ch < text.size()) {
        out.advances[ch] += advance;
        out.joined[ch] = false;
      }
      x += advance;
    }
  }
  out.width = x;
  return out;
}

}  // namespace pictavo::gdiplus
