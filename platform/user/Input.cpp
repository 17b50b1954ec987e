// Mouse and keyboard input: injection by the display, routing to the window under the pointer
// or with the focus, capture, double clicks and mouse tracking.
#include <algorithm>
#include <cstdlib>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Unicode.h"
#include "platform/user/ClassTable.h"
#include "platform/user/Display.h"
#include "platform/user/Hooks.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Metrics.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Guarded by UserLock().
POINT g_cursor{0, 0};
// One capture for the whole program, whichever thread owns the window. The handle may outlive its
// window, so CaptureLocked() and the routing look it up first.
HWND g_capture = nullptr;
std::weak_ptr<MessageQueue> g_pointerQueue;  // the thread the pointer was last over

constexpr DWORD kDefaultHoverTime = 400;
constexpr int kHoverSize = 4;

// A range of 0 to 0 means no limit, as in GetMessage.
bool InRange(UINT message, UINT min, UINT max) {
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

// The thread that mouse input at `pt` belongs to: the capture's, else the window's under it.
// Over the bare desktop it goes to the foreground thread all the same: by the time that thread
// takes it, a window may have taken the capture (a press starting a drag queued before the
// release), and the thread drops what is for nobody.
std::shared_ptr<MessageQueue> MouseQueueLocked(POINT pt) {
  if (Window* capture = FindLocked(g_capture)) return capture->queue;
  if (Window* w = WindowAtLocked(pt)) return w->queue;
  if (auto foreground = ForegroundQueueLocked()) return foreground;
  // The last resort, and it may be null; Deliver() and MoveTo() then drop the input.
  return g_pointerQueue.lock();
}

std::shared_ptr<MessageQueue> KeyboardQueueLocked() {
  return ForegroundQueueLocked();
}

void Deliver(const std::shared_ptr<MessageQueue>& queue, const RawInput& input) {
  if (queue) queue->AddInput(input);
}

// With `gone` set the pointer has left all our windows: the stored position stays as it was, no
// thread gets a move, and g_pointerQueue becomes empty.
void MoveTo(POINT pt, bool gone) {
  std::shared_ptr<MessageQueue> target;
  std::shared_ptr<MessageQueue> previous;
  {
    std::lock_guard lock(UserLock());
    if (!gone) g_cursor = pt;
    target = gone ? nullptr : MouseQueueLocked(pt);
    previous = g_pointerQueue.lock();
    g_pointerQueue = target;
  }
  RawInput input;
  input.time = MessageTime();
  input.pt = pt;
  input.mouseKeys = MouseKeysNow();
  // Sent only when the thread changes: going from a window of thread A to one of thread B, A gets
  // kMouseGone and B the move. Within one thread, TrackPointer() notices the change of window
  // itself.
  if (previous && previous != target) {
    // The thread the pointer left learns it, for WM_MOUSELEAVE.
    RawInput left = input;
    left.kind = RawInput::Kind::kMouseGone;
    previous->AddInput(left);
  }
  if (target) {
    input.kind = RawInput::Kind::kMouseMove;
    target->AddInput(input);
  }
}

UINT ButtonVirtualKey(int button) {
  // The order is the button index that MessagesOf() and the X button number in RouteMouse() also
  // go by: 0 left, 1 right, 2 middle, 3 and 4 the X buttons.
  static const UINT keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
  return keys[std::clamp(button, 0, 4)];
}

// Message numbers for a button: down, up, double click (client forms; NC forms differ by a fixed
// offset computed below).
struct ButtonMessages {
  UINT down, up, dblclk, ncDown, ncUp, ncDblclk;
};
// Buttons 3 and 4 share one set of messages; the high word of wParam tells them apart.
ButtonMessages MessagesOf(int button) {
  switch (button) {
    case 0:
      return {WM_LBUTTONDOWN,   WM_LBUTTONUP,   WM_LBUTTONDBLCLK,
              WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK};
    case 1:
      return {WM_RBUTTONDOWN,   WM_RBUTTONUP,   WM_RBUTTONDBLCLK,
              WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK};
    case 2:
      return {WM_MBUTTONDOWN,   WM_MBUTTONUP,   WM_MBUTTONDBLCLK,
              WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK};
    default:
      return {WM_XBUTTONDOWN,   WM_XBUTTONUP,   WM_XBUTTONDBLCLK,
              WM_NCXBUTTONDOWN, WM_NCXBUTTONUP, WM_NCXBUTTONDBLCLK};
  }
}

// Double-click messages do not count, so ApplyMouse() sends no WM_MOUSEACTIVATE for them.
bool IsButtonDown(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

// What RouteMouse() worked out and ApplyMouse() later acts on. Keeping the two apart lets a peek
// build the message while the input stays queued.
struct Routed {
  MSG msg{};
  int hit = HTCLIENT;
  bool captured = false;
  bool dblclk = false;
  bool error = false;     // over a disabled window: no message, only WM_SETCURSOR
  UINT clickMessage = 0;  // the press recorded for double clicks
};

// Works out the window and message for mouse input, without side effects.
bool RouteMouse(MessageQueue& queue, const RawInput& in, Routed* out,
                std::shared_ptr<MessageQueue>* elsewhere) {
  // False means that no window of this thread takes the input. `elsewhere` is then set if a window
  // of another thread does, so that the caller can pass the input on.
  const POINT pt = in.pt;
  HWND target = nullptr;
  int hit = HTCLIENT;
  bool captured = false;
  if (in.kind == RawInput::Kind::kMouseWheel) {
    // The wheel turns what lies under the pointer, as desktops do, without a click to focus it
    // first; a window that declines the point (a group box around a spin box) passes it to the
    // one beneath, as a click does. The focus keeps it while the mouse is captured (a drag, a
    // dropped list) and when nothing of this thread that takes input lies under the pointer.
    bool capturing = false;
    {
      std::lock_guard lock(UserLock());
      capturing = FindLocked(g_capture) != nullptr;
    }
    // Called with the lock free, so the window is looked up again under the lock before its fields
    // are read.
    const HWND pointed = capturing ? nullptr : HitWindow(pt, true, nullptr);
    std::lock_guard lock(UserLock());
    if (Window* under = pointed ? FindLocked(pointed) : nullptr;
        under && under->queue.get() == &queue && !(under->style & WS_DISABLED))
      target = under->handle;
    if (!target) target = queue.focus ? queue.focus : queue.active;
    if (!target) {
      // Reached only when the thread has neither a focus nor an active window.
      Window* under = WindowAtLocked(pt);
      if (under && under->queue.get() == &queue) target = under->handle;
    }
    if (!target) return false;
  } else {
    {
      std::lock_guard lock(UserLock());
      if (Window* capture = FindLocked(g_capture)) {
        // The capture may have gone to another thread after this input was queued.
        if (capture->queue.get() != &queue) {
          *elsewhere = capture->queue;
          return false;
        }
        target = capture->handle;
        // The hit code stays HTCLIENT, so captured input takes the client messages even outside
        // the window. Its client coordinates can then be negative: 10 pixels left of the client
        // area gives x = -10.
        captured = true;
      }
    }
    if (!target) {
      target = HitWindow(pt, true, &hit);
      if (!target) return false;
      std::lock_guard lock(UserLock());
      Window* w = FindLocked(target);
      if (!w) return false;
      if (w->queue.get() != &queue) {
        *elsewhere = w->queue;
        return false;
      }
      // HTERROR becomes r.error at the end, which keeps the message from being delivered.
      if (w->style & WS_DISABLED) hit = HTERROR;
    }
  }
  Routed r;
  r.hit = hit;
  r.captured = captured;
  r.msg.hwnd = target;
  r.msg.time = in.time;
  r.msg.pt = pt;
  const bool client = hit == HTCLIENT;
  POINT local = pt;
  ScreenToClient(target, &local);
  // Client messages carry client coordinates; the wheel and the non-client messages carry screen
  // coordinates.
  const LPARAM clientPoint = MAKELPARAM(local.x, local.y);
  const LPARAM screenPoint = MAKELPARAM(pt.x, pt.y);
  switch (in.kind) {
    case RawInput::Kind::kMouseWheel:
      r.msg.message = in.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
      // The delta passes through SHORT so that its sign survives in the high word: -120 is stored
      // as 0xFF88.
      r.msg.wParam = MAKEWPARAM(in.mouseKeys, static_cast<WORD>(static_cast<SHORT>(in.wheelDelta)));
      r.msg.lParam = screenPoint;
      break;
    case RawInput::Kind::kMouseMove:
      r.msg.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
      r.msg.wParam = client ? in.mouseKeys : static_cast<WPARAM>(hit);
      r.msg.lParam = client ? clientPoint : screenPoint;
      break;
    default: {
      const ButtonMessages m = MessagesOf(in.button);
      UINT message = client ? (in.down ? m.down : m.up) : (in.down ? m.ncDown : m.ncUp);
      if (in.down) {
        r.clickMessage = message;
        const ThreadInput& ti = queue.input;
        // In the client area a double click needs the class style CS_DBLCLKS; outside it no style
        // is asked for.
        bool wantsDouble = !client;
        if (client) {
          std::lock_guard lock(UserLock());
          Window* w = FindLocked(target);
          wantsDouble = w && w->cls && (w->cls->style & CS_DBLCLKS);
        }
        // Half the metric is allowed on each side of the first press: a width of 4 lets the second
        // press be up to 2 pixels off either way. The time limit is inclusive, so a press 500 ms
        // later still counts and one at 501 ms does not.
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        const int cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (wantsDouble && ti.lastClickMessage == message && ti.lastClickWindow == target &&
            in.time - ti.lastClickTime <= GetDoubleClickTime() &&
            std::abs(pt.x - ti.lastClickPoint.x) <= cx && std::abs(pt.y - ti.lastClickPoint.y) <= cy) {
          message = client ? m.dblclk : m.ncDblclk;
          r.dblclk = true;
        }
      }
      r.msg.message = message;
      // Button 3 is X button 1 and button 4 is X button 2; 0 stands for the others, whose high
      // word stays empty.
      const WORD xbutton = in.button == 3 ? 1 : in.button == 4 ? 2 : 0;
      if (client) {
        r.msg.wParam = xbutton ? MAKEWPARAM(in.mouseKeys, xbutton) : in.mouseKeys;
        r.msg.lParam = clientPoint;
      } else {
        r.msg.wParam = xbutton ? MAKEWPARAM(hit, xbutton) : static_cast<WPARAM>(hit);
        r.msg.lParam = screenPoint;
      }
      break;
    }
  }
  if (hit == HTERROR) r.error = true;
  *out = r;
  return true;
}

void PostLeave(HWND hwnd, bool nonClient) {
  PostMessage(hwnd, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

void StartHoverTimer(MessageQueue& queue, HWND hwnd, POINT pt);

// Leave and hover tracking after the pointer moved to `hwnd` (null: off our windows).
void TrackPointer(MessageQueue& queue, HWND hwnd, bool nonClient, POINT pt) {
  ThreadInput& ti = queue.input;
  const HWND before = ti.mouseWindow;
  const bool beforeNonClient = ti.mouseNonClient;
  // Recorded even when nothing is tracked, because TrackMouseEvent() decides from these two fields
  // whether the pointer is inside.
  ti.mouseWindow = hwnd;
  ti.mouseNonClient = nonClient;
  if (!ti.trackWindow) return;
  const bool trackingNonClient = (ti.trackFlags & TME_NONCLIENT) != 0;
  // The area counts as well as the window: moving from the client area to the caption of the same
  // window leaves a tracked client area.
  const bool stillInside = hwnd == ti.trackWindow && nonClient == trackingNonClient;
  // The pointer must have been inside just before, so the leave is posted on the step out. It ends
  // all tracking, and a hover timer still running then finds no tracked window and does nothing.
  if ((ti.trackFlags & TME_LEAVE) && !stillInside && before == ti.trackWindow &&
      beforeNonClient == trackingNonClient) {
    PostLeave(ti.trackWindow, trackingNonClient);
    ti.trackFlags = 0;
    ti.trackWindow = nullptr;
    return;
  }
  // Leaving the small square starts the wait again around the new point, so a hover is reported
  // only once the pointer has rested.
  if ((ti.trackFlags & TME_HOVER) && stillInside && !Contains(ti.hoverRect, pt))
    StartHoverTimer(queue, hwnd, pt);
}

void StartHoverTimer(MessageQueue& queue, HWND hwnd, POINT pt) {
  ThreadInput& ti = queue.input;
  if (ti.hoverTimer) queue.KillTimer(hwnd, ti.hoverTimer, true);
  // The extra 1 is there because the right and bottom edges of a RECT lie outside it: at x = 100
  // the square runs from 98 to 103 and holds 98 to 102.
  ti.hoverRect = RECT{pt.x - kHoverSize / 2, pt.y - kHoverSize / 2, pt.x + kHoverSize / 2 + 1,
                      pt.y + kHoverSize / 2 + 1};
  MessageQueue* q = &queue;
  ti.hoverTimer = queue.SetTimer(hwnd, 0, ti.hoverTime, nullptr, [q, hwnd] {
    ThreadInput& input = q->input;
    input.hoverTimer = 0;
    // Tracking may have been cancelled or moved to another window since the timer was set.
    if (input.trackWindow != hwnd || !(input.trackFlags & TME_HOVER)) return;
    // A hover is reported once per request, while a leave asked for along with it stays tracked.
    input.trackFlags &= ~static_cast<DWORD>(TME_HOVER);
    POINT pt = CursorPosition();
    if (input.trackFlags & TME_NONCLIENT) {
      PostMessage(hwnd, WM_NCMOUSEHOVER, HTCLIENT, MAKELPARAM(pt.x, pt.y));
    } else {
      ScreenToClient(hwnd, &pt);
      PostMessage(hwnd, WM_MOUSEHOVER, MouseKeysNow(), MAKELPARAM(pt.x, pt.y));
    }
    if (!input.trackFlags) input.trackWindow = nullptr;
  });
}

// The side effects of taking mouse input out of the queue. False when the message is eaten.
bool ApplyMouse(MessageQueue& queue, const RawInput& in, const Routed& r) {
  // The input must already be out of the queue, since the messages sent here run handlers that may
  // read the queue themselves and would meet the same input again.
  const HWND hwnd = r.msg.hwnd;
  UpdateThreadKeyState(queue, in);
  queue.input.extraInfo = in.extraInfo;
  bool eat = false;
  if (IsButtonDown(r.msg.message) && !r.error) {
    const HWND top = GetAncestor(hwnd, GA_ROOT);
    bool noActivate = false;
    {
      std::lock_guard lock(UserLock());
      Window* t = FindLocked(top);
      // The window is not asked when its top-level window is gone, has WS_EX_NOACTIVATE or is
      // already active.
      noActivate = !t || (t->exStyle & WS_EX_NOACTIVATE) || queue.active == top;
    }
    if (!noActivate) {
      const LRESULT answer = SendMessage(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                         MAKELPARAM(r.hit, r.msg.message));
      // An answer of 0, which is none of the MA_ values, counts as MA_ACTIVATE. The two ANDEAT
      // answers differ from their plain forms only in that the press is not delivered.
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0) ActivateByClick(top);
      eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
    }
  }
  // Activation may have destroyed the window, hence the check. While the mouse is captured no
  // WM_SETCURSOR is sent.
  if (in.kind != RawInput::Kind::kMouseWheel && !r.captured && IsWindow(hwnd)) {
    const UINT mouseMessage = in.kind == RawInput::Kind::kMouseMove ? WM_MOUSEMOVE : r.msg.message;
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(r.hit, mouseMessage));
  }
  if (in.kind == RawInput::Kind::kMouseButton && in.down) {
    ThreadInput& ti = queue.input;
    if (r.dblclk) {
      // Forgotten after a double click, so a third quick press is a plain press again and not a
      // second double click.
      ti.lastClickMessage = 0;
    } else {
      ti.lastClickMessage = r.clickMessage;
      ti.lastClickWindow = hwnd;
      ti.lastClickTime = in.time;
      ti.lastClickPoint = in.pt;
    }
  }
  // A wheel turn does not move the pointer and may be routed to the focus window, so it must not
  // change which window the pointer is over.
  if (in.kind != RawInput::Kind::kMouseWheel)
    TrackPointer(queue, hwnd, r.hit != HTCLIENT && !r.captured, in.pt);
  return !eat && !r.error;
}

// The result tells whether `msg` was filled, `consumed` whether the input left the queue. With
// both false TakeInputMessage() stops, so that later input cannot overtake this one.
bool TakeMouse(MessageQueue& queue, const RawInput& in, MSG* msg, const MessageFilter& filter, UINT min,
               UINT max, bool remove, bool* consumed) {
  Routed r;
  std::shared_ptr<MessageQueue> elsewhere;
  *consumed = false;
  if (!RouteMouse(queue, in, &r, &elsewhere)) {
    // Nobody of this thread is under the pointer any more: the input goes where it now belongs.
    queue.PopInput();
    if (elsewhere && elsewhere.get() != &queue) elsewhere->AddInput(in);
    // The pointer is over none of this thread's windows now, so a tracked window gets its leave.
    if (in.kind == RawInput::Kind::kMouseMove) TrackPointer(queue, nullptr, false, in.pt);
    *consumed = true;
    return false;
  }
  // Input over a disabled window yields no message, so the filter has nothing to hold back.
  if (!r.error && (!filter.Matches(r.msg.hwnd) || !InRange(r.msg.message, min, max))) return false;
  if (HasHooks(WH_MOUSE) && !r.error) {
    MOUSEHOOKSTRUCT info{in.pt, r.msg.hwnd, static_cast<UINT>(r.hit), static_cast<ULONG_PTR>(in.extraInfo)};
    // A peek calls the hook with HC_NOREMOVE and ignores its answer; only on removal does a
    // non-zero result discard the input.
    if (CallHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, r.msg.message,
                  reinterpret_cast<LPARAM>(&info)) &&
        remove) {
      queue.PopInput();
      // The button did change even though no window hears of it, so the thread's key state has to
      // follow.
      UpdateThreadKeyState(queue, in);
      *consumed = true;
      return false;
    }
  }
  if (!remove) {
    if (r.error) return false;
    *msg = r.msg;
    return true;
  }
  queue.PopInput();
  *consumed = true;
  // When the press is eaten or the window is disabled, `consumed` is already true and the caller
  // goes on to the next input.
  if (!ApplyMouse(queue, in, r)) return false;
  *msg = r.msg;
  return true;
}

bool TakeKey(MessageQueue& queue, const RawInput& in, MSG* msg, const MessageFilter& filter, UINT min,
             UINT max, bool remove, bool* consumed) {
  *consumed = false;
  HWND target = nullptr;
  bool hasFocus = false;
  {
    std::lock_guard lock(UserLock());
    hasFocus = FindLocked(queue.focus) != nullptr;
    // Without a focus window the active window gets the keys, in their system forms.
    target = hasFocus ? queue.focus : (FindLocked(queue.active) ? queue.active : nullptr);
  }
  if (!target) {
    // Nobody can take the key, so it is dropped, but the key state still follows it.
    queue.PopInput();
    UpdateThreadKeyState(queue, in);
    *consumed = true;
    return false;
  }
  // The state sent along with the key is preferred, because the async state may have moved on
  // while the key was queued.
  const bool ctrl = in.modifiersKnown ? in.controlHeld : AsyncKeyDown(VK_CONTROL);
  // Alt (without Ctrl, which makes AltGr), F10, or keys while no window has the focus take the
  // system forms. Text is text whatever is held (AltGr's @ is typed with Alt down), unless the
  // display says it is a letter typed with Alt.
  const bool system = in.virtualKey == VK_PACKET ? in.altLetter || !hasFocus
                                                 : (in.alt && !ctrl) || in.virtualKey == VK_F10 ||
                                                       in.virtualKey == VK_MENU || !hasFocus;
  MSG m{};
  m.hwnd = target;
  // Alt+F gives WM_SYSKEYDOWN, while Ctrl+Alt+F gives WM_KEYDOWN when a window has the focus.
  m.message = in.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = in.virtualKey;
  // Laid out as in a key message: repeat count 1, scan code from bit 16, then the flags. Scan code
  // 0x1E gives 0x001E0001 on a first press and 0xC01E0001 on release.
  DWORD bits = 1 | ((in.scanCode & 0xFF) << 16);
  if (in.extended) bits |= 1u << 24;
  if (in.alt) bits |= 1u << 29;
  if (in.wasDown || !in.down) bits |= 1u << 30;
  if (!in.down) bits |= 1u << 31;
  // Goes through LONG so that bit 31 is sign-extended where LPARAM is wider: a release has a
  // negative lParam.
  m.lParam = static_cast<LPARAM>(static_cast<LONG>(bits));
  m.time = in.time;
  m.pt = CursorPosition();
  if (!filter.Matches(m.hwnd) || !InRange(m.message, min, max)) return false;
  if (HasHooks(WH_KEYBOARD) && CallHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam) &&
      remove) {
    queue.PopInput();
    UpdateThreadKeyState(queue, in);
    *consumed = true;
    return false;
  }
  if (remove) {
    queue.PopInput();
    *consumed = true;
    UpdateThreadKeyState(queue, in);
    // Kept in the thread's state because the MSG has no field for the character or the flags that
    // came with the key.
    ThreadInput& ti = queue.input;
    ti.extraInfo = in.extraInfo;
    ti.lastKeyMessage = m.message;
    ti.lastKeyWParam = m.wParam;
    ti.lastKeyNoCharacter = in.noCharacter;
    ti.lastKeyCharacter = in.character;
    ti.lastKeyLatin = in.latin;
    // Auto-repeat is left out, so a key held down counts as one press.
    if (in.down && !in.wasDown) ++ti.keyPresses;
  }
  *msg = m;
  return true;
}

// Fills in what the key event tells by itself. `wasDown` and `alt` can depend on the async key
// state, so InjectKey() sets them.
RawInput KeyInputOf(const KeyInput& key) {
  RawInput in;
  in.kind = RawInput::Kind::kKey;
  in.time = MessageTime();
  in.virtualKey = key.virtualKey & 0xFF;
  in.down = key.down;
  in.character = key.character;
  in.noCharacter = key.noCharacter;
  in.altLetter = key.altLetter && in.virtualKey == VK_PACKET;
  in.latin = key.latin;
  // A modifier key is itself what changes the modifiers: its event tells them as they were.
  in.modifiersKnown = key.modifiersKnown && !IsModifierKey(in.virtualKey);
  in.shiftHeld = key.shift;
  in.controlHeld = key.control;
  in.altHeld = key.alt;
  in.scanCode = MapVirtualKey(in.virtualKey, MAPVK_VK_TO_VSC);
  // The extended flag tells, for instance, the arrow keys from those of the numeric keypad and the
  // right Ctrl from the left, which share scan codes.
  switch (in.virtualKey) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      in.extended = true;
      break;
    default:
      break;
  }
  return in;
}

}  // namespace

POINT CursorPosition() {
  std::lock_guard lock(UserLock());
  return g_cursor;
}

// Takes no lock, so the caller must hold UserLock(). No WM_CAPTURECHANGED is sent.
void ForgetWindowInput(HWND hwnd) {
  if (g_capture == hwnd) g_capture = nullptr;
}

HWND CaptureLocked() {
  return FindLocked(g_capture) ? g_capture : nullptr;
}
// Only stores the handle, under the caller's lock; SetCapture() and ReleaseCapture() send the
// messages.
void SetCaptureLocked(HWND hwnd) {
  g_capture = hwnd;
}

bool TakeInputMessage(MessageQueue& queue, MSG* msg, const MessageFilter& filter, UINT min, UINT max,
                      bool remove) {
  // Each turn finds a message, takes the front input away or stops, so input that yields nothing
  // is cleared until a message turns up.
  while (queue.HasInput()) {
    // A copy, because the input is popped while it is still being used.
    const RawInput in = queue.FrontInput();
    bool consumed = false;
    bool found = false;
    switch (in.kind) {
      case RawInput::Kind::kMouseGone:
        queue.PopInput();
        TrackPointer(queue, nullptr, false, in.pt);
        consumed = true;
        break;
      case RawInput::Kind::kKey:
        found = TakeKey(queue, in, msg, filter, min, max, remove, &consumed);
        break;
      default:
        found = TakeMouse(queue, in, msg, filter, min, max, remove, &consumed);
        break;
    }
    if (found) return true;
    if (!consumed) return false;  // the first input is for a window outside the filter
  }
  return false;
}

void TrackMouseEventLeaveNow(HWND hwnd, bool nonClient) {
  PostLeave(hwnd, nonClient);
}

}  // namespace pictavo::user::detail

using namespace pictavo::user::detail;

namespace pictavo::user {

void InjectMouseMove(POINT point) {
  MoveTo(point, false);
}

void InjectMouseLeave() {
  // Passes the last known position, as a pointer that has left has no new one.
  MoveTo(CursorPosition(), true);
}

void InjectMouseButton(MouseButton button, bool down) {
  const int index = static_cast<int>(button);
  // Set before the mouse keys are read below, so that they can take this press or release into
  // account.
  SetAsyncKey(ButtonVirtualKey(index), down);
  RawInput in;
  in.kind = RawInput::Kind::kMouseButton;
  in.time = MessageTime();
  in.button = index;
  in.down = down;
  in.mouseKeys = MouseKeysNow();
  std::shared_ptr<MessageQueue> target;
  {
    std::lock_guard lock(UserLock());
    // Buttons come without a position, so the last injected move supplies it. Point and target are
    // taken under one lock and belong together.
    in.pt = g_cursor;
    target = MouseQueueLocked(g_cursor);
  }
  Deliver(target, in);
}

void InjectMouseWheel(int delta, bool horizontal) {
  RawInput in;
  in.kind = RawInput::Kind::kMouseWheel;
  in.time = MessageTime();
  in.wheelDelta = delta;
  in.horizontal = horizontal;
  in.mouseKeys = MouseKeysNow();
  std::shared_ptr<MessageQueue> target;
  {
    std::lock_guard lock(UserLock());
    in.pt = g_cursor;
    // The foreground thread comes first because RouteMouse() may give the wheel to the focus
    // window; the pointer decides only when no thread has the foreground.
    target = KeyboardQueueLocked();
    if (!target) target = MouseQueueLocked(g_cursor);
  }
  Deliver(target, in);
}

void InjectKey(const KeyInput& key) {
  RawInput in = KeyInputOf(key);
  // Read before SetAsyncKey() changes the state, or each first press would look like a repeat.
  // `heldOver` marks a press as a repeat even when the async state does not know the key is down.
  in.wasDown = AsyncKeyDown(in.virtualKey) || (key.down && key.heldOver);
  SetAsyncKey(in.virtualKey, in.down);
  // Read after SetAsyncKey(), so the press of Alt itself already counts as Alt held.
  in.alt = in.modifiersKnown ? in.altHeld : AsyncKeyDown(VK_MENU);
  std::shared_ptr<MessageQueue> target;
  {
    std::lock_guard lock(UserLock());
    target = KeyboardQueueLocked();
  }
  Deliver(target, in);
}

void InjectText(std::string_view utf8, bool altLetter) {
  size_t pos = 0;
  // Each code point becomes one press and one release of VK_PACKET, so the two bytes of "é" give
  // one pair. Bytes that do not decode go in as the replacement character and are not lost.
  while (pos < utf8.size()) {
    char32_t c = unicode::DecodeUtf8(utf8, pos);
    if (c == unicode::kInvalid) c = unicode::kReplacement;
    InjectKey(KeyInput{VK_PACKET, true, c, false, altLetter});
    InjectKey(KeyInput{VK_PACKET, false, c, false, altLetter});
  }
}

}  // namespace pictavo::user

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MessageQueue& queue = MessageQueue::Current();
  ThreadInput& ti = queue.input;
  // A query only reports: the flags are 0 and the window null when nothing is tracked.
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = ti.trackWindow ? ti.trackFlags : 0;
    track->hwndTrack = ti.trackWindow;
    track->dwHoverTime = ti.hoverTime;
    return TRUE;
  }
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(track->hwndTrack);
    if (!w) return FALSE;
    if (w->queue.get() != &queue) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  const DWORD kinds = track->dwFlags & (TME_LEAVE | TME_HOVER);
  const bool nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
  if (track->dwFlags & TME_CANCEL) {
    if (ti.trackWindow == track->hwndTrack) {
      // Only the named kinds are cancelled: with leave and hover both tracked, cancelling the
      // hover keeps the leave and its window.
      ti.trackFlags &= ~kinds;
      if (!(ti.trackFlags & (TME_LEAVE | TME_HOVER))) ti.trackWindow = nullptr;
    }
    return TRUE;
  }
  // Judged from the last mouse input this thread processed, not from where the cursor is now.
  const bool inside = ti.mouseWindow == track->hwndTrack && ti.mouseNonClient == nonClient;
  if (!inside) {
    // Not over the window now: the leave is reported at once, as on the platform.
    if (kinds & TME_LEAVE) TrackMouseEventLeaveNow(track->hwndTrack, nonClient);
    return TRUE;
  }
  // A thread tracks one window at a time. Another window replaces it without a leave message,
  // while a request for the same window adds to its flags.
  if (ti.trackWindow != track->hwndTrack) ti.trackFlags = 0;
  ti.trackWindow = track->hwndTrack;
  ti.trackFlags |= kinds | (nonClient ? TME_NONCLIENT : 0);
  if (kinds & TME_HOVER) {
    // HOVER_DEFAULT becomes 400 ms, and a time of 0 is raised to 1.
    ti.hoverTime =
        track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : std::max<DWORD>(track->dwHoverTime, 1);
    StartHoverTimer(queue, track->hwndTrack, CursorPosition());
  }
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  HWND previous = nullptr;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return nullptr;
    if (!IsOwnThread(w)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // Null is returned both when there was no capture and when the call is refused. The previous
    // window may belong to another thread.
    previous = CaptureLocked();
    SetCaptureLocked(hwnd);
  }
  // Capturing the same window again sends nothing.
  if (previous != hwnd) {
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    if (auto display = CurrentDisplay()) display->CaptureChanged(hwnd);
  }
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = nullptr;
  {
    std::lock_guard lock(UserLock());
    previous = CaptureLocked();
    if (!previous) return TRUE;
    // Another thread's capture is left alone, and the call still reports success.
    if (!IsOwnThread(FindLocked(previous))) return TRUE;
    // Cleared before the message goes out, so a handler of WM_CAPTURECHANGED sees the capture gone
    // and may take a new one.
    SetCaptureLocked(nullptr);
  }
  SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  if (auto display = CurrentDisplay()) display->CaptureChanged(nullptr);
  // The window under the pointer has not heard of it while the capture took the mouse: it gets
  // a move where the pointer rests, as after a real one, so that its hot item and tip come
  // without another move (a quick move from a tab onto a button may end with its last step
  // still going to the tab).
  POINT cursor{};
  bool moveNow = false;
  {
    std::lock_guard lock(UserLock());
    cursor = g_cursor;
    // An empty g_pointerQueue means that the pointer is off our windows, and then no move is made
    // up.
    const Window* under = g_pointerQueue.lock() ? WindowAtLocked(cursor) : nullptr;
    // A window that had the capture itself has heard the moves already. A capture taken by the
    // handler above also rules the extra move out.
    moveNow = under != nullptr && under->handle != previous && !CaptureLocked();
  }
  if (moveNow) MoveTo(cursor, false);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard lock(UserLock());
  HWND capture = CaptureLocked();
  // Another thread's capture reads as null.
  return capture && IsOwnThread(FindLocked(capture)) ? capture : nullptr;
}

UINT GetDoubleClickTime() {
  return 500;
}
