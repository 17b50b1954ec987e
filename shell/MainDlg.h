// The program's main window: a modal dialog of class "PictavoMainFrameClass" (template 102),
// made the application's main window from its construction. It owns the main menu (menu 373,
// drawn as an icon menu), the status bar with the output-format selector, the organize page in a
// page set, the blank-image popup, the accelerators and the single-instance guard. Menu commands
// it does not handle itself go to the photo page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/IconMenu.h"
#include "controls/MenuCH.h"
#include "controls/UpdateCheck.h"
#include "platform/base/Array.h"
#include "platform/base/CString.h"
#include "platform/mfc/Dialog.h"
#include "services/AppServices.h"
#include "services/PageSet.h"
#include "services/ShellMessages.h"
#include "shell/MainDlgRules.h"
#include "shell/SingleInstance.h"

#define IDD_MAIN_DIALOG 102
#define IDC_MAIN_PAGE_AREA 1004
#define IDC_MAIN_BANNER 1241
#define IDR_MAIN_MENU 373
#define IDR_MAIN_ACCEL 223
#define IDR_MAIN_MENU_IMAGES 269
#define IDR_MAINFRAME 128
#define IDC_MAIN_STATUS_BAR 59393
#define ID_PANE_OUTPUT_LABEL 30900
#define ID_PANE_OUTPUT_SELECTOR 30901
#define ID_PANE_STRETCH 31001
#define ID_PANE_TOTALS 31002
#define ID_PANE_MESSAGE 31003
#define IDM_ABOUTBOX 0x0010

// Messages of the main window: services/ShellMessages.h.
#define ID_VIEW_LANGUAGE_AUTO 33990

class CCmdUI;
class CDiscCapacityGauge;
class CDropListButton;
class CProgressPopupWnd;
class CPageEditorNew;
class MPCStatusBar;
namespace pictavo::data {
class MusicCheck;
}
class CAVOutputProfileGroup;

// The menu of `root`'s tree that holds the item with command `id`; null when none does.
HMENU FindMenuHolding(HMENU root, UINT id);

class CMainDlg : public CDialog, public IMainWindowServices {
 public:
  explicit CMainDlg(CWnd* pParent = nullptr);
  ~CMainDlg() override;

  CSingleInstance m_singleInstance;

  // Project commands.
  int SaveModified(BOOL bCheck, BOOL bAsk, BOOL bKeepAlbum);
  void OpenProjectFile(const char* lpszPath);
  int SaveProject();
  void UpdateWindowTitle();
  void EnableProjectProgress(BOOL bEnable, const char* lpszCaption);
  // Takes down the popup of a project read or write, if one shows.
  void CloseProjectProgress();
  // Loads both skins from the language's skin file, falling back to the program's own; what
  // went wrong waits in m_strSkinProblem for SaySkinProblem.
  void LoadSkins(BOOL bReload);
  void SaySkinProblem();
  void EnableProjectProgressById(BOOL bEnable, UINT nStringID) override;
  // The read/write hook the data model calls while it reads or writes a project file.
  static int ProjectProgressCallback(void* pUserData, float fraction);

  // Status bar and output choice.
  void UpdateStatusText();
  void SelectOutput(int nType, CAVOutputProfileGroup* pGroup);
  void UpdateOutputCheck(CCmdUI* pCmdUI, int nType, CAVOutputProfileGroup* pGroup);
  // The standard group becomes the active one unless `keepActiveGroup` (a language switch).
  void FillOutputFormatList(bool keepActiveGroup = false);
  void RefreshOutputPane(bool keepActiveGroup = false);
  void SetPhotoScaleMode(int nMode);
  void SetTvAspect(int nAspect, BOOL bMarkDirty);
  void PostProjectReloaded();
  void SaveWindowState();

  // Dynamic menu parts.
  void BuildLanguageMenu();
  // View > Language; null when the menu has none.
  CMenu* GetLanguageMenu();
  // The translators of the listed language files, as the window's text.
  void FillTranslatorCredits(CWnd* pWnd);
  void BuildCreateMenu();
  void BuildBlankImageMenu();
  void DestroyBlankImageMenu();
  HMENU GetBlankImageMenuHandle() const { return m_blankImageMenu.GetSafeHmenu(); }

  CPageEditorNew* GetPageEditor() const { return m_pPageEditor; }
  MPCStatusBar* GetStatusBar() const { return m_pStatusBar; }
  CDropListButton* GetOutputSelector() const { return m_pOutputSelector; }
  CIconMenu* GetMainMenu() { return &m_mainMenu; }
  // The main window's accelerators for a key meant for any of its windows, before a page's
  // dialog navigation takes it; keys an edit box uses itself stay the box's. TRUE when taken.
  BOOL TranslateMainAccelerator(MSG* pMsg);
  // Whether this window keeps an Escape key press from the dialog manager (TRUE: consumed).
  BOOL EscapeTakenHere(MSG* pMsg);
  // The progress popup while one shows; null otherwise.
  CProgressPopupWnd* GetProgressWnd() const { return m_pProgressWnd; }

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnUpdateStatusBar(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDiscSizeEstimate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReserved0783(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOutputFormatSelected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetStatusText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCheckEnvironment(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCheckOsVersion(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenCommandLine(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFontFileUnopened(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMusicChecked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNewVersionAvailable(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnVersionUpToDate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnVersionCheckFailed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNoBurnerFound(WPARAM wParam, LPARAM lParam);

  // File.
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  afx_msg void OnFileExit();
  afx_msg void OnResetRecentFiles();
  // Organize and the forwarded album commands.
  afx_msg void OnAddPhotos();
  afx_msg void OnAddMusic();
  afx_msg void OnAlbumPreview();
  afx_msg void OnNewAlbum();
  afx_msg void OnDeleteAlbum();
  afx_msg void OnAddBlankImage();
  afx_msg void OnAddVideos();
  afx_msg void OnOpenTempFolder();
  afx_msg void OnMakerPage(UINT nID);
  afx_msg void OnForwardCommand(UINT nID);
  afx_msg void OnUpdateRuled(CCmdUI* pCmdUI);
  afx_msg void OnPhotoScaleFit();
  afx_msg void OnPhotoScaleFill();
  afx_msg void OnUpdatePhotoScale(CCmdUI* pCmdUI);
  afx_msg void OnTvAspect(UINT nID);
  afx_msg void OnUpdateTvAspect(CCmdUI* pCmdUI);
  afx_msg void OnSelectOutputType(UINT nID);
  afx_msg void OnUpdateOutputType(CCmdUI* pCmdUI);
  afx_msg void OnCreateGroup(UINT nID);
  afx_msg void OnUpdateCreateGroup(CCmdUI* pCmdUI);
  // Tools, View, Help.
  afx_msg void OnSoundRecorder();
  afx_msg void OnToggleFileBrowser();
  afx_msg void OnUpdateToggleFileBrowser(CCmdUI* pCmdUI);
  afx_msg void OnOptions();
  afx_msg void OnHelpContents();
  afx_msg void OnHelpWebsite();
  afx_msg void OnUpdateHelpWebsite(CCmdUI* pCmdUI);
  afx_msg void OnCheckUpgrades();
  afx_msg void OnAbout();
  afx_msg void OnUpdateAbout(CCmdUI* pCmdUI);
  afx_msg void OnNothing(UINT nID);
  // Language.
  afx_msg BOOL OnLanguageSelect(UINT nID);
  afx_msg void OnUpdateLanguage(CCmdUI* pCmdUI);
  afx_msg void OnLanguageAuto();
  afx_msg void OnUpdateLanguageAuto(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateStatusBar();
  // Deletes the records of the output selector's list items (the list keeps its texts).
  void FreeOutputFormatItems();
  // The facts the menu's enabling rules read, from the album pages as they are now.
  MenuFacts GatherMenuFacts() const;
  // Saving to a path with the progress popup and the busy cursor; FALSE, after telling the
  // user, when the file could not be written (the old file stays as it was). A file that another
  // copy or program changed since this project read or wrote it is replaced only when the user
  // says so; the user may save under another name instead, which `path` then holds.
  bool SaveProjectFileTo(CString& path, bool bLog);
  // Reads a project through the album editor; missing media are listed afterwards.
  bool OpenThroughEditor(const CString& path, CStringArray& missingFiles);
  void ShowMissingFiles(CStringArray& missingFiles);
  // Says, as a project opens, that its chosen disc-menu background cannot be drawn.
  void ShowUnusableBackground();
  // Says, as a project opens, which of its music cannot be decoded (its albums are silent there;
  // decoded on a worker, said when it reports) and which clip art, effects and theme pictures
  // cannot be read (left out of the videos).
  void ShowUnreadableMedia();
  // Makes the music check of the project that was shown stale.
  void ForgetMusicCheck();
  void ResetAlbumSelection(bool bClearActive);
  void BroadcastPrepareSave(BOOL bKeepAlbum);
  // Carries out a project path a second copy handed over, once no dialog is open.
  void OpenPendingHandOver();
  // The main window's own re-translation, then WM_LANGUAGE_CHANGED to every descendant.
  void ApplyLanguageEverywhere();
  // Font files that do not open are logged where they are met and said here, once each.
  void WatchUnopenedFonts();
  void ForgetUnopenedFonts();

  CDiscCapacityGauge* m_pCapacityGauge = nullptr;
  CPageEditorNew* m_pPageEditor = nullptr;
  CPageSet m_pageSet;
  MPCStatusBar* m_pStatusBar = nullptr;
  CDropListButton* m_pOutputSelector = nullptr;
  HACCEL m_hAccel = nullptr;
  CMenuCH m_blankImageMenu;
  std::unique_ptr<pictavo::data::MusicCheck> m_pMusicCheck;  // made with the first project opened
  uint64_t m_nMusicCheckWaiting = 0;  // a finished check waiting for the window to be free; 0: none
  CProgressPopupWnd* m_pProgressWnd = nullptr;
  bool m_bProgressCancellable = false;  // a read or a save: its popup offers Cancel, which stops it
  CString m_strProgressCaption;
  CString m_strSkinProblem;  // said once the window shows; UI thread only
  CIconMenu m_mainMenu;
  HICON m_hIcon = nullptr;

  int m_nProjectWork = 0;        // a project is being read or written; UI thread
  CString m_strPendingHandOver;  // a second copy's path waiting for the main loop
  bool m_bHandOverWaitLogged = false;
};

// Lets TranslateMenu reach the texts of the icon menus, which draw their items themselves.
void InstallMenuTranslation();
// Gives the shell the names of the places it makes up (Desktop, Computer, Network, Home, File
// System) in the current language, from the language file's dictionary.
void ApplyPlaceNames();
// Makes the language file the one the lookup table names for the system's language (LC_ALL, else
// LC_MESSAGES, else LANG), when that file is there; the windows are not told.
void ChooseSystemLanguageFile();

// The main dialog while InitInstance runs it; null otherwise.
extern CMainDlg* g_pMainDlg;
