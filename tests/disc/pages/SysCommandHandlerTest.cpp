// The system-command handler of the progress dialogs: minimizing hides the dialog and minimizes
// the program's main window; restoring shows and restores both.
#include <gtest/gtest.h>

#include "disc/engines/SysCommandHandler.h"
#include "platform/mfc/Wnd.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/MessagePump.h"

namespace {

class ProgressWindow : public CWnd {
 protected:
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam) { OnSysCommandHideWithMain(this, nID, lParam); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProgressWindow, CWnd)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

TEST(SysCommandHandler, DialogAndMainWindowGoAndComeTogether) {
  disctest::PrepareWindows();
  CWnd main;
  ProgressWindow progress;
  ASSERT_TRUE(
      main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  ASSERT_TRUE(progress.CreateEx(0, nullptr, "Progress",
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                                CRect(20, 20, 220, 120), nullptr, 0));
  disctest::App().m_pMainWnd = &main;
  struct Step {
    UINT command;
    bool progressShown, mainIconic;
  };
  const Step kSteps[] = {
      {SC_MINIMIZE, false, true}, {SC_RESTORE, true, false}, {SC_MINIMIZE | 2, false, true}};
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.command);
    progress.SendMessage(WM_SYSCOMMAND, s.command, 0);
    pictavo::test::PumpPending();
    // Out of sight: hidden, or minimized by the default processing that follows.
    const bool shown = progress.IsWindowVisible() != FALSE && progress.IsIconic() == FALSE;
    EXPECT_EQ(shown, s.progressShown);
    EXPECT_EQ(main.IsIconic() != FALSE, s.mainIconic);
  }
  disctest::App().m_pMainWnd = nullptr;
  progress.DestroyWindow();
  main.DestroyWindow();
  pictavo::test::PumpPending();
}

}  // namespace
