// The slide planner: how many frames each slide and its transition get at the video's rate, and
// what the planned frames show.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/yuv/StreamFormat.h"
#include "render/SlideFramePipeline.h"
#include "render/SlidePlanner.h"
#include "tests/render/RenderFixtures.h"

namespace {

using pictavo::render::SlideFrameJob;
using pictavo::render::SlidePlanRules;
using pictavo::yuv::Fraction;
using pictavo::yuv::FramesAt;

// A PNG photo drawn by `colour(x, y)`.
template <class Colour>
std::string DrawnPhoto(const std::string& path, int w, int h, Colour&& colour) {
  CxImage photo;
  photo.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) photo.SetPixelColor(x, h - 1 - y, colour(x, y));
  EXPECT_TRUE(photo.Save(path.c_str(), CXIMAGE_FORMAT_PNG)) << path;
  return path;
}

// The album's slides as the video makes them, in frames of `size` at 25 a second.
std::vector<CxImage> FramesOf(const CDVDAlbumImage& album, SIZE size) {
  SlidePlanRules rules;
  rules.rate = {25, 1};
  rules.frameSize = size;
  rules.background = album.Get_clrBackground();
  SlideFrameJob job;
  job.album = &album;
  job.renderSize = size;
  job.frameSize = size;
  job.background = rules.background;
  PlanSlides(album, rules, job);
  std::vector<CxImage> frames;
  pictavo::render::SlideFramePipeline pipeline(job);
  pipeline.Run(
      [&](CxImage& frame, int) {
        frames.emplace_back(frame);
        return true;
      },
      1);
  return frames;
}

// Red, green and blue of a frame's pixel, (0, 0) at the top left.
std::array<int, 3> PixelOf(const CxImage& frame, int x, int y) {
  const RGBQUAD q = frame.GetPixelColor(x, static_cast<long>(frame.GetHeight()) - 1 - y);
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// Each slide's frames are cut where the running time falls at the video's rate, counted from the
// video's start (the title comes first): a half-hour album of 7-second slides at 30000:1001 ends
// within half a frame of its sound, where 30 frames a second would end 1.8 s late.
TEST(SlidePlanner, SlidesAreCutWhereTheRunningTimeFalls) {
  struct Case {
    Fraction rate;
    int title;  // seconds before the slides
    int one, two, slides;
  };
  const Case kCases[] = {
      {{30000, 1001}, 0, 1, 6, 257}, {{30000, 1001}, 5, 2, 5, 3}, {{25, 1}, 3, 1, 4, 4},
      {{24000, 1001}, 0, 0, 7, 10},  {{20, 1}, 0, 2, 3, 2},
  };
  for (const Case& c : kCases) {
    GetProject()->NewProject();
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Timing");
    for (int i = 0; i < c.slides; ++i) rendertest::AddSlide(*album, "/nonexistent.jpg", c.one, c.two, "");
    SlidePlanRules rules;
    rules.rate = c.rate;
    rules.startSeconds = c.title;
    rules.frameSize = SIZE{64, 48};
    SlideFrameJob job;
    PlanSlides(*album, rules, job);
    ASSERT_EQ(job.slides.size(), static_cast<size_t>(c.slides));
    const auto at = [&](long long seconds) { return static_cast<int>(FramesAt(c.title + seconds, c.rate)); };
    const std::string what = std::to_string(c.slides) + " slides at " + std::to_string(c.rate.num) + ":" +
                             std::to_string(c.rate.den);
    long long start = 0;
    int total = 0;
    for (int i = 0; i < c.slides; ++i) {
      const auto& slide = job.slides[static_cast<size_t>(i)];
      EXPECT_EQ(total, at(start) - at(0)) << what << ", slide " << i;
      EXPECT_EQ(slide.transitionFrames, at(start + c.one) - at(start)) << what << ", slide " << i;
      EXPECT_EQ(slide.frames, at(start + c.one + c.two) - at(start)) << what << ", slide " << i;
      if (i > 0) EXPECT_EQ(slide.outgoingOffset, job.slides[static_cast<size_t>(i) - 1].frames) << what;
      total += slide.frames;
      start += c.one + c.two;
    }
    EXPECT_EQ(total, at(start) - at(0)) << what;
    const double late = static_cast<double>(at(start)) * c.rate.den / c.rate.num - (c.title + start);
    EXPECT_LE(std::abs(late), 0.5 * c.rate.den / c.rate.num) << what;
  }
  GetProject()->NewProject();
}

// Where the photo lies comes from its fit, not from its pixels: a photo of the frame's shape whose
// left edge is black (the album's background) fills the frame as it was put, with no bar on the
// other side, whether the edge is a wide band or a ramp's few first columns.
TEST(SlidePlanner, APhotoWithAnEdgeOfTheBackgroundColourShowsWhereItWasPut) {
  struct Case {
    const char* what;
    int black;  // columns at the left
    bool ramp;  // a grey ramp after them, else red with a white line at x = 160
  };
  const Case kCases[] = {{"a 50-column black band", 50, false}, {"a ramp after 6 black columns", 6, true}};
  rendertest::ScratchDir dir;
  constexpr int kW = 320, kH = 240;
  const auto rampAt = [](int x, int black) { return 20 + 3 * (x - black); };
  for (const Case& c : kCases) {
    GetProject()->NewProject();
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Edges");
    ASSERT_EQ(album->Get_clrBackground(), RGB(0, 0, 0));
    rendertest::AddSlide(*album,
                         DrawnPhoto(dir / (std::to_string(c.black) + ".png"), kW, kH,
                                    [&](int x, int) -> COLORREF {
                                      if (x < c.black) return RGB(0, 0, 0);
                                      if (c.ramp) {
                                        const int v = std::min(255, rampAt(x, c.black));
                                        return RGB(v, v, v);
                                      }
                                      return x == 160 ? RGB(255, 255, 255) : RGB(200, 60, 40);
                                    }),
                         0, 1, "");
    const std::vector<CxImage> frames = FramesOf(*album, SIZE{kW, kH});
    ASSERT_EQ(frames.size(), 25u) << c.what;
    const CxImage& frame = frames[12];
    int firstLit = 0;
    while (firstLit < kW && PixelOf(frame, firstLit, kH / 2)[0] < 10) ++firstLit;
    EXPECT_NEAR(firstLit, c.black, 1) << c.what << ": where the photo's own black ends";
    EXPECT_GT(PixelOf(frame, kW - 1, kH / 2)[0], 10) << c.what << ": no bar on the right";
    if (c.ramp) {
      for (const int x : {20, 40, 70})
        EXPECT_NEAR(PixelOf(frame, x, kH / 2)[1], rampAt(x, c.black), 3) << c.what << " at " << x;
    } else {
      int brightest = 0;
      for (int x = 0; x < kW; ++x)
        if (PixelOf(frame, x, kH / 2)[1] > PixelOf(frame, brightest, kH / 2)[1]) brightest = x;
      EXPECT_NEAR(brightest, 160, 1) << c.what << ": the white line";
    }
  }
  GetProject()->NewProject();
}

// A motion placed by hand ends on its end rectangle on the last frame its slide shows when
// nothing of the slide shows after it: the next slide cuts in, or the album ends. A white square
// right of the photo's centre, where the end rectangle (zoom 150 %, panned 20 % left and 10 %
// down) puts it on a 320 x 240 frame: (160 - 64 + 80 x 1.5, 120 + 24) = (216, 144).
TEST(SlidePlanner, AMotionEndsOnTheLastFrameShownWhereTheNextSlideCutsIn) {
  struct Case {
    const char* what;
    const char* next;  // the next slide's transition, nullptr: no next slide
  };
  const Case kCases[] = {{"a cut to the next slide", "None[TransitionLib]"},
                         {"the album's last slide", nullptr}};
  rendertest::LoadTransitions();
  rendertest::ScratchDir dir;
  constexpr int kW = 320, kH = 240;
  const std::string marked = DrawnPhoto(dir / "marked.png", kW, kH, [](int x, int y) -> COLORREF {
    return std::abs(x + 0.5 - 240) < 4 && std::abs(y + 0.5 - 120) < 4 ? RGB(255, 255, 255) : RGB(60, 60, 60);
  });
  const std::string plain = DrawnPhoto(dir / "plain.png", kW, kH, [](int, int) { return RGB(60, 60, 60); });
  _tagPhotoPanZoomSaveParam motion;
  motion.fEndPanX = -20;
  motion.fEndPanY = 10;
  motion.fEndZoom = 150;
  for (const Case& c : kCases) {
    GetProject()->NewProject();
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Motion");
    rendertest::AddSlide(*album, marked, 1, 2, "None[TransitionLib]")
        ->Set_nPanZoom(DVD_PANZOOM_CUSTOM, &motion);
    if (c.next != nullptr) rendertest::AddSlide(*album, plain, 1, 1, c.next);
    const std::vector<CxImage> frames = FramesOf(*album, SIZE{kW, kH});
    ASSERT_GE(frames.size(), 75u) << c.what;
    // The square's centre of brightness on the slide's last frame.
    const CxImage& last = frames[74];
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double v = std::max(0, PixelOf(last, x, y)[1] - 60);
        sum += v, sx += v * (x + 0.5), sy += v * (y + 0.5);
      }
    ASSERT_GT(sum, 0) << c.what;
    EXPECT_NEAR(sx / sum, 216, 1.0) << c.what;
    EXPECT_NEAR(sy / sum, 144, 1.0) << c.what;
  }
  GetProject()->NewProject();
}

// 107,374,183 s at 20 frames a second passes int's range: the slide keeps a long, positive count
// of frames (the encoder would drop a slide of a negative count, the preview never end it).
TEST(SlidePlanner, ASlideOfAHugeDurationKeepsAPositiveFrameCount) {
  rendertest::ScratchDir dir;
  GetProject()->NewProject();
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Long");
  const std::string photo = rendertest::MakePhoto(dir / "p.jpg", 64, 48);
  rendertest::AddSlide(*album, photo, 1, 107374183, "");
  rendertest::AddSlide(*album, photo, 107374183, 107374183, "");
  SlidePlanRules rules;
  rules.rate = {20, 1};
  rules.frameSize = {64, 48};
  SlideFrameJob job;
  pictavo::render::PlanSlides(*album, rules, job);
  ASSERT_EQ(job.slides.size(), 2u);
  for (const auto& slide : job.slides) {
    EXPECT_GT(slide.frames, 0);
    EXPECT_GE(slide.frames, slide.transitionFrames);
    EXPECT_GT(slide.motion.nFrames, 0);
    EXPECT_GE(slide.outgoingOffset, 0);
  }
  EXPECT_GT(job.before.nFrames, 0);
  GetProject()->NewProject();
}

}  // namespace
