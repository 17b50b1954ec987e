// The end of the user's session: a logout or a shutdown asks the program to end with SIGTERM
// (SIGHUP when its terminal goes). The program then ends as at a normal exit, asking the user
// nothing: its thread's loops end as on WM_QUIT, the settings are written whole at the exit, and
// the user's project stays on disk as it was (a question to save it is answered "no").
#pragma once

namespace pictavo::user {

// Makes SIGTERM and SIGHUP end the calling thread's message loops (the UI thread's), once. The
// signal handler only writes a byte to a pipe; a thread of its own does the rest.
void EndSessionOnSignals();

// Whether the session is ending: the program asks nothing more and saves no document.
bool SessionEnding();

}  // namespace pictavo::user
