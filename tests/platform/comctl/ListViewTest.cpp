/*
 * Drives a list view control with window messages, synthesized clicks and key presses, and checks
 * its state, its parent's notifications and its painted pixels. A test builds a child list in the
 * host window through the fixture, then sets the host's notification callback to record codes or
 * give answers, and finally compares what came back. Item data and column widths set while
 * building are reused as expected values further down. Painting is forced synchronously, so the
 * paint notifications have arrived by the time the assertions run. Tables of cases either build a
 * new list per row or run in sequence on one list, where each row starts from the state the
 * previous one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Host.h"
#include "platform/comctl/Support.h"
#include "platform/display/InputSynth.h"
#include "tests/support/Canvas.h"
#include "tests/support/FontMetrics.h"

namespace {

using namespace testing_comctl;

// The list is 400 by 300 pixels. Tests count on this size: y = 280 lies below a handful of rows
// but still inside the window, and four cells of 100 pixels fit side by side.
constexpr RECT kListRect{10, 10, 410, 310};

// Each test gets its own fixture object and so its own host window. The helpers are static because
// they need just the list's handle.
class ListViewTest : public ComctlTest {
 protected:
  // Item i carries i * 10 as its data, and the columns are 150 and 80 pixels wide, so the second
  // one spans x = 150 to 230. Several tests have these numbers in their expectations, so change
  // them together. The list is painted before the recorded codes are cleared, which lets a test
  // count the notifications of its own actions without those from setting up.
  HWND MakeList(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, int items = 8) {
    HWND list = host.Add(WC_LISTVIEW, style, kListRect);
    AddColumn(list, 0, "Name", 150);
    AddColumn(list, 1, "Size", 80);
    for (int i = 0; i < items; ++i) AddItem(list, i, "Item " + std::to_string(i), i * 10);
    UpdateWindow(list);
    host.codes.clear();
    return list;
  }
  // ASSERT_EQ needs a function returning void. A failure leaves this helper but not the test that
  // called it.
  static void AddColumn(HWND list, int index, const char* title, int width) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPSTR>(title);
    column.cx = width;
    ASSERT_EQ(SendMessage(list, LVM_INSERTCOLUMN, index, reinterpret_cast<LPARAM>(&column)), index);
  }
  // Returns the index the list gave the new item, or -1 if the insertion failed.
  static int AddItem(HWND list, int index, const std::string& text, LPARAM data) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text.c_str());
    item.lParam = data;
    return static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
  }
  // LVM_GETITEMRECT reads the wanted part from the left field of the rectangle and then overwrites
  // the whole rectangle with the answer, so the code has to be put there first. The result is in
  // the list's client coordinates.
  static RECT ItemRect(HWND list, int index, int code = LVIR_LABEL) {
    RECT r{code, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static POINT ItemPoint(HWND list, int index) { return Centre(ItemRect(list, index)); }
  static std::set<int> Selected(HWND list) {
    std::set<int> out;
    // The search starts after the given index, so -1 begins before the first item and each hit
    // becomes the next starting point. With items 1 and 3 selected, i runs -1, 1, 3, -1, and the
    // last value ends the loop.
    for (int i = -1; (i = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
      out.insert(i);
    return out;
  }
  // Gives -1 when no item has the focus.
  static int Focused(HWND list) {
    return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
  }
  // Reads at most 63 characters plus the terminator. For an item with callback text this makes the
  // list ask the parent through LVN_GETDISPINFO, which the callback test uses as its trigger.
  static std::string Text(HWND list, int index, int subItem = 0) {
    char buffer[64] = {};
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessage(list, LVM_GETITEMTEXT, index, reinterpret_cast<LPARAM>(&item));
    return buffer;
  }
  static LPARAM Data(HWND list, int index) {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
  }
  // UpdateWindow delivers WM_PAINT directly instead of leaving it in the queue, so the custom draw
  // and text requests of this painting are complete on return.
  static void Repaint(HWND list) {
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
  }

  Host host;
};

TEST_F(ListViewTest, ClicksSelectWithShiftAndCtrl) {
  struct Step {
    int item;
    WPARAM keys;
  };
  struct Case {
    std::vector<Step> clicks;
    std::set<int> selected;
    int focus;
  };
  // A plain or Ctrl click sets the anchor from which Shift extends; a Shift click leaves it. So 1,
  // Shift+4, Shift+6 gives 1 to 6, not 4 to 6. With 1, Ctrl+3, Ctrl+Shift+5 the anchor is 3, and
  // Ctrl keeps item 1 beside the range 3 to 5. A second Ctrl click on 3 deselects it but leaves it
  // the focus.
  const Case cases[] = {
      {{{2, 0}}, {2}, 2},
      {{{2, 0}, {5, 0}}, {5}, 5},
      {{{1, 0}, {4, MK_SHIFT}}, {1, 2, 3, 4}, 4},
      {{{4, 0}, {1, MK_SHIFT}}, {1, 2, 3, 4}, 1},
      {{{1, 0}, {3, MK_CONTROL}}, {1, 3}, 3},
      {{{1, 0}, {3, MK_CONTROL}, {3, MK_CONTROL}}, {1}, 3},
      {{{1, 0}, {3, MK_CONTROL}, {5, MK_CONTROL | MK_SHIFT}}, {1, 3, 4, 5}, 5},
      {{{1, 0}, {4, MK_SHIFT}, {6, MK_SHIFT}}, {1, 2, 3, 4, 5, 6}, 6},
  };
  for (const Case& c : cases) {
    // A new list for each case keeps selection, focus and anchor from leaking into the next one.
    HWND list = MakeList();
    for (const Step& step : c.clicks) Click(list, ItemPoint(list, step.item), step.keys);
    EXPECT_EQ(Selected(list), c.selected) << "case ending at " << c.clicks.back().item;
    EXPECT_EQ(Focused(list), c.focus);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), static_cast<LRESULT>(c.selected.size()));
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, SingleSelectionAndClickOnEmptySpace) {
  HWND list = MakeList(LVS_REPORT | LVS_SINGLESEL);
  Click(list, ItemPoint(list, 1));
  // With LVS_SINGLESEL the Shift click must not build the range 1 to 4; it selects item 4 alone.
  Click(list, ItemPoint(list, 4), MK_SHIFT);
  EXPECT_EQ(Selected(list), (std::set<int>{4}));
  Click(list, POINT{100, 280});  // below the last item
  EXPECT_TRUE(Selected(list).empty());
  // The click on empty space is reported as well, which makes three with the two clicks on items.
  EXPECT_EQ(host.Count(NM_CLICK), 3);
}

TEST_F(ListViewTest, ItemChangedSequenceAndVeto) {
  HWND list = MakeList();
  Click(list, ItemPoint(list, 1));
  // Each entry is (code, item, old state, new state).
  std::vector<std::tuple<UINT, int, UINT, UINT>> seen;
  // No item has the index -1, so nothing is refused until a test step sets this.
  int refuse = -1;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != LVN_ITEMCHANGING && hdr->code != LVN_ITEMCHANGED) return 0;
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    EXPECT_EQ(nm->uChanged, static_cast<UINT>(LVIF_STATE));
    EXPECT_EQ(nm->lParam, nm->iItem * 10) << "the item's data comes along";
    seen.emplace_back(hdr->code, nm->iItem, nm->uOldState, nm->uNewState);
    // A nonzero answer to LVN_ITEMCHANGING forbids the change. For LVN_ITEMCHANGED the expression
    // is 0.
    return hdr->code == LVN_ITEMCHANGING && nm->iItem == refuse;
  };
  Click(list, ItemPoint(list, 3));
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  // Moving from item 1 to item 3 first takes both states from 1 in a single change and then gives
  // both to 3. Each change is announced and confirmed before the next one begins.
  const std::vector<std::tuple<UINT, int, UINT, UINT>> expected = {
      {LVN_ITEMCHANGING, 1, both, 0u},
      {LVN_ITEMCHANGED, 1, both, 0u},
      {LVN_ITEMCHANGING, 3, 0u, both},
      {LVN_ITEMCHANGED, 3, 0u, both},
  };
  EXPECT_EQ(seen, expected);

  seen.clear();
  refuse = 5;
  Click(list, ItemPoint(list, 5));
  EXPECT_EQ(Selected(list).count(5), 0u) << "LVN_ITEMCHANGING refused it";
  // The attempt may still change other items, such as item 3 losing its selection, so only
  // confirmations for item 5 are counted.
  EXPECT_EQ(
      std::count_if(seen.begin(), seen.end(),
                    [](const auto& t) { return std::get<0>(t) == LVN_ITEMCHANGED && std::get<1>(t) == 5; }),
      0);
}

// LVM_SORTITEMS passes the two items' data, not their indices, and hands its wParam through as the
// last argument. A positive value sorts ascending, anything else descending. The difference is
// narrowed to int, which is fine for the small data values used here.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM sort) {
  return static_cast<int>(sort > 0 ? a - b : b - a);
}

TEST_F(ListViewTest, SortItemsByCallbackKeepsStatesWithTheirItems) {
  HWND list = MakeList(LVS_REPORT, 0);
  const LPARAM data[] = {30, 10, 50, 20, 40};
  for (int i = 0; i < 5; ++i) AddItem(list, i, "n" + std::to_string(data[i]), data[i]);
  Click(list, ItemPoint(list, 2));  // the item with 50
  ASSERT_TRUE(SendMessage(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&ByData)));
  std::vector<LPARAM> order;
  for (int i = 0; i < 5; ++i) order.push_back(Data(list, i));
  EXPECT_EQ(order, (std::vector<LPARAM>{10, 20, 30, 40, 50}));
  EXPECT_EQ(Text(list, 0), "n10");
  // The clicked item, with data 50, moves from index 2 to index 4 in ascending order and to index
  // 0 in descending order. Selection and focus must go with it rather than stay at index 2.
  EXPECT_EQ(Selected(list), (std::set<int>{4}));
  EXPECT_EQ(Focused(list), 4);
  ASSERT_TRUE(SendMessage(list, LVM_SORTITEMS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&ByData)));
  EXPECT_EQ(Data(list, 0), 50);
  EXPECT_EQ(Selected(list), (std::set<int>{0}));
}

TEST_F(ListViewTest, CallbackTextAndImagesComeFromGetDispInfo) {
  HWND list = MakeList(LVS_REPORT, 0);
  for (int i = 0; i < 3; ++i) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = i;
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = 100 + i;
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  std::vector<std::pair<int, int>> asked;  // (item, sub-item)
  bool keep = false;
  // Answers each request according to the mask, since the list may ask for text, image or both at
  // once. The text goes into the buffer the list supplies, limited by cchTextMax; item 1, sub-item
  // 0 becomes "cb1.0".
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != LVN_GETDISPINFO) return 0;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    asked.emplace_back(info->item.iItem, info->item.iSubItem);
    EXPECT_EQ(info->item.lParam, 100 + info->item.iItem);
    if (info->item.mask & LVIF_TEXT) {
      const std::string text =
          "cb" + std::to_string(info->item.iItem) + "." + std::to_string(info->item.iSubItem);
      snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.c_str());
    }
    if (info->item.mask & LVIF_IMAGE) info->item.iImage = 7;
    // This flag tells the list to store the answer, so that it need not ask again.
    if (keep) info->item.mask |= LVIF_DI_SETITEM;
    return 0;
  };
  EXPECT_EQ(Text(list, 1), "cb1.0");
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 2;
  SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 7);
  asked.clear();
  Repaint(list);
  // The second column was never given callback text, so it must not cause a question, and text and
  // image of one item must not be asked for separately.
  EXPECT_EQ(asked.size(), 3u) << "one question per painted item";
  keep = true;
  // This first read still asks the parent, and the answer is stored because keep is now set. The
  // second read, after asked is cleared, has to be served from the stored text.
  Text(list, 0);
  asked.clear();
  EXPECT_EQ(Text(list, 0), "cb0.0");
  EXPECT_TRUE(asked.empty()) << "LVIF_DI_SETITEM kept the text";
}

TEST_F(ListViewTest, CustomDrawStagesInOrder) {
  HWND list = MakeList(LVS_REPORT, 2);
  std::vector<std::tuple<DWORD, int, int>> stages;  // (stage, item, sub-item)
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    const DWORD stage = cd->nmcd.dwDrawStage;
    // The CDDS_ITEM bit is set in the sub-item stages too. In the stages for the whole control
    // there is no item, so -1 is recorded in its place.
    const bool item = stage & CDDS_ITEM;
    stages.emplace_back(stage, item ? static_cast<int>(cd->nmcd.dwItemSpec) : -1,
                        (stage & CDDS_SUBITEM) ? cd->iSubItem : -1);
    // Each level of notifications has to be requested: without CDRF_NOTIFYITEMDRAW here no item
    // stage follows, and without CDRF_NOTIFYSUBITEMDRAW below no sub-item stage does.
    if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (stage == CDDS_ITEMPREPAINT) {
      EXPECT_EQ(cd->nmcd.lItemlParam, static_cast<LPARAM>(cd->nmcd.dwItemSpec * 10));
      return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    }
    return CDRF_DODEFAULT;
  };
  Repaint(list);
  const DWORD sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  // Each item's prepaint and postpaint enclose its two columns, and the whole control's stages
  // enclose both items. Sub-item stages answer CDRF_DODEFAULT, so they get no postpaint of their
  // own.
  const std::vector<std::tuple<DWORD, int, int>> expected = {
      {CDDS_PREPAINT, -1, -1},     {CDDS_ITEMPREPAINT, 0, -1}, {sub, 0, 0}, {sub, 0, 1},
      {CDDS_ITEMPOSTPAINT, 0, -1}, {CDDS_ITEMPREPAINT, 1, -1}, {sub, 1, 0}, {sub, 1, 1},
      {CDDS_ITEMPOSTPAINT, 1, -1}, {CDDS_POSTPAINT, -1, -1},
  };
  EXPECT_EQ(stages, expected);

  // Skipping the default drawing at the start skips the items too.
  stages.clear();
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != NM_CUSTOMDRAW) return 0;
    stages.emplace_back(reinterpret_cast<NMCUSTOMDRAW*>(hdr)->dwDrawStage, -1, -1);
    return CDRF_SKIPDEFAULT;
  };
  Repaint(list);
  EXPECT_EQ(stages.size(), 1u);
}

TEST_F(ListViewTest, CustomDrawColoursReachThePixels) {
  HWND list = MakeList(LVS_REPORT, 2);
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    // The colour set at the item's prepaint stage is picked up by the default drawing that
    // follows. Just item 1 is changed.
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 1) cd->clrTextBk = RGB(0, 200, 0);
    return CDRF_DODEFAULT;
  };
  Repaint(list);
  RECT label = ItemRect(list, 1);
  // One pixel inside the label's left edge, at mid height, is taken as a spot showing background
  // rather than text.
  POINT at{label.left + 1, (label.top + label.bottom) / 2};
  // The rectangle is in the list's client coordinates but the pixel is read from the host window,
  // so the point has to be converted.
  MapWindowPoints(list, host.Hwnd(), &at, 1);
  EXPECT_EQ(Pixel(host.Hwnd(), at.x, at.y), RGB(0, 200, 0));
}

// A row selected while a button beside the list has the focus (Move Down just moved it) is
// still seen: with SHOWSELALWAYS drawn apart from the window and the button face, without it not
// at all; with the focus in the highlight.
TEST_F(ListViewTest, ASelectionStaysSeenWhenTheFocusIsElsewhere) {
  const COLORREF pale = pictavo::comctl::detail::UnfocusedSelectionColor();
  // If the pale colour matched the window background, the first two cases could not be told apart
  // by their pixel.
  ASSERT_NE(pale, GetSysColor(COLOR_WINDOW));
  ASSERT_NE(pale, GetSysColor(COLOR_BTNFACE));
  struct Case {
    DWORD style;
    bool focused;
    COLORREF back;
  } cases[] = {{LVS_REPORT | LVS_SHOWSELALWAYS, false, pale},
               {LVS_REPORT, false, GetSysColor(COLOR_WINDOW)},
               {LVS_REPORT | LVS_SHOWSELALWAYS, true, GetSysColor(COLOR_HIGHLIGHT)}};
  for (const Case& c : cases) {
    HWND list = MakeList(c.style, 3);
    // A second list serves as the other control that can take the focus. It starts at x = 420,
    // right of the tested list's edge at 410, so it does not cover the sampled pixel.
    HWND other = host.Add(WC_LISTVIEW, LVS_REPORT, RECT{420, 10, 500, 60});
    LVITEM select{};
    // The selection is set by message and without LVIS_FOCUSED, so the row's state does not depend
    // on a click, which could move the keyboard focus.
    select.stateMask = LVIS_SELECTED;
    select.state = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    SetFocus(c.focused ? list : other);
    Repaint(list);
    const RECT label = ItemRect(list, 1);
    POINT at{label.left + 1, (label.top + label.bottom) / 2};
    MapWindowPoints(list, host.Hwnd(), &at, 1);
    EXPECT_EQ(Pixel(host.Hwnd(), at.x, at.y), c.back) << c.style << " " << c.focused;
    DestroyWindow(other);
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, HitTests) {
  HWND list = MakeList(LVS_REPORT, 4);
  const RECT row = ItemRect(list, 2, LVIR_BOUNDS);
  const int y = (row.top + row.bottom) / 2;
  struct Case {
    POINT pt;
    int item;
    UINT flags;
    int subItem;
  };
  // With columns of 150 and 80 pixels, x = 20 is in the first and x = 200 in the second. The point
  // at y = 280 is inside the window but under the four rows, while y = 400 is beyond the window's
  // height of 300 and so counts as below.
  const Case cases[] = {
      {{20, y}, 2, LVHT_ONITEMLABEL, 0},
      {{200, y}, -1, LVHT_NOWHERE, 1},  // the second column, without
                                        // full-row selection
      {{100, 280}, -1, LVHT_NOWHERE, 0},
      {{-5, y}, -1, LVHT_TOLEFT, 0},
      {{20, 400}, -1, LVHT_BELOW, 0},
  };
  for (const Case& c : cases) {
    LVHITTESTINFO info{};
    info.pt = c.pt;
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item)
        << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(info.flags, c.flags) << c.pt.x << "," << c.pt.y;
  }
  LVHITTESTINFO info{};
  info.pt = POINT{200, y};
  // The sub-item test finds row 2 at the very point where the plain hit test reported no item.
  EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)), 2);
  EXPECT_EQ(info.iSubItem, 1);
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  info = LVHITTESTINFO{};
  info.pt = POINT{200, y};
  EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 2) << "full-row selection";
  // LVM_GETSUBITEMRECT takes its input from the rectangle it fills: left holds the part wanted and
  // top the sub-item, here column 1. Its right edge is then 150 + 80 = 230.
  RECT sub{LVIR_BOUNDS, 1, 0, 0};
  ASSERT_TRUE(SendMessage(list, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&sub)));
  EXPECT_EQ(sub.left, 150);
  EXPECT_EQ(sub.right, 230);
}

TEST_F(ListViewTest, EnsureVisibleScrollsByWholeRows) {
  HWND list = MakeList(LVS_REPORT, 100);
  const int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  // Item 15 is expected to be in view with item 10 at the top, which takes a page of at least six
  // rows.
  ASSERT_GT(page, 5);
  struct Case {
    int item;
    int top;
  };
  // The steps run on one list, each from the position the last one left. An item below the view
  // becomes the last full row, one above it becomes the top row, and one in view moves nothing.
  // With a page of 12: item 50 gives top 39, item 40 is already visible, item 10 becomes the top,
  // item 15 lies within 10 to 21, and item 99 gives top 88.
  const Case cases[] = {{3, 0},   {50, 51 - page},  {40, 51 - page}, {10, 10},
                        {15, 10}, {99, 100 - page}, {0, 0}};
  for (const Case& c : cases) {
    // FALSE means a partly visible row is not enough, hence the checks below that the row lies
    // entirely within the client area.
    ASSERT_TRUE(SendMessage(list, LVM_ENSUREVISIBLE, c.item, FALSE));
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), c.top) << c.item;
    const RECT r = ItemRect(list, c.item, LVIR_BOUNDS);
    RECT client;
    GetClientRect(list, &client);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, client.bottom) << c.item;
  }
  SendMessage(list, LVM_SCROLL, 0, 1);  // part of a row scrolls a whole row
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 1);
}

TEST_F(ListViewTest, FiveThousandItemsPaintOnlyTheVisibleRows) {
  HWND list = MakeList(LVS_REPORT, 0);
  for (int i = 0; i < 5000; ++i) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    // With callback text, each text the list needs shows up as a question that can be counted.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.lParam = i;
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  int painted = 0;
  int asked = 0;
  // Counts text questions and painted items separately. The item stage arrives because the
  // prepaint stage of the whole control asks for it.
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == LVN_GETDISPINFO) {
      ++asked;
      auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
      snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "row %d", info->item.iItem);
      return 0;
    }
    if (hdr->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
    if (cd->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->dwDrawStage == CDDS_ITEMPREPAINT) ++painted;
    return CDRF_DODEFAULT;
  };
  RECT first = ItemRect(list, 0, LVIR_BOUNDS);
  RECT client;
  GetClientRect(list, &client);
  const int rowHeight = first.bottom - first.top;
  // Rounds up so that a row cut off by the bottom edge counts too. With 270 pixels under the
  // header and rows of 17, this is (270 + 16) / 17 = 16: fifteen whole rows and a part of one. It
  // relies on item 0 still being at the top.
  const int visibleRows = (client.bottom - first.top + rowHeight - 1) / rowHeight;
  Repaint(list);
  EXPECT_EQ(painted, visibleRows);
  // Leaves room for two questions per row, but not for any that grow with the 5000 items.
  EXPECT_LE(asked, visibleRows * 2);
  painted = asked = 0;
  // The jump to the end must repaint something, but no more rows than fit. The last item then
  // stands at the bottom, so the top index is the item count minus one page.
  SendMessage(list, LVM_ENSUREVISIBLE, 4999, FALSE);
  UpdateWindow(list);
  EXPECT_LE(painted, visibleRows);
  EXPECT_GT(painted, 0);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 5000 - SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
}

TEST_F(ListViewTest, KeyboardMovesTheFocusAndSelection) {
  HWND list = MakeList(LVS_REPORT | LVS_SHOWSELALWAYS, 20);
  // Key presses go to the window with the focus, so it is set before any are sent.
  SetFocus(list);
  Click(list, ItemPoint(list, 2));
  // The modifiers here are MOD_ flags, as Press expects, unlike the MK_ flags used for clicks.
  struct Case {
    UINT key;
    UINT modifiers;
    std::set<int> selected;
    int focus;
  };
  // The keys continue from one another, starting with item 2 selected. Down selects 3 and makes it
  // the anchor, and two Shift+Down extend to 5. Plain Up then leaves 4 alone. Ctrl+Down followed
  // by Ctrl+Space adds 5 without dropping 4. End sets the anchor to 19, so Shift+Home covers all
  // twenty items.
  const Case cases[] = {
      {VK_DOWN, 0, {3}, 3},
      {VK_DOWN, MOD_SHIFT, {3, 4}, 4},
      {VK_DOWN, MOD_SHIFT, {3, 4, 5}, 5},
      {VK_UP, 0, {4}, 4},
      {VK_DOWN, MOD_CONTROL, {4}, 5},  // Ctrl moves the focus only
      {VK_SPACE, MOD_CONTROL, {4, 5}, 5},
      {VK_END, 0, {19}, 19},
      {VK_HOME, MOD_SHIFT, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 0},
      {VK_HOME, 0, {0}, 0},
  };
  for (const Case& c : cases) {
    Press(c.key, c.modifiers);
    EXPECT_EQ(Selected(list), c.selected) << "key " << c.key;
    EXPECT_EQ(Focused(list), c.focus) << "key " << c.key;
  }
  // A lower bound, as the modifier keys may add notifications of their own.
  EXPECT_GE(host.Count(LVN_KEYDOWN), static_cast<int>(std::size(cases)));
}

TEST_F(ListViewTest, TypingFindsItems) {
  HWND list = MakeList(LVS_REPORT, 0);
  const char* names[] = {"apple", "banana", "blueberry", "cherry", "beet"};
  for (int i = 0; i < 5; ++i) AddItem(list, i, names[i], i);
  SetFocus(list);
  // The letters must be gathered into one prefix: "b" alone already matches "banana" at index 1,
  // and only "bl" leads to "blueberry" at 2. The input is queued, so it has to be pumped before
  // the focus is read.
  pictavo::display::TypeText("bl");
  PumpPending();
  EXPECT_EQ(Focused(list), 2);
  LVFINDINFO find{};
  find.flags = LVFI_STRING;
  find.psz = "CHERRY";
  // LVFI_STRING compares the whole text without regard to case. A start of -1 searches from the
  // first item.
  EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
  find.flags = LVFI_PARTIAL | LVFI_WRAP;
  find.psz = "b";
  // The search begins after the given index: from 2 it passes "cherry" and finds "beet" at 4. From
  // 4 nothing is left, so it continues at the top and finds "banana" at 1.
  EXPECT_EQ(SendMessage(list, LVM_FINDITEM, 2, reinterpret_cast<LPARAM>(&find)), 4);
  EXPECT_EQ(SendMessage(list, LVM_FINDITEM, 4, reinterpret_cast<LPARAM>(&find)), 1) << "wraps round";
  // With LVFI_PARAM the item's data is compared instead of its text; here each item's data equals
  // its index.
  find.flags = LVFI_PARAM;
  find.lParam = 3;
  EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
}

TEST_F(ListViewTest, HeaderClicksAndResizesReachTheList) {
  HWND list = MakeList();
  HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(GetDlgCtrlID(header), 0);
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  int column = -1;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    // For a column click, iSubItem holds the column.
    if (hdr->code == LVN_COLUMNCLICK) column = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
    return 0;
  };
  RECT item;
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  Click(header, Centre(item));
  EXPECT_EQ(column, 1);
  // Dragging the first divider 40 pixels to the right.
  SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
  SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 5));
  SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(190, 5));
  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 190);
  // The header notifies its parent, which is the list, so the host sees these codes because the
  // list passes them on.
  EXPECT_EQ(host.Only({HDN_BEGINTRACK, HDN_ENDTRACK}), (std::vector<UINT>{HDN_BEGINTRACK, HDN_ENDTRACK}));
  // The rows follow the header: the first column's label now ends at the moved divider.
  EXPECT_EQ(ItemRect(list, 0, LVIR_LABEL).right, 190);
  // The other direction: a width set on the list must show in the header.
  SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(60, 0));
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.right - item.left, 60);
}

TEST_F(ListViewTest, DragStartsOnlyPastTheThreshold) {
  HWND list = MakeList();
  const POINT start = ItemPoint(list, 2);
  int dragged = -1;
  POINT action{};
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == LVN_BEGINDRAG) {
      dragged = reinterpret_cast<NMLISTVIEW*>(hdr)->iItem;
      action = reinterpret_cast<NMLISTVIEW*>(hdr)->ptAction;
    }
    return 0;
  };
  // The messages are sent one by one because Click would release the button before the mouse could
  // move.
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  // A move of 2 by 1 pixels stays within the drag threshold, whereas the later one of 20 by 10 is
  // well past it.
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 2, start.y + 1));
  EXPECT_EQ(dragged, -1);
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 20, start.y + 10));
  EXPECT_EQ(dragged, 2);
  // The notification reports where the button went down, not where the mouse was when the drag was
  // recognized.
  EXPECT_EQ(action.x, start.x);
  EXPECT_EQ(action.y, start.y);
  SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(start.x + 20, start.y + 10));
  EXPECT_EQ(host.Count(NM_CLICK), 0) << "a drag is no click";
  EXPECT_EQ(GetCapture(), nullptr);

  // Dragging several selected items keeps them selected.
  Click(list, ItemPoint(list, 5), MK_SHIFT);
  // Item 2, selected by the first press, is the anchor, so the Shift click selected 2 to 5. A
  // press on item 3, itself selected, must not reduce that to item 3 while a drag is still
  // possible.
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ItemPoint(list, 3).x, ItemPoint(list, 3).y));
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ItemPoint(list, 3).x + 30, ItemPoint(list, 3).y));
  EXPECT_EQ(Selected(list), (std::set<int>{2, 3, 4, 5}));
  HIMAGELIST image = nullptr;
  POINT corner{};
  // The caller owns the returned image list, hence the ImageList_Destroy below. The point receives
  // the upper left corner of the image, expected to lie at the top of the row.
  image = reinterpret_cast<HIMAGELIST>(
      SendMessage(list, LVM_CREATEDRAGIMAGE, 3, reinterpret_cast<LPARAM>(&corner)));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(corner.y, ItemRect(list, 3, LVIR_BOUNDS).top);
  ImageList_Destroy(image);
}

// Rows 2 to 5 selected, then a press that becomes a drag: what is dragged, and what stays selected
// once the button is up. A Ctrl press on a selected row once took it out at once, so a Ctrl+drag
// copy left out the row it started on.
TEST_F(ListViewTest, APressThatBecomesADragKeepsTheSelectionWhole) {
  struct Case {
    int item;
    WPARAM keys;
    std::set<int> dragged;
  };
  // A press on a selected row, with or without Ctrl, drags all four rows. On the unselected row 6,
  // Ctrl adds it to the rows being dragged, while a plain press makes it the sole selection.
  const Case cases[] = {
      {3, 0, {2, 3, 4, 5}},
      {3, MK_CONTROL, {2, 3, 4, 5}},
      {2, MK_CONTROL, {2, 3, 4, 5}},
      {6, MK_CONTROL, {2, 3, 4, 5, 6}},
      {6, 0, {6}},
  };
  for (const Case& c : cases) {
    HWND list = MakeList();
    Click(list, ItemPoint(list, 2));
    Click(list, ItemPoint(list, 5), MK_SHIFT);
    std::set<int> atDrag;
    host.onNotify = [&](NMHDR* hdr) -> LRESULT {
      // The selection is read at the moment the drag begins, because that is when a parent would
      // collect what is to be dragged.
      if (hdr->code == LVN_BEGINDRAG) atDrag = Selected(list);
      return 0;
    };
    const POINT p = ItemPoint(list, c.item);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | c.keys, MAKELPARAM(p.x, p.y));
    SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON | c.keys, MAKELPARAM(p.x + 30, p.y + 12));
    SendMessage(list, WM_LBUTTONUP, c.keys, MAKELPARAM(p.x + 30, p.y + 12));
    EXPECT_EQ(atDrag, c.dragged) << "press on " << c.item << " keys " << c.keys;
    // Letting go of the button after a drag must not carry out the selection change that a simple
    // click would have made.
    EXPECT_EQ(Selected(list), c.dragged) << "press on " << c.item << " keys " << c.keys;
    // The callback refers to variables of this loop pass, so it is removed before the list is
    // destroyed and before they go out of scope.
    host.onNotify = nullptr;
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, DeletingItemsNotifiesEachOne) {
  HWND list = MakeList(LVS_REPORT, 4);
  std::vector<std::pair<UINT, LPARAM>> seen;
  bool quiet = false;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == LVN_DELETEITEM || hdr->code == LVN_DELETEALLITEMS) {
      seen.emplace_back(hdr->code, reinterpret_cast<NMLISTVIEW*>(hdr)->lParam);
      // TRUE for LVN_DELETEALLITEMS tells the list not to report each item.
      return hdr->code == LVN_DELETEALLITEMS && quiet;
    }
    return 0;
  };
  ASSERT_TRUE(SendMessage(list, LVM_DELETEITEM, 1, 0));
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, LPARAM>>{{LVN_DELETEITEM, 10}}));
  EXPECT_EQ(Text(list, 1), "Item 2");
  seen.clear();
  ASSERT_TRUE(SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
  // Item 1, with data 10, is already gone, so the remaining data is 0, 20 and 30, reported in
  // index order after the announcement for the whole list.
  EXPECT_EQ(seen,
            (std::vector<std::pair<UINT, LPARAM>>{
                {LVN_DELETEALLITEMS, 0}, {LVN_DELETEITEM, 0}, {LVN_DELETEITEM, 20}, {LVN_DELETEITEM, 30}}));
  AddItem(list, 0, "again", 7);
  seen.clear();
  quiet = true;
  SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(seen.size(), 1u) << "answering TRUE spares the per-item notifications";
  EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
  // The list is empty by now, so index 0 is out of range and the deletion reports failure.
  EXPECT_FALSE(SendMessage(list, LVM_DELETEITEM, 0, 0));
}

TEST_F(ListViewTest, LabelEditingEndsWithEnterOrEscape) {
  HWND list = MakeList(LVS_REPORT | LVS_EDITLABELS, 3);
  std::string ended = "<none>";
  bool accept = true;
  bool refuse = false;
  // The two answers have opposite senses: TRUE for LVN_BEGINLABELEDIT forbids the edit, while TRUE
  // for LVN_ENDLABELEDIT accepts the new text. A null text pointer means the edit was cancelled.
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == LVN_BEGINLABELEDIT) return refuse;
    if (hdr->code == LVN_ENDLABELEDIT) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
      ended = info->item.pszText ? info->item.pszText : "<cancelled>";
      return accept;
    }
    return 0;
  };
  HWND edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABEL, 1, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(list, LVM_GETEDITCONTROL, 0, 0)), edit);
  EXPECT_EQ(GetFocus(), edit);
  SetWindowText(edit, "Renamed");
  // Sent straight to the edit control, so the edit has ended and the control is destroyed when the
  // call returns.
  SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(ended, "Renamed");
  EXPECT_EQ(Text(list, 1), "Renamed");
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0);

  // Each edit creates a new control, so the handle has to be fetched again.
  edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABEL, 2, 0));
  SetWindowText(edit, "Ignored");
  SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(ended, "<cancelled>");
  EXPECT_EQ(Text(list, 2), "Item 2");

  accept = false;
  edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABEL, 0, 0));
  SetWindowText(edit, "Refused");
  SetFocus(list);  // losing the focus keeps what was typed, if the parent agrees
  EXPECT_EQ(ended, "Refused");
  EXPECT_EQ(Text(list, 0), "Item 0");

  refuse = true;
  EXPECT_EQ(SendMessage(list, LVM_EDITLABEL, 0, 0), 0);
}

// A double click is two clicks on one item: when the focus went to another item between them (a
// new entry taken to be named), the second press is a click of its own that selects, and nothing
// opens the item.
TEST_F(ListViewTest, ADoubleClickCountsOnlyOnTheItemTheFirstClickChose) {
  struct Case {
    const char* name;
    int movedTo;  // the item that takes the focus between the clicks, or -1
    int at;       // the item double-clicked, or -1 for the space below the items
    bool doubled;
  };
  // What counts is the item that has the focus, not the one clicked last: after the focus is moved
  // to 4, a double click on 1 is a plain click, but one on 4 is a double click although 4 was
  // never clicked. Empty space has no item to compare and still counts as a double click.
  const Case cases[] = {
      {"on the clicked item", -1, 1, true},
      {"after the focus moved on", 4, 1, false},
      {"on the item the focus moved to", 4, 4, true},
      {"on empty space", 4, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = MakeList(LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS, 6);
    SetFocus(list);
    Click(list, ItemPoint(list, 1));
    if (c.movedTo >= 0) {
      LVITEM state{};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessage(list, LVM_SETITEMSTATE, c.movedTo, reinterpret_cast<LPARAM>(&state));
    }
    // Drops the first click's codes, so the counts below cover the second press alone.
    host.codes.clear();
    const POINT at = c.at >= 0 ? ItemPoint(list, c.at) : POINT{100, 280};
    // The double-click message is sent directly, so the outcome does not depend on the time
    // between two clicks.
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(host.Count(NM_DBLCLK), c.doubled ? 1 : 0);
    EXPECT_EQ(host.Count(NM_CLICK), c.doubled ? 0 : 1);
    if (c.at >= 0) {
      EXPECT_EQ(Selected(list), std::set<int>{c.at});
      EXPECT_EQ(Focused(list), c.at);
    }
    // The list allows label editing, and a click on an item could begin it, so its absence is
    // checked in each case.
    EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0) << "no label edit";
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, CheckBoxesToggleByClickAndSpace) {
  HWND list = MakeList(LVS_REPORT, 3);
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  auto checked = [&](int i) {
    // The state image index sits in the bits from 12 upwards. With check boxes, index 1 is the
    // empty box and 2 the ticked one.
    return (SendMessage(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) >> 12) == 2;
  };
  EXPECT_FALSE(checked(1));
  const RECT icon = ItemRect(list, 1, LVIR_ICON);
  LVHITTESTINFO info{};
  // The box stands to the left of the icon, so a point 5 pixels before the icon's left edge should
  // hit it. The hit test confirms this before any click depends on it.
  info.pt = POINT{icon.left - 5, (icon.top + icon.bottom) / 2};
  ASSERT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 1);
  EXPECT_EQ(info.flags, static_cast<UINT>(LVHT_ONITEMSTATEICON));
  Click(list, info.pt);
  EXPECT_TRUE(checked(1));
  Click(list, info.pt);
  EXPECT_FALSE(checked(1));
  SetFocus(list);
  // A click on the label moves the focus without touching the box. Had it ticked the box, the
  // space bar would clear it again and the check would fail.
  Click(list, ItemPoint(list, 2));
  Press(VK_SPACE);
  EXPECT_TRUE(checked(2));
}

TEST_F(ListViewTest, IconViewsLayItemsOnAGrid) {
  HWND list = MakeList(LVS_ICON, 6);
  SendMessage(list, LVM_SETICONSPACING, 0, MAKELPARAM(100, 90));
  const RECT a = ItemRect(list, 0, LVIR_BOUNDS);
  const RECT b = ItemRect(list, 1, LVIR_BOUNDS);
  // With four cells to a row, item 4 is the first of the second row, directly under item 0.
  const RECT e = ItemRect(list, 4, LVIR_BOUNDS);
  EXPECT_EQ(b.left - a.left, 100);
  EXPECT_EQ(b.top, a.top);
  EXPECT_EQ(e.top - a.top, 90) << "four cells fit in a row of 400 pixels";
  EXPECT_EQ(e.left, a.left);
  LVHITTESTINFO info{};
  info.pt = Centre(ItemRect(list, 5, LVIR_ICON));
  EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 5);
  EXPECT_EQ(info.flags, static_cast<UINT>(LVHT_ONITEMICON));
  // The arrows move through the grid.
  SetFocus(list);
  Click(list, ItemPoint(list, 1));
  // Down moves by a whole row of four, from 1 to 5, and Left then goes back by one to 4.
  Press(VK_DOWN);
  EXPECT_EQ(Focused(list), 5);
  Press(VK_LEFT);
  EXPECT_EQ(Focused(list), 4);
  // The view type is a number in the style's low bits, not a set of separate flags, so the old
  // value is masked out before the new one is put in.
  SetWindowLong(list, GWL_STYLE,
                static_cast<LONG>((GetWindowLong(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_LIST));
  const RECT first = ItemRect(list, 0, LVIR_BOUNDS);
  const RECT second = ItemRect(list, 1, LVIR_BOUNDS);
  EXPECT_EQ(second.left, first.left) << "the list view fills columns top to bottom";
  EXPECT_EQ(second.top, first.bottom);
}

// A one-word label wider than its cell ("Checkerboard" under a transition's icon) is broken onto
// the second line, not cut at the first.
TEST_F(ListViewTest, AWordWiderThanAnIconLabelGoesOnTheSecondLine) {
  HWND list = MakeList(LVS_ICON, 0);
  // Cells 48 pixels wide are too narrow for the word added next, which has no space to break at.
  SendMessage(list, LVM_SETICONSPACING, 0, MAKELPARAM(48, 90));
  AddItem(list, 0, "Checkerboardpattern", 0);
  const RECT label = ItemRect(list, 0, LVIR_LABEL);
  pictavo::test::Canvas canvas(400, 300, RGB(255, 255, 255));
  // The list draws itself into the canvas in its own client coordinates, so the label rectangle
  // can be used on the canvas unchanged.
  SendMessage(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), 0);
  int lastInkRow = -1;
  // Rows are scanned downwards, so the variable ends up with the lowest row that has a dark pixel.
  // If nothing was drawn it stays -1 and the check below fails.
  for (int y = label.top; y < label.bottom; ++y)
    for (int x = label.left; x < label.right; ++x)
      if (GetRValue(canvas.At(x, y)) < 128) lastInkRow = y;
  const TEXTMETRIC metrics = pictavo::test::FontMetricsOf(list);
  // Ink further down than one text height from the label's top can only come from a second line.
  EXPECT_GT(lastInkRow, label.top + metrics.tmHeight) << "the end of the word is lost";
}

}  // namespace

// An empty list with the keyboard shows it (where its first item would stand), in every view.
TEST_F(ListViewTest, AnEmptyListShowsTheFocus) {
  for (const DWORD view : {LVS_REPORT, LVS_ICON, LVS_LIST}) {
    HWND list = MakeList(view, 0);
    HWND other = host.Add(WC_LISTVIEW, LVS_REPORT, RECT{420, 10, 500, 60});
    RECT client{};
    GetClientRect(list, &client);
    // Repaints the list and copies its whole client area pixel by pixel from the host window, so
    // the comparison needs no knowledge of where or how the focus is drawn.
    const auto shown = [&] {
      Repaint(list);
      std::vector<COLORREF> pixels;
      for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x) {
          POINT at{x, y};
          MapWindowPoints(list, host.Hwnd(), &at, 1);
          pixels.push_back(Pixel(host.Hwnd(), at.x, at.y));
        }
      return pixels;
    };
    SetFocus(other);
    // The picture without the focus is the reference. The list is empty and otherwise unchanged,
    // so any differing pixel afterwards comes from the focus.
    const std::vector<COLORREF> without = shown();
    SetFocus(list);
    EXPECT_NE(shown(), without) << "view " << view;
    DestroyWindow(other);
    DestroyWindow(list);
  }
}
