/*
 * Lets the user edit the project's extra files in a list box that serves as the working copy.
 * OnInitDialog fills it from the project, and the add and remove handlers change only the list
 * box, then bring the buttons and the total into line with it. Nothing reaches the project before
 * OnOK, which first checks the folder name and then stores the folder and the list. Leaving by
 * Cancel therefore needs no undo.
 */
#include "disc/pages/ExtraFilesDlg.h"

#include <vector>

#include "disc/pages/DiscOptionRules.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Path.h"
#include "platform/mfc/DataExchange.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ListedLines.h"
#include "services/UIHelpers.h"

namespace {

constexpr DWORD kFileNameBuffer = 1u << 20;  // a thousand long names
constexpr const char* kAllFilesFilter = "All Files(*.*)|*.*||";

}  // namespace

BEGIN_MESSAGE_MAP(CExtraFilesDlg, CDialog)
ON_BN_CLICKED(IDC_EXTRA_FILES_ADD, OnAdd)
ON_BN_CLICKED(IDC_EXTRA_FILES_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_EXTRA_FILES_REMOVE_ALL, OnRemoveAll)
ON_LBN_SELCHANGE(IDC_EXTRA_FILES_LIST, OnSelchangeList)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CExtraFilesDlg::CExtraFilesDlg(CWnd* pParent) : CDialog(IDD_EXTRA_FILES, pParent) {}

void CExtraFilesDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXTRA_FILES_REMOVE_ALL, m_btnRemoveAll);
  DDX_Control(pDX, IDC_EXTRA_FILES_REMOVE, m_btnRemove);
  DDX_Control(pDX, IDC_EXTRA_FILES_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_EXTRA_FILES_LIST, m_listFiles);
  DDX_Text(pDX, IDC_EXTRA_FILES_FOLDER, m_strFolder);
  DDX_Text(pDX, IDC_EXTRA_FILES_TOTAL, m_strTotal);
}

BOOL CExtraFilesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_EXTRA_FILES);
  CDVDProject* project = GetProject();
  m_strFolder = disc_rules::ExtraFilesFolderOrDefault(project->GetExtraFilesFolder());
  const CStringArray& files = *project->GetExtraFilesArray();
  for (INT_PTR i = 0; i < files.GetSize(); ++i) m_listFiles.AddString(files[i]);
  UpdateData(FALSE);
  m_btnRemove.EnableWindow(FALSE);
  m_btnRemoveAll.EnableWindow(m_listFiles.GetCount() > 0);
  // Comes after UpdateData(FALSE), which has just written the still empty m_strTotal into the same
  // control.
  UpdateTotal();
  return TRUE;
}

void CExtraFilesDlg::ListedPaths(CStringArray& paths) {
  paths.RemoveAll();
  for (int i = 0; i < m_listFiles.GetCount(); ++i) {
    CString line;
    m_listFiles.GetText(i, line);
    paths.Add(line);
  }
}

void CExtraFilesDlg::UpdateTotal() {
  CStringArray paths;
  ListedPaths(paths);
  m_strTotal =
      disc_rules::ExtraFilesTotalText(static_cast<int>(paths.GetSize()), disc_rules::TotalFileSize(paths));
  // Written to this one control, because UpdateData(FALSE) would also put the old m_strFolder over
  // a folder name the user is typing.
  SetDlgItemText(IDC_EXTRA_FILES_TOTAL, m_strTotal);
}

int CExtraFilesDlg::AddFiles(const CStringArray& paths) {
  int added = 0;
  // Stays -1 when every path is refused, and the selection and buttons are then left as they were.
  int last = -1;
  std::vector<std::string> refused;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    if (!disc_rules::FitsPathField(paths[i])) {
      WriteLog("Extra file not added, its path is too long for the disc: %s", paths[i].GetString());
      refused.emplace_back(paths[i].GetString());
      continue;
    }
    last = m_listFiles.AddString(paths[i]);
    ++added;
  }
  if (last >= 0) {
    m_listFiles.SetCurSel(last);
    m_btnRemove.EnableWindow(TRUE);
    m_btnRemoveAll.EnableWindow(TRUE);
  }
  UpdateTotal();
  if (!refused.empty()) {
    // A long list names the first paths and counts the rest, so that the box fits the screen.
    std::string listed = "\n" + pictavo::ListedLines(refused);
    // Takes the last character off the list. The newline put in front guarantees that there is one
    // to take.
    listed.pop_back();
    CString text;
    text.Format(LoadLangFormat(IDS_EXTRA_FILE_PATH_TOO_LONG), listed.c_str());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, IDS_EXTRA_FILE_PATH_TOO_LONG);
  }
  return added;
}

void CExtraFilesDlg::OnAdd() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                     kAllFilesFilter, this, GetOpenFileNameSize());
  // Replaces the dialog's own name buffer to make room for a large multiple selection. It must
  // outlive the GetNextPathName loop as well as DoModal, since the loop reads the names out of it.
  std::vector<char> names(kFileNameBuffer, '\0');
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kFileNameBuffer;
  if (dialog.DoModal() == IDOK) {
    CStringArray chosen;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) chosen.Add(dialog.GetNextPathName(pos));
    AddFiles(chosen);
    return;
  }
  // Reached on a plain cancel as well as on a failure of the file dialog; the buffer size is
  // passed along for the explanation.
  ExplainFileDialogEnd(this, kFileNameBuffer);
  UpdateTotal();
}

void CExtraFilesDlg::OnRemove() {
  const int selected = m_listFiles.GetCurSel();
  if (selected != LB_ERR) m_listFiles.DeleteString(selected);
  const int count = m_listFiles.GetCount();
  // The last line is selected whichever one was removed: with three lines left, index 2. Repeated
  // clicks on Remove thus go on from the end of the list.
  if (count > 0) m_listFiles.SetCurSel(count - 1);
  m_btnRemove.EnableWindow(count > 0 && m_listFiles.GetCurSel() != LB_ERR);
  m_btnRemoveAll.EnableWindow(count > 0);
  UpdateTotal();
}

void CExtraFilesDlg::OnRemoveAll() {
  m_listFiles.ResetContent();
  m_btnRemove.EnableWindow(FALSE);
  m_btnRemoveAll.EnableWindow(FALSE);
  UpdateTotal();
}

void CExtraFilesDlg::OnSelchangeList() {
  m_btnRemove.EnableWindow(m_listFiles.GetCurSel() != LB_ERR);
}

void CExtraFilesDlg::OnOK() {
  UpdateData(TRUE);
  // An empty folder name is accepted as long as no files are listed.
  if (m_strFolder.IsEmpty() && m_listFiles.GetCount() > 0) {
    AfxMessageBox(LoadLangString(IDS_EXTRA_FOLDER_EMPTY), MB_OK, IDS_EXTRA_FOLDER_EMPTY);
    GotoDlgCtrl(GetDlgItem(IDC_EXTRA_FILES_FOLDER));
    return;
  }
  if (disc_rules::IsReservedFolderName(m_strFolder)) {
    CString text;
    text.Format(LoadLangFormat(IDS_EXTRA_FOLDER_RESERVED), m_strFolder.GetString());
    AfxMessageBox(text, MB_OK, IDS_EXTRA_FOLDER_RESERVED);
    GotoDlgCtrl(GetDlgItem(IDC_EXTRA_FILES_FOLDER));
    return;
  }
  CDVDProject* project = GetProject();
  // A name that SamePath takes as equal leaves the stored folder and the modified mark alone.
  if (!pictavo::path::SamePath(m_strFolder.View(), project->GetExtraFilesFolder().View())) {
    project->SetExtraFilesFolder(m_strFolder);
    project->Put_bDirty(TRUE);
  }
  CStringArray before;
  CStringArray* files = project->GetExtraFilesArray();
  // The old list is copied first, because ListedPaths empties and refills the project's own array
  // through the pointer. Without the copy there would be nothing to compare with.
  before.Copy(*files);
  ListedPaths(*files);
  if (disc_rules::ExtraFilesChanged(before, *files)) project->Put_bDirty(TRUE);
  // Follows the refill, so that the project's size is worked out from the new list.
  project->UpdateExtraFilesSize();
  CDialog::OnOK();
}

LRESULT CExtraFilesDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_EXTRA_FILES);
  // The total is a sentence in the user's language, so it is built again. The folder and the paths
  // need no translation.
  UpdateTotal();
  return 1;
}
