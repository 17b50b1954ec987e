// The organize page's two splits as a user drags them in the real program on a 1024 x 768
// desktop: the sizer bar above the album editor and the splitter beside the folder tree stop
// where the album cards, tabs and a row of photos, and two columns of files stay in view; sizes
// saved too large are placed inside those limits at the next start; Escape during a drag leaves
// the split where it was. What the program saves on exit is checked. Snapshots:
// organize-layout-*.png.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;

namespace {

const std::string kSettings = kAppKey + "\\Settings";
// The page stands between the menu bar and the status bar; the panel starts at its top.
constexpr int kPageTop = 38, kPageBottom = 743, kDesktopWidth = 1024;
// The least the album editor keeps (tab strips, the photo page's bar and a row of photos) and
// the least the file list keeps (two columns of tiles), with the bars between.
constexpr int kEditorAtLeast = 150, kSizerBar = 4, kFilesAtLeast = 2 * 86, kSplitter = 6;

int SavedInt(const char* name) {
  DWORD type = 0;
  Bytes data;
  if (!QueryRaw(kSettings, name, type, data) || data.size() != 4) return -1;
  int value = 0;
  std::memcpy(&value, data.data(), 4);
  return value;
}

class OrganizeLayoutEndToEndTest : public RegistryFixture {
 protected:
  void Run(const std::string& steps) {
    const std::string script =
        "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\n" + steps + "command 32791\n";
    const pid_t child = StartProgram(folder.Path(), {}, script, {}, {"PICTAVO_DESKTOP=1024x768"});
    ASSERT_EQ(WaitForExit(child), 0);
  }
  void ExpectBothPanesInView(const char* when) {
    const int panel = SavedInt("ExploreBarHeight"), tree = SavedInt("ShellTreeWidth");
    EXPECT_GE(panel, 100) << when;
    EXPECT_LE(kPageTop + panel + kSizerBar + kEditorAtLeast, kPageBottom) << when << ": " << panel;
    EXPECT_GE(tree, 270) << when;
    EXPECT_LE(tree + kSplitter + kFilesAtLeast, kDesktopWidth) << when << ": " << tree;
  }
};

}  // namespace

TEST_F(OrganizeLayoutEndToEndTest, DragsAndSavedSizesKeepTheAlbumEditorAndTheFilesInView) {
  const std::string dragged = pictavo::test::SnapshotPath("organize-layout-dragged.png");
  const std::string started = pictavo::test::SnapshotPath("organize-layout-saved-too-large.png");
  // The panel opens 148 pixels high: its sizer bar lies at y 186 to 190, the splitter right of
  // the 270-pixel tree. Both dragged to the far edge of the window.
  Run("drag-at 600 188 600 760\n"
      "drag-at 275 100 1020 100\n"
      "snapshot \"" +
      dragged + "\"\n");
  ExpectBothPanesInView("dragged");

  SetDword(kSettings, "ExploreBarHeight", 2000);
  SetDword(kSettings, "ShellTreeWidth", 3000);
  Run("snapshot \"" + started + "\"\n");
  ExpectBothPanesInView("saved too large");
  for (const std::string& shot : {dragged, started}) {
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

TEST_F(OrganizeLayoutEndToEndTest, EscapeDuringASizerDragLeavesThePanelAsItWas) {
  // Held and moved 212 pixels down, then Escape before the release; then a drag of 50 pixels,
  // pressed away from the first press so that the two make no double click.
  Run("press-at 600 188\n"
      "move-at 600 300\n"
      "move-at 600 400\n"
      "key Escape\n"
      "release-at 600 400\n"
      "drag-at 700 188 700 238\n");
  EXPECT_EQ(SavedInt("ExploreBarHeight"), 148 + 50);
}
