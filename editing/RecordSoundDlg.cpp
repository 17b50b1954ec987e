/*
 * Records sound into WAV files through the static calls of CRecordSound and sets input and volumes
 * through short-lived CAudioMixer objects made for the chosen device. OnStartRecording settles the
 * file name, raises m_bRecording and starts the timer that shows the elapsed time. OnStopRecording
 * ends a recording for the Stop button, for a failed start and for closing the dialog, and adds to
 * the results only what Stop_Record reports as recorded. UpdateData copies all exchanged fields at
 * once, so handlers read the controls before they change a member and write back.
 */
#include "editing/RecordSoundDlg.h"

#include <atomic>

#include "disc/engines/SysCommandHandler.h"
#include "editing/RecordSoundNames.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "modules/sound/AudioMixer.h"
#include "modules/sound/RecordSound.h"
#include "platform/comctl/Trackbar.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Time.h"
#include "services/ARRegistry.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/LossQuestion.h"
#include "services/SkinMinor.h"

#define IDS_FILE_EXISTS_OVERWRITE 233

namespace {

constexpr char kWaveFilter[] = "Microsoft Wave File(*.wav)|*.wav||";
constexpr char kRecordSoundPath[] = "RecordSoundPath";

// Timer messages can nest while a message box of a handler runs; one flag for the process.
std::atomic<bool> g_inRecordTimer{false};

bool FileExists(const CString& path) {
  CFileStatus status{};
  return Zorv_CFileGetStatus(path, status, 0) != FALSE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordSoundDlg, CDialog)
ON_CBN_SELCHANGE(IDC_RECORD_DEVICES, OnDeviceChanged)
ON_LBN_SELCHANGE(IDC_RECORD_INPUTS, OnInputChanged)
ON_WM_HSCROLL()
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(IDC_RECORD_START, OnStartRecording)
ON_BN_CLICKED(IDC_RECORD_STOP, OnStopRecording)
ON_BN_CLICKED(IDC_RECORD_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CRecordSoundDlg::CRecordSoundDlg(CWnd* pParent) : CDialog(IDD_RECORD_SOUND, pParent) {}

CRecordSoundDlg::~CRecordSoundDlg() {
  // Covers a dialog destroyed while still recording; it calls the recorder directly because
  // OnStopRecording works on the dialog's controls.
  if (m_bRecording) CRecordSound::Stop_Record();
}

void CRecordSoundDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RECORD_BANNER, m_banner);
  DDX_Control(pDX, IDC_RECORD_OUTPUT, m_editOutput);
  DDX_Control(pDX, IDC_RECORD_TIME, m_staticTime);
  DDX_Control(pDX, IDC_RECORD_RECORDING_VOLUME, m_sliderRecording);
  DDX_Control(pDX, IDC_RECORD_PLAYBACK_VOLUME, m_sliderPlayback);
  DDX_Control(pDX, IDC_RECORD_INPUTS, m_listInputs);
  DDX_Control(pDX, IDC_RECORD_DEVICES, m_comboDevices);
  DDX_CBIndex(pDX, IDC_RECORD_DEVICES, m_nDevice);
  DDX_LBIndex(pDX, IDC_RECORD_INPUTS, m_nInput);
  DDX_Text(pDX, IDC_RECORD_TIME, m_strTime);
  DDX_Text(pDX, IDC_RECORD_OUTPUT, m_strOutput);
}

CString CRecordSoundDlg::TempBase() const {
  CDVDProject* project = GetProject();
  // Without a project the base is empty, and record_names then yields the relative folder
  // "Audio/".
  return project != nullptr ? project->Get_strTempFilePathBase() : CString();
}

BOOL CRecordSoundDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_RECORD_SOUND);
  CAudioMixer mixer;
  FillMixerControls(mixer);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(6));
  const CString folder = record_names::DefaultFolder(ReadGeneralString(kRecordSoundPath), TempBase());
  m_strOutput = record_names::AutomaticName(folder);
  UpdateData(FALSE);
  // 9 points at 96 dots per inch is 9 * 96 / 72 = 12 pixels; the minus sign asks for character
  // height rather than cell height. The font is a member because the controls keep only its handle
  // and it must outlive them.
  m_fontBold.CreateFont(-MulDiv(9, 96, 72), 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                        "Ms Sans Serif");
  m_staticTime.SetFont(&m_fontBold);
  if (CWnd* label = GetDlgItem(IDC_RECORD_TIME_LABEL)) label->SetFont(&m_fontBold);
  EnableControls(FALSE);
  return TRUE;
}

void CRecordSoundDlg::FillMixerControls(CAudioMixer& mixer) {
  m_comboDevices.ResetContent();
  m_listInputs.ResetContent();
  // The index starts at -1, and a combo box without a selection also gives -1; both become the
  // first device.
  if (m_nDevice < 0) m_nDevice = 0;
  CStringArray names;
  m_bHasDevice = CAudioMixer::GetAudioRecordDevicesName(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_comboDevices.AddString(names[i]);
  CStringArray inputs;
  mixer.GetInputSourceName(inputs);
  for (INT_PTR i = 0; i < inputs.GetSize(); ++i) m_listInputs.AddString(inputs[i]);
  m_nInput = mixer.GetCurrentInputSource();
  m_sliderRecording.SetRange(0, 100);
  m_sliderPlayback.SetRange(0, 100);
  // The mixer's fraction becomes a slider position from 0 to 100, and adding 0.5 rounds it: 0.756
  // gives 76.1, cut to 76, where plain truncation would give 75.
  m_sliderRecording.SetPos(static_cast<int>(mixer.GetInputVolume() * 100.0f + 0.5f));
  m_sliderPlayback.SetPos(static_cast<int>(mixer.GetPCMOutputVolume() * 100.0f + 0.5f));
  m_strTime = "00:00:00.000";
  if (CWnd* note = GetDlgItem(IDC_RECORD_NO_DEVICE)) note->ShowWindow(m_bHasDevice ? SW_HIDE : SW_SHOW);
  // Comes after the lists are filled, since a selection index needs its row to exist. It also
  // rewrites the output box from m_strOutput, so a caller must have read the typed name first, as
  // OnDeviceChanged does.
  UpdateData(FALSE);
}

void CRecordSoundDlg::EnableControls(BOOL bRecording) {
  const auto enable = [this](int id, BOOL on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  };
  // Device choice and Start need both a device and no running recording, while the file name can
  // be edited without a device. Stop is the only control here enabled during a recording.
  enable(IDC_RECORD_DEVICES, !bRecording && m_bHasDevice);
  enable(IDC_RECORD_START, !bRecording && m_bHasDevice);
  enable(IDC_RECORD_OUTPUT, !bRecording);
  enable(IDC_RECORD_BROWSE, !bRecording);
  enable(IDC_RECORD_STOP, bRecording);
}

void CRecordSoundDlg::OnDeviceChanged() {
  UpdateData(TRUE);
  if (m_nDevice < 0) m_nDevice = 0;
  CString name;
  if (m_nDevice < m_comboDevices.GetCount()) m_comboDevices.GetLBText(m_nDevice, name);
  CAudioMixer mixer(name);
  FillMixerControls(mixer);
}

void CRecordSoundDlg::OnInputChanged() {
  UpdateData(TRUE);
  CString name;
  if (m_nDevice >= 0 && m_nDevice < m_comboDevices.GetCount()) m_comboDevices.GetLBText(m_nDevice, name);
  CAudioMixer mixer(name);
  mixer.SetCurrentInputSource(m_nInput);
}

void CRecordSoundDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Only these two codes carry a slider position in nPos; taking it from the others would set a
  // wrong volume.
  if (nSBCode != TB_THUMBTRACK && nSBCode != TB_THUMBPOSITION) return;
  const float volume = static_cast<float>(nPos) * 0.01f;
  UpdateData(TRUE);
  CString name;
  if (m_nDevice >= 0 && m_nDevice < m_comboDevices.GetCount()) m_comboDevices.GetLBText(m_nDevice, name);
  CAudioMixer mixer(name);
  // Both sliders send their messages here, so the control id picks the volume. A null pointer
  // gives 0, which matches neither.
  const int id = pScrollBar != nullptr ? pScrollBar->GetDlgCtrlID() : 0;
  if (id == IDC_RECORD_RECORDING_VOLUME) mixer.SetInputVolume(volume);
  if (id == IDC_RECORD_PLAYBACK_VOLUME) mixer.SetPCMOutputVolume(volume);
}

void CRecordSoundDlg::ResolveOutputFile() {
  UpdateData(TRUE);
  const record_names::Output out = record_names::Resolve(m_strOutput, TempBase());
  CDVDProject::CreateAllDirectories(out.folder);
  // An empty path means that no file name was typed, so the folder's automatic name fills in.
  m_strOutput = out.path.IsEmpty() ? record_names::AutomaticName(out.folder) : out.path;
  UpdateData(FALSE);
}

void CRecordSoundDlg::OnStartRecording() {
  if (m_bRecording || !m_bHasDevice) return;
  ResolveOutputFile();
  if (FileExists(m_strOutput)) {
    CString question;
    question.Format(LoadLangFormat(IDS_FILE_EXISTS_OVERWRITE), m_strOutput.GetString());
    // Declining to overwrite does not cancel the recording: it goes to an automatic name in the
    // same folder instead.
    if (!AskBeforeLoss(question)) {
      m_strOutput = record_names::AutomaticName(record_names::Resolve(m_strOutput, TempBase()).folder);
      UpdateData(FALSE);
    }
  }
  // Must be set before the recorder is started: if that fails, OnStopRecording does the cleanup
  // and the message, and it returns at once while this flag is clear.
  m_bRecording = TRUE;
  EnableControls(TRUE);
  CRecordSound::SetWaveFileName(m_strOutput);
  if (!CRecordSound::Init_Record(m_nDevice) || !CRecordSound::Start_Record()) {
    // Said now rather than after the user has spoken into nothing.
    OnStopRecording();
    return;
  }
  if (m_nTimer != 0) KillTimer(m_nTimer);
  // Taken only after the recorder has started, so the time spent on questions and device setup is
  // not counted.
  m_dwStartTick = GetTickCount();
  m_nTimer = SetTimer(RECORD_TIMER_ID, 200, nullptr);
}

void CRecordSoundDlg::OnTimer(UINT_PTR nIDEvent) {
  // exchange returns the previous value, so a nested call finds true and skips the update; only
  // the call that set the flag clears it.
  if (!g_inRecordTimer.exchange(true)) {
    if (nIDEvent == RECORD_TIMER_ID) {
      // The time comes from the tick count and not from counting messages, since timer messages
      // can arrive late or be merged.
      m_strTime = record_names::FormatTime(record_names::Elapsed(m_dwStartTick, GetTickCount()));
      m_staticTime.SetWindowText(m_strTime);
    }
    g_inRecordTimer = false;
  }
  CDialog::OnTimer(nIDEvent);
}

void CRecordSoundDlg::OnStopRecording() {
  if (!m_bRecording) return;
  if (m_nTimer != 0) KillTimer(m_nTimer);
  m_nTimer = 0;
  const BOOL recorded = CRecordSound::Stop_Record();
  m_bRecording = FALSE;
  // The output box is disabled during a recording, so this reads back the name the recording was
  // started with.
  UpdateData(TRUE);
  if (recorded) {
    m_strLastRecorded = m_strOutput;
    // Only the last entry is compared: recording A, A, B, A leaves A, B, A.
    if (m_arrRecorded.GetSize() == 0 ||
        m_arrRecorded[m_arrRecorded.GetSize() - 1].CompareNoCase(m_strOutput) != 0)
      m_arrRecorded.Add(m_strOutput);
  } else {
    // A recording that did not reach its file is not offered to the caller.
    CString text;
    text.Format("%s was not recorded: %s", m_strOutput.GetString(),
                CRecordSound::GetLastRecordError().GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
  EnableControls(FALSE);
}

void CRecordSoundDlg::OnBrowse() {
  ResolveOutputFile();
  UpdateData(TRUE);
  const CString folder(std::string(pictavo::path::FolderWithSeparator(m_strOutput.View())).c_str());
  const CString name(std::string(pictavo::path::FileName(m_strOutput.View())).c_str());
  // FALSE makes this a save dialog. The flags ask for no overwrite prompt, because
  // OnStartRecording puts that question itself.
  CFileDialog dialog(FALSE, nullptr, name, OFN_EXPLORER | OFN_HIDEREADONLY, kWaveFilter, this);
  // The structure keeps only a pointer, so the local folder string has to live until DoModal
  // returns.
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  CString chosen = dialog.GetPathName();
  if (chosen.IsEmpty()) return;
  // Another ending is kept and extended: "take" becomes "take.wav" and "take.mp3" becomes
  // "take.mp3.wav".
  if (!record_names::HasWavEnding(chosen)) chosen += ".wav";
  m_strOutput = chosen;
  UpdateData(FALSE);
}

// Shared by OK and Cancel, so cancelling also remembers the folder and finishes a running
// recording. It must run before the base handlers end the dialog, as it reads the controls.
void CRecordSoundDlg::SaveFolderAndStop() {
  UpdateData(TRUE);
  const CString folder(std::string(pictavo::path::FolderWithSeparator(m_strOutput.View())).c_str());
  // A name typed without a folder leaves the remembered folder as it was.
  if (!folder.IsEmpty()) WriteGeneralString(kRecordSoundPath, folder);
  if (m_bRecording) OnStopRecording();
}

void CRecordSoundDlg::OnOK() {
  SaveFolderAndStop();
  CDialog::OnOK();
}

void CRecordSoundDlg::OnCancel() {
  SaveFolderAndStop();
  CDialog::OnCancel();
}

void CRecordSoundDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  OnSysCommandHideWithMain(this, nID, lParam);
}
