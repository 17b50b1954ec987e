// Preloaded into the program (LD_PRELOAD), makes a folder answer as a failing file system:
// - PICTAVO_CLOSE_FAILS_FOLDER: a FUSE or network file system that reports a failed write only when
//   the file is closed: the close (close or fclose) of a descriptor of a regular file below it that
//   was open for writing, or was flushed (fsync, fdatasync), fails with EIO after it has closed the
//   file, while write and fsync succeed. A close after reading alone succeeds.
// - PICTAVO_DISK_FULL_FOLDER: a disk that fills while it is written, whatever its free space says
//   beforehand: regular files below it take PICTAVO_DISK_FULL_AFTER bytes in all (write and
//   fwrite, in this process), the write that reaches that is cut short, and every later one fails
//   with ENOSPC, as on a disk another program filled.
// Everything else goes to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Whether the descriptor is a regular file below the folder the variable names.
bool Below(int fd, const char* variable = "PICTAVO_CLOSE_FAILS_FOLDER") {
  const char* folder = std::getenv(variable);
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

// The bytes the full disk still takes; -1 before the first write below it.
std::atomic<long long> g_room{-1};

// How many of `bytes` to `fd` the disk takes (all of them for a file elsewhere), taken from its room.
size_t Room(int fd, size_t bytes) {
  if (bytes == 0 || !Below(fd, "PICTAVO_DISK_FULL_FOLDER")) return bytes;
  long long room = g_room.load();
  if (room < 0) {
    const char* after = std::getenv("PICTAVO_DISK_FULL_AFTER");
    long long first = after != nullptr ? std::atoll(after) : 0;
    if (!g_room.compare_exchange_strong(room, first < 0 ? 0 : first)) first = room;
    room = first < 0 ? 0 : first;
  }
  for (;;) {
    const long long taken = std::min<long long>(room, static_cast<long long>(bytes));
    if (g_room.compare_exchange_weak(room, room - taken)) return static_cast<size_t>(taken);
  }
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t bytes) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const size_t room = Room(fd, bytes);
  if (room == 0 && bytes != 0) {
    errno = ENOSPC;
    return -1;
  }
  return next(fd, data, room);
}

extern "C" size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  static const auto next = Next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (stream == nullptr || size == 0) return next(data, size, count, stream);
  // Whole items only, as a short fwrite reports them.
  const size_t room = Room(::fileno(stream), size * count) / size;
  const size_t written = room == 0 ? 0 : next(data, size, room, stream);
  if (written < count) errno = ENOSPC;
  return written;
}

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
