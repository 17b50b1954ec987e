// The main window's File commands: New, Open, Save, Save As, Exit, the save question that guards
// them, the window title, the project named on the command line or handed over by a second
// copy, and the progress popup while the data model reads or writes a project file.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "albums/AlbumEditorDlg.h"
#include "controls/MessageDialogs.h"
#include "controls/ProgressWnd.h"
#include "disc/pages/DiscMenuContent.h"
#include "modules/data/DVDProject.h"
#include "modules/data/MediaProbe.h"
#include "modules/data/SilentMusic.h"
#include "modules/data/UnreadDecorations.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Path.h"
#include "platform/user/SessionEnd.h"
#include "render/SilentMusicText.h"
#include "render/UnreadDecorationsText.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/LossQuestion.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/AlbumPageServices.h"
#include "shell/MainDlg.h"
#include "shell/OpenInputHold.h"
#include "shell/PageEditorNew.h"
#include "shell/SlideshowApp.h"

namespace {

constexpr UINT IDS_UNTITLED = 142;
constexpr UINT IDS_TITLE_FORMAT = 143;
constexpr UINT IDS_SAVE_MODIFIED = 151;
constexpr UINT IDS_SAVE_FAILED = 266;
constexpr UINT IDS_PROJECT_CHANGED_ON_DISK = 59930;
constexpr UINT IDS_REPLACE_READ_ONLY = 59942;
constexpr UINT IDS_PROCESSING_PROJECT = 57533;
constexpr UINT_PTR kHandOverTimer = 0x2A83;
// Retries a finished music check's words until no dialog is open and no project file is in work.
constexpr UINT_PTR kMusicCheckTimer = 0x2A84;
constexpr UINT kMusicCheckRetryMs = 200;
constexpr UINT kHandOverRetryMs = 200;
// The longest path a second copy may hand over, terminator included.
constexpr DWORD kMaxHandOverBytes = 32768;

// Marks the main window busy with a project file for the life of the object.
class ProjectWork {
 public:
  explicit ProjectWork(int& counter) : m_counter(counter) { ++m_counter; }
  ~ProjectWork() { --m_counter; }
  ProjectWork(const ProjectWork&) = delete;
  ProjectWork& operator=(const ProjectWork&) = delete;

 private:
  int& m_counter;
};

// Once a report of a read or a save the thread waits for messages, as the window's own loop and
// the add's slices do, so that what plays the user's input (the input script, a remote session)
// gets its turn; a wait that only pumps would not give it. A timer period bounds the wait: a
// read's last steps run on this thread, and the workers' reports come every few tens of ms.
void WaitForInputAMoment() {
  const UINT_PTR moment = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
  ::WaitMessage();
  ::KillTimer(nullptr, moment);
}

COpenInputHold g_openInput([] { theApp.FlushInputMessages(); });  // UI thread only

}  // namespace

void CMainDlg::BroadcastPrepareSave(BOOL bKeepAlbum) {
  SendMessageToDescendants(WM_PREPARE_PROJECT_SAVE, bKeepAlbum ? 0 : 1, 0, TRUE);
}

bool CMainDlg::SaveProjectFileTo(CString& path, bool bLog) {
  ProjectWork work(m_nProjectWork);
  EnableProjectProgress(TRUE, "Save project file...");
  // A save that takes seconds may be stopped: the file is written whole or not at all.
  m_bProgressCancellable = true;
  theApp.SetBusy(TRUE);
  const auto done = [this](bool saved) {
    // Whatever way the write ended, the popup does not outlive it.
    m_bProgressCancellable = false;
    CloseProjectProgress();
    theApp.SetBusy(FALSE);
    theApp.FlushInputMessages();
    return saved;
  };
  if (bLog) WriteLog("Save project file: %s", path.GetString());
  BOOL replaceReadOnly = FALSE;
  BOOL replaceChanged = FALSE;
  BOOL saved = FALSE;
  for (;;) {
    saved = GetProject()->SaveToFile(path, replaceReadOnly, replaceChanged);
    if (saved) break;
    const DWORD error = GetLastError();
    if (error == CDVDProject::kErrorSaveCancelled) {
      WriteLog("Save project file: stopped by the user; %s was left as it was.", path.GetString());
      return done(false);
    }
    if (error == ERROR_FILE_READ_ONLY && !replaceReadOnly) {
      // A read-only file is replaced only when the user says so, as in any desktop program.
      CString question;
      question.Format(
          LoadLangFormat(IDS_REPLACE_READ_ONLY, "%s is read-only.\n\nDo you want to replace it anyway?"),
          path.GetString());
      if (!AskBeforeLoss(question, MB_ICONEXCLAMATION)) {
        WriteLog("Save project file: %s is read-only and was left as it was.", path.GetString());
        return done(false);
      }
      replaceReadOnly = TRUE;
      continue;
    }
    if (error == CDVDProject::kErrorFileChangedOnDisk && !replaceChanged) {
      // Someone else saved this file since we read or wrote it: as an editor does, the user
      // decides whether their save replaces it, goes elsewhere, or waits.
      WriteLog("Save project file: %s was changed by another program or another copy since it was read.",
               path.GetString());
      CString question;
      question.Format(LoadLangFormat(IDS_PROJECT_CHANGED_ON_DISK), path.GetString());
      const int answer = AskBeforeLossOrCancel(question);
      if (answer == IDYES) {
        replaceChanged = TRUE;
        continue;
      }
      CString other;
      if (answer == IDNO && theApp.ChooseProjectSavePath(other)) {
        path = other;
        replaceReadOnly = FALSE;
        WriteLog("Save project file: %s", path.GetString());
        continue;
      }
      WriteLog("Save project file: %s was left as the other program saved it.", path.GetString());
      return done(false);
    }
    break;
  }
  if (!saved) {
    const CString reason = CDVDProject::GetLastFileError();
    WriteErrorLog("Save project file failed: %s", reason.GetString());
    // The user is told why as well: a full disk, a folder without permission, a name too long.
    CString text = LoadLangString(IDS_SAVE_FAILED);
    if (!reason.IsEmpty()) text += "\n\n" + reason;
    AfxMessageBox(text, MB_ICONHAND);
  }
  return done(saved != FALSE);
}

int CMainDlg::SaveModified(BOOL bCheck, BOOL bAsk, BOOL bKeepAlbum) {
  // The session ends (a logout): nothing is asked, and the project on disk stays as it was.
  if (pictavo::user::SessionEnding()) return IDNO;
  BroadcastPrepareSave(bKeepAlbum);
  CDVDProject* project = GetProject();
  SaveQuestionFacts facts;
  facts.check = bCheck;
  facts.ask = bAsk;
  facts.dirty = project->Get_bDirty();
  facts.path = theApp.GetProjectPath();
  facts.tempPath = theApp.GetTempProjectPath();
  facts.images = project->GetTotalImages();
  facts.clips = project->GetTotalVidepClips();

  SaveQuestionActions actions;
  actions.askToSave = [] {
    const int answer = AfxMessageBox(LoadLangString(IDS_SAVE_MODIFIED), MB_YESNOCANCEL);
    // The session ended while the question was up: its loop ended unanswered.
    return pictavo::user::SessionEnding() ? IDNO : answer;
  };
  actions.choosePath = [](CString& path) { return theApp.ChooseProjectSavePath(path) != FALSE; };
  actions.saveTo = [this](CString& path) { return SaveProjectFileTo(path, true); };
  actions.adopt = [](const CString& path) {
    SetProjectFileName(path);
    theApp.AddCurrentProjectToRecent();
  };
  const int result = RunSaveQuestion(facts, actions);
  UpdateWindowTitle();
  return result;
}

int CMainDlg::SaveProject() {
  int result = 1;
  if (!theApp.GetProjectPath().IsEmpty()) {
    result = SaveModified(1, 0, 1);
    if (result == IDNO) result = IDCANCEL;
  } else if (theApp.GetTempProjectPath().IsEmpty()) {
    CString file = TempProjectFileName(GetProject()->Get_strTempFilePath());
    BroadcastPrepareSave(FALSE);
    if (SaveProjectFileTo(file, true)) {
      theApp.SetTempProjectPath(file);
      theApp.AddRecentProject(file);
    }
  } else {
    CString file = theApp.GetTempProjectPath();
    if (SaveProjectFileTo(file, false)) theApp.AddRecentProject(file);
  }
  UpdateWindowTitle();
  return result;
}

void CMainDlg::UpdateWindowTitle() {
  CString name = ProjectTitleName(theApp.GetProjectPath());
  if (name.IsEmpty()) name = LoadLangString(IDS_UNTITLED);
  CString title;
  title.Format(LoadLangFormat(IDS_TITLE_FORMAT), name.GetString(), GetProductTitle().GetString());
  SetWindowText(title);
}

void CMainDlg::EnableProjectProgress(BOOL bEnable, const char* lpszCaption) {
  // Work that turns the progress off has ended, however it ended.
  if (!bEnable) CloseProjectProgress();
  m_strProgressCaption = lpszCaption != nullptr ? lpszCaption : "";
  CDVDProject::g_m_readwrite_callback = bEnable ? &CMainDlg::ProjectProgressCallback : nullptr;
  CDVDProject::g_m_readwrite_callback_userdata = bEnable ? this : nullptr;
  StartTickCount();
}

void CMainDlg::EnableProjectProgressById(BOOL bEnable, UINT nStringID) {
  if (nStringID == 0) {
    EnableProjectProgress(bEnable, nullptr);
    return;
  }
  const CString caption = LoadLangString(nStringID);
  EnableProjectProgress(bEnable, caption);
}

int CMainDlg::ProjectProgressCallback(void* pUserData, float fraction) {
  auto* dlg = static_cast<CMainDlg*>(pUserData);
  if (dlg == nullptr) return 0;
  const bool finished = ProjectProgressFinished(fraction);
  if (finished) {
    dlg->CloseProjectProgress();
    // An open's read ends here, with or without a popup shown: what was typed during it goes.
    if (g_openInput.ReadEnded())
      WriteLog("Project file read in %u ms.", static_cast<unsigned>(GetElapsedTicks(FALSE)));
    return 0;
  }
  if (dlg->m_pProgressWnd == nullptr) {
    // Short reads and writes never show a popup.
    if (GetElapsedTicks(FALSE) <= kProjectProgressDelayMs) return 0;
    // A read may be stopped: what it read is thrown away and the open project stays. A save
    // may be stopped before its file is written: the file on the disk stays as it was.
    if (dlg->m_bProgressCancellable)
      dlg->m_pProgressWnd = new CAddFilesProgressWnd(TRUE);
    else
      dlg->m_pProgressWnd = new CLoadProgressWnd(nullptr, dlg->m_strProgressCaption, TRUE, FALSE);
    constexpr UINT IDS_PROGRESS_CAPTION = 63627;
    dlg->m_pProgressWnd->ShowModal(LoadLangString(IDS_PROGRESS_CAPTION, "Progress"));
    dlg->m_pProgressWnd->SetRange(0, 1000, 1);
    dlg->m_pProgressWnd->SetText(LoadLangString(IDS_PROCESSING_PROJECT));
  }
  dlg->m_pProgressWnd->SetPos(ProjectProgressPosition(fraction));
  dlg->m_pProgressWnd->PumpMessages(TRUE);
  if (dlg->m_bProgressCancellable) WaitForInputAMoment();
  return dlg->m_bProgressCancellable && dlg->m_pProgressWnd->IsCancelled() ? 1 : 0;
}

void CMainDlg::CloseProjectProgress() {
  delete m_pProgressWnd;  // gives the main window back, then destroys the popup
  m_pProgressWnd = nullptr;
}

void CMainDlg::ResetAlbumSelection(bool bClearActive) {
  AlbumEditorDlg* editor = m_pPageEditor->GetAlbumEditor();
  if (editor->GetSafeHwnd() == nullptr) return;
  if (bClearActive) editor->SetActiveAlbumIndex(-1);
  editor->ApplyAlbumSelection(1, 1);
}

bool CMainDlg::OpenThroughEditor(const CString& path, CStringArray& missingFiles) {
  ProjectWork work(m_nProjectWork);
  EnableProjectProgress(TRUE, "Open project file...");
  m_bProgressCancellable = true;
  theApp.SetBusy(TRUE);
  g_openInput.ReadStarts();
  const bool opened = m_pPageEditor->OpenProject(path, missingFiles) != FALSE;
  m_bProgressCancellable = false;
  // A file that could not be read leaves the current project and its path alone, so a later
  // Save never writes the project over the file that failed to open.
  if (opened) SetProjectFileName(path);
  // Whatever way the read ended, the popup does not outlive it: a refused file leaves the
  // previous project to work on.
  CloseProjectProgress();
  theApp.SetBusy(FALSE);
  g_openInput.OpenEnded();
  if (opened) theApp.AddCurrentProjectToRecent();
  return opened;
}

void CMainDlg::ShowMissingFiles(CStringArray& missingFiles) {
  if (missingFiles.GetSize() == 0) return;
  CMissingFilesDlg dialog;
  dialog.SetFileList(&missingFiles);
  dialog.DoModal();
}

void CMainDlg::ShowUnusableBackground() {
  // The disc menu would show the template's background without a word until the job's end.
  const CString notice = pictavo::disc::UnusableBackgroundNotice(*GetProject());
  if (!notice.IsEmpty()) MessageBoxText(notice, MB_OK | MB_ICONWARNING);
}

void CMainDlg::ShowUnreadableMedia() {
  // Music that cannot be decoded would make silent albums without a word until the job's end.
  // Decoding it may take long (big files, a slow share): a worker does, and OnMusicChecked says it.
  if (m_pMusicCheck == nullptr) {
    const HWND window = GetSafeHwnd();
    m_pMusicCheck = std::make_unique<pictavo::data::MusicCheck>(
        [window](uint64_t generation) { ::PostMessage(window, WM_MUSIC_CHECKED, generation, 0); });
  }
  m_nMusicCheckWaiting = 0;
  // So would clips damaged since they were added: black and silent in the outputs. Each is probed
  // (10 to 15 ms a phone clip), so the same worker does, and OnMusicChecked says them too.
  m_pMusicCheck->Start(pictavo::data::ProjectMusicPaths(*GetProject()),
                       pictavo::data::ProjectClipPaths(*GetProject()));
  // So would clip art, effects and theme pictures that cannot be read: left out of the videos.
  const CString unread =
      pictavo::render::UnreadDecorationsNotice(pictavo::data::UnreadDecorationsOf(*GetProject()));
  if (!unread.IsEmpty()) MessageBoxText(unread, MB_OK | MB_ICONWARNING);
}

void CMainDlg::ForgetMusicCheck() {
  if (m_pMusicCheck != nullptr) m_pMusicCheck->Drop();
  m_nMusicCheckWaiting = 0;
}

LRESULT CMainDlg::OnMusicChecked(WPARAM wParam, LPARAM) {
  if (m_pMusicCheck == nullptr) return 0;
  // Checks only follow each other: a report of an older one never hides a newer one's.
  const uint64_t generation = std::max<uint64_t>(wParam, m_nMusicCheckWaiting);
  // A box under another dialog, or in the middle of a read or a save, would come and go with it.
  if (!IsWindowEnabled() || m_nProjectWork > 0) {
    m_nMusicCheckWaiting = generation;
    SetTimer(kMusicCheckTimer, kMusicCheckRetryMs, nullptr);
    return 0;
  }
  KillTimer(kMusicCheckTimer);
  m_nMusicCheckWaiting = 0;
  // A project closed or replaced since its check began: Take gives nothing.
  std::vector<std::string> damaged;
  const auto undecodable = m_pMusicCheck->Take(generation, &damaged);
  if (!undecodable) return 0;
  const CString notice = pictavo::render::SilentMusicNotice(*undecodable);
  if (!notice.IsEmpty()) MessageBoxText(notice, MB_OK | MB_ICONWARNING);
  const CString clips = pictavo::render::DamagedClipsNotice(damaged);
  if (!clips.IsEmpty()) MessageBoxText(clips, MB_OK | MB_ICONWARNING);
  return 0;
}

void CMainDlg::OnFileNew() {
  if (SaveModified(1, 1, 0) == IDCANCEL) {
    ResetAlbumSelection(true);
    return;
  }
  m_pPageEditor->NewProject();
  ForgetMusicCheck();
  SetProjectFileName("");
  UpdateWindowTitle();
  SetTvAspect(GetProject()->GetOptionsData()->nAspectCorrection, FALSE);
  PostProjectReloaded();
  GetProject()->ClearAllDirty();
  UpdateStatusText();
}

void CMainDlg::OnFileOpen() {
  if (SaveModified(1, 1, 1) == IDCANCEL) {
    ResetAlbumSelection(false);
    return;
  }
  CString filter;
  filter.Format("All Supported Project File(%s)|%s||", "*.r7m;*.jvk;*.zel;*.xqd;*.ytw;*.qvn",
                "*.r7m;*.jvk;*.zel;*.xqd;*.ytw;*.qvn");
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST, filter);
  dialog.m_ofn.lStructSize = GetOpenFileNameSize();
  const CString folder = theApp.ProjectFolderToOpen();
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
  if (dialog.DoModal() == IDOK) {
    CStringArray missingFiles;
    const bool opened = OpenThroughEditor(dialog.GetPathName(), missingFiles);
    ShowMissingFiles(missingFiles);
    if (opened) {
      ShowUnusableBackground();
      ShowUnreadableMedia();
    }
  }
  UpdateWindowTitle();
  m_pPageEditor->PostMessage(WM_PROJECT_RELOADED, 1, 0);
  SetTvAspect(GetProject()->GetOptionsData()->nAspectCorrection, FALSE);
  UpdateStatusText();
}

namespace {

// The project file is not there (its folder may be gone too): what the read said "does not exist"
// of. A file that is there but cannot be read is not gone.
bool ProjectFileGone(const CString& path) {
  struct stat st {};
  const std::string native = pictavo::path::ToNative(path.GetString());
  return ::stat(native.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

void CMainDlg::OpenProjectFile(const char* lpszPath) {
  if (lpszPath == nullptr || *lpszPath == '\0') return;
  const CString path = lpszPath;  // the caller's buffer may not outlive the dialogs below
  if (SaveModified(1, 1, 0) == IDCANCEL) {
    ResetAlbumSelection(true);
    return;
  }
  CStringArray missingFiles;
  const bool opened = OpenThroughEditor(path, missingFiles);
  // Said "does not exist" once: the name leaves File > Recent Files, so it is not offered again.
  if (!opened && ProjectFileGone(path)) theApp.ForgetRecentProject(path);
  UpdateWindowTitle();
  m_pPageEditor->PostMessage(WM_PROJECT_RELOADED, 1, 0);
  ShowMissingFiles(missingFiles);
  if (opened) {
    ShowUnusableBackground();
    ShowUnreadableMedia();
  }
  SetTvAspect(GetProject()->GetOptionsData()->nAspectCorrection, FALSE);
  UpdateStatusText();
  if (opened) GetProject()->ClearAllDirty();
}

void CMainDlg::OnFileSave() {
  SaveModified(0, 1, 1);
  UpdateWindowTitle();
}

void CMainDlg::OnFileSaveAs() {
  BroadcastPrepareSave(TRUE);
  CString path;
  if (!theApp.ChooseProjectSavePath(path)) return;
  if (SaveProjectFileTo(path, false)) {
    SetProjectFileName(path);
    theApp.AddCurrentProjectToRecent();
  }
  UpdateWindowTitle();
}

void CMainDlg::OnFileExit() {
  if (SaveModified(1, 1, 1) == IDCANCEL) return;
  SaveWindowState();
  EndDialog(1);
}

void CMainDlg::OnResetRecentFiles() {
  theApp.ResetRecentFileList();
}

LRESULT CMainDlg::OnOpenCommandLine(WPARAM, LPARAM) {
  CSlideshowCommandLineInfo info;
  theApp.ParseCommandLine(info);
  if (!info.m_strFileName.IsEmpty()) OpenProjectFile(info.m_strFileName);
  return 1;
}

BOOL CMainDlg::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyDataStruct) {
  // Another process's bytes: a path only when it ends within the bytes sent.
  if (pCopyDataStruct == nullptr || pCopyDataStruct->lpData == nullptr || pCopyDataStruct->cbData == 0 ||
      pCopyDataStruct->cbData > kMaxHandOverBytes)
    return TRUE;
  const auto* bytes = static_cast<const char*>(pCopyDataStruct->lpData);
  const size_t length = strnlen(bytes, pCopyDataStruct->cbData);
  if (length == pCopyDataStruct->cbData || length == 0) {
    WriteErrorLog("A path handed over by another copy was refused: it is not a terminated text.");
    return TRUE;
  }
  const std::string handed(bytes, length);
  // A name relative to the other copy's working folder would open another project here.
  if (pictavo::path::IsRelative(handed)) {
    WriteErrorLog("A path handed over by another copy was refused: %s does not say in which folder it is.",
                  handed.c_str());
    return TRUE;
  }
  // The other copy waits for this answer: the project opens once this window is back in its
  // own loop, never under a dialog that happens to be open now.
  m_strPendingHandOver = CString(handed.c_str());
  m_bHandOverWaitLogged = false;
  WriteLog("Project file handed over by another copy: %s", m_strPendingHandOver.GetString());
  SetTimer(kHandOverTimer, kHandOverRetryMs, nullptr);
  return TRUE;
}

void CMainDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHandOverTimer) {
    OpenPendingHandOver();
    return;
  }
  if (nIDEvent == kMusicCheckTimer) {
    if (m_nMusicCheckWaiting == 0)
      KillTimer(kMusicCheckTimer);
    else
      OnMusicChecked(static_cast<WPARAM>(m_nMusicCheckWaiting), 0);
    return;
  }
  CDialog::OnTimer(nIDEvent);
}

void CMainDlg::OpenPendingHandOver() {
  // A modal dialog disables this window; a project read or write pumps messages itself.
  if (m_strPendingHandOver.IsEmpty()) {
    KillTimer(kHandOverTimer);
    return;
  }
  if (!IsWindowEnabled() || m_nProjectWork > 0) {
    if (!m_bHandOverWaitLogged) WriteLog("The handed-over project waits until no dialog is open.");
    m_bHandOverWaitLogged = true;
    return;
  }
  KillTimer(kHandOverTimer);
  const CString path = m_strPendingHandOver;
  m_strPendingHandOver.Empty();
  OpenProjectFile(path);
}
