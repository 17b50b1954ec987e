// Photos with an embedded colour profile show the colours the profile gives their values, in
// sRGB: a ProPhoto or Display P3 photo meant to show (200, 60, 40) decodes to it, in JPEG and PNG,
// whole and reduced; an sRGB-profiled or unprofiled photo keeps its stored values.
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
      WriteProfiledPng(path, stored, profile, kSide);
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
