#include "disc/pages/DlgProgress.h"

#include <cstdlib>

#include "controls/PowerOffCountdownDlg.h"
#include "disc/engines/DirectBurn.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageSink.h"
#include "disc/engines/ImageStreams.h"
#include "disc/engines/SysCommandHandler.h"
#include "disc/pages/AlbumStreams.h"
#include "disc/pages/DiscFilesCheck.h"
#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/JobSaveNote.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/PageBurn.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "disc/pages/VcdEncodeWorker.h"
#include "modules/burn/Drive.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "modules/data/TimelineDecode.h"
#include "modules/log/Log.h"
#include "platform/kernel/Event.h"
#include "platform/mfc/DataExchange.h"
#include "render/EncodeVideoDlg.h"
#include "render/ReplacedMaterialText.h"
#include "render/SlidePictures.h"
#include "services/AppServices.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

namespace {

const char* const kPleaseWait = "Please Wait...";

// The job's success text, or, when the encoder had to show placeholders for photos it could not
// read, the warning that names them instead; then the files the user let the disc go without, a
// skipped project save, a menu made without its chosen background picture, and the music,
// decorations and fonts that were replaced.
CString WithReplacedPhotos(const CString& success) {
  const CString warning = pictavo::disc::ReplacedPhotosWarning(
      pictavo::render::ReplacedPhotos(), pictavo::data::DamagedClips(), pictavo::data::DamagedClipStarts());
  return (warning.IsEmpty() ? success : warning) + disc_files::LeftOffNote(disc_files::LeftOff()).c_str() +
         disc_save::SkippedNote() + pictavo::disc::UnusableBackgroundNote() +
         pictavo::render::ReplacedMaterialNotes("The disc was");
}

CString Formatted(UINT id, LPARAM number) {
  if (number != 0) {
    CString formatted;
    formatted.Format(LoadLangFormat(id), static_cast<int>(number));
    return formatted;
  }
  return LoadLangString(id);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgProgress, CDialog)

BEGIN_MESSAGE_MAP(CDlgProgress, CDialog)
ON_WM_DESTROY()
ON_WM_SYSCOMMAND()
ON_MESSAGE(WM_VCD_STATUS_TEXT, OnStatusText)
ON_MESSAGE(WM_VCD_MENU_ENCODING, OnMenuEncoding)
ON_MESSAGE(WM_VCD_MENU_ENCODED, OnMenuEncoded)
ON_MESSAGE(WM_MENU_ENCODE_PROGRESS, OnMenuProgress)
ON_MESSAGE(WM_ENCODE_PERCENT, OnEncodePercent)
ON_MESSAGE(WM_ENCODE_FRAME_PROGRESS, OnFrameProgress)
ON_MESSAGE(WM_VCD_ENCODE_ERROR, OnEncodeError)
ON_MESSAGE(WM_VCD_WORKER_FAILED, OnWorkerFailed)
ON_MESSAGE(WM_IMAGE_SECTOR_WRITTEN, OnSectorWritten)
ON_MESSAGE(WM_IMAGE_WRITE_DONE, OnImageWriteDone)
ON_MESSAGE(WM_BURN_INIT, OnBurnInit)
ON_MESSAGE(WM_BURN_LEADIN, OnBurnLeadIn)
ON_MESSAGE(WM_BURN_PROGRESS, OnBurnProgress)
ON_MESSAGE(WM_BURN_LEADOUT, OnBurnLeadOut)
ON_MESSAGE(WM_BURN_FINISHED, OnBurnFinished)
ON_MESSAGE(WM_BURN_FAILED, OnBurnFailed)
ON_MESSAGE(WM_PROGRESS_STAGE_A, OnStageA)
ON_MESSAGE(WM_PROGRESS_STAGE_B, OnStageB)
END_MESSAGE_MAP()

CDlgProgress::CDlgProgress(CPageBurn* pOpener)
    : CDialog(IDD_DISC_PROGRESS, nullptr), m_pfnWorker(VCDEncodeAndBurnThread), m_pOpener(pOpener) {
  g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // A new job: nothing of an earlier one is waited for or counts as cancelled.
  g_nEncodeWaitEvents = 0;
  g_bEncodeCancelled = 0;
  if (m_pOpener != nullptr) m_pOpener->m_bProgressCancelled = 0;
}

CDlgProgress::~CDlgProgress() {
  CloseHandle(g_hEncodeCancelEvent);
  g_hEncodeCancelEvent = nullptr;
  for (HANDLE& event : g_hEncodeDoneEvents) {
    CloseHandle(event);
    event = nullptr;
  }
}

void CDlgProgress::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VCD_BANNER, m_banner);
  DDX_Control(pDX, IDC_VCD_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_VCD_HELP_LINK, m_helpLink);
  DDX_Text(pDX, IDC_VCD_MESSAGE, m_strMessage);
}

BOOL CDlgProgress::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_DISC_PROGRESS);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(10));
  if (m_pOpener != nullptr) m_pOpener->m_pProgressDlg = this;
  pictavo::burn::ForgetDiscWrites();

  m_helpLink.SetURL(kTroubleShootingURL);
  m_helpLink.SetUnderline(TRUE);
  m_helpLink.SetColors(RGB(0, 0, 200), RGB(0, 0, 150), RGB(0, 200, 0));
  m_helpLink.SetWindowText(LoadLangString(IDS_TROUBLE_SHOOTING_LINK));
  m_helpLink.ShowWindow(SW_HIDE);

  m_menu.unitsDone = 0;
  g_hEncodeNotifyWnd = m_hWnd;
  if (m_pJob != nullptr)
    WriteLog("Video CD job: cue \"%s\", bin \"%s\", %d albums, %d per menu page, Nero %d", m_pJob->cuePath,
             m_pJob->binPath, m_pJob->albumCount, m_pJob->albumsPerMenuPage, m_pJob->neroFlag);
  if (m_pJob != nullptr) m_pJob->window = m_hWnd;
  CDVDProject* project = GetProject();
  m_bVideoCd = project->GetOutputDiscFormat() == DVD_OUTPUT_VCD;
  if (m_bVideoCd) {
    m_menu.totalUnits = project->GetTotalImages() * 2;
    SetWindowText(LoadLangString(IDS_WRITING_VCD));
  } else {
    m_menu.totalUnits = project->GetTotalFrames() + 2 * g_dvdMenu.GetPageCount();
    SetWindowText(LoadLangString(IDS_WRITING_SVCD));
  }
  CheckDlgButton(IDC_VCD_SHUTDOWN,
                 project->GetOptionsData()->bShutdownWhenDone ? BST_CHECKED : BST_UNCHECKED);
  m_progress.SetRange(0, 100);
  m_progress.SetPos(0);
  Tell(Said::kStage,
       LoadLangString(IDS_VCD_ENCODING_ALBUMS));  // the worker's first text, shown from the start
  AfxBeginThread(m_pfnWorker, m_pJob);
  // The focus starts on the progress bar, which no key flips or presses: never on the shutdown
  // box a stray Space would tick, nor on Cancel, which Enter would press.
  if (CWnd* bar = GetDlgItem(IDC_VCD_PROGRESS)) {
    GotoDlgCtrl(bar);
    return FALSE;
  }
  return TRUE;
}

bool CDlgProgress::Tell(Said kind, const CString& text) {
  if (text == m_strMessage) return true;
  if (!m_message.Tell(kind, text.GetString())) {
    // The first failure stays the job's end; what came after it is only logged.
    if (kind != Said::kStage) {
      CString line = text;
      line.Replace("\n", " ");
      WriteLog("Not shown over the failure already shown: %s", line.GetString());
    }
    return false;
  }
  ShowMessage();
  return true;
}

bool CDlgProgress::AddToFailure(const CString& text) {
  if (!m_message.AddToFailure(text.GetString())) return false;
  ShowMessage();
  return true;
}

void CDlgProgress::ShowMessage() {
  const CString text(m_message.Text().c_str());
  m_strMessage = text;
  UpdateData(FALSE);
  // An end text with a list of files (lost photos, a reason) shows whole: the box grows.
  GrowStaticToText(m_hWnd, IDC_VCD_MESSAGE, text);
  CString line = text;
  line.Replace("\n\n", " ");
  line.Replace("\n", " ");
  WriteLog("Writing Video CD: %s", line.GetString());
}

void CDlgProgress::ShowBar(const vcd_progress::BarShow& show) {
  m_progress.SetPos(show.position);
  m_progress.SetText(CString(show.text.c_str()));
}

void CDlgProgress::WaitBar() {
  m_progress.SetPos(0);
  m_progress.SetText(kPleaseWait);
}

void CDlgProgress::Finish(bool relabel) {
  m_bDone = TRUE;
  // Nothing is left to be done when the work ends.
  if (CWnd* shutdown = GetDlgItem(IDC_VCD_SHUTDOWN)) shutdown->EnableWindow(FALSE);
  if (relabel) SetDlgItemText(IDCANCEL, "&Close");
}

void CDlgProgress::SetProgressPos(int nPos) {
  m_progress.SetPos(nPos);
}

void CDlgProgress::SetProgressText(const CString& text) {
  m_progress.SetText(text);
}

void CDlgProgress::SetWaitText(const CString& text) {
  m_progress.SetText(text);
}

INeroOpener* CDlgProgress::GetNeroOpener() {
  return m_pOpener;
}

LRESULT CDlgProgress::OnStatusText(WPARAM wParam, LPARAM lParam) {
  Tell(Said::kStage, Formatted(static_cast<UINT>(wParam), lParam));
  return 0;
}

LRESULT CDlgProgress::OnMenuEncoding(WPARAM, LPARAM) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_MENU_ENCODING));
  WaitBar();
  return 0;
}

LRESULT CDlgProgress::OnMenuEncoded(WPARAM, LPARAM) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_MENU_ENCODED));
  return 0;
}

LRESULT CDlgProgress::OnMenuProgress(WPARAM wParam, LPARAM) {
  vcd_progress::BarShow show;
  if (m_menu.Step(m_bVideoCd, static_cast<unsigned long>(wParam), show)) ShowBar(show);
  return 0;
}

LRESULT CDlgProgress::OnEncodePercent(WPARAM wParam, LPARAM lParam) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_ENCODING_PHOTOS));
  ShowBar(vcd_progress::EncodePercent(static_cast<long>(wParam), static_cast<long>(lParam)));
  return 0;
}

LRESULT CDlgProgress::OnFrameProgress(WPARAM wParam, LPARAM lParam) {
  vcd_progress::BarShow show;
  if (vcd_progress::FramePercent(static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam),
                                 show))
    ShowBar(show);
  return 0;
}

bool CDlgProgress::HoldWhileAsking(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_bAsking) return false;
  m_held.push_back({message, wParam, lParam});
  return true;
}

bool CDlgProgress::DropHeldFailure(const HeldMessage& held) {
  const char* job = m_bVideoCd ? "Video CD" : "SVCD";
  char* text = reinterpret_cast<char*>(held.wParam);
  switch (held.message) {
    case WM_VCD_ENCODE_ERROR:
      WriteErrorLog("The %s job failed while its cancel was asked: %s", job,
                    text != nullptr && *text != '\0' ? text : "(no reason given)");
      std::free(text);
      return true;
    case WM_BURN_FAILED:
      WriteErrorLog("Video CD burning failed while its cancel was asked: %s",
                    text != nullptr ? text : "(no reason given)");
      std::free(text);
      return true;
    case WM_VCD_WORKER_FAILED:
      WriteErrorLog("The %s image could not be built.", job);
      return true;
    default:
      return false;
  }
}

LRESULT CDlgProgress::OnEncodeError(WPARAM wParam, LPARAM lParam) {
  if (HoldWhileAsking(WM_VCD_ENCODE_ERROR, wParam, lParam)) return 0;
  // wParam may carry what failed, as a text of the heap; the dialog frees it.
  char* detail = reinterpret_cast<char*>(wParam);
  CString text = LoadLangString(IDS_VCD_PROCESSING_ERROR);
  if (detail != nullptr && *detail != '\0') text += CString("\n\n") + detail;
  std::free(detail);
  m_progress.ShowWindow(SW_HIDE);
  Tell(Said::kFailure, text);
  Finish(true);
  return 0;
}

LRESULT CDlgProgress::OnWorkerFailed(WPARAM wParam, LPARAM lParam) {
  if (HoldWhileAsking(WM_VCD_WORKER_FAILED, wParam, lParam)) return 0;
  StopJob();
  SetEvent(g_hVideoCDStopEvent);
  EndDialog(IDCANCEL);
  return 0;
}

LRESULT CDlgProgress::OnSectorWritten(WPARAM wParam, LPARAM) {
  if (!Tell(Said::kStage, LoadLangString(IDS_VCD_WRITING_IMAGE))) return 0;
  const unsigned total = m_pJob != nullptr ? m_pJob->totalSectors : 0;
  ShowBar(vcd_progress::SectorPercent(static_cast<unsigned>(wParam), total));
  return 0;
}

LRESULT CDlgProgress::OnImageWriteDone(WPARAM wParam, LPARAM lParam) {
  if (HoldWhileAsking(WM_IMAGE_WRITE_DONE, wParam, lParam)) return 0;
  if (m_message.Failed()) {
    if (m_bBurnFailed && (g_nImageOutputFlags & kImageOutputFiles)) {
      // Only the recorder failed: the image files are whole, and the user is told where.
      const char* cue = m_pJob != nullptr ? m_pJob->cuePath : "";
      WriteLog("The disc image was made although the burn failed: %s", cue);
      CString made;
      made.Format(LoadLangFormat(IDS_VCD_IMAGE_WRITTEN), cue);
      AddToFailure(made);
      Finish(true);
      return 0;
    }
    WriteLog("The disc image was written after an error; it lacks what failed.");
    return 0;
  }
  if (g_bNeroEngineInUse) {
    Tell(Said::kStage, LoadLangString(IDS_VCD_NERO_WRITING));
    const int burned = BurnCD(m_pJob != nullptr ? m_pJob->cuePath : "", this);
    if (!burned) {
      WriteErrorLog("The Video CD image could not be burned with Nero.");
      m_progress.ShowWindow(SW_HIDE);
      Tell(Said::kFailure, LoadLangString(IDS_VCD_PROCESSING_ERROR));
      Finish(true);
      return 0;
    }
    BurnFinished();
    return 0;
  }
  if (g_nImageOutputFlags & kImageOutputBurn) {
    // Burned as well: the burner's end is the end of the work and gives the text.
    WriteLog("Disc image file was written to %s", m_pJob != nullptr ? m_pJob->cuePath : "");
    return 0;
  }
  m_progress.ShowWindow(SW_HIDE);
  CString text;
  text.Format(LoadLangFormat(IDS_VCD_IMAGE_WRITTEN), m_pJob != nullptr ? m_pJob->cuePath : "");
  Tell(Said::kSuccess, WithReplacedPhotos(text));
  Finish(true);
  return 0;
}

LRESULT CDlgProgress::OnBurnInit(WPARAM, LPARAM) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_BURN_INIT));
  WaitBar();
  return 0;
}

LRESULT CDlgProgress::OnBurnLeadIn(WPARAM, LPARAM) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_BURN_LEADIN));
  WaitBar();
  return 0;
}

LRESULT CDlgProgress::OnBurnProgress(WPARAM wParam, LPARAM lParam) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_BURN_WRITING));
  ShowBar(vcd_progress::BurnPercent(static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam)));
  return 0;
}

LRESULT CDlgProgress::OnBurnLeadOut(WPARAM, LPARAM) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_BURN_LEADOUT));
  WaitBar();
  return 0;
}

LRESULT CDlgProgress::OnBurnFinished(WPARAM wParam, LPARAM lParam) {
  if (HoldWhileAsking(WM_BURN_FINISHED, wParam, lParam)) return 0;
  BurnFinished(wParam == 1);
  return 0;
}

void CDlgProgress::BurnFinished(bool simulated) {
  m_progress.ShowWindow(SW_HIDE);
  if (m_message.Failed()) {
    WriteLog("The disc was finished after an error; it lacks what failed.");
    return;
  }
  if (simulated) WriteLog("The recorder simulated the write: nothing was written to the disc.");
  CString text = WithReplacedPhotos(LoadLangString(simulated ? IDS_BURN_SIMULATED : IDS_VCD_CONGRATULATIONS));
  if (IsDlgButtonChecked(IDC_VCD_SHUTDOWN)) {
    const PowerOffOutcome outcome = PowerOffWhenDone(this);
    if (outcome == PowerOffOutcome::kRequested) return;
    // The job is finished all the same, and the user is told why the computer is still on.
    text += "\n\n" + LoadLangString(outcome == PowerOffOutcome::kStopped ? IDS_POWER_OFF_STOPPED
                                                                         : IDS_VCD_SHUTDOWN_REFUSED);
  }
  Tell(Said::kSuccess, text);
  Finish(true);
}

LRESULT CDlgProgress::OnBurnFailed(WPARAM wParam, LPARAM lParam) {
  if (HoldWhileAsking(WM_BURN_FAILED, wParam, lParam)) return 0;
  char* reason = reinterpret_cast<char*>(wParam);
  WriteErrorLog("Video CD burning failed: %s", reason != nullptr ? reason : "(no reason given)");
  // The recorder's own words follow the advice: they say what went wrong.
  CString text = LoadLangString(IDS_VCD_BURN_FAILED);
  if (reason != nullptr && *reason != '\0') text += CString("\n") + reason;
  std::free(reason);
  // A burn that failed after another failure (the image's own) leaves that one said.
  m_bBurnFailed = !m_message.Failed();
  m_progress.ShowWindow(SW_HIDE);
  Tell(Said::kFailure, text);
  m_helpLink.ShowWindow(SW_SHOW);
  // The image files asked for beside the burn are still being made: the job ends with them (a
  // Cancel now still asks, as it would lose them).
  if (g_nImageOutputFlags & kImageOutputFiles)
    WriteLog("The burn failed; the disc image files are still being made.");
  else
    Finish(false);
  return 0;
}

LRESULT CDlgProgress::OnStageA(WPARAM, LPARAM) {
  m_progress.SetPos(0);
  m_progress.SetText(LoadLangString(IDS_VCD_PLEASE_WAITING));
  return 0;
}

LRESULT CDlgProgress::OnStageB(WPARAM, LPARAM) {
  Tell(Said::kStage, LoadLangString(IDS_VCD_FLUSH_CACHE));
  WaitBar();
  return 0;
}

void CDlgProgress::StopJob() {
  g_bEncodeCancelled = 1;
  if (g_hEncodeCancelEvent != nullptr) SetEvent(g_hEncodeCancelEvent);
  WaitForMenuEncoding();
  CancelEncodeWorker();
}

void CDlgProgress::WaitForWorker() {
  WaitForWorkerEnd(GetVcdEncodeAndBurnFlag(), m_bVideoCd ? "Video CD job" : "SVCD job",
                   [this] { Tell(Said::kStage, LoadLangString(IDS_DISC_JOB_STILL_STOPPING)); });
}

void CDlgProgress::OnCancel() {
  if (m_bAsking) return;
  bool stoppedWhileRunning = !m_bDone;  // not a Close after the end
  if (!m_bDone) {
    // While the question is open the job's end or failure waits for the answer, so that a job
    // finished behind it is neither congratulated before a Yes nor cancelled without a word, and
    // a failure is not shown over the question.
    m_bAsking = true;
    const int answer = MessageBoxById(IDS_VCD_CANCEL_QUESTION, MB_YESNO);
    m_bAsking = false;
    std::vector<HeldMessage> held;
    held.swap(m_held);
    if (answer != IDYES) {
      for (const HeldMessage& m : held) SendMessage(m.message, m.wParam, m.lParam);
      return;
    }
    // Yes: the job ends as cancelled; a failure that came meanwhile is only logged.
    bool failed = m_message.Failed();
    for (const HeldMessage& m : held) failed = DropHeldFailure(m) || failed;
    const char* job = m_bVideoCd ? "Video CD" : "SVCD";
    if (!held.empty() && !failed) {
      const char* cue = m_pJob != nullptr ? m_pJob->cuePath : "";
      WriteLog("User cancelled the %s job after it had finished; the disc image was kept: %s", job, cue);
      stoppedWhileRunning = false;
      CString text = LoadLangString(IDS_VCD_FINISHED_BEFORE_CANCEL);
      if ((g_nImageOutputFlags & kImageOutputFiles) && *cue != '\0') text += CString("\n\n") + cue;
      MessageBoxText(text, MB_OK);
    } else {
      WriteLog("User cancelled the %s job.", job);
    }
  }
  if (m_pOpener != nullptr) m_pOpener->m_bProgressCancelled = 1;
  IAppServices* app = GetAppServices();
  if (app != nullptr) app->SetBusy(TRUE);
  if (CWnd* button = GetDlgItem(IDCANCEL)) button->EnableWindow(FALSE);
  // The recorder's stop first: a burner closing the disc (lead-out) waits on this event, not on
  // the job's cancel, and the worker waited for below waits on the burner.
  SetEvent(g_hVideoCDStopEvent);
  StopJob();
  WaitForWorker();
  if (app != nullptr) app->SetBusy(FALSE);
  // The recorder has been stopped: the user learns what the disc in it now holds.
  if (stoppedWhileRunning)
    if (const CString disc = StoppedBurnText(); !disc.IsEmpty()) MessageBoxText(disc, MB_OK);
  EndDialog(IDCANCEL);
}

void CDlgProgress::OnDestroy() {
  SetEvent(g_hVideoCDStopEvent);
  StopJob();
  WaitForWorker();
  if (m_pOpener != nullptr) m_pOpener->m_pProgressDlg = nullptr;
  CDialog::OnDestroy();
}

void CDlgProgress::OnSysCommand(UINT nID, LPARAM lParam) {
  OnSysCommandHideWithMain(this, nID, lParam);
}
