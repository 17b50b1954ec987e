// "Add Extra Files to Disc": the folder the disc outputs put the project's extra files in and the
// list of those files, with their count and the disc space they need. OK writes both into the
// project (marking it modified only when they really changed). Made on the caller's stack by
// the file-system page. UI thread only.
#pragma once

#include "platform/base/Array.h"
#include "platform/base/CString.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/StdControls.h"

#define IDD_EXTRA_FILES 238
#define IDC_EXTRA_FILES_LIST 1021
#define IDC_EXTRA_FILES_ADD 1143
#define IDC_EXTRA_FILES_REMOVE 1144
#define IDC_EXTRA_FILES_REMOVE_ALL 1145
#define IDC_EXTRA_FILES_FOLDER 1299
#define IDC_EXTRA_FILES_TOTAL 1281
#define IDC_EXTRA_FILES_INTRO 1298
#define IDC_EXTRA_FILES_FOLDER_LABEL 1297
#define IDC_EXTRA_FILES_LABEL 1517

#define IDS_EXTRA_FOLDER_EMPTY 57482
#define IDS_EXTRA_FILES_TOTAL 57483
#define IDS_EXTRA_FOLDER_RESERVED 57484
// Files whose path does not fit the disc back ends' 260-byte fields are refused, never cut.
#define IDS_EXTRA_FILE_PATH_TOO_LONG 59702

class CExtraFilesDlg : public CDialog {
 public:
  explicit CExtraFilesDlg(CWnd* pParent = nullptr);

  // Appends paths to the list as the Add button does after its file dialog: the last one added is
  // selected; paths too long for the disc are left out and named in one message. How many were
  // added.
  int AddFiles(const CStringArray& paths);

  CButton m_btnRemoveAll;  // 1145
  CButton m_btnRemove;     // 1144
  CButton m_btnAdd;        // 1143
  CListBox m_listFiles;    // 1021, one full path per line
  CString m_strFolder;     // 1299
  CString m_strTotal;      // 1281

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnRemoveAll();
  afx_msg void OnSelchangeList();
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateTotal();
  void ListedPaths(CStringArray& paths);
};
