// The user's private folders in folders other accounts share: what is taken, what is refused, and
// where the program goes instead.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/PrivateFolder.h"
#include "tests/platform/kernel/FileTestSupport.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/TestInChild.h"

namespace fs = std::filesystem;
using pictavo::kernel::FaultOf;
using pictavo::kernel::FolderFault;
using pictavo::kernel::MayHoldPrivateFolders;
using pictavo::kernel::PrivateFolderIn;
using pictavo::kernel::Sharing;

namespace {

constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1001;
constexpr uid_t kOtherAccount = 65534;  // the account a test gives a folder to

struct stat Seen(mode_t type, mode_t mode, uid_t owner) {
  struct stat st {};
  st.st_mode = type | mode;
  st.st_uid = owner;
  return st;
}

FolderFault FaultAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FolderFault::kUnusable;
  return FaultOf(st, ::geteuid());
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A folder like /tmp: every account may make entries in it, and only an entry's owner may move it.
std::string SharedFolder(const ScratchDir& scratch) {
  const std::string shared = scratch / "tmp";
  fs::create_directories(shared);
  EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
  return shared;
}

}  // namespace

TEST(PrivateFolder, OnlyARealFolderOfTheUsersThatNoOneElseMayWriteInIsTaken) {
  struct Case {
    const char* what;
    mode_t type, mode;
    uid_t owner;
    Sharing sharing;
    FolderFault fault;
  };
  const Case kCases[] = {
      {"made by the program", S_IFDIR, 0700, kUser, Sharing::kNoOne, FolderFault::kNone},
      {"readable by all", S_IFDIR, 0755, kUser, Sharing::kNoOne, FolderFault::kNone},
      {"the group may write", S_IFDIR, 0770, kUser, Sharing::kNoOne, FolderFault::kOpenToOthers},
      {"all may write, sticky", S_IFDIR, 01777, kUser, Sharing::kNoOne, FolderFault::kOpenToOthers},
      {"chosen, shared with the group", S_IFDIR, 0775, kUser, Sharing::kOwnGroup, FolderFault::kNone},
      {"chosen, all may write", S_IFDIR, 0777, kUser, Sharing::kOwnGroup, FolderFault::kOpenToOthers},
      {"another account's, closed", S_IFDIR, 0700, kOther, Sharing::kNoOne, FolderFault::kOtherOwner},
      {"another account's, chosen", S_IFDIR, 0755, kOther, Sharing::kOwnGroup, FolderFault::kOtherOwner},
      {"the system's", S_IFDIR, 0755, 0, Sharing::kNoOne, FolderFault::kOtherOwner},
      {"a link of the user's", S_IFLNK, 0777, kUser, Sharing::kNoOne, FolderFault::kLink},
      {"another account's link", S_IFLNK, 0777, kOther, Sharing::kOwnGroup, FolderFault::kLink},
      {"a file", S_IFREG, 0600, kUser, Sharing::kNoOne, FolderFault::kNotFolder},
      {"a FIFO", S_IFIFO, 0600, kUser, Sharing::kNoOne, FolderFault::kNotFolder},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FaultOf(Seen(c.type, c.mode, c.owner), kUser, c.sharing), c.fault) << c.what;
}

TEST(PrivateFolder, AFolderHoldsPrivateFoldersWhenNoOneElseCanMoveTheirEntries) {
  struct Case {
    const char* what;
    mode_t type, mode;
    uid_t owner;
    bool holds;
  };
  const Case kCases[] = {
      {"/tmp: the system's, all may write, sticky", S_IFDIR, 01777, 0, true},
      {"the system's, closed", S_IFDIR, 0755, 0, true},
      {"the system's, all may write, not sticky", S_IFDIR, 0777, 0, false},
      {"the user's", S_IFDIR, 0700, kUser, true},
      {"the user's, the group may write", S_IFDIR, 0770, kUser, false},
      {"the user's, all may write, sticky", S_IFDIR, 01777, kUser, true},
      {"another account's, sticky", S_IFDIR, 01777, kOther, false},
      {"another account's, closed", S_IFDIR, 0755, kOther, false},
      {"a link", S_IFLNK, 0777, 0, false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(MayHoldPrivateFolders(Seen(c.type, c.mode, c.owner), kUser), c.holds) << c.what;
}

// Whatever another account or a link put at the name first, every copy of the program lands in
// the same folder of the user's own, made with mode 0700, and says why; what the link led to is
// left as it was.
TEST(PrivateFolderIn, ANameTakenFirstGivesEveryCopyTheSameFolderOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void(const std::string& at, const std::string& mine)> take;
    const char* said;  // after the folder's name; null when the name is used
    bool needsRoot;    // gives a folder to another account
  };
  const Case kCases[] = {
      {"nothing there", [](const std::string&, const std::string&) {}, nullptr, false},
      {"made before by the user",
       [](const std::string& at, const std::string&) { ::mkdir(at.c_str(), 0700); }, nullptr, false},
      {"a link to a folder of the user's",
       [](const std::string& at, const std::string& mine) {
         ASSERT_EQ(::symlink(mine.c_str(), at.c_str()), 0);
       },
       " is a link", false},
      {"a link to nowhere",
       [](const std::string& at, const std::string&) { ASSERT_EQ(::symlink("/nowhere", at.c_str()), 0); },
       " is a link", false},
      {"another account's folder, open to all",
       [](const std::string& at, const std::string&) {
         ASSERT_EQ(::mkdir(at.c_str(), 0777), 0);
         ASSERT_EQ(::chmod(at.c_str(), 0777), 0);
         ASSERT_EQ(::chown(at.c_str(), kOtherAccount, kOtherAccount), 0);
       },
       " belongs to another account", true},
      {"the user's folder, open to all",
       [](const std::string& at, const std::string&) {
         ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
         ASSERT_EQ(::chmod(at.c_str(), 0777), 0);
       },
       " may be written by other accounts", false},
      {"a file", [](const std::string& at, const std::string&) { WriteWholeFile(at, "x"); },
       " is not a folder", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;  // a folder is given to another account by root only
    ScratchDir scratch;
    const std::string shared = SharedFolder(scratch);
    const std::string mine = scratch / "mine";
    fs::create_directories(mine);
    ASSERT_EQ(::chmod(mine.c_str(), 0750), 0);
    const std::string at = shared + "/pictavo-1";
    c.take(at, mine);
    const auto first = PrivateFolderIn(shared, "pictavo-1");
    const auto second = PrivateFolderIn(shared, "pictavo-1");
    EXPECT_EQ(second.path, first.path) << "two copies of the program would not find each other";
    EXPECT_EQ(FaultAt(first.path), FolderFault::kNone);
    if (c.said == nullptr) {
      EXPECT_EQ(first.path, at);
      EXPECT_EQ(first.note, "");
    } else {
      EXPECT_EQ(first.path, at + ".2");
      EXPECT_EQ(ModeOf(first.path), 0700u);
      EXPECT_TRUE(Contains(first.note, at + c.said)) << first.note;
      EXPECT_TRUE(Contains(first.note, at + ".2 is used instead")) << first.note;
    }
    EXPECT_TRUE(fs::is_empty(mine));
    EXPECT_EQ(ModeOf(mine), 0750u);
  }
}

TEST(PrivateFolderIn, EveryNumberedNameTakenGivesANewFolderOfItsOwnMaking) {
  ScratchDir scratch;
  const std::string shared = SharedFolder(scratch);
  const std::string at = shared + "/pictavo-1";
  ASSERT_EQ(::symlink("/nowhere", at.c_str()), 0);
  for (int n = 2; n <= 16; ++n) ASSERT_EQ(::symlink("/nowhere", (at + "." + std::to_string(n)).c_str()), 0);
  const auto place = PrivateFolderIn(shared, "pictavo-1");
  ASSERT_FALSE(place.path.empty()) << place.note;
  EXPECT_EQ(fs::path(place.path).parent_path(), fs::path(shared));
  EXPECT_EQ(place.path.size(), at.size() + 7) << place.path;  // ".XXXXXX"
  EXPECT_EQ(FaultAt(place.path), FolderFault::kNone);
  EXPECT_EQ(ModeOf(place.path), 0700u);
  EXPECT_TRUE(Contains(place.note, place.path + " is used instead")) << place.note;
}

// A folder whose entries others may move (writable by all and not sticky), or one below such a
// folder, holds no private folder: nothing is made in it.
TEST(PrivateFolderIn, AParentOthersMayRearrangeIsRefused) {
  struct Case {
    const char* what;
    const char* parent;  // below the scratch folder
    const char* open;    // the folder there that all may write in
  };
  const Case kCases[] = {
      {"open to all, not sticky", "open", "open"},
      {"below a folder open to all", "open/inner", "open"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string parent = scratch / c.parent;
    fs::create_directories(parent);
    ASSERT_EQ(::chmod((scratch / c.open).c_str(), 0777), 0);
    const auto place = PrivateFolderIn(parent, "pictavo-1");
    EXPECT_EQ(place.path, "");
    EXPECT_TRUE(Contains(place.note, parent)) << place.note;
    EXPECT_TRUE(fs::is_empty(parent));
  }
}

// Where nothing can be made, the words name the folder and the system's reason: a folder of
// root's the account may only look into, and one behind a folder closed to it, which says it
// cannot be reached rather than judge a folder it could not see. Run as an account without root's
// override, in a child of its own.
TEST(PrivateFolderIn, NothingMadeSaysWhichFolderAndWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another account";
  ScratchDir scratch;
  pictavo::test::LetOtherAccountsPassThrough(scratch.Path());
  const std::string closed = scratch / "closed";
  const std::string behind = scratch / "shut/inner";
  fs::create_directories(closed);
  fs::create_directories(behind);
  ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(behind.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((scratch / "shut").c_str(), 0700), 0);
  if (const std::string why = pictavo::test::WhyAccountCannotReach(kOtherAccount - 1, {{closed, X_OK}});
      !why.empty())
    GTEST_SKIP() << why;
  const auto child =
      pictavo::test::RunTestInChild("PrivateFolderIn.NothingMadeChild",
                                    {{"PICTAVO_CLOSED_FOLDER", closed}, {"PICTAVO_BEHIND_FOLDER", behind}});
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_TRUE(fs::is_empty(closed));
  EXPECT_TRUE(fs::is_empty(behind));
}

TEST(PrivateFolderIn, NothingMadeChild) {
  const char* closed = std::getenv("PICTAVO_CLOSED_FOLDER");
  const char* behind = std::getenv("PICTAVO_BEHIND_FOLDER");
  if (closed == nullptr || behind == nullptr)
    GTEST_SKIP() << "runs in the child of NothingMadeSaysWhichFolderAndWhy";
  ASSERT_EQ(pictavo::test::BecomeAccount(kOtherAccount - 1), 0);
  const auto place = PrivateFolderIn(closed, "pictavo-1");
  EXPECT_EQ(place.path, "");
  const std::string at = std::string(closed) + "/pictavo-1";
  EXPECT_TRUE(Contains(place.note, at + " cannot be made: Permission denied")) << place.note;
  EXPECT_TRUE(Contains(place.note, std::string("no folder of the program's own could be made in ") + closed +
                                       ": Permission denied"))
      << place.note;
  const auto unseen = PrivateFolderIn(behind, "pictavo-1");
  EXPECT_EQ(unseen.path, "");
  EXPECT_EQ(unseen.note, std::string(behind) + " cannot be reached: Permission denied");
}

namespace {

// The folders of the program's own making for "pictavo-1" in `shared` (mkdtemp's "pictavo-1.XXXXXX").
std::vector<std::string> MadeFolders(const std::string& shared) {
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(shared)) {
    const std::string name = entry.path().filename();
    if (name.size() == std::string("pictavo-1.XXXXXX").size() && name.rfind("pictavo-1.", 0) == 0 &&
        !entry.is_symlink())
      made.push_back(entry.path());
  }
  std::sort(made.begin(), made.end());
  return made;
}

}  // namespace

// With every name taken, the folder the program makes with mkdtemp is one per process, goes at the
// process's exit, and one left by a process that was killed goes at the next start; one that a
// running process holds stays.
TEST(PrivateFolderIn, FoldersOfItsOwnMakingGoAtTheExitOrAtTheNextStart) {
  ScratchDir scratch;
  const std::string shared = SharedFolder(scratch);
  const std::string at = shared + "/pictavo-1";
  ASSERT_EQ(::symlink("/nowhere", at.c_str()), 0);
  for (int n = 2; n <= 16; ++n) ASSERT_EQ(::symlink("/nowhere", (at + "." + std::to_string(n)).c_str()), 0);
  const auto runChild = [&](const char* end) {
    return pictavo::test::RunTestInChild("PrivateFolderIn.MadeFolderChild",
                                         {{"PICTAVO_MADE_PARENT", shared}, {"PICTAVO_MADE_END", end}});
  };

  const auto killed = runChild("kill");
  const std::vector<std::string> left = MadeFolders(shared);
  ASSERT_EQ(left.size(), 1u) << killed.output;
  EXPECT_TRUE(fs::exists(left[0] + "/work")) << killed.output;

  // This process starts: the one left goes, its own stays while it runs, and is the same each time.
  const auto mine = PrivateFolderIn(shared, "pictavo-1");
  ASSERT_FALSE(mine.path.empty()) << mine.note;
  EXPECT_EQ(MadeFolders(shared), std::vector<std::string>{mine.path});
  EXPECT_EQ(PrivateFolderIn(shared, "pictavo-1").path, mine.path);

  // Another process makes one of its own, sweeps nothing that runs, and removes its own at its exit.
  const auto ended = runChild("exit");
  EXPECT_EQ(ended.status, 0) << ended.output;
  EXPECT_TRUE(Contains(ended.output, "made " + shared + "/pictavo-1.")) << ended.output;
  EXPECT_EQ(MadeFolders(shared), std::vector<std::string>{mine.path}) << ended.output;
  EXPECT_EQ(ModeOf(mine.path), 0700u);
}

TEST(PrivateFolderIn, MadeFolderChild) {
  const char* parent = std::getenv("PICTAVO_MADE_PARENT");
  const char* end = std::getenv("PICTAVO_MADE_END");
  if (parent == nullptr || end == nullptr) GTEST_SKIP() << "runs in the child of FoldersOfItsOwnMaking...";
  const auto place = PrivateFolderIn(parent, "pictavo-1");
  ASSERT_FALSE(place.path.empty()) << place.note;
  EXPECT_EQ(PrivateFolderIn(parent, "pictavo-1").path, place.path);
  fs::create_directories(place.path + "/work");
  std::ofstream(place.path + "/work/file") << "data";
  std::printf("made %s\n", place.path.c_str());
  std::fflush(stdout);
  if (std::string(end) == "kill") ::raise(SIGKILL);
}
