/*
 * Lets the user choose a video output format and start writing the project's albums as video
 * files, and embeds that page in a container dialog that keeps it placed. The format list owns one
 * small item per profile group; choosing one makes its group the manager's active one, and the
 * options page is told by message to refill. The button bar's message starts a chain of checks on
 * the temporary folder, the project's files, the output folder and the disk space. Each failed
 * check returns its own result, and the encode dialog opens only after the last has passed.
 */
#include "render/AlbumVideoProfilePage.h"

#include "controls/MessageDialogs.h"
#include "controls/ProjectFileCheck.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/SingleFlag.h"
#include "modules/log/Log.h"
#include "platform/mfc/WinApp.h"
#include "platform/shellapi/ShellExecute.h"
#include "render/ChangedPhotoAlbums.h"
#include "render/EncodeProgressText.h"
#include "render/EncodeVideoDlg.h"
#include "render/OutputPageRules.h"
#include "services/EnvironmentChecks.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

// The output command's re-entry flag: held while a video is written.
CWyxSingleFlag g_burnWriteFlag("ButtonBurnWritePressed");

namespace {

constexpr int kBarWidth = 160;
constexpr int kBarHeight = 60;
constexpr int kTabHeight = 29;
// Fills the corners that the rounded page background leaves free.
constexpr COLORREF kPageOutside = RGB(0xF8, 0xF8, 0xF8);

}  // namespace

IMPLEMENT_DYNCREATE(CAlbumVideoProfilePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CAlbumVideoProfilePage, CPropertyPage)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_CBN_SELCHANGE(IDC_OUTPUT_FORMAT_LIST, OnSelchangeFormat)
ON_MESSAGE(WM_OPEN_OUTPUT_FOLDER, OnOpenOutputFolder)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(WM_BURN_BUTTON_NOTIFY, OnBurnButtonNotify)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
END_MESSAGE_MAP()

CAlbumVideoProfilePage::CAlbumVideoProfilePage()
    : CPropertyPage(IDD_ALBUM_VIDEO_PROFILE), m_pTabStrip(&m_tabStrip) {}

CAlbumVideoProfilePage::~CAlbumVideoProfilePage() = default;

// The controls are attached during the base class's OnInitDialog, which is why that call must come
// before the list or the tab strip is used. Later exchanges find them attached already.
void CAlbumVideoProfilePage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OUTPUT_FORMAT_LIST, m_formatList);
  DDX_Control(pDX, IDC_OUTPUT_TAB_STRIP, m_tabStrip);
}

// Sets up the page in dependency order: the base call attaches the controls, the list is filled,
// the bar and tabs are placed, and the options page comes last because it is fitted to a frame
// measured just before.
BOOL CAlbumVideoProfilePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetDlgCtrlID(IDD_ALBUM_VIDEO_PROFILE);
  TranslateDialog(m_hWnd, IDD_ALBUM_VIDEO_PROFILE);
  m_brBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_BURN_PAGE));
  FillFormatList();

  // The skin's bar takes the place of its static; the burn page may hold it already.
  CCoolButtonBar* bar = GetSkinMinor()->m_pEncodeButton;
  // The bar belongs to the skin and can hold one window at a time. It is taken only while it has
  // none; otherwise this page goes without it and the bar's notifications stay where they were.
  if (bar != nullptr && bar->GetSafeHwnd() == nullptr && bar->SubclassDlgItem(IDC_ENCODE_BUTTON_BAR, this)) {
    m_pButtonBar = bar;
    // The static's position is read in screen coordinates and converted to the page's, because
    // MoveWindow places a child relative to its parent. Only the corner is kept; the size is
    // fixed.
    CRect rc;
    bar->GetWindowRect(&rc);
    ScreenToClient(&rc);
    bar->SetNotifyMessage(m_hWnd, WM_BURN_BUTTON_NOTIFY);
    bar->EnableToolTip(IDS_BURN_NOW);
    bar->MoveWindow(rc.left, rc.top, kBarWidth, kBarHeight);
    bar->ShowWindow(SW_SHOW);
  }

  BuildTabs();
  CRect client, tab;
  GetClientRect(&client);
  m_tabStrip.GetWindowRect(&tab);
  ScreenToClient(&tab);
  // Leaves four pixels free on each side: in a client area 600 wide the strip starts at 4 and is
  // 592 wide.
  const int left = client.left + 4;
  m_tabStrip.MoveWindow(left, tab.top, client.right - 4 - left, kTabHeight);

  // The frame's rectangle is handed over in screen coordinates, before the options page is added
  // and shown.
  if (CWnd* frame = GetDlgItem(IDC_OUTPUT_OPTIONS_FRAME)) frame->GetWindowRect(&m_pages.m_rcFrame);
  m_optionsPage.Create(IDD_ENCODE_OPT_PARAMETERS, this);
  m_pages.AddPage(&m_optionsPage);
  m_pages.ShowPage(0);
  return TRUE;
}

void CAlbumVideoProfilePage::BuildTabs() {
  m_pTabStrip->SetSkin(g_skinMain.GetGeneralTabControl());
  // This also runs after a change of language, so the old tab is removed first; otherwise each
  // change would add another.
  m_pTabStrip->RemoveAllTabs();
  m_pTabStrip->AddTab(LoadLangString(IDS_PARAMETERS_SETTING), IDS_PARAMETERS_SETTING_TIP);
  m_pTabStrip->SetNotifyMessage(WM_OUTPUT_TAB_SELECTED);
  m_pTabStrip->RecalcTabs();
  m_pTabStrip->Invalidate();
}

// The list holds the only pointers to its items, so this must run before the list is emptied or
// destroyed. Each slot is set to null after the delete, which makes a second call harmless.
void CAlbumVideoProfilePage::FreeFormatItems() {
  if (m_formatList.GetSafeHwnd() == nullptr) return;
  for (int i = 0; i < m_formatList.GetCount(); ++i) {
    delete static_cast<OutputFormatItem*>(m_formatList.GetItemDataPtr(i));
    m_formatList.SetItemDataPtr(i, nullptr);
  }
}

// Rebuilds the list from the manager's groups. Unless keepActiveGroup is true and a group is
// active, the default group becomes the active one, so a plain call discards the user's choice.
void CAlbumVideoProfilePage::FillFormatList(bool keepActiveGroup) {
  if (CWnd* label = GetDlgItem(IDC_OUTPUT_FORMAT_LABEL))
    label->SendMessage(WM_SETFONT, m_formatList.SendMessage(WM_GETFONT), TRUE);
  FreeFormatItems();
  m_formatList.ResetContent();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  for (int i = 0; i < manager->m_nGroupCount; ++i) {
    CAVOutputProfileGroup* group = manager->Get_pProfileGroupArray(i);
    // Empty group slots are skipped, so an entry's index can differ from its group's index. The
    // selection below therefore compares group IDs.
    if (group == nullptr) continue;
    const int entry = m_formatList.AddString(group->Get_strGroupDesc());
    // The item is owned by the list and freed by FreeFormatItems; the group inside it remains the
    // manager's.
    m_formatList.SetItemDataPtr(entry, new OutputFormatItem{DVD_OUTPUT_PROFILE_GROUP, group});
  }
  if (!keepActiveGroup || manager->Get_pActiveProfileGroup() == nullptr)
    manager->Set_pActiveProfileGroup(
        manager->Get_pProfileGroupArray(CAVOutputProfileManager::kDefaultActiveGroup));

  const CAVOutputProfileGroup* active = manager->Get_pActiveProfileGroup();
  int chosen = -1;
  if (GetProject()->GetEmOutputType() == DVD_OUTPUT_PROFILE_GROUP && active != nullptr)
    for (int i = 0; i < m_formatList.GetCount() && chosen < 0; ++i) {
      const auto* item = static_cast<OutputFormatItem*>(m_formatList.GetItemDataPtr(i));
      if (item != nullptr && item->type == DVD_OUTPUT_PROFILE_GROUP && item->group != nullptr &&
          item->group->m_nGroupID == active->m_nGroupID)
        chosen = i;
    }
  if (chosen < 0 && m_formatList.GetCount() > 0) chosen = CAVOutputProfileManager::kDefaultActiveGroup;
  // Setting the selection from code sends no change notification, so OnSelchangeFormat does not
  // run. With an empty list the index is still -1, which clears the selection.
  m_formatList.SetCurSel(chosen);
}

// Brings the list in line with the active group without rebuilding the items. On a match the
// options page, if it has been created, refills its profiles; without one only the list moves, to
// its first entry.
void CAlbumVideoProfilePage::SelectActiveFormat() {
  const CAVOutputProfileGroup* active = CDVDProject::GetAVOutputProfileManager()->Get_pActiveProfileGroup();
  if (GetProject()->GetEmOutputType() == DVD_OUTPUT_PROFILE_GROUP && active != nullptr) {
    for (int i = 0; i < m_formatList.GetCount(); ++i) {
      const auto* item = static_cast<OutputFormatItem*>(m_formatList.GetItemDataPtr(i));
      if (item == nullptr || item->type != DVD_OUTPUT_PROFILE_GROUP || item->group == nullptr ||
          item->group->m_nGroupID != active->m_nGroupID)
        continue;
      m_formatList.SetCurSel(i);
      if (m_optionsPage.GetSafeHwnd() != nullptr) m_optionsPage.SendMessage(WM_REFILL_OUTPUT_PROFILES, 0, 0);
      return;
    }
  }
  if (m_formatList.GetCount() > 0) m_formatList.SetCurSel(0);
}

void CAlbumVideoProfilePage::OnSelchangeFormat() {
  const int entry = m_formatList.GetCurSel();
  if (entry < 0) return;
  const auto* item = static_cast<OutputFormatItem*>(m_formatList.GetItemDataPtr(entry));
  if (item == nullptr) return;
  if (item->type == DVD_OUTPUT_PROFILE_GROUP) {
    // The group and the output type are stored before the options page is told to refill, so that
    // it finds the new choice in place.
    CDVDProject::GetAVOutputProfileManager()->Set_pActiveProfileGroup(item->group);
    GetProject()->SetEmOutputType(DVD_OUTPUT_PROFILE_GROUP);
    m_optionsPage.SendMessage(WM_REFILL_OUTPUT_PROFILES, 0, 0);
  }
  // Posted rather than sent, so the status bar is updated after this handler has returned.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_UPDATE_STATUS_BAR, 0, 0);
}

LRESULT CAlbumVideoProfilePage::OnBurnButtonNotify(WPARAM wParam, LPARAM) {
  // DirectX is asked about only for notification 0, because the test on the left decides first.
  if (wParam == 0 && IsDirectXReady()) OnButtonBurnWrite();
  return 0;
}

CAlbumVideoProfilePage::BurnResult CAlbumVideoProfilePage::OnButtonBurnWrite() {
  // The file check and the dialogs below keep handling messages, so the button can be pressed
  // again before this call ends. The count includes the present call: 1 is the first entry, and 2
  // means one is still running. The lock is released on every return.
  CWyxSingleFlagAutoLock hold(g_burnWriteFlag);
  if (hold.GetRefCount() > 1) {
    WriteErrorLog("Enter %d times repeatly in OnButtonBurnWrite()!", hold.GetRefCount());
    return burnReentered;
  }
  CDVDProject* project = GetProject();
  if (project->GetAlbumCount() == 0) {
    WriteLog("Count of album is zero.");
    AfxMessageBox(IDS_NO_IMAGES_IN_PROJECT, MB_OK);
    return burnNoAlbum;
  }
  if (!TempFolderUsableForJob(m_hWnd)) return burnTempFolderUnusable;
  CDVDAlbumArray invalidAlbums;
  CAlbumBreakLinkInfoArray brokenLinks;
  // A big project's photos take a while to look at, and the photo cache to ask about them: a
  // worker does both while the windows answer.
  BOOL cancelled = FALSE;
  pictavo::render::ChangedPhotoAlbums changed(*project);
  // The step is kept in a named local because the check receives its address. What it gathers in
  // the changed albums is applied further down, once the check has passed.
  const ProjectCheckStep recheck = changed.Step();
  CheckProjectFiles(*project, invalidAlbums, brokenLinks, &cancelled, &recheck);
  // Tested before the two lists, since a check broken off early may not have filled them.
  if (cancelled) return burnCheckCancelled;
  if (invalidAlbums.GetSize() > 0 || brokenLinks.GetSize() > 0) {
    WriteLog("There are some invalid object in project");
    CErrorMessageDlg dlg(nullptr);
    dlg.SetInvalidItems(&invalidAlbums, &brokenLinks);
    dlg.DoModal();
    return burnInvalidItems;
  }
  // Reached only when the check ran to its end and found neither invalid albums nor broken links,
  // so a refused job leaves these changes unapplied.
  RecheckPhotoCache(changed);
  UpdateData(TRUE);
  if (project->GetEmOutputType() != DVD_OUTPUT_PROFILE_GROUP) return burnNotVideo;
  WriteLog("###Create misc video files output.");
  return RunEncodeVideoDlg();
}

void CAlbumVideoProfilePage::RecheckPhotoCache(pictavo::render::ChangedPhotoAlbums& changed) {
  // The cache was asked on the check's worker; the job asks it again for each photo it loads, so
  // a photo changed since is still taken as it is then.
  changed.Apply();
}

// The options page must store its settings first, because the space estimate reads the active
// profile and the output path from the manager. A reply of 0 means it refused. The last result
// says only that the dialog was shown, not how the encoding ended.
CAlbumVideoProfilePage::BurnResult CAlbumVideoProfilePage::RunEncodeVideoDlg() {
  // A folder that cannot take the files is said here, before anything is encoded.
  if (m_optionsPage.SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0) == 0) return burnFolderRefused;
  if (!EnoughSpaceOrGoOn()) return burnDiskShort;
  CEncodeVideoDlg dlg(nullptr);
  dlg.m_pOwnerPage = this;
  dlg.DoModal();
  return burnDialogRun;
}

// Returns true to go on. Only a known shortage leads to a question: without a profile, a frame
// rate or a readable amount of free space, the job is let through.
bool CAlbumVideoProfilePage::EnoughSpaceOrGoOn() {
  CDVDProject* project = GetProject();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  const CAVOutputProfile* profile = manager->Get_pActiveAVOutputProfile();
  const int fps = project->Get_nFramesPerSecond();
  if (profile == nullptr || fps <= 0) return true;
  // A missing option counts as 0, and so does text that does not begin with a number.
  const auto rate = [profile](int option) {
    const _AV_OUTPUT_OPTION* value = profile->GetOption(option);
    return value != nullptr ? std::atoi(value->strValue) : 0;
  };
  // A negative frame count is raised to 0 before the cast, which would otherwise make it enormous.
  // The division drops the partial second: 299 frames at 25 per second count as 11 seconds.
  const ULONGLONG seconds = static_cast<ULONGLONG>(std::max(0, project->GetTotalFrames()) / fps);
  const ULONGLONG needed =
      output_page::ExpectedOutputBytes(seconds, rate(AVOPT_VIDEO_BITRATE), rate(AVOPT_AUDIO_BITRATE));
  const CAVOutputProfileGroup* group = manager->Get_pActiveProfileGroup();
  // The folder is worked out with the same call as in OnOpenOutputFolder, so the disk measured
  // here is that of the folder opened later.
  const CString folder = output_page::OutputFolderOf(
      project->GetEmOutputType(), project->Get_strTempFilePath(), manager->Get_strOutputPath(),
      group != nullptr ? group->Get_strGroupFolderName().GetString() : nullptr);
  ULONGLONG available = 0;
  if (!GetDiskFreeSpaceInfo(folder, nullptr, &available) || available >= needed) return true;
  WriteLog("The disk of the output folder %s has %llu bytes free; the videos need about %llu.",
           folder.GetString(), static_cast<unsigned long long>(available),
           static_cast<unsigned long long>(needed));
  CString text;
  text.Format(LoadLangFormat(IDS_OUTPUT_DISK_SHORT), folder.GetString(),
              encode_text::FileSize(available).GetString(), encode_text::FileSize(needed).GetString());
  return AfxMessageBox(text, MB_YESNO | MB_ICONWARNING) == IDYES;
}

LRESULT CAlbumVideoProfilePage::OnOpenOutputFolder(WPARAM, LPARAM) {
  CDVDProject* project = GetProject();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  const CAVOutputProfileGroup* group = manager->Get_pActiveProfileGroup();
  const CString folder = output_page::OutputFolderOf(
      project->GetEmOutputType(), project->Get_strTempFilePath(), manager->Get_strOutputPath(),
      group != nullptr ? group->Get_strGroupFolderName().GetString() : nullptr);
  // Created first, so that there is a folder to open even when no video has been written yet.
  CDVDProject::CreateAllDirectories(folder);
  ShellOpenFolder(folder);
  return 1;
}

LRESULT CAlbumVideoProfilePage::OnProjectReloaded(WPARAM wParam, LPARAM lParam) {
  if (m_optionsPage.GetSafeHwnd() != nullptr) m_optionsPage.SendMessage(WM_PROJECT_RELOADED, wParam, lParam);
  return 1;
}

LRESULT CAlbumVideoProfilePage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_ALBUM_VIDEO_PROFILE);
  BuildTabs();
  // Only the words change: the format, its profile and the parameters typed stay the user's.
  FillFormatList(true);
  return 1;
}

// The whole client area gets the outside colour and the rounded page is drawn over it, one pixel
// in from the edge, so the corners keep that colour.
void CAlbumVideoProfilePage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kPageOutside);
  CBrush brush(GetSkinColor(SKIN_COLOR_BURN_PAGE));
  CBrush* oldBrush = dc.SelectObject(&brush);
  client.DeflateRect(1, 1);
  dc.RoundRect(&client, CPoint(12, 12));
  // The brush is declared after the DC and is destroyed before it, so it has to be selected out
  // first.
  dc.SelectObject(oldBrush);
}

HBRUSH CAlbumVideoProfilePage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC) return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  // The system uses the brush after this function has returned, so it must be the member that
  // lives as long as the page, not a local one.
  return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}

// The child windows still exist at this point, so the items can be read from the list and freed
// before the base class goes on.
void CAlbumVideoProfilePage::OnDestroy() {
  FreeFormatItems();
  CPropertyPage::OnDestroy();
}

// The container.

IMPLEMENT_DYNCREATE(CAlbumVideoPorfileContainerPage, CDialog)

BEGIN_MESSAGE_MAP(CAlbumVideoPorfileContainerPage, CPreviewPageBase)
ON_WM_SIZE()
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
END_MESSAGE_MAP()

CAlbumVideoPorfileContainerPage::CAlbumVideoPorfileContainerPage()
    : CPreviewPageBase(IDD_ALBUM_VIDEO_PROFILE_CONTAINER) {}

BOOL CAlbumVideoPorfileContainerPage::OnInitDialog() {
  CPreviewPageBase::OnInitDialog();
  SetDlgCtrlID(IDD_ALBUM_VIDEO_PROFILE_CONTAINER);
  m_page.Create(IDD_ALBUM_VIDEO_PROFILE, this);
  m_page.ShowWindow(SW_SHOW);
  // Size messages that came before the page existed were ignored by PlacePage, so it is placed
  // once here.
  PlacePage();
  return TRUE;
}

void CAlbumVideoPorfileContainerPage::SelectActiveFormat() {
  if (m_page.GetSafeHwnd() != nullptr) m_page.SelectActiveFormat();
}

// Passes the message down to the page, which hands it on to its options page in the same way. A
// level that has no window yet is skipped.
LRESULT CAlbumVideoPorfileContainerPage::OnProjectReloaded(WPARAM wParam, LPARAM lParam) {
  if (m_page.GetSafeHwnd() != nullptr) m_page.SendMessage(WM_PROJECT_RELOADED, wParam, lParam);
  return 1;
}

void CAlbumVideoPorfileContainerPage::OnSize(UINT nType, int cx, int cy) {
  CPreviewPageBase::OnSize(nType, cx, cy);
  PlacePage();
}

// Only the position is set: the page keeps its own size, and the zeros for width and height are
// ignored because of SWP_NOSIZE.
void CAlbumVideoPorfileContainerPage::PlacePage() {
  if (m_page.GetSafeHwnd() == nullptr) return;
  CRect client, page;
  GetClientRect(&client);
  m_page.GetWindowRect(&page);
  const POINT pos =
      output_page::EmbeddedPagePos(SIZE{client.Width(), client.Height()}, SIZE{page.Width(), page.Height()});
  m_page.SetWindowPos(nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
