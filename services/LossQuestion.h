// The one way the program asks before a command throws away what the user made: every slide or
// clip of an album, an album, every subtitle, a file of the user's. Yes loses it, so No is the
// default button: a stray Enter, or an Enter meant for the window below, keeps everything.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Styles.h"
#include "platform/base/WinTypes.h"

// Yes/No over the window the user works in (as AfxMessageBox); true only for Yes. Escape and the
// close box do nothing on a Yes/No box: the question stays until it is answered.
bool AskBeforeLoss(const CString& question, UINT icon = MB_ICONQUESTION);

// The same with Cancel for a third way out (No then goes on another way, as "save under another
// name"); returns IDYES, IDNO or IDCANCEL. No is the default here too.
int AskBeforeLossOrCancel(const CString& question, UINT icon = MB_ICONEXCLAMATION);
