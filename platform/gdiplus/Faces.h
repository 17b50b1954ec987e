// Installed faces for GDI+ families: cairo faces found through fontconfig, their design
// metrics and glyph advances. Faces are shared, never change and may be used from any thread.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdiplus/Objects.h"

struct _FcPattern;

namespace pictavo::gdiplus {

// Design units of a face, as GDI+ reports them for a family.
struct FaceMetrics {
  double emHeight = 2048;
  double cellAscent = 1854;
  double cellDescent = 434;
  double lineSpacing = 2355;
  double underlinePosition = 217;  // below the baseline
  double underlineThickness = 150;
  double strikeoutPosition = 530;  // above the baseline
};

class Face {
 public:
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  cairo_font_face_t* CairoFace() const { return m_face; }
  const FaceMetrics& Metrics() const { return m_metrics; }
  // The glyph of a code point, 0 when the face has none.
  unsigned long GlyphIndex(char32_t c) const;
  // A glyph's advance in ems.
  double Advance(unsigned long glyph) const;
  // Whether `glyph`, drawn for `c`, loads with nothing to draw (a file cut inside its glyph
  // table): asked once per glyph; the file is noted (platform/gdi/UnopenedFonts.h).
  bool Damaged(unsigned long glyph, char32_t c) const;
  // The font file and the face's index in it.
  const std::string& File() const { return m_file; }
  int Index() const { return m_index; }
  // Its glyphs are pictures in colour (emoji), drawn as they are, not filled with a brush.
  bool Coloured() const { return m_coloured; }

 private:
  friend std::shared_ptr<const Face> FaceOf(const std::string& family, int style);
  friend std::shared_ptr<const Face> FaceOfFile(const std::string& file, int index, bool embolden,
                                                bool bitmaps);
  Face() = default;
  // Opens the face a fontconfig pattern names, rendering options left to the graphics.
  bool Open(_FcPattern* match);

  cairo_font_face_t* m_face = nullptr;
  cairo_scaled_font_t* m_design = nullptr;  // any size: only for FreeType look-ups
  FaceMetrics m_metrics;
  std::string m_file;
  int m_index = 0;
  bool m_coloured = false;
  mutable std::mutex m_lock;
  mutable std::map<char32_t, unsigned long> m_glyphs;  // guarded by m_lock
  mutable std::map<unsigned long, double> m_advances;  // guarded by m_lock
  mutable std::map<unsigned long, bool> m_damaged;     // guarded by m_lock
};

// The face of an installed family in a style (FontStyleBold and FontStyleItalic count): the best
// match that opens (one that does not is noted, platform/gdi/UnopenedFonts.h); null only when no
// font at all opens.
std::shared_ptr<const Face> FaceOf(const std::string& family, int style);
// The face in a font file (a fallback for characters a family lacks), made bold by `embolden`
// (a face without a bold cut drawn bold), its bitmap glyphs drawn where `bitmaps` says so (colour
// emoji faces have nothing else). Null when the file does not open.
std::shared_ptr<const Face> FaceOfFile(const std::string& file, int index, bool embolden, bool bitmaps);

// The installed family a platform family name is drawn with; false when there is no such
// family (neither installed nor a platform name that maps to an installed one).
bool FindFamily(const std::wstring& name, std::string& face);
// The family and style a LOGFONT asks for, as the GDI draws it, and its em height in pixels.
void FamilyOfLogFont(const LOGFONTA& logFont, Gdiplus::GpFont& font);

// A font's em height in world units on a surface of `dpi`.
double EmSize(const Gdiplus::GpFont& font, double dpi);

}  // namespace pictavo::gdiplus
