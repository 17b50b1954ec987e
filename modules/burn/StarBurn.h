// Our StarBurn library: the functions the program imports from it by ordinal, each named after its
// ordinal. Devices are the drives of the device layer; disc image trees are mastered with
// genisoimage (Debian's mkisofs) and written through the drive's data write.
//
// Conventions: device calls take the device handle, an exception-text buffer (1,024 bytes) and
// its size, a status value (the caller sets it to 31; the call sets 0 on success or a reason
// below) and a command-failure block; they return 0 on success, else an exception number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

// Exception numbers (results).
enum : int {
  STARBURN_OK = 0,
  STARBURN_EXCEPTION_GENERIC = 1,
  STARBURN_EXCEPTION_INVALID_PARAMETER = 2,
  STARBURN_EXCEPTION_NOT_READY = 3,
  STARBURN_EXCEPTION_NO_MEDIUM = 4,
  STARBURN_EXCEPTION_WRONG_MEDIUM = 5,
  STARBURN_EXCEPTION_WRITE_FAILED = 6,
  STARBURN_EXCEPTION_CANCELLED = 7,
  STARBURN_EXCEPTION_TOOL_MISSING = 8,
  STARBURN_EXCEPTION_NOT_STARTED = 9,
  STARBURN_EXCEPTION_BUSY = 10,  // another program holds the recorder
  STARBURN_EXCEPTION_GONE = 11,  // the recorder's device is no longer there
};
// Status values.
enum : ULONG {
  STARBURN_STATUS_SUCCESS = 0,
  STARBURN_STATUS_FAILED = 31,  // what callers preset: nothing ran
};

// Disc types of ordinal 3031.
enum : ULONG {
  STARBURN_DISC_NONE = 0,  // no medium or one the library does not know
  STARBURN_DISC_CDR = 2,
  STARBURN_DISC_CDRW = 3,
  STARBURN_DISC_DVDROM = 4,
  STARBURN_DISC_DVDR = 5,
  STARBURN_DISC_DVDRW_OVERWRITE = 7,
  STARBURN_DISC_DVDRW_SEQUENTIAL = 8,
  STARBURN_DISC_DVDPLUSRW = 9,
  STARBURN_DISC_DVDPLUSR = 13,
};

// Progress callback events (the program handles 6-9, 12, 21, 30, 31) and the scan event.
enum : ULONG {
  STARBURN_EVENT_CACHE_FULL_BEGIN = 6,
  STARBURN_EVENT_CACHE_FULL_END = 7,
  STARBURN_EVENT_SYNC_CACHE_BEGIN = 8,
  STARBURN_EVENT_SYNC_CACHE_END = 9,
  STARBURN_EVENT_DEVICE_FOUND = 10,
  STARBURN_EVENT_WRITE_PROGRESS = 12,  // total and done bytes (64-bit)
  STARBURN_EVENT_FORMAT_PLUS_BEGIN = 21,
  STARBURN_EVENT_FORMAT_MINUS_BEGIN = 30,
  STARBURN_EVENT_FORMAT_MINUS_END = 31,
};

// Device scan: (event, context, 5-byte address, index). Progress: (event, context, uint64_t*
// total, uint64_t* done).
using StarBurnCallback = void (*)(ULONG event, void* context, void* first, void* second);

// What a failed device command left (MMC sense).
struct StarBurnFailure {
  BYTE senseKey;
  BYTE asc;
  BYTE ascq;
  BYTE reserved;
};

// Disc-information block of ordinal 3019 (32 bytes): byte 0 disc type (3031), byte 1 disc status
// (0 blank, 1 appendable, 2 complete), byte 2 erasable, byte 3 needs formatting before writing
// (blank DVD+RW or restricted-overwrite DVD-RW), bytes 4-7 capacity and 8-11 used sectors
// (little-endian).
constexpr ULONG STARBURN_DISC_INFORMATION_BYTES = 32;
// Track-information block of ordinal 3018.
constexpr ULONG STARBURN_TRACK_INFORMATION_BYTES = 36;
// A tree node block: zero-filled by the program, filled by 4003 and 4002.
constexpr ULONG STARBURN_NODE_BYTES = 4430;

// Result block of 4010: the fourth value is the tree handle.
struct StarBurnIsoResult {
  ULONG reserved[3];
  void* tree;
};

extern "C" {

// Library
int StarBurn5002_Start(const char* client, ULONG flags);  // non-zero: failure
int StarBurn1006_Version(ULONG* major, ULONG* minor);
int StarBurn5001_Stop();
// Scans the recorders: `callback` gets STARBURN_EVENT_DEVICE_FOUND once per drive. Kind 5: the
// first pointer is the drive's 5-byte address (first byte 0, port, bus, target, LUN; the port is
// the drive's index in the library's list). Kind 6: the second pointer is its path (const char*).
int StarBurn1001_FindDevices(int kind, int reserved, StarBurnCallback callback, void* context);

// Devices
int StarBurn3000_OpenByAddress(void** device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, StarBurnCallback callback, void* context, BYTE port,
                               BYTE bus, BYTE target, BYTE lun, int reserved);
// `path` is the drive record's start: the device path ("/dev/sr0") or the virtual folder.
int StarBurn3053_OpenByPath(void** device, char* text, ULONG textSize, ULONG* status,
                            StarBurnFailure* failure, StarBurnCallback callback, void* context,
                            const char* path, int reserved);
int StarBurn1002_Release(void* device);
// Vendor, product and revision into 1,024-byte buffers.
int StarBurn3001_Identity(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                          char* vendor, char* product, char* revision);
// Reads CD-R, CD-RW, DVD-ROM, DVD-R, DVD-RAM; writes CD-R, CD-RW, DVD-R, DVD-RAM; test write.
int StarBurn3002_CapabilitiesA(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, BYTE* readCdR, BYTE* readCdRw, BYTE* readDvdRom,
                               BYTE* readDvdR, BYTE* readDvdRam, BYTE* writeCdR, BYTE* writeCdRw,
                               BYTE* writeDvdR, BYTE* writeDvdRam, BYTE* testWrite);
// Reads and writes DVD+R, DVD+RW, DVD+R DL.
int StarBurn3052_CapabilitiesB(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, BYTE* readDvdPlusR, BYTE* writeDvdPlusR,
                               BYTE* readDvdPlusRw, BYTE* writeDvdPlusRw, BYTE* readDvdPlusRDl,
                               BYTE* writeDvdPlusRDl);
// Speeds in kB/s: current read, highest read, current write, highest write.
int StarBurn3006_Speeds(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                        ULONG* readCurrent, ULONG* readMax, ULONG* writeCurrent, ULONG* writeMax);
int StarBurn3007_SetSpeeds(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                           ULONG readSpeed, ULONG writeSpeed);
int StarBurn3016_LoadTray(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure);
int StarBurn3015_Eject(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure);
int StarBurn3003_TestUnitReady(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure);
// Non-zero first output: the drive writes some medium.
int StarBurn3022_CheckRecorder(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, ULONG* isRecorder, ULONG* writesDvd);
// Drive buffer size and free bytes.
int StarBurn3004_BufferInformation(void* device, char* text, ULONG textSize, ULONG* status,
                                   StarBurnFailure* failure, ULONG* bufferBytes, ULONG* freeBytes);
// Buffer-underrun protection on or off.
int StarBurn3005_SetUnderrunProtection(void* device, char* text, ULONG textSize, ULONG* status,
                                       StarBurnFailure* failure, BOOL on);
int StarBurn3018_TrackInformation(void* device, char* text, ULONG textSize, ULONG* status,
                                  StarBurnFailure* failure, ULONG track, BYTE* block, ULONG blockSize);
int StarBurn3019_DiscInformation(void* device, char* text, ULONG textSize, ULONG* status,
                                 StarBurnFailure* failure, BYTE* block, ULONG blockSize);
ULONG StarBurn3031_DiscType(void* device);
// Formats a medium that needs it (block byte 3) before writing; posts the format events.
int StarBurn3017_FormatIfNeeded(void* device, char* text, ULONG textSize, ULONG* status,
                                StarBurnFailure* failure, BOOL quick);
// Lock the tray for a write (3008) and unlock it after (3014).
int StarBurn3008_LockForWrite(void* device, char* text, ULONG textSize, ULONG* status,
                              StarBurnFailure* failure);
int StarBurn3014_UnlockAfterWrite(void* device, char* text, ULONG textSize, ULONG* status,
                                  StarBurnFailure* failure);
// Writes a prepared object (the 14005 output or an ISO 9660 file tree handle); `simulate`
// writes nothing to the medium. The progress callback of the open call gets the events.
int StarBurn3009_Write(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                       void* object, int reserved1, BOOL simulate, int reserved2, int reserved3,
                       int reserved4);

// Options of the next tree build
int StarBurn7000_ResetTreeOptions();
int StarBurn7001_SetPadding(BYTE padding);

// DVD-Video tree of a VIDEO_TS folder
int StarBurn14000_BuildVideoTree(void** tree, const char* videoTsFolder, int reserved, char* text,
                                 ULONG textSize, ULONG* status, const char* volumeLabel,
                                 const char* publisher, const char* copyright, ULONG year, ULONG month,
                                 ULONG day, ULONG hour, ULONG minute, ULONG second, int reserved2);
int StarBurn14001_FreeVideoTree(void* tree);
int StarBurn14002_PrepareVideoTree(void* tree, char* text, ULONG textSize, ULONG* status);
int StarBurn14004_VideoTreeSize(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t* bytes);
int StarBurn14005_VideoTreeObject(void* tree, void** object);
// Reads the next `bytes` of the tree's image (mastered as it is read, from the last prepare on)
// into `buffer`. Fails when the image ends before, or its master fails.
int StarBurn14003_ReadVideoTree(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t bytes,
                                void* buffer);
// Ours, no ordinals. From another thread (a cancel): the write in progress on `device` (3009)
// ends soon, its recorder program and master ended; every later write of this handle fails.
void StarBurnStopWrite(void* device);
// The next 3009 of `device` also keeps the stream it masters in `imagePath` ("<image>.part",
// renamed when whole), kept whole even when the drive fails; null or "" for none.
void StarBurnSetImageBeside(void* device, const char* imagePath);
// 1 when the last 3009 made its image beside, with where it was put in `path` (the name asked
// for, or the next free number); else 0 with the system's error in `error`.
int StarBurnImageBesideResult(void* device, int* error, std::string* path = nullptr);
// Stops the reads of a tree from another thread (a cancel): the master of a read in progress is
// ended, so that read fails at once, and so does every read until the tree is prepared again.
void StarBurnStopTreeRead(void* tree);

// ISO 9660 file tree built node by node. Names of at most 255 bytes, paths of at most 4,095.
int StarBurn4003_FolderNode(void* node, ULONG number, const char* name, void* parent);
int StarBurn4002_FileNode(void* node, ULONG number, const char* name, const char* path, void* parent);
int StarBurn4010_FinishIsoTree(void* root, void* videoTs, void* audioTs, StarBurnIsoResult* result,
                               char* text, ULONG textSize, ULONG* status, const char* volumeLabel,
                               const char* publisher, const char* copyright, ULONG year, ULONG month,
                               ULONG day, ULONG hour, ULONG minute, ULONG second, int reserved);
int StarBurn4006_ReleaseFileNodes(void* nodes, ULONG count);
int StarBurn4001_ReleaseIsoTree(void* root, StarBurnIsoResult* result);
int StarBurn2004_IsoTreeSize(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t* bytes);
int StarBurn2006_PrepareIsoTree(void* tree, char* text, ULONG textSize, ULONG* status);
// As 14003, for an ISO 9660 file tree.
int StarBurn2005_ReadIsoTree(void* tree, char* text, ULONG textSize, ULONG* status, ULONG bytes,
                             void* buffer);

}  // extern "C"

namespace pictavo::burn {
struct DriveSearch;
}
// Where the library looks for drives from the next 5002 on (tests: a fake sysfs tree, a virtual
// recorder folder).
void StarBurnUseDriveSearch(const pictavo::burn::DriveSearch& search);

namespace pictavo::burn {
class Drive;
}
// Ours: the device layer's drive an open device handle works on (null for none), for what the
// library has no ordinal for: erasing a rewritable disc the user agreed to overwrite.
pictavo::burn::Drive* StarBurnDeviceDrive(void* device);

namespace pictavo::burn {
// A graft point's side for genisoimage: '=' and '\' escaped with '\'.
std::string EscapeGraftPoint(const std::string& text);
}  // namespace pictavo::burn

// A tree's files as "<node number> <path on disc> <- <source path>" lines in disc order
// (folders end in "/"): for logs and tests.
std::string StarBurnTreeListing(void* tree);
