// The disc size the burn page estimates before encoding, against the image the job then writes:
// photo, clip and mixed projects, PAL and NTSC, short and long, DVD, Video CD and Super Video CD.
// The figure shown is never below the image and at most a quarter above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"

namespace {

using namespace burnpage;

enum class Disc { kDvd, kVcd, kSvcd };

struct Project {
  const char* name;
  Disc disc;
  bool pal;
  int aspect;  // 0 none, 1 4:3, 2 16:9
  bool menu;
};

// Slides of the sample photos: `one` seconds of transition, `two` of the slide, the pan-and-zoom
// presets of `motions` in turn (-1: the album's setting).
std::string Slides(int count, int one, int two, bool subtitles = false, const std::vector<int>& motions = {-1}) {
  static const char* const kPhotos[] = {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg",
                                        "bars_small.jpg", "wide_panorama.jpg"};
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += "<slide path=\"media/" + std::string(kPhotos[k % 5]) + "\" one=\"" + std::to_string(one) +
            "\" two=\"" + std::to_string(two) + "\" transition=\"Fade[TransitionLib]\" panzoom=\"" +
            std::to_string(motions[k % motions.size()]) + "\">";
    if (subtitles) text += "<subtitle>Slide " + std::to_string(k + 1) + "</subtitle>";
    text += "</slide>\n";
  }
  return text;
}

std::string PhotoAlbum(const std::string& name, const std::string& slides, bool motion, bool music) {
  return "<album kind=\"photo\" name=\"" + name +
         "\" one=\"1\" two=\"2\" duration_type=\"0\" auto_panzoom=\"" + (motion ? "1" : "0") +
         "\" music_fade=\"1\">\n<title enabled=\"0\" duration=\"0\">-</title>\n"
         "<credits enabled=\"0\" duration=\"0\">-</credits>\n" +
         (music ? "<music path=\"media/music.mp3\" length=\"24000\" trim_start=\"0\" trim_end=\"24000\" "
                  "start=\"0\" />\n"
                : "") +
         slides + "</album>\n";
}

std::string ClipAlbum(const std::string& name, int clips) {
  std::string text = "<album kind=\"video\" name=\"" + name + "\" field_order=\"0\">\n";
  for (int k = 0; k < clips; ++k)
    text +=
        "<clip path=\"media/clip.mp4\" width=\"640\" height=\"360\" fps=\"25\" audio=\"1\" duration=\"6000\" "
        "start=\"0\" end=\"6000\" />\n";
  return text + "</album>\n";
}

std::string WriteProject(const std::string& folder, const Project& p, const std::string& albums,
                         bool burn = false) {
  std::string text =
      std::string("<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n") +
      "<options tv_system=\"" + (p.pal ? "1" : "0") + "\" crop=\"0\" crop_ratio=\"5\" aspect=\"" +
      std::to_string(p.aspect) + "\" dvd_menu=\"" + (p.menu ? "1" : "0") +
      "\" playback_mode=\"1\" slideshow_after_menu=\"0\" volume_label=\"TABLE\" copies=\"1\" "
      "write=\"1\" burn_to_disc=\"" +
      std::string(burn ? "1" : "0") +
      "\" write_image=\"0\" menu_duration_fixed=\"1\" "
      "menu_duration=\"3\" />\n<disc_menu template=\"19basic.xml\" />\n" +
      albums + "</pictavo_project>\n";
  fs::create_directories(folder);
  if (!fs::exists(folder + "/media"))
    fs::create_directory_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  const std::string path = folder + "/table.r7m";
  std::ofstream(path) << text;
  return path;
}

// Picks the format, ticks the image file with its path and presses Burn now; waits for the end.
std::string Script(Disc disc, const std::string& image) {
  if (disc == Disc::kDvd)
    return "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
           image + "\n" + BurnNow("Burning Photo Album") +
           "wait-window Pictavo 600\nkey Enter\nwait-window \"Burn Page Demo\"\n";
  const char* title = disc == Disc::kVcd ? "Writing Video CD" : "Writing SVCD";
  return std::string(
             "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\n"
             "key Enter\nwait-window \"Burn Page Demo\"\n") +
         (disc == Disc::kSvcd ? "click 1243\nkey Down\nkey Enter\n" : "key Enter\n") +
         "click 1203\nclick 1204\ntype " + image + "\n" + BurnNow(title) +
         "wait-disabled 1186 600\nclick 2\nwait-window \"Burn Page Demo\"\n";
}

int LoggedEstimate(const std::vector<std::string>& log) {
  const std::string prefix = "Estimated disc size: ";
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) return std::atoi(line.c_str() + prefix.size());
  return -1;
}

struct Case {
  Project project;
  std::string albums;
};

// Makes each project's image from the burn page and holds the logged estimate against it.
void CheckEstimates(const std::vector<Case>& cases) {
  std::printf("project               image bytes   estimate MB   ratio\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project.name);
    BurnPageRun run;
    const std::string project = WriteProject(run.Folder() + "/project", c.project, c.albums);
    const bool dvd = c.project.disc == Disc::kDvd;
    const std::string image = run.Folder() + (dvd ? "/out/table.iso" : "/out/table.cue");
    fs::create_directories(run.Folder() + "/out");
    if (!run.Run(Script(c.project.disc, image), {}, project)) {
      std::string tail;
      for (size_t k = run.log.size() > 12 ? run.log.size() - 12 : 0; k < run.log.size(); ++k)
        tail += run.log[k] + "\n";
      ADD_FAILURE() << "the job did not run to its end; the log ends:\n" << tail;
      continue;
    }
    const std::string written = dvd ? image : run.Folder() + "/out/table.bin";
    ASSERT_TRUE(fs::exists(written)) << "no image was written";
    const double bytes = static_cast<double>(fs::file_size(written));
    const int estimate = LoggedEstimate(run.log);
    ASSERT_GT(estimate, 0);
    char row[160];
    std::snprintf(row, sizeof row, "%-20s %12.0f %13d %7.2f\n", c.project.name, bytes, estimate,
                  estimate * 1e6 / bytes);
    std::printf("%s", row);
    EXPECT_GE(estimate * 1e6, bytes) << "the estimate is below the image";
    EXPECT_LE(estimate * 1e6, bytes * 1.25) << "the estimate is more than a quarter above the image";
  }
}

const std::string& Photos() {
  static const std::string album = PhotoAlbum("Photos", Slides(5, 1, 3), false, true);
  return album;
}

}  // namespace

TEST(DiscSizeTable, EstimateIsNeverBelowTheImageAndAtMostAQuarterAbove) {
  const std::string subtitled = PhotoAlbum("Subtitled", Slides(3, 1, 2, true), false, false);
  const std::string stills = PhotoAlbum("Stills", Slides(6, 1, 4), false, false);
  CheckEstimates({
      {{"dvd-pal-mixed", Disc::kDvd, true, 1, true}, Photos() + subtitled + ClipAlbum("Clips", 1)},
      {{"dvd-ntsc-photos", Disc::kDvd, false, 1, true}, Photos()},
      {{"dvd-pal-clips", Disc::kDvd, true, 1, false}, ClipAlbum("Clips", 4)},
      {{"vcd-pal-stills", Disc::kVcd, true, 1, true}, stills + stills},
      {{"svcd-ntsc-mixed", Disc::kSvcd, false, 1, true}, Photos() + ClipAlbum("Clips", 2)},
  });
}

// The album's automatic motion draws a preset at random for each slide as it encodes, so its image
// differs from run to run: these albums name every preset instead, each in turn, and the dearest
// and the cheapest motions have albums of their own.
TEST(DiscSizeTable, EveryMotionIsCountedAtItsCost) {
  std::vector<int> everyMotion;
  for (int preset = 1; preset <= 18; ++preset) everyMotion.push_back(preset);
  const std::string moving = PhotoAlbum("Moving", Slides(18, 1, 5, false, everyMotion), false, true);
  const std::string movingMore =
      PhotoAlbum("More", Slides(10, 1, 5, false, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}), false, true);
  CheckEstimates({
      {{"dvd-pal-long-motion", Disc::kDvd, true, 1, true}, moving},
      {{"dvd-ntsc-wide-mixed", Disc::kDvd, false, 2, true}, movingMore + ClipAlbum("Clips", 3)},
      {{"dvd-pal-corner-pans", Disc::kDvd, true, 1, false},
       PhotoAlbum("Pans", Slides(6, 1, 5, false, {15, 16}), false, false)},
      {{"dvd-ntsc-turns", Disc::kDvd, false, 1, false},
       PhotoAlbum("Turns", Slides(6, 1, 5, false, {17, 18}), false, false)},
  });
}

// Nothing is encoded for a disc that cannot hold the project: the user reads both figures first.
TEST(DiscFitBeforeEncoding, TooManyTitlesOrTooSmallAMediumStopBeforeAnyEncode) {
  const std::string one = PhotoAlbum("One", Slides(1, 1, 1), false, false);
  std::string hundred;
  for (int a = 0; a < 100; ++a) hundred += one;
  struct Case {
    const char* name;
    const char* medium;  // the virtual recorder's disc; burning when it is a blank DVD
    std::string albums;
    const char* box;
    const char* answer;  // the button pressed in the box
    const char* said;    // how the box's text starts
    const char* logged;
  };
  const Case cases[] = {
      {"titles", kWrittenCdRw, hundred, "DVD titles", "key Enter\n",
       "This project has 100 albums, and a DVD holds at most 99 titles",
       "The project has 100 albums, more than the 99 titles of a DVD; nothing was encoded."},
      {"small-medium", "version=1\nmedium=DVD+R\nblank=1\ncapacity=1000\n", one + one, "Disc capacity",
       "click 7\n", "and the disc in the recorder holds 2 MB.",
       "The user stopped before encoding: the disc is too small."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BurnPageRun run(c.medium);
    const bool burn = std::string(c.medium).find("DVD") != std::string::npos;
    const Project shape{c.name, Disc::kDvd, true, 1, true};
    const std::string project = WriteProject(run.Folder() + "/project", shape, c.albums, burn);
    const std::string image = run.Folder() + "/out/fit.iso";
    const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" +
                               std::string(burn ? "" : "click 1203\nclick 1204\ntype " + image + "\n") +
                               BurnNow(c.box) + Shot(std::string("fit-") + c.name, c.box) + c.answer +
                               "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    EXPECT_TRUE(run.Logged(c.logged));
    EXPECT_FALSE(run.Logged("Encode album(photo) no. 1 start..."));
    EXPECT_FALSE(fs::exists(image));
  }
}

// Going on past the question onto a medium too small: the burn says that, not "take another disc".
TEST(DiscFitBeforeEncoding, ABurnOnATooSmallMediumSaysSo) {
  BurnPageRun run("version=1\nmedium=DVD+R\nblank=1\ncapacity=1000\n");
  const Project shape{"small", Disc::kDvd, true, 1, false};
  const std::string project =
      WriteProject(run.Folder() + "/project", shape, PhotoAlbum("One", Slides(2, 1, 2), false, false), true);
  const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" +
                             BurnNow("Disc capacity") + "click 6\nwait-window \"Writing DVD\" 600\n" +
                             Shot("fit-small-medium-burn", "Writing DVD") +
                             "key Enter\nwait-window \"Burning Photo Album\"\nwait-text 2 Close\nclick 2\n"
                             "wait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  EXPECT_TRUE(run.Logged("The user goes on past the disc's capacity."));
  const auto told = std::find_if(run.log.begin(), run.log.end(), [](const std::string& line) {
    return line.rfind("ERROR: The DVD does not fit on the disc in the recorder: it needs ", 0) == 0;
  });
  ASSERT_NE(told, run.log.end());
  EXPECT_NE(told->find("and the disc holds 2 MB."), std::string::npos) << *told;
  for (const std::string& line : run.log)
    EXPECT_EQ(line.find("take another disc"), std::string::npos) << line;
  EXPECT_EQ(run.Medium().find("blank=0"), std::string::npos) << "the disc was written";
}

