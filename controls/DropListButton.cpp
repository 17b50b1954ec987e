/*
 * Draws a flat button and runs the list that opens above it. A press on the button places and
 * shows the popup, and the keyboard focus then passes to the list, whose loss of focus closes the
 * popup again. A mouse pick or Enter hides the popup first and then sends the row to the button,
 * which updates its caption and posts the pick to its parent and the main window. Hiding the popup
 * leads back to the button, which decides there whether the press under way may reopen the list.
 * The list remembers the last picked row apart from its highlight.
 */
#include "controls/DropListButton.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/WinApp.h"

namespace {

constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr int kRowHeight = 16;
// A COLORREF keeps blue in the high byte: this is red DD, green D9, blue CD.
constexpr COLORREF kDefaultFace = 0xCDD9DD;
constexpr COLORREF kDefaultHotFace = 0xD9E5E9;
// Stands for "no colour given" in Create. RGB() leaves the top byte zero, so no colour made with
// it equals this value.
constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);

}  // namespace

// ---------------------------------------------------------------------------------------------
// CDropListBox

BEGIN_MESSAGE_MAP(CDropListBox, CListBox)
ON_WM_CREATE()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_SIZE()
END_MESSAGE_MAP()

CDropListBox::CDropListBox() = default;

// The normal font is not deleted here: it is borrowed from the caller of SetFonts. The bold copy
// is the list's own.
CDropListBox::~CDropListBox() {
  delete m_pBoldFont;
  delete m_pBorderBrush;
  delete m_pSelBrush;
  delete m_pBorderPen;
  for (DropListItemRecord* record : m_records) delete record;
}

// Makes the white border and the default selection fill, which SetBorderColor and SetBkColor
// replace later. Returning -1 makes the creation of the window fail.
int CDropListBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListBox::OnCreate(lpCreateStruct) == -1) return -1;
  m_pBorderBrush = new CBrush(RGB(255, 255, 255));
  m_pBorderPen = new CPen(PS_SOLID, 1, RGB(255, 255, 255));
  m_pSelBrush = new CBrush(0xEFF7F7);
  // In a fixed-height owner-drawn list this one height applies to every row.
  SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(kRowHeight, 0));
  return 0;
}

// The record is stored before the string is added, so a row drawn during the call already finds
// it. The list is created without sorting, so new strings go to the end and records and rows share
// their indexes.
int CDropListBox::AddItem(LPCTSTR lpszText) {
  auto* record = new DropListItemRecord;
  m_pCurrent = record;
  // Adding the second item first selects the remembered one, so a fresh list shows its first.
  if (m_records.size() == 1) SendMessage(LB_SETCURSEL, static_cast<WPARAM>(m_nCurSel), 0);
  m_records.push_back(record);
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszText)));
}

// The records go first; a row drawn before the list itself is emptied finds no record and DrawItem
// skips it. The current pointer is cleared because it points into the deleted records. Fonts and
// colours stay.
void CDropListBox::ResetContent() {
  for (DropListItemRecord* record : m_records) delete record;
  m_records.clear();
  m_pCurrent = nullptr;
  m_nCurSel = 0;
  SendMessage(LB_RESETCONTENT, 0, 0);
}

// Only remembers the index; the highlight does not move until Escape or a selection change without
// a pick restores it.
void CDropListBox::SetCurSelIndex(int nIndex) {
  m_nCurSel = nIndex;
}

void CDropListBox::SetFonts(CFont* pFont) {
  if (m_pFont != nullptr || pFont == nullptr) return;
  m_pFont = pFont;
  SetFont(pFont, TRUE);
  LOGFONT lf{};
  pFont->GetLogFont(&lf);
  lf.lfWeight = FW_BOLD;
  m_pBoldFont = new CFont;
  m_pBoldFont->CreateFontIndirect(&lf);
  // Heights given as character heights (negative) leave the rows at their 16 pixels; a cell
  // height the list can take becomes the row height.
  const int cell = static_cast<int>(static_cast<WORD>(lf.lfHeight));
  // A height of -12 reads as 65524 in a WORD and is passed over, as is 0; a height of 20 gives
  // rows of 20 pixels.
  if (cell >= 1 && cell <= 255) SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(cell, 0));
}

// This colour also fills the rows that are not selected and the headings, and through CtlColor the
// area of the list below its last row.
void CDropListBox::SetBorderColor(COLORREF cr) {
  delete m_pBorderPen;
  delete m_pBorderBrush;
  m_pBorderPen = new CPen(PS_SOLID, 1, cr);
  m_pBorderBrush = new CBrush(cr);
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, kRedrawNow);
}

// Sets the fill of the selected row only; the background of the list follows SetBorderColor.
void CDropListBox::SetBkColor(COLORREF cr) {
  delete m_pSelBrush;
  m_pSelBrush = new CBrush(cr);
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, kRedrawNow);
}

HBRUSH CDropListBox::CtlColor(CDC*, UINT) {
  return m_pBorderBrush != nullptr ? static_cast<HBRUSH>(m_pBorderBrush->GetSafeHandle()) : nullptr;
}

// Hiding the parent popup here is what closes the list on a click elsewhere. The button hears of
// it through the frame's OnShowWindow.
void CDropListBox::OnKillFocus(CWnd* pNewWnd) {
  CListBox::OnKillFocus(pNewWnd);
  if (CWnd* popup = GetParent()) popup->ShowWindow(SW_HIDE);
}

// The keys of any drop-down list: the arrows, Home, End and the page keys move the highlight with
// the list open, Enter picks the highlighted row (a heading picks nothing), Escape closes the
// list without a pick.
void CDropListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    // Puts the highlight back on the remembered row, so the next opening shows it. Setting the
    // selection from code sends no LBN_SELCHANGE, so this cannot turn into a pick.
    SetCurSel(m_nCurSel);
    if (CWnd* popup = GetParent()) popup->ShowWindow(SW_HIDE);
    return;
  }
  if (nChar == VK_RETURN) {
    // Without a selection this is -1, and Enter then does nothing.
    const int row = GetCurSel();
    const bool heading =
        row >= 0 && row < static_cast<int>(m_records.size()) && m_records[static_cast<size_t>(row)]->bHeading;
    if (auto* frame = dynamic_cast<CDropListFrame*>(GetParent()); frame != nullptr && row >= 0 && !heading)
      frame->PickRow(row);
    return;
  }
  // The base class sends LBN_SELCHANGE from inside this call. The flag is up just for that time,
  // so OnSelChange leaves the popup open while the keys move the highlight.
  m_bMovingByKey = true;
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
  m_bMovingByKey = false;
}

void CDropListBox::OnSize(UINT nType, int cx, int cy) {
  CListBox::OnSize(nType, cx, cy);
  GetClientRect(&m_rcClient);
}

void CDropListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const int item = static_cast<int>(lpDrawItemStruct->itemID);
  // Windows passes -1 as the item when an empty list is to show its focus. A row that has no
  // record yet is skipped too.
  if (item == -1 || item >= static_cast<int>(m_records.size())) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  GetText(item, m_strText);
  // Stays set after drawing: OnSelChange reads this record to tell whether the row is a heading.
  m_pCurrent = m_records[static_cast<size_t>(item)];

  CRect r(lpDrawItemStruct->rcItem);
  // Moves the outline drawn by Rectangle just outside the row, so the brush fills all of it. A row
  // from 16 to 32 becomes 15 to 33, with its outline at 15 and 32.
  r.InflateRect(1, 1);
  CPen* oldPen = pDC->SelectObject(m_pBorderPen);
  CBrush* brush = m_pBorderBrush;
  COLORREF text = m_pCurrent->crText;
  // A heading keeps its ordinary fill and text colour even when selected.
  if ((lpDrawItemStruct->itemState & ODS_SELECTED) && !m_pCurrent->bHeading) {
    brush = m_pSelBrush;
    text = m_pCurrent->crSelectedText;
  }
  CBrush* oldBrush = pDC->SelectObject(brush);
  const COLORREF oldText = pDC->SetTextColor(text);
  pDC->Rectangle(&r);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);

  CRect textRect(4, r.top, r.right - 5, r.bottom);
  if (!m_pCurrent->bHeading) {
    CFont* oldFont = m_pFont != nullptr ? pDC->SelectObject(m_pFont) : nullptr;
    pDC->DrawText(m_strText, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (oldFont != nullptr) pDC->SelectObject(oldFont);
  } else {
    CFont* oldFont = m_pBoldFont != nullptr ? pDC->SelectObject(m_pBoldFont) : nullptr;
    // This call draws nothing: it pulls the right edge of the rectangle in to the end of the text.
    // The rule starts 2 pixels after that, so a text ending at 60 has its rule from 62.
    pDC->DrawText(m_strText, &textRect, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    pDC->DrawText(m_strText, &textRect, DT_SINGLELINE | DT_VCENTER);
    CPen rule(PS_SOLID, 1, m_pCurrent->crText);
    CPen* before = pDC->SelectObject(&rule);
    const int y = textRect.top + (textRect.bottom - textRect.top) / 2;
    pDC->MoveTo(textRect.right + 2, y);
    pDC->LineTo(m_rcClient.right - 2, y);
    // The local pen must leave the device context before it is destroyed at the end of this block.
    pDC->SelectObject(before);
    if (oldFont != nullptr) pDC->SelectObject(oldFont);
  }
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
  // With the old objects back in the device context, the colour setters can delete the list's pen
  // and brushes between two drawings.
  pDC->SelectObject(oldBrush);
  pDC->SelectObject(oldPen);
}

// ---------------------------------------------------------------------------------------------
// CDropListFrame

BEGIN_MESSAGE_MAP(CDropListFrame, CWnd)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_LBN_SELCHANGE(IDC_DROPLIST_LIST, OnSelChange)
END_MESSAGE_MAP()

CDropListFrame::CDropListFrame() = default;

CDropListFrame::~CDropListFrame() {
  delete m_pList;
}

// The 200 by 200 size is only a start; OpenPopup sets the real place and size. The button becomes
// the owner window, so the popup stays above the button's top-level window.
BOOL CDropListFrame::Create(CDropListButton* pOwner, UINT) {
  const LPCTSTR className = AfxRegisterWndClass(CS_SAVEBITS);
  if (!CreateEx(WS_EX_TOPMOST, className, nullptr, WS_POPUP | WS_BORDER, 0, 0, 200, 200,
                pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  m_pList = new CDropListBox;
  // LBS_NOTIFY brings the selection changes to OnSelChange, LBS_HASSTRINGS lets GetText return the
  // row texts, and LBS_NOINTEGRALHEIGHT keeps the list at the exact height given instead of whole
  // rows.
  const DWORD style = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                      LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL;
  if (!m_pList->Create(style, CRect(0, 0, 0, 0), this, IDC_DROPLIST_LIST)) return FALSE;
  m_pOwner = pOwner;
  return TRUE;
}

void CDropListFrame::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // The first WM_SIZE arrives while the window is being created, before the list exists.
  if (m_pList != nullptr && m_pList->GetSafeHwnd() != nullptr) {
    CRect client;
    GetClientRect(&client);
    m_pList->MoveWindow(&client, TRUE);
  }
}

// Every way of closing with ShowWindow passes here, whether by pick, Escape or lost focus. The
// button settles its opened state first and is then repainted.
void CDropListFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
  CWnd::OnShowWindow(bShow, nStatus);
  if (!bShow && m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) {
    m_pOwner->OnPopupHidden();
    m_pOwner->RedrawWindow(nullptr, nullptr, kRedrawNow);
    m_pOwner->UpdateWindow();
  }
}

// The popup is hidden before the message goes out, so OnPopupHidden has run by the time the button
// handles the pick.
void CDropListFrame::PickRow(int nRow) {
  ShowWindow(SW_HIDE);
  if (m_pOwner != nullptr) m_pOwner->SendMessage(WM_OUTPUT_FORMAT_SELECTED, static_cast<WPARAM>(nRow), 0);
}

// Handles a selection made with the mouse. A heading leaves the popup open and picks nothing.
void CDropListFrame::OnSelChange() {
  if (m_pList == nullptr || m_pList->IsMovingByKey()) return;
  const DropListItemRecord* current = m_pList->GetCurrentRecord();
  if (current != nullptr && current->bHeading) return;
  ShowWindow(SW_HIDE);
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect window;
  // A hidden window keeps its rectangle, so the pointer can still be tested against it.
  GetWindowRect(&window);
  if (window.PtInRect(cursor)) {
    if (m_pOwner != nullptr)
      m_pOwner->SendMessage(WM_OUTPUT_FORMAT_SELECTED, static_cast<WPARAM>(m_pList->GetCurSel()), 0);
  } else {
    // Moved by the keyboard with the pointer elsewhere: no pick, back to the remembered item.
    m_pList->SetCurSel(m_pList->GetCurSelIndex());
  }
}

// ---------------------------------------------------------------------------------------------
// CDropListButton

BEGIN_MESSAGE_MAP(CDropListButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETFOCUS()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_OUTPUT_FORMAT_SELECTED, OnItemPicked)
END_MESSAGE_MAP()

CDropListButton::CDropListButton() = default;

// The popup is deleted before the font, because its list still points to that font. A font passed
// in by the caller is left alone.
CDropListButton::~CDropListButton() {
  delete m_pFaceBrush;
  delete m_pHotBrush;
  delete m_pFramePen;
  delete m_pArrowBrush;
  delete m_pArrowPen;
  if (m_pPopup != nullptr) {
    if (m_pPopup->GetSafeHwnd() != nullptr) m_pPopup->DestroyWindow();
    delete m_pPopup;
  }
  if (m_bOwnsFont) delete m_pFont;
}

BOOL CDropListButton::Create(LPCTSTR lpszCaption, RECT rect, CWnd* pParentWnd, UINT nID, COLORREF crFace,
                             COLORREF crHotFace, COLORREF crArrow, COLORREF crFourth, CFont* pFont,
                             COLORREF crListBorder, COLORREF crFrame) {
  // The default covers both faces: crHotFace is then ignored.
  const bool defaultFace = crFace == kNoColour;
  m_pFaceBrush = new CBrush(defaultFace ? kDefaultFace : crFace);
  m_pHotBrush = new CBrush(defaultFace ? kDefaultHotFace : crHotFace);
  m_pFramePen = new CPen(PS_SOLID, 1, crFrame);
  m_pFont = pFont;
  if (m_pFont == nullptr) {
    m_pFont = new CFont;
    // The negative height asks for characters of 12 pixels, which SetFonts takes as no row height,
    // so the rows stay at 16.
    m_pFont->CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, nullptr);
    m_bOwnsFont = true;
  }
  // Also the colour of the caption; black when none is given.
  m_crArrow = crArrow == kNoColour ? 0 : crArrow;
  m_crFourth = crFourth == kNoColour ? 0 : crFourth;
  m_pArrowBrush = new CBrush(m_crArrow);
  m_pArrowPen = new CPen(PS_SOLID, 1, m_crArrow);

  // The pens, brushes and font above must exist by now, since the window is created visible and
  // DrawItem selects them.
  if (!CButton::Create(lpszCaption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, pParentWnd, nID))
    return FALSE;
  GetClientRect(&m_rcClient);
  // The popup starts as wide as the button. The owner can change the width after Create; resizing
  // the button does not.
  m_nPopupWidth = m_rcClient.Width();

  m_pPopup = new CDropListFrame;
  if (!m_pPopup->Create(this, nID + 1)) return FALSE;
  m_pPopup->GetList()->SetFonts(m_pFont);
  m_pPopup->GetList()->SetBorderColor(crListBorder);
  m_nID = nID;
  m_pParent = pParentWnd;
  return TRUE;
}

bool CDropListButton::PopupVisible() const {
  return m_pPopup != nullptr && m_pPopup->GetSafeHwnd() != nullptr && m_pPopup->IsWindowVisible();
}

void CDropListButton::Redraw() {
  RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void CDropListButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect r(lpDrawItemStruct->rcItem);
  CPen* oldPen = pDC->SelectObject(m_pFramePen);
  CBrush* oldBrush = pDC->SelectObject(m_bHot ? m_pHotBrush : m_pFaceBrush);
  pDC->Rectangle(&r);

  CFont* oldFont = pDC->SelectObject(m_pFont);
  CString caption;
  GetWindowText(caption);
  const CSize m = pDC->GetTextExtent("M", 1);
  // An empty caption is measured as "M", so the arrow still gets a text height to be placed by.
  const CSize t = pDC->GetTextExtent(caption.IsEmpty() ? CString("M") : caption);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldText = pDC->SetTextColor(m_crArrow);

  // A triangle pointing up, towards where the list opens.
  const int a = m.cx;
  // With a button of 100 by 20 and an "M" of 10 by 15, x is 85 and y is 2 + 5 = 7. The tip lies at
  // (90, 7) and the base runs from (85, 12) to (94, 12). The caption ends at 80, 5 pixels before
  // the arrow.
  const int x = r.right - a - 5;
  const int y = (r.bottom - t.cy - r.top) / 2 + m.cy / 3;
  const POINT arrow[3] = {{x + a / 2, y}, {x + a - 1, y + a / 2}, {x, y + a / 2}};
  // The results are not kept: oldBrush and oldPen already hold the objects to restore.
  pDC->SelectObject(m_pArrowBrush);
  pDC->SelectObject(m_pArrowPen);
  pDC->Polygon(arrow, 3);

  CRect textRect(5, 0, m_rcClient.right - a - 10, m_rcClient.bottom);
  pDC->DrawText(caption, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);

  pDC->SelectObject(oldBrush);
  pDC->SelectObject(oldPen);
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
  pDC->SelectObject(oldFont);
}

void CDropListButton::OnMouseMove(UINT nFlags, CPoint point) {
  const bool popupVisible = PopupVisible();
  // Captures the mouse when the pointer arrives, so that the button also gets the move that leaves
  // it and can drop its hot look. With the popup open no capture is taken here.
  if (!m_bHot && !popupVisible) SetCapture();
  CPoint screen = point;
  ClientToScreen(&screen);
  CRect button = m_rcClient;
  ClientToScreen(&button);
  if (!button.PtInRect(screen)) {
    if (popupVisible) {
      CRect popup;
      m_pPopup->GetWindowRect(&popup);
      // Moves over the popup itself keep it open; only a point outside both button and popup
      // closes it.
      if (!popup.PtInRect(screen)) m_pPopup->ShowWindow(SW_HIDE);
    } else {
      m_bHot = false;
      Redraw();
      ::ReleaseCapture();
    }
  } else if (!m_bHot && !popupVisible) {
    m_bHot = true;
    Redraw();
  }
  CButton::OnMouseMove(nFlags, point);
}

void CDropListButton::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bHot = false;
  if (PopupVisible()) {
    CPoint screen = point;
    ClientToScreen(&screen);
    if (!m_rcPopup.PtInRect(screen)) {
      m_pPopup->ShowWindow(SW_HIDE);
      // Needed after the hide: with the mouse button down over this control, OnPopupHidden leaves
      // the flag set, and the next press would then not open the list.
      m_bOpened = false;
    }
  } else if (m_bOpened) {
    // This very press closed the list (it took the focus from the list): it only closes it.
    m_bOpened = false;
  } else {
    OpenPopup();
    m_bOpened = true;
  }
  // Must follow OpenPopup: when the base class gives the button the focus, OnSetFocus hands it on
  // only to a popup already visible.
  CButton::OnLButtonDown(nFlags, point);
  // The list takes the keys while it is open, also when the button had the focus already.
  if (PopupVisible() && m_pPopup->GetList()->GetSafeHwnd() != ::GetFocus()) m_pPopup->GetList()->SetFocus();
}

void CDropListButton::OnPopupHidden() {
  // A press on this button hides the popup before the button hears of it, when the list loses
  // the focus to the button's window: that press must not open the list again. Closed in any
  // other way (a pick, Escape, a click elsewhere), the next press opens it.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect button = m_rcClient;
  ClientToScreen(&button);
  // This can clear the flag but never set it. A negative key state means the left button is down.
  // After Escape with the mouse button up the flag becomes false, so the next press opens the
  // list.
  m_bOpened = m_bOpened && ::GetKeyState(VK_LBUTTON) < 0 && button.PtInRect(cursor);
}

void CDropListButton::OnRButtonDown(UINT nFlags, CPoint point) {
  m_bOpened = false;
  CButton::OnRButtonDown(nFlags, point);
}

void CDropListButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // The second click of a double click acts as a single click.
  m_bOpened = false;
  // With the flag cleared, the posted press opens the list if it is closed by then.
  PostMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// Passes the focus on to the open list. Without it the list would get no keys, and no loss of
// focus to close it.
void CDropListButton::OnSetFocus(CWnd* pOldWnd) {
  CButton::OnSetFocus(pOldWnd);
  if (PopupVisible()) m_pPopup->GetList()->SetFocus();
}

void CDropListButton::OnSize(UINT nType, int cx, int cy) {
  CButton::OnSize(nType, cx, cy);
  GetClientRect(&m_rcClient);
}

BOOL CDropListButton::OnEraseBkgnd(CDC*) {
  return TRUE;  // DrawItem paints the whole face
}

void CDropListButton::OpenPopup() {
  if (m_pPopup == nullptr || m_pPopup->GetSafeHwnd() == nullptr) return;
  CDropListBox* list = m_pPopup->GetList();
  CRect button = m_rcClient;
  ClientToScreen(&button);
  // Three rows of 16 give a height of 48; ten would need 160 and are held to the limit, 100 by
  // default. An empty list gets the full limit.
  int h = m_nPopupHeightLimit;
  const int count = list->GetCount();
  if (count > 0) {
    const int rows = count * list->GetItemHeight(0);
    if (rows < h) h = rows;
  }
  // For a button whose top is at 500 and a height of 48, the popup runs from 451 to 499.
  m_rcPopup = CRect(button.left, button.top - h - 1, button.left + m_nPopupWidth, button.top - 1);
  // The move sends WM_SIZE, whose handler fits the list into the popup, so the list rectangle read
  // next is already the new one.
  m_pPopup->MoveWindow(&m_rcPopup, FALSE);
  CRect listRect;
  list->GetWindowRect(&listRect);
  if (listRect.bottom != m_rcPopup.bottom) {
    // The border sits outside the list: grow the popup so the list's rows keep their height
    // and its last row ends right above the button.
    listRect.bottom = m_rcPopup.bottom;
    listRect.InflateRect(1, 1);
    // OnLButtonDown tests presses against this rectangle, so it has to follow the second move.
    m_rcPopup = listRect;
    m_pPopup->MoveWindow(&m_rcPopup, TRUE);
  }
  if (count > 0) list->SetTopIndex(0);
  // Shown without activation: activating it here would make the press's own focus change bounce
  // the activation back to the dialog, whose focus restore then takes the focus from the list
  // and closes it again. The list takes the focus (and the popup the activation) afterwards.
  m_pPopup->ShowWindow(SW_SHOWNA);
}

// The caption changes at once, but parent and main window get posted messages and act after this
// handler has returned.
LRESULT CDropListButton::OnItemPicked(WPARAM wParam, LPARAM) {
  const int index = static_cast<int>(wParam);
  CDropListBox* list = GetListBox();
  if (m_bCaptionFollowsPick && list != nullptr) {
    CString text;
    list->GetText(index, text);
    SetWindowText(text);
    Redraw();
  }
  if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr)
    m_pParent->PostMessage(WM_OUTPUT_FORMAT_SELECTED, m_nID, index);
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
    main->PostMessage(WM_OUTPUT_FORMAT_SELECTED, m_nID, index);
  // From now on this row is the one that closing without a pick returns to.
  if (list != nullptr) list->SetCurSelIndex(index);
  m_bOpened = false;
  return 1;
}
