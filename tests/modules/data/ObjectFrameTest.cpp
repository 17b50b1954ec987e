// The objects on the slides follow a change of the TV aspect: they keep their place and size on
// the photo under them, and come back where they were when the aspect changes back.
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

// From the 4:3 editor's frame (768 x 576) into the 16:9 one (768 x 432), on a 4:3 photo (the
// picture when it is not known), which stands there 576 x 432 between bars 96 wide: three
// quarters the size, at the same place on the photo; an object at the photo's corner stays there.
TEST(ObjectFrame, ObjectsKeepTheirPlaceAndSizeAgainstThePicture) {
  struct Case {
    const char* what;
    POINT at;
    SIZE size;
    POINT wideAt;
    SIZE wideSize;
    POINT backAt;  // where it is after the round trip
  };
  const Case kCases[] = {
      {"centred low text", {200, 400}, {368, 60}, {246, 300}, {276, 45}, {200, 400}},
      {"top-left corner", {0, 0}, {100, 80}, {96, 0}, {75, 60}, {0, 0}},
      {"bottom-right corner", {668, 496}, {100, 80}, {597, 372}, {75, 60}, {668, 496}},
      {"across the whole frame", {0, 200}, {768, 100}, {96, 150}, {576, 75}, {0, 200}},
      // Wholly inside the 16:9 frame, partly over its bar: back at 4:3 it is where it was.
      {"partly off the left edge", {-40, 100}, {120, 40}, {66, 75}, {90, 30}, {-40, 100}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CDVDImageProps box = Box(c.at, c.size);
    ASSERT_TRUE(MoveObjectBetweenFrames(box, EditorFrameOf(1), EditorFrameOf(2)));
    EXPECT_EQ(box.Get_ptPosition(), CPoint(c.wideAt));
    EXPECT_EQ(box.Get_szSize(), CSize(c.wideSize));
    // And back: where it was, as large as it was.
    ASSERT_TRUE(MoveObjectBetweenFrames(box, EditorFrameOf(2), EditorFrameOf(1)));
    EXPECT_NEAR(box.Get_ptPosition().x, c.backAt.x, 1);
    EXPECT_NEAR(box.Get_ptPosition().y, c.backAt.y, 1);
    EXPECT_NEAR(box.Get_szSize().cx, c.size.cx, 1);
    EXPECT_NEAR(box.Get_szSize().cy, c.size.cy, 1);
  }
  // An object across the whole 16:9 frame, over the 4:3 photo's bars, stays across the 4:3 frame
  // rather than outgrow it: as large as fits, about its centre.
  CDVDImageProps banner = Box({0, 0}, {768, 60});
  MoveObjectBetweenFrames(banner, EditorFrameOf(2), EditorFrameOf(1));
  EXPECT_EQ(banner.Get_szSize(), CSize(768, 60));
  EXPECT_EQ(banner.Get_ptPosition(), CPoint(0, 10));
  // No aspect and 4:3 share a frame: nothing moves.
  EXPECT_FALSE(MoveObjectBetweenFrames(banner, EditorFrameOf(0), EditorFrameOf(1)));
}

// On the slide's own photo: a text keeps its share of the photo's width whatever the photo's shape,
// and a round trip through the other aspect brings it back as it was, its letters as large.
TEST(ObjectFrame, ATextKeepsItsShareOfThePhotoBothWays) {
  struct Case {
    const char* what;
    int fromAspect;
    SIZE photo;
    int rotate;
    POINT at;
    SIZE size;
    POINT movedAt;
    SIZE movedSize;
  };
  const Case kCases[] = {
      // 16:9 photo letterboxed in the 4:3 frame, 72 units down: as large, 72 lower.
      {"16:9 photo, wide text to 4:3", 2, {1920, 1080}, 0, {20, 300}, {647, 60}, {20, 372}, {647, 60}},
      // A 4:3 photo between bars at 16:9: 6.8 % in stays 6.8 % in (x 96 + 0.068 x 576).
      {"4:3 photo, text near the left", 1, {1600, 1200}, 0, {52, 40}, {300, 48}, {135, 30}, {225, 36}},
      // At the right edge, 76 % to 98.4 % of the photo, and there after.
      {"4:3 photo, text at the right", 1, {1600, 1200}, 0, {584, 500}, {172, 40}, {534, 375}, {129, 30}},
      // A portrait photo turned on its side is a 3:2 landscape one, 768 x 512 at 4:3 and 648 x 432
      // at 16:9: clip art on its top-left corner stays on it.
      {"turned 2:3 photo, clip art in its corner", 1, {1000, 1500}, 90, {0, 32}, {96, 96}, {60, 0}, {81, 81}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CDVDProject project;
    project.GetOptionsData()->nAspectCorrection = c.fromAspect;
    CDVDAlbumImage* album = AddPhotoAlbum(project, "Album");
    CDVDImage* slide = AddSlide(*album, "/nowhere/a.jpg");
    slide->m_nWidth = c.photo.cx;
    slide->m_nHeight = c.photo.cy;
    slide->m_nRotateAngle = c.rotate;
    auto* text = new CDVDImageText(slide);
    _DVDImageTextFont font;
    CDVDImageText::SetDefaultTextFontData(&font);
    font.nFontSize = 28;
    text->SetDVDImageTextFont(&font);
    text->Set_ptPosition(c.at);
    text->Set_szSize(c.size);
    slide->AddImageSprite(text, 0);
    const int other = c.fromAspect == 2 ? 1 : 2;
    ASSERT_TRUE(project.SetAspectCorrection(other));
    EXPECT_EQ(text->Get_ptPosition(), CPoint(c.movedAt));
    EXPECT_EQ(text->Get_szSize(), CSize(c.movedSize));
    ASSERT_TRUE(project.SetAspectCorrection(c.fromAspect));
    EXPECT_EQ(text->Get_ptPosition(), CPoint(c.at));
    EXPECT_EQ(text->Get_szSize(), CSize(c.size));
    EXPECT_EQ(text->GetDVDImageTextFont().nFontSize, 28);
  }
}

// A round trip of aspect changes, either way, gives the objects back as they were, those the move
// shrank to fit the new frame too (a caption wider than the photo, a text at its right edge); an
// object the user touched in between is moved afresh.
TEST(ObjectFrame, ARoundTripEitherWayGivesTheObjectsBackAsTheyWere) {
  struct Case {
    const char* what;
    int fromAspect;
    POINT at;
    SIZE size;
  };
  const Case kCases[] = {
      {"16:9 caption wider than the photo", 2, {20, 300}, {728, 60}},
      {"16:9 text at the right edge", 2, {560, 40}, {208, 40}},
      {"4:3 text partly off the left", 1, {-40, 100}, {120, 40}},
      {"4:3 caption across the frame", 1, {0, 480}, {768, 90}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CDVDImageText text;
    _DVDImageTextFont font;
    CDVDImageText::SetDefaultTextFontData(&font);
    font.nFontSize = 28;
    font.nShadowXOffset = 3;
    text.SetDVDImageTextFont(&font);
    text.Set_ptPosition(c.at);
    text.Set_szSize(c.size);
    const int other = c.fromAspect == 2 ? 1 : 2;
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(MoveObjectBetweenFrames(text, EditorFrameOf(c.fromAspect), EditorFrameOf(other)));
      ASSERT_TRUE(MoveObjectBetweenFrames(text, EditorFrameOf(other), EditorFrameOf(c.fromAspect)));
      EXPECT_EQ(text.Get_ptPosition(), CPoint(c.at)) << "round " << round;
      EXPECT_EQ(text.Get_szSize(), CSize(c.size)) << "round " << round;
      EXPECT_EQ(text.GetDVDImageTextFont().nFontSize, 28) << "round " << round;
      EXPECT_EQ(text.GetDVDImageTextFont().nShadowXOffset, 3) << "round " << round;
    }
    // Moved by the user in the other frame: the way back moves it from where it is now.
    ASSERT_TRUE(MoveObjectBetweenFrames(text, EditorFrameOf(c.fromAspect), EditorFrameOf(other)));
    const CPoint there = text.Get_ptPosition();
    text.Set_ptPosition(POINT{there.x + 10, there.y});
    CDVDImageText fresh;
    fresh.SetDVDImageTextFont(&text.GetDVDImageTextFont());
    fresh.Set_ptPosition(text.Get_ptPosition());
    fresh.Set_szSize(text.Get_szSize());
    ASSERT_TRUE(MoveObjectBetweenFrames(text, EditorFrameOf(other), EditorFrameOf(c.fromAspect)));
    ASSERT_TRUE(MoveObjectBetweenFrames(fresh, EditorFrameOf(other), EditorFrameOf(c.fromAspect)));
    EXPECT_EQ(text.Get_ptPosition(), fresh.Get_ptPosition());
    EXPECT_EQ(text.Get_szSize(), fresh.Get_szSize());
  }
}

// The round trip holds across a save: the file keeps, beside an object the aspect change moved,
// the object as it was before (an element older readers skip), so changing the aspect back after
// the project was opened again gives it back as it was, style included. A file without an aspect
// change holds no such element; an object moved after the opening is moved afresh.
TEST(ObjectFrame, ARoundTripAcrossASaveGivesTheObjectsBackAsTheyWere) {
  struct Case {
    const char* what;
    int fromAspect;
    POINT at;
    SIZE size;
    bool movedInBetween;
  };
  const Case kCases[] = {
      {"16:9 caption wider than the photo", 2, {20, 300}, {728, 60}, false},
      {"16:9 text at the right edge", 2, {560, 40}, {208, 40}, false},
      {"4:3 text partly off the left", 1, {-40, 100}, {120, 40}, false},
      {"16:9 caption moved after the opening", 2, {20, 300}, {728, 60}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string photo = MakePhoto(dir, "photo.jpg", 64, 48);
    const int other = c.fromAspect == 2 ? 1 : 2;
    _DVDImageTextFont font;
    CDVDImageText::SetDefaultTextFontData(&font);
    font.nFontSize = 28;
    font.nShadowXOffset = 3;
    font.effect.nOutlineWidth = 5;
    const std::string original = dir / "original.r7m", changed = dir / "changed.r7m";
    {
      CDVDProject project;
      project.GetOptionsData()->nAspectCorrection = c.fromAspect;
      CDVDImage* slide = AddSlide(*AddPhotoAlbum(project, "Album"), photo);
      auto* text = new CDVDImageText(slide);
      text->SetDVDImageTextFont(&font);
      text->Set_strText("Our summer by the sea");
      text->Set_ptPosition(c.at);
      text->Set_szSize(c.size);
      slide->AddImageSprite(text, 0);
      auto* art = new CDVDImageProps(slide);
      art->Set_strPathName(photo.c_str());
      art->Set_ptPosition(c.at);
      art->Set_szSize(c.size);
      slide->AddImageSprite(art, 0);
      ASSERT_TRUE(project.SaveToFile(original.c_str()));
      ASSERT_TRUE(project.SetAspectCorrection(other));
      ASSERT_TRUE(project.SaveToFile(changed.c_str()));
    }
    EXPECT_EQ(ReadWholeFile(original).find("before_aspect_change"), std::string::npos);
    EXPECT_NE(ReadWholeFile(changed).find("before_aspect_change"), std::string::npos);

    // Opened again (by a program run of its own) and changed back.
    CDVDProject again;
    int count = -1;
    CStringArray missing;
    ASSERT_TRUE(again.OpenFromFile(changed.c_str(), count, missing, 0, -1)) << again.GetLastFileError();
    CDVDImage* slide = static_cast<CDVDAlbumImage*>(again.GetAlbum(0))->GetImage(0);
    ASSERT_EQ(slide->m_arrSprites.GetSize(), 2);
    if (c.movedInBetween)
      for (INT_PTR i = 0; i < slide->m_arrSprites.GetSize(); ++i)
        slide->m_arrSprites[i]->Set_ptPosition(CPoint(slide->m_arrSprites[i]->Get_ptPosition()) +
                                               CPoint(10, 0));
    // What the same object without the kept element (as an older version saves it) comes back as.
    const auto* read = dynamic_cast<const CDVDImageText*>(slide->m_arrSprites[0]);
    if (read == nullptr) read = dynamic_cast<const CDVDImageText*>(slide->m_arrSprites[1]);
    ASSERT_NE(read, nullptr);
    CDVDImageText fresh;
    fresh.SetDVDImageTextFont(&read->GetDVDImageTextFont());
    fresh.Set_ptPosition(read->Get_ptPosition());
    fresh.Set_szSize(read->Get_szSize());
    ASSERT_TRUE(MoveObjectBetweenFrames(fresh, EditorFrameOf(other), EditorFrameOf(c.fromAspect), 4.0 / 3));
    ASSERT_TRUE(again.SetAspectCorrection(c.fromAspect));
    for (INT_PTR i = 0; i < slide->m_arrSprites.GetSize(); ++i) {
      const CDVDImageSprite* sprite = slide->m_arrSprites[i];
      if (c.movedInBetween) {
        EXPECT_EQ(sprite->Get_ptPosition(), fresh.Get_ptPosition()) << i;
        EXPECT_EQ(sprite->Get_szSize(), fresh.Get_szSize()) << i;
        continue;
      }
      EXPECT_EQ(sprite->Get_ptPosition(), CPoint(c.at)) << i;
      EXPECT_EQ(sprite->Get_szSize(), CSize(c.size)) << i;
      if (sprite->GetSpriteType() == DVD_SPRITE_TEXT) {
        const _DVDImageTextFont& now = static_cast<const CDVDImageText*>(sprite)->GetDVDImageTextFont();
        EXPECT_EQ(now.nFontSize, 28);
        EXPECT_EQ(now.nShadowXOffset, 3);
        EXPECT_EQ(now.effect.nOutlineWidth, 5);
      }
    }
  }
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
  EXPECT_EQ(shared->Get_ptPosition(), CPoint(597, 372));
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
