#include "controls/MissingGlyphNote.h"

#include <cstdio>

#include "modules/log/Log.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/FontFallback.h"
#include "platform/user/Controls.h"
#include "platform/user/EditBalloonTip.h"
#include "platform/user/User.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

constexpr UINT IDS_MISSING_GLYPHS = 5200;

}  // namespace

CString MissingGlyphList(const std::u32string& chars) {
  std::string list;
  for (const char32_t c : chars) {
    if (!list.empty()) list += ", ";
    char code[16];
    std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(c));
    pictavo::utf8::AppendCodePoint(list, c);
    list += code;
  }
  return CString(list.c_str());
}

namespace {

std::u32string WithoutFace(const CString& text, const CString& face) {
  return pictavo::gdi::CharactersWithoutFace(std::string(face.View()), std::string_view(text.View()));
}

// The balloon under a shown edit naming the characters; a hidden edit (a page not in front)
// shows none, since a balloon pointing at nothing tells nothing.
void ShowNote(HWND edit, const std::u32string& missing) {
  if (edit == nullptr || !::IsWindow(edit) || !::IsWindowVisible(edit)) return;
  CString note;
  note.Format(LoadLangFormat(IDS_MISSING_GLYPHS), MissingGlyphList(missing).GetString());
  const std::wstring wide = pictavo::utf8::ToWide(std::string_view(note.View()));
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), nullptr, wide.c_str(), TTI_WARNING};
  ::SendMessage(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

}  // namespace

BOOL LogMissingGlyphs(const CString& text, const CString& face, const char* where) {
  const std::u32string missing = WithoutFace(text, face);
  if (missing.empty()) return FALSE;
  WriteLog("No installed font draws these characters of the %s: %s", where,
           MissingGlyphList(missing).GetString());
  return TRUE;
}

void CMissingGlyphNote::Check(HWND edit, const CString& text, const CString& face, const char* where) {
  const std::u32string missing = WithoutFace(text, face);
  if (missing.empty()) {
    if (!m_told.empty() && edit != nullptr && ::IsWindow(edit)) ::SendMessage(edit, EM_HIDEBALLOONTIP, 0, 0);
    m_told.clear();
    return;
  }
  // The log hears of each character once for this text; the balloon stays with the edit while
  // the text holds any (the edit takes it away at each accepted key).
  std::u32string fresh;
  for (const char32_t c : missing)
    if (m_told.find(c) == std::u32string::npos) fresh.push_back(c);
  if (!fresh.empty()) {
    m_told += fresh;
    WriteLog("No installed font draws these characters of the %s: %s", where,
             MissingGlyphList(fresh).GetString());
  }
  ShowNote(edit, missing);
}

void CMissingGlyphNote::Loaded(HWND edit, const CString& text, const CString& face) {
  const std::u32string missing = WithoutFace(text, face);
  if (missing.empty() && !m_told.empty() && edit != nullptr && ::IsWindow(edit))
    ::SendMessage(edit, EM_HIDEBALLOONTIP, 0, 0);
  m_told = missing;
  if (!missing.empty()) ShowNote(edit, missing);
}
