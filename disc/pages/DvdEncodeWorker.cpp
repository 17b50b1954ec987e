#include "disc/pages/DvdEncodeWorker.h"

#include <algorithm>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/EncodeDlg.h"
#include "disc/pages/JobSaveNote.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "modules/data/ZwQuery.h"
#include "modules/log/Log.h"
#include "platform/com/Com.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "render/PhotoCache.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

CWyxSingleFlag& GetDVDEncodeAndBurnFlag() {
  static CWyxSingleFlag flag("DVDEncodeAndBurn");
  return flag;
}

namespace {

bool Signalled(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

CString Text(UINT id) {
  return LoadLangString(id);
}

// What failed, then why, as the processing-error dialog shows it.
CString WithDetail(CString text, const CString& detail) {
  if (!detail.IsEmpty()) text += "\n" + detail;
  return text;
}

// One run of the job. Its end marks the project modified when a save failed on the way.
class DvdJob {
 public:
  explicit DvdJob(IDvdJobSteps& steps) : m_steps(steps), m_project(GetProject()) {}
  ~DvdJob() {
    if (m_bSaveFailed) m_project->Put_bDirty(1);
  }

  int Run();

 private:
  bool EncodeAlbums(int64_t* mpegBytes);
  int EncodeMenusIfNeeded(bool* encoded);
  void SaveProject();
  int Burn(const CString& folder);
  int BurnWithMakersEngine(const CString& folder);
  // Waits, dispatching this thread's messages, for done events 0 and 1; false when the run ended
  // otherwise (a cancel while only making an image, or a failed run).
  bool WaitForImageRun(bool stopOnCancel);
  // The cancel the user asked for ends the job without a word; anything else is said once.
  int Failed(const CString& text, bool told = false);
  CString AlbumFailure(int number) {
    CString text;
    text.Format(LoadLangFormat(IDS_DVD_ALBUM_FAILED), number);
    return WithDetail(text, m_steps.FailureDetail(IDvdJobSteps::Stage::kAlbum));
  }
  // The job was told to stop: by the user, or by a part of it that failed (an encoder that did
  // not start stops the whole job this way). Only the user's stop is quiet.
  bool Stopped() const { return g_bEncodeCancelled || Signalled(g_hEncodeCancelEvent); }

  IDvdJobSteps& m_steps;
  CDVDProject* m_project;
  DWORD m_dwStart = GetTickCount();
  bool m_bSaveFailed = false;
};

int DvdJob::Failed(const CString& text, bool told) {
  if (m_steps.UserCancelled()) {
    WriteLog("User cancelled the operation.");
    return -1;
  }
  // One line in the log: the time stamp must head every line of it.
  CString line = text.IsEmpty() ? CString("(already reported)") : text;
  line.Replace("\n", " ");
  WriteErrorLog("DVD job failed: %s", line.GetString());
  m_steps.Fail(text, told);
  return -1;
}

void DvdJob::SaveProject() {
  CDVDProject::g_m_readwrite_callback = nullptr;
  CDVDProject::g_m_readwrite_callback_userdata = nullptr;
  if (!m_steps.SaveProject()) {
    WriteErrorLog("The project could not be saved after encoding; it stays marked modified.");
    if (!m_bSaveFailed) disc_save::NoteSkipped(CDVDProject::GetLastFileError());
    m_bSaveFailed = true;
  }
}

bool DvdJob::EncodeAlbums(int64_t* mpegBytes) {
  const int fps = m_project->Get_nFramesPerSecond();
  // Between two albums the cache's worker would trim copies the next album reads.
  const pictavo::render::PhotoCachePause cachePaused;
  for (int i = 0; i < m_project->GetAlbumCount(); ++i) {
    CDVDAlbumBase* album = m_project->GetAlbum(i);
    if (album == nullptr) continue;
    if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
      auto* photos = static_cast<CDVDAlbumImage*>(album);
      m_steps.Post(WM_ENCODE_ALBUM_STARTED, static_cast<WPARAM>(i), 0);
      if (m_steps.NeedsEncode(album)) {
        WriteLog("Encode album(photo) no. %d start...", i + 1);
        int encoded = 0;
        const int flag = CDVDProject::GetEmVideoEncodeEngine() == 1 ? 0 : 1;
        if (!m_steps.EncodePhotoAlbum(photos, &encoded, flag)) {
          Failed(AlbumFailure(i + 1));
          return false;
        }
        WriteLog("Encode album(photo) no. %d finished successfully.", i + 1);
        if (encoded) {
          album->Put_bEncodeDirty(0);
          // The menu shows the album's cover, which may be a photo made again with it.
          m_project->Put_bMenuEncodeDirty(TRUE);
          SaveProject();
        }
      } else {
        WriteLog("Smart encoding for album(photo) no. %d", i + 1);
      }
      const long long seconds = static_cast<long long>(photos->Get_nSlideshowLen(-1)) +
                                photos->Get_nCreditDuration() + photos->Get_nTitleDuration();
      g_nDoneFrames += static_cast<unsigned>(fps * seconds);
    } else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) {
      auto* movie = static_cast<CDVDAlbumMovie*>(album);
      m_steps.Post(WM_ENCODE_ALBUM_STARTED, static_cast<WPARAM>(i), 0);
      if (m_steps.NeedsEncode(album)) {
        WriteLog("Encode album(video) no. %d start...", i + 1);
        int encoded = 0;
        if (!m_steps.EncodeVideoAlbum(movie, &encoded)) {
          Failed(AlbumFailure(i + 1));
          return false;
        }
        WriteLog("Encode album(video) no. %d finished successfully.", i + 1);
        if (encoded) {
          album->Put_bEncodeDirty(0);
          SaveProject();
        }
      } else {
        WriteLog("Smart encoding for album(video) no. %d", i + 1);
      }
      g_nDoneFrames += static_cast<unsigned>(fps * (movie->GetAlbumDuration() / 1000));
    }
    *mpegBytes += m_steps.MpegSize(album);
  }
  return true;
}

// 1 done (or nothing to do), 0 failed.
int DvdJob::EncodeMenusIfNeeded(bool* encoded) {
  *encoded = false;
  const _PROJECT_OPTIONS_DATA* options = m_project->GetOptionsData();
  if (!options->bUseDVDMenu) {
    WriteLog("Do not Use DVD Menu to organize DVD disc");
    return 1;
  }
  WriteLog("Use DVD Menu to organize DVD disc, Play Slideshow After playing menu: %d",
           options->bPlaySlideshowAfterMenu);
  if (!m_steps.MenuEncodeDirty(m_steps.MenuPageCount())) {
    WriteLog("smart encoding for disc menu");
    return 1;
  }
  WriteLog("Encode disc menu...");
  const int result = m_steps.EncodeMenus();
  WriteLog("Encode disc menu finished successfully");
  *encoded = true;
  return result != 0;
}

int DvdJob::Run() {
  disc_save::Forget();
  CString folder = m_project->Get_strTempFilePath();
  WriteLog("Temporary Folder: %s", folder.GetString());
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' && folder[folder.GetLength() - 1] != '\\')
    folder += "/";
  const CString xmlPath = folder + "dvd.xml";
  const CString dvdFolder = folder + "DVD_Folder";
  WriteLog("Remove old dvd folder.");
  CDVDProject::RemoveAllDirectoriesZW(dvdFolder);

  int64_t mpegBytes = 0;
  if (!EncodeAlbums(&mpegBytes)) return -1;

  bool menusEncoded = false;
  const int menus = EncodeMenusIfNeeded(&menusEncoded);
  const int pages = m_steps.MenuPageCount();
  g_nTotalFrames += static_cast<unsigned>(std::max(0, m_steps.MenuTotalFrame()));
  if (Stopped() || !menus)
    return Failed(WithDetail(Text(IDS_DVD_MENU_FAILED), m_steps.FailureDetail(IDvdJobSteps::Stage::kMenus)));
  if (menusEncoded) {
    m_project->Put_nMenuCount_MenuEncodeFile(pages);
    m_project->Put_bMenuEncodeDirty(0);
    SaveProject();
  }

  m_steps.Post(WM_DVD_AUTHORING_STARTED, 0, 0);
  // The authoring file and the disc folder of a job that did not end well (failed or cancelled,
  // up to the end of its burn) are no one's: the next job makes them anew.
  struct Authoring {
    const CString& xml;
    const CString& folder;
    bool keep = false;
    ~Authoring() {
      if (keep) return;
      DeleteFile(xml);
      CDVDProject::RemoveAllDirectoriesZW(folder);
    }
  } authoring{xmlPath, dvdFolder};
  WriteLog("Writing dvd compiling XML files.");
  if (!m_steps.WriteAuthorXml(xmlPath, m_steps.MenuAlbumsPerPage(),
                              m_project->GetOptionsData()->nPlaybackMode))
    return Failed(Text(IDS_DVD_XML_FAILED));
  WriteLog("dvd compiling started...");
  if (m_steps.Compile(xmlPath, dvdFolder, mpegBytes) == -1) {
    WriteLog("dvd compiling failed");
    return Failed(
        WithDetail(Text(IDS_DVD_COMPILE_ERROR), m_steps.FailureDetail(IDvdJobSteps::Stage::kCompile)));
  }
  WriteLog("dvd compiling finished successfully");
  if (Signalled(g_hEncodeCancelEvent)) return Failed(Text(IDS_DVD_COMPILE_ERROR));
  if (m_steps.DeleteIntermediateFiles()) CZwQuery::DeleteFileFromFileName(xmlPath, 1);
  CDVDProject::CloseFilesAllDirectoriesZW(dvdFolder);
  m_steps.Post(WM_DVD_BURN_COPY, static_cast<WPARAM>(m_project->GetAlbumCount()), 0);
  const int burned = Burn(dvdFolder);
  authoring.keep = burned == 0;
  return burned;
}

int DvdJob::Burn(const CString& folder) {
  bool told = false;
  // "Burning" only where a disc was being burned: an image-only job failed at its image.
  const _PROJECT_OPTIONS_DATA* options = m_project->GetOptionsData();
  const UINT failed =
      options != nullptr && options->bOutputBurnDVD == 0 ? IDS_DVD_IMAGE_FAILED : IDS_DVD_BURN_FAILED;
  if (m_steps.UseNero()) {
    if (!m_steps.BurnWithNero(folder, &told)) return Failed(Text(failed), told);
    return 0;
  }
  if (m_steps.UseMakersEngine()) return BurnWithMakersEngine(folder);
  WriteLog(" ========= Burn DVD with integrated burning engine ===== ");
  bool burned = false;
  bool imageLeft = false;
  if (!m_steps.BurnWithStarBurn(folder, &told, &burned, &imageLeft)) {
    // An image whose words named the files it left is not said to have written nothing.
    if (burned)
      return Failed(
          Text(imageLeft ? IDS_DVD_IMAGE_AFTER_BURN_FAILED_FILES_LEFT : IDS_DVD_IMAGE_AFTER_BURN_FAILED),
          told);
    return Failed(
        Text(imageLeft && failed == IDS_DVD_IMAGE_FAILED ? IDS_DVD_IMAGE_FAILED_FILES_LEFT : failed), told);
  }
  return 0;
}

bool DvdJob::WaitForImageRun(bool stopOnCancel) {
  HANDLE done[2] = {g_hEncodeDoneEvents[0], g_hEncodeDoneEvents[1]};
  for (;;) {
    MSG msg;
    bool both = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
      if (WaitForMultipleObjects(2, done, TRUE, 0) == WAIT_OBJECT_0) {
        both = true;
        break;
      }
    }
    if (both || WaitForMultipleObjects(2, done, TRUE, 200) == WAIT_OBJECT_0) return true;
    // A run that can no longer finish ends the wait, and so does a cancel: every part of the run
    // stops on the cancel event by itself.
    if (m_steps.ImageRunFailed()) return false;
    if (Signalled(g_hEncodeCancelEvent)) return false;
  }
}

int DvdJob::BurnWithMakersEngine(const CString& folder) {
  WriteLog(" ========= Burn DVD with Talvane burning engine ===== ");
  _PROJECT_OPTIONS_DATA* options = m_project->GetOptionsData();
  if (options->nCopies < 1) options->nCopies = 1;
  const CString burner = m_steps.BurnerName();
  WriteLog("Burn DVD folder to disc....");
  WriteLog("DVD Burner : %s", burner.GetString());
  WriteLog("Options data:");
  WriteLog("\toptRecorderData.bOutputBurnDVD = %d", options->bOutputBurnDVD);
  WriteLog("\toptRecorderData.nCopies = %d", options->nCopies);
  WriteLog("\toptRecorderData.nSimulateWriting = %d", options->nSimulateWriting);

  const bool burning = options->bOutputBurnDVD != 0;
  const int copies = burning ? options->nCopies : 1;
  for (int c = 0; c < copies; ++c) {
    if (burning) g_bSimulateBurn = options->nSimulateWriting == 1 ? 0 : 1;
    if (m_steps.StartImageRun(folder) != 0) return Failed(Text(IDS_DVD_IMAGE_FAILED));
    const bool ended = WaitForImageRun(!burning);
    CString reason;
    bool filesLeft = false;
    const int result = m_steps.ImageRunResult(&reason, &filesLeft);
    if (!ended || !result) {
      // A disc or image that is not whole is a failure, whatever the engine said before. The
      // reason (the system's words and the folder) leads: it is what the user acts on. Where it
      // names what the image left, the job's words do not say that nothing was written.
      const CString job = Text(burning     ? IDS_DVD_BURN_FAILED
                               : filesLeft ? IDS_DVD_IMAGE_FAILED_FILES_LEFT
                                           : IDS_DVD_IMAGE_FAILED);
      return Failed(reason.IsEmpty() ? job : reason + "\n" + job);
    }
    if (c + 1 < copies) {
      if (m_steps.AskNextCopy(c + 1, copies) != IDOK) break;
      if (!m_steps.CheckNextDisc()) break;
    }
  }
  WriteLog("Burn to disc finished!");
  m_steps.Post(WM_ENCODE_JOB_FINISHED, static_cast<WPARAM>(GetTickCount() - m_dwStart), 0);
  return 0;
}

}  // namespace

int RunDvdEncodeJob(IDvdJobSteps& steps) {
  CWyxSingleFlagAutoLock hold(GetDVDEncodeAndBurnFlag());
  // The dialog made the cancel event for this job: a cancel given before the worker got here stays.
  DvdJob job(steps);
  return job.Run();
}
