/*
 * Runs the two-page options window, in which the list selection, the visible page and the banner
 * title follow one index: 0 for the general page, 1 for the album defaults. OnInitDialog fills the
 * list and the title array, creates the pages and shows the first one; later changes from the
 * list, the keyboard or a failed check in OnOK go through ShowPage. The index is not stored:
 * GetShownPage reads it back from the visibility of the page windows.
 */
#include "shell/OptionsDlg.h"

#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"

namespace {

// Category names and page titles, in page order; the language file's dictionary translates them.
struct Category {
  const char* name;
  const char* title;
};
// The position here is also the page number of ShowPage, the index into m_arrTitles and the item
// data of the list, so a new order must be matched there.
const Category kCategories[] = {{"General", "Gerneral options"}, {"Album Default", "Album Default Options"}};

constexpr int kCategoryListWidth = 104;

}  // namespace

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
ON_LBN_SELCHANGE(IDC_OPTIONS_CATEGORIES, OnSelChangeCategory)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

COptionsDlg::COptionsDlg(CWnd* pParent) : CDialog(IDD_OPTIONS, pParent) {}

void COptionsDlg::FillCategories() {
  // ResetContent drops the selection, so it is kept here; on the first call it is -1 and nothing
  // is restored.
  const int selected = m_categories.GetCurSel();
  m_categories.ResetContent();
  // Emptied along with the list: a language change runs this again, and titles merely appended
  // would leave the old language at 0 and 1.
  m_arrTitles.RemoveAll();
  for (int i = 0; i < 2; ++i) {
    const int item = m_categories.AddString(TranslateDictionaryWord(kCategories[i].name));
    // The list's DrawItem takes this number as the index of the icon.
    m_categories.SetItemData(item, static_cast<DWORD_PTR>(i));
    m_arrTitles.Add(TranslateDictionaryWord(kCategories[i].title));
  }
  if (selected >= 0) m_categories.SetCurSel(selected);
}

BOOL COptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_banner.SubclassDlgItem(IDC_OPTIONS_BANNER, this);
  m_categories.SubclassDlgItem(IDC_OPTIONS_CATEGORIES, this);
  TranslateDialog(m_hWnd, IDD_OPTIONS);
  m_categories.LoadImages();
  FillCategories();
  CRect list;
  m_categories.GetWindowRect(&list);
  m_categories.SetWindowPos(nullptr, 0, 0, kCategoryListWidth, list.Height(), SWP_NOMOVE | SWP_NOZORDER);
  CreatePages();
  // SetCurSel sends no LBN_SELCHANGE, so the page needs its own call. FillCategories and
  // CreatePages come before it because ShowPage uses the titles and the page windows.
  ShowPage(0);
  m_categories.SetCurSel(0);
  return TRUE;
}

void COptionsDlg::CreatePages() {
  m_albumPage.Create(IDD_ALBUM_DEFAULT_OPTIONS, this);
  m_generalPage.Create(IDD_GENERAL_OPTIONS, this);
  CWnd* area = GetDlgItem(IDC_OPTIONS_PAGE_AREA);
  if (area == nullptr) return;
  CRect place;
  // The rectangle goes through screen coordinates into the dialog's own, which SetWindowPos
  // expects for a child window.
  area->GetClientRect(&place);
  area->ClientToScreen(&place);
  ScreenToClient(&place);
  for (CWnd* page : {static_cast<CWnd*>(&m_albumPage), static_cast<CWnd*>(&m_generalPage)})
    page->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void COptionsDlg::ShowPage(int n) {
  m_generalPage.ShowWindow(SW_HIDE);
  m_albumPage.ShowWindow(SW_HIDE);
  if (n != 0 && n != 1) return;
  (n == 0 ? static_cast<CWnd&>(m_generalPage) : static_cast<CWnd&>(m_albumPage)).ShowWindow(SW_SHOW);
  m_banner.SetTitle(m_arrTitles[n]);
}

// A window counts as visible only while its parents are too, so this gives -1 as long as the
// dialog itself is hidden.
int COptionsDlg::GetShownPage() const {
  if (m_generalPage.IsWindowVisible()) return 0;
  if (m_albumPage.IsWindowVisible()) return 1;
  return -1;
}

void COptionsDlg::OnSelChangeCategory() {
  const int selected = m_categories.GetCurSel();
  if (selected < 0) return;
  ShowPage(selected);
}

BOOL COptionsDlg::PreTranslateMessage(MSG* pMsg) {
  // With no control focused the keys come as system keys; Alt held means a menu key, not ours.
  const bool key =
      pMsg->message == WM_KEYDOWN || (pMsg->message == WM_SYSKEYDOWN && ::GetKeyState(VK_MENU) >= 0);
  if (key && ::GetKeyState(VK_CONTROL) < 0) {
    int step = 0;
    if (pMsg->wParam == VK_TAB) step = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    if (pMsg->wParam == VK_NEXT) step = 1;
    if (pMsg->wParam == VK_PRIOR) step = -1;
    const int count = m_categories.GetCount();
    if (step != 0 && count > 0) {
      const int shown = GetShownPage();
      // Adding count keeps the sum from going negative: from page 0 a step of -1 gives (0 - 1 + 2)
      // % 2 = 1, and from page 1 a step of 1 gives 3 - 1 = 2, 2 % 2 = 0.
      const int next = ((shown < 0 ? 0 : shown) + step + count) % count;
      m_categories.SetCurSel(next);
      ShowPage(next);
      // The focus stays on the list when it was there; otherwise it would be left on a hidden page.
      if (::GetFocus() != m_categories.m_hWnd) {
        CWnd& page = next == 0 ? static_cast<CWnd&>(m_generalPage) : static_cast<CWnd&>(m_albumPage);
        if (HWND first = ::GetNextDlgTabItem(page.m_hWnd, nullptr, FALSE))
          SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
      }
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void COptionsDlg::OnOK() {
  // Both pages are checked before either stores anything, so a value the user must correct
  // never leaves half of the options written.
  for (int page : {0, 1}) {
    CDialog& dialog = page == 0 ? static_cast<CDialog&>(m_generalPage) : static_cast<CDialog&>(m_albumPage);
    // UpdateData returns FALSE when a field fails its check; that page is brought forward so the
    // user sees the field, and the dialog stays open.
    if (!dialog.UpdateData(TRUE)) {
      ShowPage(page);
      m_categories.SetCurSel(page);
      return;
    }
  }
  m_generalPage.OnOK();
  m_albumPage.OnOK();
  TellUnsavedSettings();
  EndDialog(IDOK);
}

LRESULT COptionsDlg::OnLanguageChanged(WPARAM wParam, LPARAM lParam) {
  TranslateDialog(m_hWnd, IDD_OPTIONS);
  FillCategories();
  // Read after FillCategories, which has just rebuilt the titles in the new language.
  const int shown = GetShownPage();
  if (shown >= 0) m_banner.SetTitle(m_arrTitles[shown]);
  m_categories.Invalidate();
  for (CWnd* page : {static_cast<CWnd*>(&m_generalPage), static_cast<CWnd*>(&m_albumPage)})
    if (::IsWindow(page->GetSafeHwnd())) page->SendMessage(WM_LANGUAGE_CHANGED, wParam, lParam);
  return 0;
}
