// The console runner with the real ffmpeg: names, progress, cancel, failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "modules/encoders/ChildEnvironment.h"
#include "modules/encoders/CmdEncoder.h"
#include "modules/encoders/CmdOpts.h"
#include "modules/encoders/FfmpegErrors.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/Event.h"
#include "platform/user/User.h"
#include "tests/modules/yuv/MediaTools.h"

using media_tools::kGuardMs;
using pictavo::encoders::Progress;

namespace {

// A short encode of ffmpeg's own test picture: `frames` frames of 64 x 48 into `output`.
void TestPictureCommand(CFFMpegOpts& opts, int frames, const std::string& output) {
  // This option is added as CMDOPT_COMMAND, so the builder picks its place and it needn't be added
  // in order. It makes ffmpeg overwrite an existing output instead of asking on its standard
  // input.
  opts.Add(CMDOPT_COMMAND, "-y");
  opts.Add(CMDOPT_IN_PLACE, "-f", "lavfi");
  opts.Add(CMDOPT_IN_PLACE, "-i", "testsrc=size=64x48:rate=25");
  // The value is formatted from the arguments after it: 50 frames gives "-frames:v 50", which is
  // two seconds of picture at 25 a second. Without this limit testsrc never ends.
  opts.Add(CMDOPT_IN_PLACE, "-frames:v", "%d", frames);
  opts.Add(CMDOPT_IN_PLACE, "-vcodec", "mpeg4");
  opts.SetSourceFile(output.c_str());
}

// An encode that runs until it is stopped.
void EndlessCommand(CFFMpegOpts& opts) {
  opts.Add(CMDOPT_IN_PLACE, "-f", "lavfi");
  // Reads the generated picture at its own rate, 25 frames a second, so the run costs little while
  // a test waits on it. With no frame count the source has no end, and the null output writes no
  // file.
  opts.Add(CMDOPT_IN_PLACE, "-re");
  opts.Add(CMDOPT_IN_PLACE, "-i", "testsrc=size=64x48:rate=25");
  opts.Add(CMDOPT_IN_PLACE, "-f", "null");
  opts.SetSourceFile("-");
}

// Collects the reports of a runner and signals an event at the first one.
struct ReportLog {
  // The sink takes this lock for each report, and a test must take it before reading the list,
  // because reports can come while the test goes on.
  std::mutex lock;
  std::vector<Progress> reports;  // guarded by lock
  // Manual reset and unset at the start: once signalled it stays so, and a wait that begins after
  // the first report still succeeds.
  HANDLE first = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~ReportLog() { CloseHandle(first); }
  // The sink captures this log by its address, so the log must stay alive and in place for as long
  // as reports can come. Attach before Open, or the first reports may be missed.
  void Attach(CCmdEncoder& runner) {
    runner.SetProgressSink([this](const Progress& p) {
      std::lock_guard guard(lock);
      reports.push_back(p);
      SetEvent(first);
    });
  }
};

// Needs a run that has ended. A missing exit code is recorded as a test failure here, yet the
// caller goes on with a value, so the checks after it still run.
DWORD ExitCodeOf(const CRedirector& runner) {
  DWORD code = 0;
  EXPECT_TRUE(runner.GetExitCode(&code));
  return code;
}

// Joins the kept output lines for failure messages, so that a failed run shows what the program
// itself said.
std::string Lines(const CRedirector& runner) {
  std::string text;
  for (const auto& line : runner.GetLastLines()) text += line + "\n";
  return text;
}

}  // namespace

// The title goes to ffmpeg twice, as the file name and as a metadata value. Both must come back
// unchanged, which shows that nothing on the way took the quotes, & or | as syntax.
TEST(FfmpegRunner, NameWithQuotesAmpersandPipeAndAccentsReachesFfmpegIntact) {
  ScratchDir folder;
  const std::string title = R"(Trip "Summer" & Co | Grüße 100%)";
  const std::string output = folder / (title + ".mp4");
  CFFMpegOpts opts;
  TestPictureCommand(opts, 5, output);
  // With no arguments after it the value is passed on verbatim, so the % in the title isn't read
  // as a format.
  opts.Add(CMDOPT_COMMAND, "-metadata", ("title=" + title).c_str());

  CCmdEncoder runner(nullptr);
  ASSERT_TRUE(runner.Open(opts, 1)) << runner.m_pszError;
  ASSERT_EQ(runner.WaitForConsoleTerminate(kGuardMs), 0);
  ASSERT_EQ(ExitCodeOf(runner), 0u) << Lines(runner);
  EXPECT_TRUE(Exists(output));
  // Exactly one entry: a name cut at a quote, an & or a | would leave a file under another name
  // beside or instead of the expected one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);
  // The writer options drop the section wrapper and the key, so ffprobe prints the bare title and
  // a line break.
  EXPECT_EQ(media_tools::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of",
                                     "default=nw=1:nk=1", output})
                .out,
            title + "\n");
}

TEST(FfmpegRunner, ProgressReachesTheWindowAndTheSink) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "FfmpegProgressTarget";
  RegisterClass(&wc);
  HWND window =
      CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  // A number from the range Windows leaves to applications, so it can't be mistaken for a system
  // message when the queue is read.
  constexpr UINT kMessage = WM_APP + 7;

  ScratchDir folder;
  const std::string output = folder / "progress.mp4";
  CFFMpegOpts opts;
  TestPictureCommand(opts, 50, output);
  _MEDIA_SOURCE source;
  CCmdEncoder runner(&source);
  ReportLog log;
  log.Attach(runner);
  // Window and sink are both set before Open, so that both see the run from its first report.
  runner.SetProgressInfo(window, kMessage);
  ASSERT_TRUE(runner.Open(opts, 1)) << runner.m_pszError;
  // Fifty tiny frames may be done before this line is reached, so a run that has already ended is
  // accepted as well as one still going.
  EXPECT_TRUE(runner.m_bRunning || runner.WaitForConsoleTerminate(0) == 0);
  ASSERT_EQ(runner.WaitForConsoleTerminate(kGuardMs), 0);
  ASSERT_EQ(ExitCodeOf(runner), 0u) << Lines(runner);
  EXPECT_FALSE(runner.m_bRunning);
  EXPECT_FALSE(runner.m_bError);
  // The size is read after the run's end, when ffmpeg has finished the file; the last report must
  // give this same number.
  const uint64_t size = std::filesystem::file_size(output);

  // Every report is posted before the run's end is signalled.
  std::vector<MSG> posted;
  // The range holds just this message, so other messages for the window don't enter the count
  // compared with the sink's.
  MSG msg;
  while (PeekMessage(&msg, window, kMessage, kMessage, PM_REMOVE)) posted.push_back(msg);
  std::lock_guard guard(log.lock);
  ASSERT_FALSE(log.reports.empty());
  // Each report makes one posted message and one sink call, so the two counts must agree.
  ASSERT_EQ(posted.size(), log.reports.size());
  const Progress& last = log.reports.back();
  EXPECT_TRUE(last.finished);
  EXPECT_EQ(last.frames, 50u);
  EXPECT_EQ(last.bytes, size);
  // The message carries the frame count in wParam and the bytes written in lParam: here 50 and the
  // size of the finished file.
  EXPECT_EQ(posted.back().wParam, 50u);
  EXPECT_EQ(static_cast<uint64_t>(posted.back().lParam), size);
  EXPECT_EQ(runner.GetProgress().frames, 50u);
  EXPECT_EQ(runner.GetMediaSource(), &source);
  DestroyWindow(window);
}

TEST(FfmpegRunner, StopMidRunEndsItAndReportsFailure) {
  CFFMpegOpts opts;
  EndlessCommand(opts);
  CCmdEncoder runner(nullptr);
  ReportLog log;
  log.Attach(runner);
  ASSERT_TRUE(runner.Open(opts, 1)) << runner.m_pszError;
  // Running and encoding: its first report has come.
  ASSERT_EQ(WaitForSingleObject(log.first, kGuardMs), WAIT_OBJECT_0) << Lines(runner);
  // A wait of 0 ms is a poll: nonzero means the program still runs, 0 that it has ended.
  EXPECT_NE(runner.WaitForConsoleTerminate(0), 0);
  // One runner holds one run at a time. A second Open is refused with ERROR_BUSY and leaves the
  // first run going, which the steps below then stop.
  EXPECT_FALSE(runner.Open(opts, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));

  // The caller sets the cancel flag itself, before the stop, and the runner leaves it set after
  // the end.
  runner.m_bUserCancel = TRUE;
  runner.StopCmd();
  // The end event is waited for with a time limit, so a stop that doesn't work fails the test
  // instead of hanging it. Once it is signalled, the poll below must report the end at once.
  ASSERT_EQ(WaitForSingleObject(runner.GetEndEvent(), kGuardMs), WAIT_OBJECT_0);
  EXPECT_EQ(runner.WaitForConsoleTerminate(0), 0);
  EXPECT_EQ(ExitCodeOf(runner), CRedirector::kStoppedExitCode);
  EXPECT_FALSE(runner.m_bRunning);
  EXPECT_FALSE(runner.m_bError);  // stopped, not failed
  EXPECT_TRUE(runner.m_bUserCancel);
}

// An "ffmpeg" that is a wrapper starting the real work as its child: stopping it stops the child
// too, which would otherwise run on orphaned (and hold the output streams open).
TEST(FfmpegRunner, StopEndsWhatFfmpegStarted) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("runner-group-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "child.pid").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    std::FILE* script = std::fopen((dir / "ffmpeg").c_str(), "w");
    // The wrapper starts a long sleep, writes its process id ($!) into the FIFO and waits for it.
    // Opening the FIFO for writing holds the shell until the test opens the reading end, so the id
    // can't be lost.
    std::fputs("#!/bin/sh\nsleep 1000 &\necho $! > \"$PICTAVO_TEST_CHILD_FIFO\"\nwait\n", script);
    // Closing writes out the buffered text; the script must be whole on disk before the runner
    // starts it.
    std::fclose(script);
  }
  std::filesystem::permissions(dir / "ffmpeg", std::filesystem::perms::owner_all);
  const std::string path = getenv("PATH");
  // The folder goes in front of PATH, so the search for "ffmpeg" meets the wrapper before the real
  // program.
  setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
  setenv("PICTAVO_TEST_CHILD_FIFO", fifo.c_str(), 1);
  CFFMpegOpts opts;
  EndlessCommand(opts);
  CCmdEncoder runner(nullptr);
  ASSERT_TRUE(runner.Open(opts, 1)) << runner.m_pszError;
  // The started program has its own copy of the environment, so the old one can be put back at
  // once and later tests find the real ffmpeg.
  setenv("PATH", path.c_str(), 1);
  unsetenv("PICTAVO_TEST_CHILD_FIFO");

  // The wrapper says which child it started.
  const int in = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // O_NONBLOCK lets the open return even if the wrapper hasn't come to its end of the FIFO yet; a
  // plain open would wait for it without a time limit.
  ASSERT_GE(in, 0);
  std::string text;
  // The id may arrive in pieces, so reading goes on until the line break. The loop also ends when
  // poll times out or fails, and the check on the id below then reports it.
  for (pollfd p{in, POLLIN, 0}; text.find('\n') == std::string::npos && poll(&p, 1, kGuardMs) > 0;) {
    char buffer[32];
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    if (n == 0 && (p.revents & POLLHUP) != 0 && text.empty()) continue;
  }
  close(in);
  // atoi stops at the line break: "4711" and a line break give 4711, while empty text gives 0,
  // which the next line refuses. That matters because kill with 0 would signal the test's own
  // process group.
  const pid_t child = static_cast<pid_t>(std::atoi(text.c_str()));
  ASSERT_GT(child, 0) << text;
  // The sleep is the wrapper's child, not this process's, so waitpid can't watch it. A pidfd can,
  // and it keeps meaning this very process even if the number is used again.
  const int watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  ASSERT_GE(watch, 0);

  runner.m_bUserCancel = TRUE;
  runner.StopCmd();
  ASSERT_EQ(WaitForSingleObject(runner.GetEndEvent(), kGuardMs), WAIT_OBJECT_0);
  // The child's end makes its descriptor readable.
  pollfd ended{watch, POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, kGuardMs), 1) << "the wrapper's child still runs";
  // No event means the child outlived the stop; it is killed here so that it doesn't sleep on
  // after the test.
  if (ended.revents == 0) kill(child, SIGKILL);
  close(watch);
  std::filesystem::remove_all(dir);
}

// The worker's situation: ffmpeg waits for a pipe nobody feeds, and Close (or the runner's end)
// must not wait for it.
TEST(FfmpegRunner, CloseEndsACommandWaitingForItsInput) {
  // The pipe must exist before ffmpeg is started with its name. This end is never connected while
  // ffmpeg runs, so no frame reaches it.
  HANDLE pipe = media_tools::MakeWorkerPipe(R"(\\.\pipe\runner_unfed)");
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  CFFMpegOpts opts;
  opts.Add(CMDOPT_IN_PLACE, "-f", "yuv4mpegpipe");
  opts.Add(CMDOPT_IN_PLACE, "-i", R"(\\.\pipe\runner_unfed)");
  opts.Add(CMDOPT_IN_PLACE, "-f", "null");
  opts.SetSourceFile("-");
  {
    CCmdEncoder runner(nullptr);
    ASSERT_TRUE(runner.Open(opts, 1)) << runner.m_pszError;
    EXPECT_NE(runner.WaitForConsoleTerminate(0), 0);
    runner.Close();
    // Close returns after the program's end, so the poll succeeds at once. The exit code can still
    // be read and is the one a stopped run gives.
    EXPECT_EQ(runner.WaitForConsoleTerminate(0), 0);
    EXPECT_EQ(ExitCodeOf(runner), CRedirector::kStoppedExitCode);
  }
  // ffmpeg is gone without opening the pipe: connecting gives up instead of waiting.
  EXPECT_FALSE(ConnectNamedPipe(pipe, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(pipe);
}

TEST(FfmpegRunner, FailingFfmpegGivesItsExitStatusAndLastErrorLine) {
  ScratchDir folder;
  CFFMpegOpts opts;
  TestPictureCommand(opts, 5, folder / "never.mp4");
  // ffmpeg rejects an option it doesn't know before it encodes anything, so the run starts well
  // and then fails by itself.
  opts.Add(CMDOPT_IN_PLACE, "-no_such_option", "1");
  CCmdEncoder runner(nullptr);
  ASSERT_TRUE(runner.Open(opts, 1)) << runner.m_pszError;
  ASSERT_EQ(runner.WaitForConsoleTerminate(kGuardMs), 0);
  const DWORD code = ExitCodeOf(runner);
  EXPECT_NE(code, 0u);
  // A failure of ffmpeg's own must stay distinguishable from a stop by the runner, which has its
  // own exit code.
  EXPECT_NE(code, CRedirector::kStoppedExitCode);
  EXPECT_TRUE(runner.m_bError);
  const auto lines = runner.GetLastLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::string(runner.m_pszError), lines.back());
  EXPECT_NE(Lines(runner).find("no_such_option"), std::string::npos) << Lines(runner);
  EXPECT_FALSE(Exists(folder / "never.mp4"));
  // The test never added this option: the runner puts it on the command line itself, to have
  // ffmpeg write its progress to standard output.
  EXPECT_NE(runner.GetCommandLineText().find("-progress pipe:1"), std::string::npos);
}

TEST(FfmpegRunner, MissingProgramFailsToOpen) {
  // One program part has a folder and the other is a bare name to be searched for; both must fail
  // in Open itself, not later in the run.
  for (const char* programPart : {"/nowhere/gnu/no-such-encoder", "no-such-encoder-anywhere"}) {
    CFFMpegOpts opts;
    opts.m_strProgram = programPart;
    opts.Add(CMDOPT_IN_PLACE, "-version");
    CCmdEncoder runner(nullptr);
    // Clears the thread's last error, so that the code checked below must come from this Open and
    // not from an earlier call.
    SetLastError(0);
    EXPECT_FALSE(runner.Open(opts, 1)) << programPart;
    const DWORD error = GetLastError();
    EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        << programPart << " " << error;
    EXPECT_TRUE(runner.m_bError);
    EXPECT_NE(std::string(runner.m_pszError).find("program not found"), std::string::npos)
        << runner.m_pszError;
    EXPECT_FALSE(runner.m_bRunning);
    // With no program started there is nothing to wait for, so the wait reports the end instead of
    // timing out.
    EXPECT_EQ(runner.WaitForConsoleTerminate(0), 0);
  }
}

TEST(ConsoleRunner, CommandLineAndOtherProgramsKeepTheirOutput) {
  CRedirector runner;
  // The text is split into arguments by its quotes, so sh gets the whole script as one argument.
  // The script writes to both output streams and ends with status 3.
  ASSERT_TRUE(runner.Open(R"(sh -c "echo out; echo err >&2; exit 3")", 1)) << runner.m_pszError;
  ASSERT_EQ(runner.WaitForConsoleTerminate(INFINITE), 0);
  EXPECT_EQ(ExitCodeOf(runner), 3u);
  auto lines = runner.GetLastLines();
  // The two streams have no fixed order between them, so the lines are sorted, which puts "err"
  // before "out".
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"err", "out"}));
  EXPECT_TRUE(runner.m_bError);

  // A cmd.exe line with a redirection is refused before anything starts, with an error of its own
  // rather than "not found".
  EXPECT_FALSE(runner.Open(R"(cmd.exe /c sort > out.txt)", 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

// A disk that fails under ffmpeg: it names the trouble three times, then prints more than a
// tail's worth of statistics before it exits. The user is told the trouble, not the statistics.
TEST(ConsoleRunner, WhatFailedIsKeptPastPagesOfStatistics) {
  // The script writes 3 + 40 + 1 = 44 lines. A plain tail would hold the statistics and lose the
  // three error lines that came first.
  const std::string script =
      "for i in 1 2 3; do echo '[mp4 @ 0x55] av_interleaved_write_frame(): Input/output error' >&2; done; "
      "i=0; while [ $i -lt 40 ]; do echo \"[libx264 @ 0x55] frame P:$i Avg QP:20.00 size: 1234\" >&2; "
      "i=$((i+1)); done; echo 'Conversion failed!' >&2; exit 1";
  CRedirector runner;
  ASSERT_TRUE(runner.Open(std::vector<std::string>{"sh", "-c", script}, 1)) << runner.m_pszError;
  ASSERT_EQ(runner.WaitForConsoleTerminate(INFINITE), 0);
  const std::vector<std::string> lines = runner.GetLastLines();
  // The tail has its full kKeptLines, and the three early error lines are kept in addition to it.
  EXPECT_EQ(lines.size(), CRedirector::kKeptLines + 3);
  const std::string said = pictavo::encoders::FfmpegFailureText(lines, ExitCodeOf(runner));
  // The text gives the repeated error once, without the "[mp4 @ 0x55]" prefix, and prefers it to
  // the closing "Conversion failed!".
  EXPECT_EQ(said, "av_interleaved_write_frame(): Input/output error");
}

// Encoders are started with glibc's large blocks kept in the heap (each frame read into a fresh
// mapping faults in every page while the frame pipe's lock is held); a setting of the user's own
// comes after, so it wins.
TEST(ConsoleRunner, ProgramsKeepLargeBlocksInTheHeapUnlessTheUserSaysOtherwise) {
  // The values are in bytes: 33554432 is 32 MiB and 67108864 is 64 MiB.
  const std::string ours = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864";
  struct Case {
    // Null stands for a variable that isn't set, which must give the same result as an empty one:
    // our settings with no stray colon after them.
    const char* inherited;
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, ours},
      {"", ours},
      {"glibc.malloc.trim_threshold=0", ours + ":glibc.malloc.trim_threshold=0"},
  };
  const char* before = std::getenv("GLIBC_TUNABLES");
  // The value is copied because setenv and unsetenv below may invalidate the text getenv points
  // to; afterwards the pointer serves just to tell "was set" from "was not".
  const std::string saved = before ? before : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inherited ? c.inherited : "(not set)");
    EXPECT_EQ(pictavo::encoders::MallocTunablesEntry(c.inherited), "GLIBC_TUNABLES=" + c.expected);
    // What a started program finds.
    if (c.inherited)
      setenv("GLIBC_TUNABLES", c.inherited, 1);
    else
      unsetenv("GLIBC_TUNABLES");
    CRedirector runner;
    // The shell expands the variable in the started program, so this checks what arrives there and
    // not just the text built above. The brackets would show stray blanks or an empty value.
    ASSERT_TRUE(runner.Open(std::vector<std::string>{"sh", "-c", "echo \"[$GLIBC_TUNABLES]\""}, 1))
        << runner.m_pszError;
    ASSERT_EQ(runner.WaitForConsoleTerminate(INFINITE), 0);
    EXPECT_EQ(runner.GetLastLines(), std::vector<std::string>{"[" + c.expected + "]"});
  }
  // A variable that was empty and one that was not set are different states, and each is put back
  // as it was.
  if (before)
    setenv("GLIBC_TUNABLES", saved.c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
}
