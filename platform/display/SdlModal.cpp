// The sdl display's modal dialogs. A click on a window a modal dialog disables goes to no window
// of the program: the program finds the window under a point by its own idea of the windows'
// places and order, which may be behind the screen's (a window manager that moved a window and
// has not yet said so, a compositor that places windows as it likes), and the point could lie in
// the dialog, which would act on a click the user made elsewhere. The dialog comes forward
// instead, as a click on a disabled window brings it.
//
// On a Wayland desktop the compositor need not keep a dialog above the window it belongs to
// (weston does not), and no client may raise a window there. A click on the window a modal
// dialog holds would leave that dialog behind it, out of sight, with the window in front taking
// no input; the dialog is shown anew instead, which a compositor maps on top of the others, with
// the keyboard.
#include "platform/display/SdlInternal.h"
#include "platform/user/User.h"

namespace pictavo::display {

bool SdlDisplay::RefuseDisabledClick(const Native& clicked) {
  if (m_captured || IsWindowEnabled(clicked.hwnd)) return false;
  MessageBeep(0);
  const HWND root = GetAncestor(clicked.hwnd, GA_ROOTOWNER);
  const HWND popup = root ? GetLastActivePopup(root) : nullptr;
  if (!popup || popup == clicked.hwnd) return true;
  if (m_wayland) {
    BringModalForward(clicked);
  } else if (Native* modal = Find(popup); modal && modal->shown) {
    // A window manager may have raised the clicked window over the dialog and given it the keyboard.
    Activate(*modal);
  }
  SetForegroundWindow(popup);
  return true;
}

void SdlDisplay::BringModalForward(const Native& clicked) {
  if (!m_wayland || IsWindowEnabled(clicked.hwnd)) return;
  const HWND root = GetAncestor(clicked.hwnd, GA_ROOTOWNER);
  const HWND popup = root ? GetLastActivePopup(root) : nullptr;
  Native* modal = popup && popup != clicked.hwnd ? Find(popup) : nullptr;
  if (!modal || !modal->shown || !IsWindowEnabled(popup)) return;
  modal->Hide();
  modal->Show();
  // A window shown anew is a new one to the compositor: it belongs to its owner again.
  if (const Native* owner = Find(GetWindow(popup, GW_OWNER)); owner && owner->shown)
    SDL_SetWindowModalFor(modal->window.get(), owner->window.get());
  SDL_UpdateWindowSurface(modal->window.get());
}

}  // namespace pictavo::display
