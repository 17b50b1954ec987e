// The DVD job's steps as the program runs them: the data model, the album and menu encoders, the
// authoring file, the compiler, the burn drivers and the image run, reached from the worker.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/DvdBurnDrivers.h"
#include "disc/engines/MkisoRun.h"
#include "disc/pages/AlbumMpeg.h"
#include "disc/pages/AlbumStreams.h"
#include "disc/pages/BurnPageRules.h"
#include "disc/pages/DiscChecks.h"
#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/DvdEncodeWorker.h"
#include "disc/pages/EncodeDlg.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/burn/BurnEngine.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDAuthorXML.h"
#include "modules/data/DVDProject.h"
#include "modules/encoders/DVDCompile.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/log/Log.h"
#include "platform/com/Com.h"
#include "platform/kernel/FileSystem.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Message.h"
#include "render/SlidePictures.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/RecorderSettings.h"
#include "shell/SlideshowApp.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_BOX_WRITING_DVD = 5248;

}  // namespace

namespace {

// Binds the job's steps to the project, the global disc menu, the encoders and the burn engine. It
// keeps nothing between calls but the dialog pointer: progress, cancel and engine choice live in
// the disc job state's globals, and failure texts are fetched from the part that failed. The
// worker calls it on its own thread, so messages are posted, and the disc check between copies is
// handed to the UI thread through the dialog.
class ProgramDvdJobSteps : public IDvdJobSteps {
 public:
  explicit ProgramDvdJobSteps(CEncodeDlg* dialog) : m_dialog(dialog) {}

  void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Posting only queues the message, so the worker does not wait for the dialog to handle it.
    // With no notify window the message is dropped.
    if (g_hEncodeNotifyWnd != nullptr) ::PostMessage(g_hEncodeNotifyWnd, message, wParam, lParam);
  }
  bool UserCancelled() override { return m_dialog->UserCancelled(); }
  void Fail(const CString& text, bool told) override {
    // The text goes to the dialog before the message is posted, because the message itself carries
    // only zeros.
    m_dialog->SetJobFailure(text, told);
    Post(WM_DVD_JOB_FAILED, 0, 0);
  }

  // A stream another format, other settings or other files made (the Super Video CD's has the
  // same name) is made again.
  bool NeedsEncode(CDVDAlbumBase* album) override {
    // Either reason is enough; the stream's key is compared only when the album itself asks for no
    // encoding.
    return album->IsNeedEncode() != 0 || !pictavo::disc::AlbumStreamReusable(*album, StreamKey(*album));
  }
  int64_t MpegSize(CDVDAlbumBase* album) override { return album->Get_llMpegSize(); }
  int EncodePhotoAlbum(CDVDAlbumImage* album, int* encoded, int flag) override {
    const std::string key = StreamKey(*album);
    // The old record goes before the encoder starts, so a failed or cancelled encode leaves no
    // record vouching for a part-written stream.
    pictavo::disc::ForgetAlbumStream(*album);
    // The list of replaced photos runs through the whole job, so only its growth concerns this
    // album: 2 before and 3 after means one placeholder went into this stream, and its key is not
    // recorded.
    const size_t replacedBefore = pictavo::render::ReplacedPhotos().size();
    const int made = EncodeAAlbum(album, encoded, flag);
    // A stream with a placeholder in it is not the album's: the next job makes it again.
    if (made && *encoded && pictavo::render::ReplacedPhotos().size() == replacedBefore)
      pictavo::disc::RecordAlbumStream(*album, key);
    return made;
  }
  int EncodeVideoAlbum(CDVDAlbumMovie* album, int* encoded) override {
    const std::string key = StreamKey(*album);
    pictavo::disc::ForgetAlbumStream(*album);
    const int made = EncodeMovieAlbumForDVD(album, encoded);
    // The key taken before the encode is recorded only for a stream made now; a failure, or a
    // success with *encoded at 0, records nothing.
    if (made && *encoded) pictavo::disc::RecordAlbumStream(*album, key);
    return made;
  }
  CString FailureDetail(Stage stage) override {
    CString detail;
    switch (stage) {
      case Stage::kAlbum:
        detail = GetAlbumEncodeFailure();
        break;
      case Stage::kMenus:
        detail = g_dvdMenu.GetEncodeError();
        break;
      case Stage::kCompile:
        detail = fnDVDCompileLastError().c_str();
        break;
    }
    // The part's own words are combined with the disk-full mark and the temporary folder's path.
    // The result is copied into the returned CString before the temporary behind c_str() is
    // destroyed.
    return burn_page::TempFolderFailure(detail.View(), pictavo::encoders::DiskFullSeen(),
                                        GetProject()->Get_strTempFilePath().View())
        .c_str();
  }

  int MenuPageCount() override { return g_dvdMenu.GetPageCount(); }
  int MenuTotalFrame() override { return g_dvdMenu.GetEncodeTotalFrames(); }
  int MenuAlbumsPerPage() override { return g_dvdMenu.GetMaxAlbumCountPerPage(); }
  bool MenuEncodeDirty(int pages) override { return GetProject()->IsMenuEncodeDirty(pages) != 0; }
  int EncodeMenus() override { return EncodeDiscMenus(); }

  bool SaveProject() override {
    CString path;
    // The first path that is not empty wins: the application's, then the project's own, then the
    // temporary project's. With none of them the save counts as failed, and the worker marks the
    // project modified when the job ends.
    if (IAppServices* app = GetAppServices()) path = app->GetProjectPath();
    if (path.IsEmpty()) path = GetProject()->GetProjectFilePath();
    if (path.IsEmpty())
      if (auto* app = dynamic_cast<CSlideshowApp*>(AfxGetApp())) path = app->GetTempProjectPath();
    if (path.IsEmpty()) return false;
    return GetProject()->SaveToFile(path) != 0;
  }

  int WriteAuthorXml(const CString& path, int albumsPerPage, int playbackMode) override {
    CDVDAuthorXML xml;
    xml.SetMenuAlbumButtonCount(albumsPerPage);
    return xml.WriteDVDAuthorXMLFile(path, playbackMode);
  }
  int Compile(const CString& xmlPath, const CString& folder, int64_t mpegBytes) override {
    const int result = fnDVDCompile(xmlPath, folder, g_hEncodeCancelEvent, WM_DVD_COMPILE_PROGRESS,
                                    g_hEncodeNotifyWnd, mpegBytes, 0);
    return result;
  }

  bool UseNero() override { return g_bNeroEngineInUse != 0; }
  bool UseMakersEngine() override { return GetAppSettings()->Recorder.nTalvaneBurningEngine != 0; }
  // The drivers tell their failures themselves.
  int BurnWithNero(const CString& folder, bool* told) override {
    *told = true;
    return BurnDVDFolderWithNero(folder, m_dialog);
  }
  int BurnWithStarBurn(const CString& folder, bool* told, bool* burned, bool* imageLeft) override {
    *told = true;
    return BurnDVDFolderWithStarBurn(folder, m_dialog, burned, imageLeft);
  }
  CString BurnerName() override {
    // Zeroed first, so that without an engine the name comes back empty; the worker only logs it.
    char name[260] = {};
    if (g_pBurnEngine != nullptr) g_pBurnEngine->GetWorkingBurnerName(name);
    return name;
  }
  int StartImageRun(const CString& folder) override { return StartMkisoRun(folder); }
  // Every way out of a run signals both done events (MkisoRun.h).
  bool ImageRunFailed() override { return false; }
  int ImageRunResult(CString* reason, bool* filesLeft) override {
    // The run is ended before its result is read. The worker comes here after every run that
    // started, also when a cancel cut the wait short.
    EndMkisoRun();
    std::string why;
    const int result = MkisoCopyResult(&why, filesLeft);
    *reason = why.c_str();
    return result;
  }
  int AskNextCopy(int done, int copies) override {
    // Asked between copies only: with 3 copies it comes with done 1 and then 2, not after the
    // last. Any answer but IDOK ends the copy loop, and the job still returns 0.
    return m_dialog->DriverMessageBox(CopyPromptText(done, copies),
                                      LoadLangString(IDS_BOX_WRITING_DVD, "Writing DVD"),
                                      MB_OKCANCEL | MB_ICONINFORMATION);
  }
  int CheckNextDisc() override {
    // The worker waits for the UI thread's answer here; zero means no further copy is burned.
    return static_cast<int>(
        m_dialog->RunOnUiThread([] { return static_cast<LRESULT>(CheckDiscForDVD(g_pBurnEngine)); }));
  }
  bool DeleteIntermediateFiles() override {
    return GetProject()->GetOptionsData()->bDeleteIntermediateFiles != 0;
  }

 private:
  // Comparing and recording both build the key here, so they cannot differ in format or project.
  static std::string StreamKey(const CDVDAlbumBase& album) {
    return pictavo::disc::AlbumStreamKey(*GetProject(), album, pictavo::disc::StreamFormat::kDvd);
  }

  // Not owned; it must outlive the worker's run.
  CEncodeDlg* m_dialog;
};

}  // namespace

// The steps live on this thread's stack for exactly one job.
UINT DVDEncodeAndBurnThread(CEncodeDlg* dialog) {
  // COM is set up per thread, so the worker needs its own call, paired with CoUninitialize after
  // the job.
  CoInitialize(nullptr);
  ProgramDvdJobSteps steps(dialog);
  pictavo::render::ForgetReplacedPhotos();  // the job's end names those of this job only
  pictavo::disc::ForgetUnusableBackground();
  // FailureDetail reads this mark; left from an earlier job, it would colour this job's failure
  // text.
  pictavo::encoders::ForgetDiskFull();
  const int result = RunDvdEncodeJob(steps);
  CoUninitialize();
  // A failed or cancelled job's -1 becomes the exit code 4294967295.
  return static_cast<UINT>(result);
}

void PrepareDiscMenu() {
  CDVDProject* project = GetProject();
  // The project's own template, whether or not the menu page ever ran in this run.
  UseProjectMenuTemplate(project->GetMenuTemplateName(), CDVDProject::GetExeFilePath());
  // The value 1 selects the PAL frame, 720 by 576; every other value gets NTSC's 720 by 480.
  // Screen and YUV sizes must agree.
  if (project->GetOptionsData()->nTVSystem == 1) {
    g_dvdMenu.SetTVScreenSize(720, 576, TRUE);
    g_dvdMenu.SetYUVSize(720, 576);
  } else {
    g_dvdMenu.SetTVScreenSize(720, 480, FALSE);
    g_dvdMenu.SetYUVSize(720, 480);
  }
  g_dvdMenu.SetMenuContent(pictavo::disc::MenuContentForEncoding(*project));
  pictavo::disc::UseChosenBackground(*project);
  // Comes last, since the layout is made from the template, size, content and background set
  // above.
  g_dvdMenu.ProjectDataChanged();
}

// Prepares the menu again, then hands it the encoder parameters, window, cancel event and folder,
// all before EncodeAllPages, whose result is returned.
int EncodeDiscMenus() {
  PrepareDiscMenu();
  CDVDProject* project = GetProject();
  WriteLog("DVD Menu Template Name: %s , path:%s", project->GetMenuTemplateName().GetString(),
           g_dvdMenu.GetXMLFile().GetString());
  g_dvdMenu.SetM2VParameters_AX(CDVDProject::GetEmVideoEncodeEngine() == 0 ? 1 : 0, 1);
  // Read after the layout, which decides the frame count. A negative count is held at 0, since -1
  // as unsigned would be 4294967295 frames.
  g_nTaskFrames = static_cast<unsigned>(std::max(0, g_dvdMenu.GetEncodeTotalFrames()));
  g_nLastFrame = 0;
  g_dvdMenu.SetNotifyWnd(g_hEncodeNotifyWnd);
  g_dvdMenu.SetEventHandle(g_hEncodeCancelEvent);
  g_dvdMenu.SetEncodeFolder(project->Get_strTempFilePath());
  return g_dvdMenu.EncodeAllPages();
}
