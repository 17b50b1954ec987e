// Help > Contents: the help page shipped beside the program.
#pragma once

#include "platform/base/WinTypes.h"

// Opens help/index.html beside the program with the desktop's opener. When the page is missing
// or nothing can show it, a message box owned by `owner` says so and where the page is; FALSE
// then. An opener that starts and then ends with an error is said the same way, from this
// thread's message loop, when it ends.
BOOL OpenHelpContents(HWND owner);
