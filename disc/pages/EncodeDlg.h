// CEncodeDlg, "Burning Photo Album": runs a DVD job from start to end. The burn page hands it the
// engine objects and waits in DoModal; the dialog starts the worker (DVDEncodeAndBurnThread,
// DvdEncodeWorker.h), shows the job's totals, times, two bars and a status line, turns every
// progress message of the worker, encoders, menu engine, compiler, mkisofs runner and burning
// engines into texts and bar positions, and closes with IDOK when the job reports its end.
//
// A failed job is told once (the processing-error dialog, unless the failing step already said
// it) and ends the job: the dialog stays up to be read, and Cancel then closes it without asking.
// A job the user cancelled ends quietly.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "controls/HintBitmapStatic.h"
#include "controls/SkinProgressCtrl.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/DvdBurnDrivers.h"
#include "disc/engines/MkisoRun.h"
#include "disc/engines/NeroBackEnd.h"
#include "disc/engines/StarBurnDvd.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/encoders/DVDCompile.h"
#include "platform/base/CString.h"
#include "platform/mfc/Dialog.h"

class CBurnEngine;
class CDiscDriveList;
class CPageBurn;

#define IDD_ENCODE_DVD 146

#define WM_ENCODE_ALBUM_STARTED 0x0748  // album index from 0 / 0

// Controls of the dialog.
#define IDC_DVD_BANNER 1453
#define IDC_DVD_OVERALL_PROGRESS 1065
#define IDC_DVD_STATUS 1066
#define IDC_DVD_DETAILED_PROGRESS 1069
#define IDC_DVD_SHUTDOWN 1186
#define IDC_DVD_TIME_ELAPSED 1190
#define IDC_DVD_TIME_ESTIMATED 1191
#define IDC_DVD_TOTAL_ALBUMS 1197
#define IDC_DVD_TOTAL_IMAGES 1198
#define IDC_DVD_DISC_SIZE 1200
#define IDC_DVD_TOTAL_TIME 1244

// Messages the dialog handles (the values are part of the interface with the workers and the
// outside modules that receive its window).
#define WM_ENCODE_ENGINE_NOTIFY 0x06C7   // an encoder or the multiplexer failed / 0
#define WM_DVD_AUTHORING_STARTED 0x078A  // 0 / 0
#define WM_DVD_BURN_COPY 0x07A4          // number of albums / 0: the DVD folder is complete
// WM_ENCODE_STAGE, WM_MENU_ENCODE_PROGRESS, WM_ENCODE_FRAME_PROGRESS, WM_ENCODE_JOB_FINISHED,
// WM_MKISO_* and WM_DVD_COMPILE_PROGRESS come with their senders' headers.
// The job failed: the worker stored what failed (SetJobFailure) before posting it.
#define WM_DVD_JOB_FAILED 0x11B8  // 0 / 0
// Sent by the worker: runs the std::function<LRESULT()> in lParam on the dialog's thread.
#define WM_DVD_RUN_ON_UI 0x11B9

#define IDT_DVD_ELAPSED 2346

// Strings of the dialog and the job.
#define IDS_WRITING_DVD 118
#define IDS_BURN_DVD_FINISHED 119
#define IDS_FLUSH_CACHE 120
#define IDS_PROCESS_CANCELLED 121
#define IDS_FORMATTING_DISC 122
#define IDS_FORMAT_FINISHED 123
#define IDS_ENCODE_MENU_PAGE_NO 124
#define IDS_ENCODE_MENU_MUSIC 126
#define IDS_ENCODE_MENU_MUSIC_DONE 127
#define IDS_ENCODE_MENU_DONE 128
#define IDS_WRITING_IMAGE 137
#define IDS_WRITING_IMAGE_DONE 138
#define IDS_WRITING_IMAGE_CANCELLED 139
#define IDS_GENERATE_DVD_FOLDER 57422
#define IDS_LEADOUT 57441
#define IDS_LEADOUT_DONE 57442
#define IDS_WRITING_DVD_DATA 57443
#define IDS_FINALIZING 57445
#define IDS_FINALIZED 57446
#define IDS_FLUSHING_CACHE_WAIT 57448
#define IDS_DVD_COMPILE_ERROR 57498
#define IDS_MKISO_ERROR 57499
#define IDS_MUX_ERROR 57500
#define IDS_WRITING_DISC 57517
// What failed, for the processing-error dialog where the failing step said nothing itself.
#define IDS_DVD_ALBUM_FAILED 59740
#define IDS_DVD_MENU_FAILED 59741
#define IDS_DVD_XML_FAILED 59742
#define IDS_DVD_IMAGE_FAILED 59743
#define IDS_DVD_BURN_FAILED 59744
#define IDS_DVD_IMAGE_AFTER_BURN_FAILED 59811
// The image's failure whose words name the files it left.
#define IDS_DVD_IMAGE_FAILED_FILES_LEFT 59996
#define IDS_DVD_IMAGE_AFTER_BURN_FAILED_FILES_LEFT 59989
#define IDS_DVD_WORKER_FAILED 59745
#define IDS_DVD_CLOSE 59746
#define IDS_DVD_FINISHED_BEFORE_CANCEL 59795
#define IDS_DVD_PHOTOS_GONE 59817  // photos stopped being readable during the job: stop?

class CEncodeDlg : public CDialog, public INeroProgressDialog, public IDvdBurnDriverDialog {
  DECLARE_DYNAMIC(CEncodeDlg)

 public:
  explicit CEncodeDlg(CPageBurn* pOpener);
  ~CEncodeDlg() override;

  // The maker's engine of the page (its DVD path): kept in g_pBurnEngine.
  void SetBurnEngine(CBurnEngine* pEngine);
  // The StarBurn drive list of the page.
  void SetDriveList(CDiscDriveList* pList) { m_pDriveList = pList; }
  // Nero progress: the detailed bar's text "Writing Disc,please wait...", both bars at percent.
  void SetBurnProgress(int nPercent);
  void SetPhaseText(const CString& text);
  void SetWaitText(const CString& text);

  CPageBurn* GetOpener() const { return m_pOpener; }
  CDiscDriveList* GetDriveList() const { return m_pDriveList; }
  CDiscImageWriter& GetImageWriter() { return m_imageWriter; }

  // Called by the worker, any thread: what failed, and whether the failing step already told
  // the user. The worker then posts WM_DVD_JOB_FAILED.
  void SetJobFailure(const CString& text, bool bAlreadyTold);
  // The job the dialog runs on its worker thread: DVDEncodeAndBurnThread unless set (tests).
  void SetWorker(std::function<UINT(CEncodeDlg*)> worker) { m_worker = std::move(worker); }
  // The worker thread while it runs (tests wait on it).
  HANDLE GetWorkerThread() const { return m_hWorkerThread; }
  // True once the user stopped the job (Cancel and Yes, or the dialog went away); any thread.
  bool UserCancelled() const { return m_bUserCancelled; }
  // True once the job has failed or finished: Cancel closes without its question.
  bool HasJobEnded() const { return m_bJobEnded; }

  // INeroProgressDialog and IStarBurnBurnDialog.
  void SetWaitText(const char* text) override { SetWaitText(CString(text)); }
  void SetProgressPos(int percent) override { SetBurnProgress(percent); }
  void SetPhaseText(const char* text) override { SetPhaseText(CString(text)); }
  void* GetNeroDeviceRecord() override { return m_pNeroDevice; }
  INeroOpener* GetNeroOpener() override;
  HWND GetNeroWindow() override { return m_hWnd; }
  HWND GetStarBurnWindow() override { return m_hWnd; }
  CDiscDriveList* GetStarBurnDriveList() override { return m_pDriveList; }
  // IDvdBurnDriverDialog: the drivers' boxes and disc checks run on the dialog's thread.
  INeroProgressDialog* GetNeroProgressDialog() override { return this; }
  int DriverMessageBox(const char* text, const char* caption, UINT type) override;
  int CheckStarBurnDisc() override;
  // Runs `call` on the dialog's thread (the worker waits for it) and returns its result.
  LRESULT RunOnUiThread(const std::function<LRESULT()>& call);

  // Image writing (the mkisofs size report starts it): the first burn of a job that also writes
  // an image writes the image too; the times of the burn estimate.
  int m_bFirstBurnDone = 0;
  void* m_pNeroDevice = nullptr;  // the NeroAPI device record, set by the opener for the Nero engine
  DWORD m_dwStartTick = 0;
  DWORD m_dwTimeBeforeBurning = 0;
  DWORD m_dwBurnStartTick = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnFrameProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMkisoSize(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMkisoProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEncodeStage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEncodePercent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAlbumStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnCopy(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPadding(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWriteStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWriteDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFlushCache(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWriteCancelled(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFormatStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFormatDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFormatProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFinalizeStage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobFinished(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImageCopyProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImageCopyDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImageWriteCancelled(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAuthoringStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMuxError(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMkisoError(WPARAM wParam, LPARAM lParam);
  // WM_STARBURN_NOTIFY + phase: 0..7 phase texts, 8 disc and 9 image percent in wParam.
  LRESULT OnStarBurnNotify(UINT phase, WPARAM wParam);
  template <UINT kPhase>
  LRESULT OnStarBurnPhase(WPARAM wParam, LPARAM) {
    return OnStarBurnNotify(kPhase, wParam);
  }
  afx_msg LRESULT OnCompileProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobFailed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRunOnUi(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPhotosUnreadable(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void SetStatus(const CString& text);
  // A failed job's status: every word of it shown (the line wraps and the dialog grows to hold
  // it), and neither bar left claiming progress that was not made.
  void ShowFailureStatus(const CString& text);
  void SetStatusById(UINT nID);
  // The text in the status line and on the detailed bar.
  void SetStatusAndDetail(const CString& text);
  void ShowEstimate(uint64_t estimateMs);
  // Shows the processing-error dialog with `text`, once per job.
  void ShowProcessError(const CString& text);
  // Stops the worker and the outside modules, waits for the worker to let its flag go.
  void StopJob();
  // Asks `question` (Yes cancels the job); a job that ended behind it waits for the answer.
  void AskToCancel(const CString& question);

  CDiscImageWriter m_imageWriter;
  CPageBurn* m_pOpener;
  CDiscDriveList* m_pDriveList = nullptr;
  CHintBitmapStatic m_banner;
  CSkinProgressCtrl m_progressOverall;
  CSkinProgressCtrl m_progressDetail;
  HANDLE m_hWorkerThread = nullptr;
  std::function<UINT(CEncodeDlg*)> m_worker;

  // UI thread.
  bool m_bJobEnded = false;    // failed or finished: nothing left to cancel
  bool m_bErrorShown = false;  // a processing-error dialog was shown for this job
  bool m_bStopping = false;
  bool m_bAsking = false;  // the cancel question is up
  bool m_bFinishPending = false;
  WPARAM m_nPendingFinish = 0;

  std::atomic<bool> m_bUserCancelled{false};
  std::mutex m_failureLock;
  CString m_strFailure;  // guarded by m_failureLock
  bool m_bFailureTold = false;
};
