// A tiling Wayland desktop of the test's own: sway with its X11 back end, its screen a window on
// an X server of the test's (Xvfb), so that what it shows can be read from that server; and the
// windows it shows as its tree tells them (swaymsg, read with jq). sway refuses to run as root:
// a test run as root starts it as the account "nobody".
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/Xvfb.h"

namespace pictavo::test {

// A window as sway shows it: where its content is on the screen and its size; whether it floats.
struct SwayWindow {
  std::string title;
  bool floating = false;
  int x = 0, y = 0, width = 0, height = 0;
};

// sway on the X server `xDisplay`, its one output `width` x `height`, in a folder of its own in
// the system's temporary folder (which the account sway runs as can reach), its runtime folder
// there (owner only, that account's); Running() once clients can connect. Stopped, and its
// folder removed, with the object.
class SwaySession {
 public:
  SwaySession(const std::string& xDisplay, int width, int height) {
    const std::string sway = FindProgramOnPath("sway");
    const std::string setpriv = FindProgramOnPath("setpriv");
    if (sway.empty() || (geteuid() == 0 && setpriv.empty())) return;
    std::string folder = "/tmp/pictavo-sway-XXXXXX";
    if (!mkdtemp(folder.data()) || chmod(folder.c_str(), 0711) != 0) return;
    m_folder = folder;
    m_runtime = m_folder / "run";
    const std::filesystem::path& runtime = m_runtime;
    std::filesystem::create_directories(runtime);
    const uid_t account = geteuid() == 0 ? 65534 : geteuid();
    const gid_t group = geteuid() == 0 ? 65534 : getegid();
    if (chown(runtime.c_str(), account, group) != 0 || chmod(runtime.c_str(), 0700) != 0) return;
    // Only what the test needs: no X server of its own, no bar, the output at the screen's size.
    const std::filesystem::path config = m_folder / "config";
    std::ofstream(config) << "xwayland disable\n"
                          << "output * mode " << width << "x" << height << "\n";
    chmod(config.c_str(), 0644);
    m_pid = fork();
    if (m_pid == 0) {
      const int log = open((m_folder / "sway.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, 1);
      dup2(log, 2);
      const std::string display = "DISPLAY=" + xDisplay;
      const std::string folder = "XDG_RUNTIME_DIR=" + runtime.string();
      const std::string configArg = config.string();
      const char* env[] = {display.c_str(),
                           folder.c_str(),
                           "WLR_BACKENDS=x11",
                           "WLR_RENDERER=pixman",
                           "WLR_X11_OUTPUTS=1",
                           "PATH=/usr/bin:/bin",
                           nullptr};
      if (geteuid() == 0)
        execle(setpriv.c_str(), "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", sway.c_str(),
               "-c", configArg.c_str(), static_cast<char*>(nullptr), env);
      else
        execle(sway.c_str(), "sway", "-c", configArg.c_str(), static_cast<char*>(nullptr), env);
      _exit(127);
    }
    // A guard that only ends a hopeless wait: sway makes its sockets once it takes clients.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!m_running && std::chrono::steady_clock::now() < deadline) {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(runtime, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wayland-") && !name.ends_with(".lock")) m_socket = entry.path().string();
        if (name.starts_with("sway-ipc.")) m_ipc = entry.path().string();
      }
      m_running = !m_socket.empty() && !m_ipc.empty();
      if (!m_running && waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      if (!m_running) usleep(20000);
    }
  }
  ~SwaySession() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    std::error_code error;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, error);
  }
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  static bool Installed() {
    return !FindProgramOnPath("sway").empty() && !FindProgramOnPath("swaymsg").empty() &&
           !FindProgramOnPath("jq").empty() && (geteuid() != 0 || !FindProgramOnPath("setpriv").empty());
  }
  bool Running() const { return m_running; }
  // The compositor's socket, as a client's WAYLAND_DISPLAY names it: a whole path.
  const std::string& Socket() const { return m_socket; }
  // Whether sway still runs: it has not ended (crashed) since it started.
  bool Alive() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid) m_pid = -1;
    return m_pid > 0;
  }
  // The last lines sway wrote, which say why it ended.
  std::string LogTail() const {
    std::ifstream in(m_folder / "sway.log");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
  }
  // Ends sway at once, as a crash would: its clients lose their connections.
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  // What swaymsg says to `command` (one of sway's commands, as a user types it).
  std::string Command(const std::string& command) const {
    return m_ipc.empty() ? std::string() : Capture({"swaymsg", "-s", m_ipc, command});
  }
  // The names of sway's outputs, in its order.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    if (m_ipc.empty()) return names;
    const std::filesystem::path outputs = m_folder / "outputs.json";
    std::ofstream(outputs) << Capture({"swaymsg", "-s", m_ipc, "-r", "-t", "get_outputs"});
    std::istringstream in(Capture({"jq", "-r", ".[].name", outputs.string()}));
    for (std::string name; std::getline(in, name);)
      if (!name.empty()) names.push_back(name);
    return names;
  }

  // The windows sway shows (its tree's views), as it tells them now.
  std::vector<SwayWindow> Windows() const {
    std::vector<SwayWindow> windows;
    if (m_ipc.empty()) return windows;
    const std::filesystem::path tree = m_folder / "tree.json";
    std::ofstream(tree) << Capture({"swaymsg", "-s", m_ipc, "-r", "-t", "get_tree"});
    const std::string lines =
        Capture({"jq", "-r",
                 ".. | objects | select(.pid? != null and (.type == \"con\" or .type == \"floating_con\")) | "
                 "\"\\(.type)|\\(.rect.x + .window_rect.x)|\\(.rect.y + .window_rect.y)|"
                 "\\(.window_rect.width)|\\(.window_rect.height)|\\(.name)\"",
                 tree.string()});
    static const std::regex line(R"((\w+)\|(-?\d+)\|(-?\d+)\|(\d+)\|(\d+)\|(.*))");
    std::istringstream in(lines);
    for (std::string text; std::getline(in, text);) {
      std::smatch m;
      if (!std::regex_match(text, m, line)) continue;
      windows.push_back(SwayWindow{m[6], m[1] == "floating_con", std::stoi(m[2]), std::stoi(m[3]),
                                   std::stoi(m[4]), std::stoi(m[5])});
    }
    return windows;
  }
  // The window whose title contains `title`; false when sway shows none.
  bool Find(const std::string& title, SwayWindow* found) const {
    for (const SwayWindow& w : Windows())
      if (w.title.find(title) != std::string::npos) {
        *found = w;
        return true;
      }
    return false;
  }

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_runtime;
  std::string m_socket;
  std::string m_ipc;
  pid_t m_pid = -1;
  bool m_running = false;
};

}  // namespace pictavo::test
