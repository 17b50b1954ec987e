// Text that is not drawn one character at a time: both directions (FriBidi), joined and
// reordered letters, marks and emoji sequences (HarfBuzz), each run in the face that has its
// characters.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/ParagraphDirection.h"
#include "platform/gdi/TextRender.h"

namespace pictavo::gdi {

// True when `text` holds characters that need shaping or another direction; simple text keeps
// the one-character-at-a-time layout, which draws it exactly as before.
bool NeedsShaping(std::u32string_view text);

// True when `c` continues the character the user sees that `before` belongs to (a grapheme
// cluster): marks, joiners, variation selectors, skin tones and tags, what follows a zero-width
// joiner. Regional-indicator pairs are the caller's, as they need the run before them.
bool ContinuesCluster(char32_t before, char32_t c);

// Regional indicators, two of which make one flag.
inline bool IsRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Lays `run.chars` out, a line of a paragraph written in `direction`: runs by direction, script
// and the face that has their characters, shaped and put in visual order; fills clusters, glyphs,
// advances and width. Advances come from `dx` (per code point) when given, else from the shaping
// plus `charExtra` per cluster.
void ShapeRun(RealizedFont& font, TextRun& run, int charExtra, const std::vector<int>* dx,
              ParagraphDirection direction);

}  // namespace pictavo::gdi
