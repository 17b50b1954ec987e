/*
 * Runs the processing error dialog. The caller's m_strErrorMessage is formatted into the current
 * language as m_strErrorInfo, UpdateData carries that to its control through DoDataExchange, and
 * FitErrorInfo then makes room for it. A language change while the dialog is open repeats these
 * steps from the unchanged message, so nothing has to be translated back.
 */
#include "disc/pages/ProcessErrorDlg.h"

#include "modules/log/Log.h"
#include "platform/mfc/DataExchange.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

const char* const kTroubleShootingURL = "https://www.talvane.com/support/troubleshooting.html";

BEGIN_MESSAGE_MAP(CProcessErrorDlg, CDialog)
ON_BN_CLICKED(IDC_PROCESS_ERROR_VIEW_LOG, OnViewLog)
ON_BN_CLICKED(IDCANCEL, OnCloseButton)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CProcessErrorDlg::CProcessErrorDlg(CWnd* pParent) : CDialog(IDD_PROCESS_ERROR, pParent) {}

void CProcessErrorDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROCESS_ERROR_BANNER, m_banner);
  DDX_Control(pDX, IDC_PROCESS_ERROR_LINK, m_link);
  DDX_Text(pDX, IDC_PROCESS_ERROR_INFO, m_strErrorInfo);
}

BOOL CProcessErrorDlg::OnInitDialog() {
  // The link fits itself to its text when it is attached, so the text comes first.
  SetDlgItemText(IDC_PROCESS_ERROR_LINK, LoadLangString(IDS_TROUBLE_SHOOTING_LINK));
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PROCESS_ERROR);
  m_strErrorInfo.Format(LoadLangFormat(IDS_ERROR_INFORMATION), m_strErrorMessage.GetString());
  // The exchange in CDialog::OnInitDialog ran before the text was formatted, so a second one
  // brings it to the control.
  UpdateData(FALSE);
  FitErrorInfo();
  m_link.SetURL(kTroubleShootingURL);
  m_link.SetUnderline(TRUE);
  m_link.SetColors(0xC80000, 0x960000, 0x00C800);
  // Without a skin the banner keeps no bitmap and the dialog opens all the same.
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(11));
  return TRUE;
}

void CProcessErrorDlg::FitErrorInfo() {
  // Centred again only when the text needed more height; otherwise a language change leaves the
  // dialog where the user has moved it.
  if (GrowStaticToText(m_hWnd, IDC_PROCESS_ERROR_INFO, m_strErrorInfo) > 0) CenterWindow();
}

void CProcessErrorDlg::OnViewLog() {
  ShowLogFile();
}

void CProcessErrorDlg::OnCloseButton() {
  EndDialog(IDCANCEL);
}

LRESULT CProcessErrorDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_PROCESS_ERROR);
  m_strErrorInfo.Format(LoadLangFormat(IDS_ERROR_INFORMATION), m_strErrorMessage.GetString());
  UpdateData(FALSE);
  FitErrorInfo();
  m_link.SetWindowText(LoadLangString(IDS_TROUBLE_SHOOTING_LINK));
  m_link.SetAutoSize(TRUE);  // fitted to the new text
  return 1;
}

CDiskSpaceWarningDlg::CDiskSpaceWarningDlg(CWnd* pParent) : CDialog(IDD_DISK_SPACE_WARNING, pParent) {}
