// The hostile folder in the real program: a folder holding two photos, a link to "/" and a photo
// after it, dropped on the album list from the desktop with its subfolders. The walk would take the
// whole machine; the "Add Files" popup shows while the window answers, Escape ends the walk, the
// photos found before stay, nothing comes after, and nothing of /proc, /sys or /dev is ever added.
// Snapshot: folder-walk-e2e-popup.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// The slides' absolute paths, in the project file's order.
std::vector<std::string> SlidePaths(const std::string& project) {
  std::ifstream in(project);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex slide(R"x(<slide\s[^>]*abs="([^"]*)")x");
  std::vector<std::string> paths;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slide); it != std::sregex_iterator(); ++it)
    paths.push_back((*it)[1]);
  return paths;
}

class FolderWalkEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(FolderWalkEndToEndTest, ALinkToTheRootDroppedWithSubfoldersEndsOnEscapeKeepingWhatCameBefore) {
  const fs::path media = fs::path(std::getenv("PICTAVO_SOURCE_DIR")) / "samples/media";
  ASSERT_TRUE(fs::exists(media / "beach_landscape.jpg")) << "run samples/make-samples.sh";
  const fs::path trip = fs::path(folder.Path()) / "Trip";
  fs::create_directories(trip);
  fs::copy_file(media / "beach_landscape.jpg", trip / "a.jpg");
  fs::copy_file(media / "bars_small.jpg", trip / "b.jpg");
  fs::copy_file(media / "bars_small.jpg", trip / "z.jpg");
  fs::create_symlink("/", trip / "everything");
  const std::string saved = (fs::path(folder.Path()) / "Trip.r7m").string();
  const std::string popup = pictavo::test::SnapshotPath("folder-walk-e2e-popup.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop 1072 60 20 \"" << trip.string() << "\"\n"
         << "wait-window \"Add photos of a directory to the album\"\n"
         << "click 1197\n"
         << "click 1\n"
         << "wait-window \"Add Files\"\n"
         << "snapshot \"" << popup << "\" \"Add Files\"\n"
         << "key Escape\n"
         << "wait-gone \"Add Files\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  const std::vector<std::string> slides = SlidePaths(saved);
  ASSERT_GE(slides.size(), 2u);
  EXPECT_EQ(slides[0], (trip / "a.jpg").string());
  EXPECT_EQ(slides[1], (trip / "b.jpg").string());
  const std::string throughLink = (trip / "everything").string();
  for (const std::string& path : slides) {
    EXPECT_NE(path, (trip / "z.jpg").string());
    for (const char* kernel : {"/proc/", "/sys/", "/dev/"})
      EXPECT_NE(path.rfind(throughLink + kernel, 0), 0u) << path;
  }
  const std::vector<std::string> log =
      ReadProgramLog((fs::path(folder.Path()) / "home/Documents/Talvane Pictavo").string());
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("Adding files was cancelled after", 0) == 0;
  }));
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(popup, &picture)) << popup;
  EXPECT_GT(picture.width, 200);
}
