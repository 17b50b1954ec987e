// The album options page as a new user meets it in the real program: photos added through the
// file dialog, the "Transition & Music" tab, the music bar's Add button with the sample music, the
// photo duration typed as 3 seconds, the transition-mode bar's "Random from All Transitions" and a
// transition dragged from the list onto the timeline's first photo;
// the saved project holds what the page showed. Snapshot: album-options-program.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "services/LanguageSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class AlbumOptionsEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(AlbumOptionsEndToEndTest, MusicDurationAndRandomTransitionsFromThePage) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/music.mp3")) << "run samples/make-samples.sh";
  const std::string saved = (fs::path(folder.Path()) / "Options.r7m").string();
  const std::string shot = pictavo::test::SnapshotPath("album-options-program.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32789\n"
         << "wait-window Open\n"
         << "type " << media << "\n"
         << "key Enter\n"
         << "click 1120\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         // The second tab of the album sheet: "Transition & Music".
         << "click 1139 190 13\n"
         // The music bar's first button: Add Music.
         << "click 1407 26 14\n"
         << "wait-window Open\n"
         << "type " << media << "/music.mp3\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         // Photo duration 3 s.
         << "click 1099\n"
         << "key Home\n"
         << "key Shift+End\n"
         << "type 3\n"
         // The transition-mode bar's third button: Random from All Transitions.
         << "click 1452 112 8\n"
         // Then "Fade", the list's first transition, dragged onto the first photo of the timeline.
         << "drag 1022 38 20 1406 110 50\n"
         << "snapshot \"" << shot << "\"\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Options - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  const std::string project = ReadText(saved);
  std::smatch album;
  ASSERT_TRUE(std::regex_search(project, album, std::regex(R"(<album kind="photo"[^>]*>)")));
  EXPECT_NE(album.str().find(" two=\"3\""), std::string::npos) << album.str();
  EXPECT_NE(project.find("music.mp3"), std::string::npos);
  // Every slide got a transition picked from the whole list.
  std::regex slide(R"re(<slide [^>]*transition="([^"]*)")re");
  int slides = 0;
  for (auto it = std::sregex_iterator(project.begin(), project.end(), slide); it != std::sregex_iterator();
       ++it) {
    ++slides;
    EXPECT_FALSE((*it)[1].str().empty());
  }
  EXPECT_EQ(slides, 5);
  std::smatch first;
  ASSERT_TRUE(std::regex_search(project, first, slide));
  EXPECT_EQ(first[1].str().rfind("Fade", 0), 0u) << first[1].str();
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
  EXPECT_EQ(picture.width, 1024);
}

// Tab walks the album settings in the order they are laid out, on the page inside the album
// sheet: from the transition duration to the photo duration, whose number is selected to be
// typed over, and Shift+Tab comes back.
TEST_F(AlbumOptionsEndToEndTest, TabMovesFromFieldToFieldOfTheAlbumSettings) {
  const std::string sample = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/sample.r7m";
  ASSERT_TRUE(fs::exists(sample));
  const std::string saved = (fs::path(folder.Path()) / "Tabbed.r7m").string();
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1139 190 13\n"
         << "click 1095\n"
         << "key Tab\n"
         << "type 6\n"
         << "key Tab\n"
         << "key Shift+Tab\n"
         << "key Shift+Tab\n"
         << "type 3\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Tabbed - Talvane Pictavo\"\n"
         << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {sample}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);
  std::smatch album;
  const std::string project = ReadText(saved);
  ASSERT_TRUE(std::regex_search(project, album, std::regex(R"(<album kind="photo"[^>]*>)")));
  EXPECT_NE(album.str().find(" one=\"3\" two=\"6\""), std::string::npos) << album.str();
}

// A duration box takes digits only: "1,5" or "1.5" typed as people write them is no silent 15.
// The box says in a balloon under itself that it took no comma or point, in the language of the
// user's system whatever the program's own, and the project keeps what the box shows.
// Snapshots: album-options-balloon-*.png.
TEST_F(AlbumOptionsEndToEndTest, ADurationBoxSaysWhyItRefusesACommaOrAPoint) {
  const std::string sample = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/sample.r7m";
  ASSERT_TRUE(fs::exists(sample));
  using pictavo::test::kEnglishNumberBalloon;
  using pictavo::test::kGermanNumberBalloon;
  const struct {
    const char* name;
    const char* locale;   // the system's language
    bool chosen;          // the user chose the program's language, else the program took the locale's
    const char* program;  // the program's language file
    const char* typed;
    const char* balloon;
  } kCases[] = {
      {"c-comma", "LC_ALL=C", false, "lang_eng.ini", "1,5", kEnglishNumberBalloon},
      {"de-comma", "LANG=de_DE.UTF-8", false, "lang_deu.ini", "1,5", kGermanNumberBalloon},
      {"de-point", "LC_ALL=de_DE.UTF-8", false, "lang_deu.ini", "1.5", kGermanNumberBalloon},
      {"c-german-program", "LANG=C", true, "lang_deu.ini", "1,5", kEnglishNumberBalloon},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetDword(LANGUAGE_SETTINGS_KEY, "LanguageAuto", c.chosen ? 0 : 1);
    if (c.chosen) SetString(LANGUAGE_SETTINGS_KEY, "LangIniFile", c.program);
    const std::string typedName = "Typed-" + std::string(c.name);
    const std::string saved = (fs::path(folder.Path()) / (typedName + ".r7m")).string();
    const std::string shot =
        pictavo::test::SnapshotPath("album-options-balloon-" + std::string(c.name) + ".png");
    std::ostringstream script;
    script << "wait-window \"sample - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "click 1139 190 13\n"
           << "click 1099\n"
           << "key Home\n"
           << "key Shift+End\n"
           // The balloon stays until the next digit is taken.
           << pictavo::test::RefusedSeparatorSteps(std::string(c.typed, 1), c.typed[1], c.typed + 2,
                                                   "sample - Talvane Pictavo", c.balloon, shot)
           << pictavo::test::SaveAsSteps(
                  saved, typedName + " - Talvane Pictavo",
                  std::string(c.locale).find("de_DE") != std::string::npos ? "Speichern unter" : "Save As")
           << "command 32791\n";
    const pid_t child =
        StartProgram(folder.Path(), {sample}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768", c.locale});
    ASSERT_EQ(WaitForExit(child), 0);
    std::smatch album;
    const std::string project = ReadText(saved);
    ASSERT_TRUE(std::regex_search(project, album, std::regex(R"(<album kind="photo"[^>]*>)")));
    EXPECT_NE(album.str().find(" two=\"15\""), std::string::npos) << album.str();
    // The language the program spoke.
    pictavo::registry::FlushAllHives();
    EXPECT_EQ(QueryText(LANGUAGE_SETTINGS_KEY, "LangIniFile"), c.program);
  }
}

// Two plug-ins exporting the same transitions (one plug-in's file twice, under two names): the
// gallery names each twin with its plug-in, so the user sees which of the two they pick.
TEST_F(AlbumOptionsEndToEndTest, TwinTransitionsOfTwoPluginsShowTheirPlugin) {
  const std::string sample = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/sample.r7m";
  ASSERT_TRUE(fs::exists(sample)) << "run samples/make-samples.sh";
  const fs::path plugin = fs::path(getenv("PICTAVO_BIN_DIR")) / "Transition/Extras.so";
  // In the build's snapshot folder: asked for before the program copy stands in for the build.
  const std::string shot = pictavo::test::SnapshotPath("album-options-twin-transitions.png");
  pictavo::test::ProgramCopy program(folder.Path());
  fs::copy_file(plugin, fs::path(program.Own("Transition")) / "Twin.so");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1139 190 13\n"  // Transition & Music
         << "wait-item 1022 \"Interlace (Extras)\"\n"
         << "wait-item 1022 \"Interlace (Twin)\"\n"
         << "wait-item 1022 \"Shutter (Twin)\"\n"
         << "wait-no-item 1022 \"Dissolve (\"\n"  // a name of its own shows no group
         << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
         << "command 32791\n";
  EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {sample}, script.str())), 0);
}

// The transition gallery's context menu from the keyboard: Shift+F10 opens it on the picked
// transition and A ("Apply to &all photos of current album") gives it to every slide.
TEST_F(AlbumOptionsEndToEndTest, TheGalleryMenusLetterAppliesTheTransitionToAllPhotos) {
  const std::string sample = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/sample.r7m";
  ASSERT_TRUE(fs::exists(sample)) << "run samples/make-samples.sh";
  const std::string saved = (fs::path(folder.Path()) / "Trip.r7m").string();
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "click 1139 190 13\n"  // Transition & Music
         << "click-item 1022 \"Push Left\"\n"
         << "key Shift+F10\n"
         << "key A\n"
         << "key Ctrl+S\n"
         << "command 32791\n";
  EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {sample}, script.str())), 0);
  const std::string text = ReadText(saved);
  const std::regex transition(R"re(<slide [^>]*transition="([^"]*)")re");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), transition); it != std::sregex_iterator();
       ++it)
    names.push_back((*it)[1].str());
  EXPECT_EQ(names, std::vector<std::string>(5, "Push Left[TransitionLib]")) << text;
}

// A song of the user's that happens to be called default.mp3 is the user's music, not the
// program's placeholder: the next song added joins it instead of pushing it out without a word.
TEST_F(AlbumOptionsEndToEndTest, AUsersOwnDefaultMp3StaysWhenMoreMusicIsAdded) {
  const fs::path media = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media";
  ASSERT_TRUE(fs::exists(media / "music.mp3")) << "run samples/make-samples.sh";
  fs::create_directory_symlink(media, fs::path(folder.Path()) / "media");
  const std::string mine = folder.Write("home/Music/default.mp3", ReadText((media / "music.mp3").string()));
  const std::string project = folder.Write(
      "Songs.r7m",
      "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
      "  <options tv_system=\"1\" aspect=\"1\" />\n"
      "  <album kind=\"photo\" name=\"Songs\" one=\"1\" two=\"3\" duration_type=\"1\" auto_panzoom=\"0\" "
      "music_fade=\"0\" background=\"#000000\">\n"
      "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" "
      "transition=\"Fade[TransitionLib]\" "
      "panzoom=\"-1\" />\n"
      "  </album>\n</pictavo_project>\n");
  const std::string saved = (fs::path(folder.Path()) / "TwoSongs.r7m").string();
  std::ostringstream script;
  script << "wait-window \"Songs - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1139 190 13\n";
  for (const std::string& song : {mine, (media / "music.mp3").string()})
    script << "click 1407 26 14\n"
           << "wait-window Open\n"
           << "type " << song << "\n"
           << "key Enter\n"
           << "wait-gone Open\n"
           << "wait-window \"Songs - Talvane Pictavo\"\n";
  script << pictavo::test::SaveAsSteps(saved, "TwoSongs - Talvane Pictavo") << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);
  std::vector<std::string> songs;
  const std::string text = ReadText(saved);
  const std::regex music(R"re(<music [^>]*abs="([^"]*)")re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), music); it != std::sregex_iterator(); ++it)
    songs.push_back((*it)[1].str());
  EXPECT_EQ(songs, (std::vector<std::string>{mine, (media / "music.mp3").string()})) << text;
}
