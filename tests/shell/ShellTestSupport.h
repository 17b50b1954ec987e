// The fixtures of the shell tests: a private registry and home folder per test, and raw access
// to the registry values the settings write.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/kernel/Registry.h"
#include "platform/registry/Hive.h"
#include "tests/platform/kernel/FileTestSupport.h"
#include "tests/support/LogTail.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"

namespace shelltest {

using pictavo::test::ScopedEnv;

using Bytes = std::vector<BYTE>;

// The application's key, where the settings sections live.
inline const std::string kAppKey = "Software\\Talvane Pictavo";

// Each test gets its own registry files and home folder, so nothing reaches the user's settings.
// A failed test shows the end of the program's log, which goes with the scratch folder.
class RegistryFixture : public ::testing::Test {
 protected:
  ~RegistryFixture() override {
    pictavo::registry::FlushAllHives();
    if (HasFailure()) pictavo::test::PrintLogTail(folder / "home/Documents/Talvane Pictavo/zel.log");
  }

  ScratchDir folder;
  ScopedEnv config{"XDG_CONFIG_HOME", (folder / "config").c_str()};
  ScopedEnv home{"HOME", (folder / "home").c_str()};
};

// A value's type and bytes as the registry keeps them; false when it is missing.
inline bool QueryRaw(const std::string& key, const char* name, DWORD& type, Bytes& data) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  bool ok = RegQueryValueEx(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  if (ok) {
    data.assign(size, 0);
    ok = RegQueryValueEx(handle, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(handle);
  return ok;
}

// A string value as the program reads it, without its terminating NUL; empty when it is missing.
inline std::string QueryText(const std::string& key, const char* name) {
  DWORD type = 0;
  Bytes data;
  if (!QueryRaw(key, name, type, data)) return {};
  const std::string text(data.begin(), data.end());
  return text.substr(0, text.find('\0'));
}

inline void SetRaw(const std::string& key, const char* name, DWORD type, const Bytes& data) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                           nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(handle, name, 0, type, data.data(), static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(handle);
}

inline void SetDword(const std::string& key, const char* name, DWORD value) {
  SetRaw(key, name, REG_DWORD, Bytes(reinterpret_cast<BYTE*>(&value), reinterpret_cast<BYTE*>(&value) + 4));
}

// The main window as the last run left it: not maximized, at (40, 40), `width` x `height`; with a
// file panel `exploreBarHeight` high when it is not 0.
inline void SetSavedWindow(DWORD width, DWORD height, DWORD exploreBarHeight = 0) {
  const std::string settings = kAppKey + "\\Settings";
  SetDword(settings, "Maximized", 0);
  SetDword(settings, "X", 40);
  SetDword(settings, "Y", 40);
  SetDword(settings, "Width", width);
  SetDword(settings, "Height", height);
  if (exploreBarHeight != 0) SetDword(settings, "ExploreBarHeight", exploreBarHeight);
}

// REG_SZ with its terminating NUL, as the program writes strings.
inline void SetString(const std::string& key, const char* name, const std::string& text) {
  SetRaw(key, name, REG_SZ, Bytes(text.c_str(), text.c_str() + text.size() + 1));
}

inline bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

inline Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Starts the program on the headless display with the settings, home, temporary and runtime
// folders below `folder` (the runtime folder `runtime` when given, the one of this process's
// named objects), under a desktop's UTF-8 locale as users run it, playing the input script
// `script`; its process id, or -1. `extraEnv` adds
// variables or replaces the ones above ("PICTAVO_DISPLAY=sdl", "PICTAVO_DESKTOP=1920x1080"), and
// a name alone ("HOME") leaves that variable out; `workingFolder`, when given, is the folder the
// program starts in (a user's shell there); `beforeExec`, when given, runs in the child just
// before the program starts (the child ends with its exit code when it answers one other than 0).
inline pid_t StartProgram(const std::filesystem::path& folder, const std::vector<std::string>& args,
                          const std::string& script, const std::string& runtime = {},
                          const std::vector<std::string>& extraEnv = {},
                          const std::string& workingFolder = {}, int (*beforeExec)() = nullptr) {
  const std::string scriptPath = folder / ("script-" + std::to_string(std::rand()) + ".txt");
  std::ofstream(scriptPath) << script;
  std::filesystem::create_directories(folder / "tmp");
  std::filesystem::create_directories(folder / "run");
  pictavo::registry::FlushAllHives();

  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  const std::string program = std::string(bin ? bin : ".") + "/pictavo";
  const char* path = std::getenv("PATH");
  std::vector<std::string> env = {
      "HOME=" + (folder / "home").string(),
      "XDG_CONFIG_HOME=" + (folder / "config").string(),
      "TMPDIR=" + (folder / "tmp").string(),
      "XDG_RUNTIME_DIR=" + (runtime.empty() ? (folder / "run").string() : runtime),
      "PICTAVO_DISPLAY=headless",
      "PICTAVO_SCRIPT=" + scriptPath,
      "LANG=C.UTF-8",
      "PATH=" + std::string(path ? path : "/usr/bin:/bin")};
  for (const std::string& added : extraEnv) {
    const bool unset = added.find('=') == std::string::npos;
    const std::string name = unset ? added + "=" : added.substr(0, added.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    if (!unset) env.push_back(added);
  }
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
    if (beforeExec != nullptr)
      if (const int code = beforeExec(); code != 0) _exit(code);
    execve(program.c_str(), a.data(), e.data());
    _exit(127);
  }
  return child;
}

// The exit code of a program started by StartProgram, -1 when it did not exit by itself (one
// still running long after its start is ended, and the test fails saying so).
inline int WaitForExit(pid_t child, int limitSeconds = pictavo::test::kProgramLimitSeconds) {
  if (child <= 0) return -1;
  EXPECT_TRUE(pictavo::test::ExitsWithin(child, limitSeconds))
      << "the program was still running " << limitSeconds << " s after its start";
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // Said, not failed: a test may end the program itself.
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "the program was ended by signal %d (%s)\n", WTERMSIG(status),
                 strsignal(WTERMSIG(status)));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lines of the program's log in `base` without their time stamps.
inline std::vector<std::string> ReadProgramLog(const std::string& base) {
  std::vector<std::string> lines;
  std::ifstream in(std::filesystem::path(base) / "zel.log");
  for (std::string line; std::getline(in, line);)
    lines.push_back(line.size() > 24 ? line.substr(24) : line);  // "YYYY-MM-DD hh:mm:ss.mmm text"
  return lines;
}

}  // namespace shelltest
