// CWnd's thin members over the window layer's functions.
#include <algorithm>
#include <vector>

#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Monitors.h"

DWORD CWnd::GetStyle() const {
  return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

// The region or font a caller may leave out: a call through the null pointer would be undefined.
HGDIOBJ HandleOf(const CGdiObject* object) {
  return object != nullptr ? object->m_hObject : nullptr;
}

// Removal comes before addition, so a bit in both sets ends up set. A style of 0x50 with remove
// 0x40 and add 0x01 becomes 0x11. If nothing changes, FALSE is returned and flags are not applied.
BOOL ModifyLong(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags) {
  const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, index));
  const DWORD newStyle = (style & ~remove) | add;
  if (style == newStyle) return FALSE;
  ::SetWindowLong(hWnd, index, static_cast<LONG>(newStyle));
  // Changing the style alone does not refresh the frame. Passing SWP_FRAMECHANGED in flags does
  // so, without moving, sizing or activating the window.
  if (flags)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
  ::SetWindowText(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
  // The count given to the API includes the terminator: a title of 4 characters needs a count of
  // 5. The reported length may be too high, so ReleaseBuffer sets the real one from the
  // terminator.
  const int length = ::GetWindowTextLength(m_hWnd);
  ::GetWindowText(m_hWnd, rString.GetBuffer(length), length + 1);
  rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const {
  return ::GetWindowTextLength(m_hWnd);
}
// Without a font a null handle is sent, which tells the control to draw with the system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(HandleOf(pFont)), bRedraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

CMenu* CWnd::GetMenu() const {
  return CMenu::FromHandle(::GetMenu(m_hWnd));
}
BOOL CWnd::SetMenu(CMenu* pMenu) {
  return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu());
}
void CWnd::DrawMenuBar() {
  ::DrawMenuBar(m_hWnd);
}
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
  return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL CWnd::IsIconic() const {
  return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
  return ::IsZoomed(m_hWnd);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
// The API wants a size, not corners: (10, 20, 110, 70) becomes position 10, 20 and size 100 by 50.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}
void CWnd::BringWindowToTop() {
  ::BringWindowToTop(m_hWnd);
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
  ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const {
  ::GetClientRect(m_hWnd, lpRect);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
  return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) {
  return ::SetWindowPlacement(m_hWnd, lpwndpl);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  ::ClientToScreen(m_hWnd, lpPoint);
}
// A RECT is laid out as two POINTs, so the top left corner is converted first and then the bottom
// right, one POINT further on.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Works in one coordinate space throughout: screen coordinates for a top-level window, the
// parent's client coordinates for a child. It picks the window to centre on, takes that window's
// rectangle and the area allowed, then centres and clamps.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  const DWORD style = GetStyle();
  HWND center = pAlternateOwner->GetSafeHwnd();
  if (!center) {
    center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (center) {
      // The owner may name another window to centre on.
      auto alternate = reinterpret_cast<HWND>(::SendMessage(center, WM_QUERYCENTERWND, 0, 0));
      if (alternate) center = alternate;
    }
  }
  RECT dialog{};
  // Only the width and height are used below, so screen coordinates do for a child as well.
  GetWindowRect(&dialog);
  RECT area{};
  RECT around{};
  if (!(style & WS_CHILD)) {
    if (center) {
      const DWORD centerStyle = static_cast<DWORD>(::GetWindowLong(center, GWL_STYLE));
      // A hidden or minimized owner marks no useful place on screen, so the primary monitor's work
      // area is used instead.
      if (!(centerStyle & WS_VISIBLE) || (centerStyle & WS_MINIMIZE)) center = nullptr;
    }
    // On the owner's monitor (the primary's without one), wholly inside its work area.
    const pictavo::user::Monitor monitor =
        center ? pictavo::user::MonitorOfWindow(center) : pictavo::user::PrimaryMonitor();
    area = monitor.work;
    if (center)
      ::GetWindowRect(center, &around);
    else
      around = area;
  } else {
    HWND parent = ::GetParent(m_hWnd);
    ::GetClientRect(parent, &area);
    if (!center) center = parent;
    ::GetClientRect(center, &around);
    ::MapWindowPoints(center, parent, reinterpret_cast<LPPOINT>(&around), 2);
  }
  const int width = dialog.right - dialog.left;
  const int height = dialog.bottom - dialog.top;
  // For an around from 100 to 900 and a width of 300, x is 500 - 150 = 350.
  int x = (around.left + around.right) / 2 - width / 2;
  int y = (around.top + around.bottom) / 2 - height / 2;
  // The far edge is clamped before the near one, so a window too big for the area keeps its top
  // left corner visible. With an area from 0 to 800 and a width of 1000, x goes from -100 to -200
  // and then to 0.
  if (x + width > area.right) x = area.right - width;
  if (x < area.left) x = area.left;
  if (y + height > area.bottom) y = area.bottom - height;
  if (y < area.top) y = area.top;
  SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Grows the client rectangle in place to the window rectangle for the current styles. Type 0
// leaves the sunken client edge out, and the FALSE means that no menu bar height is added.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  DWORD exStyle = GetExStyle();
  if (nAdjustType == 0) exStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

// When this succeeds the system owns hRgn, and the caller must no longer use or delete it.
int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) {
  return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}
int CWnd::GetWindowRgn(HRGN hRgn) const {
  return ::GetWindowRgn(m_hWnd, hRgn);
}

CWnd* CWnd::GetParent() const {
  return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd()));
}
// A child's owner is only the framework's note (whom it reports to): setting the window's
// owner field of a child would move it to another parent.
static constexpr char kChildOwner[] = "PictavoChildOwner";

// A child's noted owner wins while that window exists. Otherwise the real owner is used, and
// without one the parent, so a child without a note reports its parent.
CWnd* CWnd::GetOwner() const {
  if (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD) {
    if (HWND owner = static_cast<HWND>(::GetProp(m_hWnd, kChildOwner)); owner && ::IsWindow(owner))
      return FromHandle(owner);
  }
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
// A null owner removes a child's note, which makes GetOwner fall back to the parent. For any other
// window the real owner field is changed.
void CWnd::SetOwner(CWnd* pOwnerWnd) {
  HWND owner = pOwnerWnd->GetSafeHwnd();
  if (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD) {
    if (owner)
      ::SetProp(m_hWnd, kChildOwner, owner);
    else
      ::RemoveProp(m_hWnd, kChildOwner);
    return;
  }
  ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}
// ::GetParent gives the owner of an owned popup, so the climb goes on through owners. For a button
// in a popup dialog owned by a frame, the result is the frame, while GetTopLevelOwner gives the
// button and GetParentOwner the dialog.
CWnd* CWnd::GetTopLevelParent() const {
  if (!GetSafeHwnd()) return nullptr;
  HWND hWnd = m_hWnd;
  for (HWND parent; (parent = ::GetParent(hWnd)) != nullptr;) hWnd = parent;
  return FromHandle(hWnd);
}
// Follows owner links only. A child window has none, so it gets itself back.
CWnd* CWnd::GetTopLevelOwner() const {
  if (!GetSafeHwnd()) return nullptr;
  HWND hWnd = m_hWnd;
  for (HWND owner; (owner = ::GetWindow(hWnd, GW_OWNER)) != nullptr;) hWnd = owner;
  return FromHandle(hWnd);
}
// Climbs while the window is a child and stops at the first one that is not, without going on to
// its owner.
CWnd* CWnd::GetParentOwner() const {
  if (!GetSafeHwnd()) return nullptr;
  HWND hWnd = m_hWnd;
  while (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) {
    HWND parent = ::GetParent(hWnd);
    if (!parent) break;
    hWnd = parent;
  }
  return FromHandle(hWnd);
}
CWnd* CWnd::GetWindow(UINT nCmd) const {
  return FromHandle(::GetWindow(m_hWnd, nCmd));
}
CWnd* CWnd::GetNextWindow(UINT nFlag) const {
  return FromHandle(::GetNextWindow(m_hWnd, nFlag));
}
CWnd* CWnd::GetTopWindow() const {
  return FromHandle(::GetTopWindow(m_hWnd));
}
CWnd* CWnd::GetLastActivePopup() const {
  return FromHandle(::GetLastActivePopup(m_hWnd));
}
BOOL CWnd::IsChild(const CWnd* pWnd) const {
  return ::IsChild(m_hWnd, pWnd->GetSafeHwnd());
}

namespace {

// Direct children are all checked before any deeper level is entered, so a near match beats a
// nested one. With onlyPermanent, a child without a permanent object is no match, but its own
// children are still searched.
HWND FindDescendant(HWND parent, int id, BOOL onlyPermanent) {
  for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
    if (::GetDlgCtrlID(child) == id && (!onlyPermanent || CWnd::FromHandlePermanent(child))) return child;
  for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
    if (HWND found = FindDescendant(child, id, onlyPermanent)) return found;
  return nullptr;
}

}  // namespace

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  HWND found = FindDescendant(m_hWnd, nID, bOnlyPerm);
  return bOnlyPerm ? FromHandlePermanent(found) : FromHandle(found);
}
CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
  return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const {
  return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}
CWnd* CWnd::WindowFromPoint(POINT point) {
  return FromHandle(::WindowFromPoint(point));
}
CWnd* CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
  return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
}
CWnd* CWnd::GetDesktopWindow() {
  return FromHandle(::GetDesktopWindow());
}
CWnd* CWnd::GetDlgItem(int nID) const {
  return FromHandle(::GetDlgItem(m_hWnd, nID));
}
void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
  *phWnd = ::GetDlgItem(m_hWnd, nID);
}
int CWnd::GetDlgCtrlID() const {
  return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID) {
  return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, nID));
}

BOOL CWnd::IsWindowEnabled() const {
  return ::IsWindowEnabled(m_hWnd);
}
// The result tells whether the window was disabled before, not whether the call worked.
BOOL CWnd::EnableWindow(BOOL bEnable) {
  return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowVisible() const {
  return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::ShowWindow(int nCmdShow) {
  return ::ShowWindow(m_hWnd, nCmdShow);
}
CWnd* CWnd::GetActiveWindow() {
  return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::SetActiveWindow() {
  return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* CWnd::GetForegroundWindow() {
  return FromHandle(::GetForegroundWindow());
}
BOOL CWnd::SetForegroundWindow() {
  return ::SetForegroundWindow(m_hWnd);
}
CWnd* CWnd::GetCapture() {
  return FromHandle(::GetCapture());
}
CWnd* CWnd::SetCapture() {
  return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetFocus() {
  return FromHandle(::GetFocus());
}
CWnd* CWnd::SetFocus() {
  return FromHandle(::SetFocus(m_hWnd));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

// Each call needs a matching EndPaint with the same structure, which also holds the area to
// repaint.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) {
  return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) {
  ::EndPaint(m_hWnd, lpPaint);
}
// The context has to go back through ReleaseDC on the same window; the same holds for GetWindowDC
// and GetDCEx.
CDC* CWnd::GetDC() {
  return CDC::FromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC() {
  return CDC::FromHandle(::GetWindowDC(m_hWnd));
}
CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags) {
  return CDC::FromHandle(::GetDCEx(m_hWnd, static_cast<HRGN>(HandleOf(prgnClip)), flags));
}
int CWnd::ReleaseDC(CDC* pDC) {
  return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc());
}
void CWnd::UpdateWindow() {
  ::UpdateWindow(m_hWnd);
}
// While redraw is off, changes are not painted. After turning it on again, the caller has to
// invalidate the window to show them.
void CWnd::SetRedraw(BOOL bRedraw) {
  SendMessage(WM_SETREDRAW, bRedraw, 0);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) {
  return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}
int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase) {
  return ::GetUpdateRgn(m_hWnd, static_cast<HRGN>(HandleOf(pRgn)), bErase);
}
void CWnd::Invalidate(BOOL bErase) {
  ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
  ::InvalidateRgn(m_hWnd, static_cast<HRGN>(HandleOf(pRgn)), bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) {
  ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::ValidateRgn(CRgn* pRgn) {
  ::ValidateRgn(m_hWnd, static_cast<HRGN>(HandleOf(pRgn)));
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, static_cast<HRGN>(HandleOf(prgnUpdate)), flags);
}
// Only one window can be locked at a time, so this fails while another one is.
BOOL CWnd::LockWindowUpdate() {
  return ::LockWindowUpdate(m_hWnd);
}
// Null lifts the lock whichever window holds it, not just this one's.
void CWnd::UnlockWindowUpdate() {
  ::LockWindowUpdate(nullptr);
}

// With a null lpfnTimer the ticks arrive as WM_TIMER messages. Reusing an id of this window
// replaces the timer that had it.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                        void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD)) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
  return ::KillTimer(m_hWnd, nIDEvent);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
// Returns without waiting for the message to be handled, so anything lParam points to must outlive
// this call.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
  // The children are listed before any message is sent, because a handler may destroy or reorder
  // windows and upset a walk along the sibling chain.
  std::vector<HWND> children;
  for (HWND child = ::GetTopWindow(hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  for (HWND child : children) {
    if (!::IsWindow(child)) continue;  // a handler before it destroyed it
    if (bOnlyPerm) {
      // Calls the object's procedure directly. A child without a permanent object is skipped,
      // though its descendants are still reached when bDeep is set.
      if (CWnd* wnd = FromHandlePermanent(child)) AfxCallWndProc(wnd, child, message, wParam, lParam);
    } else {
      ::SendMessage(child, message, wParam, lParam);
    }
    // Checked again, as the child may have been destroyed by the message it just got.
    if (bDeep && ::IsWindow(child) && ::GetTopWindow(child))
      SendMessageToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
  ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
// Both ends of the range are included and the lowest checked id wins. 0 means none is checked, so
// 0 cannot serve as a button id here.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  return 0;
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
  return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
// lpTrans tells a real 0 from text that could not be read as a number; without it both look alike.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing item leaves an empty string along with the result 0, not the
  // caller's old text.
  rString.Empty();
  HWND item = ::GetDlgItem(m_hWnd, nID);
  if (!item) return 0;
  CWnd::FromHandle(item)->GetWindowText(rString);
  return rString.GetLength();
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  ::SetDlgItemText(m_hWnd, nID, lpszString);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

int CWnd::GetScrollPos(int nBar) const {
  return ::GetScrollPos(m_hWnd, nBar);
}
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
  ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
  // The API answers with the thumb position, which may well be 0, so its result is not passed on
  // as a success flag.
  return TRUE;
}
// Overwrites the size and mask in the caller's structure, so nMask alone decides which fields are
// asked for.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
// The highest position the thumb can reach, since a page covers several units: a maximum of 99
// with a page of 10 gives 99 - 9 = 90. A page of 0 takes nothing off, and a page larger than the
// range gives 0.
int CWnd::GetScrollLimit(int nBar) {
  SCROLLINFO info{};
  if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  return std::max<int>(info.nMax - std::max<int>(static_cast<int>(info.nPage) - 1, 0), 0);
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}
BOOL CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
  return ::EnableScrollBar(m_hWnd, static_cast<UINT>(nBar), bEnable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}
// Null for either bar: this class supplies no separate scroll bar control, so callers must be
// ready for it.
CScrollBar* CWnd::GetScrollBarCtrl(int) const {
  return nullptr;
}
