/*
 * Feeds made-up mouse and keyboard events into the window system and checks which windows get
 * which messages, in what order and with what parameters. Injected events wait until PumpPending
 * runs the thread's message loop; the test windows then log what reaches them in the shared
 * Recorder, which the checks read back. A typical test makes its windows, pumps to get their
 * creation out of the way, clears the Recorder, injects, pumps again and compares. Key, button,
 * pointer and hook state belongs to the thread or the system rather than to one test, so the
 * fixture releases the input and the hook tests unhook themselves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Recorder.h"
#include "UiThread.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Event.h"
#include "platform/user/MessageBox.h"

using namespace testing_user;
using pictavo::user::InjectKey;
using pictavo::user::InjectMouseButton;
using pictavo::user::InjectMouseMove;
using pictavo::user::KeyInput;
using pictavo::user::MouseButton;

namespace {

// Adds input helpers to the window fixture and puts the injected input state back to rest after
// each test.
class Input : public UserTest {
 protected:
  // An ASSERT_ that fails between a press and its release leaves the test body early, so what is
  // still down is read from GetAsyncKeyState instead of being assumed. The release must come
  // before the base teardown, while the message loop can still deliver it.
  void TearDown() override {
    // Leave no key or button down for the next test.
    for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
      if (GetAsyncKeyState(static_cast<int>(vk)) < 0) InjectKey({vk, false});
    for (MouseButton b : {MouseButton::kLeft, MouseButton::kRight})
      if (GetAsyncKeyState(b == MouseButton::kLeft ? VK_LBUTTON : VK_RBUTTON) < 0)
        InjectMouseButton(b, false);
    // This point lies to the right of and below the window rectangles used in these tests, so the
    // next test's windows do not open under the pointer.
    InjectMouseMove(POINT{1279, 799});
    PumpPending();
    UserTest::TearDown();
  }

  // The move comes first because a button event carries no position of its own and lands where the
  // pointer was last put. All three events are queued before the single pump, so a handler of the
  // press already has the release waiting behind it.
  void Click(POINT pt, MouseButton button = MouseButton::kLeft) {
    InjectMouseMove(pt);
    InjectMouseButton(button, true);
    InjectMouseButton(button, false);
    PumpPending();
  }
  void Key(UINT vk) {
    InjectKey({vk, true});
    InjectKey({vk, false});
    PumpPending();
  }
};

// Looks at the entries of all windows, in the order recorded, so a caller can also notice a
// message that went to the wrong window.
std::vector<Entry> MouseEntries(std::initializer_list<UINT> kinds) {
  std::vector<Entry> out;
  for (const Entry& e : Recorder::Get().Entries())
    if (std::find(kinds.begin(), kinds.end(), e.message) != kinds.end()) out.push_back(e);
  return out;
}

TEST_F(Input, MouseMessagesGoWhereTheHitTestSays) {
  HWND top = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 400});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 110}, top);
  HWND see = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{120, 10, 170, 60}, top);
  HWND off = MakeWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, RECT{10, 120, 60, 170}, top);
  // HTTRANSPARENT tells the hit test to go on to the window of the same thread that lies beneath,
  // here the parent.
  Recorder::Get().Handle(see, WM_NCHITTEST, [](HWND, WPARAM, LPARAM) -> LRESULT { return HTTRANSPARENT; });
  PumpPending();
  // The frame takes up part of the window rectangle, so the client origin is asked for, not
  // assumed to be (100, 100). The child rectangles are relative to it: origin + (130, 20) falls in
  // the transparent child at 120..170 by 10..60.
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  struct Case {
    POINT screen;
    HWND hwnd;
    UINT message;
    WPARAM wParam;
  };
  // The last two points are plain screen positions on the frame: (200, 110) is 10 pixels below the
  // top edge, in the caption, and (101, 300) is 1 pixel inside the left edge, in the sizing
  // border.
  const Case cases[] = {
      {{origin.x + 20, origin.y + 30}, child, WM_MOUSEMOVE, 0},
      {{origin.x + 130, origin.y + 20}, top, WM_MOUSEMOVE, 0},  // through the transparent child
      {{origin.x + 20, origin.y + 130}, top, WM_MOUSEMOVE, 0},  // the disabled child leaves it to its parent
      {{200, 110}, top, WM_NCMOUSEMOVE, HTCAPTION},
      {{101, 300}, top, WM_NCMOUSEMOVE, HTLEFT},
  };
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    InjectMouseMove(c.screen);
    PumpPending();
    const auto moves = MouseEntries({WM_MOUSEMOVE, WM_NCMOUSEMOVE});
    // Exactly one move over all windows proves that no second window was told as well. It has to
    // be an ASSERT because moves[0] is read next.
    ASSERT_EQ(moves.size(), 1u) << c.screen.x << "," << c.screen.y;
    EXPECT_EQ(moves[0].hwnd, c.hwnd);
    EXPECT_EQ(moves[0].message, c.message);
    // A non-client move carries the hit-test code in wParam and screen coordinates in lParam,
    // while a client move carries coordinates relative to the window that receives it.
    if (c.message == WM_NCMOUSEMOVE) {
      EXPECT_EQ(moves[0].wParam, c.wParam);
      EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), c.screen.x);
    } else {
      POINT local = c.screen;
      ScreenToClient(c.hwnd, &local);
      EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), local.x);
      EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), local.y);
    }
  }
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndTheSamePlace) {
  struct Case {
    const char* className;
    int secondDx;
    std::vector<UINT> presses;
  };
  // A double click uses up its pair, so three presses in one place give down, double, down. With
  // the second press 10 pixels away the first pair fails, and the third press at 260 pairs with
  // the second. The plain class has no double-click style and gets three single presses.
  const Case cases[] = {
      {RecorderClass(), 0, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
      {RecorderClass(), 10, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
      {PlainRecorderClass(), 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
  };
  for (const Case& c : cases) {
    // A new window for each case keeps the cases apart: the first case ends with a single press at
    // (250, 250) and the next one starts there, yet that press must not count as the second of a
    // pair.
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{200, 200, 300, 300}, nullptr, 0, 0, c.className);
    PumpPending();
    Recorder::Get().Clear();
    Click(POINT{250, 250});
    Click(POINT{250 + c.secondDx, 250});
    Click(POINT{250 + c.secondDx, 250});
    EXPECT_EQ(Recorder::Get().Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), c.presses)
        << c.className << c.secondDx;
    DestroyWindow(w);
  }
}

TEST_F(Input, ButtonsCarryKeyFlags) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{200, 200, 300, 300});
  PumpPending();
  // Ctrl goes down before the button so that the press carries MK_CONTROL. MK_LBUTTON is there
  // too, since the flags include the button being pressed.
  InjectKey({VK_CONTROL, true});
  InjectMouseMove(POINT{210, 220});
  InjectMouseButton(MouseButton::kLeft, true);
  PumpPending();
  Entry down{};
  ASSERT_TRUE(Recorder::Get().Last(w, WM_LBUTTONDOWN, &down));
  EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL));
  // A popup without a border has its client origin at the window's corner: 210 - 200 = 10 and 220
  // - 200 = 20.
  EXPECT_EQ(down.lParam, MAKELPARAM(10, 20));
  // The high bit of the SHORT means down, so a key that is down reads as negative and one that is
  // up as zero or more.
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  InjectMouseButton(MouseButton::kLeft, false);
  InjectKey({VK_CONTROL, false});
  PumpPending();
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

TEST_F(Input, CaptureTakesTheMouseFromEveryOtherWindow) {
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{300, 100, 400, 200});
  PumpPending();
  // SetCapture returns the window that held the capture before, which is null the first time and a
  // when b takes over below.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  Recorder::Get().Clear();
  InjectMouseMove(POINT{350, 150});
  PumpPending();
  Entry move{};
  ASSERT_TRUE(Recorder::Get().Last(a, WM_MOUSEMOVE, &move));
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 250);  // a's client coordinates, outside it
  EXPECT_EQ(Recorder::Get().Count(b, WM_MOUSEMOVE), 0);
  // While the mouse is captured no window is asked to set the cursor.
  EXPECT_EQ(Recorder::Get().Count(a, WM_SETCURSOR), 0);
  EXPECT_EQ(SetCapture(b), a);
  Entry changed{};
  ASSERT_TRUE(Recorder::Get().Last(a, WM_CAPTURECHANGED, &changed));
  // WM_CAPTURECHANGED goes to the window that loses the capture, and its lParam names the one that
  // gains it.
  EXPECT_EQ(reinterpret_cast<HWND>(changed.lParam), b);
  EXPECT_TRUE(ReleaseCapture());
  // No pump stands between the release and this check: the message is sent directly, not posted.
  EXPECT_EQ(Recorder::Get().Count(b, WM_CAPTURECHANGED), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A window that gave the capture back learns nothing new, but the window under the pointer is
// told where it rests, as after a real move: a hover that ended while the mouse was captured
// shows without another move.
TEST_F(Input, ReleasingTheCaptureTellsTheWindowUnderThePointer) {
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{300, 100, 400, 200});
  PumpPending();
  const struct {
    const char* what;
    POINT at;
    HWND told;  // null: nobody gets a move
  } cases[] = {
      {"the pointer on another window", {350, 150}, b},
      {"the pointer on the capturing window", {150, 150}, nullptr},
  };
  for (const auto& c : cases) {
    // The pointer is moved while a holds the capture, so b has not heard of it yet. Clearing after
    // that move leaves only what the release itself brings about.
    SetCapture(a);
    InjectMouseMove(c.at);
    PumpPending();
    Recorder::Get().Clear();
    EXPECT_TRUE(ReleaseCapture());
    PumpPending();
    EXPECT_EQ(Recorder::Get().Count(a, WM_MOUSEMOVE), 0) << c.what;
    EXPECT_EQ(Recorder::Get().Count(b, WM_MOUSEMOVE), c.told == b ? 1 : 0) << c.what;
    Entry move{};
    if (c.told == b && Recorder::Get().Last(b, WM_MOUSEMOVE, &move)) {
      // Window b starts at (300, 100), so the pointer at (350, 150) is (50, 50) in its client
      // coordinates.
      EXPECT_EQ(GET_X_LPARAM(move.lParam), 50) << c.what;
      EXPECT_EQ(GET_Y_LPARAM(move.lParam), 50) << c.what;
    }
  }
}

TEST_F(Input, AClickActivatesAnInactiveWindowUnlessItSaysNo) {
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{300, 100, 400, 200});
  PumpPending();
  // The window shown last is the active one, which makes a the inactive window to click on.
  ASSERT_EQ(GetActiveWindow(), b);
  // The move is pumped and cleared away beforehand, so the WM_SETCURSOR in the list below comes
  // from the press and not from the pointer arriving.
  InjectMouseMove(POINT{150, 150});
  PumpPending();
  Recorder::Get().Clear();
  InjectMouseButton(MouseButton::kLeft, true);
  PumpPending();
  EXPECT_EQ(GetActiveWindow(), a);
  // The order matters to programs: the window is first asked whether it wants to be activated,
  // then activated, then asked for its cursor, and only then gets the press.
  EXPECT_EQ(Recorder::Get().Messages(a, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}));
  Entry activate{};
  ASSERT_TRUE(Recorder::Get().Last(a, WM_ACTIVATE, &activate));
  // Only the low word tells how the window was activated; the high word holds the minimized state.
  EXPECT_EQ(LOWORD(activate.wParam), WA_CLICKACTIVE);
  InjectMouseButton(MouseButton::kLeft, false);
  // MA_NOACTIVATEANDEAT refuses the activation and drops the press as well. The release is not
  // covered by that answer, so b still gets one WM_LBUTTONUP without a WM_LBUTTONDOWN.
  Recorder::Get().Handle(b, WM_MOUSEACTIVATE,
                         [](HWND, WPARAM, LPARAM) -> LRESULT { return MA_NOACTIVATEANDEAT; });
  Recorder::Get().Clear();
  Click(POINT{350, 150});
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Recorder::Get().Count(b, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Recorder::Get().Count(b, WM_LBUTTONUP), 1);
}

TEST_F(Input, TheFrameMovesSizesAndClosesTheWindow) {
  HWND w = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
  PumpPending();
  // Moving and sizing run in a modal loop that starts with the press and ends with the release.
  // The whole drag is queued before the pump so that this loop finds its end; pumping after the
  // press alone could leave it waiting for input.
  auto drag = [](POINT from, POINT to) {
    InjectMouseMove(from);
    InjectMouseButton(MouseButton::kLeft, true);
    InjectMouseMove(to);
    InjectMouseButton(MouseButton::kLeft, false);
    PumpPending();
  };
  // The pointer travels (50, 50), so both corners shift by that: (100, 100, 400, 300) becomes
  // (150, 150, 450, 350).
  drag(POINT{200, 110}, POINT{250, 160});  // by the caption
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r, (RECT{150, 150, 450, 350}));
  EXPECT_EQ(Recorder::Get().Messages(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
  // The right edge of a RECT lies outside the window, so 449 is the last column of a window ending
  // at 450. Dragging it by 30 moves only that edge, to 480.
  drag(POINT{449, 250}, POINT{479, 250});  // by the right border
  GetWindowRect(w, &r);
  EXPECT_EQ(r, (RECT{150, 150, 480, 350}));
  // The hit test is checked before the click, so a failure tells a misplaced close box from one
  // that does not close. With the edge at 480 the point is (468, 160).
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(r.right - 12, r.top + 10)), HTCLOSE);
  Click(POINT{r.right - 12, r.top + 10});
  EXPECT_FALSE(IsWindow(w));
}

// A window with only one of the two boxes shows both, as the platform does; a click on the one it
// left out changes nothing, while the other works.
TEST_F(Input, ACaptionBoxTheStyleLeavesOutDoesNothing) {
  struct Case {
    DWORD boxes;
    bool maximizes, minimizes;
  };
  // The flags give the expected effect of a click on the maximize box and the minimize box, for a
  // window having the styles on the left.
  const Case kCases[] = {{WS_MINIMIZEBOX, false, true},
                         {WS_MAXIMIZEBOX, true, false},
                         {WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, true}};
  for (const Case& c : kCases) {
    for (const UINT box : {HTMAXBUTTON, HTMINBUTTON}) {
      HWND w =
          MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | c.boxes, RECT{100, 100, 400, 300});
      PumpPending();
      RECT before;
      GetWindowRect(w, &before);
      // The box's place on the caption, found as the pointer finds it.
      POINT at{-1, before.top + 10};
      // Walks left from the right edge until the hit test first names the wanted box, which is its
      // rightmost column, then steps 4 pixels further in so the click does not sit on the edge. If
      // the box starts at x = 340, the click goes to 336. Setting at.x also ends the loop.
      for (int x = before.right - 1; x > before.left && at.x < 0; --x)
        if (SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(x, at.y)) == static_cast<LRESULT>(box)) at.x = x - 4;
      ASSERT_GE(at.x, 0) << c.boxes << " " << box;
      Click(at);
      const bool acted = box == HTMAXBUTTON ? IsZoomed(w) != FALSE : IsIconic(w) != FALSE;
      EXPECT_EQ(acted, box == HTMAXBUTTON ? c.maximizes : c.minimizes) << c.boxes << " " << box;
      // A click that works leaves the window maximized or minimized, so the next case needs a new
      // one in the normal state and place.
      DestroyWindow(w);
      PumpPending();
    }
  }
}

TEST_F(Input, RightButtonUpAsksForAContextMenuUpTheParents) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, top);
  PumpPending();
  Recorder::Get().Clear();
  // The child covers 110 to 160 on the screen both ways, so the click lands in it.
  Click(POINT{120, 130}, MouseButton::kRight);
  Entry menu{};
  ASSERT_TRUE(Recorder::Get().Last(top, WM_CONTEXTMENU, &menu));
  // Default handling passes the request on to the parent, but wParam still names the window that
  // was clicked, and the point stays in screen coordinates.
  EXPECT_EQ(reinterpret_cast<HWND>(menu.wParam), child);
  EXPECT_EQ(menu.lParam, MAKELPARAM(120, 130));
  EXPECT_EQ(Recorder::Get().Count(child, WM_CONTEXTMENU), 1);
}

TEST_F(Input, TheMenuKeyAndShiftF10AskTheFocusForAContextMenuAtNoPoint) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, top);
  PumpPending();
  SetFocus(child);
  // A held F10 asks only once, and Ctrl together with Shift+F10 does not ask at all.
  const struct {
    std::vector<KeyInput> keys;
    int menus;
  } cases[] = {
      {{{VK_APPS, true}, {VK_APPS, false}}, 1},
      {{{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}, 1},
      {{{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}, 1},  // held
      {{{VK_CONTROL, true},
        {VK_SHIFT, true},
        {VK_F10, true},
        {VK_F10, false},
        {VK_SHIFT, false},
        {VK_CONTROL, false}},
       0},
      {{{'A', true}, {'A', false}}, 0},
  };
  for (const auto& c : cases) {
    Recorder::Get().Clear();
    for (const KeyInput& k : c.keys) InjectKey(k);
    PumpPending();
    EXPECT_EQ(Recorder::Get().Count(child, WM_CONTEXTMENU), c.menus);
    Entry menu{};
    if (c.menus == 0) continue;
    ASSERT_TRUE(Recorder::Get().Last(top, WM_CONTEXTMENU, &menu));
    EXPECT_EQ(reinterpret_cast<HWND>(menu.wParam), child);
    // A lParam of -1 stands for a request from the keyboard, which has no pointer position; a
    // program then picks the place for its menu itself.
    EXPECT_EQ(menu.lParam, static_cast<LPARAM>(-1));
  }
}

// F1 asks for help about the focused window, once per press, and help goes up the parents to the
// top-level window (where the class library makes its help command of it).
TEST_F(Input, F1AsksForHelpAboutTheFocusUpItsParents) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  // 1234 is the child's control ID, which has to come back in the HELPINFO that the top window
  // receives.
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, top, 0, 1234);
  PumpPending();
  SetFocus(child);
  int helpedId = 0;
  HWND helpedWindow = nullptr;
  // The HELPINFO belongs to the sender and is only good during the message, so the handler copies
  // the values out for the checks that follow the pump.
  Recorder::Get().Handle(top, WM_HELP, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    helpedId = info->iCtrlId;
    helpedWindow = static_cast<HWND>(info->hItemHandle);
    return TRUE;
  });
  // Shift does not keep F1 from asking for help, but Ctrl does.
  const struct {
    std::vector<KeyInput> keys;
    int helps;
  } cases[] = {
      {{{VK_F1, true}, {VK_F1, false}}, 1},
      {{{VK_F1, true}, {VK_F1, true}, {VK_F1, true}, {VK_F1, false}}, 1},  // held: no repeats
      {{{VK_SHIFT, true}, {VK_F1, true}, {VK_F1, false}, {VK_SHIFT, false}}, 1},
      {{{VK_CONTROL, true}, {VK_F1, true}, {VK_F1, false}, {VK_CONTROL, false}}, 0},
      {{{VK_F2, true}, {VK_F2, false}}, 0},
  };
  for (const auto& c : cases) {
    Recorder::Get().Clear();
    // Reset for each case, so that an ID left over from the case before cannot satisfy the check.
    helpedId = 0;
    for (const KeyInput& k : c.keys) InjectKey(k);
    PumpPending();
    EXPECT_EQ(Recorder::Get().Count(top, WM_HELP), c.helps);
    if (c.helps == 0) continue;
    EXPECT_EQ(Recorder::Get().Count(child, WM_HELP), 1);
    EXPECT_EQ(helpedId, 1234);
    EXPECT_EQ(helpedWindow, child);
  }
}

// The wheel goes to the window under the pointer (disabled controls passed over) and up its
// parents; to the focus while the mouse is captured or when nothing of the thread lies there.
TEST_F(Input, TheWheelGoesUnderThePointerElseToTheFocusAndUpItsParents) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  HWND focused = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, top);
  HWND other = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{100, 100, 150, 150}, top);
  HWND off = MakeWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, RECT{10, 100, 60, 150}, top);
  PumpPending();
  SetFocus(focused);
  struct Case {
    const char* what;
    POINT at;
    bool captured;
    int focusedCount, otherCount, offCount, topCount;
  };
  // The top window counts one message in every row because the wheel ends up there either directly
  // or passed on by a child. On the screen the other control covers 200 to 250 both ways, which
  // holds (225, 225), and the disabled one covers 110 to 160 by 200 to 250, which holds (130,
  // 225).
  const Case cases[] = {
      {"over another control", {225, 225}, false, 0, 1, 0, 1},
      {"over the window itself", {280, 120}, false, 0, 0, 0, 1},
      {"over a disabled control", {130, 225}, false, 0, 0, 0, 1},
      {"outside the thread's windows", {600, 500}, false, 1, 0, 0, 1},
      {"while the mouse is captured", {225, 225}, true, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    if (c.captured) SetCapture(focused);
    InjectMouseMove(c.at);
    PumpPending();
    Recorder::Get().Clear();
    // The wheel event brings no position; it happens where the last injected move put the pointer.
    pictavo::user::InjectMouseWheel(-WHEEL_DELTA);
    PumpPending();
    // Given back before the checks, so the capture does not reach into whatever runs next.
    if (c.captured) ReleaseCapture();
    EXPECT_EQ(Recorder::Get().Count(focused, WM_MOUSEWHEEL), c.focusedCount) << c.what;
    EXPECT_EQ(Recorder::Get().Count(other, WM_MOUSEWHEEL), c.otherCount) << c.what;
    EXPECT_EQ(Recorder::Get().Count(off, WM_MOUSEWHEEL), c.offCount) << c.what;
    EXPECT_EQ(Recorder::Get().Count(top, WM_MOUSEWHEEL), c.topCount) << c.what;
    Entry wheel{};
    if (Recorder::Get().Last(top, WM_MOUSEWHEEL, &wheel)) {
      // The wheel distance is signed but HIWORD is not: -120 would read as 65416 without the cast.
      EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel.wParam)), -WHEEL_DELTA) << c.what;
      EXPECT_EQ(wheel.lParam, MAKELPARAM(c.at.x, c.at.y)) << c.what;
    }
  }
}

TEST_F(Input, TheCursorFollowsTheHitTest) {
  HWND w = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 300, 300});
  PumpPending();
  struct Case {
    POINT screen;
    LPCSTR cursor;
  };
  // The points are the client area, 1 pixel inside the left border, 1 pixel inside the top border,
  // and the last pixel of the bottom right corner, where sizing runs diagonally.
  const Case cases[] = {{{200, 200}, IDC_ARROW},
                        {{101, 200}, IDC_SIZEWE},
                        {{200, 101}, IDC_SIZENS},
                        {{299, 299}, IDC_SIZENWSE}};
  for (const Case& c : cases) {
    InjectMouseMove(c.screen);
    PumpPending();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.screen.x << "," << c.screen.y;
  }
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  const auto previous = SetClassLongPtr(w, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(wait));
  // The window is asked for its cursor when the pointer moves, so a small move inside the client
  // area brings the new class cursor into use.
  InjectMouseMove(POINT{201, 201});
  PumpPending();
  EXPECT_EQ(GetCursor(), wait);
  // 32514 is the number behind IDC_WAIT.
  EXPECT_EQ(pictavo::user::StandardCursorId(wait), 32514u);
  // The cursor belongs to the window class, not to this window, so later windows of the class
  // would show the wait cursor if it were not put back.
  SetClassLongPtr(w, GCLP_HCURSOR, static_cast<LONG_PTR>(previous));
}

TEST_F(Input, StandardCursorsAreSharedWithTheirHotSpots) {
  struct Case {
    LPCSTR id;
    DWORD x, y;
  };
  const Case cases[] = {{IDC_ARROW, 0, 0}, {IDC_IBEAM, 4, 8}, {IDC_SIZEWE, 12, 12}, {IDC_HAND, 6, 0}};
  for (const Case& c : cases) {
    HCURSOR cursor = LoadCursor(nullptr, c.id);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(LoadCursor(nullptr, c.id), cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // The same structure describes icons and cursors; fIcon is false for a cursor, and only then
    // does the hot spot come from the cursor itself.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, c.x);
    EXPECT_EQ(info.yHotspot, c.y);
    // GetIconInfo hands out new copies of the two bitmaps, which the caller has to delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyCursor(cursor));  // a shared cursor stays
    EXPECT_EQ(LoadCursor(nullptr, c.id), cursor);
  }
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

TEST_F(Input, KeysGoToTheFocusAndTranslateIntoCharacters) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  HWND edit = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, top);
  PumpPending();
  SetFocus(edit);
  // One row: the keys to inject, the key messages expected in order, and the wParam values of the
  // character messages among them.
  struct Case {
    std::vector<KeyInput> keys;
    std::vector<UINT> messages;
    std::vector<WPARAM> chars;
  };
  // Ctrl+C gives the control character 3, the low five bits of 'C' (0x43). Alt turns the messages
  // into their WM_SYS forms, unless the text comes as a VK_PACKET not marked as typed with Alt,
  // which stays an ordinary WM_CHAR. The B row sets the fourth value of the key, and its press
  // then makes no character. After Ctrl+Alt the releases differ: Alt goes up as WM_SYSKEYUP, Ctrl,
  // by then alone, as WM_KEYUP.
  const Case cases[] = {
      {{{'A', true}, {'A', false}}, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, {'a'}},
      {{{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}},
       {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP},
       {'A'}},
      {{{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}},
       {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP},
       {3}},
      {{{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}},
       {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP},
       {'f'}},
      {{{VK_PACKET, true, U'é'}, {VK_PACKET, false, U'é'}}, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, {0xE9}},
      {{{'B', true, 0, true}, {'B', false, 0, true}}, {WM_KEYDOWN, WM_KEYUP}, {}},
      {{{VK_RETURN, true}, {VK_RETURN, false}}, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, {'\r'}},
      // AltGr+Q of a German keyboard: Alt is down, the key makes nothing, its text @ is text.
      {{{VK_MENU, true},
        {'Q', true, 0, true},
        {VK_PACKET, true, U'@'},
        {VK_PACKET, false, U'@'},
        {'Q', false, 0, true},
        {VK_MENU, false}},
       {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYUP, WM_SYSKEYUP},
       {'@'}},
      // The same with Ctrl+Alt standing for AltGr.
      {{{VK_CONTROL, true},
        {VK_MENU, true},
        {VK_PACKET, true, U'\u20ac'},
        {VK_PACKET, false, U'\u20ac'},
        {VK_MENU, false},
        {VK_CONTROL, false}},
       {WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYUP, WM_KEYUP},
       {0x20AC}},
      // Text the display marks as a letter typed with Alt (the right Alt of a US keyboard).
      {{{VK_MENU, true},
        {VK_PACKET, true, U'm', false, true},
        {VK_PACKET, false, U'm', false, true},
        {VK_MENU, false}},
       {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP},
       {'m'}},
      // Alt+Ö of a German keyboard: the key where the US ; is, standing for Ö.
      {{{VK_MENU, true}, {VK_OEM_1, true, U'\u00f6'}, {VK_OEM_1, false, U'\u00f6'}, {VK_MENU, false}},
       {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP},
       {0xF6}},
  };
  const std::initializer_list<UINT> kinds = {WM_KEYDOWN,    WM_KEYUP,    WM_CHAR,
                                             WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    for (const KeyInput& k : c.keys) InjectKey(k);
    PumpPending();
    EXPECT_EQ(Recorder::Get().Messages(edit, kinds), c.messages);
    std::vector<WPARAM> chars;
    // The message list above cannot show which character came, so the values are gathered
    // separately, for the focused window only.
    for (const Entry& e : Recorder::Get().Entries())
      if (e.hwnd == edit && (e.message == WM_CHAR || e.message == WM_SYSCHAR)) chars.push_back(e.wParam);
    EXPECT_EQ(chars, c.chars);
  }
}

TEST_F(Input, KeyMessagesCarryThePlatformsLParamBits) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  PumpPending();
  Recorder::Get().Clear();
  InjectKey({'A', true});
  InjectKey({'A', true});  // held: auto-repeat
  InjectKey({'A', false});
  InjectKey({VK_LEFT, true});
  InjectKey({VK_LEFT, false});
  PumpPending();
  std::vector<DWORD> bits;
  // The cast keeps the low 32 bits, where the key data is, so bit 31 of a release compares the
  // same however wide LPARAM is.
  for (const Entry& e : Recorder::Get().Entries())
    if (e.message == WM_KEYDOWN || e.message == WM_KEYUP) bits.push_back(static_cast<DWORD>(e.lParam));
  // Bits 0 to 15 are the repeat count, 16 to 23 the scan code, 24 the extended flag, 30 whether
  // the key was down before and 31 whether it is going up. For A (0x1E) the held press adds bit
  // 30, giving 0x401E0001, and the release adds bits 30 and 31, giving 0xC01E0001. The Left arrow
  // is scan code 0x4B with the extended flag, hence 0x014B0001.
  const std::vector<DWORD> expected{0x001E0001u, 0x401E0001u, 0xC01E0001u, 0x014B0001u, 0xC14B0001u};
  EXPECT_EQ(bits, expected);
}

TEST_F(Input, KeyStateFollowsTheMessagesRetrieved) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  PumpPending();
  SHORT stateInHandler = 0;
  Recorder::Get().Handle(w, WM_KEYDOWN, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
    // Read inside the handler, since this is the moment that counts: Shift's own message has been
    // retrieved by the time X arrives.
    if (wp == 'X') stateInHandler = GetKeyState(VK_SHIFT);
    return 0;
  });
  InjectKey({VK_SHIFT, true});
  InjectKey({'X', true});
  // GetAsyncKeyState follows the injection at once, while GetKeyState changes only as this thread
  // takes the key messages from its queue.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // not retrieved yet
  PumpPending();
  EXPECT_LT(stateInHandler, 0);
  InjectKey({'X', false});
  InjectKey({VK_SHIFT, false});
  PumpPending();
  BYTE keys[256];
  GetKeyboardState(keys);
  // Both the general Shift entry and the left-hand one must be up again; the high bit of an entry
  // means down.
  EXPECT_FALSE(keys[VK_SHIFT] & 0x80);
  EXPECT_FALSE(keys[VK_LSHIFT] & 0x80);
}

TEST_F(Input, FocusAndActivationMessages) {
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  // Created hidden, so it does not take the activation and the focus away from a.
  HWND b = MakeWindow(WS_POPUP, RECT{300, 100, 400, 200});
  HWND field = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, b);
  PumpPending();
  ASSERT_EQ(GetFocus(), a);
  Recorder::Get().Clear();
  // SW_SHOWNA shows the window without activating it, which leaves the whole change of activation
  // to the SetFocus below.
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(SetFocus(field), b);  // activating b focused b first
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), field);
  const auto seq = Recorder::Get().Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
  // The old window is deactivated before the new one is activated, frame first each time. The
  // focus then moves twice: from a to b as part of the activation, and from b to the field that
  // was asked for.
  const std::vector<std::pair<HWND, UINT>> expected{
      {a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {b, WM_NCACTIVATE}, {b, WM_ACTIVATE},
      {a, WM_KILLFOCUS},  {b, WM_SETFOCUS}, {b, WM_KILLFOCUS},  {field, WM_SETFOCUS}};
  EXPECT_EQ(seq, expected);
  // Hiding the focused child leaves the focus there; disabling or destroying it takes it away.
  ShowWindow(field, SW_HIDE);
  EXPECT_EQ(GetFocus(), field);
  ShowWindow(field, SW_SHOW);
  EnableWindow(field, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  // The field has to be enabled and focused again, otherwise the null focus after DestroyWindow
  // would prove nothing.
  EnableWindow(field, TRUE);
  SetFocus(field);
  DestroyWindow(field);
  EXPECT_EQ(GetFocus(), nullptr);
  // Hiding the active window activates another one.
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(Input, ActivationChangesOfTheProgramAreAnnounced) {
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  PumpPending();
  Recorder::Get().Clear();
  // With no active window left the program gives up the foreground, which WM_ACTIVATEAPP reports
  // with a wParam of FALSE.
  SetActiveWindow(nullptr);
  Entry app{};
  ASSERT_TRUE(Recorder::Get().Last(a, WM_ACTIVATEAPP, &app));
  EXPECT_FALSE(app.wParam);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  SetForegroundWindow(a);
  // The Recorder is not cleared in between; Last finds the newest entry, so this is the second
  // announcement.
  ASSERT_TRUE(Recorder::Get().Last(a, WM_ACTIVATEAPP, &app));
  EXPECT_TRUE(app.wParam);
  EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(Input, AClickOnAWindowDisabledByAModalOneBringsTheModalOneForward) {
  HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  // A control of the owner (the timeline under a dialog it opened) gets none of the clicks: a
  // double click's second press must not open the dialog again.
  HWND control = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, owner);
  HWND dialog = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{400, 100, 500, 200}, owner);
  // Disabling the owner is what a modal dialog does while it is open. The other window is made
  // afterwards so that it is active, and the dialog really has to be brought forward.
  EnableWindow(owner, FALSE);
  HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{600, 100, 700, 200});
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), other);
  Recorder::Get().Clear();
  // The control covers 100 to 200 on the screen both ways, so the three clicks all lie over it
  // while its parent is disabled.
  Click(POINT{150, 150});
  EXPECT_EQ(Recorder::Get().Count(owner, WM_LBUTTONDOWN), 0);
  Click(POINT{120, 120});
  Click(POINT{120, 120});
  PumpPending();
  EXPECT_EQ(Recorder::Get().Count(control, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Recorder::Get().Count(control, WM_LBUTTONDBLCLK), 0);
  Entry cursor{};
  ASSERT_TRUE(Recorder::Get().Last(owner, WM_SETCURSOR, &cursor));
  // HTERROR is negative, so the low word must be turned back into a signed value before comparing.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(cursor.lParam)), HTERROR);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog; }));
}

LRESULT CALLBACK SwallowRightButton(int code, WPARAM wParam, LPARAM lParam);
// Hook procedures get no context argument, so the handle for CallNextHookEx and the log of calls
// have to be globals.
HHOOK g_mouseHook = nullptr;
std::vector<std::pair<UINT, HWND>> g_hooked;
// Notes the message before deciding on it, so a discarded press still shows in the log. A nonzero
// result drops the message; the rest goes on to the next hook.
LRESULT CALLBACK SwallowRightButton(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    g_hooked.emplace_back(static_cast<UINT>(wParam), info->hwnd);
    if (wParam == WM_RBUTTONDOWN) return 1;
  }
  return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

TEST_F(Input, MouseHooksSeeAndMayDiscardMessages) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  PumpPending();
  // The globals outlive a test, so entries from an earlier run in the same process are dropped
  // first.
  g_hooked.clear();
  g_mouseHook = SetWindowsHookEx(WH_MOUSE, SwallowRightButton, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(g_mouseHook);
  Recorder::Get().Clear();
  Click(POINT{150, 150});
  Click(POINT{150, 150}, MouseButton::kRight);
  EXPECT_TRUE(UnhookWindowsHookEx(g_mouseHook));
  // The handle is no longer valid once unhooked, so a second attempt must fail.
  EXPECT_FALSE(UnhookWindowsHookEx(g_mouseHook));
  EXPECT_EQ(Recorder::Get().Count(w, WM_RBUTTONDOWN), 0);
  // Only the press is swallowed, so the window sees a release without its press.
  EXPECT_EQ(Recorder::Get().Count(w, WM_RBUTTONUP), 1);
  std::vector<UINT> seen;
  for (auto& [message, hwnd] : g_hooked) {
    EXPECT_EQ(hwnd, w);
    // Moves are left out, so the list does not depend on how many moves the two clicks cause.
    if (message != WM_MOUSEMOVE) seen.push_back(message);
  }
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

HHOOK g_cbtHook = nullptr;
std::vector<int> g_cbtCodes;
// A nonzero answer to HCBT_CREATEWND refuses the window and makes its creation return null. The
// name may be null, so that is tested before a std::string is built from it.
LRESULT CALLBACK RefuseNamedWindows(int code, WPARAM wParam, LPARAM lParam) {
  g_cbtCodes.push_back(code);
  if (code == HCBT_CREATEWND) {
    const auto* cbt = reinterpret_cast<const CBT_CREATEWND*>(lParam);
    if (cbt->lpcs->lpszName && std::string(cbt->lpcs->lpszName) == "refused") return 1;
  }
  return CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

TEST_F(Input, ComputerBasedTrainingHooksSeeWindowsComeAndGo) {
  g_cbtCodes.clear();
  // Installed before the first window is made, because the hook has to see that window's creation
  // too.
  g_cbtHook = SetWindowsHookEx(WH_CBT, RefuseNamedWindows, nullptr, GetCurrentThreadId());
  HWND kept = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0, 0, nullptr, "kept");
  EXPECT_TRUE(kept);
  EXPECT_EQ(MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, 0, nullptr, "refused"), nullptr);
  DestroyWindow(kept);
  UnhookWindowsHookEx(g_cbtHook);
  // Asks only that each code came at least once; their order and number are left open.
  for (int code : {HCBT_CREATEWND, HCBT_ACTIVATE, HCBT_SETFOCUS, HCBT_DESTROYWND})
    EXPECT_NE(std::find(g_cbtCodes.begin(), g_cbtCodes.end(), code), g_cbtCodes.end()) << code;
}

HHOOK g_keyHook = nullptr;
// For a keyboard hook wParam is the virtual key, so both the press and the release of Escape are
// dropped.
LRESULT CALLBACK DropEscape(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == VK_ESCAPE) return 1;
  return CallNextHookEx(g_keyHook, code, wParam, lParam);
}
HHOOK g_getHook = nullptr;
// This hook runs as a message is taken from the queue and may change it in place, so the window
// procedure sees WM_APP + 1 and never the WM_APP that was posted.
LRESULT CALLBACK RenumberApp(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (msg->message == WM_APP) msg->message = WM_APP + 1;
  return CallNextHookEx(g_getHook, code, wParam, lParam);
}
HHOOK g_filterHook = nullptr;
LRESULT CALLBACK FilterDialogs(int code, WPARAM wParam, LPARAM lParam) {
  // Here the code tells which kind of modal loop is asking, and a nonzero result says that the
  // message has been dealt with.
  return code == MSGF_DIALOGBOX ? 1 : CallNextHookEx(g_filterHook, code, wParam, lParam);
}

TEST_F(Input, KeyboardMessageAndFilterHooks) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
  PumpPending();
  g_keyHook = SetWindowsHookEx(WH_KEYBOARD, DropEscape, nullptr, GetCurrentThreadId());
  g_getHook = SetWindowsHookEx(WH_GETMESSAGE, RenumberApp, nullptr, 0);
  g_filterHook = SetWindowsHookEx(WH_MSGFILTER, FilterDialogs, nullptr, GetCurrentThreadId());
  Recorder::Get().Clear();
  Key(VK_ESCAPE);
  Key(VK_TAB);
  PostMessage(w, WM_APP, 0, 0);
  PumpPending();
  // Two keys were pressed but one WM_KEYDOWN arrives, Tab's, because the hook took Escape.
  EXPECT_EQ(Recorder::Get().Messages(w, {WM_KEYDOWN}), (std::vector<UINT>{WM_KEYDOWN}));
  EXPECT_EQ(Recorder::Get().Count(w, WM_APP), 0);
  EXPECT_EQ(Recorder::Get().Count(w, WM_APP + 1), 1);
  // A message filled in by hand is enough, since CallMsgFilter only hands it to the hooks and does
  // not use the queue.
  MSG msg{w, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
  for (HHOOK h : {g_keyHook, g_getHook, g_filterHook}) EXPECT_TRUE(UnhookWindowsHookEx(h));
  // No hook type has the number 1234, so the installation must fail with null.
  EXPECT_EQ(SetWindowsHookEx(1234, DropEscape, nullptr, 0), nullptr);
}

TEST_F(Input, LeaveAndHoverTracking) {
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{300, 100, 400, 200});
  PumpPending();
  InjectMouseMove(POINT{150, 150});
  PumpPending();
  // The hover time is 10 milliseconds, which keeps the wait below short.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_HOVER, a, 10};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // The hover depends on time passing, so the test pumps until it comes instead of only emptying
  // the queue.
  ASSERT_TRUE(PumpUntil([&] { return Recorder::Get().Count(a, WM_MOUSEHOVER) == 1; }));
  Entry hover{};
  Recorder::Get().Last(a, WM_MOUSEHOVER, &hover);
  EXPECT_EQ(hover.lParam, MAKELPARAM(50, 50));
  InjectMouseMove(POINT{160, 150});
  PumpPending();
  // The hover has used up its own request, but the leave request still stands, and a move within
  // the window does not set it off.
  EXPECT_EQ(Recorder::Get().Count(a, WM_MOUSELEAVE), 0);
  InjectMouseMove(POINT{350, 150});
  PumpPending();
  EXPECT_EQ(Recorder::Get().Count(a, WM_MOUSELEAVE), 1);
  InjectMouseMove(POINT{150, 150});
  InjectMouseMove(POINT{360, 150});
  PumpPending();
  EXPECT_EQ(Recorder::Get().Count(a, WM_MOUSELEAVE), 1);  // one-shot
  // Asking while the pointer is elsewhere reports the leave at once.
  TRACKMOUSEEVENT again{sizeof again, TME_LEAVE, a, 0};
  TrackMouseEvent(&again);
  PumpPending();
  EXPECT_EQ(Recorder::Get().Count(a, WM_MOUSELEAVE), 2);
  EXPECT_EQ(Recorder::Get().Count(b, WM_MOUSELEAVE), 0);
}

TEST_F(Input, InputForAnotherThreadsWindowGoesToThatThread) {
  // A manual-reset event that starts unset: once set it stays set, so a click handled before the
  // wait begins is not missed.
  HANDLE clicked = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  UiThread worker([clicked] {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{500, 500, 600, 600});
    Recorder::Get().Handle(w, WM_LBUTTONDOWN, [clicked](HWND, WPARAM, LPARAM lp) -> LRESULT {
      // Window coordinates of the click: 510 - 500 = 10 and 520 - 500 = 20. The event is set only
      // if both are right, so a wrong position shows up as a timeout.
      if (lp == MAKELPARAM(10, 20)) SetEvent(clicked);
      return 0;
    });
    return w;
  });
  InjectMouseMove(POINT{510, 520});
  InjectMouseButton(MouseButton::kLeft, true);
  InjectMouseButton(MouseButton::kLeft, false);
  // This thread pumps no messages while it waits, so only the worker's own loop can deliver the
  // press.
  EXPECT_EQ(WaitForSingleObject(clicked, 5000), WAIT_OBJECT_0);
  CloseHandle(clicked);
}

TEST_F(Input, SetCursorPosMovesThePointerAsTheUserWould) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  PumpPending();
  Recorder::Get().Clear();
  SetCursorPos(120, 130);
  POINT p;
  // The position changes at once, before any message is retrieved; the window hears of it with the
  // pump that follows.
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 120);
  EXPECT_EQ(p.y, 130);
  PumpPending();
  Entry move{};
  ASSERT_TRUE(Recorder::Get().Last(w, WM_MOUSEMOVE, &move));
  EXPECT_EQ(move.lParam, MAKELPARAM(20, 30));
  // GetMessagePos gives the screen position belonging to the last message retrieved, not the
  // client position (20, 30) that the move carried.
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(120, 130)));
}

TEST_F(Input, TheKeyboardLayout) {
  struct Case {
    UINT vk;
    bool shift;
    WORD ch;
  };
  // A ch of 0 stands for a key that makes no character; ToAscii then returns 0 and the output is
  // not looked at.
  const Case cases[] = {{'Q', false, 'q'},      {'Q', true, 'Q'},      {'7', true, '&'},
                        {VK_OEM_2, false, '/'}, {VK_OEM_2, true, '?'}, {VK_SPACE, false, ' '},
                        {VK_F5, false, 0}};
  for (const Case& c : cases) {
    BYTE keys[256] = {};
    // ToAscii goes by the key state passed in, so Shift is set in the array, with the high bit for
    // down, and nothing needs to be injected.
    if (c.shift) keys[VK_SHIFT] = 0x80;
    WORD out = 0;
    EXPECT_EQ(ToAscii(c.vk, 0, keys, &out, 0), c.ch ? 1 : 0) << c.vk;
    if (c.ch) EXPECT_EQ(out, c.ch) << c.vk;
  }
  EXPECT_EQ(VkKeyScan('a'), 'A');
  // The low byte of the result is the key and the high byte the modifiers, 1 being Shift: '?' is
  // Shift with the '/' key, while 'a' needs no modifier and gives plain 0x41.
  EXPECT_EQ(VkKeyScan('?'), 0x100 | VK_OEM_2);
  EXPECT_EQ(MapVirtualKey('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKey(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
}

// Key names from a key message's scan code and extended flag: the extended keys are not their
// keypad twins, keys that type a character are named by it, and the buffer's limit holds.
TEST(KeyNames, ScanCodesGiveTheNamesOnTheKeys) {
  struct Case {
    UINT scan;
    bool extended;
    const char* name;
  };
  const Case cases[] = {
      {0x1D, false, "Ctrl"},  {0x1D, true, "Right Ctrl"}, {0x49, false, "Num 9"}, {0x49, true, "Page Up"},
      {0x52, true, "Insert"}, {0x53, false, "Num Del"},   {0x3F, false, "F5"},    {0x58, false, "F12"},
      {0x1E, false, "A"},     {0x33, false, ","},         {0x39, false, "Space"}, {0x1C, true, "Num Enter"},
      {0x00, false, ""},  // no key
  };
  for (const Case& c : cases) {
    // Filled beforehand, so the row without a key shows that an empty name is really written.
    char name[51] = "stale";
    // Builds the lParam of a key message: scan code from bit 16, extended flag in bit 24, repeat
    // count 1. Page Up is 0x49 with the flag, 0x01490001; without it the same code is the keypad's
    // 9.
    const LONG lParam = static_cast<LONG>((c.scan << 16) | (c.extended ? 1u << 24 : 0u) | 1u);
    EXPECT_EQ(GetKeyNameText(lParam, name, 50), static_cast<int>(std::strlen(c.name))) << c.scan;
    EXPECT_STREQ(name, c.name) << c.scan;
  }
  char small[5] = {};
  // The size includes the terminating null, so 5 bytes hold "Page" out of "Page Up", and the
  // result counts the 4 characters written.
  EXPECT_EQ(GetKeyNameText(0x49 << 16 | 1 << 24, small, 5), 4);
  EXPECT_STREQ(small, "Page");
  EXPECT_EQ(MapVirtualKeyEx(VK_F5, MAPVK_VK_TO_VSC, GetKeyboardLayout(0)), 0x3Fu);
}

}  // namespace
