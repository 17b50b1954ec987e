/*
 * Relayed mouse messages arm a one-shot show timer, and when it fires OnTimer measures the
 * balloon, chooses the side of the anchor, shapes and shows the window, then starts a second timer
 * that watches for the moment to hide it. GetBalloonRegion is the one source of geometry for both
 * OnTimer and OnPaint. It works from the text, icon size, body flags and pointer shift held in
 * members, so these must be set before it is called. m_nTimerId holds the id of the timer started
 * last, whichever of the two that is.
 */
#include "controls/BalloonTip.h"

#include <algorithm>

#include "platform/mfc/Dc.h"
#include "platform/user/Display.h"

namespace {

constexpr int kTextLeft = 12;
constexpr int kTextTop = 10;
constexpr int kIconGap = 5;
// The pointer spans 25 rows, from h - 10 inside the body to its tip at h + 15. The window is h +
// 25 high, so 10 rows beyond the tip stay outside the region; OnTimer's offsets of 10 rely on
// this.
constexpr int kPointerHeight = 25;

bool SamePoint(const POINT& a, const POINT& b) {
  return a.x == b.x && a.y == b.y;
}

// Whether the window the balloon helps with takes the user's input: a modal dialog disables it
// (its top-level window) while it is up, and the balloon must not stand over that dialog.
bool TakesInput(HWND owner) {
  return owner != nullptr && ::IsWindowEnabled(owner) && ::IsWindowEnabled(::GetAncestor(owner, GA_ROOT));
}

}  // namespace

BEGIN_MESSAGE_MAP(CBalloonTip, CWnd)
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBalloonTip::CBalloonTip() : m_strClassName(AfxRegisterWndClass(0)) {
  m_tips.InitHashTable(17);
}

CBalloonTip::~CBalloonTip() {
  m_tips.RemoveAll();
}

BOOL CBalloonTip::Create(CWnd* pOwner) {
  // A stock font belongs to the system, so it is never deleted here.
  m_pFont = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  // The window starts hidden with no size; OnTimer gives it both. The owner set here is the one
  // OnTimer asks for with GW_OWNER.
  return CreateEx(0, m_strClassName, "", WS_POPUP, CRect(0, 0, 0, 0), pOwner, 0);
}

int CBalloonTip::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// Tips are keyed by window handle, so the control's window must exist already, and a control whose
// window is created anew has to be registered again. A null text is stored as an empty one.
void CBalloonTip::AddTool(CWnd* pControl, LPCTSTR lpszText, HICON hIcon) {
  if (pControl == nullptr || pControl->GetSafeHwnd() == nullptr) return;
  BalloonTipInfo info;
  info.strText = lpszText != nullptr ? lpszText : "";
  info.hIcon = hIcon;
  m_tips.SetAt(pControl->GetSafeHwnd(), info);
}

void CBalloonTip::RelayEvent(MSG* pMsg) {
  if (pMsg == nullptr || GetSafeHwnd() == nullptr) return;
  switch (pMsg->message) {
    case WM_MOUSEMOVE: {
      POINT cursor;
      ::GetCursorPos(&cursor);
      // Windows also sends WM_MOUSEMOVE when the cursor has not moved, for instance when a window
      // appears under it. Without this test the balloon's own appearance could arm it again.
      if (SamePoint(cursor, m_ptAnchor)) break;
      BalloonTipInfo info;
      if (m_tips.Lookup(::WindowFromPoint(cursor), info)) {
        m_ptAnchor = cursor;
        SetIcon(info.hIcon);
        Show(info.strText, &cursor);
      }
      // The anchor follows the cursor only when the lookup succeeds, so a difference here means
      // that the window under the cursor has no tip.
      if (!SamePoint(cursor, m_ptAnchor)) ShowWindow(SW_HIDE);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      ShowWindow(SW_HIDE);
      break;
    default:
      break;
  }
}

void CBalloonTip::Show(CString strText, POINT* pAnchor) {
  if (pAnchor != nullptr)
    m_ptAnchor = *pAnchor;
  else
    ::GetCursorPos(&m_ptAnchor);
  m_strText = strText;
  // Setting a timer under an id already in use replaces it, so each call restarts the full delay
  // and the mouse has to rest that long.
  m_nTimerId = SetTimer(kShowTimer, m_nShowDelay, nullptr);
}

void CBalloonTip::SetIcon(HICON hIcon) {
  m_hIcon = hIcon;
  // Cleared first, so that no icon, or a failed query, leaves the previous icon's size in the
  // layout.
  m_nIconWidth = m_nIconHeight = 0;
  ICONINFO info{};
  if (hIcon != nullptr && ::GetIconInfo(hIcon, &info)) {
    // The hotspot of an icon is its centre; the record keeps the size in 8 bits.
    m_nIconWidth = static_cast<int>((2 * info.xHotspot) % 256);
    m_nIconHeight = static_cast<int>((2 * info.yHotspot) % 256);
    // GetIconInfo hands out copies of both bitmaps that the caller must delete; otherwise they
    // would leak on each call.
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  }
  if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// Either output may be null. A region returned through pRegion belongs to the caller. For a text
// of 100 x 26 and a 16 x 16 icon, w is 100 + 24 + 16 + 5 = 145, h is max(46, 16) = 46 and the
// window is 145 x 71.
void CBalloonTip::GetBalloonRegion(CDC* pDC, HRGN* pRegion, SIZE* pSize) {
  CFont* oldFont = m_pFont != nullptr ? pDC->SelectObject(m_pFont) : nullptr;
  CRect text(0, 0, 0, 0);
  pDC->DrawText(m_strText, &text, DT_CALCRECT);
  if (oldFont != nullptr) pDC->SelectObject(oldFont);
  int w = text.Width() + 2 * kTextLeft;
  if (m_hIcon != nullptr) w += m_nIconWidth + kIconGap;
  const int h = std::max(text.Height() + 2 * kTextTop, m_nIconHeight);

  CRgn round, pointer, whole, clip;
  const int top = m_bBodyBelow ? kPointerHeight : 0;
  round.CreateRoundRectRgn(0, top, w, top + h, 12, 10);
  // The pointer leaves the body's lower right corner, or the corner the body turned to.
  POINT tip[3] = {{w - 12, h - 10}, {w - 12, h + 15}, {w - 37, h - 10}};
  // Turning mirrors the points within the window. With w = 145 and h = 46 the tip (133, 61)
  // becomes x = 12 and y = 10, while the body starts at row 25.
  for (POINT& p : tip) {
    if (m_bBodyRight) p.x = w - p.x - m_nPointerShift;
    if (m_bBodyBelow) p.y = h + kPointerHeight - p.y;
  }
  pointer.CreatePolygonRgn(tip, 3, ALTERNATE);
  whole.CreateRectRgn(0, 0, 0, 0);
  whole.CombineRgn(&round, &pointer, RGN_OR);
  // A very narrow text puts w - 37 below zero; the clip keeps the pointer inside the window.
  clip.CreateRectRgn(0, 0, w, h + kPointerHeight);
  whole.CombineRgn(&whole, &clip, RGN_AND);
  if (pRegion != nullptr) *pRegion = static_cast<HRGN>(whole.Detach());
  if (pSize != nullptr) *pSize = SIZE{w, h + kPointerHeight};
}

void CBalloonTip::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kShowTimer) {
    // Window timers repeat until killed, and this one must fire once.
    KillTimer(m_nTimerId);
    if (!TakesInput(::GetWindow(m_hWnd, GW_OWNER))) return;
    HRGN region = nullptr;
    SIZE size{0, 0};
    {
      CClientDC dc(this);
      // Above and to the left of the anchor, unless that would put the text out of its room (the
      // anchor's monitor, or the owner's window on a display that shows pop-ups only there).
      m_bBodyRight = m_bBodyBelow = false;
      m_nPointerShift = 0;
      // This pass only measures. The size does not depend on the body flags, so it can decide them
      // before the second pass builds the real region.
      GetBalloonRegion(&dc, nullptr, &size);
      const RECT room =
          pictavo::user::PopupRoom(::GetWindow(m_hWnd, GW_OWNER),
                                   RECT{m_ptAnchor.x, m_ptAnchor.y, m_ptAnchor.x + 1, m_ptAnchor.y + 1});
      m_bBodyRight = m_ptAnchor.x - size.cx + 12 < room.left;
      m_bBodyBelow = m_ptAnchor.y - size.cy + 10 < room.top;
      // Right against the edge the body stays whole and its pointer moves towards its corner.
      if (m_bBodyRight) m_nPointerShift = std::clamp(room.left - (m_ptAnchor.x - 12), 0, 12);
      GetBalloonRegion(&dc, &region, &size);
    }
    SetWindowRgn(region, TRUE);  // the window owns the region from here
    // The pointer's tip sits exactly on the anchor.
    const int x = m_bBodyRight ? m_ptAnchor.x - 12 + m_nPointerShift : m_ptAnchor.x - size.cx + 12;
    const int y = m_bBodyBelow ? m_ptAnchor.y - 10 : m_ptAnchor.y - size.cy + 10;
    SetWindowPos(&wndTop, x, y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_nTimerId = SetTimer(kWatchTimer, kWatchMs, nullptr);
  } else if (nIDEvent == kWatchTimer) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    // Polling catches a mouse that has left for a window whose messages are not relayed, and a
    // dialog that has opened since.
    if (!SamePoint(cursor, m_ptAnchor) || !TakesInput(::GetWindow(m_hWnd, GW_OWNER))) {
      KillTimer(m_nTimerId);
      ShowWindow(SW_HIDE);
    }
  }
  CWnd::OnTimer(nIDEvent);
}

void CBalloonTip::OnPaint() {
  CPaintDC dc(this);
  HRGN region = nullptr;
  // The region given to SetWindowRgn belongs to the system, so painting builds its own and deletes
  // it after use.
  GetBalloonRegion(&dc, &region, nullptr);
  CRgn* outline = CRgn::FromHandle(region);
  CBrush fill(::GetSysColor(COLOR_INFOBK));
  CBrush edge(::GetSysColor(COLOR_SCROLLBAR));
  CBrush line(::GetSysColor(COLOR_WINDOWTEXT));
  dc.FillRgn(outline, &fill);
  dc.FrameRgn(outline, &edge, 3, 3);
  dc.FrameRgn(outline, &line, 1, 1);
  ::DeleteObject(region);

  CRect text;
  GetClientRect(&text);
  text.left += kTextLeft;
  text.top += kTextTop + (m_bBodyBelow ? kPointerHeight : 0);
  if (m_hIcon != nullptr) text.left += m_nIconWidth + kIconGap;
  CFont* oldFont = m_pFont != nullptr ? dc.SelectObject(m_pFont) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(m_strText, &text, 0);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  if (m_hIcon != nullptr)
    ::DrawIconEx(dc.GetSafeHdc(), kTextLeft, kTextTop + (m_bBodyBelow ? kPointerHeight : 0), m_hIcon,
                 m_nIconWidth, m_nIconHeight, 0, nullptr, DI_NORMAL);
}

void CBalloonTip::OnDestroy() {
  KillTimer(m_nTimerId);
  CWnd::OnDestroy();
}
