// Message boxes as dialogs of ours: laid out in pixels around the measured text, with the icon
// drawn in the dialog's own paint.
#include "platform/user/MessageBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/Thread.h"
#include "platform/res/Templates.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursor.h"
#include "platform/user/Dialog.h"
#include "platform/user/DialogInternal.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "platform/user/Monitors.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user {
namespace {

// Shows a modal message box from a dialog template built in memory and returns the id of the
// button chosen. MessageBox turns the type bits into a Box on its own stack and passes its address
// to BoxProc through the dialog's init parameter. The template carries only a provisional size;
// during WM_INITDIALOG, Layout measures the texts in the dialog's font and places everything in
// pixels. Answers arrive as WM_COMMAND, and only the id of a button the box has can end the
// dialog.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonPadding = 10;  // each side of a button's text
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// kNone also means that no room is kept for an icon and no sound is played.
enum class Icon { kNone, kError, kQuestion, kWarning, kInformation };

struct Button {
  int id;
  const char* text;
};

// What BoxProc needs to know about one box. The dialog holds a plain pointer to it, which stays
// valid because DialogBoxIndirectParam returns only after the box has closed. MessageBox keeps
// defaultIndex within buttons.
struct Box {
  UINT type = 0;
  Icon icon = Icon::kNone;
  std::vector<Button> buttons;
  int defaultIndex = 0;
  HWND owner = nullptr;
};

// The order here is the order on screen, left to right, and the one the default button's index
// counts in. The result is never empty, since an unknown type gets OK; Layout and BoxProc rely on
// that.
std::vector<Button> ButtonsOf(UINT type) {
  std::vector<Button> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
      break;
    case MB_YESNO:
      buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}};
      break;
    case MB_RETRYCANCEL:
      buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
      break;
    case MB_CANCELTRYCONTINUE:
      buttons = {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
      break;
    default:
      buttons = {{IDOK, "OK"}};
      break;
  }
  // Added last so that the answers keep their indexes: with MB_YESNO, Help becomes index 2.
  if (type & MB_HELP) buttons.push_back({IDHELP, "Help"});
  // The buttons speak the user's language, as the desktop's own boxes do.
  struct Word {
    int id;
    const char* text;
  };
  static constexpr Word kGerman[] = {
      {IDCANCEL, "Abbrechen"},           {IDABORT, "&Abbrechen"}, {IDRETRY, "&Wiederholen"},
      {IDIGNORE, "&Ignorieren"},         {IDYES, "&Ja"},          {IDNO, "&Nein"},
      {IDTRYAGAIN, "&Erneut versuchen"}, {IDCONTINUE, "&Weiter"}, {IDHELP, "Hilfe"}};
  // Comparing the primary language alone takes in the regional variants of German too. A button
  // without an entry, such as OK, keeps its text.
  if (PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN)
    for (Button& b : buttons)
      for (const Word& w : kGerman)
        if (w.id == b.id) b.text = w.text;
  return buttons;
}

// Icon bits that match no case give a box without an icon rather than a failure.
Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return Icon::kError;
    case MB_ICONQUESTION:
      return Icon::kQuestion;
    case MB_ICONEXCLAMATION:
      return Icon::kWarning;
    case MB_ICONASTERISK:
      return Icon::kInformation;
    default:
      return Icon::kNone;
  }
}

bool HasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(), [id](const Button& b) { return b.id == id; });
}

// A bold glyph centred in the icon.
void DrawGlyph(HDC dc, const RECT& r, const char* glyph, COLORREF color) {
  // The negative height asks for characters 24 pixels high, not for a line cell of that height.
  HFONT font = CreateFont(-24, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT box = r;
  DrawText(dc, glyph, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The font has to be out of the DC before it is deleted.
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// Draws in two passes: first the filled shape, then the mark on top. The DC's pen and brush are
// put back before the fill is deleted.
void DrawIconShape(HDC dc, Icon icon, int x, int y) {
  const RECT r{x, y, x + kIconSize, y + kIconSize};
  // Without this the shape would get an outline in the DC's current pen.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH fill = nullptr;
  switch (icon) {
    case Icon::kError:
      fill = CreateSolidBrush(RGB(204, 32, 32));
      break;
    case Icon::kWarning:
      fill = CreateSolidBrush(RGB(240, 190, 20));
      break;
    case Icon::kQuestion:
    case Icon::kInformation:
      fill = CreateSolidBrush(RGB(32, 96, 200));
      break;
    case Icon::kNone:
      // No brush has been made or selected yet, so the pen is all there is to restore.
      SelectObject(dc, oldPen);
      return;
  }
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  if (icon == Icon::kWarning) {
    // Kept just inside the icon's square: at x = y = 12 the corners are (28, 13), (43, 42) and
    // (13, 42).
    const POINT triangle[] = {
        {x + kIconSize / 2, y + 1}, {x + kIconSize - 1, y + kIconSize - 2}, {x + 1, y + kIconSize - 2}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(fill);
  switch (icon) {
    case Icon::kError: {
      HPEN pen = CreatePen(PS_SOLID, 4, RGB(255, 255, 255));
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, x + 10, y + 10, nullptr);
      LineTo(dc, x + kIconSize - 10, y + kIconSize - 10);
      MoveToEx(dc, x + kIconSize - 10, y + 10, nullptr);
      LineTo(dc, x + 10, y + kIconSize - 10);
      SelectObject(dc, old);
      DeleteObject(pen);
      break;
    }
    case Icon::kWarning:
      // Starting 6 pixels lower moves the centre of the mark down by 3, towards the wide part of
      // the triangle.
      DrawGlyph(dc, RECT{r.left, r.top + 6, r.right, r.bottom}, "!", RGB(0, 0, 0));
      break;
    case Icon::kQuestion:
      DrawGlyph(dc, r, "?", RGB(255, 255, 255));
      break;
    case Icon::kInformation:
      DrawGlyph(dc, r, "i", RGB(255, 255, 255));
      break;
    case Icon::kNone:
      break;
  }
}

// Gives the size of the text wrapped at maxWidth. It uses the font the dialog reports, so the
// result fits what the controls draw. DT_NOPREFIX counts the '&' of a button text as a character,
// which makes that width slightly generous.
SIZE MeasureText(HWND dialog, const std::string& text, int maxWidth) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
  RECT r{0, 0, maxWidth, 0};
  // DT_CALCRECT draws nothing and only adjusts r. The blank stands in for empty text so that the
  // height is still one line.
  DrawText(dc, text.empty() ? " " : text.c_str(), -1, &r,
           DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
  SelectObject(dc, old);
  DeleteDC(dc);
  // DrawText may widen the rectangle for a word that does not fit; the box must not grow with it.
  return SIZE{std::min<LONG>(r.right - r.left, maxWidth), r.bottom - r.top};
}

// Works out the client area from the inside outwards: text, buttons, client size, then frame and
// position. The dialog must already have its font and controls.
void Layout(HWND dialog, const Box& box) {
  // On the owner's monitor (the primary's without a visible one), wholly inside its work area.
  const bool owned = box.owner && IsWindowVisible(box.owner) && !IsIconic(box.owner);
  const Monitor monitor = owned ? MonitorOfWindow(box.owner) : PrimaryMonitor();
  const SIZE desktop{monitor.work.right - monitor.work.left, monitor.work.bottom - monitor.work.top};
  HWND label = GetDlgItem(dialog, kMessageBoxTextId);
  // One character more than the text, for the terminator GetWindowText writes; the resize then
  // cuts the string to the length really copied.
  std::string text(static_cast<size_t>(std::max(GetWindowTextLength(label), 0)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(label, text.data(), static_cast<int>(text.size()))));
  // Text may take half the work area's width but is never held below 200: a width of 1920 allows
  // 960, one of 320 allows 200.
  const SIZE textSize = MeasureText(dialog, text, std::max<LONG>(200, desktop.cx / 2));

  // 56 with an icon (12 + 32 + 12), 12 without.
  const int textLeft = kMargin + (box.icon != Icon::kNone ? kIconSize + kMargin : 0);
  const int bodyHeight = std::max<int>(textSize.cy, box.icon != Icon::kNone ? kIconSize : 0);
  // Every button as wide as the widest text needs, at least the usual width.
  int buttonWidth = kButtonWidth;
  // A text 60 pixels wide makes all buttons 80 wide; one of 50 would need 70, so the usual 75
  // stays.
  for (const Button& b : box.buttons)
    buttonWidth = std::max<int>(buttonWidth, MeasureText(dialog, b.text, desktop.cx).cx + 2 * kButtonPadding);
  // The last button has no gap after it: three buttons of 75 take 3 * 81 - 6 = 237.
  const int buttonsWidth = static_cast<int>(box.buttons.size()) * (buttonWidth + kButtonGap) - kButtonGap;
  const int width = std::max<int>(textLeft + textSize.cx + kMargin, buttonsWidth + 2 * kMargin);
  const int buttonsTop = kMargin + bodyHeight + kMargin + 4;
  const int height = buttonsTop + kButtonHeight + kMargin;

  // Centres a text lower than the icon beside it: 13 pixels of text next to 32 of icon start at 12
  // + 19 / 2 = 21.
  const int textTop = kMargin + (bodyHeight - textSize.cy) / 2;
  MoveWindow(label, textLeft, textTop, textSize.cx, textSize.cy, FALSE);
  int x = (width - buttonsWidth) / 2;
  for (const Button& b : box.buttons) {
    MoveWindow(GetDlgItem(dialog, b.id), x, buttonsTop, buttonWidth, kButtonHeight, FALSE);
    x += buttonWidth + kButtonGap;
  }

  RECT frame{0, 0, width, height};
  // Width and height so far are the client area's. The call grows the rectangle outwards, making
  // left and top negative, so only the differences are used.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(dialog, GWL_EXSTYLE)));
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  // Centred over the owner when that is visible and not minimized, otherwise in the work area.
  RECT around = monitor.work;
  if (owned) GetWindowRect(box.owner, &around);
  const RECT placed = CentredIn(SIZE{frameWidth, frameHeight}, around, monitor.work);
  SetWindowPos(dialog, nullptr, placed.left, placed.top, frameWidth, frameHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that come before WM_INITDIALOG has stored the pointer, hence the tests
  // below.
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      Layout(dialog, *box);
      const int defId = box->buttons[static_cast<size_t>(box->defaultIndex)].id;
      // Makes Enter press this button.
      SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(defId), 0);
      dialog::StateOf(dialog)->focusSave = GetDlgItem(dialog, defId);
      return FALSE;  // the default button takes the focus when the box is activated
    }
    case WM_PAINT: {
      // FALSE hands the painting to the dialog's default handling, which then has to validate the
      // window.
      if (!box || box->icon == Icon::kNone) return FALSE;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog, &ps);
      DrawIconShape(dc, box->icon, kMargin, kMargin);
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!box) return FALSE;
      int id = LOWORD(wParam);
      // Help is a request to the owner, not an answer, so the box stays open. SendMessage returns
      // only when the owner has handled it, so info may live on the stack.
      if (id == IDHELP && HasButton(*box, IDHELP)) {
        if (box->owner) {
          HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IDHELP, reinterpret_cast<HANDLE>(dialog), 0, {}};
          GetCursorPos(&info.MousePos);
          SendMessage(box->owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        return TRUE;
      }
      // Help does not count as an answer: OK with Help leaves 2 - 1 = 1 and Escape gives IDOK,
      // while Yes and No leave 2 and Escape is ignored.
      if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
        // Escape and the close box answer OK when OK is the only answer, and nothing otherwise.
        if (box->buttons.size() - (HasButton(*box, IDHELP) ? 1 : 0) != 1 || !HasButton(*box, IDOK))
          return TRUE;
        id = IDOK;
      }
      if (HasButton(*box, id)) EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Describes the text label and the buttons without positions, which Layout sets later. The buttons
// are added in screen order, which is also their tab order.
res::DialogTemplate MakeTemplate(const char* text, const char* caption, const Box& box) {
  res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  if (box.type & MB_TOPMOST) t.exStyle |= WS_EX_TOPMOST;
  t.caption = caption ? caption : PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN ? "Fehler" : "Error";
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  // Provisional, in dialog units; Layout replaces it with the measured size.
  t.cx = 100;
  t.cy = 40;
  res::DialogControl label;
  label.id = static_cast<DWORD>(kMessageBoxTextId);
  label.className = WC_STATIC;
  label.text = text ? text : "";
  // A long path in the text is broken where the line ends, not cut at the box's edge.
  label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
  t.controls.push_back(label);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    res::DialogControl button;
    button.id = static_cast<DWORD>(box.buttons[i].id);
    button.className = WC_BUTTON;
    button.text = box.buttons[i].text;
    // Only the first button starts a group, so the arrow keys move among the buttons. One button
    // alone gets the default style, the same one that BoxProc names in DM_SETDEFID.
    button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                   (static_cast<int>(i) == box.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                   (i == 0 ? WS_GROUP : 0);
    t.controls.push_back(button);
  }
  return t;
}

// The window that owns the box: the owner's top-level window, or, while that is disabled because a
// modal window it owns is up (a page's own dialog), that modal window, so the box comes up above
// it and the dialog cannot be raised over the box or end beneath it.
HWND OwnerOf(HWND owner) {
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  // Each step goes one modal level up; the bound only guards against an owner cycle.
  for (int depth = 0; depth < 16 && root && !IsWindowEnabled(root); ++depth) {
    // GetLastActivePopup gives the window itself when it has no such popup; then an enabled popup
    // it owns is tried. If neither leads further, the disabled window remains the owner.
    HWND popup = GetLastActivePopup(root);
    if (!popup || popup == root) popup = GetWindow(root, GW_ENABLEDPOPUP);
    if (!popup || popup == root) break;
    root = popup;
  }
  return root;
}

// Collects only windows that are visible and enabled. Those already disabled are left out, so the
// restoring loop in MessageBox cannot enable a window that someone else disabled.
struct DisabledWindows {
  std::vector<HWND> windows;
  static BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
      reinterpret_cast<DisabledWindows*>(lParam)->windows.push_back(hwnd);
    return TRUE;
  }
};

}  // namespace
}  // namespace pictavo::user

using namespace pictavo::user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Box box;
  box.type = type;
  box.icon = IconOf(type);
  box.buttons = ButtonsOf(type);
  // The default button's number sits in bits 8 and up: 0x100 gives index 1. An index past the last
  // button, such as 2 with OK and Cancel, falls back to the first.
  const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  box.defaultIndex = index < static_cast<int>(box.buttons.size()) ? index : 0;
  box.owner = OwnerOf(owner);
  const pictavo::res::DialogTemplate t = MakeTemplate(text, caption, box);

  DisabledWindows disabled;
  // Read before any window is disabled, since disabling can take the activation away.
  const HWND active = GetActiveWindow();
  // With an owner, the modal dialog disables that one itself. Without one, the thread's windows
  // are disabled here, before the box exists, so that it is not among them.
  if (!box.owner && (type & MB_TASKMODAL)) {
    EnumThreadWindows(GetCurrentThreadId(), DisabledWindows::Collect, reinterpret_cast<LPARAM>(&disabled));
    for (HWND hwnd : disabled.windows) EnableWindow(hwnd, FALSE);
  }
  // Comes first because the next call does not return until the box is closed.
  if (box.icon != Icon::kNone) MessageBeep(type & MB_ICONMASK);
  const INT_PTR result =
      DialogBoxIndirectParam(nullptr, &t, box.owner, BoxProc, reinterpret_cast<LPARAM>(&box));
  // A window may have been destroyed while the box ran its message loop.
  for (HWND hwnd : disabled.windows)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  // The box went while every other window was disabled, so no window took activation from it:
  // the one that had it gets it back, or the keyboard would reach nothing until a click.
  if (!disabled.windows.empty() && !GetActiveWindow() && IsWindow(active)) SetActiveWindow(active);
  // A dialog that could not be created gives a negative result, which callers see as 0, matching
  // no button.
  return result < 0 ? 0 : static_cast<int>(result);
}

// The language argument is ignored; button texts follow the user's default language.
int MessageBoxEx(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
  return MessageBox(owner, text, caption, type);
}
