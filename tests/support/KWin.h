// A stacking Wayland desktop of the test's own: kwin with its X11 back end, its screen a window on
// an X server of the test's (Xvfb), so that what it shows can be read from that server. kwin's
// binary asks for a file capability (CAP_SYS_RESOURCE) that a container's bounding set may lack,
// and the kernel then refuses to start it at all: a copy of it without the capability is run.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/Xvfb.h"

namespace pictavo::test {

// kwin on the X server `xDisplay`, its one output `width` x `height`, its socket, runtime
// folder (owner only) and settings in `folder`; Running() once clients can connect. Stopped with
// the object.
class KWinSession {
 public:
  KWinSession(const std::string& xDisplay, const std::filesystem::path& folder, int width, int height)
      : m_runtime(folder / "run") {
    const std::string kwin = FindProgramOnPath("kwin_wayland");
    if (kwin.empty() || xDisplay.empty()) return;
    std::filesystem::create_directories(m_runtime);
    chmod(m_runtime.c_str(), 0700);
    // A copy carries no file capability.
    const std::filesystem::path copy = folder / "kwin_wayland";
    std::error_code error;
    if (!std::filesystem::copy_file(kwin, copy, std::filesystem::copy_options::overwrite_existing, error))
      return;
    m_pid = fork();
    if (m_pid == 0) {
      const int log = open((folder / "kwin.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, 1);
      dup2(log, 2);
      const std::string display = "DISPLAY=" + xDisplay;
      const std::string runtime = "XDG_RUNTIME_DIR=" + m_runtime.string();
      const std::string home = "HOME=" + folder.string();
      const std::string config = "XDG_CONFIG_HOME=" + (folder / "config").string();
      const std::string w = "--width=" + std::to_string(width), h = "--height=" + std::to_string(height);
      const std::string x = "--x11-display=" + xDisplay;
      // No D-Bus session: kwin runs without one, its global shortcuts and lock screen off.
      const char* env[] = {display.c_str(), runtime.c_str(),      home.c_str(),
                           config.c_str(),  "PATH=/usr/bin:/bin", nullptr};
      execle(copy.c_str(), "kwin_wayland", x.c_str(), "--socket=wayland-kwin", w.c_str(), h.c_str(),
             "--no-lockscreen", "--no-global-shortcuts", static_cast<char*>(nullptr), env);
      _exit(127);
    }
    // A guard that only ends a hopeless wait: kwin makes its socket once it takes clients.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!m_running && std::chrono::steady_clock::now() < deadline) {
      m_running = std::filesystem::exists(m_runtime / "wayland-kwin") &&
                  std::filesystem::exists(m_runtime / "wayland-kwin.lock");
      if (!m_running && waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      if (!m_running) usleep(20000);
    }
  }
  ~KWinSession() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  KWinSession(const KWinSession&) = delete;
  KWinSession& operator=(const KWinSession&) = delete;

  static bool Installed() { return !FindProgramOnPath("kwin_wayland").empty(); }
  bool Running() const { return m_running; }
  // The compositor's socket, as a client's WAYLAND_DISPLAY names it: a whole path.
  std::string Socket() const { return (m_runtime / "wayland-kwin").string(); }
  // Ends kwin at once, as a crash would: its clients lose their connections.
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  std::filesystem::path m_runtime;
  pid_t m_pid = -1;
  bool m_running = false;
};

}  // namespace pictavo::test
