/*
 * Empties the calling thread's message queue without blocking, in three ways that differ in
 * whether the user's input is dropped, left queued or dispatched after a callback. Each loop ends
 * when no matching message waits; the two with a budget also end once it is spent. WM_QUIT is
 * posted again and returns true at once, so callers must heed the result.
 */
#include "controls/WaitingPump.h"

#include <chrono>

#include "platform/base/VirtualKeys.h"
#include "platform/mfc/WinThread.h"
#include "platform/shellapi/DragDrop.h"
#include "platform/user/Message.h"

namespace {

bool IsInput(UINT message) {
  return (message >= WM_MOUSEMOVE && message <= 0x209) || (message >= WM_KEYDOWN && message <= 0x108);
}

}  // namespace

bool PumpWaitingMessages(bool input, bool catchEscape) {
  bool escape = false;
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    if (IsInput(msg.message) && !input) continue;
    // Files dropped before the wait began are the user's input too: the album must not change
    // under the work.
    if (msg.message == WM_DROPFILES && !input) {
      // The message never reaches a window that would release the drop's memory, so it is released
      // here.
      DragFinish(reinterpret_cast<HDROP>(msg.wParam));
      continue;
    }
    if (catchEscape && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      escape = true;
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return escape;
}

bool PumpWaitingNonInput(DWORD budgetMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  MSG msg;
  while (
      ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
    // Tested after the dispatch, so even a budget of 0 handles one waiting message.
    if (std::chrono::steady_clock::now() >= end) break;
  }
  return false;
}

bool PumpWaitingWithInput(DWORD budgetMs, const std::function<void(const MSG&)>& beforeInput) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    // The callback runs ahead of the pre-translation, which may itself carry out a command.
    // Calling an empty std::function would throw, hence the test.
    if (IsInput(msg.message) && beforeInput) beforeInput(msg);
    // True means the message has been dealt with; dispatching it as well would handle it twice.
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    if (std::chrono::steady_clock::now() >= end) break;
  }
  return false;
}
