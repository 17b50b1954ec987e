// The burn page's "DVD/CD Recorder Options" page: write speed, copies, simulate or write,
// burn-proof, the burning engine and its driver mode, the Video-CD burning mode and shutting down
// when done. Disc values live in the project's options record (read when shown, written when
// hidden, before a save and when an output starts); engine values live in the "Recorder"
// settings section, and a change of engine is posted to the burn page (WM_BURN_ENGINE_CHANGED),
// which restarts the engines. UI thread only.
#pragma once

#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

#define IDD_BURN_OPT_RECORDER 158
#define IDC_REC_SPEED_LABEL 1057
#define IDC_REC_SPEED 1058
#define IDC_REC_BURN_PROOF 1060
#define IDC_REC_DRIVER_MODE_LABEL 1062
#define IDC_REC_DRIVER_MODE 1063
#define IDC_REC_COPIES_SPIN 1149
#define IDC_REC_COPIES_LABEL 1165
#define IDC_REC_COPIES 1166
#define IDC_REC_SIMULATE 1167
#define IDC_REC_WRITE 1168
#define IDC_REC_SHUTDOWN 1186
#define IDC_REC_VCD_MODE 1243
#define IDC_REC_VCD_MODE_LABEL 1341
#define IDC_REC_INTERNAL_ENGINE 1352
#define IDC_REC_ENGINE_CHOICE 1399

// To the burn page: the engine choice or its driver mode changed (0 / 0).
#define WM_BURN_ENGINE_CHANGED 0x13A8

class CBurnOptRecorder : public CPropertyPage {
  DECLARE_DYNCREATE(CBurnOptRecorder)

 public:
  CBurnOptRecorder();
  ~CBurnOptRecorder() override;

  // The project's options into the controls: copies of 0 or less become 1 (in the options too),
  // the radios from the write flag, the speed list of the disc format with the stored speed
  // selected (its default when the list has no such entry). Nothing without an options record.
  void LoadOptions();
  // The controls into the project's options: speed index, burn-proof, shutdown, driver mode,
  // VCD/SVCD mode, copies (0 or less stored as 1), write flag (0 when "Simulate Burning" is
  // checked, else 1). Called by the burn page before every output.
  void SaveOptions();
  // Refills the speed list for the project's disc format and stores the selected index in the
  // options: the list's default when the format changed (the old index means another speed), the
  // stored speed while the list has it after a project was reloaded.
  void RefillSpeedList(BOOL bFormatChanged = TRUE);
  // Internal engine = not g_bNeroEngineInUse; the engine and driver-mode controls enabled when
  // Nero is not in use. Called once by the burn page's OnInitDialog.
  void SyncEngineControls();
  // Nero is not available: the internal engine, checked and disabled.
  void ForceInternalEngine();
  // After WM_BURN_ENGINE_CHANGED: the engine values from g_bNeroEngineInUse and the settings.
  void ReloadEngineChoice();

  CBrush m_brush;
  CComboBox m_comboSpeed;     // 1058
  int m_nSpeedIndex = -1;     // 1058
  int m_nCopies = 0;          // 1166 (spin 1149, 1 to 100)
  int m_nDriverMode = -1;     // 1063
  int m_bBurnProof = 0;       // 1060
  int m_bShutdown = 0;        // 1186
  int m_nVCDMode = -1;        // 1243 (hidden with its label)
  int m_bInternalEngine = 0;  // 1352
  int m_nEngineChoice = -1;   // 1399

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnSelchangeSpeed();
  afx_msg void OnCopiesChanged();
  afx_msg void OnCopiesLeft();
  afx_msg void OnSelchangeVCDMode();
  afx_msg void OnSelchangeDriverMode();
  afx_msg void OnInternalEngine();
  afx_msg void OnSelchangeEngineChoice();
  afx_msg LRESULT OnPrepareProjectSave(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The template's fixed lists in English; a language file replaces them as it translates.
  void FillLists();
  // The disc format's speed list with the stored index selected (-1: the list's default).
  void FillSpeedList(int nStoredIndex);
  void EnableEngineControls(BOOL bEnable);
  void PostEngineChanged();
  void SaveRecorderSection();
};
