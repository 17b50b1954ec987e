// Two copies of the program on one account, run as a family runs them: one copy ends while the
// other works on, each keeps to its own temporary folder, a copy on another display is a copy of
// its own. And the folders a copy uses when the account is set up oddly: no HOME, a settings
// folder that can't be written, a temporary folder chosen in the Options dialog.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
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
#include "services/ProcessObjects.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names included later.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

const std::string kMain = "Untitled - Talvane Pictavo";
const std::string kStart = "wait-window \"" + kMain + "\" 60\nwait-gone Splash 30\n";
const std::string kExit = "command 32791\n";

// A snapshot left for a person to look at; one of an earlier run is gone first, as tests wait for
// it to appear.
std::string Shot(const std::string& name) {
  const std::string path = pictavo::test::SnapshotPath("two-copies-" + name + ".png");
  std::error_code ignored;
  fs::remove(path, ignored);
  return path;
}

// The run folders (twelve digits) in a temporary base's Temp folder.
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

bool Logged(const std::string& base, const std::string& text) {
  const std::vector<std::string> log = ReadProgramLog(base);
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class TwoCopiesEndToEndTest : public RegistryFixture {
 protected:
  std::string Base() const { return CGeneralSettings::DefaultTempFolder().Str(); }
};

}  // namespace

// A copy that ends takes away only its own run folder and those of copies that have ended: the
// folder of a copy still at work (a disc job writing into it) stays whole, and that copy removes
// it itself when it ends.
TEST_F(TwoCopiesEndToEndTest, ExitRemovesOnlyRunFoldersOfEndedCopies) {
  const std::string go = folder / "go";
  const std::string up = Shot("b-up");
  // Copy B, with a runtime folder of its own so that it is no second copy of A's: it works until
  // told to end.
  const pid_t b = StartProgram(folder.Path(), {},
                               kStart + "snapshot \"" + up + "\"\nwait-file \"" + go + "\" 300\n" + kExit,
                               folder / "run-b");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(up); }, 120000)) << "copy B did not start";
  const std::vector<std::string> ofB = RunFolders(Base());
  ASSERT_EQ(ofB.size(), 1u);
  const std::string job = ofB[0] + "/Album 2.m2v";
  std::ofstream(job) << "a job's output so far";
  // A run folder of a copy that ended long ago (its marker no longer held), and a folder of the
  // user's that merely looks like one.
  const std::string ended = Base() + "/Temp/230101120000";
  const std::string users = Base() + "/Temp/230101120001";
  fs::create_directories(ended);
  fs::create_directories(users);
  ASSERT_TRUE(MarkProgramTempFolder(ended.c_str()));
  std::ofstream(users + "/notes.txt") << "mine";
  // The shared log has grown past the size at which a starting copy deletes it: not while B
  // writes to it.
  std::ofstream(Base() + "/zel.log", std::ios::app) << std::string(1100000, 'x') << "\n";

  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, kStart + kExit)), 0);
  EXPECT_TRUE(fs::exists(job)) << "copy A took away the folder copy B works in";
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(users + "/notes.txt"));
  EXPECT_EQ(RunFolders(Base()), (std::vector<std::string>{users, ofB[0]}));

  std::ofstream(go) << "go";
  ASSERT_EQ(WaitForExit(b), 0);
  EXPECT_EQ(RunFolders(Base()), (std::vector<std::string>{users}));
  // Both copies' starts and ends are in the one log.
  const std::vector<std::string> log = ReadProgramLog(Base());
  EXPECT_EQ(std::count(log.begin(), log.end(), "Initialize...(1)"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Program ExitInstance."), 2);
}

// The folder picked with "..." is only shown until OK: Cancel leaves it as it was, OK moves the
// run's temporary files there into a Temp folder of the program's own, closed to others, and
// still leaves the chosen folder's own permissions alone.
TEST_F(TwoCopiesEndToEndTest, ChosenTemporaryFolderIsUsedOnlyOnOkAndKeepsItsMode) {
  const std::string shared = folder / "family";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
  const auto run = [&](const char* button, const std::string& name, const std::string& chosen) {
    std::ostringstream script;
    script << kStart << "command 32788\n"
           << "wait-window Options\n"
           << "click 1249\n"
           << "wait-window \"Browse for Folder\"\n"
           << "type " << chosen << "\n"
           << "key Enter\n"
           << "wait-gone \"Browse for Folder\"\n"
           << "wait-window Options\n"
           << "snapshot \"" << Shot(name) << "\" Options\n"
           << "click " << button << "\n"
           << "wait-gone Options\n"
           << "wait-window \"" << kMain << "\"\n"
           << kExit;
    return WaitForExit(StartProgram(folder.Path(), {}, script.str()));
  };

  ASSERT_EQ(run("2", "options-cancelled", shared), 0);
  EXPECT_EQ(Mode(shared), 0775u);
  EXPECT_TRUE(fs::is_empty(shared)) << "something was made in a folder the user cancelled";
  EXPECT_NE(QueryText(kAppKey + "\\General", "TempFolder"), shared);

  ASSERT_EQ(run("1", "options-chosen", shared), 0);
  EXPECT_EQ(Mode(shared), 0775u);
  EXPECT_EQ(Mode(shared + "/Temp"), 0700u);
  EXPECT_EQ(QueryText(kAppKey + "\\General", "TempFolder"), shared);
  // Both the run folder in the chosen folder and the one the run started with went at exit.
  EXPECT_TRUE(RunFolders(shared).empty());
  EXPECT_TRUE(RunFolders(Base()).empty());

  // A folder that holds a Temp folder of the user's already: it keeps its mode too.
  const std::string holding = folder / "family photos";
  fs::create_directories(holding + "/Temp");
  ASSERT_EQ(::chmod(holding.c_str(), 0775), 0);
  ASSERT_EQ(::chmod((holding + "/Temp").c_str(), 0775), 0);
  ASSERT_EQ(run("1", "options-chosen-temp-there", holding), 0);
  EXPECT_EQ(Mode(holding + "/Temp"), 0775u);
  EXPECT_EQ(QueryText(kAppKey + "\\General", "TempFolder"), holding);
}

namespace {

std::string g_passwd;  // the account list a started copy sees in place of /etc/passwd

// In the started copy's child: its own view of the mounts, with the account list replaced.
int SeeOwnAccountList() {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(g_passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
    return 77;
  return 0;
}

}  // namespace

// Without HOME the account's home from the account list holds the log, the photo cache and the
// temporary files, never the program's own folder.
TEST_F(TwoCopiesEndToEndTest, WithoutHomeTheAccountsHomeIsUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "replacing the account list for one program needs root";
  const std::string account = folder / "account";
  fs::create_directories(account);
  g_passwd = folder / "passwd";
  {
    std::ifstream in("/etc/passwd");
    std::ofstream out(g_passwd);
    for (std::string line; std::getline(in, line);) {
      // name:x:uid:gid:comment:home:shell
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
      if (fields.size() >= 7 && fields[2] == std::to_string(::geteuid())) fields[5] = account;
      std::string joined;
      for (size_t i = 0; i < fields.size(); ++i) joined += (i ? ":" : "") + fields[i];
      out << joined << "\n";
    }
  }
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  const std::string installTemp = std::string(bin ? bin : ".") + "/Temp";
  const bool installTempBefore = fs::exists(installTemp);

  const int code =
      WaitForExit(StartProgram(folder.Path(), {}, kStart + kExit, {}, {"HOME"}, {}, SeeOwnAccountList));
  if (code == 77) GTEST_SKIP() << "no mount namespace here";
  ASSERT_EQ(code, 0);
  const std::string base = account + "/Documents/Talvane Pictavo";
  EXPECT_TRUE(Logged(base, "Program ExitInstance.")) << "no log in " << base;
  EXPECT_TRUE(fs::is_directory(base + "/PhotosCache"));
  EXPECT_EQ(QueryText(kAppKey + "\\General", "TempFolder"), base);
  EXPECT_EQ(fs::exists(installTemp), installTempBefore) << "the program's own folder got a Temp folder";
}

// Settings that can't be saved are said in a message the user reads, in words, not as a number
// on standard error; the program goes on.
TEST_F(TwoCopiesEndToEndTest, UnwritableSettingsAreSaidInAMessage) {
  const std::string settings = folder / "config/pictavo";
  pictavo::test::SmallDisk disk(settings, 256);
  // Root writes whatever the permissions say: a read-only disk then, as a write-protected one.
  if (::geteuid() == 0 && !disk.Mounted()) GTEST_SKIP() << "root without a disk of its own to make read-only";
  const bool readOnly = disk.Mounted() ? disk.MakeReadOnly() : ::chmod(settings.c_str(), 0500) == 0;
  ASSERT_TRUE(readOnly);
  const std::string shot = Shot("settings-not-saved");
  std::ostringstream script;
  // The settings are written once, as the program ends: that is when it is said.
  script << kStart << kExit << "wait-gone \"" << kMain << "\" 30\n"
         << "wait-window \"Talvane Pictavo\" 30\n"
         << "wait-text 65535 \"could not be saved\"\n"
         << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n";
  EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0);
  if (!disk.Mounted()) ::chmod(settings.c_str(), 0700);
  // A read-only disk is said as such: no permission the user could change.
  EXPECT_TRUE(Logged(Base(), "The settings could not be saved to " + settings + "/current_user.reg (" +
                                 (disk.Mounted() ? "Read-only file system" : "Permission denied") + ")"));
  EXPECT_TRUE(fs::exists(shot));
}

// Settings that can no longer be saved when the program ends (the disk turned read-only while it
// ran): the message that says so stays until the user answers it, and the program ends after.
TEST_F(TwoCopiesEndToEndTest, SettingsUnsavedAtExitAreSaidUntilAnswered) {
  const std::string settings = folder / "config/pictavo";
  pictavo::test::SmallDisk disk(settings, 256);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string ready = folder / "ready.png";
  const std::string go = folder / "go";
  const std::string shot = Shot("settings-not-saved-at-exit");
  std::ostringstream script;
  script << kStart << "snapshot \"" << ready << "\"\n"
         << "wait-file \"" << go << "\" 60\n"
         << kExit << "wait-gone \"" << kMain << "\" 30\n"
         << "wait-window \"Talvane Pictavo\" 30\n"
         << "wait-text 65535 \"could not be saved\"\n"
         << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str());
  ASSERT_TRUE(WaitFor([&] { return fs::exists(ready); }, 120000)) << "the program did not start";
  EXPECT_TRUE(disk.MakeReadOnly());
  std::ofstream(go) << "go\n";
  EXPECT_EQ(WaitForExit(child), 0);
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_TRUE(Logged(Base(), "The settings could not be saved to " + settings));
}

// A copy started on another display opens its project in a window of its own there, instead of
// handing it to a window on a screen the user may not see.
TEST_F(TwoCopiesEndToEndTest, CopiesOnTwoDisplaysAreTwoCopies) {
  if (!pictavo::test::XvfbServer::Installed())
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh)";
  pictavo::test::XvfbServer first, second;
  ASSERT_FALSE(first.Display().empty() || second.Display().empty()) << "Xvfb did not start";
  const std::string project = folder / "project/sample.r7m";
  fs::create_directories(folder / "project");
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  fs::copy_file(source + "/samples/sample.r7m", project);
  fs::create_directory_symlink(source + "/samples/media", folder / "project/media");
  const std::string go = folder / "go";
  const std::string shotA = Shot("display-a");
  const std::string shotB = Shot("display-b");
  const auto on = [](const pictavo::test::XvfbServer& server) {
    return std::vector<std::string>{"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server.Display() + ".0",
                                    "SDL_AUDIODRIVER=dummy"};
  };
  // Both copies share the account's runtime folder, as two logins of one user do.
  const pid_t a =
      StartProgram(folder.Path(), {},
                   kStart + "snapshot \"" + shotA + "\"\nwait-file \"" + go + "\" 300\n" + "wait-window \"" +
                       kMain + "\"\nsnapshot \"" + Shot("display-a-after") + "\"\n" + kExit,
                   {}, on(first));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(shotA); }, 120000)) << "copy A did not start";
  const int b = WaitForExit(StartProgram(folder.Path(), {project},
                                         "wait-window \"sample - Talvane Pictavo\" 60\nwait-gone Splash 30\n"
                                         "snapshot \"" +
                                             shotB + "\"\n" + kExit,
                                         {}, on(second)));
  std::ofstream(go) << "go";
  EXPECT_EQ(b, 0);
  EXPECT_EQ(WaitForExit(a), 0);
  EXPECT_TRUE(fs::exists(shotB)) << "copy B showed no window of its own";
  EXPECT_FALSE(Logged(Base(), "Previous instance detected")) << "copy B handed its project over";
}
