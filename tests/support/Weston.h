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
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/Xvfb.h"

namespace pictavo::test {

// weston on the X server `xDisplay` (headless when it is empty), its socket `socket` in the
// runtime folder `runtime` (made, owner only, as a desktop's is), with XWayland when `xwayland`,
// the settings file `config` when one is given and `outputs` screens (windows on the X server,
// named X1, X2 ... for the settings file); Running() once clients can connect. Stopped with the
// object.
class WestonSession {
 public:
  WestonSession(const std::string& xDisplay, const std::filesystem::path& runtime,
                const std::string& socket = "wayland-pictavo", int width = 1024, int height = 768,
                bool xwayland = false, const std::filesystem::path& config = {}, int outputs = 1)
      : m_runtime(runtime), m_socket(socket), m_log(runtime / "weston.log") {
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
      std::vector<std::string> words = {
          "weston", xDisplay.empty() ? "--backend=headless-backend.so" : "--backend=x11-backend.so",
          "--socket=" + socket, "--width=" + std::to_string(width), "--height=" + std::to_string(height),
          "--idle-time=0",
          // A settings file of the test's own, or none read at all.
          config.empty() ? "--no-config" : "--config=" + config.string()};
      if (outputs > 1) words.push_back("--output-count=" + std::to_string(outputs));
      if (xwayland) {
        words.push_back("--xwayland");
        words.push_back("--log=" + m_log.string());
      }
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(weston.c_str(), argv.data());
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
    if (m_running && !xDisplay.empty()) m_running = FollowXPointer(xDisplay, deadline);
  }
  ~WestonSession() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  static bool Installed() { return !FindProgramOnPath("weston").empty(); }
  // Ends weston at once, as a crash would: its clients lose their connections.
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  bool Running() const { return m_running; }
  // What a client's environment names it by.
  const std::string& Socket() const { return m_socket; }
  const std::filesystem::path& Runtime() const { return m_runtime; }
  // weston's X11 back end takes the X pointer's place only from a crossing into its screen
  // window and adds each later motion to the place it keeps, clamped to its screen. A window mapped
  // under a still pointer need not bring one (Xvfb's pointer rests mid-screen from the start), nor
  // does weston keep the place it took while it starts: its pointer then lags the X pointer and
  // every click lands elsewhere. A window of ours mapped under the pointer and gone again makes
  // the crossing: out and back in, at the pointer. False when weston's screen does not show.
  static bool FollowXPointer(const std::string& xDisplay,
                             std::chrono::steady_clock::time_point deadline =
                                 std::chrono::steady_clock::now() + std::chrono::seconds(30)) {
    Display* x = XOpenDisplay(xDisplay.c_str());
    if (!x) return false;
    const Window root = DefaultRootWindow(x);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
      Window parent = 0, rootOut = 0, *children = nullptr;
      unsigned count = 0;
      if (XQueryTree(x, root, &rootOut, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !shown; ++i) {
          XWindowAttributes attributes;
          shown = XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
                  attributes.c_class == InputOutput;
        }
        if (children) XFree(children);
      }
      if (!shown) usleep(20000);
    }
    if (shown) {
      Window rootOut = 0, child = 0;
      int rootX = 0, rootY = 0, winX = 0, winY = 0;
      unsigned mask = 0;
      XQueryPointer(x, root, &rootOut, &child, &rootX, &rootY, &winX, &winY, &mask);
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      const Window cover = XCreateWindow(x, root, rootX - 4, rootY - 4, 8, 8, 0, CopyFromParent, InputOnly,
                                         CopyFromParent, CWOverrideRedirect, &attributes);
      XMapRaised(x, cover);
      XSync(x, False);
      XDestroyWindow(x, cover);
      XSync(x, False);
    }
    XCloseDisplay(x);
    return shown;
  }

  // The X display of the X server weston runs for X programs (started with `xwayland`), as its
  // log names it (":1"); empty when it names none.
  std::string XwaylandDisplay() const {
    const std::string said = "xserver listening on display ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream log(m_log);
      for (std::string line; std::getline(log, line);)
        if (const size_t at = line.find(said); at != std::string::npos) return line.substr(at + said.size());
      usleep(50000);
    }
    return {};
  }

 private:
  std::filesystem::path m_runtime;
  std::string m_socket;
  std::filesystem::path m_log;
  pid_t m_pid = -1;
  bool m_running = false;
};

// A Wayland desktop whose keyboard has the layout `layout` ("de"), with the option `option`
// when one is given ("compose:ralt"): weston's X11 back end takes its keyboard's layout from the
// X server its screen is on, so setxkbmap sets it there before weston starts. Keys pressed on
// that server (xdotool) reach the program through weston.
class WestonKeyboardDesktop {
 public:
  WestonKeyboardDesktop(const std::filesystem::path& runtime, const char* layout,
                        const char* option = nullptr, bool xwayland = false)
      : m_server("1024x768x24"),
        m_layoutSet(SetLayout(m_server.Display(), layout, option)),
        m_weston(m_server.Display(), runtime, "wayland-pictavo", 1024, 768, xwayland),
        m_xwayland(xwayland && m_weston.Running() ? m_weston.XwaylandDisplay() : std::string()) {}

  static bool Installed() {
    return XvfbServer::Installed() && WestonSession::Installed() && XdotoolInstalled() &&
           !FindProgramOnPath("setxkbmap").empty();
  }
  bool Ready() const { return m_layoutSet && m_weston.Running(); }
  // With XWayland: its X display, for X programs on this desktop.
  const std::string& XwaylandDisplay() const { return m_xwayland; }
  // The X server weston shows its screen on, where keys are pressed.
  const std::string& KeyDisplay() const { return m_server.Display(); }
  const std::filesystem::path& Runtime() const { return m_weston.Runtime(); }
  // A program's environment there: the compositor, no X display.
  std::vector<std::string> Environment() const {
    return {"WAYLAND_DISPLAY=" + m_weston.Socket(), "DISPLAY=", "SDL_VIDEODRIVER=wayland"};
  }

 private:
  static bool SetLayout(const std::string& display, const char* layout, const char* option) {
    std::vector<std::string> args = {"setxkbmap", "-display", display, layout};
    if (option) args.insert(args.end(), {"-option", option});
    return !display.empty() && Run(args);
  }

  XvfbServer m_server;
  bool m_layoutSet;
  WestonSession m_weston;
  std::string m_xwayland;
};

}  // namespace pictavo::test
