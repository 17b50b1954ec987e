// Answers to modal dialogs for tests that call code which runs one, and the hang guard under all
// of them: a wait for a dialog's answer that does not end in time fails the test, naming what it
// waited for, and ends the dialog's loop, so the test goes on instead of waiting for the runner.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <source_location>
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

// Generous for a loaded machine: no dialog of a test waits this long for its answer.
inline constexpr DWORD kModalLimitMs = 30000;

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

// The clock of a wait for a modal dialog's answer, on the thread that runs the dialog. Await
// starts a wait; one not over within `limitMs` fails the test with what it waited for, and then
// every modal loop of the thread is ended, nested ones included, at each tick of the guard's
// timer until the guard is destroyed, rests, or `over` says the wait has ended after all (a box
// the dialog opens on its way out is ended too). Should the thread stop handling messages
// altogether, a watchdog ends the process a little later with the same words.
//
// A `poll` runs every 10 ms during a wait while the thread handles messages (in the dialog's loop
// too), never inside itself (it may run a nested loop); it returns true when it answered
// something, which starts the clock again. Without one, the guard's timer fires only when a
// wait's time is up, so the dialog's loop sees no messages of the guard before that.
class ModalGuard {
 public:
  // A failure is reported at `where`.
  explicit ModalGuard(DWORD limitMs = kModalLimitMs,
                      std::source_location where = std::source_location::current())
      : m_limit(limitMs), m_where(where) {
    Live().push_back(this);
    m_watchdog = std::thread([this] { Watch(); });
  }
  // Awaits `what` from now on, `poll` answering.
  ModalGuard(std::string what, std::function<bool()> poll, DWORD limitMs = kModalLimitMs,
             std::source_location where = std::source_location::current())
      : ModalGuard(limitMs, where) {
    m_poll = std::move(poll);
    Await(std::move(what));
  }
  virtual ~ModalGuard() {
    if (m_timer != 0) ::KillTimer(nullptr, m_timer);
    Live().erase(std::find(Live().begin(), Live().end(), this));
    {
      std::lock_guard lock(m_lock);
      m_ended = true;
    }
    m_changed.notify_one();
    m_watchdog.join();
  }
  ModalGuard(const ModalGuard&) = delete;
  ModalGuard& operator=(const ModalGuard&) = delete;

  // A wait begins now; `what` is what the test says should it not end in time.
  void Await(std::string what) {
    m_what = std::move(what);
    m_awaiting = true;
    m_ending = false;
    m_due = Clock::now() + std::chrono::milliseconds(m_limit);
    Arm(m_due);
  }
  // Nothing is awaited until the next Await.
  void Rest() {
    m_awaiting = false;
    m_ending = false;
    Arm(Clock::time_point::max());
  }
  // Asked when a wait's time is up (and after, while its loops are being ended): true when what
  // was awaited has ended unseen (the window is gone), so there is nothing to fail.
  void SetOver(std::function<bool()> over) { m_over = std::move(over); }

  bool timedOut = false;

 protected:
  using Clock = std::chrono::steady_clock;

  void SetPoll(std::function<bool()> poll) {
    m_poll = std::move(poll);
    Arm(m_awaiting ? m_due : Clock::time_point::max());
  }
  void ReportAt(std::source_location where) { m_where = where; }
  // Says `what` instead, should the wait under way not end in time.
  void Say(std::string what) {
    m_what = std::move(what);
    std::lock_guard lock(m_lock);
    m_stuck = Stuck();
  }

 private:
  // Beyond the limit, the time the thread has to come back from its loops before the watchdog
  // ends the process.
  static constexpr auto kWatchdogGrace = std::chrono::seconds(15);

  static std::vector<ModalGuard*>& Live() {
    static thread_local std::vector<ModalGuard*> live;
    return live;
  }

  std::string Stuck() const {
    char limit[48];
    std::snprintf(limit, sizeof limit, ": not done within %.1f s", m_limit / 1000.0);
    return m_what + limit;
  }

  // Sets the timer for what the guard does next, and the watchdog for `watch` (max: none).
  void Arm(Clock::time_point watch) {
    if (m_timer != 0) ::KillTimer(nullptr, std::exchange(m_timer, 0));
    if (m_ending || (m_poll && m_awaiting)) {
      m_timer = ::SetTimer(nullptr, 0, 10, &ModalGuard::Tick);
    } else if (m_awaiting) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_due - Clock::now()).count();
      m_timer = ::SetTimer(nullptr, 0, static_cast<UINT>(std::max<long long>(left, 1)), &ModalGuard::Tick);
    }
    {
      std::lock_guard lock(m_lock);
      m_watch = watch;
      m_stuck = Stuck();
    }
    m_changed.notify_one();
  }

  void Watch() {
    std::unique_lock lock(m_lock);
    while (!m_ended) {
      if (m_watch != Clock::time_point::max() && Clock::now() >= m_watch + kWatchdogGrace) {
        std::fprintf(stderr, "ModalGuard: %s, and the thread never came back to end the dialog\n",
                     m_stuck.c_str());
        std::fflush(stderr);
        _exit(1);
      }
      if (m_watch == Clock::time_point::max())
        m_changed.wait(lock);
      else
        m_changed.wait_until(lock, m_watch + kWatchdogGrace);
    }
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found =
        std::find_if(Live().begin(), Live().end(), [id](ModalGuard* guard) { return guard->m_timer == id; });
    if (found == Live().end()) return;  // a tick of a timer since replaced
    ModalGuard* self = *found;
    if (self->m_ending || (self->m_awaiting && Clock::now() >= self->m_due)) {
      if (self->m_over && self->m_over()) {
        self->Rest();
        return;
      }
      if (!self->m_ending) {
        self->timedOut = true;
        self->m_ending = true;
        ADD_FAILURE_AT(self->m_where.file_name(), static_cast<int>(self->m_where.line())) << self->Stuck();
        self->Arm(Clock::now());
      }
      EndThreadModalLoops(IDCANCEL);
      return;
    }
    if (!self->m_poll) {
      self->Arm(self->m_awaiting ? self->m_due : Clock::time_point::max());  // fired early
      return;
    }
    if (self->m_polling) return;
    self->m_polling = true;
    const bool answered = self->m_poll();
    self->m_polling = false;
    if (answered && !self->m_ending) self->Await(self->m_what);
  }

  DWORD m_limit;
  std::source_location m_where;
  std::function<bool()> m_poll;
  std::function<bool()> m_over;
  std::string m_what;
  bool m_awaiting = false;
  bool m_ending = false;  // timed out: the thread's modal loops are being ended
  bool m_polling = false;
  Clock::time_point m_due;
  UINT_PTR m_timer = 0;
  std::thread m_watchdog;
  std::mutex m_lock;
  std::condition_variable m_changed;
  Clock::time_point m_watch = Clock::time_point::max();  // guarded by m_lock
  std::string m_stuck;                                   // guarded by m_lock
  bool m_ended = false;                                  // guarded by m_lock
};

// Plays steps against a modal dialog while its loop runs: every 10 ms the current step gets the
// dialog (by default the visible top-level window with the given title) and returns true when it
// is done. Each step, and after the last one the dialog's closing, has the guard's limit.
class ModalSteps : public ModalGuard {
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

  // Which window the steps act on, and its name in a failure.
  struct Dialog {
    Dialog(const char* title)
        : name(std::string("\"") + title + "\""), find([title = std::string(title)] {
            const HWND dialog = ::FindWindow(nullptr, title.c_str());
            return dialog != nullptr && ::IsWindowVisible(dialog) ? dialog : nullptr;
          }) {}
    Dialog(std::string name, std::function<HWND()> find) : name(std::move(name)), find(std::move(find)) {}
    std::string name;
    std::function<HWND()> find;  // null while the dialog is not there
  };
  // The active window while it is a window of class T; when `shown`, only once it is on screen (a
  // modal dialog is active before it shows).
  template <class T>
  static Dialog Active(std::string name, bool shown) {
    return Dialog(std::move(name), [shown] {
      const HWND active = ::GetActiveWindow();
      if (dynamic_cast<T*>(CWnd::FromHandlePermanent(active)) == nullptr) return HWND{};
      return !shown || ::IsWindowVisible(active) ? active : HWND{};
    });
  }
  // The active window once it has a caption, whatever its kind.
  static Dialog ActiveCaptioned(std::string name) {
    return Dialog(std::move(name), [] {
      const HWND active = ::GetActiveWindow();
      return active != nullptr && ::GetWindowTextLength(active) > 0 ? active : HWND{};
    });
  }
  // The window a step got, as the class library's object of class T.
  template <class T>
  static T& As(HWND dialog) {
    return *dynamic_cast<T*>(CWnd::FromHandlePermanent(dialog));
  }

  ModalSteps(Dialog dialog, std::vector<Step> steps, DWORD limitMs = kModalLimitMs,
             std::source_location where = std::source_location::current())
      : ModalGuard(limitMs, where), m_dialog(std::move(dialog)), m_steps(std::move(steps)) {
    BeginStep();
    SetPoll([this] { return Play(); });
  }

  bool Finished() const { return m_next >= m_steps.size(); }

 private:
  void BeginStep() {
    if (Finished()) {
      Await(m_dialog.name + ": to close after its last step");
      return;
    }
    std::string what =
        m_dialog.name + ": step " + std::to_string(m_next + 1) + " of " + std::to_string(m_steps.size());
    if (!m_steps[m_next].what.empty()) what += " (" + m_steps[m_next].what + ")";
    Await(std::move(what));
  }

  bool Play() {
    const HWND dialog = m_dialog.find();
    if (Finished()) {
      // The last step's answer is to close the dialog: one still up is held to the same limit.
      if (dialog == nullptr) Rest();
      return false;
    }
    if (dialog == nullptr) return false;
    if (m_steps[m_next].run(dialog) && !timedOut) {
      ++m_next;
      BeginStep();
    }
    return false;
  }

  Dialog m_dialog;
  std::vector<Step> m_steps;
  size_t m_next = 0;
};

// For answerers that act from a hook as windows open: each window answered is to be gone within
// the limit of its answer (the clock starts again with each answer); one left up fails the test,
// naming it, and is ended.
class AnsweredWindows : public ModalGuard {
 public:
  explicit AnsweredWindows(DWORD limitMs = kModalLimitMs) : ModalGuard(limitMs) {
    SetPoll([this] {
      if (!StillOpen()) Rest();
      return false;
    });
    SetOver([this] {
      if (!StillOpen()) return true;
      Say(m_open.front().second);
      return false;
    });
  }
  // `window` was answered with `answer` (said in a failure: "IDOK", "its steps"), here.
  void Answered(HWND window, const std::string& answer,
                std::source_location where = std::source_location::current()) {
    ReportAt(where);
    char caption[256] = {};
    ::GetWindowText(window, caption, sizeof caption);
    StillOpen();
    if (std::none_of(m_open.begin(), m_open.end(), [&](const auto& open) { return open.first == window; }))
      m_open.emplace_back(window, "\"" + std::string(caption) + "\" to end after " + answer);
    Await(m_open.front().second);
  }
  // `window` was answered with the command `command` (IDOK, IDNO...).
  void Answered(HWND window, WPARAM command, std::source_location where = std::source_location::current()) {
    static const char* const kNames[] = {"0",       "IDOK",     "IDCANCEL", "IDABORT",
                                         "IDRETRY", "IDIGNORE", "IDYES",    "IDNO"};
    Answered(window, command < std::size(kNames) ? kNames[command] : std::to_string(command), where);
  }

 private:
  bool StillOpen() {
    std::erase_if(m_open, [](const auto& open) { return !::IsWindow(open.first); });
    return !m_open.empty();
  }
  std::vector<std::pair<HWND, std::string>> m_open;  // answered, the oldest first
};

// The clock of steps played each time a dialog's loop goes idle (WM_ENTERIDLE to its owner): a
// dialog that never opens, or whose loop never goes idle again to take its next step or to be
// ended (a box a step opened idles to the dialog, not to the owner), fails in time.
class IdleStepsGuard {
 public:
  explicit IdleStepsGuard(DWORD limitMs = kModalLimitMs) : m_guard(limitMs) {
    m_guard.SetOver([this] { return m_dialog != nullptr && !::IsWindow(m_dialog); });
  }
  // Steps are given: for the next dialog, unless one is up.
  void Given() {
    if (m_dialog != nullptr && ::IsWindow(m_dialog)) return;
    m_dialog = nullptr;
    m_ran = 0;
    m_guard.Await("the dialog's loop to go idle for step 1");
  }
  // `dialog`'s loop went idle and a step runs; `last` when no step is left after it.
  void Running(HWND dialog, bool last) {
    if (m_dialog == nullptr || !::IsWindow(m_dialog)) m_dialog = dialog;
    ++m_ran;
    m_guard.Await("the dialog's loop to go idle after step " + std::to_string(m_ran) +
                  (last ? ", the last, to be ended" : ""));
  }

 private:
  ModalGuard m_guard;
  HWND m_dialog = nullptr;  // the outermost window whose loop took a step
  int m_ran = 0;
};

}  // namespace pictavo::test
