// Icons and cursors from the bytes of an .ico or .cur file, as LoadImage makes them from a
// resource's file (for callers that hold the bytes themselves, such as the fuzz targets).
#pragma once

#include <cstddef>

#include "platform/gdi/GdiTypes.h"

namespace pictavo::gdi {

// The icon (cursor false) or cursor made from the image that suits cx x cy best (32 x 32 when 0);
// null with the last error when the file is damaged.
HICON IconFromFileBytes(const BYTE* bytes, size_t size, bool cursor, int cx, int cy);

}  // namespace pictavo::gdi
