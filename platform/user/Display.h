// Where top-level windows appear. A display (headless or a real screen) is told about top-level
// windows as they change, composes their surfaces, and feeds the user's input back through the
// Inject* functions. Every top-level window, pop-ups and menus included, is one rectangle at an
// absolute desktop position whose whole area (frame included) is drawn by us into its surface.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/user/Monitors.h"

namespace pictavo::gdi {
class Surface;
}

namespace pictavo::user {

// Why a thread is about to block for messages with nothing left to handle.
enum class IdleWait {
  kGetMessage,   // GetMessage: a message loop, modal or not
  kWaitMessage,  // WaitMessage
  kMsgWait,      // MsgWaitForMultipleObjects(Ex): a wait on kernel objects that also pumps
};

// The notifications are made on the window's own thread, with no lock of ours held, so a display
// may call back into this layer (TopLevelWindows, GetWindowRect ...).
class Display {
 public:
  virtual ~Display() = default;

  // The desktop's size in pixels: the screen metrics, and the reach of every monitor.
  virtual SIZE DesktopSize() const = 0;
  // The monitors as they are now, in desktop coordinates, each with its work area; asked at
  // every placement (Monitors.h tidies the answer). Empty: the desktop is one monitor. Any thread.
  virtual std::vector<Monitor> Monitors() const { return {}; }

  virtual void WindowCreated(HWND hwnd) {}
  virtual void WindowDestroyed(HWND hwnd) {}
  // Position or size changed; `rect` is in desktop coordinates.
  virtual void WindowMoved(HWND hwnd, const RECT& rect) {}
  virtual void WindowShown(HWND hwnd, bool visible) {}
  // The order of the top-level windows changed (TopLevelWindows gives the new one).
  virtual void ZOrderChanged() {}
  // SetWindowRgn changed the window's shape.
  virtual void WindowShapeChanged(HWND hwnd) {}
  // The window's text (its title) is now `text`.
  virtual void WindowTextChanged(HWND hwnd, std::string_view text) {}
  // The window became the active one (null: none of ours is).
  virtual void WindowActivated(HWND hwnd) {}
  // Pixels of the window's surface changed inside `rect` (window coordinates). Reported when the
  // window's thread has no message to deliver (and before it blocks), for drawing done by any
  // thread, so frames drawn by a render thread reach the screen through the window's thread.
  virtual void SurfaceChanged(HWND hwnd, const RECT& rect) {}
  // The cursor to show (null: none), and whether ShowCursor hides it.
  virtual void CursorChanged(HCURSOR cursor, bool visible) {}
  // SetCursorPos moved the pointer.
  virtual void CursorMoved(POINT point) {}
  // A window took the mouse capture (null: released), so the display keeps reporting the mouse
  // while a button is held outside the window.
  virtual void CaptureChanged(HWND hwnd) {}
  // The caret of the window with the keyboard is at `rect` (client coordinates of `hwnd`), or
  // gone (`hwnd` null): where an input method shows what the user composes and its choices.
  virtual void CaretPlaced(HWND hwnd, const RECT& rect) {}
  // The window with the keyboard takes text (`hwnd`: an edit that can be written in), or none
  // does (null: a button, a list, a menu open): text input, and with it an input method, is on
  // only while one does. A new window ends what the one before was composing.
  virtual void KeyboardTakesText(HWND hwnd) {}
  virtual void Beep(UINT type) {}
  // Where the display shows the pop-ups `owner` owns (menus, drop-down lists, tips) only inside
  // one window of the program, as a display with no place of its own for them does: that
  // window's rectangle, all the room they have. False where they show anywhere on the desktop.
  // Any thread.
  virtual bool PopupRoom(HWND owner, RECT* room) const { return false; }

  // Non-blocking: turns the display's pending native events into input (Inject*). Called by a
  // thread that looks for messages and finds none, PeekMessage included.
  virtual void PumpEvents() {}
  // The thread is about to block for messages with nothing pending and nothing to pump: the only
  // moment at which scripted input is played. Returns the longest the thread may block before
  // asking again (INFINITE when the display wakes it by injecting input).
  virtual DWORD IdleWait(IdleWait kind) { return INFINITE; }
};

// Installs the display (null: none; windows then live on an off-screen desktop of the size gdi
// reports). Call before the first window is created.
void SetDisplay(std::shared_ptr<Display> display);
std::shared_ptr<Display> GetDisplay();
// The display's desktop changed size (the screen's resolution changed while the program runs):
// the desktop window takes the new size and every visible top-level window is told
// (WM_DISPLAYCHANGE), whose default processing keeps it on the screen. Any thread.
void DesktopSizeChanged();
// The room a pop-up owned by `owner` (a menu, a drop-down list, a tip) has to show whole, in
// desktop coordinates: the monitor holding most of the owner, or the owner's window where the
// display shows pop-ups only inside it. Every pop-up places itself in it, flipping and
// shortening as at a screen's edge. Any thread.
RECT PopupRoom(HWND owner);
// The same for a pop-up that opens at `item` (the menu item, the point clicked, the control it
// drops from; desktop coordinates): the monitor that holds most of the item.
RECT PopupRoom(HWND owner, const RECT& item);

// What a display composes. Any thread.
struct TopLevelWindow {
  HWND hwnd = nullptr;
  RECT rect{};  // desktop coordinates
  bool visible = false;
  // The window's pixels, rect's size (at least 1 x 1); null for a hidden window never drawn.
  std::shared_ptr<gdi::Surface> surface;
  std::vector<RECT> shape;  // window coordinates; empty: the whole rectangle
};
// From the bottom of the z-order to the top.
std::vector<TopLevelWindow> TopLevelWindows();
// One top-level window (false when hwnd is not one).
bool DescribeTopLevelWindow(HWND hwnd, TopLevelWindow* out);

// Input, from any thread. Mouse input goes to the thread of the window under the pointer (or of
// the window with the capture), keyboard input to the thread with the focus, as the user's
// actions would; they arrive as messages in that thread's queue.
enum class MouseButton { kLeft, kRight, kMiddle, kX1, kX2 };
void InjectMouseMove(POINT point);  // desktop coordinates
void InjectMouseButton(MouseButton button, bool down);
void InjectMouseWheel(int delta, bool horizontal = false);  // WHEEL_DELTA per notch
// The pointer left the desktop (a real screen's window lost it): the window under it is left.
void InjectMouseLeave();
struct KeyInput {
  UINT virtualKey = 0;
  bool down = true;
  // With VK_PACKET: the character the key stands for (text input without a key of its own).
  // With another key: the character the keyboard's layout gives it, where it differs from the
  // US key's (what Alt and the key mean: Alt+Ö on a German keyboard); 0 otherwise.
  char32_t character = 0;
  // TranslateMessage makes no WM_CHAR for this key (its character arrives as text input).
  bool noCharacter = false;
  // With VK_PACKET: the character was typed with Alt as a letter for a menu or a dialog
  // (WM_SYSCHAR). Text is text otherwise, with AltGr (Ctrl+Alt, the right Alt) held or not.
  bool altLetter = false;
  // A key down that is no new press: the key was already held when a window of the program got
  // the keyboard (the display reports such keys as pressed then). Alt held over arms no menu.
  bool heldOver = false;
  // Shift, Ctrl and Alt as the key's own event tells them, latched and locked ones included
  // (sticky keys: Ctrl tapped, then S, is Ctrl+S); commands read them, not the modifier keys seen
  // held. Not for the modifier keys themselves, nor when the display tells none.
  bool modifiersKnown = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
  // The letter the key makes in the layout's Latin group when the group in use makes none with
  // it (the key under F of a Russian keyboard: 'f'); menu and dialog letters match it too.
  char32_t latin = 0;
};
void InjectKey(const KeyInput& key);
// Text as typed: VK_PACKET key presses, each making WM_CHAR with one code point (WM_SYSCHAR
// when `altLetter`).
void InjectText(std::string_view utf8, bool altLetter = false);
// What an input method shows while the user composes (the reading of a word before it is
// converted), `caret` bytes into it; empty when the composing ended. The window with the keyboard
// is posted WM_IME_COMPOSITION and reads it with CompositionOf; it is no part of the window's
// text: the committed text comes as InjectText.
void InjectComposition(std::string_view utf8, size_t caret);
struct Composition {
  std::string text;  // UTF-8; empty: nothing is being composed
  size_t caret = 0;  // bytes into `text`
};
// The composition shown in `hwnd` (empty when the window does not have it).
Composition CompositionOf(HWND hwnd);

}  // namespace pictavo::user
