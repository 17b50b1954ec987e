// Where a text of a marking colour (magenta, which no sample photo holds) shows in a video, as a
// viewer sees it: ffmpeg decodes one frame of the file at a time (an outside reader), and the
// text's box is the rows and columns holding its colour, each as a share of the picture's height
// or width, so that frames of any size and pixel shape compare.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/Programs.h"

namespace pictavo::test {

struct TextBox {
  int width = 0, height = 0;                         // the decoded frame's
  int left = -1, top = -1, right = -1, bottom = -1;  // pixels, -1 when no text shows
  double Top() const { return static_cast<double>(top) / height; }
  double Bottom() const { return static_cast<double>(bottom + 1) / height; }
  double CentreX() const { return (left + right + 1) / 2.0 / width; }
  double Height() const { return static_cast<double>(bottom + 1 - top) / height; }
  bool Found() const { return left >= 0; }
};

// The magenta text's box in the frame `seconds` into `video` (its first video stream), `width` x
// `height` pixels decoded as they are stored (0 x 0: the stream's own size); the frame is also written to
// `png` when given.
inline TextBox MagentaTextAt(const std::string& video, double seconds, int width, int height,
                             const std::string& png = {}) {
  if (!png.empty())
    Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", std::to_string(seconds), "-i", video, "-frames:v",
         "1", "-update", "1", png});
  TextBox box;
  if (width <= 0 || height <= 0) {
    // The size the file's first video stream is stored at.
    const std::string size = Capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "stream=width,height", "-of", "csv=p=0:s=x", video});
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2) return box;
  }
  box.width = width;
  box.height = height;
  const std::string raw = Capture({"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds), "-i",
                                   video, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (raw.size() < static_cast<size_t>(width) * height * 3) return box;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto* p =
          reinterpret_cast<const unsigned char*>(raw.data()) + (static_cast<size_t>(y) * width + x) * 3;
      // Saturated magenta: strong red and blue, little green, through the encoder's blur.
      if (p[0] > 150 && p[2] > 150 && p[1] < 90) {
        if (box.left < 0 || x < box.left) box.left = x;
        if (x > box.right) box.right = x;
        if (box.top < 0) box.top = y;
        box.bottom = y;
      }
    }
  return box;
}

}  // namespace pictavo::test
