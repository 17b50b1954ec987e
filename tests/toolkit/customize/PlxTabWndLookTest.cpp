// What tab windows look like, pixel for pixel, against checked-in pictures: the eight styles, each
// with its tabs on top (left column) and at the bottom (right column), the second tab active and the
// third coloured, once per visual manager that draws tabs differently. PICTAVO_WRITE_REFERENCES=1
// writes the pictures anew. Without a visual-styles module the Windows XP look draws its tabs as the
// Office XP look does: its picture holds it to that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Canvas.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"
#include "tests/toolkit/customize/TabHost.h"
#include "toolkit/core/PlxVisualManagerXP.h"
#include "toolkit/core/PlxWinXPVisualManager.h"

using namespace tabtest;

namespace {

// Draws sixteen tab windows in one host, one for each pair of style and tab position, saves that
// part of the desktop as a picture and compares it with a stored one. The test runs once per
// visual manager, whose name chooses both the class and the picture file. The manager has to be
// set before the windows are made, and on teardown the windows go before the manager that draws
// them. An environment variable makes a run replace the stored picture first.
constexpr int kCellWidth = 300, kCellHeight = 56, kGap = 4;

// The value must be exactly "1"; unset, empty or any other text leaves the stored pictures alone.
bool WriteReferences() {
  const char* flag = std::getenv("PICTAVO_WRITE_REFERENCES");
  return flag != nullptr && std::string(flag) == "1";
}

// Without the source directory in the environment the path is relative to the current directory,
// so the test must then be started from the source root.
std::string ReferencePath(const std::string& name) {
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  return std::string(source ? source : ".") + "/tests/toolkit/customize/reference/" + name;
}

class PlxTabWndLook : public ::testing::TestWithParam<const char*>, public TabFixture {
 protected:
  static void SetUpTestSuite() { StartDisplay(); }
  // Tabs are children of the host, so they go first, then the host, then the manager. Clearing the
  // default class keeps this choice from reaching later tests.
  void TearDown() override {
    for (auto& t : all) t.reset();
    Destroy();
    CPlxVisualManager::SetDefaultManager(nullptr);
    CPlxVisualManager::DestroyInstance();
  }
  // Indexed by style * 2 + bottom, so style 3 at the bottom is entry 7.
  std::unique_ptr<CPlxTabWnd> all[16];
};

TEST_P(PlxTabWndLook, EveryStyleOnTopAndAtTheBottom) {
  const std::string manager = GetParam();
  // The existing instance is dropped first, so that the next use creates one of the class set
  // here.
  CPlxVisualManager::DestroyInstance();
  CPlxVisualManager::SetDefaultManager(manager == "office-xp"    ? RUNTIME_CLASS(CPlxVisualManagerXP)
                                       : manager == "windows-xp" ? RUNTIME_CLASS(CPlxWinXPVisualManager)
                                                                 : RUNTIME_CLASS(CPlxVisualManager));
  // Two columns and three gaps make 2 * 300 + 3 * 4 = 612 pixels; eight rows of 60 and a last gap
  // make 484.
  CreateHost(2 * kCellWidth + 3 * kGap, 8 * (kCellHeight + kGap) + kGap);
  for (int style = 0; style < 8; ++style)
    for (int bottom = 0; bottom < 2; ++bottom) {
      // For example style 3 at the bottom stands at x = 4 + 304 = 308 and y = 4 + 3 * 60 = 184.
      const int x = kGap + bottom * (kCellWidth + kGap), y = kGap + style * (kCellHeight + kGap);
      auto& tabs = all[style * 2 + bottom];
      tabs = MakeTabs(style, CRect(x, y, x + kCellWidth, y + kCellHeight),
                      bottom ? CPlxTabWnd::LOCATION_BOTTOM : CPlxTabWnd::LOCATION_TOP,
                      {"Photos", "Music", "Titles", "Output"}, style == 3 || style == 7);
      ASSERT_TRUE(tabs) << style;
      tabs->SetTabBkColor(2, RGB(189, 205, 159));
      tabs->SetActiveTab(1);
    }
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pictavo::test::PumpPending();
  CRect rect;
  host.GetWindowRect(rect);
  const std::string name = "tabs-" + manager + ".png";
  const std::string path = pictavo::test::SaveDesktopArea(rect, name);
  ASSERT_FALSE(path.empty());
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(path, &picture));
  const std::string reference = ReferencePath(name);
  // The comparison below still runs after writing, now against the fresh copy, so it also shows
  // that the copy can be read back.
  if (WriteReferences()) {
    std::filesystem::copy_file(path, reference, std::filesystem::copy_options::overwrite_existing);
  }
  pictavo::test::Picture want;
  ASSERT_TRUE(pictavo::test::ReadPng(reference, &want)) << reference;
  // Sizes are checked before the pixels, because the loop reads both pictures by the same
  // coordinates.
  ASSERT_EQ(want.width, picture.width);
  ASSERT_EQ(want.height, picture.height);
  // Counts all differing pixels instead of stopping at the first, so the failure message shows how
  // far off the picture is.
  int differ = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) differ += picture.At(x, y) != want.At(x, y);
  EXPECT_EQ(differ, 0) << name << " differs from " << reference;
}

// Test names may not contain a hyphen, so "office-xp" becomes "office_xp" in the name while the
// parameter keeps its spelling for the file name.
INSTANTIATE_TEST_SUITE_P(Managers, PlxTabWndLook, ::testing::Values("classic", "office-xp", "windows-xp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
