/*
 * Moves recording choices between the page's controls, the project's options record and the
 * application's recorder settings. Showing the page loads the options into members and then
 * controls; hiding it, or preparing a project save, reads them back the other way. Copies left in
 * their box and changes of driver or Video-CD mode are stored at once. Engine changes go into the
 * settings first and are then posted to the parent, whose handler can call ReloadEngineChoice to
 * bring the page into line. The speed is held as an index into a list that depends on the disc
 * format, so that list must be filled before an index is shown.
 */
#include "disc/pages/BurnOptRecorder.h"

#include "controls/NumberBox.h"
#include "disc/engines/DiscJobState.h"
#include "disc/pages/DiscOptionRules.h"
#include "modules/burn/BurnEngine.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/UpDown.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"
#include "shell/MainDlg.h"

namespace {

// The position of a text in these lists is the value that is stored, so reordering them would
// change the meaning of saved options and settings.
const char* const kDriverModes[] = {"Auto Detected", "Windows Native", "ASPI Driver"};
const char* const kVCDModes[] = {"Auto Detected", "Generic MMC", "Generic RAW"};
const char* const kEngines[] = {"Integrated Burning Engine", "Talvane Burning Engine "};

// Emptying the box first keeps a second call from doubling the entries. A control that isn't there
// is skipped.
void FillCombo(CWnd* combo, const char* const* items, int count) {
  if (combo == nullptr) return;
  combo->SendMessage(CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

}  // namespace

IMPLEMENT_DYNCREATE(CBurnOptRecorder, CPropertyPage)

BEGIN_MESSAGE_MAP(CBurnOptRecorder, CPropertyPage)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_SHOWWINDOW()
ON_CBN_SELCHANGE(IDC_REC_SPEED, OnSelchangeSpeed)
ON_EN_CHANGE(IDC_REC_COPIES, OnCopiesChanged)
ON_EN_KILLFOCUS(IDC_REC_COPIES, OnCopiesLeft)
ON_CBN_SELCHANGE(IDC_REC_VCD_MODE, OnSelchangeVCDMode)
ON_CBN_SELCHANGE(IDC_REC_DRIVER_MODE, OnSelchangeDriverMode)
ON_BN_CLICKED(IDC_REC_INTERNAL_ENGINE, OnInternalEngine)
ON_CBN_SELCHANGE(IDC_REC_ENGINE_CHOICE, OnSelchangeEngineChoice)
ON_MESSAGE(WM_PREPARE_PROJECT_SAVE, OnPrepareProjectSave)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CBurnOptRecorder::CBurnOptRecorder() : CPropertyPage(IDD_BURN_OPT_RECORDER) {}

CBurnOptRecorder::~CBurnOptRecorder() = default;

// Runs in both directions: UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE)
// shows the members. The simulate and write radios are not part of it; LoadOptions and SaveOptions
// handle them directly.
void CBurnOptRecorder::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REC_SPEED, m_comboSpeed);
  DDX_CBIndex(pDX, IDC_REC_SPEED, m_nSpeedIndex);
  // The copies box is read as a number box: an emptied or half-typed box keeps the last value
  // instead of stopping every exchange with a message.
  if (pDX->m_bSaveAndValidate)
    HoldNumberBox(this, IDC_REC_COPIES, 1, disc_rules::kMaxCopies, m_nCopies, FALSE);
  else
    SetDlgItemInt(IDC_REC_COPIES, static_cast<UINT>(m_nCopies), FALSE);
  DDX_CBIndex(pDX, IDC_REC_DRIVER_MODE, m_nDriverMode);
  DDX_Check(pDX, IDC_REC_BURN_PROOF, m_bBurnProof);
  DDX_Check(pDX, IDC_REC_SHUTDOWN, m_bShutdown);
  DDX_CBIndex(pDX, IDC_REC_VCD_MODE, m_nVCDMode);
  DDX_Check(pDX, IDC_REC_INTERNAL_ENGINE, m_bInternalEngine);
  DDX_CBIndex(pDX, IDC_REC_ENGINE_CHOICE, m_nEngineChoice);
}

void CBurnOptRecorder::FillLists() {
  FillCombo(GetDlgItem(IDC_REC_DRIVER_MODE), kDriverModes, 3);
  FillCombo(GetDlgItem(IDC_REC_VCD_MODE), kVCDModes, 3);
  FillCombo(GetDlgItem(IDC_REC_ENGINE_CHOICE), kEngines, 2);
}

// The fixed lists are filled before the base call because that call runs the first exchange, and
// an index can only be selected once its entry exists. The same exchange attaches m_comboSpeed,
// which LoadOptions needs to fill the speed list.
BOOL CBurnOptRecorder::OnInitDialog() {
  FillLists();
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_BURN_OPT_RECORDER);
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_TAB_PAGE));
  SendDlgItemMessage(IDC_REC_COPIES_SPIN, UDM_SETRANGE32, 1, disc_rules::kMaxCopies);
  m_bInternalEngine = g_bNeroEngineInUse ? 0 : 1;
  m_nEngineChoice = GetAppSettings()->Recorder.nTalvaneBurningEngine;
  // LoadOptions returns early without an options record, so the engine values are shown here
  // first.
  UpdateData(FALSE);
  LoadOptions();
  return TRUE;
}

// Sets only the member. Emptying the box also clears its selection, so the caller must follow with
// UpdateData(FALSE) to show the index.
void CBurnOptRecorder::FillSpeedList(int nStoredIndex) {
  const disc_rules::SpeedList list = disc_rules::SpeedListFor(GetProject()->GetOutputDiscFormat());
  m_comboSpeed.ResetContent();
  for (int i = 0; i < list.count; ++i) m_comboSpeed.AddString(list.entries[i]);
  m_nSpeedIndex = disc_rules::SpeedIndexToShow(list, nStoredIndex);
}

// Members are set first and shown by one exchange at the end, after the speed list has its
// entries. The engine check and engine choice are not project options and keep their values.
void CBurnOptRecorder::LoadOptions() {
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  if (options == nullptr || !::IsWindow(m_hWnd)) return;
  m_bBurnProof = options->bBurnProof;
  m_nDriverMode = options->nDriverMode;
  m_bShutdown = options->bShutdownWhenDone;
  m_nVCDMode = options->nVCDBurningMode;
  // The corrected count goes back into the record too, so the record and the box agree even if the
  // page is never saved.
  options->nCopies = disc_rules::CopiesToStore(options->nCopies);
  m_nCopies = options->nCopies;
  const bool simulate = disc_rules::ShowsSimulate(options->nSimulateWriting);
  CheckDlgButton(IDC_REC_SIMULATE, simulate ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_REC_WRITE, simulate ? BST_UNCHECKED : BST_CHECKED);
  // Every show loads from the options: the speed the user chose stays until they change it.
  FillSpeedList(options->nSpeedIndex);
  UpdateData(FALSE);
}

// Reads the controls first, so the record receives what is on screen and not what the members held
// since the last exchange. Without a window or a record nothing is read or stored.
void CBurnOptRecorder::SaveOptions() {
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  if (options == nullptr || !::IsWindow(m_hWnd)) return;
  UpdateData(TRUE);
  options->nSpeedIndex = m_nSpeedIndex;
  options->bBurnProof = m_bBurnProof;
  options->bShutdownWhenDone = m_bShutdown;
  options->nDriverMode = m_nDriverMode;
  options->nVCDBurningMode = m_nVCDMode;
  m_nCopies = disc_rules::CopiesToStore(m_nCopies);
  options->nCopies = m_nCopies;
  // The box shows the copies that will be burned, not a figure past its range.
  if (GetDlgItemInt(IDC_REC_COPIES, nullptr, FALSE) != static_cast<UINT>(m_nCopies))
    SetDlgItemInt(IDC_REC_COPIES, static_cast<UINT>(m_nCopies), FALSE);
  // The stored flag means "write", so it is the reverse of the simulate radio: checked gives 0,
  // unchecked gives 1.
  options->nSimulateWriting = IsDlgButtonChecked(IDC_REC_SIMULATE) == BST_CHECKED ? 0 : 1;
}

// An index of -1 asks for the list's default, used after a format change or when there is no
// record to take a speed from.
void CBurnOptRecorder::RefillSpeedList(BOOL bFormatChanged) {
  if (!::IsWindow(m_hWnd)) return;
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  FillSpeedList(bFormatChanged || options == nullptr ? -1 : options->nSpeedIndex);
  UpdateData(FALSE);
  // The index shown may differ from the stored one, so it is written back to keep the record in
  // step with the new list.
  if (options != nullptr) options->nSpeedIndex = m_nSpeedIndex;
}

void CBurnOptRecorder::EnableEngineControls(BOOL bEnable) {
  for (int id : {IDC_REC_ENGINE_CHOICE, IDC_REC_DRIVER_MODE, IDC_REC_DRIVER_MODE_LABEL})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bEnable);
}

// The member is set even before the window exists; only the controls need the window.
void CBurnOptRecorder::SyncEngineControls() {
  m_bInternalEngine = g_bNeroEngineInUse ? 0 : 1;
  if (!::IsWindow(m_hWnd)) return;
  UpdateData(FALSE);
  EnableEngineControls(!g_bNeroEngineInUse);
}

// Nothing in this class enables the check box again, so the choice stays fixed for the life of the
// window.
void CBurnOptRecorder::ForceInternalEngine() {
  m_bInternalEngine = 1;
  if (!::IsWindow(m_hWnd)) return;
  CheckDlgButton(IDC_REC_INTERNAL_ENGINE, BST_CHECKED);
  if (CWnd* check = GetDlgItem(IDC_REC_INTERNAL_ENGINE)) check->EnableWindow(FALSE);
}

// The driver mode comes from the settings here, whereas LoadOptions takes it from the project;
// SaveRecorderSection writes both.
void CBurnOptRecorder::ReloadEngineChoice() {
  const CRecorderSettings& recorder = GetAppSettings()->Recorder;
  m_bInternalEngine = g_bNeroEngineInUse ? 0 : 1;
  m_nEngineChoice = recorder.nTalvaneBurningEngine;
  m_nDriverMode = recorder.DriverMode;
  if (!::IsWindow(m_hWnd)) return;
  EnableEngineControls(m_bInternalEngine != 0);
  UpdateData(FALSE);
}

// Posted, not sent, so the handler that made the change finishes before the parent acts on it.
void CBurnOptRecorder::PostEngineChanged() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_BURN_ENGINE_CHANGED, 0, 0);
}

// SaveOptions comes first because its exchange refreshes the members copied into the settings
// below.
void CBurnOptRecorder::SaveRecorderSection() {
  SaveOptions();
  CRecorderSettings& recorder = GetAppSettings()->Recorder;
  recorder.CDWritingMode = m_nVCDMode;
  recorder.DriverMode = m_nDriverMode;
  recorder.Save();
}

void CBurnOptRecorder::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPropertyPage::OnShowWindow(bShow, nStatus);
  if (bShow)
    LoadOptions();
  else
    SaveOptions();
}

// The engine is given the list index, not a speed figure. With no active engine the choice just
// waits in the member for SaveOptions.
void CBurnOptRecorder::OnSelchangeSpeed() {
  UpdateData(TRUE);
  if (g_pActiveBurnEngine != nullptr) g_pActiveBurnEngine->SetCDWriteSpeed(m_nSpeedIndex);
}

// Past the top the box shows the copies that will be burned at once; left emptied or at 0 it
// shows the last value.
void CBurnOptRecorder::OnCopiesChanged() {
  HoldNumberBox(this, IDC_REC_COPIES, 1, disc_rules::kMaxCopies, m_nCopies, FALSE);
}

// Stores the count as soon as the box loses the focus, without waiting for the page to be hidden.
void CBurnOptRecorder::OnCopiesLeft() {
  HoldNumberBox(this, IDC_REC_COPIES, 1, disc_rules::kMaxCopies, m_nCopies, TRUE);
  if (_PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData()) options->nCopies = m_nCopies;
}

// The exchange here is needed although SaveOptions has its own: without an options record
// SaveOptions returns before reading, and the settings would get the old mode.
void CBurnOptRecorder::OnSelchangeVCDMode() {
  UpdateData(TRUE);
  SaveRecorderSection();
}

// The settings are saved before the message is posted, because ReloadEngineChoice reads the driver
// mode back from them.
void CBurnOptRecorder::OnSelchangeDriverMode() {
  UpdateData(TRUE);
  SaveRecorderSection();
  PostEngineChanged();
}

// Records the wish and adjusts the dependent controls; g_bNeroEngineInUse is not changed here.
// ReloadEngineChoice later sets the check box from that flag, so it may differ from what was
// clicked.
void CBurnOptRecorder::OnInternalEngine() {
  UpdateData(TRUE);
  CRecorderSettings& recorder = GetAppSettings()->Recorder;
  recorder.bInterBurningEngine = m_bInternalEngine;
  recorder.Save();
  EnableEngineControls(m_bInternalEngine != 0);
  PostEngineChanged();
}

void CBurnOptRecorder::OnSelchangeEngineChoice() {
  UpdateData(TRUE);
  // Kept for the burn page's restart of the engines, which writes the section.
  GetAppSettings()->Recorder.nTalvaneBurningEngine = m_nEngineChoice;
  PostEngineChanged();
}

LRESULT CBurnOptRecorder::OnPrepareProjectSave(WPARAM, LPARAM) {
  SaveOptions();
  return 1;
}

LRESULT CBurnOptRecorder::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_BURN_OPT_RECORDER);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return 1;
}

void CBurnOptRecorder::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSkinColor(SKIN_COLOR_TAB_PAGE));
}

// The page keeps ownership of the brush it returns, so m_brush must outlive the painting.
// Transparent text lets the page colour show behind labels; other control types get the default
// handling.
HBRUSH CBurnOptRecorder::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC && m_brush.GetSafeHandle() != nullptr) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
