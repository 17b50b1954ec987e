#include "modules/buttonbar/SkinPicture.h"

#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/BmpFileSize.h"
#include "platform/gdi/Gdi.h"

namespace pictavo::skin {

bool PictureSizeFits(LONG width, LONG height) {
  return width > 0 && height > 0 && width <= kPictureMaxSide && height <= kPictureMaxSide &&
         static_cast<LONGLONG>(width) * height <= kPictureMaxPixels;
}

HBITMAP LoadSkinPicture(LPCSTR path, UINT flags) {
  if (path == nullptr || *path == '\0') return nullptr;
  SIZE size{};
  // A file that is no BMP is left to LoadImage, which says why it cannot read it.
  if (pictavo::gdi::ReadBmpFileSize(path, size) && !PictureSizeFits(size.cx, size.cy)) {
    WriteErrorLog(
        "Skin picture %s is %ld x %ld pixels; a skin picture may be at most %ld on a side and %lld "
        "pixels in all, so it is not shown.",
        path, static_cast<long>(size.cx), static_cast<long>(size.cy), static_cast<long>(kPictureMaxSide),
        static_cast<long long>(kPictureMaxPixels));
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, flags));
}

}  // namespace pictavo::skin
