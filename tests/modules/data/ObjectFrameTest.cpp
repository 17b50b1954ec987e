// The objects on the slides follow a change of the TV aspect: they keep their place on the
// picture and their size against its height, and come back where they were when the aspect
// changes back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/ObjectFrame.h"
#include "tests/modules/data/DataFixtures.h"

using namespace datatest;
using pictavo::data::EditorFrameOf;
using pictavo::data::MoveObjectBetweenFrames;

namespace {

CDVDImageProps Box(POINT at, SIZE size) {
  CDVDImageProps box;
  box.Set_ptPosition(at);
  box.Set_szSize(size);
  return box;
}

}  // namespace

// From the 4:3 editor's frame (768 x 576) into the 16:9 one (768 x 432): three quarters the size,
// the same share of the room each side leaves; an object at an edge stays at it.
TEST(ObjectFrame, ObjectsKeepTheirPlaceAndSizeAgainstThePicture) {
  struct Case {
    const char* what;
    POINT at;
    SIZE size;
    POINT wideAt;
    SIZE wideSize;
  };
  const Case kCases[] = {
      {"centred low text", {200, 400}, {368, 60}, {246, 300}, {276, 45}},
      {"top-left corner", {0, 0}, {100, 80}, {0, 0}, {75, 60}},
      {"bottom-right corner", {668, 496}, {100, 80}, {693, 372}, {75, 60}},
      {"across the whole frame", {0, 200}, {768, 100}, {96, 150}, {576, 75}},
      {"partly off the left edge", {-40, 100}, {120, 40}, {-42, 75}, {90, 30}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CDVDImageProps box = Box(c.at, c.size);
    ASSERT_TRUE(MoveObjectBetweenFrames(box, EditorFrameOf(1), EditorFrameOf(2)));
    EXPECT_EQ(box.Get_ptPosition(), CPoint(c.wideAt));
    EXPECT_EQ(box.Get_szSize(), CSize(c.wideSize));
    // And back: where it was, as large as it was.
    ASSERT_TRUE(MoveObjectBetweenFrames(box, EditorFrameOf(2), EditorFrameOf(1)));
    EXPECT_NEAR(box.Get_ptPosition().x, c.at.x, 1);
    EXPECT_NEAR(box.Get_ptPosition().y, c.at.y, 1);
    EXPECT_NEAR(box.Get_szSize().cx, c.size.cx, 1);
    EXPECT_NEAR(box.Get_szSize().cy, c.size.cy, 1);
  }
  // An object across the whole 16:9 frame stays across the 4:3 one rather than outgrow it.
  CDVDImageProps banner = Box({0, 0}, {768, 60});
  MoveObjectBetweenFrames(banner, EditorFrameOf(2), EditorFrameOf(1));
  EXPECT_EQ(banner.Get_szSize(), CSize(768, 60));
  EXPECT_EQ(banner.Get_ptPosition(), CPoint(0, 0));
  // No aspect and 4:3 share a frame: nothing moves.
  EXPECT_FALSE(MoveObjectBetweenFrames(banner, EditorFrameOf(0), EditorFrameOf(1)));
}

// A text's style is drawn in units of the frame too: its letters, shadow, outline and glow scale
// with it.
TEST(ObjectFrame, ATextsStyleScalesWithIt) {
  CDVDImageText text;
  _DVDImageTextFont font;
  CDVDImageText::SetDefaultTextFontData(&font);
  font.nFontSize = 36;
  font.nShadowXOffset = 4;
  font.nShadowYOffset = -1;
  font.effect.nOutlineWidth = 8;
  font.effect.nGlowSize = 0;
  text.SetDVDImageTextFont(&font);
  text.Set_ptPosition(POINT{100, 100});
  text.Set_szSize(SIZE{200, 48});
  ASSERT_TRUE(MoveObjectBetweenFrames(text, EditorFrameOf(1), EditorFrameOf(2)));
  const _DVDImageTextFont& wide = text.GetDVDImageTextFont();
  EXPECT_EQ(wide.nFontSize, 27);
  EXPECT_EQ(wide.nShadowXOffset, 3);
  EXPECT_EQ(wide.nShadowYOffset, -1);  // never to nothing
  EXPECT_EQ(wide.effect.nOutlineWidth, 6);
  EXPECT_EQ(wide.effect.nGlowSize, 0);
  MoveObjectBetweenFrames(text, EditorFrameOf(2), EditorFrameOf(1));
  EXPECT_EQ(text.GetDVDImageTextFont().nFontSize, 36);
}

// The project's aspect changes in one place: every slide's objects and the album-wide ones move,
// the project is marked changed; the same aspect again changes nothing.
TEST(ObjectFrame, TheProjectsAspectMovesEveryObjectOnce) {
  CDVDProject project;
  project.GetOptionsData()->nAspectCorrection = 1;
  CDVDAlbumImage* album = AddPhotoAlbum(project, "Album");
  CDVDImage* slide = AddSlide(*album, "/nowhere/a.jpg");
  AddSlide(*album, "/nowhere/b.jpg");
  auto* own = new CDVDImageProps(slide);
  own->Set_ptPosition(POINT{200, 400});
  own->Set_szSize(SIZE{368, 60});
  slide->AddImageSprite(own, 0);
  auto* shared = new CDVDImageProps(nullptr);
  shared->Set_ptPosition(POINT{668, 496});
  shared->Set_szSize(SIZE{100, 80});
  album->AddImageSprite(shared, 0);
  project.ClearAllDirty();

  EXPECT_FALSE(project.SetAspectCorrection(1));
  EXPECT_FALSE(project.Get_bDirty());
  ASSERT_TRUE(project.SetAspectCorrection(2));
  EXPECT_EQ(project.GetOptionsData()->nAspectCorrection, 2);
  EXPECT_EQ(own->Get_ptPosition(), CPoint(246, 300));
  EXPECT_EQ(shared->Get_ptPosition(), CPoint(693, 372));
  EXPECT_TRUE(project.Get_bDirty());
  EXPECT_TRUE(album->Get_bEncodeDirty());
  EXPECT_TRUE(slide->IsChanged());

  // The options dialog hands the whole record over.
  _PROJECT_OPTIONS_DATA options = *project.GetOptionsData();
  options.nAspectCorrection = 0;
  project.SetProjectOptionsData(options);
  EXPECT_EQ(own->Get_ptPosition(), CPoint(200, 400));
  EXPECT_EQ(own->Get_szSize(), CSize(368, 60));
}
