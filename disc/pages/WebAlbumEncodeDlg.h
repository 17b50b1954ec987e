// CWebAlbumEncodeDlg, "Create Web Album": runs WebAlbumEncodeThread, which writes one web album
// per photo album of the project with the style chosen on the web-album page, shows the album in
// work and its picture progress, lets the user cancel, and hands the first album's index page to
// the opener (WM_WEBALBUM_RESULT) once every album was written.
//
// Each album is written into a hidden temporary folder beside its final one and renamed when it
// is whole, so a failure or a cancel leaves no half album; albums finished before stay. A run that
// fails says what failed (unless the generator already showed why); a project without photo
// albums gets message 114 instead of the congratulation.
#pragma once

#include <vector>

#include "controls/HintBitmapStatic.h"
#include "controls/SkinProgressCtrl.h"
#include "platform/base/CString.h"
#include "platform/kernel/UserFileName.h"
#include "platform/mfc/Dialog.h"

class CDVDAlbumBase;
class CWyxSingleFlag;

#define IDD_WEB_ALBUM_ENCODE 378
#define IDC_WEBALBUM_BANNER 1453
#define IDC_WEBALBUM_MESSAGE 1263
#define IDC_WEBALBUM_PROGRESS 1264

#define WM_ENCODE_ALBUM_STARTED 0x0748  // album index from 0 / 0: worker -> dialog
#define WM_WEBALBUM_FINISHED 0x2542     // 1 every album written, 0 otherwise / 0: worker -> dialog
#ifndef WM_WEBALBUM_RESULT
#define WM_WEBALBUM_RESULT 0x2911  // 0 / a heap path of the first index page, or null: to the opener
#endif

#define IDS_WEBALBUM_CREATING 271
#define IDS_WEBALBUM_DONE 272
#define IDS_CANCEL_OPERATION 152
#define IDS_NO_IMAGES_IN_PROJECT 114
#define IDS_WEBALBUM_FAILED 59760        // "The web album of \"%s\" could not be made.\n\n%s"
#define IDS_WEBALBUM_NO_FOLDER 59761     // "The folder %s cannot be created."
#define IDS_WEBALBUM_NOT_WRITTEN 59762   // "The generator stopped before the album was complete."
#define IDS_WEBALBUM_NOT_FINISHED 59763  // "The finished album cannot be moved to %s."
#define IDS_WEBALBUM_NO_TEMPLATES 59764  // "No web-album styles are installed."
#define IDS_WEBALBUM_CANNOT_WRITE 59765  // "The file %s cannot be written: %s."
#define IDS_WEBALBUM_NOT_KEPT 59961      // the drive did not keep the album's files in %s
// "The web album had already been made when the cancel was answered ... Its first page is:\n\n%s"
#define IDS_WEBALBUM_FINISHED_BEFORE_CANCEL 59832
#define IDS_WEBALBUM_WORKER_NOT_ENDING 59833  // the cancelled worker did not end within the limit

// The re-entry flag of the web-album output, held by the worker for its whole run.
extern CWyxSingleFlag g_webAlbumEncodeFlag;

// The worker: the argument is the dialog. -1 for a null argument, else 0.
UINT WebAlbumEncodeThread(LPVOID pParam);

class CWebAlbumEncodeDlg : public CDialog {
  DECLARE_DYNAMIC(CWebAlbumEncodeDlg)

 public:
  explicit CWebAlbumEncodeDlg(CWnd* pParent);
  ~CWebAlbumEncodeDlg() override;

  // Writes one album's web album (worker thread); nonzero on success. A failure leaves its reason
  // in the failure text and no folder of this album.
  int EncodeAlbum(CDVDAlbumBase* pAlbum);
  // Cancelled = TRUE, the cancel event set, then WaitForWorker.
  BOOL CancelAndWait();
  // Dispatches messages until the worker set the done event; 1 when no cancel was asked. When the
  // worker has not ended kWorkerLimitMs after the cancel, the user is told why the window stays and
  // the wait goes on: the worker uses this dialog to its end.
  BOOL WaitForWorker();
  static constexpr DWORD kWorkerLimitMs = 15000;

  // The name of an album's folder: its name as the user typed it, checked (room left for a number).
  static pictavo::path::UserFileName AlbumFolderName(const CString& albumName);
  // The folder an album is written to: `base` + its folder's name, numbered "-0001", "-0002" ...
  // while that folder exists.
  static CString MakeAlbumFolder(const CString& base, const pictavo::path::UserFileName& name);

  CSkinProgressCtrl m_progress;
  CHintBitmapStatic m_banner;
  CString m_strMessage;
  HANDLE m_hCancelEvent;
  HANDLE m_hDoneEvent;
  BOOL m_bCancelled = FALSE;
  CWnd* m_pOpener = nullptr;  // receives WM_WEBALBUM_RESULT
  CString m_strResultPage;    // the first album's index page; the worker writes it

  // Written by the worker, read by the dialog after WM_WEBALBUM_FINISHED.
  int m_nAlbumsWritten = 0;
  std::vector<CString> m_leftOut;  // photos left out because they did not load; the worker writes it
  CString m_strFailure;            // what failed, when the generator showed no message of its own

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  afx_msg LRESULT OnAlbumStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWebAlbumProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWebAlbumFinished(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  HANDLE m_hWorkerThread = nullptr;
  BOOL m_bAsking = FALSE;      // the cancel question is open
  int m_nDeferredFinish = -1;  // WM_WEBALBUM_FINISHED's wParam while the question was open
};
