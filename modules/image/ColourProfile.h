// Photos with an embedded colour profile (ICC: a camera's Adobe RGB, a phone's Display P3, an
// editor's ProPhoto, a printer's CMYK, a scanner's grey) hold values that mean other colours than the
// same values in sRGB, which is what every picture the program makes is shown as. Decoding converts
// them through the profile.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "modules/image/Raster.h"

namespace pictavo::image {

// What a decoder's samples were before it widened them to BGR.
enum class StoredColours { kRgb, kGrey };

// Converts the raster's colours from `profile` (an ICC profile's bytes) to sRGB. A profile that
// describes sRGB already leaves the pixels as they are; so does one that cannot be used (damaged, or
// for other samples than `stored`: a CMYK profile, an RGB one on a grey picture), whose photo then
// shows its stored values, as image viewers show it. A grey picture (every pixel B = G = R) is
// converted through a grey profile. Transforms are made once per profile and kept (a few), so a
// folder of one camera's photos pays for one.
void ConvertToSrgb(std::span<const BYTE> profile, Raster& raster, StoredColours stored = StoredColours::kRgb);

struct KeptTransform;

// CMYK samples through a CMYK profile into sRGB BGR pixels, row by row as a decoder reads them.
class CmykToSrgb {
 public:
  // `inverted`: each value is 255 - ink, as Adobe writes CMYK JPEGs.
  CmykToSrgb(std::span<const BYTE> profile, bool inverted);
  ~CmykToSrgb();
  // False when the profile is damaged or not a CMYK one: the caller's plain formula serves then.
  bool Usable() const;
  // `width` 4-byte CMYK pixels into 3-byte BGR ones.
  void Convert(const BYTE* cmyk, BYTE* bgr, int width) const;

 private:
  std::shared_ptr<const KeptTransform> m_kept;
};

// An ICC profile for a PNG's gAMA and cHRM chunks (file gamma, and the primaries' and white's x, y),
// for pictures without iCCP or sRGB: empty when they say sRGB within a hair (nothing to convert).
// `gamma` 0: no gAMA (sRGB's curve); `chromaticities` null: no cHRM (sRGB's primaries and white).
std::vector<BYTE> ProfileForPngChunks(double gamma, const double* chromaticities);

}  // namespace pictavo::image
