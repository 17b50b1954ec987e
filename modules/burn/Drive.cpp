/*
 * Translates between medium kinds, MMC profile numbers and names, finds the external burning
 * tools, and words the recorder's error messages. It also remembers, for the whole process,
 * whether a disc write has begun. NoteDiscWrite sets that mark, and after a stop
 * SettleStoppedWrite asks the drive for the disc's state and either clears the mark, leaves it, or
 * adds that the outcome is unsure.
 */
#include "modules/burn/Drive.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "modules/log/Log.h"

namespace pictavo::burn {

namespace {

struct MediumRow {
  MediumKind kind;
  int profile;
  const char* name;
};

// Each kind, profile and name stands here once, so the lookups below can take the first match in
// either direction. A new medium needs its row here, or its kind reads as profile 0, the same as
// no disc.
constexpr MediumRow kMedia[] = {
    {MediumKind::None, 0, "none"},
    {MediumKind::CdRom, 0x08, "CD-ROM"},
    {MediumKind::CdR, 0x09, "CD-R"},
    {MediumKind::CdRw, 0x0A, "CD-RW"},
    {MediumKind::DvdRom, 0x10, "DVD-ROM"},
    {MediumKind::DvdMinusR, 0x11, "DVD-R"},
    {MediumKind::DvdMinusRwOverwrite, 0x13, "DVD-RW"},
    {MediumKind::DvdMinusRwSequential, 0x14, "DVD-RW-SEQ"},
    {MediumKind::DvdPlusRw, 0x1A, "DVD+RW"},
    {MediumKind::DvdPlusR, 0x1B, "DVD+R"},
    {MediumKind::DvdRam, 0x12, "DVD-RAM"},
    {MediumKind::BdRom, 0x40, "BD-ROM"},
    {MediumKind::BdRSequential, 0x41, "BD-R"},
    {MediumKind::BdRRandom, 0x42, "BD-R-RRM"},
    {MediumKind::BdRe, 0x43, "BD-RE"},
    {MediumKind::Other, 0xFFFF, "other"},
};

}  // namespace

int MmcProfile(MediumKind kind) {
  for (const MediumRow& row : kMedia)
    if (row.kind == kind) return row.profile;
  return 0;
}

MediumKind MediumFromProfile(int profile) {
  for (const MediumRow& row : kMedia)
    if (row.profile == profile) return row.kind;
  // A disc is there, of a kind newer or rarer than these: no empty tray.
  return MediumKind::Other;
}

bool IsRewritable(MediumKind kind) {
  return kind == MediumKind::CdRw || kind == MediumKind::DvdMinusRwOverwrite ||
         kind == MediumKind::DvdMinusRwSequential || kind == MediumKind::DvdPlusRw ||
         kind == MediumKind::DvdRam || kind == MediumKind::BdRe;
}

// True from profile 0x10 up, which takes in the BD kinds (0x40 to 0x43) and Other (0xFFFF) too.
// The CD kinds (0x08 to 0x0A) and None (0) fall below.
bool IsDvd(MediumKind kind) {
  return MmcProfile(kind) >= 0x10;
}

const char* MediumName(MediumKind kind) {
  for (const MediumRow& row : kMedia)
    if (row.kind == kind) return row.name;
  return "none";
}

// Ignores case, so "dvd+rw" gives DvdPlusRw. An unknown name leaves `kind` as it was.
bool ParseMediumName(const std::string& name, MediumKind& kind) {
  for (const MediumRow& row : kMedia)
    if (strcasecmp(row.name, name.c_str()) == 0) {
      kind = row.kind;
      return true;
    }
  return false;
}

const char* PackageOfTool(const std::string& tool) {
  if (tool == "xorriso") return "xorriso";
  if (tool == "cdrdao") return "cdrdao";
  if (tool == "genisoimage") return "genisoimage";
  return "";
}

std::string FindTool(const std::string& tool) {
  std::string variable = "PICTAVO_";
  for (char c : tool) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A variable such as PICTAVO_XORRISO decides alone when it is set and not empty: if its file
  // cannot be executed the tool counts as missing, and the folders below are not tried.
  if (const char* named = std::getenv(variable.c_str()); named && *named)
    return ::access(named, X_OK) == 0 ? named : "";
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string path = std::string(folder) + "/" + tool;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

bool DeviceHeldElsewhere(const std::string& device) {
  // On a block device O_EXCL without O_CREAT fails with EBUSY while the system or another
  // exclusive opener holds it. O_NONBLOCK lets the open succeed with no disc in the tray.
  const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_EXCL | O_CLOEXEC);
  // Other failures, such as a missing device or no permission, do not count as held. On success
  // the descriptor is closed at once, or this check would itself keep the drive busy.
  if (fd < 0) return errno == EBUSY;
  ::close(fd);
  return false;
}

std::string RecorderBusyText(const std::string& device) {
  return "The recorder " + device + " is busy: another program is using it.";
}

std::string MissingToolMessage(const std::string& tool) {
  return tool + " is not installed (Debian package " + PackageOfTool(tool) + ").";
}

namespace {
// Shared by all drives and threads of the process, not kept per Drive.
std::atomic<bool> g_discWriteBegun{false};
std::atomic<bool> g_discWriteUnsure{false};
}  // namespace

std::string WriteStartFailedText(const std::string& why) {
  return "The recorder could not start writing: " + why;
}

std::string WriteFailedAtSectorText(uint64_t sector, const std::string& why) {
  return "Writing to the recorder failed at sector " + std::to_string(sector) + ": " + why;
}

// Names a sector only when the drive can tell one: with 1234 the text reads "failed at sector
// 1234", otherwise it gives just the reason.
std::string DataWriteFailedText(const Drive& drive, uint64_t handed, const std::string& why) {
  if (!drive.DataWriteBegun()) return WriteStartFailedText(why);
  const std::optional<uint64_t> sector = drive.DataFailedSector(handed);
  return sector ? WriteFailedAtSectorText(*sector, why) : "Writing to the recorder failed: " + why;
}

std::string CloseFailedText(const std::string& why) {
  return "Closing the disc failed: " + why;
}

// A new write drops the doubt left by an earlier one.
void NoteDiscWrite() {
  g_discWriteBegun = true;
  g_discWriteUnsure = false;
}

bool DiscWriteBegun() {
  return g_discWriteBegun;
}

bool DiscWriteUnsure() {
  return g_discWriteBegun && g_discWriteUnsure;
}

void ForgetDiscWrites() {
  g_discWriteBegun = false;
  g_discWriteUnsure = false;
}

// A disc that can be read and is not blank changes nothing, so DiscWriteBegun stays true. An
// unreadable state keeps that mark too and adds the doubt; only a blank disc clears both.
void Drive::SettleStoppedWrite() {
  if (!DiscWriteBegun()) return;
  DiscState state;
  if (!ReadDiscState(state)) {
    g_discWriteUnsure = true;
    WriteLog("The write was stopped; the recorder cannot tell whether anything reached the disc.");
  } else if (state.blank) {
    ForgetDiscWrites();
    WriteLog("The write was stopped before anything reached the disc: it is still blank.");
  }
}

bool Drive::ReadTrackInformation(uint32_t& freeSectors) {
  DiscState state;
  if (!ReadDiscState(state)) return false;
  // The subtraction is capped so it cannot wrap: capacity 1000 with 300 used gives 700, and with
  // 1200 used gives 0.
  freeSectors = state.capacitySectors - std::min(state.capacitySectors, state.usedSectors);
  return true;
}

// Drive itself reads no audio: this and the sector read below fail and leave the caller's output
// untouched.
bool Drive::ReadAudioToc(AudioToc&) {
  return false;
}

bool Drive::ReadAudioSectors(uint32_t, uint32_t, uint8_t*) {
  return false;
}

}  // namespace pictavo::burn
