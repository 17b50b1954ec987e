// The update check against a small HTTP server on the loopback address: a newer version, the
// current one, an unreachable or silent server, an oversized or unreadable answer, each ends in
// exactly one message to the report window; and what a version file says, as a table.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "controls/UpdateCheck.h"
#include "platform/mfc/WinThread.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/ScratchDir.h"

namespace {

using net_test::Answer;
using net_test::LocalServer;

// Drives the update check from both ends: a fixture writes the job and receives the posted
// message, while a local server plays the remote side. Check starts the worker thread, waits on
// the fixture's own window and unpacks the message into an Outcome, so the tests compare plain
// values. In an Outcome, message stays 0 when nothing arrived, failure is filled only by
// WM_VERSION_CHECK_FAILED, and the two numbers by the other messages. The report window is state
// shared across tests, so it is set before a thread starts and cleared after each test.
struct Outcome {
  UINT message = 0;
  int version = 0;
  int build = 0;
  std::string failure;
};

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the shared setting does not outlive the
  // window it points to.
  void TearDown() override { SetUpdateReportWindow(nullptr); }

  // Runs one check of `url` on the worker and waits for its message.
  Outcome Check(const std::string& url, DWORD timeoutMs = 5000) {
    // Handed to the thread below; Check neither uses nor deletes the job after that.
    auto* job = new UpdateCheckJob;
    job->strURL = url.c_str();
    job->strLocalPath = CString((scratch / VERSION_FILE_NAME).c_str());
    // The first %s takes the product title and the second the reason, giving a text that starts
    // "Error from Talvane Pictavo:" and ends with the fixed advice.
    job->strFailureFormat = CCheckedFormat("Error from %s:\n%sCheck the connection.");
    job->strProductTitle = "Talvane Pictavo";
    job->dwTimeoutMs = timeoutMs;
    SetUpdateReportWindow(window.Handle());
    EXPECT_NE(AfxBeginThread(UpdateCheckThread, job), nullptr);
    MSG msg{};
    Outcome outcome;
    // The range must also take in WM_VERSION_UP_TO_DATE, which TheInstalledVersionIsUpToDate
    // receives through this wait. The 60 seconds exceed the job's own timeout, so a check that
    // times out can still report.
    if (!pictavo::test::WaitForMessageInRange(window.Handle(), WM_NEW_VERSION_AVAILABLE,
                                              WM_VERSION_CHECK_FAILED, msg, 60000)) {
      // The ASSERT macros need a function returning void, so the failure is recorded here and an
      // empty Outcome returned.
      ADD_FAILURE() << "no outcome for " << url;
      return outcome;
    }
    outcome.message = msg.message;
    if (msg.message == WM_VERSION_CHECK_FAILED) {
      // A failure carries a heap-allocated text in wParam, which the receiver must copy and then
      // release with delete[].
      char* text = reinterpret_cast<char*>(msg.wParam);
      outcome.failure = text;
      delete[] text;
    } else {
      outcome.version = static_cast<int>(msg.wParam);
      outcome.build = static_cast<int>(msg.lParam);
    }
    return outcome;
  }

  pictavo::test::ScratchDir scratch;
  pictavo::test::MessageWindow window;
};

// The section name has to keep this spelling: the table below shows that a file headed [General]
// is judged kUnknown.
std::string VersionFile(const std::string& version, const std::string& build) {
  return "[Gerneral]\r\nversion=" + version + "\r\nbuild=" + build + "\r\n";
}

}  // namespace

TEST_F(UpdateCheckTest, WhatAVersionFileSays) {
  struct Case {
    const char* text;
    VersionVerdict verdict;
    int version, build;
  };
  // One number above the installed 805 and 1805 is enough for kNewer: 900 with build 0 qualifies
  // by its version, 700 with build 1806 by its build. A kUnknown verdict leaves both numbers 0,
  // even when one line was readable, as with version=805 and no build. The twenty nines overflow
  // even a 64-bit integer.
  const Case kCases[] = {
      {"[Gerneral]\nversion=806\nbuild=1\n", VersionVerdict::kNewer, 806, 1},
      {"[Gerneral]\nversion=805\nbuild=1805\n", VersionVerdict::kCurrent, 805, 1805},
      {"[Gerneral]\nversion=900\nbuild=0\n", VersionVerdict::kNewer, 900, 0},
      {"[Gerneral]\nversion=700\nbuild=1806\n", VersionVerdict::kNewer, 700, 1806},
      {"[Gerneral]\nversion=805\nbuild=1804\n", VersionVerdict::kCurrent, 805, 1804},
      {"[Gerneral]\nversion=805\n", VersionVerdict::kUnknown, 0, 0},
      {"[General]\nversion=806\nbuild=1\n", VersionVerdict::kUnknown, 0, 0},
      {"[Gerneral]\nversion=8.6\nbuild=1\n", VersionVerdict::kUnknown, 0, 0},
      {"[Gerneral]\nversion=-806\nbuild=1\n", VersionVerdict::kUnknown, 0, 0},
      {"[Gerneral]\nversion=99999999999999999999\nbuild=1\n", VersionVerdict::kUnknown, 0, 0},
      {"<html><body>Not Found</body></html>", VersionVerdict::kUnknown, 0, 0},
      {"", VersionVerdict::kUnknown, 0, 0},
  };
  for (const Case& c : kCases) {
    const std::string path = scratch.Write("ver.ini", c.text);
    const VersionFacts facts = JudgeVersionFile(path.c_str());
    EXPECT_EQ(facts.verdict, c.verdict) << c.text;
    EXPECT_EQ(facts.nVersion, c.version) << c.text;
    EXPECT_EQ(facts.nBuild, c.build) << c.text;
  }
}

TEST_F(UpdateCheckTest, ANewerVersionIsReportedWithItsNumbers) {
  LocalServer server({Answer("200 OK", VersionFile("806", "1"))});
  const Outcome outcome = Check(server.Url("/" VERSION_FILE_NAME));
  EXPECT_EQ(outcome.message, static_cast<UINT>(WM_NEW_VERSION_AVAILABLE));
  EXPECT_EQ(outcome.version, 806);
  EXPECT_EQ(outcome.build, 1);
  ASSERT_EQ(server.Requests().size(), 1u);
  // rfind with position 0 tests for a prefix; the space after the name rejects a longer path or a
  // query string.
  EXPECT_EQ(server.Requests()[0].rfind("GET /" VERSION_FILE_NAME " ", 0), 0u);
  // The file is left where the check put it.
  EXPECT_EQ(pictavo::test::ReadWholeFile(scratch / VERSION_FILE_NAME), VersionFile("806", "1"));
}

TEST_F(UpdateCheckTest, TheInstalledVersionIsUpToDate) {
  LocalServer server({Answer("200 OK", VersionFile("805", "1805"))});
  const Outcome outcome = Check(server.Url("/" VERSION_FILE_NAME));
  EXPECT_EQ(outcome.message, static_cast<UINT>(WM_VERSION_UP_TO_DATE));
  EXPECT_EQ(outcome.version, 805);
  EXPECT_EQ(outcome.build, 1805);
}

TEST_F(UpdateCheckTest, EveryFailureEndsInOneMessageThatSaysWhy) {
  struct Case {
    const char* name;
    std::optional<std::string> response;  // std::nullopt: a server that never answers
    const char* reason;                   // a part of the text the user reads
  };
  // Starts with a readable, newer version file, so only its size can make it fail: 34 bytes of
  // text plus the filler put it 34 bytes above kMaxVersionFileBytes.
  const std::string oversized = VersionFile("806", "1") + std::string(kMaxVersionFileBytes, ';');
  const Case kCases[] = {
      {"unreadable", Answer("200 OK", "<html><body>Welcome</body></html>"), "could not be read"},
      {"error page", Answer("404 Not Found", "<html>gone</html>"), "HTTP status 404"},
      {"oversized", Answer("200 OK", oversized), "larger than the program accepts"},
      {"silent", std::nullopt, "timed out"},
  };
  for (const Case& c : kCases) {
    LocalServer server({c.response});
    // The short timeout bounds the silent case, which ends only when the job gives up.
    const Outcome outcome = Check(server.Url("/" VERSION_FILE_NAME), /*timeoutMs*/ 300);
    EXPECT_EQ(outcome.message, static_cast<UINT>(WM_VERSION_CHECK_FAILED)) << c.name;
    EXPECT_EQ(outcome.failure.rfind("Error from Talvane Pictavo:\n", 0), 0u)
        << c.name << ": " << outcome.failure;
    EXPECT_NE(outcome.failure.find(c.reason), std::string::npos) << c.name << ": " << outcome.failure;
  }
}

TEST_F(UpdateCheckTest, AnUnreachableServerIsAFailure) {
  const std::string url =
      "http://127.0.0.1:" + std::to_string(LocalServer::ClosedPort()) + "/" VERSION_FILE_NAME;
  const Outcome outcome = Check(url);
  EXPECT_EQ(outcome.message, static_cast<UINT>(WM_VERSION_CHECK_FAILED));
  // Looks for the fixed end of the failure format, so the wording of the connection error is left
  // open.
  EXPECT_NE(outcome.failure.find("Check the connection."), std::string::npos) << outcome.failure;
}

TEST_F(UpdateCheckTest, ACheckWithoutAnAddressStartsNothing) {
  // The other tests put their address in the job itself and do not depend on this setting.
  GetUpdateCheckSettings().strVersionFileURL.Empty();
  EXPECT_FALSE(CanCheckForUpdates());
  EXPECT_FALSE(StartUpdateCheck(window.Handle()));
  // A refused start must not register the window it was given.
  EXPECT_EQ(GetUpdateReportWindow(), nullptr);
}

TEST_F(UpdateCheckTest, TheResultGoesToTheReportWindowOfTheMomentItIsPosted) {
  // Only one window reports at a time: the later one set wins.
  LocalServer server({Answer("200 OK", VersionFile("806", "1"))});
  pictavo::test::MessageWindow later;
  auto* job = new UpdateCheckJob;
  job->strURL = server.Url("/" VERSION_FILE_NAME).c_str();
  job->strLocalPath = CString((scratch / VERSION_FILE_NAME).c_str());
  SetUpdateReportWindow(window.Handle());
  // Replaces the first window before the thread starts, so the worker only ever finds the second.
  SetUpdateReportWindow(later.Handle());
  ASSERT_NE(AfxBeginThread(UpdateCheckThread, job), nullptr);
  MSG msg{};
  ASSERT_TRUE(later.WaitFor(WM_NEW_VERSION_AVAILABLE, msg, 60000));
  // Checked after the wait, when the result has already been posted, so an empty queue here means
  // the first window was passed over.
  EXPECT_FALSE(window.HasPending(WM_NEW_VERSION_AVAILABLE));
}
