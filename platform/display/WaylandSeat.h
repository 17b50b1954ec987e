// Internal: what the sdl display asks a Wayland compositor itself before SDL's Wayland driver
// starts there. That driver dies inside its own start on a compositor without a seat (no keyboard
// and no pointer, as weston's headless back end is), so such a display is told apart first.
#pragma once

#include <string>

namespace pictavo::display::wayland {

// Why the Wayland display WAYLAND_DISPLAY names (wayland-0 when unset) cannot be used by SDL;
// empty when it can, or when no compositor answers there (SDL says so itself).
std::string DisplayProblem();

}  // namespace pictavo::display::wayland
