// The processes a process started, found from outside it, and their end: for tests that kill a
// process and look at what it leaves behind. Only the processes of the given parent are touched.
#pragma once

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pictavo::test {

// The processes whose parent is `parent`, as descriptors: they name the same process whoever
// collects it, so a process that ends is never mistaken for a newer one of the same id.
inline std::vector<int> ChildrenOf(pid_t parent) {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');  // the command name may hold anything
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid != parent) continue;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(name), 0));
    if (fd >= 0) found.push_back(fd);
  }
  return found;
}

// Whether the process of `pidfd` ends within `guard` (a guard against a hang, not a timing).
inline bool EndsWithin(int pidfd, std::chrono::milliseconds guard) {
  pollfd p{pidfd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(guard.count())) == 1;
}

// Kills what is left of the process (after a failure) and lets go of its descriptor.
inline void EndAndRelease(int pidfd) {
  syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
  close(pidfd);
}

}  // namespace pictavo::test
