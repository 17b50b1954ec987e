// Folders kept on a network share, a FUSE mount or a disk that two machines use, driven through the
// program on the headless display: a file system that reports a failed write only at close loses
// neither the project nor the settings, and says so; another machine's run folder is never taken
// for one whose owner has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/RunFolder.h"
#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/BusyShare.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TripProject.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

const std::string kExit = "command 32791\n";

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Project(const std::string& album) {
  return "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\">\n  <album kind=\"photo\" name=\"" + album +
         "\" />\n</pictavo_project>\n";
}

class SharedFoldersEndToEndTest : public RegistryFixture {
 protected:
  std::string Base() const { return CGeneralSettings::DefaultTempFolder().Str(); }
  std::string Log() const { return Base() + "/zel.log"; }
  bool Logged(const std::string& text) const {
    const std::vector<std::string> log = ReadProgramLog(Base());
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  // The environment that makes `share` a file system whose closes report failed writes.
  static std::vector<std::string> CloseFails(const std::string& share) {
    return {std::string("LD_PRELOAD=") + CLOSE_FAULT, "PICTAVO_CLOSE_FAILS_FOLDER=" + share};
  }
};

}  // namespace

// Save and Save As onto a share whose close fails after the flush succeeded: the project file
// there is the old one, whole; no new file is left; the failure is said.
TEST_F(SharedFoldersEndToEndTest, ASaveWhoseCloseFailsKeepsTheOldFileAndSaysSo) {
  struct Case {
    const char* what;
    const char* steps;  // the save, @NEW@ standing for the other name
    bool saveAs;
  };
  const Case kCases[] = {
      {"save", "key Ctrl+S\n", false},
      {"save-as", "command 57604\nwait-window \"Save As\"\ntype @NEW@\nkey Enter\n", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string share = folder / (std::string("share-") + c.what);
    fs::create_directories(share);
    const std::string trip = share + "/trip.r7m", other = share + "/other.r7m";
    const std::string old = Project("Trip");
    std::ofstream(trip, std::ios::binary) << old;
    std::string steps = c.steps;
    if (const size_t at = steps.find("@NEW@"); at != std::string::npos) steps.replace(at, 5, other);
    const std::string said = pictavo::test::SnapshotPath(std::string("save-close-fails-") + c.what + ".png");
    fs::remove(said);
    std::ostringstream script;
    script << "wait-window \"trip - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << steps << "wait-line " << Quoted(Log()) << " \"Save project file failed\" 60\n"
           << "wait-window \"Talvane Pictavo\"\n"
           << "wait-text 65535 \"the disk or device reported an error\"\n"
           << "snapshot " << Quoted(said) << " \"Talvane Pictavo\"\n"
           << "key Enter\n"
           << "wait-window \"trip - Talvane Pictavo\"\n"
           << kExit;
    ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {trip}, script.str(), {}, CloseFails(share))), 0);
    EXPECT_EQ(ReadText(trip), old);
    EXPECT_FALSE(fs::exists(other));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(share)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"trip.r7m"}) << "a temporary file was left";
    pictavo::test::Picture shot;
    EXPECT_TRUE(pictavo::test::ReadPng(said, &shot));
    fs::remove(Log());
  }
}

// A project on a Windows share through its FUSE client, which refuses to rename an open file and
// loses the target of a rename it refuses: opened, changed (its photos removed) and saved. Ctrl+S
// leaves the new project there, whole as xmllint reads it, and says nothing; where the share
// refuses every rename the box says the old file was lost and where this project is, and that
// file holds it whole; Save As "Day:1" where the share takes no ':' names that character.
TEST_F(SharedFoldersEndToEndTest, AProjectSavedOnAShareThatRefusesToRenameOpenFilesIsWholeAndTrulySaid) {
  using Names = pictavo::test::BusyShare::WindowsNames;
  struct Case {
    const char* what;
    bool everyRename;
    Names names;
    const char* steps;  // the save, @SHARE@ standing for the share
    const char* said;   // in the box; null: saved, no box
  };
  const Case kCases[] = {
      {"ctrl-s", false, Names::kTaken, "key Ctrl+S\n", nullptr},
      {"ctrl-s-every-rename-refused", true, Names::kTaken, "key Ctrl+S\n", "was lost as the disk refused"},
      {"save-as-colon", false, Names::kMissing,
       "command 57604\nwait-window \"Save As\"\ntype @SHARE@/Day:1\nkey Enter\n",
       "in a file name; choose a name without it"},
  };
  // What an outside reader finds in the file: "malformed", else the number the query counts.
  const auto xmllint = [](const std::string& file, const std::string& query) -> std::string {
    if (!pictavo::test::Run({"xmllint", "--noout", file})) return "malformed";
    std::string count = pictavo::test::Capture({"xmllint", "--xpath", query, file});
    while (!count.empty() && count.back() == '\n') count.pop_back();
    return count;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pictavo::test::BusyShare share(c.everyRename, c.names);
    ASSERT_TRUE(share.Mounted());
    const pictavo::test::TripProject project(share / "Trip");
    const std::string file = project.File();
    const std::string slides = xmllint(file, "count(//slide)");
    ASSERT_NE(slides, "0");
    std::string steps = c.steps;
    if (const size_t at = steps.find("@SHARE@"); at != std::string::npos) steps.replace(at, 7, share.Path());
    const std::string shot = pictavo::test::SnapshotPath(std::string("share-save-") + c.what + ".png");
    fs::remove(shot);
    std::ostringstream script;
    script << "wait-window \"trip - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command 32854\n"  // Organize > Remove All Photos
           << "wait-window \"Talvane Pictavo\"\n"
           << "click 6\n"  // Yes: remove them all
           << "wait-window \"trip - Talvane Pictavo\"\n"
           << steps;
    if (c.said == nullptr) {
      script << "wait-line " << Quoted(Log()) << " " << Quoted("Save project file: " + file) << " 60\n"
             << "snapshot " << Quoted(shot) << " \"trip - Talvane Pictavo\"\n"
             << kExit;
    } else {
      script << "wait-line " << Quoted(Log()) << " \"Save project file failed\" 60\n"
             << "wait-window \"Talvane Pictavo\"\n"
             << "wait-text 65535 " << Quoted(c.said) << "\n"
             << "snapshot " << Quoted(shot) << " \"Talvane Pictavo\"\n"
             << "key Enter\n"
             << "wait-window \"trip - Talvane Pictavo\"\n"
             << kExit << "wait-window \"Talvane Pictavo\"\n"
             << "click 7\n";  // No: the question to save the changed project at the exit
    }
    ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {file}, script.str()), 180), 0);
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture));
    std::vector<std::string> onServer;
    for (const auto& entry : fs::directory_iterator(share.OnServer("Trip")))
      if (entry.is_regular_file()) onServer.push_back(entry.path().filename());
    std::sort(onServer.begin(), onServer.end());
    if (c.said == nullptr) {
      EXPECT_FALSE(Logged("Save project file failed"));
      EXPECT_EQ(onServer, std::vector<std::string>{"trip.r7m"});
      const std::string now = xmllint(share.OnServer("Trip/trip.r7m"), "count(//slide)");
      EXPECT_NE(now, "malformed");
      EXPECT_NE(now, slides) << "the photos removed were saved";
      continue;
    }
    std::string failed;
    for (const std::string& line : ReadProgramLog(Base()))
      if (line.find("Save project file failed") != std::string::npos) failed = line;
    EXPECT_NE(failed.find(c.said), std::string::npos) << failed;
    EXPECT_EQ(failed.find("left as it was"), std::string::npos) << failed;
    if (!c.everyRename) {
      // The character is named; nothing was written, and the project there is the one opened.
      EXPECT_NE(failed.find(share / "Day:1.r7m: the disk there does not accept \":\""), std::string::npos)
          << failed;
      EXPECT_NE(failed.find("Nothing was written there."), std::string::npos) << failed;
      EXPECT_EQ(onServer, std::vector<std::string>{"trip.r7m"});
      EXPECT_EQ(xmllint(file, "count(//slide)"), slides);
    } else {
      // The box's path is where the new project is, whole; trip.r7m is gone, as it said.
      const std::string in = "this project is in ";
      const size_t at = failed.find(in);
      ASSERT_NE(at, std::string::npos) << failed;
      std::string kept = failed.substr(at + in.size());
      kept = kept.substr(0, kept.rfind('.'));
      EXPECT_EQ(fs::path(kept).parent_path(), fs::path(share / "Trip"));
      const std::string now = xmllint(kept, "count(//slide)");
      EXPECT_NE(now, "malformed");
      EXPECT_NE(now, slides) << "the photos removed were saved";
      EXPECT_EQ(onServer, std::vector<std::string>{fs::path(kept).filename().string()});
    }
    fs::remove(Log());
  }
}

// The settings on such a share: the file there stays the one of the last good save, whole (not
// an empty file set aside as damaged at the next start), and the user is told.
TEST_F(SharedFoldersEndToEndTest, SettingsWhoseCloseFailsStayWholeAndAreSaid) {
  const std::string start = "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, start + kExit)), 0);
  const std::string settings = folder / "config/pictavo/current_user.reg";
  const std::string before = ReadText(settings);
  ASSERT_FALSE(before.empty());
  const std::string said = pictavo::test::SnapshotPath("settings-close-fails.png");
  fs::remove(said);
  std::ostringstream script;
  // Unchanged settings are written at the end of the run.
  script << start << kExit << "wait-gone \"Untitled - Talvane Pictavo\" 30\n"
         << "wait-window \"Talvane Pictavo\" 30\n"
         << "wait-text 65535 \"could not be saved\"\n"
         << "snapshot " << Quoted(said) << " \"Talvane Pictavo\"\n"
         << "key Enter\n";
  EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), {}, CloseFails(folder / "config"))), 0);
  EXPECT_EQ(ReadText(settings), before);
  EXPECT_TRUE(Logged("The settings could not be saved to " + settings + " (Input/output error)"));
  pictavo::test::Picture shot;
  EXPECT_TRUE(pictavo::test::ReadPng(said, &shot));
}

// A home folder on a share that another machine uses too: its run folder, whose lock is not seen
// from here, stays when this copy ends; one this machine left is cleared.
TEST_F(SharedFoldersEndToEndTest, AnotherMachinesRunFolderIsKept) {
  struct Case {
    const char* name;
    std::string mark;
    bool stays;
  };
  const Case kCases[] = {
      {"230101120000", "machine 0123456789abcdef0123456789abcdef\nhost elsewhere\nboot 1\n", true},
      {"230101120001", "host elsewhere\n", true},
      {"230101120002", pictavo::data::ThisMachineMark(), false},
  };
  for (const Case& c : kCases) {
    const std::string run = Base() + "/Temp/" + c.name;
    fs::create_directories(run);
    std::ofstream(run + "/" + pictavo::data::kRunFolderMarker, std::ios::binary) << c.mark;
    std::ofstream(run + "/album.m2v", std::ios::binary) << "half a video";
  }
  const std::string start = "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, start + kExit)), 0);
  for (const Case& c : kCases)
    EXPECT_EQ(fs::exists(Base() + "/Temp/" + c.name + "/album.m2v"), c.stays) << c.name;
}
