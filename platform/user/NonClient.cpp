// The non-client area we draw ourselves: borders, a flat caption with its buttons, hit testing,
// and moving and sizing a window by its frame.
#include <algorithm>
#include <cstdio>

#include "platform/gdi/Gdi.h"
#include "platform/user/ClassTable.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Message.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBarInternal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTable.h"

// wParam of WM_SIZING: the edge being dragged.
#ifndef WMSZ_LEFT
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8
#endif

namespace pictavo::user::detail {
namespace {

// Lays out, draws and hit-tests a window's frame, and runs the mouse loops that move, size and
// press it. PartsOf and ButtonsOf derive the layout from the style bits, and drawing and hit
// testing both use them, so what is seen is what is hit. Each entry point that needs the window's
// state first copies it with Take under UserLock(), then works on the copy without the lock. A
// button press goes from DefaultNcButtonDown through WM_SYSCOMMAND to DefaultSysCommand, which
// starts a drag or shows, closes or restores the window.
struct FrameParts {
  int border = 0;   // each side
  int edge = 0;     // client edge inside the border
  int caption = 0;  // caption height below the top border
  int vscroll = 0;
  int hscroll = 0;
  bool thick = false;
  bool hasCaption = false;
};

FrameParts PartsOf(DWORD style, DWORD exStyle) {
  FrameParts p;
  p.thick = (style & WS_THICKFRAME) != 0;
  // The first match wins, widest first. WS_CAPTION contains the WS_DLGFRAME bit, so a captioned
  // window without a thick frame gets the dialog border of 3.
  if (p.thick)
    p.border = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    p.border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    p.border = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE)
    p.edge = GetSystemMetrics(SM_CXEDGE);
  else if (exStyle & WS_EX_STATICEDGE)
    p.edge = GetSystemMetrics(SM_CXBORDER);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; testing for nonzero
  // would give a caption to a window that only has a border.
  p.hasCaption = (style & WS_CAPTION) == WS_CAPTION;
  if (p.hasCaption)
    p.caption =
        (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  if (style & WS_VSCROLL) p.vscroll = GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) p.hscroll = GetSystemMetrics(SM_CYHSCROLL);
  return p;
}

struct Buttons {
  RECT close{}, maximize{}, minimize{};
};

// Caption buttons, in window coordinates.
Buttons ButtonsOf(DWORD style, DWORD exStyle, const RECT& window) {
  Buttons b;
  const FrameParts p = PartsOf(style, exStyle);
  // The rectangles stay all zero here, and DrawFrame reads a zero right or left as no button.
  if (!p.hasCaption || !(style & WS_SYSMENU)) return b;
  // With a 19 high caption and a border of 4 in a window 200 wide, the buttons are 16x14 from y 6:
  // close at x 178..194, maximize at 160..176 and minimize at 144..160.
  const int height = p.caption - 5;
  const int width = height + 2;
  const int top = p.border + 2;
  int right = Width(window) - p.border - 2;
  b.close = RECT{right - width, top, right, top + height};
  right -= width + 2;
  if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
    b.maximize = RECT{right - width, top, right, top + height};
    right -= width;
    b.minimize = RECT{right - width, top, right, top + height};
  }
  return b;
}

// A copy of what the frame code needs from a window, so that messages can be sent and drawing done
// without holding the lock. It does not follow later changes; valid is false when the handle has
// no window.
struct Snapshot {
  bool valid = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT window{};  // screen
  RECT client{};  // screen
  std::string text;
  bool child = false;
};

Snapshot Take(HWND hwnd) {
  // Held until the return, since the window found and the rectangles worked out from it are only
  // good under the lock.
  std::lock_guard lock(UserLock());
  Window* w = FindLocked(hwnd);
  if (!w) return {};
  Snapshot s;
  s.valid = true;
  s.style = w->style;
  s.exStyle = w->exStyle;
  s.window = WindowRectScreenLocked(w);
  s.client = ClientRectScreenLocked(w);
  s.text = w->text;
  s.child = !IsTopLevel(w);
  return s;
}

void DrawCross(HDC dc, const RECT& r, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  const int size = std::min(Width(r), Height(r)) / 2 - 1;
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  // Two passes one pixel apart make each stroke two pixels wide. LineTo leaves out its end point,
  // hence the extra 1 in the targets.
  for (int d = 0; d < 2; ++d) {
    MoveToEx(dc, cx - size / 2 + d, cy - size / 2, nullptr);
    LineTo(dc, cx + size / 2 + d + 1, cy + size / 2 + 1);
    MoveToEx(dc, cx + size / 2 + d, cy - size / 2, nullptr);
    LineTo(dc, cx - size / 2 + d - 1, cy + size / 2 + 1);
  }
  // The old pen goes back first, because GDI does not delete a pen that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawButtonGlyph(HDC dc, const RECT& r, int kind, bool maximized, COLORREF color) {
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  const int size = std::min(Width(r), Height(r)) / 2;
  RECT line{};
  switch (kind) {
    case 0:
      DrawCross(dc, r, color);
      break;
    case 1: {  // maximize / restore: a box
      RECT box{cx - size / 2, cy - size / 2, cx + size / 2 + 1, cy + size / 2 + 1};
      // The restore form is the same box with two pixels taken off the top and the right: 7x7
      // becomes 5x5 in a 16x14 button.
      if (maximized) box = RECT{box.left, box.top + 2, box.right - 2, box.bottom};
      HBRUSH brush = CreateSolidBrush(color);
      FrameRect(dc, &box, brush);
      // FrameRect draws one pixel all round; this second row under the top edge makes the top look
      // like a title bar.
      line = RECT{box.left, box.top + 1, box.right, box.top + 2};
      FillRect(dc, &line, brush);
      DeleteObject(brush);
      break;
    }
    default: {  // minimize: a bar at the bottom
      HBRUSH brush = CreateSolidBrush(color);
      line = RECT{cx - size / 2, cy + size / 2 - 1, cx + size / 2 + 1, cy + size / 2 + 1};
      FillRect(dc, &line, brush);
      DeleteObject(brush);
      break;
    }
  }
}

// Tracks the mouse while a frame drag lasts: `step` gets each new pointer position.
template <class Step>
void TrackDrag(HWND hwnd, POINT start, Step step, const RECT& original) {
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(hwnd);
  bool cancelled = false;
  MSG msg;
  // Capture is the loop's condition: a dispatched message may take it away or destroy the window,
  // and the drag then ends by itself.
  while (GetCapture() == hwnd) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage has taken WM_QUIT out of the queue, so it is posted again for the loops outside
      // this one.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd) {
      // The step gets the whole distance from the press point, not the distance since the last
      // move, so rounding or a handler's changes do not add up.
      step(POINT{msg.pt.x - start.x, msg.pt.y - start.y});
    } else if (msg.message == WM_LBUTTONUP && msg.hwnd == hwnd) {
      break;
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      // Escape counts whichever window has the focus, so there is no test of msg.hwnd.
      cancelled = true;
      break;
    } else {
      // Everything else is handled as usual, so painting and timers go on during the drag.
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  // The window may have been destroyed by a message dispatched in the loop.
  if (cancelled && IsWindow(hwnd)) {
    HWND parent = GetParent(hwnd);
    RECT r = original;
    // The original rectangle is in screen coordinates, while SetWindowPos takes a child's relative
    // to its parent. The style is tested because GetParent gives a popup's owner, which must not
    // shift it.
    if (parent && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void MoveOrSize(HWND hwnd, UINT command, LPARAM lParam) {
  const Snapshot s = Take(hwnd);
  // A maximized window stays where it is, neither moved nor sized.
  if (!s.valid || (s.style & WS_MAXIMIZE)) return;
  const POINT start{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const RECT original = s.window;
  // The low four bits carry the WMSZ_* edge: SC_SIZE | 8 drags the bottom right corner. The rest
  // is the command itself.
  const UINT edge = command & 0x000F;
  const bool moving = (command & 0xFFF0) == SC_MOVE;
  HWND parent = s.child ? GetParent(hwnd) : nullptr;
  TrackDrag(
      hwnd, start,
      [&](POINT delta) {
        // Each step starts again from the original rectangle, so what a WM_MOVING or WM_SIZING
        // handler changed applies to that step alone.
        RECT r = original;
        if (moving) {
          r = Offset(r, delta.x, delta.y);
          SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        } else {
          // A corner passes two of these tests. Dragging the top left (4) by -10,5 moves left by
          // -10 and top by 5, while right and bottom stay put.
          if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += delta.x;
          if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += delta.x;
          if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += delta.y;
          if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += delta.y;
          SendMessage(hwnd, WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
        }
        // Mapped only after the message, whose handler sees and may change the rectangle in screen
        // coordinates.
        if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        // While moving, SWP_NOSIZE makes a handler's new position count but not a new size.
        SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r),
                     SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
      },
      original);
}

// Presses a caption button: the command runs when the button is released over it.
void PressButton(HWND hwnd, const RECT& buttonScreen, WPARAM command) {
  bool inside = true;
  // With the capture, the release reaches this window even when the pointer has left the button.
  SetCapture(hwnd);
  MSG msg;
  while (GetCapture() == hwnd) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (msg.message == WM_LBUTTONUP && msg.hwnd == hwnd) {
      // Only the place of the release counts; the pointer may leave the button and come back
      // before that.
      inside = Contains(buttonScreen, msg.pt);
      break;
    }
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The capture is given up before the command is sent, as the command may close the window or
  // start a loop of its own.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (inside && IsWindow(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, command, 0);
}

}  // namespace

RECT MenuBarStrip(DWORD style, DWORD exStyle, const RECT& window) {
  const FrameParts p = PartsOf(style, exStyle);
  const int top = p.border + p.caption;
  // Top and bottom are equal: this gives where the bar starts and how wide it is, not its height.
  // A window 200 wide with a thick frame and caption gives {4,23,196,23}. The maximum keeps the
  // right from falling left of the left side in a very narrow window.
  return RECT{p.border, top, std::max(p.border, Width(window) - p.border), top};
}

RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& window, bool isChild) {
  const FrameParts p = PartsOf(style, exStyle);
  RECT r = window;
  // The scroll bars come off after the client edge, so they lie inside it. A 200x100 window at 0,0
  // with thick frame, caption, client edge and vertical bar leaves {6,25,178,94}. No menu bar
  // height is taken off here.
  const int inset = p.border + p.edge;
  r.left += inset;
  r.right -= inset;
  r.top += inset + p.caption;
  r.bottom -= inset;
  r.right -= p.vscroll;
  r.bottom -= p.hscroll;
  // A window smaller than its frame gets an empty client area instead of an inverted one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

LRESULT DefaultHitTest(HWND hwnd, POINT screen) {
  const Snapshot s = Take(hwnd);
  if (!s.valid || !Contains(s.window, screen)) return HTNOWHERE;
  // The tests run in order and the later ones count on the earlier: past this point the pointer is
  // on the frame, and past the border test it is inside the border.
  if (Contains(s.client, screen)) return HTCLIENT;
  const FrameParts p = PartsOf(s.style, s.exStyle);
  const POINT pt{screen.x - s.window.left, screen.y - s.window.top};
  const int width = Width(s.window);
  const int height = Height(s.window);
  if (pt.x < p.border || pt.x >= width - p.border || pt.y < p.border || pt.y >= height - p.border) {
    if (!p.thick || (s.style & WS_MAXIMIZE)) return HTBORDER;
    // Corners reach a caption height along each side, as the border alone is a small target: in a
    // window with a border of 4, the point 10,2 is on the top border and within 19 of the left, so
    // it sizes the top left.
    const int corner = GetSystemMetrics(SM_CYCAPTION);
    const bool left = pt.x < corner;
    const bool right = pt.x >= width - corner;
    const bool top = pt.y < corner;
    const bool bottom = pt.y >= height - corner;
    if (pt.y < p.border) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (pt.y >= height - p.border) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (pt.x < p.border) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (p.hasCaption && pt.y < p.border + p.caption) {
    const Buttons b = ButtonsOf(s.style, s.exStyle, s.window);
    // An inert box is reported as well; DefaultNcButtonDown decides whether pressing it does
    // anything.
    if (Contains(b.close, pt)) return HTCLOSE;
    if (Contains(b.maximize, pt)) return HTMAXBUTTON;
    if (Contains(b.minimize, pt)) return HTMINBUTTON;
    return HTCAPTION;
  }
  if (!s.child && MenuBarHit(hwnd, s.style, s.exStyle, s.window, screen)) return HTMENU;
  // The bars are looked for right next to the actual client area, which leaves the square where
  // two bars meet to the HTBORDER below.
  const RECT client = Offset(s.client, -s.window.left, -s.window.top);
  if (p.vscroll && pt.x >= client.right && pt.x < client.right + p.vscroll && pt.y >= client.top &&
      pt.y < client.bottom)
    return HTVSCROLL;
  if (p.hscroll && pt.y >= client.bottom && pt.y < client.bottom + p.hscroll && pt.x >= client.left &&
      pt.x < client.right)
    return HTHSCROLL;
  return HTBORDER;
}

void DrawFrame(HWND hwnd, bool active) {
  const Snapshot s = Take(hwnd);
  if (!s.valid) return;
  const FrameParts p = PartsOf(s.style, s.exStyle);
  const bool menuBar = !s.child && HasMenuBar(hwnd);
  // A window with no frame parts is left before a device context is fetched.
  if (!p.border && !p.edge && !p.caption && !p.vscroll && !p.hscroll && !menuBar) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  const int width = Width(s.window);
  const int height = Height(s.window);
  RECT r{0, 0, width, height};
  const bool topLevel = !s.child;
  if (p.border) {
    // Our flat look: a frame in the caption colour with a darker outline; a plain line for
    // bordered children.
    const COLORREF fill = topLevel && p.hasCaption
                              ? GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)
                              : GetSysColor(COLOR_3DFACE);
    HBRUSH brush = CreateSolidBrush(fill);
    // FrameRect is one pixel wide, so a border of 4 is four nested rings.
    for (int i = 0; i < p.border; ++i) {
      RECT ring{i, i, width - i, height - i};
      FrameRect(dc, &ring, brush);
    }
    DeleteObject(brush);
    HBRUSH outline = CreateSolidBrush(GetSysColor(p.border == 1 ? COLOR_WINDOWFRAME : COLOR_3DDKSHADOW));
    // Drawn last, over the outermost ring; a border of 1 therefore shows only this colour.
    FrameRect(dc, &r, outline);
    DeleteObject(outline);
  }
  if (p.hasCaption) {
    const COLORREF captionColor = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF textColor = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    RECT caption{p.border, p.border, width - p.border, p.border + p.caption};
    gdi::FillSolidRect(dc, caption, captionColor);
    const Buttons b = ButtonsOf(s.style, s.exStyle, s.window);
    RECT text = caption;
    text.left += 6;
    // The title stops 4 short of the leftmost button there is, or of the caption's end. In the 200
    // wide window above it runs from 10 to 140.
    text.right = (b.minimize.left ? b.minimize.left : b.close.left ? b.close.left : caption.right) - 4;
    LOGFONT lf{};
    // A negative height asks GDI for the character height in pixels, without the internal leading.
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Tahoma");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColor);
    // DT_NOPREFIX shows an ampersand in the title as it is instead of underlining the next letter.
    DrawText(dc, s.text.c_str(), static_cast<int>(s.text.size()), &text,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // A button that does nothing is drawn dimmed: a greyed Close item, or the one of the two
    // boxes the window's style leaves out.
    const COLORREF dim = RGB((GetRValue(textColor) + GetRValue(captionColor)) / 2,
                             (GetGValue(textColor) + GetGValue(captionColor)) / 2,
                             (GetBValue(textColor) + GetBValue(captionColor)) / 2);
    if (b.close.right) DrawButtonGlyph(dc, b.close, 0, false, SystemCloseDisabled(hwnd) ? dim : textColor);
    if (b.maximize.right)
      DrawButtonGlyph(dc, b.maximize, 1, (s.style & WS_MAXIMIZE) != 0,
                      (s.style & WS_MAXIMIZEBOX) ? textColor : dim);
    if (b.minimize.right)
      DrawButtonGlyph(dc, b.minimize, 2, false, (s.style & WS_MINIMIZEBOX) ? textColor : dim);
  }
  if (menuBar) DrawMenuBarFrame(hwnd, dc, s.style, s.exStyle, s.window);
  if (p.edge) {
    // The edge surrounds the client area and its scroll bars but not the menu bar, so it starts
    // below the bar.
    const int below = menuBar ? MenuBarHeight(hwnd) : 0;
    RECT edge{p.border, p.border + p.caption + below, width - p.border, height - p.border};
    DrawEdge(dc, &edge, p.edge > 1 ? EDGE_SUNKEN : BDR_SUNKENOUTER, BF_RECT);
  }
  if (p.vscroll || p.hscroll) DrawWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

LRESULT DefaultSysCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  // The low four bits hold a hit code or an edge and are masked off before comparing.
  switch (command & 0xFFF0) {
    case SC_CLOSE: {
      // The braces end the lock before WM_CLOSE is sent, since the window procedure may run long
      // or need other threads.
      std::lock_guard lock(UserLock());
      Window* w = FindLocked(hwnd);
      if (w && w->cls && (w->cls->style & CS_NOCLOSE)) return 0;
    }
      // A greyed Close in the window's system menu stops the caption button and Alt+F4 too.
      if (SystemCloseDisabled(hwnd)) return 0;
      // Closing is only asked for here; what WM_CLOSE does is up to the window procedure.
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_MOVE:
    case SC_SIZE:
      // lParam holds the screen point of the press that starts the drag; with 0 there is none to
      // measure from, and nothing happens.
      if (lParam) MoveOrSize(hwnd, static_cast<UINT>(command), lParam);
      return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
      return MenuSysCommand(hwnd, command, lParam);
    default:
      return 0;
  }
}

LRESULT DefaultNcButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  const Snapshot s = Take(hwnd);
  if (!s.valid) return 0;
  const Buttons b = ButtonsOf(s.style, s.exStyle, s.window);
  switch (hit) {
    case HTCAPTION:
      // Sent as a command rather than run directly, so the window's own procedure can see a move
      // and refuse it. The low bits tell it came from the caption.
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      return 0;
    case HTMENU:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
      return 0;
    case HTCLOSE:
      // ButtonsOf works in window coordinates, but the release is compared in screen coordinates,
      // hence the offset.
      PressButton(hwnd, Offset(b.close, s.window.left, s.window.top), SC_CLOSE);
      return 0;
    case HTMAXBUTTON:
      // Both boxes show when either is asked for; the one left out stays inert.
      if (s.style & WS_MAXIMIZEBOX)
        PressButton(hwnd, Offset(b.maximize, s.window.left, s.window.top),
                    (s.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
      return 0;
    case HTMINBUTTON:
      if (s.style & WS_MINIMIZEBOX) PressButton(hwnd, Offset(b.minimize, s.window.left, s.window.top), SC_MINIMIZE);
      return 0;
    case HTVSCROLL:
    case HTHSCROLL:
      TrackWindowScrollBar(hwnd, static_cast<int>(hit), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      // The hit codes from HTLEFT and the WMSZ_* values run in the same order, so subtraction
      // converts them: HTTOPLEFT is 13, and 13 - 10 + 1 gives 4, WMSZ_TOPLEFT.
      SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), lParam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace pictavo::user::detail
