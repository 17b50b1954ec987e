/*
 * Copies a stream of sectors from a pipe into an image file on a worker thread, which tells the
 * window its progress and sets an event when it ends. Write claims the image's name, then hands
 * the worker its own copies of the path, window and event handles, so a setter called later
 * affects the next run only. The worker keeps its outcome in locals and stores it in the shared
 * Job as its last steps. The getters read that Job, which stays until the next Write replaces it
 * or the writer is destroyed.
 */
#include "modules/burn/DiscImageWriter.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "modules/burn/PipeStream.h"
#include "modules/burn/ProgressSteps.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/kernel/Event.h"
#include "platform/user/Message.h"

// The worker holds this by raw pointer, so its thread must be joined before the Job is replaced or
// destroyed. The lock guards the four fields below it; the two flags are atomic and read without
// it.
struct CDiscImageWriter::Job {
  std::thread thread;
  std::atomic<bool> running{false};
  std::atomic<bool> result{false};
  mutable std::mutex lock;
  std::string error;
  int errorCode = 0;
  std::string kept;
  std::vector<std::string> left;
};

namespace {

std::string JoinedNames(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + path;
  return names;
}

}  // namespace

CDiscImageWriter::CDiscImageWriter() = default;

// Does not set the cancel event: with a write under way this waits until the worker ends by
// itself.
CDiscImageWriter::~CDiscImageWriter() {
  Join();
}

BOOL CDiscImageWriter::SetDiscImageFileName(const char* path) {
  // The longest path taken is 259 bytes. A refusal also clears the stored path, so a following
  // Write fails instead of using the earlier name.
  if (!path || std::strlen(path) >= 260) {
    WriteErrorLog("Image writer: the image path is too long");
    m_path.clear();
    return FALSE;
  }
  m_path = path;
  return TRUE;
}

void CDiscImageWriter::SetNotifyEvent(HANDLE cancelEvent, HANDLE doneEvent) {
  m_cancelEvent = cancelEvent;
  m_doneEvent = doneEvent;
}

void CDiscImageWriter::SetNotifyWnd(HWND window) {
  m_window = window;
}

BOOL CDiscImageWriter::Write(HANDLE pipe, DWORD sectors, int) {
  if (m_path.empty() || (m_job && m_job->running)) return FALSE;
  // A finished run leaves its thread joinable, and destroying a joinable std::thread ends the
  // program, so it is joined before its Job is replaced.
  Join();
  // The image's name is this run's before it is written: an image of another run under it stays,
  // and this one takes the next free number (GetDiscImageFileName names it).
  if (const int error = pictavo::ClaimOutputName(m_path); error != 0) {
    WriteErrorLog("Image writer: the image name %s cannot be claimed: %s", m_path.c_str(),
                  std::strerror(error));
    return FALSE;
  }
  m_job = std::make_unique<Job>();
  m_job->running = true;
  Job* job = m_job.get();
  m_job->thread = std::thread([job, pipe, sectors, path = m_path, window = m_window, cancel = m_cancelEvent,
                               done = m_doneEvent] {
    auto post = [window](UINT message, WPARAM w = 0, LPARAM l = 0) {
      if (window) PostMessage(window, message, w, l);
    };
    const std::string part = path + ".part";
    std::string error;
    int errorCode = 0;
    std::string kept;
    std::vector<std::string> left;
    bool ok = false;
    // Stays like this when the partial file cannot be opened, so that failure counts as neither a
    // cancel nor a short stream and keeps its error code.
    pictavo::burn::StreamEnd end = pictavo::burn::StreamEnd::SinkFailed;
    // Claimed until the image is in place: another copy writing the same image keeps its own.
    pictavo::PartialOutput partial;
    const int claimError = partial.Claim(part);
    if (FILE* file = claimError == 0 ? partial.Stream() : nullptr) {
      post(WM_IMAGE_COPY_PROGRESS);
      pictavo::burn::ProgressSteps progress(sectors);
      end = pictavo::burn::PumpSectors(pipe, sectors, cancel, [&](std::span<const uint8_t> data, uint64_t n) {
        if (std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
          // Saved at once, since later calls may overwrite errno.
          errorCode = errno;
          return false;
        }
        if (progress.Due(n))
          post(WM_IMAGE_WRITE_PROGRESS, static_cast<WPARAM>(n), static_cast<LPARAM>(sectors));
        return true;
      });
      std::optional<pictavo::FinishedFile> whole;
      // Only a complete stream is finished, so a cut one can never be put under the image's name.
      if (end == pictavo::burn::StreamEnd::Complete) {
        int closeError = 0;
        whole = partial.Finish(closeError);
        if (!whole && errorCode == 0) errorCode = closeError;
      }
      // Zero also when there was nothing to put in place, which is why success needs `whole` as
      // well.
      const int put = whole ? pictavo::PutOutputInPlace(*whole, path, false) : 0;
      if (put != 0 && errorCode == 0) errorCode = put;
      ok = whole && put == 0;
      if (!ok) {
        // A whole image that could not take its name stays where it is, and the words say where.
        if (put != 0) {
          partial.Keep();
          kept = part;
        } else if (!partial.Remove()) {
          left.push_back(part);
        }
        // Write claimed the final name before the worker began, so each failure has to give it
        // back. If that fails, the name is listed ahead of the partial file.
        if (!pictavo::ReleaseOutputName(path)) left.insert(left.begin(), path);
        error = end == pictavo::burn::StreamEnd::Cancelled ? "Writing the image was cancelled."
                : end == pictavo::burn::StreamEnd::ShortStream
                    ? "The stream ended before its last sector."
                    : "The image file could not be written: " + path +
                          (errorCode != 0 ? std::string(" (") + std::strerror(errorCode) + ")" : "");
        if (put != 0) error += ". The finished image is kept as " + part;
        if (!left.empty()) error += ". Not removed: " + JoinedNames(left);
      }
    } else {
      // With the claim granted, a null stream is the failure, and its cause is in errno.
      errorCode = claimError != 0 ? claimError : errno;
      if (claimError == 0 && !partial.Remove()) left.push_back(part);
      error = "The image file cannot be created: " + path + " (" + pictavo::PartialClaimText(errorCode) + ")";
      if (!pictavo::ReleaseOutputName(path)) left.insert(left.begin(), path);
      if (!left.empty()) error += ". Not removed: " + JoinedNames(left);
    }
    // The code speaks for failed file calls only; a cancel or a short stream is told by its text.
    if (end == pictavo::burn::StreamEnd::Cancelled || end == pictavo::burn::StreamEnd::ShortStream)
      errorCode = 0;
    // Other failures post no message: the window learns of them from the done event and GetResult.
    if (end == pictavo::burn::StreamEnd::Cancelled)
      post(WM_IMAGE_WRITE_CANCELLED);
    else if (ok)
      post(WM_IMAGE_COPY_DONE);
    if (ok)
      WriteLog("Disc image written: %s (%u sectors)", path.c_str(), static_cast<unsigned>(sectors));
    else
      WriteErrorLog("Disc image not written: %s", error.c_str());
    {
      std::lock_guard<std::mutex> hold(job->lock);
      job->error = error;
      job->errorCode = ok ? 0 : errorCode;
      job->kept = kept;
      job->left = left;
    }
    // Result is stored before running is cleared, because GetResult checks them in the opposite
    // order. The event comes last, so whoever it wakes finds the whole outcome; a posted message
    // can arrive before that.
    job->result = ok;
    job->running = false;
    if (done) SetEvent(done);
  });
  return TRUE;
}

// Also FALSE before the first Write and while the worker runs.
BOOL CDiscImageWriter::GetResult() const {
  return m_job && !m_job->running && m_job->result;
}

std::string CDiscImageWriter::GetLastErrorText() const {
  if (!m_job) return {};
  std::lock_guard<std::mutex> hold(m_job->lock);
  return m_job->error;
}

int CDiscImageWriter::GetLastErrorCode() const {
  if (!m_job) return 0;
  std::lock_guard<std::mutex> hold(m_job->lock);
  return m_job->errorCode;
}

std::string CDiscImageWriter::GetKeptImage() const {
  if (!m_job) return {};
  std::lock_guard<std::mutex> hold(m_job->lock);
  return m_job->kept;
}

std::vector<std::string> CDiscImageWriter::GetFilesLeft() const {
  if (!m_job) return {};
  std::lock_guard<std::mutex> hold(m_job->lock);
  return m_job->left;
}

// Can be called repeatedly: after the first join the thread is no longer joinable.
void CDiscImageWriter::Join() {
  if (m_job && m_job->thread.joinable()) m_job->thread.join();
}
