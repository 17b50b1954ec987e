// The processing-error dialog (the caller's error under "Error Information:", the trouble-shooting
// link, View Log hands the log to the viewer, Close), the disk-space warning (Yes or No) and the
// job windows' texts, which show "&" as it is. Snapshots: process-error.png, disk-space-warning.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "controls/LinkStatic.h"
#include "disc/pages/DlgProgress.h"
#include "disc/pages/EncodeDlg.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "modules/log/Log.h"
#include "platform/kernel/ChangeNotification.h"
#include "render/EncodeVideoDlg.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/Canvas.h"
#include "tests/support/LabelFit.h"
#include "tests/support/MessagePump.h"

using namespace disctest;

namespace {

// Stands in for the application's main window. It counts the WM_COMMAND messages that carry
// ID_MAIN_OPTIONS and still passes every message on to CWnd, so the default handling stays intact.
class MainWindow : public CWnd {
 public:
  int optionsCommands = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The low word of wParam holds the command's ID; the high word can carry a notification code,
    // so the whole value must not be compared.
    if (message == WM_COMMAND && LOWORD(wParam) == ID_MAIN_OPTIONS) ++optionsCommands;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Gives each test its own main window, registered with the application, so the count of options
// commands starts at 0 every time.
class DiscMessageDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    ASSERT_TRUE(mainWindow.CreateEx(0, nullptr, "Main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    App().m_pMainWnd = &mainWindow;
  }
  void TearDown() override {
    // The pointer is cleared before the window goes, so that nothing run by the destruction or the
    // pumping afterwards reaches a dead window through the application.
    App().m_pMainWnd = nullptr;
    mainWindow.DestroyWindow();
    pictavo::test::PumpPending();
    CWnd::DeleteTempMap();
    pictavo::shell::SetLanguageRoot("");
  }
  MainWindow mainWindow;
};

}  // namespace

TEST_F(DiscMessageDialogs, ProcessErrorShowsTheErrorAndTheTroubleShootingLink) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Error Information:\n"},
      {"The DVD compiler failed: VIDEO_TS/VTS_01_1.VOB could not be written.",
       "Error Information:\nThe DVD compiler failed: VIDEO_TS/VTS_01_1.VOB could not be written."}};
  for (const auto& [message, shown] : cases) {
    // Only the case with a message is photographed: both cases would otherwise write the same
    // process-error.png.
    const bool snapshot = *message != '\0';
    CProcessErrorDlg dialog;
    dialog.m_strErrorMessage = message;
    // Bindings are captured by name, as clang 14 (the sanitizer build) cannot capture them.
    ModalSteps player("Processing Error", {[&, shown = shown](HWND d) {
                        EXPECT_EQ(ItemText(d, IDC_PROCESS_ERROR_INFO), shown);
                        EXPECT_EQ(ItemText(d, IDC_PROCESS_ERROR_LINK), "Click to get trouble shooting help?");
                        EXPECT_EQ(std::string(dialog.m_link.GetURL()), kTroubleShootingURL);
                        // A COLORREF is laid out as 0x00BBGGRR: 0xC80000 is blue at 200, 0x960000
                        // a darker blue at 150, and 0x00C800 green at 200.
                        EXPECT_EQ(dialog.m_link.GetLinkColour(), 0xC80000u);
                        EXPECT_EQ(dialog.m_link.GetVisitedColour(), 0x960000u);
                        EXPECT_EQ(dialog.m_link.GetHoverColour(), 0x00C800u);
                        EXPECT_TRUE(dialog.m_link.GetUnderline());
                        if (snapshot) SnapshotDialog(d, "process-error.png");
                        ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);  // "Close"
                        return true;
                      }});
    // The close command was posted, not sent, so the step returns before the dialog handles it and
    // DoModal ends with its ID.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_FALSE(player.timedOut);
  }
}

// Errors of several lines, or long ones that wrap, show whole, and none runs under the link.
TEST_F(DiscMessageDialogs, ProcessErrorShowsALongErrorWhole) {
  // The first text has four lines through its own line breaks. The second has only three, the last
  // far too long for one line, so it depends on wrapping. The names also become part of the
  // snapshot files' names, such as process-error-wrapped.png.
  const std::pair<const char*, const char*> cases[] = {
      {"four-lines",
       "Making the disc image failed. No image file was written.\nmkisofs did not open its output:\n"
       "genisoimage: No space left on device\n/tmp/pictavo/out/Ann's Fête.iso"},
      {"wrapped",
       "Encoding album no. 1 failed.\nThe video of the album Beach could not be encoded.\nffmpeg failed: "
       "[mpeg2video @ 0x55d0] bitrate tolerance too small for bitrate, the encoder stopped after writing "
       "frame 1200 of 4500 to /tmp/pictavo/Documents/Talvane Pictavo/Temp/album_01.m2v.part"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    CProcessErrorDlg dialog;
    dialog.m_strErrorMessage = message;
    ModalSteps player("Processing Error", {[&, name = name](HWND d) {
                        // Each clipped label is reported as a failure that does not stop the step,
                        // so the snapshot is still taken and the dialog still closed.
                        for (const std::string& clipped : pictavo::test::ClippedLabels(d))
                          ADD_FAILURE() << clipped;
                        SnapshotDialog(d, (std::string("process-error-") + name + ".png").c_str());
                        ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                        return true;
                      }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(player.timedOut);
  }
}

TEST_F(DiscMessageDialogs, ViewLogHandsTheLogToTheViewer) {
  pictavo::test::ScratchDir dir;
  const std::string seen = dir / "seen";
  const std::string viewer = dir / "viewer.sh";
  // The script copies its first argument under a temporary name and then renames it. As the rename
  // happens within one folder, "seen" appears only once its content is complete, and its existence
  // is enough to wait for.
  std::ofstream(viewer) << "#!/bin/sh\ncp \"$1\" '" << seen << ".tmp' && mv '" << seen << ".tmp' '" << seen
                        << "'\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  ASSERT_TRUE(OpenLogFile((dir / "zel.log").c_str()));
  WriteLog("the DVD compiler failed");
  pictavo::log::SetViewerProgram(viewer.c_str());
  // The watch starts before the dialog can launch the viewer, so a rename that falls between the
  // check for the file and the wait is not lost.
  HANDLE change = FindFirstChangeNotification(dir.Path().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  CProcessErrorDlg dialog;
  ModalSteps player("Processing Error", {[](HWND d) {
                      Press(d, IDC_PROCESS_ERROR_VIEW_LOG);
                      ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                      return true;
                    }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Creating "seen.tmp" changes a name too, so a wake-up does not prove that "seen" is there: the
  // loop checks again and rearms the watch. The 10 seconds limit each wait, not the loop as a
  // whole.
  while (!std::filesystem::exists(seen)) {
    ASSERT_EQ(WaitForSingleObject(change, 10000), WAIT_OBJECT_0);
    FindNextChangeNotification(change);
  }
  FindCloseChangeNotification(change);
  EXPECT_NE(pictavo::test::ReadWholeFile(seen).find("the DVD compiler failed"), std::string::npos);
  // The script lies in the scratch folder of this test, so the viewer setting must not keep
  // pointing to it.
  pictavo::log::SetViewerProgram(nullptr);
}

// The warning itself only answers: Yes (IDOK) or No; the burn page opens the options after a Yes
// (DiscJobsDemo.TheDiskSpaceWarningsAnswers).
TEST_F(DiscMessageDialogs, DiskSpaceWarningAnswersYesOrNo) {
  for (const UINT button : {IDOK, IDCANCEL}) {
    CDiskSpaceWarningDlg dialog;
    ModalSteps player("Disk Space Warning", {[&](HWND d) {
                        if (button == IDOK) SnapshotDialog(d, "disk-space-warning.png");
                        ::PostMessage(d, WM_COMMAND, button, 0);
                        return true;
                      }});
    EXPECT_EQ(dialog.DoModal(), static_cast<INT_PTR>(button));
    // A command posted to the main window would still be in the queue; pumping first lets it be
    // counted, so the 0 below means that none came.
    pictavo::test::PumpPending();
    EXPECT_EQ(mainWindow.optionsCommands, 0) << "the main window is not asked: the page opens the options";
  }
}

namespace {

// Serves dialogs built from their templates alone, without their classes. TRUE for WM_INITDIALOG
// leaves the initial focus to the system, and FALSE leaves every other message to the default
// handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The right end of the ink a static shows for `text`, and of the same text drawn as it stands in
// the static's font.
std::pair<LONG, LONG> InkEnds(HWND label, const char* text) {
  ::SetWindowText(label, text);
  RECT client;
  ::GetClientRect(label, &client);
  pictavo::test::Canvas shown(client.right, client.bottom, RGB(255, 255, 255));
  ::SendMessage(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shown.Dc()), 0);
  pictavo::test::Canvas plain(client.right, client.bottom, RGB(255, 255, 255));
  // The static's own font is used, since another would move the ink's end; the old one is selected
  // back before the canvas is destroyed.
  const HGDIOBJ old =
      ::SelectObject(plain.Dc(), reinterpret_cast<HFONT>(::SendMessage(label, WM_GETFONT, 0, 0)));
  ::SetBkMode(plain.Dc(), TRANSPARENT);
  RECT box = client;
  ::DrawText(plain.Dc(), text, -1, &box, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(plain.Dc(), old);
  // The static may paint a background other than white, so its colour is read from the bottom
  // right corner, which the text must not reach.
  const COLORREF background = shown.At(client.right - 1, client.bottom - 1);
  return {pictavo::test::InkOf(shown, background).right, pictavo::test::InkOf(plain).right};
}

}  // namespace

// A job window's text that names a file or an album shows "&" as it is: no shortcut mark.
TEST_F(DiscMessageDialogs, JobWindowTextsShowAmpersandsAsTheyAre) {
  struct Case {
    const char* window;
    int dialog, label;
  };
  const Case kCases[] = {
      {"Processing Error", IDD_PROCESS_ERROR, IDC_PROCESS_ERROR_INFO},
      {"DVD job's status", IDD_ENCODE_DVD, IDC_DVD_STATUS},
      {"Video-CD job's text", IDD_DISC_PROGRESS, IDC_VCD_MESSAGE},
      {"video files' status", CEncodeVideoDlg::IDD, IDC_ENCODE_MESSAGE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.window);
    const HWND dialog = ::CreateDialogParam(nullptr, MAKEINTRESOURCE(c.dialog), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    const HWND label = ::GetDlgItem(dialog, c.label);
    ASSERT_NE(label, nullptr);
    const auto [shown, plain] = InkEnds(label, "late & co2.jpg");
    // Two blank drawings would agree as well, so the comparison below counts only if the plain
    // text left ink.
    EXPECT_GT(plain, 0);
    // As a shortcut mark the "&" would not be drawn, and the rest of "late & co2.jpg" would end
    // further left by its width, well over the one pixel allowed.
    EXPECT_NEAR(shown, plain, 1) << "the & was taken for a shortcut mark";
    ::DestroyWindow(dialog);
  }
}
