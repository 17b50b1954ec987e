// The burn page in its demonstration host, driven as a user drives it with the input script on the
// headless display: the sample project, a virtual recorder holding a written CD-RW. The log lines,
// the recorder's medium file and the snapshots show what the user met.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/DVDProject.h"
#include "platform/kernel/SystemInfo.h"
#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/BusyShare.h"
#include "tests/support/CommonDialogWords.h"
#include "tests/support/CutFont.h"
#include "tests/support/HostileNames.h"
#include "tests/support/LinkCheck.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TripProject.h"
#include "tests/support/dvdwalk/DvdWalk.h"

using namespace pictavo::test::comdlg_words;  // the file dialogs speak the user's language

namespace fs = std::filesystem;

namespace {

using namespace burnpage;

// Cancels the running Video-CD job: Cancel, then Yes to the question (its button: the box speaks
// the desktop's language, whose letter for Yes need not be Y).
const char* const kCancelVideoCd =
    "wait-window \"Writing Video CD\"\nclick 2\nwait-window Pictavo\nclick 6\n";

TEST(BurnPageDemo, ScriptedRunFromTheRecorderToAnErasedDisc) {
  BurnPageRun run;
  std::ostringstream script;
  script << "wait-window \"Burn Page Demo\"\n"
         << Shot("1-opened")
         // DVD Video Disc: the three settings tabs.
         << "click 1243\nkey Home\nkey Enter\n"
         << Shot("2-file-system") << "click 1138 " << kTvTab << "\n"
         << Shot("3-tv") << "click 1138 " << kRecorderTab << "\n"
         << Shot("4-recorder")
         // Switching engines on the recorder page: the maker's engine, then the integrated one.
         // The page restarts the engine on the UI thread from a posted message, all handled
         // before the script's next step; the status line then names the new engine's burner.
         << "click 1399\nkey Down\nkey Enter\n"
         << Shot("5-maker-engine") << "click 1399\nkey Up\nkey Enter\n"
         << "wait-text 100 \"PICTAVO Virtual recorder\"\n"
         // An image wanted without a path.
         << "click 1203\n"
         << BurnNow("Pictavo") << Shot("6-no-image-path", "Pictavo") << "key Enter\n"
         << "wait-window \"Burn Page Demo\"\n"
         << "click 1203\n"
         // VCD 2.0 Still Images Disc: its hint, as the list moves to it.
         << "click 1243\nkey Home\nkey Down\n"
         << "wait-window Tips\n"
         << Shot("7-vcd-hint", "Tips") << "key Enter\n"
         << "wait-window \"Burn Page Demo\"\nkey Enter\n"
         // Burn now: the sample's music is not put on a Video CD, and the user is told so; then
         // the written CD-RW is offered for erasing.
         << BurnNow("Video CD") << Shot("8-video-cd-leaves-out", "Video CD") << "key Enter\n"
         << "wait-window Pictavo\n"
         << Shot("8-erase-question", "Pictavo") << "click 6\n"  // Yes: Enter is No, as Yes erases it
         << "wait-window \"Erase CD-RW\"\n"
         << "click 1243\nkey End\nkey Enter\n"
         << Shot("9-erase-full", "Erase CD-RW")
         << "click 1\n"
         // The worker's first report of its time: the erase is under way.
         << "wait-text 1263 \"Elapsed time\"\n"
         << Shot("10-erasing", "Erase CD-RW")
         << "wait-gone \"Erase CD-RW\"\n"
         // The disc job starts; the user cancels it.
         << kCancelVideoCd
         << "wait-window \"Burn Page Demo\"\n"
         // Extra files may not go into a folder the disc itself needs.
         << "click 1138 " << kFileSystemTab << "\n"
         << "click 1300\nclick 1301\n"
         << "wait-window \"Add Extra Files\"\n"
         << "click 1299\nkey Home\nkey Shift+End\nkey Delete\ntype video_ts\n"
         << "click 1\n"
         << "wait-window Pictavo\n"
         << Shot("11-reserved-folder", "Pictavo") << "key Enter\n"
         << "wait-window \"Add Extra Files\"\nclick 2\n"
         << "wait-window \"Burn Page Demo\"\n"
         << Shot("12-end");
  ASSERT_TRUE(run.Run(script.str()));
  run.ExpectInOrder({
      "Burn Disc Page begin to initalize ...",
      "Cannot connect to NeroAPI",
      "***************** Integrated Burning Engine is used **************",
      "Burn Disc Page finish to initalize ...",
      "Demo: status \"PICTAVO Virtual recorder 1.0\"",
      // The engine choice of the recorder page relists the burners.
      "<1> Virtual recorder",
      "***************** Talvane Burning Engine is used **************",
      "Demo: status \"Virtual recorder\"",
      "***************** Integrated Burning Engine is used **************",
      "Demo: status \"PICTAVO Virtual recorder 1.0\"",
      "ISO file name error.",
      "###Burn VCD or SVCD using internal burning engin.",
      "***************** Talvane Burning Engine is used **************",
      "Blanking the disc (full) in Virtual recorder",
      // The erase was good, so the check went on and the Video-CD dialog was opened.
      "Video CD job: cue \"\", bin \"\", 1 albums, 0 per menu page, Nero 0",
      "Demo: recorder combo \"Virtual recorder\"",
      "Demo: Recorder written: bInterBurningEngine=0 nTalvaneBurningEngine=1 DriverMode=0",
  });
  EXPECT_NE(run.Medium().find("blank=1"), std::string::npos) << run.Medium();
}

// A project saved with a DVD write speed keeps it when the user picks DVD again on reopening (the
// format stays DVD); the copies box shows the copies that will be burned at every step.
TEST(BurnPageDemo, AReopenedProjectKeepsItsWriteSpeedAndTheCopiesBoxItsNumber) {
  BurnPageRun run;
  const std::string project = run.SampleCopy();
  std::string text = pictavo::test::ReadWholeFile(project);
  const size_t options = text.find("<options ");
  ASSERT_NE(options, std::string::npos);
  text.insert(options + 9, "speed=\"3\" copies=\"4\" ");
  std::ofstream(project, std::ios::trunc) << text;
  const std::string script =
      "wait-window \"Burn Page Demo\"\n"
      // DVD Video Disc picked again: the list moves to it and Enter takes it.
      "click 1243\nkey Home\nkey Enter\n"
      "click 1138 " +
      std::string(kRecorderTab) +
      "\n"
      "wait-text 1058 \"8x (11080 kb/s)\" 20\n" +
      Shot("speed-kept") +
      // 500 copies show as the most that are burned at once; an emptied box, left, shows the last
      // number again without a message.
      "click 1166\nkey Home\nkey Shift+End\ntype 500\n" + Shot("copies-at-most") +
      // Leaving the box: a click on "Write Disc", which is already chosen.
      "key Home\nkey Shift+End\nkey Delete\nclick 1168\n" + Shot("copies-restored") +
      "click 1243\nkey Home\nkey Enter\n"
      "wait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  EXPECT_TRUE(run.Logged("Demo: write speed \"8x (11080 kb/s)\" (index 3), copies \"100\""))
      << "the log's last lines: " << run.log.back();
}

TEST(BurnPageDemo, EngineChoiceBySettingsListsTheBurnersAndWritesTheSettings) {
  struct Case {
    const char* recorder;  // bInterBurningEngine, nTalvaneBurningEngine, DriverMode
    bool withRecorder;
    std::vector<std::string> lines;
  };
  const std::string integrated = "***************** Integrated Burning Engine is used **************";
  const std::string talvane = "***************** Talvane Burning Engine is used **************";
  const std::string kNeroKept =
      "NeroAPI is not installed: the internal burning engine is used; the stored choice of Nero is kept.";
  const Case cases[] = {
      // Nero asked for: never installed here, so the internal engine is taken, and the user's
      // choice stays stored for when Nero is there.
      {"0,0,0",
       true,
       {"Cannot connect to NeroAPI", kNeroKept, integrated, "Demo: status \"PICTAVO Virtual recorder 1.0\"",
        "Demo: recorder combo \"PICTAVO Virtual recorder 1.0\"", "Demo: Nero recorder combo \"\"",
        "Demo: Recorder written: bInterBurningEngine=0 nTalvaneBurningEngine=0 DriverMode=0"}},
      {"0,1,0",
       true,
       {"Cannot connect to NeroAPI", kNeroKept, "1 CD or DVD Burner has been detected",
        "<1> Virtual recorder", talvane, "Demo: status \"Virtual recorder\"",
        "Demo: recorder combo \"Virtual recorder\"",
        "Demo: Recorder written: bInterBurningEngine=0 nTalvaneBurningEngine=1 DriverMode=0"}},
      // The native driver mode lists drives by their device path.
      {"1,0,1",
       true,
       {integrated, "Demo: recorder combo \"PICTAVO Virtual recorder 1.0\"",
        "Demo: Recorder written: bInterBurningEngine=1 nTalvaneBurningEngine=0 DriverMode=1"}},
      {"1,1,2",
       true,
       {talvane, "Demo: recorder combo \"Virtual recorder\"",
        "Demo: Recorder written: bInterBurningEngine=1 nTalvaneBurningEngine=1 DriverMode=2"}},
      // No recorder at all.
      {"1,0,0", false, {integrated, "Demo: No DVD/CD Burner device found!", "Demo: recorder combo \"\""}},
      {"1,1,0", false, {talvane, "Demo: status \"No DVD writer was found\"", "Demo: recorder combo \"\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorder);
    BurnPageRun run;
    std::optional<pictavo::test::ScopedEnv> noRecorder;
    if (!c.withRecorder) noRecorder.emplace("PICTAVO_VIRTUAL_RECORDER", (run.Folder() + "/none").c_str());
    // Without a writer the page asks at once whether to look for supported ones; the user says No.
    std::string script;
    if (!c.withRecorder && std::string(c.recorder) == "1,1,0") script += "wait-window Question?\nkey N\n";
    script += "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {"--recorder", c.recorder}));
    run.ExpectInOrder(c.lines);
  }
}

// A project keeps "burn" on from a computer that had a recorder: on one without, Burn now says that
// no recorder was found and what can be made instead, on each engine, and starts nothing.
TEST(BurnPageDemo, BurnNowWithoutARecorderSaysSoAndOffersTheImage) {
  struct Case {
    const char* recorder;  // bInterBurningEngine, nTalvaneBurningEngine, DriverMode
    const char* format;    // keys that pick the output format in the open list
    const char* name;
  };
  const Case kCases[] = {
      {"1,0,0", "key Home\n", "integrated-dvd"},
      {"1,1,0", "key Home\n", "talvane-dvd"},
      {"1,1,0", "key Home\nkey Down\n", "talvane-vcd"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BurnPageRun run;
    pictavo::test::ScopedEnv noRecorder("PICTAVO_VIRTUAL_RECORDER", (run.Folder() + "/none").c_str());
    std::string script;
    // Without a writer the Talvane engine's page asks at once whether to look for supported ones.
    if (std::string(c.recorder) == "1,1,0") script += "wait-window Question?\nkey N\n";
    script += "wait-window \"Burn Page Demo\"\nclick 1243\n" + std::string(c.format);
    if (std::string(c.format).find("Down") != std::string::npos)
      script += "wait-window Tips\nkey Enter\nwait-window \"Burn Page Demo\"\n";
    // Said before the photos are measured.
    script += "key Enter\nclick 1245\nwait-window Pictavo\nwait-text 65535 \"No disc recorder was found\"\n" +
              Shot(std::string("no-recorder-") + c.name, "Pictavo") +
              "key Enter\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {"--recorder", c.recorder}));
    EXPECT_TRUE(run.Logged("No recorder to burn the disc with."));
    for (const std::string& logged : run.log) {
      EXPECT_EQ(logged.find("check DVD recorder error"), std::string::npos) << logged;
      EXPECT_EQ(logged.find("###Burn DVD Video disc."), std::string::npos) << logged;
      EXPECT_EQ(logged.find("Video CD job"), std::string::npos) << logged;
    }
  }
}

TEST(BurnPageDemo, TrayButtonsMoveTheTrayOfTheEngineInUse) {
  struct Case {
    const char* recorder;
    const char* button;  // 0 load, 1 eject
    const char* trayBefore;
    const char* trayAfter;
  };
  const Case cases[] = {
      {"1,0,0", "1", "closed", "open"},
      {"1,0,0", "0", "open", "closed"},
      {"1,1,0", "1", "closed", "open"},
      {"1,1,0", "0", "open", "closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recorder) + " button " + c.button);
    BurnPageRun run((std::string("version=1\nmedium=CD-R\nblank=1\ntray=") + c.trayBefore + "\n").c_str());
    ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\n", {"--recorder", c.recorder, "--tray", c.button}));
    EXPECT_NE(run.Medium().find(std::string("tray=") + c.trayAfter), std::string::npos) << run.Medium();
  }
}

TEST(BurnPageDemo, BurnNowStopsWithItsMessageAndLogLine) {
  const std::string tooLong = "/tmp/" + std::string(250, 'p') + "/Disc.cue";
  struct Case {
    const char* what;
    const char* format;  // keys that pick the output format in the open list
    std::string steps;   // clicks and typing before Burn now
    const char* box;     // the window the stop shows, "" for none
    std::vector<std::string> lines;
    std::vector<std::string> absent;
    std::string after = "";  // steps for the window that opened
  };
  const std::string image = "click 1203\nclick 1204\ntype ";
  const Case cases[] = {
      {"neither burn nor image", "key Home\n", "click 1199\n", "Pictavo", {"Burning parameters error."}, {}},
      {"an image without a path", "key Home\n", "click 1203\n", "Pictavo", {"ISO file name error."}, {}},
      // Video CD: the image must be a CUE sheet, in any letter case, and is kept as written.
      {"a Video-CD image that is no CUE sheet",
       "key Home\nkey Down\n",
       "click 1199\n" + image + "/tmp/Disc.iso\n",
       "Pictavo",
       {"###Burn VCD or SVCD using internal burning engin."},
       {"Video CD job"}},
      {"a Video-CD image in capitals",
       "key Home\nkey Down\n",
       "click 1199\n" + image + "/tmp/Mixed/Disc.CUE\n",
       "",
       {"Video CD job: cue \"/tmp/Mixed/Disc.CUE\", bin \"/tmp/Mixed/Disc.BIN\", 1 albums, 0 per menu page, "
        "Nero 0"},
       {},
       kCancelVideoCd},
      {"a Video-CD image path too long for the job",
       "key Home\nkey Down\n",
       "click 1199\n" + image + tooLong + "\n",
       "Pictavo",
       {"The image file path is too long for a disc job."},
       {"Video CD job"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BurnPageRun run;
    std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\n" + std::string(c.format);
    if (std::string(c.format).find("Down") != std::string::npos)
      script += "wait-window Tips\nkey Enter\nwait-window \"Burn Page Demo\"\n";
    script += "key Enter\n" + c.steps + "click 1245\n";
    // A Video CD of the sample leaves its music out, and says so first.
    const bool videoCd = std::string(c.format).find("Down") != std::string::npos;
    if (videoCd) script += AfterMeasuring("Video CD") + "key Enter\n";
    if (*c.box != '\0')
      script +=
          (videoCd ? std::string("wait-window ") + c.box + "\n" : AfterMeasuring(c.box)) + "key Enter\n";
    script += c.after;
    script += "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script));
    run.ExpectInOrder(c.lines);
    for (const std::string& line : c.absent)
      for (const std::string& logged : run.log) EXPECT_EQ(logged.find(line), std::string::npos) << logged;
  }
  // Simulation chosen on the recorder page, an image only: the reminder, then the DVD dialog with the
  // image path cleaned of characters a file name cannot hold, as the edit shows it.
  {
    BurnPageRun run;
    const std::string script =
        std::string("wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n") + "click 1138 " +
        kRecorderTab + "\nclick 1167\nclick 1199\nclick 1203\nclick 1204\ntype " + run.Folder() +
        "/out/a*b?.iso\nclick 1245\nwait-window Hint\n" + Shot("13-simulate", "Hint") +
        // The reminder comes before the photos are measured, the job's dialog after.
        "key Enter\n" + AfterMeasuring("Burning Photo Album") +
        "click 2\nwait-window Pictavo\nclick 6\n"
        "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script));
    run.ExpectInOrder({"Simulate burning", "###Burn DVD Video disc.", "User cancelled the DVD job.",
                       "Demo: image path \"" + run.Folder() + "/out/a_b_.iso\""});
    EXPECT_TRUE(fs::is_directory(run.Folder() + "/out"));
  }
  // A project without albums stops first.
  BurnPageRun run;
  std::ifstream in(std::string(PICTAVO_SOURCE_DIR) + "/samples/sample.r7m");
  std::string text(std::istreambuf_iterator<char>(in), {});
  text.erase(text.find("  <album"), text.find("</album>") + 9 - text.find("  <album"));
  const std::string empty = run.Folder() + "/empty.r7m";
  std::ofstream(empty) << text;
  ASSERT_TRUE(
      run.Run("wait-window \"Burn Page Demo\"\nclick 1246\nwait-window Pictavo\nkey Enter\n"
              "wait-window \"Burn Page Demo\"\n",
              {}, empty));
  run.ExpectInOrder({"Demo: project with 0 albums", "Count of album is zero."});
}

// The web-album output of the burn page: the style and the folder chosen on its page, the album
// written under "Create Web Album", and the first index page handed to the desktop's opener (a
// stand-in on PATH that notes what it was given).
class WebAlbumRun : public BurnPageRun {
 public:
  WebAlbumRun() : m_path("PATH", (Folder() + "/bin:" + std::string(std::getenv("PATH"))).c_str()) {
    fs::create_directories(Folder() + "/bin");
    // The note appears whole (renamed into place), so a script waiting for it reads all of it.
    std::ofstream(Folder() + "/bin/xdg-open") << "#!/bin/sh\necho \"$1\" > '" << Opened() << ".part' && mv '"
                                              << Opened() << ".part' '" << Opened() << "'\n";
    fs::permissions(Folder() + "/bin/xdg-open", fs::perms::owner_all);
  }
  std::string Opened() const { return Folder() + "/opened.txt"; }
  std::string ReadOpened() const {
    std::ifstream in(Opened());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Web Album in the format list, the style at `styleRow` of the list, the folder typed (none:
  // the one shown), then Burn now.
  static std::string Start(int styleRow, const std::string& folder, const std::string& shot = "") {
    std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey W\nkey Enter\n";
    script += "click 1021 20 " + std::to_string(6 + 13 * styleRow) + "\n";
    if (!shot.empty()) script += Shot(shot);
    if (!folder.empty()) script += "click 1194\nkey Ctrl+A\ntype " + folder + "\n";
    return script + "click 1246\n";
  }

 private:
  pictavo::test::ScopedEnv m_path;
};

const char* FindChromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (access(path, X_OK) == 0) return path;
  return nullptr;
}

TEST(BurnPageDemo, WebAlbumFromTheBurnPage) {
  WebAlbumRun run;
  const std::string out = run.Folder() + "/web";
  // Gallery(Light): its preview shows beside the list; the album is written and congratulated.
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(1, out, "web-1-style") +
                      "wait-window \"Create Web Album\"\nwait-window Pictavo\n" +
                      Shot("web-2-done", "Pictavo") +
                      "key Enter\nwait-gone \"Create Web Album\"\nwait-file " + run.Opened() + "\n"));
  run.ExpectInOrder({"###Create web album files output.", "Output Web Album files...",
                     "Create web album no. 1 start...", "Encoding web album file begin...",
                     "Encoding web album file end.", "Create web album no. 1 finished successfully."});
  const std::string first = out + "/WebAlbum/Sample/index.html";
  EXPECT_EQ(run.ReadOpened(), first + "\n");
  EXPECT_TRUE(fs::is_regular_file(out + "/WebAlbum/Sample/index-frame.html"));
  EXPECT_TRUE(fs::is_regular_file(out + "/WebAlbum/Sample/slides/beach_landscape.html"));
  for (const auto& entry : fs::directory_iterator(out + "/WebAlbum"))
    EXPECT_EQ(entry.path().filename(), "Sample") << "left over: " << entry.path();

  // The folder is remembered: Burn now again writes the album beside the first, numbered.
  fs::remove(run.Opened());
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, "") +
                      "wait-window Pictavo\nkey Enter\nwait-gone \"Create Web Album\"\n"
                      "wait-file " +
                      run.Opened() + "\n"));
  EXPECT_TRUE(fs::is_regular_file(out + "/WebAlbum/Sample-0001/index.html"));
  EXPECT_EQ(run.ReadOpened(), out + "/WebAlbum/Sample-0001/index.html\n");
  // Every link of every page of both albums leads to a file.
  for (const char* album : {"Sample", "Sample-0001"}) {
    int pages = 0;
    EXPECT_EQ(pictavo::test::BrokenLinks(out + "/WebAlbum/" + album, &pages), std::vector<std::string>{})
        << album;
    EXPECT_GT(pages, 2) << album;
  }

  // The opened page in a real browser.
  const char* chromium = FindChromium();
  if (chromium == nullptr)
    GTEST_SKIP() << "no Chromium on this machine (scripts/install-deps.sh installs it)";
  // The page that opens is the album's cover; its first link leads to the photos.
  for (const char* page : {"index.html", "index-frame.html"}) {
    SCOPED_TRACE(page);
    const std::string shot =
        pictavo::test::SnapshotPath(std::string("burn-page-demo-web-3-browser-") + page + ".png");
    fs::remove(shot);
    ASSERT_TRUE(pictavo::test::Run({chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                    "--disable-background-networking", "--disable-component-update",
                                    "--user-data-dir=" + run.Folder() + "/chromium", "--window-size=1024,768",
                                    "--screenshot=" + shot, "file://" + out + "/WebAlbum/Sample/" + page}));
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
    std::set<unsigned> colours;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3 * 7)
      colours.insert(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]);
    // The cover shows its title and buttons, the index page the photos' many colours.
    EXPECT_GT(colours.size(), std::string(page) == "index.html" ? 20u : 400u);
  }
}

// The output list offers what the program can make: after the three discs comes the web album
// (no "Blu-ray Disc", for which there is no output profile), and Burn now on it makes one.
TEST(BurnPageDemo, OutputListOffersOnlyWhatCanBeMade) {
  WebAlbumRun run;
  const std::string out = run.Folder() + "/web";
  ASSERT_TRUE(
      run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\n"
              "wait-window \"Burn Page Demo\"\nkey Enter\nclick 1243\nkey Down\nkey Down\nkey Enter\n" +
              Shot("formats-fourth-entry") + "click 1021 20 6\nclick 1194\nkey Ctrl+A\ntype " + out +
              "\nclick 1246\nwait-window \"Create Web Album\" 120\nwait-window Pictavo 300\nkey Enter\n"
              "wait-gone \"Create Web Album\"\nwait-file " +
              run.Opened() + "\n"));
  EXPECT_TRUE(run.Logged("###Create web album files output."));
  EXPECT_FALSE(run.Logged("###Create misc video files output."));
}

// A web album that cannot be written says why and leaves nothing behind; a project without photo
// albums is told so instead of being congratulated.
TEST(BurnPageDemo, WebAlbumFailuresSaySo) {
  {
    WebAlbumRun run;
    std::ofstream(run.Folder() + "/file") << "a file, not a folder";
    ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, run.Folder() + "/file/web") + "wait-window Pictavo\n" +
                        Shot("web-4-unwritable", "Pictavo") + "key Enter\nwait-gone \"Create Web Album\"\n"));
    run.ExpectInOrder({"Create web album no. 1 start..."});
    EXPECT_TRUE(run.Logged("ERROR: Web album output failed: The web album of \"Sample\" could not be made."));
    EXPECT_FALSE(run.Logged("Create web album no. 1 finished successfully."));
    EXPECT_FALSE(fs::exists(run.Opened()));
  }
  {
    // The sample's photo album replaced by a video album: no web album to write.
    WebAlbumRun run;
    std::ifstream in(std::string(PICTAVO_SOURCE_DIR) + "/samples/sample.r7m");
    std::string text(std::istreambuf_iterator<char>(in), {});
    const size_t from = text.find("  <album");
    const size_t to = text.find("</album>") + std::strlen("</album>");
    text.replace(from, to - from,
                 "  <album kind=\"video\" name=\"Clips\"><clip path=\"" + std::string(PICTAVO_SOURCE_DIR) +
                     "/samples/media/clip.mp4\" /></album>");
    const std::string project = run.Folder() + "/videos.r7m";
    std::ofstream(project) << text;
    ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, run.Folder() + "/web") + "wait-window Pictavo\n" +
                            Shot("web-5-no-photo-album", "Pictavo") +
                            "key Enter\nwait-gone \"Create Web Album\"\n",
                        {}, project));
    EXPECT_TRUE(run.Logged("Web album output: the project has no photo album with photos."));
    EXPECT_FALSE(fs::exists(run.Opened()));
    EXPECT_FALSE(fs::exists(run.Folder() + "/web/WebAlbum/Clips"));
  }
}

// A folder on a share that reports a failed write only at close: the file whose close failed is
// named with the system's reason, not the folder called one that cannot be created (it was made);
// nothing of the album, not even its working folder, is left.
TEST(BurnPageDemo, WebAlbumOnAShareWhoseCloseFailsNamesTheFileNotWritten) {
  WebAlbumRun run;
  const std::string out = run.Folder() + "/share";
  fs::create_directories(out);
  pictavo::test::ScopedEnv preload("LD_PRELOAD", CLOSE_FAULT);
  pictavo::test::ScopedEnv failing("PICTAVO_CLOSE_FAILS_FOLDER", out.c_str());
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, out) + "wait-window Pictavo\n" +
                      Shot("web-close-fails", "Pictavo") + "key Enter\nwait-gone \"Create Web Album\"\n"));
  EXPECT_TRUE(run.Logged("ERROR: Web album output failed: The web album of \"Sample\" could not be made."));
  EXPECT_FALSE(run.Logged("Create web album no. 1 finished successfully."));
  const std::string& logText = run.LogText();
  const size_t named = logText.find("\nThe file " + out + "/WebAlbum/");
  ASSERT_NE(named, std::string::npos) << logText;
  const std::string line = logText.substr(named + 1, logText.find('\n', named + 1) - named - 1);
  EXPECT_TRUE(line.ends_with(" cannot be written: Input/output error.")) << line;
  EXPECT_EQ(logText.find("cannot be created"), std::string::npos) << logText;
  EXPECT_FALSE(fs::exists(run.Opened()));
  if (fs::exists(out + "/WebAlbum"))
    for (const auto& entry : fs::directory_iterator(out + "/WebAlbum"))
      ADD_FAILURE() << "left: " << entry.path();
}

// A Windows share through its FUSE client, which refuses to rename or remove a file still open:
// the album takes its folder whole, every link of its pages leading to a file on the server, and
// no working folder is left beside it.
TEST(BurnPageDemo, WebAlbumOntoAShareThatRefusesToRenameOpenFiles) {
  pictavo::test::BusyShare share;
  ASSERT_TRUE(share.Mounted());
  WebAlbumRun run;
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, share.Path()) + "wait-window Pictavo\n" +
                      Shot("web-on-share", "Pictavo") + "key Enter\nwait-gone \"Create Web Album\"\n"));
  EXPECT_TRUE(run.Logged("Create web album no. 1 finished successfully.")) << run.LogText();
  int pages = 0;
  EXPECT_EQ(pictavo::test::BrokenLinks(share.OnServer("WebAlbum/Sample"), &pages),
            std::vector<std::string>{});
  EXPECT_GT(pages, 2);
  for (const auto& entry : fs::directory_iterator(share.OnServer("WebAlbum")))
    EXPECT_EQ(entry.path().filename(), "Sample") << "left over: " << entry.path();
}

// An SMB share reached through a FUSE client that refuses to open a file for appending (EIO) and
// answers a name Windows refuses with EIO: the web album is made all the same (each of its files,
// its working folder's marker too, is made plainly), whole, and nothing of its work is left beside
// it.
TEST(BurnPageDemo, WebAlbumOntoAnSmbShareThatCannotAppend) {
  pictavo::test::BusyShare share(false, pictavo::test::BusyShare::WindowsNames::kIo);
  ASSERT_TRUE(share.Mounted());
  WebAlbumRun run;
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, share.Path()) + "wait-window Pictavo\n" +
                      Shot("web-on-smb-share", "Pictavo") + "key Enter\nwait-gone \"Create Web Album\"\n"));
  EXPECT_TRUE(run.Logged("Create web album no. 1 finished successfully.")) << run.LogText();
  int pages = 0;
  EXPECT_EQ(pictavo::test::BrokenLinks(share.OnServer("WebAlbum/Sample"), &pages),
            std::vector<std::string>{});
  EXPECT_GT(pages, 2);
  for (const auto& entry : fs::directory_iterator(share.OnServer("WebAlbum")))
    EXPECT_EQ(entry.path().filename(), "Sample") << "left over: " << entry.path();
}

// A web album is made of the photos alone: a project whose music file (and whose video album's
// clip) is gone still makes its web album, with no list of missing files first.
TEST(BurnPageDemo, WebAlbumIsNotStoppedByMusicItNeverUses) {
  WebAlbumRun run;
  std::ifstream in(std::string(PICTAVO_SOURCE_DIR) + "/samples/sample.r7m");
  std::string text(std::istreambuf_iterator<char>(in), {});
  const std::string media = std::string(PICTAVO_SOURCE_DIR) + "/samples/media/";
  for (size_t at = text.find("path=\"media/"); at != std::string::npos; at = text.find("path=\"media/", at))
    text.replace(at, 12, "path=\"" + media);
  const size_t music = text.find(media + "music.mp3");
  ASSERT_NE(music, std::string::npos);
  text.replace(music, media.size() + 9, run.Folder() + "/gone.mp3");
  text.replace(
      text.find("</pictavo_project>"), 0,
      "  <album kind=\"video\" name=\"Clips\"><clip path=\"" + run.Folder() + "/gone.mp4\" /></album>\n");
  const std::string project = run.Folder() + "/no-music.r7m";
  std::ofstream(project) << text;
  const std::string out = run.Folder() + "/web";
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, out) + "wait-window \"Web album\"\nkey Enter\n" +
                          "wait-window \"Create Web Album\"\nwait-window Pictavo\n" +
                          Shot("web-6-music-gone", "Pictavo") +
                          "key Enter\nwait-gone \"Create Web Album\"\nwait-file " + run.Opened() + "\n",
                      {}, project));
  EXPECT_FALSE(run.Logged("There are some invalid object in project"));
  EXPECT_TRUE(run.Logged("Create web album no. 1 finished successfully."));
  EXPECT_TRUE(fs::is_regular_file(out + "/WebAlbum/Sample/index.html"));
}

// The album's folder beside a user's own hidden folder named like the program's working ones and
// beside a working folder a killed run left (it carries the program's marker): the next album
// removes the left-over one only, and the user's notes stay.
TEST(BurnPageDemo, WebAlbumKeepsTheUsersOwnFolders) {
  WebAlbumRun run;
  const std::string out = run.Folder() + "/web";
  const fs::path albums = out + "/WebAlbum";
  fs::create_directories(albums / ".webalbum-mine");
  std::ofstream(albums / ".webalbum-mine/notes.txt") << "the user's own notes";
  fs::create_directories(albums / ".webalbum-x1y2z3/slides");
  std::ofstream(albums / ".webalbum-x1y2z3/slides/half.html") << "<html>";
  std::ofstream(albums / ".webalbum-x1y2z3/.pictavo-run");
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, out) +
                      "wait-window Pictavo\nkey Enter\nwait-gone \"Create Web Album\"\n" + "wait-file " +
                      run.Opened() + "\n"));
  EXPECT_TRUE(run.Logged("Create web album no. 1 finished successfully."));
  EXPECT_TRUE(fs::is_regular_file(albums / "Sample/index.html"));
  EXPECT_FALSE(fs::exists(albums / "Sample/.pictavo-run"));
  std::ifstream in(albums / ".webalbum-mine/notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own notes");
  EXPECT_FALSE(fs::exists(albums / ".webalbum-x1y2z3"));
}

// A project with a video album: the user is told before the job that it is not put in the web
// album. A photo lost while the album is made is left out of it, and the job ends with a warning
// naming it instead of the congratulation.
TEST(BurnPageDemo, WebAlbumSaysWhatItLeavesOut) {
  WebAlbumRun run;
  const std::string media = std::string(PICTAVO_SOURCE_DIR) + "/samples/media/";
  const std::string late = run.Folder() + "/late.jpg";
  fs::copy_file(media + "tower_portrait.jpg", late);
  const std::string project = run.Folder() + "/lost.r7m";
  std::ofstream(project) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                            "  <album kind=\"photo\" name=\"Beach\">\n"
                            "    <slide path=\""
                         << media
                         << "beach_landscape.jpg\" />\n"
                            "    <slide path=\""
                         << media
                         << "valley_large.jpg\" />\n"
                            "    <slide path=\""
                         << late
                         << "\" />\n"
                            "  </album>\n"
                            "  <album kind=\"video\" name=\"Clips &amp; more\"><clip path=\""
                         << media
                         << "clip.mp4\" /></album>\n"
                            "</pictavo_project>\n";
  const std::string out = run.Folder() + "/web";
  // The photo goes once the album is begun, before its photos are loaded (the last of three).
  std::atomic<bool> done{false};
  std::thread remover([&] {
    const std::string log = run.Folder() + "/demo.log";
    while (!done) {
      std::ifstream in(log);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      if (text.find("Create web album no. 1 start...") != std::string::npos) {
        fs::remove(late);
        return;
      }
      std::this_thread::yield();
    }
  });
  const bool ran = run.Run(WebAlbumRun::Start(0, out) + "wait-window \"Web album\"\n" +
                               Shot("web-7-leaves-out", "Web album") + "key Enter\n" +
                               "wait-window \"Create Web Album\"\nwait-window Pictavo\n" +
                               Shot("web-8-photo-lost", "Pictavo") +
                               "key Enter\nwait-gone \"Create Web Album\"\nwait-file " + run.Opened() + "\n",
                           {}, project);
  done = true;
  remover.join();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(run.Logged("A web album leaves out: The video album \"Clips & more\""));
  EXPECT_TRUE(
      run.Logged("Web album output left photos out: These photos could not be read while the web album "
                 "was made and are left out of it: " +
                 late + " Check these files and make the web album again."));
  EXPECT_TRUE(fs::is_regular_file(out + "/WebAlbum/Beach/slides/beach_landscape.html"));
  EXPECT_FALSE(fs::exists(out + "/WebAlbum/Beach/slides/late.html"));
  EXPECT_FALSE(fs::exists(out + "/WebAlbum/Clips & more"));
}

// A disk too small for the album: the write that fails fails the album, the box names the file and
// the reason, nothing of the album is left, and there is no congratulation; with room enough the
// album is whole and its links all lead to files.
TEST(BurnPageDemo, WebAlbumOnAFullDisk) {
  struct Case {
    const char* size;
    unsigned kilobytes;
    bool fits;
  };
  const Case kCases[] = {
      {"64k", 64, false}, {"200k", 200, false}, {"280k", 280, false}, {"64m", 65536, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    WebAlbumRun run;
    const std::string disk = run.Folder() + "/disk";
    pictavo::test::SmallDisk mounted(disk, c.kilobytes);
    if (!mounted.Mounted())
      GTEST_SKIP() << "no tmpfs can be mounted here (the generator's write failures are shown by "
                      "WebAlbumEncode.AWriteThatFailsFailsTheAlbum through the file-fault seam)";
    const std::string out = disk + "/web";
    // Too small a disk is said before anything is made; answered Yes, the write that fails is shown.
    const std::string roomAnswered = c.fits ? std::string()
                                            : "wait-window \"Web album\"\n" +
                                                  Shot(std::string("web-7-room-") + c.size, "Web album") +
                                                  "key Enter\n";
    ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, out) + roomAnswered + "wait-window Pictavo\n" +
                        Shot(std::string("web-7-disk-") + c.size, "Pictavo") +
                        "key Enter\nwait-gone \"Create Web Album\"\n"));
    const std::string album = out + "/WebAlbum/Sample";
    if (c.fits) {
      EXPECT_TRUE(run.Logged("Create web album no. 1 finished successfully."));
      int pages = 0;
      EXPECT_EQ(pictavo::test::BrokenLinks(album, &pages), std::vector<std::string>{});
      EXPECT_GT(pages, 2);
      continue;
    }
    EXPECT_FALSE(run.Logged("Create web album no. 1 finished successfully."));
    EXPECT_TRUE(run.Logged("ERROR: Web album output failed: The web album of \"Sample\" could not be made."));
    // The box's text, as logged whole (over several lines).
    const std::string& logText = run.LogText();
    const size_t named = logText.find("\nThe file " + album + "/");
    ASSERT_NE(named, std::string::npos) << logText;
    EXPECT_EQ(logText.substr(logText.find('\n', named + 1) - 44, 44),
              " cannot be written: No space left on device.");
    EXPECT_FALSE(fs::exists(run.Opened()));
    if (fs::exists(out + "/WebAlbum"))
      for (const auto& entry : fs::directory_iterator(out + "/WebAlbum"))
        ADD_FAILURE() << "left: " << entry.path();
  }
}

// Cancelling: the question, then the dialog ends without a word once the worker has stopped; no
// album is left half made (whether the worker stopped before the folder, before the album or had
// just finished it).
TEST(BurnPageDemo, WebAlbumCancel) {
  WebAlbumRun run;
  std::ifstream in(std::string(PICTAVO_SOURCE_DIR) + "/samples/sample.r7m");
  std::string text(std::istreambuf_iterator<char>(in), {});
  const std::string media = "path=\"" + std::string(PICTAVO_SOURCE_DIR) + "/samples/media/";
  for (size_t at = text.find("path=\"media/"); at != std::string::npos; at = text.find("path=\"media/", at))
    text.replace(at, std::strlen("path=\"media/"), media);
  // Forty more photos give the cancel time to meet the worker at work.
  const size_t end = text.find("  </album>");
  std::string more;
  for (int i = 0; i < 8; ++i)
    for (const char* photo :
         {"beach_landscape", "tower_portrait", "valley_large", "bars_small", "wide_panorama"})
      more += "    <slide " + media + photo + ".jpg\" />\n";
  text.insert(end, more);
  const std::string project = run.Folder() + "/many.r7m";
  std::ofstream(project) << text;
  const std::string out = run.Folder() + "/web";
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, out) +
                          "wait-window \"Create Web Album\"\nclick 2\nwait-window Pictavo\n" +
                          Shot("web-6-cancel", "Pictavo") + "key Enter\nwait-gone \"Create Web Album\"\n",
                      {}, project));
  EXPECT_TRUE(run.Logged("Web album output cancelled."));
  EXPECT_FALSE(fs::exists(run.Opened()));
  // A cancel that meets the worker before it made the output folder leaves nothing at all.
  if (!fs::exists(out + "/WebAlbum")) return;
  for (const auto& entry : fs::directory_iterator(out + "/WebAlbum")) {
    EXPECT_EQ(entry.path().filename(), "Sample") << "left over: " << entry.path();
    EXPECT_TRUE(fs::is_regular_file(entry.path() / "slides/wide_panorama.html")) << "a half album";
  }
}

// A template's settings file that is no settings file (a sparse gigabyte, a named pipe) is never
// read: the template is refused at once in words, the window answers, nothing is published.
TEST(BurnPageDemo, WebAlbumTemplateSettingsThatAreNoSettingsFile) {
  struct Case {
    const char* what;
    void (*plant)(const std::string& ini);
    const char* why;
  };
  const Case kCases[] = {
      {"sparse", [](const std::string& ini) { fs::resize_file(ini, 1ull << 30); }, "larger than 1 MB"},
      {"pipe",
       [](const std::string& ini) {
         fs::remove(ini);
         ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
       },
       "a named pipe"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WebAlbumRun run;
    const std::string templates = run.Folder() + "/templates";
    fs::create_directories(templates);
    fs::copy(std::string(PICTAVO_SOURCE_DIR) + "/data/web_template/Dark", templates + "/Dark",
             fs::copy_options::recursive);
    c.plant(templates + "/Dark/default.ini");
    const std::string out = run.Folder() + "/web";
    ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, out) + "wait-window Pictavo\n" +
                            Shot(std::string("web-template-settings-") + c.what, "Pictavo") +
                            "key Enter\nwait-gone \"Create Web Album\"\nwait-window \"Burn Page Demo\"\n",
                        {"--web-templates", templates}));
    // The box's text, as logged whole (over several lines).
    EXPECT_TRUE(run.Logged("ERROR: Web album output failed: The web album of \"Sample\" could not be made."));
    const std::string& logText = run.LogText();
    EXPECT_NE(logText.find(std::string("\nThe web-album template Dark cannot be used: its default.ini is ") +
                           c.why + ". No web album was made.\n"),
              std::string::npos)
        << logText;
    EXPECT_FALSE(fs::exists(out + "/WebAlbum/Sample"));
    EXPECT_FALSE(fs::exists(run.Opened()));
  }
}

// A video album before the photo album: the web album is the second album's, the dialog counts it
// as number 2 of 2, and its index page is the one that opens.
TEST(BurnPageDemo, WebAlbumAfterAVideoAlbum) {
  WebAlbumRun run;
  std::ifstream in(std::string(PICTAVO_SOURCE_DIR) + "/samples/sample.r7m");
  std::string text(std::istreambuf_iterator<char>(in), {});
  const std::string media = std::string(PICTAVO_SOURCE_DIR) + "/samples/media/";
  for (size_t at = text.find("path=\"media/"); at != std::string::npos; at = text.find("path=\"media/", at))
    text.replace(at, std::strlen("path=\"media/"), "path=\"" + media);
  text.insert(text.find("  <album"),
              "  <album kind=\"video\" name=\"Clips\"><clip path=\"" + media + "clip.mp4\" /></album>\n");
  const std::string project = run.Folder() + "/mixed.r7m";
  std::ofstream(project) << text;
  const std::string out = run.Folder() + "/web";
  // The question about the video album left out is answered first.
  ASSERT_TRUE(run.Run(WebAlbumRun::Start(0, out) + "wait-window \"Web album\"\nkey Enter\n" +
                          "wait-window Pictavo\nkey Enter\nwait-gone \"Create Web Album\"\nwait-file " +
                          run.Opened() + "\n",
                      {}, project));
  run.ExpectInOrder({"Demo: project with 2 albums", "Create web album no. 2 start...",
                     "Create web album no. 2 finished successfully."});
  EXPECT_FALSE(run.Logged("Create web album no. 1 start..."));
  EXPECT_EQ(run.ReadOpened(), out + "/WebAlbum/Sample/index.html\n");
  EXPECT_FALSE(fs::exists(out + "/WebAlbum/Clips"));
}

}  // namespace

namespace {

// A PAL project of the sample media for the DVD job: an album with music, one with subtitles
// (an accent among them), the menu on, "Play next album. Back to menu after the last album", its
// pages three seconds long, its title red and dragged to the lower right (kTitleAt).
constexpr const char* kDvdProject = R"(<?xml version="1.0"?>
<pictavo_project format="1" generator="Pictavo">
  <options tv_system="1" crop="0" crop_ratio="5" aspect="1" dvd_menu="1" playback_mode="1"
           slideshow_after_menu="0" volume_label="HOLIDAY_2026" publisher="Ann &amp; Bob" joliet="1"
           copies="%COPIES%" write="1" burn_to_disc="%BURN%" write_image="0"
           menu_duration_fixed="1" menu_duration="3" />
  <disc_menu template="19basic.xml">
    <title_font user="1" face="DejaVu Sans" color="#FF0000" size="40" shadow="0" x="400" y="470" />
  </disc_menu>
  <album kind="photo" name="Beach" one="1" two="2" duration_type="0" auto_panzoom="0" music_fade="1">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <music path="media/music.mp3" length="24000" trim_start="0" trim_end="24000" start="0" />
    <slide path="media/beach_landscape.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1" />
    <slide path="media/tower_portrait.jpg" one="-1" two="-1" transition="Dissolve[TransitionLib]" panzoom="-1" />
  </album>
  <album kind="photo" name="Valley" one="1" two="2" duration_type="0" auto_panzoom="0" music_fade="1">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <slide path="media/valley_large.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1"><subtitle>Valley at dawn</subtitle></slide>
    <slide path="media/wide_panorama.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1"><subtitle>Fête à la plage</subtitle></slide>
  </album>
  <album kind="video" name="Clips" field_order="0">
    <clip path="media/clip.mp4" width="640" height="360" fps="25" audio="1" duration="6000" start="0" end="6000" />
  </album>
</pictavo_project>
)";

constexpr POINT kTitleAt{400, 470};  // menu units of the 768 x 576 canvas

std::string DvdProject(const std::string& folder, int copies, bool burn, const std::string& label = "") {
  std::string text = kDvdProject;
  text.replace(text.find("%COPIES%"), 8, std::to_string(copies));
  text.replace(text.find("%BURN%"), 6, burn ? "1" : "0");
  if (!label.empty()) text.replace(text.find("HOLIDAY_2026"), 12, label);
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  const std::string path = folder + "/dvd.r7m";
  std::ofstream(path) << text;
  return path;
}

// The album program streams the job left in its temporary folder, by name.
std::vector<std::string> AlbumStreams(const std::string& home) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (entry.path().extension() == ".mpg" && entry.path().filename().string().rfind("album_", 0) == 0)
      found.push_back(entry.path().string());
  std::sort(found.begin(), found.end());
  return found;
}

std::string Probe(const std::string& file, const char* entries) {
  return pictavo::test::Capture({"ffprobe", "-v", "error", "-show_entries", entries, "-of", "compact", file});
}

// The box of the strongly red pixels of the first frame of a PAL DVD stream (empty without any)
// right of x = `fromX` (the album pictures at the left hold red
// of their own), and how many red pixels lie left of it.
RECT RedBox(const std::string& stream, const std::string& scratch, int fromX = 0, int* redLeft = nullptr) {
  const std::string raw = scratch + "/frame.rgb";
  RECT box{720, 576, 0, 0};
  if (!pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", stream, "-frames:v", "1", "-s", "720x576",
                           "-f", "rawvideo", "-pix_fmt", "rgb24", raw}))
    return RECT{};
  std::ifstream in(raw, std::ios::binary);
  const std::string rgb((std::istreambuf_iterator<char>(in)), {});
  if (rgb.size() != 720u * 576u * 3u) return RECT{};
  for (int y = 0; y < 576; ++y)
    for (int x = 0; x < 720; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (y * 720 + x) * 3;
      if (p[0] > 170 && p[1] < 80 && p[2] < 80) {
        if (x < fromX) {
          if (redLeft != nullptr) ++*redLeft;
          continue;
        }
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
  return box.right > box.left ? box : RECT{};
}

// The sample clip's length as the data model reads it.
double ClipSeconds() {
  return CDVDProject::GetMusicDuration((std::string(PICTAVO_SOURCE_DIR) + "/samples/media/clip.mp4").c_str());
}

}  // namespace

TEST(BurnPageDemo, DvdJobMakesAnImageThatPlays) {
  BurnPageRun run;
  // A label longer than a disc's name: the user is told the name the disc will have and goes on.
  const std::string project = DvdProject(run.Folder(), 1, false, "Holidays at Anneanne G\xC3\xBCl's");
  // A quote and an accent in the image's name.
  const std::string image = run.Folder() + "/out/Ann's Fête.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n"
      "click 1203\nclick 1204\ntype " +
      image + "\nclick 1245\nwait-window \"Volume label\"\n" + Shot("dvd-0-label", "Volume label") +
      "key Enter\n" + AfterMeasuring("Burning Photo Album") + Shot("dvd-1-running", "Burning Photo Album") +
      "wait-file \"" + image + ".part\" 120\n" + Shot("dvd-2-image", "Burning Photo Album") +
      "wait-window Pictavo 120\n" + Shot("dvd-3-done", "Pictavo") +
      "key Enter\nwait-window \"Burn Page Demo\"\n" + Shot("dvd-4-page");
  ASSERT_TRUE(run.Run(script, {}, project));
  run.ExpectInOrder(
      {"Volume label \"Holidays at Anneanne G\xC3\xBCl's\" is written as \"Holidays at Anne\": Joliet "
       "names hold 16 characters",
       "###Burn DVD Video disc.", "Encode album(photo) no. 1 start...",
       "Encode album(photo) no. 1 finished successfully.", "Encode album(photo) no. 2 start...",
       "multiplex subtitle finished successfully", "Encode album(video) no. 3 start...",
       "Encode album(video) no. 3 finished successfully.", "Encode disc menu...",
       "Writing dvd compiling XML files.", "dvd compiling finished successfully",

       " ========= Burn DVD with integrated burning engine ===== "});
  ASSERT_TRUE(fs::exists(image));
  EXPECT_FALSE(fs::exists(image + ".part"));

  // The name the user was told, in both trees.
  const std::string info = pictavo::test::Capture({"isoinfo", "-d", "-i", image});
  EXPECT_NE(info.find("Volume id: Holidays at Anne\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Publisher id: Ann & Bob"), std::string::npos) << info;
  const std::string joliet = pictavo::test::Capture({"isoinfo", "-d", "-J", "-i", image});
  EXPECT_NE(joliet.find("Volume id: Holidays at Anne\n"), std::string::npos) << joliet;
  const std::string listing = pictavo::test::Capture({"xorriso", "-indev", image, "-ls", "/VIDEO_TS"});
  for (const char* file : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB"})
    EXPECT_NE(listing.find(file), std::string::npos) << listing;

  // Each title's stream: PAL MPEG-2 with AC-3 sound, subtitles for the second album; the photo
  // albums 6 s long, the video album as long as its clip.
  const std::vector<std::string> streams = AlbumStreams(run.Folder());
  ASSERT_EQ(streams.size(), 3u);
  const double lengths[] = {6.0, 6.0, ClipSeconds()};
  for (size_t a = 0; a < streams.size(); ++a) {
    SCOPED_TRACE(streams[a]);
    const std::string video =
        Probe(streams[a], "stream=codec_name,width,height,r_frame_rate,sample_rate,channels");
    EXPECT_NE(video.find("codec_name=mpeg2video|width=720|height=576"), std::string::npos) << video;
    EXPECT_NE(video.find("r_frame_rate=25/1"), std::string::npos) << video;
    EXPECT_NE(video.find("codec_name=ac3"), std::string::npos) << video;
    EXPECT_NE(video.find("sample_rate=48000|channels=2"), std::string::npos) << video;
    EXPECT_EQ(video.find("dvd_subtitle") != std::string::npos, a == 1) << video;
    const std::string duration = Probe(streams[a], "format=duration");
    const size_t at = duration.find("duration=");
    ASSERT_NE(at, std::string::npos) << duration;
    const double seconds = std::atof(duration.c_str() + at + 9);
    EXPECT_NEAR(seconds, lengths[a], 1.0);
  }

  // The disc as a viewer meets it.
  pictavo::test::DvdWalk walk;
  ASSERT_EQ(walk.Open(image), "");
  const pictavo::test::DvdPlace first = walk.FirstPlay();
  EXPECT_TRUE(first.IsMenu(1)) << Describe(first);
  const pictavo::test::DvdPlace second = walk.PressButton(2);
  EXPECT_TRUE(second.IsTitle(2)) << Describe(second);
  const pictavo::test::DvdPlace third = walk.PlayToEnd();
  EXPECT_TRUE(third.IsTitle(3)) << Describe(third);
  const pictavo::test::DvdPlace back = walk.PlayToEnd();
  EXPECT_TRUE(back.IsMenu(1)) << Describe(back);
  const pictavo::test::DvdPlace one = walk.PressButton(1);
  EXPECT_TRUE(one.IsTitle(1)) << Describe(one);
  const pictavo::test::DvdPlace next = walk.PlayToEnd();
  EXPECT_TRUE(next.IsTitle(2)) << Describe(next);

  // The menu as designed: three seconds long, the title where it was dragged (the 768-unit
  // canvas scaled to the 720 pixels of the frame).
  const std::string menu = run.Folder() + "/VIDEO_TS.VOB";
  ASSERT_TRUE(pictavo::test::Run(
      {"xorriso", "-osirrox", "on", "-indev", image, "-extract", "/VIDEO_TS/VIDEO_TS.VOB", menu}));
  const std::string length = Probe(menu, "format=duration");
  ASSERT_NE(length.find("duration="), std::string::npos) << length;
  EXPECT_NEAR(std::atof(length.c_str() + length.find("duration=") + 9), 3.0, 0.5) << length;
  // The album pictures (the first sample photo has a red bar) fill the thumbnail frames at the
  // left; the title lies right of them.
  int redInPictures = 0;
  const RECT title = RedBox(menu, run.Folder(), 240, &redInPictures);
  EXPECT_GT(redInPictures, 500) << "the album pictures do not show in the menu";
  pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", menu, "-frames:v", "1", "-s", "720x576",
                      pictavo::test::SnapshotPath("burn-page-demo-dvd-5-menu-frame.png")});
  ASSERT_GT(title.right, title.left) << "no red title in the menu's first frame";
  EXPECT_NEAR(title.left, kTitleAt.x * 720 / 768, 6) << title.left << "," << title.top;
  EXPECT_NEAR(title.top, kTitleAt.y, 12) << title.left << "," << title.top;
  EXPECT_GT(title.right - title.left, 100);  // the whole title, not a speck
  EXPECT_LE(title.bottom, 576);
}

// The page with keys alone, as its host gives them: Tab and Shift+Tab go round the page's
// controls with the focus shown, Space ticks the image box and presses Burn now. The image is
// judged by isoinfo, xorriso and the DVD navigator.
TEST(BurnPageDemo, KeysAloneMakeADvdImage) {
  BurnPageRun run;
  const std::string project = run.SampleCopy();
  const std::string image = run.Folder() + "/out/Keys.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\n"
      // The output list has the keyboard: DVD is its first row. Past Burn now to the burn box,
      // which Space clears (the recorder list goes off with it), on to the image box, Space
      // ticks it, its name typed; back to Burn now, and Space presses it.
      "key Home\nkey Tab\nkey Tab\nkey Space\nkey Tab\nkey Space\nkey Tab\ntype " +
      image + "\n" + Shot("keys-0-image", "Burn Page Demo") +
      "key Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\n" + Shot("keys-1-burn-now") + "key Space\n" +
      AfterMeasuring("Burning Photo Album") + "wait-window Pictavo 300\n" + Shot("keys-2-done", "Pictavo") +
      "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  run.ExpectInOrder({"###Burn DVD Video disc.", "dvd compiling finished successfully"});
  ASSERT_TRUE(fs::exists(image));
  const std::string listing = pictavo::test::Capture({"xorriso", "-indev", image, "-ls", "/VIDEO_TS"});
  for (const char* file : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB"})
    EXPECT_NE(listing.find(file), std::string::npos) << listing;
  pictavo::test::DvdWalk walk;
  ASSERT_EQ(walk.Open(image), "");
  EXPECT_TRUE(walk.FirstPlay().IsMenu(1));
}

// The disc's texts are judged before anything is encoded: a character no disc name can carry (an
// emoji) stops the job in words, where it used to fail it at its very end; a label longer than a
// disc's name is said with the name the disc will have, and Cancel stops there.
TEST(BurnPageDemo, TheVolumeTextsAreJudgedBeforeAnythingIsEncoded) {
  const std::string party = "Party \xF0\x9F\x8E\x89 2026";
  struct Case {
    const char* what;
    const char* shot;
    std::string label, publisher;  // as the project file writes them
    const char* answer;            // the key or click that answers the box
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"an emoji in the label",
       "emoji",
       party,
       "",
       "key Enter\n",
       {"Disc job refused: \"" + party + "\" holds characters a disc's names cannot carry."}},
      {"an emoji in the publisher",
       "publisher",
       "HOLIDAY",
       party,
       "key Enter\n",
       {"Disc job refused: \"" + party + "\" holds characters a disc's names cannot carry."}},
      {"a long label, cancelled",
       "long",
       "Our summer holiday 2026",
       "",
       "click 2\n",
       {"Volume label \"Our summer holiday 2026\" is written as \"Our summer holid\": Joliet names hold 16 "
        "characters",
        "The user stopped before encoding at the volume label."}},
      // ESC and BEL: the ISO name would keep them where Joliet drops them.
      {"control characters in the label",
       "control",
       "A&#27;B&#7;C",
       "",
       "key Enter\n",
       {"Disc job refused: \"A\x1B"
        "B\x07"
        "C\" holds characters a disc's names cannot carry."}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BurnPageRun run;
    std::string project = DvdProject(run.Folder(), 1, false, c.label);
    if (!c.publisher.empty()) {
      std::string text = pictavo::test::ReadWholeFile(project);
      text.replace(text.find("Ann &amp; Bob"), 13, c.publisher);
      std::ofstream(project) << text;
    }
    const std::string image = run.Folder() + "/out/party.iso";
    const std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\n"
        "click 1204\ntype " +
        image + "\nclick 1245\nwait-window \"Volume label\"\n" +
        Shot(std::string("label-") + c.shot, "Volume label") + c.answer +
        "wait-gone \"Volume label\"\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    run.ExpectInOrder(c.lines);
    for (const char* never : {"###Burn DVD Video disc.", "Encode album(photo) no. 1 start..."})
      EXPECT_FALSE(run.Logged(never)) << never;
    EXPECT_FALSE(fs::exists(image));
  }
}

// A project opened while the drive with most of its media is not mounted: Burn now names the
// missing photos, sound note, clip art and music before anything is encoded and stops; no image is
// made, the project file is left as it was, and it opens whole once the drive is back.
// Another copy saves the project while a DVD image is being made of it: the job's saves after its
// encoding do not replace that copy's file, and its end box says the project was not saved, why,
// and what to do, instead of a plain success.
TEST(BurnPageDemo, DvdJobWhoseProjectSaveWasRefusedSaysSoAtItsEnd) {
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  const std::string image = run.Folder() + "/out/disc.iso";
  const std::string ready = pictavo::test::SnapshotPath("burn-page-demo-save-refused-ready.png");
  const std::string changed = run.Folder() + "/changed";
  fs::remove(ready);
  const std::string script =
      "wait-window \"Burn Page Demo\"\nsnapshot \"" + ready + "\"\nwait-file \"" + changed +
      "\" 120\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " + image + "\n" +
      BurnNow("Pictavo", 240) + "wait-text 65535 \"The project could not be saved after the encoding\"\n" +
      Shot("save-refused-end", "Pictavo") + "key Enter\nwait-window \"Burn Page Demo\"\n";
  bool ran = false;
  std::thread demo([&] { ran = run.Run(script, {}, project); });
  const bool up = pictavo::test::FileAppears(ready);
  // The other copy's save: its own text, put in place whole.
  std::ifstream in(project);
  const std::string theirs =
      std::string(std::istreambuf_iterator<char>(in), {}) + "<!-- the other copy -->\n";
  std::ofstream(project + ".other") << theirs;
  fs::rename(project + ".other", project);
  std::ofstream(changed) << "";
  demo.join();
  ASSERT_TRUE(up) << "the demonstration did not come up";
  ASSERT_TRUE(ran);
  EXPECT_TRUE(fs::exists(image));
  std::ifstream after(project);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), theirs);
  const std::string refused =
      "ERROR: The project was not saved after encoding: " + project +
      " was changed by another program or another copy since this project was opened or "
      "last saved. The file there was left as it was.";
  EXPECT_TRUE(run.Logged(refused));
}

// The project chose a menu picture that cannot be drawn (damaged since it was added): the menu
// shows the template's background, and the job's end says so beneath its success text, naming
// the picture.
TEST(BurnPageDemo, DvdJobWithAnUnusableMenuPictureSaysSoAtItsEnd) {
  BurnPageRun run;
  const std::string project = OneSlideProject(run, CirclePhoto(run));
  const std::string picture = DamagedMenuPicture(project);
  const std::string image = run.Folder() + "/out/disc.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1199\nclick 1203\nclick "
      "1204\ntype " +
      image + "\n" + BurnNow("Pictavo", 240) + "wait-text 65535 \"background picture " + picture +
      " cannot be shown\"\nwait-text 65535 \"template's own background is used instead\"\n" +
      Shot("unusable-menu-picture-end", "Pictavo") + "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  EXPECT_NE(pictavo::test::Capture({"isoinfo", "-i", image, "-l"}).find("VIDEO_TS.IFO"), std::string::npos);
  EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [&](const std::string& line) {
    return line.starts_with("The menu background " + picture + " cannot be drawn");
  }));
}

// The album's music cannot be decoded (its tag claims more than the file holds): the disc is made
// with the album silent, and the job's end says so beneath its success text, naming the file.
TEST(BurnPageDemo, DvdJobWithUndecodableMusicSaysSoAtItsEnd) {
  BurnPageRun run;
  const std::string project = OneSlideProject(run, CirclePhoto(run));
  const std::string music = UndecodableAlbumMusic(project);
  const std::string image = run.Folder() + "/out/disc.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1199\nclick 1203\nclick "
      "1204\ntype " +
      image + "\n" + BurnNow("Pictavo", 240) +
      "wait-text 65535 \"This music cannot be decoded\"\nwait-text 65535 \"" + music + " (\"\n" +
      Shot("silent-music-end", "Pictavo") + "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  EXPECT_NE(pictavo::test::Capture({"isoinfo", "-i", image, "-l"}).find("VIDEO_TS.IFO"), std::string::npos);
  EXPECT_TRUE(run.Logged("The disc was made with music that could not be decoded and is silent."));
}

// A caption set in a font of the user's, in their own fonts folder, that was damaged after the
// desktop listed it: cut inside its glyph table (the file still opens, its glyphs load empty), or
// cut at a third of that table with the table directory giving the cut length (its first glyphs
// draw; the euro sign and the half, which lay past the cut, load empty). The disc shows the
// caption's characters in the next font that matches (bright ink over the dark photo in a frame of
// the disc's title decoded by ffmpeg), and the job's end names the file beneath its success text.
TEST(BurnPageDemo, DvdJobWithAFontCutInsideItsGlyphsShowsTheTextAndSaysSo) {
  if (!fs::is_regular_file(pictavo::test::kDejaVuSans)) GTEST_SKIP() << "no DejaVu Sans";
  struct Case {
    const char* name;
    bool atAThird;
    const char* caption;
  };
  for (const Case& c : {Case{"inside-glyphs", false, "Sand and sea"},
                        Case{"at-a-third", true, "\xE2\x82\xAC\xC2\xBD \xE2\x82\xAC\xC2\xBD"}}) {
    SCOPED_TRACE(c.name);
    BurnPageRun run;
    const std::string fonts = run.Folder() + "/.local/share/fonts";
    const std::string font = pictavo::test::FontOfItsOwnFamily(fonts);
    // Listed whole (the run's home is the desktop's), then cut, as a download that broke off.
    ASSERT_TRUE(pictavo::test::Run({"fc-cache", fonts}));
    ASSERT_TRUE(c.atAThird ? pictavo::test::FontCutAtAThirdConsistently(font)
                           : pictavo::test::FontCutInGlyphs(font, font));
    const std::string photo = run.Folder() + "/project/dark.jpg";
    fs::create_directories(run.Folder() + "/project");
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "color=c=0x202020:s=1024x768", "-frames:v", "1", photo}));
    const std::string caption =
        "      <text x=\"40\" y=\"400\" width=\"688\" height=\"140\" range=\"0\">\n"
        "        <style face=\"Pictavo Cut\" color=\"#FFFFFF\" size=\"72\" shadow=\"0\" bold=\"0\" />\n"
        "        <content>" +
        std::string(c.caption) + "</content>\n      </text>\n";
    const std::string project = OneSlideProject(run, photo, caption);
    const std::string image = run.Folder() + "/out/disc.iso";
    const std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1199\nclick 1203\nclick "
        "1204\ntype " +
        image + "\n" + BurnNow("Pictavo", 240) + "wait-text 65535 \"This font file cannot be opened\"\n" +
        "wait-text 65535 \"" + font + "\"\n" + Shot(std::string("font-cut-") + c.name + "-end", "Pictavo") +
        "key Enter\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    EXPECT_TRUE(
        run.Logged("The disc was made with texts in another font where a font file could not be used."));
    const std::string vob = run.Folder() + "/title.vob";
    ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VTS_01_1.VOB", vob));
    const std::string grey =
        pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-ss", "2", "-i", vob, "-frames:v", "1",
                                "-vf", "scale=320:240", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    ASSERT_EQ(grey.size(), 320u * 240u);
    // The caption stands in the lower half of the picture, the rest of it dark.
    const long ink = std::count_if(grey.begin() + 320 * 120, grey.end(),
                                   [](char v) { return static_cast<unsigned char>(v) > 170; });
    EXPECT_GT(ink, 300) << "bright pixels of the caption";
  }
}

// Pictures with transparency (a logo on nothing, a picture half see-through, as PNG and as a
// 32-bit BMP) in an album of a colour of its own, on a DVD: the title's frames, decoded by
// ffmpeg, show that colour where a picture is transparent and the even mix where it is half so,
// never the magenta stored under the transparent pixels.
TEST(BurnPageDemo, DvdShowsTransparentPicturesOverTheAlbumsBackground) {
  BurnPageRun run;
  constexpr COLORREF kBackground = RGB(30, 90, 200);
  const std::string project = SeeThroughProject(run, kBackground);
  const std::string image = run.Folder() + "/out/disc.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1199\nclick 1203\nclick "
      "1204\ntype " +
      image + "\n" + BurnNow("Pictavo", 240) + Shot("see-through-end", "Pictavo") +
      "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  const std::string vob = run.Folder() + "/title.vob";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VTS_01_1.VOB", vob));
  ExpectSeeThroughFrames(vob, kBackground, 24);
}

TEST(BurnPageDemo, DvdJobOnAProjectWithMediaAwayNamesThemAndKeepsTheProject) {
  BurnPageRun run;
  const std::string trip = run.Folder() + "/Trip";
  const pictavo::test::TripProject project(trip);
  const std::string whole = pictavo::test::DescribeProject(project.File(), trip);
  const std::string written = pictavo::test::ReadWholeFile(project.File());
  project.TakeMediaAway();
  // A slide and the clip were copied beside the project: the album is not empty.
  fs::create_directories(project.Media());
  for (const char* kept : {"bars.jpg", "clip.mp4"})
    fs::copy_file(project.Media() + ".away/" + kept, project.Media() + "/" + kept);
  const std::string image = run.Folder() + "/out/trip.iso";
  const std::string report = run.Folder() + "/report.txt";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Error Message") + Shot("dvd-media-away", "Error Message") + "click 1348\n" +
      WaitWindow(SaveTitle()) + "type " + report + "\nkey Enter\nwait-file \"" + report +
      "\"\nwait-window \"Error Message\"\nclick 1286\nwait-gone \"Error Message\"\n" +
      "wait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project.File()));
  EXPECT_TRUE(run.Logged("There are some invalid object in project"));
  EXPECT_FALSE(run.Logged("###Burn DVD Video disc."));
  const std::string said = pictavo::test::ReadWholeFile(report);
  for (const char* gone : {"tower.jpg", "beach.jpg", "note.mp3", "star.jpg", "music.mp3", "second.mp3"})
    EXPECT_NE(said.find(project.Media() + "/" + gone), std::string::npos) << gone << "\n" << said;
  EXPECT_EQ(said.find("bars.jpg"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(image));
  EXPECT_EQ(pictavo::test::ReadWholeFile(project.File()), written);
  fs::remove_all(project.Media());
  project.BringMediaBack();
  EXPECT_EQ(pictavo::test::DescribeProject(project.File(), trip), whole);
}

// Without a menu and with the originals: the compiler writes no menu stream, and the image still
// holds the video, which starts with the first title, and the photos beside it.
TEST(BurnPageDemo, DvdJobWithoutAMenuKeepsTheOriginals) {
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  std::string text;
  {
    std::ifstream in(project);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  text.replace(text.find("dvd_menu=\"1\""), 12, "dvd_menu=\"0\" save_originals=\"1\"");
  std::ofstream(project) << text;
  const std::string image = run.Folder() + "/out/plain.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Pictavo", 120) + "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  run.ExpectInOrder({"Do not Use DVD Menu to organize DVD disc", "dvd compiling finished successfully",
                     " ========= Burn DVD with integrated burning engine ===== "});
  ASSERT_TRUE(fs::exists(image));
  const std::string files = pictavo::test::Capture({"xorriso", "-indev", image, "-find", "/"});
  EXPECT_NE(files.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << files;
  EXPECT_EQ(files.find("/VIDEO_TS/VIDEO_TS.VOB"), std::string::npos) << files;
  EXPECT_NE(files.find("/PHOTO FILES/album_01/0001_beach_landscape.jpg"), std::string::npos) << files;
  pictavo::test::DvdWalk walk;
  ASSERT_EQ(walk.Open(image), "");
  const pictavo::test::DvdPlace first = walk.FirstPlay();
  EXPECT_TRUE(first.IsTitle(1)) << Describe(first);
}

// The maker's engine with the originals and extra files: mkisofs reads its path list from
// "original.lst" in the job's temporary folder, and the image holds the video, the photos and
// the extra files.
TEST(BurnPageDemo, DvdJobWithTheMakersEngineKeepsTheOriginalsAndExtraFiles) {
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  const std::string notes = run.Folder() + "/Read me & more.txt";
  std::ofstream(notes) << "Ann & Bob's holiday\n";
  std::string text;
  {
    std::ifstream in(project);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  text.replace(text.find("dvd_menu=\"1\""), 12, "dvd_menu=\"0\" save_originals=\"1\" save_extra_files=\"1\"");
  text.replace(text.find("  <album "), 0,
               "  <extra_files folder=\"ExtraFiles\"><file path=\"" + notes + "\" abs=\"" + notes +
                   "\"/></extra_files>\n");
  std::ofstream(project) << text;
  const std::string image = run.Folder() + "/out/originals.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Pictavo", 120) + "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {"--recorder", "1,1,0"}, project));
  run.ExpectInOrder({" ========= Burn DVD with Talvane burning engine ===== ",
                     "Original or extra files are added to disc...", "Burn to disc finished!"});
  ASSERT_TRUE(fs::exists(image));
  const std::string files = pictavo::test::Capture({"xorriso", "-indev", image, "-find", "/"});
  EXPECT_NE(files.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << files;
  EXPECT_NE(files.find("/PHOTO FILES/album_01/0001_beach_landscape.jpg"), std::string::npos) << files;
  EXPECT_NE(files.find("/ExtraFiles/01_Read me & more.txt"), std::string::npos) << files;
  // "Use Joliet file system for long file names" is ticked: Joliet names, as long as the originals'.
  const std::string volume = pictavo::test::Capture({"isoinfo", "-d", "-i", image});
  EXPECT_NE(volume.find("Joliet with UCS level 3 found"), std::string::npos) << volume;
  const std::string joliet = pictavo::test::Capture({"isoinfo", "-J", "-l", "-i", image});
  EXPECT_NE(joliet.find("0001_beach_landscape.jpg"), std::string::npos) << joliet;
  EXPECT_NE(joliet.find("01_Read me & more.txt"), std::string::npos) << joliet;
  std::cout << "[ figures ] isoinfo -d: "
            << volume.substr(volume.find("Joliet") == std::string::npos ? 0 : volume.find("Joliet"), 60)
            << "\n";
  // The path list lies beside the albums' streams, in the job's temporary folder.
  const std::vector<std::string> streams = AlbumStreams(run.Folder());
  ASSERT_FALSE(streams.empty());
  const fs::path list = fs::path(streams.front()).parent_path() / "original.lst";
  EXPECT_TRUE(fs::exists(list)) << list;
}

// A photo stored in a folder whose name holds line breaks, with the originals kept, made into an
// image by the maker's engine: mkisofs's path list holds one graft point a line, and the folder's
// lines would each have named a file of the machine. The image holds the photo under its own name,
// whole, and no file that is not the project's.
TEST(BurnPageDemo, DvdJobWithTheMakersEngineKeepsAPhotoFromALineBreakFolderAsItself) {
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  const std::string folder = run.Folder() + "/" + pictavo::test::kLineBreakFolder;
  fs::create_directories(folder);
  fs::copy_file(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/tower_portrait.jpg", folder + "/tower.jpg");
  std::string text;
  {
    std::ifstream in(project);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  text.replace(text.find("dvd_menu=\"1\""), 12, "dvd_menu=\"0\" save_originals=\"1\"");
  const std::string tower = "path=\"media/tower_portrait.jpg\"";
  text.replace(text.find(tower), tower.size(), "path=\"q&#10;/etc/hostname&#10;x/tower.jpg\"");
  std::ofstream(project) << text;
  const std::string image = run.Folder() + "/out/linebreak.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Pictavo", 120) + "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {"--recorder", "1,1,0"}, project));
  run.ExpectInOrder({" ========= Burn DVD with Talvane burning engine ===== ",
                     "Original or extra files are added to disc...", "Burn to disc finished!"});
  ASSERT_TRUE(fs::exists(image));
  const std::string listing = pictavo::test::Capture({"isoinfo", "-R", "-f", "-i", image});
  bool photo = false;
  for (size_t from = 0, end; (end = listing.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = listing.substr(from, end - from);
    photo = photo || line == "/PHOTO FILES/album_01/0002_tower.jpg";
    const bool ours = line.rfind("/VIDEO_TS", 0) == 0 || line.rfind("/AUDIO_TS", 0) == 0 ||
                      line.rfind("/PHOTO FILES", 0) == 0 || line.rfind("/MUSIC FILES", 0) == 0;
    EXPECT_TRUE(ours) << "a file that is not the project's: " << line;
    EXPECT_EQ(line.find("hostname"), std::string::npos) << line;
  }
  EXPECT_TRUE(photo) << listing;
  const std::string copy = run.Folder() + "/tower-copy.jpg";
  ASSERT_TRUE(pictavo::test::Run({"xorriso", "-osirrox", "on", "-indev", image, "-extract",
                                  "/PHOTO FILES/album_01/0002_tower.jpg", copy}));
  std::ifstream a(copy, std::ios::binary), b(folder + "/tower.jpg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
            std::string(std::istreambuf_iterator<char>(b), {}));
}

// The temporary folder (here under a documents folder whose name holds a control character) is
// named in the disc tools' XML files, which cannot carry that character: the DVD job is refused
// in words before anything is made.
TEST(BurnPageDemo, DvdJobRefusesATemporaryFolderXmlCannotName) {
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  fs::create_directories(run.Folder() + "/config");
  std::ofstream(run.Folder() + "/config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/docs\x01x\"\n";
  const std::string image = run.Folder() + "/out/refused.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Pictavo", 120) + Shot("temp-folder-refused", "Pictavo") +
      "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  const std::string told = "The temporary folder cannot be named in the disc tools' files: " + run.Folder() +
                           "/docs\x01x/Talvane Pictavo/";
  EXPECT_NE(std::find_if(run.log.begin(), run.log.end(),
                         [&](const std::string& line) { return line.rfind(told, 0) == 0; }),
            run.log.end());
  EXPECT_FALSE(run.Logged("dvd compiling finished successfully"));
  EXPECT_FALSE(fs::exists(image));
}

// Two copies on the virtual recorder's DVD+RW with the maker's engine: the prompt between them,
// the disc check of the second (a written DVD+RW: overwrite it), each copy the same tree.
TEST(BurnPageDemo, DvdJobBurnsTwoCopiesWithAPromptBetween) {
  BurnPageRun run("version=1\nmedium=DVD+RW\nblank=1\n");
  const std::string project = DvdProject(run.Folder(), 2, true);
  const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" +
                             BurnNow("Writing DVD", 120) + Shot("dvd-5-next-copy", "Writing DVD") +
                             "key Enter\nwait-window Pictavo 120\n" + Shot("dvd-6-check", "Pictavo") +
                             "click 6\nwait-window Pictavo 120\n" + Shot("dvd-7-burned", "Pictavo") +
                             "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {"--recorder", "1,1,0"}, project));
  run.ExpectInOrder({" ========= Burn DVD with Talvane burning engine ===== ",
                     "\toptRecorderData.nCopies = 2", "Burn to disc finished!"});
  std::ifstream in(run.RecorderFolder() + "/recorder.log");
  const std::string calls(std::istreambuf_iterator<char>(in), {});
  size_t writes = 0;
  for (size_t at = calls.find("data finish"); at != std::string::npos; at = calls.find("data finish", at + 1))
    ++writes;
  EXPECT_EQ(writes, 2u) << calls;
  const std::string listing = pictavo::test::Capture(
      {"xorriso", "-indev", run.RecorderFolder() + "/recorded.bin", "-ls", "/VIDEO_TS"});
  for (const char* file : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB"})
    EXPECT_NE(listing.find(file), std::string::npos) << listing;
}

// Two copies with the integrated engine: it ejects the first disc, the virtual recorder puts the
// queued blank DVD+R in, the prompt is answered and the second disc is checked and written. Both
// recorded discs read as the same tree.
TEST(BurnPageDemo, DvdJobBurnsTwoCopiesWithTheIntegratedEngine) {
  BurnPageRun run("version=1\nmedium=DVD+R\nblank=1\nnext_medium=second.txt\n");
  std::ofstream(run.RecorderFolder() + "/second.txt") << "version=1\nmedium=DVD+R\nblank=1\n";
  const std::string project = DvdProject(run.Folder(), 2, true);
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" + BurnNow("Writing DVD", 120) +
      Shot("dvd-8-integrated-next-copy", "Writing DVD") + "key Enter\nwait-window Pictavo 120\n" +
      Shot("dvd-9-integrated-burned", "Pictavo") + "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {"--recorder", "1,0,0"}, project));
  run.ExpectInOrder({" ========= Burn DVD with integrated burning engine ===== ", "Burn to disc finished!",
                     "Burn to disc finished!"});
  const auto tree = [&](const std::string& disc) {
    return pictavo::test::Capture({"xorriso", "-indev", run.RecorderFolder() + "/" + disc, "-find", "/"});
  };
  const std::string first = tree("recorded.1.bin"), second = tree("recorded.bin");
  EXPECT_NE(first.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << first;
  EXPECT_EQ(first, second);
}

namespace {

// A PAL project burned to the recorder with the originals on, no menu: one photo album whose music
// list ends with the program's default music and whose second slide is the program's blank
// picture, where the program keeps it under a new user's temporary folder (made here from a sample
// photo, so that only its path tells it apart).
std::string ProjectWithTheProgramsFiles(const BurnPageRun& run) {
  const std::string defaultMusic = (fs::path(BURN_PAGE_DEMO).parent_path() / "music/default.mp3").string();
  EXPECT_TRUE(fs::exists(defaultMusic)) << defaultMusic;
  const std::string blank = run.Folder() + "/Documents/Talvane Pictavo/Images/blank.jpg";
  fs::create_directories(fs::path(blank).parent_path());
  fs::copy_file(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/valley_large.jpg", blank);
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
  const std::string project = run.Folder() + "/settings.r7m";
  std::ofstream(project)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"0\" "
         "save_originals=\"1\" playback_mode=\"1\" slideshow_after_menu=\"0\" volume_label=\"SETTINGS\" "
         "joliet=\"1\" copies=\"1\" write=\"1\" burn_to_disc=\"1\" write_image=\"0\" />\n"
         "  <album kind=\"photo\" name=\"Beach\" one=\"1\" two=\"1\" duration_type=\"0\" "
         "auto_panzoom=\"0\" music_fade=\"1\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <music path=\"media/music.mp3\" length=\"24000\" trim_start=\"0\" trim_end=\"24000\" "
         "start=\"0\" />\n"
         "    <music path=\""
      << defaultMusic
      << "\" length=\"5000\" trim_start=\"0\" trim_end=\"5000\" start=\"0\" />\n"
         "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" "
         "transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
         "    <slide path=\""
      << blank
      << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
         "  </album>\n</pictavo_project>\n";
  return project;
}

}  // namespace

// The user's disc settings reach each internal engine: "Enable DVD Padding Mode" ticked on the page
// pads the burn (the recorder's log says so), and the originals' folder on the disc holds the
// user's photos and music but neither the program's default music nor its blank picture.
TEST(BurnPageDemo, DvdJobTakesTheUsersDiscSettingsOnEachEngine) {
  struct Case {
    const char* name;  // also the snapshot's
    const char* recorder;
    const char* engineLine;
  };
  const Case kCases[] = {
      {"integrated", "1,0,0", " ========= Burn DVD with integrated burning engine ===== "},
      {"makers", "1,1,0", " ========= Burn DVD with Talvane burning engine ===== "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BurnPageRun run("version=1\nmedium=DVD+R\nblank=1\n");
    const std::string project = ProjectWithTheProgramsFiles(run);
    const std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1498\n" +
        BurnNow("Pictavo", 120) + Shot(std::string("dvd-settings-") + c.name, "Pictavo") +
        "key Enter\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {"--recorder", c.recorder}, project));
    run.ExpectInOrder({c.engineLine, "Burn to disc finished!"});

    std::ifstream in(run.RecorderFolder() + "/recorder.log");
    const std::string calls(std::istreambuf_iterator<char>(in), {});
    const std::regex padded(R"(data begin \d+ sectors.* padding)");
    EXPECT_TRUE(std::regex_search(calls, padded)) << calls;

    const std::string files =
        pictavo::test::Capture({"xorriso", "-indev", run.RecorderFolder() + "/recorded.bin", "-find", "/"});
    EXPECT_NE(files.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << files;
    EXPECT_NE(files.find("/PHOTO FILES/album_01/0001_beach_landscape.jpg"), std::string::npos) << files;
    EXPECT_NE(files.find("/MUSIC FILES/album_01/01_music.mp3"), std::string::npos) << files;
    EXPECT_EQ(files.find("blank"), std::string::npos) << files;
    EXPECT_EQ(files.find("default"), std::string::npos) << files;
  }
}

// A recorder that refuses to read the track information before the integrated engine's burn: the
// box says so in the engine's words ("Error"), then the burn's failure is told and the job ends.
TEST(BurnPageDemo, DvdJobShowsTheTrackInformationFailure) {
  BurnPageRun run("version=1\nmedium=DVD+R\nblank=1\nfail_track_information=1\n");
  const std::string project = ProjectWithTheProgramsFiles(run);
  const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" +
                             BurnNow("Error", 120) + Shot("dvd-track-information", "Error") +
                             "key Enter\nwait-window \"Writing DVD\" 60\nkey Enter\n"
                             "wait-window \"Burning Photo Album\"\nwait-text 2 lose 60\n" +
                             Shot("dvd-track-information-end", "Burning Photo Album") +
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {"--recorder", "1,0,0"}, project));
  EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [](const std::string& line) {
    return line.find("GetTrackInformation() failed") != std::string::npos;
  }));
  EXPECT_TRUE(run.Logged("ERROR: Burn Disc Error, Please take another disc to have a try."));
  std::ifstream in(run.RecorderFolder() + "/recorder.log");
  const std::string calls(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(calls.find("track information refused"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("data begin"), std::string::npos) << calls;
}

// A stand-in for a program the job runs: a shell script in the run's "bin" folder.
std::string StandIn(const std::string& folder, const std::string& name, const std::string& body) {
  const std::string bin = folder + "/bin";
  fs::create_directories(bin);
  std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << body;
  fs::permissions(bin + "/" + name, fs::perms::owner_all);
  return bin + "/" + name;
}

namespace {

// Parameter names from the cases' own names ("ffmpeg-killed" as ffmpeg_killed).
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

struct FailureCase {
  const char* name;
  const char* fake;      // a stand-in program: its name
  const char* body;      // and its shell script
  const char* recorder;  // the engine
  const char* variable;  // the stand-in is named by this variable rather than put first on PATH;
                         // without a stand-in the variable names a program that is not there
  bool diskFull;         // the image's disk fills while the image is written
  const char* logged;    // the start of the failure's log line
  const char* before;    // a line logged on the way, or null
};
// The genisoimage that sizes the tree as the real one does and fails to write.
constexpr const char* kNoSpace =
    "case \"$*\" in *-print-size*) exec /usr/bin/genisoimage \"$@\";; esac\n"
    "echo 'genisoimage: No space left on device' >&2\nexit 1\n";
constexpr FailureCase kFailureCases[] = {
    {"ffmpeg-killed", "ffmpeg",
     "case \"$*\" in *mpeg2video*) kill -9 $$;; esac\nexec /usr/bin/ffmpeg \"$@\"\n", "1,0,0", nullptr, false,
     "ERROR: DVD job failed: Encoding album no. 1 failed.", nullptr},
    // The multiplexer ends well twice and writes nothing either time.
    {"multiplex-empty", "ffmpeg", "case \"$*\" in *\"-f dvd\"*) exit 0;; esac\nexec /usr/bin/ffmpeg \"$@\"\n",
     "1,0,0", nullptr, false, "ERROR: DVD job failed: Encoding album no. 1 failed.",
     "Try multiplex video and audio again..."},
    {"compiler", "dvdauthor", "echo 'ERR: no space' >&2\nexit 1\n", "1,0,0", nullptr, false,
     "ERROR: DVD job failed: Error while compiling DVD folder.", nullptr},
    {"mkisofs-missing", nullptr, nullptr, "1,1,0", "PICTAVO_GENISOIMAGE", false,
     "ERROR: DVD job failed: ", nullptr},
    {"mkisofs-fails-at-once", "genisoimage", "echo 'genisoimage: cannot start' >&2\nexit 1\n", "1,1,0",
     "PICTAVO_GENISOIMAGE", false, "ERROR: DVD job failed: ", nullptr},
    {"mkisofs-disk-full", "genisoimage", kNoSpace, "1,1,0", "PICTAVO_GENISOIMAGE", false,
     "ERROR: DVD job failed: ", nullptr},
    // The disk passes the free-space check before the job and fills while the image is written.
    {"image-disk-full", nullptr, nullptr, "1,1,0", nullptr, true,
     "ERROR: DVD job failed: No space left on device in the folder ", nullptr},
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class DvdJobFailure : public testing::TestWithParam<FailureCase> {};

}  // namespace

// A job that fails on the way says what failed once, ends, leaves no image and closes without
// the cancel question.
TEST_P(DvdJobFailure, IsToldOnceAndLeavesNoImage) {
  const FailureCase& c = GetParam();
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  std::optional<pictavo::test::ScopedEnv> path, variable;
  std::string program = run.Folder() + "/none";
  if (c.fake != nullptr) program = StandIn(run.Folder(), c.fake, c.body);
  if (c.variable != nullptr)
    variable.emplace(c.variable, program.c_str());
  else if (c.fake != nullptr)
    path.emplace("PATH", (run.Folder() + "/bin:" + std::getenv("PATH")).c_str());
  const std::string out = run.Folder() + "/out";
  const std::string image = out + "/Ann's Fête.iso";
  // The image's folder takes a megabyte more once the job has begun, whatever the free space it
  // shows (preloaded into the program and the programs it starts); the user's file beside the image
  // is never written.
  std::optional<pictavo::test::ScopedEnv> preload, fullFolder, fullAfter;
  const std::string users = out + "/Ann's notes.txt";
  if (c.diskFull) {
    fs::create_directories(out);
    std::ofstream(users) << "Ann's own notes\n";
    preload.emplace("LD_PRELOAD", CLOSE_FAULT);
    fullFolder.emplace("PICTAVO_DISK_FULL_FOLDER", out.c_str());
    fullAfter.emplace("PICTAVO_DISK_FULL_AFTER", "1048576");
  }
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n"
      "click 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Processing Error", 300) +
      Shot(std::string("dvd-failed-") + c.name, "Processing Error") +
      "click 2\nwait-window \"Burning Photo Album\"\nclick 2\n"
      "wait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {"--recorder", c.recorder}, project));
  const auto failed = std::find_if(run.log.begin(), run.log.end(),
                                   [&](const std::string& line) { return line.rfind(c.logged, 0) == 0; });
  EXPECT_NE(failed, run.log.end());
  if (c.before != nullptr) EXPECT_NE(std::find(run.log.begin(), failed, c.before), failed) << c.before;
  EXPECT_EQ(
      std::count_if(run.log.begin(), run.log.end(),
                    [](const std::string& line) { return line.rfind("ERROR: DVD job failed", 0) == 0; }),
      1);
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(fs::symlink_status(image + ".part"))) << "a partial image is left";
  if (c.diskFull) {
    // The box's words on the job's one log line: the system's reason and the folder, then the image.
    const std::string said = "ERROR: DVD job failed: No space left on device in the folder " + out +
                             ". The disc image Ann's Fête.iso could not be written; nothing of it was kept.";
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [&](const std::string& line) {
      return line.rfind(said, 0) == 0;
    })) << run.LogText();
    std::ifstream in(users);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Ann's own notes\n");
    for (const auto& entry : fs::directory_iterator(out))
      EXPECT_EQ(entry.path(), users) << "left beside the image: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(BurnPageDemo, DvdJobFailure, testing::ValuesIn(kFailureCases),
                         CaseName<FailureCase>);

namespace {

struct CancelCase {
  const char* name;
  const char* fake;      // the stage's program, standing in: it says it started, then hangs
  const char* body;      // the calls it passes on to the real program
  const char* recorder;  // the engine
  bool named;            // named by PICTAVO_GENISOIMAGE rather than found first on PATH
};
constexpr const char* kSizing = "case \"$*\" in *-print-size*) exec /usr/bin/genisoimage \"$@\";; esac\n";
constexpr CancelCase kCancelCases[] = {
    // The album's encoder, not the estimate's measuring of its photos (which codes them to frame
    // checksums), hangs.
    {"album", "ffmpeg",
     "case \"$*\" in *framecrc*) exec /usr/bin/ffmpeg \"$@\";; *mpeg2video*) ;; *) exec /usr/bin/ffmpeg "
     "\"$@\";; "
     "esac\n",
     "1,0,0", false},
    {"menu", "ffmpeg", "case \"$*\" in *dvdmenu_*) ;; *) exec /usr/bin/ffmpeg \"$@\";; esac\n", "1,0,0",
     false},
    {"compile", "dvdauthor", "", "1,0,0", false},
    {"image-integrated", "genisoimage", kSizing, "1,0,0", true},
    {"image-makers", "genisoimage", kSizing, "1,1,0", true},
};

void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << c.name;
}

class DvdJobCancel : public testing::TestWithParam<CancelCase> {};

}  // namespace

// A user's cancel in each stage of the job, while the stage's program is at work: the program is
// ended, the job ends quietly, no image is left.
TEST_P(DvdJobCancel, InEachStageEndsQuietly) {
  const CancelCase& c = GetParam();
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  const std::string started = run.Folder() + "/started";
  const std::string program = StandIn(run.Folder(), c.fake,
                                      std::string(c.body) + "echo $$ > '" + started + ".tmp'\nmv '" +
                                          started + ".tmp' '" + started + "'\nexec sleep 3600\n");
  std::optional<pictavo::test::ScopedEnv> path, variable;
  if (c.named)
    variable.emplace("PICTAVO_GENISOIMAGE", program.c_str());
  else
    path.emplace("PATH", (run.Folder() + "/bin:" + std::getenv("PATH")).c_str());
  const std::string image = run.Folder() + "/out/image.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n"
      "click 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Burning Photo Album") + "wait-file " + started +
      " 300\nclick 2\nwait-window Pictavo\nclick 6\n"
      "wait-gone \"Burning Photo Album\" 60\nwait-window \"Burn Page Demo\"\n";
  const bool ran = run.Run(script, {"--recorder", c.recorder}, project);
  // The stand-in must be gone with the job; one left hanging is ended here and counted.
  pid_t hanging = 0;
  if (std::ifstream in(started); in) in >> hanging;
  const bool alive = hanging > 0 && ::kill(hanging, 0) == 0;
  if (alive) ::kill(hanging, SIGKILL);
  ASSERT_TRUE(ran);
  EXPECT_GT(hanging, 0);
  EXPECT_FALSE(alive) << "the stage's program was left running";
  EXPECT_TRUE(run.Logged("User cancelled the DVD job."));
  EXPECT_FALSE(std::any_of(run.log.begin(), run.log.end(), [](const std::string& line) {
    return line.rfind("ERROR: DVD job failed", 0) == 0;
  }));
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(image + ".part"));
}

INSTANTIATE_TEST_SUITE_P(BurnPageDemo, DvdJobCancel, testing::ValuesIn(kCancelCases), CaseName<CancelCase>);

// A subtitle font the project names that is a named pipe is never opened (its open would hold the
// job for ever): the log says so, the subtitles are drawn in the default face, the job goes on,
// and Cancel ends it promptly with nothing made.
TEST(BurnPageDemo, ASubtitleFontThatIsAPipeHoldsNoDvdJob) {
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  const std::string font = run.Folder() + "/font.ttf";
  ASSERT_EQ(::mkfifo(font.c_str(), 0600), 0);
  std::string text;
  {
    std::ifstream in(project);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t valley = text.find('>', text.find("name=\"Valley\"")) + 1;
  text.insert(valley, "\n    <subtitle_font file=\"" + font + "\" size=\"24\" />");
  std::ofstream(project) << text;
  // The job is held at its compile stage, after the subtitles, so the cancel meets it at work.
  const std::string started = run.Folder() + "/started";
  StandIn(run.Folder(), "dvdauthor",
          "echo $$ > '" + started + ".tmp'\nmv '" + started + ".tmp' '" + started + "'\nexec sleep 3600\n");
  pictavo::test::ScopedEnv path("PATH", (run.Folder() + "/bin:" + std::getenv("PATH")).c_str());
  const std::string image = run.Folder() + "/out/image.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n"
      "click 1203\nclick 1204\ntype " +
      image + "\n" + BurnNow("Burning Photo Album") + "wait-line \"" + run.Folder() +
      "/demo.log\" \"is not used: it is a named pipe\" 300\nwait-file " + started +
      " 300\nclick 2\nwait-window Pictavo\nclick 6\nwait-gone \"Burning Photo Album\" 60\n"
      "wait-window \"Burn Page Demo\"\n";
  const bool ran = run.Run(script, {"--recorder", "1,0,0"}, project);
  pid_t hanging = 0;
  if (std::ifstream in(started); in) in >> hanging;
  const bool alive = hanging > 0 && ::kill(hanging, 0) == 0;
  if (alive) ::kill(hanging, SIGKILL);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(alive) << "the compiler was left running";
  EXPECT_TRUE(run.Logged("ERROR: The subtitle font " + font + " is not used: it is a named pipe."));
  EXPECT_TRUE(run.Logged("Draw 2 subtitle pictures in the sans-serif face"));
  EXPECT_TRUE(run.Logged("User cancelled the DVD job."));
  EXPECT_FALSE(std::any_of(run.log.begin(), run.log.end(), [](const std::string& line) {
    return line.rfind("ERROR: DVD job failed", 0) == 0;
  }));
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(image + ".part"));
}

// The photos are measured for the disc's size off the window's thread: while a slow measuring is
// at work its popup shows and the window answers; Cancel ends the ffmpeg, and nothing is encoded.
TEST(BurnPageDemo, MeasuringThePhotosAnswersAndCancels) {
  BurnPageRun run;
  const std::string project = DvdProject(run.Folder(), 1, false);
  const std::string started = run.Folder() + "/started";
  StandIn(run.Folder(), "ffmpeg",
          "case \"$*\" in *framecrc*) ;; *) exec /usr/bin/ffmpeg \"$@\";; esac\necho $$ > '" + started +
              ".tmp'\nmv '" + started + ".tmp' '" + started + "'\nexec sleep 3600\n");
  const pictavo::test::ScopedEnv path("PATH", (run.Folder() + "/bin:" + std::getenv("PATH")).c_str());
  const std::string image = run.Folder() + "/out/image.iso";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
      image + "\nclick 1245\nwait-file " + started + " 300\nwait-window \"Measuring the photos\" 60\n" +
      Shot("measuring-photos", "Measuring the photos") + "click 10\nwait-gone \"Measuring the photos\" 60\n" +
      "wait-window \"Burn Page Demo\"\n";
  const bool ran = run.Run(script, {}, project);
  pid_t hanging = 0;
  if (std::ifstream in(started); in) in >> hanging;
  const bool alive = hanging > 0 && ::kill(hanging, 0) == 0;
  if (alive) ::kill(hanging, SIGKILL);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(alive) << "the measuring ffmpeg was left running";
  EXPECT_TRUE(
      run.Logged("The user cancelled measuring the pictures for the disc size; nothing was encoded."));
  EXPECT_FALSE(run.Logged("Encode album(photo) no. 1 start..."));
  EXPECT_FALSE(fs::exists(image));
}

// Video files into a folder that cannot take them: the output page's message, and nothing is
// encoded (no second box, no album started).
TEST(BurnPageDemo, VideoFilesIntoAnUnusableFolderStopAtItsMessage) {
  BurnPageRun run;
  std::ofstream(run.Folder() + "/file") << "a file, not a folder";
  const std::string folder = run.Folder() + "/file/videos";
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey End\nkey Enter\n"
      "click 1194\nkey Ctrl+A\ntype " +
      folder + "\nclick 1246\nwait-window Pictavo\n" + Shot("video-files-refused-folder", "Pictavo") +
      "key Enter\nwait-window \"Burn Page Demo\"\n" + Shot("video-files-refused-page");
  ASSERT_TRUE(run.Run(script));
  EXPECT_TRUE(run.Logged("###Create misc video files output."));
  EXPECT_NE(std::find_if(run.log.begin(), run.log.end(),
                         [&](const std::string& line) {
                           return line.rfind("ERROR: The output folder " + folder + "/", 0) == 0 &&
                                  line.find("is not usable: A file of that name is in the way.") !=
                                      std::string::npos;
                         }),
            run.log.end());
  for (const std::string& line : run.log) EXPECT_NE(line.rfind("Encode album ", 0), 0u) << line;
  EXPECT_FALSE(fs::exists(folder));
}

namespace {

// A small tmpfs mounted for one case, when this machine lets the test mount (else `mounted` is
// false and the case is left out).
struct SmallMount {
  SmallMount(const std::string& at, const std::string& options) : folder(at) {
    fs::create_directories(folder);
    mounted = pictavo::test::Run({"mount", "-t", "tmpfs", "-o", options, "tmpfs", folder});
  }
  ~SmallMount() {
    if (mounted) pictavo::test::Run({"umount", folder});
  }
  std::string folder;
  bool mounted = false;
};

}  // namespace

// An image folder that cannot take the image is said before anything is encoded, in the image
// writer's words followed by the system's reason and the folder, or, for a disk with less room
// than the estimate, as an estimate with the figures; nothing is left.
TEST(BurnPageDemo, DvdJobChecksTheImageFolderBeforeAnyEncoding) {
  struct Case {
    const char* name;
    const char* mount;  // tmpfs options for the folder; null: a file in the folder's place
    const char* code;   // the error code as the message gives it; null: told as an estimate
    const char* words;
  };
  const Case cases[] = {
      {"file-in-place", nullptr, "0x14", "Not a directory"},
      {"read-only", "size=4m,ro", "0x1e", "Read-only file system"},
      {"too-small", "size=64k", nullptr, "MB by the estimate, and 0.0 MB are free there."},
  };
  for (Case c : cases) {
    // The figures are written with the user's decimal separator.
    const std::string estimate =
        std::string("MB by the estimate, and 0") + pictavo::UserDecimalSeparator() + "0 MB are free there.";
    if (c.code == nullptr) c.words = estimate.c_str();
    SCOPED_TRACE(c.name);
    BurnPageRun run;
    const std::string project = DvdProject(run.Folder(), 1, false);
    std::optional<SmallMount> mount;
    std::string folder = run.Folder() + "/file/out";
    if (c.mount == nullptr) {
      std::ofstream(run.Folder() + "/file") << "a file, not a folder";
    } else {
      folder = run.Folder() + "/small";
      mount.emplace(folder, c.mount);
      if (!mount->mounted) {
        std::printf("[ SKIPPED  ] %s: this machine does not let the test mount a tmpfs\n", c.name);
        continue;
      }
    }
    const std::string image = folder + "/Ann's Fête.iso";
    const std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
        image + "\n" + BurnNow("Pictavo") + Shot(std::string("dvd-image-folder-") + c.name, "Pictavo") +
        "key Enter\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    const std::string said = c.code != nullptr
                                 ? "ERROR: Error while creating disc image file: " + image +
                                       ", ErrCode=" + c.code + " " + c.words + ": "
                                 : "ERROR: The disc image may not fit in " + folder + ": it needs about ";
    EXPECT_NE(std::find_if(run.log.begin(), run.log.end(),
                           [&](const std::string& line) {
                             return line.rfind(said, 0) == 0 && line.find(folder) != std::string::npos &&
                                    line.find(c.words) != std::string::npos;
                           }),
              run.log.end())
        << said;
    if (c.code == nullptr)
      for (const std::string& line : run.log) EXPECT_EQ(line.find("ErrCode"), std::string::npos) << line;
    EXPECT_FALSE(run.Logged("Encode album(photo) no. 1 start..."));
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(image + ".part"));
  }
}

namespace {

// Leaves `freeBytes` free on the file system of `folder`: a file takes the rest.
bool FillUpTo(const std::string& folder, uint64_t freeBytes) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return false;
  const uint64_t available = uint64_t(info.f_bavail) * info.f_frsize;
  if (available <= freeBytes) return true;
  const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::posix_fallocate(fd, 0, static_cast<off_t>(available - freeBytes)) == 0;
  ::close(fd);
  return ok;
}

// Once the run's log holds `line` (the job is past its checks and encoding, long before its
// image), the image folder is filled up to `freeBytes`; waits on the log's folder, not on time.
class FillWhenLogged {
 public:
  FillWhenLogged(const std::string& runFolder, const std::string& line, const std::string& folder,
                 uint64_t freeBytes) {
    m_notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_notify >= 0) ::inotify_add_watch(m_notify, runFolder.c_str(), IN_CREATE | IN_MODIFY);
    m_thread = std::thread([=, this] {
      const std::string log = runFolder + "/demo.log";
      while (!m_stop) {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find(line) != std::string::npos) {
          m_filled = FillUpTo(folder, freeBytes);
          return;
        }
        pollfd wait{m_notify, POLLIN, 0};
        if (::poll(&wait, 1, 500) > 0) {
          char events[4096];
          while (::read(m_notify, events, sizeof events) > 0) {
          }
        }
      }
    });
  }
  ~FillWhenLogged() {
    m_stop = true;
    m_thread.join();
    if (m_notify >= 0) ::close(m_notify);
  }
  bool Filled() const { return m_filled; }

 private:
  int m_notify = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_filled{false};
  std::thread m_thread;
};

enum class Disc { kDvd, kVcd, kSvcd };
struct FullDiskCase {
  const char* name;
  Disc disc;
  const char* recorder;  // the engine
  const char* said;      // what the log line of the user's first words starts with
};
constexpr FullDiskCase kFullDiskCases[] = {
    {"dvd-integrated", Disc::kDvd, "1,0,0", "ERROR: No space left on device in the folder "},
    {"dvd-makers", Disc::kDvd, "1,1,0", "ERROR: DVD job failed: No space left on device in the folder "},
    {"vcd", Disc::kVcd, "1,0,0",
     "Writing Video CD: An error occurred while processing. No space left on device in the folder "},
    {"svcd", Disc::kSvcd, "1,0,0",
     "Writing Video CD: An error occurred while processing. No space left on device in the folder "},
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
  *os << c.name;
}

class ImageOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

}  // namespace

// A disk that fills while the image is written, for each engine and format: the user reads the
// system's reason and the image's folder first (the raw call that failed is only in the log, on
// a line of its own), no burning is said to have failed, and nothing of the image is left.
TEST_P(ImageOnAFullDisk, IsToldByReasonAndFolder) {
  const FullDiskCase& c = GetParam();
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  const std::string folder = run.Folder() + "/small";
  // The image folder is checked for the estimated size before encoding, on every road: it is
  // filled only once the job is past that check.
  SmallMount mount(folder, "size=96m");
  if (!mount.mounted) GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
  std::string script, image, project;
  const std::string shot = std::string("full-disk-") + c.name;
  FillWhenLogged filler(run.Folder(),
                        c.disc == Disc::kDvd ? "Encode album(photo) no. 1 start..." : "Video CD job: cue",
                        folder, 256u << 10);
  if (c.disc == Disc::kDvd) {
    project = DvdProject(run.Folder(), 1, false);
    image = folder + "/full.iso";
    const bool integrated = std::string(c.recorder) == "1,0,0";
    const char* box = integrated ? "Writing DVD" : "Processing Error";
    script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
        image + "\n" + BurnNow(box, 300) + Shot(shot + "-box", box) +
        (integrated ? "key Enter\n" : "click 2\n") +
        "wait-window \"Burning Photo Album\"\nwait-text 2 Close\n" +
        Shot(shot + "-dialog", "Burning Photo Album") + "click 2\nwait-window \"Burn Page Demo\"\n";
  } else {
    project = run.SampleCopy();
    image = folder + "/disc.cue";
    const char* title = c.disc == Disc::kVcd ? "Writing Video CD" : "Writing SVCD";
    script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\n"
        "wait-window \"Burn Page Demo\"\n" +
        std::string(c.disc == Disc::kSvcd ? "click 1243\nkey Down\nkey Enter\n" : "key Enter\n") +
        "click 1199\nclick 1203\nclick 1204\ntype " + image + "\nclick 1245\n" +
        // A Video CD of the sample leaves its music out and says so before the job.
        (c.disc == Disc::kVcd ? AfterMeasuring("Video CD") + "key Enter\nwait-window \"" + title + "\"\n"
                              : AfterMeasuring(title)) +
        "wait-disabled 1186 420\n" + Shot(shot + "-dialog", title) +
        "click 2\nwait-window \"Burn Page Demo\"\n";
  }
  ASSERT_TRUE(run.Run(script, {"--recorder", c.recorder}, project));
  EXPECT_TRUE(filler.Filled()) << "the image folder was never filled";
  const std::string reason = std::string(c.said) + folder + ".";
  const auto told = std::find_if(run.log.begin(), run.log.end(),
                                 [&](const std::string& line) { return line.rfind(reason, 0) == 0; });
  const std::string name = c.disc == Disc::kDvd ? "full.iso" : "disc.bin";
  ASSERT_NE(told, run.log.end()) << reason;
  EXPECT_NE(told->find("The disc image " + name + " could not be written"), std::string::npos) << *told;
  if (std::string(c.name) == "dvd-integrated") {
    EXPECT_TRUE(run.Logged("ERROR: WriteFile( 65536 ) failed, status 28!!!"));
  }
  for (const std::string& line : run.log) {
    EXPECT_FALSE(line.empty()) << "a log line split in two";
    EXPECT_EQ(line.find("Burning the disc failed"), std::string::npos) << line;
  }
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename(), "filler") << "left of the image: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(BurnPageDemo, ImageOnAFullDisk, testing::ValuesIn(kFullDiskCases),
                         CaseName<FullDiskCase>);
