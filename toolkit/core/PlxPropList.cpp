/*
 * Runs the window that shows a tree of properties as rows: layout, scrolling, selection, hit
 * testing, painting and the notifications of its child controls. RecalcLayout is the centre of it:
 * it measures the font, places header, description area and scroll bar, and then LayoutRows gives
 * the rows the rectangles that painting, hit testing and scrolling read. These share m_rectList,
 * m_nRowHeight, m_nLeftColumnWidth and m_nVertScrollOffset, so a change to one of them needs a new
 * layout before the next paint. An open in-place edit is ended before the rows move under it by
 * scrolling or resizing.
 */
#include "toolkit/core/PlxPropList.h"

#include <algorithm>

#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/Header.h"
#include "platform/comctl/Tooltip.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxProp.h"
#include "toolkit/core/PlxVisualManager.h"

IMPLEMENT_DYNAMIC(CPlxPropList, CWnd)

BOOL PlxAccessibilityEnabled = FALSE;

// RegisterWindowMessage gives the same number to whoever registers the same string, so sender and
// receiver agree without a fixed constant. The static keeps the registration to one call.
UINT PlxPropertyChangedMessage() {
  static const UINT message = RegisterWindowMessage("PlxM_PROPERTYCHANGED");
  return message;
}

// The edit and the combo editor share one control id, so the notification code decides which
// handler runs.
BEGIN_MESSAGE_MAP(CPlxPropList, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_WM_STYLECHANGED()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CANCELMODE()
ON_WM_GETDLGCODE()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_EN_KILLFOCUS(CPlxProp::kEditorId, OnEditorKillFocus)
ON_CBN_KILLFOCUS(CPlxProp::kEditorId, OnComboKillFocus)
ON_CBN_SELENDOK(CPlxProp::kEditorId, OnComboSelEndOk)
ON_CBN_CLOSEUP(CPlxProp::kEditorId, OnComboCloseUp)
END_MESSAGE_MAP()

CPlxPropList::CPlxPropList() {
  PlxPropertyChangedMessage();
}

CPlxPropList::~CPlxPropList() = default;

// m_bCreating is set around the call because MFC runs PreSubclassWindow during creation too;
// without the flag InitControl would run there and again in OnCreate. CS_DBLCLKS is needed for the
// window to receive double clicks at all.
BOOL CPlxPropList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  static const CString className = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                                       reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  m_bCreating = TRUE;
  const BOOL created = CWnd::Create(className, "", dwStyle, rect, pParentWnd, nID);
  m_bCreating = FALSE;
  return created;
}

int CPlxPropList::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  InitControl();
  return 0;
}

void CPlxPropList::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  // A dialog control subclassed after creation never saw WM_CREATE; one being created will.
  if (!m_bCreating && m_wndScrollVert.GetSafeHwnd() == nullptr && GetSafeHwnd()) InitControl();
}

// InitCommonControls has to come first, as it registers the header's window class. The header
// starts with an empty rectangle; RecalcLayout later places or hides it.
void CPlxPropList::CreateHeaderWindow() {
  InitCommonControls();
  m_wndHeader.CreateEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kHeaderId);
}

void CPlxPropList::InitControl() {
  CreateHeaderWindow();
  if (m_wndHeader.GetSafeHwnd()) {
    const char* titles[2] = {"Property", "Value"};
    for (int i = 0; i < 2; ++i) {
      HDITEM item{};
      // The columns go in without a width; SetHeaderWidths supplies both once the header is shown.
      item.mask = HDI_TEXT | HDI_FORMAT;
      item.fmt = HDF_LEFT | HDF_STRING;
      item.pszText = const_cast<char*>(titles[i]);
      m_wndHeader.SendMessage(HDM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
  }
  m_wndScrollVert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kScrollBarId);
  if (m_ToolTip.Create(this, TTS_ALWAYSTIP)) {
    m_ToolTip.Activate(TRUE);
    m_ToolTip.SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  m_IPToolTip.Create(this);
  CWnd* parent = GetParent();
  // The control bar colours are used unless the parent is a dialog; a list without a parent uses
  // them as well.
  m_bControlBarColors = !(parent && parent->IsKindOf(RUNTIME_CLASS(CDialog)));
  RecalcLayout();
  CreateBoldFont();
  MeasureEditMargins();
}

// The edit ends first, since showing or hiding the header moves the rows. The titles reach an
// existing header only: before the window is created just the flag is kept, and InitControl then
// inserts its own titles.
void CPlxPropList::EnableHeaderCtrl(BOOL bEnable, LPCTSTR lpszLeftColumn, LPCTSTR lpszRightColumn) {
  if (m_pSel && m_pSel->m_bInPlaceEdit) m_pSel->EndEdit();
  m_bHeaderCtrl = bEnable;
  if (bEnable && m_wndHeader.GetSafeHwnd()) {
    LPCTSTR titles[2] = {lpszLeftColumn, lpszRightColumn};
    for (int i = 0; i < 2; ++i) {
      HDITEM item{};
      item.mask = HDI_TEXT;
      item.pszText = const_cast<char*>(titles[i]);
      m_wndHeader.SendMessage(HDM_SETITEM, i, reinterpret_cast<LPARAM>(&item));
    }
  }
  if (!GetSafeHwnd()) return;
  RecalcLayout();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPlxPropList::EnableDescriptionArea(BOOL bEnable) {
  m_bDescriptionArea = bEnable;
  if (GetSafeHwnd()) {
    RecalcLayout();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

// The scroll offset and the selection belong to the old order of rows, so both are dropped;
// SetCurSel also ends an open edit.
void CPlxPropList::SetAlphabeticMode(BOOL bSet) {
  if (m_bAlphabeticMode == bSet) return;
  m_bAlphabeticMode = bSet;
  m_nVertScrollOffset = 0;
  SetCurSel(nullptr, TRUE);
  if (!GetSafeHwnd()) return;
  // RecalcLayout counts the rows for the scroll bar before it lays them out, and in alphabetical
  // mode that count is the size of m_lstTerminalProps. This extra pass fills the list first, or
  // the bar would be sized from stale contents.
  if (m_bAlphabeticMode) LayoutRows();
  RecalcLayout();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPlxPropList::SetGroupBackgroundLook(BOOL bGroupLook) {
  m_bVSDotNetLook = bGroupLook;
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPlxPropList::MarkModifiedProperties(BOOL bMark) {
  m_bMarkModifiedProperties = bMark;
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// A colour of -1 stands for the default. The background brush exists only for a custom colour, and
// the drawing code tests its handle to choose between it and the window brush. Nothing is
// repainted here, so the caller has to do that.
void CPlxPropList::SetCustomColors(COLORREF clrBackground, COLORREF clrText, COLORREF clrGroupBackground,
                                   COLORREF clrGroupText, COLORREF clrDescriptionBackground,
                                   COLORREF clrDescriptionText, COLORREF clrLine) {
  m_clrBackground = clrBackground;
  m_clrText = clrText;
  m_clrGroupBackground = clrGroupBackground;
  m_clrGroupText = clrGroupText;
  m_clrDescriptionBackground = clrDescriptionBackground;
  m_clrDescriptionText = clrDescriptionText;
  m_clrLine = clrLine;
  m_brBackground.DeleteObject();
  if (clrBackground != (COLORREF)-1) m_brBackground.CreateSolidBrush(clrBackground);
}

// Appends a top-level property, which the list then owns, and returns its index, or -1 when it is
// refused. With bAdjustLayout FALSE a caller can add many properties and call RecalcLayout once at
// the end.
int CPlxPropList::AddProperty(CPlxProp* pProp, BOOL bRedraw, BOOL bAdjustLayout) {
  if (!pProp) return -1;
  // A property already in the tree (or one that is some group's child) would be deleted twice.
  if (pProp->m_pParent) return -1;
  for (POSITION pos = m_lstProps.GetHeadPosition(); pos;) {
    CPlxProp* top = m_lstProps.GetNext(pos);
    if (top == pProp || top->Contains(pProp)) return -1;
  }
  pProp->SetOwnerList(this);
  m_lstProps.AddTail(pProp);
  if (bAdjustLayout) {
    RecalcLayout();
    if (bRedraw && GetSafeHwnd()) pProp->Redraw();
  }
  return GetPropertyCount() - 1;
}

// Deletes the top-level properties, which own their children. The flat list and m_pSel are bare
// pointers into that tree, so they are cleared too; SetCurSel would call methods of the deleted
// selection. The caller has to lay out and repaint afterwards.
void CPlxPropList::RemoveAll() {
  while (!m_lstProps.IsEmpty()) delete m_lstProps.RemoveHead();
  RemoveTools();
  m_lstTerminalProps.RemoveAll();
  m_pSel = nullptr;
}

// The index counts top-level properties; children are reached through their group. An index out of
// range gives null.
CPlxProp* CPlxPropList::GetProperty(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetPropertyCount()) return nullptr;
  return m_lstProps.GetAt(m_lstProps.FindIndex(nIndex));
}

void CPlxPropList::ExpandAll(BOOL bExpand) {
  for (POSITION pos = m_lstProps.GetHeadPosition(); pos;) {
    CPlxProp* prop = m_lstProps.GetNext(pos);
    // Setting the field directly lets the single RecalcLayout below serve the whole loop.
    if (prop->m_bExpanded != bExpand && !prop->m_lstSubItems.IsEmpty()) prop->m_bExpanded = bExpand;
  }
  if (GetSafeHwnd()) RecalcLayout();
}

// ---- fonts and layout -----------------------------------------------------------------------

HFONT CPlxPropList::SelectListFont(CDC* pDC) const {
  // The font set by WM_SETFONT is used but not owned, and the stock GUI font stands in until there
  // is one. With a null DC the method just returns the handle.
  HFONT font = m_hFont ? m_hFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (pDC) pDC->SelectObject(CFont::FromHandle(font));
  return font;
}

// The bold font is derived from the list font, so it has to be rebuilt whenever that changes. The
// old object is deleted first because a CFont can hold one handle at a time.
void CPlxPropList::CreateBoldFont() {
  m_fontBold.DeleteObject();
  LOGFONT lf{};
  CFont::FromHandle(SelectListFont(nullptr))->GetLogFont(&lf);
  lf.lfWeight = FW_BOLD;
  m_fontBold.CreateFontIndirect(&lf);
}

// Asks a hidden edit control for the left margin it takes in the normal and in the bold font.
// m_fontBold must be built before this runs. If the control cannot be created, the earlier margins
// stay.
void CPlxPropList::MeasureEditMargins() {
  CEdit probe;
  if (!probe.Create(WS_CHILD, CRect(0, 0, 100, 20), this, 0xFFFF)) return;
  probe.SetFont(CFont::FromHandle(SelectListFont(nullptr)));
  m_nEditLeftMargin = LOWORD(probe.GetMargins());
  probe.SetFont(&m_fontBold);
  m_nBoldEditLeftMargin = LOWORD(probe.GetMargins());
  probe.DestroyWindow();
}

// The 2 added here is taken off again when OnNotify reads the width back: a column of 100 is sent
// as 102 and returns as 100, so setting it does not shift the divider. The second column runs 10
// pixels past the client edge, leaving no gap at the right.
void CPlxPropList::SetHeaderWidths() {
  if (!m_wndHeader.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(client);
  const int widths[2] = {m_nLeftColumnWidth + 2, client.Width() + 10};
  for (int i = 0; i < 2; ++i) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = widths[i];
    m_wndHeader.SendMessage(HDM_SETITEM, i, reinterpret_cast<LPARAM>(&item));
  }
}

// The steps build on each other: the row height sizes the header and description area, these bound
// m_rectList, its height decides on the scroll bar, and the bar narrows the rows. Does nothing
// before the window exists.
void CPlxPropList::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(client);
  {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(CFont::FromHandle(SelectListFont(nullptr)));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Four pixels go on top of the font height: 13 gives rows of 17, and a header of 21 below.
    m_nRowHeight = tm.tmHeight + 4;
    dc.SelectObject(old);
  }
  m_nHeaderHeight = 0;
  if (m_wndHeader.GetSafeHwnd()) {
    if (m_bHeaderCtrl) {
      m_nHeaderHeight = m_nRowHeight + 4;
      m_wndHeader.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(SelectListFont(nullptr)), FALSE);
      m_wndHeader.SetWindowPos(nullptr, client.left, client.top, client.Width(), m_nHeaderHeight,
                               SWP_NOZORDER | SWP_NOACTIVATE);
      SetHeaderWidths();
      m_wndHeader.ShowWindow(SW_SHOWNOACTIVATE);
    } else {
      m_wndHeader.ShowWindow(SW_HIDE);
    }
  }
  m_rectList = client;
  m_rectList.top += m_nHeaderHeight;
  // A height of -1 means that OnNcPaint has not set it yet. It is held between one row and the
  // client height less one row: with rows of 17 in a client of 300, between 17 and 283. The upper
  // limit is applied last and wins in a very low window.
  if (m_bDescriptionArea && m_nDescrHeight != -1 && client.bottom > 0) {
    m_nDescrHeight = std::max(m_nDescrHeight, m_nRowHeight);
    m_nDescrHeight = std::min(m_nDescrHeight, static_cast<int>(client.bottom - m_nRowHeight - client.top));
    m_rectList.bottom -= m_nDescrHeight;
  }
  const int w = GetSystemMetrics(SM_CXHSCROLL);
  // Must run before LayoutRows, because it may reduce the scroll offset from which the rows are
  // placed. A total of 0 afterwards means that no bar is needed.
  UpdateScrollBar();
  if (m_wndScrollVert.GetSafeHwnd()) {
    if (m_nVertScrollTotal > 0) {
      m_rectList.right -= w;
      m_wndScrollVert.SetWindowPos(nullptr, m_rectList.right, m_rectList.top, w, m_rectList.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      m_wndScrollVert.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  LayoutRows();
  // The button belongs to the selected row, so it is placed after the rows have their new
  // rectangles.
  if (m_pSel && m_pSel->HasDropButton()) m_pSel->PlaceDropButton();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Tool ids run from 1 to m_nTooltipsCount without gaps, so whoever adds a tool must keep that
// count in step.
void CPlxPropList::RemoveTools() {
  if (m_ToolTip.GetSafeHwnd())
    for (int id = m_nTooltipsCount; id >= 1; --id) m_ToolTip.DelTool(this, id);
  m_nTooltipsCount = 0;
}

// Rebuilds the flat list and the row rectangles from the scroll offset; the tips go as well, since
// they belong to the old rectangles. LayoutRow takes y by reference, so one running position
// passes from property to property.
void CPlxPropList::LayoutRows() {
  m_lstTerminalProps.RemoveAll();
  RemoveTools();
  // Rows scrolled off lie above the list: with the top at 21, an offset of 3 and rows of 17, the
  // first starts at 21 - 51 - 1 = -31. EnsureVisible allows for the same 1 pixel.
  int y = m_rectList.top - m_nVertScrollOffset * m_nRowHeight - 1;
  if (m_bAlphabeticMode) {
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos;)
      m_lstProps.GetNext(pos)->CollectLeaves(m_lstTerminalProps);
    for (POSITION pos = m_lstTerminalProps.GetHeadPosition(); pos;)
      m_lstTerminalProps.GetNext(pos)->LayoutRow(y);
  } else {
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos;) m_lstProps.GetNext(pos)->LayoutRow(y);
  }
}

// In alphabetical mode the answer is as recent as the last LayoutRows, which fills the flat list.
int CPlxPropList::CountVisibleRows() const {
  if (m_bAlphabeticMode) return static_cast<int>(m_lstTerminalProps.GetCount());
  int count = 0;
  for (POSITION pos = m_lstProps.GetHeadPosition(); pos;)
    count += 1 + m_lstProps.GetNext(pos)->CountVisibleChildren();
  return count;
}

void CPlxPropList::UpdateScrollBar() {
  if (!m_wndScrollVert.GetSafeHwnd()) return;
  if (m_nRowHeight > 0) {
    // The page is one row less than fits: a height of 170 with rows of 17 gives 9. With 9 rows or
    // fewer both numbers become 0, which other methods read as nothing to scroll, and the next
    // line then brings the offset back to 0.
    m_nVertScrollPage = m_rectList.Height() / m_nRowHeight - 1;
    m_nVertScrollTotal = CountVisibleRows();
    if (m_nVertScrollPage >= m_nVertScrollTotal) m_nVertScrollPage = m_nVertScrollTotal = 0;
    m_nVertScrollOffset = std::min(m_nVertScrollOffset, m_nVertScrollTotal);
  } else {
    m_nVertScrollPage = m_nVertScrollTotal = m_nVertScrollOffset = 0;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = m_nVertScrollTotal;
  info.nPage = m_nVertScrollPage;
  info.nPos = m_nVertScrollOffset;
  m_wndScrollVert.SetScrollInfo(&info, TRUE);
  m_wndScrollVert.EnableScrollBar(m_nVertScrollTotal > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  m_wndScrollVert.EnableWindow();
}

// MFC's scroll functions ask this method which control stands for the window's bar, so calls with
// SB_VERT reach the child scroll bar.
CScrollBar* CPlxPropList::GetScrollBarCtrl(int nBar) const {
  if (nBar == SB_VERT && m_wndScrollVert.GetSafeHwnd()) return const_cast<CScrollBar*>(&m_wndScrollVert);
  return nullptr;
}

// The edit ends while its row is still where the editor was placed. The left column goes back to
// half the new width, replacing a width the user dragged.
void CPlxPropList::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  EndEditItem(TRUE);
  m_nLeftColumnWidth = cx / 2;
  RecalcLayout();
}

LRESULT CPlxPropList::OnSetFont(WPARAM wParam, LPARAM) {
  m_hFont = reinterpret_cast<HFONT>(wParam);
  // The order matters: the margins are measured with the new bold font, and the layout needs the
  // new row height.
  CreateBoldFont();
  MeasureEditMargins();
  RecalcLayout();
  return 0;
}

LRESULT CPlxPropList::OnGetFont(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(SelectListFont(nullptr));
}

void CPlxPropList::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) {
  CWnd::OnStyleChanged(nStyleType, lpStyleStruct);
  RecalcLayout();
}

// ---- scrolling ------------------------------------------------------------------------------

void CPlxPropList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // A spin control sends its WM_VSCROLL to the same window. It has to be turned away before the
  // next step, or a click on it would end the edit it belongs to.
  if (m_pSel && pScrollBar && m_pSel->m_pWndSpin &&
      pScrollBar->GetSafeHwnd() == m_pSel->m_pWndSpin->GetSafeHwnd())
    return;
  EndEditItem(TRUE);
  // Codes above SB_BOTTOM, such as SB_ENDSCROLL, carry no movement.
  if (nSBCode > SB_BOTTOM) return;
  int offset = m_nVertScrollOffset;
  switch (nSBCode) {
    case SB_LINEUP:
      --offset;
      break;
    case SB_LINEDOWN:
      ++offset;
      break;
    case SB_PAGEUP:
      offset -= m_nVertScrollPage;
      break;
    case SB_PAGEDOWN:
      offset += m_nVertScrollPage;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      offset = static_cast<int>(nPos);
      break;
    case SB_TOP:
      offset = 0;
      break;
    case SB_BOTTOM:
      offset = m_nVertScrollTotal;
      break;
    default:
      break;
  }
  // This is the furthest position a scroll bar with this range and page allows: a total of 30 and
  // a page of 9 stop at 22. SB_BOTTOM relies on it, as it asks for the total itself.
  offset = std::max(0, std::min(offset, m_nVertScrollTotal - m_nVertScrollPage + 1));
  if (offset == m_nVertScrollOffset) return;
  const int old = m_nVertScrollOffset;
  m_nVertScrollOffset = offset;
  m_wndScrollVert.SetScrollPos(offset, TRUE);
  // Scrolling changes no sizes, so new row rectangles are enough and the full RecalcLayout is not
  // needed.
  LayoutRows();
  // The rows are repainted whole from the off-screen picture rather than shifted.
  (void)old;
  InvalidateRect(m_rectList);
  if (m_pSel) InvalidateRect(m_pSel->m_rectButton);
}

BOOL CPlxPropList::OnMouseWheel(UINT, short zDelta, CPoint) {
  if (m_nVertScrollTotal > 0) {
    // One notch of the wheel is WHEEL_DELTA, 120, and moves one row: 240 gives two steps, and a
    // movement below 120 gives none. A negative delta scrolls down.
    const int steps = std::abs(zDelta) / WHEEL_DELTA;
    for (int i = 0; i < steps; ++i) OnVScroll(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
  }
  return TRUE;
}

// ---- selection ------------------------------------------------------------------------------

void CPlxPropList::InvalidateRow(CPlxProp* pProp) {
  // For a property with a value cell just the name column is invalidated; a group's row is
  // invalidated whole.
  CRect row = pProp->m_Rect;
  if (!pProp->m_bGroup && pProp->HasValueCell()) row.right = row.left + m_nLeftColumnWidth;
  InvalidateRect(row);
}

// Null clears the selection, and choosing the current property again only notifies accessibility.
// The edit ends while m_pSel is still the edited property; after that m_pSel changes, so the
// notifications that follow already see the new selection.
void CPlxPropList::SetCurSel(CPlxProp* pProp, BOOL bRedraw) {
  CPlxProp* old = m_pSel;
  if (old == pProp) {
    NotifyAccessibility(m_pSel);
    return;
  }
  if (old && old->m_bInPlaceEdit) EndEditItem(TRUE);
  m_pSel = pProp;
  OnSelectionChanged(m_pSel, old);
  if (old) {
    old->OnDeselected(m_pSel);
    // DrawProperty draws a button wherever this rectangle is not empty, so it is emptied here; the
    // copy is kept to invalidate the place where the button was.
    const CRect button = old->m_rectButton;
    old->m_rectButton.SetRectEmpty();
    if (bRedraw && GetSafeHwnd()) {
      CRect row = old->m_Rect;
      if (!old->m_bGroup && old->HasValueCell())
        row.right = std::max<int>(m_rectList.left + m_nLeftColumnWidth, row.left);
      // The whole row: the value cell of a former selection loses its button.
      if (!button.IsRectEmpty()) row.right = std::max(row.right, button.right);
      InvalidateRect(row);
      InvalidateRect(old->m_Rect);
      InvalidateRect(button);
    }
  }
  if (m_pSel) {
    m_pSel->OnSelected(old);
    if (m_pSel->HasDropButton()) m_pSel->PlaceDropButton();
    if (bRedraw && GetSafeHwnd()) {
      InvalidateRect(m_pSel->m_Rect);
      InvalidateRect(m_pSel->m_rectButton);
    }
  }
  if (bRedraw && GetSafeHwnd()) {
    // The description area shows the text of the selected property, so it has to be repainted
    // along with the rows.
    if (m_bDescriptionArea) {
      CRect client;
      GetClientRect(client);
      client.top = m_rectList.bottom;
      client.DeflateRect(4, 4);
      InvalidateRect(client);
    }
    UpdateWindow();
  }
  NotifyAccessibility(m_pSel);
}

// With bPropsOnly the rows are tested even for a point outside the list. A point below the list
// sets the description area but still returns null, so callers have to look at both results;
// elsewhere outside the list pnArea stays as it was.
CPlxProp* CPlxPropList::HitTest(CPoint pt, int* pnArea, BOOL bPropsOnly) const {
  if (m_rectList.PtInRect(pt) || bPropsOnly) {
    const auto& rows = Rows();
    for (POSITION pos = rows.GetHeadPosition(); pos;) {
      CPlxProp* prop = rows.GetNext(pos);
      CPlxProp* hit =
          m_bAlphabeticMode ? (prop->m_Rect.PtInRect(pt) ? prop : nullptr) : prop->HitTest(pt, pnArea);
      if (hit) {
        // Alphabetical rows are matched by their own rectangle, so this second call is there just
        // to fill in the area.
        if (m_bAlphabeticMode && pnArea) hit->HitTest(pt, pnArea);
        return hit;
      }
    }
    return nullptr;
  }
  if (pnArea && GetSafeHwnd()) {
    CRect client;
    GetClientRect(client);
    if (client.PtInRect(pt) && pt.y > m_rectList.bottom) *pnArea = CPlxProp::ClickDescription;
  }
  return nullptr;
}

void CPlxPropList::EnsureVisible(CPlxProp* pProp, BOOL bExpandParents) {
  // A row height of 0 means that no layout has taken place, and the division below would fail.
  if (!pProp || m_nRowHeight == 0) return;
  if (bExpandParents)
    for (CPlxProp* p = pProp->m_pParent; p; p = p->m_pParent) p->Expand(TRUE);
  const CRect& row = pProp->m_Rect;
  if (row.top >= m_rectList.top - 1 && row.bottom <= m_rectList.bottom) return;
  // The button is taken off the screen before scrolling and placed again afterwards, at the row's
  // new position.
  const CRect button = pProp->m_rectButton;
  pProp->m_rectButton.SetRectEmpty();
  RedrawWindow(button);
  // A row cut by an edge needs a single line of scrolling; the last branch handles the rest.
  if (row.top < m_rectList.top - 1 && row.bottom >= m_rectList.top - 1) {
    OnVScroll(SB_LINEUP, 0, nullptr);
  } else if (row.bottom > m_rectList.bottom && row.top <= m_rectList.bottom) {
    OnVScroll(SB_LINEDOWN, 0, nullptr);
  } else {
    // Entirely outside: the row's place in the list becomes the first visible row.
    const int rowIndex = m_nVertScrollOffset + (row.top - (m_rectList.top - 1)) / m_nRowHeight;
    OnVScroll(SB_THUMBPOSITION, static_cast<UINT>(std::max(0, rowIndex)), nullptr);
  }
  if (!button.IsRectEmpty()) {
    pProp->PlaceDropButton();
    RedrawWindow(pProp->m_rectButton);
  }
}

// ---- painting -------------------------------------------------------------------------------

BOOL CPlxPropList::OnEraseBkgnd(CDC*) {
  // OnPaint fills the whole client area itself; erasing it beforehand would bring flicker.
  return TRUE;
}

void CPlxPropList::FillBackground(CDC* pDC, const CRect& rectClient) {
  pDC->FillRect(rectClient, m_brBackground.GetSafeHandle() ? &m_brBackground : &g_plxGlobalData.brWindow);
}

void CPlxPropList::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(client);
  // One off-screen picture per paint, so rows never flicker.
  CDC memory;
  CBitmap bitmap;
  // If the off-screen picture cannot be made, the same drawing goes straight to the window. The
  // minimum of 1 keeps an empty client area from asking for an empty bitmap.
  const BOOL buffered = memory.CreateCompatibleDC(&paint) &&
                        bitmap.CreateCompatibleBitmap(&paint, std::max<int>(client.Width(), 1),
                                                      std::max<int>(client.Height(), 1));
  CDC* dc = buffered ? &memory : &paint;
  CBitmap* oldBitmap = buffered ? memory.SelectObject(&bitmap) : nullptr;
  // Fetched for each paint so that a change of visual manager shows up; DrawList and DrawProperty
  // use it below.
  m_clrGray = CPlxVisualManager::GetInstance()->GetPropListGroupColor(this);
  FillBackground(dc, client);
  CFont* oldFont = dc->SelectObject(CFont::FromHandle(SelectListFont(nullptr)));
  dc->SetTextColor(m_clrText != (COLORREF)-1 ? m_clrText : g_plxGlobalData.clrWindowText);
  dc->SetBkMode(TRANSPARENT);
  DrawList(dc);
  if (m_bDescriptionArea) {
    CRect descr = client;
    descr.top = m_rectList.bottom;
    descr.DeflateRect(1, 1);
    DrawDescriptionArea(dc, descr);
  }
  dc->SelectObject(oldFont);
  if (buffered) {
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, and it must not be selected in a DC at that
    // moment.
    memory.SelectObject(oldBitmap);
  }
}

void CPlxPropList::DrawList(CDC* pDC) {
  // The later assignments win: a custom line colour beats the group colour, which beats the shadow
  // colour. DrawProperty draws its row lines with the pen selected here, so it must stay selected
  // during the loop.
  COLORREF line = m_bControlBarColors ? g_plxGlobalData.clrBarShadow : g_plxGlobalData.clrBtnShadow;
  if (m_bVSDotNetLook) line = m_clrGray;
  if (m_clrLine != (COLORREF)-1) line = m_clrLine;
  CPen pen(PS_SOLID, 1, line);
  CPen* oldPen = pDC->SelectObject(&pen);
  const int x = m_rectList.left + m_nLeftColumnWidth;
  pDC->MoveTo(x, m_rectList.top - 1);
  pDC->LineTo(x, m_rectList.bottom);
  const auto& rows = Rows();
  for (POSITION pos = rows.GetHeadPosition(); pos;)
    if (!DrawProperty(pDC, rows.GetNext(pos))) break;
  pDC->SelectObject(oldPen);
  // With the focus and no row chosen the selection cannot show it: the first row shown (or the
  // empty list) gets a focus frame, as a list box's caret item does.
  if (m_bFocused && !m_pSel) {
    CRect focus = m_rectList;
    for (POSITION pos = rows.GetHeadPosition(); pos;) {
      const CRect& row = rows.GetNext(pos)->m_Rect;
      if (row.IsRectEmpty() || row.bottom <= m_rectList.top) continue;
      focus = CRect(m_rectList.left, row.top, m_rectList.right, std::min<int>(row.bottom, m_rectList.bottom));
      break;
    }
    if (!focus.IsRectEmpty()) pDC->DrawFocusRect(focus);
  }
}

// Draws one row and then its children. FALSE means that a row starts below the list, and it ends
// the whole walk, which relies on rows being visited from top to bottom. A property with an empty
// rectangle is not drawn itself, but its children are still considered.
BOOL CPlxPropList::DrawProperty(CDC* pDC, CPlxProp* pProp) const {
  const CRect& row = pProp->m_Rect;
  const bool shown = !row.IsRectEmpty();
  if (shown && row.top >= m_rectList.bottom) return FALSE;
  if (shown && row.bottom >= m_rectList.top) {
    const int x = m_rectList.left + m_nLeftColumnWidth;
    const COLORREF groupBack = m_clrGroupBackground != (COLORREF)-1 ? m_clrGroupBackground : m_clrGray;
    if (m_bVSDotNetLook) {
      CRect band = row;
      band.left = m_rectList.left;
      // The band covers the indent left of a value property, reaches past the expand box of a
      // value list, and fills the full row of a plain group.
      if (!pProp->m_bGroup)
        band.right = std::min<int>(x, row.left);
      else if (pProp->m_bIsValueList)
        band.right = row.left + row.Height();
      band.bottom = std::min<int>(band.bottom, m_rectList.bottom);
      pDC->FillSolidRect(band, groupBack);
    }
    COLORREF oldText = (COLORREF)-1;
    if (!pProp->m_bEnabled) oldText = pDC->SetTextColor(g_plxGlobalData.clrGrayedText);
    CRect name = row;
    const bool plainGroup = pProp->m_bGroup && !pProp->m_bIsValueList;
    if (!(plainGroup && m_bGroupRowsFullWidth) && pProp->HasValueCell()) name.right = x;
    CBrush* background =
        m_brBackground.GetSafeHandle() ? const_cast<CBrush*>(&m_brBackground) : &g_plxGlobalData.brWindow;
    if (pProp->m_bGroup) {
      if (m_bGroupRowsFullWidth && !m_bVSDotNetLook && !pProp->m_bIsValueList) {
        CRect fill = name;
        fill.top++;
        pDC->FillRect(fill, background);
      }
      CRect box(row.left, row.top, row.left + row.Height(), row.bottom);
      // Clipping to the list's bottom keeps a partly visible row out of the description area;
      // RestoreDC removes the clip again before the next part.
      pDC->SaveDC();
      pDC->IntersectClipRect(box.left, box.top, box.right, std::min<int>(box.bottom, m_rectList.bottom));
      pProp->DrawExpandBox(pDC, box);
      pDC->RestoreDC(-1);
      name.left = box.right;
    } else if (!pProp->HasValueCell()) {
      CRect fill = name;
      fill.top++;
      pDC->FillRect(fill, background);
    }
    if (name.right > name.left) {
      pDC->SaveDC();
      pDC->IntersectClipRect(name.left, name.top, name.right, std::min<int>(name.bottom, m_rectList.bottom));
      CFont* oldFont = plainGroup ? pDC->SelectObject(const_cast<CFont*>(&m_fontBold)) : nullptr;
      pProp->DrawName(pDC, name);
      if (oldFont) pDC->SelectObject(oldFont);
      pDC->RestoreDC(-1);
    }
    CRect value(x + 1, row.top, row.right, row.bottom);
    pDC->SaveDC();
    pDC->IntersectClipRect(value.left, value.top, value.right,
                           std::min<int>(value.bottom, m_rectList.bottom));
    pProp->DrawValue(pDC, value);
    // The button is drawn after the value and inside the same clip, so it covers any text beneath
    // it.
    if (!pProp->m_rectButton.IsRectEmpty()) pProp->DrawDropButton(pDC, pProp->m_rectButton);
    pDC->RestoreDC(-1);
    pDC->MoveTo(m_rectList.left, row.bottom);
    pDC->LineTo(m_rectList.right, row.bottom);
    if (oldText != (COLORREF)-1) pDC->SetTextColor(oldText);
  }
  if (pProp->m_bExpanded || m_bAlphabeticMode) {
    // In alphabetical mode the leaves are already rows of their own, so only a value list goes on
    // to its children.
    if (m_bAlphabeticMode && !pProp->m_bIsValueList) return TRUE;
    for (POSITION pos = pProp->m_lstSubItems.GetHeadPosition(); pos;)
      if (!DrawProperty(pDC, pProp->m_lstSubItems.GetNext(pos))) return FALSE;
  }
  return TRUE;
}

void CPlxPropList::DrawDescriptionArea(CDC* pDC, CRect rect) {
  if (m_clrDescriptionBackground != (COLORREF)-1) {
    CBrush brush(m_clrDescriptionBackground);
    pDC->FillRect(rect, &brush);
  } else {
    pDC->FillRect(rect, m_bControlBarColors ? &g_plxGlobalData.brBarFace : &g_plxGlobalData.brBtnFace);
  }
  // The background was filled to the full height first, so these 4 pixels remain as a strip
  // between the list and the frame.
  rect.top += 4;
  const COLORREF frame = m_bControlBarColors ? g_plxGlobalData.clrBarShadow : g_plxGlobalData.clrBtnShadow;
  pDC->Draw3dRect(rect, frame, frame);
  if (!m_pSel) return;
  rect.DeflateRect(4, 4);
  COLORREF old = (COLORREF)-1;
  if (m_clrDescriptionText != (COLORREF)-1) old = pDC->SetTextColor(m_clrDescriptionText);
  m_pSel->DrawDescription(pDC, rect);
  if (old != (COLORREF)-1) pDC->SetTextColor(old);
}

void CPlxPropList::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
  // Takes one more pixel from each side of the client area, leaving room for the border that
  // OnNcPaint has the visual manager draw.
  if (GetStyle() & WS_BORDER) ::InflateRect(&lpncsp->rgrc[0], -1, -1);
}

void CPlxPropList::OnNcPaint() {
  // The height is worked out once, at the first frame painting, when a row height is known: 3 rows
  // of 17 give 51 + 8 = 59. RecalcLayout then makes room for it.
  if (m_nDescrHeight == -1) {
    m_nDescrHeight = m_nRowHeight * m_nDescrRows + m_nRowHeight / 2;
    RecalcLayout();
  }
  if (GetStyle() & WS_BORDER) CPlxVisualManager::GetInstance()->OnDrawControlBorder(this);
}

BOOL CPlxPropList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && m_ToolTip.GetSafeHwnd() && hdr->hwndFrom == m_ToolTip.GetSafeHwnd()) {
    if (hdr->code == TTN_SHOW) {
      m_ToolTip.SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (hdr->code == TTN_NEEDTEXT) {
      auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
      static CString s_strTip;  // the tip's text lives until the next request
      s_strTip.Empty();
      CPoint point;
      GetCursorPos(&point);
      ScreenToClient(&point);
      if (CPlxProp* prop = HitTest(point)) {
        if (point.x < m_rectList.left + m_nLeftColumnWidth) {
          // The property is asked for a tip when the text under the mouse is not clipped, or in
          // every case when m_bAlwaysShowUserTT is set; the flags come from the last painting.
          if (!prop->m_bNameIsTrancated || m_bAlwaysShowUserTT) s_strTip = prop->GetNameTipText();
        } else if (!prop->m_bValueIsTrancated || m_bAlwaysShowUserTT) {
          s_strTip = prop->GetValueTipText();
        }
      }
      info->lpszText = const_cast<LPSTR>(s_strTip.GetString());
      if (!s_strTip.IsEmpty())
        m_ToolTip.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(SelectListFont(nullptr)), FALSE);
    }
    *pResult = 0;
    return TRUE;
  }
  // NMHEADER begins with an NMHDR, so the sender can be checked through this pointer; the other
  // fields may be read only after the check has passed.
  const auto* header = reinterpret_cast<const NMHEADER*>(lParam);
  if (header && header->hdr.idFrom == kHeaderId && m_wndHeader.GetSafeHwnd() &&
      header->hdr.hwndFrom == m_wndHeader.GetSafeHwnd()) {
    switch (header->hdr.code) {
      case HDN_ITEMCHANGED:
        if (header->iItem == 0 && header->pitem && (header->pitem->mask & HDI_WIDTH)) {
          CRect client;
          GetClientRect(client);
          // In a client of 300 with a scroll bar of 17 the limit is 278, so a header width of 402
          // gives 278 rather than 400. At the other end the column keeps at least one row height.
          const int limit = client.Width() - GetSystemMetrics(SM_CXHSCROLL) - 5;
          const int width = std::max(header->pitem->cxy - 2, m_nRowHeight);
          m_nLeftColumnWidth = width < limit ? width : limit;
          // RecalcLayout would set the header widths again and so raise this same notification;
          // new row rectangles are all the change needs.
          LayoutRows();
          RedrawWindow(m_rectList, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        break;
      case HDN_TRACK:
        if (header->pitem) TrackHeader(std::min<int>(header->pitem->cxy, m_rectList.Width()));
        break;
      case HDN_ENDTRACK:
        // The drag is over; -1 takes the place of a position.
        TrackHeader(-1);
        break;
      default:
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}
