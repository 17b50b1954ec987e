/*
 * Checks folder listing, file attributes, folder and temporary names, drive and disk queries, and
 * atomic file replacement against real files. The fixture fills a fresh scratch folder and points
 * TMPDIR at it before a test body runs, and most expected listings are read through one helper
 * that runs a whole find from first match to close. The atomic write tests make the replacement
 * fail by an injected fault, a read-only folder or a file size limit in a child process. They then
 * check that the old content is whole and that no extra file is left.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Path.h"
#include "tests/platform/kernel/FileTestSupport.h"
#include "tests/support/ScopedEnv.h"

namespace {

using pictavo::test::ScopedEnv;

// Everything a pattern lists, in order.
std::vector<std::string> List(const std::string& pattern, DWORD* error = nullptr) {
  // When nothing matches, `error` gets the reason FindFirstFile failed. Otherwise it gets the code
  // that ended the loop, so a caller can tell a finished listing, ERROR_NO_MORE_FILES, from one
  // cut short.
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFile has already filled `data` with the first match, so the name is taken before the
  // next one is asked for.
  do names.emplace_back(data.cFileName);
  while (FindNextFile(find, &data));
  // Read before FindClose, which could change the last error.
  if (error) *error = GetLastError();
  EXPECT_TRUE(FindClose(find));
  return names;
}

using Names = std::vector<std::string>;

// Gives a test one folder with a subfolder, a hidden file, an empty file and names in mixed case,
// so that order, wildcards and attributes can be checked on the same entries.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder / "Sub");
    WriteWholeFile(folder / "b.txt", "bee");
    WriteWholeFile(folder / "A.JPG", std::string(1234, 'x'));
    WriteWholeFile(folder / "c.jpg", "");
    WriteWholeFile(folder / ".hidden", "h");
  }

  ScratchDir folder;
  // Declared after `folder` because its initializer uses the folder's path. Members are destroyed
  // in reverse order, so this one goes while the folder still exists.
  ScopedEnv tmp{"TMPDIR", folder.Path().c_str()};
};

}  // namespace

TEST_F(FileSystemTest, FindListsMatchesInNameOrderWithDots) {
  struct Case {
    const char* pattern;
    Names names;
  };
  // The order ignores case: by byte value "Sub" would come before "b.txt". "*.*" also matches
  // "Sub", which has no dot, and "*.jpg" finds "A.JPG", since wildcard matching ignores case too.
  // The dot entries appear just where the pattern matches them.
  const Case kCases[] = {
      {"*", {".", "..", ".hidden", "A.JPG", "b.txt", "c.jpg", "Sub"}},
      {"*.*", {".", "..", ".hidden", "A.JPG", "b.txt", "c.jpg", "Sub"}},
      {"*.jpg", {"A.JPG", "c.jpg"}},
      {"?.TXT", {"b.txt"}},
      {"Sub", {"Sub"}},
      {"b.txt", {"b.txt"}},
  };
  for (const Case& c : kCases) {
    DWORD error = 0;
    EXPECT_EQ(List(folder / c.pattern, &error), c.names) << c.pattern;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES)) << c.pattern;
  }
  // Backslashes name the same folder.
  std::string windowsForm = folder.Path() + "\\*.JPG";
  EXPECT_EQ(List(windowsForm), (Names{"A.JPG", "c.jpg"}));
}

// A link to itself, or two that lead to each other, is one entry that leads nowhere: it is left
// out, and every file after it is still listed, wherever in the listing it falls.
TEST_F(FileSystemTest, FindSkipsALinkThatLoopsAndListsTheRest) {
  // This name sorts before "A.JPG", so the very first match is one to skip. The pair below falls
  // between "A.JPG" and "c.jpg" and tests the same in the middle of a listing.
  ASSERT_EQ(::symlink("0self.jpg", (folder / "0self.jpg").c_str()), 0);
  ASSERT_EQ(::symlink("b-two.jpg", (folder / "b-one.jpg").c_str()), 0);
  ASSERT_EQ(::symlink("b-one.jpg", (folder / "b-two.jpg").c_str()), 0);
  DWORD error = 0;
  EXPECT_EQ(List(folder / "*.jpg", &error), (Names{"A.JPG", "c.jpg"}));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
}

TEST_F(FileSystemTest, FindReportsWhatIsMissing) {
  struct Case {
    std::string pattern;
    DWORD error;
  };
  const Case kCases[] = {
      {folder / "*.png", ERROR_FILE_NOT_FOUND},       {folder / "nothing.txt", ERROR_FILE_NOT_FOUND},
      {folder / "B.TXT", ERROR_FILE_NOT_FOUND},  // a name without wildcards is taken as spelled
      {folder / "missing/*.*", ERROR_PATH_NOT_FOUND}, {folder / "b.txt/*", ERROR_PATH_NOT_FOUND},
      {folder / "Sub/", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : kCases) {
    WIN32_FIND_DATA data;
    // Cleared first, so a code left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(FindFirstFile(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
  }
  WIN32_FIND_DATA data;
  // This value did not come from FindFirstFile, so it must be refused as a handle.
  EXPECT_FALSE(FindNextFile(reinterpret_cast<HANDLE>(0x7654), &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileSystemTest, FindDataCarriesAttributesSizeAndTime) {
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((folder / "A.JPG").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  // The results are in the caller's own structure, so they can still be read after the find is
  // closed.
  FindClose(find);
  EXPECT_STREQ(data.cFileName, "A.JPG");
  EXPECT_EQ(data.nFileSizeLow, 1234u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  struct stat st;
  ASSERT_EQ(stat((folder / "A.JPG").c_str(), &st), 0);
  // A FILETIME counts steps of 100 ns from the year 1601, and 11644473600 is the number of seconds
  // from then to 1970. A file time of 0 s would give 116444736000000000, and 250 ns adds 2. The
  // last digits below 100 ns are dropped.
  const uint64_t ticks = (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull +
                         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(ticks));
  // The 64-bit count is split into two halves of 32 bits, the low one checked above and the high
  // one here.
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, static_cast<DWORD>(ticks >> 32));
}

TEST_F(FileSystemTest, AttributesFollowKindNameAndPermissions) {
  ASSERT_EQ(chmod((folder / "c.jpg").c_str(), 0444), 0);
  struct Case {
    std::string path;
    DWORD attributes;
  };
  // Hidden comes from the leading dot and read-only from the missing write permission, both added
  // to the archive bit of a plain file. A folder and a device get their own bit without it.
  const Case kCases[] = {
      {folder / "Sub", FILE_ATTRIBUTE_DIRECTORY},
      {folder / "Sub/", FILE_ATTRIBUTE_DIRECTORY},
      {folder / "b.txt", FILE_ATTRIBUTE_ARCHIVE},
      {folder / ".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {folder / "c.jpg", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
      {"/dev/null", FILE_ATTRIBUTE_SYSTEM},
  };
  for (const Case& c : kCases) EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.attributes) << c.path;

  // A missing last name and a missing folder above it give the same return value, so the last
  // error is what tells them apart.
  EXPECT_EQ(GetFileAttributes((folder / "gone.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes((folder / "gone/x.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // The archive bit is reported again although it was not in the value set. FILE_ATTRIBUTE_NORMAL
  // takes read-only off, which a later write to the file would need.
  EXPECT_TRUE(SetFileAttributes((folder / "b.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes((folder / "b.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(SetFileAttributes((folder / "b.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes((folder / "b.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE);

  WIN32_FILE_ATTRIBUTE_DATA info;
  ASSERT_TRUE(GetFileAttributesEx((folder / "A.JPG").c_str(), GetFileExInfoStandard, &info));
  EXPECT_EQ(info.nFileSizeLow, 1234u);
  EXPECT_EQ(info.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(FileSystemTest, DataBesideTheExecutableIsFoundWithoutRegardToCase) {
  // The process id keeps runs that share this executable's folder apart.
  const std::string data = pictavo::ExecutableFolder() + "/casefold-" + std::to_string(getpid());
  std::filesystem::create_directories(data + "/lang");
  WriteWholeFile(data + "/lang/lang_eng.ini", "[General]\n");
  // Removes the data folder when the test body ends, whichever way it ends, since it lies outside
  // the scratch folder.
  struct Cleanup {
    std::string path;
    ~Cleanup() { std::filesystem::remove_all(path); }
  } cleanup{data};

  // The executable's own folder keeps its spelling; just the part below it changes case.
  const std::string upper = pictavo::ExecutableFolder() + "/CASEFOLD-" + std::to_string(getpid());
  EXPECT_EQ(GetFileAttributes((upper + "\\Lang\\LANG_ENG.INI").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  // The folders match in another case, but the name listed is the one on disk. The three question
  // marks stand for "eng".
  EXPECT_EQ(List(upper + "/LANG/lang_???.ini"), (Names{"lang_eng.ini"}));
  // Elsewhere names are taken as spelled.
  EXPECT_EQ(GetFileAttributes((folder / "B.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileSystemTest, FoldersAndTheCurrentDirectory) {
  struct Case {
    std::string path;
    BOOL created;
    DWORD error;
  };
  // Order matters: the second case repeats the first to meet the folder it made, and that folder
  // is removed further down.
  const Case kCreates[] = {
      {folder / "New Folder", TRUE, 0},
      {folder / "New Folder", FALSE, ERROR_ALREADY_EXISTS},
      {folder / "missing/child", FALSE, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : kCreates) {
    SetLastError(0);
    EXPECT_EQ(CreateDirectory(c.path.c_str(), nullptr), c.created) << c.path;
    if (!c.created) {
      EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
  }
  EXPECT_FALSE(RemoveDirectory(folder.Path().c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(RemoveDirectory((folder / "New Folder").c_str()));
  EXPECT_FALSE(Exists(folder / "New Folder"));

  // The current directory belongs to the whole process, so it is kept here and put back at the
  // end, before the scratch folder goes away.
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_TRUE(SetCurrentDirectory((folder.Path() + "\\Sub").c_str()));
  // The system reports the current directory with links resolved, so the expected path has to be
  // resolved too, in case the scratch folder is reached through a link.
  const std::string expected = std::filesystem::canonical(folder / "Sub").string();
  // Asked with no buffer, the call returns the size needed with the closing zero. When the path
  // fits, as below, it returns the length without it, one less.
  EXPECT_EQ(GetCurrentDirectory(0, nullptr), expected.size() + 1);
  char buffer[4096];
  EXPECT_EQ(GetCurrentDirectory(sizeof buffer, buffer), expected.size());
  EXPECT_EQ(buffer, expected);
  EXPECT_FALSE(SetCurrentDirectory((folder / "absent").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(FileSystemTest, TempPathAndTempFileNames) {
  const std::string expected = folder.Path() + "/";
  EXPECT_EQ(GetTempPath(0, nullptr), expected.size() + 1);
  char path[MAX_PATH];
  ASSERT_EQ(GetTempPath(MAX_PATH, path), expected.size());
  EXPECT_EQ(path, expected);

  char first[MAX_PATH], second[MAX_PATH];
  // With number 0 the call picks a free name and creates the file, which is why a second call with
  // the same arguments gives another name. Just the first three letters of the prefix are used, so
  // "Plxyz" becomes "Plx".
  const UINT a = GetTempFileName(path, "Plxyz", 0, first);
  const UINT b = GetTempFileName(path, "Plxyz", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(std::string(first), std::string(second));
  for (const char* name : {first, second}) {
    EXPECT_TRUE(Exists(name)) << name;
    EXPECT_EQ(pictavo::path::FileName(name).substr(0, 3), "Plx") << name;
    EXPECT_EQ(pictavo::path::Extension(name), ".TMP") << name;
  }
  char named[MAX_PATH];
  // A number other than 0 is used as given, written in hexadecimal: 0x1A2B makes "Plx1A2B.TMP".
  // The call returns that number and creates no file.
  EXPECT_EQ(GetTempFileName(path, "Plx", 0x1A2B, named), 0x1A2Bu);
  EXPECT_EQ(std::string(named), expected + "Plx1A2B.TMP");
  EXPECT_FALSE(Exists(named));
  EXPECT_EQ(GetTempFileName((folder / "absent").c_str(), "Plx", 0, named), 0u);
}

TEST_F(FileSystemTest, DrivesAreMountPoints) {
  char list[4096];
  // The list is a row of zero-terminated strings closed by one more zero. `length` counts the
  // strings with their own zeros but not the last one, so list[length] is that closing zero.
  const DWORD length = GetLogicalDriveStrings(sizeof list, list);
  ASSERT_GT(length, 0u);
  // One byte is too small, so the size needed comes back, closing zero included. The call after it
  // fills the buffer again for the checks below.
  EXPECT_EQ(GetLogicalDriveStrings(1, list), length + 1);
  ASSERT_EQ(GetLogicalDriveStrings(sizeof list, list), length);
  EXPECT_STREQ(list, "/");
  EXPECT_EQ(list[length], '\0');
  // Bit 0 stands for A:, so bit 2 is C:, the letter that the checks below treat as another name
  // for "/".
  EXPECT_NE(GetLogicalDrives() & (1u << 2), 0u);

  EXPECT_NE(GetDriveType("/"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveType("C:"), GetDriveType("/"));
  EXPECT_EQ(GetDriveType("C:\\"), GetDriveType("/"));
  // An existing folder that is not a mount point does not count as a drive root.
  EXPECT_EQ(GetDriveType(folder.Path().c_str()), DRIVE_NO_ROOT_DIR);

  char name[MAX_PATH], fileSystem[MAX_PATH];
  DWORD serial = 0, maxComponent = 0, flags = 0;
  ASSERT_TRUE(
      GetVolumeInformation("/", name, MAX_PATH, &serial, &maxComponent, &flags, fileSystem, MAX_PATH));
  EXPECT_GT(maxComponent, 0u);
  EXPECT_NE(flags & FILE_CASE_SENSITIVE_SEARCH, 0u);
  EXPECT_FALSE(
      GetVolumeInformation(folder.Path().c_str(), name, MAX_PATH, &serial, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_ROOT));
}

TEST_F(FileSystemTest, DiskSpaceOfAnyFolder) {
  ULARGE_INTEGER available, total, free;
  ASSERT_TRUE(GetDiskFreeSpaceEx(folder.Path().c_str(), &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  // What this user may use can be less than what is free, since a file system may keep blocks back
  // for the superuser.
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  // The outputs a caller does not want may be null.
  EXPECT_TRUE(GetDiskFreeSpaceEx(folder.Path().c_str(), nullptr, &total, nullptr));

  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpace(folder.Path().c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                               &totalClusters));
  EXPECT_EQ(bytesPerSector, 512u);
  EXPECT_GT(totalClusters, 0u);

  EXPECT_FALSE(GetDiskFreeSpaceEx((folder / "absent").c_str(), &available, &total, &free));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileSystemTest, AtomicWriteReplacesTheWholeFileAndKeepsPermissions) {
  const std::string target = folder / "project.r7m";
  ASSERT_EQ(pictavo::WriteFileAtomically(target, std::string_view("first")),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadWholeFile(target), "first");
  // Set between the two writes to a mode a new file is unlikely to get by itself, so the check
  // below shows that the second write carried it over.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(pictavo::WriteFileAtomically(target, std::string_view("second, longer")),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadWholeFile(target), "second, longer");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The stars on both sides would also catch a temporary whose name is built around the target's.
  EXPECT_EQ(List(folder / "*project*"), (Names{"project.r7m"}));  // no temporary file left

  EXPECT_NE(pictavo::WriteFileAtomically(folder / "absent/x.r7m", std::string_view("x")),
            static_cast<DWORD>(ERROR_SUCCESS));
}

// Every step of the replacement may fail: the old file stays whole, no temporary is left, and the
// error says why. A read-only folder where permissions bind; injected faults everywhere (the
// superuser included).
TEST_F(FileSystemTest, AtomicWriteLeavesTheOldFileWhenTheFolderIsReadOnly) {
  using pictavo::faults::FileStep;
  // `readOnly` picks the way to fail. When it is set, the step, its count and its errno are not
  // used.
  struct Case {
    const char* what;
    bool readOnly;
    FileStep step;
    int nth;
    int error;
    DWORD expected;
  };
  std::vector<Case> cases = {
      {"first write", false, FileStep::kWrite, 1, ENOSPC, ERROR_DISK_FULL},
      {"flush", false, FileStep::kFlush, 1, EIO, ERROR_IO_DEVICE},
      {"rename", false, FileStep::kRename, 1, EACCES, ERROR_ACCESS_DENIED},
  };
  // The superuser may write to a folder of mode 0555, so this case would not fail there and is
  // left out.
  if (geteuid() != 0)
    cases.push_back({"read-only folder", true, FileStep::kWrite, 1, 0, ERROR_ACCESS_DENIED});
  const std::string target = folder / "Sub/settings.xml";
  for (const Case& c : cases) {
    WriteWholeFile(target, "old");
    DWORD error = ERROR_SUCCESS;
    if (c.readOnly) {
      // Mode 0555 stops new entries but not writing into a file already there. The expected
      // refusal therefore also shows that the old file is not simply overwritten in place.
      ASSERT_EQ(chmod((folder / "Sub").c_str(), 0555), 0);
      error = pictavo::WriteFileAtomically(target, std::string_view("new"));
      // Write permission comes back before the checks, so that the next case and the removal of
      // the scratch folder can change this folder.
      chmod((folder / "Sub").c_str(), 0755);
    } else {
      // The fault is armed for this block alone and is gone before the file is read and the folder
      // listed below.
      pictavo::faults::ScopedFileFault fault(c.step, c.nth, c.error);
      error = pictavo::WriteFileAtomically(target, std::string_view("new"));
    }
    EXPECT_EQ(error, c.expected) << c.what;
    EXPECT_EQ(ReadWholeFile(target), "old") << c.what;
    EXPECT_EQ(List(folder / "Sub/*.*"), (Names{".", "..", "settings.xml"})) << c.what;
  }
  // Unarmed, the same write goes through.
  EXPECT_EQ(pictavo::WriteFileAtomically(target, std::string_view("new")), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadWholeFile(target), "new");
}

TEST_F(FileSystemTest, AtomicWriteLeavesTheOldFileWhenTheDiskFills) {
  const std::string target = folder / "project.r7m";
  WriteWholeFile(target, "old contents");
  // A child whose files may not grow past 4 KiB stands for a full disk.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Passing the limit raises SIGXFSZ, which kills the process by default. With the signal
    // ignored, the write fails with an error that WriteFileAtomically can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // One MiB is 256 times the limit, so the new content cannot fit.
    const DWORD error = pictavo::WriteFileAtomically(target, std::string(1 << 20, 'n'));
    // _exit runs no destructors, so the child does not remove the scratch folder that the parent
    // still has to check. Status 0 means the write failed, as it should here.
    _exit(error == ERROR_SUCCESS ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal fails this check too, since its exit status counts just when it
  // ended by itself.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported success";
  EXPECT_EQ(ReadWholeFile(target), "old contents");
  EXPECT_EQ(List(folder / "*project*"), (Names{"project.r7m"}));
}
