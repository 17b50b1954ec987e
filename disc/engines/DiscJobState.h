// State shared by the disc workers, their progress dialogs, the burn page and the image sink, and
// the two waits they all use.
#pragma once

#include <atomic>
#include <functional>

#include "modules/xml/MenuMessages.h"  // the disc-menu engine's progress
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CBurnEngine;
class CWyxSingleFlag;

extern HANDLE g_hEncodeCancelEvent;
extern HANDLE g_hEncodeDoneEvents[4];
// Written by one thread and read by another, without a lock: a worker's poll must see a cancel.
extern std::atomic<int> g_bEncodeCancelled;  // never cleared while a job runs: a cancel stays
extern std::atomic<int> g_nEncodeWaitEvents;
extern HWND g_hEncodeNotifyWnd;
extern unsigned g_nTotalFrames;
extern unsigned g_nDoneFrames;
extern unsigned g_nTaskFrames;
extern unsigned g_nLastFrame;
extern CBurnEngine* g_pBurnEngine;
extern int g_bSimulateBurn;

extern CBurnEngine* g_pActiveBurnEngine;
extern int g_bNeroEngineInUse;
extern HANDLE g_hVideoCDStopEvent;

// One Video-CD or Super-Video-CD run: allocated zero-filled by the burn page, read by the
// worker, the image builders and the image sink.
struct VideoCDJob {
  HWND window;
  unsigned int totalSectors;
  HANDLE stopEvent;
  int albumsPerMenuPage;
  int albumCount;
  char cuePath[260];
  char binPath[260];
  int neroFlag;
};

// Copies `path` into a job record's 260-byte path field; false (field left empty) when the path
// does not fit, so that a long path is refused instead of cut into another file's name.
bool SetJobPath(char (&field)[260], const char* path);

// How long a cancel waits for the done events of the encoders at work: one that never reports
// ends the wait with a log line instead of holding the program.
constexpr DWORD kCancelWaitMs = 10000;

// Flags the job cancelled, signals the cancel event and, when done events are to be waited for,
// waits for them (at most kCancelWaitMs) while dispatching the calling thread's messages.
// Returns 1.
int CancelEncodeWorker();

// Told by a disc progress dialog whose worker has not ended soon after a cancel.
#define IDS_DISC_JOB_STILL_STOPPING 59871

// Told after a cancel that stopped a burn once the recorder had begun writing: what the disc in
// the recorder now holds.
#define IDS_BURN_STOPPED_DISC_PART 59987
// The same when the drive cannot tell whether anything reached the disc.
#define IDS_BURN_STOPPED_DISC_MAY 59990
// A simulated burn (Video CD or DVD) ended well: nothing was written.
#define IDS_BURN_SIMULATED 59988
// When a recorder began a real write since the job began (pictavo::burn::DiscWriteBegun) and
// the disc was not found still blank after the stop, the text of IDS_BURN_STOPPED_DISC_PART, or
// of IDS_BURN_STOPPED_DISC_MAY when the drive could not tell (DiscWriteUnsure); logged. Else ""
// (the disc was not touched).
CString StoppedBurnText();

// Waits until the worker holding `flag` has let it go, dispatching the calling thread's messages.
// A worker still there after kCancelWaitMs is logged under `job` and `stillWaiting` tells the
// user, once; the wait goes on, since the worker uses its dialog to its end.
void WaitForWorkerEnd(CWyxSingleFlag& flag, const char* job, const std::function<void()>& stillWaiting);

// A worker's wait on the first `n` done events, from before its encoders start to its end on
// every path. Begun: the events are reset and a cancel waits for them. Ended (the destructor):
// they are set again, so a cancel that waits for them returns, and nothing more is awaited.
// A cancel that came before the events were reset is seen here: Cancelled() is then true, and
// the caller starts nothing.
class EncodeWaitScope {
 public:
  explicit EncodeWaitScope(int n);
  ~EncodeWaitScope();
  EncodeWaitScope(const EncodeWaitScope&) = delete;
  EncodeWaitScope& operator=(const EncodeWaitScope&) = delete;
  bool Cancelled() const { return m_cancelled; }

 private:
  int m_n;
  bool m_cancelled;
};

// Waits until all `n` events are signalled, dispatching the calling thread's messages meanwhile.
// 0 when the job was cancelled by then, else 1.
int WaitEventsPumpMessages(int n, HANDLE* events);

// Messages of the Video-CD worker, the image builders and the outside encoders to the Video-CD
// progress dialog.
constexpr unsigned WM_VCD_STATUS_TEXT = 0x8B1;    // string id, number or 0
constexpr unsigned WM_VCD_MENU_ENCODING = 0x84C;  // 0, 0
constexpr unsigned WM_VCD_MENU_ENCODED = 0x84D;   // 0, 0
constexpr unsigned WM_VCD_ENCODE_ERROR = 0x84E;   // 0, 0
constexpr unsigned WM_VCD_WORKER_FAILED = 0xFBB;  // 0, 0
constexpr unsigned WM_PROGRESS_STAGE_A = 0x5F4;
constexpr unsigned WM_PROGRESS_STAGE_B = 0x5F5;
#define WM_ENCODE_PERCENT 0x84F         // done, total: an outside encoder
#define WM_ENCODE_FRAME_PROGRESS 0xB6C  // done, total: an outside encoder
