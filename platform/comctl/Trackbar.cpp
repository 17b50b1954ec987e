// The trackbar: a flat channel with tick marks and a thumb. Dragging the thumb reports
// TB_THUMBTRACK and TB_THUMBPOSITION; clicking the channel pages towards the click, repeating
// while the button is held; the keys step by lines and pages, the wheel by a line a notch. Every
// move ends with TB_ENDTRACK.
#include <algorithm>
#include <vector>

#include "platform/comctl/Support.h"
#include "platform/comctl/Trackbar.h"
#include "platform/user/Controls.h"

namespace pictavo::comctl::detail {
namespace {

constexpr int kChannelMargin = 8;  // between the control's end and the channel's
constexpr int kTickLength = 3;
constexpr UINT_PTR kRepeatTimer = 1;
// In milliseconds: the first page comes with the click itself, the next 400 later, and the rest
// every 100 for as long as the button is held.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 100;

struct TrackbarState : ControlBase {
  int min = 0;
  int max = 100;
  int pos = 0;
  int page = 20;
  int line = 1;
  int ticFreq = 1;
  std::vector<int> tics;  // the ones set with TBM_SETTIC, sorted
  // Positions rather than pixels. The selection counts as empty unless selEnd is greater than
  // selStart, and neither is forced into the range when stored.
  int selStart = 0;
  int selEnd = 0;
  int thumbLength = 0;  // TBM_SETTHUMBLENGTH (with TBS_FIXEDLENGTH); 0: from the control's size
  bool focused = false;
  // The button held on the thumb (dragging) or on the channel (paging).
  enum class Mode { kNone, kDrag, kPage } mode = Mode::kNone;
  int grab = 0;        // pointer minus the thumb's start along the channel
  int pageTarget = 0;  // the position clicked when paging
  int wheel = 0;       // wheel delta short of a whole notch
};

bool Vertical(const TrackbarState& s) {
  return (StyleOf(s) & TBS_VERT) != 0;
}

// Lengths along the channel (the control's long side) and across it.
int LongSide(const TrackbarState& s) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  return Vertical(s) ? client.bottom : client.right;
}
int ShortSide(const TrackbarState& s) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  return Vertical(s) ? client.right : client.bottom;
}

// The thumb's size across the channel. Without a fixed length it follows the short side, less the
// room for ticks on both sides: 30 pixels with ticks gives 30 - 12 = 18. Only this derived size is
// held to 8..20; a fixed length is used as it was set.
int ThumbThickness(const TrackbarState& s) {
  if ((StyleOf(s) & TBS_FIXEDLENGTH) && s.thumbLength > 0) return s.thumbLength;
  const int room = ShortSide(s) - ((StyleOf(s) & TBS_NOTICKS) ? 4 : 2 * (kTickLength + 3));
  return std::clamp(room, 8, 20);
}
int ThumbWidth(const TrackbarState& s) {
  return ThumbThickness(s) / 2 + 1;
}

// The channel's extent along the long side, thumb centres go from first to last.
int ChannelFirst(const TrackbarState& s) {
  return kChannelMargin + ThumbWidth(s) / 2;
}
int ChannelLast(const TrackbarState& s) {
  // The max keeps the last centre from falling before the first when the control is too short for
  // a channel, so the span is never negative.
  return std::max(ChannelFirst(s), LongSide(s) - kChannelMargin - ThumbWidth(s) / 2 - 1);
}

// Maps a position to the pixel of the thumb's centre. With a 200 pixel long side and a thumb 10
// wide, centres run from 13 to 186, so position 50 of 0..100 lands at 13 + 173 * 50 / 100 = 99.
// The early return avoids dividing by an empty range, and the 64-bit span keeps the product from
// overflowing on large ranges.
int Offset(const TrackbarState& s, int pos) {
  if (s.max <= s.min) return ChannelFirst(s);
  const int64_t span = ChannelLast(s) - ChannelFirst(s);
  return ChannelFirst(s) + static_cast<int>(span * (pos - s.min) / (s.max - s.min));
}

// The inverse of Offset, rounded to the nearest position. Adding half the span matters because
// Offset rounds down: pixel 99 in the example there is 86 along, and (8600 + 86) / 173 gives 50
// again, where plain division would give 49 and a thumb that is grabbed but not moved could slip
// back.
int PositionAt(const TrackbarState& s, int offset) {
  const int span = ChannelLast(s) - ChannelFirst(s);
  if (span <= 0 || s.max <= s.min) return s.min;
  // Pixels beyond either end of the channel count as that end, so a pointer dragged outside the
  // control yields min or max.
  const int64_t along = std::clamp(offset - ChannelFirst(s), 0, span);
  return s.min + static_cast<int>((along * (s.max - s.min) + span / 2) / span);
}

// Across the control: where the channel and thumb sit given the tick sides.
int CrossCentre(const TrackbarState& s) {
  const DWORD style = StyleOf(s);
  const int thickness = ThumbThickness(s);
  if (style & (TBS_BOTH | TBS_NOTICKS)) return ShortSide(s) / 2;
  // Ticks on one side: the thumb sits towards the other.
  const bool ticksBefore = (style & TBS_TOP) != 0;
  // With a short side of 30 and a thumb 18 thick, ticks after the thumb put the centre at 11: the
  // thumb covers 2 to 20 and the ticks 22 to 25. TBS_TOP mirrors this, with the centre at 19.
  return ticksBefore ? ShortSide(s) - 2 - thickness / 2 : 2 + thickness / 2;
}

// Builds a rectangle from along and across coordinates, so the geometry is written once and serves
// horizontal and vertical bars alike.
RECT Oriented(const TrackbarState& s, int alongStart, int alongEnd, int crossStart, int crossEnd) {
  return Vertical(s) ? RECT{crossStart, alongStart, crossEnd, alongEnd}
                     : RECT{alongStart, crossStart, alongEnd, crossEnd};
}

RECT ThumbRect(const TrackbarState& s) {
  const int centre = Offset(s, s.pos);
  const int width = ThumbWidth(s);
  const int thickness = ThumbThickness(s);
  const int cross = CrossCentre(s);
  return Oriented(s, centre - width / 2, centre - width / 2 + width, cross - thickness / 2,
                  cross - thickness / 2 + thickness);
}

RECT ChannelRect(const TrackbarState& s) {
  const int cross = CrossCentre(s);
  return Oriented(s, kChannelMargin, LongSide(s) - kChannelMargin, cross - 2, cross + 2);
}

// An inverted range, max below min, pins everything to min. The inner max is needed because
// std::clamp is undefined when its upper bound is below its lower one.
int Clamp(const TrackbarState& s, int pos) {
  return std::clamp(pos, s.min, std::max(s.min, s.max));
}

// The tick positions drawn: the range's ends, every ticFreq with TBS_AUTOTICKS, and the set ones.
std::vector<int> TicPositions(const TrackbarState& s) {
  std::vector<int> out;
  if (StyleOf(s) & TBS_NOTICKS) return out;
  out.push_back(s.min);
  if ((StyleOf(s) & TBS_AUTOTICKS) && s.ticFreq > 0)
    for (int p = s.min + s.ticFreq; p < s.max; p += s.ticFreq) out.push_back(p);
  // Set ticks survive a change of range, so those now outside it are skipped here. The ends are
  // left out too, since they are added on their own.
  for (int t : s.tics)
    if (t > s.min && t < s.max) out.push_back(t);
  if (s.max > s.min) out.push_back(s.max);
  std::sort(out.begin(), out.end());
  // A set tick may coincide with an automatic one; unique drops only neighbours, hence the sort
  // before it. For 0..100 with a frequency of 30 the result is 0, 30, 60, 90, 100.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Moves the thumb without telling the parent, which is why TBM_SETPOS can use it directly. Callers
// may pass positions outside the range.
void SetPos(TrackbarState& s, int pos, bool redraw) {
  pos = Clamp(s, pos);
  if (pos == s.pos) return;
  s.pos = pos;
  if (redraw) InvalidateRect(s.hwnd, nullptr, TRUE);
}

// Only the two thumb codes carry the position; for the others the parent has to ask with
// TBM_GETPOS.
void Report(TrackbarState& s, WORD code) {
  SendScroll(s, Vertical(s), code, (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? s.pos : 0);
}

// A step by keyboard or paging: move, then tell the parent.
void Step(TrackbarState& s, WORD code, int pos) {
  // The position changes before the report, so a parent that asks for it while handling the
  // message gets the new one. The report goes out even when the clamp leaves the thumb where it
  // was, as with the up arrow at min.
  SetPos(s, pos, true);
  Report(s, code);
}

void Paint(TrackbarState& s, HDC dc, const RECT& area) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  // The background is the parent's, as for a static control (pages on a skin colour answer it).
  FillRect(dc, &area, pictavo::user::ControlColorBrush(s.hwnd, dc, WM_CTLCOLORSTATIC));
  const RECT channel = ChannelRect(s);
  FillSolid(dc, channel, GetSysColor(COLOR_WINDOW));
  FrameSolid(dc, channel, GetSysColor(COLOR_3DSHADOW));
  if ((StyleOf(s) & TBS_ENABLESELRANGE) && s.selEnd > s.selStart) {
    const int a = Offset(s, Clamp(s, s.selStart));
    const int b = Offset(s, Clamp(s, s.selEnd));
    // The end is exclusive in a rectangle, hence b + 1 to include the pixel of selEnd. Across, the
    // bar takes the middle two of the channel's four pixels and leaves its frame visible.
    const RECT inner = Oriented(s, a, b + 1, CrossCentre(s) - 1, CrossCentre(s) + 1);
    FillSolid(dc, inner, GetSysColor(COLOR_HIGHLIGHT));
  }
  const DWORD style = StyleOf(s);
  const RECT thumb = ThumbRect(s);
  // These are the thumb's edges across the channel, which the ticks are placed against. They are
  // needed even with TBS_NOTHUMB, where the thumb itself isn't drawn.
  const int thumbStart = Vertical(s) ? thumb.left : thumb.top;
  const int thumbEnd = Vertical(s) ? thumb.right : thumb.bottom;
  const COLORREF tick = GetSysColor(COLOR_3DSHADOW);
  for (int p : TicPositions(s)) {
    const int at = Offset(s, p);
    const bool before = (style & (TBS_TOP | TBS_BOTH)) != 0;
    const bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
    if (before) FillSolid(dc, Oriented(s, at, at + 1, thumbStart - 2 - kTickLength, thumbStart - 2), tick);
    if (after) FillSolid(dc, Oriented(s, at, at + 1, thumbEnd + 2, thumbEnd + 2 + kTickLength), tick);
  }
  if (!(style & TBS_NOTHUMB)) {
    const bool held = s.mode == TrackbarState::Mode::kDrag;
    FillSolid(dc, thumb,
              GetSysColor(!IsWindowEnabled(s.hwnd) ? COLOR_BTNFACE
                          : held                   ? COLOR_HIGHLIGHT
                                                   : COLOR_3DLIGHT));
    FrameSolid(dc, thumb, GetSysColor(held ? COLOR_HIGHLIGHT : COLOR_3DSHADOW));
  }
  if (s.focused) DrawFocusRect(dc, &client);
}

int Along(const TrackbarState& s, POINT pt) {
  return Vertical(s) ? pt.y : pt.x;
}

// One page towards the clicked position, never past it: from 0 with a page of 20 and a target of
// 50 the stops are 20, 40 and 50. Once there, further timer ticks do nothing until the pointer
// moves the target.
void PageTowards(TrackbarState& s) {
  if (s.pos == s.pageTarget) return;
  if (s.pageTarget < s.pos)
    Step(s, TB_PAGEUP, std::max(s.pageTarget, s.pos - s.page));
  else
    Step(s, TB_PAGEDOWN, std::min(s.pageTarget, s.pos + s.page));
}

void OnButtonDown(TrackbarState& s, POINT pt) {
  if (!(StyleOf(s) & TBS_NOTHUMB) && GetFocus() != s.hwnd) SetFocus(s.hwnd);
  // SetFocus sends messages before it returns, and a handler may destroy the control, so the state
  // is checked before it is used again. The same check follows reports to the parent.
  if (!s.alive) return;
  const RECT thumb = ThumbRect(s);
  // Capture brings the moves and the button's release here even when the pointer has left the
  // control.
  SetCapture(s.hwnd);
  if (PtInRect(&thumb, pt)) {
    s.mode = TrackbarState::Mode::kDrag;
    // Measured from the thumb's centre, which is what Offset returns. Taking it off again during
    // the drag keeps the thumb from jumping to centre itself under the pointer.
    s.grab = Along(s, pt) - Offset(s, s.pos);
    InvalidateRect(s.hwnd, nullptr, FALSE);
    return;
  }
  s.mode = TrackbarState::Mode::kPage;
  s.pageTarget = PositionAt(s, Along(s, pt));
  PageTowards(s);
  if (s.alive) SetTimer(s.hwnd, kRepeatTimer, kFirstRepeat, nullptr);
}

void EndMouse(TrackbarState& s, bool report) {
  const TrackbarState::Mode mode = s.mode;
  // The mode must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. That
  // handler calls back into this function unless the mode is kNone, and the parent would then get
  // the closing reports twice. The copy above remembers what was being done.
  s.mode = TrackbarState::Mode::kNone;
  KillTimer(s.hwnd, kRepeatTimer);
  if (GetCapture() == s.hwnd) ReleaseCapture();
  if (mode == TrackbarState::Mode::kNone) return;
  InvalidateRect(s.hwnd, nullptr, FALSE);
  if (!report) return;
  if (mode == TrackbarState::Mode::kDrag) Report(s, TB_THUMBPOSITION);
  if (s.alive) Report(s, TB_ENDTRACK);
}

bool IsStepKey(UINT key) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      return true;
    default:
      return false;
  }
}

void OnKeyDown(TrackbarState& s, UINT key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      Step(s, TB_LINEUP, s.pos - s.line);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      Step(s, TB_LINEDOWN, s.pos + s.line);
      break;
    case VK_PRIOR:
      Step(s, TB_PAGEUP, s.pos - s.page);
      break;
    case VK_NEXT:
      Step(s, TB_PAGEDOWN, s.pos + s.page);
      break;
    case VK_HOME:
      Step(s, TB_TOP, s.min);
      break;
    case VK_END:
      Step(s, TB_BOTTOM, s.max);
      break;
    default:
      break;
  }
}

// A notch away from the user steps up, as the up arrow does; fine wheels add up to notches.
void OnWheel(TrackbarState& s, int delta) {
  s.wheel += delta;
  // Division truncates towards zero, so the remainder keeps its sign in both directions: two
  // deltas of 80 make one notch with 40 left over, and two of -80 make one the other way with -40
  // left.
  const int notches = s.wheel / WHEEL_DELTA;
  s.wheel -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  // Several notches at once move by that many lines but send a single line code.
  Step(s, notches > 0 ? TB_LINEUP : TB_LINEDOWN, s.pos - notches * s.line);
  if (s.alive) Report(s, TB_ENDTRACK);
}

// Keeps the position inside the new range but leaves set ticks and the selection alone. Setting
// the ends one at a time may pass through an inverted range: raising min from 0 to 200 while max
// is 100 puts the position at 200 until max follows.
void SetRange(TrackbarState& s, int min, int max, bool redraw) {
  s.min = min;
  s.max = max;
  s.pos = Clamp(s, s.pos);
  if (redraw) InvalidateRect(s.hwnd, nullptr, TRUE);
}

LRESULT OnMessage(TrackbarState& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS:
      return s.pos;
    case TBM_GETRANGEMIN:
      return s.min;
    case TBM_GETRANGEMAX:
      return s.max;
    case TBM_GETTIC:
      return wParam < s.tics.size() ? s.tics[wParam] : -1;
    case TBM_SETTIC: {
      const int tic = static_cast<int>(lParam);
      if (tic < s.min || tic > s.max) return FALSE;
      // Keeps the list sorted and free of duplicates, as the binary search relies on; setting a
      // tick twice still succeeds.
      if (!std::binary_search(s.tics.begin(), s.tics.end(), tic))
        s.tics.insert(std::upper_bound(s.tics.begin(), s.tics.end(), tic), tic);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TBM_SETPOS:
      SetPos(s, static_cast<int>(lParam), wParam != 0);
      return 0;
    case TBM_SETRANGE:
      // Both ends are packed as signed 16-bit values, so negative ones work; wider ranges need the
      // separate min and max messages.
      SetRange(s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), wParam != 0);
      return 0;
    case TBM_SETRANGEMIN:
      SetRange(s, static_cast<int>(lParam), s.max, wParam != 0);
      return 0;
    case TBM_SETRANGEMAX:
      SetRange(s, s.min, static_cast<int>(lParam), wParam != 0);
      return 0;
    case TBM_CLEARTICS:
      s.tics.clear();
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETSEL:
      s.selStart = static_cast<short>(LOWORD(lParam));
      s.selEnd = static_cast<short>(HIWORD(lParam));
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETSELSTART:
      s.selStart = static_cast<int>(lParam);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETSELEND:
      s.selEnd = static_cast<int>(lParam);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETPTICS:
      // Points into the vector's own storage, so it holds only until a tick is added or the ticks
      // are cleared.
      return s.tics.empty() ? 0 : reinterpret_cast<LRESULT>(s.tics.data());
    case TBM_GETTICPOS:
      if (wParam >= s.tics.size()) return -1;
      return Offset(s, s.tics[wParam]);
    case TBM_GETNUMTICS:
      // Counts the ticks as drawn, ends and automatic ones included, whereas TBM_GETTIC indexes
      // only those that were set.
      return static_cast<LRESULT>(TicPositions(s).size());
    case TBM_GETSELSTART:
      return s.selStart;
    case TBM_GETSELEND:
      return s.selEnd;
    case TBM_CLEARSEL:
      s.selStart = s.selEnd = 0;
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ:
      // A frequency of at least 1 guarantees that the loop over automatic ticks advances.
      s.ticFreq = std::max(1, static_cast<int>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      const int old = s.page;
      s.page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return s.page;
    case TBM_SETLINESIZE: {
      const int old = s.line;
      s.line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE:
      return s.line;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(s);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect(s);
      return 0;
    case TBM_SETTHUMBLENGTH:
      s.thumbLength = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETTHUMBLENGTH:
      return ThumbThickness(s);
    case WM_PRINTCLIENT:
    case WM_PAINT:
      return PaintControl(s, wParam, Paint);
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair arrives as a double click;
    // handling it as a press keeps rapid clicks paging.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(s, PointFrom(lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (s.mode == TrackbarState::Mode::kDrag) {
        const int pos = Clamp(s, PositionAt(s, Along(s, PointFrom(lParam)) - s.grab));
        // Many pixels can map to one position, so the parent hears only of real changes.
        if (pos != s.pos) {
          SetPos(s, pos, true);
          Report(s, TB_THUMBTRACK);
        }
      } else if (s.mode == TrackbarState::Mode::kPage) {
        // The target follows the pointer while the button is held, so paging can go on further or
        // turn round.
        s.pageTarget = PositionAt(s, Along(s, PointFrom(lParam)));
      }
      return 0;
    case WM_LBUTTONUP:
      EndMouse(s, true);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window taking the capture ends the drag or paging as a release would, with the
      // thumb left where it is.
      if (reinterpret_cast<HWND>(lParam) != hwnd && s.mode != TrackbarState::Mode::kNone) EndMouse(s, true);
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && s.mode == TrackbarState::Mode::kPage) {
        // Reusing the timer's id replaces the longer first delay with the short one. It is done
        // before paging because the report may end the control.
        SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
        PageTowards(s);
      }
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(s, static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(s, static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_KEYUP:
      // A held key repeats WM_KEYDOWN, so the steps come one after another and the end is reported
      // once, on release.
      if (IsStepKey(static_cast<UINT>(wParam))) Report(s, TB_ENDTRACK);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys to move the focus between its controls.
      return DLGC_WANTARROWS;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default:
      return DefControlProc(s, message, wParam, lParam, kSetNotifyWindow);
  }
}

}  // namespace

// The redraw styles repaint the whole control when its size changes, which it needs because the
// channel, thumb and ticks are all worked out from the client area.
void RegisterTrackbarClass() {
  RegisterControlClass(TRACKBAR_CLASS, ControlProc<TrackbarState, OnMessage>,
                       CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace pictavo::comctl::detail
