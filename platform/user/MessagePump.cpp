// Taking messages out of the calling thread's queue and dispatching them.
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Display.h"
#include "platform/user/Hooks.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Timer.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Stands for messages that have no window: the -1 a caller passes to ask for the thread's own
// messages.
const HWND kThreadMessages = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Turns the hwnd argument into a filter: null leaves it as constructed, -1 accepts messages with a
// null hwnd, and a window accepts itself and its descendants. The window list is a snapshot.
// GetMessage builds it once, so a child created while it waits is not covered by that call.
bool MakeFilter(MessageQueue& queue, HWND hwnd, MessageFilter* filter) {
  if (!hwnd) return true;
  filter->any = false;
  if (hwnd == kThreadMessages) {
    filter->threadOnly = true;
    return true;
  }
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return false;
  // A window's messages sit in its own thread's queue, so filtering this queue by another thread's
  // window could match nothing.
  if (w->queue.get() != &queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  filter->windows.push_back(hwnd);
  std::vector<Window*> descendants;
  CollectLocked(w, descendants);
  for (Window* d : descendants) filter->windows.push_back(d->handle);
  return true;
}

// Zero for both bounds means no range. Otherwise both ends are included: 0x0100 to 0x0109 lets
// WM_KEYDOWN (0x0100) through and stops WM_PAINT (0x000F), while 5 to 0 matches nothing.
bool InRange(UINT message, UINT min, UINT max) {
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

// With `timers` false a due timer is left for later.
bool Retrieve(MessageQueue& queue, MSG* msg, const MessageFilter& filter, UINT min, UINT max, UINT options,
              bool timers) {
  const bool remove = (options & PM_REMOVE) != 0;
  // The high word may name the wanted kinds as QS_ bits: 0x00200000 gives 0x0020, QS_PAINT. With
  // none named, all kinds are looked for.
  UINT kinds = options >> 16;
  if (!kinds) kinds = QS_ALLINPUT;
  // Quit, paint and timer messages are not stored as MSG records. They are made up here when asked
  // for and carry the present time and cursor position.
  const MSG now{nullptr, 0, 0, 0, MessageTime(), CursorPosition()};

  // The order of these tests is the priority: posted messages, quit, input, paint, timers. WM_QUIT
  // thus waits until no posted message passes the filter and range.
  if ((kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && queue.FindPosted(msg, filter, min, max, remove))
    return true;
  int exitCode = 0;
  // TakeQuit must stay last in the condition. With PM_REMOVE it clears the flag, so a range test
  // after it could lose the quit.
  if ((kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && InRange(WM_QUIT, min, max) &&
      queue.TakeQuit(remove, &exitCode)) {
    *msg = now;
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(exitCode);
    return true;
  }
  if ((kinds & QS_INPUT) && TakeInputMessage(queue, msg, filter, min, max, remove)) return true;
  HWND hwnd = nullptr;
  if ((kinds & QS_PAINT) && InRange(WM_PAINT, min, max) && FindPaintWindow(queue, filter, &hwnd)) {
    *msg = now;
    msg->hwnd = hwnd;
    msg->message = WM_PAINT;
    return true;
  }
  // FindDueTimer restarts the timer when removing, so it is asked last, once nothing else can be
  // returned in its place.
  Timer timer;
  if (timers && (kinds & QS_TIMER) && InRange(WM_TIMER, min, max) &&
      queue.FindDueTimer(&timer, filter, remove)) {
    *msg = now;
    msg->hwnd = timer.hwnd;
    msg->message = WM_TIMER;
    msg->wParam = timer.id;
    // A timer without a callback gives lParam 0, which DispatchMessage sends on to the window
    // procedure.
    msg->lParam = reinterpret_cast<LPARAM>(timer.proc);
    return true;
  }
  return false;
}

// PeekMessage's work: sent messages are handled first, whatever the filter.
bool Peek(MessageQueue& queue, MSG* msg, const MessageFilter& filter, UINT min, UINT max, UINT options) {
  // Cleared before the search, so a message arriving during it leaves its bit set and ends the
  // next wait. Clearing afterwards could wipe the bit of a message the search had already passed.
  queue.ClearWake();
  // A timer comes only when nothing else waits: before one is delivered, what was drawn is shown
  // and the display's input is read. A timer whose work outlasts its period is always due, and
  // would otherwise keep both from the user for as long as it runs.
  for (bool pumped = false;; pumped = true) {
    // Dirty surfaces are left out here and flushed below once a pass finds nothing, so a run of
    // messages is not broken up by flushes.
    HandleInternalWork(queue, Work::kAll, false);
    if (Retrieve(queue, msg, filter, min, max, options, pumped)) break;
    if (queue.TakeSurfacesDirty()) FlushSurfaceChanges(queue);
    if (pumped) return false;
    if (auto display = CurrentDisplay()) display->PumpEvents();
  }
  // Set even when the message is only peeked at. Each coordinate keeps 16 bits, so x = -5 is
  // stored as 0xFFFB and has to be read back as signed.
  queue.input.messagePos = static_cast<DWORD>(MAKELONG(msg->pt.x, msg->pt.y));
  queue.input.messageTime = msg->time;
  if (HasHooks(WH_GETMESSAGE))
    CallHooks(WH_GETMESSAGE, HC_ACTION, options & PM_REMOVE, reinterpret_cast<LPARAM>(msg));
  return true;
}

}  // namespace
}  // namespace pictavo::user::detail

using namespace pictavo::user::detail;

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeOptions) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MessageQueue& queue = MessageQueue::Current();
  MessageFilter filter;
  if (!MakeFilter(queue, hwnd, &filter)) return FALSE;
  return Peek(queue, msg, filter, filterMin, filterMax, removeOptions) ? TRUE : FALSE;
}

// Returns 0 for WM_QUIT, -1 on failure and 1 for other messages, so a loop testing just for
// nonzero takes a failure for a message.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  MessageQueue& queue = MessageQueue::Current();
  MessageFilter filter;
  if (!MakeFilter(queue, hwnd, &filter)) return -1;
  for (;;) {
    if (Peek(queue, msg, filter, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
    // The wait ends for new arrivals of any kind and Peek then applies the filter. Messages the
    // filter rejects stay queued, but their wake bits were cleared, so they don't end the wait
    // over and over.
    if (WaitForQueue(queue, nullptr, 0, false, INFINITE, QS_ALLINPUT, false, Work::kAll,
                     static_cast<int>(pictavo::user::IdleWait::kGetMessage)) == WAIT_FAILED)
      return -1;
    // A sent message handled during the wait may have destroyed the window. Without this test the
    // loop would go on waiting for messages that cannot come.
    if (!filter.any && !filter.threadOnly && !IsWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
  }
}

// Messages an earlier peek saw and left do not end this wait; something new has to arrive. Sent
// messages are handled inside it.
BOOL WaitMessage() {
  MessageQueue& queue = MessageQueue::Current();
  return WaitForQueue(queue, nullptr, 0, false, INFINITE, QS_ALLINPUT, false, Work::kAll,
                      static_cast<int>(pictavo::user::IdleWait::kWaitMessage)) != WAIT_FAILED;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a callback of a timer that still exists runs.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!MessageQueue::Current().FindTimerProc(msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTime());
    return 0;
  }
  if (!msg->hwnd) return 0;
  {
    // The lock is released before the procedure is called, since that code may run long or need
    // other threads to make progress.
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(msg->hwnd);
    if (!w) return 0;
    if (!IsOwnThread(w)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  if (msg->message == WM_PAINT) PaintDispatched(msg->hwnd);
  return CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Asking does not create a queue: a thread without one gets 0.
DWORD GetMessagePos() {
  MessageQueue* queue = MessageQueue::CurrentIfAny();
  return queue ? queue->input.messagePos : 0;
}

LONG GetMessageTime() {
  MessageQueue* queue = MessageQueue::CurrentIfAny();
  return queue ? static_cast<LONG>(queue->input.messageTime) : 0;
}

LPARAM GetMessageExtraInfo() {
  MessageQueue* queue = MessageQueue::CurrentIfAny();
  return queue ? queue->input.extraInfo : 0;
}

// The high word tells what is waiting, the low word what is new. Reading clears the new bits asked
// for, so a second call shows them again only after another arrival.
DWORD GetQueueStatus(UINT flags) {
  MessageQueue& queue = MessageQueue::Current();
  HandleInternalWork(queue);
  return queue.Status(flags);
}

BOOL GetInputState() {
  // Tests the high word, so input seen before still counts. The call also clears the new marks for
  // keys and buttons.
  return (HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) & (QS_KEY | QS_MOUSEBUTTON)) != 0;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  // The queue takes one place in the wait, so count must stay below MAXIMUM_WAIT_OBJECTS: 63
  // handles when the limit is 64.
  if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The objects are held for the whole wait, so a handle closed meanwhile cannot free them.
  std::vector<std::shared_ptr<pictavo::kernel::KernelObject>> held(count);
  std::vector<pictavo::kernel::KernelObject*> objects(count);
  for (DWORD i = 0; i < count; ++i) {
    held[i] = pictavo::kernel::FindObject(handles[i]);
    // One bad handle fails the call before any waiting starts.
    if (!held[i] || !held[i]->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects[i] = held[i].get();
  }
  // Messages sent by other threads end the wait (QS_SENDMESSAGE) rather than being handled in
  // it: the caller's PeekMessage handles them.
  return WaitForQueue(MessageQueue::Current(), objects.data(), count, (flags & MWMO_WAITALL) != 0,
                      milliseconds, wakeMask, (flags & MWMO_INPUTAVAILABLE) != 0, Work::kTasks,
                      static_cast<int>(pictavo::user::IdleWait::kMsgWait));
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  // MWMO_INPUTAVAILABLE is not passed, so messages already seen and left in the queue do not end
  // the wait.
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}
