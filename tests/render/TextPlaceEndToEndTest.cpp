// Texts stay where the user placed them on the screen, as a viewer of the videos sees them: the
// real program opens a project with a magenta text, makes MP4 videos through the output page, and
// ffmpeg decodes their frames (tests/support/TextPlace.h).
// - The project's TV aspect changed from 4:3 to 16:9 and saved: the 16:9 video shows the text
//   at the same share of the picture's height and width, and as tall against the picture, as the
//   640 x 480 one made from the 4:3 file; opened again, the 16:9 file shows it there too.
// - A photo moving under pan and zoom: the text stands still while the picture under it moves.
// - A 4:3 and a 16:9 project, each made into a 1280 x 720 and a 640 x 480 video: the text placed
//   at the picture's left edge stands on the picture (a plain green photo of the project's shape,
//   found between the frame's bars in the decoded frame) where the photo editor's snapshot shows
//   it, as large against the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "modules/data/DVDProject.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextPlace.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class TextPlaceEndToEndTest : public RegistryFixture {};

constexpr int kCreateMp4 = 33951 + 7;    // Create > MP4 Video (H.264): 16:9
constexpr int kCreateMpeg4 = 33951 + 8;  // Create > MP4 Video (MPEG-4): 640 x 480
constexpr int kOutputFolderEdit = 1194;
constexpr int kBurnButtonBar = 1246;
constexpr int kExit = 32791;

// A stand-in for the desktop's opener (the output folder is opened after each video).
void FakeOpener(const std::string& bin) {
  fs::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
}

// A photo album of one photo (a sample photo unless given) with a magenta text centred across
// y 400-460 of the 4:3 editor's frame; `slide` adds to the slide's attributes, `inside` to its
// elements.
std::string Project(const std::string& folder, int aspect, const std::string& slide = "panzoom=\"-1\"",
                    const std::string& inside = "", const std::string& photo = {}) {
  const std::string media = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  const std::string path = folder + "/placed.r7m";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\""
                      << aspect
                      << "\" anti_flicker=\"0\" photo_scale=\"0\" />\n"
                         "  <album kind=\"photo\" name=\"Placed\" one=\"0\" two=\"6\" duration_type=\"0\" "
                         "auto_panzoom=\"0\">\n"
                         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                         "    <slide path=\""
                      << (photo.empty() ? media + "/valley_large.jpg" : photo)
                      << "\" one=\"0\" two=\"6\" transition=\"\" " << slide << ">\n"
                      << inside
                      << "      <text x=\"200\" y=\"400\" width=\"368\" height=\"60\" range=\"0\">\n"
                         "        <style face=\"DejaVu Sans\" color=\"#FF00FF\" size=\"30\" bold=\"1\" "
                         "shadow=\"0\" align=\"1\"/>\n"
                         "        <content>PLACED HERE</content>\n"
                         "      </text>\n"
                         "    </slide>\n"
                         "  </album>\n</pictavo_project>\n";
  return path;
}

// Burn now on the output page, into `out`, to the success message.
std::string MakeVideo(int group, const std::string& out) {
  const std::string steps = "command " + std::to_string(group) + "\nclick 1139 560 13\nclick " +
                            std::to_string(kOutputFolderEdit) + "\nkey Home\nkey Shift+End\ntype " + out +
                            "\n";
  return steps + "click " + std::to_string(kBurnButtonBar) +
         "\nwait-window \"Encoding Photo Album\" 60\nwait-window \"Talvane Pictavo\" 420\nkey Enter\n"
         "wait-gone \"Encoding Photo Album\" 30\nwait-window \"placed - Talvane Pictavo\" 30\n";
}

// A two-second album of one photo with a magenta text at x 10, y 300 of the editor's frame,
// flush left: `aspect` 1 for 4:3, 2 for 16:9.
std::string EdgeProject(const std::string& folder, int aspect, const std::string& photo) {
  const std::string path = folder + "/placed.r7m";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\""
                      << aspect
                      << "\" anti_flicker=\"0\" photo_scale=\"0\" />\n"
                         "  <album kind=\"photo\" name=\"Placed\" one=\"0\" two=\"2\" duration_type=\"0\" "
                         "auto_panzoom=\"0\">\n"
                         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                         "    <slide path=\""
                      << photo
                      << "\" one=\"0\" two=\"2\" transition=\"\" panzoom=\"-1\">\n"
                         "      <text x=\"10\" y=\"300\" width=\"200\" height=\"60\" range=\"0\">\n"
                         "        <style face=\"DejaVu Sans\" color=\"#FF00FF\" size=\"30\" bold=\"1\" "
                         "shadow=\"0\" align=\"0\"/>\n"
                         "        <content>EDGE</content>\n"
                         "      </text>\n"
                         "    </slide>\n"
                         "  </album>\n</pictavo_project>\n";
  return path;
}

pid_t Start(const fs::path& folder, const std::string& project, const std::string& script) {
  return StartProgram(
      folder, {project}, "wait-window \"placed - Talvane Pictavo\" 60\nwait-gone Splash 30\n" + script, {},
      {"PICTAVO_DESKTOP=1024x768", "PATH=" + (folder / "bin").string() + ":" + std::getenv("PATH")});
}

void ExpectSamePlace(const pictavo::test::TextBox& made, const pictavo::test::TextBox& shown) {
  ASSERT_TRUE(made.Found());
  ASSERT_TRUE(shown.Found());
  EXPECT_NEAR(shown.Top(), made.Top(), 0.02);
  EXPECT_NEAR(shown.Bottom(), made.Bottom(), 0.02);
  EXPECT_NEAR(shown.CentreX(), made.CentreX(), 0.02);
  EXPECT_NEAR(shown.Height() / made.Height(), 1.0, 0.1);
}

}  // namespace

TEST_F(TextPlaceEndToEndTest, AnAspectChangeKeepsTheTextWhereItWasPlaced) {
  FakeOpener(folder / "bin");
  const std::string out = folder / "videos";
  // A 4:3 photo: it fills the 4:3 frame and stands between bars at 16:9, where the text keeps its
  // share of it.
  const std::string photo = folder / "fourthree.jpg";
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "mandelbrot=size=1600x1200", "-frames:v", "1", photo}));
  const std::string project = Project(folder.Path(), 1, "panzoom=\"-1\"", "", photo);
  const std::string exit = "command " + std::to_string(kExit) + "\n";
  ASSERT_EQ(WaitForExit(Start(folder.Path(), project, MakeVideo(kCreateMpeg4, out) + exit)), 0);
  // The aspect changed to 16:9 and the project saved, as the TV pages and the photo editor's menu do
  // it; the program opens it and makes the 16:9 video.
  int missing = 0;
  CStringArray missingFiles;
  ASSERT_TRUE(GetProject()->OpenFromFile(project.c_str(), missing, missingFiles, 0, -1));
  ASSERT_TRUE(GetProject()->SetAspectCorrection(2));
  ASSERT_TRUE(GetProject()->SaveToFile(project.c_str()));
  GetProject()->NewProject();
  ASSERT_EQ(WaitForExit(Start(folder.Path(), project, MakeVideo(kCreateMp4, out) + exit)), 0);
  const pictavo::test::TextBox fourThree = pictavo::test::MagentaTextAt(
      out + "/MP4_MPEG4/placed_Placed.mp4", 3, 640, 480, pictavo::test::SnapshotPath("text-place-4x3.png"));
  const pictavo::test::TextBox wide = pictavo::test::MagentaTextAt(
      out + "/MP4/placed_Placed.mp4", 3, 0, 0, pictavo::test::SnapshotPath("text-place-16x9.png"));
  // Where the user placed it: a little below two thirds of the way down, centred across.
  EXPECT_NEAR(fourThree.Top(), 400.0 / 576, 0.04);
  EXPECT_NEAR(fourThree.CentreX(), 0.5, 0.02);
  ExpectSamePlace(fourThree, wide);

  // The file holds the 16:9 aspect the video was made with.
  std::ifstream saved(project);
  const std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_NE(text.find("aspect=\"2\""), std::string::npos);
}

TEST_F(TextPlaceEndToEndTest, ATextStandsStillWhileThePhotoUnderItMoves) {
  FakeOpener(folder / "bin");
  const std::string out = folder / "videos";
  const std::string project =
      Project(folder.Path(), 1, "panzoom=\"-2\"",
              "      <panzoom_positions start_x=\"0\" start_y=\"0\" start_zoom=\"100\" start_rotate=\"0\" "
              "end_x=\"-20\" end_y=\"-15\" end_zoom=\"220\" end_rotate=\"0\"/>\n");
  ASSERT_EQ(WaitForExit(Start(folder.Path(), project,
                              MakeVideo(kCreateMpeg4, out) + "command " + std::to_string(kExit) + "\n")),
            0);
  const std::string video = out + "/MP4_MPEG4/placed_Placed.mp4";
  const pictavo::test::TextBox early = pictavo::test::MagentaTextAt(
      video, 0.5, 640, 480, pictavo::test::SnapshotPath("text-place-moving-early.png"));
  const pictavo::test::TextBox late = pictavo::test::MagentaTextAt(
      video, 5.5, 640, 480, pictavo::test::SnapshotPath("text-place-moving-late.png"));
  ASSERT_TRUE(early.Found());
  ASSERT_TRUE(late.Found());
  EXPECT_NEAR(late.top, early.top, 2);
  EXPECT_NEAR(late.bottom, early.bottom, 2);
  EXPECT_NEAR(late.left, early.left, 2);
  EXPECT_NEAR(late.right, early.right, 2);
  // Whole, off the picture's edges (a text zoomed with the photo grows out of the picture).
  EXPECT_GT(late.left, 0);
  EXPECT_LT(late.right, 639);
  // The photo did move: the two frames differ away from the text.
  const auto frame = [&](double at) {
    return pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(at), "-i",
                                   video, "-frames:v", "1", "-vf", "crop=640:120:0:0", "-f", "rawvideo",
                                   "-pix_fmt", "gray", "-"});
  };
  const std::string a = frame(0.5), b = frame(5.5);
  ASSERT_EQ(a.size(), b.size());
  long long difference = 0;
  for (size_t i = 0; i < a.size(); ++i)
    difference +=
        std::abs(static_cast<int>(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]));
  EXPECT_GT(static_cast<double>(difference) / static_cast<double>(a.size()), 8.0);
}

TEST_F(TextPlaceEndToEndTest, ObjectsStayOnThePictureInFramesOfEveryShape) {
  FakeOpener(folder / "bin");
  struct Output {
    int command;
    const char* file;
  };
  const Output outputs[] = {{kCreateMp4, "MP4/placed_Placed.mp4"},
                            {kCreateMpeg4, "MP4_MPEG4/placed_Placed.mp4"}};
  struct Case {
    const char* what;
    int aspect;
    int photoWidth, photoHeight;
    double top;  // the text's top as a share of the picture's height: y 300 of the editor's frame
  };
  const Case cases[] = {{"4x3", 1, 800, 600, 300.0 / 576}, {"16x9", 2, 1280, 720, 300.0 / 432}};
  for (const Case& c : cases) {
    const std::string projectFolder = folder / c.what, out = projectFolder + "/videos";
    fs::create_directories(projectFolder);
    const std::string photo = projectFolder + "/green.jpg";
    ASSERT_TRUE(pictavo::test::PlainGreenPhoto(photo, c.photoWidth, c.photoHeight));
    const std::string project = EdgeProject(projectFolder, c.aspect, photo);
    // The slide in the photo editor first, as the user placed the text, then the videos.
    const std::string editor =
        pictavo::test::SnapshotPath(std::string("text-place-edge-") + c.what + "-editor.png");
    std::string script =
        "click 1139 190 13\nmove 1406 107 45\ndblclick 1406 107 45\nwait-window \"Photo Configuration\"\n"
        "snapshot \"" +
        editor +
        "\" \"Photo Configuration\"\nclick 1\nwait-gone \"Photo Configuration\"\n"
        "wait-window \"placed - Talvane Pictavo\"\n";
    for (const Output& o : outputs) script += MakeVideo(o.command, out);
    ASSERT_EQ(WaitForExit(Start(projectFolder, project, script + "command " + std::to_string(kExit) + "\n")),
              0)
        << c.what;
    // The canvas is the dialog's left part; the slide list at its right shows the photo too.
    pictavo::test::TextBox canvas;
    canvas.left = canvas.top = 0;
    canvas.right = 644;
    canvas.bottom = 447;
    const pictavo::test::TextBox shownPicture = pictavo::test::GreenPictureAt(editor, 0, &canvas);
    ASSERT_TRUE(shownPicture.Found()) << c.what;
    const pictavo::test::TextBox shown = pictavo::test::MagentaTextIn(editor, 0, shownPicture);
    ASSERT_TRUE(shown.Found()) << c.what;
    // Where the user placed it on the picture: 10 of 768 units in, its letters a little below y 300.
    EXPECT_NEAR(static_cast<double>(shown.left) / shown.width, 10.0 / 768, 0.01) << c.what;
    EXPECT_NEAR(shown.Top(), c.top, 0.03) << c.what;
    for (const Output& o : outputs) {
      const std::string video = out + "/" + o.file;
      const pictavo::test::TextBox picture = pictavo::test::GreenPictureAt(video, 1);
      const pictavo::test::TextBox whole =
          pictavo::test::MagentaTextAt(video, 1, 0, 0,
                                       pictavo::test::SnapshotPath(std::string("text-place-edge-") + c.what +
                                                                   "-" + std::to_string(picture.width) + "x" +
                                                                   std::to_string(picture.height) + ".png"));
      const std::string where = std::string(c.what) + " project in " + std::to_string(picture.width) + "x" +
                                std::to_string(picture.height);
      ASSERT_TRUE(picture.Found()) << where;
      ASSERT_TRUE(whole.Found()) << where;
      // On the picture, never on the bars beside or above it.
      EXPECT_GE(whole.left, picture.left) << where;
      EXPECT_GE(whole.top, picture.top) << where;
      // Where the editor shows it on the picture, as large against it.
      const pictavo::test::TextBox made = pictavo::test::MagentaTextIn(video, 1, picture);
      ASSERT_TRUE(made.Found()) << where;
      EXPECT_NEAR(static_cast<double>(made.left) / made.width, static_cast<double>(shown.left) / shown.width,
                  0.01)
          << where;
      EXPECT_NEAR(static_cast<double>(made.right + 1) / made.width,
                  static_cast<double>(shown.right + 1) / shown.width, 0.015)
          << where;
      EXPECT_NEAR(made.Top(), shown.Top(), 0.02) << where;
      EXPECT_NEAR(made.Height() / shown.Height(), 1.0, 0.1) << where;
    }
  }
}
