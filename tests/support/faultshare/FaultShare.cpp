// faultshare BACKING MOUNT SWITCHES: shows the folder BACKING at MOUNT, failing as network homes
// and shares fail while a file of that name lies in the folder SWITCHES (outside the mount, so
// that a stalled share can still be switched back):
//   stall     every request waits until the file is gone (an sshfs share whose server went away)
//   eio       every request answers EIO (a share that failed)
//   nolocks   flock and fcntl locks answer ENOLCK (NFS without its lock service)
//   norename  renames answer the errno number the file holds, EACCES when it holds none
// Each request also writes one line to SWITCHES/requests ("getattr /name"), so that a test can
// wait for the request that meets a stall. Runs in the foreground, one request at a time, until
// unmounted.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string g_backing;
std::string g_switches;

std::string Real(const char* path) {
  return g_backing + path;
}

bool On(const char* name) {
  return ::access((g_switches + "/" + name).c_str(), F_OK) == 0;
}

// Every request passes here first: it is logged, waits out a stall, and fails while the share does.
int Gate(const char* request, const char* path) {
  if (FILE* log = std::fopen((g_switches + "/requests").c_str(), "a")) {
    std::fprintf(log, "%s %s\n", request, path);
    std::fclose(log);
  }
  while (On("stall")) ::usleep(10000);
  return On("eio") ? -EIO : 0;
}

int Errno(int result) {
  return result < 0 ? -errno : result;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  if (const int failed = Gate("getattr", path)) return failed;
  return Errno(::lstat(Real(path).c_str(), st));
}

int ReadLink(const char* path, char* buffer, size_t size) {
  if (const int failed = Gate("readlink", path)) return failed;
  const ssize_t n = ::readlink(Real(path).c_str(), buffer, size - 1);
  if (n < 0) return -errno;
  buffer[n] = '\0';
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  if (const int failed = Gate("readdir", path)) return failed;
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

int Open(const char* path, fuse_file_info* info) {
  if (const int failed = Gate("open", path)) return failed;
  const int fd = ::open(Real(path).c_str(), info->flags & ~O_NOFOLLOW);
  if (fd < 0) return -errno;
  info->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* info) {
  if (const int failed = Gate("create", path)) return failed;
  const int fd = ::open(Real(path).c_str(), info->flags & ~O_NOFOLLOW, mode);
  if (fd < 0) return -errno;
  info->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Release(const char*, fuse_file_info* info) {
  ::close(static_cast<int>(info->fh));
  return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  if (const int failed = Gate("read", path)) return failed;
  return Errno(static_cast<int>(::pread(static_cast<int>(info->fh), buffer, size, offset)));
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  if (const int failed = Gate("write", path)) return failed;
  return Errno(static_cast<int>(::pwrite(static_cast<int>(info->fh), buffer, size, offset)));
}

int Flush(const char* path, fuse_file_info*) {
  return Gate("flush", path);
}

int Fsync(const char* path, int, fuse_file_info* info) {
  if (const int failed = Gate("fsync", path)) return failed;
  return Errno(::fsync(static_cast<int>(info->fh)));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  if (const int failed = Gate("rename", from)) return failed;
  if (On("norename")) {
    int error = 0;
    std::ifstream(g_switches + "/norename") >> error;
    return -(error > 0 ? error : EACCES);
  }
  return Errno(::renameat2(AT_FDCWD, Real(from).c_str(), AT_FDCWD, Real(to).c_str(), flags));
}

int Link(const char* from, const char* to) {
  if (const int failed = Gate("link", from)) return failed;
  return Errno(::link(Real(from).c_str(), Real(to).c_str()));
}

int Symlink(const char* target, const char* path) {
  if (const int failed = Gate("symlink", path)) return failed;
  return Errno(::symlink(target, Real(path).c_str()));
}

int Unlink(const char* path) {
  if (const int failed = Gate("unlink", path)) return failed;
  return Errno(::unlink(Real(path).c_str()));
}

int MkDir(const char* path, mode_t mode) {
  if (const int failed = Gate("mkdir", path)) return failed;
  return Errno(::mkdir(Real(path).c_str(), mode));
}

int RmDir(const char* path) {
  if (const int failed = Gate("rmdir", path)) return failed;
  return Errno(::rmdir(Real(path).c_str()));
}

int Truncate(const char* path, off_t size, fuse_file_info* info) {
  if (const int failed = Gate("truncate", path)) return failed;
  if (info != nullptr) return Errno(::ftruncate(static_cast<int>(info->fh), size));
  return Errno(::truncate(Real(path).c_str(), size));
}

int ChMod(const char* path, mode_t mode, fuse_file_info*) {
  if (const int failed = Gate("chmod", path)) return failed;
  return Errno(::chmod(Real(path).c_str(), mode));
}

int ChOwn(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
  if (const int failed = Gate("chown", path)) return failed;
  return Errno(::lchown(Real(path).c_str(), uid, gid));
}

int UTimens(const char* path, const timespec times[2], fuse_file_info*) {
  if (const int failed = Gate("utimens", path)) return failed;
  return Errno(::utimensat(AT_FDCWD, Real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int StatFs(const char* path, struct statvfs* st) {
  if (const int failed = Gate("statfs", path)) return failed;
  return Errno(::statvfs(Real(path).c_str(), st));
}

int Access(const char* path, int mask) {
  if (const int failed = Gate("access", path)) return failed;
  return Errno(::access(Real(path).c_str(), mask));
}

// The share's own locks: granted while it gives any (one client, nobody to keep out), refused
// with ENOLCK while "nolocks" is on.
int Lock(const char* path, fuse_file_info*, int command, struct flock* lock) {
  if (const int failed = Gate("lock", path)) return failed;
  if (On("nolocks")) return -ENOLCK;
  if (command == F_GETLK) lock->l_type = F_UNLCK;
  return 0;
}

int Flock(const char* path, fuse_file_info*, int) {
  if (const int failed = Gate("flock", path)) return failed;
  return On("nolocks") ? -ENOLCK : 0;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  // Nothing cached: every look reaches the share, as after a reconnect.
  config->use_ino = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: faultshare BACKING MOUNT SWITCHES\n");
    return 2;
  }
  g_backing = argv[1];
  g_switches = argv[3];
  fuse_operations ops{};
  ops.getattr = GetAttr;
  ops.readlink = ReadLink;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.create = Create;
  ops.release = Release;
  ops.read = Read;
  ops.write = Write;
  ops.flush = Flush;
  ops.fsync = Fsync;
  ops.rename = Rename;
  ops.link = Link;
  ops.symlink = Symlink;
  ops.unlink = Unlink;
  ops.mkdir = MkDir;
  ops.rmdir = RmDir;
  ops.truncate = Truncate;
  ops.chmod = ChMod;
  ops.chown = ChOwn;
  ops.utimens = UTimens;
  ops.statfs = StatFs;
  ops.access = Access;
  ops.lock = Lock;
  ops.flock = Flock;
  ops.init = Init;
  char name[] = "faultshare";
  char foreground[] = "-f";
  char single[] = "-s";
  char options[] = "-o";
  char values[] = "fsname=faultshare,default_permissions";
  char* args[] = {name, foreground, single, options, values, argv[2], nullptr};
  return fuse_main(6, args, &ops, nullptr);
}
