// The drag's two message loops (waiting for the drag to begin, then the drag itself) and the
// table of registered drop targets. Both loops take every mouse and key message for themselves
// and let the rest (painting, timers, posted work) through, so windows stay live under the drag.
#include <map>

#include "platform/mfc/OleDragDrop.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/WindowPos.h"

namespace {

// UI thread only, as every window of a target is.
std::map<HWND, COleDropTarget*>& Targets() {
  // Created on first use; the pointers are not owned, so each target takes itself out in Revoke.
  static std::map<HWND, COleDropTarget*> targets;
  return targets;
}

bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}
bool IsKeyMessage(UINT message) {
  return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// The window the drag's mouse input goes to: the one holding the capture, else the focus, else
// the active window.
HWND DragWindow(CWnd* pWnd) {
  // May still end up null when the thread has no active window, so callers check before setting
  // the capture.
  if (pWnd && pWnd->GetSafeHwnd()) return pWnd->GetSafeHwnd();
  if (HWND capture = GetCapture()) return capture;
  if (HWND focus = GetFocus()) return focus;
  return GetActiveWindow();
}

CPoint ToClient(HWND hwnd, POINT screen) {
  CPoint point(screen);
  ScreenToClient(hwnd, &point);
  return point;
}

// One drag between OnBeginDrag and the drop or cancel.
class DragLoop {
 public:
  DragLoop(const COleDataSource* source, COleDropSource* dropSource, DWORD effects, HWND capture)
      : m_dropSource(dropSource), m_effects(effects), m_capture(capture) {
    m_data.Attach(source);
  }

  // Runs the drag to its end and returns the effect of the drop, or none after a cancel.
  DROPEFFECT Run() {
    const DWORD pos = GetMessagePos();
    // The position packs two signed 16-bit screen coordinates. On a monitor left of the main one,
    // x = -10 arrives as 65526, and the cast to short brings back -10.
    m_point = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    // Has to precede the first Step, which cancels when the capture is elsewhere.
    if (m_capture) SetCapture(m_capture);
    // Judges the starting point at once, so a target already under the pointer gets its enter
    // before the mouse moves again.
    Step(FALSE);
    pictavo::user::ModalLoop loop;
    loop.done = [this] { return m_over; };
    loop.preTranslate = [this](MSG& msg) { return OnMessage(msg); };
    // A loop that ends without a verdict counts as a cancel, so the current target still gets its
    // leave.
    if (!pictavo::user::RunModalLoop(loop) && !m_over) Cancel();
    // Someone else may hold the capture by now, and theirs must stay.
    if (m_capture && GetCapture() == m_capture) ReleaseCapture();
    return m_result;
  }

 private:
  bool OnMessage(MSG& msg) {
    if (IsMouseMessage(msg.message)) {
      m_point = msg.pt;
      Step(FALSE);
    } else if (IsKeyMessage(msg.message)) {
      // Every key message leads to a new question, because Ctrl or Shift may change the effect;
      // only pressing Escape is reported as such.
      Step(msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE);
    } else if (msg.message == WM_CANCELMODE) {
      Cancel();
    } else {
      return false;
    }
    return true;
  }

  // Asks the source whether to go on, then the target under the pointer for the effect.
  void Step(BOOL bEscape) {
    // Once the drag is decided, late input must not reach the source or a target again.
    if (m_over) return;
    // Losing the capture means mouse input may go elsewhere, so the drag can't be followed any
    // further.
    if (m_capture && GetCapture() != m_capture) return Cancel();
    const DWORD keys = AfxOleDragKeyState();
    const SCODE sc = m_dropSource->QueryContinueDrag(bEscape, keys);
    if (sc == DRAGDROP_S_CANCEL) return Cancel();
    if (sc == DRAGDROP_S_DROP) return Drop();
    COleDropTarget* target = COleDropTarget::FromWindow(WindowFromPoint(m_point));
    // Targets are compared, not windows: moving between two children of one registered parent
    // stays an OnDragOver.
    if (target != m_target) {
      Leave();
      // The leave may have closed windows (a menu the drag opened): ask again what is below.
      m_target = COleDropTarget::FromWindow(WindowFromPoint(m_point));
      if (m_target) m_effect = Ask(&COleDropTarget::OnDragEnter, keys);
    } else if (m_target) {
      m_effect = Ask(&COleDropTarget::OnDragOver, keys);
    }
    // The scroll bit alone doesn't count as acceptance: copy with scroll shows the arrow, scroll
    // by itself shows the no-drop cursor.
    if (m_dropSource->GiveFeedback(m_effect) == DRAGDROP_S_USEDEFAULTCURSORS)
      SetCursor(LoadCursor(nullptr, (m_effect & ~DROPEFFECT_SCROLL) ? IDC_ARROW : IDC_NO));
  }

  using AskFn = DROPEFFECT (COleDropTarget::*)(CWnd*, COleDataObject*, DWORD, CPoint);
  // Scrolling is asked first and, when under way, replaces the enter or over call. Otherwise the
  // answer is cut to what the source allows: copy and move (3) against copy only (1) gives 1. The
  // scroll bit is let through although the source never offers it.
  DROPEFFECT Ask(AskFn fn, DWORD keys) {
    const HWND hwnd = m_target->GetRegisteredWindow();
    CWnd* wnd = CWnd::FromHandle(hwnd);
    const CPoint point = ToClient(hwnd, m_point);
    const DROPEFFECT scroll = m_target->OnDragScroll(wnd, keys, point);
    if (scroll & DROPEFFECT_SCROLL) return scroll & (m_effects | DROPEFFECT_SCROLL);
    return (m_target->*fn)(wnd, &m_data, keys, point) & m_effects;
  }

  void Leave() {
    // The target's window may have been destroyed during the drag; then there is nobody to tell,
    // but the state is reset all the same.
    if (m_target && IsWindow(m_target->GetRegisteredWindow()))
      m_target->OnDragLeave(CWnd::FromHandle(m_target->GetRegisteredWindow()));
    m_target = nullptr;
    m_effect = DROPEFFECT_NONE;
  }

  void Cancel() {
    Leave();
    m_result = DROPEFFECT_NONE;
    m_over = true;
  }

  // A drop where the target last refused gets a leave instead, as a cancel does.
  void Drop() {
    const DROPEFFECT effect = m_effect & ~DROPEFFECT_SCROLL;
    if (!m_target || effect == DROPEFFECT_NONE) return Cancel();
    const HWND hwnd = m_target->GetRegisteredWindow();
    CWnd* wnd = CWnd::FromHandle(hwnd);
    const CPoint point = ToClient(hwnd, m_point);
    COleDropTarget* target = m_target;
    // Cleared before the callbacks, since a target that receives the drop gets no leave
    // afterwards.
    m_target = nullptr;
    DROPEFFECT result = target->OnDropEx(wnd, &m_data, effect, m_effects, point);
    // The value -1 means OnDropEx did not handle the drop. OnDrop then answers yes or no, and yes
    // stands for the effect last agreed.
    if (result == static_cast<DROPEFFECT>(-1))
      result = target->OnDrop(wnd, &m_data, effect, point) ? effect : 0;
    m_result = result;
    m_over = true;
  }

  COleDataObject m_data;
  COleDropSource* m_dropSource;
  const DWORD m_effects;
  // Null when no window could be found; the capture checks are then skipped.
  const HWND m_capture;
  POINT m_point{};
  COleDropTarget* m_target = nullptr;
  // The target's latest answer, possibly with the scroll bit; Drop uses it without asking again.
  DROPEFFECT m_effect = DROPEFFECT_NONE;
  DROPEFFECT m_result = DROPEFFECT_NONE;
  bool m_over = false;
};

}  // namespace

// GetKeyState sets the high bit for a key that is down, which makes the value negative.
DWORD AfxOleDragKeyState() {
  DWORD keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) keys |= MK_ALT;
  return keys;
}

// Blocks until the drag is over: OnBeginDrag waits for it to start, then DragLoop carries it out.
// The default source lives on the stack, which is enough since both loops finish before the
// return.
DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
  COleDropSource defaultSource;
  COleDropSource* source = pDropSource ? pDropSource : &defaultSource;
  // The button held now drops; the other one cancels.
  const DWORD keys = AfxOleDragKeyState();
  // With only the right button held, right drops and left cancels. In every other case left drops
  // and right cancels.
  source->m_dwButtonDrop = (keys & MK_RBUTTON) && !(keys & MK_LBUTTON) ? MK_RBUTTON : MK_LBUTTON;
  source->m_dwButtonCancel = source->m_dwButtonDrop == MK_LBUTTON ? MK_RBUTTON : MK_LBUTTON;
  if (lpRectStartDrag) {
    source->m_rectStartDrag = *lpRectStartDrag;
  } else {
    const DWORD pos = GetMessagePos();
    const CPoint at(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
    const int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
    // The right and bottom edges lie outside a rectangle, hence the extra 1: at x = 100 with a
    // distance of 4 it runs from 96 to 105 and covers 96 to 104, the same on both sides.
    source->m_rectStartDrag.SetRect(at.x - dx, at.y - dy, at.x + dx + 1, at.y + dy + 1);
  }
  const HWND capture = DragWindow(nullptr);
  // No target has been asked yet at this point, so a drag that never began needs no leave.
  if (!source->OnBeginDrag(CWnd::FromHandle(capture))) return DROPEFFECT_NONE;
  DragLoop loop(this, source, dwEffects, capture);
  return loop.Run();
}

COleDropSource::COleDropSource() : m_dwButtonCancel(MK_RBUTTON), m_dwButtonDrop(MK_LBUTTON) {}

// Cancelling is tested first, so it wins when the drop button is released at the same moment. A
// release before the drag has started is a plain click and cancels too.
SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  if (bEscapePressed || (dwKeyState & m_dwButtonCancel)) return DRAGDROP_S_CANCEL;
  if (!(dwKeyState & m_dwButtonDrop)) return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) {
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

// Waits until the pointer leaves the start rectangle and returns TRUE then. Releasing the button,
// pressing left or right, Escape, WM_CANCELMODE or a lost capture ends the wait with FALSE.
BOOL COleDropSource::OnBeginDrag(CWnd* pWnd) {
  m_bDragStarted = FALSE;
  const HWND hwnd = DragWindow(pWnd);
  if (hwnd) SetCapture(hwnd);
  bool over = false;
  pictavo::user::ModalLoop loop;
  loop.done = [&] { return over; };
  loop.preTranslate = [&](MSG& msg) {
    if (IsMouseMessage(msg.message)) {
      if (!(AfxOleDragKeyState() & m_dwButtonDrop) || msg.message == WM_RBUTTONDOWN ||
          msg.message == WM_LBUTTONDOWN) {
        over = true;
      } else if (!m_rectStartDrag.PtInRect(msg.pt)) {
        m_bDragStarted = TRUE;
        over = true;
      }
      return true;
    }
    if (IsKeyMessage(msg.message)) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) over = true;
      return true;
    }
    // Any other message is also a chance to notice a lost capture. Only WM_CANCELMODE is
    // swallowed; the rest go on to their windows.
    if (msg.message == WM_CANCELMODE || (hwnd && GetCapture() != hwnd)) over = true;
    return msg.message == WM_CANCELMODE;
  };
  pictavo::user::RunModalLoop(loop);
  // After a successful start the capture is kept, as the drag loop goes on with it.
  if (!m_bDragStarted && hwnd && GetCapture() == hwnd) ReleaseCapture();
  return m_bDragStarted;
}

COleDropTarget::~COleDropTarget() {
  Revoke();
}

// One target serves one window at a time, and a live window keeps its first target: a second one
// is refused until the first is revoked.
BOOL COleDropTarget::Register(CWnd* pWnd) {
  const HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  if (!hwnd || m_hWnd) return FALSE;
  auto [it, added] = Targets().try_emplace(hwnd, this);
  if (!added) {
    if (IsWindow(hwnd) && it->second != this) return FALSE;
    it->second = this;  // a target left over from a window that has gone
  }
  m_hWnd = hwnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = Targets().find(m_hWnd);
  // Another target may have taken over the entry after the window went and its handle came back,
  // so only an entry that is still this object's is erased.
  if (it != Targets().end() && it->second == this) Targets().erase(it);
  m_hWnd = nullptr;
}

// Climbs from the given window through its parents, so a child without a target of its own uses
// the nearest registered ancestor's.
COleDropTarget* COleDropTarget::FromWindow(HWND hwnd) {
  auto& targets = Targets();
  for (; hwnd; hwnd = GetAncestor(hwnd, GA_PARENT)) {
    auto it = targets.find(hwnd);
    if (it == targets.end()) continue;
    if (IsWindow(hwnd)) return it->second;
    // The entry outlived its window. Clearing the target's handle lets it register again, which
    // Register refuses while the handle is set.
    it->second->m_hWnd = nullptr;
    targets.erase(it);
    return nullptr;
  }
  return nullptr;
}

// The default target refuses everything; a derived class overrides the calls it needs.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  // Sends the drop on to OnDrop, so a derived class may override either of the two.
  return static_cast<DROPEFFECT>(-1);
}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {
  return FALSE;
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) {
  // Without the scroll bit, the drag loop goes on to OnDragEnter or OnDragOver.
  return DROPEFFECT_NONE;
}
