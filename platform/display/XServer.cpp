#include "platform/display/XServer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/kernel/FileHandle.h"

// Last: the X headers define macros (None, True, Status) that would rename names included later.
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace pictavo::display::x11 {
namespace {

// A flood of errors (a window lost during a drag) is shown up to here, then only counted.
constexpr int kErrorsShown = 50;

thread_local ErrorTrap* t_trap = nullptr;
std::atomic<int> g_errors{0};

std::string ErrorText(XDisplay* display, int code) {
  char text[160] = {};
  XGetErrorText(display, code, text, sizeof(text));
  return text;
}

std::string RequestName(XDisplay* display, int major) {
  char number[16];
  std::snprintf(number, sizeof(number), "%d", major);
  char name[80] = {};
  XGetErrorDatabaseText(display, "XRequest", number, "", name, sizeof(name));
  return *name ? std::string(name) : std::string("request ") + number;
}

int LogError(XDisplay* display, XErrorEvent* event) {
  if (ErrorTrap::Catch(display, event->serial, event->error_code)) return 0;
  const int count = ++g_errors;
  if (count > kErrorsShown + 1) return 0;
  if (count == kErrorsShown + 1) {
    std::fprintf(stderr, "pictavo: sdl display: further X errors are not shown\n");
    return 0;
  }
  std::fprintf(stderr, "pictavo: sdl display: X error %s in %s (resource 0x%lx); the program goes on\n",
               ErrorText(display, event->error_code).c_str(),
               RequestName(display, event->request_code).c_str(), event->resourceid);
  return 0;
}

std::mutex g_lostLock;
std::vector<XDisplay*> g_outliving;  // guarded by g_lostLock
std::string g_lost;                  // guarded by g_lostLock
std::atomic<bool> g_serverLost{false};

bool Outlives(XDisplay* display) {
  std::lock_guard lock(g_lostLock);
  return std::find(g_outliving.begin(), g_outliving.end(), display) != g_outliving.end();
}

std::string LostLine(XDisplay* display) {
  const char* name = display ? DisplayString(display) : nullptr;
  return std::string("the connection to the X server ") + (name && *name ? name : "(unknown)") + " was lost";
}

// Xlib calls this, once it returns, in place of ending the process: the connection is left dead,
// every later call on it failing at once, and the program ends on its own road.
void LeaveDead(XDisplay*, void*) {}

// Called again and again (each call on the dead connection meets the loss anew): the first call
// tells why. A connection that cannot outlive its server (one of a library's own) ends the
// process here, after its one line: Xlib would end it from inside the failed call, where the
// exit handlers' window teardown would wait for the dead server.
int ConnectionLost(XDisplay* display) {
  if (!Outlives(display)) {
    const std::string line = "pictavo: " + LostLine(display) + "; the program ends\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(1);
  }
  if (g_serverLost.exchange(true)) return 0;
  std::lock_guard lock(g_lostLock);
  g_lost = LostLine(display);
  return 0;
}

}  // namespace

void InstallErrorHandlers() {
  // A write to the lost server's socket must come back as an error, not end the process silently.
  kernel::IgnoreBrokenPipeSignal();
  XSetErrorHandler(LogError);
  XSetIOErrorHandler(ConnectionLost);
}

void OutliveServer(XDisplay* display) {
  if (!display) return;
  {
    std::lock_guard lock(g_lostLock);
    if (std::find(g_outliving.begin(), g_outliving.end(), display) != g_outliving.end()) return;
    g_outliving.push_back(display);
  }
  XSetIOErrorExitHandler(display, LeaveDead, nullptr);
}

void CloseOutliving(XDisplay* display) {
  if (!display) return;
  {
    std::lock_guard lock(g_lostLock);
    std::erase(g_outliving, display);
  }
  XCloseDisplay(display);
}

std::string LostServer() {
  if (!g_serverLost) return {};
  std::lock_guard lock(g_lostLock);
  return g_lost;
}

ErrorTrap::ErrorTrap(XDisplay* display)
    : m_display(display), m_first(display ? NextRequest(display) : 0), m_outer(t_trap) {
  t_trap = this;
}

ErrorTrap::~ErrorTrap() {
  // Errors of requests not yet answered would otherwise reach the trap after it is gone.
  Settle();
  t_trap = m_outer;
}

void ErrorTrap::Settle() {
  if (m_display && LastKnownRequestProcessed(m_display) + 1 < NextRequest(m_display)) XSync(m_display, False);
}

bool ErrorTrap::Catch(XDisplay* display, unsigned long serial, int code) {
  for (ErrorTrap* trap = t_trap; trap; trap = trap->m_outer) {
    if (trap->m_display != display || serial < trap->m_first) continue;
    if (!trap->m_code) trap->m_code = code;
    return true;
  }
  return false;
}

bool ErrorTrap::Failed() {
  Settle();
  return m_code != 0;
}

bool ErrorTrap::Succeeded(std::string* why) {
  if (!Failed()) return true;
  if (why) *why = What();
  return false;
}

std::string ErrorTrap::What() const {
  return m_code ? ErrorText(m_display, m_code) : std::string();
}

unsigned long ScreenVisual() {
  XDisplay* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  const unsigned long visual = XVisualIDFromVisual(DefaultVisual(display, DefaultScreen(display)));
  XCloseDisplay(display);
  return visual;
}

bool UseScreenColormap(XDisplay* display, XWindow window, std::string* why) {
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return trap.Succeeded(why);
  if (attributes.visual != DefaultVisualOfScreen(attributes.screen)) {
    if (why) *why = "its visual is not the screen's";
    return false;
  }
  if (attributes.colormap != DefaultColormapOfScreen(attributes.screen))
    XSetWindowColormap(display, window, DefaultColormapOfScreen(attributes.screen));
  return trap.Succeeded(why);
}

bool HasShapeExtension(XDisplay* display) {
  int event = 0;
  int error = 0;
  return display && XShapeQueryExtension(display, &event, &error);
}

bool SetShape(XDisplay* display, XWindow window, const std::vector<RECT>& pieces, std::string* why) {
  ErrorTrap trap(display);
  if (pieces.empty()) {
    XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    rects.reserve(pieces.size());
    for (const RECT& r : pieces) {
      if (r.right <= r.left || r.bottom <= r.top) continue;
      rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                 static_cast<unsigned short>(r.right - r.left),
                                 static_cast<unsigned short>(r.bottom - r.top)});
    }
    // No piece at all is a window that shows nothing, not a whole rectangle.
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
  }
  return trap.Succeeded(why);
}

bool PassPointerThrough(XDisplay* display, XWindow window, std::string* why) {
  int major = 0;
  int minor = 0;
  if (!XShapeQueryVersion(display, &major, &minor) || (major == 1 && minor < 1)) {
    if (why) *why = "the server's SHAPE extension has no input shapes";
    return false;
  }
  ErrorTrap trap(display);
  XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  return trap.Succeeded(why);
}

bool Raise(XDisplay* display, XWindow window, std::string* why) {
  ErrorTrap trap(display);
  XRaiseWindow(display, window);
  return trap.Succeeded(why);
}

bool ScreenPlace(XDisplay* display, XWindow window, POINT* place, std::string* why) {
  ErrorTrap trap(display);
  int x = 0, y = 0;
  XWindow child = 0;
  const bool same = XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  if (!trap.Succeeded(why) || !same) {
    if (why && why->empty()) *why = "the window is on another screen";
    return false;
  }
  *place = POINT{x, y};
  return true;
}

void AnswerMapWaitIfGone(XDisplay* display, XWindow window, bool mapped) {
  if (!display || !window) return;
  {
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0) return;
  }
  XEvent event{};
  if (mapped) {
    event.xmap = XMapEvent{MapNotify, 0, True, display, window, window, False};
  } else {
    event.xunmap = XUnmapEvent{UnmapNotify, 0, True, display, window, window, False};
  }
  XPutBackEvent(display, &event);
}

bool HasWindowManager(XDisplay* display) {
  if (!display) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  ErrorTrap trap(display);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && format == 32 && count == 1;
  XWindow manager = found ? *reinterpret_cast<Window*>(data) : 0;
  if (data) XFree(data);
  if (!manager) return false;
  // A manager that ended leaves its announcement behind: its window must still exist.
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, manager, &attributes) != 0 && !trap.Failed();
}

XWindow FocusedWindow(XDisplay* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

bool PointerNow(XDisplay* display, POINT* at, unsigned* buttons) {
  if (!display) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask))
    return false;
  *at = POINT{rootX, rootY};
  *buttons =
      ((mask & Button1Mask) ? 1u : 0u) | ((mask & Button2Mask) ? 2u : 0u) | ((mask & Button3Mask) ? 4u : 0u);
  return true;
}

bool TakeFocus(XDisplay* display, XWindow window, std::string* why) {
  ErrorTrap trap(display);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  return trap.Succeeded(why);
}

bool RightAltShiftsLevel(XDisplay* display) {
  if (!display) return false;
  ErrorTrap trap(display);
  XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!keyboard) return false;
  // The key is found by its name in the keyboard description, whatever its code.
  KeyCode rightAlt = 0;
  if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names && keyboard->names->keys)
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && !rightAlt; ++code)
      if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) == 0)
        rightAlt = static_cast<KeyCode>(code);
  XkbFreeKeyboard(keyboard, 0, True);
  if (!rightAlt) return false;
  XkbStateRec state{};
  const unsigned group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  const KeySym sym = XkbKeycodeToKeysym(display, rightAlt, static_cast<int>(group), 0);
  if (trap.Failed()) return false;
  switch (sym) {
    case XK_ISO_Level3_Shift:
    case XK_ISO_Level3_Latch:
    case XK_ISO_Level3_Lock:
    case XK_ISO_Level5_Shift:
    case XK_Mode_switch:
    case XK_Multi_key:
      return true;
    default:
      return false;
  }
}

char32_t ShiftedCharacter(XDisplay* display, char32_t plain, bool shift, bool capsLock) {
  if (!display || !plain) return 0;
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return 0;
  const unsigned group = state.group;
  // SDL names a key by the character of its first level in the current group: the key is the one
  // of the typing area (not the keypad's) whose first level types that character.
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(display, &minCode, &maxCode);
  for (int code = minCode; code <= maxCode; ++code) {
    const KeySym first = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), static_cast<int>(group), 0);
    if (first == NoSymbol || IsKeypadKey(first) ||
        xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(first)) != plain)
      continue;
    const unsigned mods = (shift ? ShiftMask : 0u) | (capsLock ? LockMask : 0u);
    unsigned consumed = 0;
    KeySym sym = NoSymbol;
    if (!XkbLookupKeySym(display, static_cast<KeyCode>(code), XkbBuildCoreState(mods, group), &consumed,
                         &sym))
      return 0;
    return sym == NoSymbol ? 0 : xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(sym));
  }
  return 0;
}

bool KeyEventOf(const SDL_SysWMmsg& message, KeyEvent* key) {
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message.msg.x11.event;
  if (event.type != KeyPress && event.type != KeyRelease) return false;
  *key = KeyEvent{event.xkey.display, event.type == KeyPress, event.xkey.keycode, event.xkey.state};
  return true;
}

KeyModifiers ModifiersOf(const KeyEvent& key) {
  // Alt is the modifier the layout gives the Alt keys, Mod1 on every common layout.
  unsigned alt = key.display ? XkbKeysymToModifiers(key.display, XK_Alt_L) : 0;
  if (alt == 0) alt = Mod1Mask;
  return KeyModifiers{(key.state & ShiftMask) != 0, (key.state & ControlMask) != 0, (key.state & alt) != 0};
}

namespace {

char32_t LatinLetter(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<char32_t>(sym);
  if (sym >= XK_A && sym <= XK_Z) return static_cast<char32_t>(sym - XK_A + XK_a);
  return 0;
}

}  // namespace

char32_t LatinLetterOf(const KeyEvent& key) {
  if (!key.display) return 0;
  const int group = static_cast<int>(XkbGroupForCoreState(key.state));
  const KeyCode code = static_cast<KeyCode>(key.keycode);
  const KeySym own = XkbKeycodeToKeysym(key.display, code, group, 0);
  // A key that makes no letter at all (a digit, Enter) is left alone.
  if (own == NoSymbol || LatinLetter(own) != 0 || xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(own)) < 0x80)
    return 0;
  for (int other = 0; other < XkbNumKbdGroups; ++other)
    if (other != group)
      if (const char32_t letter = LatinLetter(XkbKeycodeToKeysym(key.display, code, other, 0))) return letter;
  return 0;
}

FrameWatch::FrameWatch() : m_display(XOpenDisplay(nullptr)) {
  OutliveServer(m_display);
  if (m_display) m_root = DefaultRootWindow(m_display);
}

FrameWatch::~FrameWatch() {
  CloseOutliving(m_display);
}

void FrameWatch::Watch(XWindow window) {
  if (!m_display || !window) return;
  // A window gone meanwhile is no error: nothing is left to watch.
  ErrorTrap trap(m_display);
  XSelectInput(m_display, window, StructureNotifyMask);
}

void FrameWatch::WatchFrames(XWindow window) {
  ErrorTrap trap(m_display);
  while (window && window != m_root) {
    XSelectInput(m_display, window, StructureNotifyMask);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    window = parent;
  }
}

bool FrameWatch::Moved() {
  if (!m_display) return false;
  bool moved = false;
  while (XPending(m_display) > 0) {
    XEvent event{};
    XNextEvent(m_display, &event);
    if (event.type == ReparentNotify) {
      // The frame may have moved before it was watched: a move is assumed.
      WatchFrames(event.xreparent.parent);
      moved = true;
    } else if (event.type == ConfigureNotify) {
      moved = true;
    }
  }
  return moved;
}

ScreenSizeWatch::ScreenSizeWatch() : m_display(XOpenDisplay(nullptr)) {
  if (!m_display) return;
  OutliveServer(m_display);
  const Window root = DefaultRootWindow(m_display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(m_display, root, &attributes);
  m_size = SIZE{attributes.width, attributes.height};
  XSelectInput(m_display, root, StructureNotifyMask);
  XFlush(m_display);
}

ScreenSizeWatch::~ScreenSizeWatch() {
  CloseOutliving(m_display);
}

bool ScreenSizeWatch::Changed(SIZE* size) {
  if (!m_display) return false;
  const SIZE before = m_size;
  while (XPending(m_display) > 0) {
    XEvent event{};
    XNextEvent(m_display, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(m_display))
      m_size = SIZE{event.xconfigure.width, event.xconfigure.height};
  }
  if (m_size.cx == before.cx && m_size.cy == before.cy) return false;
  *size = m_size;
  return true;
}

}  // namespace pictavo::display::x11
