#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/registry/Hive.h"
#include "tests/support/BusyShare.h"
#include "tests/support/FaultShare.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using namespace pictavo::registry;

namespace {

using pictavo::test::ReadWholeFile;
using pictavo::test::ScopedEnv;
using pictavo::test::ScratchDir;

Change SetDword(KeyPath path, std::string name, uint8_t value) {
  return Change{Change::Kind::kSetValue, std::move(path), std::move(name), kTypeDword, {value, 0, 0, 0}};
}

// A hive object of its own stands for another process using the same file.
class HiveTest : public ::testing::Test {
 protected:
  // Applies changes through a fresh hive object and writes them.
  DWORD Write(const std::vector<Change>& changes) {
    Hive hive("current_user.reg", "test");
    auto lock = hive.Lock();
    hive.RefreshLocked();
    for (const Change& change : changes) hive.ChangeLocked(change);
    return hive.FlushLocked();
  }

  ScratchDir scratch;
  const std::string config = scratch.Path();
  ScopedEnv env{"XDG_CONFIG_HOME", config.c_str()};
  const std::string file = config + "/pictavo/current_user.reg";
};

}  // namespace

TEST_F(HiveTest, WritersReplayTheirChangesOntoTheFileAsItIsNow) {
  ASSERT_EQ(Write({SetDword({"K"}, "gone", 1), SetDword({"K"}, "shared", 1),
                   Change{Change::Kind::kCreateKey, {"Old", "Sub"}, {}, 0, {}}}),
            static_cast<DWORD>(ERROR_SUCCESS));

  Hive a("current_user.reg", "test"), b("current_user.reg", "test");
  auto lockA = a.Lock();
  auto lockB = b.Lock();
  a.RefreshLocked();
  b.RefreshLocked();
  a.ChangeLocked(SetDword({"K"}, "fromA", 1));
  a.ChangeLocked(Change{Change::Kind::kDeleteKey, {"Old", "Sub"}, {}, 0, {}});
  a.ChangeLocked(SetDword({"K"}, "shared", 2));
  b.ChangeLocked(SetDword({"k"}, "fromB", 1));
  b.ChangeLocked(Change{Change::Kind::kDeleteValue, {"K"}, "GONE", 0, {}});
  b.ChangeLocked(SetDword({"K"}, "SHARED", 3));
  ASSERT_EQ(a.FlushLocked(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(b.FlushLocked(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(b.HasPendingChangesLocked());

  Hive reader("current_user.reg", "test");
  auto lock = reader.Lock();
  reader.RefreshLocked();
  const Key* k = reader.ViewLocked().Find({"K"});
  ASSERT_NE(k, nullptr);
  EXPECT_NE(k->FindValue("fromA"), nullptr);
  EXPECT_NE(k->FindValue("fromB"), nullptr);
  EXPECT_EQ(k->FindValue("gone"), nullptr);
  ASSERT_NE(k->FindValue("shared"), nullptr);
  EXPECT_EQ(k->FindValue("shared")->data[0], 3);      // the later writer wins
  EXPECT_EQ(k->FindValue("shared")->name, "shared");  // with the first spelling
  EXPECT_NE(reader.ViewLocked().Find({"Old"}), nullptr);
  EXPECT_EQ(reader.ViewLocked().Find({"Old", "Sub"}), nullptr);
  // b's view took in a's changes when it wrote.
  EXPECT_NE(b.ViewLocked().Find({"K"})->FindValue("fromA"), nullptr);
}

TEST_F(HiveTest, AViewFollowsTheFileWhenAnotherWriterReplacesIt) {
  Hive hive("current_user.reg", "test");
  auto lock = hive.Lock();
  hive.RefreshLocked();
  hive.ChangeLocked(SetDword({"Mine"}, "pending", 1));
  ASSERT_EQ(Write({SetDword({"Theirs"}, "v", 2)}), static_cast<DWORD>(ERROR_SUCCESS));
  hive.RefreshLocked();
  EXPECT_NE(hive.ViewLocked().Find({"Theirs"}), nullptr);
  EXPECT_NE(hive.ViewLocked().Find({"Mine"}), nullptr);  // pending changes stay in the view
}

TEST_F(HiveTest, ReadingIsLazyAndNeverWrites) {
  Hive hive("current_user.reg", "test");
  auto lock = hive.Lock();
  hive.RefreshLocked();
  EXPECT_EQ(hive.ViewLocked().ChildCount(), 0u);
  EXPECT_EQ(hive.FlushLocked(), static_cast<DWORD>(ERROR_SUCCESS));  // nothing pending
  EXPECT_FALSE(std::filesystem::exists(config + "/pictavo"));
}

TEST_F(HiveTest, ADamagedFileIsSetAside) {
  std::filesystem::create_directories(config + "/pictavo");
  std::ofstream(file) << "PICTAVO-REGISTRY 1\n[K]\n\"v\"=dword:zz\n";
  Hive hive("current_user.reg", "test");
  auto lock = hive.Lock();
  hive.RefreshLocked();
  EXPECT_EQ(hive.ViewLocked().ChildCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ReadWholeFile(file + ".damaged"), "PICTAVO-REGISTRY 1\n[K]\n\"v\"=dword:zz\n");

  hive.ChangeLocked(SetDword({"K"}, "v", 5));
  ASSERT_EQ(hive.FlushLocked(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_NE(ReadWholeFile(file).find("\"v\"=dword:00000005"), std::string::npos);
}

// What stands in the settings file's place and is no settings file of this program's (a named
// pipe, which would hold the start; a file far larger than settings ever are, which would be read
// whole) is set aside unread, in words, and the hive starts empty and is written anew.
TEST_F(HiveTest, ANamedPipeOrAHugeFileIsSetAsideInWords) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
  };
  const Case kCases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is a named pipe"},
      {"1 GB file",
       [&] {
         std::ofstream(file).close();
         std::filesystem::resize_file(file, 1ull << 30);
       },
       "it is larger than 16 MB"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(config + "/pictavo");
    std::filesystem::remove(file + ".damaged");
    c.make();
    (void)TakeSettingsNotices();
    Hive hive("current_user.reg", "test");
    auto lock = hive.Lock();
    hive.RefreshLocked();
    EXPECT_EQ(hive.ViewLocked().ChildCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file + ".damaged")));
    const std::vector<std::string> notices = TakeSettingsNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(file), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(c.says), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("set aside as " + file + ".damaged"), std::string::npos) << notices[0];
    EXPECT_TRUE(TakeSettingsNotices().empty());  // told once

    hive.ChangeLocked(SetDword({"K"}, "v", 5));
    ASSERT_EQ(hive.FlushLocked(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(ReadWholeFile(file).find("\"v\"=dword:00000005"), std::string::npos);
    std::filesystem::remove(file);
  }
}

// A flush that fails (a read-only folder where permissions bind; an injected failing write or
// rename everywhere, the superuser included) keeps the old file and the changes, which the next
// flush writes.
TEST_F(HiveTest, AFailedWriteKeepsTheOldFileAndThePendingChanges) {
  using pictavo::faults::FileStep;
  struct Case {
    const char* what;
    bool readOnly;
    FileStep step;
    int error;
    DWORD expected;
  };
  // The flush: settings renamed before their bytes reach the disk are lost to a power cut.
  std::vector<Case> cases = {{"write", false, FileStep::kWrite, ENOSPC, ERROR_DISK_FULL},
                             {"flush", false, FileStep::kFlush, EIO, ERROR_IO_DEVICE},
                             {"rename", false, FileStep::kRename, EACCES, ERROR_ACCESS_DENIED}};
  if (geteuid() != 0) cases.push_back({"read-only folder", true, FileStep::kWrite, 0, ERROR_ACCESS_DENIED});
  int value = 2;
  for (const Case& c : cases) {
    ASSERT_EQ(Write({SetDword({"K"}, "old", 1)}), static_cast<DWORD>(ERROR_SUCCESS));
    const std::string before = ReadWholeFile(file);
    Hive hive("current_user.reg", "test");
    auto lock = hive.Lock();
    hive.RefreshLocked();
    hive.ChangeLocked(SetDword({"K"}, "new", static_cast<uint8_t>(value++)));
    DWORD error = ERROR_SUCCESS;
    if (c.readOnly) {
      chmod((config + "/pictavo").c_str(), 0555);
      error = hive.FlushLocked();
      chmod((config + "/pictavo").c_str(), 0755);
    } else {
      pictavo::faults::ScopedFileFault fault(c.step, 1, c.error);
      error = hive.FlushLocked();
    }
    EXPECT_EQ(error, c.expected) << c.what;
    EXPECT_TRUE(hive.HasPendingChangesLocked()) << c.what;
    EXPECT_EQ(ReadWholeFile(file), before) << c.what;
    EXPECT_EQ(hive.FlushLocked(), static_cast<DWORD>(ERROR_SUCCESS)) << c.what;
    EXPECT_NE(ReadWholeFile(file).find("\"new\""), std::string::npos) << c.what;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(config + "/pictavo"))
      if (entry.path().filename().string().find(".tmp") != std::string::npos)
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << c.what << ": " << (left.empty() ? "" : left.front());
  }
}

TEST_F(HiveTest, AFullDiskLeavesThePreviousFileWhole) {
  ASSERT_EQ(Write({SetDword({"K"}, "old", 1)}), static_cast<DWORD>(ERROR_SUCCESS));
  const std::string before = ReadWholeFile(file);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    Hive hive("current_user.reg", "test");
    auto lock = hive.Lock();
    hive.RefreshLocked();
    hive.ChangeLocked(
        Change{Change::Kind::kSetValue, {"K"}, "big", kTypeBinary, std::vector<uint8_t>(1 << 20, 1)});
    const DWORD error = hive.FlushLocked();
    // The user is told in words, once, which file could not be saved and why.
    (void)hive.FlushLocked();
    const std::vector<std::string> told = TakeSettingsWriteNotices();
    const bool inWords = told.size() == 1 &&
                         told[0].find("could not be saved to " + file + " (") != std::string::npos &&
                         told[0].find("(error ") == std::string::npos;
    _exit(error == ERROR_DISK_FULL && hive.HasPendingChangesLocked() && inWords ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadWholeFile(file), before);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(config + "/pictavo"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"current_user.reg", "current_user.reg.lock"}));
}

TEST_F(HiveTest, TheFolderFollowsTheEnvironment) {
  EXPECT_EQ(HiveFolder(), config + "/pictavo");
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/path");
  ScopedEnv home("HOME", "/home/anna");
  EXPECT_EQ(HiveFolder(), "/home/anna/.config/pictavo");
}

// Settings in a home on a Windows share through its FUSE client, which refuses to rename an open
// file and loses the target as it refuses: written over the last ones at each exit, nothing left
// beside them. Where the share refuses every rename, the loss is said, with where the settings are.
TEST(HiveOnAShare, SettingsReplaceTheirFileOrTheLossIsSaid) {
  for (const bool everyRename : {false, true}) {
    SCOPED_TRACE(everyRename ? "every rename refused" : "open files refused");
    pictavo::test::BusyShare share(everyRename);
    ASSERT_TRUE(share.Mounted());
    (void)TakeSettingsWriteNotices();
    std::vector<DWORD> results;
    for (uint8_t exit = 1; exit <= 2; ++exit) {
      // Where every rename is refused, the first settings are there already (written on the server).
      const std::string home = everyRename && exit == 1 ? share.OnServer("") : share.Path();
      ScopedEnv env{"XDG_CONFIG_HOME", home.c_str()};
      Hive hive("current_user.reg", "test");
      auto lock = hive.Lock();
      hive.RefreshLocked();
      hive.ChangeLocked(SetDword({"K"}, "exit", exit));
      results.push_back(hive.FlushLocked());
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(share / "pictavo"))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    if (!everyRename) {
      EXPECT_EQ(results, (std::vector<DWORD>{ERROR_SUCCESS, ERROR_SUCCESS}));
      EXPECT_EQ(names, (std::vector<std::string>{"current_user.reg", "current_user.reg.lock"}));
      EXPECT_NE(ReadWholeFile(share.OnServer("pictavo/current_user.reg")).find("\"exit\"=dword:00000002"),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(results.front(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(results.back(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(std::filesystem::exists(share.OnServer("pictavo/current_user.reg")));
    std::string lost;
    for (const std::string& notice : TakeSettingsWriteNotices())
      if (notice.find("was lost") != std::string::npos) lost = notice;
    ASSERT_FALSE(lost.empty());
    ASSERT_EQ(names.size(), 2u);  // the lock, and the settings kept under their temporary name
    const std::string kept = share / ("pictavo/" + names[0]);
    EXPECT_NE(lost.find(kept), std::string::npos) << lost;
    EXPECT_NE(ReadWholeFile(kept).find("\"exit\"=dword:00000002"), std::string::npos);
  }
}

// Settings in a home whose file system gives no locks (NFS without its lock service): written all
// the same, and nothing is said to the user of a lock nobody could have given.
TEST(HiveOnAShare, SettingsAreWrittenWhereTheFileSystemGivesNoLocks) {
  pictavo::test::FaultShare share;
  ASSERT_TRUE(share.Mounted());
  share.Set(pictavo::test::FaultShare::Fault::kNoLocks, true);
  (void)TakeSettingsWriteNotices();
  ScopedEnv env{"XDG_CONFIG_HOME", share.Path().c_str()};
  std::vector<DWORD> results;
  for (uint8_t exit = 1; exit <= 2; ++exit) {
    Hive hive("current_user.reg", "test");
    auto lock = hive.Lock();
    hive.RefreshLocked();
    hive.ChangeLocked(SetDword({"K"}, "exit", exit));
    results.push_back(hive.FlushLocked());
  }
  EXPECT_EQ(results, (std::vector<DWORD>{ERROR_SUCCESS, ERROR_SUCCESS}));
  EXPECT_NE(ReadWholeFile(share.OnServer("pictavo/current_user.reg")).find("\"exit\"=dword:00000002"),
            std::string::npos);
  EXPECT_EQ(TakeSettingsWriteNotices(), std::vector<std::string>{});
}
