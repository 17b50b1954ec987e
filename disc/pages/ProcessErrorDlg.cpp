#include "disc/pages/ProcessErrorDlg.h"

#include <algorithm>

#include "modules/log/Log.h"
#include "platform/mfc/DataExchange.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"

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
  m_strErrorInfo.Format(LoadLangString(IDS_ERROR_INFORMATION), m_strErrorMessage.GetString());
  UpdateData(FALSE);
  FitErrorInfo();
  m_link.SetURL(kTroubleShootingURL);
  m_link.SetUnderline(TRUE);
  m_link.SetColors(0xC80000, 0x960000, 0x00C800);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(11));
  return TRUE;
}

void CProcessErrorDlg::FitErrorInfo() {
  const HWND info = ::GetDlgItem(m_hWnd, IDC_PROCESS_ERROR_INFO);
  if (info == nullptr) return;
  RECT box;
  ::GetWindowRect(info, &box);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
  RECT need{0, 0, box.right - box.left, 0};
  const HDC dc = ::GetDC(info);
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(info, WM_GETFONT, 0, 0)));
  ::DrawText(dc, m_strErrorInfo, -1, &need, DT_CALCRECT | DT_WORDBREAK);
  ::SelectObject(dc, old);
  ::ReleaseDC(info, dc);
  // A few pixels below the text, as the template leaves them; never taller than the screen allows.
  constexpr int kMargin = 4;
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  const int room = ::GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(window.bottom - window.top);
  const int grow =
      std::min(static_cast<int>(need.bottom + kMargin - (box.bottom - box.top)), std::max(0, room));
  if (grow <= 0) return;
  // Everything below the text moves down with it.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    if (child == info)
      ::SetWindowPos(child, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + grow,
                     SWP_NOMOVE | SWP_NOZORDER);
    else if (r.top >= box.bottom)
      ::SetWindowPos(child, nullptr, r.left, r.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
}

void CProcessErrorDlg::OnViewLog() {
  ShowLogFile();
}

void CProcessErrorDlg::OnCloseButton() {
  EndDialog(IDCANCEL);
}

LRESULT CProcessErrorDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_PROCESS_ERROR);
  m_strErrorInfo.Format(LoadLangString(IDS_ERROR_INFORMATION), m_strErrorMessage.GetString());
  UpdateData(FALSE);
  FitErrorInfo();
  m_link.SetWindowText(LoadLangString(IDS_TROUBLE_SHOOTING_LINK));
  m_link.SetAutoSize(TRUE);  // fitted to the new text
  return 1;
}

CDiskSpaceWarningDlg::CDiskSpaceWarningDlg(CWnd* pParent) : CDialog(IDD_DISK_SPACE_WARNING, pParent) {}

void CDiskSpaceWarningDlg::OnOK() {
  // Posted, so the options dialog opens from the main window's loop after this one has closed.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_MAIN_OPTIONS, 0);
  CDialog::OnOK();
}
