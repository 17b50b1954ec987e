// An album's name and subtitle font in the real program, as a user meets them.
//
// Album Properties writes what the user changed and nothing else: a subtitle size of 50 (past the
// box's 16..36) is shown as stored and stays 50 when the album is only renamed, the default of new albums keeps its size,
// and OK with nothing changed leaves the project unchanged (Exit asks nothing).
//
// Characters no installed font draws are told for album names as for the other texts: a project
// that brings an album name and a title with such a character names them in the log as it opens,
// the title box and the Album Properties name box show the balloon, and a new album's name typed
// with one shows it too; every name is kept whole. Snapshots: album-name-*-balloon.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "services/LanguageSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kAlbumList = 1072, kNameEdit = 1196, kSheetTabs = 1139, kTitleText = 1172;
constexpr const char* kBalloon = "No font on this computer can draw";
// An emoji newer than the emoji face: no face draws it.
constexpr const char* kNoFace = "\U0001FAE9";

std::string Project(const std::string& name, const std::string& title, int subtitleSize) {
  return "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" aspect=\"1\" />\n"
         "  <album kind=\"photo\" name=\"" +
         name +
         "\" one=\"1\" two=\"1\" duration_type=\"1\" auto_panzoom=\"0\" music_fade=\"0\" "
         "background=\"#000000\">\n"
         "    <subtitle_font file=\"\" charset=\"Western\" size=\"" +
         std::to_string(subtitleSize) +
         "\"/>\n"
         "    <title enabled=\"1\" color=\"#FFFFFF\" background=\"#102040\" size=\"48\" duration=\"5\">" +
         title +
         "</title>\n"
         "    <credits enabled=\"0\" duration=\"5\">End</credits>\n"
         "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" "
         "transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
         "  </album>\n</pictavo_project>\n";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DWORD DefaultSubtitleSize() {
  DWORD type = 0;
  Bytes data;
  if (!QueryRaw(kAppKey + "\\SubtitleFont", "FontSize", type, data) || data.size() != 4) return 0;
  DWORD size = 0;
  std::copy(data.begin(), data.end(), reinterpret_cast<BYTE*>(&size));
  return size;
}

class AlbumNameEndToEndTest : public RegistryFixture {
 protected:
  void SetUp() override {
    const fs::path media = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media";
    ASSERT_TRUE(fs::exists(media / "beach_landscape.jpg")) << "run samples/make-samples.sh";
    fs::create_directory_symlink(media, folder / "media");
    SetDword(LANGUAGE_SETTINGS_KEY, "LanguageAuto", 0);
    SetString(LANGUAGE_SETTINGS_KEY, "LangIniFile", "lang_eng.ini");
  }
};

}  // namespace

TEST_F(AlbumNameEndToEndTest, AlbumPropertiesKeepWhatTheUserLeftAlone) {
  SetDword(kAppKey + "\\SubtitleFont", "FontSize", 24);
  const std::string project = folder.Write("Oma.r7m", Project("Oma", "Title", 50));
  // OK on what the dialog showed: nothing changed, so Exit closes without a question.
  std::ostringstream untouched;
  untouched << "wait-window \"Oma - Talvane Pictavo\" 60\n"
            << "wait-gone Splash 30\n"
            << "dblclick " << kAlbumList << " 120 40\n"
            << "wait-window \"Album Properties\"\n"
            << "wait-text 1223 50\n"
            << "wait-text " << kNameEdit << " Oma\n"
            << "key Enter\n"
            << "wait-gone \"Album Properties\"\n"
            << "wait-window \"Oma - Talvane Pictavo\"\n"
            << "command 32791\n";
  pid_t child = StartProgram(folder.Path(), {project}, untouched.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  // A question about changes nobody made would keep the program open.
  ASSERT_EQ(WaitForExit(child, 120), 0) << "Exit asked about changes nobody made";
  pictavo::registry::FlushAllHives();
  EXPECT_EQ(DefaultSubtitleSize(), 24u);

  // Renamed only: the size past the box's range stays, in the album and in the default.
  const std::string saved = folder / "Renamed.r7m";
  std::ostringstream renamed;
  renamed << "wait-window \"Oma - Talvane Pictavo\" 60\n"
          << "wait-gone Splash 30\n"
          << "dblclick " << kAlbumList << " 120 40\n"
          << "wait-window \"Album Properties\"\n"
          << "wait-text " << kNameEdit << " Oma\n"
          << "click " << kNameEdit << "\nkey Home\nkey Shift+End\ntype Trip\n"
          << "key Enter\n"
          << "wait-gone \"Album Properties\"\n"
          << "wait-window \"Oma - Talvane Pictavo\"\n"
          << pictavo::test::SaveAsSteps(saved, "Renamed - Talvane Pictavo") << "command 32791\n";
  child = StartProgram(folder.Path(), {project}, renamed.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);
  const std::string text = ReadText(saved);
  EXPECT_NE(text.find("name=\"Trip\""), std::string::npos) << text;
  std::smatch font;
  ASSERT_TRUE(std::regex_search(text, font, std::regex(R"(<subtitle_font [^>]*>)"))) << text;
  EXPECT_NE(font.str().find("size=\"50\""), std::string::npos) << font.str();
  pictavo::registry::FlushAllHives();
  EXPECT_EQ(DefaultSubtitleSize(), 24u);
}

TEST_F(AlbumNameEndToEndTest, NamesAndTextsThatCameWithAProjectAreToldLikeTypedOnes) {
  if (!pictavo::test::Capture({"fc-list", ":charset=1fae9", "family"}).empty())
    GTEST_SKIP() << "a face here draws U+1FAE9: nothing to tell";
  const std::string name = std::string("Oma ") + kNoFace;
  const std::string typed = std::string("Reise ") + kNoFace;
  const std::string project = folder.Write("Faces.r7m", Project(name, std::string("Hallo ") + kNoFace, 24));
  const std::string saved = folder / "Told.r7m";
  const std::string titleShot = pictavo::test::SnapshotPath("album-name-title-balloon.png");
  const std::string propertiesShot = pictavo::test::SnapshotPath("album-name-properties-balloon.png");
  const std::string newShot = pictavo::test::SnapshotPath("album-name-new-balloon.png");
  std::ostringstream script;
  // One balloon at a time: the title box is on a page that stays hidden until the last step.
  script << "wait-window \"Faces - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         // The album's name, as the project brought it, in its properties.
         << "dblclick " << kAlbumList << " 120 40\n"
         << "wait-window \"Album Properties\"\n"
         << "wait-window \"" << kBalloon << "\"\n"
         << "snapshot \"" << propertiesShot << "\"\n"
         << "wait-window \"Album Properties\"\n"
         << "key Escape\n"
         << "wait-gone \"Album Properties\"\n"
         << "wait-gone \"" << kBalloon << "\"\n"
         << "wait-window \"Faces - Talvane Pictavo\"\n"
         // A new album named with the character, from the album list's menu.
         << "rclick " << kAlbumList << " 120 40\n"
         << "key Down\nkey Enter\n"
         << "wait-window \"Album Name\"\n"
         << "type " << typed << "\n"
         << "wait-window \"" << kBalloon << "\"\n"
         << "snapshot \"" << newShot << "\"\n"
         << "wait-window \"Album Name\"\n"
         << "key Enter\n"
         << "wait-gone \"Album Name\"\n"
         << "wait-gone \"" << kBalloon << "\"\n"
         << "wait-window \"Faces - Talvane Pictavo\"\n"
         // The first album's title as the project brought it, on the theme page's title box.
         << "click " << kAlbumList << " 120 40\n"
         << "click " << kSheetTabs << " 300 13\n"
         << "click " << kTitleText << "\n"
         << "wait-window \"" << kBalloon << "\"\n"
         << "snapshot \"" << titleShot << "\"\n"
         << "wait-window \"Faces - Talvane Pictavo\"\n"
         << pictavo::test::SaveAsSteps(saved, "Told - Talvane Pictavo") << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  // The log names what the project brought as it opened, and the typed name once; what the
  // boxes showed again is not logged twice.
  const std::vector<std::string> lines = ReadProgramLog(folder / "home/Documents/Talvane Pictavo");
  auto count = [&](const std::string& what) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("No installed font draws these characters of the " + what) != std::string::npos &&
             line.find("(U+1FAE9)") != std::string::npos;
    });
  };
  EXPECT_EQ(count("album name"), 2);
  EXPECT_EQ(count("album title of \"" + name + "\""), 1);
  EXPECT_EQ(count("album title"), 1);
  // Nothing is lost: both names are saved whole.
  const std::string text = ReadText(saved);
  EXPECT_NE(text.find("name=\"" + name + "\""), std::string::npos) << text;
  EXPECT_NE(text.find("name=\"" + typed + "\""), std::string::npos) << text;
  for (const std::string& shot : {titleShot, propertiesShot, newShot}) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}
