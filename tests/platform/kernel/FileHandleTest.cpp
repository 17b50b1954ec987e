/*
 * Runs file handles through opening, reading, writing, seeking, sharing and closing, and checks
 * both the results and the last error. Most tests open through one helper inside a scratch folder,
 * then look at the file by path to see what the handle really did. Tables of cases cover the
 * dispositions, the failing opens and the share modes. The last error holds only until a later
 * call changes it, so it is read right after the call under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Wait.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace {

HANDLE Open(const std::string& path, DWORD access, DWORD disposition, DWORD share = FILE_SHARE_READ,
            DWORD flags = 0) {
  return CreateFile(path.c_str(), access, share, nullptr, disposition, flags | FILE_ATTRIBUTE_NORMAL,
                    nullptr);
}

// Returns what was read, cut to the reported count, so a read that meets the end of the file gives
// a shorter or empty string and not a failure.
std::string ReadString(HANDLE file, DWORD size) {
  std::string out(size, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, out.data(), size, &read, nullptr));
  out.resize(read);
  return out;
}

void WriteString(HANDLE file, const std::string& text) {
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  EXPECT_EQ(written, text.size());
}

struct DispositionCase {
  DWORD disposition;
  bool existsBefore;
  bool opens;
  // Checked after successful opens too: CREATE_ALWAYS and OPEN_ALWAYS open an existing file and
  // still report ERROR_ALREADY_EXISTS.
  DWORD lastError;
  const char* contentAfter;  // null: no file afterwards
};
const DispositionCase kDispositions[] = {
    {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
    {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
    {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
    {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
    {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
    {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
    {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
    {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
};

}  // namespace

TEST(FileHandle, DispositionsCreateOpenAndTruncateAsThePlatformDoes) {
  ScratchDir folder;
  for (const auto& c : kDispositions) {
    const std::string path = folder / "case.txt";
    // All cases use one path, so the file left by the case before must go first.
    std::filesystem::remove(path);
    if (c.existsBefore) WriteWholeFile(path, "old");
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, c.disposition);
    // Saved at once, before the trace and the checks can run anything that changes it.
    const DWORD error = GetLastError();
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.existsBefore);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(error, static_cast<DWORD>(c.lastError));
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (c.contentAfter)
      EXPECT_EQ(ReadWholeFile(path), c.contentAfter);
    else
      EXPECT_FALSE(Exists(path));
  }
}

TEST(FileHandle, OwnDataFilesAreFoundInAnyCase) {
  // The folder lies beside the executable because the test is about the program's own data files.
  // mkdtemp replaces the X characters in place, so the string holds the real name afterwards.
  std::string folder = pictavo::ExecutableFolder() + "/case-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder.data()));
  std::filesystem::create_directory(folder + "/Data");
  WriteWholeFile(folder + "/Data/Legal-Notice.TXT", "notice");
  // The request differs from the disk in separators and in the case of both the folder and the
  // file name.
  HANDLE file = Open(folder + "\\data\\legal-notice.txt", GENERIC_READ, OPEN_EXISTING);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadString(file, 100), "notice");
  CloseHandle(file);
  std::filesystem::remove_all(folder);
}

TEST(FileHandle, ReadWriteSeekSizeAndTruncate) {
  ScratchDir folder;
  HANDLE file = Open(folder / "data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WriteString(file, "hello world");
  // Starts at a wrong value to show that the call stores the zero high part itself.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 11u);
  EXPECT_EQ(high, 0u);

  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_EQ(ReadString(file, 5), "hello");
  // Five bytes are read, so one step forward lands on 6 and skips the space.
  EXPECT_EQ(SetFilePointer(file, 1, nullptr, FILE_CURRENT), 6u);
  EXPECT_EQ(ReadString(file, 100), "world");
  EXPECT_EQ(ReadString(file, 100), "");  // at the end: success with nothing
  // The length is 11, and 11 - 5 = 6 is the "w" of "world".
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(ReadString(file, 2), "wo");

  // A positioned read leaves the next plain read after it.
  OVERLAPPED at{};
  at.Offset = 2;
  char two[2];
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, two, 2, &read, &at));
  // Offset 2 of "hello world" holds "ll". The count comes back both in read and in the structure.
  EXPECT_EQ(std::string(two, read), "ll");
  EXPECT_EQ(at.InternalHigh, 2u);

  EXPECT_EQ(SetFilePointer(file, 5, nullptr, FILE_BEGIN), 5u);
  // The file ends where the pointer stands, so moving to 5 first is what leaves just "hello".
  EXPECT_TRUE(SetEndOfFile(file));
  LARGE_INTEGER size{};
  EXPECT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 5);
  EXPECT_TRUE(FlushFileBuffers(file));
  CloseHandle(file);
  EXPECT_EQ(ReadWholeFile(folder / "data.bin"), "hello");
}

TEST(FileHandle, PositionsBeyondFourGigabytesUseTheHighPart) {
  ScratchDir folder;
  HANDLE file = Open(folder / "sparse.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The high part goes in as the upper half of the distance and comes back as the upper half of
  // the new position: 1 * 2^32 + 16.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);  // 4 GiB + 16
  EXPECT_EQ(high, 1);
  // Here the pointer lies past the end, so the same call lengthens the file to 4 GiB + 16.
  EXPECT_TRUE(SetEndOfFile(file));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 16u);
  EXPECT_EQ(sizeHigh, 1u);
  // Without a high part the new position must fit in 32 bits, and nothing moves otherwise.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  // The end is at 4 GiB + 16, which the 32-bit result cannot carry.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // 0xFFFFFFFF is a valid position; the last error tells it from a failure.
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // With no high part the distance is a signed 32-bit number, so -1 means one byte before the
  // start and not position 0xFFFFFFFF.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  LARGE_INTEGER distance{};
  // The 64-bit call can reach 0xFFFFFFFF, which the 32-bit distance above could not express.
  distance.QuadPart = 0xFFFFFFFFLL;
  EXPECT_TRUE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 0xFFFFFFFFu);
  // The position equals INVALID_SET_FILE_POINTER, so a successful call has to set the last error
  // to success for callers to tell the two apart.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
}

TEST(FileHandle, FailuresReportThePlatformsErrors) {
  ScratchDir folder;
  WriteWholeFile(folder / "present.txt", "x");
  struct Case {
    std::string path;
    DWORD access;
    DWORD disposition;
    DWORD flags;
    DWORD error;
  };
  // A missing last part gives "file not found", while a missing folder, or a file used as a
  // folder, gives "path not found". TRUNCATE_EXISTING is refused without write access, and 0 is
  // not a disposition.
  const Case cases[] = {
      {folder / "missing.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_FILE_NOT_FOUND},
      {folder / "no-folder/file.txt", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_PATH_NOT_FOUND},
      {folder / "present.txt/below", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
      {folder.Path(), GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
      {folder / "present.txt", GENERIC_READ, TRUNCATE_EXISTING, 0, ERROR_INVALID_PARAMETER},
      {folder / "present.txt", GENERIC_READ, 0, 0, ERROR_INVALID_PARAMETER},
      {"", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // Cleared so that an error left by the case before cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(Open(c.path, c.access, c.disposition, FILE_SHARE_READ, c.flags), INVALID_HANDLE_VALUE)
        << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  // A folder opens with backup semantics (for its times).
  HANDLE handle =
      Open(folder.Path(), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ, FILE_FLAG_BACKUP_SEMANTICS);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE);
  CloseHandle(handle);

  HANDLE readOnly = Open(folder / "present.txt", GENERIC_READ, OPEN_EXISTING);
  DWORD done = 0;
  EXPECT_FALSE(WriteFile(readOnly, "y", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(readOnly));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Flushing needs write access as well, even with nothing written.
  EXPECT_FALSE(FlushFileBuffers(readOnly));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(readOnly);
  HANDLE writeOnly = Open(folder / "present.txt", GENERIC_WRITE, OPEN_EXISTING);
  char byte;
  EXPECT_FALSE(ReadFile(writeOnly, &byte, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(writeOnly);

  // writeOnly is closed too, so this value names no open file even if it was handed out a second
  // time.
  EXPECT_FALSE(ReadFile(readOnly, &byte, 1, &done, nullptr));  // closed by now
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(readOnly, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(FileHandle, ShareModesKeepOtherHandlesOfThisProcessOut) {
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  };
  // The check runs both ways: each handle's access must be allowed by the other's share mode. In
  // the third row the second handle shares only reading while the first one writes, so it is
  // refused; the fourth row adds FILE_SHARE_WRITE and opens.
  const Case cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_READ | GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
       true},
  };
  ScratchDir folder;
  const std::string path = folder / "shared.txt";
  WriteWholeFile(path, "content");
  for (const auto& c : cases) {
    HANDLE first = Open(path, c.firstAccess, OPEN_EXISTING, c.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(path, c.secondAccess, OPEN_EXISTING, c.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens)
        << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare;
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
      CloseHandle(second);
    }
    CloseHandle(first);
    // The same request must open once the first handle is closed, which shows that the refusal
    // came from that handle and that closing drops its claim.
    second = Open(path, c.secondAccess, OPEN_EXISTING, c.secondShare);  // the first is gone now
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
  }
  EXPECT_EQ(ReadWholeFile(path), "content");
}

TEST(FileHandle, RefusedOpenLeavesTheContentAlone) {
  ScratchDir folder;
  const std::string path = folder / "kept.txt";
  WriteWholeFile(path, "precious");
  // Share mode 0 keeps every other open out, whatever access it asks for.
  HANDLE holder = Open(path, GENERIC_READ, OPEN_EXISTING, 0);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // CREATE_ALWAYS empties an existing file, so the share check has to come before the truncation.
  // In the other order the open would fail and the content would be lost all the same.
  EXPECT_EQ(Open(path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(holder);
  EXPECT_EQ(ReadWholeFile(path), "precious");
}

TEST(FileHandle, DeleteOnCloseRemovesTheFileWithTheLastHandle) {
  ScratchDir folder;
  const std::string path = folder / "scratch.tmp";
  HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, 0,
                     FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WriteString(file, "menu");
  EXPECT_TRUE(Exists(path));
  // This is the only handle, so the file must vanish here and not before; the check above saw it
  // still in place after the write.
  CloseHandle(file);
  EXPECT_FALSE(Exists(path));
}

TEST(FileHandle, ReadOnlyAttributeKeepsLaterWritersAndDeletersOut) {
  ScratchDir folder;
  const std::string path = folder / "locked.txt";
  // Calls CreateFile directly because the helper adds FILE_ATTRIBUTE_NORMAL to every open.
  HANDLE file =
      CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WriteString(file, "made");  // the creating handle may write
  CloseHandle(file);
  EXPECT_EQ(Open(path, GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // On POSIX, removing a file depends on the rights of its folder and not on its own mode, so the
  // refusal has to come from a check of the attribute.
  EXPECT_FALSE(DeleteFile(path.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE reader = Open(path, GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(ReadString(reader, 10), "made");
  CloseHandle(reader);
}

TEST(FileHandle, FileTimesRoundTripThroughTheHandle) {
  ScratchDir folder;
  const std::string path = folder / "times.txt";
  HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // 2009-02-13 23:31:30 UTC, plus 0.5 s.
  const uint64_t ticks = (1234567890ull + 11644473600ull) * 10000000ull + 5000000ull;
  // A FILETIME counts steps of 100 ns from 1601, and 11644473600 is the number of seconds from
  // there to 1970. The 64-bit count is split into its low and high 32 bits.
  const FILETIME written{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  FILETIME creation{}, access{}, lastWrite{};
  EXPECT_TRUE(GetFileTime(file, &creation, &access, &lastWrite));
  EXPECT_EQ(lastWrite.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(lastWrite.dwHighDateTime, written.dwHighDateTime);
  CloseHandle(file);
  // stat reads the time without the calls under test, so an error made alike in setting and
  // getting would still show. The 5000000 extra ticks of 100 ns are 500000000 ns.
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
}

TEST(FileHandle, StandardHandlesStayAvailable) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  ASSERT_NE(error, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), error);
  EXPECT_NE(GetStdHandle(STD_INPUT_HANDLE), error);
  // Starts at 1 so that the zero count must come from the call. Writing no bytes tests the handle
  // without adding to the test output.
  DWORD written = 1;
  EXPECT_TRUE(WriteFile(error, "", 0, &written, nullptr));
  EXPECT_EQ(written, 0u);
  // Closing a standard handle does not close the stream: asking again works.
  EXPECT_TRUE(CloseHandle(error));
  HANDLE again = GetStdHandle(STD_ERROR_HANDLE);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFile(again, "", 0, &written, nullptr));
  EXPECT_EQ(GetStdHandle(12345), INVALID_HANDLE_VALUE);
}
