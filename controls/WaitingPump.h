// The UI thread's message pump while it waits for work that must not be re-entered from the
// windows: a walk, a check of the project's files, a tree collecting its folders.
#pragma once

#include <functional>

#include "platform/base/WinTypes.h"
#include "platform/user/Message.h"

// Dispatches every waiting message and returns. Without `input`, keys, mouse messages and files
// dropped on a window are dropped (a click must not start another command under the wait, a drop
// must not change the album); with `catchEscape`, Escape is taken as the wait's own cancel
// instead of going to a window. True when the wait should end:
// Escape was caught, or the program is quitting (its WM_QUIT is posted again for the loop that
// owns it, so it is never lost).
bool PumpWaitingMessages(bool input, bool catchEscape = true);

// Dispatches the waiting paint, timer, posted and sent messages, leaving the user's input queued
// for the loop that owns the thread: work that must not be re-entered from the user's commands
// still lets the windows paint and answer. Stops early once `budgetMs` have gone by (a message
// that posts itself again must not keep it here). True when the program is quitting (its
// WM_QUIT is posted again, as above).
bool PumpWaitingNonInput(DWORD budgetMs);

// Dispatches the waiting messages, the user's input too, as the thread's own loop does (each one
// offered to the windows' PreTranslateMessage first, so accelerators and dialog keys work), for at
// most about `budgetMs`. `beforeInput` sees each key or mouse message before it is handled: work
// under way that the input must not find half done is finished there. True when the program is
// quitting (its WM_QUIT is posted again, as above).
bool PumpWaitingWithInput(DWORD budgetMs, const std::function<void(const MSG&)>& beforeInput);
