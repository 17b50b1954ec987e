/*
 * Makes disc size estimates on one worker thread per job, while the window's thread starts, stops
 * and takes them. Want keeps the current job when it already answers the request; otherwise Start
 * stops it and runs Work on a new one. Work measures pictures if asked, computes the figure and
 * posts to the told windows, whose OnMessage leads to TakeFinished. Stopped jobs stay in m_stopped
 * until JoinEnded or Shutdown joins their threads.
 */
#include "disc/pages/DiscSizeWorker.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "modules/data/DVDProject.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

namespace disc_size {

// Shared by the worker and the window's thread. Plain result fields cross over without the lock:
// the worker fills them, then sets the atomic flag that readers test first. The thread must be
// joined before the job goes, as destroying a joinable std::thread terminates the process.
struct EstimateJob {
  uint64_t id = 0;
  ProjectFacts facts;
  bool measure = false;
  HANDLE done = nullptr;  // set when the worker ends

  std::mutex lock;
  std::vector<HWND> notify;             // guarded by lock
  bool stopped = false;                 // guarded by lock
  PictureMeasurer* measurer = nullptr;  // guarded by lock, while it runs

  std::atomic<bool> planned{false};
  size_t sample = 0, photos = 0;  // written before planned
  size_t clipSample = 0, clips = 0;
  std::atomic<size_t> measured{0}, total{0};
  std::atomic<bool> finished{false};
  bool made = false;  // a figure was made (not stopped); written before finished
  Estimate estimate;  // written before finished
  std::thread worker;

  ~EstimateJob() {
    if (done != nullptr) CloseHandle(done);
  }
  bool Stopped() {
    std::lock_guard hold(lock);
    return stopped;
  }
  void Tell(HWND window) {
    std::lock_guard hold(lock);
    if (window != nullptr && std::find(notify.begin(), notify.end(), window) == notify.end())
      notify.push_back(window);
  }
  std::vector<HWND> Told() {
    std::lock_guard hold(lock);
    return notify;
  }
  void Post(LPARAM what) {
    for (const HWND window : Told())
      ::PostMessage(window, WM_DISC_SIZE_ESTIMATE, static_cast<WPARAM>(id), what);
  }
};

namespace {

void Work(const std::shared_ptr<EstimateJob>& job) {
  if (job->measure && !job->Stopped()) {
    MeasurePlan plan = PicturesToMeasure(job->facts);
    job->sample = plan.sample;
    job->photos = plan.photos;
    job->clipSample = plan.clipSample;
    job->clips = plan.clips;
    job->total = plan.pictures.size();
    job->planned = true;
    job->Post(0);
    // The callback needs the measurer whose constructor is still being given that callback, so it
    // goes through self, which must be set before Run.
    PictureMeasurer* self = nullptr;
    PictureMeasurer measurer(std::move(plan.pictures), [&] {
      job->measured = self->Done();
      job->Post(0);
    });
    self = &measurer;
    bool run = false;
    {
      // Testing stopped and publishing the pointer under one lock leaves no gap: StopCurrent
      // either came first, and Run is skipped, or finds the pointer and calls Stop.
      std::lock_guard hold(job->lock);
      if (!job->stopped) {
        job->measurer = &measurer;
        run = true;
      }
    }
    if (run) measurer.Run();
    // Cleared before the measurer is destroyed at the end of this block, so StopCurrent cannot
    // reach a dead object.
    std::lock_guard hold(job->lock);
    job->measurer = nullptr;
  }
  if (!job->Stopped()) {
    job->estimate = EstimateOf(job->facts);
    job->made = !job->Stopped();
  }
  // Set before the event and the message, since OnMessage and TakeFinished turn away a job that is
  // not finished.
  job->finished = true;
  SetEvent(job->done);
  job->Post(1);
}

}  // namespace

BackgroundEstimate& BackgroundEstimate::Get() {
  static BackgroundEstimate estimate;
  return estimate;
}

BackgroundEstimate::~BackgroundEstimate() {
  Shutdown();
}

void BackgroundEstimate::Want(const CDVDProject& project, HWND notify, bool measure) {
  Want(FactsOf(project), notify, measure);
}

void BackgroundEstimate::Want(ProjectFacts facts, HWND notify, bool measure) {
  JoinEnded();
  measure = measure || !m_watchers.empty();
  // A measured job also serves an unmeasured request; an unmeasured one is replaced when measuring
  // is wanted.
  if (m_current != nullptr && m_current->facts == facts && (m_current->measure || !measure)) {
    // The figure of these facts is being made, or made: the window is told at its end.
    m_current->Tell(notify);
    // The worker may have posted its end before this window was on the list. If both messages
    // arrive, m_ready makes OnMessage drop the second once the figure is applied.
    if (notify != nullptr && m_current->finished)
      ::PostMessage(notify, WM_DISC_SIZE_ESTIMATE, static_cast<WPARAM>(m_current->id), 1);
    return;
  }
  Start(std::move(facts), notify, measure);
}

void BackgroundEstimate::Start(ProjectFacts facts, HWND notify, bool measure) {
  StopCurrent();
  auto job = std::make_shared<EstimateJob>();
  job->id = m_nextId++;
  job->facts = std::move(facts);
  job->measure = measure;
  for (const HWND window : m_watchers) job->Tell(window);
  job->Tell(notify);
  // Manual reset: once set it stays set, so a wait begun after the end returns at once.
  job->done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_current = job;
  m_ready = false;
  m_held = false;
  job->worker = std::thread([job] { Work(job); });
}

void BackgroundEstimate::Watch(HWND window) {
  if (std::find(m_watchers.begin(), m_watchers.end(), window) == m_watchers.end())
    m_watchers.push_back(window);
}

void BackgroundEstimate::Unwatch(HWND window) {
  std::erase(m_watchers, window);
}

void BackgroundEstimate::OnMessage(WPARAM job, LPARAM what) {
  if (m_current == nullptr || static_cast<uint64_t>(job) != m_current->id || what != 1 || m_ready) return;
  if (!m_current->finished) return;
  if (m_held) {
    TakeFinished();
    return;
  }
  // The project may have changed without a word since the facts were taken (an option written as
  // it is clicked): its figure is made again instead.
  ProjectFacts now = FactsOf(*GetProject());
  if (!(now == m_current->facts)) {
    // Copied before Start replaces m_current; Tell skips the watchers Start has already added.
    const std::vector<HWND> notify = m_current->Told();
    Start(std::move(now), nullptr, m_current->measure);
    for (const HWND window : notify) m_current->Tell(window);
    return;
  }
  TakeFinished();
}

EstimateStatus BackgroundEstimate::Status() const {
  EstimateStatus status;
  if (m_current == nullptr) return status;
  const EstimateJob& job = *m_current;
  status.job = job.id;
  status.running = !job.finished;
  status.measuring = job.measure;
  status.planned = job.planned;
  if (status.planned) {
    status.sample = job.sample;
    status.photos = job.photos;
    status.clipSample = job.clipSample;
    status.clips = job.clips;
  }
  status.done = job.measured;
  status.total = job.total;
  status.ready = m_ready;
  status.measured = m_ready && job.measure;
  return status;
}

bool BackgroundEstimate::MeasuringFor(const ProjectFacts& facts) const {
  return m_current != nullptr && m_current->measure && m_current->facts == facts;
}

void BackgroundEstimate::HoldProject(bool held) {
  m_held = held && m_current != nullptr;
}

HANDLE BackgroundEstimate::DoneEvent() const {
  return m_current != nullptr ? m_current->done : nullptr;
}

bool BackgroundEstimate::TakeFinished() {
  if (m_current == nullptr || !m_current->finished) return false;
  if (m_ready) return true;
  if (!m_current->made) return false;
  ApplyEstimate(m_current->estimate);
  m_ready = true;
  return true;
}

void BackgroundEstimate::StopCurrent() {
  if (m_current == nullptr) return;
  {
    std::lock_guard hold(m_current->lock);
    m_current->stopped = true;
    if (m_current->measurer != nullptr) m_current->measurer->Stop();
  }
  // Parked, not joined, so the window's thread does not wait here for the worker to wind down.
  m_stopped.push_back(std::move(m_current));
  m_current = nullptr;
  m_ready = false;
  m_held = false;
}

void BackgroundEstimate::JoinEnded() {
  std::erase_if(m_stopped, [](const std::shared_ptr<EstimateJob>& job) {
    // A worker still running is left for a later call; a finished one has only its event and posts
    // left, so the join is short.
    if (!job->finished) return false;
    if (job->worker.joinable()) job->worker.join();
    return true;
  });
}

void BackgroundEstimate::Shutdown() {
  // Moves the current job into m_stopped, so the loop below joins it too; a repeated call finds
  // nothing left to do.
  StopCurrent();
  for (const std::shared_ptr<EstimateJob>& job : m_stopped)
    if (job->worker.joinable()) job->worker.join();
  m_stopped.clear();
}

}  // namespace disc_size
