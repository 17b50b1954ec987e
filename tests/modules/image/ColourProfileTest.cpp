// Photos with an embedded colour profile show the colours the profile gives their values, in
// sRGB: a ProPhoto or Display P3 photo meant to show (200, 60, 40) decodes to it, in JPEG and PNG,
// whole and reduced; an sRGB-profiled or unprofiled photo keeps its stored values. The fixtures
// are written here by libjpeg and libpng, their values and profiles made by Little CMS.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/modules/image/ImageFixtures.h"

namespace {

using namespace imagetest;

enum class Space { kNone, kSrgb, kProPhoto, kDisplayP3 };

// An ICC profile of the space, written by Little CMS; empty for kNone.
std::vector<BYTE> ProfileOf(Space space) {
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
  if (profile == nullptr) return {};
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<BYTE> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// The values a photo in `profile` stores for an sRGB colour (R, G, B).
std::vector<BYTE> StoredValues(const std::vector<BYTE>& profile, std::vector<BYTE> rgb) {
  if (profile.empty()) return rgb;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE own = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHTRANSFORM transform =
      cmsCreateTransform(srgb, TYPE_RGB_8, own, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<BYTE> stored(3);
  cmsDoTransform(transform, rgb.data(), stored.data(), 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(own);
  cmsCloseProfile(srgb);
  return stored;
}

constexpr int kSide = 64;

// A flat kSide x kSide JPEG of one colour (4:4:4, quality 100), the profile embedded.
void WriteJpeg(const std::string& path, const std::vector<BYTE>& rgb, const std::vector<BYTE>& profile) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = kSide;
  cinfo.image_height = kSide;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  if (!profile.empty()) jpeg_write_icc_profile(&cinfo, profile.data(), static_cast<unsigned>(profile.size()));
  std::vector<BYTE> row;
  for (int x = 0; x < kSide; ++x) row.insert(row.end(), rgb.begin(), rgb.end());
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

void WritePng(const std::string& path, const std::vector<BYTE>& rgb, const std::vector<BYTE>& profile) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!profile.empty())
    png_set_iCCP(png, info, "photo", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                 static_cast<png_uint_32>(profile.size()));
  png_write_info(png, info);
  std::vector<BYTE> row;
  for (int x = 0; x < kSide; ++x) row.insert(row.end(), rgb.begin(), rgb.end());
  for (int y = 0; y < kSide; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

TEST(ColourProfile, PhotosShowTheColoursTheirProfileGivesThem) {
  struct Case {
    const char* name;
    Space space;
    bool png;
  };
  const Case kCases[] = {
      {"ProPhoto JPEG", Space::kProPhoto, false}, {"Display P3 JPEG", Space::kDisplayP3, false},
      {"ProPhoto PNG", Space::kProPhoto, true},   {"Display P3 PNG", Space::kDisplayP3, true},
      {"sRGB JPEG", Space::kSrgb, false},         {"sRGB PNG", Space::kSrgb, true},
      {"unprofiled JPEG", Space::kNone, false},   {"unprofiled PNG", Space::kNone, true},
  };
  const std::vector<BYTE> meant = {200, 60, 40};
  ScratchDir dir;
  for (const Case& c : kCases) {
    const std::vector<BYTE> profile = ProfileOf(c.space);
    const std::vector<BYTE> stored = StoredValues(profile, meant);
    const std::string path = dir.Path() + "/" + c.name + (c.png ? ".png" : ".jpg");
    if (c.png)
      WritePng(path, stored, profile);
    else
      WriteJpeg(path, stored, profile);
    // Whole, and reduced as the photo cache and thumbnails read it.
    for (const long box : {0L, kSide / 4L}) {
      CxImage image;
      ASSERT_TRUE(box == 0 ? image.Load(path.c_str()) : image.LoadScaled(path.c_str(), box, box)) << c.name;
      const RGBQUAD pixel = image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2);
      const int got[3] = {pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue};
      // Profiled photos within a few levels of what they mean; sRGB ones exactly as stored (the
      // encoder's one-level rounding aside).
      const int tolerance = c.space == Space::kSrgb || c.space == Space::kNone ? 1 : 3;
      const std::vector<BYTE>& wanted = c.space == Space::kNone ? stored : meant;
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], wanted[i], tolerance)
            << c.name << " box " << box << " channel " << i << " (stored " << int(stored[i]) << ")";
    }
  }
}

}  // namespace
