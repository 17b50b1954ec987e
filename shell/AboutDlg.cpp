/*
 * Runs the about box and the credits box, formats the version text and logs the disk space of the
 * project's temporary folder. The about box takes its size from its bitmap: OnInitDialog loads it,
 * fits the window around it and posts a size message, OnSize then places the controls, and OnPaint
 * draws the picture and the version beside the buttons. Whether m_bitmap holds a handle tells the
 * later handlers if loading succeeded. CDiskSpaceLogger logs once when built and once when
 * destroyed, so a local one brackets a piece of work.
 */
#include "shell/AboutDlg.h"

#include "controls/MessageDialogs.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/kernel/ModuleVersion.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/MainDlg.h"

namespace {

// The strip under the picture that holds the buttons.
constexpr int kButtonStripHeight = 46;

// The picture one pixel below the top edge, the buttons in a row 10 pixels under it, right
// aligned with 12 pixels between them and 30 to the right edge.
_tagLayoutRow g_aboutLayout[18];
// Groups nest, so each of the three opening ROWS or COLUMNS entries needs its own
// LAYOUT_END_GROUP. The REST entry at the start of the button columns takes the spare width, which
// pushes the buttons to the right.
const LayoutRowInit kAboutRows[18] = {
    {LAYOUT_ROWS | LAYOUT_REST, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 1},
    {LAYOUT_TOFIT, IDC_ABOUT_PICTURE, 0},
    {LAYOUT_ROWS | LAYOUT_REST, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 10},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_REST, 0, 0},
    {LAYOUT_TOFIT, IDC_ABOUT_LEGAL_NOTICE, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 12},
    {LAYOUT_TOFIT, IDC_ABOUT_CREDITS, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 12},
    {LAYOUT_TOFIT, IDOK, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 30},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_REST, 0, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0},
};
_tagLayoutRow* AboutLayout() {
  // The comma expression fills the table on the first call only; all about boxes share it.
  static const bool initialised = (InitLayoutRows(g_aboutLayout, kAboutRows), true);
  (void)initialised;
  return g_aboutLayout;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_BN_CLICKED(IDC_ABOUT_LEGAL_NOTICE, OnLegalNotice)
ON_WM_SIZE()
ON_BN_CLICKED(IDC_ABOUT_CREDITS, OnCredits)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX), m_layout(AboutLayout()) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ABOUTBOX);
  // FALSE does not close the dialog. It stays at its template size with the plain caption, since
  // SetTitle is not reached.
  if (!LoadResourceBitmap(&m_bitmap, IDB_PRODUCT_PICTURE)) return FALSE;
  BITMAP bm{};
  m_bitmap.GetBitmap(&bm);
  if (CWnd* frame = GetDlgItem(IDC_ABOUT_PICTURE))
    frame->SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // Comes after the picture control has taken the bitmap's size, so that this size is the one
  // captured.
  m_layout.CaptureToFitSizes(this);
  CRect rc(0, 0, bm.bmWidth, bm.bmHeight + kButtonStripHeight);
  // Turns the wanted client area into a window size by adding caption and borders: a 400 by 300
  // picture needs a client area of 400 by 346.
  CalcWindowRect(&rc);
  MoveWindow(&rc, TRUE);
  CenterWindow();
  SetTitle();
  // MoveWindow brings a size message only when the size changes, so this one makes sure the
  // controls are laid out at least once.
  PostMessage(WM_SIZE, 0, MAKELPARAM(bm.bmWidth, bm.bmHeight + kButtonStripHeight));
  return TRUE;
}

// Appends to the caption that is there, so a second call without a fresh caption would add the
// product name twice.
void CAboutDlg::SetTitle() {
  CString title;
  GetWindowText(title);
  SetWindowText(title + " " + GetProductTitle());
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* old = memory.SelectObject(&m_bitmap);
  CRect client;
  GetClientRect(&client);
  // Without a picture the area keeps the dialog's own face, not a block of whatever the DC held.
  BITMAP bm{};
  if (m_bitmap.GetSafeHandle() != nullptr && m_bitmap.GetBitmap(&bm))
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that DC is deleted and before the bitmap can be
  // selected again.
  memory.SelectObject(old);
  memory.DeleteDC();
  // The strip under the picture holds the buttons and, on their left, the program's version.
  CRect strip(0, bm.bmHeight, client.right, client.bottom);
  // Filled at full width before the strip is narrowed for the text, so the area around the buttons
  // is painted too. Without a picture bm.bmHeight is 0 and the fill covers the whole client area.
  dc.FillSolidRect(&strip, ::GetSysColor(COLOR_BTNFACE));
  if (CWnd* first = GetDlgItem(IDC_ABOUT_LEGAL_NOTICE)) {
    CRect button;
    first->GetWindowRect(&button);
    ScreenToClient(&button);
    // With the first button at 150 the text runs from 12 to 142, and a longer one ends in an
    // ellipsis instead of running under the button.
    strip.right = button.left - 8;
  }
  strip.left += 12;
  CFont* oldFont = dc.SelectObject(GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  dc.DrawText(ProgramVersionText(), &strip,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

CString ProgramVersionText() {
  const pictavo::ProgramVersion& v = pictavo::kProgramVersion;
  CString text;
  text.Format("Version %u.%u (build %u)", static_cast<unsigned>(v.major), static_cast<unsigned>(v.minor),
              static_cast<unsigned>(v.build));
  return text;
}

void CAboutDlg::OnLButtonDown(UINT, CPoint) {}

void CAboutDlg::OnLegalNotice() {
  CLegalNoticeDlg dialog(nullptr);
  dialog.DoModal();
}

void CAboutDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
}

void CAboutDlg::OnCredits() {
  CCreditsDlg dialog(nullptr);
  dialog.DoModal();
}

LRESULT CAboutDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_ABOUTBOX);
  if (m_bitmap.GetSafeHandle() != nullptr) SetTitle();
  return 1;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCreditsDlg, CDialog)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CCreditsDlg::CCreditsDlg(CWnd* pParent) : CDialog(IDD_CREDITS, pParent) {}

void CCreditsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CREDITS_TEXT, m_edit);
}

BOOL CCreditsDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_edit; the credits can be filled in only
  // after that.
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_CREDITS);
  // With a main window of another class, or none, the box opens without credits.
  if (auto* main = dynamic_cast<CMainDlg*>(AfxGetMainWnd())) main->FillTranslatorCredits(&m_edit);
  return TRUE;
}

LRESULT CCreditsDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_CREDITS);
  return 1;
}

// ---------------------------------------------------------------------------------------------

void LogDiskSpace(CDVDProject* pProject, LPCTSTR lpszPrefix) {
  const CString folder = pProject->Get_strTempFilePath();
  ULONGLONG total = 0;
  ULONGLONG free = 0;
  // A failed query is logged as 0.0 for both figures, not as leftover values.
  if (!GetDiskFreeSpaceInfo(folder, &total, &free)) total = free = 0;
  const auto megabytes = [](ULONGLONG bytes) {
    // Under a megabyte the tenths say how little is left ("0.4"), where a whole number says nothing.
    if (bytes < 1024 * 1024) {
      CString tenths;
      tenths.Format("%.1f", static_cast<double>(bytes) / 1024 / 1024);
      return tenths;
    }
    // Whole megabytes, rounded down: 5 GB gives 5120, and 1.9 MB gives 1.
    return FormatThousands(static_cast<UINT>(static_cast<LONGLONG>(bytes) / 1024 / 1024));
  };
  // The temporary strings live until the call ends, so their pointers stay valid while the line is
  // written.
  WriteLog("%s Hard Disk Space: Total:%sMB, Free:%sMB in %s", lpszPrefix, megabytes(total).GetString(),
           megabytes(free).GetString(), folder.GetString());
}

CDiskSpaceLogger::CDiskSpaceLogger() {
  LogDiskSpace(GetProject(), "Enter:");
}

// Asks for the project again, so one must still exist when the logger goes out of scope.
CDiskSpaceLogger::~CDiskSpaceLogger() {
  LogDiskSpace(GetProject(), "Exit:");
}
