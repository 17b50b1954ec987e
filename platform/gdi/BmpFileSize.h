// The size a BMP file claims, for readers that bound a picture before decoding it.
#pragma once

#include "platform/base/WinTypes.h"

namespace pictavo::gdi {

// The width and height a BMP file's header claims, read without its pixels (a bottom-up or
// top-down picture alike); false with the last error set for a file that is no BMP.
bool ReadBmpFileSize(const char* path, SIZE& size);

}  // namespace pictavo::gdi
