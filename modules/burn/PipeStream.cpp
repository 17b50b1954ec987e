/*
 * Copies a known number of sectors from a pipe to a sink on the calling thread, while a helper
 * thread waits for the cancel event. On a cancel the helper sets a shared flag and breaks off the
 * pending read; the pump checks that flag to tell a cancel from a stream that ended early.
 */
#include "modules/burn/PipeStream.h"

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Wait.h"

namespace pictavo::burn {

namespace {

// Wakes a read blocked on the pipe once the cancel event is signalled.
class CancelWatch {
 public:
  CancelWatch(HANDLE pipe, HANDLE cancelEvent) {
    if (!cancelEvent) return;
    m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this, pipe, cancelEvent] {
      const HANDLE handles[2] = {cancelEvent, m_stop};
      if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) {
        // Set before the read is broken off, so the failing ReadFile already finds the cancel
        // noted.
        m_cancelled = true;
        CancelIoEx(pipe, nullptr);
      }
    });
  }
  ~CancelWatch() {
    if (!m_stop) return;
    // The thread waits without a timeout, so it is woken before the join; its event is closed only
    // after.
    SetEvent(m_stop);
    m_thread.join();
    CloseHandle(m_stop);
  }
  bool Cancelled() const { return m_cancelled; }

 private:
  HANDLE m_stop = nullptr;
  std::thread m_thread;
  std::atomic<bool> m_cancelled{false};
};

}  // namespace

StreamEnd PumpSectors(HANDLE pipe, uint64_t sectors, HANDLE cancelEvent,
                      const std::function<bool(std::span<const uint8_t>, uint64_t)>& sink) {
  CancelWatch watch(pipe, cancelEvent);
  std::vector<uint8_t> block(kStreamBlockBytes);
  const uint64_t total = sectors * 2048;
  uint64_t done = 0;
  while (done < total) {
    // The last block may be short: 40 sectors come as 65,536 and then 16,384 bytes.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), total - done));
    size_t have = 0;
    // A pipe read may return less than asked; filling the block keeps whole sectors going to the
    // sink.
    while (have < want) {
      if (watch.Cancelled()) return StreamEnd::Cancelled;
      DWORD got = 0;
      if (!ReadFile(pipe, block.data() + have, static_cast<DWORD>(want - have), &got, nullptr) || got == 0)
        return watch.Cancelled() ? StreamEnd::Cancelled : StreamEnd::ShortStream;
      have += got;
    }
    if (watch.Cancelled()) return StreamEnd::Cancelled;
    done += have;
    if (!sink({block.data(), have}, done / 2048)) return StreamEnd::SinkFailed;
  }
  return StreamEnd::Complete;
}

}  // namespace pictavo::burn
