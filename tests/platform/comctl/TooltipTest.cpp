/*
 * Drives the tooltip control through a live host window and checks what a user and the program
 * would notice: visibility, text, position and notifications. Mouse messages that reach the host
 * pass through its onMessage hook, which hands them to the tip with TTM_RELAYEVENT; the tip
 * reports back through the host's onNotify. Tips for the pointer appear on a timer, so tests pump
 * messages until a condition holds, whereas hiding by a message is checked straight after the
 * call. A tool has to be added before the pointer moves over it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"

namespace {

using namespace testing_comctl;

// Tool rectangles are in the host's client coordinates, the same ones MoveTo takes. The two do not
// overlap, and (150, 150), used for leaving a tool, lies in neither.
constexpr RECT kToolA{10, 10, 110, 60};
constexpr RECT kToolB{200, 10, 300, 60};
constexpr RECT kHostRect{100, 100, 500, 400};

class TooltipTest : public ComctlTest {
 protected:
  // A tooltip owned by the host; the host relays its mouse messages as a window of the program
  // does from PreTranslateMessage.
  HWND MakeTip(DWORD style = TTS_ALWAYSTIP) {
    // With WS_POPUP the parent argument names an owner, not a parent, so the tip is not clipped to
    // the host. It starts with no size because the control sizes itself to its text.
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0, host.Hwnd(), nullptr,
                              nullptr, nullptr);
    EXPECT_NE(tip, nullptr);
    // Ten milliseconds instead of the default keeps the tests quick. The reshow delay is set too,
    // since it applies when the pointer goes from one tool straight to another.
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(10, 0));
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_RESHOW, MAKELPARAM(10, 0));
    // The tip handle is captured by value because the hook goes on running after MakeTip has
    // returned.
    host.onMessage = [this, tip](UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
      if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
        MSG msg{host.Hwnd(), message, wParam, lParam, 0, {}};
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
      }
      return false;
    };
    return tip;
  }
  // A tool is identified by hwnd and uId together, so a later TOOLINFO with only those two filled
  // in finds it again. A failed ASSERT leaves just this helper, not the calling test.
  void AddTool(HWND tip, UINT_PTR id, const RECT& rect, LPSTR text, UINT flags = 0) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = host.Hwnd();
    ti.uId = id;
    ti.rect = rect;
    ti.lpszText = text;
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  }
  // Moves the real pointer to a point of the host's client area.
  void MoveTo(POINT client) {
    // Converts the by-value copy in place; the caller's point stays in client coordinates. Pumping
    // afterwards lets the resulting WM_MOUSEMOVE reach the host and, through the hook, the tip.
    ClientToScreen(host.Hwnd(), &client);
    SetCursorPos(client.x, client.y);
    PumpPending();
  }
  static std::string TipText(HWND tip) {
    char buffer[128] = {};
    GetWindowText(tip, buffer, sizeof buffer);
    return buffer;
  }

  Host host{kHostRect};
};

TEST_F(TooltipTest, RelayedMovesShowTheTipAfterTheDelay) {
  HWND tip = MakeTip();
  // LPSTR_TEXTCALLBACK stores no text, so the tip has to ask for it with TTN_GETDISPINFO, which
  // the handler below answers.
  AddTool(tip, 7, kToolA, LPSTR_TEXTCALLBACK);
  std::vector<std::pair<UINT, UINT_PTR>> seen;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    seen.emplace_back(hdr->code, hdr->idFrom);
    EXPECT_EQ(hdr->hwndFrom, tip);
    if (hdr->code == TTN_GETDISPINFO)
      reinterpret_cast<NMTTDISPINFO*>(hdr)->lpszText = const_cast<LPSTR>("Delete the photo");
    return 0;
  };
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  MoveTo(POINT{50, 30});
  ASSERT_TRUE(PumpUntil([&] { return host.Count(TTN_SHOW) > 0; }));
  // Comparing the whole list also fixes the order: the text is asked for once, before the show is
  // announced, and both carry the tool's id 7.
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, UINT_PTR>>{{TTN_GETDISPINFO, 7}, {TTN_SHOW, 7}}));
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(TipText(tip), "Delete the photo");
  // For a pop-up window GetParent returns the owner.
  EXPECT_EQ(GetParent(tip), host.Hwnd()) << "a top-level pop-up owned by the host";
  RECT r;
  GetWindowRect(tip, &r);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_GT(r.top, cursor.y) << "below the pointer";
  TOOLINFO current{};
  current.cbSize = sizeof current;
  EXPECT_TRUE(SendMessage(tip, TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&current)));
  EXPECT_EQ(current.uId, 7u);

  // Leaving the tool takes the tip away.
  MoveTo(POINT{150, 150});
  // No waiting here: the tip is hidden while MoveTo pumps the move, not by a later timer.
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(host.Count(TTN_POP), 1);
}

TEST_F(TooltipTest, AClickHidesTheTipUntilThePointerLeavesTheTool) {
  HWND tip = MakeTip();
  AddTool(tip, 1, kToolA, const_cast<LPSTR>("first"));
  AddTool(tip, 2, kToolB, const_cast<LPSTR>("second"));
  std::vector<UINT_PTR> shown;
  host.onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == TTN_SHOW) shown.push_back(hdr->idFrom);
    return 0;
  };
  MoveTo(POINT{50, 30});
  ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
  // Sent rather than posted, so the hook has relayed the click by the time the call returns.
  SendMessage(host.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 30));
  EXPECT_FALSE(IsWindowVisible(tip));
  MoveTo(POINT{52, 32});  // still over the first tool
  MoveTo(POINT{250, 30});
  ASSERT_TRUE(PumpUntil([&] { return shown.size() > 1; }));
  // A second 1 in the list would mean the small move inside the first tool had brought its tip
  // back after the click.
  EXPECT_EQ(shown, (std::vector<UINT_PTR>{1, 2})) << "the first tool stayed quiet";
  EXPECT_EQ(TipText(tip), "second");
}

// A modal window over the tool's window disables it: a tip shown goes, one about to show stays
// away, even with the pointer still over the tool (and TTS_ALWAYSTIP).
TEST_F(TooltipTest, AModalWindowOverTheToolTakesTheTipAway) {
  HWND tip = MakeTip();
  AddTool(tip, 1, kToolA, const_cast<LPSTR>("first"));
  MoveTo(POINT{50, 30});
  ASSERT_TRUE(PumpUntil([&] { return host.Count(TTN_SHOW) > 0; }));
  // Disabling the host is what a modal dialog does to its owner, so no real dialog is needed.
  EnableWindow(host.Hwnd(), FALSE);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); })) << "the shown tip stayed";
  EXPECT_EQ(host.Count(TTN_POP), 1);

  // The modal window comes while the show timer runs.
  EnableWindow(host.Hwnd(), TRUE);
  MoveTo(POINT{150, 150});
  // With the 10 ms delay the tip could show before the host is disabled. 100 ms leaves the timer
  // still running at that point.
  SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(100, 0));
  SendMessage(tip, TTM_SETDELAYTIME, TTDT_RESHOW, MAKELPARAM(100, 0));
  MoveTo(POINT{50, 30});
  EnableWindow(host.Hwnd(), FALSE);
  // A timer of the host's that ends after the tip's: its turn comes after the tip's has passed.
  bool later = false;
  // The old hook is kept and called from the new one, so the tip still gets its mouse messages
  // while the test watches for timer 99.
  auto relay = host.onMessage;
  host.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_TIMER && wParam == 99) later = true;
    return relay(message, wParam, lParam, result);
  };
  // 400 ms against the tip's 100 ms: once this timer arrives, a tip that was going to show would
  // have done so.
  SetTimer(host.Hwnd(), 99, 400, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return later; }));
  KillTimer(host.Hwnd(), 99);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(host.Count(TTN_SHOW), 1) << "no second show";
  EnableWindow(host.Hwnd(), TRUE);
}

// A modal window disables its owner, which may own the tool's window rather than be it (a bar
// floating over the main window): the tip goes all the same, shown for the pointer or tracked.
TEST_F(TooltipTest, AModalWindowOverTheToolsOwnerTakesTheTipAway) {
  struct Case {
    const char* name;
    bool tracked;
    bool disableBar;  // the tool's own window rather than its owner
  };
  const Case kCases[] = {
      {"the pointer's tip, the bar's owner disabled", false, false},
      {"a tracked tip, the bar's owner disabled", true, false},
      {"a tracked tip, the bar disabled", true, true},
  };
  HWND tip = MakeTip();
  // The bar is a pop-up owned by the host, placed in screen coordinates. It covers x 150 to 350
  // and y 450 to 510, so the pointer at (250, 480) is in its middle.
  HWND bar = CreateWindowEx(0, WC_STATIC, "bar", WS_POPUP | WS_VISIBLE | SS_NOTIFY, 150, 450, 200, 60,
                            host.Hwnd(), nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND makes uId a window handle: the whole bar is the tool and no rectangle is given.
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = host.Hwnd();
  ti.uId = reinterpret_cast<UINT_PTR>(bar);
  ti.lpszText = const_cast<LPSTR>("Fade");
  ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  for (const Case& c : kCases) {
    SetCursorPos(250, 480);
    PumpPending();
    // Both messages show the tip without the delay timer, which is why its visibility is asserted
    // with no pumping.
    if (c.tracked)
      SendMessage(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    else
      SendMessage(tip, TTM_POPUP, 0, 0);
    ASSERT_TRUE(IsWindowVisible(tip)) << c.name;
    HWND disabled = c.disableBar ? bar : host.Hwnd();
    EnableWindow(disabled, FALSE);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); })) << c.name << ": the tip stayed";
    // The cases share one tip and one bar, so each must leave the windows enabled and tracking off
    // for the next.
    EnableWindow(disabled, TRUE);
    if (c.tracked) SendMessage(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  }
  DestroyWindow(bar);
}

TEST_F(TooltipTest, SubclassedToolWindowsNeedNoRelay) {
  HWND tip = MakeTip();
  // Without the relay, mouse moves can reach the tip only through the subclassing that
  // TTF_SUBCLASS asks for.
  host.onMessage = nullptr;
  // SS_NOTIFY matters: a plain static control is transparent to the mouse, and the moves would go
  // to the host instead.
  HWND button = host.Add(WC_STATIC, SS_NOTIFY, RECT{20, 100, 120, 130}, 5, 0, "button");
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = host.Hwnd();
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  ti.lpszText = const_cast<LPSTR>("Play");
  ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  MoveTo(POINT{60, 115});
  ASSERT_TRUE(PumpUntil([&] { return host.Count(TTN_SHOW) > 0; }));
  EXPECT_EQ(TipText(tip), "Play");
  SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST_F(TooltipTest, MaxWidthWrapsAndTextUpdatesWhileShown) {
  HWND tip = MakeTip();
  const char* text = "A rather long tip that needs more than one line";
  AddTool(tip, 1, kToolA, const_cast<LPSTR>(text));
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = host.Hwnd();
  ti.uId = 1;
  const LRESULT oneLine = SendMessage(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&ti));
  // The message returns the previous limit, and -1 means there was none, so the size measured
  // before is that of a single line.
  EXPECT_EQ(SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 80), -1);
  const LRESULT wrapped = SendMessage(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_LT(LOWORD(wrapped), LOWORD(oneLine));
  EXPECT_LE(LOWORD(wrapped), 80 + 10);
  // Height must grow by at least half: a single-line bubble 20 high has to become 30 or more.
  EXPECT_GE(HIWORD(wrapped), 3 * HIWORD(oneLine) / 2);
  MoveTo(POINT{50, 30});
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  ti.lpszText = const_cast<LPSTR>("Short");
  SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(TipText(tip), "Short");
  char buffer[80] = {};
  // TOOLINFO has no field for the buffer's length, so the buffer must be big enough for the tool's
  // text.
  ti.lpszText = buffer;
  ASSERT_TRUE(SendMessage(tip, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_STREQ(buffer, "Short");
}

TEST_F(TooltipTest, BalloonsHaveAStemTowardsThePointer) {
  HWND tip = MakeTip(TTS_ALWAYSTIP | TTS_BALLOON);
  AddTool(tip, 1, kToolA, const_cast<LPSTR>("Balloon"));
  MoveTo(POINT{50, 30});
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  // GetWindowRgn copies into a region that already exists, so an empty one is made first, and the
  // test has to delete it.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(tip, shape), ERROR);
  RECT window;
  GetWindowRect(tip, &window);
  POINT cursor;
  GetCursorPos(&cursor);
  ASSERT_GE(window.top, cursor.y) << "the balloon hangs below the pointer";
  // The stem reaches the top edge near the pointer; the rounded corners are cut away.
  const int stemX = cursor.x - window.left;
  // Region points count from the window's top left corner. With the pointer at x 300 and the
  // window's left at 280, stemX is 20: at row 3, x 21 is inside the stem and x 28 is already
  // outside it.
  EXPECT_TRUE(PtInRegion(shape, stemX + 1, 3));
  EXPECT_FALSE(PtInRegion(shape, stemX + 8, 3));
  EXPECT_FALSE(PtInRegion(shape, 0, 0));
  EXPECT_FALSE(PtInRegion(shape, window.right - window.left - 1, window.bottom - window.top - 1));
  DeleteObject(shape);
}

TEST_F(TooltipTest, TrackingTipsShowWhereTheyArePut) {
  HWND tip = MakeTip();
  // An empty rectangle will do, since a tracking tip is shown by message. TTF_ABSOLUTE puts its
  // corner exactly at the given screen point.
  AddTool(tip, 3, RECT{}, const_cast<LPSTR>("Tracking"), TTF_TRACK | TTF_ABSOLUTE);
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = host.Hwnd();
  ti.uId = 3;
  // The position is set before activation, so the tip first appears in the right place.
  SendMessage(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 200));
  SendMessage(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);
  SendMessage(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(320, 240));
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 320);
  EXPECT_EQ(r.top, 240);
  MoveTo(POINT{50, 30});  // relayed moves leave a tracking tip alone
  EXPECT_TRUE(IsWindowVisible(tip));
  SendMessage(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(TooltipTest, InactiveTooltipsStayHidden) {
  HWND tip = MakeTip();
  AddTool(tip, 1, kToolA, const_cast<LPSTR>("never"));
  AddTool(tip, 2, kToolB, const_cast<LPSTR>("later"));
  SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
  MoveTo(POINT{50, 30});
  SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
  MoveTo(POINT{250, 30});
  ASSERT_TRUE(PumpUntil([&] { return host.Count(TTN_SHOW) > 0; }));
  EXPECT_EQ(TipText(tip), "later");
  // One show in all: the move over the first tool, made while the control was inactive, brought up
  // nothing even after it was activated again.
  EXPECT_EQ(host.Count(TTN_SHOW), 1);
  SendMessage(tip, TTM_POP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  // The index counts from zero: 1 is the second tool, with id 2, and 2 is past the end, so the
  // next call fails.
  EXPECT_TRUE(SendMessage(tip, TTM_ENUMTOOLS, 1, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(ti.uId, 2u);
  EXPECT_FALSE(SendMessage(tip, TTM_ENUMTOOLS, 2, reinterpret_cast<LPARAM>(&ti)));
}

}  // namespace
