#include "render/SlideFramePipeline.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>

#include "modules/data/AlbumEffect.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/effects/BuiltInTransitions.h"
#include "modules/yuv/FrameComposer.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/SchedAttr.h"
#include "platform/kernel/Wait.h"
#include "render/SlidePictures.h"

namespace pictavo::render {

namespace {

// Sixteen rows of a 1080p frame are 90 KB: they stay in the core's own cache until converted, and
// so do the picture rows a band reads.
constexpr int kBandRows = 16;

// How often a waiting thread looks at the cancel event.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);

// Puts a frame of the frame size into `slot` by exchanging their pixels: the effect that made it
// gets the slot's old picture, of the same size, and overwrites all of it with its next frame,
// which saves copying every frame. Anything else leaves the background in the slot.
void TakeFrame(CxImage* frame, CxImage& slot, COLORREF background) {
  if (frame != nullptr && frame->IsValid() && frame->GetWidth() == slot.GetWidth() &&
      frame->GetHeight() == slot.GetHeight() && frame->GetBpp() == slot.GetBpp()) {
    CxImage old;
    old.Transfer(slot);
    slot.Transfer(*frame);
    frame->Transfer(old);
  } else {
    // An effect gave no frame: the background keeps the frame's place in time.
    slot.Fill(background);
  }
}

// A motion that shows the same view all along.
bool IsStill(const _tagPanZoomWorkParamEx& m) {
  return m.fStartPanX == m.fEndPanX && m.fStartPanY == m.fEndPanY && m.fStartZoom == m.fEndZoom &&
         m.fStartRotate == m.fEndRotate;
}

}  // namespace

_tagTransWorkParam SlideTransitionParam(const SlidePlan& plan, SIZE frameSize, COLORREF background) {
  return _tagTransWorkParam{static_cast<int32_t>(sizeof(_tagTransWorkParam)),
                            0,
                            frameSize.cx,
                            frameSize.cy,
                            plan.transitionFrames,
                            0,
                            background};
}

CxImage* StepSlideFrame(CPanZoomEx& outgoing, CPanZoomEx& incoming, CTransition* transition,
                        const SlidePlan& plan, int f) {
  if (f >= plan.transitionFrames) return incoming.StepIt(f);
  CxImage* from = outgoing.StepIt(plan.outgoingOffset + f);
  CxImage* to = incoming.StepIt(f);
  CxImage* frame = nullptr;
  if (transition != nullptr && from != nullptr && to != nullptr) {
    transition->SetImages(from, to);
    frame = transition->StepIt(f);
  }
  return frame != nullptr ? frame : to;  // no transition: a cut
}

SlideFramePipeline::SlideFramePipeline(const SlideFrameJob& job) : m_job(job) {
  int at = 0;
  for (const SlidePlan& slide : job.slides) {
    m_firstFrame.push_back(at);
    at += std::max(0, slide.frames);
  }
  m_firstFrame.push_back(at);
}

SlideFramePipeline::~SlideFramePipeline() = default;

namespace {

// The shortest slice the kernel grants.
constexpr uint64_t kFrameThreadSliceNs = 100'000;

// The frame threads do not preempt ffmpeg's encoder when they wake (the batch class), and ask for
// the shortest time slice, so an encoder thread waiting for their core gets it sooner: on a quiet
// machine the whole output took 1.09 times the encoder alone over 32 pairs, against 1.12 with the
// default slice. They keep a normal share of the machine, though: in the idle class they ran only
// on cores nothing else wanted, so any other busy program on the machine all but stopped the
// output. Kernels without slices of one's own take the batch class alone.
void RunBelowTheEncoder() {
  kernel::SchedAttr attr{};
  attr.size = sizeof attr;
  attr.policy = SCHED_BATCH;
  attr.runtime = kFrameThreadSliceNs;
  if (syscall(SYS_sched_setattr, 0, &attr, 0) == 0) return;
  const sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
}

// The thread that hands the frames over (into the encoder's pipe) keeps the normal class but asks
// for the shortest slice while it does, so that when the pipe has room it preempts whatever runs on
// its core rather than wait a slice for it: ffmpeg reads a frame in pieces no larger than the pipe,
// and waits for each next piece while this thread waits for its core.
class PromptHandOver {
 public:
  PromptHandOver() {
    m_saved.size = sizeof m_saved;
    if (syscall(SYS_sched_getattr, 0, &m_saved, sizeof m_saved, 0) != 0 || m_saved.policy != SCHED_OTHER)
      return;
    kernel::SchedAttr prompt = m_saved;
    prompt.flags = 0;
    prompt.runtime = kFrameThreadSliceNs;
    m_set = syscall(SYS_sched_setattr, 0, &prompt, 0) == 0;
  }
  ~PromptHandOver() {
    if (!m_set) return;
    m_saved.flags = 0;
    syscall(SYS_sched_setattr, 0, &m_saved, 0);
  }
  PromptHandOver(const PromptHandOver&) = delete;
  PromptHandOver& operator=(const PromptHandOver&) = delete;

 private:
  kernel::SchedAttr m_saved{};
  bool m_set = false;
};

}  // namespace

int SlideFramePipeline::DefaultWorkers() {
  // The encoder needs most of the machine; the frames need a few cores to stay well ahead of it.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 2, 1, 4);
}

int SlideFramePipeline::WorkersFor(SIZE frameSize) {
  // The workers' frames stay within twelve 1080p frames (three workers there, four at 720p); a
  // larger frame also costs the encoder more, so fewer workers still stay ahead of it.
  constexpr long long kFramePixels = 12LL * 1920 * 1080;
  const long long perWorker = 4LL * std::max<LONG>(1, frameSize.cx) * std::max<LONG>(1, frameSize.cy);
  const int fit = static_cast<int>(std::max(1LL, kFramePixels / perWorker));
  return std::min(DefaultWorkers(), fit);
}

int SlideFramePipeline::GroupFramesFor(SIZE frameSize, int workers) {
  // The groups in the making stay within sixteen 720p frames; the ring of converted frames grows
  // by as many.
  constexpr long long kGroupPixels = 16LL * 1280 * 720;
  const long long perGroupFrame = std::max(1, workers) *
                                  static_cast<long long>(std::max<LONG>(1, frameSize.cx)) *
                                  std::max<LONG>(1, frameSize.cy);
  return static_cast<int>(std::clamp(kGroupPixels / perGroupFrame, 1LL, 4LL));
}

bool SlideFramePipeline::Cancelled() const {
  return m_job.cancel != nullptr && WaitForSingleObject(m_job.cancel, 0) == WAIT_OBJECT_0;
}

template <class Ready>
bool SlideFramePipeline::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                 Ready&& ready) {
  while (!ready()) {
    if (m_stop) return false;
    if (Cancelled()) {
      m_stop = true;
      WakeAll();
      return false;
    }
    wake.wait_for(lock, kCancelPoll);
  }
  return !m_stop;
}

void SlideFramePipeline::WakeAll() {
  m_slideChanged.notify_all();
  m_frameReady.notify_all();
  for (size_t w = 0; w < m_workerSlide.size(); ++w) m_slotFreed[w].notify_all();
}

void SlideFramePipeline::Stop() {
  {
    std::lock_guard guard(m_lock);
    m_stop = true;
  }
  WakeAll();
}

int SlideFramePipeline::SlideOf(int frame) const {
  // The last slide whose first frame is at or before `frame` (empty slides are passed over).
  const auto next = std::upper_bound(m_firstFrame.begin(), m_firstFrame.end() - 1, frame);
  return static_cast<int>(next - m_firstFrame.begin()) - 1;
}

bool SlideFramePipeline::Banded(const SlidePlan& plan, bool composing, bool repeats) const {
  // Frames of one moving picture with nothing laid over them, after the transition. A still
  // slide's are not: its repeats come from the frame written last.
  return composing && m_job.theme == nullptr && plan.motion.nAntiFlicker == 0 &&
         !(repeats && IsStill(plan.motion));
}

void SlideFramePipeline::PlanGroups(bool composing, bool repeats, int groupFrames) {
  m_groups.clear();
  for (size_t i = 0; i < m_job.slides.size(); ++i) {
    const SlidePlan& plan = m_job.slides[i];
    const int first = m_firstFrame[i];
    const int frames = m_firstFrame[i + 1] - first;
    const int alone =
        Banded(plan, composing, repeats) ? std::clamp(plan.transitionFrames, 0, frames) : frames;
    for (int f = 0; f < alone; ++f) m_groups.push_back({first + f, 1});
    for (int f = alone; f < frames; f += groupFrames)
      m_groups.push_back({first + f, std::min(groupFrames, frames - f)});
  }
}

SlideFramePipeline::Outcome SlideFramePipeline::Run(const FrameSink& sink, int workers,
                                                    const RepeatSink& repeat,
                                                    const ComposedFrames* composed) {
  const int slides = static_cast<int>(m_job.slides.size());
  const int total = m_firstFrame.back();
  if (slides == 0 || total == 0) return Outcome::kCompleted;
  workers = std::clamp(workers, 1, 16);
  const bool composing = composed != nullptr && static_cast<bool>(composed->sink);
  const int groupFrames = composing ? GroupFramesFor(m_job.frameSize, workers) : 1;
  PlanGroups(composing, static_cast<bool>(repeat), groupFrames);
  const size_t slots = static_cast<size_t>(workers * groupFrames + 2);
  m_slotFrame.assign(slots, -1);
  m_slotHolds.assign(slots, Held::kPicture);
  // Made when first needed: frames converted a band at a time never need one.
  m_frames.resize(static_cast<size_t>(workers) + 2);
  m_composed.clear();
  if (composing) {
    m_composed.resize(slots + static_cast<size_t>(std::max(0, composed->heldBack)));
    // Their memory is taken as it is first written; without the block each frame takes its own.
    (void)m_composedMemory.Allocate(m_job.frameSize.cx, m_job.frameSize.cy,
                                    static_cast<int>(m_composed.size()));
  }
  m_workerSlide.assign(static_cast<size_t>(workers), 0);
  m_awaits.assign(static_cast<size_t>(workers), INT_MAX);
  m_slotFreed = std::make_unique<std::condition_variable[]>(static_cast<size_t>(workers));

  std::thread loader([this] {
    RunBelowTheEncoder();
    Load();
  });
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back([this, w, workers, repeats = static_cast<bool>(repeat)] {
      RunBelowTheEncoder();
      Work(w, workers, repeats);
    });

  const PromptHandOver prompt;
  Outcome outcome = Outcome::kCompleted;
  std::vector<int> woken;
  for (int k = 0; k < total; ++k) {
    const size_t slot = static_cast<size_t>(k) % slots;
    std::unique_lock lock(m_lock);
    if (!WaitFor(lock, m_frameReady, [&] { return m_slotFrame[slot] == k; })) {
      outcome = Cancelled() ? Outcome::kCancelled : Outcome::kStopped;
      break;
    }
    const Held held = m_slotHolds[slot];
    lock.unlock();
    const bool go = held == Held::kRepeat ? repeat(k)
                    : held == Held::kComposed
                        ? composed->sink(*m_composed[static_cast<size_t>(k) % m_composed.size()], k)
                        : sink(m_frames[static_cast<size_t>(k) % m_frames.size()], k);
    lock.lock();
    m_slotFrame[slot] = -1;
    m_taken = k + 1;
    woken.clear();
    for (int w = 0; w < workers; ++w)
      if (m_awaits[static_cast<size_t>(w)] <= m_taken) {
        m_awaits[static_cast<size_t>(w)] = INT_MAX;
        woken.push_back(w);
      }
    lock.unlock();
    for (const int w : woken) m_slotFreed[static_cast<size_t>(w)].notify_one();
    if (!go) {
      outcome = Outcome::kStopped;
      break;
    }
  }
  Stop();
  for (std::thread& thread : threads) thread.join();
  loader.join();
  // What the slides held is not needed for the credits that follow.
  for (CxImage& picture : m_pictures) picture.Destroy();
  for (auto& overlay : m_overlays) overlay.reset();
  m_frames.clear();
  m_composed.clear();
  m_composedMemory.Release();
  return outcome;
}

bool SlideFramePipeline::WaitTaken(int worker, int frame) {
  std::unique_lock lock(m_lock);
  int& awaits = m_awaits[static_cast<size_t>(worker)];
  awaits = frame + 1;
  const bool taken = WaitFor(lock, m_slotFreed[static_cast<size_t>(worker)], [&] { return m_taken > frame; });
  awaits = INT_MAX;
  return taken;
}

void SlideFramePipeline::Load() {
  const int slides = static_cast<int>(m_job.slides.size());
  const SIZE size = m_job.renderSize;
  for (int j = 0; j < slides; ++j) {
    {
      // Slide j takes the place of slide j - 3, which is done with once every worker has passed
      // slide j - 2 (where it is the outgoing picture): then slide j - 1 is being shown.
      std::unique_lock lock(m_lock);
      if (!WaitFor(lock, m_slideChanged,
                   [&] { return *std::min_element(m_workerSlide.begin(), m_workerSlide.end()) >= j - 1; }))
        return;
    }
    // A moving picture is loaded with the pixels its closest zoom needs; the finished slide's
    // goes first.
    m_pictures[j % kPictures].Destroy();
    const BOOL loaded = LoadSlidePicture(
        *m_job.album, j, m_pictures[j % kPictures],
        PanZoomPictureSize(size, m_job.slides[static_cast<size_t>(j)].motion), m_job.background, false,
        "Encode", &m_photoPlaces[j % kPictures], j == 0 ? m_job.firstPicture : nullptr);
    m_overlays[j % kPictures] = loaded ? SlideObjectsOverlay(*m_job.album, j, m_job.frameSize) : nullptr;
    {
      std::lock_guard guard(m_lock);
      m_loaded = j + 1;
    }
    m_slideChanged.notify_all();
  }
}

void SlideFramePipeline::Work(int worker, int workers, bool repeats) {
  const int slides = static_cast<int>(m_job.slides.size());
  const auto slots = static_cast<int>(m_slotFrame.size());
  const auto pictures = static_cast<int>(m_frames.size());
  CPanZoomExIPP outgoing;
  CPanZoomExIPP incoming;
  std::unique_ptr<CTransition> transition;
  std::unique_ptr<CTransition> spent;  // the last transition done with
  // The built-in the transition is when it composes row by row, so that its frames go in bands.
  const effects::BuiltInTransition* rowByRow = nullptr;
  int configured = -1;
  for (size_t g = static_cast<size_t>(worker); g < m_groups.size(); g += static_cast<size_t>(workers)) {
    const FrameGroup group = m_groups[g];
    const int i = SlideOf(group.first);
    const SlidePlan& plan = m_job.slides[static_cast<size_t>(i)];
    if (i != configured) {
      {
        std::unique_lock lock(m_lock);
        m_workerSlide[static_cast<size_t>(worker)] = i;
        m_slideChanged.notify_all();
        if (!WaitFor(lock, m_slideChanged, [&] { return m_loaded > i; })) return;
      }
      _tagPanZoomWorkParamEx before = i == 0 ? m_job.before : m_job.slides[static_cast<size_t>(i) - 1].motion;
      before.pSrcImage = i == 0 ? &m_backgroundPicture : &m_pictures[(i - 1) % kPictures];
      // Pan and zoom gives frames of the background colour from an empty picture, row by row
      // without sampling.
      if (i == 0) before.clrBackground = m_job.background;
      outgoing.SetPanZoomExWorkParam(before);
      if (i > 0) {
        outgoing.SetPhotoPlace(m_photoPlaces[(i - 1) % kPictures]);
        outgoing.SetOverlay(m_overlays[(i - 1) % kPictures]);
      }
      _tagPanZoomWorkParamEx motion = plan.motion;
      motion.pSrcImage = &m_pictures[i % kPictures];
      incoming.SetPanZoomExWorkParam(motion);
      incoming.SetPhotoPlace(m_photoPlaces[i % kPictures]);
      incoming.SetOverlay(m_overlays[i % kPictures]);
      if (transition) spent = std::move(transition);
      transition.reset(plan.factory != nullptr ? plan.factory() : nullptr);
      rowByRow = transition != nullptr ? effects::BuiltInOf(*transition) : nullptr;
      if (rowByRow != nullptr && !effects::ComposesRowByRow(*rowByRow)) rowByRow = nullptr;
      // The frames of the transition before, so that every slide's transition does not fault in
      // fresh memory of its own.
      if (transition && spent) transition->TakeFramesOf(*spent);
      if (transition)
        transition->SetTransWorkParam(SlideTransitionParam(plan, m_job.frameSize, m_job.background));
      configured = i;
    }
    if (Cancelled()) {
      Stop();
      return;
    }
    const int first = group.first - m_firstFrame[static_cast<size_t>(i)];
    const int last = group.first + group.count - 1;
    if (Banded(plan, !m_composed.empty(), repeats)) {
      // A transition frame is made a band at a time too when each of its rows comes from the
      // same rows of the two pictures (a group of one frame); a cut shows the incoming picture.
      const bool cut = transition == nullptr;
      if (first >= plan.transitionFrames || cut || rowByRow != nullptr) {
        // A composed frame's slot is free once the frame it held before has been taken; so is
        // its buffer, which the frames held back after that one have left too.
        if (!WaitTaken(worker, last - slots)) return;
        const bool made = first >= plan.transitionFrames || cut
                              ? Compose(incoming, first, group.first, group.count)
                              : ComposeTransition(outgoing, incoming, *transition, *rowByRow,
                                                  plan.outgoingOffset + first, first, group.first);
        if (made) {
          PublishComposed(group.first, last);
          continue;
        }
      }
    }
    for (int k = group.first; k <= last; ++k) {
      const int f = k - m_firstFrame[static_cast<size_t>(i)];
      // After the transition a slide without motion shows one picture: only its first frame is
      // made (the theme over it is the same on every frame).
      const bool still = repeats && IsStill(plan.motion);
      const bool repeated = still && f > plan.transitionFrames;
      Held held = Held::kRepeat;
      if (repeated) {
        if (!WaitTaken(worker, k - slots)) return;
      } else {
        CxImage* frame = StepSlideFrame(outgoing, incoming, transition.get(), plan, f);
        // Converted here into the composed frame rather than queued as a picture three times its
        // size while the encoder is behind; not the picture a still slide's repeats are written
        // from (the writer's own buffer), nor one the theme draws over.
        if (!m_composed.empty() && m_job.theme == nullptr && !(still && f == plan.transitionFrames)) {
          if (!WaitTaken(worker, k - slots)) return;
          if (ComposeWhole(frame, k)) {
            PublishComposed(k, k);
            continue;
          }
        }
        held = Held::kPicture;
        if (!WaitTaken(worker, k - pictures)) return;
        CxImage& picture = m_frames[static_cast<size_t>(k % pictures)];
        if (!picture.IsValid())
          picture.Create(static_cast<DWORD>(m_job.frameSize.cx), static_cast<DWORD>(m_job.frameSize.cy), 24);
        TakeFrame(frame, picture, m_job.background);
        if (m_job.theme != nullptr) {
          std::lock_guard guard(m_themeLock);
          m_job.theme->AddEffect(&picture, 0);
        }
      }
      {
        std::lock_guard guard(m_lock);
        m_slotFrame[static_cast<size_t>(k % slots)] = k;
        m_slotHolds[static_cast<size_t>(k % slots)] = held;
      }
      m_frameReady.notify_one();
    }
  }
  {
    std::lock_guard guard(m_lock);
    m_workerSlide[static_cast<size_t>(worker)] = slides;
  }
  m_slideChanged.notify_all();
}

void SlideFramePipeline::PublishComposed(int first, int last) {
  const auto slots = static_cast<int>(m_slotFrame.size());
  {
    std::lock_guard guard(m_lock);
    for (int k = first; k <= last; ++k) {
      m_slotFrame[static_cast<size_t>(k % slots)] = k;
      m_slotHolds[static_cast<size_t>(k % slots)] = Held::kComposed;
    }
  }
  m_frameReady.notify_one();
}

bool SlideFramePipeline::ComposeWhole(CxImage* frame, int k) {
  if (frame == nullptr || !frame->IsValid() || static_cast<LONG>(frame->GetWidth()) != m_job.frameSize.cx ||
      static_cast<LONG>(frame->GetHeight()) != m_job.frameSize.cy || frame->GetBpp() != 24)
    return false;
  yuv::FrameComposer* composer = ComposerFor(k);
  return composer != nullptr && composer->Compose(frame->GetBits(0), m_job.frameSize.cx, m_job.frameSize.cy,
                                                  frame->GetEffWidth(), true) == NO_ERROR;
}

pictavo::yuv::FrameComposer* SlideFramePipeline::ComposerFor(int k) {
  const size_t index = static_cast<size_t>(k) % m_composed.size();
  std::unique_ptr<yuv::FrameComposer>& frame = m_composed[index];
  if (!frame) {
    frame = std::make_unique<yuv::FrameComposer>();
    const std::span<uint8_t> memory = m_composedMemory.Frame(static_cast<int>(index));
    if ((memory.empty()
             ? frame->Init(m_job.frameSize.cx, m_job.frameSize.cy, m_job.background)
             : frame->Init(m_job.frameSize.cx, m_job.frameSize.cy, m_job.background, memory)) != NO_ERROR)
      frame.reset();
  }
  return frame.get();
}

bool SlideFramePipeline::Compose(CPanZoomExGDIPlus& incoming, int f, int k, int count) {
  for (int j = 0; j < count; ++j)
    if (ComposerFor(k + j) == nullptr) return false;
  DWORD error = NO_ERROR;
  const BOOL made = incoming.StepBands(
      f, count, kBandRows,
      [&](int frame, const BYTE* top, ptrdiff_t step, int firstRow, int rows,
          const CPanZoomExGDIPlus::DrawnColumns& drawn) {
        if (error == NO_ERROR)
          error = m_composed[static_cast<size_t>(k + frame - f) % m_composed.size()]->ComposeRows(
              top, step, firstRow, rows, drawn.from, drawn.to, drawn.outside);
      });
  return made && error == NO_ERROR;
}

bool SlideFramePipeline::ComposeTransition(CPanZoomExGDIPlus& outgoing, CPanZoomExGDIPlus& incoming,
                                           CTransition& transition, const effects::BuiltInTransition& kind,
                                           int outgoingFrame, int f, int k) {
  yuv::FrameComposer* composer = ComposerFor(k);
  CxImage* out = transition.OutputFrame();
  if (composer == nullptr || out == nullptr) return false;
  TransitionFrame frame{};
  frame.out = out->GetBits(0);
  frame.width = static_cast<int32_t>(out->GetWidth());
  frame.height = static_cast<int32_t>(out->GetHeight());
  frame.stride = static_cast<int32_t>(out->GetEffWidth());
  frame.frames = transition.GetFrameCount();
  frame.frame = std::clamp(f, 0, frame.frames - 1);
  frame.progress = transition.ProgressOf(f);
  frame.background = transition.GetTransWorkParam().clrBackground;
  if (frame.width != m_job.frameSize.cx || frame.height != m_job.frameSize.cy) return false;
  // The pictures' rows of a band are drawn into their frame pictures, only where the band shows
  // them, and composed and converted while they are still in the core's cache.
  const auto sameSize = [&](const CxImage* picture) {
    return picture != nullptr && static_cast<int32_t>(picture->GetWidth()) == frame.width &&
           static_cast<int32_t>(picture->GetHeight()) == frame.height &&
           static_cast<int32_t>(picture->GetEffWidth()) == frame.stride;
  };
  for (int y = 0; y < frame.height; y += kBandRows) {
    const int rows = std::min(kBandRows, frame.height - y);
    const effects::ColumnsShown shown = effects::ColumnsShownBy(kind, frame, effects::FrameRows{y, y + rows});
    CxImage* from = outgoing.StepRows(outgoingFrame, y, rows, shown.from.lo, shown.from.hi);
    CxImage* to = incoming.StepRows(f, y, rows, shown.to.lo, shown.to.hi);
    if (!sameSize(from) || !sameSize(to)) return false;
    frame.from = from->GetBits(0);
    frame.to = to->GetBits(0);
    effects::ComposeBuiltInRows(kind, frame, effects::FrameRows{y, y + rows});
    if (composer->ComposeRows(frame.OutRow(y), -static_cast<ptrdiff_t>(frame.stride), y, rows) != NO_ERROR)
      return false;
  }
  return true;
}

}  // namespace pictavo::render
