// The burn page's decisions kept apart from its windows: which burning engine a run takes, the
// paths of a Video-CD image, the image path's cleaning, the disk-space test and small texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace burn_page {

// What ChooseBurnEngine does with the Recorder settings and the answer of the Nero loader.
struct EngineChoice {
  bool nero = false;               // the Nero engine is used (nothing else starts)
  bool talvane = false;            // else the maker's engine ...
  bool starBurn = false;           // ... or the integrated engine
  bool writeInternalFlag = false;  // bInterBurningEngine becomes 1 (the section is written when not Nero)
  bool internalBoxLocked = false;  // the recorder page checks and disables "Using internal burning engine"
};
// (bInterBurningEngine, Nero starts, nTalvaneBurningEngine) -> the engine and the settings written.
// (0, yes, *) -> Nero; (0, no, 0) -> integrated, nothing written, box locked; (1, no, 1) -> maker's
// engine, flag written, box locked; (1, yes, 0) -> integrated, flag written, box free.
EngineChoice ChooseEngine(int bInterBurningEngine, bool neroStarts, int nTalvaneBurningEngine);

// The page's background: every channel lightened by 8, 248 and above becoming 255.
COLORREF LightenChannels(COLORREF colour);

// True when the path ends in ".cue" in any letter case.
bool HasCueExtension(std::string_view path);

// The CUE and BIN paths of a Video-CD job from the image path, kept as the user wrote it: the
// BIN path is the CUE path with its ".cue" extension (only the extension) made ".bin" in the same
// case pattern. False when the path has no ".cue" extension or does not fit a 260-byte field
// with its terminator.
bool MakeVideoCdPaths(std::string_view imagePath, std::string& cuePath, std::string& binPath);

// Cleans an image path in place as the page does before it is used: split at the last separator
// (`/` or `\`), characters illegal in a path replaced by '_' in the folder, characters illegal in a
// file name replaced by '_' in the name; the folder is made. A path without a separator stays as it
// is. False, leaving the path unchanged and making nothing, when the folder part is longer than 260
// characters or the whole path does not fit a 260-byte field.
bool SanitizeOutputPath(std::string& path);

// Whether the disk-space warning is due: the free megabytes (bytes / 1024 / 1024) are fewer than
// 3 x the estimated output size in megabytes x 1.1.
bool DiskSpaceShort(uint64_t freeBytes, double estimatedMegabytes);

// Whether the folder of the image file can take it before anything is encoded: 0, or the system
// error that writing it would meet (ENOTDIR a file in the folder's place, EACCES or EROFS not
// writable, ENOSPC fewer than `neededBytes` free). The folder is made when missing; `folder`
// receives it.
int ImageFolderError(const std::string& imagePath, uint64_t neededBytes, std::string* folder);

// What a disc job that failed says of its temporary folder `folder` when its disk filled up
// (`diskFull`: an encoder said so; or `why`, the failure's own words, says "No space left on
// device"): "The temporary folder is full (No space left on device): <folder>"; else `why`
// as it is. A full disk makes the next writer fail in its own, misleading words (a sound pipe
// closed, a trailer not written), so the folder is named instead of them.
std::string TempFolderFailure(std::string_view why, bool diskFull, std::string_view folder);

// A status-bar text as it is posted: at most 254 characters.
std::string StatusText(std::string_view text);

// A Nero device name from a device record's 64-character field: at most 63 characters, up to the
// first terminator.
std::string NeroDeviceName(const char (&field)[64]);

// The bytes a web album of `photos` photos is expected to take, so that a disk too small is said
// before the first page rather than at the photo that fills it: per photo its slide picture and
// thumbnail at half a byte a pixel (a detailed photo as JPEG) and 4 KB for its page; sizes below
// 1 count as 1. (2000, 640x480, 120x90) -> 326 192 000; (0, ...) -> 0.
uint64_t WebAlbumExpectedBytes(uint64_t photos, int slideWidth, int slideHeight, int thumbWidth,
                               int thumbHeight);

}  // namespace burn_page
