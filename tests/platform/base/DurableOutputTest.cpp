// Outputs put in place survive a power cut right after they were called made, and a save onto a
// file system that keeps no permissions, or refuses to rename an open file, goes through.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/base/AtomicReplace.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/FileFaults.h"
#include "tests/support/BusyShare.h"
#include "tests/support/CutDisk.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts a file written and closed here in place: 0, or the errno value of the step that failed.
int Put(const std::string& partial, const std::string& target, bool replace = true) {
  int error = 0;
  const std::optional<pictavo::FinishedFile> finished = pictavo::FinishClosedFile(partial, error);
  return finished ? pictavo::PutOutputInPlace(*finished, target, replace) : error;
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
        ASSERT_EQ(Put(partial, target, false), 0) << c.what;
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
  EXPECT_EQ(Put(scratch / "new.part", scratch / "old", false), EEXIST);
  EXPECT_EQ(Read(scratch / "old"), "old");
  EXPECT_EQ(Put(scratch / "new.part", scratch / "old"), 0);
  EXPECT_EQ(Read(scratch / "old"), "new");
  EXPECT_EQ(Put(scratch / "gone.part", scratch / "gone"), ENOENT);
}

namespace {

// A rename that keeps the name but not what it names, as a FAT stick mounted through FUSE does.
int RenameLosingContents(const char* from, const char* to) {
  if (::rename(from, to) != 0) return -1;
  for (const auto& entry : fs::directory_iterator(to)) fs::remove_all(entry.path());
  return 0;
}

}  // namespace

// A folder is put in place under a free name only, and is there whole when it is called put.
TEST(DurableOutput, AFolderPutInPlaceTakesNoOtherFolderAndIsCheckedWhereItLands) {
  struct Case {
    const char* what;
    bool targetExists;  // an empty folder of that name
    pictavo::FolderRename rename;
    int answer;
    bool partialLeft;
  };
  const Case kCases[] = {
      {"a free name", false, nullptr, 0, false},
      {"an empty folder of that name", true, nullptr, EEXIST, true},
      {"a drive that loses the contents", false, RenameLosingContents, pictavo::kFolderContentsLost, false},
  };
  for (const Case& c : kCases) {
    pictavo::test::ScratchDir scratch;
    const std::string partial = scratch / "album.part";
    const std::string target = scratch / "album";
    fs::create_directories(partial + "/pages");
    std::ofstream(partial + "/pages/index.html") << "<html>";
    if (c.targetExists) fs::create_directories(target);
    const pictavo::FolderRename before = pictavo::SetFolderRename(c.rename);
    EXPECT_EQ(pictavo::PutFolderInPlace(partial, target), c.answer) << c.what;
    pictavo::SetFolderRename(before);
    EXPECT_EQ(fs::exists(partial), c.partialLeft) << c.what;
    EXPECT_EQ(Read(target + "/pages/index.html"), c.answer == 0 ? "<html>" : "") << c.what;
  }
}

// Two runs writing one output: the second never truncates the partial file the first holds, and a
// partial file left by a run that is gone is taken over; a file of that name that is not the
// program's (a browser's unfinished download) is never touched.
TEST(DurableOutput, APartialFileIsClaimedByOneRunOnlyAndOnlyOursIsReplaced) {
  pictavo::test::ScratchDir scratch;
  const std::string partial = scratch / "disc.iso.part";
  {
    pictavo::PartialOutput first;
    ASSERT_EQ(first.Claim(partial), 0);
    ASSERT_EQ(::write(first.Fd(), "first", 5), 5);
    pictavo::PartialOutput second;
    EXPECT_EQ(second.Claim(partial), EBUSY);
    EXPECT_EQ(Read(partial), "first");
  }  // the first run is gone, its file left behind
  pictavo::PartialOutput third;
  ASSERT_EQ(third.Claim(partial), 0);
  EXPECT_EQ(Read(partial), "");
  pictavo::PartialOutput nowhere;
  EXPECT_EQ(nowhere.Claim(scratch / "no/folder.part"), ENOENT);

  const std::string download = scratch / "trip.iso.part";
  std::ofstream(download) << "half a download";
  pictavo::PartialOutput stranger;
  EXPECT_EQ(stranger.Claim(download), EEXIST);
  EXPECT_EQ(Read(download), "half a download");
  // Nor is its image name free: the image takes the next number.
  std::string image = scratch / "trip.iso";
  ASSERT_EQ(pictavo::ClaimOutputName(image), 0);
  EXPECT_EQ(image, scratch / "trip_0001.iso");
  pictavo::ReleaseOutputName(image);
}

// A write is finished only when its close succeeded: a partial whose flush or close failed gives
// nothing to put in place, and an atomic replace whose close failed leaves the old file whole.
std::span<const unsigned char> Bytes(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// What a folder holds, by name.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// On a Windows share through its FUSE client, which refuses to rename or remove an open file and
// loses the target of a rename it refuses, every saver of files puts its file in place: the new
// contents under the name, nothing else left beside it.
TEST(DurableOutput, OnAShareThatRefusesToRenameOpenFilesEveryOutputTakesItsPlace) {
  pictavo::test::BusyShare share;
  ASSERT_TRUE(share.Mounted());
  struct Case {
    const char* what;
    const char* old;  // the file there before, or null
    int (*save)(const std::string& target, const std::string& text);
  };
  const Case kCases[] = {
      {"a project saved over its old file", "the old project",
       [](const std::string& target, const std::string& text) {
         return pictavo::ReplaceFileAtomically(target, Bytes(text)).error;
       }},
      {"a new project", nullptr,
       [](const std::string& target, const std::string& text) {
         return pictavo::ReplaceFileAtomically(target, Bytes(text)).error;
       }},
      {"a video over an earlier one", "the old video",
       [](const std::string& target, const std::string& text) {
         pictavo::PartialOutput partial;
         if (const int error = partial.Claim(target + ".part")) return error;
         if (std::fputs(text.c_str(), partial.Stream()) < 0) return errno;
         int error = 0;
         const std::optional<pictavo::FinishedFile> finished = partial.Finish(error);
         return finished ? pictavo::PutOutputInPlace(*finished, target) : error;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string target = share / "trip.r7m";
    if (c.old != nullptr) std::ofstream(target) << c.old;
    EXPECT_EQ(c.save(target, "the new one"), 0);
    EXPECT_EQ(Read(share.OnServer("trip.r7m")), "the new one");
    EXPECT_EQ(Names(share.Path()), std::set<std::string>{"trip.r7m"});
    fs::remove(target);
  }
}

// A share that refuses every rename onto a name, and loses that name's file as it refuses: what is
// left is looked at, and said as it is. The old file gone, the new contents stay, and where.
TEST(AtomicReplace, AReplaceTheShareRefusesSaysWhatBecameOfTheOldFile) {
  pictavo::test::BusyShare share(true);
  ASSERT_TRUE(share.Mounted());
  const std::string target = share / "trip.r7m";
  std::ofstream(target) << "the old project";
  const pictavo::ReplaceResult lost = pictavo::ReplaceFileAtomically(target, Bytes("the new project"));
  EXPECT_EQ(lost.error, EBUSY);
  EXPECT_EQ(lost.target, pictavo::TargetAfter::kLost);
  EXPECT_FALSE(fs::exists(share.OnServer("trip.r7m")));
  ASSERT_FALSE(lost.keptAt.empty());
  EXPECT_EQ(Read(lost.keptAt), "the new project");
  EXPECT_EQ(Names(share.Path()), std::set<std::string>{fs::path(lost.keptAt).filename()});
}

// A save killed half-way leaves its temporary file, named by its writer: only the files of writers
// of this machine that are gone are removed; a living writer's and another machine's stay.
TEST(AtomicReplace, TemporaryFilesGoOnlyWhenTheirWriterIsGone) {
  pictavo::test::ScratchDir scratch;
  const std::string target = scratch / "trip.r7m";
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = pictavo::TemporaryNameOfWriter(target, gone, "Kx81aQ");
  const std::string living = pictavo::TemporaryNameOfWriter(target, getpid(), "Bz0c9w");
  std::string elsewhere = pictavo::TemporaryNameOfWriter(target, gone, "Q1w2e3");
  const size_t host = elsewhere.find(".tmp-") + 5;
  elsewhere.replace(host, 8, elsewhere.substr(host, 8) == "00000000" ? "11111111" : "00000000");
  const std::string other = pictavo::TemporaryNameOfWriter(scratch / "other.r7m", gone, "R4t5y6");
  for (const std::string& file : {dead, living, elsewhere, other}) std::ofstream(file) << "<pictavo_project";
  EXPECT_EQ(pictavo::RemoveStaleTemporaries(target), 1);
  EXPECT_FALSE(fs::exists(dead));
  for (const std::string& file : {living, elsewhere, other}) EXPECT_TRUE(fs::exists(file)) << file;
}

TEST(DurableOutput, AWriteWhoseCloseFailedIsNeverCalledMade) {
  using pictavo::faults::FileStep;
  struct Case {
    const char* what;
    FileStep step;  // armed to fail with EIO
  };
  const Case kCases[] = {{"the flush", FileStep::kFlush}, {"the close", FileStep::kClose}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pictavo::test::ScratchDir scratch;
    {
      pictavo::PartialOutput partial;
      ASSERT_EQ(partial.Claim(scratch / "disc.iso.part"), 0);
      ASSERT_EQ(std::fputs("image", partial.Stream()), 1);
      const pictavo::faults::ScopedFileFault fault(c.step, 1, EIO);
      int error = 0;
      EXPECT_FALSE(partial.Finish(error));
      EXPECT_EQ(error, EIO);
    }
    {
      std::ofstream(scratch / "video.part") << "video";
      const pictavo::faults::ScopedFileFault fault(c.step, 1, EIO);
      EXPECT_EQ(Put(scratch / "video.part", scratch / "video"), EIO);
      EXPECT_FALSE(fs::exists(scratch / "video"));
    }
    {
      const std::string project = scratch / "trip.r7m";
      std::ofstream(project) << "the old project";
      const std::string text = "the new project";
      const pictavo::faults::ScopedFileFault fault(c.step, 1, EIO);
      const pictavo::ReplaceResult result = pictavo::ReplaceFileAtomically(
          project, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
      EXPECT_EQ(result.error, EIO);
      EXPECT_EQ(result.target, pictavo::TargetAfter::kAsItWas);
      EXPECT_EQ(Read(project), "the old project");
      for (const auto& entry : fs::directory_iterator(scratch.Path()))
        EXPECT_NE(entry.path().filename().string().rfind(".trip.r7m.tmp-", 0), 0u)
            << "the temporary file is gone";
    }
  }
}

// Copies of the program (processes) claiming one image name at once: each gets its own, under one
// number for both files of a track and its sheet; a file of another (a name taken, by anyone)
// stays, and a claim given up leaves nothing.
TEST(DurableOutput, OutputNamesAreClaimedOncePerRunAndNothingOfAnotherIsTaken) {
  pictavo::test::ScratchDir scratch;
  std::ofstream(scratch / "Disc.cue") << "another user's sheet";
  constexpr int kCopies = 6;
  int pipes[kCopies][2];
  std::vector<pid_t> children;
  for (int i = 0; i < kCopies; ++i) {
    ASSERT_EQ(::pipe(pipes[i]), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      std::vector<std::string> names = {scratch / "Disc.bin", scratch / "Disc.cue"};
      const int error = pictavo::ClaimOutputNames(names);
      const std::string answer = error == 0 ? names[0] + "|" + names[1] : "error";
      _exit(::write(pipes[i][1], answer.data(), answer.size()) == ssize_t(answer.size()) ? 0 : 1);
    }
    children.push_back(child);
  }
  std::set<std::string> claimed;
  for (int i = 0; i < kCopies; ++i) {
    int status = 0;
    ::waitpid(children[i], &status, 0);
    ::close(pipes[i][1]);
    char buffer[1024];
    const ssize_t n = ::read(pipes[i][0], buffer, sizeof buffer);
    ::close(pipes[i][0]);
    claimed.insert(std::string(buffer, n > 0 ? size_t(n) : 0));
  }
  std::set<std::string> expected;
  for (int i = 1; i <= kCopies; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "_%04d", i);
    expected.insert(scratch / ("Disc" + std::string(number) + ".bin") + "|" +
                    scratch / ("Disc" + std::string(number) + ".cue"));
  }
  EXPECT_EQ(claimed, expected);
  EXPECT_EQ(Read(scratch / "Disc.cue"), "another user's sheet");
  EXPECT_FALSE(fs::exists(scratch / "Disc.bin")) << "a claim that could not be whole leaves nothing";

  // In this process: the claim is taken over by the finished image, and given up leaves nothing.
  std::string image = scratch / "Disc.cue";
  ASSERT_EQ(pictavo::ClaimOutputName(image), 0);
  EXPECT_EQ(image, scratch / "Disc_0007.cue");
  std::ofstream(image + ".part") << "this run's sheet";
  EXPECT_EQ(Put(image + ".part", image, false), 0);
  EXPECT_EQ(Read(image), "this run's sheet");
  EXPECT_EQ(pictavo::TakeLastOutputPlaced(), image);
  std::string given = scratch / "Given.iso";
  ASSERT_EQ(pictavo::ClaimOutputName(given), 0);
  pictavo::ReleaseOutputName(given);
  EXPECT_FALSE(fs::exists(given));
  // A claim replaced by another's file meanwhile is not ours to fill or remove.
  std::string lost = scratch / "Lost.iso";
  ASSERT_EQ(pictavo::ClaimOutputName(lost), 0);
  fs::remove(lost);
  std::ofstream(lost) << "theirs";
  std::ofstream(lost + ".part") << "ours";
  EXPECT_EQ(Put(lost + ".part", lost, false), EEXIST);
  pictavo::ReleaseOutputName(lost);
  EXPECT_EQ(Read(lost), "theirs");
}

// A file system with neither a rename that never replaces nor hard links (a FAT stick through
// FUSE) still takes a finished output under a free name, and never over another file.
TEST(DurableOutput, AFileSystemWithoutLinksTakesTheOutputUnderAFreeName) {
  using pictavo::faults::FileStep;
  struct Case {
    const char* what;
    bool targetExists;
    int answer;
  };
  const Case kCases[] = {{"a free name", false, 0}, {"a name taken", true, EEXIST}};
  for (const Case& c : kCases) {
    pictavo::test::ScratchDir scratch;
    std::ofstream(scratch / "video.part") << "video";
    if (c.targetExists) std::ofstream(scratch / "video") << "theirs";
    pictavo::faults::FailFileStep(FileStep::kRenameNoReplace, 1, EINVAL);
    pictavo::faults::FailFileStep(FileStep::kLink, 1, EPERM);
    EXPECT_EQ(Put(scratch / "video.part", scratch / "video", false), c.answer) << c.what;
    pictavo::faults::ClearFileFaults();
    EXPECT_EQ(Read(scratch / "video"), c.targetExists ? "theirs" : "video") << c.what;
    EXPECT_EQ(fs::exists(scratch / "video.part"), c.targetExists) << c.what;
  }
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
                    target, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()})
                    .error,
                c.result)
          << c.error;
    }
    EXPECT_EQ(Read(target), c.result == 0 ? bytes : "old") << c.error;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1) << c.error;
  }
}

}  // namespace
