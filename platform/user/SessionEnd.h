// The end of the user's session: a logout or a shutdown asks the program to end with SIGTERM
// (SIGHUP when its terminal goes). The program then ends as at a normal exit, asking the user
// nothing: its thread's loops end as on WM_QUIT, the settings are written whole at the exit, and
// the user's project stays on disk as it was (a question to save it is answered "no").
#pragma once

#include <string>

namespace pictavo::user {

// Makes SIGTERM and SIGHUP end the calling thread's message loops (the UI thread's), once. The
// signal handler only writes a byte to a pipe; a thread of its own does the rest.
void EndSessionOnSignals();

// Whether the session is ending: the program asks nothing more and saves no document. True too
// once the display is lost.
bool SessionEnding();

// The display the program shows its windows on is gone (`why` says which, as the program's
// one line about it): the calling thread's loops end as at a session's end, asking nothing,
// and the program's status is 1. Should the program's end (which waits on the display here and
// there) not come within a few seconds, the process ends at once. Once; on the UI thread.
void EndForLostDisplay(const std::string& why);

// What EndForLostDisplay was told; empty while the display stands.
std::string LostDisplay();

}  // namespace pictavo::user
