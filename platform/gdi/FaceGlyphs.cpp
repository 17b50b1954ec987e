#include "platform/gdi/FaceGlyphs.h"

#include <vector>

namespace pictavo::gdi {
namespace {

// Spaces, controls and fillers draw nothing in a sound face either.
bool HasInk(FT_ULong c) {
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD) return false;
  if ((c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F))
    return false;
  return c != 0x115F && c != 0x1160 && c != 0x180E && c != 0x3000 && c != 0x3164 && c != 0xFEFF &&
         c != 0xFFA0;
}

// Whether glyph `index` loads with points or a bitmap, and so does every glyph it is composed
// of, `depth` levels down at most (composites nest a few levels in real fonts).
bool GlyphLoads(FT_Face face, FT_UInt index, int depth) {
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE) != 0)
    return false;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_COMPOSITE) {
    if (depth <= 0 || slot->num_subglyphs == 0) return false;
    // The slot is overwritten by each part: the parts' indices are taken first.
    std::vector<FT_UInt> parts;
    for (FT_UInt i = 0; i < slot->num_subglyphs; ++i) {
      FT_Int part = 0;
      FT_UInt flags = 0;
      FT_Int arg1 = 0, arg2 = 0;
      FT_Matrix transform{};
      if (FT_Get_SubGlyph_Info(slot, i, &part, &flags, &arg1, &arg2, &transform) != 0) return false;
      parts.push_back(static_cast<FT_UInt>(part));
    }
    for (const FT_UInt part : parts)
      if (!GlyphLoads(face, part, depth - 1)) return false;
    return true;
  }
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) return slot->outline.n_points > 0;
  if (slot->format == FT_GLYPH_FORMAT_BITMAP) return slot->bitmap.width > 0;
  return true;
}

}  // namespace

bool GlyphDamaged(FT_Face face, FT_UInt index, char32_t c) {
  if (face == nullptr || index == 0 || !HasInk(c)) return false;
  if (!FT_IS_SCALABLE(face) || FT_HAS_COLOR(face)) return false;
  return !GlyphLoads(face, index, 4);
}

bool FaceDrawsGlyphs(FT_Face face) {
  if (face == nullptr) return false;
  // Colour faces may keep their ink in layers or strikes the outline load does not see.
  if (!FT_IS_SCALABLE(face) || FT_HAS_COLOR(face)) return true;
  // A handful is enough: a cut table empties every glyph it held, and a sound face's first
  // letters or signs have ink.
  constexpr int kTried = 8;
  int tried = 0;
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && tried < kTried;
       c = FT_Get_Next_Char(face, c, &index)) {
    if (!HasInk(c)) continue;
    ++tried;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) return true;
    if (slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.width > 0) return true;
  }
  return tried == 0;
}

}  // namespace pictavo::gdi
