/*
 * Edits the project's background-music list and menu duration, and previews a track. The project's
 * array holds the paths while the list box shows their names in the same order, so one row number
 * serves both. Adding and deleting change the array first, refill the box from it, mark the menu
 * dirty and then copy the paths to the settings. The preview is steered by two events: stop asks
 * the player to end, done says that it has ended. StartPlay clears both before calling the player,
 * and StopPlay sets stop and dispatches messages until done is set.
 */
#include "disc/pages/MenuMusicPage.h"

#include <vector>

#include "controls/NumberBox.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuPageCommon.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/ImportAudioCDDlg.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/Tooltip.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Cursor.h"
#include "services/AppSettings.h"
#include "services/EnvironmentChecks.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_BOX_INVALID_FILE = 5243;
constexpr UINT IDS_PLAY = 5244;

}  // namespace

namespace {
constexpr char kMusicFilter[] =
    "Music Files(*.mp3;*.wma;*.wav)|*.mp3;*.wma;*.wav|\t\tMP3 (*.mp3)|*.mp3|Windows Media "
    "Audio(*.wma)|*.wma|Wave(*.wav)|*.wav||";
// A fixed menu page lasts from 1 s to 5 minutes: a figure typed past that (a frame rate typed
// with a decimal comma, "29,97", reads as 2997) would make every menu page that long.
constexpr int kMinMenuSeconds = 1, kMaxMenuSeconds = 300;
}  // namespace

BEGIN_MESSAGE_MAP(CMenuMusicPage, CPropertyPage)
ON_BN_CLICKED(IDC_MENU_ADD, OnAdd)
ON_BN_CLICKED(IDC_MENU_DELETE, OnDelete)
ON_BN_CLICKED(IDC_MUSIC_IMPORT_CD, OnImportAudioCD)
ON_BN_CLICKED(IDC_MUSIC_PLAY, OnPlay)
ON_LBN_DBLCLK(IDC_MUSIC_LIST, OnListDblClk)
ON_BN_CLICKED(IDC_MUSIC_FIXED, OnDurationModeChanged)
ON_BN_CLICKED(IDC_MUSIC_AS_MUSIC, OnDurationModeChanged)
ON_EN_CHANGE(IDC_MUSIC_SECONDS, OnDurationModeChanged)
ON_EN_KILLFOCUS(IDC_MUSIC_SECONDS, OnSecondsLeft)
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_ADD_MUSIC_FILE, OnAddMusicFile)
ON_MESSAGE(WM_MUSIC_PLAY_END, OnMusicPlayEnd)
ON_MESSAGE(WM_PAGE_SHOW, OnPageShow)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CMenuMusicPage::CMenuMusicPage() : CPropertyPage(IDD_MENU_MUSIC) {
  // Both events are manual-reset, so a signal stays until StartPlay clears it. The stop event
  // starts clear; the done event starts set, so that WaitPlayStopped returns at once when nothing
  // has been played yet.
  m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hDoneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
}

CMenuMusicPage::~CMenuMusicPage() {
  // The player was handed both event handles, so it has to report done before it is destroyed and
  // the handles are closed.
  if (m_bPlaying) {
    SetEvent(m_hStopEvent);
    WaitPlayStopped(TRUE);
  }
  m_pPlayer.reset();
  CloseHandle(m_hStopEvent);
  CloseHandle(m_hDoneEvent);
}

void CMenuMusicPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MUSIC_PLAY, m_btnPlay);
  DDX_Control(pDX, IDC_MUSIC_LIST, m_list);
  DDX_Text(pDX, IDC_MUSIC_SECONDS, m_nFixedSeconds);
}

BOOL CMenuMusicPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_MENU_MUSIC);
  // LPSTR_TEXTCALLBACK makes the tooltip ask for its text through TTN_NEEDTEXT, which OnNotify
  // answers with the path of the row under the pointer.
  if (m_tip.Create(this)) m_tip.AddTool(&m_list, LPSTR_TEXTCALLBACK);
  Reload();
  if (m_list.GetCount() > 0) m_list.SetCurSel(0);
  EnableListButtons(m_list.GetCount() > 0);
  return TRUE;
}

void CMenuMusicPage::EnableListButtons(BOOL bEnable) {
  if (CWnd* button = GetDlgItem(IDC_MENU_DELETE)) button->EnableWindow(bEnable);
  m_btnPlay.EnableWindow(bEnable);
}

void CMenuMusicPage::Reload() {
  // Before the window exists there are no controls to fill; OnInitDialog calls Reload again once
  // they do.
  if (!::IsWindow(m_hWnd)) return;
  FillList();
  LoadDurationMode();
}

// ResetContent drops the selection, so it is carried over by row number, not by file. With row 2
// selected, a refill that leaves rows 0 and 1 ends with nothing selected. PathAt depends on the
// names being added one per path, in the array's order.
void CMenuMusicPage::FillList() {
  const int selected = m_list.GetCurSel();
  m_list.ResetContent();
  const CStringArray& music = *GetProject()->GetDiscMenuBackgroundMusic();
  std::vector<CString> paths;
  for (INT_PTR i = 0; i < music.GetSize(); ++i) paths.push_back(music[i]);
  for (const CString& name : pictavo::disc::menu_rules::MusicListNames(paths)) m_list.AddString(name);
  if (selected != LB_ERR && selected < m_list.GetCount()) m_list.SetCurSel(selected);
}

// Takes the result of GetCurSel unchecked: LB_ERR is -1 and fails the range test, as does a row
// past the end of the array.
CString CMenuMusicPage::PathAt(int row) const {
  const CStringArray& music = *GetProject()->GetDiscMenuBackgroundMusic();
  return row >= 0 && row < music.GetSize() ? music[row] : CString();
}

BOOL CMenuMusicPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // The handle is tested for null first, because a notification with a null hwndFrom would
  // otherwise match a tooltip that was not created.
  if (hdr != nullptr && m_tip.GetSafeHwnd() != nullptr && hdr->hwndFrom == m_tip.GetSafeHwnd() &&
      hdr->code == TTN_NEEDTEXT) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    static CString s_tip;  // lives until the next request
    CPoint point;
    GetCursorPos(&point);
    m_list.ScreenToClient(&point);
    BOOL outside = TRUE;
    // ItemFromPoint gives the nearest row even for a point outside the list, so the flag, not the
    // row number, decides whether there is a path to show.
    const UINT row = m_list.ItemFromPoint(point, outside);
    s_tip = outside ? CString() : PathAt(static_cast<int>(row));
    info->lpszText = const_cast<LPSTR>(s_tip.GetString());
    *pResult = 0;
    return TRUE;
  }
  return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CMenuMusicPage::LoadDurationMode() {
  const _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  // UpdateData writes the seconds box, which raises EN_CHANGE at once, before the radio buttons
  // are set. Without this flag OnDurationModeChanged would read the old radio button, write it
  // back over the project's options and mark the menu dirty.
  m_bLoading = TRUE;
  m_nFixedSeconds = options.nMenuDurationSeconds;
  UpdateData(FALSE);
  CheckRadioButton(IDC_MUSIC_FIXED, IDC_MUSIC_AS_MUSIC,
                   options.bMenuDurationFixed ? IDC_MUSIC_FIXED : IDC_MUSIC_AS_MUSIC);
  if (CWnd* seconds = GetDlgItem(IDC_MUSIC_SECONDS)) seconds->EnableWindow(options.bMenuDurationFixed != 0);
  m_bLoading = FALSE;
}

void CMenuMusicPage::OnAdd() {
  CStringArray chosen;
  if (ChooseFiles(this, kMusicFilter, "LastAudioPath", chosen)) AddFiles(chosen);
}

BOOL CMenuMusicPage::AcceptFile(const CString& path, BOOL bCheckDuration) {
  CFileStatus status;
  if (!Zorv_CFileGetStatus(path, status, 0)) return FALSE;
  if (!pictavo::disc::menu_rules::MusicFileSizeAccepted(path,
                                                        static_cast<unsigned long long>(status.m_size))) {
    CString text;
    text.Format(TranslateDictionaryFormat("The file %s is corrupt or the size is too small."),
                path.GetString());
    ::MessageBox(m_hWnd, text, LoadLangString(IDS_BOX_INVALID_FILE, "Invalid File"),
                 MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!bCheckDuration) return TRUE;
  // A length of 0 counts as unreadable and refuses the file. For .wma, in any letter case, the
  // user may also be warned about the media player; other types are dropped here without a
  // message.
  if (CDSTLAudio::GetMediaFileDuration(path) == 0) {
    CString ext(pictavo::path::Extension(path.View()));
    if (ext.CompareNoCase(".wma") == 0) WarnIfMediaPlayerMissing();
    return FALSE;
  }
  return TRUE;
}

// The array has to grow before FillList, which rebuilds the box from it. The new file is then the
// last row, which is how both callers find it.
void CMenuMusicPage::AddRow(const CString& path) {
  GetProject()->GetDiscMenuBackgroundMusic()->Add(path);
  FillList();
  MarkMenuDirty();
}

// Runs once per batch, after the last AddRow, so adding ten files saves the settings once.
void CMenuMusicPage::AfterAdding(int row) {
  if (row >= 0) m_list.SetCurSel(row);
  EnableListButtons(m_list.GetCount() > 0);
  StoreInSettings();
}

// A refused file does not stop the rest. With 2 rows present and three files of which the second
// is refused, the others become rows 2 and 3, and row 3 ends up selected.
void CMenuMusicPage::AddFiles(const CStringArray& paths) {
  int last = -1;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    if (!AcceptFile(paths[i], TRUE)) continue;
    AddRow(paths[i]);
    last = m_list.GetCount() - 1;
  }
  // Nothing accepted: the list and the settings stay as they were.
  if (last >= 0) AfterAdding(last);
}

LRESULT CMenuMusicPage::OnAddMusicFile(WPARAM wParam, LPARAM) {
  // The message hands over ownership of a char array made with new[]; it is freed on every return
  // below, so the sender must not free or use it afterwards.
  std::unique_ptr<char[]> owned(reinterpret_cast<char*>(wParam));
  if (!owned) return 1;
  const CString path(owned.get());
  // 0 tells the import dialog that the file was refused (it then deletes it).
  if (!AcceptFile(path, FALSE)) return 0;
  AddRow(path);
  AfterAdding(m_list.GetCount() - 1);
  return 1;
}

void CMenuMusicPage::OnDelete() {
  DeleteSelected();
}

void CMenuMusicPage::DeleteSelected() {
  const int row = m_list.GetCurSel();
  if (row != LB_ERR) {
    if (m_bPlaying) StopPlay();  // the file being previewed may be the one going
    CStringArray& music = *GetProject()->GetDiscMenuBackgroundMusic();
    if (row < music.GetSize()) music.RemoveAt(row);
    // Clearing the selection keeps FillList from restoring the old row number, which now belongs
    // to the following file or to none. RowAfterDelete picks the new row from the old one and the
    // remaining count; a negative answer leaves nothing selected.
    m_list.SetCurSel(-1);
    FillList();
    MarkMenuDirty();
    const int next = pictavo::disc::menu_rules::RowAfterDelete(row, m_list.GetCount());
    if (next >= 0) m_list.SetCurSel(next);
  }
  EnableListButtons(m_list.GetCount() > 0 && m_list.GetCurSel() != LB_ERR);
  StoreInSettings();
}

// Rewrites the saved list as a whole from the project's paths. Reload does not call this, so
// showing another project's music does not by itself replace the saved list.
void CMenuMusicPage::StoreInSettings() {
  CGeneralSettings& general = GetAppSettings()->General;
  general.MenuBkMusic.RemoveAll();
  for (int i = 0; i < m_list.GetCount(); ++i) {
    const CString path = PathAt(i);
    if (!path.IsEmpty()) general.MenuBkMusic.Add(path);
  }
  general.SaveMenuBkMusic();
}

void CMenuMusicPage::OnImportAudioCD() {
  // Each track ripped whole comes back to this page as WM_ADD_MUSIC_FILE.
  CImportAudioCDDlg dialog(this, WM_ADD_MUSIC_FILE);
  // The modal dialog runs its own message loop, so OnAddMusicFile can change the list and the
  // settings before this call returns.
  dialog.DoModal();
}

void CMenuMusicPage::OnPlay() {
  if (!IsDirectXReady()) return;
  if (m_bPlaying)
    StopPlay();
  else
    StartPlay();
}

void CMenuMusicPage::OnListDblClk() {
  // With no preview running the done event is already set, so this stop returns without waiting
  // and the double-click simply starts the selected row.
  StopPlay();
  StartPlay();
}

// Expects the earlier preview to have ended, since it reuses the same player and events. Returns
// with m_bPlaying still FALSE when no row is selected or the player does not start.
void CMenuMusicPage::StartPlay() {
  const int row = m_list.GetCurSel();
  if (row == LB_ERR) return;
  const CString path = PathAt(row);
  const int seconds = CDVDProject::GetMusicDuration(path);
  // A negative or zero length is stored as 0, so that it does not turn into a huge unsigned number
  // of seconds.
  m_nDuration = seconds > 0 ? static_cast<unsigned>(seconds) : 0;
  m_dwStartTick = GetTickCount();
  if (!m_pPlayer) m_pPlayer = std::make_unique<CDSTLAudio>();
  CStringArray files;
  files.Add(path);
  _DSTLAUDIO_PLAY_FILES_PARAM param{};
  param.pFiles = &files;
  param.hNotifyWnd = m_hWnd;
  param.hStopEvent = m_hStopEvent;
  param.hDoneEvent = m_hDoneEvent;
  // Both signals are left over from the previous preview. A stop still set would end the new one
  // at once, and a done still set would let StopPlay return while the player is running. Clearing
  // them after the start could wipe out a signal from a very short track.
  ResetEvent(m_hStopEvent);
  ResetEvent(m_hDoneEvent);
  if (!m_pPlayer->StartPlay(&param)) {
    // Nothing plays: the done event would never be set by the player.
    SetEvent(m_hDoneEvent);
    return;
  }
  m_btnPlay.SetWindowText(
      pictavo::disc::menu_rules::MusicStopText(LoadLangFormat(IDS_STOP_PLAYING), 0, m_nDuration));
  SetTimer(IDT_MUSIC_PLAY_TIME, 500, nullptr);
  m_bPlaying = TRUE;
}

void CMenuMusicPage::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != IDT_MUSIC_PLAY_TIME) {
    CPropertyPage::OnTimer(nIDEvent);
    return;
  }
  // Unsigned subtraction stays right when the tick count wraps at 32 bits: from 0xFFFFFF00 to
  // 0x00000100 gives 0x200, or 512 ms.
  const DWORD elapsed = GetTickCount() - m_dwStartTick;
  m_btnPlay.SetWindowText(
      pictavo::disc::menu_rules::MusicStopText(LoadLangFormat(IDS_STOP_PLAYING), elapsed, m_nDuration));
}

// The timer goes first, so that no new ticks reach the button while the wait dispatches messages.
// That wait can also dispatch WM_MUSIC_PLAY_END, whose handler calls StopPlay again, so each step
// here has to bear being repeated. m_bPlaying stays TRUE until the wait is over.
void CMenuMusicPage::StopPlay() {
  if (::IsWindow(m_hWnd)) KillTimer(IDT_MUSIC_PLAY_TIME);
  SetEvent(m_hStopEvent);
  WaitPlayStopped(TRUE);
  if (::IsWindow(m_btnPlay.GetSafeHwnd())) m_btnPlay.SetWindowText(LoadLangString(IDS_PLAY, "Play"));
  m_bPlaying = FALSE;
}

// Returns only when the done event is set; there is no time limit, which is why StartPlay sets the
// event itself after a failed start. Messages are dispatched meanwhile, because a player that
// sends one to this thread would otherwise block and not reach its end.
void CMenuMusicPage::WaitPlayStopped(BOOL bPumpInput) {
  for (;;) {
    MSG msg;
    while (WaitForSingleObject(m_hDoneEvent, 0) != WAIT_OBJECT_0 &&
           PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const bool input =
          (msg.message >= 0x200 && msg.message <= 0x209) || (msg.message >= 0x100 && msg.message <= 0x108);
      // Input is taken off the queue and dropped here, not kept for later. The calls in this class
      // pass TRUE, so they dispatch it.
      if (!bPumpInput && input) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // Sleeps up to 200 ms instead of spinning on an empty queue. New messages do not end this
    // sleep; they are served on the next round.
    if (WaitForSingleObject(m_hDoneEvent, 200) == WAIT_OBJECT_0) return;
  }
}

// A track that runs out takes the same route as a stop by hand, so timer, button text and flag are
// reset in one place.
LRESULT CMenuMusicPage::OnMusicPlayEnd(WPARAM, LPARAM) {
  StopPlay();
  return 1;
}

void CMenuMusicPage::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPropertyPage::OnShowWindow(bShow, nStatus);
  if (!bShow && m_bPlaying) StopPlay();
}

// A zero wParam means the page is being hidden, and it ends the preview just as OnShowWindow does.
LRESULT CMenuMusicPage::OnPageShow(WPARAM wParam, LPARAM) {
  if (!wParam && m_bPlaying) StopPlay();
  return 1;
}

void CMenuMusicPage::OnDurationModeChanged() {
  if (m_bLoading || !::IsWindow(m_hWnd)) return;
  // A number being typed over keeps the last one rather than stopping with a message box; one
  // past the box's range shows, and is used, as the longest menu.
  HoldNumberBox(this, IDC_MUSIC_SECONDS, kMinMenuSeconds, kMaxMenuSeconds, m_nFixedSeconds, FALSE);
  _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  const bool fixed = GetCheckedRadioButton(IDC_MUSIC_FIXED, IDC_MUSIC_AS_MUSIC) == IDC_MUSIC_FIXED;
  if (fixed) {
    options.bMenuDurationFixed = 1;
    options.nMenuDurationSeconds = m_nFixedSeconds;
  } else {
    // The stored seconds are left alone, so LoadDurationMode can still show the last fixed figure
    // in the disabled box.
    options.bMenuDurationFixed = 0;
  }
  if (CWnd* seconds = GetDlgItem(IDC_MUSIC_SECONDS)) seconds->EnableWindow(fixed);
  MarkMenuDirty();
}

// Left emptied or under the range, the box shows the seconds the menu takes.
void CMenuMusicPage::OnSecondsLeft() {
  if (m_bLoading || !::IsWindow(m_hWnd)) return;
  HoldNumberBox(this, IDC_MUSIC_SECONDS, kMinMenuSeconds, kMaxMenuSeconds, m_nFixedSeconds, TRUE);
}

HBRUSH CMenuMusicPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  const int id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
  // Tested by control ID before the CTLCOLOR_STATIC case, because Windows asks for radio button
  // colours as static ones too. The brush is a member since Windows paints with it after this
  // returns.
  if (id == IDC_MUSIC_FIXED || id == IDC_MUSIC_AS_MUSIC) {
    if (m_brush.GetSafeHandle() == nullptr) m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_MENU_PAGE));
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    // A hollow brush paints nothing, so the skin background drawn by OnEraseBkgnd shows behind the
    // labels.
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  }
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CMenuMusicPage::OnEraseBkgnd(CDC* pDC) {
  FillSkinBackground(this, pDC);
  return TRUE;
}

LRESULT CMenuMusicPage::OnProjectReloaded(WPARAM, LPARAM) {
  Reload();
  return 1;
}

LRESULT CMenuMusicPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_MENU_MUSIC);
  Invalidate(TRUE);
  return 1;
}
