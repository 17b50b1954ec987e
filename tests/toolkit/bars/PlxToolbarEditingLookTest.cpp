// What customize mode draws on a bar, pixel for pixel against checked-in pictures: the frame
// around the selected button and the I-beam drop mark between two buttons.
// PICTAVO_WRITE_REFERENCES=1 writes the pictures anew (look at them first).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/Display.h"
#include "platform/res/ResourceModule.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxWinXPVisualManager.h"

namespace {

// Without PICTAVO_SOURCE_DIR the path is relative to the current directory, which must then be the
// source root.
std::string ReferencePath(const std::string& name) {
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  return std::string(source ? source : ".") + "/tests/toolkit/bars/reference/" + name;
}

// The number of pixels that differ (all of them when a picture is missing or of another size).
int Differences(const std::string& shot, const std::string& reference) {
  pictavo::test::Picture a, b;
  // A missing screenshot gives -1 and not a pixel count; as the caller expects 0, that fails too.
  if (!pictavo::test::ReadPng(shot, &a)) return -1;
  // For a picture of the bar used here, 140 by 30, a missing or differently sized reference counts
  // as 4200 differing pixels.
  if (!pictavo::test::ReadPng(reference, &b) || a.width != b.width || a.height != b.height)
    return a.width * a.height;
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) differ += a.At(x, y) != b.At(x, y);
  return differ;
}

class ToolbarEditingLook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Only a run with a real display opens one, and it has to happen before the first window is
    // made.
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    pictavo::res::SetResourceRoot(std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources");
    CPlxVisualManager::SetDefaultManager(RUNTIME_CLASS(CPlxWinXPVisualManager));
  }
  void SetUp() override {
    // A class brush given as a system colour is the colour's index plus one, since index 0 would
    // otherwise read as no brush.
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                              "Look", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 140, 30, nullptr,
                              nullptr));
    ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_TOP, 1001));
    ASSERT_TRUE(bar.LoadToolBar(64600));
    while (bar.GetCount() > 4) bar.RemoveButton(bar.GetCount() - 1);
    // The bar fills the host exactly, so the desktop area saved by Check shows the bar and nothing
    // beside it.
    bar.SetWindowPos(nullptr, 0, 0, 140, 30, SWP_NOZORDER);
    bar.AdjustLayout();
    ASSERT_TRUE(CPlxToolBar::SetCustomizeMode(TRUE));
  }
  void TearDown() override {
    // Customize mode is static state of the bar class and would carry over into the next test.
    CPlxToolBar::SetCustomizeMode(FALSE);
    host.DestroyWindow();
  }
  void Check(const std::string& name) {
    pictavo::test::PumpPending();
    // RDW_UPDATENOW paints before the call returns. Messages are pumped before it, to settle
    // earlier changes, and after it, so that what painting set off is done before the picture is
    // taken.
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    pictavo::test::PumpPending();
    const std::string shot = pictavo::test::SaveDesktopArea({0, 0, 140, 30}, name);
    ASSERT_FALSE(shot.empty());
    const std::string reference = ReferencePath(name);
    const char* write = std::getenv("PICTAVO_WRITE_REFERENCES");
    // The new reference is a copy of this very shot, so the comparison below passes in a run that
    // writes the pictures.
    if (write && std::string(write) == "1") {
      std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
      std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(Differences(shot, reference), 0) << name << " differs from " << reference;
  }

  CWnd host;
  CPlxToolBar bar;
};

}  // namespace

TEST_F(ToolbarEditingLook, SelectedButtonHasATwoPixelFrame) {
  // The selection has two halves, the bar in a static pointer and the index on that bar; both are
  // set here by hand instead of by a click.
  CPlxToolBar::m_pSelToolbar = &bar;
  bar.m_iSelected = 1;
  Check("customize_frame.png");
}

// Hiding the bar that holds the selection gives it up; shown again, no button is framed.
TEST_F(ToolbarEditingLook, AHiddenBarGivesUpTheSelection) {
  CPlxToolBar::m_pSelToolbar = &bar;
  bar.m_iSelected = 1;
  bar.ShowWindow(SW_HIDE);
  EXPECT_EQ(CPlxToolBar::m_pSelToolbar, nullptr);
  EXPECT_EQ(bar.m_iSelected, -1);
  bar.ShowWindow(SW_SHOW);
  Check("customize_plain.png");
}

TEST_F(ToolbarEditingLook, DropMarkStandsBetweenTwoButtons) {
  CPlxToolbarButton dragged(57603, 2, "Save");
  COleDataSource data;
  ASSERT_TRUE(dragged.PrepareDrag(data));
  COleDataObject object;
  object.Attach(&data);
  // Two pixels inside the right edge of button 1 is its far half, so the mark goes after it: index
  // 2, not 1.
  const CRect second = bar.GetButton(1)->GetRect();
  ASSERT_EQ(bar.m_dropTarget.OnDragEnter(&bar, &object, 0, CPoint(second.right - 2, second.top + 5)),
            static_cast<DROPEFFECT>(DROPEFFECT_MOVE));
  EXPECT_EQ(bar.m_iDropIndex, 2);
  Check("drop_mark.png");
  // Ends the hover while the bar still exists; the fixture destroys it afterwards.
  bar.m_dropTarget.OnDragLeave(&bar);
}
