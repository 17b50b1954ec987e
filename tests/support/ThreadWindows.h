// Clearing away the calling thread's windows, for fixtures that end a test whatever it left open.
#pragma once

#include "platform/kernel/Thread.h"
#include "platform/user/User.h"

namespace pictavo::test {

// Destroys every top-level window of the calling thread.
inline void DestroyThreadWindows() {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM) -> BOOL {
        DestroyWindow(hwnd);
        return TRUE;
      },
      0);
}

}  // namespace pictavo::test
