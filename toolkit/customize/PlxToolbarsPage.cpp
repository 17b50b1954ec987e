/*
 * Lets the user manage a frame's toolbars through a checked list in which each row carries its
 * CPlxToolBar pointer as item data. OnInitDialog fills the rows, OnSelchangeToolbar copies the
 * current row into m_pSelectedToolbar, and the button handlers for a single bar act on that
 * pointer, so code that changes the rows or the selection must call OnSelchangeToolbar afterwards.
 * A changed box goes through ApplyRowCheck to the docking frame, while ShowToolBar carries
 * visibility the other way, into the box. Creating and deleting bars is left to the parent frame,
 * which is asked by message and may refuse.
 */
#include "toolkit/customize/PlxToolbarsPage.h"

#include "platform/base/StringFormat.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/MessageBox.h"
#include "toolkit/bars/PlxCommandManager.h"
#include "toolkit/bars/PlxDropDownToolBar.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/customize/PlxCustomizeSheet.h"

namespace {

// A prompt string with the toolbar's name in it.
CString FormatPrompt(UINT uiFormat, const CString& strName, CFormatText fallback) {
  CString prompt;
  prompt.LoadString(uiFormat);
  CString text;
  // The fallback goes along in case the resource gave no usable text. With "Delete the '%s'
  // toolbar?" and a bar named Main the question reads "Delete the 'Main' toolbar?".
  text.Format(CCheckedFormat::Fitted(prompt, fallback), static_cast<LPCTSTR>(strName));
  return text;
}

// The outermost frame a window sits in (a floating bar's through its mini frame's owner).
CFrameWnd* TopLevelFrameOf(const CWnd* pWnd, CFrameWnd* pStart) {
  // pWnd is looked at only when pStart is null. A frame with no parent frame is its own top, and
  // the result is null when no frame is found at all.
  CFrameWnd* frame = pStart != nullptr ? pStart : AfxGetParentFrame(pWnd);
  while (frame != nullptr) {
    CFrameWnd* up = AfxGetParentFrame(frame);
    if (up == nullptr) break;
    frame = up;
  }
  return frame;
}

// Climbs the whole parent chain because a dock bar sits between a floating bar and its mini frame.
// Null when no ancestor is a mini frame.
CMiniDockFrameWnd* MiniFrameOf(CWnd* pBar) {
  for (CWnd* wnd = pBar->GetParent(); wnd != nullptr; wnd = wnd->GetParent())
    if (auto* mini = dynamic_cast<CMiniDockFrameWnd*>(wnd)) return mini;
  return nullptr;
}

CString BarName(const CPlxToolBar* pBar) {
  CString name;
  pBar->GetWindowText(name);
  return name;
}

}  // namespace

// ---- CPlxBarCheckList ----

BEGIN_MESSAGE_MAP(CPlxBarCheckList, CCheckListBox)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(LB_ADDSTRING, OnLBAddString)
ON_MESSAGE(LB_INSERTSTRING, OnLBInsertString)
ON_MESSAGE(LB_DELETESTRING, OnLBDeleteString)
ON_MESSAGE(LB_RESETCONTENT, OnLBResetContent)
END_MESSAGE_MAP()

void CPlxBarCheckList::EnableCheck(int nIndex, BOOL bEnable) {
  // An index outside the flags, -1 included, is ignored. The flag is kept here for the input
  // handlers to ask, and Enable passes the same state to the base class.
  if (nIndex < 0 || nIndex >= static_cast<int>(m_arCheckEnabled.size())) return;
  m_arCheckEnabled[static_cast<size_t>(nIndex)] = bEnable;
  Enable(nIndex, bEnable);
}

// Out of range counts as disabled, so in an empty list the space bar beeps and goes no further.
BOOL CPlxBarCheckList::IsCheckEnabled(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_arCheckEnabled.size())) return FALSE;
  return m_arCheckEnabled[static_cast<size_t>(nIndex)];
}

// A refused click never reaches the base class, so the focus is set here first. Only the box is
// blocked: a click on the text of the same row goes on and selects it.
void CPlxBarCheckList::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  BOOL inCheck = FALSE;
  const int row = CheckFromPoint(point, inCheck);
  if (row >= 0 && inCheck && !IsCheckEnabled(row)) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CCheckListBox::OnLButtonDown(nFlags, point);
}

// Space is the key that toggles the caret row's box. Other keys pass, so the arrows can still
// reach a row whose box is disabled.
void CPlxBarCheckList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SPACE && !IsCheckEnabled(GetCaretIndex())) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CCheckListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The second press of a double click arrives as this message instead of WM_LBUTTONDOWN; without
// the same test here it would get past the check in OnLButtonDown.
void CPlxBarCheckList::OnLButtonDblClk(UINT nFlags, CPoint point) {
  BOOL inCheck = FALSE;
  const int row = CheckFromPoint(point, inCheck);
  if (row >= 0 && inCheck && !IsCheckEnabled(row)) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CCheckListBox::OnLButtonDblClk(nFlags, point);
}

// The flag goes in at the index the list returns, not at the end, because a sorted list chooses
// the place itself. Adding "B" to rows "A" and "C" returns 1, and the flag of "C" moves from 1 to
// 2 along with its row. Error results are negative and leave the flags alone; a new row starts
// enabled.
LRESULT CPlxBarCheckList::OnLBAddString(WPARAM wParam, LPARAM lParam) {
  const LRESULT index = CCheckListBox::OnAddString(wParam, lParam);
  if (index >= 0 && index <= static_cast<LRESULT>(m_arCheckEnabled.size()))
    m_arCheckEnabled.insert(m_arCheckEnabled.begin() + index, TRUE);
  return index;
}

// The returned index is used rather than wParam, which may be -1 to ask for the end of the list.
// Flags of later rows shift up by one with their rows.
LRESULT CPlxBarCheckList::OnLBInsertString(WPARAM wParam, LPARAM lParam) {
  const LRESULT index = CCheckListBox::OnInsertString(wParam, lParam);
  if (index >= 0 && index <= static_cast<LRESULT>(m_arCheckEnabled.size()))
    m_arCheckEnabled.insert(m_arCheckEnabled.begin() + index, TRUE);
  return index;
}

// The base class goes first, and the flag is erased only once the row is really gone, so a failed
// delete leaves rows and flags equal in number.
LRESULT CPlxBarCheckList::OnLBDeleteString(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CCheckListBox::OnDeleteString(wParam, lParam);
  if (result != LB_ERR && wParam < m_arCheckEnabled.size())
    m_arCheckEnabled.erase(m_arCheckEnabled.begin() + static_cast<long>(wParam));
  return result;
}

LRESULT CPlxBarCheckList::OnLBResetContent(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CCheckListBox::OnResetContent(wParam, lParam);
  // Old flags left here would be pushed behind those of the new rows and outnumber the rows from
  // then on.
  m_arCheckEnabled.clear();
  return result;
}

// ---- CPlxToolbarNameDlg ----

BEGIN_MESSAGE_MAP(CPlxToolbarNameDlg, CDialog)
ON_EN_UPDATE(CPlxToolbarNameDlg::kNameId, OnUpdateName)
END_MESSAGE_MAP()

CPlxToolbarNameDlg::CPlxToolbarNameDlg(CWnd* pParent) : CDialog(kTemplate, pParent) {}

void CPlxToolbarNameDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Text(pDX, kNameId, m_strToolbarName);
}

// The base call runs DoDataExchange, which attaches m_btnOk, so the button can be used only after
// it. A new toolbar starts with an empty name and OK disabled; a rename starts with the bar's
// current title.
BOOL CPlxToolbarNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_btnOk.EnableWindow(!m_strToolbarName.IsEmpty());
  return TRUE;
}

// EN_UPDATE comes with each edit, so the member is refreshed from the box before it is tested and
// OK follows the text as it is typed.
void CPlxToolbarNameDlg::OnUpdateName() {
  UpdateData();
  m_btnOk.EnableWindow(!m_strToolbarName.IsEmpty());
}

// ---- CPlxToolbarsPage ----

IMPLEMENT_DYNCREATE(CPlxToolbarsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPlxToolbarsPage, CPropertyPage)
ON_LBN_SELCHANGE(CPlxToolbarsPage::kToolbarListId, OnSelchangeToolbar)
ON_LBN_DBLCLK(CPlxToolbarsPage::kToolbarListId, OnDblclkToolbar)
ON_BN_CLICKED(CPlxToolbarsPage::kResetId, OnResetToolbar)
ON_BN_CLICKED(CPlxToolbarsPage::kResetAllId, OnResetAllToolbars)
ON_BN_CLICKED(CPlxToolbarsPage::kDeleteId, OnDeleteToolbar)
ON_BN_CLICKED(CPlxToolbarsPage::kNewId, OnNewToolbar)
ON_BN_CLICKED(CPlxToolbarsPage::kRenameId, OnRenameToolbar)
ON_BN_CLICKED(CPlxToolbarsPage::kTextLabelsId, OnTextLabels)
END_MESSAGE_MAP()

CPlxToolbarsPage::CPlxToolbarsPage(CFrameWnd* pParentFrame)
    : CPropertyPage(kTemplate), m_pParentFrame(pParentFrame) {}

CPlxToolbarsPage::~CPlxToolbarsPage() = default;

// Null when the page's parent is not the customize sheet, so callers have to check.
CPlxToolbarCustomize* CPlxToolbarsPage::Sheet() const {
  return dynamic_cast<CPlxToolbarCustomize*>(GetParent());
}

void CPlxToolbarsPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kTextLabelsId, m_wndTextLabels);
  DDX_Control(pDX, kRenameId, m_bntRenameToolbar);
  DDX_Control(pDX, kNewId, m_btnNewToolbar);
  DDX_Control(pDX, kDeleteId, m_btnDelete);
  DDX_Control(pDX, kResetId, m_btnReset);
  DDX_Control(pDX, kToolbarListId, m_wndToolbarList);
  DDX_Check(pDX, kTextLabelsId, m_bTextLabels);
}

BOOL CPlxToolbarsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The flag is read here, while the dialog is being set up, so EnableUserDefinedToolbars has to
  // be called before that to have an effect.
  if (!m_bUserDefinedToolbars) {
    m_btnNewToolbar.EnableWindow(FALSE);
    m_btnNewToolbar.ShowWindow(SW_HIDE);
    m_btnDelete.ShowWindow(SW_HIDE);
    m_bntRenameToolbar.ShowWindow(SW_HIDE);
  }
  CFrameWnd* top = TopLevelFrameOf(nullptr, m_pParentFrame);
  for (POSITION pos = CPlxToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
    auto* bar = static_cast<CPlxToolBar*>(CPlxToolBar::GetAllToolbars().GetNext(pos));
    // Passes over bars that have no window and bars whose handle the permanent map does not lead
    // back to this same object.
    if (bar->GetSafeHwnd() == nullptr || CWnd::FromHandlePermanent(bar->m_hWnd) != bar) continue;
    if (dynamic_cast<CPlxDropDownToolBar*>(bar) != nullptr) continue;
    // The toolbar list is not limited to one frame, so a bar is taken only if its outermost frame
    // is the one this page belongs to.
    if (TopLevelFrameOf(bar, nullptr) != top) continue;
    if (!bar->AllowShowOnList() || bar->m_bNotListed) continue;
    CString name = BarName(bar);
    if (name.IsEmpty() && !name.LoadString(kUntitledText)) name = "Toolbar";
    // The row must come from AddString and not from a counter, since a sorted list may put the
    // name anywhere.
    const int row = m_wndToolbarList.AddString(name);
    m_wndToolbarList.SetItemDataPtr(row, bar);
    m_wndToolbarList.SetCheck(row, (bar->GetStyle() & WS_VISIBLE) ? BST_CHECKED : BST_UNCHECKED);
    m_wndToolbarList.EnableCheck(row, bar->CanBeClosed());
  }
  CPlxToolbarCustomize* sheet = Sheet();
  if (sheet == nullptr || !(sheet->GetFlags() & CUSTOPT_TEXT_LABELS)) m_wndTextLabels.ShowWindow(SW_HIDE);
  // Filling the list selects no row, so this call disables the per-bar controls until the user
  // picks one.
  OnSelchangeToolbar();
  return TRUE;
}

// The window test makes this callable while the list control does not exist, which ShowToolBar
// relies on.
int CPlxToolbarsPage::FindRow(const CPlxToolBar* pBar) const {
  if (m_wndToolbarList.GetSafeHwnd() == nullptr) return -1;
  for (int i = 0; i < m_wndToolbarList.GetCount(); ++i)
    if (m_wndToolbarList.GetItemDataPtr(i) == pBar) return i;
  return -1;
}

// Brings m_pSelectedToolbar and the controls in line with the list. SetCurSel sends no
// LBN_SELCHANGE, so handlers that move the selection themselves call this directly.
void CPlxToolbarsPage::OnSelchangeToolbar() {
  const int row = m_wndToolbarList.GetCurSel();
  if (row < 0) {
    m_pSelectedToolbar = nullptr;
    m_btnReset.EnableWindow(FALSE);
    m_btnDelete.EnableWindow(FALSE);
    m_bntRenameToolbar.EnableWindow(FALSE);
    m_wndTextLabels.EnableWindow(FALSE);
    return;
  }
  m_pSelectedToolbar = static_cast<CPlxToolBar*>(m_wndToolbarList.GetItemDataPtr(row));
  m_btnReset.EnableWindow(m_pSelectedToolbar->CanBeRestored());
  m_btnDelete.EnableWindow(m_pSelectedToolbar->IsUserDefined());
  m_bntRenameToolbar.EnableWindow(m_pSelectedToolbar->IsUserDefined());
  m_wndTextLabels.EnableWindow(m_pSelectedToolbar->AllowChangeTextLabels());
  m_bTextLabels = m_pSelectedToolbar->AreTextLabels();
  // Writes m_bTextLabels into the check box, which would otherwise still show the state of the bar
  // selected before.
  UpdateData(FALSE);
}

// Toggles the box of the current row. SetCheck sends no CLBN_CHKCHANGE, so ApplyRowCheck is called
// here to make the bar follow.
void CPlxToolbarsPage::OnDblclkToolbar() {
  const int row = m_wndToolbarList.GetCurSel();
  if (row >= 0) {
    auto* bar = static_cast<CPlxToolBar*>(m_wndToolbarList.GetItemDataPtr(row));
    if (bar->CanBeClosed()) {
      m_wndToolbarList.SetCheck(row,
                                m_wndToolbarList.GetCheck(row) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      ApplyRowCheck(row);
    } else {
      MessageBeep(static_cast<UINT>(-1));
    }
  }
  OnSelchangeToolbar();
}

void CPlxToolbarsPage::ApplyRowCheck(int nRow) {
  if (nRow < 0 || nRow >= m_wndToolbarList.GetCount()) return;
  auto* bar = static_cast<CPlxToolBar*>(m_wndToolbarList.GetItemDataPtr(nRow));
  if (bar == nullptr) return;
  const BOOL checked = m_wndToolbarList.GetCheck(nRow) == BST_CHECKED;
  if (bar->CanBeClosed()) {
    // The dock site is preferred and the docking frame is the second choice; with neither, nothing
    // is shown or hidden. The last argument, FALSE, asks for the change at once instead of a
    // delayed one.
    CFrameWnd* dock = bar->m_pDockSite != nullptr ? bar->m_pDockSite : bar->GetDockingFrame();
    if (dock != nullptr) dock->ShowControlBar(bar, checked, FALSE);
  } else if (!checked) {
    m_wndToolbarList.SetCheck(nRow, BST_CHECKED);
    MessageBeep(static_cast<UINT>(-1));
  }
}

BOOL CPlxToolbarsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == CLBN_CHKCHANGE && LOWORD(wParam) == kToolbarListId) {
    // The row whose box changed, which need not be the selected one.
    ApplyRowCheck(m_wndToolbarList.GetCheckChangedIndex());
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CPlxToolbarsPage::OnResetToolbar() {
  if (m_pSelectedToolbar == nullptr) return;
  const CString question = FormatPrompt(kResetPrompt, BarName(m_pSelectedToolbar),
                                        "All changes to the '%s' toolbar will be lost. Reset it?");
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
    m_pSelectedToolbar->RestoreOriginalState();
}

void CPlxToolbarsPage::OnResetAllToolbars() {
  CString question;
  if (!question.LoadString(kResetAllPrompt)) question = "Reset every toolbar to its original buttons?";
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CPlxCommandManager* commands = GetCommandManager();
  // The order matters: changed images are cleared, the recorded defaults are put back, and only
  // then are the listed bars restored, so the default images are in place by that time.
  commands->ClearAllCmdImages();
  for (POSITION pos = CPlxToolBar::m_mapDefaultImages.GetStartPosition(); pos != nullptr;) {
    UINT cmd = 0;
    int image = -1;
    CPlxToolBar::m_mapDefaultImages.GetNextAssoc(pos, cmd, image);
    commands->SetCmdImage(cmd, image, FALSE);
  }
  for (int i = 0; i < m_wndToolbarList.GetCount(); ++i) {
    auto* bar = static_cast<CPlxToolBar*>(m_wndToolbarList.GetItemDataPtr(i));
    if (bar->CanBeRestored()) bar->RestoreOriginalState();
  }
}

void CPlxToolbarsPage::OnDeleteToolbar() {
  if (m_pSelectedToolbar == nullptr) return;
  CFrameWnd* frame = m_pParentFrame;
  if (frame == nullptr) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  const CString question =
      FormatPrompt(kDeletePrompt, BarName(m_pSelectedToolbar), "Delete the '%s' toolbar?");
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The frame does the deleting, and zero means it did not, so the row stays. After a success the
  // old pointer must not be used again; the row is found through the selection instead.
  if (frame->SendMessage(PLX_WM_DELETETOOLBAR, 0, reinterpret_cast<LPARAM>(m_pSelectedToolbar)) == 0) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  m_wndToolbarList.DeleteString(static_cast<UINT>(m_wndToolbarList.GetCurSel()));
  // If that was the last row, this selects nothing, GetCurSel gives -1, and OnSelchangeToolbar
  // clears the pointer and disables the controls.
  m_wndToolbarList.SetCurSel(0);
  OnSelchangeToolbar();
}

void CPlxToolbarsPage::OnNewToolbar() {
  CPlxToolbarNameDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  CFrameWnd* frame = m_pParentFrame;
  if (frame == nullptr) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  // The frame creates the bar and answers with its pointer, null on failure. The name points into
  // dlg, so it is valid only during this call and a handler that keeps it has to copy the text.
  auto* bar = reinterpret_cast<CPlxToolBar*>(frame->SendMessage(
      PLX_WM_CREATETOOLBAR, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(dlg.m_strToolbarName))));
  if (bar == nullptr) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  // The new bar may already have been listed by its own showing.
  int row = FindRow(bar);
  if (row < 0) {
    row = m_wndToolbarList.AddString(dlg.m_strToolbarName);
    m_wndToolbarList.SetItemDataPtr(row, bar);
  }
  m_wndToolbarList.SetCheck(row, BST_CHECKED);
  m_wndToolbarList.SetCurSel(row);
  m_wndToolbarList.SetTopIndex(row);
  OnSelchangeToolbar();
}

void CPlxToolbarsPage::OnRenameToolbar() {
  if (m_pSelectedToolbar == nullptr) return;
  CPlxToolbarNameDlg dlg(this);
  dlg.m_strToolbarName = BarName(m_pSelectedToolbar);
  if (dlg.DoModal() != IDOK) return;
  CPlxToolBar* bar = m_pSelectedToolbar;
  bar->SetWindowText(dlg.m_strToolbarName);
  // A floating bar also has its title on the mini frame and on the dock bar inside it, so both are
  // renamed along with the bar.
  if (bar->IsFloating()) {
    if (auto* mini = MiniFrameOf(bar)) {
      mini->SetWindowText(dlg.m_strToolbarName);
      mini->m_wndDockBar.SetWindowText(dlg.m_strToolbarName);
    }
  }
  const int old = m_wndToolbarList.GetCurSel();
  // DeleteString drops the row's flag, so it is read first and set again after the insert.
  // InsertString does not sort, so a bar renamed in row 2 is back in row 2.
  const BOOL enabled = m_wndToolbarList.IsCheckEnabled(old);
  m_wndToolbarList.DeleteString(static_cast<UINT>(old));
  const int row = m_wndToolbarList.InsertString(old, dlg.m_strToolbarName);
  m_wndToolbarList.SetItemDataPtr(row, bar);
  m_wndToolbarList.SetCheck(row, (bar->GetStyle() & WS_VISIBLE) ? BST_CHECKED : BST_UNCHECKED);
  m_wndToolbarList.EnableCheck(row, enabled);
  m_wndToolbarList.SetCurSel(row);
  m_wndToolbarList.SetTopIndex(row);
  OnSelchangeToolbar();
}

void CPlxToolbarsPage::OnTextLabels() {
  UpdateData();
  if (m_pSelectedToolbar != nullptr) m_pSelectedToolbar->EnableTextLabels(m_bTextLabels);
}

// Changes the box alone; no notification follows, so the call does not come back through
// ApplyRowCheck. A bar without a row is ignored.
void CPlxToolbarsPage::ShowToolBar(CPlxToolBar* pBar, BOOL bShow) {
  if (const int row = FindRow(pBar); row >= 0)
    m_wndToolbarList.SetCheck(row, bShow ? BST_CHECKED : BST_UNCHECKED);
}
