/*
 * Checks the size of a disc image, counted in 2048-byte sectors, against the disc's capacity and
 * then connects the MKISO pipe to whatever consumes it: the burn engine or the image writer.
 * HandleMkisoSize runs straight down through the capacity check, the size display, the start times
 * and the reset of done event 1, and then takes one of two start branches. Each way out answers
 * the waiting run once, with MkisoReaderStarted or MkisoReaderRefused. The pipe, events and notify
 * window are globals shared by the job.
 */
#include "disc/pages/MkisoSize.h"

#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageFailureText.h"
#include "disc/engines/MkisoRun.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Dialog.h"
#include "platform/user/MessageBox.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

constexpr int IDC_DISC_SIZE = 1200;
constexpr int IDC_STATUS_LINE = 1066;
constexpr UINT IDS_DISC_CAPACITY_SMALL = 57479;
constexpr UINT IDS_ERROR_TITLE = 57481;
constexpr UINT IDS_WRITING_DVD_DATA = 57443;

// Told once, in the processing-error dialog; the job then ends.
void Refuse(const MkisoSizeDialog& dialog, const std::string& reason) {
  WriteErrorLog("The image could not be started: %s", reason.c_str());
  if (dialog.showError) {
    dialog.showError(reason);
  } else {
    CProcessErrorDlg dlg(CWnd::FromHandle(dialog.hDlg));
    dlg.m_strErrorMessage = reason.c_str();
    dlg.DoModal();
  }
  MkisoReaderRefused({});
}

}  // namespace

int HandleMkisoSize(DWORD sectors, const MkisoSizeDialog& dialog) {
  WriteLog("OnMkisoSize: size = %ld", static_cast<long>(sectors));
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = project ? project->GetOptionsData() : nullptr;
  const bool burning = options && options->bOutputBurnDVD;
  DWORD capacity = kDefaultDvdCapacitySectors;
  DWORD space = 0;
  // A failed read or a reported space of zero keeps the default capacity, and so does a job that
  // only writes an image.
  if (burning && g_pBurnEngine && CBurnLib::ReadDiscSpace(g_pBurnEngine->GetCurrentDevice(), space) && space)
    capacity = space;
  if (!MkisoImageFits(sectors, capacity)) {
    CString text;
    // The sizes are widened before multiplying because 2295000 sectors are 4700160000 bytes, more
    // than 32 bits hold. The capacity is rounded down and the image up, so rounding does not hide
    // a narrow misfit.
    text.Format(LoadLangFormat(IDS_DISC_CAPACITY_SMALL),
                DiscSizeText(uint64_t(capacity) * 2048, SizeRounding::kDown).c_str(),
                DiscSizeText(uint64_t(sectors) * 2048, SizeRounding::kUp).c_str());
    const CString title = LoadLangString(IDS_ERROR_TITLE);
    if (dialog.messageBox)
      dialog.messageBox(text, title, MB_OK);
    else
      MessageBox(dialog.hDlg, text, title, MB_OK);
    MkisoReaderRefused({});
    return 1;
  }
  SetDlgItemText(dialog.hDlg, IDC_DISC_SIZE,
                 DiscSizeText(uint64_t{sectors} * 2048, SizeRounding::kUp).c_str());

  const DWORD now = GetTickCount();
  if (dialog.pBurnStartTick) *dialog.pBurnStartTick = now;
  // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFF00 and a now of
  // 0x100 give 512 ms.
  if (dialog.pTimeBeforeBurning) *dialog.pTimeBeforeBurning = now - dialog.startTick;
  // This must precede both start branches, which hand the event on to be signalled; resetting it
  // later could wipe out a real signal.
  if (g_hEncodeDoneEvents[1]) ResetEvent(g_hEncodeDoneEvents[1]);
  const char* imagePath = options ? options->szImagePath : "";
  const bool image = options && options->bOutputImage;
  // Burning decides the branch, so a job with both outputs goes to the engine. Burning also
  // implies that options is not null, which the else branch relies on.
  if (!burning) {
    CDiscImageWriter* writer = dialog.pImageWriter;
    if (!writer || !image) {
      Refuse(dialog, "Neither a disc nor an image file was chosen.");
      return 1;
    }
    if (!writer->SetDiscImageFileName(imagePath)) {
      Refuse(dialog, std::string("The image file's path is too long: ") + imagePath);
      return 1;
    }
    writer->SetNotifyEvent(g_hEncodeCancelEvent, g_hEncodeDoneEvents[1]);
    writer->SetNotifyWnd(g_hEncodeNotifyWnd);
    if (!writer->Write(g_hMkisoPipe, sectors, 1)) {
      Refuse(dialog, "The image writer did not start: " + writer->GetLastErrorText());
      return 1;
    }
    MkisoReaderStarted(nullptr, writer);
  } else {
    CBurnEngine* engine = g_pBurnEngine;
    if (!engine) {
      Refuse(dialog, "No burning engine is running.");
      return 1;
    }
    engine->SetNotifyEvent(g_hEncodeCancelEvent, g_hEncodeDoneEvents[1]);
    engine->SetNotifyWnd(g_hEncodeNotifyWnd);
    const AppSettings* settings = GetAppSettings();
    engine->SetPaddingDVD(settings ? settings->Recorder.PaddingDVD : 0);
    engine->SetDVDWriteSpeed(options->nSpeedIndex);
    BOOL started;
    if (image) {
      const BOOL writeImage = dialog.pFirstBurnDone && *dialog.pFirstBurnDone ? FALSE : TRUE;
      started = engine->Burn(g_hMkisoPipe, sectors, imagePath, writeImage, g_bSimulateBurn, 1);
      // Set only after a successful start, so a failed one leaves the image file still to be
      // written by the next burn.
      if (started && dialog.pFirstBurnDone) *dialog.pFirstBurnDone = 1;
    } else {
      started = engine->Burn(g_hMkisoPipe, sectors, g_bSimulateBurn, 1);
    }
    if (!started) {
      Refuse(dialog, "The burn did not start: " + engine->GetLastErrorText());
      return 1;
    }
    MkisoReaderStarted(engine, nullptr);
  }
  SetDlgItemText(dialog.hDlg, IDC_STATUS_LINE, LoadLangString(IDS_WRITING_DVD_DATA));
  return 0;
}
