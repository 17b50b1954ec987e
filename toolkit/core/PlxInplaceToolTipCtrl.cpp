/*
 * Sizes, places and paints a one-line pop-up, and passes mouse input on to the owner window.
 * Create has to run first, because Track returns at once without a window. Track measures the text
 * with the font and margin that OnPaint draws with, so both must change together. Hide keeps the
 * stored text and rectangle, so an identical Track afterwards does nothing until Deactivate has
 * cleared them.
 */
#include "toolkit/core/PlxInplaceToolTipCtrl.h"

#include "platform/user/Monitors.h"

IMPLEMENT_DYNAMIC(CPlxInplaceToolTipCtrl, CWnd)

BEGIN_MESSAGE_MAP(CPlxInplaceToolTipCtrl, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

namespace {

CString& ClassName() {
  static CString name;  // registered once per process
  return name;
}

HFONT FontOf(HFONT font) {
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

BOOL CPlxInplaceToolTipCtrl::Create(CWnd* pOwner) {
  m_pOwnerWnd = pOwner;
  if (ClassName().IsEmpty())
    ClassName() = AfxRegisterWndClass(CS_SAVEBITS, LoadCursor(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return CreateEx(0, ClassName(), "", WS_POPUP, CRect(0, 0, 0, 0), pOwner, 0);
}

void CPlxInplaceToolTipCtrl::Track(CRect rect, const CString& strText) {
  if (!GetSafeHwnd()) return;
  if (rect == m_rectLast && strText == m_strTip) return;
  // Stored as passed in, before the width and position change below, so the repeat test above
  // compares caller input with caller input.
  m_rectLast = rect;
  m_strTip = strText;
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(FontOf(m_hTipFont)));
  // The margin counts on both sides: a text 120 pixels wide with the default margin of 10 gives
  // 140.
  const int width = dc.GetTextExtent(m_strTip).cx + 2 * m_nTextMargin;
  dc.SelectObject(oldFont);
  // A right-to-left owner keeps the right edge of the cell fixed and the tip grows to the left.
  if (m_pOwnerWnd && (m_pOwnerWnd->GetExStyle() & WS_EX_LAYOUTRTL))
    rect.left = rect.right - width;
  else
    rect.right = rect.left + width;
  // Inside the work area of the monitor of the item it shows.
  const CRect work(pictavo::user::MonitorOfRect(rect).work);
  // Only the horizontal position is corrected. With a work area ending at 1920, a tip from 1850 to
  // 1990 moves left by 70; one wider than the whole area is cut to it.
  if (rect.Width() > work.Width()) {
    rect.left = work.left;
    rect.right = work.right;
  } else if (rect.right > work.right) {
    rect.OffsetRect(work.right - rect.right, 0);
  } else if (rect.left < work.left) {
    rect.OffsetRect(work.left - rect.left, 0);
  }
  SetWindowPos(&wndTop, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
  Invalidate();
  UpdateWindow();
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void CPlxInplaceToolTipCtrl::Hide() {
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

void CPlxInplaceToolTipCtrl::Deactivate() {
  m_strTip.Empty();
  m_rectLast.SetRectEmpty();
  Hide();
}

BOOL CPlxInplaceToolTipCtrl::OnEraseBkgnd(CDC*) {
  // OnPaint fills the whole client area, so erasing first would only add flicker.
  return TRUE;
}

void CPlxInplaceToolTipCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  dc.FillSolidRect(client, GetSysColor(COLOR_INFOBK));
  CBrush frame(GetSysColor(COLOR_INFOTEXT));
  dc.FrameRect(client, &frame);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(FontOf(m_hTipFont)));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
  CRect text = client;
  text.DeflateRect(m_nTextMargin, 0);
  dc.DrawText(m_strTip, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  dc.SelectObject(oldFont);
}

LRESULT CPlxInplaceToolTipCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // Only the handle is kept, so the font must outlive its use here. The window is not measured
  // again until a Track that gets past the repeat test.
  m_hTipFont = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) {
    Invalidate();
    UpdateWindow();
  }
  return 0;
}

BOOL CPlxInplaceToolTipCtrl::PreTranslateMessage(MSG* pMsg) {
  const UINT m = pMsg->message;
  // The range covers the left, right and middle buttons, with their releases and double clicks.
  if (m == WM_MOUSEMOVE || (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK)) {
    if (m != WM_MOUSEMOVE) Hide();
    if (m_pOwnerWnd && m_pOwnerWnd->GetSafeHwnd()) {
      // The casts to short keep negative coordinates negative before they are mapped to the owner.
      CPoint point(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
      MapWindowPoints(m_pOwnerWnd, &point, 1);
      m_pOwnerWnd->SendMessage(m, pMsg->wParam, MAKELPARAM(point.x, point.y));
    }
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}
