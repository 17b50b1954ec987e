// List view input: selection by mouse (click, Shift, Ctrl) and keyboard, drag detection,
// type-ahead search and in-place label editing.
#include <algorithm>

#include "platform/base/Utf8.h"
#include "platform/comctl/ListViewInternal.h"
#include "platform/kernel/Time.h"

namespace pictavo::comctl::detail::listview {
namespace {

UINT KeyFlags() {
  return (KeyDown(VK_MENU) ? LVKF_ALT : 0) | (KeyDown(VK_CONTROL) ? LVKF_CONTROL : 0) |
         (KeyDown(VK_SHIFT) ? LVKF_SHIFT : 0);
}

// An index that is not valid, such as -1 for a click on empty space, is still reported, with
// lParam and both states left at zero. The return value is the parent's answer, which OnButtonUp
// uses to decide on a context menu.
LRESULT NotifyActivate(ListViewState& s, UINT code, int item, int subItem, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.ptAction = pt;
  nm.uKeyFlags = KeyFlags();
  if (Valid(s, item)) {
    nm.lParam = s.items[static_cast<size_t>(item)].param;
    nm.uNewState = nm.uOldState = s.items[static_cast<size_t>(item)].state;
  }
  return SendNotify(s, code, &nm.hdr);
}

// The state image number sits in bits 12 to 15 of the state. State 0x2000 gives image 2 and
// becomes 0x1000; an image of 0 or 1 becomes 2. The index must be valid, since it is used
// unchecked.
void ToggleCheck(ListViewState& s, int index) {
  const UINT state = s.items[static_cast<size_t>(index)].state;
  const UINT image = (state & LVIS_STATEIMAGEMASK) >> 12;
  SetItemState(s, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Adds to the selection instead of replacing it as SelectRange does. From 5 to 2 it selects 2, 3,
// 4 and 5 and focuses 2. Each state change notifies the parent, which may destroy the control, so
// the loop tests s.alive at every step.
void AddRange(ListViewState& s, int from, int to) {
  if (!Valid(s, from)) from = to;
  for (int i = std::min(from, to); i <= std::max(from, to) && s.alive; ++i)
    SetItemState(s, i, LVIS_SELECTED, LVIS_SELECTED);
  if (s.alive) SetFocusItem(s, to);
}

// Moves the focus to `target` the way the keys do: selecting it alone, extending from the
// anchor with Shift, or only moving the focus with Ctrl.
void MoveTo(ListViewState& s, int target, bool shift, bool ctrl) {
  // Neighbour returns -1 at the edge of the grid, so an arrow key pressed there ends here and
  // leaves the selection as it was.
  if (!Valid(s, target)) return;
  const bool single = (StyleOf(s) & LVS_SINGLESEL) != 0;
  if (shift && !single) {
    // The mark is written back after the range is selected, so repeated Shift moves grow or shrink
    // from the same item. With the mark on 3, moving from 5 to 6 selects 3 to 6 and the mark stays
    // on 3.
    const int anchor = Valid(s, s.anchor) ? s.anchor : target;
    SelectRange(s, anchor, target);
    if (s.alive) s.anchor = anchor;
  } else if (ctrl && !single) {
    SetFocusItem(s, target);
  } else {
    SelectOnly(s, target);
  }
  if (s.alive) EnsureVisible(s, target, false);
}

}  // namespace

void CancelPress(ListViewState& s) {
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at once
  // and its handling must find no press in progress.
  s.press.active = false;
  if (GetCapture() == s.hwnd) ReleaseCapture();
}

void OnButtonDown(ListViewState& s, POINT pt, WPARAM keys, bool right, bool doubleClick) {
  // Read before SetFocus, whose focus messages can change it. A click that merely brings the focus
  // to the control must not start label editing.
  const bool hadFocus = s.focused;
  if (GetFocus() != s.hwnd) SetFocus(s.hwnd);
  if (!s.alive) return;
  // A new press stops an edit still waiting from the previous click; this is how a double click
  // avoids opening the editor.
  KillTimer(s.hwnd, kEditTimer);
  LVHITTESTINFO hit{};
  hit.pt = pt;
  const int index = HitTest(s, &hit, true);
  // The first click of a pair focuses its item. When another item has the focus now, the focus
  // moved between the clicks (a new entry taken to be named): this press is a first click.
  if (doubleClick && Valid(s, index) && s.focus != index && hit.flags != LVHT_ONITEMSTATEICON)
    doubleClick = false;
  if (doubleClick) {
    // The first click of the pair did the selecting.
    NotifyActivate(s, right ? NM_RDBLCLK : NM_DBLCLK, index, hit.iSubItem, pt);
    // The index is checked again because the parent may delete items while handling the double
    // click. No new press is started on this path.
    if (s.alive && !right && Valid(s, index)) NotifyActivate(s, LVN_ITEMACTIVATE, index, hit.iSubItem, pt);
    return;
  }
  const bool ctrl = (keys & MK_CONTROL) != 0;
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool single = (StyleOf(s) & LVS_SINGLESEL) != 0;
  // A fresh Press drops the release flags of the last one. It stays inactive until the end of this
  // function, so the check box path returns without a drag or click to follow.
  s.press = ListViewState::Press{};
  s.press.right = right;
  s.press.start = pt;
  s.press.item = index;
  if (Valid(s, index)) {
    if (!right && hit.flags == LVHT_ONITEMSTATEICON && (s.exStyle & LVS_EX_CHECKBOXES)) {
      ToggleCheck(s, index);
      return;
    }
    const UINT state = s.items[static_cast<size_t>(index)].state;
    const bool selected = (state & LVIS_SELECTED) != 0;
    // A right press inside the selection moves just the focus, so a context menu can apply to all
    // the selected items.
    if (right) {
      if (!selected)
        SelectOnly(s, index);
      else
        SetFocusItem(s, index);
    } else if (shift && !single) {
      const int anchor = Valid(s, s.anchor) ? s.anchor : index;
      if (ctrl)
        AddRange(s, anchor, index);
      else
        SelectRange(s, anchor, index);
      if (s.alive) s.anchor = anchor;
    } else if (ctrl && !single) {
      // A selected item may be about to be dragged (copied) with the others: it leaves the
      // selection on release, so a press that becomes a drag keeps the selection whole.
      s.press.deselectOnRelease = selected;
      SetItemState(s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      if (s.alive) s.anchor = index;
    } else if (selected) {
      // Several selected items may be about to be dragged: narrow the selection on release.
      s.press.selectOnRelease = SelectedCount(s) > 1;
      s.press.editOnRelease = hadFocus && (state & LVIS_FOCUSED) && !s.press.selectOnRelease &&
                              (StyleOf(s) & LVS_EDITLABELS) && (hit.flags & LVHT_ONITEMLABEL);
      SetFocusItem(s, index);
      if (s.alive) s.anchor = index;
    } else {
      SelectOnly(s, index);
    }
  } else if (!ctrl && !shift) {
    SelectOnly(s, -1);
  }
  if (!s.alive) return;
  s.press.active = true;
  SetCapture(s.hwnd);
}

void OnMouseMove(ListViewState& s, POINT pt, WPARAM keys) {
  if (!s.press.active) return;
  // The button may have been released where this window did not hear of it; the move message's own
  // key state reveals that and ends the press.
  const bool held = (keys & (s.press.right ? MK_RBUTTON : MK_LBUTTON)) != 0;
  if (!held) {
    CancelPress(s);
    return;
  }
  if (!BeyondDragDistance(s.press.start, pt)) return;
  // Copied because s.press may change while the parent handles the notification. Ending the press
  // here also drops the pending release actions, so the dragged selection stays whole. The parent
  // gets the starting point, where the item was grabbed, not the current one.
  const ListViewState::Press press = s.press;
  CancelPress(s);
  if (Valid(s, press.item))
    NotifyListView(s, press.right ? LVN_BEGINRDRAG : LVN_BEGINDRAG, press.item, 0, press.start);
}

void OnButtonUp(ListViewState& s, POINT pt, WPARAM keys, bool right) {
  if (!s.press.active || s.press.right != right) return;
  const ListViewState::Press press = s.press;
  CancelPress(s);
  // The postponed selection change comes before the click notification, so the parent sees the
  // final selection. The item is checked again, as it may have gone since the press.
  if (press.selectOnRelease && Valid(s, press.item)) SelectOnly(s, press.item);
  if (press.deselectOnRelease && Valid(s, press.item)) SetItemState(s, press.item, 0, LVIS_SELECTED);
  if (!s.alive) return;
  LVHITTESTINFO hit{};
  // The sub-item comes from where the press began, while the notification's action point is where
  // the button was released.
  hit.pt = press.start;
  HitTest(s, &hit, true);
  const LRESULT handled = NotifyActivate(s, right ? NM_RCLICK : NM_CLICK, press.item, hit.iSubItem, pt);
  if (!s.alive) return;
  if (!right && Valid(s, press.item) && (s.exStyle & LVS_EX_ONECLICKACTIVATE))
    NotifyActivate(s, LVN_ITEMACTIVATE, press.item, hit.iSubItem, pt);
  if (!s.alive) return;
  // A nonzero answer to NM_RCLICK suppresses the menu. WM_CONTEXTMENU carries screen coordinates,
  // hence the conversion.
  if (right && !handled) {
    POINT screen = pt;
    ClientToScreen(s.hwnd, &screen);
    SendMessage(s.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(s.hwnd), MAKELPARAM(screen.x, screen.y));
    return;
  }
  if (press.editOnRelease && Valid(s, press.item)) {
    // Editing starts unless this click turns out to be the first of a double click.
    s.editItem = press.item;
    SetTimer(s.hwnd, kEditTimer, GetDoubleClickTime(), nullptr);
  }
}

void OnTimer(ListViewState& s, UINT_PTR id) {
  if (id != kEditTimer) return;
  // SetTimer repeats until killed, so the timer is stopped first. The edit goes ahead only if the
  // item is still focused and no editor is open.
  KillTimer(s.hwnd, kEditTimer);
  const int index = s.editItem;
  if (Valid(s, index) && s.focus == index && !s.editor) EditLabel(s, index);
}

void OnKeyDown(ListViewState& s, UINT key, UINT flags) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  nm.flags = flags & KF_REPEAT;
  SendNotify(s, LVN_KEYDOWN, &nm.hdr);
  // Checked after the notification, whose handler may destroy the control or empty the list. The
  // page clamp below relies on at least one item.
  if (!s.alive || Count(s) == 0) return;
  EnsureLayout(s);
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  const int focus = Valid(s, s.focus) ? s.focus : -1;
  const int from = focus >= 0 ? focus : 0;
  const View view = ViewOf(s);
  int target = -1;
  switch (key) {
    case VK_UP:
      target = focus < 0 ? 0 : Neighbour(s, from, LVNI_ABOVE);
      break;
    case VK_DOWN:
      target = focus < 0 ? 0 : Neighbour(s, from, LVNI_BELOW);
      break;
    case VK_LEFT:
      if (view == View::kReport) {
        ScrollBy(s, -16, 0);
        return;
      }
      target = focus < 0 ? 0 : Neighbour(s, from, LVNI_TOLEFT);
      break;
    case VK_RIGHT:
      if (view == View::kReport) {
        ScrollBy(s, 16, 0);
        return;
      }
      target = focus < 0 ? 0 : Neighbour(s, from, LVNI_TORIGHT);
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = Count(s) - 1;
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // One less than a page keeps an item of overlap: with 10 rows, Page Down from item 4 goes to
      // 13.
      int page = std::max(1, CountPerPage(s) - 1);
      if (view == View::kIcon || view == View::kSmallIcon) {
        // A screenful of rows of cells.
        RECT area = ClientArea(s);
        const int cols =
            std::max(1, static_cast<int>((area.right - area.left) / std::max<LONG>(1, IconCell(s).cx)));
        // CountPerPage returns the whole item count in these views, so the page is worked out from
        // the cells. An area of 400 by 300 with cells of 75 by 75 gives 4 rows of 5, a page of 20.
        page = std::max(1, static_cast<int>((area.bottom - area.top) / std::max<LONG>(1, IconCell(s).cy))) *
               cols;
      }
      target = std::clamp(from + (key == VK_NEXT ? page : -page), 0, Count(s) - 1);
      break;
    }
    case VK_SPACE:
      if (focus < 0) return;
      if (ctrl && !(StyleOf(s) & LVS_SINGLESEL)) {
        const bool selected = (s.items[static_cast<size_t>(focus)].state & LVIS_SELECTED) != 0;
        SetItemState(s, focus, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      } else if (s.exStyle & LVS_EX_CHECKBOXES) {
        ToggleCheck(s, focus);
      } else {
        SetItemState(s, focus, LVIS_SELECTED, LVIS_SELECTED);
      }
      return;
    case VK_RETURN:
      SendSimpleNotify(s, NM_RETURN);
      if (s.alive && focus >= 0) NotifyActivate(s, LVN_ITEMACTIVATE, focus, 0, POINT{});
      return;
    case VK_F2:
      if ((StyleOf(s) & LVS_EDITLABELS) && focus >= 0) EditLabel(s, focus);
      return;
    default:
      return;
  }
  MoveTo(s, target, shift, ctrl);
}

void OnChar(ListViewState& s, char32_t ch) {
  if (ch < 32 || Count(s) == 0) return;
  const DWORD now = static_cast<DWORD>(GetMessageTime());
  // A pause of a second starts a new search.
  if (s.search.empty() || now - s.searchTime > 1000) s.search.clear();
  s.searchTime = now;
  utf8::AppendCodePoint(s.search, ch);
  // Typing the same letter again steps through the items that start with it.
  std::string prefix = s.search;
  const size_t first = utf8::CharLength(s.search);
  bool repeated = true;
  // Compares in steps of the first character's byte length. "aaa" is reduced to the prefix "a",
  // while "ab" is searched whole; a single character counts as repeated.
  for (size_t i = first; i + first <= s.search.size(); i += first)
    if (s.search.compare(i, first, s.search, 0, first) != 0) repeated = false;
  if (repeated) prefix = s.search.substr(0, first);
  const int focus = Valid(s, s.focus) ? s.focus : -1;
  // The search begins after the index given. A repeated letter therefore moves past the focused
  // item, while a longer prefix backs up by one so that the focused item can still match.
  const int start = (repeated || focus < 0) ? focus : focus - 1;
  LVFINDINFOA find{};
  find.flags = LVFI_PARTIAL | LVFI_WRAP;
  find.psz = prefix.c_str();
  const int found = FindItem(s, start, find);
  if (!s.alive || found < 0) return;
  SelectOnly(s, found);
  if (s.alive) EnsureVisible(s, found, false);
}

HWND EditLabel(ListViewState& s, int index) {
  if (s.editor) s.editor->End(false);
  if (!s.alive || !Valid(s, index)) return nullptr;
  // Scrolling comes before the editor is created, because ScrollTo ends an open editor.
  EnsureVisible(s, index, false);
  const ItemView view = Resolve(s, index, 0, LVIF_TEXT);
  if (!s.alive) return nullptr;
  std::string text = view.text;
  NMLVDISPINFOA begin{};
  begin.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  begin.item.iItem = index;
  begin.item.pszText = text.data();
  begin.item.cchTextMax = static_cast<int>(text.size()) + 1;
  begin.item.lParam = s.items[static_cast<size_t>(index)].param;
  begin.item.state = s.items[static_cast<size_t>(index)].state;
  if (SendNotify(s, LVN_BEGINLABELEDITA, &begin.hdr) || !s.alive || !Valid(s, index)) return nullptr;
  RECT label;
  ItemRect(s, index, LVIR_LABEL, &label);
  // The icon view's label has room for two lines; the editor takes one line plus 6 pixels.
  if (ViewOf(s) == View::kIcon) label.bottom = label.top + LineHeightOf(FontOf(s)) + 6;
  label.right = std::max(label.right, label.left + 40);
  s.editItem = index;
  HWND edit = StartLabelEditor(s, label, FontOf(s), view.text,
                               [index](ListViewState& ls, bool cancelled, const std::string& typed) {
                                 // The item's number may have changed while the editor was open,
                                 // so s.editItem is preferred to the index captured at the start.
                                 const int item = ls.editItem >= 0 ? ls.editItem : index;
                                 ls.editItem = -1;
                                 std::string copy = typed;
                                 NMLVDISPINFOA end{};
                                 end.item.mask = LVIF_TEXT | LVIF_PARAM;
                                 end.item.iItem = item;
                                 // Null text tells the parent that the edit was cancelled.
                                 // Otherwise it gets a writable buffer, and that same buffer is
                                 // stored below if the answer is nonzero, including changes the
                                 // parent made in place.
                                 end.item.pszText = cancelled ? nullptr : copy.data();
                                 end.item.cchTextMax = static_cast<int>(copy.size()) + 1;
                                 if (Valid(ls, item))
                                   end.item.lParam = ls.items[static_cast<size_t>(item)].param;
                                 const LRESULT accept = SendNotify(ls, LVN_ENDLABELEDITA, &end.hdr);
                                 if (!ls.alive || cancelled || !accept || !Valid(ls, item)) return;
                                 LVITEMA set{};
                                 set.mask = LVIF_TEXT;
                                 set.iItem = item;
                                 set.pszText = copy.data();
                                 SetItem(ls, set);
                               });
  if (!edit) s.editItem = -1;
  return edit;
}

}  // namespace pictavo::comctl::detail::listview
