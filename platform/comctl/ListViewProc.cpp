// The list view's window procedure: messages to the model, layout, painting and input.
#include <algorithm>

#include "platform/comctl/Header.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListViewInternal.h"
#include "platform/comctl/SystemImageList.h"
#include "platform/user/Controls.h"

namespace pictavo::comctl::detail::listview {
namespace {

// Turns the messages of one list view window into calls on its ListViewState, unpacking wParam and
// lParam on the way, and answers simple getters straight from its fields. Changes that affect
// geometry mark the layout stale with InvalidateLayout; painting and queries such as
// LVM_GETTOPINDEX bring it up to date with EnsureLayout first. The header child made in WM_CREATE
// reports back through WM_NOTIFY, where OnHeaderNotify copies its widths and order into the state.
// Calls that reach the parent may end with the list destroyed, so s.alive is tested before the
// state is used again. RegisterListViewClass must run before such a window can be created.
constexpr UINT kHeaderId = 0;

// The header starts with no size and without WS_VISIBLE, so it shows nothing until it is placed
// and shown elsewhere. Creation can fail and leave s.header null, which is why its users test it
// first.
void CreateHeader(ListViewState& s) {
  DWORD style = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
  // Without HDS_BUTTONS header items don't act as buttons and send no clicks, so LVN_COLUMNCLICK
  // stops too. WM_STYLECHANGED applies the same rule when the style changes later.
  if (!(StyleOf(s) & LVS_NOSORTHEADER)) style |= HDS_BUTTONS;
  s.header = CreateWindowEx(0, WC_HEADER, "", style, 0, 0, 0, 0, s.hwnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kHeaderId)), nullptr, nullptr);
  if (s.header && s.font) SendMessage(s.header, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
}

// Ownership decides what is freed: a state list the control owns is destroyed whatever the style
// says, while lists set by the application are destroyed only without LVS_SHAREIMAGELISTS. The
// handles are cleared afterwards, so a second call finds nothing to destroy.
void DestroyImageLists(ListViewState& s) {
  if (s.ownStateImages && s.stateImages) ImageList_Destroy(s.stateImages);
  if (!(StyleOf(s) & LVS_SHAREIMAGELISTS)) {
    // An owned state list was already destroyed above, so nullptr takes its place here to avoid
    // freeing it twice. System image lists are shared and must outlive this control.
    for (HIMAGELIST list : {s.normalImages, s.smallImages, s.ownStateImages ? nullptr : s.stateImages})
      if (list && !IsSystemImageList(list)) ImageList_Destroy(list);
  }
  s.normalImages = s.smallImages = s.stateImages = nullptr;
  s.ownStateImages = false;
}

// Notifications of the header: the list follows column changes and turns a click into
// LVN_COLUMNCLICK; the parent hears them too.
LRESULT OnHeaderNotify(ListViewState& s, NMHDR* hdr) {
  // The cast holds only for header notifications, so the fields beyond NMHDR are read only under
  // the HDN_ codes below.
  auto* nm = reinterpret_cast<NMHEADERA*>(hdr);
  switch (hdr->code) {
    case HDN_ITEMCHANGEDA:
      // The header is the source of truth for widths while the user drags. The mask must be tested
      // first, since cxy means nothing without HDI_WIDTH, and the index must fit s.columns.
      if (nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 &&
          nm->iItem < static_cast<int>(s.columns.size())) {
        s.columns[static_cast<size_t>(nm->iItem)].width = nm->pitem->cxy;
        InvalidateLayout(s);
      }
      if (nm->pitem && (nm->pitem->mask & HDI_ORDER)) {
        RefreshColumnOrder(s);
        InvalidateLayout(s);
      }
      // With headerSync set the parent is not told of the change, but the width and order above
      // are still taken over. In HDN_ITEMCHANGINGA below, the 0 also lets the change go ahead.
      if (s.headerSync) return 0;
      break;
    case HDN_ITEMCHANGINGA:
      if (s.headerSync) return 0;
      break;
    case HDN_ITEMCLICKA:
      // The parent gets the raw header click first and may destroy the list while handling it,
      // hence the test before LVN_COLUMNCLICK. Returning here keeps the click from being forwarded
      // again at the end.
      if (s.notify) SendMessage(s.notify, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
      if (s.alive) NotifyListView(s, LVN_COLUMNCLICK, -1, nm->iItem);
      return 0;
    case HDN_DIVIDERDBLCLICKA: {
      // The parent's answer is kept before the column is sized, so that it can still be returned
      // afterwards.
      const LRESULT result =
          s.notify ? SendMessage(s.notify, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
      if (s.alive && nm->iItem >= 0) SetColumnWidth(s, nm->iItem, LVSCW_AUTOSIZE);
      return result;
    }
    default:
      break;
  }
  // Passing the parent's answer back lets it refuse a change: a nonzero reply to HDN_ITEMCHANGINGA
  // stops the header from making it.
  return s.notify ? SendMessage(s.notify, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT OnMessage(ListViewState& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateHeader(s);
      InvalidateLayout(s);
      return 0;
    case WM_DESTROY:
      // The order matters: the timer goes first so it can't start an edit during teardown, the
      // editor goes before the items, and the image lists last, so they still exist while items
      // are removed.
      KillTimer(hwnd, kEditTimer);
      s.editor.reset();
      DeleteAllItems(s);
      DestroyImageLists(s);
      return 0;

    // Items.
    case LVM_GETITEMCOUNT:
      return Count(s);
    case LVM_INSERTITEMA: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      // Failure is -1 rather than 0, because 0 is the index of the first item.
      return item ? InsertItem(s, *item) : -1;
    }
    case LVM_SETITEMA: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      return item && SetItem(s, *item);
    }
    case LVM_GETITEMA:
      return GetItem(s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: {
      auto* in = reinterpret_cast<const LVITEMA*>(lParam);
      if (!in) return FALSE;
      // The index comes from wParam and only iSubItem and pszText from the caller. A fresh item
      // with just LVIF_TEXT keeps the caller's other fields, which may be uninitialised, from
      // being applied.
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(wParam);
      item.iSubItem = in->iSubItem;
      item.pszText = in->pszText;
      return SetItem(s, item);
    }
    case LVM_GETITEMTEXTA: {
      auto* out = reinterpret_cast<LVITEMA*>(lParam);
      if (!out || !Valid(s, static_cast<int>(wParam))) return 0;
      const ItemView view = Resolve(s, static_cast<int>(wParam), out->iSubItem, LVIF_TEXT);
      return CopyText(view.text, out->pszText, out->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      auto* in = reinterpret_cast<const LVITEMA*>(lParam);
      // The index is not checked here because -1 is a legal value for this message and addresses
      // all items.
      return in && SetItemState(s, static_cast<int>(static_cast<intptr_t>(wParam)), in->state, in->stateMask);
    }
    case LVM_GETITEMSTATE:
      // Only the bits asked for come back: a focused and selected item has state 3, and with
      // lParam LVIS_SELECTED (2) the answer is 2.
      return Valid(s, static_cast<int>(wParam))
                 ? Resolve(s, static_cast<int>(wParam), 0, LVIF_STATE).state & static_cast<UINT>(lParam)
                 : 0;
    case LVM_DELETEITEM:
      return DeleteItem(s, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
      return DeleteAllItems(s);
    case LVM_GETNEXTITEM:
      return NextItem(s, static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<UINT>(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT:
      return SelectedCount(s);
    case LVM_GETSELECTIONMARK:
      return s.anchor;
    case LVM_SETSELECTIONMARK: {
      const int old = s.anchor;
      // An index outside the list clears the mark to -1 instead of failing; the reply is the
      // previous mark either way.
      s.anchor = Valid(s, static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
      return old;
    }
    case LVM_SORTITEMS:
      return SortItems(s, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
    case LVM_FINDITEMA: {
      auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
      return find ? FindItem(s, static_cast<int>(static_cast<intptr_t>(wParam)), *find) : -1;
    }
    case LVM_SETCALLBACKMASK:
      s.callbackMask = static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETCALLBACKMASK:
      return s.callbackMask;
    case LVM_REDRAWITEMS: {
      // The range is clamped to existing items: with 10 items, -3 to 50 becomes 0 to 9. In an
      // empty list last is -1 and the loop doesn't run.
      const int first = std::max(0, static_cast<int>(wParam));
      const int last = std::min(Count(s) - 1, static_cast<int>(lParam));
      for (int i = first; i <= last; ++i) InvalidateItem(s, i);
      return TRUE;
    }
    case LVM_UPDATE:
      if (!Valid(s, static_cast<int>(wParam))) return FALSE;
      InvalidateLayout(s);
      return TRUE;
    case LVM_EDITLABELA:
      // The index -1 is a request to close the current editor, so it must be caught before
      // EditLabel takes it for an item.
      if (static_cast<int>(static_cast<intptr_t>(wParam)) == -1) {
        if (s.editor) s.editor->End(true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(EditLabel(s, static_cast<int>(wParam)));
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(s.editor ? s.editor->Edit() : nullptr);
    case LVM_CREATEDRAGIMAGE:
      return reinterpret_cast<LRESULT>(
          CreateDragImage(s, static_cast<int>(wParam), reinterpret_cast<POINT*>(lParam)));

    // Columns.
    case LVM_INSERTCOLUMNA: {
      auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
      return column ? InsertColumn(s, static_cast<int>(wParam), *column) : -1;
    }
    case LVM_SETCOLUMNA: {
      auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
      return column && SetColumn(s, static_cast<int>(wParam), *column);
    }
    case LVM_GETCOLUMNA:
      return GetColumn(s, static_cast<int>(wParam), reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
      return DeleteColumn(s, static_cast<int>(wParam));
    case LVM_GETCOLUMNWIDTH: {
      const View view = ViewOf(s);
      // These views have one width shared by their columns of items, so the column index in wParam
      // is ignored.
      if (view == View::kList || view == View::kSmallIcon) return ListColumnWidth(s);
      const int index = static_cast<int>(wParam);
      return index >= 0 && index < static_cast<int>(s.columns.size())
                 ? s.columns[static_cast<size_t>(index)].width
                 : 0;
    }
    case LVM_SETCOLUMNWIDTH:
      // The width travels in the low word and may be negative: LVSCW_AUTOSIZE (-1) arrives as
      // 0xFFFF, and without the cast to short it would be read as 65535.
      return SetColumnWidth(s, static_cast<int>(wParam),
                            static_cast<int>(static_cast<short>(LOWORD(lParam))));
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s.header);
    case LVM_SETCOLUMNORDERARRAY:
      if (!s.header) return FALSE;
      // The header keeps the order and may reject the array; the list's own copy is refreshed only
      // once it has accepted.
      if (!SendMessage(s.header, HDM_SETORDERARRAY, wParam, lParam)) return FALSE;
      RefreshColumnOrder(s);
      InvalidateLayout(s);
      return TRUE;
    case LVM_GETCOLUMNORDERARRAY:
      return s.header ? SendMessage(s.header, HDM_GETORDERARRAY, wParam, lParam) : FALSE;

    // Geometry and scrolling.
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // The caller puts the LVIR_ code in rect->left. It is passed by value, so it is already read
      // when the same rectangle is overwritten with the result.
      return rect && ItemRect(s, static_cast<int>(wParam), rect->left, rect);
    }
    case LVM_GETSUBITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // Two inputs share the output rectangle: top holds the subitem index and left the LVIR_
      // code.
      return rect && SubItemRect(s, static_cast<int>(wParam), rect->top, rect->left, rect);
    }
    case LVM_GETITEMPOSITION: {
      auto* point = reinterpret_cast<POINT*>(lParam);
      RECT bounds;
      if (!point || !ItemRect(s, static_cast<int>(wParam), LVIR_BOUNDS, &bounds)) return FALSE;
      *point = POINT{bounds.left, bounds.top};
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return info ? HitTest(s, info, message == LVM_SUBITEMHITTEST) : -1;
    }
    case LVM_ENSUREVISIBLE:
      return EnsureVisible(s, static_cast<int>(wParam), lParam != 0);
    case LVM_SCROLL:
      ScrollBy(s, static_cast<int>(wParam), static_cast<int>(lParam));
      return TRUE;
    case LVM_GETTOPINDEX:
      EnsureLayout(s);
      return TopIndex(s);
    case LVM_GETCOUNTPERPAGE:
      EnsureLayout(s);
      return CountPerPage(s);
    case LVM_GETORIGIN: {
      auto* point = reinterpret_cast<POINT*>(lParam);
      if (!point) return FALSE;
      const View view = ViewOf(s);
      if (view == View::kReport || view == View::kList) return FALSE;
      *point = POINT{s.scrollX, s.scrollY};
      return TRUE;
    }
    case LVM_GETVIEWRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return FALSE;
      EnsureLayout(s);
      *rect = RECT{0, 0, 0, 0};
      // UnionRect ignores an empty rectangle, so the zero start value doesn't pull the origin into
      // the result.
      for (int i : {0, Count(s) - 1}) {
        RECT bounds;
        if (ItemRect(s, i, LVIR_BOUNDS, &bounds)) UnionRect(rect, rect, &bounds);
      }
      return TRUE;
    }
    case LVM_ARRANGE:
      // Items always sit in the view's grid.
      InvalidateLayout(s);
      return TRUE;
    case LVM_SETICONSPACING: {
      // The old spacing must be read before iconSpacing changes, as it is the reply. The new
      // halves are signed, and negatives become 0: an lParam of -1 gives -1 for both and stores 0
      // by 0.
      const SIZE old = IconCell(s);
      const int cx = static_cast<short>(LOWORD(lParam));
      const int cy = static_cast<short>(HIWORD(lParam));
      s.iconSpacing = SIZE{cx < 0 ? 0 : cx, cy < 0 ? 0 : cy};
      InvalidateLayout(s);
      return MAKELONG(old.cx, old.cy);
    }
    case LVM_GETITEMSPACING: {
      const SIZE cell = IconCell(s);
      return MAKELONG(cell.cx, cell.cy);
    }
    case LVM_GETSTRINGWIDTHA:
      return lParam ? StringWidth(s, reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_GETISEARCHSTRINGA:
      // The message carries no buffer size, so callers first ask with a null lParam and allocate
      // one more than the reply: for "abc" it is 3, and 4 characters are copied with the
      // terminator.
      if (lParam) CopyText(s.search, reinterpret_cast<LPSTR>(lParam), static_cast<int>(s.search.size()) + 1);
      return static_cast<LRESULT>(s.search.size());

    // Looks.
    case LVM_SETIMAGELIST:
      return reinterpret_cast<LRESULT>(
          SetImageList(s, static_cast<int>(wParam), reinterpret_cast<HIMAGELIST>(lParam)));
    case LVM_GETIMAGELIST:
      switch (wParam) {
        case LVSIL_NORMAL:
          return reinterpret_cast<LRESULT>(s.normalImages);
        case LVSIL_SMALL:
          return reinterpret_cast<LRESULT>(s.smallImages);
        case LVSIL_STATE:
          return reinterpret_cast<LRESULT>(s.stateImages);
        default:
          return 0;
      }
    case LVM_SETBKCOLOR:
      s.bkColor = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETBKCOLOR:
      // CLR_DEFAULT is stored as is and resolved on reading, so the reply follows changes to the
      // system colours.
      return s.bkColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s.bkColor;
    case LVM_SETTEXTCOLOR:
      s.textColor = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return s.textColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.textColor;
    case LVM_SETTEXTBKCOLOR:
      s.textBkColor = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return s.textBkColor;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = s.exStyle;
      SetExtendedStyle(s, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s.exStyle;

    // Windows.
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (s.header) SendMessage(s.header, WM_SETFONT, wParam, lParam);
      InvalidateLayout(s);
      return 0;
    case WM_STYLECHANGED:
      // This message also reports extended style changes, for which the header's buttons need no
      // update.
      if (wParam == static_cast<WPARAM>(GWL_STYLE) && s.header) {
        DWORD headerStyle = static_cast<DWORD>(GetWindowLong(s.header, GWL_STYLE)) & ~HDS_BUTTONS;
        if (!(StyleOf(s) & LVS_NOSORTHEADER)) headerStyle |= HDS_BUTTONS;
        SetWindowLong(s.header, GWL_STYLE, static_cast<LONG>(headerStyle));
      }
      // The style also selects the view, and offsets from the old view mean nothing in the new
      // one.
      s.scrollX = s.scrollY = 0;
      InvalidateLayout(s);
      return 0;
    case WM_SIZE:
      // Laid out again when next painted or asked: showing a scroll bar sizes the window anew.
      InvalidateLayout(s);
      return 0;
    case WM_PRINTCLIENT:
    case WM_PAINT:
      // Layout must settle before painting begins, since it can show a scroll bar and so change
      // the client area.
      EnsureLayout(s);
      return PaintControl(s, wParam, Paint);
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(s, message == WM_VSCROLL, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      // Whole notches scroll three lines each: a delta of -240 gives -2 and six steps down, while
      // 60 divides to 0 and doesn't scroll. The list view proper (kList) moves sideways, the
      // others vertically.
      const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
      for (int i = 0; i < std::abs(notches) * 3 && s.alive; ++i)
        OnScroll(s, ViewOf(s) != View::kList, notches > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
    }
    case WM_SETFOCUS:
      s.focused = true;
      // The keyboard needs an item to start from, and the user a cue to see where it is: the
      // first selected item, else the first one, takes the focus state (the selection stays).
      if (!Valid(s, s.focus) && Count(s) > 0) {
        const int selected = NextItem(s, -1, LVNI_SELECTED);
        SetFocusItem(s, selected >= 0 ? selected : 0);
        // Moving the focus can notify the parent, which may destroy the list in response.
        if (!s.alive) return 0;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      SendSimpleNotify(s, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      CancelPress(s);
      InvalidateRect(hwnd, nullptr, FALSE);
      SendSimpleNotify(s, NM_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // Inside a dialog this keeps arrows and typed characters for the list. Tab is not asked for,
      // so it still moves between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(s, PointFrom(lParam), wParam, false, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      OnButtonDown(s, PointFrom(lParam), wParam, true, message == WM_RBUTTONDBLCLK);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(s, PointFrom(lParam), wParam, false);
      return 0;
    case WM_RBUTTONUP:
      OnButtonUp(s, PointFrom(lParam), wParam, true);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(s, PointFrom(lParam), wParam);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam names the window gaining the capture. If it is this one, the press goes on;
      // otherwise capture is already lost and clearing the flag is enough.
      if (reinterpret_cast<HWND>(lParam) != hwnd) s.press.active = false;
      return 0;
    case WM_CANCELMODE:
      CancelPress(s);
      // The default handling still has to run, as it ends scroll bar tracking and releases the
      // mouse capture.
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_TIMER:
      OnTimer(s, wParam);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(s, static_cast<UINT>(wParam), HIWORD(lParam));
      return 0;
    case WM_CHAR:
      OnChar(s, static_cast<char32_t>(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      // The second test keeps a null hwndFrom from matching while there is no header.
      if (hdr && hdr->hwndFrom == s.header && s.header) return OnHeaderNotify(s, hdr);
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_COMMAND:
      // The label editor's notifications are of no interest to the parent.
      return 0;
    default:
      return DefControlProc(s, message, wParam, lParam, kSetNotifyWindow);
  }
}

}  // namespace
}  // namespace pictavo::comctl::detail::listview

namespace pictavo::comctl::detail {

void RegisterListViewClass() {
  // CS_DBLCLKS is required for the WM_LBUTTONDBLCLK and WM_RBUTTONDBLCLK cases: without it Windows
  // sends a second plain button-down instead.
  RegisterControlClass(WC_LISTVIEW, ControlProc<listview::ListViewState, listview::OnMessage>, CS_DBLCLKS);
}

}  // namespace pictavo::comctl::detail
