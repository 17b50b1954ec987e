/*
 * Plays scripts against probe windows on a headless desktop and checks which messages reached
 * which window. The fixture opens the display, remembers windows and files for clean-up, and its
 * Play parses a script, starts the player and runs a message loop until a callback posts the quit
 * message. Tests read the probe log afterwards, and use probe handlers to make the program react
 * in the middle of a script. The log and the handlers are shared by all tests in the process, so
 * they are cleared around each one and wherever a second count starts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Probe.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TreeView.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/InputSynth.h"
#include "platform/display/ScriptPlayer.h"

namespace {

using pictavo::display::ParseScript;
using pictavo::display::PlayScript;
using pictavo::display::ScriptError;
using pictavo::display::ScriptOptions;
using pictavo::display::ScriptStep;

constexpr COLORREF kGrey = RGB(200, 200, 200);
// A message a test sends to its own window to leave a mark in the probe log between the input
// messages.
constexpr UINT kMarker = WM_APP;

// The process ID in the name keeps test processes that run at the same time from writing to each
// other's files.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / ("script-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// The width and height a PNG file's header gives.
bool PngSize(const std::string& path, int* width, int* height) {
  // A PNG starts with an 8-byte signature, then a length and a chunk name of 4 bytes each, so the
  // width begins at byte 16 and the height at byte 20.
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  // A file that is absent or shorter than 24 bytes ends here, with the outputs untouched.
  if (!file.read(reinterpret_cast<char*>(header), sizeof(header))) return false;
  // Both sizes are stored with the highest byte first: 800 is the bytes 0, 0, 3, 32, and 3*256 +
  // 32 gives it back.
  if (header[0] != 0x89 || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return false;
  *width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
  *height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
  return true;
}

// Gives each test a fresh probe log on an 800x600 desktop and takes its windows and files away
// again.
class ScriptPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables are set before Initialize, which opens the display they describe.
    setenv("PICTAVO_DISPLAY", "headless", 1);
    setenv("PICTAVO_DESKTOP", "800x600", 1);
    ASSERT_TRUE(pictavo::display::Initialize());
    // Taken back at once so that the size does not leak into code that runs later in this process.
    unsetenv("PICTAVO_DESKTOP");
    probe::Log().clear();
    probe::Handlers().clear();
  }
  // The script is stopped first, so that no waiting step can act on the windows while they go.
  // Messages still queued are then pumped out here instead of turning up in the next test's log.
  void TearDown() override {
    pictavo::display::StopScript();
    // Some tests destroy windows themselves, so each handle is checked before it is used.
    for (HWND h : m_windows)
      if (IsWindow(h)) DestroyWindow(h);
    probe::PumpPending();
    probe::Handlers().clear();
    for (const std::string& path : m_files) std::remove(path.c_str());
  }

  // A plain WS_POPUP has no frame, so a point in the window is the desktop point less the window's
  // corner. The coordinates worked out in the tests rely on that.
  HWND TopLevel(const char* title, const RECT& r, DWORD style = WS_POPUP) {
    m_windows.push_back(probe::TopLevel(title, r, kGrey, style));
    return m_windows.back();
  }
  // Only reserves the name; the file itself is made by the test or by the script. The name is
  // noted first, so a test that stops halfway still has its file removed, and removing one never
  // made does no harm.
  std::string File(const char* name) {
    m_files.push_back(TempPath(name));
    return m_files.back();
  }

  // Plays the script in a message loop on this thread; "" when it ran to its end, otherwise the
  // failure message. `timeoutMs` replaces every step's time-out when given.
  std::string Play(const std::string& script, DWORD timeoutMs = 0) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_TRUE(ParseScript(script, &steps, &error)) << error.message;
    // Zero keeps the times the parser set. Sleeps are passed over because their length is in
    // sleepMs and they have nothing to time out.
    if (timeoutMs)
      for (ScriptStep& step : steps)
        if (step.kind != ScriptStep::Kind::kSleep) step.timeoutMs = timeoutMs;
    std::string failure;
    ScriptOptions options;
    options.name = "test";
    // Captures a local by reference, which holds because the loop below ends before this function
    // returns. The posted quit is what ends that loop.
    options.onFailure = [&failure](const std::string& message) {
      failure = message;
      PostQuitMessage(1);
    };
    // Needed as much as the failure callback: without a quit message RunLoop would go on after the
    // last step. The exit code is not looked at; an empty failure string means success.
    options.onFinished = [] { PostQuitMessage(0); };
    EXPECT_TRUE(PlayScript(std::move(steps), std::move(options)));
    probe::RunLoop();
    return failure;
  }

  // Also filled by handlers that open windows while a script is playing, so that those are
  // destroyed too.
  std::vector<HWND> m_windows;
  std::vector<std::string> m_files;
};

// A window with a control 101, and a panel holding another control 101 and a control 300.
struct Sample {
  // `shallow` and `deep` share the ID 101, which lets a test see which of two matches a script
  // picks. `field` is a child of the window itself, beside the panel.
  HWND window, shallow, panel, deep, field;
};
// Each rectangle is relative to the parent. With the window at (100, 100), as most tests place it,
// `deep` starts at desktop (100+120+10, 100+10+10) = (230, 120) and `field` at (110, 300). `deep`
// is 80x40, so its centre is (40, 20); `field` is 100x40 with its centre at (50, 20).
Sample MakeSample(HWND window) {
  Sample s{window};
  s.shallow = probe::Child(window, 101, RECT{10, 10, 110, 60}, kGrey);
  s.panel = probe::Child(window, 200, RECT{120, 10, 320, 110}, kGrey);
  s.deep = probe::Child(s.panel, 101, RECT{10, 10, 90, 50}, kGrey);
  s.field = probe::Child(window, 300, RECT{10, 200, 110, 240}, kGrey);
  return s;
}

TEST_F(ScriptPlayer, ClicksTheDeepestControlWithTheIdAtItsCentreOrAtAPoint) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  EXPECT_EQ(Play("wait-window Probe\nclick 101\nclick 300 5 7\nclick-at 113 304\n"), "");
  const auto clicks = probe::Only({WM_LBUTTONDOWN});
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[0].hwnd, s.deep);
  // No point was given, so the click lands in the centre of the 80x40 control. The control 101
  // directly in the window is passed over for the one inside the panel.
  EXPECT_EQ(clicks[0].lParam, MAKELPARAM(40, 20));
  EXPECT_EQ(clicks[1].hwnd, s.field);
  EXPECT_EQ(clicks[1].lParam, MAKELPARAM(5, 7));
  EXPECT_EQ(clicks[2].hwnd, s.field);  // desktop (113, 304) is (3, 4) in the field
  EXPECT_EQ(clicks[2].lParam, MAKELPARAM(3, 4));
}

TEST_F(ScriptPlayer, RightClicksAndTurnsTheWheelOverAControl) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  EXPECT_EQ(
      Play("wait-window Probe\nrclick 300 5 7\nrclick 101\nrclick-at 113 304\nwheel 300 -2\nwheel 300 1\n"
           "wheel 300 2 across\n"),
      "");
  const auto clicks = probe::Only({WM_RBUTTONDOWN, WM_RBUTTONUP});
  // Three right clicks, each a press and a release: entries 0, 2 and 4 are the presses.
  ASSERT_EQ(clicks.size(), 6u);
  EXPECT_EQ(clicks[0].message, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(clicks[0].hwnd, s.field);
  EXPECT_EQ(clicks[0].lParam, MAKELPARAM(5, 7));
  EXPECT_EQ(clicks[1].message, static_cast<UINT>(WM_RBUTTONUP));
  EXPECT_EQ(clicks[2].hwnd, s.deep);
  EXPECT_EQ(clicks[2].lParam, MAKELPARAM(40, 20));
  EXPECT_EQ(clicks[4].message, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(clicks[4].hwnd, s.field);  // desktop (113, 304) is (3, 4) in the field
  EXPECT_EQ(clicks[4].lParam, MAKELPARAM(3, 4));
  // The right button must not bring left-button messages along.
  EXPECT_TRUE(probe::Only({WM_LBUTTONDOWN}).empty());

  std::vector<int> notches;
  for (const auto& e : probe::Only({WM_MOUSEWHEEL})) {
    if (e.hwnd != s.field) continue;  // the window under the pointer takes it; its parents see it passed up
    // Screen coordinates of the pointer: the field's centre.
    EXPECT_EQ(e.lParam, MAKELPARAM(100 + 10 + 50, 100 + 200 + 20));
    // The high word is signed. Without the cast a turn down by one notch, -120, would read as
    // 65416 and give 545 notches instead of -1.
    notches.push_back(static_cast<short>(HIWORD(e.wParam)) / WHEEL_DELTA);
  }
  // A turn of several notches arrives as one message per notch: -2 gives two messages of -1, then
  // 1 gives one more.
  EXPECT_EQ(notches, (std::vector<int>{-1, -1, 1}));
  // Tilted sideways: the horizontal wheel, notch by notch.
  std::vector<int> across;
  for (const auto& e : probe::Only({WM_MOUSEHWHEEL}))
    if (e.hwnd == s.field) across.push_back(static_cast<short>(HIWORD(e.wParam)) / WHEEL_DELTA);
  EXPECT_EQ(across, (std::vector<int>{1, 1}));
}

// Two drags start in the field; the first ends in a control of the same window, the second in
// another window. In neither does a control capture the mouse, so the release goes to whatever
// lies under the pointer.
TEST_F(ScriptPlayer, DragsInStepsToAControlOfThisOrAnotherWindow) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  const HWND other = TopLevel("Other", RECT{550, 100, 750, 300});
  // Control 400 exists only in the other window, so the drop control must be found outside the
  // window the script targets.
  const HWND drop = probe::Child(other, 400, RECT{20, 20, 120, 120}, kGrey);
  EXPECT_EQ(Play("wait-window Probe\ndrag 300 5 5 101 10 12\ndrag 300 2 3 400 50 60\n"), "");

  const auto events = probe::Only({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
  struct Expect {
    HWND down;
    LPARAM downAt;
    HWND up;
    LPARAM upAt;  // in the client coordinates of `up`
  };
  const Expect kDrags[] = {{s.field, MAKELPARAM(5, 5), s.deep, MAKELPARAM(10, 12)},
                           {s.field, MAKELPARAM(2, 3), drop, MAKELPARAM(50, 60)}};
  // Carried from one drag to the next, so the second search starts where the first ended. Moves
  // that bring the pointer to the start of a drag come before its press and are skipped.
  size_t at = 0;
  for (const Expect& drag : kDrags) {
    while (at < events.size() && events[at].message != WM_LBUTTONDOWN) ++at;
    ASSERT_LT(at, events.size());
    EXPECT_EQ(events[at].hwnd, drag.down);
    EXPECT_EQ(events[at].lParam, drag.downAt);
    // The moves between press and release: each one arrives on its own, a hand's path.
    int moves = 0;
    for (++at; at < events.size() && events[at].message == WM_MOUSEMOVE; ++at) ++moves;
    // A lower bound only, so the player may use more steps, but a jump straight to the end would
    // fail.
    EXPECT_GE(moves, 7);
    ASSERT_LT(at, events.size());
    EXPECT_EQ(events[at].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(events[at].hwnd, drag.up);
    EXPECT_EQ(events[at].lParam, drag.upAt);
  }
}

TEST_F(ScriptPlayer, DragsAndHoversBetweenDesktopPointsOutsideControls) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  // From the window's own area (no control there) to the field's (3, 4).
  EXPECT_EQ(Play("wait-window Probe\ndrag-at 105 105 113 304\nmove-at 240 130\n"), "");
  const auto events = probe::Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(events.size(), 2u);
  // Desktop (105, 105) lies above and to the left of the first control, which starts at (110,
  // 110), so the window itself takes the press.
  EXPECT_EQ(events[0].hwnd, s.window);
  EXPECT_EQ(events[0].lParam, MAKELPARAM(5, 5));
  EXPECT_EQ(events[1].hwnd, s.field);
  EXPECT_EQ(events[1].lParam, MAKELPARAM(3, 4));
  const auto hovers = probe::Only({WM_MOUSEMOVE});
  EXPECT_GE(hovers.size(), 8u) << "the drag's moves and the hover";
  ASSERT_FALSE(hovers.empty());
  // The deep control lies at desktop (230, 120): the hover's (240, 130) is its (10, 10).
  EXPECT_EQ(hovers.back().hwnd, s.deep);
  EXPECT_EQ(hovers.back().lParam, MAKELPARAM(10, 10));
}

TEST_F(ScriptPlayer, PressesAndReleasesApartWithKeysBetweenAndClicksInPopups) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  // Has no title for a script to wait for; the target stays "Probe" and the popup is reached by
  // click-popup alone.
  const HWND popup = TopLevel("", RECT{550, 100, 750, 300});
  const HWND item = probe::Child(popup, 101, RECT{20, 20, 120, 120}, kGrey);
  EXPECT_EQ(
      Play("wait-window Probe\npress-at 113 304\nkey Escape\nrelease-at 240 130\nclick-popup 101 4 5\n"), "");
  const auto events = probe::Only({WM_LBUTTONDOWN, WM_KEYDOWN, WM_LBUTTONUP});
  // The press, the Escape key and the release, then the press and release of the click in the
  // popup.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].hwnd, s.field);  // desktop (113, 304)
  EXPECT_EQ(events[0].lParam, MAKELPARAM(3, 4));
  EXPECT_EQ(events[1].message, static_cast<UINT>(WM_KEYDOWN)) << "the key comes with the button down";
  EXPECT_EQ(events[2].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(events[2].hwnd, s.deep);  // desktop (240, 130)
  EXPECT_EQ(events[2].lParam, MAKELPARAM(10, 10));
  // The target has a control 101 too: click-popup takes the other window's.
  EXPECT_EQ(events[3].hwnd, item);
  EXPECT_EQ(events[3].lParam, MAKELPARAM(4, 5));

  // A modal popup disables the window that opened it; the popup still takes the click.
  probe::On(s.field, WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM) { EnableWindow(s.window, FALSE); });
  // Clears away the messages of the first script, so that only the two clicks of the next one are
  // counted.
  probe::Log().clear();
  EXPECT_EQ(Play("wait-window Probe\nclick 300\nclick-popup 101\n"), "");
  const auto clicks = probe::Only({WM_LBUTTONDOWN});
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1].hwnd, item);
  EnableWindow(s.window, TRUE);
}

// A drag the script gives move by move on controls: the moves carry the held button.
TEST_F(ScriptPlayer, PressesMovesAndReleasesOnControls) {
  // The three steps share one button press: it starts in the field, is held over the panel and
  // ends in the deep control.
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  EXPECT_EQ(Play("wait-window Probe\npress 300 5 7\nmove 200 150 80\nrelease 101 10 12\n"), "");
  const auto events = probe::Only({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
  const auto down =
      std::find_if(events.begin(), events.end(), [](const auto& e) { return e.message == WM_LBUTTONDOWN; });
  ASSERT_NE(down, events.end());
  EXPECT_EQ(down->hwnd, s.field);
  EXPECT_EQ(down->lParam, MAKELPARAM(5, 7));
  // The search starts at the press, so a move made before it cannot pass for the dragging one. The
  // point (150, 80) is outside the deep control, which covers (10, 10) to (90, 50) of the panel,
  // so the panel gets the move itself.
  const auto moved = std::find_if(down, events.end(), [&](const auto& e) {
    return e.message == WM_MOUSEMOVE && e.hwnd == s.panel && e.lParam == MAKELPARAM(150, 80);
  });
  ASSERT_NE(moved, events.end()) << "the move reaches the panel";
  EXPECT_TRUE(moved->wParam & MK_LBUTTON) << "with the button down";
  // Moves are in this list too, so the release being last also shows that none came after it.
  EXPECT_EQ(events.back().message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(events.back().hwnd, s.deep);
  EXPECT_EQ(events.back().lParam, MAKELPARAM(10, 12));
}

// The control to drop on does not exist when the drag begins. With "hold" the player keeps the
// button down and waits for control 400, instead of releasing or failing.
TEST_F(ScriptPlayer, AHeldDragWaitsWithTheButtonDownForItsDropControl) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  HWND drop = nullptr;
  bool heldWhenShown = false;
  // The drop control comes only once the button has been down a while, as a drop-down bar does.
  probe::On(s.field, WM_LBUTTONDOWN, [](HWND hwnd, WPARAM, LPARAM) { SetTimer(hwnd, 1, 50, nullptr); });
  probe::On(s.field, WM_TIMER, [&](HWND hwnd, WPARAM, LPARAM) {
    // Lets the timer fire once only; another round would open a second popup with a second control
    // 400.
    KillTimer(hwnd, 1);
    // The state is negative while the key is down, because the top bit of the short is set.
    heldWhenShown = GetKeyState(VK_LBUTTON) < 0;
    m_windows.push_back(probe::TopLevel("Popup", RECT{550, 100, 750, 300}, kGrey));
    drop = probe::Child(m_windows.back(), 400, RECT{20, 20, 120, 120}, kGrey);
  });
  EXPECT_EQ(Play("wait-window Probe\ndrag 300 5 5 400 50 60 hold\n"), "");
  ASSERT_NE(drop, nullptr);
  EXPECT_TRUE(heldWhenShown) << "the button stays down until the bar shows";
  const auto events = probe::Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
  // One press and one release: the button was not let go and pressed again while waiting.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].hwnd, s.field);
  EXPECT_EQ(events[1].hwnd, drop);
  EXPECT_EQ(events[1].lParam, MAKELPARAM(50, 60));
}

TEST_F(ScriptPlayer, ADragWithTheCaptureEndsInThePressedControl) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  // From here on mouse messages go to the field wherever the pointer is, so the release must
  // arrive there although the script names control 101.
  probe::On(s.field, WM_LBUTTONDOWN, [](HWND hwnd, WPARAM, LPARAM) { SetCapture(hwnd); });
  probe::On(s.field, WM_LBUTTONUP, [](HWND, WPARAM, LPARAM) { ReleaseCapture(); });
  EXPECT_EQ(Play("wait-window Probe\ndrag 300 5 5 101 10 12\n"), "");
  const auto ups = probe::Only({WM_LBUTTONUP});
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].hwnd, s.field);
  // The deep control's (10, 12) is desktop (100+120+10+10, 100+10+10+12); the field lies at (110, 300).
  EXPECT_EQ(ups[0].lParam, MAKELPARAM(240 - 110, 132 - 300));
}

TEST_F(ScriptPlayer, DoubleClicksTypesAndPressesKeys) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  EXPECT_EQ(
      Play("wait-window Probe\ndblclick 300\ntype Hé y\nkey Enter\nkey Ctrl+S\nkey Shift+F5\nkey Alt+X\n"),
      "");
  const auto clicks = probe::Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  // The second press of a double click arrives as WM_LBUTTONDBLCLK, so one plain press comes
  // before it.
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
  EXPECT_EQ(clicks[1].hwnd, s.field);
  std::u32string typed;
  // Enter and Ctrl+S give character messages as well, but with control codes below 0x20, which are
  // left out of the typed text.
  for (const auto& e : probe::Only({WM_CHAR}))
    if (e.wParam >= 0x20) typed += static_cast<char32_t>(e.wParam);
  EXPECT_EQ(typed, U"Hé y");
  struct Key {
    UINT message;
    WPARAM key;
    UINT modifiers;
  };
  std::vector<Key> keys;
  for (const auto& e : probe::Only({WM_KEYDOWN, WM_SYSKEYDOWN})) {
    EXPECT_EQ(e.hwnd, s.field);  // the click gave it the focus
    // The modifiers' own key-downs are skipped; what counts is that they are noted as held when
    // the key itself arrives.
    if (e.wParam == VK_SHIFT || e.wParam == VK_CONTROL || e.wParam == VK_MENU) continue;
    // The typed text may come with key-downs of its own, and those are not the keys this part is
    // about.
    if (e.wParam == 'H' || e.wParam == 'Y' || e.wParam == VK_SPACE || e.wParam == VK_PACKET) continue;
    keys.push_back(Key{e.message, e.wParam, e.modifiers});
  }
  // A key pressed with Alt arrives as WM_SYSKEYDOWN, the others as WM_KEYDOWN.
  const Key expected[] = {{WM_KEYDOWN, VK_RETURN, 0},
                          {WM_KEYDOWN, 'S', MOD_CONTROL},
                          {WM_KEYDOWN, VK_F5, MOD_SHIFT},
                          {WM_SYSKEYDOWN, 'X', MOD_ALT}};
  // Stops here if the counts differ, because the loop below indexes both lists together.
  ASSERT_EQ(keys.size(), std::size(expected));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].message, expected[i].message) << i;
    EXPECT_EQ(keys[i].key, expected[i].key) << i;
    EXPECT_EQ(keys[i].modifiers, expected[i].modifiers) << i;
  }
}

// All three titles contain "Probe". The newest window is disabled and must be passed over, which
// leaves "Probe two" as the newest that can be used.
TEST_F(ScriptPlayer, WaitWindowTargetsTheNewestEnabledMatch) {
  const Sample older = MakeSample(TopLevel("Probe one", RECT{0, 0, 400, 300}));
  const Sample newer = MakeSample(TopLevel("Probe two", RECT{400, 0, 800, 300}));
  const HWND disabled = TopLevel("Probe three", RECT{0, 300, 400, 600});
  probe::Child(disabled, 101, RECT{10, 10, 110, 60}, kGrey);
  EnableWindow(disabled, FALSE);
  EXPECT_EQ(Play("wait-window Probe\nclick 101\n"), "");
  const auto clicks = probe::Only({WM_LBUTTONDOWN});
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].hwnd, newer.deep);
  EXPECT_NE(clicks[0].hwnd, older.deep);
}

// A window a modal box holds from its first showing is still found, by the step that takes it
// shown, enabled or not.
TEST_F(ScriptPlayer, WaitShownTargetsADisabledWindowToo) {
  const HWND held = TopLevel("Probe held", RECT{0, 0, 400, 300});
  probe::Child(held, 101, RECT{10, 10, 110, 60}, kGrey);
  EnableWindow(held, FALSE);
  // Only the window is disabled, not its child, yet wait-disabled 101 must succeed: a control
  // counts as disabled while the window around it is.
  EXPECT_EQ(Play("wait-shown \"Probe held\"\nwait-disabled 101 1\n"), "");
  // The same window must not satisfy wait-window. The script gives its own 0.2 seconds here, so no
  // time-out is passed to Play.
  EXPECT_NE(Play("wait-window \"Probe held\" 0.2\n"), "");
}

TEST_F(ScriptPlayer, WaitsForWindowsToComeAndGoAndForFiles) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  const std::string file = File("made.txt");
  // Declared outside the handler that starts it, so that it can be joined once the script has
  // ended.
  std::thread writer;
  // A click shows a window, and the program writes a file meanwhile; a click in that window has
  // it go on a timer (a timer running from its start could take it before the script looked).
  probe::On(s.deep, WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM) {
    // Made through the fixture, which would destroy it if the script failed before the window
    // closed itself.
    const HWND later = TopLevel("Later", RECT{600, 400, 700, 500});
    const HWND button = probe::Child(later, 201, RECT{10, 10, 60, 40}, kGrey);
    // The handle is copied, because this inner handler runs after the outer one, and its local
    // variables, are gone.
    probe::On(button, WM_LBUTTONDOWN, [later](HWND, WPARAM, LPARAM) { SetTimer(later, 1, 30, nullptr); });
    probe::On(later, WM_TIMER, [](HWND hwnd, WPARAM, LPARAM) { DestroyWindow(hwnd); });
    writer = std::thread([file] { std::ofstream(file) << "done"; });
  });
  EXPECT_EQ(Play("wait-window Probe\nclick 101\nwait-window Later\nclick 201\nwait-gone Later\nwait-file " +
                 file + "\n"),
            "");
  // If the click never came, no thread was started and joining would throw. A started one has to
  // be joined before its object goes, or the program would be terminated.
  if (writer.joinable()) writer.join();
  EXPECT_FALSE(FindWindow(nullptr, "Later"));
  EXPECT_TRUE(std::filesystem::exists(file));
}

// A log written a piece at a time on the program's timer: each wait-line reads on after the line
// the one before found, and a line still being written is not yet a line.
TEST_F(ScriptPlayer, WaitsForTheLinesOfAGrowingFileInTheirOrder) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  const std::string log = File("program.log");
  // Makes the file empty, so that the first wait has something to read before the first piece is
  // written.
  std::ofstream(log) << "";
  // One piece goes out per tick. The wait for B ends at "two B"; the wait for A then reads on from
  // there, so "one A" is behind it, and "three A" counts only when " again" ends its line. That is
  // the fourth piece, hence at least four written at the click.
  const char* const pieces[] = {"one A\n", "two B\n", "three A", " again\n", "four\n", "five"};
  size_t written = 0;
  SetTimer(s.window, 1, 20, nullptr);
  probe::On(s.window, WM_TIMER, [&](HWND hwnd, WPARAM, LPARAM) {
    std::ofstream(log, std::ios::app) << pieces[written++];
    // Stops after the last piece; one more tick would read past the end of the array.
    if (written == std::size(pieces)) KillTimer(hwnd, 1);
  });
  size_t writtenAtClick = 0;
  probe::On(s.field, WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM) { writtenAtClick = written; });
  // The path is given once plain and once in quotes. Both forms must share one reading position,
  // or the second wait would find "one A".
  EXPECT_EQ(Play("wait-window Probe\nwait-line " + log + " B\nwait-line \"" + log + "\" A\nclick 300\n" +
                 "wait-line " + log + " four\n"),
            "");
  EXPECT_GE(writtenAtClick, 4u) << "the click came before the second A's line was ended";

  // The whole file now: a line found once is not found again, and the unended last one not at all.
  const std::string again = Play("wait-line " + log + " four\nwait-line " + log + " four\n", 200);
  EXPECT_NE(again.find("line 2 (wait-line " + log +
                       " four): not done within 0.2 s: no new line containing \"four\""),
            std::string::npos)
      << again;
  // The line "five" never gets its line end, so no wait can find it even though the text is in the
  // file.
  EXPECT_NE(Play("wait-line " + log + " five\n", 200).find("not done within 0.2 s"), std::string::npos);
}

// A control's text changes on the program's timer; the step after the wait sees the last text.
TEST_F(ScriptPlayer, WaitsForAControlToShowText) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  SetWindowText(s.deep, "Stop[00:00]");
  int ticks = 0;
  SetTimer(s.window, 1, 20, nullptr);
  probe::On(s.window, WM_TIMER, [&](HWND hwnd, WPARAM, LPARAM) {
    ++ticks;
    // The new text appears at the fifth tick, where the timer also stops.
    SetWindowText(s.deep, ticks < 5 ? "Stop[00:00]" : "Stop[00:01]");
    if (ticks == 5) KillTimer(hwnd, 1);
  });
  // Set by the click that follows the wait, and true only if the control already showed the new
  // text by then.
  bool clicked = false;
  probe::On(s.field, WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM) {
    char text[32] = {};
    GetWindowText(s.deep, text, sizeof text);
    clicked = std::string(text) == "Stop[00:01]";
  });
  // The deepest control 101 is the one read; quoted text keeps its spaces.
  EXPECT_EQ(Play("wait-window Probe\nwait-text 101 00:01]\nclick 300\nwait-text 101 \"Stop[\"\n"), "");
  EXPECT_TRUE(clicked) << "the click came before the text";
  // The last wait matches the text already shown, so it adds no ticks; the count also proves that
  // the first wait did not end early.
  EXPECT_EQ(ticks, 5);
}

// The focus named by the control holding it or by one it is inside (ids repeat, so the chain of
// the focus counts, not the first window with the id), moved later as a key moves it.
TEST_F(ScriptPlayer, WaitsForTheFocusToReachAControl) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  SetActiveWindow(s.window);
  SetFocus(s.deep);
  ASSERT_EQ(GetFocus(), s.deep);
  // Control 101 holds the focus itself; 200 is the panel around it, which counts as well.
  EXPECT_EQ(Play("wait-window Probe\nwait-focus 101\nwait-focus 200\n"), "");
  // The field is neither the control with the focus nor one around it, so this must time out. The
  // message names the control that has the focus instead.
  const std::string failure = Play("wait-window Probe\nwait-focus 300\n", 200);
  EXPECT_NE(failure.find("line 2 (wait-focus 300): not done within 0.2 s: the focus is in control 101"),
            std::string::npos)
      << failure;
  int ticks = 0;
  SetTimer(s.window, 1, 20, nullptr);
  probe::On(s.window, WM_TIMER, [&](HWND hwnd, WPARAM, LPARAM) {
    // Moves the focus at the third tick. Had the script gone on sooner, it would have ended with a
    // lower count.
    if (++ticks == 3) {
      SetFocus(s.field);
      KillTimer(hwnd, 1);
    }
  });
  EXPECT_EQ(Play("wait-window Probe\nwait-focus 300\n"), "");
  EXPECT_EQ(ticks, 3) << "the focus was taken for moved before it moved";
}

// A list row's column filled in later, as a thumbnail loader fills in a photo's size, and a tree
// item that the user reaches only once its parent is expanded.
TEST_F(ScriptPlayer, WaitsForAListRowOrATreeItemToShowText) {
  // Registers the list and tree classes; without it the windows below could not be created.
  InitCommonControls();
  const HWND window = TopLevel("Probe", RECT{100, 100, 500, 400});
  // For a child window the menu argument carries the control's ID, hence the cast.
  const auto child = [&](const char* kind, UINT id, DWORD style, int x) {
    return CreateWindowEx(0, kind, "", WS_CHILD | WS_VISIBLE | style, x, 10, 180, 150, window,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  };
  const HWND list = child(WC_LISTVIEW, 101, LVS_REPORT, 10);
  const HWND tree = child(WC_TREEVIEW, 102, 0, 200);
  const HWND plain = probe::Child(window, 103, RECT{10, 200, 110, 240}, kGrey);
  // Shows the very text the list will show, so the error for control 103 must come from its kind
  // and not from its words.
  SetWindowText(plain, "1024 x 768");
  // The second column takes the size that is filled in later; the file name stands in the first.
  for (int column = 0; column < 2; ++column) {
    LVCOLUMNA header{};
    header.mask = LVCF_WIDTH;
    header.cx = 90;
    SendMessage(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
  }
  LVITEMA row{};
  row.mask = LVIF_TEXT;
  // The structure wants a writable pointer, but inserting a row only reads the text.
  row.pszText = const_cast<LPSTR>("beach.jpg");
  SendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
  // Returns the new item's handle, which is needed as the parent of the next one.
  const auto insert = [&](HTREEITEM parent, const char* label) {
    TVINSERTSTRUCTA item{};
    item.hParent = parent;
    item.hInsertAfter = TVI_LAST;
    item.item.mask = TVIF_TEXT;
    item.item.pszText = const_cast<LPSTR>(label);
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  };
  const HTREEITEM desktop = insert(TVI_ROOT, "Desktop");
  // Starts out hidden, because its parent is still collapsed.
  insert(desktop, "Videos");
  int ticks = 0;
  SetTimer(window, 1, 20, nullptr);
  probe::On(window, WM_TIMER, [&](HWND hwnd, WPARAM, LPARAM) {
    ++ticks;
    if (ticks == 3) {
      LVITEMA size{};
      // Column 1 of row 0, whose index is the message's first parameter. The text starts with a
      // space and still matches, since the script's words need only be contained in it.
      size.iSubItem = 1;
      size.pszText = const_cast<LPSTR>(" 1024 x 768");
      SendMessage(list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&size));
    }
    // Three ticks after the size was set, so the two waits must end at different times; expanding
    // the parent is what makes "Videos" count as shown.
    if (ticks == 6) {
      SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(desktop));
      KillTimer(hwnd, 1);
    }
  });
  EXPECT_EQ(Play("wait-window Probe\nwait-item 101 \"1024 x 768\"\nwait-item 102 Videos\n"), "");
  EXPECT_EQ(ticks, 6) << "the tree's item was found before its parent was expanded";
  std::string failure = Play("wait-window Probe\nwait-item 101 \"800 x 600\"\n", 200);
  EXPECT_NE(
      failure.find("line 2 (wait-item 101 \"800 x 600\"): not done within 0.2 s: no item of control 101 "
                   "shows \"800 x 600\""),
      std::string::npos)
      << failure;
  // Waiting cannot help with the wrong kind of control, so the message gives that reason and no
  // time-out.
  failure = Play("wait-window Probe\nwait-item 103 1024\n", 200);
  EXPECT_NE(failure.find("line 2 (wait-item 103 1024): control 103 is no tree view or list view"),
            std::string::npos)
      << failure;

  // And the other way: a row that goes when the list shows something else.
  failure = Play("wait-window Probe\nwait-no-item 101 beach\n", 200);
  EXPECT_NE(failure.find("line 2 (wait-no-item 101 beach): not done within 0.2 s: an item of control 101 "
                         "shows \"beach\""),
            std::string::npos)
      << failure;
  ticks = 0;
  SetTimer(window, 2, 20, nullptr);
  probe::On(window, WM_TIMER, [&](HWND hwnd, WPARAM, LPARAM) {
    if (++ticks == 3) {
      SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
      KillTimer(hwnd, 2);
    }
  });
  // "Music" was never in the tree, so the second wait is over at once; only the first depends on
  // the timer.
  EXPECT_EQ(Play("wait-window Probe\nwait-no-item 101 beach\nwait-no-item 102 Music\n"), "");
  EXPECT_EQ(ticks, 3) << "the row was taken for gone while the list still showed it";
}

TEST_F(ScriptPlayer, SnapshotsTheDesktopOrOneWindow) {
  MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  const std::string desktop = File("desktop.png");
  const std::string window = File("window.png");
  // The first snapshot needs no target window and takes the whole desktop, 800x600 as SetUp asked
  // for. The second names a title and takes that window alone, 400x300.
  EXPECT_EQ(Play("snapshot " + desktop + "\nsnapshot " + window + " Probe\n"), "");
  int width = 0;
  int height = 0;
  ASSERT_TRUE(PngSize(desktop, &width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  ASSERT_TRUE(PngSize(window, &width, &height));
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
}

TEST_F(ScriptPlayer, PicksMenuCommandsAfterTheMenuIsInitialised) {
  const HWND window = TopLevel("Menu probe", RECT{100, 100, 500, 400}, WS_POPUP | WS_CAPTION);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  // Lies inside the File popup, so reaching command 503 means opening two popups, and nothing ever
  // enables it.
  HMENU recent = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 501, "&New");
  AppendMenu(file, MF_STRING | MF_GRAYED, 502, "&Save");
  AppendMenu(recent, MF_STRING | MF_GRAYED, 503, "&Clear");
  AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  SetMenu(window, bar);
  // Save is enabled only when its popup is being opened.
  probe::On(window, WM_INITMENUPOPUP, [file](HWND, WPARAM popup, LPARAM) {
    if (reinterpret_cast<HMENU>(popup) == file) EnableMenuItem(file, 502, MF_BYCOMMAND | MF_ENABLED);
  });
  // Command 502 starts out grey. It can be picked only if the player sends WM_INITMENUPOPUP first
  // and looks at the item's state after that.
  EXPECT_EQ(Play("wait-window Menu probe\ncommand 501\ncommand 502\n"), "");
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const auto& e : probe::Only({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}))
    seen.emplace_back(e.message, e.wParam);
  // Each command goes through the menu afresh: the bar is announced, then the popup on the way,
  // and only then is the command sent.
  const std::vector<std::pair<UINT, WPARAM>> expected{{WM_INITMENU, reinterpret_cast<WPARAM>(bar)},
                                                      {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file)},
                                                      {WM_COMMAND, 501},
                                                      {WM_INITMENU, reinterpret_cast<WPARAM>(bar)},
                                                      {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file)},
                                                      {WM_COMMAND, 502}};
  EXPECT_EQ(seen, expected);

  probe::Log().clear();
  const std::string failure = Play("wait-window Menu probe\n\ncommand 503\n");
  EXPECT_NE(failure.find("line 3 (command 503): command 503 is disabled"), std::string::npos) << failure;
  // The popups on the way to it were opened first, and nothing was posted.
  EXPECT_EQ(probe::Only({WM_INITMENUPOPUP}).size(), 2u);
  EXPECT_TRUE(probe::Only({WM_COMMAND}).empty());
}

// A step waits while the program only pumps (a wait on something else), and plays inside the
// modal loop that runs next.
TEST_F(ScriptPlayer, InputGoesOnlyToLoopsThatTakeMessages) {
  // The click on `deep` runs a handler with two loops, one after the other. The next click must be
  // held back during the first, which only pumps, and delivered during the second, which is modal.
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  bool fieldClicked = false;
  probe::On(s.field, WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM) { fieldClicked = true; });
  probe::On(s.deep, WM_LBUTTONDOWN, [&](HWND hwnd, WPARAM, LPARAM) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    for (bool quit = false; !quit && std::chrono::steady_clock::now() < until;) {
      // Sleeps for up to 20 ms until something arrives, so that the wait does not spin.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      MSG msg;
      while (!quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit message taken out here would be lost to the loop in Play, so it is posted again
        // and this loop ends.
        quit = msg.message == WM_QUIT;
        if (quit)
          PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
        else
          DispatchMessage(&msg);
      }
    }
    SendMessage(hwnd, kMarker, 1, 0);  // the pumping wait is over
    pictavo::user::ModalLoop loop;
    // The modal loop ends only with the click on the field, so a player that held the step back
    // here as well would never get past it.
    loop.done = [&] { return fieldClicked; };
    pictavo::user::RunModalLoop(loop);
    SendMessage(hwnd, kMarker, 2, 0);  // the modal loop is over
  });
  EXPECT_EQ(Play("wait-window Probe\nclick 101\nclick 300\n"), "");
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& e : probe::Only({WM_LBUTTONDOWN, kMarker})) order.emplace_back(e.hwnd, e.message);
  // The first marker must come before the field's press. Had the step played in the pumping wait,
  // the two would be the other way round.
  const std::vector<std::pair<HWND, UINT>> expected{
      {s.deep, WM_LBUTTONDOWN}, {s.deep, kMarker}, {s.field, WM_LBUTTONDOWN}, {s.deep, kMarker}};
  EXPECT_EQ(order, expected);
}

TEST_F(ScriptPlayer, AStepThatCannotActNamesItselfAndWhy) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  const HWND disabled = probe::Child(s.window, 400, RECT{200, 200, 300, 240}, kGrey);
  EnableWindow(disabled, FALSE);
  // Lies at desktop (400, 350) to (490, 390), wholly under the "Cover" window at (390, 340) to
  // (500, 400), which is made later.
  const HWND covered = probe::Child(s.window, 500, RECT{300, 250, 390, 290}, kGrey);
  SetWindowText(s.deep, "Ready");
  TopLevel("Cover", RECT{390, 340, 500, 400});
  (void)covered;
  struct Case {
    const char* script;
    const char* message;
  };
  // Steps that may still come right are tried until the time is up and say so, with the last
  // reason found. Others name the reason alone, such as having no target window or a point outside
  // the control: the field is 100 wide, so x may be 0 to 99 and 100 is the first value outside.
  const Case cases[] = {
      {"click 101\n", "line 1 (click 101): no target window"},
      {"wait-window Nobody\n",
       "line 1 (wait-window Nobody): not done within 0.2 s: no visible, enabled window whose "
       "title contains \"Nobody\""},
      {"wait-window Probe\nclick 777\n",
       "line 2 (click 777): not done within 0.2 s: no visible control 777 in \"Probe\""},
      {"wait-window Probe\nclick 400\n",
       "line 2 (click 400): not done within 0.2 s: control 400 is disabled"},
      {"wait-window Probe\nclick 500\n", "line 2 (click 500): not done within 0.2 s: control 500 is covered"},
      {"wait-window Probe\nclick 300 100 5\n", "line 2 (click 300 100 5): 100 5 is outside control 300"},
      {"wait-window Probe\nwait-gone Probe\n", "line 2 (wait-gone Probe): not done within 0.2 s"},
      {"wait-file /nonexistent/file\n",
       "line 1 (wait-file /nonexistent/file): not done within 0.2 s: no file"},
      {"wait-line /nonexistent/log B\n",
       "line 1 (wait-line /nonexistent/log B): not done within 0.2 s: no file /nonexistent/log"},
      {"wait-window Probe\ncommand 5\n", "line 2 (command 5): not done within 0.2 s: \"Probe\" has no menu"},
      {"wait-window Probe\nwait-text 101 \"Burn done\"\n",
       "line 2 (wait-text 101 \"Burn done\"): not done within 0.2 s: control 101 shows \"Ready\""},
      {"wait-window Probe\nwait-item 777 Ready\n",
       "line 2 (wait-item 777 Ready): not done within 0.2 s: no visible control 777"},
      {"wait-window Probe\nwait-text 777 Ready\n",
       "line 2 (wait-text 777 Ready): not done within 0.2 s: no visible control 777"},
      {"snapshot /nonexistent/folder/x.png\n", "line 1 (snapshot /nonexistent/folder/x.png): cannot write"},
  };
  for (const Case& c : cases) {
    probe::Log().clear();
    // The 200 ms given here are the 0.2 s in the messages; with the default each waiting case
    // would take 30 seconds.
    const std::string failure = Play(c.script, 200);
    // "test" is the name that Play gives the script in its options.
    EXPECT_NE(failure.find("pictavo: script test " + std::string(c.message)), std::string::npos)
        << c.script << " gave: " << failure;
    // A step that fails must not have clicked anything, not even the covering window or the
    // disabled control. The log is cleared for each case, so a stray click is blamed on the right
    // one.
    EXPECT_TRUE(probe::Only({WM_LBUTTONDOWN}).empty()) << c.script;
  }
}

TEST_F(ScriptPlayer, TheTargetClosingEndsTheScript) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  // The window goes while its own click is being handled, so the next step finds its target
  // closed.
  probe::On(s.deep, WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM) { DestroyWindow(s.window); });
  const std::string failure = Play("wait-window Probe\nclick 101\nkey Enter\n");
  // The click itself succeeded; the step blamed is the one that needed the window afterwards.
  EXPECT_NE(failure.find("line 3 (key Enter): the target window has closed"), std::string::npos) << failure;
}

}  // namespace

// Ctrl has to go down before the button and come up after it, because the drop target reads the
// keys from the release message.
TEST_F(ScriptPlayer, ADragHoldsItsKeysFromPressToRelease) {
  const Sample s = MakeSample(TopLevel("Probe", RECT{100, 100, 500, 400}));
  EXPECT_EQ(Play("wait-window Probe\ndrag 300 5 5 101 10 12 Ctrl\n"), "");
  const auto events = probe::Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(events.size(), 2u);
  // Mouse messages carry the held keys as flags in wParam, as they were when the message was made.
  EXPECT_TRUE(events[0].wParam & MK_CONTROL) << "held at the press";
  EXPECT_TRUE(events[1].wParam & MK_CONTROL) << "still held at the release";
  // The top bit tells whether the key is down now. A Ctrl left down would change the meaning of
  // later clicks and keys.
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0) << "let go afterwards";
}
