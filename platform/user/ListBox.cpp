// The list box control: single, multiple and extended selection, sorted and owner-drawn lists,
// the LB_ messages and keyboard and mouse behaviour. The same procedure serves the list of a
// combo box ("ComboLBox", LBS_COMBOBOX), which reports to its combo box instead of its parent.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/base/Utf8.h"
#include "platform/kernel/Unicode.h"
#include "platform/user/ControlsInternal.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user::controls {
namespace {

// Runs a list control from one window procedure, which finds the window's ListBoxState by its
// handle and passes it to the helpers. Scrolling goes through SetTop and SetLeft, which clamp the
// position, update the bars and repaint. Keys go through MoveTo and presses through PressAt, which
// change the selection and note whether it changed, so that LBN_SELCHANGE follows real changes.
// Positions and page sizes are worked out afresh from the items, the style and the client size.
// Messages to the owner or the combo box run their code in the middle of a handler, so several
// handlers test `alive` or an index again before going on.
constexpr DWORD kTypeAheadMs = 1000;
// Pixels kept free at the left and right of drawn text. Owner-drawn items get the whole row
// rectangle instead.
constexpr int kTextPad = 2;

struct Item {
  // Stays empty in a list without strings, which is identified by `data` alone.
  std::string text;
  // The inserted value itself in a list without strings; otherwise 0 until LB_SETITEMDATA. A
  // nonzero value also makes a list that is not owner-drawn send WM_DELETEITEM.
  ULONG_PTR data = 0;
  // Holds the selection in multiple and extended lists. Single selection lives in
  // ListBoxState::current, and IsSelected picks between the two.
  bool selected = false;
  int height = 0;  // LBS_OWNERDRAWVARIABLE
};

// `current`, `anchor`, `hover` and `pressed` are item indices with -1 for none. InsertItem and
// DeleteItem shift them with the items, so a new index kept here needs the same treatment in both,
// and in ResetContent.
struct ListBoxState : ControlState {
  std::vector<Item> items;
  // Row height wherever heights are not variable, and the height suggested to the owner when it is
  // asked to measure. WM_CREATE replaces the starting value.
  int itemHeight = 15;
  // First item shown. InsertItem does not shift it, so inserting above it moves the visible rows
  // down by one.
  int top = 0;
  int caret = 0;     // the focus item (also with no items: 0)
  int anchor = -1;   // extended selection: where Shift ranges start
  int current = -1;  // single selection: the selected item
  bool focused = false;
  bool tracking = false;  // the mouse button is held over it
  bool changed = false;   // the selection changed during this press
  int pressed = -1;       // the item the last press chose: a double click's second press means it
  int horizontalExtent = 0;
  int left = 0;  // a single-column list scrolled sideways: the pixels hidden at the left
  // Handed to the owner in WM_COMPAREITEM; the sorting of strings does not read it.
  DWORD locale = 0;
  std::string typed;  // type-ahead
  // Message time of the last typed character, from which TypeAhead measures the pause.
  DWORD typedTime = 0;
  bool hasBar = false;      // made with WS_VSCROLL
  bool hasHorzBar = false;  // made with WS_HSCROLL: columns, or rows wider than the list, scroll sideways
  int columnWidth = 0;      // LBS_MULTICOLUMN; 0 for the default
  // Guards UpdateScroll against itself: showing or hiding a bar can change the client size, and
  // the WM_SIZE that follows calls UpdateScroll again.
  bool updatingScroll = false;
  // Drop-down of a combo box.
  HWND combo = nullptr;
  // Set between kListBeginDrop and kListEndDrop. While it is set, mouse messages go to DropMouse
  // instead of the ordinary press handling.
  bool dropped = false;
  bool pressHeld = false;  // opened by a press whose release is still to come
  // The item highlighted while dropped. Moving the pointer changes this and leaves `current`
  // alone, so cancelling has no selection to undo.
  int hover = -1;
  // Set while the list's own scroll bar is being operated, so that the capture changes this causes
  // are not taken for a cancel.
  bool scrollTracking = false;
};
// Built at first use and never deleted, so no window can meet a table that static destruction has
// already torn down.
StateTable<ListBoxState>& States() {
  static auto* table = new StateTable<ListBoxState>;
  return *table;
}

enum class Mode { kSingle, kMultiple, kExtended, kNone };

// The order of the tests settles combined bits: LBS_NOSEL wins over the others, and
// LBS_EXTENDEDSEL with LBS_MULTIPLESEL gives extended selection.
Mode ModeOf(DWORD style) {
  if (style & LBS_NOSEL) return Mode::kNone;
  if (style & LBS_EXTENDEDSEL) return Mode::kExtended;
  if (style & LBS_MULTIPLESEL) return Mode::kMultiple;
  return Mode::kSingle;
}
bool IsMulti(DWORD style) {
  const Mode m = ModeOf(style);
  return m == Mode::kMultiple || m == Mode::kExtended;
}
bool IsOwnerDraw(DWORD style) {
  return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// Decides whether the lParam of the add and find messages is a string pointer or a plain value, so
// it must be asked before that lParam is read.
bool HasStrings(DWORD style) {
  return !IsOwnerDraw(style) || (style & LBS_HASSTRINGS);
}
bool IsVariable(DWORD style) {
  return (style & LBS_OWNERDRAWVARIABLE) != 0;
}

// Signed, so that comparisons with -1 and expressions such as Count(s) - 1 on an empty list do not
// wrap.
int Count(const ListBoxState& s) {
  return static_cast<int>(s.items.size());
}
// The test to make before indexing `items`. It fails for -1, and for 0 in an empty list.
bool Valid(const ListBoxState& s, long long index) {
  return index >= 0 && index < Count(s);
}

// Who hears about the items: the combo box's parent for a combo's list.
struct Owner {
  HWND window = nullptr;
  UINT type = ODT_LISTBOX;
  UINT id = 0;
  HWND item = nullptr;
};
// For a combo box's list the type, id and item handle are all the combo box's, so its parent sees
// the messages as coming from the combo box. `window` may be null, which SendDelete, Measure and
// SortedPosition check.
Owner OwnerOf(HWND hwnd, const ListBoxState& s) {
  if (s.combo) return Owner{GetParent(s.combo), ODT_COMBOBOX, static_cast<UINT>(ControlId(s.combo)), s.combo};
  return Owner{GetParent(hwnd), ODT_LISTBOX, static_cast<UINT>(ControlId(hwnd)), hwnd};
}

// A combo box hears every code, while a parent needs LBS_NOTIFY for the ordinary ones. The send is
// synchronous: the receiver may change or destroy the list before this returns.
void Notify(HWND hwnd, const ListBoxState& s, WORD code) {
  if (s.combo) {
    SendMessage(s.combo, WM_COMMAND, MAKEWPARAM(kComboListId, code), reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  // LBN_ERRSPACE is negative, so it is narrowed to a WORD to compare equal to the code passed in.
  const bool always =
      code == LBN_SETFOCUS || code == LBN_KILLFOCUS || code == static_cast<WORD>(LBN_ERRSPACE);
  if (always || (StyleOf(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, code);
}

// LBS_MULTICOLUMN with items of one height: items run down a column, then on in the next; `top`
// is then the first item of the first column shown.
bool IsColumns(HWND hwnd) {
  const DWORD style = StyleOf(hwnd);
  // Finding an item by column and row needs the same number of rows in every column, which
  // variable heights would not give. Such a list is laid out as a single column.
  return (style & LBS_MULTICOLUMN) && !IsVariable(style) && !(style & LBS_COMBOBOX);
}

// An index outside the list gets the common height, which lets Paint size the focus rectangle of
// an empty list. The minimum of 1 keeps loops that add up heights advancing.
int HeightOf(HWND hwnd, const ListBoxState& s, int index) {
  if (IsVariable(StyleOf(hwnd)) && Valid(s, index))
    return std::max(1, s.items[static_cast<size_t>(index)].height);
  return std::max(1, s.itemHeight);
}

// Top of an item relative to the client top (negative above the first visible item).
int ItemTop(HWND hwnd, const ListBoxState& s, int index) {
  // With rows of 15 and top 4, item 6 is at 30 and item 2 at -30.
  if (!IsVariable(StyleOf(hwnd))) return (index - s.top) * std::max(1, s.itemHeight);
  int y = 0;
  // With variable heights the distance is the sum of the items between `top` and the index,
  // subtracted when the index lies above the view.
  if (index >= s.top)
    for (int i = s.top; i < index; ++i) y += HeightOf(hwnd, s, i);
  else
    for (int i = index; i < s.top; ++i) y -= HeightOf(hwnd, s, i);
  return y;
}

int ClientHeight(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.bottom - r.top;
}

int ClientWidth(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.right - r.left;
}

// Whole rows only: a height of 100 with rows of 15 gives 6. At least 1, as callers divide by it.
int RowsPerColumn(HWND hwnd, const ListBoxState& s) {
  return std::max(1, ClientHeight(hwnd) / std::max(1, s.itemHeight));
}

// Without LB_SETCOLUMNWIDTH the width follows the row height: rows of 16 give 15 * 8 = 120 pixels.
// The inner minimum covers a height of 1, whose half is 0.
int ColumnWidth(const ListBoxState& s) {
  return s.columnWidth > 0 ? s.columnWidth : 15 * std::max(1, s.itemHeight / 2);
}

int ColumnCount(HWND hwnd, const ListBoxState& s) {
  const int rows = RowsPerColumn(hwnd, s);
  // Rounds up so that a part-filled last column counts: 13 items in columns of 6 give (13 + 5) / 6
  // = 3, and no items give 0.
  return (Count(s) + rows - 1) / rows;
}

// Columns wholly visible (at least one).
int VisibleColumns(HWND hwnd, const ListBoxState& s) {
  return std::max(1, ClientWidth(hwnd) / ColumnWidth(s));
}

// Items wholly visible from `top` (at least one).
int PageFrom(HWND hwnd, const ListBoxState& s, int top) {
  // Counts cells, not items, so the page is the same size when the last columns are short or
  // empty.
  if (IsColumns(hwnd)) return RowsPerColumn(hwnd, s) * VisibleColumns(hwnd, s);
  const int height = ClientHeight(hwnd);
  int used = 0, n = 0;
  for (int i = top; i < Count(s); ++i) {
    used += HeightOf(hwnd, s, i);
    if (used > height) break;
    ++n;
  }
  // Near the end of the list the loop runs out of items before it runs out of space. Counting the
  // blank rows too keeps the page steady: a view of 100 with rows of 15 stays at 6 even with two
  // items left.
  if (!IsVariable(StyleOf(hwnd)) && top + n >= Count(s)) n = std::max(n, height / std::max(1, s.itemHeight));
  return std::max(1, n);
}

// The lowest top index that still fills the view.
int MaxTop(HWND hwnd, const ListBoxState& s) {
  // In columns the last top starts a column: 3 columns of 6 rows with 2 visible give 1 * 6 = 6.
  if (IsColumns(hwnd))
    return std::max(0, ColumnCount(hwnd, s) - VisibleColumns(hwnd, s)) * RowsPerColumn(hwnd, s);
  const int height = ClientHeight(hwnd);
  int used = 0;
  // Walks back from the end while items still fit. Ten items of 15 in a height of 100 leave room
  // for six, so the result is 4.
  int top = Count(s);
  while (top > 0 && used + HeightOf(hwnd, s, top - 1) <= height) used += HeightOf(hwnd, s, --top);
  // When even the last item is taller than the view the walk takes none, so the result is brought
  // back from Count to the last index. An empty list gives 0.
  return std::min(top, std::max(0, Count(s) - 1));
}

// Returns -1 where there is no item. In a single column x is ignored and y is not held to the
// client height, so a point below the window can still find an item there. Callers that care test
// the client area themselves.
int ItemAt(HWND hwnd, const ListBoxState& s, int x, int y) {
  if (y < 0) return -1;
  if (IsColumns(hwnd)) {
    const int rows = RowsPerColumn(hwnd, s);
    const int row = y / std::max(1, s.itemHeight);
    if (x < 0 || row >= rows) return -1;
    // With top 6, 6 rows and columns 120 wide, x = 130 in row 2 gives 6 + 1 * 6 + 2 = 14. The
    // index may fall past the end in a short last column, hence the check.
    const int index = s.top + (x / ColumnWidth(s)) * rows + row;
    return Valid(s, index) ? index : -1;
  }
  int at = 0;
  for (int i = s.top; i < Count(s); ++i) {
    at += HeightOf(hwnd, s, i);
    if (y < at) return i;
  }
  return -1;
}

RECT ItemRect(HWND hwnd, const ListBoxState& s, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (IsColumns(hwnd)) {
    const int rows = RowsPerColumn(hwnd, s);
    // Columns count from the first one shown, so an item scrolled off to the left gets a negative
    // column and a rectangle left of the client area.
    const int column = index / rows - s.top / rows;
    const int top = (index % rows) * s.itemHeight;
    const int width = ColumnWidth(s);
    return RECT{column * width, top, (column + 1) * width, top + s.itemHeight};
  }
  const int top = ItemTop(hwnd, s, index);
  // A row as wide as the horizontal extent when that is wider, shifted by the sideways scroll.
  const int width = std::max(static_cast<int>(client.right), s.horizontalExtent);
  return RECT{-s.left, top, width - s.left, top + HeightOf(hwnd, s, index)};
}

// How far a single-column list scrolls sideways: the extent past the client width.
int MaxLeft(HWND hwnd, const ListBoxState& s) {
  // Zero without a horizontal bar, which pins `left` at 0 however wide the extent is.
  if (!s.hasHorzBar || IsColumns(hwnd)) return 0;
  return std::max(0, s.horizontalExtent - ClientWidth(hwnd));
}

// The horizontal bar is set first, because its coming or going changes the client height from
// which the vertical page is then computed.
void UpdateScroll(HWND hwnd, ListBoxState& s) {
  // A list made with a vertical bar shows it while there is something to scroll (always, with
  // LBS_DISABLENOSCROLL); the range change shows or hides it.
  if (s.updatingScroll) return;
  const DWORD style = StyleOf(hwnd);
  if (IsColumns(hwnd)) {
    if (!s.hasHorzBar) return;
    s.updatingScroll = true;
    const int rows = RowsPerColumn(hwnd, s);
    // This bar counts columns, not items: 13 items in columns of 6 give the range 0 to 2, and top
    // 6 is position 1. WM_HSCROLL multiplies back by the rows.
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, ColumnCount(hwnd, s) - 1),
                    static_cast<UINT>(VisibleColumns(hwnd, s)),
                    s.top / rows,
                    0};
    if (style & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    s.updatingScroll = false;
    return;
  }
  if (s.hasHorzBar) {
    // Rows wider than the list (the horizontal extent) scroll sideways by pixels.
    s.updatingScroll = true;
    // The extent may have shrunk or the window widened since `left` was set, so it is clamped
    // again before it becomes the bar's position.
    s.left = std::clamp(s.left, 0, MaxLeft(hwnd, s));
    // The range's end is inclusive. An extent of 300 in a width of 200 gives 0 to 299 with a page
    // of 200, so the thumb stops at 100, which is what MaxLeft returns.
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, s.horizontalExtent - 1),
                    static_cast<UINT>(std::max(0, ClientWidth(hwnd))),
                    s.left,
                    0};
    if (style & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    s.updatingScroll = false;
  }
  if (!s.hasBar) return;
  s.updatingScroll = true;
  // The position is an item index. With variable heights the page is counted from MaxTop, so that
  // the bar's last position, range end minus page plus one, comes out at MaxTop whatever the
  // heights higher up.
  SCROLLINFO info{sizeof info,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, Count(s) - 1),
                  static_cast<UINT>(PageFrom(hwnd, s, IsVariable(style) ? MaxTop(hwnd, s) : s.top)),
                  s.top,
                  0};
  if (style & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  s.updatingScroll = false;
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Takes any value, including negative ones and ones past the end, so callers add or subtract
// without checking.
void SetLeft(HWND hwnd, ListBoxState& s, int left) {
  left = std::clamp(left, 0, MaxLeft(hwnd, s));
  if (left == s.left) return;
  s.left = left;
  UpdateScroll(hwnd, s);
  Redraw(hwnd);
}

// The common way to scroll by items; callers pass out-of-range values freely and rely on the
// clamp. An unchanged top returns early and costs no repaint.
void SetTop(HWND hwnd, ListBoxState& s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, s));
  // Rounds down to the start of a column: 8 with 6 rows becomes 6. Stepping back by one item
  // therefore moves a whole column.
  if (IsColumns(hwnd)) top -= top % RowsPerColumn(hwnd, s);
  if (top == s.top) return;
  s.top = top;
  UpdateScroll(hwnd, s);
  Redraw(hwnd);
}

// Scrolls no further than needed and does nothing when the item is already in view or the index is
// invalid.
void EnsureVisible(HWND hwnd, ListBoxState& s, int index) {
  if (!Valid(s, index)) return;
  if (IsColumns(hwnd)) {
    const int rows = RowsPerColumn(hwnd, s);
    // A column past the right edge becomes the last one shown: column 4 with 2 visible makes
    // column 3 the first.
    const int column = index / rows, first = s.top / rows, shown = VisibleColumns(hwnd, s);
    if (column < first)
      SetTop(hwnd, s, column * rows);
    else if (column >= first + shown)
      SetTop(hwnd, s, (column - shown + 1) * rows);
    return;
  }
  if (index < s.top) {
    SetTop(hwnd, s, index);
    return;
  }
  // Scroll down until the item's bottom is in view.
  int top = s.top;
  const int height = ClientHeight(hwnd);
  // With a height of 100 and rows of 15, showing item 8 from top 0 tries tops until items 3 to 8
  // take 90 pixels. The search stops at the item itself, so one taller than the view is shown from
  // its top.
  auto bottomOf = [&](int first) {
    int y = 0;
    for (int i = first; i <= index; ++i) y += HeightOf(hwnd, s, i);
    return y;
  };
  while (top < index && bottomOf(top) > height) ++top;
  SetTop(hwnd, s, top);
}

// Selection changes; each returns whether anything changed.
bool SelectSingle(ListBoxState& s, int index) {
  // Choosing the selected item again counts as no change, and so sends no LBN_SELCHANGE.
  if (s.current == index) return false;
  s.current = index;
  return true;
}

// Does not check the index, so the caller must have done so or clipped its range.
bool SetSelected(ListBoxState& s, int index, bool on) {
  Item& item = s.items[static_cast<size_t>(index)];
  if (item.selected == on) return false;
  item.selected = on;
  return true;
}

// Takes its ends in either order, clips them to the list and leaves items outside the range as
// they are. SelectOnlyRange clears those as well.
bool SelectRange(ListBoxState& s, int from, int to, bool on) {
  if (from > to) std::swap(from, to);
  bool changed = false;
  // `|=` evaluates its right side every time; a short-circuiting `||` would stop selecting after
  // the first change.
  for (int i = std::max(0, from); i <= std::min(to, Count(s) - 1); ++i) changed |= SetSelected(s, i, on);
  return changed;
}

bool SelectOnlyRange(ListBoxState& s, int from, int to) {
  if (from > to) std::swap(from, to);
  bool changed = false;
  // Visits the whole list, since items outside the range must lose their selection.
  for (int i = 0; i < Count(s); ++i) changed |= SetSelected(s, i, i >= from && i <= to);
  return changed;
}

bool IsSelected(HWND hwnd, const ListBoxState& s, int index) {
  if (!Valid(s, index)) return false;
  return IsMulti(StyleOf(hwnd)) ? s.items[static_cast<size_t>(index)].selected : s.current == index;
}

// Drawing.
void DrawItem(HWND hwnd, HDC dc, const ListBoxState& s, int index, const RECT& rect, bool selected,
              bool focus, bool disabled) {
  const DWORD style = StyleOf(hwnd);
  if (IsOwnerDraw(style)) {
    const Owner owner = OwnerOf(hwnd, s);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = owner.type;
    dis.CtlID = owner.id;
    // Paint passes -1 for the focus rectangle of an empty list. It reaches the owner as the
    // largest UINT, with ODA_FOCUS as the action and item data 0.
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = Valid(s, index) ? ODA_DRAWENTIRE : ODA_FOCUS;
    dis.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (disabled ? ODS_DISABLED : 0);
    dis.hwndItem = owner.item;
    dis.hDC = dc;
    dis.rcItem = rect;
    dis.itemData = Valid(s, index) ? s.items[static_cast<size_t>(index)].data : 0;
    // The owner may select objects or change colours in the DC; restoring it keeps those from
    // carrying over to the next item.
    SaveDC(dc);
    SendMessage(owner.window, WM_DRAWITEM, owner.id, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, -1);
    return;
  }
  if (Valid(s, index)) {
    // Kept so that the highlight or grey colour set for this item can be undone before the next
    // one.
    const COLORREF text = GetTextColor(dc);
    if (selected) {
      gdi::FillSolidRect(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (disabled) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    // Lets the highlight or the list's background show behind the letters.
    SetBkMode(dc, TRANSPARENT);
    RECT area = rect;
    area.left += kTextPad;
    area.right -= kTextPad;
    const std::string& str = s.items[static_cast<size_t>(index)].text;
    // DT_NOPREFIX draws an ampersand in an item as it is, rather than as an underline mark.
    const UINT format =
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
    DrawText(dc, str.c_str(), static_cast<int>(str.size()), &area, format);
    SetTextColor(dc, text);
  }
  if (focus) DrawFocusRect(dc, &rect);
}

void Paint(HWND hwnd, HDC dc, ListBoxState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush = ControlColorBrush(s.combo ? s.combo : hwnd, dc, WM_CTLCOLORLISTBOX);
  FillBackground(hwnd, dc, brush, client);
  Selected font(dc, FontOrDefault(s.font));
  const bool disabled = !IsWindowEnabled(hwnd);
  const bool multi = IsMulti(StyleOf(hwnd));
  // A combo's drop-down shows the item under the pointer (or the keyboard's) as the selection.
  const bool hovering = s.dropped && s.hover >= 0;
  // With no items there is no caret row to mark, so focus is shown where the first row would be.
  if (s.items.empty()) {
    if (s.focused)
      DrawItem(hwnd, dc, s, -1, RECT{0, 0, client.right, HeightOf(hwnd, s, 0)}, false, true, disabled);
    return;
  }
  for (int i = s.top; i < Count(s); ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    // In a single column rows pass the bottom edge, in several the columns pass the right one.
    // Later items lie further on still, so drawing can stop.
    if (r.top >= client.bottom || r.left >= client.right) break;
    const bool selected = hovering ? i == s.hover : IsSelected(hwnd, s, i);
    // The focus rectangle sits on the caret; a single-selection list shows it on its selection.
    const bool focus = s.focused && !s.combo && i == s.caret && (multi || s.current == i || s.current < 0);
    // A disabled list shows no highlight, although its selection is kept.
    DrawItem(hwnd, dc, s, i, r, selected && !disabled, focus, disabled);
  }
}

// Items.
void SendDelete(HWND hwnd, const ListBoxState& s, int index) {
  // Must run while the item is still in the list, since it reads the item's data by index.
  const DWORD style = StyleOf(hwnd);
  const Item& item = s.items[static_cast<size_t>(index)];
  // A plain list whose item carries no data gives the owner nothing to release, so no message goes
  // out.
  if (!IsOwnerDraw(style) && item.data == 0) return;
  const Owner owner = OwnerOf(hwnd, s);
  if (!owner.window) return;
  DELETEITEMSTRUCT del{owner.type, owner.id, static_cast<UINT>(index), owner.item, item.data};
  SendMessage(owner.window, WM_DELETEITEM, owner.id, reinterpret_cast<LPARAM>(&del));
}

// The owner gets the current row height as a suggestion, which stands if it does not answer. The
// result is held to 1 to 255, the range LB_SETITEMHEIGHT accepts: an answer of 300 becomes 255.
int Measure(HWND hwnd, const ListBoxState& s, int index, ULONG_PTR data) {
  const Owner owner = OwnerOf(hwnd, s);
  MEASUREITEMSTRUCT mis{owner.type, owner.id, static_cast<UINT>(index), 0, static_cast<UINT>(s.itemHeight),
                        data};
  if (owner.window) SendMessage(owner.window, WM_MEASUREITEM, owner.id, reinterpret_cast<LPARAM>(&mis));
  return std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
}

// Where a new item goes in a sorted list: after the items that sort before or with it (found
// by halving, as the list is kept in order).
int SortedPosition(HWND hwnd, const ListBoxState& s, const Item& item) {
  const bool strings = HasStrings(StyleOf(hwnd));
  const Owner owner = OwnerOf(hwnd, s);
  auto before = [&](int i) {  // the new item sorts before item i
    const Item& other = s.items[static_cast<size_t>(i)];
    if (strings) return unicode::CompareNoCase(item.text, other.text) < 0;
    // Without an owner nothing can be compared, so every test says "after" and the item lands at
    // the end.
    if (!owner.window) return false;
    // The new item has no index yet, so -1 stands for it and the owner compares by item data.
    COMPAREITEMSTRUCT cmp{owner.type,           owner.id,   owner.item, static_cast<UINT>(-1), item.data,
                          static_cast<UINT>(i), other.data, s.locale};
    // Only a negative answer places the new item first. Equal ones go on past, so items that
    // compare equal keep the order they were added in.
    return static_cast<int>(
               SendMessage(owner.window, WM_COMPAREITEM, owner.id, reinterpret_cast<LPARAM>(&cmp))) < 0;
  };
  // Adding C to A, C, C, E: the middle is index 2, not before, so low is 3; index 3 is E, before,
  // so high is 3. The new C goes in at 3, after its equals.
  int low = 0, high = Count(s);
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (before(mid))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

// LB_ADDSTRING passes -1 with `sort` set; LB_INSERTSTRING passes its own index and leaves it
// unset, which bypasses LBS_SORT.
LRESULT InsertItem(HWND hwnd, ListBoxState& s, int index, LPARAM lParam, bool sort) {
  const DWORD style = StyleOf(hwnd);
  Item item;
  if (HasStrings(style)) {
    const auto* text = reinterpret_cast<LPCSTR>(lParam);
    item.text = text ? text : "";
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  // Unsorted, a negative index appends and one past Count is refused with LB_ERR. Count itself is
  // accepted and also appends.
  if (sort && (style & LBS_SORT))
    index = SortedPosition(hwnd, s, item);
  else if (index < 0 || index > Count(s))
    index = index < 0 ? Count(s) : -1;
  if (index < 0) return LB_ERR;
  // The owner is asked before the item is in the list, with the index it is about to have.
  if (IsVariable(style)) item.height = Measure(hwnd, s, index, item.data);
  // On failure this returns before any index is shifted, so the stored indices still match the
  // items.
  try {
    s.items.insert(s.items.begin() + index, std::move(item));
  } catch (const std::bad_alloc&) {
    Notify(hwnd, s, static_cast<WORD>(LBN_ERRSPACE));
    return LB_ERRSPACE;
  }
  // Indices at or after the new item move down.
  if (s.current >= index) ++s.current;
  // The first item put into an empty list must leave the caret at 0; without the count test it
  // would move to 1, past the end.
  if (s.caret >= index && Count(s) > 1) ++s.caret;
  if (s.anchor >= index) ++s.anchor;
  if (s.hover >= index) ++s.hover;
  if (s.pressed >= index) ++s.pressed;
  UpdateScroll(hwnd, s);
  Redraw(hwnd);
  return index;
}

LRESULT DeleteItem(HWND hwnd, ListBoxState& s, int index) {
  if (!Valid(s, index)) return LB_ERR;
  SendDelete(hwnd, s, index);
  if (!Valid(s, index)) return LB_ERR;  // the owner changed the list meanwhile
  s.items.erase(s.items.begin() + index);
  // Removing item 3 turns an index of 5 into 4 and leaves 1 alone, while an index of 3 becomes -1
  // because its item is gone.
  auto shift = [&](int& i) {
    if (i > index)
      --i;
    else if (i == index)
      i = -1;
  };
  shift(s.current);
  shift(s.anchor);
  shift(s.hover);
  shift(s.pressed);
  // The caret has no "none" value. When its own item goes it keeps its number and so lands on the
  // next item, or on the new last one.
  if (s.caret > index) --s.caret;
  s.caret = std::clamp(s.caret, 0, std::max(0, Count(s) - 1));
  // Fewer items lower the last useful top, so the view is pulled back rather than left showing
  // blank rows.
  s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
  UpdateScroll(hwnd, s);
  Redraw(hwnd);
  return Count(s);
}

void ResetContent(HWND hwnd, ListBoxState& s) {
  // WM_DELETEITEM goes out for each item before the list empties.
  std::vector<Item> items = std::move(s.items);
  // The items now live in the local vector, so an owner that queries the list during the messages
  // finds it empty, and nothing it does to the list disturbs the loop. Clearing makes the
  // moved-from vector certain to be empty.
  s.items.clear();
  const DWORD style = StyleOf(hwnd);
  const Owner owner = OwnerOf(hwnd, s);
  for (size_t i = 0; i < items.size(); ++i) {
    // The same rule as in SendDelete, which cannot be called here because it reads from `s.items`.
    if (!owner.window || (!IsOwnerDraw(style) && items[i].data == 0)) continue;
    DELETEITEMSTRUCT del{owner.type, owner.id, static_cast<UINT>(i), owner.item, items[i].data};
    SendMessage(owner.window, WM_DELETEITEM, owner.id, reinterpret_cast<LPARAM>(&del));
  }
  s.top = 0;
  s.caret = 0;
  s.anchor = -1;
  s.current = -1;
  s.hover = -1;
  s.pressed = -1;
  UpdateScroll(hwnd, s);
  Redraw(hwnd);
}

// FINDSTRING (prefix) and FINDSTRINGEXACT, case-insensitive, from the item after `start`
// round to `start` itself. Lists without strings compare item data.
LRESULT Find(HWND hwnd, const ListBoxState& s, int start, LPARAM lParam, bool exact) {
  const int n = Count(s);
  if (n == 0) return LB_ERR;
  const bool strings = HasStrings(StyleOf(hwnd));
  const std::string key = strings && lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
  const std::string folded = unicode::FoldCase(key);
  // With five items and start 2 the order is 3, 4, 0, 1, 2, so the start item is tried last. A
  // start outside the list, such as -1, begins at item 0.
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const Item& item = s.items[static_cast<size_t>(i)];
    if (!strings) {
      if (item.data == static_cast<ULONG_PTR>(lParam)) return i;
      continue;
    }
    const std::string text = unicode::FoldCase(item.text);
    // The prefix comparison takes at most the text that is there, so an item shorter than the key
    // cannot match.
    if (exact ? text == folded : text.compare(0, folded.size(), folded) == 0) return i;
  }
  return LB_ERR;
}

// Returns the length without the terminator, yet writes the terminator too, so the buffer needs
// one byte more. A null `out` just asks for the length.
LRESULT GetText(HWND hwnd, const ListBoxState& s, int index, LPSTR out) {
  if (!Valid(s, index)) return LB_ERR;
  const Item& item = s.items[static_cast<size_t>(index)];
  if (!HasStrings(StyleOf(hwnd))) {
    // A list without strings hands out the item's value in place of text.
    if (out) std::memcpy(out, &item.data, sizeof item.data);
    return sizeof item.data;
  }
  if (out) std::memcpy(out, item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

// Keyboard and mouse selection.

// Moves the caret to `index` the way the list's selection mode says; `extend` (Shift) and
// `keep` (Ctrl) are the modifiers. Returns whether the selection changed.
bool MoveTo(HWND hwnd, ListBoxState& s, int index, bool extend, bool keep) {
  if (s.items.empty()) return false;
  // Keys may aim before the first or past the last item; the clamp makes them stop at the ends.
  index = std::clamp(index, 0, Count(s) - 1);
  bool changed = false;
  switch (ModeOf(StyleOf(hwnd))) {
    case Mode::kSingle:
      changed = SelectSingle(s, index);
      break;
    // The caret moves without touching the selection; Space toggles the item it reaches.
    case Mode::kMultiple:
      break;
    case Mode::kExtended:
      if (extend) {
        // With no range begun, it starts at the caret's old place. That is why the caret is
        // updated after the switch.
        if (s.anchor < 0) s.anchor = s.caret;
        // With the anchor at 2, moving to 5 selects 2 to 5. Ctrl adds that range to what is
        // selected, and without it everything else is cleared.
        changed = keep ? SelectRange(s, s.anchor, index, true) : SelectOnlyRange(s, s.anchor, index);
      } else if (!keep) {
        // A plain move selects one item and starts a new range there. With Ctrl alone neither
        // branch runs, and just the caret moves.
        changed = SelectOnlyRange(s, index, index);
        s.anchor = index;
      }
      break;
    case Mode::kNone:
      break;
  }
  s.caret = index;
  if (s.dropped) s.hover = index;
  EnsureVisible(hwnd, s, index);
  Redraw(hwnd);
  return changed;
}

// Returns the index to move to, or -1, and leaves the selecting to Char.
int TypeAhead(HWND hwnd, ListBoxState& s, char32_t ch) {
  if (!HasStrings(StyleOf(hwnd)) || s.items.empty()) return -1;
  const DWORD now = static_cast<DWORD>(GetMessageTime());
  std::string letter;
  utf8::AppendCodePoint(letter, ch);
  // The unsigned difference stays right when the message clock wraps. The pause is measured from
  // the last character, so steady typing can go on longer than kTypeAheadMs.
  if (now - s.typedTime > kTypeAheadMs) s.typed.clear();
  s.typedTime = now;
  s.typed += letter;
  const int from = IsMulti(StyleOf(hwnd)) ? s.caret : (s.current >= 0 ? s.current : s.caret);
  // The typed prefix from the current item on; a repeated letter steps through the items that
  // begin with it.
  bool repeated = s.typed.size() > letter.size();
  // Compares in steps of the whole letter, which may take several bytes. "aa" counts as repeated
  // and "ab" does not; a single letter never does, so it is searched as a prefix first.
  for (size_t i = 0; repeated && i < s.typed.size(); i += letter.size())
    repeated = s.typed.compare(i, letter.size(), letter) == 0;
  if (!repeated) {
    const std::string prefix = s.typed;
    // Starting one before the current item makes Find try that item first, so typing "b" then "a"
    // stays on "bar" instead of jumping to the next match.
    const LRESULT found = Find(hwnd, s, from - 1, reinterpret_cast<LPARAM>(prefix.c_str()), false);
    if (found != LB_ERR) return static_cast<int>(found);
  }
  // Reached for a repeated letter, or when the whole prefix matches nothing. The search starts
  // after the current item and looks for the last letter alone.
  const LRESULT found = Find(hwnd, s, from, reinterpret_cast<LPARAM>(letter.c_str()), false);
  return found == LB_ERR ? -1 : static_cast<int>(found);
}

// The caller's shared_ptr keeps the state in memory even if the owner destroys the window during a
// message, so `alive` can still be read afterwards.
void KeyDown(HWND hwnd, const std::shared_ptr<ListBoxState>& state, WPARAM key) {
  ListBoxState& s = *state;
  const DWORD style = StyleOf(hwnd);
  // Movement starts from the caret, from the selection in a list that is not multi-select, or from
  // the highlighted item while dropped; the later tests override the earlier ones.
  int target = s.caret;
  if (!IsMulti(style) && s.current >= 0) target = s.current;
  if (s.dropped && s.hover >= 0) target = s.hover;
  if (style & LBS_WANTKEYBOARDINPUT) {
    const Owner owner = OwnerOf(hwnd, s);
    // An answer of -2 means the owner did everything, 0 or more names the item to move to, and -1
    // leaves the key to the handling below.
    const LRESULT r = SendMessage(owner.window, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(key), s.caret),
                                  reinterpret_cast<LPARAM>(hwnd));
    if (!s.alive || r == -2) return;
    if (r >= 0) {
      if (MoveTo(hwnd, s, static_cast<int>(r), false, false)) Notify(hwnd, s, LBN_SELCHANGE);
      return;
    }
  }
  const int page = PageFrom(hwnd, s, s.top);
  const bool shift = controls::KeyDown(VK_SHIFT);
  const bool ctrl = controls::KeyDown(VK_CONTROL);
  // In columns Left and Right cross a whole column: with 6 rows, item 8 goes to 14. In a single
  // column they act as Up and Down.
  const int across = IsColumns(hwnd) ? RowsPerColumn(hwnd, s) : 1;
  switch (key) {
    case VK_UP:
      target -= 1;
      break;
    case VK_LEFT:
      target -= across;
      break;
    case VK_DOWN:
      target += 1;
      break;
    case VK_RIGHT:
      target += across;
      break;
    case VK_PRIOR:
      // One row less than a page, so that a row from the old view stays visible; at least 1, so
      // that a tiny list still moves.
      target -= std::max(1, page - 1);
      break;
    case VK_NEXT:
      target += std::max(1, page - 1);
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = Count(s) - 1;
      break;
    case VK_SPACE: {
      const Mode mode = ModeOf(style);
      if (s.items.empty()) return;
      // Space toggles in multiple selection, but needs Ctrl in extended selection. In the other
      // cases it changes nothing here.
      if (mode == Mode::kMultiple || (mode == Mode::kExtended && ctrl)) {
        Item& item = s.items[static_cast<size_t>(s.caret)];
        item.selected = !item.selected;
        s.anchor = s.caret;
        Redraw(hwnd);
        Notify(hwnd, s, LBN_SELCHANGE);
      }
      return;
    }
    default:
      return;
  }
  if (s.items.empty()) return;
  // With nothing selected yet, an arrow selects the caret's item itself.
  if (ModeOf(style) == Mode::kSingle && s.current < 0 && !s.dropped &&
      (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT))
    target = s.caret;
  // Shift and Ctrl count in extended selection alone; in the other modes MoveTo gets neither.
  const bool extended = ModeOf(style) == Mode::kExtended;
  if (MoveTo(hwnd, s, target, extended && shift, extended && ctrl)) Notify(hwnd, s, LBN_SELCHANGE);
}

void Char(HWND hwnd, const std::shared_ptr<ListBoxState>& state, WPARAM ch) {
  ListBoxState& s = *state;
  const DWORD style = StyleOf(hwnd);
  if (ch == ' ' && IsMulti(style)) return;  // handled as a key
  // Control characters such as Enter, Escape and Backspace take no part in the search.
  if (ch < 0x20) return;
  if ((style & LBS_WANTKEYBOARDINPUT) && !HasStrings(style)) {
    const Owner owner = OwnerOf(hwnd, s);
    const LRESULT r = SendMessage(owner.window, WM_CHARTOITEM, MAKEWPARAM(static_cast<WORD>(ch), s.caret),
                                  reinterpret_cast<LPARAM>(hwnd));
    // Unlike WM_VKEYTOITEM, any negative answer ends it, since a list without strings has no text
    // to search.
    if (!s.alive || r < 0) return;
    if (MoveTo(hwnd, s, static_cast<int>(r), false, false)) Notify(hwnd, s, LBN_SELCHANGE);
    return;
  }
  const int found = TypeAhead(hwnd, s, static_cast<char32_t>(ch));
  if (found >= 0 && MoveTo(hwnd, s, found, false, false)) Notify(hwnd, s, LBN_SELCHANGE);
}

// A press (or the pointer dragged while pressed) over `index`.
void PressAt(HWND hwnd, ListBoxState& s, int index, bool first, WPARAM keys) {
  // A press on the blank area changes nothing, not even the caret.
  if (!Valid(s, index)) return;
  const DWORD style = StyleOf(hwnd);
  bool changed = false;
  switch (ModeOf(style)) {
    case Mode::kSingle:
      changed = SelectSingle(s, index);
      break;
    case Mode::kMultiple:
      // A toggle belongs to the press itself; repeated during a drag it would flip items back and
      // forth.
      if (first) changed = SetSelected(s, index, !s.items[static_cast<size_t>(index)].selected);
      break;
    case Mode::kExtended: {
      const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
      // A drag takes the second branch even without Shift, so pressing on 3 and dragging to 6
      // selects 3 to 6 from the anchor set here.
      if (first && !shift) {
        s.anchor = index;
        changed = ctrl ? SetSelected(s, index, !s.items[static_cast<size_t>(index)].selected)
                       : SelectOnlyRange(s, index, index);
      } else {
        if (s.anchor < 0) s.anchor = s.caret;
        changed = ctrl ? SelectRange(s, s.anchor, index, true) : SelectOnlyRange(s, s.anchor, index);
      }
      break;
    }
    case Mode::kNone:
      break;
  }
  s.caret = index;
  // Gathered over the whole press, so that a drag across many rows ends in one LBN_SELCHANGE from
  // EndPress.
  s.changed |= changed;
  // No scrolling while the button is held: rows moving under a still pointer would extend the
  // selection to whichever row landed there. The item is brought into view on release.
  Redraw(hwnd);
}

// The button is up (or the capture went elsewhere): the pressed item comes into view.
void EndPress(HWND hwnd, ListBoxState& s) {
  EnsureVisible(hwnd, s, s.caret);
  if (s.changed) {
    // Cleared before the message, so that a nested call from the receiver's code does not report
    // the same change twice.
    s.changed = false;
    Notify(hwnd, s, LBN_SELCHANGE);
  }
}

// The item under a client point, scrolling when the pointer is above or below the list.
int TrackedItem(HWND hwnd, ListBoxState& s, POINT pt) {
  if (s.items.empty()) return -1;
  // Above the list the view moves up one step for each call, so scrolling goes on with further
  // mouse moves. At the top SetTop changes nothing and item 0 is returned.
  if (pt.y < 0) {
    SetTop(hwnd, s, s.top - 1);
    return s.top;
  }
  const int at = ItemAt(hwnd, s, pt.x, pt.y);
  // ItemAt also finds items below the bottom edge, so the height is tested here to let those
  // scroll into view instead.
  if (at >= 0 && pt.y < ClientHeight(hwnd)) return at;
  const int last = std::min(Count(s) - 1, s.top + PageFrom(hwnd, s, s.top) - 1);
  // With top 0 and a page of 6 the last visible item is 5; the view moves to top 1 and item 6 is
  // returned.
  if (pt.y >= ClientHeight(hwnd) && last + 1 < Count(s)) {
    SetTop(hwnd, s, s.top + 1);
    return last + 1;
  }
  return last;
}

// Drop-down of a combo box: the pointer hovers, a click chooses, a click elsewhere cancels.
void DropMouse(HWND hwnd, const std::shared_ptr<ListBoxState>& state, UINT message, LPARAM lParam) {
  // The list holds the capture while dropped, so clicks anywhere arrive here and must be sorted
  // into inside, on the scroll bar or elsewhere.
  ListBoxState& s = *state;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client;
  GetClientRect(hwnd, &client);
  const bool inside = PtInRect(&client, pt) != FALSE;
  POINT screen = pt;
  ClientToScreen(hwnd, &screen);
  // The window rectangle includes the scroll bar, which lies outside the client area, and it is in
  // screen coordinates like `screen`.
  RECT window;
  GetWindowRect(hwnd, &window);
  if (message == WM_MOUSEMOVE) {
    if (inside) {
      const int at = ItemAt(hwnd, s, pt.x, pt.y);
      // Over a blank part the last highlight stays.
      if (at >= 0 && at != s.hover) {
        s.hover = at;
        Redraw(hwnd);
      }
    } else if (s.pressHeld && (GetAsyncKeyState(VK_LBUTTON) < 0) && (pt.y < 0 || pt.y >= client.bottom)) {
      // Dragging from the combo box past the list's edge scrolls it.
      s.hover = TrackedItem(hwnd, s, pt);
      Redraw(hwnd);
    }
    return;
  }
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    s.pressHeld = false;
    if (inside) return;  // chosen at the release
    if (PtInRect(&window, screen)) {
      // The list's own scroll bar, operated while the list keeps the mouse.
      const LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
      if (hit == HTVSCROLL) {
        s.scrollTracking = true;
        // Returns when the operation of the scroll bar is over. During it the capture passes to
        // the scrolling, which `scrollTracking` tells WM_CAPTURECHANGED to ignore.
        DefWindowProc(hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
        s.scrollTracking = false;
        // Takes the capture back so that the next click outside is seen, unless the list was
        // closed or destroyed meanwhile.
        if (s.alive && s.dropped) SetCapture(hwnd);
      }
      return;
    }
    // The list just reports this; `dropped` stays set until kListEndDrop arrives.
    Notify(hwnd, s, kListCancelled);
    return;
  }
  if (message == WM_LBUTTONUP) {
    if (inside) {
      const int at = ItemAt(hwnd, s, pt.x, pt.y);
      s.pressHeld = false;
      if (at >= 0) {
        // Set before the report, so that kListGetHover returns the item under the release even if
        // no move preceded it.
        s.hover = at;
        Notify(hwnd, s, kListChosen);
      }
      return;
    }
    // The release of the press that opened the list, over the combo box: the list stays.
    s.pressHeld = false;
  }
}

}  // namespace

// State exists from WM_NCCREATE to WM_NCDESTROY; messages outside that span get default handling.
// The local `state` holds it for the length of the call, even if the window is destroyed in the
// middle.
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = States().Find(hwnd);
  if (!state) {
    if (message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    state = States().Create(hwnd);
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // A combo box passes its own handle as the creation parameter of its list.
    if (cs->style & LBS_COMBOBOX) state->combo = static_cast<HWND>(cs->lpCreateParams);
  }
  ListBoxState& s = *state;
  const DWORD style = StyleOf(hwnd);
  switch (message) {
    case WM_NCDESTROY:
      States().Remove(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE: {
      s.itemHeight = LineHeightOf(nullptr) + 2;
      // A fixed owner-drawn height is asked for once, here. With variable heights InsertItem asks
      // for each item.
      if ((style & LBS_OWNERDRAWFIXED) && !(style & LBS_OWNERDRAWVARIABLE))
        s.itemHeight = Measure(hwnd, s, 0, 0);
      // Kept from creation, so that UpdateScroll still knows the list wants a bar while that bar
      // is hidden.
      s.hasBar = (style & WS_VSCROLL) != 0;
      // A combo's drop-down never scrolls sideways; other lists do, by columns or by the extent.
      s.hasHorzBar = (style & WS_HSCROLL) != 0 && !(style & LBS_COMBOBOX);
      if ((style & WS_HSCROLL) && !s.hasHorzBar) ShowScrollBar(hwnd, SB_HORZ, FALSE);
      UpdateScroll(hwnd, s);
      return 0;
    }
    case WM_DESTROY:
      // Done while the window still exists, so that the owner can release the data behind the
      // items.
      ResetContent(hwnd, s);
      return 0;
    case WM_SIZE:
      // A taller window lowers the last useful top: ten rows of 15 grown from a height of 60 to
      // 100 bring top 6 back to 4.
      s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
      UpdateScroll(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so nothing is erased here.
      return TRUE;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PaintDc paint(hwnd, wParam);
      Paint(hwnd, paint.Dc(), s);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A click in a combo box's list must not take activation away from the window that holds the
      // combo box.
      if (s.combo) return MA_NOACTIVATE;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETREDRAW: {
      const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      // The bars may have come or gone while drawing was off, unpainted: the frame is drawn too.
      if (wParam) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      return r;
    }
    case WM_GETDLGCODE:
      // Asks a dialog to leave the arrow keys and characters to the list instead of using them for
      // navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // Owner-drawn heights come from the owner or LB_SETITEMHEIGHT, so a new font leaves them
      // alone.
      if (!IsOwnerDraw(style)) s.itemHeight = LineHeightOf(s.font) + 2;
      UpdateScroll(hwnd, s);
      if (LOWORD(lParam)) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
      s.focused = true;
      Redraw(hwnd);
      Notify(hwnd, s, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      if (s.tracking) {
        s.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      Redraw(hwnd);
      Notify(hwnd, s, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (s.dropped) {
        DropMouse(hwnd, state, message, lParam);
        return 0;
      }
      if (s.combo) {
        // A simple combo box's list: the combo box keeps the focus.
        const int at = ItemAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (at >= 0 && SelectSingle(s, at)) {
          s.caret = at;
          Redraw(hwnd);
          Notify(hwnd, s, LBN_SELCHANGE);
        }
        if (s.alive && message == WM_LBUTTONDBLCLK) Notify(hwnd, s, LBN_DBLCLK);
        return 0;
      }
      if (!s.focused) SetFocus(hwnd);
      // Taking the focus notifies the parent, whose handler may have destroyed the list.
      if (!s.alive) return 0;
      int at = ItemAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (message == WM_LBUTTONDBLCLK) {
        // The first press's release may have scrolled that item up from under the pointer.
        if (Valid(s, s.pressed)) at = s.pressed;
        if (at >= 0) {
          if (ModeOf(style) == Mode::kSingle && SelectSingle(s, at)) {
            s.caret = at;
            Redraw(hwnd);
            Notify(hwnd, s, LBN_SELCHANGE);
          }
          if (s.alive) Notify(hwnd, s, LBN_DBLCLK);
        }
        return 0;
      }
      s.changed = false;
      s.tracking = true;
      // May be -1 for a press on the blank area. Tracking starts all the same, so a drag from
      // there onto the items selects.
      s.pressed = at;
      SetCapture(hwnd);
      PressAt(hwnd, s, at, true, wParam);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dropped) {
        DropMouse(hwnd, state, message, lParam);
      } else if (s.tracking && ModeOf(style) != Mode::kMultiple) {
        const int at = TrackedItem(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Moves within the same item are ignored, which spares a repaint for every pixel.
        if (at >= 0 && at != s.caret) PressAt(hwnd, s, at, false, wParam);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.dropped) {
        DropMouse(hwnd, state, message, lParam);
        return 0;
      }
      if (s.tracking) {
        // Cleared before the capture is released: the WM_CAPTURECHANGED this sends then finds no
        // press to end, and EndPress runs once.
        s.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        EndPress(hwnd, s);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window closes a drop-down, except when the list's own scroll
      // bar caused it.
      if (s.dropped && !s.scrollTracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        Notify(hwnd, s, kListCancelled);
        return 0;
      }
      if (s.tracking) {
        s.tracking = false;
        EndPress(hwnd, s);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // Two notches give 2, which scrolls 6 rows, or two whole columns in a multi-column list.
      const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      SetTop(hwnd, s, s.top - notches * (IsColumns(hwnd) ? RowsPerColumn(hwnd, s) : 3));
      return 0;
    }
    case WM_HSCROLL: {
      if (!IsColumns(hwnd)) {
        const int line = std::max(1, s.itemHeight / 2), page = std::max(1, ClientWidth(hwnd) - line);
        switch (LOWORD(wParam)) {
          case SB_LINELEFT:
            SetLeft(hwnd, s, s.left - line);
            break;
          case SB_LINERIGHT:
            SetLeft(hwnd, s, s.left + line);
            break;
          case SB_PAGELEFT:
            SetLeft(hwnd, s, s.left - page);
            break;
          case SB_PAGERIGHT:
            SetLeft(hwnd, s, s.left + page);
            break;
          case SB_LEFT:
            SetLeft(hwnd, s, 0);
            break;
          case SB_RIGHT:
            SetLeft(hwnd, s, MaxLeft(hwnd, s));
            break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: {
            // The tracking position is read from the bar because the message itself carries just
            // 16 bits of it.
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(hwnd, SB_HORZ, &info);
            SetLeft(hwnd, s, info.nTrackPos);
            break;
          }
          default:
            break;
        }
        return 0;
      }
      const int rows = RowsPerColumn(hwnd, s);
      const int shown = VisibleColumns(hwnd, s);
      switch (LOWORD(wParam)) {
        case SB_LINELEFT:
          SetTop(hwnd, s, s.top - rows);
          break;
        case SB_LINERIGHT:
          SetTop(hwnd, s, s.top + rows);
          break;
        case SB_PAGELEFT:
          SetTop(hwnd, s, s.top - shown * rows);
          break;
        case SB_PAGERIGHT:
          SetTop(hwnd, s, s.top + shown * rows);
          break;
        case SB_LEFT:
          SetTop(hwnd, s, 0);
          break;
        case SB_RIGHT:
          // Deliberately past the end; SetTop brings it back to the last useful column.
          SetTop(hwnd, s, Count(s));
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
          GetScrollInfo(hwnd, SB_HORZ, &info);
          SetTop(hwnd, s, info.nTrackPos * rows);
          break;
        }
        default:
          break;
      }
      return 0;
    }
    case WM_VSCROLL: {
      const int page = PageFrom(hwnd, s, s.top);
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          SetTop(hwnd, s, s.top - 1);
          break;
        case SB_LINEDOWN:
          SetTop(hwnd, s, s.top + 1);
          break;
        case SB_PAGEUP:
          SetTop(hwnd, s, s.top - std::max(1, page - 1));
          break;
        case SB_PAGEDOWN:
          SetTop(hwnd, s, s.top + std::max(1, page - 1));
          break;
        case SB_TOP:
          SetTop(hwnd, s, 0);
          break;
        case SB_BOTTOM:
          SetTop(hwnd, s, Count(s));
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
          GetScrollInfo(hwnd, SB_VERT, &info);
          SetTop(hwnd, s, info.nTrackPos);
          break;
        }
        default:
          break;
      }
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(hwnd, state, wParam);
      return 0;
    case WM_CHAR:
      Char(hwnd, state, wParam);
      return 0;
    case kListBeginDrop:
      s.dropped = true;
      s.pressHeld = wParam != 0;
      // The highlight starts on the selection, and is -1 when there is none.
      s.hover = s.current;
      if (s.current >= 0) EnsureVisible(hwnd, s, s.current);
      SetCapture(hwnd);
      Redraw(hwnd);
      return 0;
    case kListEndDrop:
      // Cleared before the capture is released, so that the resulting WM_CAPTURECHANGED is not
      // reported as a cancel.
      s.dropped = false;
      s.pressHeld = false;
      s.hover = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case kListGetHover:
      return s.hover;
    case kListSetHover:
      if (Valid(s, static_cast<int>(wParam))) {
        s.hover = static_cast<int>(wParam);
        EnsureVisible(hwnd, s, s.hover);
        Redraw(hwnd);
      }
      return 0;
    // Items.
    case LB_ADDSTRING:
      return InsertItem(hwnd, s, -1, lParam, true);
    case LB_INSERTSTRING:
      return InsertItem(hwnd, s, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING:
      return DeleteItem(hwnd, s, static_cast<int>(wParam));
    case LB_RESETCONTENT:
      ResetContent(hwnd, s);
      return LB_OKAY;
    case LB_GETCOUNT:
      return Count(s);
    case LB_GETTEXT:
      return GetText(hwnd, s, static_cast<int>(wParam), reinterpret_cast<LPSTR>(lParam));
    case LB_GETTEXTLEN:
      if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
      return HasStrings(style) ? static_cast<LRESULT>(s.items[wParam].text.size()) : sizeof(ULONG_PTR);
    case LB_GETITEMDATA:
      if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
      return static_cast<LRESULT>(s.items[wParam].data);
    case LB_SETITEMDATA:
      if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
      s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_FINDSTRING:
      return Find(hwnd, s, static_cast<int>(wParam), lParam, false);
    case LB_FINDSTRINGEXACT:
      return Find(hwnd, s, static_cast<int>(wParam), lParam, true);
    case LB_SELECTSTRING: {
      if (IsMulti(style)) return LB_ERR;
      const LRESULT found = Find(hwnd, s, static_cast<int>(wParam), lParam, false);
      if (found == LB_ERR) return LB_ERR;
      // The result is dropped: a selection made by message sends no LBN_SELCHANGE.
      MoveTo(hwnd, s, static_cast<int>(found), false, false);
      return found;
    }
    case LB_INITSTORAGE:
      s.items.reserve(s.items.size() + wParam);
      return static_cast<LRESULT>(s.items.capacity());
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE:
      return LB_ERR;  // no LBS_NODATA lists or file listings here
    // Selection.
    case LB_SETCURSEL: {
      if (IsMulti(style)) return LB_ERR;
      const int index = static_cast<int>(wParam);
      // An index of -1 is how a caller clears the selection, and the answer is LB_ERR even then.
      if (!Valid(s, index)) {
        if (s.current >= 0) {
          s.current = -1;
          Redraw(hwnd);
        }
        return LB_ERR;
      }
      SelectSingle(s, index);
      s.caret = index;
      s.hover = s.dropped ? index : s.hover;
      EnsureVisible(hwnd, s, index);
      Redraw(hwnd);
      return index;
    }
    case LB_GETCURSEL:
      // With several items selectable this reports the caret, whether or not that item is
      // selected.
      if (IsMulti(style)) return s.items.empty() ? LB_ERR : s.caret;
      return s.current >= 0 ? s.current : LB_ERR;
    case LB_SETSEL: {
      if (!IsMulti(style)) return LB_ERR;
      const int index = static_cast<int>(lParam);
      // An index of -1 means the whole list. In an empty one the range clips to nothing.
      if (index == -1) {
        SelectRange(s, 0, Count(s) - 1, wParam != 0);
      } else {
        if (!Valid(s, index)) return LB_ERR;
        SetSelected(s, index, wParam != 0);
        if (wParam) s.caret = index;
      }
      Redraw(hwnd);
      return 0;
    }
    case LB_GETSEL:
      if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
      return IsSelected(hwnd, s, static_cast<int>(wParam)) ? 1 : 0;
    case LB_GETSELCOUNT:
      if (!IsMulti(style)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!IsMulti(style)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // Stops at the capacity given in wParam, so the caller's array is not overrun.
      for (int i = 0; i < Count(s) && n < static_cast<int>(wParam); ++i)
        if (s.items[static_cast<size_t>(i)].selected) {
          if (out) out[n] = i;
          ++n;
        }
      return n;
    }
    case LB_SELITEMRANGE:
      if (!IsMulti(style)) return LB_ERR;
      // Both ends share one lParam, which limits them to 65535; LB_SELITEMRANGEEX takes full-size
      // indices.
      SelectRange(s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
      Redraw(hwnd);
      return 0;
    case LB_SELITEMRANGEEX: {
      if (!IsMulti(style)) return LB_ERR;
      const int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
      // A range given backwards clears it.
      if (first <= last)
        SelectRange(s, first, last, true);
      else
        SelectRange(s, last, first, false);
      Redraw(hwnd);
      return 0;
    }
    case LB_SETANCHORINDEX:
      if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
      s.anchor = static_cast<int>(wParam);
      return 0;
    case LB_GETANCHORINDEX:
      return s.anchor;
    case LB_SETCARETINDEX:
      if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
      s.caret = static_cast<int>(wParam);
      // A nonzero low word moves the caret without scrolling to it.
      if (!LOWORD(lParam)) EnsureVisible(hwnd, s, s.caret);
      Redraw(hwnd);
      return 0;
    case LB_GETCARETINDEX:
      return s.items.empty() ? (IsMulti(style) ? 0 : LB_ERR) : s.caret;
    // Geometry.
    case LB_SETTOPINDEX:
      // Index 0 is allowed in an empty list, where it is the only sensible top.
      if (!Valid(s, static_cast<int>(wParam)) && !(wParam == 0 && s.items.empty())) return LB_ERR;
      SetTop(hwnd, s, static_cast<int>(wParam));
      return 0;
    case LB_GETTOPINDEX:
      return s.top;
    case LB_GETITEMRECT: {
      const int index = static_cast<int>(wParam);
      if (!Valid(s, index) && !(index == 0 && s.items.empty())) return LB_ERR;
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, index);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      if (s.items.empty()) return MAKELRESULT(0, 1);
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client;
      GetClientRect(hwnd, &client);
      int at = ItemAt(hwnd, s, pt.x, pt.y);
      const bool outside = !PtInRect(&client, pt) || at < 0;
      // Off the items the nearest visible one is given: the top one for a point above, otherwise
      // the last of the page. The high word of the answer marks such a point as outside.
      if (at < 0) at = pt.y < 0 ? s.top : std::min(Count(s) - 1, s.top + PageFrom(hwnd, s, s.top) - 1);
      return MAKELRESULT(static_cast<WORD>(at), outside ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
      const int height = LOWORD(lParam);
      if (height <= 0 || height > 255) return LB_ERR;
      // wParam names an item when heights are variable; otherwise it is ignored and the height
      // applies to every row.
      if (IsVariable(style)) {
        if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
        s.items[wParam].height = height;
      } else {
        s.itemHeight = height;
      }
      // Taller or shorter rows change how many fit, so the top is clamped before the bars are
      // computed from it.
      s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
      UpdateScroll(hwnd, s);
      Redraw(hwnd);
      return 0;
    }
    case LB_GETITEMHEIGHT:
      if (IsVariable(style)) {
        if (!Valid(s, static_cast<int>(wParam))) return LB_ERR;
        return s.items[wParam].height;
      }
      return s.itemHeight;
    case LB_SETHORIZONTALEXTENT:
      s.horizontalExtent = std::max(0, static_cast<int>(wParam));
      // Columns scroll by their count, so the extent has no effect on their bar.
      if (!IsColumns(hwnd)) {
        UpdateScroll(hwnd, s);
        Redraw(hwnd);
      }
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s.horizontalExtent;
    case LB_SETCOLUMNWIDTH:
      s.columnWidth = std::max(1, static_cast<int>(wParam));
      s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
      UpdateScroll(hwnd, s);
      Redraw(hwnd);
      return TRUE;
    case LB_SETTABSTOPS:
      return TRUE;
    case LB_SETLOCALE: {
      const DWORD old = s.locale;
      s.locale = static_cast<DWORD>(wParam);
      return old;
    }
    case LB_GETLOCALE:
      return s.locale;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace pictavo::user::controls
