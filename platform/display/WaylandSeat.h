// Internal: what the sdl display asks a Wayland compositor itself, on a connection of its own.
// SDL's Wayland driver dies inside its own start on a compositor without a seat (no keyboard and
// no pointer, as weston's headless back end is), so such a display is told apart first; and SDL
// shows nothing of the keyboard's layout there, which the seat's keyboard tells.
#pragma once

#include <memory>
#include <string>

namespace pictavo::display::wayland {

// Why the Wayland display WAYLAND_DISPLAY names (wayland-0 when unset) cannot be used by SDL;
// empty when it can, or when no compositor answers there (SDL says so itself).
std::string DisplayProblem();

// The layout the compositor gives its seat's keyboard, followed as it changes.
class KeyboardLayout {
 public:
  // Null when no compositor answers, or its seat has no keyboard or gives no layout.
  static std::unique_ptr<KeyboardLayout> Open();
  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  // Whether the right Alt key composes or shifts a level (AltGr) in the layout the keyboard is
  // in now: a Multi_key, an ISO_Level3/5 key or a Mode_switch rather than an Alt. The layout of
  // several is the one whose characters SDL reports for the keys.
  bool RightAltShiftsLevel();

  // The character the typing-area key whose first level types `plain` gives with Shift and/or
  // Caps Lock in the layout the keyboard is in now; 0 when no key types `plain`.
  char32_t ShiftedCharacter(char32_t plain, bool shift, bool capsLock);

  struct State;  // the connection and what it told

 private:
  explicit KeyboardLayout(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

}  // namespace pictavo::display::wayland
