#include "controls/MissingGlyphNote.h"

#include <algorithm>
#include <cstdio>

#include "modules/log/Log.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/FontFallback.h"
#include "platform/user/Controls.h"
#include "platform/user/EditBalloonTip.h"
#include "platform/user/User.h"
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

void CMissingGlyphNote::Check(HWND edit, const CString& text, const CString& face, const char* where) {
  const std::u32string missing =
      pictavo::gdi::CharactersWithoutFace(std::string(face.View()), std::string_view(text.View()));
  if (missing.empty()) {
    m_told.clear();
    return;
  }
  const bool fresh = std::any_of(missing.begin(), missing.end(),
                                 [&](char32_t c) { return m_told.find(c) == std::u32string::npos; });
  if (!fresh) return;
  for (const char32_t c : missing)
    if (m_told.find(c) == std::u32string::npos) m_told.push_back(c);
  const CString list = MissingGlyphList(m_told);
  WriteLog("No installed font draws these characters of the %s: %s", where, list.GetString());
  CString note;
  note.Format(LoadLangString(IDS_MISSING_GLYPHS), list.GetString());
  if (edit != nullptr && ::IsWindow(edit)) {
    const std::wstring wide = pictavo::utf8::ToWide(std::string_view(note.View()));
    EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), nullptr, wide.c_str(), TTI_WARNING};
    ::SendMessage(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
  }
}
