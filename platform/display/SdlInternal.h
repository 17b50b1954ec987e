// Internal: what the parts of the sdl display share.
#pragma once

#include <SDL.h>

struct wl_proxy;

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/SdlDisplay.h"
#include "platform/display/XMonitors.h"
#include "platform/display/XServer.h"

namespace pictavo::display {

struct SdlWindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlCursorDeleter {
  void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using SdlCursorPtr = std::unique_ptr<SDL_Cursor, SdlCursorDeleter>;

// The native window of one top-level window, made once and kept until the window goes: moved,
// sized, shaped and shown as the window is.
struct SdlDisplay::Native {
  Native() = default;
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  // SDL_ShowWindow and SDL_HideWindow, which wait for the server's word.
  void Show();
  void Hide();
  // The activation asked for the window and not yet made is let go (SdlCompositor.cpp).
  void DropActivation();

  HWND hwnd = nullptr;
  std::unique_ptr<SDL_Window, SdlWindowDeleter> window;
  Uint32 id = 0;
  Uint32 flags = 0;  // SDL's creation flags: the kind of window
  Uint32 kind = 0;   // the flags the window asks for (a Wayland display gives plain ones)
  RECT rect{};       // desktop coordinates, as last placed
  // The X server's connection and window, when SDL shows its windows through X.
  x11::XDisplay* x = nullptr;
  x11::XWindow xwindow = 0;
  std::vector<RECT> shape;  // window coordinates, as last applied; empty: the whole rectangle
  // The shape is painted rather than given to the server: the parts outside it show the
  // windows beneath.
  bool paintedShape = false;
  bool shown = false;      // mapped on the screen
  bool wantShown = false;  // to be mapped at the next pump, once painted
  bool minimized = false;  // minimized natively while the window is iconic
  // On Wayland: maximized and full screen as asked of the compositor, and the size it gives
  // while it holds the window at one (a tile, maximized); zero while the size is the program's.
  bool maximized = false;
  bool fullScreen = false;
  SIZE given{};
  bool taking = false;  // the window is being given the compositor's size
  bool retake = false;  // the program sized the window while the compositor holds its size
  // On Wayland: the activation token asked for the window, until the compositor gives it. It
  // is let go when the window hides or goes: an activation naming a surface that no longer has
  // its window is a request sway 1.7 crashes on.
  wl_proxy* activation = nullptr;
};

struct SdlDisplay::Cursors {
  std::array<SdlCursorPtr, SDL_NUM_SYSTEM_CURSORS> system;
  SdlCursorPtr custom;  // the one shown for a cursor of the program's own
};

// What a window of `kind` is made as on Wayland: a tip or a menu as a plain borderless window
// without a task-bar entry. SDL shows those kinds there as pop-ups of the window under the
// pointer, and cannot: with no such window it crashes, and with one it asks the compositor for
// a pop-up without a size or a place, which a compositor that keeps to the protocol (weston)
// refuses by closing the connection.
Uint32 WaylandKind(Uint32 kind);
// Whether the compositor may size the window (it has a sizing frame or a maximize box): on
// Wayland its native window is a resizable one, which takes the size a tiling desktop or a
// maximize gives.
bool CompositorSizes(HWND hwnd);
// Whether the window is one of the kinds made a pop-up menu or a tooltip (no focus, no task-bar
// entry): menus, drop-down lists, tips and the pop-ups that never take the focus.
bool IsPopupKind(HWND hwnd, bool shaped);

// The rectangle holding all of SDL's displays, in SDL's global coordinates: the desktop. False
// when SDL tells none (SdlMonitors.cpp).
bool DesktopBounds(SDL_Rect* bounds);

// The program's button for an SDL mouse button.
user::MouseButton ButtonOf(Uint8 button);

// The virtual key of an SDL key (scan code for where it is, key code for letters, so a letter
// keeps its name on other layouts); 0 for keys the program has no code for.
UINT VirtualKeyOf(const SDL_Keysym& key);
// Whether SDL follows the key press with text input (the character arrives that way); a dead
// key's comes with the next key, composed.
bool KeyMakesText(const SDL_Keysym& key);
// SDL's modifiers of a key with those the server's key event tells (`held`) added: SDL counts
// only the modifier keys it saw pressed, not the ones sticky keys latched or locked.
Uint16 WithModifiers(Uint16 mod, const x11::KeyModifiers& held);
// Whether the key press makes its character itself (with Ctrl, the left Alt or the logo key: a
// letter for a dialog or a menu) while SDL still sends that character as text after it: the
// text is the same press a second time.
bool KeyRepeatsItsCharacterAsText(const SDL_Keysym& key);
// The character the keyboard's layout gives a key that is not one of the letters A to Z (Ö on a
// German keyboard, & on a French one's 1): what Alt and that key stand for. 0 for none.
char32_t LayoutCharacterOf(const SDL_Keysym& key);
// Whether the text SDL sends after the press `key` is a letter for a dialog or a menu typed with
// the right Alt as a plain Alt (the key's own character), rather than a character AltGr makes.
bool TextIsAltLetter(const SDL_Keysym& key, std::string_view text);

// A colour cursor with alpha from an icon or cursor handle; null when it has no image.
SdlCursorPtr MakeColorCursor(HCURSOR cursor);

}  // namespace pictavo::display
