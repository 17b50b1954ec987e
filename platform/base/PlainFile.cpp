/*
 * Opens and reads files under checks on kind, size and links, and reports each refusal as an errno
 * value with a reason in words. OpenPlainFileBelow walks a relative path one folder descriptor at
 * a time, while OpenNamedFile goes straight to the path; both end in OpenLast, which checks the
 * opened file itself. The reading functions pass the resulting descriptor to ReadAll, which takes
 * it over and applies the size limit again as the data arrives.
 */
#include "platform/base/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/FileFaults.h"
#include "platform/base/NativePath.h"

namespace pictavo {

namespace {

// Owns a descriptor and closes it on every way out of a scope; -1 means it holds none.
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

// Returns -1 so that a function opening a file can fill the refusal and fail in one statement.
int Refuse(PlainFileRefusal& refusal, int error, std::string why) {
  refusal.error = error;
  refusal.why = std::move(why);
  return -1;
}

// Only whole megabytes are shortened: 67108864 gives "64 MB", 1500000 gives "1500000 bytes".
std::string SizeText(uint64_t bytes) {
  if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

// Opens the last component: non-blocking, so that a named pipe planted there cannot hold the open;
// only a plain file within the bound is kept.
int OpenLast(int at, const char* name, int follow, PlainFileRefusal& refusal, uint64_t limit,
             bool soleName = false) {
  Fd file(::openat(at, name, O_RDONLY | follow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) {
    // Saved at once, since later library calls may change errno.
    const int error = errno;
    // With O_NOFOLLOW the error means the last component is itself a link; without it, that too
    // many links were followed.
    if (error == ELOOP) return Refuse(refusal, error, follow != 0 ? "a link" : "a loop of links");
    if (error == ENOENT) return Refuse(refusal, error, "");
    return Refuse(refusal, error, std::strerror(error));
  }
  struct stat st {};
  // Asks the descriptor, not the name, so the checks below describe the file that was opened even
  // if the name is replaced meanwhile.
  if (::fstat(file.fd, &st) != 0) return Refuse(refusal, errno, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Refuse(refusal, EINVAL, FileKindText(st.st_mode));
  if (static_cast<uint64_t>(st.st_size) > limit)
    return Refuse(refusal, EFBIG, "larger than " + SizeText(limit));
  // A second name of a file kept elsewhere would carry that file out with the folder.
  if (soleName && st.st_nlink > 1) return Refuse(refusal, EMLINK, "a hard link to a file kept elsewhere");
  // A plain file never blocks; reads go back to the ordinary kind.
  const int flags = ::fcntl(file.fd, F_GETFL);
  if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Refuse(refusal, errno, std::strerror(errno));
  // Without the release, the destructor would close the descriptor being returned.
  return file.Release();
}

bool ReadAll(int opened, std::string& bytes, PlainFileRefusal& refusal, uint64_t limit) {
  Fd file(opened);
  // The open failed earlier and has already filled the refusal.
  if (file.fd < 0) return false;
  std::string out;
  char chunk[65536];
  for (;;) {
    const ssize_t n =
        faults::FileStepFails(faults::FileStep::kRead) ? -1 : ::read(file.fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data came; try again.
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
  // The caller's string is set only once the end is reached, so a failure hands over no partial
  // content.
  bytes = std::move(out);
  return true;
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

int OpenPlainFileBelow(std::string_view folder, std::string_view relative, PlainFileRefusal& refusal,
                       uint64_t limit, bool soleName) {
  refusal = {};
  const std::string top(folder.empty() ? std::string_view(".") : folder);
  Fd at(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.fd < 0) return Refuse(refusal, errno, "");
  if (relative.empty()) return Refuse(refusal, EISDIR, "no file name");
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    const std::string part(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    // Doubled and leading slashes are skipped, so "/a" is still looked up below the folder. "a/"
    // opens a as the file, but "a//" opens a as a folder and ends with no file name.
    if (part.empty()) continue;
    if (part == "." || part == "..") return Refuse(refusal, EACCES, "a name that leaves its folder");
    if (!relative.empty()) {
      // Opened relative to the descriptor of the folder before it, so renaming a folder already
      // passed cannot redirect the walk.
      Fd next(::openat(at.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (next.fd < 0) {
        const int error = errno;
        struct stat st {};
        // The errno alone does not say what stands in the way; this looks at the name itself,
        // without following a link, to put its kind in the message.
        if (::fstatat(at.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
          return Refuse(refusal, error, "its folder " + part + " is " + FileKindText(st.st_mode));
        return Refuse(refusal, error, "");
      }
      // The child becomes the current folder, and the parent's descriptor is closed as next goes
      // out of scope.
      std::swap(at.fd, next.fd);
      continue;
    }
    return OpenLast(at.fd, part.c_str(), O_NOFOLLOW, refusal, limit, soleName);
  }
  return Refuse(refusal, EISDIR, "no file name");
}

bool ReadPlainFileBelow(std::string_view folder, std::string_view relative, std::string& bytes,
                        PlainFileRefusal& refusal, uint64_t limit, bool soleName) {
  bytes.clear();
  return ReadAll(OpenPlainFileBelow(folder, relative, refusal, limit, soleName), bytes, refusal, limit);
}

bool ReadPlainFile(std::string_view path, std::string& bytes, PlainFileRefusal& refusal, uint64_t limit,
                   bool soleName) {
  // Split at the last separator of either kind, as the program's paths are split.
  const size_t separator = path.find_last_of("/\\");
  // The folder part keeps its separator: "/a.txt" gives "/" and "a.txt". Cut before the separator,
  // the folder would be empty and mean the current one.
  const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  std::string_view folder =
      separator == std::string_view::npos ? std::string_view(".") : path.substr(0, separator + 1);
  return ReadPlainFileBelow(folder, name, bytes, refusal, limit, soleName);
}

int OpenNamedFile(std::string_view path, PlainFileRefusal& refusal, uint64_t limit) {
  refusal = {};
  if (path.empty()) return Refuse(refusal, ENOENT, "");
  const std::string native = path::ToNative(path);
  return OpenLast(AT_FDCWD, native.c_str(), 0, refusal, limit);
}

bool ReadNamedFile(std::string_view path, std::string& bytes, PlainFileRefusal& refusal, uint64_t limit) {
  bytes.clear();
  return ReadAll(OpenNamedFile(path, refusal, limit), bytes, refusal, limit);
}

bool CheckNamedFile(std::string_view path, PlainFileRefusal& refusal, uint64_t limit) {
  // The descriptor serves only for the checks and is closed on return.
  Fd file(OpenNamedFile(path, refusal, limit));
  return file.fd >= 0;
}

}  // namespace pictavo
