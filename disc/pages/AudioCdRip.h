// The workers behind "Import Audio CD Tracks": each ticked track is read as CD audio by a reader
// thread and pushed through an anonymous pipe to a writer thread that makes a WAV file, or to the
// pipe player for a preview. They report to the dialog only by posted messages and events; a
// finished file is announced to the owner window only when the reader and the writer both
// succeeded.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "modules/burn/BurnEngine.h"
#include "platform/base/WinTypes.h"

class CAudioPlayerH;

// Posted to the dialog; wParam is the track's row unless stated.
#define WM_RIP_TRACK_STARTED 0x0D60
#define WM_RIP_PROGRESS 0x0D61  // lParam: per mille of the track
#define WM_RIP_TRACK_DONE 0x0D62
#define WM_RIP_ERROR 0x0D63
#define WM_RIP_CANCELLED 0x0D64
#define WM_RIP_ALL_DONE 0x0D65  // wParam: the row that stopped (-1 none) / lParam: RipStop
#define WM_RIP_FINISHED 0x0D66
#define WM_PLAY_TRACK_STARTED 0x0D67
#define WM_PLAY_TRACK_POSITION 0x0D68  // lParam: sectors read
#define WM_PLAY_TRACK_DONE 0x0D69
#define WM_PLAY_ALL_DONE 0x0D6A  // wParam: the last row / lParam: RipStop
// A track's file ripped whole, to the import dialog, which hands it on to its owner: wParam a
// new[] block holding the path (the receiver deletes[] it) / lParam the row.
#define WM_RIP_FILE_READY 0x0D6B
#define WM_REFRESH_TOC 0x0D6C

// Why the tracks stopped (RIP_DONE: every track went through).
enum RipStop : int {
  RIP_DONE = 0,
  RIP_READ_FAILED,   // the disc could not be read
  RIP_WRITE_FAILED,  // the WAV file could not be made or written (a full disk)
  RIP_CANCELLED,     // the user cancelled
  RIP_PIPE_FAILED,   // no pipe could be made for the track
  RIP_START_FAILED,  // a thread or its buffer could not be had
};

using CreatePipeFn = BOOL (*)(HANDLE* readEnd, HANDLE* writeEnd, LPSECURITY_ATTRIBUTES attributes,
                              DWORD size);

// What one run of the ripping or playing worker needs, filled by the dialog on its own thread
// before the worker starts; the worker writes the outcome fields before its last message.
struct AudioCdWork {
  struct Track {
    int row = 0;
    DWORD start = 0, end = 0;  // first sector and first sector after the track
    std::string title;         // the row's title column
  };
  HWND hDlg = nullptr;
  HWND hOwner = nullptr;  // receives finished files with nFileMsg
  UINT nFileMsg = 0;
  ScsiImpUse* pDevice = nullptr;
  HANDLE hCancel = nullptr, hReaderDone = nullptr, hWriterDone = nullptr;  // manual reset
  DWORD dwDiscId = 0;
  std::string tempBase;       // the project's temporary base folder
  std::vector<Track> tracks;  // the ticked rows, in row order
  CAudioPlayerH* pPlayer = nullptr;
  CreatePipeFn pfnCreatePipe = nullptr;  // null: the system's
  // Outcome
  int stopRow = -1;
  RipStop stop = RIP_DONE;
  std::string stopReason;  // the failure's own words (a sector, a system error)
  std::string stopFile;    // the WAV file of a failed write
  std::atomic<int> playingRow{-1};
};

// One track's job; the worker that made it frees it after both threads ended.
struct RIPJOB {
  int nMode = 0;  // 0 rip to a file, 1 preview play
  int nRow = 0;
  DWORD dwStart = 0, dwEnd = 0;
  char szTitle[260] = {};
  char szArtist[260] = {};
  char szDiscTitle[260] = {};
  HANDLE hPipeRead = nullptr, hPipeWrite = nullptr;
  HANDLE hCancel = nullptr;
  HWND hDlg = nullptr;
  DWORD dwDiscId = 0;
  HANDLE hReaderDone = nullptr, hWriterDone = nullptr;
  HWND hOwner = nullptr;
  UINT nFileMsg = 0;
  ScsiImpUse* pDevice = nullptr;
  std::string tempBase;
  // Set by each thread before it signals its done event.
  RipStop readerStop = RIP_DONE, writerStop = RIP_DONE;
  std::string readerReason, writerReason, fileName;
};

// The path a ripped track is written to: RipFolder of the disc id, then the sanitized title.
std::string RipFileName(const RIPJOB& job);

DWORD WINAPI CDDAReaderThread(LPVOID job);
DWORD WINAPI WaveWriterThread(LPVOID job);
// Rip or play every track of the work (an AudioCdWork), then post WM_RIP_ALL_DONE or
// WM_PLAY_ALL_DONE. 0 when all went through, -1 otherwise.
UINT RipTracksThread(LPVOID work);
UINT PlayTracksThread(LPVOID work);
