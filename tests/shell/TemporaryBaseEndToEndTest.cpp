// A temporary folder chosen in the settings that the program cannot use is said when it starts,
// naming the folder and why, before any job meets it and fails with the words of another step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"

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
    EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {}, {"LANG=C.UTF-8"})), 0);
    EXPECT_TRUE(fs::exists(shot));
    if (!c.readOnlyDisk) {
      std::ifstream notes(folder / "notes.txt");
      std::string line;
      std::getline(notes, line);
      EXPECT_EQ(line, "the user's notes");
    }
  }
}
