/*
 * Lets the user drag a bar between two neighbouring layout rows. Pressing the button computes how
 * far the bar may go and draws an inverted tracker; mouse moves shift only that tracker, and
 * releasing sends the parent the distance, while the bar itself stays where it is. Escape, a
 * cancelled mode or a lost capture ends the drag without a message. Tracker drawing must stay
 * paired, since a second draw at the same place erases the first.
 */
#include "controls/SizerBar.h"

#include <algorithm>

#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/User.h"
#include "services/UIHelpers.h"

IMPLEMENT_DYNCREATE(CSizerBar, CWnd)

namespace {

// Shared by every bar; loaded at start-up.
const HCURSOR g_hCursorNS = ::LoadCursor(nullptr, IDC_SIZENS);
const HCURSOR g_hCursorWE = ::LoadCursor(nullptr, IDC_SIZEWE);

int Width(const RECT& rc) {
  return rc.right - rc.left;
}
int Height(const RECT& rc) {
  return rc.bottom - rc.top;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSizerBar, CWnd)
ON_WM_CREATE()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_GETDLGCODE()
ON_WM_ERASEBKGND()
ON_WM_CHAR()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSizerBar::CSizerBar() = default;

CSizerBar::~CSizerBar() = default;

BOOL CSizerBar::Create(DWORD dwStyle, CWnd* pParentWnd, CLayoutMgr* pLayout, UINT nID, const RECT& rect) {
  m_pLayout = pLayout;
  return CStatic::Create(nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CSizerBar::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= SS_NOTIFY;  // a static hears the mouse only with it
  return CStatic::PreCreateWindow(cs);
}

// The orientation is worked out once from the window's size and kept: 300 by 6 is horizontal, and
// a square counts as vertical. Negative means not yet known.
BOOL CSizerBar::IsHorizontal() {
  if (GetSafeHwnd() == nullptr) return FALSE;
  if (m_nOrientation < 0) {
    RECT rc;
    GetWindowRect(&rc);
    m_nOrientation = Width(rc) > Height(rc) ? 1 : 0;
  }
  return m_nOrientation == 1;
}

// A horizontal bar moves up and down, so only y is kept, and only x for a vertical one. The other
// distance is thus 0.
CPoint CSizerBar::AlongAxis(POINT pt) {
  return IsHorizontal() ? CPoint(0, pt.y) : CPoint(pt.x, 0);
}

void CSizerBar::DrawTrackerRect(CDC* pDC, const RECT& rc) {
  CBrush brush(GetSkinColor(SKIN_COLOR_MAIN_DLG));
  CBrush* old = pDC->SelectObject(&brush);
  // PATINVERT combines the brush with the screen by XOR, so repeating the call restores the
  // pixels.
  pDC->PatBlt(rc.left, rc.top, Width(rc), Height(rc), PATINVERT);
  pDC->SelectObject(old);
}

void CSizerBar::DrawTracker() {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  RECT parentRect;
  parent->GetWindowRect(&parentRect);
  // The tracker is kept in screen coordinates, while a window DC starts at the parent window's
  // corner, frame included.
  RECT rc = m_rcTracker;
  ::OffsetRect(&rc, -parentRect.left, -parentRect.top);
  CWindowDC dc(parent);
  DrawTrackerRect(&dc, rc);
}

CPoint CSizerBar::ClampPoint(POINT pt) const {
  // With limits 10 to 200, 5 becomes 10 and 250 becomes 200. If the limits cross, the right or
  // bottom one wins.
  pt.x = std::min(std::max(pt.x, m_rcLimits.left), m_rcLimits.right);
  pt.y = std::min(std::max(pt.y, m_rcLimits.top), m_rcLimits.bottom);
  return pt;
}

void CSizerBar::EndDrag() {
  // Cleared first: releasing the capture reports its loss back to this bar.
  m_bDragging = FALSE;
  // Erases the tracker, so m_rcTracker must still be where it was last drawn.
  DrawTracker();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::SetFocus(m_hwndPrevFocus);
}

void CSizerBar::NotifyMoved(int dx, int dy) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  _tagLayoutNotify notify{};
  notify.hdr.idFrom = static_cast<UINT>(GetDlgCtrlID());
  notify.hdr.code = LAYOUT_NOTIFY_SIZER_MOVED;
  notify.move.dx = dx;
  notify.move.dy = dy;
  // SendMessage returns only after the parent has handled it, so the structure may live on the
  // stack.
  parent->SendMessage(g_uWinMgrMsg, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
}

int CSizerBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CStatic::OnCreate(lpCreateStruct);
}

BOOL CSizerBar::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(IsHorizontal() ? g_hCursorNS : g_hCursorWE);
  return TRUE;
}

void CSizerBar::OnLButtonDown(UINT, CPoint point) {
  CWnd* parent = GetParent();
  _tagLayoutRow* row = m_pLayout != nullptr ? m_pLayout->FindRow(static_cast<UINT>(GetDlgCtrlID())) : nullptr;
  // A bar outside its owner's table, or at the edge of its group, has nothing to resize.
  if (parent == nullptr || row == nullptr || row->prev == nullptr || row->next == nullptr) return;

  m_bDragging = TRUE;
  m_ptStart = m_ptLast = AlongAxis(point);
  GetWindowRect(&m_rcTracker);
  DrawTracker();
  SetCapture();
  // Focus moves to the bar so that Escape reaches OnChar; EndDrag gives it back.
  m_hwndPrevFocus = ::SetFocus(m_hWnd);

  // Example for x: the previous row starts at 0 and may be 100 to 400 wide, the next ends at 600
  // and may be 150 to 450 wide. The bar may then go from max(100, 150) = 150 to min(400, 450) =
  // 400.
  const RECT prev = row->prev->rect;
  const RECT next = row->next->rect;
  _tagLayoutSizeInfo prevInfo{}, nextInfo{};
  m_pLayout->GetRowSizeInfo(prevInfo, row->prev, parent);
  m_pLayout->GetRowSizeInfo(nextInfo, row->next, parent);
  // Where the bar's edges may go so that neither neighbour leaves its minimum or maximum.
  RECT limits{std::max(prev.left + prevInfo.cxMin, next.right - nextInfo.cxMax),
              std::max(prev.top + prevInfo.cyMin, next.bottom - nextInfo.cyMax),
              std::min(prev.left + prevInfo.cxMax, next.right - nextInfo.cxMin),
              std::min(prev.top + prevInfo.cyMax, next.bottom - nextInfo.cyMin)};
  parent->ClientToScreen(&limits);
  ScreenToClient(&limits);

  // The same limits for the cursor point, which sits inside the bar.
  POINT cursor = point;
  ClientToScreen(&cursor);
  RECT bar;
  GetWindowRect(&bar);
  // Grabbed 2 pixels into a 6 pixel bar, limits of -50 and 200 become -48 and 196 for the cursor.
  // They stay valid because the bar does not move during the drag.
  m_rcLimits = RECT{limits.left + cursor.x - bar.left, limits.top + cursor.y - bar.top,
                    limits.right - (bar.right - cursor.x), limits.bottom - (bar.bottom - cursor.y)};
}

void CSizerBar::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  DrawTracker();
  const CPoint p = AlongAxis(ClampPoint(point));
  ::OffsetRect(&m_rcTracker, p.x - m_ptLast.x, p.y - m_ptLast.y);
  DrawTracker();
  // The clamped point is stored, so travel beyond a limit does not add up.
  m_ptLast = p;
}

void CSizerBar::OnLButtonUp(UINT, CPoint point) {
  if (!m_bDragging) return;
  const CPoint p = AlongAxis(ClampPoint(point));
  const int dx = p.x - m_ptStart.x;
  const int dy = p.y - m_ptStart.y;
  // The tracker is erased before the parent is told, as a new layout would change the pixels
  // beneath it.
  EndDrag();
  NotifyMoved(dx, dy);
}

void CSizerBar::OnCancelMode() {
  if (m_bDragging) EndDrag();
}

// Another window took the mouse (a popup, a dialog): the drag ends where it began.
void CSizerBar::OnCaptureChanged(CWnd* pWnd) {
  if (m_bDragging && (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)) EndDrag();
}

// During a drag Escape belongs to the bar, not to the dialog around it.
UINT CSizerBar::OnGetDlgCode() {
  return m_bDragging ? DLGC_WANTALLKEYS : CStatic::OnGetDlgCode();
}

BOOL CSizerBar::OnEraseBkgnd(CDC*) {
  // No erasing is needed, as OnPaint fills the whole client area.
  return FALSE;
}

void CSizerBar::OnChar(UINT nChar, UINT, UINT) {
  if (nChar == VK_ESCAPE && m_bDragging) {
    EndDrag();
    return;
  }
  Default();
}

void CSizerBar::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, GetSkinColor(SKIN_COLOR_MAIN_DLG));
}
