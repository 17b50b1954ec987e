// Photos with an embedded colour profile show the colours the profile gives their values, in
// sRGB: a ProPhoto or Display P3 photo meant to show (200, 60, 40) decodes to it, in JPEG, PNG and
// TIFF, whole and reduced; so do a printer's CMYK photo and a linear grey one; an sRGB-profiled or
// unprofiled photo keeps its stored values; a PNG's gAMA and cHRM say what its values mean.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/modules/image/ImageFixtures.h"
#include "tests/support/ProfiledPhoto.h"

namespace {

using namespace imagetest;
using namespace pictavo::test;

constexpr int kSide = 64;

TEST(ColourProfile, PhotosShowTheColoursTheirProfileGivesThem) {
  enum class File { kJpeg, kPng, kTiff };
  struct Case {
    const char* name;
    Space space;
    File file;
  };
  const Case kCases[] = {
      {"ProPhoto JPEG", Space::kProPhoto, File::kJpeg}, {"Display P3 JPEG", Space::kDisplayP3, File::kJpeg},
      {"ProPhoto PNG", Space::kProPhoto, File::kPng},   {"Display P3 PNG", Space::kDisplayP3, File::kPng},
      {"ProPhoto TIFF", Space::kProPhoto, File::kTiff}, {"sRGB JPEG", Space::kSrgb, File::kJpeg},
      {"sRGB PNG", Space::kSrgb, File::kPng},           {"sRGB TIFF", Space::kSrgb, File::kTiff},
      {"unprofiled JPEG", Space::kNone, File::kJpeg},   {"unprofiled PNG", Space::kNone, File::kPng},
  };
  const std::vector<BYTE> meant = {200, 60, 40};
  ScratchDir dir;
  for (const Case& c : kCases) {
    const std::vector<BYTE> profile = ProfileOf(c.space);
    const std::vector<BYTE> stored = StoredValues(profile, meant);
    const std::string path = dir.Path() + "/" + c.name;
    if (c.file == File::kPng)
      WriteProfiledPng(path, stored, profile, kSide);
    else if (c.file == File::kTiff)
      WriteProfiledTiff(path, stored, profile, kSide);
    else
      WriteProfiledJpeg(path, stored, profile, kSide);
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

// The centre pixel of `path` decoded whole (box 0) or reduced into a box, as (R, G, B).
std::vector<int> CentreOf(const std::string& path, long box) {
  CxImage image;
  if (!(box == 0 ? image.Load(path.c_str()) : image.LoadScaled(path.c_str(), box, box))) return {};
  const RGBQUAD pixel = image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2);
  return {pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue};
}

TEST(ColourProfile, CmykAndGreyPhotosShowTheColoursTheirProfileGivesThem) {
  enum class File { kJpeg, kAdobeJpeg, kPng, kTiff, kTiffPlanes };
  struct Case {
    const char* name;
    Space space;
    File file;
    std::vector<BYTE> meant;
  };
  // Colours a press can print (the plain formula showed the red as (203, 10, 0)); a mid grey, which
  // a linear grey photo stores as 55.
  const std::vector<BYTE> red = {199, 62, 57}, green = {16, 161, 84}, blue = {62, 87, 164}, grey = {128, 128, 128};
  const Case kCases[] = {
      {"CMYK TIFF red", Space::kCmyk, File::kTiff, red},
      {"CMYK TIFF green", Space::kCmyk, File::kTiff, green},
      {"CMYK TIFF blue", Space::kCmyk, File::kTiff, blue},
      {"CMYK TIFF in planes", Space::kCmyk, File::kTiffPlanes, green},
      {"Adobe CMYK JPEG red", Space::kCmyk, File::kAdobeJpeg, red},
      {"Adobe CMYK JPEG blue", Space::kCmyk, File::kAdobeJpeg, blue},
      {"plain CMYK JPEG green", Space::kCmyk, File::kJpeg, green},
      {"grey JPEG", Space::kLinearGrey, File::kJpeg, grey},
      {"grey PNG", Space::kLinearGrey, File::kPng, grey},
      {"grey TIFF", Space::kLinearGrey, File::kTiff, grey},
  };
  ScratchDir dir;
  for (const Case& c : kCases) {
    const std::vector<BYTE> profile = ProfileOf(c.space);
    ASSERT_FALSE(profile.empty()) << kCmykProfilePath;
    const std::vector<BYTE> stored = StoredValues(profile, c.meant);
    const std::string path = dir.Path() + "/" + c.name;
    if (c.file == File::kPng)
      WriteProfiledPng(path, stored, profile, kSide);
    else if (c.file == File::kTiff || c.file == File::kTiffPlanes)
      WriteProfiledTiff(path, stored, profile, kSide, c.file == File::kTiffPlanes);
    else
      WriteProfiledJpeg(path, stored, profile, kSide, c.file == File::kAdobeJpeg);
    for (const long box : {0L, kSide / 4L}) {
      const std::vector<int> got = CentreOf(path, box);
      ASSERT_EQ(got.size(), 3u) << c.name;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.meant[i], 3) << c.name << " box " << box << " channel " << i;
    }
  }
}

TEST(ColourProfile, PngGammaAndChromaticitiesCountWithoutAProfile) {
  // Display P3's primaries (D65 white), stored through sRGB's curve.
  const double p3[8] = {0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
  const std::vector<BYTE> p3Stored = StoredValues(ProfileOf(Space::kDisplayP3), {200, 60, 40});
  struct Case {
    const char* name;
    std::vector<BYTE> stored;
    double gamma;
    const double* xy;
    bool srgbChunk;
    Space profile;
    std::vector<int> shown;
  };
  const Case kCases[] = {
      // Linear light: 55 is a fifth of white's light, sRGB's 128.
      {"gamma 1.0", {55, 55, 55}, 1.0, nullptr, false, Space::kNone, {128, 128, 128}},
      {"gamma 0.45", {55, 120, 200}, 1 / 2.2, nullptr, false, Space::kNone, {55, 120, 200}},
      {"P3 chromaticities", p3Stored, 1 / 2.2, p3, false, Space::kNone, {200, 60, 40}},
      // An sRGB chunk or a profile outranks gAMA and cHRM.
      {"gamma 1.0 beside sRGB", {55, 55, 55}, 1.0, nullptr, true, Space::kNone, {55, 55, 55}},
      {"gamma 1.0 beside an sRGB profile", {55, 55, 55}, 1.0, nullptr, false, Space::kSrgb, {55, 55, 55}},
  };
  ScratchDir dir;
  for (const Case& c : kCases) {
    const std::string path = dir.Path() + "/" + c.name + ".png";
    WriteProfiledPng(path, c.stored, ProfileOf(c.profile), kSide, {c.gamma, c.xy, c.srgbChunk});
    for (const long box : {0L, kSide / 4L}) {
      const std::vector<int> got = CentreOf(path, box);
      ASSERT_EQ(got.size(), 3u) << c.name;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.shown[i], 2) << c.name << " box " << box << " channel " << i;
    }
  }
}

}  // namespace
