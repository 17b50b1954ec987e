// The menu the user designed reaches the disc: a project whose template is not the basic one gets
// its title typed on the disc-menu page's Edit tab, is saved, and is then made into a DVD image
// from the burn page in a run that never opens the disc-menu page. The menu stream's first frame,
// taken from the image by ffmpeg, shows the template's design and the typed title; libdvdread and
// isoinfo find the files where the IFO files say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>
#include <regex>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"
#include "tests/support/dvdwalk/DvdLayout.h"
#include "tests/support/dvdwalk/DvdWalk.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;

// A PAL project of one photo album with the "Vacation" template, the menu on and three seconds a
// page; the title red at the template's place (272, 30 of the 768 x 576 menu).
constexpr const char* kProject = R"(<?xml version="1.0"?>
<pictavo_project format="1" generator="Pictavo">
  <options tv_system="1" crop="0" crop_ratio="5" aspect="1" dvd_menu="1" playback_mode="0"
           slideshow_after_menu="0" volume_label="SUMMER" write="1" burn_to_disc="0" write_image="0"
           menu_duration_fixed="1" menu_duration="3" />
  <disc_menu template="69Vacation.xml">
    <title_font user="1" face="DejaVu Sans" color="#FF0000" size="40" shadow="0" x="272" y="30" />
  </disc_menu>
  <album kind="photo" name="Beach" one="1" two="2" duration_type="0" auto_panzoom="0" music_fade="1">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <slide path="media/beach_landscape.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1" />
    <slide path="media/tower_portrait.jpg" one="-1" two="-1" transition="Dissolve[TransitionLib]" panzoom="-1" />
  </album>
</pictavo_project>
)";

// What the user types over the template's sample title ("Summer Memories").
constexpr const char* kTyped = "Nice 2026";

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
};

// The box of the strongly red pixels of a frame (the title), empty without any.
Box RedBox(const pictavo::test::Picture& frame) {
  Box box{frame.width, frame.height, 0, 0};
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const COLORREF c = frame.At(x, y);
      if (GetRValue(c) > 170 && GetGValue(c) < 80 && GetBValue(c) < 80) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  return box.right > box.left ? box : Box{};
}

// The mean colour of a square of the frame around (x, y).
COLORREF Mean(const pictavo::test::Picture& frame, int x, int y, int half = 4) {
  int r = 0, g = 0, b = 0, n = 0;
  for (int j = y - half; j <= y + half; ++j)
    for (int i = x - half; i <= x + half; ++i, ++n) {
      const COLORREF c = frame.At(i, j);
      r += GetRValue(c);
      g += GetGValue(c);
      b += GetBValue(c);
    }
  return RGB(r / n, g / n, b / n);
}

TEST(DvdMenuDesign, TemplateAndTypedTitleReachTheDiscWithoutTheMenuPage) {
  BurnPageRun run;
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
  const std::string project = run.Folder() + "/summer.r7m";
  std::ofstream(project) << kProject;

  // The disc-menu page: the title clicked in the edit view (538 x 266 for the 768 x 576 menu),
  // its text replaced on the Edit tab; the host saves the project when it closes.
  const std::string design =
      "wait-window \"Burn Page Demo\"\n"
      "click 1132 215 22\n"
      "click 1172\nkey Home\nkey Shift+End\ntype " +
      std::string(kTyped) + "\n" + Shot("menu-design-1-typed");
  ASSERT_TRUE(run.Run(design, {"--page", "menu"}, project));
  EXPECT_TRUE(run.Logged("Demo: project saved 1, template \"69Vacation.xml\""));
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(project.c_str()));
  EXPECT_STREQ(saved.child("pictavo_project").child("disc_menu").attribute("title").value(), kTyped);

  // A new run of the program with the burn page only: the image.
  const std::string image = run.Folder() + "/out/summer.iso";
  const std::string burn =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\n"
      "type " +
      image + "\n" + BurnNow("Pictavo", 180) + "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(burn, {}, project));
  const auto named = std::find_if(run.log.begin(), run.log.end(), [](const std::string& line) {
    return line.rfind("DVD Menu Template Name: 69Vacation.xml , path:", 0) == 0;
  });
  ASSERT_NE(named, run.log.end()) << "no template line";
  EXPECT_EQ(fs::path(named->substr(named->find("path:") + 5)).filename(), "69Vacation.xml") << *named;
  ASSERT_TRUE(fs::exists(image));

  const pictavo::test::DvdLayout layout = pictavo::test::ReadDvdLayout(image);
  EXPECT_TRUE(layout.Agrees()) << Describe(layout);
  pictavo::test::DvdWalk walk;
  ASSERT_EQ(walk.Open(image), "");
  EXPECT_TRUE(walk.FirstPlay().IsMenu(1));

  // The menu's first frame as a viewer sees it.
  const std::string menu = run.Folder() + "/VIDEO_TS.VOB";
  ASSERT_TRUE(pictavo::test::Run(
      {"xorriso", "-osirrox", "on", "-indev", image, "-extract", "/VIDEO_TS/VIDEO_TS.VOB", menu}));
  const std::string png = pictavo::test::SnapshotPath("burn-page-demo-menu-design-2-disc-frame.png");
  ASSERT_TRUE(pictavo::test::Run(
      {"ffmpeg", "-v", "error", "-y", "-i", menu, "-frames:v", "1", "-s", "720x576", "-update", "1", png}));
  pictavo::test::Picture frame;
  ASSERT_TRUE(pictavo::test::ReadPng(png, &frame));
  ASSERT_EQ(frame.width, 720);
  // The template's design: a light sky at the top (the basic template's is navy) and the yellow
  // sun at the left (its centre at 144, 250 of the menu).
  const COLORREF sky = Mean(frame, 24, 16);
  EXPECT_GT(GetRValue(sky), 90) << std::hex << sky;
  EXPECT_GT(GetBValue(sky), 200) << std::hex << sky;
  const COLORREF sun = Mean(frame, 144 * 720 / 768, 250);
  EXPECT_GT(GetRValue(sun), 200) << std::hex << sun;
  EXPECT_GT(GetGValue(sun), 170) << std::hex << sun;
  EXPECT_LT(GetBValue(sun), 130) << std::hex << sun;
  // The typed title, red where it was placed; as wide as "Nice 2026", far narrower than the
  // sample "Summer Memories".
  const Box title = RedBox(frame);
  ASSERT_GT(title.Width(), 0) << "no red title in the menu's first frame";
  EXPECT_NEAR(title.left, 272 * 720 / 768, 8);
  EXPECT_NEAR(title.top, 30, 14);
  EXPECT_GT(title.Width(), 120) << title.left << ".." << title.right;
  EXPECT_LT(title.Width(), 250) << title.left << ".." << title.right;
}

// A PAL project on the basic template, its title as the template places it: centred in the box
// from 64 to 704 of the 768-unit menu.
constexpr const char* kCentredTitleProject = R"(<?xml version="1.0"?>
<pictavo_project format="1">
  <options tv_system="1" crop="0" crop_ratio="5" aspect="1" dvd_menu="1" playback_mode="0"
           slideshow_after_menu="0" volume_label="OMA" write="1" burn_to_disc="0" write_image="0"
           menu_duration_fixed="1" menu_duration="3" />
  <disc_menu template="19basic.xml" />
  <album kind="photo" name="Fest" one="1" two="2" duration_type="0" auto_panzoom="0" music_fade="1">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <slide path="media/beach_landscape.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1" />
  </album>
</pictavo_project>
)";

// The columns, in menu units, of the white title in the band of menu rows [top, bottom) of a
// picture whose menu spans columns [left, right) and starts at row `menuTop`.
Box WhiteTitle(const pictavo::test::Picture& picture, int left, int right, int menuTop, int top, int bottom) {
  const double scale = 768.0 / (right - left);
  Box box{768, 0, -1, 0};
  for (int y = menuTop + static_cast<int>(top / scale); y < menuTop + static_cast<int>(bottom / scale); ++y)
    for (int x = left; x < right; ++x) {
      const COLORREF c = picture.At(x, y);
      // The letters' white, not the lighter grey of the selection's frame around them.
      if (GetRValue(c) > 230 && GetGValue(c) > 230 && GetBValue(c) > 230) {
        box.left = std::min(box.left, static_cast<int>((x - left) * scale));
        box.right = std::max(box.right, static_cast<int>((x + 1 - left) * scale));
      }
    }
  return box.right > box.left ? box : Box{};
}

// The disc shows the typed title where the disc-menu page's preview showed it: typed letter by
// letter over the template's centred title, it stays centred as it grows, on the page and on the
// disc alike.
TEST(DvdMenuDesign, TypedTitleStandsOnTheDiscWhereThePreviewShowsIt) {
  BurnPageRun run;
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
  const std::string project = run.Folder() + "/oma.r7m";
  std::ofstream(project) << kCentredTitleProject;
  const std::string typed = "Anneanne Gül 80 yaşında";

  // The title clicked in the edit view, its text replaced on the Edit tab one letter at a time.
  const std::string preview = pictavo::test::SnapshotPath("burn-page-demo-menu-title-1-preview.png");
  const std::string design =
      "wait-window \"Burn Page Demo\"\nclick 1132 269 40\nclick 1172\nkey Home\n"
      "key Shift+End\ntype " +
      typed + "\nsnapshot \"" + preview + "\" \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(design, {"--page", "menu"}, project));
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(project.c_str()));
  EXPECT_STREQ(saved.child("pictavo_project").child("disc_menu").attribute("title").value(), typed.c_str());

  // The preview: the edit view is the widest run of the navy of the template's top rows (the
  // template list beside it shows the same navy, smaller); the title white in it.
  pictavo::test::Picture page;
  ASSERT_TRUE(pictavo::test::ReadPng(preview, &page));
  const auto navy = [&](int x, int y) {
    const COLORREF c = page.At(x, y);
    return std::abs(GetRValue(c) - 0x0E) < 24 && std::abs(GetGValue(c) - 0x1E) < 24 &&
           std::abs(GetBValue(c) - 0x3A) < 24;
  };
  int left = 0, right = -1, top = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0, run = 0; x < page.width; ++x) {
      run = navy(x, y) ? run + 1 : 0;
      if (run > right - left) left = x - run + 1, right = x + 1, top = y;
    }
  // The run's first row is the view's top.
  while (top > 0 && navy(left + 2, top - 1) && navy(right - 3, top - 1)) --top;
  ASSERT_GT(right - left, 300) << "no menu in the page's snapshot";
  const Box shown = WhiteTitle(page, left, right, top, 36, 104);
  ASSERT_GT(shown.Width(), 0) << "no title in the preview";

  // The disc: the menu's first frame as the TV shows it.
  const std::string image = run.Folder() + "/out/oma.iso";
  ASSERT_TRUE(run.Run(BurnDvdImageScript(image), {}, project));
  ASSERT_TRUE(fs::exists(image));
  const std::string menu = run.Folder() + "/VIDEO_TS.VOB";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VIDEO_TS.VOB", menu));
  const std::string png = pictavo::test::SnapshotPath("burn-page-demo-menu-title-2-disc-frame.png");
  ASSERT_TRUE(pictavo::test::Run(
      {"ffmpeg", "-v", "error", "-y", "-i", menu, "-frames:v", "1", "-s", "768x576", "-update", "1", png}));
  pictavo::test::Picture frame;
  ASSERT_TRUE(pictavo::test::ReadPng(png, &frame));
  const Box disc = WhiteTitle(frame, 0, frame.width, 0, 36, 104);
  ASSERT_GT(disc.Width(), 0) << "no title on the disc";
  std::printf("menu title columns: preview %d..%d, disc %d..%d (menu units)\n", shown.left, shown.right,
              disc.left, disc.right);
  // A pixel of the preview is some two menu units; the disc's edges are softened by the coding.
  EXPECT_NEAR(disc.left, shown.left, 10);
  EXPECT_NEAR(disc.right, shown.right, 10);
  // Both centred in the template's box, as the template places its title.
  EXPECT_NEAR((disc.left + disc.right) / 2, 384, 8);
}

// The Video-CD worker takes the project's template too: the menu segment (the first play item)
// of a Video CD made in a run that never opens the disc-menu page shows the sky and the sun.
TEST(DvdMenuDesign, VideoCdMenuTakesTheProjectsTemplate) {
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
  const std::string project = run.Folder() + "/summer.r7m";
  std::ofstream(project) << kProject;
  const std::string cue = run.Folder() + "/out/SUMMER.CUE";
  fs::create_directories(run.Folder() + "/out");
  const std::string script =
      std::string("wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\n") +
      "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\nclick 1203\nclick 1204\ntype " + cue + "\n" +
      BurnNow("Writing Video CD") + "wait-disabled 1186 420\nclick 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  ASSERT_TRUE(fs::exists(cue));
  // Track 1's file system, then the menu segment's form 2 sectors from the BIN.
  const std::string info =
      pictavo::test::Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(ISO 9660: (\d+) blocks)"))) << info;
  const std::string iso = run.Folder() + "/track1.iso";
  ASSERT_TRUE(pictavo::test::Run({"cd-read", "--mode", "m2f1", "--start", "0", "--number", m[1].str(),
                                  "--cue-file", cue, "--output-file", iso}));
  const std::string listing = pictavo::test::Capture({"isoinfo", "-i", iso, "-l"});
  ASSERT_TRUE(std::regex_search(
      listing, m, std::regex(R"(\s(\d+)\s+[A-Za-z]{3}\s+\d+\s+\d+\s+\[\s*(\d+)\s+\d+\]\s+ITEM0001\.DAT)")))
      << listing;
  const uint64_t size = std::stoull(m[1]), first = std::stoull(m[2]);
  std::ifstream in(fs::path(cue).replace_extension(".BIN"), std::ios::binary);
  const std::string bin((std::istreambuf_iterator<char>(in)), {});
  std::string item;
  for (uint64_t s = first; s < first + (size + 2047) / 2048 && (s + 1) * 2352 <= bin.size(); ++s)
    item.append(bin, s * 2352 + 24, 2324);
  const std::string segment = run.Folder() + "/ITEM0001.DAT";
  std::ofstream(segment, std::ios::binary) << item;
  const std::string png = pictavo::test::SnapshotPath("burn-page-demo-menu-design-3-video-cd-frame.png");
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", segment, "-frames:v", "1", "-s",
                                  "352x288", "-update", "1", png}));
  pictavo::test::Picture frame;
  ASSERT_TRUE(pictavo::test::ReadPng(png, &frame));
  ASSERT_EQ(frame.width, 352);
  const COLORREF sky = Mean(frame, 12, 8, 3);
  EXPECT_GT(GetRValue(sky), 90) << std::hex << sky;
  EXPECT_GT(GetBValue(sky), 200) << std::hex << sky;
  const COLORREF sun = Mean(frame, 144 * 352 / 768, 125, 3);
  EXPECT_GT(GetRValue(sun), 200) << std::hex << sun;
  EXPECT_GT(GetGValue(sun), 170) << std::hex << sun;
  EXPECT_LT(GetBValue(sun), 130) << std::hex << sun;
}

}  // namespace
