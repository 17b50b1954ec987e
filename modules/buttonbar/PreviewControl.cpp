/*
 * Draws a fixed 200 by 172 pad of 17 keys under a time display and reports clicks to a notify
 * window as key codes from 1 to 17. A ButtonSet holds the keys at index code minus 1; the mouse
 * handlers feed it and invalidate the keys it returns, and OnPaint draws the pad anew from that
 * state. The public methods take codes, while Repaint and DrawKey take indexes.
 */
#include "modules/buttonbar/PreviewControl.h"

#include "platform/gdi/Gdi.h"

using pictavo::buttonbar::ButtonLook;

namespace {

constexpr SIZE kPadSize{200, 172};
constexpr RECT kTimeRect{8, 6, 192, 26};
constexpr COLORREF kPadColor = RGB(48, 48, 52);

// Key rectangles by code - 1.
std::vector<RECT> KeyRects() {
  // The order fixes the codes: DrawKey and the notify message work them out from the index, so an
  // entry put in between would shift all later keys.
  std::vector<RECT> rects = {
      {78, 32, 122, 56},     // 1 up
      {78, 88, 122, 112},    // 2 down
      {30, 60, 74, 84},      // 3 left
      {126, 60, 170, 84},    // 4 right
      {78, 60, 122, 84},     // 5 OK
      {30, 118, 74, 138},    // 6 play
      {78, 118, 122, 138},   // 7 menu
      {126, 118, 170, 138},  // 8 stop
  };
  // Nine keys, 19 wide with gaps of 2, take codes 9 to 17: the first spans x 8 to 27, the last 176
  // to 195.
  for (int album = 0; album < 9; ++album)
    rects.push_back(RECT{8 + 21 * album, 146, 8 + 21 * album + 19, 166});
  return rects;
}

COLORREF FaceColor(ButtonLook look) {
  switch (look) {
    case ButtonLook::kHot:
      return RGB(112, 116, 150);
    case ButtonLook::kPressed:
      return RGB(36, 40, 70);
    case ButtonLook::kDisabled:
      return RGB(68, 68, 72);
    case ButtonLook::kNormal:
      break;
  }
  return RGB(92, 92, 100);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPreviewControl, CStatic)

BEGIN_MESSAGE_MAP(CPreviewControl, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCHITTEST()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CPreviewControl::CPreviewControl() : m_strTime("00:00:00") {
  // The keys exist from construction on, so they can be enabled or disabled before there is a
  // window.
  m_keys.Reset(KeyRects());
}

CPreviewControl::~CPreviewControl() = default;

void CPreviewControl::SetNotifyMessage(HWND hWndNotify, UINT nMessage) {
  m_hWndNotify = hWndNotify;
  m_nNotifyMessage = nMessage;
}

CSize CPreviewControl::GetSize() const {
  return CSize(kPadSize.cx, kPadSize.cy);
}

void CPreviewControl::ShowPlayTime(const CString& strTime) {
  // An unchanged text costs no repaint, and a new one repaints only the time strip.
  if (strTime == m_strTime) return;
  m_strTime = strTime;
  if (GetSafeHwnd()) InvalidateRect(&kTimeRect, FALSE);
}

void CPreviewControl::SetKeyWords(const CString& strOk, const CString& strPlay, const CString& strMenu,
                                  const CString& strStop) {
  // The order matches codes 5 to 8, from which DrawKey takes its word index. An empty word leaves
  // the earlier one in place.
  const CString* words[] = {&strOk, &strPlay, &strMenu, &strStop};
  for (int i = 0; i < 4; ++i)
    if (!words[i]->IsEmpty()) m_keyWords[i] = *words[i];
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

BOOL CPreviewControl::EnableButton(int nCode, BOOL bRedraw) {
  // Code 0 becomes index -1, which SetEnabled refuses like any code above 17.
  if (!m_keys.SetEnabled(nCode - 1, true)) return FALSE;
  if (bRedraw) Repaint({nCode - 1}, true);
  return TRUE;
}

BOOL CPreviewControl::DisableButton(int nCode, BOOL bRedraw) {
  // Read before SetEnabled, which clears the pressed index.
  const bool wasPressed = m_keys.Pressed() == nCode - 1;
  if (!m_keys.SetEnabled(nCode - 1, false)) return FALSE;
  if (wasPressed && GetCapture() == this) ReleaseCapture();
  if (bRedraw) Repaint({nCode - 1}, true);
  return TRUE;
}

void CPreviewControl::EnableAllButtons(BOOL bRedraw) {
  m_keys.SetAllEnabled(true);
  if (bRedraw && GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CPreviewControl::DisableAllButtons(BOOL bRedraw) {
  // This must come first: once all keys are disabled none counts as pressed, and the capture would
  // not be released.
  if (m_keys.Pressed() >= 0 && GetCapture() == this) ReleaseCapture();
  m_keys.SetAllEnabled(false);
  if (bRedraw && GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CPreviewControl::Repaint(const std::vector<int>& keys, bool now) {
  if (!GetSafeHwnd()) return;
  for (int index : keys)
    if (m_keys.IsValid(index)) InvalidateRect(&m_keys.Rect(index), FALSE);
  if (now) UpdateWindow();
}

// Draws the face, then an arrow head for codes 1 to 4 or a text for the rest. The old pen and
// brush go back into the DC before the new ones are deleted, because GDI does not delete selected
// objects.
void CPreviewControl::DrawKey(HDC dc, int index, ButtonLook look) const {
  RECT r = m_keys.Rect(index);
  HBRUSH face = CreateSolidBrush(FaceColor(look));
  HPEN rim = CreatePen(PS_SOLID, 1, look == ButtonLook::kHot ? RGB(200, 204, 240) : RGB(24, 24, 28));
  HGDIOBJ oldBrush = SelectObject(dc, face);
  HGDIOBJ oldPen = SelectObject(dc, rim);
  RoundRect(dc, r.left, r.top, r.right, r.bottom, 8, 8);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(rim);
  DeleteObject(face);

  const COLORREF ink = look == ButtonLook::kDisabled ? RGB(120, 120, 124) : RGB(240, 240, 240);
  const int code = index + 1;
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  if (code <= 4) {
    // Direction keys carry an arrow head.
    POINT arrow[3];
    switch (code) {
      case 1:
        // For the up key, centred at 100,44, this gives the tip at 100,39 and the base from 94,48
        // to 106,48.
        arrow[0] = {cx, cy - 5}, arrow[1] = {cx - 6, cy + 4}, arrow[2] = {cx + 6, cy + 4};
        break;
      case 2:
        arrow[0] = {cx, cy + 5}, arrow[1] = {cx - 6, cy - 4}, arrow[2] = {cx + 6, cy - 4};
        break;
      case 3:
        arrow[0] = {cx - 5, cy}, arrow[1] = {cx + 4, cy - 6}, arrow[2] = {cx + 4, cy + 6};
        break;
      default:
        arrow[0] = {cx + 5, cy}, arrow[1] = {cx - 4, cy - 6}, arrow[2] = {cx - 4, cy + 6};
        break;
    }
    HBRUSH brush = CreateSolidBrush(ink);
    HGDIOBJ old = SelectObject(dc, brush);
    // The DC's default pen would draw a black outline round the arrow head.
    HGDIOBJ oldPenArrow = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldPenArrow);
    SelectObject(dc, old);
    DeleteObject(brush);
    return;
  }
  // Code 9 gives '1' and code 17 gives '9'. For codes 5 to 8 the character is not used, as the
  // label comes from words 0 to 3.
  char digit[2] = {static_cast<char>('1' + (code - 9)), 0};
  const char* label = code <= 8 ? m_keyWords[code - 5].GetString() : digit;
  SetTextColor(dc, ink);
  DrawText(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CPreviewControl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  HDC target = paint.m_hDC;
  HDC canvas = CreateCompatibleDC(target);
  HBITMAP buffer = CreateCompatibleBitmap(target, client.Width(), client.Height());
  HGDIOBJ oldBuffer = SelectObject(canvas, buffer);
  HGDIOBJ oldFont = SelectObject(canvas, GetStockObject(DEFAULT_GUI_FONT));
  // Lets the key faces show through behind the labels.
  SetBkMode(canvas, TRANSPARENT);

  pictavo::gdi::FillSolidRect(canvas, client, kPadColor);
  pictavo::gdi::FillSolidRect(canvas, kTimeRect, RGB(0, 0, 0));
  RECT time = kTimeRect;
  SetTextColor(canvas, RGB(80, 230, 120));
  DrawText(canvas, m_strTime, m_strTime.GetLength(), &time,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  const bool windowEnabled = IsWindowEnabled() != FALSE;
  // All keys are drawn each time, but the paint DC clips the final copy to the invalidated area.
  for (int i = 0; i < m_keys.Count(); ++i) DrawKey(canvas, i, m_keys.LookOf(i, windowEnabled));

  BitBlt(target, 0, 0, client.Width(), client.Height(), canvas, 0, 0, SRCCOPY);
  // Both old objects are put back before the DC goes; the font is a stock object and needs no
  // deletion.
  SelectObject(canvas, oldFont);
  SelectObject(canvas, oldBuffer);
  DeleteObject(buffer);
  DeleteDC(canvas);
}

BOOL CPreviewControl::OnEraseBkgnd(CDC*) {
  // OnPaint fills the whole client area, so erasing first would only cause flicker.
  return TRUE;
}

LRESULT CPreviewControl::OnNcHitTest(CPoint) {
  // A static without SS_NOTIFY would otherwise answer that it is transparent, and the mouse
  // messages would go to the parent.
  return HTCLIENT;
}

void CPreviewControl::OnMouseMove(UINT, CPoint point) {
  // A leave is reported once per request, so OnMouseLeave clears the flag and the next move asks
  // again.
  if (!m_bTrackingLeave) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    m_bTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  Repaint(m_keys.MouseMove(point), false);
}

void CPreviewControl::OnMouseLeave() {
  m_bTrackingLeave = false;
  Repaint(m_keys.MouseLeave(), false);
}

void CPreviewControl::OnLButtonDown(UINT, CPoint point) {
  int pressed = -1;
  Repaint(m_keys.Press(point, &pressed), true);
  if (pressed >= 0) SetCapture();
}

void CPreviewControl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // The second press of a quick pair arrives as a double-click message and has to start a press of
  // its own.
  OnLButtonDown(nFlags, point);
}

void CPreviewControl::OnLButtonUp(UINT, CPoint point) {
  int clicked = -1;
  // Ends the press before the capture is released; otherwise OnCaptureChanged would cancel it and
  // no click would come out.
  Repaint(m_keys.Release(point, &clicked), true);
  if (GetCapture() == this) ReleaseCapture();
  // Sent: the owner drives the menu preview before the next key can arrive.
  if (clicked >= 0 && m_nNotifyMessage != 0 && ::IsWindow(m_hWndNotify))
    ::SendMessage(m_hWndNotify, m_nNotifyMessage, static_cast<WPARAM>(clicked + 1), 0);
}

void CPreviewControl::OnCaptureChanged(CWnd* pWnd) {
  if (pWnd != this) Repaint(m_keys.Cancel(), false);
}

void CPreviewControl::OnEnable(BOOL) {
  // All keys look disabled in a disabled window, so the whole pad is repainted.
  Invalidate(FALSE);
}
