// Keys pressed one at a time on the keyboard of a real X server (Xvfb with openbox, the layout
// set by setxkbmap), each made by the server itself (xdotool), and each only once the program has
// shown the work of the one before: the program's input script waits for that work, then writes a
// snapshot, which the test waits for before it presses the next key.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/SnapshotPath.h"
// Last: the X headers define macros (None, True, Status) that would rename names included later.
#include "tests/support/Xvfb.h"

namespace pictavo::test {

// One press and what it must do before the next: script lines that wait for its work. A press
// without a key is the user's mouse (the lines click).
struct PressedKey {
  std::string key;    // xdotool's names, several apart by spaces; "type:TEXT" types TEXT; "" none
  std::string shows;  // script lines
};

// An X server of the test's own with a window manager and the keyboard layout `layout` ("de"),
// with the layout option `option` when one is given ("compose:ralt": the right Alt composes).
class KeyboardDesktop {
 public:
  KeyboardDesktop(const std::filesystem::path& home, const char* layout, const char* size = "1024x768x24",
                  const char* option = nullptr)
      : m_server(size), m_manager(m_server.Display(), home / "openbox") {
    std::vector<std::string> args = {"setxkbmap", "-display", m_server.Display(), layout};
    if (option) args.insert(args.end(), {"-option", option});
    m_ready = !m_server.Display().empty() && m_manager.Running() && Run(args);
  }

  static bool Installed() {
    return XvfbServer::Installed() && OpenboxSession::Installed() && XdotoolInstalled() &&
           !FindProgramOnPath("setxkbmap").empty();
  }
  bool Ready() const { return m_ready; }
  const std::string& Display() const { return m_server.Display(); }

 private:
  XvfbServer m_server;
  OpenboxSession m_manager;
  bool m_ready = false;
};

// The snapshot that marks step `step` of the presses `name` (step 0: the start).
inline std::string PressSnapshot(const std::string& name, size_t step) {
  return SnapshotPath(name + "-" + (step < 10 ? "0" : "") + std::to_string(step) + ".png");
}

// The script lines of the presses: the start's snapshot, then each press's waits and its snapshot.
// Snapshots of an earlier run are removed.
inline std::string PressScript(const std::string& name, const std::vector<PressedKey>& presses) {
  std::ostringstream script;
  for (size_t i = 0; i <= presses.size(); ++i) {
    std::filesystem::remove(PressSnapshot(name, i));
    if (i > 0) script << presses[i - 1].shows;
    script << "snapshot \"" << PressSnapshot(name, i) << "\"\n";
  }
  return script.str();
}

// Presses each key on the X server `display` once the step before it has been shown; empty when
// every press showed its work, else which did not.
inline std::string PlayPresses(const std::string& display, const std::string& name,
                               const std::vector<PressedKey>& presses) {
  for (size_t i = 0; i <= presses.size(); ++i) {
    if (!FileAppears(PressSnapshot(name, i), i == 0 ? 120 : 60))
      return name + ": step " + std::to_string(i) + " never showed the work of " +
             (i == 0 ? std::string("the start") : "\"" + presses[i - 1].key + "\"");
    if (i == presses.size() || presses[i].key.empty()) continue;
    const std::string& key = presses[i].key;
    std::vector<std::string> keys;
    std::istringstream words(key);
    for (std::string word; words >> word;) keys.push_back(word);
    if (!(key.rfind("type:", 0) == 0 ? TypeTextThroughX(display, key.substr(5))
                                     : PressKeysThroughX(display, keys)))
      return name + ": xdotool could not press \"" + key + "\"";
  }
  return {};
}

// Starts `args` with this process's environment and `extraEnv` ("NAME=value", replacing the
// same name); the child's id, or -1.
inline pid_t StartWithEnvironment(const std::vector<std::string>& args,
                                  const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& added : extraEnv) replaced = replaced || added.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// The exit code of a child started above, -1 when it did not end by itself in time.
inline int ExitCodeOf(pid_t pid) {
  if (pid <= 0) return -1;
  const bool ended = ExitsWithin(pid, kProgramLimitSeconds);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pictavo::test
