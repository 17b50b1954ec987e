// The slide frame pipeline hands finished frames over by exchanging pictures with the effects
// that made them, so an effect's next frame lands in whatever picture it was given back: the
// frames must not depend on how many workers made them, or on which picture each one got.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/effects/PanZoom.h"
#include "modules/effects/Transition.h"
#include "modules/yuv/FrameComposer.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/SchedAttr.h"
#include "render/SlideFramePipeline.h"
#include "tests/render/RenderFixtures.h"

namespace {

using pictavo::render::SlideFrameJob;
using pictavo::render::SlideFramePipeline;
using pictavo::render::SlidePlan;

constexpr int kTransitionFrames = 5;
constexpr int kFrames = 12;  // each slide's transition and its time alone

// A photo with detail everywhere, so a pixel left over from another frame shows.
std::string TexturedPhoto(const std::string& path, int w, int h, int seed) {
  CxImage photo;
  photo.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      photo.SetPixelColor(x, y,
                          RGBQUAD{static_cast<BYTE>(x * 5 + seed * 60), static_cast<BYTE>(y * 7 + x * 3),
                                  static_cast<BYTE>((x * y + seed * 40) & 0xFF), 0});
  EXPECT_TRUE(photo.Save(path.c_str(), CXIMAGE_FORMAT_JPG)) << path;
  return path;
}

// Every frame in order; with `repeats`, a frame handed over as a repeat is the frame before it
// again, and the repeated indexes are kept there.
std::vector<std::vector<BYTE>> FramesOf(const SlideFrameJob& job, int workers,
                                        std::vector<int>* repeats = nullptr) {
  std::vector<std::vector<BYTE>> frames;
  SlideFramePipeline pipeline(job);
  SlideFramePipeline::RepeatSink repeat;
  if (repeats != nullptr)
    repeat = [&](int index) {
      EXPECT_EQ(index, static_cast<int>(frames.size()));
      if (frames.empty()) return false;
      frames.push_back(frames.back());
      repeats->push_back(index);
      return true;
    };
  const auto outcome = pipeline.Run(
      [&](CxImage& frame, int index) {
        EXPECT_EQ(index, static_cast<int>(frames.size()));
        const BYTE* bits = frame.GetBits(0);
        frames.emplace_back(bits, bits + static_cast<size_t>(frame.GetEffWidth()) * frame.GetHeight());
        return true;
      },
      workers, repeat);
  EXPECT_EQ(outcome, SlideFramePipeline::Outcome::kCompleted);
  return frames;
}

// The built-in transitions the slides come in with, by their place in the built-in list (-1: a cut,
// no transition at all).
constexpr std::array<int, 4> kFadeDissolveZoom = {-1, 1, 2, 44};
// Push Left, Circle Out, Wave, Page Turn.
constexpr std::array<int, 4> kPushCircleWavePage = {21, 30, 49, 47};

// Four slides of textured photos in the project's new album: by default a cut, then the fade, the
// dissolve and the zoom in of the built-in set; pan and zoom with and without a turn (motion
// presets, 0 for none).
SlideFrameJob FourSlides(const rendertest::ScratchDir& dir, std::array<int, 4> motions = {1, 17, 3, 0},
                         SIZE frameSize = SIZE{96, 64}, std::array<int, 4> kinds = kFadeDissolveZoom) {
  GetProject()->NewProject();
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Workers");
  for (int i = 0; i < 4; ++i) {
    const int w = i == 2 ? 90 : 160;  // one upright photo, fitted with margins
    rendertest::AddSlide(*album, TexturedPhoto(dir / ("p" + std::to_string(i) + ".jpg"), w, 120, i), 1, 1,
                         "");
  }
  std::vector<TransitionEntryFactory> factories(
      static_cast<size_t>(Mossen_GetTransitionLibInfo(nullptr, nullptr)));
  Mossen_GetTransitionLibInfo(nullptr, factories.data());

  SlideFrameJob job;
  job.album = album;
  job.renderSize = frameSize;
  job.frameSize = frameSize;
  job.background = RGB(5, 6, 7);
  CPanZoomEx::GetPanZoomType_PresetValue(0, job.before);
  for (int i = 0; i < 4; ++i) {
    SlidePlan plan;
    plan.transitionFrames = kTransitionFrames;
    plan.frames = kFrames;
    plan.factory = kinds[i] < 0 ? nullptr : factories[static_cast<size_t>(kinds[i])];
    CPanZoomEx::GetPanZoomType_PresetValue(motions[i], plan.motion);
    plan.motion.nWidth = job.frameSize.cx;
    plan.motion.nHeight = job.frameSize.cy;
    plan.motion.nFrames = kFrames + kTransitionFrames;
    plan.motion.clrBackground = job.background;
    plan.outgoingOffset = i == 0 ? 0 : kFrames;
    job.slides.push_back(plan);
  }
  job.before.nWidth = job.frameSize.cx;
  job.before.nHeight = job.frameSize.cy;
  job.before.nFrames = kFrames + kTransitionFrames;
  job.before.clrBackground = job.background;
  return job;
}

TEST(SlideFramePipeline, FramesAreTheSameWhateverTheNumberOfWorkers) {
  rendertest::ScratchDir dir;
  const SlideFrameJob job = FourSlides(dir);
  const std::vector<std::vector<BYTE>> alone = FramesOf(job, 1);
  ASSERT_EQ(alone.size(), 4u * kFrames);
  for (const int workers : {2, 3, 5}) {
    const std::vector<std::vector<BYTE>> shared = FramesOf(job, workers);
    ASSERT_EQ(shared.size(), alone.size()) << workers;
    for (size_t k = 0; k < alone.size(); ++k)
      EXPECT_EQ(shared[k], alone[k]) << workers << " workers, frame " << k;
  }
  // The frames move: consecutive frames of a slide differ.
  EXPECT_NE(alone[kFrames + 8], alone[kFrames + 9]);
  GetProject()->NewProject();
}

// A slide without motion shows one picture once its transition is over: those frames are handed
// over as repeats of the frame before, and the video is the same as with every frame made. The
// first frame after a transition, and every frame of a moving slide, is made.
TEST(SlideFramePipeline, StillSlidesAreMadeOnceAfterTheirTransition) {
  rendertest::ScratchDir dir;
  // Still after a cut, moving after the fade, still after the dissolve and after the zoom in.
  const SlideFrameJob job = FourSlides(dir, {0, 17, 0, 0});
  const std::vector<std::vector<BYTE>> made = FramesOf(job, 1);
  ASSERT_EQ(made.size(), 4u * kFrames);
  std::vector<int> expected;
  for (const int slide : {0, 2, 3})
    for (int f = kTransitionFrames + 1; f < kFrames; ++f) expected.push_back(slide * kFrames + f);
  for (const int workers : {1, 3}) {
    std::vector<int> repeats;
    const std::vector<std::vector<BYTE>> shown = FramesOf(job, workers, &repeats);
    EXPECT_EQ(repeats, expected) << workers << " workers";
    ASSERT_EQ(shown.size(), made.size()) << workers;
    for (size_t k = 0; k < made.size(); ++k)
      EXPECT_EQ(shown[k], made[k]) << workers << " workers, frame " << k;
  }
  // The transitions change the picture up to their end.
  EXPECT_NE(made[2 * kFrames + kTransitionFrames - 1], made[2 * kFrames + kTransitionFrames]);
  GetProject()->NewProject();
}

// Frames of one moving picture are converted a band at a time by their workers, and so are the
// frames of a cut or of a transition whose rows each come from the same rows of its two pictures;
// the workers convert every other frame whole, so no picture waits for the encoder, but the one a
// still slide's repeats show: the stream is the same as the pictures converted whole, and a
// composed frame's buffer stays unchanged while the frames held back after it are written (a pipe
// may still be reading it).
TEST(SlideFramePipeline, ComposedFramesAreThePicturesConverted) {
  rendertest::ScratchDir dir;
  struct Case {
    SIZE size;
    std::array<int, 4> motions;
    std::array<int, 4> kinds;
    std::array<int, 4> composedUntil;  // each slide's frames before this one are composed
  };
  // BT.601 and BT.709 frames, an odd height (a last band of one row pair short). A still slide's
  // frames are composed up to the end of its transition (the cut's and the push's too); the
  // picture after it, which its repeats show, is not. The zoom in and the page turn do not compose
  // row by row and are converted whole.
  const Case cases[] = {
      {{96, 64}, {0, 17, 3, 1}, kFadeDissolveZoom, {kTransitionFrames, kFrames, kFrames, kFrames}},
      {{90, 63}, {0, 17, 3, 1}, kFadeDissolveZoom, {kTransitionFrames, kFrames, kFrames, kFrames}},
      {{1280, 720}, {0, 17, 3, 1}, kFadeDissolveZoom, {kTransitionFrames, kFrames, kFrames, kFrames}},
      {{90, 63}, {1, 17, 3, 1}, kPushCircleWavePage, {kFrames, kFrames, kFrames, kFrames}},
      {{96, 64},
       {0, 3, 17, 0},
       kPushCircleWavePage,
       {kTransitionFrames, kFrames, kFrames, kTransitionFrames}},
  };
  for (const Case& c : cases) {
    const SIZE size = c.size;
    SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " slide 1 in with " << c.kinds[1]);
    const SlideFrameJob job = FourSlides(dir, c.motions, size, c.kinds);
    pictavo::yuv::FrameComposer converter;
    ASSERT_EQ(converter.Init(size.cx, size.cy, job.background), NO_ERROR);
    const auto converted = [&](CxImage& frame) {
      EXPECT_EQ(converter.Compose(frame.GetBits(0), size.cx, size.cy, frame.GetEffWidth(), true), NO_ERROR);
      const auto bytes = converter.FrameBytes();
      return std::vector<BYTE>(bytes.begin(), bytes.end());
    };
    std::vector<std::vector<BYTE>> whole;
    {
      SlideFramePipeline pipeline(job);
      pipeline.Run(
          [&](CxImage& frame, int) {
            whole.push_back(converted(frame));
            return true;
          },
          2);
    }
    ASSERT_EQ(whole.size(), 4u * kFrames);

    constexpr int kHeldBack = 3;
    struct Held {
      const pictavo::yuv::FrameComposer* frame;
      std::vector<BYTE> bytes;
    };
    std::vector<Held> held;  // the last kHeldBack frames written (null: not composed)
    std::vector<std::vector<BYTE>> streamed;
    std::vector<int> composedIndexes;
    const auto written = [&](std::vector<BYTE> bytes, const pictavo::yuv::FrameComposer* frame) {
      for (const Held& h : held) {
        if (h.frame == nullptr) continue;
        const auto now = h.frame->FrameBytes();
        EXPECT_TRUE(std::equal(now.begin(), now.end(), h.bytes.begin(), h.bytes.end()))
            << "a held frame's buffer changed at frame " << streamed.size();
      }
      held.push_back({frame, frame != nullptr ? bytes : std::vector<BYTE>{}});
      if (held.size() > static_cast<size_t>(kHeldBack)) held.erase(held.begin());
      streamed.push_back(std::move(bytes));
      return true;
    };
    SlideFramePipeline::ComposedFrames composed;
    composed.heldBack = kHeldBack;
    composed.sink = [&](const pictavo::yuv::FrameComposer& frame, int index) {
      composedIndexes.push_back(index);
      const auto bytes = frame.FrameBytes();
      return written(std::vector<BYTE>(bytes.begin(), bytes.end()), &frame);
    };
    SlideFramePipeline pipeline(job);
    const auto outcome = pipeline.Run([&](CxImage& frame, int) { return written(converted(frame), nullptr); },
                                      3, [&](int) { return written(streamed.back(), nullptr); }, &composed);
    EXPECT_EQ(outcome, SlideFramePipeline::Outcome::kCompleted);
    ASSERT_EQ(streamed.size(), whole.size());
    for (size_t k = 0; k < whole.size(); ++k) EXPECT_EQ(streamed[k], whole[k]) << "frame " << k;
    std::vector<int> expected;
    for (int slide = 0; slide < 4; ++slide)
      for (int f = 0; f < c.composedUntil[static_cast<size_t>(slide)]; ++f)
        expected.push_back(slide * kFrames + f);
    EXPECT_EQ(composedIndexes, expected);
  }
  GetProject()->NewProject();
}

// The policy, and for the normal and batch classes the time slice where the kernel keeps one
// per thread.
using pictavo::kernel::SchedAttr;

SchedAttr SchedulingOf(pid_t tid) {
  SchedAttr attr{};
  EXPECT_EQ(syscall(SYS_sched_getattr, tid, &attr, sizeof attr, 0), 0) << "thread " << tid;
  return attr;
}

// The frame threads yield to the encoder (the batch class, the shortest slice), but never drop to
// the idle class: there they run only on cores no other program wants, and any busy program
// beside the output all but stops it. The thread that takes the frames keeps its class with the
// shortest slice while it does (the pipe waits for it), and has its own scheduling back after.
TEST(SlideFramePipeline, TheFrameThreadsKeepAShareOfABusyMachine) {
  rendertest::ScratchDir dir;
  const SlideFrameJob job = FourSlides(dir);
  constexpr int kWorkers = 3;
  std::map<pid_t, SchedAttr> threads;  // every thread of the process while frames are made
  const SchedAttr before = SchedulingOf(0);
  SchedAttr taking{};
  SlideFramePipeline pipeline(job);
  const auto outcome = pipeline.Run(
      [&](CxImage&, int index) {
        if (index == kFrames + 1) {  // the workers are on the second slide: all started
          taking = SchedulingOf(0);
          for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            const pid_t tid = std::stoi(task.path().filename().string());
            threads[tid] = SchedulingOf(tid);
          }
        }
        return true;
      },
      kWorkers);
  EXPECT_EQ(outcome, SlideFramePipeline::Outcome::kCompleted);
  EXPECT_GE(threads.size(), static_cast<size_t>(kWorkers + 2)) << "the workers, the loader and this thread";
  // A kernel that keeps slices of one's own tells the default one for this thread.
  const bool slices = SchedulingOf(0).runtime != 0;
  int frameThreads = 0;  // threads they start run in their class too
  for (const auto& [tid, attr] : threads) {
    EXPECT_NE(attr.policy, static_cast<uint32_t>(SCHED_IDLE)) << "thread " << tid;
    if (attr.policy == SCHED_BATCH && (!slices || attr.runtime == 100'000u)) ++frameThreads;
  }
  EXPECT_GE(frameThreads, kWorkers + 1) << "the workers and the loader";
  EXPECT_EQ(taking.policy, before.policy);
  EXPECT_EQ(taking.nice, before.nice);
  if (slices && before.policy == SCHED_OTHER) EXPECT_EQ(taking.runtime, 100'000u);
  const SchedAttr after = SchedulingOf(0);
  EXPECT_EQ(after.policy, before.policy);
  EXPECT_EQ(after.runtime, before.runtime);
  GetProject()->NewProject();
}

}  // namespace
