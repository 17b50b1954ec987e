/*
 * Lists the tracks of the disc in the drive and extracts or plays the ticked ones on a worker
 * thread. RefreshToc builds the rows from the table of contents, PrepareWork turns the ticked rows
 * into a work block, and StartWorker hands that block to the thread, while m_work keeps it alive.
 * The worker's messages update the status column and line, and its closing message joins the
 * thread and frees the controls. m_nState is 0 when idle, 1 while extracting and 2 while playing;
 * the buttons, the media poll and the selection summary depend on it. A stop sets m_hCancel and
 * waits with messages still being handled.
 */
#include "disc/pages/ImportAudioCDDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/SysCommandHandler.h"
#include "disc/pages/AudioCdRules.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Message.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/SkinMinor.h"

using namespace audiocd;

namespace {

// Volume controls of the desktops, first found along PATH wins.
const char* const kVolumeControls[] = {"pavucontrol", "pavucontrol-qt", "mate-volume-control", "xfce4-mixer",
                                       "kmix"};

// Returns the full path of the first executable match, or an empty string when PATH is unset or
// holds none. Empty PATH entries are skipped.
std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  size_t begin = 0;
  while (begin <= folders.size()) {
    // The minimum turns "not found" into the end of the text. For "/usr/bin:/bin" the rounds cover
    // 0 to 8 and 9 to 13; then begin is 14, past the size of 13, and the loop ends.
    const size_t end = std::min(folders.find(':', begin), folders.size());
    const std::string folder = folders.substr(begin, end - begin);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    begin = end + 1;
  }
  return {};
}

// A thread takes a single pointer, so the function and its work travel together in this heap
// block. RunWorker deletes it, or StartWorker does when no thread was created.
struct WorkerStart {
  UINT (*worker)(LPVOID);
  AudioCdWork* work;
};

DWORD WINAPI RunWorker(LPVOID parameter) {
  // Copied out so that the block can be freed before the worker's long run. The work itself stays
  // owned by the dialog.
  const WorkerStart start = *static_cast<WorkerStart*>(parameter);
  delete static_cast<WorkerStart*>(parameter);
  return start.worker(start.work);
}

}  // namespace

BEGIN_MESSAGE_MAP(CImportAudioCDDlg, CDialog)
ON_BN_CLICKED(IDC_AUDIOCD_EXTRACT, OnExtract)
ON_BN_CLICKED(IDC_AUDIOCD_PLAY, OnPlay)
ON_BN_CLICKED(IDC_AUDIOCD_STOP, OnStop)
ON_BN_CLICKED(IDC_AUDIOCD_EJECT, OnEject)
ON_BN_CLICKED(IDC_AUDIOCD_REFRESH, OnRefreshToc)
ON_BN_CLICKED(IDC_AUDIOCD_VOLUME, OnVolume)
ON_BN_CLICKED(IDC_AUDIOCD_CLOSE, OnClose)
ON_BN_CLICKED(IDC_AUDIOCD_CANCEL, OnCancelButton)
ON_CBN_SELCHANGE(IDC_AUDIOCD_DEVICE, OnSelchangeDevice)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_AUDIOCD_TRACKS, OnItemChanged)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_WM_DRAWITEM()
ON_MESSAGE(WM_DEVICECHANGE, OnDeviceChange)
ON_MESSAGE(WM_RIP_TRACK_STARTED, OnRipTrackStarted)
ON_MESSAGE(WM_RIP_PROGRESS, OnRipProgress)
ON_MESSAGE(WM_RIP_TRACK_DONE, OnRipTrackDone)
ON_MESSAGE(WM_RIP_ERROR, OnRipError)
ON_MESSAGE(WM_RIP_CANCELLED, OnRipCancelled)
ON_MESSAGE(WM_RIP_ALL_DONE, OnRipAllDone)
ON_MESSAGE(WM_RIP_FINISHED, OnRipFinished)
ON_MESSAGE(WM_RIP_FILE_READY, OnRipFileReady)
ON_MESSAGE(WM_PLAY_TRACK_STARTED, OnPlayTrackStarted)
ON_MESSAGE(WM_PLAY_TRACK_POSITION, OnPlayTrackPosition)
ON_MESSAGE(WM_PLAY_TRACK_DONE, OnPlayTrackDone)
ON_MESSAGE(WM_PLAY_ALL_DONE, OnPlayAllDone)
ON_MESSAGE(WM_REFRESH_TOC, OnRefreshTocMessage)
END_MESSAGE_MAP()

CImportAudioCDDlg::CImportAudioCDDlg(CWnd* pOwner, UINT nFileMessage)
    : CDialog(IDD_IMPORT_AUDIO_CD, pOwner),
      m_hOwner(pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr),
      m_nFileMessage(nFileMessage) {
  // All three are manual-reset and start unset. A set m_hCancel therefore stays set for every wait
  // on it until StartWorker resets it.
  m_hCancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hReaderDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hWriterDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CImportAudioCDDlg::~CImportAudioCDDlg() {
  // The worker holds pointers to the work block, the player and these events, all of which go away
  // with the dialog, so it has to end first.
  if (m_hWorker != nullptr) {
    SetEvent(m_hCancel);
    JoinWorker();
  }
  for (HANDLE event : {m_hCancel, m_hReaderDone, m_hWriterDone})
    if (event) CloseHandle(event);
}

void CImportAudioCDDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AUDIOCD_BANNER, m_banner);
  DDX_Control(pDX, IDC_AUDIOCD_TRACKS, m_list);
  DDX_Control(pDX, IDC_AUDIOCD_DEVICE, m_comboDevice);
}

BOOL CImportAudioCDDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_IMPORT_AUDIO_CD);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(5));
  m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, LoadLangString(IDS_COLUMN_NUMBER), LVCFMT_LEFT, 40);
  m_list.InsertColumn(1, LoadLangString(IDS_COLUMN_TITLE), LVCFMT_LEFT, 200);
  m_list.InsertColumn(2, LoadLangString(IDS_COLUMN_LENGTH), LVCFMT_LEFT, 70);
  m_list.InsertColumn(3, LoadLangString(IDS_COLUMN_STATUS), LVCFMT_LEFT, 150);

  // Without the burn page's engine the dialog runs one of its own while it is open.
  m_pEngine = g_pActiveBurnEngine;
  // Remembered by device path so that OnDestroy can give the burn page its recorder back after the
  // user has picked another one here.
  if (m_pEngine != nullptr && m_pEngine->GetCurrentDevice() != nullptr)
    m_pageRecorder = m_pEngine->GetCurrentDevice()->Identity().devicePath;
  if (m_pEngine == nullptr) {
    m_ownEngine = std::make_unique<CBurnEngine>();
    // When this fails m_pEngine stays null. The dialog still opens, and the methods that use the
    // engine test for that.
    if (m_ownEngine->Initialize(0)) m_pEngine = m_ownEngine.get();
    WriteLog("The audio-CD import started its own burning engine: %d drive(s).",
             m_pEngine != nullptr ? m_pEngine->GetCDBurnerCount() : 0);
  }
  FillDevices();
  RefreshToc();
  // The poll starts from what has just been read, so its first tick does not report an unchanged
  // disc as a new one.
  m_bPolledPresent = m_list.GetItemCount() > 0;
  m_polledToc = m_toc;
  // An interval of 0 turns the polling off.
  if (m_nMediaPollMs != 0) SetTimer(ID_TIMER_MEDIA_POLL, m_nMediaPollMs, nullptr);
  return TRUE;
}

void CImportAudioCDDlg::FillDevices() {
  m_comboDevice.ResetContent();
  if (m_pEngine == nullptr) return;
  char name[260];
  for (int i = 0; i < m_pEngine->GetCDBurnerCount(); ++i)
    if (m_pEngine->GetCDBurnerName(i, name)) m_comboDevice.AddString(name);
  char working[260] = {};
  if (m_pEngine->GetWorkingBurnerName(working)) {
    // Falls back to the first entry when the working recorder's name is not in the list.
    const int index = m_comboDevice.FindStringExact(-1, working);
    m_comboDevice.SetCurSel(index >= 0 ? index : 0);
  }
}

void CImportAudioCDDlg::SetStatus(const CString& text) {
  m_strStatus = text;
  SetDlgItemText(IDC_AUDIOCD_STATUS, m_strStatus);
  if (CWnd* status = GetDlgItem(IDC_AUDIOCD_STATUS)) status->ShowWindow(SW_SHOW);
}

void CImportAudioCDDlg::SetColumn3(int row, const CString& text) {
  // Row numbers arrive in messages and may be -1 or past the end of the list; such a row is
  // ignored.
  if (row >= 0 && row < m_list.GetItemCount()) m_list.SetItemText(row, 3, text);
}

void CImportAudioCDDlg::ClearColumn3() {
  // Data tracks keep their note, which describes the disc and not the last run.
  for (int row = 0; row < m_list.GetItemCount(); ++row)
    if (!IsDataTrack(m_toc, static_cast<int>(m_list.GetItemData(row)))) m_list.SetItemText(row, 3, "");
}

// Rebuilds the list from the disc, which also drops the user's ticks and results. Both tables must
// be read or the list stays empty: m_toc gives the rows, starts and lengths, while m_toc2 serves
// only for the disc id.
void CImportAudioCDDlg::RefreshToc() {
  m_list.DeleteAllItems();
  ScsiImpUse* device = m_pEngine != nullptr ? m_pEngine->GetCurrentDevice() : nullptr;
  int profile = 0;
  // Only a profile that was reported and is not 8, 9 or 10 ends here. When GetProfile itself
  // fails, the reads below decide.
  if (m_pEngine != nullptr && m_pEngine->GetProfile(profile) && profile != 8 && profile != 9 &&
      profile != 10) {
    SetStatus(LoadLangString(IDS_NO_AUDIO_CD));
    return;
  }
  SetWindowText(LoadLangString(IDS_IMPORT_AUDIO_CD_TITLE));
  // Cleared first, so that no entries of the previous disc are left in the tables when a read
  // fails.
  std::memset(&m_toc, 0, sizeof m_toc);
  std::memset(&m_toc2, 0, sizeof m_toc2);
  if (!CBurnLib::ReadToc(device, &m_toc, 0) || !CBurnLib::ReadToc(device, &m_toc2, 1)) {
    if (device != nullptr) WriteLog("No audio CD: %s", device->LastAudioError().c_str());
    // With no rows in the list this shows the "no audio CD" status.
    UpdateSelectionSummary();
    return;
  }
  // The disc's first and last track numbers bound the rows, within the table's descriptors.
  const int rows = TocRowCount(m_toc);
  for (int i = 0; i < rows; ++i) {
    CString text;
    text.Format("%02d", i + 1);
    const int row = m_list.InsertItem(i, text);
    text.Format(LoadLangFormat(IDS_TRACK_TITLE), i + 1);
    m_list.SetItemText(row, 1, text);
    m_list.SetItemText(row, 2, TrackLengthText(TrackSectors(m_toc, i)));
    // The item data is the zero-based track index that the helpers taking m_toc expect; the number
    // shown is one higher, so index 0 reads "01".
    m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
    m_list.SetCheck(row, FALSE);
    // A data track's sectors are no sound: the row says so, and an import leaves it out.
    if (IsDataTrack(m_toc, i)) m_list.SetItemText(row, 3, LoadLangString(IDS_DATA_TRACK_ROW));
  }
  if (rows > 0) m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UpdateSelectionSummary();
}

void CImportAudioCDDlg::UpdateSelectionSummary() {
  const int rows = m_list.GetItemCount();
  if (rows == 0) {
    SetStatus(LoadLangString(IDS_NO_AUDIO_CD));
    return;
  }
  int ticked = 0;
  DWORD sectors = 0;
  for (int row = 0; row < rows; ++row) {
    // The track comes from the item data, not from the row number.
    const int track = static_cast<int>(m_list.GetItemData(row));
    if (m_list.GetCheck(row) && !IsDataTrack(m_toc, track)) {
      ++ticked;
      sectors += TrackSectors(m_toc, track);
    }
  }
  SetStatus(SelectionSummary(ticked, sectors));
}

void CImportAudioCDDlg::OnItemChanged(NMHDR*, LRESULT* pResult) {
  // A data track is never extracted, so it cannot be ticked: a tick put on it is taken off at once
  // (which comes back here, unticked).
  for (int row = 0; row < m_list.GetItemCount(); ++row)
    if (m_list.GetCheck(row) && IsDataTrack(m_toc, static_cast<int>(m_list.GetItemData(row))))
      m_list.SetCheck(row, FALSE);
  // A worker's progress texts change rows too; the status line then tells the progress.
  if (m_nState == 0) UpdateSelectionSummary();
  *pResult = 0;
}

// Reads m_nState, so the caller sets the new state first. While extracting, the Extract button
// stays enabled and becomes the cancel button, which OnExtract answers by stopping the run.
void CImportAudioCDDlg::EnableBusyControls() {
  auto enable = [this](int id, BOOL on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  };
  for (int id : {IDC_AUDIOCD_REFRESH, IDC_AUDIOCD_DEVICE, IDC_AUDIOCD_CLOSE}) enable(id, FALSE);
  if (m_nState == 1) {
    SetDlgItemText(IDC_AUDIOCD_EXTRACT, LoadLangString(IDS_AUDIOCD_CANCEL_BUTTON));
    for (int id : {IDC_AUDIOCD_VOLUME, IDC_AUDIOCD_PLAY, IDC_AUDIOCD_STOP, IDC_AUDIOCD_EJECT})
      enable(id, FALSE);
  } else if (m_nState == 2) {
    // The volume button is not in this list, so it stays usable while a track plays.
    for (int id : {IDC_AUDIOCD_EXTRACT, IDC_AUDIOCD_PLAY, IDC_AUDIOCD_EJECT}) enable(id, FALSE);
    enable(IDC_AUDIOCD_STOP, TRUE);
  } else {
    for (int id : {IDC_AUDIOCD_EXTRACT, IDC_AUDIOCD_PLAY, IDC_AUDIOCD_STOP, IDC_AUDIOCD_EJECT})
      enable(id, FALSE);
  }
}

void CImportAudioCDDlg::EnableIdleControls() {
  SetDlgItemText(IDC_AUDIOCD_EXTRACT, LoadLangString(IDS_AUDIOCD_EXTRACT_BUTTON));
  for (int id : {IDC_AUDIOCD_EXTRACT, IDC_AUDIOCD_DEVICE, IDC_AUDIOCD_REFRESH, IDC_AUDIOCD_PLAY,
                 IDC_AUDIOCD_CLOSE, IDC_AUDIOCD_VOLUME, IDC_AUDIOCD_STOP, IDC_AUDIOCD_EJECT})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(TRUE);
}

// Builds the work block in a local and moves it into m_work only when every check has passed, so a
// refusal leaves the last run's block and row texts alone. False means that the user has already
// been told why.
bool CImportAudioCDDlg::PrepareWork() {
  const int rows = m_list.GetItemCount();
  if (rows == 0) {
    AfxMessageBox(LoadLangString(IDS_NO_ITEM_FOUND), MB_OK | MB_ICONINFORMATION, IDS_NO_ITEM_FOUND);
    return false;
  }
  auto work = std::make_unique<AudioCdWork>();
  std::vector<int> dataTracks;
  for (int row = 0; row < rows; ++row) {
    if (!m_list.GetCheck(row)) continue;
    const int track = static_cast<int>(m_list.GetItemData(row));
    if (IsDataTrack(m_toc, track)) {
      dataTracks.push_back(track + 1);
      continue;
    }
    // The range ends one past the last sector: a track that starts at 1000 and has 500 sectors
    // gets 1000 and 1500.
    const DWORD start = TrackStart(m_toc, track);
    work->tracks.push_back(
        {row, start, start + TrackSectors(m_toc, track), m_list.GetItemText(row, 1).GetString()});
  }
  // Data tracks are named in one message, and the run goes on with the audio tracks that remain.
  if (!dataTracks.empty()) {
    const CString text = DataTracksLeftOutText(dataTracks);
    WriteLog("%s", text.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONWARNING, IDS_DATA_TRACKS_LEFT_OUT);
    if (work->tracks.empty()) return false;
  }
  if (work->tracks.empty()) {
    AfxMessageBox(LoadLangString(IDS_SELECT_ONE_TRACK), MB_OK, IDS_SELECT_ONE_TRACK);
    return false;
  }
  ClearColumn3();
  work->hDlg = m_hWnd;
  // Each file comes here first: the owner's answer decides what its row says and whether it stays.
  work->hOwner = m_hWnd;
  work->nFileMsg = WM_RIP_FILE_READY;
  // Refusals count for a single run; leftovers would mark rows of the new run as refused.
  m_refusedRows.clear();
  m_bRunEndedWhole = false;
  work->pDevice = m_pEngine != nullptr ? m_pEngine->GetCurrentDevice() : nullptr;
  work->hCancel = m_hCancel;
  work->hReaderDone = m_hReaderDone;
  work->hWriterDone = m_hWriterDone;
  work->dwDiscId = ComputeDiscId(m_toc2);
  work->tempBase = GetProject()->Get_strTempFilePathBase().GetString();
  // The same player object is shared with the worker, which is how OnTimer can show the playing
  // position.
  work->pPlayer = &m_player;
  work->pfnCreatePipe = m_pfnCreatePipe;
  // This frees the previous run's block, so no worker may still be using it. OnExtract and OnPlay
  // ensure that by coming here only in state 0.
  m_work = std::move(work);
  return true;
}

bool CImportAudioCDDlg::StartWorker(UINT (*worker)(LPVOID)) {
  // The event may still be set from an earlier stop and would cancel the new run at once.
  ResetEvent(m_hCancel);
  auto* start = new WorkerStart{worker, m_work.get()};
  m_hWorker = CreateThread(nullptr, 0, RunWorker, start, 0, nullptr);
  if (m_hWorker == nullptr) {
    delete start;
    WriteErrorLog("The audio-CD worker could not start.");
    // front() is valid here because PrepareWork refuses an empty track list.
    SetStatus(StopText(m_work->tracks.front().row, RIP_START_FAILED, worker == PlayTracksThread));
    return false;
  }
  return true;
}

void CImportAudioCDDlg::JoinWorker() {
  // While StopWorkers waits on this handle, a closing message dispatched from its loop also comes
  // here. Closing the handle then would pull it away from under that wait, so StopWorkers does the
  // join itself afterwards.
  if (m_hWorker == nullptr || m_bStopping) return;
  // Blocks the UI thread, with no messages taken from its queue, until the worker has ended.
  WaitForSingleObject(m_hWorker, INFINITE);
  CloseHandle(m_hWorker);
  m_hWorker = nullptr;
}

void CImportAudioCDDlg::OnExtract() {
  if (m_nState == 1) {
    StopWorkers();
    return;
  }
  if (m_nState != 0 || !PrepareWork()) return;
  if (!StartWorker(RipTracksThread)) return;
  // Set only after the thread exists, so that a failed start leaves the dialog idle with its
  // controls enabled.
  m_nState = 1;
  EnableBusyControls();
}

void CImportAudioCDDlg::OnPlay() {
  if (m_nState != 0 || !PrepareWork()) return;
  if (!StartWorker(PlayTracksThread)) return;
  m_nState = 2;
  // No row is playing until the worker names one; the timer writes nothing before that.
  m_nPlayingRow = -1;
  SetTimer(ID_TIMER_PLAY_POSITION, 1000, nullptr);
  EnableBusyControls();
}

void CImportAudioCDDlg::OnStop() {
  if (m_nState == 2) StopWorkers();
}

void CImportAudioCDDlg::OnCancelButton() {
  StopWorkers();
}

// Cancels the worker and returns once it has ended, handling messages in the meantime so that the
// worker's reports still get through and the dialog keeps painting. Without a worker it only puts
// the controls back to idle.
void CImportAudioCDDlg::StopWorkers() {
  // The loop below dispatches clicks too, and a second stop request must not start a nested wait.
  if (m_bStopping) return;
  if (m_hWorker != nullptr) {
    m_bStopping = true;
    SetEvent(m_hCancel);
    // The worker's handle stays open until the wait is over: its last message, dispatched here,
    // does not join it meanwhile.
    const HANDLE worker = m_hWorker;
    for (;;) {
      // Returns when the thread ends, when messages arrive or after 100 ms. WAIT_FAILED leaves the
      // loop as well, since it would otherwise spin without end.
      const DWORD woke = MsgWaitForMultipleObjects(1, &worker, FALSE, 100, QS_ALLINPUT);
      if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) break;
      MSG msg;
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
    // Cleared before the join, because JoinWorker returns at once while this is set and would
    // leave the handle open.
    m_bStopping = false;
    JoinWorker();
    KillTimer(ID_TIMER_PLAY_POSITION);
    m_nState = 0;
  }
  EnableIdleControls();
}

void CImportAudioCDDlg::OnCancel() {
  // Escape and the close box stop a running worker first; the dialog stays open then, as after
  // the stop button.
  if (m_hWorker != nullptr) {
    StopWorkers();
    return;
  }
  CDialog::OnCancel();
}

// Unlike OnCancel, the Close button stops the worker and ends the dialog in one step.
void CImportAudioCDDlg::OnClose() {
  StopWorkers();
  EndDialog(IDCANCEL);
}

void CImportAudioCDDlg::OnEject() {
  if (m_pEngine == nullptr) return;
  m_pEngine->LoadUnload(0);
  RefreshToc();
}

void CImportAudioCDDlg::OnRefreshToc() {
  RefreshToc();
}

void CImportAudioCDDlg::OnSelchangeDevice() {
  const int index = m_comboDevice.GetCurSel();
  if (m_pEngine == nullptr || index < 0) return;
  m_pEngine->SetWorkCDBurner(index);
  RefreshToc();
}

void CImportAudioCDDlg::OnVolume() {
  // The desktop's own volume control when one is installed.
  for (const char* program : kVolumeControls) {
    const std::string path = FindOnPath(program);
    if (path.empty()) continue;
    // A program that is found but does not start lets the search go on with the next one.
    if (auto started = pictavo::kernel::StartProcess({path})) {
      // Nobody waits for the volume control, so both handles are closed at once; the process runs
      // on without them.
      CloseHandle(started->hProcess);
      CloseHandle(started->hThread);
      WriteLog("Volume control %s started.", path.c_str());
      return;
    }
  }
  AfxMessageBox(LoadLangString(IDS_NO_VOLUME_CONTROL), MB_OK | MB_ICONINFORMATION, IDS_NO_VOLUME_CONTROL);
}

void CImportAudioCDDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == ID_TIMER_PLAY_POSITION) {
    // The row is checked against the list before its item data is read, and it is -1 between
    // tracks.
    if (m_nState == 2 && m_nPlayingRow >= 0 && m_nPlayingRow < m_list.GetItemCount()) {
      const int track = static_cast<int>(m_list.GetItemData(m_nPlayingRow));
      SetColumn3(m_nPlayingRow, PlayPositionText(m_player.GetPlayPosition(), TrackSectors(m_toc, track)));
    }
    return;
  }
  if (nIDEvent == ID_TIMER_MEDIA_POLL) {
    PollMedia();
    return;
  }
  CDialog::OnTimer(nIDEvent);
}

// Detects a disc change by comparing the table of contents with that of the previous tick, then
// passes it on as a WM_DEVICECHANGE message, so that OnDeviceChange handles polled and real
// notices alike.
void CImportAudioCDDlg::PollMedia() {
  // The drive is left alone while a worker reads it.
  if (m_nState != 0 || m_bStopping || m_pEngine == nullptr) return;
  _CDROM_TOC toc;
  const bool present = CBurnLib::ReadToc(m_pEngine->GetCurrentDevice(), &toc, 0) != FALSE;
  // A missing disc is given an all-zero table, so two ticks in a row without a disc compare as
  // equal.
  if (!present) std::memset(&toc, 0, sizeof toc);
  // The table is compared as well as the presence, which catches a disc swapped for another
  // between two ticks.
  const bool changed = present != m_bPolledPresent || std::memcmp(&toc, &m_polledToc, sizeof toc) != 0;
  m_bPolledPresent = present;
  m_polledToc = toc;
  if (!changed) return;
  const int index = m_comboDevice.GetCurSel();
  // The combo index becomes a drive bit: index 2 gives mask 4, which OnDeviceChange turns back
  // into 2. No selection, or an index of 26 or more, gives mask 0, which it ignores. The structure
  // may live on the stack because SendMessage returns only after it has been handled.
  DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0,
                              index >= 0 && index < 26 ? 1u << index : 0u, DBTF_MEDIA};
  SendMessage(WM_DEVICECHANGE, present ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
              reinterpret_cast<LPARAM>(&volume));
}

LRESULT CImportAudioCDDlg::OnDeviceChange(WPARAM wParam, LPARAM lParam) {
  if (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE) return TRUE;
  const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam);
  if (volume == nullptr || volume->dbcv_devicetype != DBT_DEVTYP_VOLUME ||
      (volume->dbcv_flags & DBTF_MEDIA) == 0)
    return TRUE;
  // The lowest set bit names the drive; an empty mask leaves -1.
  int drive = -1;
  for (int bit = 0; bit < 26; ++bit)
    if (volume->dbcv_unitmask & (1u << bit)) {
      drive = bit;
      break;
    }
  if (drive < 0 || m_pEngine == nullptr || drive >= m_pEngine->GetCDBurnerCount() || m_nState != 0)
    return TRUE;
  _CDROM_TOC toc;
  if (!CBurnLib::ReadToc(m_pEngine->GetCurrentDevice(), &toc, 0)) std::memset(&toc, 0, sizeof toc);
  // The list is rebuilt only for a table that differs from the one shown, because RefreshToc would
  // throw away the user's ticks.
  if (std::memcmp(&toc, &m_toc, sizeof toc) != 0) RefreshToc();
  return TRUE;
}

void CImportAudioCDDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  OnSysCommandHideWithMain(this, nID, lParam);
}

void CImportAudioCDDlg::OnDestroy() {
  KillTimer(ID_TIMER_MEDIA_POLL);
  KillTimer(ID_TIMER_PLAY_POSITION);
  // The worker uses the engine's device and this window, so it ends before the base class call and
  // before the CD handle is closed.
  if (m_hWorker != nullptr) {
    SetEvent(m_hCancel);
    JoinWorker();
  }
  CDialog::OnDestroy();
  if (m_pEngine != nullptr) m_pEngine->CloseCDRomHandle();
  // m_pageRecorder is filled only from the active engine, so an engine the dialog started itself
  // has nothing to restore.
  if (!m_pageRecorder.empty() && m_pEngine == g_pActiveBurnEngine)
    m_pEngine->SetWorkCDBurner(m_pEngine->FindCDBurner(m_pageRecorder));
}

// Draws the Play, Stop and Eject buttons as shapes around a common centre; other controls go to
// the base class.
void CImportAudioCDDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item) {
  if (nIDCtl != IDC_AUDIOCD_PLAY && nIDCtl != IDC_AUDIOCD_STOP && nIDCtl != IDC_AUDIOCD_EJECT) {
    CDialog::OnDrawItem(nIDCtl, item);
    return;
  }
  HDC dc = item->hDC;
  RECT rect = item->rcItem;
  const bool pushed = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  // A pushed button's glyph moves one pixel right and down along with its frame.
  const int cx = (rect.left + rect.right) / 2 + (pushed ? 1 : 0);
  const int cy = (rect.top + rect.bottom) / 2 + (pushed ? 1 : 0);
  // A quarter of the shorter side, but at least 3: a 40 by 24 button gives 6, while one 10 pixels
  // high gives 2 and is raised to 3.
  const int r = std::max(3, static_cast<int>(std::min(rect.right - rect.left, rect.bottom - rect.top)) / 4);
  // Disabled glyphs in the shadow colour, as light as a disabled button's text looks.
  const COLORREF colour = disabled ? GetSysColor(COLOR_BTNSHADOW) : RGB(0x20, 0x20, 0x20);
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (nIDCtl == IDC_AUDIOCD_PLAY) {
    const POINT triangle[3] = {{cx - r + 1, cy - r}, {cx - r + 1, cy + r}, {cx + r, cy}};
    Polygon(dc, triangle, 3);
  } else if (nIDCtl == IDC_AUDIOCD_STOP) {
    Rectangle(dc, cx - r + 1, cy - r + 1, cx + r, cy + r);
  } else {
    const POINT roof[3] = {{cx - r, cy + 1}, {cx + r, cy + 1}, {cx, cy - r}};
    Polygon(dc, roof, 3);
    Rectangle(dc, cx - r, cy + 3, cx + r + 1, cy + 5);
  }
  // The old objects go back into the device context first, because a brush or pen must not be
  // deleted while it is selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// Names the track as row + 1 and takes the reason and file from m_work, with empty texts when
// there is none. `playing` changes only the wording of a read failure; the default case covers a
// worker that did not start.
CString CImportAudioCDDlg::StopText(int row, RipStop stop, bool playing) const {
  CString text;
  const int track = row + 1;
  const char* reason = m_work != nullptr ? m_work->stopReason.c_str() : "";
  switch (stop) {
    case RIP_READ_FAILED:
      text.Format(LoadLangFormat(playing ? IDS_PLAY_STOP_READ : IDS_RIP_STOP_READ), track, reason);
      break;
    case RIP_WRITE_FAILED:
      text.Format(LoadLangFormat(IDS_RIP_STOP_WRITE), track,
                  m_work != nullptr ? m_work->stopFile.c_str() : "", reason);
      break;
    case RIP_CANCELLED:
      text.Format(LoadLangFormat(IDS_RIP_STOP_CANCELLED), track);
      break;
    case RIP_PIPE_FAILED:
      text.Format(LoadLangFormat(IDS_RIP_STOP_PIPE), track, reason);
      break;
    default:
      text.Format(LoadLangFormat(IDS_RIP_STOP_START), track);
      break;
  }
  return text;
}

LRESULT CImportAudioCDDlg::OnRipTrackStarted(WPARAM wParam, LPARAM) {
  SetColumn3(static_cast<int>(wParam), LoadLangString(IDS_START_RIPPING));
  return 0;
}

LRESULT CImportAudioCDDlg::OnRipProgress(WPARAM wParam, LPARAM lParam) {
  CString text;
  // The progress arrives in tenths of a percent and is cut to whole ones: 457 shows as 45.
  text.Format(LoadLangFormat(IDS_RIPPING_PERCENT), static_cast<int>(lParam / 10));
  SetColumn3(static_cast<int>(wParam), text);
  text.Format(LoadLangFormat(IDS_RIPPING_TRACK), static_cast<int>(wParam) + 1);
  SetStatus(text);
  return 0;
}

LRESULT CImportAudioCDDlg::OnRipTrackDone(WPARAM wParam, LPARAM) {
  const int row = static_cast<int>(wParam);
  // A refusal may have come before this message, and "extracted" must not be written over it.
  const bool refused = std::find(m_refusedRows.begin(), m_refusedRows.end(), row) != m_refusedRows.end();
  SetColumn3(row, LoadLangString(refused ? IDS_RIP_REFUSED : IDS_EXTRACTED_OK));
  return 0;
}

// Passes a finished track file on to the owner window and deletes the file when the owner answers
// 0. The message carries ownership of the path's memory block, which is freed here unless it is
// released to the owner.
LRESULT CImportAudioCDDlg::OnRipFileReady(WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<char[]> block(reinterpret_cast<char*>(wParam));
  if (!block) return 0;
  // Copied now, because the block belongs to the owner after the send while the path is still
  // needed to delete the file.
  const std::string path = block.get();
  if (m_hOwner == nullptr || !::IsWindow(m_hOwner)) return 0;  // nobody to refuse it: it stays
  // The owner deletes the block whatever it answers.
  if (::SendMessage(m_hOwner, m_nFileMessage, reinterpret_cast<WPARAM>(block.release()), 0) != 0) return 0;
  const int row = static_cast<int>(lParam);
  m_refusedRows.push_back(row);
  std::error_code ignored;
  // The overload with an error code does not throw, so a file that cannot be deleted does not
  // break the handler.
  std::filesystem::remove(path, ignored);
  WriteLog("Track file %s was refused by the music list and deleted.", path.c_str());
  SetColumn3(row, LoadLangString(IDS_RIP_REFUSED));
  // The owner's answer may come after the run's end was shown (its refusal box runs a loop of
  // its own): the status then says it too.
  if (m_bRunEndedWhole) ShowRefusedStatus();
  return 0;
}

void CImportAudioCDDlg::ShowRefusedStatus() {
  CString text;
  text.Format(LoadLangFormat(IDS_RIPPED_SOME_REFUSED), static_cast<int>(m_refusedRows.size()));
  SetStatus(text);
}

LRESULT CImportAudioCDDlg::OnRipError(WPARAM wParam, LPARAM) {
  SetColumn3(static_cast<int>(wParam), LoadLangString(IDS_ERROR_WHILE_RIPPING));
  return 0;
}

LRESULT CImportAudioCDDlg::OnRipCancelled(WPARAM wParam, LPARAM) {
  // In playback the row is simply cleared, since a stopped track is no failed result there.
  SetColumn3(static_cast<int>(wParam), m_nState == 2 ? CString() : LoadLangString(IDS_OPERATION_CANCELLED));
  return 0;
}

LRESULT CImportAudioCDDlg::OnRipAllDone(WPARAM wParam, LPARAM lParam) {
  // Does nothing when the message is dispatched from inside StopWorkers, which joins the worker
  // itself.
  JoinWorker();
  const int row = static_cast<int>(static_cast<INT_PTR>(wParam));
  const auto stop = static_cast<RipStop>(lParam);
  // Lets OnRipFileReady know that a refusal arriving later has to correct the final status.
  m_bRunEndedWhole = stop == RIP_DONE;
  if (stop == RIP_DONE && !m_refusedRows.empty()) {
    ShowRefusedStatus();
  } else if (stop == RIP_DONE) {
    SetStatus(LoadLangString(IDS_RIPPED_SUCCESSFULLY));
  } else {
    // Said plainly: which track stopped and why; a row the worker could not start shows it too.
    if (stop == RIP_PIPE_FAILED || stop == RIP_START_FAILED)
      SetColumn3(row, LoadLangString(IDS_ERROR_WHILE_RIPPING));
    if (stop == RIP_CANCELLED) SetColumn3(row, LoadLangString(IDS_OPERATION_CANCELLED));
    SetStatus(StopText(row, stop, false));
  }
  m_nState = 0;
  EnableIdleControls();
  return 0;
}

LRESULT CImportAudioCDDlg::OnRipFinished(WPARAM, LPARAM) {
  SetWindowText(LoadLangString(IDS_RIPPING_FINISHED));
  return 0;
}

LRESULT CImportAudioCDDlg::OnPlayTrackStarted(WPARAM wParam, LPARAM) {
  SetColumn3(static_cast<int>(wParam), LoadLangString(IDS_START_PLAYING));
  return 0;
}

LRESULT CImportAudioCDDlg::OnPlayTrackPosition(WPARAM wParam, LPARAM) {
  // Only notes the row; the one-second timer reads the player and writes the position text.
  m_nPlayingRow = static_cast<int>(wParam);
  return 0;
}

LRESULT CImportAudioCDDlg::OnPlayTrackDone(WPARAM wParam, LPARAM) {
  SetColumn3(static_cast<int>(wParam), "");
  // Reset only when it still names this row, so that a next track already reported keeps its
  // position display.
  if (m_nPlayingRow == static_cast<int>(wParam)) m_nPlayingRow = -1;
  return 0;
}

LRESULT CImportAudioCDDlg::OnPlayAllDone(WPARAM, LPARAM lParam) {
  KillTimer(ID_TIMER_PLAY_POSITION);
  JoinWorker();
  const auto stop = static_cast<RipStop>(lParam);
  // A normal end and a cancel leave the status line alone; other stops name the track and the
  // reason.
  if (stop != RIP_DONE && stop != RIP_CANCELLED && m_work != nullptr) {
    SetColumn3(m_work->stopRow, LoadLangString(IDS_ERROR_WHILE_RIPPING));
    SetStatus(StopText(m_work->stopRow, stop, true));
  }
  if (m_nPlayingRow >= 0) SetColumn3(m_nPlayingRow, "");
  m_nPlayingRow = -1;
  // Set after the row texts above have changed: in state 0 OnItemChanged would replace the stop
  // message with the selection summary.
  m_nState = 0;
  EnableIdleControls();
  return 0;
}

LRESULT CImportAudioCDDlg::OnRefreshTocMessage(WPARAM, LPARAM) {
  RefreshToc();
  return 0;
}
