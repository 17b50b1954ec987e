#include "shell/SlideshowApp.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/DataWords.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/RunFolder.h"
#include "modules/data/SingleFlag.h"
#include "modules/data/TimelineProject.h"
#include "modules/files/Files.h"
#include "modules/log/Log.h"
#include "platform/com/AxHost.h"
#include "platform/com/Com.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/SystemImageList.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SyncObjectsNamed.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/DialogTexts.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/registry/Hive.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/SessionEnd.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"
#include "render/AlbumVideoProfilePage.h"
#include "render/PhotoCache.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/ProcessObjects.h"
#include "services/RegistrySettingsStore.h"
#include "services/TransitionList.h"
#include "services/UIHelpers.h"
#include "shell/AlbumPageServices.h"
#include "shell/DiscMenuGlobals.h"
#include "shell/HelpContents.h"
#include "shell/MainDlg.h"
#include "shell/MainDlgRules.h"
#include "shell/SplashScreenWnd.h"
#include "shell/WebTemplateManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProductVersion = "8.05";
constexpr int kBuildNumber = 1805;
constexpr ULONGLONG kLargestKeptLog = 1048576;
constexpr const char* kProjectExtension = "r7m";
constexpr DWORD kProjectPathBufferSize = 2048;

constexpr UINT ID_LANGUAGE_AUTO = 33990;
constexpr UINT ID_LANGUAGE_ENGLISH = 33991;
constexpr UINT ID_LANGUAGE_JAPANESE = 33992;
constexpr UINT ID_LANGUAGE_SIMPCHINESE = 33993;
constexpr UINT IDS_SOCKETS_INIT_FAILED = 103;
constexpr UINT IDS_PREVIOUS_INSTANCE_UNREACHABLE = 268;
constexpr UINT IDS_RESTART_FOR_LANGUAGE = 57539;
constexpr UINT IDS_SETTINGS_NOT_USED = 5170;
constexpr UINT IDS_TEMP_BASE_UNUSABLE = 5461;
constexpr UINT IDS_TEMP_BASE_DISK_FULL = 5472;

// Network sockets are usable in this process.
bool SocketsAvailable() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A log file larger than the limit is deleted before it is opened again, unless another copy
// of the program is writing to it.
void OpenProgramLog() {
  const std::string path =
      pictavo::path::Join(pictavo::path::ToNative(GetProject()->Get_strTempFilePathBase().View()), "zel.log");
  DeleteLogFileIfLarger(path.c_str(), kLargestKeptLog);
  OpenLogFile(path.c_str());
}

void MarkCurrentRunFolder() {
  HoldRunFolder(GetProject()->Get_strTempFilePath());
}

// Runs that were killed or crashed left their folders; those whose process is gone go now, while
// another running copy's stay.
void SweepEndedRuns() {
  CleanEndedRunFolders(GetProject()->Get_strTempFilePathBase());
}

// Settings files that could not be used were set aside (or left) while the settings were read,
// before any window: the user hears it once, in the log and in a message.
void TellSettingsNotices() {
  TellUnsavedSettings();
  const std::vector<std::string> notices = pictavo::registry::TakeSettingsNotices();
  if (notices.empty()) return;
  std::string all;
  for (const std::string& notice : notices) {
    WriteErrorLog("%s", notice.c_str());
    all += (all.empty() ? "" : "\n\n") + notice;
  }
  CString text;
  text.Format(LoadLangFormat(IDS_SETTINGS_NOT_USED), all.c_str());
  MessageBox(nullptr, text, GetProductTitle(), MB_OK | MB_ICONWARNING);
}

// A temporary base the run could not make its folder in (a read-only disk, a folder of another
// account) is said at start, naming the folder: every video and disc job would fail later, with
// the words of whichever step met it first.
void TellUnusableTemporaryBase() {
  CDVDProject* project = GetProject();
  const std::string run(pictavo::path::WithoutTrailingSeparator(
      pictavo::path::ToNative(project->Get_strTempFilePath().View())));
  if (pictavo::data::OwnerOfRunFolder(run) == pictavo::data::RunFolderOwner::kThisProcess) return;
  // The run's folder is "<base>/Temp/<run>" or, when it could not be made, "<base>/Temp".
  std::string base(pictavo::path::Folder(run));
  if (pictavo::path::FileName(run) != "Temp") base = std::string(pictavo::path::Folder(base));
  int error = pictavo::data::TemporaryBaseError(base);
  if (error == 0) error = pictavo::data::TemporaryBaseError(pictavo::path::Join(base, "Temp"));
  const std::string why = error != 0 ? std::strerror(error) : "its run folder could not be made";
  const bool full = error == ENOSPC || error == EDQUOT;
  WriteErrorLog("The temporary folder %s cannot be used: %s%s", base.c_str(),
                full ? "its disk is full: " : "", why.c_str());
  CString text;
  if (full)
    text.Format(LoadLangFormat(IDS_TEMP_BASE_DISK_FULL), base.c_str());
  else
    text.Format(LoadLangFormat(IDS_TEMP_BASE_UNUSABLE), base.c_str(), why.c_str());
  MessageBox(nullptr, text, GetProductTitle(), MB_OK | MB_ICONWARNING);
}

}  // namespace

CSlideshowApp theApp;
CTimelineProject* g_pTimelineProject = nullptr;

void CSlideshowCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag && strcasecmp(pszParam, "setup") == 0) {
    m_bResetOptions = TRUE;
    ParseLast(bLast);
    return;
  }
  // The project to open is named as the folder the program was started in means it.
  if (!bFlag && m_strFileName.IsEmpty()) {
    char* folder = ::getcwd(nullptr, 0);
    const CString path = CommandLineFilePath(pszParam, folder != nullptr ? folder : "");
    std::free(folder);
    CCommandLineInfo::ParseParam(path, bFlag, bLast);
    return;
  }
  CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

BEGIN_MESSAGE_MAP(CSlideshowApp, CWinApp)
ON_COMMAND(ID_LANGUAGE_AUTO, OnLanguageAuto)
ON_UPDATE_COMMAND_UI(ID_LANGUAGE_AUTO, OnUpdateLanguageAuto)
ON_COMMAND(ID_LANGUAGE_ENGLISH, OnLanguageEnglish)
ON_COMMAND(ID_LANGUAGE_JAPANESE, OnLanguageJapanese)
ON_COMMAND(ID_LANGUAGE_SIMPCHINESE, OnLanguageSimpChinese)
ON_UPDATE_COMMAND_UI(ID_LANGUAGE_ENGLISH, OnUpdateLanguageEnglish)
ON_UPDATE_COMMAND_UI(ID_LANGUAGE_JAPANESE, OnUpdateLanguageJapanese)
ON_UPDATE_COMMAND_UI(ID_LANGUAGE_SIMPCHINESE, OnUpdateLanguageSimpChinese)
ON_COMMAND(ID_HELP, OnHelpContents)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CSlideshowApp::CSlideshowApp() : CPlxWorkspace(FALSE) {
  g_pWebTemplateManager = new CWebTemplateManager;
}

CSlideshowApp::~CSlideshowApp() {
  delete g_pWebTemplateManager;
  g_pWebTemplateManager = nullptr;
}

CString CSlideshowApp::PickRandomMenuTemplate() {
  static const char* const kTemplates[] = {"00party.xml", "19basic.xml", "64Xmas.xml", "69Vacation.xml"};
  srand(GetTickCount());
  return kTemplates[rand() % 4];
}

BOOL CSlideshowApp::EnsureBlankImage() {
  GetBlankImagePath();
  return TRUE;
}

HIMAGELIST CSlideshowApp::GetSystemImageListSmall() const {
  return pictavo::comctl::SystemImageList(true);
}

HIMAGELIST CSlideshowApp::GetSystemImageListLarge() const {
  return pictavo::comctl::SystemImageList(false);
}

BOOL CSlideshowApp::AddCurrentProjectToRecent() {
  AddToRecentFileList(m_strProjectPath);
  return TRUE;
}

BOOL CSlideshowApp::AddRecentProject(LPCTSTR lpszPath) {
  AddToRecentFileList(lpszPath);
  return TRUE;
}

CString CSlideshowApp::ProjectFolderToOpen() {
  std::vector<CString> candidates{m_strProjectPath};
  if (m_pRecentFileList != nullptr && m_pRecentFileList->GetSize() > 0)
    candidates.push_back((*m_pRecentFileList)[0]);
  for (const CString& project : candidates) {
    if (project.IsEmpty()) continue;
    const std::string folder(pictavo::path::Folder(project.GetString()));
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) return CString(folder.c_str());
  }
  return CString();
}

void CSlideshowApp::RebuildRecentFilesMenu() {
  CWnd* const mainWnd = GetMainWnd();
  const HWND hwnd = mainWnd ? mainWnd->GetSafeHwnd() : nullptr;
  const HMENU fileMenu = hwnd ? GetSubMenu(GetMenu(hwnd), 0) : nullptr;
  if (fileMenu == nullptr) return;
  // The dialog fills its popups as they open; asking it again rebuilds "Recent Files".
  const int count = GetMenuItemCount(fileMenu);
  for (int item = 0; item < count; ++item) {
    const HMENU popup = GetSubMenu(fileMenu, item);
    if (popup != nullptr)
      ::SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(item, FALSE));
  }
}

BOOL CSlideshowApp::ResetRecentFileList() {
  CRecentFileList* const list = m_pRecentFileList;
  if (list == nullptr) return TRUE;
  BeginWaitCursor();
  for (int i = list->GetSize() - 1; i >= 0; --i) {
    list->Remove(i);
    RebuildRecentFilesMenu();
  }
  list->WriteList();
  EndWaitCursor();
  return TRUE;
}

void CSlideshowApp::ForgetRecentProject(LPCTSTR lpszPath) {
  CRecentFileList* const list = m_pRecentFileList;
  if (list == nullptr || lpszPath == nullptr || *lpszPath == '\0') return;
  bool removed = false;
  for (int i = list->GetSize() - 1; i >= 0; --i) {
    if ((*list)[i] != lpszPath) continue;
    list->Remove(i);
    removed = true;
  }
  if (!removed) return;
  RebuildRecentFilesMenu();
  list->WriteList();
  WriteLog("Recent Files: %s was taken off the list; it does not exist.", lpszPath);
}

CString CSlideshowApp::ProjectSaveFilter() {
  CString filter;
  // The type's name holds the product's name: translated as a whole, not by the file dialog's word.
  CString name;
  name.Format(TranslateDictionaryFormat("%s Project File"), GetProductTitle().GetString());
  filter.Format("%s(*.%s)|*.%s||", name.GetString(), kProjectExtension, kProjectExtension);
  return filter;
}

BOOL CSlideshowApp::ChooseProjectSavePath(CString& path) {
  path.Empty();
  const CString filter = ProjectSaveFilter();
  // The record size of the older systems' dialog when the high bit says so.
  const DWORD recordSize = (GetVersion() & 0x80000000u) ? 76 : 88;
  CFileDialog dialog(FALSE, kProjectExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter,
                     nullptr, recordSize);
  std::vector<char> buffer(kProjectPathBufferSize, '\0');
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = kProjectPathBufferSize;
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  return TRUE;
}

BOOL CSlideshowApp::SetBusy(BOOL bBusy) {
  bool& running = m_bSettingBusy[bBusy ? 1 : 0];
  if (running) return TRUE;
  CWnd* const mainWnd = GetMainWnd();
  const HWND hwnd = mainWnd ? mainWnd->GetSafeHwnd() : nullptr;
  if (hwnd == nullptr) return FALSE;
  running = true;
  const auto cursor = reinterpret_cast<LONG_PTR>(::LoadCursor(nullptr, bBusy ? IDC_WAIT : IDC_ARROW));
  // Depth first: each child, then its own children, then the next sibling.
  const auto setBelow = [cursor](auto& self, HWND parent) -> void {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      SetClassLongPtr(child, GCLP_HCURSOR, cursor);
      self(self, child);
    }
  };
  setBelow(setBelow, hwnd);
  running = false;
  return TRUE;
}

void CSlideshowApp::FlushInputMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0x0200, 0x0209, PM_REMOVE)) {
  }
  while (PeekMessage(&msg, nullptr, 0x0100, 0x0108, PM_REMOVE)) {
  }
}

void CSlideshowApp::OnHelpContents() {
  CWnd* main = AfxGetMainWnd();
  OpenHelpContents(main != nullptr ? main->GetSafeHwnd() : nullptr);
}

void CSlideshowApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  // The main menu's items draw themselves, so the list cannot read its placeholder's text back
  // from the menu: given here, an emptied list shows it instead of the last name it had.
  if (m_pRecentFileList != nullptr) {
    CString placeholder = ReadLangValue("MENU", "57616");
    m_pRecentFileList->m_strOriginal = placeholder.IsEmpty() ? CString("Recent Files") : placeholder;
  }
  CWinApp::OnUpdateRecentFileMenu(pCmdUI);
}

BOOL CSlideshowApp::OnOpenRecentFile(UINT nID) {
  CRecentFileList* const list = m_pRecentFileList;
  const int index = static_cast<int>(nID) - ID_FILE_MRU_FILE1;
  if (list == nullptr || index < 0 || index >= list->GetSize()) return TRUE;
  // A copy: opening the project puts it first in the list, which moves the entries.
  const CString path = (*list)[index];
  CWnd* const mainWnd = GetMainWnd();
  if (!path.IsEmpty() && mainWnd != nullptr && mainWnd->GetSafeHwnd() != nullptr && g_pMainDlg != nullptr)
    g_pMainDlg->OpenProjectFile(path);
  return TRUE;
}

void CSlideshowApp::SetFixedLanguage(LPCTSTR lpszName) {
  g_languageSettings.language = lpszName;
  AfxMessageBox(LoadLangString(IDS_RESTART_FOR_LANGUAGE));
}

void CSlideshowApp::OnLanguageEnglish() {
  SetFixedLanguage("English");
}

void CSlideshowApp::OnLanguageJapanese() {
  SetFixedLanguage("Janpanese");
}

void CSlideshowApp::OnLanguageSimpChinese() {
  SetFixedLanguage("simpChinese");
}

void CSlideshowApp::OnUpdateLanguageEnglish(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(g_languageSettings.language.CompareNoCase("English") == 0);
}

void CSlideshowApp::OnUpdateLanguageJapanese(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(g_languageSettings.language.CompareNoCase("Janpanese") == 0);
}

void CSlideshowApp::OnUpdateLanguageSimpChinese(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(g_languageSettings.language.CompareNoCase("simpChinese") == 0);
}

void CSlideshowApp::LogVersionInformation() {
  WriteLog("Software Information:");
  WriteLog("\tProgram Name: %s", GetProductTitle().GetString());
  WriteLog("\tVersion: %s", kProductVersion);
  WriteLog("\tBuild Number: %d", kBuildNumber);

  // The running kernel's numbers, in the platform's terms.
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionEx(&info)) return;
  char servicePack[128] = {};
  std::snprintf(servicePack, sizeof servicePack, "%.127s", info.szCSDVersion);
  WriteLog("Windows Version Information:");
  WriteLog("\tMajor Version = %d", static_cast<int>(info.dwMajorVersion));
  WriteLog("\tMinor Version = %d", static_cast<int>(info.dwMinorVersion));
  WriteLog("\tBuild Number = %d", static_cast<int>(info.dwBuildNumber));
  WriteLog("\tPlatform Id = %d", static_cast<int>(info.dwPlatformId));
  WriteLog("\tVersion  = %s", servicePack);
  if (info.dwPlatformId == 1) WriteLog("%s", info.dwMinorVersion != 0 ? "\tWindows 98" : "\tWindows 95");
  if (info.dwPlatformId == 2) WriteLog("\tWIN NT or XP");
}

void CSlideshowApp::InitProgramServices() {
  // The class library's prompts ("Please enter a number.") speak the user's language too.
  pictavo::mfc::SetFrameworkTextSource([](UINT id) { return LoadLangString(id); });
  // COM and control hosting.
  OleInitialize(nullptr);
  CoInitialize(nullptr);
  AtlAxWinInit();

  Zorv_RegisterModule("Talvane", 0, "Talvane");

  CDVDProject::g_m_strYUVDumpPipeName = "\\\\.\\pipe\\zorv_vqrtz_yuv420_pp";
  CDVDProject::g_m_strPCMDumpPipeName = "\\\\.\\pipe\\zorv_vqrtz_pcm_pp";
  CDVDProject::g_m_strMPEG2DumpPipeName = "\\\\.\\pipe\\zorv_vqrtz_mpeg2enc_pp";
  CDVDProject::g_m_strMKISODumpPipeName = "\\\\.\\pipe\\zorv_vqrtz_mkiso_pp";

  {
    CRegistrySettingsStore store(HKEY_CURRENT_USER, LANGUAGE_SETTINGS_KEY);
    g_languageSettings.Load(store);
  }
  // Every window speaks the language, whichever window opens first: the file dialogs' type names
  // and the shell's place names (the home folder, the file system) too.
  pictavo::mfc::SetFilterTextSource(&TranslateFileTypeName);
  pictavo::mfc::SetDialogTextSource(&TranslateDialog);
  ApplyPlaceNames();

  char title[260] = {};
  std::strncpy(title, GetProductTitle().GetString(), sizeof title - 1);
  free(const_cast<char*>(m_pszAppName));
  m_pszAppName = strdup(title);
  SetRegistryKey("");
  LoadStdProfileSettings(12);

  WNDCLASS dialogClass{};
  if (GetClassInfo(AfxGetInstanceHandle(), "#32770", &dialogClass)) {
    dialogClass.lpszClassName = "PictavoMainFrameClass";
    AfxRegisterClass(&dialogClass);
  }

  CDVDProject* project = GetProject();
  CDVDProject::SetRunPhotoToVideoMode(1);
  CAVOutputProfile::SetProcProfileTranslateDictionary(TranslateDictionaryWord);
  pictavo::data::SetWordTranslator(TranslateDictionaryWord);
  CDVDProject::SetGlobalDVDProject(project);
  CDVDProject::SetDefaultDVDMenuTemplate("19basic.xml");
  CDVDProject::SetProjectExtName("r7m");
  project->SetMenuTemplateName(PickRandomMenuTemplate());
  CDVDAlbumMovie::SetProcInsertVideoFilesFuncPtr(InsertVideoFileChecked);

  AppSettings* settings = GetAppSettings();
  settings->LoadAll();
  settings->ApplyToProject(project);
  CDVDProject::SetEmVideoEncodeEngine(settings->Recorder.VideoEncodingQuality);
  MarkCurrentRunFolder();
  SweepEndedRuns();

  OpenProgramLog();
  // Another account may have taken the usual runtime folder (pipes, the one-copy check) first.
  (void)pictavo::kernel::RuntimeFolder();
  if (const std::string note = pictavo::kernel::RuntimeFolderNote(); !note.empty())
    WriteErrorLog("The runtime folder: %s", note.c_str());
  TellSettingsNotices();
  TellUnusableTemporaryBase();

  CDVDProject::GetAVOutputProfileManager()->SetProfileFolder("profile_en");

  srand(GetTickCount());
  InitCommonControls();
  InitContextMenuManager();
  InitShellAccess();
  CPlxVisualManager::SetDefaultManager(RUNTIME_CLASS(CPlxWinXPVisualManager));
  CPlxButton::EnableWinXPTheme(TRUE);
  g_plxShowToolbarTooltips = FALSE;
}

void CSlideshowApp::InitWorkingSet() {
  AppSettings* settings = GetAppSettings();
  LoadBuiltInTransitions();
  LoadTransitionPlugins();
  WriteLog("Initialize...(5)");

  CTransitionSettings& transition = settings->Transition;
  transition.ValidateTransitionSubset();
  CDVDImage::SetTransitionSubset(transition.TransitionName);
  if (GetTransitionList()->GetSize() > 0)
    CDVDImage::SetNoTransitionName(GetTransitionList()->GetAt(0)->strName);
  CDVDImage::SetEmptyTransitionSubsetIsValid(transition.EmptySubsetIsValid);
  WriteLog("Initialize...(6)");

  CSplashScreenWnd::EnableSplashScreen(TRUE);
  WriteLog("Initialize...(7)");

  CAVOutputProfileManager* profiles = CDVDProject::GetAVOutputProfileManager();
  profiles->InitProfileManager(0, nullptr, nullptr);
  if (CAVOutputProfile* active = profiles->Get_pActiveAVOutputProfile()) active->Reset();
  WriteLog("Initialize...(8)");

  EnsureBlankImage();
  GetWebTemplateManager()->ScanTemplates();
  // The albums' themes, for every output, whether or not the theme page is ever made.
  LoadAlbumThemeList();
  GetPhotoCache()->CheckVersion();
  WriteLog("Initialize...(9)");

  g_pTimelineProject = new (std::nothrow) CTimelineProject;
  WriteLog("Initialize...(10)");
  Gdiplus::GdiplusStartupInput gdiplusInput;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);
  WriteLog("Initialize...(11)");
}

void CSlideshowApp::ShutDownWorkingSet() {
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  PlxCleanUp();
}

BOOL CSlideshowApp::InitInstance() {
  InitProgramServices();
  AppSettings* settings = GetAppSettings();
  auto* mainDlg = new CMainDlg;
  m_pMainWnd = mainDlg;
  g_pMainDlg = mainDlg;
  auto* cmdInfo = new CSlideshowCommandLineInfo;
  BOOL showMainWindow = TRUE;

  ParseCommandLine(*cmdInfo);
  if (cmdInfo->m_bResetOptions) {
    settings->DeleteAll();
    // The recent files were read before the reset; exit writes the list back, so it must
    // forget them too.
    LoadStdProfileSettings(12);
    WriteLog("Setup options to default setting(1)!");
  }

  mainDlg->m_singleInstance.Lock();
  if (mainDlg->m_singleInstance.IsAnotherInstanceRunning()) {
    WriteLog("Previous instance detected, will now restore it.");
    LPCTSTR handOver = cmdInfo->m_strFileName.IsEmpty() || g_burnWriteFlag.IsLocked()
                           ? nullptr
                           : cmdInfo->m_strFileName.GetString();
    HWND previous = mainDlg->m_singleInstance.ActivatePrevious(handOver, 0);
    // A copy that cannot reach the running one says so and leaves the user's settings alone:
    // the running copy still uses them, and they are not what went wrong.
    if (previous == nullptr || !IsWindow(previous)) {
      MessageBox(nullptr, LoadLangString(IDS_PREVIOUS_INSTANCE_UNREACHABLE), "Error", MB_ICONERROR);
    }
    WriteLog("New instance exit.");
    m_pMainWnd = nullptr;
    showMainWindow = FALSE;
  }

  if (showMainWindow) {
    LogVersionInformation();
    WriteLog("Initialize...(1)");
    srand(GetTickCount());

    if (!SocketsAvailable()) {
      WriteErrorLog("AfxSocketInit() Error!");
      AfxMessageBox(LoadLangString(IDS_SOCKETS_INIT_FAILED), MB_OK);
      showMainWindow = FALSE;
    }
  }

  if (showMainWindow) {
    // Control containment and 3-D controls are what every window here has anyway.
    WriteLog("Initialize...(2)");
    WriteLog("Initialize...(3)");
    WriteLog("Initialize...(4)");

    InitWorkingSet();
    WriteLog("Perpare to show main window...");

    g_bPanZoomClipboardFilled = 0;
    mainDlg->DoModal();

    ShutDownWorkingSet();
    OleUninitialize();
  }

  delete cmdInfo;
  g_pMainDlg = nullptr;
  m_pMainWnd = nullptr;
  delete mainDlg;
  return FALSE;
}

BOOL CSlideshowApp::PreTranslateMessage(MSG* pMsg) {
  if (auto* main = dynamic_cast<CMainDlg*>(m_pMainWnd);
      main != nullptr && main->GetSafeHwnd() != nullptr && main->TranslateMainAccelerator(pMsg))
    return TRUE;
  return CPlxWorkspace::PreTranslateMessage(pMsg);
}

int CSlideshowApp::ExitInstance() {
  // The display went while the program ran: the log says why it ends.
  if (const std::string lost = pictavo::user::LostDisplay(); !lost.empty())
    WriteErrorLog("%s; the program ends", lost.c_str());
  // The photo cache's worker ends while everything it uses still stands (a copy or a trim under
  // way), not among the statics that go after main.
  GetPhotoCache()->StopWorker();
  FreeAlbumThemeList();
  FreeTitleEffectList();
  FreeMenuTemplateList();

  if (g_pTimelineProject != nullptr) {
    delete g_pTimelineProject;
    g_pTimelineProject = nullptr;
  }

  UnloadTransitions();

  {
    CRegistrySettingsStore store(HKEY_CURRENT_USER, LANGUAGE_SETTINGS_KEY);
    g_languageSettings.Save(store);
  }

  // The theme records were freed above; the project must not keep pointing at them.
  GetProject()->ResetThemeList();

  MarkCurrentRunFolder();
  CleanTempFoldersAtExit(GetProject()->Get_strTempFilePathBase());

  const int result = CWinApp::ExitInstance();
  // The settings the run changed are written now, while the user can still be told.
  pictavo::registry::FlushAllHives();
  TellUnsavedSettings();

  WriteLog("Program ExitInstance.");
  pictavo::log::Flush();
  CoUninitialize();
  return result;
}
