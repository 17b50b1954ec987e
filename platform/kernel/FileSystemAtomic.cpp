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
#include "platform/base/PlainFile.h"
#include "platform/kernel/FileErrors.h"
#include "platform/kernel/FileRead.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"

namespace pictavo {

// Only a symbolic link is resolved; a missing file or a plain one comes back unchanged. A link
// that realpath cannot follow, such as one to a missing file, also comes back as given.
std::string FinalTarget(const std::string& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
  char* real = ::realpath(native.c_str(), nullptr);
  if (real == nullptr) return native;
  std::string out(real);
  std::free(real);
  return out;
}

DWORD WriteFileAtomically(std::string_view path, std::span<const uint8_t> bytes, ReplaceResult& result) {
  // Cleared first, so that the early return below leaves nothing of an earlier call in the
  // caller's result.
  result = {};
  if (path.empty() || path::EndsWithSeparator(path)) {
    result.error = EINVAL;
    return ERROR_INVALID_NAME;
  }
  // The link is resolved before the replacement, because a rename onto the link's own name would
  // replace the link and leave its target as it was.
  const std::string target = FinalTarget(path::ToNative(path));
  result = ReplaceFileAtomically(target, bytes);
  // Caught ahead of the general mapping, so a folder under the target's name reports access
  // denied.
  if (result.error == EISDIR) return ERROR_ACCESS_DENIED;
  return result.error == 0 ? ERROR_SUCCESS : kernel::FileErrorFromErrno(result.error, target);
}

DWORD WriteFileAtomically(std::string_view path, std::span<const uint8_t> bytes) {
  ReplaceResult result;
  return WriteFileAtomically(path, bytes, result);
}

DWORD WriteFileAtomically(std::string_view path, std::string_view bytes, ReplaceResult& result) {
  return WriteFileAtomically(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), result);
}

DWORD WriteFileAtomically(std::string_view path, std::string_view bytes) {
  ReplaceResult result;
  return WriteFileAtomically(path, bytes, result);
}

// `bytes` is emptied before anything can fail. The reader's errno is then sorted into three
// groups: not a plain file, too big to hold, and everything else, which goes through the general
// mapping.
DWORD ReadFileBytes(std::string_view path, std::string& bytes) {
  bytes.clear();
  const std::string native = path::ResolveDataPath(path);
  PlainFileRefusal refusal;
  if (ReadPlainFile(native, bytes, refusal)) return ERROR_SUCCESS;
  // A folder, a link, a pipe or a device is no file of ours to read.
  if (refusal.error == EINVAL || refusal.error == ELOOP || refusal.error == EISDIR)
    return ERROR_ACCESS_DENIED;
  if (refusal.error == EFBIG) return ERROR_NOT_ENOUGH_MEMORY;
  return kernel::FileErrorFromErrno(refusal.error, native);
}

}  // namespace pictavo
