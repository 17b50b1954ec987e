// Outputs put in place survive a power cut right after they were called made, and a save onto a
// file system that keeps no permissions goes through.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/AtomicReplace.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/FileFaults.h"
#include "tests/support/CutDisk.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An image's worth of bytes that a cut could leave half written.
const std::string kBytes(3 << 20, 'v');

TEST(DurableOutput, WhatWasPutInPlaceIsThereWholeAfterACut) {
  pictavo::test::ScratchDir scratch;
  const std::string disk = scratch / "disk";
  struct Case {
    const char* what;
    bool folder;
    bool durable;  // put in place by the helper, or only renamed
  };
  // The plain rename shows that the cut really loses what was not flushed.
  const Case kCases[] = {{"a file", false, true}, {"a folder", true, true}, {"a plain rename", false, false}};
  for (const Case& c : kCases) {
    pictavo::test::CutDisk cut(disk, 32);
    if (!cut.Mounted()) GTEST_SKIP() << "no loop-mounted ext4 here (needs root and loop devices)";
    const std::string partial = disk + "/out.part";
    const std::string target = disk + "/out";
    if (c.folder) {
      fs::create_directories(partial + "/pages");
      std::ofstream(partial + "/pages/index.html", std::ios::binary) << kBytes;
      ASSERT_EQ(pictavo::PutFolderInPlace(partial, target), 0) << c.what;
    } else {
      std::ofstream(partial, std::ios::binary) << kBytes;
      if (c.durable)
        ASSERT_EQ(pictavo::PutOutputInPlace(partial, target, false), 0) << c.what;
      else
        fs::rename(partial, target);
    }
    ASSERT_TRUE(cut.Cut()) << c.what;
    ASSERT_TRUE(cut.Remount()) << c.what;
    const std::string file = c.folder ? target + "/pages/index.html" : target;
    EXPECT_EQ(Read(file) == kBytes, c.durable) << c.what;
    EXPECT_FALSE(fs::exists(partial)) << c.what;
  }
}

TEST(DurableOutput, PuttingInPlaceWithoutReplacingKeepsTheOtherFile) {
  pictavo::test::ScratchDir scratch;
  std::ofstream(scratch / "new.part") << "new";
  std::ofstream(scratch / "old") << "old";
  EXPECT_EQ(pictavo::PutOutputInPlace(scratch / "new.part", scratch / "old", false), EEXIST);
  EXPECT_EQ(Read(scratch / "old"), "old");
  EXPECT_EQ(pictavo::PutOutputInPlace(scratch / "new.part", scratch / "old"), 0);
  EXPECT_EQ(Read(scratch / "old"), "new");
  EXPECT_EQ(pictavo::PutOutputInPlace(scratch / "gone.part", scratch / "gone"), ENOENT);
}

// A FAT stick or a FUSE mount answers a change of permissions with ENOSYS, EPERM or ENOTSUP: the
// save goes through all the same. A disk that fails there still fails the save.
TEST(AtomicReplace, AFileSystemWithoutPermissionsTakesTheSave) {
  struct Case {
    int error;
    int result;
  };
  const Case kCases[] = {{ENOSYS, 0}, {EPERM, 0}, {EOPNOTSUPP, 0}, {EIO, EIO}};
  for (const Case& c : kCases) {
    pictavo::test::ScratchDir scratch;
    const std::string target = scratch / "trip.r7m";
    std::ofstream(target) << "old";
    const std::string bytes = "new project";
    {
      pictavo::faults::ScopedFileFault fault(pictavo::faults::FileStep::kPermissions, 1, c.error);
      EXPECT_EQ(pictavo::ReplaceFileAtomically(
                    target, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}),
                c.result)
          << c.error;
    }
    EXPECT_EQ(Read(target), c.result == 0 ? bytes : "old") << c.error;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1) << c.error;
  }
}

}  // namespace
