/*
 * Imitates a disc recorder in a folder: medium.txt holds the medium and its planned faults, and a
 * written stream is kept beside it. Queries and changes of the medium go through WithState, which
 * loads the file under a process-wide lock, settles a blank whose time is over, runs the caller's
 * step and saves when asked, so several drives on one folder see the same disc. A write goes from
 * its checks through blocks to a finish or an abort; the stream has a .part name until it is
 * whole, and then MarkWritten updates the medium. For a medium set to use programs, m_programs
 * does the writing instead.
 */
#include "modules/burn/VirtualDrive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace pictavo::burn {

namespace {

constexpr uint32_t kCdSectors = 359847;    // 80 minutes
constexpr uint32_t kDvdSectors = 2295104;  // single layer
constexpr size_t kSector = 2048;

// Every VirtualDrive of a process shares the folder's file: one lock keeps read-modify-write whole.
std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}

// Wall-clock time and not the steady clock, because the result is stored in medium.txt and must
// mean the same in another process.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string MediumPath(const std::string& folder) {
  return folder + "/medium.txt";
}

// Takes a whole decimal number and nothing else: "12x", an empty text and a value outside 64 bits
// fail and leave `value` alone. The empty text needs its own test, since strtoll gives 0 for it
// with nothing left over.
bool ParseInt(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end) return false;
  value = v;
  return true;
}

// The medium and the drive's pending blank, as the file keeps them.
struct FileState {
  VirtualMedium medium;
  int64_t erasingUntil = 0;  // wall-clock ms; 0 none
  bool eraseFull = false;
};

// Keys not named in the file keep their defaults, a repeated key takes its last value, and an
// unknown key is an error. After a failure `state` may be half filled and must not be used.
bool ReadStateFile(const std::string& path, FileState& state, std::string& error) {
  state = {};
  std::ifstream in(path);
  if (!in) return true;  // no file: an empty tray
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = "medium.txt line " + std::to_string(number) + ": no \"=\"";
      return false;
    }
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    int64_t n = 0;
    VirtualMedium& m = state.medium;
    bool ok = true;
    // In the branches below, `((field = value), true)` runs only after the checks before it have
    // passed, and yields true so that `ok` says whether the value was taken. Names with a slash
    // are refused because they are later appended to the folder path.
    if (key == "version")
      ok = ParseInt(value, n) && n == 1;
    else if (key == "medium")
      ok = ParseMediumName(value, m.kind);
    else if (key == "audio_image")
      ok = !value.empty() && value.find('/') == std::string::npos && ((m.audioImage = value), true);
    else if (key == "next_medium")
      ok = !value.empty() && value.find('/') == std::string::npos && ((m.nextMedium = value), true);
    else if (key == "hold_write")
      ok = !value.empty() && value.find('/') == std::string::npos && ((m.holdWrite = value), true);
    else if (key == "tray")
      ok = (value == "open" || value == "closed") && ((m.trayOpen = value == "open"), true);
    else if (ParseInt(value, n)) {
      // The limits are tested on the 64-bit number before it is narrowed, so a capacity of
      // 4294967296 is refused and does not become 0.
      if (key == "blank")
        m.blank = n != 0;
      else if (key == "capacity")
        ok = n >= 0 && n <= 0xFFFFFFFFll && ((m.capacitySectors = static_cast<uint32_t>(n)), true);
      else if (key == "used")
        ok = n >= 0 && n <= 0xFFFFFFFFll && ((m.usedSectors = static_cast<uint32_t>(n)), true);
      else if (key == "not_ready_polls")
        ok = n >= 0 && n < 1000000 && ((m.notReadyPolls = static_cast<int>(n)), true);
      else if (key == "erase_ms")
        ok = n >= 0 && n < 86400000 && ((m.eraseMilliseconds = static_cast<int>(n)), true);
      else if (key == "fail_at_sector")
        m.failAtSector = n;
      else if (key == "write_speed")
        ok = n > 0 && n < 1000000 && ((m.writeSpeedKBs = static_cast<uint32_t>(n)), true);
      else if (key == "fail_read_at_sector")
        m.failReadAtSector = n;
      else if (key == "fail_blank")
        m.failBlank = n != 0;
      else if (key == "fail_track_information")
        m.failTrackInformation = n != 0;
      else if (key == "programs")
        m.programs = n != 0;
      else if (key == "paced")
        m.paced = n != 0;
      else if (key == "erasing_until")
        state.erasingUntil = n;
      else if (key == "erasing_full")
        state.eraseFull = n != 0;
      else
        ok = false;
    } else
      ok = false;
    if (!ok) {
      error = "medium.txt line " + std::to_string(number) + ": bad \"" + key + "\"";
      return false;
    }
  }
  return true;
}

bool ReadState(const std::string& folder, FileState& state, std::string& error) {
  return ReadStateFile(MediumPath(folder), state, error);
}

// Each save rewrites the file from these fields alone: a key that ReadStateFile learns must be
// added here too or the next save drops it, and comments written by hand are lost.
bool WriteState(const std::string& folder, const FileState& state) {
  const VirtualMedium& m = state.medium;
  std::ostringstream out;
  out << "# Pictavo virtual recorder medium (modules/burn/README.md)\n"
      << "version=1\n"
      << "medium=" << MediumName(m.kind) << "\n"
      << "blank=" << (m.blank ? 1 : 0) << "\n"
      << "capacity=" << m.capacitySectors << "\n"
      << "used=" << m.usedSectors << "\n"
      << "tray=" << (m.trayOpen ? "open" : "closed") << "\n"
      << "not_ready_polls=" << m.notReadyPolls << "\n"
      << "erase_ms=" << m.eraseMilliseconds << "\n"
      << "fail_at_sector=" << m.failAtSector << "\n"
      << "fail_blank=" << (m.failBlank ? 1 : 0) << "\n"
      << "fail_track_information=" << (m.failTrackInformation ? 1 : 0) << "\n"
      << "write_speed=" << m.writeSpeedKBs << "\n"
      << "fail_read_at_sector=" << m.failReadAtSector << "\n";
  if (m.programs) out << "programs=1\n";
  if (m.paced) out << "paced=1\n";
  if (!m.audioImage.empty()) out << "audio_image=" << m.audioImage << "\n";
  if (!m.nextMedium.empty()) out << "next_medium=" << m.nextMedium << "\n";
  if (!m.holdWrite.empty()) out << "hold_write=" << m.holdWrite << "\n";
  if (state.erasingUntil)
    out << "erasing_until=" << state.erasingUntil << "\nerasing_full=" << state.eraseFull << "\n";
  // Replaced whole through a temporary file (another process never reads half a file); not
  // synced to the disk: the virtual medium needs no durability, and a sync per write would cost
  // more than the write itself.
  const std::string temp = MediumPath(folder) + ".tmp";
  FILE* file = std::fopen(temp.c_str(), "w");
  if (!file) return false;
  const std::string text = out.str();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose comes first in the test, so the file is closed whatever fwrite gave and a failed flush
  // counts as a failure. The rename is reached only with a complete temporary file.
  if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), MediumPath(folder).c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

uint32_t Capacity(const VirtualMedium& m) {
  if (m.capacitySectors) return m.capacitySectors;
  return IsDvd(m.kind) ? kDvdSectors : kCdSectors;
}

bool Writable(MediumKind kind) {
  return kind != MediumKind::None && kind != MediumKind::CdRom && kind != MediumKind::DvdRom &&
         kind != MediumKind::BdRom && kind != MediumKind::Other;
}

// A rewritable DVD written in place needs no blanking first.
bool Overwritable(MediumKind kind) {
  return kind == MediumKind::DvdPlusRw || kind == MediumKind::DvdMinusRwOverwrite;
}

}  // namespace

// Gives the medium as the file has it: a blank whose time is over is settled only in WithState, so
// the result may differ from what VirtualDrive::Medium returns.
bool ReadVirtualMedium(const std::string& folder, VirtualMedium& medium, std::string& error) {
  std::lock_guard<std::mutex> hold(FileLock());
  FileState state;
  if (!ReadState(folder, state, error)) return false;
  medium = state.medium;
  return true;
}

// Starts from an empty FileState, so putting in a medium also drops a pending blank.
bool WriteVirtualMedium(const std::string& folder, const VirtualMedium& medium) {
  std::lock_guard<std::mutex> hold(FileLock());
  FileState state;
  state.medium = medium;
  return WriteState(folder, state);
}

VirtualDrive::VirtualDrive(std::string folder, int number)
    : m_folder(std::move(folder)), m_number(number), m_programs(m_folder) {}

VirtualDrive::VirtualDrive(std::string folder, const VirtualMedium& medium)
    : m_folder(std::move(folder)), m_programs(m_folder) {
  WriteVirtualMedium(m_folder, medium);
}

VirtualDrive::~VirtualDrive() {
  AbortDataWrite();
}

// Loads the file, ends a blank whose time has come, and hands the state to `change`; saves it when
// `change` says so. A damaged file reads as an empty tray.
template <class Change>
static auto WithState(const std::string& folder, Change change) {
  // Held until the save is done. The lock is not recursive, so `change` must not call Medium,
  // MarkWritten or anything else that comes through here. Finish calls MarkWritten while it holds
  // m_lock, so the order is m_lock, then this one, and `change` must not take m_lock.
  std::lock_guard<std::mutex> hold(FileLock());
  FileState state;
  std::string error;
  if (!ReadState(folder, state, error)) state = {};
  bool save = false;
  // A blank runs without a thread: it ends at the first access after its time. Started at 10000 ms
  // with erase_ms=500, it is pending up to 10499 and settled by the next call from 10500 on. With
  // fail_blank the disc keeps its content.
  if (state.erasingUntil && NowMs() >= state.erasingUntil) {
    state.erasingUntil = 0;
    if (!state.medium.failBlank) {
      state.medium.blank = true;
      state.medium.usedSectors = 0;
    }
    save = true;
  }
  auto result = change(state, save);
  if (save) WriteState(folder, state);
  return result;
}

VirtualMedium VirtualDrive::Medium() const {
  return WithState(m_folder, [](FileState& s, bool&) { return s.medium; });
}

void VirtualDrive::SetMedium(const VirtualMedium& medium) {
  WriteVirtualMedium(m_folder, medium);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the format came as a CFormatText
// Opens and closes the log for each line, so a line is complete for a reader when the call
// returns. A log that cannot be opened is ignored. This must not take m_lock, as LockTray and
// others log while they hold it.
void VirtualDrive::LogValues(CFormatText format, ...) {
  FILE* log = std::fopen(LogPath().c_str(), "a");
  if (!log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format.GetText(), args);
  va_end(args);
  std::fputc('\n', log);
  std::fclose(log);
}
#pragma GCC diagnostic pop

std::string VirtualDrive::Name() const {
  return m_number > 1 ? "Virtual recorder " + std::to_string(m_number) : "Virtual recorder";
}

DriveIdentity VirtualDrive::Identity() const {
  return {m_folder, "PICTAVO", Name(), "1.0"};
}

SenseData VirtualDrive::LastSense() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_sense;
}

bool VirtualDrive::HeldElsewhere() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_held;
}

bool VirtualDrive::Gone() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_gone;
}

// Asks first whether the folder is still there, then, only for a medium used through programs,
// whether the device is held elsewhere. The answers are kept for HeldElsewhere and Gone. The sense
// is set only on a refusal; otherwise the caller sets its own.
bool VirtualDrive::Held() {
  std::error_code error;
  const bool gone = !std::filesystem::is_directory(m_folder, error);
  const bool programs = !gone && WithState(m_folder, [](FileState& s, bool&) { return s.medium.programs; });
  const bool held = programs && DeviceHeldElsewhere(m_folder);
  std::lock_guard<std::mutex> hold(m_lock);
  m_held = held;
  m_gone = gone;
  if (held || gone) m_sense = {2, 0x04, 0x00};  // not ready, cause not reportable
  return held || gone;
}

// The first matching cause gives the sense, so an open tray hides a pending blank. With
// not_ready_polls=2 two calls answer "becoming ready", each saving the lower count, and the third
// succeeds.
bool VirtualDrive::TestUnitReady() {
  if (Held()) return false;
  SenseData sense;
  const bool ready = WithState(m_folder, [&](FileState& s, bool& save) {
    if (s.medium.trayOpen)
      sense = {2, 0x3A, 0x02};
    else if (s.medium.kind == MediumKind::None)
      sense = {2, 0x3A, 0x01};
    else if (s.erasingUntil)
      sense = {2, 0x04, 0x07};  // operation in progress
    else if (s.medium.notReadyPolls > 0) {
      --s.medium.notReadyPolls;
      save = true;
      sense = {2, 0x04, 0x01};  // becoming ready
    } else
      return true;
    return false;
  });
  std::lock_guard<std::mutex> hold(m_lock);
  m_sense = ready ? SenseData{} : sense;
  return ready;
}

// Unlike TestUnitReady this does not count not_ready_polls down, so a caller has to poll that one
// until it succeeds before the state can be read.
bool VirtualDrive::ReadDiscState(DiscState& state) {
  if (Held()) return false;
  SenseData sense;
  const bool ok = WithState(m_folder, [&](FileState& s, bool&) {
    const VirtualMedium& m = s.medium;
    if (m.trayOpen || m.kind == MediumKind::None) {
      sense = {2, 0x3A, static_cast<uint8_t>(m.trayOpen ? 2 : 1)};
      return false;
    }
    if (s.erasingUntil || m.notReadyPolls > 0) {
      sense = {2, 0x04, 0x01};
      return false;
    }
    state.kind = m.kind;
    state.blank = m.blank;
    state.erasable = IsRewritable(m.kind);
    state.capacitySectors = Capacity(m);
    state.usedSectors = m.blank ? 0 : m.usedSectors;
    return true;
  });
  std::lock_guard<std::mutex> hold(m_lock);
  m_sense = ok ? SenseData{} : sense;
  return ok;
}

bool VirtualDrive::ReadTrackInformation(uint32_t& freeSectors) {
  bool refused = false;
  WithState(m_folder, [&](FileState& s, bool&) { return refused = s.medium.failTrackInformation; });
  if (refused) {
    Log("track information refused");
    std::lock_guard<std::mutex> hold(m_lock);
    m_sense = {5, 0x24, 0x00};  // invalid field in the command
    return false;
  }
  return Drive::ReadTrackInformation(freeSectors);
}

bool VirtualDrive::MoveTray(bool load) {
  if (Held()) {
    Log("%s refused: the device is held elsewhere", load ? "load" : "eject");
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!load && m_locked) {
      m_sense = {5, 0x53, 0x02};  // medium removal prevented
      Log("eject refused (locked)");
      return false;
    }
  }
  Log("%s", load ? "load" : "eject");
  return WithState(m_folder, [&](FileState& s, bool& save) {
    s.medium.trayOpen = !load;
    save = true;
    if (load || s.medium.nextMedium.empty()) return true;
    // The user takes the disc out and puts the next one in: the taken disc keeps its stream as
    // "recorded.<n>.bin", the first free n from 1.
    FileState next;
    std::string error;
    // On a bad file the tray stays open with the old disc in the state, and the eject still counts
    // as done.
    if (!ReadStateFile(m_folder + "/" + s.medium.nextMedium, next, error)) {
      Log("next medium %s refused: %s", s.medium.nextMedium.c_str(), error.c_str());
      return true;
    }
    std::error_code ec;
    if (std::filesystem::exists(RecordedPath(), ec)) {
      int n = 1;
      while (std::filesystem::exists(m_folder + "/recorded." + std::to_string(n) + ".bin", ec)) ++n;
      std::filesystem::rename(RecordedPath(), m_folder + "/recorded." + std::to_string(n) + ".bin", ec);
    }
    Log("next medium %s", s.medium.nextMedium.c_str());
    // The new file's state replaces everything, its own next_medium included, so discs can be
    // chained. The name is logged before this because the old state goes here.
    s = next;
    s.medium.trayOpen = false;
    return true;
  });
}

uint32_t VirtualDrive::HighestWriteSpeed() const {
  return WithState(m_folder, [](FileState& s, bool&) { return s.medium.writeSpeedKBs; });
}

bool VirtualDrive::LockTray(bool lock) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Kept in this object and not in medium.txt: it binds neither another drive on the same folder
  // nor a later process.
  m_locked = lock;
  Log("%s", lock ? "lock" : "unlock");
  return true;
}

bool VirtualDrive::StartBlank(bool full, std::string& error) {
  Log("blank %s", full ? "full" : "quick");
  const bool started = WithState(m_folder, [&](FileState& s, bool& save) {
    if (s.medium.trayOpen || s.medium.kind == MediumKind::None) {
      error = "No medium is present.";
      return false;
    }
    if (!IsRewritable(s.medium.kind)) {
      error = std::string("A ") + MediumName(s.medium.kind) + " cannot be erased.";
      return false;
    }
    if (s.erasingUntil) {
      error = "The recorder is busy.";
      return false;
    }
    // Only the end time is set; the disc changes when WithState finds it passed.
    s.erasingUntil = NowMs() + s.medium.eraseMilliseconds;
    s.eraseFull = full;
    save = true;
    return true;
  });
  std::lock_guard<std::mutex> hold(m_lock);
  m_blank = started ? BlankState::Running : BlankState::Failed;
  return started;
}

BlankState VirtualDrive::PollBlank(std::string* error) {
  const auto [erasing, failBlank] = WithState(
      m_folder, [](FileState& s, bool&) { return std::pair(s.erasingUntil != 0, s.medium.failBlank); });
  std::lock_guard<std::mutex> hold(m_lock);
  // Running ends when the file no longer shows a pending blank, whichever drive object settled it.
  // Done or Failed then stays until the next StartBlank.
  if (m_blank == BlankState::Running && !erasing) m_blank = failBlank ? BlankState::Failed : BlankState::Done;
  if (m_blank == BlankState::Failed && error) *error = "The virtual recorder could not erase the disc.";
  return m_blank;
}

// ---- session-at-once writing (Video CD) ----

bool VirtualDrive::TakesRawSectors() const {
  return !WithState(m_folder, [](FileState& s, bool&) { return s.medium.programs; });
}

void VirtualDrive::SetWritingMode(int mode) {
  Log("mode %d", mode);
  m_programs.SetWritingMode(mode);
}

void VirtualDrive::SetWriteSetup(const CdWriteSetup& setup) {
  Log("setup%s speed %d", setup.simulate ? " simulate" : "", setup.speed);
  m_cdSetup = setup;
  // Both sides get the setup, since Prepare decides only later which of them writes.
  m_programs.SetWriteSetup(setup);
}

void VirtualDrive::SetCueSheet(std::span<const uint8_t> cueSheet) {
  std::string line = "cue";
  char hex[4];
  for (uint8_t b : cueSheet) {
    std::snprintf(hex, sizeof(hex), " %02X", b);
    line += hex;
  }
  Log("%s", line.c_str());
  m_programs.SetCueSheet(cueSheet);
}

// `dao` refuses DVDs, which only the data write takes. A used DVD+RW passes the last test because
// it is written in place; a used CD-RW fails it until it has been blanked.
bool VirtualDrive::CheckWritable(std::string& error, bool dao) {
  return WithState(m_folder, [&](FileState& s, bool&) {
    const VirtualMedium& m = s.medium;
    if (m.trayOpen || m.kind == MediumKind::None) {
      error = "No medium is present.";
      return false;
    }
    if (s.erasingUntil || m.notReadyPolls > 0) {
      error = "The recorder is not ready.";
      return false;
    }
    if (!Writable(m.kind) || (dao && IsDvd(m.kind))) {
      error = std::string("The medium (") + MediumName(m.kind) + ") cannot be written here.";
      return false;
    }
    if (!m.blank && !Overwritable(m.kind)) {
      error = std::string("The ") + MediumName(m.kind) + " is not blank.";
      return false;
    }
    return true;
  });
}

bool VirtualDrive::Prepare(std::string& error) {
  Log("prepare");
  if (!CheckWritable(error, true)) return false;
  // Fixes the route for the whole write: Start, Write, Finish and Abort follow this flag and do
  // not ask for the route again.
  m_viaPrograms = !TakesRawSectors();
  return !m_viaPrograms || m_programs.Prepare(error);
}

bool VirtualDrive::Start(std::string& error) {
  Log("start");
  if (m_viaPrograms) return m_programs.Start(error);
  const VirtualMedium medium = Medium();
  StartPace(medium.paced, medium.writeSpeedKBs);
  std::lock_guard<std::mutex> hold(m_lock);
  // Taken once here, so a change of medium.txt during the write does not move the planned failure.
  m_failAt = medium.failAtSector;
  if (m_stream) std::fclose(m_stream);
  m_stream = std::fopen((RecordedPath() + ".part").c_str(), "wb");
  m_written = 0;
  m_data = {};
  if (!m_stream) error = "The virtual recorder cannot keep its stream.";
  if (m_stream && !m_cdSetup.simulate) NoteDiscWrite();
  return m_stream != nullptr;
}

bool VirtualDrive::Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) {
  Log("write %u %zu", sectorsWritten, data.size());
  if (m_viaPrograms) return m_programs.Write(sectorsWritten, data, error);
  std::unique_lock<std::mutex> hold(m_lock);
  const int64_t failAt = m_failAt;
  // The block covers sectors first to last - 1. With 23520 bytes written and 23520 more, these are
  // 10 to 19, so fail_at_sector=15 fails here and 20 in the next block.
  const uint64_t first = m_written / 2352, last = (m_written + data.size()) / 2352;
  // The planned failure is tested before fwrite, so nothing of the failing block reaches the
  // stream.
  if (!m_stream ||
      (failAt >= 0 && static_cast<uint64_t>(failAt) >= first && static_cast<uint64_t>(failAt) < last) ||
      std::fwrite(data.data(), 1, data.size(), m_stream) != data.size()) {
    const bool atFailing =
        failAt >= 0 && static_cast<uint64_t>(failAt) >= first && static_cast<uint64_t>(failAt) < last;
    m_failedSector = atFailing ? static_cast<uint64_t>(failAt) : first;
    error = "The virtual recorder failed to write at sector " + std::to_string(m_failedSector) + ".";
    return false;
  }
  m_written += data.size();
  // Pace may sleep, and LastSense, Abort and others must get the lock meanwhile.
  hold.unlock();
  Pace();
  return true;
}

std::optional<uint32_t> VirtualDrive::FailedSector(uint32_t) const {
  if (m_viaPrograms) return m_programs.FailedSector();
  std::lock_guard<std::mutex> hold(m_lock);
  return static_cast<uint32_t>(m_failedSector);
}

void VirtualDrive::SetLeadoutStart(uint32_t sectors) {
  Log("leadout %u", sectors);
  m_leadout = sectors;
}

bool VirtualDrive::Finish(std::string& error) {
  Log("finish");
  if (m_viaPrograms) {
    if (!m_programs.Finish(error)) return false;
    // The stream went through the programs and m_written did not count it, so the lead-out start
    // serves as the used size.
    if (!m_cdSetup.simulate) MarkWritten(m_leadout);
    return true;
  }
  std::lock_guard<std::mutex> hold(m_lock);
  const bool closed = m_stream && std::fclose(m_stream) == 0;
  m_stream = nullptr;
  std::error_code ec;
  // A simulation went through the whole write and leaves the disc as it was.
  if (closed && m_cdSetup.simulate) {
    std::filesystem::remove(RecordedPath() + ".part", ec);
    Log("finish simulated");
    return true;
  }
  // The comma expression runs the rename and then tests its error code; with a stream that did not
  // close, the rename is skipped.
  if (!closed || (std::filesystem::rename(RecordedPath() + ".part", RecordedPath(), ec), ec)) {
    error = "The virtual recorder could not close the disc.";
    return false;
  }
  MarkWritten(static_cast<uint32_t>(m_written / 2352));
  return true;
}

// Stops the programs first, whichever route was chosen, then drops our stream with its .part file.
// A stream recorded earlier keeps its name and content.
void VirtualDrive::Abort() {
  Log("abort");
  m_programs.Abort();
  if (m_viaPrograms) SettleStoppedWrite();
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_stream) std::fclose(m_stream);
  m_stream = nullptr;
  std::remove((RecordedPath() + ".part").c_str());
}

// ---- data (ISO 9660) writing ----

bool VirtualDrive::BeginDataWrite(const DataWriteSetup& setup, std::string& error) {
  Log("data begin %u sectors%s speed %d%s", setup.sectors, setup.simulate ? " simulate" : "", setup.speedKBs,
      setup.padding ? " padding" : "");
  // The medium and the size are checked before the wait, the route and the stream, so a write
  // refused for either has opened and noted nothing.
  if (!CheckWritable(error, false)) return false;
  const VirtualMedium medium = Medium();
  const uint32_t capacity = Capacity(medium);
  const int64_t failAt = medium.failAtSector;
  if (setup.sectors > capacity) {
    error = "The stream (" + std::to_string(setup.sectors) + " sectors) does not fit on the medium (" +
            std::to_string(capacity) + " sectors).";
    return false;
  }
  if (!HoldWrite(error)) return false;
  m_viaPrograms = !TakesRawSectors();
  if (m_viaPrograms) {
    m_data = setup;
    return m_programs.BeginDataWrite(setup, error);
  }
  StartPace(medium.paced, medium.writeSpeedKBs);
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_stream) std::fclose(m_stream);
  m_stream = nullptr;
  m_data = setup;
  m_written = 0;
  m_failAt = failAt;
  // A simulation opens no stream here; WriteDataBlock then only counts and checks the bytes.
  if (!setup.simulate) {
    m_stream = std::fopen((RecordedPath() + ".part").c_str(), "wb");
    if (!m_stream) {
      error = "The virtual recorder cannot keep its stream.";
      return false;
    }
    NoteDiscWrite();
  }
  return true;
}

bool VirtualDrive::WriteDataBlock(std::span<const uint8_t> data, std::string& error) {
  if (m_viaPrograms) return m_programs.WriteDataBlock(data, error);
  std::unique_lock<std::mutex> hold(m_lock);
  const int64_t failAt = m_failAt;
  // `end` is rounded up so that a partly filled last sector counts: 3000 bytes from 0 cover
  // sectors 0 and 1, as (3000 + 2047) / 2048 is 2.
  const uint64_t first = m_written / kSector, end = (m_written + data.size() + kSector - 1) / kSector;
  if (failAt >= 0 && static_cast<uint64_t>(failAt) >= first && static_cast<uint64_t>(failAt) < end) {
    error = "Write error at sector " + std::to_string(failAt) + ".";
    return false;
  }
  // Tested before the bytes are kept, so the stream never exceeds the announced size: with 10
  // sectors the limit is 20480 bytes.
  if (m_written + data.size() > uint64_t{m_data.sectors} * kSector) {
    error = "The stream is longer than announced.";
    return false;
  }
  if (m_stream && std::fwrite(data.data(), 1, data.size(), m_stream) != data.size()) {
    error = "The virtual recorder failed to keep the stream.";
    return false;
  }
  m_written += data.size();
  hold.unlock();
  Pace();
  return true;
}

bool VirtualDrive::FinishDataWrite(std::string& error) {
  if (m_viaPrograms) {
    const bool ok = m_programs.FinishDataWrite(error);
    Log("%s", ok ? "data finish" : "data failed");
    if (ok && !m_data.simulate) MarkWritten(m_data.sectors);
    return ok;
  }
  std::unique_lock<std::mutex> hold(m_lock);
  const bool simulate = m_data.simulate;
  const uint64_t written = m_written;
  bool ok = true;
  // The stream must match the announced size to the byte; the text rounds down, so 20000 of 20480
  // bytes read as 9 of 10 sectors.
  if (written != uint64_t{m_data.sectors} * kSector) {
    error = "The stream ended after " + std::to_string(written / kSector) + " of " +
            std::to_string(m_data.sectors) + " sectors.";
    ok = false;
  }
  if (m_stream && std::fclose(m_stream) != 0) ok = false;
  m_stream = nullptr;
  std::error_code ec;
  if (ok && !simulate) std::filesystem::rename(RecordedPath() + ".part", RecordedPath(), ec);
  if (!ok || ec) {
    std::remove((RecordedPath() + ".part").c_str());
    if (error.empty()) error = "The virtual recorder could not close the disc.";
    hold.unlock();
    Log("data failed");
    return false;
  }
  hold.unlock();
  Log("data finish %llu bytes%s", static_cast<unsigned long long>(written), simulate ? " simulated" : "");
  if (!simulate) MarkWritten(static_cast<uint32_t>(written / kSector));
  return true;
}

void VirtualDrive::AbortDataWrite() {
  m_programs.AbortDataWrite();
  if (m_viaPrograms) SettleStoppedWrite();
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_stream) return;
  std::fclose(m_stream);
  m_stream = nullptr;
  std::remove((RecordedPath() + ".part").c_str());
}

// Takes no lock here, so another thread can call it while the writer sleeps in Pace or HoldWrite;
// both look at the flag about every 20 ms. StartPace clears it for the next write.
void VirtualDrive::Interrupt() {
  m_interrupted = true;
  m_programs.Interrupt();
}

void VirtualDrive::SetStopCheck(std::function<bool()> stopped) {
  // Copied before the move below; the other way round this member could be left empty.
  m_stopped = stopped;
  m_programs.SetStopCheck(std::move(stopped));
}

bool VirtualDrive::HoldWrite(std::string& error) {
  const std::string hold = Medium().holdWrite;
  if (hold.empty()) return true;
  Log("write held until %s", hold.c_str());
  std::error_code looked;
  // Looks every 20 ms for the named file, without a time limit. The error code keeps exists from
  // throwing, and a failed look counts as not there yet.
  while (!std::filesystem::exists(m_folder + "/" + hold, looked)) {
    if (m_interrupted || (m_stopped && m_stopped())) {
      Log("held write stopped");
      error = "The write was stopped before it began.";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Log("write released");
  return true;
}

void VirtualDrive::StartPace(bool paced, uint32_t speedKBs) {
  m_paceKBs = paced ? speedKBs : 0;
  m_paceStart = std::chrono::steady_clock::now();
  m_interrupted = false;
}

void VirtualDrive::Pace() {
  if (m_paceKBs == 0) return;
  // The due time follows from the total since the start and not from the last block, so a late
  // block is made up for. At 1000 kB/s, 1024000 bytes are due after 1000000 microseconds.
  const auto due =
      m_paceStart + std::chrono::microseconds(m_written * 1000000 / (uint64_t{m_paceKBs} * 1024));
  for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now()) {
    if (m_interrupted || (m_stopped && m_stopped())) return;
    // Short naps let a stop through; the rest of the wait is then dropped and the block still
    // counts as written.
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(due - now, std::chrono::milliseconds(20)));
  }
}

// Reached only after a whole, real write: the stream has been renamed or the programs have
// finished, and a simulation never comes here.
void VirtualDrive::MarkWritten(uint32_t sectors) {
  ForgetDiscWrites();  // the disc is whole
  WithState(m_folder, [&](FileState& s, bool& save) {
    s.medium.blank = false;
    s.medium.usedSectors = sectors;
    save = true;
    return true;
  });
}

// An empty path means a refusal whose reason is already set in m_audio. `medium` is filled even
// then, so the caller works on the same snapshot and need not read the file twice.
std::string VirtualDrive::AudioImagePath(VirtualMedium* medium) {
  const VirtualMedium m = Medium();
  if (medium) *medium = m;
  if (m.trayOpen || m.kind == MediumKind::None) {
    m_audio.Fail("No medium is present.");
    return "";
  }
  if (m.audioImage.empty() || IsDvd(m.kind)) {
    m_audio.Fail("The disc is no audio CD.");
    return "";
  }
  return m_folder + "/" + m.audioImage;
}

bool VirtualDrive::ReadAudioToc(AudioToc& toc) {
  const std::string cue = AudioImagePath();
  if (cue.empty()) {
    m_audio.Close();
    return false;
  }
  return m_audio.ReadToc(&CdioAudioSource::OpenCue, cue, toc);
}

bool VirtualDrive::ReadAudioSectors(uint32_t first, uint32_t count, uint8_t* out) {
  VirtualMedium m;
  const std::string cue = AudioImagePath(&m);
  if (cue.empty()) return false;
  // Sectors first to first + count - 1 are tested: for 100 and 10, a fail_read_at_sector of 109
  // fails and 110 does not. The cast keeps the sum from wrapping in 32 bits, and a negative value
  // never matches.
  if (m.failReadAtSector >= first && m.failReadAtSector < static_cast<int64_t>(first) + count) {
    m_audio.Fail("Sector " + std::to_string(m.failReadAtSector) + " could not be read.");
    return false;
  }
  return m_audio.Read(&CdioAudioSource::OpenCue, cue, first, count, out);
}

}  // namespace pictavo::burn
