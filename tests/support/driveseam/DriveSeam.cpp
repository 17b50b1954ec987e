// A CD recorder without hardware for a real recorder program (cdrdao), or for our own kernel
// drive, preloaded into it (LD_PRELOAD): the path DRIVESEAM_DEVICE names opens as a SCSI generic
// device holding a blank 80-minute CD-R, and the MMC commands sent to it through ioctl(SG_IO) (and
// the kernel's CDROM_DRIVE_STATUS) are answered as a drive answers them. Nothing is written anywhere; what
// the drive was sent is logged instead.
//
// Environment (read at every open of the device):
//   DRIVESEAM_DEVICE      the device path (compared as given; any path, even a folder); several
//                         recorders: their paths separated by ':'
//   DRIVESEAM_LOG         a file the seam appends one line per event to (below); several
//                         recorders: one file each, separated by ':', in the devices' order
//                         (DRIVESEAM_EXCL likewise). The other settings are every recorder's
//   DRIVESEAM_BUSY=1      the open fails with EBUSY, as for a drive another program holds
//   DRIVESEAM_EXCL=<path> the kernel's exclusive opens, shared by every process of a test: an
//                         open with O_EXCL takes an flock on <path> (kept until the process's last
//                         such descriptor is closed) and fails with EBUSY while another holds it;
//                         an open without O_EXCL always succeeds. A test holding the flock itself
//                         is another program holding the drive
//   DRIVESEAM_GONE=1      the device is gone (unplugged): every open fails with ENOENT
//   DRIVESEAM_NO_MEDIUM=1 the tray is empty: medium commands fail with sense 02/3A/00
//   DRIVESEAM_PROFILE=0xNN the current profile GET CONFIGURATION reports (a blank CD-R's, 0x09,
//                         when unset): 0x12 DVD-RAM, 0x41 BD-R, 0x43 BD-RE ...
//   DRIVESEAM_LOSE_AFTER=N  the disc is gone after N WRITE commands: every later medium command
//                         fails with 02/3A/00 "Medium not present"
//   DRIVESEAM_FAIL_AT=LBA the WRITE whose sectors hold LBA fails with 03/0C/00 "Write error", the
//                         LBA in the sense's information field marked valid, as a drive tells
//                         the sector it could not write
//   DRIVESEAM_HOLD=<path> a command is held until <path> exists: SYNCHRONIZE CACHE (the lead-out
//                         of a session-at-once write), or with DRIVESEAM_HOLD_WRITE=N the WRITE
//                         after N of them; "flush held" or "write held" is logged when it starts
//
// Log lines:
//   open | open busy | open gone           an open of the device
//   not-permitted <opcode>                 a command the kernel refuses (EPERM) on a descriptor
//                                          opened read-only: one that changes the drive's state
//   write <lba> <blocks>                   a WRITE(10) that the drive took (lba -150: track 1's
//                                          pregap, which the program writes itself)
//   test-write <lba> <blocks>              one while page 05's test write bit is set (nothing
//                                          reaches the disc)
//   speed <kB/s>                           SET CD SPEED's write speed (0xFFFF: the highest)
//   write-parameters test=<0|1> type=<n>   a MODE SELECT of page 05 (test write bit, write type)
//   cue-sheet <bytes>                      SEND CUE SHEET
//   flush held | flush                     SYNCHRONIZE CACHE begun (held) / done
//   write held                             the WRITE after DRIVESEAM_HOLD_WRITE begun (held)
//   medium lost                            the first command refused after DRIVESEAM_LOSE_AFTER
//   write error <lba>                      the WRITE refused at DRIVESEAM_FAIL_AT
//   cmd <opcode>                           any other command answered
//   unknown-command <opcode> | unknown-ioctl <request>   refused (05/20/00) or failed (EINVAL)
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <stdarg.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The medium: an 80-minute CD-R, its lead-out at most at 79:59:72.
constexpr unsigned kCapacity = 359847;
constexpr int kTracked = 4096;
// Descriptors that are the seam's device, and how they were opened.
enum class Opened : unsigned char { kNot, kReadWrite, kReadOnly };
Opened g_device[kTracked];
int g_deviceIndex[kTracked];  // which of DRIVESEAM_DEVICE's recorders
int g_current = 0;            // the recorder of the call in progress: its log, its holder
bool g_exclusive[kTracked];   // opened with O_EXCL: holds the process's flock
int g_lockFd = -1;            // the process's descriptor of DRIVESEAM_EXCL's file, locked
int g_exclusiveOpen = 0;      // descriptors of the device opened with O_EXCL
pid_t g_lockOwner = 0;        // the process that took the flock (a forked child shares it)

struct State {
  bool noMedium = false;
  long loseAfter = -1;
  long writes = 0;
  bool lost = false;
  unsigned speed = 0;  // kB/s set by SET CD SPEED; 0 not set
  unsigned char page05[52] = {0x05, 0x32, 0x02, 0x04, 0x08, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0x00, 0x96};
} g_state;

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The `index`th of a ':'-separated list (the last one past its end); empty when none.
std::string Nth(const char* list, int index) {
  if (!list) return {};
  const std::string all = list;
  size_t from = 0;
  for (int i = 0; i < index; ++i) {
    const size_t colon = all.find(':', from);
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return all.substr(from, all.find(':', from) - from);
}

// The index of `path` among DRIVESEAM_DEVICE's recorders, -1 when it is none of them.
int DeviceIndex(const char* path) {
  const char* devices = Env("DRIVESEAM_DEVICE");
  if (!path || !devices) return -1;
  const std::string all = devices;
  int index = 0;
  for (size_t from = 0;; ++index) {
    const size_t colon = all.find(':', from);
    if (all.compare(from, colon == std::string::npos ? std::string::npos : colon - from, path) == 0)
      return index;
    if (colon == std::string::npos) return -1;
    from = colon + 1;
  }
}

bool IsDevice(const char* path) {
  return DeviceIndex(path) >= 0;
}

void Log(const char* format, ...) {
  const std::string file = Nth(Env("DRIVESEAM_LOG"), g_current);
  if (file.empty()) return;
  const char* path = file.c_str();
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (n <= 0) return;
  const size_t length = std::min<size_t>(static_cast<size_t>(n), sizeof line - 2);
  line[length] = '\n';
  static const auto open = Next<int (*)(const char*, int, ...)>("open");
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write per line: the lines of cdrdao's processes never interleave.
  [[maybe_unused]] const ssize_t written = ::write(fd, line, length + 1);
  ::close(fd);
}

void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
void Put32(unsigned char* p, unsigned v) {
  Put16(p, v >> 16);
  Put16(p + 2, v & 0xFFFF);
}
unsigned Get16(const unsigned char* p) {
  return unsigned{p[0]} << 8 | p[1];
}
unsigned Get32(const unsigned char* p) {
  return Get16(p) << 16 | Get16(p + 2);
}

// An O_EXCL open: takes the exclusive holder's flock (once per process); false while another
// process holds it.
bool TakeExclusive() {
  const std::string holder = Nth(Env("DRIVESEAM_EXCL"), g_current);
  if (holder.empty()) return true;
  const char* path = holder.c_str();
  if (g_exclusiveOpen > 0) return true;
  static const auto open = Next<int (*)(const char*, int, ...)>("open");
  if (g_lockFd < 0) g_lockFd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (g_lockFd < 0 || ::flock(g_lockFd, LOCK_EX | LOCK_NB) != 0) return false;
  g_lockOwner = ::getpid();
  return true;
}

// A forked child closing the descriptors it inherited leaves its parent's hold alone.
void ReleaseExclusive() {
  if (--g_exclusiveOpen == 0 && g_lockFd >= 0 && g_lockOwner == ::getpid()) ::flock(g_lockFd, LOCK_UN);
}

int OpenDevice(const char* path, int flags) {
  g_current = DeviceIndex(path);
  if (Env("DRIVESEAM_GONE")) {
    Log("open gone");
    errno = ENOENT;
    return -1;
  }
  const bool exclusive = (flags & O_EXCL) != 0;
  if (Env("DRIVESEAM_BUSY") || (exclusive && !TakeExclusive())) {
    Log("open busy");
    errno = EBUSY;
    return -1;
  }
  static const auto open = Next<int (*)(const char*, int, ...)>("open");
  const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fd < 0 || fd >= kTracked) return fd;
  g_device[fd] = (flags & O_ACCMODE) == O_RDONLY ? Opened::kReadOnly : Opened::kReadWrite;
  g_deviceIndex[fd] = g_current;
  g_exclusive[fd] = exclusive && Env("DRIVESEAM_EXCL");
  g_exclusiveOpen += g_exclusive[fd];
  g_state.noMedium = Env("DRIVESEAM_NO_MEDIUM") != nullptr;
  const char* lose = Env("DRIVESEAM_LOSE_AFTER");
  g_state.loseAfter = lose ? std::strtol(lose, nullptr, 10) : -1;
  Log("open");
  return fd;
}

// What the kernel lets a descriptor opened read-only send: questions, not writes, locks or
// settings.
bool SafeForReading(unsigned char op) {
  switch (op) {
    case 0x00:  // TEST UNIT READY
    case 0x03:  // REQUEST SENSE
    case 0x12:  // INQUIRY
    case 0x1A:  // MODE SENSE(6)
    case 0x5A:  // MODE SENSE(10)
    case 0x1B:  // START STOP UNIT
    case 0x25:  // READ CAPACITY
    case 0x28:  // READ(10)
    case 0x43:  // READ TOC/PMA/ATIP
    case 0x46:  // GET CONFIGURATION
    case 0x4A:  // GET EVENT STATUS NOTIFICATION
    case 0x51:  // READ DISC INFORMATION
    case 0x52:  // READ TRACK INFORMATION
    case 0x5C:  // READ BUFFER CAPACITY
    case 0xAC:  // GET PERFORMANCE
    case 0xBD:  // MECHANISM STATUS
    case 0xBE:  // READ CD
      return true;
    default:
      return false;
  }
}

// The reply of one command: data in (from the drive), and sense when it failed.
struct Reply {
  unsigned char data[256] = {};
  unsigned length = 0;
  unsigned char key = 0, asc = 0, ascq = 0;
  long information = -1;  // the sense's information field (a sector), valid when not negative
  void Fail(unsigned char k, unsigned char a, unsigned char q) {
    key = k;
    asc = a;
    ascq = q;
    length = 0;
  }
};

bool NeedsMedium(unsigned char op) {
  switch (op) {
    case 0x12:  // INQUIRY
    case 0x03:  // REQUEST SENSE
    case 0x5A:  // MODE SENSE(10)
    case 0x55:  // MODE SELECT(10)
    case 0x46:  // GET CONFIGURATION
    case 0x1E:  // PREVENT ALLOW MEDIUM REMOVAL
    case 0xBB:  // SET CD SPEED
    case 0x01:  // REZERO UNIT
    case 0x1B:  // START STOP UNIT
    case 0x4A:  // GET EVENT STATUS NOTIFICATION
    case 0xBD:  // MECHANISM STATUS
    case 0x5C:  // READ BUFFER CAPACITY
      return false;
    default:
      return true;
  }
}

void ModeSense(const unsigned char* cdb, Reply& r) {
  const unsigned page = cdb[2] & 0x3F;
  unsigned char* p = r.data + 8;
  unsigned pageLength;
  if (page == 0x05) {
    std::memcpy(p, g_state.page05, sizeof g_state.page05);
    pageLength = sizeof g_state.page05;
  } else if (page == 0x2A) {
    p[0] = 0x2A;
    p[1] = 0x1C;
    p[2] = 0x03;         // reads CD-R, CD-RW
    p[3] = 0x07;         // writes CD-R, CD-RW; test write
    p[4] = 0x70;         // multi-session, mode 2 forms 1 and 2
    p[5] = 0x7F;         // CD-DA commands, accurate, subchannel, C2, ISRC, UPC
    p[6] = 0x29;         // tray, eject, lock
    Put16(p + 8, 7056);  // 40x
    Put16(p + 10, 256);
    Put16(p + 12, 2048);  // buffer kB
    Put16(p + 14, 7056);
    Put16(p + 18, 7056);
    Put16(p + 20, g_state.speed ? g_state.speed : 7056);
    Put16(p + 28, g_state.speed ? g_state.speed : 7056);
    pageLength = 30;
  } else {
    r.Fail(5, 0x24, 0);  // invalid field in CDB
    return;
  }
  Put16(r.data, 6 + pageLength);
  r.length = 8 + pageLength;
}

void ModeSelect(const unsigned char* data, unsigned length) {
  if (length < 8) return;
  const unsigned offset = 8 + Get16(data + 6);
  if (offset + 4 > length) return;
  const unsigned char* page = data + offset;
  if ((page[0] & 0x3F) == 0x05) {
    std::memcpy(g_state.page05, page, std::min<unsigned>(length - offset, sizeof g_state.page05));
    g_state.page05[0] &= 0x3F;
    Log("write-parameters test=%d type=%d", (page[2] >> 4) & 1, page[2] & 0x0F);
  } else {
    Log("mode-select page %02x", page[0] & 0x3F);
  }
}

void GetConfiguration(const unsigned char* cdb, Reply& r) {
  // Profiles (CD-R current, CD-RW), Core, CD Track at Once, CD Mastering.
  static const unsigned char kFeatures[][12] = {
      {0x00, 0x00, 0x03, 0x08, 0x00, 0x09, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x00},
      {0x00, 0x01, 0x0B, 0x04, 0x00, 0x00, 0x00, 0x02},
      {0x00, 0x2D, 0x0B, 0x04, 0x4F, 0x00, 0x00, 0x00},
      {0x00, 0x2E, 0x0B, 0x04, 0x7C, 0x00, 0x10, 0x00},
  };
  static const unsigned kLengths[] = {12, 8, 8, 8};
  const unsigned rt = cdb[1] & 3, start = Get16(cdb + 2);
  unsigned at = 8;
  for (unsigned i = 0; i < 4; ++i) {
    const unsigned code = Get16(kFeatures[i]);
    if (code < start || (rt == 2 && code != start)) continue;
    std::memcpy(r.data + at, kFeatures[i], kLengths[i]);
    at += kLengths[i];
  }
  Put32(r.data, at - 4);
  const char* profile = Env("DRIVESEAM_PROFILE");
  Put16(r.data + 6, g_state.noMedium ? 0
                    : profile        ? static_cast<unsigned>(std::strtol(profile, nullptr, 16))
                                     : 0x0009);
  r.length = at;
}

void Msf(unsigned char* p, unsigned m, unsigned s, unsigned f) {
  p[0] = 0;
  p[1] = static_cast<unsigned char>(m);
  p[2] = static_cast<unsigned char>(s);
  p[3] = static_cast<unsigned char>(f);
}

// Holds a command until the file DRIVESEAM_HOLD names exists; `what` is logged first.
void Hold(const char* what) {
  const char* hold = Env("DRIVESEAM_HOLD");
  if (!hold) return;
  Log("%s held", what);
  struct stat st;
  const timespec pause = {0, 20 * 1000 * 1000};
  while (::stat(hold, &st) != 0) ::nanosleep(&pause, nullptr);
}

void Answer(const unsigned char* cdb, const unsigned char* out, unsigned outLength, Reply& r) {
  const unsigned char op = cdb[0];
  if (NeedsMedium(op)) {
    if (g_state.noMedium) return r.Fail(2, 0x3A, 0);
    if (g_state.lost) return r.Fail(2, 0x3A, 0);
  }
  switch (op) {
    case 0x00:  // TEST UNIT READY
      break;
    case 0x03:  // REQUEST SENSE: nothing pending
      r.data[0] = 0x70;
      r.data[7] = 10;
      r.length = 18;
      break;
    case 0x12:  // INQUIRY
      if (cdb[1] & 1) return r.Fail(5, 0x24, 0);
      r.data[0] = 0x05;  // CD/DVD device
      r.data[1] = 0x80;  // removable
      r.data[2] = 0x05;
      r.data[3] = 0x02;
      r.data[4] = 31;
      std::memcpy(r.data + 8, "PICTAVO SEAM RECORDER   1.00", 28);
      r.length = 36;
      break;
    case 0x01:  // REZERO UNIT
    case 0x1B:  // START STOP UNIT
    case 0x1E:  // PREVENT ALLOW MEDIUM REMOVAL
    case 0x54:  // SEND OPC INFORMATION
      Log("cmd %02x", op);
      break;
    case 0x25:  // READ CAPACITY: nothing recorded
      Put32(r.data + 4, 2048);
      r.length = 8;
      break;
    case 0x2A: {  // WRITE(10)
      if (g_state.loseAfter >= 0 && g_state.writes >= g_state.loseAfter) {
        g_state.lost = true;
        Log("medium lost");
        return r.Fail(2, 0x3A, 0);
      }
      const long lba = static_cast<int>(Get32(cdb + 2));
      if (const char* bad = Env("DRIVESEAM_FAIL_AT")) {
        const long failing = std::strtol(bad, nullptr, 10);
        if (failing >= lba && failing < lba + static_cast<long>(Get16(cdb + 7))) {
          Log("write error %ld", failing);
          r.Fail(3, 0x0C, 0);
          r.information = failing;
          return;
        }
      }
      if (const char* at = Env("DRIVESEAM_HOLD_WRITE"); at && g_state.writes == std::strtol(at, nullptr, 10))
        Hold("write");
      ++g_state.writes;
      // With the test write bit the laser stays off: nothing reaches the disc.
      Log("%s %ld %u", (g_state.page05[2] & 0x10) ? "test-write" : "write", lba, Get16(cdb + 7));
      break;
    }
    case 0x35:  // SYNCHRONIZE CACHE
      if (!Env("DRIVESEAM_HOLD_WRITE")) Hold("flush");
      Log("flush");
      break;
    case 0x43: {  // READ TOC/PMA/ATIP
      const unsigned format = cdb[2] & 0x0F;
      if (format != 4) return r.Fail(5, 0x24, 0);  // a blank disc has no TOC
      Put16(r.data, 26);
      r.data[4] = 0x80;
      r.data[6] = 0x80;  // CD-R
      Msf(r.data + 7, 97, 26, 66);
      Msf(r.data + 11, 79, 59, 72);
      r.length = 28;
      break;
    }
    case 0x46:
      GetConfiguration(cdb, r);
      break;
    case 0x4A:  // GET EVENT STATUS NOTIFICATION: no events
      Put16(r.data, 2);
      r.data[2] = 0x80;
      r.length = 4;
      break;
    case 0x51:  // READ DISC INFORMATION: blank, appendable
      Put16(r.data, 32);
      r.data[2] = 0x00;
      r.data[3] = 1;
      r.data[4] = 1;
      r.data[5] = 1;
      r.data[6] = 1;
      r.data[7] = 0x20;
      Msf(r.data + 16, 97, 26, 66);
      Msf(r.data + 20, 79, 59, 72);
      r.length = 34;
      break;
    case 0x52:  // READ TRACK INFORMATION: the blank disc's invisible track
      Put16(r.data, 34);
      r.data[2] = 1;
      r.data[3] = 1;
      r.data[5] = 0x04;
      r.data[6] = 0x4F;
      r.data[7] = 0x01;
      Put32(r.data + 16, kCapacity);
      Put32(r.data + 24, kCapacity);
      r.length = 36;
      break;
    case 0x55:  // MODE SELECT(10)
      ModeSelect(out, outLength);
      break;
    case 0x5A:  // MODE SENSE(10)
      ModeSense(cdb, r);
      break;
    case 0x5C:  // READ BUFFER CAPACITY: empty 2 MB buffer
      Put16(r.data, 10);
      Put32(r.data + 4, 2 << 20);
      Put32(r.data + 8, 2 << 20);
      r.length = 12;
      break;
    case 0x5D:  // SEND CUE SHEET
      Log("cue-sheet %u", outLength);
      break;
    case 0xBB:  // SET CD SPEED
      g_state.speed = Get16(cdb + 4);
      Log("speed %u", g_state.speed);
      break;
    default:
      Log("unknown-command %02x", op);
      return r.Fail(5, 0x20, 0);
  }
}

int ScsiCommand(sg_io_hdr_t* io, Opened opened) {
  if (!io || io->interface_id != 'S' || !io->cmdp || io->cmd_len < 6) {
    errno = EINVAL;
    return -1;
  }
  if (opened == Opened::kReadOnly && !SafeForReading(io->cmdp[0])) {
    Log("not-permitted %02x", io->cmdp[0]);
    errno = EPERM;
    return -1;
  }
  Reply r;
  const bool toDevice = io->dxfer_direction == SG_DXFER_TO_DEV;
  const auto* out = toDevice ? static_cast<const unsigned char*>(io->dxferp) : nullptr;
  Answer(io->cmdp, out, toDevice ? io->dxfer_len : 0, r);
  io->status = io->masked_status = io->host_status = io->driver_status = 0;
  io->sb_len_wr = 0;
  io->resid = 0;
  io->duration = 1;
  io->info = SG_INFO_OK;
  if (r.key != 0) {
    unsigned char sense[18] = {0x70, 0, r.key, 0, 0, 0, 0, 10, 0, 0, 0, 0, r.asc, r.ascq};
    if (r.information >= 0) {
      sense[0] |= 0x80;  // the information field is valid
      Put32(sense + 3, static_cast<unsigned>(r.information));
    }
    const unsigned n = std::min<unsigned>(io->mx_sb_len, sizeof sense);
    if (io->sbp && n) std::memcpy(io->sbp, sense, n);
    io->sb_len_wr = static_cast<unsigned char>(n);
    io->status = 0x02;         // CHECK CONDITION
    io->masked_status = 0x01;  // its shifted form
    io->driver_status = 0x08;  // sense data present
    io->info = SG_INFO_CHECK;
    if (io->dxfer_direction == SG_DXFER_FROM_DEV) io->resid = static_cast<int>(io->dxfer_len);
    return 0;
  }
  if (io->dxfer_direction == SG_DXFER_FROM_DEV && io->dxferp) {
    const unsigned n = std::min(io->dxfer_len, r.length);
    std::memcpy(io->dxferp, r.data, n);
    if (n < io->dxfer_len) std::memset(static_cast<unsigned char*>(io->dxferp) + n, 0, io->dxfer_len - n);
    io->resid = static_cast<int>(io->dxfer_len - n);
  }
  return 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  if (IsDevice(path)) return OpenDevice(path, flags);
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return next(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  if (IsDevice(path)) return OpenDevice(path, flags);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return next(path, flags, mode);
}

extern "C" int close(int fd) {
  static const auto next = Next<int (*)(int)>("close");
  if (fd >= 0 && fd < kTracked && g_device[fd] != Opened::kNot) {
    g_current = g_deviceIndex[fd];
    g_device[fd] = Opened::kNot;
    if (g_exclusive[fd]) ReleaseExclusive();
    g_exclusive[fd] = false;
  }
  return next(fd);
}

extern "C" int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  if (fd < 0 || fd >= kTracked || g_device[fd] == Opened::kNot) {
    static const auto next = Next<int (*)(int, unsigned long, void*)>("ioctl");
    return next(fd, request, argument);
  }
  g_current = g_deviceIndex[fd];
  switch (request) {
    case SG_IO:
      return ScsiCommand(static_cast<sg_io_hdr_t*>(argument), g_device[fd]);
    case SG_GET_VERSION_NUM:
      *static_cast<int*>(argument) = 30536;
      return 0;
    case SG_SET_TIMEOUT:
    case SG_SET_RESERVED_SIZE:
      return 0;
    case SG_GET_RESERVED_SIZE:
      *static_cast<int*>(argument) = 1 << 20;
      return 0;
    case SG_EMULATED_HOST:
      *static_cast<int*>(argument) = 0;
      return 0;
    case CDROM_DRIVE_STATUS:  // the kernel's own answer, from TEST UNIT READY
      return g_state.noMedium || g_state.lost ? CDS_NO_DISC : CDS_DISC_OK;
    default:
      Log("unknown-ioctl %lx", request);
      errno = EINVAL;
      return -1;
  }
}
