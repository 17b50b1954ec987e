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
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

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
