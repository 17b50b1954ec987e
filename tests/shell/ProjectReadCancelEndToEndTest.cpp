// A very large project opened over a small one in the real program: the read shows its progress
// popup with a Cancel, Escape stops it at once, no error is shown, the small project stays open
// as it was (its title, nothing to save on Exit) and neither file changes by a byte. Snapshot:
// project-read-cancelled.png (the window after the cancel).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/DVDProject.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SlideProject.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class ProjectReadCancelEndToEndTest : public RegistryFixture {};

// As many slides as a project may hold: the read outlasts the popup's delay and the script's steps.
constexpr int kSlides = 200000;

}  // namespace

TEST_F(ProjectReadCancelEndToEndTest, EscapeStopsTheReadAndTheOpenProjectStays) {
  const std::vector<std::string> photo = pictavo::test::LinkedPhotos(folder / "photos", 1);
  const std::string small = folder / "Small.r7m";
  const std::string large = folder / "Large.r7m";
  {
    CDVDProject project;
    pictavo::test::FillSlides(project, photo);
    ASSERT_TRUE(project.SaveToFile(small.c_str()));
    // Every slide names the same photo: the reader's cost is the slides'.
    CDVDProject many;
    pictavo::test::FillSlides(many, std::vector<std::string>(kSlides, photo[0]), 50000);
    ASSERT_TRUE(many.SaveToFile(large.c_str())) << CDVDProject::GetLastFileError().GetString();
  }
  const std::string smallBefore = pictavo::test::ReadWholeFile(small);
  const std::string largeBefore = pictavo::test::ReadWholeFile(large);
  const std::string progress = pictavo::test::SnapshotPath("project-read-cancelled.png");
  std::ostringstream script;
  script << "wait-window \"Small - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "key Ctrl+O\n"
         << "wait-window Open\n"
         << "type " << large << "\n"
         << "key Enter\n"
         << "wait-window Progress 60\n"
         << "key Escape\n"
         << "wait-gone Progress 10\n"
         << "wait-window \"Small - Talvane Pictavo\" 10\n"
         << "snapshot \"" << progress << "\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {small}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  bool cancelled = false, failed = false;
  for (const std::string& line : ReadProgramLog(folder / "home/Documents/Talvane Pictavo")) {
    cancelled =
        cancelled || line.find("was cancelled. The open project was left as it was.") != std::string::npos;
    failed = failed || line.find("Open project file failed") != std::string::npos;
  }
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(failed) << "a cancel is no failure";
  EXPECT_TRUE(pictavo::test::ReadWholeFile(large) == largeBefore) << "the file read was changed";
  EXPECT_TRUE(pictavo::test::ReadWholeFile(small) == smallBefore) << "the open project's file was changed";
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(progress, &picture)) << progress;
  EXPECT_GT(picture.width, 200);
}
