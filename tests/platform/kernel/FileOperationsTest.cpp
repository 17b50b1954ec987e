/*
 * Runs DeleteFile, MoveFile, MoveFileEx and CopyFile on real files in a scratch folder and checks
 * the return value, the GetLastError code of a refused call and what is left on disk. The delete
 * and replace tests loop over tables of cases, while the others are sequences whose later steps
 * use files left by earlier ones, so their order matters. Sharing rules are tested by keeping a
 * second handle open during the call. A file system without links is imitated by faults armed just
 * before the move and cleared straight after it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Wait.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace {

// directory_iterator leaves out "." and ".." and does not descend, so a folder holding two files
// counts as 2.
size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// The handle asks for read access and nothing more, so the share mode is what decides whether a
// later delete or move is refused. The caller closes it.
HANDLE HoldOpen(const std::string& path, DWORD share) {
  return CreateFile(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// A folder on another file system than `near`, when this machine has one we may write.
std::optional<std::string> FolderOnAnotherDevice(const std::string& near) {
  // Two paths are on different file systems when their st_dev differs, which is the condition that
  // makes a plain rename between them impossible.
  struct stat here;
  if (stat(near.c_str(), &here) != 0) return std::nullopt;
  for (const char* candidate : {"/dev/shm", "/run/user", "/var/tmp", "/tmp"}) {
    struct stat there;
    if (stat(candidate, &there) == 0 && there.st_dev != here.st_dev && access(candidate, W_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

}  // namespace

// The cases share one folder, so each has its own name and leftovers of one cannot affect the
// next.
TEST(FileOperations, DeleteFileRefusesWhatThePlatformRefuses) {
  ScratchDir folder;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> setup;
    DWORD share;  // a handle held open with this share mode, when not ~0
    bool deletes;
    DWORD error;
  };
  const auto plainFile = [](const std::string& path) { WriteWholeFile(path, "x"); };
  const Case cases[] = {
      {"plain", plainFile, ~0u, true, 0},
      {"missing", [](const std::string&) {}, ~0u, false, ERROR_FILE_NOT_FOUND},
      {"in-missing-folder/x", [](const std::string&) {}, ~0u, false, ERROR_PATH_NOT_FOUND},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }, ~0u, false,
       ERROR_ACCESS_DENIED},
      {"read-only",
       [](const std::string& path) {
         WriteWholeFile(path, "x");
         // unlink goes by the permissions of the folder, not of the file, so mode 0444 alone would
         // not stop a delete. The expected ERROR_ACCESS_DENIED has to come from a check in
         // DeleteFile itself.
         chmod(path.c_str(), 0444);
       },
       ~0u, false, ERROR_ACCESS_DENIED},
      {"open-unshared", plainFile, FILE_SHARE_READ, false, ERROR_SHARING_VIOLATION},
      {"open-shared", plainFile, FILE_SHARE_READ | FILE_SHARE_DELETE, true, 0},
  };
  for (const auto& c : cases) {
    const std::string path = folder / c.name;
    c.setup(path);
    HANDLE held = c.share != ~0u ? HoldOpen(path, c.share) : nullptr;
    EXPECT_EQ(DeleteFile(path.c_str()) != FALSE, c.deletes) << c.name;
    if (!c.deletes) EXPECT_EQ(GetLastError(), c.error) << c.name;
    // A refused delete must leave the entry in place, except in the two cases where there was none
    // to begin with. The check runs while the handle is still open, so for "open-shared" the name
    // has to be gone before the last handle closes.
    EXPECT_EQ(Exists(path), !c.deletes && c.error != ERROR_FILE_NOT_FOUND && c.error != ERROR_PATH_NOT_FOUND)
        << c.name;
    if (held) CloseHandle(held);
  }
}

TEST(FileOperations, MoveFileExReplacesOnlyWhenAsked) {
  struct Case {
    bool targetExists;
    DWORD flags;
    bool moves;
    DWORD error;
    // The file system has neither a rename that never replaces nor hard links (a FAT stick
    // through FUSE): a free name is still taken.
    bool noLinks = false;
  };
  const Case cases[] = {
      {false, 0, true, 0},
      {true, 0, false, ERROR_ALREADY_EXISTS},
      {true, MOVEFILE_COPY_ALLOWED, false, ERROR_ALREADY_EXISTS},
      {true, MOVEFILE_REPLACE_EXISTING, true, 0},
      {false, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, true, 0},
      {false, MOVEFILE_WRITE_THROUGH, true, 0, true},
      {true, MOVEFILE_WRITE_THROUGH, false, ERROR_ALREADY_EXISTS, true},
  };
  // A new folder per case keeps the from.txt and to.txt of one case out of the next.
  for (const auto& c : cases) {
    ScratchDir folder;
    WriteWholeFile(folder / "from.txt", "new");
    if (c.targetExists) WriteWholeFile(folder / "to.txt", "old");
    // The source is spelled with a backslash and the target with a slash, so both separators have
    // to work in one call.
    const std::string from = folder.Path() + "\\from.txt";
    if (c.noLinks) {
      // With the first no-replace rename failing with EINVAL and the first link with EPERM, the
      // move has to find another way, and still must not overwrite an existing target.
      pictavo::faults::FailFileStep(pictavo::faults::FileStep::kRenameNoReplace, 1, EINVAL);
      pictavo::faults::FailFileStep(pictavo::faults::FileStep::kLink, 1, EPERM);
    }
    EXPECT_EQ(MoveFileEx(from.c_str(), (folder / "to.txt").c_str(), c.flags) != FALSE, c.moves) << c.flags;
    // Clearing comes before the files are read and before the next case starts. GetLastError is
    // read after it, so ClearFileFaults must leave the last error as it was.
    pictavo::faults::ClearFileFaults();
    if (!c.moves) EXPECT_EQ(GetLastError(), c.error) << c.flags;
    // The refused cases in the table all have a target, so "old" is there to be read. A refused
    // case without one would need another expectation here.
    EXPECT_EQ(ReadWholeFile(folder / "to.txt"), c.moves ? "new" : "old") << c.flags;
    EXPECT_EQ(Exists(folder / "from.txt"), !c.moves) << c.flags;
  }
}

TEST(FileOperations, MoveFileErrorsAndFolders) {
  ScratchDir folder;
  EXPECT_FALSE(MoveFile((folder / "missing").c_str(), (folder / "x").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  WriteWholeFile(folder / "a.txt", "a");
  // Here the source exists and the target's folder does not, which gives the path error instead of
  // the file error above.
  EXPECT_FALSE(MoveFile((folder / "a.txt").c_str(), (folder / "no-folder/a.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A null target with this flag asks for a delete at the next start. It is refused, and a.txt
  // stays for the steps below.
  EXPECT_FALSE(MoveFileEx((folder / "a.txt").c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

  // A file held open without FILE_SHARE_DELETE stays where it is.
  HANDLE held = HoldOpen(folder / "a.txt", FILE_SHARE_READ);
  EXPECT_FALSE(MoveFile((folder / "a.txt").c_str(), (folder / "b.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(held);

  std::filesystem::create_directories(folder / "album/photos");
  WriteWholeFile(folder / "album/photos/1.jpg", "jpeg");
  EXPECT_TRUE(MoveFile((folder / "album").c_str(), (folder / "renamed").c_str()));
  EXPECT_EQ(ReadWholeFile(folder / "renamed/photos/1.jpg"), "jpeg");
  std::filesystem::create_directory(folder / "other");
  // The target folder is empty, and a POSIX rename would replace an empty folder, so the refusal
  // has to be made before it gets that far.
  EXPECT_FALSE(
      MoveFileEx((folder / "renamed").c_str(), (folder / "other").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileOperations, MoveToAnotherFileSystemCopiesOnlyWhenAllowed) {
  ScratchDir folder;
  auto elsewhere = FolderOnAnotherDevice(folder.Path());
  if (!elsewhere) GTEST_SKIP() << "no second writable file system here";
  // The process id keeps test runs going on at the same time from sharing a target.
  const std::string target = *elsewhere + "/pictavo-move-" + std::to_string(getpid()) + ".txt";
  WriteWholeFile(folder / "video.mp4", "frames");
  // Without MOVEFILE_COPY_ALLOWED the move is refused and the source stays, ready for the allowed
  // move that follows.
  EXPECT_FALSE(MoveFileEx((folder / "video.mp4").c_str(), target.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  EXPECT_TRUE(MoveFileEx((folder / "video.mp4").c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(ReadWholeFile(target), "frames");
  EXPECT_FALSE(Exists(folder / "video.mp4"));
  // The target lies outside the scratch folder, so it is removed by hand.
  std::filesystem::remove(target);
}

TEST(FileOperations, CopyFileCopiesContentAndTimesAndHonoursFailIfExists) {
  ScratchDir folder;
  const std::string source = folder / "photo.jpg";
  const std::string target = folder / "copy.jpg";
  std::string content(300000, '\0');
  // The bytes run through all 256 values, zeros included: index 37 gives 259, stored as 3. A copy
  // that stops at a zero byte would show. The length, 73 blocks of 4096 and 992 bytes more, also
  // makes a short last block.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  WriteWholeFile(source, content);
  // The first entry is the access time and the second the modification time. Its quarter second
  // shows whether the copy keeps more than whole seconds.
  const struct timespec times[2] = {{1000000000, 0}, {1200000000, 250000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

  EXPECT_TRUE(CopyFile(source.c_str(), target.c_str(), TRUE));
  EXPECT_EQ(ReadWholeFile(target), content);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 250000000);

  WriteWholeFile(target, "edited");
  // TRUE forbids replacing. CopyFile reports ERROR_FILE_EXISTS for this, where MoveFileEx gives
  // ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(CopyFile(source.c_str(), target.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadWholeFile(target), "edited");
  EXPECT_TRUE(CopyFile(source.c_str(), target.c_str(), FALSE));
  EXPECT_EQ(ReadWholeFile(target), content);

  EXPECT_FALSE(CopyFile((folder / "missing.jpg").c_str(), target.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFile(source.c_str(), (folder / "no-folder/copy.jpg").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(CopyFile(folder.Path().c_str(), (folder / "folder-copy").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The source being written by an unshared handle cannot be read for the copy.
  HANDLE writer =
      CreateFile(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(CopyFile(source.c_str(), (folder / "third.jpg").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(writer);
  // Only the source and the one copy: no temporary files are left behind.
  EXPECT_EQ(EntriesIn(folder.Path()), 2u);
}
