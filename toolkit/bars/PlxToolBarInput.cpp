// Toolbar input outside customize mode: pressing and releasing buttons, hot tracking, drop-down
// menu navigation, mnemonics, focus, tooltips, status texts, command routing and the update of
// button states from the command handlers.
#include "toolkit/bars/PlxToolBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/comctl/AfxControls.h"
#include "platform/comctl/Tooltip.h"
#include "platform/kernel/Thread.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/user/Accel.h"
#include "platform/user/Hooks.h"
#include "platform/user/Input.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxMnemonics.h"
#include "toolkit/bars/PlxToolbarControlText.h"
#include "toolkit/bars/PlxTrackMouse.h"
#include "toolkit/core/PlxGlobalData.h"

namespace {

// Turns mouse, keyboard, focus and command messages into button states, open menus and commands
// for the bar's owner. A press sets m_iPressed and takes the capture, HandleMouseMove keeps m_iHot
// under the pointer, and the release sends the command; -1 stands for no button in these indexes
// and in m_iDropped. OnChangeHot moves an open menu from button to button for both mouse and
// keyboard. Handlers can rebuild or destroy the bar while they run, so code that calls them checks
// a CPlxHandlerWatch before touching members again. CPlxToolCmdUI carries the answers of the
// command handlers back into the button styles.
constexpr UINT_PTR kAccessibilityTimer = 20;
constexpr UINT kToolTipId = 1;

// Ids in these ranges are left out of the command update, so no missing handler can grey them. The
// value (UINT)-1 falls into the second range.
bool IsSystemRange(UINT cmd) {
  return (cmd >= 0xF000 && cmd <= 0xF1EF) || cmd > 0xFEFF;
}

// The framework's command-UI bound to one button of one bar.
class CPlxToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    // Tells DoUpdate that a handler has decided the state. Without it DoUpdate would go on to set
    // the state by whether a handler exists.
    m_bEnableChanged = TRUE;
    auto* bar = static_cast<CPlxToolBar*>(m_pOther);
    const UINT style = bar->GetButtonStyle(m_nIndex);
    bar->SetButtonStyle(m_nIndex, bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
  }
  void SetCheck(int nCheck) override {
    // Values above 2 count as checked, 2 is the indeterminate state, and 0 leaves both bits off.
    if (nCheck > 2) nCheck = 1;
    auto* bar = static_cast<CPlxToolBar*>(m_pOther);
    const UINT old = bar->GetButtonStyle(m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    // Adding TBBS_CHECKBOX makes OnLButtonUp treat the button as a toggle from now on. The other
    // style bits are kept.
    UINT style = (old & 0xFF) | TBBS_CHECKBOX | (old & ~0xFFu);
    if (nCheck == 1) style |= TBBS_CHECKED;
    if (nCheck == 2) style |= TBBS_INDETERMINATE;
    bar->SetButtonStyle(m_nIndex, style);
  }
  void SetRadio(BOOL bOn) override {
    SetCheck(bOn ? 1 : 0);
    if (CPlxToolbarButton* button = static_cast<CPlxToolBar*>(m_pOther)->GetButton(m_nIndex))
      button->SetRadio();
  }
  void SetText(LPCTSTR lpszText) override {
    auto* bar = static_cast<CPlxToolBar*>(m_pOther);
    if (bar->m_bIgnoreSetText || lpszText == nullptr) return;
    CPlxToolbarButton* button = bar->GetButton(m_nIndex);
    if (button == nullptr) return;
    CString text(lpszText);
    // Only the part before the tab is compared, so "Open\tCtrl+O" equals "Open" and a repeated
    // update does not lay out the bar again.
    if (int tab = text.Find('\t'); tab >= 0) text = text.Left(tab);
    CString current = button->m_strText;
    if (int tab = current.Find('\t'); tab >= 0) current = current.Left(tab);
    if (text != current) {
      button->m_strText = text;
      bar->AdjustLayout();
    }
  }
};

// The shortcut of a command in a frame's accelerator table, as "Ctrl+O".
BOOL FindShortcut(UINT uiCmd, CFrameWnd* pFrame, CString& text) {
  if (pFrame == nullptr || pFrame->m_hAccelTable == nullptr) return FALSE;
  // With a null buffer the function returns the number of entries, which sizes the table for the
  // second call.
  const int count = ::CopyAcceleratorTable(pFrame->m_hAccelTable, nullptr, 0);
  if (count <= 0) return FALSE;
  std::vector<ACCEL> table(static_cast<size_t>(count));
  ::CopyAcceleratorTable(pFrame->m_hAccelTable, table.data(), count);
  for (const ACCEL& a : table) {
    // The first entry for the command wins when it has several shortcuts.
    if (a.cmd != uiCmd) continue;
    text.Empty();
    if (a.fVirt & FCONTROL) text += "Ctrl+";
    if (a.fVirt & FSHIFT) text += "Shift+";
    if (a.fVirt & FALT) text += "Alt+";
    // VK_F5 is 4 above VK_F1 and so gives "F5". Letters and digits have virtual-key codes equal to
    // their characters, so the other branch can append them directly.
    if ((a.fVirt & FVIRTKEY) && a.key >= VK_F1 && a.key <= VK_F12) {
      CString f;
      f.Format("F%d", a.key - VK_F1 + 1);
      text += f;
    } else {
      text += static_cast<char>(a.key);
    }
    return TRUE;
  }
  return FALSE;
}

// While the hook is set, moves are fed to whichever bar lies under the pointer, and the bar just
// left is cleared here because OnMouseLeave returns early then.
LRESULT CALLBACK ToolbarMouseHook(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode != HC_ACTION) return ::CallNextHookEx(CPlxToolBar::m_hMouseHook, nCode, wParam, lParam);
  if (wParam == WM_MOUSEMOVE) {
    const auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
    CPoint pt = info->pt;
    // Only a window with a permanent CPlxToolBar object counts; over anything else bar is null,
    // which makes the last bar drop its hot state.
    auto* bar = dynamic_cast<CPlxToolBar*>(CWnd::FromHandlePermanent(::WindowFromPoint(pt)));
    if (bar != nullptr) {
      bar->ScreenToClient(&pt);
      bar->HandleMouseMove(0, pt);
    }
    CPlxToolBar* last = CPlxToolBar::m_pLastHookToolbar;
    if (bar != last && last != nullptr && last->GetSafeHwnd() != nullptr) {
      last->m_bMouseTracked = FALSE;
      // No longer equal to a real position, so the next move over that bar is not dropped as a
      // repeat.
      last->m_ptLastMouse = CPoint(-1, -1);
      last->OnChangeHot(-1);
      last->RedrawWindow();
    }
    CPlxToolBar::m_pLastHookToolbar = bar;
  }
  return 0;
}

}  // namespace

// The index counts hidden buttons and separators too, so it fits GetButton, but neither is ever
// returned as a hit.
int CPlxToolBar::HitTest(CPoint point) {
  int i = 0;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr; ++i) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    if (button == nullptr) break;
    if (button->m_bIsHidden || !button->m_rect.PtInRect(point)) continue;
    return (button->m_nStyle & TBBS_SEPARATOR) ? -1 : i;
  }
  return -1;
}

void CPlxToolBar::SendIdleMessage() const {
  CWnd* owner = GetBarOwner();
  if (owner != nullptr) owner->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

// System commands are folded onto message ids in steps of 16: 0xF020 becomes 0xEF00 + 2 = 0xEF02.
// The test for (UINT)-1 has to come first, as that value is also above 0xFEFF. While the mouse
// hook is set the status text is left alone.
void CPlxToolBar::ShowCommandMessageString(UINT uiCmdId) {
  if (m_hMouseHook != nullptr) return;
  if (uiCmdId == (UINT)-1)
    uiCmdId = AFX_IDS_IDLEMESSAGE;
  else if (uiCmdId >= 0xF000 && uiCmdId <= 0xF1EF)
    uiCmdId = 0xEF00 + ((uiCmdId - 0xF000) >> 4);
  else if (uiCmdId > 0xFEFF)
    uiCmdId = 0xEF1F;
  CWnd* owner = GetBarOwner();
  if (owner != nullptr) owner->SendMessage(WM_SETMESSAGESTRING, uiCmdId);
}

void CPlxToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  if (OnEditLButtonDown(nFlags, point)) return;
  const int i = HitTest(point);
  if (i < 0) {
    m_iPressed = -1;
    CControlBar::OnLButtonDown(nFlags, point);
    return;
  }
  m_iPressed = i;
  // Asks the command handlers first, so the disabled test below works on the present state and not
  // on that of the last idle update.
  UpdateButton(i);
  CPlxToolbarButton* button = GetButton(i);
  if (button == nullptr) return;
  // A disabled drop-down button still goes on to OnClick; other disabled buttons end the press
  // here.
  if ((button->m_nStyle & TBBS_DISABLED) && dynamic_cast<CPlxDropDownToolbarButton*>(button) == nullptr) {
    m_iPressed = -1;
    return;
  }
  button->m_nStyle |= TBBS_PRESSED;
  InvalidateButton(i);
  UpdateWindow();
  ShowCommandMessageString(button->m_nID);
  // OnClick may run foreign code that deletes the button or the whole bar. If the bar is gone, not
  // even m_iPressed may be written.
  const CPlxHandlerWatch watch(this, button);
  const BOOL handled = button->OnClick(this, FALSE);
  if (!watch.BarAlive()) return;
  if (!watch.ButtonAlive()) {
    m_iPressed = -1;
    return;
  }
  // The button has dealt with the click on the press itself, so no capture is taken and no release
  // is waited for.
  if (handled) {
    button->m_nStyle &= ~TBBS_PRESSED;
    m_iPressed = -1;
    m_iHot = -1;
    OnChangeHot(-1);
    RedrawWindow();
    return;
  }
  // With the capture the release arrives even outside the bar. The former holder is kept so that
  // OnLButtonUp or OnCancelMode can give it back.
  m_pPrevCaptureWnd = SetCapture();
}

void CPlxToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (OnEditMouseMove(point)) return;
  HandleMouseMove(nFlags, point);
}

void CPlxToolBar::HandleMouseMove(UINT, CPoint point) {
  // Repeated messages for an unmoved pointer are dropped. Other methods set m_ptLastMouse to (-1,
  // -1) to force a fresh look at the same place.
  if (point == m_ptLastMouse) return;
  m_ptLastMouse = point;
  const int oldHot = m_iHot;
  int hot = HitTest(point);
  // With the focus in the bar, the hot button may have been chosen by keyboard, so moving over
  // empty space does not clear it.
  if (hot < 0 && ::GetFocus() == m_hWnd) return;
  if (CPlxToolbarButton* b = GetButton(hot)) {
    if ((b->m_nStyle & TBBS_SEPARATOR) || ((b->m_nStyle & TBBS_DISABLED) && !AllowHighlightDisabled()))
      hot = -1;
  }
  // A leave request serves for one leave only; OnMouseLeave clears the flag so that the next move
  // asks again.
  if (!m_bMouseTracked) {
    m_bMouseTracked = TRUE;
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    TrackMouseLeave(&tme);
  }
  m_iHot = hot;
  UpdateToolTip(point);
  if (m_iHot == oldHot) return;
  // During a press the button looks pressed only while the pointer is over it, which shows whether
  // a release would run the command.
  if (m_iPressed >= 0) {
    const UINT style = GetButtonStyle(m_iPressed);
    SetButtonStyle(m_iPressed, m_iHot == m_iPressed ? (style | TBBS_PRESSED) : (style & ~TBBS_PRESSED));
  }
  BOOL repainted = FALSE;
  // While another button is held down the rest do not light up, so there is nothing to repaint for
  // them except in menu mode.
  if (oldHot >= 0 && (m_bMenuMode || m_iPressed == -1 || oldHot == m_iPressed)) {
    InvalidateButton(oldHot);
    repainted = TRUE;
  }
  if (m_iHot >= 0 && (m_bMenuMode || m_iPressed == -1 || m_iHot == m_iPressed)) {
    InvalidateButton(m_iHot);
    repainted = TRUE;
    if (g_plxGlobalData.bIsRemoteSession == FALSE && m_iHot != m_iDelayMenuButton &&
        g_plxGlobalData.pfnNotifyAccessibleEvent) {
      m_iDelayMenuButton = m_iHot;
      // Restarting the timer for each new hot button means that passing quickly over several
      // leaves only the last one waiting.
      KillTimer(kAccessibilityTimer);
      auto* menu = dynamic_cast<CPlxToolbarMenuButton*>(GetButton(m_iHot));
      SetTimer(kAccessibilityTimer, menu != nullptr && menu->m_bMenuItem ? 1300 : 500, nullptr);
    }
  }
  CPlxToolbarButton* hotButton = GetButton(m_iHot);
  if (hotButton != nullptr && (m_bMenuMode || m_iPressed == -1 || m_iHot == m_iPressed))
    ShowCommandMessageString(hotButton->m_nID);
  else if ((m_iPressed == -1 || (m_bMenuMode && hotButton == nullptr)) && m_hMouseHook == nullptr)
    SendIdleMessage();
  // Passed on for negative indexes too, so that an open menu can follow the pointer and m_iDropped
  // stays in step.
  OnChangeHot(m_iHot);
  if (repainted) UpdateWindow();
}

void CPlxToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (OnEditLButtonUp(point)) return;
  // A release without a press of this bar runs no command; the hot state is just worked out anew.
  if (m_iPressed < 0) {
    Default();
    m_ptLastMouse = CPoint(-1, -1);
    HandleMouseMove(nFlags, point);
    return;
  }
  ::ReleaseCapture();
  if (m_pPrevCaptureWnd != nullptr && m_pPrevCaptureWnd->GetSafeHwnd() != nullptr)
    m_pPrevCaptureWnd->SetCapture();
  m_pPrevCaptureWnd = nullptr;
  // The member is cleared before the command goes out, so the index is kept here for the work that
  // follows it.
  const int pressed = m_iPressed;
  m_iHot = HitTest(point);
  CPlxToolbarButton* button = GetButton(pressed);
  if (button == nullptr) {
    m_iPressed = -1;
    return;
  }
  UINT newStyle = button->m_nStyle & ~TBBS_PRESSED;
  UINT cmd = 0;
  const BOOL over = m_iHot == pressed;
  if (over) {
    // Handlers may have changed their mind during the press, so a command disabled meanwhile is
    // not run.
    UpdateButton(pressed);
    if (!(button->m_nStyle & TBBS_DISABLED)) {
      cmd = button->m_nID;
      if (button->m_nStyle & TBBS_CHECKBOX) {
        // The indeterminate bit goes first and then the check is flipped, so an indeterminate
        // button without a check becomes checked.
        if (newStyle & TBBS_INDETERMINATE) newStyle &= ~TBBS_INDETERMINATE;
        newStyle ^= TBBS_CHECKED;
      }
    }
  }
  if (m_hMouseHook == nullptr) SendIdleMessage();
  // Cleared before any handler runs, so code entered again from the command sees no press in
  // progress.
  m_iPressed = -1;
  m_iHot = -1;
  // The focus goes back before the command is sent, so its handler finds the window the user was
  // working in.
  RestoreFocus();
  const CPlxHandlerWatch watch(this, button);
  // Released away from a drop-down button before its delay: the press ends there, no bar opens.
  if (!over)
    if (auto* dropDown = dynamic_cast<CPlxDropDownToolbarButton*>(button)) dropDown->OnCancelMode();
  // Sends nothing when the release was elsewhere. A TRUE from OnSendCommand means the button has
  // seen to its command, and the WM_COMMAND below is skipped.
  const BOOL sent = over && OnSendCommand(button);
  if (!watch.Alive()) return;
  if (over && !sent && cmd != 0 && cmd != (UINT)-1) {
    button->m_nStyle = newStyle;
    InvalidateButton(pressed);
    UpdateWindow();
    m_commandUsage.AddCmd(cmd);
    // A button may take the click itself by returning TRUE; only otherwise does the owner get the
    // command.
    if (!button->OnClickUp()) {
      CWnd* owner = GetBarOwner();
      if (owner != nullptr) owner->SendMessage(WM_COMMAND, cmd, 0);
    }
  }
  // The command may have rebuilt or destroyed the bar.
  if (!watch.BarAlive() || pressed >= GetCount()) return;
  SetButtonStyle(pressed, newStyle);
  // Lets the handlers answer once more after the command, so their state replaces the toggle
  // assumed above if the two differ.
  UpdateButton(pressed);
  InvalidateButton(pressed);
  UpdateWindow();
  m_ptLastMouse = CPoint(-1, -1);
  HandleMouseMove(nFlags, point);
}

void CPlxToolBar::OnMouseLeave() {
  if (m_hMouseHook != nullptr) return;
  // In a menu bar the button of the open menu stays hot while the pointer moves down into the
  // menu.
  if (m_bMenuMode && !m_bCustomizeMode && GetDroppedDownMenu() != nullptr) return;
  m_ptLastMouse = CPoint(-1, -1);
  m_bMouseTracked = FALSE;
  HideToolTip();
  // The hot button is kept while the bar has the focus, since the keyboard still works from it.
  if (m_iHot >= 0 && ::GetFocus() != m_hWnd) {
    const int old = m_iHot;
    m_iHot = -1;
    OnChangeHot(-1);
    CPlxToolbarButton* button = InvalidateButton(old);
    if (button == nullptr || !button->IsDroppedDown()) SendIdleMessage();
  }
}

void CPlxToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const int i = HitTest(point);
  CPlxToolbarButton* button = GetButton(i);
  if (button == nullptr) {
    CControlBar::OnLButtonDblClk(nFlags, point);
    return;
  }
  // The system-menu icon closes the child: that drops the icon from the bar, and may take the bar.
  const bool systemMenu = dynamic_cast<CPlxToolbarSystemMenuButton*>(button) != nullptr;
  const CPlxHandlerWatch watch(this, button);
  button->OnDblClick(this);
  // The second press of a double click arrives as this message and not as a button-down, so it is
  // passed on as a press; otherwise quick clicking would lose clicks.
  if (!systemMenu && watch.Alive()) OnLButtonDown(nFlags, point);
}

// Brings the bar back to rest: ends a drag or stretch, then the press and hot state, then lets
// each button cancel. Escape, the help hit test and removal of the mouse hook use it as well.
void CPlxToolBar::OnCancelMode() {
  Default();
  if (m_pDragButton != nullptr || m_bStretching) {
    m_pDragButton = nullptr;
    m_bStretching = FALSE;
    m_rectStretch.SetRectEmpty();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_pPrevCaptureWnd != nullptr && m_pPrevCaptureWnd->GetSafeHwnd() != nullptr)
      m_pPrevCaptureWnd->SetCapture();
    m_pPrevCaptureWnd = nullptr;
  }
  if (m_iPressed >= 0 || m_iHot >= 0) {
    if (m_iPressed >= 0) {
      // The capture is released only if this bar still holds it, so a window that has taken it
      // since is not disturbed.
      if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
        if (m_pPrevCaptureWnd != nullptr && m_pPrevCaptureWnd->GetSafeHwnd() != nullptr)
          m_pPrevCaptureWnd->SetCapture();
        m_pPrevCaptureWnd = nullptr;
      }
      if (CPlxToolbarButton* b = GetButton(m_iPressed)) b->m_nStyle &= ~TBBS_PRESSED;
    }
    m_iPressed = m_iHot = -1;
    OnChangeHot(-1);
  }
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;)
    static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos))->OnCancelMode();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

// Replaces the system default by a concrete type, so callers can switch animation off for one menu
// and then put a definite value back.
static int ResolveAnimation() {
  int type = CPlxPopupMenu::m_AnimationType;
  if (type == CPlxPopupMenu::SystemDefaultAnimation) {
    if (!g_plxGlobalData.bMenuAnimation)
      type = CPlxPopupMenu::NoAnimation;
    else
      type = g_plxGlobalData.bMenuFadeEffect ? CPlxPopupMenu::Fade : CPlxPopupMenu::Slide;
  }
  return type;
}

// With no menu open outside customize mode this only records the index, so menus start to follow
// the pointer after one has been opened. A negative index leaves an open menu alone, except in
// customize mode, where it closes unless an Alt drag is active.
void CPlxToolBar::OnChangeHot(int iHot) {
  // Naming the dropped button a second time counts as -1, which in customize mode closes its menu.
  // SetHot therefore tests for an equal index before it calls.
  if (iHot == m_iDropped && iHot >= 0) iHot = -1;
  m_iDropped = iHot;
  CPlxToolbarMenuButton* open = GetDroppedDownMenu();
  if (open == nullptr && !m_bCustomizeMode) return;
  if (iHot < 0 || iHot >= GetCount()) {
    m_iDropped = -1;
    if (m_bCustomizeMode && !m_bAltDragActive && open != nullptr) open->OnCancelMode();
    return;
  }
  auto* next = dynamic_cast<CPlxToolbarMenuButton*>(GetButton(iHot));
  if (next != open) {
    const int resolved = ResolveAnimation();
    BOOL closed = FALSE;
    if (open != nullptr) {
      const int hot = m_iHot;
      // The index is hidden while the old menu closes and put back afterwards, so its closing code
      // does not find a hot button.
      if (!m_bCustomizeMode) m_iHot = -1;
      open->OnCancelMode();
      m_iHot = hot;
      closed = TRUE;
    }
    if (next != nullptr &&
        (!m_bCustomizeMode || dynamic_cast<CPlxToolbarSystemMenuButton*>(next) == nullptr)) {
      // Moving from one open menu to the next shows no animation; only a menu opened with none
      // before it is animated.
      CPlxPopupMenu::m_AnimationType = closed ? CPlxPopupMenu::NoAnimation : resolved;
      next->OnClick(this, TRUE);
    }
    CPlxPopupMenu::m_AnimationType = resolved;
  } else if (m_bCustomizeMode && open != nullptr) {
    open->OnCancelMode();
  }
  // In customize mode the selection follows the dropped button, unless a drop position is being
  // shown. A separator cannot become selected this way.
  if (m_bCustomizeMode && m_iDropIndex < 0) {
    const int oldHot = m_iHot;
    m_iSelected = m_iDropped;
    InvalidateButton(oldHot);
    if (CPlxToolbarButton* sel = GetButton(m_iSelected); sel != nullptr && (sel->m_nStyle & TBBS_SEPARATOR))
      m_iSelected = -1;
    InvalidateButton(m_iSelected);
  }
  // Brings the hot button along when the change came from the keyboard, where no mouse move has
  // set m_iHot.
  if (m_iDropped >= 0 && m_iDropped != m_iHot) {
    InvalidateButton(m_iHot);
    m_iHot = m_iDropped;
    InvalidateButton(m_iHot);
    UpdateWindow();
  }
}

namespace {

// PrevMenu (-1) and NextMenu (+1): backwards or forwards, wrapping, to the next menu button a
// user can open; coming round to the open one leaves everything as it is.
BOOL StepMenu(CPlxToolBar& bar, int direction) {
  int index = -1;
  if (bar.GetDroppedDownMenu(&index) == nullptr) return FALSE;
  const int count = bar.GetCount();
  // Stops one short of count, so the open menu itself is never reached and stays open if no other
  // can be.
  for (int step = 1; step < count; ++step) {
    // The remainder of a negative number is negative in C++, hence the added count: from index 0
    // of 5 going back, -1 % 5 + 5 gives 4.
    const int i = ((index + direction * step) % count + count) % count;
    auto* menu = dynamic_cast<CPlxToolbarMenuButton*>(bar.GetButton(i));
    if (menu == nullptr || (menu->m_nStyle & TBBS_DISABLED) || menu->m_bIsHidden) continue;
    const int resolved = ResolveAnimation();
    CPlxPopupMenu::m_AnimationType = CPlxPopupMenu::NoAnimation;
    bar.OnChangeHot(i);
    CPlxPopupMenu::m_AnimationType = resolved;
    // A menu reached from the keyboard starts on its first item.
    if (CPlxPopupMenu* popup = menu->GetPopupMenu(); popup != nullptr && popup->GetSafeHwnd() != nullptr)
      popup->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    return TRUE;
  }
  return TRUE;
}

}  // namespace

BOOL CPlxToolBar::PrevMenu() {
  return StepMenu(*this, -1);
}

BOOL CPlxToolBar::NextMenu() {
  return StepMenu(*this, +1);
}

BOOL CPlxToolBar::SetHot(CPlxToolbarButton* pButton) {
  if (pButton == nullptr) {
    // Only forgets the dropped index; a menu that is open stays open.
    m_iDropped = -1;
    return TRUE;
  }
  const int i = ButtonToIndex(pButton);
  if (i < 0) return FALSE;
  if (i != m_iDropped) OnChangeHot(i);
  return TRUE;
}

BOOL CPlxToolBar::DropDownMenu(CPlxToolbarButton* pButton) {
  auto* menu = dynamic_cast<CPlxToolbarMenuButton*>(pButton);
  if (menu == nullptr || !menu->OnClick(this, TRUE)) return FALSE;
  // The menu is open by now, so OnChangeHot finds it to be the wanted one and merely brings the
  // indexes into line.
  SetHot(pButton);
  return TRUE;
}

BOOL CPlxToolBar::ProcessCommand(CPlxToolbarButton* pButton) {
  if (pButton == nullptr || pButton->m_nID == 0 || pButton->m_nID == (UINT)-1) return FALSE;
  PlayMenuSound();
  m_commandUsage.AddCmd(pButton->m_nID);
  CWnd* owner = GetBarOwner();
  // Posted, so the command runs only after the caller has finished with its menus and buttons.
  // TRUE says that the id was usable, even if there was no owner to receive it.
  if (owner != nullptr) owner->PostMessage(WM_COMMAND, pButton->m_nID, 0);
  return TRUE;
}

BOOL CPlxToolBar::TranslateChar(UINT nChar) {
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  WORD chars[2] = {};
  // The key is translated with the present keyboard state, and one that yields no character cannot
  // be a mnemonic. Upper case makes "f" and "F" the same key.
  if (::ToAsciiEx(nChar, ::MapVirtualKey(nChar, 0), state, chars, 1, nullptr) <= 0) return FALSE;
  const UINT key = static_cast<UINT>(toupper(chars[0] & 0xFF));
  int sharing = 0;
  const int next = PlxNextMnemonicIndex(GetAllButtons(), key, m_iHot, &sharing);
  if (sharing > 1) {
    // A letter several buttons share opens and runs none of them: each press lights the next.
    const int old = m_iHot;
    SetHotIndex(next, TRUE);
    InvalidateButton(old);
    InvalidateButton(next);
    UpdateWindow();
    return TRUE;
  }
  CPlxToolbarButton* button = nullptr;
  if (!m_mapMnemonics.Lookup(key, button)) return FALSE;
  const int resolved = ResolveAnimation();
  CPlxPopupMenu::m_AnimationType = CPlxPopupMenu::NoAnimation;
  // Tried as a menu first; a button that is none, or does not open, runs its command instead.
  const BOOL dropped = DropDownMenu(button);
  CPlxPopupMenu::m_AnimationType = resolved;
  if (!dropped) ProcessCommand(button);
  return TRUE;
}

void CPlxToolBar::OnSetFocus(CWnd* pOldWnd) {
  Default();
  if (pOldWnd == nullptr) return;
  // Focus coming from a toolbar or a direct child of one is not recorded, so stepping between bars
  // keeps the window the user started from.
  if (dynamic_cast<CPlxToolBar*>(pOldWnd) != nullptr) return;
  if (dynamic_cast<CPlxToolBar*>(pOldWnd->GetParent()) != nullptr) return;
  m_hwndPrevFocus = pOldWnd->GetSafeHwnd();
}

BOOL CPlxToolBar::RestoreFocus() {
  // The window may have been destroyed since it was recorded. The handle is forgotten in either
  // case, so a second call does nothing.
  if (m_hwndPrevFocus != nullptr && ::IsWindow(m_hwndPrevFocus)) ::SetFocus(m_hwndPrevFocus);
  m_hwndPrevFocus = nullptr;
  return TRUE;
}

void CPlxToolBar::Deactivate() {
  if (m_iHot >= 0 && m_iHot < GetCount()) {
    const int old = m_iHot;
    m_iDropped = m_iHot = -1;
    InvalidateButton(old);
    SendIdleMessage();
  }
  RestoreFocus();
}

void CPlxToolBar::OnKillFocus(CWnd* pNewWnd) {
  Default();
  if (m_bCustomizeMode) return;
  // Focus moving into a popup opened from this bar is still the bar's own business, so the hot
  // button and the remembered window are kept.
  if (auto* popup = dynamic_cast<CPlxPopupMenu*>(pNewWnd);
      popup != nullptr && popup->m_pParentBtn != nullptr && popup->m_pParentBtn->m_pWndParent == this)
    return;
  Deactivate();
}

namespace {

// The bar's child window that holds hwnd when one of the bar's buttons hosts it (a combo or an
// edit box), else null: page windows and the bar's own parts are none of these.
HWND HostedControl(CPlxToolBar& bar, HWND hwnd) {
  while (hwnd != nullptr && ::GetParent(hwnd) != bar.GetSafeHwnd()) hwnd = ::GetParent(hwnd);
  // The climb ended at the top without meeting the bar, so hwnd is not inside it.
  if (hwnd == nullptr) return nullptr;
  for (int i = 0; i < bar.GetCount(); ++i)
    if (bar.GetButton(i)->GetHwnd() == hwnd) return hwnd;
  return nullptr;
}

}  // namespace

// Tries the dialog tab order first and accepts its answer only if it is another control hosted by
// this bar. Otherwise it goes round the hosted controls itself, and returns FALSE if there is no
// second one.
BOOL CPlxToolBar::FocusNextControl(HWND hwndFrom, BOOL bBack) {
  const HWND from = HostedControl(*this, hwndFrom);
  if (from == nullptr) return FALSE;
  if (CWnd* next = GetNextDlgTabItem(CWnd::FromHandle(from), bBack);
      next != nullptr && next->GetSafeHwnd() != from &&
      HostedControl(*this, next->GetSafeHwnd()) != nullptr) {
    next->SetFocus();
    return TRUE;
  }
  // The controls the buttons host, in the buttons' order.
  std::vector<HWND> controls;
  for (int i = 0; i < GetCount(); ++i)
    if (const HWND hwnd = GetButton(i)->GetHwnd();
        hwnd == from || (hwnd != nullptr && ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd)))
      controls.push_back(hwnd);
  const auto at = std::find(controls.begin(), controls.end(), from);
  const int n = static_cast<int>(controls.size());
  if (at == controls.end() || n < 2) return FALSE;
  // Going back adds n - 1 instead of subtracting 1, which keeps the sum positive: from 0 of 3
  // controls (0 + 2) % 3 gives 2.
  const int i = static_cast<int>(at - controls.begin());
  ::SetFocus(controls[static_cast<size_t>((i + (bBack ? n - 1 : 1)) % n)]);
  return TRUE;
}

BOOL CPlxToolBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) RelayToolTip(pMsg);
  // Keys in a control the bar hosts (a combo box's own edit, say): Escape gives the keys back to
  // the frame, with a dropped list closed first; Tab goes on to the next control.
  if (pMsg->message == WM_KEYDOWN && pMsg->hwnd != m_hWnd && !m_bCustomizeMode &&
      HostedControl(*this, pMsg->hwnd) != nullptr) {
    if (pMsg->wParam == VK_TAB) {
      FocusNextControl(pMsg->hwnd, ::GetKeyState(VK_SHIFT) < 0);
      // Tab is used up even when there is nowhere to go, so it does not reach the control as a
      // character.
      return TRUE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
      // The message may be for the edit inside a combo box, so its parents up to the bar are
      // searched for a dropped list.
      for (HWND hwnd = pMsg->hwnd; hwnd != nullptr && hwnd != m_hWnd; hwnd = ::GetParent(hwnd)) {
        char name[16] = {};
        ::GetClassName(hwnd, name, sizeof name);
        if (std::strcmp(name, "ComboBox") == 0 && ::SendMessage(hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0)
          ::SendMessage(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
      }
      if (CWnd* frame = PlxTopLevelFrame(this); frame != nullptr) {
        frame->SetFocus();
        return TRUE;
      }
    }
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    // Escape first ends a drag or stretch, and leaves the bar only when none is running. With a
    // menu open it goes on to the base class.
    if (m_pDragButton != nullptr || m_bStretching) {
      OnCancelMode();
      return TRUE;
    }
    if (GetDroppedDownMenu() == nullptr) {
      Deactivate();
      RestoreFocus();
      return TRUE;
    }
  }
  if (pMsg->message == PLX_WM_RESETRPROMPT && pMsg->hwnd == m_hWnd) {
    OnPromptReset(0, 0);
    return TRUE;
  }
  return CControlBar::PreTranslateMessage(pMsg);
}

LRESULT CPlxToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A control's notification goes to the button hosting it, which decides what the owner gets;
  // outside customize mode a button's control does not talk to the owner directly.
  if (message == WM_COMMAND && lParam != 0 && !(m_bCustomizeMode && !m_bLocked)) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
      auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
      if (button->GetHwnd() != nullptr && button->IsOwnerOf(control)) {
        OnCommand(wParam, lParam);
        // The base class never sees this message, so the owner gets only what OnCommand posts.
        return 0;
      }
    }
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

BOOL CPlxToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_bCustomizeMode && !m_bLocked) return CControlBar::OnCommand(wParam, lParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  BOOL accelerator = FALSE;
  // Without a control this is Enter or Escape from the keyboard: Escape returns the focus, and
  // Enter acts for the focused control with code 0. Other commands are left to the caller.
  if (control == nullptr) {
    if (wParam == IDCANCEL) {
      RestoreFocus();
      return TRUE;
    }
    if (wParam != IDOK) return FALSE;
    control = ::GetFocus();
    if (control == nullptr) return FALSE;
    code = 0;
    accelerator = TRUE;
  }
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    HWND own = button->GetHwnd();
    // The control may be a child of the button's window, as the edit in a combo box is.
    if (own == nullptr || (own != control && !::IsChild(own, control))) continue;
    // The button decides which notifications are worth a command; Enter skips that question. The
    // command goes out under the button's id, not the control's.
    if (accelerator || button->NotifyCommand(code)) {
      CWnd* owner = GetBarOwner();
      if (owner != nullptr) owner->PostMessage(WM_COMMAND, MAKEWPARAM(button->m_nID, code), lParam);
    }
    return TRUE;
  }
  return TRUE;
}

HBRUSH CPlxToolBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CControlBar::OnCtlColor(pDC, pWnd, nCtlColor);
  // The bar's face suits labels, not fields: a control button's edit or combo keeps the window's
  // colours (its own brush) outside customize mode too.
  if ((!m_bCustomizeMode || m_bLocked) && pWnd != nullptr &&
      (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX)) {
    for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
      auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
      if (button->IsOwnerOf(pWnd->m_hWnd)) {
        HBRUSH own = button->OnCtlColor(pDC, nCtlColor);
        return own != nullptr ? own : brush;
      }
    }
  }
  // An unlocked bar in customize mode lets the hosting button choose the brush for every kind of
  // control, not just fields. The base class's brush serves when the button offers none.
  if (!m_bCustomizeMode || m_bLocked || pWnd == nullptr) return brush;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    if (button->IsOwnerOf(pWnd->m_hWnd)) {
      HBRUSH own = button->OnCtlColor(pDC, nCtlColor);
      return own != nullptr ? own : brush;
    }
  }
  return brush;
}

LRESULT CPlxToolBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // A press or open menu is ended before the help lookup, so none is left behind when help opens.
  OnCancelMode();
  // The casts through short keep the sign of coordinates left of or above the client area.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  CPlxToolbarButton* button = GetButton(HitTest(point));
  if (button == nullptr) {
    ::MessageBeep(static_cast<UINT>(-1));
    return -1;
  }
  if (!button->OnContextHelp(this)) {
    if (button->m_nID != 0) {
      SetMouseHook(FALSE);
      return 0x10000 + button->m_nID;  // the framework's help id of a command
    }
  }
  return -1;
}

// Setting the hook twice keeps the first one, and it covers the calling thread alone. Removing it
// cancels the state of each bar with a live window, because hot buttons lit through the hook would
// otherwise stay lit.
void CPlxToolBar::SetMouseHook(BOOL bSet) {
  if (bSet) {
    if (m_hMouseHook == nullptr)
      m_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, ToolbarMouseHook, nullptr, ::GetCurrentThreadId());
    return;
  }
  if (m_hMouseHook != nullptr) ::UnhookWindowsHookEx(m_hMouseHook);
  m_hMouseHook = nullptr;
  m_pLastHookToolbar = nullptr;
  CObList& bars = GetAllToolbars();
  for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
    auto* bar = static_cast<CPlxToolBar*>(bars.GetNext(pos));
    if (bar->GetSafeHwnd() != nullptr && CWnd::FromHandlePermanent(bar->m_hWnd) == bar) bar->OnCancelMode();
  }
}

BOOL CPlxToolBar::OnSetDefaultButtonText(CPlxToolbarButton* pButton) {
  if (pButton == nullptr || pButton->m_nID == 0 || pButton->m_nID == (UINT)-1) return FALSE;
  CString str;
  if (!str.LoadString(pButton->m_nID)) return FALSE;
  // The text after the first newline is used, up to a second one if present: "Open a file\nOpen"
  // gives "Open". Without a newline the button keeps its text and FALSE is returned.
  const int nl = str.Find('\n');
  if (nl < 0) return FALSE;
  CString tip = str.Mid(nl + 1);
  if (int next = tip.Find('\n'); next >= 0) tip = tip.Left(next);
  pButton->m_strText = tip;
  return TRUE;
}

BOOL CPlxToolBar::GetFrameToolTipText(CPlxToolbarButton* pButton, CString& strTTText) const {
  return PlxGetToolkitFrame(this).GetToolbarToolTipText(pButton, strTTText);
}

int CPlxToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
  if (!m_bShowTooltips) return -1;
  // While a menu is open only the bar it belongs to may show tips.
  if (CPlxPopupMenu::GetActiveMenu() != nullptr && CPlxPopupMenu::GetActiveMenu()->GetMenuBar() != this)
    return -1;
  auto* self = const_cast<CPlxToolBar*>(this);
  CPlxToolbarButton* button = self->GetButton(self->HitTest(point));
  // A button with a visible control gets no tip from the bar.
  if (button == nullptr || (button->GetHwnd() != nullptr && button->IsWindowVisible())) return -1;
  const UINT cmd = button->m_nID;
  // An id of (UINT)-1 would read as "no tip", so such a button answers 0.
  const int answer = cmd == (UINT)-1 ? 0 : static_cast<int>(cmd);
  if (pTI == nullptr) return answer;
  CString text;
  if (!GetFrameToolTipText(button, text)) {
    // Buttons without a command, or with a user image, show their own text with the mnemonic marks
    // taken out; the others take the tip part of the command's string.
    if (cmd == 0 || cmd == (UINT)-1 || button->m_bUserImage) {
      text = button->m_strText;
      text.Remove('&');
    } else {
      CString str;
      if (str.LoadString(cmd)) {
        const int nl = str.Find('\n');
        if (nl >= 0) {
          text = str.Mid(nl + 1);
          if (int next = text.Find('\n'); next >= 0) text = text.Left(next);
        }
      }
    }
  }
  if (text.IsEmpty()) return -1;
  if (cmd != 0 && cmd != (UINT)-1 && m_bShowShortcutKeys) {
    if (CFrameWnd* frame = AfxGetParentFrame(this)) {
      CString shortcut;
      // The bar's frame is asked first and the active child frame second, as each can have its own
      // accelerator table.
      if (FindShortcut(cmd, frame, shortcut) || FindShortcut(cmd, frame->GetActiveFrame(), shortcut))
        text += " (" + shortcut + ")";
    }
  }
  // The zeroed extra byte ends the string. The buffer passes to the caller, who has to free it, as
  // UpdateToolTip does.
  pTI->lpszText = static_cast<LPSTR>(calloc(static_cast<size_t>(text.GetLength()) + 1, 1));
  memcpy(pTI->lpszText, static_cast<LPCTSTR>(text), text.GetLength());
  pTI->rect = button->m_rect;
  pTI->uId = answer;
  pTI->hwnd = m_hWnd;
  return answer;
}

void CPlxToolBar::RelayToolTip(MSG*) {}

void CPlxToolBar::HideToolTip() {
  if (m_pToolTip == nullptr || m_pToolTip->GetSafeHwnd() == nullptr) return;
  TOOLINFOA ti{};
  ti.cbSize = sizeof(ti);
  ti.hwnd = m_hWnd;
  ti.uId = kToolTipId;
  m_pToolTip->SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  // Forgetting the index lets UpdateToolTip show the tip again for the same button.
  m_nToolTipId = -1;
}

void CPlxToolBar::UpdateToolTip(CPoint point) {
  // The tip shows at once under the hot button and goes when the pointer leaves it.
  TOOLINFOA info{};
  info.cbSize = sizeof(info);
  const int id = m_iHot >= 0 ? OnToolHitTest(point, &info) : -1;
  const int index = id >= 0 ? m_iHot : -1;
  // The tip for this button is up already, or there is still none. The text was allocated by the
  // hit test all the same, so it is freed here.
  if (index == m_nToolTipId) {
    free(info.lpszText);
    return;
  }
  if (m_pToolTip == nullptr && index >= 0) {
    m_pToolTip = new CToolTipCtrl;
    if (!m_pToolTip->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
      // Without a window the object is useless; the null pointer makes a later change of button
      // try again.
      delete m_pToolTip;
      m_pToolTip = nullptr;
    } else {
      m_pToolTip->SendMessage(WM_SETFONT,
                              reinterpret_cast<WPARAM>(g_plxGlobalData.fontTooltip.GetSafeHandle()), FALSE);
      TOOLINFOA ti{};
      ti.cbSize = sizeof(ti);
      // One tool entry serves all buttons: the code shows, places and fills it itself, and
      // absolute placing keeps it at the given point.
      ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
      ti.hwnd = m_hWnd;
      ti.uId = kToolTipId;
      ti.lpszText = const_cast<LPSTR>("");
      m_pToolTip->SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  m_nToolTipId = index;
  if (m_pToolTip == nullptr) {
    free(info.lpszText);
    return;
  }
  TOOLINFOA ti{};
  ti.cbSize = sizeof(ti);
  ti.hwnd = m_hWnd;
  ti.uId = kToolTipId;
  if (index < 0) {
    m_pToolTip->SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    return;
  }
  ti.lpszText = info.lpszText;
  m_pToolTip->SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  // SendMessage has returned, so the control is done with the buffer. info.rect stays valid for
  // the position below.
  free(info.lpszText);
  CPoint at(info.rect.left, info.rect.bottom + 2);
  ClientToScreen(&at);
  m_pToolTip->SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  m_pToolTip->SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

void CPlxToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CPlxToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  // One state object serves all buttons, with index and id set anew before each DoUpdate.
  // Separators, buttons without an id and system commands keep their state.
  BOOL disable = bDisableIfNoHndler;
  int i = 0;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr; ++i) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    if (button == nullptr) return;
    if ((button->m_nStyle & TBBS_SEPARATOR) || button->m_nID == 0 || IsSystemRange(button->m_nID)) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = button->m_nID;
    state.DoUpdate(reinterpret_cast<CCmdTarget*>(pTarget), disable);
  }
  // The controls hosted by the bar are updated as dialog controls, and are greyed for want of a
  // handler only if m_bDisableControlsNoHandler allows it too.
  UpdateDialogControls(reinterpret_cast<CCmdTarget*>(pTarget), disable && m_bDisableControlsNoHandler);
}

// Does for one button what OnUpdateCmdUI does for the bar, so that presses and releases act on a
// fresh state between idle updates.
void CPlxToolBar::UpdateButton(int nIndex) {
  CWnd* target = GetCommandTarget();
  CPlxToolbarButton* button = GetButton(nIndex);
  if (target == nullptr || button == nullptr || IsSystemRange(button->m_nID)) return;
  CPlxToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndex = static_cast<UINT>(nIndex);
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  state.m_nID = button->m_nID;
  // Only a frame greys commands nobody handles. A popup menu is a frame window itself, but the
  // commands go to its message window: a dialog's popup keeps its items enabled, or pressing
  // one would grey it and the click would run nothing.
  BOOL disableIfNoHandler = dynamic_cast<CFrameWnd*>(target) != nullptr;
  if (auto* popup = dynamic_cast<CPlxPopupMenu*>(target); popup != nullptr && popup->m_pMessageWnd != nullptr)
    disableIfNoHandler = dynamic_cast<CFrameWnd*>(popup->m_pMessageWnd) != nullptr;
  state.DoUpdate(target, disableIfNoHandler);
}

// Tells whether a command may be hidden as seldom used. The fixed ids and ranges and the basic
// commands are never rare, and with no basic commands listed nothing is. The rest depends on the
// counts that OnLButtonUp and ProcessCommand feed through AddCmd.
BOOL CPlxToolBar::IsCommandRarelyUsed(UINT uiCmd) {
  if (m_bCustomizeMode || uiCmd == 0 || uiCmd == (UINT)-1) return FALSE;
  if ((uiCmd >= 0xE110 && uiCmd <= 0xE11F) || (uiCmd >= 0xF000 && uiCmd <= 0xF1EF) || uiCmd >= 0xFF00 ||
      (uiCmd >= 0xE210 && uiCmd <= 0xE21F))
    return FALSE;
  if (m_lstBasicCommands.IsEmpty()) return FALSE;
  if (uiCmd == 0x4278 || uiCmd == 0x4279 || uiCmd == 0x427C) return FALSE;
  if (m_lstBasicCommands.Find(uiCmd) != nullptr) return FALSE;
  return !m_commandUsage.IsFrequentlyUsed(uiCmd);
}
