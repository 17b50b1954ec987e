/*
 * Gives the frame core first say over messages, commands and popup events before a frame's base
 * class sees them. PreTranslate sorts a message by type, offers it to the core and returns a
 * Routed that either settles it or leaves it to the caller's base class. The functions keep no
 * state of their own: they work on the core passed in and on shared statics such as
 * CPlxPopupMenu::m_pActiveTracked and CPlxToolBar::m_bCustomizeMode. A popup passes through
 * ShowPopupMenu when it opens and ClosePopupMenu when it goes.
 */
#include "toolkit/core/PlxFrameRouting.h"

#include "platform/base/Debug.h"
#include "platform/user/Accel.h"
#include "platform/user/Input.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxSizingControlBar.h"
#include "toolkit/core/PlxUserTools.h"

namespace plxframe {
namespace {

constexpr DWORD kEventMenuEnd = 0x0005;         // EVENT_SYSTEM_MENUEND
constexpr DWORD kEventMenuPopupStart = 0x0006;  // EVENT_SYSTEM_MENUPOPUPSTART
constexpr LONG kObjClient = -4;                 // OBJID_CLIENT

// The entry point doubles as the switch: while it is null, no events are sent and no menus are
// exported.
BOOL AccessibilityOn() {
  return g_plxGlobalData.pfnNotifyAccessibleEvent != nullptr;
}

// The tracked pointer alone proves nothing, since the object can outlive its window; both the
// handle and the window behind it are tested.
BOOL PopupOpen() {
  CPlxPopupMenu* active = CPlxPopupMenu::m_pActiveTracked;
  return active != nullptr && active->GetSafeHwnd() != nullptr && ::IsWindow(active->GetSafeHwnd());
}

// Double clicks count only for in-place frames. WM_LBUTTONUP is not listed, so a left release goes
// on to the base class untouched.
BOOL IsButtonMessage(UINT message, Kind kind) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return TRUE;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return kind == Kind::kInPlace;
    default:
      return FALSE;
  }
}

// Decided(FALSE) is not the same as undecided: it skips the base class's translation, yet the
// message is still dispatched to its window.
Routed Decided(BOOL result) {
  return Routed{true, result};
}

}  // namespace

Routed PreTranslate(CFrameWnd* pFrame, CPlxFrameCore& impl, MSG* pMsg, Kind kind) {
  switch (pMsg->message) {
    case WM_CONTEXTMENU:
    case WM_SYSKEYDOWN:
      if (kind != Kind::kMain) break;
      // Alt counts as pressed alone until another key comes while it is held.
      if (pMsg->message == WM_SYSKEYDOWN) {
        // Bit 30 of lParam is set on auto-repeat, so only the first press of Alt clears the flag.
        // For Alt+F the flag goes FALSE on Alt, then TRUE on F, and WM_SYSKEYUP reads it when Alt
        // is released.
        if (pMsg->wParam != VK_MENU)
          impl.m_bAltWithKey = TRUE;
        else if ((pMsg->lParam & (1 << 30)) == 0)
          impl.m_bAltWithKey = FALSE;
      }
      if (PopupOpen() && pMsg->wParam == VK_MENU) {
        CPlxPopupMenu::m_pActiveTracked->SendMessage(WM_CLOSE);
        return Decided(TRUE);
      }
      if (impl.ProcessKeyboard(static_cast<int>(pMsg->wParam))) return Decided(TRUE);
      break;

    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP: {
      // Non-client mouse messages carry screen coordinates already, so there is no ClientToScreen
      // here as there is for the client messages below.
      const CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
      if (impl.ProcessMouseClick(pMsg->message, pt, pMsg->hwnd)) return Decided(TRUE);
      break;
    }

    case WM_KEYDOWN: {
      // The help key skips the core, even with a popup open, and goes to the base class.
      if (CPlxFrameCore::IsHelpKey(pMsg)) break;
      if (kind == Kind::kInPlace) {
        if (impl.ProcessKeyboard(static_cast<int>(pMsg->wParam))) return Decided(TRUE);
        break;
      }
      BOOL processAccel = TRUE;
      if (impl.ProcessKeyboard(static_cast<int>(pMsg->wParam), &processAccel)) return Decided(TRUE);
      // A control on a bar has the focus: it gets the key untranslated.
      if (!processAccel) return Decided(FALSE);
      break;
    }

    // Bit 29 of lParam tells that Alt is held, so letting go of F10 under a held Alt does not move
    // the focus to the menu bar.
    case WM_SYSKEYUP: {
      if (kind != Kind::kMain) break;
      CPlxMenuBar* menuBar = impl.m_pMenuBar;
      if (menuBar != nullptr && menuBar->GetSafeHwnd() != nullptr &&
          (pMsg->wParam == VK_MENU || pMsg->wParam == VK_F10)) {
        // The release of an Alt that went with a key (Alt+letter opened a menu) leaves the focus,
        // and so the menu just opened, where they are.
        const BOOL altWithKey = pMsg->wParam == VK_MENU && impl.m_bAltWithKey;
        // Cleared only after altWithKey has taken its copy, so one combination swallows just one
        // release of Alt.
        if (pMsg->wParam == VK_MENU) impl.m_bAltWithKey = FALSE;
        if (altWithKey) return Decided(TRUE);
        // Shift+F10 is the context-menu key: the menu it opened keeps the keys, and no second
        // menu opens from the menu bar.
        if (pMsg->wParam == VK_F10 && (::GetKeyState(VK_SHIFT) < 0 || PopupOpen())) return Decided(TRUE);
        // Alt or F10 alone moves the focus to the menu bar and back.
        if (CWnd::GetFocus() == menuBar)
          pFrame->SetFocus();
        else if ((pMsg->lParam & (1 << 29)) == 0)
          menuBar->SetFocus();
        return Decided(TRUE);
      }
      // Reached for other system keys, or without a menu bar window: an open popup keeps the
      // release from the base class.
      if (PopupOpen()) return Decided(TRUE);
      break;
    }

    case WM_MOUSEMOVE: {
      CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
      ::ClientToScreen(pMsg->hwnd, &pt);
      if (impl.ProcessMouseMove(pt)) return Decided(TRUE);
      break;
    }

    default:
      if (!IsButtonMessage(pMsg->message, kind)) break;
      // With its window gone the message has no target left, and ClientToScreen could not convert
      // the point.
      if (!::IsWindow(pMsg->hwnd)) return Decided(TRUE);
      CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
      ::ClientToScreen(pMsg->hwnd, &pt);
      if (impl.ProcessMouseClick(pMsg->message, pt, pMsg->hwnd)) return Decided(TRUE);
      // The popup's closing may have taken the window with it.
      if (!::IsWindow(pMsg->hwnd)) return Decided(TRUE);
      // A right click released on a dock bar asks the frame for the toolbar menu, at screen
      // coordinates. FromHandlePermanent returns only objects already attached to a handle, so the
      // cast sees the real class and not a temporary wrapper. The release itself still goes to the
      // base class.
      if (pMsg->message == WM_RBUTTONUP && !CPlxToolBar::m_bCustomizeMode &&
          dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(pMsg->hwnd)) != nullptr)
        pFrame->SendMessage(PLX_WM_TOOLBARMENU, reinterpret_cast<WPARAM>(pFrame->GetSafeHwnd()),
                            MAKELPARAM(pt.x, pt.y));
      break;
  }
  return Routed{};
}

BOOL OnCommand(CPlxFrameCore& impl, WPARAM wParam, BOOL& bCallBase) {
  bCallBase = FALSE;
  // The high word is 1 for an accelerator and 0 for a menu: 0x00018003 is accelerator command
  // 0x8003. Only accelerators are counted here.
  if (HIWORD(wParam) == 1) {
    const UINT id = LOWORD(wParam);
    CPlxToolBar::m_commandUsage.AddCmd(id);
    // Escape is offered to the core first; when something takes it, the command itself is not run.
    if (impl.ProcessKeyboard(VK_ESCAPE)) return TRUE;
    if (g_pUserToolsManager != nullptr && g_pUserToolsManager->InvokeTool(id)) return TRUE;
  }
  // While toolbars are being customized, commands stop here: FALSE, with the base class not
  // called.
  if (CPlxToolBar::m_bCustomizeMode) return FALSE;
  bCallBase = TRUE;
  return FALSE;
}

BOOL MenuCharHandled(CPlxFrameCore& impl, UINT nChar) {
  return impl.OnMenuChar(nChar);
}

BOOL ShowPopupMenu(CFrameWnd* pFrame, CPlxFrameCore& impl, CPlxPopupMenu* pMenu, BOOL& bAskHook) {
  bAskHook = FALSE;
  if (!impl.OnShowPopupMenu(pMenu, pFrame)) return FALSE;
  // The hook is asked for a null menu too; only a menu that is already shown skips it.
  bAskHook = pMenu == nullptr || !pMenu->IsShown();
  return TRUE;
}

void NotifyPopupStart(CPlxPopupMenu* pMenu) {
  if (AccessibilityOn() && pMenu != nullptr && pMenu->GetSafeHwnd() != nullptr)
    g_plxGlobalData.NotifyAccessibleEvent(kEventMenuPopupStart, pMenu->GetSafeHwnd(), kObjClient, 0);
}

void ExportForAccessibility(CPlxPopupMenu* pMenu) {
  if (!AccessibilityOn() || pMenu == nullptr) return;
  // The earlier export is released first, so the menu handed out matches the popup's present
  // items.
  pMenu->FreeExportedMenu();
  pMenu->ExportToMenu();
}

void ClosePopupMenu(CPlxPopupMenu* pMenu, Kind kind) {
  if (kind == Kind::kMain && AccessibilityOn() && pMenu != nullptr) {
    // The end event needs the popup's window handle, so it is sent only while there is one; the
    // exported menu is freed either way.
    if (pMenu->GetSafeHwnd() != nullptr)
      g_plxGlobalData.NotifyAccessibleEvent(kEventMenuEnd, pMenu->GetSafeHwnd(), kObjClient, 0);
    pMenu->FreeExportedMenu();
  }
  // Closing a popup that is not the active one leaves the active one tracked.
  if (CPlxPopupMenu::m_pActiveTracked == pMenu) CPlxPopupMenu::m_pActiveTracked = nullptr;
}

LRESULT CreateToolbar(CPlxFrameCore& impl, LPARAM lParam) {
  // The new bar's name comes in through lParam and the pointer to the bar goes back as the result.
  return reinterpret_cast<LRESULT>(impl.CreateNewToolBar(reinterpret_cast<LPCTSTR>(lParam)));
}

LRESULT DeleteToolbar(CPlxFrameCore& impl, LPARAM lParam) {
  return impl.DeleteToolBar(reinterpret_cast<CPlxToolBar*>(lParam));
}

void OnActivate(CFrameWnd* pFrame, CPlxFrameCore& impl, UINT nState) {
  if (nState == WA_INACTIVE) {
    // Customizing moves the activation to other windows, so menus stay open then.
    if (!CPlxToolBar::m_bCustomizeMode) impl.DeactivateMenu();
  } else if (nState == WA_CLICKACTIVE) {
    pFrame->UpdateWindow();
  }
}

void OnSize(CFrameWnd* pFrame, UINT nType) {
  // The layout is redone only when fitting the bars reports a change; a minimized frame has no
  // view area to fit.
  if (nType != SIZE_MINIMIZED && CPlxSizingControlBar::FitDockedBarsToView(pFrame)) pFrame->RecalcLayout();
}

void DestroyAccelerators(CFrameWnd* pFrame) {
  if (pFrame->m_hAccelTable == nullptr) return;
  ::DestroyAcceleratorTable(pFrame->m_hAccelTable);
  // Nulled so that a second call finds nothing to destroy.
  pFrame->m_hAccelTable = nullptr;
}

void LogHelpRequest(DWORD_PTR dwData, UINT nCmd) {
  TRACE("help requested: context %lu, command %u (no help viewer)\n", static_cast<unsigned long>(dwData),
        nCmd);
}

}  // namespace plxframe
