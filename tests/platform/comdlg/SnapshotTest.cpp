/*
 * Opens the real file dialog on a folder of made-up photos, drives it from queued steps and checks
 * the outcome in a headless PNG snapshot or in the control values read while the dialog was up.
 * Each test queues its steps first, because GetOpenFileName returns only once the dialog closes.
 * The steps write into locals of the test, which are checked after the call. Escape ends both
 * dialogs, so a false return is the expected result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ComdlgFixture.h"
#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/DialogIds.h"
#include "platform/display/Headless.h"
#include "platform/user/Display.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace comdlg_test;
using namespace std::string_literals;

namespace {

using pictavo::test::Picture;
using pictavo::test::ReadPng;

using SnapshotTest = ComdlgTest;

TEST_F(SnapshotTest, TheOpenDialogDrawsItsControlsAndTheListedFiles) {
  File("photos/IMG_0001.JPG");
  File("photos/IMG_0002.JPG");
  Folder("photos/Holidays");
  const std::string photos = Path("photos");
  const std::string png = Path("open.png");
  // The zeroed buffer gives the dialog an empty initial file name.
  std::vector<char> name(1024, '\0');
  // A filter is a list of NUL-terminated label and pattern pairs closed by an extra NUL. The s
  // suffix keeps the embedded NULs, where building the string from a plain literal would stop at
  // the first.
  const std::string filter = "JPEG (*.jpg)\0*.jpg\0\0"s;
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_owner;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrInitialDir = photos.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  RECT listRect{}, window{};
  bool saved = false;
  Steps().Then([&](HWND dialog) {
    UpdateWindow(dialog);
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, pictavo::comdlg::kFileList), &listRect);
    saved = pictavo::display::Headless()->SaveSnapshot(png, dialog);
  });
  Steps().Key(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // Without a saved file there is nothing to read back, so the test stops here.
  ASSERT_TRUE(saved);

  Picture picture;
  ASSERT_TRUE(ReadPng(png, &picture));
  EXPECT_EQ(picture.width, window.right - window.left);
  EXPECT_EQ(picture.height, window.bottom - window.top);
  std::set<COLORREF> colours;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) colours.insert(picture.At(x, y));
  EXPECT_GT(colours.size(), 4u) << "frame, face, list, text and caption colours";

  // The list's rows hold text: dark pixels inside the list, below its border.
  int dark = 0;
  // Both rectangles are in screen coordinates, while the picture starts at the dialog's corner, so
  // window.left and window.top are subtracted. The 2 pixel inset keeps dark border pixels out of
  // the count.
  for (int y = listRect.top + 2 - window.top; y < listRect.bottom - 2 - window.top; ++y)
    for (int x = listRect.left + 2 - window.left; x < listRect.right - 2 - window.left; ++x) {
      const COLORREF c = picture.At(x, y);
      // The channel sum runs from 0 to 765: RGB(60, 60, 60) gives 180 and counts as dark, RGB(70,
      // 70, 70) gives 210 and does not.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
    }
  EXPECT_GT(dark, 50) << "the names of the folder and the two photos";
}

// More files than the list shows: a click on the bottom row, which shows only in part, chooses
// that file alone, though the list scrolls it into view under a pointer that moved a pixel.
TEST_F(SnapshotTest, AClickOnTheHalfShownBottomRowChoosesThatFileAlone) {
  for (int i = 1; i <= 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photos/IMG_%04d.JPG", i);
    File(name);
  }
  const std::string photos = Path("photos");
  const std::string png = pictavo::test::SnapshotPath("file-dialog-half-row-click.png");
  std::vector<char> name(16384, '\0');
  const std::string filter = "JPEG (*.jpg)\0*.jpg\0\0"s;
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_owner;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrInitialDir = photos.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_ALLOWMULTISELECT;
  std::string clicked, typed;
  int selected = -1;
  bool saved = false;
  Steps().Then([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, pictavo::comdlg::kFileList);
    RECT client{};
    GetClientRect(list, &client);
    const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    // With a client height of 100, rows of 16 and top index 0, 100 / 16 gives row 6, of which 100
    // % 16 = 4 pixels show.
    const int half = top + client.bottom / height;  // the first row not wholly shown
    ASSERT_GT(client.bottom % height, 2) << "the bottom row shows in part";
    clicked = ListItem(list, half);
    // One pixel into the partial row: 97 in that example. The move below goes to 98, still inside
    // the client area because more than 2 pixels of the row show.
    POINT at{20, half * height - top * height + 1};
    ClientToScreen(list, &at);
    pictavo::user::InjectMouseMove(at);
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
    pictavo::user::InjectMouseMove(POINT{at.x + 1, at.y + 1});
    pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  });
  Steps().Then([&](HWND dialog) {
    UpdateWindow(dialog);
    typed = WindowText(GetDlgItem(dialog, pictavo::comdlg::kFileName));
    // LB_GETSELCOUNT counts only in a multiple-selection list, which OFN_ALLOWMULTISELECT asks
    // for; a single-selection list answers LB_ERR.
    selected = static_cast<int>(SendDlgItemMessage(dialog, pictavo::comdlg::kFileList, LB_GETSELCOUNT, 0, 0));
    saved = pictavo::display::Headless()->SaveSnapshot(png, dialog);
  });
  Steps().Key(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_FALSE(Steps().Stuck());
  EXPECT_NE(clicked.find("IMG_"), std::string::npos) << clicked;
  EXPECT_EQ(typed, clicked) << "one name in the File name box";
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(saved);
}

}  // namespace
