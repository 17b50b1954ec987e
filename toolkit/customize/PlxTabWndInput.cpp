// The tab window's mouse and keyboard: activation, hover, label editing, dragging tabs, the tabs
// menu, the shared scroll bar of the flat row and the notifications to the parent.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/comctl/AfxControls.h"
#include "platform/comctl/Header.h"
#include "platform/comctl/ListView.h"
#include "platform/mfc/StdControls.h"
#include "toolkit/bars/PlxContextMenuManager.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxVisualManager.h"
#include "toolkit/customize/PlxTabWnd.h"

// Mouse messages are hit-tested against the row, then either switch tabs, begin a tab or splitter
// drag, or go on to the parent when no tab is hit. Mouse capture is one shared resource: hover,
// both drags and the label edit take it in turn, so each must release it before the next relies on
// it. PreTranslateMessage sees input before the window that would receive it, which is how Escape
// ends a drag and how keys and clicks end a label edit. A change to the splitter runs
// LayoutScrollBar first and AdjustScrollOffset second, because the first sets the right edge of
// the tabs area.
extern std::map<UINT, HICON> g_tabMenuIcons;

namespace {

// Set while the shared scroll bar forwards a scroll to the active window; one for all tab windows.
BOOL g_bForwardingHScroll = FALSE;  // UI thread only

}  // namespace

// Returns the index in m_tabs, or -1. Points outside m_rectTabsArea miss even if a tab's rectangle
// reaches there, so a tab scrolled partly out of the row can be hit only on the part inside it.
int CPlxTabWnd::GetTabFromPoint(CPoint pt) const {
  if (!m_rectTabsArea.PtInRect(pt)) return -1;
  if (!m_bSlanted && !m_bSlantedCompact && !m_bTrapezoid) {
    for (int i = 0; i < m_nTabsNum; ++i)
      if (m_tabs[i]->m_bVisible && m_tabs[i]->m_rect.PtInRect(pt)) return i;
    return -1;
  }
  // Overlapping tabs: the active one lies on top, except for the corner under its left neighbour.
  if (m_iActiveTab >= 0 && m_tabs[m_iActiveTab]->m_bVisible && m_tabs[m_iActiveTab]->m_rect.PtInRect(pt)) {
    const CRect& r = m_tabs[m_iActiveTab]->m_rect;
    const int h = r.Height();
    const int dx = pt.x - r.left, dy = pt.y - r.top;
    // The corner is a quarter disc around the tab's top left with a squared radius of h * h / 2.
    // With h = 20 the limit is 200: an offset of (5, 5) gives 50 and picks the nearest visible tab
    // on the left, while (15, 5) gives 250 and stays with the active tab. If no visible tab lies
    // to the left, the active one is returned after all.
    if (m_iActiveTab > 0 && pt.x < r.left + h && dx * dx + dy * dy < h * h / 2)
      for (int i = m_iActiveTab - 1; i >= 0; --i)
        if (m_tabs[i]->m_bVisible) return i;
    return m_iActiveTab;
  }
  // Where two inactive tabs overlap, the scan order lets the left one win.
  for (int i = 0; i < m_nTabsNum; ++i)
    if (m_tabs[i]->m_bVisible && m_tabs[i]->m_rect.PtInRect(pt)) return i;
  return -1;
}

CWnd* CPlxTabWnd::GetForwardTarget(CPoint pt) const {
  if (pt.y < m_nTabsHeight) return nullptr;
  for (const auto& tab : m_tabs)
    if (tab->m_bVisible && tab->m_rect.PtInRect(pt)) return nullptr;
  return GetParent();
}

void CPlxTabWnd::ForwardMouse(UINT message, UINT nFlags, CPoint point) {
  CWnd* target = GetForwardTarget(point);
  if (target == nullptr || target->GetSafeHwnd() == nullptr) return;
  // The position in a mouse message is relative to the window receiving it, so it is converted
  // before sending.
  MapWindowPoints(target, &point, 1);
  target->SendMessage(message, nFlags, MAKELPARAM(point.x, point.y));
}

void CPlxTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  if (!m_rectSplitter.IsRectEmpty() && m_rectSplitter.PtInRect(point)) {
    m_bSplitterDragging = TRUE;
    // CancelDrag restores this width, so it is saved before the first move changes
    // m_nScrollBarWidth.
    m_nScrollBarWidthBefore = m_nScrollBarWidth;
    SetCapture();
    return;
  }
  const int tab = GetTabFromPoint(point);
  if (tab >= 0) {
    const BOOL inRow = m_rectTabsArea.PtInRect(point);
    if (tab != m_iActiveTab && inRow) {
      // Clears the hover state and its capture before the switch; a tab drag takes the capture
      // afresh below. The parent hears of the change only after SetActiveTab, with the new index
      // in wParam and the previous one in lParam.
      m_iHotTab = -1;
      ::ReleaseCapture();
      const int before = m_iActiveTab;
      SetActiveTab(tab);
      if (CWnd* parent = GetParent())
        parent->SendMessage(PlxM_ONCHANGE_ACTIVE_TAB, static_cast<WPARAM>(tab), static_cast<LPARAM>(before));
    }
    if (m_bMoveEnabled && inRow) {
      SetCapture();
      // Equal values mean "no move yet", so a plain click released in place reorders nothing. The
      // capture keeps moves coming from outside the row, which auto-scrolling depends on.
      m_iMoveFrom = m_iMoveTo = tab;
      m_bMoving = TRUE;
    }
    return;
  }
  ForwardMouse(WM_LBUTTONDOWN, nFlags, point);
}

void CPlxTabWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDblClk(nFlags, point);
  const int tab = GetTabFromPoint(point);
  if (tab >= 0 && StartRenameTab(tab)) return;
  ForwardMouse(WM_LBUTTONDBLCLK, nFlags, point);
}

// Stops a tab drag without reordering or telling the parent. It leaves m_iMoveTo as it was;
// CancelDrag resets that itself. Calling it with no tab drag under way does nothing.
void CPlxTabWnd::EndDrag() {
  if (!m_bMoving) return;
  if (GetSafeHwnd() != nullptr) {
    KillTimer(kTimerScrollLeft);
    KillTimer(kTimerScrollRight);
  }
  if (::GetCapture() == GetSafeHwnd() && GetSafeHwnd() != nullptr) ::ReleaseCapture();
  m_bMoving = FALSE;
}

void CPlxTabWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bSplitterDragging) {
    m_bSplitterDragging = FALSE;
    ::ReleaseCapture();
  }
  if (m_bMoving) {
    KillTimer(kTimerScrollLeft);
    KillTimer(kTimerScrollRight);
    ::ReleaseCapture();
    const int from = m_iMoveFrom, to = m_iMoveTo;
    m_bMoving = FALSE;
    // Dropping on the tab's own right half gives from + 1: the tab would stay where it is.
    if (to != from && to != from + 1 && from >= 0 && from < m_nTabsNum && to >= 0 && to <= m_nTabsNum) {
      CWnd* parent = GetParent();
      // A nonzero answer vetoes the move; having no parent counts as consent. Here and in
      // PlxM_ON_MOVE_TAB, `to` is a gap in the order before the move, from 0 (ahead of the first
      // tab) to m_nTabsNum (after the last).
      const LRESULT refused =
          parent != nullptr ? parent->SendMessage(PlxM_ON_BEFOREMOVE_TAB, static_cast<WPARAM>(from), to) : 0;
      if (refused == 0 && from < m_nTabsNum) {
        std::unique_ptr<CPlxTabInfo> tab = std::move(m_tabs[from]);
        // Insert first, then drop the emptied slot: its index moved by one when it lay after.
        m_tabs.insert(m_tabs.begin() + to, std::move(tab));
        // With A B C D, moving 0 to gap 3 inserts A before D and erases slot 0, giving B C A D
        // with A at index 2. Moving 3 to gap 1 inserts D before B and erases slot 4, giving A D B
        // C with D at index 1. The active index follows the dropped tab in both cases.
        m_tabs.erase(m_tabs.begin() + (from < to ? from : from + 1));
        m_iActiveTab = from < to ? to - 1 : to;
        // Sent when m_tabs and m_iActiveTab already hold the new order but the tab rectangles do
        // not; AdjustTabs lays them out afterwards.
        if (parent != nullptr) parent->SendMessage(PlxM_ON_MOVE_TAB, static_cast<WPARAM>(from), to);
        AdjustTabs();
      }
    }
    InvalidateRect(m_rectTabsArea);
    UpdateWindow();
  }
  CWnd::OnLButtonUp(nFlags, point);
}

void CPlxTabWnd::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  if (m_bSplitterDragging) {
    const int arrows = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    // The width runs from the pointer to the bar's right end, within limits. With the right end at
    // 400, the area's left at 0 and arrows of 34, x = 300 gives 100, x = 390 gives 34 and x = -20
    // gives 395. The 5 leaves space for the splitter. In a very narrow row the arrow minimum wins
    // over the upper limit.
    const int width =
        std::max(arrows, std::min(m_nScrollBarRight - point.x, m_nScrollBarRight - m_rectTabsArea.left - 5));
    const CRect old = m_rectSplitter;
    m_nScrollBarWidth = width;
    LayoutScrollBar();
    // Moving right uncovers pixels on the left that the new splitter rectangle does not include,
    // so that strip is repainted separately.
    if (m_rectSplitter.left > old.left) {
      CRect strip(old.left - 20, old.top, m_rectSplitter.left, old.bottom);
      strip.InflateRect(0, m_nBorderSize, 0, m_nBorderSize + 1);
      InvalidateRect(strip);
    }
    CRect now = m_rectSplitter;
    now.InflateRect(0, m_nBorderSize, 0, m_nBorderSize + 1);
    InvalidateRect(now);
    UpdateWindow();
    AdjustScrollOffset();
    return;
  }
  if (m_bMoving) {
    // Only one direction is armed at a time. Setting a running timer again restarts its 250 ms, so
    // the row scrolls while the pointer rests outside it rather than on each move.
    if (point.x < m_rectTabsArea.left) {
      KillTimer(kTimerScrollRight);
      SetTimer(kTimerScrollLeft, 250, nullptr);
    } else if (point.x >= m_rectTabsArea.right) {
      KillTimer(kTimerScrollLeft);
      SetTimer(kTimerScrollRight, 250, nullptr);
    } else {
      KillTimer(kTimerScrollLeft);
      KillTimer(kTimerScrollRight);
      for (int i = 0; i < m_nTabsNum; ++i) {
        const CPlxTabInfo& tab = *m_tabs[i];
        if (!tab.m_bVisible || !tab.m_rect.PtInRect(point)) continue;
        // Each half of a tab stands for the gap on its side. For tab 2 at left 100 and width 60, x
        // = 120 gives gap 2 and x = 140 gives gap 3. An unchanged gap causes no repaint.
        const BOOL leftHalf = point.x < tab.m_rect.left + tab.m_rect.Width() / 2;
        const int drop = leftHalf ? i : i + 1;
        if (drop == m_iMoveTo) continue;
        m_iMoveTo = drop;
        InvalidateRect(m_rectTabsArea);
        UpdateWindow();
        break;
      }
    }
    return;
  }
  if (!m_bFlat) {
    CPlxVisualManager* vm = CPlxVisualManager::GetInstance();
    if (vm->IsHighlightTabsOnHover()) m_bHighlightOnHover = TRUE;
    if (m_bSlanted && !vm->IsHighlight3DTabsOnHover()) m_bHighlightOnHover = FALSE;
  }
  const int hot = GetTabFromPoint(point);
  if (hot == m_iHotTab) return;
  const int old = m_iHotTab;
  // Recorded before the highlight test, so GetHighlightedTab follows the pointer even when
  // hovering draws nothing.
  m_iHotTab = hot;
  if (!m_bHighlightOnHover) return;
  // Capture is taken on entering the tabs so that leaving the window still arrives here as a move,
  // with hot at -1, which clears the highlight and releases it.
  if (old < 0 && hot >= 0)
    SetCapture();
  else if (hot < 0 && ::GetCapture() == GetSafeHwnd())
    ::ReleaseCapture();
  InvalidateTab(hot);
  InvalidateTab(old);
}

// The result tells PreTranslateMessage whether Escape was used up by a drag or should go on to the
// label edit and other handling.
BOOL CPlxTabWnd::CancelDrag() {
  if (m_bSplitterDragging) {
    m_bSplitterDragging = FALSE;
    if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    m_nScrollBarWidth = m_nScrollBarWidthBefore;
    LayoutScrollBar();
    AdjustScrollOffset();
    Invalidate();
    return TRUE;
  }
  if (!m_bMoving) return FALSE;
  EndDrag();
  m_iMoveTo = m_iMoveFrom;
  InvalidateRect(m_rectTabsArea);
  return TRUE;
}

void CPlxTabWnd::OnCancelMode() {
  CWnd::OnCancelMode();
  // Everything that may hold the capture is given up here: a drag is undone, a label being edited
  // is discarded and the hover highlight is cleared.
  CancelDrag();
  CloseRenameEdit();
  if (m_iHotTab >= 0) {
    const int old = m_iHotTab;
    m_iHotTab = -1;
    InvalidateTab(old);
  }
}

void CPlxTabWnd::OnTimer(UINT_PTR nIDEvent) {
  CPlxTabButton* button = nIDEvent == kTimerScrollLeft    ? m_pBtnLeft
                          : nIDEvent == kTimerScrollRight ? m_pBtnRight
                                                          : nullptr;
  if (nIDEvent != kTimerScrollLeft && nIDEvent != kTimerScrollRight) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  // Auto-scrolling poses as a click on the matching arrow button, so both share the path through
  // OnCommand. If that button does not exist, the tick is dropped.
  if (button != nullptr && button->GetSafeHwnd() != nullptr)
    OnCommand(MAKEWPARAM(::GetDlgCtrlID(button->GetSafeHwnd()), BN_CLICKED),
              reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
}

BOOL CPlxTabWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_pRenameEdit != nullptr) {
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rect;
    m_pRenameEdit->GetWindowRect(rect);
    if (rect.PtInRect(pt)) {
      ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
      return TRUE;
    }
  } else if (m_bFlat && !m_rectSplitter.IsRectEmpty()) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (m_rectSplitter.PtInRect(pt) && g_plxGlobalData.hcurStretch != nullptr) {
      ::SetCursor(g_plxGlobalData.hcurStretch);
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Label editing.

BOOL CPlxTabWnd::IsTabLabelValid(int, const CString&) const {
  // Accepts every label. An override that returns FALSE makes EndRenameTab fail, which leaves the
  // edit open for correction.
  return TRUE;
}

BOOL CPlxTabWnd::StartRenameTab(int iTab) {
  if (!m_bRenameEnabled || iTab < 0 || iTab >= m_nTabsNum || GetSafeHwnd() == nullptr) return FALSE;
  // The first click of a double-click may have begun a tab drag, which must let go of the capture
  // before the edit takes it. An edit still open on another tab is closed without saving its text.
  EndDrag();
  CloseRenameEdit();
  // With hidden overflow EnsureVisible may move the tab to the front: follow its record.
  const CPlxTabInfo* record = m_tabs[iTab].get();
  EnsureVisible(iTab);
  for (int i = 0; i < m_nTabsNum; ++i)
    if (m_tabs[i].get() == record) iTab = i;
  CRect rect = m_tabs[iTab]->m_rect;
  // Keeps the edit clear of the tab's sides: with a row height of 20, a tab 80 wide gets an edit
  // 60 wide.
  rect.DeflateRect(m_nTabsHeight / 2, 1);
  auto* edit = new CEdit;
  if (!edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, static_cast<UINT>(-1))) {
    delete edit;
    return FALSE;
  }
  // Set only once the window exists, so a failed creation leaves IsRenaming false. From here on
  // CloseRenameEdit destroys and deletes the edit.
  m_pRenameEdit = edit;
  edit->SetWindowText(m_tabs[iTab]->m_strLabel);
  edit->SetFont(&g_plxGlobalData.fontRegular);
  edit->SetSel(0, -1);
  edit->SetFocus();
  m_iRenameTab = iTab;
  // With the capture, clicks beside the edit come to this window, where PreTranslateMessage takes
  // them as the end of editing.
  SetCapture();
  ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
  return TRUE;
}

// Tries to store the typed text but never closes the edit; the caller does that on success. An
// empty label, a failed IsTabLabelValid or a nonzero answer from the parent gives FALSE. The
// string passed to the parent is a local, valid only during the call.
BOOL CPlxTabWnd::EndRenameTab() {
  if (m_pRenameEdit == nullptr || m_iRenameTab < 0 || m_iRenameTab >= m_nTabsNum) return FALSE;
  CString label;
  m_pRenameEdit->GetWindowText(label);
  if (label.IsEmpty() || !IsTabLabelValid(m_iRenameTab, label)) return FALSE;
  CWnd* parent = GetParent();
  const LRESULT refused = parent != nullptr
                              ? parent->SendMessage(PlxM_ON_RENAME_TAB, static_cast<WPARAM>(m_iRenameTab),
                                                    reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(label)))
                              : 0;
  if (refused != 0) return FALSE;
  return SetTabLabel(m_iRenameTab, label);
}

void CPlxTabWnd::CloseRenameEdit() {
  if (m_pRenameEdit == nullptr) return;
  CEdit* edit = m_pRenameEdit;
  // The members are cleared before DestroyWindow, since destroying a focused window sends messages
  // that can lead back here; a nested call then finds nothing to close. Focus is also read
  // beforehand, because it is gone afterwards.
  m_pRenameEdit = nullptr;
  m_iRenameTab = -1;
  const BOOL hadFocus = edit->GetSafeHwnd() != nullptr && ::GetFocus() == edit->GetSafeHwnd();
  if (edit->GetSafeHwnd() != nullptr) edit->DestroyWindow();
  delete edit;
  // The keys go back to the active tab's window (or the row): a destroyed edit leaves no focus.
  if (hadFocus && GetSafeHwnd() != nullptr) {
    CWnd* active = GetActiveWnd();
    if (active != nullptr && active->GetSafeHwnd() != nullptr && active->IsWindowVisible())
      active->SetFocus();
    else
      SetFocus();
  }
  if (GetSafeHwnd() != nullptr && ::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
}

BOOL CPlxTabWnd::PreTranslateMessage(MSG* pMsg) {
  const UINT msg = pMsg->message;
  if (msg == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && CancelDrag()) return TRUE;
  if (m_pRenameEdit != nullptr) {
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
      if (msg == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        if (!EndRenameTab()) {
          ::MessageBeep(static_cast<UINT>(-1));
          return TRUE;
        }
        CloseRenameEdit();
        return TRUE;
      }
      if (msg == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        CloseRenameEdit();
        return TRUE;
      }
      // Other keys go straight to the edit, skipping the tab switching below and the base class.
      return FALSE;
    }
    if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) {
      CPoint pt;
      ::GetCursorPos(&pt);
      CRect rect;
      m_pRenameEdit->GetWindowRect(rect);
      if (rect.PtInRect(pt)) {
        // The capture directs mouse messages to the tab window, so those over the edit are handed
        // to it in its own coordinates. Outside it, moves are swallowed and any other message in
        // this range tries to commit the label.
        m_pRenameEdit->ScreenToClient(&pt);
        m_pRenameEdit->SendMessage(msg, pMsg->wParam, MAKELPARAM(pt.x, pt.y));
        return TRUE;
      }
      if (msg == WM_MOUSEMOVE) return TRUE;
      if (!EndRenameTab()) {
        ::MessageBeep(static_cast<UINT>(-1));
        return TRUE;
      }
      CloseRenameEdit();
      return TRUE;
    }
    return FALSE;
  }

  if (msg == WM_KEYDOWN && m_iActiveTab >= 0 && (::GetKeyState(VK_CONTROL) & 0x8000) &&
      (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT)) {
    const int step = pMsg->wParam == VK_NEXT ? 1 : -1;
    int next = m_iActiveTab;
    for (int n = 1; n < m_nTabsNum; ++n) {
      // Wraps in both directions; the added m_nTabsNum is needed because % keeps the sign. With 4
      // tabs, active 0 and step -1, -1 becomes 3. The loop tries each other tab once, and if none
      // is visible the key is swallowed without a notification.
      const int i = ((m_iActiveTab + step * n) % m_nTabsNum + m_nTabsNum) % m_nTabsNum;
      if (m_tabs[i]->m_bVisible) {
        next = i;
        break;
      }
    }
    if (next == m_iActiveTab) return TRUE;
    const int before = m_iActiveTab;
    SetActiveTab(next);
    if (CWnd* wnd = GetActiveWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->SetFocus();
    if (CWnd* parent = GetParent())
      parent->SendMessage(PlxM_ONCHANGE_ACTIVE_TAB, static_cast<WPARAM>(next), static_cast<LPARAM>(before));
    return TRUE;
  }

  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
      if (m_pToolTip && m_pToolTip->GetSafeHwnd() != nullptr) m_pToolTip->RelayEvent(pMsg);
      break;
    default:
      break;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// ---- The tabs menu.

namespace {

// A menu reads a single & as a mnemonic mark, so it is doubled to show literally: "A&B" becomes
// "A&&B", while "A&&B" stays as it is.
CString DoubleSingleAmpersands(const CString& label) {
  CString out;
  const int n = label.GetLength();
  for (int i = 0; i < n; ++i) {
    const char c = label[i];
    if (c == '&' && i + 1 < n && label[i + 1] == '&') {
      out += "&&";
      ++i;
    } else if (c == '&') {
      out += "&&";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

BOOL CPlxTabWnd::ShowTabsMenu(int x, int y) {
  if (g_pContextMenuManager == nullptr) return FALSE;
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return FALSE;
  std::vector<CString> texts;
  for (int i = 0; i < m_nTabsNum; ++i) {
    const CPlxTabInfo& tab = *m_tabs[i];
    if (!tab.m_bVisible) continue;
    const CString text = DoubleSingleAmpersands(tab.m_strLabel);
    // The id carries the tab index, as sorting separates menu position from tab order. Tab 3 gets
    // -103, and the test after the menu closes turns -103 back into 3. Results above -100 select
    // nothing.
    const UINT id = static_cast<UINT>(-(i + 100));
    // Kept sorted without regard to case.
    size_t at = 0;
    while (at < texts.size() && texts[at].CompareNoCase(text) <= 0) ++at;
    if (at < texts.size())
      ::InsertMenu(menu, static_cast<UINT>(at), MF_BYPOSITION | MF_STRING, id, text);
    else
      ::AppendMenu(menu, MF_STRING, id, text);
    texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(at), text);
    if (tab.m_pWnd != nullptr && tab.m_pWnd->GetSafeHwnd() != nullptr) {
      HICON icon = reinterpret_cast<HICON>(tab.m_pWnd->SendMessage(WM_GETICON, ICON_SMALL, 0));
      if (icon == nullptr)
        icon = reinterpret_cast<HICON>(::GetClassLongPtr(tab.m_pWnd->GetSafeHwnd(), GCLP_HICONSM));
      g_tabMenuIcons[id] = icon;
    }
  }
  const int cmd = static_cast<int>(g_pContextMenuManager->TrackPopupMenu(menu, x, y, this));
  if (cmd <= -100 && -cmd - 100 < m_nTabsNum) SetActiveTab(-cmd - 100);
  g_tabMenuIcons.clear();
  ::DestroyMenu(menu);
  return TRUE;
}

// ---- The flat row's shared scroll bar.

void CPlxTabWnd::HideActiveWndScrollBar() {
  if (!m_bSharedScrollBar) return;
  CWnd* wnd = GetActiveWnd();
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return;
  // The shared bar stands in for the window's own, so that one is hidden and its style removed,
  // with the frame recalculated.
  wnd->ShowScrollBar(SB_HORZ, FALSE);
  wnd->ModifyStyle(WS_HSCROLL, 0, SWP_DRAWFRAME);
}

void CPlxTabWnd::LayoutScrollBar() {
  if (!m_bSharedScrollBar || !m_pScrollBar || m_pScrollBar->GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(client);
  CRect bar = m_rectTabsArea;
  bar.top = std::max(bar.top, client.top + 2);
  bar.bottom = std::min(bar.bottom, client.bottom - 2);
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
  if (IsTabRowHidden() || m_rectTabsArea.Height() == 0) {
    m_rectSplitter.SetRectEmpty();
    return;
  }
  // Too narrow for the two arrows: the bar shrinks to nothing and the splitter goes too.
  if (m_nScrollBarWidth < 2 * ::GetSystemMetrics(SM_CXHSCROLL)) {
    m_rectSplitter.SetRectEmpty();
    m_pScrollBar->SetWindowPos(nullptr, 0, 0, 0, 0, flags);
    return;
  }
  bar.left = m_nScrollBarRight - m_nScrollBarWidth;
  bar.right = m_nScrollBarRight;
  // With the right end at 400 and width 100, the bar covers 300 to 400, the splitter 295 to 300,
  // and the tabs area ends at 295. If the last button ends at 296 only the splitter goes; if it
  // ends at 310 the bar goes as well.
  m_rectSplitter = CRect(bar.left - 5, bar.top, bar.left, bar.bottom);
  if (m_location == LOCATION_BOTTOM) m_rectSplitter.top++;
  int lastRight = client.left;
  if (m_pBtnLast != nullptr && m_pBtnLast->GetSafeHwnd() != nullptr) {
    CRect r;
    m_pBtnLast->GetWindowRect(r);
    ScreenToClient(r);
    lastRight = r.right;
  }
  if (m_rectSplitter.left < lastRight)
    m_rectSplitter.SetRectEmpty();
  else
    m_rectTabsArea.right = m_rectSplitter.left;
  if (bar.left < lastRight) bar.SetRectEmpty();
  m_pScrollBar->SetWindowPos(nullptr, bar.left, bar.top, bar.Width(), bar.Height(), flags);
}

// TRUE means the row has the shared bar style, not that the bar was updated. Values passed by the
// caller take precedence over those read from the active window.
BOOL CPlxTabWnd::SyncScrollBar(const SCROLLINFO* pInfo) {
  if (!m_bSharedScrollBar) return FALSE;
  if (!m_pScrollBar || m_pScrollBar->GetSafeHwnd() == nullptr) return TRUE;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  CWnd* wnd = GetActiveWnd();
  BOOL has = FALSE;
  if (pInfo != nullptr) {
    info = *pInfo;
    has = TRUE;
  } else if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) {
    has = ::GetScrollInfo(wnd->GetSafeHwnd(), SB_HORZ, &info);
  }
  // Nothing to scroll when the page covers the range: 0 + 100 against a maximum of 99 disables the
  // bar, against 300 it enables it.
  if (!has || info.nMin + static_cast<int>(info.nPage) >= info.nMax) {
    m_pScrollBar->EnableScrollBar(ESB_DISABLE_BOTH);
    return TRUE;
  }
  m_pScrollBar->EnableScrollBar(ESB_ENABLE_BOTH);
  m_pScrollBar->SetScrollInfo(&info, TRUE);
  HideActiveWndScrollBar();
  return TRUE;
}

void CPlxTabWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (!m_bFlat || pScrollBar == nullptr || !m_pScrollBar ||
      pScrollBar->GetSafeHwnd() != m_pScrollBar->GetSafeHwnd()) {
    CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  CWnd* wnd = GetActiveWnd();
  // Scrolling the active window can send a scroll back here; the flag drops such nested calls.
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr || g_bForwardingHScroll) return;
  g_bForwardingHScroll = TRUE;
  const WPARAM wParam = MAKEWPARAM(nSBCode, nPos);
  if (m_tabs[m_iActiveTab]->m_bIsListView && (nSBCode == SB_THUMBPOSITION || nSBCode == SB_THUMBTRACK)) {
    // LVM_SCROLL takes a distance, not a position: a thumb at 120 with the list at 90 sends 30.
    const int current = ::GetScrollPos(wnd->GetSafeHwnd(), SB_HORZ);
    wnd->SendMessage(LVM_SCROLL, static_cast<WPARAM>(static_cast<int>(nPos) - current), 0);
  }
  wnd->SendMessage(WM_HSCROLL, wParam, 0);
  g_bForwardingHScroll = FALSE;
  // Reads the position back, because the window decides how far it really scrolled.
  m_pScrollBar->SetScrollPos(::GetScrollPos(wnd->GetSafeHwnd(), SB_HORZ));
  HideActiveWndScrollBar();
  if (CWnd* parent = GetParent()) parent->SendMessage(PlxM_ON_HSCROLL, wParam, 0);
}

BOOL CPlxTabWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const BOOL result = CWnd::OnNotify(wParam, lParam, pResult);
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr == nullptr) return result;
  if (hdr->code == TTN_SHOW && m_pToolTip && hdr->hwndFrom == m_pToolTip->GetSafeHwnd())
    m_pToolTip->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // A resized header column changes how wide the list's content is, so the shared bar's range is
  // refreshed.
  if (hdr->code == HDN_ITEMCHANGED) SyncScrollBar();
  return result;
}
