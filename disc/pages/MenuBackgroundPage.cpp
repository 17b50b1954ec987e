/*
 * Edits the list of background pictures for the disc menu and the choice of the one in use. The
 * list box and the project's image array are kept row for row, so one row number serves as the
 * index in the project and in g_dvdMenu. Adding, deleting and selecting pass the new row to
 * SelectBackground, which stores both indexes and then notifies the parent window. Reload goes the
 * other way, from the project to the controls, and notifies nobody.
 */
#include "disc/pages/MenuBackgroundPage.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuPageCommon.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "modules/xml/MenuBackground.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"

namespace {
constexpr char kImageFilter[] =
    "Image Files(*.jpg;*.bmp)|*.jpg;*.bmp|\t\tjpeg (*.jpg)|*.jpg|Bitmap(*.bmp)|*.bmp||";
// Lines of refused pictures a message lists before it counts the rest.
constexpr size_t kRefusedLines = 12;

using pictavo::disc::BackgroundRefusal;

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
  // Lets go of a brush from an earlier call before the same object takes a new one.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_MENU_PAGE));
  Reload();
  return TRUE;
}

void CMenuBackgroundPage::EnableDelete(BOOL bEnable) {
  if (CWnd* button = GetDlgItem(IDC_MENU_DELETE)) button->EnableWindow(bEnable);
}

void CMenuBackgroundPage::NotifyParent() {
  // Posted, not sent, so this returns before the parent reacts. Callers store the new value first,
  // so the parent finds it when the message arrives.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_MENU_OPTIONS_CHANGED, 0, 0);
}

void CMenuBackgroundPage::Reload() {
  // Without a window there is no list to fill, and the stored index is left alone too.
  if (!::IsWindow(m_hWnd)) return;
  const CStringArray& images = *GetProject()->GetDiscMenuBackgroundImages();
  m_list.ResetContent();
  // Added in array order; a sorted list box would break the match between row and array index.
  for (INT_PTR i = 0; i < images.GetSize(); ++i) m_list.AddString(images[i]);
  // The picture the project was saved with, not merely the first.
  const int chosen =
      pictavo::disc::menu_rules::ChosenBackgroundRow(GetProject()->GetMenuImageIndex(), m_list.GetCount());
  if (chosen >= 0) m_list.SetCurSel(chosen);
  // A negative row (nothing to select) is stored as 0, so index 0 does not prove that a picture
  // exists.
  GetProject()->SetMenuImageIndex(std::max(chosen, 0));
  g_dvdMenu.SetGroupImageKeyIndex(std::max(chosen, 0));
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
  // Ends as the row of the last accepted picture. With two pictures listed and three paths of
  // which the second is refused, the others land in rows 2 and 3 and row ends at 3; it stays -1 if
  // all are refused.
  int row = -1;
  // Judged from their headers before they are listed: a picture the menu cannot draw would
  // otherwise leave the template's colours without a word.
  std::vector<std::pair<CString, CString>> refused;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    if (CString why = BackgroundRefusal(paths[i]); !why.IsEmpty()) {
      WriteLog("Menu background not added: %s: %s", paths[i].GetString(), why.GetString());
      refused.emplace_back(paths[i], std::move(why));
      continue;
    }
    images.Add(paths[i]);
    MarkMenuDirty();
    row = m_list.AddString(paths[i]);
  }
  if (!refused.empty()) {
    CString text;
    text.Format(LoadLangFormat(IDS_BACKGROUNDS_REFUSED),
                pictavo::disc::menu_rules::RefusedFilesText(refused, kRefusedLines,
                                                            LoadLangFormat(IDS_AND_MORE_FILES))
                    .GetString());
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
  }
  // Nothing was accepted, so the selection and the stored index stay as they were.
  if (row < 0) return;
  // SetCurSel sends no LBN_SELCHANGE, so OnSelChange does not run and SelectBackground has to be
  // called here.
  m_list.SetCurSel(row);
  EnableDelete(TRUE);
  SelectBackground(row);
}

void CMenuBackgroundPage::SelectBackground(int row) {
  GetProject()->SetMenuImageIndex(row);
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
  // Takes the deleted row and the count after the removal; a negative result leaves no selection,
  // stores index 0 and disables the delete button.
  const int next = pictavo::disc::menu_rules::RowAfterDelete(row, m_list.GetCount());
  if (next >= 0) m_list.SetCurSel(next);
  // The engine's index pointed into the old array: it follows the selection.
  SelectBackground(next >= 0 ? next : 0);
  EnableDelete(next >= 0);
}

void CMenuBackgroundPage::OnSelChange() {
  const int row = m_list.GetCurSel();
  if (row == LB_ERR) return;
  // Compared before SelectBackground overwrites the stored index; choosing the current row again
  // notifies the parent but does not mark the menu dirty.
  if (row != GetProject()->GetMenuImageIndex()) MarkMenuDirty();
  SelectBackground(row);
  // A listed picture may have gone or been damaged since it was added: the menu shows the
  // template's colours instead, and the user is told why.
  CString path, text;
  m_list.GetText(row, path);
  if (const CString why = BackgroundRefusal(path); !why.IsEmpty()) {
    WriteLog("Menu background cannot be shown: %s", why.GetString());
    text.Format(LoadLangFormat(IDS_BACKGROUND_NOT_SHOWN), why.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
  }
}

void CMenuBackgroundPage::OnGray() {
  UpdateData(TRUE);
  int& stored = GetProject()->GetOptionsData()->bGrayMenuImages;
  const int gray = m_bGray != 0;
  // An unchanged value neither redraws the menu nor marks it dirty.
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
  // A null brush means the shared colouring does not handle this control, and the base class
  // decides.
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
