/*
 * Shows the progress of long work that holds the UI thread, so the popup lives only by the calls
 * the working code makes. CreatePopup makes the window and its children and Layout sizes them from
 * measured text; range, position and text calls then update it, and are ignored while there is no
 * window. PumpMessages dispatches waiting input between steps. A cancel sets a flag and hides the
 * popup, and the working code has to poll that flag and stop. ShowModal disables an ancestor
 * window, which EndModal enables again on each way out.
 */
#include "controls/ProgressWnd.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/comctl/CommCtrl.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WinThread.h"
#include "services/LanguageFile.h"

namespace {

constexpr int kMargin = 10;
// Widths of the text's room, not of the window: Layout adds a margin on each side, so 390 makes a
// client area 410 wide.
constexpr int kWidthWithBar = 390;
constexpr int kWidthWithoutBar = 480;
// The widest a popup grows to show a long line whole (a German count line); longer lines are cut.
constexpr int kWidestText = 720;

}  // namespace

BEGIN_MESSAGE_MAP(CProgressPopupWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_PROGRESS_CANCEL, OnCancel)
END_MESSAGE_MAP()

CProgressPopupWnd::CProgressPopupWnd(BOOL bShowBar)
    : m_strTitle(TranslateDictionaryWord("Progress")),
      m_strCancelLabel(" " + TranslateDictionaryWord("Cancel") + " "),
      m_bShowBar(bShowBar) {}

// The derived part is already gone here, so this path must not reach Layout, which calls the pure
// virtual CancelButtonShown.
CProgressPopupWnd::~CProgressPopupWnd() {
  Clear();
}

void CProgressPopupWnd::Clear() {
  if (m_hWnd != nullptr)
    DestroyWindow();
  else
    EndModal();
}

// Does nothing the second time, so DestroyWindow and Clear can both come through here.
void CProgressPopupWnd::EndModal() {
  if (!m_bModal) return;
  m_bModal = FALSE;
  if (m_pDisabledAncestor != nullptr && ::IsWindow(m_pDisabledAncestor->GetSafeHwnd()))
    m_pDisabledAncestor->EnableWindow(TRUE);
  m_pDisabledAncestor = nullptr;
}

BOOL CProgressPopupWnd::DestroyWindow() {
  // The owner chain is enabled again before the popup goes: a popup that goes while its owner is
  // still disabled hands activation to no window, and the keyboard reaches nothing until a click.
  EndModal();
  return CWnd::DestroyWindow();
}

// Goes through the override above, so the disabled ancestor is enabled before the window goes.
void CProgressPopupWnd::OnClose() {
  DestroyWindow();
}

// Adding 0.5 before the cut rounds to the nearest: 2 of 3 gives 66.67, then 67. The result is not
// clamped, so a position past the upper end gives more than 100.
int CProgressPopupWnd::Percentage(int nPos, int nLower, int nUpper) {
  if (nLower >= nUpper) return 0;
  return static_cast<int>(static_cast<double>(nPos - nLower) * 100.0 / (nUpper - nLower) + 0.5);
}

BOOL CProgressPopupWnd::CreatePopup(CWnd* pOwner, LPCTSTR lpszTitle, BOOL bSmooth) {
  const LPCTSTR className =
      AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_APPSTARTING));
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = 340;
  // If this fails, m_font has no handle; later uses test for that and keep the default font.
  if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
    m_font.CreateFontIndirect(&metrics.lfMessageFont);
  CWnd* owner = pOwner != nullptr ? pOwner : AfxGetMainWnd();
  // Created without WS_VISIBLE at a provisional size, so nothing shows until Layout and
  // CenterWindow are done.
  if (!CreateEx(WS_EX_DLGMODALFRAME, className, lpszTitle, WS_POPUP | WS_CAPTION, 0, 0, kWidthWithBar, 130,
                owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  const CRect provisional(0, 0, 10, 10);
  if (!m_text.Create("", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, provisional, this,
                     IDC_PROGRESS_TEXT) ||
      !m_bar.Create(WS_CHILD | WS_VISIBLE | (bSmooth ? PBS_SMOOTH : 0), provisional, this,
                    IDC_PROGRESS_BAR) ||
      !m_cancel.Create(m_strCancelLabel, WS_CHILD | WS_VISIBLE | WS_TABSTOP, provisional, this,
                       IDC_PROGRESS_CANCEL)) {
    // Takes the half-made popup down, so m_hWnd is null again and the other calls see no window.
    DestroyWindow();
    return FALSE;
  }
  if (m_font.GetSafeHandle() != nullptr) {
    m_cancel.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    m_text.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
  }
  Layout(m_nLines, m_bShowBar ? kWidthWithBar : kWidthWithoutBar);
  CenterWindow();
  Show();
  return TRUE;
}

// The height comes from nLines rows of "M" in the popup's font, not from the real text, so it
// stays the same whatever is shown.
void CProgressPopupWnd::Layout(int nLines, int nWidth) {
  m_nTextWidth = nWidth;
  CClientDC dc(this);
  CFont* oldFont = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
  CRect text(kMargin, kMargin, nWidth - 2 * kMargin, 120);
  CString lines("M");
  for (int i = 1; i < nLines; ++i) lines += "\nM";
  dc.DrawText(lines, &text, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
  // DT_CALCRECT shrank the rectangle to the width of one "M"; the wanted width is put back.
  text.right = text.left + nWidth;

  const CSize label = dc.GetTextExtent(m_strCancelLabel + "  ");
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
  const int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
  const CSize button(label.cx + 4 * cxEdge, label.cy + 3 * cyEdge);
  const CRect cancel(text.right - button.cx, text.bottom + kMargin, text.right,
                     text.bottom + kMargin + button.cy);
  CRect bar(0, 0, 0, 0);
  if (m_bShowBar) {
    // The bar shares the button's row: it stops a margin short of a visible button, else runs to
    // the text's right edge.
    const int right = CancelButtonShown() ? cancel.left - kMargin : cancel.right;
    bar = CRect(text.left, cancel.top + cyEdge, right, cancel.bottom - cyEdge);
  }

  // Client: the text's width plus margins, its height plus the button row and three margins.
  CRect window(0, 0, text.Width() + 2 * kMargin, text.Height() + button.cy + 3 * kMargin);
  ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
  // Changes the size only; CreatePopup centres the window afterwards and SetText shifts it.
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  m_text.MoveWindow(&text, TRUE);
  m_bar.MoveWindow(&bar, TRUE);
  if (CancelButtonShown())
    m_cancel.MoveWindow(&cancel, TRUE);
  else
    m_cancel.MoveWindow(0, 0, 0, 0, TRUE);
}

BOOL CProgressPopupWnd::ShowModal(LPCTSTR lpszTitle, BOOL bSmooth) {
  // The caption given stays the caption the percentage is shown after.
  if (lpszTitle != nullptr && m_hWnd == nullptr) m_strTitle = lpszTitle;
  if (m_hWnd == nullptr && !CreatePopup(nullptr, lpszTitle, bSmooth)) return FALSE;
  // Climbs the owners while they are enabled. With a dialog over an already disabled main window
  // it stops at the dialog, so EndModal later enables the dialog alone.
  CWnd* ancestor = this;
  for (CWnd* parent = ancestor->GetParent(); parent != nullptr && parent->IsWindowEnabled();
       parent = parent->GetParent())
    ancestor = parent;
  if (ancestor != this) {
    ancestor->EnableWindow(FALSE);
    m_pDisabledAncestor = ancestor;
  }
  EnableWindow(TRUE);
  m_bModal = TRUE;
  if (::GetFocus() != m_hWnd) SetFocus();
  return TRUE;
}

void CProgressPopupWnd::SetRange(int nLower, int nUpper, int nStep) {
  if (m_hWnd == nullptr) return;
  m_bar.SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
  // Kept beside the bar's own range because SetPos works out the caption's percentage from them.
  m_nLower = nLower;
  m_nUpper = nUpper;
  m_nStep = nStep;
  m_bar.SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep), 0);
}

int CProgressPopupWnd::SetPos(int nPos) {
  if (m_hWnd == nullptr) return m_nLastPos;
  Show();
  m_nLastPos = nPos;
  const int percent = Percentage(nPos, m_nLower, m_nUpper);
  // The caption is rewritten only when the figure changes: with a range of 0 to 1000, positions 5
  // to 14 all show 1%. The initial -1 lets a first 0% through.
  if (percent != m_nLastPercent) {
    m_nLastPercent = percent;
    CString caption;
    caption.Format("%s [%d%%]", m_strTitle.GetString(), percent);
    SetWindowText(caption);
  }
  return static_cast<int>(m_bar.SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}

void CProgressPopupWnd::SetText(LPCTSTR lpszText) {
  if (m_hWnd == nullptr) return;
  // A line wider than the text's room widens the popup (never narrows it, so it does not jump
  // while counts change), up to kWidestText.
  CClientDC dc(this);
  CFont* oldFont = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
  int widest = 0;
  const CString text(lpszText != nullptr ? lpszText : "");
  // Measures line by line; "ab\ncd" is cut at 2 and 5, then start is 6 and the loop ends. Empty
  // text still takes one pass.
  for (int start = 0; start <= text.GetLength();) {
    int end = text.Find('\n', start);
    if (end < 0) end = text.GetLength();
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text.Mid(start, end - start)).cx));
    start = end + 1;
  }
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  const int wanted = std::min(kWidestText, widest + 4);
  // Layout stores the new width, so later texts are compared with the widened room.
  if (wanted > m_nTextWidth) {
    CRect before;
    GetWindowRect(&before);
    Layout(m_nLines, wanted);
    CRect after;
    GetWindowRect(&after);
    // Grown about its centre, where it was placed.
    SetWindowPos(nullptr, before.CenterPoint().x - after.Width() / 2, after.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_text.SetWindowText(lpszText);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the format came as a CFormatText
void ProgressWndSetTextValues(CProgressPopupWnd* pWnd, CFormatText format, ...) {
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return;
  char buffer[512];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 511 characters and the terminator.
  std::vsnprintf(buffer, sizeof buffer, format.GetText(), args);
  va_end(args);
  pWnd->SetText(buffer);
}
#pragma GCC diagnostic pop

void CProgressPopupWnd::PumpMessages(BOOL bCancelOnEscape) {
  MSG msg;
  // Only peeks, so AfxPumpMessage below still takes and dispatches the same message.
  while (!m_bCancelled && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (bCancelOnEscape && msg.message == WM_CHAR && msg.wParam == VK_ESCAPE) OnCancel();
    // msg.pt is in screen coordinates, as is the button's rectangle. A button laid out at zero
    // size can't be hit.
    if (m_bModal && msg.message == WM_LBUTTONUP && m_cancel.GetSafeHwnd() != nullptr) {
      CRect button;
      m_cancel.GetWindowRect(&button);
      if (button.PtInRect(msg.pt)) OnCancel();
    }
    // False means WM_QUIT was taken; it is posted again so that the outer message loop ends too.
    if (!AfxPumpMessage()) {
      ::PostQuitMessage(0);
      return;
    }
  }
}

void CProgressPopupWnd::Show() {
  if (m_hWnd == nullptr || IsWindowVisible()) return;
  ModifyStyle(0, WS_VISIBLE);
  ShowWindow(SW_SHOWNA);
  // Paints at once, since the working code may not pump messages for a while.
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CProgressPopupWnd::Hide() {
  if (m_hWnd == nullptr || !IsWindowVisible()) return;
  ShowWindow(SW_HIDE);
  ModifyStyle(WS_VISIBLE, 0);
}

BOOL CProgressPopupWnd::OnEraseBkgnd(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  CBrush face(::GetSysColor(COLOR_BTNFACE));
  CBrush* old = pDC->SelectObject(&face);
  pDC->PatBlt(clip.left, clip.top, clip.Width(), clip.Height(), PATCOPY);
  // The brush must be out of the DC before its destructor deletes it.
  pDC->SelectObject(old);
  return TRUE;
}

// Nothing here clears the flag, so a cancelled popup pumps no more. The close is posted, not done
// here, because this runs inside message handling; the ancestor stays disabled until the popup is
// destroyed.
void CProgressPopupWnd::OnCancel() {
  m_bCancelled = TRUE;
  Hide();
  if (m_bModal) PostMessage(WM_CLOSE);
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && ::IsWindow(main->GetSafeHwnd()))
    main->SetForegroundWindow();
}

CLoadProgressWnd::CLoadProgressWnd(CWnd* pOwner, LPCTSTR lpszTitle, BOOL bShowBar, BOOL bSmooth)
    : CProgressPopupWnd(bShowBar) {
  m_strTitle = lpszTitle;
  // Called from this constructor, not the base's, because Layout needs this class's
  // CancelButtonShown. A failure is not reported: the popup then has no window. The owner stays
  // enabled.
  CreatePopup(pOwner, lpszTitle, bSmooth);
}

CLoadProgressWnd::~CLoadProgressWnd() = default;

CAddFilesProgressWnd::CAddFilesProgressWnd(BOOL bShowBar) : CProgressPopupWnd(bShowBar) {}

CAddFilesProgressWnd::~CAddFilesProgressWnd() = default;
