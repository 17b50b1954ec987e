// The burn page makes the disc's figure on a worker as soon as it is shown: the status line counts
// the photos measured, the page takes clicks and keys meanwhile, and the figure it then shows is
// the one the burn checks against, made for the project as it is when it comes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"

namespace {

using namespace burnpage;

constexpr const char* kShown = "The burn page shows the disc's estimate: ";

// How a project's slides show: seconds standing, seconds of the fade into each (0: they cut), and
// their pan and zoom as the project file says it.
struct SlideShow {
  int seconds = 2;
  int fade = 1;
  int panzoom = -1;
};

// A PAL DVD project of `photos` slides, each a link of its own to one of the sample photos (so as
// many distinct photos), shown as `show` says, no menu.
std::string LinkedPhotoProject(const std::string& folder, int photos, SlideShow show = {}) {
  static const char* const kPhotos[] = {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg",
                                        "bars_small.jpg", "wide_panorama.jpg"};
  fs::create_directories(folder + "/photos");
  std::string slides;
  for (int k = 0; k < photos; ++k) {
    const std::string link = folder + "/photos/photo" + std::to_string(k) + ".jpg";
    fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/" + kPhotos[k % 5], link);
    slides += "<slide path=\"" + link + "\" one=\"" + std::to_string(show.fade) + "\" two=\"" +
              std::to_string(show.seconds) + "\" transition=\"Fade[TransitionLib]\" panzoom=\"" +
              std::to_string(show.panzoom) + "\" />\n";
  }
  const std::string path = folder + "/linked.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "<options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"0\" "
         "playback_mode=\"1\" slideshow_after_menu=\"0\" volume_label=\"LINKED\" copies=\"1\" "
         "write=\"1\" burn_to_disc=\"0\" write_image=\"0\" />\n"
         "<disc_menu template=\"19basic.xml\" />\n"
         "<album kind=\"photo\" name=\"Linked\" one=\"1\" two=\""
      << show.seconds << "\" duration_type=\"0\" auto_panzoom=\"0\">\n"
      << "<title enabled=\"0\" duration=\"0\">-</title>\n"
         "<credits enabled=\"0\" duration=\"0\">-</credits>\n"
      << slides << "</album>\n</pictavo_project>\n";
  return path;
}

// An ffmpeg on the run's PATH whose first measuring run (a frame checksum) waits until `file`
// exists, five minutes at most; every other run is the real ffmpeg.
void StandInFfmpegHeldUntil(const std::string& folder, const std::string& file) {
  const std::string bin = folder + "/bin";
  fs::create_directories(bin);
  std::ofstream(bin + "/ffmpeg")
      << "#!/bin/sh\ncase \"$*\" in *framecrc*) ;; *) exec /usr/bin/ffmpeg \"$@\";; esac\n"
         "if mkdir '"
      << folder << "/first' 2>/dev/null; then\n  i=0\n  while [ ! -e '" << file
      << "' ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i+1)); done\nfi\n"
         "exec /usr/bin/ffmpeg \"$@\"\n";
  fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
}

// What the page told the status line of the estimate, in order.
std::vector<std::string> Shown(const BurnPageRun& run) {
  std::vector<std::string> shown;
  for (const std::string& line : run.log)
    if (line.rfind(kShown, 0) == 0) shown.push_back(line.substr(std::string(kShown).size()));
  return shown;
}

// The figures of a figure text in bytes: the megabytes it needs about (rounded up) and at least
// (rounded down); -1 for a figure not there.
struct Said {
  double most = -1, least = -1;
};
double Megabytes(const std::string& text, const std::string& after) {
  const size_t at = text.find(after);
  if (at == std::string::npos) return -1;
  std::string digits;
  for (size_t k = at + after.size();
       k < text.size() && (std::isdigit(text[k]) || text[k] == ',' || text[k] == '.'); ++k)
    if (text[k] != ',') digits += text[k];
  while (!digits.empty() && digits.back() == '.') digits.pop_back();
  return digits.empty() ? -1 : std::stod(digits) * 1048576.0;
}
Said FiguresOf(const std::string& text) {
  return {Megabytes(text, "needs about "), Megabytes(text, "at least ")};
}

// The megabytes of the burn's logged estimate as the user reads them ("12", "2.9").
std::string BurnsFigure(const BurnPageRun& run) {
  char shown[32] = {};
  unsigned long long upper = 0, least = 0;
  for (const std::string& line : run.log)
    if (std::sscanf(line.c_str(), "Estimated disc size: %31[0-9.,] MB (%llu bytes, at least %llu)", shown,
                    &upper, &least) == 3)
      return shown;
  return {};
}

}  // namespace

// While the sample is measured the page takes clicks: the TV tab opens and cropping is ticked (a
// change of the project nothing is told of, written as it is clicked). The first measuring run of
// ffmpeg is held until then, so the measure started for the project before the change ends after
// it: its figure is dropped, the project measured again, and the one figure shown is the one the
// burn then checks against.
TEST(DiscFigurePageDemo, ThePageAnswersWhileItMeasuresAndAChangedProjectGetsItsOwnFigure) {
  BurnPageRun run;
  const std::string project = LinkedPhotoProject(run.Folder() + "/project", 60);
  const std::string changed = run.Folder() + "/changed.png";
  // The first measuring run waits for the snapshot taken after the change (five minutes at most).
  StandInFfmpegHeldUntil(run.Folder(), changed);
  const pictavo::test::ScopedEnv path("PATH", (run.Folder() + "/bin:" + std::getenv("PATH")).c_str());
  std::ofstream(run.Folder() + "/file") << "a file, not a folder";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n"
      "wait-text 100 \"Measuring a sample of the photos for the disc's size\" 120\n" +
      Shot("figure-measuring") + "click 1138 " + kTvTab +
      "\nclick 1296\nwait-enabled 1053\n"
      "snapshot \"" +
      changed + "\" \"Burn Page Demo\"\nwait-text 100 \"needs about\" 300\n" + Shot("figure-changed") +
      // The burn stops at the image's folder, after its figure is logged.
      "click 1203\nclick 1204\ntype " + run.Folder() + "/file/image.iso\n" + BurnNow("Pictavo") +
      "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  const std::vector<std::string> shown = Shown(run);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.front().rfind("Measuring a sample of the photos for the disc's size: ", 0), 0u)
      << shown.front();
  std::vector<std::string> figures;
  for (const std::string& text : shown)
    if (text.find("needs about") != std::string::npos) figures.push_back(text);
  ASSERT_EQ(figures.size(), 1u) << "the figure of the project before the change was shown";
  EXPECT_NE(figures[0].find("; measured on 48 of its 60 photos, the others counted at their mean."),
            std::string::npos)
      << figures[0];
  const std::string burns = BurnsFigure(run);
  ASSERT_FALSE(burns.empty());
  EXPECT_NE(figures[0].find("This DVD needs about " + burns + " MB by the estimate"), std::string::npos)
      << figures[0] << " against the burn's " << burns;
  // The burn took the page's figure: nothing was measured again for it.
  EXPECT_FALSE(
      run.Logged("The disc size estimate's worker gave no figure; it is made here from what is known."));
}

// Projects of the same photos small enough to make their images: the figure the page shows before
// Burn now holds the image the job writes, which lies between the least it says and what it needs
// about, and not far under the latter. Slides whose custom motion was chosen but never placed stand
// still in the video, and slides of a second cut together cost more a second than standing ones.
TEST(DiscFigurePageDemo, TheFigureShownHoldsTheImageOfTheProject) {
  struct Row {
    const char* name;
    int photos;
    SlideShow show;
    double most;  // what it needs about is at most this many times the image
  };
  const Row rows[] = {
      // 48 of its 50 photos measured, the others counted at their mean.
      {"fades", 50, {2, 1, -1}, 1.6},
      {"custom-unplaced", 12, {2, 1, -2}, 1.6},
      {"one-second-cuts", 24, {1, 0, -1}, 1.6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BurnPageRun run;
    const std::string project = LinkedPhotoProject(run.Folder() + "/project", row.photos, row.show);
    const std::string image = run.Folder() + "/out/linked.iso";
    const std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nwait-text 100 \"needs about\" "
        "300\n" +
        Shot(std::string("figure-shown-") + row.name) + "click 1203\nclick 1204\ntype " + image + "\n" +
        BurnNow("Burning Photo Album") +
        "wait-window Pictavo 600\nkey Enter\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    std::string figure;
    for (const std::string& text : Shown(run))
      if (text.find("needs about") != std::string::npos) figure = text;
    ASSERT_FALSE(figure.empty());
    if (row.photos > 48)
      EXPECT_NE(figure.find("; measured on 48 of its " + std::to_string(row.photos) +
                            " photos, the others counted at their mean."),
                std::string::npos)
          << figure;
    ASSERT_TRUE(fs::exists(image));
    const double bytes = static_cast<double>(fs::file_size(image));
    const Said said = FiguresOf(figure);
    ASSERT_GT(said.most, 0) << figure;
    ASSERT_GT(said.least, 0) << figure;
    std::printf("%s: image %.0f bytes, needs about %.0f (%.2f), at least %.0f (%.2f)\n", row.name, bytes,
                said.most, said.most / bytes, said.least, said.least / bytes);
    EXPECT_LE(bytes, said.most) << figure << " against an image of " << bytes << " bytes";
    EXPECT_LE(said.most, row.most * bytes) << figure << " against an image of " << bytes << " bytes";
    EXPECT_GE(bytes, said.least) << figure << " against an image of " << bytes << " bytes";
    EXPECT_NE(figure.find("needs about " + BurnsFigure(run) + " MB"), std::string::npos);
  }
}
