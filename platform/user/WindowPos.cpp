// Position, size, z-order and visibility of windows; coordinate mapping; hit lookups.
#include "platform/user/WindowPos.h"

#include <algorithm>
#include <map>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ClassTable.h"
#include "platform/user/CrossProcessInternal.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Moves, sizes, stacks, shows and hides windows, and answers where they lie and which one is under
// a point. SetWindowPos, MoveWindow, ShowWindow and deferred batches lead to SetWindowPosImpl,
// which carries the call to the window's own thread. There SetWindowPosOnThread lets the window
// alter the request, commits the result under UserLock(), then repaints, notifies and tells the
// display. ShowWindow also keeps the restored rectangle in normalRect, which the placement calls
// read and write. Messages are sent with the lock released, so a window is looked up again by its
// handle after them and may be gone.
const HWND kTopmost = reinterpret_cast<HWND>(-1);
const HWND kNoTopmost = reinterpret_cast<HWND>(-2);

// Owned windows stay above their owner: after the owner moved in the z-order, its owned windows
// (and theirs) are put right above it, keeping their order.
void RaiseOwnedLocked(Window* owner) {
  // The caller must pass a child of the desktop, since owned windows are searched for among the
  // owner's siblings.
  Window* desktop = owner->parent;
  std::vector<Window*> owned;
  for (Window* w : desktop->children) {
    // The whole owner chain is followed, so a dialog opened by an owned dialog is gathered too.
    for (Window* o = w->owner; o; o = o->owner) {
      if (o == owner) {
        owned.push_back(w);
        break;
      }
    }
  }
  if (owned.empty()) return;
  auto& siblings = desktop->children;
  for (Window* w : owned) siblings.erase(std::find(siblings.begin(), siblings.end(), w));
  // Found after the removals, which shift positions. Inserting from last to first, each before the
  // previous one, keeps the order: for A and B owned by O, B goes before O, then A before B,
  // giving A, B, O.
  auto at = std::find(siblings.begin(), siblings.end(), owner);
  // A topmost owned window stays in the topmost band even when its owner is not in it.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    Window* w = *it;
    if ((w->exStyle & WS_EX_TOPMOST) && !(owner->exStyle & WS_EX_TOPMOST)) {
      siblings.insert(siblings.begin(), w);
      // The insertion at the front invalidates the iterator, so the owner is looked up again.
      at = std::find(siblings.begin(), siblings.end(), owner);
    } else {
      at = siblings.insert(at, w);
    }
  }
}

bool ApplyZOrderLocked(Window* w, HWND after) {
  Window* parent = w->parent;
  // The old order is kept to tell a real change from a window put back in the same place; the
  // result decides whether a z-order change is reported and a child is painted again.
  const std::vector<Window*> before = parent->children;
  if (parent->isDesktop) {
    if (after == kTopmost) w->exStyle |= WS_EX_TOPMOST;
    if (after == kNoTopmost) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  }
  if (after == kTopmost || after == kNoTopmost) after = nullptr;
  // Must come before the unlinking: a window already taken out of the list could not serve as its
  // own neighbour.
  if (after == w->handle) return false;
  UnlinkLocked(w);
  LinkLocked(w, parent, after);
  if (parent->isDesktop) RaiseOwnedLocked(w);
  return before != parent->children;
}

// What the commit changed, with the old state it overwrote. It is filled under UserLock() so that
// painting, messages and display notices can follow without the lock.
struct PosChange {
  bool topLevel = false;
  bool moved = false;
  bool sized = false;
  bool shown = false;
  bool hidden = false;
  bool zorder = false;
  bool clientMoved = false;
  bool clientSized = false;
  RECT oldRect{};
  RECT newScreenRect{};
  HWND parent = nullptr;
  UINT classStyle = 0;
  bool wasActive = false;
  bool wasVisible = false;
};

void Invalidate(HWND hwnd, const RECT* rect, UINT flags) {
  RedrawWindow(hwnd, rect, nullptr, flags);
}

// Runs on the window's own thread, in stages: settle the request, work out the client area,
// commit, then repaint and notify. `forceSize` has the client area worked out again even if the
// size stays the same. A window destroyed by a handler before the commit ends the call with FALSE.
BOOL SetWindowPosOnThread(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags, bool forceSize) {
  WINDOWPOS pos{hwnd, after, x, y, std::max(cx, 0), std::max(cy, 0), flags};
  bool child = false;
  // Turns parts of the request that change nothing into their "no" flags, and needs UserLock()
  // held. For a window at (10,20), a move to (10,20) gains SWP_NOMOVE. It runs again after
  // WM_WINDOWPOSCHANGING, whose handler may have altered `pos`.
  auto normalize = [&](Window* w) {
    if (!(pos.flags & SWP_NOMOVE) && pos.x == w->rect.left && pos.y == w->rect.top) pos.flags |= SWP_NOMOVE;
    if (!(pos.flags & SWP_NOSIZE) && pos.cx == Width(w->rect) && pos.cy == Height(w->rect) && !forceSize)
      pos.flags |= SWP_NOSIZE;
    // Showing a visible window or hiding a hidden one is dropped, so that the commit records
    // `shown` and `hidden` just for real transitions.
    if ((pos.flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE))
      pos.flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    if ((pos.flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE))
      pos.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
    if (pos.hwndInsertAfter == hwnd) pos.flags |= SWP_NOZORDER;
    // Children are not activated from here, and the topmost band exists just among top-level
    // windows, so both requests are reduced to plain ones.
    if (child) {
      pos.flags |= SWP_NOACTIVATE;
      if (pos.hwndInsertAfter == kTopmost || pos.hwndInsertAfter == kNoTopmost) pos.hwndInsertAfter = nullptr;
    }
    // The new rectangle is built from `pos` in any case, so the parts left alone must hold the
    // current values.
    if (pos.flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (pos.flags & SWP_NOSIZE) {
      pos.cx = Width(w->rect);
      pos.cy = Height(w->rect);
    }
  };
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    if (w->isDesktop) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    child = !IsTopLevel(w);
    normalize(w);
  }
  const UINT everything = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  // A top-level window without SWP_NOACTIVATE still has work to do even if nothing else changes:
  // it may have to be activated.
  const bool nothing = (pos.flags & everything) == everything &&
                       !(pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) &&
                       ((pos.flags & SWP_NOACTIVATE) || child);
  if (nothing) return TRUE;

  if (!(pos.flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    // The handler may have written negative sizes.
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    // Drops the two flags that the first normalize added and keeps those the caller passed. If a
    // move to the present place gained SWP_NOMOVE and the handler then changed x, the move takes
    // place after all.
    pos.flags &= ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE) | (flags & (SWP_NOMOVE | SWP_NOSIZE));
    normalize(w);
  }

  RECT newRect{};
  RECT newClient{};
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    newRect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // Without a size or frame change the client area travels with the window: from x 10 to x 25,
    // it shifts by 15.
    newClient = Offset(w->client, newRect.left - w->rect.left, newRect.top - w->rect.top);
  }
  if (!(pos.flags & SWP_NOSIZE) || (pos.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{};
    RECT oldRect{};
    RECT oldClient{};
    {
      std::lock_guard lock(UserLock());
      Window* w = GetLocked(hwnd);
      if (!w) return FALSE;
      oldRect = w->rect;
      oldClient = w->client;
    }
    // The handler receives the new window rectangle here and replaces it with the new client area,
    // which is read back from the same element.
    params.rgrc[0] = newRect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = oldClient;
    params.lppos = &pos;
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    // Whatever the handler answers, the client area is cut to the window rectangle.
    newClient = Intersect(params.rgrc[0], newRect);
    // An empty intersection becomes a zero-sized rectangle at the corner the handler gave, so the
    // client origin stays defined.
    if (Empty(newClient))
      newClient = RECT{params.rgrc[0].left, params.rgrc[0].top, params.rgrc[0].left, params.rgrc[0].top};
  }

  PosChange change;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    change.topLevel = IsTopLevel(w);
    // The old state has to be read before the rectangles, z-order and style are overwritten below.
    change.oldRect = w->rect;
    change.parent = w->parent ? w->parent->handle : nullptr;
    change.classStyle = w->cls ? w->cls->style : 0;
    change.wasActive = w->queue && w->queue->active == hwnd;
    change.wasVisible = IsVisibleLocked(w);
    change.moved = newRect.left != w->rect.left || newRect.top != w->rect.top;
    change.sized = Width(newRect) != Width(w->rect) || Height(newRect) != Height(w->rect);
    change.clientMoved = newClient.left != w->client.left || newClient.top != w->client.top;
    // A forced call reports the client area as resized even at equal size, so WM_WINDOWPOSCHANGED
    // goes out without SWP_NOCLIENTSIZE.
    change.clientSized =
        forceSize || Width(newClient) != Width(w->client) || Height(newClient) != Height(w->client);
    w->rect = newRect;
    w->client = newClient;
    if (!(pos.flags & SWP_NOZORDER)) change.zorder = ApplyZOrderLocked(w, pos.hwndInsertAfter);
    if (pos.flags & SWP_SHOWWINDOW) {
      w->style |= WS_VISIBLE;
      change.shown = true;
    }
    if (pos.flags & SWP_HIDEWINDOW) {
      w->style &= ~static_cast<DWORD>(WS_VISIBLE);
      // GeometricHitLocked still finds a top-level window that lacks WS_VISIBLE while redrawOff is
      // set, so a window that is really hidden must lose that mark too.
      w->redrawOff = false;
      change.hidden = true;
      DropPaintStateLocked(w);
    }
    // A window without a surface is left alone here: the first DC made for it creates one at the
    // size it has by then.
    if (change.topLevel && change.sized && w->surface) ResizeSurfaceLocked(w);
    change.newScreenRect = WindowRectScreenLocked(w);
  }

  // What must be painted again.
  if (!(pos.flags & SWP_NOREDRAW)) {
    const UINT whole = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
    // A top-level window's pixels live in a surface of its own, so a move or a new z-order leaves
    // them valid and asks for no repaint.
    if (change.topLevel) {
      if (change.shown || change.sized)
        Invalidate(hwnd, nullptr, whole);
      else if (pos.flags & SWP_FRAMECHANGED)
        Invalidate(hwnd, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    } else {
      // A child shares its surface with parent and siblings. The parent therefore paints the area
      // it left, if it was visible, and the child paints itself at its new place.
      const bool geometry = change.moved || change.sized || change.zorder;
      if (change.wasVisible && (change.hidden || geometry) && change.parent)
        Invalidate(change.parent, &change.oldRect, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      if (change.shown || geometry || (pos.flags & SWP_FRAMECHANGED)) Invalidate(hwnd, nullptr, whole);
    }
  }

  // The handler gets a copy, so nothing it writes can change the flags tested further down.
  WINDOWPOS changed = pos;
  if (!change.clientMoved) changed.flags |= SWP_NOCLIENTMOVE;
  if (!change.clientSized) changed.flags |= SWP_NOCLIENTSIZE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));

  if (change.topLevel) {
    if (auto display = CurrentDisplay()) {
      // The display is told after the window has handled WM_WINDOWPOSCHANGED, with the rectangle
      // saved at the commit.
      if (change.moved || change.sized) display->WindowMoved(hwnd, change.newScreenRect);
      if (change.shown || change.hidden) display->WindowShown(hwnd, change.shown);
      if (change.zorder) display->ZOrderChanged();
    }
  }

  if (change.hidden) AfterWindowHidden(hwnd, change.wasActive);
  // Visibility is asked again because handlers have run since the commit and may have hidden or
  // destroyed the window.
  if (change.topLevel && !(pos.flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd) && !change.hidden)
    SetActiveWindow(hwnd);
  return TRUE;
}

BOOL SetWindowPosImpl(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags, bool forceSize) {
  std::shared_ptr<MessageQueue> queue;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    queue = w->queue;
  }
  // A window without a queue is handled on the calling thread.
  if (!queue || queue->IsCurrent()) return SetWindowPosOnThread(hwnd, after, x, y, cx, cy, flags, forceSize);
  // Another thread's window is moved by its own thread; SWP_ASYNCWINDOWPOS does not wait for it.
  if (flags & SWP_ASYNCWINDOWPOS) {
    const UINT rest = flags & ~static_cast<UINT>(SWP_ASYNCWINDOWPOS);
    // The lambda copies its values, as this call may have returned by the time it runs. TRUE means
    // the work was handed over, not that the window has moved.
    return RunOnThread(
               *queue, [=] { SetWindowPosOnThread(hwnd, after, x, y, cx, cy, rest, forceSize); }, false)
               ? TRUE
               : FALSE;
  }
  // This path waits, so the lambda may write to a local. If it could not be run, the window is
  // reported as invalid.
  BOOL result = FALSE;
  if (!RunOnThread(
          *queue, [&] { result = SetWindowPosOnThread(hwnd, after, x, y, cx, cy, flags, forceSize); },
          true)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return result;
}

RECT MaximizedRect(HWND hwnd) {
  // The work area of the monitor holding most of the window: the panels stay in sight, and no
  // part lies on another monitor or where none is.
  const RECT work = MonitorOfWindow(hwnd).work;
  DWORD style = 0;
  DWORD exStyle = 0;
  {
    std::lock_guard lock(UserLock());
    // If the window is gone, both styles stay zero and the rectangle is worked out for a plain
    // window.
    if (Window* w = FindLocked(hwnd)) {
      style = w->style;
      exStyle = w->exStyle;
    }
  }
  // The frame lies just outside the work area, so the caption and client fill it.
  const RECT client = DefaultClientRect(style, exStyle, work, false);
  // The left inset serves as the border on all four sides. For a work area {0,0,1920,1040} and an
  // inset of 4, the window becomes 1928 by 1048 at (-4,-4).
  const int border = client.left - work.left;
  MINMAXINFO info{};
  info.ptMaxSize = POINT{work.right - work.left + 2 * border, work.bottom - work.top + 2 * border};
  info.ptMaxPosition = POINT{work.left - border, work.top - border};
  info.ptMaxTrackSize = POINT{info.ptMaxSize.x, info.ptMaxSize.y};
  // The window may replace these proposals; the maximum size and position it leaves are used as
  // they are, while the track size is not read back.
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
              info.ptMaxPosition.y + info.ptMaxSize.y};
}

// Moves recorded by DeferWindowPos, in call order. None is applied before EndDeferWindowPos.
struct Batch {
  std::vector<WINDOWPOS> moves;
};
struct Batches {
  std::mutex lock;
  std::map<uintptr_t, Batch> open;  // guarded by lock
  // Ids count upwards and are not handed out again after a batch ends, so an old handle is not
  // found instead of reaching a newer batch.
  uintptr_t next = 0x10000;         // guarded by lock
};
Batches& TheBatches() {
  static Batches* batches = new Batches;
  return *batches;
}

bool SkipsWindow(const Window* w, bool skipDisabled) {
  return !(w->style & WS_VISIBLE) || (skipDisabled && (w->style & WS_DISABLED));
}

bool ShapeContains(const Window* w, POINT screen) {
  if (!w->shape) return true;
  const RECT r = WindowRectScreenLocked(w);
  // The shape is relative to the window's corner: for a window at (100,50), the screen point
  // (130,70) is tested as (30,20).
  return w->shape->Contains(screen.x - r.left, screen.y - r.top);
}

// The deepest window under a desktop point by geometry, skipping `excluded` windows and what is
// hidden; disabled children are skipped in favour of their parent when asked.
Window* GeometricHitLocked(POINT screen, const std::vector<HWND>& excluded, bool skipDisabled) {
  auto isExcluded = [&](const Window* w) {
    return std::find(excluded.begin(), excluded.end(), w->handle) != excluded.end();
  };
  Window* found = nullptr;
  for (Window* top : DesktopLocked()->children) {
    // A top-level window with redrawOff set counts as present although its WS_VISIBLE bit is off.
    if (!(top->style & WS_VISIBLE) && !top->redrawOff) continue;
    // The list starts at the top of the z-order, so the first match is the window in front.
    if (isExcluded(top) || !Contains(WindowRectScreenLocked(top), screen) || !ShapeContains(top, screen))
      continue;
    found = top;
    break;
  }
  if (!found) return nullptr;
  for (;;) {
    // Children are confined to the client area, so a point on the frame belongs to this window and
    // the descent ends.
    if (!Contains(ClientRectScreenLocked(found), screen)) return found;
    // Input stops at a disabled window: its controls are out of reach while it is disabled
    // (a window that opened a modal dialog).
    if (skipDisabled && (found->style & WS_DISABLED)) return found;
    Window* next = nullptr;
    for (Window* child : found->children) {
      // A disabled child is passed over here, so the point goes to a sibling beneath it or, if
      // there is none, to the parent.
      if (SkipsWindow(child, skipDisabled) || isExcluded(child)) continue;
      if (!Contains(WindowRectScreenLocked(child), screen) || !ShapeContains(child, screen)) continue;
      next = child;
      break;
    }
    if (!next) return found;
    found = next;
  }
}

}  // namespace

RECT MaximizedWindowRect(HWND hwnd) {
  return MaximizedRect(hwnd);
}

Window* WindowAtLocked(POINT screen) {
  return GeometricHitLocked(screen, {}, false);
}

HWND HitWindow(POINT screen, bool skipDisabled, int* hitCode) {
  // Each HTTRANSPARENT answer adds one window to this list, so the search runs out of candidates
  // in the end and reports HTNOWHERE.
  std::vector<HWND> excluded;
  for (;;) {
    HWND hwnd = nullptr;
    bool own = false;
    {
      std::lock_guard lock(UserLock());
      Window* w = GeometricHitLocked(screen, excluded, skipDisabled);
      if (!w) {
        if (hitCode) *hitCode = HTNOWHERE;
        return nullptr;
      }
      hwnd = w->handle;
      // A window of another thread is not asked: it counts as HTCLIENT, and the lookup does not
      // wait for that thread.
      own = IsOwnThread(w);
    }
    // Windows of this thread may decline the point (HTTRANSPARENT): the one beneath gets it.
    const int hit =
        own ? static_cast<int>(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y))) : HTCLIENT;
    if (hit == HTTRANSPARENT) {
      excluded.push_back(hwnd);
      continue;
    }
    if (hitCode) *hitCode = hit;
    return hwnd;
  }
}

BOOL SetWindowPosForced(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  return SetWindowPosImpl(hwnd, after, x, y, cx, cy, flags, true);
}

}  // namespace pictavo::user::detail

using namespace pictavo::user::detail;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return SetWindowPosImpl(hwnd, insertAfter, x, y, cx, cy, flags, false);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  // SWP_NOACTIVATE is left out on purpose of the call's effect: a visible top-level window is
  // activated as well as raised.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The result tells whether the window was visible before the call, not whether the call worked.
// The command is turned into flags and, for a change of state, a target rectangle; SetWindowPos or
// its forced form then does the change.
BOOL ShowWindow(HWND hwnd, int command) {
  if (pictavo::user::IsForeignWindowHandle(hwnd)) return foreign::ShowWindow(hwnd, command);
  std::shared_ptr<MessageQueue> queue;
  bool wasVisible = false;
  bool child = false;
  DWORD style = 0;
  RECT normal{};
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w || w->isDesktop) return FALSE;
    queue = w->queue;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    child = !IsTopLevel(w);
    style = w->style;
    normal = w->normalRect;
  }
  if (queue && !queue->IsCurrent()) {
    BOOL result = FALSE;
    // The same call is made again on the window's own thread and waited for; if it cannot be run,
    // the result stays FALSE.
    RunOnThread(
        *queue, [&] { result = ShowWindow(hwnd, command); }, true);
    return result;
  }
  const bool minimized = (style & WS_MINIMIZE) != 0;
  const bool maximized = (style & WS_MAXIMIZE) != 0;
  UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  bool show = true;
  DWORD setState = 0;  // WS_MINIMIZE, WS_MAXIMIZE or 0 for restored; kept when no state change
  bool changeState = false;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      show = false;
      flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
      flags |= SWP_SHOWWINDOW;
      if (command == SW_SHOWNOACTIVATE) flags |= SWP_NOACTIVATE;
      // A window that is neither minimized nor maximized is just shown where it is. SW_SHOW, by
      // contrast, keeps a minimized or maximized state.
      if (minimized || maximized) changeState = true;
      break;
    case SW_SHOW:
      flags |= SWP_SHOWWINDOW;
      break;
    case SW_SHOWNA:
      flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      flags |= SWP_SHOWWINDOW;
      // Of these four commands, SW_SHOWMINIMIZED alone leaves activation possible.
      if (command != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
      setState = WS_MINIMIZE;
      changeState = !minimized;
      break;
    case SW_SHOWMAXIMIZED:
      flags |= SWP_SHOWWINDOW;
      setState = WS_MAXIMIZE;
      changeState = !maximized;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return wasVisible;
  }
  if (child) flags |= SWP_NOACTIVATE;
  // The message goes out just when visibility really changes; its handler may destroy the window,
  // hence the check after it.
  if (show != wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsWindow(hwnd)) return wasVisible;
  }
  if (!changeState) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
    return wasVisible;
  }
  RECT target = normal;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w) return wasVisible;
    // Saved just when leaving the restored state. A window at {100,100,500,400} that is maximized
    // and then minimized keeps that rectangle, and SW_RESTORE returns to it.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    target = w->normalRect;
    // The state bits change before the window is sized, because MaximizedRect and the frame
    // calculation read the style.
    w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
    w->style |= setState;
  }
  if (setState == WS_MINIMIZE) {
    // Minimized windows go out of sight, as the platform parks them.
    target = RECT{-32000, -32000, -32000 + GetSystemMetrics(SM_CXMINIMIZED),
                  -32000 + GetSystemMetrics(SM_CYMINIMIZED)};
  } else if (setState == WS_MAXIMIZE) {
    target = MaximizedRect(hwnd);
  }
  flags &= ~static_cast<UINT>(SWP_NOSIZE | SWP_NOMOVE);
  // Minimizing without activation leaves the window's place in the z-order alone; the other state
  // changes put it on top.
  if (setState != WS_MINIMIZE || command == SW_SHOWMINIMIZED) flags &= ~static_cast<UINT>(SWP_NOZORDER);
  const bool wasActive = GetActiveWindow() == hwnd;
  // Forced, because the frame can differ between states even when the rectangle stays the same.
  SetWindowPosForced(hwnd, HWND_TOP, target.left, target.top, Width(target), Height(target),
                     flags | SWP_FRAMECHANGED);
  // A minimized window keeps WS_VISIBLE, so SetWindowPosOnThread does not treat it as hidden; the
  // step for a formerly active window is taken here.
  if (setState == WS_MINIMIZE && wasActive && (flags & SWP_NOACTIVATE)) AfterWindowHidden(hwnd, true);
  return wasVisible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  // The state bits are tested before visibility, so a hidden window that is minimized still
  // reports SW_SHOWMINIMIZED.
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                       : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                  : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // While minimized, the current rectangle is the parking place near -32000, so the saved one is
  // reported.
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& r = placement->rcNormalPosition;
  bool restored = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    w->normalRect = r;
    // A minimized or maximized window just stores the new rectangle, for ShowWindow to use on
    // restoring; a restored one is moved at once.
    restored = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
  }
  if (restored)
    SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& batches = TheBatches();
  std::lock_guard lock(batches.lock);
  const uintptr_t id = batches.next++;
  // The count is a reservation, not a limit: more moves may be added.
  batches.open[id].moves.reserve(static_cast<size_t>(count));
  return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto& batches = TheBatches();
  std::lock_guard lock(batches.lock);
  auto it = batches.open.find(reinterpret_cast<uintptr_t>(batch));
  if (it == batches.open.end()) {
    SetLastError(ERROR_INVALID_DWP_HANDLE);
    return nullptr;
  }
  if (!IsWindow(hwnd)) {
    // As on the platform, a bad entry ends the whole batch.
    batches.open.erase(it);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  it->second.moves.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
  return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
  std::vector<WINDOWPOS> moves;
  {
    auto& batches = TheBatches();
    std::lock_guard lock(batches.lock);
    auto it = batches.open.find(reinterpret_cast<uintptr_t>(batch));
    if (it == batches.open.end()) {
      SetLastError(ERROR_INVALID_DWP_HANDLE);
      return FALSE;
    }
    // The moves are taken out and the batch is closed before any is applied, so the batch lock is
    // not held while window messages run and handlers can use batches themselves.
    moves = std::move(it->second.moves);
    batches.open.erase(it);
  }
  BOOL ok = TRUE;
  // One failure does not stop the remaining moves; it just makes the result FALSE.
  for (const WINDOWPOS& m : moves)
    if (!SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags)) ok = FALSE;
  return ok;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return FALSE;
  *rect = WindowRectScreenLocked(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return FALSE;
  *rect = RECT{0, 0, Width(w->client), Height(w->client)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!point) return FALSE;
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return FALSE;
  // With the client origin at (108,130) on the screen, the client point (5,5) becomes (113,135).
  const POINT origin = ClientOriginLocked(w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!point) return FALSE;
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return FALSE;
  const POINT origin = ClientOriginLocked(w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null window leaves its origin at zero, which stands for screen coordinates.
  POINT a{0, 0};
  POINT b{0, 0};
  {
    std::lock_guard lock(UserLock());
    if (from) {
      Window* w = GetLocked(from);
      if (!w) return 0;
      a = ClientOriginLocked(w);
    }
    if (to) {
      Window* w = GetLocked(to);
      if (!w) return 0;
      b = ClientOriginLocked(w);
    }
  }
  // Points shift by the difference of the origins: from (100,50) to (30,20), each point gains
  // (70,30).
  const int dx = a.x - b.x;
  const int dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Windows that share an origin also give 0, the value returned for a failed lookup; the cleared
  // error marks this as success.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The frame is measured on a rectangle large enough to hold it. If the client comes out as
  // {8,31,9992,9992}, the rectangle {0,0,300,200} grows to {-8,-31,308,208}.
  const RECT probe{0, 0, 10000, 10000};
  const RECT client = DefaultClientRect(style, exStyle, probe, (style & WS_CHILD) != 0);
  rect->left -= client.left - probe.left;
  rect->top -= client.top - probe.top;
  rect->right += probe.right - client.right;
  rect->bottom += probe.bottom - client.bottom;
  // Room for a single menu line is added; a menu that wraps is not accounted for.
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

HWND WindowFromPoint(POINT point) {
  // Disabled children are skipped, and windows of the calling thread may be sent WM_NCHITTEST
  // during the lookup.
  return HitWindow(point, true, nullptr);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  std::lock_guard lock(UserLock());
  Window* p = GetLocked(parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates. Outside the client area the answer is null;
  // inside it, with no matching child, it is the parent itself.
  if (!Contains(RECT{0, 0, Width(p->client), Height(p->client)}, point)) return nullptr;
  for (Window* child : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT)) continue;
    // Just direct children are tested, by rectangle and from the top of the z-order; a window's
    // shape plays no part here.
    if (Contains(child->rect, point)) return child->handle;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}
