// A very large project saved in the real program: a worker makes and writes the file while the
// window shows the save's progress popup with a Cancel; Escape stops the save, no error is shown,
// the file keeps every byte it held and no temporary file is left beside it, and the program goes
// on with the project as it was read (Exit asks nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/DVDProject.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SlideProject.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class ProjectSaveCancelEndToEndTest : public RegistryFixture {};

// As many slides as a project may hold: the save outlasts the popup's delay and the script's steps.
constexpr int kSlides = 200000;

}  // namespace

TEST_F(ProjectSaveCancelEndToEndTest, EscapeStopsTheSaveAndTheFileKeepsEveryByte) {
  const std::vector<std::string> photo = pictavo::test::LinkedPhotos(folder / "photos", 1);
  const std::string large = folder / "Large.r7m";
  {
    // Every slide names the same photo: the save's cost is the slides'.
    CDVDProject many;
    pictavo::test::FillSlides(many, std::vector<std::string>(kSlides, photo[0]), 50000);
    ASSERT_TRUE(many.SaveToFile(large.c_str())) << CDVDProject::GetLastFileError().GetString();
  }
  const std::string before = pictavo::test::ReadWholeFile(large);
  std::ostringstream script;
  script << "wait-window \"Large - Talvane Pictavo\" 120\n"
         << "wait-gone Splash 30\n"
         << "key Ctrl+S\n"
         << "wait-window Progress 60\n"
         << "key Escape\n"
         << "wait-gone Progress 30\n"
         << "wait-window \"Large - Talvane Pictavo\" 10\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {large}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  bool stopped = false, failed = false;
  for (const std::string& line : ReadProgramLog(folder / "home/Documents/Talvane Pictavo")) {
    stopped = stopped || line.find("Save project file: stopped by the user; " + large +
                                   " was left as it was.") != std::string::npos;
    failed = failed || line.find("Save project file failed") != std::string::npos;
  }
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(failed) << "a cancel is no failure";
  EXPECT_TRUE(pictavo::test::ReadWholeFile(large) == before) << "the file was changed";
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    if (entry.path().filename().string().find("Large") != std::string::npos)
      EXPECT_EQ(entry.path().filename(), "Large.r7m") << "left beside it";
}
