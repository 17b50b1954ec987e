// The disc-menu page in the burn page's demonstration host (burn_page_demo --page menu) with the
// sample project and a virtual recorder holding an audio CD of tone tracks, in a scratch folder of
// its own: the project is copied there, its media reached through a link, so a run keeps the
// sample and the checkout as they are even when it is killed. Runs in English unless a start says
// otherwise (the demo speaks the desktop's language).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "tests/support/AudioCdImage.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

class MenuPageRun {
 public:
  // A variable for the demo alone: its value, or null to leave it out.
  using Variable = std::pair<const char*, const char*>;

  explicit MenuPageRun(const std::vector<uint32_t>& trackSectors = pictavo::test::ToneTrackSectors())
      : m_home("HOME", m_folder.Path().c_str()),
        m_config("XDG_CONFIG_HOME", (m_folder.Path() + "/config").c_str()),
        m_display("PICTAVO_DISPLAY", "headless"),
        m_recorder("PICTAVO_VIRTUAL_RECORDER", RecorderFolder().c_str()),
        m_sound("SDL_AUDIODRIVER", "dummy"),
        m_locale("LC_ALL", "C.UTF-8") {
    std::filesystem::create_directories(RecorderFolder());
    pictavo::test::MakeAudioCdRecorder(RecorderFolder(), trackSectors);
    std::filesystem::copy_file(std::string(PICTAVO_SOURCE_DIR) + "/samples/sample.r7m", Project());
    std::filesystem::create_directory_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media",
                                              m_folder.Path() + "/media");
  }
  std::string RecorderFolder() const { return m_folder.Path() + "/recorder"; }
  std::string Project() const { return m_folder.Path() + "/" + Name() + ".r7m"; }

  // Runs the demo with the input script `script` to its end; true when it exited with 0.
  bool Run(const std::string& script) { return Finish(Start(script)); }
  // Starts the demo with the input script `script` and `variables` on top of the run's, and
  // returns while it runs; its process id, or -1.
  pid_t Start(const std::string& script, const std::vector<Variable>& variables = {}) {
    const std::string scriptPath = m_folder.Path() + "/demo.script";
    std::ofstream(scriptPath) << script;
    std::filesystem::remove(LogPath());
    std::vector<std::unique_ptr<pictavo::test::ScopedEnv>> set;
    set.push_back(std::make_unique<pictavo::test::ScopedEnv>("PICTAVO_SCRIPT", scriptPath.c_str()));
    for (const auto& [name, value] : variables)
      set.push_back(std::make_unique<pictavo::test::ScopedEnv>(name, value));
    return pictavo::test::Start(
        {BURN_PAGE_DEMO, "--log", LogPath(), "--project", Project(), "--page", "menu"});
  }
  // Waits for the demo Start started to end and reads its log; true when it exited with 0.
  bool Finish(pid_t demo) {
    const bool ok = pictavo::test::ExitCode(demo) == 0;
    log.clear();
    std::ifstream in(LogPath());
    for (std::string line; std::getline(in, line);) log.push_back(line.size() > 24 ? line.substr(24) : line);
    return ok;
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  bool LoggedStart(const std::string& start) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
  // The log lines that start with `start`.
  size_t CountLoggedStart(const std::string& start) const {
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
  }
  std::string Temp() const { return m_folder.Path() + "/temp"; }
  std::string Folder() const { return m_folder.Path(); }
  // The demo's log, which a script may read as the program writes it (wait-line).
  std::string LogPath() const { return m_folder.Path() + "/demo.log"; }

  std::vector<std::string> log;

 private:
  static std::string Name() { return std::string("disc-menu-run-") + std::to_string(::getpid()); }
  pictavo::test::ScratchDir m_folder;
  pictavo::test::ScopedEnv m_home, m_config, m_display, m_recorder, m_sound, m_locale;
};
