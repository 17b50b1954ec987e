// The sdl display's modal dialogs. A click on a window a modal dialog disables goes to no window
// of the program: the program finds the window under a point by its own idea of the windows'
// places and order, which may be behind the screen's (a window manager that moved a window and
// has not yet said so, a compositor that places windows as it likes), and the point could lie in
// the dialog, which would act on a click the user made elsewhere. The dialog comes forward
// instead, as a click on a disabled window brings it.
//
// On a Wayland desktop no client may raise a window: the dialog stands over its owner as the
// owner's child (SdlDisplay::StandOverOwner), and the compositor keeps it in front of the owner
// when the owner is clicked. Shown anew it would be a new window, placed anew.
#include "platform/display/SdlInternal.h"
#include "platform/user/User.h"

namespace pictavo::display {

bool SdlDisplay::RefuseDisabledClick(const Native& clicked) {
  if (m_captured || IsWindowEnabled(clicked.hwnd)) return false;
  MessageBeep(0);
  const HWND root = GetAncestor(clicked.hwnd, GA_ROOTOWNER);
  const HWND popup = root ? GetLastActivePopup(root) : nullptr;
  if (!popup || popup == clicked.hwnd) return true;
  // A window manager may have raised the clicked window over the dialog and given it the keyboard.
  if (Native* modal = Find(popup); modal && modal->shown && !m_wayland) Activate(*modal);
  SetForegroundWindow(popup);
  return true;
}

}  // namespace pictavo::display
