// Adding many files on the window's thread: every file goes in, in order; however busy the files
// keep the thread, it waits for input between slices; a file that is not ready yet is waited for
// with the thread idle; Escape on the popup ends the run, keeping what went in and saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/AddFilesRun.h"
#include "controls/FolderWalkRun.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/kernel/Thread.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "tests/support/MessageAnswers.h"
#include "tests/support/MessagePump.h"

namespace {

using Clock = std::chrono::steady_clock;

// Work of a file: the thread busy for `ms` (a decode, a list row), not asleep.
void Busy(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
  }
}

class AddFilesRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    // The popup's and the message's texts come from the program's string table.
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  }
  void SetUp() override {
    // Every wait of the thread (where the display's input is taken) is counted, with the files
    // added since the one before; message boxes are answered there, as a user answers them.
    pictavo::display::Headless()->SetIdleHandler([this](pictavo::user::IdleWait) -> DWORD {
      ++waits;
      mostBetweenWaits = std::max(mostBetweenWaits, addedSinceWait);
      addedSinceWait = 0;
      answers.AnswerOne();
      {
        std::lock_guard hold(lock);
        ++idleSeen;
      }
      idle.notify_all();
      return INFINITE;
    });
  }
  void TearDown() override {
    pictavo::display::Headless()->SetIdleHandler(nullptr);
    pictavo::test::PumpPending();
  }

  int waits = 0;
  size_t addedSinceWait = 0;
  size_t mostBetweenWaits = 0;
  pictavo::test::MessageAnswers answers;
  std::mutex lock;
  std::condition_variable idle;
  int idleSeen = 0;  // guarded by lock
};

}  // namespace

TEST_F(AddFilesRunTest, EveryFileGoesInInOrderAndTheThreadWaitsForInputBetweenSlices) {
  const struct {
    size_t files;
    int busyMs;  // per file
  } cases[] = {{0, 0}, {1, 0}, {3000, 0}, {60, 5}, {12, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files of " + std::to_string(c.busyMs) + " ms");
    waits = 0;
    mostBetweenWaits = addedSinceWait = 0;
    std::vector<size_t> order;
    AddFilesJob job;
    job.count = [&] { return c.files; };
    job.add = [&](size_t index) {
      Busy(c.busyMs);
      order.push_back(index);
      ++addedSinceWait;
      return true;
    };
    const AddFilesOutcome outcome = RunAddFiles(job);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.added, c.files);
    ASSERT_EQ(order.size(), c.files);
    for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i);
    // A slice holds what fits its time and one more; a busy machine only makes slices shorter.
    if (c.busyMs > 0) {
      EXPECT_LE(mostBetweenWaits, static_cast<size_t>(kAddFilesSliceMs / c.busyMs + 1));
      EXPECT_GE(waits, static_cast<int>(c.files * c.busyMs / (kAddFilesSliceMs + c.busyMs)));
    }
    EXPECT_TRUE(answers.said.empty());
  }
}

TEST_F(AddFilesRunTest, AFileNotReadyIsWaitedForWithTheThreadIdle) {
  // A worker makes each file ready only after the window's thread has waited for input since
  // the last one went in: a run that held the thread while it waited would never end.
  constexpr size_t kFiles = 20;
  std::atomic<size_t> readyUpTo{1};
  std::atomic<size_t> added{0};
  std::atomic<bool> done{false};
  const DWORD uiThread = ::GetCurrentThreadId();
  std::thread worker([&] {
    while (readyUpTo.load() < kFiles && !done.load()) {
      std::unique_lock hold(lock);
      const int seen = idleSeen;
      idle.wait(hold, [&] { return done.load() || (idleSeen > seen && added.load() >= readyUpTo.load()); });
      hold.unlock();
      readyUpTo.fetch_add(1);
      WakeAddFilesRun(uiThread);
    }
  });
  AddFilesJob job;
  job.count = [] { return kFiles; };
  job.ready = [&](size_t index) { return index < readyUpTo.load(); };
  job.add = [&](size_t) {
    added.fetch_add(1);
    return true;
  };
  const AddFilesOutcome outcome = RunAddFiles(job);
  done.store(true);
  idle.notify_all();
  worker.join();
  EXPECT_EQ(outcome.added, kFiles);
  EXPECT_FALSE(outcome.cancelled);
}

TEST_F(AddFilesRunTest, EscapeOnThePopupEndsTheRunKeepingWhatWentInAndSaysSo) {
  constexpr size_t kFiles = 5000;
  bool pressed = false;
  size_t addedWhenPressed = 0, added = 0;
  AddFilesJob job;
  job.count = [] { return kFiles; };
  job.add = [&](size_t) {
    Busy(2);
    ++added;
    // Once the popup shows, the user presses Escape in it.
    if (HWND popup = ::FindWindow(nullptr, "Add Files");
        !pressed && popup != nullptr && ::IsWindowVisible(popup)) {
      pressed = true;
      addedWhenPressed = added;
      ::PostMessage(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return true;
  };
  const AddFilesOutcome outcome = RunAddFiles(job);
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(outcome.popupShown);
  EXPECT_EQ(outcome.added, added);
  EXPECT_EQ(outcome.total, kFiles);
  // The rest of the slice it came in, no more.
  EXPECT_LE(outcome.added - addedWhenPressed, static_cast<size_t>(kAddFilesSliceMs / 2 + 1));
  EXPECT_EQ(::FindWindow(nullptr, "Add Files"), nullptr);
  ASSERT_EQ(answers.said.size(), 1u);
  EXPECT_NE(answers.said[0].find("cancelled"), std::string::npos) << answers.said[0];
  EXPECT_NE(answers.said[0].find(GroupedCount(outcome.added).GetString()), std::string::npos)
      << answers.said[0];
}
