/*
 * Carries dropped files to a window as a block of global memory. DropFiles finds the window that
 * takes the drop, MakeDrop packs the point and the names behind a DROPFILES header, and the block
 * is posted with WM_DROPFILES. The receiver reads it with the query functions, each of which locks
 * the block for the length of one call, and gives it up with DragFinish, after which the handle
 * must not be used.
 */
#include "platform/shellapi/DragDrop.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/base/Messages.h"
#include "platform/base/Styles.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace {

// The HDROP's block, locked for as long as this lives.
class LockedDrop {
 public:
  explicit LockedDrop(HDROP drop)
      : m_block(drop), m_header(static_cast<const DROPFILES*>(GlobalLock(drop))) {}
  ~LockedDrop() {
    if (m_header) GlobalUnlock(m_block);
  }
  // A copy would unlock the block a second time.
  LockedDrop(const LockedDrop&) = delete;
  LockedDrop& operator=(const LockedDrop&) = delete;

  const DROPFILES* Header() const { return m_header; }

  // The names, as UTF-8.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (!m_header) return names;
    const SIZE_T size = GlobalSize(m_block);
    // Names may not overlap the 20-byte header or start past the block; such an offset gives an
    // empty list.
    if (m_header->pFiles < sizeof(DROPFILES) || m_header->pFiles >= size) return names;
    const char* base = reinterpret_cast<const char*>(m_header);
    if (m_header->fWide) {
      const auto* at = reinterpret_cast<const wchar_t*>(base + m_header->pFiles);
      const auto* end = reinterpret_cast<const wchar_t*>(base + size);
      while (at < end && *at) {
        const wchar_t* stop = at;
        while (stop < end && *stop) ++stop;
        names.push_back(pictavo::utf8::FromWide(std::wstring_view(at, stop - at)));
        at = stop + 1;
      }
    } else {
      const char* at = base + m_header->pFiles;
      const char* end = base + size;
      while (at < end && *at) {
        const char* stop = static_cast<const char*>(std::memchr(at, '\0', end - at));
        // The last name may lack its NUL; the end of the block then ends it.
        if (!stop) stop = end;
        names.emplace_back(at, stop);
        at = stop + 1;
      }
    }
    return names;
  }

 private:
  HGLOBAL m_block;
  const DROPFILES* m_header;
};

// The deepest visible window at `screenPoint` among `hwnd` and its descendants.
HWND DeepestAt(HWND hwnd, POINT screenPoint) {
  for (;;) {
    POINT client = screenPoint;
    ScreenToClient(hwnd, &client);
    HWND child = ChildWindowFromPointEx(hwnd, client, CWP_SKIPINVISIBLE);
    // Null means the point is outside the window, and the window itself means no child lies there;
    // both end the descent.
    if (!child || child == hwnd) return hwnd;
    hwnd = child;
  }
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  const LONG style = GetWindowLong(hwnd, GWL_EXSTYLE);
  SetWindowLong(hwnd, GWL_EXSTYLE, accept ? (style | WS_EX_ACCEPTFILES) : (style & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT size) {
  LockedDrop locked(drop);
  const std::vector<std::string> names = locked.Names();
  // Has to come before the range check, which would turn the count request into 0.
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (index >= names.size()) return 0;
  const std::string& name = names[index];
  if (!file) return static_cast<UINT>(name.size());
  // Keeps size - 1 below from wrapping round.
  if (size == 0) return 0;
  const size_t copied = std::min<size_t>(name.size(), size - 1);
  std::memcpy(file, name.data(), copied);
  file[copied] = '\0';
  return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  LockedDrop locked(drop);
  if (!locked.Header() || !point) return FALSE;
  *point = locked.Header()->pt;
  return !locked.Header()->fNC;
}

void DragFinish(HDROP drop) {
  GlobalFree(drop);
}

namespace pictavo::shell {

HDROP MakeDrop(POINT clientPoint, BOOL nonClient, const std::vector<std::string>& paths) {
  // Starts at 1 for the NUL that ends the list. For "/a" and "/bc" this gives 1 + 3 + 4 = 8 bytes,
  // so the block takes 20 + 8 = 28. An empty path would end the list early for the reader.
  size_t namesSize = 1;
  for (const std::string& path : paths) namesSize += path.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + namesSize);
  if (!block) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(block));
  header->pFiles = sizeof(DROPFILES);
  header->pt = clientPoint;
  header->fNC = nonClient;
  header->fWide = FALSE;
  char* at = reinterpret_cast<char*>(header + 1);
  for (const std::string& path : paths) {
    std::memcpy(at, path.c_str(), path.size() + 1);
    at += path.size() + 1;
  }
  *at = '\0';
  GlobalUnlock(block);
  return static_cast<HDROP>(block);
}

DropOutcome DropFiles(HWND hwnd, POINT screenPoint, const std::vector<std::string>& paths) {
  if (paths.empty()) return DropOutcome::kNoTaker;
  if (!hwnd) hwnd = WindowFromPoint(screenPoint);
  if (!hwnd || !IsWindow(hwnd)) return DropOutcome::kNoTaker;
  HWND target = DeepestAt(hwnd, screenPoint);
  // Climbs only from child windows: for a top-level window GetParent may return the owner, which
  // does not contain it, and the drop could go to a window that is not under the point.
  while (target && !(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
    target = (GetWindowLong(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
  if (!target) return DropOutcome::kNoTaker;
  // As a click: a disabled window, or one inside a disabled window, takes none.
  for (HWND h = target; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (!IsWindowEnabled(h)) return DropOutcome::kRefused;

  POINT client = screenPoint;
  ScreenToClient(target, &client);
  RECT area;
  GetClientRect(target, &area);
  HDROP drop = MakeDrop(client, !PtInRect(&area, client), paths);
  if (!drop) return DropOutcome::kNoTaker;
  // A successful post hands the block to the receiver; after a failed one it is still owned here
  // and has to be freed.
  if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    DragFinish(drop);
    return DropOutcome::kNoTaker;
  }
  return DropOutcome::kPosted;
}

}  // namespace pictavo::shell
