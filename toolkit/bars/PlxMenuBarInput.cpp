// The menu bar's layout across its dock row, its keys and mouse, and the drag hook that snaps a
// dragged bar to the work area.
#include "platform/kernel/Thread.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/user/Metrics.h"
#include "platform/user/Monitors.h"
#include "platform/user/Timer.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxMenuBar.h"
#include "toolkit/bars/PlxMenuWindowButtons.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/core/PlxGlobalData.h"

namespace {

// OnChangeHot arms this timer whenever a menu is dropped, and OnTimer kills it on its first tick,
// so it fires at most once per arming.
constexpr UINT_PTR kShowAllTimer = 1;
constexpr UINT kShowAllDelay = 5000;  // ms the pointer rests on a dropped item before it expands
constexpr UINT kMenuBarTitle = 16006;

// The maximized child's own buttons must not count as items with pictures, or every maximized
// child would change the row height. A null button gives FALSE.
BOOL IsChildButton(const CPlxToolbarButton* button) {
  return dynamic_cast<const CPlxToolbarMenuButtonsButton*>(button) != nullptr ||
         dynamic_cast<const CPlxToolbarSystemMenuButton*>(button) != nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPlxMenuBar, CPlxToolBar)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_SETFOCUS()
ON_WM_WINDOWPOSCHANGED()
ON_WM_TIMER()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

int CPlxMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The base must succeed first: on failure the bar is never handed to the frame.
  if (CPlxToolBar::OnCreate(lpCreateStruct) == -1) return -1;
  // Inside a toolkit frame the frame core takes the bar as its menu bar (and hands it the menu).
  if (CPlxToolkitFrame frame(dynamic_cast<CFrameWnd*>(m_pParentWnd)); frame && frame.GetImpl() != nullptr)
    frame.GetImpl()->SetMenuBar(this);
  CString title;
  if (!title.LoadString(kMenuBarTitle)) title = "Menu Bar";
  SetWindowText(title);
  m_dwStyle |= CBRS_HIDE_INPLACE;
  CalcSysButtonSize();
  return 0;
}

// Measures a caption button by drawing it: DFCS_ADJUSTRECT makes DrawFrameControl shrink the
// rectangle to what remains inside the button's edges. The drawing goes to a memory DC, so nothing
// appears on screen; only the adjusted rectangle is kept.
void CPlxMenuBar::CalcSysButtonSize() {
  CWindowDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  const int side = ::GetSystemMetrics(SM_CXMENUSIZE);
  CRect rect(0, 0, side, side);
  dc.DrawFrameControl(rect, DFC_CAPTION, DFCS_ADJUSTRECT);
  m_sizeSysButton = rect.Size();
}

void CPlxMenuBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
  CPlxToolBar::OnSettingChange(uFlags, lpszSection);
  CalcSysButtonSize();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

// ---------------------------------------------------------------------------------------------
// Layout

int CPlxMenuBar::CalcMaxButtonHeight() {
  // GetRowHeight and GetColumnWidth both read this flag, so CalcLayout calls this method before it
  // measures anything. The scan stops at the first ordinary button with a valid picture index,
  // user or stock; a negative index means no picture.
  m_bHasImages = FALSE;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr && !m_bHasImages;) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    if (button == nullptr || IsChildButton(button) || !button->m_bImage) continue;
    m_bHasImages = (button->m_bUserImage ? button->m_iUserImage : button->m_iImage) >= 0;
  }
  return GetRowHeight();
}

// Without pictures the menu button size is used when set, else the toolbar's, less 2 pixels; the
// text height is the lower limit. With a menu button height of 22 and a text height of 24, the row
// is max(20, 24) = 24.
int CPlxMenuBar::GetRowHeight() const {
  int height = 0;
  if (m_bHasImages)
    height = GetButtonSize().cy;
  else
    height = (m_sizeMenuButton.cy > 0 ? m_sizeMenuButton.cy : m_sizeButton.cy) - 2;
  const int text = IsHorizontal() ? g_plxGlobalData.nTextHeightHorz : g_plxGlobalData.nTextHeightVert;
  return std::max(height, text);
}

int CPlxMenuBar::GetColumnWidth() const {
  if (m_bHasImages) return GetButtonSize().cx;
  return (m_sizeMenuButton.cx > 0 ? m_sizeMenuButton.cx : m_sizeButton.cx) - 2;
}

CSize CPlxMenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // An empty bar still takes the room of one button instead of collapsing.
  if (GetCount() == 0) return GetButtonSize();
  return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CPlxMenuBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  return CalcLayout(dwMode, nLength);
}

CSize CPlxMenuBar::CalcLayout(DWORD dwMode, int nLength) {
  // Dropping the hot item also stops the show-all timer, and ends the show-all state unless a menu
  // is dropped.
  OnChangeHot(-1);
  CalcMaxButtonHeight();
  // Layout is recalculated during a drag, so this is where the hook gets installed; repeated calls
  // reuse the one already set.
  if (m_pDockContext != nullptr && m_pDockContext->m_bDragging) SetDragHook(TRUE);
  // A bar floating at rest, or asked for its most recently used width, is laid out like a plain
  // toolbar; nLength matters only here. While being dragged, a floating bar still takes the docked
  // layout below.
  if (dwMode == (LM_HORZ | LM_MRUWIDTH) ||
      (IsFloating() && m_pDockContext != nullptr && !m_pDockContext->m_bDragging))
    return CPlxToolBar::CalcLayout(dwMode, nLength);

  const BOOL vert = (dwMode & LM_VERTDOCK) != 0 || (dwMode & LM_HORZ) == 0;
  CRect reference(0, 0, 0, 0);
  // The dock bar's layout rectangle decides the length to fill; when there is none or it is empty,
  // the owner's client area stands in.
  if (m_pDockBar != nullptr && !m_pDockBar->m_rectLayout.IsRectEmpty()) {
    reference = m_pDockBar->m_rectLayout;
  } else if (CWnd* owner = GetOwnerOrParent(); owner != nullptr && owner->GetSafeHwnd() != nullptr) {
    owner->GetClientRect(reference);
  }
  CRect border(0, 0, 0, 0);
  CalcInsideRect(border, (dwMode & LM_HORZ) != 0);
  const int bw = border.Width(), bh = border.Height();  // negative: what the borders take
  CSize answer;
  // The bar spans the whole row, and only its thickness follows the buttons. If the borders take 6
  // across and 4 down, bw is -6 and bh is -4: with a reference width of 800, buttons wrap at 793,
  // and content 20 high gives 803 by 24.
  if (!vert) {
    WrapButtons(reference.Width() + bw - 1, 0x7FFF);
    const CSize content = CalcSize(FALSE);
    answer = CSize(reference.Width() - bw / 2, content.cy - bh);
  } else {
    const CSize content = CalcSize(TRUE);
    answer = CSize(content.cx - bw, reference.Height() - bh / 2);
  }
  RebuildMnemonics();
  return answer;
}

// The base places every button in sequence; the child's window buttons are then moved to the
// bottom right corner, running leftwards on a horizontal bar and upwards on a vertical one. A
// window is needed for the client rectangle.
void CPlxMenuBar::AdjustLocations() {
  CPlxToolBar::AdjustLocations();
  if (!m_bMaximizedChild || m_nSysButtons <= 0 || GetSafeHwnd() == nullptr) return;
  const BOOL horz = IsHorizontal();
  CRect client;
  GetClientRect(client);
  if (!horz) {
    CRect border(0, 0, 0, 0);
    CalcInsideRect(border, FALSE);
    client.bottom += border.Height();
  }
  CRect rect(client.BottomRight() - m_sizeSysButton, m_sizeSysButton);
  const int chevron = m_pChevron != nullptr ? 1 : 0;
  for (int n = 0; n < m_nSysButtons; ++n) {
    // The window buttons are the last in the list, except for the chevron when there is one. With
    // 10 buttons, a chevron and 3 window buttons, the loop takes indexes 8, 7 and 6.
    CPlxToolbarButton* button = GetButton(GetCount() - 1 - chevron - n);
    if (button == nullptr) break;
    // OnMove runs only on a real change of place, so repeated layouts don't disturb a button that
    // stays put.
    if (button->m_rect != rect) {
      button->m_rect = rect;
      button->OnMove();
    }
    button->Show(TRUE);
    if (horz)
      rect.OffsetRect(-(m_sizeSysButton.cx + 1), 0);
    else
      rect.OffsetRect(0, -(m_sizeSysButton.cy + 1));
  }
}

int CPlxMenuBar::FindDropIndex(const CPoint point, CRect& rectDrag) const {
  int index = CPlxToolBar::FindDropIndex(point, rectDrag);
  if (!m_bMaximizedChild || index < 0) return index;
  if (index == 0) return -1;  // nothing goes in front of the child's icon
  // Drops among the window buttons are pulled back to just after the last ordinary one. With 10
  // buttons, 3 of them window buttons and one a chevron, ordinary is 6, so a drop at 8 becomes 6.
  const int ordinary = GetCount() - m_nSysButtons - (m_pChevron != nullptr ? 1 : 0);
  if (index > ordinary) {
    index = ordinary;
    if (m_nSysButtons > 0) {
      const CPlxToolbarButton* last = GetButton(ordinary - 1);
      if (last != nullptr) {
        const CPoint edge(last->m_rect.right, last->m_rect.CenterPoint().y);
        // Called only to refresh rectDrag, so the drop marker matches the corrected index; the
        // returned index is ignored.
        CPlxToolBar::FindDropIndex(edge, rectDrag);
      }
    }
  }
  return index;
}

// m_bWrap marks the last button of a row. With six buttons and a wrap on index 2 only, 0 and 3
// open left, 2 right, 1 to the top, and 4 and 5 to the bottom. A button alone in a wrapped row
// counts as a row end. A single row, a docked bar or a foreign button gives -1.
int CPlxMenuBar::GetFloatPopupDirection(CPlxToolbarButton* pButton) {
  const int index = ButtonToIndex(pButton);
  if (index < 0 || !IsFloating()) return -1;
  BOOL anyWrap = FALSE;
  int firstRowEnd = -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (GetButton(i)->m_bWrap) {
      anyWrap = TRUE;
      if (firstRowEnd < 0) firstRowEnd = i;
    }
  }
  if (!anyWrap) return -1;
  if (pButton->m_bWrap) return CPlxPopupMenu::DROP_DIRECTION_RIGHT;
  if (index == 0 || GetButton(index - 1)->m_bWrap) return CPlxPopupMenu::DROP_DIRECTION_LEFT;
  return index < firstRowEnd ? CPlxPopupMenu::DROP_DIRECTION_TOP : CPlxPopupMenu::DROP_DIRECTION_BOTTOM;
}

int CPlxMenuBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
  auto* self = const_cast<CPlxMenuBar*>(this);
  CPlxToolbarButton* button = self->GetButton(self->HitTest(point));
  // Menu buttons get no tooltip; -1 tells the framework that no tool is under the point.
  if (button == nullptr || dynamic_cast<CPlxToolbarMenuButton*>(button) != nullptr) return -1;
  return CPlxToolBar::OnToolHitTest(point, pTI);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and focus

BOOL CPlxMenuBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return CPlxToolBar::PreTranslateMessage(pMsg);
  // While a menu is dropped, the toolbar's own key handling is bypassed.
  if (GetDroppedDownMenu() != nullptr) return CControlBar::PreTranslateMessage(pMsg);
  const int n = GetOrdinaryCount();
  if (m_iHot < 0 || m_iHot >= n) return CPlxToolBar::PreTranslateMessage(pMsg);
  UINT key = static_cast<UINT>(pMsg->wParam);
  // In a mirrored window the arrows are swapped, so each moves the way it points on screen.
  if (GetExStyle() & WS_EX_LAYOUTRTL) {
    if (key == VK_LEFT)
      key = VK_RIGHT;
    else if (key == VK_RIGHT)
      key = VK_LEFT;
  }
  switch (key) {
    case VK_RETURN:
      // A button that drops no menu is a plain command, so Enter runs it.
      if (DropDownMenu(GetButton(m_iHot)))
        SelectFirstItem();
      else
        ProcessCommand(GetButton(m_iHot));
      return TRUE;
    case VK_DOWN:
      if (DropDownMenu(GetButton(m_iHot))) SelectFirstItem();
      return TRUE;
    case VK_ESCAPE:
      Deactivate();
      RestoreFocus();
      m_bShowAllCommands = FALSE;
      return CPlxToolBar::PreTranslateMessage(pMsg);
    case VK_LEFT:
    case VK_RIGHT: {
      const int old = m_iHot;
      // Movement wraps within the ordinary buttons: with n = 5, Left from 0 goes to 4 and Right
      // from 4 goes to 0.
      m_iHot = key == VK_LEFT ? (old == 0 ? n - 1 : old - 1) : (old == n - 1 ? 0 : old + 1);
      InvalidateButton(old);
      InvalidateButton(m_iHot);
      UpdateWindow();
      return CPlxToolBar::PreTranslateMessage(pMsg);
    }
    default:
      if (TranslateChar(key)) return TRUE;
      return CPlxToolBar::PreTranslateMessage(pMsg);
  }
}

void CPlxMenuBar::SelectFirstItem() {
  // A menu opened from the keyboard starts on its first item, so Enter runs it at once.
  CPlxToolbarMenuButton* dropped = GetDroppedDownMenu();
  CPlxPopupMenu* popup = dropped != nullptr ? dropped->GetPopupMenu() : nullptr;
  if (popup != nullptr && popup->GetSafeHwnd() != nullptr) popup->SendMessage(WM_KEYDOWN, VK_HOME, 0);
}

void CPlxMenuBar::OnSetFocus(CWnd* pOldWnd) {
  CPlxToolBar::OnSetFocus(pOldWnd);
  if (GetDroppedDownMenu() != nullptr) return;
  if (CWnd* owner = GetOwnerOrParent(); owner != nullptr && owner->GetSafeHwnd() != nullptr)
    owner->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  // With a maximized child, index 0 is its icon, so the keyboard starts on the item after it. An
  // item already hot is kept.
  const int first = m_bMaximizedChild ? 1 : 0;
  if (m_iHot < 0 && first < GetCount()) {
    m_iHot = first;
    InvalidateButton(m_iHot);
    UpdateWindow();
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CPlxMenuBar::OnLButtonDown(UINT nFlags, CPoint point) {
  if (GetDroppedDownMenu() != nullptr && HitTest(point) < 0) return;
  CPlxToolBar::OnLButtonDown(nFlags, point);
}

void CPlxMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // The item is the one double-clicked: a closed child's icon leaves another item under the point.
  auto* item = dynamic_cast<CPlxToolbarMenuButton*>(GetButton(HitTest(point)));
  // The base handler can run a command that destroys the bar or the item, so Alive is checked
  // before either is touched again.
  const CPlxHandlerWatch watch(this, item);
  CPlxToolBar::OnLButtonDblClk(nFlags, point);
  if (item == nullptr || !watch.Alive() || dynamic_cast<CPlxToolbarSystemMenuButton*>(item) != nullptr)
    return;
  // Reopening expanded makes sense only if the menu was shortened: recently used menus on, enough
  // usage gathered, and not yet showing all.
  if (m_bShowAllCommands || !m_bRecentlyUsedMenus || !m_commandUsage.HasEnoughStatistics() ||
      m_bCustomizeMode)
    return;
  // Set before the menu is closed and reopened, since popups share this state.
  m_bShowAllCommands = TRUE;
  item->OnCancelMode();
  if (item->OnClick(this, FALSE) && watch.Alive()) {
    OnChangeHot(ButtonToIndex(item));
    UpdateWindow();
  }
}

// Each change of hot item restarts the wait. Without a dropped menu the show-all state ends, so
// the next menu opens short again. Layout may call this before the window exists, hence the handle
// check.
void CPlxMenuBar::OnChangeHot(int iHot) {
  CPlxToolBar::OnChangeHot(iHot);
  if (GetSafeHwnd() == nullptr) return;
  KillTimer(kShowAllTimer);
  if (GetDroppedDownMenu() != nullptr)
    SetTimer(kShowAllTimer, kShowAllDelay, nullptr);
  else
    m_bShowAllCommands = FALSE;
}

void CPlxMenuBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kShowAllTimer) {
    CPlxToolbarMenuButton* dropped = GetDroppedDownMenu();
    CPlxPopupMenu* popup = dropped != nullptr ? dropped->GetPopupMenu() : nullptr;
    if (popup != nullptr) {
      CPoint cursor;
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      // The menu expands only if the pointer is still on the dropped button and something is left
      // to show.
      if (dropped->m_rect.PtInRect(cursor) && popup->GetMenuBar() != nullptr &&
          !popup->GetMenuBar()->AreAllCommandsShown())
        popup->ShowAllCommands();
    }
    KillTimer(kShowAllTimer);
  }
  CControlBar::OnTimer(nIDEvent);
}

void CPlxMenuBar::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  CPlxToolBar::OnWindowPosChanged(lpwndpos);
  SetDragHook(FALSE);
}

// ---------------------------------------------------------------------------------------------
// The drag hook

void CPlxMenuBar::SetDragHook(BOOL bSet) {
  if (!bSet) {
    if (m_hDragHook != nullptr && m_pHookedMenuBar == this) {
      ::UnhookWindowsHookEx(m_hDragHook);
      m_hDragHook = nullptr;
      m_pHookedMenuBar = nullptr;
    }
    return;
  }
  if (m_hDragHook == nullptr) {
    m_hDragHook = ::SetWindowsHookEx(WH_MOUSE, DragHookProc, nullptr, ::GetCurrentThreadId());
    if (m_hDragHook == nullptr) return;
  }
  m_pHookedMenuBar = this;
}

void CPlxMenuBar::OnDragRelease() {
  CPlxMenuBar* bar = m_pHookedMenuBar;
  if (bar == nullptr || bar->m_pDockContext == nullptr || !bar->m_pDockContext->m_bDragging) return;
  // The work area of the monitor the bar was let go on.
  POINT at{};
  ::GetCursorPos(&at);
  const CRect work(pictavo::user::MonitorOfPoint(at).work);
  // Only the top of the vertical rectangle and the left of the horizontal one change; their other
  // edges stay as the drag left them.
  bar->m_pDockContext->m_rectDragVert.top = work.top;
  bar->m_pDockContext->m_rectDragHorz.left = work.left;
  ::UnhookWindowsHookEx(m_hDragHook);
  m_hDragHook = nullptr;
  m_pHookedMenuBar = nullptr;
}

LRESULT CALLBACK CPlxMenuBar::DragHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  // Copied first because OnDragRelease clears m_hDragHook. The message is passed on in every case,
  // so the drag itself still sees the release.
  const HHOOK hook = m_hDragHook;
  if (nCode == HC_ACTION && (wParam == WM_LBUTTONUP || wParam == WM_NCLBUTTONUP)) OnDragRelease();
  return ::CallNextHookEx(hook, nCode, wParam, lParam);
}
