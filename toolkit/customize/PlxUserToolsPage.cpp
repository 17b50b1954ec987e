// The user tools page: the list of tools and the selected tool's fields.
#include "toolkit/customize/PlxUserToolsPage.h"

#include "platform/comdlg/CommonDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/res/Resources.h"
#include "toolkit/core/PlxUserTools.h"
#include "toolkit/customize/PlxCustomizeSheet.h"

namespace {

// Control ids of the page's dialog: DoDataExchange binds the controls by them and OnCommand picks
// its handler by them, so they must agree with the template.
constexpr UINT kList = 16921, kCommand = 16922, kBrowse = 16923, kArguments = 16924, kDirectory = 16925;
constexpr UINT kArgumentsMacro = 16989, kDirectoryMacro = 16997;

// Each entry's data is its tool pointer. A negative index gives null, so SelectedEntry can be
// passed in without a check.
CPlxUserTool* ToolOf(const CPlxEditableList& list, int index) {
  return index < 0 ? nullptr : reinterpret_cast<CPlxUserTool*>(list.EntryData(index));
}

}  // namespace

// ---- the list ----

void CPlxUserToolList::SelectionMoved() {
  if (!m_pParent) return;
  CPlxUserTool* tool = ToolOf(*this, SelectedEntry());
  CPlxUserToolsPage& page = *m_pParent;
  if (tool) {
    page.m_strCommand = tool->GetCommand();
    page.m_strArguments = tool->m_strArguments;
    page.m_strInitialDirectory = tool->m_strInitialDirectory;
  } else {
    page.m_strCommand.Empty();
    page.m_strArguments.Empty();
    page.m_strInitialDirectory.Empty();
  }
  // The sheet hears about the old tool while m_pSelTool still names it, and about the new one only
  // after the fields are filled and enabled.
  if (page.m_pParentSheet) page.m_pParentSheet->OnToolSelectionLeaving(page.m_pSelTool);
  page.m_pSelTool = tool;
  if (page.GetSafeHwnd()) {
    // Setting the edit texts raises EN_UPDATE, which leads to ApplyToolFields. Without the flag,
    // filling the command field would read the previous tool's arguments, still on screen, back
    // into the page and store them in the new tool.
    page.m_bFilling = TRUE;
    page.UpdateData(FALSE);
    page.m_bFilling = FALSE;
  }
  page.EnableControls();
  if (page.m_pParentSheet) page.m_pParentSheet->OnToolSelectionEntered(tool);
}

BOOL CPlxUserToolList::MayDeleteEntry(int iIndex) {
  if (CPlxUserTool* tool = ToolOf(*this, iIndex); tool && g_pUserToolsManager)
    g_pUserToolsManager->RemoveTool(tool);
  // Forgets the tool just removed, so the next SelectionMoved passes null to
  // OnToolSelectionLeaving instead of that pointer.
  if (m_pParent) m_pParent->m_pSelTool = nullptr;
  return TRUE;
}

// The row already exists when this runs, so each way of failing has to delete it again; otherwise
// the list would show an entry with no tool behind it.
void CPlxUserToolList::EntryAdded(int iIndex) {
  if (!g_pUserToolsManager) {
    DeleteEntry(iIndex);
    return;
  }
  // Each tool needs a command id of its own and both ends of the range count: ids 100 to 109 give
  // room for 10 tools, and with 10 present the next one is refused.
  const UINT capacity = g_pUserToolsManager->GetLastCmd() - g_pUserToolsManager->GetFirstCmd() + 1;
  if (static_cast<UINT>(g_pUserToolsManager->GetUserTools().GetCount()) >= capacity) {
    CString text;
    text.Format(CCheckedFormat::FromStringTable(CPlxUserToolsPage::kTooManyTools),
                static_cast<int>(capacity));
    DeleteEntry(iIndex);
    if (m_pParent) m_pParent->ShowMessage(text);
    return;
  }
  CPlxUserTool* tool = g_pUserToolsManager->CreateNewTool();
  if (!tool) {
    DeleteEntry(iIndex);
    return;
  }
  tool->m_strLabel = EntryText(iIndex);
  SetEntryData(iIndex, reinterpret_cast<DWORD_PTR>(tool));
  // The row had no tool until now, so the selection is handled again to load the new tool's fields
  // and make it m_pSelTool.
  SelectionMoved();
}

void CPlxUserToolList::EntryRenamed(int iIndex) {
  if (CPlxUserTool* tool = ToolOf(*this, iIndex)) tool->m_strLabel = EntryText(iIndex);
}

// Keeps the manager's order in step with the list, since OnInitDialog lists the tools in the
// manager's order.
void CPlxUserToolList::EntryMovedUp(int iIndex) {
  if (CPlxUserTool* tool = ToolOf(*this, iIndex); tool && g_pUserToolsManager)
    g_pUserToolsManager->MoveToolUp(tool);
}

void CPlxUserToolList::EntryMovedDown(int iIndex) {
  if (CPlxUserTool* tool = ToolOf(*this, iIndex); tool && g_pUserToolsManager)
    g_pUserToolsManager->MoveToolDown(tool);
}

// ---- the page ----

CPlxUserToolsPage::CPlxUserToolsPage() : CPropertyPage(IDD) {
  m_wndToolsList.m_pParent = this;
}

CPlxUserToolsPage::~CPlxUserToolsPage() = default;

void CPlxUserToolsPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kDirectoryMacro, m_wndInitialDirBtn);
  DDX_Control(pDX, kArgumentsMacro, m_wndArgumentsMenuBtn);
  DDX_Control(pDX, kArguments, m_wndArgumentsEdit);
  DDX_Control(pDX, kDirectory, m_wndInitialDirEdit);
  DDX_Control(pDX, kCommand, m_wndCommandEdit);
  DDX_Control(pDX, kBrowse, m_wndBrowseBtn);
  DDX_Control(pDX, kList, m_wndToolsList);
  DDX_Text(pDX, kCommand, m_strCommand);
  DDX_Text(pDX, kArguments, m_strArguments);
  DDX_Text(pDX, kDirectory, m_strInitialDirectory);
}

BOOL CPlxUserToolsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_pParentSheet = dynamic_cast<CPlxToolbarCustomize*>(GetParent());
  m_wndToolsList.CreateStandardButtons(CPlxEditableList::BUTTON_NEW | CPlxEditableList::BUTTON_DELETE |
                                       CPlxEditableList::BUTTON_UP | CPlxEditableList::BUTTON_DOWN);
  if (m_pParentSheet) m_pParentSheet->OnToolsPageInit();
  if (g_pUserToolsManager) {
    const CObList& tools = g_pUserToolsManager->GetUserTools();
    for (POSITION pos = tools.GetHeadPosition(); pos;) {
      auto* tool = static_cast<CPlxUserTool*>(tools.GetNext(pos));
      m_wndToolsList.InsertEntry(tool->m_strLabel, reinterpret_cast<DWORD_PTR>(tool), -1);
    }
    const struct {
      UINT menuId;
      CMenu& menu;
      CPlxMenuButton& button;
    } macros[] = {{g_pUserToolsManager->GetInitialDirMenuID(), m_menuInitialDir, m_wndInitialDirBtn},
                  {g_pUserToolsManager->GetArgumentsMenuID(), m_menuArguments, m_wndArgumentsMenuBtn}};
    for (const auto& m : macros) {
      // A macro button is shown only if its menu loads and has a first submenu. The CMenu objects
      // are members because the button keeps just the submenu's handle, which lasts only as long
      // as the menu that owns it.
      if (m.menuId == 0 || !m.menu.LoadMenu(m.menuId)) continue;
      CMenu* sub = m.menu.GetSubMenu(0);
      if (!sub) continue;
      m.button.ShowWindow(SW_SHOW);
      m.button.m_hMenu = sub->GetSafeHmenu();
      m.button.m_bMenuOnRight = TRUE;
    }
  }
  EnableControls();
  return TRUE;
}

void CPlxUserToolsPage::EnableControls() {
  if (!GetSafeHwnd()) return;
  const BOOL on = m_wndToolsList.SelectedEntry() >= 0;
  for (CWnd* control :
       std::initializer_list<CWnd*>{&m_wndCommandEdit, &m_wndArgumentsEdit, &m_wndInitialDirEdit,
                                    &m_wndBrowseBtn, &m_wndArgumentsMenuBtn, &m_wndInitialDirBtn})
    control->EnableWindow(on);
}

// Stores the fields in the selected tool as the user types. Returns at once while the page itself
// is filling the fields, and with no tool selected it empties them, so stray text is not kept.
void CPlxUserToolsPage::ApplyToolFields() {
  if (!GetSafeHwnd() || m_bFilling) return;
  UpdateData(TRUE);
  CPlxUserTool* tool = ToolOf(m_wndToolsList, m_wndToolsList.SelectedEntry());
  if (tool) {
    tool->SetCommand(m_strCommand);
    tool->m_strArguments = m_strArguments;
    tool->m_strInitialDirectory = m_strInitialDirectory;
  } else {
    m_strCommand.Empty();
    m_strArguments.Empty();
    m_strInitialDirectory.Empty();
    m_bFilling = TRUE;
    UpdateData(FALSE);
    m_bFilling = FALSE;
  }
  EnableControls();
}

CString CPlxUserToolsPage::ChooseCommandFile() {
  // The const references keep a temporary string alive until the dialog has closed. Empty strings
  // are passed on as null, meaning no default extension or filter.
  const CString& ext = g_pUserToolsManager ? g_pUserToolsManager->GetDefExt() : CString();
  const CString& filter = g_pUserToolsManager ? g_pUserToolsManager->GetFilter() : CString();
  CFileDialog dialog(TRUE, ext.IsEmpty() ? nullptr : static_cast<LPCTSTR>(ext), nullptr,
                     OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     filter.IsEmpty() ? nullptr : static_cast<LPCTSTR>(filter), this);
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

void CPlxUserToolsPage::OnBrowseCommand() {
  const CString path = ChooseCommandFile();
  if (path.IsEmpty()) return;
  m_strCommand = path;
  // The path is put on screen with updates ignored, then applied once by ApplyToolFields, which
  // reads all three fields back and stores them in the tool. A cancelled dialog gives an empty
  // path and changes nothing.
  m_bFilling = TRUE;
  UpdateData(FALSE);
  m_bFilling = FALSE;
  ApplyToolFields();
}

// The chosen command id doubles as the id of the string to insert; 0 means nothing was chosen. The
// cast through unsigned char keeps codes above 127 positive: byte 0xE9 is sent as 233, not as a
// sign-extended value.
void CPlxUserToolsPage::SendMacro(CPlxMenuButton& button, CEdit& edit) {
  if (button.m_nMenuResult == 0) return;
  CString text;
  if (!text.LoadString(button.m_nMenuResult)) return;
  // Typed into the field at the caret, as the user would; the field's update applies it.
  for (int i = 0; i < text.GetLength(); ++i)
    edit.SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(text[i])));
}

void CPlxUserToolsPage::OnArgumentsMacro() {
  SendMacro(m_wndArgumentsMenuBtn, m_wndArgumentsEdit);
}

void CPlxUserToolsPage::OnDirectoryMacro() {
  SendMacro(m_wndInitialDirBtn, m_wndInitialDirEdit);
}

// Applies the fields once more before the base class closes the page.
void CPlxUserToolsPage::OnOK() {
  ApplyToolFields();
  CPropertyPage::OnOK();
}

// Returning FALSE keeps this page active when the sheet rejects the tools. The manager's list can
// be checked as it stands because edits were stored while they were typed.
BOOL CPlxUserToolsPage::OnKillActive() {
  if (m_pParentSheet && g_pUserToolsManager &&
      !m_pParentSheet->ValidateTools(g_pUserToolsManager->GetUserTools()))
    return FALSE;
  return CPropertyPage::OnKillActive();
}

void CPlxUserToolsPage::ShowMessage(const CString& text) {
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

BOOL CPlxUserToolsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kBrowse:
        OnBrowseCommand();
        return TRUE;
      case kArgumentsMacro:
        OnArgumentsMacro();
        return TRUE;
      case kDirectoryMacro:
        OnDirectoryMacro();
        return TRUE;
    }
  }
  // EN_UPDATE comes for typed text, for characters sent by SendMacro and for texts the page sets
  // itself; m_bFilling makes ApplyToolFields skip the last kind.
  if (code == EN_UPDATE && (id == kCommand || id == kArguments || id == kDirectory)) {
    ApplyToolFields();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
