// A subtitle drawn as the DVD shows it: the text laid out by our own text layer (so every script
// is shaped and every character found in an installed face), light letters with a dark outline,
// in the three colours and transparency a subpicture holds, placed where the multiplexer puts a
// bottom-centred text. The subtitle multiplexer then only encodes the picture.
#pragma once

#include <string>
#include <string_view>

#include "modules/image/CxImage.h"

struct SubtitleFrame {
  int width = 720;
  int height = 576;
  bool wide = false;  // shown 16:9, else 4:3
  // A frame pixel's width per height on the screen.
  double PixelAspect() const { return (wide ? 16.0 / 9 : 4.0 / 3) * height / width; }
};

// Draws the lines of `text` (UTF-8, `\n` between lines) in `family` (the sans-serif face when it
// is not installed) with an em of `fontSize` frame lines, centred between the side margins and
// standing on the bottom one; letters keep their shape on the screen whatever the frame's pixel
// aspect. `out` is the whole frame, transparent around the letters. False with `error` said in
// words when nothing could be drawn.
bool DrawSubtitlePicture(std::string_view text, const std::string& family, int fontSize,
                         const SubtitleFrame& frame, CxImage& out, std::string& error);
