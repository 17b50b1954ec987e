// The up-down control: two arrow buttons that step a position within a range, repeating (and
// accelerating) while held. Each step asks the parent (UDN_DELTAPOS may refuse), moves, writes
// the buddy's text with UDS_SETBUDDYINT and reports with WM_VSCROLL / WM_HSCROLL.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/comctl/Subclass.h"
#include "platform/comctl/Support.h"
#include "platform/comctl/UpDown.h"
#include "platform/kernel/Time.h"

namespace pictavo::comctl::detail {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// In milliseconds: a held arrow waits 400 after the first step, and from then on steps every 100.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 100;
constexpr int kDefaultWidth = 16;

struct UpDownState : ControlBase {
  // The documented default range runs from 100 down to 0: "up" goes towards `upper`.
  int lower = 100;
  int upper = 0;
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  // Pairs of seconds held and step size: 1 from the start, 5 after two seconds, 20 after five.
  // UDM_SETACCEL replaces the list.
  std::vector<UDACCEL> accels{{0, 1}, {2, 5}, {5, 20}};
  // The arrow held down: +1 up, -1 down, 0 none.
  int held = 0;
  // Tick count at the press, meaningful only while `held` is not 0.
  DWORD heldSince = 0;
  // Wheel movement short of a whole notch (fine-grained wheels and touch pads), kept for the next.
  int wheelRest = 0;
};
using State = WindowState<UpDownState>;

// The range may run either way, so comparisons and clamping go through Low and High and not
// through the fields themselves.
int Low(const UpDownState& s) {
  return std::min(s.lower, s.upper);
}
int High(const UpDownState& s) {
  return std::max(s.lower, s.upper);
}

std::string FormatPosition(const UpDownState& s, int value) {
  char text[32];
  if (s.base == 16) {
    // Hexadecimal is padded to at least four digits and gets no separators: 26 becomes 0x001A.
    // Negative values show their 32-bit pattern, so -1 becomes 0xFFFFFFFF.
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value) & 0xFFFFFFFFu);
    return text;
  }
  std::snprintf(text, sizeof text, "%d", value);
  if (StyleOf(s) & UDS_NOTHOUSANDS) return text;
  // Thousands separators between groups of three digits, after any minus sign.
  const std::string digits = text;
  const size_t start = digits[0] == '-' ? 1 : 0;
  std::string out = digits.substr(0, start);
  for (size_t i = start; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: -1234567 becomes -1,234,567.
    // The test i > start keeps 123 from becoming ,123.
    if (i > start && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The buddy's text as a position; false when it is no number in range.
bool ParseBuddy(const UpDownState& s, int* value) {
  // The buddy belongs to someone else and may have been destroyed since it was set.
  if (!s.buddy || !IsWindow(s.buddy)) return false;
  std::string text = WindowText(s.buddy);
  // Separators and spaces are dropped, so text written by FormatPosition such as "1,250" reads
  // back as 1250. The cast to unsigned char is needed because isspace is undefined for negative
  // values.
  std::string clean;
  for (char c : text)
    if (c != ',' && !std::isspace(static_cast<unsigned char>(c))) clean += c;
  if (clean.empty()) return false;
  char* end = nullptr;
  // In base 16 strtol also accepts the 0x prefix that FormatPosition writes.
  const long parsed = std::strtol(clean.c_str(), &end, s.base == 16 ? 16 : 10);
  // Anything left after the number, as in "12a", makes the whole text invalid.
  if (!end || *end) return false;
  // Out-of-range text is rejected and not clamped, so *value stays untouched and the caller keeps
  // its last position.
  if (parsed < Low(s) || parsed > High(s)) return false;
  *value = static_cast<int>(parsed);
  return true;
}

void WriteBuddy(UpDownState& s) {
  if (!(StyleOf(s) & UDS_SETBUDDYINT) || !s.buddy || !IsWindow(s.buddy)) return;
  SetWindowText(s.buddy, FormatPosition(s, s.pos).c_str());
}

// Reads the buddy's number back first: the user may have typed one.
void ReadBuddy(UpDownState& s) {
  int value = 0;
  // Text that doesn't parse leaves s.pos as it was.
  if ((StyleOf(s) & UDS_SETBUDDYINT) && ParseBuddy(s, &value)) s.pos = value;
}

// The last entry whose time has been reached wins, so the list has to be in ascending order of
// seconds. With the default list, 3 seconds held gives 5. Keys and the wheel, with no arrow held,
// count as 0 seconds.
int Accelerated(const UpDownState& s) {
  // The unsigned subtraction still gives the elapsed time when the tick count wraps round to 0
  // during the press.
  const DWORD seconds = s.held ? (GetTickCount() - s.heldSince) / 1000 : 0;
  int inc = 1;
  for (const UDACCEL& a : s.accels)
    if (seconds >= a.nSec) inc = static_cast<int>(a.nInc);
  // A list with a zero increment, or with no entry reached yet, still steps by 1.
  return std::max(inc, 1);
}

// The one path for arrows, keys and wheel. The buddy's text is taken over first, so stepping
// continues from a number the user has typed.
void Step(UpDownState& s, int direction) {
  ReadBuddy(s);
  // Up moves towards `upper`, whichever way round the range is.
  const int sign = s.upper >= s.lower ? 1 : -1;
  NMUPDOWN nm{};
  nm.iPos = s.pos;
  // With the default range of 100 down to 0, sign is -1, so one step up gives a delta of -1,
  // towards `upper`.
  nm.iDelta = direction * sign * Accelerated(s);
  if (SendNotify(s, UDN_DELTAPOS, &nm.hdr) || !s.alive) return;
  // The delta is read back from the structure because the parent may have changed it while
  // handling UDN_DELTAPOS.
  int next = s.pos + nm.iDelta;
  if (next > High(s) || next < Low(s)) {
    // Wrapping goes to the opposite end and does not carry the excess over. In a range of 0 to
    // 100, 98 plus 5 becomes 0 with UDS_WRAP and 100 without it.
    if (StyleOf(s) & UDS_WRAP)
      next = next > High(s) ? Low(s) : High(s);
    else
      next = std::clamp(next, Low(s), High(s));
  }
  // At the end of the range nothing moves, so neither the buddy nor the parent hears of it.
  if (next == s.pos) return;
  s.pos = next;
  WriteBuddy(s);
  SendScroll(s, !(StyleOf(s) & UDS_HORZ), SB_THUMBPOSITION, s.pos);
}

// Up (or right) is the first half; the other half steps down.
int ArrowAt(const UpDownState& s, POINT pt) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  // Here the right half steps up. In a client area 32 wide, x = 16 gives 1 and x = 15 gives -1.
  if (StyleOf(s) & UDS_HORZ) return pt.x >= client.right / 2 ? 1 : -1;
  return pt.y < client.bottom / 2 ? 1 : -1;
}

void Paint(UpDownState& s, HDC dc) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  const bool horizontal = (StyleOf(s) & UDS_HORZ) != 0;
  RECT first = client;
  RECT second = client;
  if (horizontal) {
    first.right = client.right / 2;
    // The second half starts where the first ends, so an odd width leaves no gap: 17 splits into 8
    // and 9. The split matches the one ArrowAt uses.
    second.left = first.right;
  } else {
    first.bottom = client.bottom / 2;
    second.top = first.bottom;
  }
  const UINT disabled = IsWindowEnabled(s.hwnd) ? 0 : DFCS_INACTIVE;
  // Horizontal: left steps down, right steps up; vertical: top steps up.
  RECT up = horizontal ? second : first;
  RECT down = horizontal ? first : second;
  DrawFrameControl(
      dc, &up, DFC_SCROLL,
      (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | disabled | (s.held == 1 ? DFCS_PUSHED : 0));
  DrawFrameControl(
      dc, &down, DFC_SCROLL,
      (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | disabled | (s.held == -1 ? DFCS_PUSHED : 0));
}

void Release(UpDownState& s) {
  if (!s.held) return;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED, which
  // calls Release again. The nested call finds 0 and returns, so SB_ENDSCROLL is sent once.
  s.held = 0;
  KillTimer(s.hwnd, kRepeatTimer);
  if (GetCapture() == s.hwnd) ReleaseCapture();
  InvalidateRect(s.hwnd, nullptr, FALSE);
  SendScroll(s, !(StyleOf(s) & UDS_HORZ), SB_ENDSCROLL, s.pos);
}

// A wheel notch away from the user steps up, one towards the user steps down, as the arrows do.
void Wheel(UpDownState& s, WPARAM wParam) {
  // Small movements add up: 80 and then 80 more make 160, which is one step with 40 kept. Division
  // rounds towards zero, so turning the other way gives -1 and a rest of -40.
  s.wheelRest += static_cast<SHORT>(HIWORD(wParam));
  const int notches = s.wheelRest / WHEEL_DELTA;
  s.wheelRest -= notches * WHEEL_DELTA;
  // The parent may end the control while handling a step, so s.alive is tested before each one.
  for (int i = 0; i < std::abs(notches) && s.alive; ++i) Step(s, notches > 0 ? 1 : -1);
  if (notches != 0 && s.alive) SendScroll(s, !(StyleOf(s) & UDS_HORZ), SB_ENDSCROLL, s.pos);
}

// The subclass id carries the up-down control's window handle, from which its state is found.
// SetBuddy must use the same id to install and to remove the procedure.
LRESULT CALLBACK BuddySubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR) {
  // The arrow keys in the buddy step the position (UDS_ARROWKEYS).
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && (wParam == VK_UP || wParam == VK_DOWN)) {
    HWND updown = reinterpret_cast<HWND>(id);
    // The shared pointer holds the state while Step runs the parent's handlers. The buddy
    // comparison ignores messages from a window that is no longer the current buddy.
    if (std::shared_ptr<UpDownState> s = State::Get(updown); s && s->buddy == hwnd) {
      if (message == WM_KEYDOWN)
        Step(*s, wParam == VK_UP ? 1 : -1);
      else
        SendScroll(*s, !(StyleOf(*s) & UDS_HORZ), SB_ENDSCROLL, s->pos);
      // Not passed on, so the arrow key doesn't also move the caret in the edit.
      return 0;
    }
  }
  // The wheel over the buddy steps the value too.
  if (message == WM_MOUSEWHEEL) {
    HWND updown = reinterpret_cast<HWND>(id);
    if (std::shared_ptr<UpDownState> s = State::Get(updown);
        s && s->buddy == hwnd && IsWindowEnabled(updown)) {
      Wheel(*s, wParam);
      return 0;
    }
  }
  // Adds the arrows to what the buddy already asks for; otherwise a dialog would use them to move
  // the focus.
  if (message == WM_GETDLGCODE) return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTARROWS;
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Places the control at the buddy's edge and narrows the buddy (UDS_ALIGNLEFT / UDS_ALIGNRIGHT).
void Align(UpDownState& s) {
  const DWORD style = StyleOf(s);
  if (!(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) || !s.buddy || !IsWindow(s.buddy)) return;
  HWND parent = GetParent(s.hwnd);
  RECT buddy;
  GetWindowRect(s.buddy, &buddy);
  // SetWindowPos places child windows in the parent's client coordinates, so the screen rectangle
  // is converted, treated as its two corner points.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
  RECT own;
  GetWindowRect(s.hwnd, &own);
  int width = own.right - own.left;
  if (width <= 0) width = kDefaultWidth;
  const int height = buddy.bottom - buddy.top;
  if (style & UDS_ALIGNRIGHT) {
    // A buddy from 10 to 110 with a width of 16 shrinks to 10 to 94, and the control takes 94 to
    // 110.
    buddy.right -= width;
    SetWindowPos(s.hwnd, nullptr, buddy.right, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(s.hwnd, nullptr, buddy.left, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Moved only after the control has taken the old left edge: for a buddy starting at 10, the
    // control goes to 10 and the buddy then starts at 26.
    buddy.left += width;
  }
  SetWindowPos(s.buddy, nullptr, buddy.left, buddy.top, buddy.right - buddy.left, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Detaches the old buddy before attaching the new one. Null or a window that doesn't exist leaves
// the control without a buddy, which is how WM_DESTROY removes the subclass procedure.
HWND SetBuddy(UpDownState& s, HWND buddy) {
  HWND old = s.buddy;
  if (old && IsWindow(old)) RemoveWindowSubclass(old, BuddySubclass, reinterpret_cast<UINT_PTR>(s.hwnd));
  s.buddy = (buddy && IsWindow(buddy)) ? buddy : nullptr;
  // The procedure is installed only with UDS_ARROWKEYS, so its wheel handling also depends on that
  // style.
  if (s.buddy && (StyleOf(s) & UDS_ARROWKEYS))
    SetWindowSubclass(s.buddy, BuddySubclass, reinterpret_cast<UINT_PTR>(s.hwnd), 0);
  Align(s);
  return old;
}

// For positions set by the program: the value is clamped and written to the buddy, but unlike in
// Step the parent is neither asked nor told.
void SetPosition(UpDownState& s, int value) {
  s.pos = std::clamp(value, Low(s), High(s));
  WriteBuddy(s);
}

LRESULT OnMessage(UpDownState& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The window before this one in the z-order: the edit a dialog template puts first.
      if (StyleOf(s) & UDS_AUTOBUDDY) SetBuddy(s, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_DESTROY:
      SetBuddy(s, nullptr);
      return 0;
    case UDM_SETRANGE:
      // Both ends are signed 16-bit values, upper in the low word and lower in the high word, so
      // 0xFFFF means -1. UDM_SETRANGE32 takes full integers.
      s.upper = static_cast<short>(LOWORD(lParam));
      s.lower = static_cast<short>(HIWORD(lParam));
      s.pos = std::clamp(s.pos, Low(s), High(s));
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<short>(s.upper), static_cast<short>(s.lower));
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      s.pos = std::clamp(s.pos, Low(s), High(s));
      return 0;
    case UDM_GETRANGE32:
      // Either pointer may be null when only one end is wanted.
      if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
      return 0;
    case UDM_SETPOS: {
      const int old = s.pos;
      SetPosition(s, static_cast<short>(LOWORD(lParam)));
      return static_cast<short>(old);
    }
    case UDM_SETPOS32: {
      const int old = s.pos;
      SetPosition(s, static_cast<int>(lParam));
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      bool error = false;
      // The buddy's text counts as the current value. If it doesn't parse, the last position is
      // returned with the error flag set; without UDS_SETBUDDYINT there is no error.
      if (StyleOf(s) & UDS_SETBUDDYINT) {
        int value = 0;
        if (ParseBuddy(s, &value))
          s.pos = value;
        else
          error = true;
      }
      if (message == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error;
        return s.pos;
      }
      // The low word holds the position cut to 16 bits, and the high word is 1 on error.
      return MAKELONG(static_cast<short>(s.pos), error ? 1 : 0);
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SetBuddy(s, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETACCEL: {
      auto* accels = reinterpret_cast<const UDACCEL*>(lParam);
      // An empty list is refused and the present one kept.
      if (!accels || wParam == 0) return FALSE;
      s.accels.assign(accels, accels + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      // Copies no more entries than the caller has room for but returns the full count, so a
      // caller can find out how many there are.
      const size_t n = std::min<size_t>(wParam, s.accels.size());
      if (out) std::copy_n(s.accels.begin(), n, out);
      return static_cast<LRESULT>(s.accels.size());
    }
    case UDM_SETBASE: {
      // Other bases are refused with 0, which cannot be mistaken for a previous base.
      if (wParam != 10 && wParam != 16) return 0;
      const int old = s.base;
      s.base = static_cast<int>(wParam);
      // The buddy's text is rewritten at once, because ParseBuddy now reads it in the new base.
      WriteBuddy(s);
      return old;
    }
    case UDM_GETBASE:
      return s.base;
    case WM_PRINTCLIENT:
    case WM_PAINT:
      return PaintControl(s, wParam, Paint);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      if (s.buddy && IsWindow(s.buddy) && GetFocus() != s.buddy) SetFocus(s.buddy);
      // Moving the focus runs other windows' handlers, which may have ended this control.
      if (!s.alive) return 0;
      // Set before the first Step, since Accelerated measures the time held from these two fields.
      s.held = ArrowAt(s, PointFrom(lParam));
      s.heldSince = GetTickCount();
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      Step(s, s.held);
      // A handler called from Step may have ended the control or released the arrow, and the
      // repeat must not start then.
      if (s.alive && s.held) SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kRepeatTimer && s.held) {
        // Setting the same timer id replaces the first, longer delay with the regular interval.
        SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
        // Only while the pointer stays on the held arrow.
        RECT client;
        GetClientRect(hwnd, &client);
        const POINT pt = CursorIn(hwnd);
        // Leaving the arrow pauses the stepping without ending the press; coming back resumes it,
        // and the time held goes on counting.
        if (PtInRect(&client, pt) && ArrowAt(s, pt) == s.held) Step(s, s.held);
      }
      return 0;
    case WM_LBUTTONUP:
      Release(s);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture, so the control's own SetCapture does not end the
      // press.
      if (reinterpret_cast<HWND>(lParam) != hwnd) Release(s);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) Step(s, wParam == VK_UP ? 1 : -1);
      return 0;
    case WM_KEYUP:
      // The key's steps have already been reported by Step; letting go reports the end of the
      // scroll, as Release does for the mouse.
      if (wParam == VK_UP || wParam == VK_DOWN) SendScroll(s, !(StyleOf(s) & UDS_HORZ), SB_ENDSCROLL, s.pos);
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(s, wParam);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default:
      return DefControlProc(s, message, wParam, lParam, kSetNotifyWindow);
  }
}

}  // namespace

void RegisterUpDownClass() {
  // The redraw styles repaint the whole control on a resize, because both arrows depend on its
  // size. With CS_DBLCLKS a quick second click arrives as WM_LBUTTONDBLCLK, which OnMessage treats
  // as another press.
  RegisterControlClass(UPDOWN_CLASS, ControlProc<UpDownState, OnMessage>,
                       CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace pictavo::comctl::detail
