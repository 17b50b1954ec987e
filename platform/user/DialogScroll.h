// A dialog bigger than the screen it opens on shows a screen's worth of its client area with
// scroll bars for the rest (the dialog manager fits it when it is made).
#pragma once

#include "platform/base/WinTypes.h"

// The scroll bars and wheel of such a dialog move its contents, before any procedure of the
// program sees them: TRUE when the message was that and is done. Called by the dialog class's
// procedure and by the framework's, which gives messages to the program's handlers first.
BOOL ScrollDialogContents(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
