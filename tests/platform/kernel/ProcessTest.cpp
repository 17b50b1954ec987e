/*
 * Starts real programs such as sh, cat, printf and ls through StartProcess, CreateProcess and
 * WinExec, and judges them by their output, the files they wrote, their exit codes and the last
 * error. Many tests go through RunCaptured, which gives the child the write end of a pipe, reads
 * the other end until it closes, and then lets WaitAndClose collect the exit code and release the
 * handles. Others send the output to a file and read it once the child has ended. The final two
 * tests only look programs up. Files are made in a ScratchDir local to each test, so no test
 * builds on another's.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/ProcessCommandLine.h"
#include "platform/kernel/ProcessLookup.h"
#include "platform/kernel/Wait.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace {

using pictavo::kernel::ExitCodeForSignal;
using pictavo::kernel::ProcessOptions;
using pictavo::kernel::StartProcess;
using Args = std::vector<std::string>;

// Bounds a wait on a process to 20 seconds, so that a child that does not end fails an expectation
// instead of blocking that wait for ever.
constexpr DWORD kHangGuardMs = 20000;

// When started is false, exitCode and output keep their defaults and error tells why; after a
// successful start, error has no meaning.
struct Outcome {
  bool started = false;
  DWORD error = 0;
  DWORD exitCode = 0;
  std::string output;
};

// Takes over both handles: the caller must not use the information afterwards. The wait has to
// come first, because a process still running gives STILL_ACTIVE as its exit code.
DWORD WaitAndClose(const PROCESS_INFORMATION& information) {
  EXPECT_EQ(WaitForSingleObject(information.hProcess, kHangGuardMs), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(information.hProcess, &code));
  CloseHandle(information.hThread);
  CloseHandle(information.hProcess);
  return code;
}

// Runs a program with its output going into a pipe we read, as the console runner does.
Outcome RunCaptured(const Args& argv, ProcessOptions options = {}) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // The options are a copy, so the caller's stay as they were; a stdOut the caller had set is
  // replaced.
  options.stdOut = writeEnd;
  auto information = StartProcess(argv, options);
  Outcome outcome;
  // Read before the calls below, which may set a last error of their own.
  outcome.error = GetLastError();
  // A pipe reports its end only when no write end is open, so with this one kept open ReadToEnd
  // would never return.
  CloseHandle(writeEnd);  // the child holds its own copy
  if (information) {
    outcome.started = true;
    // Read before waiting: a child that prints more than the pipe holds blocks until someone
    // reads, and would not end while we waited for it.
    outcome.output = ReadToEnd(readEnd);
    outcome.exitCode = WaitAndClose(*information);
  }
  CloseHandle(readEnd);
  return outcome;
}

// The output expected from printf with the format %s\n. It uses its format again for each further
// argument, so every argument gets a line of its own and an empty one gives an empty line.
std::string Lines(const Args& args) {
  std::string out;
  for (const auto& arg : args) out += arg + "\n";
  return out;
}

// Text that a shell would split, expand or run, along with an empty argument, a trailing backslash
// and words that look like options. A shell on the way, or a slip in the quoting, would change
// what printf prints.
const Args kAwkwardArguments = {"two words",
                                R"(say "hi")",
                                "a&b",
                                "x|y",
                                "$HOME",
                                "`id`",
                                "; rm -rf /",
                                "*.jpg",
                                "Grüße Ωmega ñ 写真",
                                "",
                                R"(back\slash)",
                                R"(trailing\)",
                                "tab\there",
                                "100%",
                                "'single'",
                                "--",
                                "-n"};

}  // namespace

TEST(Process, ArgumentsReachTheProgramIntact) {
  ScratchDir folder;
  const std::string outPath = folder / "args.txt";
  HANDLE out = CreateFile(outPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  // The backslash and the n arrive as two characters; printf itself turns them into a line break.
  Args argv = {"printf", "%s\\n"};
  argv.insert(argv.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
  ProcessOptions options;
  options.stdOut = out;
  auto information = StartProcess(argv, options);
  CloseHandle(out);
  ASSERT_TRUE(information) << GetLastError();
  EXPECT_EQ(WaitAndClose(*information), 0u);
  EXPECT_EQ(ReadWholeFile(outPath), Lines(kAwkwardArguments));
}

// Here the arguments travel as one string, so the joining and the splitting inside CreateProcess
// must agree on every awkward case.
TEST(Process, CommandLineJoinedForCreateProcessArrivesAsTheSameArguments) {
  ScratchDir folder;
  const std::string outPath = folder / "args.txt";
  HANDLE out =
      CreateFile(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  Args argv = {"printf", "%s\\n"};
  argv.insert(argv.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
  std::string line = pictavo::kernel::JoinCommandLine(argv);
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  // By the platform's rules the handles in the structure count only when this flag is set.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  PROCESS_INFORMATION information{};
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                            nullptr, &startup, &information))
      << GetLastError();
  CloseHandle(out);
  EXPECT_EQ(WaitAndClose(information), 0u);
  EXPECT_EQ(ReadWholeFile(outPath), Lines(kAwkwardArguments));
}

TEST(Process, ExitCodesTellHowTheProgramEnded) {
  struct Case {
    const char* script;
    DWORD exitCode;
  };
  // $$ is the shell's own process id, so the last two scripts make sh end itself by a signal
  // rather than by an exit code.
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", ExitCodeForSignal(SIGTERM)},
      {"kill -KILL $$", ExitCodeForSignal(SIGKILL)},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunCaptured({"sh", "-c", c.script});
    ASSERT_TRUE(outcome.started) << c.script;
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.script;
  }
  // STILL_ACTIVE is 259, beyond the 0 to 255 a program can exit with. A signal's code must keep
  // clear of it too, or a killed program would look as if it were still running.
  EXPECT_NE(ExitCodeForSignal(SIGKILL), static_cast<DWORD>(STILL_ACTIVE));
}

TEST(Process, TerminateEndsARunningProcessWithTheGivenCode) {
  HANDLE stdinRead = nullptr, stdinWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&stdinRead, &stdinWrite, nullptr, 0));
  ProcessOptions options;
  options.stdIn = stdinRead;  // cat waits on it for ever
  auto information = StartProcess({"cat"}, options);
  ASSERT_TRUE(information);
  // The child keeps its own read end. stdinWrite stays open until the end of the test, since
  // closing it would give cat the end of its input and it would end by itself.
  CloseHandle(stdinRead);
  EXPECT_NE(information->dwProcessId, 0u);
  EXPECT_EQ(GetProcessId(information->hProcess), information->dwProcessId);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(information->hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  // A timeout of 0 only asks: WAIT_TIMEOUT means the process has not ended.
  EXPECT_EQ(WaitForSingleObject(information->hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_TRUE(TerminateProcess(information->hProcess, 42));
  EXPECT_EQ(WaitForSingleObject(information->hThread, kHangGuardMs), WAIT_OBJECT_0);  // the thread handle too
  EXPECT_TRUE(GetExitCodeProcess(information->hProcess, &code));
  EXPECT_EQ(code, 42u);
  // The process has ended by now, so a second termination is refused instead of being reported as
  // done.
  EXPECT_FALSE(TerminateProcess(information->hProcess, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Collected already: no zombie is left for anyone.
  const pid_t pid = static_cast<pid_t>(information->dwProcessId);
  // A return of 0 would mean a child still running, and the pid one that had yet to be collected.
  // Asked while both handles are open, so collecting it does not depend on closing them.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  CloseHandle(information->hThread);
  CloseHandle(information->hProcess);
  CloseHandle(stdinWrite);
}

TEST(Process, OnlyTheStandardStreamsReachTheProgram) {
  // A descriptor some library left without close-on-exec.
  const int opened = open("/dev/null", O_RDONLY);
  // F_DUPFD takes the lowest free number from 100 up and leaves close-on-exec off, so the copy
  // would show up in the child's list unless starting the program keeps it out.
  const int leaked = fcntl(opened, F_DUPFD, 100);
  close(opened);
  ASSERT_GE(leaked, 100);
  const Outcome outcome = RunCaptured({"ls", "/proc/self/fd"});
  close(leaked);
  ASSERT_TRUE(outcome.started);
  std::istringstream lines(outcome.output);
  std::vector<std::string> fds;
  for (std::string fd; std::getline(lines, fd);) fds.push_back(fd);
  // 0 to 2, and the folder ls itself reads.
  EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2", "3"}));
}

// Files this process opened reach the program as its descriptors 3, 4 ..., in order, on both
// ways of starting it; opened again through /proc/self/fd they are the files opened, whatever
// their names lead to by then.
TEST(Process, PassedFilesReachTheProgramAsDescriptorsFromThree) {
  // Both ways of starting must give the same result, so everything is made afresh in each round.
  for (const bool endsWithUs : {false, true}) {
    SCOPED_TRACE(endsWithUs ? "ends with this process" : "spawned");
    ScratchDir folder;
    const std::string first = folder / "first.txt";
    const std::string second = folder / "second.txt";
    const std::string other = folder / "other.txt";
    std::ofstream(other) << "other";
    // Close-on-exec is set on both files, so the child can have them only because passedFiles
    // hands them on.
    const int a = open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int b = open(second.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The second name now leads to another file.
    ASSERT_EQ(rename(second.c_str(), (folder / "moved.txt").c_str()), 0);
    // Anything that opened second.txt by name would now write into other.txt.
    ASSERT_EQ(symlink(other.c_str(), second.c_str()), 0);
    ProcessOptions options;
    options.endsWithThisProcess = endsWithUs;
    options.passedFiles = {a, b};
    // The first echo writes to descriptor 3 itself; the second opens the file behind descriptor 4
    // anew. Whatever numbers a and b have here, their place in passedFiles makes them 3 and 4
    // there.
    const Outcome outcome =
        RunCaptured({"sh", "-c", "echo one >&3; echo two > /proc/self/fd/4; ls /proc/self/fd"}, options);
    close(a);
    close(b);
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitCode, 0u);
    std::istringstream lines(outcome.output);
    std::vector<std::string> fds;
    for (std::string fd; std::getline(lines, fd);) fds.push_back(fd);
    // 0 to 4, and the folder ls itself reads.
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    const auto text = [](const std::string& path) {
      std::ifstream in(path);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(text(first), "one\n");
    // The text is in the file that was opened, under its new name, and other.txt is untouched: the
    // child followed the descriptor and not the old name.
    EXPECT_EQ(text(folder / "moved.txt"), "two\n");
    EXPECT_EQ(text(other), "other");
  }
}

TEST(Process, SignalsStartAtTheirDefaults) {
  // grep reads its own status, so the masks are those the started program runs with.
  const Outcome outcome = RunCaptured({"grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"});
  unsigned long long blocked = ~0ull, ignored = ~0ull;
  // Each mask is hexadecimal, with signal n at bit n - 1. SIGPIPE is 13 and would show as 0x1000;
  // the mask 0x7FFFFFFF used below covers signals 1 to 31.
  ASSERT_EQ(sscanf(outcome.output.c_str(), "SigBlk:\t%llx\nSigIgn:\t%llx", &blocked, &ignored), 2)
      << outcome.output;
  EXPECT_EQ(blocked, 0u);
  // None of the standard signals (SIGPIPE, which we ignore, above all); the C library keeps the
  // two real-time signals it uses internally to itself.
  EXPECT_EQ(ignored & 0x7FFFFFFFull, 0u) << std::hex << ignored;
}

TEST(Process, WorkingFolderEnvironmentAndInput) {
  ScratchDir folder;
  ProcessOptions inFolder;
  // A trailing backslash, as Windows paths may have, must not spoil the folder. pwd -P and
  // canonical both resolve links, so the two agree even when the scratch folder is reached through
  // one.
  inFolder.workingFolder = folder.Path() + "\\";
  EXPECT_EQ(RunCaptured({"pwd", "-P"}, inFolder).output,
            std::filesystem::canonical(folder.Path()).string() + "\n");

  ProcessOptions withVariable;
  // Only the first equals sign parts the name from the value, which here is "a b=c".
  withVariable.environment = {"PICTAVO_PROBE=a b=c"};
  EXPECT_EQ(RunCaptured({"sh", "-c", R"(printf %s "$PICTAVO_PROBE")"}, withVariable).output, "a b=c");
  ProcessOptions onlyOne;
  // Without inheritance the program sees the listed variables and nothing else, so env prints a
  // single line.
  onlyOne.inheritEnvironment = false;
  onlyOne.environment = {"ONLY=1"};
  EXPECT_EQ(RunCaptured({"/usr/bin/env"}, onlyOne).output, "ONLY=1\n");

  WriteWholeFile(folder / "input.txt", "from a file\n");
  HANDLE input = CreateFile((folder / "input.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ProcessOptions fromFile;
  fromFile.stdIn = input;
  EXPECT_EQ(RunCaptured({"cat"}, fromFile).output, "from a file\n");
  CloseHandle(input);
  // Standard input defaults to the null device: cat ends at once.
  EXPECT_EQ(RunCaptured({"cat"}).output, "");
}

TEST(Process, ProgramsThatCannotStartReportWhy) {
  ScratchDir folder;
  WriteWholeFile(folder / "not-executable", "#!/bin/sh\n");
  struct Case {
    Args argv;
    ProcessOptions options;
    DWORD error;
  };
  ProcessOptions missingFolder;
  missingFolder.workingFolder = folder / "gone";
  ProcessOptions badEnvironment;
  badEnvironment.environment = {"NO_EQUALS_SIGN"};
  ProcessOptions badHandle;
  // A value that belongs to no open handle.
  badHandle.stdOut = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x7ffffff0));
  // A missing file in a folder that exists differs from a missing folder on the way to it, and a
  // folder given as the program counts as access denied, like a file without execute permission.
  // The last three cases name a good program, so the error comes from the options alone.
  const Case cases[] = {
      {{"pictavo-no-such-program"}, {}, ERROR_FILE_NOT_FOUND},
      {{folder / "missing"}, {}, ERROR_FILE_NOT_FOUND},
      {{folder / "no-folder/prog"}, {}, ERROR_PATH_NOT_FOUND},
      {{folder / "not-executable"}, {}, ERROR_ACCESS_DENIED},
      {{folder.Path()}, {}, ERROR_ACCESS_DENIED},
      {{""}, {}, ERROR_INVALID_PARAMETER},
      {{"true"}, missingFolder, ERROR_DIRECTORY},
      {{"true"}, badEnvironment, ERROR_INVALID_PARAMETER},
      {{"true"}, badHandle, ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(StartProcess(c.argv, c.options)) << c.argv.front();
    EXPECT_EQ(GetLastError(), c.error) << c.argv.front();
  }
}

// $HOME must come out as written, which shows that no shell expanded it. In the third line the
// quoted >&2 is left for sh, while the 2>&1 outside the quotes is carried out when the program is
// started: after "> log", descriptor 2 follows 1 into the log, and so "oops" lands there.
TEST(Process, InterpreterLinesRunWithoutAShell) {
  ScratchDir folder;
  const std::string log = folder / "log.txt";
  struct Case {
    std::string line;
    std::string logAfter;
  };
  // A Windows program path is found by its bare name when the folder does not hold it.
  const std::string program = R"("C:\Program Files\Pictavo\gnu\printf.exe")";
  // The order matters, since all cases use one log: the second appends to the first one's text,
  // the third replaces it, and the fourth writes to NUL, so the log still holds "oops".
  const Case cases[] = {
      {"cmd.exe /c \"" + program + " \"%s|\" \"a b\" \"$HOME\" > \"" + log + "\"\"", "a b|$HOME|"},
      {"cmd.exe /c \"" + program + " more >> \"" + log + "\"\"", "a b|$HOME|more"},
      {"cmd.exe /c \"sh -c \"echo oops >&2\" > \"" + log + "\" 2>&1\"", "oops\n"},
      {"cmd.exe /c \"sh -c \"echo quiet\" > NUL\"", "oops\n"},
  };
  for (const auto& c : cases) {
    // CreateProcess takes a buffer it may write to, so it gets a copy and not the constant case.
    std::string line = c.line;
    PROCESS_INFORMATION information{};
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                              &information))
        << c.line << " error " << GetLastError();
    EXPECT_EQ(WaitAndClose(information), 0u) << c.line;
    EXPECT_EQ(ReadWholeFile(log), c.logAfter) << c.line;
  }
  // The ampersand stands outside quotes and would chain two commands, so the whole line is
  // refused.
  std::string chained = "cmd.exe /c printf a & printf b";
  PROCESS_INFORMATION information{};
  EXPECT_FALSE(CreateProcess(nullptr, chained.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                             &information));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // Looking for the bare name does not help here, as there is no such program under either name.
  std::string missing = "cleanmgr.exe /r";
  EXPECT_FALSE(CreateProcess(nullptr, missing.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                             nullptr, nullptr, &information));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Process, CreateProcessTakesAnEnvironmentBlockAndAFolder) {
  ScratchDir folder;
  const std::string out = folder / "env.txt";
  std::string line = "cmd.exe /c \"/usr/bin/env > \"" + out + "\"\"";
  // Every entry ends with a zero and an empty entry ends the block. The zero written after "two
  // words" closes the second entry, and the literal's own closing zero is the empty one.
  const char block[] = "FIRST=1\0SECOND=two words\0";
  PROCESS_INFORMATION information{};
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, const_cast<char*>(block),
                            folder.Path().c_str(), nullptr, &information));
  EXPECT_EQ(WaitAndClose(information), 0u);
  // Just the two entries of the block: a block replaces this process's environment and is not
  // added to it.
  EXPECT_EQ(ReadWholeFile(out), "FIRST=1\nSECOND=two words\n");
  std::string suspended = "true";
  // Starting a program suspended is refused outright, rather than running it at once against the
  // caller's wish.
  EXPECT_FALSE(CreateProcess(nullptr, suspended.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                             nullptr, nullptr, &information));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST(Process, WinExecStartsWithoutWaiting) {
  // WinExec tells success by a value above 31; on failure it returns the error code itself, here
  // 2.
  EXPECT_GT(WinExec("true", 1), 31u);
  EXPECT_EQ(WinExec("pictavo-no-such-program --help", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

TEST(Process, CurrentProcessPseudoHandle) {
  DWORD code = 0;
  // A process asking about itself is still running, so its code can only be STILL_ACTIVE. The
  // pseudo handle is not closed, as it was never opened.
  EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(GetProcessId(GetCurrentProcess()), static_cast<DWORD>(getpid()));
  EXPECT_FALSE(GetExitCodeProcess(reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x7ffffff0)), &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ProgramLookup, FindsProgramsInGivenFoldersThenAlongThePath) {
  ScratchDir folder;
  const std::string own = folder / "ffmpeg";
  WriteWholeFile(own, "#!/bin/sh\n");
  chmod(own.c_str(), 0755);
  // Left without execute permission: the name matches, yet the lookup must pass it over.
  WriteWholeFile(folder / "data-only", "x");
  // The given folder is searched first, so an ffmpeg installed along the PATH does not win over
  // this one.
  EXPECT_EQ(pictavo::kernel::FindProgram("ffmpeg", {folder.Path()}), own);
  const auto shell = pictavo::kernel::FindProgram("sh");
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->front(), '/');
  EXPECT_TRUE(shell->ends_with("/sh"));
  EXPECT_EQ(pictavo::kernel::FindProgram("data-only", {folder.Path()}), std::nullopt);
  EXPECT_EQ(pictavo::kernel::FindProgram("pictavo-no-such-program"), std::nullopt);
  // A full path to a program comes back unchanged, with no folders given.
  EXPECT_EQ(pictavo::kernel::FindProgram(own), own);
}

TEST(ProgramLookup, SearchPathFollowsThePlatformsRules) {
  ScratchDir folder;
  std::filesystem::create_directory(folder / "second");
  WriteWholeFile(folder / "second/tool.exe", "x");
  // The list is parted by semicolons, as on Windows. The folder "first" is never made, so the
  // search has to go past an entry that does not exist.
  const std::string list = folder / "first" + ";" + (folder / "second");
  char buffer[MAX_PATH];
  char* filePart = nullptr;
  // "tool" has no extension, so ".exe" is added to it. The length returned leaves out the
  // terminating zero, and filePart points into buffer, at the name after the last folder.
  const DWORD length = SearchPath(list.c_str(), "tool", ".exe", MAX_PATH, buffer, &filePart);
  EXPECT_EQ(std::string(buffer, length), folder / "second/tool.exe");
  EXPECT_STREQ(filePart, "tool.exe");
  // Too small: the size needed, the terminating zero included, and nothing written.
  char small[4] = "abc";
  EXPECT_EQ(SearchPath(list.c_str(), "tool.exe", nullptr, sizeof small, small, nullptr), length + 1);
  EXPECT_STREQ(small, "abc");
  // Nothing found gives 0, which no path found can give, and the last error tells why.
  EXPECT_EQ(SearchPath(list.c_str(), "absent.exe", nullptr, MAX_PATH, buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_GT(SearchPath(nullptr, "sh", nullptr, MAX_PATH, buffer, nullptr), 0u);  // along PATH
}
