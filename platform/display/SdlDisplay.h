// The sdl display: every visible top-level window (menus, drop-downs, tips and pop-ups included)
// is a borderless native window at its desktop position showing the pixels of its surface, and
// the user's mouse and keyboard come back as input (Inject*). The desktop is the rectangle that
// holds all of SDL's displays (on X the server's screen); its monitors are the server's RandR
// monitors on X, SDL's displays elsewhere. On a Wayland desktop, where a client places
// no window, menus, drop-down lists and tips are drawn inside the native window of the window
// they belong to instead (SdlInsets.cpp).
//
// All SDL calls are made on one thread: the one that opened the display, which runs the windows
// (the UI thread). What other threads report is carried out when that thread next looks at its
// queue; while it waits idle it looks again every few milliseconds, so frames drawn by a render
// thread reach the screen through it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/display/XServer.h"
#include "platform/user/Display.h"

union SDL_Event;
struct wl_display;
struct wl_event_queue;
struct wl_proxy;
struct _XDisplay;

namespace pictavo::gdi {
class Surface;
}
namespace pictavo::media {
class SdlSubsystem;
}

namespace pictavo::display {
namespace x11 {
class ScreenSizeWatch;
class FrameWatch;
class MonitorWatch;
}  // namespace x11
namespace wayland {
class KeyboardLayout;
}

class SdlDisplay final : public user::Display {
 public:
  // Starts SDL's video on the calling thread. Null, with *error saying why, when no display can
  // be opened.
  [[nodiscard]] static std::shared_ptr<SdlDisplay> Open(std::string* error);
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  SIZE DesktopSize() const override { return SIZE{m_width.load(), m_height.load()}; }
  // On X the server's RandR monitors, elsewhere SDL's displays (SdlMonitors.cpp).
  std::vector<user::Monitor> Monitors() const override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowMoved(HWND hwnd, const RECT& rect) override;
  void WindowShown(HWND hwnd, bool visible) override;
  void ZOrderChanged() override;
  void WindowShapeChanged(HWND hwnd) override;
  void WindowTextChanged(HWND hwnd, std::string_view text) override;
  void WindowActivated(HWND hwnd) override;
  void SurfaceChanged(HWND hwnd, const RECT& rect) override;
  void CursorChanged(HCURSOR cursor, bool visible) override;
  void CursorMoved(POINT point) override;
  void CaptureChanged(HWND hwnd) override;
  void CaretPlaced(HWND hwnd, const RECT& rect) override;
  void KeyboardTakesText(HWND hwnd) override;
  bool PopupRoom(HWND owner, RECT* room) const override;
  void PumpEvents() override;
  DWORD IdleWait(user::IdleWait kind) override;

  // As the headless display's: the input script plays its steps in `handler`.
  using IdleHandler = std::function<DWORD(user::IdleWait)>;
  void SetIdleHandler(IdleHandler handler);

  // What the native window of `hwnd` shows: the pixels last uploaded to it (for a window drawn
  // inside another's, that part of them), or null when it has no native window. On the
  // display's thread.
  std::shared_ptr<gdi::Surface> ReadBack(HWND hwnd);

  // The caret's rectangle last given to the input method, in the coordinates of the native
  // window with the keyboard. On the display's thread.
  RECT TextInputRect() const { return m_caretRect; }

 private:
  struct Native;
  struct Cursors;

  SdlDisplay(std::unique_ptr<media::SdlSubsystem> video, SIZE size, POINT origin);

  bool OnDisplayThread() const { return std::this_thread::get_id() == m_thread; }
  // Runs `work` now on the display's thread, else when that thread next pumps.
  void OnDisplayThread(std::function<void()> work);
  void RunPending();

  Native* Find(HWND hwnd);
  Native* FindById(uint32_t windowId);
  Native* Ensure(HWND hwnd);
  bool MakeNative(Native& native, uint32_t flags);
  void Place(Native& native, const RECT& rect);
  void ApplyShape(Native& native);
  void Upload(Native& native, const RECT& rect);
  void ShowPending();
  // The native window told to stand over its owner's (on Wayland, both shown).
  void StandOverOwner(Native& native);

  // What a Wayland compositor decides (SdlCompositor.cpp). SDL's connection to it, from a
  // window made for the asking.
  static wl_display* WaylandConnection();
  // SDL's connection to the X server, likewise.
  static _XDisplay* XConnection();
  // When the compositor or the X server is gone the program ends (true); nothing more is asked
  // of it then.
  bool EndIfDisplayGone();
  // A native window shown, before its first picture: tied to its owner, told its fixed size.
  void TieBeforeShown(Native& native);
  void TellFixedSize(Native& native);
  // The native window's size told the compositor as its geometry.
  void TellGeometry(Native& native);
  // Activation on Wayland, asked of the compositor through xdg-activation on a queue of the
  // display's own, so that what comes back is acted on only at a pump and only for a window
  // still shown. SDL's raise keeps its token past a hide and then names a surface without its
  // window.
  void BindActivation();
  void ReleaseActivation();
  void AskActivation(Native& native);
  void DispatchActivations();
  static void ActivationGiven(void* data, wl_proxy* token, const char* text);
  // Maximize, restore and full screen asked of the compositor as the window (at `rect`) is.
  void AskState(Native& native, const RECT& rect);
  // Whether the compositor holds the window's size: the program's sizes are not shown then.
  bool SizeHeld(const Native& native) const;
  // The compositor made the native window `width` x `height`: the window takes the size.
  void TakeSize(Native& native, int width, int height);
  void ResizeToGiven(Native& native);
  void RetakeSizes();
  void Restack();
  void RaiseQuietly(Native& native);
  void TakeFocus(Native& native);
  void RetryFocus();
  void Activate(Native& native);
  void FocusOnClick(Native& native);
  // A press on a window a modal dialog disables is refused (true): it acts in no window, and
  // the dialog comes forward (SdlModal.cpp).
  bool RefuseDisabledClick(const Native& clicked);

  // Windows drawn inside another's native window (SdlInsets.cpp).
  struct Inset {
    HWND host;  // the top-level window whose native window shows it
    RECT rect;  // desktop coordinates, as last drawn
  };
  HWND InsetHost(HWND hwnd, const user::TopLevelWindow& window);
  // Draws the window shown (or moved) inside its host's native window; false when it is not one
  // to draw there.
  bool ShowInset(HWND hwnd, const user::TopLevelWindow& window);
  // The window hidden or gone: its host shows what it covered; the insets it hosted go too.
  void DropInset(HWND hwnd);
  // The window's pixels in `rect` (window coordinates) changed; false when it is no inset.
  bool RedrawInset(HWND hwnd, const RECT& rect);
  void RedrawHost(HWND host, const RECT& desktopRect);
  // The host's pixels with its insets over them in `area` (window coordinates).
  std::shared_ptr<gdi::Surface> WithInsets(const Native& host, std::shared_ptr<gdi::Surface> painted,
                                           const RECT& area);
  std::shared_ptr<gdi::Surface> InsetReadBack(HWND hwnd);

  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  void HandleInput(const SDL_Event& event);
  // The input method's composition goes to the window with the keyboard (SdlInput.cpp).
  void ShowComposition(std::string_view text, int start, int length);
  // Text input on for `hwnd` (an edit with the keyboard), off for none; a composition under way
  // in another window is ended first (SdlInput.cpp).
  void FollowTextInput(HWND hwnd);
  POINT DesktopPoint(const Native& native, int x, int y) const;
  // Where the X server has the pointer (and, in `held`, SDL's mask of the buttons held) while a
  // window holds the capture; false otherwise.
  bool ServerPointer(POINT* point, uint32_t* held = nullptr) const;
  void ApplyCursor(HCURSOR cursor, bool visible);
  // The screen changed size while the program runs: the desktop takes the new one.
  void FollowScreenSize(const SDL_Event* event);
  // The window follows where its native window now is on the screen (`place`, SDL's global
  // coordinates), placed there by a window manager.
  void FollowPlace(Native& native, POINT place);
  // On X: the windows a window manager framed follow their frames' moves.
  void FollowFrames();
  // The monitors are watched from the start, and the windows told when they change
  // (SdlMonitors.cpp).
  void WatchMonitors();
  void FollowMonitors();

  std::unique_ptr<media::SdlSubsystem> m_video;
  const std::thread::id m_thread;
  std::atomic<LONG> m_width;  // the desktop's size: the screen's, as last told
  std::atomic<LONG> m_height;
  std::unique_ptr<x11::ScreenSizeWatch> m_screenWatch;  // on X: the screen's size as it changes
  std::unique_ptr<x11::FrameWatch> m_frameWatch;        // on X: the frames a window manager moves
  const POINT m_origin;                                 // the desktop's (0, 0) in SDL's global coordinates
  std::unique_ptr<x11::MonitorWatch> m_monitorWatch;    // on X: the server's monitors
  std::vector<user::Monitor> m_sdlMonitors;             // SDL's displays as last seen; guarded by m_lock

  mutable std::mutex m_lock;
  std::vector<std::function<void()>> m_pending;  // guarded by m_lock
  IdleHandler m_idle;                            // guarded by m_lock

  // The display's thread only.
  std::map<HWND, std::unique_ptr<Native>> m_windows;
  std::vector<HWND> m_stack;  // native windows shown, bottom first, as last ordered
  std::map<HWND, Inset> m_insets;
  std::unique_ptr<Cursors> m_cursors;
  // On Wayland: the seat's keyboard layout.
  std::unique_ptr<wayland::KeyboardLayout> m_layout;
  bool m_wayland = false;         // SDL shows the windows through a Wayland compositor
  bool m_x11 = false;             // SDL shows the windows through an X server
  bool m_captured = false;        // a window holds the capture
  uint32_t m_buttons = 0;         // SDL's mask of the buttons reported pressed and not let go
  uint32_t m_refusedButtons = 0;  // SDL's mask of the buttons whose press was refused, not yet let go
  bool m_screenVisual = false;    // windows are made with the X screen's own visual
  bool m_shapeChecked = false;
  bool m_serverShapes = false;  // the X server cuts windows to their shapes
  bool m_pumping = false;
  bool m_leavePending = false;  // the pointer left a window and entered none of ours yet
  HWND m_active = nullptr;      // the active window, as last reported
  static constexpr DWORD kFocusRetryMs = 2000;
  HWND m_focusWanted = nullptr;  // the window to take the keyboard once it can, until m_focusUntil
  DWORD m_focusUntil = 0;
  std::string m_focusFailure;
  POINT m_pointer{};  // where the pointer was last reported, desktop coordinates
  bool m_pointerKnown = false;
  std::vector<std::string> m_droppedFiles;  // a desktop drop's files, until it completes
  bool m_textOfKeyMade = false;  // the last key press made its character; SDL's text for it is dropped
  // A window of ours has just got the keyboard: SDL reports the modifiers still held then as
  // pressed anew (Alt of an Alt+letter that closed a dialog); they are no new press.
  bool m_keyboardJustGained = false;
  // The last key pressed (SDL's key code and modifiers), which SDL's text follows.
  bool m_composing = false;     // an input method shows a composition in the window with the keyboard
  RECT m_caretRect{};           // the caret's place as last given to the input method
  HWND m_textWindow = nullptr;  // the window text input is on for; null: it is off
  // A composition was ended by a reset: what the input method commits for it before the next key
  // or composition is no one's text.
  bool m_dropCommit = false;
  int32_t m_lastKeySym = 0;
  uint16_t m_lastKeyMod = 0;
  // On X: the server's key event that SDL's next key event is made of (its message comes first).
  std::optional<x11::KeyEvent> m_xKey;

  // On Wayland: SDL's connection to the compositor. Once the display is gone nothing more is
  // asked of it (from any thread).
  wl_display* m_wlDisplay = nullptr;
  wl_event_queue* m_activationQueue = nullptr;  // the activations' events, dispatched at each pump
  wl_proxy* m_activator = nullptr;              // the compositor's xdg_activation_v1; null: none
  std::atomic<bool> m_lost{false};
};

}  // namespace pictavo::display
