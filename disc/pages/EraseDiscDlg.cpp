/*
 * Blanks a rewritable disc on a worker thread while the dialog stays responsive. OnOK tests the
 * drive, fills the shared parameter block, locks the controls and starts EraseDiscThread, which
 * polls the drive and reports by sent messages, so the handlers run on the dialog's own thread
 * while the worker waits. The elapsed time and the outcome travel in those messages, and the
 * failure text in g_eraseError. OnEraseDone then ends the dialog or unlocks it for another try.
 * From start to outcome m_bErasing is set, which blocks a second start and keeps the dialog from
 * closing.
 */
#include "disc/pages/EraseDiscDlg.h"

#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/DiscOptionRules.h"
#include "modules/burn/BurnEngine.h"
#include "modules/log/Log.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WinThread.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_NO_MEDIUM = 5246;

}  // namespace

namespace {

// OnOK refills this for each run, and the worker copies it at its start. OnEraseDone reads the
// time limit back from it for the timeout message.
EraseDiscParams g_eraseParams;
// Why the last blank failed: written by the worker before its WM_ERASE_DONE is sent.
std::string g_eraseError;

}  // namespace

BEGIN_MESSAGE_MAP(CEraseDiscDlg, CDialog)
ON_CBN_SELCHANGE(IDC_ERASE_METHOD, OnSelchangeMethod)
ON_MESSAGE(WM_ERASE_STATUS, OnEraseStatus)
ON_MESSAGE(WM_ERASE_DONE, OnEraseDone)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CEraseDiscDlg::CEraseDiscDlg(CWnd* pParent, pictavo::burn::Drive* pDrive)
    : CDialog(IDD_ERASE_DISC, pParent), m_pDrive(pDrive) {}

pictavo::burn::Drive* CEraseDiscDlg::Target() const {
  // Looked up at each call, so without a given drive the engine's current device at the moment of
  // OK is the one erased. A null result makes OnOK do nothing.
  if (m_pDrive != nullptr) return m_pDrive;
  return g_pActiveBurnEngine != nullptr ? g_pActiveBurnEngine->GetCurrentDevice() : nullptr;
}

void CEraseDiscDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ERASE_METHOD, m_comboMethod);
  DDX_CBIndex(pDX, IDC_ERASE_METHOD, m_nMethod);
  DDX_Text(pDX, IDC_ERASE_TEXT, m_strText);
}

void CEraseDiscDlg::FillMethods() {
  // Read before ResetContent, which drops the selection. The order of the two lines added below
  // must stay quick, full, because the index is used as m_nMethod.
  const int method = m_comboMethod.GetCurSel();
  m_comboMethod.ResetContent();
  m_comboMethod.AddString(LoadLangString(IDS_QUICK_ERASE));
  m_comboMethod.AddString(LoadLangString(IDS_FULL_ERASE));
  if (method >= 0) m_comboMethod.SetCurSel(method);
}

BOOL CEraseDiscDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ERASE_DISC);
  FillMethods();
  // Set after FillMethods, since UpdateData(FALSE) can select index 0 only once the combo has its
  // lines.
  m_nMethod = 0;
  m_strText = LoadLangString(IDS_QUICK_ERASE_HINT);
  UpdateData(FALSE);
  return TRUE;
}

void CEraseDiscDlg::OnSelchangeMethod() {
  UpdateData(TRUE);
  m_strText = LoadLangString(m_nMethod == 1 ? IDS_FULL_ERASE_HINT : IDS_QUICK_ERASE_HINT);
  UpdateData(FALSE);
}

void CEraseDiscDlg::EnableControls(BOOL bEnable) {
  for (int id : {IDCANCEL, IDOK, IDC_ERASE_METHOD})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bEnable);
}

void CEraseDiscDlg::OnOK() {
  pictavo::burn::Drive* drive = Target();
  if (drive == nullptr || m_bErasing) return;
  if (!drive->TestUnitReady()) {
    const pictavo::burn::SenseData sense = drive->LastSense();
    // SCSI sense key 2 (not ready) with additional code 0x3A means that no medium is present.
    // Other refusals get the message about the disc instead.
    if (sense.key == 2 && sense.asc == 0x3A)
      AfxMessageBox(LoadLangString(IDS_NO_MEDIUM, "No Medium present!"), MB_OK);
    else
      AfxMessageBox(LoadLangString(IDS_NO_CDRW_DISC), MB_OK, IDS_NO_CDRW_DISC);
    return;
  }
  UpdateData(TRUE);
  EnableControls(FALSE);
  m_bErasing = true;
  // A non-zero m_nTimeLimitMs overrides the limit that belongs to the method.
  g_eraseParams = {m_hWnd, m_nMethod, m_nPollMs,
                   m_nTimeLimitMs != 0 ? m_nTimeLimitMs : disc_rules::EraseTimeLimitMs(m_nMethod), drive};
  if (AfxBeginThread(EraseDiscThread, &g_eraseParams) == nullptr) {
    m_bErasing = false;
    EnableControls(TRUE);
    WriteErrorLog("The erase worker could not start.");
  }
}

void CEraseDiscDlg::OnCancel() {
  // While the worker runs, Escape and the close box must not end the dialog under it.
  if (m_bErasing) return;
  CDialog::OnCancel();
}

LRESULT CEraseDiscDlg::OnEraseStatus(WPARAM wParam, LPARAM) {
  m_strText = disc_rules::EraseElapsedText(static_cast<DWORD>(wParam));
  UpdateData(FALSE);
  return 0;
}

LRESULT CEraseDiscDlg::OnEraseDone(WPARAM wParam, LPARAM) {
  m_bErasing = false;
  if (wParam == ERASE_DONE) {
    // The base class is called directly, because this class's own OnOK would start another blank.
    CDialog::OnOK();
    return 0;
  }
  CString text;
  if (wParam == ERASE_TIMED_OUT) {
    // Whole minutes, rounded down: a limit of 90000 ms is shown as 1.
    text.Format(LoadLangFormat(IDS_ERASE_NOT_READY), static_cast<int>(g_eraseParams.nTimeLimitMs / 60000));
    AfxMessageBox(text, MB_OK | MB_ICONSTOP, IDS_ERASE_NOT_READY);
  } else {
    text.Format(LoadLangFormat(IDS_ERASE_FAILED), g_eraseError.c_str());
    AfxMessageBox(text, MB_OK | MB_ICONSTOP, IDS_ERASE_FAILED);
  }
  EnableControls(TRUE);
  m_strText = LoadLangString(m_nMethod == 1 ? IDS_FULL_ERASE_HINT : IDS_QUICK_ERASE_HINT);
  UpdateData(FALSE);
  return 0;
}

LRESULT CEraseDiscDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_ERASE_DISC);
  FillMethods();
  // During an erase the text line holds the elapsed time, so the hint must not replace it.
  if (!m_bErasing) {
    m_strText = LoadLangString(m_nMethod == 1 ? IDS_FULL_ERASE_HINT : IDS_QUICK_ERASE_HINT);
    UpdateData(FALSE);
  }
  return 1;
}

UINT EraseDiscThread(LPVOID pParam) {
  const EraseDiscParams params = *static_cast<const EraseDiscParams*>(pParam);
  pictavo::burn::Drive* drive = params.pDrive;
  if (drive == nullptr) return static_cast<UINT>(-1);
  const DWORD start = GetTickCount();
  EraseOutcome outcome = ERASE_DONE;
  const bool full = params.nMethod != 0;
  std::string error;
  if (!drive->StartBlank(full, error)) {
    WriteErrorLog("Blanking failed to start: %s", error.c_str());
    outcome = ERASE_FAILED;
  } else {
    WriteLog("Blanking the disc (%s) in %s", full ? "full" : "quick", drive->Name().c_str());
    for (;;) {
      // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100
      // gives 0x200, or 512 ms.
      const DWORD elapsed = GetTickCount() - start;
      ::SendMessage(params.hWnd, WM_ERASE_STATUS, elapsed, 0);
      const pictavo::burn::BlankState blank = drive->PollBlank(&error);
      if (blank == pictavo::burn::BlankState::Failed) {
        outcome = ERASE_FAILED;
        break;
      }
      // Success needs both a blank that is no longer running and a ready drive. This is tested
      // before the time limit, so a drive that becomes ready in the last round still counts as
      // done.
      if (blank != pictavo::burn::BlankState::Running && drive->TestUnitReady()) break;
      if (elapsed >= params.nTimeLimitMs) {
        outcome = ERASE_TIMED_OUT;
        break;
      }
      Sleep(params.nPollMs);
    }
  }
  g_eraseError = outcome == ERASE_FAILED ? error : std::string();
  if (outcome == ERASE_FAILED)
    WriteErrorLog("Erasing the disc failed: %s", pictavo::log::OneLine(error).c_str());
  if (outcome == ERASE_TIMED_OUT)
    WriteErrorLog("The recorder was not ready after %u ms of erasing.", GetTickCount() - start);
  ::SendMessage(params.hWnd, WM_ERASE_DONE, outcome, 0);
  return 0;
}

INT_PTR OpenEraseDialog(CWnd* pParent, pictavo::burn::Drive* pDrive) {
  CEraseDiscDlg dialog(pParent, pDrive);
  return dialog.DoModal();
}
