/*
 * Edits the project's file-system block through a copy held in members. LoadOptions passes the
 * record's block to SetFileSystemBlock, which fills members and controls; SaveOptions has
 * GetFileSystemBlock build a new block from them and stores it only if it differs. Showing the
 * page loads and hiding it saves, while the two save check boxes also store at once and announce a
 * new disc size. The block is rebuilt from the single fields, so changing m_block alone does not
 * reach the project.
 */
#include "disc/pages/BurnOptUDF.h"

#include <cstring>

#include "disc/pages/DiscOptionRules.h"
#include "disc/pages/ExtraFilesDlg.h"
#include "modules/data/DVDProject.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"
#include "shell/MainDlg.h"

// The main window may be missing while the application starts or closes; the notice is then
// dropped.
void PostDiscSizeChanged() {
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && ::IsWindow(main->GetSafeHwnd()))
    main->PostMessage(WM_UPDATE_STATUS_BAR, 0, 0);
}

IMPLEMENT_DYNCREATE(CBurnOptUDF, CPropertyPage)

BEGIN_MESSAGE_MAP(CBurnOptUDF, CPropertyPage)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_UDF_SAVE_ORIGINALS, OnSaveOriginals)
ON_BN_CLICKED(IDC_UDF_SAVE_EXTRA_FILES, OnSaveExtraFiles)
ON_BN_CLICKED(IDC_UDF_ADD_EXTRA_FILES, OnAddExtraFiles)
ON_MESSAGE(WM_PREPARE_PROJECT_SAVE, OnPrepareProjectSave)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CBurnOptUDF::CBurnOptUDF() : CPropertyPage(IDD_BURN_OPT_UDF) {
  std::memset(&m_block, 0, sizeof m_block);
}

CBurnOptUDF::~CBurnOptUDF() = default;

// Each length check directly follows the exchange of its own text, because it applies to the
// control exchanged last.
void CBurnOptUDF::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UDF_ADD_EXTRA_FILES, m_btnAddExtraFiles);
  DDX_Text(pDX, IDC_UDF_VOLUME_LABEL, m_strVolumeLabel);
  DDV_MaxChars(pDX, m_strVolumeLabel, disc_rules::kVolumeLabelChars);
  DDX_Text(pDX, IDC_UDF_PUBLISHER, m_strPublisher);
  DDV_MaxChars(pDX, m_strPublisher, disc_rules::kPublisherChars);
  DDX_Text(pDX, IDC_UDF_COPYRIGHT, m_strCopyright);
  DDV_MaxChars(pDX, m_strCopyright, disc_rules::kCopyrightChars);
  DDX_Check(pDX, IDC_UDF_JOLIET, m_bJoliet);
  DDX_Check(pDX, IDC_UDF_SAVE_ORIGINALS, m_bSaveOriginals);
  DDX_Check(pDX, IDC_UDF_SAVE_EXTRA_FILES, m_bSaveExtraFiles);
}

// The base call runs the exchange that attaches m_btnAddExtraFiles, so it must come before
// LoadOptions, which enables or disables that button.
BOOL CBurnOptUDF::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_BURN_OPT_UDF);
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_TAB_PAGE));
  LoadOptions();
  return TRUE;
}

void CBurnOptUDF::LoadOptions() {
  const _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  if (options == nullptr || !::IsWindow(m_hWnd)) return;
  SetFileSystemBlock(&options->fileSystem);
}

// The block must not be null. Without a window the members still take the values, and
// GetFileSystemBlock can return them.
void CBurnOptUDF::SetFileSystemBlock(const _DISC_FILE_SYSTEM_DATA* pBlock) {
  m_block = *pBlock;
  m_strVolumeLabel = disc_rules::CutFieldText(m_block.szVolumeLabel, sizeof m_block.szVolumeLabel,
                                              disc_rules::kVolumeLabelChars);
  m_strPublisher =
      disc_rules::CutFieldText(m_block.szPublisher, sizeof m_block.szPublisher, disc_rules::kPublisherChars);
  m_strCopyright =
      disc_rules::CutFieldText(m_block.szCopyright, sizeof m_block.szCopyright, disc_rules::kCopyrightChars);
  m_bJoliet = m_block.bJoliet;
  m_bSaveOriginals = m_block.bSaveOriginals;
  m_bSaveExtraFiles = m_block.bSaveExtraFiles;
  if (!::IsWindow(m_hWnd)) return;
  m_btnAddExtraFiles.EnableWindow(m_bSaveExtraFiles != 0);
  UpdateData(FALSE);
}

// With a window the controls are read first; without one the members are used as they stand.
void CBurnOptUDF::GetFileSystemBlock(_DISC_FILE_SYSTEM_DATA* pBlock) {
  if (::IsWindow(m_hWnd)) UpdateData(TRUE);
  *pBlock = disc_rules::MakeFileSystemBlock(m_strVolumeLabel, m_strPublisher, m_strCopyright, m_bJoliet,
                                            m_bSaveOriginals, m_bSaveExtraFiles);
}

void CBurnOptUDF::SaveOptions() {
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  if (options == nullptr || !::IsWindow(m_hWnd)) return;
  _DISC_FILE_SYSTEM_DATA block;
  GetFileSystemBlock(&block);
  // Leaving the page without an edit stops here, so merely looking at it does not mark the project
  // as modified.
  if (disc_rules::SameFileSystemBlock(block, options->fileSystem)) return;
  options->fileSystem = block;
  m_block = block;
  GetProject()->Put_bDirty(TRUE);
}

void CBurnOptUDF::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPropertyPage::OnShowWindow(bShow, nStatus);
  if (bShow)
    LoadOptions();
  else
    SaveOptions();
}

// The options are stored before the notice is posted, so whoever handles it finds the new flag in
// the project.
void CBurnOptUDF::OnSaveOriginals() {
  SaveOptions();
  PostDiscSizeChanged();
}

void CBurnOptUDF::OnSaveExtraFiles() {
  // SaveOptions reads nothing when there is no options record, so the check box is read here for
  // the button state set below.
  UpdateData(TRUE);
  SaveOptions();
  PostDiscSizeChanged();
  m_btnAddExtraFiles.EnableWindow(m_bSaveExtraFiles != 0);
}

// The dialog works on its own, so only closing it with OK announces a new size.
void CBurnOptUDF::OnAddExtraFiles() {
  CExtraFilesDlg dialog(this);
  if (dialog.DoModal() == IDOK) PostDiscSizeChanged();
}

LRESULT CBurnOptUDF::OnPrepareProjectSave(WPARAM, LPARAM) {
  SaveOptions();
  return 1;
}

LRESULT CBurnOptUDF::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_BURN_OPT_UDF);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return 1;
}

void CBurnOptUDF::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSkinColor(SKIN_COLOR_TAB_PAGE));
}

// Static controls are painted with the page's own brush, which stays owned by m_brush; until that
// exists, the default handling applies.
HBRUSH CBurnOptUDF::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC && m_brush.GetSafeHandle() != nullptr) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
