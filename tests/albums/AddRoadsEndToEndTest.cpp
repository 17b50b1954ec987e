// What the roads that add files leave out, in the real program on the headless display: files
// dropped from the desktop, folders dropped with and without their subfolders, and a folder added
// with the file browser's "Add to Album". Each add ends in one message that names every file it
// did not take and why (the log keeps the same lines); what it took is in the saved project.
// Snapshots land under build/bin/test-output/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kAlbumList = 1072;
constexpr const char* kMain = "Untitled - Talvane Pictavo";

constexpr const char* kNotAPhoto = "not a photo of a supported type (JPEG, TIFF, BMP, PCX, PNG)";
constexpr const char* kNeither =
    "not a photo or video clip of a supported type (photos: JPEG, TIFF, BMP, PCX, PNG)";
constexpr const char* kClipInFolder = "a video clip: clips go into a video album (Organize, Add Video Clips)";

class AddRoadsEndToEndTest : public RegistryFixture {
 protected:
  std::string Log() const {
    std::string all;
    for (const std::string& line : ReadProgramLog(CGeneralSettings::DefaultTempFolder().Str()))
      all += line + "\n";
    return all;
  }
  // A file of `bytes` at `path`, its folders made.
  static std::string File(const fs::path& path, const std::string& bytes = "not a picture") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string Photo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::copy_file(fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media/bars_small.jpg", path);
    return path.string();
  }
  // The file names of the slides of a saved project, in order.
  static std::vector<std::string> Slides(const std::string& project) {
    std::ifstream in(project);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> names;
    static const std::regex slide(R"re(<slide\s[^>]*\babs="([^"]*)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), slide); it != std::sregex_iterator(); ++it)
      names.push_back(fs::path((*it)[1].str()).filename().string());
    return names;
  }
  // The steps to the end of an add's message, snapshot `shot` of it: the message is up once the
  // log says it is told (the walk before it lets the windows answer, the main window too).
  std::string Message(const std::string& shot) const {
    const std::string log = (fs::path(folder.Path()) / "home/Documents/Talvane Pictavo/zel.log").string();
    return "wait-line \"" + log + "\" \"Told what was not added\"\n" +
           "wait-window \"Talvane Pictavo\"\nsnapshot \"" + shot +
           "\" \"Talvane Pictavo\"\nkey Enter\nwait-window \"" + kMain + "\"\n";
  }
};

}  // namespace

TEST_F(AddRoadsEndToEndTest, EveryRoadNamesWhatItDidNotTake) {
  const fs::path home = fs::path(folder.Path()) / "home";
  // Dropped one by one: a photo, and what a camera card or a phone holds beside photos.
  const std::string taken = Photo(home / "drop/IMG_0001.JPG");
  std::vector<std::string> refused;
  for (const char* name : {"anim.gif", "pic.webp", "IMG_0002.HEIC", "shot.avif", "IMG_0001.CR2", "notes.txt"})
    refused.push_back(File(home / "drop" / name));
  const std::string song = File(home / "drop/song.mp3");
  // A phone's folder: photos of a kind not supported and a clip.
  const std::string heicA = File(home / "phone/IMG_1001.HEIC"), heicB = File(home / "phone/IMG_1002.heic");
  const std::string mov = File(home / "phone/IMG_1003.MOV");
  // A folder whose photos all lie in a subfolder, dropped without "Include photos of sub-directory".
  Photo(home / "nested/2026/inner.jpg");
  // A folder the file browser adds with "Add to Album": a photo and a picture of another kind.
  const std::string browsed = Photo(home / "Pictures/Trip/beach.jpg");
  const std::string gif = File(home / "Pictures/Trip/map.gif");

  const std::string saved = (fs::path(folder.Path()) / "Roads.r7m").string();
  const std::vector<std::string> shots = {pictavo::test::SnapshotPath("add-roads-files.png"),
                                          pictavo::test::SnapshotPath("add-roads-phone.png"),
                                          pictavo::test::SnapshotPath("add-roads-nested.png"),
                                          pictavo::test::SnapshotPath("add-roads-browser.png")};
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop " << kAlbumList << " 60 60 \"" << taken << "\"";
  for (const std::string& path : refused) script << " \"" << path << "\"";
  script << " \"" << song << "\"\n"
         << Message(shots[0])
         // The phone's folder, Yes to its question.
         << "drop " << kAlbumList << " 60 60 \"" << (home / "phone").string() << "\"\n"
         << "wait-window \"Add photos of a directory\"\nkey Enter\n"
         << Message(shots[1])
         // The nested folder, Yes with the box left unticked.
         << "drop " << kAlbumList << " 60 60 \"" << (home / "nested").string() << "\"\n"
         << "wait-window \"Add photos of a directory\"\nkey Enter\n"
         << Message(shots[2])
         // Home, Pictures in the browser; Trip (the second tile) right-clicked: "Add to Album".
         << "click-item 1020 Home\n"
         << "dblclick-item 1073 Pictures\n"
         << "click-item 1073 Trip\n"
         << "rclick 1073 127 40\n"
         << "key Down\nkey Down\nkey Down\nkey Enter\n"
         << Message(shots[3]) << pictavo::test::SaveAsSteps(saved, "Roads - Talvane Pictavo")
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();

  const std::string log = Log();
  struct Told {
    std::string path;
    std::string reason;
  };
  std::vector<Told> told;
  for (const std::string& path : refused) told.push_back({path, kNeither});
  told.push_back({song, "music: add it on the album's \"Transition & Music\" page or from the file browser"});
  told.push_back({heicA, kNotAPhoto});
  told.push_back({heicB, kNotAPhoto});
  told.push_back({mov, kClipInFolder});
  told.push_back({(home / "nested/2026").string(),
                  "a folder: its photos are added with \"Include photos of sub-directory\" ticked"});
  told.push_back({gif, kNotAPhoto});
  for (const Told& t : told)
    EXPECT_NE(log.find("Not added or not readable: " + t.path + ": " + t.reason), std::string::npos)
        << t.path << "\n"
        << log;
  EXPECT_EQ(log.find("Not added or not readable: " + taken), std::string::npos) << log;
  // The photos taken: the dropped one, and the browsed folder's.
  EXPECT_EQ(Slides(saved), (std::vector<std::string>{"IMG_0001.JPG", "beach.jpg"}));
  for (const std::string& shot : shots) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

// No to the question a folder with subfolders asks adds nothing of it, on each road from the file
// browser's list: the folder's tile dragged onto the photo list, and its menu's "Add to Album".
// The album keeps the one photo it had.
TEST_F(AddRoadsEndToEndTest, NoToTheFolderQuestionAddsNothingOnEveryRoad) {
  const fs::path home = fs::path(folder.Path()) / "home";
  const std::string kept = Photo(home / "drop/keep.jpg");
  Photo(home / "Pictures/Trip/top.jpg");
  Photo(home / "Pictures/Trip/2026/inner.jpg");
  const std::string saved = (fs::path(folder.Path()) / "Refused.r7m").string();
  const std::string shot = pictavo::test::SnapshotPath("add-roads-no.png");
  const std::string question = "wait-window \"Add photos of a directory\"\n";
  const std::string no =
      "click 2\nwait-gone \"Add photos of a directory\"\nwait-window \"" + std::string(kMain) + "\"\n";
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop " << kAlbumList << " 60 60 \"" << kept << "\"\n"
         << "wait-item 1022 0001\n"
         // Home, Pictures in the browser; Trip is the second tile.
         << "click-item 1020 Home\n"
         << "dblclick-item 1073 Pictures\n"
         << "click-item 1073 Trip\n"
         << "drag 1073 127 40 1022 300 200\n"
         << question << no << "rclick 1073 127 40\n"
         << "key Down\nkey Down\nkey Down\nkey Enter\n"
         << question << no << "snapshot \"" << shot << "\"\n"
         << pictavo::test::SaveAsSteps(saved, "Refused - Talvane Pictavo") << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  EXPECT_EQ(Slides(saved), (std::vector<std::string>{"keep.jpg"}));
}
