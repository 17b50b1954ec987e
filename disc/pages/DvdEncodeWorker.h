// The DVD job's worker: every album that needs it encoded, the disc menus, "dvd.xml", the DVD
// folder compiled, then the folder burned (Nero, the maker's engine fed by mkisofs, or StarBurn)
// or written as an image. It reports only by posted messages and the disc job state.
//
// The outside steps (album and menu encoders, authoring, the compiler, the burn drivers, the
// image run) are reached through IDvdJobSteps, so that the order, counters, copies and failure
// handling are tested with steps of the test's own. Every failure ends the job: the worker tells
// the dialog what failed (unless the step said so itself) and posts no finishing message; a
// user's cancel ends it quietly. Either way the maker's engine leaves no part-written image.
#pragma once

#include <cstdint>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDVDAlbumBase;
class CDVDAlbumImage;
class CDVDAlbumMovie;
class CEncodeDlg;
class CWyxSingleFlag;

// The "DVDEncodeAndBurn" re-entry flag the worker holds for its whole run.
CWyxSingleFlag& GetDVDEncodeAndBurnFlag();

class IDvdJobSteps {
 public:
  virtual ~IDvdJobSteps() = default;

  // To the dialog (g_hEncodeNotifyWnd).
  virtual void Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // True once the user stopped the job (its end is then quiet).
  virtual bool UserCancelled() = 0;
  // What failed, said to the user once (nothing when `told`: the failing step said it).
  virtual void Fail(const CString& text, bool told) = 0;

  // Albums.
  virtual bool NeedsEncode(CDVDAlbumBase* album) = 0;
  virtual int64_t MpegSize(CDVDAlbumBase* album) = 0;
  // 1 the album's ".mpg" is there, 0 failed; *encoded 1 when it was made now.
  virtual int EncodePhotoAlbum(CDVDAlbumImage* album, int* encoded, int encoderFlag) = 0;
  virtual int EncodeVideoAlbum(CDVDAlbumMovie* album, int* encoded) = 0;

  // Why the last album encode, menu encode or compile failed ("" when unknown or cancelled).
  enum class Stage { kAlbum, kMenus, kCompile };
  virtual CString FailureDetail(Stage stage) = 0;

  // Menus (the global disc menu).
  virtual int MenuPageCount() = 0;
  virtual int MenuTotalFrame() = 0;  // frames of all pages together
  virtual int MenuAlbumsPerPage() = 0;
  virtual bool MenuEncodeDirty(int pages) = 0;
  // EncodeDiscMenus: 0 failed.
  virtual int EncodeMenus() = 0;

  // The project file; false when it could not be saved.
  virtual bool SaveProject() = 0;

  // Authoring and compiling: "dvd.xml" (non-zero written whole), the compiler (-1 failed).
  virtual int WriteAuthorXml(const CString& path, int albumsPerPage, int playbackMode) = 0;
  virtual int Compile(const CString& xmlPath, const CString& folder, int64_t mpegBytes) = 0;

  // Which engine burns: Nero (the page started it), else the maker's engine when the Recorder
  // setting asks for it, else StarBurn.
  virtual bool UseNero() = 0;
  virtual bool UseMakersEngine() = 0;
  // Burning. The drivers: 1 every copy done (they post WM_ENCODE_JOB_FINISHED), 0 failed (already
  // told when `told` comes back true).
  virtual int BurnWithNero(const CString& folder, bool* told) = 0;
  // StarBurn also says whether the discs were burned before it failed (then only the image failed).
  virtual int BurnWithStarBurn(const CString& folder, bool* told, bool* burned, bool* imageLeft) = 0;
  // The maker's engine: the name of the working burner, one image run (0 started), and after its
  // done events (or a failure of the run, see ImageRunFailed) whether it wrote all it had to.
  virtual CString BurnerName() = 0;
  virtual int StartImageRun(const CString& folder) = 0;
  // True as soon as the run can no longer signal both done events (mkisofs failed to start or
  // ended early, the engine or writer did not start).
  virtual bool ImageRunFailed() = 0;
  // After the wait: 1 the disc or image is whole; else 0 and what failed in `reason` (empty:
  // the job's own text), and whether the reason names files the image left on the disk.
  virtual int ImageRunResult(CString* reason, bool* filesLeft) = 0;
  // Between copies: IDOK or IDCANCEL; then the disc check (non-zero: go on).
  virtual int AskNextCopy(int done, int copies) = 0;
  virtual int CheckNextDisc() = 0;
  // Whether "dvd.xml" is deleted after compiling.
  virtual bool DeleteIntermediateFiles() = 0;
};

// The worker's run with the given steps; 0 on success, -1 on every failure or cancel path.
int RunDvdEncodeJob(IDvdJobSteps& steps);
// The thread procedure the dialog starts (the real steps for `dialog`).
UINT DVDEncodeAndBurnThread(CEncodeDlg* dialog);
// The global disc menu ready for the job: its template (the default one when it has none), the
// project's albums and menu music, the TV size, laid out (so that its pages and frames count).
void PrepareDiscMenu();
// Encodes the disc menus on the global disc menu; 0 failed.
int EncodeDiscMenus();
