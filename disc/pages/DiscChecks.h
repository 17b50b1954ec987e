// The checks made before a disc is burned: the burner must be ready and the inserted disc must
// suit the output. Each asks the user with modal message boxes (Retry/Cancel or Yes/No; Cancel or
// No ends the check without a further message) and returns 1 when burning may start, 0 when it
// must not. A Yes to "simulation is not supported" sets the project's write flag to 1. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CBurnEngine;
class CDiscDriveList;
class CWnd;

// Message-box strings of the checks.
#define IDS_RECORDER_NOT_READY 115
#define IDS_RECORDER_HELD 59992
#define IDS_RECORDER_GONE 59943
#define IDS_DISC_PROFILE_ERROR 116
#define IDS_DVD_DISC_REQUIRED 117
#define IDS_SIMULATE_NOT_SUPPORTED 129
#define IDS_DVD_R_NOT_EMPTY 130
#define IDS_DVD_RW_NOT_EMPTY 131
#define IDS_DISC_STATUS_ERROR 132
#define IDS_CD_R_NOT_EMPTY 57414
#define IDS_CD_RW_NOT_EMPTY 57415
#define IDS_CD_DISC_REQUIRED 57423

// MMC profiles the checks tell apart.
enum DiscProfile : int {
  PROFILE_CD_R = 0x09,
  PROFILE_CD_RW = 0x0A,
  PROFILE_DVD_R = 0x11,
  PROFILE_DVD_RW_RESTRICTED = 0x13,
  PROFILE_DVD_RW_SEQUENTIAL = 0x14,
  PROFILE_DVD_PLUS_RW = 0x1A,
  PROFILE_DVD_PLUS_R = 0x1B,
};

// What the user is told of a recorder, named as the recorder page names it, that is no longer
// there (unplugged, switched off): on every road, in the checks and during a job.
CString RecorderGoneText(const CString& name);

// A recorder that says it is becoming ready (a disc just put in) is waited for, with the time
// shown and Cancel offered, before the user is asked to insert a disc. The questions that write
// or erase the disc (129, 131, 57415) name the recorder they act on.
//
// DVD output through the maker's engine: a ready unit, a DVD profile, a blank disc (a rewritable
// one may be overwritten after question 131; a sequential DVD-RW is erased first, through the
// erase dialog, and is burned only after a good erase).
int CheckDiscForDVD(CBurnEngine* pEngine);
// DVD output through StarBurn on the list's selected drive, with the same steps; the device is
// released on every way out.
int CheckDiscForDVDStarBurn(CDiscDriveList* pList);
// Video-CD and Super-Video-CD output through the maker's engine: a ready unit, a CD, and a blank
// disc, or a CD-RW the user agrees to erase; the check goes on only after the erase dialog (made
// over pParent) ended with a good erase. The burn page's CPageBurn::CheckDiscForCD calls it.
int CheckDiscForCD(CBurnEngine* pEngine, CWnd* pParent);

// The sectors the medium in the list's selected drive can take (a blank disc's capacity, a
// rewritable DVD's whole), 0 when the drive does not tell. The device is released again.
DWORD StarBurnFreeSectors(CDiscDriveList* pList);

// How long a recorder becoming ready is waited for, and how often it is asked meanwhile (60 s,
// 250 ms; tests shorten them).
void SetRecorderReadyWait(DWORD limitMs, DWORD pollMs);
