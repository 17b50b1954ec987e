// The burn page's layout, output formats, tab strips and option pages, and the host page.
#include "disc/pages/PageBurn.h"

#include <filesystem>
#include <memory>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/BurnOptRecorder.h"
#include "disc/pages/BurnOptUDF.h"
#include "disc/pages/BurnOptWebAlbumPage.h"
#include "disc/pages/BurnPageRules.h"
#include "disc/pages/DiscFit.h"
#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/DiscSizeWorker.h"
#include "modules/burn/BurnEngine.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/log/Log.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Event.h"
#include "platform/mfc/WinApp.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/user/User.h"
#include "render/AlbumVideoProfilePage.h"
#include "render/EncodeOptParametersPage.h"
#include "render/EncodeVideoDlg.h"
#include "render/OutputPageRules.h"
#include "services/AppSettings.h"
#include "services/EnvironmentChecks.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/RecorderSettings.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "shell/BurnOptionTV.h"
#include "shell/MainDlg.h"

int g_nEstimatedDiscSizeMB = 0;

namespace {

constexpr int kBurnBarWidth = 160, kBurnBarHeight = 60;
constexpr int kImageBarWidth = 36, kImageBarHeight = 22;
constexpr int kTabHeight = 29;

// The quality combo's entries in English; a language file replaces them as it translates the page.
constexpr const char* kQualityItems[] = {"High quality, faster encoding speed",
                                         "Excellent quality, slower encoding speed"};

// The application settings must exist before the page is used, and until its destructor has saved
// them.
CRecorderSettings& Recorder() {
  return GetAppSettings()->Recorder;
}

// The project's output type of a format entry, -1 for none.
int TypeOf(const OutputFormatItem* item) {
  return item != nullptr ? item->type : -1;
}

// Makes `bar` take the place of static `id`: its notification message, its tooltip (0 for none).
bool AttachBar(CCoolButtonBar* bar, CWnd* page, UINT id, UINT message, UINT tip) {
  // Refuses a bar that already has a window, since the bars come from the skin and can be attached
  // only once. Callers set their pointer to null on failure, so the rest of the page needs just a
  // null check.
  if (bar == nullptr || bar->GetSafeHwnd() != nullptr || !bar->SubclassDlgItem(id, page)) return false;
  bar->SetNotifyMessage(page->GetSafeHwnd(), message);
  if (tip != 0) bar->EnableToolTip(tip);
  return true;
}

}  // namespace

IMPLEMENT_DYNCREATE(CPageBurn, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageBurn, CPropertyPage)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_CBN_SELCHANGE(IDC_BURN_OUTPUT_FORMAT, OnSelchangeOutputFormat)
ON_CBN_SELCHANGE(IDC_BURN_RECORDER, OnSelchangeRecorder)
ON_CBN_SELCHANGE(IDC_BURN_NERO_RECORDER, OnSelchangeNeroRecorder)
ON_BN_CLICKED(IDC_BURN_TO_DISC, OnBurnToDisc)
ON_BN_CLICKED(IDC_BURN_CREATE_IMAGE, OnCreateImage)
ON_BN_CLICKED(IDC_BURN_IMAGE_BROWSE, OnImageBrowse)
ON_CBN_SELCHANGE(IDC_BURN_QUALITY, OnSelchangeQuality)
ON_BN_CLICKED(IDC_BURN_PADDING, OnPadding)
ON_MESSAGE(WM_MOVE_PAGE, OnMovePage)
ON_MESSAGE(WM_SETTINGS_TAB_CHANGED, OnSettingsTabChanged)
ON_MESSAGE(WM_PARAMETERS_TAB_CHANGED, OnParametersTabChanged)
ON_MESSAGE(WM_BURN_BUTTON_NOTIFY, OnBurnButtonNotify)
ON_MESSAGE(WM_IMAGE_BUTTON_NOTIFY, OnImageButtonNotify)
ON_MESSAGE(WM_TRAY_BUTTON_NOTIFY, OnTrayButtonNotify)
ON_MESSAGE(WM_NO_WRITER_QUESTION, OnNoWriterQuestion)
ON_MESSAGE(WM_BURN_PAGE_RUN_ON_UI, OnRunOnUi)
ON_MESSAGE(WM_BURN_ENGINE_CHANGED, OnBurnEngineChanged)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_OPEN_OUTPUT_FOLDER, OnOpenOutputFolder)
ON_MESSAGE(WM_WEBALBUM_RESULT, OnWebAlbumResult)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(disc_size::WM_DISC_SIZE_ESTIMATE, OnDiscSizeEstimate)
END_MESSAGE_MAP()

CPageBurn::CPageBurn()
    : CPropertyPage(IDD_PAGE_BURN),
      m_pFileSystemPage(new CBurnOptUDF),
      m_pTVPage(new CBurnOptionTV),
      m_pRecorderPage(new CBurnOptRecorder),
      m_pParametersPage(new CEncodeOptParametersPage),
      m_pWebAlbumPage(new CBurnOptWebAlbumPage) {
  // The bars are borrowed from the skin: the page attaches them in OnInitDialog but does not
  // delete them.
  m_pTrayBar = GetSkinMinor()->m_pBurnPageLoadEjectButton;
  m_pImageBar = GetSkinMinor()->m_pBurnPageBrowserButton;
  // Manual reset and created once for the process; a later page finds it and reuses it.
  if (g_hVideoCDStopEvent == nullptr) g_hVideoCDStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

// Saves the recorder settings, then deletes the engine and the five option pages that the
// constructor made.
CPageBurn::~CPageBurn() {
  Recorder().Save();
  if (m_pBurnEngine != nullptr) {
    // The global is cleared only when it points at this page's engine, and before the delete, so
    // that it never refers to a destroyed one.
    if (g_pActiveBurnEngine == m_pBurnEngine) g_pActiveBurnEngine = nullptr;
    delete m_pBurnEngine;
  }
  delete m_pWebAlbumPage;
  delete m_pParametersPage;
  delete m_pRecorderPage;
  delete m_pTVPage;
  delete m_pFileSystemPage;
}

void CPageBurn::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BURN_QUALITY, m_qualityCombo);
  DDX_Control(pDX, IDC_BURN_NERO_RECORDER, m_neroRecorderCombo);
  DDX_Text(pDX, IDC_BURN_IMAGE_PATH, m_strImageEdit);
  DDX_Control(pDX, IDC_BURN_RECORDER, m_recorderCombo);
  DDX_Control(pDX, IDC_BURN_OUTPUT_FORMAT, m_formatCombo);
  DDX_Control(pDX, IDC_BURN_SETTINGS_TABS, m_settingsTabs);
  DDX_Control(pDX, IDC_BURN_PARAMETERS_TABS, m_parametersTabs);
  DDX_Check(pDX, IDC_BURN_TO_DISC, m_bBurnCheck);
  DDX_Check(pDX, IDC_BURN_CREATE_IMAGE, m_bImageCheck);
  DDX_Check(pDX, IDC_BURN_PADDING, m_bPaddingCheck);
}

BOOL CPageBurn::OnInitDialog() {
  WriteLog("Burn Disc Page begin to initalize ...");
  // Added before the base OnInitDialog, where DoDataExchange first attaches m_qualityCombo, hence
  // the plain window message. They must also be there before TranslateDialog, which replaces them.
  for (const char* item : kQualityItems)
    ::SendDlgItemMessage(m_hWnd, IDC_BURN_QUALITY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PAGE_BURN);
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  options->nDriverMode = Recorder().DriverMode;

  // The button bars.
  m_pBurnBar = g_skinMain.GetBurnButtonBar();
  // The bar takes the top left corner of its placeholder but a fixed size. GetWindowRect gives
  // screen coordinates while MoveWindow expects the page's own, so the rectangle is converted in
  // between.
  if (AttachBar(m_pBurnBar, this, IDC_BURN_NOW_BAR, WM_BURN_BUTTON_NOTIFY, 0)) {
    CRect rc;
    m_pBurnBar->GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_pBurnBar->MoveWindow(rc.left, rc.top, kBurnBarWidth, kBurnBarHeight);
    m_pBurnBar->ShowWindow(SW_SHOW);
  } else {
    m_pBurnBar = nullptr;
  }
  m_pCreateBar = GetSkinMinor()->m_pEncodeButton;
  // Sends the same message as the burn bar, so OnBurnButtonNotify serves both. It starts hidden,
  // and ShowDiscStrips shows one of the two at a time.
  if (AttachBar(m_pCreateBar, this, IDC_BURN_CREATE_BAR, WM_BURN_BUTTON_NOTIFY, IDS_BURN_NOW)) {
    CRect rc;
    m_pCreateBar->GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_pCreateBar->MoveWindow(rc.left, rc.top, kBurnBarWidth, kBurnBarHeight);
    m_pCreateBar->ShowWindow(SW_HIDE);
  } else {
    m_pCreateBar = nullptr;
  }
  if (AttachBar(m_pTrayBar, this, IDC_BURN_TRAY_BAR, WM_TRAY_BUTTON_NOTIFY, IDS_LOAD_EJECT_TIP))
    m_pTrayBar->ShowWindow(SW_HIDE);
  else
    m_pTrayBar = nullptr;
  if (AttachBar(m_pImageBar, this, IDC_BURN_IMAGE_BAR, WM_IMAGE_BUTTON_NOTIFY, IDS_IMAGE_FILE_TIP)) {
    CRect rc;
    m_pImageBar->GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_pImageBar->MoveWindow(rc.left, rc.top, kImageBarWidth, kImageBarHeight);
  } else {
    m_pImageBar = nullptr;
  }

  // The option pages, in page set order.
  if (CWnd* frame = GetDlgItem(IDC_BURN_PAGE_FRAME)) frame->GetWindowRect(&m_pageSet.m_rcFrame);
  // The order of adding gives each page its index. The settings tabs pass their own index straight
  // to ShowPage, so the file system, TV and recorder pages must stay 0, 1 and 2 in the order of
  // the tabs built by BuildTabs.
  m_pFileSystemPage->Create(IDD_BURN_OPT_UDF, this);
  m_pageSet.AddPage(m_pFileSystemPage);
  m_pTVPage->Create(IDD_BURN_OPTION_TV, this);
  m_pageSet.AddPage(m_pTVPage);
  m_pRecorderPage->Create(IDD_BURN_OPT_RECORDER, this);
  m_pageSet.AddPage(m_pRecorderPage);
  m_pParametersPage->Create(IDD_ENCODE_OPT_PARAMETERS, this);
  m_pageSet.AddPage(m_pParametersPage);
  m_pWebAlbumPage->Create(IDD_BURN_OPT_WEB_ALBUM, this);
  m_pageSet.AddPage(m_pWebAlbumPage);
  m_pageSet.ShowPage(kPageFileSystem);

  m_brPage.CreateSolidBrush(GetSkinColor(SKIN_COLOR_BURN_PAGE));

  ChooseBurnEngine();
  m_pRecorderPage->SyncEngineControls();

  BuildTabs();
  CRect client, strip;
  GetClientRect(&client);
  m_settingsTabs.GetWindowRect(&strip);
  ScreenToClient(&strip);
  const int left = client.left + 4;
  // Both strips get the same place because only one is visible at a time. A client width of 600
  // gives left 4 and width 600 - 14 - 4 = 582.
  const int width = client.right - 14 - left;
  m_settingsTabs.MoveWindow(left, strip.top, width, kTabHeight);
  m_parametersTabs.MoveWindow(left, strip.top, width, kTabHeight);
  m_parametersTabs.ShowWindow(SW_HIDE);
  m_settingsTabs.ShowWindow(SW_SHOW);
  m_settingsTabs.SetCurSel(0);

  // Without a burner the project itself is switched to image output, not just the page, so the
  // check boxes set below and the later job agree.
  if (m_nBurnerIndex == -1) {
    options->bOutputBurnDVD = 0;
    options->bOutputImage = 1;
    if (m_pTrayBar != nullptr) m_pTrayBar->DisableButton(1);
  }
  m_bBurnCheck = options->bOutputBurnDVD != 0;
  m_bImageCheck = options->bOutputImage != 0;
  UpdateBurnControls();

  m_formatCombo.ResetContent();
  FillOutputFormatList();

  // The engine number doubles as the combo index: 0 is the faster entry and 1 the slower one, in
  // the order of kQualityItems.
  m_qualityCombo.SetCurSel(CDVDProject::GetEmVideoEncodeEngine());
  m_bPaddingCheck = Recorder().PaddingDVD != 0;
  // The remembered drive may be gone: a stored 2 with only two entries in the list is ignored.
  if (Recorder().nCurrentNeroDrive >= 0 && Recorder().nCurrentNeroDrive < m_neroRecorderCombo.GetCount())
    m_neroRecorderCombo.SetCurSel(Recorder().nCurrentNeroDrive);
  UpdateData(FALSE);
  // Every figure made while the page is up is measured as a burn measures, and told to it.
  disc_size::BackgroundEstimate::Get().Watch(m_hWnd);
  WriteLog("Burn Disc Page finish to initalize ...");
  return TRUE;
}

void CPageBurn::BuildTabs() {
  struct Tab {
    UINT caption, tip;
  };
  static constexpr Tab kSettings[] = {{IDS_TAB_FILE_SYSTEM, IDS_TAB_FILE_SYSTEM_TIP},
                                      {IDS_TAB_TV_SYSTEM, IDS_TAB_TV_SYSTEM_TIP},
                                      {IDS_TAB_RECORDER, IDS_TAB_RECORDER_TIP}};
  m_settingsTabs.SetSkin(g_skinMain.GetGeneralTabControl());
  // A language change calls this again, so the old tabs are removed before the new captions are
  // added.
  m_settingsTabs.RemoveAllTabs();
  for (const Tab& tab : kSettings) m_settingsTabs.AddTab(LoadLangString(tab.caption), tab.tip);
  m_settingsTabs.SetNotifyMessage(WM_SETTINGS_TAB_CHANGED);
  m_settingsTabs.RecalcTabs();
  m_parametersTabs.SetSkin(g_skinMain.GetGeneralTabControl());
  m_parametersTabs.RemoveAllTabs();
  m_parametersTabs.AddTab(LoadLangString(IDS_TAB_PARAMETERS), IDS_TAB_FILE_SYSTEM_TIP);
  m_parametersTabs.SetNotifyMessage(WM_PARAMETERS_TAB_CHANGED);
  m_parametersTabs.RecalcTabs();
}

// Each entry of the format combo owns a heap OutputFormatItem that nothing else frees. This must
// run before the combo is emptied or destroyed, or the pointers are lost; nulling them makes a
// second call harmless.
void CPageBurn::FreeFormatItems() {
  if (m_formatCombo.GetSafeHwnd() == nullptr) return;
  for (int i = 0; i < m_formatCombo.GetCount(); ++i) {
    delete static_cast<OutputFormatItem*>(m_formatCombo.GetItemDataPtr(i));
    m_formatCombo.SetItemDataPtr(i, nullptr);
  }
}

// Rebuilds the whole list, first the fixed formats and then one entry per profile group, and
// selects the entry that matches the project. It also runs on a language change, so old items are
// freed first.
void CPageBurn::FillOutputFormatList() {
  if (CWnd* label = GetDlgItem(IDC_BURN_FORMAT_LABEL))
    label->SendMessage(WM_SETFONT, m_formatCombo.SendMessage(WM_GETFONT), TRUE);
  FreeFormatItems();
  m_formatCombo.ResetContent();
  // No "Blu-ray Disc": the program has no output profile for it, so it could only ever fail.
  static constexpr struct {
    int type;
    UINT text;
  } kFixed[] = {{DVD_OUTPUT_DVD, IDS_OUTPUT_DVD},
                {DVD_OUTPUT_VCD, IDS_OUTPUT_VCD},
                {DVD_OUTPUT_SVCD, IDS_OUTPUT_SVCD},
                {DVD_OUTPUT_WEB_ALBUM, IDS_OUTPUT_WEB_ALBUM}};
  for (const auto& fixed : kFixed) {
    const int entry = m_formatCombo.AddString(LoadLangString(fixed.text));
    // The data goes to the index AddString returned, which need not be the last one if the combo
    // sorts its entries.
    m_formatCombo.SetItemDataPtr(entry, new OutputFormatItem{fixed.type, nullptr});
  }
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  for (int i = 0; i < manager->m_nGroupCount; ++i) {
    CAVOutputProfileGroup* group = manager->Get_pProfileGroupArray(i);
    if (group == nullptr) continue;
    const int entry = m_formatCombo.AddString(group->Get_strGroupDesc());
    // The item is owned by the combo, but the group it points to belongs to the profile manager.
    m_formatCombo.SetItemDataPtr(entry, new OutputFormatItem{DVD_OUTPUT_PROFILE_GROUP, group});
  }
  const int type = GetProject()->GetEmOutputType();
  const CAVOutputProfileGroup* active = manager->Get_pActiveProfileGroup();
  for (int i = 0; i < m_formatCombo.GetCount(); ++i) {
    const auto* item = static_cast<OutputFormatItem*>(m_formatCombo.GetItemDataPtr(i));
    if (type < 0 || TypeOf(item) != type) continue;
    // The fixed formats are told apart by type alone. Profile groups all share one type, so the
    // group's ID must match too: with three groups and an active ID of 7, only the entry whose
    // m_nGroupID is 7 is taken.
    if (type < DVD_OUTPUT_PROFILE_GROUP ||
        (active != nullptr && item->group != nullptr && item->group->m_nGroupID == active->m_nGroupID)) {
      m_formatCombo.SetCurSel(i);
      return;
    }
  }
  // SetCurSel sends no selection message, so falling back to the first entry does not run
  // OnOutputFormatChange or alter the project's type.
  if (m_formatCombo.GetCount() > 0) m_formatCombo.SetCurSel(0);
}

// Switches between the two faces of the page: settings tabs with the burn bar for discs, the
// parameters tab with the create bar for everything else.
void CPageBurn::ShowDiscStrips(BOOL bDisc) {
  m_settingsTabs.ShowWindow(bDisc ? SW_SHOW : SW_HIDE);
  m_parametersTabs.ShowWindow(bDisc ? SW_HIDE : SW_SHOW);
  if (m_pBurnBar != nullptr) m_pBurnBar->ShowWindow(bDisc ? SW_SHOW : SW_HIDE);
  if (m_pCreateBar != nullptr) m_pCreateBar->ShowWindow(bDisc ? SW_HIDE : SW_SHOW);
  if (!bDisc) m_parametersTabs.SetCurSel(0);
}

// Carries the user's choice of format into the project and arranges the page to suit it. Entries
// without an item, or with a type beyond the profile groups, are ignored. SelectOutputTypeEntry is
// the opposite direction, from project to page.
void CPageBurn::OnOutputFormatChange() {
  const int entry = m_formatCombo.GetCurSel();
  if (entry < 0) return;
  auto* item = static_cast<OutputFormatItem*>(m_formatCombo.GetItemDataPtr(entry));
  if (item == nullptr || item->type > DVD_OUTPUT_PROFILE_GROUP) return;
  CDVDProject* project = GetProject();
  switch (item->type) {
    case DVD_OUTPUT_VCD:
      ::MessageBox(m_hWnd, LoadLangString(IDS_VCD_STILL_HINT), "Tips", MB_OK | MB_ICONINFORMATION);
      [[fallthrough]];
    case DVD_OUTPUT_DVD:
    case DVD_OUTPUT_SVCD: {
      // A stored speed stays while the disc format does: picking the format the project
      // already has (or coming back to it from a video file) keeps the user's speed.
      const BOOL formatChanged = project->GetOutputDiscFormat() != item->type;
      // Must follow the comparison above, which would otherwise find the formats equal each time
      // and never report a change. The other cases leave the disc format alone, which is how a
      // return from a video file keeps its speed.
      project->SetOutputDiscFormat(item->type);
      project->SetEmOutputType(item->type);
      m_pRecorderPage->RefillSpeedList(formatChanged);
      ShowDiscStrips(TRUE);
      m_pageSet.ShowPage(m_settingsTabs.GetCurSel());
      EnableOutputControls(TRUE);
      break;
    }
    case DVD_OUTPUT_BLURAY:
      ShowDiscStrips(FALSE);
      m_pageSet.ShowPage(kPageParameters);
      project->SetEmOutputType(DVD_OUTPUT_BLURAY);
      m_pParametersPage->SendMessage(WM_REFILL_OUTPUT_PROFILES, 0, 0);
      EnableOutputControls(FALSE);
      break;
    case DVD_OUTPUT_WEB_ALBUM:
      ShowDiscStrips(FALSE);
      project->SetEmOutputType(DVD_OUTPUT_WEB_ALBUM);
      m_pageSet.ShowPage(kPageWebAlbum);
      EnableOutputControls(FALSE);
      break;
    default:
      ShowDiscStrips(FALSE);
      m_pageSet.ShowPage(kPageParameters);
      // The group and the output type are stored before the message goes out, because SendMessage
      // runs the parameters page's handler at once.
      CDVDProject::GetAVOutputProfileManager()->Set_pActiveProfileGroup(item->group);
      project->SetEmOutputType(DVD_OUTPUT_PROFILE_GROUP);
      m_pParametersPage->SendMessage(WM_REFILL_OUTPUT_PROFILES, 0, 0);
      EnableOutputControls(FALSE);
      break;
  }
  // Posted rather than sent, so the status bar is updated after this handler has finished.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_UPDATE_STATUS_BAR, 0, 0);
  WantDiscFigure();
}

// Brings the combo, strips and option page in line with the project's output type without writing
// that type back. Unlike a choice by the user, it shows no VCD hint.
void CPageBurn::SelectOutputTypeEntry() {
  const int type = GetProject()->GetEmOutputType();
  const CAVOutputProfileGroup* active = CDVDProject::GetAVOutputProfileManager()->Get_pActiveProfileGroup();
  int chosen = -1;
  for (int i = 0; i < m_formatCombo.GetCount() && chosen < 0; ++i) {
    const auto* item = static_cast<OutputFormatItem*>(m_formatCombo.GetItemDataPtr(i));
    if (type < 0 || TypeOf(item) != type) continue;
    if (type < DVD_OUTPUT_PROFILE_GROUP ||
        (active != nullptr && item->group != nullptr && item->group->m_nGroupID == active->m_nGroupID))
      chosen = i;
  }
  if (chosen < 0) {
    if (m_formatCombo.GetCount() > 0) m_formatCombo.SetCurSel(0);
  } else {
    m_formatCombo.SetCurSel(chosen);
    // Relies on DVD, VCD and SVCD coming before the other output types in numeric order. Negative
    // types cannot get here, as the loop skips them.
    if (type <= DVD_OUTPUT_SVCD) {
      ShowDiscStrips(TRUE);
      m_pageSet.ShowPage(m_settingsTabs.GetCurSel());
      EnableOutputControls(TRUE);
    } else {
      ShowDiscStrips(FALSE);
      m_pageSet.ShowPage(type == DVD_OUTPUT_WEB_ALBUM ? kPageWebAlbum : kPageParameters);
      if (type != DVD_OUTPUT_WEB_ALBUM) m_pParametersPage->SendMessage(WM_REFILL_OUTPUT_PROFILES, 0, 0);
      EnableOutputControls(FALSE);
    }
  }
  // A project opened from its file keeps the speed it was saved with; a new one starts at the
  // format's default.
  m_pRecorderPage->RefillSpeedList(GetProject()->GetProjectFilePath().IsEmpty());
}

// Enables or disables the disc controls as a group. The recorder list and the image path are left
// out of the table because enabling them also depends on their check boxes.
void CPageBurn::EnableOutputControls(BOOL bEnable) {
  static constexpr UINT kControls[] = {IDC_BURN_DEVICE_LABEL, IDC_BURN_TO_DISC,      IDC_BURN_NERO_RECORDER,
                                       IDC_BURN_CREATE_IMAGE, IDC_BURN_IMAGE_BROWSE, IDC_BURN_QUALITY_LABEL,
                                       IDC_BURN_QUALITY,      IDC_BURN_PADDING};
  for (UINT id : kControls) {
    if (CWnd* control = GetDlgItem(id)) {
      control->EnableWindow(bEnable);
      control->Invalidate();
    }
  }
  if (bEnable) {
    // Fetches the current check marks first, since the two lines below decide by them.
    UpdateData(TRUE);
    m_recorderCombo.EnableWindow(m_bBurnCheck);
    if (CWnd* edit = GetDlgItem(IDC_BURN_IMAGE_PATH)) edit->EnableWindow(m_bImageCheck);
  } else {
    m_recorderCombo.EnableWindow(FALSE);
    if (CWnd* edit = GetDlgItem(IDC_BURN_IMAGE_PATH)) edit->EnableWindow(FALSE);
  }
}

// The project's options are the source and the controls follow, so callers must store a change in
// the options before calling. A check changed only on screen would be overwritten by the
// UpdateData at the end.
void CPageBurn::UpdateBurnControls() {
  const _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  m_bBurnCheck = options->bOutputBurnDVD ? 1 : 0;
  if (m_recorderCombo.GetSafeHwnd() != nullptr) m_recorderCombo.EnableWindow(m_bBurnCheck);
  m_bImageCheck = options->bOutputImage ? 1 : 0;
  if (CWnd* edit = GetDlgItem(IDC_BURN_IMAGE_PATH)) edit->EnableWindow(m_bImageCheck);
  if (m_pImageBar != nullptr) {
    if (m_bImageCheck)
      m_pImageBar->EnableButton(0);
    else
      m_pImageBar->DisableButton(0);
  }
  if (m_hWnd != nullptr) UpdateData(FALSE);
}

void CPageBurn::OnQualityChange() {
  const int entry = m_qualityCombo.GetCurSel();
  if (entry < 0) return;
  // Keeps the engine at 0 or 1 even if the combo holds more entries; entry 3 would give 1.
  const int engine = entry % 2;
  CDVDProject::SetEmVideoEncodeEngine(engine);
  // Streams already encoded were made at the old quality, so every album has to be encoded again.
  if (GetProject()->GetAlbumCount() > 0) GetProject()->SetAllEncodeDirty();
  Recorder().VideoEncodingQuality = engine;
  Recorder().SaveVideoEncodingQuality();
  WantDiscFigure();
}

// Asks the background estimate for a new figure and shows at once what is known; later results
// arrive through OnDiscSizeEstimate. Output types other than the three disc formats have no such
// figure.
void CPageBurn::WantDiscFigure() {
  const int type = GetProject()->GetEmOutputType();
  if (type != DVD_OUTPUT_DVD && type != DVD_OUTPUT_VCD && type != DVD_OUTPUT_SVCD) return;
  disc_size::BackgroundEstimate::Get().Want(*GetProject(), m_hWnd, true);
  ShowDiscFigure();
}

// Builds the status text from the estimate: the finished figure with its upper and lower bounds
// when ready, or a progress count while measuring. In any other state the text stays empty and the
// last one shown is left alone.
void CPageBurn::ShowDiscFigure() {
  const int type = GetProject()->GetEmOutputType();
  if (type != DVD_OUTPUT_DVD && type != DVD_OUTPUT_VCD && type != DVD_OUTPUT_SVCD) return;
  const disc_size::EstimateStatus status = disc_size::BackgroundEstimate::Get().Status();
  std::string text;
  if (status.ready) {
    disc_fit::Facts facts;
    facts.outputType = type;
    const disc_size::Figure figure = disc_size::LastEstimate();
    facts.neededBytes = figure.UpperBytes();
    facts.leastBytes = figure.LowerBytes();
    text = disc_fit::FigureText(facts, disc_size::LastEstimateNote());
  } else if (status.running && status.measuring && status.planned && status.total > 0) {
    CString progress;
    // The wording depends on what is sampled: a sample that includes clips is named first, then
    // one of photos only, and otherwise the full measurement is meant.
    if (status.clipSample > 0)
      progress.Format(TranslateDictionaryFormat(
                          "Measuring a sample of the photos and clips for the disc's size: %d of %d."),
                      static_cast<int>(status.done), static_cast<int>(status.total));
    else if (status.sample > 0)
      progress.Format(
          TranslateDictionaryFormat("Measuring a sample of the photos for the disc's size: %d of %d."),
          static_cast<int>(status.done), static_cast<int>(status.total));
    else
      progress.Format(LoadLangFormat(IDS_MEASURE_PROGRESS,
                                     "Measuring the photos and clips for the disc's size: %d of %d."),
                      static_cast<int>(status.done), static_cast<int>(status.total));
    text = progress.GetString();
  }
  // Progress messages can repeat the same state, so an unchanged text is neither logged nor posted
  // again.
  if (text.empty() || text == m_discFigureText) return;
  m_discFigureText = text;
  WriteLog("The burn page shows the disc's estimate: %s", text.c_str());
  burn_page::PostStatusText(text);
}

void CPageBurn::ChooseImageFile() {
  // The file type follows the disc format: a DVD image is an ISO file, while the other formats use
  // a CUE/BIN pair.
  const bool dvd = GetProject()->GetOutputDiscFormat() == DVD_OUTPUT_DVD;
  m_strImagePath.Empty();
  CFileDialog dialog(FALSE, dvd ? "*.iso" : "*.cue", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     dvd ? "Disc Image File (*.iso)|*.iso||" : "CUE/BIN Image File(*.cue)|*.cue||", this,
                     GetOpenFileNameSize());
  if (dialog.DoModal() != IDOK) return;
  m_strImagePath = dialog.GetPathName();
  SetDlgItemText(IDC_BURN_IMAGE_PATH, m_strImagePath);
}

// Handlers.

void CPageBurn::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, burn_page::LightenChannels(GetSkinColor(SKIN_COLOR_BURN_PAGE)));
  CBrush* oldBrush = dc.SelectObject(&m_brPage);
  client.DeflateRect(1, 1);
  dc.RoundRect(&client, CPoint(12, 12));
  // The old brush goes back before dc is destroyed, so that m_brPage is not left selected in a
  // device context.
  dc.SelectObject(oldBrush);
}

HBRUSH CPageBurn::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC) return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  // Windows paints with this brush but does not take it over; it stays the page's and must live as
  // long as the controls do.
  return static_cast<HBRUSH>(m_brPage.GetSafeHandle());
}

// The window stops watching before the workers are shut down, so no more estimates are addressed
// to it. The format items are freed while the combo still exists, which holds here because child
// windows are destroyed after the parent's WM_DESTROY.
void CPageBurn::OnDestroy() {
  disc_size::BackgroundEstimate::Get().Unwatch(m_hWnd);
  // The estimate's workers end with the page that shows them (the program's end).
  disc_size::BackgroundEstimate::Get().Shutdown();
  FreeFormatItems();
  ReleaseBurnEngines();
  CPropertyPage::OnDestroy();
}

void CPageBurn::OnSelchangeOutputFormat() {
  OnOutputFormatChange();
}

void CPageBurn::OnBurnToDisc() {
  // Reads all controls first. UpdateBurnControls later writes all the fields back, and without
  // this a path typed into the image edit would be replaced by the older m_strImageEdit.
  UpdateData(TRUE);
  GetProject()->GetOptionsData()->bOutputBurnDVD = m_bBurnCheck;
  UpdateBurnControls();
}

void CPageBurn::OnCreateImage() {
  UpdateData(TRUE);
  GetProject()->GetOptionsData()->bOutputImage = m_bImageCheck;
  UpdateBurnControls();
}

void CPageBurn::OnImageBrowse() {
  ChooseImageFile();
}

void CPageBurn::OnSelchangeQuality() {
  OnQualityChange();
}

void CPageBurn::OnPadding() {
  UpdateData(TRUE);
  // Padding is a recorder setting, not a project option: it is saved at once, and HandleMkisoSize
  // reads it from the settings when a burn starts.
  Recorder().PaddingDVD = m_bPaddingCheck;
  Recorder().SavePaddingDVD();
}

LRESULT CPageBurn::OnMovePage(WPARAM wParam, LPARAM lParam) {
  // Position and size arrive packed as 16-bit halves. The cast to short keeps negative positions:
  // 0xFFF6 becomes -10 instead of 65526.
  SetWindowPos(nullptr, static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)),
               LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

LRESULT CPageBurn::OnSettingsTabChanged(WPARAM wParam, LPARAM) {
  // wParam is unsigned, so this one test also rejects an index of -1.
  if (wParam > 2) return 0;
  m_settingsTabs.SetCurSel(static_cast<int>(wParam));
  m_pageSet.ShowPage(static_cast<int>(wParam));
  return 0;
}

LRESULT CPageBurn::OnParametersTabChanged(WPARAM wParam, LPARAM) {
  if (wParam != 0) return 0;
  m_parametersTabs.SetCurSel(0);
  // The strip has a single tab, so the output type and not the tab index tells which page belongs
  // under it.
  const int type = GetProject()->GetEmOutputType();
  if (type == DVD_OUTPUT_PROFILE_GROUP) m_pageSet.ShowPage(kPageParameters);
  if (type == DVD_OUTPUT_WEB_ALBUM) m_pageSet.ShowPage(kPageWebAlbum);
  return 0;
}

LRESULT CPageBurn::OnBurnButtonNotify(WPARAM wParam, LPARAM) {
  // Nothing is started unless the DirectX check succeeds, which is asked only for button 0.
  if (wParam == 0 && IsDirectXReady()) OnButtonBurnWrite();
  return 0;
}

LRESULT CPageBurn::OnImageButtonNotify(WPARAM wParam, LPARAM) {
  if (wParam == 0) ChooseImageFile();
  return 0;
}

LRESULT CPageBurn::OnTrayButtonNotify(WPARAM wParam, LPARAM) {
  if (wParam == 0) OnTrayLoad();
  if (wParam == 1) OnTrayEject();
  return 0;
}

LRESULT CPageBurn::OnProjectReloaded(WPARAM, LPARAM) {
  // Comes first because SelectOutputTypeEntry may make the parameters page refill its profiles.
  m_pParametersPage->SaveOutputFolder();
  SelectOutputTypeEntry();
  m_pFileSystemPage->LoadOptions();
  m_pTVPage->LoadOptions();
  m_pRecorderPage->LoadOptions();
  WantDiscFigure();
  return 0;
}

LRESULT CPageBurn::OnOpenOutputFolder(WPARAM, LPARAM) {
  CDVDProject* project = GetProject();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  const CAVOutputProfileGroup* group = manager->Get_pActiveProfileGroup();
  const CString folder = output_page::OutputFolderOf(
      project->GetEmOutputType(), project->Get_strTempFilePath(), manager->Get_strOutputPath(),
      group != nullptr ? group->Get_strGroupFolderName().GetString() : nullptr);
  // The folder is created first, so it can be opened even before anything has been written to it.
  CDVDProject::CreateAllDirectories(folder);
  ShellOpenFolder(folder);
  return 1;
}

// The message passes ownership of a new[] character array in lParam, so the sender must not free
// it or use it after posting. A null path means there is nothing to open.
LRESULT CPageBurn::OnWebAlbumResult(WPARAM, LPARAM lParam) {
  auto* path = reinterpret_cast<char*>(lParam);
  if (path == nullptr) return 1;
  // The error_code overload reports a failed lookup as false instead of throwing out of the
  // message handler.
  if (std::error_code error; std::filesystem::exists(path, error))
    ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
  delete[] path;
  return 1;
}

LRESULT CPageBurn::OnDiscSizeEstimate(WPARAM wParam, LPARAM lParam) {
  // The estimate takes in the message first, so that ShowDiscFigure reads the updated status.
  disc_size::BackgroundEstimate::Get().OnMessage(wParam, lParam);
  ShowDiscFigure();
  return 0;
}

LRESULT CPageBurn::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_PAGE_BURN);
  // The entries are loaded again in the new language and the selection is restored from the
  // project's output type.
  FillOutputFormatList();
  BuildTabs();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return 1;
}

// The host page.

IMPLEMENT_DYNCREATE(CBurnPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CBurnPage, CPropertyPage)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOVE_PAGE, OnMovePage)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
END_MESSAGE_MAP()

CBurnPage::CBurnPage() : CPropertyPage(IDD_BURN_PAGE) {}

BOOL CBurnPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_BURN_PAGE);
  // The inner page is created as a child of this host, then placed on the frame, and shown only
  // once it is in position.
  m_page.Create(IDD_PAGE_BURN, this);
  PlacePage();
  m_page.ShowWindow(SW_SHOW);
  return TRUE;
}

void CBurnPage::PlacePage() {
  CWnd* frame = GetDlgItem(IDC_BURN_HOST_FRAME);
  // Also covers a move that arrives before the inner page has a window.
  if (frame == nullptr || m_page.GetSafeHwnd() == nullptr) return;
  CRect rc;
  frame->GetWindowRect(&rc);
  ScreenToClient(&rc);
  m_page.MoveWindow(&rc);
}

void CBurnPage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, burn_page::LightenChannels(GetSkinColor(SKIN_COLOR_BURN_PAGE)));
}

BOOL CBurnPage::OnEraseBkgnd(CDC*) {
  // Claims the erase as done, since OnPaint fills the whole client area; erasing first would only
  // cause flicker.
  return TRUE;
}

LRESULT CBurnPage::OnMovePage(WPARAM wParam, LPARAM lParam) {
  SetWindowPos(nullptr, static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)),
               LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame is centred in the client area and the page sits on it.
  if (CWnd* frame = GetDlgItem(IDC_BURN_HOST_FRAME)) {
    CRect client, rc;
    GetClientRect(&client);
    frame->GetWindowRect(&rc);
    // A client area of 800 by 600 with a frame of 760 by 560 puts the frame at 20, 20; its size is
    // kept.
    frame->MoveWindow((client.Width() - rc.Width()) / 2, (client.Height() - rc.Height()) / 2, rc.Width(),
                      rc.Height());
  }
  // Must come after the frame has moved, because the page copies the frame's rectangle.
  PlacePage();
  return 1;
}

LRESULT CBurnPage::OnProjectReloaded(WPARAM, LPARAM) {
  // Posted, so this returns before the inner page has reloaded. Without a window there is nobody
  // to tell, and the message is dropped.
  if (m_page.GetSafeHwnd() != nullptr) m_page.PostMessage(WM_PROJECT_RELOADED, 0, 0);
  return 0;
}
