// Update regions, WM_PAINT and the painting calls.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ClassTable.h"
#include "platform/user/Display.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Holds a handle, not a pointer, so each window is compared by handle. ReleasePaintStateLocked
// clears it when that window's painting state is released.
HWND g_locked = nullptr;  // LockWindowUpdate's window; guarded by UserLock()

// Moves the client rectangle to the origin: a client of {8, 30, 208, 130} gives {0, 0, 200, 100},
// the coordinates that update regions use.
RECT ClientArea(const Window* w) {
  return RECT{0, 0, Width(w->client), Height(w->client)};
}

// Keeps the queue's paint count equal to its windows with something pending. `paintCounted`
// remembers whether `w` is already in the count, so repeated calls add or remove it once. Call it
// under UserLock() after every change to `update`, `frame` or `internalPaint`; `erase` alone does
// not count.
void Recount(Window* w) {
  const bool needs = !w->update.IsEmpty() || w->frame || w->internalPaint;
  if (needs == w->paintCounted || !w->queue) return;
  w->paintCounted = needs;
  w->queue->AddPaint(needs ? 1 : -1);
  if (needs) w->queue->Wake(QS_PAINT);
}

// RDW_ALLCHILDREN wins when both child flags are given; with neither, the window's WS_CLIPCHILDREN
// style decides.
bool AffectsChildren(const Window* w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(w->style & WS_CLIPCHILDREN);
}

// Declared ahead because it and RedrawLocked call each other down the tree. `which` filters the
// direct children only: deeper levels are reached without it.
void RedrawChildrenLocked(Window* w, const gdi::RegionData* area, UINT flags,
                          const std::function<bool(const Window*)>& which = nullptr);

// Counts BeginPaint calls; what each window's last one was numbered, so that a window can tell
// which of its children painted while it began painting.
uint64_t g_paintSerial = 0;
// ReleasePaintStateLocked removes the entry, so a later window with the same handle does not
// inherit an old number.
std::unordered_map<HWND, uint64_t> g_paintedAt;

// Applies RedrawWindow's invalidation and validation to `w` for `area` (client coordinates, null
// for all of it), then to the children it affects.
void RedrawLocked(Window* w, const gdi::RegionData* area, UINT flags) {
  // A hidden window gathers no invalidation, but validation still goes through, so state it has
  // pending can be cleared.
  if (!IsVisibleLocked(w) && !(flags & RDW_VALIDATE)) return;
  const RECT client = ClientArea(w);
  gdi::RegionData part = area ? area->Intersected(client) : gdi::RegionData(client);
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_INVALIDATE) {
    if (!part.IsEmpty()) {
      w->update = gdi::RegionData::Combine(w->update, part, RGN_OR);
      if (flags & RDW_ERASE) w->erase = true;
    }
    // Set even when `part` is empty: an area that touches only the border has nothing inside the
    // client area, yet the frame must be drawn.
    if (flags & RDW_FRAME) w->frame = true;
  } else if (flags & RDW_VALIDATE) {
    // Reached only without RDW_INVALIDATE, which wins when both are given. A null area empties the
    // update region outright.
    w->update = area ? gdi::RegionData::Combine(w->update, part, RGN_DIFF) : gdi::RegionData();
    // An erase request has no meaning without an area to erase, so it goes with the last of the
    // update region.
    if (w->update.IsEmpty()) w->erase = false;
    if (flags & RDW_NOFRAME) w->frame = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  // Comes after both branches, so RDW_NOERASE overrides an RDW_ERASE in the same call.
  if (flags & RDW_NOERASE) w->erase = false;
  Recount(w);

  if (AffectsChildren(w, flags)) RedrawChildrenLocked(w, area, flags);
}

// RedrawWindow's invalidation or validation of the children of `w` under `area` (client
// coordinates of `w`, null for all of it).
void RedrawChildrenLocked(Window* w, const gdi::RegionData* area, UINT flags,
                          const std::function<bool(const Window*)>& which) {
  for (Window* child : w->children) {
    if (which && !which(child)) continue;
    if (area) {
      // The part of the area over the child, in the child's client coordinates.
      gdi::RegionData over = area->Intersected(child->rect);
      if (over.IsEmpty()) continue;
      // The child's frame lies on the parent's client area: painting there covers it.
      const bool onFrame =
          !gdi::RegionData::Combine(over, gdi::RegionData(child->client), RGN_DIFF).IsEmpty();
      // With an area of {0, 0, 50, 50}, a child rect of {40, 40, 100, 100} and client of {42, 42,
      // 98, 98}, `over` is {40, 40, 50, 50} and touches the frame. Shifted it is {-2, -2, 8, 8},
      // which RedrawLocked clips to {0, 0, 8, 8}.
      over.Offset(-child->client.left, -child->client.top);
      const UINT invalidatesFrame = (flags & RDW_INVALIDATE) && onFrame ? RDW_FRAME : 0;
      // The caller's RDW_FRAME was meant for the parent; a child gets it only when the area
      // reaches its own frame.
      RedrawLocked(child, &over, (flags & ~static_cast<UINT>(RDW_FRAME)) | invalidatesFrame);
    } else {
      // A null area covers the child whole, frame included, so an invalidation always asks for the
      // frame too.
      RedrawLocked(child, nullptr, (flags & RDW_INVALIDATE) ? flags | RDW_FRAME : flags);
    }
  }
}

// Recounts window by window, since each descendant may be counted separately in its queue.
void DropPaintStateTreeLocked(Window* w) {
  w->update.Clear();
  w->erase = w->frame = w->internalPaint = false;
  Recount(w);
  for (Window* child : w->children) DropPaintStateTreeLocked(child);
}

// Unites the rectangles of the GDI region into a RegionData. The handle is only read and stays
// with the caller.
gdi::RegionData RegionFromHrgn(HRGN region) {
  gdi::RegionData out;
  for (const RECT& r : gdi::RegionRects(region))
    out = gdi::RegionData::Combine(out, gdi::RegionData(r), RGN_OR);
  return out;
}

// Sends what a window and (when affected) its children have pending: WM_PAINT for
// RDW_UPDATENOW, only WM_NCPAINT and WM_ERASEBKGND for RDW_ERASENOW.
void UpdateNow(HWND hwnd, UINT flags) {
  bool paint = false;
  bool frame = false;
  bool erase = false;
  std::vector<HWND> children;
  {
    // State is copied under the lock and messages are sent after it is released, because a window
    // procedure can call back into these functions. Children are kept as handles and looked up
    // again, since a procedure may destroy them.
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w || !IsVisibleLocked(w)) return;
    // Only the thread that owns the window sends its messages here; the children are still
    // visited, each with its own check.
    if (IsOwnThread(w)) {
      paint = w->paintCounted;
      frame = w->frame;
      erase = w->erase;
    }
    if (AffectsChildren(w, flags))
      for (Window* child : w->children) children.push_back(child->handle);
  }
  if (flags & RDW_UPDATENOW) {
    if (paint) SendMessage(hwnd, WM_PAINT, 0, 0);
  } else if (frame || erase) {
    if (frame) {
      {
        std::lock_guard lock(UserLock());
        if (Window* w = FindLocked(hwnd)) {
          // Cleared before WM_NCPAINT goes out, so a frame invalidated by the handler stays
          // pending.
          w->frame = false;
          Recount(w);
        }
      }
      SendMessage(hwnd, WM_NCPAINT, 1, 0);
    }
    if (erase) {
      HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE | DCX_INTERSECTUPDATE);
      {
        std::lock_guard lock(UserLock());
        // Only the erase request is used up. The update region stays, so WM_PAINT still follows.
        if (Window* w = FindLocked(hwnd)) w->erase = false;
      }
      if (dc) {
        SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
      }
    }
  }
  for (HWND child : children) UpdateNow(child, flags);
}

}  // namespace

// Clears this window alone, not its descendants. Recount must run here so that a window still
// pending leaves its queue's count.
void ReleasePaintStateLocked(Window* w) {
  w->update.Clear();
  w->frame = w->internalPaint = w->erase = false;
  Recount(w);
  w->shape.reset();
  g_paintedAt.erase(w->handle);
  if (g_locked == w->handle) g_locked = nullptr;
}

// Unlike ReleasePaintStateLocked, this keeps the shape, the paint number and the update lock,
// since the windows live on.
void DropPaintStateLocked(Window* w) {
  DropPaintStateTreeLocked(w);
}

bool IsUpdateLockedLocked(const Window* w) {
  if (!g_locked) return false;
  for (; w; w = w->parent)
    if (w->handle == g_locked) return true;
  return false;
}

// Ends an internal paint request even if the procedure never called BeginPaint. An update region
// that was not validated keeps the window counted.
void PaintDispatched(HWND hwnd) {
  std::lock_guard lock(UserLock());
  if (Window* w = FindLocked(hwnd)) {
    w->internalPaint = false;
    Recount(w);
  }
}

bool FindPaintWindow(MessageQueue& queue, const MessageFilter& filter, HWND* hwnd) {
  // Parents come before their children, so what a parent paints over a child is repainted by the
  // child afterwards. A window whose frame alone needs drawing gets WM_NCPAINT on the way, when
  // its turn comes (a procedure that validates without BeginPaint still gets its frame drawn).
  for (;;) {
    // A quick way out that avoids the lock and the walk over the window tree.
    if (queue.PaintCount() <= 0) return false;
    HWND frameOnly = nullptr;
    {
      std::lock_guard lock(UserLock());
      std::vector<Window*> all;
      CollectLocked(DesktopLocked(), all);
      for (Window* w : all) {
        if (w->queue.get() != &queue || !w->paintCounted || !IsVisibleLocked(w)) continue;
        if (w->update.IsEmpty() && !w->internalPaint) {
          // Cleared and recounted before the message is sent, so the next pass does not pick the
          // same window for the same request.
          w->frame = false;
          Recount(w);
          frameOnly = w->handle;
          break;
        }
        // Checked after the frame case, so the filter limits WM_PAINT but not the WM_NCPAINT sent
        // on the way.
        if (!filter.Matches(w->handle)) continue;
        *hwnd = w->handle;
        return true;
      }
    }
    if (!frameOnly) return false;
    // Sent outside the lock. The procedure may change the window tree, so the loop then collects
    // the windows afresh.
    SendMessage(frameOnly, WM_NCPAINT, 1, 0);
  }
}

BOOL EraseWithClassBrush(HWND hwnd, HDC dc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w || !w->cls) return FALSE;
    brush = w->cls->background;
    client = ClientArea(w);
  }
  if (!brush || !dc) return FALSE;
  // COLOR_* + 1 stands for that system colour's brush.
  const auto value = reinterpret_cast<uintptr_t>(brush);
  // COLOR_WINDOW is 5, so a class background of 6 becomes GetSysColorBrush(5). Larger values are
  // taken as real brush handles.
  if (value <= 31) brush = GetSysColorBrush(static_cast<int>(value) - 1);
  FillRect(dc, &client, brush);
  return TRUE;
}

}  // namespace pictavo::user::detail

using namespace pictavo::user::detail;
namespace gdi = pictavo::gdi;

// A null window means every child of the desktop, redrawn whole: `rect` and `region` are ignored.
// Otherwise `region` takes precedence over `rect`.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!hwnd) {
    std::vector<HWND> tops;
    {
      std::lock_guard lock(UserLock());
      for (Window* w : DesktopLocked()->children) tops.push_back(w->handle);
    }
    for (HWND top : tops) RedrawWindow(top, nullptr, nullptr, flags);
    return TRUE;
  }
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_NOERASE | RDW_INTERNALPAINT)) {
      if (region) {
        const gdi::RegionData area = RegionFromHrgn(region);
        RedrawLocked(w, &area, flags);
      } else if (rect) {
        const gdi::RegionData area(*rect);
        RedrawLocked(w, &area, flags);
      } else {
        RedrawLocked(w, nullptr, flags);
      }
    }
  }
  // Runs after the lock is released, because it sends messages.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateNow(hwnd, flags);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// RDW_NOCHILDREN leaves the children's own update regions pending, and a pending frame also stays.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (!region) return ValidateRect(hwnd, nullptr);
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  bool empty = true;
  bool pendingErase = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    empty = w->update.IsEmpty();
    if (rect) *rect = empty ? RECT{} : w->update.Box();
    pendingErase = w->erase;
  }
  // The erase messages go out after `rect` is filled, so the results describe the state before any
  // handler ran.
  if (erase && pendingErase && !empty) UpdateNow(hwnd, RDW_ERASENOW | RDW_NOCHILDREN);
  return empty ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  std::vector<RECT> rects;
  int kind = NULLREGION;
  bool pendingErase = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return ERROR;
    rects = w->update.Rects();
    kind = w->update.Kind();
    pendingErase = w->erase;
  }
  // Whatever the caller's region held is dropped first, because the pieces are added with RGN_OR.
  SetRectRgn(region, 0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN piece = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
  }
  if (erase && pendingErase && kind != NULLREGION) UpdateNow(hwnd, RDW_ERASENOW | RDW_NOCHILDREN);
  return kind;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // RDW_ALLCHILDREN reaches the children even when a window has WS_CLIPCHILDREN.
  UpdateNow(hwnd, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
  HWND unlocked = nullptr;
  {
    std::lock_guard lock(UserLock());
    if (hwnd) {
      if (!GetLocked(hwnd)) return FALSE;
      // Locking the same window again succeeds; another window is refused until the first is
      // unlocked.
      if (g_locked && g_locked != hwnd) return FALSE;
      g_locked = hwnd;
      return TRUE;
    }
    if (!g_locked) return FALSE;
    unlocked = g_locked;
    g_locked = nullptr;
  }
  // What was drawn meanwhile was dropped: the window paints again.
  RedrawWindow(unlocked, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  gdi::RegionData update;
  bool frame = false;
  bool erase = false;
  uint64_t begun = 0;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return nullptr;
    begun = g_paintSerial;
    // If the serial was 7, `begun` is 7 and this window gets 8. A child that paints during the
    // messages below gets 9 or more; one that painted earlier has at most 7.
    g_paintedAt[hwnd] = ++g_paintSerial;
    update = w->update.Intersected(ClientArea(w));
    frame = w->frame;
    erase = w->erase;
    // The pending state is taken and cleared before any message is sent, so what the handlers
    // invalidate survives for a later WM_PAINT.
    w->update.Clear();
    w->frame = w->erase = w->internalPaint = false;
    Recount(w);
  }
  if (frame) SendMessage(hwnd, WM_NCPAINT, 1, 0);
  HDC dc = GetDCForUpdate(hwnd, update);
  if (!dc) return nullptr;
  paint->hdc = dc;
  paint->rcPaint = update.IsEmpty() ? RECT{} : update.Box();
  paint->fErase = FALSE;
  if (erase) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  // A window that does not clip its children paints over them, and they paint after it. A child
  // that painted meanwhile (a layout change made while the frame was drawn, with a nested update)
  // would stay covered: it paints again after its parent.
  if (!update.IsEmpty()) {
    std::lock_guard lock(UserLock());
    if (Window* w = FindLocked(hwnd); w && !(w->style & WS_CLIPCHILDREN)) {
      // Picks only the children whose number exceeds `begun`, those that began painting since this
      // call started.
      RedrawChildrenLocked(w, &update, RDW_INVALIDATE | RDW_ERASE, [begun](const Window* child) {
        const auto painted = g_paintedAt.find(child->handle);
        return painted != g_paintedAt.end() && painted->second > begun;
      });
    }
  }
  return dc;
}

// Only releases the DC; BeginPaint has already validated the window.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

// The shape is copied, then the caller's handle is deleted, so it must not be used after success.
// When 0 is returned the region has not been deleted and remains the caller's.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  bool topLevel = false;
  bool visible = false;
  HWND parent = nullptr;
  RECT oldRect{};
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w || w->isDesktop) return 0;
    if (region)
      w->shape = std::make_unique<gdi::RegionData>(RegionFromHrgn(region));
    else
      w->shape.reset();
    topLevel = IsTopLevel(w);
    visible = IsVisibleLocked(w);
    parent = w->parent ? w->parent->handle : nullptr;
    oldRect = w->rect;
  }
  // The window owns the region from now on.
  if (region) DeleteObject(region);
  if (topLevel) {
    if (auto display = CurrentDisplay()) display->WindowShapeChanged(hwnd);
  }
  if (redraw && visible) {
    // The parent and the windows under the old rectangle repaint too, since a new shape may
    // uncover parts this child used to hide.
    if (!topLevel && parent)
      RedrawWindow(parent, &oldRect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  std::vector<RECT> rects;
  int kind = ERROR;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    // ERROR covers a window without a shape as well as a null `region`, and the caller's region is
    // then left unchanged.
    if (!w || !w->shape || !region) return ERROR;
    rects = w->shape->Rects();
    kind = w->shape->Kind();
  }
  SetRectRgn(region, 0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN piece = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
  }
  return kind;
}
