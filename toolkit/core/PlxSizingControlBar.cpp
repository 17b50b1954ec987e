// CPlxSizingControlBar: creation, the sizes per orientation, the negotiation of a dock row's
// length, splitter tracking, expanding within the row and the routing of the mouse.
#include "toolkit/core/PlxSizingControlBar.h"

#include <algorithm>

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/res/Resources.h"
#include "platform/user/Cursor.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxDialogBar.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxViewRoom.h"

IMPLEMENT_DYNAMIC(CPlxSizingControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CPlxSizingControlBar, CControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CPlxSizingControlBar::m_bCaptionText = FALSE;
BOOL CPlxSizingControlBar::m_bHideDisabledButtons = FALSE;
BOOL CPlxSizingControlBar::m_bCaptionAlwaysOnTop = FALSE;
CString CPlxSizingControlBar::m_strRegSection = "PlxSizingControlBar";

namespace {

// Every live sizing bar: only bars in it count as sizing bars of a row. UI thread only.
std::vector<CPlxSizingControlBar*>& LiveBars() {
  static std::vector<CPlxSizingControlBar*> bars;
  return bars;
}

// The system numbers the eight edge and corner codes without a gap, so one range test covers them.
bool IsSizeEdge(UINT nHitTest) {
  return nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT;
}

// The casts to short keep the sign: on a monitor left of the primary one, a low word of 0xFFF6
// means -10, not 65526.
CPoint PointOf(LPARAM lParam) {
  return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

}  // namespace

// Kept beside LiveBars and filled at the same moment in OnCreate, but a bar leaves this list in
// OnDestroy and LiveBars in DestroyWindow or the destructor.
CObList& CPlxSizingControlBar::GetAllSizingBars() {
  static CObList bars;  // UI thread only
  return bars;
}

// Only addresses are compared, pWnd is not dereferenced; null or a bar of another kind gives null.
CPlxSizingControlBar* CPlxSizingControlBar::FindSizingBar(CWnd* pWnd) {
  for (CPlxSizingControlBar* bar : LiveBars())
    if (bar == pWnd) return bar;
  return nullptr;
}

CPlxSizingControlBar::CPlxSizingControlBar() {
  // The hit code ties a click to its button: what WM_NCHITTEST answers comes back as wParam of
  // WM_NCLBUTTONDOWN, and PressButton looks for the button with that code.
  m_Buttons[kCloseButton].m_nHit = HTOBJECT;
  m_Buttons[kCloseButton].m_nTooltipId = kCloseTipId;
  m_Buttons[kExpandButton].m_nHit = HTMAXBUTTON;
  m_Buttons[kExpandButton].m_nTooltipId = kExpandTipId;
}

CPlxSizingControlBar::~CPlxSizingControlBar() {
  // This covers a window destroyed together with its parent, which does not pass through
  // DestroyWindow of this class. After a normal DestroyWindow there is nothing left to remove.
  auto& bars = LiveBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

BOOL CPlxSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault,
                                  BOOL bHasGripper, UINT nID, DWORD dwStyle) {
  // Style, sizes and gripper are set before CreateEx, because window messages already reach
  // WindowProc while it runs. The CBRS bits belong to the bar object and are taken out of the
  // window style.
  m_dwStyle = dwStyle & CBRS_ALL;
  m_szHorz = m_szVert = m_szFloat = sizeDefault;
  m_bHasGripper = bHasGripper;
  m_cyGripper = 0;
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, which switches between docked and floating.
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // A child takes its parent's reading order, as the system's mirrored layout would give it.
  const DWORD exStyle = pParentWnd != nullptr ? (pParentWnd->GetExStyle() & WS_EX_LAYOUTRTL) : 0;
  if (!CreateEx(exStyle, cls, lpszWindowName, (dwStyle & ~CBRS_ALL) | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                pParentWnd, nID))
    return FALSE;
  m_dwStyle |= CBRS_SIZE_DYNAMIC;
  return TRUE;
}

int CPlxSizingControlBar::OnCreate(LPCREATESTRUCT) {
  // A failed base creation returns before the bar enters either list, so nothing has to be undone.
  if (Default() == -1) return -1;
  LiveBars().push_back(this);
  GetAllSizingBars().AddTail(this);
  m_dwSCBStyle |= kShowEdges;
  for (CPlxCaptionButton& button : m_Buttons) button.m_pParentBar = this;
  if (m_ToolTip.Create(this)) {
    m_ToolTip.Activate(TRUE);
    if (g_plxGlobalData.nMaxToolTipWidth != -1) m_ToolTip.SetMaxTipWidth(g_plxGlobalData.nMaxToolTipWidth);
    const CRect none(0, 0, 0, 0);
    // Tool 1 is the close button and tool 2 the expand button, whose text ToggleExpand changes.
    // Both start with an empty rectangle, so no tip can show yet.
    m_ToolTip.AddTool(this, kCloseTipId, &none, 1);
    m_ToolTip.AddTool(this, kExpandTipId, &none, 2);
  }
  // The split cursors, once for the process (the class library's resources 30980 and 30981).
  if (g_plxGlobalData.hcurSplitHorz == nullptr)
    g_plxGlobalData.hcurSplitHorz = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30980));
  if (g_plxGlobalData.hcurSplitVert == nullptr)
    g_plxGlobalData.hcurSplitVert = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30981));
  return 0;
}

void CPlxSizingControlBar::OnDestroy() {
  CObList& list = GetAllSizingBars();
  if (POSITION pos = list.Find(this)) list.RemoveAt(pos);
  Default();
}

BOOL CPlxSizingControlBar::DestroyWindow() {
  // The bar leaves the list before its window goes, so a layout that runs during destruction no
  // longer counts it as a sizing bar of the row.
  auto& bars = LiveBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  return CControlBar::DestroyWindow();
}

BOOL CPlxSizingControlBar::PreTranslateMessage(MSG* pMsg) {
  if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.RelayEvent(pMsg);
  return CControlBar::PreTranslateMessage(pMsg);
}

// Only the floating size is raised at once; for a docked bar, CalcFixedLayout applies the minimum
// to the size it returns.
void CPlxSizingControlBar::SetMinSize(CSize size) {
  m_szMin = size;
  m_szFloat.cx = std::max<LONG>(m_szFloat.cx, size.cx);
  m_szFloat.cy = std::max<LONG>(m_szFloat.cy, size.cy);
}

void CPlxSizingControlBar::SetMaxSize(CSize size) {
  m_szMax = size;
  // An extent of 0 or less sets no limit in that direction.
  if (size.cx > 0) m_szFloat.cx = std::min<LONG>(m_szFloat.cx, size.cx);
  if (size.cy > 0) m_szFloat.cy = std::min<LONG>(m_szFloat.cy, size.cy);
}

// m_nDockBarID is the parent's control id, read anew on each WM_WINDOWPOSCHANGING, so the answer
// follows the bar from one dock bar to another.
BOOL CPlxSizingControlBar::IsHorzDocked() const {
  return m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CPlxSizingControlBar::IsVertDocked() const {
  return m_nDockBarID == AFX_IDW_DOCKBAR_LEFT || m_nDockBarID == AFX_IDW_DOCKBAR_RIGHT;
}

// True for an edge between two bars of a row, where one grows at the other's cost: HTRIGHT in the
// top dock bar. HTBOTTOM there is the outer edge, which changes the thickness of the whole row.
BOOL CPlxSizingControlBar::IsSideTracking() const {
  return (m_htEdge == HTLEFT || m_htEdge == HTRIGHT) ? IsHorzDocked() : IsVertDocked();
}

BOOL CPlxSizingControlBar::IsRTL() const {
  return m_hWnd != nullptr && (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

// The dock bar keeps its rows in one flat array with null between them. In {null, A, B, null, C,
// null}, bar B gets nFirst 1, nLast 2 and nThis 2. Without a dock bar the arguments stay
// untouched, so callers preset them to -1.
void CPlxSizingControlBar::GetRowInfo(int& nFirst, int& nLast, int& nThis) const {
  const CDockBar* dock = m_pDockBar;
  if (dock == nullptr) return;
  const auto& bars = dock->m_arrBars;
  nThis = dock->FindBar(const_cast<CPlxSizingControlBar*>(this));
  if (nThis < 0) {
    nFirst = nLast = nThis;
    return;
  }
  nFirst = nThis;
  while (nFirst > 0 && bars[static_cast<size_t>(nFirst - 1)] != nullptr) --nFirst;
  nLast = nThis;
  while (nLast + 1 < static_cast<int>(bars.size()) && bars[static_cast<size_t>(nLast + 1)] != nullptr)
    ++nLast;
}

// The result keeps the order of the row, which TrackedNeighbour and the first-bar test in
// CalcFixedLayout rely on. Hidden bars and bars of other kinds are left out.
void CPlxSizingControlBar::GetRowSizingBars(std::vector<CPlxSizingControlBar*>& arrSCBars) const {
  arrSCBars.clear();
  if (m_pDockBar == nullptr) return;
  int first = -1, last = -1, self = -1;
  GetRowInfo(first, last, self);
  if (self < 0) return;
  for (int i = first; i <= last; ++i) {
    CControlBar* bar = m_pDockBar->m_arrBars[static_cast<size_t>(i)];
    if (bar == nullptr || !bar->IsVisible()) continue;
    if (CPlxSizingControlBar* sizing = FindSizingBar(bar)) arrSCBars.push_back(sizing);
  }
}

BOOL CPlxSizingControlBar::IsLastInRow() const {
  if (m_pDockBar == nullptr) return FALSE;
  int first = -1, last = -1, self = -1;
  GetRowInfo(first, last, self);
  return self >= 0 && last == self;
}

// A layout rectangle of 800 by 600 gives 800 for a horizontal row and 598 for a vertical one. The
// frame's client area stands in while the dock bar has no layout rectangle.
int CPlxSizingControlBar::GetAvailableLength(BOOL bHorz) const {
  CRect rect;
  if (m_pDockBar != nullptr) rect = m_pDockBar->m_rectLayout;
  if (rect.IsRectEmpty())
    if (CFrameWnd* frame = GetDockingFrame()) frame->GetClientRect(&rect);
  return bHorz ? rect.Width() : rect.Height() - 2;
}

CSize CPlxSizingControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (bStretch) return bHorz ? CSize(32767, m_szHorz.cy) : CSize(m_szVert.cx, 32767);
  std::vector<CPlxSizingControlBar*> row;
  GetRowSizingBars(row);
  BOOL otherExpanded = FALSE;
  for (CPlxSizingControlBar* bar : row)
    if (bar != this && bar->m_bMaximized) otherExpanded = TRUE;
  // PressButton reads this: a bar alone in its row has nothing to expand against.
  m_bIsSingleInRow = row.size() < 2;
  const int available = GetAvailableLength(bHorz);
  // The first sizing bar of the row fits the whole row when its dock bar lays the side out.
  if (IsVisible() && !IsFloatingBar() && m_bParentSizing && !row.empty() && row.front() == this)
    if (NegotiateSpace(available, bHorz)) AlignControlBars();
  // The flag lasts for one layout. CalcDynamicLayout sets it when a docked size is asked with
  // length -1, and its base call leads here, so other size queries do not negotiate the row again.
  m_bParentSizing = FALSE;

  CSize result = bHorz ? m_szHorz : m_szVert;
  // The maximum limits only the thickness here. The minimum comes after it and covers both
  // extents, so it wins where the two conflict.
  if (!bHorz && m_szMax.cx > 0) result.cx = std::min<LONG>(result.cx, m_szMax.cx);
  if (bHorz && m_szMax.cy > 0) result.cy = std::min<LONG>(result.cy, m_szMax.cy);
  result.cx = std::max<LONG>(result.cx, m_szMin.cx);
  result.cy = std::max<LONG>(result.cy, m_szMin.cy);
  CSize minimum = m_szMin;
  // With 800 pixels, three sizing bars and a minimum length of 50, the expanded bar gets 800 - 2 *
  // 50 = 700 and each of the others its minimum.
  if (otherExpanded)
    LengthOf(result, bHorz) = LengthOf(minimum, bHorz);
  else if (m_bMaximized)
    LengthOf(result, bHorz) = available - static_cast<int>(row.size() - 1) * LengthOf(minimum, bHorz);
  return result;
}

CSize CPlxSizingControlBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  // Rolled up only counts while floating: a docked bar loaded as rolled keeps its docked size.
  if (m_bRolled && !(dwMode & (LM_HORZDOCK | LM_VERTDOCK))) {
    // A rolled-up bar shows its full floating size while the focus is inside it; otherwise only a
    // strip of its height is left.
    CWnd* focus = GetFocus();
    if (focus == nullptr || (focus != this && !IsChild(focus)))
      return CSize(m_szFloat.cx, ::GetSystemMetrics(SM_CYFRAME) - 1);
  }
  if (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) {
    if (nLength == -1) m_bParentSizing = TRUE;
    return CControlBar::CalcDynamicLayout(nLength, dwMode);
  }
  // The calls made while the frame was being sized have already stored the new extent, so these
  // modes just read it back.
  if (dwMode & (LM_MRUWIDTH | LM_COMMIT)) return m_szFloat;
  // One extent changes per call: with LM_LENGTHY and length 300, a floating size of 200 by 150
  // becomes 200 by 300, within the limits applied below.
  if (dwMode & LM_LENGTHY)
    m_szFloat.cy = nLength;
  else
    m_szFloat.cx = nLength;
  if (m_szMax.cx > 0) m_szFloat.cx = std::min<LONG>(m_szFloat.cx, m_szMax.cx);
  if (m_szMax.cy > 0) m_szFloat.cy = std::min<LONG>(m_szFloat.cy, m_szMax.cy);
  m_szFloat.cx = std::max<LONG>(m_szFloat.cx, m_szMin.cx);
  m_szFloat.cy = std::max<LONG>(m_szFloat.cy, m_szMin.cy);
  return m_szFloat;
}

// Fits the row into nLengthTotal by changing the stored docked sizes of its sizing bars; no window
// moves here. TRUE lets the caller align the bars, FALSE means their minimum lengths do not fit.
BOOL CPlxSizingControlBar::NegotiateSpace(int nLengthTotal, BOOL bHorz) {
  CDockBar* dock = m_pDockBar;
  if (dock == nullptr) return TRUE;
  int first = -1, last = -1, self = -1;
  GetRowInfo(first, last, self);
  if (self < 0) return TRUE;
  auto& entries = dock->m_arrBars;
  for (int i = first; i <= last; ++i) {
    CControlBar* bar = entries[static_cast<size_t>(i)];
    // Visible bars of other kinds keep their size and only reduce what is shared: 800 less a tool
    // bar of 120 leaves 680.
    if (bar == nullptr || bar == this || !bar->IsVisible() || FindSizingBar(bar) != nullptr) continue;
    CRect rect;
    bar->GetWindowRect(&rect);
    nLengthTotal -= bHorz ? rect.Width() : rect.Height();
  }
  std::vector<CPlxSizingControlBar*> row;
  GetRowSizingBars(row);
  // minimum starts at 2, so two bars with a least length of 100 need 202 pixels.
  int lengths = 0, minimum = 2, thickness = 0;
  for (CPlxSizingControlBar* bar : row) {
    CSize& size = bHorz ? bar->m_szHorz : bar->m_szVert;
    lengths += LengthOf(size, bHorz);
    minimum += LengthOf(bar->m_szMin, bHorz);
    thickness = std::max(thickness, ThicknessOf(size, bHorz));
  }
  if (minimum > nLengthTotal) {
    // The row cannot hold them all: this bar starts a row of its own right after this one.
    if (last > first) {
      // Inserting before erasing keeps self valid, as it lies in front of the insertion point.
      // With A as this bar, {null, A, B, null} becomes {null, A, B, null, A, null} and then {null,
      // B, null, A, null}.
      entries.insert(entries.begin() + last + 1, {nullptr, this});
      entries.erase(entries.begin() + self);
      DelayFrameLayout();  // the dock bar is part way through the old rows
    }
    return FALSE;
  }
  // All bars of a row share the thickness of the thickest one.
  for (CPlxSizingControlBar* bar : row) ThicknessOf(bHorz ? bar->m_szHorz : bar->m_szVert, bHorz) = thickness;

  // The difference goes out one pixel at a time, in row order; bars shown since the last layout
  // keep their length while the others can still take it.
  int d = nLengthTotal - lengths;
  // Lengths of 100 and 60 in a space of 165 leave d at 5: the first bar takes three pixels, the
  // second two, giving 103 and 62. A negative d shrinks the bars in the same way, none below its
  // minimum.
  while (d != 0) {
    const int before = d;
    for (CPlxSizingControlBar* bar : row) {
      if (d == 0) break;
      int& length = LengthOf(bHorz ? bar->m_szHorz : bar->m_szVert, bHorz);
      if (bar->m_bKeepSize || (d < 0 && length <= LengthOf(bar->m_szMin, bHorz))) continue;
      const int step = d > 0 ? 1 : -1;
      length += step;
      d -= step;
    }
    // An unchanged d means that no bar could take a pixel in this round. If some were held by
    // m_bKeepSize, they are released and the loop goes on; without the break for the other case it
    // would never end.
    if (d == 0 || d == before) {
      BOOL kept = FALSE;
      for (CPlxSizingControlBar* bar : row) {
        kept |= bar->m_bKeepSize;
        bar->m_bKeepSize = FALSE;
      }
      if (d == before && !kept) break;  // every bar is at its minimum
    }
  }
  // A row that fitted from the start skipped the loop, so its flags are cleared here.
  for (CPlxSizingControlBar* bar : row) bar->m_bKeepSize = FALSE;
  return TRUE;
}

// Puts the visible bars of the row end to end from position 0, using the sizes NegotiateSpace has
// just settled.
void CPlxSizingControlBar::AlignControlBars() {
  CDockBar* dock = m_pDockBar;
  if (dock == nullptr) return;
  int first = -1, last = -1, self = -1;
  GetRowInfo(first, last, self);
  if (self < 0) return;
  const BOOL horz = IsHorzDocked();
  // Positions along a right-to-left row count from the dock bar's right.
  const BOOL mirrored = horz && dock->IsRTL();
  CRect dockClient;
  dock->GetClientRect(&dockClient);
  const int width = dockClient.Width();
  const int available = GetAvailableLength(horz);
  int position = 0;
  BOOL moved = FALSE;
  CControlBar* previous = nullptr;
  for (int i = first; i <= last; ++i) {
    CControlBar* bar = dock->m_arrBars[static_cast<size_t>(i)];
    if (bar == nullptr || !bar->IsVisible()) continue;
    CRect rect;
    bar->GetWindowRect(&rect);
    dock->ScreenToClient(&rect);
    // In a dock bar 800 wide, a bar from 650 to 750 becomes 50 to 150, so the loop can count
    // upwards in both reading orders. The same subtraction turns the result back before the window
    // is moved.
    if (mirrored) rect = CRect(width - rect.right, rect.top, width - rect.left, rect.bottom);
    // A dialog bar outside sizing mode keeps its template's size, which the dock bar gives it
    // again on every layout: sized here from the model, the two would move it back and forth.
    auto* dialogBar = dynamic_cast<CPlxDialogBar*>(bar);
    if (CPlxSizingControlBar* sizing = FindSizingBar(bar);
        sizing != nullptr && (dialogBar == nullptr || dialogBar->IsSizingMode()))
      rect = CRect(rect.TopLeft(), horz ? sizing->m_szHorz : sizing->m_szVert);
    // A bar that does not fit after the others is wrapped by the dock bar to a row of its own,
    // where it starts again at 0: aligned after the others, the two would move it for ever.
    const int length = horz ? rect.Width() : rect.Height();
    if (position > 0 && position + length > available) position = 0;
    const int start = horz ? rect.left : rect.top;
    if (start != position) {
      if (horz)
        rect.OffsetRect(position - start, 0);
      else
        rect.OffsetRect(0, position - start);
      const int left = mirrored ? width - rect.right : rect.left;
      bar->SetWindowPos(nullptr, left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      moved = TRUE;
    }
    // Later bars of the row lie above earlier ones.
    if (moved && previous != nullptr) previous->SetWindowPos(bar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    position += horz ? rect.Width() : rect.Height();
    previous = bar;
  }
  // A layout is asked for only after a real move. It leads back to this method, so asking each
  // time would keep the frame laying out without end.
  if (moved) DelayFrameLayout();
}

// The request is only noted in the frame and carried out later, so it can be made in the middle of
// a layout.
void CPlxSizingControlBar::DelayFrameLayout() {
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout(TRUE);
}

// A left or top edge borders on the bar before, a right or bottom edge on the bar after. Null
// means that the edge is at the end of the row or that this bar is not among its visible bars.
CPlxSizingControlBar* CPlxSizingControlBar::TrackedNeighbour(
    const std::vector<CPlxSizingControlBar*>& row) const {
  const auto it = std::find(row.begin(), row.end(), this);
  if (it == row.end()) return nullptr;
  if (m_htEdge == HTLEFT || m_htEdge == HTTOP) return it != row.begin() ? *(it - 1) : nullptr;
  return (it + 1) != row.end() ? *(it + 1) : nullptr;
}

void CPlxSizingControlBar::StartTracking(UINT nHitTest) {
  // With the capture, mouse moves keep arriving after the pointer has left the thin edge.
  SetCapture();
  // Pending painting is finished first: a repaint under the inverted tracker would make the next
  // inversion leave a mark instead of erasing it.
  RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const BOOL horz = IsHorzDocked();
  m_szOld = horz ? m_szHorz : m_szVert;
  // This is the pointer's place when the button message was made, not where it has moved to since.
  CPoint point(static_cast<int>(static_cast<short>(LOWORD(::GetMessagePos()))),
               static_cast<int>(static_cast<short>(HIWORD(::GetMessagePos()))));
  ScreenToClient(&point);
  if (IsRTL()) point.x = -point.x;  // the reading order's x grows to the left
  m_ptOld = point;
  m_bTracking = TRUE;
  m_htEdge = nHitTest;

  std::vector<CPlxSizingControlBar*> row;
  GetRowSizingBars(row);
  // A drag changes the stored sizes of several bars, so the whole row is saved for CancelTracking.
  m_rowBeforeTracking.clear();
  for (CPlxSizingControlBar* bar : row)
    m_rowBeforeTracking.emplace_back(bar, horz ? bar->m_szHorz : bar->m_szVert);
  // The keys come here while the edge moves, so that Escape can cancel it.
  m_hWndFocusBeforeTracking = ::GetFocus();
  SetFocus();
  m_szMinT = m_szMin;
  // Without a neighbour to take from, the bar cannot grow past its present size; the branches
  // below raise the limit where there is room.
  m_szMaxT = m_szOld;
  int minThick = 0, maxThick = 0;
  // The bars share one thickness, so the largest minimum applies. One maximum of -1 lifts the
  // limit for the row; otherwise the largest maximum counts: 200 and 300 give 300.
  for (CPlxSizingControlBar* bar : row) {
    minThick = std::max(minThick, ThicknessOf(bar->m_szMin, horz));
    const int barMax = ThicknessOf(bar->m_szMax, horz);
    if (barMax == -1 || maxThick == -1)
      maxThick = -1;
    else
      maxThick = std::max(maxThick, barMax);
  }
  ThicknessOf(m_szMinT, horz) = minThick;

  if (IsSideTracking()) {
    if (CPlxSizingControlBar* neighbour = TrackedNeighbour(row)) {
      const CSize& size = horz ? neighbour->m_szHorz : neighbour->m_szVert;
      // The neighbour can give up what it has above its minimum: 200 here, 150 there and a minimum
      // of 40 allow 200 + 150 - 40 = 310.
      m_szMaxT = m_szOld + size - neighbour->m_szMin;
    }
  } else {
    CRect free;
    if (CFrameWnd* frame = GetDockingFrame()) {
      // reposQuery moves nothing; it only works out the area the bars leave for the view, which is
      // what the outer edge may take from.
      frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &free, nullptr, TRUE);
      frame->SendMessage(WM_IDLEUPDATECMDUI);
    }
    // The view keeps its least width and height.
    m_szMaxT = m_szOld + free.Size() - CSize(kPlxMinViewExtent, kPlxMinViewExtent);
    if (maxThick > 0) ThicknessOf(m_szMaxT, horz) = std::min(ThicknessOf(m_szMaxT, horz), maxThick);
  }
  OnTrackInvertTracker();
}

void CPlxSizingControlBar::OnTrackUpdateSize(CPoint& point) {
  if (point == m_ptOld) return;
  CSize size = m_szOld;
  switch (m_htEdge) {
    case HTLEFT:
      // The left edge moves against the pointer's x: going from 100 to 90 makes the bar 10 wider.
      // The size is always worked out from the start of the drag, so clamped moves do not add up
      // to an error.
      size.cx += m_ptOld.x - point.x;
      break;
    case HTRIGHT:
      size.cx += point.x - m_ptOld.x;
      break;
    case HTTOP:
      size.cy += m_ptOld.y - point.y;
      break;
    case HTBOTTOM:
      size.cy += point.y - m_ptOld.y;
      break;
    default:
      break;
  }
  size.cx = std::max<LONG>(std::min<LONG>(size.cx, m_szMaxT.cx), m_szMinT.cx);
  size.cy = std::max<LONG>(std::min<LONG>(size.cy, m_szMaxT.cy), m_szMinT.cy);

  // The tracker's place is derived from the stored sizes, so the old one is erased before they
  // change and the new one drawn after.
  OnTrackInvertTracker();
  const BOOL horz = IsHorzDocked();
  CSize& current = horz ? m_szHorz : m_szVert;
  const int grown = LengthOf(size, horz) - LengthOf(current, horz);
  current = size;
  std::vector<CPlxSizingControlBar*> row;
  GetRowSizingBars(row);
  if (IsSideTracking()) {
    // The neighbour loses what this bar gains, or gets it back when grown is negative, so the row
    // keeps its total length.
    if (CPlxSizingControlBar* neighbour = TrackedNeighbour(row))
      LengthOf(horz ? neighbour->m_szHorz : neighbour->m_szVert, horz) -= grown;
  } else {
    for (CPlxSizingControlBar* bar : row)
      ThicknessOf(horz ? bar->m_szHorz : bar->m_szVert, horz) = ThicknessOf(size, horz);
  }
  OnTrackInvertTracker();
}

// Inverting the same pixels twice restores them, so one call shows the tracker and the next hides
// it. Calls have to stay paired, with no change to the sizes in between.
void CPlxSizingControlBar::OnTrackInvertTracker() {
  CFrameWnd* frame = GetDockingFrame();
  if (m_pDockBar == nullptr || frame == nullptr) return;
  CRect window;
  GetWindowRect(&window);
  CRect tracker;
  if (!GetEdgeRect(CRect(0, 0, window.Width(), window.Height()), m_htEdge, tracker)) return;
  tracker = MirrorRect(tracker);
  tracker.OffsetRect(window.TopLeft());
  if (!IsSideTracking()) {
    // The outer edge moves the whole row: its tracker spans the dock bar.
    CRect dock;
    m_pDockBar->GetWindowRect(&dock);
    if (IsHorzDocked()) {
      tracker.left = dock.left + 1;
      tracker.right = dock.right - 1;
    } else {
      tracker.top = dock.top + 1;
      tracker.bottom = dock.bottom - 1;
    }
  }
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  // A window device context counts from the frame's top left corner, so the screen position is
  // shifted by it.
  tracker.OffsetRect(-frameRect.TopLeft());
  const CSize current = IsHorzDocked() ? m_szHorz : m_szVert;
  CSize delta = current - m_szOld;
  // The window keeps its place during the drag, so the tracker is moved by the growth so far.
  // Edges that face left or up move the opposite way: a bar docked at the right that grows by 10
  // has its left edge 10 further left.
  const BOOL negate = (m_nDockBarID == AFX_IDW_DOCKBAR_LEFT && m_htEdge == HTTOP) ||
                      (m_nDockBarID == AFX_IDW_DOCKBAR_RIGHT && m_htEdge != HTBOTTOM) ||
                      (m_nDockBarID == AFX_IDW_DOCKBAR_TOP && m_htEdge == HTLEFT) ||
                      (m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM && m_htEdge != HTRIGHT);
  if (negate) delta = CSize(-delta.cx, -delta.cy);
  if (IsRTL()) delta.cx = -delta.cx;
  tracker.OffsetRect(delta);
  // The context covers the frame's non-client area and is not clipped to child windows, so the
  // tracker shows across the bars and the view.
  CDC* dc = frame->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (dc == nullptr) return;
  HGDIOBJ old = dc->SelectObject(static_cast<HGDIOBJ>(pictavo::gdi::HalftoneBrush()));
  dc->PatBlt(tracker.left, tracker.top, tracker.Width(), tracker.Height(), PATINVERT);
  dc->SelectObject(old);
  frame->ReleaseDC(dc);
}

void CPlxSizingControlBar::StopTracking() {
  OnTrackInvertTracker();
  // The flag goes before the capture: ReleaseCapture sends WM_CAPTURECHANGED, which would
  // otherwise take this for an interrupted drag and restore the old sizes.
  m_bTracking = FALSE;
  if (GetCapture() == this) ::ReleaseCapture();
  // The focus goes back only if this bar still has it and the earlier window still exists.
  if (::GetFocus() == m_hWnd && m_hWndFocusBeforeTracking != nullptr && ::IsWindow(m_hWndFocusBeforeTracking))
    ::SetFocus(m_hWndFocusBeforeTracking);
  m_hWndFocusBeforeTracking = nullptr;
  // Until now only stored sizes have changed; this layout gives them to the windows.
  DelayFrameLayout();
}

void CPlxSizingControlBar::CancelTracking() {
  // Several messages call this without knowing whether a drag is going on.
  if (!m_bTracking) return;
  // The tracker is drawn for the sizes it showed; it goes before they are put back.
  OnTrackInvertTracker();
  const BOOL horz = IsHorzDocked();
  for (auto& [bar, size] : m_rowBeforeTracking) (horz ? bar->m_szHorz : bar->m_szVert) = size;
  m_rowBeforeTracking.clear();
  // This draws the tracker at the restored sizes, because StopTracking starts with an inversion
  // that erases it.
  OnTrackInvertTracker();
  StopTracking();
}

void CPlxSizingControlBar::OnEndTracking() {
  StopTracking();
  std::vector<CPlxSizingControlBar*> row;
  GetRowSizingBars(row);
  const BOOL horz = IsHorzDocked();
  const int maxLength = LengthOf(m_szMaxT, horz);
  for (CPlxSizingControlBar* bar : row) {
    const BOOL was = bar->m_bMaximized;
    int length = LengthOf(horz ? bar->m_szHorz : bar->m_szVert, horz);
    // With two bars in the row, one at the greatest length has pushed the other to its minimum and
    // counts as expanded. If its saved length is the same, going back would change nothing, so
    // that is halved: 600 becomes 300.
    if (length == maxLength && row.size() == 2) {
      bar->m_bMaximized = TRUE;
      int& oldLength = LengthOf(bar->m_szOld, horz);
      if (oldLength == length) oldLength /= static_cast<int>(row.size());
    } else {
      bar->m_bMaximized = FALSE;
    }
    if (was != bar->m_bMaximized) bar->RedrawButton(bar->m_Buttons[kExpandButton]);
  }
}

void CPlxSizingControlBar::ToggleExpand(BOOL bToggle) {
  if (IsFloatingBar()) return;
  std::vector<CPlxSizingControlBar*> row;
  GetRowSizingBars(row);
  if (row.size() < 2) return;
  // With bToggle FALSE the present state is applied again without being switched.
  if (bToggle) m_bMaximized = !m_bMaximized;
  const BOOL horz = IsHorzDocked();
  const int available = GetAvailableLength(horz);
  // A row has one expanded bar at a time, so another one loses its mark before this bar takes the
  // space.
  if (m_bMaximized) {
    for (CPlxSizingControlBar* bar : row) {
      if (bar == this || !bar->m_bMaximized) continue;
      bar->m_bMaximized = FALSE;
      if (bar->m_ToolTip.GetSafeHwnd() != nullptr) bar->m_ToolTip.UpdateTipText(kExpandTipId, bar, 2);
      bar->RedrawButton(bar->m_Buttons[kExpandButton]);
    }
    // These are the sizes the branch below puts back, so they are saved before the lengths change.
    for (CPlxSizingControlBar* bar : row) bar->m_szOld = horz ? bar->m_szHorz : bar->m_szVert;
    for (CPlxSizingControlBar* bar : row) {
      int& length = LengthOf(horz ? bar->m_szHorz : bar->m_szVert, horz);
      // The lengths ask for more than the row has, and NegotiateSpace takes the excess from the
      // expanded bar, since the others are at their minimum. In a row of 800 with one other bar of
      // 50, 802 + 50 is 52 too much, which leaves 750.
      length = bar == this ? (horz ? available + 2 : available) : LengthOf(bar->m_szMin, horz);
    }
  } else {
    for (CPlxSizingControlBar* bar : row) (horz ? bar->m_szHorz : bar->m_szVert) = bar->m_szOld;
  }
  if (m_ToolTip.GetSafeHwnd() != nullptr)
    m_ToolTip.UpdateTipText(m_bMaximized ? kExpandTipId + 1 : kExpandTipId, this, 2);
  DelayFrameLayout();
}

void CPlxSizingControlBar::OnCustomizeMode(BOOL bCustomize) {
  // Mouse input over a disabled child goes to its parent, so in customize mode the bar gets the
  // clicks instead of its controls.
  for (CWnd* child = GetTopWindow(); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
    child->EnableWindow(!bCustomize);
}

void CPlxSizingControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(reinterpret_cast<CCmdTarget*>(pTarget), bDisableIfNoHndler);
  if (IsFloatingBar()) return;
  CWnd* focus = GetFocus();
  const BOOL active = focus != nullptr && IsChild(focus);
  // This runs again and again during idle time, so the frame is repainted only when the focus has
  // entered or left the bar's children.
  if (active != m_bActive) {
    m_bActive = active;
    SendMessage(WM_NCPAINT);
  }
}

// With bRepaint FALSE only the flags are cleared and the picture on the screen stays as it is.
void CPlxSizingControlBar::ResetButtons(BOOL bRepaint) {
  for (CPlxCaptionButton& button : m_Buttons) {
    if (!button.m_bPushed && !button.m_bFocused) continue;
    button.m_bPushed = button.m_bFocused = FALSE;
    if (bRepaint) RedrawButton(button);
  }
}

void CPlxSizingControlBar::PressButton(UINT nHitTest) {
  for (int i = 0; i < kButtons; ++i) {
    CPlxCaptionButton& button = m_Buttons[i];
    if (button.m_bHidden || button.m_nHit != nHitTest) continue;
    if (i == kExpandButton && m_bIsSingleInRow) return;  // drawn disabled: the click is ignored
    // m_bPushed lasts until the release, while m_bFocused tells whether the release still counts
    // as a click on the button.
    button.m_bPushed = button.m_bFocused = TRUE;
    RedrawButton(button);
    // The capture brings the release here even when the pointer has left the bar.
    SetCapture();
    return;
  }
}

LRESULT CPlxSizingControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A case that returns has dealt with the message itself; one that breaks hands it on to the base
  // class at the end.
  switch (message) {
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      pos->flags |= SWP_FRAMECHANGED;  // edges and caption follow the bar's place in its row
      const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
      CWnd* parent = GetParent();
      // The row and orientation tests all rest on this id, so it is refreshed before the new
      // position takes effect.
      m_nDockBarID = parent != nullptr ? static_cast<UINT>(parent->GetDlgCtrlID()) : 0;
      // A docked bar that is being shown keeps its length in the next NegotiateSpace, as long as
      // the other bars can make up the difference.
      if (!IsFloatingBar() && (pos->flags & SWP_SHOWWINDOW)) m_bKeepSize = TRUE;
      return result;
    }
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(lParam);  // rgrc[0] leads NCCALCSIZE_PARAMS too
      CRect rc(*rect);
      CalcNcSize(rc);
      *rect = rc;
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(PointOf(lParam));
    case WM_NCPAINT:
      PaintNc(reinterpret_cast<HRGN>(wParam));
      return 0;
    case WM_PAINT: {
      // Creating the paint context validates the window; without it WM_PAINT would be sent over
      // and over.
      CPaintDC dc(this);  // the children paint themselves
      return 0;
    }
    case WM_SIZE: {
      const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
      // The buttons are placed after the base class has handled the new size.
      SetButtonsPos();
      return result;
    }
    case WM_SETTEXT: {
      const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
      const auto* text = reinterpret_cast<LPCTSTR>(lParam);
      if (IsFloatingBar())
        if (CWnd* frame = m_pDockBar != nullptr ? m_pDockBar->GetParent() : nullptr)
          frame->SetWindowText(text);
      if (m_pDockBar != nullptr) m_pDockBar->SetWindowText(text);
      SendMessage(WM_NCPAINT);
      return result;
    }
    case WM_SETCURSOR:
      if (!IsFloatingBar()) {
        const UINT hit = LOWORD(lParam);
        if ((hit == HTLEFT || hit == HTRIGHT) && g_plxGlobalData.hcurSplitHorz != nullptr) {
          ::SetCursor(g_plxGlobalData.hcurSplitHorz);
          // TRUE ends the cursor handling; going on would set the arrow of the window class again.
          return TRUE;
        }
        if ((hit == HTTOP || hit == HTBOTTOM) && g_plxGlobalData.hcurSplitVert != nullptr) {
          ::SetCursor(g_plxGlobalData.hcurSplitVert);
          return TRUE;
        }
      }
      break;
    case WM_NCLBUTTONDOWN: {
      if (IsFloatingBar() || m_bTracking) break;
      const UINT hit = static_cast<UINT>(wParam);
      if (m_cyGripper > 0)
        for (const CPlxCaptionButton& button : m_Buttons)
          if (!button.m_bHidden && button.m_nHit == hit) {
            PressButton(hit);
            // The default handling of HTMAXBUTTON would treat the press as one on a system
            // maximize button.
            return 0;
          }
      if (IsSizeEdge(hit)) {
        StartTracking(hit);
        return 0;
      }
      if (hit == HTCAPTION) {
        // The focus moves into the bar's content before the drag starts; nested control bars are
        // passed over. The break leaves only this loop.
        for (CWnd* child = GetTopWindow(); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
          if (!child->IsKindOf(RUNTIME_CLASS(CControlBar))) {
            child->SetFocus();
            break;
          }
        if (m_pDockContext != nullptr) m_pDockContext->StartDrag(PointOf(lParam));
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      if (m_pDockBar == nullptr) return DefWindowProc(message, wParam, lParam);
      if (m_cyGripper > 0) {
        BOOL any = FALSE;
        for (const CPlxCaptionButton& button : m_Buttons) any |= button.m_bPushed || button.m_bFocused;
        // A button still marked at a new press missed its release, so it is put back to normal
        // first.
        if (any) {
          ResetButtons(TRUE);
          if (GetCapture() == this) ::ReleaseCapture();
        }
      }
      CPoint point = PointOf(lParam);
      CRect client;
      GetClientRect(&client);
      ClientToScreen(&point);
      // While the mouse is captured, a press outside the client area arrives here too. It is
      // hit-tested in screen coordinates and sent on as a non-client press.
      if (client.PtInRect(PointOf(lParam))) {
        if (m_pDockContext != nullptr) m_pDockContext->StartDrag(point);
        return 0;
      }
      return SendMessage(WM_NCLBUTTONDOWN, HitTest(point), MAKELPARAM(point.x, point.y));
    }
    case WM_LBUTTONUP: {
      if (m_bTracking) {
        OnEndTracking();
        break;
      }
      if (m_cyGripper > 0)
        for (int i = 0; i < kButtons; ++i) {
          CPlxCaptionButton& button = m_Buttons[i];
          if (!button.m_bPushed) continue;
          // Releasing the capture sends WM_CAPTURECHANGED, which clears m_bFocused through
          // ResetButtons, so the answer is saved first.
          const BOOL over = button.m_bFocused;
          button.m_bPushed = FALSE;
          if (GetCapture() == this) ::ReleaseCapture();
          RedrawButton(button);
          if (over) {
            if (i == kExpandButton) {
              ToggleExpand(TRUE);
            } else if (CanBeClosed()) {
              // The frame hides the bar and lays itself out again; the window is not destroyed, so
              // the bar can be shown later.
              if (CFrameWnd* frame = GetDockingFrame()) frame->ShowControlBar(this, FALSE, FALSE);
            }
          }
          break;
        }
      break;
    }
    case WM_LBUTTONDBLCLK:
      if (m_pDockBar != nullptr && m_pDockContext != nullptr) {
        m_pDockContext->ToggleDocking();
        return 0;
      }
      return DefWindowProc(message, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      // A double click on a sizing edge must not undock the bar.
      if (m_pDockBar != nullptr && m_pDockContext != nullptr && !IsSizeEdge(static_cast<UINT>(wParam))) {
        m_pDockContext->ToggleDocking();
        return 0;
      }
      break;
    case WM_MOUSEMOVE: {
      CPoint point = PointOf(lParam);
      if (m_bTracking) {
        // The start point was negated in the same way in StartTracking; both have to agree for the
        // differences to be right.
        if (IsRTL()) point.x = -point.x;
        OnTrackUpdateSize(point);
      } else {
        // UpdateButtonsHot takes screen coordinates, which WM_NCMOUSEMOVE delivers already.
        ClientToScreen(&point);
        UpdateButtonsHot(point);
      }
      break;
    }
    case WM_NCMOUSEMOVE:
      if (!m_bTracking) UpdateButtonsHot(PointOf(lParam));
      break;
    case WM_KEYDOWN:
      // StartTracking moved the focus to this window, so the key arrives here and not in a child.
      if (m_bTracking && wParam == VK_ESCAPE) {
        CancelTracking();
        return 0;
      }
      break;
    case WM_CANCELMODE:
      CancelTracking();
      break;
    case WM_CAPTURECHANGED: {
      // lParam is the window that gets the capture; this bar taking it again does not end the
      // drag.
      if (m_bTracking && reinterpret_cast<HWND>(lParam) != m_hWnd) CancelTracking();
      const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
      ResetButtons(TRUE);
      return result;
    }
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONUP: {
      // The right button gives up a running drag and opens no menu.
      if (message == WM_RBUTTONDOWN && m_bTracking) {
        CancelTracking();
        break;
      }
      if (CPlxToolBar::m_bCustomizeMode) break;
      CPoint point = PointOf(lParam);
      // A client message carries client coordinates and WM_NCRBUTTONUP screen coordinates; the
      // frame gets screen coordinates in both cases.
      if (message == WM_RBUTTONDOWN) ClientToScreen(&point);
      if (CFrameWnd* frame = GetDockingFrame())
        frame->SendMessage(PLX_WM_TOOLBARMENU, reinterpret_cast<WPARAM>(m_hWnd),
                           MAKELPARAM(point.x, point.y));
      return 0;
    }
    default:
      break;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}
