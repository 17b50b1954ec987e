// DVD images made by mkisofs (Debian's genisoimage): the path list of original and extra files,
// the two runs of a copy (the first only measures the image, the second writes it into the MKISO
// pipe) and the runner thread that drives them. The engine or the image writer that reads the
// pipe is started by the encode dialog when the size arrives (see disc/pages/MkisoSize.h).
//
// Every way out of a run ends it: mkisofs is stopped, done event 0 is signalled, and when no
// reader of the pipe was started done event 1 too, so a worker waiting for both never hangs;
// MkisoCopyResult then says what failed.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/UserFileName.h"

class CBurnEngine;
class CCmdOpts;
class CDiscImageWriter;
struct _DISC_FILE_SYSTEM_DATA;

// Posted to the notify window by the runner.
enum : UINT {
  WM_MKISO_PROGRESS = 0xC34,  // percent written / 0
  WM_MKISO_SIZE = 0xC38,      // image size in 2,048-byte sectors / 0
  WM_MKISO_ERROR = 0xFBC,     // 0 / 0
};

struct MkisoRunParams {
  HANDLE hCancelEvent;
  HANDLE hDoneEvent;  // done event 0
  HWND hNotifyWnd;
  int bJoliet;
  char szDVDFolder[256];
  char szVolumeLabel[255];
  char szPublisher[255];
};

extern MkisoRunParams g_mkisoRunParams;
// The server end of the MKISO pipe (CDVDProject::g_m_strMKISODumpPipeName); null when none.
extern HANDLE g_hMkisoPipe;
// "<temporary folder>/original.lst".
extern char g_szPathListFile[260];

// The file-system page's values the runs use: volume label, publisher, Joliet (the dialog's
// start).
void SetMkisoFileSystemParams(const _DISC_FILE_SYSTEM_DATA& fileSystem);
// g_szPathListFile in `tempFolder`; false (and empty) when the path does not fit.
bool SetMkisoPathListFile(const char* tempFolder);

// The folder at the disc's root that holds the project's extra files: the name the user gave it
// when a disc's name tables carry that as it stands and no player reads a folder of that name,
// else "ExtraFiles".
pictavo::path::UserFileName ExtraFilesFolderOnDisc(const CString& named);

// Out: the copy-original-files option, and 1 when extra files are enabled and listed. 1 when
// either is set (logged).
int HasOriginalOrExtraFiles(int& copyOriginals, int& addExtraFiles);
// The graft points of the original and extra files, "path on disc=source" ('=' and '\' in
// either side escaped), in disc order.
std::vector<std::string> PathListLines();
// Writes g_szPathListFile when there are original or extra files; false when it could not be
// written whole.
bool WritePathListFile();

// The options of an image run after the program: 1 "-dvd-video", "-input-charset utf-8",
// 2 "-J" (Joliet), 3 "-preparer" and "-V" with the volume label, 4 "-publisher", 5 the path
// list with "-r" (long names of originals), then 7 "-o" and the MKISO pipe (writing run), and 6
// the DVD folder last. False when the path list was wanted but could not be written.
bool AddMkisoOptions(CCmdOpts& opts, const MkisoRunParams& params, bool toPipe);

// The image size in sectors, measured by a "-print-size" run; 0 when it could not be measured
// (the reason in `failure`, empty for a cancel).
DWORD QueryMkisoImageSize(const MkisoRunParams& params, std::string* failure = nullptr);

// Creates the pipe, resets the cancel event (unless the job is already cancelled) and done
// events 0 and 1, and starts the runner.
// 0 started; 1 when the pipe could not be made (both done events are then signalled).
int StartMkisoRun(const char* dvdFolder);
// The runner: 0 done, 1 mkisofs did not start (or could not measure the image), 2 the pipe was
// not connected.
unsigned MkisoRunThread(void*);

// What the encode dialog reports when the size message has been answered: the reader it started
// (one of the two), or that it refused (the disc is too small, or the reader did not start; done
// event 1 is then signalled here). `reason` empty: already told to the user.
void MkisoReaderStarted(CBurnEngine* engine, CDiscImageWriter* writer);
void MkisoReaderRefused(const std::string& reason);

// After done events 0 and 1 of a copy: 1 when mkisofs wrote the whole image and its reader
// finished it; 0 otherwise, with what failed in `reason` (empty for a cancel or a failure the
// user was already told); `filesLeft` says whether the reason names files the image left.
int MkisoCopyResult(std::string* reason, bool* filesLeft = nullptr);
// Waits for the runner thread and closes the pipe. Harmless when nothing runs.
void EndMkisoRun();
