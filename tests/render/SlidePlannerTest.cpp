// The slide planner: how many frames each slide and its transition get at the video's rate, and
// what the planned frames show.
#include <gtest/gtest.h>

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

}  // namespace
