// A Wayland desktop of the test's own: weston with its X11 back end, its screen a window on an X
// server of the test's (Xvfb), so that what it shows can be read from that server; or its headless
// back end, a compositor with no seat (no keyboard, no pointer) and nothing to look at.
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

// weston on the X server `xDisplay` (headless when it is empty), its socket `socket` in the
// runtime folder `runtime` (made, owner only, as a desktop's is); Running() once clients can
// connect. Stopped with the object.
class WestonSession {
 public:
  WestonSession(const std::string& xDisplay, const std::filesystem::path& runtime,
                const std::string& socket = "wayland-pictavo", int width = 1024, int height = 768)
      : m_runtime(runtime), m_socket(socket) {
    const std::string weston = FindProgramOnPath("weston");
    if (weston.empty()) return;
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    m_pid = fork();
    if (m_pid == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      setenv("DISPLAY", xDisplay.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      const std::string socketArg = "--socket=" + socket;
      const std::string widthArg = "--width=" + std::to_string(width);
      const std::string heightArg = "--height=" + std::to_string(height);
      const char* backend = xDisplay.empty() ? "--backend=headless-backend.so" : "--backend=x11-backend.so";
      execl(weston.c_str(), "weston", backend, socketArg.c_str(), widthArg.c_str(), heightArg.c_str(),
            "--idle-time=0", "--no-config", static_cast<char*>(nullptr));
      _exit(127);
    }
    // A guard that only ends a hopeless wait: weston makes its socket once it takes clients.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const std::filesystem::path lock = runtime / (socket + ".lock");
    while (!m_running && std::chrono::steady_clock::now() < deadline) {
      m_running = std::filesystem::exists(runtime / socket) && std::filesystem::exists(lock);
      if (!m_running && waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      if (!m_running) usleep(20000);
    }
  }
  ~WestonSession() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  static bool Installed() { return !FindProgramOnPath("weston").empty(); }
  bool Running() const { return m_running; }
  // What a client's environment names it by.
  const std::string& Socket() const { return m_socket; }
  const std::filesystem::path& Runtime() const { return m_runtime; }

 private:
  std::filesystem::path m_runtime;
  std::string m_socket;
  pid_t m_pid = -1;
  bool m_running = false;
};

}  // namespace pictavo::test
