// The two small modal dialogs of disc output: the processing error (the caller's error text, a
// link to the trouble-shooting page and a button that shows the log file) and the disk-space
// warning before an output starts (Yes opens the options dialog, where temporary files are
// cleaned). Both are made on the caller's stack. UI thread only.
#pragma once

#include "controls/HintBitmapStatic.h"
#include "controls/LinkStatic.h"
#include "platform/base/CString.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/Dialog.h"

#define IDD_PROCESS_ERROR 262
#define IDC_PROCESS_ERROR_BANNER 1453
#define IDC_PROCESS_ERROR_TEXT 1316
#define IDC_PROCESS_ERROR_INFO 1317
#define IDC_PROCESS_ERROR_VIEW_LOG 3
#define IDC_PROCESS_ERROR_LINK 1319

#define IDD_DISK_SPACE_WARNING 224
#define IDC_DISK_SPACE_GROUP 1554
#define IDC_DISK_SPACE_TEXT 1555
#define IDC_DISK_SPACE_QUESTION 1556

#define IDS_TROUBLE_SHOOTING_LINK 57496
#define IDS_ERROR_INFORMATION 57497
// The main menu's "&Options..." command.
#define ID_MAIN_OPTIONS 32788

// The maker's trouble-shooting page the error dialog links to.
extern const char* const kTroubleShootingURL;

class CProcessErrorDlg : public CDialog {
 public:
  explicit CProcessErrorDlg(CWnd* pParent = nullptr);

  // Set by the caller before DoModal: what failed, shown under "Error Information:".
  CString m_strErrorMessage;

  CHintBitmapStatic m_banner;
  CLinkStatic m_link;
  CString m_strErrorInfo;  // 1317

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnViewLog();
  afx_msg void OnCloseButton();
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Makes the error information as tall as its text, moving what lies below it down.
  void FitErrorInfo();
};

// Not translated at run time: its template's texts stand. Yes (IDOK) asks for the cleaning: the
// caller does not start its job and opens the options, where the temporary files are cleaned.
class CDiskSpaceWarningDlg : public CDialog {
 public:
  explicit CDiskSpaceWarningDlg(CWnd* pParent = nullptr);
};
