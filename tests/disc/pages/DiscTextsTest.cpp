// What the user typed reaches the disc as typed: an album's text edited on the disc-menu page's
// Edit tab is kept in the project (saved, shown again when the project is opened again) and
// drawn on the disc's menu; a slide's subtitle with characters that subtitle tools read as markup
// comes back whole from the disc's subpicture. The disc is an image made from the burn page;
// ffmpeg takes the pictures from it (the subtitle in the colours the disc gives it), tesseract
// reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/DiscSubtitle.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;

// A PAL project of one photo album with the "Vacation" template, the menu on and three seconds a
// page; the first slide carries the subtitle.
constexpr const char* kProject = R"(<?xml version="1.0"?>
<pictavo_project format="1" generator="Pictavo">
  <options tv_system="1" crop="0" crop_ratio="5" aspect="1" dvd_menu="1" playback_mode="0"
           slideshow_after_menu="0" volume_label="TEXTS" write="1" burn_to_disc="0" write_image="0"
           menu_duration_fixed="1" menu_duration="3" />
  <disc_menu template="69Vacation.xml" />
  <album kind="photo" name="Beach holidays in the south" one="1" two="3" duration_type="0" auto_panzoom="0"
         music_fade="1">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <slide path="media/bars_small.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1">
      <subtitle>Première ligne &amp; &lt;deux&gt; "Été"</subtitle>
    </slide>
    <slide path="media/tower_portrait.jpg" one="-1" two="-1" transition="Dissolve[TransitionLib]" panzoom="-1" />
  </album>
</pictavo_project>
)";

// What the slide's subtitle reads.
constexpr const char* kSubtitle = "Première ligne & <deux> \"Été\"";
// What the user types over the album's name on the menu.
constexpr const char* kAlbumText = "Plage & <soleil>";
// A point of album 1's text in the edit view's client area (560, 146 of the 768 x 576 menu).
constexpr const char* kAlbumTextPoint = "232 71";

// Tesseract's reading of a picture (French, one block of lines), blanks squeezed, ends trimmed.
std::string Read(const std::string& png) {
  const std::string text =
      pictavo::test::Capture({"env", "OMP_THREAD_LIMIT=1", "tesseract", png, "-", "-l", "fra", "--psm", "6"});
  std::string squeezed;
  for (const char c : text) {
    const char blank = (c == '\n' || c == '\t' || c == '\f') ? ' ' : c;
    if (blank == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += blank;
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  return squeezed;
}

TEST(DiscTexts, AlbumTextAndSubtitleReachTheDiscAsTyped) {
  BurnPageRun run;
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
  const std::string project = run.Folder() + "/texts.r7m";
  std::ofstream(project) << kProject;

  // The disc-menu page: the album's text clicked in the edit view (album 1's text at 412, 126 of
  // the 768 x 576 menu), its wording replaced on the Edit tab; the host saves when it closes.
  const std::string design = "wait-window \"Burn Page Demo\"\nclick 1132 " + std::string(kAlbumTextPoint) +
                             "\nclick 1172\nkey Home\nkey Shift+End\ntype " + kAlbumText + "\n" +
                             Shot("texts-1-album-typed");
  ASSERT_TRUE(run.Run(design, {"--page", "menu"}, project));
  EXPECT_TRUE(run.Logged("Demo: project saved 1, template \"69Vacation.xml\""));
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(project.c_str()));
  const pugi::xml_node album = saved.child("pictavo_project").child("album");
  EXPECT_STREQ(album.attribute("menu_text").value(), kAlbumText);
  EXPECT_STREQ(album.attribute("name").value(), "Beach holidays in the south");

  // Opened again: the album's text on the menu is the typed one.
  const std::string reopen = "wait-window \"Burn Page Demo\"\nclick 1132 " + std::string(kAlbumTextPoint) +
                             "\nwait-text 1172 \"" + kAlbumText + "\" 30\n" + Shot("texts-2-reopened");
  ASSERT_TRUE(run.Run(reopen, {"--page", "menu"}, project));

  // The image, from the burn page in a run of its own.
  const std::string image = run.Folder() + "/out/texts.iso";
  ASSERT_TRUE(run.Run(BurnDvdImageScript(image), {}, project));
  ASSERT_TRUE(fs::exists(image));

  // The menu's first frame: album 1's text box, its white letters black on white for the reader.
  const std::string menu = run.Folder() + "/VIDEO_TS.VOB";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VIDEO_TS.VOB", menu));
  const std::string frame = pictavo::test::SnapshotPath("burn-page-demo-texts-3-disc-menu.png");
  ASSERT_TRUE(pictavo::test::Run(
      {"ffmpeg", "-v", "error", "-y", "-i", menu, "-frames:v", "1", "-s", "720x576", "-update", "1", frame}));
  const std::string albumText = run.Folder() + "/album-text.png";
  ASSERT_TRUE(
      pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", frame, "-vf",
                          "crop=300:60:380:114,format=gray,lut=y='if(gt(val,220),0,255)',scale=iw*3:ih*3",
                          "-update", "1", albumText}));
  EXPECT_EQ(Read(albumText), kAlbumText);

  // The album's subtitle in the disc's own colours over a black frame, as the viewer sees it;
  // made dark on light for the reader.
  const std::string title = run.Folder() + "/VTS_01_1.VOB", ifo = run.Folder() + "/VTS_01_0.IFO";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VTS_01_1.VOB", title));
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VTS_01_0.IFO", ifo));
  const std::string shown = pictavo::test::SnapshotPath("burn-page-demo-texts-4-disc-subtitle.png");
  ASSERT_TRUE(pictavo::test::DiscSubtitleAsShown(title, ifo, 720, 576, shown)) << "no subtitle on the disc";
  const std::string subtitle = run.Folder() + "/subtitle.png";
  ASSERT_TRUE(
      pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", shown, "-vf",
                          "crop=720:120:0:440,format=gray,lut=y='if(gt(val,128),0,255)',scale=iw*2:ih*2",
                          "-frames:v", "1", "-update", "1", subtitle}));
  EXPECT_EQ(Read(subtitle), kSubtitle);
}

}  // namespace
