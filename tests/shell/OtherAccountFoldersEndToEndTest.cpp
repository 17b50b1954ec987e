// Folders another local account made first in the shared temporary folder, driven through the
// real program running as an ordinary account (without root's override): the program follows no
// link of theirs, writes no file of the user's through them, makes its own private folders
// instead and says so in its log; with the usual runtime folder taken, videos are still made and
// two copies still find each other.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "modules/image/CxImage.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// The user the program runs as, and the other account; neither needs an entry in the account list.
constexpr uid_t kUser = 64123;
constexpr uid_t kOther = 64124;
const std::string kUserName = std::to_string(kUser);
const std::string kProjectText =
    "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\">\n  <album kind=\"photo\" name=\"Trip\" />\n"
    "</pictavo_project>\n";
const std::string kStart = "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\n";
const std::string kExit = "command 32791\n";

// In the started program's child: the user, with no group of root's and no override.
int BecomeTheUser() {
  return pictavo::test::BecomeAccount(kUser);
}

void Give(const std::string& path, uid_t owner, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
  if (!fs::is_symlink(path)) ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

struct Seen {
  std::string bytes;
  unsigned mode = 0;
  uid_t owner = 0;
};

Seen Look(const std::string& path) {
  Seen seen;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    seen.bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (::lstat(path.c_str(), &st) == 0) {
    seen.mode = st.st_mode & 07777;
    seen.owner = st.st_uid;
  }
  return seen;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class OtherAccountFoldersEndToEndTest : public RegistryFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running the program as another account needs root";
    if (const std::string why = pictavo::test::WhyAccountCannotRunTheProgram(kUser); !why.empty())
      GTEST_SKIP() << why;
    // The scratch folder as a user's program finds /tmp's neighbours: open to look into.
    pictavo::test::LetOtherAccountsPassThrough(folder.Path());
    if (const std::string why = pictavo::test::WhyAccountCannotReach(kUser, {{folder.Path(), X_OK}});
        !why.empty())
      GTEST_SKIP() << why;
    for (const char* mine : {"config", "run", "mine", "shots"}) {
      fs::create_directories(folder / mine);
      Give(folder / mine, kUser, 0700);
    }
    Give(folder / "shots", kUser, 0755);
    // The shared temporary folder, as /tmp is.
    fs::create_directories(folder / "tmp");
    ASSERT_EQ(::chmod((folder / "tmp").c_str(), 01777), 0);
    // A file of the user's: the project another account wants the log appended to.
    project = folder / "mine/trip.r7m";
    std::ofstream(project, std::ios::binary) << kProjectText;
    Give(project, kUser, 0644);
    Give(folder / "mine", kUser, 0755);
  }

  // The other account's folder at `at`, open to all, holding a link named as the log to the user's
  // project and a link of the user's account name to a folder of theirs with the same log link.
  void TakeFirst(const std::string& at) {
    theirs = folder / "theirs";
    fs::create_directories(theirs);
    ASSERT_EQ(::symlink(project.c_str(), (theirs + "/zel.log").c_str()), 0);
    Give(theirs + "/zel.log", kOther, 0);
    Give(theirs, kOther, 0777);
    fs::create_directories(at);
    ASSERT_EQ(::symlink(theirs.c_str(), (at + "/" + kUserName).c_str()), 0);
    ASSERT_EQ(::symlink(project.c_str(), (at + "/zel.log").c_str()), 0);
    ASSERT_EQ(::symlink(theirs.c_str(), (at + "/Temp").c_str()), 0);
    for (const std::string& link : {at + "/" + kUserName, at + "/zel.log", at + "/Temp"})
      Give(link, kOther, 0);
    Give(at, kOther, 0777);
  }

  // Nothing of the user's changed, nothing new in the other account's folders.
  void ExpectNothingWrittenThroughTheirs(const std::string& at) {
    const Seen now = Look(project);
    EXPECT_EQ(now.bytes, kProjectText) << "the user's project was written through a link";
    EXPECT_EQ(now.mode, 0644u);
    EXPECT_EQ(Entries(theirs), std::vector<std::string>{"zel.log"});
    EXPECT_EQ(Entries(at), (std::vector<std::string>{kUserName, "Temp", "zel.log"}));
  }

  pid_t Start(const std::string& script, const std::vector<std::string>& env) {
    return StartProgram(folder.Path(), {}, script, folder / "run", env, {}, BecomeTheUser);
  }

  std::string project;
  std::string theirs;
};

}  // namespace

// Without a Documents folder (a home not writable, or HOME naming a folder that is not there) the
// log, the photo cache and the temporary folders go to the system's temporary folder. Another
// account made "Talvane Pictavo-<uid>" there first, open to all, with links named as the user's
// account folder, as the log and as Temp: the program makes "Talvane Pictavo-<uid>.2" of its own
// (mode 0700), logs there why, and the user's project keeps its bytes and its mode.
TEST_F(OtherAccountFoldersEndToEndTest, TheTemporaryBaseAnotherAccountMadeFirstIsNotUsed) {
  struct Case {
    const char* what;
    const char* home;  // below the scratch folder
    bool made;         // the home is there (root's, closed to the user)
  };
  const Case kCases[] = {
      {"home not writable", "home-closed", true},
      {"home missing", "home-missing", false},
  };
  const std::string base = folder / ("tmp/Talvane Pictavo-" + kUserName);
  const std::string own = base + ".2";
  TakeFirst(base);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.made) fs::create_directories(folder / c.home);
    ASSERT_EQ(WaitForExit(Start(kStart + kExit, {"HOME=" + (folder / c.home)})), 0);
    ExpectNothingWrittenThroughTheirs(base);
    const Seen log = Look(own + "/zel.log");
    EXPECT_EQ(log.owner, kUser);
    EXPECT_EQ(log.mode, 0600u);
    EXPECT_EQ(Look(own).mode, 0700u);
    EXPECT_EQ(Look(own).owner, kUser);
    EXPECT_EQ(Look(own + "/Temp").mode, 0700u);
    const std::vector<std::string> lines = ReadProgramLog(own);
    EXPECT_TRUE(Has(lines, "ERROR: The temporary folder " + base + " is not used: " + base +
                               " belongs to another account; " + own + " is used instead"))
        << log.bytes;
    EXPECT_TRUE(Has(lines, "Program ExitInstance.")) << log.bytes;
    fs::remove(own + "/zel.log");
  }
}

// With no session runtime folder (su, cron, a remote shell) and /tmp/pictavo-<uid> made first by
// another account (open to all, a link named as the pipe folder in it), an MP4 is still made: the
// pipes go to the numbered folder of the program's own, which the log names. A second copy started
// meanwhile finds the first through that same folder and ends, the one-copy rule kept.
TEST_F(OtherAccountFoldersEndToEndTest, TheRuntimeFolderAnotherAccountMadeFirstIsNotUsed) {
  const std::string runtime = "/tmp/pictavo-" + kUserName;
  const auto clear = [&] {
    std::error_code ignored;
    fs::remove_all(runtime, ignored);
    for (int n = 2; n <= 16; ++n) fs::remove_all(runtime + "." + std::to_string(n), ignored);
  };
  clear();
  theirs = folder / "theirs";
  fs::create_directories(theirs);
  Give(theirs, kOther, 0777);
  fs::create_directories(runtime);
  ASSERT_EQ(::symlink(theirs.c_str(), (runtime + "/pipes").c_str()), 0);
  Give(runtime + "/pipes", kOther, 0);
  Give(runtime, kOther, 0777);

  const std::string home = folder / "home-user";
  fs::create_directories(home);
  Give(home, kUser, 0700);
  const std::string photos = folder / "photos";
  fs::create_directories(photos);
  CxImage photo;
  photo.Create(320, 240, 24);
  photo.Fill(RGB(40, 120, 200));
  ASSERT_TRUE(photo.Save((photos + "/blue.jpg").c_str(), CXIMAGE_FORMAT_JPG));
  const std::string go = folder / "go";
  const std::string shot = folder / "shots/video-made.png";
  const std::string log = home + "/Documents/Talvane Pictavo/zel.log";
  std::ostringstream script;
  script << kStart << "drop 1072 60 60 \"" << photos << "/blue.jpg\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command " << 33951 + 7 << "\n"  // Create > MP4 Video
         << "click 1139 560 13\n"
         << "click 1246\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "wait-window \"Talvane Pictavo\" 300\n"
         << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "wait-file \"" << go << "\" 300\n"
         << "command 32791\nwait-window \"Talvane Pictavo\"\nclick 7\n";
  const std::vector<std::string> env = {"HOME=" + home, "XDG_RUNTIME_DIR", "PICTAVO_DESKTOP=1024x768"};
  const pid_t first = Start(script.str(), env);
  // The job's end, whichever way it ended.
  const auto ended = [&] {
    const std::vector<std::string> lines = ReadProgramLog(fs::path(log).parent_path());
    return Has(lines, "Video output finished") || Has(lines, "Video output failed");
  };
  if (!pictavo::test::WaitWhileRunning(first, ended, pictavo::test::kProgramLimitSeconds * 1000))
    ADD_FAILURE() << Look(log).bytes;
  // A second copy, as the user starts it again: it hands over to the first and ends by itself.
  const pid_t second = Start("", env);
  const int secondExit = WaitForExit(second, 120);
  std::ofstream(go) << "go";
  ASSERT_EQ(WaitForExit(first), 0) << Look(log).bytes;
  EXPECT_EQ(secondExit, 0);

  const std::vector<std::string> lines = ReadProgramLog(fs::path(log).parent_path());
  const std::string all = Look(log).bytes;
  EXPECT_TRUE(Has(lines, "ERROR: The runtime folder: " + runtime + " belongs to another account; " + runtime +
                             ".2 is used instead"))
      << all;
  EXPECT_TRUE(Has(lines, "Video output finished: 1 album(s)")) << all;
  EXPECT_TRUE(Has(lines, "Previous instance detected, will now restore it.")) << all;
  EXPECT_TRUE(Has(lines, "New instance exit.")) << all;
  EXPECT_TRUE(Entries(theirs).empty()) << "pipes were made in the other account's folder";
  EXPECT_EQ(Entries(runtime), std::vector<std::string>{"pipes"});
  EXPECT_EQ(Look(runtime + ".2").owner, kUser);
  EXPECT_EQ(Look(runtime + ".2").mode, 0700u);
  // The video, as an outside reader finds it.
  std::vector<std::string> videos;
  for (const auto& entry : fs::directory_iterator(home + "/Videos/MP4")) videos.push_back(entry.path());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_NE(pictavo::test::Capture(
                {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", videos[0]})
                .find("video"),
            std::string::npos);
  pictavo::test::Picture said;
  EXPECT_TRUE(pictavo::test::ReadPng(shot, &said));
  fs::copy_file(shot, pictavo::test::SnapshotPath("other-account-runtime-video-made.png"),
                fs::copy_options::overwrite_existing);
  clear();
}
