// The balloon tip: its size follows the text's longest line and the icon, it appears after the
// delay with its pointer on the mouse over a registered control, and goes when the mouse leaves
// or a button is pressed.
#include "controls/BalloonTip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Display.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/Snapshot.h"

namespace {

using pictavo::test::PumpUntil;

HICON MakeIcon(int size) {
  std::vector<DWORD> bits(static_cast<size_t>(size * size), 0xFF2060C0);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = CreateBitmap(size, size, 1, 32, bits.data());
  info.hbmMask = CreateBitmap(size, size, 1, 1, nullptr);
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return icon;
}

class BalloonTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    pictavo::user::InjectMouseMove(POINT{1000, 700});
    const CString cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(
        m_owner.CreateEx(0, cls, "owner", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    ASSERT_TRUE(
        m_list.Create("music", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 200, 120), &m_owner, 1));
    ASSERT_TRUE(
        m_other.Create("other", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(220, 20, 380, 120), &m_owner, 2));
    ASSERT_TRUE(m_tip.Create(&m_owner));
    m_tip.m_nShowDelay = 50;
    m_tip.AddTool(&m_list, "Drag music here to add it,\nor right-click for more.");
  }
  void TearDown() override {
    m_tip.DestroyWindow();
    m_owner.DestroyWindow();
  }

  // The mouse goes to a desktop point and the owner relays the move, as its PreTranslateMessage does.
  void MoveTo(POINT point) {
    pictavo::user::InjectMouseMove(point);
    MSG msg{};
    msg.hwnd = ::WindowFromPoint(point);
    msg.message = WM_MOUSEMOVE;
    m_tip.RelayEvent(&msg);
  }
  bool Shown() { return m_tip.IsWindowVisible() != FALSE; }

  SIZE SizeOf(const char* text, HICON icon) {
    CBalloonTip tip;
    EXPECT_TRUE(tip.Create(&m_owner));
    tip.SetIcon(icon);
    tip.Show(text);
    CClientDC dc(&tip);
    HRGN region = nullptr;
    SIZE size{};
    tip.GetBalloonRegion(&dc, &region, &size);
    DeleteObject(region);
    tip.DestroyWindow();
    return size;
  }

  CWnd m_owner;
  CStatic m_list, m_other;
  CBalloonTip m_tip;
};

}  // namespace

TEST_F(BalloonTipTest, GrowsWithTheLongestLineAndMakesRoomForTheIcon) {
  const SIZE one = SizeOf("Short", nullptr);
  const SIZE two = SizeOf("Short\nA much longer second line", nullptr);
  const SIZE longest = SizeOf("A much longer second line", nullptr);
  EXPECT_EQ(two.cx, longest.cx);
  EXPECT_GT(two.cx, one.cx);
  EXPECT_GT(two.cy, one.cy);
  EXPECT_GE(one.cy, 20 + 25);  // margins and the pointer below the balloon

  HICON icon = MakeIcon(32);
  const SIZE withIcon = SizeOf("Short", icon);
  EXPECT_EQ(withIcon.cx, one.cx + 37);  // the icon and its gap move the text 37 pixels
  DestroyIcon(icon);
}

TEST_F(BalloonTipTest, ShowsAfterTheDelayWithItsPointerOnTheMouseAndHidesWhenItLeaves) {
  const POINT over{150, 170};  // inside the registered control
  MoveTo(over);
  EXPECT_FALSE(Shown());  // armed, not shown yet
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  CRect rc;
  m_tip.GetWindowRect(&rc);
  // The pointer's tip (12 in from the right, 10 up from the bottom) is on the mouse.
  EXPECT_EQ(rc.right - 12, over.x);
  EXPECT_EQ(rc.bottom - 10, over.y);
  const std::string shot = pictavo::test::SaveDesktopArea(CRect(0, 0, 520, 420), "balloon-tip.png");
  EXPECT_FALSE(shot.empty());

  // Moving within the control re-arms the tip at the new point.
  MoveTo(POINT{160, 175});
  EXPECT_EQ(m_tip.GetAnchor().x, 160);
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));

  // Off every registered control: hidden at once.
  MoveTo(POINT{300, 170});
  EXPECT_FALSE(Shown());

  // A button press hides it too.
  MoveTo(over);
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  MSG press{};
  press.message = WM_LBUTTONDOWN;
  m_tip.RelayEvent(&press);
  EXPECT_FALSE(Shown());
}

TEST_F(BalloonTipTest, TurnsItsBodyWhereTheDesktopEdgeLeavesNoRoom) {
  const struct {
    POINT anchor;
    bool right, below;  // where the body goes
  } cases[] = {
      {{400, 300}, false, false},  // room above and to the left: as always
      {{6, 300}, true, false},     // at the left edge
      {{400, 6}, false, true},     // at the top
      {{6, 6}, true, true},        // in the corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchor.x << "," << c.anchor.y);
    pictavo::user::InjectMouseMove(c.anchor);
    POINT anchor = c.anchor;
    m_tip.Show("Drag a transition onto a photo,\nor double-click it.", &anchor);
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    CRect rc;
    m_tip.GetWindowRect(&rc);
    // The pointer's tip is 10 from the end it leaves by.
    EXPECT_EQ(c.below ? rc.top + 10 : rc.bottom - 10, c.anchor.y);
    // The body is where it was turned to, whole on the desktop.
    const int bodyTop = c.below ? 25 : 0;
    const int bodyBottom = rc.Height() - (c.below ? 0 : 25);
    EXPECT_GE(rc.left, 0);
    EXPECT_GE(rc.top + bodyTop, 0);
    if (c.right) EXPECT_EQ(rc.left, std::max<int>(c.anchor.x - 12, 0));
    CRgn outline;
    outline.CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(m_tip.GetSafeHwnd(), static_cast<HRGN>(outline.GetSafeHandle())), ERROR);
    EXPECT_TRUE(outline.PtInRegion(rc.Width() / 2, (bodyTop + bodyBottom) / 2));
    EXPECT_FALSE(outline.PtInRegion(rc.Width() / 2, c.below ? 12 : rc.Height() - 12));
    // ... and on the anchor: just beside it, towards the body, is the pointer.
    const int tipX = c.anchor.x - rc.left, tipY = c.anchor.y - rc.top;
    EXPECT_TRUE(outline.PtInRegion(tipX + (c.right ? 1 : -1), tipY + (c.below ? 3 : -3)));
    EXPECT_FALSE(outline.PtInRegion(tipX + (c.right ? 1 : -1), tipY + (c.below ? -2 : 2)));
    // The text is drawn in the body.
    m_tip.UpdateWindow();
    int text = 0;
    HDC screen = ::GetDC(nullptr);
    for (int y = bodyTop + 6; y < bodyBottom - 6; ++y)
      for (int x = 16; x < rc.Width() - 16; ++x) {
        const COLORREF p = ::GetPixel(screen, rc.left + x, rc.top + y);
        if (p != CLR_INVALID && GetRValue(p) + GetGValue(p) + GetBValue(p) < 200) ++text;
      }
    ::ReleaseDC(nullptr, screen);
    EXPECT_GT(text, 30);
    if (c.right && c.below)
      EXPECT_FALSE(pictavo::test::SaveDesktopArea(CRect(0, 0, 360, 160), "balloon-tip-corner.png").empty());
    m_tip.ShowWindow(SW_HIDE);
  }
}

// A modal dialog over the owner (Options opened by keys while the mouse rests on a control): an
// armed balloon does not show when its delay runs out, and a shown one goes.
TEST_F(BalloonTipTest, NeitherShowsNorStaysOverAModalDialogOfItsOwner) {
  for (const bool shownFirst : {false, true}) {
    SCOPED_TRACE(shownFirst ? "shown when the dialog opens" : "armed when the dialog opens");
    const POINT over{shownFirst ? 150 : 160, 170};  // a point of its own: the same one arms nothing
    m_tip.m_nShowDelay = shownFirst ? 50 : 60000;   // the armed one's delay runs out in the dialog
    MoveTo(POINT{300, 170});
    MoveTo(over);
    if (shownFirst) ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    bool shownOverDialog = false;
    pictavo::test::ModalSteps steps("Options", {[&](HWND dialog) {
                                      if (!shownFirst) {
                                        m_tip.SendMessage(WM_TIMER, CBalloonTip::kShowTimer);
                                        shownOverDialog = Shown();
                                      } else if (Shown()) {
                                        return false;  // the watch has not looked yet
                                      }
                                      ::EndDialog(dialog, IDOK);
                                      return true;
                                    }});
    ::MessageBox(m_owner.GetSafeHwnd(), "Output folder", "Options", MB_OK);
    EXPECT_TRUE(steps.Finished());
    EXPECT_FALSE(shownOverDialog);
    EXPECT_FALSE(Shown());
  }
}
