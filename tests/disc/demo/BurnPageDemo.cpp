// The burn page, which no window of the program opens, in a host window with the platform's dialog
// keys (as the main window's sheets have them): the program starts
// as it always does (settings, log, skins, profiles, transitions, templates), opens a project and,
// instead of its main dialog, shows the host page made through its run-time class "CBurnPage".
// The host is the application's main window, so the page's status texts reach its status line,
// which shows them and writes them to the log. The program's log lines go to the log file; the
// window closes after the input script (PICTAVO_SCRIPT). It speaks the desktop's language as the
// program does (LANG=de_DE.UTF-8: German).
//
//   burn_page_demo --log FILE --project FILE.r7m [--recorder INTER,TALVANE,DRIVER] [--tray N]
//                  [--page burn|menu] [--web-templates FOLDER]
//
// --page menu shows the disc-menu page "CPageMenu" instead of the burn page; when its window
// closes, the project is saved back to its file (what the main window's Save does) so a test can
// open it again.
// A virtual recorder is listed when PICTAVO_VIRTUAL_RECORDER names its folder. --recorder sets the
// Recorder settings bInterBurningEngine, nTalvaneBurningEngine and DriverMode before the page is
// made; --tray presses button N of the page's tray bar (0 load, 1 eject) once it is made. When the
// window closes, the recorder combos, the image path and the Recorder section as written are logged.
// --web-templates lists the web-album templates of FOLDER in place of those beside the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "disc/engines/WebTemplateManager.h"
#include "disc/pages/BurnOptRecorder.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscSizeWorker.h"
#include "disc/pages/PageBurn.h"
#include "disc/pages/PageMenu.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/display/Display.h"
#include "platform/mfc/StdControls.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/RecorderSettings.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "shell/MainDlg.h"
#include "shell/SlideshowApp.h"
#include "tests/support/DemoFrame.h"

namespace {

constexpr UINT kStatusId = 100;

HWND FindDescendant(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND found = FindDescendant(child, id)) return found;
  }
  return nullptr;
}
int g_trayButton = -1;
bool g_menuPage = false;
constexpr int kStatusHeight = 20;

class CBurnDemoWnd : public pictavo::test::CDemoFrame<CWnd> {
 public:
  BOOL CreateHost() {
    return pictavo::test::CreatePlainDemoWindow(*this, "Burn Page Demo", CRect(20, 20, 700, 600));
  }
  // The page asks its questions while it starts (no writer, an engine that does not start): the
  // script runs from before, so that it can answer them.
  BOOL CreatePage() {
    // Made as the toolkit makes pages it does not know: from the run-time class, found by name.
    const char* className = g_menuPage ? "CPageMenu" : "CBurnPage";
    CRuntimeClass* pageClass = g_menuPage ? RUNTIME_CLASS(CPageMenu) : RUNTIME_CLASS(CBurnPage);
    if (CRuntimeClass* named = CRuntimeClass::FromName(className)) pageClass = named;
    m_pPage = static_cast<CPropertyPage*>(pageClass->CreateObject());
    if (m_pPage == nullptr || !m_pPage->Create(g_menuPage ? IDD_PAGE_MENU : IDD_BURN_PAGE, this))
      return FALSE;
    CRect page;
    m_pPage->GetWindowRect(&page);
    m_status.Create("", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_SUNKEN,
                    CRect(0, page.Height(), page.Width(), page.Height() + kStatusHeight), this, kStatusId);
    m_status.SetFont(m_pPage->GetFont());
    // The host fits the screen as the main window does: on a screen smaller than the page the page
    // gets the room there is and lays itself out in it, as the main window's pages do.
    CRect outer, client, work;
    GetWindowRect(&outer);
    GetClientRect(&client);
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int frameX = outer.Width() - client.Width();
    const int frameY = outer.Height() - client.Height();
    const int width = std::min(page.Width() + frameX, work.Width());
    const int height = std::min(page.Height() + kStatusHeight + frameY, work.Height());
    const int x = std::max<int>(work.left, std::min<int>(outer.left, work.right - width));
    const int y = std::max<int>(work.top, std::min<int>(outer.top, work.bottom - height));
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
    const int pageWidth = width - frameX;
    const int pageHeight = height - frameY - kStatusHeight;
    // What the main dialog tells a page of the room it gets.
    if (pageWidth != page.Width() || pageHeight != page.Height())
      m_pPage->SendMessage(WM_MOVE_PAGE, MAKEWPARAM(0, 0), MAKELPARAM(pageWidth, pageHeight));
    m_status.SetWindowPos(nullptr, 0, pageHeight, pageWidth, kStatusHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pPage->ShowWindow(SW_SHOW);
    // What the main dialog tells its pages once a project is open.
    m_pPage->PostMessage(WM_PROJECT_RELOADED, 0, 0);
    if (g_trayButton >= 0 && !g_menuPage) BurnPage().SendMessage(WM_TRAY_BUTTON_NOTIFY, g_trayButton, 0);
    return TRUE;
  }

 protected:
  // The platform's dialog keys over the page, as the main window's sheets have them: Tab and
  // Shift+Tab, Ctrl+Tab round the page's tabs, Alt and a letter, the focus shown.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (m_pPage != nullptr && ::IsWindow(m_pPage->GetSafeHwnd()) &&
        ::IsDialogMessage(m_pPage->GetSafeHwnd(), pMsg))
      return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
  }
  // The keyboard goes into the page, to the control that last had it, as a dialog's does.
  afx_msg void OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    if (m_pPage == nullptr || !::IsWindow(m_pPage->GetSafeHwnd())) return;
    HWND target = ::IsWindow(m_hWndLastFocus) && ::IsChild(m_pPage->GetSafeHwnd(), m_hWndLastFocus)
                      ? m_hWndLastFocus
                      : ::GetNextDlgTabItem(m_pPage->GetSafeHwnd(), nullptr, FALSE);
    if (target != nullptr) ::SetFocus(target);
  }
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    HWND focus = ::GetFocus();
    if (nState == WA_INACTIVE && focus != nullptr && m_pPage != nullptr &&
        ::IsChild(m_pPage->GetSafeHwnd(), focus))
      m_hWndLastFocus = focus;
    CWnd::OnActivate(nState, pWndOther, bMinimized);
  }
  // What the main dialog does with the page's status texts: pane 4 shows them.
  afx_msg LRESULT OnSetStatusText(WPARAM wParam, LPARAM) {
    auto* text = reinterpret_cast<char*>(wParam);
    if (text == nullptr) return 0;
    m_status.SetWindowText(text);
    WriteLog("Demo: status \"%s\"", text);
    delete[] text;
    return 0;
  }
  afx_msg LRESULT OnNoBurnerFound(WPARAM, LPARAM) {
    WriteLog("Demo: No DVD/CD Burner device found!");
    return 0;
  }
  // What the main dialog does with a change of the project: the disc's estimate is made again.
  afx_msg LRESULT OnUpdateStatusBar(WPARAM, LPARAM) {
    disc_size::BackgroundEstimate::Get().Want(*GetProject(), m_hWnd, false);
    return 0;
  }
  afx_msg LRESULT OnDiscSizeEstimate(WPARAM wParam, LPARAM lParam) {
    disc_size::BackgroundEstimate::Get().OnMessage(wParam, lParam);
    return 0;
  }
  CPageBurn& BurnPage() { return static_cast<CBurnPage*>(m_pPage)->GetPageBurn(); }
  void LogCombo(const char* name, UINT id) {
    CWnd* combo = BurnPage().GetDlgItem(id);
    CString text;
    if (combo != nullptr && combo->IsWindowVisible()) combo->GetWindowText(text);
    WriteLog("Demo: %s \"%s\"", name, text.GetString());
  }
  afx_msg void OnClose() {
    if (g_menuPage) {
      CString play;
      if (CWnd* music = m_pPage->GetDlgItem(IDD_MENU_MUSIC)) music->GetDlgItemText(IDC_MUSIC_PLAY, play);
      WriteLog("Demo: music Play button \"%s\"", play.GetString());
      // What the main window does before a save, then the save itself.
      m_pPage->SendMessage(WM_PREPARE_PROJECT_SAVE, 0, 0);
      CDVDProject* project = GetProject();
      const BOOL saved = project->SaveToFile(project->GetProjectFilePath());
      WriteLog("Demo: project saved %d, template \"%s\"", saved, project->GetMenuTemplateName().GetString());
      m_pPage->DestroyWindow();
      delete m_pPage;
      m_pPage = nullptr;
      DestroyWindow();
      return;
    }
    LogCombo("recorder combo", IDC_BURN_RECORDER);
    LogCombo("Nero recorder combo", IDC_BURN_NERO_RECORDER);
    // The recorder tab's write speed and copies, as the burn would take them.
    char speed[128] = {}, copies[32] = {};
    if (HWND box = FindDescendant(BurnPage().GetSafeHwnd(), IDC_REC_SPEED)) ::GetWindowText(box, speed, 128);
    if (HWND box = FindDescendant(BurnPage().GetSafeHwnd(), IDC_REC_COPIES)) ::GetWindowText(box, copies, 32);
    WriteLog("Demo: write speed \"%s\" (index %d), copies \"%s\"", speed,
             GetProject()->GetOptionsData()->nSpeedIndex, copies);
    CString image;
    BurnPage().GetDlgItemText(IDC_BURN_IMAGE_PATH, image);
    WriteLog("Demo: image path \"%s\"", image.GetString());
    m_pPage->DestroyWindow();
    delete m_pPage;
    m_pPage = nullptr;
    CRecorderSettings written;
    written.Load();
    WriteLog("Demo: Recorder written: bInterBurningEngine=%d nTalvaneBurningEngine=%d DriverMode=%d",
             written.bInterBurningEngine, written.nTalvaneBurningEngine, written.DriverMode);
    DestroyWindow();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CPropertyPage* m_pPage = nullptr;
  CStatic m_status;
  HWND m_hWndLastFocus = nullptr;  // the page's control with the keyboard when the window was left
};

BEGIN_MESSAGE_MAP(CBurnDemoWnd, CWnd)
ON_WM_CLOSE()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_SET_STATUS_TEXT, OnSetStatusText)
ON_MESSAGE(WM_NO_BURNER_FOUND, OnNoBurnerFound)
ON_MESSAGE(WM_UPDATE_STATUS_BAR, OnUpdateStatusBar)
ON_MESSAGE(disc_size::WM_DISC_SIZE_ESTIMATE, OnDiscSizeEstimate)
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
  std::string projectPath, recorder;
  pictavo::test::DemoOptions options;
  if (!pictavo::test::ParseDemoOptions(
          argc, argv, "burn_page_demo --log FILE --project FILE.r7m", options,
          [&](const std::string& name, const char* value) {
            if (value == nullptr) return -1;
            if (name == "--project")
              projectPath = value;
            else if (name == "--recorder")
              recorder = value;
            else if (name == "--tray")
              g_trayButton = std::atoi(value);
            else if (name == "--page")
              g_menuPage = std::string(value) == "menu";
            else if (name == "--web-templates")
              CWebTemplateManager::SetTemplateRootOverride(value);
            else
              return -1;
            return 1;
          },
          false))
    return 2;
  if (!pictavo::display::Initialize()) return 1;
  theApp.InitProgramServices();
  OpenLogFile(options.log.c_str());
  // The language the main window takes at its start: the desktop's (LANG), unless the user chose
  // one in View > Language.
  if (GetLanguageAuto() != 0) {
    ChooseSystemLanguageFile();
    ApplyPlaceNames();
  }
  theApp.InitWorkingSet();
  if (!recorder.empty()) {
    CRecorderSettings& settings = GetAppSettings()->Recorder;
    std::sscanf(recorder.c_str(), "%d,%d,%d", &settings.bInterBurningEngine, &settings.nTalvaneBurningEngine,
                &settings.DriverMode);
    settings.Save();
  }
  // Both skins, as the main dialog loads them: the page's bars and colours come from them.
  const CString exeFolder = CDVDProject::GetExeFilePath();
  GetSkinMinor()->Load(exeFolder, GetSkinFileName(), FALSE);
  g_skinMain.Load(exeFolder, GetSkinFileName(), FALSE);

  int missing = 0;
  CStringArray missingFiles;
  if (projectPath.empty() || !GetProject()->OpenFromFile(projectPath.c_str(), missing, missingFiles, 0, -1)) {
    std::fprintf(stderr, "burn_page_demo: the project %s cannot be opened\n", projectPath.c_str());
    return 1;
  }
  WriteLog("Demo: project with %d albums", GetProject()->GetAlbumCount());

  CBurnDemoWnd window;
  theApp.m_pMainWnd = &window;
  if (!window.CreateHost() || !pictavo::test::StartDemoScript(window.GetSafeHwnd())) return 1;
  if (!window.CreatePage()) {
    std::fprintf(stderr, "burn_page_demo: the page could not be made\n");
    return 1;
  }
  window.ShowWindow(SW_SHOW);
  window.UpdateWindow();
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (!CWnd::WalkPreTranslateTree(::IsWindow(window.GetSafeHwnd()) ? window.GetSafeHwnd() : nullptr,
                                    &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  const int exitCode = 0;
  theApp.m_pMainWnd = nullptr;
  theApp.ShutDownWorkingSet();
  pictavo::log::Flush();
  return exitCode;
}
