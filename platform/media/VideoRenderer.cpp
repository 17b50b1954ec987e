/*
 * Plays video against an outside clock from one worker thread. Loop sleeps while paused or ended,
 * otherwise decodes one frame ahead into m_next, waits until the clock reaches its time, draws it
 * through Present, and reports the end once nothing is left. Seek works on the caller's thread: it
 * repositions the shared reader, resets that state and raises m_generation, by which Loop and
 * Present recognise frames decoded before the seek. m_decodeLock is taken before m_lock, and
 * neither is held while drawing.
 */
#include "platform/media/VideoRenderer.h"

#include <algorithm>

#include "platform/media/FramePresenter.h"

namespace pictavo::media::detail {
namespace {

// The thread looks at the clock at least this often while it waits, so a clock that is moved
// (seek, pause) is noticed even without a wake-up.
constexpr MediaTime kLongestWait = std::chrono::milliseconds(50);

}  // namespace

VideoRenderer::VideoRenderer(std::unique_ptr<VideoReader> reader, Clock clock, std::function<void()> onEnd,
                             Shown onShown)
    : m_clock(std::move(clock)),
      m_onEnd(std::move(onEnd)),
      m_onShown(std::move(onShown)),
      m_reader(std::move(reader)) {
  const MediaInfo& info = m_reader->Info();
  // Without an owner window yet, nothing is drawn until SetTarget supplies one.
  m_target.rect = RECT{0, 0, info.width, info.height};
  m_thread = std::thread([this] { Loop(); });
}

VideoRenderer::~VideoRenderer() {
  {
    std::lock_guard lock(m_lock);
    m_quit = true;
  }
  m_wake.notify_all();
  // Waits for a frame or onEnd call in progress, so the renderer must not be destroyed from its
  // own thread.
  m_thread.join();
}

void VideoRenderer::SetTarget(const VideoTarget& target) {
  std::lock_guard lock(m_lock);
  m_target = target;
}

VideoTarget VideoRenderer::Target() const {
  std::lock_guard lock(m_lock);
  return m_target;
}

// The caller holds m_lock. A visible rect from (10, 10) to (330, 190) gives 320 x 180; 0 x 0 asks
// the reader for the video's own size.
SIZE VideoRenderer::FrameSizeLocked() const {
  // Frames are scaled to the target when it can be seen, so drawing them is a plain copy.
  if (m_target.owner && m_target.visible) {
    const LONG w = m_target.rect.right - m_target.rect.left;
    const LONG h = m_target.rect.bottom - m_target.rect.top;
    if (w > 0 && h > 0) return SIZE{w, h};
  }
  return SIZE{0, 0};
}

void VideoRenderer::Run() {
  {
    std::lock_guard lock(m_lock);
    m_running = true;
  }
  m_wake.notify_all();
}

// Needs no wake-up: the loop sees the flag on its next pass, though a frame already handed to
// Present is still drawn.
void VideoRenderer::Pause() {
  std::lock_guard lock(m_lock);
  m_running = false;
}

void VideoRenderer::SetStop(MediaTime stop) {
  {
    std::lock_guard lock(m_lock);
    m_stop = stop;
  }
  m_wake.notify_all();
}

bool VideoRenderer::Ended() const {
  std::lock_guard lock(m_lock);
  return m_ended;
}

void VideoRenderer::Seek(MediaTime time, bool show) {
  std::optional<VideoFrame> shown;
  uint64_t generation = 0;
  {
    // Held until the new state is stored, so the loop cannot read a frame between the reader's
    // move and the new generation.
    std::lock_guard decode(m_decodeLock);
    SIZE size{};
    {
      std::lock_guard lock(m_lock);
      size = FrameSizeLocked();
    }
    const bool sought = m_reader->Seek(time);
    if (sought && show) {
      VideoFrame frame;
      if (m_reader->NextFrame(frame, size.cx, size.cy) == VideoResult::kFrame) shown = std::move(frame);
    }
    std::lock_guard lock(m_lock);
    generation = ++m_generation;
    m_next.reset();
    m_ended = false;
    // A file that cannot seek has nothing more to show: it ends rather than hangs.
    m_drained = !sought;
    // A frame at 2.00 s lasting 40 ms gives 2.04 s, the earliest end if no other frame follows.
    m_shownUntil = shown ? shown->time + shown->duration : time;
  }
  m_wake.notify_all();
  // Called after both locks are released, because Present takes m_lock again through Target.
  if (shown) Present(*shown, generation);
}

void VideoRenderer::Present(const VideoFrame& frame, uint64_t generation) {
  std::lock_guard present(m_presentLock);
  // Checked under m_presentLock: a later seek's frame has to wait for this one and so is drawn
  // over it.
  if (generation != m_generation.load()) return;  // a seek made this frame stale
  const VideoTarget target = Target();
  if (!target.owner || !target.visible) return;
  if (PresentFrame(target.owner, target.rect, frame) && m_onShown) m_onShown(frame.time);
}

void VideoRenderer::Loop() {
  std::unique_lock lock(m_lock);
  while (!m_quit) {
    if (!m_running || m_ended) {
      m_wake.wait(lock);
      continue;
    }
    if (!m_next && !m_drained) {
      // Decoding is slow and m_decodeLock must come first, so m_lock is given up here.
      lock.unlock();
      VideoFrame frame;
      VideoResult result;
      uint64_t generation = 0;
      {
        std::lock_guard decode(m_decodeLock);
        SIZE size{};
        {
          std::lock_guard sizeLock(m_lock);
          size = FrameSizeLocked();
        }
        generation = m_generation.load();
        result = m_reader->NextFrame(frame, size.cx, size.cy);
      }
      lock.lock();
      // A seek came in between; its state stands, and this frame or end result is dropped.
      if (generation != m_generation.load()) continue;
      // The end, a read error and a frame starting at or after the stop all finish decoding until
      // the next seek.
      if (result == VideoResult::kFrame && frame.time < m_stop)
        m_next = std::move(frame);
      else
        m_drained = true;
      continue;
    }
    // The clock runs under m_lock, so it must not call back into the renderer.
    const MediaTime now = m_clock();
    // With a last frame lasting until 10.04 s and a stop at 10.00 s, the end is due at 10.00 s.
    const MediaTime due = m_next ? m_next->time : std::min(m_shownUntil, m_stop);
    if (now < due) {
      m_wake.wait_for(lock, std::min(due - now, kLongestWait));
      continue;
    }
    if (m_next) {
      VideoFrame frame = std::move(*m_next);
      m_next.reset();
      m_shownUntil = frame.time + frame.duration;
      const uint64_t generation = m_generation.load();
      lock.unlock();
      Present(frame, generation);
      lock.lock();
      continue;
    }
    // Set before the callback, so that a Seek made from onEnd can clear it and playback goes on.
    m_ended = true;
    lock.unlock();
    m_onEnd();
    lock.lock();
  }
}

}  // namespace pictavo::media::detail
