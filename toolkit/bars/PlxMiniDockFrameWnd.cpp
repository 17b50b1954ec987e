/*
 * Hosts a floating bar in a small caption frame and keeps the frame's size, the bar's roll state
 * and the caption's place on screen in step. Messages enter through WindowProc: presses lead to
 * the roll button, a dock drag or the bar menu, and size changes place the button. The bar owns
 * the roll state and flag; the frame's members of the same names are copies. Changing the flag
 * shows only after a delayed RecalcLayout, which asks the bar for its size and fits the frame
 * around it. TrackTearOff runs its own message loop and ends through EndTearOff on every path.
 */
#include "toolkit/bars/PlxMiniDockFrameWnd.h"

#include <algorithm>

#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WinThread.h"
#include "platform/user/Metrics.h"
#include "platform/user/Monitors.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/bars/PlxToolbarButton.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxSizingControlBar.h"

IMPLEMENT_DYNCREATE(CPlxMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {

constexpr DWORD kFourThickFrame = 0x200;  // the framework's mini-frame style we do not want
constexpr int kMaxPendingPaints = 256;    // a window that never validates cannot hold the tear-off

// Set while a frame moves itself back onto the work area: that move is not looked at again.
bool g_bRepositioning = false;  // UI thread only

// On top of the other windows without taking the focus: a frame that took it would never roll up.
void RaiseWithoutActivation(CWnd* pWnd) {
  pWnd->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The suspended states do not count as automatic: a frame in state 3 or 5 is not rolled up by the
// timer and shows the up or down glyph instead of the right arrow.
bool IsAutoRoll(int nState) {
  return nState == CPlxMiniDockFrameWnd::RollAuto || nState == CPlxMiniDockFrameWnd::RollAutoNarrow;
}

// The halves are signed because screen coordinates are negative left of or above the primary
// monitor: 0xFFF6 must read as -10, not as 65526.
CPoint PointOf(LPARAM lParam) {
  return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

}  // namespace

CPlxMiniDockFrameWnd::CPlxMiniDockFrameWnd() = default;

BOOL CPlxMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle)) return FALSE;
  // Changed on the finished window. RecalcLayout measures the borders from GetStyle and
  // GetExStyle, so the frame's size follows these styles.
  ModifyStyle(kFourThickFrame, 0);
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  return TRUE;
}

CPlxSizingControlBar* CPlxMiniDockFrameWnd::GetSizingBar() const {
  // Null means either no bar or a bar of another class; the callers treat both as a frame without
  // rolling.
  return dynamic_cast<CPlxSizingControlBar*>(GetBar());
}

// ---- pure rules ----

void CPlxMiniDockFrameWnd::NextRollState(int& nState, BOOL& bRolled) {
  switch (nState) {
    case RollNone:
      return;
    case RollAuto:  // the click holds the frame open
      nState = RollAutoSuspended;
      bRolled = FALSE;
      return;
    // The flag is left alone here, so a second click does not itself close the frame: 2 becomes 3
    // and unrolled, then 3 becomes 2 and still unrolled until OnRollTimer finds the pointer away.
    case RollAutoSuspended:
      nState = RollAuto;
      return;
    case RollAutoNarrow:
      nState = RollAutoNarrowSuspended;
      bRolled = FALSE;
      return;
    case RollAutoNarrowSuspended:
      nState = RollAutoNarrow;
      return;
    // RollManual lands here, and so does a code outside the enum, which therefore acts as a manual
    // toggle.
    default:
      bRolled = !bRolled;
      return;
  }
}

CRect CPlxMiniDockFrameWnd::RollButtonRect(CSize sizeWindow, BOOL bThickFrame) {
  const CSize border = bThickFrame ? CSize(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME))
                                   : CSize(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
  // With a 3 pixel border, 17 x 17 caption buttons and a window 200 wide, right is 197 and top is
  // 3, so the button spans 163 to 178 across and 5 to 18 down. The 17 pixels right of 180 stay
  // free for the close box.
  const int right = sizeWindow.cx - border.cx;
  const int top = border.cy;
  const int cx = GetSystemMetrics(SM_CXSMSIZE);
  const int cy = GetSystemMetrics(SM_CYSMSIZE);
  return CRect(right - 2 * cx, top + 2, right - cx - 2, top + cy - 2);
}

int CPlxMiniDockFrameWnd::CaptionOnScreenTop(const CRect& rectWindow, const CRect& rectWork) {
  const int caption = GetSystemMetrics(SM_CYSMCAPTION);
  // On a work area from 0 to 1040 with a caption of 23, a top of -5 becomes 0 and a top of 1030
  // becomes 1017. If the work area is lower than the caption, its top edge wins.
  if (rectWindow.top < rectWork.top) return rectWork.top;
  if (rectWindow.top + caption > rectWork.bottom)
    return std::max<int>(rectWork.bottom - caption, rectWork.top);
  return rectWindow.top;
}

int CPlxMiniDockFrameWnd::RollGlyph(int nState, BOOL bRolled) {
  if (IsAutoRoll(nState)) return CPlxMenuGlyphs::IdArowRight;
  return bRolled ? CPlxMenuGlyphs::IdArowDown : CPlxMenuGlyphs::IdArowUp;
}

// ---- layout ----

void CPlxMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
  CPlxSizingControlBar* bar = GetSizingBar();
  if (bar == nullptr || m_hWnd == nullptr) {
    CMiniDockFrameWnd::RecalcLayout(bNotify);
    return;
  }
  // SetWindowPos below sends WM_SIZE before it returns, which can lead back here. The guard makes
  // the nested call skip the fitting, and WM_SIZE then does not feed the frame's own size back to
  // the bar.
  if (!m_bFittingToBar) {
    // The frame is sized around the bar: its floating size, or the caption alone when rolled up.
    const CSize size = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    // Adjusting an empty rectangle leaves just the borders and caption: (-3, -23, 3, 3) adds 6 and
    // 26, so a bar of 120 x 80 needs a window of 126 x 106.
    CRect window, frame(0, 0, 0, 0);
    GetWindowRect(&window);
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    const CSize wanted(size.cx + frame.Width(), size.cy + frame.Height());
    if (wanted != window.Size()) {
      m_bFittingToBar = TRUE;
      SetWindowPos(nullptr, 0, 0, wanted.cx, wanted.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      m_bFittingToBar = FALSE;
    }
  }
  // Sized here around the sizing bar: the base frame's own fitting to its bar stays out.
  const bool sizing = m_bSizingToBar;
  // The earlier value is put back afterwards instead of false, since this call may run inside one
  // that had already set it.
  m_bSizingToBar = true;
  CMiniDockFrameWnd::RecalcLayout(bNotify);
  m_bSizingToBar = sizing;
}

void CPlxMiniDockFrameWnd::CopyRollState() {
  // State 0 leaves the frame's copies as they are. WM_SIZE clears the frame's state before calling
  // this, and that is how rolling switched off on the bar reaches the frame.
  if (CPlxSizingControlBar* bar = GetSizingBar(); bar != nullptr && bar->m_nRollState != 0) {
    m_nRollState = bar->m_nRollState;
    m_bRolled = bar->m_bRolled;
  }
}

CFrameWnd* CPlxMiniDockFrameWnd::ToolkitTopFrame() const {
  if (g_pTopLevelFrame != nullptr) return g_pTopLevelFrame;
  CFrameWnd* top = m_pDockSite;
  // A dock site may itself sit inside another frame, so the climb goes on to the outermost one.
  for (CFrameWnd* up = AfxGetParentFrame(top); up != nullptr; up = AfxGetParentFrame(up)) top = up;
  return top;
}

// ---- rolling ----

void CPlxMiniDockFrameWnd::OnRollButton() {
  CPlxSizingControlBar* bar = GetSizingBar();
  if (m_nRollState == 0 || bar == nullptr) return;
  const int before = bar->m_nRollState;
  NextRollState(bar->m_nRollState, bar->m_bRolled);
  // A click in an automatic or suspended state can leave the size unchanged, and then no WM_SIZE
  // redraws the button, so the caption is painted here. A manual click flips the flag, and the
  // resize that follows redraws it.
  if (IsAutoRoll(before) || before == RollAutoSuspended || before == RollAutoNarrowSuspended)
    SendMessage(WM_NCPAINT);
  m_bRolled = bar->m_bRolled;
  m_nRollState = bar->m_nRollState;
  DelayRecalcLayout();
}

void CPlxMiniDockFrameWnd::DrawRollButton() {
  if (m_nRollState == 0 || m_rectRollButton.IsRectEmpty()) return;
  // The button lies in the caption, outside the client area, so it needs a window DC, whose origin
  // is the one m_rectRollButton uses.
  CWindowDC dc(this);
  CRect rect = m_rectRollButton;
  dc.DrawFrameControl(rect, DFC_BUTTON, DFCS_BUTTONPUSH);
  // The glyph follows the bar, not the frame's copies: OnRollButton sends WM_NCPAINT before it has
  // copied the new state.
  if (CPlxSizingControlBar* bar = GetSizingBar())
    CPlxMenuGlyphs::Draw(&dc, RollGlyph(bar->m_nRollState, bar->m_bRolled), m_rectRollButton);
}

void CPlxMiniDockFrameWnd::UnrollForPointer() {
  CPlxSizingControlBar* bar = GetSizingBar();
  if (bar == nullptr || !IsAutoRoll(bar->m_nRollState)) return;
  CWnd* main = AfxGetMainWnd();
  // The frame stays rolled while a modal dialog disables the main window, while a popup is tracked
  // and while this thread has no focus window.
  if ((main != nullptr && !main->IsWindowEnabled()) || CPlxPopupMenu::m_pActiveTracked != nullptr ||
      CWnd::GetFocus() == nullptr)
    return;
  bar->m_bRolled = FALSE;
  m_bRolled = FALSE;
  RaiseWithoutActivation(this);
  DelayRecalcLayout();
  // The timer carries the bar's control id so that WM_TIMER can tell it from the base frame's
  // timers. Setting it again on the next mouse move replaces the running one.
  SetTimer(static_cast<UINT_PTR>(bar->GetDlgCtrlID()), kRollTimerPeriod, nullptr);
  // The count drops by one on each tick spent away and the roll-up comes on the tick that finds it
  // at 0: six ticks count down and the seventh rolls, about 1.75 seconds at 250 ms.
  m_nRollDelay = kRollDelayTicks;
}

void CPlxMiniDockFrameWnd::OnRollTimer() {
  CPlxSizingControlBar* bar = GetSizingBar();
  if (bar == nullptr) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // Asking for the window under the cursor, not comparing rectangles, makes a frame covered by
  // another window count as left.
  CWnd* under = CWnd::WindowFromPoint(cursor);
  const bool popupOpen = CPlxPopupMenu::m_pActiveTracked != nullptr;
  if (under != nullptr && (under == this || IsChild(under))) {
    m_nRollDelay = kRollDelayTicks;
    if (!popupOpen && IsWindowEnabled() && CWnd::GetFocus() != nullptr) RaiseWithoutActivation(this);
    return;
  }
  CWnd* focus = CWnd::GetFocus();
  // Focus inside the frame, the bar's own hold flag, a capture by the bar or an open popup all
  // restart the full delay, so the frame does not close under work in progress.
  if ((focus != nullptr && (focus == this || IsChild(focus))) || bar->m_bKeepUnrolled ||
      CWnd::GetCapture() == bar || popupOpen) {
    m_nRollDelay = kRollDelayTicks;
    return;
  }
  // While suspended the timer keeps ticking but the count stands still; counting goes on once a
  // click returns the bar to automatic.
  if (!IsAutoRoll(bar->m_nRollState)) return;
  if (m_nRollDelay <= 0 && !bar->m_bRolled) {
    bar->m_bRolled = TRUE;
    m_bRolled = TRUE;
    DelayRecalcLayout();
    // Nothing is left to watch once rolled; UnrollForPointer starts the timer again on the next
    // move over the caption.
    KillTimer(static_cast<UINT_PTR>(bar->GetDlgCtrlID()));
  }
  --m_nRollDelay;
}

void CPlxMiniDockFrameWnd::KeepCaptionOnScreen() {
  CPlxSizingControlBar* bar = GetSizingBar();
  if (bar == nullptr || !bar->IsFloating()) return;
  CRect window;
  GetWindowRect(&window);
  // The work area of the monitor the frame is on.
  const CRect work(pictavo::user::MonitorOfRect(window).work);
  const int top = CaptionOnScreenTop(window, work);
  if (top == window.top) return;
  g_bRepositioning = true;
  // Only the top is corrected. A frame hanging over the left or right edge keeps its position
  // there.
  SetWindowPos(nullptr, window.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  g_bRepositioning = false;
}

// ---- messages ----

LRESULT CPlxMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCLBUTTONDOWN: {
      const CPoint point = PointOf(lParam);
      CRect window;
      GetWindowRect(&window);
      // Non-client messages carry screen coordinates, the button is kept in window coordinates: in
      // a window at (300, 200) a press at (465, 210) tests (165, 10). A bar that does not roll has
      // an empty rectangle, which contains no point.
      if (m_rectRollButton.PtInRect(CPoint(point.x - window.left, point.y - window.top))) {
        OnRollButton();
        return 0;  // a press on the button neither moves nor sizes the frame
      }
      const UINT hit = static_cast<UINT>(wParam);
      CFrameWnd* top = ToolkitTopFrame();
      if (hit == HTCAPTION) {
        if (top != nullptr && ::GetActiveWindow() != top->m_hWnd) top->SetActiveWindow();
        BringWindowToTop();
        CControlBar* bar = GetBar();
        // A frame holding several bars has no single bar to drag, so the base frame handles that
        // press.
        if ((m_wndDockBar.GetBarStyle() & CBRS_FLOAT_MULTI) || bar == nullptr ||
            bar->m_pDockContext == nullptr)
          break;
        bar->m_pDockContext->StartDrag(point);
        return 0;
      }
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        if (top != nullptr && ::GetActiveWindow() != top->m_hWnd) top->SetActiveWindow();
        break;  // the frame sizes; WM_SIZE hands the size to a sizing bar
      }
      break;
    }
    case WM_NCRBUTTONDOWN: {
      if (CPlxToolBar::m_bCustomizeMode) return 0;
      CWnd* parent = GetParent();
      if (parent == nullptr) parent = m_pDockSite;
      // The message id is a runtime value; 0 would be WM_NULL, so nothing is sent then. The press
      // is consumed either way and the system menu stays away.
      if (dynamic_cast<CFrameWnd*>(parent) != nullptr && PLX_WM_TOOLBARMENU != 0)
        parent->SendMessage(PLX_WM_TOOLBARMENU, reinterpret_cast<WPARAM>(m_hWnd), lParam);
      return 0;
    }
    case WM_NCPAINT: {
      const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
      DrawRollButton();
      return result;
    }
    case WM_NCACTIVATE: {
      const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
      // The base redraws the caption on activation and paints over the roll button, so a full
      // non-client paint follows.
      SendMessage(WM_NCPAINT);
      if (wParam != FALSE)
        if (CPlxSizingControlBar* bar = GetSizingBar())
          bar->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
      return result;
    }
    case WM_SIZE: {
      CPlxSizingControlBar* bar = GetSizingBar();
      // Sizes that are not the user's choice stay away from the bar: the frame's own fitting, the
      // caption-only height of a rolled frame and a minimized window.
      if (bar != nullptr && !m_bFittingToBar && !bar->m_bRolled && wParam != SIZE_MINIMIZED) {
        // A size the user gave the frame goes through the bar's own limits.
        bar->CalcDynamicLayout(static_cast<short>(LOWORD(lParam)), LM_HORZ);
        // LM_LENGTHY marks the length as a height; the call before it passed the width. The
        // returned sizes are dropped, the calls count for what they do to the bar.
        bar->CalcDynamicLayout(static_cast<short>(HIWORD(lParam)), LM_HORZ | LM_LENGTHY);
      }
      const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
      // Cleared first and read again from the bar, so a bar without rolling leaves no stale button
      // that could still be clicked.
      m_nRollState = 0;
      m_rectRollButton.SetRectEmpty();
      if (bar != nullptr && bar->m_nRollState != 0) {
        CopyRollState();
        CRect window;
        GetWindowRect(&window);
        m_rectRollButton = RollButtonRect(window.Size(), (GetStyle() & WS_THICKFRAME) != 0);
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
      }
      return result;
    }
    case WM_WINDOWPOSCHANGING: {
      const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
      CPlxSizingControlBar* bar = GetSizingBar();
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (bar == nullptr || bar->m_nRollState == 0 || pos == nullptr) return result;
      CopyRollState();
      if (!m_bRolled) return result;
      // The height asked for is overridden, so other resizes cannot open a rolled frame. With a
      // caption of 23 and a frame border of 4 it becomes 23 + 8 - 1 = 30.
      pos->cy = GetSystemMetrics(SM_CYSMCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) - 1;
      if (m_nRollState == RollAutoNarrow) {
        // Both edges at -1 mark the width as not yet measured; later passes reuse the stored one.
        if (m_rectRolled.left == -1 && m_rectRolled.right == -1) {
          GetWindowRect(&m_rectRolled);
          CString title;
          bar->GetWindowText(title);
          CWindowDC dc(this);
          // Title, three caption buttons, both borders and 4 spare pixels: 60 + 3 * 17 + 2 * 4 + 4
          // = 123.
          m_rectRolled.right = m_rectRolled.left + dc.GetTextExtent(title).cx +
                               3 * GetSystemMetrics(SM_CXSMSIZE) + 2 * GetSystemMetrics(SM_CXFRAME) + 4;
        }
        pos->cx = m_rectRolled.Width();
      }
      return result;
    }
    case WM_NCMOUSEMOVE: {
      const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
      UnrollForPointer();
      return result;
    }
    case WM_TIMER: {
      CPlxSizingControlBar* bar = GetSizingBar();
      if (bar == nullptr || wParam != static_cast<WPARAM>(bar->GetDlgCtrlID())) break;
      OnRollTimer();
      return 0;
    }
    case WM_CLOSE: {
      CPlxSizingControlBar* bar = GetSizingBar();
      if (bar != nullptr && !bar->CanBeClosed()) return 0;
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!g_bRepositioning && pos != nullptr && !(pos->flags & SWP_NOMOVE)) KeepCaptionOnScreen();
      return result;
    }
    default:
      break;
  }
  return CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
}

// ---- tear-off tracking ----

BOOL CPlxMiniDockFrameWnd::TrackTearOff(CPlxPopupMenu* pMenu) {
  // The handle is kept besides the pointer because the loop below dispatches messages that may
  // destroy the menu; EndTearOff can still test the handle with IsWindow.
  HWND hwndMenu = pMenu != nullptr ? pMenu->GetSafeHwnd() : nullptr;
  if (hwndMenu != nullptr) {
    // Hidden, not closed, so that a cancel can show it again.
    pMenu->ShowWindow(SW_HIDE);
    CPlxToolbarMenuButton* parent = pMenu->GetParentButton();
    if (parent != nullptr && parent->m_pWndParent != nullptr &&
        parent->m_pWndParent->GetSafeHwnd() != nullptr) {
      CRect rect = parent->m_rect;
      rect.InflateRect(4, 4);
      parent->m_pWndParent->InvalidateRect(rect, TRUE);
      parent->m_pWndParent->UpdateWindow();
    }
  }
  CControlBar* bar = GetBar();
  const DWORD dockStyle =
      bar != nullptr && bar->m_pDockContext != nullptr ? bar->m_pDockContext->m_dwDockStyle : 0;
  // The bar must not dock while it follows the mouse. Its docking style was read just before this
  // so that EndTearOff can restore it.
  if (bar != nullptr) bar->EnableDocking(0);

  // What the hidden menu uncovered is painted before the frame follows the mouse. A quit met here
  // or a capture some other window holds ends the tear-off as a cancel would.
  MSG msg;
  for (int i = 0; i < kMaxPendingPaints; ++i) {
    if (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
      AfxPostQuitMessage(static_cast<int>(msg.wParam));
      return EndTearOff(pMenu, hwndMenu, bar, dockStyle, FALSE);
    }
    // The peek leaves the message in the queue, so GetMessage below is reached only when a paint
    // is waiting and does not block.
    if (!::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) break;
    if (!::GetMessage(&msg, nullptr, WM_PAINT, WM_PAINT)) break;
    ::DispatchMessage(&msg);
  }
  if (bar == nullptr || ::GetCapture() != nullptr) return EndTearOff(pMenu, hwndMenu, bar, dockStyle, FALSE);

  bar->SetCapture();
  CRect window;
  GetWindowRect(&window);
  // The cursor is moved to the middle of the frame, 5 pixels below its top, so the first mouse
  // move does not make the frame jump. For a frame 200 wide, a cursor at (500, 300) puts the
  // corner at (400, 295).
  const CSize spot(window.Width() / 2, 5);  // where the cursor holds the frame
  ::SetCursorPos(window.left + spot.cx, window.top + spot.cy);

  BOOL accepted = FALSE;
  while (::GetCapture() == bar->m_hWnd) {
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      AfxPostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      CPoint at = PointOf(msg.lParam);
      ::ClientToScreen(msg.hwnd, &at);
      SetWindowPos(nullptr, at.x - spot.cx, at.y - spot.cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      accepted = TRUE;
      break;
    }
    if (msg.message == WM_RBUTTONDOWN || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) break;
    // Keys other than Escape are swallowed, so no accelerator or menu key acts during the drag.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return EndTearOff(pMenu, hwndMenu, bar, dockStyle, accepted);
}

BOOL CPlxMiniDockFrameWnd::EndTearOff(CPlxPopupMenu* pMenu, HWND hwndMenu, CControlBar* pBar,
                                      DWORD dwDockStyle, BOOL bAccepted) {
  // Released only when the bar still has it; a capture some other window took in the meantime is
  // left alone.
  if (pBar != nullptr && ::GetCapture() == pBar->m_hWnd) ::ReleaseCapture();
  if (pBar != nullptr) pBar->EnableDocking(dwDockStyle);
  const bool menuAlive = hwndMenu != nullptr && ::IsWindow(hwndMenu);
  if (bAccepted) {
    if (menuAlive) {
      ::PostMessage(hwndMenu, WM_CLOSE, 0, 0);  // posted: the menu is still on the stack that tore it off
      if (CFrameWnd* top = ToolkitTopFrame()) top->SetFocus();
    }
    return TRUE;
  }
  if (menuAlive) ::ShowWindow(hwndMenu, SW_SHOWNOACTIVATE);
  (void)pMenu;
  if (!m_bTearOffBarIsNew) return FALSE;  // the frame's own bar stays where it is now
  // Copied to a local because DestroyWindow below deletes this frame; after that call no member
  // may be read.
  CFrameWnd* site = m_pDockSite;
  if (pBar != nullptr) {
    CFrameWnd* owner = site != nullptr ? site : pBar->GetDockingFrame();
    for (CFrameWnd* up = AfxGetParentFrame(owner); up != nullptr; up = AfxGetParentFrame(up)) owner = up;
    // The frame's list lets go of the bar before the bar is deleted, so it is not left with a
    // dangling pointer.
    if (CPlxToolkitFrame frame(g_pTopLevelFrame != nullptr ? g_pTopLevelFrame : owner); frame)
      frame.GetImpl()->RemoveTearOffToolbar(pBar);
    m_wndDockBar.RemoveControlBar(pBar);
    pBar->DestroyWindow();
    delete pBar;
  }
  // The frame held only the torn-off bar: it goes too (and deletes itself).
  DestroyWindow();
  if (site != nullptr) site->RecalcLayout();
  return FALSE;
}
