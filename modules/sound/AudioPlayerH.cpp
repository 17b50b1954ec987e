/*
 * Carries sound from an input handle to the output through a byte queue shared by two threads. The
 * play's own thread runs Run, which fills the queue with ReadFile and sleeps while it is full; the
 * sink's callback empties it and wakes that thread through changed. At the end of the input Run
 * waits for the queue to drain, after the stop event it skips that, and both ways it closes the
 * sink before signalling the done event.
 */
#include "modules/sound/AudioPlayerH.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Wait.h"
#include "platform/media/AudioSink.h"

namespace {

// About a second and a half of sound waits between the pipe and the output; the reader blocks
// when it is full, which keeps the pipe's writer at the output's pace.
constexpr size_t kQueueBytes = 256 * 1024;
// The limit is tested before a read, so the queue can pass kQueueBytes by nearly one read: 262,143
// + 23,520 bytes.
constexpr DWORD kReadBytes = 23520;

}  // namespace

struct CAudioPlayerH::Play {
  _AUDIO_PLAY_PARAM param{};
  std::mutex lock;
  std::condition_variable changed;
  std::deque<uint8_t> queue;
  bool inputEnded = false;
  std::atomic<DWORD> played{0};
  std::thread thread;

  void Run() {
    pictavo::media::AudioFormat format;  // 44,100 Hz stereo
    auto sink = pictavo::media::OpenAudioSink(format, [this](std::span<int16_t> out, auto) {
      std::lock_guard<std::mutex> hold(lock);
      const size_t want = out.size() * sizeof(int16_t);
      // Whole stereo frames of 4 bytes only, or left and right would change places: with 1,002
      // bytes queued, 1,000 go out and the rest of the buffer is silence.
      const size_t take = std::min(want, queue.size()) & ~size_t{3};
      auto* bytes = reinterpret_cast<uint8_t*>(out.data());
      std::copy_n(queue.begin(), take, bytes);
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(take));
      std::memset(bytes + take, 0, want - take);
      // The padding silence is not counted.
      played += static_cast<DWORD>(take);
      changed.notify_all();
    });
    std::vector<uint8_t> chunk(kReadBytes);
    for (;;) {
      if (WaitForSingleObject(param.hStopEvent, 0) == WAIT_OBJECT_0) break;
      {
        std::unique_lock<std::mutex> hold(lock);
        // Wakes every 50 ms to look at the stop event.
        changed.wait_for(hold, std::chrono::milliseconds(50), [&] { return queue.size() < kQueueBytes; });
        if (queue.size() >= kQueueBytes) continue;
      }
      DWORD got = 0;
      if (!ReadFile(param.hInput, chunk.data(), kReadBytes, &got, nullptr) || got == 0) break;
      std::lock_guard<std::mutex> hold(lock);
      queue.insert(queue.end(), chunk.begin(), chunk.begin() + got);
    }
    // Plays out what is queued unless told to stop.
    for (;;) {
      if (WaitForSingleObject(param.hStopEvent, 0) == WAIT_OBJECT_0) break;
      std::unique_lock<std::mutex> hold(lock);
      // Fewer than 4 bytes can never leave the queue, so waiting for it to be empty would hang on
      // a broken last frame.
      if (queue.size() < 4) break;
      changed.wait_for(hold, std::chrono::milliseconds(50));
    }
    sink.reset();
    if (param.hDoneEvent) SetEvent(param.hDoneEvent);
  }
};

CAudioPlayerH::CAudioPlayerH() = default;

CAudioPlayerH::~CAudioPlayerH() {
  if (m_play && m_play->thread.joinable()) {
    if (m_play->param.hStopEvent) SetEvent(m_play->param.hStopEvent);
    m_play->thread.join();
  }
}

BOOL CAudioPlayerH::StartPlay(const _AUDIO_PLAY_PARAM* param) {
  if (param == nullptr || param->hInput == nullptr || param->hInput == INVALID_HANDLE_VALUE) return FALSE;
  if (m_play && m_play->thread.joinable()) {
    if (WaitForSingleObject(m_play->param.hDoneEvent, 0) != WAIT_OBJECT_0) return FALSE;
    m_play->thread.join();
  }
  m_play = std::make_unique<Play>();
  m_play->param = *param;
  // The bare pointer stays valid because m_play is replaced or destroyed only after this thread
  // has been joined.
  m_play->thread = std::thread([play = m_play.get()] { play->Run(); });
  return TRUE;
}

DWORD CAudioPlayerH::GetPlayPosition() const {
  return m_play ? m_play->played.load() : 0;
}

void CAudioPlayerH::Join() {
  if (m_play && m_play->thread.joinable()) m_play->thread.join();
}
