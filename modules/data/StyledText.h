// Text drawn in a style: the letters' outlines (GDI+ paths) filled with a solid, gradient or
// texture brush, with an outline, a shadow and a glow. Text objects, text-effect samples, titles,
// credits and the theme text all go through here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "modules/data/TextRecords.h"
#include "platform/gdiplus/GdiPlus.h"

namespace pictavo::data {

struct TextLook {
  std::string face = "Arial";
  float em = 24;      // em height in world units
  int fontStyle = 0;  // Gdiplus::FontStyle bits
  int align = 1;      // 0 left, 1 centre, 2 right
  _TextBrushStyle fill{};
  BYTE alpha = 255;
  bool shadow = false;
  float shadowDx = 0, shadowDy = 0;
  _TextBrushStyle shadowFill{};
  BYTE shadowAlpha = 255;
  bool outline = false;
  float outlineWidth = 0;
  _TextBrushStyle outlineFill{};
  bool glow = false;
  COLORREF glowColour = 0;
  float glowSize = 0;
  std::string textureFolder;  // where texture brushes find their pictures
};

// The folder of the texture pictures beside the program: texteffect/texture.
std::string TextureFolder();

// A solid brush of one colour.
_TextBrushStyle SolidFill(COLORREF colour);

// The look of a text object's style at `factor` world units per reference unit (frame width /
// 768): the record's face, size (points of a 96-dpi frame 768 units wide), flags, alignment and
// transparencies; the effect's brushes, outline and glow, the record's text and shadow colours
// in place of solid brushes' colours; the shadow when either asks for one, offset by the record's
// offsets (the effect's when those are 0).
TextLook LookOfTextFont(const _DVDImageTextFont& font, float factor);

// A brush for `rect` (a gradient runs across it, a texture starts at its corner), with its colours'
// alpha; a texture that cannot be read gives its solid colour. Null only when GDI+ fails.
std::unique_ptr<Gdiplus::Brush> MakeBrush(const _TextBrushStyle& style, const Gdiplus::RectF& rect,
                                          BYTE alpha, const std::string& textureFolder);

// Draws `text` (lines end at '\n') in `box`, each line aligned as the look says; vertically from
// the top, or centred in the box.
void DrawStyledText(Gdiplus::Graphics& graphics, std::wstring_view text, const TextLook& look,
                    const Gdiplus::RectF& box, bool centreVertically);

// The box the text's letters cover when drawn from `origin` with DrawStyledText's layout, empty
// for no text.
Gdiplus::RectF MeasureStyledText(std::wstring_view text, const TextLook& look);

// The width and height `text` takes as DrawStyledText lays it out and draws it, from the left of
// its first pen position, without its dressing: its outlines' box joined with its advances (colour
// emoji have no outlines), its lines' height. Each character is measured in the face that draws
// it, a face standing in for one that lacks it or lost it included: what measures a text to place
// it measures it here.
Gdiplus::SizeF StyledTextSize(std::wstring_view text, const TextLook& look);

// A text made to fit a frame: its lines and the look to draw them in. The user's own lines end at
// '\n'; the lines one of them was broken into end at a line separator (U+2028), and keep its
// direction.
struct FittedText {
  std::wstring text;
  TextLook look;
};

// Makes `text` fit `width` (and `height` when above 0) world units, shadow, outline and glow
// included: a line too wide is broken at its spaces, and what still does not fit (a word alone
// wider than the width, lines together taller than the height) is drawn smaller, the look's sizes
// scaled alike. A text that fits is returned as it is.
FittedText FitStyledText(std::wstring_view text, const TextLook& look, float width, float height);

}  // namespace pictavo::data
