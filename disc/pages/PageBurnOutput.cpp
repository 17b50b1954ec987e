// What the burn page's Burn-now buttons run: the project checks, the option pages written back,
// then by the output type the dialog that does the work, after the disc in the burner was checked.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/MessageDialogs.h"
#include "controls/ProgressWnd.h"
#include "controls/ProjectFileCheck.h"
#include "controls/WaitingPump.h"
#include "disc/engines/DiscDriveList.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageFailureText.h"
#include "disc/engines/ImageSink.h"
#include "disc/engines/NeroBackEnd.h"
#include "disc/engines/WebTemplateManager.h"
#include "disc/pages/AlbumStreams.h"
#include "disc/pages/BurnOptRecorder.h"
#include "disc/pages/BurnOptUDF.h"
#include "disc/pages/BurnOptWebAlbumPage.h"
#include "disc/pages/BurnPageRules.h"
#include "disc/pages/DiscChecks.h"
#include "disc/pages/DiscFilesCheck.h"
#include "disc/pages/DiscFit.h"
#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/DiscOptionRules.h"
#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/DiscSizeWorker.h"
#include "disc/pages/DlgProgress.h"
#include "disc/pages/EncodeDlg.h"
#include "disc/pages/JobSaveNote.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/PageBurn.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "disc/pages/VcdDiscLayout.h"
#include "disc/pages/WebAlbumEncodeDlg.h"
#include "modules/burn/BurnEngine.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "modules/data/TimelineDecode.h"
#include "modules/log/Log.h"
#include "modules/xml/XmlEscape.h"
#include "platform/base/DurableOutput.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/WinApp.h"
#include "render/AlbumVideoProfilePage.h"
#include "render/ChangedPhotoAlbums.h"
#include "render/EncodeOptParametersPage.h"
#include "render/EncodeProgressText.h"
#include "render/EncodeVideoDlg.h"
#include "render/ReplacedMaterialText.h"
#include "render/SlidePictures.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/RecorderSettings.h"
#include "shell/AboutDlg.h"
#include "shell/BurnOptionTV.h"
#include "shell/MainDlg.h"
#include "shell/OptionsDlg.h"
#include "shell/SlideshowApp.h"
#include "shell/WebTemplateManager.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_BOX_DISC_CAPACITY = 5234;
constexpr UINT IDS_BOX_DVD_TITLES = 5235;
constexpr UINT IDS_VCD_NO_PHOTO_ALBUMS = 5236;
constexpr UINT IDS_BOX_VIDEO_CD = 5237;
constexpr UINT IDS_BOX_WEB_ALBUM = 5238;
constexpr UINT IDS_BOX_DISC_FILES = 5239;

}  // namespace

namespace {

constexpr size_t kPathField = 260;

CRecorderSettings& Recorder() {
  return GetAppSettings()->Recorder;
}

// Says that a path does not fit the fields the disc jobs keep it in.
// Said with the path's name in the user's language: the image file path (63630) or the temporary
// folder (63631).
constexpr UINT IDS_IMAGE_PATH_TOO_LONG = 63630, IDS_TEMP_FOLDER_TOO_LONG = 63631;
void RefuseLongPath(UINT nID) {
  const bool image = nID == IDS_IMAGE_PATH_TOO_LONG;
  WriteLog("%s is too long for a disc job.", image ? "The image file path" : "The temporary folder");
  CString text;
  text.Format(
      LoadLangFormat(
          nID, image ? CFormatText("The image file path is too long: a disc job takes paths of at most %d "
                                   "bytes.")
                     : CFormatText("The temporary folder is too long: a disc job takes paths of at most %d "
                                   "bytes.")),
      static_cast<int>(kPathField) - 1);
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

// The image's folder can take the image: said before anything is encoded. A folder that cannot be
// written is told in the image writer's words followed by the system's reason and the folder; one
// whose disk has less room than the estimate is told as what it is, an estimate.
bool ImageFolderReady(const char* image) {
  const uint64_t needed = disc_size::LastEstimate().UpperBytes();
  std::string folder;
  const int error = burn_page::ImageFolderError(image, needed, &folder);
  if (error == 0) return true;
  CString text;
  if (error == ENOSPC) {
    ULONGLONG free = 0;
    GetDiskFreeSpaceInfo(folder.c_str(), nullptr, &free);
    text.Format(
        TranslateDictionaryFormat(
            "The disc image may not fit in %s: it needs about %s by the estimate, and %s are free there."),
        folder.c_str(), DiscSizeText(needed, SizeRounding::kUp).c_str(),
        DiscSizeText(free, SizeRounding::kDown).c_str());
    text += "\n" + TranslateDictionaryWord("Choose a folder with more room, or make room in this one.");
  } else {
    text.Format("Error while creating disc image file: %s, ErrCode=0x%x\n%s: %s", image, error,
                std::strerror(error), folder.c_str());
  }
  std::string line = text.GetString();
  std::replace(line.begin(), line.end(), '\n', ' ');
  WriteErrorLog("%s", line.c_str());
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
  return false;
}

// The popup of the measuring: its caption keeps its name beside the percentage.
class CMeasureProgressWnd : public CAddFilesProgressWnd {
 public:
  static CString Title() { return LoadLangString(IDS_MEASURE_TITLE, "Measuring the photos"); }
  CMeasureProgressWnd() : CAddFilesProgressWnd(TRUE) { m_strTitle = Title(); }
};

// Waits up to `ms` for `event` while the windows paint and their timers and posted messages run;
// the user's input stays queued for the loop that owns the thread, as under the file check before
// its popup shows. True when the event came.
bool WaitWithWindowsAnswering(HANDLE event, DWORD ms) {
  const ULONGLONG until = ::GetTickCount64() + ms;
  for (;;) {
    if (::WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= until) return false;
    ::MsgWaitForMultipleObjects(1, &event, FALSE, static_cast<DWORD>(until - now),
                                QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE);
    if (PumpWaitingNonInput(20)) return false;  // quitting: the popup's loop takes it on
  }
}

// The figure a burn checks against: the photos and clips the estimate does not know yet measured
// (an even sample of a large project's photos) and the figure made, by the estimate's worker. The
// page started it when it was shown, and its figure is taken when it was made for the project as
// it is now; otherwise the burn waits for it with the window answering: past a moment's wait a
// popup shows the count and offers Cancel. False when the user cancelled: nothing is encoded then.
bool PicturesMeasured(const CDVDProject& project, HWND page) {
  disc_size::BackgroundEstimate& background = disc_size::BackgroundEstimate::Get();
  // One walk over the slides, handed to the job: at 100,000 slides each walk and copy of the facts
  // held the window a tenth of a second.
  background.Want(disc_size::FactsOf(project), page, true);
  const uint64_t job = background.Status().job;
  // The project stands still while the burn waits (its input stays queued, then the popup is
  // modal): the figure's arrival needs no new walk to know it is the project's.
  struct Held {
    disc_size::BackgroundEstimate& background;
    ~Held() { background.HoldProject(false); }
  } held{background};
  background.HoldProject(true);
  const HANDLE done = background.DoneEvent();
  bool cancelled = false;
  if (done != nullptr && !WaitWithWindowsAnswering(done, 300)) {
    CMeasureProgressWnd popup;
    popup.ShowModal(CMeasureProgressWnd::Title());
    // The timer wakes the wait below to show the count; the user's input wakes it too.
    constexpr UINT_PTR kProgressTimer = 1;
    popup.SetTimer(kProgressTimer, 250, nullptr);
    size_t shown = SIZE_MAX, ranged = SIZE_MAX;
    const CCheckedFormat progress =
        LoadLangFormat(IDS_MEASURE_PROGRESS, "Measuring the photos and clips for the disc's size: %d of %d.");
    while (WaitForSingleObject(done, 0) != WAIT_OBJECT_0) {
      const disc_size::EstimateStatus status = background.Status();
      if (status.planned && (status.done != shown || status.total != ranged)) {
        if (status.total != ranged) popup.SetRange(0, static_cast<int>(status.total));
        shown = status.done;
        ranged = status.total;
        popup.SetPos(static_cast<int>(status.done));
        if (status.sample == 0 && status.clipSample == 0) {
          ProgressWndSetText(&popup, progress, static_cast<int>(status.done), static_cast<int>(status.total));
        } else if (status.clipSample == 0) {
          CString text;
          text.Format(
              TranslateDictionaryFormat("Measuring a sample of the photos for the disc's size: %d of %d."),
              static_cast<int>(status.done), static_cast<int>(status.total));
          CString photos;
          photos.Format(TranslateDictionaryFormat(
                            "A sample of %d of the %d photos is measured; the others count at its mean."),
                        static_cast<int>(status.sample), static_cast<int>(status.photos));
          text += "\n" + photos;
          popup.SetText(text);
        } else {
          CString text;
          text.Format(TranslateDictionaryFormat(
                          "Measuring a sample of the photos and clips for the disc's size: %d of %d."),
                      static_cast<int>(status.done), static_cast<int>(status.total));
          if (status.sample > 0) {
            CString photos;
            photos.Format(TranslateDictionaryFormat(
                              "A sample of %d of the %d photos is measured; the others count at its mean."),
                          static_cast<int>(status.sample), static_cast<int>(status.photos));
            text += "\n" + photos;
          }
          CString clips;
          clips.Format(TranslateDictionaryFormat(
                           "A sample of %d of the %d clips is measured; the others count at its mean."),
                       static_cast<int>(status.clipSample), static_cast<int>(status.clips));
          text += "\n" + clips;
          popup.SetText(text);
        }
      }
      ::WaitMessage();
      popup.PumpMessages(TRUE);
      if (popup.IsCancelled()) {
        // The stop ends the ffmpeg at work: the worker's end follows at once.
        cancelled = true;
        background.StopCurrent();
        break;
      }
    }
    popup.KillTimer(kProgressTimer);
    popup.Hide();
  }
  if (cancelled) {
    WriteLog("The user cancelled measuring the pictures for the disc size; nothing was encoded.");
    return false;
  }
  const disc_size::EstimateStatus status = background.Status();
  // A large project's photos are measured on a sample, which the log says.
  if (status.sample > 0)
    WriteLog("Disc size estimate: A sample of %d of the %d photos is measured; the others count at its mean.",
             static_cast<int>(status.sample), static_cast<int>(status.photos));
  if (status.clipSample > 0)
    WriteLog("Disc size estimate: A sample of %d of the %d clips is measured; the others count at its mean.",
             static_cast<int>(status.clipSample), static_cast<int>(status.clips));
  if (status.total > 0)
    WriteLog("Disc size estimate: %d of %d pictures measured.", static_cast<int>(status.done),
             static_cast<int>(status.total));
  if (background.Status().job != job || !background.TakeFinished()) {
    WriteErrorLog("The disc size estimate's worker gave no figure; it is made here from what is known.");
    disc_size::UpdateEstimatedDiscSize(project);
  }
  return true;
}

// The estimate against what the disc holds, asked before anything is encoded: true to go on.
bool CapacityAccepted(HWND owner, int outputType, uint64_t capacityBytes, bool medium) {
  disc_fit::Facts facts;
  facts.outputType = outputType;
  const disc_size::Figure figure = disc_size::LastEstimate();
  facts.neededBytes = figure.UpperBytes();
  facts.leastBytes = figure.LowerBytes();
  facts.capacityBytes = capacityBytes;
  facts.medium = medium;
  const std::string text = disc_fit::CapacityQuestion(facts);
  if (text.empty()) return true;
  const bool sure = disc_fit::CapacitySurelyShort(facts);
  WriteLog("The estimate (%s, at least %s) passes the capacity of %s (%s): it %s not fit.",
           DiscSizeText(facts.neededBytes, SizeRounding::kUp).c_str(),
           DiscSizeText(facts.leastBytes, SizeRounding::kDown).c_str(),
           medium ? "the disc in the recorder" : "the disc format",
           DiscSizeText(capacityBytes, SizeRounding::kDown).c_str(), sure ? "will" : "may");
  // A disc that may well fit is made by default; one that cannot is not.
  const bool go = ::MessageBox(owner, text.c_str(), LoadLangString(IDS_BOX_DISC_CAPACITY, "Disc capacity"),
                               MB_YESNO | MB_ICONWARNING | (sure ? MB_DEFBUTTON2 : MB_DEFBUTTON1)) == IDYES;
  WriteLog("%s", go ? "The user goes on past the disc's capacity."
                    : "The user stopped before encoding: the disc is too small.");
  return go;
}

// A DVD's titles are its albums: more than it can number are refused before anything is encoded.
bool TitlesFit(HWND owner, int albums) {
  disc_fit::Facts facts;
  facts.outputType = DVD_OUTPUT_DVD;
  facts.titles = albums;
  const std::string text = disc_fit::TitleLimitText(facts);
  if (text.empty()) return true;
  WriteLog("The project has %d albums, more than the %d titles of a DVD; nothing was encoded.", albums,
           disc_fit::kDvdTitleLimit);
  ::MessageBox(owner, text.c_str(), LoadLangString(IDS_BOX_DVD_TITLES, "DVD titles"), MB_OK | MB_ICONWARNING);
  return false;
}

void SaveProjectOnMainWindow() {
  if (g_pMainDlg != nullptr) g_pMainDlg->SaveProject();
}

// A Video CD holds the photo albums as stills without sound: what it leaves out of the project is
// said before anything is encoded, and the user may stop there.
bool VideoCdHasPhotoAlbums(HWND owner) {
  if (!DiscAlbumIndices(true).empty()) return true;
  WriteLog("A Video CD holds photo albums only; the project has none.");
  ::MessageBox(owner,
               LoadLangString(IDS_VCD_NO_PHOTO_ALBUMS,
                              "A Video CD holds photo albums only, and this project has none."),
               LoadLangString(IDS_BOX_VIDEO_CD, "Video CD"), MB_OK | MB_ICONWARNING);
  return false;
}

bool VideoCdContentAccepted(HWND owner) {
  if (!VideoCdHasPhotoAlbums(owner)) return false;
  const CString leftOut = VideoCdLeavesOut();
  if (leftOut.IsEmpty()) return true;
  std::string line = leftOut.GetString();  // one log line: "a\nb\n" as "a; b"
  while (!line.empty() && line.back() == '\n') line.pop_back();
  for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
    line.replace(at, 1, "; ");
  WriteLog("A Video CD leaves out: %s", line.c_str());
  const CString text =
      "A Video CD shows the photos of the photo albums as still pictures, without sound. "
      "These are not put on it:\n\n" +
      leftOut + "\nMake the Video CD all the same?";
  return ::MessageBox(owner, text, LoadLangString(IDS_BOX_VIDEO_CD, "Video CD"),
                      MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

// A web album is made of the photo albums: the video albums it leaves out are said before
// anything is made, and the user may stop there.
bool WebAlbumContentAccepted(HWND owner) {
  const CDVDProject* project = GetProject();
  CString leftOut;
  bool photos = false;
  for (int a = 0; a < project->GetAlbumCount(); ++a) {
    const CDVDAlbumBase* album = project->GetAlbum(a);
    if (album == nullptr) continue;
    photos |= album->IsImageAlbum() != 0;
    CString line;
    if (album->IsMovieAlbum())
      line.Format(TranslateDictionaryFormat("The video album \"%s\""), album->Get_strAlbumName().GetString());
    if (!line.IsEmpty()) line += "\n";
    leftOut += line;
  }
  // Without a photo album the job itself says that there is nothing to make.
  if (leftOut.IsEmpty() || !photos) return true;
  std::string line = leftOut.GetString();
  while (!line.empty() && line.back() == '\n') line.pop_back();
  for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
    line.replace(at, 1, "; ");
  WriteLog("A web album leaves out: %s", line.c_str());
  const CString text =
      TranslateDictionaryWord("A web album shows the photos of the photo albums. These are not put in it:") +
      "\n\n" + leftOut + "\n" + TranslateDictionaryWord("Make the web album all the same?");
  return ::MessageBox(owner, text, LoadLangString(IDS_BOX_WEB_ALBUM, "Web album"),
                      MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

// A web album too large for its disk is said before anything is written, as the videos' is, and
// the user may stop there: otherwise it fails at the photo that fills the disk.
bool WebAlbumRoomOrGoOn(HWND owner) {
  CWebTemplateManager* manager = GetWebTemplateManager();
  const CDVDProject* project = GetProject();
  if (manager == nullptr || project == nullptr) return true;
  WebAlbumSettings settings;
  manager->LoadTemplateSettings(&settings);
  uint64_t photos = 0;
  for (int a = 0; a < project->GetAlbumCount(); ++a)
    if (const auto* album = dynamic_cast<const CDVDAlbumImage*>(project->GetAlbum(a)))
      photos += static_cast<uint64_t>(std::max(0, album->GetImageCount()));
  const uint64_t needed =
      burn_page::WebAlbumExpectedBytes(photos, settings.nSlideWidth, settings.nSlideHeight,
                                       settings.nThumbnailWidth, settings.nThumbnailHeight);
  // The album's folder may not be there yet: the nearest folder that is tells the disk.
  std::string folder = pictavo::path::ToNative(manager->GetOutputFolder().View());
  std::error_code ec;
  while (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    folder = std::filesystem::path(folder).parent_path().string();
  ULONGLONG available = 0;
  if (folder.empty() || !GetDiskFreeSpaceInfo(folder.c_str(), nullptr, &available) || available >= needed)
    return true;
  WriteLog("The disk of the web album's folder %s has %llu bytes free; the web album needs about %llu.",
           folder.c_str(), static_cast<unsigned long long>(available),
           static_cast<unsigned long long>(needed));
  constexpr UINT IDS_WEB_ALBUM_DISK_SHORT = 63606, IDS_WEB_ALBUM_CAPTION = 63607;
  CString text;
  text.Format(LoadLangFormat(IDS_WEB_ALBUM_DISK_SHORT,
                             "The disk of the web album's folder\n%s\nhas %s free, but the "
                             "web album needs about %s.\n\nCreate it anyway?"),
              folder.c_str(), encode_text::FileSize(available).GetString(),
              encode_text::FileSize(needed).GetString());
  return ::MessageBox(owner, text, LoadLangString(IDS_WEB_ALBUM_CAPTION, "Web album"),
                      MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The disc's volume texts, before anything is encoded: a text no disc name can carry is refused
// (genisoimage would fail the whole job at its very end), and a label the disc shortens is said
// with its new name, the user choosing to go on or to change it.
bool DiscTextsAccepted(HWND owner, const _PROJECT_OPTIONS_DATA& options) {
  const _DISC_FILE_SYSTEM_DATA& fs = options.fileSystem;
  // The burner's road writes Joliet names whatever the option says.
  const disc_rules::DiscTextsVerdict verdict =
      disc_rules::JudgeDiscTexts(fs, fs.bJoliet != 0 || options.bOutputBurnDVD != 0);
  const CString box = LoadLangString(IDS_BOX_VOLUME_LABEL, "Volume label");
  if (verdict.uncarriedField != 0) {
    WriteLog("Disc job refused: \"%s\" holds characters a disc's names cannot carry.",
             verdict.uncarried.GetString());
    CString text;
    text.Format(LoadLangFormat(IDS_DISC_TEXT_UNCARRIED), LoadLangString(verdict.uncarriedField).GetString(),
                verdict.uncarried.GetString());
    ::MessageBox(owner, text, box, MB_OK | MB_ICONWARNING);
    return false;
  }
  const size_t typed = strnlen(fs.szVolumeLabel, sizeof fs.szVolumeLabel);
  if (verdict.labelOnDisc.View() == std::string_view(fs.szVolumeLabel, typed)) return true;
  WriteLog("Volume label \"%.*s\" is written as \"%s\": Joliet names hold 16 characters",
           static_cast<int>(typed), fs.szVolumeLabel, verdict.labelOnDisc.GetString());
  CString text;
  text.Format(LoadLangFormat(IDS_VOLUME_LABEL_SHORTENED), std::string(fs.szVolumeLabel, typed).c_str(),
              verdict.labelOnDisc.GetString());
  if (::MessageBox(owner, text, box, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) return true;
  WriteLog("The user stopped before encoding at the volume label.");
  return false;
}

// The originals and extra files the disc is to carry: the missing ones are named before anything
// is encoded and the user may stop; going on, the job is started without them and its end says
// so. The extra files' folder is said too when the project's name is none a disc takes.
bool DiscFilesAccepted(HWND owner, int format, bool nero) {
  const disc_files::Facts facts = disc_files::FactsOf(*GetProject(), format, nero);
  disc_files::SetLeftOff({});
  const std::string question = disc_files::Question(facts);
  if (question.empty()) return true;
  if (!facts.missing.empty())
    WriteLog("Files for the disc are missing: %s", disc_files::OneLine(facts.missing).c_str());
  if (!facts.folderOnDisc.empty())
    WriteLog("The extra files' folder \"%s\" is no folder name on a disc; they go into \"%s\".",
             facts.namedFolder.c_str(), facts.folderOnDisc.c_str());
  if (::MessageBox(owner, question.c_str(), LoadLangString(IDS_BOX_DISC_FILES, "Files for the disc"),
                   MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
    WriteLog("The user stopped before encoding at the files for the disc.");
    return false;
  }
  if (!facts.missing.empty())
    WriteLog("The disc is made without the missing files: %s", disc_files::OneLine(facts.missing).c_str());
  disc_files::SetLeftOff(facts.missing);
  return true;
}

// Frees a job record allocated for a Video-CD run.
struct JobDeleter {
  void operator()(VideoCDJob* job) const { delete job; }
};

}  // namespace

void CPageBurn::SaveOptionPages() {
  m_pFileSystemPage->SaveOptions();
  m_pTVPage->SaveOptions();
  m_pRecorderPage->SaveOptions();
}

void CPageBurn::FocusImagePath() {
  // The box above may have outlived the page: its host can close while it is up.
  if (GetSafeHwnd() == nullptr || !::IsWindow(GetSafeHwnd())) return;
  if (CWnd* edit = GetDlgItem(IDC_BURN_IMAGE_PATH)) edit->SetFocus();
}

bool CPageBurn::RecorderFound() {
  bool found;
  if (g_bNeroEngineInUse)
    found = m_neroRecorderCombo.GetSafeHwnd() != nullptr && m_neroRecorderCombo.GetCurSel() >= 0;
  else if (Recorder().nTalvaneBurningEngine != 0)
    found = m_pBurnEngine != nullptr && m_pBurnEngine->GetCDBurnerCount() > 0;
  else
    found = m_pDriveList != nullptr && m_pDriveList->GetSelectedDrive() != nullptr;
  if (found) return true;
  // A project keeps "burn" on from a computer that had a recorder: a burn that stopped without a
  // word would look like a button that does nothing.
  WriteLog("No recorder to burn the disc with.");
  MessageBoxById(IDS_NO_RECORDER_TO_BURN, MB_OK | MB_ICONWARNING);
  return false;
}

BOOL CPageBurn::CheckImageOutput(bool bLog) {
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  if (!options->bOutputBurnDVD && !options->bOutputImage) {
    if (bLog) WriteLog("Burning parameters error.");
    MessageBoxById(IDS_CHOOSE_OUTPUT_OPTION, MB_OK);
    return FALSE;
  }
  if (options->bOutputBurnDVD && !RecorderFound()) return FALSE;
  if (!options->bOutputImage) return TRUE;
  CString edit;
  GetDlgItemText(IDC_BURN_IMAGE_PATH, edit);
  if (edit.IsEmpty()) {
    if (bLog) WriteLog("ISO file name error.");
    MessageBoxById(IDS_INPUT_IMAGE_FILE_NAME, MB_OK);
    FocusImagePath();
    return FALSE;
  }
  std::string path(edit.GetString());
  if (!burn_page::SanitizeOutputPath(path)) {
    RefuseLongPath(IDS_IMAGE_PATH_TOO_LONG);
    FocusImagePath();
    return FALSE;
  }
  if (path != edit.GetString()) SetDlgItemText(IDC_BURN_IMAGE_PATH, path.c_str());
  std::memset(options->szImagePath, 0, sizeof(options->szImagePath));
  std::memcpy(options->szImagePath, path.data(), path.size());
  return TRUE;
}

namespace {

// A web album is made of the photo albums' photos alone: their music, sounds, clip art and the
// video albums do not stop it.
void KeepWhatWebAlbumsUse(CDVDAlbumArray& invalidAlbums, CAlbumBreakLinkInfoArray& brokenLinks) {
  for (INT_PTR i = invalidAlbums.GetSize() - 1; i >= 0; --i)
    if (!invalidAlbums[i]->IsImageAlbum()) invalidAlbums.RemoveAt(i);
  for (INT_PTR i = brokenLinks.GetSize() - 1; i >= 0; --i) {
    CAlbumBreakLinkInfo* info = brokenLinks[i];
    info->m_arrFiles.RemoveAll();
    if (info->m_pImageAlbum == nullptr ||
        (info->m_arrImages.GetSize() == 0 && info->m_arrUnreadableImages.GetSize() == 0)) {
      delete info;
      brokenLinks.RemoveAt(i);
    }
  }
}

}  // namespace

void CPageBurn::OnButtonBurnWrite() {
  CWyxSingleFlagAutoLock hold(g_burnWriteFlag);
  CDiskSpaceLogger diskSpace;
  if (hold.GetRefCount() > 1) {
    WriteErrorLog("Enter %d times repeatly in OnButtonBurnWrite()!", hold.GetRefCount());
    return;
  }
  CDVDProject* project = GetProject();
  WriteLog("Template Name: %s , path:%s", project->GetMenuTemplateName().GetString(),
           g_dvdMenu.GetXMLFile().GetString());
  WriteLog("Use Video Encoding Engine: %d", CDVDProject::GetEmVideoEncodeEngine());
  if (project->GetAlbumCount() == 0) {
    WriteLog("Count of album is zero.");
    MessageBoxById(IDS_NO_ALBUM, MB_OK);
    return;
  }
  if (!TempFolderUsableForJob(m_hWnd)) return;
  // Rules the albums alone decide come before the files are looked at, which takes minutes
  // with many photos.
  const int outputType = project->GetEmOutputType();
  const bool discRoad = outputType != DVD_OUTPUT_BLURAY && outputType != DVD_OUTPUT_PROFILE_GROUP &&
                        outputType != DVD_OUTPUT_WEB_ALBUM;
  if (discRoad) {
    const int discFormat = project->GetOutputDiscFormat();
    if (discFormat == DVD_OUTPUT_VCD || discFormat == DVD_OUTPUT_SVCD) {
      if (discFormat == DVD_OUTPUT_VCD && !VideoCdHasPhotoAlbums(m_hWnd)) return;
    } else if (!TitlesFit(m_hWnd, project->GetAlbumCount())) {
      return;
    }
  }
  CDVDAlbumArray invalidAlbums;
  CAlbumBreakLinkInfoArray brokenLinks;
  // A big project's photos take a while to look at, and the photo cache to ask about them: a
  // worker does both while the windows answer.
  BOOL cancelled = FALSE;
  pictavo::render::ChangedPhotoAlbums changed(*project);
  const ProjectCheckStep recheck = changed.Step();
  CheckProjectFiles(*project, invalidAlbums, brokenLinks, &cancelled, &recheck);
  if (cancelled) return;
  if (outputType == DVD_OUTPUT_WEB_ALBUM) KeepWhatWebAlbumsUse(invalidAlbums, brokenLinks);
  if (invalidAlbums.GetSize() > 0 || brokenLinks.GetSize() > 0) {
    WriteLog("There are some invalid object in project");
    CErrorMessageDlg dlg(nullptr);
    dlg.SetInvalidItems(&invalidAlbums, &brokenLinks);
    dlg.DoModal();
    return;
  }
  MarkChangedAlbumsDirty(changed);
  UpdateData(TRUE);
  _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  options->bOutputBurnDVD = m_bBurnCheck;
  options->bOutputImage = m_bImageCheck;
  SaveOptionPages();
  HandSettingsToEngines();

  switch (project->GetEmOutputType()) {
    case DVD_OUTPUT_BLURAY:
    case DVD_OUTPUT_PROFILE_GROUP:
      WriteLog("###Create misc video files output.");
      CreateVideoFiles();
      return;
    case DVD_OUTPUT_WEB_ALBUM:
      WriteLog("###Create web album files output.");
      CreateWebAlbum();
      return;
    default:
      break;
  }

  // The disc tools' control files (XML) name the job's files in the temporary folder: a folder
  // whose name XML cannot carry is refused before anything is made.
  if (!pictavo::xml::Carries(project->Get_strTempFilePath().View())) {
    WriteLog("The temporary folder cannot be named in the disc tools' files: %s",
             project->Get_strTempFilePath().GetString());
    AfxMessageBox(
        TranslateDictionaryWord(
            "The temporary folder's name holds a control character, which the files handed to the disc "
            "tools cannot carry. Please choose another temporary folder in the options."),
        MB_OK | MB_ICONWARNING);
    return;
  }

  // Asked first: the measuring below may take minutes, and a missing file is known at once.
  const int chosenFormat = project->GetOutputDiscFormat();
  if (chosenFormat != DVD_OUTPUT_VCD && chosenFormat != DVD_OUTPUT_SVCD &&
      !DiscTextsAccepted(m_hWnd, *options))
    return;
  if (!DiscFilesAccepted(m_hWnd, project->GetOutputDiscFormat(), g_bNeroEngineInUse != 0)) return;
  // Before the photos are measured, which may take minutes: a burn needs a recorder.
  if (options->bOutputBurnDVD && !RecorderFound()) return;

  if (options->nSimulateWriting == 0) {
    ::MessageBox(m_hWnd, LoadLangString(IDS_SIMULATE_REMINDER), "Hint", MB_OK | MB_ICONINFORMATION);
    WriteLog("Simulate burning");
  } else {
    WriteLog("Actually burning (Not Simulate)");
  }

  // The option pages just saved (originals, extra files, menu) may have changed the estimate
  // since the status bar's last update; the pictures not measured yet are measured now, so the
  // checks below compare what the encoders will write.
  const int format = project->GetOutputDiscFormat();
  const bool videoCd = format == DVD_OUTPUT_VCD || format == DVD_OUTPUT_SVCD;
  if (!PicturesMeasured(*project, m_hWnd)) return;
  {
    const disc_size::Figure figure = disc_size::LastEstimate();
    // The bytes beside the figure shown: what the capacity question compares.
    const std::string note = disc_size::LastEstimateNote();
    WriteLog("Estimated disc size: %s (%llu bytes, at least %llu)%s%s",
             DiscSizeText(figure.UpperBytes(), SizeRounding::kUp).c_str(),
             static_cast<unsigned long long>(figure.UpperBytes()),
             static_cast<unsigned long long>(figure.LowerBytes()), note.empty() ? "" : ", ", note.c_str());
  }
  ULONGLONG freeBytes = 0;
  if (GetDiskFreeSpaceInfo(project->Get_strTempFilePath(), nullptr, &freeBytes) &&
      burn_page::DiskSpaceShort(freeBytes, g_nEstimatedDiscSizeMB)) {
    const HWND page = m_hWnd;
    CDiskSpaceWarningDlg warning(this);
    WriteLog("The window of disc space warning popup.");
    const INT_PTR answer = warning.DoModal();
    // The page's host may have closed while the warning was up: nothing of the page is left.
    if (!::IsWindow(page)) {
      WriteLog("The burn page was closed while the disc space warning was up; nothing was started.");
      return;
    }
    if (answer == IDOK) {
      // Yes cleans: the job does not start, and the options open where the temporary files go.
      WriteLog(
          "Disc space warning answered Yes: the job was not started; the options are opened to clean the "
          "temporary files.");
      COptionsDlg cleaning;
      cleaning.DoModal();
      return;
    }
  }

  if (format == DVD_OUTPUT_VCD && !VideoCdContentAccepted(m_hWnd)) return;
  if (videoCd) {
    if (g_bNeroEngineInUse) {
      WriteLog("###Burn VCD or SVCD using external burning engin.");
      BurnVideoCDNero();
    } else {
      WriteLog("###Burn VCD or SVCD using internal burning engin.");
      BurnVideoCDInternal();
    }
    return;
  }

  if (!g_bNeroEngineInUse && !CheckImageOutput(true)) return;
  if (!g_bNeroEngineInUse && options->bOutputImage && !ImageFolderReady(options->szImagePath)) return;
  // Without a burn (or with Nero, whose disc is not read here) the format's capacity is the measure.
  if ((!options->bOutputBurnDVD || g_bNeroEngineInUse) &&
      !CapacityAccepted(m_hWnd, DVD_OUTPUT_DVD, disc_fit::NominalCapacityBytes(DVD_OUTPUT_DVD), false))
    return;

  SaveProjectOnMainWindow();
  CDVDProject::g_m_readwrite_callback = nullptr;
  CDVDProject::g_m_readwrite_callback_userdata = nullptr;
  WriteLog("###Burn DVD Video disc.");
  CEncodeDlg dialog(this);

  if (options->bOutputBurnDVD) {
    if (g_bNeroEngineInUse) {
      const int selected = m_neroRecorderCombo.GetCurSel();
      if (selected < 0 && !RecorderFound()) return;
      if (selected >= 0) {
        dialog.m_pNeroDevice = m_neroRecorderCombo.GetItemDataPtr(selected);
        if (!CheckDiscForDVDNero(dialog.m_pNeroDevice, m_hWnd)) {
          WriteLog("External burning engin check DVD recorder error.");
          return;
        }
      }
    } else if (Recorder().nTalvaneBurningEngine != 0) {
      const std::string chosen = m_chosenDevice, chosenName = m_chosenName;
      InitTalvaneEngine(options->nDriverMode, options->nVCDBurningMode);
      if (!ChosenRecorderThere(chosen, chosenName)) return;
      if (!CheckDiscForDVD(m_pBurnEngine)) {
        WriteLog("Internal talvane burning engin check DVD recorder error.");
        return;
      }
      DWORD sectors = 0;
      if (!CBurnLib::ReadDiscSpace(m_pBurnEngine->GetCurrentDevice(), sectors)) sectors = 0;
      if (!CapacityAccepted(m_hWnd, DVD_OUTPUT_DVD,
                            sectors ? disc_fit::MediumCapacityBytes(DVD_OUTPUT_DVD, sectors)
                                    : disc_fit::NominalCapacityBytes(DVD_OUTPUT_DVD),
                            sectors != 0))
        return;
      dialog.SetBurnEngine(m_pBurnEngine);
      CBurnLib::PreventRemove(m_pBurnEngine->GetCurrentDevice(), 1);
    } else {
      if (!CheckDiscForDVDStarBurn(m_pDriveList)) {
        WriteLog("Internal integrated burning engin check DVD recorder error.");
        return;
      }
      const DWORD sectors = StarBurnFreeSectors(m_pDriveList);
      if (!CapacityAccepted(m_hWnd, DVD_OUTPUT_DVD,
                            sectors ? disc_fit::MediumCapacityBytes(DVD_OUTPUT_DVD, sectors)
                                    : disc_fit::NominalCapacityBytes(DVD_OUTPUT_DVD),
                            sectors != 0))
        return;
      dialog.SetDriveList(m_pDriveList);
    }
  }

  (void)pictavo::TakeLastOutputPlaced();  // the file of this job's image, not an earlier one's
  if (dialog.DoModal() == IDOK) {
    // The image file is named: another run may hold the name that was chosen, and this one's image
    // then took the next free number.
    // A simulation wrote nothing, and says so (the Nero burns never simulate).
    const bool simulated =
        options->bOutputBurnDVD && !g_bNeroEngineInUse && disc_rules::IsSimulation(options->nSimulateWriting);
    if (simulated) WriteLog("The recorder simulated the write: nothing was written to the disc.");
    CString done = LoadLangString(simulated                 ? IDS_BURN_SIMULATED
                                  : options->bOutputBurnDVD ? IDS_DVD_DONE
                                                            : IDS_IMAGE_DONE);
    if (const std::string placed = pictavo::TakeLastOutputPlaced(); !placed.empty() && options->bOutputImage)
      done += CString("\n\n") + placed.c_str();
    // A disc with placeholders in place of photos is no success: the user is told which.
    const CString replaced = pictavo::disc::ReplacedPhotosWarning(
        pictavo::render::ReplacedPhotos(), pictavo::data::DamagedClips(), pictavo::data::DamagedClipStarts());
    // Nor is one without files the user meant for it, though they chose to go on without them.
    const std::string leftOff = disc_files::LeftOffNote(disc_files::LeftOff());
    // Nor is one whose project save was skipped: the next job would encode everything again.
    const CString skipped = disc_save::SkippedNote();
    // Nor is one whose menu shows the template's background in place of the chosen picture.
    const CString background = pictavo::disc::UnusableBackgroundNote();
    // Nor is one where music, decorations or fonts were replaced.
    const CString music = pictavo::render::ReplacedMaterialNotes("The disc was");
    if (!replaced.IsEmpty()) {
      if (!pictavo::render::ReplacedPhotos().empty())
        WriteLog("The disc was made with placeholders for photos that could not be read.");
      if (!pictavo::data::DamagedClips().empty())
        WriteLog("The disc was made with clips that could not be read to their end.");
      AfxMessageBox(replaced + leftOff.c_str() + skipped + background + music, MB_OK | MB_ICONWARNING);
    } else if (!leftOff.empty() || !skipped.IsEmpty() || !background.IsEmpty() || !music.IsEmpty()) {
      if (!leftOff.empty())
        WriteLog("The disc was made without the missing files: %s",
                 disc_files::OneLine(disc_files::LeftOff()).c_str());
      AfxMessageBox(done + leftOff.c_str() + skipped + background + music, MB_OK | MB_ICONWARNING);
    } else {
      MessageBoxText(done, MB_ICONINFORMATION);
    }
  }
  if (options->bOutputBurnDVD && !g_bNeroEngineInUse && m_pBurnEngine != nullptr)
    CBurnLib::PreventRemove(m_pBurnEngine->GetCurrentDevice(), 0);
}

void CPageBurn::CreateVideoFiles() {
  // A folder that cannot take the files was said there ("Please choose another folder."):
  // nothing is encoded.
  if (m_pParametersPage->SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0) == 0) return;
  CEncodeVideoDlg dialog(nullptr);
  dialog.m_pOwnerPage = this;
  dialog.DoModal();
}

void CPageBurn::CreateWebAlbum() {
  if (!WebAlbumContentAccepted(m_hWnd)) {
    WriteLog("The web album was not made: the user stopped at what it leaves out.");
    return;
  }
  m_pWebAlbumPage->SendMessage(WM_WEBALBUM_COMMIT_FOLDER, 0, 0);
  if (!WebAlbumRoomOrGoOn(m_hWnd)) {
    WriteLog("The web album was not made: its disk is too small.");
    return;
  }
  CWebAlbumEncodeDlg dialog(nullptr);
  dialog.m_pOpener = this;
  dialog.DoModal();
}

void CPageBurn::BurnVideoCDInternal() {
  CDVDProject* project = GetProject();
  if (project->GetAlbumCount() == 0) {
    MessageBoxById(IDS_NO_ALBUM, MB_OK);
    return;
  }
  SaveOptionPages();
  // The recorder chosen in the list, whichever engine listed it: the engine is made anew below.
  const std::string chosen = m_chosenDevice, chosenName = m_chosenName;
  if (Recorder().nTalvaneBurningEngine != 1) {
    Recorder().nTalvaneBurningEngine = 1;
    Recorder().Save();
    SendMessage(WM_BURN_ENGINE_CHANGED, 0, 0);
    // The switch is the page's own, not the user's: the output choices they made stay (the
    // handler clears the image check box, whose choice the options still hold).
    UpdateBurnControls();
  }
  _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  if (!CheckImageOutput(false)) return;
  SaveProjectOnMainWindow();
  g_nImageOutputFlags = (options->bOutputBurnDVD ? 1 : 0) | (options->bOutputImage == 1 ? 2 : 0);

  std::string cuePath, binPath;
  if (options->bOutputImage == 1) {
    // The user's case is kept: ".CUE" is as good as ".cue", and the folder keeps its letters.
    if (!burn_page::HasCueExtension(options->szImagePath)) {
      MessageBoxById(IDS_IMAGE_NOT_CUE, MB_OK);
      return;
    }
    if (!burn_page::MakeVideoCdPaths(options->szImagePath, cuePath, binPath)) {
      RefuseLongPath(IDS_IMAGE_PATH_TOO_LONG);
      return;
    }
    // The BIN file takes the image's sectors: its folder is tested against the estimate first.
    if (!ImageFolderReady(binPath.c_str())) return;
  }
  const int format = project->GetOutputDiscFormat();
  uint64_t capacity = disc_fit::NominalCapacityBytes(format);
  bool medium = false;
  if (options->bOutputBurnDVD) {
    InitTalvaneEngine(options->nDriverMode, options->nVCDBurningMode);
    if (!ChosenRecorderThere(chosen, chosenName)) return;
    // The engine was made anew: the page's speed and simulation reach the recorder through it.
    if (m_pBurnEngine != nullptr) {
      m_pBurnEngine->SetCDWriteSpeed(options->nSpeedIndex);
      m_pBurnEngine->SetCDSimulate(disc_rules::IsSimulation(options->nSimulateWriting));
    }
    if (!CheckDiscForCD(m_pBurnEngine, this)) return;
    BYTE info[36] = {};
    if (m_pBurnEngine != nullptr && m_pBurnEngine->GetDiscInfo(info)) {
      if (const uint32_t sectors = CapacityFromDiscInformation(info)) {
        capacity = disc_fit::MediumCapacityBytes(format, sectors);
        medium = true;
      }
    }
  }
  if (!CapacityAccepted(m_hWnd, format, capacity, medium)) return;
  g_pActiveBurnEngine = m_pBurnEngine;
  CDlgProgress dialog(this);
  std::unique_ptr<VideoCDJob, JobDeleter> job(new VideoCDJob{});
  ResetEvent(g_hVideoCDStopEvent);
  job->stopEvent = g_hVideoCDStopEvent;
  job->albumsPerMenuPage = g_dvdMenu.GetMaxAlbumCountPerPage();
  // The albums on the disc: a Video CD's are its photo albums.
  job->albumCount =
      static_cast<int>(DiscAlbumIndices(project->GetOutputDiscFormat() == DVD_OUTPUT_VCD).size());
  job->neroFlag = 0;
  SetJobPath(job->cuePath, cuePath.c_str());
  SetJobPath(job->binPath, binPath.c_str());
  dialog.SetJob(job.get());
  dialog.DoModal();
}

void CPageBurn::BurnVideoCDNero() {
  CDVDProject* project = GetProject();
  if (project->GetAlbumCount() == 0) {
    MessageBoxById(IDS_NO_ALBUM, MB_OK);
    return;
  }
  SaveOptionPages();
  SaveProjectOnMainWindow();
  const int selected = m_neroRecorderCombo.GetCurSel();
  if (selected < 0 && !RecorderFound()) return;
  if (selected < 0 || !CheckDiscForCDNero(m_neroRecorderCombo.GetItemDataPtr(selected), m_hWnd)) return;
  const int format = project->GetOutputDiscFormat();
  if (!CapacityAccepted(m_hWnd, format, disc_fit::NominalCapacityBytes(format), false)) return;
  g_nImageOutputFlags = 2;
  const std::string folder(project->Get_strTempFilePath().GetString());
  const std::string cue =
      folder + (project->GetOutputDiscFormat() == DVD_OUTPUT_VCD ? "/videocd.cue" : "/supervcd.cue");
  std::string cuePath, binPath;
  if (!burn_page::MakeVideoCdPaths(cue, cuePath, binPath)) {
    RefuseLongPath(IDS_TEMP_FOLDER_TOO_LONG);
    return;
  }
  _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  options->bOutputBurnDVD = 0;
  CDlgProgress dialog(this);
  std::unique_ptr<VideoCDJob, JobDeleter> job(new VideoCDJob{});
  ResetEvent(g_hVideoCDStopEvent);
  job->stopEvent = g_hVideoCDStopEvent;
  job->albumsPerMenuPage = g_dvdMenu.GetMaxAlbumCountPerPage();
  // The albums on the disc: a Video CD's are its photo albums.
  job->albumCount =
      static_cast<int>(DiscAlbumIndices(project->GetOutputDiscFormat() == DVD_OUTPUT_VCD).size());
  job->neroFlag = 1;
  SetJobPath(job->cuePath, cuePath.c_str());
  SetJobPath(job->binPath, binPath.c_str());
  dialog.m_pNeroDevice = m_neroRecorderCombo.GetItemDataPtr(selected);
  dialog.SetJob(job.get());
  dialog.DoModal();
  options->bOutputBurnDVD = 1;
}

void CPageBurn::MarkChangedAlbumsDirty(pictavo::render::ChangedPhotoAlbums& changed) {
  // The cache was asked on the check's worker; the jobs ask it again for each photo they load.
  changed.Apply();
}
