// Texts from the language file that the program fills in with values (printf-style formats).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/FormatText.h"
#include "platform/base/WinTypes.h"

// The text of string `nID` for use as a format: the language file's translation when it takes the
// same values, in the same order, as the built-in English text (see pictavo::SameFormatArgs),
// otherwise the built-in text. A translation that does not fit is logged once per file and id, so
// a damaged language file can never make the program read values it was not given.
// The result is the one kind of run-time text the formatters accept (platform/base/FormatText.h).
CCheckedFormat LoadLangFormat(UINT nID);
// The same, with `english` as the built-in text where the string table has none.
CCheckedFormat LoadLangFormat(UINT nID, CFormatText english);
// The [DICTIONARY] translation of an English format on the same terms; the format itself otherwise.
CCheckedFormat TranslateDictionaryFormat(CFormatText english);
