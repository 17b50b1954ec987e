// Projects whose media are not where the project file says, opened through the program's windows
// on the headless display: media on a drive that is not mounted are listed and stay in the
// project, so Save writes it whole; a project written on Windows and copied from a FAT stick
// finds its files whatever case their names have now.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TripProject.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class ProjectMediaTest : public RegistryFixture {
 protected:
  std::string Log() const { return CGeneralSettings::DefaultTempFolder().Str() + "/zel.log"; }
  int Run(const std::string& project, const std::string& script) {
    return WaitForExit(StartProgram(folder.Path(), {project}, script));
  }
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The drive with the photos, music and clip is not mounted: the list names every file, the
// album keeps its slides (drawn as photos that cannot be shown), Save writes the project, and
// with the drive back the saved file holds all it held.
TEST_F(ProjectMediaTest, MediaAwayAreListedKeptAndSavedWhole) {
  const std::string trip = folder / "Trip";
  const pictavo::test::TripProject project(trip);
  const std::string whole = pictavo::test::DescribeProject(project.File(), trip);
  ASSERT_EQ(whole.rfind("missing 0\n", 0), 0u) << whole;
  project.TakeMediaAway();
  const std::string list = folder / "missing.txt";
  const std::string listShot = pictavo::test::SnapshotPath("project-media-away-list.png");
  const std::string mainShot = pictavo::test::SnapshotPath("project-media-away-main.png");
  std::ostringstream script;
  script << "wait-window \"Missing files list\" 60\n"
         << "snapshot \"" << listShot << "\" \"Missing files list\"\n"
         << "click 1259\n"  // Save the list
         << "wait-window \"Save As\"\n"
         << "type " << list << "\n"
         << "key Enter\n"
         << "wait-file \"" << list << "\"\n"
         << "wait-window \"Missing files list\"\n"
         << "click 1\n"  // OK
         << "wait-window \"trip - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << mainShot << "\" \"trip - Talvane Pictavo\"\n"
         << "key Ctrl+S\n"
         << "wait-line \"" << Log() << "\" \"Save project file: " << project.File() << "\"\n"
         << "command 32791\n";
  ASSERT_EQ(Run(project.File(), script.str()), 0);
  EXPECT_EQ(ReadText(list), project.MediaNames());
  project.BringMediaBack();
  EXPECT_EQ(pictavo::test::DescribeProject(project.File(), trip), whole);
  pictavo::test::Picture shot;
  EXPECT_TRUE(pictavo::test::ReadPng(listShot, &shot));
  EXPECT_TRUE(pictavo::test::ReadPng(mainShot, &shot));
}

// TRIP.R7M as Windows wrote it, its folder copied from a FAT stick that keeps names in capitals:
// every slide and the music are found (no list of missing files), and Save writes where they are.
TEST_F(ProjectMediaTest, AWindowsProjectFromAFatStickOpensWhole) {
  const std::string trip = folder / "TRIP";
  fs::create_directories(trip + "/MEDIA");
  const std::pair<const char*, const char*> kCopies[] = {{"beach_landscape.jpg", "IMG_0002.JPG"},
                                                         {"tower_portrait.jpg", "IMG_0003.JPG"},
                                                         {"bars_small.jpg", "IMG_0004.JPG"},
                                                         {"music.mp3", "MUSIC.MP3"}};
  for (const auto& [from, to] : kCopies)
    fs::copy_file(pictavo::test::SampleMedia(from), trip + "/MEDIA/" + to);
  const std::string file = trip + "/TRIP.R7M";
  std::ofstream(file) << R"(<?xml version="1.0"?>
<pictavo_project format="1" generator="Pictavo">
  <album kind="photo" name="Trip" one="2" two="4">
    <music path="MEDIA\Music.mp3" abs="E:\TRIP\MEDIA\Music.mp3" length="24000" trim_start="0" trim_end="24000" start="0" />
    <slide path="Media\img_0002.jpg" abs="E:\TRIP\Media\img_0002.jpg" two="5" transition="Fade[TransitionLib]" />
    <slide abs="E:\TRIP\Media\img_0003.jpg" one="3" />
    <slide path="media\IMG_0004.JPG" abs="E:\TRIP\media\IMG_0004.JPG">
      <text x="40" y="470" width="688" height="60" range="0"><content>Home again</content></text>
    </slide>
  </album>
</pictavo_project>
)";
  const std::string shot = pictavo::test::SnapshotPath("project-from-windows-main.png");
  std::ostringstream script;
  script << "wait-window \"TRIP - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << shot << "\" \"TRIP - Talvane Pictavo\"\n"
         << "key Ctrl+S\n"
         << "wait-line \"" << Log() << "\" \"Save project file: " << file << "\"\n"
         << "command 32791\n";
  ASSERT_EQ(Run(file, script.str()), 0);
  const std::string saved = ReadText(file);
  for (const char* name : {"IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG", "MUSIC.MP3"})
    EXPECT_NE(saved.find("abs=\"" + trip + "/MEDIA/" + name + "\""), std::string::npos) << name << "\n"
                                                                                        << saved;
  EXPECT_EQ(saved.find("E:\\"), std::string::npos) << saved;
  EXPECT_EQ(pictavo::test::DescribeProject(file, trip),
            "missing 0\n"
            "album Trip\n"
            " title 0 10 \n"
            " durations 2 4 type 1 cover -1 current -1\n"
            " music MEDIA/MUSIC.MP3 0-24000/24000 at 0\n"
            " slide MEDIA/IMG_0002.JPG -1 5 Fade[TransitionLib] panzoom -1 rotate 0 subtitle \"\"\n"
            " slide MEDIA/IMG_0003.JPG 3 -1  panzoom -1 rotate 0 subtitle \"\"\n"
            " slide MEDIA/IMG_0004.JPG -1 -1  panzoom -1 rotate 0 subtitle \"\"\n"
            "  object at 40,470 688x60 text \"Home again\" Arial 36 FFFFFF\n");
}

// trip.r7m on the desk is a link to the project in its own folder, and the desk holds other
// files under the project's media names: the program reads and saves the project's own media,
// the link stays a link, and the file it leads to names them relative to where it lies.
TEST_F(ProjectMediaTest, SavedThroughALinkTheProjectKeepsItsOwnMedia) {
  const std::string trip = folder / "Trip";
  const pictavo::test::TripProject project(trip);
  const std::string whole = pictavo::test::DescribeProject(project.File(), trip);
  ASSERT_EQ(whole.rfind("missing 0\n", 0), 0u) << whole;
  const std::string desk = folder / "Desk";
  fs::create_directories(desk + "/media");
  for (const char* name : {"beach.jpg", "tower.jpg", "bars.jpg", "star.jpg"})
    fs::copy_file(pictavo::test::SampleMedia("bars_small.jpg"), desk + "/media/" + name);
  const std::string link = desk + "/trip.r7m";
  fs::create_symlink(project.File(), link);
  std::ostringstream script;
  script << "wait-window \"trip - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "key Ctrl+S\n"
         << "wait-line \"" << Log() << "\" \"Save project file: " << link << "\"\n"
         << "command 32791\n";
  ASSERT_EQ(Run(link, script.str()), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  const std::string saved = ReadText(project.File());
  for (const char* name : {"beach.jpg", "tower.jpg", "bars.jpg", "star.jpg", "music.mp3", "clip.mp4"})
    EXPECT_NE(saved.find("path=\"media/" + std::string(name) + "\""), std::string::npos) << name << "\n"
                                                                                         << saved;
  EXPECT_EQ(saved.find("Desk"), std::string::npos) << saved;
  EXPECT_EQ(pictavo::test::DescribeProject(project.File(), trip), whole);
  EXPECT_EQ(pictavo::test::DescribeProject(link, trip), whole);
}

// Music the project names that became a folder is there, but as no file: the list of missing
// files says so, on screen and in the list saved from it.
TEST_F(ProjectMediaTest, MusicThatBecameAFolderIsSaidToBeOne) {
  const std::string trip = folder / "Trip";
  const pictavo::test::TripProject project(trip);
  const std::string music = project.Media() + "/second.mp3";
  fs::remove(music);
  fs::create_directories(music);
  const std::string list = folder / "missing.txt";
  const std::string shot = pictavo::test::SnapshotPath("project-music-folder-list.png");
  std::ostringstream script;
  script << "wait-window \"Missing files list\" 60\n"
         << "snapshot \"" << shot << "\" \"Missing files list\"\n"
         << "click 1259\n"  // Save the list
         << "wait-window \"Save As\"\n"
         << "type " << list << "\n"
         << "key Enter\n"
         << "wait-file \"" << list << "\"\n"
         << "wait-window \"Missing files list\"\n"
         << "click 1\n"  // OK
         << "wait-window \"trip - Talvane Pictavo\"\n"
         << "command 32791\n";
  ASSERT_EQ(Run(project.File(), script.str()), 0);
  EXPECT_EQ(ReadText(list), music + " (a folder, not a file)\r\n");
  pictavo::test::Picture picture;
  EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture));
}

// The menu picture the project chose cannot be drawn (gone, or damaged since it was added): said
// as the project opens, naming the picture and that the template's background is used instead;
// a picture that is gone is listed with the missing files first.
TEST_F(ProjectMediaTest, AnUnusableMenuPictureIsSaidAsTheProjectOpens) {
  struct Case {
    const char* what;
    bool there;  // a damaged file; else none
  };
  for (const Case& c : {Case{"damaged", true}, Case{"gone", false}}) {
    SCOPED_TRACE(c.what);
    const std::string picture = folder / (std::string(c.what) + " menu.jpg");
    if (c.there) std::ofstream(picture) << "not a picture\n";
    const std::string project = folder / "menu.r7m";
    std::ofstream(project)
        << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
           "  <options tv_system=\"1\" dvd_menu=\"1\" />\n"
           "  <disc_menu template=\"19basic.xml\">\n    <image path=\""
        << c.what << " menu.jpg\" chosen=\"1\" />\n  </disc_menu>\n</pictavo_project>\n";
    const std::string shot =
        pictavo::test::SnapshotPath(std::string("unusable-menu-picture-") + c.what + ".png");
    std::ostringstream script;
    if (!c.there) script << "wait-window \"Missing files list\" 60\nclick 1\n";
    script << "wait-window \"Talvane Pictavo\" 60\n"
           << "wait-text 65535 \"background picture " << picture << " cannot be shown\"\n"
           << "wait-text 65535 \"template's own background is used instead\"\n"
           << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
           << "key Enter\n"
           << "wait-window \"menu - Talvane Pictavo\"\n"
           << "wait-gone Splash 30\n"
           << "command 32791\n";
    EXPECT_EQ(Run(project, script.str()), 0);
    EXPECT_TRUE(fs::exists(shot));
    fs::remove(picture);
  }
}
