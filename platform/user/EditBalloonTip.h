// The edit control's balloon messages, for a program that tells the user something about what
// was typed in an edit where it was typed.
#pragma once

#include "platform/base/WinTypes.h"

// An edit's balloon: a note under the edit about what was typed there, gone at the next accepted
// input, when the edit loses the focus, on a click or after a while. The texts are wide, as the
// system's are; the title, when given, is the balloon's first line.
#define EM_SHOWBALLOONTIP 0x1503
#define EM_HIDEBALLOONTIP 0x1504
#define TTI_NONE 0
#define TTI_INFO 1
#define TTI_WARNING 2
#define TTI_ERROR 3
struct EDITBALLOONTIP {
  DWORD cbStruct;
  LPCWSTR pszTitle;
  LPCWSTR pszText;
  INT ttiIcon;
};
