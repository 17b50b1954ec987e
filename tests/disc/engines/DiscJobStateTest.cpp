// The wait a cancel makes for a disc job's encoders: it ends however the worker's step ends, and
// a cancel given before a step started is never lost.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "disc/engines/DiscJobState.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"

namespace {

bool IsSet(HANDLE event) {
  return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// The events a progress dialog makes for its job.
class DiscJobStateTest : public testing::Test {
 protected:
  void SetUp() override {
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_bEncodeCancelled = 0;
    g_nEncodeWaitEvents = 0;
  }
  void TearDown() override {
    CloseHandle(g_hEncodeCancelEvent);
    g_hEncodeCancelEvent = nullptr;
    for (HANDLE& event : g_hEncodeDoneEvents) {
      CloseHandle(event);
      event = nullptr;
    }
    g_bEncodeCancelled = 0;
    g_nEncodeWaitEvents = 0;
  }
};

// A step's scope: while it lasts a cancel waits for its events; once it ended, for nothing, and
// its events are set. A cancel given before it began (by the flag, the event, or both) is seen.
TEST_F(DiscJobStateTest, AWaitScopeSeesAnEarlierCancelAndReleasesItsEvents) {
  struct Case {
    int events;
    bool flag, event;  // how the job was cancelled before the step began
    bool cancelled;
  };
  const Case kCases[] = {
      {1, false, false, false}, {2, false, false, false}, {1, true, false, true},
      {2, false, true, true},   {2, true, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.events << " events, flag " << c.flag << ", event " << c.event);
    g_bEncodeCancelled = c.flag ? 1 : 0;
    if (c.event) SetEvent(g_hEncodeCancelEvent);
    for (HANDLE event : g_hEncodeDoneEvents) SetEvent(event);  // a step before left them set
    {
      const EncodeWaitScope wait(c.events);
      EXPECT_EQ(wait.Cancelled(), c.cancelled);
      EXPECT_EQ(g_nEncodeWaitEvents, c.events);
      for (int i = 0; i < c.events; ++i) EXPECT_FALSE(IsSet(g_hEncodeDoneEvents[i])) << i;
    }
    EXPECT_EQ(g_nEncodeWaitEvents, 0);
    for (int i = 0; i < c.events; ++i) EXPECT_TRUE(IsSet(g_hEncodeDoneEvents[i])) << i;
    g_bEncodeCancelled = 0;
    ResetEvent(g_hEncodeCancelEvent);
  }
}

// A worker whose step ends on the cancel without its encoders ever signalling (they never
// started): the cancel on the UI thread returns as soon as the step has ended, not after its limit.
TEST_F(DiscJobStateTest, ACancelReturnsWhenTheStepEndsWithoutItsEncoders) {
  const HANDLE begun = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([begun] {
    const EncodeWaitScope wait(2);
    SetEvent(begun);
    WaitForSingleObject(g_hEncodeCancelEvent, INFINITE);
  });
  ASSERT_EQ(WaitForSingleObject(begun, 30000), WAIT_OBJECT_0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CancelEncodeWorker(), 1);
  const auto took = std::chrono::steady_clock::now() - start;
  worker.join();
  EXPECT_LT(took, std::chrono::milliseconds(kCancelWaitMs / 2));
  EXPECT_EQ(g_bEncodeCancelled, 1);
  EXPECT_EQ(g_nEncodeWaitEvents, 0);
  CloseHandle(begun);
}

// Done events nothing will set (a worker gone without its scope): the cancel still returns, after
// its limit, and the program goes on.
TEST_F(DiscJobStateTest, ACancelWhoseEventsNeverComeEndsAtItsLimit) {
  g_nEncodeWaitEvents = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CancelEncodeWorker(), 1);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(kCancelWaitMs));
  EXPECT_LT(took, std::chrono::milliseconds(kCancelWaitMs * 3));
}

}  // namespace
