/*
 * Draws a bar from up to four whole-bar pictures and turns mouse and keyboard input into posted
 * notify messages. Load swaps in pictures, rectangles and tips; a ButtonSet then holds the hot,
 * pressed and enabled state, and the lists it returns to the mouse handlers go to Repaint, which
 * invalidates those rectangles for OnPaint. The keyboard button is kept apart in m_nFocus and is
 * reported without going through a press. Tips follow the hot button through two timers, and
 * HideTip brings both timers and tip back to rest.
 */
#include "modules/buttonbar/CoolButtonBar.h"

#include <algorithm>

#include "modules/buttonbar/SkinPicture.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"

using pictavo::buttonbar::ButtonLook;

namespace {

// The pointer rests this long on a button before its tip shows; the tip goes after a while
// even if the pointer stays.
constexpr UINT_PTR kTipShowTimer = 0x7C01;
constexpr UINT_PTR kTipHideTimer = 0x7C02;
constexpr UINT kTipShowDelayMs = 400;
constexpr UINT kTipHideDelayMs = 5000;
// The skin loaders cap their bars at 100 buttons; anything far beyond is a damaged skin.
constexpr int kMaxButtons = 1000;

// A null handle or a failed query gives 0 by 0, which makes GetSize fall back to the buttons'
// bounds.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

IMPLEMENT_DYNAMIC(CCoolButtonBar, CStatic)

BEGIN_MESSAGE_MAP(CCoolButtonBar, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCHITTEST()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_TIMER()
ON_WM_ENABLE()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CCoolButtonBar::BitmapDeleter::operator()(HBITMAP bitmap) const {
  DeleteObject(bitmap);
}

CCoolButtonBar::CCoolButtonBar() = default;
CCoolButtonBar::~CCoolButtonBar() = default;

// A count of 0 is a valid empty bar and may come with null rectangles; 1 to 1000 buttons need
// them.
bool CCoolButtonBar::ValidDefinition(int nCount, const RECT* pRects) {
  return nCount >= 0 && nCount <= kMaxButtons && (nCount == 0 || pRects != nullptr);
}

BOOL CCoolButtonBar::Init(int nCount, const RECT* pRects, const CString* pStatePaths, const CString* pTips) {
  const bool wasDefined = m_bInitialized;
  const BOOL loaded = Load(nCount, pRects, pStatePaths, pTips);
  if (m_bInitialized && !wasDefined) m_nReloads = 0;
  return loaded;
}

BOOL CCoolButtonBar::OnBitmapChanged(int nCount, const RECT* pRects, const CString* pStatePaths,
                                     const CString* pTips) {
  // Read before Load, which sets the flag itself. A first definition made here leaves the count at
  // 0; the next valid call makes it 1, even if its normal picture fails to load.
  const bool wasDefined = m_bInitialized;
  const BOOL loaded = Load(nCount, pRects, pStatePaths, pTips);
  // A bar first defined by a reload is defined all the same; only a defined one counts reloads.
  if (wasDefined && ValidDefinition(nCount, pRects)) ++m_nReloads;
  return loaded;
}

CRect CCoolButtonBar::GetButtonRect(int nButton) const {
  return m_buttons.IsValid(nButton) ? CRect(m_buttons.Rect(nButton)) : CRect();
}

CString CCoolButtonBar::GetButtonTip(int nButton) const {
  return m_buttons.IsValid(nButton) ? m_tips[static_cast<size_t>(nButton)] : CString();
}

CString CCoolButtonBar::GetStatePath(int nState) const {
  return nState >= 0 && nState < stateCount ? m_statePaths[nState] : CString();
}

// Bad arguments return before anything is touched. After that the buttons, paths and tips are
// taken whatever happens to the pictures, and the result tells only whether the normal picture was
// loaded.
BOOL CCoolButtonBar::Load(int nCount, const RECT* pRects, const CString* pStatePaths, const CString* pTips) {
  if (!ValidDefinition(nCount, pRects)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The tip and a held press refer to the old buttons by index, so both end before the buttons are
  // replaced. Giving up the capture sends WM_CAPTURECHANGED, and its handler cancels the press.
  HideTip();
  if (GetCapture() == this) ReleaseCapture();

  Bitmap loaded[stateCount];
  DWORD normalError = ERROR_SUCCESS;
  for (int state = 0; state < stateCount; ++state) {
    if (!pStatePaths || pStatePaths[state].IsEmpty()) continue;
    loaded[state].reset(
        pictavo::skin::LoadSkinPicture(pStatePaths[state], LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    // The error is read at once because the loads that follow may overwrite it. Other states fail
    // silently, since StateBitmap replaces them with the normal picture.
    if (state == stateNormal && !loaded[state]) normalError = GetLastError();
  }
  // Reached with no error code when no path was given for the normal picture.
  if (!loaded[stateNormal] && normalError == ERROR_SUCCESS) normalError = ERROR_FILE_NOT_FOUND;
  // Moving a new handle in deletes the old bitmap, and a state that was not loaded becomes null,
  // so no picture of the previous skin stays behind.
  for (int state = 0; state < stateCount; ++state) m_bitmaps[state] = std::move(loaded[state]);
  m_bitmapSize = BitmapSize(m_bitmaps[stateNormal].get());

  for (int state = 0; state < stateCount; ++state)
    m_statePaths[state] = pStatePaths ? pStatePaths[state] : CString();
  m_bInitialized = TRUE;
  // With a count of 0 the null pointer simply makes an empty range. Reset also clears the hot and
  // pressed indexes.
  m_buttons.Reset(std::vector<RECT>(pRects, pRects + nCount));
  FollowTabStop();
  m_tips.assign(static_cast<size_t>(nCount), CString());
  if (pTips)
    for (int i = 0; i < nCount; ++i) m_tips[static_cast<size_t>(i)] = pTips[i];

  if (GetSafeHwnd()) Invalidate(FALSE);
  if (normalError != ERROR_SUCCESS) {
    // Set last, because the window calls above may have changed the last error.
    SetLastError(normalError);
    return FALSE;
  }
  return TRUE;
}

void CCoolButtonBar::SetNotifyMessage(HWND hWndNotify, UINT nMessage) {
  m_hWndNotify = hWndNotify;
  m_nNotifyMessage = nMessage;
}

void CCoolButtonBar::EnableToolTip(UINT nStringId) {
  m_bTipsOn = nStringId != 0;
  m_strDefaultTip.Empty();
  // If the string cannot be loaded the tips stay on with an empty default, so buttons with a tip
  // of their own still show it.
  if (m_bTipsOn && !m_strDefaultTip.LoadString(nStringId)) m_strDefaultTip.Empty();
  if (!m_bTipsOn) HideTip();
}

CSize CCoolButtonBar::GetSize() const {
  if (m_bitmapSize.cx > 0 && m_bitmapSize.cy > 0) return CSize(m_bitmapSize.cx, m_bitmapSize.cy);
  const RECT bounds = m_buttons.Bounds();
  // The far edges are used, not width and height, because buttons are drawn at their distance from
  // the bar's origin: buttons spanning x 10 to 50 need a bar 50 wide.
  return CSize(bounds.right, bounds.bottom);
}

BOOL CCoolButtonBar::EnableButton(int nIndex, BOOL bRedraw) {
  if (!m_buttons.SetEnabled(nIndex, true)) return FALSE;
  FollowTabStop();
  if (bRedraw) Repaint({nIndex}, true);
  return TRUE;
}

// The bar is a Tab stop while one of its buttons takes a press: a stop on a bar of disabled
// buttons (Stop while nothing plays) would show the focus nowhere.
void CCoolButtonBar::FollowTabStop() {
  // Without a window there is no style to change; PreSubclassWindow makes up for it later.
  if (!GetSafeHwnd()) return;
  if (EnabledFrom(-1, 1) >= 0)
    ModifyStyle(0, WS_TABSTOP);
  else
    ModifyStyle(WS_TABSTOP, 0);
}

BOOL CCoolButtonBar::DisableButton(int nIndex, BOOL bRedraw) {
  // Must be read first, as SetEnabled clears the pressed index of a button it disables.
  const bool wasPressed = m_buttons.Pressed() == nIndex;
  if (!m_buttons.SetEnabled(nIndex, false)) return FALSE;
  FollowTabStop();
  if (wasPressed && GetCapture() == this) ReleaseCapture();
  if (m_nTipButton == nIndex) HideTip();
  if (bRedraw) Repaint({nIndex}, true);
  return TRUE;
}

void CCoolButtonBar::EnableAllButtons(BOOL bRedraw) {
  // Each button changes without a repaint, then the whole bar is redrawn once.
  for (int i = 0; i < m_buttons.Count(); ++i) EnableButton(i, FALSE);
  if (bRedraw && GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CCoolButtonBar::DisableAllButtons(BOOL bRedraw) {
  for (int i = 0; i < m_buttons.Count(); ++i) DisableButton(i, FALSE);
  if (bRedraw && GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Indexes out of range are skipped, so callers may pass -1 for no button. With `now` the paint
// happens before the call returns, else with the next WM_PAINT.
void CCoolButtonBar::Repaint(const std::vector<int>& buttons, bool now) {
  if (!GetSafeHwnd()) return;
  for (int index : buttons)
    if (m_buttons.IsValid(index)) InvalidateRect(&m_buttons.Rect(index), FALSE);
  if (now) UpdateWindow();
}

HBITMAP CCoolButtonBar::StateBitmap(ButtonLook look) const {
  int state = stateNormal;
  switch (look) {
    case ButtonLook::kNormal:
      state = stateNormal;
      break;
    case ButtonLook::kHot:
      state = stateHighlighted;
      break;
    case ButtonLook::kPressed:
      state = stateClicked;
      break;
    case ButtonLook::kDisabled:
      state = stateDisabled;
      break;
  }
  // Still null when the normal picture is missing too; OnPaint then skips the button.
  return m_bitmaps[state] ? m_bitmaps[state].get() : m_bitmaps[stateNormal].get();
}

void CCoolButtonBar::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;

  // Composed off screen so a hot button never flickers through the background.
  HDC target = paint.m_hDC;
  HDC canvas = CreateCompatibleDC(target);
  HBITMAP buffer = CreateCompatibleBitmap(target, client.Width(), client.Height());
  HGDIOBJ oldBuffer = SelectObject(canvas, buffer);

  // Past the pictures the bar shows its parent's background, as the static it replaces did.
  HBRUSH background = nullptr;
  if (HWND parent = ::GetParent(m_hWnd))
    background = reinterpret_cast<HBRUSH>(::SendMessage(
        parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(canvas), reinterpret_cast<LPARAM>(m_hWnd)));
  // The brush belongs to the parent or the system, so it is not deleted here.
  FillRect(canvas, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));

  HDC source = CreateCompatibleDC(target);
  if (HBITMAP normal = m_bitmaps[stateNormal].get()) {
    HGDIOBJ old = SelectObject(source, normal);
    BitBlt(canvas, 0, 0, m_bitmapSize.cx, m_bitmapSize.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
  }
  const bool windowEnabled = IsWindowEnabled() != FALSE;
  for (int i = 0; i < m_buttons.Count(); ++i) {
    const ButtonLook look = m_buttons.LookOf(i, windowEnabled);
    if (look == ButtonLook::kNormal) continue;  // already there with the whole normal picture
    HBITMAP picture = StateBitmap(look);
    if (!picture) continue;
    const RECT& r = m_buttons.Rect(i);
    HGDIOBJ old = SelectObject(source, picture);
    // Source and target use the same coordinates, since each state picture shows the whole bar: a
    // button at x 40 to 80 is copied from x 40 to 80.
    BitBlt(canvas, r.left, r.top, r.right - r.left, r.bottom - r.top, source, r.left, r.top, SRCCOPY);
    SelectObject(source, old);
  }
  DeleteDC(source);
  if (::GetFocus() == m_hWnd && m_buttons.IsValid(m_nFocus)) {
    RECT focus = m_buttons.Rect(m_nFocus);
    InflateRect(&focus, -2, -2);
    // The parent may have set its own colours on the canvas while answering WM_CTLCOLORSTATIC, so
    // they are set again for the focus frame.
    SetTextColor(canvas, RGB(0, 0, 0));
    SetBkColor(canvas, RGB(255, 255, 255));
    DrawFocusRect(canvas, &focus);
  }

  BitBlt(target, 0, 0, client.Width(), client.Height(), canvas, 0, 0, SRCCOPY);
  // The buffer must be out of the DC before it is deleted, as GDI does not delete a selected
  // bitmap.
  SelectObject(canvas, oldBuffer);
  DeleteObject(buffer);
  DeleteDC(canvas);
}

BOOL CCoolButtonBar::OnEraseBkgnd(CDC*) {
  return TRUE;  // the paint covers everything
}

LRESULT CCoolButtonBar::OnNcHitTest(CPoint) {
  // A template's static without SS_NOTIFY would let the mouse through.
  return HTCLIENT;
}

void CCoolButtonBar::OnMouseMove(UINT, CPoint point) {
  // Windows reports a leave once per request, so tracking is asked for again on the first move
  // after each leave. If the request fails the flag stays false and the next move retries.
  if (!m_bTrackingLeave) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    m_bTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  Repaint(m_buttons.MouseMove(point), false);
  UpdateTip();
}

void CCoolButtonBar::OnMouseLeave() {
  m_bTrackingLeave = false;
  Repaint(m_buttons.MouseLeave(), false);
  HideTip();
}

void CCoolButtonBar::OnLButtonDown(UINT, CPoint point) {
  HideTip();
  int pressed = -1;
  Repaint(m_buttons.Press(point, &pressed), true);
  // Capture is taken only for a real press. It brings the button-up here even when the pointer has
  // left the bar, so the press always gets its end.
  if (pressed >= 0) SetCapture();
}

void CCoolButtonBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  OnLButtonDown(nFlags, point);  // a quick second click is a click too
}

void CCoolButtonBar::OnLButtonUp(UINT, CPoint point) {
  int clicked = -1;
  // Release has to run before the capture is given up: the resulting WM_CAPTURECHANGED cancels an
  // open press, and the click would be lost.
  Repaint(m_buttons.Release(point, &clicked), true);
  if (GetCapture() == this) ReleaseCapture();
  // Posted, so the owner acts after the bar has settled and may freely disable or hide it.
  if (clicked >= 0 && m_nNotifyMessage != 0 && ::IsWindow(m_hWndNotify))
    ::PostMessage(m_hWndNotify, m_nNotifyMessage, static_cast<WPARAM>(clicked), 0);
}

void CCoolButtonBar::OnCaptureChanged(CWnd* pWnd) {
  // After a normal button-up the press is already over and Cancel returns an empty list; it
  // matters when another window takes the capture midway.
  if (pWnd != this) Repaint(m_buttons.Cancel(), false);
}

void CCoolButtonBar::OnEnable(BOOL) {
  HideTip();
  // LookOf shows every button as disabled in a disabled window, so the whole bar changes.
  Invalidate(FALSE);
}

void CCoolButtonBar::OnDestroy() {
  // Done while the window still exists, because HideTip needs the handle to kill the timers.
  HideTip();
  m_tip.Destroy();
  m_buttons.Cancel();
  m_buttons.MouseLeave();
  m_bTrackingLeave = false;
  CStatic::OnDestroy();
}

// MFC calls this with the handle attached, for created and subclassed windows alike, so buttons
// given before the window existed now decide the tab stop.
void CCoolButtonBar::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  FollowTabStop();
}

LRESULT CCoolButtonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) {
    // Enter presses the focused button, as on a push button with the focus.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Without this the dialog would use the arrow keys to move between controls. Tab and Escape
    // are not claimed and keep their meaning in the dialog; lParam is null when the query concerns
    // no particular message.
    UINT code = DLGC_WANTARROWS;
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
    return code;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

int CCoolButtonBar::EnabledFrom(int nFrom, int nStep) const {
  if (nStep == 0) return m_buttons.IsEnabled(nFrom) ? nFrom : -1;
  // The search starts one step past nFrom and does not wrap: -1 with +1 tries button 0 first,
  // Count() with -1 the last. With button 1 of three disabled, 0 with +1 gives 2.
  for (int i = nFrom + nStep; i >= 0 && i < m_buttons.Count(); i += nStep)
    if (m_buttons.IsEnabled(i)) return i;
  return -1;
}

void CCoolButtonBar::MoveFocus(int nButton) {
  // A search without a result gives -1, so an arrow key at the end of the bar leaves the focus
  // where it is.
  if (nButton < 0 || nButton == m_nFocus) return;
  const int old = m_nFocus;
  m_nFocus = nButton;
  Repaint({old, nButton}, false);
}

void CCoolButtonBar::PressFocused() {
  // The button may have been disabled after the focus reached it; IsEnabled also turns down -1.
  if (!m_buttons.IsEnabled(m_nFocus) || !IsWindowEnabled()) return;
  if (m_nNotifyMessage != 0 && ::IsWindow(m_hWndNotify))
    ::PostMessage(m_hWndNotify, m_nNotifyMessage, static_cast<WPARAM>(m_nFocus), 0);
}

void CCoolButtonBar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_LEFT:
    case VK_UP:
      // With no focused button the search starts past the end and finds the last enabled one.
      // Going right needs no such case, as -1 already lies before button 0.
      MoveFocus(EnabledFrom(m_nFocus < 0 ? m_buttons.Count() : m_nFocus, -1));
      return;
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocus(EnabledFrom(m_nFocus, 1));
      return;
    case VK_HOME:
      MoveFocus(EnabledFrom(-1, 1));
      return;
    case VK_END:
      MoveFocus(EnabledFrom(m_buttons.Count(), -1));
      return;
    case VK_SPACE:
      // Only noted here; the press comes with the key-up, so the auto-repeat of a held Space does
      // nothing.
      m_bSpaceDown = true;
      return;
    case VK_RETURN:
      // Held, Enter presses once (Space presses as it is let go).
      if ((nFlags & KF_REPEAT) == 0) PressFocused();
      return;
    default:
      CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CCoolButtonBar::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The flag keeps out a Space that went down in another control and was let go here.
  if (nChar == VK_SPACE && m_bSpaceDown) {
    m_bSpaceDown = false;
    PressFocused();
    return;
  }
  CStatic::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CCoolButtonBar::OnSetFocus(CWnd* pOldWnd) {
  CStatic::OnSetFocus(pOldWnd);
  // The focus lands on the button it was on, or on the first one that takes clicks.
  if (EnabledFrom(m_nFocus, 0) < 0) m_nFocus = EnabledFrom(-1, 1);
  Repaint({m_nFocus}, false);
}

void CCoolButtonBar::OnKillFocus(CWnd* pNewWnd) {
  CStatic::OnKillFocus(pNewWnd);
  // A Space let go after the focus has moved on must not count when the focus returns.
  m_bSpaceDown = false;
  Repaint({m_nFocus}, false);
}

CString CCoolButtonBar::TipOf(int index) const {
  if (!m_bTipsOn || !m_buttons.IsValid(index)) return CString();
  const CString& own = m_tips[static_cast<size_t>(index)];
  return own.IsEmpty() ? m_strDefaultTip : own;
}

void CCoolButtonBar::UpdateTip() {
  const int hot = m_buttons.Pressed() >= 0 ? -1 : m_buttons.Hot();
  // Moves within one button end here, so they neither restart the delay nor hide a tip that is up.
  if (hot == m_nTipButton) return;
  // Asked before HideTip, which takes the tip down.
  const bool wasShowing = m_tip.IsVisible();
  HideTip();
  if (TipOf(hot).IsEmpty()) return;
  m_nTipButton = hot;
  if (wasShowing) {
    // Moving along the bar with a tip up names the next button at once.
    OnTimer(kTipShowTimer);
  } else {
    SetTimer(kTipShowTimer, kTipShowDelayMs, nullptr);
  }
}

void CCoolButtonBar::HideTip() {
  // KillTimer does not remove a WM_TIMER already queued; with -1 such a message finds no text and
  // shows nothing.
  m_nTipButton = -1;
  if (GetSafeHwnd()) {
    KillTimer(kTipShowTimer);
    KillTimer(kTipHideTimer);
  }
  m_tip.Hide();
}

void CCoolButtonBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTipHideTimer) {
    KillTimer(kTipHideTimer);
    // m_nTipButton is kept, so the tip does not come back while the pointer stays on that button.
    m_tip.Hide();
    return;
  }
  if (nIDEvent != kTipShowTimer) {
    CStatic::OnTimer(nIDEvent);
    return;
  }
  // Timers repeat until killed, and this one should fire once.
  KillTimer(kTipShowTimer);
  const CString text = TipOf(m_nTipButton);
  // The hot button may have changed or the bar been hidden during the delay.
  if (text.IsEmpty() || m_nTipButton != m_buttons.Hot() || !IsWindowVisible()) return;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  if (m_tip.Show(m_hWnd, text, cursor)) SetTimer(kTipHideTimer, kTipHideDelayMs, nullptr);
}
