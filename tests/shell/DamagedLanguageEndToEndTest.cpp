// A language file whose texts ask for other values than the program gives (a "%s" where a number
// goes, ten "%s" for one, a "%n", a "%d" where a name goes), picked in View > Language on the real
// program with the sample project open: the program goes on, shows its built-in texts in those
// places, says so once per text in the log, keeps the choice, and starts again with it.
// Snapshot: damaged-language-restart.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "services/LanguageSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/ScreenText.h"
#include "tests/support/SnapshotPath.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// The language files list in name order: lang_deu.ini, lang_eng.ini, then this one.
constexpr int kDamagedLanguage = 48002;

constexpr const char* kDamaged =
    "[General]\nLanguage=Kaputt\n"
    "[STRING]\n"
    "156=Total : %s Albums, %s Photos\n"
    "101=%s %s %s %s %s %s %s %s %s %s\n"
    "57520=Fotos: %n%d\n"
    "143=%d - %s\n";
const int kDamagedIds[] = {156, 101, 57520, 143};

int LinesWith(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

std::string Refusal(int id) {
  return "lang_xxx.ini: string " + std::to_string(id) + " ";
}

class DamagedLanguageEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(DamagedLanguageEndToEndTest, TheProgramShowsItsOwnTextsAndStartsAgain) {
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  ASSERT_TRUE(fs::exists(source + "/samples/media/beach_landscape.jpg")) << "run samples/make-samples.sh";
  fs::create_directory_symlink(source + "/samples/media", folder / "media");
  const std::string project = folder.Write("sample.r7m", ReadWholeFile(source + "/samples/sample.r7m"));
  // In the build's snapshot folder: asked for before the program copy stands in for the build.
  const std::string shot = pictavo::test::SnapshotPath("damaged-language-restart.png");
  pictavo::test::ProgramCopy program(folder.Path());
  program.Write("lang/lang_xxx.ini", kDamaged);
  const std::string base = folder / "home/Documents/Talvane Pictavo";
  const std::string log = base + "/zel.log";
  const std::string window = "sample - Talvane Pictavo";

  // The user picks the language; the status bar is written with it at once.
  std::ostringstream pick;
  pick << "wait-window \"" << window << "\" 60\n"
       << "wait-gone Splash 30\n"
       << "command " << kDamagedLanguage << "\n"
       << "wait-line \"" << log << "\" \"" << Refusal(156) << "\"\n"
       << "wait-window \"" << window << "\"\n"
       << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {project}, pick.str())), 0);
  std::vector<std::string> lines = ReadProgramLog(base);
  EXPECT_EQ(LinesWith(lines, Refusal(156)), 1);
  pictavo::registry::FlushAllHives();
  EXPECT_EQ(QueryText(LANGUAGE_SETTINGS_KEY, "LangIniFile"), "lang_xxx.ini");
  fs::remove(log);

  // The next start uses the stored choice: the title, the About item, the album list and the status
  // bar are made with it, each from the built-in text.
  std::ostringstream again;
  again << "wait-window \"" << window << "\" 60\n"
        << "wait-gone Splash 30\n"
        << "wait-line \"" << log << "\" \"" << Refusal(143) << "\"\n"
        << "snapshot \"" << shot << "\" \"" << window << "\"\n"
        << "command 32791\n";
  ASSERT_EQ(
      WaitForExit(StartProgram(folder.Path(), {project}, again.str(), {}, {"PICTAVO_DESKTOP=1024x768"})), 0);
  lines = ReadProgramLog(base);
  for (const int id : kDamagedIds) EXPECT_EQ(LinesWith(lines, Refusal(id)), 1) << id;
  EXPECT_EQ(lines.back(), "Program ExitInstance.");

  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
  const std::string seen = pictavo::test::ReadScreenText(shot, folder / "read.png");
  for (const char* words : {"Total Photos: 05", "Albums, 5 Photos"})
    EXPECT_NE(seen.find(words), std::string::npos) << words << " in:\n" << seen;
}

// Every text the program fills in with values, each made hostile in one language file (the fuzz
// target's reproducers, one per text, taken together), and a skin the file names that cannot be
// read: the program starts, tells of the skin in its built-in words, and ends cleanly.
TEST_F(DamagedLanguageEndToEndTest, EveryFormattedTextHostileAtOnceStillStarts) {
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  ASSERT_TRUE(fs::exists(source + "/samples/media/beach_landscape.jpg")) << "run samples/make-samples.sh";
  fs::create_directory_symlink(source + "/samples/media", folder / "media");
  const std::string project = folder.Write("sample.r7m", ReadWholeFile(source + "/samples/sample.r7m"));
  std::string hostile = "[General]\nLanguage=Kaputt\n[ZEL_SKIN]\nxml=zel_gone.xml\n[STRING]\n";
  int texts = 0;
  for (const auto& entry : fs::directory_iterator(source + "/fuzz/regressions/fuzz_ini")) {
    if (entry.path().filename().string().rfind("hostile_format_", 0) != 0) continue;
    const std::string text = ReadWholeFile(entry.path().string());
    hostile += text.substr(text.find('\n') + 1);  // the line after [STRING]
    ++texts;
  }
  ASSERT_GT(texts, 100);
  pictavo::test::ProgramCopy program(folder.Path());
  program.Write("lang/lang_xxx.ini", hostile);
  SetString(LANGUAGE_SETTINGS_KEY, "LangIniFile", "lang_xxx.ini");
  const std::string base = folder / "home/Documents/Talvane Pictavo";
  const std::string log = base + "/zel.log";
  const std::string window = "sample - Talvane Pictavo";

  std::ostringstream script;
  script << "wait-line \"" << log << "\" \"Told the user about the skin\" 60\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"" << window << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {project}, script.str())), 0);
  const std::vector<std::string> lines = ReadProgramLog(base);
  EXPECT_EQ(LinesWith(lines,
                      "Told the user about the skin: The skin file zel_gone.xml cannot be read, so the "
                      "program's own skin is shown instead."),
            1);
  for (const int id : {5381, 143, 156}) EXPECT_EQ(LinesWith(lines, Refusal(id)), 1) << id;
  EXPECT_EQ(lines.back(), "Program ExitInstance.");
}
