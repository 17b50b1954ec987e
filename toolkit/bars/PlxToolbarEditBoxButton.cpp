/*
 * Keeps three copies of a text in step: the button's stored one, the edit window's and those of
 * the other buttons with the same command. Placing the button on a bar creates the window and
 * fills it from the stored text; typing comes back through NotifyCommand, which stores it and
 * hands it to the twins. The size calculation decides whether the edit or a plain button shows.
 * The button also lives without a window, so code that touches the edit tests HasEdit first.
 */
#include "toolkit/bars/PlxToolbarEditBoxButton.h"

#include <algorithm>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/mfc/Dc.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/bars/PlxToolbarControlText.h"
#include "toolkit/bars/PlxTrackMouse.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxVisualManager.h"

IMPLEMENT_SERIAL(CPlxToolbarEditBoxButton, CPlxToolbarButton, VERSIONABLE_SCHEMA | 1)

BOOL CPlxToolbarEditBoxButton::s_bFlatBorder = FALSE;

namespace {

constexpr DWORD kDefaultEditStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
constexpr int kDefaultWidth = 150;
// Widest value accepted from an archive; a wider one is replaced by the default width when
// loading.
constexpr int kMaxControlWidth = 32767;

int EditHeight() {
  return std::max(g_plxGlobalData.nTextHeightHorz, 1);
}

// The other edit-box buttons of the command, on every bar.
std::vector<CPlxToolbarEditBoxButton*> EditTwins(CPlxToolbarEditBoxButton* self) {
  // The command lookup can return buttons of other classes, which the cast drops; self is left out
  // so that an update is not sent back to its sender.
  std::vector<CPlxToolbarEditBoxButton*> twins;
  CObList buttons;
  CPlxToolBar::GetCommandButtons(self->m_nID, buttons);
  for (POSITION pos = buttons.GetHeadPosition(); pos != nullptr;) {
    auto* other = dynamic_cast<CPlxToolbarEditBoxButton*>(buttons.GetNext(pos));
    if (other != nullptr && other != self) twins.push_back(other);
  }
  return twins;
}

}  // namespace

CPlxToolbarEditBoxButton::CPlxToolbarEditBoxButton()
    : m_dwEditStyle(kDefaultEditStyle), m_iWidth(kDefaultWidth) {}

// The child and visible bits are added to the caller's style, and a width of 0 or less, such as
// the default argument, becomes 150.
CPlxToolbarEditBoxButton::CPlxToolbarEditBoxButton(UINT uiID, int iImage, DWORD dwStyle, int iWidth)
    : CPlxToolbarButton(uiID, iImage),
      m_dwEditStyle(WS_CHILD | WS_VISIBLE | dwStyle),
      m_iWidth(iWidth > 0 ? iWidth : kDefaultWidth) {}

CPlxToolbarEditBoxButton::~CPlxToolbarEditBoxButton() {
  DestroyEdit();
}

void CPlxToolbarEditBoxButton::DestroyEdit() {
  if (m_pWndEdit == nullptr) return;
  // Destroying the window can still send messages, such as a loss of focus, to the edit object, so
  // the object is deleted only afterwards.
  if (m_pWndEdit->GetSafeHwnd() != nullptr) m_pWndEdit->DestroyWindow();
  delete m_pWndEdit;
  m_pWndEdit = nullptr;
}

CEdit* CPlxToolbarEditBoxButton::CreateEdit(CWnd* pWndParent, const CRect& rect) {
  auto* edit = new CPlxToolbarEditCtrl(*this);
  // Always a child of the bar, whatever a damaged archive says the style is.
  if (!edit->Create((m_dwEditStyle | WS_CHILD) & ~WS_POPUP, rect, pWndParent, m_nID)) {
    delete edit;
    return nullptr;
  }
  return edit;
}

void CPlxToolbarEditBoxButton::SetEditText(const CString& text) {
  if (!HasEdit()) return;
  // Setting the text makes the edit send EN_CHANGE before the call returns. The flag lets
  // NotifyCommand tell this change from typing, so it must be cleared only after the call.
  m_bChangingText = TRUE;
  m_pWndEdit->SetWindowText(text);
  m_bChangingText = FALSE;
}

void CPlxToolbarEditBoxButton::SetContents(const CString& strContents) {
  // Ends the round of updates between twins: A stores "x" and passes it to B, and when B's window
  // reports its change, A already holds "x" and stops here.
  if (strContents == m_strContents) return;
  m_strContents = strContents;
  SetEditText(m_strContents);
}

void CPlxToolbarEditBoxButton::OnChangeParentWnd(CWnd* pWndParent) {
  CPlxToolbarButton::OnChangeParentWnd(pWndParent);
  if (HasEdit()) {
    // Already on this bar: the window stays, with its text and focus. Otherwise the typed text is
    // saved next, before the window that holds it is destroyed.
    if (pWndParent != nullptr && ::GetParent(m_pWndEdit->m_hWnd) == pWndParent->GetSafeHwnd()) return;
    m_strContents = PlxWindowText(m_pWndEdit->m_hWnd);
  }
  DestroyEdit();
  if (pWndParent == nullptr || pWndParent->GetSafeHwnd() == nullptr) return;
  CRect rect = m_rect;
  rect.DeflateRect(3, 1);
  rect.bottom = rect.top + EditHeight();
  m_pWndEdit = CreateEdit(pWndParent, rect);
  if (m_pWndEdit == nullptr) return;
  OnMove();
  m_pWndEdit->SetFont(&g_plxGlobalData.fontRegular);
  // An override of CreateEdit may return an edit that already has text, and that text wins; an
  // empty edit receives the stored one.
  const CString existing = PlxWindowText(m_pWndEdit->m_hWnd);
  if (!existing.IsEmpty())
    m_strContents = existing;
  else
    SetEditText(m_strContents);
}

void CPlxToolbarEditBoxButton::OnMove() {
  if (!HasEdit() || (m_pWndEdit->GetStyle() & WS_VISIBLE) == 0) return;
  // Centres the edit in the space above the label: a height of 40 with a label of 14 and an edit
  // of 16 gives an offset of (40 - 14 - 16) / 2 = 5. A button too low for both puts the edit at
  // its top.
  const int offset = std::max(0, (m_rect.Height() - m_sizeTextBelow.cy - EditHeight()) / 2);
  m_pWndEdit->SetWindowPos(nullptr, m_rect.left + 3, m_rect.top + offset, std::max(0, m_rect.Width() - 6),
                           EditHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  // A start of -1 removes the selection, and the next message scrolls the caret into view, which
  // the new width may have left outside.
  m_pWndEdit->SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), 0);
  m_pWndEdit->SendMessage(EM_SCROLLCARET);
}

void CPlxToolbarEditBoxButton::OnSize(int iSize) {
  m_iWidth = iSize;
  m_rect.right = m_rect.left + iSize;
  OnMove();
}

void CPlxToolbarEditBoxButton::Show(BOOL bShow) {
  if (!HasEdit()) return;
  if (bShow && m_bHorzLayout) {
    // Shown first, because OnMove ignores an invisible edit and would leave it at its old place.
    // The edit does not take the activation.
    m_pWndEdit->ShowWindow(SW_SHOWNOACTIVATE);
    OnMove();
  } else {
    m_pWndEdit->ShowWindow(SW_HIDE);
  }
  OnShowEdit(bShow);
}

CSize CPlxToolbarEditBoxButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  if (!m_bVisible) {
    // The edit is a window of its own and would stay on the bar although its button takes no room.
    if (HasEdit()) m_pWndEdit->ShowWindow(SW_HIDE);
    OnShowEdit(FALSE);
    return CSize(0, 0);
  }
  m_bHorzLayout = bHorz;
  if (!bHorz) {
    if (HasEdit()) {
      m_pWndEdit->ShowWindow(SW_HIDE);
      OnShowEdit(FALSE);
    }
    m_sizeTextBelow = CSize(0, 0);
    return CPlxToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
  }
  if (HasEdit() && !m_bIsHidden) {
    m_pWndEdit->ShowWindow(SW_SHOWNOACTIVATE);
    OnShowEdit(TRUE);
  }
  m_sizeTextBelow = CSize(0, 0);
  if (m_bTextBelow && !m_strText.IsEmpty()) {
    CRect box(0, 0, m_iWidth, sizeDefault.cy);
    // Only measures, wrapping the label at the button's width. With a default height of 22 and a
    // label 26 high the button becomes 48 high, while its width stays m_iWidth.
    pDC->DrawText(m_strText, box, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    m_sizeTextBelow = box.Size();
  }
  return CSize(m_iWidth, sizeDefault.cy + m_sizeTextBelow.cy);
}

BOOL CPlxToolbarEditBoxButton::IsDisabledForDrawing() const {
  // While customizing, the command's own disabled state does not count; what matters is whether
  // the button may be edited.
  return CPlxToolBar::m_bCustomizeMode ? !IsEditable() : (m_nStyle & TBBS_DISABLED) != 0;
}

void CPlxToolbarEditBoxButton::GetEditBorder(CRect& rect) {
  rect.SetRectEmpty();
  if (!HasEdit()) return;
  m_pWndEdit->GetWindowRect(&rect);
  if (CWnd* parent = m_pWndEdit->GetParent(); parent != nullptr) parent->ScreenToClient(&rect);
  // One pixel outside the edit, where the child window's own painting does not cover the border.
  rect.InflateRect(1, 1);
}

void CPlxToolbarEditBoxButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages* pImages, BOOL bHorz,
                                      BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                      BOOL bGrayDisabledButtons) {
  // This is the path on a vertical bar and for a button not yet placed: the base class draws it as
  // an ordinary button.
  if (!HasEdit() || (m_pWndEdit->GetStyle() & WS_VISIBLE) == 0) {
    CPlxToolbarButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                              bGrayDisabledButtons);
    return;
  }
  const BOOL disabled = bCustomizeMode ? !IsEditable() : (m_nStyle & TBBS_DISABLED) != 0;
  CRect border;
  GetEditBorder(border);
  // With flat borders only a hot edit is drawn as highlighted; otherwise each edit is.
  CPlxVisualManager::GetInstance()->OnDrawEditBorder(pDC, border, disabled, !s_bFlatBorder || m_bHotEdit,
                                                     this);
  if (m_bTextBelow && bHorz && !m_strText.IsEmpty()) {
    CRect rectLabel = rect;
    // Splits the room under the border evenly: with the button ending at 50, the border at 24 and
    // a label of 14, the top is (50 + 24 - 14) / 2 = 30, which leaves 6 above and 6 below.
    rectLabel.top = (rect.bottom + border.bottom - m_sizeTextBelow.cy) / 2;
    pDC->SetTextColor(disabled     ? g_plxGlobalData.clrGrayedText
                      : bHighlight ? CPlxToolBar::GetHotTextColor()
                                   : g_plxGlobalData.clrBarText);
    pDC->DrawText(m_strText, rectLabel, DT_CENTER | DT_WORDBREAK);
  }
}

CRect CPlxToolbarEditBoxButton::GetRect() const {
  if (!(m_bTextBelow && m_bHorzLayout && !m_strText.IsEmpty())) return m_rect;
  // The label under the edit, centred on the button and ending with it.
  const int left = (m_rect.left + m_rect.right - m_sizeTextBelow.cx) / 2;
  const int right = (m_rect.left + m_rect.right + m_sizeTextBelow.cx) / 2;
  return CRect(left, m_rect.top, right, m_rect.bottom);
}

int CPlxToolbarEditBoxButton::OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) {
  const int used = CPlxToolbarButton::OnDrawOnCustomizeList(pDC, rect, bSelected);
  CRect box = rect;
  // The sample edit takes what the base drawing left, less a gap of 10 and never under 8: a row of
  // 200 with 80 used gives a box 110 wide.
  box.left = box.right - std::max<int>(8, rect.Width() - used - 10);
  box.DeflateRect(2, 2);
  pDC->FillRect(box, &g_plxGlobalData.brWindow);
  pDC->Draw3dRect(box, g_plxGlobalData.clrBarShadow, g_plxGlobalData.clrBarShadow);
  return rect.Width();
}

BOOL CPlxToolbarEditBoxButton::OnClick(CWnd*, BOOL) {
  return HasEdit() && (m_pWndEdit->GetStyle() & WS_VISIBLE) != 0;
}

HWND CPlxToolbarEditBoxButton::GetHwnd() {
  return m_pWndEdit != nullptr ? m_pWndEdit->GetSafeHwnd() : nullptr;
}

BOOL CPlxToolbarEditBoxButton::HaveHotBorder() const {
  return !(HasEdit() && (m_pWndEdit->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CPlxToolbarEditBoxButton::NotifyCommand(int iNotifyCode) {
  if (!HasEdit() || iNotifyCode != EN_CHANGE) return FALSE;
  // Stored before the twins are told, since their notifications may come back here. The result is
  // TRUE only for a change the program did not make itself.
  m_strContents = PlxWindowText(m_pWndEdit->m_hWnd);
  for (CPlxToolbarEditBoxButton* twin : EditTwins(this)) twin->SetContents(m_strContents);
  return !m_bChangingText;
}

void CPlxToolbarEditBoxButton::SetHotEdit(BOOL bHot) {
  // Each mouse move over the edit calls this, so an unchanged state must not repaint.
  if (m_bHotEdit == bHot) return;
  m_bHotEdit = bHot;
  if (!HasEdit()) return;
  if (CWnd* parent = m_pWndEdit->GetParent(); parent != nullptr) {
    // The border lies outside the edit's window, so the parent has to repaint it.
    parent->InvalidateRect(m_rect);
    parent->UpdateWindow();
  }
}

void CPlxToolbarEditBoxButton::SetStyle(UINT nStyle) {
  m_nStyle = nStyle;
  // IsDisabledForDrawing reads m_nStyle, so the new style has to be stored first.
  if (HasEdit()) m_pWndEdit->EnableWindow(!IsDisabledForDrawing());
}

void CPlxToolbarEditBoxButton::OnAddToCustomizePage() {
  const std::vector<CPlxToolbarEditBoxButton*> twins = EditTwins(this);
  if (!twins.empty()) CopyFrom(*twins.front());
}

HBRUSH CPlxToolbarEditBoxButton::OnCtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  pDC->SetBkColor(GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

void CPlxToolbarEditBoxButton::OnGlobalFontsChanged() {
  CPlxToolbarButton::OnGlobalFontsChanged();
  if (HasEdit()) m_pWndEdit->SetFont(&g_plxGlobalData.fontRegular);
}

void CPlxToolbarEditBoxButton::CopyFrom(const CPlxToolbarButton& s) {
  CPlxToolbarButton::CopyFrom(s);
  const auto* src = dynamic_cast<const CPlxToolbarEditBoxButton*>(&s);
  if (src == nullptr) return;
  m_dwEditStyle = src->m_dwEditStyle;
  m_iWidth = src->m_iWidth;
  // The window itself is not copied; this button gets its own when it is placed on a bar.
  m_strContents = src->m_strContents;
}

void CPlxToolbarEditBoxButton::Serialize(CArchive& ar) {
  CPlxToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    // Only a live edit's text is stored; storing leaves the button's own text as it is.
    const CString contents = HasEdit() ? PlxWindowText(m_pWndEdit->m_hWnd) : CString();
    if (HasEdit()) m_strContents = contents;
    // Loading reads width, style and text in this same order.
    ar << static_cast<DWORD>(m_iWidth) << m_dwEditStyle;
    ar << contents;
    return;
  }
  DWORD width = 0, style = 0;
  CString contents;
  ar >> width >> style;
  ar >> contents;
  // A stored width of 0, one that turns negative as an int, or one above 32767, such as 40000,
  // becomes 150.
  m_iWidth = static_cast<int>(width) > 0 && static_cast<int>(width) <= kMaxControlWidth
                 ? static_cast<int>(width)
                 : kDefaultWidth;
  m_rect.right = m_rect.left + m_iWidth;
  m_dwEditStyle = style;
  m_strContents = contents;
}

// ---- the edit ----

BEGIN_MESSAGE_MAP(CPlxToolbarEditCtrl, CEdit)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

BOOL CPlxToolbarEditCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    if (pMsg->wParam == VK_TAB) {
      // The bar moves the focus among its own controls; under another parent the dialog order
      // serves. Tab is used up either way, so the edit never receives it.
      if (auto* bar = dynamic_cast<CPlxToolBar*>(GetParent()); bar != nullptr) {
        bar->FocusNextControl(m_hWnd, GetKeyState(VK_SHIFT) < 0);
      } else if (CWnd* parent = GetParent(); parent != nullptr) {
        CWnd* next = parent->GetNextDlgTabItem(this, GetKeyState(VK_SHIFT) < 0);
        if (next != nullptr && next != this) next->SetFocus();
      }
      return TRUE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
      // Without such a frame Escape goes on to the base class.
      if (CWnd* frame = PlxTopLevelFrame(this); frame != nullptr) {
        frame->SetFocus();
        return TRUE;
      }
    }
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void CPlxToolbarEditCtrl::OnSetFocus(CWnd* pOldWnd) {
  CEdit::OnSetFocus(pOldWnd);
  m_pOwnerButton->SetHotEdit(TRUE);
}

void CPlxToolbarEditCtrl::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  m_pOwnerButton->SetHotEdit(FALSE);
}

void CPlxToolbarEditCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  CEdit::OnMouseMove(nFlags, point);
  m_pOwnerButton->SetHotEdit(TRUE);
  // Windows reports a leave once per request, so OnMouseLeave clears the flag and the next move
  // asks again.
  if (!m_bTracked) {
    m_bTracked = TRUE;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    TrackMouseLeave(&track);
  }
}

void CPlxToolbarEditCtrl::OnMouseLeave() {
  m_bTracked = FALSE;
  // An edit with the focus stays hot after the mouse has gone; OnKillFocus ends that.
  if (::GetFocus() != m_hWnd) m_pOwnerButton->SetHotEdit(FALSE);
}
