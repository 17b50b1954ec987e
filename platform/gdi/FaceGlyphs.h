// Whether a font file that opened can draw. A file cut inside its glyph table still opens and
// maps its characters, but FreeType drops the table that runs past the file's end and loads every
// glyph of it empty: texts set in it vanish. Such a face counts as one that did not open.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace pictavo::gdi {

// True when the first characters with ink that `face` maps load with an outline or a bitmap; a
// face of bitmaps only or in colour, or one that maps no character with ink, is taken as it is. The caller
// holds the face's lock; the glyph slot is overwritten.
bool FaceDrawsGlyphs(FT_Face face);

}  // namespace pictavo::gdi
