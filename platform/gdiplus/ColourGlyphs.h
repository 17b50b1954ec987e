// Glyphs that are pictures rather than outlines (colour emoji). A text's outlines (AddString) have
// nothing of them, so text drawn as filled outlines (styled titles, credits, slide texts) draws
// them with this, over its fill, where the same string's outlines would have put them.
#pragma once

#include "platform/gdiplus/GdiPlus.h"

namespace pictavo::gdiplus {

// Draws the colour glyphs of `text` laid out as GraphicsPath::AddString lays it out with the same
// arguments, at `alpha` (0-255). Ok when there is nothing to draw.
Gdiplus::Status DrawColourGlyphs(Gdiplus::Graphics& graphics, const WCHAR* text, INT length,
                                 const Gdiplus::FontFamily& family, INT style, Gdiplus::REAL emSize,
                                 const Gdiplus::RectF& layoutRect, const Gdiplus::StringFormat* format,
                                 BYTE alpha);

}  // namespace pictavo::gdiplus
