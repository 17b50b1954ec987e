/*
 * Drives tab, up-down, trackbar, progress, header and status bar controls with window messages and
 * checks their answers, what they report to the parent and, for the progress bar, what they paint.
 * Controls are added as children of the fixture's `host`, whose `codes` and `scrolls` log the
 * notifications and scroll messages it gets, and whose `onNotify` lets a test answer a
 * notification. The logs accumulate, so they are cleared before a step whose messages are compared
 * on their own. Many checks run as a table in which a row starts from the value the row before it
 * left, so reordering rows changes the expected results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host.h"
#include "platform/display/InputSynth.h"
#include "platform/gdi/Gdi.h"

namespace {

using namespace testing_comctl;

class SmallControlsTest : public ComctlTest {
 protected:
  Host host;
};

// Reads at most 63 characters, since GetWindowText cuts the text to fit the buffer and its
// terminating null. The spin tests use it to see what was written to the buddy.
std::string TextOf(HWND hwnd) {
  char buffer[64] = {};
  GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

// Tabs.

HWND MakeTabs(Host& host, int count) {
  HWND tabs = host.Add(WC_TABCONTROL, 0, RECT{10, 10, 410, 210});
  for (int i = 0; i < count; ++i) {
    std::string text = "Page " + std::to_string(i);
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text.data();
    // The original index travels with the tab as its lParam, so a tab can still be recognised
    // after others are deleted and the indexes shift.
    item.lParam = i;
    EXPECT_EQ(SendMessage(tabs, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item)), i);
  }
  // Drops whatever inserting the tabs reported, so that a test sees only the notifications it
  // causes itself.
  host.codes.clear();
  return tabs;
}

// The point is in the tab control's client coordinates, which is what both Click and TCM_HITTEST
// are given here.
POINT TabCentre(HWND tabs, int index) {
  RECT r;
  SendMessage(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(SmallControlsTest, TabClicksChangeTheSelectionUnlessRefused) {
  HWND tabs = MakeTabs(host, 3);
  EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab starts selected";
  bool refuse = false;
  // Neither an index nor the -1 that stands for no selection, so a callback that never ran can't
  // pass for a real answer.
  int seenDuringChanging = -2;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == TCN_SELCHANGING) {
      seenDuringChanging = static_cast<int>(SendMessage(tabs, TCM_GETCURSEL, 0, 0));
      // A nonzero answer to TCN_SELCHANGING keeps the old selection. `refuse` is captured by
      // reference, so the test can change the answer later without a new callback.
      return refuse;
    }
    return 0;
  };
  Click(tabs, TabCentre(tabs, 2));
  EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(seenDuringChanging, 0) << "the parent sees the old selection while asked";
  EXPECT_EQ(host.Only({TCN_SELCHANGING, TCN_SELCHANGE}), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  refuse = true;
  host.codes.clear();
  Click(tabs, TabCentre(tabs, 1));
  EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 2);
  // A refused change stops after the question: TCN_SELCHANGE must not follow, and tab 2 stays
  // selected.
  EXPECT_EQ(host.Only({TCN_SELCHANGING, TCN_SELCHANGE}), (std::vector<UINT>{TCN_SELCHANGING}));
  // TCM_SETCURSEL tells no one.
  host.codes.clear();
  // TCM_SETCURSEL answers with the previous selection, here 2, not with the new one.
  EXPECT_EQ(SendMessage(tabs, TCM_SETCURSEL, 0, 0), 2);
  EXPECT_TRUE(host.codes.empty());
  // With three tabs index 9 doesn't exist, and the failure is reported as -1.
  EXPECT_EQ(SendMessage(tabs, TCM_SETCURSEL, 9, 0), -1);
}

TEST_F(SmallControlsTest, TabKeysAndGeometry) {
  HWND tabs = MakeTabs(host, 3);
  SetFocus(tabs);
  // The rows form one walk that starts at tab 0. A plain arrow stops at the last tab (the third
  // VK_RIGHT stays on 2), while Ctrl+Tab wraps from 2 to 0 and Ctrl+Shift+Tab wraps back from 0 to
  // 2.
  const struct {
    UINT key;
    UINT modifiers;
    int selected;
  } steps[] = {{VK_RIGHT, 0, 1},
               {VK_RIGHT, 0, 2},
               {VK_RIGHT, 0, 2},
               {VK_TAB, MOD_CONTROL, 0},
               {VK_TAB, MOD_CONTROL | MOD_SHIFT, 2},
               {VK_LEFT, 0, 1},
               {VK_HOME, 0, 0}};
  for (const auto& step : steps) {
    Press(step.key, step.modifiers);
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), step.selected) << step.key;
  }
  TCHITTESTINFO hit{};
  hit.pt = TabCentre(tabs, 1);
  EXPECT_EQ(SendMessage(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  // ADJUSTRECT there and back gives the window rectangle again.
  RECT window{0, 0, 400, 200};
  RECT display = window;
  // FALSE turns a window rectangle into the display area inside it, and TRUE does the reverse.
  // Because `window` starts at 0,0, the result can be compared with the client coordinates of the
  // tab rectangle.
  SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  RECT tab;
  SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  EXPECT_GT(display.top, tab.bottom);
  SendMessage(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
  EXPECT_EQ(display, window);
  // The low word is the width and the high word the height. Only the height of 30 is checked
  // afterwards.
  SendMessage(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(0, 30));
  SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  EXPECT_EQ(tab.bottom - tab.top, 30);
  ASSERT_TRUE(SendMessage(tabs, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
  TCITEM item{};
  item.mask = TCIF_PARAM;
  SendMessage(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  // Deleting tab 0 moves the former tab 1 to index 0. Its lParam, set to 1 by MakeTabs, proves
  // that the right tab went.
  EXPECT_EQ(item.lParam, 1);
}

// Up-down.

TEST_F(SmallControlsTest, SpinStepsWithinItsRangeAndWritesTheBuddy) {
  // The edit has to be added before the up-down control, because UDS_AUTOBUDDY takes the preceding
  // sibling as the buddy.
  HWND edit = host.Add(WC_EDIT, WS_BORDER, RECT{10, 10, 110, 32}, 10);
  HWND spin = host.Add(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS,
                       RECT{0, 0, 16, 22}, 11);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(spin, UDM_GETBUDDY, 0, 0)), edit);
  RECT er;
  RECT sr;
  GetWindowRect(edit, &er);
  GetWindowRect(spin, &sr);
  EXPECT_EQ(sr.left, er.right) << "aligned to the right of the narrowed buddy";
  // UDS_ALIGNRIGHT takes the arrows' width out of the buddy: the edit was 100 wide and the up-down
  // control is 16, which leaves 84.
  EXPECT_EQ(er.right - er.left, 84);

  SendMessage(spin, UDM_SETRANGE32, 0, 5);
  SendMessage(spin, UDM_SETPOS32, 0, 4);
  EXPECT_EQ(TextOf(edit), "4");
  std::vector<std::pair<int, int>> deltas;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == UDN_DELTAPOS) {
      auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
      // iPos is the position before the step and iDelta the change proposed. Returning 0 below
      // lets the step go ahead.
      deltas.emplace_back(nm->iPos, nm->iDelta);
    }
    return 0;
  };
  // The top half steps up, the bottom half down.
  Click(spin, POINT{8, 3});
  Click(spin, POINT{8, 3});
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 5) << "clamped at the top";
  EXPECT_EQ(TextOf(edit), "5");
  Click(spin, POINT{8, 19});
  EXPECT_EQ(TextOf(edit), "4");
  // The second click still asks with {5, 1} although 5 is the maximum: the question comes before
  // clamping.
  EXPECT_EQ(deltas, (std::vector<std::pair<int, int>>{{4, 1}, {5, 1}, {5, -1}}));
  // Each step is reported with SB_THUMBPOSITION, each release with SB_ENDSCROLL.
  std::vector<WORD> codes;
  for (auto& [message, wParam] : host.scrolls) {
    EXPECT_EQ(message, static_cast<UINT>(WM_VSCROLL));
    codes.push_back(LOWORD(wParam));
  }
  // The first click moves 4 to 5 and gives a step and a release. The second is clamped at 5, so
  // only its release is reported. The third moves 5 to 4 and gives both again.
  EXPECT_EQ(codes, (std::vector<WORD>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_ENDSCROLL, SB_THUMBPOSITION,
                                      SB_ENDSCROLL}));
  // The high word carries the position after the step, so the first report, for 4 to 5, holds 5.
  EXPECT_EQ(HIWORD(host.scrolls.front().second), 5);

  // What the user typed counts at the next step.
  SetWindowText(edit, "2");
  Click(spin, POINT{8, 3});
  EXPECT_EQ(TextOf(edit), "3");
  // The arrow keys in the buddy step too.
  SetFocus(edit);
  Press(VK_DOWN);
  EXPECT_EQ(TextOf(edit), "2");
  // Text that isn't a number makes the position unreadable. UDM_GETPOS32 reports this through the
  // BOOL that lParam points to, UDM_GETPOS through a nonzero high word.
  SetWindowText(edit, "junk");
  BOOL error = FALSE;
  SendMessage(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
  EXPECT_TRUE(error);
  EXPECT_NE(HIWORD(SendMessage(spin, UDM_GETPOS, 0, 0)), 0);
}

// The wheel over the buddy or the arrows steps the value a notch at a time, adding up fine deltas.
TEST_F(SmallControlsTest, SpinStepsByWheelNotchesOverTheBuddyOrItself) {
  HWND edit = host.Add(WC_EDIT, WS_BORDER, RECT{10, 10, 110, 32}, 10);
  HWND spin = host.Add(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS,
                       RECT{0, 0, 16, 22}, 11);
  SendMessage(spin, UDM_SETRANGE32, 0, 30);
  SendMessage(spin, UDM_SETPOS32, 0, 10);
  struct Case {
    bool overBuddy;
    short delta;
    const char* text;
    int steps;  // SB_THUMBPOSITION reports, then one SB_ENDSCROLL when a notch was made
    bool ended;
  };
  // The value starts at 10 and runs on from row to row: 11, 9, 10, 10, 11, 30. The two half
  // notches show that a remainder is kept between messages. In the last row 40 notches are asked
  // for, but only 19 steps fit between 11 and 30.
  const Case cases[] = {
      {true, WHEEL_DELTA, "11", 1, true},
      {true, -2 * WHEEL_DELTA, "9", 2, true},
      {false, WHEEL_DELTA, "10", 1, true},
      {true, WHEEL_DELTA / 2, "10", 0, false},  // half a notch: nothing yet
      {true, WHEEL_DELTA / 2, "11", 1, true},
      {false, 40 * WHEEL_DELTA, "30", 19, true},  // stops at the top
  };
  for (const Case& c : cases) {
    host.scrolls.clear();
    // The delta is signed but travels in the high word of wParam. The cast to WORD keeps its bits,
    // so a negative delta doesn't spill over the rest of the value.
    SendMessage(c.overBuddy ? edit : spin, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
    EXPECT_EQ(TextOf(edit), c.text) << c.delta;
    // Builds the expected log from the row: one SB_THUMBPOSITION for a step made, then a single
    // SB_ENDSCROLL however many steps there were. Half a notch expects an empty log.
    std::vector<WORD> expected(static_cast<size_t>(c.steps), static_cast<WORD>(SB_THUMBPOSITION));
    if (c.ended) expected.push_back(SB_ENDSCROLL);
    std::vector<WORD> codes;
    for (auto& [message, wParam] : host.scrolls) codes.push_back(LOWORD(wParam));
    EXPECT_EQ(codes, expected) << c.delta;
  }
}

TEST_F(SmallControlsTest, SpinDeltaPosVetoWrapBaseAndThousands) {
  HWND edit = host.Add(WC_EDIT, WS_BORDER, RECT{10, 10, 110, 32}, 10);
  HWND spin = host.Add(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_WRAP, RECT{110, 10, 126, 32}, 11);
  // Without UDS_AUTOBUDDY the buddy has to be named, and this must come before the positions whose
  // text is checked.
  SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(3, 0));  // upper 3, lower 0
  EXPECT_EQ(SendMessage(spin, UDM_GETRANGE, 0, 0), MAKELONG(3, 0));
  SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(3, 0));
  Click(spin, POINT{8, 3});
  // With UDS_WRAP a step up from the upper limit 3 lands on the lower limit 0 instead of being
  // clamped.
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 0) << "wraps past the top";
  bool refuse = true;
  // A nonzero result refuses the step, so the answer is 1 for UDN_DELTAPOS while `refuse` is set
  // and 0 for other notifications.
  host.onNotify = [&](NMHDR* hdr) -> LRESULT { return hdr->code == UDN_DELTAPOS && refuse; };
  Click(spin, POINT{8, 3});
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 0) << "UDN_DELTAPOS refused the step";
  refuse = false;
  struct Case {
    int base;
    bool thousands;
    int value;
    const char* text;
  };
  // The separator goes in after groups of three digits, and the sign stays in front of them. Base
  // 16 pads to four digits after the prefix, so 255 becomes 0x00FF.
  const Case cases[] = {{10, true, 12345, "12,345"},
                        {10, false, 12345, "12345"},
                        {16, false, 255, "0x00FF"},
                        {10, true, -1234567, "-1,234,567"}};
  // The range 0 to 3 would clamp the values in the table, and -1234567 doesn't fit the 16-bit
  // limits of UDM_SETRANGE, so the 32-bit message is used.
  SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(-2000000), 2000000);
  for (const Case& c : cases) {
    const LONG style = GetWindowLong(spin, GWL_STYLE);
    // Changes the one style bit and keeps the others. Losing UDS_SETBUDDYINT here would stop the
    // text from following the position.
    SetWindowLong(spin, GWL_STYLE, c.thousands ? (style & ~UDS_NOTHOUSANDS) : (style | UDS_NOTHOUSANDS));
    SendMessage(spin, UDM_SETBASE, c.base, 0);
    SendMessage(spin, UDM_SETPOS32, 0, c.value);
    EXPECT_EQ(TextOf(edit), c.text);
    // The position is taken from the buddy's text, so this also checks that separators, the
    // hexadecimal prefix and the minus sign can be parsed again.
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), c.value) << "reads its own text back";
  }
}

TEST_F(SmallControlsTest, SpinRepeatsWhileHeld) {
  HWND spin = host.Add(UPDOWN_CLASS, 0, RECT{10, 10, 26, 32}, 11);
  SendMessage(spin, UDM_SETRANGE32, 0, 100);
  // The press is sent without a release, which leaves the button held for the repeat to work on.
  SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 3));
  POINT inside{8, 3};
  ClientToScreen(spin, &inside);
  // A sent mouse message doesn't move the cursor, so it is placed over the same arrow separately,
  // in screen coordinates.
  SetCursorPos(inside.x, inside.y);
  // A single press makes one step, so reaching 3 proves that holding the button repeats it.
  // Messages must be pumped meanwhile for the repeat to run.
  ASSERT_TRUE(PumpUntil([&] { return SendMessage(spin, UDM_GETPOS32, 0, 0) >= 3; }));
  SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, 3));
  const LRESULT stopped = SendMessage(spin, UDM_GETPOS32, 0, 0);
  // Gives a repeat that is still queued its chance to run; without pumping, the comparison below
  // would prove nothing.
  PumpPending();
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), stopped) << "released: no more steps";
}

// Trackbar.

TEST_F(SmallControlsTest, TrackbarKeysStepAndClampToTheRange) {
  HWND slider = host.Add(TRACKBAR_CLASS, TBS_AUTOTICKS, RECT{10, 10, 310, 50}, 7);
  SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(10, 60));
  SendMessage(slider, TBM_SETPAGESIZE, 0, 20);
  SendMessage(slider, TBM_SETLINESIZE, 0, 5);
  SendMessage(slider, TBM_SETPOS, TRUE, 0);
  EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 10) << "clamped to the minimum";
  SetFocus(slider);
  struct Case {
    UINT key;
    int pos;
    WORD code;
  };
  // From 10 a line adds 5 and a page adds 20: 15, 35, 55, then 75 is clamped to 60. VK_UP at the
  // minimum leaves 10 but still reports TB_LINEUP, so a key is reported even when nothing moves.
  const Case cases[] = {{VK_RIGHT, 15, TB_LINEDOWN}, {VK_NEXT, 35, TB_PAGEDOWN}, {VK_NEXT, 55, TB_PAGEDOWN},
                        {VK_NEXT, 60, TB_PAGEDOWN},  {VK_LEFT, 55, TB_LINEUP},   {VK_HOME, 10, TB_TOP},
                        {VK_UP, 10, TB_LINEUP},      {VK_END, 60, TB_BOTTOM}};
  for (const Case& c : cases) {
    host.scrolls.clear();
    Press(c.key);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), c.pos) << c.key;
    // Fatal on failure, because the lines below index both entries.
    ASSERT_EQ(host.scrolls.size(), 2u) << c.key;
    EXPECT_EQ(host.scrolls[0].first, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(LOWORD(host.scrolls[0].second), c.code);
    EXPECT_EQ(LOWORD(host.scrolls[1].second), TB_ENDTRACK) << "the key's release ends it";
  }
  SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 40));
  EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 40) << "a narrower range pulls the position in";
  SendMessage(slider, TBM_SETTICFREQ, 10, 0);
  // The ends of the range count as ticks: 0, 10, 20, 30 and 40 make five.
  EXPECT_EQ(SendMessage(slider, TBM_GETNUMTICS, 0, 0), 5);
}

TEST_F(SmallControlsTest, TrackbarWheelStepsByLinesAndAddsUpFineDeltas) {
  HWND slider = host.Add(TRACKBAR_CLASS, TBS_NOTICKS, RECT{10, 10, 310, 40}, 7);
  SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessage(slider, TBM_SETLINESIZE, 0, 4);
  SendMessage(slider, TBM_SETPOS, TRUE, 50);
  struct Case {
    short delta;
    int pos;
    std::vector<WORD> codes;
  };
  // Turning the wheel forward lowers the position: two notches of 4 take 54 to 46. The two half
  // notches back add up to one line, 46 to 50. Twenty notches would reach 130 and stop at 100,
  // with one TB_LINEDOWN for the whole message rather than one per line.
  const Case cases[] = {{-WHEEL_DELTA, 54, {TB_LINEDOWN, TB_ENDTRACK}},
                        {2 * WHEEL_DELTA, 46, {TB_LINEUP, TB_ENDTRACK}},
                        {-WHEEL_DELTA / 2, 46, {}},  // half a notch: nothing yet
                        {-WHEEL_DELTA / 2, 50, {TB_LINEDOWN, TB_ENDTRACK}},
                        {-20 * WHEEL_DELTA, 100, {TB_LINEDOWN, TB_ENDTRACK}}};
  for (const Case& c : cases) {
    host.scrolls.clear();
    SendMessage(slider, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), c.pos) << c.delta;
    std::vector<WORD> codes;
    for (auto& [message, wParam] : host.scrolls) codes.push_back(LOWORD(wParam));
    EXPECT_EQ(codes, c.codes) << c.delta;
  }
}

TEST_F(SmallControlsTest, TrackbarThumbDragAndChannelPaging) {
  HWND slider = host.Add(TRACKBAR_CLASS, TBS_VERT | TBS_BOTH, RECT{10, 10, 50, 310}, 7);
  SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  RECT thumb;
  SendMessage(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  RECT channel;
  SendMessage(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  EXPECT_LT(channel.right - channel.left, channel.bottom - channel.top) << "a vertical channel";
  // The position is still 0 here, so this is the thumb's centre at the minimum end, and a press
  // there starts a drag instead of paging.
  const POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  SendMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
  // Goes 50 pixels past the end of the channel to show that a drag clamps to the maximum.
  SendMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x, channel.bottom + 50));
  EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 100);
  SendMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(grab.x, channel.bottom + 50));
  std::vector<WORD> codes;
  for (auto& [message, wParam] : host.scrolls) {
    EXPECT_EQ(message, static_cast<UINT>(WM_VSCROLL));
    codes.push_back(LOWORD(wParam));
  }
  // The move reports TB_THUMBTRACK. The release then reports TB_THUMBPOSITION with the final
  // position in its high word, followed by TB_ENDTRACK.
  EXPECT_EQ(codes, (std::vector<WORD>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
  EXPECT_EQ(HIWORD(host.scrolls[1].second), 100);
  // A click on the channel above the thumb pages up.
  host.scrolls.clear();
  Click(slider, POINT{grab.x, channel.top + 5});
  // No page size was set, so the default of a fifth of the range applies: 100 - 20 = 80.
  EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 80);
  EXPECT_EQ(LOWORD(host.scrolls.front().second), TB_PAGEUP);
}

// Progress bar.

TEST_F(SmallControlsTest, ProgressStepsAndClamps) {
  HWND bar = host.Add(PROGRESS_CLASS, PBS_SMOOTH, RECT{10, 10, 210, 30});
  EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 0, 100), MAKELONG(0, 100));
  // Like the range message above, this answers with the value it replaces, so both lines check the
  // defaults: a range of 0 to 100 and a step of 10.
  EXPECT_EQ(SendMessage(bar, PBM_SETSTEP, 30, 0), 10);
  struct Case {
    UINT message;
    WPARAM wParam;
    // The position before the message, which is also what the message returns.
    int before;
    int after;
  };
  // The fourth step would reach 120 and carries the excess of 20 over from the start. PBM_SETPOS
  // clamps instead: 150 becomes 100.
  const Case cases[] = {
      {PBM_STEPIT, 0, 0, 30},     {PBM_STEPIT, 0, 30, 60},
      {PBM_STEPIT, 0, 60, 90},    {PBM_STEPIT, 0, 90, 20},  // past the end it starts over
      {PBM_SETPOS, 150, 20, 100}, {PBM_DELTAPOS, static_cast<WPARAM>(-30), 100, 70},
      {PBM_SETPOS, 0, 70, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(bar, c.message, c.wParam, 0), c.before);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), c.after);
  }
  SendMessage(bar, PBM_SETPOS, 50, 0);
  SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(0, 180, 0));
  UpdateWindow(bar);
  PBRANGE range{};
  // TRUE asks for the low limit as the return value, while the structure receives both limits.
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iHigh, 100);
  // Half of the inside is the bar's colour.
  EXPECT_EQ(Pixel(host.Hwnd(), 10 + 50, 20), RGB(0, 180, 0));
  // The bar is 200 wide and starts at x = 10 in the host, so at position 50 the fill ends near
  // offset 100. Offset 50 lies in the filled half and offset 150 in the empty one.
  EXPECT_EQ(Pixel(host.Hwnd(), 10 + 150, 20), GetSysColor(COLOR_BTNFACE));
}

// Header.

TEST_F(SmallControlsTest, HeaderItemsClickAndDividerTracking) {
  HWND header = host.Add(WC_HEADER, HDS_BUTTONS | HDS_HORZ, RECT{0, 0, 400, 24}, 3);
  for (int i = 0; i < 3; ++i) {
    std::string text = "Column " + std::to_string(i);
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = text.data();
    item.cxy = 100;
    item.fmt = HDF_LEFT | HDF_STRING;
    ASSERT_EQ(SendMessage(header, HDM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item)), i);
  }
  struct Case {
    POINT pt;
    int item;
    UINT flags;
  };
  // Three items of 100 put the edges at 100, 200 and 300. Just past an edge, at 101, the hit still
  // belongs to the divider of the item on its left, and 350 lies beyond the last item.
  const Case cases[] = {{{50, 10}, 0, HHT_ONHEADER},
                        {{101, 10}, 0, HHT_ONDIVIDER},
                        {{250, 10}, 2, HHT_ONHEADER},
                        {{350, 10}, -1, HHT_NOWHERE}};
  for (const Case& c : cases) {
    HDHITTESTINFO info{};
    info.pt = c.pt;
    EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item) << c.pt.x;
    EXPECT_EQ(info.flags, c.flags) << c.pt.x;
  }
  std::vector<int> tracked;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    auto* nm = reinterpret_cast<NMHEADER*>(hdr);
    if (hdr->code == HDN_TRACK) {
      // The width is recorded before it is limited, so `tracked` shows what the header proposed
      // and not what the parent allowed.
      tracked.push_back(nm->pitem->cxy);
      nm->pitem->cxy = std::min(nm->pitem->cxy, 150);  // the parent may limit the width
    }
    return 0;
  };
  // Presses exactly on the first divider, so the proposed width equals the pointer's x: 130, then
  // 190.
  SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
  SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 10));
  SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 10));
  SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(190, 10));
  EXPECT_EQ(tracked, (std::vector<int>{130, 190}));
  HDITEM item{};
  item.mask = HDI_WIDTH;
  SendMessage(header, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  // The proposal of 190 was cut to 150 in the callback, and that limit has to survive the release.
  EXPECT_EQ(item.cxy, 150);
  // The item itself changes only after tracking has ended, so the changing and changed pair
  // follows HDN_ENDTRACK.
  EXPECT_EQ(host.Only({HDN_BEGINTRACK, HDN_ENDTRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED}),
            (std::vector<UINT>{HDN_BEGINTRACK, HDN_ENDTRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED}));
  host.codes.clear();
  // After the drag item 1 spans 150 to 250, so x = 200 is its middle, well away from the dividers.
  Click(header, POINT{200, 10});
  EXPECT_EQ(host.Only({HDN_ITEMCLICK}), (std::vector<UINT>{HDN_ITEMCLICK}));
  RECT r;
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 150);
  RECT parent{0, 0, 400, 300};
  WINDOWPOS pos{};
  HDLAYOUT layout{&parent, &pos};
  // HDM_LAYOUT fills `pos` with the place the header wants and moves the top of `parent` down by
  // the same height, leaving the rest for the content below it.
  ASSERT_TRUE(SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_GT(pos.cy, 10);
  EXPECT_EQ(parent.top, pos.cy);
}

// Status bar.

TEST_F(SmallControlsTest, StatusBarPanesFollowTheParent) {
  // The empty rectangle is deliberate: the bar works out its own place and size from the parent.
  HWND status = host.Add(STATUSCLASSNAME, SBARS_SIZEGRIP, RECT{0, 0, 0, 0}, 9);
  RECT client;
  GetClientRect(host.Hwnd(), &client);
  RECT bar;
  GetWindowRect(status, &bar);
  // Treats the RECT as two points, to move it from screen to host coordinates.
  MapWindowPoints(nullptr, host.Hwnd(), reinterpret_cast<POINT*>(&bar), 2);
  EXPECT_EQ(bar.bottom, client.bottom) << "placed along the bottom";
  EXPECT_EQ(bar.right - bar.left, client.right);
  // Right edges, not widths. The -1 runs the last pane to the end of the bar.
  const int edges[] = {100, 250, -1};
  ASSERT_TRUE(SendMessage(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  EXPECT_EQ(SendMessage(status, SB_GETPARTS, 0, 0), 3);
  // The pane index and the drawing style share wParam. SB_GETTEXT gives the style back in the high
  // word of its result, with the text length in the low word.
  SendMessage(status, SB_SETTEXT, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("Ready"));
  char text[32] = {};
  const LRESULT got = SendMessage(status, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Ready");
  EXPECT_EQ(LOWORD(got), 5);
  EXPECT_EQ(HIWORD(got), SBT_NOBORDERS);
  RECT pane;
  ASSERT_TRUE(SendMessage(status, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&pane)));
  // The pane starts a little after the edge of the one before it, hence greater than 100 and not
  // equal.
  EXPECT_GT(pane.left, 100);
  EXPECT_EQ(pane.right, 250);
  ASSERT_TRUE(SendMessage(status, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&pane)));
  EXPECT_LT(pane.right, bar.right - bar.left) << "the grip keeps its corner";
  // The parent grows: WM_SIZE handed on moves the bar.
  SetWindowPos(host.Hwnd(), nullptr, 0, 0, 700, 600, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(status, WM_SIZE, 0, 0);
  GetClientRect(host.Hwnd(), &client);
  GetWindowRect(status, &bar);
  MapWindowPoints(nullptr, host.Hwnd(), reinterpret_cast<POINT*>(&bar), 2);
  EXPECT_EQ(bar.bottom, client.bottom);
  SendMessage(status, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessage(status, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(host.Count(SBN_SIMPLEMODECHANGE), 1);
  // SB_SIMPLEID addresses the text of simple mode instead of a numbered pane.
  SendMessage(status, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Busy"));
  SendMessage(status, SB_GETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Busy");
}

}  // namespace
