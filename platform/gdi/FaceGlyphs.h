// Whether a font file that opened can draw. A file cut inside its glyph table still opens and
// maps its characters, but FreeType loads the glyphs that lay past the cut empty: texts set in it
// lose those characters, or the accents of the composed ones. A face whose every glyph is gone
// counts as one that did not open; a face that lost some has those characters drawn by the next
// face that has them, looked at per character as it is met.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace pictavo::gdi {

// True when the first characters with ink that `face` maps load with an outline or a bitmap; a
// face of bitmaps only or in colour, or one that maps no character with ink, is taken as it is. The caller
// holds the face's lock; the glyph slot is overwritten.
bool FaceDrawsGlyphs(FT_Face face);

// True when `c`, a character with ink that `face` maps to glyph `index`, loads with nothing to
// draw: the load fails, the outline has no points, or a glyph it is composed of does (an "Ä"
// whose dieresis lay past the cut). Blanks and characters without ink, faces of bitmaps only or
// in colour are never damaged. The caller holds the face's lock; the glyph slot is overwritten.
bool GlyphDamaged(FT_Face face, FT_UInt index, char32_t c);

}  // namespace pictavo::gdi
