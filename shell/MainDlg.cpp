// The main window itself: its start-up, placement, painting, status bar, menu messages and the
// program-wide broadcasts. The project commands are in MainDlgProject.cpp, the menu commands
// in MainDlgMenus.cpp.
#include "shell/MainDlg.h"

#include <strings.h>

#include <algorithm>

#include "albums/AlbumMessages.h"
#include "controls/DiscCapacityGauge.h"
#include "controls/DropListButton.h"
#include "controls/ProgressWnd.h"
#include "controls/StatusBarPanes.h"
#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/DiscSizeWorker.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/SilentMusic.h"
#include "modules/log/Log.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/CmdUI.h"
#include "platform/user/Accel.h"
#include "platform/user/Monitors.h"
#include "render/AlbumPreviewDlg.h"
#include "services/AppSettings.h"
#include "services/EnvironmentChecks.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/ProcessObjects.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "shell/AboutDlg.h"
#include "shell/PageEditorNew.h"
#include "shell/SlideshowApp.h"
#include "shell/SplashScreenWnd.h"

// Runs a dialog as the application's main window: OnInitDialog builds the menu, status bar and
// page in that order, restores the placement and posts the remaining checks so that they run from
// the message loop. Keys pass through PreTranslateMessage before dialog navigation sees them, and
// commands this window has no handler for go on to the photo page through OnCommand. Albums and
// output choice live in the project, and UpdateStatusText reads them afresh whenever the bar must
// change. Background workers post their results to this window's handle, so OnDestroy ends them
// while the handle still exists. Child window objects exist from the constructor on but their
// windows do not, which is why so many methods test GetSafeHwnd first.
CMainDlg* g_pMainDlg = nullptr;

namespace {

constexpr UINT IDS_ABOUT_FORMAT = 101;
constexpr UINT IDS_STATUS_TOTALS = 156;
constexpr UINT IDS_TOTAL_VIDEO_CLIPS = 277;  // as the album cards count clips
// The least width of the totals pane in pixels; UpdateStatusText widens the pane for a longer text
// and brings it back to this width afterwards.
constexpr int kTotalsPaneWidth = 280;
// OnSize uses this both to place the bar and to take its height off the page, so the two meet
// without a gap.
constexpr int kStatusBarHeight = 25;
// The smallest window: a page given less room than its boxes need scrolls to them.
constexpr int kMinTrackWidth = 790;
constexpr int kMinTrackHeight = 590;

}  // namespace

// Searches depth first. The submenu test comes before the id test because GetMenuItemID gives -1,
// not an id, for an item that opens a popup. Separators have id 0, so a search for 0 would stop at
// the first menu with a separator. On an invalid handle GetMenuItemCount gives -1 and the loop
// does not run.
HMENU FindMenuHolding(HMENU root, UINT id) {
  if (root == nullptr) return nullptr;
  const int count = ::GetMenuItemCount(root);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = ::GetSubMenu(root, i)) {
      if (HMENU found = FindMenuHolding(sub, id)) return found;
    } else if (::GetMenuItemID(root, i) == id) {
      return root;
    }
  }
  return nullptr;
}

// A range whose first and last id are the same is there for its handler's signature:
// ON_COMMAND_RANGE passes the command id on, so one method can serve ids that lie apart. A command
// with no entry here is not lost, since OnCommand offers it to the photo page.
BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_GETMINMAXINFO()
ON_WM_ERASEBKGND()
ON_WM_INITMENUPOPUP()
ON_WM_MEASUREITEM()
ON_WM_MENUCHAR()
ON_WM_ACTIVATEAPP()
ON_WM_COPYDATA()
ON_WM_TIMER()
ON_MESSAGE(WM_UPDATE_STATUS_BAR, OnUpdateStatusBar)
ON_MESSAGE(disc_size::WM_DISC_SIZE_ESTIMATE, OnDiscSizeEstimate)
ON_MESSAGE(WM_USER + 899, OnReserved0783)
ON_MESSAGE(WM_OUTPUT_FORMAT_SELECTED, OnOutputFormatSelected)
ON_MESSAGE(WM_SET_STATUS_TEXT, OnSetStatusText)
ON_MESSAGE(WM_CHECK_ENVIRONMENT, OnCheckEnvironment)
ON_MESSAGE(WM_CHECK_OS_VERSION, OnCheckOsVersion)
ON_MESSAGE(WM_OPEN_COMMAND_LINE, OnOpenCommandLine)
ON_MESSAGE(WM_FONT_FILE_UNOPENED, OnFontFileUnopened)
ON_MESSAGE(WM_MUSIC_CHECKED, OnMusicChecked)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(WM_NEW_VERSION_AVAILABLE, OnNewVersionAvailable)
ON_MESSAGE(WM_VERSION_UP_TO_DATE, OnVersionUpToDate)
ON_MESSAGE(WM_VERSION_CHECK_FAILED, OnVersionCheckFailed)
ON_MESSAGE(WM_NO_BURNER_FOUND, OnNoBurnerFound)
// File
ON_COMMAND(ID_FILE_NEW_PROJECT, OnFileNew)
ON_COMMAND(ID_FILE_OPEN_PROJECT, OnFileOpen)
ON_COMMAND(ID_FILE_SAVE_PROJECT, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_PROJECT_AS, OnFileSaveAs)
ON_COMMAND(ID_APP_EXIT_PROJECT, OnFileExit)
ON_COMMAND(ID_RESET_RECENT_FILES, OnResetRecentFiles)
// Organize
ON_COMMAND(ID_ADD_PHOTOS, OnAddPhotos)
ON_COMMAND(ID_ADD_MUSIC, OnAddMusic)
ON_COMMAND(ID_ALBUM_PREVIEW, OnAlbumPreview)
ON_COMMAND(ID_NEW_ALBUM, OnNewAlbum)
ON_COMMAND(ID_DELETE_ALBUM, OnDeleteAlbum)
ON_COMMAND(ID_ADD_BLANK_IMAGE, OnAddBlankImage)
ON_COMMAND(ID_ADD_VIDEOS, OnAddVideos)
ON_COMMAND(ID_OPEN_TEMP_FOLDER, OnOpenTempFolder)
ON_COMMAND_RANGE(33928, 33929, OnMakerPage)
ON_COMMAND_RANGE(33979, 33979, OnMakerPage)
ON_COMMAND_RANGE(57327, 57327, OnMakerPage)
ON_COMMAND_RANGE(ID_REMOVE_PHOTOS, ID_REMOVE_ALL_PHOTOS, OnForwardCommand)
ON_COMMAND_RANGE(ID_SELECT_ALL_PHOTOS, ID_SELECT_ALL_PHOTOS, OnForwardCommand)
ON_COMMAND_RANGE(ID_ROTATE_CW, ID_SET_THUMBNAIL, OnForwardCommand)
ON_COMMAND_RANGE(ID_CUSTOM_TRANSITION, ID_CUSTOM_TRANSITION, OnForwardCommand)
ON_COMMAND_RANGE(ID_FULL_SCREEN, ID_FULL_SCREEN, OnForwardCommand)
ON_COMMAND_RANGE(ID_ALBUM_PROPERTIES, ID_ALBUM_PROPERTIES, OnForwardCommand)
ON_COMMAND_RANGE(ID_BATCH_COLLECT, ID_BATCH_COLLECT, OnForwardCommand)
ON_COMMAND_RANGE(ID_NEW_NAMED_ALBUM, ID_NEW_NAMED_ALBUM, OnForwardCommand)
ON_COMMAND_RANGE(ID_BLANK_IMAGE_FIRST, ID_BLANK_IMAGE_CUSTOM, OnForwardCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REMOVE_PHOTOS, ID_REMOVE_ALL_PHOTOS, OnUpdateRuled)
ON_UPDATE_COMMAND_UI_RANGE(ID_ROTATE_CW, ID_SET_THUMBNAIL, OnUpdateRuled)
ON_UPDATE_COMMAND_UI(ID_SELECT_ALL_PHOTOS, OnUpdateRuled)
ON_UPDATE_COMMAND_UI(ID_ADD_MUSIC, OnUpdateRuled)
ON_UPDATE_COMMAND_UI(ID_CUSTOM_TRANSITION, OnUpdateRuled)
ON_UPDATE_COMMAND_UI(ID_ALBUM_PREVIEW, OnUpdateRuled)
ON_UPDATE_COMMAND_UI(ID_FULL_SCREEN, OnUpdateRuled)
ON_UPDATE_COMMAND_UI(ID_DELETE_ALBUM, OnUpdateRuled)
ON_UPDATE_COMMAND_UI(ID_ALBUM_PROPERTIES, OnUpdateRuled)
ON_COMMAND(ID_PHOTO_SCALE_FIT, OnPhotoScaleFit)
ON_COMMAND(ID_PHOTO_SCALE_FILL, OnPhotoScaleFill)
ON_UPDATE_COMMAND_UI_RANGE(ID_PHOTO_SCALE_FIT, ID_PHOTO_SCALE_FILL, OnUpdatePhotoScale)
ON_COMMAND_RANGE(ID_TV_ASPECT_4_3, ID_TV_ASPECT_NONE, OnTvAspect)
ON_UPDATE_COMMAND_UI_RANGE(ID_TV_ASPECT_4_3, ID_TV_ASPECT_NONE, OnUpdateTvAspect)
// Create
ON_COMMAND_RANGE(ID_OUTPUT_VCD, ID_OUTPUT_SVCD, OnSelectOutputType)
ON_COMMAND_RANGE(ID_OUTPUT_BLURAY, ID_OUTPUT_BLURAY, OnSelectOutputType)
ON_COMMAND_RANGE(ID_CREATE_WEB_ALBUM, ID_CREATE_WEB_ALBUM, OnSelectOutputType)
ON_UPDATE_COMMAND_UI_RANGE(ID_OUTPUT_VCD, ID_OUTPUT_SVCD, OnUpdateOutputType)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_BLURAY, OnUpdateOutputType)
ON_UPDATE_COMMAND_UI(ID_CREATE_WEB_ALBUM, OnUpdateOutputType)
ON_COMMAND_RANGE(ID_CREATE_GROUP_FIRST, ID_CREATE_GROUP_LAST, OnCreateGroup)
ON_UPDATE_COMMAND_UI_RANGE(ID_CREATE_GROUP_FIRST, ID_CREATE_GROUP_LAST, OnUpdateCreateGroup)
// Tools, View, Help
ON_COMMAND(ID_SOUND_RECORDER, OnSoundRecorder)
ON_COMMAND(ID_TOGGLE_FILE_BROWSER, OnToggleFileBrowser)
ON_UPDATE_COMMAND_UI(ID_TOGGLE_FILE_BROWSER, OnUpdateToggleFileBrowser)
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
ON_COMMAND(ID_HELP_CONTENTS_2, OnHelpContents)
ON_COMMAND(ID_HELP_WEBSITE, OnHelpWebsite)
ON_UPDATE_COMMAND_UI(ID_HELP_WEBSITE, OnUpdateHelpWebsite)
ON_COMMAND(ID_CHECK_UPGRADES, OnCheckUpgrades)
ON_COMMAND(ID_ABOUT_BOX, OnAbout)
ON_UPDATE_COMMAND_UI(ID_ABOUT_BOX, OnUpdateAbout)
ON_COMMAND_RANGE(32785, 32787, OnNothing)
ON_COMMAND_RANGE(32844, 32850, OnNothing)
ON_COMMAND_RANGE(33930, 33930, OnNothing)
ON_COMMAND_RANGE(33933, 33933, OnNothing)
ON_COMMAND_RANGE(33946, 33946, OnNothing)
ON_COMMAND_EX_RANGE(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, OnLanguageSelect)
ON_UPDATE_COMMAND_UI_RANGE(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, OnUpdateLanguage)
ON_COMMAND(ID_VIEW_LANGUAGE_AUTO, OnLanguageAuto)
ON_UPDATE_COMMAND_UI(ID_VIEW_LANGUAGE_AUTO, OnUpdateLanguageAuto)
END_MESSAGE_MAP()

CMainDlg::CMainDlg(CWnd* pParent)
    : CDialog(IDD_MAIN_DIALOG, pParent),
      m_singleInstance("ZorvPictavo"),
      m_pCapacityGauge(new CDiscCapacityGauge),
      m_pPageEditor(new CPageEditorNew),
      m_pStatusBar(new MPCStatusBar),
      m_pOutputSelector(new CDropListButton) {
  // Without an application object the icon stays null.
  m_hIcon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
}

// The accelerator table and the child objects are owned here. GetProgressWnd hands out
// m_pProgressWnd, so it is set to null once deleted.
CMainDlg::~CMainDlg() {
  if (m_hAccel != nullptr) DestroyAcceleratorTable(m_hAccel);
  delete m_pProgressWnd;
  m_pProgressWnd = nullptr;
  // A window that still exists is destroyed before its object is deleted; one that was never
  // created, or went with its parent, has a null handle and is only deleted. The output selector
  // is a child of the status bar, so destroying the bar takes the selector's window along and
  // leaves just its object for the last call.
  const auto destroy = [](CWnd* wnd) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->DestroyWindow();
    delete wnd;
  };
  destroy(m_pPageEditor);
  destroy(m_pStatusBar);
  destroy(m_pCapacityGauge);
  destroy(m_pOutputSelector);
}

// The order of steps matters. The base call creates the template's controls, so GetDlgItem finds
// nothing before it; InstallMenuTranslation comes before the TranslateMenu call that relies on it;
// the status bar and the page must exist before the WM_SIZE sent below lays them out; and the
// window is placed and shown only after that.
BOOL CMainDlg::OnInitDialog() {
  BeginWaitCursor();
  InstallMenuTranslation();
  ApplyPlaceNames();
  WriteLog("Main window begin to initialize ...");
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_MAIN_DIALOG);
  CDVDProject::SetGlobalMainHWnd(m_hWnd);
  WatchUnopenedFonts();
  CSplashScreenWnd::ShowSplashScreen(this);
  EnableProjectProgress(TRUE, "Process Project Data...");

  // Both skins: banners, button bars and window colours of every page come from them. What went
  // wrong with them is said once the window shows.
  LoadSkins(FALSE);

  if (CWnd* banner = GetDlgItem(IDC_MAIN_BANNER)) {
    banner->SetWindowText("");
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros meaningless: the banner keeps its place and is
    // just hidden.
    banner->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  }

  m_mainMenu.SetBitmapBackground(RGB(255, 255, 255));
  m_mainMenu.LoadMenu(IDR_MAIN_MENU);
  // The texts are translated before the menu is attached, so the bar is drawn in the chosen
  // language from the start.
  TranslateMenu(m_mainMenu.GetSafeHmenu(), 0);
  m_mainMenu.LoadToolbar(IDR_MAIN_MENU_IMAGES);
  SetMenu(&m_mainMenu);
  DrawMenuBar();

  BuildLanguageMenu();
  BuildBlankImageMenu();
  BuildCreateMenu();

  CDVDProject::SetMainProgramName("Talvane Pictavo");
  m_hAccel = LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAIN_ACCEL));

  if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
    CString about;
    about.Format(LoadLangFormat(IDS_ABOUT_FORMAT), GetProductTitle().GetString());
    if (!about.IsEmpty()) {
      systemMenu->AppendMenu(MF_SEPARATOR);
      // WM_SYSCOMMAND uses the low four bits of the id internally, so an added item needs them to
      // be zero and must lie below 0xF000, where the system's own commands start. IDM_ABOUTBOX,
      // 0x0010, meets both, and OnSysCommand masks with 0xFFF0 before comparing.
      systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  CreateStatusBar();
  GetWindowRegistry()->m_pMainDlg = this;

  // The page area control is a placeholder from the dialog template: its rectangle, in screen
  // coordinates, becomes the page set's frame, and the control is hidden further down once the
  // page has been added.
  if (CWnd* area = GetDlgItem(IDC_MAIN_PAGE_AREA)) {
    CRect frame;
    area->GetWindowRect(&frame);
    m_pageSet.m_rcFrame = frame;
    m_pageSet.m_bCenter = 1;
  }
  m_pPageEditor->Create(IDD_PAGE_EDITOR_NEW, this);
  m_pageSet.AddPage(m_pPageEditor);
  WriteLog("Main window post-intialize(1) ...");
  if (CWnd* area = GetDlgItem(IDC_MAIN_PAGE_AREA)) area->ShowWindow(SW_HIDE);
  WriteLog("Main window post-intialize(2) ...");
  m_pageSet.ShowPage(0);
  WriteLog("Main window post-intialize(3) ...");
  UpdateStatusText();
  WriteLog("Main window post-intialize(4) ...");
  CRect client;
  GetClientRect(&client);
  // Runs OnSize by hand with the present client size. Sizes that arrived while the dialog was
  // being created found no status bar window and no page, so without this both would keep their
  // creation size until the next real resize.
  SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
  WriteLog("Main window post-intialize(5) ...");
  UpdateWindowTitle();
  WriteLog("Main window post-intialize(6) ...");

  const CWindowSettings& placement = GetAppSettings()->Window;
  if (placement.Maximized != 0) {
    WriteLog("Main window post-intialize(7-0) ...");
    ShowWindow(SW_MAXIMIZE);
    WriteLog("Main window post-intialize(7-1) ...");
  } else {
    WriteLog("Main window post-intialize(7-2) ...");
    // A stored width or height below 1 is no usable size, and the window then opens maximized,
    // just as when it was closed maximized.
    if (placement.Width >= 1 && placement.Height >= 1) {
      WriteLog("Main window post-intialize(7-3) ...");
      // The monitor the window was closed on may be gone, or the screen smaller: it opens where
      // it was only when that lies mostly on a monitor now, else on the primary one.
      const RECT stored{placement.X, placement.Y, placement.X + placement.Width,
                        placement.Y + placement.Height};
      // The settings keep a position and a size while StoredPlace works on edges: X 100, Y 50,
      // Width 1024, Height 768 become the rectangle 100, 50, 1124, 818. SetWindowPos below needs
      // the size again, hence the subtractions.
      const RECT placed = pictavo::user::StoredPlace(pictavo::user::Monitors(), stored);
      if (!::EqualRect(&placed, &stored))
        WriteLog(
            "The saved window position %d,%d %dx%d lies off the screen; the window opens at %d,%d %dx%d.",
            placement.X, placement.Y, placement.Width, placement.Height, placed.left, placed.top,
            placed.right - placed.left, placed.bottom - placed.top);
      SetWindowPos(nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                   SWP_NOZORDER | SWP_SHOWWINDOW);
      WriteLog("Main window post-intialize(7-4) ...");
    } else {
      WriteLog("Main window post-intialize(7-5) ...");
      ShowWindow(SW_MAXIMIZE);
      WriteLog("Main window post-intialize(7-6) ...");
    }
  }
  WriteLog("Main window post-intialize(8) ...");
  // RDW_UPDATENOW paints at once; otherwise the window would stay unpainted until the message loop
  // starts, after the rest of this method.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  WriteLog("Main window post-intialize(9) ...");
  // Posted, not sent, so that this and the two messages below are handled after OnInitDialog has
  // returned. Posted messages keep their order: environment, system version, then the project from
  // the command line.
  PostMessage(WM_CHECK_ENVIRONMENT, 0, 0);
  WriteLog("Main window post-intialize(10) ...");
  PostMessage(WM_CHECK_OS_VERSION, 0, 0);
  WriteLog("Main window finish to intialize ...");
  PostMessage(WM_OPEN_COMMAND_LINE, 0, 0);
  m_singleInstance.RegisterMainWindow();

  if (HDC screen = ::GetDC(nullptr)) {
    WriteLog("ScreenRes:%dx%d", GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES));
    WriteLog("LoginPixels:%dx%d", GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    ::ReleaseDC(nullptr, screen);
  }
  // The flags are set after the menus, bar and page are built, so nothing those steps did to the
  // project is left marked as a change.
  GetProject()->Put_bDirty(0);
  GetProject()->Put_bMenuEncodeDirty(1);
  // Goes through the menu command's own handler, so start-up and a user's click take the same
  // path. SendMessage returns only when the handler is done, which puts the language switch before
  // the update check.
  if (GetLanguageAuto() != 0) SendMessage(WM_COMMAND, ID_VIEW_LANGUAGE_AUTO, 0);
  // Quietly, in the background: offline or without a version-file address nothing is asked.
  LoadUpdateCheckSettings();
  StartUpdateCheck(m_hWnd);
  EndWaitCursor();
  // TRUE lets the dialog manager set the initial focus itself.
  return TRUE;
}

// Panes are addressed by their position in kIndicators, not by id: UpdateStatusText writes to pane
// 3 and OnSetStatusText to pane 4, so a change of order here must be carried over there. The fixed
// panes take 130 + 208 + 280 + 160 = 778 pixels before borders, just under the smallest window's
// width of 790, and the stretch pane takes up what a wider window adds.
void CMainDlg::CreateStatusBar() {
  m_pStatusBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDC_MAIN_STATUS_BAR);
  static const UINT kIndicators[] = {ID_PANE_OUTPUT_LABEL, ID_PANE_OUTPUT_SELECTOR, ID_PANE_STRETCH,
                                     ID_PANE_TOTALS, ID_PANE_MESSAGE};
  m_pStatusBar->SetIndicators(kIndicators, 5);
  m_pStatusBar->SetPaneInfo(0, ID_PANE_OUTPUT_LABEL, SBPS_NORMAL, 130);
  m_pStatusBar->SetPaneInfo(1, ID_PANE_OUTPUT_SELECTOR, SBPS_NORMAL, 208);
  m_pStatusBar->SetPaneInfo(2, ID_PANE_STRETCH, SBPS_STRETCH, 0);
  m_pStatusBar->SetPaneInfo(3, ID_PANE_TOTALS, SBPS_NORMAL, kTotalsPaneWidth);
  m_pStatusBar->SetPaneInfo(4, ID_PANE_MESSAGE, SBPS_NORMAL, 160);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, ID_PANE_TOTALS, reposDefault, nullptr,
                 nullptr, TRUE);
  // An icon loaded with LR_SHARED belongs to the system and must not be destroyed here.
  if (HICON small = static_cast<HICON>(
          LoadImage(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME), IMAGE_ICON, 16, 16, LR_SHARED)))
    m_pStatusBar->SendMessage(SB_SETICON, 0, reinterpret_cast<LPARAM>(small));
  // The border flag is added to the style read back from the pane; setting it alone would take
  // SBPS_STRETCH from pane 2.
  for (int index : {2, 1, 0})
    m_pStatusBar->SetPaneStyle(index, m_pStatusBar->GetPaneStyle(index) | SBPS_NOBORDERS);
  // The selector is a child of the status bar, not of the dialog, and shares its id with pane 1.
  // It starts with an empty rectangle.
  m_pOutputSelector->Create("", CRect(0, 0, 0, 0), m_pStatusBar, ID_PANE_OUTPUT_SELECTOR, 0xDBE6D6, 0x00FFFF,
                            0xFF0000, 0x0000FF, nullptr, 0xFFFFFF, 0x000000);
  m_pOutputSelector->m_nPopupHeightLimit = 258;
  m_pOutputSelector->m_nPopupWidth = 220;
  m_pOutputSelector->m_bCaptionFollowsPick = TRUE;
  RefreshOutputPane();
  m_pStatusBar->SendMessage(SB_SETBKCOLOR, 0, static_cast<LPARAM>(GetSkinColor(SKIN_COLOR_MAIN_DLG)));
  UpdateStatusText();
}

// Counts afresh from the project on each call, so it can be called after any change. Two image
// albums with 30 and 12 photos and a video album with 5 clips give 3 albums, 42 photos and an
// added count of 5 clips. It also asks for a new disc estimate and brings the output selector's
// caption up to date. The bar and the selector are tested separately, as either may not have a
// window yet.
void CMainDlg::UpdateStatusText() {
  CDVDProject* project = GetProject();
  int photos = 0;
  int clips = 0;
  bool videoAlbums = false;
  for (int i = 0; i < project->GetAlbumCount(); ++i) {
    CDVDAlbumBase* album = project->GetAlbum(i);
    if (album != nullptr && album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)))
      photos += static_cast<int>(static_cast<CDVDAlbumImage*>(album)->m_arrImages.GetSize());
    if (album != nullptr && album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) {
      // Kept apart from the clip count so that a video album without clips still shows its count
      // of 0.
      videoAlbums = true;
      clips += static_cast<CDVDAlbumMovie*>(album)->Get_nVideoItemCount();
    }
  }
  if (m_pStatusBar->GetSafeHwnd() != nullptr) {
    CString totals;
    totals.Format(LoadLangFormat(IDS_STATUS_TOTALS), project->GetAlbumCount(), photos);
    // The totals' sentence has no word for clips: a project with video albums adds their count in
    // the words of the album cards, so 1,200 clips do not read as "0 Photos" alone.
    if (videoAlbums) {
      CString count;
      count.Format(LoadLangFormat(IDS_TOTAL_VIDEO_CLIPS), clips);
      totals += ", " + count;
    }
    m_pStatusBar->SetPaneText(3, totals);
    // The pane grows to its text, never cut in its numbers; it keeps its width when the text fits.
    UINT id = 0, style = 0;
    int width = 0;
    m_pStatusBar->GetPaneInfo(3, id, style, width);
    auto font = reinterpret_cast<HFONT>(m_pStatusBar->SendMessage(WM_GETFONT));
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));  // the bar's own
    CClientDC dc(m_pStatusBar);
    CFont* old = dc.SelectObject(CFont::FromHandle(font));
    // A text 300 pixels wide asks for 302, one of 200 for the usual 280, so the pane also shrinks
    // back once a long text has gone.
    const int needed = std::max(dc.GetTextExtent(totals).cx + 2, kTotalsPaneWidth);
    // The DC must not be released with the bar's font still selected, so the old font goes back
    // first.
    dc.SelectObject(old);
    // The bars are laid out again only when the width really changes, which spares most updates
    // that work.
    if (needed != width) {
      m_pStatusBar->SetPaneInfo(3, id, style, needed);
      RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, ID_PANE_TOTALS, reposDefault, nullptr,
                     nullptr, TRUE);
    }
  }
  // The disc's estimate walks every slide and looks at measured photos' files: a worker makes it
  // and posts it back, so a large project's update does not hold the window.
  disc_size::BackgroundEstimate::Get().Want(*project, m_hWnd, false);
  if (m_pOutputSelector->GetSafeHwnd() == nullptr) return;
  // An output type with a caption of its own shows that; a caption id of 0 means the active
  // profile group's description is used. With neither, the old caption stays.
  const UINT captionId = OutputTypeCaptionId(project->GetEmOutputType());
  if (captionId != 0) {
    m_pOutputSelector->SetWindowText(LoadLangString(captionId));
  } else if (CAVOutputProfileGroup* group =
                 CDVDProject::GetAVOutputProfileManager()->Get_pActiveProfileGroup()) {
    m_pOutputSelector->SetWindowText(group->Get_strGroupDesc());
  }
  m_pOutputSelector->Invalidate();
}

// FALSE leaves the message to the caller, and it has several causes: no accelerator table, not a
// key message, a window outside this one, an edit box that needs the key, or no matching
// accelerator.
BOOL CMainDlg::TranslateMainAccelerator(MSG* pMsg) {
  if (m_hAccel == nullptr || pMsg->hwnd == nullptr || pMsg->message < WM_KEYFIRST ||
      pMsg->message > WM_KEYLAST)
    return FALSE;
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  // Escape closes nothing here; it stops a playing album preview, as its Stop button does.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    auto* preview = static_cast<AlbumPreviewDlg*>(GetWindowRegistry()->m_pAlbumPreviewDlg);
    if (preview != nullptr && preview->GetSafeHwnd() != nullptr && preview->IsPlaying()) {
      // The stop request goes to the preview's parent. The key counts as taken even when there is
      // no parent, so it does not act a second time elsewhere.
      if (CWnd* host = preview->GetParent()) host->SendMessage(WM_STOP_PLAYBACK, 0, 0);
      return TRUE;
    }
  }
  // Sixteen characters are enough: a longer class name is cut off and cannot equal "Edit". Window
  // class names ignore case, hence strcasecmp.
  char className[16] = {};
  ::GetClassName(pMsg->hwnd, className, sizeof className);
  // GetKeyState is negative while a key is down. A key the edit box uses itself is left alone, so
  // that an accelerator on the same key does not act on the project while the user is typing.
  if (strcasecmp(className, "Edit") == 0 &&
      EditBoxUsesKey(static_cast<UINT>(pMsg->wParam), ::GetKeyState(VK_CONTROL) < 0,
                     ::GetKeyState(VK_MENU) < 0))
    return FALSE;
  return TranslateAccelerator(m_hWnd, m_hAccel, pMsg) ? TRUE : FALSE;
}

// Escape never closes this window, so the dialog manager must not see it as Cancel. A control that
// asks for the key (an open drop-down, a sizer bar being dragged) still gets it, a drag held by
// the window with the mouse capture (an album, a row, a slide) ends without its move, and windows
// outside this one keep the key.
BOOL CMainDlg::EscapeTakenHere(MSG* pMsg) {
  // Accepts null because GetCapture, tested below, returns null when no window holds the mouse.
  const auto inThisWindow = [this](HWND hwnd) {
    return hwnd != nullptr && (hwnd == m_hWnd || ::IsChild(m_hWnd, hwnd));
  };
  if (!inThisWindow(pMsg->hwnd)) return FALSE;
  // The message is passed along with WM_GETDLGCODE so that a control can answer for this very key,
  // for example asking for Escape only while its list is open.
  const LRESULT wants =
      ::SendMessage(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg));
  if ((wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0) return FALSE;
  // Sent, not posted, so the drag has ended by the time the key is reported as consumed.
  if (const HWND held = ::GetCapture(); inThisWindow(held)) ::SendMessage(held, WM_CANCELMODE, 0, 0);
  return TRUE;
}

// Each step sees the key only if the earlier ones left it. The base class comes last because its
// dialog navigation would otherwise take keys meant as accelerators.
BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
  if (CSplashScreenWnd::HideOnInput(pMsg)) return TRUE;
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && EscapeTakenHere(pMsg)) return TRUE;
  // FALSE from this call can also mean that an edit box keeps the key. The test below therefore
  // checks again that the window lies outside this one; without it such a key would reach the
  // accelerator table after all.
  if (TranslateMainAccelerator(pMsg)) return TRUE;
  // A modeless window of the program outside this window's tree gets the accelerators too.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccel != nullptr &&
      pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd) && TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
    return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// The message map is tried first, through CWnd::OnCommand. What it does not handle is sent on
// unchanged to the photo page, if that has a window, and the page's answer becomes the result.
BOOL CMainDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  auto* photoPage = static_cast<CWnd*>(GetWindowRegistry()->m_pAlbumPhotoDlg);
  if (photoPage != nullptr && photoPage->GetSafeHwnd() != nullptr)
    return static_cast<BOOL>(photoPage->SendMessage(WM_COMMAND, wParam, lParam));
  return FALSE;
}

// Empty on purpose: the base version ends the dialog, so Enter would close the program.
void CMainDlg::OnOK() {}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
    return;
  }
  // Tells the descendants, before the closing starts, what OnActivateApp tells them when the
  // program loses activation: wParam 0 means inactive. g_bAppActive itself is left as it is.
  if ((nID & 0xFFF0) == SC_CLOSE) SendMessageToDescendants(WM_APP_ACTIVE_CHANGED, 0, 0, TRUE);
  CDialog::OnSysCommand(nID, lParam);
}

// Only a minimized window is drawn here, with its icon in the middle. A client width of 36 and an
// icon of 32 give x = (36 - 32 + 1) / 2 = 2.
void CMainDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  CRect rc;
  GetClientRect(&rc);
  const int x = (rc.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (rc.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() {
  return static_cast<HCURSOR>(m_hIcon);
}

// At a client size of 1000 by 700 the bar sits at y 675 over the full width, and the pages get the
// position 2, 0 and the size 996 by 675, which leaves 2 pixels free on each side. The bar's handle
// is tested because sizes also arrive before it is created.
void CMainDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (m_pStatusBar->GetSafeHwnd() != nullptr)
    m_pStatusBar->SetWindowPos(nullptr, 0, cy - kStatusBarHeight, cx, kStatusBarHeight,
                               SWP_SHOWWINDOW | SWP_NOZORDER);
  m_pageSet.SendToAllPages(1, WM_MOVE_PAGE, MAKELONG(2, 0), MAKELONG(cx - 4, cy - kStatusBarHeight));
}

// Runs on both ways out. After a normal close OnClose has already freed the selector's records, so
// FreeOutputFormatItems must cope with being called a second time.
void CMainDlg::OnDestroy() {
  // File > Exit ends the dialog without WM_CLOSE; the selector's records go while its list is there.
  FreeOutputFormatItems();
  ForgetUnopenedFonts();
  m_pMusicCheck.reset();                            // its worker posts to this window: it ends first
  disc_size::BackgroundEstimate::Get().Shutdown();  // so does the disc estimate's
  m_mainMenu.DestroyMenu();
  CWnd::OnDestroy();
}

// Cancel in SaveModified returns before anything is stored or freed, so the window carries on
// unchanged. The window state is saved before the base call, while the window and its page can
// still be measured.
void CMainDlg::OnClose() {
  if (SaveModified(1, 1, 1) == IDCANCEL) return;
  SaveWindowState();
  FreeOutputFormatItems();
  CDialog::OnClose();
}

void CMainDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize.x = kMinTrackWidth;
  lpMMI->ptMinTrackSize.y = kMinTrackHeight;
  CDialog::OnGetMinMaxInfo(lpMMI);
}

BOOL CMainDlg::OnEraseBkgnd(CDC* pDC) {
  // A hidden child (the emptied banner) is painted over like the rest of the window.
  FillAroundChildren(this, pDC, {IDD_PAGE_EDITOR_NEW, IDC_MAIN_STATUS_BAR, IDC_MAIN_BANNER});
  // Nonzero reports the background as done; otherwise the next BeginPaint would still ask for it
  // to be erased.
  return TRUE;
}

void CMainDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  // The update pass of every item, as a frame window does it, with the dialog as the target.
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  const HMENU popup = pPopupMenu->GetSafeHmenu();
  // The parent menu is set only when the popup hangs directly on the menu bar; for deeper popups
  // it stays null.
  if (const HMENU bar = ::GetMenu(m_hWnd)) {
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
      if (::GetSubMenu(bar, i) == popup) state.m_pParentMenu = CMenu::FromHandle(bar);
  }
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    // Id 0 is a separator, which has nothing to update.
    if (state.m_nID == 0) continue;
    // An id of -1 marks an item that opens a submenu. It is updated under the id of the submenu's
    // first item, and is skipped when the submenu is empty or starts with a separator or a further
    // submenu.
    if (state.m_nID == static_cast<UINT>(-1)) {
      state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (state.m_pSubMenu == nullptr) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      state.DoUpdate(this, TRUE);
    } else {
      state.m_pSubMenu = nullptr;
      // FALSE keeps items without a handler here enabled; their commands may still be carried out
      // by the photo page through OnCommand.
      state.DoUpdate(this, FALSE);
    }
    // The handler may have added or removed items (the recent-file list does).
    const UINT count = pPopupMenu->GetMenuItemCount();
    // With 10 items, a handler at index 6 that removes 3 leaves 7, and the index moves back to 3.
    // The inner loop then steps over items that carry the id just handled, so they are not updated
    // twice. Taking over the new count afterwards also covers added items.
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= state.m_nIndexMax - count;
      while (state.m_nIndex < count &&
             pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
  // The photo page gets the same popup after this window's own pass, so for an item both of them
  // set, the page's state stands.
  auto* photoPage = static_cast<CWnd*>(GetWindowRegistry()->m_pAlbumPhotoDlg);
  if (photoPage != nullptr && photoPage->GetSafeHwnd() != nullptr)
    photoPage->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELONG(nIndex, bSysMenu));
  if (!bSysMenu && CIconMenu::IsOwnMenuHandle(popup))
    CIconMenu::UpdateMenu(static_cast<CIconMenu*>(CMenu::FromHandle(popup)));
}

// Windows names only the item, not its menu, so the menu bar's tree is searched for the holder.
// Items of a popup outside that tree, or of a menu that is not an icon menu, go to the base class.
void CMainDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct->CtlType == ODT_MENU) {
    const HMENU holder = FindMenuHolding(::GetMenu(m_hWnd), lpMeasureItemStruct->itemID);
    if (holder != nullptr && ::IsMenu(holder) && CIconMenu::IsOwnMenuHandle(holder)) {
      m_mainMenu.MeasureItem(lpMeasureItemStruct);
      return;
    }
  }
  CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

LRESULT CMainDlg::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
  if (CIconMenu::IsOwnMenu(pMenu))
    return CIconMenu::FindKeyboardShortcut(nChar, nFlags, static_cast<CIconMenu*>(pMenu));
  return CDialog::OnMenuChar(nChar, nFlags, pMenu);
}

void CMainDlg::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
  CDialog::OnActivateApp(bActive, dwThreadID);
  // Set before the broadcast, so a descendant that reads the flag while handling the message sees
  // the new state.
  g_bAppActive = bActive;
  SendMessageToDescendants(WM_APP_ACTIVE_CHANGED, static_cast<WPARAM>(bActive),
                           static_cast<LPARAM>(dwThreadID), TRUE);
}

// The worker's posted result is taken in here, on the window's own thread.
LRESULT CMainDlg::OnDiscSizeEstimate(WPARAM wParam, LPARAM lParam) {
  disc_size::BackgroundEstimate::Get().OnMessage(wParam, lParam);
  return 0;
}

LRESULT CMainDlg::OnUpdateStatusBar(WPARAM, LPARAM) {
  UpdateStatusText();
  return 1;
}

LRESULT CMainDlg::OnReserved0783(WPARAM, LPARAM) {
  return 1;
}

// The message hands over ownership: wParam must be a buffer made with new char[], and the sender
// must not use it after posting. It is freed here even when the bar has no window to show it; null
// is ignored.
LRESULT CMainDlg::OnSetStatusText(WPARAM wParam, LPARAM) {
  char* text = reinterpret_cast<char*>(wParam);
  if (text != nullptr) {
    if (m_pStatusBar->GetSafeHwnd() != nullptr) m_pStatusBar->SetPaneText(4, text);
    delete[] text;
  }
  return 0;
}

void CMainDlg::SaveWindowState() {
  CWindowSettings& window = GetAppSettings()->Window;
  CRect rc;
  GetWindowRect(&rc);
  window.Maximized = IsZoomed();
  window.X = rc.left;
  window.Y = rc.top;
  window.Width = rc.Width();
  window.Height = rc.Height();
  // Both sizes start from the stored values, so when the page has no window they are written back
  // unchanged and not lost.
  int exploreBarHeight = window.ExploreBarHeight;
  int shellTreeWidth = window.ShellTreeWidth;
  if (m_pPageEditor->GetSafeHwnd() != nullptr) {
    m_pPageEditor->GetPanelSizes(exploreBarHeight, shellTreeWidth);
    window.LastFolder = m_pPageEditor->GetLastFolder();
  }
  window.ExploreBarHeight = exploreBarHeight;
  window.ShellTreeWidth = shellTreeWidth;
  window.Save();
}
