// A text stays where the user placed it on the TV picture when the disc's TV aspect or system
// changes: the burn page's demonstration host makes DVD images of a project with a magenta text
// placed for 4:3 on a 4:3 photo, first at 4:3 PAL, then at 16:9 after the TV tab's aspect list
// changed, then NTSC 16:9; ffmpeg decodes a frame of each title read out of the image (xorriso),
// and the text's rows and columns take the same share of the picture in all three, as tall
// against it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextPlace.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;

// A 4:3 photo (it fills the 4:3 frame and stands between bars at 16:9, where the text keeps its
// share of it) with the magenta text.
std::string Project(const std::string& folder) {
  const std::string photo = folder + "/fourthree.jpg";
  EXPECT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "mandelbrot=size=1600x1200", "-frames:v", "1", photo}));
  const std::string path = folder + "/placed.r7m";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" "
                         "anti_flicker=\"0\" dvd_menu=\"0\" "
                         "volume_label=\"PLACED\" write=\"1\" burn_to_disc=\"0\" write_image=\"0\" />\n"
                         "  <disc_menu template=\"19basic.xml\" />\n"
                         "  <album kind=\"photo\" name=\"Placed\" one=\"0\" two=\"4\" duration_type=\"0\" "
                         "auto_panzoom=\"0\">\n"
                         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                         "    <slide path=\""
                      << photo
                      << "\" one=\"0\" two=\"4\" transition=\"\" panzoom=\"-1\">\n"
                         "      <text x=\"200\" y=\"400\" width=\"368\" height=\"60\" range=\"0\">\n"
                         "        <style face=\"DejaVu Sans\" color=\"#FF00FF\" size=\"30\" bold=\"1\" "
                         "shadow=\"0\" align=\"1\"/>\n"
                         "        <content>PLACED HERE</content>\n"
                         "      </text>\n"
                         "    </slide>\n"
                         "  </album>\n</pictavo_project>\n";
  return path;
}

// A DVD image made with Burn now, to the job's end box.
std::string DvdJob(const std::string& image) {
  return "click 1243\nkey D\nkey Enter\nclick 1204\nkey Ctrl+A\ntype " + image + "\n" +
         BurnNow("Pictavo", 900) + "key Enter\nwait-window \"Burn Page Demo\"\n";
}

// The text in the title's frame two seconds in.
pictavo::test::TextBox TextOnDisc(const std::string& image, const std::string& scratch, int height) {
  const std::string vob = scratch + "/" + fs::path(image).stem().string() + ".vob";
  EXPECT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VTS_01_1.VOB", vob)) << image;
  return pictavo::test::MagentaTextAt(
      vob, 2, 720, height,
      pictavo::test::SnapshotPath("text-place-" + fs::path(image).stem().string() + ".png"));
}

}  // namespace

TEST(TextPlaceDemo, TheTextKeepsItsPlaceThroughAspectAndSystemChanges) {
  BurnPageRun run;
  const std::string project = Project(run.Folder());
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                             DvdJob(out + "/pal43.iso") + "click 1138 " + kTvTab +
                             "\nclick 1055\nkey End\nkey Enter\n" + DvdJob(out + "/pal169.iso") +
                             "click 1138 " + kTvTab + "\nclick 1050\n" + DvdJob(out + "/ntsc169.iso");
  ASSERT_TRUE(run.Run(script, {}, project));
  const pictavo::test::TextBox placed = TextOnDisc(out + "/pal43.iso", run.Folder(), 576);
  ASSERT_TRUE(placed.Found());
  EXPECT_NEAR(placed.Top(), 400.0 / 576, 0.04);
  EXPECT_NEAR(placed.CentreX(), 0.5, 0.02);
  for (const auto& [image, height] : {std::pair{"/pal169.iso", 576}, std::pair{"/ntsc169.iso", 480}}) {
    SCOPED_TRACE(image);
    const pictavo::test::TextBox shown = TextOnDisc(out + image, run.Folder(), height);
    ASSERT_TRUE(shown.Found());
    EXPECT_NEAR(shown.Top(), placed.Top(), 0.02);
    EXPECT_NEAR(shown.Bottom(), placed.Bottom(), 0.02);
    EXPECT_NEAR(shown.CentreX(), placed.CentreX(), 0.02);
    EXPECT_NEAR(shown.Height() / placed.Height(), 1.0, 0.1);
  }
}
