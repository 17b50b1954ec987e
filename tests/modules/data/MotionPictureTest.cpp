// A slide's picture as pan and zoom takes it: the size it is loaded at (no margins where pan and
// zoom fills them itself) and the photos held at their decoded size at once.
#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/PictureOps.h"
#include "modules/image/CxImage.h"
#include "tests/modules/data/DataFixtures.h"
#include "tests/support/SeeThroughPictures.h"

using namespace datatest;

TEST(MotionPicture, ThePictureIsTheFittedPhotoWithoutMarginsUnlessObjectsAreDrawnThere) {
  struct Case {
    const char* what;
    int photoW, photoH;
    int rotate;
    int scaleMode;  // the project's: 0 fit, 1 fill
    bool object;
    LONG width, height;  // the picture loaded for a 320 x 180 frame
  };
  const Case kCases[] = {
      {"landscape 3:2", 1200, 800, 0, 0, false, 270, 180},
      {"turned on its side", 1200, 800, 90, 0, false, 120, 180},
      {"square", 600, 600, 0, 0, false, 180, 180},
      {"the frame's shape", 1600, 900, 0, 0, false, 320, 180},
      {"odd margins made even", 1000, 700, 0, 0, false, 258, 180},
      {"smaller than the frame", 150, 100, 0, 0, false, 270, 180},
      {"filling the frame", 1200, 800, 0, 1, false, 320, 180},
      {"an object over the frame", 1200, 800, 0, 0, true, 320, 180},
  };
  constexpr COLORREF kPhoto = RGB(40, 200, 40), kBackground = RGB(0, 0, 255);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    GetProject()->Set_nPhotoScaleMode(c.scaleMode);
    CDVDAlbumImage album;
    CDVDImage* slide = AddSlide(album, MakePhoto(dir, "photo.jpg", c.photoW, c.photoH, kPhoto));
    slide->Put_nRotateAngle(c.rotate);
    if (c.object) {
      auto* box = new CDVDImageProps(slide);
      box->Set_strPathName(MakePhoto(dir, "clip.jpg", 16, 16, RGB(255, 255, 255)).c_str());
      box->Set_ptPosition(POINT{700, 10});
      box->Set_szSize(SIZE{40, 40});
      slide->AddImageSprite(box, 0);
    }
    CxImage picture;
    ASSERT_TRUE(slide->LoadMotionPicture(slide->Get_strPathName(), &picture, CSize(320, 180), kBackground,
                                         nullptr, c.object));
    EXPECT_EQ(static_cast<LONG>(picture.GetWidth()), c.width);
    EXPECT_EQ(static_cast<LONG>(picture.GetHeight()), c.height);
    EXPECT_GT(picture.GetPixelColor(picture.GetWidth() / 2, 90).rgbGreen, 180);
    if (c.object) EXPECT_EQ(picture.GetPixelColor(5, 90).rgbBlue, 255);  // the frame's margin
    // The frame as the other pictures of a slide load it keeps its margins.
    const CSize frame(320, 180);
    ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, kBackground, 1));
    EXPECT_EQ(picture.GetWidth(), 320u);
  }
  GetProject()->Set_nPhotoScaleMode(0);
}

TEST(MotionPicture, OnePhotoAtATimeIsHeldAtItsDecodedSize) {
  ScratchDir dir;
  CDVDAlbumImage album;
  CDVDImage* slide = AddSlide(album, MakePhoto(dir, "photo.jpg", 2400, 1600));
  pictavo::data::ResetPeakPhotosInFlight();
  std::vector<std::thread> loaders;
  for (int i = 0; i < 4; ++i)
    loaders.emplace_back([slide] {
      for (int k = 0; k < 3; ++k) {
        CxImage picture;
        EXPECT_TRUE(slide->LoadMotionPicture(slide->Get_strPathName(), &picture, CSize(1920, 1080), 0));
        const CSize frame(640, 360);
        EXPECT_TRUE(slide->LoadToCxImage(&picture, &frame, 0, 1));
      }
    });
  for (std::thread& loader : loaders) loader.join();
  EXPECT_EQ(pictavo::data::PeakPhotosInFlight(), 1);
}

// A picture with transparency (PNG or 32-bit BMP) shows the album's background where it is
// transparent and the even mix where it is half so, on every road a slide's picture takes to a
// frame: pan and zoom's picture (with and without the frame's margins), the fitted frame the
// discs, Video CDs and the web album load, and a picture fitted again (ResizeXImage). The stored
// magenta under its transparent pixels never shows.
TEST(MotionPicture, TransparentPixelsShowTheAlbumsBackground) {
  using pictavo::test::SeeThrough;
  struct File {
    const char* name;
    SeeThrough kind;
    bool bmp;
  };
  const File kFiles[] = {{"disc.png", SeeThrough::kDiscOnNothing, false},
                         {"half.png", SeeThrough::kHalfSeeThrough, false},
                         {"disc.bmp", SeeThrough::kDiscOnNothing, true}};
  enum class Road { kMotionMarginless, kMotionInAWiderFrame, kFittedFrame, kFittedAgain };
  const Road kRoads[] = {Road::kMotionMarginless, Road::kMotionInAWiderFrame, Road::kFittedFrame,
                         Road::kFittedAgain};
  constexpr COLORREF kBackground = RGB(30, 90, 200);
  ScratchDir dir;
  for (const File& f : kFiles) {
    const std::string path = dir / f.name;
    ASSERT_TRUE(f.bmp ? pictavo::test::WriteSeeThroughBmp(path, f.kind, 160, 120)
                      : pictavo::test::WriteSeeThroughPng(path, f.kind, 160, 120));
    CDVDAlbumImage album;
    CDVDImage* slide = AddSlide(album, path);
    for (const Road road : kRoads) {
      SCOPED_TRACE(std::string(f.name) + " road " + std::to_string(static_cast<int>(road)));
      CxImage picture;
      // Where the picture lies in what was loaded (a wider frame has margins left and right).
      RECT place{0, 0, 320, 240};
      switch (road) {
        case Road::kMotionMarginless:
          ASSERT_TRUE(slide->LoadMotionPicture(path.c_str(), &picture, CSize(320, 240), kBackground));
          break;
        case Road::kMotionInAWiderFrame:
          ASSERT_TRUE(slide->LoadMotionPicture(path.c_str(), &picture, CSize(400, 240), kBackground));
          place = RECT{0, 0, static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight())};
          break;
        case Road::kFittedFrame: {
          const CSize frame(400, 240);
          ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, kBackground, 1));
          place = RECT{40, 0, 360, 240};
          EXPECT_EQ(picture.GetPixelColor(10, 120).rgbBlue, GetBValue(kBackground)) << "the frame's margin";
          break;
        }
        case Road::kFittedAgain: {
          CxImage whole;
          ASSERT_TRUE(slide->LoadToCxImage(&whole, nullptr, 0, 0));
          ASSERT_TRUE(whole.AlphaIsValid()) << "the photo as the editor shows it keeps its transparency";
          ASSERT_TRUE(CDVDImage::ResizeXImage(&whole, kBackground, 320, 240, &picture, 0, 0, 0));
          break;
        }
      }
      ASSERT_TRUE(picture.IsValid());
      EXPECT_FALSE(picture.AlphaIsValid()) << "a frame's picture is opaque";
      for (const pictavo::test::SeenPoint& point : pictavo::test::SeenPoints(f.kind, kBackground)) {
        const long x = place.left + std::lround(point.x * (place.right - place.left));
        // Pictures keep their rows bottom-up.
        const long y = static_cast<long>(picture.GetHeight()) - 1 -
                       (place.top + std::lround(point.y * (place.bottom - place.top)));
        const RGBQUAD seen = picture.GetPixelColor(x, y, false);
        EXPECT_TRUE(pictavo::test::NearColour(RGB(seen.rgbRed, seen.rgbGreen, seen.rgbBlue), point.colour, 3))
            << point.what << ": " << int(seen.rgbRed) << "," << int(seen.rgbGreen) << ","
            << int(seen.rgbBlue);
      }
    }
  }
}
