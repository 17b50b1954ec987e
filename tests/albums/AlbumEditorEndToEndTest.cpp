// The album editor as a new user meets it: the real program, no project, Organize > Add Photos
// through the file dialog with the whole sample folder chosen; an album named after the folder
// holds the photos; one is rotated and one removed; the project is
// saved, a new one made, the saved one opened again and saved once more: both files hold the
// same slides in the same order and rotation. On the way the photo list goes to details through its
// context menu from the keyboard and back to thumbnails with the mouse. Snapshots land under
// build/bin/test-output/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

struct Saved {
  std::vector<std::string> albums;
  std::vector<std::pair<std::string, int>> slides;  // file name, rotation
};

// The albums' names and the slides' files and rotations, in file order.
Saved ReadProject(const std::string& path) {
  Saved saved;
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex element(R"(<(album|slide)\s([^>]*)>)");
  auto attribute = [](const std::string& attrs, const std::string& name) {
    std::smatch m;
    const std::regex one("(^|\\s)" + name + R"x(="([^"]*)")x");
    return std::regex_search(attrs, m, one) ? m[2].str() : std::string();
  };
  for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator();
       ++it) {
    const std::string attrs = (*it)[2];
    if ((*it)[1] == "album") {
      saved.albums.push_back(attribute(attrs, "name"));
    } else {
      const std::string rotate = attribute(attrs, "rotate");
      saved.slides.emplace_back(fs::path(attribute(attrs, "abs")).filename().string(),
                                rotate.empty() ? 0 : std::stoi(rotate));
    }
  }
  return saved;
}

int ColourfulPixels(const pictavo::test::Picture& picture, const RECT& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = picture.At(x, y);
      const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      if (std::max({r, g, b}) - std::min({r, g, b}) > 80) ++count;
    }
  return count;
}

// A project of three photo albums, Alpha, Bravo and Charlie, one photo each.
std::string WriteThreeAlbums(const fs::path& folder, const std::string& media) {
  const std::string project = (folder / "Three.r7m").string();
  std::ofstream out(project);
  out << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n";
  for (const char* name : {"Alpha", "Bravo", "Charlie"})
    out << "  <album kind=\"photo\" name=\"" << name << "\" current=\"-1\">\n    <slide path=\"" << media
        << "/beach_landscape.jpg\" abs=\"" << media << "/beach_landscape.jpg\" />\n  </album>\n";
  out << "</pictavo_project>\n";
  return project;
}

class AlbumEditorEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(AlbumEditorEndToEndTest, AddRotateRemoveSaveAndReopen) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  const std::string saved = (fs::path(folder.Path()) / "Edited.r7m").string();
  const std::string again = (fs::path(folder.Path()) / "Again.r7m").string();
  const std::string added = pictavo::test::SnapshotPath("album-editor-added.png");
  const std::string edited = pictavo::test::SnapshotPath("album-editor-edited.png");
  const std::string reopened = pictavo::test::SnapshotPath("album-editor-reopened.png");
  const std::string details = pictavo::test::SnapshotPath("album-editor-details.png");
  const std::string thumbnails = pictavo::test::SnapshotPath("album-editor-thumbnails-again.png");
  // Thumbnail cells of the photo list in its client coordinates: 116 pixels apart, one row.
  auto cell = [](int n) { return std::to_string(56 + 116 * n) + " 45"; };
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << pictavo::test::AddPhotoFolderSteps(media, "Untitled - Talvane Pictavo") << "snapshot \"" << added
         << "\"\n"
         // Rotate the second photo a quarter turn clockwise.
         << "click 1022 " << cell(1) << "\n"
         << "command 32855\n"
         // Remove the third.
         << "click 1022 " << cell(2) << "\n"
         << "command 32853\n"
         // Drag the first photo onto the third.
         << "drag 1022 " << cell(0) << " 1022 " << cell(2) << "\n"
         << "snapshot \"" << edited
         << "\"\n"
         // Details from the keyboard: the first slide, then the menu key's twin, the last item.
         << "key Home\n"
         << "key Shift+F10\n"
         << "key Up\n"
         << "key Enter\n"
         << "snapshot \"" << details
         << "\"\n"
         // Back to thumbnails with the mouse: the list's context menu, the item above Details.
         << "rclick 1022 200 40\n"
         << "key Up\n"
         << "key Up\n"
         << "key Enter\n"
         << "snapshot \"" << thumbnails << "\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Edited - Talvane Pictavo\"\n"
         << "command 57600\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "key Ctrl+O\n"
         << "wait-window Open\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-window \"Edited - Talvane Pictavo\"\n"
         << "snapshot \"" << reopened << "\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << again << "\n"
         << "key Enter\n"
         << "wait-file \"" << again << "\"\n"
         << "wait-window \"Again - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  const Saved first = ReadProject(saved);
  EXPECT_EQ(first.albums, std::vector<std::string>({"media"}));
  const std::vector<std::pair<std::string, int>> expected = {
      // The first photo, dropped on the third, lands before it.
      {"beach_landscape.jpg", 90},
      {"bars_small.jpg", 0},
      {"valley_large.jpg", 0},
      {"wide_panorama.jpg", 0}};
  EXPECT_EQ(first.slides, expected);
  const Saved second = ReadProject(again);
  EXPECT_EQ(second.albums, first.albums);
  EXPECT_EQ(second.slides, first.slides);
  for (const std::string& shot : {added, edited, details, thumbnails, reopened}) {
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
    EXPECT_EQ(picture.width, 1024);
  }
  // Where the third and fourth tiles stand the loaded thumbnails are colourful; the details rows
  // there hold only text.
  for (const auto& [shot, tiles] : {std::pair(edited, true), {details, false}, {thumbnails, true}}) {
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
    EXPECT_EQ(ColourfulPixels(picture, RECT{490, 300, 700, 335}) > 2000, tiles) << shot;
  }
}

// Right-clicks in the album list while the first album is selected: the menu's commands act on the
// album under the pointer, and the question before a delete names it.
TEST_F(AlbumEditorEndToEndTest, TheAlbumListMenuActsOnTheAlbumRightClicked) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  const std::string project = WriteThreeAlbums(folder.Path(), media);
  const std::string saved = (fs::path(folder.Path()) / "Two.r7m").string();
  const std::string question = pictavo::test::SnapshotPath("album-delete-question.png");
  // Album cards are 80 pixels high: the second and third cards' middles.
  std::ostringstream script;
  script << "wait-window \"Three - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1072 120 40\n"
         // Property of Album on the second card: the dialog shows its name.
         << "rclick 1072 120 120\n"
         << "key Down\nkey Down\nkey Down\nkey Enter\n"
         << "wait-window \"Album Properties\"\n"
         << "wait-text 1196 Bravo\n"
         << "key Escape\n"
         << "wait-gone \"Album Properties\"\n"
         << "wait-window \"Three - Talvane Pictavo\"\n"
         << "click 1072 120 40\n"
         // Delete Album on the third card: the question names it; Enter is No, Yes deletes it.
         << "rclick 1072 120 200\n"
         << "key Down\nkey Down\nkey Enter\n"
         << "wait-window delete the album \"Charlie\"?\n"
         << "snapshot \"" << question << "\" \"delete the album\"\n"
         << "key Enter\n"
         << "wait-gone \"delete the album\"\n"
         << "wait-window \"Three - Talvane Pictavo\"\n"
         << "rclick 1072 120 200\n"
         << "key Down\nkey Down\nkey Enter\n"
         << "wait-window delete the album \"Charlie\"?\n"
         << "click 1\n"  // Yes
         << "wait-gone \"delete the album\"\n"
         << "wait-window \"Three - Talvane Pictavo\"\n"
         << pictavo::test::SaveAsSteps(saved, "Two - Talvane Pictavo") << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);
  EXPECT_EQ(ReadProject(saved).albums, std::vector<std::string>({"Alpha", "Bravo"}));
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(question, &picture)) << question;
}

// Albums dragged in the album list: a drop on a card puts the album before it, a drop on the
// empty space below the last card makes it the last one, and Escape during a drag leaves the
// order alone. Cards are 80 pixels high; the list is taller than three.
TEST_F(AlbumEditorEndToEndTest, AnAlbumDroppedBelowTheLastCardBecomesTheLast) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  const std::string project = WriteThreeAlbums(folder.Path(), media);
  const std::string last = (fs::path(folder.Path()) / "Last.r7m").string();
  const std::string before = (fs::path(folder.Path()) / "Before.r7m").string();
  const std::string dragged = pictavo::test::SnapshotPath("album-list-dropped-last.png");
  std::ostringstream script;
  script << "wait-window \"Three - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         // Alpha onto the empty space below Charlie. Each press lands away from the one before,
         // so that none makes a double click.
         << "drag 1072 120 40 1072 120 290\n"
         << "snapshot \"" << dragged << "\"\n"
         << pictavo::test::SaveAsSteps(last, "Last - Talvane Pictavo")
         // Bravo, now the first, onto Alpha's card, the third.
         << "drag 1072 200 30 1072 120 200\n"
         // Charlie, now the first card (from 190 to 270 on the desktop), held over the
         // empty space, then Escape before the release.
         << "press-at 60 250\nmove-at 60 280\nmove-at 60 330\nmove-at 60 480\n"
         << "key Escape\nrelease-at 60 480\n"
         << pictavo::test::SaveAsSteps(before, "Before - Talvane Pictavo") << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);
  EXPECT_EQ(ReadProject(last).albums, std::vector<std::string>({"Bravo", "Charlie", "Alpha"}));
  EXPECT_EQ(ReadProject(before).albums, std::vector<std::string>({"Charlie", "Bravo", "Alpha"}));
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(dragged, &picture)) << dragged;
}

namespace {

// A project of one photo album, Rome, of three photos.
std::string WriteRome(const fs::path& folder, const std::string& media) {
  const std::string project = (folder / "rome.r7m").string();
  std::ofstream out(project);
  out << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
      << "  <album kind=\"photo\" name=\"Rome\" current=\"-1\">\n";
  for (const char* photo : {"beach_landscape.jpg", "bars_small.jpg", "valley_large.jpg"})
    out << "    <slide path=\"" << media << "/" << photo << "\" abs=\"" << media << "/" << photo << "\" />\n";
  out << "  </album>\n</pictavo_project>\n";
  return project;
}

// The slides a saved project holds, as xmllint counts them; "malformed" when it cannot read it.
std::string SlidesIn(const std::string& file) {
  if (!pictavo::test::Run({"xmllint", "--noout", file})) return "malformed";
  std::string count = pictavo::test::Capture({"xmllint", "--xpath", "count(//slide)", file});
  while (!count.empty() && count.back() == '\n') count.pop_back();
  return count;
}

}  // namespace

// Remove All Photos asks first, by each road to it (Organize menu, its keys, the photo list's
// context menu), and nothing is lost to a stray key: Escape leaves the question up, Enter is No,
// No keeps the album; only Yes empties it.
TEST_F(AlbumEditorEndToEndTest, RemoveAllPhotosAsksAndEnterKeepsThem) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  // Each road three times (the last time answered Yes). The context menu is opened on another
  // photo each time: two right clicks on one spot in a row are a double click.
  struct Road {
    const char* name;
    std::string steps[3];
  };
  const auto context = [](int cell) {
    return "rclick 1022 " + std::to_string(56 + 116 * cell) +
           " 45\nkey Down\nkey Down\nkey Down\nkey Enter\n";
  };
  const Road kRoads[] = {
      {"menu", {"command 32854\n", "command 32854\n", "command 32854\n"}},  // Organize > Remove All Photos
      {"keys",
       {"key Alt+G\nkey P\n", "key Alt+G\nkey P\n", "key Alt+G\nkey P\n"}},  // Or&ganize, Remove All &Photos
      {"context-menu", {context(0), context(1), context(2)}},                // its third item
  };
  const std::string question =
      "wait-window \"Talvane Pictavo\"\nwait-text 65535 \"Every slide of the album \"\"Rome\"\"\"\n";
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    const fs::path here = fs::path(folder.Path()) / road.name;
    fs::create_directories(here);
    const std::string project = WriteRome(here, media);
    const std::string kept = (here / "Kept.r7m").string();
    const std::string emptied = (here / "Emptied.r7m").string();
    const std::string shot =
        pictavo::test::SnapshotPath(std::string("remove-all-photos-") + road.name + ".png");
    fs::remove(shot);
    std::ostringstream script;
    script << "wait-window \"rome - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << road.steps[0] << question << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
           << "key Escape\n"  // nothing: the question stays
           << "wait-text 65535 Rome\n"
           << "key Enter\n"  // No, the default
           << "wait-window \"rome - Talvane Pictavo\"\n"
           << road.steps[1] << question << "click 7\n"  // No
           << "wait-window \"rome - Talvane Pictavo\"\n"
           << pictavo::test::SaveAsSteps(kept, "Kept - Talvane Pictavo") << road.steps[2] << question
           << "click 6\n"  // Yes
           << "wait-window \"Kept - Talvane Pictavo\"\n"
           << pictavo::test::SaveAsSteps(emptied, "Emptied - Talvane Pictavo") << "command 32791\n";
    const pid_t child = StartProgram(here, {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
    ASSERT_EQ(WaitForExit(child), 0);
    EXPECT_EQ(SlidesIn(kept), "3") << "Escape, Enter or No lost photos";
    EXPECT_EQ(SlidesIn(emptied), "0") << "Yes left photos";
    EXPECT_EQ(ReadProject(emptied).albums, std::vector<std::string>({"Rome"})) << "the album itself stays";
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}
