/*
 * Tests the last-error value and the way from an errno to the text a user sees. SetLastError and
 * GetLastError must work per thread. The conversion has two steps: ErrorFromErrno picks an error
 * code, and SystemErrorText turns that code into words.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts at 1, so the 0 expected below must have come from the new thread, whose own value was
  // never set.
  DWORD other = 1;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// What a failing disk, a pulled card or a file system without permissions says reaches the user
// as words of its own, never as a number.
TEST(LastError, MapsErrnoToCodesWithWords) {
  struct Case { int err; DWORD error; const char* words; };
  const Case kCases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND, "No such file or directory"},
      {ENOTDIR, ERROR_PATH_NOT_FOUND, "A folder on the path is missing or is not a folder"},
      {EACCES, ERROR_ACCESS_DENIED, "Permission denied"},
      {EROFS, ERROR_ACCESS_DENIED, "Permission denied"},
      {ENOSPC, ERROR_DISK_FULL, "No space left on device"},
      {EDQUOT, ERROR_DISK_FULL, "No space left on device"},
      {EPIPE, ERROR_BROKEN_PIPE, "Broken pipe"},
      {EIO, ERROR_IO_DEVICE, "Input/output error"},
      {ENXIO, ERROR_NOT_READY, "The device is not ready"},
      {ENOMEDIUM, ERROR_NOT_READY, "The device is not ready"},
      {EMFILE, ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
      {ENOSYS, ERROR_NOT_SUPPORTED, "Operation not supported"},
      {EXDEV, ERROR_NOT_SAME_DEVICE, "Invalid cross-device link"},
      {ELOOP, ERROR_GEN_FAILURE, "The device does not work"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(pictavo::ErrorFromErrno(c.err), c.error) << c.err;
    // The words depend on the code alone, so errno values that share a code share a text: EROFS
    // becomes ERROR_ACCESS_DENIED and reads "Permission denied", just like EACCES.
    EXPECT_EQ(pictavo::SystemErrorText(pictavo::ErrorFromErrno(c.err)), c.words) << c.err;
  }
}
