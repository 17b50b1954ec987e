// The main window as a new user meets it: the real program started with the sample project on
// the command line, on the headless display, driven by an input script: the title names the
// project, Save As writes a new file through the file dialog, New empties the project, and the
// recent-file list opens the saved file again. Snapshots of the window and of an open menu are
// left under build/bin/test-output/.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/capability.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/SysColors.h"
#include "platform/gdi/Gdi.h"
#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScreenText.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TripProject.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

struct ProgramRun {
  int exitCode = -1;
  std::vector<std::string> log;
};

ProgramRun RunProgram(const std::string& folder, const std::vector<std::string>& args,
                      const std::string& script, const std::string& base,
                      const std::vector<std::string>& env = {}) {
  ProgramRun run;
  run.exitCode = WaitForExit(StartProgram(folder, args, script, {}, env));
  run.log = ReadProgramLog(base);
  return run;
}

class MainWindowTest : public RegistryFixture {
 protected:
  std::string DefaultBase() const { return CGeneralSettings::DefaultTempFolder().Str(); }
  static std::string Sample() { return std::string(PICTAVO_SOURCE_DIR_VALUE()) + "/samples/sample.r7m"; }
  static const char* PICTAVO_SOURCE_DIR_VALUE() { return getenv("PICTAVO_SOURCE_DIR"); }
};

}  // namespace

TEST_F(MainWindowTest, SampleProjectSavedAsNewThenReopenedFromTheRecentFiles) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string saved = folder / "Holiday Trip.r7m";
  const std::string mainShot = pictavo::test::SnapshotPath("main-window-1024x768.png");
  const std::string menuShot = pictavo::test::SnapshotPath("main-window-file-menu.png");
  const std::string organizeShot = pictavo::test::SnapshotPath("main-window-organize-menu.png");
  const std::string createShot = pictavo::test::SnapshotPath("main-window-create-menu.png");
  const std::string reopenedShot = pictavo::test::SnapshotPath("main-window-reopened.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << mainShot
         << "\"\n"
         // Save As through the file dialog.
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Holiday Trip - Talvane Pictavo\"\n"
         // New: the project was just saved, so nothing is asked.
         << "command 57600\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         // The first entry of the recent files is the file saved above.
         << "command 57616\n"
         << "wait-window \"Holiday Trip - Talvane Pictavo\"\n"
         << "snapshot \"" << reopenedShot
         << "\"\n"
         // New again, then Open (Ctrl+O) through the file dialog.
         << "command 57600\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "key Ctrl+O\n"
         << "wait-window Open\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-window \"Holiday Trip - Talvane Pictavo\"\n"
         // The File menu as the user opens it.
         << "key Alt+F\n"
         << "snapshot \"" << menuShot
         << "\"\n"
         // On to Organize and its blank-image swatches.
         << "key Right\n"
         << "key Down\n"
         << "key Right\n"
         << "snapshot \"" << organizeShot << "\"\n"
         << "key Escape\n"
         << "key Escape\n"
         << "key Escape\n"
         // The Create items, one per output-profile group, the active one checked.
         << "key Alt+C\n"
         << "snapshot \"" << createShot << "\"\n"
         << "key Escape\n"
         << "key Escape\n"
         << "command 32791\n";
  const ProgramRun run =
      RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase(), {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_NE(IndexOf(run.log, "Open project file: " + Sample()), -1);
  EXPECT_NE(IndexOf(run.log, "Create new project..."), -1);
  const int reopened = IndexOf(run.log, "Open project file: " + saved);
  EXPECT_GT(reopened, IndexOf(run.log, "Create new project..."));
  EXPECT_EQ(run.log.back(), "Program ExitInstance.");

  pictavo::test::Picture window, menu;
  ASSERT_TRUE(pictavo::test::ReadPng(mainShot, &window));
  EXPECT_EQ(window.width, 1024);
  EXPECT_EQ(window.height, 768);
  ASSERT_TRUE(pictavo::test::ReadPng(menuShot, &menu));
}

TEST_F(MainWindowTest, LooksFinishedOnAWideScreen) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string shot = pictavo::test::SnapshotPath("main-window-1920x1080.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << shot << "\"\n"
         << "command 32791\n";
  const ProgramRun run =
      RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase(), {"PICTAVO_DESKTOP=1920x1080"});
  ASSERT_EQ(run.exitCode, 0);
  pictavo::test::Picture window;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &window));
  EXPECT_EQ(window.width, 1920);
}

// Help > About > Legal Notice shows the notice installed beside the program, not an empty box,
// and not all highlighted.
TEST_F(MainWindowTest, TheLegalNoticeOfTheAboutDialogHasItsText) {
  const std::string shot = pictavo::test::SnapshotPath("legal-notice.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32792\n"
         << "wait-window About\n"
         << "click 1502\n"
         << "wait-window \"Legal Notice\"\n"
         << "snapshot \"" << shot << "\" \"Legal Notice\"\n"
         << "key Enter\n"
         << "wait-gone \"Legal Notice\"\n"
         << "wait-window About\n"
         << "key Escape\n"
         << "wait-gone About\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {}, script.str(), DefaultBase());
  ASSERT_EQ(run.exitCode, 0);
  pictavo::test::Picture notice;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &notice));
  // Words inside the box, selected or not, stand out from its light grey: an empty box shows
  // nothing but that grey left of its scroll bar.
  int ink = 0;
  for (int y = 40; y < notice.height - 60; ++y)
    for (int x = 20; x < notice.width - 40; ++x) {
      const COLORREF c = notice.At(x, y);
      ink += std::abs(GetRValue(c) - 240) + std::abs(GetGValue(c) - 240) + std::abs(GetBValue(c) - 240) > 150;
    }
  EXPECT_GT(ink, 5000);
  // It opens to be read, not with the whole text highlighted as if to be replaced.
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  int highlighted = 0;
  for (int y = 40; y < notice.height - 60; ++y)
    for (int x = 20; x < notice.width - 40; ++x) highlighted += notice.At(x, y) == highlight;
  EXPECT_LT(highlighted, 100);
}

TEST_F(MainWindowTest, EscapeAndEnterCloseNothingAndExitRemembersThePlacement) {
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "key Escape\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\" 5\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {}, script.str(), DefaultBase());
  ASSERT_EQ(run.exitCode, 0);
  pictavo::registry::FlushAllHives();
  DWORD type = 0;
  Bytes data;
  ASSERT_TRUE(QueryRaw(kAppKey + "\\Settings", "Maximized", type, data));
  EXPECT_EQ(data.size(), 4u);
  EXPECT_EQ(data[0], 1);  // no placement saved before: the window opened maximized
}

TEST_F(MainWindowTest, AProjectHandedOverUnderAnOpenDialogOpensOnceTheDialogCloses) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string aboutOpen = folder / "about-open.png";
  const std::string handedOver = folder / "handed-over";
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32792\n"
         << "wait-window About\n"
         << "snapshot \"" << aboutOpen << "\"\n"
         << "wait-file \"" << handedOver
         << "\" 60\n"
         // The second copy has handed its project over and ended: nothing opened under the dialog.
         << "wait-gone \"sample - Talvane Pictavo\" 1\n"
         << "key Escape\n"
         << "wait-window \"sample - Talvane Pictavo\" 30\n"
         << "command 32791\n";
  const pid_t first = StartProgram(folder.Path(), {}, script.str());
  ASSERT_GT(first, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(aboutOpen) && std::chrono::steady_clock::now() < deadline) usleep(20000);
  ASSERT_TRUE(fs::exists(aboutOpen)) << "the first copy showed no About dialog within 60 s";

  // The second copy: same user, same desktop, the sample project on its command line.
  const ProgramRun second =
      RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase(), {"PICTAVO_SCRIPT="});
  EXPECT_EQ(second.exitCode, 0);
  // The first copy has the path and keeps it until the dialog is closed.
  const auto waiting = [&] {
    return IndexOf(ReadProgramLog(DefaultBase()), "The handed-over project waits until no dialog is open.") !=
           -1;
  };
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!waiting() && std::chrono::steady_clock::now() < guard) usleep(20000);
  EXPECT_TRUE(waiting()) << "the first copy logged no handed-over project waiting within 60 s";
  std::ofstream(handedOver) << "done";
  EXPECT_EQ(WaitForExit(first), 0);
  const std::vector<std::string> log = ReadProgramLog(DefaultBase());
  EXPECT_NE(IndexOf(log, "New instance exit."), -1);
  EXPECT_NE(IndexOf(log, "Open project file: " + Sample()), -1);
}

// The window opens where it was closed, whole on the screen that exists now: a rectangle left on a
// monitor since unplugged, or larger than this screen, is brought onto it. Exit writes back the
// rectangle the window had.
TEST_F(MainWindowTest, OpensWhereItWasClosedOnAScreenThatExists) {
  struct Case {
    int x, y, width, height;
    int placedX, placedY, placedWidth, placedHeight;
  };
  const Case cases[] = {{10, 20, 960, 720, 10, 20, 960, 720},
                        {3000, 2000, 960, 720, 320, 80, 960, 720},
                        {100, -5, 2000, 1500, 0, 0, 1280, 800}};
  const std::string settings = kAppKey + "\\Settings";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    SetDword(settings, "Maximized", 0);
    SetDword(settings, "X", c.x);
    SetDword(settings, "Y", c.y);
    SetDword(settings, "Width", c.width);
    SetDword(settings, "Height", c.height);
    pictavo::registry::FlushAllHives();
    const std::string shot = folder / "placed.png";
    std::ostringstream script;
    script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "snapshot \"" << shot << "\"\n"
           << "command 32791\n";
    const ProgramRun run =
        RunProgram(folder.Path(), {}, script.str(), DefaultBase(), {"PICTAVO_DESKTOP=1280x800"});
    ASSERT_EQ(run.exitCode, 0);
    // What the user sees: the window's middle is on the screen, not the empty desktop.
    pictavo::test::Picture screen;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &screen));
    ASSERT_EQ(screen.width, 1280);
    EXPECT_NE(screen.At(c.placedX + c.placedWidth / 2, c.placedY + c.placedHeight / 2),
              static_cast<COLORREF>(GetSysColor(COLOR_DESKTOP)));
    pictavo::registry::FlushAllHives();
    const struct {
      const char* name;
      int value;
    } expected[] = {{"Maximized", 0},
                    {"X", c.placedX},
                    {"Y", c.placedY},
                    {"Width", c.placedWidth},
                    {"Height", c.placedHeight}};
    for (const auto& e : expected) {
      DWORD type = 0;
      Bytes data;
      ASSERT_TRUE(QueryRaw(settings, e.name, type, data)) << e.name;
      ASSERT_EQ(data.size(), 4u) << e.name;
      int value = 0;
      std::memcpy(&value, data.data(), 4);
      EXPECT_EQ(value, e.value) << e.name;
    }
  }
}

// A save that fails tells the user why in the message, keeps the project under its own name and
// leaves no file behind.
TEST_F(MainWindowTest, ASaveThatFailsSaysWhyAndLeavesNoFile) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string tooLong = std::string(250, 'a') + "-holiday-trip";  // with ".r7m", over 255 bytes
  const std::string shot = pictavo::test::SnapshotPath("save-failed-message.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << (folder / tooLong) << "\n"
         << "key Enter\n"
         << "wait-gone \"Save As\"\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"sample - Talvane Pictavo\"\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase());
  ASSERT_EQ(run.exitCode, 0);
  const int failed = IndexOf(run.log, "Save project file failed: ");
  ASSERT_NE(failed, -1);
  EXPECT_NE(run.log[static_cast<size_t>(failed)].find("file name too long"), std::string::npos)
      << run.log[static_cast<size_t>(failed)];
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find("holiday-trip"), std::string::npos) << entry.path();
}

TEST_F(MainWindowTest, AProjectThatFailsToOpenNeverBecomesTheFileSaveWritesTo) {
  const std::string damaged = folder / "Damaged.r7m";
  const std::string bytes = "this is no project file\n";
  std::ofstream(damaged) << bytes;
  std::ostringstream script;
  script << "wait-gone Splash 60\n"
         // The open road says what went wrong; the project stays untitled.
         << "wait-window \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         // Save (Ctrl+S) asks for a new name instead of writing over the file that failed to open.
         << "key Ctrl+S\n"
         << "wait-window \"Save As\"\n"
         << "key Escape\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {damaged}, script.str(), DefaultBase());
  ASSERT_EQ(run.exitCode, 0);
  std::ifstream in(damaged);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, bytes);
  EXPECT_NE(IndexOf(run.log, "Open project file: " + damaged), -1);
}

// The Help menu shows F1 beside Contents: the key opens the help page from the main window,
// whichever control has the focus.
TEST_F(MainWindowTest, F1OpensTheHelpPage) {
  const std::string opened = folder / "opened.txt";
  fs::create_directories(folder / "bin");
  std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "key F1\n"
         << "wait-file \"" << opened << "\" 30\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {}, script.str(), DefaultBase(),
                                    {"PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(run.exitCode, 0);
  std::ifstream in(opened);
  std::string page;
  std::getline(in, page);
  EXPECT_NE(page.find("help/index.html"), std::string::npos) << page;
  std::string again;
  EXPECT_FALSE(std::getline(in, again)) << "one press, one page: " << again;
}

// The names' part of the album list's first two rows in the 1280 x 800 window (after "Name: "),
// what they read, and the reader's language.
struct AlbumRow {
  const char* crop;
  const char* name;
  const char* languages;
};
const AlbumRow kAlbumRows[] = {{"90:20:127:194", "夏休み北海道", "jpn"}, {"60:20:127:274", "Лето", "rus"}};

// Album names in scripts the dialog face lacks are drawn in the album list with a face that has
// them: tesseract reads the Japanese and the Russian names back from the window's snapshot.
TEST_F(MainWindowTest, AlbumNamesInEveryScriptShowInTheAlbumList) {
  const std::string media = std::string(PICTAVO_SOURCE_DIR_VALUE()) + "/samples/media/";
  ASSERT_TRUE(fs::exists(media + "bars_small.jpg")) << "run samples/make-samples.sh";
  const std::string project = folder / "Scripts.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         << "  <album kind=\"photo\" name=\"夏休み 北海道\" one=\"1\" two=\"3\">\n"
                         << "    <slide path=\"" << media << "bars_small.jpg\" />\n  </album>\n"
                         << "  <album kind=\"photo\" name=\"Лето\" one=\"1\" two=\"3\">\n"
                         << "    <slide path=\"" << media << "beach_landscape.jpg\" />\n  </album>\n"
                         << "</pictavo_project>\n";
  const std::string shot = pictavo::test::SnapshotPath("main-window-album-names.png");
  std::ostringstream script;
  script << "wait-window \"Scripts - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << shot << "\"\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {project}, script.str(), DefaultBase());
  ASSERT_EQ(run.exitCode, 0);
  // Each album's row of the list, black on white and four times its size for the reader.
  for (const AlbumRow& row : kAlbumRows) {
    const std::string part = folder / (std::string("row-") + row.crop + ".png");
    ASSERT_TRUE(
        pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", shot, "-vf",
                            std::string("crop=") + row.crop + ",scale=iw*4:ih*4:flags=bicubic,format=gray",
                            "-frames:v", "1", "-update", "1", part}));
    std::string read = pictavo::test::Capture(
        {"env", "OMP_THREAD_LIMIT=1", "tesseract", part, "-", "-l", row.languages, "--psm", "7"});
    read.erase(
        std::remove_if(read.begin(), read.end(), [](char c) { return c == ' ' || c == '\n' || c == '\f'; }),
        read.end());
    EXPECT_EQ(read, row.name) << row.crop;
  }
}

// Ctrl+S and Ctrl+O from a text box deep in a page (Video Output's output folder), then from the
// same box again after another tab was shown: the file dialogs come each time.
TEST_F(MainWindowTest, SaveAndOpenKeysWorkFromATextBoxInAPage) {
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1139 560 13\n"  // the Video Output tab
         << "click 1194\n"         // its Output Folder box
         << "key Ctrl+S\n"
         << "wait-window \"Save As\"\n"
         << "key Escape\n"
         << "wait-gone \"Save As\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "click 1139 50 13\n"  // the first tab; the focus stays in the box
         << "key Ctrl+O\n"
         << "wait-window Open\n"
         << "key Escape\n"
         << "wait-gone Open\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {}, script.str(), DefaultBase());
  EXPECT_EQ(run.exitCode, 0) << "a key did nothing";
}

// A project big enough that its reading shows the progress popup (100,000 slides take seconds
// to read, the popup comes after 0.6 s), opened from the running program: once the popup goes,
// the main window has the keyboard again, and a shortcut works without a click first.
TEST_F(MainWindowTest, ShortcutsWorkOnceABigProjectHasOpened) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  fs::create_directory_symlink(fs::path(PICTAVO_SOURCE_DIR_VALUE()) / "samples/media", folder / "media");
  const std::string big = folder / "Big.r7m";
  {
    static const char* const kPhotos[] = {"beach_landscape", "tower_portrait", "valley_large", "bars_small",
                                          "wide_panorama"};
    std::ofstream out(big);
    out << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n";
    for (int album = 0; album < 4; ++album) {
      out << "  <album kind=\"photo\" name=\"Album " << album << "\" one=\"2\" two=\"4\">\n";
      for (int slide = 0; slide < 25000; ++slide)
        out << "    <slide path=\"media/" << kPhotos[slide % 5]
            << ".jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n";
      out << "  </album>\n";
    }
    out << "</pictavo_project>\n";
  }
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "key Ctrl+O\n"
         << "wait-window Open\n"
         << "type " << big << "\n"
         << "key Enter\n"
         << "wait-window \"Big - Talvane Pictavo\" 300\n"
         << "key Ctrl+O\n"
         << "wait-window Open\n"
         << "key Escape\n"
         << "wait-gone Open\n"
         << "wait-window \"Big - Talvane Pictavo\"\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {}, script.str(), DefaultBase());
  EXPECT_EQ(run.exitCode, 0) << "the shortcut did nothing";
  EXPECT_NE(IndexOf(run.log, "Open project file: " + big), -1);
}

// Open Project starts in the folder of the open project, and after File > New in the folder of
// the most recent one.
TEST_F(MainWindowTest, OpenProjectStartsWhereTheProjectIs) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const fs::path projects = fs::path(folder.Path()) / "My Projects";
  fs::create_directories(projects);
  const std::string saved = (projects / "Trip.r7m").string();
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n";
  for (const char* main : {"Trip - Talvane Pictavo", "Untitled - Talvane Pictavo"}) {
    if (std::string(main).rfind("Untitled", 0) == 0)
      script << "command 57600\n"
             << "wait-window \"" << main << "\"\n";
    script << "key Ctrl+O\n"
           << "wait-window Open\n"
           << "wait-text 1137 \"" << projects.string() << "\"\n"  // "Look in:"
           << "key Escape\n"
           << "wait-gone Open\n"
           << "wait-window \"" << main << "\"\n";
  }
  script << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase());
  EXPECT_EQ(run.exitCode, 0) << "the Open dialog started elsewhere";
}

// Help > Website opens the website set in the settings, not the help page.
TEST_F(MainWindowTest, WebsiteOpensTheConfiguredAddress) {
  SetString(kAppKey + "\\Update", "WebsiteURL", "https://example.org/pictavo");
  const std::string opened = folder / "opened.txt";
  fs::create_directories(folder / "bin");
  std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32799\n"
         << "wait-file \"" << opened << "\" 30\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {}, script.str(), DefaultBase(),
                                    {"PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(run.exitCode, 0);
  std::ifstream in(opened);
  std::string page;
  std::getline(in, page);
  EXPECT_EQ(page, "https://example.org/pictavo");
}

// After a save, a look at every page, Transition & Music last: Alt+F opens the File menu (no
// control of the page claims the letter) and its Exit ends the program without asking to save,
// since nothing changed: a title naming no effect keeps naming none while the theme page shows
// its list's first.
TEST_F(MainWindowTest, AltFOnTransitionAndMusicOpensFileAndExitAsksNothingAfterASave) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string saved = folder / "Trip.r7m";
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file \"" << saved << "\"\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "key Ctrl+S\n"
         << "click 1139 320 13\n"  // Album Theme
         << "click 1139 430 13\n"  // Album Preview
         << "click 1139 540 13\n"  // Video Output
         << "click 1139 190 13\n"  // Transition & Music
         << "key Alt+F\n"
         << "key E\n"
         << "wait-gone \"Trip - Talvane Pictavo\" 20\n";
  std::ifstream before(saved);
  const ProgramRun run = RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase());
  EXPECT_EQ(run.exitCode, 0) << "File > Exit did not end the program at once";
  ASSERT_FALSE(run.log.empty());
  EXPECT_EQ(run.log.back(), "Program ExitInstance.");
  std::ifstream in(saved);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("music_fade=\"1\""), std::string::npos) << "the album's fade was switched";
}

// A saved project whose photos were all removed still differs from its file: Exit asks, and Yes
// writes the emptied album, instead of leaving quietly and bringing the photos back next time.
TEST_F(MainWindowTest, ExitAsksAboutATitledProjectEmptiedOfItsPhotos) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string saved = folder / "Trip.r7m";
  const std::string question = pictavo::test::SnapshotPath("exit-asks-about-emptied-project.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command 32854\n"  // Organize > Remove All Photos
         << "wait-window \"Talvane Pictavo\"\n"
         << "click 6\n"  // Yes: remove them all
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "command 32791\n"  // File > Exit
         << "wait-window \"Talvane Pictavo\"\n"
         << "snapshot \"" << question << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"  // Yes
         << "wait-gone \"Trip - Talvane Pictavo\" 20\n";
  const ProgramRun run = RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase());
  EXPECT_EQ(run.exitCode, 0);
  int saves = 0;
  for (const std::string& line : run.log)
    saves += line.find("Save project file: " + saved) != std::string::npos;
  EXPECT_EQ(saves, 1) << "Yes to the question on Exit saves (Save As logs no line)";
  std::ifstream in(saved);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("name=\"Sample\""), std::string::npos) << "the album stays";
  EXPECT_EQ(text.find("<slide"), std::string::npos) << "the removed photos came back";
}

// Reset Recent File List empties the "Recent Files" popup at once: its one item is the greyed
// placeholder, not the name the list had (read back from the open menu by tesseract).
TEST_F(MainWindowTest, ResetRecentFileListLeavesNoNameInTheMenu) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string shot = pictavo::test::SnapshotPath("main-window-recent-reset.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 33988\n"
         << "key Alt+F\n"
         << "key Up\n"  // from New round to Exit, then up to Recent Files
         << "key Up\n"
         << "key Right\n"
         << "snapshot \"" << shot << "\"\n"
         << "key Escape\n"
         << "key Escape\n"
         << "key Escape\n"
         << "command 32791\n";
  const ProgramRun run =
      RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase(), {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(run.exitCode, 0);
  const std::string large = folder / "recent-large.png";
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", shot, "-vf",
                                  "crop=260:60:150:125,scale=iw*3:ih*3:flags=bicubic,format=gray",
                                  "-frames:v", "1", "-update", "1", large}));
  const std::string read = pictavo::test::Capture(
      {"env", "OMP_THREAD_LIMIT=1", "tesseract", large, "-", "-l", "eng", "--psm", "6"});
  EXPECT_NE(read.find("Reset Recent File List"), std::string::npos) << read;
  EXPECT_NE(read.find("Recent Files"), std::string::npos) << read;
  EXPECT_EQ(read.find("sample"), std::string::npos) << read;
}

// The smallest window (790 x 590) shows every tab's whole label and a row of the transition
// gallery; the page scrolls right to the Album Settings boxes with their units (read back from
// the window by tesseract).
TEST_F(MainWindowTest, TheSmallestWindowShowsTransitionAndMusicWhole) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  SetSavedWindow(790, 590);
  const std::string shot = pictavo::test::SnapshotPath("main-window-smallest-transition-music.png");
  const std::string right = pictavo::test::SnapshotPath("main-window-smallest-album-settings.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1139 190 13\n"  // the "Transition & Music" tab
         << "snapshot \"" << shot << "\" \"sample - Talvane Pictavo\"\n"
         << "wheel 1094 20 across\n"  // over "Transition duration:", to the page's right edge
         << "snapshot \"" << right << "\" \"sample - Talvane Pictavo\"\n"
         << "command 32791\n";
  const ProgramRun run =
      RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase(), {"PICTAVO_DESKTOP=1280x1024"});
  ASSERT_EQ(run.exitCode, 0);
  pictavo::test::Picture window;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &window));
  EXPECT_EQ(window.width, 790);
  EXPECT_EQ(window.height, 590);
  const std::string read = pictavo::test::ReadScreenText(shot, folder / "smallest-large.png");
  for (const char* shown : {"Video Output", "Fade Through"})
    EXPECT_NE(read.find(shown), std::string::npos) << shown << " is not shown:\n" << read;
  const std::string scrolled = pictavo::test::ReadScreenText(right, folder / "smallest-right-large.png");
  for (const char* shown : {"Transition duration", "second(s)"})
    EXPECT_NE(scrolled.find(shown), std::string::npos) << shown << " is not shown:\n" << scrolled;
}

// At the smallest window the Album Theme page keeps its least width and scrolls across: the wheel
// over "Preview:" brings the whole theme list into view, where a click reaches it and gives the
// album a theme. Exit then asks about the changed project; No leaves the sample as it is.
TEST_F(MainWindowTest, TheSmallestWindowScrollsToTheWholeThemeList) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  SetSavedWindow(790, 590);
  const std::string shot = pictavo::test::SnapshotPath("main-window-smallest-theme-list.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click 1139 320 13\n"     // Album Theme
         << "wheel 1119 20 across\n"  // over "Preview:", to the page's right edge
         << "click 1021 80 200\n"     // the theme list's second theme, reachable only once scrolled
         << "snapshot \"" << shot << "\" \"sample - Talvane Pictavo\"\n"
         << "command 32791\n"  // File > Exit
         << "wait-window \"Talvane Pictavo\"\n"
         << "click 7\n"  // No
         << "wait-gone \"sample - Talvane Pictavo\" 20\n";
  const ProgramRun run =
      RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase(), {"PICTAVO_DESKTOP=1280x1024"});
  ASSERT_EQ(run.exitCode, 0);
  pictavo::test::Picture window;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &window));
  EXPECT_EQ(window.width, 790);
  EXPECT_GE(IndexOf(run.log, "Album \"Sample\" takes the theme"), 0) << "the click missed the theme list";
}

// Organize from the keyboard: every letter reaches one item. M opens Add Background Music (it no
// longer removes every photo at once) and N turns the selected photo counterclockwise; the saved
// project keeps its five slides, the first one turned.
TEST_F(MainWindowTest, OrganizeLettersEachReachTheirOwnItem) {
  ASSERT_TRUE(fs::exists(Sample())) << "run samples/make-samples.sh";
  const std::string saved = folder / "Trip.r7m";
  const std::string menuShot = pictavo::test::SnapshotPath("main-window-organize-letters.png");
  std::ostringstream script;
  script << "wait-window \"sample - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 57604\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "click-item 1022 0001\n"
         << "key Alt+G\n"
         << "snapshot \"" << menuShot << "\"\n"
         << "key N\n"
         << "key Alt+G\n"
         << "key M\n"
         << "wait-window Open\n"
         << "key Escape\n"
         << "wait-gone Open\n"
         << "wait-window \"Trip - Talvane Pictavo\"\n"
         << "key Ctrl+S\n"
         << "command 32791\n";
  const ProgramRun run = RunProgram(folder.Path(), {Sample()}, script.str(), DefaultBase());
  ASSERT_EQ(run.exitCode, 0);
  std::ifstream in(saved);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t slides = 0;
  for (size_t at = text.find("<slide "); at != std::string::npos; at = text.find("<slide ", at + 1)) ++slides;
  EXPECT_EQ(slides, 5u) << text;
  const size_t first = text.find("<slide ");
  ASSERT_NE(first, std::string::npos);
  const std::string firstSlide = text.substr(first, text.find('>', first) - first);
  EXPECT_NE(firstSlide.find("rotate=\"270\""), std::string::npos) << firstSlide;
}

namespace {

// Run in the program's process before it starts: root as a user's program runs, without the
// capabilities that write through a file's permissions (the bounding set keeps them out after
// exec). A user's own run has none of them already.
int WithoutOverrideCapabilities() {
  if (::geteuid() != 0) return 0;
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return 125;
  return 0;
}

std::string WholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Save of a project the user made read-only asks before replacing it, and No is the default: an
// Enter leaves the file byte for byte as it was; only Yes replaces it. The program runs without
// root's override capabilities, as a user's does.
TEST_F(MainWindowTest, SavingOverAReadOnlyProjectAsksAndEnterKeepsIt) {
  struct Case {
    const char* name;
    const char* answer;
    bool replaced;
  };
  const Case kCases[] = {
      {"enter", "key Enter\n", false}, {"no", "click 7\n", false}, {"yes", "click 6\n", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string trip = folder / (std::string("read-only-") + c.name);
    const pictavo::test::TripProject project(trip);
    const std::string file = project.File();
    // A comment of the user's in the file: the program's save writes none, so a replace shows.
    std::ofstream(file, std::ios::app | std::ios::binary) << "<!-- the user's own -->\n";
    const std::string before = WholeFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string shot = pictavo::test::SnapshotPath(std::string("read-only-save-") + c.name + ".png");
    std::ostringstream script;
    script << "wait-window \"trip - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "key Ctrl+S\n"
           << "wait-window \"Talvane Pictavo\"\n"
           << "wait-text 65535 \"is read-only\"\n"
           << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
           << c.answer << "wait-window \"trip - Talvane Pictavo\"\n"
           << "command 32791\n";
    const int code = WaitForExit(
        StartProgram(folder.Path(), {file}, script.str(), {}, {}, {}, &WithoutOverrideCapabilities));
    EXPECT_EQ(code, 0);
    const std::string after = WholeFile(file);
    if (c.replaced) {
      EXPECT_NE(after, before) << "Yes did not replace the file";
      EXPECT_TRUE(pictavo::test::Run({"xmllint", "--noout", file}));
    } else {
      EXPECT_EQ(after, before) << "the read-only file was replaced";
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0444u);
    }
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
  int kept = 0;
  for (const std::string& line : ReadProgramLog(DefaultBase()))
    kept += line.find("is read-only and was left as it was.") != std::string::npos;
  EXPECT_EQ(kept, 2);
}

// A recent project found missing is said so once and taken off File > Recent Files and its stored
// list: picking the first entry again opens the next project, which now stands first.
TEST_F(MainWindowTest, ARecentProjectFoundMissingLeavesTheList) {
  const std::string trip = folder / "recent";
  const pictavo::test::TripProject project(trip);
  const std::string gone = folder / "gone/Holiday.r7m";
  SetString(kAppKey + "\\Recent File List", "File1", gone);
  SetString(kAppKey + "\\Recent File List", "File2", project.File());
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 57616\n"  // File > Recent Files, the first entry
         << "wait-window \"Talvane Pictavo\"\n"
         << "wait-text 65535 \"does not exist\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 57616\n"  // the first entry again: the trip now
         << "wait-window \"trip - Talvane Pictavo\" 60\n"
         << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0);
  pictavo::registry::FlushAllHives();
  std::vector<std::string> listed;
  for (const char* entry : {"File1", "File2", "File3"})
    if (const std::string text = QueryText(kAppKey + "\\Recent File List", entry); !text.empty())
      listed.push_back(text);
  EXPECT_EQ(listed, std::vector<std::string>{project.File()});
  int said = 0;
  for (const std::string& line : ReadProgramLog(DefaultBase()))
    said += line.find(gone + " does not exist") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// A project of a photo album of two photos and a video album of 150 clips: the status bar counts
// the clips beside the albums and photos, and the album's card reads its count whole; tesseract
// reads both from the window as the user sees it (the card read "Total Video Clips: 1...", the
// status bar "0 Photos" alone).
TEST_F(MainWindowTest, TheClipsAreCountedWholeOnTheCardAndInTheStatusBar) {
  const std::string media = folder / "media/";
  fs::create_directories(media);
  for (const char* photo : {"beach_landscape.jpg", "tower_portrait.jpg"})
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240",
                                    "-frames:v", "1", media + photo}));
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i", "sine", "-t", "3",
                                  "-pix_fmt", "yuv420p", media + "clip.mp4"}));
  std::ostringstream project;
  project << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\">\n"
          << "  <album kind=\"photo\" name=\"Trip\">\n"
          << "    <slide path=\"" << media << "beach_landscape.jpg\" one=\"-1\" two=\"-1\" />\n"
          << "    <slide path=\"" << media << "tower_portrait.jpg\" one=\"-1\" two=\"-1\" />\n"
          << "  </album>\n  <album kind=\"video\" name=\"Clips\">\n";
  for (int i = 0; i < 150; ++i)
    project << "    <clip path=\"" << media
            << "clip.mp4\" width=\"320\" height=\"240\" fps=\"25\" audio=\"1\" duration=\"3000\" start=\"0\" "
               "end=\"3000\" />\n";
  project << "  </album>\n</pictavo_project>\n";
  const std::string file = folder / "clips.r7m";
  std::ofstream(file) << project.str();
  const std::string shot = pictavo::test::SnapshotPath("main-window-clip-counts.png");
  std::ostringstream script;
  script << "wait-window \"clips - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot \"" << shot << "\" \"clips - Talvane Pictavo\"\n"
         << "command 32791\n";
  const ProgramRun run =
      RunProgram(folder.Path(), {file}, script.str(), DefaultBase(), {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(run.exitCode, 0);
  const std::string read = pictavo::test::ReadScreenText(shot, folder / "clip-counts-large.png");
  EXPECT_NE(read.find("2 Albums, 2 Photos, Total Video Clips: 150"), std::string::npos) << read;
  EXPECT_NE(read.find("150"), read.rfind("150")) << "the card's count and the status bar's: " << read;
}
