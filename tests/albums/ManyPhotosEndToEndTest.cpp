// Two thousand camera-sized photos chosen in Organize > Add Photos of the real program: the
// window keeps answering while they go in, the "Add Files" popup counts them, Escape ends the add
// within a second and says how many went in, and the project saved then holds exactly those, in
// the order chosen. Snapshots: many-photos-popup.png, many-photos-cancelled.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/DVDImage.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 2000;

std::string Name(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%04d.JPG", index);
  return name;
}

// The file names of the slides of a saved project, in order.
std::vector<std::string> SlideNames(const std::string& project) {
  std::ifstream in(project);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  static const std::regex slide(R"re(<slide\s[^>]*\babs="([^"]*)")re");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slide); it != std::sregex_iterator(); ++it)
    names.push_back(fs::path((*it)[1].str()).filename().string());
  return names;
}

class ManyPhotosEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(ManyPhotosEndToEndTest, EscapeEndsTheAddAtOnceAndTheProjectKeepsWhatWentIn) {
  // One picture of a camera's size, linked under every name: the decoder does a camera's work.
  const fs::path photos = fs::path(folder.Path()) / "Many";
  fs::create_directories(photos);
  ASSERT_TRUE(CDVDImage::CreateBlankImage((photos / Name(0)).c_str(), RGB(90, 140, 200), 4000, 3000));
  for (int i = 1; i < kPhotos; ++i) fs::create_hard_link(photos / Name(0), photos / Name(i));
  const std::string saved = (fs::path(folder.Path()) / "Many.r7m").string();
  const std::string log = (fs::path(folder.Path()) / "home/Documents/Talvane Pictavo/zel.log").string();
  const std::string popup = pictavo::test::SnapshotPath("many-photos-popup.png");
  const std::string told = pictavo::test::SnapshotPath("many-photos-cancelled.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32789\n"
         << "wait-window Open\n"
         << "type " << photos.string() << "\n"
         << "key Enter\n"
         << "click 1120\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         // The popup counts the photos in; the window under it answers as they come.
         << "wait-window \"Add Files\" 10\n"
         << "wait-text 11 \"Adding file\" 5\n"
         << "snapshot \"" << popup << "\" \"Add Files\"\n"
         << "key Escape\n"
         << "wait-gone \"Add Files\" 1\n"
         << "wait-line \"" << log << "\" \"Adding files was cancelled:\" 1\n"
         << "wait-window \"Talvane Pictavo\" 1\n"
         << "snapshot \"" << told << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\" 5\n"
         << pictavo::test::SaveAsSteps(saved, "Many - Talvane Pictavo") << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  // The log says how many went in; the saved project holds those, the first ones chosen.
  int added = -1, total = -1;
  for (const std::string& line :
       ReadProgramLog((fs::path(folder.Path()) / "home/Documents/Talvane Pictavo").string()))
    if (std::sscanf(line.c_str(), "Adding files was cancelled: %d of %d files were added.", &added, &total) ==
        2)
      break;
  EXPECT_EQ(total, kPhotos);
  ASSERT_GT(added, 0);
  EXPECT_LT(added, kPhotos);
  const std::vector<std::string> slides = SlideNames(saved);
  ASSERT_EQ(static_cast<int>(slides.size()), added);
  for (int i = 0; i < added; ++i) ASSERT_EQ(slides[static_cast<size_t>(i)], Name(i)) << i;
  for (const std::string& shot : {popup, told}) {
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
    EXPECT_GT(picture.width, 200) << shot;
  }
}
