/*
 * Runs an options page that edits album defaults on working copies and passes them to the
 * application settings in OnOK. OnInitDialog copies the stored values and music in, ShowValues
 * moves values to the controls, and DoDataExchange moves them back. Music changes go into
 * m_arrMusic first; FillMusicList then rebuilds the rows and m_arrRowPaths from it. Playback is
 * coordinated through two manual-reset events: StartPlayback resets both, while StopAndWait sets
 * one and handles messages until the other is set. That wait has to end before the window, the
 * player or the events go away.
 */
#include "shell/AlbumDefaultOptionsPage.h"

#include <vector>

#include "editing/RandomTransitionDlg.h"
#include "modules/data/AudioParams.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/effects/PanZoom.h"
#include "modules/files/Files.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/MessageBox.h"
#include "services/ARRegistry.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"

using options_logic::AlbumDefaults;
using options_logic::MusicVerdict;

namespace {

// Pairs of shown text and file pattern separated by bars; the two bars at the end close the list
// for CFileDialog.
constexpr char kMusicFilter[] =
    "Music Files(*.mp3;*.WMA;*.wav)|*.mp3;*.WMA;*.wav|\t\tMP3 (*.mp3)|*.mp3|Windows Media Audio(*.wma)|*.wma|"
    "Wave(*.wav)|*.wav||";
constexpr DWORD kFileNameBuffer = 1u << 20;  // a thousand long names
constexpr char kTooSmallFormat[] = "The file %s is corrupt or the size is too small.";
constexpr char kInvalidFileTitle[] = "Invalid File";

// Tells whether the file's status can be read and, when `size` is given, stores its length in
// bytes. On failure *size is left untouched, so OnAddMusic starts it at 0; FillMusicList passes
// null because it needs the existence alone.
bool MusicFileStatus(const CString& path, ULONGLONG* size) {
  CFileStatus status{};
  if (!Zorv_CFileGetStatus(path, status, 0)) return false;
  if (size != nullptr) *size = status.m_size;
  return true;
}

// Handles this thread's waiting messages, returning as soon as `event` is signalled.
void PumpUntilSignalled(HANDLE event) {
  // A zero timeout makes this a plain test, so an event that is already set ends the call before a
  // message is taken.
  while (WaitForSingleObject(event, 0) != WAIT_OBJECT_0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
      // Tested again after each message, since its handler may have taken long or waited for the
      // same event itself. Messages still queued at that point are left to the normal message
      // loop.
      if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return;
    }
    // Sleeps until the event, new input or 200 ms, whichever comes first, so the loop does not
    // spin on an empty queue.
    MsgWaitForMultipleObjects(1, &event, FALSE, 200, QS_ALLINPUT);
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CAlbumDefaultOptionsPage, CPropertyPage)
ON_BN_CLICKED(IDC_ALBUM_ADD_MUSIC, OnAddMusic)
ON_BN_CLICKED(IDC_ALBUM_REMOVE_MUSIC, OnRemoveMusic)
ON_BN_CLICKED(IDC_ALBUM_MOVE_UP, OnMoveUp)
ON_BN_CLICKED(IDC_ALBUM_MOVE_DOWN, OnMoveDown)
ON_BN_CLICKED(IDC_ALBUM_PLAY, OnPlay)
ON_BN_CLICKED(IDC_ALBUM_RESET, OnResetButton)
ON_BN_CLICKED(IDC_ALBUM_TRANSITION_SUBSET, OnTransitionSubset)
ON_BN_CLICKED(IDC_ALBUM_PAN_ZOOM, OnPanZoomClicked)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_MUSIC_PLAY_END, OnMusicPlayEnd)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CAlbumDefaultOptionsPage::CAlbumDefaultOptionsPage()
    : CPropertyPage(IDD_ALBUM_DEFAULT_OPTIONS),
      m_pColor(&m_colorButton.m_crColor),
      m_hStopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hDoneEvent(CreateEvent(nullptr, TRUE, TRUE, nullptr)) {}

CAlbumDefaultOptionsPage::~CAlbumDefaultOptionsPage() {
  // Has to come first, because a running player still works with the events closed below. The done
  // event is created set, so a page that never played passes straight through.
  StopAndWait();
  delete m_pPlayer;
  if (::IsWindow(m_colorButton.GetSafeHwnd())) m_colorButton.DestroyWindow();
  CloseHandle(m_hStopEvent);
  CloseHandle(m_hDoneEvent);
}

void CAlbumDefaultOptionsPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ALBUM_PHOTO_DURATION, m_editPhotoDuration);
  DDX_Control(pDX, IDC_ALBUM_PHOTO_SPIN, m_spinPhotoDuration);
  DDX_Control(pDX, IDC_ALBUM_TRANSITION_DURATION, m_editTransitionDuration);
  DDX_Control(pDX, IDC_ALBUM_TRANSITION_SPIN, m_spinTransitionDuration);
  DDX_Control(pDX, IDC_ALBUM_MUSIC_LIST, m_listMusic);
  DDX_Control(pDX, IDC_ALBUM_BACKGROUND_COLOR, m_colorButton);
  DDX_Check(pDX, IDC_ALBUM_FADE, m_values.bFade);
  DDX_Check(pDX, IDC_ALBUM_LOOP_AUDIO, m_values.bLoopAudio);
  DDX_Check(pDX, IDC_ALBUM_PAN_ZOOM, m_values.bPanZoom);
  // Typed durations are held to the spin ranges, so a typo cannot give every new album a
  // transition of minutes. A stored one shown and left alone stays, whatever it is.
  const bool reading = pDX->m_bSaveAndValidate != FALSE;
  // DDV_MinMaxInt has to follow the DDX_Text of its own edit, because a refused value puts the
  // focus on the edit exchanged last. The comparison with m_shown decides whether a value read
  // back is tested: if 500 was shown and left alone it is not, but 501 typed over it is.
  DDX_Text(pDX, IDC_ALBUM_TRANSITION_DURATION, m_values.nTransitionDuration);
  if (!reading || m_values.nTransitionDuration != m_shown.nTransitionDuration)
    DDV_MinMaxInt(pDX, m_values.nTransitionDuration, 0, options_logic::kTransitionDurationMax);
  DDX_Text(pDX, IDC_ALBUM_PHOTO_DURATION, m_values.nPhotoDuration);
  if (!reading || m_values.nPhotoDuration != m_shown.nPhotoDuration)
    DDV_MinMaxInt(pDX, m_values.nPhotoDuration, 0, options_logic::kPhotoDurationMax);
  DDX_Check(pDX, IDC_ALBUM_RANDOM_ORDER, m_values.bRandomOrder);
  DDX_Check(pDX, IDC_ALBUM_TOOLTIPS, m_values.bTooltips);
  DDX_Check(pDX, IDC_ALBUM_PAN_ZOOM_WHOLE_TIME, m_values.bPanZoomWholeTime);
}

void CAlbumDefaultOptionsPage::SetColumns() {
  struct Column {
    const char* title;
    int width;
    int format;
  };
  const Column columns[] = {
      {"Name", 100, LVCFMT_LEFT}, {"Length", 60, LVCFMT_RIGHT}, {"Path", 200, LVCFMT_LEFT}};
  for (int i = 0; i < 3; ++i) {
    const CString title = TranslateDictionaryWord(columns[i].title);
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = columns[i].format;
    column.cx = columns[i].width;
    column.pszText = const_cast<LPSTR>(title.GetString());
    // LVM_SETCOLUMN fails while the column does not exist. So the first run inserts the three
    // columns, and a run after a language change retitles them in place, which also puts their
    // widths back.
    if (m_listMusic.SendMessage(LVM_SETCOLUMN, i, reinterpret_cast<LPARAM>(&column)) == 0)
      m_listMusic.InsertColumn(i, &column);
  }
}

BOOL CAlbumDefaultOptionsPage::OnInitDialog() {
  // The base call attaches the control members through DoDataExchange, so it has to come before
  // the first use of the list and the spin buttons.
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_DEFAULT_OPTIONS);
  SetColumns();
  m_listMusic.SetExtendedStyle(m_listMusic.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_spinTransitionDuration.SendMessage(UDM_SETRANGE32, 0, options_logic::kTransitionDurationMax);
  m_spinPhotoDuration.SendMessage(UDM_SETRANGE32, 0, options_logic::kPhotoDurationMax);

  const CTransitionSettings& transition = GetAppSettings()->Transition;
  // A copy, so that adding, removing and moving entries leave the settings alone until OnOK.
  m_arrMusic.Copy(transition.BackgroundMusic);
  FillMusicList();
  ShowValues(options_logic::AlbumDefaultsFromSettings(transition));
  m_colorButton.SetColor(::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CAlbumDefaultOptionsPage::OnTransitionSubset() {
  // The subset for new albums is kept until the options are left with OK: Cancel stores nothing.
  CRandomTransitionDlg dialog(1, this);
  // A second visit starts from the subset chosen earlier in this run, which the settings do not
  // hold yet.
  if (m_bSubsetChosen) dialog.ShowSubset(m_arrSubset);
  if (dialog.DoModal() != IDOK) return;
  m_arrSubset.Copy(dialog.GetSubsetNames());
  m_bSubsetChosen = TRUE;
}

void CAlbumDefaultOptionsPage::ShowValues(const AlbumDefaults& values) {
  // Both are set together, so that DoDataExchange can tell a newly typed duration from one that
  // was merely shown.
  m_values = m_shown = values;
  *m_pColor = values.clrBackground;
  m_colorButton.Invalidate(TRUE);
  UpdateData(FALSE);
  // Setting a check box from code sends no BN_CLICKED, so the box that depends on it is enabled or
  // disabled by a direct call.
  OnPanZoomClicked();
}

void CAlbumDefaultOptionsPage::OnPanZoomClicked() {
  // How long pan and zoom lasts means something only while pan and zoom is applied.
  if (CWnd* wholeTime = GetDlgItem(IDC_ALBUM_PAN_ZOOM_WHOLE_TIME))
    wholeTime->EnableWindow(IsDlgButtonChecked(IDC_ALBUM_PAN_ZOOM) == BST_CHECKED);
}

void CAlbumDefaultOptionsPage::FillMusicList() {
  m_listMusic.DeleteAllItems();
  // Copied together with the filling of the rows, so row i and m_arrRowPaths[i] belong together
  // until the next refill. Removing and moving compare this path with m_arrMusic before they act
  // on a row.
  m_arrRowPaths.Copy(m_arrMusic);
  for (INT_PTR i = 0; i < m_arrMusic.GetSize(); ++i) {
    const CString& path = m_arrMusic[i];
    const options_logic::MusicRow row = options_logic::MusicRowOf(path);
    const int item = m_listMusic.InsertItem(static_cast<int>(i), row.name);
    // A file that is missing keeps its row; its duration is not asked for, and 0 is passed on
    // instead.
    const bool exists = MusicFileStatus(path, nullptr);
    m_listMusic.SetItemText(
        item, 1, options_logic::MusicLengthText(exists, exists ? CDVDProject::GetMusicDuration(path) : 0));
    m_listMusic.SetItemText(item, 2, row.folder);
  }
}

// A row outside the list, including the -1 that stands for no selection, gives an empty path.
CString CAlbumDefaultOptionsPage::GetItemPath(int nRow) const {
  return nRow >= 0 && nRow < m_arrRowPaths.GetSize() ? m_arrRowPaths[nRow] : CString();
}

int CAlbumDefaultOptionsPage::FirstSelectedRow() const {
  return m_listMusic.GetNextItem(-1, LVNI_SELECTED);
}

void CAlbumDefaultOptionsPage::SelectRow(int nRow) {
  // Item -1 addresses all rows at once, so the old selection is cleared even when nRow is out of
  // range, such as the -1 that OnAddMusic passes for an empty list.
  m_listMusic.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (nRow < 0 || nRow >= m_listMusic.GetItemCount()) return;
  m_listMusic.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_listMusic.EnsureVisible(nRow, FALSE);
}

void CAlbumDefaultOptionsPage::OnAddMusic() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                     kMusicFilter, this, GetOpenFileNameSize());
  // Gives the dialog 1,048,576 bytes for a multiple selection. The vector has to live until the
  // last GetNextPathName, which reads the names out of this buffer.
  std::vector<char> names(kFileNameBuffer, '\0');
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kFileNameBuffer;
  const CString lastFolder = ReadGeneralString("LastAudioPath");
  if (!lastFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = lastFolder;
  if (dialog.DoModal() != IDOK) {
    // DoModal gives a result other than IDOK for Cancel and for an error alike, so both come
    // through here.
    ExplainFileDialogEnd(this, kFileNameBuffer);
    return;
  }

  const CString chosen = dialog.GetPathName();
  if (!pictavo::path::SamePath(chosen.View(), lastFolder.View())) WriteGeneralString("LastAudioPath", chosen);

  bool first = true;
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) {
    const CString path = dialog.GetNextPathName(pos);
    ULONGLONG size = 0;
    const bool exists = MusicFileStatus(path, &size);
    const int seconds = exists ? CDVDProject::GetMusicDuration(path) : 0;
    // Inside this switch `continue` goes on to the next chosen file, while `break` leads to the
    // adding code below. A file that is too small is the one refusal shown to the user; the other
    // two are skipped silently.
    switch (options_logic::JudgeMusicFile(path, exists, size, seconds)) {
      case MusicVerdict::kTooSmall:
        ::MessageBox(m_hWnd, options_logic::TooSmallMessage(TranslateDictionaryFormat(kTooSmallFormat), path),
                     TranslateDictionaryWord(kInvalidFileTitle), MB_OK | MB_ICONEXCLAMATION);
        continue;
      case MusicVerdict::kMissing:
      case MusicVerdict::kZeroDuration:
        continue;
      case MusicVerdict::kAccept:
        break;
    }
    // The lone default entry gives way to the first accepted file and not earlier, so a choice
    // whose files are all refused leaves the list as it was. Starting from the default entry, two
    // accepted files give a list of two.
    if (first && options_logic::IsLoneDefaultMusic(m_arrMusic)) m_arrMusic.RemoveAll();
    first = false;
    m_arrMusic.Add(path);
  }
  FillMusicList();
  SelectRow(m_listMusic.GetItemCount() - 1);
}

void CAlbumDefaultOptionsPage::OnRemoveMusic() {
  if (FirstSelectedRow() < 0) {
    MessageBoxById(IDS_SELECT_MUSIC_FIRST, MB_OK);
    return;
  }
  std::vector<int> selected;
  // Walks the selection downwards through the list, so `selected` is in ascending order. A row
  // counts if its path still matches the entry at the same index of m_arrMusic.
  for (int row = FirstSelectedRow(); row >= 0; row = m_listMusic.GetNextItem(row, LVNI_SELECTED))
    if (row < m_arrMusic.GetSize() &&
        pictavo::path::SamePath(GetItemPath(row).View(), m_arrMusic[row].View()))
      selected.push_back(row);
  // Changes m_arrMusic itself and returns the row to select afterwards. The refill has to come
  // between the two, because it deletes the rows and their selection with them.
  const int next = options_logic::RemoveMusicRows(m_arrMusic, selected);
  FillMusicList();
  SelectRow(next);
}

void CAlbumDefaultOptionsPage::MoveSelected(int nDelta) {
  const int row = FirstSelectedRow();
  if (row < 0) {
    MessageBoxById(IDS_SELECT_MUSIC_FIRST, MB_OK);
    return;
  }
  if (row >= m_arrMusic.GetSize() ||
      !pictavo::path::SamePath(GetItemPath(row).View(), m_arrMusic[row].View()))
    return;
  const int moved = options_logic::MoveMusicEntry(m_arrMusic, row, nDelta);
  // A negative result means there is no new position to show, so the rows and the selection stay
  // as they are.
  if (moved < 0) return;
  FillMusicList();
  SelectRow(moved);
}

void CAlbumDefaultOptionsPage::OnMoveUp() {
  MoveSelected(-1);
}

void CAlbumDefaultOptionsPage::OnMoveDown() {
  MoveSelected(+1);
}

// One button starts and stops. With nothing selected a filled list plays from its first row, and a
// running playback can be stopped whatever the selection is.
void CAlbumDefaultOptionsPage::OnPlay() {
  if (!m_bPlaying && FirstSelectedRow() < 0) {
    if (m_listMusic.GetItemCount() == 0) {
      MessageBoxById(IDS_SELECT_MUSIC_FIRST, MB_OK);
      return;
    }
    SelectRow(0);
  }
  if (m_bPlaying)
    StopPlayback();
  else
    StartPlayback();
}

void CAlbumDefaultOptionsPage::StartPlayback() {
  const int row = FirstSelectedRow();
  if (row < 0) return;
  const CString path = GetItemPath(row);
  m_nPlayDuration = CDVDProject::GetMusicDuration(path);
  m_dwPlayStart = GetTickCount();
  SetDlgItemText(IDC_ALBUM_PLAY,
                 options_logic::PlayButtonText(LoadLangFormat(IDS_STOP_PLAYING), 0, m_nPlayDuration));
  SetTimer(kPlayTimer, 500, nullptr);
  if (m_pPlayer == nullptr) m_pPlayer = new CDSTLAudio;
  // Both events may still be set from an earlier stop, and the done event is also set from
  // construction. Left set, the first would tell the new playback to stop, and the second would
  // let StopAndWait return while the player is still running.
  ResetEvent(m_hStopEvent);
  ResetEvent(m_hDoneEvent);
  m_bPlaying = TRUE;
  m_arrPlaying.RemoveAll();
  m_arrPlaying.Add(path);
  _DSTLAUDIO_PLAY_FILES_PARAM param{};
  // Points at a member array, so the list lasts beyond this call.
  param.pFiles = &m_arrPlaying;
  param.hNotifyWnd = m_hWnd;
  param.hStopEvent = m_hStopEvent;
  param.hDoneEvent = m_hDoneEvent;
  m_pPlayer->StartPlay(&param);
}

void CAlbumDefaultOptionsPage::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kPlayTimer) return;
  // The unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFF00 and a
  // present 0x00000100 give 0x200, or 512 ms.
  SetDlgItemText(IDC_ALBUM_PLAY,
                 options_logic::PlayButtonText(LoadLangFormat(IDS_STOP_PLAYING),
                                               GetTickCount() - m_dwPlayStart, m_nPlayDuration));
}

void CAlbumDefaultOptionsPage::StopPlayback() {
  KillTimer(kPlayTimer);
  StopAndWait();
  // Set after the wait, because a timer message handled during it could still write the elapsed
  // time on the button.
  SetDlgItemText(IDC_ALBUM_PLAY, LoadLangString(IDS_PLAY));
  // Cleared last, so an end message handled during the wait still finds the flag set and runs this
  // method again inside the first call. Repeating the steps gives the same result.
  m_bPlaying = FALSE;
}

void CAlbumDefaultOptionsPage::StopAndWait() {
  SetEvent(m_hStopEvent);
  PumpUntilSignalled(m_hDoneEvent);
}

LRESULT CAlbumDefaultOptionsPage::OnMusicPlayEnd(WPARAM, LPARAM) {
  // A stop asked for meanwhile has already put the button back.
  if (m_bPlaying) StopPlayback();
  return 0;
}

void CAlbumDefaultOptionsPage::OnDestroy() {
  // The player was given m_hWnd to notify, so it has to finish while the window still exists. The
  // done event then stays set, and the destructor's own wait returns at once.
  StopAndWait();
  CPropertyPage::OnDestroy();
}

void CAlbumDefaultOptionsPage::OnOK() {
  UpdateData(TRUE);
  CTransitionSettings& transition = GetAppSettings()->Transition;
  AlbumDefaults values = m_values;
  // The colour is not part of the dialog data exchange, so it is fetched from the button.
  values.clrBackground = *m_pColor;
  options_logic::AlbumDefaultsToSettings(values, transition);
  // Reads the flag after the page's values have gone into the section, so that EnableBounce gets
  // the state about to be saved.
  CZoomPan::EnableBounce(transition.ContinueAfterPanZoom);
  transition.BackgroundMusic.Copy(m_arrMusic);
  // Without an accepted subset dialog in this run, the stored names and the flag stay untouched.
  // Otherwise the settings and CDVDImage are updated together, so the choice applies without a
  // restart.
  if (m_bSubsetChosen) {
    transition.TransitionName.Copy(m_arrSubset);
    transition.EmptySubsetIsValid = 1;
    CDVDImage::SetTransitionSubset(m_arrSubset);
    CDVDImage::SetEmptyTransitionSubsetIsValid(1);
  }
  // Comes last, when the values, the music and the subset are all in the section.
  transition.Save();
}

void CAlbumDefaultOptionsPage::OnReset() {
  // A default-constructed section supplies the values to go back to; ResetAlbumDefaults combines
  // them with the page's present ones.
  const CTransitionSettings defaults;
  AlbumDefaults values = m_values;
  values.clrBackground = *m_pColor;
  ShowValues(options_logic::ResetAlbumDefaults(values, options_logic::AlbumDefaultsFromSettings(defaults)));
}

void CAlbumDefaultOptionsPage::OnResetButton() {
  // Only the values the reset keeps are read, so a bad duration in an edit does not stand in the
  // way of putting the defaults back.
  m_values.bFade = IsDlgButtonChecked(IDC_ALBUM_FADE);
  m_values.bRandomOrder = IsDlgButtonChecked(IDC_ALBUM_RANDOM_ORDER);
  m_values.bTooltips = IsDlgButtonChecked(IDC_ALBUM_TOOLTIPS);
  OnReset();
}

LRESULT CAlbumDefaultOptionsPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_ALBUM_DEFAULT_OPTIONS);
  SetColumns();
  // Puts the playing time back on the button right after the translation instead of at the next
  // tick, up to 500 ms later.
  if (m_bPlaying) OnTimer(kPlayTimer);
  return 0;
}
