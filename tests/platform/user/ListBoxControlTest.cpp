/*
 * Drives list box controls through Win32 messages and injected mouse and keyboard input, then
 * checks the selection, scrolling, drawing and notifications that result. The tests share a
 * fixture that builds a list, fills it and empties the recorder, so what is recorded afterwards
 * comes from the test's own actions. Results are read in two ways: by asking the list with LB_
 * messages, and by looking at what its parent received, either as recorded codes or through
 * handlers set on the parent window. A handler for something sent during creation or filling has
 * to be in place before the list is made. Many tests are tables of steps run in order on one list,
 * so a row may depend on the state the rows before it left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ControlFixture.h"

using namespace testing_user;

namespace {

class ListBoxControl : public ControlTest {
 protected:
  // Makes a bordered list and fills it in the order given, unless the style sorts. The recorder is
  // emptied last, after pending messages have run, so creation and filling do not count in a later
  // look at Codes(). Handlers set on the parent earlier are expected to go on working:
  // DeletedItemsAreReported relies on that.
  HWND MakeList(DWORD style, std::initializer_list<const char*> items, RECT rect = RECT{10, 10, 160, 200}) {
    HWND list = Make(WC_LISTBOX, style | WS_BORDER, rect, 50);
    for (const char* item : items) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    PumpPending();
    Recorder::Get().Clear();
    return list;
  }
  // Sizes the list to four rows and the top half of a fifth; gives the row height.
  static int ShowFourRowsAndAHalf(HWND list) {
    // Wants rows of one height, since row 0 stands for all of them.
    const int row = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    RECT frame{};
    GetWindowRect(list, &frame);
    RECT client{};
    GetClientRect(list, &client);
    // Window height less client height is what the borders take, so adding 4.5 rows to it gives a
    // client area of that size. With 15-pixel rows the client becomes 60 + 7 = 67 pixels high. The
    // style needs LBS_NOINTEGRALHEIGHT, or the list would trim itself to whole rows.
    SetWindowPos(list, nullptr, 0, 0, frame.right - frame.left,
                 (frame.bottom - frame.top) - client.bottom + 4 * row + row / 2, SWP_NOMOVE | SWP_NOZORDER);
    return row;
  }
  // Asks item by item with LB_GETSEL, which works in single and multiple selection lists alike, so
  // one helper serves all the modes. An empty set means nothing is selected.
  static std::set<int> Selected(HWND list) {
    std::set<int> out;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    // The test for more than 0 leaves out both unselected items (0) and LB_ERR (-1).
    for (int i = 0; i < count; ++i)
      if (SendMessage(list, LB_GETSEL, i, 0) > 0) out.insert(i);
    return out;
  }
  // The index must be that of an existing item: LB_ERR from LB_GETTEXT, cast to size_t, would be
  // far too large for resize.
  static std::string Text(HWND list, int index) {
    // LB_GETTEXTLEN does not count the terminator that LB_GETTEXT writes, hence the extra
    // character. The resize to the returned length drops it again, so the string compares equal to
    // a plain literal.
    std::string text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, index, 0)) + 1, '\0');
    text.resize(
        static_cast<size_t>(SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }
  // Gives client coordinates at the present scroll position, so the point can lie outside the
  // client area when the item is scrolled out of view.
  static POINT CenterOf(HWND list, int index) {
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Counts since the recorder was last emptied, which MakeList does for each new list.
  int SelChanges() const {
    const auto codes = Codes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), LBN_SELCHANGE));
  }
};

// One click in a sequence. The set is the whole selection expected after the click, not just what
// the click adds.
struct ClickStep {
  int item;
  std::initializer_list<UINT> modifiers;
  std::set<int> selected;
};

TEST_F(ListBoxControl, SelectionModesFollowClicksAndModifiers) {
  struct Case {
    DWORD style;
    std::vector<ClickStep> steps;
  };
  // Plain lists replace the selection and ignore Ctrl; LBS_MULTIPLESEL toggles the clicked item
  // whatever is held; LBS_EXTENDEDSEL replaces on a plain click, extends with Shift and toggles
  // with Ctrl. A Ctrl click moves the anchor even when it deselects, which is why the later Shift
  // click on 0 runs from 2 and drops 3, 4 and 6.
  const Case cases[] = {
      {0, {{2, {}, {2}}, {5, {}, {5}}, {5, {VK_CONTROL}, {5}}}},
      {LBS_MULTIPLESEL, {{1, {}, {1}}, {3, {}, {1, 3}}, {1, {}, {3}}, {6, {VK_SHIFT}, {3, 6}}}},
      {LBS_EXTENDEDSEL,
       {{1, {}, {1}},
        {4, {VK_SHIFT}, {1, 2, 3, 4}},
        {6, {VK_CONTROL}, {1, 2, 3, 4, 6}},
        {2, {VK_CONTROL}, {1, 3, 4, 6}},
        {0, {VK_SHIFT}, {0, 1, 2}},  // from the last anchor (2)
        {7, {}, {7}}}},
  };
  for (const Case& c : cases) {
    HWND list = MakeList(c.style | LBS_NOTIFY, {"a", "b", "c", "d", "e", "f", "g", "h"});
    int expectedChanges = 0;
    std::set<int> before;
    for (const ClickStep& step : c.steps) {
      for (UINT m : step.modifiers) Press(m, true);
      Click(list, CenterOf(list, step.item));
      for (UINT m : step.modifiers) Press(m, false);
      PumpPending();
      EXPECT_EQ(Selected(list), step.selected) << c.style << " item " << step.item;
      // A notification is due when the selection differs from the one before. In the plain list
      // the Ctrl click on 5 leaves {5} as it was, so three clicks give two changes.
      if (step.selected != before) ++expectedChanges;
      before = step.selected;
    }
    EXPECT_EQ(SelChanges(), expectedChanges) << c.style;
    DestroyWindow(list);
  }
}

// The bottom row shows only in part. A press there brings it into view, and the rows that move
// under the pointer (which a hand never holds quite still) are not chosen with it.
TEST_F(ListBoxControl, APressOnAHalfShownRowChoosesThatRowAlone) {
  struct Case {
    DWORD style;
    UINT modifier;  // held through the click, 0 for none
  };
  const Case cases[] = {{0, 0}, {LBS_EXTENDEDSEL, 0}, {LBS_EXTENDEDSEL, VK_CONTROL}, {LBS_MULTIPLESEL, 0}};
  for (const Case& c : cases) {
    HWND list = MakeList(c.style | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL,
                         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    const int row = ShowFourRowsAndAHalf(list);
    RECT client{};
    GetClientRect(list, &client);
    // A quarter row below the top of row 4 lies inside the visible half. With 15-pixel rows that
    // is y = 63 in a client 67 high. Once the list scrolls up by one row, row 4 covers 45 to 60
    // and the same point is over row 5.
    const POINT half = ScreenOf(list, POINT{20, 4 * row + row / 4});
    if (c.modifier) Press(c.modifier, true);
    pictavo::user::InjectMouseMove(half);
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
    PumpPending();
    // The one-pixel move comes while the button is still down, so it reaches the list as a drag
    // over row 5. Without this move the test would not show whether the drag extends or changes
    // the selection.
    pictavo::user::InjectMouseMove(POINT{half.x + 1, half.y + 1});
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
    PumpPending();
    if (c.modifier) Press(c.modifier, false);
    // Row 4 alone is expected in each mode. In a plain list a wrong result would be {5}, in an
    // extended one {4, 5}.
    EXPECT_EQ(Selected(list), (std::set<int>{4})) << c.style << " " << c.modifier;
    RECT shown{};
    SendMessage(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&shown));
    EXPECT_LE(shown.bottom, client.bottom) << c.style << " the row came into view";
    EXPECT_GE(shown.top, 0) << c.style;
    DestroyWindow(list);
  }

  // A double click there opens the row clicked, not the one the first click's scroll moved under
  // the pointer.
  HWND list =
      MakeList(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, {"a", "b", "c", "d", "e", "f", "g", "h"});
  const int row = ShowFourRowsAndAHalf(list);
  // Stays -1 if no LBN_DBLCLK arrives, so a missing notification fails the check as well as a
  // wrong row.
  int selectedAtDoubleClick = -1;
  // Reads the selection while the notification is being handled, which is when a program would
  // open the item. A look after the input has run could not tell whether the row was already right
  // at that moment.
  Recorder::Get().Handle(parent, WM_COMMAND, [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
    if (HIWORD(wParam) == LBN_DBLCLK)
      selectedAtDoubleClick = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    return 0;
  });
  const POINT half = ScreenOf(list, POINT{20, 4 * row + row / 4});
  pictavo::user::InjectMouseMove(half);
  for (int press = 0; press < 2; ++press) {  // both clicks queued at once: one double click
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  }
  PumpPending();
  EXPECT_EQ(selectedAtDoubleClick, 4);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4);
}

TEST_F(ListBoxControl, KeysMoveTheSelection) {
  // The height is five 15-pixel rows plus two border pixels, so a page is five rows. The steps and
  // the range check below count on that.
  HWND list = MakeList(LBS_NOTIFY, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                    "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"},
                       RECT{10, 10, 160, 10 + 5 * 15 + 2});
  SetFocus(list);
  struct Step {
    UINT key;
    LRESULT selected;
  };
  // With nothing selected, the first Down picks item 0. Page Down from 0 goes to the last row in
  // view, 4, and the next one to 8, because a page moves by one row less than the five shown.
  const Step steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 19}, {VK_UP, 18},
                        {VK_HOME, 0}, {VK_UP, 0},   {VK_NEXT, 4}, {VK_NEXT, 8}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), s.selected) << s.key;
    // Five rows are visible, so the selection is in view when it lies from top to top + 4.
    const LRESULT top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    EXPECT_LE(top, s.selected);
    EXPECT_GT(top + 5, s.selected);  // kept in view
  }
  EXPECT_EQ(SelChanges(), 7);  // Up at the top changes nothing
}

TEST_F(ListBoxControl, ExtendedSelectionByKeyboard) {
  HWND list = MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY, {"a", "b", "c", "d", "e"});
  SetFocus(list);
  // The caret starts on item 0 here, so the first Down selects 1. In the single selection list
  // above, the first Down selects 0.
  Key(VK_DOWN);
  EXPECT_EQ(Selected(list), (std::set<int>{1}));
  // Shift keeps the anchor at 1 while the caret goes to 2 and then 3, and the range between them
  // is selected.
  Chord({VK_SHIFT}, VK_DOWN);
  Chord({VK_SHIFT}, VK_DOWN);
  EXPECT_EQ(Selected(list), (std::set<int>{1, 2, 3}));
  Chord({VK_CONTROL}, VK_DOWN);  // the caret moves alone
  EXPECT_EQ(Selected(list), (std::set<int>{1, 2, 3}));
  EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 4);
  Chord({VK_CONTROL}, VK_SPACE);  // and toggles its item
  EXPECT_EQ(Selected(list), (std::set<int>{1, 2, 3, 4}));
  Chord({VK_CONTROL}, VK_SPACE);
  EXPECT_EQ(Selected(list), (std::set<int>{1, 2, 3}));
}

TEST_F(ListBoxControl, TypeAheadFindsByFirstLetters) {
  HWND list = MakeList(0, {"apple", "avocado", "banana", "blueberry", "cherry"});
  SetFocus(list);
  struct Step {
    const char* typed;
    LRESULT selected;
  };
  // Each letter starts looking after the current item and wraps round: b finds banana (2), then
  // blueberry (3), then banana again. An unmatched bb is not treated as a two-letter prefix.
  for (const Step& s : {Step{"b", 2}, Step{"b", 3}, Step{"b", 2}, Step{"c", 4}}) {
    Type(s.typed);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), s.selected) << s.typed;
  }
}

TEST_F(ListBoxControl, SortedListsAndSearches) {
  HWND list = MakeList(LBS_SORT, {"pear", "Apple", "banana", "apple"});
  // Case does not separate the two apples in the ordering. They come out in the order they were
  // added.
  const std::vector<std::string> sorted{"Apple", "apple", "banana", "pear"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(list, i), sorted[static_cast<size_t>(i)]);
  // LB_INSERTSTRING puts the item where it is told, even in a sorted list. The searches below use
  // the shifted order: zebra 0, Apple 1, apple 2, banana 3, pear 4.
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zebra")), 0);  // not sorted
  struct Case {
    UINT message;
    int start;
    const char* text;
    LRESULT found;
  };
  // The start index is the item before the first one looked at, and -1 searches from the top. So
  // app from 1 finds 2, and z from 3 looks at 4 and then wraps to 0. Matching ignores case, and
  // the exact form refuses a mere prefix.
  const Case cases[] = {
      {LB_FINDSTRING, -1, "BA", 3},
      {LB_FINDSTRINGEXACT, -1, "APPLE", 1},
      {LB_FINDSTRINGEXACT, -1, "app", LB_ERR},
      {LB_FINDSTRING, 1, "app", 2},
      {LB_FINDSTRING, 3, "z", 0},
      {LB_SELECTSTRING, -1, "pe", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(list, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
              c.found)
        << c.text;
  // LB_SELECTSTRING, the last case, also selects what it finds; the plain searches leave the
  // selection alone.
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4);
}

TEST_F(ListBoxControl, MessagesRefuseWhatTheModeOrIndexForbids) {
  HWND single = MakeList(0, {"a", "b"});
  HWND multi = MakeList(LBS_MULTIPLESEL, {"a", "b"}, RECT{200, 10, 300, 100});
  struct Case {
    HWND list;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
  };
  // The order matters. LB_SETSEL with index -1 selects all items of the multiple selection list,
  // which makes the count after it 2. The deletion comes last because it leaves one item, and that
  // is the number it returns. LB_SETCURSEL with -1 clears the selection and answers LB_ERR even
  // so, and a height of 300 is over the limit of 255.
  const Case cases[] = {
      {single, LB_GETTEXTLEN, 5, 0, LB_ERR},   {single, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, LB_ERR},
      {single, LB_SETSEL, TRUE, 0, LB_ERR},    {single, LB_GETSELCOUNT, 0, 0, LB_ERR},
      {single, LB_GETCURSEL, 0, 0, LB_ERR},    {single, LB_SETITEMHEIGHT, 0, 300, LB_ERR},
      {single, LB_DELETESTRING, 2, 0, LB_ERR}, {single, LB_GETITEMDATA, 9, 0, LB_ERR},
      {multi, LB_SETCURSEL, 0, 0, LB_ERR},     {multi, LB_SETSEL, TRUE, -1, 0},
      {multi, LB_GETSELCOUNT, 0, 0, 2},        {single, LB_DELETESTRING, 0, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(c.list, c.message, c.wParam, c.lParam), c.result) << std::hex << c.message;
  // Item 0 is now b, since a was deleted by the last case.
  EXPECT_TRUE(SendMessage(single, LB_SETITEMDATA, 0, 1234));
  EXPECT_EQ(SendMessage(single, LB_GETITEMDATA, 0, 0), 1234);
  int items[4] = {};
  EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[1], 1);
  EXPECT_TRUE(Notes().empty());  // the program's changes are not reported
}

TEST_F(ListBoxControl, OwnerDrawnListsAreMeasuredAndDrawn) {
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<DRAWITEMSTRUCT> draws;
  // Set before any list is made, because a fixed-height list asks for its row height while it is
  // being created. The height goes back through the structure: 20 plus the item's data, so
  // variable rows get different heights that can be told apart.
  Recorder::Get().Handle(parent, WM_MEASUREITEM, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    mis->itemHeight = 20 + static_cast<UINT>(mis->itemData);
    measures.push_back(*mis);
    return TRUE;
  });
  Recorder::Get().Handle(parent, WM_DRAWITEM, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  });
  // Fixed rows: measured once, at creation.
  HWND fixed = Make(WC_LISTBOX, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, RECT{10, 10, 160, 200}, 60);
  ASSERT_EQ(measures.size(), 1u);
  EXPECT_EQ(measures[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(measures[0].CtlID, 60u);
  EXPECT_EQ(SendMessage(fixed, LB_GETITEMHEIGHT, 0, 0), 20);
  for (const char* s : {"one", "two", "three"})
    SendMessage(fixed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // With LBS_HASSTRINGS the list keeps the text itself, so the item data is a separate value and
  // has to be set on its own.
  SendMessage(fixed, LB_SETITEMDATA, 1, 77);
  SendMessage(fixed, LB_SETCURSEL, 1, 0);
  SetFocus(fixed);
  // Drops whatever taking the focus may have drawn, so the three draws counted next come from the
  // one full paint that UpdateWindow forces.
  draws.clear();
  UpdateWindow(fixed);
  ASSERT_EQ(draws.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i].itemID, i);
    EXPECT_EQ(draws[i].CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(draws[i].hwndItem, fixed);
    EXPECT_EQ(draws[i].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(draws[i].rcItem.top, static_cast<LONG>(i * 20));
  }
  // LB_SETCURSEL moves the caret too, so the selected row is also the one with the focus.
  // Equality, not a mask, makes sure no other state bit is set.
  EXPECT_EQ(draws[1].itemState, static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  EXPECT_EQ(draws[1].itemData, 77u);
  EXPECT_EQ(draws[0].itemState, 0u);

  // Variable rows: each item measured as it comes, with its data.
  measures.clear();
  HWND variable = Make(WC_LISTBOX, LBS_OWNERDRAWVARIABLE, RECT{200, 10, 300, 200}, 61);
  // Without LBS_HASSTRINGS the lParam is the item's data and not a pointer to text. The handler
  // turns 0, 5 and 10 into heights of 20, 25 and 30.
  for (LPARAM data : {0, 5, 10}) SendMessage(variable, LB_ADDSTRING, 0, data);
  ASSERT_EQ(measures.size(), 3u);
  EXPECT_EQ(measures[2].itemID, 2u);
  EXPECT_EQ(measures[2].itemData, 10u);
  RECT r{};
  SendMessage(variable, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Item 2 starts below the first two rows, 20 + 25 = 45.
  EXPECT_EQ(r.top, 20 + 25);
  EXPECT_EQ(r.bottom - r.top, 30);
  // y = 30 falls in item 1, which covers 20 to 45. The high word 0 says the point is inside the
  // client area.
  EXPECT_EQ(SendMessage(variable, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30)), MAKELRESULT(1, 0));
  EXPECT_EQ(SendMessage(variable, LB_GETITEMHEIGHT, 1, 0), 25);
}

TEST_F(ListBoxControl, SortingWithoutStringsAsksTheOwner) {
  int compares = 0;
  // Must be set before the items are added, since the list asks for the comparison while it looks
  // for each item's place.
  Recorder::Get().Handle(parent, WM_COMPAREITEM, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    const auto* cmp = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
    ++compares;
    return cmp->itemData1 < cmp->itemData2 ? -1 : cmp->itemData1 > cmp->itemData2 ? 1 : 0;
  });
  HWND list = Make(WC_LISTBOX, LBS_OWNERDRAWFIXED | LBS_SORT, RECT{10, 10, 160, 200}, 62);
  for (LPARAM data : {30, 10, 20, 15}) SendMessage(list, LB_ADDSTRING, 0, data);
  EXPECT_GT(compares, 0);
  const std::vector<LRESULT> expected{10, 15, 20, 30};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, i, 0), expected[static_cast<size_t>(i)]);
  // The lParam is again item data, not text: the value 20 is at index 2 of 10, 15, 20, 30.
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), 20), 2);  // finds by data
}

TEST_F(ListBoxControl, DeletedItemsAreReported) {
  std::vector<DELETEITEMSTRUCT> deleted;
  Recorder::Get().Handle(parent, WM_DELETEITEM, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
    return TRUE;
  });
  HWND list = Make(WC_LISTBOX, LBS_OWNERDRAWFIXED, RECT{10, 10, 160, 200}, 63);
  for (LPARAM data : {100, 200, 300}) SendMessage(list, LB_ADDSTRING, 0, data);
  // The result is the number of items left. The report carries the index the item had before it
  // went.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 2);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].itemID, 1u);
  EXPECT_EQ(deleted[0].itemData, 200u);
  EXPECT_EQ(deleted[0].CtlID, 63u);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // The count runs on: one from the deletion plus two for the items that LB_RESETCONTENT removes.
  EXPECT_EQ(deleted.size(), 3u);
  // A plain list reports items that carry data, also when it is destroyed.
  HWND plain = MakeList(0, {"x", "y"});
  // Item 0 keeps no data, so destroying the list is expected to report item 1 alone.
  SendMessage(plain, LB_SETITEMDATA, 1, 9);
  deleted.clear();
  DestroyWindow(plain);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].itemData, 9u);
}

TEST_F(ListBoxControl, NotificationsNeedTheNotifyStyle) {
  HWND quiet = MakeList(0, {"a", "b"});
  Click(quiet, CenterOf(quiet, 1));
  // Takes the focus from the list, which gives the second code, and lets the next list's click
  // report LBN_SETFOCUS again.
  SetFocus(parent);
  // Focus changes are reported even without LBS_NOTIFY, while the selection change made by the
  // click is not.
  EXPECT_EQ(Codes(), (std::vector<int>{LBN_SETFOCUS, LBN_KILLFOCUS}));
  HWND loud = MakeList(LBS_NOTIFY, {"a", "b"}, RECT{200, 10, 300, 100});
  Click(loud, CenterOf(loud, 1));
  // Two clicks on the same item in quick succession make a double click. The selection stays the
  // same, so there is no second LBN_SELCHANGE.
  Click(loud, CenterOf(loud, 1));
  EXPECT_EQ(Codes(), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ListBoxControl, ScrollBarFollowsTheItems) {
  // Room for four 15-pixel rows plus the borders. Two items fit, so the list takes the WS_VSCROLL
  // bit off its own style until it has something to scroll.
  HWND list = MakeList(WS_VSCROLL | LBS_NOTIFY, {"a", "b"}, RECT{10, 10, 160, 10 + 4 * 15 + 2});
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);  // nothing to scroll yet
  for (const char* s : {"c", "d", "e", "f", "g", "h", "i", "j"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  EXPECT_EQ(info.nMin, 0);
  // The range counts items, 0 to 9 for ten of them, and the page is the four rows in view. The
  // furthest top index is therefore 10 - 4 = 6, which is where the request for 9 ends up.
  EXPECT_EQ(info.nMax, 9);
  EXPECT_EQ(info.nPage, 4u);
  SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
  SendMessage(list, LB_SETTOPINDEX, 9, 0);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);  // the last page stays full
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
}

// A list filled anew with drawing off (as a file dialog fills a folder) gains its bar then: the
// bar is drawn once drawing is on again, not only after a first scroll.
TEST_F(ListBoxControl, ABarGainedWhileDrawingWasOffIsDrawnWhenItComesBack) {
  HWND list = MakeList(WS_VSCROLL | LBS_NOTIFY, {"a", "b"}, RECT{10, 10, 160, 10 + 4 * 15 + 2});
  RECT client{};
  GetClientRect(list, &client);
  // Taken while there is no bar, so the client area still includes the strip the bar will cover.
  // The point is near the right edge, just above where the lower arrow will be. With twelve items
  // and four in view the thumb takes about the top third of the track, well clear of it.
  const POINT track{client.right - 6, client.bottom - GetSystemMetrics(SM_CYVSCROLL) - 4};
  EXPECT_EQ(PixelAt(list, track), GetSysColor(COLOR_WINDOW));  // a row's background, no bar yet
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const char* s : {"c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  // Turning drawing on again does not repaint by itself, so the program asks for it, as it would
  // after a real refill.
  InvalidateRect(list, nullptr, TRUE);
  ASSERT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  // The same screen point now lies in the bar's track, below its thumb.
  EXPECT_EQ(PixelAt(list, track), GetSysColor(COLOR_3DLIGHT));
}

TEST_F(ListBoxControl, MultiColumnListsRunDownColumnsAndScrollSideways) {
  // A client 100 pixels wide with 40-pixel columns: two whole columns show; rows of 15 pixels fill
  // what the horizontal bar leaves of the height.
  HWND list = MakeList(LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | WS_HSCROLL | LBS_NOTIFY,
                       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, RECT{10, 10, 112, 10 + 62});
  SendMessage(list, LB_SETCOLUMNWIDTH, 40, 0);
  SendMessage(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(15, 0));
  RECT client{};
  GetClientRect(list, &client);
  // Depends on the height the horizontal bar leaves, so the expectations below are written in
  // terms of rows and not as fixed indexes.
  const int rows = client.bottom / 15;
  // At least two rows are needed for item rows + 1 to be the second one in column 1.
  ASSERT_GE(rows, 2);
  struct Where {
    int item;
    RECT rect;
  };
  // Items fill a column downwards before the next begins. With two rows, items 0 and 1 are in
  // column 0, and 2 and 3 in column 1, starting at x = 40.
  const Where where[] = {{0, {0, 0, 40, 15}},
                         {rows - 1, {0, (rows - 1) * 15, 40, rows * 15}},
                         {rows, {40, 0, 80, 15}},
                         {rows + 1, {40, 15, 80, 30}}};
  for (const Where& w : where) {
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, w.item, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, w.rect.left) << w.item;
    EXPECT_EQ(r.top, w.rect.top) << w.item;
    EXPECT_EQ(r.right, w.rect.right) << w.item;
    EXPECT_EQ(r.bottom, w.rect.bottom) << w.item;
    const POINT at = CenterOf(list, w.item);
    EXPECT_EQ(LOWORD(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y))), w.item);
  }
  Click(list, CenterOf(list, rows + 1));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), rows + 1);
  // Right moves a whole column; the list scrolls by columns to keep the caret in view.
  SetFocus(list);
  Key(VK_RIGHT);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2 * rows + 1);
  // The caret is now in column 2, which shows just 20 of its 40 pixels, so the list scrolls by one
  // column. The top index becomes the first item of column 1, and the bar position counts columns.
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), rows);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 1);
  SendMessage(list, WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  SendMessage(list, WM_HSCROLL, SB_RIGHT, 0);
  // Scrolling to the end still stops at the top of a column.
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0) % rows, 0);
  // Scrolling did not move the caret, so Left goes back one column from 2 * rows + 1.
  Key(VK_LEFT);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), rows + 1);
}

// A single-column list made with a horizontal bar scrolls sideways once its horizontal extent is
// wider than the list: the bar shows, rows shift by the scrolled pixels, and a smaller extent
// scrolls back. Without the bar's style the extent changes nothing.
TEST_F(ListBoxControl, WideRowsScrollSidewaysByTheHorizontalExtent) {
  const char* kLong = "A title much too long for a list this narrow to show whole";
  HWND list = MakeList(WS_HSCROLL | LBS_NOINTEGRALHEIGHT, {"short", kLong}, RECT{10, 10, 112, 112});
  // The long title does not bring the bar by itself; the extent set by the program decides.
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL) << "nothing wider than the list yet";
  SendMessage(list, LB_SETHORIZONTALEXTENT, 300, 0);
  EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL);
  RECT client{};
  GetClientRect(list, &client);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  // The range is in pixels, 0 to 299 for an extent of 300, and the page is the client width. The
  // furthest position is 300 less that width, or 200 for a client 100 wide.
  EXPECT_EQ(info.nMax, 299);
  EXPECT_EQ(info.nPage, static_cast<UINT>(client.right));

  // Also checks each time that the row is as wide as the extent, not as the client.
  const auto rowLeft = [&] {
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right - r.left, 300);
    return r.left;
  };
  // The steps run on from one another. A line is 7 pixels, and a page is the client width less one
  // line, so 93 for a client of 100. Going past either end leaves the position where it is.
  const struct {
    WORD code;
    int left;  // the pixels scrolled out at the left, afterwards
  } kSteps[] = {{SB_LINERIGHT, 7},
                {SB_LINERIGHT, 14},
                {SB_LINELEFT, 7},
                {SB_RIGHT, 300 - client.right},
                {SB_LINERIGHT, 300 - client.right},
                {SB_LEFT, 0},
                {SB_LINELEFT, 0},
                {SB_PAGERIGHT, client.right - 7}};
  // A known row height puts the point (5, 5), tested after the steps, inside row 0.
  SendMessage(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(15, 0));
  for (const auto& step : kSteps) {
    SendMessage(list, WM_HSCROLL, step.code, 0);
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), step.left) << step.code;
    EXPECT_EQ(rowLeft(), -step.left) << step.code;
  }
  // The first row, scrolled, is still hit where it shows.
  EXPECT_EQ(LOWORD(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 5))), 0);

  SendMessage(list, LB_SETHORIZONTALEXTENT, 50, 0);
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL) << "narrower than the list again";
  RECT r{};
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // The last step left the list scrolled, so a left edge of 0 shows that the smaller extent
  // brought the rows back.
  EXPECT_EQ(r.left, 0);

  HWND plain = MakeList(LBS_NOINTEGRALHEIGHT, {kLong}, RECT{10, 120, 112, 200});
  SendMessage(plain, LB_SETHORIZONTALEXTENT, 300, 0);
  // With the bar's style this would scroll to the far end of the extent. Here the row has to stay
  // at 0.
  SendMessage(plain, WM_HSCROLL, SB_RIGHT, 0);
  SendMessage(plain, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_FALSE(GetWindowLong(plain, GWL_STYLE) & WS_HSCROLL);
  EXPECT_EQ(r.left, 0);
}

}  // namespace
