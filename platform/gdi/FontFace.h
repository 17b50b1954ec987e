// One FreeType face at one size, with the HarfBuzz font that shapes text in it. Private to the
// font engine and the shaper.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gdi/FontEngine.h"

namespace pictavo::gdi {

// FreeType calls on a face, and on the library, happen under the engine lock (EngineLock()).
class FontFace {
 public:
  ~FontFace();
  FT_Face face = nullptr;
  std::string file;  // where the face came from, for the shaper's own reading of its tables
  int index = 0;
  bool emboldenSynthetic = false;
  bool obliqueSynthetic = false;
  bool monochrome = false;
  // A face of bitmaps only (colour emoji) is set to its nearest strike; its glyphs are scaled by
  // this to the font's size.
  double bitmapScale = 1.0;
  double em = 0, xEm = 0;       // the size it is set to, down and across (pixels)
  hb_font_t* shaper = nullptr;  // made on first use; engine lock
  // Characters whose glyph loads empty (true) or draws (false), as they were met; engine lock.
  std::unordered_map<char32_t, bool> damaged;
};

// The lock FreeType's library and faces are used under.
std::mutex& EngineLock();

// Sets `face` to `xEm` by `em` pixels: outlines scale, a bitmap face takes its nearest strike.
void SetFaceSize(FontFace& face, double xEm, double em);

// The HarfBuzz font of a face at its size (26.6 units per pixel); null when the file cannot be
// read. Engine lock held.
hb_font_t* ShaperOf(FontFace& face);

}  // namespace pictavo::gdi
