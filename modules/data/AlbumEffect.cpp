/*
 * Keeps an album's theme choice and text settings, and reads theme XML files into fixed-size
 * records. The chosen theme is held as a pointer to a record owned elsewhere and as a name of its
 * own, which stays usable when the record goes. SetTheme changes both, SetThemeName drops a
 * pointer that no longer fits the name, and HoldsTheme compares both. ParseAlbumTheme touches no
 * object's state: it fills the caller's record and turns the file names in the theme into paths.
 */
#include "modules/data/AlbumEffect.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "modules/xml/ValueNotation.h"
#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"

namespace {

// Cuts the text to size - 1 bytes and always ends it with a null: "theme" into 4 bytes gives
// "the". The size must be at least 1, since size - 1 would wrap at 0.
void CopyText(char* to, size_t size, std::string_view text) {
  const size_t n = std::min(size - 1, text.size());
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// A file a theme names: as written when absolute, else beside the theme file, else in the
// program folder; names are matched without regard to case.
std::string ResolveThemeFile(std::string_view name, std::string_view themeFolder,
                             std::string_view programFolder) {
  namespace path = pictavo::path;
  // An attribute left out stays empty instead of turning into the path of the folder itself.
  if (name.empty()) return {};
  if (path::IsAbsolute(name)) return path::ToNative(name);
  const std::string beside = path::ResolveNoCase(path::Join(themeFolder, name));
  if (Exists(beside) || programFolder.empty()) return beside;
  const std::string inProgram = path::ResolveNoCase(path::Join(programFolder, name));
  // When neither place has the file, the path beside the theme file is returned, so the result can
  // name a file that does not exist.
  return Exists(inProgram) ? inProgram : beside;
}

void ClearText(_ALBUM_TEXT_SETTINGS& text) {
  std::memset(&text, 0, sizeof text);
}

}  // namespace

CAlbumEffect::CAlbumEffect() {
  ClearText(m_title);
  ClearText(m_themeText);
  ClearText(m_credit);
  // What the title and credit pages show for an album that never had them.
  for (_ALBUM_TEXT_SETTINGS* text : {&m_title, &m_credit, &m_themeText}) {
    // The records were zeroed above, so bEnabled is still off and the 10 seconds count as 0 in
    // DurationOf until a page is enabled.
    text->clrFont = RGB(176, 80, 0);
    text->clrBackground = RGB(0, 0, 0);
    text->nFontSize = 48;
    text->nDuration = 10;
  }
}

void CAlbumEffect::SetTheme(_ALBUM_THEME* theme) {
  m_pTheme = theme;
  m_strThemeName = theme != nullptr ? CString(theme->szThemeName) : CString();
}

void CAlbumEffect::SetThemeName(LPCTSTR name) {
  m_strThemeName = name;
  // This only drops a record and never looks one up: after a change to another name the pointer
  // stays null until SetTheme is called.
  if (m_pTheme != nullptr && m_strThemeName.CompareNoCase(m_pTheme->szThemeName) != 0) m_pTheme = nullptr;
}

BOOL CAlbumEffect::IsThemeNone(const _ALBUM_THEME* theme) {
  return theme == nullptr || CString(theme->szThemeName).CompareNoCase(kNoThemeName) == 0;
}

// An empty name and kNoThemeName both count as no theme. A real theme must match by record and by
// name, so after DetachThemeRecord the answer is FALSE even for a theme of the same name.
BOOL CAlbumEffect::HoldsTheme(const _ALBUM_THEME* theme) const {
  const bool noneNow = m_strThemeName.IsEmpty() || m_strThemeName.CompareNoCase(kNoThemeName) == 0;
  if (IsThemeNone(theme)) return noneNow;
  return m_pTheme == theme && m_strThemeName.CompareNoCase(theme->szThemeName) == 0;
}

void CAlbumEffect::SetDefaultText(LPCTSTR albumName, LPCTSTR programName, LPCTSTR webAddress) {
  m_strDefaultAlbumName = albumName;
  m_strDefaultProgramName = programName;
  m_strDefaultWebAddress = webAddress;
}

BOOL CAlbumEffect::ParseAlbumTheme(LPCTSTR path, _ALBUM_THEME* theme, LPCTSTR programFolder) {
  namespace p = pictavo::path;
  if (path == nullptr || theme == nullptr) return FALSE;
  const std::string file = p::ResolveDataPath(path);
  // The path and the fallback name are written before the file is read, so they are set on the
  // failure returns below; the other fields then keep what the caller put there.
  CopyText(theme->szThemeFile, sizeof theme->szThemeFile, file);
  CopyText(theme->szThemeName, sizeof theme->szThemeName, p::FileTitle(file));
  pugi::xml_document doc;
  std::string bytes;
  pictavo::PlainFileRefusal refusal;
  if (!pictavo::ReadPlainFile(file, bytes, refusal) || !doc.load_buffer(bytes.data(), bytes.size()))
    return FALSE;
  const pugi::xml_node root = doc.child("theme");
  // Reading the attribute before testing root is fine, because pugixml gives an empty string for a
  // missing node or attribute.
  const char* name = root.attribute("name").value();
  if (!root || *name == '\0') return FALSE;
  const std::string folder(p::Folder(file));
  const std::string program = programFolder != nullptr ? p::ToNative(programFolder) : std::string();
  CopyText(theme->szThemeName, sizeof theme->szThemeName, name);
  CopyText(theme->szMovieFile, sizeof theme->szMovieFile,
           ResolveThemeFile(root.attribute("movie").value(), folder, program));
  CopyText(theme->szThumbnailFile, sizeof theme->szThumbnailFile,
           ResolveThemeFile(root.attribute("thumbnail").value(), folder, program));
  CopyText(theme->szOverlayFile, sizeof theme->szOverlayFile,
           ResolveThemeFile(root.attribute("overlay").value(), folder, program));
  const pugi::xml_node text = root.child("text");
  // A missing text element gives a null node, so each setting below falls back to its default.
  // Sizes outside the range are pulled in: 2 becomes 4 and 1000 becomes 400.
  CopyText(theme->szFontFace, sizeof theme->szFontFace, text.attribute("font").as_string("DejaVu Sans"));
  theme->nFontSize = std::clamp(text.attribute("size").as_int(28), 4, 400);
  theme->clrText = pictavo::xml::ParseColor(text.attribute("color").value()).value_or(RGB(255, 255, 255));
  theme->nTextAlign = std::clamp(text.attribute("align").as_int(1), 0, 2);
  theme->rcText = RECT{text.attribute("left").as_int(40), text.attribute("top").as_int(496),
                       text.attribute("right").as_int(728), text.attribute("bottom").as_int(560)};
  return TRUE;
}
