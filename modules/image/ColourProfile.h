// Photos with an embedded colour profile (ICC: a camera's Adobe RGB, a phone's Display P3, an
// editor's ProPhoto) hold values that mean other colours than the same values in sRGB, which is
// what every picture the program makes is shown as. Decoding converts them through the profile.
#pragma once

#include <span>

#include "modules/image/Raster.h"

namespace pictavo::image {

// Converts the raster's colours from `profile` (an ICC profile's bytes) to sRGB. A profile that
// describes sRGB already leaves the pixels as they are; so does one that cannot be used (damaged,
// or not for RGB pixels: a CMYK or grey one), whose photo then shows its stored values, as image
// viewers show it. Transforms are made once per profile and kept (a few), so a folder of one
// camera's photos pays for one.
void ConvertToSrgb(std::span<const BYTE> profile, Raster& raster);

}  // namespace pictavo::image
