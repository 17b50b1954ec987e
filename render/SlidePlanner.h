// What every slide of an album shows, chosen once before any frame is made: the transition into
// it (a named one, or one at random), its motion (a preset, the slide's own, or one at random)
// and its frame counts at a frame rate. The video and the preview plan with it, so a preview
// frame is the video's frame at the same time when both run at the same rate and size.
#pragma once

#include <vector>

#include "modules/effects/PanZoom.h"
#include "modules/effects/Transition.h"
#include "modules/yuv/StreamFormat.h"
#include "platform/base/WinTypes.h"

class CDVDAlbumImage;

namespace pictavo::render {

struct SlideFrameJob;

// The slides' frames at `rate` in frames of `frameSize`, starting `startSeconds` into the video.
struct SlidePlanRules {
  pictavo::yuv::Fraction rate{25, 1};
  long long startSeconds = 0;  // what goes before the slides (the title)
  SIZE frameSize{};
  COLORREF background = 0;
  int antiFlicker = 0;
  std::vector<TransitionEntryFactory> factories;  // the random choices; empty: slides cut
};

// The transition of slide `index`: the one its name finds, else one of `factories` at random.
TransitionEntryFactory PickSlideTransition(const CDVDAlbumImage& album, int index,
                                           const std::vector<TransitionEntryFactory>& factories);
// A pan-and-zoom record of the frame size over `frames` frames: preset 0 (still), or with
// `applySlide` the slide's own motion (automatic: a random preset when the album asks for one).
_tagPanZoomWorkParamEx MakeSlideMotion(const CDVDAlbumImage& album, int index, int frames, bool applySlide,
                                       const SlidePlanRules& rules);
// True for a cut: no transition, or the built-in "None", which shows the incoming picture at once.
bool ShowsNothing(TransitionEntryFactory factory);
// Fills job.slides and job.before, in slide order (every random choice made here). A slide's
// frames are cut where the running time falls, counted from the video's start, so that the
// pictures keep time with the sound at any rate (29.97 frames a second included). A slide's
// motion spans its transition in, its own time and the transition out of it; where nothing of it
// shows after its own frames (the next slide cuts in, or it is the last) it ends on its last frame,
// so a motion placed by hand reaches its end rectangle.
void PlanSlides(const CDVDAlbumImage& album, const SlidePlanRules& rules, SlideFrameJob& job);

}  // namespace pictavo::render
