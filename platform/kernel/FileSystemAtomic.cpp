// Atomic replacement of a file by path (the work is ReplaceFileAtomically's), and whole-file reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/base/AtomicReplace.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/kernel/FileErrors.h"
#include "platform/kernel/FileRead.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"

namespace pictavo {

namespace {

// The file the path finally names, so that replacing a symbolic link replaces what it points to.
std::string FinalTarget(const std::string& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
  char* real = ::realpath(native.c_str(), nullptr);
  if (real == nullptr) return native;
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

DWORD WriteFileAtomically(std::string_view path, std::span<const uint8_t> bytes) {
  if (path.empty() || path::EndsWithSeparator(path)) return ERROR_INVALID_NAME;
  const std::string target = FinalTarget(path::ToNative(path));
  const int error = ReplaceFileAtomically(target, bytes);
  if (error == EISDIR) return ERROR_ACCESS_DENIED;
  return error == 0 ? ERROR_SUCCESS : kernel::FileErrorFromErrno(error, target);
}

DWORD WriteFileAtomically(std::string_view path, std::string_view bytes) {
  return WriteFileAtomically(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

DWORD ReadFileBytes(std::string_view path, std::string& bytes) {
  bytes.clear();
  const std::string native = path::ResolveDataPath(path);
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kernel::FileErrorFromErrno(errno, native);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return kernel::FileErrorFromErrno(error, native);
  }
  std::string out;
  if (S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = faults::FileStepFails(faults::FileStep::kRead) ? -1 : ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return kernel::FileErrorFromErrno(error, native);
    }
    if (n == 0) break;
    out.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  bytes = std::move(out);
  return ERROR_SUCCESS;
}

}  // namespace pictavo
