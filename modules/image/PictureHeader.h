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
};

// False with a reason in words ("file is truncated", "not a picture file", "Permission denied")
// when a decoder would refuse the file from its first bytes. A picture damaged further in still
// passes: the slide loader says so when it meets it.
bool CheckPictureHeader(const std::string& path, PictureHeader& out, std::string& error);

}  // namespace pictavo::image
