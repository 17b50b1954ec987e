// The disc-menu page in the burn page's demonstration host, driven as a user drives it with the
// input script on the headless display: the sample project and a virtual recorder holding an
// audio CD of three tone tracks. The saved project, the log lines and the snapshots show what the
// user met; a second run opens the saved project again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tests/disc/pages/MenuPageRun.h"
#include "tests/support/CommonDialogWords.h"
#include "tests/support/FlatJpeg.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace pictavo::test::comdlg_words;  // the file dialogs speak the user's language

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindow = "Burn Page Demo";
// Points in the option tab strip (control 1140).
constexpr const char* kMusicTab = "68 14";
constexpr const char* kImagesTab = "213 14";
constexpr const char* kNavigatorTab = "394 14";
constexpr const char* kPreviewTab = "498 14";
// Keys of the remote-control pad (control 1145).
constexpr const char* kPadPlay = "51 127";
constexpr const char* kPadRight = "147 71";
constexpr const char* kPadOk = "100 71";
// The tick boxes of the first two rows of the import dialog's track list (control 1021).
constexpr const char* kTrack1Box = "10 27";
constexpr const char* kTrack2Box = "10 44";

// A snapshot of the window whose title holds `window`, or of the whole desktop without one.
std::string Shot(const std::string& name, const char* window = kWindow) {
  const std::string file = "snapshot \"" + pictavo::test::SnapshotPath("disc-menu-" + name + ".png") + "\"";
  return window != nullptr ? file + " \"" + window + "\"\n" : file + "\n";
}

std::string Photo() {
  return std::string(PICTAVO_SOURCE_DIR) + "/samples/media/valley_large.jpg";
}

TEST(DiscMenuPageDemo, ScriptedRunDesignsTheMenuAndKeepsIt) {
  MenuPageRun run;
  std::ostringstream script;
  script << "wait-window \"" << kWindow << "\"\n"
         << Shot("1-opened")
         // Another template, then the title dragged: the Edit tab comes up with its style.
         << "click 1134 80 60\n"
         << "drag 1132 268 31 1132 300 70\n"
         << Shot("2-dragged")
         // Size 40, the next face, the fourth colour of the palette, the shadow switched over.
         << "click 1176\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\ntype 40\n"
         << "click 1174\nkey Down\nkey Enter\n"
         << "click 1184\nwait-window \"\"\nclick 5104\nwait-window \"" << kWindow << "\"\n"
         << "click 1179\n"
         << "click 1295\n"
         << Shot("3-edit")
         // A background picture.
         << "click 1140 " << kImagesTab << "\n"
         << "click 1143\n"
         << WaitWindow(OpenTitle()) << "type " << Photo() << "\nkey Enter\n"
         << WaitGone(OpenTitle()) << "wait-window \"" << kWindow << "\"\n"
         << Shot("4-background")
         // Two tracks of the audio CD, ripped into the music list.
         << "click 1140 " << kMusicTab << "\n"
         << "click 1289\nwait-window \"Import Audio CD Tracks\"\n"
         << "click 1021 " << kTrack1Box << "\nclick 1021 " << kTrack2Box << "\n"
         << Shot("5-import-ticked", "Import Audio CD Tracks") << "click 1282\n"
         << Shot("6-import-ripping", "Import Audio CD Tracks") << "wait-enabled 1286\n"
         << Shot("7-import-ripped", "Import Audio CD Tracks") << "click 1286\n"
         << "wait-gone \"Import Audio CD Tracks\"\nwait-window \"" << kWindow << "\"\n"
         << Shot("8-music")
         // The navigation after an album.
         << "click 1140 " << kNavigatorTab << "\n"
         << "click 1243\nkey Home\nkey Down\nkey Enter\n"
         << Shot("9-navigator")
         // The preview: play, the focus on, OK plays the album.
         << "click 1140 " << kPreviewTab
         << "\n"
         // The preview draws on its own real-time clock and shows no state a window holds (the
         // pad's keys and time are drawn): the pad's keys wait for the menu the log says is
         // shown; the snapshots wait for the lines the renderer logs half-way through the menu's
         // motion and the album's titles (both fade in). What is checked comes from the log.
         << "click 1145 " << kPadPlay << "\n"
         << "wait-line \"" << run.LogPath() << "\" \"Menu preview page 1 of 1\"\n"
         << "wait-line \"" << run.LogPath() << "\" \"Menu preview halfway through its motion\"\n"
         << Shot("10-preview-menu") << "click 1145 " << kPadRight << "\n"
         << "click 1145 " << kPadOk << "\n"
         << "wait-line \"" << run.LogPath() << "\" \"Preview halfway through the titles\"\n"
         << Shot("11-preview-album")
         // Back on the music tab, the first ripped track plays.
         << "click 1140 " << kMusicTab << "\n"
         << "click 1142 40 6\nclick 1303\n"
         << "wait-text 1303 \"Sto&p[00:01/\"\n"
         << Shot("12-music-playing");
  ASSERT_TRUE(run.Run(script.str()));

  // What the user saw: the menu played, then the album OK chose; the Play button's running time.
  EXPECT_TRUE(run.LoggedStart("Menu preview page 1 of 1: 1 albums")) << "the menu did not play";
  EXPECT_TRUE(run.LoggedStart("Preview album \"Sample\" from slide 0")) << "OK played no album";
  // Still playing when the window closed, a second or more in (how much more the machine decides).
  EXPECT_TRUE(run.LoggedStart("Demo: music Play button \"Sto&p[00:0")) << "music preview";
  EXPECT_TRUE(run.Logged("Demo: project saved 1, template \"00party.xml\""));

  // What was saved.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(run.Project().c_str()));
  const pugi::xml_node root = doc.first_child();
  const pugi::xml_node menu = root.child("disc_menu");
  EXPECT_STREQ(menu.attribute("template").value(), "00party.xml");
  std::vector<std::string> music;
  for (const pugi::xml_node& node : menu.children("music"))
    music.push_back(fs::path(node.attribute("abs").value()).filename());
  EXPECT_EQ(music, (std::vector<std::string>{"Track 01.wav", "Track 02.wav"}));
  std::vector<std::string> images;
  for (const pugi::xml_node& node : menu.children("image")) images.push_back(node.attribute("abs").value());
  EXPECT_EQ(images, std::vector<std::string>{Photo()});
  const pugi::xml_node title = menu.child("title_font");
  EXPECT_EQ(title.attribute("user").as_int(), 1);
  EXPECT_EQ(title.attribute("size").as_int(), 40);
  EXPECT_STRNE(title.attribute("face").value(), "");
  // Dragged 32 x 39 pixels in a view of 538 x 266: the title moved right and down.
  EXPECT_GT(title.attribute("x").as_int(), 100);
  EXPECT_GT(title.attribute("y").as_int(), 60);
  const pugi::xml_node options = root.child("options");
  EXPECT_EQ(options.attribute("menu_show_album_index").as_int(), 0);
  EXPECT_EQ(options.attribute("menu_show_title").as_int(), 1);
  EXPECT_EQ(options.attribute("playback_mode").as_int(), 1);

  // Opened again: everything is still there.
  std::ostringstream again;
  again << "wait-window \"" << kWindow << "\"\n"
        << "click 1140 " << kMusicTab << "\n"
        << Shot("13-reopened-music") << "click 1140 " << kImagesTab << "\n"
        << Shot("14-reopened-background") << "click 1140 " << kNavigatorTab << "\n"
        << Shot("15-reopened-navigator") << "drag 1132 300 70 1132 300 70\n"
        << Shot("16-reopened-edit");
  ASSERT_TRUE(run.Run(again.str()));
  EXPECT_TRUE(run.Logged("Demo: project saved 1, template \"00party.xml\""));
  pugi::xml_document reopened;
  ASSERT_TRUE(reopened.load_file(run.Project().c_str()));
  EXPECT_EQ(reopened.first_child().child("disc_menu").child("title_font").attribute("size").as_int(), 40);
  EXPECT_EQ(reopened.first_child().child("options").attribute("playback_mode").as_int(), 1);
}

// Pixels of a snapshot within a few levels of `colour`.
int PixelsNear(const std::string& snapshot, COLORREF colour) {
  pictavo::test::Picture picture;
  if (!pictavo::test::ReadPng(snapshot, &picture)) return -1;
  int near = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const COLORREF p = picture.At(x, y);
      near += std::abs(GetRValue(p) - GetRValue(colour)) <= 8 &&
              std::abs(GetGValue(p) - GetGValue(colour)) <= 8 &&
              std::abs(GetBValue(p) - GetBValue(colour)) <= 8;
    }
  return near;
}

// A background of 14,000 x 14,000 pixels (a 3 MB JPEG) shows at once, where the page froze for
// minutes; a file that is no picture is refused in words; and the picture chosen among several
// is the one the reopened project shows, not merely the first.
// On screens lower than the page (786 x 663 with its host) the host fits the screen and the page
// lays itself out in the room there is: the preview's Play is pressed and the menu plays.
TEST(DiscMenuPageDemo, OnASmallScreenTheHostFitsAndThePreviewPlays) {
  struct Screen {
    const char* size;
    int width, height;
  } screens[] = {{"1024x600", 1024, 600}, {"800x600", 800, 600}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.size);
    MenuPageRun run;
    const std::string shot =
        pictavo::test::SnapshotPath(std::string("disc-menu-small-") + screen.size + ".png");
    std::ostringstream script;
    script << "wait-window \"" << kWindow << "\"\n"
           << "click 1140 " << kPreviewTab << "\n"
           << "click 1145 " << kPadPlay << "\n"
           << "wait-line \"" << run.LogPath() << "\" \"Menu preview page 1 of 1\"\n"
           << "snapshot \"" << shot << "\" \"" << kWindow << "\"\n";
    ASSERT_TRUE(run.Finish(run.Start(script.str(), {{"PICTAVO_DESKTOP", screen.size}})))
        << "a step could not be made";
    EXPECT_TRUE(run.LoggedStart("Menu preview page 1 of 1")) << "the menu did not play";
    pictavo::test::Picture host;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &host));
    EXPECT_LE(host.width, screen.width);
    EXPECT_LE(host.height, screen.height);
  }
}

TEST(DiscMenuPageDemo, BackgroundPicturesShowAtOnceAndTheChoiceIsKept) {
  MenuPageRun run;
  constexpr COLORREF kTeal = RGB(0x20, 0xC0, 0xB0);
  const std::string huge = run.Folder() + "/huge.jpg";
  ASSERT_TRUE(pictavo::test::WriteFlatJpeg(huge, 14000, 14000, kTeal));
  const std::string broken = run.Folder() + "/broken.jpg";
  std::ofstream(broken) << "no picture at all";
  const auto add = [](const std::string& path) {
    return "click 1143\n" + WaitWindow(OpenTitle()) + "type " + path + "\nkey Enter\n" +
           WaitGone(OpenTitle());
  };
  const std::string shown = pictavo::test::SnapshotPath("disc-menu-20-huge-background.png");
  const std::string reopened = pictavo::test::SnapshotPath("disc-menu-23-reopened-chosen.png");
  std::ostringstream script;
  script << "wait-window \"" << kWindow << "\"\n"
         << "click 1140 " << kImagesTab
         << "\n"
         // The valley first, then the huge picture, which the add makes the second row's choice.
         << add(Photo()) << "wait-window \"" << kWindow << "\"\n"
         << add(huge) << "wait-window \"" << kWindow << "\"\n"
         << "snapshot \"" << shown << "\" \"" << kWindow << "\"\n"
         << add(broken) << "wait-window Pictavo\n"
         << Shot("21-not-a-picture", "Pictavo") << "key Enter\nwait-gone Pictavo\n"
         << "wait-window \"" << kWindow << "\"\n"
         << Shot("22-chosen");
  ASSERT_TRUE(run.Run(script.str()));
  EXPECT_GT(PixelsNear(shown, kTeal), 20000) << "the huge picture does not show";
  EXPECT_TRUE(run.Logged("Menu background not added: " + broken + ": not a picture file")) << "refused";

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(run.Project().c_str()));
  std::vector<std::string> images, chosen;
  for (const pugi::xml_node& node : doc.first_child().child("disc_menu").children("image")) {
    images.push_back(node.attribute("abs").value());
    if (node.attribute("chosen").as_int() == 1) chosen.push_back(node.attribute("abs").value());
  }
  EXPECT_EQ(images, (std::vector<std::string>{Photo(), huge}));
  EXPECT_EQ(chosen, std::vector<std::string>{huge});

  // Opened again: the huge picture is the menu's background, not the valley listed after it.
  std::ostringstream again;
  again << "wait-window \"" << kWindow << "\"\n"
        << "click 1140 " << kImagesTab << "\n"
        << "snapshot \"" << reopened << "\" \"" << kWindow << "\"\n";
  ASSERT_TRUE(run.Run(again.str()));
  EXPECT_GT(PixelsNear(reopened, kTeal), 20000) << "the reopened project shows another picture";
}

// A track of 1.2 seconds rips well but is too small for the menu music: the refusal comes up above
// the import dialog, which is modal at the time and stays disabled under it (the script refuses a
// click on its Close button then, as the dialog does), is answered there; the track's row then says
// it was refused (never "Extracted OK"), its file is deleted, and the dialog closes.
TEST(DiscMenuPageDemo, AShortTrackIsRefusedAboveTheImportDialog) {
  MenuPageRun run({90});
  std::ostringstream script;
  script << "wait-window \"" << kWindow << "\"\n"
         << "click 1140 " << kMusicTab << "\n"
         << "click 1289\nwait-window \"Import Audio CD Tracks\"\n"
         << "click 1021 " << kTrack1Box << "\nclick 1282\n"
         << "wait-window \"Invalid File\"\n"
         << Shot("17-short-track-refused", nullptr) << "click 1\nwait-gone \"Invalid File\"\n"
         << "wait-window \"Import Audio CD Tracks\"\nwait-enabled 1286\n"
         << "wait-item 1021 \"Refused, not kept\"\n"
         << "wait-text 1289 \"the music list refused 1 of them\"\n"
         << Shot("18-short-track-ripped", "Import Audio CD Tracks") << "click 1286\n"
         << "wait-gone \"Import Audio CD Tracks\"\nwait-window \"" << kWindow << "\"\n";
  ASSERT_TRUE(run.Run(script.str()));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(run.Project().c_str()));
  EXPECT_FALSE(doc.first_child().child("disc_menu").child("music")) << "the short track was added";
  for (const auto& entry : fs::recursive_directory_iterator(run.Folder()))
    EXPECT_NE(entry.path().extension(), ".wav") << "the refused track's file is kept: " << entry.path();
}

}  // namespace

// Two recorders holding audio CDs, the second picked in the import dialog's list: its track is
// imported, and the first recorder, whose disc fails every read, is not read for it.
TEST(DiscMenuPageDemo, TheImportReadsTheRecorderPickedInItsList) {
  MenuPageRun run;
  pictavo::test::ScratchDir second;
  ASSERT_TRUE(pictavo::test::MakeAudioCdRecorder(second.Path(), pictavo::test::ToneTrackSectors()));
  std::ofstream(run.RecorderFolder() + "/medium.txt", std::ios::app) << "fail_read_at_sector=0\n";
  const pictavo::test::ScopedEnv both("PICTAVO_VIRTUAL_RECORDER",
                                      (run.RecorderFolder() + ":" + second.Path()).c_str());
  std::ostringstream script;
  script << "wait-window \"" << kWindow << "\"\n"
         << "click 1140 " << kMusicTab << "\n"
         << "click 1289\nwait-window \"Import Audio CD Tracks\"\n"
         << "click 1243\nkey Home\nkey Down\nkey Enter\n"
         << "click 1021 " << kTrack1Box << "\nclick 1282\nwait-enabled 1286\n"
         << Shot("19-import-second-recorder", "Import Audio CD Tracks") << "click 1286\n"
         << "wait-gone \"Import Audio CD Tracks\"\nwait-window \"" << kWindow << "\"\n";
  ASSERT_TRUE(run.Run(script.str()));
  EXPECT_FALSE(run.LoggedStart("ERROR")) << "a read failed: the first recorder was read";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(run.Project().c_str()));
  std::vector<std::string> music;
  for (const pugi::xml_node& node : doc.first_child().child("disc_menu").children("music"))
    music.push_back(fs::path(node.attribute("abs").value()).filename());
  EXPECT_EQ(music, std::vector<std::string>{"Track 01.wav"});
}
