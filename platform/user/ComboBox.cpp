// The combo box: a selection field (an edit for CBS_SIMPLE and CBS_DROPDOWN) over a list box
// that is a child for CBS_SIMPLE and otherwise a pop-up on the desktop, shown below the combo
// box (above it when there is no room, shortened when neither side has it) while dropped. The
// list holds the items; the combo box passes the CB_ messages on to it and turns its reports
// into CBN_ notifications.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/user/ControlsInternal.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user::controls {
namespace {

// A window procedure and its helpers join a list box, an optional edit and a self-painted field
// and button into one control. ComboBoxProc finds the window's ComboState and hands it to the
// helpers, and WM_COMMAND brings the children's reports back through FromList and FromEdit. Keys,
// clicks and messages open the list through Drop and end it through Choose, Cancel or Close. The
// parent is notified by synchronous sends, so its handler can destroy the window midway; the
// helpers therefore test alive before they go on.
constexpr int kBorder = 1;
constexpr int kFieldPad = 2;  // between the border and the field's item, top and bottom

// Made at WM_NCCREATE and removed from the table at WM_NCDESTROY. The list and edit windows come
// later, in Create, so code that can run earlier has to allow for null handles.
struct ComboState : ControlState {
  HWND list = nullptr;
  // Null unless HasEdit(style); much of the code tests this handle rather than the style to see
  // who draws the field and holds the text.
  HWND edit = nullptr;
  // Set by Drop once the list is on screen, and cleared by Close before it sends anything, so a
  // nested Close returns at once.
  bool dropped = false;
  // The edit's EN_SETFOCUS sets it as well, so that focus moving between the edit, the list and
  // the combo box is not reported to the parent again.
  bool focused = false;  // CBS_DROPDOWNLIST: the combo box itself has the focus
  int fieldHeight = 15;  // the selection field's item height
  // Set by CB_SETITEMHEIGHT for item -1; from then on a new font leaves fieldHeight alone.
  bool fieldHeightSet = false;
  int listHeight = 100;  // the drop-down's height, from the height the combo box was made with
  // A lower limit, not the exact width: the list is never narrower than the combo box, so 0 means
  // as wide as the combo box.
  int droppedWidth = 0;
  // With it F4 no longer opens or closes the list, and a plain Down opens a closed one.
  bool extendedUI = false;
  // EN_UPDATE and EN_CHANGE arrive while SetWindowText is still running; FromEdit ignores them
  // while this is set.
  bool settingEdit = false;  // our own change of the edit's text
};
// The table is allocated once and never freed, so windows destroyed while the program exits can
// still look themselves up.
StateTable<ComboState>& States() {
  static auto* table = new StateTable<ComboState>;
  return *table;
}

// The low two bits are a number, not flags: 1 simple, 2 drop-down, 3 drop-down list. Compare with
// ==, since a test for the CBS_SIMPLE bit would also match CBS_DROPDOWNLIST.
UINT KindOf(DWORD style) {
  return style & 0x3;
}
bool HasEdit(DWORD style) {
  return KindOf(style) == CBS_SIMPLE || KindOf(style) == CBS_DROPDOWN;
}
bool IsOwnerDraw(DWORD style) {
  return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}
// Owner-drawn items without CBS_HASSTRINGS are bare data values, so there is no text to ask the
// list for.
bool HasStrings(DWORD style) {
  return !IsOwnerDraw(style) || (style & CBS_HASSTRINGS);
}

// The default item height of 15 gives 15 + 2 * (1 + 2) = 21.
int FieldWindowHeight(const ComboState& s) {
  return s.fieldHeight + 2 * (kBorder + kFieldPad);
}

// Empty for CBS_SIMPLE, which callers detect by right not being greater than left. In a client
// area 100 wide with a scroll bar width of 17, the button runs from 82 to 99.
RECT ButtonRect(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (KindOf(StyleOf(hwnd)) == CBS_SIMPLE) return RECT{};
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{client.right - kBorder - width, kBorder, client.right - kBorder, client.bottom - kBorder};
}

// The selection field inside the border, left of the button.
RECT FieldRect(HWND hwnd, const ComboState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  RECT r{kBorder, kBorder, client.right - kBorder, client.bottom - kBorder};
  // The client area of a simple combo box also contains the list, so the field ends by its own
  // height and not at the client's bottom.
  if (KindOf(StyleOf(hwnd)) == CBS_SIMPLE) r.bottom = FieldWindowHeight(s) - kBorder;
  const RECT button = ButtonRect(hwnd);
  if (button.right > button.left) r.right = button.left;
  return r;
}

// Places the child windows only. A pop-up list is positioned by Drop each time it opens.
void Layout(HWND hwnd, const ComboState& s) {
  const RECT field = FieldRect(hwnd, s);
  if (s.edit)
    SetWindowPos(s.edit, nullptr, field.left + 1, field.top + 1, field.right - field.left - 2,
                 field.bottom - field.top - 2, SWP_NOZORDER | SWP_NOACTIVATE);
  if (s.list && KindOf(StyleOf(hwnd)) == CBS_SIMPLE) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int top = FieldWindowHeight(s);
    // The list takes what is left below the field; the limit of 0 keeps its height from going
    // negative when the window is shorter than the field.
    SetWindowPos(s.list, nullptr, 0, top, client.right, std::max(0, static_cast<int>(client.bottom) - top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A drop-down combo box is as high as its field; the height it was made with is the list's.
void FitHeight(HWND hwnd, const ComboState& s) {
  // A simple combo box keeps its height, because the list fills the part below the field.
  if (KindOf(StyleOf(hwnd)) == CBS_SIMPLE) {
    Layout(hwnd, s);
    return;
  }
  RECT window;
  GetWindowRect(hwnd, &window);
  // This call comes back as WM_WINDOWPOSCHANGING. The height already equals FieldWindowHeight
  // there, so listHeight is left as it is; fieldHeight must therefore be updated before FitHeight
  // is called.
  SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, FieldWindowHeight(s),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Needed even when the size stays the same, since then no WM_SIZE need arrive to place the edit.
  Layout(hwnd, s);
}

// Without a list the answer is CB_ERR, which is -1 like LB_ERR, so callers see it as no selection
// or a failed lookup.
LRESULT ToList(const ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  return s.list ? SendMessage(s.list, message, wParam, lParam) : CB_ERR;
}

int Selection(const ComboState& s) {
  return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0));
}

// Asks for the length first and makes room for one byte more, the terminator LB_GETTEXT writes,
// which the last resize cuts off. No selection, items without strings and a failed lookup all give
// an empty string.
std::string ItemText(HWND hwnd, const ComboState& s, int index) {
  if (index < 0 || !HasStrings(StyleOf(hwnd))) return {};
  const LRESULT length = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ToList(s, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The new text ends up fully selected (0 to -1), so the next typed character replaces it.
void SetEditText(ComboState& s, const std::string& text) {
  if (!s.edit) return;
  s.settingEdit = true;
  SetWindowText(s.edit, text.c_str());
  SendMessage(s.edit, EM_SETSEL, 0, -1);
  s.settingEdit = false;
}

// The field shows the list's selection.
void ShowSelection(HWND hwnd, ComboState& s) {
  // With no selection ItemText is empty, so this clears the edit.
  if (s.edit) SetEditText(s, ItemText(hwnd, s, Selection(s)));
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Drop(HWND hwnd, const std::shared_ptr<ComboState>& state, bool byMouse) {
  ComboState& s = *state;
  if (s.dropped || !s.list || KindOf(StyleOf(hwnd)) == CBS_SIMPLE) return;
  // Sent before the items are counted, so the parent can fill the list in its handler and still
  // get a fitting height. The handler may also destroy the combo box or open the list itself,
  // hence the second check.
  NotifyParent(hwnd, CBN_DROPDOWN);
  if (!s.alive || s.dropped) return;
  RECT combo;
  GetWindowRect(hwnd, &combo);
  const int width = std::max<int>(s.droppedWidth, combo.right - combo.left);
  // As high as the items need, within the height the combo box was made with.
  const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
  int items = 0;
  // Adding stops once listHeight is reached, so a long list is not measured to its end. With items
  // 15 high and listHeight 100, three items give 45 + 2 = 47, while twenty stop at 105 and the
  // height is cut to 100.
  for (int i = 0; i < count && items < s.listHeight; ++i)
    items += static_cast<int>(ToList(s, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  // One row and the borders is the least height, even where the list is empty or the screen has
  // less room.
  const int minimum = static_cast<int>(ToList(s, LB_GETITEMHEIGHT, 0, 0)) + 2 * kBorder;
  int height = std::max(minimum, std::min(s.listHeight, items + 2 * kBorder));
  // Below the combo box, else above it; where neither side has the room, on the roomier side
  // and shortened to it (the list scrolls).
  const RECT room = PopupRoom(hwnd, combo);
  const int below = static_cast<int>(room.bottom - combo.bottom);
  const int above = static_cast<int>(combo.top - room.top);
  int y = combo.bottom;
  if (height > below) {
    // With height 100, 40 below and 60 above, the height becomes 60 and the list goes above. With
    // 40 below and 30 above it becomes 40 and stays below.
    if (height > above) height = std::max(minimum, std::max(below, above));
    if (height > below && above > below) y = combo.top - height;
  }
  // Shifts the list left when it would pass the right edge of the room; a list wider than the room
  // starts at its left edge.
  const int x = std::max<int>(room.left, std::min<int>(combo.left, room.right - width));
  // SWP_NOACTIVATE leaves the activation where it was, so the edit or the combo box goes on
  // receiving the keys.
  SetWindowPos(s.list, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  s.dropped = true;
  SendMessage(s.list, kListBeginDrop, byMouse ? 1 : 0, 0);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Does not touch the selection. CBN_CLOSEUP goes out last, when the list is hidden and dropped is
// false, and nothing here uses the window after the parent's handler.
void Close(HWND hwnd, ComboState& s) {
  if (!s.dropped) return;
  s.dropped = false;
  SendMessage(s.list, kListEndDrop, 0, 0);
  ShowWindow(s.list, SW_HIDE);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, CBN_CLOSEUP);
}

// The highlighted item of the open list becomes the selection, and the list closes.
void Choose(HWND hwnd, const std::shared_ptr<ComboState>& state) {
  ComboState& s = *state;
  // Read before LB_SETCURSEL changes it, so that choosing the item already selected sends no
  // CBN_SELCHANGE.
  const int before = Selection(s);
  const int chosen = static_cast<int>(ToList(s, kListGetHover, 0, 0));
  // Without a highlighted item (-1) the old selection stays, but the list still closes.
  if (chosen >= 0) ToList(s, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  ShowSelection(hwnd, s);
  // The parent hears CBN_SELENDOK, CBN_CLOSEUP and then CBN_SELCHANGE; the new selection is in
  // place before the first, so each handler can read it.
  NotifyParent(hwnd, CBN_SELENDOK);
  if (!s.alive) return;
  Close(hwnd, s);
  if (s.alive && chosen >= 0 && chosen != before) NotifyParent(hwnd, CBN_SELCHANGE);
}

// Does nothing on a closed list, so the focus handlers can call it without checking. It sets no
// selection, and the highlight in the open list is given up.
void Cancel(HWND hwnd, const std::shared_ptr<ComboState>& state) {
  ComboState& s = *state;
  if (!s.dropped) return;
  NotifyParent(hwnd, CBN_SELENDCANCEL);
  if (s.alive) Close(hwnd, s);
}

void Paint(HWND hwnd, HDC dc, const ComboState& s) {
  const DWORD style = StyleOf(hwnd);
  const bool disabled = !IsWindowEnabled(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // The parent may set text colours in the DC while answering, so this comes before any text is
  // drawn. A disabled control asks for the colours of a static.
  HBRUSH brush = ControlColorBrush(hwnd, dc, disabled ? WM_CTLCOLORSTATIC : WM_CTLCOLORLISTBOX);
  Selected font(dc, FontOrDefault(s.font));
  RECT frame = client;
  if (KindOf(style) == CBS_SIMPLE) frame.bottom = FieldWindowHeight(s);
  const RECT field = FieldRect(hwnd, s);
  FillBackground(hwnd, dc, brush, field);
  HBRUSH border = CreateSolidBrush(
      GetSysColor((s.focused || s.dropped) && !disabled ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
  FrameRect(dc, &frame, border);
  DeleteObject(border);
  const RECT button = ButtonRect(hwnd);
  if (button.right > button.left) {
    RECT r = button;
    DrawFrameControl(
        dc, &r, DFC_SCROLL,
        DFCS_SCROLLCOMBOBOX | DFCS_FLAT | (s.dropped ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
  }
  if (HasEdit(style)) return;  // the edit draws the field
  const int selection = Selection(s);
  RECT item = field;
  InflateRect(&item, -1, -1);
  // While the list is open it shows the highlight itself, so the field is drawn plain.
  const bool highlight = s.focused && !s.dropped && !disabled;
  if (IsOwnerDraw(style)) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(ControlId(hwnd));
    // With no selection this is -1 as unsigned and itemData is 0, which tells the owner to draw an
    // empty field.
    dis.itemID = static_cast<UINT>(selection);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState =
        ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (disabled ? ODS_DISABLED : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = item;
    dis.itemData = selection >= 0
                       ? static_cast<ULONG_PTR>(ToList(s, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0))
                       : 0;
    // Whatever the owner selects or sets in the DC is undone by RestoreDC.
    SaveDC(dc);
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, -1);
    return;
  }
  if (highlight) {
    gdi::FillSolidRect(dc, item, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (disabled) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  const std::string text = ItemText(hwnd, s, selection);
  RECT area = item;
  area.left += 2;
  // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (highlight) DrawFocusRect(dc, &item);
}

// The order matters: the field height gives the list height, the windows are made next, and
// FitHeight comes last because it shrinks the window to the field.
void Create(HWND hwnd, const std::shared_ptr<ComboState>& state, const CREATESTRUCT& cs) {
  ComboState& s = *state;
  const DWORD style = static_cast<DWORD>(cs.style);
  s.fieldHeight = LineHeightOf(nullptr) + 2;
  if (IsOwnerDraw(style)) {
    // The owner measures the selection field first (item -1).
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX,
                          static_cast<UINT>(ControlId(hwnd)),
                          static_cast<UINT>(-1),
                          0,
                          static_cast<UINT>(s.fieldHeight),
                          0};
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // The struct was filled with the font's height, so an owner that ignores the message keeps it.
    // The limits match those of CB_SETITEMHEIGHT.
    s.fieldHeight = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
  }
  // Made 121 high with a field item of 15, the combo box gives the list 121 - 21 = 100. Made only
  // 21 high, it would give 0, so the list gets one row of field height and borders, 17.
  s.listHeight = std::max(cs.cy - FieldWindowHeight(s), s.fieldHeight + 2 * kBorder);
  // LBS_NOTIFY is what makes the list report LBN_SELCHANGE and LBN_DBLCLK, on which FromList
  // depends.
  DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
  if (style & CBS_SORT) listStyle |= LBS_SORT;
  if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  if (KindOf(style) == CBS_SIMPLE) {
    s.list = CreateWindowEx(0, WC_COMBOLBOX, "", listStyle | WS_CHILD | WS_VISIBLE, 0, 0, cs.cx, cs.cy, hwnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboListId)), cs.hInstance, hwnd);
  } else {
    // A pop-up has no control id, so the combo box is handed over as the creation parameter, as
    // for the child list.
    s.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_COMBOLBOX, "", listStyle | WS_POPUP, 0, 0,
                            cs.cx, s.listHeight, hwnd, nullptr, cs.hInstance, hwnd);
  }
  if (HasEdit(style)) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE;
    // The edit of a CBS_DROPDOWN scrolls sideways whether or not CBS_AUTOHSCROLL was asked for.
    if ((style & CBS_AUTOHSCROLL) || KindOf(style) == CBS_DROPDOWN) editStyle |= ES_AUTOHSCROLL;
    if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
    if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
    // The size of 10 by 10 is provisional; Layout, called from FitHeight, sets the real one.
    s.edit =
        CreateWindowEx(0, WC_EDIT, "", editStyle, 0, 0, 10, 10, hwnd,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), cs.hInstance, nullptr);
  }
  // The children are made enabled, so a combo box created disabled has to pass that on here; later
  // changes come through WM_ENABLE.
  if (cs.style & WS_DISABLED) {
    if (s.edit) EnableWindow(s.edit, FALSE);
    if (s.list) EnableWindow(s.list, FALSE);
  }
  FitHeight(hwnd, s);
}

void SetFontOf(HWND hwnd, ComboState& s, HFONT font, bool redraw) {
  s.font = font;
  if (s.edit) SendMessage(s.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (s.list) SendMessage(s.list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // An owner-drawn field keeps the height its owner measured, and one set by CB_SETITEMHEIGHT
  // stays too.
  if (!s.fieldHeightSet && !IsOwnerDraw(StyleOf(hwnd))) s.fieldHeight = LineHeightOf(font) + 2;
  FitHeight(hwnd, s);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Keys of the combo box (its own, or passed on by its edit).
bool Key(HWND hwnd, const std::shared_ptr<ComboState>& state, UINT message, WPARAM key) {
  ComboState& s = *state;
  const bool alt = message == WM_SYSKEYDOWN;
  // Alt with Up or Down works in both user interfaces. On an open list these keys accept the
  // highlighted item; they do not cancel.
  if ((alt && (key == VK_DOWN || key == VK_UP)) || (!alt && key == VK_F4 && !s.extendedUI)) {
    if (s.dropped)
      Choose(hwnd, state);
    else
      Drop(hwnd, state, false);
    return true;
  }
  // Other Alt combinations, Alt+F4 among them, are left unhandled so that ComboBoxProc gives them
  // to DefWindowProc.
  if (alt) return false;
  if (s.dropped && key == VK_RETURN) {
    Choose(hwnd, state);
    return true;
  }
  if (s.dropped && key == VK_ESCAPE) {
    Cancel(hwnd, state);
    return true;
  }
  if (!s.dropped && s.extendedUI && key == VK_DOWN) {
    Drop(hwnd, state, false);
    return true;
  }
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
      // The list moves its selection and reports it (LBN_SELCHANGE).
      if (s.list)
        SendMessage(s.list, WM_KEYDOWN, key == VK_LEFT ? VK_UP : key == VK_RIGHT ? VK_DOWN : key, 0);
      return true;
    default:
      return false;
  }
}

void FromList(HWND hwnd, const std::shared_ptr<ComboState>& state, WORD code) {
  ComboState& s = *state;
  switch (code) {
    case LBN_SELCHANGE:
      // The field is updated first, so the parent reads the new text when CBN_SELCHANGE arrives.
      ShowSelection(hwnd, s);
      NotifyParent(hwnd, CBN_SELCHANGE);
      break;
    case LBN_DBLCLK:
      NotifyParent(hwnd, CBN_DBLCLK);
      break;
    case kListChosen:
      Choose(hwnd, state);
      break;
    case kListCancelled:
      Cancel(hwnd, state);
      break;
    default:
      break;
  }
}

void FromEdit(HWND hwnd, const std::shared_ptr<ComboState>& state, WORD code) {
  ComboState& s = *state;
  switch (code) {
    case EN_CHANGE:
      if (s.settingEdit) return;
      if (s.dropped) {
        // The open list follows what is typed.
        std::string text(static_cast<size_t>(GetWindowTextLength(s.edit)) + 1, '\0');
        text.resize(static_cast<size_t>(GetWindowText(s.edit, text.data(), static_cast<int>(text.size()))));
        // Starting from -1 searches from the first item for a prefix match. Only the highlight
        // moves, not the selection, so cancelling keeps the item selected before.
        const LRESULT found =
            ToList(s, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        if (found >= 0) ToList(s, kListSetHover, static_cast<WPARAM>(found), 0);
      }
      NotifyParent(hwnd, CBN_EDITCHANGE);
      break;
    case EN_UPDATE:
      if (!s.settingEdit) NotifyParent(hwnd, CBN_EDITUPDATE);
      break;
    case EN_SETFOCUS:
      // Focus returning from the list or the combo box itself is not a new arrival, so the parent
      // is not told and the edit's selection stays.
      if (s.focused) return;
      s.focused = true;
      SendMessage(s.edit, EM_SETSEL, 0, -1);
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS: {
      HWND now = GetFocus();
      // Focus moving to another part of the combo box counts as staying; with no focus window at
      // all, it counts as lost.
      if (now && (now == hwnd || IsChild(hwnd, now) || now == s.list)) return;
      Cancel(hwnd, state);
      if (!s.alive) return;
      s.focused = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      break;
    }
    default:
      break;
  }
}

LRESULT GetText(HWND hwnd, const ComboState& s, WPARAM max, LPSTR out) {
  if (s.edit) return SendMessage(s.edit, WM_GETTEXT, max, reinterpret_cast<LPARAM>(out));
  if (!out || max == 0) return 0;
  const std::string text = ItemText(hwnd, s, Selection(s));
  size_t n = std::min<size_t>(text.size(), max - 1);
  // Moves the cut back to the start of a character. For a two-byte character and max 2, n is 1 and
  // becomes 0, so the result is empty instead of half a character.
  if (n < text.size()) n = CharStart(text, n);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // This shared_ptr keeps the state readable to the end of the call, even if a handler destroys
  // the window and WM_NCDESTROY takes it out of the table.
  auto state = States().Find(hwnd);
  if (!state) {
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get default
    // handling.
    if (message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    state = States().Create(hwnd);
    // Scroll bar styles are meant for the list; the combo box itself has none.
    SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
  }
  ComboState& s = *state;
  const DWORD style = StyleOf(hwnd);
  switch (message) {
    case WM_NCDESTROY:
      States().Remove(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE:
      Create(hwnd, state, *reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_DESTROY:
      // The drop-down belongs to the top-level window, not to us.
      if (s.list && KindOf(style) != CBS_SIMPLE) {
        HWND list = s.list;
        // Cleared before the window is destroyed, so messages sent meanwhile find no list to pass
        // anything to.
        s.list = nullptr;
        DestroyWindow(list);
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      // A drop-down combo box stays as high as its field: a new height is the list's, as at creation.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos && !(pos->flags & SWP_NOSIZE) && KindOf(style) != CBS_SIMPLE &&
          pos->cy != FieldWindowHeight(s)) {
        // With a field item of 15, resizing to 171 gives the list 171 - 21 = 150 and leaves the
        // combo box 21 high.
        s.listHeight = std::max(pos->cy - FieldWindowHeight(s), s.fieldHeight + 2 * kBorder);
        pos->cy = FieldWindowHeight(s);
      }
      return 0;
    }
    case WM_SIZE:
      Layout(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the field itself, so erasing first would only add flicker.
      return TRUE;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PaintDc paint(hwnd, wParam);
      Paint(hwnd, paint.Dc(), s);
      return 0;
    }
    case WM_SETFONT:
      SetFontOf(hwnd, s, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, static_cast<BOOL>(wParam));
      if (s.list) EnableWindow(s.list, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      // While the list is open all keys are claimed, otherwise a dialog would take Enter and
      // Escape for its own buttons.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      if (s.edit) {
        // The edit's EN_SETFOCUS then sets focused and notifies the parent.
        SetFocus(s.edit);
        return 0;
      }
      s.focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      if (s.edit) return 0;
      HWND now = reinterpret_cast<HWND>(wParam);
      if (now == s.list) return 0;
      Cancel(hwnd, state);
      if (!s.alive) return 0;
      s.focused = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (KindOf(style) == CBS_SIMPLE) return 0;
      if (KindOf(style) == CBS_DROPDOWN) {
        const RECT button = ButtonRect(hwnd);
        // With an edit only the button opens the list; on a drop-down list a press anywhere does.
        if (!PtInRect(&button, pt)) return 0;
      }
      if (GetFocus() != (s.edit ? s.edit : hwnd)) SetFocus(s.edit ? s.edit : hwnd);
      // Moving the focus runs the parent's handlers, which may have destroyed the combo box.
      if (!s.alive) return 0;
      if (s.dropped)
        Cancel(hwnd, state);
      else
        Drop(hwnd, state, true);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (!s.dropped && s.list) {
        // Only whole notches count on a closed list, and several in one message still move one
        // item: 240 / 120 = 2 sends a single Up, while 60 / 120 = 0 does nothing.
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
        if (notches) SendMessage(s.list, WM_KEYDOWN, notches > 0 ? VK_UP : VK_DOWN, 0);
      } else if (s.list) {
        SendMessage(s.list, message, wParam, lParam);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Key(hwnd, state, message, wParam)) return 0;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
      // Type-ahead in the list of a drop-down list.
      if (!s.edit && s.list && wParam >= 0x20) SendMessage(s.list, WM_CHAR, wParam, lParam);
      return 0;
    case WM_COMMAND:
      // Senders are told apart by window handle. The null checks keep a command without a control,
      // whose lParam is 0, from matching a missing list or edit.
      if (reinterpret_cast<HWND>(lParam) == s.list && s.list)
        FromList(hwnd, state, HIWORD(wParam));
      else if (reinterpret_cast<HWND>(lParam) == s.edit && s.edit)
        FromEdit(hwnd, state, HIWORD(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // The edit's colours are the parent's to give.
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, message, wParam, lParam);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCSTR>(lParam);
      if (s.edit) {
        SetEditText(s, text ? text : "");
        return TRUE;
      }
      // Without an edit the text must equal an item; otherwise the selection stays and the call
      // fails.
      const LRESULT found = ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
      if (found < 0) return CB_ERR;
      ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      ShowSelection(hwnd, s);
      return TRUE;
    }
    case WM_GETTEXT:
      return GetText(hwnd, s, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
      if (s.edit) return SendMessage(s.edit, WM_GETTEXTLENGTH, 0, 0);
      return static_cast<LRESULT>(ItemText(hwnd, s, Selection(s)).size());
    // The items, kept by the list.
    case CB_ADDSTRING:
      return ToList(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
      return ToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      const LRESULT r = ToList(s, LB_DELETESTRING, wParam, lParam);
      // The deleted item may be the one shown in the field.
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_RESETCONTENT:
      ToList(s, LB_RESETCONTENT, 0, 0);
      SetEditText(s, "");
      InvalidateRect(hwnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return ToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT:
      return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return ToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA:
      return ToList(s, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA:
      return ToList(s, LB_SETITEMDATA, wParam, lParam) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_FINDSTRING:
      return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
      return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETTOPINDEX:
      return ToList(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
      return ToList(s, LB_SETTOPINDEX, wParam, 0);
    case CB_INITSTORAGE:
      return ToList(s, LB_INITSTORAGE, wParam, lParam);
    case CB_SETLOCALE:
      return ToList(s, LB_SETLOCALE, wParam, 0);
    case CB_GETLOCALE:
      return ToList(s, LB_GETLOCALE, 0, 0);
    case CB_SETHORIZONTALEXTENT:
      return ToList(s, LB_SETHORIZONTALEXTENT, wParam, 0);
    case CB_GETHORIZONTALEXTENT:
      return ToList(s, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_DIR:
      return CB_ERR;
    // The selection.
    case CB_GETCURSEL:
      return Selection(s);
    case CB_SETCURSEL: {
      const LRESULT r = ToList(s, LB_SETCURSEL, wParam, 0);
      // Updates the field but sends no CBN_SELCHANGE from here; the caller knows of its own
      // change.
      ShowSelection(hwnd, s);
      return r;
    }
    case CB_SELECTSTRING: {
      // Matches by prefix, unlike WM_SETTEXT, and starts after the item in wParam.
      const LRESULT found = ToList(s, LB_FINDSTRING, wParam, lParam);
      if (found < 0) return CB_ERR;
      ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      ShowSelection(hwnd, s);
      return found;
    }
    // The drop-down.
    case CB_SHOWDROPDOWN:
      if (wParam)
        Drop(hwnd, state, false);
      else
        Close(hwnd, s);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s.dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out) return CB_ERR;
      GetWindowRect(hwnd, out);
      out->right = out->left + std::max<int>(s.droppedWidth, out->right - out->left);
      if (KindOf(style) != CBS_SIMPLE) out->bottom = out->top + FieldWindowHeight(s) + s.listHeight;
      return TRUE;
    }
    case CB_SETDROPPEDWIDTH: {
      if (static_cast<int>(wParam) < 0) return CB_ERR;
      // Used at the next Drop. The value returned is the width that results, not the one asked
      // for.
      s.droppedWidth = static_cast<int>(wParam);
      RECT window;
      GetWindowRect(hwnd, &window);
      return std::max<int>(s.droppedWidth, window.right - window.left);
    }
    case CB_GETDROPPEDWIDTH: {
      RECT window;
      GetWindowRect(hwnd, &window);
      return std::max<int>(s.droppedWidth, window.right - window.left);
    }
    case CB_SETITEMHEIGHT: {
      const int height = static_cast<int>(lParam);
      if (height <= 0 || height > 255) return CB_ERR;
      // Item -1 means the selection field; other indexes go to the list's rows.
      if (static_cast<int>(wParam) == -1) {
        s.fieldHeight = height;
        s.fieldHeightSet = true;
        FitHeight(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_OKAY;
      }
      return ToList(s, LB_SETITEMHEIGHT, wParam, MAKELPARAM(height, 0));
    }
    case CB_GETITEMHEIGHT:
      if (static_cast<int>(wParam) == -1) return s.fieldHeight;
      return ToList(s, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETEXTENDEDUI:
      s.extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s.extendedUI;
    // The edit.
    case CB_LIMITTEXT:
      if (!s.edit) return CB_ERR;
      SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!s.edit) return CB_ERR;
      return SendMessage(s.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // Start and end are signed 16-bit halves, so 0xFFFF becomes -1: start 0 with end -1 selects
      // all the text.
      SendMessage(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                  static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace pictavo::user::controls
