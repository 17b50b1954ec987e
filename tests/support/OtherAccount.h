// Code run as another local account, for the tests only root can run: the account is taken on in a
// child, without root's groups or override, and a test asks first whether that account can reach
// what it is to run. A checkout below a folder closed to others (a clone inside a `mktemp -d`
// folder, a TMPDIR of root's own) is where it cannot: the test is skipped saying which folder stops
// it, instead of failing on a program that could not start. A wait on what such a program does
// ends as soon as the program ends.
#pragma once

#include <grp.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pictavo::test {

// In a child process: the account `uid` with the group of the same number, no supplementary group
// and no override (neither needs an entry in the account list); 0, or 77 when the system refuses.
inline int BecomeAccount(uid_t uid) {
  if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
    return 77;
  return 0;
}

// Why the account `uid` cannot reach each of `wanted` (a path and the access() mode it needs),
// empty when it can. The kernel judges, in a child that has become the account; the words name
// the first folder on the way the account may not pass.
inline std::string WhyAccountCannotReach(uid_t uid, const std::vector<std::pair<std::string, int>>& wanted) {
  // Everything the child looks at is made here: after fork it only calls access() and write().
  std::vector<std::vector<std::string>> ways;
  for (const auto& [path, mode] : wanted) {
    std::vector<std::string> way;
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    for (std::filesystem::path at = absolute.parent_path(); at.has_relative_path(); at = at.parent_path())
      way.insert(way.begin(), at.string());
    ways.push_back(std::move(way));
  }
  std::vector<std::string> paths;
  for (const auto& [path, mode] : wanted) paths.push_back(std::filesystem::absolute(path).string());
  int fds[2];
  if (::pipe(fds) != 0) return std::string("no pipe to ask with: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) return std::string("no child to ask with: ") + std::strerror(errno);
  if (child == 0) {
    ::close(fds[0]);
    // {which wanted path, which folder on its way (-1: the path itself), errno}
    int answer[3] = {-1, -1, 0};
    if (BecomeAccount(uid) != 0) {
      answer[2] = errno;
    } else {
      for (size_t w = 0; w < wanted.size() && answer[0] < 0; ++w) {
        for (size_t f = 0; f < ways[w].size(); ++f)
          if (::access(ways[w][f].c_str(), X_OK) != 0) {
            answer[0] = static_cast<int>(w), answer[1] = static_cast<int>(f), answer[2] = errno;
            break;
          }
        if (answer[0] < 0 && ::access(paths[w].c_str(), wanted[w].second) != 0)
          answer[0] = static_cast<int>(w), answer[2] = errno;
      }
    }
    const ssize_t written = ::write(fds[1], answer, sizeof answer);
    ::_exit(written == sizeof answer ? 0 : 1);
  }
  ::close(fds[1]);
  int answer[3] = {-1, -1, 0};
  size_t got = 0;
  while (got < sizeof answer) {
    const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(answer) + got, sizeof answer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const std::string account = "account " + std::to_string(uid);
  if (got != sizeof answer) return account + ": the child that asked ended without an answer";
  if (answer[0] < 0 && answer[2] != 0)
    return "this process cannot become " + account + ": " + std::strerror(answer[2]);
  if (answer[0] < 0) return {};
  const std::string& path = paths[static_cast<size_t>(answer[0])];
  if (answer[1] >= 0)
    return account + " cannot pass through " +
           ways[static_cast<size_t>(answer[0])][static_cast<size_t>(answer[1])] + " (" +
           std::strerror(answer[2]) + ") to reach " + path;
  return account + " cannot use " + path + ": " + std::strerror(answer[2]);
}

// Why the account `uid` cannot run the program under test: the program, its folder and what the
// build links beside it (the data in the source tree, which may lie elsewhere); empty when it can.
inline std::string WhyAccountCannotRunTheProgram(uid_t uid) {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  const std::filesystem::path folder = std::filesystem::absolute(bin ? bin : ".");
  std::vector<std::pair<std::string, int>> wanted = {{(folder / "pictavo").string(), X_OK},
                                                     {folder.string(), R_OK | X_OK}};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_symlink(ec)) continue;
    const std::filesystem::path target = std::filesystem::canonical(entry.path(), ec);
    if (!ec)
      wanted.push_back({target.string(), std::filesystem::is_directory(target, ec) ? R_OK | X_OK : R_OK});
  }
  return WhyAccountCannotReach(uid, wanted);
}

// Waits, looking every few milliseconds, until `done` holds, `limitMs` passed or the child `pid`
// ended; whether `done` held. A child that could not start, or one that failed early, ends the
// wait at once (said on standard error) instead of holding the test for the whole limit. The child
// is still to be reaped.
template <typename Done>
bool WaitWhileRunning(pid_t pid, Done done, int limitMs) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  bool held = done();
  while (!held && std::chrono::steady_clock::now() < end) {
    pollfd exited{handle, POLLIN, 0};
    if (handle < 0 || ::poll(&exited, 1, 20) > 0) {
      held = done();  // what the child did before it ended
      if (!held) {
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        std::fprintf(stderr, "process %d ended (%s %d) before what was waited for\n", static_cast<int>(pid),
                     info.si_code == CLD_EXITED ? "exit code" : "signal", info.si_status);
      }
      break;
    }
    held = done();
  }
  if (handle >= 0) ::close(handle);
  return held;
}

}  // namespace pictavo::test
