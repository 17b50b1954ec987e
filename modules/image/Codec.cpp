/*
 * Recognises a picture's format from its leading bytes and works out how far a large picture can
 * be decoded at reduced size for the caller's box. The two size functions keep no state and work
 * alike: they compute the size the picture takes in the box, then try scales from the smallest
 * result upward and return the first that covers that size in both directions. Without a box, or
 * when no shrinking is needed, they answer full size, which is 1 for ReductionFor and 8 for
 * EighthsFor.
 */
#include "modules/image/Codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pictavo::image {

Format Sniff(std::span<const BYTE> d) {
  // The length is tested first, so a file shorter than the signature is never read past its end.
  const auto starts = [&](std::initializer_list<BYTE> bytes) {
    return d.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), d.begin());
  };
  if (starts({0xFF, 0xD8, 0xFF})) return Format::Jpeg;
  if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Format::Png;
  // A shorter file that begins with BM matches none of the later tests either and ends as Unknown.
  if (starts({'B', 'M'}) && d.size() >= 18) return Format::Bmp;
  if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) return Format::Tiff;
  if (starts({'G', 'I', 'F', '8'})) return Format::Gif;
  // PCX has no signature: the maker byte, a known version, the encoding and a bit depth.
  if (d.size() >= 128 && d[0] == 0x0A && (d[1] <= 5 && d[1] != 1) && d[2] <= 1 &&
      (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8))
    return Format::Pcx;
  return Format::Unknown;
}

const char* FormatName(Format format) {
  switch (format) {
    case Format::Bmp:
      return "BMP";
    case Format::Gif:
      return "GIF";
    case Format::Jpeg:
      return "JPEG";
    case Format::Png:
      return "PNG";
    case Format::Tiff:
      return "TIFF";
    case Format::Pcx:
      return "PCX";
    case Format::Unknown:
      break;
  }
  return "unknown";
}

// For 4000 x 3000 in an 800 x 600 box the fit is 800 x 600: 8 gives 500 x 375, too small, and 4
// gives 1000 x 750, so 4 is returned.
int ReductionFor(int width, int height, const DecodeRequest& request) {
  if (request.maxWidth <= 0 || request.maxHeight <= 0 || width <= 0 || height <= 0) return 1;
  const double ratio = std::min(static_cast<double>(request.maxWidth) / width,
                                static_cast<double>(request.maxHeight) / height);
  if (ratio >= 1.0) return 1;
  // A very long, thin picture can round to 0 on its short side, hence the floor of 1.
  const int64_t fitWidth = std::max<int64_t>(1, std::llround(width * ratio));
  const int64_t fitHeight = std::max<int64_t>(1, std::llround(height * ratio));
  for (int reduction : {8, 4, 2}) {
    // libjpeg rounds a reduced size up.
    const int64_t w = (int64_t{width} + reduction - 1) / reduction;
    const int64_t h = (int64_t{height} + reduction - 1) / reduction;
    if (w >= fitWidth && h >= fitHeight) return reduction;
  }
  return 1;
}

int EighthsFor(int width, int height, const DecodeRequest& request) {
  if (request.maxWidth <= 0 || request.maxHeight <= 0 || width <= 0 || height <= 0) return 8;
  const double rw = static_cast<double>(request.maxWidth) / width;
  const double rh = static_cast<double>(request.maxHeight) / height;
  // For 4000 x 3000 and a 1000 x 1000 box, fitting needs 1000 x 750 and gives n = 2; covering
  // needs 1333 x 1000 and gives n = 3.
  const double ratio = request.cover ? std::max(rw, rh) : std::min(rw, rh);
  if (ratio >= 1.0) return 8;
  const int64_t fitWidth = std::max<int64_t>(1, std::llround(width * ratio));
  const int64_t fitHeight = std::max<int64_t>(1, std::llround(height * ratio));
  for (int n = 1; n < 8; ++n) {
    // libjpeg rounds a scaled size up.
    const int64_t w = (int64_t{width} * n + 7) / 8;
    const int64_t h = (int64_t{height} * n + 7) / 8;
    if (w >= fitWidth && h >= fitHeight) return n;
  }
  return 8;
}

}  // namespace pictavo::image
