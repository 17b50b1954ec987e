/*
 * Holds the globals through which a disc job's worker, encoders and dialogs share progress and
 * cancellation, and the waits built on them. An EncodeWaitScope publishes how many done events
 * count, CancelEncodeWorker raises the flag and waits for that many, and the scope's destructor
 * sets them so that this wait can end. The waits dispatch the calling thread's messages, so its
 * windows keep working meanwhile.
 */
#include "disc/engines/DiscJobState.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "modules/burn/Drive.h"
#include "modules/data/SingleFlag.h"
#include "modules/log/Log.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "services/LangText.h"

HANDLE g_hEncodeCancelEvent = nullptr;
HANDLE g_hEncodeDoneEvents[4] = {};
std::atomic<int> g_bEncodeCancelled = 0;
std::atomic<int> g_nEncodeWaitEvents = 0;
HWND g_hEncodeNotifyWnd = nullptr;
unsigned g_nTotalFrames = 0;
unsigned g_nDoneFrames = 0;
unsigned g_nTaskFrames = 0;
unsigned g_nLastFrame = 0;
CBurnEngine* g_pBurnEngine = nullptr;
int g_bSimulateBurn = 0;

CBurnEngine* g_pActiveBurnEngine = nullptr;
int g_bNeroEngineInUse = 0;
HANDLE g_hVideoCDStopEvent = nullptr;

bool SetJobPath(char (&field)[260], const char* path) {
  const size_t length = path ? std::strlen(path) : 0;
  // A path of 259 characters fits with its terminator; one of 260 is refused, as is a null path.
  if (!path || length >= sizeof(field)) {
    field[0] = '\0';
    return false;
  }
  std::memcpy(field, path, length + 1);
  return true;
}

namespace {

bool Signalled(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// Dispatches the calling thread's messages until all `count` events are signalled; false when
// `limitMs` passed first (INFINITE: no limit).
bool PumpUntilAll(DWORD count, const HANDLE* events, DWORD limitMs) {
  // With INFINITE this deadline is computed but not consulted.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
      // Checked after each message as well, so a steady stream of messages cannot put off the
      // return.
      if (count == 0 || WaitForMultipleObjects(count, events, TRUE, 0) == WAIT_OBJECT_0) return true;
    }
    // Sleeps at most 200 ms before looking at the messages again. The time limit is tested only
    // after this wait, so it can be overrun by about that much, or longer if a message handler is
    // slow.
    if (count == 0 || WaitForMultipleObjects(count, events, TRUE, 200) == WAIT_OBJECT_0) return true;
    if (limitMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return false;
  }
}

}  // namespace

int CancelEncodeWorker() {
  // The flag is set before the count is read, while EncodeWaitScope stores the count before
  // reading the flag. Whichever way the two threads interleave, either the cancel sees the events
  // to wait for or the scope sees the cancel.
  g_bEncodeCancelled = 1;
  if (g_hEncodeCancelEvent) SetEvent(g_hEncodeCancelEvent);
  const int n = std::clamp(g_nEncodeWaitEvents.load(), 0, 4);
  if (n != 0 && !PumpUntilAll(static_cast<DWORD>(n), g_hEncodeDoneEvents, kCancelWaitMs))
    WriteErrorLog("Cancel: the encoders did not report their end within %u ms",
                  static_cast<unsigned>(kCancelWaitMs));
  return 1;
}

int WaitEventsPumpMessages(int n, HANDLE* events) {
  // A cancel does not cut this wait short: the events must still all be signalled, and only then
  // is the cancel looked at.
  PumpUntilAll(n > 0 ? static_cast<DWORD>(n) : 0, events, INFINITE);
  const bool cancelled = g_bEncodeCancelled || Signalled(g_hEncodeCancelEvent);
  return cancelled ? 0 : 1;
}

void WaitForWorkerEnd(CWyxSingleFlag& flag, const char* job, const std::function<void()>& stillWaiting) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCancelWaitMs);
  bool told = false;
  while (flag.GetRefCount() > 0) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // The time limit only triggers the one report; the loop ends when the count reaches zero.
    if (!told && std::chrono::steady_clock::now() >= deadline) {
      told = true;
      WriteErrorLog("%s: the worker did not end within %u ms of the cancel; still waiting for it", job,
                    static_cast<unsigned>(kCancelWaitMs));
      if (stillWaiting) stillWaiting();
    }
    // The count is read again so that a worker that ended during the dispatch costs no further 20
    // ms.
    if (flag.GetRefCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

EncodeWaitScope::EncodeWaitScope(int n) : m_n(std::clamp(n, 0, 4)) {
  // Reset before the count is published, or a cancel could find events still set from an earlier
  // run and return too soon.
  for (int i = 0; i < m_n; ++i)
    if (g_hEncodeDoneEvents[i] != nullptr) ResetEvent(g_hEncodeDoneEvents[i]);
  g_nEncodeWaitEvents = m_n;
  // After the count: a cancel from now on waits for the events, and one from before is seen.
  m_cancelled = g_bEncodeCancelled || Signalled(g_hEncodeCancelEvent);
}

EncodeWaitScope::~EncodeWaitScope() {
  // Set before the count is cleared: a cancel that has already read the count is waiting on these
  // events.
  for (int i = 0; i < m_n; ++i)
    if (g_hEncodeDoneEvents[i] != nullptr) SetEvent(g_hEncodeDoneEvents[i]);
  g_nEncodeWaitEvents = 0;
}

CString StoppedBurnText() {
  if (!pictavo::burn::DiscWriteBegun()) return {};
  // The drive was asked when the write stopped (a still blank disc forgot the write).
  if (pictavo::burn::DiscWriteUnsure()) {
    WriteLog(
        "The burn was stopped after the recorder began writing: the disc may hold an unfinished recording.");
    return LoadLangString(IDS_BURN_STOPPED_DISC_MAY,
                          "The burn was stopped while the disc was being written. The disc in the recorder "
                          "may hold an unfinished recording that no player can read: a rewritable disc can "
                          "be erased and used again, a write-once disc cannot.");
  }
  // Reached only when a write began and the drive's answer was not in doubt, so this wording can
  // be definite.
  WriteLog("The burn was stopped after the recorder began writing: the disc holds an unfinished recording.");
  return LoadLangString(IDS_BURN_STOPPED_DISC_PART,
                        "The burn was stopped while the disc was being written. The disc in the recorder "
                        "holds an unfinished recording that no player can read: a rewritable disc can be "
                        "erased and used again, a write-once disc cannot.");
}
