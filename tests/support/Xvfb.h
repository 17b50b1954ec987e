// An X server of the test's own (Xvfb on a free display), a window manager on it (openbox), and
// what a test reads from it or sends to it: the colour at a screen point, a click at a screen
// point, the top-level windows and their titles, the input focus.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

// Last: the X headers define macros (None, True, Status) that would rename names included later.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace pictavo::test {

inline std::string FindProgramOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Xvfb with one screen of `size` ("1024x768x24") and the server options `options` (such as
// "-extension", "SHAPE"); Display() is ":N" once it takes connections, empty when it could not
// be started. Stopped with the object.
class XvfbServer {
 public:
  explicit XvfbServer(const char* size = "1024x768x24", std::vector<std::string> options = {}) {
    const std::string xvfb = FindProgramOnPath("Xvfb");
    if (xvfb.empty()) return;
    int ready[2];
    if (pipe(ready) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(ready[1], 3);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      // -noreset: a server resets when its last client leaves and refuses connections meanwhile;
      // SDL opens and closes a probe connection before its real one, which could land there.
      std::vector<std::string> words = {"Xvfb", "-displayfd", "3",         "-noreset", "-screen",
                                        "0",    size,         "-nolisten", "tcp"};
      words.insert(words.end(), options.begin(), options.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(xvfb.c_str(), argv.data());
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    for (;;) {  // Xvfb writes its display number once it takes connections
      pollfd p{ready[0], POLLIN, 0};
      char c = 0;
      if (poll(&p, 1, 20000) <= 0 || read(ready[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(ready[0]);
    if (!number.empty()) m_display = ":" + number;
  }
  ~XvfbServer() { Stop(SIGTERM); }
  // Ends the server at once, as a crash would: its clients lose their connections.
  void Kill() { Stop(SIGKILL); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  static bool Installed() { return !FindProgramOnPath("Xvfb").empty(); }
  const std::string& Display() const { return m_display; }

 private:
  void Stop(int signal) {
    if (m_pid <= 0) return;
    kill(m_pid, signal);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  pid_t m_pid = -1;
  std::string m_display;
};

// The window that a window manager announces on the root window (_NET_SUPPORTING_WM_CHECK), or
// 0 when none runs.
inline Window WindowManagerCheck(::Display* x) {
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && count == 1)
    found = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return found;
}

// Openbox managing the screen of the X server `display`, with its own settings folder below
// `home`; Running() once it has announced itself on the root window. Stopped with the object.
class OpenboxSession {
 public:
  OpenboxSession(const std::string& display, const std::filesystem::path& home) {
    const std::string openbox = FindProgramOnPath("openbox");
    if (openbox.empty() || display.empty()) return;
    std::filesystem::create_directories(home);
    m_pid = fork();
    if (m_pid == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      setenv("DISPLAY", display.c_str(), 1);
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
      execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x) return;
    // A guard that only ends a hopeless wait: openbox announces itself once it manages the screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_running && std::chrono::steady_clock::now() < deadline) {
      m_running = WindowManagerCheck(x) != 0;
      if (!m_running && waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      if (!m_running) usleep(20000);
    }
    XCloseDisplay(x);
  }
  ~OpenboxSession() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  OpenboxSession(const OpenboxSession&) = delete;
  OpenboxSession& operator=(const OpenboxSession&) = delete;

  static bool Installed() { return !FindProgramOnPath("openbox").empty(); }
  bool Running() const { return m_running; }

 private:
  pid_t m_pid = -1;
  bool m_running = false;
};

// A window's title as a window manager reads it (_NET_WM_NAME, else WM_NAME); empty if none.
inline std::string WindowTitle(::Display* x, Window window) {
  const Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(x, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == utf8)
    title.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(x, window, &name) && name) title = name;
    if (name) XFree(name);
  }
  return title;
}

// The windows below the root, depth first, that `wanted` accepts (a window manager's frames
// hold the program's windows one level down).
inline std::vector<Window> FindWindows(::Display* x, const std::function<bool(Window)>& wanted,
                                       Window from = 0) {
  std::vector<Window> found;
  if (!from) from = DefaultRootWindow(x);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, from, &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    if (wanted(children[i])) found.push_back(children[i]);
    const std::vector<Window> below = FindWindows(x, wanted, children[i]);
    found.insert(found.end(), below.begin(), below.end());
  }
  if (children) XFree(children);
  return found;
}

// The window titled `title`, or 0.
inline Window FindWindowTitled(::Display* x, const std::string& title) {
  const std::vector<Window> found = FindWindows(x, [&](Window w) { return WindowTitle(x, w) == title; });
  return found.empty() ? 0 : found.front();
}

// The window holding the input focus (0 for none, 1 when it follows the pointer).
inline Window FocusedWindow(::Display* x) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  return focus;
}

// Keys pressed on the keyboard: X key events sent to the window that holds the input focus, as
// the server sends typed keys. `text` holds lower-case letters, digits and punctuation without
// Shift; "\n" is the Enter key.
inline void TypeThroughX(::Display* x, const std::string& text) {
  Window focus = FocusedWindow(x);
  for (char c : text) {
    const KeySym sym = c == '\n'  ? XK_Return
                       : c == '.' ? XK_period
                       : c == '-' ? XK_minus
                       : c == '/' ? XK_slash
                                  : static_cast<KeySym>(c);
    for (int type : {KeyPress, KeyRelease}) {
      XEvent key{};
      key.xkey = XKeyEvent{type, 0, True, x, focus, DefaultRootWindow(x),     0,   CurrentTime,
                           1,    1, 1,    1, 0,     XKeysymToKeycode(x, sym), True};
      XSendEvent(x, InputFocus, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &key);
    }
  }
  XFlush(x);
}

// Keys pressed on the keyboard of the X server `display` as a person presses them: xdotool makes
// them through the server's test extension, so the server itself sends the key events, modifier
// state and text input methods included. `keys` in xdotool's names ("alt+m", "Tab",
// "ctrl+shift+Tab", "Return"), pressed in order. False when xdotool is missing or fails.
inline bool PressKeysThroughX(const std::string& display, const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"env", "DISPLAY=" + display, "xdotool", "key", "--delay", "30"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Run(args);
}

// Sticky keys turned on in the keyboard controls of the X server `display` (AccessX, as a
// desktop's accessibility settings turn them on): a modifier tapped alone is latched for the next
// key, tapped twice locked.
inline bool TurnStickyKeysOn(const std::string& display) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  XkbDescPtr keyboard = XkbGetMap(x, 0, XkbUseCoreKbd);
  bool done = keyboard && XkbGetControls(x, XkbAllControlsMask, keyboard) == Success;
  if (done) {
    keyboard->ctrls->enabled_ctrls |= XkbStickyKeysMask;
    keyboard->ctrls->ax_options |= XkbAX_LatchToLockMask;
    done = XkbSetControls(x, XkbControlsEnabledMask | XkbAccessXKeysMask, keyboard);
    XSync(x, False);
  }
  if (keyboard) XkbFreeKeyboard(keyboard, 0, True);
  XCloseDisplay(x);
  return done;
}

// The group `group` of the layouts setxkbmap gave the X server `display` made the one in use
// (0: the first), as a desktop's layout switcher does.
inline bool UseLayoutGroup(const std::string& display, unsigned group) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  const bool done = XkbLockGroup(x, XkbUseCoreKbd, group);
  XSync(x, False);
  XCloseDisplay(x);
  return done;
}

// The X server's pointer moved to (x, y) of its screen and, with `click`, the left button
// pressed there and let go (xdotool): a user's hand on the mouse.
inline bool PointThroughX(const std::string& display, int x, int y, bool click = true) {
  std::vector<std::string> args = {"env",    "DISPLAY=" + display, "xdotool",        "mousemove",
                                   "--sync", std::to_string(x),    std::to_string(y)};
  if (click) args.insert(args.end(), {"click", "1"});
  return Run(args);
}

// Text typed on the X server's keyboard, one key press per character (xdotool type).
inline bool TypeTextThroughX(const std::string& display, const std::string& text) {
  return Run({"env", "DISPLAY=" + display, "xdotool", "type", "--delay", "30", text});
}

// The pointer of the X server `display` moved to a point of its screen as a person moves it
// (xdotool mousemove): the server sends the crossing and motion events.
inline bool MovePointerThroughX(const std::string& display, int x, int y) {
  return Run({"env", "DISPLAY=" + display, "xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

// The left button pressed at one point of the screen of the X server `display`, the pointer
// moved in eight even steps to another at a hand's pace (a tenth of a second each, so the program
// sees a drag, not a jump) and the button let go there. A drag that waits on its way for what the
// program shows is made of legs: the first without `letGo`, the next without `press` (from where
// the pointer is, the button still held).
inline bool DragPointerThroughX(const std::string& display, int x, int y, int x2, int y2, bool press = true,
                                bool letGo = true) {
  std::vector<std::string> args = {"env",       "DISPLAY=" + display, "xdotool",
                                   "mousemove", std::to_string(x),    std::to_string(y)};
  if (press) args.insert(args.end(), {"mousedown", "1"});
  for (int step = 1; step <= 8; ++step)
    args.insert(args.end(), {"sleep", "0.1", "mousemove", std::to_string(x + (x2 - x) * step / 8),
                             std::to_string(y + (y2 - y) * step / 8)});
  if (letGo) args.insert(args.end(), {"sleep", "0.1", "mouseup", "1"});
  return Run(args);
}

// Where the X server shows the window titled `title` on the screen (its left and top); false when
// no such window is there.
inline bool WindowPlace(const std::string& display, const std::string& title, int* x, int* y) {
  ::Display* server = XOpenDisplay(display.c_str());
  if (!server) return false;
  const Window window = FindWindowTitled(server, title);
  Window child = 0;
  const bool found =
      window && XTranslateCoordinates(server, window, DefaultRootWindow(server), 0, 0, x, y, &child);
  XCloseDisplay(server);
  return found;
}

// Waits until the window titled `title` shows with its left and top within `slack` pixels of
// `wantedX`, `wantedY`; false when it is not there after `seconds`. *x, *y: where it was last.
inline bool WindowComesTo(const std::string& display, const std::string& title, int wantedX, int wantedY,
                          int slack, int seconds, int* x, int* y) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (WindowPlace(display, title, x, y) && std::abs(*x - wantedX) <= slack &&
        std::abs(*y - wantedY) <= slack)
      return true;
    if (std::chrono::steady_clock::now() > end) return false;
    usleep(20000);
  }
}

inline bool XdotoolInstalled() {
  return !FindProgramOnPath("xdotool").empty();
}

// What the X server shows at a point of the screen, as 0xBBGGRR.
inline unsigned long ScreenColorAt(::Display* x, int px, int py) {
  XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFFul;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

// The screen of the X server `display` as xwd, an outside reader, takes it (-root): where windows
// differ in visual or colormap it pieces the picture together window by window. Decoded by
// ffmpeg; not Valid() when either program is missing or fails.
class XwdScreen {
 public:
  XwdScreen(const std::string& display, int width, int height) : m_width(width), m_height(height) {
    const ScratchDir scratch;
    const std::string file = scratch / "screen.xwd";
    if (!Run({"xwd", "-root", "-silent", "-display", display, "-out", file})) return;
    m_rgb = Capture({"ffmpeg", "-loglevel", "error", "-f", "xwd_pipe", "-i", file, "-f", "rawvideo",
                     "-pix_fmt", "rgb24", "-"});
  }

  static bool Installed() {
    return !FindProgramOnPath("xwd").empty() && !FindProgramOnPath("ffmpeg").empty();
  }
  bool Valid() const { return m_rgb.size() == static_cast<size_t>(m_width) * m_height * 3; }
  // The colour at a screen point, as 0xBBGGRR.
  unsigned long At(int px, int py) const {
    if (!Valid() || px < 0 || py < 0 || px >= m_width || py >= m_height) return 0xFFFFFFFFul;
    const auto* p =
        reinterpret_cast<const unsigned char*>(m_rgb.data()) + (static_cast<size_t>(py) * m_width + px) * 3;
    return p[0] | (p[1] << 8) | (static_cast<unsigned long>(p[2]) << 16);
  }

 private:
  int m_width;
  int m_height;
  std::string m_rgb;
};

// Sends the X events of a left click at a screen point to the native window there.
inline void ClickThroughX(::Display* x, int px, int py) {
  const Window root = DefaultRootWindow(x);
  Window target = 0;
  Window child = 0;
  int wx = 0;
  int wy = 0;
  XTranslateCoordinates(x, root, root, px, py, &wx, &wy, &target);
  XTranslateCoordinates(x, root, target, px, py, &wx, &wy, &child);
  XEvent motion{};
  motion.xmotion = XMotionEvent{MotionNotify, 0, 1, x, target, root, 0, CurrentTime, wx, wy, px, py, 0, 0, 1};
  XSendEvent(x, target, 1, PointerMotionMask, &motion);
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent button{};
    button.xbutton = XButtonEvent{type,
                                  0,
                                  1,
                                  x,
                                  target,
                                  root,
                                  0,
                                  CurrentTime,
                                  wx,
                                  wy,
                                  px,
                                  py,
                                  type == ButtonRelease ? static_cast<unsigned>(Button1Mask) : 0u,
                                  Button1,
                                  1};
    XSendEvent(x, target, 1, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &button);
  }
  XFlush(x);
}

}  // namespace pictavo::test
