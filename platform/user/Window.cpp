// Window creation and destruction, the tree, window longs, text, properties and enumeration.
#include "platform/user/Window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Unicode.h"
#include "platform/user/ClassTable.h"
#include "platform/user/CrossProcessInternal.h"
#include "platform/user/DialogInternal.h"
#include "platform/user/Display.h"
#include "platform/user/Hooks.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Monitors.h"
#include "platform/user/Paint.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Where the next top-level window at CW_USEDEFAULT goes: a cascade from the corner of the
// primary monitor's work area.
int g_cascade = 0;  // guarded by UserLock()

// Replaces CW_USEDEFAULT in place. The x value decides for y too and the width for the height, so
// a y or height passed beside a default is discarded. Children get zeros; g_cascade requires
// UserLock() for the rest.
void PlaceDefault(bool child, int& x, int& y, int& cx, int& cy) {
  if (child) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
    return;
  }
  if (x != CW_USEDEFAULT && cx != CW_USEDEFAULT) return;
  const RECT work = PrimaryMonitor().work;
  if (x == CW_USEDEFAULT) {
    // Eight steps of 26 pixels, then around again: the first window lies 26 pixels inside the work
    // area's corner, the eighth 208, and the ninth 26 again.
    const int step = (g_cascade++ % 8) * 26;
    x = work.left + 26 + step;
    y = work.top + 26 + step;
  }
  if (cx == CW_USEDEFAULT) {
    // Three quarters of the work area: 1920 x 1040 gives a window of 1440 x 780.
    cx = (work.right - work.left) * 3 / 4;
    cy = (work.bottom - work.top) * 3 / 4;
  }
}

// Frees a window's record: it is unlinked and its handle becomes invalid. Returns the record,
// which the caller lets go after releasing the lock.
std::unique_ptr<Window> FreeLocked(Window* w) {
  // Children created while the window was being destroyed go with it.
  while (!w->children.empty()) {
    // FreeLocked unlinks the child from this list, which is what shortens the list and ends the
    // loop.
    Window* child = w->children.back();
    auto record = FreeLocked(child);
  }
  // Owner links are plain pointers, so windows that outlive their owner must have them cleared
  // before the record goes.
  for (Window* other : AllWindowsLocked())
    if (other->owner == w) other->owner = nullptr;
  ForgetWindowLocked(w);
  ReleasePaintStateLocked(w);
  if (w->queue) {
    w->queue->DropWindow(w->handle);
    if (w->queue->focus == w->handle) w->queue->focus = nullptr;
    if (w->queue->active == w->handle) w->queue->active = nullptr;
  }
  ForgetWindowInput(w->handle);
  if (w->cls) --w->cls->windows;
  UnlinkLocked(w);
  // Removal comes last because the steps above still use the record and its handle.
  return RemoveLocked(w->handle);
}

// Lists a window before its descendants. DestroyWindow walks the result forwards to reach parents
// first and backwards to reach children first. The tree must not change meanwhile, so UserLock()
// is held.
void PreOrder(Window* w, std::vector<HWND>& out) {
  out.push_back(w->handle);
  for (Window* child : w->children) PreOrder(child, out);
}

// Climbs from parent to parent, reporting the original window and its id at each level. The climb
// ends at a window that is not a child, has WS_EX_NOPARENTNOTIFY, or sits directly on the desktop.
// The lock is dropped around each send, since the receiving procedure may call back into the
// window functions, and the links are read afresh afterwards.
void SendParentNotify(HWND hwnd, UINT event) {
  HWND child = hwnd;
  for (;;) {
    HWND parent = nullptr;
    UINT_PTR id = 0;
    {
      std::lock_guard lock(UserLock());
      Window* w = FindLocked(child);
      if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) || !w->parent ||
          w->parent->isDesktop)
        return;
      parent = w->parent->handle;
      id = FindLocked(hwnd)->id;
    }
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(hwnd));
    child = parent;
  }
}

// The creation failed after the window got a handle: it goes without WM_DESTROY.
void AbandonCreation(HWND hwnd, bool sendNcDestroy) {
  if (sendNcDestroy) SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // Declared before the lock so that it is destroyed after it: the record's destructor then runs
  // with UserLock() released.
  std::unique_ptr<Window> record;
  std::lock_guard lock(UserLock());
  if (Window* w = FindLocked(hwnd)) record = FreeLocked(w);
}

// A null class or window name matches everything. Classes are compared by registration and titles
// without regard to case; the title is the stored text, and no WM_GETTEXT is sent.
bool NameMatches(const Window* w, LPCSTR className, LPCSTR windowName) {
  if (className) {
    auto c = FindClassLocked(className);
    if (!c || c != w->cls) return false;
  }
  return !windowName || unicode::EqualsNoCase(w->text, windowName);
}

LONG_PTR ReadExtra(const Window* w, int index, size_t size, bool* ok) {
  // The whole value has to fit: with 8 extra bytes, a 4-byte read at index 4 passes (4 + 4 = 8)
  // and one at index 6 fails (10). Callers pass non-negative indexes, as the cast would turn a
  // negative one into a huge offset.
  if (static_cast<size_t>(index) + size > w->extra.size()) {
    *ok = false;
    return 0;
  }
  *ok = true;
  if (size == sizeof(LONG)) {
    LONG v;
    // The caller chooses the byte offset, which may be unaligned for the type, hence a copy
    // instead of a cast pointer.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  LONG_PTR v;
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

// Non-negative indexes address the class's extra bytes, with size choosing a 4-byte or a
// pointer-sized read. Negative ones name fields of the record, and size plays no part there.
LONG_PTR GetLong(HWND hwnd, int index, size_t size) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    bool ok = false;
    const LONG_PTR v = ReadExtra(w, index, size, &ok);
    if (!ok) SetLastError(ERROR_INVALID_INDEX);
    return v;
  }
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: {
      const Window* p = (w->style & WS_CHILD) ? w->parent : w->owner;
      return p && !p->isDesktop ? reinterpret_cast<LONG_PTR>(p->handle) : 0;
    }
    case GWL_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      // Going through LONG sign-extends the value, so a style with its top bit set, such as
      // WS_POPUP, comes out negative here just as it does from the 32-bit function.
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_USERDATA:
      return w->userData;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// Passed by address with WM_STYLECHANGING and WM_STYLECHANGED, so the order and width of the
// fields are fixed by what message handlers expect.
struct StyleStruct {
  DWORD styleOld;
  DWORD styleNew;
};

// Styles take a path of their own because they send messages, which must happen with UserLock()
// released; the other values change in one locked step. Both paths return the previous value, and
// 0 can mean either failure or a previous value of 0.
LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t size) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    DWORD old = 0;
    {
      std::lock_guard lock(UserLock());
      Window* w = GetLocked(hwnd);
      if (!w) return 0;
      old = index == GWL_STYLE ? w->style : w->exStyle;
    }
    StyleStruct change{old, static_cast<DWORD>(value)};
    // The handler may edit styleNew through the pointer; the edited value is the one stored below.
    SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    bool visibilityChanged = false;
    {
      std::lock_guard lock(UserLock());
      // Looked up again because the handler may have destroyed the window while the lock was free.
      Window* w = GetLocked(hwnd);
      if (!w) return 0;
      DWORD& style = index == GWL_STYLE ? w->style : w->exStyle;
      // The exclusive or leaves the bits that differ, so WS_VISIBLE survives only if this call
      // turns it on or off. It has to be computed before the new style overwrites the old one.
      visibilityChanged = index == GWL_STYLE && IsTopLevel(w) && ((style ^ change.styleNew) & WS_VISIBLE);
      style = change.styleNew;
    }
    // A top-level window shown or hidden by its style bit alone (a later ShowWindow then finds
    // nothing to change) must reach the screen all the same: a display with native windows maps
    // them only when told.
    if (visibilityChanged)
      if (auto display = CurrentDisplay()) display->WindowShown(hwnd, (change.styleNew & WS_VISIBLE) != 0);
    SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(static_cast<LONG>(old));
  }
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    bool ok = false;
    const LONG_PTR old = ReadExtra(w, index, size, &ok);
    if (!ok) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    // A 32-bit write touches four bytes only, leaving whatever the program keeps in the
    // neighbouring ones.
    if (size == sizeof(LONG)) {
      const LONG v = static_cast<LONG>(value);
      std::memcpy(w->extra.data() + index, &v, sizeof v);
    } else {
      std::memcpy(w->extra.data() + index, &value, sizeof value);
    }
    return old;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_HWNDPARENT: {
      if (w->style & WS_CHILD) {
        old = reinterpret_cast<LONG_PTR>(w->parent->handle);
        return old;  // a child's parent changes with SetParent only
      }
      old = w->owner ? reinterpret_cast<LONG_PTR>(w->owner->handle) : 0;
      Window* owner = FindLocked(reinterpret_cast<HWND>(value));
      // Ownership runs between top-level windows, so a child given as owner stands for its
      // top-level window. A handle that is not found, null included, clears the owner.
      w->owner = owner ? TopLevelOf(owner) : nullptr;
      // A window owning itself would make the owner walk in GetAncestor endless.
      if (w->owner == w) w->owner = nullptr;
      return old;
    }
    case GWL_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// Properties have two separate kinds of key: an atom, stored with an empty name, or a case-folded
// string. The pointer returned leads into w->props, so it holds only until that vector changes or
// UserLock() is released.
Prop* FindProp(Window* w, LPCSTR name) {
  const bool atom = IS_INTRESOURCE(name);
  // An atom is not an address, so it must not be read as a string.
  const std::string key = atom ? std::string() : unicode::FoldCase(name);
  for (Prop& p : w->props) {
    if (atom ? (p.name.empty() && p.atom == reinterpret_cast<ULONG_PTR>(name)) : p.name == key) return &p;
  }
  return nullptr;
}

// Copies handles, not pointers, because the callbacks run after the lock is released and may
// destroy windows. A stale handle can be tested with IsWindow; a stale pointer cannot.
std::vector<HWND> Snapshot(const std::vector<Window*>& windows) {
  std::vector<HWND> out;
  out.reserve(windows.size());
  for (Window* w : windows) out.push_back(w->handle);
  return out;
}

// Runs the callback over a snapshot, with UserLock() released. Windows destroyed since the
// snapshot are skipped, and windows created since are not visited.
BOOL Enumerate(const std::vector<HWND>& handles, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (HWND hwnd : handles) {
    if (!IsWindow(hwnd)) continue;
    if (!proc(hwnd, lParam)) break;
  }
  return TRUE;
}

}  // namespace

void DestroyThreadWindows(MessageQueue& queue) {
  std::vector<HWND> topLevels;
  std::vector<std::unique_ptr<Window>> freed;
  {
    std::lock_guard lock(UserLock());
    std::vector<Window*> all;
    CollectLocked(DesktopLocked(), all);
    std::vector<HWND> mine;
    for (Window* w : all)
      if (w->queue.get() == &queue) mine.push_back(w->handle);
    // Deepest first, so a child goes before its parent.
    for (auto it = mine.rbegin(); it != mine.rend(); ++it) {
      Window* w = FindLocked(*it);
      // FreeLocked takes remaining children along with their parent, so a handle collected above
      // may already be gone.
      if (!w) continue;
      // Asked before FreeLocked, which unlinks the window from the parent that decides the answer.
      if (IsTopLevel(w)) topLevels.push_back(w->handle);
      freed.push_back(FreeLocked(w));
    }
  }
  // The records are destroyed and the display is told once the lock is free.
  freed.clear();
  if (auto display = CurrentDisplay())
    for (HWND hwnd : topLevels) display->WindowDestroyed(hwnd);
}

}  // namespace pictavo::user::detail

using namespace pictavo::user::detail;

// Inserts a hidden record under the lock, then lets the window take shape through messages:
// WM_GETMINMAXINFO for framed top-level windows, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE
// and WM_MOVE. The display and the parent hear of it next, and showing comes last. A handler may
// destroy the window at one of these steps, so the code looks the handle up again instead of
// keeping the record pointer.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND hwndParent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto queue = MessageQueue::CurrentShared();
  const bool child = (style & WS_CHILD) != 0;
  // A top-level window that is not a pop-up has a caption; top-level windows clip their siblings.
  if (!child) {
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
    style |= WS_CLIPSIBLINGS;
  }
  HWND hwnd = nullptr;
  // Keeps the visible, minimized and maximized bits that the record is stored without.
  // CREATESTRUCT reports them, and the ShowWindow choice at the end depends on them.
  const DWORD initialStyle = style;
  CREATESTRUCT cs{};
  {
    std::lock_guard lock(UserLock());
    auto cls = FindClassLocked(className);
    if (!cls) return nullptr;
    Window* parent = DesktopLocked();
    Window* owner = nullptr;
    if (child) {
      if (!hwndParent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
      parent = GetLocked(hwndParent);
      if (!parent) return nullptr;
    } else if (hwndParent && hwndParent != HWND_DESKTOP) {
      owner = GetLocked(hwndParent);
      if (!owner) return nullptr;
      // The desktop counts as no owner, and a child passed as owner is replaced by its top-level
      // window.
      owner = owner->isDesktop ? nullptr : TopLevelOf(owner);
    }
    // Defaults are resolved before CREATESTRUCT is filled, so hooks and handlers see real
    // coordinates and not CW_USEDEFAULT.
    PlaceDefault(child, x, y, width, height);
    auto record = std::make_unique<Window>();
    record->queue = queue;
    record->cls = cls;
    record->proc = cls->proc;
    // Visibility and the minimized/maximized states are applied once the window exists.
    record->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    record->exStyle = exStyle;
    record->id = reinterpret_cast<UINT_PTR>(menu);
    record->instance = instance;
    record->owner = owner;
    record->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    // A negative size counts as zero: x = 10 with width -5 gives left = right = 10.
    record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    record->client = record->rect;
    record->normalRect = record->rect;
    Window* w = InsertLocked(std::move(record));
    // Balanced by the decrement in FreeLocked, which the failure paths below reach as well.
    ++cls->windows;
    // Children go below their siblings, so creation order is z-order and tab order.
    LinkLocked(w, parent, child ? HWND_BOTTOM : HWND_TOP);
    hwnd = w->handle;
    cs = CREATESTRUCT{
        param,      instance,  menu,   hwndParent, height, width, y, x, static_cast<LONG>(initialStyle),
        windowName, className, exStyle};
  }

  foreign::Listen(hwnd);  // a process with windows answers other copies from now on
  if (HasHooks(WH_CBT)) {
    CBT_CREATEWND cbt{&cs, HWND_TOP};
    // A non-zero answer vetoes the window. WM_NCCREATE has not been sent yet, so the window goes
    // without WM_NCDESTROY.
    if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
      AbandonCreation(hwnd, false);
      return nullptr;
    }
    std::lock_guard lock(UserLock());
    if (Window* w = FindLocked(hwnd)) {
      // The hook receives a pointer to cs and may have changed the position or size, so the
      // rectangles are rebuilt from it.
      w->rect = RECT{cs.x, cs.y, cs.x + std::max(cs.cx, 0), cs.y + std::max(cs.cy, 0)};
      w->client = w->rect;
      w->normalRect = w->rect;
    }
  }

  if (!child && (style & (WS_THICKFRAME | WS_CAPTION))) {
    MINMAXINFO info{};
    const SIZE desktop = DesktopSize();
    info.ptMaxSize = POINT{desktop.cx, desktop.cy};
    // The proposed tracking limit is a little larger than the desktop: 1920 x 1080 gives 1932 x
    // 1092. The window procedure may change these figures before TrackedSize applies them.
    info.ptMaxTrackSize = POINT{desktop.cx + 12, desktop.cy + 12};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    std::lock_guard lock(UserLock());
    if (Window* w = FindLocked(hwnd)) {
      const SIZE size = TrackedSize(info, SIZE{Width(w->rect), Height(w->rect)});
      w->rect.right = w->rect.left + size.cx;
      w->rect.bottom = w->rect.top + size.cy;
      w->client = w->rect;
      w->normalRect = w->rect;
    }
  }

  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // The procedure has seen WM_NCCREATE, so it gets WM_NCDESTROY to release what it attached, but
    // no WM_DESTROY. The check covers a handler that destroyed the window itself.
    if (IsWindow(hwnd)) AbandonCreation(hwnd, true);
    return nullptr;
  }

  RECT client{};
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w) return nullptr;
    client = w->rect;
  }
  // With FALSE, the message carries a single rectangle: the window's goes in and the client area's
  // comes out, in the same coordinates.
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w) return nullptr;
    w->client = Intersect(client, w->rect);
    // A frame can leave no client area: a window from 100 to 102 with 4-pixel borders yields 104
    // to 98. The client then becomes an empty rectangle at the returned corner, so widths and
    // heights are zero, not negative.
    if (Empty(w->client)) w->client = RECT{client.left, client.top, client.left, client.top};
  }

  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // Unlike a refused WM_NCCREATE, this is a full destruction, with WM_DESTROY sent, since the
    // procedure may already have made children and other resources.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  bool topLevel = false;
  RECT clientRect{};
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    // A handler may have started the destruction without finishing it, so a record that is still
    // found is not enough.
    if (!w || w->destroying) return nullptr;
    clientRect = w->client;
    topLevel = IsTopLevel(w);
  }
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(clientRect), Height(clientRect)));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(clientRect.left, clientRect.top));
  if (!IsWindow(hwnd)) return nullptr;
  // The display learns of a top-level window only after WM_CREATE has succeeded, and before
  // ShowWindow, so a refused window does not appear there.
  if (topLevel)
    if (auto display = CurrentDisplay()) display->WindowCreated(hwnd);
  if (child) SendParentNotify(hwnd, WM_CREATE);
  if (initialStyle & WS_VISIBLE) {
    if (initialStyle & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (initialStyle & WS_MINIMIZE)
      ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else
      ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Works in a fixed order: hook, parent notice, hiding, owned windows, WM_DESTROY from the top
// down, WM_NCDESTROY and freeing from the bottom up, and the display last. Only the owning thread
// may call it. Messages go out with the lock released, so each stage starts from handles and looks
// the windows up again.
BOOL DestroyWindow(HWND hwnd) {
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    if (w->isDesktop || !IsOwnThread(w)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler that calls DestroyWindow again on the same window gets success at once instead of
    // a second round of messages.
    if (w->destroying) return TRUE;
  }
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;

  bool child = false;
  bool visible = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    // The hook ran without the lock and may have destroyed the window: gone gives FALSE, already
    // under way gives TRUE.
    if (!w || w->destroying) return w != nullptr;
    w->destroying = true;
    child = (w->style & WS_CHILD) != 0;
    visible = (w->style & WS_VISIBLE) != 0;
  }
  if (child) SendParentNotify(hwnd, WM_DESTROY);
  // Hiding comes while the window is still whole. For a child, SWP_NOACTIVATE keeps this from
  // disturbing the activation.
  if (visible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (child ? SWP_NOACTIVATE : 0));

  // Owned windows go first.
  std::vector<HWND> owned;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    // The desktop's own children are enough to search, since SetLong and CreateWindowEx give
    // owners to top-level windows. Handles are gathered first because destroying one changes this
    // list.
    for (Window* other : DesktopLocked()->children)
      if (w && other->owner == w) owned.push_back(other->handle);
  }
  for (HWND o : owned)
    if (IsWindow(o)) DestroyWindow(o);

  std::vector<HWND> tree;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w) return TRUE;
    PreOrder(w, tree);
    // Marking the whole tree makes a DestroyWindow on a descendant, called from a handler below,
    // return at once; the loops here will reach it anyway.
    for (HWND h : tree) FindLocked(h)->destroying = true;
  }
  // Focus and capture leave the windows while they can still be told.
  const HWND focus = GetFocus();
  if (focus && std::find(tree.begin(), tree.end(), focus) != tree.end()) SetFocus(nullptr);
  const HWND capture = GetCapture();
  if (capture && std::find(tree.begin(), tree.end(), capture) != tree.end()) ReleaseCapture();
  // Parents hear WM_DESTROY before their children, so a parent's handler can still read its
  // controls.
  for (HWND h : tree)
    if (IsWindow(h)) SendMessage(h, WM_DESTROY, 0, 0);

  std::vector<HWND> topLevels;
  // The reverse order frees children first, so a parent's WM_NCDESTROY arrives when the children
  // listed here are gone.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    if (!IsWindow(*it)) continue;
    SendMessage(*it, WM_NCDESTROY, 0, 0);
    // Lives outside the locked block so that the record is destroyed after UserLock() is released.
    std::unique_ptr<Window> record;
    {
      std::lock_guard lock(UserLock());
      Window* w = FindLocked(*it);
      if (!w) continue;
      if (IsTopLevel(w)) topLevels.push_back(w->handle);
      record = FreeLocked(w);
    }
  }
  if (auto display = CurrentDisplay())
    for (HWND h : topLevels) display->WindowDestroyed(h);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  // Handles of other processes' windows are not in this table and are checked through their own
  // channel.
  if (pictavo::user::IsForeignWindowHandle(hwnd)) return foreign::IsWindow(hwnd);
  std::lock_guard lock(UserLock());
  return FindLocked(hwnd) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->queue ? w->queue->ThreadId() : 0;
}

HWND GetDesktopWindow() {
  std::lock_guard lock(UserLock());
  return DesktopLocked()->handle;
}

// The style decides the meaning: a child reports its parent, a pop-up its owner. A window with
// neither style gives null even if it has an owner; GetWindow with GW_OWNER reports that one.
HWND GetParent(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w || w->isDesktop) return nullptr;
  if (w->style & WS_CHILD) return w->parent && !w->parent->isDesktop ? w->parent->handle : nullptr;
  if (w->style & WS_POPUP) return w->owner ? w->owner->handle : nullptr;
  return nullptr;
}

// Moves the window within the tree, putting it on top of its new siblings; null means the desktop.
// The style bits stay as they were, so WS_CHILD is for the caller to change. Returns the former
// parent, which is the desktop's handle for a window that was top-level.
HWND SetParent(HWND hwnd, HWND newParent) {
  HWND old = nullptr;
  bool wasTopLevel = false;
  bool nowTopLevel = false;
  bool visible = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w || w->isDesktop) return nullptr;
    Window* parent = newParent ? GetLocked(newParent) : DesktopLocked();
    if (!parent) return nullptr;
    // Hanging a window below itself or its own descendant would cut a loop off from the tree.
    if (parent == w || IsAncestor(w, parent)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    old = w->parent->handle;
    wasTopLevel = IsTopLevel(w);
    visible = (w->style & WS_VISIBLE) != 0;
    UnlinkLocked(w);
    LinkLocked(w, parent, HWND_TOP);
    nowTopLevel = IsTopLevel(w);
    // A surface belongs to a top-level window, so one that has stopped being top-level gives its
    // own up.
    if (!nowTopLevel) w->surface.reset();
  }
  auto display = CurrentDisplay();
  // The display deals in top-level windows: becoming a child looks like destruction to it, and
  // leaving a parent like creation. A visible window must also be reported as shown, because no
  // ShowWindow follows.
  if (display && wasTopLevel && !nowTopLevel) display->WindowDestroyed(hwnd);
  if (display && nowTopLevel && !wasTopLevel) {
    display->WindowCreated(hwnd);
    if (visible) display->WindowShown(hwnd, true);
  }
  if (old && !IsWindow(old)) old = nullptr;
  if (visible) {
    // The old parent repaints the area uncovered there; the window itself needs its frame redrawn
    // as well.
    if (old) RedrawWindow(old, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return nullptr;
  auto sibling = [&](int delta) -> HWND {
    if (!w->parent) return nullptr;
    auto& s = w->parent->children;
    auto it = std::find(s.begin(), s.end(), w);
    if (it == s.end()) return nullptr;
    // The index is signed, so the step before the first sibling gives -1 and fails the range test
    // instead of wrapping around.
    const auto index = (it - s.begin()) + delta;
    return index >= 0 && index < static_cast<long>(s.size()) ? s[static_cast<size_t>(index)]->handle
                                                             : nullptr;
  };
  switch (relation) {
    case GW_HWNDFIRST:
      return w->parent && !w->parent->children.empty() ? w->parent->children.front()->handle : nullptr;
    case GW_HWNDLAST:
      return w->parent && !w->parent->children.empty() ? w->parent->children.back()->handle : nullptr;
    case GW_HWNDNEXT:
      return sibling(1);
    case GW_HWNDPREV:
      return sibling(-1);
    case GW_OWNER:
      return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
      for (Window* other : DesktopLocked()->children)
        if (other->owner == w && (other->style & WS_VISIBLE) && !(other->style & WS_DISABLED))
          return other->handle;
      return nullptr;
    default:
      SetLastError(ERROR_INVALID_GW_COMMAND);
      return nullptr;
  }
}

HWND GetNextWindow(HWND hwnd, UINT relation) {
  return GetWindow(hwnd, relation);
}

// GA_PARENT can return the desktop, unlike GetParent, and it ignores owners. GA_ROOT stops at the
// top-level window, and GA_ROOTOWNER goes on from there along the owners.
HWND GetAncestor(HWND hwnd, UINT relation) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w || w->isDesktop) return nullptr;
  switch (relation) {
    case GA_PARENT:
      return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
      return TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
      Window* root = TopLevelOf(w);
      while (root->owner) root = root->owner;
      return root->handle;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = hwnd ? GetLocked(hwnd) : DesktopLocked();
  if (!w || w->children.empty()) return nullptr;
  return w->children.front()->handle;
}

// The remembered pop-up is used only if it still exists, is visible and enabled, and has this
// window somewhere up its chain of owners. Otherwise the handle passed in comes back, so the
// result for a valid window is not null.
HWND GetLastActivePopup(HWND owner) {
  if (pictavo::user::IsForeignWindowHandle(owner)) return foreign::GetLastActivePopup(owner);
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(owner);
  if (!w) return nullptr;
  Window* popup = FindLocked(w->lastActivePopup);
  if (popup && popup != w && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED)) {
    for (Window* o = popup->owner; o; o = o->owner)
      if (o == w) return popup->handle;
  }
  return owner;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* p = FindLocked(parent);
  Window* w = FindLocked(hwnd);
  if (!p || !w) return FALSE;
  // The climb stops at the first window without WS_CHILD, so a pop-up does not count as a child of
  // its owner. The test starts at the parent: a window is not its own child.
  for (; w && (w->style & WS_CHILD); w = w->parent)
    if (w->parent == p) return TRUE;
  return FALSE;
}

// Searches direct children only; among duplicate ids the first in sibling order wins. Comparing as
// int lets an id of -1 match whether it was stored in 32 or in 64 bits.
HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(dialog);
  if (!w) return nullptr;
  for (Window* child : w->children)
    if (static_cast<int>(child->id) == id) return child->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w || !(w->style & WS_CHILD)) return 0;
  return static_cast<int>(w->id);
}

// Returns 32 bits. Where pointers are wider, a procedure, instance or handle read this way is cut
// short and needs GetWindowLongPtr.
LONG GetWindowLong(HWND hwnd, int index) {
  return static_cast<LONG>(GetLong(hwnd, index, sizeof(LONG)));
}
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetLong(hwnd, index, value, sizeof(LONG)));
}
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return GetLong(hwnd, index, sizeof(LONG_PTR));
}
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetLong(hwnd, index, value, sizeof(LONG_PTR));
}

// The text travels as WM_SETTEXT so that the window's procedure can react; the static control, for
// one, repaints on it. Null is sent as an empty string.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  // Written before the checks, so the buffer holds an empty string even when the handle turns out
  // invalid.
  text[0] = '\0';
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Asks for the length, then copies with one extra byte for the terminator: "Hello" reports 5, gets
// a 6-byte buffer and ends at size 5. The final size comes from the copy, as the text may have
// changed between the two messages.
std::string pictavo::user::WindowText(HWND hwnd) {
  std::string text(static_cast<size_t>(std::max(0, GetWindowTextLength(hwnd))) + 1, '\0');
  text.resize(
      static_cast<size_t>(std::max(0, GetWindowText(hwnd, text.data(), static_cast<int>(text.size())))));
  return text;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return FALSE;
  // An existing entry is overwritten, so a window holds one property per key and RemoveProp needs
  // to erase just one.
  if (Prop* p = FindProp(w, name)) {
    p->data = data;
    return TRUE;
  }
  Prop prop;
  if (IS_INTRESOURCE(name))
    prop.atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  else
    prop.name = pictavo::unicode::FoldCase(name);
  prop.data = data;
  w->props.push_back(std::move(prop));
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return nullptr;
  Prop* p = FindProp(w, name);
  return p ? p->data : nullptr;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  if (!w) return nullptr;
  Prop* p = FindProp(w, name);
  if (!p) return nullptr;
  HANDLE data = p->data;
  // The pointer is turned back into an index for erase. The data was read out first, since erasing
  // invalidates p.
  w->props.erase(w->props.begin() + (p - w->props.data()));
  return data;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = GetLocked(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
  }
  // Nothing to change: with enable FALSE on a disabled window both sides are true, and no messages
  // are sent.
  if (wasDisabled == !enable) return wasDisabled;
  // Sent while the window is still enabled, so it can end a drag or other mode before losing its
  // input.
  if (!enable) SendMessage(hwnd, WM_CANCELMODE, 0, 0);
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w) return wasDisabled;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    // The focus cannot stay in a disabled window.
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
      // The window is noted before SetFocus takes the focus away, as afterwards the handle would
      // no longer be known from GetFocus.
      pictavo::user::dialog::KeepFocusForReturn(hwnd, focus);
      SetFocus(nullptr);
    }
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  return w && IsVisibleLocked(w);
}

BOOL IsIconic(HWND hwnd) {
  if (pictavo::user::IsForeignWindowHandle(hwnd)) return foreign::IsIconic(hwnd);
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = GetLocked(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL IsWindowUnicode(HWND) {
  return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> handles;
  {
    std::lock_guard lock(UserLock());
    Window* w = parent ? GetLocked(parent) : DesktopLocked();
    if (!w) return FALSE;
    std::vector<Window*> all;
    CollectLocked(w, all);
    handles = Snapshot(all);
  }
  return Enumerate(handles, proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> handles;
  {
    std::lock_guard lock(UserLock());
    // The desktop's children are the top-level windows. The lock is released at the end of this
    // block, before the callbacks run.
    handles = Snapshot(DesktopLocked()->children);
  }
  return Enumerate(handles, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> handles;
  {
    std::lock_guard lock(UserLock());
    for (Window* w : DesktopLocked()->children)
      if (w->queue && w->queue->ThreadId() == threadId) handles.push_back(w->handle);
  }
  return Enumerate(handles, proc, lParam);
}

// The search starts after childAfter, which is itself excluded; a handle that is not among the
// parent's children matches nothing. Null means the desktop for the parent and the beginning for
// childAfter.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  std::lock_guard lock(UserLock());
  Window* p = parent ? GetLocked(parent) : DesktopLocked();
  if (!p) return nullptr;
  bool started = childAfter == nullptr;
  for (Window* w : p->children) {
    if (!started) {
      started = w->handle == childAfter;
      continue;
    }
    if (NameMatches(w, className, windowName)) return w->handle;
  }
  // Clears the last error, so a search without a match does not leave behind an error from an
  // earlier call.
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  return FindWindowEx(nullptr, nullptr, className, windowName);
}
