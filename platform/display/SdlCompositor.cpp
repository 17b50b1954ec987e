// What a Wayland compositor decides of the sdl display's windows: their sizes (a tiling desktop
// gives each window its tile), whether they are maximized or full screen (asked of it, never
// guessed), whether a window floats over another (told before it first shows), and the end of
// the program's connection to it.
#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/SdlInternal.h"
#include "platform/display/XServer.h"
#include "platform/kernel/Thread.h"
#include "platform/user/Monitors.h"
#include "platform/user/SessionEnd.h"
#include "platform/user/User.h"

namespace pictavo::display {
namespace {

// The largest size SDL is told a window may take: none of ours is larger. Telling it is what
// makes SDL tell the compositor a fixed-size window's size as its least and its most.
constexpr int kNoLimit = 1 << 15;

// xdg-shell's request xdg_surface.set_window_geometry (x, y, width, height), which SDL does not
// make.
constexpr uint32_t kSetWindowGeometry = 3;

// xdg-activation-v1, which SDL's headers do not hold: its two interfaces as a scanner would
// write them. A token is asked of the manager, then given back as a string that activates a
// surface.
extern const wl_interface kActivationTokenInterface;
const wl_interface* const kNoTypes[] = {nullptr, nullptr};
const wl_interface* const kSerialTypes[] = {nullptr, &wl_seat_interface};
const wl_interface* const kSurfaceTypes[] = {&wl_surface_interface};
const wl_interface* const kTokenTypes[] = {&kActivationTokenInterface};
const wl_interface* const kActivateTypes[] = {nullptr, &wl_surface_interface};
const wl_message kTokenRequests[] = {
    {"set_serial", "uo", const_cast<const wl_interface**>(kSerialTypes)},
    {"set_app_id", "s", const_cast<const wl_interface**>(kNoTypes)},
    {"set_surface", "o", const_cast<const wl_interface**>(kSurfaceTypes)},
    {"commit", "", const_cast<const wl_interface**>(kNoTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
};
const wl_message kTokenEvents[] = {{"done", "s", const_cast<const wl_interface**>(kNoTypes)}};
const wl_interface kActivationTokenInterface = {
    "xdg_activation_token_v1", 1, 5, kTokenRequests, 1, kTokenEvents};
const wl_message kActivationRequests[] = {
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
    {"get_activation_token", "n", const_cast<const wl_interface**>(kTokenTypes)},
    {"activate", "so", const_cast<const wl_interface**>(kActivateTypes)},
};
const wl_interface kActivationInterface = {"xdg_activation_v1", 1, 3, kActivationRequests, 0, nullptr};
constexpr uint32_t kActivationDestroy = 0;
constexpr uint32_t kGetActivationToken = 1;
constexpr uint32_t kActivate = 2;
constexpr uint32_t kTokenSetSurface = 2;
constexpr uint32_t kTokenCommit = 3;
constexpr uint32_t kTokenDestroy = 4;

struct TokenListener {
  void (*done)(void* data, wl_proxy* token, const char* text);
};

void ActivatorAnnounced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* activator = static_cast<wl_proxy**>(data);
  if (std::strcmp(interface, kActivationInterface.name) == 0 && !*activator)
    *activator = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kActivationInterface, 1));
}

void ActivatorWithdrawn(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kActivatorListener{ActivatorAnnounced, ActivatorWithdrawn};

wl_surface* SurfaceOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  return info.info.wl.surface;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A caption-less window that covers the whole of its monitor: a full-screen view.
bool FillsItsMonitor(HWND hwnd, const RECT& rect) {
  if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) return false;
  return Same(rect, user::MonitorOfWindow(hwnd).rect);
}

}  // namespace

bool CompositorSizes(HWND hwnd) {
  return (GetWindowLong(hwnd, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX)) != 0;
}

wl_display* SdlDisplay::WaylandConnection() {
  // Any window of SDL's tells its connection; one is made for the asking and goes again.
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!probe) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  wl_display* display = nullptr;
  if (SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
    display = info.info.wl.display;
  SDL_DestroyWindow(probe);
  return display;
}

_XDisplay* SdlDisplay::XConnection() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!probe) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  x11::XDisplay* display = nullptr;
  if (SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
  SDL_DestroyWindow(probe);
  return display;
}

// SDL says SDL_QUIT for the compositor gone (once its connection fails for good), as it does for
// an interrupt from the terminal: the connection tells which. Before a window shows it is looked
// at too: SDL would wait for the compositor's answer to it for ever. An X server gone leaves
// SDL's connection dead (XServer.cpp), which says so.
bool SdlDisplay::EndIfDisplayGone() {
  if (m_lost) return true;
  if (m_x11) {
    const std::string why = x11::LostServer();
    if (why.empty()) return false;
    m_lost = true;
    user::EndForLostDisplay(why);
    return true;
  }
  if (!m_wlDisplay) return false;
  int error = wl_display_get_error(m_wlDisplay);
  if (error == 0) {
    pollfd fd{wl_display_get_fd(m_wlDisplay), POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLHUP | POLLERR))) return false;
    error = EPIPE;
  }
  m_lost = true;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  user::EndForLostDisplay(std::string("the connection to the Wayland compositor ") +
                          (name && *name ? name : "wayland-0") + " was lost (" + std::strerror(error) + ")");
  return true;
}

void SdlDisplay::Native::DropActivation() {
  if (!activation) return;
  wl_proxy_marshal_flags(activation, kTokenDestroy, nullptr, wl_proxy_get_version(activation),
                         WL_MARSHAL_FLAG_DESTROY);
  activation = nullptr;
}

void SdlDisplay::BindActivation() {
  if (!m_wlDisplay) return;
  m_activationQueue = wl_display_create_queue(m_wlDisplay);
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(m_wlDisplay));
  if (!m_activationQueue || !display) return;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), m_activationQueue);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  if (!registry) return;
  wl_registry_add_listener(registry, &kActivatorListener, &m_activator);
  wl_display_roundtrip_queue(m_wlDisplay, m_activationQueue);
  wl_registry_destroy(registry);
}

void SdlDisplay::ReleaseActivation() {
  for (auto& [hwnd, native] : m_windows) native->DropActivation();
  if (m_activator && !m_lost)
    wl_proxy_marshal_flags(m_activator, kActivationDestroy, nullptr, wl_proxy_get_version(m_activator),
                           WL_MARSHAL_FLAG_DESTROY);
  else if (m_activator)
    wl_proxy_destroy(m_activator);
  m_activator = nullptr;
  if (m_activationQueue) wl_event_queue_destroy(m_activationQueue);
  m_activationQueue = nullptr;
}

// A window is activated at most once for each ask: a second ask while the compositor has not
// answered the first adds nothing. Without xdg-activation (or SDL's raise, which asks for it)
// a Wayland client cannot bring a window forward at all.
void SdlDisplay::AskActivation(Native& native) {
  if (!m_activator || native.activation || !native.shown || native.minimized || !IsWindowVisible(native.hwnd))
    return;
  wl_surface* surface = SurfaceOf(native.window.get());
  if (!surface) return;
  native.activation = wl_proxy_marshal_flags(m_activator, kGetActivationToken, &kActivationTokenInterface,
                                             wl_proxy_get_version(m_activator), 0, nullptr);
  if (!native.activation) return;
  static constexpr TokenListener kListener{ActivationGiven};
  wl_proxy_add_listener(native.activation,
                        reinterpret_cast<void (**)()>(const_cast<TokenListener*>(&kListener)), this);
  const uint32_t version = wl_proxy_get_version(native.activation);
  wl_proxy_marshal_flags(native.activation, kTokenSetSurface, nullptr, version, 0, surface);
  wl_proxy_marshal_flags(native.activation, kTokenCommit, nullptr, version, 0);
}

// The compositor's token for a window: it is activated if it is still shown, and the program
// still shows it (a hide not yet carried out is as good as done).
void SdlDisplay::ActivationGiven(void* data, wl_proxy* token, const char* text) {
  auto* display = static_cast<SdlDisplay*>(data);
  for (auto& [hwnd, native] : display->m_windows) {
    if (native->activation != token) continue;
    wl_surface* surface = SurfaceOf(native->window.get());
    if (native->shown && !native->minimized && IsWindowVisible(hwnd) && surface)
      wl_proxy_marshal_flags(display->m_activator, kActivate, nullptr,
                             wl_proxy_get_version(display->m_activator), 0, text, surface);
    native->DropActivation();
    return;
  }
}

void SdlDisplay::DispatchActivations() {
  if (m_activationQueue && !m_lost) wl_display_dispatch_queue_pending(m_wlDisplay, m_activationQueue);
}

// A window about to show for the first time: a compositor decides on it when it first shows
// (a tiling one whether it floats or takes a tile), so it is tied to its owner and told a fixed
// size first.
void SdlDisplay::TieBeforeShown(Native& native) {
  StandOverOwner(native);
  TellFixedSize(native);
  TellGeometry(native);
}

// The window's size is told the compositor as its geometry, which SDL leaves to the pixels
// shown: the picture drawn before a new size came (the renderer shows one more at the old size)
// would otherwise be taken as the window's size, which a compositor that keeps to the protocol
// (weston) refuses for a maximized or full-screen window by closing the connection.
void SdlDisplay::TellGeometry(Native& native) {
  if (!m_wayland || !native.shown) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(native.window.get(), &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
      !info.info.wl.xdg_surface)
    return;
  int w = 0, h = 0;
  SDL_GetWindowSize(native.window.get(), &w, &h);
  auto* surface = reinterpret_cast<wl_proxy*>(info.info.wl.xdg_surface);
  wl_proxy_marshal_flags(surface, kSetWindowGeometry, nullptr, wl_proxy_get_version(surface), 0, 0, 0, w, h);
}

// SDL tells a Wayland compositor no size of a window that cannot be sized: the least and the
// most it may be are told as its size, which makes it one of fixed size (a tiling desktop floats
// it).
void SdlDisplay::TellFixedSize(Native& native) {
  if (!m_wayland || (native.flags & SDL_WINDOW_RESIZABLE) || !native.shown) return;
  SDL_SetWindowMaximumSize(native.window.get(), kNoLimit, kNoLimit);
}

// Maximized, restored and full screen are asked of the compositor, which gives the size (the
// size the program guessed for them is not shown). SDL keeps what is asked of a hidden window
// until it shows it.
void SdlDisplay::AskState(Native& native, const RECT& rect) {
  if (!m_wayland) return;
  const bool full = FillsItsMonitor(native.hwnd, rect);
  if (full != native.fullScreen) {
    native.fullScreen = full;
    if (SDL_SetWindowFullscreen(native.window.get(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      std::fprintf(stderr, "pictavo: sdl display: window %p: full screen not %s: %s\n",
                   static_cast<void*>(native.hwnd), full ? "asked" : "left", SDL_GetError());
    if (!full) native.given = SIZE{};
    // SDL waited for the compositor's answer, the size it gives.
    TellGeometry(native);
  }
  const bool zoomed = IsZoomed(native.hwnd) && (native.flags & SDL_WINDOW_RESIZABLE);
  if (zoomed != native.maximized) {
    native.maximized = zoomed;
    if (zoomed) {
      SDL_MaximizeWindow(native.window.get());
    } else {
      SDL_RestoreWindow(native.window.get());
      // The restored size is the program's again.
      native.given = SIZE{};
    }
  }
}

bool SdlDisplay::SizeHeld(const Native& native) const {
  return m_wayland && (native.maximized || native.fullScreen || native.given.cx > 0);
}

// The compositor gave the window a size (a tile, a maximized or full-screen one, a size the user
// dragged its edge to): the window takes it, and lays itself out for it as for a size the user
// gave. A size SDL reported before a later one stands is passed over.
void SdlDisplay::TakeSize(Native& native, int width, int height) {
  if (!m_wayland || width <= 0 || height <= 0) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(native.window.get(), &w, &h);
  if (w != width || h != height) return;
  const RECT rect = native.rect;
  if (rect.right - rect.left == width && rect.bottom - rect.top == height) {
    // The size the program asked for: the compositor leaves the window its own.
    if (!native.maximized && !native.fullScreen) native.given = SIZE{};
    return;
  }
  native.given = SIZE{width, height};
  ResizeToGiven(native);
}

void SdlDisplay::ResizeToGiven(Native& native) {
  if (native.given.cx <= 0) {
    int w = 0, h = 0;
    SDL_GetWindowSize(native.window.get(), &w, &h);
    native.given = SIZE{w, h};
  }
  const SIZE size = native.given;
  const HWND hwnd = native.hwnd;
  native.rect.right = native.rect.left + size.cx;
  native.rect.bottom = native.rect.top + size.cy;
  UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // Another thread's window takes it when that thread next looks at its queue.
  if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) flags |= SWP_ASYNCWINDOWPOS;
  native.taking = true;
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, flags);
  // The window may be gone, or it may refuse the size (one smaller than it can be).
  if (Native* still = Find(hwnd)) still->taking = false;
}

// Windows the program sized while the compositor holds their size take the compositor's again.
void SdlDisplay::RetakeSizes() {
  if (!m_wayland) return;
  std::vector<HWND> retake;
  for (const auto& [hwnd, native] : m_windows)
    if (native->retake) retake.push_back(hwnd);
  // Each window is looked up again: taking a size runs the program's code.
  for (HWND hwnd : retake)
    if (Native* native = Find(hwnd); native && native->retake) {
      native->retake = false;
      if (SizeHeld(*native)) ResizeToGiven(*native);
    }
}

}  // namespace pictavo::display
