/*
 * Sorts the entries of the transition list into two list boxes, a subset and the rest, and turns
 * the subset into a list of names. Each row carries its entry's index as item data, so the row
 * text is only for display and EntryOf leads back to the entry. OnInitDialog fills both boxes, and
 * the button and double-click handlers move rows through MoveSelected and MoveAll, which refresh
 * the OK button. OnOK hands over to CollectSubset, which rebuilds m_arrSubset and, depending on
 * m_nMode and m_bDefault, writes it to the settings and to CDVDImage.
 */
#include "editing/RandomTransitionDlg.h"

#include <algorithm>
#include <vector>

#include "modules/data/DVDImage.h"
#include "platform/user/MessageBox.h"
#include "services/AppSettings.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/SkinMinor.h"
#include "services/TransitionList.h"

#define IDS_EMPTY_SUBSET_ALBUM 258
#define IDS_EMPTY_SUBSET_DEFAULT 259

namespace {

constexpr int kRowHeight = 34;
// The OK button's text where the dialog picks transitions for the photos at hand.
constexpr UINT IDS_RANDOM_TRANSITION_OK = 63603;
constexpr char kCaption[] = "Talvane Pictavo";

// The entry a row's item data names: the index modulo the list's count.
_tagTransitionEntry* EntryOf(DWORD_PTR data) {
  CTransitionEntryArray* transitions = GetTransitionList();
  const int count = static_cast<int>(transitions->GetSize());
  // An empty list would make the modulo below divide by zero, so callers get null and must test
  // for it.
  if (count == 0) return nullptr;
  const int index = static_cast<int>(data);
  // The second modulo brings negative values into range: with 10 entries, -1 gives (-1 + 10) % 10
  // = 9, and 12 gives 2.
  return transitions->GetAt(((index % count) + count) % count);
}

CString RowText(CListBox& list, int row) {
  CString text;
  list.GetText(row, text);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRandomTransitionDlg, CDialog)
ON_LBN_SELCHANGE(IDC_RANDOM_SUBSET_LIST, OnSelChangeSubset)
ON_LBN_SELCHANGE(IDC_RANDOM_UNSELECTED_LIST, OnSelChangeUnselected)
ON_LBN_DBLCLK(IDC_RANDOM_UNSELECTED_LIST, OnAdd)
ON_LBN_DBLCLK(IDC_RANDOM_SUBSET_LIST, OnRemove)
ON_BN_CLICKED(IDC_RANDOM_ADD, OnAdd)
ON_BN_CLICKED(IDC_RANDOM_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_RANDOM_ADD_ALL, OnAddAll)
ON_BN_CLICKED(IDC_RANDOM_REMOVE_ALL, OnRemoveAll)
END_MESSAGE_MAP()

CRandomTransitionDlg::CRandomTransitionDlg(int nMode, CWnd* pParent)
    : CDialog(IDD_RANDOM_TRANSITION, pParent),
      m_listSubset(GetTransitionList()),
      m_listUnselected(GetTransitionList()),
      m_preview(&m_clrPreview, 0),
      m_nMode(nMode) {}

CRandomTransitionDlg::~CRandomTransitionDlg() = default;

void CRandomTransitionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SLIDE_DIALOG_BANNER, m_banner);
  DDX_Control(pDX, IDC_RANDOM_SUBSET_LIST, m_listSubset);
  DDX_Control(pDX, IDC_RANDOM_UNSELECTED_LIST, m_listUnselected);
  DDX_Check(pDX, IDC_RANDOM_DEFAULT, m_bDefault);
}

BOOL CRandomTransitionDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the list members to their windows, so it has
  // to come before any row is inserted.
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_RANDOM_TRANSITION);
  const CTransitionSettings& settings = GetAppSettings()->Transition;
  const CStringArray& subset = m_bShowGiven ? m_arrShown : settings.TransitionName;
  CTransitionEntryArray* transitions = GetTransitionList();
  for (int i = 0; i < transitions->GetSize(); ++i) {
    const CString& name = transitions->GetAt(i)->strName;
    bool inSubset = false;
    // A given subset counts even when it is empty: no name matches and every transition lands in
    // the unselected list. Only an empty stored subset reaches the default rule below.
    if (m_bShowGiven || subset.GetSize() > 0) {
      for (int n = 0; n < subset.GetSize() && !inSubset; ++n) inSubset = subset[n].CompareNoCase(name) == 0;
    } else {
      // Nothing saved yet: every transition but the first (none) unless an empty subset was chosen.
      inSubset = !settings.EmptySubsetIsValid && i != 0;
    }
    CListBox& list = inSubset ? static_cast<CListBox&>(m_listSubset) : m_listUnselected;
    InsertRow(list, list.GetCount(), TransitionShownName(name), static_cast<DWORD_PTR>(i));
  }
  m_listSubset.SetCurSel(m_listSubset.GetCount() > 0 ? 0 : -1);
  m_listUnselected.SetCurSel(m_listUnselected.GetCount() > 0 ? 0 : -1);
  m_preview.SubclassDlgItem(IDC_TRANSITION_PREVIEW, this);
  if (m_nMode == 1) {
    SetDlgItemText(IDOK, LoadLangString(IDS_RANDOM_TRANSITION_OK, "Ok"));
    if (CWnd* check = GetDlgItem(IDC_RANDOM_DEFAULT)) check->ShowWindow(SW_HIDE);
  }
  // Set after the base class has done its first exchange, so the UpdateData below is what puts the
  // check mark in the box.
  m_bDefault = 1;
  UpdateData(FALSE);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(4));
  // Until this point PlaySelected returns at once, so nothing is previewed while the lists are
  // being filled.
  m_bInitializing = FALSE;
  UpdateOkButton();
  return TRUE;
}

void CRandomTransitionDlg::InsertRow(CListBox& list, int nAt, const CString& text, DWORD_PTR data) {
  const int row = list.InsertString(nAt, text);
  // A negative result is the list box's error code, not a row, and must not be used as an index.
  if (row < 0) return;
  list.SetItemData(row, data);
  list.SetItemHeight(row, kRowHeight);
}

void CRandomTransitionDlg::PlaySelected(CListBox& list) {
  if (m_bInitializing) return;
  const int row = list.GetCurSel();
  if (row < 0) return;
  if (_tagTransitionEntry* entry = EntryOf(list.GetItemData(row)))
    m_preview.PlayTransition(entry->pfnFactory);
}

void CRandomTransitionDlg::OnSelChangeSubset() {
  PlaySelected(m_listSubset);
}

void CRandomTransitionDlg::OnSelChangeUnselected() {
  PlaySelected(m_listUnselected);
}

void CRandomTransitionDlg::MoveSelected(CListBox& from, CListBox& to) {
  const int row = from.GetCurSel();
  if (row < 0) return;
  // Text and item data are read before the delete, because afterwards the same index names the
  // following row or none.
  const CString text = RowText(from, row);
  const DWORD_PTR data = from.GetItemData(row);
  from.DeleteString(row);
  const int left = from.GetCount();
  // The selection stays at the same position so that repeated moves walk down the list: with 5
  // rows, removing row 1 selects the new row 1, and removing row 4 selects min(4, 3) = 3.
  from.SetCurSel(left == 0 ? -1 : std::min(row, left - 1));
  InsertRow(to, 0, text, data);
  to.SetCurSel(0);
  UpdateOkButton();
}

void CRandomTransitionDlg::MoveAll(CListBox& from, CListBox& to) {
  LockWindowUpdate();
  // Going from the last row up while inserting at 0 keeps the order: A, B, C moved above X gives C
  // X, then B C X, then A B C X. The source is cleared only after the loop, so its indexes hold
  // throughout.
  for (int row = from.GetCount() - 1; row >= 0; --row)
    InsertRow(to, 0, RowText(from, row), from.GetItemData(row));
  from.ResetContent();
  to.SetCurSel(to.GetCount() > 0 ? 0 : -1);
  UnlockWindowUpdate();
  UpdateOkButton();
}

void CRandomTransitionDlg::OnAdd() {
  MoveSelected(m_listUnselected, m_listSubset);
}

void CRandomTransitionDlg::OnRemove() {
  MoveSelected(m_listSubset, m_listUnselected);
}

void CRandomTransitionDlg::OnAddAll() {
  MoveAll(m_listUnselected, m_listSubset);
}

void CRandomTransitionDlg::OnRemoveAll() {
  MoveAll(m_listSubset, m_listUnselected);
}

void CRandomTransitionDlg::UpdateOkButton() {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_listSubset.GetCount() > 0);
}

int CRandomTransitionDlg::CollectSubset() {
  // Brings m_bDefault up to date from the check box; both the question and the storing below
  // depend on it.
  UpdateData(TRUE);
  m_arrSubset.RemoveAll();
  for (int row = 0; row < m_listSubset.GetCount(); ++row)
    if (_tagTransitionEntry* entry = EntryOf(m_listSubset.GetItemData(row))) m_arrSubset.Add(entry->strName);

  if (m_arrSubset.GetSize() == 0) {
    // Defaults mode asks about an empty subset regardless of the check box, album mode only when
    // the subset would become the default. Otherwise the empty subset is accepted without a
    // question.
    UINT question = 0;
    if (m_nMode == 1)
      question = IDS_EMPTY_SUBSET_DEFAULT;
    else if (m_bDefault)
      question = IDS_EMPTY_SUBSET_ALBUM;
    if (question != 0 &&
        ::MessageBox(m_hWnd, LoadLangString(question), kCaption, MB_YESNO | MB_ICONQUESTION) == IDNO)
      return 0;
  }

  // Random choices walk the subset in transition-list order.
  std::vector<unsigned> ids;
  for (int i = 0; i < m_arrSubset.GetSize(); ++i)
    ids.push_back(static_cast<unsigned>(CDVDImage::GetTransID(m_arrSubset[i], 0)));
  // Sorting the ids replaces the order in which rows were moved: ids 7, 2, 5 become 2, 5, 7 and
  // are then turned back into names. A negative id, cast to unsigned, is huge and fails the range
  // test below.
  std::sort(ids.begin(), ids.end());
  CTransitionEntryArray* transitions = GetTransitionList();
  m_arrSubset.RemoveAll();
  for (unsigned id : ids)
    if (id < static_cast<unsigned>(transitions->GetSize()))
      m_arrSubset.Add(transitions->GetAt(static_cast<int>(id))->strName);

  if (m_nMode != 0 || !m_bDefault) return 1;
  CTransitionSettings& settings = GetAppSettings()->Transition;
  settings.TransitionName.Copy(m_arrSubset);
  // Makes an empty stored subset a real choice: without this flag OnInitDialog would show every
  // transition but the first as selected.
  settings.EmptySubsetIsValid = 1;
  settings.SaveTransitionSubset();
  CDVDImage::SetTransitionSubset(m_arrSubset);
  CDVDImage::SetEmptyTransitionSubsetIsValid(1);
  return 1;
}

void CRandomTransitionDlg::OnOK() {
  // Answering No to the empty-subset question closes the dialog as cancelled, so the caller of
  // DoModal does not see IDOK.
  if (CollectSubset() == 0)
    CDialog::OnCancel();
  else
    CDialog::OnOK();
}
