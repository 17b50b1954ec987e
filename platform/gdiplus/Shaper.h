// One line of text shaped as its script is written: Arabic joined, Indic and Thai clusters
// formed and their marks placed, both directions ordered, colour emoji sequences kept whole, and
// characters the family lacks taken from an installed face that has them. Pango does the work;
// the glyphs are drawn with our own faces so that measuring and drawing agree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/ParagraphDirection.h"
#include "platform/gdiplus/TextLayout.h"

namespace pictavo::gdiplus {

struct ShapedLine {
  std::vector<PlacedGlyph> glyphs;  // left to right as shown; x from the line's start, y from its baseline
  // Per character of the text: the width of the cluster it starts (0 for the characters after
  // a cluster's first), and whether it continues the cluster of the character before it.
  std::vector<double> advances;
  std::vector<bool> joined;
  double width = 0;
};

struct ShapingFont {
  std::shared_ptr<const Face> face;  // the family's own face
  std::string family;
  int style = 0;
  double em = 0;
  bool fallback = true;
};

// Appends `c` to `out` as UTF-8; a code point UTF-8 cannot hold (a surrogate, past U+10FFFF) as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// Shapes `text` as a single line of a paragraph written in `direction`. Tabs show as spaces, other
// control characters as nothing. Faces it used beside the family's are added to `faces`, which
// keeps them alive.
ShapedLine ShapeLine(std::u32string_view text, const ShapingFont& font,
                     pictavo::gdi::ParagraphDirection direction,
                     std::vector<std::shared_ptr<const Face>>& faces);

}  // namespace pictavo::gdiplus
