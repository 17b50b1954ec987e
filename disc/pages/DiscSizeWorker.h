// The disc size estimate made off the window's thread. The window's thread takes the project's
// facts (a walk over its slides, no file looked at) and a worker does the rest: it measures the
// pictures a burn measures (an even sample of a large project's photos) when asked to, and makes the
// figure from what is known. It posts its progress and its end to the windows that wait for it,
// and their handler applies a figure only when it was made for the project as it still is; one
// made for a project changed since is dropped and made again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "disc/pages/DiscSizeEstimate.h"
#include "platform/base/WinTypes.h"

namespace disc_size {

// Posted by the worker: wParam the job's number, lParam 0 as it measures, 1 at its end. The
// windows told hand it to BackgroundEstimate::OnMessage.
inline constexpr UINT WM_DISC_SIZE_ESTIMATE = 0x078F;

struct EstimateStatus {
  uint64_t job = 0;                  // the current job's number (0: none), as its messages carry it
  bool running = false;              // a worker is at a figure
  bool measuring = false;            // it measures pictures as a burn does
  bool planned = false;              // it knows what it measures (below)
  size_t done = 0, total = 0;        // pictures measured of those it measures
  size_t sample = 0, photos = 0;     // photos of the sample (0: every one), distinct photos
  size_t clipSample = 0, clips = 0;  // clips of the sample (0: every one), distinct clips
  bool ready = false;                // the figure of the project as last told is in LastEstimate
  bool measured = false;             // and it rests on what a burn measures
};

struct EstimateJob;

class BackgroundEstimate {
 public:
  static BackgroundEstimate& Get();
  ~BackgroundEstimate();

  // Window's thread. The figure of the project as it is now is wanted, measured as a burn measures
  // when `measure` (or while a window watches), else from what is known; the worker posts to
  // `notify` (may be null) and to the watching windows. A figure being made for other facts is
  // stopped; one being made or made for the same facts is kept. Returns at once.
  void Want(const CDVDProject& project, HWND notify, bool measure);
  void Want(ProjectFacts facts, HWND notify, bool measure);
  // A window that shows the figure: told of every job; while one watches, every figure is measured.
  void Watch(HWND window);
  void Unwatch(HWND window);
  // Window's thread, the message's handler: a figure made for facts that are still the project's
  // becomes the last one (ApplyEstimate); one of a project changed since is dropped and wanted
  // again. A message of an earlier job is ignored.
  void OnMessage(WPARAM job, LPARAM what);
  EstimateStatus Status() const;

  // For a burn, on the window's thread: the current job is the measuring one of `facts` (started or
  // kept by Want). Its event is set at its end (null without a job).
  bool MeasuringFor(const ProjectFacts& facts) const;
  HANDLE DoneEvent() const;
  // For a burn, which waits for the current job behind its modal wait: the project cannot change
  // meanwhile, so the figure's arrival is not checked against a new walk over its slides (the burn
  // takes it with TakeFinished). Until the burn lets go, or another job starts.
  void HoldProject(bool held);
  // Applies the current job's figure once its worker has ended: true when the figure of its facts
  // is the last one, false when it was stopped.
  bool TakeFinished();
  // Stops the current job (the ffmpeg at work ends); its figure never comes.
  void StopCurrent();
  // Stops every job and waits for their workers (before the process ends).
  void Shutdown();

 private:
  BackgroundEstimate() = default;
  void Start(ProjectFacts facts, HWND notify, bool measure);
  void JoinEnded();

  std::shared_ptr<EstimateJob> m_current;
  std::vector<std::shared_ptr<EstimateJob>> m_stopped;  // their workers not joined yet
  std::vector<HWND> m_watchers;
  uint64_t m_nextId = 1;
  bool m_ready = false;  // the current job's figure was applied
  bool m_held = false;   // HoldProject: the current job's facts are the project's still
};

}  // namespace disc_size
