#include "controls/WaitingPump.h"

#include "platform/base/VirtualKeys.h"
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
    if (catchEscape && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      escape = true;
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return escape;
}
