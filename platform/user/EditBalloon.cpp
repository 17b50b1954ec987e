// The balloon an edit shows under itself when it refuses a typed character, so that a refused key
// is seen: the beep alone goes unheard where there is no sound device. One balloon per thread.
// Its texts, in the languages the system speaks to the user in.
#include <algorithm>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/user/ControlsInternal.h"
#include "platform/user/Cursor.h"
#include "platform/user/Message.h"
#include "platform/user/Metrics.h"
#include "platform/user/Monitors.h"
#include "platform/user/Paint.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user::controls {
namespace {

constexpr UINT_PTR kHideTimer = 1;
constexpr UINT kShownMs = 10000;  // long enough to read twice
constexpr int kPadding = 6;
constexpr int kMaxTextWidth = 260;

struct Balloon {
  HWND window = nullptr;  // the balloon of this thread while it shows
  HWND edit = nullptr;    // the edit it speaks for while shown
  std::string text;
};

Balloon& ThreadBalloon() {
  thread_local Balloon balloon;
  return balloon;
}

HFONT BalloonFont() {
  return FontOrDefault(nullptr);
}

SIZE TextSize(const std::string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  RECT r{0, 0, kMaxTextWidth, 0};
  HGDIOBJ old = SelectObject(dc, BalloonFont());
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void PaintBalloon(HWND hwnd, HDC dc) {
  const Balloon& b = ThreadBalloon();
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
  FillRect(dc, &client, back);
  DeleteObject(back);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRect(dc, &client, frame);
  DeleteObject(frame);
  RECT text = client;
  InflateRect(&text, -kPadding, -kPadding);
  HGDIOBJ old = SelectObject(dc, BalloonFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  DrawText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
}

LRESULT CALLBACK BalloonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintBalloon(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return TRUE;
    case WM_TIMER:
      if (wParam == kHideTimer) HideEditBalloon(nullptr);
      return 0;
    case WM_LBUTTONDOWN:
      HideEditBalloon(nullptr);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCDESTROY: {
      if (Balloon& b = ThreadBalloon(); b.window == hwnd) b = Balloon{};
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEX EditBalloonClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = BalloonProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_EDIT_BALLOON;
  return wc;
}

const char* NumberOnlyText(LANGID language) {
  struct Text {
    WORD language;
    const char* text;
  };
  // French sets its colon off with a no-break space.
  static constexpr Text kTexts[] = {
      {LANG_GERMAN, "Unzulässiges Zeichen: Hier können Sie nur eine Zahl eingeben"},
      {LANG_FRENCH, "Caractère non valide\u00a0: vous ne pouvez saisir qu'un nombre ici"},
      {LANG_SPANISH, "Carácter no válido: aquí solo puede escribir un número"},
      {LANG_ITALIAN, "Carattere non valido: qui è possibile digitare solo un numero"},
  };
  for (const Text& t : kTexts)
    if (t.language == PRIMARYLANGID(language)) return t.text;
  return "Unacceptable character: you can only type a number here";
}

void ShowEditBalloon(HWND edit, const std::string& text) {
  Balloon& b = ThreadBalloon();
  if (b.window != nullptr && b.edit != edit) HideEditBalloon(nullptr);
  if (b.window == nullptr || !IsWindow(b.window)) {
    b.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WC_EDIT_BALLOON, "",
                              WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (b.window == nullptr) return;  // the refusal's beep is all that is left
  }
  b.edit = edit;
  b.text = text;
  // Its title is its text, so that the balloon is found by what it says.
  SetWindowText(b.window, text.c_str());
  const SIZE size = TextSize(text);
  RECT at{};
  GetWindowRect(edit, &at);
  // Under the edit, from its left edge, where it hides nothing the user is typing; kept whole
  // on the edit's monitor, above the edit when there is no room below it.
  const int width = size.cx + 2 * kPadding, height = size.cy + 2 * kPadding;
  const RECT room = MonitorOfRect(at).rect;
  const int x = std::max<int>(room.left, std::min<int>(at.left, room.right - width));
  const int y = at.bottom + 2 + height <= room.bottom
                    ? at.bottom + 2
                    : std::max<int>(room.top, static_cast<int>(at.top) - 2 - height);
  SetWindowPos(b.window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
  ShowWindow(b.window, SW_SHOWNOACTIVATE);
  InvalidateRect(b.window, nullptr, TRUE);
  SetTimer(b.window, kHideTimer, kShownMs, nullptr);
}

void HideEditBalloon(HWND edit) {
  Balloon& b = ThreadBalloon();
  if (b.window == nullptr || (edit != nullptr && b.edit != edit)) return;
  // Gone rather than hidden: no window of ours outlives what it spoke for.
  const HWND window = b.window;
  b = Balloon{};
  KillTimer(window, kHideTimer);
  DestroyWindow(window);
}

}  // namespace pictavo::user::controls
