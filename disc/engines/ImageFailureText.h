// The words a user reads when a disc image file could not be written, or a disc could not be
// burned for its size: the system's reason and the folder first (what the user acts on), then
// which image; the raw call that failed goes only to the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/CString.h"

#define IDS_IMAGE_NOT_WRITTEN 59810

#define IDS_IMAGE_KEPT_UNNAMED 59997
#define IDS_IMAGE_FILES_LEFT 59998
#define IDS_IMAGE_FILES_NOT_REMOVED 59999

// What a failed image left on the disk: the whole image kept under its partial name when only
// its own name was refused, and the files of it that could not be removed (a share gone away).
struct ImageLeft {
  std::string kept;
  std::vector<std::string> files;
};

// `error` is the errno of the failed write, close or rename; `image` the image's full path. The
// words end with what is on the disk afterwards: nothing, the image kept, or the files left.
CString ImageNotWrittenText(int error, const std::string& image, const ImageLeft& left = {});

// Added to a failed burn's words when the image file asked for beside it was made all the same:
// the image's full path, as it was put (its name may have taken a number).
#define IDS_DVD_IMAGE_MADE_AFTER_BURN_FAILED 59991
CString ImageMadeAfterBurnFailedText(const std::string& image);

// A megabyte as the disc's space messages count it ("Disc capacity: %d MB" of a disc's sectors).
inline constexpr uint64_t kMegabyte = 1048576;
// Whole megabytes of 1,048,576 bytes with thousands separated: 4700372992 -> "4,482"; 1048575 ->
// "0". The texts round what is needed up and what a disc holds down.
std::string MegabytesText(uint64_t bytes);

// A disc size as the user reads it, unit included: one decimal below 10 MB, where a whole
// megabyte is a large part of the disc (2,989,392 bytes needed: "2.9 MB"), whole megabytes above
// ("4,482 MB"). What a disc needs is rounded up and what it holds down, so that neither figure
// makes a disc look roomier than it is.
enum class SizeRounding { kUp, kDown };
std::string DiscSizeText(uint64_t bytes, SizeRounding rounding);

// What a burn that failed because the medium is too small says (never "take another disc": one
// of the same size fails the same way), e.g. "The DVD does not fit on the disc in the recorder:
// it needs 48 MB, and the disc holds 1.9 MB. ...".
std::string MediumTooSmallText(uint64_t neededBytes, uint64_t capacityBytes);
