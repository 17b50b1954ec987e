// Windows of another running copy: a child process (this test binary again) makes windows and
// tells what its window procedure saw through a pipe; this process reaches them by handle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/SyncObjectsNamed.h"
#include "platform/user/CrossProcessInternal.h"
#include "platform/user/User.h"

namespace {

int g_report = -1;  // the child's end of the pipe

void Report(const std::string& line) {
  const std::string text = line + "\n";
  if (write(g_report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
}

std::string Hex(uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%lx", static_cast<unsigned long>(value));
  return text;
}

HWND g_main = nullptr;
bool g_ready = false;  // activations are told from the ready line on

LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      std::string line =
          "copydata " + Hex(wParam) + " " + Hex(record->dwData) + " " + std::to_string(record->cbData);
      if (!record->lpData) {
        line += " null";
      } else {
        const auto* bytes = static_cast<const unsigned char*>(record->lpData);
        for (DWORD i = 0; i < record->cbData; ++i) line += " " + Hex(bytes[i]);
      }
      Report(line);
      return 4242;
    }
    case WM_SIZE:
      if (hwnd == g_main && wParam == SIZE_MINIMIZED) Report("minimized");
      if (hwnd == g_main && wParam == SIZE_RESTORED) Report("restored");
      break;
    case WM_ACTIVATE:
      if (g_ready && LOWORD(wParam) != WA_INACTIVE)
        Report("activated " + Hex(reinterpret_cast<uintptr_t>(hwnd)));
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The other copy: a main window and a pop-up it owns, never activated yet.
TEST(CrossProcessChild, AnswersForItsWindows) {
  const char* fd = std::getenv("PICTAVO_CROSS_PROCESS_FD");
  if (!fd) GTEST_SKIP() << "run by CrossProcess";
  g_report = std::atoi(fd);
  WNDCLASS wc{};
  wc.lpfnWndProc = ChildProc;
  wc.lpszClassName = "CrossProcessChild";
  ASSERT_TRUE(RegisterClass(&wc));
  g_main = CreateWindowEx(0, "CrossProcessChild", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
  HWND popup = CreateWindowEx(0, "CrossProcessChild", "Popup", WS_POPUP, 50, 50, 100, 50, g_main, nullptr,
                              nullptr, nullptr);
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  g_ready = true;
  Report("ready " + Hex(reinterpret_cast<uintptr_t>(g_main)) + " " + Hex(reinterpret_cast<uintptr_t>(popup)));
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
}

class CrossProcess : public ::testing::Test {
 protected:
  void SetUp() override { StartChild(); }

  void StartChild() {
    int fds[2];
    int gate[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    m_pid = fork();
    if (m_pid == 0) {
      char go = 0;
      close(gate[1]);
      (void)!read(gate[0], &go, 1);  // until the parent has looked at our process id
      setenv("PICTAVO_CROSS_PROCESS_FD", std::to_string(fds[1]).c_str(), 1);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=CrossProcessChild.AnswersForItsWindows",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    close(gate[0]);
    if (m_from >= 0) close(m_from);
    m_from = fds[0];
    BeforeChildRuns(m_pid);
    close(gate[1]);
  }
  virtual void BeforeChildRuns(pid_t) {}
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_from >= 0) close(m_from);
  }

  // The child's next line, other than the activations it tells; empty when it has nothing to say
  // within a guard time.
  std::string NextBesidesActivation() {
    std::string line = Next();
    while (line.rfind("activated ", 0) == 0) line = Next();
    return line;
  }
  std::string Next() {
    std::string line;
    for (;;) {
      pollfd p{m_from, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return {};
      char c = 0;
      if (read(m_from, &c, 1) != 1) return {};
      if (c == '\n') return line;
      line += c;
    }
  }

  void Kill() {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  pid_t m_pid = -1;
  int m_from = -1;
};

HWND HandleFrom(const std::string& hex) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoul(hex, nullptr, 16)));
}

uint32_t TagOf(HWND hwnd) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)) >>
         pictavo::user::detail::foreign::kSerialBits;
}

// The tag the next copy to start would take, were it free.
uint32_t NextTagInTurn() {
  unsigned last = 0;
  std::ifstream(pictavo::kernel::RuntimeFolder() + "/window-tags.last") >> last;
  return last % pictavo::user::detail::foreign::kTagCount + 1;
}

TEST_F(CrossProcess, TheOtherCopysWindowIsFoundRestoredActivatedAndGivenData) {
  std::istringstream ready(Next());
  std::string word, mainHex, popupHex;
  ready >> word >> mainHex >> popupHex;
  ASSERT_EQ(word, "ready");
  const HWND main = HandleFrom(mainHex);
  const HWND popup = HandleFrom(popupHex);
  ASSERT_TRUE(pictavo::user::IsForeignWindowHandle(main));
  EXPECT_TRUE(IsWindow(main));
  EXPECT_TRUE(IsWindow(popup));
  // Another handle of that copy that is no window of it.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(main) + 1000)));

  EXPECT_EQ(GetLastActivePopup(main), main);
  EXPECT_TRUE(SetForegroundWindow(popup));
  EXPECT_EQ(Next(), "activated " + popupHex);
  EXPECT_EQ(GetLastActivePopup(main), popup);

  EXPECT_FALSE(IsIconic(main));
  // Minimizing and restoring may move the activation too.
  ShowWindow(main, SW_MINIMIZE);
  EXPECT_EQ(NextBesidesActivation(), "minimized");
  EXPECT_TRUE(IsIconic(main));
  ShowWindow(main, SW_RESTORE);
  EXPECT_EQ(NextBesidesActivation(), "restored");
  EXPECT_FALSE(IsIconic(main));

  const char bytes[] = {'a', 0, 'b', static_cast<char>(0xFF), 'z'};
  COPYDATASTRUCT record{7, sizeof(bytes), const_cast<char*>(bytes)};
  EXPECT_EQ(SendMessage(main, WM_COPYDATA, 0x1234, reinterpret_cast<LPARAM>(&record)), 4242);
  EXPECT_EQ(NextBesidesActivation(), "copydata 1234 7 5 61 0 62 ff 7a");
  COPYDATASTRUCT empty{0, 0, nullptr};
  EXPECT_EQ(SendMessage(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), 4242);
  EXPECT_EQ(NextBesidesActivation(), "copydata 0 0 0 null");
  // Only WM_COPYDATA crosses.
  SetLastError(0);
  EXPECT_EQ(SendMessage(main, WM_USER, 1, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(CrossProcess, ACopyThatDiedHasNoWindowsAndLeavesNoSocket) {
  std::istringstream ready(Next());
  std::string word, mainHex;
  ready >> word >> mainHex;
  ASSERT_EQ(word, "ready");
  const HWND main = HandleFrom(mainHex);
  ASSERT_TRUE(IsWindow(main));
  const std::string socket =
      pictavo::kernel::RuntimeFolder() + "/window-" + std::to_string(TagOf(main)) + ".sock";
  EXPECT_TRUE(std::filesystem::exists(socket));
  Kill();
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(std::filesystem::exists(socket));
  COPYDATASTRUCT record{0, 1, const_cast<char*>("")};
  EXPECT_EQ(SendMessage(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 0);
  EXPECT_FALSE(IsIconic(main));
  EXPECT_EQ(GetLastActivePopup(main), nullptr);
}

// A copy that starts after another died never takes the dead copy's tag: what was sent to the
// dead copy's windows reaches nobody, and the first message the new copy gets is its own.
TEST_F(CrossProcess, ADeadCopysHandleNeverNamesTheWindowOfTheCopyAfterIt) {
  std::istringstream first(Next());
  std::string word, deadHex;
  first >> word >> deadHex;
  ASSERT_EQ(word, "ready");
  const HWND dead = HandleFrom(deadHex);
  Kill();
  StartChild();
  std::istringstream second(Next());
  std::string liveHex;
  second >> word >> liveHex;
  ASSERT_EQ(word, "ready");
  const HWND live = HandleFrom(liveHex);
  EXPECT_NE(TagOf(live), TagOf(dead));
  EXPECT_FALSE(IsWindow(dead));
  COPYDATASTRUCT old{1, 3, const_cast<char*>("old")};
  EXPECT_EQ(SendMessage(dead, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&old)), 0);
  COPYDATASTRUCT now{2, 3, const_cast<char*>("new")};
  EXPECT_EQ(SendMessage(live, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&now)), 4242);
  EXPECT_EQ(NextBesidesActivation(), "copydata 0 2 3 6e 65 77");
}

// The tag next in turn is held (as by a copy that started long ago and still runs) before the copy
// starts: it takes another tag, and its windows are reached all the same.
class CrossProcessTagHeld : public CrossProcess {
 protected:
  void BeforeChildRuns(pid_t) override {
    // In the tags' turn, as a copy claims one: else a caller removing a dead copy's files could
    // hold the lock for that moment, and then remove the file we hold.
    const pictavo::user::detail::foreign::TagTurn turn;
    m_tag = NextTagInTurn();
    m_lockPath = pictavo::kernel::RuntimeFolder() + "/window-" + std::to_string(m_tag) + ".lock";
    m_lock = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Held by another running process already: the tag is taken all the same.
    m_ours = m_lock >= 0 && flock(m_lock, LOCK_EX | LOCK_NB) == 0;
  }
  void TearDown() override {
    CrossProcess::TearDown();
    if (m_ours) unlink(m_lockPath.c_str());
    if (m_lock >= 0) close(m_lock);
  }

  uint32_t m_tag = 0;
  std::string m_lockPath;
  int m_lock = -1;
  bool m_ours = false;
};

TEST_F(CrossProcessTagHeld, ACopyWhoseTagIsHeldTakesAnotherAndIsReached) {
  std::istringstream ready(Next());
  std::string word, mainHex;
  ready >> word >> mainHex;
  ASSERT_EQ(word, "ready");
  const HWND main = HandleFrom(mainHex);
  EXPECT_NE(TagOf(main), m_tag);
  EXPECT_TRUE(IsWindow(main));
  COPYDATASTRUCT record{3, 2, const_cast<char*>("hi")};
  EXPECT_EQ(SendMessage(main, WM_COPYDATA, 9, reinterpret_cast<LPARAM>(&record)), 4242);
  EXPECT_EQ(NextBesidesActivation(), "copydata 9 3 2 68 69");
}

}  // namespace
