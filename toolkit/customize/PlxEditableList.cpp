/*
 * Shows a captioned list whose entries can be added, deleted, renamed and reordered, with small
 * buttons in the caption and shortcut keys that do the same. The base control owns the caption,
 * buttons and edit state, and reaches the entries through virtual calls that the list view class
 * answers with a CListCtrl. Clicks and keys both end in HandleButton or HandleKey. An edit runs
 * from BeginEntryEdit, which puts the in-place editor over the list's own edit window, to the
 * end-edit notification and FinishEntryEdit. m_nEditedEntry and m_bNewEntry carry the edit between
 * those two ends.
 */
#include "toolkit/customize/PlxEditableList.h"

#include <algorithm>
#include <cstdlib>

#include "platform/comctl/CommCtrl.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "toolkit/core/PlxButton.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxShortcutText.h"

namespace {

// This table and the five after it are parallel: index i is bit i of the mask given to
// CreateStandardButtons. Index 2, for instance, is the Up action on Alt+Up, so a new row must go
// into every table at the same place, and the loop bound there must follow.
constexpr UINT kStandardTooltips[] = {16017, 16020, 16021, 16022};
constexpr UINT kHighColourImages[] = {17026, 17027, 17028, 17030};
constexpr UINT kPlainImages[] = {16929, 16930, 16931, 16932};
constexpr WORD kStandardKeys[] = {VK_INSERT, VK_DELETE, VK_UP, VK_DOWN};
constexpr BYTE kStandardModifiers[] = {0, 0, FALT, FALT};
constexpr int kStandardActions[] = {CPlxEditableList::kActionNew, CPlxEditableList::kActionDelete,
                                    CPlxEditableList::kActionUp, CPlxEditableList::kActionDown};

}  // namespace

// ---- CPlxInplaceBrowseEdit ----

BEGIN_MESSAGE_MAP(CPlxInplaceBrowseEdit, CEdit)
ON_WM_WINDOWPOSCHANGING()
ON_WM_WINDOWPOSCHANGED()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_NCCALCSIZE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void CPlxInplaceBrowseEdit::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
  // While locked, a resize request is reduced to a move. The list view resizes its edit window as
  // the user types, which would undo the full-width size BeginEntryEdit gave it.
  if (m_bSizeLocked) lpwndpos->flags |= SWP_NOSIZE;
  CEdit::OnWindowPosChanging(lpwndpos);
}

// Recomputes the browse strip after a move or resize. m_rectBrowse is kept in screen coordinates,
// and an empty rectangle means there is no strip, which the hit test, the press handler and the
// painting rely on.
void CPlxInplaceBrowseEdit::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  CEdit::OnWindowPosChanged(lpwndpos);
  m_rectBrowse.SetRectEmpty();
  if (m_bBrowse) {
    GetWindowRect(m_rectBrowse);
    m_rectBrowse.left = m_rectBrowse.right - kBrowseWidth;
  }
}

void CPlxInplaceBrowseEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  if (m_bSizeLocked) return;
  CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
  // Takes the strip out of the client area on the right, so text never runs under it and the strip
  // is painted and clicked as non-client area.
  if (m_bBrowse) lpncsp->rgrc[0].right -= kBrowseWidth;
}

LRESULT CPlxInplaceBrowseEdit::OnNcHitTest(CPoint point) {
  // A non-client code makes Windows send the press as WM_NCLBUTTONDOWN, where OnNcLButtonDown
  // picks it up. A client code would place the caret instead.
  if (!m_rectBrowse.IsRectEmpty() && m_rectBrowse.PtInRect(point)) return HTCAPTION;
  return CEdit::OnNcHitTest(point);
}

void CPlxInplaceBrowseEdit::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (m_rectBrowse.IsRectEmpty() || !m_rectBrowse.PtInRect(point)) {
    CEdit::OnNcLButtonDown(nHitTest, point);
    return;
  }
  // The base handler is not called for the strip, since the default action for a caption hit is to
  // start moving the window. With the capture taken, the moves and the release that follow arrive
  // as client messages even outside the window.
  m_bPressed = m_bTracking = TRUE;
  SetCapture();
  RedrawBrowse();
}

void CPlxInplaceBrowseEdit::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CEdit::OnMouseMove(nFlags, point);
    return;
  }
  // Client coordinates become screen ones to match m_rectBrowse. Dragging off the strip lifts the
  // button and dragging back presses it again, while m_bTracking stays set until the release.
  ClientToScreen(&point);
  const BOOL bPressed = m_rectBrowse.PtInRect(point);
  if (bPressed != m_bPressed) {
    m_bPressed = bPressed;
    RedrawBrowse();
  }
}

void CPlxInplaceBrowseEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CEdit::OnLButtonUp(nFlags, point);
    return;
  }
  m_bTracking = m_bPressed = FALSE;
  ReleaseCapture();
  RedrawBrowse();
  ClientToScreen(&point);
  // The click counts if the release is still over the strip, so sliding off cancels it. The owner
  // is called last, after capture and flags are cleared, so it can open a window of its own.
  if (m_rectBrowse.PtInRect(point) && m_pOwner != nullptr) m_pOwner->BrowseClicked();
}

void CPlxInplaceBrowseEdit::OnNcPaint() {
  CEdit::OnNcPaint();
  if (m_rectBrowse.IsRectEmpty()) return;
  CWindowDC dc(this);
  CRect rectWindow;
  GetWindowRect(rectWindow);
  CRect rect = m_rectBrowse;
  // A window DC has its origin at the window's top left corner, so the screen rectangle is shifted
  // by that corner. With the window at 100,50, a strip starting at 280,50 is drawn at 180,0.
  rect.OffsetRect(-rectWindow.left, -rectWindow.top);
  if (m_pOwner != nullptr && m_bBrowse) {
    dc.IntersectClipRect(rect);
    m_pOwner->DrawBrowseGlyph(&dc, rect, m_bPressed);
  } else {
    dc.FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
  }
}

UINT CPlxInplaceBrowseEdit::OnGetDlgCode() {
  // Asks the dialog for every key, so Enter and Esc reach the edit and end the label edit instead
  // of pressing the dialog's default or Cancel button.
  return DLGC_WANTALLKEYS;
}

void CPlxInplaceBrowseEdit::RedrawBrowse() {
  // RDW_FRAME is what brings WM_NCPAINT, as the strip lies outside the client area. RDW_UPDATENOW
  // shows the pressed state at once.
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

// ---- CPlxEditableList ----

BEGIN_MESSAGE_MAP(CPlxEditableList, CStatic)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_GETDLGCODE()
ON_WM_ENABLE()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CPlxEditableList::~CPlxEditableList() {
  for (CPlxButton* pButton : m_buttons) delete pButton;
}

CPlxButton* CPlxEditableList::Button(int i) const {
  return i >= 0 && i < ButtonCount() ? m_buttons[static_cast<size_t>(i)] : nullptr;
}

// Adds the standard buttons whose bits are set, in table order; a mask of 5 gives New and Up. The
// window must exist, as the buttons are its children. The mask is remembered because HandleButton
// does nothing without a standard button and a double-click on blank space looks for the New bit.
BOOL CPlxEditableList::CreateStandardButtons(UINT uiMask) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  const BOOL bHighColour = g_plxGlobalData.bAllowRichColors && g_plxGlobalData.nBitsPerPixel >= 16 &&
                           !g_plxGlobalData.bIsBlackHighContrast && !g_plxGlobalData.bIsWhiteHighContrast;
  for (int i = 0; i < 4; ++i) {
    if (!(uiMask & (1u << i))) continue;
    CString strTip;
    strTip.LoadString(kStandardTooltips[i]);
    AddCaptionButton(bHighColour ? kHighColourImages[i] : kPlainImages[i], strTip, kStandardKeys[i],
                     kStandardModifiers[i], kStandardActions[i]);
  }
  m_uiStandardButtons |= uiMask;
  return TRUE;
}

// Appends a button at the same index in m_buttons, m_shortcuts and m_actions. ButtonForKey and
// HandleButton depend on the three staying in step, so nothing is pushed until the button's window
// has been created. A key of 0 means no shortcut and adds nothing to the tooltip.
BOOL CPlxEditableList::AddCaptionButton(UINT uiBmpResId, LPCTSTR lpszTooltip, WORD nKey, BYTE nModifiers,
                                        int nAction) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  auto* pButton = new CPlxButton;
  const UINT nId = static_cast<UINT>(m_buttons.size()) + kFirstButtonId;
  if (!pButton->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, nId)) {
    delete pButton;
    return FALSE;
  }
  pButton->m_nFlatStyle = CPlxButton::BUTTONSTYLE_FLAT;
  pButton->m_bDrawFocus = FALSE;
  pButton->SetImage(uiBmpResId);
  CString strTip(lpszTooltip != nullptr ? lpszTooltip : "");
  if (nKey != 0) {
    ACCEL accel{static_cast<BYTE>(nModifiers | FVIRTKEY), nKey, 0};
    CString strKey;
    CPlxShortcutText(&accel).Format(strKey);
    strTip += " (" + strKey + ")";
  }
  pButton->SetTooltip(strTip);
  pButton->SizeToContent();
  // The first button's size becomes the cell size for the whole row, which LayoutControl uses for
  // later buttons too.
  if (m_buttons.empty()) {
    CRect rect;
    pButton->GetWindowRect(rect);
    m_sizeButton = rect.Size();
  }
  m_buttons.push_back(pButton);
  // The key goes in the low word and the modifiers in the high word: Alt+Up is 0x26 with FALT
  // 0x10, stored as 0x00100026.
  m_shortcuts.push_back(MAKELONG(nKey, nModifiers));
  m_actions.push_back(nAction);
  LayoutControl();
  return TRUE;
}

// Finds the button for a key, or -1. Modifiers must match exactly, so Ctrl+Delete does not trigger
// a plain Delete button, and a button stored with key 0 is passed over.
int CPlxEditableList::ButtonForKey(UINT nKey, BYTE nModifiers) const {
  for (size_t i = 0; i < m_shortcuts.size(); ++i)
    if (LOWORD(m_shortcuts[i]) != 0 && LOWORD(m_shortcuts[i]) == nKey &&
        static_cast<BYTE>(HIWORD(m_shortcuts[i])) == nModifiers)
      return static_cast<int>(i);
  return -1;
}

BYTE CPlxEditableList::CurrentModifiers() {
  BYTE modifiers = 0;
  if (::GetKeyState(VK_CONTROL) < 0) modifiers |= FCONTROL;
  if (::GetKeyState(VK_MENU) < 0) modifiers |= FALT;
  if (::GetKeyState(VK_SHIFT) < 0) modifiers |= FSHIFT;
  return modifiers;
}

// Carries out a button's action on the selected entry, for clicks and shortcut keys alike. Delete
// asks MayDeleteEntry first, and an action not listed here has no effect.
void CPlxEditableList::HandleButton(int iButton) {
  if (m_uiStandardButtons == 0 || iButton < 0 || iButton >= ButtonCount()) return;
  const int sel = SelectedEntry();
  switch (m_actions[static_cast<size_t>(iButton)]) {
    case kActionDelete:
      if (sel >= 0 && MayDeleteEntry(sel)) DeleteEntry(sel);
      break;
    case kActionNew:
      StartNewEntry();
      break;
    case kActionUp:
    case kActionDown: {
      const BOOL bUp = m_actions[static_cast<size_t>(iButton)] == kActionUp;
      // Nothing to move without a selection, above the first entry or below the last. This also
      // means the list still holds another entry while the moved one is out of it.
      if (sel < 0 || (bUp && sel <= 0) || (!bUp && sel >= EntryCount() - 1)) break;
      CWnd* pList = CWnd::FromHandle(ListWindow());
      SetRedraw(FALSE);
      if (pList != nullptr) pList->SetRedraw(FALSE);
      const CString strText = EntryText(sel);
      const DWORD_PTR dwData = EntryData(sel);
      // A move is a delete followed by an insert, so text and data are read beforehand. The target
      // index holds for the shortened list: in A B C, moving B down leaves A C, and inserting at 2
      // gives A C B. DeleteEntry may select a neighbour meanwhile, hence the ChooseEntry that
      // follows.
      DeleteEntry(sel);
      const int iNew = InsertEntry(strText, dwData, bUp ? sel - 1 : sel + 1);
      ChooseEntry(iNew);
      if (pList != nullptr) pList->SetRedraw(TRUE);
      SetRedraw(TRUE);
      if (pList != nullptr) pList->Invalidate();
      if (bUp)
        EntryMovedUp(iNew);
      else
        EntryMovedDown(iNew);
      break;
    }
    default:
      break;
  }
}

// Starts editing the selected entry on a plain F2 or Space; with a modifier held the key is
// ignored.
void CPlxEditableList::HandleKey(UINT nKey, BYTE nModifiers) {
  if (nModifiers != 0 || (nKey != VK_F2 && nKey != VK_SPACE)) return;
  const int sel = SelectedEntry();
  if (sel >= 0) BeginEntryEdit(sel);
}

void CPlxEditableList::StartNewEntry() {
  const int iIndex = InsertEntry("", 0, EntryCount());
  if (iIndex < 0) return;
  // The new entry is the one being edited, so it is the one selected: its name goes to it.
  ChooseEntry(iIndex);
  // Set before the edit begins, so that FinishEntryEdit reports an addition rather than a rename,
  // and removes the entry if no name was given. If the edit cannot start, the blank entry is taken
  // out again here.
  m_bNewEntry = TRUE;
  if (!BeginEntryEdit(iIndex)) {
    m_bNewEntry = FALSE;
    DeleteEntry(iIndex);
  }
}

void CPlxEditableList::FinishEntryEdit(const CString& strText) {
  // The entry whose label was edited, whatever is selected now.
  int iIndex = m_nEditedEntry;
  // Both edit fields are reset before the virtual calls below, so a handler that starts another
  // edit does not have its state overwritten on return.
  m_nEditedEntry = -1;
  if (iIndex < 0 || iIndex >= EntryCount()) iIndex = SelectedEntry();
  const BOOL bNew = m_bNewEntry;
  m_bNewEntry = FALSE;
  if (iIndex < 0) return;
  // A cancelled edit arrives as empty text too. An existing entry then keeps its old name, while a
  // new one is deleted.
  if (!strText.IsEmpty()) {
    SetEntryText(iIndex, strText);
    if (bNew)
      EntryAdded(iIndex);
    else
      EntryRenamed(iIndex);
  } else if (bNew) {
    DeleteEntry(iIndex);
  }
}

void CPlxEditableList::DrawBrowseGlyph(CDC* pDC, CRect rect, BOOL bPressed) {
  pDC->FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
  CGdiObject* pOldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF clrOld = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  CRect rectText = rect;
  // Text is drawn a little above centre, as the dots sit on the baseline. A strip of 0,0,20,18
  // gives a text box of 1,0,19,14, or 2,1,20,15 when pressed.
  rectText.InflateRect(-1, -2);
  rectText.OffsetRect(0, -2);
  if (bPressed) rectText.OffsetRect(1, 1);
  pDC->DrawText("...", rectText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SetTextColor(clrOld);
  pDC->SetBkMode(nOldMode);
  pDC->SelectObject(pOldFont);
  pDC->Draw3dRect(rect, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DDKSHADOW));
  rect.DeflateRect(1, 1);
  pDC->DrawEdge(rect, bPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

BOOL CPlxEditableList::PreCreateWindow(CREATESTRUCT& cs) {
  m_bInCreate = TRUE;
  return CStatic::PreCreateWindow(cs);
}

// Reached in two ways. For a window attached to an existing dialog control no WM_CREATE will come,
// so the list is made here. For one being created, m_bInCreate is set and the work waits for
// OnCreate.
void CPlxEditableList::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  if (!m_bInCreate) SetUpWindow();
}

int CPlxEditableList::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
  m_bInCreate = FALSE;
  SetUpWindow();
  return 0;
}

void CPlxEditableList::SetUpWindow() {
  ModifyStyle(0, 0x0A);
  if (MakeList() != nullptr) LayoutControl();
}

// Picks the font set on the control, else the parent's, else the toolkit's regular font. The
// result is borrowed, so callers must not delete it.
CFont* CPlxEditableList::ControlFont() {
  if (m_font.GetSafeHandle() != nullptr) return &m_font;
  CWnd* pParent = GetParent();
  HFONT hFont = pParent != nullptr ? reinterpret_cast<HFONT>(pParent->SendMessage(WM_GETFONT)) : nullptr;
  return hFont != nullptr ? CFont::FromHandle(hFont) : &g_plxGlobalData.fontRegular;
}

// Places the caption, the buttons and the list; run again after a change of size, font or buttons.
// Before the window exists it does nothing.
void CPlxEditableList::LayoutControl() {
  if (GetSafeHwnd() == nullptr) return;
  CRect rectClient;
  GetClientRect(rectClient);
  m_rectCaption = rectClient;
  int nTextHeight = 0;
  {
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(ControlFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    nTextHeight = tm.tmHeight;
    dc.SelectObject(pOld);
  }
  // The caption fits the taller of button and text with a third to spare: text of 15 needs 20, so
  // a button height of 22 wins.
  const int nCaption = std::max<int>(m_sizeButton.cy, nTextHeight * 4 / 3);
  m_rectCaption.bottom = m_rectCaption.top + nCaption;
  // Buttons run from right to left in the order they were added. With a client width of 200 and
  // buttons 20 wide, the first stands at 179 and the second at 159.
  int x = rectClient.right - m_sizeButton.cx - 1;
  for (CPlxButton* pButton : m_buttons) {
    pButton->SetWindowPos(nullptr, x, rectClient.top + 1, m_sizeButton.cx, nCaption - 2,
                          SWP_NOZORDER | SWP_NOACTIVATE);
    x -= m_sizeButton.cx;
  }
  if (HWND hList = ListWindow()) {
    ::SetWindowPos(hList, nullptr, rectClient.left, m_rectCaption.bottom, rectClient.Width(),
                   std::max<int>(0, rectClient.bottom - m_rectCaption.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
    FitList();
  }
}

void CPlxEditableList::OnPaint() {
  CPaintDC dc(this);
  CRect rect = m_rectCaption;
  dc.FillRect(rect, &g_plxGlobalData.brBtnFace);
  dc.Draw3dRect(rect, g_plxGlobalData.clrBtnShadow, g_plxGlobalData.clrBtnHilite);
  CString strText;
  GetWindowText(strText);
  CFont* pOld = dc.SelectObject(ControlFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(IsWindowEnabled() ? g_plxGlobalData.clrBtnText : g_plxGlobalData.clrGrayedText);
  rect.InflateRect(-5, 0);
  dc.DrawText(strText, rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOld);
}

void CPlxEditableList::OnSize(UINT nType, int cx, int cy) {
  CStatic::OnSize(nType, cx, cy);
  LayoutControl();
}

BOOL CPlxEditableList::OnEraseBkgnd(CDC*) {
  // Reports the background as erased to avoid flicker: OnPaint fills the caption itself, and the
  // list window covers the area below.
  return TRUE;
}

void CPlxEditableList::OnSetFocus(CWnd*) {
  if (HWND hList = ListWindow()) ::SetFocus(hList);
}

// A control, not a label: the letter of its caption ("&Menu contents:") brings the focus here,
// and on into the list, where a label's would pass it to the control after this one.
UINT CPlxEditableList::OnGetDlgCode() {
  return 0;
}

void CPlxEditableList::EnableButtons(BOOL bEnable) {
  for (CPlxButton* pButton : m_buttons) pButton->EnableWindow(bEnable);
}

void CPlxEditableList::OnEnable(BOOL bEnable) {
  CStatic::OnEnable(bEnable);
  // Disabling a parent window does not grey its children, so the buttons and the list are switched
  // along with it.
  for (CPlxButton* pButton : m_buttons) {
    pButton->m_bGrayDisabled = !bEnable;
    pButton->EnableWindow(bEnable);
  }
  if (HWND hList = ListWindow()) ::EnableWindow(hList, bEnable);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT CPlxEditableList::OnSetFont(WPARAM wParam, LPARAM lParam) {
  Default();
  // Keeps a copy built from the LOGFONT, so the caller's font may be destroyed later. A null font
  // leaves m_font empty, and ControlFont falls back to the parent's.
  if (m_font.GetSafeHandle() != nullptr) m_font.DeleteObject();
  LOGFONT lf{};
  if (wParam != 0 && ::GetObject(reinterpret_cast<HFONT>(wParam), sizeof(lf), &lf) != 0)
    m_font.CreateFontIndirect(&lf);
  LayoutControl();
  if (lParam != 0) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return 0;
}

LRESULT CPlxEditableList::OnGetFont(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(m_font.GetSafeHandle());
}

BOOL CPlxEditableList::OnCommand(WPARAM wParam, LPARAM lParam) {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (lParam != 0 && reinterpret_cast<HWND>(lParam) == m_buttons[i]->GetSafeHwnd()) {
      // Focus moves to the list before the action runs. Done afterwards, it would take the focus
      // from a label edit the action had just opened, and so end it.
      if (HWND hList = ListWindow()) ::SetFocus(hList);
      HandleButton(static_cast<int>(i));
      return TRUE;
    }
  return CStatic::OnCommand(wParam, lParam);
}

// ---- CPlxEditableListView ----

BEGIN_MESSAGE_MAP(CPlxEditableListView, CPlxEditableList)
ON_NOTIFY(LVN_KEYDOWN, CPlxEditableListView::kListId, OnListKeyDown)
ON_NOTIFY(NM_DBLCLK, CPlxEditableListView::kListId, OnListDblClk)
ON_NOTIFY(LVN_GETDISPINFO, CPlxEditableListView::kListId, OnListGetDispInfo)
ON_NOTIFY(LVN_ENDLABELEDIT, CPlxEditableListView::kListId, OnListEndLabelEdit)
ON_NOTIFY(LVN_ITEMCHANGED, CPlxEditableListView::kListId, OnListItemChanged)
END_MESSAGE_MAP()

CPlxEditableListView::~CPlxEditableListView() {
  // The editor lets go of its window first. It is a member and outlives this body, while the edit
  // window is a child of the list being deleted.
  if (m_editor.GetSafeHwnd() != nullptr) m_editor.UnsubclassWindow();
  delete m_pList;
}

int CPlxEditableListView::InsertEntry(const CString& strText, DWORD_PTR dwData, int iIndex) {
  if (m_pList == nullptr) return -1;
  if (iIndex < 0) iIndex = m_pList->GetItemCount();
  const int iItem = m_pList->InsertItem(iIndex, strText);
  if (iItem < 0) return -1;
  // Data is stored before the selection below, because selecting sends a change notification and
  // SelectionMoved may ask for the entry's data. An entry landing at index 0 becomes the selected
  // one, so a list being filled starts with a selection.
  m_pList->SetItemData(iItem, dwData);
  if (iItem == 0) m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return iItem;
}

// Returns TRUE when the deleted entry was selected and a neighbour took over the selection; FALSE
// therefore does not mean the deletion failed. The selected state has to be read before the item
// is gone.
BOOL CPlxEditableListView::DeleteEntry(int iIndex) {
  if (m_pList == nullptr) return FALSE;
  const BOOL bWasSelected = (m_pList->GetItemState(iIndex, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  if (!m_pList->DeleteItem(iIndex)) return FALSE;
  const int nCount = m_pList->GetItemCount();
  if (!bWasSelected) return FALSE;
  if (nCount == 0) {
    // The selection went with the last entry: whatever shows the selected entry empties.
    SelectionMoved();
    return FALSE;
  }
  // The entry that moved up into the gap is selected, or the new last one: deleting index 3 of
  // four entries selects min(3, 2) = 2.
  ChooseEntry(std::min(iIndex, nCount - 1));
  return TRUE;
}

int CPlxEditableListView::EntryCount() const {
  return m_pList != nullptr ? m_pList->GetItemCount() : -1;
}

int CPlxEditableListView::SelectedEntry() const {
  return m_pList != nullptr ? m_pList->GetNextItem(-1, LVNI_SELECTED) : -1;
}

BOOL CPlxEditableListView::ChooseEntry(int iIndex) {
  if (m_pList == nullptr) return FALSE;
  if (!m_pList->SetItemState(iIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED))
    return FALSE;
  return m_pList->EnsureVisible(iIndex, FALSE);
}

CString CPlxEditableListView::EntryText(int iIndex) const {
  return m_pList != nullptr ? m_pList->GetItemText(iIndex, 0) : CString();
}

void CPlxEditableListView::SetEntryText(int iIndex, const CString& strText) {
  if (m_pList != nullptr) m_pList->SetItemText(iIndex, 0, strText);
}

DWORD_PTR CPlxEditableListView::EntryData(int iIndex) const {
  return m_pList != nullptr ? m_pList->GetItemData(iIndex) : 0;
}

void CPlxEditableListView::SetEntryData(int iIndex, DWORD_PTR dwData) {
  if (m_pList != nullptr) m_pList->SetItemData(iIndex, dwData);
}

BOOL CPlxEditableListView::BeginEntryEdit(int iIndex) {
  if (m_pList == nullptr) return FALSE;
  if (m_editor.GetSafeHwnd() != nullptr) m_editor.UnsubclassWindow();
  // The list must have the focus for EditLabel to work. Taking it can also end an edit still open,
  // which resets m_nEditedEntry, so the new index is stored after this call.
  m_pList->SetFocus();
  m_nEditedEntry = iIndex;
  CEdit* pEdit = m_pList->EditLabel(iIndex);
  if (pEdit == nullptr || pEdit->GetSafeHwnd() == nullptr) {
    m_nEditedEntry = -1;
    return FALSE;
  }
  const HWND hEdit = pEdit->GetSafeHwnd();
  pEdit->Detach();  // the editor becomes the window's object
  m_editor.SubclassWindow(hEdit);
  m_editor.m_bBrowse = m_bBrowseButton;
  CRect rectList, rectEdit;
  m_pList->GetClientRect(rectList);
  m_editor.GetWindowRect(rectEdit);
  // Unlocked for this one resize. m_bBrowse is already set, so SWP_FRAMECHANGED makes the editor
  // cut out its strip now. With a list 200 wide, borders of 1 and a scroll bar of 17, the edit is
  // 181 wide.
  m_editor.m_bSizeLocked = FALSE;
  m_editor.SetWindowPos(
      nullptr, 0, 0,
      rectList.Width() - 2 * ::GetSystemMetrics(SM_CXBORDER) - ::GetSystemMetrics(SM_CXVSCROLL),
      rectEdit.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  m_editor.m_pOwner = this;
  m_editor.m_bSizeLocked = TRUE;
  // No button or button key may change the entries while a label is being edited;
  // OnListEndLabelEdit enables them again.
  EnableButtons(FALSE);
  return TRUE;
}

HWND CPlxEditableListView::ListWindow() const {
  return m_pList != nullptr ? m_pList->GetSafeHwnd() : nullptr;
}

CWnd* CPlxEditableListView::MakeList() {
  // Null also means the list was already there, so a second SetUpWindow builds nothing. After a
  // failed creation m_pList goes back to null, the state the other methods test for.
  if (m_pList != nullptr || GetSafeHwnd() == nullptr) return nullptr;
  m_pList = new CListCtrl;
  if (!m_pList->CreateEx(WS_EX_CLIENTEDGE,
                         WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             LVS_EDITLABELS | LVS_NOCOLUMNHEADER,
                         CRect(0, 0, 0, 0), this, kListId)) {
    delete m_pList;
    m_pList = nullptr;
    return nullptr;
  }
  m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_pList->InsertColumn(0, "");
  return m_pList;
}

void CPlxEditableListView::FitList() {
  if (m_pList == nullptr) return;
  CRect rect;
  m_pList->GetClientRect(rect);
  // Room for a vertical scroll bar is kept free even when none is shown, so its appearance does
  // not bring a horizontal one.
  m_pList->SetColumnWidth(
      0, rect.Width() - 2 * ::GetSystemMetrics(SM_CXEDGE) - ::GetSystemMetrics(SM_CXVSCROLL));
}

BOOL CPlxEditableListView::PreTranslateMessage(MSG* pMsg) {
  const HWND hList = ListWindow();
  if (hList != nullptr && pMsg->hwnd == hList) {
    switch (pMsg->message) {
      case WM_KEYDOWN:
        // The list view would start a second label edit of its own on F2.
        if (pMsg->wParam == VK_F2) {
          HandleKey(VK_F2, CurrentModifiers());
          return TRUE;
        }
        break;
      case WM_SYSKEYDOWN: {
        // Alt combinations never reach the list's key notification: the buttons' Alt keys are
        // matched here.
        const int iButton = ButtonForKey(static_cast<UINT>(pMsg->wParam), CurrentModifiers());
        if (iButton >= 0 && m_buttons[static_cast<size_t>(iButton)]->IsWindowEnabled()) {
          if (!::IsKeyRepeat(*pMsg)) HandleButton(iButton);
          return TRUE;
        }
        break;
      }
      case WM_LBUTTONDOWN: {
        // From here a click on the label of an entry already selected and focused opens the edit
        // on release. The press is kept from the list, which would otherwise start its own delayed
        // label edit. A click that merely brings the focus, or comes during an edit, takes the
        // normal way.
        if (m_nEditedEntry >= 0 || ::GetFocus() != hList) break;
        const CPoint point(static_cast<short>(LOWORD(pMsg->lParam)),
                           static_cast<short>(HIWORD(pMsg->lParam)));
        UINT uFlags = 0;
        const int iItem = m_pList->HitTest(point, &uFlags);
        const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
        if (iItem < 0 || !(uFlags & LVHT_ONITEMLABEL) || m_pList->GetItemState(iItem, both) != both) break;
        m_ptClick = point;
        m_pList->SetCapture();
        return TRUE;
      }
      case WM_LBUTTONUP: {
        // A point of -1,-1 means no press is pending, so the release belongs to the list.
        if (m_ptClick.x == -1 && m_ptClick.y == -1) break;
        const CPoint press = m_ptClick;
        m_ptClick = CPoint(-1, -1);
        ::ReleaseCapture();
        // The casts keep the sign: under capture the pointer may be left of or above the list, and
        // 0xFFFB must read as -5.
        const CPoint point(static_cast<short>(LOWORD(pMsg->lParam)),
                           static_cast<short>(HIWORD(pMsg->lParam)));
        const int iItem = m_pList->HitTest(point);
        // Movement within the system drag distance still counts as a click: with a distance of 4,
        // a press at x 50 released at 54 edits, at 55 it does not.
        if (iItem >= 0 && std::abs(point.x - press.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
            std::abs(point.y - press.y) <= ::GetSystemMetrics(SM_CYDRAG))
          BeginEntryEdit(iItem);
        return TRUE;
      }
      default:
        break;
    }
  }
  return CPlxEditableList::PreTranslateMessage(pMsg);
}

void CPlxEditableListView::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* pKey = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
  const BYTE modifiers = CurrentModifiers();
  const int iButton = ButtonForKey(pKey->wVKey, modifiers);
  // A button's key is used up here even when the button is disabled, so it never falls through to
  // HandleKey.
  if (iButton >= 0) {
    // A button's key acts once per press: Delete held removes one entry, not the list.
    if (m_buttons[static_cast<size_t>(iButton)]->IsWindowEnabled() && (pKey->flags & KF_REPEAT) == 0)
      HandleButton(iButton);
    return;
  }
  HandleKey(pKey->wVKey, modifiers);
}

void CPlxEditableListView::OnListDblClk(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_pList == nullptr) return;
  CPoint point;
  ::GetCursorPos(&point);
  m_pList->ScreenToClient(&point);
  const int iItem = m_pList->HitTest(point);
  if (iItem < 0) {
    // Double-clicking blank space adds an entry, provided the control was given the New button.
    if (m_uiStandardButtons & BUTTON_NEW) StartNewEntry();
  } else {
    BeginEntryEdit(iItem);
  }
}

void CPlxEditableListView::OnListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  if (pInfo->item.mask & LVIF_IMAGE) pInfo->item.iImage = EntryImage(pInfo->item.iItem);
}

void CPlxEditableListView::OnListEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = FALSE;  // the text is set here, never by the list behind our back
  const auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  // The editor releases the window before the list destroys it, leaving m_editor free for the next
  // edit.
  if (m_editor.GetSafeHwnd() != nullptr) m_editor.UnsubclassWindow();
  m_editor.m_pOwner = nullptr;
  // Covers an edit the list began without BeginEntryEdit; the notification then names the entry.
  if (m_nEditedEntry < 0) m_nEditedEntry = pInfo->item.iItem;
  FinishEntryEdit(pInfo->item.pszText != nullptr ? CString(pInfo->item.pszText) : CString());
  // The buttons come back after the entry is settled, and stay disabled if the whole control was
  // disabled meanwhile.
  EnableButtons(IsWindowEnabled());
}

void CPlxEditableListView::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* pView = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // Reacts to a change of the selected bit and ignores focus-only changes. Moving the selection
  // from one entry to another changes that bit on both, so SelectionMoved can run twice for one
  // move.
  if ((pView->uChanged & LVIF_STATE) && ((pView->uNewState ^ pView->uOldState) & LVIS_SELECTED))
    SelectionMoved();
}
