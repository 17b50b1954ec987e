// A logout (SIGTERM) or a closed terminal (SIGHUP) while the user works: the program ends as at
// a normal exit and asks nothing; the project on disk stays as it was, unsaved changes and all;
// the settings file is written once, whole, and no temporary file is left beside it.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/HiveText.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kAlbumList = 1072;
const std::string kUntitled = "Untitled - Talvane Pictavo";
const std::string kMain = "project - Talvane Pictavo";

// Waits (looking every few milliseconds) until `done` holds; false after `limitMs`.
template <class F>
bool WaitUntil(F done, int limitMs = 120000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class SessionEndEndToEndTest : public RegistryFixture {};

TEST_F(SessionEndEndToEndTest, ASignalEndsTheProgramAsAnExitAskingNothing) {
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  const std::string photo = folder / "photos/beach.jpg";
  fs::create_directories(folder / "photos");
  fs::copy_file(source + "/samples/media/beach_landscape.jpg", photo);
  const std::string settings = folder / "config/pictavo";
  struct Case {
    const char* what;
    int signal;
    const char* then;  // steps after the photo was added, before the signal
  };
  const Case kCases[] = {
      {"while editing", SIGTERM, ""},
      {"while closing, the save question up", SIGTERM,
       "command 32791\nwait-window \"Talvane Pictavo\"\nwait-text 65535 \"do you want to save\"\n"},
      {"when the terminal goes", SIGHUP, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(settings);
    fs::create_directories(settings);
    const std::string project = folder / "project.r7m";
    fs::remove(project);
    const std::string ready = folder / "ready.png";
    fs::remove(ready);
    // Saved with a photo, then changed: another photo added, not saved. The script ends there: the
    // program waits for the user.
    std::ostringstream script;
    script << "wait-window \"" << kUntitled << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "drop " << kAlbumList << " 60 60 \"" << photo << "\"\n"
           << "wait-window \"" << kUntitled << "\"\n"
           << pictavo::test::SaveAsSteps(project, kMain) << "drop " << kAlbumList << " 60 60 \"" << photo
           << "\"\n"
           << "wait-window \"" << kMain << "\"\n"
           << c.then << "snapshot \"" << ready << "\"\n";

    // Every replacement of the settings file is a rename onto its name.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, settings.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);

    const pid_t child = StartProgram(folder.Path(), {}, script.str());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(ready); })) << "the program did not get there";
    const std::string before = ReadWholeFile(project);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(kill(child, c.signal), 0);
    EXPECT_EQ(WaitForExit(child, 120), 0) << "the program did not end as at an exit";

    int replaced = 0;
    alignas(inotify_event) char buffer[16384];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & IN_MOVED_TO) && event->len && std::string(event->name) == "current_user.reg")
          ++replaced;
        at += sizeof(inotify_event) + event->len;
      }
    close(watch);
    EXPECT_EQ(replaced, 1) << "the settings file is written once, at the end";

    EXPECT_EQ(ReadWholeFile(project), before) << "the project on disk is as it was";
    // Whole and readable: it parses, and holds what the exit writes.
    const std::string text = ReadWholeFile(settings + "/current_user.reg");
    pictavo::registry::Key root;
    std::string error;
    EXPECT_TRUE(pictavo::registry::ParseHive(text, root, error)) << error;
    EXPECT_NE(text.find("\"LangIniFile\""), std::string::npos) << text;
    for (const auto& entry : fs::directory_iterator(settings)) {
      const std::string name = entry.path().filename();
      EXPECT_TRUE(name.ends_with(".reg") || name.ends_with(".reg.lock"))
          << "left beside the settings: " << name;
    }
    const std::vector<std::string> log = ReadProgramLog(folder / "home/Documents/Talvane Pictavo");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Program ExitInstance.");
  }
}

}  // namespace
