// The default processing of messages.
#include <algorithm>
#include <cstring>

#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Cursor.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTable.h"

namespace pictavo::user::detail {
namespace {

// Gives messages their standard effect: DefWindowProc picks the case and the helpers do the longer
// jobs. Window data is read under UserLock, often into a Facts copy, and the lock is released
// before a message is sent or the display is called, since handlers may come back in here. Child
// windows pass several messages to their parent, so one message can climb a chain of windows.
// Resizing has two stages: WM_WINDOWPOSCHANGING may trim the requested size, and
// WM_WINDOWPOSCHANGED is turned into WM_MOVE and WM_SIZE.
struct Facts {
  bool valid = false;
  bool child = false;
  bool visible = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
};

// Returns a snapshot that can be out of date once a message has been sent, so callers take a new
// one afterwards. An unknown handle gives all defaults, so style tests on it simply fail. The
// desktop is never reported as parent, which ends the climb of forwarded messages at the top-level
// window.
Facts FactsOf(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = FindLocked(hwnd);
  if (!w) return {};
  Facts f;
  f.valid = true;
  f.style = w->style;
  f.exStyle = w->exStyle;
  f.child = (w->style & WS_CHILD) != 0;
  f.visible = IsVisibleLocked(w);
  f.parent = w->parent && !w->parent->isDesktop ? w->parent->handle : nullptr;
  return f;
}

// A top-level window's new title is told to the display, so a task bar shows the real one.
void StoreText(HWND hwnd, LPCSTR text) {
  bool topLevel = false;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w) return;
    w->text = text ? text : "";
    topLevel = IsTopLevel(w);
  }
  // Decided under the lock but acted on after it, so the display is not called with UserLock held.
  if (topLevel)
    if (auto display = CurrentDisplay()) display->WindowTextChanged(hwnd, text ? text : "");
}

// Copies at most max - 1 bytes, never cutting a UTF-8 sequence in two.
LRESULT CopyText(HWND hwnd, WPARAM max, LPSTR out) {
  // With no room even for the terminator, nothing is written.
  if (!out || max == 0) return 0;
  std::lock_guard lock(UserLock());
  Window* w = FindLocked(hwnd);
  if (!w) {
    out[0] = '\0';
    return 0;
  }
  size_t n = std::min<size_t>(w->text.size(), max - 1);
  // If the first byte left out is a continuation byte, the cut is inside a character and moves
  // back to its start. Example: the bytes 61 C3 A9 with max 3 give n = 2; byte 2 is A9, so n
  // becomes 1 and only 61 is copied. Text that fits whole skips this.
  if (n < w->text.size())
    while (n > 0 && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, w->text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The text background and the returned brush use the same system colour, so text blends into the
// control's fill. Edit and list boxes get the window colour, the rest the dialog face colour. The
// brush belongs to the system and must not be deleted.
LRESULT ControlColor(UINT message, HDC dc) {
  const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
}

void ClampToMinMax(HWND hwnd, WINDOWPOS* pos) {
  MINMAXINFO info{};
  const SIZE desktop = DesktopSize();
  info.ptMaxSize = POINT{desktop.cx, desktop.cy};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The window may change the defaults filled in above. The caps below come after this call, so
  // its answer cannot raise the maximum beyond them.
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // Only a maximized window's frame lies off the screen; any other window fits on the desktop
  // (it may be dragged across monitors).
  SIZE most = desktop;
  if (FactsOf(hwnd).style & WS_MAXIMIZE) {
    const RECT maximized = MaximizedWindowRect(hwnd);
    most = SIZE{maximized.right - maximized.left, maximized.bottom - maximized.top};
  }
  info.ptMaxTrackSize.x = std::min<LONG>(info.ptMaxTrackSize.x, most.cx);
  info.ptMaxTrackSize.y = std::min<LONG>(info.ptMaxTrackSize.y, most.cy);
  const SIZE size = TrackedSize(info, SIZE{pos->cx, pos->cy});
  pos->cx = size.cx;
  pos->cy = size.cy;
}

}  // namespace

SIZE TrackedSize(const MINMAXINFO& info, SIZE wanted) {
  // The maximum is applied last and wins if the limits conflict: wanted 100, minimum 300 and
  // maximum 200 give 200.
  return SIZE{std::min<LONG>(std::max<LONG>(wanted.cx, info.ptMinTrackSize.x), info.ptMaxTrackSize.x),
              std::min<LONG>(std::max<LONG>(wanted.cy, info.ptMinTrackSize.y), info.ptMaxTrackSize.y)};
}

void KeepOnScreen(HWND hwnd) {
  const Facts f = FactsOf(hwnd);
  // Children move with their parent, and hidden or minimized windows are left where they are.
  if (!f.valid || f.child || !f.visible || (f.style & WS_MINIMIZE)) return;
  constexpr UINT kQuiet = SWP_NOZORDER | SWP_NOACTIVATE;
  if (f.style & WS_MAXIMIZE) {
    const RECT r = MaximizedWindowRect(hwnd);
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, kQuiet);
    return;
  }
  RECT r{};
  GetWindowRect(hwnd, &r);
  // On the monitor that holds most of it now: its own may be gone.
  const RECT kept = KeptInside(r, MonitorOfRect(r).work, (f.style & WS_THICKFRAME) != 0);
  // A window that already fits is not touched, which spares it a needless round of position
  // messages.
  if (!EqualRect(&kept, &r))
    SetWindowPos(hwnd, nullptr, kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top, kQuiet);
}

namespace {

void ReportPositionChange(HWND hwnd, const WINDOWPOS* pos) {
  RECT client{};
  DWORD style = 0;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindLocked(hwnd);
    if (!w) return;
    // Both values are copied before any message goes out, so WM_MOVE and WM_SIZE describe the same
    // moment even if the first handler moves the window again.
    client = w->client;
    style = w->style;
  }
  if (!(pos->flags & SWP_NOCLIENTMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (!(pos->flags & SWP_NOCLIENTSIZE)) {
    // Minimized is tested first, so a window with both style bits set reports SIZE_MINIMIZED.
    const WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                        : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(Width(client), Height(client)));
  }
}

void SetRedraw(HWND hwnd, bool redraw) {
  std::lock_guard lock(UserLock());
  Window* w = FindLocked(hwnd);
  if (!w) return;
  // As on the platform, drawing off hides the window from invalidation and from
  // IsWindowVisible, without hiding it on screen.
  if (redraw) {
    // redrawOff records that the window was visible when drawing was turned off, so turning it on
    // does not reveal a window that was really hidden. Calls do not nest: a second off finds
    // WS_VISIBLE already clear, and a single on undoes them all. Turning on restores the flag but
    // requests no repaint.
    if (w->redrawOff) w->style |= WS_VISIBLE;
    w->redrawOff = false;
  } else if (w->style & WS_VISIBLE) {
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    w->redrawOff = true;
    DropPaintStateLocked(w);
  }
}

HICON ExchangeIcon(HWND hwnd, WPARAM which, HICON icon, bool set) {
  std::lock_guard lock(UserLock());
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  // Any value other than ICON_BIG selects the small icon. WM_GETICON uses the same path with set
  // false, which leaves the slot unchanged.
  HICON& slot = which == ICON_BIG ? w->bigIcon : w->smallIcon;
  HICON old = slot;
  if (set) slot = icon;
  return old;
}

}  // namespace
}  // namespace pictavo::user::detail

using namespace pictavo::user::detail;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // A title given as a resource number is not a pointer to text and must not be read as one.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) StoreText(hwnd, cs->lpszName);
      // Zero here would make window creation fail.
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      const Facts f = FactsOf(hwnd);
      // With wParam set, lParam points to a larger structure whose first rectangle is the proposed
      // window; otherwise it points to a bare rectangle. Either is rewritten in place from window
      // area to client area.
      RECT* rect =
          wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      if (rect) {
        // Kept because the next statement overwrites the rectangle, while ReserveMenuBar needs
        // both the outer and the inner one.
        const RECT window = *rect;
        *rect = DefaultClientRect(f.style, f.exStyle, *rect, f.child);
        if (!f.child) ReserveMenuBar(hwnd, window, rect);
      }
      return 0;
    }
    case WM_NCHITTEST:
      // The macros keep the sign, as screen coordinates are negative on a monitor left of or above
      // the primary one.
      return DefaultHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      DrawFrame(hwnd, GetActiveWindow() == hwnd);
      return 0;
    case WM_NCACTIVATE:
      // A hidden window is not drawn, but TRUE still lets the change of activation go ahead.
      if (FactsOf(hwnd).visible) DrawFrame(hwnd, wParam != FALSE);
      return TRUE;
    case WM_NCLBUTTONDOWN:
      return DefaultNcButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: {
      // The second press of a fast pair on a scroll bar is treated as a normal press, so quick
      // clicking keeps scrolling.
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) return DefaultNcButtonDown(hwnd, wParam, lParam);
      const Facts f = FactsOf(hwnd);
      if (wParam == HTCAPTION && (f.style & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, (f.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    }
    case WM_NCRBUTTONUP:
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_RBUTTONUP carries client coordinates but WM_CONTEXTMENU wants screen ones.
      // WM_NCRBUTTONUP above already has screen coordinates and passes them on unchanged.
      ClientToScreen(hwnd, &pt);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_APPCOMMAND: {
      // Children pass these up until someone handles them.
      const Facts f = FactsOf(hwnd);
      if (f.child && f.parent) return SendMessage(f.parent, message, wParam, lParam);
      return 0;
    }
    case WM_KEYF1: {
      // The window with the keyboard focus asks for help about itself.
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.iContextType = HELPINFO_WINDOW;
      info.iCtrlId = FactsOf(hwnd).child ? GetDlgCtrlID(hwnd) : 0;
      info.hItemHandle = hwnd;
      GetCursorPos(&info.MousePos);
      SendMessage(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return 0;
    }
    case WM_HELP: {
      // Children pass help up until someone answers it.
      const Facts f = FactsOf(hwnd);
      if (f.child && f.parent) return SendMessage(f.parent, message, wParam, lParam);
      return 0;
    }
    case WM_SYSCOMMAND:
      return DefaultSysCommand(hwnd, wParam, lParam);
    case WM_KEYUP:
      // The menu key asks the focused window for its context menu, placed by the window itself.
      if (wParam == VK_APPS) SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 30 of lParam is set when the key was already down, so holding the keys asks for the
      // menu only once.
      if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000)) {
        // Shift+F10 is the menu key's twin, not the menu bar's F10.
        if (!(lParam & (1 << 30))) SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
      }
      // 0x2000 in the high word is bit 29 of lParam, set while Alt is held.
      if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) {  // Alt+F4 closes the top-level window
        // GA_ROOT follows parents but not owners, so Alt+F4 in a dialog's control closes the
        // dialog and not the window that owns it.
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      MenuKeyDefault(hwnd, message, wParam, lParam);
      return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      MenuKeyDefault(hwnd, message, wParam, lParam);
      return 0;
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
      MenuBarMouseDefault(hwnd, message, wParam, lParam);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT: {
      StoreText(hwnd, reinterpret_cast<LPCSTR>(lParam));
      const Facts f = FactsOf(hwnd);
      // WS_CAPTION is made of two bits, so the whole mask is compared; a plain test would also
      // accept a window with just a border.
      if (f.visible && (f.style & WS_CAPTION) == WS_CAPTION) SendMessage(hwnd, WM_NCPAINT, 1, 0);
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
      std::lock_guard lock(UserLock());
      Window* w = FindLocked(hwnd);
      // Counts bytes without the terminator, so a buffer for WM_GETTEXT needs one more.
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_ERASEBKGND:
      return EraseWithClassBrush(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR: {
      const Facts f = FactsOf(hwnd);
      // Ancestors go first, and a non-zero answer stops the windows below from setting a cursor.
      // Otherwise each child sets its own after its parent, so the innermost choice stands.
      if (f.child && f.parent && SendMessage(f.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // The hit code is signed: HTERROR is -2 and arrives as 0xFFFE, which without the cast to
      // SHORT would match no case in CursorForHit.
      CursorForHit(hwnd, static_cast<SHORT>(LOWORD(lParam)), HIWORD(lParam));
      return FALSE;
    }
    case WM_MOUSEACTIVATE: {
      const Facts f = FactsOf(hwnd);
      if (f.child && f.parent) {
        const LRESULT r = SendMessage(f.parent, WM_MOUSEACTIVATE, wParam, lParam);
        // Any non-zero answer from the parent is final; zero falls back to activating the window.
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      const Facts f = FactsOf(hwnd);
      // Limits apply only to top-level windows with a sizing border, and not while minimized, when
      // the size would fall below the minimum.
      if (pos && !(pos->flags & SWP_NOSIZE) && !f.child && (f.style & WS_THICKFRAME) &&
          !(f.style & WS_MINIMIZE))
        ClampToMinMax(hwnd, pos);
      return 0;
    }
    case WM_DISPLAYCHANGE:
      KeepOnScreen(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (lParam) ReportPositionChange(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint marks the area as valid; without it WM_PAINT would keep coming back.
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETREDRAW:
      SetRedraw(hwnd, wParam != FALSE);
      return 0;
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(ExchangeIcon(hwnd, wParam, nullptr, false));
    case WM_SETICON: {
      const LRESULT old =
          reinterpret_cast<LRESULT>(ExchangeIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam), true));
      const Facts f = FactsOf(hwnd);
      // The caption shows the icon, so the frame of a visible captioned window is drawn again.
      if (f.visible && (f.style & WS_CAPTION) == WS_CAPTION) SendMessage(hwnd, WM_NCPAINT, 1, 0);
      return old;
    }
    case WM_QUERYDRAGICON:
      return static_cast<LRESULT>(GetClassLongPtr(hwnd, GCLP_HICON));
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return ControlColor(message, reinterpret_cast<HDC>(wParam));
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      // -1 tells the list box to carry out its own action for the key.
      return -1;
    default:
      return 0;
  }
}
