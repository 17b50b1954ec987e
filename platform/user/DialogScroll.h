// A dialog bigger than the screen it opens on shows a screen's worth of its client area with
// scroll bars for the rest (the dialog manager fits it when it is made).
#pragma once

#include <functional>

#include "platform/base/WinTypes.h"

// The scroll bars and wheel of such a dialog move its contents, before any procedure of the
// program sees them: TRUE when the message was that and is done. Called by the dialog class's
// procedure and by the framework's, which gives messages to the program's handlers first.
BOOL ScrollDialogContents(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A child dialog that lays its controls out to its size, given less room than its least layout
// needs: `layOut` places the controls for the least size (from the top-left corner, as if not
// scrolled) and scroll bars bring the rest into view, kept where the user scrolled to. Given
// room enough, it lays out to its client area and has no bars. Called from its WM_SIZE.
void LayOutScrolling(HWND dialog, SIZE least, const std::function<void(int cx, int cy)>& layOut);
