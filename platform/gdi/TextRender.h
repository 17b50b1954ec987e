// Laying out and drawing one line of text in a DC: the work behind TextOut, ExtTextOut and
// DrawText.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/ParagraphDirection.h"

namespace pictavo::gdi {

// A glyph of a shaped run, `dx` pixels right of its cluster's left edge and `dy` below the
// baseline.
struct ShapedGlyph {
  const Glyph* glyph = nullptr;  // kept by the font
  int dx = 0;
  int dy = 0;
  FontFace* face = nullptr;
  uint32_t index = 0;  // in the face
};

// Glyphs that stand together for code points [first, first + count) of the text.
struct Cluster {
  size_t first = 0;
  size_t count = 1;
  size_t glyphFrom = 0, glyphTo = 0;  // into TextRun::glyphs
  bool rtl = false;                   // read right to left: its first code point stands at its right edge
  int left = 0;                       // its left edge, pixels from the run's start
};

struct TextRun {
  std::u32string chars;
  // Per code point, character extra and spacing included. A shaped cluster's whole advance sits
  // on its first code point (the others have none), so the sum over any run of whole clusters is
  // the width they are drawn in, and a caret never lands inside a cluster.
  std::vector<int> advances;
  int width = 0;
  // Text that needs shaping (another direction, joined letters, marks, emoji sequences): its
  // clusters in the order they are seen, left to right, and their glyphs. Empty for the simple
  // text (Latin, Cyrillic, CJK ...) that is drawn one character at a time.
  std::vector<Cluster> clusters;
  std::vector<ShapedGlyph> glyphs;
};

std::shared_ptr<RealizedFont> FontOf(DeviceContext& dc);
// A line of a paragraph written in `direction`. Advances from the font, or from `dx` (one entry
// per code point) when given.
TextRun LayoutRun(RealizedFont& font, std::u32string chars, int charExtra, const std::vector<int>* dx,
                  ParagraphDirection direction);
// The advances per code point of `chars` as LayoutRun gives them, without building the glyphs
// of simple text.
std::vector<int> AdvancesOf(RealizedFont& font, const std::u32string& chars, int charExtra,
                            ParagraphDirection direction);
// The direction `chars` is laid out in: that of the paragraph the DC says the line belongs to;
// else, the text being a paragraph of its own, right to left when the DC's alignment or the call
// asks for it, else that of its first strong character.
ParagraphDirection DirectionOfText(const DcState& state, const std::u32string& chars, bool rightToLeftAsked);

struct RunOptions {
  UINT align = TA_LEFT | TA_TOP;
  bool fillCells = false;      // paint the character cells in the background colour first
  const RECT* clip = nullptr;  // surface coordinates
  int underlineFrom = -1;      // an extra underline over code points [from, to)
  int underlineTo = -1;
};

// Draws the run with its reference point at (x, y) in surface coordinates, in the DC's text
// colour, honouring the font's escapement in quarter turns.
void DrawRun(DeviceContext& dc, DrawScope& scope, RealizedFont& font, const TextRun& run, int x, int y,
             const RunOptions& options);

}  // namespace pictavo::gdi
