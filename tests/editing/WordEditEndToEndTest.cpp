// Words edited in place stay where the user aligned them, as a viewer of the video sees it: the
// real program makes an MP4 of a slide with a centred magenta caption and a right-aligned cyan
// text, both in boxes wider than their words (as another version saved them); in Photo
// Configuration the caption gets more words and the other text loses some, and the MP4 made
// afterwards shows the caption about the same centre and the other text against the same right
// edge. ffmpeg decodes the frames (tests/support/TextPlace.h). Snapshots: word-edit-*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextPlace.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class WordEditEndToEndTest : public RegistryFixture {};

constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video (H.264)
constexpr int kOutputFolderEdit = 1194;
constexpr int kBurnButtonBar = 1246;
constexpr int kExit = 32791;

std::string Text(int x, int y, int width, const char* colour, int align, const char* words) {
  return "      <text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) +
         "\" height=\"80\" range=\"0\">\n"
         "        <style face=\"DejaVu Sans\" color=\"" +
         colour + "\" size=\"28\" bold=\"1\" shadow=\"0\" align=\"" + std::to_string(align) +
         "\"/>\n"
         "        <content>" +
         words +
         "</content>\n"
         "      </text>\n";
}

// A 16:9 project of one two-second slide of a plain green photo.
std::string Project(const std::string& folder, const std::string& photo) {
  const std::string path = folder + "/placed.r7m";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"2\" "
                         "anti_flicker=\"0\" photo_scale=\"0\" />\n"
                         "  <album kind=\"photo\" name=\"Placed\" one=\"0\" two=\"2\" duration_type=\"0\" "
                         "auto_panzoom=\"0\">\n"
                         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                         "    <slide path=\""
                      << photo << "\" one=\"0\" two=\"2\" transition=\"\" panzoom=\"-1\">\n"
                      << Text(40, 100, 688, "#FF00FF", 1, "Our summer by the sea")
                      << Text(400, 300, 360, "#00FFFF", 2, "Right here and there") << "    </slide>\n"
                      << "  </album>\n</pictavo_project>\n";
  return path;
}

// Burn now on the output page into `out`, to the success message, back to the window `title`.
std::string MakeVideo(const std::string& out, const std::string& title) {
  return "command " + std::to_string(kCreateMp4) + "\nclick 1139 560 13\nclick " +
         std::to_string(kOutputFolderEdit) + "\nkey Home\nkey Shift+End\ntype " + out + "\nclick " +
         std::to_string(kBurnButtonBar) +
         "\nwait-window \"Encoding Photo Album\" 60\nwait-window \"Talvane Pictavo\" 420\nkey Enter\n"
         "wait-gone \"Encoding Photo Album\" 30\nwait-window \"" +
         title + "\" 30\n";
}

// A stand-in for the desktop's opener (the output folder is opened after each video).
void FakeOpener(const std::string& bin) {
  fs::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
}

pictavo::test::TextBox CyanTextAt(const std::string& video, const std::string& png) {
  return pictavo::test::ColourBoxAt(video, 1, 0, 0, png,
                                    [](int r, int g, int b) { return r < 90 && g > 150 && b > 150; });
}

double Right(const pictavo::test::TextBox& box) {
  return static_cast<double>(box.right + 1) / box.width;
}

double Width(const pictavo::test::TextBox& box) {
  return static_cast<double>(box.right + 1 - box.left) / box.width;
}

}  // namespace

TEST_F(WordEditEndToEndTest, EditedWordsKeepTheCentreAndTheRightEdgeInTheVideo) {
  FakeOpener(folder / "bin");
  const std::string photo = folder / "green.jpg";
  ASSERT_TRUE(pictavo::test::PlainGreenPhoto(photo, 1280, 720));
  const std::string project = Project(folder.Path(), photo);
  const std::string edited = folder / "edited.r7m";
  const std::string before = folder / "before", after = folder / "after";
  const std::string out = fs::path(pictavo::test::SnapshotPath("x")).parent_path().string();
  // The slide is the first on the timeline. On the canvas the 16:9 frame starts 31 pixels down and
  // is 628 wide: the caption stands at y 113-178, the right-aligned words end near x 621, y 276-342.
  const std::string env = "PATH=" + (folder / "bin") + ":" + std::getenv("PATH");
  const std::string opened = "wait-window \"placed - Talvane Pictavo\" 60\nwait-gone Splash 30\n";
  const std::string exit = "command " + std::to_string(kExit) + "\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {project},
                                     opened + MakeVideo(before, "placed - Talvane Pictavo") + exit, {},
                                     {"PICTAVO_DESKTOP=1024x768", env})),
            0);
  // The slide is the first on the timeline. On the canvas the 16:9 frame starts 31 pixels down and
  // is 628 wide: the caption stands at y 113-178, the right-aligned words end near x 621, y 276-342.
  const std::string script =
      opened +
      "click 1139 190 13\nmove 1406 107 45\nclick 1406 107 45\ndblclick 1406 107 45\n"
      "wait-window \"Photo Configuration\"\n"
      "click 1304 222 14\n"
      "dblclick 1208 300 140\ntype  too, in July\nkey Enter\n"
      "dblclick 1208 560 300\n"
      "key BackSpace\nkey BackSpace\nkey BackSpace\nkey BackSpace\nkey BackSpace\nkey BackSpace\n"
      "key BackSpace\nkey BackSpace\nkey BackSpace\nkey BackSpace\nkey Enter\n"
      "snapshot \"" +
      out +
      "/word-edit-canvas.png\" \"Photo Configuration\"\n"
      "click 1\nwait-gone \"Photo Configuration\"\nwait-window \"placed - Talvane Pictavo\"\n" +
      pictavo::test::SaveAsSteps(edited, "edited - Talvane Pictavo") +
      MakeVideo(after, "edited - Talvane Pictavo") + exit;
  ASSERT_EQ(
      WaitForExit(StartProgram(folder.Path(), {project}, script, {}, {"PICTAVO_DESKTOP=1024x768", env})), 0);
  std::ifstream saved(edited);
  const std::string file((std::istreambuf_iterator<char>(saved)), {});
  ASSERT_NE(file.find("Our summer by the sea too, in July"), std::string::npos) << file;
  ASSERT_NE(file.find(">Right here<"), std::string::npos) << file;

  const pictavo::test::TextBox captionBefore = pictavo::test::MagentaTextAt(
      before + "/MP4/placed_Placed.mp4", 1, 0, 0, pictavo::test::SnapshotPath("word-edit-before.png"));
  const pictavo::test::TextBox captionAfter = pictavo::test::MagentaTextAt(
      after + "/MP4/edited_Placed.mp4", 1, 0, 0, pictavo::test::SnapshotPath("word-edit-after.png"));
  const pictavo::test::TextBox rightBefore = CyanTextAt(before + "/MP4/placed_Placed.mp4", {});
  const pictavo::test::TextBox rightAfter = CyanTextAt(after + "/MP4/edited_Placed.mp4", {});
  for (const auto* box : {&captionBefore, &captionAfter, &rightBefore, &rightAfter})
    ASSERT_TRUE(box->Found());
  // The words changed: the caption is wider, the other text narrower.
  EXPECT_GT(Width(captionAfter), Width(captionBefore) + 0.05);
  EXPECT_LT(Width(rightAfter), Width(rightBefore) - 0.05);
  // Where the user aligned them: the caption's centre, the other text's right edge, the same rows.
  EXPECT_NEAR(captionAfter.CentreX(), captionBefore.CentreX(), 0.01);
  EXPECT_NEAR(Right(rightAfter), Right(rightBefore), 0.01);
  EXPECT_NEAR(captionAfter.Top(), captionBefore.Top(), 0.01);
  EXPECT_NEAR(rightAfter.Top(), rightBefore.Top(), 0.01);
}
