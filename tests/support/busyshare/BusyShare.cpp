// busyshare BACKING MOUNT [every] [names=EINVAL|ENOENT|EIO] [append=EIO] [spell=MS]: shows the folder BACKING
// at MOUNT as a Windows share's FUSE client does. A file open through it is neither renamed nor removed
// (EBUSY); a refused rename first loses its target, as that client does. With "every", every
// rename is refused so (a server that holds the files itself). With "names=", a name holding a
// character Windows file systems refuse (\ : * ? " < > | or a control character), or ending in a
// dot or a space, is refused with that error wherever it is looked up or made: EINVAL as NTFS
// answers, ENOENT as exFAT and SMB clients do, EIO as some FUSE clients of Windows shares do. With
// "append=EIO", opening a file for appending fails so (such a client's server cannot append). With
// "spell=MS", a name refused leaves the share answering every request with EIO for MS milliseconds
// after it, as smbnetfs does while it reconnects to the server. No
// extended attributes, and no hard links. Runs in the foreground, one request at a time, until
// unmounted.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

std::string g_backing;
bool g_every = false;
int g_badNames = 0;       // the error for a name Windows refuses; 0: such names are taken
bool g_noAppend = false;  // an open for appending fails with EIO
int g_spellMs = 0;        // how long a refusal leaves every request failing with EIO
std::chrono::steady_clock::time_point g_spellUntil;
std::map<std::string, int> g_open;  // paths below the mount with open handles, by count

std::string Real(const char* path) {
  return g_backing + path;
}

bool IsOpen(const char* path) {
  const auto found = g_open.find(path);
  return found != g_open.end() && found->second > 0;
}

// EIO while the share is under the spell of a refusal, else 0.
int Spell() {
  return g_spellMs > 0 && std::chrono::steady_clock::now() < g_spellUntil ? -EIO : 0;
}

// The error for a path one of whose names Windows refuses, else 0; a refusal casts the spell.
int Refused(const char* path) {
  if (g_badNames == 0) return 0;
  for (const char* c = path; *c != '\0'; ++c) {
    // A name ending in a dot or a space ("." and ".." are no names here).
    if (std::strchr("\\:*?\"<>|", *c) != nullptr || static_cast<unsigned char>(*c) < 0x20 ||
        ((*c == '.' || *c == ' ') && (c[1] == '/' || c[1] == '\0') && c[-1] != '/')) {
      g_spellUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_spellMs);
      return -g_badNames;
    }
  }
  return 0;
}

int Errno(int result) {
  return result < 0 ? -errno : result;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  if (const int spell = Spell()) return spell;
  if (const int refused = Refused(path)) return refused;
  return Errno(::lstat(Real(path).c_str(), st));
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  if (const int spell = Spell()) return spell;
  DIR* listing = ::opendir(Real(path).c_str());
  if (listing == nullptr) return -errno;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat st {};
    st.st_ino = entry->d_ino;
    st.st_mode = static_cast<mode_t>(entry->d_type) << 12;
    fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  ::closedir(listing);
  return 0;
}

int Opened(const char* path, fuse_file_info* info, int fd) {
  if (fd < 0) return -errno;
  info->fh = static_cast<uint64_t>(fd);
  ++g_open[path];
  return 0;
}

int Open(const char* path, fuse_file_info* info) {
  if (const int spell = Spell()) return spell;
  if (g_noAppend && (info->flags & O_APPEND) != 0) return -EIO;
  return Opened(path, info, ::open(Real(path).c_str(), info->flags & ~O_NOFOLLOW));
}

int Create(const char* path, mode_t mode, fuse_file_info* info) {
  if (const int spell = Spell()) return spell;
  if (const int refused = Refused(path)) return refused;
  if (g_noAppend && (info->flags & O_APPEND) != 0) {
    // The client makes the file, then fails to open it for appending: an empty file is left.
    const int made = ::open(Real(path).c_str(), (info->flags & ~(O_NOFOLLOW | O_APPEND)) | O_CREAT, mode);
    if (made >= 0) ::close(made);
    return -EIO;
  }
  return Opened(path, info, ::open(Real(path).c_str(), info->flags & ~O_NOFOLLOW, mode));
}

int Release(const char* path, fuse_file_info* info) {
  ::close(static_cast<int>(info->fh));
  if (--g_open[path] <= 0) g_open.erase(path);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  return Errno(static_cast<int>(::pread(static_cast<int>(info->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  return Errno(static_cast<int>(::pwrite(static_cast<int>(info->fh), buffer, size, offset)));
}

int Fsync(const char*, int, fuse_file_info* info) {
  return Errno(::fsync(static_cast<int>(info->fh)));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  if (const int spell = Spell()) return spell;
  if (flags != 0) return -EINVAL;
  if (const int refused = Refused(to)) return refused;
  if (IsOpen(from) || g_every) {
    // The client removes the target before it asks the server to rename, and the server refuses.
    if (!IsOpen(to)) ::unlink(Real(to).c_str());
    return -EBUSY;
  }
  if (IsOpen(to)) return -EBUSY;
  return Errno(::rename(Real(from).c_str(), Real(to).c_str()));
}

int Unlink(const char* path) {
  if (const int spell = Spell()) return spell;
  if (IsOpen(path)) return -EBUSY;
  return Errno(::unlink(Real(path).c_str()));
}

int MkDir(const char* path, mode_t mode) {
  if (const int spell = Spell()) return spell;
  if (const int refused = Refused(path)) return refused;
  return Errno(::mkdir(Real(path).c_str(), mode));
}

int RmDir(const char* path) {
  if (const int spell = Spell()) return spell;
  return Errno(::rmdir(Real(path).c_str()));
}

int Truncate(const char* path, off_t size, fuse_file_info* info) {
  if (const int spell = Spell()) return spell;
  if (info != nullptr) return Errno(::ftruncate(static_cast<int>(info->fh), size));
  return Errno(::truncate(Real(path).c_str(), size));
}

int ChMod(const char* path, mode_t mode, fuse_file_info*) {
  if (const int spell = Spell()) return spell;
  return Errno(::chmod(Real(path).c_str(), mode));
}

int ChOwn(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
  if (const int spell = Spell()) return spell;
  return Errno(::lchown(Real(path).c_str(), uid, gid));
}

int UTimens(const char* path, const timespec times[2], fuse_file_info*) {
  if (const int spell = Spell()) return spell;
  return Errno(::utimensat(AT_FDCWD, Real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int StatFs(const char* path, struct statvfs* st) {
  if (const int spell = Spell()) return spell;
  return Errno(::statvfs(Real(path).c_str(), st));
}

int Access(const char* path, int mask) {
  if (const int spell = Spell()) return spell;
  return Errno(::access(Real(path).c_str(), mask));
}

void* Init(fuse_conn_info*, fuse_config* config) {
  // Nothing cached: a target the client lost is gone at once for every caller, as on the share.
  config->use_ino = 1;
  config->hard_remove = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(
        stderr, "usage: busyshare BACKING MOUNT [every] [names=EINVAL|ENOENT|EIO] [append=EIO] [spell=MS]\n");
    return 2;
  }
  g_backing = argv[1];
  for (int i = 3; i < argc; ++i) {
    g_every = g_every || std::strcmp(argv[i], "every") == 0;
    if (std::strcmp(argv[i], "names=EINVAL") == 0) g_badNames = EINVAL;
    if (std::strcmp(argv[i], "names=ENOENT") == 0) g_badNames = ENOENT;
    if (std::strcmp(argv[i], "names=EIO") == 0) g_badNames = EIO;
    g_noAppend = g_noAppend || std::strcmp(argv[i], "append=EIO") == 0;
    if (std::strncmp(argv[i], "spell=", 6) == 0) g_spellMs = std::atoi(argv[i] + 6);
  }
  fuse_operations ops{};
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.create = Create;
  ops.release = Release;
  ops.read = Read;
  ops.write = Write;
  ops.fsync = Fsync;
  ops.rename = Rename;
  ops.unlink = Unlink;
  ops.mkdir = MkDir;
  ops.rmdir = RmDir;
  ops.truncate = Truncate;
  ops.chmod = ChMod;
  ops.chown = ChOwn;
  ops.utimens = UTimens;
  ops.statfs = StatFs;
  ops.access = Access;
  ops.init = Init;
  char name[] = "busyshare";
  char foreground[] = "-f";
  char single[] = "-s";
  char options[] = "-o";
  char values[] = "fsname=busyshare,default_permissions";
  char* args[] = {name, foreground, single, options, values, argv[2], nullptr};
  return fuse_main(6, args, &ops, nullptr);
}
