// "Erase CD-RW": the user picks quick or full erase; a worker blanks the disc in the recorder the
// dialog was given (the active maker's engine's working recorder when none) while the dialog shows
// the elapsed time, and the dialog ends with IDOK once the
// blank has ended well and the drive is ready again. A blank that fails, or that keeps the drive
// busy past the method's time, is reported and leaves the dialog open with its buttons back, so
// the user can try again or cancel (IDCANCEL). UI thread, except EraseDiscThread.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/StdControls.h"

namespace pictavo::burn {
class Drive;
}

#define IDD_ERASE_DISC 218
#define IDC_ERASE_GROUP 1516
#define IDC_ERASE_METHOD 1243
#define IDC_ERASE_TEXT 1263

// Sent by the worker.
#define WM_ERASE_STATUS 0x850  // milliseconds since the erase started / 0
#define WM_ERASE_DONE 0x851    // the outcome (EraseOutcome) / 0

#define IDS_QUICK_ERASE 57378
#define IDS_QUICK_ERASE_HINT 57379
#define IDS_FULL_ERASE 57380
#define IDS_FULL_ERASE_HINT 57381
#define IDS_NO_CDRW_DISC 57382
#define IDS_ERASE_ELAPSED 57383
#define IDS_ERASE_FAILED 59700
#define IDS_ERASE_NOT_READY 59701

enum EraseOutcome : int {
  ERASE_DONE = 0,       // the drive is ready again after a good blank
  ERASE_FAILED = 1,     // the blank did not start or ended in failure
  ERASE_TIMED_OUT = 2,  // the drive was still busy when the method's time was up
};

// The worker's parameter block (one per process).
struct EraseDiscParams {
  HWND hWnd;
  int nMethod;  // 0 quick, 1 full
  DWORD nPollMs;
  DWORD nTimeLimitMs;
  pictavo::burn::Drive* pDrive;  // the recorder erased
};

class CEraseDiscDlg : public CDialog {
 public:
  // `pDrive` is the recorder to erase; null: the active engine's working recorder.
  explicit CEraseDiscDlg(CWnd* pParent = nullptr, pictavo::burn::Drive* pDrive = nullptr);

  CComboBox m_comboMethod;  // 1243
  int m_nMethod = -1;       // 0 quick, 1 full
  CString m_strText;        // 1263

  // Between two looks at the drive, and how long an erase may take before the dialog says the
  // drive is not ready (0: by the method, disc_rules::EraseTimeLimitMs).
  DWORD m_nPollMs = 1000;
  DWORD m_nTimeLimitMs = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnSelchangeMethod();
  afx_msg LRESULT OnEraseStatus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEraseDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FillMethods();
  void EnableControls(BOOL bEnable);
  pictavo::burn::Drive* Target() const;
  pictavo::burn::Drive* m_pDrive;
  bool m_bErasing = false;
};

// The worker: starts the blank, sends WM_ERASE_STATUS until the drive is ready again (or the
// blank failed, or time is up), then WM_ERASE_DONE with the outcome. -1 without a recorder.
UINT EraseDiscThread(LPVOID pParam);

// Runs the erase dialog modally over pParent for `pDrive` (null: the active engine's working
// recorder): IDOK after a good erase.
INT_PTR OpenEraseDialog(CWnd* pParent, pictavo::burn::Drive* pDrive = nullptr);
