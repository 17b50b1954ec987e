#include "controls/PowerOffCountdownDlg.h"

#include <algorithm>
#include <atomic>

#include "modules/log/Log.h"
#include "platform/kernel/Time.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

constexpr UINT IDS_POWER_OFF_COUNTDOWN = 5192;
constexpr UINT_PTR kTickTimer = 1;
// Often enough that the figure never lags a second behind on a busy machine.
constexpr UINT kTickMs = 200;

std::atomic<int> g_seconds{60};

}  // namespace

BEGIN_MESSAGE_MAP(CPowerOffCountdownDlg, CDialog)
ON_WM_TIMER()
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CPowerOffCountdownDlg::CPowerOffCountdownDlg(CWnd* pParent) : CDialog(IDD_POWER_OFF_COUNTDOWN, pParent) {}

void CPowerOffCountdownDlg::SetSeconds(int nSeconds) {
  g_seconds = std::max(nSeconds, 1);
}

int CPowerOffCountdownDlg::GetSeconds() {
  return g_seconds;
}

BOOL CPowerOffCountdownDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_POWER_OFF_COUNTDOWN);
  m_dwStartTick = GetTickCount();
  SetTimer(kTickTimer, kTickMs, nullptr);
  ShowRemaining();
  WriteLog("The computer powers off in %d seconds unless the user stops it.", GetSeconds());
  return TRUE;  // the focus goes to the stop button, so any key stops rather than goes on
}

void CPowerOffCountdownDlg::ShowRemaining() {
  const DWORD total = static_cast<DWORD>(GetSeconds()) * 1000;
  const DWORD elapsed = GetTickCount() - m_dwStartTick;
  if (elapsed >= total) {
    KillTimer(kTickTimer);
    EndDialog(IDOK);
    return;
  }
  const int remaining = static_cast<int>((total - elapsed + 999) / 1000);
  if (remaining == m_nShownSeconds) return;
  m_nShownSeconds = remaining;
  CString text;
  text.Format(LoadLangFormat(IDS_POWER_OFF_COUNTDOWN), remaining);
  SetDlgItemText(IDC_POWER_OFF_TEXT, text);
}

void CPowerOffCountdownDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTickTimer) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  ShowRemaining();
}

void CPowerOffCountdownDlg::OnOK() {
  // Enter never powers the computer off sooner: it stops the countdown like the button.
  EndDialog(IDCANCEL);
}

LRESULT CPowerOffCountdownDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_POWER_OFF_COUNTDOWN);
  m_nShownSeconds = -1;
  ShowRemaining();
  return 0;
}
