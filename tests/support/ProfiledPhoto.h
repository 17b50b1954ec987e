// Photos with an embedded colour profile, for the tests: ICC profiles of sRGB, ProPhoto, Display P3
// and linear grey made by Little CMS, a printer's CMYK profile as Debian ships it (ghostscript's), the
// values a photo in such a space stores for an sRGB colour, and flat JPEG, PNG and TIFF files written
// by libjpeg, libpng and libtiff with the profile embedded: RGB, grey (one value) or CMYK (four).
// Binaries that include this link lcms2, libjpeg, libpng and libtiff.
#pragma once

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::test {

enum class Space { kNone, kSrgb, kProPhoto, kDisplayP3, kLinearGrey, kCmyk };

// A printer's CMYK profile (a lookup table of a press's inks, not a formula), from libgs-common.
inline constexpr const char* kCmykProfilePath = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// An ICC profile of the space, written by Little CMS; empty for kNone.
inline std::vector<BYTE> ProfileOf(Space space) {
  cmsHPROFILE profile = nullptr;
  if (space == Space::kSrgb) profile = cmsCreate_sRGBProfile();
  if (space == Space::kProPhoto) {
    const cmsCIExyY white{0.3457, 0.3585, 1.0};  // D50
    const cmsCIExyYTRIPLE primaries{{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
  }
  if (space == Space::kDisplayP3) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};  // D65
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // sRGB's curve.
    const double parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
  }
  if (space == Space::kLinearGrey) {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
  }
  if (space == Space::kCmyk) {
    std::ifstream file(kCmykProfilePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  if (profile == nullptr) return {};
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<BYTE> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// The values a photo in `profile` stores for an sRGB colour (R, G, B): three, one for a grey
// profile, four (C, M, Y, K, 255 all ink) for a CMYK one.
inline std::vector<BYTE> StoredValues(const std::vector<BYTE>& profile, std::vector<BYTE> rgb) {
  if (profile.empty()) return rgb;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE own = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  const cmsColorSpaceSignature space = cmsGetColorSpace(own);
  const cmsUInt32Number format =
      space == cmsSigGrayData ? TYPE_GRAY_8 : space == cmsSigCmykData ? TYPE_CMYK_8 : TYPE_RGB_8;
  cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, own, format, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<BYTE> stored(T_CHANNELS(format));
  cmsDoTransform(transform, rgb.data(), stored.data(), 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(own);
  cmsCloseProfile(srgb);
  return stored;
}

// A flat `side` x `side` JPEG of one colour (4:4:4, quality 100), the profile embedded. Four values
// are CMYK, written as Adobe does (its marker, each value 255 - ink) unless `adobe` is false.
inline void WriteProfiledJpeg(const std::string& path, const std::vector<BYTE>& rgb,
                              const std::vector<BYTE>& profile, int side, bool adobe = true) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = side;
  cinfo.image_height = side;
  const int components = static_cast<int>(rgb.size());
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  for (int c = 0; c < components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  if (components == 4) cinfo.write_Adobe_marker = adobe;
  jpeg_start_compress(&cinfo, TRUE);
  if (!profile.empty()) jpeg_write_icc_profile(&cinfo, profile.data(), static_cast<unsigned>(profile.size()));
  std::vector<BYTE> pixel = rgb;
  if (components == 4 && adobe)
    for (BYTE& v : pixel) v = static_cast<BYTE>(255 - v);
  std::vector<BYTE> row;
  for (int x = 0; x < side; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

// What a PNG may say of its colours besides a profile.
struct PngChunks {
  double gamma = 0;             // gAMA, the file gamma; 0: none
  const double* xy = nullptr;   // cHRM: white, red, green and blue x, y
  bool srgb = false;            // an sRGB chunk
};

// The same as PNG (iCCP), with the other colour chunks asked for.
inline void WriteProfiledPng(const std::string& path, const std::vector<BYTE>& rgb,
                             const std::vector<BYTE>& profile, int side, const PngChunks& chunks = {}) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, side, side, 8, rgb.size() == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // libpng would otherwise check the chunks against each other and drop what disagrees.
  png_set_benign_errors(png, 1);
  if (chunks.gamma > 0) png_set_gAMA(png, info, chunks.gamma);
  if (chunks.xy)
    png_set_cHRM(png, info, chunks.xy[0], chunks.xy[1], chunks.xy[2], chunks.xy[3], chunks.xy[4], chunks.xy[5],
                 chunks.xy[6], chunks.xy[7]);
  if (chunks.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (!profile.empty())
    png_set_iCCP(png, info, "photo", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                 static_cast<png_uint_32>(profile.size()));
  png_write_info(png, info);
  std::vector<BYTE> row;
  for (int x = 0; x < side; ++x) row.insert(row.end(), rgb.begin(), rgb.end());
  for (int y = 0; y < side; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// The same as TIFF (the ICC profile tag); CMYK (four values) LZW-compressed, as editors save it,
// the others uncompressed. `planes`: each sample in a plane of its own.
inline void WriteProfiledTiff(const std::string& path, const std::vector<BYTE>& rgb,
                              const std::vector<BYTE>& profile, int side, bool planes = false) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(side));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(side));
  const auto samples = static_cast<uint16_t>(rgb.size());
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               samples == 1 ? PHOTOMETRIC_MINISBLACK : samples == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
  if (samples == 4) TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(side));
  if (!profile.empty())
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()), profile.data());
  std::vector<BYTE> row;
  for (int x = 0; x < side; ++x) row.insert(row.end(), rgb.begin(), rgb.end());
  if (planes) {
    for (uint16_t s = 0; s < samples; ++s) {
      const std::vector<BYTE> plane(side, rgb[s]);
      for (int y = 0; y < side; ++y)
        TIFFWriteScanline(tif, const_cast<BYTE*>(plane.data()), static_cast<uint32_t>(y), s);
    }
  } else {
    for (int y = 0; y < side; ++y) TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFClose(tif);
}

}  // namespace pictavo::test
