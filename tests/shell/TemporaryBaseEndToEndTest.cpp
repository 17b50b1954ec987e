// A temporary folder chosen in the settings that the program cannot use is said when it starts,
// naming the folder and why, before any job meets it and fails with the words of another step; one
// that becomes unusable later in the run is said by the job that needs it, which does not start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TripProject.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class TemporaryBaseEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(TemporaryBaseEndToEndTest, AnUnusableTemporaryBaseIsSaidAtStart) {
  struct Case {
    const char* what;
    bool readOnlyDisk;  // else a file stands where the folder should be
    const char* why;    // the system's words in the message
  };
  const Case cases[] = {
      {"read-only disk", true, "Read-only file system"},
      {"a file in the way", false, "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string base =
        c.readOnlyDisk ? folder / "stick/Pictavo Temp" : folder / "notes.txt/Pictavo Temp";
    std::optional<pictavo::test::SmallDisk> disk;
    if (c.readOnlyDisk) {
      disk.emplace(folder / "stick", 512);
      if (!disk->Mounted() || !disk->MakeReadOnly()) {
        std::cout << "no tmpfs can be mounted read-only here: " << c.what << " left out\n";
        continue;
      }
    } else {
      std::ofstream(folder / "notes.txt") << "the user's notes\n";
    }
    SetString(kAppKey + "\\General", "TempFolder", base);
    const std::string shot = pictavo::test::SnapshotPath(std::string("temporary-base-") +
                                                         (c.readOnlyDisk ? "read-only" : "file") + ".png");
    std::ostringstream script;
    script << "wait-window \"Talvane Pictavo\" 60\n"
           << "wait-text 65535 \"" << base << "\"\n"
           << "wait-text 65535 \"" << c.why << "\"\n"
           << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
           << "key Enter\n"
           << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command 32791\n";
    EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0);
    EXPECT_TRUE(fs::exists(shot));
    if (!c.readOnlyDisk) {
      std::ifstream notes(folder / "notes.txt");
      std::string line;
      std::getline(notes, line);
      EXPECT_EQ(line, "the user's notes");
    }
  }
}

// The disk of the temporary folder turns read-only while the program runs; File > New then needs
// a run folder for the new project that cannot be made. Making a video says so, naming the folder
// and why, and starts nothing: no video, no other step's words.
TEST_F(TemporaryBaseEndToEndTest, ARunFolderThatCannotBeMadeLaterIsSaidByTheJob) {
  const std::string temp = folder / "home/Documents/Talvane Pictavo/Temp";
  pictavo::test::SmallDisk disk(temp, 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string photo = folder / "photos/beach.jpg";
  fs::create_directories(folder / "photos");
  fs::copy_file(pictavo::test::SampleMedia("beach_landscape.jpg"), photo);
  const std::string project = folder / "Trip.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                            "  <album kind=\"photo\" name=\"Trip\" one=\"0\" two=\"2\" duration_type=\"0\">\n"
                            "    <slide path=\""
                         << photo << "\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
                         << "  </album>\n</pictavo_project>\n";
  const std::string started = folder / "started.png", go = folder / "go";
  const std::string out = folder / "Videos";
  std::ostringstream script;
  script << "wait-window \"Trip - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << started << "\"\n"
         << "wait-file \"" << go << "\" 120\n"
         << "command 57600\n"  // File > New
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "key Ctrl+O\n"
         << "wait-window Open\n"
         << "type " << project << "\n"
         << "key Enter\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command " << 33951 + 7 << "\n"  // Create > MP4 Video
         << "click 1139 560 13\n"            // the Video Output tab
         << "click 1194\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type " << out << "\n"
         << "click 1246\n"
         << "wait-window \"Talvane Pictavo\" 60\n"
         << "wait-text 65535 \"" << temp << "\"\n"
         << "wait-text 65535 \"Read-only file system\"\n"
         << "snapshot \"" << pictavo::test::SnapshotPath("temporary-base-read-only-later.png")
         << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const bool readOnly = fs::exists(started) && disk.MakeReadOnly();
  std::ofstream(go) << "go\n";
  if (!readOnly) {
    (void)WaitForExit(child);
    GTEST_SKIP() << "the temporary folder's disk cannot be made read-only here";
  }
  EXPECT_EQ(WaitForExit(child), 0);
  const std::vector<std::string> log = ReadProgramLog(folder / "home/Documents/Talvane Pictavo");
  const auto said = [&](const std::string& text) {
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said("This run's temporary folder cannot be made in " + temp + ": Read-only file system"));
  EXPECT_TRUE(said("The job was not started: the temporary folder " + temp +
                   " cannot be used: Read-only file system"));
  EXPECT_FALSE(said("###Create misc video files output."));
  // The output folder the page made when it was typed holds nothing.
  EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
}
