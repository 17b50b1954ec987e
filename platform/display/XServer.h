// What the sdl display asks of the X server itself, past SDL: protocol errors logged and
// survived, the lost connection that ends the program, window shapes, stacking and the input
// focus. Kept apart so that the X headers (and their macros) stay out of the other files.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

struct _XDisplay;
struct SDL_SysWMmsg;

namespace pictavo::display::x11 {

using XDisplay = ::_XDisplay;
using XWindow = unsigned long;

// Installs the process's X error handlers in place of Xlib's, which end the process from inside
// the failed call (exit handlers then wait for a server that answers no more). A protocol error
// (a window gone under a request, say) is written on standard error and the program goes on. A
// lost connection that outlives its server (below) is left dead, and LostServer() says so; any
// other writes one line and ends the program at once, skipping every exit handler.
void InstallErrorHandlers();

// The connection `display` outlives its server: once the server is gone, every call on it fails
// at once (a request does nothing, a question gets no answer, no event comes), so that the
// program can end on its own road. CloseOutliving closes such a connection.
void OutliveServer(XDisplay* display);
void CloseOutliving(XDisplay* display);

// Why the X server is gone ("the connection to the X server :1 was lost"), once a connection
// that outlives it met the loss; empty while it stands. From any thread.
std::string LostServer();

// Catches the protocol errors of the requests made on `display` during its life, instead of
// logging them: the caller checks with Failed(), which waits for the server's answer first.
class ErrorTrap {
 public:
  explicit ErrorTrap(XDisplay* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  bool Failed();
  // !Failed(), with *why saying what failed otherwise.
  bool Succeeded(std::string* why);
  // The error caught, as Xlib names it ("BadWindow (invalid Window parameter)"); empty if none.
  std::string What() const;

  // Takes an error of the thread's innermost trap on `display` that made the request; false
  // when none did. For the error handler.
  static bool Catch(XDisplay* display, unsigned long serial, int code);

 private:
  XDisplay* m_display;
  unsigned long m_first;  // the serial of the first request made under the trap
  void Settle();          // waits for the answers to the requests made so far

  int m_code = 0;
  ErrorTrap* m_outer;
};

// The default visual of the default screen of the server that DISPLAY names (asked on a
// connection of its own, before any window is made); 0 when no server answers.
unsigned long ScreenVisual();
// Gives a window of the screen's default visual the screen's own colormap in place of one of
// its own. False, with *why, for a window of another visual or a refused request.
bool UseScreenColormap(XDisplay* display, XWindow window, std::string* why);

// Whether the server offers the SHAPE extension.
bool HasShapeExtension(XDisplay* display);
// The calls below that change a window answer false, with *why holding the server's error,
// when the server refused (the window is gone or not on the screen).

// Gives the window the shape made of `pieces` (window coordinates); an empty list makes it a
// whole rectangle again.
bool SetShape(XDisplay* display, XWindow window, const std::vector<RECT>& pieces, std::string* why);
// Lets the pointer pass through the window to the one beneath (a click-through window).
bool PassPointerThrough(XDisplay* display, XWindow window, std::string* why);
// Raises the window without asking a window manager to activate it.
bool Raise(XDisplay* display, XWindow window, std::string* why);
// Where the window's top-left corner is on the screen now, asked of the server.
bool ScreenPlace(XDisplay* display, XWindow window, POINT* place, std::string* why);

// SDL waits for the server's word that a window it maps or unmaps was mapped or unmapped; for a
// window the server no longer has, the word never comes. Before SDL maps (`mapped`) or unmaps
// such a window, this puts that word in the connection's queue itself.
void AnswerMapWaitIfGone(XDisplay* display, XWindow window, bool mapped);

// Whether a window manager runs on the screen (it announces itself on the root window).
bool HasWindowManager(XDisplay* display);
// The window that holds the input focus: 0 for none, 1 when it follows the pointer.
XWindow FocusedWindow(XDisplay* display);
// Where the pointer is on the screen and which of the buttons 1 to 3 are held (bit n - 1 for
// button n, as SDL's masks), asked of the server now. SDL's own answer is refreshed only by the
// input extension's raw events, which the server keeps from the client that grabs the pointer:
// through a whole drag under the capture it tells where the press was.
bool PointerNow(XDisplay* display, POINT* at, unsigned* buttons);
// Gives the window the input focus, as a window manager does on a click.
bool TakeFocus(XDisplay* display, XWindow window, std::string* why);

// Whether the keyboard's current layout makes the right Alt key AltGr or a compose key (a key
// that shifts a level or composes) rather than an Alt.
bool RightAltShiftsLevel(XDisplay* display);

// The character the key whose plain character is `plain` types with Shift and Caps Lock as held,
// in the layout the keyboard is in now (Shift+7 is '/' on a German keyboard, '&' on a US one);
// 0 when no key of the layout types `plain` or the key then types no character.
char32_t ShiftedCharacter(XDisplay* display, char32_t plain, bool shift, bool capsLock);

// A key event as the server sent it, before SDL made its own of it: the key's code and the state
// in effect for it (latched and locked modifiers included, and the layout's group).
struct KeyEvent {
  XDisplay* display = nullptr;
  bool press = false;
  unsigned keycode = 0;
  unsigned state = 0;
};
// The key event of SDL's message of the window system; false for any other message.
bool KeyEventOf(const SDL_SysWMmsg& message, KeyEvent* key);

// Shift, Control and Alt in effect for a key event, as its state tells them: a modifier sticky
// keys latched or locked counts, though no key holds it.
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};
KeyModifiers ModifiersOf(const KeyEvent& key);

// The letter (a to z) the key types in the first group of the layout that makes a Latin letter
// with it, when the group of the event makes none (the key of F under a Russian layout: 'f');
// 0 otherwise.
char32_t LatinLetterOf(const KeyEvent& key);

// Moves a window manager makes without telling the window: it moves the frame it put the window
// in, and the window, at the same place inside that frame, hears nothing (weston's X window
// manager places every window so, after it framed it). The watched windows and the frames around
// them are watched on a connection of its own.
class FrameWatch {
 public:
  // Not watching when DISPLAY names no server.
  FrameWatch();
  ~FrameWatch();
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;
  // Watches a top-level window of the program, and the frames it is later put in.
  void Watch(XWindow window);
  // Without blocking: true when a watched window or a frame around one moved, or a window was
  // put in a frame, since last asked.
  bool Moved();

 private:
  // Watches the window and the windows around it, up to the root.
  void WatchFrames(XWindow window);

  XDisplay* m_display = nullptr;
  XWindow m_root = 0;
};

// The size of the X screen as it changes (xrandr, a monitor's new mode), watched on a connection
// of its own: the root window's size is what the server tells its clients when the screen
// resizes.
class ScreenSizeWatch {
 public:
  // Not watching when DISPLAY names no server.
  ScreenSizeWatch();
  ~ScreenSizeWatch();
  ScreenSizeWatch(const ScreenSizeWatch&) = delete;
  ScreenSizeWatch& operator=(const ScreenSizeWatch&) = delete;
  // Without blocking: true, with the new size, when the screen changed size since last asked.
  bool Changed(SIZE* size);

 private:
  XDisplay* m_display = nullptr;
  SIZE m_size{};
};

}  // namespace pictavo::display::x11
