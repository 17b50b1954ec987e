// The device layer: one optical recorder as every burning engine of the program sees it (the
// maker's engine `CBurnEngine`, our StarBurn library). A drive answers disc-state questions, moves
// its tray, blanks rewritable media and writes a data (ISO 9660) stream; as a `Recorder` it also
// takes session-at-once Video-CD writes. Drives are /dev/sr* (`LinuxDrive`) or the virtual
// recorder of tests and scripts (`VirtualDrive`).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modules/burn/CdioAudio.h"
#include "modules/burn/Recorder.h"

namespace pictavo::burn {

// What the tray holds.
enum class MediumKind {
  None,
  CdRom,
  CdR,
  CdRw,
  DvdRom,
  DvdMinusR,
  DvdMinusRwSequential,
  DvdMinusRwOverwrite,
  DvdPlusR,
  DvdPlusRw,
  DvdRam,
  BdRom,
  BdRSequential,
  BdRRandom,
  BdRe,
  Other,  // a disc whose profile this program does not know: none it writes
};

// MMC profile of a medium (0 for none): 0x08 CD-ROM, 0x09 CD-R, 0x0A CD-RW, 0x10 DVD-ROM,
// 0x11 DVD-R, 0x12 DVD-RAM, 0x13 DVD-RW restricted overwrite, 0x14 DVD-RW sequential, 0x1A DVD+RW,
// 0x1B DVD+R, 0x40 BD-ROM, 0x41 BD-R sequential, 0x42 BD-R random, 0x43 BD-RE; 0xFFFF for Other.
int MmcProfile(MediumKind kind);
// The kind of a reported profile: None for 0 (no disc), Other for one not in the list above.
MediumKind MediumFromProfile(int profile);
bool IsRewritable(MediumKind kind);
// A DVD or a later medium (Blu-ray, or one not known): no CD, addressed by block number.
bool IsDvd(MediumKind kind);
// Short name ("CD-RW", "DVD+R", "none") for logs and the virtual recorder's file.
const char* MediumName(MediumKind kind);
// Parses a MediumName (case-insensitive); false for an unknown name.
bool ParseMediumName(const std::string& name, MediumKind& kind);

struct DriveIdentity {
  std::string devicePath;  // "/dev/sr0"; the virtual recorder's folder for the virtual one
  std::string vendor;
  std::string product;
  std::string revision;
};

// The disc as READ DISC INFORMATION and READ CAPACITY tell it.
struct DiscState {
  MediumKind kind = MediumKind::None;
  bool blank = false;
  bool erasable = false;
  uint32_t capacitySectors = 0;  // 2,048-byte sectors the medium holds when blank
  uint32_t usedSectors = 0;      // sectors already written
};

// Fixed-format sense data of the last failed command (key, ASC, ASCQ); 2/3A/00 = no medium.
struct SenseData {
  uint8_t key = 0;
  uint8_t asc = 0;
  uint8_t ascq = 0;
};

enum class BlankState { Idle, Running, Done, Failed };

struct DataWriteSetup {
  uint32_t sectors = 0;  // 2,048-byte sectors the stream will carry
  bool simulate = false;
  int speedKBs = 0;  // 0 or 65535: the drive's maximum
  bool padding = false;
};

class Drive;

// A failed data write's reason with the stage it failed in, the drive's words after it: the same
// words on every road that writes a data disc.
std::string WriteStartFailedText(const std::string& why);
std::string WriteFailedAtSectorText(uint64_t sector, const std::string& why);
// A failed data write in its stage: refused before it began, or failed at the sector the drive
// named (none when it named none). `handed` is what the drive was given.
std::string DataWriteFailedText(const Drive& drive, uint64_t handed, const std::string& why);
std::string CloseFailedText(const std::string& why);

class Drive : public Recorder {
 public:
  ~Drive() override = default;

  virtual DriveIdentity Identity() const = 0;
  // TEST UNIT READY: true when a medium is loaded and the drive is idle; otherwise LastSense
  // says why (no medium, becoming ready, blanking in progress).
  virtual bool TestUnitReady() = 0;
  virtual SenseData LastSense() const = 0;
  // The last failed question found the drive held by another program (not an empty tray).
  virtual bool HeldElsewhere() const { return false; }
  // The last failed question found no drive there any more: its device is gone (unplugged,
  // switched off), which is no empty tray either.
  virtual bool Gone() const { return false; }
  // False when there is no readable medium (LastSense says why).
  virtual bool ReadDiscState(DiscState& state) = 0;
  // READ TRACK INFORMATION of the next writable track: the sectors still free. False when the
  // drive refuses (LastSense says why).
  virtual bool ReadTrackInformation(uint32_t& freeSectors);
  // load: close the tray; otherwise open it.
  virtual bool MoveTray(bool load) = 0;
  virtual bool LockTray(bool lock) = 0;
  // The highest write speed in kB/s (what the drive reports; a nominal 16x DVD when unknown).
  virtual uint32_t HighestWriteSpeed() const = 0;

  // Blanking runs in the background: the drive is not ready until it ends; PollBlank tells the
  // outcome (with the failure's text in `error`).
  virtual bool StartBlank(bool full, std::string& error) = 0;
  virtual BlankState PollBlank(std::string* error) = 0;

  // Writing an ISO 9660 stream of DataWriteSetup::sectors sectors, in order, in blocks of whole
  // sectors. A failed call leaves the disc as it is; AbortDataWrite ends a started write.
  virtual bool BeginDataWrite(const DataWriteSetup& setup, std::string& error) = 0;
  virtual bool WriteDataBlock(std::span<const uint8_t> data, std::string& error) = 0;
  virtual bool FinishDataWrite(std::string& error) = 0;
  virtual void AbortDataWrite() = 0;
  // After a failed data write: whether the drive had begun writing the disc (a recorder program
  // may refuse before: no drive, a busy one, no disc), and the sector it said it failed at. A
  // drive handed each block as the disc takes it failed at `handed` (these defaults); a recorder
  // program fed through a pipe knows only what its drive said, and none when it said nothing.
  virtual bool DataWriteBegun() const { return true; }
  virtual std::optional<uint64_t> DataFailedSector(uint64_t handed) const { return handed; }

  // Audio CDs (libcdio): the table of contents of the disc in the tray, and raw 2,352-byte CD-DA
  // sectors. False without a readable audio disc; LastAudioError says why.
  virtual bool ReadAudioToc(AudioToc& toc);
  virtual bool ReadAudioSectors(uint32_t first, uint32_t count, uint8_t* out);
  // The reason of the last failed audio read, for logs and the user.
  virtual std::string LastAudioError() const { return "This recorder reads no audio CDs."; }

 protected:
  // After a write through a recorder program that will not be finished: the program may have been
  // stopped before it sent the drive a byte, so the disc is asked. Still blank, the write is
  // forgotten; no answer leaves it unsure (DiscWriteUnsure).
  void SettleStoppedWrite();
};

// Where FindDrives looks: the kernel's sysfs and device folders (tests pass a fake tree) and the
// virtual recorder's folder (PICTAVO_VIRTUAL_RECORDER by default).
struct DriveSearch {
  std::string sysfsRoot = "/sys";
  std::string devRoot = "/dev";
  std::string virtualFolder;  // empty: read PICTAVO_VIRTUAL_RECORDER; several folders separated by ':'
  bool useEnvironment = true;
};

// Every /dev/sr* (identity from sysfs: block/srN/device/{vendor,model,rev}) in name order, then the
// virtual recorders whose folders are set, in their order ("Virtual recorder", "Virtual recorder 2"
// ...).
std::vector<std::unique_ptr<Drive>> FindDrives(const DriveSearch& search = {});

// Whether another program (a recorder program, another copy of ours) has the device open
// exclusively, as cdrdao, xorriso and our own drive questions open it: such a drive is busy, never
// asked about its disc nor sent an eject. False for a path that is not a device.
bool DeviceHeldElsewhere(const std::string& device);
// The words a busy recorder is told with, on every road.
std::string RecorderBusyText(const std::string& device);

// The Debian package that provides a tool we start ("xorriso", "cdrdao", "genisoimage").
const char* PackageOfTool(const std::string& tool);
// The full path of a tool: PICTAVO_<TOOL> when set, else /usr/bin, /usr/local/bin, /bin; empty
// when missing.
std::string FindTool(const std::string& tool);
// "xorriso is not installed (Debian package xorriso)." and alike.
std::string MissingToolMessage(const std::string& tool);

// Whether a recorder began a real (not simulated) write since ForgetDiscWrites: a job stopped
// after that tells the user that the disc in the recorder may hold an unfinished recording.
void NoteDiscWrite();
bool DiscWriteBegun();
// A write began, and the drive could not tell afterwards whether anything reached the disc.
bool DiscWriteUnsure();
void ForgetDiscWrites();

}  // namespace pictavo::burn

// The engines' name for the device object of a recorder.
using ScsiImpUse = pictavo::burn::Drive;
