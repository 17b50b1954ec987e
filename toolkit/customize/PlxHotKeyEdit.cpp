#include "toolkit/customize/PlxHotKeyEdit.h"

#include <cctype>
#include <vector>

#include "platform/base/VirtualKeys.h"
#include "platform/user/Input.h"

BEGIN_MESSAGE_MAP(CPlxHotKeyEdit, CEdit)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CPlxHotKeyEdit::CPlxHotKeyEdit() : m_Helper(&m_Accel) {}

void CPlxHotKeyEdit::ResetKey() {
  m_Accel = ACCEL{};
  m_held = 0;
  m_bKeyDefined = FALSE;
  if (GetSafeHwnd() != nullptr) SetWindowText("");
}

void CPlxHotKeyEdit::ShowKey() {
  CString text;
  m_Helper.Format(text);
  SetWindowText(text);
  SetSel(text.GetLength(), text.GetLength());
}

BOOL CPlxHotKeyEdit::PreTranslateMessage(MSG* pMsg) {
  BOOL down = FALSE;
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      down = pMsg->message == WM_KEYDOWN;
      break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      down = pMsg->message == WM_SYSKEYDOWN;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      m_bIsFocused = TRUE;
      SetFocus();
      return TRUE;
    default:
      return CEdit::PreTranslateMessage(pMsg);
  }

  if (!m_bIsFirstPass) {
    m_bIsFocused = ::GetFocus() == m_hWnd;
    m_bIsFirstPass = TRUE;
  }
  const UINT key = static_cast<UINT>(pMsg->wParam);
  const BYTE flag = key == VK_SHIFT ? FSHIFT : key == VK_CONTROL ? FCONTROL : key == VK_MENU ? FALT : 0;
  if (flag != 0) m_held = static_cast<BYTE>(down ? (m_held | flag) : (m_held & ~flag));
  const bool ctrl = (m_held & FCONTROL) != 0;
  const bool alt = (m_held & FALT) != 0;
  // The keyboard's way out of the field and to the page's buttons: Tab and Shift+Tab leave
  // with the recorded key kept (so Assign can take it), and Alt with a letter a control of the
  // dialog holds (Alt+S for Assign) is that control's, not a shortcut to record.
  if (key == VK_TAB && down && !ctrl && !alt) {
    if (!m_bKeyDefined) ResetKey();
    return CEdit::PreTranslateMessage(pMsg);
  }
  if (alt && !ctrl && IsLetterOfAControl(key)) return CEdit::PreTranslateMessage(pMsg);
  // A new press (not an auto-repeat) after a complete combination starts over with the
  // modifiers held now; a modifier alone does not, or Shift+Tab and Alt+S would lose the key.
  if (m_bKeyDefined && flag != 0) return TRUE;
  if (down && (pMsg->lParam & (1 << 30)) == 0 && m_bKeyDefined) {
    const BYTE held = m_held;
    ResetKey();
    m_held = held;
    m_Accel.fVirt = held;
  }

  if (!m_bKeyDefined) {
    if (flag != 0) {
      if (down)
        m_Accel.fVirt |= flag;
      else
        m_Accel.fVirt &= static_cast<BYTE>(~flag);
    } else {
      // The release of the key that moved the focus here is not a shortcut.
      if (!m_bIsFocused) {
        m_bIsFocused = TRUE;
        return TRUE;
      }
      m_Accel.key = static_cast<WORD>(key);
      if (down) {
        m_bKeyDefined = TRUE;
        m_Accel.fVirt |= FVIRTKEY;
      }
    }
  }

  if ((m_Accel.fVirt & (FSHIFT | FCONTROL | FALT)) == 0 && (m_Accel.fVirt & FVIRTKEY) != 0) {
    if (m_Accel.key == VK_TAB) {
      ResetKey();
      return CEdit::PreTranslateMessage(pMsg);
    }
    if (m_Accel.key == VK_ESCAPE) {
      ResetKey();
      return TRUE;
    }
  }
  ShowKey();
  return TRUE;
}

bool CPlxHotKeyEdit::IsLetterOfAControl(UINT key) const {
  if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return false;
  HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
  // Depth first over the visible, enabled controls below the dialog (a sheet's page included).
  std::vector<HWND> pending;
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    pending.push_back(child);
  while (!pending.empty()) {
    HWND window = pending.back();
    pending.pop_back();
    if (window == m_hWnd || !::IsWindowVisible(window) || !::IsWindowEnabled(window)) continue;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      pending.push_back(child);
    char text[256] = {};
    ::GetWindowText(window, text, sizeof text);
    for (const char* p = text; *p && p[1]; ++p) {
      if (*p != '&') continue;
      if (p[1] == '&') {
        ++p;
        continue;
      }
      if (std::toupper(static_cast<unsigned char>(p[1])) == static_cast<int>(key)) return true;
      break;
    }
  }
  return false;
}

void CPlxHotKeyEdit::OnKillFocus(CWnd* pNewWnd) {
  m_bIsFocused = FALSE;
  m_held = 0;  // their releases go to the window with the focus
  CEdit::OnKillFocus(pNewWnd);
}
