// The popup menu bar's keys and mnemonics, the hot item with the delayed opening and closing of
// sub-menus, and the mouse handed along the chain of popups (they never capture it).
#include <algorithm>
#include <cctype>

#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxMnemonics.h"
#include "toolkit/bars/PlxPopupMenuBar.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxKeyboardManager.h"

#ifndef EVENT_OBJECT_FOCUS
// Turns keys, timer ticks and mouse messages into changes of the hot item, opened or closed
// sub-menus and commands. Arrow keys and shared mnemonics go through MoveHot, which sets m_iHot
// and calls OnChangeHot; that closes the old sub-menu at once for a key, or parks it in
// m_pDelayedCloseItem for the mouse. OpenSubMenuDelayed parks the item to open in
// m_pDelayedOpenItem, and OnTimer later carries out whichever request still holds. Mouse messages
// outside the bar are handed to the bar of the chain that FindMenuBarAtPoint finds under the
// point.
#define EVENT_OBJECT_FOCUS 0x8005
#endif
#ifndef OBJID_CLIENT
#define OBJID_CLIENT ((LONG)0xFFFFFFFC)
#endif

namespace {

// An item with an empty rectangle was given no room by the layout, so the keys pass over it as
// they do a separator. Disabled items do count as selectable.
BOOL IsSelectable(const CPlxToolbarButton* button) {
  return button != nullptr && !(button->m_nStyle & TBBS_SEPARATOR) && !button->m_rect.IsRectEmpty();
}

void NotifyFocus(CWnd* pPopup, int index) {
  if (pPopup != nullptr && pPopup->GetSafeHwnd() != nullptr)
    g_plxGlobalData.NotifyAccessibleEvent(EVENT_OBJECT_FOCUS, pPopup->m_hWnd, OBJID_CLIENT, index);
}

}  // namespace

// The index moves before it is tested, so iStart itself comes last and may lie just outside the
// range: -1 going forward tests 0 first, and 5 of 5 items going backward tests 4 first. The step
// count bounds the loop when nothing is selectable.
int CPlxPopupMenuBar::NextSelectable(int iStart, BOOL bForward) const {
  const int count = GetCount();
  if (count == 0) return -1;
  int i = iStart;
  for (int step = 0; step < count; ++step) {
    i = bForward ? i + 1 : i - 1;
    if (i >= count) i = 0;
    if (i < 0) i = count - 1;
    if (IsSelectable(GetButton(i))) return i;
  }
  return -1;
}

// Reads the cursor's present position and not that of the last mouse message, because the timer
// handlers ask long after the mouse has moved.
BOOL CPlxPopupMenuBar::CursorOnItem(const CPlxToolbarButton* pItem) const {
  if (pItem == nullptr || GetSafeHwnd() == nullptr) return FALSE;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  return pItem->m_rect.PtInRect(cursor);
}

// The focus event goes out even when nIndex is already hot; the repaint, OnChangeHot and the
// prompt follow only on a real change.
void CPlxPopupMenuBar::MoveHot(int nIndex) {
  NotifyFocus(GetPopupMenu(), nIndex);
  if (nIndex == m_iHot) return;
  const int old = m_iHot;
  m_iHot = nIndex;
  if (m_bCustomizeMode) m_iSelected = nIndex;
  InvalidateButton(old);
  InvalidateButton(nIndex);
  UpdateWindow();
  // Called while the key message is still the current one, which is how OnChangeHot knows to close
  // the old sub-menu without a delay.
  OnChangeHot(m_iHot);
  // An id of -1 marks an item without a command of its own, so there is no prompt to show for it.
  CPlxToolbarButton* hot = GetButton(nIndex);
  if (hot != nullptr && hot->m_nID != (UINT)-1) ShowCommandMessageString(hot->m_nID);
}

// Returns TRUE when the key was used up here. Navigation keys are tried first, then the mnemonics
// of the items in the bar, then those of hidden commands.
BOOL CPlxPopupMenuBar::OnKey(UINT nChar) {
  if (nChar == VK_TAB) nChar = (::GetKeyState(VK_SHIFT) & 0x8000) ? VK_UP : VK_DOWN;
  switch (nChar) {
    case VK_RETURN: {
      auto* item = dynamic_cast<CPlxToolbarMenuButton*>(GetHotButton());
      // Opening a sub-menu is tried first; an item that opens none is run as a command.
      if (item != nullptr && !item->OpenPopupMenu()) {
        // Tested after OpenPopupMenu has returned, so nothing is sent for a bar whose window is
        // gone by then.
        if (::IsWindow(m_hWnd)) {
          CPlxPopupMenu* popup = GetPopupMenu();
          CWnd* status =
              popup != nullptr && popup->m_pMessageWnd != nullptr ? popup->m_pMessageWnd : GetBarOwner();
          if (status != nullptr && status->GetSafeHwnd() != nullptr)
            status->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
          OnSendCommand(item);
        }
      }
      return TRUE;
    }
    case VK_UP:
    case VK_END:
    case VK_DOWN:
    case VK_HOME: {
      if (GetCount() == 0) return TRUE;
      // End starts one past the last item and Home one before the first, so the step in
      // NextSelectable lands on the outermost item. With 6 items, End starts at 6 and tests 5
      // first. Up with no hot item acts like End.
      int start = m_iHot;
      if (nChar == VK_END) start = GetCount();
      if (nChar == VK_HOME) start = -1;
      if (start < 0 && nChar == VK_UP) start = GetCount();
      const int next = NextSelectable(start, nChar == VK_DOWN || nChar == VK_HOME);
      if (next >= 0) MoveHot(next);
      return TRUE;
    }
    default:
      break;
  }
  // Letters work as mnemonics only outside customize mode and with Ctrl up; a Ctrl combination is
  // left to the caller.
  if (m_bCustomizeMode || (::GetAsyncKeyState(VK_CONTROL) & 0x8000)) return FALSE;
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  WORD chars[2] = {};
  const UINT scan = ::MapVirtualKey(nChar, MAPVK_VK_TO_VSC);
  // A result of 1 means exactly one character. Keys that give none, and dead keys, end here
  // unhandled.
  if (::ToAsciiEx(nChar, scan, keys, chars, 0, nullptr) != 1) return FALSE;
  // The keyboard manager's upper-casing reads its argument as a virtual key (0x60 to 0x69 are the
  // number pad there, but 'a' to 'i' here), so the character is upper-cased directly.
  const UINT upper = static_cast<UINT>(toupper(chars[0] & 0xFF));
  int sharing = 0;
  const int next = PlxNextMnemonicIndex(GetAllButtons(), upper, m_iHot, &sharing);
  if (sharing > 1) {
    // Items sharing a letter: each press moves to the next of them; Enter chooses.
    MoveHot(next);
    return TRUE;
  }
  CPlxToolbarButton* hit = nullptr;
  if (m_mapMnemonics.Lookup(upper, hit) && hit != nullptr) {
    const int index = ButtonToIndex(hit);
    auto* item = dynamic_cast<CPlxToolbarMenuButton*>(hit);
    // Copied before calls that may close the menu, so that IsWindow below asks about this handle
    // and reads no member of the bar.
    HWND self = m_hWnd;
    if (item != nullptr && !(item->m_nStyle & TBBS_DISABLED) && item->OpenPopupMenu()) {
      // Home goes to the opened popup so that keyboard use starts at its first item.
      if (item->GetPopupMenu() != nullptr) item->GetPopupMenu()->SendMessage(WM_KEYDOWN, VK_HOME);
    } else if (item != nullptr && (item->m_nStyle & TBBS_DISABLED)) {
      // A disabled item is passed on with command 0 and does not reach OnSendCommand.
      InvokeMenuCommand(0, item);
      return TRUE;
    } else if (OnSendCommand(hit)) {
      return TRUE;
    }
    // Reached when a sub-menu opened or the command was not taken; the item then becomes the hot
    // one.
    if (::IsWindow(self)) MoveHot(index);
    return TRUE;
  }
  // Hidden commands answer only after no item in the bar matched, and only while the menu is still
  // shortened.
  if (CPlxMenuBar::m_bRecentlyUsedMenus && !m_bAllCommandsShown) {
    const UINT id = GetHiddenMnemonic(upper);
    if (id != 0) {
      InvokeMenuCommand(id, nullptr);
      return TRUE;
    }
  }
  return FALSE;
}

// ---- hot item and sub-menus ----

void CPlxPopupMenuBar::OnChangeHot(int iHot) {
  int droppedIndex = -1;
  CPlxToolbarMenuButton* dropped = GetDroppedDownMenu(&droppedIndex);
  // The pointer left for nowhere but still lies over the item with the open sub-menu: that item
  // stays hot and nothing is closed.
  if (iHot == -1 && dropped != nullptr && CursorOnItem(dropped)) {
    m_iHot = droppedIndex;
    return;
  }
  auto* next = dynamic_cast<CPlxToolbarMenuButton*>(GetButton(iHot));
  if (iHot >= GetCount()) return;
  if (dropped != next) {
    if (dropped != nullptr) {
      const MSG* msg = GetCurrentMessage();
      const BOOL byKey = msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
      // A key or customize mode closes the old sub-menu at once. With the mouse the close waits,
      // so the pointer may cross other items on its way into the sub-menu.
      if (m_bCustomizeMode || byKey) {
        dropped->OnCancelMode();
        CPlxPopupMenu::ActivatePopupMenu(TopFrame(), GetPopupMenu());
      } else if (m_pDelayedCloseItem != dropped) {
        m_pDelayedCloseItem = dropped;
        dropped->m_bClosePending = TRUE;
        KillTimer(kCloseTimer);
        // One millisecond short of the opening delay, so the old sub-menu falls due before the new
        // one: with a delay of 400 it is 399 against 400.
        SetTimer(kCloseTimer, std::max(m_nMenuShowDelay - 1, 0), nullptr);
        InvalidateButton(droppedIndex);
      }
    }
    if (next != nullptr && (next->m_nID == (UINT)-1 || next->m_bArrowPart) &&
        !(next->m_nStyle & TBBS_DISABLED))
      next->OnClick(this, TRUE);
    // A change of hot item in this popup shows that the sub-menu is in use, so a close the parent
    // bar has pending for it is called off.
    if (CPlxPopupMenu* popup = GetPopupMenu(); popup != nullptr) {
      CPlxPopupMenu* parent = popup->GetParentPopupMenu();
      if (parent != nullptr && parent->GetMenuBar()->GetDelayedCloseItem() == popup->GetParentButton())
        parent->GetMenuBar()->CancelDelayedClose();
    }
  } else if (next != nullptr && next == m_pDelayedCloseItem) {
    next->m_bClosePending = FALSE;
    m_pDelayedCloseItem = nullptr;
    KillTimer(kCloseTimer);
  }
  m_iDropped = iHot;

  if (CPlxPopupMenu::m_bSendMenuSelect) {
    CPlxPopupMenu* popup = GetPopupMenu();
    CWnd* target = popup != nullptr ? popup->m_pMessageWnd : nullptr;
    if (target == nullptr) target = g_pTopLevelFrame;
    if (target == nullptr) target = TopFrame();
    if (target == nullptr) target = AfxGetMainWnd();
    if (popup != nullptr && target != nullptr && target->GetSafeHwnd() != nullptr) {
      UINT flags = MF_HILITE;
      UINT id = 0;
      if (CPlxToolbarButton* item = GetButton(iHot); item != nullptr) {
        // WM_MENUSELECT expects a position and MF_POPUP for a sub-menu, but a command id
        // otherwise. A sub-menu at index 3 sends 3 with MF_POPUP.
        id = item->m_nID == (UINT)-1 ? static_cast<UINT>(iHot) : item->m_nID;
        if (item->m_nStyle & TBBS_DISABLED) flags |= MF_DISABLED;
        if (item->m_nStyle & TBBS_CHECKED) flags |= MF_CHECKED;
        if (item->m_nID == (UINT)-1) flags |= MF_POPUP;
      }
      target->SendMessage(WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(popup->GetHMenu()));
    }
  }
}

void CPlxPopupMenuBar::OpenSubMenuDelayed(CPlxToolbarMenuButton* pMenuItem, BOOL bDelay) {
  KillTimer(kOpenTimer);
  m_pDelayedOpenItem = pMenuItem;
  // The sub-menu of this item is still open and only waiting to close, so calling off the close
  // replaces opening it again.
  if (pMenuItem != nullptr && pMenuItem == m_pDelayedCloseItem) {
    CancelDelayedClose();
    m_pDelayedOpenItem = nullptr;
    return;
  }
  // bDelay is a multiplier and not just a flag: 2 with a show delay of 400 waits 800, and 0 counts
  // as 1.
  SetTimer(kOpenTimer, static_cast<UINT>(std::max(bDelay, 1) * std::max(m_nMenuShowDelay, 0)), nullptr);
}

void CPlxPopupMenuBar::CloseDelayedSubMenu() {
  KillTimer(kCloseTimer);
  if (m_pDelayedCloseItem == nullptr) return;
  CPlxToolbarMenuButton* item = m_pDelayedCloseItem;
  // Cleared before OnCancelMode, so code that runs during the close finds no close pending.
  m_pDelayedCloseItem = nullptr;
  item->OnCancelMode();
}

void CPlxPopupMenuBar::CancelDelayedClose() {
  KillTimer(kCloseTimer);
  if (m_pDelayedCloseItem == nullptr) return;
  CPlxToolbarMenuButton* item = m_pDelayedCloseItem;
  item->m_bClosePending = FALSE;
  m_pDelayedCloseItem = nullptr;
  m_iDropped = ButtonToIndex(item);
  // The hot mark may have moved on while the close was waiting; if item 4 is hot and the sub-menu
  // belongs to item 2, the mark returns to 2. m_iHot is set directly, as OnChangeHot would start
  // the delays anew.
  if (m_iHot != m_iDropped) {
    const int old = m_iHot;
    m_iHot = m_iDropped;
    InvalidateButton(old);
    InvalidateButton(m_iHot);
    UpdateWindow();
  }
}

void CPlxPopupMenuBar::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kOpenTimer: {
      // SetTimer repeats until it is stopped, so each of these timers is killed on its first tick
      // to act once.
      KillTimer(kOpenTimer);
      if (CPlxToolBar::m_pToolTip != nullptr) HideToolTip();
      if (m_pDelayedCloseItem != nullptr && CursorOnItem(m_pDelayedCloseItem)) return;
      // The old sub-menu goes before the new one opens, even if its own timer has not ticked yet.
      CloseDelayedSubMenu();
      CPlxToolbarMenuButton* item = m_pDelayedOpenItem;
      m_pDelayedOpenItem = nullptr;
      // Opened only if the item is still hot; a pointer that has moved on opens nothing.
      if (item != nullptr && GetHotButton() == item) item->OpenPopupMenu(this);
      return;
    }
    case kCloseTimer: {
      KillTimer(kCloseTimer);
      if (m_pDelayedCloseItem == nullptr || CursorOnItem(m_pDelayedCloseItem)) return;
      CPlxToolbarMenuButton* item = m_pDelayedCloseItem;
      m_pDelayedCloseItem = nullptr;
      item->OnCancelMode();
      CPlxPopupMenu::ActivatePopupMenu(TopFrame(), GetPopupMenu());
      return;
    }
    case kAccHoverTimer: {
      KillTimer(kAccHoverTimer);
      CPoint cursor;
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      CRect client;
      GetClientRect(client);
      // Focus is reported only if the pointer rests inside the bar and the hot item is still the
      // one the delay was for. Outside menu mode, a pressed item silences the others.
      if (client.PtInRect(cursor) && m_iDelayMenuButton != -1 && m_iDelayMenuButton == m_iHot &&
          (m_bMenuMode || m_iPressed == -1 || m_iHot == m_iPressed))
        NotifyFocus(GetPopupMenu(), m_iHot);
      return;
    }
    default:
      Default();
  }
}

void CPlxPopupMenuBar::OnDestroy() {
  KillTimer(kOpenTimer);
  KillTimer(kCloseTimer);
  m_pDelayedOpenItem = nullptr;
  m_pDelayedCloseItem = nullptr;
  // Open sub-menus are told to close by a posted message, which is handled after this destruction
  // has run on. SaveToParentItems must come now, while the bar still has its items.
  for (int i = 0; i < GetCount(); ++i) {
    auto* item = dynamic_cast<CPlxToolbarMenuButton*>(GetButton(i));
    CPlxPopupMenu* sub = item != nullptr ? item->GetPopupMenu() : nullptr;
    if (sub != nullptr && sub->GetSafeHwnd() != nullptr) {
      sub->SaveToParentItems();
      sub->PostMessage(WM_CLOSE);
    }
  }
  CPlxToolBar::OnDestroy();
}

// ---- the mouse along the chain ----

CPlxToolBar* CPlxPopupMenuBar::FindMenuBarAtPoint(CPoint pt) {
  // pt is in screen coordinates. The walk starts at the parent, so this bar is not among the
  // answers, and the nearest popup containing the point wins.
  CPlxPopupMenu* popup = GetPopupMenu();
  if (popup == nullptr) return nullptr;
  CPlxPopupMenu* top = popup;
  for (CPlxPopupMenu* parent = popup->GetParentPopupMenu(); parent != nullptr;
       parent = parent->GetParentPopupMenu()) {
    top = parent;
    CPlxPopupMenuBar* bar = parent->GetMenuBar();
    CRect rect;
    bar->GetWindowRect(rect);
    if (rect.PtInRect(pt)) return bar;
  }
  // The bar the chain was opened from (a menu bar or toolbar) answers too.
  CPlxToolBar* origin = top->GetParentToolBar();
  if (origin != nullptr && origin->GetSafeHwnd() != nullptr) {
    CRect rect;
    origin->GetWindowRect(rect);
    if (rect.PtInRect(pt)) return origin;
  }
  return nullptr;
}

void CPlxPopupMenuBar::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bNoButtonDownYet = FALSE;
  m_bAllowButtonUp = TRUE;
  CRect client;
  GetClientRect(client);
  if (!m_bCustomizeMode && !client.PtInRect(point)) {
    CPoint screen = point;
    ClientToScreen(&screen);
    if (CPlxToolBar* bar = FindMenuBarAtPoint(screen); bar != nullptr) {
      // The point is converted through screen coordinates because the receiving bar expects it
      // relative to its own corner.
      bar->ScreenToClient(&screen);
      bar->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(screen.x, screen.y));
      return;
    }
  }
  CPlxToolBar::OnLButtonDown(nFlags, point);
}

void CPlxPopupMenuBar::OnLButtonUp(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(client);
  // A release outside is handed on only after a button message was seen here; the release of the
  // click that opened the menu must not close it.
  if (!m_bNoButtonDownYet && !m_bCustomizeMode && !client.PtInRect(point)) {
    CPoint screen = point;
    ClientToScreen(&screen);
    if (CPlxToolBar* bar = FindMenuBarAtPoint(screen); bar != nullptr) {
      bar->ScreenToClient(&screen);
      bar->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(screen.x, screen.y));
      // The popup goes last, and the method returns at once, because the bar's window is destroyed
      // along with it.
      if (CPlxPopupMenu* popup = GetPopupMenu(); popup != nullptr && popup->GetSafeHwnd() != nullptr)
        popup->DestroyWindow();
      return;
    }
  }
  // The hot item is taken as the pressed one, so a press that began elsewhere and was dragged here
  // counts for the item it is released on.
  if (!m_bCustomizeMode && m_iHot >= 0) m_iPressed = m_iHot;
  m_bNoButtonDownYet = FALSE;
  if (m_bAllowButtonUp) CPlxToolBar::OnLButtonUp(nFlags, point);
}

void CPlxPopupMenuBar::OnMouseMove(UINT nFlags, CPoint point) {
  // Windows can send a mouse move when a window appears under a resting pointer; dropping it keeps
  // the hot item as it was.
  if (m_bIgnoreFirstMouseMove) {
    m_bIgnoreFirstMouseMove = FALSE;
    return;
  }
  CRect client;
  GetClientRect(client);
  if (client.PtInRect(point) || m_bCustomizeMode) {
    CPlxToolBar::OnMouseMove(nFlags, point);
    return;
  }
  CPoint screen = point;
  ClientToScreen(&screen);
  // Handing the move to the bar beneath lets a parent menu follow the pointer while this popup is
  // open. Over no bar of the chain the move is dropped.
  if (CPlxToolBar* bar = FindMenuBarAtPoint(screen); bar != nullptr) {
    bar->ScreenToClient(&screen);
    bar->SendMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(screen.x, screen.y));
  }
}
