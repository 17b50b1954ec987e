// The main window's language commands (View > Language), its re-translation after a switch, and
// the environment checks it posts itself at start-up.
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Ini.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SyncObjectsNamed.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/mfc/CmdUI.h"
#include "platform/shellapi/PlaceNames.h"
#include "services/EnvironmentChecks.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "shell/DirectXProbe.h"
#include "shell/MainDlg.h"
#include "shell/SlideshowApp.h"

namespace {

constexpr UINT IDS_DIRECTX_MISSING = 265;
constexpr UINT IDS_FLASH_MISSING = 281;
constexpr int kViewPopup = 4;
constexpr int kLanguageItem = 4;
constexpr DWORD kFlashVersion9 = 0x90000;
constexpr UINT IDS_SKIN_FALLBACK = 5381;
constexpr UINT IDS_SKIN_MISSING = 5382;
constexpr UINT IDS_SKIN_BARS_UNREAD = 5383;
constexpr UINT IDS_LANGUAGE_FILE_UNREAD = 5384;
constexpr UINT IDS_RUNTIME_DISK_FULL = 5471;
// The program's own skin, which every language may fall back on.
constexpr char kDefaultSkinFile[] = "zel_en.xml";

// A language file the program does not read at all (too large, no plain file) leaves every text
// in English: the user is told why, once per file as it stands.
void SayLanguageFileRefusal() {
  const CString why = TakeLanguageFileRefusal();
  if (why.IsEmpty()) return;
  CString text;
  text.Format(LoadLangFormat(IDS_LANGUAGE_FILE_UNREAD), GetLangIniFilePath().GetString(), why.GetString());
  WriteLog("Told the user about the language file: %s", text.GetString());
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

// The icon menu draws its items from records of its own: translated texts go there.
class CIconMenuTextOwner : public CMenuTextOwner {
 public:
  void SetTranslatedMenuText(HMENU hPopup, UINT nPosition, LPCTSTR lpszText) override {
    static_cast<CIconMenu*>(CMenu::FromHandle(hPopup))->SetMenuText(nPosition, lpszText, MF_BYPOSITION);
  }
};

CMenuTextOwner* FindIconMenuTextOwner(HMENU hPopup) {
  static CIconMenuTextOwner owner;
  return CIconMenu::IsOwnMenuHandle(hPopup) ? &owner : nullptr;
}

CString LanguageFolder() {
  return CDVDProject::GetExeFilePath() + "/lang";
}

}  // namespace

void InstallMenuTranslation() {
  SetMenuTextOwnerFinder(&FindIconMenuTextOwner);
}

void ApplyPlaceNames() {
  const pictavo::shell::PlaceNames english;
  const auto translated = [](const std::string& word) {
    return std::string(TranslateDictionaryWord(word.c_str()).GetString());
  };
  pictavo::shell::SetPlaceNames({translated(english.desktop), translated(english.computer),
                                 translated(english.network), translated(english.home),
                                 translated(english.fileSystem)});
}

CMenu* CMainDlg::GetLanguageMenu() {
  CMenu* bar = GetMenu();
  CMenu* view = bar != nullptr ? bar->GetSubMenu(kViewPopup) : nullptr;
  return view != nullptr ? view->GetSubMenu(kLanguageItem) : nullptr;
}

void CMainDlg::BuildLanguageMenu() {
  std::vector<LanguageFileEntry>& files = GetLanguageFiles();
  files.clear();
  CMenu* menu = GetLanguageMenu();
  if (menu == nullptr) return;
  files = FindLanguageFiles(LanguageFolder());
  for (const LanguageFileEntry& entry : files)
    menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(entry.nCommandID), entry.strDisplayName);
  CIconMenu::UpdateMenu(&m_mainMenu);
}

BOOL CMainDlg::OnLanguageSelect(UINT nID) {
  const std::vector<LanguageFileEntry>& files = GetLanguageFiles();
  const size_t index = nID - ID_LANGUAGE_FIRST;
  if (index >= files.size()) return TRUE;
  BeginWaitCursor();
  g_languageSettings.LanguageAuto = 0;
  g_languageSettings.LangIniFile = files[index].strFileName;
  ApplyLanguageEverywhere();
  EndWaitCursor();
  return TRUE;
}

void CMainDlg::OnUpdateLanguage(CCmdUI* pCmdUI) {
  const std::vector<LanguageFileEntry>& files = GetLanguageFiles();
  const size_t index = pCmdUI->m_nID - ID_LANGUAGE_FIRST;
  const bool current = pCmdUI->m_nID >= ID_LANGUAGE_FIRST && index < files.size() &&
                       files[index].strFileName.CompareNoCase(GetLangIniFile()) == 0;
  pCmdUI->SetCheck(current ? 1 : 0);
}

void ChooseSystemLanguageFile() {
  const CString key = LanguageLookupKey(GetSystemDefaultLangID());
  const CString lookup(pictavo::path::ResolveNoCase((LanguageFolder() + "/language_lookup.ini").View()));
  char value[8192] = {};
  GetPrivateProfileString("LANGUAGE", key, "", value, sizeof value, lookup);
  // A lookup entry naming a file that is not there would leave the program without its texts.
  const CString chosen(pictavo::path::ResolveNoCase((LanguageFolder() + "/" + value).View()));
  if (value[0] != '\0' && GetFileAttributes(chosen) != INVALID_FILE_ATTRIBUTES)
    g_languageSettings.LangIniFile = value;
  else if (value[0] != '\0')
    WriteLog("Language file %s of the system language %s is missing.", value, key.GetString());
}

void CMainDlg::OnLanguageAuto() {
  BeginWaitCursor();
  g_languageSettings.LanguageAuto = 1;
  ChooseSystemLanguageFile();
  ApplyLanguageEverywhere();
  EndWaitCursor();
}

void CMainDlg::OnUpdateLanguageAuto(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(GetLanguageAuto() != 0 ? 1 : 0);
}

void CMainDlg::ApplyLanguageEverywhere() {
  OnLanguageChanged(0, 0);
  SendMessageToDescendants(WM_LANGUAGE_CHANGED, 0, 0, TRUE, TRUE);
}

LRESULT CMainDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_MAIN_DIALOG);
  // Before the windows hear of the switch: the folder trees name their places anew.
  ApplyPlaceNames();
  LoadSkins(TRUE);
  SayLanguageFileRefusal();
  SaySkinProblem();
  DestroyBlankImageMenu();
  m_mainMenu.DestroyMenu();
  m_mainMenu.SetBitmapBackground(RGB(255, 255, 255));
  m_mainMenu.LoadMenu(IDR_MAIN_MENU);
  TranslateMenu(m_mainMenu.GetSafeHmenu(), 0);
  m_mainMenu.LoadToolbar(IDR_MAIN_MENU_IMAGES);
  SetMenu(&m_mainMenu);
  BuildLanguageMenu();
  BuildBlankImageMenu();
  BuildCreateMenu();
  DrawMenuBar();
  if (theApp.GetProjectPath().IsEmpty()) UpdateWindowTitle();
  RefreshOutputPane(true);  // new words for the same choice
  UpdateStatusText();
  return 1;
}

void CMainDlg::FillTranslatorCredits(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return;
  pWnd->SetWindowText(TranslatorCreditsText(LanguageFolder(), GetLanguageFiles()));
}

// Environment checks.

void CMainDlg::LoadSkins(BOOL bReload) {
  const CString exeFolder = CDVDProject::GetExeFilePath();
  const CString skinFile = GetSkinFileName();
  // A skin that cannot be read would leave every colour of it black and the bars without
  // pictures: the language's skin, else the program's own, else plain colours.
  const auto load = [&](const CString& file) {
    const BOOL minor = GetSkinMinor()->Load(exeFolder, file, bReload);
    const BOOL main = g_skinMain.Load(exeFolder, file, bReload);
    return minor && main;
  };
  // A bar whose pictures cannot be read shows no buttons: said with the skin's other news.
  const auto noteUnreadBars = [&] {
    const CStringArray& bars = g_skinMain.GetUnreadBars();
    if (bars.IsEmpty()) return;
    CString names;
    for (INT_PTR i = 0; i < bars.GetSize(); ++i) names += (i > 0 ? ", " : "") + bars[i];
    WriteErrorLog("The pictures of the skin's bars %s cannot be read; those bars show no buttons.",
                  names.GetString());
    CString text;
    text.Format(LoadLangFormat(IDS_SKIN_BARS_UNREAD), names.GetString());
    // The skin is loaded again before the user is told (start-up's language pass): said once.
    if (m_strSkinProblem.Find(text) < 0)
      m_strSkinProblem += (m_strSkinProblem.IsEmpty() ? "" : "\n\n") + text;
  };
  if (load(skinFile)) {
    noteUnreadBars();
    return;
  }
  if (skinFile.CompareNoCase(kDefaultSkinFile) != 0 && load(kDefaultSkinFile)) {
    WriteErrorLog("Skin file %s cannot be read; the program's own skin %s is shown.", skinFile.GetString(),
                  kDefaultSkinFile);
    m_strSkinProblem.Format(LoadLangFormat(IDS_SKIN_FALLBACK), skinFile.GetString());
    noteUnreadBars();
    return;
  }
  WriteErrorLog("The program's own skin file %s cannot be read; plain colours are shown.", kDefaultSkinFile);
  g_skinMain.UsePlainColours(exeFolder);
  m_strSkinProblem.Format(LoadLangFormat(IDS_SKIN_MISSING), kDefaultSkinFile);
  noteUnreadBars();
}

void CMainDlg::SaySkinProblem() {
  if (m_strSkinProblem.IsEmpty()) return;
  const CString text = m_strSkinProblem;
  m_strSkinProblem.Empty();
  WriteLog("Told the user about the skin: %s", text.GetString());
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

// A copy that could not register its window still works; only a project opened later from
// outside starts another copy instead of reaching this one. A full disk is the user's to mend, so
// it is said; anything else only goes to the log.
void SayUnregisteredCopy(DWORD error) {
  if (error == ERROR_SUCCESS) return;
  const std::string folder = pictavo::kernel::RuntimeFolder();
  WriteErrorLog("This copy cannot be found by copies started later: its mark in %s could not be made: %s",
                folder.c_str(), pictavo::SystemErrorText(error).c_str());
  if (error != ERROR_DISK_FULL) return;
  CString text;
  text.Format(LoadLangFormat(IDS_RUNTIME_DISK_FULL), folder.c_str());
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

LRESULT CMainDlg::OnCheckEnvironment(WPARAM, LPARAM) {
  SayUnregisteredCopy(m_singleInstance.GetRegisterError());
  SayLanguageFileRefusal();
  SaySkinProblem();
  DWORD version = 0;
  char text[10] = {};
  const HRESULT result = GetDirectXVersion(&version, text, 10);
  BOOL ready = FALSE;
  const CString description = DescribeDirectX(result, version, text, &ready);
  WriteLog("DirectX Version: 0x%08X | %s", static_cast<unsigned>(version), text);
  g_bDirectXReady = ready;
  if (!ready) g_strDirectXMessage.Format(LoadLangFormat(IDS_DIRECTX_MISSING), description.GetString());
  // Nothing here plays through a Flash control, so its absence is noted, not put to the user.
  if (GetFlashOCXVersion() < kFlashVersion9) WriteLog("%s", LoadLangString(IDS_FLASH_MISSING).GetString());
  return 0;
}

LRESULT CMainDlg::OnCheckOsVersion(WPARAM, LPARAM) {
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionEx(&info)) return 1;
  // The platform reports its kernel in these fields; only Windows 2000 and XP need the warning.
  const bool windows = CString(info.szCSDVersion).Left(6) != "Linux ";
  if (windows && info.dwMajorVersion == 5 && info.dwMinorVersion <= 1)
    g_nOsMinorVersion = static_cast<int>(info.dwMinorVersion);
  g_nServicePack = ServicePackFromText(info.szCSDVersion);
  return 1;
}
