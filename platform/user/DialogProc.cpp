// The dialog class's procedure, the state of each dialog, EndDialog and the modal dialog loop.
#include <mutex>
#include <unordered_map>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Templates.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/DialogInternal.h"
#include "platform/user/DialogScroll.h"
#include "platform/user/Hooks.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/Monitors.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user::dialog {
namespace {

// Carries a dialog from its messages to its result. DefDlgProc offers a message first to
// scrolling, then to the program's DLGPROC, and hands what is left to DefaultProcessing. What must
// outlast a single message (saved focus, default button, font, ended flag and result) sits in a
// DialogState found by window handle in one locked table. RunDialog holds its own reference to
// that state, so EndDialog only has to mark it and wake the loop; RunDialog then destroys the
// window and returns the result. WM_NCDESTROY takes the entry out of the table.
struct StateTable {
  std::mutex lock;
  std::unordered_map<HWND, std::shared_ptr<DialogState>> states;  // guarded by lock
};
// The table is allocated once and never freed, so a window destroyed late in process exit still
// finds it.
StateTable& States() {
  static StateTable* table = new StateTable;
  return *table;
}

void SaveFocus(HWND dialog, DialogState& state) {
  HWND focus = GetFocus();
  // Focus outside the dialog leaves the earlier focusSave in place, so a second save after the
  // focus has moved away does not lose it.
  if (focus && IsChild(dialog, focus)) state.focusSave = focus;
}

void RestoreFocus(HWND dialog, DialogState& state) {
  HWND target = state.focusSave;
  // Its own style decides: the dialog itself may still be on its way to the screen.
  const DWORD style = target ? static_cast<DWORD>(GetWindowLong(target, GWL_STYLE)) : 0;
  // The saved control may have been destroyed, moved to another parent, hidden or disabled since;
  // the first tab stop takes its place then.
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !(style & WS_VISIBLE) ||
      (style & WS_DISABLED))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) SetDialogFocus(dialog, target, false);
}

void SetDefaultId(HWND dialog, DialogState& state, UINT id) {
  HWND focus = GetFocus();
  const bool focusIsButton = focus && IsChild(dialog, focus) && IsPushButton(DialogCode(focus));
  // The old button has to be looked up before defId is overwritten, or its default look could not
  // be taken off.
  HWND old = PushButtonById(dialog, state.defId);
  state.defId = id;
  if (focusIsButton) return;  // the focused button keeps the look while it has the focus
  if (old) SetButtonLook(old, false);
  SetButtonLook(PushButtonById(dialog, id), true);
}

void KeepOnDesktop(HWND dialog) {
  RECT r{};
  // A child dialog is left where it is: its position belongs to its parent, not to the desktop.
  if (!GetWindowRect(dialog, &r) || (GetWindowLong(dialog, GWL_STYLE) & WS_CHILD)) return;
  // Inside the work area of the monitor holding most of it, wholly where it fits.
  const RECT kept = KeptInside(r, MonitorOfRect(r).work, false);
  if (kept.left != r.left || kept.top != r.top)
    SetWindowPos(dialog, nullptr, kept.left, kept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT DefaultProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_ERASEBKGND: {
      // The dialog asks itself for the brush, so the program's procedure can choose the background
      // by answering WM_CTLCOLORDLG. That message is among those ReturnsDirectly accepts, so the
      // brush comes back as the procedure's own return value.
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT client{};
      GetClientRect(dialog, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return TRUE;
    }
    case WM_SHOWWINDOW:
      // wParam is zero when the window is being hidden: the focus is noted while it is still
      // inside.
      if (!wParam) SaveFocus(dialog, *StateOf(dialog));
      return DefWindowProc(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        SaveFocus(dialog, *StateOf(dialog));
      else if (!IsIconic(dialog))
        RestoreFocus(dialog, *StateOf(dialog));
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dialog, *StateOf(dialog));
      return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // A disabled Cancel button means the dialog may not be closed now. With no Cancel button at
      // all, IDCANCEL is still posted, with a null control handle.
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam makes wParam the control to focus. Otherwise wParam is a
      // direction: zero for the next tab stop, nonzero for the previous one.
      HWND to = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                               : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (to && IsWindow(to)) SetDialogFocus(dialog, to, true);
      return 0;
    }
    case DM_GETDEFID: {
      const UINT id = StateOf(dialog)->defId;
      // The id goes in the low word and DC_HASDEFID in the high word, so a default id of 1 gives
      // MAKELRESULT(1, DC_HASDEFID); plain 0 means there is none.
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      SetDefaultId(dialog, *StateOf(dialog), static_cast<UINT>(wParam));
      return TRUE;
    case DM_REPOSITION:
      KeepOnDesktop(dialog);
      return 0;
    case WM_SETFONT:
      StateOf(dialog)->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_DISPLAYCHANGE:
      // A screen made smaller may cut the dialog: it scrolls what no longer fits.
      FitToDesktop(dialog);
      return DefWindowProc(dialog, message, wParam, lParam);
    case WM_SIZE:
      ClientResized(dialog);
      return DefWindowProc(dialog, message, wParam, lParam);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(StateOf(dialog)->font);
    case WM_NCDESTROY:
      ReleaseState(dialog);
      return DefWindowProc(dialog, message, wParam, lParam);
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

// Messages whose result the dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
  // The WM_CTLCOLOR messages have consecutive numbers from MSGBOX to STATIC, so one range test
  // covers them.
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
         message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
         message == WM_INITDIALOG;
}

INT_PTR RunDialog(HINSTANCE instance, const res::DialogTemplate& t, HWND parent, DLGPROC proc,
                  LPARAM initParam) {
  // A control or child window may be passed as parent; its top-level window is the one to own the
  // dialog and be disabled.
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  if (t.style & WS_CHILD) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a modal dialog is a top-level window
    return -1;
  }
  HWND dialog = CreateFromTemplate(instance, t, owner, proc, initParam);
  if (!dialog) return -1;
  // This reference keeps the state alive after WM_NCDESTROY removes it from the table, so ended
  // and result can still be read at the end.
  auto state = StateOf(dialog);
  state->modal = true;
  // An owner that was already disabled, as by another modal dialog, is not enabled again by this
  // one.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  const bool noIdleMessage = (GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG) != 0;

  bool quit = false;
  // The program may call EndDialog while handling WM_INITDIALOG; the loop is then skipped and the
  // dialog is not shown here.
  if (!state->ended && IsWindow(dialog)) {
    if (!IsWindowVisible(dialog)) {
      ShowWindow(dialog, SW_SHOWNORMAL);
      UpdateWindow(dialog);
    }
    ModalLoop loop;
    loop.done = [&] { return state->ended || !IsWindow(dialog); };
    loop.preTranslate = [dialog](MSG& msg) {
      // Message filter hooks come first; a message they take does not reach the dialog's keyboard
      // handling.
      return CallMsgFilter(&msg, MSGF_DIALOGBOX) || IsDialogMessage(dialog, &msg);
    };
    loop.idle = [owner, dialog, noIdleMessage](LONG count) {
      if (count == 0 && owner && !noIdleMessage)
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
      return false;
    };
    // A false return from the loop is taken as quitting, which yields -1 below even if a result
    // was set.
    quit = !RunModalLoop(loop);
  }
  // The owner comes back before the dialog goes, so activation returns to it.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (quit) return -1;
  // A dialog destroyed without EndDialog also gives -1, the same value as a failed creation.
  return state->ended ? state->result : -1;
}

}  // namespace

// Makes the state on first use, so the result is never null. The lock covers the map alone, not
// the fields of the state handed out.
std::shared_ptr<DialogState> StateOf(HWND dialog) {
  auto& table = States();
  std::lock_guard lock(table.lock);
  auto& slot = table.states[dialog];
  if (!slot) slot = std::make_shared<DialogState>();
  return slot;
}

// Unlike StateOf, adds nothing to the table: null tells the caller that the window has no dialog
// state.
std::shared_ptr<DialogState> FindState(HWND dialog) {
  auto& table = States();
  std::lock_guard lock(table.lock);
  auto it = table.states.find(dialog);
  return it == table.states.end() ? nullptr : it->second;
}

void KeepFocusForReturn(HWND window, HWND focus) {
  if (!focus || !IsChild(window, focus)) return;
  if (auto state = FindState(window)) state->focusSave = focus;
}

void ReleaseState(HWND dialog) {
  std::shared_ptr<DialogState> state;
  {
    auto& table = States();
    std::lock_guard lock(table.lock);
    auto it = table.states.find(dialog);
    if (it == table.states.end()) return;
    // The entry is moved out under the lock and the font deleted after it is released. Only a font
    // marked ownsFont is deleted; one given by the program through WM_SETFONT stays the program's.
    state = std::move(it->second);
    table.states.erase(it);
  }
  if (state->ownsFont && state->font) DeleteObject(state->font);
  state->font = nullptr;
  state->ownsFont = false;
}

}  // namespace pictavo::user::dialog

using namespace pictavo::user::dialog;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ScrollDialogContents(dialog, message, wParam, lParam)) return 0;
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared before the call so that a procedure that returns TRUE without setting a result
    // yields 0, not the value left by an earlier message. One that stores 5 and returns TRUE
    // yields 5.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, message, wParam, lParam);
    // WM_INITDIALOG's answer is whether the dialog manager should set the focus: FALSE too.
    if (message == WM_INITDIALOG) return handled;
    if (handled) {
      if (ReturnsDirectly(message)) return handled;
      return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWLP_MSGRESULT) : 0;
    }
    // The procedure may have destroyed the dialog; default processing would then work on a dead
    // handle.
    if (!IsWindow(dialog)) return 0;
  }
  return DefaultProcessing(dialog, message, wParam, lParam);
}

// Does not destroy the window: it records the outcome, and RunDialog's loop sees ended through its
// done test. Called again before the loop stops, it replaces the result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto state = StateOf(dialog);
  state->ended = true;
  state->result = result;
  // Wakes the dialog's loop when this came from outside a message it dispatches.
  PostMessage(dialog, WM_NULL, 0, 0);
  return TRUE;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM initParam) {
  if (!dialogTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return RunDialog(instance, *dialogTemplate, parent, proc, initParam);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  const pictavo::res::DialogTemplate* t = pictavo::res::FindDialog(instance, templateName);
  if (!t) return -1;
  return RunDialog(instance, *t, parent, proc, initParam);
}
