// What the slide planner makes of durations: frame counts at a rate, never wrapped past int's range
// by durations far longer than any slide's.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "render/SlideFramePipeline.h"
#include "render/SlidePlanner.h"
#include "tests/render/RenderFixtures.h"

namespace {

using pictavo::render::SecondsToFrames;

TEST(SlidePlanner, DurationsBecomeFramesHeldToARange) {
  struct Case {
    int64_t seconds;
    int fps;
    int frames;
  };
  const Case kCases[] = {
      {4, 25, 100}, {0, 25, 0}, {-1, 25, 0}, {107374183, 20, INT_MAX / 4}, {INT_MAX, 60, INT_MAX / 4},
  };
  for (const Case& c : kCases) EXPECT_EQ(SecondsToFrames(c.seconds, c.fps), c.frames) << c.seconds;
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
  pictavo::render::SlidePlanRules rules;
  rules.fps = 20;
  rules.frameSize = {64, 48};
  pictavo::render::SlideFrameJob job;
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
