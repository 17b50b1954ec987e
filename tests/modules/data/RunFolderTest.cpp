// A run folder belongs to the process that holds it for as long as that process lives: another
// copy's clean-up leaves it alone, and takes it once its owner has ended, however it ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modules/data/RunFolder.h"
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
