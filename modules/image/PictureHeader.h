// What a job needs to know of a picture file before it starts, without decoding it: the file is
// there and readable and its header is one the decoders take. Reads a few kilobytes (a JPEG's
// header with its EXIF and colour profile blocks, more only when they are larger); safe on any
// thread.
#pragma once

#include <string>

namespace pictavo::image {

struct PictureHeader {
  int width = 0;  // as the file declares them
  int height = 0;
  const char* format = "";
  unsigned long long dataStart = 0;  // JPEG: the byte after the first scan's header
  unsigned long long fileSize = 0;
};

// False with a reason in words ("file is truncated", "not a picture file", "Permission denied")
// when a decoder would refuse the file from its first bytes. A picture damaged further in still
// passes: the slide loader says so when it meets it.
bool CheckPictureHeader(const std::string& path, PictureHeader& out, std::string& error);

// Whether a file whose header passed ends as a whole file of its format does, from its last bytes
// only: a JPEG's end marker after its first scan, a PNG's IEND chunk last. A copy cut short has a
// whole header and no end. False also when the end cannot be told this way (data after the
// end marker, other formats): only decoding says then.
bool PictureEndsWhole(const std::string& path, const PictureHeader& header);

}  // namespace pictavo::image
