// Create with ten thousand photos: the project of 10 albums of 1,000 camera-sized photos opened in
// the real program, the MP4 group picked, "Burn now" pressed; the check of the files before the
// encoding dialog reads their headers and ends instead of decoding each, so the dialog is up
// within seconds (it took minutes and hundreds of megabytes when every photo was decoded). The run
// is ended by the test. Snapshot: many-slides-next.png.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/PngPicture.h"
#include "tests/support/SlideProject.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class ManySlidesOutputEndToEndTest : public RegistryFixture {};

constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video: the eighth group
constexpr int kOutputFolderEdit = 1194;
constexpr int kBurnButtonBar = 1246;
constexpr int kSlides = 10000;

}  // namespace

TEST_F(ManySlidesOutputEndToEndTest, TenThousandPhotosAreCheckedInSecondsBeforeTheEncodingDialog) {
  const fs::path photos = folder / "Camera";
  fs::create_directories(photos);
  // A camera's size, so that a decode per photo would cost what a camera's photo costs.
  ASSERT_TRUE(CDVDImage::CreateBlankImage((photos / "IMG_00000.JPG").c_str(), RGB(90, 140, 200), 4000, 3000));
  const std::vector<std::string> paths = pictavo::test::LinkedPhotos(photos, kSlides);
  const std::string project = folder / "Many.r7m";
  {
    CDVDProject many;
    pictavo::test::FillSlides(many, paths, 1000);
    ASSERT_TRUE(many.SaveToFile(project.c_str())) << CDVDProject::GetLastFileError().GetString();
  }
  const std::string out = folder / "Videos";
  const std::string log = folder / "home/Documents/Talvane Pictavo/zel.log";
  const std::string next = pictavo::test::SnapshotPath("many-slides-next.png");
  std::ostringstream script;
  script << "wait-window \"Many - Talvane Pictavo\" 120\n"
         << "wait-gone Splash 30\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"  // the album sheet's last tab: Video Output
         << "click " << kOutputFolderEdit << "\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type " << out << "\n"
         << "click " << kBurnButtonBar
         << "\n"
         // Decoding each photo took minutes here; headers and ends take a second or two. The line
         // comes only once the check found every file good. What comes
         // next (the encoding dialog, or the question whether the disk holds 10,000 slides of video)
         // is the test's to end.
         << "wait-line \"" << log << "\" \"###Create misc video files output.\" 60\n"
         << "sleep 1000\n"
         << "snapshot \"" << next << "\"\n"
         << "wait-file \"" << (folder / "never") << "\" 600\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_GT(child, 0);
  // A guard against a hang, not a timing: the script's own step gives the minute.
  bool reached = false;
  for (int i = 0; i < 1800 && !reached; ++i) {
    reached = fs::exists(next);
    if (!reached) usleep(100000);
  }
  for (int process : pictavo::test::ChildrenOf(child)) pictavo::test::EndAndRelease(process);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(reached) << "the checks did not let the output go on within a minute";

  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(next, &picture)) << next;
  EXPECT_GT(picture.width, 200);
}
