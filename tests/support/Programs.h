// Outside programs (ffmpeg, ffprobe) run from tests as independent makers and judges of media
// files. They are started directly, not through the platform layer the tests exercise.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pictavo::test {

namespace detail {

// Starts `args` (looked up on PATH) with standard input from /dev/null and standard output to
// `out` when it is not -1; the child's id, or -1.
inline pid_t Spawn(const std::vector<std::string>& args, int out = -1, int closeInChild = -1) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out != -1) posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (closeInChild != -1) posix_spawn_file_actions_addclose(&actions, closeInChild);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace detail

// Whether the child `pid` ends within `seconds`; one that does not is ended (SIGKILL) and the
// words go to standard error, so a program that never ends fails its test well before the test
// runner's limit. The child is still to be reaped.
inline bool ExitsWithin(pid_t pid, int seconds) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return true;  // no such child: nothing to wait for here
  pollfd exited{handle, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&exited, 1, seconds * 1000)) < 0 && errno == EINTR) {
  }
  ::close(handle);
  if (ready != 0) return true;
  std::fprintf(stderr, "process %d was still running %d s after its start; ended here\n",
               static_cast<int>(pid), seconds);
  ::kill(pid, SIGKILL);
  return false;
}

// Outside programs end within this; the program under test too, every step of its input script
// having a limit of its own. It stays under the test runner's 600 s so that a program that does
// not end is failed in words, with its log's tail, rather than cut off with the whole test.
inline constexpr int kProgramLimitSeconds = 570;

namespace detail {

inline int WaitForChild(pid_t pid) {
  ExitsWithin(pid, kProgramLimitSeconds);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace detail

// Runs a program with an argument vector; true when it exits with 0.
inline bool Run(const std::vector<std::string>& args) {
  const pid_t pid = detail::Spawn(args);
  if (pid < 0) return false;
  const int status = detail::WaitForChild(pid);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts a program and returns at once, while it runs (a program a test drives from outside); its
// id, or -1. ExitCode waits for it.
inline pid_t Start(const std::vector<std::string>& args) {
  return detail::Spawn(args);
}

// The exit code of a program Start started, -1 when it did not end by itself (one still running
// kProgramLimitSeconds later is ended).
inline int ExitCode(pid_t pid) {
  if (pid < 0) return -1;
  const int status = detail::WaitForChild(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program and returns what it wrote to its standard output.
inline std::string Capture(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = detail::Spawn(args, fds[1], fds[0]);
  ::close(fds[1]);
  std::string out;
  if (pid >= 0) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    detail::WaitForChild(pid);
  }
  ::close(fds[0]);
  return out;
}

// Waits for a file a running program writes when it reaches a point (a snapshot its script takes);
// false when it has not appeared after `seconds`.
inline bool FileAppears(const std::string& path, int seconds = 120) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace pictavo::test
