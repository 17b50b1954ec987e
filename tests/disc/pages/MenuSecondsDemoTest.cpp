// The disc menu's fixed seconds as people type them, with a decimal separator, on the disc-menu
// page's Background Music tab in the burn page's demonstration host: on a German desktop (decimal
// comma) and in the C locale (point). The box beeps at the separator with its balloon and keeps
// the digits, held to its range of 1 to 300 s; the saved project holds what the box shows, and a
// DVD image made from it has a menu that long. Snapshots: burn-page-demo-menu-seconds-<locale>.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;

// A PAL project of one small photo album, the menu on, its pages 30 s long.
constexpr const char* kProject = R"(<?xml version="1.0"?>
<pictavo_project format="1" generator="Pictavo">
  <options tv_system="1" aspect="1" dvd_menu="1" playback_mode="0" slideshow_after_menu="0"
           volume_label="SECONDS" write="1" burn_to_disc="0" write_image="0"
           menu_duration_fixed="1" menu_duration="30" />
  <disc_menu template="19basic.xml" />
  <album kind="photo" name="Beach" one="1" two="1" duration_type="1" auto_panzoom="0" music_fade="0">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <slide path="media/beach_landscape.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1" />
  </album>
</pictavo_project>
)";

constexpr const char* kWindow = "Burn Page Demo";
constexpr const char* kMusicTab = "68 14";  // in the option tab strip, control 1140
constexpr int kPalFrames = 25;

// What is typed into the seconds box around the separator and what it keeps. A frame rate typed
// as a German writes it reads 2997 s, fifty minutes of menu: the box shows and keeps its top.
struct Case {
  const char* locale;
  const char* before;
  char separator;
  const char* after;
  const char* shown;  // what the box shows once typed
  int seconds;
  bool disc;            // a DVD image is made of the project and its menu measured
  const char* balloon;  // what the box says of the separator, in the system's language
};
const Case kCases[] = {
    {"de_DE.UTF-8", "29", ',', "97", "300", 300, false, pictavo::test::kGermanNumberBalloon},
    {"C", "0", '.', "3", "03", 3, true, pictavo::test::kEnglishNumberBalloon}};

// The video frames of a menu stream, counted by ffprobe; -1 when it cannot say.
int VideoFrames(const std::string& file) {
  const std::string count =
      pictavo::test::Capture({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                              "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
  return count.empty() ? -1 : std::stoi(count);
}

}  // namespace

TEST(MenuSecondsDemo, TheBoxRefusesTheSeparatorKeepsTheDigitsAndTheDiscMenuLastsThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    BurnPageRun run;
    fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
    const std::string project = run.Folder() + "/seconds.r7m";
    std::ofstream(project) << kProject;
    const std::string tag = std::string(c.locale).substr(0, 2);
    const std::string shot = pictavo::test::SnapshotPath("burn-page-demo-menu-seconds-" + tag + ".png");
    // The host saves the project when its window closes, after the script.
    const std::string script =
        std::string("wait-window \"") + kWindow + "\"\n" + "click 1140 " + kMusicTab +
        "\nclick 1402\nkey Home\nkey Shift+End\n" +
        pictavo::test::RefusedSeparatorSteps(c.before, c.separator, c.after, kWindow, c.balloon, shot) +
        "wait-text 1402 \"" + c.shown + "\"\n";
    {
      pictavo::test::ScopedEnv lang("LANG", c.locale), all("LC_ALL", c.locale);
      ASSERT_TRUE(run.Run(script, {"--page", "menu"}, project));
    }
    EXPECT_TRUE(run.Logged("Demo: project saved 1, template \"19basic.xml\""));
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(project.c_str()));
    const pugi::xml_node options = saved.child("pictavo_project").child("options");
    EXPECT_EQ(options.attribute("menu_duration_fixed").as_int(), 1);
    EXPECT_EQ(options.attribute("menu_duration").as_int(), c.seconds);
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
    if (!c.disc) continue;

    // The image made from the saved project in a run of the burn page alone: its menu stream.
    const std::string image = run.Folder() + "/out/seconds.iso";
    ASSERT_TRUE(run.Run(BurnDvdImageScript(image), {}, project));
    const std::string menu = run.Folder() + "/VIDEO_TS.VOB";
    ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VIDEO_TS.VOB", menu));
    EXPECT_NEAR(VideoFrames(menu), c.seconds * kPalFrames, 2);
  }
}
