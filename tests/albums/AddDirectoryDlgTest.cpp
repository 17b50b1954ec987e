// The question before the photos of a folder are added: the caller's message shows, the
// sub-folder check box is read back after Yes, and No leaves the caller's flag alone.
// Snapshot: add-directory.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "albums/SmallAlbumDialogs.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/res/ResourceModule.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/Snapshot.h"

TEST(AddDirectoryDlg, ShowsTheMessageAndReadsTheSubfolderChoiceOnYes) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  InitCommonControls();
  // One run of the dialog: whether the box gets ticked, the button pressed, and the DoModal result
  // and flag expected from them.
  struct Case {
    bool tick;
    UINT button;
    INT_PTR result;
    int include;
    const char* snapshot;
  };
  // The third row ticks the box and then cancels, so a flag of 0 shows that the tick was not read
  // back.
  const Case cases[] = {{true, IDOK, IDOK, 1, "add-directory.png"},
                        {false, IDOK, IDOK, 0, nullptr},
                        {true, IDCANCEL, IDCANCEL, 0, nullptr}};
  for (const Case& c : cases) {
    std::string message;
    CAddDirectoryDlg dialog;
    dialog.m_strMessage = "Do you want to add photos of /home/me/Pictures/Trip to the album?";
    // Set up before DoModal, which blocks until the dialog closes; the step runs while it is open.
    pictavo::test::ModalSteps answer(
        "Add photos of a directory to the album", {[&](HWND d) {
          char text[512] = {};
          GetDlgItemText(d, IDC_ADD_DIRECTORY_MESSAGE, text, sizeof text);
          // Copied out here because the control is gone once DoModal returns.
          message = text;
          if (c.tick) CheckDlgButton(d, IDC_ADD_DIRECTORY_SUBFOLDERS, BST_CHECKED);
          // Draws the new tick at once, so the snapshot includes it.
          RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
          if (c.snapshot != nullptr)
            pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath(c.snapshot), d);
          // Posted, not sent, so this step returns before the dialog handles the button and
          // closes.
          PostMessage(d, WM_COMMAND, c.button, 0);
          return true;
        }});
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_TRUE(answer.Finished());
    EXPECT_EQ(message, "Do you want to add photos of /home/me/Pictures/Trip to the album?");
    // The tick and button printed on failure tell which row went wrong.
    EXPECT_EQ(dialog.m_bIncludeSubDirectories, c.include) << c.tick << " " << c.button;
  }
}
