// A network home or share that fails as they do, mounted over a scratch folder for one test
// (see faultshare/FaultShare.cpp): it refuses locks, answers EIO, stalls and refuses renames
// while the test says so. Needs /dev/fuse; Mounted() says whether it could be mounted.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

extern char** environ;

namespace pictavo::test {

class FaultShare {
 public:
  enum class Fault { kStall, kEio, kNoLocks, kNoRename };

  FaultShare() {
    std::filesystem::create_directories(m_scratch / "server");
    std::filesystem::create_directories(m_scratch / "mount");
    std::filesystem::create_directories(m_scratch / "switches");
    m_mount = m_scratch / "mount";
    const int mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> args = {FAULT_SHARE, m_scratch / "server", m_mount, m_scratch / "switches"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_server, FAULT_SHARE, nullptr, nullptr, argv.data(), environ) != 0) m_server = -1;
    // The mount table tells each change (POLLPRI); the wait is for it, guarded against a hang.
    for (int turn = 0; m_server > 0 && mounts >= 0 && turn < 200 && !Listed(); ++turn) {
      if (::waitpid(m_server, nullptr, WNOHANG) == m_server) {
        m_server = -1;
        break;
      }
      pollfd p{mounts, POLLPRI, 0};
      ::poll(&p, 1, 100);
    }
    if (mounts >= 0) ::close(mounts);
    m_mounted = m_server > 0 && Listed();
  }
  ~FaultShare() {
    if (m_server <= 0) return;
    for (const Fault fault : {Fault::kStall, Fault::kEio, Fault::kNoLocks, Fault::kNoRename})
      Set(fault, false);
    pid_t unmount = -1;
    // Lazily: a worker the program gave up on during a stall may still be finishing its request.
    std::string tool = "fusermount3", u = "-uz", where = m_mount;
    char* argv[] = {tool.data(), u.data(), where.data(), nullptr};
    if (::posix_spawnp(&unmount, "fusermount3", nullptr, nullptr, argv, environ) == 0)
      ::waitpid(unmount, nullptr, 0);
    ::waitpid(m_server, nullptr, 0);
  }
  FaultShare(const FaultShare&) = delete;
  FaultShare& operator=(const FaultShare&) = delete;

  bool Mounted() const { return m_mounted; }
  // The fault on or off from now on; a rename refused answers `error` (EACCES when 0).
  void Set(Fault fault, bool on, int error = 0) {
    const std::string file = Switch(fault);
    if (!on) {
      std::error_code gone;
      std::filesystem::remove(file, gone);
      return;
    }
    std::ofstream(file) << (error > 0 ? std::to_string(error) : std::string());
  }
  // The requests the share was asked so far, one line each ("getattr /trip.r7m").
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream in(m_scratch / "switches/requests");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The share as the program sees it.
  const std::string& Path() const { return m_mount; }
  std::string operator/(const std::string& name) const { return m_mount + "/" + name; }
  // The same files as the server holds them, seen past the client (also while it stalls).
  std::string OnServer(const std::string& name) const { return m_scratch / ("server/" + name); }

 private:
  std::string Switch(Fault fault) const {
    const char* names[] = {"stall", "eio", "nolocks", "norename"};
    return m_scratch / ("switches/" + std::string(names[static_cast<int>(fault)]));
  }
  bool Listed() const {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line))
      if (line.find(" " + m_mount + " ") != std::string::npos) return true;
    return false;
  }

  ScratchDir m_scratch;
  std::string m_mount;
  pid_t m_server = -1;
  bool m_mounted = false;
};

}  // namespace pictavo::test
