// The common dialogs speak the user's language (LC_ALL, LC_MESSAGES, LANG), as the desktop's own
// dialogs do, whatever language the program itself was given: their templates and texts come from
// the resource module of that language, resources/modules/comdlg_<language>/ (comdlg_deu for
// German), and from the executable's English ones (resources/comdlg.xml) where it has none.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"
#include "platform/res/Templates.h"

namespace pictavo::comdlg {

// The template of a common dialog in the user's language; null when not even the English one is
// there.
const res::DialogTemplate* FindTemplate(int id);
// The string `id` in the user's language, else the executable's, else `english`.
std::string Text(UINT id, const char* english);
// Text() with its "%s" replaced by `value`, and a second one by `second`; other text as it is.
std::string TextWith(UINT id, const char* english, const std::string& value, const std::string& second = {});

// The strings of the common dialogs (resources/comdlg.xml and its language modules).
inline constexpr UINT kTextOpenCaption = 63610;       // "Open"
inline constexpr UINT kTextSaveCaption = 63611;       // "Save As"
inline constexpr UINT kTextOpenButton = 63612;        // "&Open"
inline constexpr UINT kTextSaveButton = 63613;        // "&Save"
inline constexpr UINT kTextSaveTypeLabel = 63614;     // "Save as &type:"
inline constexpr UINT kTextFolderUnreadable = 63615;  // "%s\nThe folder cannot be opened."
inline constexpr UINT kTextNameInvalid = 63616;
inline constexpr UINT kTextOneFolder = 63617;
inline constexpr UINT kTextNoPath = 63618;
inline constexpr UINT kTextFolderNotFile = 63619;
inline constexpr UINT kTextFileNotFound = 63620;
inline constexpr UINT kTextCreatePrompt = 63621;
inline constexpr UINT kTextReplacePrompt = 63622;
inline constexpr UINT kTextFileNotFolder = 63623;
inline constexpr UINT kTextOutsideRoot = 63624;  // two: the path, then the root
inline constexpr UINT kTextNoFolder = 63625;
inline constexpr UINT kTextNameRefused = 63626;  // two: the path, then the characters ("\":\"")

}  // namespace pictavo::comdlg
