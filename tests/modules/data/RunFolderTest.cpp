// A run folder belongs to the process that holds it for as long as that process lives: another
// copy's clean-up leaves it alone, and takes it once its owner has ended, however it ended.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modules/data/RunFolder.h"
#include "tests/support/BusyShare.h"
#include "tests/support/FaultShare.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;
using pictavo::data::RunFolderOwner;
using pictavo::test::ScratchDir;

namespace {

// Another copy of the program: a child process that holds `folder` until it is killed.
pid_t HoldInAnotherProcess(const std::string& folder) {
  int up[2];
  if (pipe(up) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(up[0]);
    const char held = pictavo::data::ClaimRunFolder(folder) ? 'H' : 'N';
    (void)!write(up[1], &held, 1);
    for (;;) pause();
  }
  close(up[1]);
  char report = 0;
  const bool told = read(up[0], &report, 1) == 1;
  close(up[0]);
  if (!told || report != 'H') {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

}  // namespace

TEST(RunFolder, OwnedWhileItsProcessLivesAndRemovableAfter) {
  ScratchDir dir;
  const std::string other = dir / "230101120000";
  fs::create_directories(other);
  std::ofstream(other + "/job.m2v") << "half a video";
  const pid_t copy = HoldInAnotherProcess(other);
  ASSERT_GT(copy, 0);

  EXPECT_EQ(pictavo::data::OwnerOfRunFolder(other), RunFolderOwner::kOtherCopy);
  EXPECT_FALSE(pictavo::data::ClaimRunFolder(other)) << "a living copy's folder was taken over";
  EXPECT_FALSE(pictavo::data::RemoveRunFolderUnlessHeld(other));
  pictavo::data::RemoveHeldRunFolders();
  EXPECT_TRUE(fs::exists(other + "/job.m2v"));

  // Killed, as a crash ends it: the kernel lets go of its hold.
  kill(copy, SIGKILL);
  waitpid(copy, nullptr, 0);
  EXPECT_EQ(pictavo::data::OwnerOfRunFolder(other), RunFolderOwner::kNoOne);
  EXPECT_TRUE(pictavo::data::RemoveRunFolderUnlessHeld(other));
  EXPECT_FALSE(fs::exists(other));
}

TEST(RunFolder, OwnersOfFolders) {
  ScratchDir dir;
  const std::string unmarked = dir / "230101120000";
  const std::string mine = dir / "230101120001";
  const std::string linked = dir / "230101120002";
  const std::string temp = dir / "Temp";
  fs::create_directories(temp);
  EXPECT_FALSE(pictavo::data::ClaimRunFolder(temp))
      << "only a run folder is held, never the folder of them all";
  fs::create_directories(unmarked);
  fs::create_directories(mine);
  ASSERT_TRUE(pictavo::data::ClaimRunFolder(mine));
  ASSERT_TRUE(pictavo::data::ClaimRunFolder(mine)) << "held already: claiming again holds it still";
  // A marker that is a link to a file elsewhere is no marker.
  fs::create_directories(linked);
  std::ofstream(dir / "elsewhere") << "";
  fs::create_symlink(dir / "elsewhere", fs::path(linked) / pictavo::data::kRunFolderMarker);
  const struct {
    std::string folder;
    RunFolderOwner owner;
  } kCases[] = {{unmarked, RunFolderOwner::kNotMarked},
                {mine, RunFolderOwner::kThisProcess},
                {linked, RunFolderOwner::kNotMarked},
                {dir / "missing", RunFolderOwner::kNotMarked}};
  for (const auto& c : kCases) EXPECT_EQ(pictavo::data::OwnerOfRunFolder(c.folder), c.owner) << c.folder;

  EXPECT_FALSE(pictavo::data::RemoveRunFolderUnlessHeld(unmarked));
  EXPECT_TRUE(fs::exists(unmarked));
  // This process's own folder goes when it says so, and is no longer held then.
  EXPECT_TRUE(pictavo::data::RemoveRunFolderUnlessHeld(mine));
  EXPECT_FALSE(fs::exists(mine));
}

// A home folder on a share two machines use: a lock does not cross two mounts of one share, so a
// folder another machine marked is never free, whatever its lock says; one this machine marked
// (this boot or an earlier one) or an older run's unnamed marker is judged by its lock.
TEST(RunFolder, AnotherMachinesFolderIsNeverFree) {
  ScratchDir dir;
  const std::string ours = pictavo::data::ThisMachineMark();
  ASSERT_NE(ours.find("host "), std::string::npos) << ours;
  std::string earlierBoot =
      ours.substr(0, ours.find("boot ")) + "boot 00000000-0000-0000-0000-000000000000\n";
  const struct {
    const char* what;
    std::string mark;
    RunFolderOwner owner;
  } kCases[] = {
      {"another machine", "machine 0123456789abcdef0123456789abcdef\nhost elsewhere\nboot 1\n",
       RunFolderOwner::kOtherCopy},
      {"another host, no machine id", "host elsewhere\nboot 1\n", RunFolderOwner::kOtherCopy},
      {"this machine, an earlier boot", earlierBoot, RunFolderOwner::kNoOne},
      {"this machine, this boot", ours, RunFolderOwner::kNoOne},
      {"an older run's empty marker", "", RunFolderOwner::kNoOne},
      // The process that runs these tests lives: its folder is held before its lock is taken.
      {"a living process of this machine", ours + "process " + std::to_string(getppid()) + "\n",
       RunFolderOwner::kOtherCopy},
  };
  int number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir / ("23010112000" + std::to_string(number++));
    fs::create_directories(folder);
    std::ofstream(fs::path(folder) / pictavo::data::kRunFolderMarker, std::ios::binary) << c.mark;
    std::ofstream(folder + "/job.m2v") << "half a video";
    EXPECT_EQ(pictavo::data::OwnerOfRunFolder(folder), c.owner);
    const bool free = c.owner == RunFolderOwner::kNoOne;
    EXPECT_EQ(pictavo::data::ClaimRunFolder(folder), free);
    EXPECT_EQ(pictavo::data::RemoveRunFolderUnlessHeld(folder), free);
    EXPECT_EQ(fs::exists(folder + "/job.m2v"), !free);
  }
  // A marker this run writes names this machine, and this process.
  const std::string made = dir / "230101120009";
  fs::create_directories(made);
  ASSERT_TRUE(pictavo::data::ClaimRunFolder(made));
  EXPECT_EQ(pictavo::data::ReadMarker(made + "/" + pictavo::data::kRunFolderMarker),
            ours + "process " + std::to_string(getpid()) + "\n");
  EXPECT_TRUE(pictavo::data::RemoveRunFolderUnlessHeld(made));
}

// The end of a run takes its own folders wherever they are, and nothing else.
TEST(RunFolder, EndOfRunRemovesOnlyItsOwnFolders) {
  ScratchDir dir;
  const std::string first = dir / "base1/Temp/230101120000";
  const std::string second = dir / "base2/Temp/230101120001";
  const std::string ended = dir / "base1/Temp/230101120002";
  for (const std::string& f : {first, second, ended}) fs::create_directories(f);
  ASSERT_TRUE(pictavo::data::ClaimRunFolder(first));
  ASSERT_TRUE(pictavo::data::ClaimRunFolder(second));
  std::ofstream(fs::path(ended) / pictavo::data::kRunFolderMarker) << "";
  pictavo::data::RemoveHeldRunFolders();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(ended));
}

// A temporary base on a Windows share through its FUSE client, which neither renames nor removes
// an open file: the run's marker is still put in place, and its folder goes at the end.
TEST(RunFolder, OnAShareThatRefusesToTouchOpenFilesTheRunsFolderIsHeldAndRemoved) {
  pictavo::test::BusyShare share;
  ASSERT_TRUE(share.Mounted());
  for (const bool endOfRun : {false, true}) {
    SCOPED_TRACE(endOfRun ? "at the end of the run" : "when the run says so");
    const std::string folder = share / "261217040000";
    fs::create_directories(folder);
    ASSERT_TRUE(pictavo::data::ClaimRunFolder(folder));
    std::ofstream(folder + "/job.m2v") << "half a video";
    EXPECT_EQ(pictavo::data::OwnerOfRunFolder(folder), RunFolderOwner::kThisProcess);
    if (endOfRun)
      pictavo::data::RemoveHeldRunFolders();
    else
      EXPECT_TRUE(pictavo::data::RemoveRunFolderUnlessHeld(folder));
    EXPECT_FALSE(fs::exists(share.OnServer("261217040000")));
  }
}

// A temporary base whose file system gives no locks (NFS without its lock service): the run's
// folder is held by its marker alone, kept from another living copy, and removed at the end; the
// folder of a copy that ended is free to go.
TEST(RunFolder, WhereTheFileSystemGivesNoLocksTheMarkerAloneHoldsTheFolder) {
  pictavo::test::FaultShare share;
  ASSERT_TRUE(share.Mounted());
  share.Set(pictavo::test::FaultShare::Fault::kNoLocks, true);
  const std::string mine = share / "261218090000";
  fs::create_directories(mine);
  ASSERT_TRUE(pictavo::data::ClaimRunFolder(mine));
  EXPECT_EQ(pictavo::data::OwnerOfRunFolder(mine), RunFolderOwner::kThisProcess);
  const std::string other = share / "261218090001";
  fs::create_directories(other);
  const pid_t copy = HoldInAnotherProcess(other);
  ASSERT_GT(copy, 0) << "another copy could not hold its folder there";
  EXPECT_EQ(pictavo::data::OwnerOfRunFolder(other), RunFolderOwner::kOtherCopy);
  EXPECT_FALSE(pictavo::data::RemoveRunFolderUnlessHeld(other));
  kill(copy, SIGKILL);
  waitpid(copy, nullptr, 0);
  EXPECT_EQ(pictavo::data::OwnerOfRunFolder(other), RunFolderOwner::kNoOne);
  EXPECT_TRUE(pictavo::data::RemoveRunFolderUnlessHeld(other));
  pictavo::data::RemoveHeldRunFolders();
  EXPECT_FALSE(fs::exists(share.OnServer("261218090000")));
  EXPECT_FALSE(fs::exists(share.OnServer("261218090001")));
}

// The folder the account's temporary folders and log go in, for a temporary base: outside the
// home never a link nor a folder another account made (a private folder of the program's own in
// the system's temporary folder instead, the reason said); inside the home as the user arranged it.
TEST(AccountFolder, ABaseAnotherAccountMadeOrALinkIsNeverUsed) {
  struct Case {
    const char* what;
    const char* base;  // below the scratch folder; @ stands for "tmp/Talvane Pictavo-<uid>"
    void (*put)(const std::string& base, const std::string& mine, const std::string& account);
    const char* result;  // below the scratch folder; @ as above, + for the base
    const char* said;    // in the note, after the base; null when there is none
    bool needsRoot;
  };
  const auto nothing = [](const std::string&, const std::string&, const std::string&) {};
  const Case kCases[] = {
      {"missing, outside the home", "@", nothing, "@", nullptr, false},
      {"the user's, readable by all", "@",
       [](const std::string& base, const std::string&, const std::string&) { ::mkdir(base.c_str(), 0755); },
       "@", nullptr, false},
      {"chosen, shared with the user's group", "family",
       [](const std::string& base, const std::string&, const std::string&) {
         fs::create_directories(base);
         ::chmod(base.c_str(), 0775);
       },
       "family", nullptr, false},
      {"another account's, open to all, the account's name in it a link to theirs", "@",
       [](const std::string& base, const std::string&, const std::string& account) {
         const std::string theirs = fs::path(base).parent_path().parent_path() / "theirs";
         fs::create_directories(theirs);
         ::chmod(theirs.c_str(), 0777);
         ::chown(theirs.c_str(), 65534, 65534);
         fs::create_directories(base);
         ::symlink(theirs.c_str(), (base + "/" + account).c_str());
         ::chmod(base.c_str(), 0777);
         ::chown(base.c_str(), 65534, 65534);
       },
       "@.2", " belongs to another account", true},
      {"a link to a folder of the user's", "@",
       [](const std::string& base, const std::string& mine, const std::string&) {
         ::symlink(mine.c_str(), base.c_str());
       },
       "@.2", " is a link", false},
      {"a shared folder that keeps entries to their owners", "shared",
       [](const std::string& base, const std::string&, const std::string&) {
         fs::create_directories(base);
         ::chmod(base.c_str(), 01777);
       },
       "shared/+", nullptr, false},
      {"inside the home, a link of the user's", "home/elsewhere",
       [](const std::string& base, const std::string& mine, const std::string&) {
         ::symlink(mine.c_str(), base.c_str());
       },
       "home/elsewhere", nullptr, false},
      {"inside the home, another account's folder", "home/theirs",
       [](const std::string& base, const std::string&, const std::string&) {
         fs::create_directories(base);
         ::chown(base.c_str(), 65534, 65534);
       },
       "home/theirs/+", nullptr, true},
  };
  const passwd* entry = ::getpwuid(::geteuid());
  const std::string account = entry != nullptr ? entry->pw_name : std::to_string(::geteuid());
  const std::string ours = "tmp/Talvane Pictavo-" + std::to_string(::geteuid());
  const auto expand = [&](const ScratchDir& scratch, std::string text) {
    if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, ours);
    if (const size_t at = text.find('+'); at != std::string::npos) text.replace(at, 1, account);
    return scratch / text;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;
    ScratchDir scratch;
    fs::create_directories(scratch / "home");
    fs::create_directories(scratch / "tmp");
    ASSERT_EQ(::chmod((scratch / "tmp").c_str(), 01777), 0);
    const std::string mine = scratch / "mine";
    fs::create_directories(mine);
    const pictavo::test::ScopedEnv home("HOME", (scratch / "home").c_str());
    const pictavo::test::ScopedEnv temp("TMPDIR", (scratch / "tmp").c_str());
    const std::string base = expand(scratch, c.base);
    c.put(base, mine, account);
    std::string note;
    const std::string folder = pictavo::data::AccountFolderIn(base, &note);
    EXPECT_EQ(folder, expand(scratch, c.result)) << note;
    if (c.said == nullptr) {
      EXPECT_EQ(note, "");
    } else {
      EXPECT_NE(note.find(base + c.said), std::string::npos) << note;
      EXPECT_NE(note.find(folder + " is used instead"), std::string::npos) << note;
      struct stat st {};
      ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
      EXPECT_EQ(st.st_uid, ::geteuid());
    }
    EXPECT_TRUE(fs::is_empty(mine));
    if (fs::exists(scratch / "theirs")) EXPECT_TRUE(fs::is_empty(scratch / "theirs"));
  }
}
