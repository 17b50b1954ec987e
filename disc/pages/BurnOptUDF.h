// The burn page's "DVD/CD File System" page: the disc's volume label, publisher and copyright
// text, Joliet names, whether the original photos and music and the project's extra files go onto
// the disc, and the button that opens the extra-files dialog. It edits the file-system block of
// the project's options record: read when shown, written back (only when it differs, marking
// the project modified) when hidden, before a save and when an output starts. UI thread only.
#pragma once

#include "modules/data/ProjectOptions.h"
#include "platform/base/CString.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

#define IDD_BURN_OPT_UDF 156
#define IDC_UDF_VOLUME_LABEL_TEXT 1041
#define IDC_UDF_VOLUME_LABEL 1042
#define IDC_UDF_JOLIET 1043
#define IDC_UDF_PUBLISHER_TEXT 1044
#define IDC_UDF_COPYRIGHT_TEXT 1045
#define IDC_UDF_PUBLISHER 1046
#define IDC_UDF_COPYRIGHT 1047
#define IDC_UDF_SAVE_ORIGINALS 1160
#define IDC_UDF_SAVE_EXTRA_FILES 1300
#define IDC_UDF_ADD_EXTRA_FILES 1301

class CBurnOptUDF : public CPropertyPage {
  DECLARE_DYNCREATE(CBurnOptUDF)

 public:
  CBurnOptUDF();
  ~CBurnOptUDF() override;

  // The project's block into the controls (nothing without an options record).
  void LoadOptions();
  // The controls into the project's block when they differ from it; the project is then marked
  // modified. Called by the burn page before every output.
  void SaveOptions();
  // Takes a block: texts cut to 32, 128 and 37 characters, the three checks, "Add Extra Files"
  // enabled by the extra-files flag.
  void SetFileSystemBlock(const _DISC_FILE_SYSTEM_DATA* pBlock);
  // A zero-filled block with what the controls show.
  void GetFileSystemBlock(_DISC_FILE_SYSTEM_DATA* pBlock);

  CBrush m_brush;
  _DISC_FILE_SYSTEM_DATA m_block;
  CButton m_btnAddExtraFiles;  // 1301
  CString m_strVolumeLabel;    // 1042, at most 32
  CString m_strPublisher;      // 1046, at most 128
  CString m_strCopyright;      // 1047, at most 37
  int m_bJoliet = 0;           // 1043
  int m_bSaveOriginals = 0;    // 1160
  int m_bSaveExtraFiles = 0;   // 1300

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnSaveOriginals();
  afx_msg void OnSaveExtraFiles();
  afx_msg void OnAddExtraFiles();
  afx_msg LRESULT OnPrepareProjectSave(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// Posts WM_UPDATE_STATUS_BAR to the application's main window: the disc size estimate changed.
void PostDiscSizeChanged();
