// The maker's burning engine: set-up, the recorder list, disc state, the tray, blanking, DVD (ISO
// 9660 stream) burning and raw session-at-once writing. Recorders are the drives of the device
// layer (/dev/sr* and the virtual recorder); tests install recorders of their own.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "modules/burn/Drive.h"
#include "modules/burn/Msf.h"
#include "modules/burn/Recorder.h"
#include "platform/base/WinTypes.h"

// Messages the engine posts to its notify window while `Burn` runs (wParam / lParam).
enum : UINT {
  WM_DISC_FORMAT_STARTED = 0xAA4,   // 0 / 0: a blank DVD+RW/-RW is formatted first
  WM_DISC_FORMAT_DONE = 0xAA5,      // 0 / 0
  WM_DISC_FORMAT_PROGRESS = 0xAA6,  // done / total
  WM_DISC_WRITE_STARTED = 0xAA7,    // 0 / 0
  WM_DISC_WRITE_DONE = 0xAA8,       // 0 / 0: the disc is written and closed
  WM_DISC_WRITE_PROGRESS = 0xAA9,   // sectors written / sectors in all
  WM_DISC_FLUSH_CACHE = 0xAAA,      // 0 / 0
  WM_DISC_WRITE_CANCELLED = 0xAAB,  // 0 / 0: the cancel event stopped the write
  WM_DISC_FINALIZE_STAGE = 0xAAC,   // 0 lead-out, 1 lead-out done, 2 finalizing, 3 finalized / 0
  WM_DISC_PADDING = 0xAAD,          // 0 / 0
};

// The table of contents as the engine gives it (804 bytes): the length of what follows (2 bytes,
// most significant first), the first and last track numbers, then 100 descriptors; descriptor i
// describes the i-th track of the disc and the one after the last track is the lead-out. The
// ADR/control byte holds the control bits high (0x40: a data track) and ADR 1 low.
#pragma pack(push, 1)
struct TRACK_DATA {
  BYTE Reserved;
  BYTE Control_Adr;
  BYTE TrackNumber;
  BYTE Reserved1;
  BYTE Address[4];  // format 0: the logical sector; format 1: 0, M, S, F of the absolute address
};
struct _CDROM_TOC {
  BYTE Length[2];
  BYTE FirstTrack;
  BYTE LastTrack;
  TRACK_DATA TrackData[100];
};
#pragma pack(pop)
using CDROM_TOC = _CDROM_TOC;
static_assert(sizeof(_CDROM_TOC) == 804);

// One CD-DA read: `Len` bytes (NumSectors x 2,352) from `StartSector` into `Buf`.
struct TRACKBUF {
  DWORD StartSector;
  DWORD NumSectors;
  DWORD Len;
  DWORD Reserved[3];
  BYTE* Buf;
};

class CBurnLib {
 public:
  virtual ~CBurnLib() = default;

  // Speed index of the recorder page's DVD list (0 1x ... 4 maximum) for the next `Burn`.
  void SetDVDWriteSpeed(int speedIndex) { m_dvdSpeedIndex = speedIndex; }
  int GetDVDWriteSpeed() const { return m_dvdSpeedIndex; }
  // 1 locks the tray of `device`, 0 unlocks it. FALSE without a device.
  static BOOL PreventRemove(ScsiImpUse* device, int lock);
  // The 36-byte MMC disc information block (READ DISC INFORMATION); bytes 21-23 are the last
  // possible lead-out start as M, S, F. FALSE without a readable medium.
  static BOOL ReadDiscInformation(ScsiImpUse* device, BYTE* info);
  // The sectors a blank medium holds (what is left on an appendable one); 0 on failure.
  static BOOL ReadDiscSpace(ScsiImpUse* device, DWORD& sectors);
  // The audio CD's table of contents (format 0 addresses as sectors, 1 as M, S, F); FALSE without
  // a readable disc. A disc of more than 99 tracks is cut to the first 99 (the lead-out needs the
  // last descriptor).
  static BOOL ReadToc(ScsiImpUse* device, _CDROM_TOC* toc, int format);
  // Reads the sectors `buffer` names; FALSE when any could not be read or Len is not
  // NumSectors x 2,352.
  static BOOL ReadCDDA(ScsiImpUse* device, TRACKBUF* buffer);

 private:
  int m_dvdSpeedIndex = 4;
};

class CBurnEngine : public CBurnLib {
 public:
  CBurnEngine();
  ~CBurnEngine() override;
  CBurnEngine(const CBurnEngine&) = delete;
  CBurnEngine& operator=(const CBurnEngine&) = delete;

  // Driver mode 0 auto, 1 native, 2 ASPI: all mean cdrdao here. Non-zero when started (also with
  // no recorder found: the engine runs, it only has nothing to burn on).
  BOOL Initialize(int driverMode);
  int GetCDBurnerCount() const;
  // Copies the name (at most 259 characters and the terminator) into `buffer`.
  BOOL GetCDBurnerName(int index, char* buffer) const;
  BOOL SetWorkCDBurner(int index);
  BOOL GetWorkingBurnerName(char* buffer) const;
  // The device a recorder of the list is ("/dev/sr1", a virtual recorder's folder): what a choice
  // of recorder is kept as, since another list may hold the recorders in another order. Empty for
  // a recorder that is no drive.
  std::string GetCDBurnerDevice(int index) const;
  // The index of the recorder at `device`, -1 when the list has none there.
  int FindCDBurner(const std::string& device) const;
  void SetNotifyWnd(HWND window) { m_notifyWindow = window; }
  // The recorder page's VCD/SVCD burning mode (0 auto, 1 generic MMC, 2 generic raw), handed to
  // the recorder.
  void SetCDWritingMode(int mode);
  int GetCDWritingMode() const { return m_writingMode; }
  // The writing modes a session-at-once write tries, in order: auto tries MMC, then raw.
  std::vector<int> CDWritingModesToTry() const;
  // Hands one of them to the recorder for the next Prepare; the chosen mode stays.
  void TryCDWritingMode(int mode);
  // Speed index of the recorder page's CD list (0 maximum, 1 1x, 2 2x, 3 4x, 4 8x, 5 12x, 6 24x)
  // for the next session-at-once write.
  void SetCDWriteSpeed(int speedIndex) { m_cdSpeedIndex = speedIndex; }
  // The CD speed in "x" an index asks for (0: the drive's highest).
  static int CDSpeed(int speedIndex);
  // Non-zero: the next session-at-once write is a simulation and writes nothing to the disc.
  void SetCDSimulate(BOOL simulate) { m_cdSimulate = simulate != 0; }
  BOOL IsCDSimulation() const { return m_cdSimulate; }
  // After a failed WriteData: whether the recorder had begun writing the disc.
  bool DAOWriteBegun() const;
  // After a failed FinishDAO: whether the recorder was closing the disc, not still writing data.
  bool DAOLeadOutBegun() const;
  // After a failed WriteData or FinishDAO: the sector the drive said its write failed at, none
  // when it did not say (a recorder program's drive); `handed` is what the recorder was given.
  std::optional<DWORD> DAOFailedSector(DWORD handed) const;
  // While writing: how many of the `handed` sectors the disc holds (a recorder program's drive
  // lags its pipe).
  DWORD DAOSectorsOnDisc(DWORD handed) const;
  // Recorder PaddingDVD: non-zero pads a short DVD stream (kept for the next Burn).
  void SetPaddingDVD(int setting) { m_padding = setting; }
  // The device object of the working recorder (null when there is none).
  ScsiImpUse* GetCurrentDevice() const;

  // Disc state of the working recorder. Each is FALSE without a recorder.
  BOOL IsUnitReady();
  // MMC profile of the medium (8, 9, 10 CD; 0x11 to 0x1B DVD; 0x40 to 0x43 BD; 0xFFFF one not
  // known); FALSE when none.
  BOOL GetProfile(int& profile);
  BOOL IsDiscEmpty(int& empty);
  // The 36-byte disc information block; byte 2 bits 0-1 disc status (0 blank), bit 4 erasable.
  BOOL GetDiscInfo(BYTE* info);
  // Five bytes about the last failed command: 4 (error), 2 (check condition), sense key, ASC,
  // ASCQ; 4, 2, 2, 0x3A = no medium. All zero after a success.
  void GetErrorCode(BYTE* code);
  // The last failed question found the recorder held by another program.
  BOOL IsRecorderHeldElsewhere() const;
  // The last failed question found the recorder gone (its device unplugged or switched off).
  BOOL IsRecorderGone() const;
  // The working recorder's name as the page lists it ("PIONEER BD-RW (/dev/sr0)"); empty without one.
  std::string GetRecorderName() const;
  // Starts blanking (1 full, 0 quick); the unit is not ready until it ends. FALSE when it could
  // not start; the outcome afterwards comes from GetBlankResult.
  BOOL BlankCDRWDisc(int full);
  // 1 while blanking, 0 ended well, -1 failed (text in GetLastErrorText).
  int GetBlankResult();
  // 1 closes the tray, 0 ejects.
  BOOL LoadUnload(int load);
  void CloseCDRomHandle() {}

  // DVD burning: `Burn` starts a worker that reads `sectors` 2,048-byte sectors of an ISO 9660
  // stream from `pipe` and writes them to the working recorder, posting WM_DISC_* to the notify
  // window; with `writeImage` it also writes them to `imagePath` (kept only when whole). The
  // cancel event stops it; the done event is signalled at the end, whatever the end. FALSE when
  // the worker did not start (no recorder, a burn running, a path over 259 bytes).
  void SetNotifyEvent(HANDLE cancelEvent, HANDLE doneEvent);
  BOOL Burn(HANDLE pipe, DWORD sectors, const char* imagePath, BOOL writeImage, BOOL simulate, int reserved);
  BOOL Burn(HANDLE pipe, DWORD sectors, BOOL simulate, int reserved);
  // After the done event: 1 written, 0 failed or cancelled; the reason in GetLastErrorText.
  BOOL GetBurnResult() const;
  std::string GetLastErrorText() const;
  // When the image file written beside a burn failed: the system's error (errno); else 0.
  int GetImageErrorCode() const;
  // After the done event: the image file asked for beside the burn is whole in its place, also
  // when the drive failed (the stream then went on into the image alone).
  BOOL GetImageMade() const;
  // Where that image was put (its name may have taken the next free number); "" when not made.
  std::string GetImageMadePath() const;
  // Waits for a Burn worker to end (destructor, tests).
  void JoinBurn();

  BOOL IsCDWritingRawMode() const;
  void SetCueSheet(const BYTE* cueSheet, int length);
  // `text` is a 1024-byte buffer that receives the reason of a failure; `stopEvent` may be null.
  BOOL InitDAO(HWND window, char* text, HANDLE stopEvent);
  BOOL StartDAO(HWND window, char* text, HANDLE stopEvent);
  // FALSE when the recorder failed (its reason in GetLastErrorText) or `stopEvent` is set.
  BOOL WriteData(DWORD sectorsWritten, const BYTE* data, DWORD bytes, HANDLE stopEvent);
  void SetLeadoutStart(DWORD sectors);
  // `leadOutBegins` is called once the recorder begins the lead-out: when it says so, or at once
  // when it cannot tell. `eachWake` is called at each wake of the wait on a recorder program.
  BOOL FinishDAO(HWND window, char* text, HANDLE stopEvent, std::function<void()> leadOutBegins = {},
                 std::function<void()> eachWake = {});
  // Leaves a started write without finishing it (the disc is not closed).
  void AbortDAO();
  // From any thread: a WriteData or FinishDAO waiting on the recorder gives up soon.
  void InterruptDAO();
  // After the write: InitDAO's stop event is no longer the recorder's to ask.
  void ForgetDAOStop();

  // Replaces the recorders found by Initialize (tests: virtual recorders); the first becomes the
  // working one.
  void UseRecorders(std::vector<std::unique_ptr<pictavo::burn::Recorder>> recorders);
  pictavo::burn::Recorder* WorkingRecorder() const;
  // Where Initialize looks for recorders (tests: a fake sysfs tree, a virtual recorder folder).
  void SetDriveSearch(const pictavo::burn::DriveSearch& search) { m_search = search; }
  // Recorders found by the device layer (FindDrives).
  void UseDrives(std::vector<std::unique_ptr<pictavo::burn::Drive>> drives);

 private:
  std::vector<std::unique_ptr<pictavo::burn::Recorder>> m_recorders;
  int m_working = -1;
  int m_writingMode = 0;
  HWND m_notifyWindow = nullptr;
  int m_cdSpeedIndex = 0;
  bool m_cdSimulate = false;
  int m_padding = 0;
  HANDLE m_cancelEvent = nullptr;
  HANDLE m_doneEvent = nullptr;
  struct BurnJob;
  std::unique_ptr<BurnJob> m_burn;
  pictavo::burn::SenseData m_lastSense;
  bool m_lastFailed = false;
  mutable std::mutex m_errorLock;
  std::string m_lastError;
  int m_imageError = 0;
  pictavo::burn::DriveSearch m_search;
};
