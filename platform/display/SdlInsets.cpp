// The sdl display's insets: on a Wayland desktop a client cannot place its windows, and a menu,
// a drop-down list or a tip made a window of its own opens where the compositor likes, far from
// its item, with the pointer mapped as if it were where the program put it. There, such a window
// is drawn inside the native window of the window it belongs to, at its place over it; the
// pointer over it is the pointer over that native window, so it lands on the items drawn there,
// and the keyboard stays where it was. That window is all the room such pop-ups have: they place
// themselves inside it (PopupRoom), or its edges would cut them.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/display/SdlInternal.h"
#include "platform/gdi/Surface.h"
#include "platform/user/User.h"

namespace pictavo::display {
namespace {

bool ClassIs(HWND hwnd, const char* name) {
  char buffer[64] = {};
  return GetClassName(hwnd, buffer, sizeof(buffer)) > 0 && std::strcmp(buffer, name) == 0;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

RECT Offset(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

// Pop-ups are drawn inside the window that hosts them, so its rectangle is their room: the
// owner's top-level window, or that window's own host when it is a pop-up itself.
bool SdlDisplay::PopupRoom(HWND owner, RECT* room) const {
  if (!m_wayland) return false;
  HWND host = GetAncestor(owner, GA_ROOT);
  for (int depth = 0; host && depth < 16; ++depth) {
    user::TopLevelWindow window;
    const HWND above = GetWindow(host, GW_OWNER);
    if (!above || !user::DescribeTopLevelWindow(host, &window) || !IsPopupKind(host, !window.shape.empty()))
      break;
    host = GetAncestor(above, GA_ROOT);
  }
  // A hidden window hosts nothing: its pop-ups get windows of their own.
  return host && IsWindowVisible(host) && GetWindowRect(host, room);
}

HWND SdlDisplay::InsetHost(HWND hwnd, const user::TopLevelWindow& window) {
  if (!m_wayland || !IsPopupKind(hwnd, !window.shape.empty())) return nullptr;
  HWND host = GetAncestor(GetWindow(hwnd, GW_OWNER), GA_ROOT);
  for (auto inset = m_insets.find(host); inset != m_insets.end(); inset = m_insets.find(host))
    host = inset->second.host;
  const Native* native = host ? Find(host) : nullptr;
  if (!native || !(native->shown || native->wantShown)) return nullptr;
  // Menus and lists open over and beside their items, clipped to the window they belong to
  // rather than far from them; another pop-up goes inside only when it fits there whole.
  const bool belongs =
      ClassIs(hwnd, "#32768") || ClassIs(hwnd, "ComboLBox") || ClassIs(hwnd, "tooltips_class32");
  return belongs || Inside(window.rect, native->rect) ? host : nullptr;
}

bool SdlDisplay::ShowInset(HWND hwnd, const user::TopLevelWindow& window) {
  auto inset = m_insets.find(hwnd);
  if (inset == m_insets.end()) {
    // A window once given a native window keeps it.
    if (Find(hwnd)) return false;
    const HWND host = InsetHost(hwnd, window);
    if (!host) return false;
    inset = m_insets.emplace(hwnd, Inset{host, window.rect}).first;
  } else {
    // Moved: what it covered shows again.
    const RECT was = std::exchange(inset->second.rect, window.rect);
    RedrawHost(inset->second.host, was);
  }
  RedrawHost(inset->second.host, window.rect);
  return true;
}

void SdlDisplay::DropInset(HWND hwnd) {
  for (auto it = m_insets.begin(); it != m_insets.end();) {
    if (it->second.host == hwnd)
      it = m_insets.erase(it);
    else
      ++it;
  }
  auto inset = m_insets.find(hwnd);
  if (inset == m_insets.end()) return;
  const Inset gone = inset->second;
  m_insets.erase(inset);
  RedrawHost(gone.host, gone.rect);
}

bool SdlDisplay::RedrawInset(HWND hwnd, const RECT& rect) {
  auto inset = m_insets.find(hwnd);
  if (inset == m_insets.end()) return false;
  const RECT& at = inset->second.rect;
  RedrawHost(inset->second.host, Offset(rect, at.left, at.top));
  return true;
}

void SdlDisplay::RedrawHost(HWND host, const RECT& desktopRect) {
  Native* native = Find(host);
  if (!native) return;
  Upload(*native, Offset(desktopRect, -native->rect.left, -native->rect.top));
}

std::shared_ptr<gdi::Surface> SdlDisplay::WithInsets(const Native& host,
                                                     std::shared_ptr<gdi::Surface> painted,
                                                     const RECT& area) {
  const bool any = std::any_of(m_insets.begin(), m_insets.end(),
                               [&](const auto& inset) { return inset.second.host == host.hwnd; });
  if (!any || !painted) return painted;
  std::shared_ptr<gdi::Surface> composed;
  for (const user::TopLevelWindow& w : user::TopLevelWindows()) {
    const auto inset = m_insets.find(w.hwnd);
    if (inset == m_insets.end() || inset->second.host != host.hwnd || !w.visible || !w.surface) continue;
    const RECT at = Offset(w.rect, -host.rect.left, -host.rect.top);
    const RECT clipped{std::max(at.left, area.left), std::max(at.top, area.top),
                       std::min(at.right, area.right), std::min(at.bottom, area.bottom)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) continue;
    if (!composed) {
      // The host's own pixels stay as they are: the inset goes over a copy.
      composed = std::make_shared<gdi::Surface>(painted->Width(), painted->Height());
      for (int y = 0; y < painted->Height(); ++y)
        std::copy_n(painted->Row(y).begin(), painted->Width(), composed->Row(y).begin());
    }
    std::vector<RECT> pieces = w.shape;
    if (pieces.empty()) pieces.push_back(w.surface->Bounds());
    for (const RECT& piece : pieces) {
      const RECT p = Offset(piece, at.left, at.top);
      const int left = std::max({p.left, clipped.left, 0});
      const int right = std::min({p.right, clipped.right, composed->Width(), at.left + w.surface->Width()});
      const int top = std::max({p.top, clipped.top, 0});
      const int bottom =
          std::min({p.bottom, clipped.bottom, composed->Height(), at.top + w.surface->Height()});
      for (int y = top; y < bottom && left < right; ++y)
        std::copy_n(w.surface->Row(y - at.top).begin() + (left - at.left), right - left,
                    composed->Row(y).begin() + left);
    }
  }
  return composed ? composed : painted;
}

std::shared_ptr<gdi::Surface> SdlDisplay::InsetReadBack(HWND hwnd) {
  const auto inset = m_insets.find(hwnd);
  if (inset == m_insets.end()) return nullptr;
  Native* host = Find(inset->second.host);
  const std::shared_ptr<gdi::Surface> shown = host ? ReadBack(host->hwnd) : nullptr;
  if (!shown) return nullptr;
  const RECT at = Offset(inset->second.rect, -host->rect.left, -host->rect.top);
  const RECT r{std::max<LONG>(at.left, 0), std::max<LONG>(at.top, 0),
               std::min<LONG>(at.right, shown->Width()), std::min<LONG>(at.bottom, shown->Height())};
  if (r.left >= r.right || r.top >= r.bottom) return nullptr;
  auto copy = std::make_shared<gdi::Surface>(r.right - r.left, r.bottom - r.top);
  for (int y = r.top; y < r.bottom; ++y)
    std::copy_n(shown->Row(y).begin() + r.left, r.right - r.left, copy->Row(y - r.top).begin());
  return copy;
}

}  // namespace pictavo::display
