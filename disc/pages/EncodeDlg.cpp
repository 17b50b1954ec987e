/*
 * Runs a DVD job on a worker thread and keeps the dialog in step with it. The constructor creates
 * the global cancel and done events, OnInitDialog fills in the totals and then starts the worker,
 * and from there progress arrives as window messages whose handlers turn counts into bar positions
 * and texts. A failure passes through SetJobFailure and OnJobFailed, a success through
 * OnJobFinished, and a user's stop through AskToCancel; m_bJobEnded, m_bStopping and m_bAsking
 * settle which ending counts when two meet. StopJob raises the cancel signal and waits for the
 * worker, and the destructor closes the events after the worker is gone.
 */
#include "disc/pages/EncodeDlg.h"

#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageFailureText.h"
#include "disc/engines/SysCommandHandler.h"
#include "disc/pages/DiscChecks.h"
#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/DvdEncodeWorker.h"
#include "disc/pages/EncodeProgressRules.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/MkisoSize.h"
#include "disc/pages/PageBurn.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/Drive.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "modules/log/Log.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/DataExchange.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowPos.h"
#include "render/EncodeVideoDlg.h"
#include "render/SlideEncoder.h"
#include "render/SlidePictures.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/ListedLines.h"
#include "services/RecorderSettings.h"
#include "services/SkinMinor.h"

IMPLEMENT_DYNAMIC(CEncodeDlg, CDialog)

BEGIN_MESSAGE_MAP(CEncodeDlg, CDialog)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_MESSAGE(WM_MENU_ENCODE_PROGRESS, OnFrameProgress)
// The slide encoder counts a photo album's frames as the menu engine and the timeline count theirs.
ON_MESSAGE(WM_SLIDE_ENCODE_PROGRESS, OnFrameProgress)
ON_MESSAGE(WM_MKISO_SIZE, OnMkisoSize)
ON_MESSAGE(WM_MKISO_PROGRESS, OnMkisoProgress)
ON_MESSAGE(WM_ENCODE_STAGE, OnEncodeStage)
ON_MESSAGE(WM_ENCODE_FRAME_PROGRESS, OnEncodePercent)
ON_MESSAGE(WM_ENCODE_ALBUM_STARTED, OnAlbumStarted)
ON_MESSAGE(WM_DVD_BURN_COPY, OnBurnCopy)
ON_MESSAGE(WM_DISC_PADDING, OnPadding)
ON_MESSAGE(WM_DISC_WRITE_STARTED, OnWriteStarted)
ON_MESSAGE(WM_DISC_WRITE_DONE, OnWriteDone)
ON_MESSAGE(WM_DISC_WRITE_PROGRESS, OnBurnProgress)
ON_MESSAGE(WM_DISC_FLUSH_CACHE, OnFlushCache)
ON_MESSAGE(WM_DISC_WRITE_CANCELLED, OnWriteCancelled)
ON_MESSAGE(WM_DISC_FORMAT_STARTED, OnFormatStarted)
ON_MESSAGE(WM_DISC_FORMAT_DONE, OnFormatDone)
ON_MESSAGE(WM_DISC_FORMAT_PROGRESS, OnFormatProgress)
ON_MESSAGE(WM_DISC_FINALIZE_STAGE, OnFinalizeStage)
ON_MESSAGE(WM_ENCODE_JOB_FINISHED, OnJobFinished)
ON_MESSAGE(WM_IMAGE_COPY_PROGRESS, OnImageCopyProgress)
ON_MESSAGE(WM_IMAGE_COPY_DONE, OnImageCopyDone)
ON_MESSAGE(WM_IMAGE_WRITE_PROGRESS, OnBurnProgress)
ON_MESSAGE(WM_IMAGE_WRITE_CANCELLED, OnImageWriteCancelled)
ON_MESSAGE(WM_DVD_AUTHORING_STARTED, OnAuthoringStarted)
ON_MESSAGE(WM_ENCODE_ENGINE_NOTIFY, OnMuxError)
ON_MESSAGE(WM_MKISO_ERROR, OnMkisoError)
ON_MESSAGE(WM_STARBURN_NOTIFY + 0, OnStarBurnPhase<0>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 1, OnStarBurnPhase<1>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 2, OnStarBurnPhase<2>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 3, OnStarBurnPhase<3>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 4, OnStarBurnPhase<4>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 5, OnStarBurnPhase<5>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 6, OnStarBurnPhase<6>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 7, OnStarBurnPhase<7>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 8, OnStarBurnPhase<8>)
ON_MESSAGE(WM_STARBURN_NOTIFY + 9, OnStarBurnPhase<9>)
ON_MESSAGE(WM_DVD_COMPILE_PROGRESS, OnCompileProgress)
ON_MESSAGE(WM_DVD_JOB_FAILED, OnJobFailed)
ON_MESSAGE(WM_DVD_RUN_ON_UI, OnRunOnUi)
ON_MESSAGE(WM_PHOTOS_UNREADABLE, OnPhotosUnreadable)
END_MESSAGE_MAP()

namespace {

// Takes the handle by reference and clears it, so that a later null test, such as the one in
// StopJob, sees that the event no longer exists. A null handle is accepted.
void CloseEvent(HANDLE& event) {
  if (event != nullptr) CloseHandle(event);
  event = nullptr;
}

}  // namespace

// The cancel state and the events are globals, so one dialog at a time can own a job. The events
// are manual-reset and start unsignalled: once cancel is set it stays set and releases each thread
// that waits on it, where an auto-reset event would release just one.
CEncodeDlg::CEncodeDlg(CPageBurn* pOpener) : CDialog(IDD_ENCODE_DVD, pOpener), m_pOpener(pOpener) {
  g_bEncodeCancelled = 0;
  g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  g_nEncodeWaitEvents = 0;
  g_bSimulateBurn = 0;
  if (m_pOpener != nullptr) m_pOpener->m_bProgressCancelled = 0;
}

// The order matters: the worker and the image writer are waited for first, because closing an
// event that a running thread may still wait on or set would leave that thread with a dead handle.
CEncodeDlg::~CEncodeDlg() {
  if (m_hWorkerThread != nullptr) {
    // The dialog ends only after the worker did; this covers a caller that never showed it.
    g_bEncodeCancelled = 1;
    SetEvent(g_hEncodeCancelEvent);
    WaitForSingleObject(m_hWorkerThread, INFINITE);
    CloseHandle(m_hWorkerThread);
  }
  m_imageWriter.Join();
  CloseEvent(g_hEncodeCancelEvent);
  for (HANDLE& event : g_hEncodeDoneEvents) CloseEvent(event);
  if (g_hEncodeNotifyWnd == m_hWnd) g_hEncodeNotifyWnd = nullptr;
}

void CEncodeDlg::SetBurnEngine(CBurnEngine* pEngine) {
  g_pBurnEngine = pEngine;
}

// Defined here and not in the header because turning a CPageBurn pointer into an INeroOpener
// pointer needs the full class, which the header only declares by name.
INeroOpener* CEncodeDlg::GetNeroOpener() {
  return m_pOpener;
}

void CEncodeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DVD_BANNER, m_banner);
  DDX_Control(pDX, IDC_DVD_OVERALL_PROGRESS, m_progressOverall);
  DDX_Control(pDX, IDC_DVD_DETAILED_PROGRESS, m_progressDetail);
}

// Whatever the worker may read or post to has to be ready before StartThread: the notify window,
// the mkisofs parameters, the path list and the frame counters. New set-up for the job belongs
// above that call.
BOOL CEncodeDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the banner and the two bars to their
  // controls. Using those members before it would reach no window.
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ENCODE_DVD);
  if (m_pOpener != nullptr) m_pOpener->m_pProgressDlg = this;
  m_bFirstBurnDone = 0;
  pictavo::burn::ForgetDiscWrites();
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(10));

  SetTimer(IDT_DVD_ELAPSED, 1000, nullptr);
  m_dwStartTick = GetTickCount();
  m_progressOverall.SetRange(0, 100);
  m_progressDetail.SetRange(0, 100);
  g_hEncodeNotifyWnd = m_hWnd;

  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  SetMkisoFileSystemParams(options->fileSystem);
  CheckDlgButton(IDC_DVD_SHUTDOWN, options->bShutdownWhenDone ? BST_CHECKED : BST_UNCHECKED);
  CString text;
  text.Format("%d", project->GetAlbumCount());
  SetDlgItemText(IDC_DVD_TOTAL_ALBUMS, text);
  text.Format("%d", project->GetTotalImages());
  SetDlgItemText(IDC_DVD_TOTAL_IMAGES, text);
  // The maker's engine lists the originals and extra files for mkisofs in the job's own folder.
  if (!SetMkisoPathListFile(project->Get_strTempFilePath()))
    WriteErrorLog("The path list does not fit in the temporary folder: %s",
                  project->Get_strTempFilePath().GetString());

  // Negative counts are raised to 0 before the cast, since -1 as an unsigned value would be
  // 4294967295 and the overall bar would hardly move. With 500 menu frames and 4000 album frames
  // the total is 4500.
  g_nTotalFrames = static_cast<unsigned>(std::max(0, g_dvdMenu.GetEncodeTotalFrames())) +
                   static_cast<unsigned>(std::max(0, project->GetTotalFrames()));
  g_nDoneFrames = 0;
  // The estimate's bytes as the capacity question reads them: a small disc in tenths.
  SetDlgItemText(IDC_DVD_DISC_SIZE,
                 DiscSizeText(disc_size::LastEstimate().UpperBytes(), SizeRounding::kUp).c_str());
  // The playing time is whole seconds: 4500 frames at 25 per second give 180. A project without a
  // frame rate shows 0 instead of dividing by zero.
  const int fps = project->Get_nFramesPerSecond();
  SetDlgItemText(IDC_DVD_TOTAL_TIME, encode_dlg::TotalTimeText(fps > 0 ? g_nTotalFrames / fps : 0));
  SetDlgItemText(IDC_DVD_TIME_ELAPSED, encode_dlg::ElapsedText(0));
  SetDlgItemText(IDC_DVD_STATUS, "");
  UpdateData(FALSE);

  // Photos that stop being readable (a card pulled) are said while the job runs.
  pictavo::render::WatchReplacedPhotos(m_hWnd, WM_PHOTOS_UNREADABLE);
  // The body captures this, so the dialog object has to outlive the thread; StopJob and the
  // destructor both wait for it.
  pictavo::kernel::ThreadStart start;
  start.body = [this] {
    return static_cast<DWORD>(m_worker ? m_worker(this) : DVDEncodeAndBurnThread(this));
  };
  m_hWorkerThread = pictavo::kernel::StartThread(std::move(start), nullptr);
  // Without a worker nobody would report an end, so the dialog reports the failure to itself. It
  // is posted and not sent, so that OnJobFailed runs from the message loop after this set-up has
  // returned.
  if (m_hWorkerThread == nullptr) {
    SetJobFailure(LoadLangString(IDS_DVD_WORKER_FAILED), false);
    PostMessage(WM_DVD_JOB_FAILED, 0, 0);
  }
  // The focus starts on the progress bar, which no key flips or presses: never on the shutdown
  // box a stray Space would tick, nor on Cancel, which Enter would press.
  if (CWnd* bar = GetDlgItem(IDC_DVD_OVERALL_PROGRESS)) {
    GotoDlgCtrl(bar);
    // FALSE tells the dialog manager that the focus was placed here; TRUE would let it move the
    // focus to its own first choice.
    return FALSE;
  }
  return TRUE;
}

// The elapsed time is a difference of unsigned ticks, which stays right even if the tick count
// wraps past zero during the job. After the job's end the last time shown is left standing.
void CEncodeDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == IDT_DVD_ELAPSED && !m_bJobEnded)
    SetDlgItemText(IDC_DVD_TIME_ELAPSED, encode_dlg::ElapsedText((GetTickCount() - m_dwStartTick) / 1000));
  CDialog::OnTimer(nIDEvent);
}

void CEncodeDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  OnSysCommandHideWithMain(this, nID, lParam);
}

void CEncodeDlg::SetStatus(const CString& text) {
  SetDlgItemText(IDC_DVD_STATUS, text);
}

// Measures the text at the status line's present width and adds the missing height to both the
// control and the dialog. Text that already fits changes no size.
void CEncodeDlg::ShowFailureStatus(const CString& text) {
  for (CSkinProgressCtrl* bar : {&m_progressOverall, &m_progressDetail}) {
    bar->SetPos(0);
    bar->SetText("");
  }
  const HWND status = ::GetDlgItem(m_hWnd, IDC_DVD_STATUS);
  if (status == nullptr) return;
  // The no-wrap style has to go, or the control would draw a single line however tall it is made.
  CWnd::ModifyStyle(status, SS_LEFTNOWORDWRAP, SS_LEFT, 0);
  ::SetWindowText(status, text);
  RECT box;
  ::GetWindowRect(status, &box);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
  // The width is fixed and the height starts at 0: DT_CALCRECT draws nothing and lowers the bottom
  // edge to hold the wrapped lines.
  RECT need{0, 0, box.right - box.left, 0};
  const HDC dc = ::GetDC(status);
  // A device context starts with a default font, so the control's own font is selected for a true
  // measurement. The old font goes back in before the context is released.
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(status, WM_GETFONT, 0, 0)));
  ::DrawText(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(status, dc);
  const int grow = static_cast<int>(need.bottom - (box.bottom - box.top));
  if (grow > 0) {
    // The status line is the dialog's last row: it and the dialog grow downwards together.
    ::SetWindowPos(status, nullptr, 0, 0, box.right - box.left, need.bottom, SWP_NOMOVE | SWP_NOZORDER);
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + grow,
                   SWP_NOMOVE | SWP_NOZORDER);
  }
  ::InvalidateRect(status, nullptr, TRUE);
}

void CEncodeDlg::SetStatusById(UINT nID) {
  SetStatus(LoadLangString(nID));
}

void CEncodeDlg::SetStatusAndDetail(const CString& text) {
  SetStatus(text);
  m_progressDetail.SetText(text);
}

void CEncodeDlg::ShowEstimate(uint64_t estimateMs) {
  SetDlgItemText(IDC_DVD_TIME_ESTIMATED, encode_dlg::EstimateText(estimateMs));
}

// The count is of frames within the current task, which the done and total counters place within
// the whole job. Repeated or late counts, at or below the last one shown, are dropped so that the
// bars don't run backwards; a new task is shown only when its count passes g_nLastFrame.
LRESULT CEncodeDlg::OnFrameProgress(WPARAM wParam, LPARAM) {
  const auto frames = static_cast<uint32_t>(wParam);
  if (g_nTaskFrames == 0 || frames <= g_nLastFrame) return 0;
  g_nLastFrame = frames;
  encode_dlg::FrameProgress progress;
  if (!encode_dlg::ComputeFrameProgress(frames, g_nTaskFrames, g_nDoneFrames, g_nTotalFrames, &progress))
    return 0;
  m_progressDetail.SetPos(progress.detail.pos);
  m_progressDetail.SetText(encode_dlg::PercentText(progress.detail));
  m_progressOverall.SetPos(progress.overall.pos);
  m_progressOverall.SetText(encode_dlg::PercentText(progress.overall));
  // At position 0 there is no progress to project the total time from, so the estimate waits for
  // the first whole percent.
  if (progress.overall.pos > 0)
    ShowEstimate(encode_dlg::EstimateMs(GetTickCount() - m_dwStartTick, progress.overall.pos));
  UpdateData(FALSE);
  return 0;
}

// Moves the detailed bar and leaves the overall one as it is. The fraction is padded to two
// digits: position 45 with fraction 7 reads 45.07%, where an unpadded 45.7% would mean something
// else.
LRESULT CEncodeDlg::OnCompileProgress(WPARAM wParam, LPARAM) {
  const encode_dlg::BarValue value = encode_dlg::CompileProgress(static_cast<uint32_t>(wParam));
  m_progressDetail.SetPos(value.pos);
  CString text;
  text.Format("%d.%02d%%", value.pos, value.frac);
  m_progressDetail.SetText(text);
  return 1;
}

// Serves both the disc write and the image write. The rate is taken from the burn's own start, as
// encoding time says nothing about burning speed, and the time spent before burning is added so
// that the estimate covers the whole job like the elapsed time beside it.
LRESULT CEncodeDlg::OnBurnProgress(WPARAM wParam, LPARAM lParam) {
  encode_dlg::FrameProgress progress;
  if (!encode_dlg::ComputeBurnProgress(static_cast<int64_t>(wParam), static_cast<int64_t>(lParam), &progress))
    return 0;
  m_progressDetail.SetPos(progress.detail.pos);
  m_progressDetail.SetText(encode_dlg::PercentText(progress.detail));
  m_progressOverall.SetPos(progress.overall.pos);
  m_progressOverall.SetText(encode_dlg::PercentText(progress.overall));
  if (progress.detail.pos > 0)
    ShowEstimate(encode_dlg::EstimateMs(GetTickCount() - m_dwBurnStartTick, progress.detail.pos) +
                 m_dwTimeBeforeBurning);
  return 0;
}

// Values above 100 are dropped and not clamped. WPARAM is unsigned, so a negative number from the
// sender arrives as a huge one and is dropped as well.
LRESULT CEncodeDlg::OnMkisoProgress(WPARAM wParam, LPARAM) {
  if (wParam <= 100) m_progressDetail.SetPos(static_cast<int>(wParam));
  return 0;
}

// From 3 upwards the stage carries a number that counts from 1: stage 3 is shown with 1 and stage
// 5 with 3. Lower stages have fixed texts without a placeholder.
LRESULT CEncodeDlg::OnEncodeStage(WPARAM wParam, LPARAM) {
  CString text;
  if (wParam >= 3)
    text.Format(LoadLangFormat(encode_dlg::StageStringId(wParam)), static_cast<int>(wParam - 2));
  else
    text = LoadLangString(encode_dlg::StageStringId(wParam));
  SetStatus(text);
  return 0;
}

// wParam is the part done and lParam the whole; a whole of 0 is skipped as it cannot be divided
// by. The product is made in 64 bits because a count of 50000000 times 100 no longer fits in 32.
// The result is cut, not rounded: 2 of 3 shows 66%.
LRESULT CEncodeDlg::OnEncodePercent(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return 0;
  const int percent = static_cast<int>(static_cast<uint64_t>(wParam) * 100 / static_cast<uint64_t>(lParam));
  m_progressDetail.SetPos(percent);
  CString text;
  text.Format("%d%%", percent);
  m_progressDetail.SetText(text);
  return 0;
}

// Albums are counted from 0 by the sender and from 1 for the user, so index 0 is shown as 1.
LRESULT CEncodeDlg::OnAlbumStarted(WPARAM wParam, LPARAM) {
  CString text;
  text.Format(LoadLangFormat(IDS_ENCODING_ALBUM_NO), static_cast<int>(wParam) + 1);
  SetStatus(text);
  return 0;
}

LRESULT CEncodeDlg::OnBurnCopy(WPARAM, LPARAM) {
  SetStatusById(IDS_WRITING_DISC);
  return 0;
}

LRESULT CEncodeDlg::OnPadding(WPARAM, LPARAM) {
  SetStatus("Padding DVD...");
  return 0;
}

LRESULT CEncodeDlg::OnWriteStarted(WPARAM, LPARAM) {
  SetStatusById(IDS_WRITING_DVD);
  return 0;
}

LRESULT CEncodeDlg::OnWriteDone(WPARAM, LPARAM) {
  SetStatusById(IDS_BURN_DVD_FINISHED);
  return 0;
}

LRESULT CEncodeDlg::OnFlushCache(WPARAM, LPARAM) {
  SetStatusById(IDS_FLUSH_CACHE);
  m_progressDetail.SetText(LoadLangString(IDS_FLUSHING_CACHE_WAIT));
  return 0;
}

LRESULT CEncodeDlg::OnWriteCancelled(WPARAM, LPARAM) {
  SetStatusById(IDS_PROCESS_CANCELLED);
  return 0;
}

LRESULT CEncodeDlg::OnFormatStarted(WPARAM, LPARAM) {
  SetStatusById(IDS_FORMATTING_DISC);
  return 0;
}

LRESULT CEncodeDlg::OnFormatDone(WPARAM, LPARAM) {
  SetStatusById(IDS_FORMAT_FINISHED);
  return 0;
}

// A negative result from FormatPercent marks a report with no usable percentage; the bar and its
// text then keep their last values.
LRESULT CEncodeDlg::OnFormatProgress(WPARAM wParam, LPARAM lParam) {
  const int percent = encode_dlg::FormatPercent(static_cast<int64_t>(wParam), static_cast<int64_t>(lParam));
  if (percent < 0) return 0;
  m_progressDetail.SetPos(percent);
  CString text;
  text.Format("%2d%%", percent);
  m_progressDetail.SetText(text);
  return 0;
}

// A stage without a string has id 0, and both texts are then emptied so that the previous stage's
// words do not linger.
LRESULT CEncodeDlg::OnFinalizeStage(WPARAM wParam, LPARAM) {
  const UINT id = encode_dlg::FinalizeStringId(wParam);
  SetStatusAndDetail(id != 0 ? LoadLangString(id) : CString());
  return 0;
}

LRESULT CEncodeDlg::OnImageCopyProgress(WPARAM, LPARAM) {
  SetStatusById(IDS_WRITING_IMAGE);
  return 0;
}

LRESULT CEncodeDlg::OnImageCopyDone(WPARAM, LPARAM) {
  SetStatusById(IDS_WRITING_IMAGE_DONE);
  return 0;
}

LRESULT CEncodeDlg::OnImageWriteCancelled(WPARAM, LPARAM) {
  SetStatusById(IDS_WRITING_IMAGE_CANCELLED);
  return 0;
}

LRESULT CEncodeDlg::OnAuthoringStarted(WPARAM, LPARAM) {
  SetStatusAndDetail(LoadLangString(IDS_GENERATE_DVD_FOLDER));
  return 0;
}

// Phases 0 to 7 change texts and leave the bar positions alone. Phases 8 and 9 carry a percentage,
// which goes to both bars.
LRESULT CEncodeDlg::OnStarBurnNotify(UINT phase, WPARAM wParam) {
  // The order is tied to the string ids: entry n belongs to string 63660 + n, so phase 4 takes
  // string 63664 together with "Format DVD+RW begin...". A new entry in the middle would shift the
  // later pairs.
  static const char* const kPhases[] = {"Wait cache full begin...",   "Wait cache full end",
                                        "Synchronize cache begin...", "Synchronize cache end",
                                        "Format DVD+RW begin...",     "Format DVD+RW end.",
                                        "Format DVD-RW begin...",     "Format DVD-RW end."};
  // In the user's language: the phases are strings 63660 to 63667, the writing 63668 and 63669.
  constexpr UINT IDS_BURN_PHASE_FIRST = 63660, IDS_BURN_WRITING_DISC = 63668, IDS_BURN_WRITING_IMAGE = 63669;
  if (phase < 8) {
    SetStatusAndDetail(LoadLangString(IDS_BURN_PHASE_FIRST + static_cast<UINT>(phase), kPhases[phase]));
    return 0;
  }
  SetStatus(phase == 8 ? LoadLangString(IDS_BURN_WRITING_DISC, "Writting disc in progress...")
                       : LoadLangString(IDS_BURN_WRITING_IMAGE, "Writting disc image file in progress..."));
  // Capped while still unsigned: 250 shows as 100, and so does a negative number that arrived as a
  // huge value, which a cast to int made first could turn negative again.
  const int percent = static_cast<int>(std::min<WPARAM>(wParam, 100));
  CString text;
  text.Format("%d%%", percent);
  m_progressDetail.SetPos(percent);
  m_progressOverall.SetPos(percent);
  m_progressDetail.SetText(text);
  m_progressOverall.SetText(text);
  return 0;
}

void CEncodeDlg::SetBurnProgress(int nPercent) {
  constexpr UINT IDS_WRITING_DISC_WAIT = 63605;
  m_progressDetail.SetText(LoadLangString(IDS_WRITING_DISC_WAIT, "Writing Disc,please wait..."));
  m_progressDetail.SetPos(nPercent);
  m_progressOverall.SetPos(nPercent);
}

// The phase text and the wait text share the detailed bar with the words set by SetBurnProgress,
// so the latest call wins.
void CEncodeDlg::SetPhaseText(const CString& text) {
  m_progressDetail.SetText(text);
}

void CEncodeDlg::SetWaitText(const CString& text) {
  m_progressDetail.SetText(text);
}

// Passes the addresses of the image writer, the first-burn flag and the burn times, so that
// HandleMkisoSize can start writing and record the times that OnBurnProgress reads later. A result
// of 0 lets the job go on; any other ends it here.
LRESULT CEncodeDlg::OnMkisoSize(WPARAM wParam, LPARAM) {
  MkisoSizeDialog dialog{
      m_hWnd,  &m_imageWriter, &m_bFirstBurnDone, m_dwStartTick, &m_dwBurnStartTick, &m_dwTimeBeforeBurning,
      nullptr, nullptr};
  if (HandleMkisoSize(static_cast<DWORD>(wParam), dialog) == 0) return 0;
  // The disc is too small or nothing could read the image: told there, and the job ends.
  m_bUserCancelled = true;  // nothing more to say
  // Set before StopJob, so that a failure or finish message handled from here on returns at once
  // instead of reporting an ending of its own.
  m_bJobEnded = true;
  m_bStopping = true;
  StopJob();
  EndDialog(IDCANCEL);
  return 0;
}

// On the dialog's own thread the call is made directly. From another thread SendMessage blocks
// until OnRunOnUi has returned, which is why a pointer to the caller's local function object may
// travel in lParam; a posted message would find it gone. The dialog's thread has to be handling
// messages meanwhile, or the caller waits without end.
LRESULT CEncodeDlg::RunOnUiThread(const std::function<LRESULT()>& call) {
  if (GetCurrentThreadId() == GetWindowThreadProcessId(m_hWnd, nullptr)) return call();
  return SendMessage(WM_DVD_RUN_ON_UI, 0, reinterpret_cast<LPARAM>(&call));
}

// lParam must point to a function object that is still alive, as RunOnUiThread guarantees by
// waiting. Its result becomes the message's result and so reaches the worker.
LRESULT CEncodeDlg::OnRunOnUi(WPARAM, LPARAM lParam) {
  return (*reinterpret_cast<const std::function<LRESULT()>*>(lParam))();
}

// The lambda may capture the local strings by reference, because RunOnUiThread returns after the
// box was answered. The button pressed comes back as the result.
int CEncodeDlg::DriverMessageBox(const char* text, const char* caption, UINT type) {
  const CString message(text), title(caption);
  return static_cast<int>(
      RunOnUiThread([&] { return static_cast<LRESULT>(::MessageBox(m_hWnd, message, title, type)); }));
}

int CEncodeDlg::CheckStarBurnDisc() {
  return static_cast<int>(
      RunOnUiThread([this] { return static_cast<LRESULT>(CheckDiscForDVDStarBurn(m_pDriveList)); }));
}

// The flag is set before the box opens: its modal loop goes on handling this dialog's messages,
// and a second error arriving then would otherwise open a second box on top.
void CEncodeDlg::ShowProcessError(const CString& text) {
  if (m_bErrorShown) return;
  m_bErrorShown = true;
  // A job that fails at once reports before this dialog's loop first goes idle and shows it: the
  // box's own loop would keep it hidden, so the user would read of a failure with nothing behind.
  if (!IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
  CProcessErrorDlg dialog(this);
  dialog.m_strErrorMessage = text;
  dialog.DoModal();
}

// Tells the user and does not end the job; the ending comes with WM_DVD_JOB_FAILED. By then
// m_bErrorShown is set, so one broken step does not bring up two boxes.
LRESULT CEncodeDlg::OnMuxError(WPARAM, LPARAM) {
  ShowProcessError(LoadLangString(IDS_MUX_ERROR));
  return 0;
}

LRESULT CEncodeDlg::OnMkisoError(WPARAM, LPARAM) {
  CString text;
  text.LoadString(IDS_MKISO_ERROR);
  ShowProcessError(text);
  return 0;
}

// Locked because the worker writes here while the dialog's thread may read. A failure counts as
// stored when it has a text or was already told, so an empty text with bAlreadyTold set also shuts
// out later ones.
void CEncodeDlg::SetJobFailure(const CString& text, bool bAlreadyTold) {
  std::lock_guard guard(m_failureLock);
  if (!m_strFailure.IsEmpty() || m_bFailureTold) return;  // the first failure is the one told
  m_strFailure = text;
  m_bFailureTold = bAlreadyTold;
}

// Leaves the dialog open with the reason in its status line. m_bJobEnded goes first, so a second
// failure message changes nothing and the next Cancel closes without a question.
LRESULT CEncodeDlg::OnJobFailed(WPARAM, LPARAM) {
  if (m_bJobEnded) return 0;
  m_bJobEnded = true;
  KillTimer(IDT_DVD_ELAPSED);
  CString text;
  bool told = false;
  {
    // Both values are copied as a pair and the lock is let go before any box opens; held through a
    // modal box, it would block a worker calling SetJobFailure until the user answered.
    std::lock_guard guard(m_failureLock);
    text = m_strFailure;
    told = m_bFailureTold;
  }
  ShowFailureStatus(text);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText(LoadLangString(IDS_DVD_CLOSE));
  // A user's cancel closes the dialog itself and never arrives here.
  if (!m_bStopping && !told && !text.IsEmpty()) ShowProcessError(text);
  return 0;
}

// Ends the dialog with IDOK, but only if no stop, failure or open question stands in the way.
// wParam is the job's total time in milliseconds.
LRESULT CEncodeDlg::OnJobFinished(WPARAM wParam, LPARAM) {
  // A stop in progress closes the dialog itself, so a finish that arrives during it must not close
  // it a second time.
  if (m_bStopping) return 0;
  // A job that failed has ended with its failure: a finish after it is no success. One whose
  // failure is stored but not yet posted ends with that failure now.
  bool failed = false;
  {
    std::lock_guard guard(m_failureLock);
    failed = !m_strFailure.IsEmpty() || m_bFailureTold;
  }
  if (m_bJobEnded || failed) {
    WriteLog("The DVD job's finish came after its failure; the failure stands.");
    // When the failure is stored but its message is still on the way, the ending is made here by a
    // direct call; the message then finds m_bJobEnded set and does nothing.
    return m_bJobEnded ? 0 : OnJobFailed(0, 0);
  }
  if (m_bAsking) {
    // The job ended while the user was asked whether to cancel it: the ending waits for the answer.
    m_bFinishPending = true;
    // The total time is kept so that AskToCancel can replay this very message after a No.
    m_nPendingFinish = wParam;
    return 0;
  }
  m_bJobEnded = true;
  // The cancel signal is raised after a success too: here it serves to release whatever still
  // waits on it before the waits that follow.
  g_bEncodeCancelled = 1;
  SetEvent(g_hEncodeCancelEvent);
  g_dvdMenu.WaitForDVDMenuFinished();
  CancelEncodeWorker();
  // The box as it stands now decides, not the project's option that first filled it, so the user
  // can change it during the job. It is read before the dialog closes and takes its controls with
  // it.
  if (IsDlgButtonChecked(IDC_DVD_SHUTDOWN) == BST_CHECKED) {
    PowerOffWhenDone(this);
  } else {
    WriteLog("Total Time: %ld ms", static_cast<long>(wParam));
  }
  StopJob();
  // The base class is called by name. This class's own OnOK would see m_bJobEnded, go on to
  // OnCancel and close a finished job with IDCANCEL.
  CDialog::OnOK();
  return 0;
}

// The signal goes out before the waits, or they would last as long as the job itself. It can be
// called again: OnDestroy does so after another ending already has, and then finds no thread
// handle left to wait on.
void CEncodeDlg::StopJob() {
  g_bEncodeCancelled = 1;
  if (g_hEncodeCancelEvent != nullptr) SetEvent(g_hEncodeCancelEvent);
  g_dvdMenu.WaitForDVDMenuFinished();
  CancelEncodeWorker();
  // Two waits follow each other. The first is for the job's flag and has a callback that tells the
  // user about a slow stop; the second is for the thread itself, which may still be running its
  // last steps after letting the flag go.
  WaitForWorkerEnd(GetDVDEncodeAndBurnFlag(), "DVD job",
                   [this] { SetStatusAndDetail(LoadLangString(IDS_DISC_JOB_STILL_STOPPING)); });
  if (m_hWorkerThread != nullptr) {
    WaitForSingleObject(m_hWorkerThread, INFINITE);
    CloseHandle(m_hWorkerThread);
    m_hWorkerThread = nullptr;
  }
  if (m_pOpener != nullptr) m_pOpener->m_bProgressCancelled = 1;
}

void CEncodeDlg::OnCancel() {
  AskToCancel(LoadLangString(IDS_CANCEL_OPERATION));
}

// Ignored once the job has ended or is stopping, since there is nothing left to decide. Otherwise
// the answer is handled just like that of an ordinary Cancel.
LRESULT CEncodeDlg::OnPhotosUnreadable(WPARAM, LPARAM) {
  if (m_bJobEnded || m_bStopping) return 0;
  // The rest of the disc would show placeholders: the user says whether it is worth going on; the
  // job's end names every photo either way.
  const std::vector<std::string> photos = pictavo::render::ReplacedPhotos();
  std::string listed = pictavo::ListedLines(photos, 3);
  // Taking the last character off an empty string is undefined, hence the test.
  if (!listed.empty()) listed.pop_back();
  WriteLog("Photos stopped being readable during the DVD job (%d so far); the user is asked whether to stop.",
           static_cast<int>(photos.size()));
  CString text;
  text.Format(LoadLangFormat(IDS_DVD_PHOTOS_GONE), listed.c_str());
  AskToCancel(text);
  return 0;
}

// Used for both a running and an ended job; an ended one skips the question and goes straight to
// closing. The first test keeps a second Cancel or a photo warning from stacking another question
// on an open one.
void CEncodeDlg::AskToCancel(const CString& question) {
  if (m_bStopping || m_bAsking) return;
  if (!m_bJobEnded) {
    // The message box runs its own loop, so the job's messages are still handled while it is up.
    // This flag makes OnJobFinished hold back instead of closing the dialog underneath the
    // question.
    m_bAsking = true;
    const int answer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION);
    m_bAsking = false;
    // The user chose to go on and the job is already complete: the held finish is replayed with
    // its saved time. m_bAsking is false again by now, so it is not held a second time.
    if (m_bFinishPending && answer != IDYES) {
      OnJobFinished(m_nPendingFinish, 0);
      return;
    }
    if (answer != IDYES) return;
    if (m_bFinishPending) {
      // The job ended behind the question: a Yes is not told as a success, and the user learns
      // that nothing was undone (a burned disc cannot be).
      m_bJobEnded = true;
      WriteLog("User cancelled the DVD job after it had finished; what it made was kept.");
      AfxMessageBox(LoadLangString(IDS_DVD_FINISHED_BEFORE_CANCEL), MB_OK | MB_ICONINFORMATION);
    } else {
      WriteLog("User cancelled the DVD job.");
    }
    m_bUserCancelled = true;
  }
  // Taken before StopJob and after the question, since the job may have failed or finished while
  // the question was up; then no running burn was interrupted and the text about the disc is left
  // out.
  const bool stoppedWhileRunning = !m_bJobEnded;  // not a Close after the end
  m_bStopping = true;
  IAppServices* app = GetAppServices();
  if (app != nullptr) app->SetBusy(TRUE);
  // Stopping can take a while, and a disabled button shows that the request was taken.
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
  StopJob();
  if (app != nullptr) app->SetBusy(FALSE);
  // The recorder has been stopped: the user learns what the disc in it now holds.
  if (stoppedWhileRunning)
    if (const CString disc = StoppedBurnText(); !disc.IsEmpty())
      AfxMessageBox(disc, MB_OK | MB_ICONINFORMATION);
  EndDialog(IDCANCEL);
}

// Enter. While the job runs it does nothing: a stray key must not end an hour's job, and ending
// it with IDOK would tell the page that the disc was made. A failed job closes as with Cancel.
void CEncodeDlg::OnOK() {
  if (m_bJobEnded) OnCancel();
}

// Runs on each way the window goes, after an ordinary ending as well, where StopJob has little
// left to do. The photo watch is withdrawn first so that no new warning is aimed at a window about
// to vanish, and a job still running at this point counts as cancelled by the user.
void CEncodeDlg::OnDestroy() {
  pictavo::render::WatchReplacedPhotos(nullptr, 0);
  if (!m_bJobEnded) m_bUserCancelled = true;
  m_bStopping = true;
  StopJob();
  // The image writer is joined separately because StopJob waits for the worker's thread and not
  // for this one.
  m_imageWriter.Join();
  if (m_pOpener != nullptr) m_pOpener->m_pProgressDlg = nullptr;
  // Cleared only if it still names this window, so that another dialog's registration is left
  // alone.
  if (g_hEncodeNotifyWnd == m_hWnd) g_hEncodeNotifyWnd = nullptr;
  CDialog::OnDestroy();
}
