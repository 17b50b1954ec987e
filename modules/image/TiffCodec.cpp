// TIFF over libtiff, reading the first page from memory through libtiff's RGBA interface, which
// covers every photometric, bit depth and compression libtiff knows. Messages go to this call's
// error text, never to stderr.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "modules/image/Codec.h"
#include "modules/image/ColourProfile.h"

namespace pictavo::image {
namespace {

// No single buffer libtiff allocates for a picture we accept comes near this.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t{1} << 30;
// Rows converted per call; keeps the 32-bit staging buffer small.
constexpr int kBandRows = 64;

struct MemoryFile {
  const BYTE* data;
  toff_t size;
  toff_t pos;
};

tsize_t ReadProc(thandle_t h, tdata_t buffer, tsize_t length) {
  auto* f = static_cast<MemoryFile*>(h);
  if (length <= 0 || f->pos >= f->size) return 0;
  const toff_t n = std::min<toff_t>(static_cast<toff_t>(length), f->size - f->pos);
  std::memcpy(buffer, f->data + f->pos, n);
  f->pos += n;
  return static_cast<tsize_t>(n);
}

tsize_t WriteProc(thandle_t, tdata_t, tsize_t) {
  return -1;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  toff_t base = 0;
  if (whence == SEEK_CUR)
    base = f->pos;
  else if (whence == SEEK_END)
    base = f->size;
  const auto delta = static_cast<int64_t>(offset);
  if (delta < 0 && static_cast<toff_t>(-delta) > base) return static_cast<toff_t>(-1);
  f->pos = base + offset;
  return f->pos;
}

int CloseProc(thandle_t) {
  return 0;
}
toff_t SizeProc(thandle_t h) {
  return static_cast<MemoryFile*>(h)->size;
}

int MapProc(thandle_t h, tdata_t* base, toff_t* size) {
  auto* f = static_cast<MemoryFile*>(h);
  *base = const_cast<BYTE*>(f->data);
  *size = f->size;
  return 1;
}

void UnmapProc(thandle_t, tdata_t, toff_t) {}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // libtiff's own message format
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* text = static_cast<std::string*>(user);
  if (text->empty()) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    *text = buffer;
  }
  return 1;
}
#pragma GCC diagnostic pop

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
struct TiffDeleter {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct RgbaImageEnd {
  void operator()(TIFFRGBAImage* img) const { TIFFRGBAImageEnd(img); }
};

// libtiff hands back alpha multiplied into the colours; the picture keeps them apart.
inline BYTE Unpremultiply(uint32_t c, uint32_t a) {
  return a == 0 ? 0 : static_cast<BYTE>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
}

// How many times its stored size a block of pixels can grow when decoded; 0 where there is no
// useful bound (JPEG, fax codes and the rarer schemes).
uint64_t MaxExpansion(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;  // 128 bytes from 2
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
      return 1032;
    case COMPRESSION_LZW:
      return 4096;  // a 9-bit code stands for at most the 4096-entry table's longest string
    default:
      return 0;
  }
}

// Whether the strips or tiles stored in the file can hold the picture's samples: a header that
// claims a large picture over a few bytes is refused before the pixels are allocated.
bool StoredBytesCanHold(TIFF* tif, uint32_t width, uint32_t height, toff_t fileSize) {
  uint16_t compression = COMPRESSION_NONE, samples = 1, bits = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  uint16_t photometric = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  const uint64_t ratio = MaxExpansion(compression);
  if (ratio == 0 || photometric == PHOTOMETRIC_YCBCR) return true;  // subsampled: fewer samples
  const bool tiled = TIFFIsTiled(tif) != 0;
  const uint64_t* counts = nullptr;
  if (!TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts)
    return false;
  const uint32_t blocks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  uint64_t stored = 0;
  for (uint32_t i = 0; i < blocks && stored < fileSize; ++i)
    stored += std::min<uint64_t>(counts[i], fileSize);
  stored = std::min<uint64_t>(stored, fileSize);
  // Rows of fewer than 8 bits a pixel are padded to whole bytes.
  const uint64_t rowBytes = (uint64_t{width} * samples * bits + 7) / 8;
  return rowBytes * height <= stored * ratio;
}

// libtiff's put routines for 8-bit CMYK, which would turn the inks into RGB by the plain formula, are
// replaced by these: each pixel's four inks are kept as they are in its 32-bit slot, for the profile.
void PutCmykContig(TIFFRGBAImage* img, uint32_t* to, uint32_t, uint32_t, uint32_t width, uint32_t height,
                   int32_t fromSkew, int32_t toSkew, unsigned char* from) {
  const int samples = img->samplesperpixel;
  for (; height > 0; --height, to += toSkew, from += fromSkew * samples)
    for (uint32_t x = 0; x < width; ++x, ++to, from += samples) std::memcpy(to, from, 4);
}

void PutCmykSeparate(TIFFRGBAImage*, uint32_t* to, uint32_t, uint32_t, uint32_t width, uint32_t height,
                     int32_t fromSkew, int32_t toSkew, unsigned char* c, unsigned char* m, unsigned char* y,
                     unsigned char* k) {
  for (; height > 0; --height, to += toSkew, c += fromSkew, m += fromSkew, y += fromSkew, k += fromSkew)
    for (uint32_t x = 0; x < width; ++x, ++to) {
      const unsigned char inks[4] = {*c++, *m++, *y++, *k++};
      std::memcpy(to, inks, 4);
    }
}

// Whether the picture's samples are 8-bit CMYK inks (no other samples), the kind a profile converts.
bool IsPlainCmyk(TIFF* tif) {
  uint16_t photometric = 0, samples = 1, bits = 1, inkSet = INKSET_CMYK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
  return photometric == PHOTOMETRIC_SEPARATED && samples == 4 && bits == 8 && inkSet == INKSET_CMYK;
}

}  // namespace

bool DecodeTiff(std::span<const BYTE> data, Decoded& out, std::string& error) {
  std::string libtiffError;
  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (!options) {
    error = "TIFF: out of memory";
    return false;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &libtiffError);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibtiffAllocation);
  MemoryFile file{data.data(), data.size(), 0};
  std::unique_ptr<TIFF, TiffDeleter> tif(TIFFClientOpenExt("memory", "rm", &file, ReadProc, WriteProc,
                                                           SeekProc, CloseProc, SizeProc, MapProc, UnmapProc,
                                                           options.get()));
  const auto fail = [&](const std::string& why) {
    out.raster.Reset();
    error = "TIFF: " + (libtiffError.empty() ? why : libtiffError);
    return false;
  };
  if (!tif) return fail("not a readable TIFF file");
  uint32_t width = 0, height = 0;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
  if (std::string why = CheckDimensions(width, height); !why.empty()) return fail(why);
  if (!StoredBytesCanHold(tif.get(), width, height, file.size)) return fail("file is truncated");

  char message[1024] = {};
  TIFFRGBAImage img;
  std::memset(&img, 0, sizeof(img));
  if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&img, tif.get(), 1, message))
    return fail(message);
  std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> imgGuard(&img);
  img.req_orientation = ORIENTATION_TOPLEFT;

  out.sourceWidth = static_cast<int>(width);
  out.sourceHeight = static_cast<int>(height);
  uint32_t profileSize = 0;
  const BYTE* profile = nullptr;
  if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile != nullptr)
    out.colourProfile.assign(profile, profile + profileSize);
  uint16_t photometric = 0;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  if (photometric == PHOTOMETRIC_MINISBLACK) out.profileSamples = StoredColours::kGrey;
  // CMYK through its own profile: the inks are read as stored and converted band by band.
  std::unique_ptr<CmykToSrgb> cmyk;
  if (!out.colourProfile.empty() && IsPlainCmyk(tif.get()) && img.put.contig != nullptr) {
    cmyk = std::make_unique<CmykToSrgb>(out.colourProfile, false);
    if (cmyk->Usable()) {
      // One routine or the other, as the samples are laid out (libtiff keeps them in one union).
      uint16_t planar = PLANARCONFIG_CONTIG;
      TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
      if (planar == PLANARCONFIG_SEPARATE)
        img.put.separate = PutCmykSeparate;
      else
        img.put.contig = PutCmykContig;
    } else {
      cmyk.reset();
    }
  }
  // Inks are converted here or by libtiff's formula; a profile for other samples is not theirs.
  if (photometric == PHOTOMETRIC_SEPARATED) out.colourProfile.clear();
  Raster& raster = out.raster;
  std::string allocError;
  if (!raster.Allocate(out.sourceWidth, out.sourceHeight, false, allocError)) return fail(allocError);
  // libtiff counts a separate CMYK picture's black plane as its alpha.
  const bool alpha = img.alpha != 0 && !cmyk;
  if (alpha && !raster.AllocateAlphaUninitialised()) return fail("out of memory");

  std::vector<uint32_t> band(static_cast<size_t>(width) * kBandRows);
  for (int top = 0; top < out.sourceHeight; top += kBandRows) {
    const int rows = std::min(kBandRows, out.sourceHeight - top);
    img.row_offset = top;
    img.col_offset = 0;
    if (!TIFFRGBAImageGet(&img, band.data(), width, static_cast<uint32_t>(rows)))
      return fail("damaged image data");
    for (int i = 0; i < rows; ++i) {
      const uint32_t* src = band.data() + static_cast<size_t>(i) * width;
      BYTE* dst = raster.TopRow(top + i);
      if (cmyk) {
        cmyk->Convert(reinterpret_cast<const BYTE*>(src), dst, static_cast<int>(width));
        continue;
      }
      if (!alpha) {
        for (uint32_t x = 0; x < width; ++x, dst += 3) {
          dst[0] = static_cast<BYTE>(TIFFGetB(src[x]));
          dst[1] = static_cast<BYTE>(TIFFGetG(src[x]));
          dst[2] = static_cast<BYTE>(TIFFGetR(src[x]));
        }
        continue;
      }
      BYTE* a = raster.AlphaTopRow(top + i);
      for (uint32_t x = 0; x < width; ++x, dst += 3) {
        const uint32_t level = TIFFGetA(src[x]);
        dst[0] = Unpremultiply(TIFFGetB(src[x]), level);
        dst[1] = Unpremultiply(TIFFGetG(src[x]), level);
        dst[2] = Unpremultiply(TIFFGetR(src[x]), level);
        a[x] = static_cast<BYTE>(level);
      }
    }
  }
  return true;
}

}  // namespace pictavo::image
