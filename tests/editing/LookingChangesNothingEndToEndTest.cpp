// Dialogs that only looked change nothing, as a user of the real program finds it: a project of an
// older version (a centred caption whose stored box is wider than its words, a texture brush the
// machine lacks, colours and an angle of its own) saved as it opens, then Photo Configuration
// opened on its slide, the caption chosen, Text Brush opened and left with OK, and Done: saved
// again, the file is the same byte for byte. Looked at a second time, Done leaves the project
// unchanged, so leaving the program asks nothing. Snapshots: looking-changes-nothing-*.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextPlace.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class LookingChangesNothingEndToEndTest : public RegistryFixture {};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 16:9 project of one album of one photo with a centred caption across the frame, y 300.
std::string OlderProject(const std::string& folder, const std::string& photo) {
  const std::string path = folder + "/older.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"2\" anti_flicker=\"0\" "
         "photo_scale=\"0\" />\n"
         "  <album kind=\"photo\" name=\"Older\" one=\"0\" two=\"4\" duration_type=\"0\" "
         "auto_panzoom=\"0\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <slide path=\""
      << photo
      << "\" one=\"0\" two=\"4\" transition=\"Fade [TransitionLib]\" panzoom=\"-1\">\n"
         "      <text x=\"40\" y=\"300\" width=\"688\" height=\"80\" range=\"0\">\n"
         "        <style face=\"DejaVu Sans\" color=\"#FFFFFF\" size=\"28\" shadow=\"1\" "
         "shadow_color=\"#000000\" "
         "shadow_x=\"2\" shadow_y=\"2\" align=\"1\" bold=\"1\" italic=\"0\" underline=\"0\">\n"
         "          <effect face=\"DejaVu Sans\" size=\"36\" bold=\"0\" shadow=\"0\" shadow_offset=\"3\">\n"
         "            <brush kind=\"2\" color=\"#FFFFFF\" color1=\"#FF0000\" color2=\"#0000FF\" angle=\"45\" "
         "texture_scale=\"100\" texture=\"gone.png\"/>\n"
         "          </effect>\n"
         "        </style>\n"
         "        <content>Our summer by the sea</content>\n"
         "      </text>\n"
         "    </slide>\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

}  // namespace

TEST_F(LookingChangesNothingEndToEndTest, PhotoConfigurationAndTextBrushLeftWithOkChangeNothing) {
  const std::string photo = folder / "green.jpg";
  ASSERT_TRUE(pictavo::test::PlainGreenPhoto(photo, 1280, 720));
  const std::string project = OlderProject(folder.Path(), photo);
  const std::string plain = folder / "plain.r7m", looked = folder / "looked.r7m";
  const std::string out = fs::path(pictavo::test::SnapshotPath("x")).parent_path().string();
  // The slide is the first on the timeline (no title before it), chosen there before either save;
  // on the canvas the 16:9 frame starts 31 pixels down and is 628 wide: the caption is y 276-342.
  const std::string choose = "click 1139 190 13\nmove 1406 107 45\nclick 1406 107 45\n";
  const std::string look =
      "dblclick 1406 107 45\n"
      "wait-window \"Photo Configuration\"\n"
      "click 1304 222 14\n"
      "click 1208 @CAPTION@\n"
      "snapshot \"" +
      out +
      "/looking-changes-nothing-chosen.png\" \"Photo Configuration\"\n"
      "click 1454\n"
      "wait-window \"Text Brush\"\n"
      "snapshot \"" +
      out +
      "/looking-changes-nothing-brush.png\" \"Text Brush\"\n"
      "click 1\n"
      "wait-gone \"Text Brush\"\n"
      "wait-window \"Photo Configuration\"\n"
      "click 1\n"
      "wait-gone \"Photo Configuration\"\n";
  std::string script = "wait-window \"older - Talvane Pictavo\" 60\nwait-gone Splash 30\n" + choose +
                       pictavo::test::SaveAsSteps(plain, "plain - Talvane Pictavo") + look +
                       "wait-window \"plain - Talvane Pictavo\"\n" +
                       pictavo::test::SaveAsSteps(looked, "looked - Talvane Pictavo") + look +
                       "wait-window \"looked - Talvane Pictavo\"\n"
                       // Leaving asks nothing of a project nobody changed.
                       "command 32791\n"
                       "wait-gone \"looked - Talvane Pictavo\" 20\n";
  for (size_t at = script.find("@CAPTION@"); at != std::string::npos; at = script.find("@CAPTION@", at))
    script.replace(at, 9, "300 300");
  const pid_t child = StartProgram(folder.Path(), {project}, script, {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);
  const std::string before = Contents(plain), after = Contents(looked);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after, before);
  // What it kept, as the older version wrote it: the caption's box, its alignment and shadow, and
  // the brush with its texture, colours and angle.
  for (const char* kept : {"width=\"688\" height=\"80\"", "align=\"1\"", "shadow_x=\"2\"",
                           "texture=\"gone.png\"", "color1=\"#FF0000\"", "angle=\"45\""})
    EXPECT_NE(after.find(kept), std::string::npos) << kept;
}
