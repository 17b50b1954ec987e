/*
 * A property page for three project options: whether the disc has a menu, whether the slideshow
 * plays after it, and the playback mode. Load copies the options into the controls, when the page
 * opens and again when a project is reloaded. Each control's handler writes its own option
 * straight back and marks the project dirty only if the value really changed. There is no apply
 * step, so the project is always the authority and the members merely mirror it.
 */
#include "disc/pages/DiscMenuNavigator.h"

#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuPageCommon.h"
#include "disc/pages/DiscMenuRules.h"
#include "modules/data/DVDProject.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/LanguageFile.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"

IMPLEMENT_DYNCREATE(CDiscMenuNavigator, CPropertyPage)

BEGIN_MESSAGE_MAP(CDiscMenuNavigator, CPropertyPage)
ON_BN_CLICKED(IDC_NAV_USE_MENU, OnUseMenu)
ON_BN_CLICKED(IDC_NAV_SLIDESHOW_AFTER_MENU, OnSlideshowAfterMenu)
ON_CBN_SELCHANGE(IDC_NAV_ACTION, OnActionChange)
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CDiscMenuNavigator::CDiscMenuNavigator() : CPropertyPage(IDD_MENU_NAVIGATOR) {}
CDiscMenuNavigator::~CDiscMenuNavigator() = default;

// The list's selection is not exchanged here: Load sets it and OnActionChange reads it.
void CDiscMenuNavigator::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NAV_USE_MENU, m_checkUseMenu);
  DDX_Control(pDX, IDC_NAV_ACTION, m_comboAction);
  DDX_Check(pDX, IDC_NAV_USE_MENU, m_bUseMenu);
  DDX_Check(pDX, IDC_NAV_SLIDESHOW_AFTER_MENU, m_bSlideshowAfterMenu);
}

BOOL CDiscMenuNavigator::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the control members; the list cannot be
  // filled before that.
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_MENU_NAVIGATOR);
  // A GDI object must be empty before a new brush is attached, so an earlier one is deleted in
  // case the page's window is created again.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_MENU_PAGE));
  // The list's entries are the template's own data; the entry index is the stored action.
  m_comboAction.ResetContent();
  // The order of the strings fixes the stored value: the entry from string 59752 has index 2 and
  // is saved as 2. The list must therefore stay unsorted, or AddString would move entries away
  // from their numbers.
  for (UINT i = 0; i < 4; ++i) m_comboAction.AddString(LoadLangString(IDS_MENU_ACTION_FIRST + i));
  Load();
  return TRUE;
}

void CDiscMenuNavigator::Load() {
  const _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  m_bUseMenu = options.bUseDVDMenu != 0;
  m_bSlideshowAfterMenu = options.bPlaySlideshowAfterMenu != 0;
  // Without a window only the two members are refreshed; the controls cannot be touched yet.
  if (!::IsWindow(m_hWnd)) return;
  // Setting the selection or the check boxes from code sends no change or click notice, so loading
  // does not run the handlers or mark the project dirty.
  m_comboAction.SetCurSel(pictavo::disc::menu_rules::NavigatorEntry(options.nPlaybackMode));
  UpdateData(FALSE);
  EnableDependents();
}

// Greying the two controls does not alter their options, so switching the menu off and on again
// brings back the earlier choices.
void CDiscMenuNavigator::EnableDependents() {
  m_comboAction.EnableWindow(m_bUseMenu);
  if (CWnd* after = GetDlgItem(IDC_NAV_SLIDESHOW_AFTER_MENU)) after->EnableWindow(m_bUseMenu);
}

void CDiscMenuNavigator::OnUseMenu() {
  UpdateData(TRUE);
  _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  // Both sides are reduced to true or false first, so a stored non-zero value other than 1 does
  // not count as a change.
  if ((options.bUseDVDMenu != 0) != (m_bUseMenu != 0)) {
    options.bUseDVDMenu = m_bUseMenu;
    GetProject()->Put_bDirty(TRUE);
  }
  EnableDependents();
}

void CDiscMenuNavigator::OnSlideshowAfterMenu() {
  UpdateData(TRUE);
  _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  if ((options.bPlaySlideshowAfterMenu != 0) != (m_bSlideshowAfterMenu != 0)) {
    options.bPlaySlideshowAfterMenu = m_bSlideshowAfterMenu;
    GetProject()->Put_bDirty(TRUE);
  }
}

void CDiscMenuNavigator::OnActionChange() {
  int action = m_comboAction.GetCurSel();
  // GetCurSel gives -1 when nothing is selected; the first entry is taken then, so a negative mode
  // is never stored.
  if (action < 0) action = 0;
  _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  if (options.nPlaybackMode != action) {
    options.nPlaybackMode = action;
    GetProject()->Put_bDirty(TRUE);
  }
}

HBRUSH CDiscMenuNavigator::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Windows sends the static colour message for check boxes and group boxes as well as labels,
  // hence the two class names. Other controls keep the default colours.
  if (nCtlColor == CTLCOLOR_STATIC && pWnd != nullptr &&
      (IsWindowClass(pWnd, "Static") || IsWindowClass(pWnd, "Button"))) {
    pDC->SetBkMode(TRANSPARENT);
    // Windows uses the returned brush after this call and does not delete it, so it must be a
    // member that lives as long as the page.
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDiscMenuNavigator::OnEraseBkgnd(CDC* pDC) {
  FillSkinBackground(this, pDC);
  // TRUE tells Windows that the background is done; the default erase would otherwise paint over
  // the skin.
  return TRUE;
}

// The options are fetched anew through GetProject, as no pointer to them is kept between calls.
LRESULT CDiscMenuNavigator::OnProjectReloaded(WPARAM, LPARAM) {
  Load();
  return 1;
}

LRESULT CDiscMenuNavigator::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_MENU_NAVIGATOR);
  Invalidate(TRUE);
  return 1;
}
