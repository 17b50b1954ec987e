// The rebar: band records, the row layout that places every child, the painting of grippers,
// texts and borders, and resizing by a gripper.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/comctl/ReBar.h"
#include "platform/comctl/Support.h"

namespace pictavo::comctl::detail {
namespace {

// Holds the bands in display order and turns that order into rows. Messages that change a band
// edit the vector, often through Apply, and then call Layout, which computes the rectangles,
// places the child windows and notifies the parent when the total height changed. Paint, GripperAt
// and Report read the rectangles the last Layout left, so a changed band needs a Layout before
// they are right. A gripper drag rewrites the requested width of the band before the gripper, and
// CancelDrag puts the saved widths back.
constexpr int kGripper = 12;  // gripper column when a band shows one
constexpr int kPad = 2;       // around a child
constexpr int kRowGap = 2;    // etched line between rows with RBS_BANDBORDERS

// info.cx is the width asked for, rect the space Layout gave, which is often wider for the last
// band of a row. A hidden band keeps the rect and row of its last visible layout, so code that
// reads them has to skip hidden bands first.
struct Band {
  REBARBANDINFO info{};  // lpText points into text
  std::string text;
  RECT rect{};  // laid out
  int row = 0;
};

struct ReBarState : ControlBase {
  std::vector<Band> bands;
  int height = 0;
  int rows = 0;
  int dragging = -1;  // band whose gripper is held
  // The pointer position the next width change is measured from; it moves along with the drag.
  int dragX = 0;
  std::vector<UINT> widthsBeforeDrag;  // what a cancelled gripper drag puts back
};

bool Hidden(const Band& b) {
  return (b.info.fStyle & RBBS_HIDDEN) != 0;
}

// A width given with RBBIM_HEADERSIZE wins over the computed one. Otherwise a text 40 pixels wide
// gives 12 + 40 + 4 = 56 with a gripper and 2 + 40 + 4 = 46 without.
int HeaderWidth(const ReBarState& s, const Band& b) {
  if (b.info.fMask & RBBIM_HEADERSIZE) return static_cast<int>(b.info.cxHeader);
  int width = (b.info.fStyle & RBBS_NOGRIPPER) ? kPad : kGripper;
  if (!b.text.empty()) width += TextExtent(FontOf(s), b.text).cx + 4;
  return width;
}

// The floor Layout and dragging keep to: a header of 56 and a child minimum of 100 give 56 + 100 +
// 4 = 160.
int MinWidth(const ReBarState& s, const Band& b) {
  return HeaderWidth(s, b) + static_cast<int>(b.info.cxMinChild) + 2 * kPad;
}

// cyChild counts only with RBBS_VARIABLEHEIGHT and when it exceeds the minimum: cyMinChild 22 and
// cyChild 30 give 34 with the style and 26 without.
int BandHeight(const Band& b) {
  int child = static_cast<int>(b.info.cyMinChild);
  if ((b.info.fStyle & RBBS_VARIABLEHEIGHT) && b.info.cyChild > b.info.cyMinChild)
    child = static_cast<int>(b.info.cyChild);
  return child + 2 * kPad;
}

void PlaceChild(const ReBarState& s, const Band& b) {
  // The band holds a bare handle, and the child may have been destroyed since it was set.
  if (!b.info.hwndChild || !IsWindow(b.info.hwndChild)) return;
  if (Hidden(b)) {
    ShowWindow(b.info.hwndChild, SW_HIDE);
    return;
  }
  const int left = b.rect.left + HeaderWidth(s, b) + kPad;
  const int height = BandHeight(b) - 2 * kPad;
  // Centres the child in a row that a taller band may have stretched: a child of 22 in a row of 34
  // starts 6 pixels down.
  const int top = b.rect.top + (b.rect.bottom - b.rect.top - height) / 2;
  // The width stops at zero when the header takes the whole band. SWP_SHOWWINDOW brings back a
  // child that was hidden along with its band.
  SetWindowPos(b.info.hwndChild, nullptr, left, top,
               std::max(0, static_cast<int>(b.rect.right) - kPad - left), height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Rows from the band order; the last band of a row reaches the right edge.
void Layout(ReBarState& s, bool notify = true) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  const int width = std::max<int>(client.right, 1);
  const bool borders = (StyleOf(s) & RBS_BANDBORDERS) != 0;
  std::vector<std::vector<size_t>> rows;
  int x = 0;
  for (size_t i = 0; i < s.bands.size(); ++i) {
    const Band& b = s.bands[i];
    // Skipped before the row test, so a hidden band with RBBS_BREAK starts no row.
    if (Hidden(b)) continue;
    const int w = std::max(static_cast<int>(b.info.cx), MinWidth(s, b));
    // The fit is tested with the minimum width, while x adds up the requested ones. In a bar 300
    // wide with x at 200, a band asking for 150 with a minimum of 80 stays on the row; x then
    // becomes 350, the next band wraps, and this one, now last, gets the remaining 100.
    if (rows.empty() || ((b.info.fStyle & RBBS_BREAK) && !rows.back().empty()) ||
        (x + MinWidth(s, b) > width && !rows.back().empty())) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back(i);
    x += w;
  }
  int top = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    int rowHeight = 0;
    // All bands of a row share the height of the tallest one.
    for (size_t i : rows[r]) rowHeight = std::max(rowHeight, BandHeight(s.bands[i]));
    int left = 0;
    for (size_t k = 0; k < rows[r].size(); ++k) {
      Band& b = s.bands[rows[r][k]];
      const bool last = k + 1 == rows[r].size();
      // The last band ignores its requested width but not its minimum, so it can reach past the
      // right edge when the bands before it are wide.
      const int w = last ? std::max(width - left, MinWidth(s, b))
                         : std::max(static_cast<int>(b.info.cx), MinWidth(s, b));
      b.rect = {left, top, left + w, top + rowHeight};
      b.row = static_cast<int>(r);
      left += w;
    }
    // The gap goes between rows only, so it adds nothing below the last one.
    top += rowHeight + (borders && r + 1 < rows.size() ? kRowGap : 0);
  }
  // Hidden bands are included here, because PlaceChild is what hides their child windows.
  for (const Band& b : s.bands) PlaceChild(s, b);
  s.rows = static_cast<int>(rows.size());
  const int old = s.height;
  // Stored before the parent is told, so RB_GETBARHEIGHT answers with the new height inside the
  // handler. If the parent resizes the bar there, WM_SIZE runs a nested Layout that compares with
  // this height and stays silent unless the rows change again. The notification comes last, as the
  // handler may also change the bands.
  s.height = top;
  InvalidateRect(s.hwnd, nullptr, TRUE);
  if (notify && old != s.height) SendSimpleNotify(s, RBN_HEIGHTCHANGE);
}

// The record's fields the mask names; the text and child are copied, never kept as pointers.
void Apply(ReBarState& s, Band& b, const REBARBANDINFO& in) {
  const UINT m = in.fMask;
  if (m & RBBIM_STYLE) b.info.fStyle = in.fStyle;
  if (m & RBBIM_COLORS) {
    b.info.clrFore = in.clrFore;
    b.info.clrBack = in.clrBack;
  }
  // A null text with RBBIM_TEXT set clears the band's text.
  if (m & RBBIM_TEXT) b.text = in.lpText ? in.lpText : "";
  if (m & RBBIM_IMAGE) b.info.iImage = in.iImage;
  if (m & RBBIM_CHILD) {
    // A replaced child is hidden, not destroyed; it stays a child window of the rebar.
    if (b.info.hwndChild && b.info.hwndChild != in.hwndChild && IsWindow(b.info.hwndChild))
      ShowWindow(b.info.hwndChild, SW_HIDE);
    b.info.hwndChild = in.hwndChild;
    // PlaceChild positions the child in the rebar's client coordinates, which holds only if the
    // rebar is its parent.
    if (in.hwndChild && IsWindow(in.hwndChild) && GetParent(in.hwndChild) != s.hwnd)
      SetParent(in.hwndChild, s.hwnd);
  }
  if (m & RBBIM_CHILDSIZE) {
    b.info.cxMinChild = in.cxMinChild;
    b.info.cyMinChild = in.cyMinChild;
    b.info.cyChild = in.cyChild;
    b.info.cyMaxChild = in.cyMaxChild;
    b.info.cyIntegral = in.cyIntegral;
  }
  if (m & RBBIM_SIZE) b.info.cx = in.cx;
  if (m & RBBIM_BACKGROUND) b.info.hbmBack = in.hbmBack;
  if (m & RBBIM_ID) b.info.wID = in.wID;
  if (m & RBBIM_IDEALSIZE) b.info.cxIdeal = in.cxIdeal;
  if (m & RBBIM_LPARAM) b.info.lParam = in.lParam;
  if (m & RBBIM_HEADERSIZE) b.info.cxHeader = in.cxHeader;
  // The bit stays set once a header width was given, and HeaderWidth relies on it to tell a given
  // width, even zero, from none.
  b.info.fMask |= m & RBBIM_HEADERSIZE;
}

// The counterpart of Apply: it fills the fields the caller's mask names and leaves the others as
// they were. The header width is the effective one, whether given or computed.
void Report(const ReBarState& s, const Band& b, REBARBANDINFO& out) {
  const UINT m = out.fMask;
  if (m & RBBIM_STYLE) out.fStyle = b.info.fStyle;
  if (m & RBBIM_COLORS) {
    out.clrFore = b.info.clrFore;
    out.clrBack = b.info.clrBack;
  }
  if ((m & RBBIM_TEXT) && out.lpText && out.cch > 0) {
    // One place is kept for the terminating zero: with cch 5 the text "Search" comes back as
    // "Sear".
    const size_t n = std::min<size_t>(b.text.size(), out.cch - 1);
    b.text.copy(out.lpText, n);
    out.lpText[n] = '\0';
  }
  if (m & RBBIM_IMAGE) out.iImage = b.info.iImage;
  if (m & RBBIM_CHILD) out.hwndChild = b.info.hwndChild;
  if (m & RBBIM_CHILDSIZE) {
    out.cxMinChild = b.info.cxMinChild;
    out.cyMinChild = b.info.cyMinChild;
    out.cyChild = b.info.cyChild;
    out.cyMaxChild = b.info.cyMaxChild;
    out.cyIntegral = b.info.cyIntegral;
  }
  // Gives the laid-out width once there is one, so a band that fills its row reads back wider than
  // the cx that was set. A band not yet laid out reports the cx itself.
  if (m & RBBIM_SIZE)
    out.cx = static_cast<UINT>(b.rect.right > b.rect.left ? b.rect.right - b.rect.left : b.info.cx);
  if (m & RBBIM_BACKGROUND) out.hbmBack = b.info.hbmBack;
  if (m & RBBIM_ID) out.wID = b.info.wID;
  if (m & RBBIM_IDEALSIZE) out.cxIdeal = b.info.cxIdeal;
  if (m & RBBIM_LPARAM) out.lParam = b.info.lParam;
  if (m & RBBIM_HEADERSIZE) out.cxHeader = static_cast<UINT>(HeaderWidth(s, b));
}

void Paint(ReBarState& s, HDC dc) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
  const bool borders = (StyleOf(s) & RBS_BANDBORDERS) != 0;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // The previous font is put back at the end, so the DC does not keep the bar's font selected.
  HGDIOBJ oldFont = SelectObject(dc, FontOf(s));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (const Band& b : s.bands) {
    if (Hidden(b)) continue;
    const RECT& r = b.rect;
    if (b.info.clrBack != CLR_DEFAULT && (b.info.fMask & RBBIM_COLORS)) FillSolid(dc, r, b.info.clrBack);
    int x = r.left + kPad;
    if (!(b.info.fStyle & RBBS_NOGRIPPER)) {
      // Two raised lines, as a handle to take the band by.
      for (int g = 0; g < 2; ++g) {
        // The two lines cover pixels 2 to 5 and 5 to 8 from the band's left edge, inside the 12 of
        // kGripper.
        const RECT grip{r.left + 2 + 3 * g, r.top + 3, r.left + 5 + 3 * g, r.bottom - 3};
        FillSolid(dc, {grip.left, grip.top, grip.right, grip.top + 1}, light);
        FillSolid(dc, {grip.left, grip.top, grip.left + 1, grip.bottom}, light);
        FillSolid(dc, {grip.left, grip.bottom - 1, grip.right, grip.bottom}, shadow);
        FillSolid(dc, {grip.right - 1, grip.top, grip.right, grip.bottom}, shadow);
      }
      x = r.left + kGripper;
    }
    if (!b.text.empty()) {
      RECT text{x, r.top, r.right, r.bottom};
      DrawText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &text,
               DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (borders) {
      // Etched edges between bands and under each row.
      if (r.right < client.right) {
        FillSolid(dc, {r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, shadow);
        FillSolid(dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, light);
      }
      if (b.row + 1 < s.rows) {
        // These two lines fill the kRowGap that Layout leaves below each row but the last, so a
        // change to one needs the other changed too.
        FillSolid(dc, {r.left, r.bottom, r.right, r.bottom + 1}, shadow);
        FillSolid(dc, {r.left, r.bottom + 1, r.right, r.bottom + 2}, light);
      }
    }
  }
  SelectObject(dc, oldFont);
}

// A band with RBBS_FIXEDSIZE still shows its gripper, as Paint tests RBBS_NOGRIPPER alone, but it
// cannot be taken.
int GripperAt(const ReBarState& s, POINT pt) {
  for (size_t i = 0; i < s.bands.size(); ++i) {
    const Band& b = s.bands[i];
    if (Hidden(b) || (b.info.fStyle & (RBBS_NOGRIPPER | RBBS_FIXEDSIZE))) continue;
    const RECT grip{b.rect.left, b.rect.top, b.rect.left + kGripper, b.rect.bottom};
    if (PtInRect(&grip, pt)) return static_cast<int>(i);
  }
  return -1;
}

// The band before `index` on its row, or -1.
int Previous(const ReBarState& s, int index) {
  for (int i = index - 1; i >= 0; --i) {
    // A hidden band's row is out of date, so the nearest visible band decides.
    if (Hidden(s.bands[i])) continue;
    return s.bands[i].row == s.bands[index].row ? i : -1;
  }
  return -1;
}

// The bands get back the widths they had when the gripper was taken.
void CancelDrag(ReBarState& s) {
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED, which
  // would start a second cancel.
  s.dragging = -1;
  // The counts differ when a band was added or removed during the drag; the saved widths no longer
  // match by index and are dropped.
  if (s.widthsBeforeDrag.size() == s.bands.size())
    for (size_t i = 0; i < s.bands.size(); ++i) s.bands[i].info.cx = s.widthsBeforeDrag[i];
  s.widthsBeforeDrag.clear();
  if (GetCapture() == s.hwnd) ReleaseCapture();
  Layout(s);
}

// WPARAM is unsigned, so an index of -1 becomes a huge value and fails the same test.
bool ValidIndex(const ReBarState& s, WPARAM index) {
  return index < s.bands.size();
}

LRESULT OnMessage(ReBarState& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<REBARBANDINFO*>(lParam);
  const bool recordMessage =
      message == RB_INSERTBAND || message == RB_SETBANDINFO || message == RB_GETBANDINFO;
  // For other messages lParam may be a point or a plain number, so it is read as a record only
  // after the message has been checked.
  const bool goodRecord = recordMessage && record && record->cbSize == sizeof(REBARBANDINFO);
  switch (message) {
    case RB_INSERTBAND: {
      if (!goodRecord) return FALSE;
      const int at = static_cast<int>(wParam);
      Band band;
      // Defaults for the fields the caller's mask leaves out; they have to be set before Apply.
      band.info.clrFore = band.info.clrBack = CLR_DEFAULT;
      band.info.iImage = -1;
      Apply(s, band, *record);
      // With three bands, -1 and 7 both append, while 1 inserts before the second band.
      const size_t pos = at < 0 || static_cast<size_t>(at) > s.bands.size() ? s.bands.size() : at;
      s.bands.insert(s.bands.begin() + static_cast<std::ptrdiff_t>(pos), std::move(band));
      Layout(s);
      return TRUE;
    }
    case RB_DELETEBAND:
      if (!ValidIndex(s, wParam)) return FALSE;
      // The child outlives its band; it is only hidden, since no band will place it any more.
      if (HWND child = s.bands[wParam].info.hwndChild; child && IsWindow(child)) ShowWindow(child, SW_HIDE);
      s.bands.erase(s.bands.begin() + static_cast<std::ptrdiff_t>(wParam));
      Layout(s);
      return TRUE;
    case RB_SETBANDINFO:
      if (!goodRecord || !ValidIndex(s, wParam)) return FALSE;
      Apply(s, s.bands[wParam], *record);
      Layout(s);
      return TRUE;
    case RB_GETBANDINFO:
      if (!goodRecord || !ValidIndex(s, wParam)) return FALSE;
      Report(s, s.bands[wParam], *record);
      return TRUE;
    case RB_GETRECT:
      if (!ValidIndex(s, wParam) || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = s.bands[wParam].rect;
      return TRUE;
    case RB_GETBANDCOUNT:
      return static_cast<LRESULT>(s.bands.size());
    case RB_GETROWCOUNT:
      return s.rows;
    case RB_GETROWHEIGHT:
      return ValidIndex(s, wParam) ? s.bands[wParam].rect.bottom - s.bands[wParam].rect.top : 0;
    case RB_IDTOINDEX:
      for (size_t i = 0; i < s.bands.size(); ++i)
        if (s.bands[i].info.wID == wParam) return static_cast<LRESULT>(i);
      return -1;
    case RB_GETBARHEIGHT:
      return s.height;
    case RB_MOVEBAND: {
      const auto to = static_cast<WPARAM>(lParam);
      if (!ValidIndex(s, wParam) || !ValidIndex(s, to)) return FALSE;
      Band band = std::move(s.bands[wParam]);
      s.bands.erase(s.bands.begin() + static_cast<std::ptrdiff_t>(wParam));
      // The target counts in the list after the removal: moving band 0 to 2 turns A B C D into B C
      // A D. The last valid target then equals the shortened size and appends.
      s.bands.insert(s.bands.begin() + static_cast<std::ptrdiff_t>(to), std::move(band));
      Layout(s);
      return TRUE;
    }
    case WM_SIZE:
      // A new width can change how bands wrap, and so the height the parent hears about.
      Layout(s);
      return 0;
    case WM_SETCURSOR: {
      POINT pt;
      GetCursorPos(&pt);
      ScreenToClient(hwnd, &pt);
      if (LOWORD(lParam) == HTCLIENT && (s.dragging >= 0 || GripperAt(s, pt) >= 0)) {
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      return DefControlProc(s, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
      const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      s.dragging = GripperAt(s, pt);
      if (s.dragging >= 0) {
        s.dragX = pt.x;
        s.widthsBeforeDrag.clear();
        for (const Band& b : s.bands) s.widthsBeforeDrag.push_back(b.info.cx);
        SetCapture(hwnd);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the pointer: the drag is cancelled, as by WM_CANCELMODE.
      if (s.dragging >= 0 && reinterpret_cast<HWND>(lParam) != hwnd) CancelDrag(s);
      return DefControlProc(s, message, wParam, lParam);
    case WM_MOUSEMOVE: {
      if (s.dragging < 0 || GetCapture() != hwnd) return 0;
      // Read as signed, since a captured pointer can be left of the window: 0xFFF6 is -10.
      const int x = static_cast<short>(LOWORD(lParam));
      const int before = Previous(s, s.dragging);
      // The first band of a row has none before it to resize, so dragging its gripper changes
      // nothing.
      if (before < 0 || x == s.dragX) return 0;
      Band& prev = s.bands[before];
      // Starts from the width on screen, not the requested one: a band 120 wide whose neighbour's
      // gripper moves from 130 to 145 asks for 135.
      const int width = prev.rect.right - prev.rect.left + (x - s.dragX);
      prev.info.cx = static_cast<UINT>(std::max(width, MinWidth(s, prev)));
      s.dragX = x;
      Layout(s);
      return 0;
    }
    case WM_LBUTTONUP: {
      // Over before the capture goes, so that its release is no cancel.
      const bool dragged = s.dragging >= 0;
      s.dragging = -1;
      s.widthsBeforeDrag.clear();
      if (dragged && GetCapture() == hwnd) ReleaseCapture();
      return 0;
    }
    case WM_CANCELMODE:
      if (s.dragging >= 0) CancelDrag(s);
      return 0;
    case WM_PRINTCLIENT:
    case WM_PAINT:
      return PaintControl(s, wParam, Paint);
    default:
      return DefControlProc(s, message, wParam, lParam);
  }
}

}  // namespace

void RegisterReBarClass() {
  RegisterControlClass(REBARCLASSNAME, ControlProc<ReBarState, OnMessage>, CS_HREDRAW | CS_VREDRAW);
}

}  // namespace pictavo::comctl::detail
