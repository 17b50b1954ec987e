/*
 * Asks the compositor about its seat and keyboard layout over connections opened here, apart from
 * SDL's. DisplayProblem makes one short connection and looks for a seat. KeyboardLayout::Open
 * makes a lasting one, where each answer leads to the next request: registry, seat, keyboard,
 * keymap, all gathered in State by the listeners. The two queries first take in waiting events,
 * then work on the keymap. No surface is made on this connection, so the active layout is not told
 * to it and is inferred by comparing the keymap with the characters SDL gives the keys.
 */
#include "platform/display/WaylandSeat.h"

#include <SDL.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pictavo::display::wayland {
namespace {

// Runs once for each global the compositor announces. The flag is only ever set, so neither the
// order of the globals nor a second seat matters.
void Announced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

// Both registry listeners need this entry even though it does nothing: libwayland aborts on an
// event whose handler is null.
void Withdrawn(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{Announced, Withdrawn};

// Keys by where they are: SDL's code and the kernel's (the compositor's key codes less 8) for
// the keys of the typing area whose characters tell one layout from another.
struct PlacedKey {
  SDL_Scancode scan;
  uint32_t evdev;
};

// The kernel numbers letters along the physical row, SDL by the alphabet: q pairs SDL_SCANCODE_A +
// 16 with 16, and its neighbour w pairs SDL_SCANCODE_A + 22 with 17.
std::vector<PlacedKey> TypingKeys() {
  std::vector<PlacedKey> keys;
  auto row = [&](const char* letters, uint32_t first) {
    for (const char* c = letters; *c; ++c)
      keys.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_A + (*c - 'a')), first++});
  };
  row("qwertyuiop", 16);
  row("asdfghjkl", 30);
  row("zxcvbnm", 44);
  for (uint32_t i = 0; i < 9; ++i) keys.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), 2 + i});
  keys.push_back({SDL_SCANCODE_0, 11});
  keys.push_back({SDL_SCANCODE_MINUS, 12});
  keys.push_back({SDL_SCANCODE_EQUALS, 13});
  keys.push_back({SDL_SCANCODE_LEFTBRACKET, 26});
  keys.push_back({SDL_SCANCODE_RIGHTBRACKET, 27});
  keys.push_back({SDL_SCANCODE_SEMICOLON, 39});
  keys.push_back({SDL_SCANCODE_APOSTROPHE, 40});
  keys.push_back({SDL_SCANCODE_GRAVE, 41});
  keys.push_back({SDL_SCANCODE_COMMA, 51});
  keys.push_back({SDL_SCANCODE_PERIOD, 52});
  keys.push_back({SDL_SCANCODE_SLASH, 53});
  return keys;
}

// Tells keys that help to type further characters from a plain Alt. The Compose key (Multi_key)
// counts too, though it shifts no level.
bool ShiftsLevel(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_ISO_Level3_Latch:
    case XKB_KEY_ISO_Level3_Lock:
    case XKB_KEY_ISO_Level5_Shift:
    case XKB_KEY_Mode_switch:
    case XKB_KEY_Multi_key:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Gives text only when the display answered and announced no seat. A failed connection or round
// trip gives an empty string, the same as a display with a seat.
std::string DisplayProblem() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return {};
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &seat);
  // The compositor answers requests in order, so every global it has at that time is announced
  // before this returns.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered || seat) return {};
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return std::string("the Wayland display ") + (name && *name ? name : "wayland-0") +
         " has no seat: it offers no keyboard and no pointer";
}

// Open may give up halfway, so each member is released only if it was made. The Wayland objects go
// before the connection they belong to.
struct KeyboardLayout::State {
  ~State() {
    if (keymap) xkb_keymap_unref(keymap);
    if (context) xkb_context_unref(context);
    if (keyboard) wl_keyboard_destroy(keyboard);
    if (seat) wl_seat_destroy(seat);
    if (registry) wl_registry_destroy(registry);
    if (display) wl_display_disconnect(display);
  }

  // Takes the events the compositor sent since the last look (a new layout), without waiting.
  void Catch() {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    // A zero timeout makes this a look, not a wait. The read prepared above must end in either a
    // read or a cancel.
    if (poll(&fd, 1, 0) > 0)
      wl_display_read_events(display);
    else
      wl_display_cancel_read(display);
    // Reading only queues the events; the listeners run here. Keymap may then replace the keymap,
    // so callers must fetch the pointer after Catch, not before.
    wl_display_dispatch_pending(display);
  }

  // The layouts whose characters agree most with what SDL reports for the typing keys.
  std::vector<xkb_layout_index_t> ShownLayouts() const {
    const xkb_layout_index_t count = xkb_keymap_num_layouts(keymap);
    std::vector<int> agree(count, 0);
    for (const PlacedKey& key : TypingKeys()) {
      // Say the keymap holds US and German and SDL shows German: the key at scan code Y gives z,
      // which only the German layout matches, while q counts for both.
      const SDL_Keycode shown = SDL_GetKeyFromScancode(key.scan);
      for (xkb_layout_index_t layout = 0; layout < count; ++layout) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, key.evdev + 8, layout, 0, &syms) > 0 &&
            static_cast<SDL_Keycode>(xkb_keysym_to_utf32(syms[0])) == shown)
          ++agree[layout];
      }
    }
    std::vector<xkb_layout_index_t> best;
    // A keymap without layouts gives an empty result. When nothing agrees the maximum is 0 and
    // every layout is returned; equal scores are all kept.
    const int most = count ? *std::max_element(agree.begin(), agree.end()) : 0;
    for (xkb_layout_index_t layout = 0; layout < count; ++layout)
      if (agree[layout] == most) best.push_back(layout);
    return best;
  }

  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  wl_keyboard* keyboard = nullptr;
  xkb_context* context = nullptr;
  // Null until the first keymap compiles. Open hands out no object without one, and later it is
  // only swapped for another.
  xkb_keymap* keymap = nullptr;
};

namespace {

using State = KeyboardLayout::State;

// The descriptor belongs to this handler, so it is closed whatever the format or outcome. A keymap
// that fails to compile leaves the previous one in use.
void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto* state = static_cast<State*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      const auto* chars = static_cast<const char*>(text);
      // The size counts the terminating null; strnlen leaves it out and stays within the mapping
      // if there is none.
      if (xkb_keymap* made =
              xkb_keymap_new_from_buffer(state->context, chars, strnlen(chars, size),
                                         XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
        if (state->keymap) xkb_keymap_unref(state->keymap);
        state->keymap = made;
      }
      munmap(text, size);
    }
  }
  close(fd);
}
void Entered(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void Left(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void Repeats(void*, wl_keyboard*, int32_t, int32_t) {}
constexpr wl_keyboard_listener kKeyboardListener{Keymap, Entered, Left, Key, Modifiers, Repeats};

// Sent again when the seat's devices change; the check keeps a second keyboard from being made
// over the first.
void Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* state = static_cast<State*>(data);
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !state->keyboard) {
    state->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(state->keyboard, &kKeyboardListener, state);
  }
}
void SeatName(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener kSeatListener{Capabilities, SeatName};

void SeatAnnounced(void* data, wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  auto* state = static_cast<State*>(data);
  if (state->seat || std::strcmp(interface, wl_seat_interface.name) != 0) return;
  // Binding above the announced version is a protocol error, and above 5 could bring events the
  // listener tables lack: 9 is bound as 5, 3 as 3.
  state->seat = static_cast<wl_seat*>(
      wl_registry_bind(registry, name, &wl_seat_interface, std::min<uint32_t>(version, 5)));
  wl_seat_add_listener(state->seat, &kSeatListener, state);
}
constexpr wl_registry_listener kSeatRegistryListener{SeatAnnounced, Withdrawn};

}  // namespace

KeyboardLayout::KeyboardLayout(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defaulted here, where State is complete, as destroying its unique_ptr requires.
KeyboardLayout::~KeyboardLayout() = default;

// The listeners keep State's address, so it lives on the heap and only its owner changes. A seat
// without a keyboard yields no keymap, hence null.
std::unique_ptr<KeyboardLayout> KeyboardLayout::Open() {
  auto state = std::make_unique<State>();
  state->display = wl_display_connect(nullptr);
  if (!state->display) return nullptr;
  state->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!state->context) return nullptr;
  state->registry = wl_display_get_registry(state->display);
  wl_registry_add_listener(state->registry, &kSeatRegistryListener, state.get());
  // The seat, then its keyboard, then the keyboard's layout: one answer each.
  for (int i = 0; i < 3 && !state->keymap; ++i)
    if (wl_display_roundtrip(state->display) < 0) return nullptr;
  if (!state->keymap) return nullptr;
  return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(std::move(state)));
}

bool KeyboardLayout::RightAltShiftsLevel() {
  m_state->Catch();
  const xkb_keycode_t rightAlt = xkb_keymap_key_by_name(m_state->keymap, "RALT");
  if (rightAlt == XKB_KEYCODE_INVALID) return false;
  // Several layouts may tie; one that gives the right Alt such a meaning is enough.
  for (const xkb_layout_index_t layout : m_state->ShownLayouts()) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(m_state->keymap, rightAlt, layout, 0, &syms) > 0 &&
        ShiftsLevel(syms[0]))
      return true;
  }
  return false;
}

// On a US layout, 1 with Shift gives an exclamation mark. The result is 0 when no key matches:
// plus is a first-level character only on the US keypad, which is skipped.
char32_t KeyboardLayout::ShiftedCharacter(char32_t plain, bool shift, bool capsLock) {
  if (!plain) return 0;
  m_state->Catch();
  xkb_keymap* keymap = m_state->keymap;
  const std::vector<xkb_layout_index_t> shown = m_state->ShownLayouts();
  if (shown.empty()) return 0;
  const xkb_layout_index_t layout = shown.front();
  // SDL names a key by the character of its first level: the key is the one of the typing area
  // (not the keypad's) whose first level types that character.
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms) < 1 ||
        (syms[0] >= XKB_KEY_KP_Space && syms[0] <= XKB_KEY_KP_Equal) || xkb_keysym_to_utf32(syms[0]) != plain)
      continue;
    // A fresh state holds no modifiers, so only those passed in count.
    xkb_state* state = xkb_state_new(keymap);
    if (!state) return 0;
    const auto mask = [&](const char* name) {
      const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
      return index == XKB_MOD_INVALID ? 0u : 1u << index;
    };
    // Shift is given as held and Caps Lock as locked, so the key's own type decides how they
    // combine: on usual layouts both together give a small letter.
    xkb_state_update_mask(state, shift ? mask(XKB_MOD_NAME_SHIFT) : 0u, 0,
                          capsLock ? mask(XKB_MOD_NAME_CAPS) : 0u, 0, 0, layout);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
    xkb_state_unref(state);
    return sym == XKB_KEY_NoSymbol ? 0 : xkb_keysym_to_utf32(sym);
  }
  return 0;
}

}  // namespace pictavo::display::wayland
