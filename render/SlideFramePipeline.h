// The slides' frames of a video, made by several threads at once and handed out in order.
//
// Every frame of a slide is a function of its number alone (the transition's frame, and the
// pan-and-zoom frames of the outgoing and incoming pictures), so worker threads take the frames
// in turn (converted frames of one moving picture a few at once), each with its own effect
// objects, while one thread loads the photos ahead and the caller's thread takes the finished
// frames in order (for the frame writer, which is the slowest step). The choices made at random
// (transitions, motions) are made beforehand, in slide order, so the video is the same as one
// made frame by frame.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "modules/effects/PanZoom.h"
#include "modules/effects/Transition.h"
#include "modules/image/CxImage.h"
#include "modules/yuv/FrameComposer.h"
#include "platform/base/WinTypes.h"

class CAlbumEffect;
namespace pictavo::effects {
struct BuiltInTransition;
}
class CDVDAlbumImage;

namespace pictavo::render {

class SlidePictureAhead;

// What a slide shows.
struct SlidePlan {
  int transitionFrames = 0;                  // the transition into the slide
  int frames = 0;                            // the transition and the slide alone
  TransitionEntryFactory factory = nullptr;  // null: a cut
  _tagPanZoomWorkParamEx motion;             // over the transition in, the slide alone and the transition out
  int outgoingOffset = 0;  // where the previous slide's motion is at the start of this slide's transition
};

struct SlideFrameJob {
  const CDVDAlbumImage* album = nullptr;
  SIZE renderSize{};  // the photos' size
  SIZE frameSize{};
  COLORREF background = 0;
  std::vector<SlidePlan> slides;
  _tagPanZoomWorkParamEx before;  // what the first slide's transition comes from
  CAlbumEffect* theme = nullptr;  // laid over every frame when not null
  HANDLE cancel = nullptr;
  SlidePictureAhead* firstPicture = nullptr;  // the first slide's picture loaded ahead, or null
};

// The record of the transition into a slide.
_tagTransWorkParam SlideTransitionParam(const SlidePlan& plan, SIZE frameSize, COLORREF background);

// Frame `f` of a slide, counted from the start of its transition: while the transition runs, the
// transition from the outgoing motion's frame (outgoingOffset + f) to the incoming motion's frame
// f (a cut to the incoming frame without a transition), then the incoming motion alone. The video
// and the preview make their frames with it. Null when the effects give no frame.
CxImage* StepSlideFrame(CPanZoomEx& outgoing, CPanZoomEx& incoming, CTransition* transition,
                        const SlidePlan& plan, int f);

class SlideFramePipeline {
 public:
  enum class Outcome { kCompleted, kCancelled, kStopped };
  // Called on the caller's thread with every frame in order (`index` from 0); false stops the
  // run.
  using FrameSink = std::function<bool(CxImage& frame, int index)>;
  // Called on the caller's thread, in order, instead of the sink for a frame that shows the same
  // picture as the frame before it (a slide without motion, once its transition is over); false
  // stops the run.
  using RepeatSink = std::function<bool(int index)>;
  // Frames the caller takes already converted to YUV. A frame that shows one picture in motion
  // and nothing over it (no transition, no theme) is then converted by its worker a band of rows
  // at a time as it is drawn, while the rows are in that core's cache, into a frame of the
  // pipeline's that is handed to `sink` (called as the others) instead of the picture. Without a
  // theme every other frame is converted by its worker too, whole, but the picture a still
  // slide's repeats show: frames wait for the encoder at half the size of their pictures.
  struct ComposedFrames {
    // The frames written after one of these before its buffer may be filled again (the frames a
    // pipe may still hold when they are handed over without a copy).
    int heldBack = 0;
    std::function<bool(const pictavo::yuv::FrameComposer& frame, int index)> sink;
  };

  explicit SlideFramePipeline(const SlideFrameJob& job);
  ~SlideFramePipeline();
  SlideFramePipeline(const SlideFramePipeline&) = delete;
  SlideFramePipeline& operator=(const SlideFramePipeline&) = delete;

  // Makes every frame with `workers` threads. With `repeat`, a frame that shows the same picture
  // as the one before it is not made again but handed to `repeat`; with `composed`, the frames it
  // suits go to it converted (composers of the frame size and the job's background).
  Outcome Run(const FrameSink& sink, int workers, const RepeatSink& repeat = nullptr,
              const ComposedFrames* composed = nullptr);

  // How many workers suit this machine.
  static int DefaultWorkers();
  // How many suit this machine for frames of `frameSize`: each holds three frames of its own
  // (the outgoing and incoming pictures' and the transition's) and a finished one in a slot, so
  // large frames take fewer: at most DefaultWorkers, three at 1080p, one at 4K.
  static int WorkersFor(SIZE frameSize);
  // How many converted frames of one moving picture a worker makes together, a band of all of
  // them at a time: the picture rows a band needs are read from memory once for the group rather
  // than once a frame. Each adds a converted frame to the ring, so large frames take fewer: four
  // at 720p with four workers, two at 1080p, one at 4K.
  static int GroupFramesFor(SIZE frameSize, int workers);

 private:
  // Slides loaded at once: the outgoing and the current one, and the next loaded meanwhile. A
  // slide's picture is freed as soon as no worker shows it any more.
  static constexpr int kPictures = 3;

  // Frames a worker makes together: a run of converted frames of one slide, or a single frame.
  struct FrameGroup {
    int first;
    int count;
  };

  // Whether a slide's frames are converted a band at a time, when `composing` (converted frames
  // are asked for) and with `repeats`: those after its transition, and those of a cut or of a
  // transition that composes row by row.
  bool Banded(const SlidePlan& plan, bool composing, bool repeats) const;
  // The groups in order.
  void PlanGroups(bool composing, bool repeats, int groupFrames);
  void Load();
  void Work(int worker, int workers, bool repeats);
  // Draws and converts frames f .. f + count - 1 of the incoming motion into the composed frames
  // of k .. k + count - 1; false when it cannot (the frames are then made as any other).
  bool Compose(CPanZoomExGDIPlus& incoming, int f, int k, int count);
  // Draws, composes and converts frame f of a transition that composes row by row into the
  // composed frame of k, the outgoing picture at its frame `outgoingFrame`; false when it cannot.
  bool ComposeTransition(CPanZoomExGDIPlus& outgoing, CPanZoomExGDIPlus& incoming, CTransition& transition,
                         const pictavo::effects::BuiltInTransition& kind, int outgoingFrame, int f, int k);
  // Converts `frame`, a whole frame of the frame size, into the composed frame of k; false when
  // it is no such frame or cannot be converted.
  bool ComposeWhole(CxImage* frame, int k);
  // Hands the composed frames first .. last to the caller's thread.
  void PublishComposed(int first, int last);
  // Frame k's composer, made when there is none yet; null when it cannot be.
  pictavo::yuv::FrameComposer* ComposerFor(int k);
  // Waits until the frames up to `frame` are taken; false once the run stops.
  bool WaitTaken(int worker, int frame);
  // Waits on `wake` for a condition under m_lock; false once the run stops.
  template <class Ready>
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, Ready&& ready);
  // Wakes everything that waits, for a stop.
  void WakeAll();
  bool Cancelled() const;
  int SlideOf(int frame) const;
  void Stop();

  const SlideFrameJob& m_job;
  std::vector<int> m_firstFrame;    // per slide, and the total at the end
  CxImage m_backgroundPicture;      // empty: the background colour the first slide comes from
  CxImage m_pictures[kPictures];    // slide j in m_pictures[j % kPictures], written by the loader
  RECT m_photoPlaces[kPictures]{};  // where the photo lies in each picture, written with it
  // The objects laid over each picture's frames, written with it.
  std::shared_ptr<const pictavo::image::FrameOverlay> m_overlays[kPictures];
  std::vector<FrameGroup> m_groups;  // worker w makes groups w, w + workers, ...
  // Frame k's place in the hand-over is slot k % size: enough for every worker's group and a
  // finished one.
  std::vector<int> m_slotFrame;  // which frame a slot holds ready, -1 when none; guarded by m_lock
  enum class Held : char { kPicture, kRepeat, kComposed };
  std::vector<Held> m_slotHolds;  // what the slot's frame is; guarded by m_lock
  // Finished pictures: frame k in k % size, one a worker and two more, each made when first needed
  // (frames converted a band at a time need none).
  std::vector<CxImage> m_frames;
  // Composed frames: frame k in k % size, which is the slots and the frames held back.
  std::vector<std::unique_ptr<pictavo::yuv::FrameComposer>> m_composed;
  pictavo::yuv::FrameBlock m_composedMemory;  // their frames, one after another
  std::vector<int> m_workerSlide;             // the slide each worker is at; guarded by m_lock
  std::vector<int> m_awaits;  // per worker, the frame count taken it waits for; guarded by m_lock
  std::mutex m_lock;
  // Each waiter has its own: a finished frame wakes only the caller's thread, a frame taken only
  // the workers that wait for it, rather than every thread at every frame.
  std::condition_variable m_slideChanged;  // the loader and the workers: slides loaded and passed
  std::condition_variable m_frameReady;    // the caller's thread
  std::unique_ptr<std::condition_variable[]> m_slotFreed;  // per worker
  int m_loaded = 0;                                        // slides loaded; guarded by m_lock
  int m_taken = 0;                                         // frames handed to the sink; guarded by m_lock
  bool m_stop = false;                                     // guarded by m_lock
  std::mutex m_themeLock;                                  // the theme draws on one thread at a time
};

}  // namespace pictavo::render
