// What an input method composes, shown by the window with the keyboard until it is committed.
#include <algorithm>
#include <mutex>
#include <string>

#include "platform/user/Display.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user {
namespace {

std::mutex g_lock;
HWND g_shownIn = nullptr;   // guarded by g_lock: the window told of the composition
Composition g_composition;  // guarded by g_lock

}  // namespace

void InjectComposition(std::string_view utf8, size_t caret) {
  HWND focus = nullptr;
  {
    std::lock_guard lock(detail::UserLock());
    if (const auto queue = detail::ForegroundQueueLocked(); queue && detail::FindLocked(queue->focus))
      focus = queue->focus;
  }
  HWND previous = nullptr;
  {
    std::lock_guard lock(g_lock);
    previous = g_shownIn;
    g_shownIn = utf8.empty() ? nullptr : focus;
    g_composition.text.assign(utf8);
    g_composition.caret = std::min(caret, utf8.size());
  }
  // The window that showed it before (the keyboard moved on) shows it no more.
  if (previous && previous != focus) PostMessage(previous, WM_IME_COMPOSITION, 0, 0);
  if (focus) PostMessage(focus, WM_IME_COMPOSITION, 0, 0);
}

Composition CompositionOf(HWND hwnd) {
  std::lock_guard lock(g_lock);
  if (!hwnd || hwnd != g_shownIn) return {};
  return g_composition;
}

}  // namespace pictavo::user
