// A slide's picture as pan and zoom takes it: the size it is loaded at (no margins where pan and
// zoom fills them itself) and the photos held at their decoded size at once.
#include <algorithm>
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
