// Keyboard focus and the activation of top-level windows.
#include <algorithm>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/user/CrossProcessInternal.h"
#include "platform/user/Display.h"
#include "platform/user/Hooks.h"
#include "platform/user/Input.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Moves activation and keyboard focus between windows. A thread's queue holds its own active and
// focus handles, and one weak pointer names the queue that is in the foreground, all changed under
// UserLock(). Clicks, hiding and the public calls meet in Activate(), which checks and records the
// new state under the lock and sends the messages after releasing it. SetFocus() activates the
// top-level window first when it has to, and Activate(nullptr) in turn clears the focus through
// SetFocus(nullptr).
std::weak_ptr<MessageQueue> g_foreground;  // guarded by UserLock()

// Returns handles, not pointers, because Activate() uses them after releasing the lock, when a
// window may already be gone.
std::vector<HWND> ThreadTopLevelsLocked(const MessageQueue* queue) {
  std::vector<HWND> out;
  for (Window* w : DesktopLocked()->children)
    if (w->queue.get() == queue) out.push_back(w->handle);
  return out;
}

bool IsMinimized(HWND hwnd) {
  return IsIconic(hwnd) != FALSE;
}

// Makes `hwnd` (a top-level window of the calling thread, or null) the thread's active window,
// with the messages the windows losing and gaining activation receive.
HWND Activate(HWND hwnd, bool mouse) {
  // Hooks and messages run with the lock released, since their handlers may come back into these
  // functions. A null result means either a refusal or that nothing was active before, so a caller
  // that must tell the two apart has to look at GetActiveWindow().
  auto queue = MessageQueue::CurrentShared();
  HWND old = nullptr;
  {
    std::lock_guard lock(UserLock());
    if (hwnd) {
      Window* w = GetLocked(hwnd);
      if (!w) return nullptr;
      if (w->queue != queue) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      // A child stands for its top-level window, and from here on the handle is that one's.
      w = TopLevelOf(w);
      hwnd = w->handle;
    }
    old = FindLocked(queue->active) ? queue->active : nullptr;
    // A window that is already active still goes on when another thread has the foreground, so
    // that the foreground moves here.
    if (old == hwnd && (!hwnd || g_foreground.lock() == queue)) return old;
  }
  if (hwnd && HasHooks(WH_CBT)) {
    CBTACTIVATESTRUCT info{mouse ? TRUE : FALSE, old};
    // A non-zero answer refuses the activation before the z-order or any state has changed.
    if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&info)))
      return nullptr;
  }
  if (hwnd) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  std::shared_ptr<MessageQueue> previousForeground;
  std::vector<HWND> ourTopLevels;
  std::vector<HWND> theirTopLevels;
  bool appChanges = false;
  {
    std::lock_guard lock(UserLock());
    queue->active = hwnd;
    // Looked up again because the lock was free during the hook and SetWindowPos. The whole owner
    // chain is updated: with C owned by B and B owned by A, all three name C as their last active
    // popup.
    if (Window* w = FindLocked(hwnd)) {
      w->lastActivePopup = hwnd;
      for (Window* o = w->owner; o; o = o->owner) o->lastActivePopup = hwnd;
    }
    previousForeground = g_foreground.lock();
    // Switching between two windows of the foreground thread leaves appChanges false, so no
    // WM_ACTIVATEAPP goes out.
    if (hwnd && previousForeground != queue) {
      appChanges = true;
      g_foreground = queue;
      ourTopLevels = ThreadTopLevelsLocked(queue.get());
      if (previousForeground) theirTopLevels = ThreadTopLevelsLocked(previousForeground.get());
    } else if (!hwnd && previousForeground == queue) {
      appChanges = true;
      g_foreground.reset();
      ourTopLevels = ThreadTopLevelsLocked(queue.get());
    }
  }
  // The queue already names the new window here, so a handler that calls GetActiveWindow() gets
  // that one and not the window being left.
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsMinimized(old)), reinterpret_cast<LPARAM>(hwnd));
  }
  if (appChanges) {
    const DWORD ours = queue->ThreadId();
    const DWORD theirs = previousForeground ? previousForeground->ThreadId() : 0;
    if (hwnd) {
      // SendNotifyMessage does not wait for another thread's windows, so a busy thread losing the
      // foreground cannot hold this one up.
      for (HWND h : theirTopLevels)
        if (IsWindow(h)) SendNotifyMessage(h, WM_ACTIVATEAPP, FALSE, static_cast<LPARAM>(ours));
      for (HWND h : ourTopLevels)
        if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, TRUE, static_cast<LPARAM>(theirs));
    } else {
      for (HWND h : ourTopLevels)
        if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, FALSE, 0);
    }
  }
  // The handlers called above may have destroyed the window, hence another check.
  if (hwnd && IsWindow(hwnd)) {
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, IsMinimized(hwnd)),
                reinterpret_cast<LPARAM>(old));
  } else if (!hwnd) {
    SetFocus(nullptr);
  }
  if (auto display = CurrentDisplay()) display->WindowActivated(hwnd);
  if (appChanges) TellTextInput();  // the keyboard went over to this thread's focus
  return old;
}

// The window to activate when `leaving` stops being active: its owner when that can be, else
// the topmost visible, enabled top-level window of the thread.
HWND NextActiveCandidate(HWND leaving) {
  std::lock_guard lock(UserLock());
  MessageQueue* queue = MessageQueue::CurrentIfAny();
  Window* w = FindLocked(leaving);
  // Only the calling thread's windows count, since Activate() refuses those of others. A null
  // owner is simply not usable.
  auto usable = [&](Window* c) {
    return c && c->handle != leaving && !c->destroying && c->queue.get() == queue &&
           (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && !(c->style & WS_MINIMIZE);
  };
  if (w && usable(w->owner)) return w->owner->handle;
  for (Window* c : DesktopLocked()->children) {
    if (!usable(c)) continue;
    // Not another window this one owns: those go with it.
    bool ownedByLeaving = false;
    // Walks the whole owner chain: when A leaves, both B owned by A and C owned by B are passed
    // over.
    for (Window* o = c->owner; o; o = o->owner)
      if (o == w) ownedByLeaving = true;
    if (!ownedByLeaving) return c->handle;
  }
  return nullptr;
}

// Whether the window takes text typed in it: an edit that can be written in (only edits select
// text, DLGC_HASSETSEL), enabled.
bool TakesText(HWND hwnd) {
  if (!hwnd || !IsWindowEnabled(hwnd)) return false;
  // The window's own procedure answers this, so it is asked without UserLock() held.
  const LRESULT code = SendMessage(hwnd, WM_GETDLGCODE, 0, 0);
  return (code & DLGC_HASSETSEL) && (code & DLGC_WANTCHARS) &&
         !(GetWindowLong(hwnd, GWL_STYLE) & ES_READONLY);
}

}  // namespace

void TellTextInput() {
  const auto display = CurrentDisplay();
  if (!display) return;
  {
    // Another thread's windows have the keyboard: this one's focus is no matter of the display.
    std::lock_guard lock(UserLock());
    // With no foreground thread at all the call goes on; only another thread that has the
    // foreground ends it.
    const auto foreground = g_foreground.lock();
    if (foreground && foreground.get() != MessageQueue::CurrentIfAny()) return;
  }
  const HWND focus = GetFocus();
  display->KeyboardTakesText(!pictavo::user::menu::IsTracking() && TakesText(focus) ? focus : nullptr);
}

// The caller holds UserLock(). The shared pointer keeps the queue alive after the lock is
// released.
std::shared_ptr<MessageQueue> ForegroundQueueLocked() {
  return g_foreground.lock();
}

// The foreground is given up only for the foreground thread's active window; losing another of its
// windows changes nothing. The caller holds UserLock().
void ForgetWindowLocked(Window* w) {
  if (auto fg = g_foreground.lock(); fg && fg == w->queue && fg->active == w->handle) g_foreground.reset();
}

void ActivateByClick(HWND topLevel) {
  Activate(topLevel, true);
}

void AfterWindowHidden(HWND hwnd, bool wasActive) {
  // As on the platform, hiding a child leaves the focus where it is; a hidden active window
  // hands activation (and with it the focus) on.
  if (!wasActive) return;
  // Without a candidate this passes null, which leaves the thread with no active window and clears
  // its focus.
  Activate(NextActiveCandidate(hwnd), false);
}

}  // namespace pictavo::user::detail

using namespace pictavo::user::detail;

// Null clears the focus and leaves activation alone. A null result can mean that no window had the
// focus, that the call was refused, or that the window went away meanwhile.
HWND SetFocus(HWND hwnd) {
  auto queue = MessageQueue::CurrentShared();
  HWND top = nullptr;
  HWND old = nullptr;
  {
    std::lock_guard lock(UserLock());
    if (hwnd) {
      Window* w = GetLocked(hwnd);
      if (!w) return nullptr;
      if (w->queue != queue) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      top = TopLevelOf(w)->handle;
    }
    old = FindLocked(queue->focus) ? queue->focus : nullptr;
  }
  if (old == hwnd) return old;
  // Asked before the activation, so a refusal leaves the active window as it was too.
  if (HasHooks(WH_CBT) &&
      CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old)))
    return nullptr;
  if (top && GetActiveWindow() != top) {
    Activate(top, false);
    // Activation handlers may destroy the window or move the focus, hence this check and the
    // second reading of the old focus below.
    if (!IsWindow(hwnd)) return nullptr;
  }
  {
    std::lock_guard lock(UserLock());
    old = FindLocked(queue->focus) ? queue->focus : nullptr;
    // An activation handler may already have set this very focus; its messages are then not sent
    // twice.
    if (old == hwnd) return old;
    queue->focus = hwnd;
  }
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // If the WM_KILLFOCUS handler moved the focus elsewhere, the window no longer has it and must
  // not be told that it does.
  if (hwnd && GetFocus() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  TellTextInput();
  return old;
}

HWND GetFocus() {
  MessageQueue* queue = MessageQueue::CurrentIfAny();
  if (!queue) return nullptr;
  std::lock_guard lock(UserLock());
  return FindLocked(queue->focus) ? queue->focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  return Activate(hwnd, false);
}

// Answers for the calling thread even while another thread has the foreground;
// GetForegroundWindow() does not depend on the caller.
HWND GetActiveWindow() {
  MessageQueue* queue = MessageQueue::CurrentIfAny();
  if (!queue) return nullptr;
  std::lock_guard lock(UserLock());
  return FindLocked(queue->active) ? queue->active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (pictavo::user::IsForeignWindowHandle(hwnd)) return foreign::SetForegroundWindow(hwnd);
  std::shared_ptr<MessageQueue> queue;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w || w->isDesktop) return FALSE;
    queue = w->queue;
  }
  // Activate() also returns null on success when nothing was active before, so the active window
  // is compared as well, with the root because that is what a child's activation makes active.
  if (queue->IsCurrent()) return Activate(hwnd, false) || GetActiveWindow() == GetAncestor(hwnd, GA_ROOT);
  // The window's own thread activates it when it next looks at its queue.
  return RunOnThread(
             *queue, [hwnd] { Activate(hwnd, false); }, false)
             ? TRUE
             : FALSE;
}

HWND GetForegroundWindow() {
  std::lock_guard lock(UserLock());
  auto queue = g_foreground.lock();
  if (!queue) return nullptr;
  return FindLocked(queue->active) ? queue->active : nullptr;
}
