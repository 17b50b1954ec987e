/*
 * Turns a family and style, or a font file and index, into a shared Face that answers glyph,
 * advance and metric queries. FaceOf and FaceOfFile look in one process-wide cache under a single
 * lock, then build a fontconfig pattern and hand it to Face::Open, which makes the cairo font and
 * reads the metrics through FreeType. After that a Face changes in its look-up maps alone, which
 * have a lock of their own. FindFamily and FamilyOfLogFont turn platform names into the installed
 * family that FaceOf takes, and EmSize gives the size by which em-based results are scaled.
 */
#include "platform/gdiplus/Faces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "platform/gdi/FaceGlyphs.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/UnopenedFonts.h"

using namespace Gdiplus;

namespace pictavo::gdiplus {
namespace {

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, and bytes of UTF-8 text can be
  // negative in a char, hence the inner cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Locks the FreeType face behind a cairo font for the scope's duration.
class FtLock {
 public:
  explicit FtLock(cairo_scaled_font_t* font) : m_font(font), m_face(cairo_ft_scaled_font_lock_face(font)) {}
  ~FtLock() {
    // A failed lock gives a null face, which must not be unlocked.
    if (m_face) cairo_ft_scaled_font_unlock_face(m_font);
  }
  // A copy would unlock the same face twice.
  FtLock(const FtLock&) = delete;
  FtLock& operator=(const FtLock&) = delete;
  FT_Face get() const { return m_face; }

 private:
  cairo_scaled_font_t* m_font;
  FT_Face m_face;
};

FaceMetrics ReadMetrics(FT_Face face) {
  FaceMetrics m;
  // Without a usable em the defaults of FaceMetrics stay, so emHeight is never zero and can be
  // divided by.
  if (!face || face->units_per_EM == 0) return m;
  m.emHeight = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  m.cellAscent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
  // FreeType's descender is negative below the baseline while the metric is a depth: -434 becomes
  // 434.
  m.cellDescent = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
  // Keeps lines from overlapping: a height of 2200 with cells of 1854 + 434 gives 2288.
  m.lineSpacing = std::max<double>(face->height, m.cellAscent + m.cellDescent);
  m.underlinePosition = -face->underline_position;
  m.underlineThickness = std::max<double>(1, face->underline_thickness);
  m.strikeoutPosition = os2 && os2->yStrikeoutPosition ? os2->yStrikeoutPosition : m.emHeight * 0.26;
  return m;
}

// The lock is held while a face is opened, so threads asking for the same one open it once. FaceOf
// and FaceOfFile both take it, so neither may call the other.
struct FaceCache {
  std::mutex lock;
  std::map<std::pair<std::string, int>, std::shared_ptr<const Face>> faces;  // guarded by lock
  // Fallback faces by file and face index, and whether they are made bold and draw bitmaps.
  std::map<std::pair<std::string, int>, std::shared_ptr<const Face>> files;  // guarded by lock
};

FaceCache& TheFaces() {
  static FaceCache* cache = new FaceCache;  // used until the process ends
  return *cache;
}

std::wstring Widen(const std::string& s) {
  std::u32string chars = pictavo::gdi::DecodeUtf8(s.data(), s.size());
  return std::wstring(chars.begin(), chars.end());
}

}  // namespace

Face::~Face() {
  if (m_design) cairo_scaled_font_destroy(m_design);
  if (m_face) cairo_font_face_destroy(m_face);
}

unsigned long Face::GlyphIndex(char32_t c) const {
  std::lock_guard lock(m_lock);
  // A result of 0 is kept as well, so a character the face lacks is looked up once.
  if (auto it = m_glyphs.find(c); it != m_glyphs.end()) return it->second;
  FtLock face(m_design);
  unsigned long index = face.get() ? FT_Get_Char_Index(face.get(), c) : 0;
  m_glyphs.emplace(c, index);
  return index;
}

// FT_LOAD_NO_SCALE leaves the advance in design units, so dividing by emHeight gives ems: 1024 of
// 2048 is 0.5. A glyph that fails to load is remembered with an advance of 0.
double Face::Advance(unsigned long glyph) const {
  std::lock_guard lock(m_lock);
  if (auto it = m_advances.find(glyph); it != m_advances.end()) return it->second;
  FtLock face(m_design);
  double advance = 0;
  if (face.get() &&
      FT_Load_Glyph(face.get(), static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
    advance = static_cast<double>(face.get()->glyph->advance.x) / m_metrics.emHeight;
  m_advances.emplace(glyph, advance);
  return advance;
}

bool Face::Damaged(unsigned long glyph, char32_t c) const {
  bool damaged = false;
  {
    std::lock_guard lock(m_lock);
    if (auto it = m_damaged.find(glyph); it != m_damaged.end()) return it->second;
    FtLock face(m_design);
    damaged = face.get() && pictavo::gdi::GlyphDamaged(face.get(), static_cast<FT_UInt>(glyph), c);
    m_damaged.emplace(glyph, damaged);
  }
  // Runs after m_lock is released, so that lock is not held across the call. Later queries for the
  // glyph return from the map and do not get here.
  if (damaged) pictavo::gdi::NoteUnopenedFont(m_file);
  return damaged;
}

std::shared_ptr<const Face> FaceOf(const std::string& family, int style) {
  // Underline and strikeout do not choose a face: bold with underline, 1 | 4, becomes 1 and shares
  // the entry for bold.
  style &= FontStyleBoldItalic;
  FaceCache& cache = TheFaces();
  std::lock_guard lock(cache.lock);
  auto key = std::make_pair(Lower(family), style);
  if (auto it = cache.faces.find(key); it != cache.faces.end()) return it->second;

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, (style & FontStyleBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, (style & FontStyleItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  // Both substitutions must precede the sort: they add the configured aliases and fill in defaults
  // that matching relies on.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // The matches best first: a file that does not open or whose glyphs do not load (cut short,
  // damaged) is missing, and the next one draws the text, as it would were the file not installed.
  FcFontSet* matches = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  std::shared_ptr<Face> face;
  for (int i = 0; matches != nullptr && i < matches->nfont && !face; ++i) {
    // Merges the request into the candidate, so settings such as synthetic bold reach Open. The
    // result is a new pattern, destroyed at the end of the round.
    FcPattern* match = FcFontRenderPrepare(nullptr, pattern, matches->fonts[i]);
    if (match == nullptr) continue;
    face.reset(new Face);
    if (!face->Open(match)) {
      // Open records the file before it can fail, so File() is already set here.
      pictavo::gdi::NoteUnopenedFont(face->File());
      face.reset();
    }
    FcPatternDestroy(match);
  }
  if (matches != nullptr) FcFontSetDestroy(matches);
  FcPatternDestroy(pattern);
  // Failure is not cached here, so the next call searches again, unlike in FaceOfFile.
  if (!face) return nullptr;
  cache.faces.emplace(key, face);
  return face;
}

bool Face::Open(FcPattern* match) {
  // Rendering options come from the graphics (text rendering hint), not from the desktop's
  // configuration; synthetic bold and oblique stay.
  for (const char* setting : {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER})
    FcPatternDel(match, setting);
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    m_file = reinterpret_cast<const char*>(file);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &m_index) != FcResultMatch) m_index = 0;
  m_face = cairo_ft_font_face_create_for_pattern(match);
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, 64, 64);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  m_design = cairo_scaled_font_create(m_face, &size, &identity, options);
  cairo_font_options_destroy(options);
  // cairo reports failure through the status of the object it returns, not through a null pointer.
  // On false the destructor of Face frees both cairo objects.
  if (cairo_scaled_font_status(m_design) != CAIRO_STATUS_SUCCESS) return false;
  FtLock ft(m_design);
  if (!ft.get() || !pictavo::gdi::FaceDrawsGlyphs(ft.get())) return false;
  m_metrics = ReadMetrics(ft.get());
  m_coloured = FT_HAS_COLOR(ft.get());
  return true;
}

std::shared_ptr<const Face> FaceOfFile(const std::string& file, int index, bool embolden, bool bitmaps) {
  FaceCache& cache = TheFaces();
  std::lock_guard lock(cache.lock);
  // Bold counts 1 and bitmaps 2, so face 0 of a.ttf with both has the key ("a.ttf#0", 3).
  auto key = std::make_pair(file + "#" + std::to_string(index), (embolden ? 1 : 0) | (bitmaps ? 2 : 0));
  if (auto it = cache.files.find(key); it != cache.files.end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, index);
  if (embolden) FcPatternAddBool(pattern, FC_EMBOLDEN, FcTrue);
  FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, bitmaps ? FcTrue : FcFalse);
  std::shared_ptr<Face> face(new Face);
  const bool opened = face->Open(pattern);
  FcPatternDestroy(pattern);
  if (!opened) {
    pictavo::gdi::NoteUnopenedFont(file);
    face.reset();
  }
  cache.files.emplace(key, face);  // a face that does not open is tried once
  return face;
}

bool FindFamily(const std::wstring& name, std::string& face) {
  std::string utf8 = pictavo::utf8::FromWide({name.data(), name.size()});
  std::string key = Lower(utf8);
  if (key.empty()) return false;
  for (const pictavo::gdi::FamilyInfo& family : pictavo::gdi::FontFamilies())
    if (Lower(family.name) == key) {
      face = pictavo::gdi::ResolvedFaceName(utf8.c_str());
      // A listed family may still resolve to an empty name, which counts as not found.
      return !face.empty();
    }
  return false;
}

void FamilyOfLogFont(const LOGFONTA& logFont, GpFont& font) {
  LOGFONTA lf = logFont;
  // Terminates the name in the copy, whatever the caller left in its last element.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  font.family.face = pictavo::gdi::ResolvedFaceName(lf.lfFaceName);
  font.family.name = Widen(lf.lfFaceName[0] ? std::string(lf.lfFaceName) : font.family.face);
  std::shared_ptr<pictavo::gdi::RealizedFont> realized = pictavo::gdi::RealizeFont(lf);
  if (realized) {
    const TEXTMETRICA& tm = realized->Metrics();
    // Cell height less internal leading is the em height: 16 - 3 gives 13.
    font.size = static_cast<REAL>(std::max(1, tm.tmHeight - tm.tmInternalLeading));
  } else {
    // The sign of lfHeight is dropped here: -13 gives 13, and 0 gives the default of 16.
    font.size = static_cast<REAL>(lf.lfHeight ? std::abs(lf.lfHeight) : 16);
  }
  font.style = (lf.lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
               (lf.lfUnderline ? FontStyleUnderline : 0) | (lf.lfStrikeOut ? FontStyleStrikeout : 0);
  // The size is in pixels already, and EmSize returns world units unchanged at whatever dpi.
  font.unit = UnitWorld;
}

// 12 points at 96 dpi give 12 * 96 / 72 = 16. Units without a case, such as world and pixel, do
// not depend on dpi.
double EmSize(const GpFont& font, double dpi) {
  switch (font.unit) {
    case UnitPoint:
      return font.size * dpi / 72.0;
    case UnitInch:
      return font.size * dpi;
    case UnitDocument:
      return font.size * dpi / 300.0;
    case UnitMillimeter:
      return font.size * dpi / 25.4;
    default:
      return font.size;
  }
}

}  // namespace pictavo::gdiplus
