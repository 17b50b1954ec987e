/*
 * Turns LOGFONT requests into fonts with platform-style metrics, and characters into glyph
 * bitmaps; fontconfig finds the files, FreeType loads and draws them, HarfBuzz gets a font object
 * for shaping. Realize maps the face name, opens the first match that can draw and keeps the
 * result for equal requests. GlyphOf then asks FaceFor which face has a character, falling back to
 * other installed ones, and caches what RenderAt draws. One engine lock covers the FreeType
 * library and the engine's tables, while each font has its own lock for its glyph caches. The
 * engine lock is not recursive, and a font's own lock is released before the engine's is taken.
 */
#include "platform/gdi/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/PlainFile.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/FaceGlyphs.h"
#include "platform/gdi/FontFace.h"
#include "platform/gdi/MarlettGlyphs.h"
#include "platform/gdi/UnopenedFonts.h"

namespace pictavo::gdi {

namespace {

// Unused places in `faces` are null, so each loop over them tests the pointer first.
struct Alias {
  const char* name;
  const char* faces[3];
};

// Platform names and the installed faces that stand in for them, best first.
constexpr Alias kAliases[] = {
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Helvetica", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Times", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"MS Serif", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Courier", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Fixedsys", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Terminal", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Lucida Console", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Tahoma", {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"MS Sans Serif", {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"Microsoft Sans Serif", {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"MS Shell Dlg", {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"MS Shell Dlg 2", {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"Segoe UI", {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"System", {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"Verdana", {"DejaVu Sans", "Liberation Sans", nullptr}},
};

std::string Lower(std::string s) {
  // The cast to unsigned char is needed: tolower is undefined for negative values, which the bytes
  // of a UTF-8 name can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One installed font file with outlines, as fontconfig lists it: the one enumeration behind the
// families the text pages offer and the font files the subtitle lists offer.
struct OutlineFace {
  std::string file;
  // Not empty in the list ListOutlineFaces returns; FontFaceFiles relies on that when it takes the
  // first name.
  std::vector<std::string> families;
  std::string style;
  // Stays proportional when fontconfig reports no spacing for the file.
  int spacing = FC_PROPORTIONAL;
  bool trueType = false;  // TrueType or OpenType outlines (not Type 1 or other formats)
};

// The empty pattern matches all installed fonts, and the object set names the properties to be
// filled in. Strings are copied out, since they belong to the font set and go with it.
std::vector<OutlineFace> ListOutlineFaces() {
  std::vector<OutlineFace> faces;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_SPACING, FC_OUTLINE, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      const FcPattern* font = set->fonts[i];
      // A file that does not say counts as one with outlines; only a clear no drops it.
      FcBool outline = FcTrue;
      FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
      if (!outline) continue;
      OutlineFace face;
      FcPatternGetInteger(font, FC_SPACING, 0, &face.spacing);
      FcChar8* value = nullptr;
      // fontconfig names OpenType outlines "CFF".
      face.trueType = FcPatternGetString(font, FC_FONTFORMAT, 0, &value) == FcResultMatch &&
                      (std::strcmp(reinterpret_cast<const char*>(value), "TrueType") == 0 ||
                       std::strcmp(reinterpret_cast<const char*>(value), "CFF") == 0);
      if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
        face.file = reinterpret_cast<const char*>(value);
      if (FcPatternGetString(font, FC_STYLE, 0, &value) == FcResultMatch)
        face.style = reinterpret_cast<const char*>(value);
      // Reads names by index until fontconfig has no more, so one file can stand under several
      // families.
      for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n)
        face.families.emplace_back(reinterpret_cast<const char*>(value));
      if (!face.families.empty()) faces.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return faces;
}

// The family and its style, as a font menu lists them ("DejaVu Sans Bold"); the full name of some
// fonts is their PostScript name.
std::string FaceDisplayName(const std::string& family, const std::string& style) {
  // These style names mean the plain face, so the family alone is shown: "DejaVu Sans" with "Book"
  // stays "DejaVu Sans", with "Bold" it becomes "DejaVu Sans Bold".
  if (style.empty() || style == "Regular" || style == "Book" || style == "Normal" || style == "Roman")
    return family;
  return family + " " + style;
}

}  // namespace

class FontEngine {
 public:
  // As the engine is not destroyed, a font released late in the process can still take its lock in
  // ~RealizedFont.
  static FontEngine& Get() {
    static FontEngine* engine = new FontEngine;  // used until the process ends
    return *engine;
  }

  std::mutex& Lock() { return m_lock; }

  // Takes the engine lock itself, so it must be called without it. Null when no match opens.
  std::shared_ptr<RealizedFont> Realize(const LOGFONTA& lf);
  // The face of `font` that draws `c`, with the glyph's index: its own, else an installed face
  // that has the character, else its own (which draws its missing-glyph box). Lock held.
  FontFace* FaceFor(RealizedFont& font, char32_t c, FT_UInt& index);
  // Lock held: it reads the installed families, which are loaded on first use.
  std::string Map(const std::string& face, BYTE pitchAndFamily);
  std::vector<FamilyInfo> Families();
  // Takes the engine lock, unlike RenderAt below, which expects the caller to hold it.
  std::shared_ptr<const Glyph> Render(RealizedFont& font, char32_t c);
  std::shared_ptr<const Glyph> RenderAt(FontFace& face, FT_UInt index);
  FT_Library Library() const { return m_library; }  // lock held

 private:
  // The symbol face: square cells as high as the font, no internal leading.
  static std::shared_ptr<RealizedFont> RealizeSymbols(const LOGFONTA& lf);
  FontEngine() {
    FcInit();
    // Without a library OpenFace gives up at once, so ordinary fonts fail to realize while the
    // symbol face still works.
    if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
  }

  const std::set<std::string>& Installed();  // lower-case family names; lock held
  bool IsInstalled(const std::string& family) { return Installed().count(Lower(family)) != 0; }
  // Opens the best file fontconfig matches for a family, weight and slant that opens; lock held.
  // `embolden` tells that fontconfig makes the face bold (it has no bold of its own).
  std::shared_ptr<FontFace> OpenFace(const std::string& family, int weight, bool italic,
                                     std::string& actualFamily, int& actualWeight, int& actualSlant,
                                     bool& embolden);
  // The face of one match; null (the file noted) when it does not open.
  std::shared_ptr<FontFace> FaceOfMatch(FcPattern* match, const std::string& family,
                                        std::string& actualFamily, int& actualWeight, int& actualSlant,
                                        bool& embolden);

  std::mutex m_lock;
  FT_Library m_library = nullptr;                                   // guarded by m_lock
  std::set<std::string> m_installed;                                // guarded by m_lock
  bool m_installedRead = false;                                     // guarded by m_lock
  // Filled together with m_installed, in the order of the lower-case names.
  std::vector<FamilyInfo> m_families;                               // guarded by m_lock
  // Entries are not removed, so these fonts live as long as the engine. Dropping the last
  // reference to one while m_lock is held would deadlock, because ~RealizedFont takes the same
  // lock.
  std::map<std::string, std::shared_ptr<RealizedFont>> m_realized;  // by LOGFONT bytes; guarded by m_lock
};

const std::set<std::string>& FontEngine::Installed() {
  // The list is read once; fonts installed later are not seen by this process.
  if (m_installedRead) return m_installed;
  m_installedRead = true;
  // Keyed by lower-case name, which merges spellings that differ in case and sorts the result.
  std::map<std::string, FamilyInfo> families;
  for (const OutlineFace& face : ListOutlineFaces()) {
    for (const std::string& family : face.families) {
      m_installed.insert(Lower(family));
      FamilyInfo info;
      info.name = family;
      info.fixedPitch = face.spacing >= FC_MONO;
      info.family = static_cast<BYTE>(face.spacing >= FC_MONO ? FF_MODERN : FF_SWISS);
      // "Liberation Serif" becomes roman, while a name that also holds "sans", such as "Microsoft
      // Sans Serif", keeps the class set above.
      if (Lower(family).find("serif") != std::string::npos && Lower(family).find("sans") == std::string::npos)
        info.family = FF_ROMAN;
      // A family is TrueType when any file of it is.
      info.trueType = face.trueType;
      auto [it, added] = families.emplace(Lower(family), info);
      // The first file seen sets a family's name, pitch and class; later ones can only turn
      // trueType on.
      if (!added) it->second.trueType = it->second.trueType || face.trueType;
    }
  }
  for (const Alias& alias : kAliases)
    for (const char* face : alias.faces)
      if (face && m_installed.count(Lower(face))) {
        FamilyInfo info = families[Lower(face)];
        info.standsFor = info.name;
        info.name = alias.name;
        // emplace leaves an existing entry alone, so a family really installed under the platform
        // name keeps its own description.
        families.emplace(Lower(alias.name), info);
        break;
      }
  for (auto& [key, info] : families) m_families.push_back(info);
  return m_installed;
}

// Tries the alias table, then the name itself, then a face for the requested family and pitch. The
// result is an installed family or fontconfig's generic name.
std::string FontEngine::Map(const std::string& face, BYTE pitchAndFamily) {
  std::string key = Lower(face);
  for (const Alias& alias : kAliases) {
    // When none of an alias's faces is installed, the search goes on and the name itself is tried
    // below.
    if (Lower(alias.name) != key) continue;
    for (const char* candidate : alias.faces)
      if (candidate && IsInstalled(candidate)) return candidate;
  }
  if (!face.empty() && IsInstalled(face)) return face;
  // The high four bits hold the family class, the low two the pitch.
  BYTE family = pitchAndFamily & 0xF0;
  // These are positions in kAliases: 10 is Tahoma, 2 Times New Roman, 5 Courier New. Inserting or
  // moving rows in the table changes which faces are used here.
  const char* const* chain = kAliases[10].faces;  // the dialog face
  if (family == FF_ROMAN) chain = kAliases[2].faces;
  // Tested last, so a fixed pitch wins over a roman family.
  if (family == FF_MODERN || (pitchAndFamily & 0x3) == FIXED_PITCH) chain = kAliases[5].faces;
  for (int i = 0; i < 3; ++i)
    if (chain[i] && IsInstalled(chain[i])) return chain[i];
  return "sans-serif";
}

std::shared_ptr<FontFace> FontEngine::OpenFace(const std::string& family, int weight, bool italic,
                                               std::string& actualFamily, int& actualWeight, int& actualSlant,
                                               bool& embolden) {
  if (!m_library) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // fontconfig has its own weight scale: 400 becomes its regular, 700 its bold.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  // fontconfig requires both substitutions, the configured rules and then the defaults, before a
  // pattern is matched.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // The matches best first: a file that does not open or whose glyphs do not load (cut short,
  // damaged) is missing, and the next one draws the text, as it would were the file not installed.
  FcFontSet* matches = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  std::shared_ptr<FontFace> face;
  for (int i = 0; matches != nullptr && i < matches->nfont && !face; ++i) {
    // Joins the request with the match; the embolden flag that FaceOfMatch reads comes from this
    // step, not from the installed font alone.
    FcPattern* match = FcFontRenderPrepare(nullptr, pattern, matches->fonts[i]);
    if (match == nullptr) continue;
    // Each try overwrites the actual values, so they describe the opened face only when one is
    // returned.
    face = FaceOfMatch(match, family, actualFamily, actualWeight, actualSlant, embolden);
    FcPatternDestroy(match);
  }
  if (matches != nullptr) FcFontSetDestroy(matches);
  FcPatternDestroy(pattern);
  return face;
}

std::shared_ptr<FontFace> FontEngine::FaceOfMatch(FcPattern* match, const std::string& family,
                                                  std::string& actualFamily, int& actualWeight,
                                                  int& actualSlant, bool& embolden) {
  FcChar8* file = nullptr;
  FcChar8* name = nullptr;
  int index = 0;
  // Set first, because a match that does not state its weight or slant leaves them as they are.
  actualWeight = FC_WEIGHT_REGULAR;
  actualSlant = FC_SLANT_ROMAN;
  FcPatternGetString(match, FC_FILE, 0, &file);
  // A face lists several family names ("DejaVu Sans", "DejaVu Sans Condensed"): report the one
  // asked for when it is among them.
  FcChar8* candidate = nullptr;
  for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &candidate) == FcResultMatch; ++n) {
    // The first name is kept in case the family asked for is not in the list.
    if (!name) name = candidate;
    if (Lower(reinterpret_cast<const char*>(candidate)) == Lower(family)) {
      name = candidate;
      break;
    }
  }
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &actualWeight);
  FcPatternGetInteger(match, FC_SLANT, 0, &actualSlant);
  FcBool bolder = FcFalse;
  embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &bolder) == FcResultMatch && bolder;
  auto face = std::make_shared<FontFace>();
  // After a failed open the pointer is set to null, so that ~FontFace does not close a face that
  // was never made.
  if (file && FT_New_Face(m_library, reinterpret_cast<const char*>(file), index, &face->face) != 0)
    face->face = nullptr;
  if (face->face && !FaceDrawsGlyphs(face->face)) {
    FT_Done_Face(face->face);
    face->face = nullptr;
  }
  // The path is kept for the note about unopened files and for ShaperOf, which reads the file
  // again. It is copied here, as the string ends with `match`.
  if (file) face->file = reinterpret_cast<const char*>(file);
  face->index = index;
  actualFamily = name ? reinterpret_cast<const char*>(name) : family;
  if (!face->face) {
    NoteUnopenedFont(face->file);
    return nullptr;
  }
  return face;
}

std::shared_ptr<RealizedFont> FontEngine::Realize(const LOGFONTA& request) {
  LOGFONTA lf = request;
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  size_t nameLength = std::strlen(lf.lfFaceName);
  // The whole structure serves as the key, so leftover bytes after the name must be cleared:
  // otherwise two requests for the same face would miss each other in the cache.
  std::memset(lf.lfFaceName + nameLength, 0, LF_FACESIZE - nameLength);
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  std::lock_guard lock(m_lock);
  if (auto it = m_realized.find(key); it != m_realized.end()) return it->second;
  if (IsMarlettFace(lf.lfFaceName))
    return m_realized.emplace(std::move(key), RealizeSymbols(lf)).first->second;

  // "Don't care" becomes normal weight; other values are held to the 1 to 1000 of the OpenType
  // scale.
  int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
  bool italic = lf.lfItalic != 0;
  std::string family = Map(lf.lfFaceName, lf.lfPitchAndFamily);
  std::string actualFamily;
  int actualWeight = 0, actualSlant = 0;
  bool embolden = false;
  std::shared_ptr<FontFace> face =
      OpenFace(family, weight, italic, actualFamily, actualWeight, actualSlant, embolden);
  if (!face) return nullptr;
  // Bold is drawn artificially only if semibold or more was asked for and the file has none. A
  // request for 700 that finds a regular face gets it; one that finds a bold face does not.
  face->emboldenSynthetic = weight >= FW_SEMIBOLD && (embolden || actualWeight < FC_WEIGHT_DEMIBOLD);
  // An oblique face counts as slanted already and is not slanted again.
  face->obliqueSynthetic = italic && actualSlant == FC_SLANT_ROMAN;
  face->monochrome = lf.lfQuality == NONANTIALIASED_QUALITY;

  FT_Face f = face->face;
  // Bitmap faces may have no em units; 2048 keeps the divisions below valid.
  double upm = f->units_per_EM ? f->units_per_EM : 2048;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  // The OS/2 table's Windows values come first, since the platform's text metrics rest on them.
  // FreeType's descender is negative below the baseline, hence the sign.
  double ascUnits = os2 && os2->usWinAscent ? os2->usWinAscent : f->ascender;
  double descUnits = os2 && os2->usWinDescent ? os2->usWinDescent : -f->descender;
  if (ascUnits + descUnits <= 0) ascUnits = upm * 0.9, descUnits = upm * 0.2;

  // Negative heights are the em size, positive ones the cell (ascent + descent).
  int requested = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  double em;
  int ascent, descent;
  if (requested < 0) {
    // With 2048 units per em, an ascent of 1854 and a descent of 434, a height of -16 gives an em
    // of 16, an ascent of 14 and a descent of 3, a cell of 17.
    em = -requested;
    ascent = static_cast<int>(std::lround(ascUnits * em / upm));
    descent = static_cast<int>(std::lround(descUnits * em / upm));
  } else {
    em = requested * upm / (ascUnits + descUnits);
    ascent = static_cast<int>(std::lround(ascUnits * requested / (ascUnits + descUnits)));
    // The descent is the remainder and is not rounded by itself, so the two add up to the
    // requested height. The same font at +16 gives an em of about 14.3, an ascent of 13 and a
    // descent of 3.
    descent = requested - ascent;
  }
  em = std::clamp(em, 1.0, 2000.0);
  double avgUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upm / 2;
  double xEm = em;
  // Stretches the horizontal size until the average character has the requested width: if it is 10
  // wide at an em of 20, a width of 12 makes xEm 24. The vertical size stays.
  if (lf.lfWidth > 0) xEm = em * lf.lfWidth / std::max(1.0, avgUnits * em / upm);
  SetFaceSize(*face, xEm, em);

  auto font = std::shared_ptr<RealizedFont>(new RealizedFont);
  font->m_logFont = lf;
  font->m_family = actualFamily;
  font->m_face = face;
  font->m_em = em;
  font->m_xEm = xEm;
  // Weight and slant as requested, not as found: FaceFor looks for fallback faces by them.
  font->m_fcWeight = FcWeightFromOpenType(weight);
  font->m_fcSlant = italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
  TEXTMETRICA& tm = font->m_metrics;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmHeight = ascent + descent;
  // What the cell has beyond the em: 1 for a cell of 17 and an em of 16.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(std::lround(em)));
  double lineGap = os2 ? os2->sTypoLineGap : 0;
  tm.tmExternalLeading = std::max(0, static_cast<int>(std::lround(lineGap * em / upm)));
  tm.tmAveCharWidth = std::max(1, static_cast<int>(std::lround(avgUnits * xEm / upm)));
  // The bounding box of all glyphs gives the widest one; the result is kept from falling below the
  // average.
  tm.tmMaxCharWidth = std::max<int>(tm.tmAveCharWidth,
                                    static_cast<int>(std::lround((f->bbox.xMax - f->bbox.xMin) * xEm / upm)));
  // Reports the weight asked for, which the face may reach only by artificial bolding.
  tm.tmWeight = weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = italic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  bool fixed = FT_IS_FIXED_WIDTH(f);
  // The pitch bit is set for variable pitch fonts, as the platform (confusingly) does.
  tm.tmPitchAndFamily = static_cast<BYTE>(
      (fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
      (fixed ? FF_MODERN : (lf.lfPitchAndFamily & 0xF0 ? lf.lfPitchAndFamily & 0xF0 : FF_SWISS)));
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  font->m_underlineThickness = std::max(1, static_cast<int>(std::lround(f->underline_thickness * em / upm)));
  font->m_underlinePos = std::max(1, static_cast<int>(std::lround(-f->underline_position * em / upm)));
  // Keeps the line inside the cell, where the descent allows: with a descent of 3 and a thickness
  // of 1 the position is at most 3. It never rises above 1.
  font->m_underlinePos =
      std::min(font->m_underlinePos, std::max(1, descent - font->m_underlineThickness + 1));
  // A quarter of the em above the baseline when the font does not say.
  double strike = os2 && os2->yStrikeoutPosition ? os2->yStrikeoutPosition : upm * 0.25;
  font->m_strikePos = std::max(1, static_cast<int>(std::lround(strike * em / upm)));
  m_realized.emplace(std::move(key), font);
  return font;
}

std::shared_ptr<RealizedFont> FontEngine::RealizeSymbols(const LOGFONTA& lf) {
  // The sign of the height makes no difference here, cell and em being the same. The lower limit
  // of 1 matters: a nonzero m_symbolCell is what marks a font as drawn by MarlettGlyph, without
  // any face.
  int cell = std::clamp(lf.lfHeight == 0 ? 16 : std::abs(static_cast<int>(lf.lfHeight)), 1, 2000);
  auto font = std::shared_ptr<RealizedFont>(new RealizedFont);
  font->m_logFont = lf;
  font->m_family = "Marlett";
  font->m_symbolCell = cell;
  TEXTMETRICA& tm = font->m_metrics;
  tm.tmHeight = cell;
  // Four fifths above the baseline: a cell of 16 splits into 13 and 3.
  tm.tmAscent = static_cast<int>(std::lround(cell * 0.8));
  tm.tmDescent = cell - tm.tmAscent;
  tm.tmAveCharWidth = cell;
  tm.tmMaxCharWidth = cell;
  tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x20;
  tm.tmBreakChar = 0x20;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | FF_DECORATIVE;
  tm.tmCharSet = SYMBOL_CHARSET;
  font->m_underlinePos = std::max(1, tm.tmDescent / 2);
  font->m_strikePos = cell / 3;
  return font;
}

std::shared_ptr<const Glyph> FontEngine::Render(RealizedFont& font, char32_t c) {
  std::lock_guard lock(m_lock);
  FT_UInt index = 0;
  FontFace* face = FaceFor(font, c, index);
  // Choosing the face and drawing happen under one lock, because both use the face's single glyph
  // slot. The font must have a face, so symbol fonts do not come this way.
  return RenderAt(*face, index);
}

namespace {

// A colour bitmap scaled by `scale` with an area average (emoji strikes are far larger than text).
void ScaleColorBitmap(const FT_Bitmap& bm, double scale, Glyph& glyph) {
  const int sw = static_cast<int>(bm.width), sh = static_cast<int>(bm.rows);
  // At least one pixel each way, so a tiny scale still leaves something to draw.
  glyph.width = std::max(1, static_cast<int>(std::lround(sw * scale)));
  glyph.height = std::max(1, static_cast<int>(std::lround(sh * scale)));
  const size_t count = static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height);
  glyph.color.assign(count, 0);
  glyph.coverage.assign(count, 0);
  for (int y = 0; y < glyph.height; ++y) {
    // Target row y averages source rows y0 up to y1: from 128 rows to 16, row 1 covers 8 to 15.
    // The range is at least one row, so the division below is never by zero, even when enlarging.
    const int y0 = y * sh / glyph.height, y1 = std::max(y0 + 1, (y + 1) * sh / glyph.height);
    for (int x = 0; x < glyph.width; ++x) {
      const int x0 = x * sw / glyph.width, x1 = std::max(x0 + 1, (x + 1) * sw / glyph.width);
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(sy) * bm.pitch;
        for (int sx = x0; sx < x1; ++sx)
          for (int k = 0; k < 4; ++k) sum[k] += row[sx * 4 + k];
      }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      uint32_t px = 0;
      // Adding n / 2 rounds to the nearest value. The channels are already multiplied by alpha, so
      // they can be averaged one by one without dark fringes.
      for (int k = 0; k < 4; ++k) px |= ((sum[k] + n / 2) / n) << (8 * k);  // B, G, R, A: premultiplied
      const size_t at = static_cast<size_t>(y) * glyph.width + x;
      glyph.color[at] = px;
      // Coverage repeats the alpha, so the glyph also has a shape apart from its colours.
      glyph.coverage[at] = static_cast<uint8_t>(px >> 24);
    }
  }
}

}  // namespace

// Never returns null: on failure the glyph is empty, with its advance if loading got that far. The
// caller holds the engine lock, as the face's slot is overwritten.
std::shared_ptr<const Glyph> FontEngine::RenderAt(FontFace& face, FT_UInt index) {
  auto glyph = std::make_shared<Glyph>();
  FT_Int32 flags = FT_LOAD_DEFAULT | (face.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_HAS_COLOR(face.face)) flags |= FT_LOAD_COLOR;
  if (FT_Load_Glyph(face.face, index, flags) != 0) return glyph;
  FT_GlyphSlot slot = face.face->glyph;
  const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
  // Both effects change the outline, so they must come before it is rendered; the advance is read
  // after them to include any widening.
  if (face.emboldenSynthetic && outline) FT_GlyphSlot_Embolden(slot);
  if (face.obliqueSynthetic && outline) FT_GlyphSlot_Oblique(slot);
  // FreeType counts in 64ths of a pixel: 576 is an advance of 9. Strikes of a fixed size are
  // brought to the font's size by bitmapScale.
  glyph->advance = static_cast<int>(std::lround(slot->advance.x * face.bitmapScale / 64.0));
  if (outline && FT_Render_Glyph(slot, face.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return glyph;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
    // A blank colour glyph keeps its advance and stops here, since the scaler would otherwise make
    // a pixel out of nothing.
    if (bm.width == 0 || bm.rows == 0) return glyph;
    ScaleColorBitmap(bm, face.bitmapScale, *glyph);
    glyph->left = static_cast<int>(std::lround(slot->bitmap_left * face.bitmapScale));
    glyph->top = static_cast<int>(std::lround(slot->bitmap_top * face.bitmapScale));
    return glyph;
  }
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return glyph;
  glyph->width = static_cast<int>(bm.width);
  glyph->height = static_cast<int>(bm.rows);
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  glyph->coverage.resize(static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->height));
  for (int y = 0; y < glyph->height; ++y) {
    // Rows are stepped by pitch, not width: FreeType may pad them, and the pitch can be negative.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    uint8_t* out = glyph->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph->width);
    // One-bit rows are packed from the highest bit down: pixel 10 is bit 5 of byte 1. They expand
    // to 0 or 255, so both kinds end up as one byte per pixel.
    for (int x = 0; x < glyph->width; ++x)
      out[x] = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
  }
  return glyph;
}

namespace {

// Whether glyph `index` of `face` draws `c`: a file cut inside its glyph table maps the character
// and loads it empty. Looked at once per character of a face; the file is noted when it fails.
// Engine lock held.
bool DrawsCharacter(FontFace& face, FT_UInt index, char32_t c) {
  // Entered as sound first; only a new entry is tested. The test loads the glyph into the face's
  // slot, so it has to precede the load meant for drawing.
  const auto [known, added] = face.damaged.try_emplace(c, false);
  if (added && GlyphDamaged(face.face, index, c)) {
    known->second = true;
    NoteUnopenedFont(face.file);
  }
  return !known->second;
}

}  // namespace

FontFace* FontEngine::FaceFor(RealizedFont& font, char32_t c, FT_UInt& index) {
  FontFace* own = font.m_face.get();
  index = FT_Get_Char_Index(own->face, c);
  if (index != 0 && DrawsCharacter(*own, index, c)) return own;
  // Controls and blanks the face lacks stay its own: nothing to draw.
  if (c < 0x20 || !m_library) return own;
  // Faces whose glyph of `c` loads empty are passed over, as if they lacked it.
  std::vector<std::string> without;
  // The font's own file is excluded too when it maps the character to a damaged glyph.
  if (index != 0) without.push_back(own->file);
  for (;;) {
    const std::optional<InstalledFace> other =
        FaceForCharacter(font.m_family, font.m_fcWeight, font.m_fcSlant, c, /*colour*/ true, without);
    // No other face is left, and `index` still holds the font's own result: 0 draws the
    // missing-glyph box.
    if (!other) return own;
    // Fallback faces are kept per font, since each is set to this font's size and artificial
    // styles.
    std::shared_ptr<FontFace>& opened = font.m_fallbacks[*other];
    if (!opened) {
      // A file that does not open stays in the map without a face: it is tried once.
      auto face = std::make_shared<FontFace>();
      if (FT_New_Face(m_library, other->file.c_str(), other->index, &face->face) != 0) {
        face->face = nullptr;
        NoteUnopenedFont(other->file);
      } else if (!FaceDrawsGlyphs(face->face)) {
        FT_Done_Face(face->face);
        face->face = nullptr;
        NoteUnopenedFont(other->file);
      } else {
        face->monochrome = own->monochrome;
        face->emboldenSynthetic = font.m_fcWeight >= FC_WEIGHT_DEMIBOLD && other->weight < FC_WEIGHT_DEMIBOLD;
        face->obliqueSynthetic = font.m_fcSlant != FC_SLANT_ROMAN && other->slant == FC_SLANT_ROMAN;
        face->file = other->file;
        face->index = other->index;
        // The same em sizes as the font's own face, so mixed characters match in size.
        SetFaceSize(*face, font.m_xEm, font.m_em);
      }
      opened = std::move(face);
    }
    const FT_UInt found = opened->face ? FT_Get_Char_Index(opened->face, c) : 0;
    if (found != 0 && DrawsCharacter(*opened, found, c)) {
      index = found;
      return opened.get();
    }
    // Each failed turn adds a file to the excluded ones, which is what brings the loop to an end.
    without.push_back(other->file);
  }
}

std::vector<FamilyInfo> FontEngine::Families() {
  std::lock_guard lock(m_lock);
  // Called for its side effect of filling m_families; the list is returned as a copy, made under
  // the lock.
  Installed();
  return m_families;
}

RealizedFont::~RealizedFont() {
  // Faces are closed under the engine lock: FreeType's library is shared.
  std::lock_guard lock(FontEngine::Get().Lock());
  m_face.reset();
  m_fallbacks.clear();
}

const Glyph& RealizedFont::GlyphOf(char32_t c) {
  const bool ascii = c < m_ascii.size();
  // A quick path without locks for the characters of m_ascii, once their glyph is known.
  if (ascii)
    if (const Glyph* known = m_ascii[c].load(std::memory_order_acquire)) return *known;
  const Glyph* glyph = nullptr;
  {
    std::lock_guard lock(m_lock);
    if (auto it = m_glyphs.find(c); it != m_glyphs.end()) glyph = it->second.get();
  }
  if (glyph == nullptr) {
    // Drawn with the font's lock released, as Render takes the engine lock. Two threads may
    // therefore draw the same glyph; emplace keeps the first and both return that one.
    std::shared_ptr<const Glyph> made =
        m_symbolCell ? MarlettGlyph(c, m_symbolCell, m_metrics.tmAscent) : FontEngine::Get().Render(*this, c);
    std::lock_guard lock(m_lock);
    glyph = m_glyphs.emplace(c, std::move(made)).first->second.get();
  }
  // The release pairs with the acquire above: a thread that sees the pointer also sees the
  // finished glyph. The map holds the glyph, so the bare pointer stays valid.
  if (ascii) m_ascii[c].store(glyph, std::memory_order_release);
  return *glyph;
}

FontFace* RealizedFont::FaceOf(char32_t c) {
  // Symbol fonts have no face; callers must expect null for them.
  if (m_symbolCell) return nullptr;
  std::lock_guard lock(FontEngine::Get().Lock());
  FT_UInt index = 0;
  return FontEngine::Get().FaceFor(*this, c, index);
}

bool RealizedFont::Has(FontFace* face, char32_t c) {
  if (!face) return false;
  std::lock_guard lock(FontEngine::Get().Lock());
  const FT_UInt index = FT_Get_Char_Index(face->face, c);
  // A mapped but damaged glyph counts as missing, in line with FaceFor.
  return index != 0 && DrawsCharacter(*face, index, c);
}

const Glyph& RealizedFont::GlyphAt(FontFace* face, uint32_t index) {
  // An index means something only within its face, so the pointer is part of the key. The face
  // must stay alive as long as this font, as its own and fallback faces do.
  const auto key = std::make_pair(static_cast<const FontFace*>(face), index);
  {
    std::lock_guard lock(m_lock);
    if (auto it = m_shaped.find(key); it != m_shaped.end()) return *it->second;
  }
  std::shared_ptr<const Glyph> made;
  {
    std::lock_guard lock(FontEngine::Get().Lock());
    made = FontEngine::Get().RenderAt(*face, index);
  }
  std::lock_guard lock(m_lock);
  return *m_shaped.emplace(key, std::move(made)).first->second;
}

// Closing a face touches the shared library, so the last reference has to go while the engine lock
// is held.
FontFace::~FontFace() {
  if (shaper) hb_font_destroy(shaper);
  if (face) FT_Done_Face(face);
}

std::mutex& EngineLock() {
  return FontEngine::Get().Lock();
}

void SetFaceSize(FontFace& face, double xEm, double em) {
  face.em = em;
  face.xEm = xEm;
  FT_Face f = face.face;
  // Colour faces with strikes are handled below even if they are scalable, so that their bitmaps
  // are used.
  if (FT_IS_SCALABLE(f) && !(FT_HAS_FIXED_SIZES(f) && FT_HAS_COLOR(f))) {
    // At 72 dpi a point is a pixel, so the em sizes go in directly, in 64ths.
    FT_Set_Char_Size(f, static_cast<FT_F26Dot6>(std::lround(xEm * 64)),
                     static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    return;
  }
  if (!FT_HAS_FIXED_SIZES(f) || f->num_fixed_sizes <= 0) return;
  // The smallest strike not below the size, else the largest: scaling down keeps the detail.
  int best = 0;
  for (int i = 0; i < f->num_fixed_sizes; ++i) {
    const double ppem = f->available_sizes[i].y_ppem / 64.0,
                 bestPpem = f->available_sizes[best].y_ppem / 64.0;
    // Below the size a larger strike is better, above it a smaller one. With strikes 20, 32 and 64
    // and an em of 24 the choice goes from 20 to 32 and stays; an em of 100 ends at 64.
    if ((bestPpem < em && ppem > bestPpem) || (ppem >= em && ppem < bestPpem)) best = i;
  }
  FT_Select_Size(f, best);
  const double ppem = f->available_sizes[best].y_ppem / 64.0;
  // Glyphs from the strike are scaled by this when drawn: 24 / 32 is 0.75.
  face.bitmapScale = ppem > 0 ? em / ppem : 1.0;
}

hb_font_t* ShaperOf(FontFace& face) {
  // Made on first use and kept; ~FontFace frees it. A failure is not remembered, so the next call
  // tries again.
  if (face.shaper) return face.shaper;
  if (face.file.empty()) return nullptr;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(face.file.c_str());
  if (!blob) return nullptr;
  hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(face.index));
  // The face keeps its own reference to the blob, and the font one to the face, so ours can be
  // given up right away.
  hb_blob_destroy(blob);
  hb_font_t* font = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  hb_ot_font_set_funcs(font);
  // The same 64ths of a pixel as FreeType, so shaped positions and glyph advances share one unit.
  hb_font_set_scale(font, static_cast<int>(std::lround(face.xEm * 64)),
                    static_cast<int>(std::lround(face.em * 64)));
  face.shaper = font;
  return font;
}

std::shared_ptr<RealizedFont> RealizeFont(const LOGFONTA& font) {
  return FontEngine::Get().Realize(font);
}

std::string MapFaceName(const std::string& face, BYTE pitchAndFamily) {
  FontEngine& engine = FontEngine::Get();
  // Map itself does not lock, so a caller from outside the engine must come through here.
  std::lock_guard lock(engine.Lock());
  return engine.Map(face, pitchAndFamily);
}

std::vector<FamilyInfo> FontFamilies() {
  return FontEngine::Get().Families();
}

std::string FontFileDisplayName(const std::string& path) {
  // fontconfig opens the file with a blocking open: only a plain file of a font's size reaches it.
  PlainFileRefusal refusal;
  if (!CheckNamedFile(path, refusal, kFontFileLimit)) return {};
  int count = 0;
  // Looks at the first face of the file only; an unreadable file gives an empty name.
  FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (pattern == nullptr) return {};
  std::string name;
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &value) == FcResultMatch && value != nullptr) {
    // Copied before `value` is used again for the style, and before the pattern that owns it is
    // destroyed.
    const std::string family = reinterpret_cast<const char*>(value);
    std::string style;
    if (FcPatternGetString(pattern, FC_STYLE, 0, &value) == FcResultMatch && value != nullptr)
      style = reinterpret_cast<const char*>(value);
    name = FaceDisplayName(family, style);
  }
  FcPatternDestroy(pattern);
  return name;
}

std::vector<FontFileInfo> FontFaceFiles() {
  std::map<std::string, FontFileInfo> byName;  // one file per name, sorted by it
  for (const OutlineFace& face : ListOutlineFaces()) {
    if (!face.trueType || face.file.empty()) continue;
    FontFileInfo info{face.file, FaceDisplayName(face.families.front(), face.style)};
    // The same face installed twice: the first file in path order.
    auto [it, added] = byName.emplace(Lower(info.name), info);
    // Comparing paths makes the choice independent of the order in which fontconfig lists the
    // files.
    if (!added && info.path < it->second.path) it->second = info;
  }
  std::vector<FontFileInfo> files;
  files.reserve(byName.size());
  for (auto& [key, info] : byName) files.push_back(std::move(info));
  return files;
}

std::u32string DecodeUtf8(const char* text, size_t length, std::vector<size_t>* offsets) {
  const std::string_view view(text, length);
  std::u32string out;
  for (size_t pos = 0; pos < view.size();) {
    // One byte offset per decoded character, taken before Decode moves `pos`: for "aéb" they are
    // 0, 1 and 3. No offset is added for the end of the text.
    if (offsets) offsets->push_back(pos);
    const char32_t cp = utf8::Decode(view, pos);
    // Bad bytes become the replacement character, so the text and its offsets stay equally long.
    out.push_back(cp == utf8::kInvalid ? utf8::kReplacement : cp);
  }
  return out;
}

}  // namespace pictavo::gdi
