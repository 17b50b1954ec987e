/*
 * Opens and reads regular files without following links below a given folder. OpenPlainFileBelow
 * walks the relative path one part at a time, holding a descriptor for the folder reached so far,
 * and hands back a file descriptor only after checking type and size on the opened file itself.
 * ReadPlainFileBelow builds on it and reads to the end, and ReadPlainFile splits a whole path for
 * that. Refusals go through Refuse into the caller's PlainFileRefusal.
 */
#include "platform/kernel/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/FileFaults.h"
#include "platform/kernel/Path.h"

namespace pictavo {

namespace {

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

int Refuse(PlainFileRefusal& refusal, int error, std::string why) {
  refusal.error = error;
  refusal.why = std::move(why);
  return -1;
}

// 3145728 gives "3 MB"; 1500000 is no whole multiple of 1048576 and gives "1500000 bytes".
std::string SizeText(uint64_t bytes) {
  if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string FileKindText(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return "a plain file";
    case S_IFDIR:
      return "a folder";
    case S_IFLNK:
      return "a link";
    case S_IFIFO:
      return "a named pipe";
    case S_IFSOCK:
      return "a socket";
    case S_IFCHR:
    case S_IFBLK:
      return "a device";
    default:
      return "no plain file";
  }
}

// For `a/b.txt` the first pass opens `a` as a folder and the second opens `b.txt` as the file,
// because nothing is left after it. `folder` itself may be a link; the parts below it may not. On
// success the caller owns the descriptor.
int OpenPlainFileBelow(std::string_view folder, std::string_view relative, PlainFileRefusal& refusal,
                       uint64_t limit) {
  refusal = {};
  const std::string top(folder.empty() ? std::string_view(".") : folder);
  Fd at(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.fd < 0) return Refuse(refusal, errno, "");
  if (relative.empty()) return Refuse(refusal, EISDIR, "no file name");
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    const std::string part(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    // Empty parts count for nothing: `a//b` equals `a/b`, and a leading slash still stays below
    // the folder.
    if (part.empty()) continue;
    if (part == "." || part == "..") return Refuse(refusal, EACCES, "a name that leaves its folder");
    if (!relative.empty()) {
      Fd next(::openat(at.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (next.fd < 0) {
        // Kept before fstatat, which may overwrite errno.
        const int error = errno;
        struct stat st {};
        if (::fstatat(at.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
          return Refuse(refusal, error, "its folder " + part + " is " + FileKindText(st.st_mode));
        return Refuse(refusal, error, "");
      }
      // `next` now holds the previous folder and closes it at the end of this block.
      std::swap(at.fd, next.fd);
      continue;
    }
    // Non-blocking, so that a named pipe planted there cannot hold the open.
    Fd file(::openat(at.fd, part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) {
      const int error = errno;
      if (error == ELOOP) return Refuse(refusal, error, "a link");
      if (error == ENOENT) return Refuse(refusal, error, "");
      return Refuse(refusal, error, std::strerror(error));
    }
    struct stat st {};
    // Asks the open descriptor, not the name, so the file checked is the one returned even if the
    // name is replaced meanwhile.
    if (::fstat(file.fd, &st) != 0) return Refuse(refusal, errno, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Refuse(refusal, EINVAL, FileKindText(st.st_mode));
    if (static_cast<uint64_t>(st.st_size) > limit)
      return Refuse(refusal, EFBIG, "larger than " + SizeText(limit));
    // A plain file never blocks; reads go back to the ordinary kind.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      return Refuse(refusal, errno, std::strerror(errno));
    return file.Release();
  }
  // Reached when only slashes are left, as with `/` or `a//`.
  return Refuse(refusal, EISDIR, "no file name");
}

bool ReadPlainFileBelow(std::string_view folder, std::string_view relative, std::string& bytes,
                        PlainFileRefusal& refusal, uint64_t limit) {
  bytes.clear();
  Fd file(OpenPlainFileBelow(folder, relative, refusal, limit));
  if (file.fd < 0) return false;
  // Filled aside, so `bytes` stays empty on failure.
  std::string out;
  char chunk[65536];
  for (;;) {
    const ssize_t n =
        faults::FileStepFails(faults::FileStep::kRead) ? -1 : ::read(file.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Refuse(refusal, errno, std::strerror(errno));
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read stops at the bound as well.
    if (out.size() + static_cast<size_t>(n) > limit) {
      Refuse(refusal, EFBIG, "larger than " + SizeText(limit));
      return false;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
  bytes = std::move(out);
  return true;
}

// Links in the folder part are followed, since it becomes the starting folder; only the last name
// is held to the no-link rule.
bool ReadPlainFile(std::string_view path, std::string& bytes, PlainFileRefusal& refusal, uint64_t limit) {
  const std::string_view name = path::FileName(path);
  std::string_view folder = path::FolderWithSeparator(path);
  if (folder.empty()) folder = ".";
  return ReadPlainFileBelow(folder, name, bytes, refusal, limit);
}

}  // namespace pictavo
