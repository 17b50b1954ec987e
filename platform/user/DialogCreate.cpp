// Dialogs built from templates: the dialog window, its font, its controls and WM_INITDIALOG.
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Templates.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursor.h"
#include "platform/user/Dialog.h"
#include "platform/user/DialogInternal.h"
#include "platform/user/Menu.h"
#include "platform/user/Monitors.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user {

// Runs its body once per process however many threads ask, and a second caller waits until the
// class is there, so each creation can call it without a check of its own.
void RegisterDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    // CS_GLOBALCLASS lets the class be found whatever instance the caller passes:
    // CreateFromTemplate hands its caller's instance to CreateWindowEx, while this registration
    // names none.
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DefDlgProc;
    // Room in each window for the dialog slots. CreateFromTemplate writes DWLP_DLGPROC there, so a
    // template's own class must reserve the same bytes.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_DIALOG;
    RegisterClassEx(&wc);
  });
}

}  // namespace pictavo::user

namespace pictavo::user::dialog {
namespace {

HFONT CreateTemplateFont(const res::DialogTemplate& t) {
  LOGFONTA lf{};
  // The height goes in as tenths of a point: a pointSize of 8 becomes 80.
  lf.lfHeight = static_cast<LONG>(t.pointSize) * 10;
  lf.lfWeight = t.weight;
  lf.lfItalic = t.italic ? 1 : 0;
  lf.lfCharSet = t.charset;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.fontFace.c_str());
  return gdi::CreatePointFontIndirect(lf, nullptr);
}

// Where the dialog window goes, in the coordinates CreateWindowEx takes.
RECT PlaceDialog(const res::DialogTemplate& t, DWORD style, DWORD exStyle, bool menu, HWND parentOrOwner) {
  // The template's size is the client area, so the frame is added around it. AdjustWindowRectEx
  // moves left and top below zero: a 300 by 200 client area with 3 pixel borders and a 20 pixel
  // caption becomes (-3, -23, 303, 203), hence a window of 306 by 226.
  RECT units{0, 0, t.cx, t.cy};
  RECT rect = gdi::MapDialogUnits(units);
  AdjustWindowRectEx(&rect, style, menu ? TRUE : FALSE, exStyle);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // The position is mapped as an empty rectangle because MapDialogUnits takes rectangles; only its
  // corner is used.
  RECT origin = gdi::MapDialogUnits(RECT{t.x, t.y, t.x, t.y});
  POINT at{origin.left, origin.top};
  const bool child = (style & WS_CHILD) != 0;
  // CreateWindowEx takes a child's position in its parent's client coordinates, so nothing is
  // converted, and DS_CENTER and DS_ABSALIGN have no effect on a child dialog.
  if (child) return RECT{at.x, at.y, at.x + width, at.y + height};
  // A dialog with an owner is placed from the owner's client area; one without is placed from
  // the primary monitor's corner (the desktop's origin need not be on any monitor), and a
  // centred one on its owner's monitor (the primary's without one).
  const Monitor monitor = parentOrOwner ? MonitorOfWindow(parentOrOwner) : PrimaryMonitor();
  // Centring comes before the other placements, so the template's x and y and DS_ABSALIGN no
  // longer count.
  if (t.style & DS_CENTER) return CentredIn(SIZE{width, height}, monitor.work, monitor.work);
  if (!(t.style & DS_ABSALIGN)) {
    if (parentOrOwner) {
      // With the owner's client area starting at (100, 50) on the screen, a position of (10, 20)
      // becomes (110, 70).
      ClientToScreen(parentOrOwner, &at);
    } else {
      at.x += monitor.rect.left;
      at.y += monitor.rect.top;
    }
  }
  return RECT{at.x, at.y, at.x + width, at.y + height};
}

// On false, the controls made so far are still there and the last error says why; the caller
// destroys them with the dialog.
bool CreateControls(HWND dialog, HINSTANCE instance, const res::DialogTemplate& t, HFONT font,
                    DialogState& state) {
  for (const res::DialogControl& c : t.controls) {
    const RECT r = gdi::MapDialogUnits(c.Rect());
    HWND control = CreateWindowEx(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className.c_str(), c.text.c_str(),
                                  c.style, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), instance, nullptr);
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      // Saved first, since writing the message may change the last error.
      const DWORD error = GetLastError();
      std::fprintf(stderr, "pictavo: dialog %s: control %s of class \"%s\" could not be created (error %u)\n",
                   t.symbol.empty() ? std::to_string(t.name.id).c_str() : t.symbol.c_str(),
                   c.symbol.empty() ? std::to_string(static_cast<int>(c.id)).c_str() : c.symbol.c_str(),
                   c.className.c_str(), static_cast<unsigned>(error));
      SetLastError(error);
      return false;
    }
    if (font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The control itself is asked, not its style bits. If several report a default push button the
    // last one wins; if none does, defId stays IDOK.
    if (DialogCode(control) & DLGC_DEFPUSHBUTTON) state.defId = static_cast<UINT>(GetDlgCtrlID(control));
  }
  return true;
}

}  // namespace

// Builds the window hidden, then sets the procedure, font and controls, and only then sends
// WM_INITDIALOG, so the handler finds every control in place. Size, focus and showing follow it,
// because the handler may change them all or destroy the dialog.
HWND CreateFromTemplate(HINSTANCE instance, const res::DialogTemplate& t, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
  RegisterDialogClass();
  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (style & DS_CONTROL) {
    // A dialog inside another one: no frame of its own, and Tab walks into it.
    style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  HMENU menu = nullptr;
  // For a child window CreateWindowEx reads the menu argument as a control id, so a child dialog's
  // menu is not loaded.
  if (t.menu && !(style & WS_CHILD)) {
    menu = LoadMenu(instance, t.menu->Pointer());
    if (!menu) return nullptr;
  }
  const RECT place = PlaceDialog(t, style, exStyle, menu != nullptr, parent);
  const char* className = t.className.empty() ? WC_DIALOG : t.className.c_str();
  // WS_VISIBLE is held back so that no half-built dialog appears; the local style keeps the bit
  // for the end.
  HWND dialog = CreateWindowEx(exStyle, className, t.caption.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE),
                               place.left, place.top, place.right - place.left, place.bottom - place.top,
                               parent, menu, instance, nullptr);
  if (!dialog) {
    // A window destroys its menu along with itself, but without a window the menu is still ours to
    // free.
    if (menu) DestroyMenu(menu);
    return nullptr;
  }
  // Set only once the window exists, so the dialog procedure does not see the messages sent during
  // creation, such as WM_CREATE.
  SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  // This shared pointer keeps the state readable below even if a handler destroys the dialog and
  // the table drops its entry.
  auto state = StateOf(dialog);
  HFONT font = nullptr;
  if ((t.style & DS_SETFONT) && !t.fontFace.empty()) {
    font = CreateTemplateFont(t);
    state->font = font;
    // Tells ReleaseState to free the font; it stays false when no font could be made.
    state->ownsFont = font != nullptr;
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (!CreateControls(dialog, instance, t, font, *state)) {
    // DestroyWindow may overwrite the error that CreateControls left, so it is put back
    // afterwards.
    const DWORD error = GetLastError();
    DestroyWindow(dialog);
    SetLastError(error);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!IsWindow(dialog)) return nullptr;
  FitToDesktop(dialog);
  if (setFocus && first && IsWindow(first)) {
    // A child dialog only remembers the control; it does not pull the focus away from the dialog
    // around it.
    state->focusSave = first;
    if (!(style & WS_CHILD)) SetDialogFocus(dialog, first, true);
  }
  // A handler that called EndDialog during WM_INITDIALOG must not make the dialog flash up.
  if ((style & WS_VISIBLE) && !state->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  // Showing and painting send messages too, and any of them may have destroyed the dialog.
  return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace pictavo::user::dialog

using namespace pictavo::user::dialog;

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM initParam) {
  if (!dialogTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateFromTemplate(instance, *dialogTemplate, parent, proc, initParam);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  const pictavo::res::DialogTemplate* t = pictavo::res::FindDialog(instance, templateName);
  if (!t) return nullptr;
  return CreateFromTemplate(instance, *t, parent, proc, initParam);
}
