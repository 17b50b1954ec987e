// The program started by a bench as a user starts it: its own home, settings, temporary and
// runtime folders below a scratch folder, the desktop's opener and other tools from its "bin"
// first on the path, the user's locale (a desktop's UTF-8 one when the bench runs without any),
// playing an input script.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The environment of a run below `scratch`; `display` is the PICTAVO_DISPLAY value.
inline std::vector<std::string> ProgramEnvironment(const std::filesystem::path& scratch,
                                                   const std::string& script,
                                                   const std::string& display = "headless") {
  for (const char* sub : {"home", "config", "tmp", "run", "bin"})
    std::filesystem::create_directories(scratch / sub);
  const char* lang = std::getenv("LANG");
  const char* path = std::getenv("PATH");
  return {"HOME=" + (scratch / "home").string(),
          "XDG_CONFIG_HOME=" + (scratch / "config").string(),
          "TMPDIR=" + (scratch / "tmp").string(),
          "XDG_RUNTIME_DIR=" + (scratch / "run").string(),
          "PICTAVO_DISPLAY=" + display,
          "PICTAVO_DESKTOP=1024x768",
          "PICTAVO_SCRIPT=" + script,
          std::string("LANG=") + (lang != nullptr ? lang : "C.UTF-8"),
          "PATH=" + (scratch / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
}

// Starts `args` (the program first) with exactly `env`; the child's process id, or -1.
inline pid_t StartProgram(std::vector<std::string> args, std::vector<std::string> env) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> a, e;
    for (auto& arg : args) a.push_back(arg.data());
    a.push_back(nullptr);
    for (auto& var : env) e.push_back(var.data());
    e.push_back(nullptr);
    execve(a[0], a.data(), e.data());
    _exit(127);
  }
  return child;
}

}  // namespace bench
