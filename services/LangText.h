// A message built in code in the user's language, never empty.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The text of string `nID` as LoadLangString gives it, else `lpszEnglish`: where neither the
// language file nor the program's string table was loaded the user still reads the message.
CString LoadLangString(UINT nID, LPCTSTR lpszEnglish);
