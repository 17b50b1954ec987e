#include "disc/pages/MenuBackgroundPage.h"

#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuPageCommon.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/DVDProject.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/LanguageFile.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"

namespace {
constexpr char kImageFilter[] =
    "Image Files(*.jpg;*.bmp)|*.jpg;*.bmp|\t\tjpeg (*.jpg)|*.jpg|Bitmap(*.bmp)|*.bmp||";
}  // namespace

BEGIN_MESSAGE_MAP(CMenuBackgroundPage, CPropertyPage)
ON_BN_CLICKED(IDC_MENU_ADD, OnAdd)
ON_BN_CLICKED(IDC_MENU_DELETE, OnDelete)
ON_LBN_SELCHANGE(IDC_BACKGROUND_LIST, OnSelChange)
ON_BN_CLICKED(IDC_BACKGROUND_GRAY, OnGray)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CMenuBackgroundPage::CMenuBackgroundPage() : CPropertyPage(IDD_MENU_BACKGROUND) {}
CMenuBackgroundPage::~CMenuBackgroundPage() = default;

void CMenuBackgroundPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BACKGROUND_LIST, m_list);
  DDX_Check(pDX, IDC_BACKGROUND_GRAY, m_bGray);
}

BOOL CMenuBackgroundPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_MENU_BACKGROUND);
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_MENU_PAGE));
  Reload();
  return TRUE;
}

void CMenuBackgroundPage::EnableDelete(BOOL bEnable) {
  if (CWnd* button = GetDlgItem(IDC_MENU_DELETE)) button->EnableWindow(bEnable);
}

void CMenuBackgroundPage::NotifyParent() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_MENU_OPTIONS_CHANGED, 0, 0);
}

void CMenuBackgroundPage::Reload() {
  if (!::IsWindow(m_hWnd)) return;
  const CStringArray& images = *GetProject()->GetDiscMenuBackgroundImages();
  m_list.ResetContent();
  for (INT_PTR i = 0; i < images.GetSize(); ++i) m_list.AddString(images[i]);
  if (m_list.GetCount() > 0) m_list.SetCurSel(0);
  EnableDelete(m_list.GetCount() > 0);
  m_bGray = GetProject()->GetOptionsData()->bGrayMenuImages != 0;
  UpdateData(FALSE);
}

void CMenuBackgroundPage::OnAdd() {
  CStringArray chosen;
  if (ChooseFiles(this, kImageFilter, "LastPhotoPath", chosen)) AddImages(chosen);
}

void CMenuBackgroundPage::AddImages(const CStringArray& paths) {
  if (paths.GetSize() == 0) return;
  CStringArray& images = *GetProject()->GetDiscMenuBackgroundImages();
  int row = -1;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    images.Add(paths[i]);
    MarkMenuDirty();
    row = m_list.AddString(paths[i]);
  }
  m_list.SetCurSel(row);
  EnableDelete(TRUE);
  g_dvdMenu.SetGroupImageKeyIndex(row);
  NotifyParent();
}

void CMenuBackgroundPage::OnDelete() {
  DeleteSelected();
}

void CMenuBackgroundPage::DeleteSelected() {
  const int row = m_list.GetCurSel();
  CStringArray& images = *GetProject()->GetDiscMenuBackgroundImages();
  if (row == LB_ERR) {
    EnableDelete(m_list.GetCount() > 0);
    return;
  }
  m_list.DeleteString(row);
  if (row < images.GetSize()) images.RemoveAt(row);
  MarkMenuDirty();
  const int next = pictavo::disc::menu_rules::RowAfterDelete(row, m_list.GetCount());
  if (next >= 0) m_list.SetCurSel(next);
  // The engine's index pointed into the old array: it follows the selection.
  g_dvdMenu.SetGroupImageKeyIndex(next >= 0 ? next : 0);
  NotifyParent();
  EnableDelete(next >= 0);
}

void CMenuBackgroundPage::OnSelChange() {
  const int row = m_list.GetCurSel();
  if (row == LB_ERR) return;
  g_dvdMenu.SetGroupImageKeyIndex(row);
  NotifyParent();
}

void CMenuBackgroundPage::OnGray() {
  UpdateData(TRUE);
  int& stored = GetProject()->GetOptionsData()->bGrayMenuImages;
  const int gray = m_bGray != 0;
  if (stored == gray) return;
  stored = gray;
  NotifyParent();
  MarkMenuDirty();
}

BOOL CMenuBackgroundPage::OnEraseBkgnd(CDC* pDC) {
  FillSkinBackground(this, pDC);
  return TRUE;
}

HBRUSH CMenuBackgroundPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (HBRUSH brush = OptionPageCtlColor(pDC, pWnd, nCtlColor, m_brush)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CMenuBackgroundPage::OnProjectReloaded(WPARAM, LPARAM) {
  Reload();
  return 1;
}

LRESULT CMenuBackgroundPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_MENU_BACKGROUND);
  Invalidate(TRUE);
  return 1;
}
