// Slide texts drawn through kept pixels (TextLayers.h): a frame shows each text as it is at that
// frame, whatever was kept from frames before (the words, style or place edited in between, a
// macro that gives each slide its own words), in the pixels a drawing made straight would give.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/DrawSupport.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/ObjectFrame.h"
#include "modules/data/TextLayers.h"
#include "modules/data/TextMacro.h"
#include "modules/image/CxImage.h"

namespace {

constexpr int kWidth = 384, kHeight = 288;
constexpr COLORREF kBackground = RGB(20, 40, 60);

CDVDImage* AddPlainSlide(CDVDAlbumImage& album) {
  auto* slide = new CDVDImage(&album);
  slide->Set_nImageType(DVD_IMAGE_BLANK_COLOR);
  slide->Set_clrBackground(kBackground);
  album.AddDVDImage(slide);
  return slide;
}

CDVDImageText* NewText(CDVDImage* slide, const char* words) {
  auto* text = new CDVDImageText(slide);
  _DVDImageTextFont font;
  CDVDImageText::SetDefaultTextFontData(&font);
  text->SetDVDImageTextFont(&font);
  text->Set_strText(words);
  text->Set_ptPosition(POINT{40, 60});
  text->SetTextSize();
  return text;
}

// The slide as a frame shows it, its objects drawn as every output draws them.
CxImage Frame(const CDVDImage& slide) {
  CxImage picture;
  const CSize size(kWidth, kHeight);
  EXPECT_TRUE(slide.LoadToCxImage(&picture, &size, kBackground, 1));
  return picture;
}

// The same frame with its objects drawn straight into it, nothing kept: the album's first, then
// the slide's, each with the slide's macros.
CxImage DrawnStraight(const CDVDImage& slide, const CDVDAlbumImage& album) {
  CxImage picture;
  picture.Create(kWidth, kHeight, 24);
  picture.Fill(kBackground);
  CTextMacro macros;
  macros.Put_pDVDImage(const_cast<CDVDImage*>(&slide));
  macros.Put_pXImage(&picture);
  macros.Put_nSlideCount(album.GetImageCount());
  macros.Put_nSlideIndex(album.IndexOf(&slide));
  // Where the editor's frame lies in the picture, as the outputs place it.
  const int aspect = GetProject()->GetOptionsData()->nAspectCorrection;
  const SIZE frame = pictavo::data::EditorFrameOf(aspect);
  const RECT place = pictavo::data::EditorFrameIn(SIZE{kWidth, kHeight}, aspect);
  const float factor = std::min(static_cast<float>(place.right - place.left) / static_cast<float>(frame.cx),
                                static_cast<float>(place.bottom - place.top) / static_cast<float>(frame.cy));
  pictavo::data::FrameGraphics graphics(picture);
  for (const CDVDImageSpriteArray* layer : {&album.m_arrSprites, &slide.m_arrSprites})
    for (INT_PTR i = 0; i < layer->GetSize(); ++i) {
      graphics.Get()->ResetTransform();
      graphics.Get()->TranslateTransform(static_cast<float>(place.left), static_cast<float>(place.top));
      layer->GetAt(i)->DrawInto(*graphics.Get(), factor, &macros);
    }
  return picture;
}

// Pixels whose channels differ by more than `tolerance`.
int PixelsApart(const CxImage& a, const CxImage& b, int tolerance) {
  int apart = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
      if (std::abs(p.rgbRed - q.rgbRed) > tolerance || std::abs(p.rgbGreen - q.rgbGreen) > tolerance ||
          std::abs(p.rgbBlue - q.rgbBlue) > tolerance)
        ++apart;
    }
  return apart;
}

TEST(TextLayers, ATextEditedBetweenFramesShowsAsItIsNow) {
  struct Case {
    const char* edit;
    std::function<void(CDVDImageText&)> apply;
  };
  const auto style = [](CDVDImageText& text, const std::function<void(_DVDImageTextFont&)>& change) {
    _DVDImageTextFont font = text.GetDVDImageTextFont();
    change(font);
    text.SetDVDImageTextFont(&font);
  };
  const Case kCases[] = {
      {"words",
       [](CDVDImageText& text) {
         text.Set_strText("WAVE");
         text.SetTextSize();
       }},
      {"colour",
       [&](CDVDImageText& text) { style(text, [](_DVDImageTextFont& f) { f.clrText = RGB(250, 20, 20); }); }},
      {"size",
       [&](CDVDImageText& text) {
         style(text, [](_DVDImageTextFont& f) { f.nFontSize = 60; });
         text.SetTextSize();
       }},
      {"place",
       [](CDVDImageText& text) {
         text.Set_ptPosition(POINT{300, 300});
       }},
  };
  for (const Case& c : kCases) {
    CDVDAlbumImage album;
    CDVDImage* slide = AddPlainSlide(album);
    CDVDImageText* text = NewText(slide, "MOVE");
    slide->AddImageSprite(text, 0);
    const CxImage before = Frame(*slide);
    ASSERT_EQ(PixelsApart(Frame(*slide), before, 0), 0) << c.edit << ": the same frame again";
    c.apply(*text);
    const CxImage after = Frame(*slide);
    EXPECT_GT(PixelsApart(after, before, 2), 50) << c.edit << ": the edit shows";
    EXPECT_EQ(PixelsApart(after, DrawnStraight(*slide, album), 2), 0) << c.edit << ": as drawn straight";
  }
}

TEST(TextLayers, AnAlbumsTextShowsEachSlidesOwnNumber) {
  CDVDAlbumImage album;
  CDVDImage* first = AddPlainSlide(album);
  CDVDImage* second = AddPlainSlide(album);
  album.m_arrSprites.AddNew(NewText(nullptr, "No. $[p]"));
  const CxImage one = Frame(*first), two = Frame(*second);
  EXPECT_GT(PixelsApart(one, two, 2), 20) << "\"No. 1\" and \"No. 2\"";
  EXPECT_EQ(PixelsApart(one, DrawnStraight(*first, album), 2), 0);
  EXPECT_EQ(PixelsApart(two, DrawnStraight(*second, album), 2), 0);
  EXPECT_EQ(PixelsApart(Frame(*first), one, 0), 0) << "the first slide again";
}

}  // namespace
