// Languages as a new user meets them: the real program on the headless display, driven by an
// input script. View > Language > Deutsch turns the menu, the title, the status bar and the
// pages German at once; About and Credits open in German; the choice outlives the run; and with
// "Auto Selected" a German locale starts the program in German. Snapshots are left under
// build/bin/test-output/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "services/GeneralSettings.h"
#include "services/LanguageSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;

namespace {

// The language files list in name order: lang_deu.ini first, lang_eng.ini second.
constexpr int kGerman = 48000;
constexpr int kEnglish = 48001;

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// How many pixels differ between the same rows of two pictures of one size.
int DifferingPixels(const pictavo::test::Picture& a, const pictavo::test::Picture& b, int top, int bottom) {
  int differing = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < a.width; ++x) differing += a.At(x, y) != b.At(x, y);
  return differing;
}

class LanguageSwitchTest : public RegistryFixture {
 protected:
  std::string Base() const { return CGeneralSettings::DefaultTempFolder().Str(); }
};

}  // namespace

TEST_F(LanguageSwitchTest, SwitchingToGermanRetranslatesTheRunningProgram) {
  const std::string english = pictavo::test::SnapshotPath("language-english.png");
  const std::string german = pictavo::test::SnapshotPath("language-german.png");
  const std::string menu = pictavo::test::SnapshotPath("language-german-menu.png");
  const std::string about = pictavo::test::SnapshotPath("about-german.png");
  const std::string credits = pictavo::test::SnapshotPath("credits-german.png");
  const std::string aboutEnglish = pictavo::test::SnapshotPath("about-english.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << english << "\"\n"
         << "command " << kGerman << "\n"
         << "wait-window \"Unbenannt - Talvane Pictavo\"\n"
         << "snapshot \"" << german
         << "\"\n"
         // View (Ansicht) > Language (Sprache), as the user opens it.
         << "key Alt+A\n"
         << "key Up\n"
         << "key Right\n"
         << "snapshot \"" << menu << "\"\n"
         << "key Escape\n"
         << "key Escape\n"
         << "key Escape\n"
         << "command 32792\n"
         << "wait-window \"Info Talvane Pictavo\"\n"
         << "snapshot \"" << about << "\" \"Info Talvane Pictavo\"\n"
         << "click 1503\n"
         << "wait-window Mitwirkende\n"
         << "snapshot \"" << credits << "\" Mitwirkende\n"
         << "key Escape\n"
         << "wait-gone Mitwirkende\n"
         << "wait-window \"Info Talvane Pictavo\"\n"
         << "key Escape\n"
         << "wait-gone \"Info Talvane Pictavo\"\n"
         << "wait-window \"Unbenannt - Talvane Pictavo\"\n"
         // Back to English and on again to German, where the run ends.
         << "command " << kEnglish << "\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32792\n"
         << "wait-window \"About Talvane Pictavo\"\n"
         << "snapshot \"" << aboutEnglish << "\" \"About Talvane Pictavo\"\n"
         << "key Escape\n"
         << "wait-gone \"About Talvane Pictavo\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command " << kGerman << "\n"
         << "wait-window \"Unbenannt - Talvane Pictavo\"\n"
         << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"})), 0);
  const std::vector<std::string> log = ReadProgramLog(Base());
  EXPECT_TRUE(Contains(log, "DirectX Version: 0x00090003 | 9.0c"));
  EXPECT_EQ(log.back(), "Program ExitInstance.");

  // The menu bar and the status bar read differently; the page area between them is the same.
  pictavo::test::Picture before, after;
  ASSERT_TRUE(pictavo::test::ReadPng(english, &before));
  ASSERT_TRUE(pictavo::test::ReadPng(german, &after));
  ASSERT_EQ(before.width, after.width);
  ASSERT_EQ(before.height, after.height);
  EXPECT_GT(DifferingPixels(before, after, 0, 50), 100) << "title and menu bar";
  EXPECT_GT(DifferingPixels(before, after, before.height - 25, before.height), 100) << "status bar";
  pictavo::test::Picture picture;
  for (const std::string& shot : {menu, about, credits, aboutEnglish})
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;

  // The choice is kept for the next start, as a fixed language.
  pictavo::registry::FlushAllHives();
  EXPECT_EQ(QueryText(LANGUAGE_SETTINGS_KEY, "LangIniFile"), "lang_deu.ini");
}

TEST_F(LanguageSwitchTest, AutoSelectedStartsInTheLanguageOfTheLocale) {
  std::ostringstream script;
  script << "wait-window \"Unbenannt - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {}, {"LC_ALL=de_DE.UTF-8"})), 0);
  pictavo::registry::FlushAllHives();
  EXPECT_EQ(QueryText(LANGUAGE_SETTINGS_KEY, "LangIniFile"), "lang_deu.ini");
}

// The pages a user reaches after switching to German, as snapshots to look at: the album list
// and the Transition & Music page of an album made before the switch, and both pages of Options.
TEST_F(LanguageSwitchTest, GermanPagesAfterASwitch) {
  const std::string media = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  const std::string music = pictavo::test::SnapshotPath("german-transition-music.png");
  const std::string general = pictavo::test::SnapshotPath("german-options-general.png");
  const std::string album = pictavo::test::SnapshotPath("german-options-album-default.png");
  const std::string listEnglish = folder / "list-english.png";
  const std::string listGerman = folder / "list-german.png";
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32789\n"
         << "wait-window Open\n"
         << "type " << media << "/beach_landscape.jpg\n"
         << "key Enter\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         // The photo's thumbnail is made in the background; its row then shows the photo's size.
         << "wait-item 1022 \"1024 x 768\"\n"
         << "snapshot \"" << listEnglish << "\"\n"
         // The switch and the pages' new texts are done on the UI thread before the next step.
         << "command " << kGerman << "\n"
         << "wait-window \"Unbenannt - Talvane Pictavo\"\n"
         << "snapshot \"" << listGerman << "\"\n"
         << "click 1139 190 13\n"
         << "snapshot \"" << music << "\"\n"
         << "command 32788\n"
         << "wait-window Optionen\n"
         << "snapshot \"" << general << "\" Optionen\n"
         << "click 1190 52 90\n"
         << "snapshot \"" << album << "\" Optionen\n"
         << "click 2\n"
         << "wait-gone Optionen\n"
         << "wait-window \"Unbenannt - Talvane Pictavo\"\n"
         << "command 32791\n"
         // Asked whether to save the new album (the main window is disabled under the question).
         << "wait-window \"Talvane Pictavo\"\n"
         << "click 7\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {},
                                     {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy"})),
            0);
  pictavo::test::Picture picture;
  for (const std::string& shot : {music, general, album})
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  // The album list ("Total Photos", "Theme: no theme") is drawn again in German at once.
  pictavo::test::Picture before, after;
  ASSERT_TRUE(pictavo::test::ReadPng(listEnglish, &before));
  ASSERT_TRUE(pictavo::test::ReadPng(listGerman, &after));
  int differing = 0;
  for (int y = 195; y < 260; ++y)
    for (int x = 90; x < 235; ++x) differing += before.At(x, y) != after.At(x, y);
  EXPECT_GT(differing, 50);
}
