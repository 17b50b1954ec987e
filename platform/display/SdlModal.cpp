// The sdl display's modal dialogs on a Wayland desktop: the compositor need not keep a dialog
// above the window it belongs to (weston does not), and no client may raise a window there. A
// click on the window a modal dialog holds would leave that dialog behind it, out of sight, with
// the window in front taking no input; the dialog is shown anew instead, which a compositor maps
// on top of the others, with the keyboard.
#include "platform/display/SdlInternal.h"
#include "platform/user/User.h"

namespace pictavo::display {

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
