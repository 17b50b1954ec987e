#include "render/EncodeVideoDlg.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <string>

#include "controls/PowerOffCountdownDlg.h"
#include "disc/engines/SysCommandHandler.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "modules/data/TimelineDecode.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/media/ExitWindows.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Message.h"
#include "render/EncodeProgressText.h"
#include "render/ReplacedMaterialText.h"
#include "render/SlidePictures.h"
#include "services/AppServices.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ListedLines.h"
#include "services/ShellMessages.h"
#include "services/SkinMinor.h"

IMPLEMENT_DYNAMIC(CEncodeVideoDlg, CDialog)

BEGIN_MESSAGE_MAP(CEncodeVideoDlg, CDialog)
ON_MESSAGE(WM_ENCODE_ALBUM_STARTED, OnEncodeAlbumStarted)
ON_MESSAGE(WM_FFMPEG_PROGRESS, OnFfmpegProgress)
ON_MESSAGE(WM_VIDEO_ENCODE_FINISHED, OnVideoEncodeFinished)
ON_MESSAGE(WM_PHOTOS_UNREADABLE, OnPhotosUnreadable)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CEncodeVideoDlg::CEncodeVideoDlg(CWnd* pParent)
    : CDialog(static_cast<UINT>(IDD), pParent),
      m_hCancelEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hAnswerEvent(CreateEvent(nullptr, TRUE, TRUE, nullptr)),
      m_hCmdStartedEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
  for (HANDLE& event : m_hWorkerEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CEncodeVideoDlg::~CEncodeVideoDlg() {
  if (m_bWatching) pictavo::render::WatchReplacedPhotos(nullptr, 0);
  if (m_hWorkerThread != nullptr) {
    // The dialog ends only after the worker did; this covers a caller that did not wait.
    m_bStop = TRUE;
    SetEvent(m_hCancelEvent);
    WaitForSingleObject(m_hWorkerThread, INFINITE);
    CloseHandle(m_hWorkerThread);
  }
  CloseHandle(m_hCancelEvent);
  CloseHandle(m_hAnswerEvent);
  CloseHandle(m_hCmdStartedEvent);
  for (HANDLE event : m_hWorkerEvents) CloseHandle(event);
}

void CEncodeVideoDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ENCODE_DETAILED_PROGRESS, m_progressDetail);
  DDX_Control(pDX, IDC_ENCODE_OVERALL_PROGRESS, m_progressOverall);
  DDX_Control(pDX, IDC_ENCODE_BANNER, m_banner);
}

BOOL CEncodeVideoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(12));
  m_progressDetail.SetRange(0, 100);
  m_progressOverall.SetRange(0, 100);

  CDVDProject* project = GetProject();
  CheckDlgButton(IDC_ENCODE_SHUTDOWN,
                 project->GetOptionsData()->bShutdownWhenDone ? BST_CHECKED : BST_UNCHECKED);
  CString text;
  text.Format("%d", project->GetAlbumCount());
  SetDlgItemText(IDC_ENCODE_TOTAL_ALBUMS, text);
  text.Format("%d", project->GetTotalImages());
  SetDlgItemText(IDC_ENCODE_TOTAL_IMAGES, text);
  m_nOverallFrameTotal = static_cast<ULONGLONG>(std::max(0, project->GetTotalFrames()));
  m_nFinishedFrames = 0;
  m_nFinishedBytes = 0;
  m_nBytesBefore = 0;
  const int fps = project->Get_nFramesPerSecond();
  SetDlgItemText(IDC_ENCODE_TOTAL_TIME,
                 encode_text::Duration(fps > 0 ? m_nOverallFrameTotal / static_cast<ULONGLONG>(fps) : 0));

  m_nTimerID = SetTimer(kElapsedTimerId, 1000, nullptr);
  m_dwStartTick = GetTickCount();
  m_estimate.Reset();
  m_nLastReportMs = ProgramNow();
  ShowElapsedTime();
  UpdateData(FALSE);
  // A worker that cannot start ends the run like a failed album.
  if (!StartWorker()) PostMessage(WM_VIDEO_ENCODE_FINISHED, 0, 0);
  // The focus starts on the progress bar, which no key flips or presses: never on the shutdown
  // box a stray Space would tick, nor on Cancel, which Enter would press.
  if (CWnd* bar = GetDlgItem(IDC_ENCODE_OVERALL_PROGRESS)) {
    GotoDlgCtrl(bar);
    return FALSE;
  }
  return TRUE;
}

void CEncodeVideoDlg::ShowElapsedTime() {
  SetDlgItemText(IDC_ENCODE_TIME_ELAPSED, encode_text::Duration((GetTickCount() - m_dwStartTick) / 1000));
}

ULONGLONG CEncodeVideoDlg::ProgramNow() {
  ULONGLONG gap = 0;
  const ULONGLONG now = m_programTime.At(GetTickCount64(), &gap);
  if (gap > 0) {
    // The rate before the gap says nothing of the time still to go after it.
    m_estimate.Reset();
    WriteLog(
        "Video output: the program did not run for %llu s (stopped or suspended); the time still to go "
        "is measured again.",
        gap / 1000);
  }
  return now;
}

void CEncodeVideoDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kElapsedTimerId) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  ShowElapsedTime();
  // Read every tick: a gap in the program's own time is seen as it ends.
  const ULONGLONG now = ProgramNow();
  // A hung ffmpeg reports nothing: after a while the user reads so, and Cancel still stops it.
  // Only time the program ran counts: a program stopped with its ffmpeg heard nothing from it.
  if (m_bEnded || m_bAsking || m_bStopping) return;
  const CString notice = encode_text::SilenceNotice(now - m_nLastReportMs);
  if (!notice.IsEmpty()) {
    SetDlgItemText(IDC_ENCODE_MESSAGE, notice);
    if (!m_bSilenceShown) WriteErrorLog("Video output: %s", notice.GetString());
    m_bSilenceShown = true;
  }
}

LRESULT CEncodeVideoDlg::OnEncodeAlbumStarted(WPARAM wParam, LPARAM) {
  m_nLastReportMs = ProgramNow();
  m_bSilenceShown = false;
  // Each album is a file of its own: the size shown is that of every file made so far.
  m_nBytesBefore = m_nFinishedBytes;
  CString text;
  text.Format(LoadLangFormat(IDS_ENCODING_ALBUM_NO), static_cast<int>(wParam) + 1);
  SetDlgItemText(IDC_ENCODE_MESSAGE, text);
  return 0;
}

LRESULT CEncodeVideoDlg::OnFfmpegProgress(WPARAM wParam, LPARAM lParam) {
  m_nLastReportMs = ProgramNow();
  if (m_bSilenceShown) {
    m_bSilenceShown = false;
    SetDlgItemText(IDC_ENCODE_MESSAGE, CString());
  }
  const ULONGLONG albumTotal = m_nAlbumFrameTotal;
  const ULONGLONG overallTotal = m_nOverallFrameTotal;
  if (albumTotal == 0 || overallTotal == 0) return 0;  // the album's length is not known yet
  const ULONGLONG frames = wParam;
  const encode_text::Percent album = encode_text::PercentOf(frames, albumTotal);
  const encode_text::Percent overall = encode_text::PercentOf(frames + m_nFinishedFrames, overallTotal);
  m_progressDetail.SetPos(static_cast<int>(album.whole));
  m_progressOverall.SetPos(static_cast<int>(overall.whole));
  m_progressDetail.SetText(encode_text::PercentText(album));
  m_progressOverall.SetText(encode_text::PercentText(overall));
  m_estimate.Report(m_nLastReportMs, frames + m_nFinishedFrames);
  if (ULONGLONG remaining = 0; m_estimate.Remaining(overallTotal, &remaining))
    SetDlgItemText(IDC_ENCODE_TIME_ESTIMATED, encode_text::Remaining(remaining / 1000));
  SetDlgItemText(IDC_ENCODE_FILE_SIZE,
                 encode_text::FileSize(m_nBytesBefore + static_cast<ULONGLONG>(std::max<LPARAM>(lParam, 0))));
  UpdateData(FALSE);
  return 0;
}

LRESULT CEncodeVideoDlg::OnVideoEncodeFinished(WPARAM wParam, LPARAM) {
  if (m_bStopping) return 0;  // the stop closes the dialog itself
  if (m_bAsking) {
    // The run ended while the user was asked whether to cancel it: that answer has nothing
    // left to stop, so the ending waits for the question to go.
    m_nPendingFinish = wParam;
    return 0;
  }
  EndRun(wParam);
  return 0;
}

void CEncodeVideoDlg::EndRun(WPARAM succeeded) {
  m_bEnded = true;
  // The run's time is over: the clock shows what it took, whatever comes next.
  if (m_nTimerID != 0) {
    KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  ShowElapsedTime();
  if (succeeded) SetDlgItemText(IDC_ENCODE_FILE_SIZE, encode_text::FileSize(m_nFinishedBytes));
  if (!succeeded) {
    // The user did not stop the run, so an album failed: say what failed.
    CString reason = GetLastFailure();
    if (reason.IsEmpty()) reason = LoadLangString(IDS_ENCODE_FAILED_SEE_LOG);
    CString text;
    text.Format(LoadLangFormat(IDS_ENCODE_FAILED), reason.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    EndDialog(IDCANCEL);
    return;
  }
  if (IsDlgButtonChecked(IDC_ENCODE_SHUTDOWN) == BST_CHECKED) {
    // The dialog stays up while the session ends; a stopped countdown or a session that refuses
    // ends the run as usual.
    if (PowerOffWhenDone(this) == PowerOffOutcome::kRequested) {
      SetDlgItemText(IDC_ENCODE_MESSAGE, LoadLangString(IDS_POWERING_OFF));
      return;
    }
  }
  // Videos with placeholders for photos, or with clips that could not be read to their end, are
  // no success: the user is told which files.
  const std::vector<std::string> photos = pictavo::render::ReplacedPhotos();
  const std::vector<std::string> clips = pictavo::data::DamagedClips();
  const CString unread =
      pictavo::render::UnreadSourcesWarning(photos, clips, pictavo::data::DamagedClipStarts(), "the video");
  // Nor are they whole where music, decorations or fonts were replaced (fonts the main window
  // said as the job met them are not said again).
  const CString music = pictavo::render::ReplacedMaterialNotes("The videos were");
  if (!unread.IsEmpty()) {
    // One log line naming every file; the message names the first ones.
    std::string line;
    for (const std::vector<std::string>* files : {&photos, &clips})
      for (const std::string& file : *files) line += (line.empty() ? "" : " ") + file;
    WriteLog("The videos were made with photos or clips that could not be read: %s", line.c_str());
    AfxMessageBox(unread + music, MB_OK | MB_ICONWARNING);
    if (m_pOwnerPage != nullptr && m_pOwnerPage->GetSafeHwnd() != nullptr)
      m_pOwnerPage->PostMessage(WM_OPEN_OUTPUT_FOLDER, 0, 0);
    EndDialog(IDOK);
    return;
  }
  const bool bluray = GetProject()->GetEmOutputType() == DVD_OUTPUT_BLURAY;
  AfxMessageBox(
      (bluray ? LoadLangString(IDS_BLURAY_FOLDER_CREATED)
              : encode_text::Succeeded(LoadLangString(IDS_ENCODE_SUCCEEDED), GetLastOutputFile(),
                                       GetProject()->GetAlbumCount(), LoadLangFormat(IDS_ENCODE_SAVED_AS),
                                       LoadLangFormat(IDS_ENCODE_SAVED_IN))) +
          music,
      MB_OK | (music.IsEmpty() ? MB_ICONINFORMATION : MB_ICONWARNING));
  if (m_pOwnerPage != nullptr && m_pOwnerPage->GetSafeHwnd() != nullptr)
    m_pOwnerPage->PostMessage(WM_OPEN_OUTPUT_FOLDER, 0, 0);
  EndDialog(IDOK);
}

void CEncodeVideoDlg::OnCancel() {
  AskToStop(LoadLangString(IDS_CANCEL_OPERATION));
}

LRESULT CEncodeVideoDlg::OnPhotosUnreadable(WPARAM, LPARAM) {
  if (m_bEnded || m_bStopping) return 0;
  // A card pulled or a disk gone: the rest of the run would be placeholders. The user says whether
  // it is worth going on; the end names every photo either way.
  const std::vector<std::string> photos = pictavo::render::ReplacedPhotos();
  std::string listed = pictavo::ListedLines(photos, 3);
  if (!listed.empty()) listed.pop_back();
  WriteLog(
      "Photos stopped being readable during the video output (%d so far); the user is asked whether to stop.",
      static_cast<int>(photos.size()));
  CString text;
  text.Format(LoadLangFormat(IDS_ENCODE_PHOTOS_GONE), listed.c_str());
  AskToStop(text);
  return 0;
}

void CEncodeVideoDlg::AskToStop(const CString& question) {
  if (m_bStopping || m_bAsking) return;
  m_bAsking = true;
  // The worker holds what becomes whole behind the question until the answer, so that a Yes
  // cancels everything that was not whole when the question was asked.
  ResetEvent(m_hAnswerEvent);
  const int answer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION);
  m_bAsking = false;
  if (answer == IDNO) {
    SetEvent(m_hAnswerEvent);
    if (m_nPendingFinish != ~WPARAM{0}) EndRun(m_nPendingFinish);
    return;
  }
  // A failure that came meanwhile is told as such: the cancel did not cause it.
  if (m_nPendingFinish == 0) {
    SetEvent(m_hAnswerEvent);
    EndRun(0);
    return;
  }
  StopRun(IDCANCEL, IDCANCEL);
}

void CEncodeVideoDlg::OnOK() {
  // Enter is what people press when a window appears; the run goes on. Stopping it is Cancel's,
  // which asks first.
}

void CEncodeVideoDlg::StopRun(int nButton, int nResult) {
  m_bStopping = true;
  if (IAppServices* app = GetAppServices()) app->SetBusy(TRUE);
  if (CWnd* button = GetDlgItem(nButton)) button->EnableWindow(FALSE);
  StopWorkers();
  GetVideoEncodeExFlag().WaitForSingleExit(TRUE);
  SetEvent(m_hAnswerEvent);
  if (IAppServices* app = GetAppServices()) app->SetBusy(FALSE);
  if (nButton == IDCANCEL && !m_bEnded) {
    // The user asked for the cancel, so it is not told as a failure; videos finished before it
    // were kept, and the user must not think that nothing was made.
    const std::vector<CString> kept = GetFinishedOutputFiles();
    WriteLog("Video output cancelled by the user; %d video(s) had been finished before and were kept.",
             static_cast<int>(kept.size()));
    if (!kept.empty()) {
      std::vector<std::string> files;
      for (const CString& file : kept) {
        files.emplace_back(file.GetString());
        WriteLog("Kept: %s", file.GetString());
      }
      CString text;
      text.Format(LoadLangFormat(IDS_ENCODE_CANCELLED_KEPT), pictavo::ListedLines(files).c_str());
      AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
  }
  EndDialog(nResult);
}

void CEncodeVideoDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  OnSysCommandHideWithMain(this, nID, lParam);
}

BOOL CEncodeVideoDlg::StartWorker(HWND hNotifyWnd) {
  if (m_hWorkerThread != nullptr) return FALSE;
  m_hNotifyWnd = hNotifyWnd != nullptr ? hNotifyWnd : GetSafeHwnd();
  pictavo::render::ForgetReplacedPhotos();  // the run's end names those of this run only
  // The question is the dialog's own: a run reporting to another window asks nothing.
  m_bWatching = GetSafeHwnd() != nullptr;
  if (m_bWatching) pictavo::render::WatchReplacedPhotos(GetSafeHwnd(), WM_PHOTOS_UNREADABLE);
  pictavo::kernel::ThreadStart start;
  start.body = [this] { return static_cast<DWORD>(VideoEncodeExThread(this)); };
  m_hWorkerThread = pictavo::kernel::StartThread(std::move(start), nullptr);
  if (m_hWorkerThread != nullptr) return TRUE;
  Fail("The video output could not start its worker thread (%s)",
       pictavo::SystemErrorText(GetLastError()).c_str());
  return FALSE;
}

BOOL CEncodeVideoDlg::StopWorkers() {
  m_bStop = TRUE;
  SetEvent(m_hCancelEvent);
  const DWORD count = static_cast<DWORD>(std::clamp(m_nWaitCount.load(), 0, 4));
  if (count == 0) return 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
  for (;;) {
    MSG msg;
    while (WaitForMultipleObjects(count, m_hWorkerEvents, TRUE, 0) != WAIT_OBJECT_0 &&
           PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The user's input waits; what the workers post is handled.
      const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                         (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
      if (!input) DispatchMessage(&msg);
    }
    if (WaitForMultipleObjects(count, m_hWorkerEvents, TRUE, 200) == WAIT_OBJECT_0) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      WriteErrorLog("StopWorkers: the workers did not end within %u ms", static_cast<unsigned>(kStopWaitMs));
      // The window stays until they do: the user hears why instead of facing a window that
      // ignores the cancel.
      CString text;
      text.Format(LoadLangFormat(IDS_ENCODE_WORKERS_NOT_ENDING), static_cast<int>(kStopWaitMs / 1000));
      AfxMessageBox(text, MB_OK | MB_ICONWARNING);
      break;
    }
  }
  return 1;
}

CString CEncodeVideoDlg::GetLastFailure() const {
  std::lock_guard guard(m_lock);
  return m_strLastFailure;
}

CString CEncodeVideoDlg::GetLastOutputFile() const {
  std::lock_guard guard(m_lock);
  return m_strLastOutput;
}

std::vector<CString> CEncodeVideoDlg::GetFinishedOutputFiles() const {
  std::lock_guard guard(m_lock);
  return m_finishedOutputs;
}

void CEncodeVideoDlg::SetReason(const CString& reason) {
  std::lock_guard guard(m_lock);
  m_strLastFailure = reason;
}

void CEncodeVideoDlg::FailValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  CString reason;
  reason.FormatV(format, args);
  va_end(args);
  WriteErrorLog("%s", static_cast<LPCTSTR>(reason));
  SetReason(reason);
}

CWyxSingleFlag& GetVideoEncodeExFlag() {
  static CWyxSingleFlag flag("VideoEncodeEx");
  return flag;
}

bool RequestPowerOff() {
  if (ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF, 0)) {
    WriteLog("ShutdownComputer: the session was asked to power off");
    return true;
  }
  WriteErrorLog("ShutdownComputer: the session refused to power off (error %u)",
                static_cast<unsigned>(GetLastError()));
  return false;
}

BOOL ShutdownComputer() {
  return RequestPowerOff() ? TRUE : FALSE;
}

PowerOffOutcome PowerOffWhenDone(CWnd* pOwner) {
  CPowerOffCountdownDlg countdown(pOwner);
  if (countdown.DoModal() != IDOK) {
    WriteLog("The user stopped the shutdown of the computer.");
    return PowerOffOutcome::kStopped;
  }
  return RequestPowerOff() ? PowerOffOutcome::kRequested : PowerOffOutcome::kRefused;
}
