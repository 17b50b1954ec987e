// CDlgProgress: the "Writing Video CD" dialog of Video-CD and Super-Video-CD output. It starts the
// Video-CD worker on the burn page's job record, shows the texts and percentages the worker, the
// encoders, the menu engine, the image sink and the burner post to it, burns the finished image
// with Nero when that engine was chosen, and stops everything on Cancel. UI thread only.
#pragma once

#include <vector>

#include "controls/HintBitmapStatic.h"
#include "controls/LinkStatic.h"
#include "controls/SkinProgressCtrl.h"
#include "disc/engines/NeroBackEnd.h"
#include "disc/pages/VcdProgressRules.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/WinThread.h"

class CPageBurn;
struct VideoCDJob;

#define IDD_DISC_PROGRESS 217
#define IDC_VCD_BANNER 1453
#define IDC_VCD_MESSAGE 1263
#define IDC_VCD_PROGRESS 1264
#define IDC_VCD_SHUTDOWN 1186
#define IDC_VCD_HELP_LINK 1342

#define IDS_OPEN_FILE_FOR_READING 57377
#define IDS_VCD_MENU_ENCODING 57386
#define IDS_VCD_MENU_ENCODED 57387
#define IDS_VCD_ENCODING_PHOTOS 57388
#define IDS_VCD_BURN_INIT 57389
#define IDS_VCD_BURN_LEADIN 57390
#define IDS_VCD_BURN_WRITING 57391
#define IDS_VCD_BURN_LEADOUT 57392
#define IDS_VCD_CONGRATULATIONS 57395
#define IDS_VCD_CANCEL_QUESTION 57396
#define IDS_VCD_BURN_FAILED 57397
#define IDS_VCD_PLEASE_WAITING 57398
#define IDS_VCD_FLUSH_CACHE 57399
#define IDS_VCD_WRITING_IMAGE 57400
#define IDS_VCD_IMAGE_WRITTEN 57401
#define IDS_VCD_PROCESSING_ERROR 57402
#define IDS_VCD_ENCODING_ALBUMS 57407
#define IDS_VCD_ALBUMS_ENCODED 57408
#define IDS_VCD_ENCODING_ALBUM 57410
#define IDS_VCD_ALBUM_ENCODED 57411
#define IDS_WRITING_SVCD 57417
#define IDS_WRITING_VCD 57418
#define IDS_DISC_CAPACITY_SMALL 57479
#define IDS_DISC_CAPACITY_RETRY 57480
#define IDS_DISC_CAPACITY_ERROR 57481
#define IDS_VCD_NERO_WRITING 57508
#define IDS_VCD_PATH_TOO_LONG 59720
#define IDS_VCD_SHUTDOWN_REFUSED 59721
#define IDS_VCD_FINISHED_BEFORE_CANCEL 59831

class CDlgProgress : public CDialog, public INeroProgressDialog {
  DECLARE_DYNAMIC(CDlgProgress)

 public:
  explicit CDlgProgress(CPageBurn* pOpener);
  ~CDlgProgress() override;

  // The job record, the page's until the dialog has closed.
  void SetJob(VideoCDJob* pJob) { m_pJob = pJob; }
  VideoCDJob* GetJob() const { return m_pJob; }
  CPageBurn* GetOpener() const { return m_pOpener; }

  void SetProgressPos(int nPos) override;
  void SetProgressText(const CString& text);
  void SetWaitText(const CString& text);

  // What the Nero back end asks of the dialog during BurnCD.
  void SetWaitText(const char* text) override { SetWaitText(CString(text)); }
  void SetPhaseText(const char* text) override { SetProgressText(CString(text)); }
  void* GetNeroDeviceRecord() override { return m_pNeroDevice; }
  INeroOpener* GetNeroOpener() override;
  HWND GetNeroWindow() override { return m_hWnd; }

  // The Nero recorder the page chose (Nero route only).
  void* m_pNeroDevice = nullptr;
  // The worker started in OnInitDialog (tests run the dialog on a worker of their own).
  AFX_THREADPROC m_pfnWorker;

  // What the dialog shows, for tests and logs.
  const CString& GetMessageText() const { return m_strMessage; }
  BOOL IsDone() const { return m_bDone; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnDestroy();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg LRESULT OnStatusText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuEncoding(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuEncoded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEncodePercent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFrameProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEncodeError(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWorkerFailed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSectorWritten(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImageWriteDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnInit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnLeadIn(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnLeadOut(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnFinished(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnFailed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStageA(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStageB(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  using Said = vcd_progress::JobMessage::Kind;
  // Every text of the message field goes through here: after a failure only it stays (the
  // return is false for a text not shown).
  bool Tell(Said kind, const CString& text);
  bool AddToFailure(const CString& text);
  void ShowMessage();
  // Until the worker has ended; a worker slow to end after a cancel is told in the message field.
  void WaitForWorker();
  void ShowBar(const vcd_progress::BarShow& show);
  void WaitBar();
  // The work is over: closing asks nothing; the button reads "&Close" unless told otherwise.
  void Finish(bool relabel);
  void BurnFinished(bool simulated = false);
  void StopJob();

  CHintBitmapStatic m_banner;
  CSkinProgressCtrl m_progress;
  CLinkStatic m_helpLink;
  CString m_strMessage;
  BOOL m_bDone = FALSE;
  VideoCDJob* m_pJob = nullptr;
  vcd_progress::MenuProgress m_menu;
  CPageBurn* m_pOpener;
  vcd_progress::JobMessage m_message;  // what the message field says; a failure shown stays
  bool m_bBurnFailed = false;  // the failure shown was the recorder's: an image made beside it is whole
  bool m_bVideoCd = true;
  // A message of the job's end or failure, held while the cancel question is open.
  struct HeldMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // True when the question is open and the message was held for its answer.
  bool HoldWhileAsking(UINT message, WPARAM wParam, LPARAM lParam);
  // Yes was answered: a held failure is only logged (its text freed); true when it was one.
  bool DropHeldFailure(const HeldMessage& held);

  bool m_bAsking = false;           // the cancel question is open
  std::vector<HeldMessage> m_held;  // what came while it was open, in order
};
