#include "platform/display/WaylandSeat.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace pictavo::display::wayland {
namespace {

void Announced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void Withdrawn(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{Announced, Withdrawn};

}  // namespace

std::string DisplayProblem() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return {};
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &seat);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered || seat) return {};
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return std::string("the Wayland display ") + (name && *name ? name : "wayland-0") +
         " has no seat: it offers no keyboard and no pointer";
}

}  // namespace pictavo::display::wayland
