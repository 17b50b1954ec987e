// Scripted answers to a modal dialog, for tests that call code which runs one: the steps act on
// the dialog while its loop runs, and a hang guard ends a run that does not come to its end.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/kernel/Thread.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Dialog.h"
#include "platform/user/Menu.h"
#include "platform/user/User.h"

namespace pictavo::test {

// Ends the modal loop of every top-level window of the calling thread with `result`: the class
// library's dialogs, the dialog manager's (message boxes) and a menu being tracked. Each loop
// ends when control comes back to it, so the innermost goes first and the outermost last.
inline void EndThreadModalLoops(int result) {
  EndMenu();
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM result) -> BOOL {
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd)) wnd->EndModalLoop(static_cast<int>(result));
        char name[32] = {};
        GetClassName(hwnd, name, sizeof name);
        if (std::strcmp(name, "#32770") == 0) EndDialog(hwnd, static_cast<INT_PTR>(result));
        return TRUE;
      },
      static_cast<LPARAM>(result));
}

// Plays steps against a modal dialog while its loop runs: every 10 ms the current step gets the
// dialog (the visible top-level window with that exact title) and returns true when it is done.
// A step not done within `limitMs` of its start fails the test, naming the step, and then every
// modal loop of the thread is ended, nested ones included (a box the dialog opened, whatever a
// step left open), until the caller of the dialog has control again; `timedOut` is set. Should
// the thread stop handling messages altogether, a watchdog ends the process a little later with
// the same words, so a broken step never waits for the test runner's limit.
class ModalSteps {
 public:
  struct Step {
    template <class F>
    requires std::is_invocable_r_v<bool, F&, HWND> Step(F run, std::string what = {})
        : run(std::move(run)), what(std::move(what)) {}
    std::function<bool(HWND)> run;
    std::string what;  // what the step waits for, said when it is not done in time
  };
  // A step that says what it waits for.
  template <class F>
  static Step Named(std::string what, F run) {
    return Step(std::move(run), std::move(what));
  }

  ModalSteps(const char* title, std::vector<Step> steps, DWORD limitMs = 30000)
      : m_title(title), m_steps(std::move(steps)), m_limit(limitMs) {
    m_previous = std::exchange(s_current, this);
    BeginStep();
    m_watchdog = std::thread([this] { Watch(); });
    m_timer = ::SetTimer(nullptr, 0, 10, &ModalSteps::Tick);
  }
  ~ModalSteps() {
    ::KillTimer(nullptr, m_timer);
    s_current = m_previous;
    {
      std::lock_guard lock(m_lock);
      m_over = true;
    }
    m_changed.notify_one();
    m_watchdog.join();
  }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;

  bool timedOut = false;
  bool Finished() const { return m_next >= m_steps.size(); }

 private:
  using Clock = std::chrono::steady_clock;
  // Beyond the limit, the time the thread has to come back from its loops before the watchdog
  // ends the process.
  static constexpr auto kWatchdogGrace = std::chrono::seconds(15);

  // Says which step did not come, and what it waited for.
  std::string Stuck() const {
    std::string text =
        "\"" + m_title + "\": step " + std::to_string(m_next + 1) + " of " + std::to_string(m_steps.size());
    if (!m_steps[m_next].what.empty()) text += " (" + m_steps[m_next].what + ")";
    char limit[32];
    std::snprintf(limit, sizeof limit, " not done within %.1f s", m_limit / 1000.0);
    return text + limit;
  }

  void BeginStep() {
    std::lock_guard lock(m_lock);
    m_due = Finished() ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(m_limit);
    m_stuck = Finished() ? std::string() : Stuck();
    m_changed.notify_one();
  }

  void Watch() {
    std::unique_lock lock(m_lock);
    while (!m_over) {
      if (m_due != Clock::time_point::max() && Clock::now() >= m_due + kWatchdogGrace) {
        std::fprintf(stderr, "ModalSteps: %s, and the thread never came back to end the dialog\n",
                     m_stuck.c_str());
        std::fflush(stderr);
        _exit(1);
      }
      if (m_due == Clock::time_point::max())
        m_changed.wait(lock);
      else
        m_changed.wait_until(lock, m_due + kWatchdogGrace);
    }
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalSteps* self = s_current;
    if (self == nullptr) return;
    if (self->timedOut) {
      // A dialog may open another box on its way out: that one is ended too.
      EndThreadModalLoops(IDCANCEL);
      return;
    }
    if (self->Finished()) return;
    bool late;
    {
      std::lock_guard lock(self->m_lock);
      late = Clock::now() >= self->m_due;
    }
    if (late) {
      self->timedOut = true;
      ADD_FAILURE() << self->Stuck();
      EndThreadModalLoops(IDCANCEL);
      return;
    }
    if (self->m_running) return;
    const HWND dialog = ::FindWindow(nullptr, self->m_title.c_str());
    if (dialog == nullptr || !::IsWindowVisible(dialog)) return;
    self->m_running = true;  // a step may pump messages (a nested modal loop)
    const bool done = self->m_steps[self->m_next].run(dialog);
    self->m_running = false;
    if (done && !self->timedOut) {
      ++self->m_next;
      self->BeginStep();
    }
  }

  static inline ModalSteps* s_current = nullptr;  // the test thread only
  ModalSteps* m_previous = nullptr;
  std::string m_title;
  std::vector<Step> m_steps;
  size_t m_next = 0;  // the test thread only
  DWORD m_limit;
  UINT_PTR m_timer = 0;
  bool m_running = false;
  std::thread m_watchdog;
  std::mutex m_lock;
  std::condition_variable m_changed;
  Clock::time_point m_due = Clock::time_point::max();  // guarded by m_lock
  std::string m_stuck;                                 // guarded by m_lock
  bool m_over = false;                                 // guarded by m_lock
};

}  // namespace pictavo::test
