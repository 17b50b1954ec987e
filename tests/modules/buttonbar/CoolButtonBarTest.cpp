/*
 * Drives a CCoolButtonBar with injected pointer and key input and checks three results: the
 * notifications the host records, the colours of the painted pixels and the tip window. Most tests
 * call SubclassBar first, act through the input layer, then pump messages until the expected state
 * appears. Where nothing must happen, a later click that surely reports marks the point by which a
 * stray report would have arrived. Each state picture has one colour, so one pixel tells which
 * picture a button shows.
 */
#include <string>

#include "BarFixture.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/InputSynth.h"
#include "platform/user/Display.h"
#include "tests/support/PngPicture.h"

using namespace testing_buttonbar;

namespace {

constexpr UINT kTipString = 4711;

// Stands in for the string resources: it answers kTipString alone and leaves the text untouched
// for other ids.
bool TestStrings(UINT id, std::string& text) {
  if (id != kTipString) return false;
  text = "Rotate the photo";
  return true;
}

HWND TipWindow() {
  return ::FindWindow("PictavoButtonTip", nullptr);
}

// Without a tip window the result is empty, so a failure message can print it at any time.
std::string TipText() {
  HWND tip = TipWindow();
  char text[128] = {};
  if (tip) ::GetWindowText(tip, text, sizeof text);
  return text;
}

// Visibility is checked as well as the text, because a hidden window still has its last text.
bool TipShows(const std::string& text) {
  HWND tip = TipWindow();
  return tip && ::IsWindowVisible(tip) && TipText() == text;
}

// A tip window that does not exist counts as hidden too.
bool TipHidden() {
  HWND tip = TipWindow();
  return !tip || !::IsWindowVisible(tip);
}

}  // namespace

TEST_F(BarTest, AClickReportsTheButtonIndexToTheNotifyWindow) {
  SubclassBar();
  const int kClicks[] = {0, 2, 4, 2};
  for (int k : kClicks) {
    // The list is not cleared between clicks, so each round measures its growth. Button 2 is
    // clicked twice to show that a repeat reports again.
    const size_t before = m_host->notifications.size();
    pictavo::display::Click(Centre(k));
    ASSERT_TRUE(PumpUntil([&] { return m_host->notifications.size() > before; })) << k;
    // The wait ends once the list has grown; this check catches a click that reports twice.
    ASSERT_EQ(m_host->notifications.size(), before + 1) << k;
    EXPECT_EQ(m_host->notifications.back().wParam, static_cast<WPARAM>(k));
    EXPECT_EQ(m_host->notifications.back().lParam, 0);
  }
}

TEST_F(BarTest, ABarCreatedAsAStaticWorksTheSame) {
  m_bar = new CCoolButtonBar;
  ASSERT_TRUE(
      m_bar->Create("Play Preview Control", WS_CHILD | WS_BORDER | SS_NOTIFY,
                    CRect(kBarOrigin.x, kBarOrigin.y, kBarOrigin.x + kStaticWidth, kBarOrigin.y + kBarHeight),
                    CWnd::FromHandle(m_host->Hwnd()), 2));
  m_bar->SetNotifyMessage(m_host->Hwnd(), kNotify);
  const auto rects = Rects();
  const auto paths = StatePaths();
  ASSERT_TRUE(m_bar->Init(kButtons, rects.data(), paths.data(), nullptr));
  // Create was called without WS_VISIBLE, and a hidden window gets no clicks, so the bar is shown
  // before the click.
  m_bar->ShowWindow(SW_SHOW);
  pictavo::display::Click(Centre(3));
  ASSERT_TRUE(PumpUntil([&] { return !m_host->notifications.empty(); }));
  EXPECT_EQ(m_host->notifications.front().wParam, 3u);
}

TEST_F(BarTest, ButtonsThatAreOffStayQuiet) {
  struct Case {
    const char* what;
    void (*prepare)(CCoolButtonBar&);
    // Must not be 0: the loop uses a click on button 0 as its end mark and would take the case's
    // own report for it.
    int clicked;
    bool reported;
  };
  const Case kCases[] = {
      {"that button off", [](CCoolButtonBar& b) { b.DisableButton(1, TRUE); }, 1, false},
      {"another button off", [](CCoolButtonBar& b) { b.DisableButton(1, TRUE); }, 2, true},
      {"all off", [](CCoolButtonBar& b) { b.DisableAllButtons(TRUE); }, 3, false},
      {"all off, one on again",
       [](CCoolButtonBar& b) {
         // All buttons go off before one comes back on; the other way round, button 3 would end up
         // off too.
         b.DisableAllButtons(FALSE);
         b.EnableButton(3, FALSE);
       },
       3, true},
      {"the whole bar disabled", [](CCoolButtonBar& b) { b.EnableWindow(FALSE); }, 2, false},
      {"off without redraw", [](CCoolButtonBar& b) { b.DisableButton(4, FALSE); }, 4, false},
  };
  SubclassBar();
  for (const Case& c : kCases) {
    m_host->notifications.clear();
    c.prepare(*m_bar);
    pictavo::display::Click(Centre(c.clicked));
    // The condition is never true and the limit is 0, so this is no wait for a result: it handles
    // what the click queued before the bar is enabled again.
    PumpUntil([] { return false; }, 0);
    // A click on a button that is surely on, after which nothing of the first click can come.
    m_bar->EnableWindow(TRUE);
    // The window's enabled state and the buttons' own states are set separately, so both are
    // restored, whichever the case changed.
    m_bar->EnableAllButtons(TRUE);
    pictavo::display::Click(Centre(0));
    ASSERT_TRUE(PumpUntil([&] {
      return !m_host->notifications.empty() && m_host->notifications.back().wParam == 0;
    })) << c.what;
    std::vector<WPARAM> reported;
    for (const Notification& n : m_host->notifications) reported.push_back(n.wParam);
    // A reported click on button 2 must give exactly {2, 0}, a silent one only {0}.
    const std::vector<WPARAM> expected =
        c.reported ? std::vector<WPARAM>{static_cast<WPARAM>(c.clicked), 0} : std::vector<WPARAM>{0};
    EXPECT_EQ(reported, expected) << c.what;
  }
}

TEST_F(BarTest, IndexesOutOfRangeAreRefused) {
  SubclassBar();
  // Valid indexes run from 0 to kButtons - 1, so 5 and -1 are refused while 4 is accepted.
  EXPECT_FALSE(m_bar->EnableButton(kButtons, TRUE));
  EXPECT_FALSE(m_bar->DisableButton(-1, TRUE));
  EXPECT_TRUE(m_bar->DisableButton(kButtons - 1, TRUE));
}

TEST_F(BarTest, ReleasingAwayFromThePressedButtonIsNoClick) {
  SubclassBar();
  pictavo::user::InjectMouseMove(Centre(1));
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
  pictavo::user::InjectMouseMove(Centre(2));
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  PumpUntil([] { return false; }, 0);
  // Had the press on 1 or the release on 2 been reported, it would stand in the list before this
  // 4, and the size check would fail.
  pictavo::display::Click(Centre(4));
  ASSERT_TRUE(PumpUntil([&] { return !m_host->notifications.empty(); }));
  ASSERT_EQ(m_host->notifications.size(), 1u);
  EXPECT_EQ(m_host->notifications.front().wParam, 4u);
}

TEST_F(BarTest, ButtonsLightUpUnderThePointerAndGoBackWhenItLeaves) {
  SubclassBar();
  for (int k = 0; k < kButtons; ++k) EXPECT_EQ(ButtonPixel(k), kNormal) << k;
  EXPECT_EQ(BarPixel(POINT{1, 1}), kNormal) << "the rim between buttons comes from the normal picture";
  // The pictures end at x = 200 (5 x 40) while the static is 300 wide, so x = 250 is still inside
  // the bar but beyond the pictures.
  EXPECT_EQ(BarPixel(POINT{250, 15}), kHostBackground) << "past the pictures the parent's background shows";

  MoveTo(Centre(1));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(1) == kHot; }));
  MoveTo(Centre(3));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(3) == kHot; }));
  EXPECT_EQ(ButtonPixel(1), kNormal);
  EXPECT_EQ(BarPixel(POINT{1, 1}), kNormal);

  MoveTo(Outside());  // onto the host beside the bar
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(3) == kNormal; }));

  // A button has to be lit again first, or the leave below would have nothing to undo.
  MoveTo(Centre(2));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kHot; }));
  pictavo::user::InjectMouseLeave();  // off the desktop altogether
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kNormal; }));
}

TEST_F(BarTest, AHeldButtonLooksPressedOnlyWhileThePointerIsOnIt) {
  SubclassBar();
  MoveTo(Centre(2));
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kPressed; }));
  // The capture keeps mouse messages coming to the bar while the pointer is away from the held
  // button.
  EXPECT_EQ(::GetCapture(), m_bar->m_hWnd);

  MoveTo(Centre(3));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kNormal; }));
  EXPECT_EQ(ButtonPixel(3), kNormal) << "no other button lights up while one is held";

  MoveTo(Centre(2));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kPressed; }));
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  // The pointer is still over the button after the release, so it goes back to hot, not normal.
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kHot && !m_host->notifications.empty(); }));
  EXPECT_EQ(m_host->notifications.front().wParam, 2u);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(BarTest, ButtonsThatAreOffShowTheDisabledPicture) {
  SubclassBar();
  m_bar->DisableButton(1, TRUE);
  EXPECT_EQ(ButtonPixel(1), kDisabled);
  // The pointer crosses the off button before resting on 2. Once 2 is hot, the earlier move has
  // been handled too, so button 1 had its chance to light up.
  MoveTo(Centre(1));
  MoveTo(Centre(2));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kHot; }));
  EXPECT_EQ(ButtonPixel(1), kDisabled) << "an off button never lights up";

  m_bar->EnableWindow(FALSE);
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(0) == kDisabled && ButtonPixel(4) == kDisabled; }));
  // Enabling the window brings back button 0 but not button 1: disabling the whole bar must not
  // overwrite the buttons' own states.
  m_bar->EnableWindow(TRUE);
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(0) == kNormal; }));
  EXPECT_EQ(ButtonPixel(1), kDisabled);
}

TEST_F(BarTest, TheTipNamesTheButtonUnderThePointer) {
  pictavo::SetStringResourceLoader(&TestStrings);
  SubclassBar();
  m_bar->EnableToolTip(kTipString);
  struct Case {
    int button;
    const char* tip;
  };
  // Button 3 is expected to show the string that TestStrings supplies for the id given to
  // EnableToolTip; the others show texts of their own.
  const Case kCases[] = {{0, "Add"}, {2, "Remove"}, {3, "Rotate the photo"}, {4, "Rotate"}};
  for (const Case& c : kCases) {
    MoveTo(Centre(c.button));
    ASSERT_TRUE(PumpUntil([&] { return TipShows(c.tip); })) << c.button << ": " << TipText();
    RECT tip;
    ::GetWindowRect(TipWindow(), &tip);
    EXPECT_GT(tip.top, Centre(c.button).y) << "below the pointer, off the button";
    // For a popup window GetParent returns the owner, which is what is compared here.
    EXPECT_EQ(::GetParent(TipWindow()), m_host->Hwnd()) << "owned by the bar's top-level window";
  }
  MoveTo(Outside());
  ASSERT_TRUE(PumpUntil(TipHidden));

  MoveTo(Centre(0));
  ASSERT_TRUE(PumpUntil([] { return TipShows("Add"); }));
  // An id of 0 switches tips off. The pointer stays on the button, so only this call can take the
  // tip away.
  m_bar->EnableToolTip(0);
  EXPECT_TRUE(TipHidden()) << "switching tips off takes the tip away";
  // The loader is not set on the bar but through a free function, so it would stay in force after
  // this test.
  pictavo::SetStringResourceLoader(nullptr);
}

TEST_F(BarTest, AClickTakesTheTipAway) {
  SubclassBar();
  MoveTo(Centre(2));
  // The tip must have been seen first, or the check for a hidden tip would pass without proving
  // anything.
  ASSERT_TRUE(PumpUntil([] { return TipShows("Remove"); }));
  pictavo::display::Click(Centre(2));
  ASSERT_TRUE(PumpUntil([&] { return !m_host->notifications.empty(); }));
  EXPECT_TRUE(TipHidden());
}

TEST_F(BarTest, ASkinChangeSwapsThePicturesAndKeepsTheButtonStates) {
  SubclassBar();
  m_bar->DisableButton(1, TRUE);
  std::vector<CString> paths = StatePaths();
  // With the two paths exchanged, kHot is now the colour of a button at rest and kNormal that of
  // the one under the pointer.
  std::swap(paths[CCoolButtonBar::stateNormal], paths[CCoolButtonBar::stateHighlighted]);
  const auto rects = Rects();
  ASSERT_TRUE(m_bar->OnBitmapChanged(kButtons, rects.data(), paths.data(), nullptr));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(0) == kHot; })) << "the new normal picture";
  EXPECT_EQ(ButtonPixel(1), kDisabled);
  MoveTo(Centre(2));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kNormal && ButtonPixel(0) == kHot; }))
      << "the new hot picture";
}

TEST_F(BarTest, InitChecksItsInputAndTheBarReportsItsSize) {
  const auto rects = Rects();
  const auto paths = StatePaths();
  std::vector<CString> noNormal = paths;
  noNormal[CCoolButtonBar::stateNormal] = CString((m_folder + "/missing.bmp").c_str());
  struct Case {
    const char* what;
    int count;
    const RECT* rects;
    const CString* paths;
    BOOL ok;
    CSize size;
  };
  // Without a normal picture Init fails, yet the size still follows the rectangles: 78 x 28 for
  // two buttons and 198 x 28 for five, against 200 x 30 from the pictures. No buttons with null
  // rectangles is valid input.
  const Case kCases[] = {
      {"pictures", kButtons, rects.data(), paths.data(), TRUE, CSize(kButtons * kButtonWidth, kBarHeight)},
      {"no pictures given", 2, rects.data(), nullptr, FALSE, CSize(2 * kButtonWidth - 2, kBarHeight - 2)},
      {"normal picture missing", kButtons, rects.data(), noNormal.data(), FALSE,
       CSize(kButtons * kButtonWidth - 2, kBarHeight - 2)},
      {"no buttons", 0, nullptr, paths.data(), TRUE, CSize(kButtons * kButtonWidth, kBarHeight)},
  };
  for (const Case& c : kCases) {
    CCoolButtonBar bar;
    // Cleared so that an error code found after a failed Init was set by that call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(bar.Init(c.count, c.rects, c.paths, nullptr), c.ok) << c.what;
    if (!c.ok) EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << c.what;
    EXPECT_EQ(bar.GetSize(), c.size) << c.what;
  }

  CCoolButtonBar bar;
  ASSERT_TRUE(bar.Init(kButtons, rects.data(), paths.data(), nullptr));
  struct Bad {
    int count;
    const RECT* rects;
  };
  // Null rectangles are refused once the count is above 0. The count of 1048576 goes with an array
  // of only five, so it has to be refused before the rectangles are read.
  const Bad kBad[] = {{-1, rects.data()}, {3, nullptr}, {1 << 20, rects.data()}};
  for (const Bad& b : kBad) {
    EXPECT_FALSE(bar.Init(b.count, b.rects, paths.data(), nullptr)) << b.count;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A refused Init leaves the earlier successful one in force, so the size is still 200 x 30.
    EXPECT_EQ(bar.GetSize(), CSize(kButtons * kButtonWidth, kBarHeight)) << "unchanged";
  }
}

TEST_F(BarTest, ASnapshotShowsTheBarInItsStates) {
  SubclassBar();
  m_bar->DisableButton(4, TRUE);
  MoveTo(Centre(2));
  ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(2) == kHot; }));

  const std::string path = m_folder + "/host.png";
  ASSERT_TRUE(pictavo::display::Headless()->SaveSnapshot(path, m_host->Hwnd()));
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(path, &picture));
  RECT window;
  ::GetWindowRect(m_host->Hwnd(), &window);
  ASSERT_EQ(picture.width, window.right - window.left);
  ASSERT_EQ(picture.height, window.bottom - window.top);
  // The snapshot covers the whole window including its frame, so desktop points are taken relative
  // to the window's corner, not to the client area.
  auto at = [&](POINT desktop) { return picture.At(desktop.x - window.left, desktop.y - window.top); };
  EXPECT_EQ(at(Centre(0)), kNormal);
  EXPECT_EQ(at(Centre(2)), kHot);
  EXPECT_EQ(at(Centre(4)), kDisabled);
  EXPECT_EQ(at(POINT{kHostOrigin.x + 5, kHostOrigin.y + 5}), kHostBackground);
}

// Without a mouse the bar is a tab stop whose focused button Space or Enter presses: the focus
// starts on the first button that takes clicks, and the arrows, Home and End step over the ones
// that are off without going round. A bar whose buttons are all off is no tab stop (it could show
// the focus nowhere), and Enter held presses once.
TEST_F(BarTest, TheKeyboardPressesWhatAClickWould) {
  struct Case {
    const char* what;
    std::vector<int> off;
    std::vector<UINT> keys;
    std::vector<WPARAM> pressed;
  };
  // Down acts as Right and Up as Left. In "right stops at the last", End goes to 4, Right and Down
  // cannot go further, and Enter and Space each press 4, hence {4, 4}.
  const Case kCases[] = {
      {"space on the first", {}, {VK_SPACE}, {0}},
      {"the first is off", {0}, {VK_RETURN}, {1}},
      {"right twice", {}, {VK_RIGHT, VK_RIGHT, VK_SPACE}, {2}},
      {"right steps over a button that is off", {1}, {VK_RIGHT, VK_RETURN}, {2}},
      {"end, then left", {}, {VK_END, VK_LEFT, VK_SPACE}, {3}},
      {"right stops at the last", {}, {VK_END, VK_RIGHT, VK_RETURN, VK_DOWN, VK_SPACE}, {4, 4}},
      {"left stops at the first", {}, {VK_LEFT, VK_UP, VK_SPACE, VK_END, VK_HOME, VK_RETURN}, {0, 0}},
      {"every button off", {0, 1, 2, 3, 4}, {VK_SPACE, VK_RIGHT, VK_RETURN}, {}},
  };
  for (const Case& c : kCases) {
    // Each case gets a new bar, because the focused button and the off states would carry over.
    SubclassBar();
    EXPECT_TRUE(m_bar->GetStyle() & WS_TABSTOP) << c.what;
    for (int k : c.off) m_bar->DisableButton(k, FALSE);
    EXPECT_EQ((m_bar->GetStyle() & WS_TABSTOP) != 0, c.off.size() < 5) << c.what;
    // The focus comes after the buttons are switched off, so it has to start on the first one
    // still on: with 0 off, Enter presses 1.
    m_bar->SetFocus();
    for (UINT key : c.keys) pictavo::display::PressKey(key);
    PumpUntil([] { return false; }, 0);
    std::vector<WPARAM> pressed;
    for (const Notification& n : m_host->notifications) pressed.push_back(n.wParam);
    EXPECT_EQ(pressed, c.pressed) << c.what;
    m_host->notifications.clear();
    m_bar->DestroyWindow();
    delete m_bar;
    m_bar = nullptr;
  }
  SubclassBar();
  m_bar->SetFocus();
  m_bar->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  // Bit 30 of lParam says the key was already down, which marks these messages as auto-repeat; the
  // first one above lacks it.
  for (int repeat = 0; repeat < 3; ++repeat) m_bar->SendMessage(WM_KEYDOWN, VK_RETURN, 1 | (1 << 30));
  m_bar->SendMessage(WM_KEYUP, VK_RETURN, 1 | (3u << 30));
  PumpUntil([] { return false; }, 0);
  EXPECT_EQ(m_host->notifications.size(), 1u) << "Enter held";
  // Stop while nothing plays, then playing: a tab stop again.
  m_bar->DisableAllButtons(FALSE);
  // One button that takes clicks is enough to give the bar its tab stop back.
  m_bar->EnableButton(4, FALSE);
  EXPECT_TRUE(m_bar->GetStyle() & WS_TABSTOP);
}

// The focused button wears a dotted frame while the bar has the focus, and only then.
TEST_F(BarTest, TheFocusedButtonIsFramed) {
  SubclassBar();
  const RECT r = ButtonRect(1);
  auto framed = [&] {  // a dotted line down the frame's left side
    m_bar->UpdateWindow();
    int marked = 0;
    // The line has gaps, so one differing pixel is enough. Anything but kNormal counts, so button
    // 1 must not be hot, pressed or off here.
    for (int y = r.top + 2; y < r.bottom - 2; ++y) marked += BarPixel(POINT{r.left + 2, y}) != kNormal;
    return marked > 0;
  };
  EXPECT_FALSE(framed());
  m_bar->SetFocus();
  // The focus starts on button 0; Right moves it to button 1, the one examined.
  pictavo::display::PressKey(VK_RIGHT);
  PumpUntil([] { return false; }, 0);
  EXPECT_TRUE(framed());
  ::SetFocus(m_host->Hwnd());
  PumpUntil([] { return false; }, 0);
  EXPECT_FALSE(framed());
}
