// What the program keeps on disk between runs. A disk that filled up while the program was away (a
// small /run/user or /tmp, a home on a small disk): the program starts, says which disk is full,
// goes on and ends as asked, every time. The run folders of copies that were killed go at the next
// start, while a running copy's stay. The photo copies in a temporary folder that Options leaves
// go with it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names included later.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

const std::string kMain = "Untitled - Talvane Pictavo";

// Fills the disk of `folder` to its last block.
void FillDisk(const std::string& folder) {
  std::ofstream filler(folder + "/filler", std::ios::binary);
  const std::string block(64 * 1024, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
  filler.clear();
  while (filler.put('x') && filler.flush()) {
  }
}

std::vector<std::string> RunFolders(const std::string& base) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(base) / "Temp", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (std::regex_match(name, std::regex("[0-9]{12}"))) found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

class FullDiskEndToEndTest : public RegistryFixture {
 protected:
  std::string Base() const { return CGeneralSettings::DefaultTempFolder().Str(); }
};

}  // namespace

// The runtime folder's disk is full: the mark by which later copies find this one cannot be
// made. The program does not fall at the first write into it (SIGBUS at every start, before);
// it says which disk is full, works on and ends as asked, three starts out of three.
TEST_F(FullDiskEndToEndTest, AFullRuntimeFolderIsSaidAndTheProgramGoesOn) {
  const std::string runtime = folder / "run-full";
  pictavo::test::SmallDisk disk(runtime, 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  // An earlier run made the program's folder there; the disk filled since.
  ASSERT_EQ(::mkdir((runtime + "/pictavo").c_str(), 0700), 0);
  FillDisk(runtime);
  const std::string log = Base() + "/zel.log";
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    const std::string shot = pictavo::test::SnapshotPath("full-disk-runtime.png");
    std::ostringstream script;
    script << "wait-line \"" << log << "\" \"This copy cannot be found by copies started later\" 60\n"
           << "wait-window \"Talvane Pictavo\"\n"
           << "wait-text 65535 \"" << runtime << "/pictavo\"\n"
           << "wait-text 65535 \"is full\"\n"
           << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
           << "key Enter\n"
           << "wait-window \"" << kMain << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "command 32791\n";
    EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str(), runtime)), 0);
    EXPECT_TRUE(fs::exists(shot));
    const std::vector<std::string> lines = ReadProgramLog(Base());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("could not be made: No space left on device") != std::string::npos;
    }));
    // No mapping of this copy's stays in the full folder.
    for (const auto& entry : fs::directory_iterator(runtime + "/pictavo"))
      EXPECT_EQ(entry.path().filename().string().rfind("mapping-", 0), std::string::npos) << entry.path();
  }
}

// The home's disk is full: the start's warning says that the temporary folder's disk is full, not
// that a run folder could not be made; the program works on and ends as asked.
TEST_F(FullDiskEndToEndTest, AFullHomeIsSaidAsAFullDisk) {
  const std::string home = folder / "home";
  pictavo::test::SmallDisk disk(home, 2048);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  // An earlier run made its folders; the disk filled since.
  fs::create_directories(Base() + "/Temp");
  FillDisk(home);
  const std::string shot = pictavo::test::SnapshotPath("full-disk-home.png");
  std::ostringstream script;
  script << "wait-window \"Talvane Pictavo\" 60\n"
         << "wait-text 65535 \"The disk of the temporary folder\"\n"
         << "wait-text 65535 \"" << Base() << "\"\n"
         << "wait-text 65535 \"is full\"\n"
         << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "command 32791\n";
  EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0);
  EXPECT_TRUE(fs::exists(shot));
}

// Copies killed outright (SIGKILL, a crash) leave their run folders; the next start removes them,
// and leaves the folder of a copy that still runs. (A log-out's SIGTERM ends a copy as an exit.)
TEST_F(FullDiskEndToEndTest, RunFoldersOfKilledCopiesGoAtTheNextStart) {
  const std::string started = folder / "started";
  const std::string go = folder / "go";
  // Each copy has a runtime folder of its own: none is a second copy of another.
  for (const char* runtime : {"run-running", "run-0", "run-1", "run-2", "run-next"})
    fs::create_directories(folder / runtime);
  // A copy that keeps running (a runtime folder of its own: no second copy of the others).
  const pid_t running = StartProgram(folder.Path(), {},
                                     "wait-window \"" + kMain + "\" 60\nwait-gone Splash 30\nsnapshot \"" +
                                         started + ".png\"\nwait-file \"" + go + "\" 300\ncommand 32791\n",
                                     folder / "run-running");
  // However the test ends, the running copy is told to end.
  struct EndRunning {
    std::string go;
    pid_t running;
    ~EndRunning() {
      if (fs::exists(go)) return;
      std::ofstream(go) << "go";
      (void)WaitForExit(running);
    }
  } endRunning{go, running};
  ASSERT_TRUE(WaitFor([&] { return fs::exists(started + ".png"); }, 120000))
      << "the running copy did not start";
  const std::vector<std::string> ofRunning = RunFolders(Base());
  ASSERT_EQ(ofRunning.size(), 1u);
  // Three copies, each killed once its window is up.
  for (int i = 0; i < 3; ++i) {
    const std::string up = folder / ("up-" + std::to_string(i) + ".png");
    const pid_t copy = StartProgram(folder.Path(), {},
                                    "wait-window \"" + kMain + "\" 60\nwait-gone Splash 30\nsnapshot \"" +
                                        up + "\"\nwait-file \"" + go + "-never\" 300\n",
                                    folder / ("run-" + std::to_string(i)));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(up); }, 120000)) << "copy " << i << " did not start";
    // Its start removed the folder of the copy killed before it; its own stays once it is killed.
    EXPECT_EQ(RunFolders(Base()).size(), 2u) << i;
    ::kill(copy, SIGKILL);
    EXPECT_EQ(WaitForExit(copy), -1);
    EXPECT_EQ(RunFolders(Base()).size(), 2u) << "a killed copy's folder stays until a start";
  }
  // The next start.
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {},
                                     "wait-window \"" + kMain +
                                         "\" 60\nwait-gone Splash 30\n"
                                         "command 32791\n",
                                     folder / "run-next")),
            0);
  EXPECT_EQ(RunFolders(Base()), ofRunning);
  std::ofstream(go) << "go";
  EXPECT_EQ(WaitForExit(running), 0);
  EXPECT_TRUE(RunFolders(Base()).empty());
}

// Options moves the temporary folder: the photo copies in the old one go at once (no run reads them
// again), the cache starts in the new one, and the user's files in the old folder stay.
TEST_F(FullDiskEndToEndTest, TheOldTemporaryFoldersPhotoCopiesGoWhenOptionsMoveIt) {
  // Runs before this one left photo copies in the default temporary folder.
  std::ostringstream first;
  first << "wait-window \"" << kMain << "\" 60\nwait-gone Splash 30\n"
        << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, first.str())), 0);
  const std::string oldCache = Base() + "/PhotosCache";
  ASSERT_TRUE(fs::exists(oldCache + "/pc_info.bin"));
  fs::create_directories(oldCache + "/038");
  std::ofstream(oldCache + "/038/110305140709_789.jpg") << std::string(300000, 'j');
  std::ofstream(Base() + "/notes.txt") << "mine";

  const std::string chosen = folder / "bigger disk";
  fs::create_directories(chosen);
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\nwait-gone Splash 30\n"
         << "command 32788\n"
         << "wait-window Options\n"
         << "click 1249\n"
         << "wait-window \"Browse for Folder\"\n"
         << "type " << chosen << "\n"
         << "key Enter\n"
         << "wait-gone \"Browse for Folder\"\n"
         << "wait-window Options\n"
         << "click 1\n"
         << "wait-gone Options\n"
         << "wait-window \"" << kMain << "\"\n"
         << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0);
  EXPECT_FALSE(fs::exists(oldCache));
  EXPECT_TRUE(fs::exists(Base() + "/notes.txt"));
  EXPECT_TRUE(fs::exists(chosen + "/PhotosCache/pc_info.bin"));
  const std::vector<std::string> log = ReadProgramLog(Base());
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
    return line.find("the copies in " + oldCache + "/ were removed") != std::string::npos;
  }));
}
