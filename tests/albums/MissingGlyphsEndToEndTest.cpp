// A title with characters no installed face draws, typed on the theme page of the real program:
// the balloon under the title's box names them where the user typed, the log names them once, and
// the saved project keeps the title whole. Korean has a face and is not among them.
// Snapshot: missing-glyphs-<language>-balloon.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

constexpr int kSheetTabs = 1139, kTitleText = 1172;

constexpr const char* kProject =
    "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
    "  <options tv_system=\"1\" aspect=\"1\" />\n"
    "  <album kind=\"photo\" name=\"Oma\" one=\"1\" two=\"1\" duration_type=\"1\" auto_panzoom=\"0\" "
    "music_fade=\"0\" background=\"#000000\">\n"
    "    <title enabled=\"1\" color=\"#FFFFFF\" background=\"#102040\" size=\"48\" "
    "duration=\"5\">Title</title>\n"
    "    <credits enabled=\"0\" duration=\"5\">End</credits>\n"
    "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "  </album>\n</pictavo_project>\n";

// Korean, which a face draws, then an emoji newer than the emoji face, which none does.
constexpr const char* kTyped = "우리 가족 \U0001FAE9 2026";

struct Language {
  const char* file;  // the language file the program speaks
  const char* tag;
  const char* said;  // the balloon's first words in that language
};
const Language kLanguages[] = {{"lang_eng.ini", "en", "No font on this computer can draw"},
                               {"lang_deu.ini", "de", "Keine Schrift auf diesem Computer"}};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MissingGlyphsEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(MissingGlyphsEndToEndTest, TheBalloonAndTheLogNameWhatNoFaceDrawsAndTheTitleIsKept) {
  if (!pictavo::test::Capture({"fc-list", ":charset=1fae9", "family"}).empty())
    GTEST_SKIP() << "a face here draws U+1FAE9: nothing to tell";
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  fs::create_directory_symlink(media, folder / "media");
  const fs::path log = folder / "home/Documents/Talvane Pictavo/zel.log";

  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    SetDword(LANGUAGE_SETTINGS_KEY, "LanguageAuto", 0);
    SetString(LANGUAGE_SETTINGS_KEY, "LangIniFile", language.file);
    const std::string project = folder.Write(std::string("Oma-") + language.tag + ".r7m", kProject);
    const std::string saved = folder / (std::string("Typed-") + language.tag + ".r7m");
    const std::string window = std::string("Oma-") + language.tag + " - Talvane Pictavo";
    const std::string shot =
        pictavo::test::SnapshotPath(std::string("missing-glyphs-") + language.tag + "-balloon.png");
    std::ostringstream script;
    script << "wait-window \"" << window << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "click " << kSheetTabs << " 300 13\n"
           << "click " << kTitleText << "\nkey Home\nkey Shift+End\n"
           << "type " << kTyped << "\n"
           << "wait-window \"" << language.said << "\"\n"
           << "snapshot \"" << shot << "\"\n"
           << "wait-line \"" << log.string() << "\" \"U+1FAE9\"\n"
           << "wait-window \"" << window << "\"\n"
           << pictavo::test::SaveAsSteps(saved, std::string("Typed-") + language.tag + " - Talvane Pictavo")
           << "command 32791\n";
    const pid_t child =
        StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
    ASSERT_EQ(WaitForExit(child), 0);

    // The log names the character once for the title, with its code; Korean is not named.
    const std::vector<std::string> lines = ReadProgramLog(folder / "home/Documents/Talvane Pictavo");
    const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("No installed font draws these characters of the album title") != std::string::npos;
    });
    EXPECT_EQ(told, 1);
    for (const std::string& line : lines)
      if (line.find("No installed font draws") != std::string::npos) {
        EXPECT_NE(line.find("\U0001FAE9 (U+1FAE9)"), std::string::npos) << line;
        EXPECT_EQ(line.find("U+C6B0"), std::string::npos) << "Korean has a face: " << line;
      }
    // Nothing typed is lost.
    EXPECT_NE(ReadText(saved).find(kTyped), std::string::npos) << "the saved title lost characters";
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture));
    fs::remove(log);
  }
}
