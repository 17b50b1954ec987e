// Pop-ups on a display that shows them only inside the window they belong to (as one with no
// place of its own for them does): menus, submenus and drop-down lists keep inside that window,
// flipped and shortened at its edges as at the screen's, and still answer where they show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuScript.h"
#include "Recorder.h"
#include "platform/user/Display.h"
#include "platform/user/Menu.h"

using namespace testing_user;

namespace {

// A 1280 x 800 screen whose pop-ups show only inside their owner's top-level window.
class OwnerRoomDisplay final : public pictavo::user::Display {
 public:
  SIZE DesktopSize() const override { return SIZE{1280, 800}; }
  bool PopupRoom(HWND owner, RECT* room) const override {
    return GetWindowRect(GetAncestor(owner, GA_ROOT), room) != FALSE;
  }
};

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The owner (MenuFixture's, at 100,100-500,400) is the room.
class PopupRoom : public MenuFixture {
 protected:
  void SetUp() override {
    pictavo::user::SetDisplay(std::make_shared<OwnerRoomDisplay>());
    MenuFixture::SetUp();
    GetWindowRect(owner, &room);
  }
  void TearDown() override {
    MenuFixture::TearDown();
    pictavo::user::SetDisplay(nullptr);
  }
  RECT room{};
};

TEST_F(PopupRoom, MenusOpenInsideTheOwnerFlippedAtItsEdges) {
  HMENU menu = CreatePopupMenu();
  for (UINT id = 1; id <= 6; ++id)
    AppendMenu(menu, MF_STRING, id, ("Item number " + std::to_string(id)).c_str());
  struct Case {
    const char* what;
    POINT at;
    bool flipX, flipY;  // the menu's right (bottom) edge at the point rather than its left (top)
  };
  const Case cases[] = {
      {"in the middle", {200, 150}, false, false},
      {"near the right edge", {490, 150}, true, false},
      {"near the bottom edge", {200, 390}, false, true},
      {"near the bottom-right corner", {490, 390}, true, true},
  };
  for (const Case& c : cases) {
    RECT shown{};
    Play({[&] {
      GetWindowRect(FindWindow("#32768", nullptr), &shown);
      Tap(VK_ESCAPE);
      return true;
    }});
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, c.at.x, c.at.y, 0, owner, nullptr);
    EXPECT_TRUE(Finished()) << c.what;
    EXPECT_TRUE(Inside(shown, room)) << c.what << ": " << Text(shown) << " in " << Text(room);
    EXPECT_EQ(c.flipX ? shown.right : shown.left, c.at.x) << c.what;
    EXPECT_EQ(c.flipY ? shown.bottom : shown.top, c.at.y) << c.what;
  }
  DestroyMenu(menu);
}

TEST_F(PopupRoom, ASubmenuAtTheOwnersRightEdgeOpensToTheLeftAndTakesTheClick) {
  HMENU inner = CreatePopupMenu();
  AppendMenu(inner, MF_STRING, 11, "Inner one");
  AppendMenu(inner, MF_STRING, 12, "Inner two");
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "First");
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "More");
  RECT outer{}, sub{};
  Play({Keys({VK_DOWN, VK_DOWN, VK_RIGHT}),
        [&] {
          // Each popup is the window under one of its items.
          const RECT more = ItemRect(menu, 1), two = ItemRect(inner, 1);
          if (two.right <= two.left) return false;
          GetWindowRect(WindowFromPoint(Center(more)), &outer);
          GetWindowRect(WindowFromPoint(Center(two)), &sub);
          return true;
        },
        // Where it shows, its second item takes the click.
        ClickItem(inner, 1)});
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 470, 150, 0, owner, nullptr));
  EXPECT_TRUE(Finished());
  EXPECT_EQ(chosen, 12u);
  EXPECT_TRUE(Inside(outer, room)) << Text(outer);
  EXPECT_TRUE(Inside(sub, room)) << Text(sub);
  EXPECT_LE(sub.right, outer.left + 2) << Text(sub) << " beside " << Text(outer);
  DestroyMenu(menu);
}

TEST_F(PopupRoom, DropDownListsOpenInsideTheOwnerAboveOrShortened) {
  RECT client{};
  GetClientRect(owner, &client);
  struct Case {
    const char* what;
    RECT combo;  // in the owner's client area; its height sets the list's
    int items;
    bool above;      // the list above the combo box
    bool shortened;  // and shorter than it would be with the room
  };
  const Case cases[] = {
      {"in the middle", {20, 40, 170, 240}, 8, false, false},
      {"near the bottom", {20, client.bottom - 30, 170, client.bottom + 170}, 8, true, false},
      {"taller than either side", {20, 180, 170, 860}, 60, true, true},
      {"at the right edge, wider", {client.right - 60, 40, client.right + 90, 240}, 8, false, false},
  };
  for (const Case& c : cases) {
    HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                                c.combo.left, c.combo.top, c.combo.right - c.combo.left,
                                c.combo.bottom - c.combo.top, owner, nullptr, nullptr, nullptr);
    for (int i = 0; i < c.items; ++i)
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    PumpPending();
    HWND list = FindWindow("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr) << c.what;
    RECT at{}, box{};
    GetWindowRect(list, &at);
    GetWindowRect(combo, &box);
    EXPECT_TRUE(IsWindowVisible(list)) << c.what;
    EXPECT_TRUE(Inside(at, room)) << c.what << ": " << Text(at) << " in " << Text(room);
    EXPECT_EQ(c.above ? at.bottom : at.top, c.above ? box.top : box.bottom) << c.what;
    const int wanted = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)) * c.items + 2;
    EXPECT_EQ(at.bottom - at.top < wanted, c.shortened) << c.what << ": " << Text(at);
    if (c.shortened) {
      // The last item is reached by scrolling.
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(c.items - 1), 0);
      EXPECT_GT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0) << c.what;
    }
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(combo);
    PumpPending();
  }
}

}  // namespace
