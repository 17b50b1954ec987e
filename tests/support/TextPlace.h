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

// The box of the pixels `holds` in the frame `seconds` into `video` (its first video stream),
// `width` x `height` pixels decoded as they are stored (0 x 0: the stream's own size); the frame is
// also written to `png` when given. `crop` (x, y, width, height) takes that part of the frame
// only, for a picture such as a window's snapshot.
template <typename Holds>
TextBox ColourBoxAt(const std::string& video, double seconds, int width, int height, const std::string& png,
                    Holds holds, const TextBox* crop = nullptr) {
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
  std::vector<std::string> decode = {
      "ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds), "-i", video, "-frames:v", "1"};
  if (crop != nullptr) {
    width = crop->right + 1 - crop->left;
    height = crop->bottom + 1 - crop->top;
    box.width = width;
    box.height = height;
    decode.insert(decode.end(), {"-vf", "crop=" + std::to_string(width) + ":" + std::to_string(height) + ":" +
                                            std::to_string(crop->left) + ":" + std::to_string(crop->top)});
  }
  decode.insert(decode.end(), {"-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  const std::string raw = Capture(decode);
  if (raw.size() < static_cast<size_t>(width) * height * 3) return box;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto* p =
          reinterpret_cast<const unsigned char*>(raw.data()) + (static_cast<size_t>(y) * width + x) * 3;
      if (holds(p[0], p[1], p[2])) {
        if (box.left < 0 || x < box.left) box.left = x;
        if (x > box.right) box.right = x;
        if (box.top < 0) box.top = y;
        box.bottom = y;
      }
    }
  return box;
}

// The magenta text's box in the frame `seconds` into `video` (ColourBoxAt).
inline TextBox MagentaTextAt(const std::string& video, double seconds, int width, int height,
                             const std::string& png = {}) {
  // Saturated magenta: strong red and blue, little green, through the encoder's blur.
  return ColourBoxAt(video, seconds, width, height, png,
                     [](int r, int g, int b) { return r > 150 && b > 150 && g < 90; });
}

// The box of a photo of plain green (0x20A040, PlainGreenPhoto) in that frame (or picture file):
// where the picture stands between the frame's bars. `within` a part that starts at the picture
// file's corner: a window's snapshot whose other parts show the photo too.
inline TextBox GreenPictureAt(const std::string& video, double seconds, const TextBox* within = nullptr) {
  return ColourBoxAt(
      video, seconds, 0, 0, {}, [](int r, int g, int b) { return g > 110 && r < 90 && b < 110; }, within);
}

// The magenta text's box within `picture` (GreenPictureAt) of that frame or picture file, counted
// from the picture's corner.
inline TextBox MagentaTextIn(const std::string& video, double seconds, const TextBox& picture) {
  return ColourBoxAt(
      video, seconds, 0, 0, {}, [](int r, int g, int b) { return r > 150 && b > 150 && g < 90; }, &picture);
}

// A JPEG photo of plain green, `width` x `height` pixels, written by ffmpeg to `path`.
inline bool PlainGreenPhoto(const std::string& path, int width, int height) {
  return Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "color=c=0x20A040:s=" + std::to_string(width) + "x" + std::to_string(height), "-frames:v", "1",
              path});
}

}  // namespace pictavo::test
