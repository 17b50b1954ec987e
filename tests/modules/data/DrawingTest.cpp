// Drawing into frames: title and credit frames with their fades and motion, the theme over slide
// frames, a slide's picture with its rotation and objects at two frame sizes, clip art, brushes
// and the objects in the editor's DC.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "modules/data/AlbumEffect.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/EMF.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/PhotoTextEffect.h"
#include "modules/image/CxImage.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"
#include "tests/modules/data/DataFixtures.h"
#include "tests/support/Canvas.h"
#include "tests/support/TestInChild.h"

namespace {

using datatest::ScratchDir;

struct Rgb {
  int r, g, b;
};

// A pixel of a 24-bit bottom-up frame, y counted from the top.
Rgb FramePixel(const BYTE* bits, int width, int height, int x, int y) {
  // Rows are padded to 4 bytes: 50 pixels take 150 bytes and are stored in 152.
  const size_t stride = static_cast<size_t>((width * 3 + 3) & ~3);
  // The last row in memory is the top of the picture, so y = 0 reads row height - 1. The bytes lie
  // in the order B, G, R and are turned round for Rgb.
  const BYTE* p = bits + stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
  return Rgb{p[2], p[1], p[0]};
}

Rgb PicturePixel(CxImage& picture, int x, int y) {
  // CxImage also counts its rows from the bottom, so y is flipped here to let the tests use the
  // same coordinates for raw frames and pictures.
  const RGBQUAD q = picture.GetPixelColor(x, static_cast<long>(picture.GetHeight()) - 1 - y);
  return Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// Each channel is compared by itself, so a difference in one is not made up for by the others. The
// default of 3 allows for rounding; callers raise it where edges are smoothed or a JPEG is
// involved.
bool IsNear(const Rgb& a, const Rgb& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

bool IsWhitish(const Rgb& c) {
  return c.r > 200 && c.g > 200 && c.b > 200;
}

// The share of pixels in a rectangle that pass a test.
double Share(const std::function<Rgb(int, int)>& pixel, RECT r, const std::function<bool(const Rgb&)>& test) {
  // Right and bottom are exclusive, as usual for a RECT, and a passed test adds 1 as a bool. The
  // rectangle must have an area, since an empty one would divide by zero.
  int hits = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) hits += test(pixel(x, y));
  return static_cast<double>(hits) / ((r.right - r.left) * (r.bottom - r.top));
}

// Sets only the fields the frame tests vary, so an effect file has to be chosen separately. The
// text is copied without a length check and must fit in szText.
void SetText(_ALBUM_TEXT_SETTINGS& settings, const char* text, COLORREF font, COLORREF background, int size,
             int seconds) {
  settings.bEnabled = 1;
  std::strcpy(settings.szText, text);
  settings.clrFont = font;
  settings.clrBackground = background;
  settings.nFontSize = size;
  settings.nDuration = seconds;
}

struct FrameSize {
  int width, height;
};
// One 4:3 and one 16:9 size, so that a layout tied to a single shape would show.
const FrameSize kSizes[] = {{320, 240}, {640, 360}};

TEST(TitleFrames, TextInTheMiddleOverTheBackgroundAtAnySize) {
  for (const FrameSize& size : kSizes) {
    CAlbumEffect effect;
    SetText(*effect.GetTitleSettings(), "HELLO", RGB(255, 255, 255), RGB(0, 0, 200), 48, 2);
    effect.Init(size.width, size.height, 10);
    ASSERT_TRUE(effect.StartTitleEffect());
    // The count is duration times frame rate: 2 s at 10 frames a second.
    ASSERT_EQ(effect.GetTitleFrameCount(), 20);
    const BYTE* bits = nullptr;
    // Frames come strictly in order, so the eleven calls lead to frame 10, which lies after the 5
    // frames of fade-in and shows the colours at full strength.
    for (int f = 0; f <= 10; ++f) bits = effect.GetOneTitleFrame();
    ASSERT_NE(bits, nullptr);
    const auto pixel = [&](int x, int y) { return FramePixel(bits, size.width, size.height, x, y); };
    const int w = size.width, h = size.height;
    EXPECT_TRUE(IsNear(pixel(2, 2), Rgb{0, 0, 200})) << w << ": the background";
    // Letters cover only part of their box, so a share of 8 percent white is enough to show that
    // the text is there; the two checks below need exactly none in the top and bottom quarters.
    EXPECT_GT(Share(pixel, RECT{w / 4, h * 2 / 5, w * 3 / 4, h * 3 / 5}, IsWhitish), 0.08)
        << w << ": text in the middle";
    EXPECT_EQ(Share(pixel, RECT{0, 0, w, h / 4}, IsWhitish), 0.0) << w << ": nothing at the top";
    EXPECT_EQ(Share(pixel, RECT{0, h * 3 / 4, w, h}, IsWhitish), 0.0) << w << ": nothing at the bottom";
    effect.StopTitleEffect();
    EXPECT_EQ(effect.GetTitleFrameCount(), 0);
  }
}

TEST(TitleFrames, FadesScaleTheBrightness) {
  // 2 s at 10 fps: fades of 5 frames at each end.
  CAlbumEffect effect;
  // With an empty text the sampled pixel can only be background, and its blue of 200 is the full
  // brightness that the fades scale.
  SetText(*effect.GetTitleSettings(), "", RGB(255, 255, 255), RGB(0, 0, 200), 48, 2);
  effect.Init(160, 120, 10);
  ASSERT_TRUE(effect.StartTitleEffect());
  // Each fade step is 200 / 5 = 40: frame 3 gives 120, frame 5 reaches 200, and the fade-out
  // mirrors this from 160 at frame 15 down to 0 at frame 19.
  const int expected[20] = {0,   40,  80,  120, 160, 200, 200, 200, 200, 200,
                            200, 200, 200, 200, 200, 160, 120, 80,  40,  0};
  for (int f = 0; f < 20; ++f) {
    const BYTE* bits = effect.GetOneTitleFrame();
    ASSERT_NE(bits, nullptr) << f;
    EXPECT_NEAR(FramePixel(bits, 160, 120, 5, 5).b, expected[f], 1) << "frame " << f;
  }
  EXPECT_EQ(effect.GetOneTitleFrame(), nullptr) << "all frames given";
}

TEST(CreditFrames, TheTextScrollsUpward) {
  CAlbumEffect effect;
  SetText(*effect.GetCreditSettings(), "THE END", RGB(255, 255, 255), RGB(0, 0, 0), 40, 3);
  effect.Init(320, 240, 10);
  ASSERT_TRUE(effect.StartCreditEffect());
  ASSERT_EQ(effect.GetCreditFrameCount(), 30);
  std::vector<double> centres;
  // All 30 frames are fetched although two are measured, because each call moves on by one and
  // there is no asking for frame 20 directly.
  for (int f = 0; f < 30; ++f) {
    const BYTE* bits = effect.GetOneCreditFrame();
    if (f != 10 && f != 20) continue;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (FramePixel(bits, 320, 240, x, y).r > 128) {
          // Sums the rows of the white pixels, so sum / count is the average height of the text,
          // with 0 at the top.
          sum += y;
          ++count;
        }
    ASSERT_GT(count, 0) << "frame " << f;
    centres.push_back(sum / count);
  }
  // Ten frames are one second at this rate, and in that time the text must climb by more than 40
  // of the 240 rows.
  EXPECT_LT(centres[1], centres[0] - 40) << "higher up later";
}

// The height of the text's middle in a frame (white pixels), -1 when none shows.
double TextCentre(const BYTE* bits, int w, int h) {
  // The limit of 20 is far below the 128 used for the credits, so that text still dim in its
  // fade-in is counted too.
  double sum = 0;
  int count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (FramePixel(bits, w, h, x, y).r > 20) {
        sum += y;
        ++count;
      }
  return count > 0 ? sum / count : -1;
}

// Compares the height of the text early in the fade-in with its height once it stands still, for
// an effect that moves it, one that does not, and a file that is missing. The missing one must not
// stop the title: it starts and the text stays in place.
TEST(TitleFrames, TheEffectFileSaysHowTheTextMoves) {
  const std::string folder = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data/title/effects/";
  struct Case {
    std::string file;
    bool rises;  // lower at the start of the fade-in than after it
  };
  const Case cases[] = {
      {folder + "rise.xml", true}, {folder + "fade.xml", false}, {"/nowhere/gone.xml", false}};
  for (const Case& c : cases) {
    CAlbumEffect effect;
    SetText(*effect.GetTitleSettings(), "TITLE", RGB(255, 255, 255), RGB(0, 0, 0), 48, 4);
    // The effect file is set before StartTitleEffect, and it is the only setting that differs
    // between the cases.
    std::strcpy(effect.GetTitleSettings()->szEffectFile, c.file.c_str());
    effect.Init(320, 240, 10);
    ASSERT_TRUE(effect.StartTitleEffect()) << c.file;
    std::vector<double> centres;
    for (int f = 0; f < 20; ++f) {
      const BYTE* bits = effect.GetOneTitleFrame();
      // Of the 40 frames, number 3 falls in the fade-in and number 15 well after it.
      if (f == 3 || f == 15) centres.push_back(TextCentre(bits, 320, 240));
    }
    // TextCentre gives -1 when it finds no text, and this keeps such a frame from being compared
    // as if it were a height.
    ASSERT_GT(centres[0], 0) << c.file;
    if (c.rises)
      EXPECT_GT(centres[0], centres[1] + 5) << c.file;
    else
      EXPECT_NEAR(centres[0], centres[1], 1.5) << c.file;
  }
}

// Each refusal is met on its own: first with no frame size, then with a size but the titles still
// switched off. Asking for a frame after a refused start gives null.
TEST(TitleFrames, NothingWithoutTitlesOrBeforeInit) {
  CAlbumEffect effect;
  EXPECT_FALSE(effect.StartTitleEffect()) << "no Init";
  effect.Init(160, 120, 25);
  EXPECT_FALSE(effect.StartTitleEffect()) << "titles are off";
  EXPECT_EQ(effect.GetOneTitleFrame(), nullptr);
  EXPECT_FALSE(effect.StartEffect()) << "no theme";
}

std::string WriteOverlay(const ScratchDir& dir) {
  // Transparent, with an opaque red middle quarter.
  CxImage overlay;
  overlay.Create(200, 100, 24);
  overlay.Fill(RGB(255, 0, 0));
  overlay.AlphaCreate();
  // The opaque box covers x 50 to 149 and y 25 to 74. It lies the same from either edge, so the
  // bottom-up row order makes no difference.
  for (long y = 0; y < 100; ++y)
    for (long x = 0; x < 200; ++x) overlay.AlphaSet(x, y, x >= 50 && x < 150 && y >= 25 && y < 75 ? 255 : 0);
  const std::string path = dir / "overlay.png";
  EXPECT_TRUE(overlay.Save(path.c_str(), CXIMAGE_FORMAT_PNG));
  return path;
}

TEST(Theme, TheOverlayAndTextLieOverSlideFramesOfAnySize) {
  ScratchDir dir;
  // Starts zeroed, so that the fields not set below are empty or zero and not stray memory.
  _ALBUM_THEME theme{};
  std::strcpy(theme.szThemeName, "Red");
  std::strcpy(theme.szOverlayFile, WriteOverlay(dir).c_str());
  std::strcpy(theme.szFontFace, "DejaVu Sans");
  // The text box is given for a 768 x 576 frame and scaled to the real one: at 640 x 360 its top
  // of 496 becomes 310, so the strip checked below, from 7/8 of the height at 315, lies inside it.
  theme.rcText = RECT{0, 496, 768, 576};
  theme.clrText = RGB(255, 255, 255);
  theme.nFontSize = 30;
  theme.nTextAlign = 1;
  CAlbumEffect effect;
  effect.SetTheme(&theme);
  effect.SetDefaultText("Summer", "Pictavo", "");
  // Init is given 320 x 240, yet the loop also passes a 640 x 360 frame; AddEffect has to go by
  // the size of the frame it gets.
  effect.Init(320, 240, 25);
  ASSERT_TRUE(effect.StartEffect());
  for (const FrameSize& size : kSizes) {
    CxImage frame;
    frame.Create(size.width, size.height, 24);
    frame.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(effect.AddEffect(&frame, 0));
    const int w = size.width, h = size.height;
    EXPECT_TRUE(IsNear(PicturePixel(frame, w / 2, h / 2), Rgb{255, 0, 0})) << w << ": the overlay's middle";
    // The opaque part starts at a quarter of the width and height, so a point at one eighth must
    // still show the black frame.
    EXPECT_TRUE(IsNear(PicturePixel(frame, w / 8, h / 8), Rgb{0, 0, 0})) << w << ": transparent elsewhere";
    const auto pixel = [&](int x, int y) { return PicturePixel(frame, x, y); };
    EXPECT_GT(Share(pixel, RECT{w / 4, h * 7 / 8, w * 3 / 4, h}, IsWhitish), 0.01)
        << w << ": the album's name";
  }
  effect.StopEffect();
  CxImage frame;
  frame.Create(32, 32, 24);
  EXPECT_FALSE(effect.AddEffect(&frame, 0)) << "stopped";
}

// A photo whose left half is red and right half green.
std::string WriteHalves(const ScratchDir& dir) {
  CxImage photo;
  // Twice as wide as high and different left and right, so that both the fitting and the direction
  // of a turn can be seen.
  photo.Create(80, 40, 24);
  for (long y = 0; y < 40; ++y)
    for (long x = 0; x < 80; ++x) photo.SetPixelColor(x, y, x < 40 ? RGB(255, 0, 0) : RGB(0, 255, 0));
  const std::string path = dir / "halves.png";
  EXPECT_TRUE(photo.Save(path.c_str(), CXIMAGE_FORMAT_PNG));
  return path;
}

std::string WriteBlueBox(const ScratchDir& dir) {
  const std::string path = dir / "box.emf";
  // The content is the program's own text format in spite of the .emf name. The square fills the
  // whole 100 x 100 area, so in a drawing its edges are the edges of the object.
  datatest::WriteWholeFile(
      path, "PICTAVO-CLIPART 1\nsize 100 100\n# a blue square\nfill #0000FF\nrect 0 0 100 100\n");
  return path;
}

TEST(SlidePicture, RotationAndObjectsAtTwoFrameSizes) {
  ScratchDir dir;
  GetProject()->Set_nPhotoScaleMode(0);
  // The editor's 4:3 frame, of the frames' shape: objects scale alike both ways.
  const int savedAspect = GetProject()->GetOptionsData()->nAspectCorrection;
  // The project outlives this test, so the old aspect is kept and put back at the end. An ASSERT
  // that fails in between leaves the function early and skips that step.
  GetProject()->GetOptionsData()->nAspectCorrection = 1;
  CDVDAlbumImage album;
  auto* slide = new CDVDImage(&album);
  slide->Put_strPathName(WriteHalves(dir).c_str());
  slide->Put_nRotateAngle(90);
  album.AddDVDImage(slide);
  // Clip art in the reference frame's lower right quarter; a white text near the top left.
  auto* box = new CDVDImageProps(slide);
  box->Set_strPathName(WriteBlueBox(dir).c_str());
  box->Set_ptPosition(POINT{576, 432});
  box->Set_szSize(SIZE{192, 144});
  slide->AddImageSprite(box, 0);
  auto* text = new CDVDImageText(slide);
  _DVDImageTextFont font;
  CDVDImageText::SetDefaultTextFontData(&font);
  font.bShadow = 0;
  font.nFontSize = 40;
  text->SetDVDImageTextFont(&font);
  text->Set_strText("MMM");
  text->Set_ptPosition(POINT{20, 20});
  // Measures the text with the font and string set above, so it has to come after both; the check
  // below takes its rectangle from this size.
  text->SetTextSize();
  slide->AddImageSprite(text, 0);

  for (const FrameSize& size : {FrameSize{320, 240}, FrameSize{640, 480}}) {
    const int w = size.width, h = size.height;
    // Objects are placed in units of a frame 768 wide. At 320 the factor is 0.417: the clip art at
    // (576, 432) starts at (240, 180), the probe at (650, 500) lands inside it at (270, 208), and
    // the one at (560, 420) just outside at (233, 175).
    const double k = w / 768.0;
    CxImage picture;
    const CSize frame(w, h);
    ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, RGB(10, 10, 10), 1));
    ASSERT_EQ(picture.GetWidth(), static_cast<DWORD>(w));
    // Turned clockwise, the red left half is on top; fitted, the picture is as tall as the frame.
    EXPECT_TRUE(IsNear(PicturePixel(picture, w / 2, h / 4), Rgb{255, 0, 0})) << w;
    EXPECT_TRUE(IsNear(PicturePixel(picture, w / 2, h * 3 / 4 - 10), Rgb{0, 255, 0})) << w;
    // Turned, the 80 x 40 photo is 40 x 80 and is fitted as 120 x 240 into 320 x 240, from x 100
    // to 220. A tenth of the width, 32, is therefore background.
    EXPECT_TRUE(IsNear(PicturePixel(picture, w / 10, h / 2), Rgb{10, 10, 10})) << w << ": the background";
    EXPECT_TRUE(
        IsNear(PicturePixel(picture, static_cast<int>(650 * k), static_cast<int>(500 * k)), Rgb{0, 0, 255}))
        << w << ": the clip art";
    EXPECT_TRUE(
        IsNear(PicturePixel(picture, static_cast<int>(560 * k), static_cast<int>(420 * k)), Rgb{10, 10, 10}))
        << w << ": nothing beside it";
    const auto pixel = [&](int x, int y) { return PicturePixel(picture, x, y); };
    const CSize& t = text->Get_szSize();
    EXPECT_GT(Share(pixel,
                    RECT{static_cast<LONG>(20 * k), static_cast<LONG>(20 * k),
                         static_cast<LONG>((20 + t.cx) * k), static_cast<LONG>((20 + t.cy) * k)},
                    IsWhitish),
              0.1)
        << w << ": the text";

    CxImage plain;
    // The last argument decides whether the objects are drawn; with 0 the place of the clip art
    // shows the background again.
    ASSERT_TRUE(slide->LoadToCxImage(&plain, &frame, RGB(10, 10, 10), 0));
    EXPECT_TRUE(
        IsNear(PicturePixel(plain, static_cast<int>(650 * k), static_cast<int>(500 * k)), Rgb{10, 10, 10}))
        << w << ": without apply no objects";
  }
  GetProject()->GetOptionsData()->nAspectCorrection = savedAspect;
}

// A text draws in its style's own colours: the letters in `color` and the shadow in
// `shadow_color` where their brushes are solid, a gradient brush in its own colours.
TEST(SlidePicture, TextDrawsInItsStylesColours) {
  struct Case {
    const char* what;
    int brushKind;  // 0 solid (white), 1 gradient (green to green)
    Rgb letters;
  };
  // A solid brush must give way to clrText, while a gradient keeps its own colours. Both gradient
  // ends are the same green, so the letters have one colour that can be counted.
  const Case kCases[] = {{"a solid brush", 0, Rgb{230, 40, 40}}, {"a gradient brush", 1, Rgb{40, 200, 40}}};
  ScratchDir dir;
  GetProject()->Set_nPhotoScaleMode(0);
  for (const Case& c : kCases) {
    CDVDAlbumImage album;
    auto* slide = new CDVDImage(&album);
    // The 4:3 grey photo fills the 768 x 576 frame, and its grey is far from the letter and shadow
    // colours and from white, so it adds nothing to the shares counted.
    slide->Put_strPathName(datatest::MakePhoto(dir, "grey.jpg", 320, 240, RGB(128, 128, 128)).c_str());
    album.AddDVDImage(slide);
    auto* text = new CDVDImageText(slide);
    _DVDImageTextFont font;
    CDVDImageText::SetDefaultTextFontData(&font);
    font.clrText = RGB(230, 40, 40);
    font.clrShadow = RGB(40, 40, 230);
    font.nFontSize = 72;
    // The shadow is moved 8 pixels right and down, enough for part of it to show beside the
    // letters that are drawn over it.
    font.nShadowXOffset = font.nShadowYOffset = 8;
    font.effect.brush.nBrushType = c.brushKind;
    font.effect.brush.clrGradient1 = font.effect.brush.clrGradient2 = RGB(40, 200, 40);
    text->SetDVDImageTextFont(&font);
    text->Set_strText("HHH");
    text->Set_ptPosition(POINT{100, 100});
    text->SetTextSize();
    slide->AddImageSprite(text, 0);
    CxImage picture;
    const CSize frame(768, 576);
    ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, RGB(0, 0, 0), 1)) << c.what;
    const auto pixel = [&](int x, int y) { return PicturePixel(picture, x, y); };
    const RECT around{80, 80, 700, 300};
    EXPECT_GT(Share(pixel, around, [&](const Rgb& p) { return IsNear(p, c.letters, 12); }), 0.02) << c.what;
    EXPECT_GT(Share(pixel, around,
                    [](const Rgb& p) {
                      return IsNear(p, Rgb{40, 40, 230}, 12);
                    }),
              0.01)
        << c.what << ": the shadow";
    // The default brush is white, so white pixels here would mean that the solid brush's own
    // colour was used in place of clrText.
    EXPECT_LT(Share(pixel, around, IsWhitish), 0.001) << c.what << ": nothing in the brush's white";
  }
}

// An object near the edge of the editor's frame lies where the editor showed it on the picture in
// frames of every output shape: the editor's frame is as large as fits and centred in the frame
// (between side bars for a 4:3 project in a 16:9 video, between bars above and below for a 16:9
// one in a 4:3 video or PAL's square 720 x 576), the object at one scale in it, never on the bars.
TEST(SlidePicture, ObjectsNearTheEdgeKeepTheirPlaceInFramesOfAnyShape) {
  ScratchDir dir;
  GetProject()->Set_nPhotoScaleMode(0);
  const int savedAspect = GetProject()->GetOptionsData()->nAspectCorrection;
  // One slide and one box serve all the cases; each case sets the aspect, position and size again
  // before drawing.
  CDVDAlbumImage album;
  auto* slide = new CDVDImage(&album);
  slide->Put_strPathName(WriteHalves(dir).c_str());
  album.AddDVDImage(slide);
  auto* box = new CDVDImageProps(slide);
  box->Set_strPathName(WriteBlueBox(dir).c_str());
  slide->AddImageSprite(box, 0);
  struct Case {
    int aspect;  // the project's TV aspect: 2 makes the editor's frame 768 x 432
    POINT at;    // editor units: the lower left corner of the editor's frame
    int width, height;
    double left, top, right, bottom;  // where the 96 x 90 box shows, in the frame's pixels
  };
  // The scale is the smaller of the two ratios and the rest becomes bars. Here 720 / 576 = 1.25
  // makes the 768 units 960 wide, with bars of 160. So left is 160 + 6 * 1.25 = 167.5, top 480 *
  // 1.25 = 600, right 160 + 102 * 1.25 = 287.5 and bottom 570 * 1.25 = 712.5.
  const Case cases[] = {{0, {6, 480}, 1280, 720, 167.5, 600, 287.5, 712.5},  // 960 x 720 from x 160
                        {0, {6, 480}, 720, 576, 5.6, 468, 95.6, 552.4},      // 720 x 540 from y 18
                        {0, {6, 480}, 640, 480, 5, 400, 85, 475},            // the whole frame
                        {2, {6, 336}, 1280, 720, 10, 560, 170, 710},         // the whole frame
                        {2, {6, 336}, 640, 480, 5, 340, 85, 415}};           // 640 x 360 from y 60
  for (const Case& c : cases) {
    GetProject()->GetOptionsData()->nAspectCorrection = c.aspect;
    box->Set_ptPosition(c.at);
    box->Set_szSize(SIZE{96, 90});
    const double left = c.left, top = c.top, right = c.right, bottom = c.bottom;
    CxImage picture;
    const CSize frame(c.width, c.height);
    ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, RGB(10, 10, 10), 1));
    // The blue pixels' bounds.
    int minX = c.width, minY = c.height, maxX = -1, maxY = -1;
    // The minima start at the frame's size and the maxima at -1, so when no blue is found maxX
    // stays -1 and the check below reports the object as missing.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (IsNear(PicturePixel(picture, x, y), Rgb{0, 0, 255}, 40)) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    const std::string shape =
        std::to_string(c.width) + "x" + std::to_string(c.height) + " at aspect " + std::to_string(c.aspect);
    ASSERT_GE(maxX, 0) << shape << ": the object is out of the frame";
    EXPECT_NEAR(minX, left, 2) << shape;
    EXPECT_NEAR(minY, top, 2) << shape;
    // maxX is the last blue column, while the expected right edge is the first one past it, hence
    // the 1 that is added.
    EXPECT_NEAR(maxX + 1, right, 2) << shape;
    EXPECT_NEAR(maxY + 1, bottom, 2) << shape;
    EXPECT_LE(maxY, c.height - 1) << shape;
  }
  GetProject()->GetOptionsData()->nAspectCorrection = savedAspect;
}

TEST(ClipArt, ReadsItsOwnVectorsAndPicturesAndRefusesDamage) {
  ScratchDir dir;
  CEMF art;
  ASSERT_TRUE(art.Load(WriteBlueBox(dir).c_str()));
  CSize size;
  ASSERT_TRUE(art.GetWidthHeight(size));
  EXPECT_EQ(size, CSize(100, 100));

  struct Case {
    const char* what;
    std::string text;
    DWORD error;
    const char* why;
  };
  const Case damaged[] = {
      {"no magic: tried as a picture", "size 10 10\n", ERROR_BAD_FORMAT, "PICTAVO-CLIPART 1"},
      {"no size", "PICTAVO-CLIPART 1\nfill #FF0000\n", ERROR_INVALID_DATA, "size"},
      {"bad number", "PICTAVO-CLIPART 1\nsize 10 10\nrect 0 0 x 4\n", ERROR_INVALID_DATA, "line 3"},
      {"bad colour", "PICTAVO-CLIPART 1\nsize 10 10\nfill red\n", ERROR_INVALID_DATA, "line 3"},
      {"unknown command", "PICTAVO-CLIPART 1\nsize 10 10\nstar 1 2 3\n", ERROR_INVALID_DATA,
       "unknown command"},
      {"short polygon", "PICTAVO-CLIPART 1\nsize 10 10\npolygon 0 0 1 1\n", ERROR_INVALID_DATA, "line 3"},
      {"path before M", "PICTAVO-CLIPART 1\nsize 10 10\npath L 1 1\n", ERROR_INVALID_DATA, "line 3"},
  };
  for (const Case& c : damaged) {
    datatest::WriteWholeFile(dir / "bad.emf", c.text);
    CEMF bad;
    EXPECT_FALSE(bad.Load((dir / "bad.emf").c_str())) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    // Only a telling part of the message is looked for, so the wording around it can change
    // without breaking the test.
    EXPECT_NE(std::string(bad.GetLastErrorText()).find(c.why), std::string::npos)
        << c.what << ": " << bad.GetLastErrorText();
    EXPECT_FALSE(bad.IsValid());
  }
  CEMF missing;
  // A file that is not there has an error code of its own, apart from the two for damaged content.
  EXPECT_FALSE(missing.Load((dir / "none.emf").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  CEMF picture;
  ASSERT_TRUE(picture.Load(WriteOverlay(dir).c_str())) << "a PNG is clip art too";
  ASSERT_TRUE(picture.GetWidthHeight(size));
  EXPECT_EQ(size, CSize(200, 100));
}

// A 32-bit DIB section in a memory DC, for drawing calls that take a DC, read as Rgb.
class DibCanvas : public pictavo::test::Canvas {
 public:
  using Canvas::Canvas;
  Rgb At(int x, int y) const {
    // The base class must be named here: a plain At would find this method and call itself without
    // end.
    const COLORREF c = Canvas::At(x, y);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  }
};

TEST(ClipArt, TheProgramsOwnClipArtReadsAndDraws) {
  // Every style the clip-art page lists, every picture of it.
  const std::string folder = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data/ArtClip";
  const std::string ini = datatest::ReadWholeFile(folder + "/artclip.ini");
  ASSERT_NE(ini.find("StyleCount=2"), std::string::npos);
  int pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // The folder also holds other files, such as the artclip.ini read above, so only clip art is
    // loaded and counted.
    if (entry.path().extension() != ".emf") continue;
    CEMF art;
    ASSERT_TRUE(art.Load(entry.path().c_str())) << entry.path() << ": " << art.GetLastErrorText();
    {
      DibCanvas canvas(100, 100, RGB(128, 128, 128));
      ASSERT_TRUE(art.Draw(canvas.Dc(), RECT{0, 0, 100, 100}));
      const auto pixel = [&](int x, int y) { return canvas.At(x, y); };
      // Any pixel that has moved away from the grey ground counts, so the check works for pictures
      // of any colour but fails for one that loads and draws nothing.
      EXPECT_GT(Share(pixel, RECT{0, 0, 100, 100},
                      [](const Rgb& c) {
                        return !IsNear(c, Rgb{128, 128, 128});
                      }),
                0.08)
          << entry.path();
    }
    ++pictures;
  }
  // An exact count keeps the loop from passing on an empty or half-filled folder; it has to be
  // changed when a picture is added or removed.
  EXPECT_EQ(pictures, 8);
}

TEST(ClipArt, DrawsStretchedIntoADcRectangle) {
  ScratchDir dir;
  CEMF art;
  ASSERT_TRUE(art.Load(WriteBlueBox(dir).c_str()));
  DibCanvas canvas(100, 60, RGB(255, 255, 255));
  // The square is stretched to 40 x 40 at x 20 to 60, so the probes at x 10 and x 70 lie 10 pixels
  // clear on either side.
  ASSERT_TRUE(art.Draw(canvas.Dc(), RECT{20, 10, 60, 50}));
  EXPECT_TRUE(IsNear(canvas.At(40, 30), Rgb{0, 0, 255}));
  EXPECT_TRUE(IsNear(canvas.At(10, 30), Rgb{255, 255, 255}));
  EXPECT_TRUE(IsNear(canvas.At(70, 30), Rgb{255, 255, 255}));
}

// 381 bytes of JPEG claiming 16396 x 4096 pixels: loaded and drawn as the clip-art list and a
// slide do, it is held reduced, so it costs little memory; its own size is still the file's.
TEST(ClipArt, AHugeClaimedPictureDrawsInLittleMemory) {
  const std::string path = std::string(std::getenv("PICTAVO_SOURCE_DIR")) +
                           "/fuzz/regressions/fuzz_clipart/jpeg_of_381_bytes_claiming_16396x4096.jpg";
  // The drawing runs in a process of its own, so the peak measured is not raised by what other
  // tests have used. The path is handed over in an environment variable.
  const auto child =
      pictavo::test::RunTestInChild("ClipArt.DrawHugeClaimedPicture", {{"PICTAVO_HUGE_CLIPART", path}});
  EXPECT_EQ(child.status, 0) << child.output;
  // A peak of 0 would pass the limit below without anything having been measured.
  EXPECT_GT(child.peakKilobytes, 0);
  // At 3 bytes a pixel the full picture would take 16396 * 4096 * 3 bytes, about 196,750 kB, well
  // over this limit of 153,600 kB, so a full decode cannot pass.
  EXPECT_LT(child.peakKilobytes, 150 * 1024);
  std::printf("huge clip art: peak %ld kB\n", child.peakKilobytes);
}

// The child of the test above.
TEST(ClipArt, DrawHugeClaimedPicture) {
  const char* path = std::getenv("PICTAVO_HUGE_CLIPART");
  // In an ordinary run the variable is not set and the test skips itself; it does its work only
  // when the test above starts it.
  if (!path) GTEST_SKIP() << "runs in the child of AHugeClaimedPictureDrawsInLittleMemory";
  CEMF art;
  ASSERT_TRUE(art.Load(path)) << art.GetLastErrorText();
  CSize size;
  ASSERT_TRUE(art.GetWidthHeight(size));
  // The size reported must be the one the file claims, even though the pixels are held reduced,
  // because the proportions of the drawing come from it.
  EXPECT_EQ(size, CSize(16396, 4096));
  DibCanvas cell(40, 40, RGB(128, 128, 128));
  // Both targets keep the picture's shape of about 4 to 1: 24 x 6 pixels in the list cell and 150
  // x 37.5 on the slide.
  EXPECT_TRUE(art.Draw(cell.Dc(), RECT{8, 17, 32, 23}));
  Gdiplus::Bitmap slide(192, 144, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(&slide);
  EXPECT_TRUE(art.Draw(graphics, Gdiplus::RectF(25, 20, 150, 37.5f)));
}

TEST(Objects, DrawAtTheEditorsScaleWithTheTracker) {
  ScratchDir dir;
  CDVDImageProps box;
  box.Set_strPathName(WriteBlueBox(dir).c_str());
  box.Set_ptPosition(POINT{100, 100});
  box.Set_szSize(SIZE{200, 100});
  // Position and size stay in editor units, and the factor is applied only for drawing and for the
  // bounds.
  box.Set_fFactor(0.5f);
  DibCanvas canvas(300, 200, RGB(255, 255, 255));
  box.Draw(canvas.Dc(), POINT{10, 20}, 1);
  // At half scale from (10, 20): (60, 70) to (160, 120).
  EXPECT_TRUE(IsNear(canvas.At(110, 95), Rgb{0, 0, 255}));
  EXPECT_TRUE(IsNear(canvas.At(40, 95), Rgb{255, 255, 255}));
  // The origin is added after scaling: left is 10 + 100 * 0.5 = 60 and top 20 + 100 * 0.5 = 70.
  // The size of 200 x 100 becomes 100 x 50.
  const CRect bound = box.GetBoundRect(POINT{10, 20});
  EXPECT_EQ(bound, CRect(60, 70, 160, 120));
  // A handle sits on each corner: its frame is black, the inside white.
  EXPECT_TRUE(IsNear(canvas.At(60 - CDVDImageSprite::kHandleRadius, 70), Rgb{0, 0, 0}));
  // This point lies just outside the box but within the corner handle, whose white covers it.
  EXPECT_TRUE(IsNear(canvas.At(160 + 1, 120 + 1), Rgb{255, 255, 255}));
}

TEST(TextEffect, BrushesOfEachKind) {
  struct Case {
    const char* what;
    int kind;
    const char* texture;
    Gdiplus::BrushType type;
  };
  const Case cases[] = {
      {"solid", 0, "", Gdiplus::BrushTypeSolidColor},
      {"gradient", 1, "", Gdiplus::BrushTypeLinearGradient},
      {"a texture that is not there falls back to its colour", 2, "none.jpg", Gdiplus::BrushTypeSolidColor}};
  for (const Case& c : cases) {
    _TextBrushStyle style{};
    style.nBrushType = c.kind;
    style.clrSolid = RGB(1, 2, 3);
    style.clrGradient1 = RGB(255, 255, 255);
    style.clrGradient2 = RGB(0, 0, 240);
    style.nGradientAngle = 90;
    std::strcpy(style.szTextureFile, c.texture);
    // GetBrush returns a brush the caller has to delete, hence the unique_ptr.
    std::unique_ptr<Gdiplus::Brush> brush(
        CPhotoTextEffect::GetBrush(Gdiplus::RectF(0, 0, 40, 20), &style, "/nowhere"));
    ASSERT_NE(brush, nullptr) << c.what;
    EXPECT_EQ(brush->GetType(), c.type) << c.what;
  }
  // Without a style there is no colour to fall back on, so the result is null and not a default
  // brush.
  EXPECT_EQ(CPhotoTextEffect::GetBrush(Gdiplus::RectF(0, 0, 4, 4), nullptr, ""), nullptr);
}

TEST(TextEffect, DrawsTheSampleLetter) {
  // The program starts GDI+ at start-up, before it makes fonts of its own.
  static ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  // The static token keeps GDI+ from being started again when the test is repeated in one process;
  // it is left running.
  if (token == 0) ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  _DVDImageTextFont font;
  CDVDImageText::SetDefaultTextFontData(&font);
  font.effect.brush.clrSolid = RGB(200, 0, 0);
  DibCanvas canvas(80, 80, RGB(255, 255, 255));
  {
    // The inner block destroys the Graphics before the pixels are read, so its drawing is finished
    // by then.
    Gdiplus::Graphics graphics(canvas.Dc());
    Gdiplus::Font gdiFont(L"DejaVu Sans", 48, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    ASSERT_TRUE(
        CPhotoTextEffect::DrawText(&graphics, "A", &gdiFont, Gdiplus::PointF(10, 10), "", &font.effect));
  }
  const auto pixel = [&](int x, int y) { return canvas.At(x, y); };
  // Counts strongly red pixels only, so smoothed edges that have faded towards the white ground
  // are left out.
  EXPECT_GT(Share(pixel, RECT{10, 10, 70, 70}, [](const Rgb& c) { return c.r > 150 && c.g < 80; }), 0.05);
}

TEST(Thumbnails, DrawnFittedOrFillingTheBox) {
  ScratchDir dir;
  CDVDImage slide;
  EXPECT_FALSE(slide.DrawThumbnail(nullptr, RECT{}, POINT{}, SIZE{10, 10}, 0, 1));
  slide.Put_strPathName(WriteHalves(dir).c_str());
  DibCanvas canvas(120, 100, RGB(255, 255, 255));
  // Drawing does not make the thumbnail by itself; until UpdateThumbnail has run it only reports
  // failure.
  EXPECT_FALSE(slide.DrawThumbnail(canvas.Dc(), RECT{0, 0, 120, 100}, POINT{10, 10}, SIZE{80, 80}, 0, 1))
      << "no thumbnail yet";
  ASSERT_TRUE(slide.UpdateThumbnail());
  EXPECT_TRUE(slide.IsThumbnailCurrent());
  EXPECT_EQ(slide.m_nWidth, 80);
  // Fitted: the 2:1 picture covers the box's middle rows only.
  ASSERT_TRUE(slide.DrawThumbnail(canvas.Dc(), RECT{0, 0, 120, 100}, POINT{10, 10}, SIZE{80, 80}, 0, 1));
  // The 80 x 80 box starts at (10, 10), so the fitted 80 x 40 picture lies in rows 30 to 70: row
  // 50 shows its two colours and row 15 the untouched white. The tolerance of 20 allows for
  // changes made in scaling.
  EXPECT_TRUE(IsNear(canvas.At(20, 50), Rgb{255, 0, 0}, 20));
  EXPECT_TRUE(IsNear(canvas.At(80, 50), Rgb{0, 255, 0}, 20));
  EXPECT_TRUE(IsNear(canvas.At(50, 15), Rgb{255, 255, 255}));
  // Filling: the box is covered.
  ASSERT_TRUE(slide.DrawThumbnail(canvas.Dc(), RECT{0, 0, 120, 100}, POINT{10, 10}, SIZE{80, 80}, 0, 0));
  // Row 15 was blank when fitted and is covered now; the colour is not checked because x 50 is
  // where the red and green halves meet.
  EXPECT_FALSE(IsNear(canvas.At(50, 15), Rgb{255, 255, 255}));
  EXPECT_TRUE(IsNear(canvas.At(5, 5), Rgb{255, 255, 255})) << "nothing outside the box";

  slide.Put_nRotateAngle(90);
  EXPECT_FALSE(slide.IsThumbnailCurrent()) << "a turn changes the look";
  // Being out of date does not discard the thumbnail, so the old picture can be shown until
  // UpdateThumbnail is called again.
  EXPECT_NE(slide.GetThumbnail(0, 0), nullptr) << "the old one is drawn meanwhile";
}

}  // namespace
