// Preloaded into the program (LD_PRELOAD), makes the folder PICTAVO_CLOSE_FAILS_FOLDER names answer
// as a FUSE or network file system that reports a failed write only when the file is closed: the
// close (close or fclose) of a descriptor of a regular file below it that was open for writing, or
// was flushed (fsync, fdatasync), fails with EIO after it has closed the file, while write and
// fsync succeed. A close after reading alone succeeds. Everything else goes to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether the descriptor is a regular file below the folder.
bool Below(int fd) {
  const char* folder = std::getenv("PICTAVO_CLOSE_FAILS_FOLDER");
  if (folder == nullptr || *folder == '\0' || fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  const size_t length = std::strlen(folder);
  return std::strncmp(path, folder, length) == 0 && path[length] == '/';
}

// Descriptors flushed since they were opened.
constexpr int kTracked = 65536;
std::atomic<bool> g_flushed[kTracked];

bool Fails(int fd) {
  if (!Below(fd)) return false;
  const int mode = ::fcntl(fd, F_GETFL);
  const bool flushed = fd < kTracked && g_flushed[fd].exchange(false);
  return flushed || (mode >= 0 && (mode & O_ACCMODE) != O_RDONLY);
}

void NoteFlush(int fd, int result) {
  if (result == 0 && fd >= 0 && fd < kTracked) g_flushed[fd] = true;
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  const int result = next(fd);
  NoteFlush(fd, result);
  return result;
}

extern "C" int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  const int result = next(fd);
  NoteFlush(fd, result);
  return result;
}

extern "C" int close(int fd) {
  static const auto next = Next<int (*)(int)>("close");
  const bool fails = Fails(fd);
  const int result = next(fd);
  if (result == 0 && fails) {
    errno = EIO;
    return -1;
  }
  return result;
}

extern "C" int fclose(FILE* stream) {
  static const auto next = Next<int (*)(FILE*)>("fclose");
  const bool fails = stream != nullptr && Fails(::fileno(stream));
  const int result = next(stream);
  if (result == 0 && fails) {
    errno = EIO;
    return EOF;
  }
  return result;
}
