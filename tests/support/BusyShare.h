// A Windows share as its FUSE client shows it, mounted over a scratch folder for one test: a file
// open through it is neither renamed nor removed, and a refused rename loses its target (see
// busyshare/BusyShare.cpp). Needs /dev/fuse; Mounted() says whether it could be mounted.
// Pull() ends it as a stick or card pulled out ends its mount: every later use of a path below it
// fails.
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

class BusyShare {
 public:
  // How the share answers a name holding a character Windows refuses (`:`, `?`, ...).
  enum class WindowsNames {
    kTaken,
    kInvalid /* EINVAL, as NTFS */,
    kMissing /* ENOENT, as exFAT, SMB */,
    kIo /* EIO, as a FUSE client of an SMB share that cannot append either */
  };

  // `every`: every rename onto an existing name is refused so, closed files' too. `spellMs`: a
  // refused name leaves the share answering every request with EIO for so long (smbnetfs).
  explicit BusyShare(bool every = false, WindowsNames names = WindowsNames::kTaken, int spellMs = 0) {
    std::filesystem::create_directories(m_scratch / "server");
    std::filesystem::create_directories(m_scratch / "mount");
    m_mount = m_scratch / "mount";
    const int mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> args = {BUSY_SHARE, m_scratch / "server", m_mount};
    if (every) args.push_back("every");
    if (names == WindowsNames::kInvalid) args.push_back("names=EINVAL");
    if (names == WindowsNames::kMissing) args.push_back("names=ENOENT");
    if (names == WindowsNames::kIo) {
      args.push_back("names=EIO");
      args.push_back("append=EIO");
    }
    if (spellMs > 0) args.push_back("spell=" + std::to_string(spellMs));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_server, BUSY_SHARE, nullptr, nullptr, argv.data(), environ) != 0) m_server = -1;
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
  ~BusyShare() {
    if (m_server <= 0) return;
    pid_t unmount = -1;
    std::string tool = "fusermount3", u = "-u", where = m_mount;
    char* argv[] = {tool.data(), u.data(), where.data(), nullptr};
    if (::posix_spawnp(&unmount, "fusermount3", nullptr, nullptr, argv, environ) == 0)
      ::waitpid(unmount, nullptr, 0);
    if (!m_pulled) ::waitpid(m_server, nullptr, 0);
  }
  BusyShare(const BusyShare&) = delete;
  BusyShare& operator=(const BusyShare&) = delete;

  bool Mounted() const { return m_mounted; }
  // The medium goes at once, its mount left behind: what is below answers "not connected".
  void Pull() {
    if (m_server <= 0 || m_pulled) return;
    ::kill(m_server, SIGKILL);
    ::waitpid(m_server, nullptr, 0);
    m_pulled = true;
  }
  // The share as the program sees it.
  const std::string& Path() const { return m_mount; }
  std::string operator/(const std::string& name) const { return m_mount + "/" + name; }
  // The same files as the server holds them, seen past the client.
  std::string OnServer(const std::string& name) const { return m_scratch / ("server/" + name); }

 private:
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
  bool m_pulled = false;
};

}  // namespace pictavo::test
