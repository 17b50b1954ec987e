// The check of a project's files before an output, run by a worker: while it runs the windows
// answer, a popup with a bar and Cancel shows, and Cancel ends the check with nothing reported, as
// does the program quitting.
#include <gtest/gtest.h>

#include <string>

#include "controls/ProjectFileCheck.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"

namespace {

using pictavo::test::ScratchDir;

constexpr int kGateButton = 1;
HANDLE g_gate = nullptr;  // opened by the gate window's button, on the UI thread
bool g_quitOnOpen = false;  // the button also asks the program to quit

// A window of the test's own whose button opens the gate the worker waits at: a click the UI
// thread can only handle if it answers while the check runs.
LRESULT CALLBACK GateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kGateButton) {
    SetEvent(g_gate);
    if (g_quitOnOpen) PostQuitMessage(3);
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ProjectFileCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  }
  void SetUp() override {
    g_gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = GateProc;
    wc.lpszClassName = "ProjectCheckGate";
    if (!GetClassInfo(nullptr, wc.lpszClassName, &wc)) RegisterClass(&wc);
    m_gate = CreateWindowEx(0, wc.lpszClassName, "Gate", WS_POPUP | WS_CAPTION | WS_VISIBLE, 600, 20, 200, 100,
                            nullptr, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "BUTTON", "Open", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, m_gate,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGateButton)), nullptr, nullptr);
    // The worker waits at the gate before its first file.
    SetProjectCheckFileHook([](int file) {
      if (file == 0) WaitForSingleObject(g_gate, pictavo::test::kModalLimitMs);
    });
  }
  void TearDown() override {
    pictavo::display::StopScript();
    SetProjectCheckFileHook(nullptr);
    DestroyWindow(m_gate);
    CloseHandle(g_gate);
    g_gate = nullptr;
    pictavo::test::PumpPending();
  }

  void Script(const std::string& script) {
    std::vector<pictavo::display::ScriptStep> steps;
    pictavo::display::ScriptError error;
    ASSERT_TRUE(pictavo::display::ParseScript(script, &steps, &error)) << error.message;
    pictavo::display::ScriptOptions options;
    options.name = "project-check-test";
    options.onFailure = [this](const std::string& message) {
      m_scriptFailure = message;
      SetEvent(g_gate);  // the check must end for the test to report it
    };
    ASSERT_TRUE(pictavo::display::PlayScript(std::move(steps), std::move(options)));
  }

  HWND m_gate = nullptr;
  std::string m_scriptFailure;
};

}  // namespace

TEST_F(ProjectFileCheckTest, TheWindowsAnswerWhileItRunsAndCancelReportsNothing) {
  ScratchDir dir;
  const std::string photo = dir / "here.jpg";
  CxImage picture;
  picture.Create(64, 48, 24);
  ASSERT_TRUE(picture.Save(photo.c_str(), CXIMAGE_FORMAT_JPG));
  CDVDProject project;
  CDVDAlbumImage* album = project.AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Trip");
  project.AddAlbum(album);
  for (const std::string& path : {photo, dir / "gone.jpg", photo}) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(path.c_str());
    album->AddDVDImage(slide);
  }
  const std::string popup = pictavo::test::SnapshotPath("project-check-popup.png");
  const struct {
    const char* name;
    const char* script;  // played once the popup shows
    BOOL cancelled;
    int brokenAlbums;
    bool quit = false;  // the program is asked to quit while the check runs
  } kCases[] = {
      {"cancelled", "click 10\nwait-window Gate\nclick 1\n", TRUE, 0},
      {"waited for", "wait-window Gate\nclick 1\n", FALSE, 1},
      {"quitting", "wait-window Gate\nclick 1\n", TRUE, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ResetEvent(g_gate);
    g_quitOnOpen = c.quit;
    m_scriptFailure.clear();
    Script(std::string("wait-window \"Checking the project's files\"\nwait-text 11 \"file 1 of 3\"\nsnapshot \"") +
           popup + "\" Checking\n" + c.script);
    CDVDAlbumArray invalid;
    CAlbumBreakLinkInfoArray broken;
    BOOL cancelled = -1;
    const BOOL clean = CheckProjectFiles(project, invalid, broken, &cancelled);
    pictavo::display::StopScript();
    g_quitOnOpen = false;
    // A quit ends the check and is left for the loop that owns it.
    MSG quit;
    const bool quitLeft = PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    EXPECT_EQ(quitLeft, c.quit);
    if (quitLeft) EXPECT_EQ(quit.wParam, 3u);
    EXPECT_EQ(m_scriptFailure, "");
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_FALSE(clean);
    EXPECT_EQ(invalid.GetSize(), 0);
    ASSERT_EQ(broken.GetSize(), c.brokenAlbums);
    if (c.brokenAlbums == 1) {
      ASSERT_EQ(broken[0]->m_arrImages.GetSize(), 1);
      EXPECT_EQ(static_cast<CDVDImage*>(broken[0]->m_arrImages[0]), album->GetImage(1));
    }
  }
}
