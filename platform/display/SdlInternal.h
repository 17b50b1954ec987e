// Internal: what the parts of the sdl display share.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/display/SdlDisplay.h"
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

  HWND hwnd = nullptr;
  std::unique_ptr<SDL_Window, SdlWindowDeleter> window;
  Uint32 id = 0;
  Uint32 flags = 0;  // SDL's creation flags: the kind of window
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
};

struct SdlDisplay::Cursors {
  std::array<SdlCursorPtr, SDL_NUM_SYSTEM_CURSORS> system;
  SdlCursorPtr custom;  // the one shown for a cursor of the program's own
};

// The virtual key of an SDL key (scan code for where it is, key code for letters, so a letter
// keeps its name on other layouts); 0 for keys the program has no code for.
UINT VirtualKeyOf(const SDL_Keysym& key);
// Whether SDL follows the key press with text input (the character arrives that way).
bool KeyMakesText(const SDL_Keysym& key);
// Whether the key press makes its character itself (with Ctrl, the left Alt or the logo key: a
// letter for a dialog or a menu) while SDL still sends that character as text after it: the
// text is the same press a second time.
bool KeyRepeatsItsCharacterAsText(const SDL_Keysym& key);

// A colour cursor with alpha from an icon or cursor handle; null when it has no image.
SdlCursorPtr MakeColorCursor(HCURSOR cursor);

}  // namespace pictavo::display
