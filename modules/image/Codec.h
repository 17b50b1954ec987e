// The decoders and encoders behind CxImage. Each works on a whole file held in memory, writes
// straight into the picture's DIB rows and reports a failure as text, never by crashing: every
// length and offset read from a file is checked before it is used.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "modules/image/ColourProfile.h"
#include "modules/image/Exif.h"
#include "modules/image/Raster.h"

namespace pictavo::image {

enum class Format { Unknown, Bmp, Gif, Jpeg, Png, Tiff, Pcx };

// The format of a file, from its first bytes.
Format Sniff(std::span<const BYTE> data);
const char* FormatName(Format format);

struct DecodeRequest {
  // When both are above 0 the caller will fit the picture into this box: a decoder that can
  // decode at a reduced size (JPEG) does so, never below the size the picture takes in the box.
  int maxWidth = 0;
  int maxHeight = 0;
  // Any reduction to n/8 (n = 1..8), not only 1/2, 1/4 and 1/8: the slide loader's, whose
  // pictures are large enough that a power of two often leaves the whole photo to decode.
  bool eighths = false;
  // The box is for the picture turned upright by its EXIF orientation (sides swapped for 5-8).
  bool upright = false;
  // The picture will cover the box (cut to it) rather than fit inside it.
  bool cover = false;
  // Asked once the reduced size is known (and the EXIF block read): the size, as stored, the
  // caller will resample the picture to. When it is smaller, the decoder shrinks the rows to it
  // (bicubic) as they come, so the whole picture is never held. Null, or false: not shrunk.
  bool (*shrinkTo)(const void* context, int width, int height, const EXIFINFO& exif, int& toWidth,
                   int& toHeight) = nullptr;
  const void* shrinkContext = nullptr;
};

struct Decoded {
  Raster raster;
  EXIFINFO exif{};
  int sourceWidth = 0;  // the size the file declares, before any reduced decoding
  int sourceHeight = 0;
  // The embedded colour profile (ICC), empty when there is none or when the decoder applied it
  // itself (CMYK, converted as it is read); the raster is as stored, the caller converts it. A PNG
  // without one gets one made from its gAMA and cHRM chunks.
  std::vector<BYTE> colourProfile;
  StoredColours profileSamples = StoredColours::kRgb;  // what the profile is for
};

// Largest power-of-two reduction (1, 2, 4 or 8) that keeps a width x height picture at least as
// large as its fit into the request's box.
int ReductionFor(int width, int height, const DecodeRequest& request);
// Smallest n (1..8) for which a width x height picture decoded at n/8 is still at least as
// large as its fit into the request's box (or its cover of the box); 8 without a box.
int EighthsFor(int width, int height, const DecodeRequest& request);

bool DecodeJpeg(std::span<const BYTE> data, const DecodeRequest& request, Decoded& out, std::string& error);
// Only the request's shrinkTo serves: an opaque picture read in one pass is shrunk as it is read.
bool DecodePng(std::span<const BYTE> data, const DecodeRequest& request, Decoded& out, std::string& error);
bool DecodeTiff(std::span<const BYTE> data, Decoded& out, std::string& error);
bool DecodeBmp(std::span<const BYTE> data, Decoded& out, std::string& error);
bool DecodePcx(std::span<const BYTE> data, Decoded& out, std::string& error);

// quality 1..100; the alpha plane, if any, is not stored.
bool EncodeJpeg(const Raster& raster, int quality, std::vector<BYTE>& out, std::string& error);
// Stores the alpha plane when there is one.
bool EncodePng(const Raster& raster, std::vector<BYTE>& out, std::string& error);

}  // namespace pictavo::image
