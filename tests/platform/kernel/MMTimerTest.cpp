/*
 * Sets multimedia timers with callbacks or events and checks when they fire, that they stop, and
 * how a kill behaves while a callback runs. Callbacks get a pointer to a small struct through the
 * user argument and report back by an event, which the test waits on before it reads the results.
 * LetTheTimerThreadCatchUp then shows that nothing more comes after a timer has ended. Those
 * structs live on the test's stack, so the timer has to be finished with them before the test
 * returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/MMTimer.h"
#include "platform/kernel/Wait.h"

namespace {

using Clock = std::chrono::steady_clock;

// With one of the event flags the callback argument carries an event handle instead of a function.
// The cast is valid only together with such a flag; without it the handle would be called as code.
LPTIMECALLBACK EventAsCallback(HANDLE event) {
  return reinterpret_cast<LPTIMECALLBACK>(event);
}

// Every timer runs on one thread in deadline order: once a later one-shot has fired, whatever
// was due before it has run (or was killed).
void LetTheTimerThreadCatchUp() {
  HANDLE fired = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // The 10 ms delay is longer than the 5, 2 and 1 ms timers of the tests that call this, so one
  // that wrongly lived on would come due first and be counted.
  const UINT id = timeSetEvent(10, 1, EventAsCallback(fired), 0, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(fired, INFINITE), WAIT_OBJECT_0);
  CloseHandle(fired);
}

struct Ticks {
  static constexpr int kWanted = 41;
  // The vector needs no lock: the callback fills it before it sets the event, and the test reads
  // it only after waiting for that event.
  std::vector<Clock::time_point> at;  // the timer thread only, until done is set
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~Ticks() { CloseHandle(done); }
};

void CALLBACK RecordTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* ticks = reinterpret_cast<Ticks*>(user);
  // The timer goes on until it is killed, so ticks can still arrive after the event was set.
  // Returning here keeps the vector fixed at 41 entries.
  if (static_cast<int>(ticks->at.size()) == Ticks::kWanted) return;
  ticks->at.push_back(Clock::now());
  if (static_cast<int>(ticks->at.size()) == Ticks::kWanted) SetEvent(ticks->done);
}

}  // namespace

// The ticks keep to the grid the timer was set on: the n-th comes no earlier than n periods after
// the timer was set, late ones included. How soon after their places they come depends on the
// machine's load, and bench_preview measures that for the preview's 50 ms clock.
TEST(MultimediaTimer, PeriodicTimerKeepsToItsGrid) {
  Ticks ticks;
  // Room is reserved beforehand so that recording a tick does not allocate or move the vector on
  // the timer thread.
  ticks.at.reserve(Ticks::kWanted);
  ASSERT_EQ(timeBeginPeriod(5), TIMERR_NOERROR);
  // The time is taken before the timer is set, so it is never later than the timer's real start
  // and the lower bounds below hold.
  const Clock::time_point set = Clock::now();
  const UINT id = timeSetEvent(50, 5, RecordTick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(ticks.done, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  timeEndPeriod(5);

  // Each tick is held against the start and not against the tick before it: the first may not come
  // before 50 ms, the last not before 2050 ms. A late tick therefore does not push the bounds of
  // the following ones.
  for (size_t i = 0; i < ticks.at.size(); ++i)
    EXPECT_GE(ticks.at[i] - set, std::chrono::milliseconds(50) * static_cast<int>(i + 1)) << "tick " << i;
  // 41 ticks enclose 40 periods, hence the division by one less. The mean is only printed, because
  // load can change it.
  const double total = std::chrono::duration<double, std::milli>(ticks.at.back() - ticks.at.front()).count();
  std::printf("50 ms timer: mean period %.3f ms\n", total / (Ticks::kWanted - 1));
}

TEST(MultimediaTimer, EventTimersSignalTheirEvent) {
  for (UINT kind : {TIME_CALLBACK_EVENT_SET, TIME_CALLBACK_EVENT_PULSE}) {
    HANDLE tick = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    const UINT id = timeSetEvent(5, 5, EventAsCallback(tick), 0, TIME_PERIODIC | kind);
    ASSERT_NE(id, 0u);
    if (kind == TIME_CALLBACK_EVENT_SET) {
      // The event resets itself after each wait, so three successful waits need three separate
      // ticks.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(tick, INFINITE), WAIT_OBJECT_0);
    }
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    // A pulse reaches only waiters that wait at that moment; none did, so nothing stays set.
    if (kind == TIME_CALLBACK_EVENT_PULSE) {
      EXPECT_EQ(WaitForSingleObject(tick, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    CloseHandle(tick);
  }
}

TEST(MultimediaTimer, OneShotFiresOnceAndIsGone) {
  std::atomic<int> calls{0};
  HANDLE fired = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // A callback gets just one user value, so the two pointers travel together in a struct whose
  // address is passed.
  struct Shot {
    std::atomic<int>* calls;
    HANDLE fired;
  } shot{&calls, fired};
  const UINT id = timeSetEvent(
      5, 1,
      [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        auto* s = reinterpret_cast<Shot*>(user);
        // The count is raised before the event is set, so the woken test sees it.
        ++*s->calls;
        SetEvent(s->fired);
      },
      reinterpret_cast<DWORD_PTR>(&shot), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(fired, INFINITE), WAIT_OBJECT_0);
  // Without this wait the count would be read right after the first call, and a second firing
  // would go unnoticed.
  LetTheTimerThreadCatchUp();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM) << "a fired one-shot no longer exists";
  CloseHandle(fired);
}

namespace {
struct SelfKill {
  int stopAt;
  std::atomic<int> calls{0};
  // A plain field is enough, since it is written before the event is set and read after the wait.
  // It starts as an error, so a kill that never ran cannot pass for a success.
  MMRESULT result = MMSYSERR_ERROR;
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~SelfKill() { CloseHandle(done); }
};
void CALLBACK KillsItself(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* probe = reinterpret_cast<SelfKill*>(user);
  // The kill happens in exactly one call, here the third, from inside the timer's own callback. A
  // kill that waited for running callbacks without allowing for this case would wait for itself.
  if (++probe->calls == probe->stopAt) {
    probe->result = timeKillEvent(id);
    SetEvent(probe->done);
  }
}
}  // namespace

TEST(MultimediaTimer, CallbackMayKillItsOwnTimer) {
  SelfKill probe{3};
  const UINT id = timeSetEvent(2, 1, KillsItself, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(probe.done, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(probe.result, TIMERR_NOERROR);
  LetTheTimerThreadCatchUp();
  EXPECT_EQ(probe.calls.load(), 3);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

namespace {
struct Slow {
  std::atomic<bool> inside{false};
  std::atomic<int> calls{0};
  HANDLE entered = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ~Slow() { CloseHandle(entered); }
};
void CALLBACK SlowTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* slow = reinterpret_cast<Slow*>(user);
  // The flag stays true for the whole sleep, so a kill that returns too early finds it set.
  // Setting the event afterwards lets the test send its kill while the callback is still at work.
  slow->inside = true;
  ++slow->calls;
  SetEvent(slow->entered);
  std::this_thread::sleep_for(std::chrono::milliseconds(15));  // the callback's own work
  slow->inside = false;
}
}  // namespace

TEST(MultimediaTimer, KillFromAnotherThreadWaitsOutTheRunningCallback) {
  // The moment at which the kill meets the callback varies from run to run, so it is tried five
  // times with a new timer and new state.
  for (int round = 0; round < 5; ++round) {
    Slow slow;
    const UINT id = timeSetEvent(1, 1, SlowTick, reinterpret_cast<DWORD_PTR>(&slow), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(WaitForSingleObject(slow.entered, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_FALSE(slow.inside) << "returned while the callback ran";
    // The count is taken after the kill has returned; from then on it must not change, even after
    // other timers have had their turn.
    const int calls = slow.calls;
    LetTheTimerThreadCatchUp();
    EXPECT_EQ(slow.calls.load(), calls) << "a callback ran after the kill";
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  }
}

namespace {
struct Blocked {
  CRITICAL_SECTION section;
  HANDLE entered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE finished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  Blocked() { InitializeCriticalSection(&section); }
  // The section is deleted here, so the callback must have left it by then; the test makes sure by
  // waiting for the finished event.
  ~Blocked() {
    DeleteCriticalSection(&section);
    CloseHandle(entered);
    CloseHandle(finished);
  }
};
void CALLBACK NeedsTheSection(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* blocked = reinterpret_cast<Blocked*>(user);
  // Signalled before the section is entered, because afterwards the callback is stuck and could
  // not report that it had started.
  SetEvent(blocked->entered);
  EnterCriticalSection(&blocked->section);
  LeaveCriticalSection(&blocked->section);
  SetEvent(blocked->finished);
}
}  // namespace

TEST(MultimediaTimer, KillDoesNotWaitForACallbackBlockedOnTheKillersSection) {
  Blocked blocked;
  // The section is taken before the timer is set, so the callback cannot slip through before the
  // kill.
  EnterCriticalSection(&blocked.section);
  const UINT id = timeSetEvent(2, 1, NeedsTheSection, reinterpret_cast<DWORD_PTR>(&blocked), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(blocked.entered, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);  // would hang if it waited for the callback
  // The section is released only after the kill, which lets the callback go on. The wait that
  // follows keeps the struct alive until the callback has made its last use of it.
  LeaveCriticalSection(&blocked.section);
  EXPECT_EQ(WaitForSingleObject(blocked.finished, INFINITE), WAIT_OBJECT_0);
}

TEST(MultimediaTimer, BadRequestsAreRefused) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // The rows are a delay of zero, a delay above the accepted range, no callback at all, and both
  // event flags at once. Timer numbers are never zero for a timer that was set, so zero can stand
  // for the refusal.
  const struct {
    UINT delay;
    LPTIMECALLBACK callback;
    UINT flags;
  } bad[] = {
      {0, EventAsCallback(event), TIME_CALLBACK_EVENT_SET},
      {1000001, EventAsCallback(event), TIME_CALLBACK_EVENT_SET},
      {10, nullptr, TIME_PERIODIC},
      {10, EventAsCallback(event), TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE},
  };
  for (const auto& b : bad) EXPECT_EQ(timeSetEvent(b.delay, 1, b.callback, 0, b.flags), 0u) << b.delay;
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  TIMECAPS caps{};
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  // The range has to include 5, the period the grid test asks for with timeBeginPeriod.
  EXPECT_LE(caps.wPeriodMin, 5u);
  EXPECT_GE(caps.wPeriodMax, 3000u);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
  // The size tells the call how much it may fill, and one byte is too small for the structure, so
  // it is refused like a null pointer.
  EXPECT_EQ(timeGetDevCaps(&caps, 1), TIMERR_NOCANDO);
  CloseHandle(event);
}
