/*
 * Keeps an error code for each thread and translates between errno values and platform codes in
 * both directions. A failing call goes through FailWithErrno, which maps errno and stores the
 * result where GetLastError on the same thread finds it. SystemErrorText turns a code into words,
 * in many cases by mapping it back to an errno for strerror. The two mappings are not inverse:
 * EPERM becomes ERROR_ACCESS_DENIED, which then reads as the text of EACCES.
 */
#include "platform/base/LastError.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"

namespace {
// One copy per thread, so a failure on one thread cannot overwrite the code another is about to
// read.
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

namespace pictavo {

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EAGAIN: return ERROR_NO_DATA;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    // A disk that fails or a card pulled is said as such, not as a failure of some kind.
    case EIO: return ERROR_IO_DEVICE;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    // An errno without a case still gives a failure code, so a non-zero errno does not turn into
    // ERROR_SUCCESS.
    default: return ERROR_GEN_FAILURE;
  }
}

// A case either returns its own text or sets err, so the strerror call at the end is not reached
// with err still 0.
std::string SystemErrorText(DWORD error) {
  int err = 0;
  switch (error) {
    case ERROR_SUCCESS: return "no error";
    case ERROR_FILE_NOT_FOUND: err = ENOENT; break;
    // Also a file where a folder is named (XDG_CONFIG_HOME naming a file): not "no such file".
    case ERROR_PATH_NOT_FOUND: return "A folder on the path is missing or is not a folder";
    case ERROR_ACCESS_DENIED: err = EACCES; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: err = ENOSPC; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: err = EEXIST; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: err = ENOMEM; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: err = EBUSY; break;
    case ERROR_FILENAME_EXCED_RANGE: err = ENAMETOOLONG; break;
    case ERROR_BROKEN_PIPE: err = EPIPE; break;
    case ERROR_DIR_NOT_EMPTY: err = ENOTEMPTY; break;
    case ERROR_TIMEOUT: err = ETIMEDOUT; break;
    case ERROR_INVALID_PARAMETER: err = EINVAL; break;
    case ERROR_INVALID_HANDLE: err = EBADF; break;
    case ERROR_IO_DEVICE: err = EIO; break;
    case ERROR_TOO_MANY_OPEN_FILES: err = EMFILE; break;
    case ERROR_NOT_SUPPORTED: err = EOPNOTSUPP; break;
    case ERROR_NOT_SAME_DEVICE: err = EXDEV; break;
    case ERROR_WRITE_PROTECT: err = EROFS; break;
    case ERROR_OPERATION_ABORTED: err = ECANCELED; break;
    // Codes with no errno of their own read as words all the same.
    case ERROR_NOT_READY: return "The device is not ready";
    case ERROR_GEN_FAILURE: return "The device does not work";
    case ERROR_WRITE_FAULT: return "The device cannot be written";
    case ERROR_READ_FAULT: return "The device cannot be read";
    case ERROR_FILE_READ_ONLY: return "The file is read-only";
    case ERROR_BAD_FORMAT: return "The file is not in a format that can be read";
    // An unlisted code keeps its number, so 4321 reads as "error 4321".
    default: return "error " + std::to_string(error);
  }
  return std::strerror(err);
}

BOOL FailWithErrno() {
  // errno is read here, so call this before any other library call that could change it.
  SetLastError(ErrorFromErrno(errno));
  return FALSE;
}

}  // namespace pictavo
