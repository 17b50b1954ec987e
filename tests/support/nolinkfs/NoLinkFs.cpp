// Preloaded into the program (LD_PRELOAD), makes the folder PICTAVO_NO_LINK_FOLDER names answer as
// a FAT stick mounted through FUSE does: renameat2 with RENAME_NOREPLACE fails with EINVAL and a
// hard link with EPERM for any name below it. PICTAVO_NO_RENAME=1 makes every rename onto such a
// name fail too (EACCES), as a stick that turned read-only at the last moment. Everything else
// goes to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool RenamesRefused() {
  const char* refused = std::getenv("PICTAVO_NO_RENAME");
  return refused != nullptr && std::strcmp(refused, "1") == 0;
}

bool Below(const char* path) {
  const char* folder = std::getenv("PICTAVO_NO_LINK_FOLDER");
  if (folder == nullptr || *folder == '\0' || path == nullptr) return false;
  const size_t n = std::strlen(folder);
  return std::strncmp(path, folder, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  if (((flags & RENAME_NOREPLACE) != 0 || RenamesRefused()) && Below(to)) {
    errno = (flags & RENAME_NOREPLACE) != 0 ? EINVAL : EACCES;
    return -1;
  }
  static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char* from, const char* to) {
  if (Below(to)) {
    errno = EPERM;
    return -1;
  }
  static const auto next = Next<int (*)(const char*, const char*)>("link");
  return next(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  if (Below(to)) {
    errno = EPERM;
    return -1;
  }
  static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char* from, const char* to) {
  if (RenamesRefused() && Below(to)) {
    errno = EACCES;
    return -1;
  }
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  if (RenamesRefused() && Below(to)) {
    errno = EACCES;
    return -1;
  }
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return next(fromFolder, from, toFolder, to);
}
