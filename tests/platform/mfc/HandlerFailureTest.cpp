// A message handler that meets what nobody checked for (a folder the user may not enter, a share
// that answers an I/O error) fails its message, never the program with the user's work: the
// thread is told why, in the system's words for the error, and the window goes on.
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "MfcTestSupport.h"

namespace {

class TellingThread : public CWinThread {
 public:
  LRESULT ProcessWndProcException(CException* e, const MSG* msg) override {
    char text[512] = {};
    e->GetErrorMessage(text, sizeof text);
    said.emplace_back(text);
    messages.push_back(msg != nullptr ? msg->message : 0);
    return 0;
  }
  std::vector<std::string> said;
  std::vector<UINT> messages;
};

class FailingWnd : public CWnd {
 public:
  std::function<void()> fail;
  int commands = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      ++commands;
      fail();
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::error_code Errno(int value) {
  return {value, std::generic_category()};
}

}  // namespace

TEST(HandlerFailure, AnExceptionOfTheLibraryFailsTheMessageAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* said;
  };
  const Case cases[] = {
      {"a folder the user may not enter",
       [] { throw std::filesystem::filesystem_error("status", "/home/ann/locked/Videos", Errno(EACCES)); },
       "/home/ann/locked/Videos: Permission denied"},
      {"a share that failed",
       [] { throw std::filesystem::filesystem_error("status", "/mnt/share/trip", Errno(EIO)); },
       "/mnt/share/trip: Input/output error"},
      {"an error of the system without a file", [] { throw std::system_error(Errno(ENOLCK)); },
       "No locks available"},
      {"anything else", [] { throw std::out_of_range("the slide index 7 is past the album's end"); },
       "the slide index 7 is past the album's end"},
  };
  TellingThread thread;
  pictavo::mfc::SetCurrentWinThread(&thread);
  FailingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Project", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  for (const Case& c : cases) {
    wnd.fail = c.fail;
    thread.said.clear();
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 100, 0), 0) << c.name;
    ASSERT_EQ(thread.said.size(), 1u) << c.name;
    EXPECT_NE(thread.said[0].find("Command failed."), std::string::npos) << c.name << ": " << thread.said[0];
    EXPECT_NE(thread.said[0].find(c.said), std::string::npos) << c.name << ": " << thread.said[0];
    EXPECT_EQ(thread.messages.back(), static_cast<UINT>(WM_COMMAND)) << c.name;
  }
  // The window is still there and answers.
  wnd.fail = [] {};
  EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
  wnd.SendMessage(WM_COMMAND, 100, 0);
  EXPECT_EQ(wnd.commands, 5);
  wnd.DestroyWindow();
  pictavo::mfc::SetCurrentWinThread(nullptr);
}
