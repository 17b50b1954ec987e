#include "render/SlidePlanner.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "modules/data/DVDAlbumImage.h"
#include "render/SlideFramePipeline.h"
#include "services/TransitionList.h"

namespace pictavo::render {

TransitionEntryFactory PickSlideTransition(const CDVDAlbumImage& album, int index,
                                           const std::vector<TransitionEntryFactory>& factories) {
  TransitionEntryFactory factory = FindTransitionFactory(album.Get_strTransName(index));
  // A name that matches nothing gets a random transition; with no transitions at all the
  // slides simply cut.
  if (factory == nullptr && !factories.empty())
    factory = factories[static_cast<size_t>(rand()) % factories.size()];
  return factory;
}

_tagPanZoomWorkParamEx MakeSlideMotion(const CDVDAlbumImage& album, int index, int frames, bool applySlide,
                                       const SlidePlanRules& rules) {
  _tagPanZoomWorkParamEx param;
  CPanZoomEx::GetPanZoomType_PresetValue(0, param);
  if (applySlide) {
    const int kind = album.Get_nPanZoom(index);
    if (kind == DVD_PANZOOM_ALBUM) {
      if (album.m_bAutoPanZoom) {
        int preset = 0;
        CPanZoomEx::GetRandomPanZoom_PresetValue(preset, param);
      }
    } else if (kind == DVD_PANZOOM_CUSTOM) {
      if (const _tagPhotoPanZoomSaveParam* saved = album.GetpPhotoPanZoomSaveParam(index))
        _tagPhotoPanZoomSaveParam::ConvertDataToPanZoomExWorkParam(param, *saved);
    } else {
      int used = 0;
      CPanZoomEx::GetPanZoomType_PresetValue(kind, used, param);
    }
  }
  param.nOption1 = 0;
  // Preset motions keep to the photo; a motion the user placed goes where it was put.
  param.nOption2 = applySlide && album.Get_nPanZoom(index) != DVD_PANZOOM_CUSTOM ? kPanZoomKeepOnPhoto : 0;
  param.nAntiFlicker = rules.antiFlicker;
  param.nWidth = rules.frameSize.cx;
  param.nHeight = rules.frameSize.cy;
  param.nFrames = frames;
  param.clrBackground = rules.background;
  return param;
}

bool ShowsNothing(TransitionEntryFactory factory) {
  if (factory == nullptr) return true;
  // The built-in cut is the one transition with tag 0; plug-ins' tags start at 1000.
  const std::unique_ptr<CTransition> transition(factory());
  return transition == nullptr || transition->GetBitmapTag() == 0;
}

void PlanSlides(const CDVDAlbumImage& album, const SlidePlanRules& rules, SlideFrameJob& job) {
  const auto one = [&](int i) { return static_cast<long long>(album.Get_nOneDuration(i)); };
  const auto two = [&](int i) { return static_cast<long long>(album.Get_nTwoDuration(i)); };
  // Frame of the video at `seconds` into the slides, from the slides' first frame; counts of
  // frames between two such points are held to a quarter of int's range, so that durations read far
  // past any slide's (107,374,183 s at 20 fps) never wrap, nor reach zero where the running time
  // has left int's range, and three of them added for a motion still fit.
  const long long origin = pictavo::yuv::FramesAt(rules.startSeconds, rules.rate);
  const auto frameAt = [&](long long seconds) {
    return pictavo::yuv::FramesAt(rules.startSeconds + seconds, rules.rate) - origin;
  };
  static constexpr long long kMostFrames = std::numeric_limits<int>::max() / 4;
  const auto between = [](long long from, long long to) {
    return static_cast<int>(std::clamp(to - from, 0LL, kMostFrames));
  };
  const int n = album.GetImageCount();
  job.slides.resize(static_cast<size_t>(n));
  // Before the first slide the background colour shows, as still as a picture.
  job.before = MakeSlideMotion(album, 0, between(0, frameAt(two(0) + one(1) + one(0))), false, rules);
  long long start = 0;  // seconds from the slides' start to slide i's
  for (int i = 0; i < n; ++i) {
    SlidePlan& slide = job.slides[static_cast<size_t>(i)];
    slide.factory = PickSlideTransition(album, i, rules.factories);
    slide.motion = MakeSlideMotion(album, i, 0, true, rules);
    const long long first = frameAt(start);
    slide.transitionFrames = between(first, frameAt(start + one(i)));
    slide.frames = between(first, frameAt(start + one(i) + two(i)));
    slide.motion.nFrames = between(first, frameAt(start + one(i) + two(i) + one(i + 1)));
    slide.outgoingOffset =
        i > 0 ? job.slides[static_cast<size_t>(i) - 1].frames : between(0, frameAt(two(-1) + one(-1)));
    start += one(i) + two(i);
  }
  // With the transitions all chosen: a slide that nothing of shows after its own frames (the next
  // one cuts in, or it is the last) ends its motion on its last frame.
  for (int i = 0; i < n; ++i) {
    SlidePlan& slide = job.slides[static_cast<size_t>(i)];
    if (i + 1 == n || ShowsNothing(job.slides[static_cast<size_t>(i) + 1].factory))
      slide.motion.nFrames = slide.frames;
  }
}

}  // namespace pictavo::render
