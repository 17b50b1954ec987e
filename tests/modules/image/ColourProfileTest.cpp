// Photos with an embedded colour profile show the colours the profile gives their values, in
// sRGB: a ProPhoto or Display P3 photo meant to show (200, 60, 40) decodes to it, in JPEG, PNG and
// TIFF, whole and reduced; an sRGB-profiled or unprofiled photo keeps its stored values.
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

}  // namespace
