// The sdl display's windows: native windows made, placed, shaped, stacked and shown as the
// top-level windows are, their pixels uploaded from the windows' surfaces.
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/Headless.h"
#include "platform/display/SdlInternal.h"
#include "platform/display/WaylandSeat.h"
#include "platform/gdi/Surface.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/media/SdlSubsystem.h"
#include "platform/user/User.h"

namespace pictavo::display {
namespace {

// How long the display's thread may wait idle before it looks at SDL's events again.
constexpr DWORD kIdleSlice = 10;

bool ClassIs(HWND hwnd, const char* name) {
  char buffer[64] = {};
  return GetClassName(hwnd, buffer, sizeof(buffer)) > 0 && std::strcmp(buffer, name) == 0;
}

// What kind of native window stands for the top-level window: menus and drop-down lists are
// pop-up menus, and tips, the drag image and the other pop-ups that never take the focus
// (captionless ones with an owner, a shape, or no activation) are tooltips: neither kind takes
// the focus, has a task-bar entry or is placed by a window manager, so moving one is cheap. Tool
// windows are utility windows, and only unowned windows get a task-bar entry.
Uint32 KindFlags(HWND hwnd, bool shaped) {
  const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
  const bool owned = GetWindow(hwnd, GW_OWNER) != nullptr;
  const bool floating =
      (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION && !(exStyle & WS_EX_APPWINDOW) &&
      (owned || shaped || (exStyle & (WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_LAYERED)));
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  if (ClassIs(hwnd, "#32768") || ClassIs(hwnd, "ComboLBox"))
    flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  else if (ClassIs(hwnd, "tooltips_class32") || floating)
    flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
  else if (exStyle & WS_EX_TOOLWINDOW)
    flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
  if (owned && !(exStyle & WS_EX_APPWINDOW)) flags |= SDL_WINDOW_SKIP_TASKBAR;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  return flags;
}

constexpr Uint32 kPopupKinds = SDL_WINDOW_TOOLTIP | SDL_WINDOW_POPUP_MENU;

// Whether the window is one that a click gives the keyboard to.
bool TakesFocus(Uint32 flags) {
  return !(flags & (SDL_WINDOW_POPUP_MENU | SDL_WINDOW_TOOLTIP));
}

// The text a task bar shows; only asked of windows of the calling thread, which answer at once.
std::string TitleOf(HWND hwnd) {
  if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return {};
  char text[256] = {};
  GetWindowText(hwnd, text, sizeof(text));
  return text;
}

RECT Clip(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return RECT{};
  return r;
}

bool IsEmpty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

bool SameSize(const RECT& a, const RECT& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool SameShape(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& l, const RECT& r) {
    return l.left == r.left && l.top == r.top && l.right == r.right && l.bottom == r.bottom;
  });
}

void Complain(const char* what, HWND hwnd) {
  std::fprintf(stderr, "pictavo: sdl display: %s for window %p: %s\n", what, static_cast<void*>(hwnd),
               SDL_GetError());
}

// Whether SDL may start its Wayland driver: when asked to, or when X (which it tries first) is
// not there.
bool MayUseWayland() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* x = std::getenv("DISPLAY");
  return (driver && std::strstr(driver, "wayland")) || !x || !*x;
}

}  // namespace

Uint32 WaylandKind(Uint32 kind) {
  if (!(kind & kPopupKinds)) return kind;
  return (kind & ~kPopupKinds) | SDL_WINDOW_SKIP_TASKBAR;
}

bool IsPopupKind(HWND hwnd, bool shaped) {
  return (KindFlags(hwnd, shaped) & kPopupKinds) != 0;
}

// SDL hides a window it destroys.
SdlDisplay::Native::~Native() {
  DropActivation();
  if (window && x && (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_SHOWN))
    x11::AnswerMapWaitIfGone(x, xwindow, false);
}

void SdlDisplay::Native::Show() {
  if (x) x11::AnswerMapWaitIfGone(x, xwindow, true);
  SDL_ShowWindow(window.get());
}

void SdlDisplay::Native::Hide() {
  DropActivation();
  if (x && (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_SHOWN)) x11::AnswerMapWaitIfGone(x, xwindow, false);
  SDL_HideWindow(window.get());
}

std::shared_ptr<SdlDisplay> SdlDisplay::Open(std::string* error) {
  // A desktop program: the screen saver may run, a compositor may keep compositing, the first
  // click on an inactive window counts, and closing windows is the program's business.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // An input method draws its own choices beside the caret; a long composition comes whole.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // Window pixels go to the server as images: a GL renderer per window would make SDL remake
  // each window's native one (to give it GL) on its first upload, and menus and tips are many.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Every window draws its own frame; on Wayland SDL's frames (libdecor) crash it when a dialog
  // comes up, and plain windows need none.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  std::string why;
  if (MayUseWayland()) {
    // SDL's Wayland driver dies inside its start on a compositor it cannot use.
    why = wayland::DisplayProblem();
    if (!why.empty()) {
      if (error) *error = why;
      return nullptr;
    }
  }
  auto video = media::SdlSubsystem::Acquire(SDL_INIT_VIDEO, &why);
  // Without a display SDL falls back on drivers that show nothing.
  const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    why = std::string("SDL found no display (only its \"") + driver + "\" driver)";
    video.reset();
  }
  SDL_Rect bounds{};
  if (video && !DesktopBounds(&bounds)) {
    why = SDL_GetError();
    video.reset();
  }
  if (!video) {
    if (error) *error = why.empty() ? "no display" : why;
    return nullptr;
  }
  const bool wayland = std::strcmp(driver, "wayland") == 0;
  // A Wayland compositor takes no pixels but a renderer's: without one a window has no buffer
  // and never shows.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, wayland ? "1" : "0");
  bool screenVisual = false;
  if (std::strcmp(driver, "x11") == 0) {
    // In place of the handlers SDL leaves, which end the process on the first protocol error.
    x11::InstallErrorHandlers();
    // Windows of the screen's own visual and colormap, as the desktop's: SDL would give each one
    // a visual with colormaps of its own, whose colours depend on which colormap the server has
    // installed, and which screen readers then piece together window by window, rectangles
    // without their shapes (a black band under a balloon's body).
    if (const unsigned long visual = x11::ScreenVisual()) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
      screenVisual = true;
    } else {
      std::fprintf(
          stderr,
          "pictavo: sdl display: the X server's visual is unknown; windows get colormaps of their own\n");
    }
  }
  auto display = std::shared_ptr<SdlDisplay>(
      new SdlDisplay(std::move(video), SIZE{bounds.w, bounds.h}, POINT{bounds.x, bounds.y}));
  display->m_screenVisual = screenVisual;
  display->m_wayland = wayland;
  if (wayland) display->m_wlDisplay = WaylandConnection();
  display->BindActivation();
  if (wayland && !(display->m_layout = wayland::KeyboardLayout::Open()))
    std::fprintf(
        stderr, "pictavo: sdl display: the Wayland seat tells no keyboard layout; the right Alt is an Alt\n");
  if (std::strcmp(driver, "x11") == 0) {
    // The server gone, the program ends on the road of a lost display, not inside Xlib.
    x11::OutliveServer(XConnection());
    display->m_screenWatch = std::make_unique<x11::ScreenSizeWatch>();
    display->m_frameWatch = std::make_unique<x11::FrameWatch>();
    // The server's own key events tell the modifiers in effect (sticky keys' latched ones, which
    // SDL does not count) and the layout's groups; SDL passes them on as messages.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  display->m_x11 = std::strcmp(driver, "x11") == 0;
  // SDL starts text input with its video: it waits for an edit to have the keyboard.
  SDL_StopTextInput();
  display->WatchMonitors();
  return display;
}

SdlDisplay::SdlDisplay(std::unique_ptr<media::SdlSubsystem> video, SIZE size, POINT origin)
    : m_video(std::move(video)),
      m_thread(std::this_thread::get_id()),
      m_width(size.cx),
      m_height(size.cy),
      m_origin(origin),
      m_cursors(std::make_unique<Cursors>()) {}

SdlDisplay::~SdlDisplay() {
  // Native windows and cursors go before the video subsystem (members are destroyed in reverse).
  ReleaseActivation();
  m_windows.clear();
  m_cursors.reset();
}

void SdlDisplay::OnDisplayThread(std::function<void()> work) {
  // A display that is gone is asked nothing more: SDL would wait on it for ever.
  if (m_lost) return;
  if (OnDisplayThread()) {
    work();
    return;
  }
  std::lock_guard lock(m_lock);
  m_pending.push_back(std::move(work));
}

void SdlDisplay::RunPending() {
  std::vector<std::function<void()>> pending;
  {
    std::lock_guard lock(m_lock);
    pending.swap(m_pending);
  }
  for (auto& work : pending) work();
}

SdlDisplay::Native* SdlDisplay::Find(HWND hwnd) {
  auto it = m_windows.find(hwnd);
  return it == m_windows.end() ? nullptr : it->second.get();
}

SdlDisplay::Native* SdlDisplay::FindById(uint32_t windowId) {
  for (auto& [hwnd, native] : m_windows)
    if (native->id == windowId) return native.get();
  return nullptr;
}

SdlDisplay::Native* SdlDisplay::Ensure(HWND hwnd) {
  if (Native* native = Find(hwnd)) return native;
  user::TopLevelWindow window;
  if (!user::DescribeTopLevelWindow(hwnd, &window)) return nullptr;
  auto native = std::make_unique<Native>();
  native->hwnd = hwnd;
  native->kind = KindFlags(hwnd, !window.shape.empty());
  native->rect = window.rect;
  Uint32 flags = m_wayland ? WaylandKind(native->kind) : native->kind;
  if (m_wayland && CompositorSizes(hwnd)) flags |= SDL_WINDOW_RESIZABLE;
  if (!MakeNative(*native, flags)) return nullptr;
  const int width = std::max<int>(1, window.rect.right - window.rect.left);
  const int height = std::max<int>(1, window.rect.bottom - window.rect.top);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(native->window.get(), &info) && info.subsystem == SDL_SYSWM_X11) {
    native->x = info.info.x11.display;
    native->xwindow = info.info.x11.window;
    if (std::string why; m_screenVisual && !x11::UseScreenColormap(native->x, native->xwindow, &why))
      std::fprintf(stderr, "pictavo: sdl display: window %p keeps a colormap of its own: %s\n",
                   static_cast<void*>(hwnd), why.c_str());
    // A window manager frames and places the windows it manages; pop-ups it leaves alone.
    if (m_frameWatch && !(native->flags & kPopupKinds)) m_frameWatch->Watch(native->xwindow);
    if (!m_shapeChecked) {
      m_shapeChecked = true;
      m_serverShapes = x11::HasShapeExtension(native->x);
    }
  }
  if (!m_wayland) StandOverOwner(*native);
  native->paintedShape = !(native->x && m_serverShapes);
  // A click-through window (the drag image) must not take the pointer from the windows beneath:
  // entering it would report the pointer again at every move.
  if (std::string why; !native->paintedShape && (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) &&
                       !x11::PassPointerThrough(native->x, native->xwindow, &why))
    std::fprintf(stderr, "pictavo: sdl display: window %p takes the pointer: %s\n", static_cast<void*>(hwnd),
                 why.c_str());
  Native& made = *m_windows.emplace(hwnd, std::move(native)).first->second;
  ApplyShape(made);
  if (made.shape.empty()) Upload(made, RECT{0, 0, width, height});
  return &made;
}

// Makes the native window anew with `flags`, where the window is.
bool SdlDisplay::MakeNative(Native& native, uint32_t flags) {
  const RECT& r = native.rect;
  const int width = std::max<int>(1, r.right - r.left);
  const int height = std::max<int>(1, r.bottom - r.top);
  const std::string title = TitleOf(native.hwnd);
  native.window.reset();
  native.flags = flags;
  native.window.reset(
      SDL_CreateWindow(title.c_str(), r.left + m_origin.x, r.top + m_origin.y, width, height, flags));
  if (!native.window) {
    Complain("no native window", native.hwnd);
    return false;
  }
  native.id = SDL_GetWindowID(native.window.get());
  // The pixels' buffer first: the native window is final once it has one.
  SDL_GetWindowSurface(native.window.get());
  return true;
}

void SdlDisplay::Place(Native& native, const RECT& rect) {
  const bool moved = rect.left != native.rect.left || rect.top != native.rect.top;
  const bool sized = !SameSize(rect, native.rect);
  native.rect = rect;
  if (sized && SizeHeld(native)) {
    // The compositor's size stands: the window takes it again (unless it is taking it now, and
    // cannot be that small).
    if (!native.taking) native.retake = true;
  } else if (sized) {
    SDL_SetWindowSize(native.window.get(), std::max<int>(1, rect.right - rect.left),
                      std::max<int>(1, rect.bottom - rect.top));
    TellFixedSize(native);
    TellGeometry(native);
    // A new size gives the native window new pixels: all of them come from the surface again.
    Upload(native, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});
  }
  if (moved) {
    SDL_SetWindowPosition(native.window.get(), rect.left + m_origin.x, rect.top + m_origin.y);
    // What shows outside the shape is what lies beneath the new place.
    if (!native.shape.empty()) Upload(native, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});
  }
}

// The window keeps its native window whatever its shape: the X server cuts it to the shape
// (SHAPE extension) where it can. The parts outside the shape are painted as what lies beneath
// all the same: some desktops take the shape and still show the whole window, and a balloon's
// pointer strip would stand there as a black band.
void SdlDisplay::ApplyShape(Native& native) {
  user::TopLevelWindow window;
  if (!user::DescribeTopLevelWindow(native.hwnd, &window) || SameShape(window.shape, native.shape)) return;
  native.shape = window.shape;
  if (std::string why; !native.paintedShape && !x11::SetShape(native.x, native.xwindow, native.shape, &why)) {
    std::fprintf(stderr, "pictavo: sdl display: window %p keeps no shape: %s\n",
                 static_cast<void*>(native.hwnd), why.c_str());
    native.paintedShape = true;
  }
  // What shows outside the shape changes with it.
  Upload(native, RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top});
}

void SdlDisplay::Upload(Native& native, const RECT& rect) {
  user::TopLevelWindow window;
  if (!user::DescribeTopLevelWindow(native.hwnd, &window) || !window.surface) return;
  SDL_Surface* target = SDL_GetWindowSurface(native.window.get());
  if (!target) return;
  std::shared_ptr<gdi::Surface> painted = window.surface;
  if (!window.shape.empty()) {
    // The window's own pixels inside its shape, over what lies beneath it elsewhere.
    painted = ComposeBelow(window.rect, native.hwnd);
    for (RECT piece : window.shape) {
      piece = Clip(piece, RECT{0, 0, std::min(painted->Width(), window.surface->Width()),
                               std::min(painted->Height(), window.surface->Height())});
      for (int y = piece.top; y < piece.bottom; ++y)
        std::copy_n(window.surface->Row(y).begin() + piece.left, piece.right - piece.left,
                    painted->Row(y).begin() + piece.left);
    }
  }
  painted = WithInsets(native, std::move(painted), rect);
  const gdi::Surface& source = *painted;
  const RECT area =
      Clip(rect, RECT{0, 0, std::min(source.Width(), target->w), std::min(source.Height(), target->h)});
  if (IsEmpty(area)) return;
  const int width = area.right - area.left;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  for (int y = area.top; y < area.bottom; ++y) {
    const uint32_t* from = source.Row(y).data() + area.left;
    auto* to = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch +
               static_cast<ptrdiff_t>(area.left) * target->format->BytesPerPixel;
    SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGB888, from, width * 4, target->format->format, to,
                      target->pitch);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  const SDL_Rect changed{area.left, area.top, width, area.bottom - area.top};
  SDL_UpdateWindowSurfaceRects(native.window.get(), &changed, 1);
}

// Windows are mapped once painted: the thread shows them when it next looks for events, which
// it does only after the paint messages have been handled.
void SdlDisplay::ShowPending() {
  std::vector<const Native*> shownNow;
  Native* activated = nullptr;
  for (auto& [hwnd, native] : m_windows) {
    if (!native->wantShown || native->shown || native->minimized) continue;
    if (EndIfDisplayGone()) return;
    native->Show();
    native->shown = true;
    if (m_wayland) TieBeforeShown(*native);
    shownNow.push_back(native.get());
    // A Wayland compositor that sized the window as it showed (maximized) left SDL's pixels for
    // it stale, and SDL shows nothing from them: they are made anew and filled. Otherwise the
    // window is first mapped only later, once its new size is handled, and kwin shows it 8
    // pixels down until it is configured again.
    if (SDL_UpdateWindowSurface(native->window.get()) != 0)
      Upload(*native,
             RECT{0, 0, native->rect.right - native->rect.left, native->rect.bottom - native->rect.top});
    // Activated before it was on the screen: it is activated now.
    if (hwnd == m_active) activated = native.get();
  }
  if (shownNow.empty()) return;
  // A Wayland window is known to the compositor only while it is shown (from SDL's first show,
  // until it is hidden): a window shown now is tied to its owner, and its owned windows to it.
  if (m_wayland) {
    const auto now = [&](const Native* n) {
      return std::find(shownNow.begin(), shownNow.end(), n) != shownNow.end();
    };
    for (auto& [hwnd, native] : m_windows)
      if (native->shown && (now(native.get()) || now(Find(GetWindow(hwnd, GW_OWNER)))))
        StandOverOwner(*native);
  }
  // Mapped on top, in the order shown; the active one is raised once, by its activation.
  for (const Native* native : shownNow) {
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), native->hwnd), m_stack.end());
    m_stack.push_back(native->hwnd);
  }
  if (activated)
    Activate(*activated);
  else
    Restack();
}

// An owned window (a dialog) stands over its owner's native window, and a window manager gives
// it the keyboard as it does to a dialog of the window that has it. A Wayland compositor keeps a
// window over its parent, and weston's gives a parent's activation to its last child: a click on
// a window a modal dialog holds brings the dialog in front, where it was. There a pop-up with a
// native window of its own (the splash, shown before its owner) is tied too: no client may stack
// its windows, and a compositor would put the owner it activates over the pop-up, which would
// then take clicks where the user sees the owner. SDL gives no hidden window a parent.
void SdlDisplay::StandOverOwner(Native& native) {
  const Native* owner = Find(GetWindow(native.hwnd, GW_OWNER));
  if (!owner || !TakesFocus(owner->kind)) return;
  if (m_wayland ? native.shown && owner->shown : TakesFocus(native.kind))
    SDL_SetWindowModalFor(native.window.get(), owner->window.get());
}

// The native windows are raised, from the lowest one out of place upwards, until their order is
// that of the top-level windows.
void SdlDisplay::Restack() {
  std::vector<HWND> order;
  for (const user::TopLevelWindow& w : user::TopLevelWindows()) {
    const Native* native = Find(w.hwnd);
    // A window the program hid, its native one not yet hidden, is raised no more.
    if (native && native->shown && w.visible) order.push_back(w.hwnd);
  }
  std::vector<HWND> current;
  for (HWND hwnd : m_stack) {
    const Native* native = Find(hwnd);
    if (native && native->shown && std::find(order.begin(), order.end(), hwnd) != order.end())
      current.push_back(hwnd);
  }
  // Windows shown since the last look were mapped on top.
  for (HWND hwnd : order)
    if (std::find(current.begin(), current.end(), hwnd) == current.end()) current.push_back(hwnd);
  size_t first = 0;
  while (first < order.size() && order[first] == current[first]) ++first;
  for (size_t i = first; i < order.size(); ++i) RaiseQuietly(*Find(order[i]));
  m_stack = std::move(order);
}

void SdlDisplay::WindowDestroyed(HWND hwnd) {
  OnDisplayThread([this, hwnd] {
    if (m_active == hwnd) m_active = nullptr;
    DropInset(hwnd);
    m_windows.erase(hwnd);
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), hwnd), m_stack.end());
  });
}

void SdlDisplay::WindowMoved(HWND hwnd, const RECT&) {
  WindowShown(hwnd, true);
}

// Brings the native window in line with the window: shown where it is, minimized, or hidden.
void SdlDisplay::WindowShown(HWND hwnd, bool) {
  OnDisplayThread([this, hwnd] {
    user::TopLevelWindow window;
    if (!user::DescribeTopLevelWindow(hwnd, &window)) {
      DropInset(hwnd);
      m_windows.erase(hwnd);
      return;
    }
    const bool iconic = IsIconic(hwnd) && (GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE);
    Native* native = Find(hwnd);
    if (!window.visible && !iconic) {
      if (native && native->shown) native->Hide();
      if (native) native->shown = native->wantShown = native->minimized = false;
      DropInset(hwnd);
      return;
    }
    if (!iconic && ShowInset(hwnd, window)) return;
    native = Ensure(hwnd);
    if (!native) return;
    if (iconic) {
      // With a task-bar entry the user restores it from there; without one it is hidden.
      if (native->shown && !(native->flags & SDL_WINDOW_SKIP_TASKBAR)) {
        SDL_MinimizeWindow(native->window.get());
        native->minimized = true;
      } else if (native->shown) {
        native->Hide();
        native->shown = false;
      }
      native->wantShown = false;
      return;
    }
    if (native->minimized) {
      if (native->x) x11::AnswerMapWaitIfGone(native->x, native->xwindow, true);
      SDL_RestoreWindow(native->window.get());
      native->minimized = false;
    }
    AskState(*native, window.rect);
    Place(*native, window.rect);
    native->wantShown = true;
  });
}

void SdlDisplay::ZOrderChanged() {
  OnDisplayThread([this] { Restack(); });
}

void SdlDisplay::WindowShapeChanged(HWND hwnd) {
  OnDisplayThread([this, hwnd] {
    if (Native* native = Find(hwnd))
      ApplyShape(*native);
    else
      RedrawInset(hwnd, RECT{0, 0, 1 << 15, 1 << 15});
  });
}

void SdlDisplay::WindowTextChanged(HWND hwnd, std::string_view text) {
  OnDisplayThread([this, hwnd, title = std::string(text)] {
    if (Native* native = Find(hwnd)) SDL_SetWindowTitle(native->window.get(), title.c_str());
  });
}

void SdlDisplay::WindowActivated(HWND hwnd) {
  OnDisplayThread([this, hwnd] {
    m_active = hwnd;
    Native* native = hwnd ? Find(hwnd) : nullptr;
    if (native && native->shown) Activate(*native);
  });
}

// The active window's native one comes on top and takes the keyboard. SDL's raise asks a window
// manager to activate it, which one may refuse to a program the user is not working in; while
// the keyboard is in one of our windows (or, without a window manager, in nobody's) it is moved
// to the active one as a window manager would, and never taken from another program.
void SdlDisplay::Activate(Native& native) {
  if (m_wayland)
    AskActivation(native);
  else
    SDL_RaiseWindow(native.window.get());
  if (native.x && TakesFocus(native.kind)) {
    const x11::XWindow focus = x11::FocusedWindow(native.x);
    const bool ours = std::any_of(m_windows.begin(), m_windows.end(),
                                  [&](const auto& w) { return w.second->xwindow == focus; });
    if (focus != native.xwindow && (ours || (focus <= 1 && !x11::HasWindowManager(native.x))))
      TakeFocus(native);
  }
  m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), native.hwnd), m_stack.end());
  m_stack.push_back(native.hwnd);
  Restack();
}

// Raises a native window without asking for the keyboard: only the active window takes it, and
// SDL's raise asks the window manager to activate.
void SdlDisplay::RaiseQuietly(Native& native) {
  if (m_wayland) {
    AskActivation(native);
  } else if (!native.x) {
    SDL_RaiseWindow(native.window.get());
  } else if (std::string why; !x11::Raise(native.x, native.xwindow, &why)) {
    std::fprintf(stderr, "pictavo: sdl display: window %p was not raised: %s\n",
                 static_cast<void*>(native.hwnd), why.c_str());
  }
}

// Without a window manager nobody gives a clicked window the keyboard: it takes it itself, as
// a window manager would give it.
void SdlDisplay::FocusOnClick(Native& native) {
  if (native.x && TakesFocus(native.kind) && x11::FocusedWindow(native.x) != native.xwindow &&
      !x11::HasWindowManager(native.x))
    TakeFocus(native);
}

// A window manager may put a window just mapped in a frame of its own a moment later: until that
// frame is on the screen the window cannot take the keyboard, so it tries again at the next
// pumps for a while.
void SdlDisplay::TakeFocus(Native& native) {
  m_focusWanted = nullptr;
  if (!native.x || x11::TakeFocus(native.x, native.xwindow, &m_focusFailure)) return;
  m_focusWanted = native.hwnd;
  m_focusUntil = GetTickCount() + kFocusRetryMs;
}

void SdlDisplay::RetryFocus() {
  if (!m_focusWanted) return;
  Native* native = Find(m_focusWanted);
  if (!native || !native->shown || m_focusWanted != m_active) {
    m_focusWanted = nullptr;
  } else if (x11::TakeFocus(native->x, native->xwindow, &m_focusFailure)) {
    m_focusWanted = nullptr;
  } else if (static_cast<int32_t>(GetTickCount() - m_focusUntil) >= 0) {
    std::fprintf(stderr, "pictavo: sdl display: window %p did not take the keyboard: %s\n",
                 static_cast<void*>(native->hwnd), m_focusFailure.c_str());
    m_focusWanted = nullptr;
  }
}

void SdlDisplay::SurfaceChanged(HWND hwnd, const RECT& rect) {
  OnDisplayThread([this, hwnd, rect] {
    if (Native* native = Find(hwnd))
      Upload(*native, rect);
    else
      RedrawInset(hwnd, rect);
    ShowPending();
  });
}

void SdlDisplay::CursorChanged(HCURSOR cursor, bool visible) {
  OnDisplayThread([this, cursor, visible] { ApplyCursor(cursor, visible); });
}

void SdlDisplay::CursorMoved(POINT point) {
  OnDisplayThread([this, point] { SDL_WarpMouseGlobal(point.x + m_origin.x, point.y + m_origin.y); });
}

void SdlDisplay::CaptureChanged(HWND hwnd) {
  // While a window holds the capture the pointer is followed outside our windows too.
  OnDisplayThread([this, hwnd] {
    m_captured = hwnd != nullptr;
    SDL_CaptureMouse(hwnd ? SDL_TRUE : SDL_FALSE);
  });
}

// SDL gives the captured pointer to the window with the keyboard, which need not be the one
// dragged from (a floating bar's caption): the others clip the pointer to their edges, and outside
// every window of ours nothing comes. X tells where the pointer is, wherever it is; asked of the
// server itself, as SDL's global state stands still under the grab a capture makes.
bool SdlDisplay::ServerPointer(POINT* point, Uint32* held) const {
  if (!m_captured || !m_x11) return false;
  const auto with =
      std::find_if(m_windows.begin(), m_windows.end(), [](const auto& w) { return w.second->x; });
  POINT at{};
  unsigned buttons = 0;
  if (with == m_windows.end() || !x11::PointerNow(with->second->x, &at, &buttons)) return false;
  // The server tells the first three buttons; the others count as held until SDL says otherwise.
  if (held) *held = buttons | SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK;
  *point = POINT{at.x - m_origin.x, at.y - m_origin.y};
  return true;
}

void SdlDisplay::PumpEvents() {
  if (!OnDisplayThread() || m_pumping || m_lost) return;
  m_pumping = true;
  RunPending();
  SDL_Event event;
  while (!m_lost && SDL_PollEvent(&event)) Handle(event);
  DispatchActivations();
  if (EndIfDisplayGone()) {
    m_pumping = false;
    return;
  }
  FollowScreenSize(nullptr);
  FollowMonitors();
  FollowFrames();
  RetakeSizes();
  // A captured pointer moved, or its button was let go, outside our windows.
  POINT point{};
  if (Uint32 held = 0; ServerPointer(&point, &held)) {
    if (point.x != m_pointer.x || point.y != m_pointer.y) {
      m_pointer = point;
      user::InjectMouseMove(point);
    }
    for (Uint8 button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button)
      if ((m_buttons & SDL_BUTTON(button)) && !(held & SDL_BUTTON(button))) {
        m_buttons &= ~SDL_BUTTON(button);
        user::InjectMouseButton(ButtonOf(button), false);
      }
  }
  if (m_leavePending) {
    m_leavePending = false;
    m_pointerKnown = false;
    // Where the pointer went, when the server tells (X does; Wayland shows no pointer outside):
    // the program's pointer is then outside its windows too, for what follows it (a bar that
    // rolls up while the pointer is away).
    const char* driver = SDL_GetCurrentVideoDriver();
    int x = 0, y = 0;
    if (driver != nullptr && std::string_view(driver) == "x11") {
      SDL_GetGlobalMouseState(&x, &y);
      const POINT outside{x - m_origin.x, y - m_origin.y};
      if (outside.x != m_pointer.x || outside.y != m_pointer.y) user::InjectMouseMove(outside);
    }
    user::InjectMouseLeave();
  }
  ShowPending();
  RetryFocus();
  m_pumping = false;
}

DWORD SdlDisplay::IdleWait(user::IdleWait kind) {
  IdleHandler handler;
  {
    std::lock_guard lock(m_lock);
    handler = m_idle;
  }
  DWORD wait = handler ? handler(kind) : INFINITE;
  if (OnDisplayThread()) {
    PumpEvents();
    wait = std::min(wait, kIdleSlice);
  }
  return wait;
}

void SdlDisplay::SetIdleHandler(IdleHandler handler) {
  std::lock_guard lock(m_lock);
  m_idle = std::move(handler);
}

std::shared_ptr<gdi::Surface> SdlDisplay::ReadBack(HWND hwnd) {
  Native* native = Find(hwnd);
  if (!native) return InsetReadBack(hwnd);
  SDL_Surface* source = SDL_GetWindowSurface(native->window.get());
  if (!source) return nullptr;
  auto copy = std::make_shared<gdi::Surface>(source->w, source->h);
  if (SDL_MUSTLOCK(source)) SDL_LockSurface(source);
  SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels, source->pitch,
                    SDL_PIXELFORMAT_RGB888, copy->TopRow(), static_cast<int>(copy->Stride()));
  if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
  return copy;
}

POINT SdlDisplay::DesktopPoint(const Native& native, int x, int y) const {
  return POINT{native.rect.left + x, native.rect.top + y};
}

void SdlDisplay::FollowScreenSize(const SDL_Event* event) {
  SIZE size{};
  if (m_screenWatch) {
    // SDL keeps the X screen's first size; the server tells the new one.
    if (!m_screenWatch->Changed(&size)) return;
  } else {
    SDL_Rect bounds{};
    if (!event || !DesktopBounds(&bounds)) return;
    size = SIZE{bounds.w, bounds.h};
  }
  if (size.cx == m_width.load() && size.cy == m_height.load()) return;
  std::fprintf(stderr, "pictavo: sdl display: the screen is now %ld x %ld\n", static_cast<long>(size.cx),
               static_cast<long>(size.cy));
  m_width = size.cx;
  m_height = size.cy;
  user::DesktopSizeChanged();
}

// The window manager placed the native window elsewhere: the window follows, so that what the
// program places beside it (menus, drop-downs, tips) lands where the user sees it, and the
// pointer over it is read where it is.
void SdlDisplay::FollowPlace(Native& native, POINT place) {
  const int x = place.x - m_origin.x;
  const int y = place.y - m_origin.y;
  if ((x == native.rect.left && y == native.rect.top) || native.minimized ||
      GetWindowThreadProcessId(native.hwnd, nullptr) != GetCurrentThreadId())
    return;
  const RECT rect = native.rect;
  const HWND hwnd = native.hwnd;
  native.rect = RECT{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A compositor that moves a window to another output tells its new size and its new place
  // in either order: a size larger than the monitor the window was still on was cut to that
  // monitor's, and is taken again now that the window is where the size is meant for.
  if (Native* moved = Find(hwnd); moved && m_wayland && moved->given.cx > 0 &&
                                  (moved->rect.right - moved->rect.left != moved->given.cx ||
                                   moved->rect.bottom - moved->rect.top != moved->given.cy))
    moved->retake = true;
}

// A window manager that moves a window's frame tells the window nothing (weston's on XWayland):
// the framed windows' places are asked of the server whenever a frame moved.
void SdlDisplay::FollowFrames() {
  if (!m_frameWatch || !m_frameWatch->Moved()) return;
  std::vector<HWND> framed;
  for (const auto& [hwnd, native] : m_windows)
    if (native->x && !(native->flags & kPopupKinds)) framed.push_back(hwnd);
  // Each window is looked up again: following a place runs the program's code.
  for (HWND hwnd : framed)
    if (Native* native = Find(hwnd); native && native->shown) {
      POINT place{};
      if (std::string why; x11::ScreenPlace(native->x, native->xwindow, &place, &why))
        FollowPlace(*native, place);
    }
}

void SdlDisplay::Handle(const SDL_Event& event) {
  if (event.type == SDL_DISPLAYEVENT) {
    FollowScreenSize(&event);
    return;
  }
  if (event.type == SDL_QUIT) {
    EndIfDisplayGone();
    return;
  }
  if (event.type == SDL_WINDOWEVENT)
    HandleWindowEvent(event);
  else
    HandleInput(event);
}

void SdlDisplay::HandleWindowEvent(const SDL_Event& event) {
  // SDL reports the keys held as it gives a window the keyboard right after saying so.
  m_keyboardJustGained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
  Native* native = FindById(event.window.windowID);
  if (!native) return;
  const HWND hwnd = native->hwnd;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      SDL_UpdateWindowSurface(native->window.get());
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The window manager sized it: its pixels are made anew and filled again.
      TellGeometry(*native);
      Upload(*native, RECT{0, 0, event.window.data1, event.window.data2});
      TakeSize(*native, event.window.data1, event.window.data2);
      break;
    case SDL_WINDOWEVENT_MOVED: {
      // On X the place is asked of the server: SDL turns a report made before the window
      // manager framed the window into screen coordinates through the frame, which doubles it.
      POINT place{event.window.data1, event.window.data2};
      if (std::string why; native->x && !x11::ScreenPlace(native->x, native->xwindow, &place, &why)) break;
      FollowPlace(*native, place);
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!IsIconic(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (IsIconic(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case SDL_WINDOWEVENT_ENTER:
      m_leavePending = false;
      break;
    case SDL_WINDOWEVENT_LEAVE:
      m_leavePending = true;
      break;
    default:
      break;
  }
}

}  // namespace pictavo::display
