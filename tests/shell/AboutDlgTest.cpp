// The About dialog sizes itself to the product picture and lines its three buttons up under it;
// clicking the picture does nothing; a guarded scope logs the disk space when entered and left.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/display/Display.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "shell/AboutDlg.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"

namespace {

// Creates the dialogs without a modal loop, pumps or sends their messages, and measures child
// windows in the dialog's own coordinates. The version text is checked from a screenshot read back
// pixel by pixel, and the disk space lines from a log file in a scratch folder. The suite setup
// runs once, before any dialog exists, because the dialogs need the display and the resource
// folder. The language settings and the project's temporary path are shared by the whole process,
// so the tests that change them put them back.
class AboutDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  }
  // GetWindowRect answers in screen coordinates; ScreenToClient removes the dialog's position and
  // frame, so the results compare directly with sizes in the client area. The id must exist in the
  // dialog, as the result of GetDlgItem is used unchecked.
  static CRect ChildRect(CWnd& dialog, int id) {
    CRect rc;
    dialog.GetDlgItem(id)->GetWindowRect(&rc);
    dialog.ScreenToClient(&rc);
    return rc;
  }
};

}  // namespace

TEST_F(AboutDlgTest, SizesItselfToThePictureWithTheButtonsInARowUnderIt) {
  CAboutDlg about;
  ASSERT_TRUE(about.Create(IDD_ABOUTBOX, nullptr));
  about.ShowWindow(SW_SHOW);
  pictavo::test::PumpPending();
  // The picture is 480 by 300.
  CRect client;
  about.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 480);
  // The strip under the picture adds 46 pixels, giving a client height of 346.
  EXPECT_EQ(client.Height(), 300 + 46);
  const CRect legal = ChildRect(about, IDC_ABOUT_LEGAL_NOTICE);
  const CRect credits = ChildRect(about, IDC_ABOUT_CREDITS);
  const CRect close = ChildRect(about, IDOK);
  for (const CRect& button : {legal, credits, close}) EXPECT_EQ(button.top, 300 + 11);
  // Close ends at 480 - 30 = 450, and the other two buttons follow to its left with gaps of 12.
  EXPECT_EQ(client.right - close.right, 30);
  EXPECT_EQ(close.left - credits.right, 12);
  EXPECT_EQ(credits.left - legal.right, 12);
  const CRect picture = ChildRect(about, IDC_ABOUT_PICTURE);
  // The picture covers rows 1 to 300, one row into the strip, which leaves 10 free rows above the
  // buttons at 311.
  EXPECT_EQ(picture.top, 1);
  EXPECT_EQ(picture.Height(), 300);
  CString title;
  about.GetWindowText(title);
  EXPECT_STREQ(title, "About Talvane Pictavo");

  // A click on the picture changes nothing.
  about.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 100));
  about.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 100));
  pictavo::test::PumpPending();
  EXPECT_TRUE(about.IsWindowVisible());

  CRect window;
  about.GetWindowRect(&window);
  // Taken while the window is still on the screen; the area is in screen coordinates and so
  // includes the frame.
  const std::string shot = pictavo::test::SaveDesktopArea(window, "about.png");
  ASSERT_FALSE(shot.empty());
  about.DestroyWindow();
  // The version is written left of the buttons, dark on the strip's face.
  EXPECT_EQ(ProgramVersionText(), CString("Version 8.5 (build 1805)"));
  pictavo::test::Picture seen;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &seen));
  // The side border is half the difference in width, and the bottom border is taken to be as
  // thick. With a window of 488 by 377 around a client of 480 by 346, frameX is 4 and frameY is
  // 377 - 346 - 4 = 27, the caption and top border.
  const int frameX = (window.Width() - client.Width()) / 2;
  const int frameY = window.Height() - client.Height() - frameX;
  int dark = 0;
  for (int y = 300; y < client.Height(); ++y)
    for (int x = 0; x < legal.left; ++x) {
      const COLORREF c = seen.At(frameX + x, frameY + y);
      // The three channels are summed, so a grey of 60 (180) counts as dark and a grey of 70 (210)
      // does not.
      dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
    }
  EXPECT_GT(dark, 40) << "no version under the picture";
}

TEST_F(AboutDlgTest, AGuardedScopeLogsTheDiskSpaceOnTheWayInAndOut) {
  pictavo::test::ScratchDir scratch;
  const std::string log = scratch / "zel.log";
  ASSERT_TRUE(OpenLogFile(log.c_str()));
  try {
    // The guard is destroyed while the exception unwinds, before the handler is entered, so the
    // exit line must be logged even when the scope is left by a throw.
    CDiskSpaceLogger guard;
    throw std::runtime_error("burn failed");
  } catch (const std::runtime_error&) {
  }
  pictavo::log::Flush();
  const std::string text = pictavo::test::ReadWholeFile(log);
  const size_t enter = text.find("Enter: Hard Disk Space: Total:");
  const size_t exit = text.find("Exit: Hard Disk Space: Total:");
  ASSERT_NE(enter, std::string::npos) << text;
  ASSERT_NE(exit, std::string::npos) << text;
  EXPECT_LT(enter, exit);
  EXPECT_NE(text.find("MB in " + GetProject()->Get_strTempFilePath().Str()), std::string::npos) << text;
}

// A temporary folder on a disk with less than a megabyte free still logs a figure for it.
TEST_F(AboutDlgTest, UnderAMegabyteFreeIsLoggedAsAFigure) {
  pictavo::test::SmallDisk disk(512);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  pictavo::test::ScratchDir scratch;
  const std::string log = scratch / "zel.log";
  ASSERT_TRUE(OpenLogFile(log.c_str()));
  // The project is shared with other tests, so its path base is put back right after the one call
  // that needs it, before anything is checked.
  const CString base = GetProject()->Get_strTempFilePathBase();
  GetProject()->Put_strTempFilePathBase(disk.Path().c_str());
  LogDiskSpace(GetProject(), "Now:");
  GetProject()->Put_strTempFilePathBase(base);
  pictavo::log::Flush();
  const std::string text = pictavo::test::ReadWholeFile(log);
  // Half a megabyte must appear as 0.5; whole megabytes would give 0.
  EXPECT_NE(text.find("Now: Hard Disk Space: Total:0.5MB, Free:0.5MB in "), std::string::npos) << text;
}

TEST_F(AboutDlgTest, OpenDialogsTranslateThemselvesAgainWhenTheLanguageChanges) {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  pictavo::shell::SetLanguageRoot(bin ? bin : ".");
  g_languageSettings.LangIniFile = "lang_eng.ini";
  CAboutDlg about;
  ASSERT_TRUE(about.Create(IDD_ABOUTBOX, nullptr));
  CCreditsDlg credits;
  ASSERT_TRUE(credits.Create(IDD_CREDITS, nullptr));
  // An id of 0 stands for the dialog's own title.
  const auto text = [](CWnd& dialog, int id) {
    CString value;
    if (id == 0)
      dialog.GetWindowText(value);
    else
      dialog.GetDlgItem(id)->GetWindowText(value);
    return std::string(value.GetString());
  };
  EXPECT_EQ(text(about, 0), "About Talvane Pictavo");
  EXPECT_EQ(text(credits, 1625), "Special Thanks:");

  g_languageSettings.LangIniFile = "lang_deu.ini";
  // The new language file is named before the messages go out. SendMessage returns after the
  // dialog has handled the message, so the texts can be read without pumping.
  about.SendMessage(WM_LANGUAGE_CHANGED);
  credits.SendMessage(WM_LANGUAGE_CHANGED);
  EXPECT_EQ(text(about, 0), "Info Talvane Pictavo");
  EXPECT_EQ(text(about, IDC_ABOUT_CREDITS), "Mitwirkende");
  EXPECT_EQ(text(about, IDOK), "Schließen");
  EXPECT_EQ(text(credits, 0), "Mitwirkende");
  EXPECT_EQ(text(credits, 1625), "Besonderer Dank:");

  about.DestroyWindow();
  credits.DestroyWindow();
  g_languageSettings.LangIniFile = "lang_eng.ini";
  pictavo::shell::SetLanguageRoot("");
}
