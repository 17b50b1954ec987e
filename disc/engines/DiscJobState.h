// State shared by the disc workers, their progress dialogs, the burn page and the image sink, and
// the two waits they all use.
#pragma once

#include "modules/xml/MenuMessages.h"  // the disc-menu engine's progress
#include "platform/base/WinTypes.h"

class CBurnEngine;

extern HANDLE g_hEncodeCancelEvent;
extern HANDLE g_hEncodeDoneEvents[4];
extern int g_bEncodeCancelled;
extern int g_nEncodeWaitEvents;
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

// Flags the job cancelled, signals the cancel event and, when done events are to be waited for,
// waits for them while dispatching the calling thread's messages. Returns 1.
int CancelEncodeWorker();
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
