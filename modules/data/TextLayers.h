// Slide texts kept as the pixels they drew. Laying out a text and filling its letters costs with
// its length (a 65,000-character text took seconds), and the same text is drawn again and again:
// on black and on white for a moving slide's overlay, an album's text on every slide, the preview
// and the output of the same slide. A text drawn through a layer is drawn once into pixels of its
// own, and each later draw of the same text at the same place blends those pixels, which costs no
// more than the area the letters cover.
#pragma once

#include <functional>
#include <string>

#include "platform/gdiplus/GdiPlus.h"

namespace pictavo::data {

// Draws what `draw` draws into `graphics`, through kept pixels when `key` and the graphics'
// translation, clip and modes are those of a drawing kept before. `key` names everything else
// the drawing depends on (the text, its style, scale and box). `draw` is called with `graphics`
// itself (nothing kept) when the graphics turns or scales, replaces pixels, or has no clip to
// bound the pixels by. Any thread.
void DrawThroughLayer(Gdiplus::Graphics& graphics, const std::string& key,
                      const std::function<void(Gdiplus::Graphics&)>& draw);

// The layers kept now and the drawings made into new ones so far (for tests and benches).
struct TextLayerCounts {
  size_t kept = 0;
  size_t made = 0;
};
TextLayerCounts CountTextLayers();

}  // namespace pictavo::data
