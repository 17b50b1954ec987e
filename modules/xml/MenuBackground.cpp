#include "modules/xml/MenuBackground.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modules/image/CxImage.h"
#include "modules/image/PictureHeader.h"

namespace pictavo::menu {
namespace {

struct Box {
  int width, height;
};

// The size, with the picture's shape, that covers the box; the picture's own when it is smaller.
bool ShrinkToCover(const void* context, int width, int height, const EXIFINFO&, int& toWidth, int& toHeight) {
  const Box& box = *static_cast<const Box*>(context);
  const double scale =
      std::max(static_cast<double>(box.width) / width, static_cast<double>(box.height) / height);
  if (scale >= 1.0) return false;
  // Rounded up, but not for the last bit of a product that is whole (6000 x 0.144 is 864).
  toWidth = std::clamp(static_cast<int>(std::ceil(width * scale - 1e-6)), 1, width);
  toHeight = std::clamp(static_cast<int>(std::ceil(height * scale - 1e-6)), 1, height);
  return true;
}

}  // namespace

BackgroundCheck CheckBackgroundPicture(const std::string& path) {
  BackgroundCheck check;
  pictavo::image::PictureHeader header;
  if (!pictavo::image::CheckPictureHeader(path, header, check.error)) return check;
  check.width = header.width;
  check.height = header.height;
  const bool jpeg = std::strcmp(header.format, "JPEG") == 0;
  if (!jpeg && int64_t{header.width} * header.height > kMostWholeBackgroundPixels) {
    check.tooLarge = true;
    check.error = std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels";
    return check;
  }
  check.usable = true;
  return check;
}

HBITMAP LoadBackgroundPicture(const std::string& path, int width, int height, std::string& error) {
  const BackgroundCheck check = CheckBackgroundPicture(path);
  if (!check.usable) {
    error = check.error;
    return nullptr;
  }
  const Box box{std::max(width, 1), std::max(height, 1)};
  CxScaleOptions options;
  options.eighths = true;
  options.cover = true;
  options.shrinkTo = ShrinkToCover;
  options.shrinkContext = &box;
  CxImage image(CXIMAGE_FORMAT_UNKNOWN);
  if (!image.LoadScaled(path.c_str(), box.width, box.height, options) || !image.IsValid()) {
    error = image.GetLastError();
    if (error.empty()) error = "the picture cannot be read";
    return nullptr;
  }
  // A menu screen has nothing under its picture: transparent parts show black, as a TV shows
  // nothing, never the colour stored under them.
  image.SetBkColor(RGB(0, 0, 0));
  image.AlphaStrip();
  HBITMAP bitmap = image.MakeBitmap(nullptr);
  if (bitmap == nullptr) error = "out of memory";
  return bitmap;
}

}  // namespace pictavo::menu
