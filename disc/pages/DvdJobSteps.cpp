// The DVD job's steps as the program runs them: the data model, the album and menu encoders, the
// authoring file, the compiler, the burn drivers and the image run, reached from the worker.
#include <memory>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/DvdBurnDrivers.h"
#include "disc/engines/MkisoRun.h"
#include "disc/pages/DiscChecks.h"
#include "disc/pages/DvdEncodeWorker.h"
#include "disc/pages/EncodeDlg.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/burn/BurnEngine.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDAuthorXML.h"
#include "modules/data/DVDProject.h"
#include "modules/encoders/DVDCompile.h"
#include "modules/log/Log.h"
#include "platform/com/Com.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Message.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/RecorderSettings.h"
#include "shell/SlideshowApp.h"

namespace {

// What the job needs that this version does not have yet fails the job with the reason logged.
int NotAvailable(const char* what) {
  WriteErrorLog("%s is not available in this version.", what);
  return 0;
}

class ProgramDvdJobSteps : public IDvdJobSteps {
 public:
  explicit ProgramDvdJobSteps(CEncodeDlg* dialog) : m_dialog(dialog) {}

  void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (g_hEncodeNotifyWnd != nullptr) ::PostMessage(g_hEncodeNotifyWnd, message, wParam, lParam);
  }
  void Fail(const CString& text, bool told) override {
    m_dialog->SetJobFailure(text, told);
    Post(WM_DVD_JOB_FAILED, 0, 0);
  }

  bool NeedsEncode(CDVDAlbumBase* album) override { return album->IsNeedEncode() != 0; }
  int64_t MpegSize(CDVDAlbumBase* album) override { return album->Get_llMpegSize(); }
  int EncodePhotoAlbum(CDVDAlbumImage*, int* encoded, int) override {
    *encoded = 0;
    return NotAvailable("Photo album encoding for DVD");
  }
  int EncodeVideoAlbum(CDVDAlbumMovie*, int* encoded) override {
    *encoded = 0;
    return NotAvailable("Video album encoding for DVD");
  }

  int MenuPageCount() override { return g_dvdMenu.GetPageCount(); }
  int MenuTotalFrame() override { return g_dvdMenu.GetTotalFrame(); }
  int MenuAlbumsPerPage() override { return g_dvdMenu.GetMaxAlbumCountPerPage(); }
  bool MenuEncodeDirty(int pages) override { return GetProject()->IsMenuEncodeDirty(pages) != 0; }
  int EncodeMenus() override { return EncodeDiscMenus(); }

  bool SaveProject() override {
    CString path;
    if (IAppServices* app = GetAppServices()) path = app->GetProjectPath();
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
    if (result == -1) WriteErrorLog("%s", fnDVDCompileLastError().c_str());
    return result;
  }

  bool UseNero() override { return g_bNeroEngineInUse != 0; }
  bool UseMakersEngine() override { return GetAppSettings()->Recorder.nTalvaneBurningEngine != 0; }
  // The drivers tell their failures themselves.
  int BurnWithNero(const CString& folder, bool* told) override {
    *told = true;
    return BurnDVDFolderWithNero(folder, m_dialog);
  }
  int BurnWithStarBurn(const CString& folder, bool* told) override {
    *told = true;
    return BurnDVDFolderWithStarBurn(folder, m_dialog);
  }
  CString BurnerName() override {
    char name[260] = {};
    if (g_pBurnEngine != nullptr) g_pBurnEngine->GetWorkingBurnerName(name);
    return name;
  }
  int StartImageRun(const CString&) override { return NotAvailable("Making a DVD image") ? 0 : 1; }
  bool ImageRunFailed() override { return true; }
  int ImageRunResult(CString* reason) override {
    reason->Empty();
    return 0;
  }
  int AskNextCopy(int done, int copies) override {
    CString text;
    text.Format(
        "Successfully make disc %02d of %02d.\nPlease insert another disc to continue.Press CANCEL to abort.",
        done, copies);
    return ::MessageBox(m_dialog->GetSafeHwnd(), text, "Writing DVD", MB_OKCANCEL | MB_ICONINFORMATION);
  }
  int CheckNextDisc() override { return CheckDiscForDVD(g_pBurnEngine); }
  bool DeleteIntermediateFiles() override { return false; }

 private:
  CEncodeDlg* m_dialog;
};

}  // namespace

UINT DVDEncodeAndBurnThread(CEncodeDlg* dialog) {
  CoInitialize(nullptr);
  ProgramDvdJobSteps steps(dialog);
  const int result = RunDvdEncodeJob(steps);
  CoUninitialize();
  return static_cast<UINT>(result);
}

int EncodeDiscMenus() {
  return NotAvailable("Disc menu encoding");
}
