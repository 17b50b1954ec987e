#include "platform/gdi/FaceGlyphs.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cstdint>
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

// Reads `count` bytes at `offset` of the table `tag`; false when the file holds fewer.
bool ReadTable(FT_Face face, FT_ULong tag, FT_Long offset, FT_Byte* out, FT_ULong count) {
  FT_ULong length = count;
  return FT_Load_Sfnt_Table(face, tag, offset, out, &length) == 0 && length == count;
}

// Whether glyph `index`, which loaded with nothing to draw, was made so: its glyph-table entry is
// empty and lies inside the table, or its outline table is whole (a symbol face maps signs it
// does not draw to blank glyphs). A cut file leaves entries past the table's end, or a table the
// file holds only part of.
bool DrawnEmptyOnPurpose(FT_Face face, FT_UInt index) {
  if (!FT_IS_SFNT(face)) return false;
  FT_ULong glyfLength = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) == 0) {
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    if (head == nullptr) return false;
    const bool longOffsets = head->Index_To_Loc_Format != 0;
    const FT_ULong entry = longOffsets ? 4 : 2;
    FT_Byte bytes[8] = {};
    if (!ReadTable(face, TTAG_loca, static_cast<FT_Long>(index * entry), bytes, 2 * entry)) return false;
    const auto at = [&](int i) -> uint64_t {
      const FT_Byte* b = bytes + i * static_cast<int>(entry);
      return longOffsets ? (uint64_t{b[0]} << 24 | uint64_t{b[1]} << 16 | uint64_t{b[2]} << 8 | b[3])
                         : (uint64_t{b[0]} << 8 | b[1]) * 2;
    };
    return at(0) == at(1) && at(1) <= glyfLength;
  }
  for (const FT_ULong tag : {TTAG_CFF, TTAG_CFF2}) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) continue;
    FT_Byte last = 0;
    return ReadTable(face, tag, static_cast<FT_Long>(length - 1), &last, 1);
  }
  return false;
}

}  // namespace

bool GlyphDamaged(FT_Face face, FT_UInt index, char32_t c) {
  if (face == nullptr || index == 0 || !HasInk(c)) return false;
  if (!FT_IS_SCALABLE(face) || FT_HAS_COLOR(face)) return false;
  return !GlyphLoads(face, index, 4) && !DrawnEmptyOnPurpose(face, index);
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
    if (!GlyphDamaged(face, index, static_cast<char32_t>(c))) return true;
  }
  return tried == 0;
}

}  // namespace pictavo::gdi
