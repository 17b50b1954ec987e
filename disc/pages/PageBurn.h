// CPageBurn: the page every disc, image, video-file and web-album output starts from. The user
// picks an output format, sets the disc options on five option pages shown one at a time under
// two tab strips, picks a burner or an image file and presses Burn now. The page chooses the
// burning engine (Nero when asked for and installed, else the maker's engine or the integrated
// one), lists its burners and, by the output type, opens the dialog that does the work.
// CBurnPage is a host page that holds one CPageBurn centred. UI thread only.
#pragma once

#include <string>

#include "controls/SkinComboBox.h"
#include "controls/SkinTabStrip.h"
#include "disc/engines/NeroBackEnd.h"
#include "platform/base/CString.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "services/PageSet.h"

class CBurnEngine;
class CCoolButtonBar;
class CDiscDriveList;
class CBurnOptionTV;
class CEncodeOptParametersPage;
class CBurnOptUDF;
class CBurnOptRecorder;
class CBurnOptWebAlbumPage;
namespace pictavo::render {
class ChangedPhotoAlbums;
}

#define IDD_PAGE_BURN 149
#define IDD_BURN_PAGE 175

#define IDC_BURN_DEVICE_LABEL 1036
#define IDC_BURN_QUALITY_LABEL 1037
#define IDC_BURN_RECORDER 1028
#define IDC_BURN_QUALITY 1029
#define IDC_BURN_PAGE_FRAME 1064
#define IDC_BURN_SETTINGS_TABS 1138
#define IDC_BURN_PARAMETERS_TABS 1139
#define IDC_BURN_HOST_FRAME 1156
#define IDC_BURN_FORMAT_LABEL 1157
#define IDC_BURN_TO_DISC 1199
#define IDC_BURN_CREATE_IMAGE 1203
#define IDC_BURN_IMAGE_PATH 1204
#define IDC_BURN_NOW_BAR 1245
#define IDC_BURN_CREATE_BAR 1246
#define IDC_BURN_IMAGE_BROWSE 1266
#define IDC_BURN_TRAY_BAR 1302
#define IDC_BURN_IMAGE_BAR 1303
#define IDC_BURN_NERO_RECORDER 1351
#define IDC_BURN_PADDING 1498
#define IDC_BURN_OUTPUT_FORMAT 1243

#define WM_SETTINGS_TAB_CHANGED 0x073E    // wParam: the tab 0..2
#define WM_PARAMETERS_TAB_CHANGED 0x073F  // wParam: 0
#define WM_NO_WRITER_QUESTION 0x0785
#ifndef WM_BURN_ENGINE_CHANGED
#define WM_BURN_ENGINE_CHANGED 0x13A8
#endif
#define WM_IMAGE_BUTTON_NOTIFY 0x230B  // wParam: the button
#define WM_TRAY_BUTTON_NOTIFY 0x230C   // wParam: 0 load, 1 eject
#define WM_WEBALBUM_RESULT 0x2911      // lParam: a heap path of the first index page, or null
// Sent by a back end's worker: lParam a const std::function<LRESULT()>* run on the page's thread.
#define WM_BURN_PAGE_RUN_ON_UI 0x078E

#define IDS_OUTPUT_DVD 57438
#define IDS_OUTPUT_VCD 57439
#define IDS_OUTPUT_SVCD 57440
#define IDS_OUTPUT_BLURAY 289
#define IDS_OUTPUT_WEB_ALBUM 270
#define IDS_LOAD_EJECT_TIP 57487
#define IDS_IMAGE_FILE_TIP 57488
#define IDS_TAB_FILE_SYSTEM 57528
#define IDS_TAB_TV_SYSTEM 57529
#define IDS_TAB_RECORDER 57530
#define IDS_TAB_PARAMETERS 57531
#define IDS_TAB_FILE_SYSTEM_TIP 57429
#define IDS_TAB_TV_SYSTEM_TIP 57428
#define IDS_TAB_RECORDER_TIP 57430
#define IDS_VCD_STILL_HINT 57504
#define IDS_NO_DVD_WRITER 57345
#define IDS_NO_WRITER_QUESTION 57346
#define IDS_NO_ALBUM 114
#define IDS_CHOOSE_OUTPUT_OPTION 136
#define IDS_INPUT_IMAGE_FILE_NAME 140
#define IDS_IMAGE_NOT_CUE 57405
#define IDS_SIMULATE_REMINDER 57509
#define IDS_DVD_DONE 133
#define IDS_IMAGE_DONE 57447
#define IDS_NO_RECORDER_TO_BURN 59962
#define IDS_MEASURE_TITLE 63601
#define IDS_MEASURE_PROGRESS 63602

// The estimated output size in megabytes that the main window's status bar computes; the disk-space
// test of an output reads it.
extern int g_nEstimatedDiscSizeMB;

namespace burn_page {
// Shows `text` in the main window's status bar (posted: any thread).
void PostStatusText(const std::string& text);
}  // namespace burn_page

class CPageBurn : public CPropertyPage, public INeroOpener {
  DECLARE_DYNCREATE(CPageBurn)

 public:
  enum { IDD = IDD_PAGE_BURN };
  // Page set indexes.
  enum { kPageFileSystem, kPageTV, kPageRecorder, kPageParameters, kPageWebAlbum, kPageCount };

  CPageBurn();
  ~CPageBurn() override;

  // Burning engines and drives.
  int ChooseBurnEngine();
  int ReleaseBurnEngines();
  int InitTalvaneEngine(int nDriverMode, int nWritingMode);
  BOOL InitStarBurnEngine(int nDriverMode);
  void FillNeroDeviceList();
  void SelectStarBurnDrive();
  void MoveNeroTray(int bLoad);
  void MoveStarBurnTray(int bLoad);
  void OnTrayLoad();
  void OnTrayEject();

  // Output start.
  void OnButtonBurnWrite();
  void CreateVideoFiles();
  void CreateWebAlbum();
  void BurnVideoCDInternal();
  void BurnVideoCDNero();
  // Hands the user's disc settings (DVD padding, what the originals' folder leaves out) and the
  // page's boxes to the back ends, which sit below the settings and windows; before every job.
  void HandSettingsToEngines();
  // Marks the photo albums the check's worker found a changed photo in.
  void MarkChangedAlbumsDirty(pictavo::render::ChangedPhotoAlbums& changed);

  // Layout, formats and option pages.
  void FillOutputFormatList();
  void OnOutputFormatChange();
  void SelectOutputTypeEntry();
  void EnableOutputControls(BOOL bEnable);
  void UpdateBurnControls();
  void OnQualityChange();
  void ChooseImageFile();
  void BuildTabs();

  CBurnEngine* GetBurnEngine() const { return m_pBurnEngine; }
  CDiscDriveList* GetDriveList() const { return m_pDriveList; }
  int GetBurnerIndex() const { return m_nBurnerIndex; }
  CPageSet& GetPageSet() { return m_pageSet; }
  CWnd* GetOptionPage(int nIndex) const { return m_pageSet.GetPage(nIndex); }
  CBurnOptRecorder* GetRecorderPage() const { return m_pRecorderPage; }
  CSkinTabStrip& GetSettingsTabs() { return m_settingsTabs; }
  CSkinTabStrip& GetParametersTabs() { return m_parametersTabs; }

  // The open progress dialog and its cancelled flag: the DVD and Video-CD dialogs store
  // themselves here while they run; the Nero back end reads the flag as its abort test.
  CDialog* m_pProgressDlg = nullptr;
  int m_bProgressCancelled = 0;

  // What the Nero back end asks of the page.
  int& NeroCancelledFlag() override;
  INeroProgressDialog* NeroCurrentProgressDialog() override;
  HWND NeroOwnerWindow() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();
  afx_msg void OnSelchangeOutputFormat();
  afx_msg void OnSelchangeRecorder();
  afx_msg void OnSelchangeNeroRecorder();
  afx_msg void OnBurnToDisc();
  afx_msg void OnCreateImage();
  afx_msg void OnImageBrowse();
  afx_msg void OnSelchangeQuality();
  afx_msg void OnPadding();
  afx_msg LRESULT OnMovePage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSettingsTabChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnParametersTabChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnButtonNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImageButtonNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTrayButtonNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNoWriterQuestion(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRunOnUi(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBurnEngineChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProjectReloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenOutputFolder(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWebAlbumResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDiscSizeEstimate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FreeFormatItems();
  // The disc's figure is wanted for the project as it is (a disc output): the estimate's worker
  // measures and makes it while the page answers.
  void WantDiscFigure();
  // The status bar says how far the measuring is, then the figure.
  void ShowDiscFigure();
  // Shows the strips and bars of a disc format (TRUE) or of the other outputs (FALSE).
  void ShowDiscStrips(BOOL bDisc);
  // The no-writer step: status text 57345 and the question posted to the page.
  void NoWriterFound();
  // Checks the burn and image choice of a disc output and takes the image path into the options:
  // FALSE (after its message) when the output cannot start.
  BOOL CheckImageOutput(bool bLog);
  // The engine in use has a recorder to burn with; when it has none the user is told so and what
  // can be made instead, and false is returned.
  bool RecorderFound();
  // The recorder the user chose (or the first listed, before any choice) is kept as its device,
  // so that it holds when an engine lists the recorders anew (a Video CD switches the engine, a
  // burn makes it afresh), whatever their order then.
  void RememberChosenRecorder(const std::string& device, const std::string& name);
  // After a burn made the maker's engine anew: true when it works on `chosen` (the device chosen
  // before); otherwise the user is told that recorder is gone and nothing is burned on another.
  bool ChosenRecorderThere(const std::string& chosen, const std::string& name);
  // The image path's box takes the focus, when the page is still there.
  void FocusImagePath();
  // The option pages write their values into the options.
  void SaveOptionPages();
  void ShowInternalControls(bool bShow);

  // The five option pages, created as child dialogs in OnInitDialog.
  CBurnOptUDF* m_pFileSystemPage;
  CBurnOptionTV* m_pTVPage;
  CBurnOptRecorder* m_pRecorderPage;
  CEncodeOptParametersPage* m_pParametersPage;
  CBurnOptWebAlbumPage* m_pWebAlbumPage;
  CPageSet m_pageSet;
  CBrush m_brPage;
  CDiscDriveList* m_pDriveList = nullptr;
  int m_bStarBurnStarted = 0;
  CBurnEngine* m_pBurnEngine = nullptr;
  void* m_pNeroDrives = nullptr;  // the Nero device list, null when none
  int m_nBurnerIndex = 0;
  std::string m_chosenDevice;  // the chosen recorder's device; empty before the first list
  std::string m_chosenName;    // and its name as the list showed it
  CCoolButtonBar* m_pBurnBar = nullptr;
  CCoolButtonBar* m_pCreateBar = nullptr;
  CCoolButtonBar* m_pImageBar = nullptr;
  CCoolButtonBar* m_pTrayBar = nullptr;
  CString m_strImagePath;
  CComboBox m_qualityCombo;        // 1029
  CComboBox m_neroRecorderCombo;   // 1351
  CString m_strImageEdit;          // 1204
  CComboBox m_recorderCombo;       // 1028
  CSkinComboBox m_formatCombo;     // 1243
  CSkinTabStrip m_settingsTabs;    // 1138
  CSkinTabStrip m_parametersTabs;  // 1139
  int m_bBurnCheck = 0;            // 1199
  int m_bImageCheck = 0;           // 1203
  int m_bPaddingCheck = 0;         // 1498
  std::string m_discFigureText;    // what the status bar was last told of the estimate
};

class CBurnPage : public CPropertyPage {
  DECLARE_DYNCREATE(CBurnPage)

 public:
  enum { IDD = IDD_BURN_PAGE };
  CBurnPage();
  CPageBurn& GetPageBurn() { return m_page; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnMovePage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProjectReloaded(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void PlacePage();
  CPageBurn m_page;
};
