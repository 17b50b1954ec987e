// The last word before the computer powers off at the end of a job: a countdown the user can stop.
// A job's "Shutdown the computer when done" box may have been ticked by a stray key, and other
// programs may hold unsaved work, so the power-off is never asked for without this warning.
#pragma once

#include "platform/mfc/Dialog.h"

#define IDD_POWER_OFF_COUNTDOWN 5190
#define IDC_POWER_OFF_TEXT 5191
// What a job says when the user stopped the countdown.
#define IDS_POWER_OFF_STOPPED 5193

class CPowerOffCountdownDlg : public CDialog {
 public:
  explicit CPowerOffCountdownDlg(CWnd* pParent = nullptr);

  // IDOK once the countdown ran out; IDCANCEL when the user stopped it (the button, Enter,
  // Escape, Space on the button or closing the window all stop it).
  using CDialog::DoModal;

  // Seconds the countdown lasts (60); tests shorten it. Values below 1 count as 1.
  static void SetSeconds(int nSeconds);
  static int GetSeconds();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRemaining();

  DWORD m_dwStartTick = 0;  // UI thread only
  int m_nShownSeconds = -1;
};
