// Characters of a typed text that no installed font can draw would vanish from the picture
// without a word. CMissingGlyphNote tells the user where they typed them (a balloon under the
// edit, while the edit shows) and the log once per text. UI thread only.
#pragma once

#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The characters as a user can look them up, each with its code: "🫩 (U+1FAE9), 가 (U+AC00)".
CString MissingGlyphList(const std::u32string& chars);

// Logs, once, the characters of a text no face draws for `face` (empty for the default face):
// "No installed font draws these characters of the <where>: ...". FALSE when there are none.
// For texts the user did not type here: those that came with a project.
BOOL LogMissingGlyphs(const CString& text, const CString& face, const char* where);

class CMissingGlyphNote {
 public:
  // After the edit's text changed: while `text` holds characters no face draws for `face` (empty
  // for the default face) the balloon names them; the log names each once, when the text gains
  // it; a text that lost them all starts afresh. `where` names the text in the log ("slide text").
  void Check(HWND edit, const CString& text, const CString& face, const char* where);
  // After the edit was filled with a text the program loaded (already logged where it was
  // loaded): the balloon names what no face draws, as for a typed text, and the log is spared.
  void Loaded(HWND edit, const CString& text, const CString& face);
  // The characters told for the current text.
  const std::u32string& Told() const { return m_told; }

 private:
  std::u32string m_told;
};
