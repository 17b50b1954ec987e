/*
 * Talks to a kernel optical recorder by opening its device node afresh for each question and tray
 * move, and leaves the long jobs to recorder programs. Refused questions leave their reason in
 * m_sense, while Open notes in m_held and m_gone why the node would not open. Blanking is a small
 * state machine: StartBlank launches xorriso and sets a deadline, and PollBlank moves the state
 * on, so a caller has to keep polling to learn the outcome. Data and Video-CD writes are forwarded
 * to m_programs, and both aborts then settle what became of the disc. FindDrives lists the
 * kernel's drives before the virtual ones.
 */
#include "modules/burn/LinuxDrive.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "modules/burn/VirtualDrive.h"
#include "modules/log/Log.h"

namespace pictavo::burn {

namespace {

// How long xorriso may take to erase a disc before it counts as hung: a quick blank takes a
// minute or two, a full one of a DVD at 1x about an hour.
constexpr std::chrono::minutes kQuickBlankLimit{15};
constexpr std::chrono::minutes kFullBlankLimit{150};

// Reads the first line alone. A missing file gives an empty string, so a drive without one of the
// sysfs fields is still listed.
std::string ReadTrimmed(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  return text;
}

// MMC replies are big-endian. Each byte is widened before its shift, because a first byte of 0x80
// or more would overflow a signed int.
uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

std::vector<std::string> XorrisoWriteArgs(const std::string& program, const std::string& device,
                                          const DataWriteSetup& setup) {
  std::vector<std::string> args = {program, "-as", "cdrecord", "-v", "dev=" + device};
  if (setup.speedKBs > 0 && setup.speedKBs != 65535)
    args.push_back("speed=" + std::to_string(setup.speedKBs) + "k");
  if (setup.simulate) args.push_back("-dummy");
  args.push_back(setup.padding ? "padsize=300k" : "-nopad");
  // Widened before multiplying: 2,295,104 sectors make 4,700,372,992 bytes, which no longer fits
  // in 32 bits.
  args.push_back("tsize=" + std::to_string(uint64_t{setup.sectors} * 2048));
  args.push_back("-");
  return args;
}

std::vector<std::string> XorrisoBlankArgs(const std::string& program, const std::string& device, bool full,
                                          MediumKind kind) {
  std::string mode = full ? "all" : "fast";
  // A DVD+RW is not blanked: a full erase formats it anew (xorrecord has no "full" format mode).
  if (kind == MediumKind::DvdPlusRw) mode = full ? "format_overwrite" : "as_needed";
  return {program, "-as", "cdrecord", "-v", "dev=" + device, "blank=" + mode};
}

DriveIdentity ReadSysfsIdentity(const std::string& sysfsRoot, const std::string& devRoot,
                                const std::string& name) {
  const std::string base = sysfsRoot + "/block/" + name + "/device/";
  return {devRoot + "/" + name, ReadTrimmed(base + "vendor"), ReadTrimmed(base + "model"),
          ReadTrimmed(base + "rev")};
}

std::vector<std::unique_ptr<Drive>> FindDrives(const DriveSearch& search) {
  std::vector<std::unique_ptr<Drive>> drives;
  std::vector<std::pair<long, std::string>> names;
  std::error_code ec;
  // Errors go to `ec` instead of throwing, so a missing block folder just yields no kernel drives.
  for (std::filesystem::directory_iterator it(search.sysfsRoot + "/block", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // At least one digit must follow "sr", and nothing else: "sr0" passes, "sr" and "sr0x" do not.
    if (name.size() < 3 || name.compare(0, 2, "sr") != 0 ||
        !std::all_of(name.begin() + 2, name.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    // The number leads the pair so that sorting puts sr2 before sr10, which sorting by text would
    // reverse.
    names.emplace_back(std::strtol(name.c_str() + 2, nullptr, 10), name);
  }
  std::sort(names.begin(), names.end());
  for (const auto& [number, name] : names)
    drives.push_back(std::make_unique<LinuxDrive>(ReadSysfsIdentity(search.sysfsRoot, search.devRoot, name)));
  std::string folders = search.virtualFolder;
  if (folders.empty() && search.useEnvironment)
    if (const char* named = std::getenv("PICTAVO_VIRTUAL_RECORDER")) folders = named;
  // Several virtual recorders are named one after the other, separated by ':'.
  int number = 0;
  // With "a::b" the passes see "a", an empty name that is skipped, and "b"; `from` then becomes 5,
  // past the size of 4, and the loop ends. The min turns a failed find into the end of the string.
  for (size_t from = 0; from <= folders.size();) {
    const size_t end = std::min(folders.find(':', from), folders.size());
    const std::string folder = folders.substr(from, end - from);
    from = end + 1;
    // The number grows just for folders that exist, so a missing one leaves no gap in the virtual
    // recorders' numbering.
    if (!folder.empty() && std::filesystem::is_directory(folder, ec))
      drives.push_back(std::make_unique<VirtualDrive>(folder, ++number));
  }
  return drives;
}

// m_programs takes its path from m_identity, not from the moved-from parameter. This relies on
// m_identity being declared before m_programs in the class.
LinuxDrive::LinuxDrive(DriveIdentity identity)
    : m_identity(std::move(identity)), m_programs(m_identity.devicePath) {}

LinuxDrive::~LinuxDrive() {
  if (!m_blankRun.Running()) return;
  // Rounded up so that a part of a second still counts; a deadline already past gives a negative
  // value, which the next line raises to 0.
  const auto left =
      std::chrono::ceil<std::chrono::seconds>(m_blankDeadline - std::chrono::steady_clock::now());
  m_blankRun.Wait(static_cast<int>(std::max<std::chrono::seconds::rep>(left.count(), 0)));
}

std::string LinuxDrive::Name() const {
  std::string name = m_identity.vendor;
  if (!m_identity.product.empty()) name += (name.empty() ? "" : " ") + m_identity.product;
  return name.empty() ? m_identity.devicePath : name + " (" + m_identity.devicePath + ")";
}

int LinuxDrive::Open() {
  // Exclusive, as the recorder programs open it: a drive another program or copy writes to fails
  // with EBUSY, so it is told busy and never asked about its half-written disc or sent an eject.
  const int fd = ::open(m_identity.devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_EXCL | O_CLOEXEC);
  // Both flags are set anew at each open, so a successful one clears them. They must be read from
  // errno before another call can change it.
  m_held = fd < 0 && errno == EBUSY;
  // No node (unplugged, udev took it away) or a node whose device has left: no drive any more.
  m_gone = fd < 0 && (errno == ENOENT || errno == ENXIO || errno == ENODEV);
  return fd;
}

// Opens and closes the device for each command, so the exclusive hold lasts no longer than the
// exchange. The sense is overwritten each time, and success clears it.
bool LinuxDrive::Command(const uint8_t* cdb, int cdbLength, uint8_t* data, int dataLength, bool toDevice) {
  const int fd = Open();
  if (fd < 0) {
    // No command reached the drive, so there is no sense of its own to report; a plain "not ready"
    // stands in, and m_held or m_gone gives the cause.
    m_sense = {2, 0x04, 0x00};
    return false;
  }
  uint8_t sense[32] = {};
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.cmd_len = static_cast<unsigned char>(cdbLength);
  io.cmdp = const_cast<uint8_t*>(cdb);
  io.dxfer_direction = dataLength ? (toDevice ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV) : SG_DXFER_NONE;
  io.dxferp = data;
  io.dxfer_len = static_cast<unsigned>(dataLength);
  io.sbp = sense;
  io.mx_sb_len = sizeof(sense);
  // In milliseconds: a command may take up to 30 seconds.
  io.timeout = 30000;
  const int rc = ::ioctl(fd, SG_IO, &io);
  ::close(fd);
  if (rc < 0) {
    m_sense = {2, 0x04, 0x00};
    return false;
  }
  // A successful ioctl means just that the request was carried out; the drive's own refusal shows
  // in the info bits.
  if ((io.info & SG_INFO_OK_MASK) != SG_INFO_OK) {
    m_sense = {static_cast<uint8_t>(sense[2] & 0x0F), sense[12], sense[13]};
    return false;
  }
  m_sense = {};
  return true;
}

bool LinuxDrive::TestUnitReady() {
  // Comes before any open: while xorriso erases, the drive is reported as busy with a running
  // operation and is left alone.
  if (PollBlank(nullptr) == BlankState::Running) {
    m_sense = {2, 0x04, 0x07};
    return false;
  }
  const int fd = Open();
  if (fd < 0) {
    // A drive another program holds, or one no longer there, is not an empty tray.
    m_sense = m_held || m_gone ? SenseData{2, 0x04, 0x00} : SenseData{2, 0x3A, 0x00};
    return false;
  }
  const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
  ::close(fd);
  switch (status) {
    case CDS_DISC_OK:
      m_sense = {};
      return true;
    case CDS_TRAY_OPEN:
      m_sense = {2, 0x3A, 0x02};
      return false;
    case CDS_NO_DISC:
      m_sense = {2, 0x3A, 0x01};
      return false;
    // Covers a drive that is not ready, one that gives no information and a failed ioctl: all are
    // told as "becoming ready", not as an empty tray.
    default:
      m_sense = {2, 0x04, 0x01};
      return false;
  }
}

bool LinuxDrive::ReadDiscState(DiscState& state) {
  uint8_t config[8] = {};
  const uint8_t getConfiguration[10] = {0x46, 0x01, 0, 0, 0, 0, 0, 0, sizeof(config), 0};
  // Up to here the caller's state is untouched; a failure further down leaves it reset and partly
  // filled.
  if (!Command(getConfiguration, 10, config, sizeof(config), false)) return false;
  state = {};
  // The current profile is a big-endian pair: bytes 0x00 and 0x1B give 0x1B, DVD+R.
  state.kind = MediumFromProfile(config[6] << 8 | config[7]);
  if (state.kind == MediumKind::None) {
    // The command itself succeeded and cleared the sense, so "no medium" has to be set by hand for
    // LastSense to explain the false result.
    m_sense = {2, 0x3A, 0x00};
    return false;
  }
  uint8_t info[34] = {};
  const uint8_t readDiscInformation[10] = {0x51, 0, 0, 0, 0, 0, 0, 0, sizeof(info), 0};
  if (!Command(readDiscInformation, 10, info, sizeof(info), false)) return false;
  state.blank = (info[2] & 3) == 0;
  state.erasable = (info[2] & 0x10) != 0;
  uint8_t track[36] = {};
  const uint8_t readTrackInformation[10] = {0x52, 0x01, 0, 0, 0, 0xFF, 0, 0, sizeof(track), 0};
  // A refusal here does not fail the question: kind, blank and erasable still hold, and both
  // sector counts stay 0.
  if (Command(readTrackInformation, 10, track, sizeof(track), false)) {
    const uint32_t start = Be32(track + 8), free = Be32(track + 16);
    state.usedSectors = state.blank ? 0 : start;
    // The next writable track's start plus its free sectors: a start of 100,000 with 259,000 free
    // gives a capacity of 359,000, of which 100,000 are used.
    state.capacitySectors = start + free;
  }
  return true;
}

bool LinuxDrive::MoveTray(bool load) {
  const int fd = Open();
  // A drive held by another program fails to open, so its tray is not moved in the middle of a
  // write.
  if (fd < 0) return false;
  const bool ok = ::ioctl(fd, load ? CDROMCLOSETRAY : CDROMEJECT, 0) == 0;
  ::close(fd);
  return ok;
}

bool LinuxDrive::LockTray(bool lock) {
  const int fd = Open();
  if (fd < 0) return false;
  const bool ok = ::ioctl(fd, CDROM_LOCKDOOR, lock ? 1 : 0) == 0;
  ::close(fd);
  return ok;
}

bool LinuxDrive::StartBlank(bool full, std::string& error) {
  if (PollBlank(nullptr) == BlankState::Running) {
    error = "The recorder is busy.";
    return false;
  }
  const std::string program = FindTool("xorriso");
  if (program.empty()) {
    error = MissingToolMessage("xorriso");
    m_blank = BlankState::Failed;
    return false;
  }
  DiscState state;
  // The disc is asked before xorriso starts and takes the drive. If it gives no answer, CD-RW
  // stands in, which selects the ordinary "all" or "fast" modes.
  const MediumKind kind = ReadDiscState(state) ? state.kind : MediumKind::CdRw;
  m_blankError.clear();
  if (!m_blankRun.Start(XorrisoBlankArgs(program, m_identity.devicePath, full, kind), false, error)) {
    m_blank = BlankState::Failed;
    m_blankError = error;
    return false;
  }
  m_blank = BlankState::Running;
  m_blankDeadline = std::chrono::steady_clock::now() + (full ? kFullBlankLimit : kQuickBlankLimit);
  return true;
}

// The one place where a running blank becomes Done or Failed. Either result then stays, and is
// returned again, until the next StartBlank.
BlankState LinuxDrive::PollBlank(std::string* error) {
  if (m_blank == BlankState::Running) {
    if (m_blankRun.Ended(0)) {
      m_blank = m_blankRun.ExitCode() == 0 ? BlankState::Done : BlankState::Failed;
      if (m_blank == BlankState::Failed) m_blankError = m_blankRun.Failure();
    } else if (std::chrono::steady_clock::now() >= m_blankDeadline) {
      m_blankRun.Kill();
      m_blank = BlankState::Failed;
      m_blankError = "xorriso did not finish erasing the disc in time; it was ended.";
    }
  }
  // Text the caller already has in `error` is kept; the stored reason fills an empty string.
  if (m_blank == BlankState::Failed && error && error->empty())
    *error = m_blankError.empty() ? "xorriso could not erase the disc." : m_blankError;
  return m_blank;
}

bool LinuxDrive::BeginDataWrite(const DataWriteSetup& setup, std::string& error) {
  return m_programs.BeginDataWrite(setup, error);
}

bool LinuxDrive::WriteDataBlock(std::span<const uint8_t> data, std::string& error) {
  return m_programs.WriteDataBlock(data, error);
}

bool LinuxDrive::FinishDataWrite(std::string& error) {
  return m_programs.FinishDataWrite(error);
}

void LinuxDrive::AbortDataWrite() {
  // The program is ended first, because the disc is asked next and that needs the drive free for
  // an exclusive open.
  m_programs.AbortDataWrite();
  SettleStoppedWrite();
}

// ---- session-at-once Video-CD writing through cdrdao ----

void LinuxDrive::SetWritingMode(int mode) {
  m_programs.SetWritingMode(mode);
}

void LinuxDrive::SetCueSheet(std::span<const uint8_t> cueSheet) {
  m_programs.SetCueSheet(cueSheet);
}

bool LinuxDrive::Prepare(std::string& error) {
  return m_programs.Prepare(error);
}

bool LinuxDrive::Start(std::string& error) {
  return m_programs.Start(error);
}

bool LinuxDrive::Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) {
  return m_programs.Write(sectorsWritten, data, error);
}

void LinuxDrive::SetLeadoutStart(uint32_t sectors) {
  m_programs.SetLeadoutStart(sectors);
}

bool LinuxDrive::Finish(std::string& error) {
  return m_programs.Finish(error);
}

void LinuxDrive::Abort() {
  // Same order as in AbortDataWrite: end the program, then ask the disc whether it is still blank.
  m_programs.Abort();
  SettleStoppedWrite();
}

bool LinuxDrive::ReadAudioToc(AudioToc& toc) {
  // The same m_audio serves the table of contents and the sector reads, and its last error is what
  // LastAudioError returns.
  return m_audio.ReadToc(&CdioAudioSource::OpenDevice, m_identity.devicePath, toc);
}

bool LinuxDrive::ReadAudioSectors(uint32_t first, uint32_t count, uint8_t* out) {
  return m_audio.Read(&CdioAudioSource::OpenDevice, m_identity.devicePath, first, count, out);
}

}  // namespace pictavo::burn
