// The user's disc-menu background pictures: judged from their headers before anything is
// decoded, and decoded for the size a menu screen draws them at, never whole where the format
// allows it. Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

namespace pictavo::menu {

// A background only a whole decode can read (every format but JPEG, whose reduced decoding
// serves any size) may have this many pixels: 120 MB and well under a second to decode.
inline constexpr int64_t kMostWholeBackgroundPixels = 40'000'000;

struct BackgroundCheck {
  bool usable = false;
  bool tooLarge = false;  // readable, but above kMostWholeBackgroundPixels and no JPEG
  int width = 0, height = 0;
  std::string error;  // why not, in the image module's words (a damaged or missing file)
};

// Whether `path` can be drawn as a menu background, from its header alone.
BackgroundCheck CheckBackgroundPicture(const std::string& path);

// The picture decoded at the smallest size that still covers `width` x `height` pixels with its
// own shape (JPEG at n/8, rows of other formats shrunk while they are read where the decoder can);
// null with `error` set when it cannot be drawn.
HBITMAP LoadBackgroundPicture(const std::string& path, int width, int height, std::string& error);

}  // namespace pictavo::menu
