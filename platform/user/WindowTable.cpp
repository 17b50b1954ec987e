/*
 * Keeps the records behind window handles and answers questions about the window tree: lookup,
 * z-order, visibility and coordinates. InsertLocked gives a record its handle, LinkLocked places
 * it among a parent's children, and UnlinkLocked followed by RemoveLocked takes it out again. The
 * table owns the records, while parent and child links are plain pointers to them. The functions
 * ending in Locked take no lock themselves, so the caller holds UserLock() around them and for as
 * long as it uses the pointers they return.
 */
#include "platform/user/WindowTable.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/Styles.h"
#include "platform/user/ClassTable.h"
#include "platform/user/CrossProcessInternal.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/UserInternal.h"

namespace pictavo::user::detail {
namespace {

// Handle values: this process's tag above the serial number. Serials run through their whole range
// before they wrap, skipping values still in use, so a stale handle is not soon reused.
using foreign::kSerialBits;
constexpr uint32_t kSerialMask = (1u << kSerialBits) - 1;

// 0 until this process claims its tag with its first window.
std::atomic<uint32_t> g_claimedTag{0};

// The tag is claimed once, on the first call, and then stays the same. The copy in g_claimedTag
// lets IsForeignWindowHandle test a handle without claiming a tag.
uint32_t ProcessTag() {
  static const uint32_t tag = [] {
    const uint32_t claimed = foreign::ClaimTag(static_cast<uint32_t>(getpid()) % foreign::kTagCount + 1);
    g_claimedTag.store(claimed);
    return claimed;
  }();
  return tag;
}

// A value wider than 32 bits becomes 0 rather than being cut to its low half, which could match a
// real window. No window has the value 0, because serials start at 1.
uint32_t ValueOf(HWND hwnd) {
  const auto value = reinterpret_cast<uintptr_t>(hwnd);
  return value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(value);
}

class Table {
 public:
  Window* Find(HWND hwnd) const {
    auto it = m_windows.find(ValueOf(hwnd));
    return it == m_windows.end() ? nullptr : it->second.get();
  }

  Window* Insert(std::unique_ptr<Window> window) {
    uint32_t value = 0;
    // From m_serial 0 the first window gets serial 1. After kSerialMask the sum wraps to 0, which
    // is skipped, and the loop passes over serials of windows still in the table.
    do {
      m_serial = (m_serial + 1) & kSerialMask;
      if (m_serial == 0) m_serial = 1;
      value = (ProcessTag() << kSerialBits) | m_serial;
    } while (m_windows.count(value));
    window->handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    Window* raw = window.get();
    m_windows.emplace(value, std::move(window));
    return raw;
  }

  std::unique_ptr<Window> Remove(HWND hwnd) {
    auto it = m_windows.find(ValueOf(hwnd));
    if (it == m_windows.end()) return nullptr;
    auto window = std::move(it->second);
    m_windows.erase(it);
    return window;
  }

  std::vector<Window*> All() const {
    std::vector<Window*> out;
    out.reserve(m_windows.size());
    for (auto& [value, window] : m_windows) out.push_back(window.get());
    return out;
  }

  Window* Desktop() {
    if (!m_desktop) {
      auto desktop = std::make_unique<Window>();
      desktop->isDesktop = true;
      desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
      desktop->proc = nullptr;  // DefWindowProc
      desktop->text = "";
      const SIZE size = DesktopSize();
      desktop->rect = RECT{0, 0, size.cx, size.cy};
      desktop->client = desktop->rect;
      // Calls Insert directly, since InsertLocked would ask for the desktop again while m_desktop
      // is still null and never finish.
      m_desktop = Insert(std::move(desktop));
    }
    return m_desktop;
  }

 private:
  // Each record is allocated on its own, so Window pointers survive a rehash of the map. They end
  // when the owner returned by Remove is dropped.
  std::unordered_map<uint32_t, std::unique_ptr<Window>> m_windows;
  uint32_t m_serial = 0;
  Window* m_desktop = nullptr;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives the static destructors of callers
  return *table;
}

}  // namespace

std::mutex& UserLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

Window* FindLocked(HWND hwnd) {
  return hwnd ? TheTable().Find(hwnd) : nullptr;
}

Window* GetLocked(HWND hwnd) {
  Window* w = FindLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

Window* DesktopLocked() {
  return TheTable().Desktop();
}

Window* InsertLocked(std::unique_ptr<Window> window) {
  TheTable().Desktop();  // the desktop takes the first handle
  return TheTable().Insert(std::move(window));
}

std::unique_ptr<Window> RemoveLocked(HWND hwnd) {
  return TheTable().Remove(hwnd);
}

std::vector<Window*> AllWindowsLocked() {
  return TheTable().All();
}

bool IsTopLevel(const Window* w) {
  return w && w->parent && w->parent->isDesktop;
}

Window* TopLevelOf(Window* w) {
  while (w && w->parent && !w->parent->isDesktop) w = w->parent;
  return w;
}

bool IsAncestor(const Window* ancestor, const Window* w) {
  for (const Window* p = w ? w->parent : nullptr; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

bool IsVisibleLocked(const Window* w) {
  // A chain that ends without reaching the desktop, as for an unlinked window, leaves w null and
  // counts as not visible.
  for (; w && !w->isDesktop; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

bool IsEnabledLocked(const Window* w) {
  return w && !(w->style & WS_DISABLED);
}

// Adds up client offsets from the window to its top-level window. A child client at (10, 20)
// inside a top-level client at (100, 50) gives (110, 70).
POINT ClientOriginLocked(const Window* w) {
  POINT origin{0, 0};
  for (; w && !w->isDesktop; w = w->parent) {
    origin.x += w->client.left;
    origin.y += w->client.top;
  }
  return origin;
}

RECT WindowRectScreenLocked(const Window* w) {
  if (!w || w->isDesktop) return w ? w->rect : RECT{};
  const POINT origin = ClientOriginLocked(w->parent);
  return Offset(w->rect, origin.x, origin.y);
}

RECT ClientRectScreenLocked(const Window* w) {
  if (!w || w->isDesktop) return w ? w->client : RECT{};
  // The client rectangle is already relative to the parent's client area, so the parent's origin
  // is added. The window's own origin would count its client offset twice.
  const POINT origin = ClientOriginLocked(w->parent);
  return Offset(w->client, origin.x, origin.y);
}

RECT RectInTopLevelLocked(const Window* w) {
  const Window* top = TopLevelOf(const_cast<Window*>(w));
  const RECT screen = WindowRectScreenLocked(w);
  const RECT topScreen = WindowRectScreenLocked(top);
  return Offset(screen, -topScreen.left, -topScreen.top);
}

POINT ClientOriginInTopLevelLocked(const Window* w) {
  const Window* top = TopLevelOf(const_cast<Window*>(w));
  const RECT client = ClientRectScreenLocked(w);
  const RECT topScreen = WindowRectScreenLocked(top);
  return POINT{client.left - topScreen.left, client.top - topScreen.top};
}

void UnlinkLocked(Window* w) {
  if (!w->parent) return;
  auto& siblings = w->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  w->parent = nullptr;
}

// The window must be unlinked first, because it is not removed from an earlier child list here.
// With desktop children T1, T2, N1, N2, of which the T windows are topmost, a normal window placed
// after T1 is clamped to index 2, just above N1. A topmost one sent to the bottom also lands at
// index 2, just below T2. An `after` that is not among the siblings means the top of the band.
void LinkLocked(Window* w, Window* parent, HWND after) {
  auto& siblings = parent->children;
  w->parent = parent;
  const bool topmost = (w->exStyle & WS_EX_TOPMOST) && parent->isDesktop;
  auto isTopmost = [&](const Window* s) { return parent->isDesktop && (s->exStyle & WS_EX_TOPMOST); };
  // Topmost windows stay above the others: the band a window may be placed in.
  auto bandBegin = siblings.begin();
  auto bandEnd = siblings.end();
  if (parent->isDesktop) {
    auto firstNormal =
        std::find_if(siblings.begin(), siblings.end(), [&](Window* s) { return !isTopmost(s); });
    if (topmost)
      bandEnd = firstNormal;
    else
      bandBegin = firstNormal;
  }
  auto position = bandBegin;
  if (after == reinterpret_cast<HWND>(1)) {  // HWND_BOTTOM
    position = bandEnd;
  } else if (after) {
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](Window* s) { return s->handle == after; });
    if (it != siblings.end()) position = std::clamp(it + 1, bandBegin, bandEnd);
  }
  siblings.insert(position, w);
}

void CollectLocked(Window* root, std::vector<Window*>& out) {
  for (Window* child : root->children) {
    out.push_back(child);
    CollectLocked(child, out);
  }
}

bool IsOwnThread(const Window* w) {
  // Without a queue there is no thread to compare, so only the desktop counts as the caller's own.
  if (!w || !w->queue) return w && w->isDesktop;
  return w->queue->IsCurrent();
}

}  // namespace pictavo::user::detail

namespace pictavo::user {
bool IsForeignWindowHandle(HWND hwnd) {
  // A process that has made no window yet has no tag: every tagged handle is another's.
  const uint32_t tag = detail::ValueOf(hwnd) >> detail::kSerialBits;
  return tag >= 1 && tag <= detail::foreign::kTagCount && tag != detail::g_claimedTag.load();
}
}  // namespace pictavo::user
