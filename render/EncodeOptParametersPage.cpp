/*
 * Runs the page where the user picks an output profile, edits its options and sets the output
 * folder and the anti-flicker choice. Picking a profile resets it and rebuilds the property list,
 * where each row and its option point at each other; an edit comes back as a registered message,
 * is checked and then stored in the option. The folder goes from the edit box through
 * CommitOutputFolder to the profile manager and, if usable, to the settings. Before an output,
 * OnApplyOutputProfile ends any open edit, commits the folder and answers whether something was
 * refused.
 */
#include "render/EncodeOptParametersPage.h"

#include <cstring>
#include <vector>

#include "controls/FolderBrowseDlg.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/ProjectOptions.h"
#include "modules/log/Log.h"
#include "platform/com/OleAuto.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/shellapi/ShellExecute.h"
#include "render/OutputPageRules.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"
#include "toolkit/core/PlxProp.h"
#include "toolkit/core/PlxPropList.h"

namespace {

const UINT kPropertyChanged = PlxPropertyChangedMessage();
// Options 0 to 3 of a profile form the video group and 4 to 7 the audio group.
constexpr int kOptionsPerGroup = 4;
constexpr DWORD kPropListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;  // 0x50810000

// The profile whose options the page edits: the Blu-ray output has none in this program.
CAVOutputProfile* EditedProfile() {
  if (GetProject()->GetEmOutputType() == DVD_OUTPUT_BLURAY) return nullptr;
  return CDVDProject::GetAVOutputProfileManager()->Get_pActiveAVOutputProfile();
}

// A BSTR is converted directly; another type goes through VariantChangeType first. A value that
// cannot be turned into text gives an empty string.
CString VariantText(const VARIANT& value) {
  if (value.vt == VT_BSTR) return CString(pictavo::com::BstrToUtf8(value.bstrVal).c_str());
  VARIANT text;
  VariantInit(&text);
  CString result;
  if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
    result = pictavo::com::BstrToUtf8(text.bstrVal).c_str();
  VariantClear(&text);
  return result;
}

// The property shows `text` again (a refused value's predecessor, or a value as it is kept).
void ShowOptionValue(CPlxProp& prop, const CString& text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = pictavo::com::AllocBstr(text.View());
  prop.SetValue(value);
  // Frees the BSTR allocated above.
  VariantClear(&value);
}

}  // namespace

IMPLEMENT_DYNCREATE(CEncodeOptParametersPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CEncodeOptParametersPage, CPropertyPage)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_OUTPUT_FOLDER_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_OUTPUT_FOLDER_OPEN, OnOpenFolder)
ON_EN_KILLFOCUS(IDC_OUTPUT_FOLDER, OnKillFocusOutputFolder)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_ANTI_FLICKER, OnAntiFlicker)
ON_CBN_SELCHANGE(IDC_PROFILE_LIST, OnSelchangeProfile)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(WM_REFILL_OUTPUT_PROFILES, OnProfileGroupChanged)
ON_MESSAGE(WM_APPLY_OUTPUT_PROFILE, OnApplyOutputProfile)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_REGISTERED_MESSAGE(kPropertyChanged, OnPropertyChanged)
END_MESSAGE_MAP()

CEncodeOptParametersPage::CEncodeOptParametersPage() : CPropertyPage(IDD_ENCODE_OPT_PARAMETERS) {}

// Defaulted here, where CPlxPropList is a complete type, as deleting the list through its
// unique_ptr needs.
CEncodeOptParametersPage::~CEncodeOptParametersPage() = default;

void CEncodeOptParametersPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROFILE_LIST, m_profileList);
  DDX_Control(pDX, IDC_PARAMETERS_FRAME, m_parametersFrame);
  DDX_Text(pDX, IDC_OUTPUT_FOLDER, m_strOutputFolder);
  DDX_Check(pDX, IDC_ANTI_FLICKER, m_nAntiFlicker);
}

BOOL CEncodeOptParametersPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ENCODE_OPT_PARAMETERS);
  m_brBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_TAB_PAGE));

  // Set before OnProfileGroupChanged below selects the active profile. When that is this same
  // profile, OnSelchangeProfile returns early and does not reset it, which is why the property
  // list is built by its own call first.
  m_pCurrentProfile = EditedProfile();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  // A remembered folder wins over the manager's own path and is pushed into the manager. In both
  // branches the committed folder starts equal to the shown one, so leaving the box untouched does
  // not count as a change.
  const CString& stored = GetAppSettings()->AVOutputProfile.OutputFolder;
  if (!stored.IsEmpty()) {
    m_strOutputFolder = stored;
    m_strCommittedFolder = stored;
    manager->Set_strOutputPath(stored);
  } else {
    m_strOutputFolder = manager->Get_strOutputPath();
    m_strCommittedFolder = m_strOutputFolder;
  }
  m_nAntiFlicker = GetProject()->GetOptionsData()->bAntiFlicker;

  // The frame control is only a placeholder from the dialog template: its rectangle, in client
  // coordinates, becomes the property list's, and it is hidden.
  CRect frame;
  m_parametersFrame.GetWindowRect(&frame);
  ScreenToClient(&frame);
  m_parametersFrame.ShowWindow(SW_HIDE);
  m_pPropList = std::make_unique<CPlxPropList>();
  m_pPropList->Create(kPropListStyle, frame, this, IDC_PARAMETERS_LIST);

  RebuildPropList();
  OnProfileGroupChanged();
  UpdateData(FALSE);
  return TRUE;
}

// Does nothing until the list window exists. With no current profile the list is left empty.
void CEncodeOptParametersPage::RebuildPropList() {
  if (m_pPropList == nullptr || m_pPropList->GetSafeHwnd() == nullptr) return;
  m_pPropList->RemoveAll();
  m_pPropList->EnableHeaderCtrl(FALSE, "Property", "Name");
  m_pPropList->SetGroupBackgroundLook(FALSE);
  m_pPropList->SetAlphabeticMode(FALSE);
  m_pPropList->m_bLiveDivider = TRUE;
  if (m_pCurrentProfile != nullptr) {
    AddOptionGroup(m_pCurrentProfile, 0, IDS_VIDEO_OPTIONS, false);
    AddOptionGroup(m_pCurrentProfile, kOptionsPerGroup, IDS_AUDIO_OPTIONS, true);
  }
  CRect rect;
  m_pPropList->GetWindowRect(&rect);
  ScreenToClient(&rect);
  InvalidateRect(&rect);
}

// Builds one caption with a row for each shown option among the four from nFirst on; nFirst 4
// covers options 4 to 7. Missing options and those without AVOPT_SHOWN are skipped.
void CEncodeOptParametersPage::AddOptionGroup(CAVOutputProfile* pProfile, int nFirst, UINT nCaption,
                                              bool bAudio) {
  auto group = std::make_unique<CPlxProp>(LoadLangString(nCaption), 0, FALSE);
  bool any = false;
  for (int i = nFirst; i < nFirst + kOptionsPerGroup; ++i) {
    _AV_OUTPUT_OPTION* option = pProfile->GetOption(i);
    if (option == nullptr || (option->dwFlags & AVOPT_SHOWN) == 0) continue;
    const CString name = TranslateDictionaryWord(option->strName);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = pictavo::com::AllocBstr(option->strValue.View());
    // An empty valid-characters text of an audio option is handed on as one blank.
    CString validChars = bAudio && option->strValidChars.IsEmpty() ? CString(" ") : option->strValidChars;
    // A box that takes a decimal point takes a comma too: "29,97" is never silently typed as
    // 2997. It is read as the user's decimal separator, or refused in words where it is none.
    if (validChars.Find('.') >= 0 && validChars.Find(',') < 0) validChars += ',';
    auto* prop = new CPlxProp(name, value, name, reinterpret_cast<DWORD_PTR>(option), option->strEditMask,
                              option->strEditTemplate, validChars);
    VariantClear(&value);
    for (int c = 0; c < option->arrChoices.GetSize(); ++c) prop->AddOption(option->arrChoices[c], TRUE);
    if (option->dwFlags & AVOPT_READONLY) prop->Enable(FALSE);
    prop->m_bAllowEdit = (option->dwFlags & AVOPT_TYPING) != 0 ? AVOPT_TYPING : 0;
    // OnPropertyChanged finds the option of an edited row by this pointer, so it must be set anew
    // whenever the rows are rebuilt.
    option->pProperty = prop;
    group->AddSubItem(prop);
    any = true;
  }
  // The list takes the group over from the unique_ptr. A group without rows is not added and is
  // deleted on return.
  if (any) m_pPropList->AddProperty(group.release(), TRUE, TRUE);
}

void CEncodeOptParametersPage::EnableProfileControls(BOOL bEnable) {
  for (int id : {IDC_OUTPUT_FOLDER_LABEL, IDC_OUTPUT_FOLDER, IDC_OUTPUT_FOLDER_BROWSE, IDC_OUTPUT_FOLDER_OPEN,
                 IDC_PROFILE_LABEL, IDC_PROFILE_LIST})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bEnable);
}

// Refills the profile list from the active group. The entries carry raw profile pointers, which
// OnSelchangeProfile reads back, so the list must be refilled when the group changes.
LRESULT CEncodeOptParametersPage::OnProfileGroupChanged(WPARAM, LPARAM) {
  m_profileList.ResetContent();
  if (GetProject()->GetEmOutputType() == DVD_OUTPUT_BLURAY) return 1;  // no Blu-ray profile here
  CAVOutputProfileGroup* group = CDVDProject::GetAVOutputProfileManager()->Get_pActiveProfileGroup();
  if (group == nullptr) return 1;
  const CAVOutputProfile* active = group->Get_pActiveAVOutputProfile();
  // Stays -1 when the group's active profile is not among its entries; then nothing is selected
  // and the current profile is kept.
  int activeEntry = -1;
  for (int i = 0; i < group->Get_nProfileCount(); ++i) {
    CAVOutputProfile* profile = group->Get_pProfileArray(i);
    if (profile == nullptr) continue;
    const int entry = m_profileList.AddString(profile->Get_strFormatDescLong());
    m_profileList.SetItemDataPtr(entry, profile);
    if (profile == active) activeEntry = entry;
  }
  EnableProfileControls(TRUE);
  if (activeEntry >= 0) {
    m_profileList.SetCurSel(activeEntry);
    // A combo box sends no CBN_SELCHANGE for SetCurSel, so the handler is called directly.
    OnSelchangeProfile();
  }
  return 1;
}

void CEncodeOptParametersPage::OnSelchangeProfile() {
  const int entry = m_profileList.GetCurSel();
  if (entry < 0) return;
  auto* profile = static_cast<CAVOutputProfile*>(m_profileList.GetItemDataPtr(entry));
  // Choosing the current profile again must not reach Reset below, nor rebuild the rows.
  if (profile == nullptr || profile == m_pCurrentProfile) return;
  m_pCurrentProfile = profile;
  if (GetProject()->GetEmOutputType() != DVD_OUTPUT_BLURAY) {
    if (CAVOutputProfileGroup* group = CDVDProject::GetAVOutputProfileManager()->Get_pActiveProfileGroup())
      group->Set_pActiveAVOutputProfile(profile);
    profile->Reset();
  }
  // Comes after Reset, so the rows are built from the option values that Reset leaves.
  if (m_pPropList != nullptr && m_pPropList->GetSafeHwnd() != nullptr) RebuildPropList();
}

// Takes an edited row's value into its option. lParam carries the row as a CObject pointer, and
// its class is checked before the cast. A refused value skips TakeOptionText, so option->strValue
// still holds the old text to show again.
LRESULT CEncodeOptParametersPage::OnPropertyChanged(WPARAM, LPARAM lParam) {
  CAVOutputProfile* profile = EditedProfile();
  auto* changed = reinterpret_cast<CObject*>(lParam);
  if (profile == nullptr || changed == nullptr || !changed->IsKindOf(RUNTIME_CLASS(CPlxProp))) return 1;
  auto* prop = static_cast<CPlxProp*>(changed);
  for (int i = 0; i < AVOPT_COUNT; ++i) {
    _AV_OUTPUT_OPTION* option = profile->GetOption(i);
    if (option == nullptr || (option->dwFlags & AVOPT_SHOWN) == 0 || option->pProperty != prop) continue;
    CString typed = VariantText(prop->GetValue());
    // Only a changed size is checked. Case does not count as a change: "720X480" over a stored
    // "720x480" skips the check and goes on to TakeOptionText.
    if (i == AVOPT_VIDEO_SIZE && typed.CompareNoCase(option->strValue) != 0) {
      typed.Trim();
      if (const CString problem = output_page::VideoSizeProblem(typed, profile->Get_strVideoCodenc());
          !problem.IsEmpty()) {
        // The size stays what it was, shown again, and an output waiting on this edit does not start.
        WriteLog("%s", problem.GetString());
        // OnApplyOutputProfile reads this flag after ending the open edit, and then answers FALSE.
        m_bOptionRefused = TRUE;
        ShowOptionValue(*prop, option->strValue);
        MessageBoxText(problem, MB_OK | MB_ICONWARNING);
        continue;
      }
    }
    if (i == AVOPT_VIDEO_FRAMERATE && typed.CompareNoCase(option->strValue) != 0) {
      CString rate;
      // On success rate holds the text to keep. Where the comma is the user's decimal separator,
      // "29,97" becomes "29.97"; that differs from the typed text, so the row is rewritten before
      // the option takes it.
      if (const CString problem =
              output_page::FrameRateProblem(typed, pictavo::UserDecimalSeparator(), &rate);
          !problem.IsEmpty()) {
        // The rate stays what it was, shown again: the video is never made at another rate
        // than the one shown.
        WriteLog("%s", problem.GetString());
        m_bOptionRefused = TRUE;
        ShowOptionValue(*prop, option->strValue);
        MessageBoxText(problem, MB_OK | MB_ICONWARNING);
        continue;
      }
      // Kept with a point, as every locale reads it; shown as kept.
      if (rate != typed) ShowOptionValue(*prop, rate);
      typed = rate;
    }
    output_page::TakeOptionText(*option, typed);
  }
  return 1;
}

// Reads the page's fields, ends an edit still open in the property list so that its value is
// checked now, then commits the folder. CommitOutputFolder returns 1 on every path, so the result
// does not tell whether the folder is usable; CommitOutputFolderForOutput finds that out.
BOOL CEncodeOptParametersPage::SaveOutputFolder() {
  UpdateData(TRUE);
  if (m_pPropList != nullptr && m_pPropList->GetSafeHwnd() != nullptr) {
    m_pPropList->EndEditItem(TRUE);
    m_pPropList->SetCurSel(nullptr, TRUE);
  }
  return CommitOutputFolder(TRUE);
}

void CEncodeOptParametersPage::OnKillFocusOutputFolder() {
  // A typed folder is kept when the user moves on, not only when a video is made.
  GetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
  CommitOutputFolder(FALSE);
}

void CEncodeOptParametersPage::OnDestroy() {
  // The program may end while the folder box still has the focus.
  if (CWnd* edit = GetDlgItem(IDC_OUTPUT_FOLDER); edit != nullptr && edit->GetSafeHwnd() != nullptr) {
    // Must run before the base handler. A parent gets WM_DESTROY ahead of its children, so the
    // edit box can still be read here.
    GetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
    CommitOutputFolder(FALSE);
  }
  CPropertyPage::OnDestroy();
}

// Tidies the folder text and hands it to the manager. A blank box falls back to the manager's
// current path, so clearing it restores the old folder.
BOOL CEncodeOptParametersPage::CommitOutputFolder(BOOL bMakeFolder) {
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  CString text = m_strOutputFolder;
  text.Trim();
  if (text.IsEmpty()) text = manager->Get_strOutputPath();
  text = SanitizedPath(text, '_', TRUE);
  m_strOutputFolder = text;
  // The manager's path is compared as well as the last committed one, so a path set there by other
  // code is replaced by the one in the box.
  if (pictavo::path::SamePath(text.View(), m_strCommittedFolder.View()) &&
      pictavo::path::SamePath(text.View(), manager->Get_strOutputPath().View())) {
    if (bMakeFolder) CDVDProject::CreateAllDirectories(text);
    ShowOutputFolder();
    return 1;
  }
  // Recorded before the folder is tested: an unusable folder still becomes the manager's path for
  // this session, and only the saved setting keeps the earlier one.
  m_strCommittedFolder = text;
  manager->Set_strOutputPath(text);
  ShowOutputFolder();
  // A folder that cannot take files is refused when the output starts; it is not remembered for
  // the next start, which keeps the last good one.
  const CString problem = output_page::OutputFolderProblem(text);
  if (!problem.IsEmpty()) {
    WriteLog("The output folder %s is not remembered: %s", text.GetString(), problem.GetString());
    return 1;
  }
  CAVOutputProfileSettings& settings = GetAppSettings()->AVOutputProfile;
  settings.OutputFolder = manager->Get_strOutputPath();
  settings.Save();
  return 1;
}

void CEncodeOptParametersPage::ShowOutputFolder() {
  CString shown;
  GetDlgItemText(IDC_OUTPUT_FOLDER, shown);
  // Setting an edit box's text moves its caret to the start, so an unchanged box is left alone.
  if (shown != m_strOutputFolder) SetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
}

// Tests the folder the output will really use, which OutputFolderOf derives from the output type,
// the temporary path, the output path and the group's folder name. The typed folder is saved first
// so that the manager's path is current. On a refusal the user gets the reason and the focus
// returns to the box.
BOOL CEncodeOptParametersPage::CommitOutputFolderForOutput() {
  SaveOutputFolder();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  const CAVOutputProfileGroup* group = manager->Get_pActiveProfileGroup();
  const CString folder = output_page::OutputFolderOf(
      GetProject()->GetEmOutputType(), GetProject()->Get_strTempFilePath(), manager->Get_strOutputPath(),
      group != nullptr ? group->Get_strGroupFolderName().GetString() : nullptr);
  const CString problem = output_page::OutputFolderProblem(folder);
  if (problem.IsEmpty()) return TRUE;
  WriteErrorLog("The output folder %s is not usable: %s", folder.GetString(), problem.GetString());
  CString text;
  text.Format(LoadLangFormat(IDS_OUTPUT_FOLDER_UNUSABLE), folder.GetString(), problem.GetString());
  MessageBoxText(text, MB_OK | MB_ICONERROR);
  if (CWnd* edit = GetDlgItem(IDC_OUTPUT_FOLDER)) edit->SetFocus();
  return FALSE;
}

LRESULT CEncodeOptParametersPage::OnApplyOutputProfile(WPARAM, LPARAM) {
  // Cleared first, so only a refusal during this commit counts. One from an earlier edit does not
  // block the output, as that option kept its old value.
  m_bOptionRefused = FALSE;
  const BOOL committed = CommitOutputFolderForOutput();
  return committed && !m_bOptionRefused;
}

void CEncodeOptParametersPage::OnBrowse() {
  // Commits what was typed, so the dialog opens at that folder and a cancel keeps it.
  SaveOutputFolder();
  CFolderBrowseDlg dlg(m_strOutputFolder, 0, this);
  if (dlg.DoModal() != IDOK) return;
  m_strOutputFolder = dlg.GetFolderPath();
  // The chosen folder must reach the box before SaveOutputFolder, whose UpdateData(TRUE) would
  // otherwise read the old text back over it.
  UpdateData(FALSE);
  SaveOutputFolder();
}

void CEncodeOptParametersPage::OnOpenFolder() {
  // Saved first so that the folder opened is the one now in the box.
  SaveOutputFolder();
  ShellOpenFolder(m_strOutputFolder);
}

void CEncodeOptParametersPage::OnAntiFlicker() {
  UpdateData(TRUE);
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  // Only a real change marks the project's encodes dirty.
  if (m_nAntiFlicker == options->bAntiFlicker) return;
  options->bAntiFlicker = m_nAntiFlicker;
  GetProject()->SetAllEncodeDirty();
}

LRESULT CEncodeOptParametersPage::OnProjectReloaded(WPARAM, LPARAM) {
  // The page outlives the project: the box shows the choice of the project now in hand, which is
  // the one its videos are made with. Only the box: a folder being typed is left alone.
  m_nAntiFlicker = GetProject()->GetOptionsData()->bAntiFlicker != 0 ? 1 : 0;
  // CheckDlgButton sends no BN_CLICKED, so showing the loaded choice does not run OnAntiFlicker or
  // mark anything dirty.
  CheckDlgButton(IDC_ANTI_FLICKER, m_nAntiFlicker != 0 ? BST_CHECKED : BST_UNCHECKED);
  return 1;
}

LRESULT CEncodeOptParametersPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_ENCODE_OPT_PARAMETERS);
  Invalidate();
  // Row names and captions are translated when the rows are made, so a new language needs new
  // rows.
  RebuildPropList();
  return 1;
}

void CEncodeOptParametersPage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSkinColor(SKIN_COLOR_TAB_PAGE));
}

// Labels and check boxes are drawn transparently over the same colour OnPaint fills with. The page
// keeps the returned brush as a member because Windows uses it after this call returns.
HBRUSH CEncodeOptParametersPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC) return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}
