// The album options page's music list and music commands: the album's background music in play
// order, kept back to back when clips are removed, moved or trimmed.
#include <algorithm>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumOptionsRules.h"
#include "editing/RecordSoundDlg.h"
#include "editing/TLMusicTrack.h"
#include "editing/TimelineItems.h"
#include "editing/TimelineTracks.h"
#include "editing/TrimAudioDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Path.h"
#include "services/ARRegistry.h"
#include "services/EnvironmentChecks.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/OptionsPageLogic.h"
#include "services/ProcessObjects.h"
#include "services/SkinMain.h"
#include "services/UIHelpers.h"
#include "shell/PageEditorNew.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_PLAY = 5244;

}  // namespace

// AlbumOptionsOneDlg.cpp defines these three ids again with the same numbers, so a change here has
// to be made there too.
#define IDS_SELECT_ALBUM_FIRST 149
#define IDS_SELECT_MUSIC_FIRST 150
#define IDS_NO_CD_RIPPER 286

namespace {

constexpr char kProductName[] = "Talvane Pictavo";
constexpr char kTooSmallFormat[] = "The file %s is corrupt or the size is too small.";
constexpr char kInvalidFileTitle[] = "Invalid File";
constexpr char kMusicFilter[] =
    "Music Files(*.mp3;*.WMA;*.wav)|*.mp3;*.WMA;*.wav|\t\tMP3 (*.mp3)|*.mp3|Windows Media "
    "Audio(*.wma)|*.wma|Wave(*.wav)|*.wav||";
// Big enough for any selection: a long multiple selection is never refused for its size.
constexpr DWORD kFileNameBuffer = 1u << 20;

// Where the entry stands in the album's music list, -1 when it is not there.
int IndexOfEntry(const CPtrList& list, const _AUDIO_SOURCE* entry) {
  int index = 0;
  // GetNext moves pos on before the comparison, and index goes up only after a miss, so it names
  // the entry just compared. Entries are compared by address: the same file added twice gives two
  // entries with an index each.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++index)
    if (list.GetNext(pos) == entry) return index;
  return -1;
}

// The registry keeps its windows as bare pointers. The cast holds only for a slot that was filled
// with a CWnd, and an object whose window is gone counts as null.
CWnd* LiveSlot(void* slot) {
  auto* wnd = static_cast<CWnd*>(slot);
  return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

// RDW_UPDATENOW paints before the call returns, so the album list is up to date before the slower
// refilling of the music list starts.
void RedrawAlbumListNow() {
  if (CWnd* albums = LiveSlot(GetWindowRegistry()->m_pAlbumListBox))
    albums->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The end of the whole show in milliseconds: slides, credits and title in seconds, summed and
// multiplied by 1000. With 60, 5 and 5 it is 70000. The sum is taken in 64 bits, so long shows do
// not overflow an int.
int64_t SlideshowEndMs(const CDVDAlbumImage* album) {
  return 1000LL *
         (int64_t{album->Get_nSlideshowLen(-1)} + album->Get_nCreditDuration() + album->Get_nTitleDuration());
}

void Complain(CWnd* owner, UINT nStringId) {
  ::MessageBox(owner->GetSafeHwnd(), LoadLangString(nStringId), kProductName, MB_OK | MB_ICONINFORMATION);
}

// AddMusicPaths treats the outcomes differently: an unreadable file is passed over in silence, a
// too small one is named in a message box, and in both cases the files after it are still tried.
enum class SizeCheck { kAccepted, kUnreadable, kTooSmall };
SizeCheck CheckMusicFile(const CString& path) {
  CFileStatus status{};
  if (!Zorv_CFileGetStatus(path, status, 0)) return SizeCheck::kUnreadable;
  return IsMusicFileSizeAccepted(path, status.m_size) ? SizeCheck::kAccepted : SizeCheck::kTooSmall;
}

// The pair that the last selection of a music row came from, for every page of the process: the
// same entry selected again moves nothing.
struct {
  // Both pointers serve for comparison alone and are not followed, so they may outlast what they
  // point to.
  const CDVDAlbumImage* album = nullptr;
  const _AUDIO_SOURCE* entry = nullptr;
} g_lastMusicSelection;

}  // namespace

// --- the list ---

int AlbumOptionsOneDlg::GetSelectedMusicRow() const {
  // The search starts before row 0 and gives the first selected row, or -1 when none is selected
  // or the list has no window yet.
  return m_listMusic.GetSafeHwnd() != nullptr ? m_listMusic.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void AlbumOptionsOneDlg::SelectMusicRow(int nRow) {
  const int count = m_listMusic.GetItemCount();
  // An empty list must leave here: std::clamp with an upper bound of -1 under a lower bound of 0
  // is undefined.
  if (count == 0) return;
  // Callers may pass a row past either end. After the last of three rows is removed, the asked row
  // 2 becomes row 1 of the two that remain.
  nRow = std::clamp(nRow, 0, count - 1);
  // Clearing the old state first leaves a single selected row. It also makes the new row go from
  // unselected to selected even if it was selected before, which is the change OnMusicItemChanged
  // looks for.
  for (int i = 0; i < count; ++i) m_listMusic.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_listMusic.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_listMusic.EnsureVisible(nRow, FALSE);
}

// Returns 1 when the rows were filled from an album and 0 otherwise; RefreshAll loads the other
// settings only after a 1. A null album or one of another kind empties the list and shows a zero
// length.
int AlbumOptionsOneDlg::FillMusicList(CDVDAlbumImage* pAlbum) {
  if (m_listMusic.GetSafeHwnd() == nullptr) return 0;
  if (pAlbum == nullptr || !pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
    m_listMusic.DeleteAllItems();
    ShowAudioDuration(nullptr);
    return 0;
  }
  // Read before the rows go, because deleting them loses the selection.
  int remembered = GetSelectedMusicRow();
  m_listMusic.DeleteAllItems();
  const int64_t slideshowEnd = SlideshowEndMs(pAlbum);
  for (int i = 0; i < pAlbum->GetMusicCount(); ++i) {
    _AUDIO_SOURCE* entry = pAlbum->GetMusic(i);
    const options_logic::MusicRow parts = options_logic::MusicRowOf(entry->strPathName);
    const int row = m_listMusic.InsertItem(i, parts.name, MusicRowImage(*entry, slideshowEnd));
    m_listMusic.SetItemText(row, 3, parts.folder);
    // The row carries the address of the album's entry without owning it. The commands get their
    // entry from here, so rows must not outlive the entries and the list is refilled after
    // changes.
    m_listMusic.SetItemData(row, reinterpret_cast<DWORD_PTR>(entry));
    CFileStatus status{};
    // A file that cannot be read keeps its row, so that the user can see and remove it; its length
    // and time show as question marks.
    const bool readable = Zorv_CFileGetStatus(entry->strPathName, status, 0);
    m_listMusic.SetItemText(row, 1, readable ? MusicLengthText(*entry) : CString("???"));
    m_listMusic.SetItemText(row, 2, readable ? MusicTimeText(*entry) : CString("???"));
  }
  // With row 4 remembered and three rows left, row 2 is selected. A remembered -1 stays -1, and so
  // does any row when the album has no music, and nothing is selected.
  remembered = std::min(remembered, m_listMusic.GetItemCount() - 1);
  if (remembered >= 0) SelectMusicRow(remembered);
  ShowAudioDuration(pAlbum);
  return 1;
}

// The text goes into the member as well as the control, because a later UpdateData writes the
// member back to the box. Without an album the length is zero and the status bar is left alone.
int AlbumOptionsOneDlg::ShowAudioDuration(CDVDAlbumImage* pAlbum) {
  const int seconds = pAlbum != nullptr ? pAlbum->GetMusicTimeLen() : 0;
  m_strAudioDuration = FormatAlbumLength(seconds);
  if (GetSafeHwnd() != nullptr) SetDlgItemText(IDC_OPTIONS_MUSIC_LENGTH, m_strAudioDuration);
  if (pAlbum != nullptr) PostStatusBarUpdate();
  return seconds;
}

// The cheap path for when only the show's length changed: the row pictures depend on where the
// show ends, so they are worked out again while texts, entries and selection stay.
void AlbumOptionsOneDlg::UpdateMusicIcons(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr || m_listMusic.GetSafeHwnd() == nullptr) return;
  const int64_t slideshowEnd = SlideshowEndMs(pAlbum);
  for (int row = 0; row < m_listMusic.GetItemCount(); ++row) {
    const auto* entry = reinterpret_cast<const _AUDIO_SOURCE*>(m_listMusic.GetItemData(row));
    if (entry == nullptr) continue;
    LVITEM item{};
    // With LVIF_IMAGE alone in the mask, SetItem leaves the row's text and its entry pointer
    // untouched.
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = MusicRowImage(*entry, slideshowEnd);
    m_listMusic.SetItem(&item);
  }
}

// --- adding ---

int AlbumOptionsOneDlg::AddMusicCommand() {
  AddMusicFiles();
  return 1;
}

// Gives the number of files added and refreshes nothing: the callers follow up with
// AfterMusicAdded. bReplaceDefault is set for files picked in the dialog, and clear for recorded
// ones and those posted by a message.
int AlbumOptionsOneDlg::AddMusicPaths(const std::vector<CString>& paths, BOOL bReplaceDefault) {
  if (m_pAlbum == nullptr) return 0;
  int added = 0;
  for (const CString& path : paths) {
    switch (CheckMusicFile(path)) {
      case SizeCheck::kUnreadable:
        // Inside the switch, continue goes on to the next path, while the break of the accepted
        // case only leaves the switch and falls through to the adding below.
        continue;
      case SizeCheck::kTooSmall:
        ::MessageBox(m_hWnd, options_logic::TooSmallMessage(TranslateDictionaryFormat(kTooSmallFormat), path),
                     TranslateDictionaryWord(kInvalidFileTitle), MB_OK | MB_ICONEXCLAMATION);
        continue;
      case SizeCheck::kAccepted:
        break;
    }
    // The first file the user adds replaces the default music a new album starts with.
    if (bReplaceDefault && added == 0 && m_pAlbum->GetMusicCount() == 1 &&
        IsDefaultMusic(*m_pAlbum->GetMusic(0)))
      m_pAlbum->RemoveBackgroundMusic(m_pAlbum->GetMusic(0));
    if (m_pAlbum->AddBackgroundMusic(path)) {
      ++added;
    } else if (bReplaceDefault &&
               CString(std::string(pictavo::path::Extension(path.View())).c_str()).CompareNoCase(".wma") ==
                   0) {
      // Reached when the album refused a picked file with the .wma extension in either case; the
      // missing player is then the likely cause.
      WarnIfMediaPlayerMissing();
    }
  }
  return added;
}

// Also runs when nothing was added. Without an album, as RecordMusic can call it, the list is
// emptied, SelectMusicRow returns at zero rows and the length shows zero. The list has to be
// filled before its last row, the newest music, can be selected.
void AlbumOptionsOneDlg::AfterMusicAdded() {
  RedrawAlbumListNow();
  FillMusicList(m_pAlbum);
  SelectMusicRow(m_listMusic.GetItemCount() - 1);
  ShowSlideshowLength(m_pAlbum);
  // Also for a file another window posted: the timeline shows every change of the list.
  PostToTimeline(WM_TIMELINE_REBUILD_MUSIC);
}

void AlbumOptionsOneDlg::AddMusicFiles() {
  if (m_pAlbum == nullptr) {
    Complain(this, IDS_SELECT_ALBUM_FIRST);
    return;
  }
  const CString lastPath = ReadGeneralString("LastAudioPath");
  CFileDialog dialog(TRUE, nullptr, nullptr,
                     OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kMusicFilter,
                     this);
  // The buffer starts zeroed, so the dialog opens without a file name. It has to live until the
  // last GetNextPathName, because the dialog object reads the chosen names out of it.
  std::vector<char> names(kFileNameBuffer, '\0');
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kFileNameBuffer;
  if (!lastPath.IsEmpty()) dialog.m_ofn.lpstrInitialDir = lastPath;
  if (dialog.DoModal() != IDOK) {
    // Anything but IDOK comes here, a plain cancel as well as a dialog that failed, and the helper
    // is given the buffer size to tell them apart.
    ExplainFileDialogEnd(this, kFileNameBuffer);
    return;
  }
  const CString chosen = dialog.GetPathName();
  if (!pictavo::path::SamePath(chosen.View(), lastPath.View())) WriteGeneralString("LastAudioPath", chosen);
  std::vector<CString> paths;
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
    paths.push_back(dialog.GetNextPathName(pos));
  AddMusicPaths(paths, TRUE);
  AfterMusicAdded();
}

// The sender passes a char array made with new[] and gives up ownership. It is copied and freed
// before the album is checked, so the early return does not leak it.
LRESULT AlbumOptionsOneDlg::OnAddMusicFile(WPARAM wParam, LPARAM) {
  auto* buffer = reinterpret_cast<char*>(wParam);
  const CString path = buffer != nullptr ? buffer : "";
  delete[] buffer;
  if (m_pAlbum == nullptr) {
    Complain(this, IDS_SELECT_ALBUM_FIRST);
    return -1;
  }
  AddMusicPaths({path}, FALSE);
  AfterMusicAdded();
  return 0;
}

void AlbumOptionsOneDlg::RecordMusic() {
  CRecordSoundDlg dialog(this);
  // The dialog's result is not looked at: what counts is whether it holds recordings when it
  // closes.
  dialog.DoModal();
  if (dialog.m_arrRecorded.GetSize() == 0) return;
  if (m_pAlbum != nullptr) {
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < dialog.m_arrRecorded.GetSize(); ++i)
      if (!dialog.m_arrRecorded[i].IsEmpty()) paths.push_back(dialog.m_arrRecorded[i]);
    AddMusicPaths(paths, FALSE);
  }
  AfterMusicAdded();
}

// --- changing the list ---

_AUDIO_SOURCE* AlbumOptionsOneDlg::SelectedEntryOrComplain(int* pRow) {
  // Asks for a row first and for an album second, with a message for whichever is missing. pRow is
  // written only on success, so callers keep their -1 otherwise.
  const int row = GetSelectedMusicRow();
  if (row < 0) {
    Complain(this, IDS_SELECT_MUSIC_FIRST);
    return nullptr;
  }
  if (m_pAlbum == nullptr) {
    Complain(this, IDS_SELECT_ALBUM_FIRST);
    return nullptr;
  }
  if (pRow != nullptr) *pRow = row;
  return reinterpret_cast<_AUDIO_SOURCE*>(m_listMusic.GetItemData(row));
}

void AlbumOptionsOneDlg::RemoveSelectedMusic() {
  // The first selected row is kept so that, after the removal, the selection lands on the row that
  // moved into its place.
  int first = -1;
  if (SelectedEntryOrComplain(&first) == nullptr) return;
  int removed = 0;
  // Rows move up with each deletion, so the search for a selected row starts over each time until
  // none is left.
  for (int row = GetSelectedMusicRow(); row >= 0; row = GetSelectedMusicRow()) {
    auto* entry = reinterpret_cast<_AUDIO_SOURCE*>(m_listMusic.GetItemData(row));
    const int index = IndexOfEntry(m_pAlbum->m_listAudio, entry);
    // An entry the album does not hold ends the loop; its row would stay selected and be found
    // again without end.
    if (entry == nullptr || index < 0) break;
    // The later clips are moved up by the removed clip's length, while the entry can still be read
    // and its index still stands: a clip of length 30 shifts them by -30.
    ShiftMusicAfter(m_pAlbum->m_listAudio, index, -entry->GetClipLength());
    // The row goes before the entry, so no row points to an entry the album has let go.
    m_listMusic.DeleteItem(row);
    if (!m_pAlbum->RemoveBackgroundMusic(entry)) break;
    ++removed;
  }
  if (removed == 0) return;
  // Selected before the refill, because FillMusicList remembers the selection it finds and puts it
  // back.
  SelectMusicRow(first);
  RedrawAlbumListNow();
  ShowAudioDuration(m_pAlbum);
  FillMusicList(m_pAlbum);
  PostToTimeline(WM_TIMELINE_REBUILD_MUSIC);
}

void AlbumOptionsOneDlg::MoveMusicUp() {
  int row = -1;
  if (SelectedEntryOrComplain(&row) == nullptr) return;
  // The row doubles as the index in the album's list, which holds because FillMusicList inserts
  // the rows in that order. When no move was made, the album is not marked changed.
  if (!MoveMusicEntryUp(m_pAlbum->m_listAudio, row)) return;
  m_pAlbum->Put_bDirty(TRUE);
  FillMusicList(m_pAlbum);
  SelectMusicRow(row - 1);
  // The clips keep their entries, whose contents were exchanged: the track lays them out anew.
  PostToTimeline(WM_TIMELINE_REBUILD_MUSIC);
}

void AlbumOptionsOneDlg::MoveMusicDown() {
  int row = -1;
  if (SelectedEntryOrComplain(&row) == nullptr) return;
  if (!MoveMusicEntryDown(m_pAlbum->m_listAudio, row)) return;
  m_pAlbum->Put_bDirty(TRUE);
  FillMusicList(m_pAlbum);
  // The refill put the selection back on the old row number, so it is moved on to follow the clip.
  SelectMusicRow(row + 1);
  // The clips keep their entries, whose contents were exchanged: the track lays them out anew.
  PostToTimeline(WM_TIMELINE_REBUILD_MUSIC);
}

void AlbumOptionsOneDlg::ShiftMusic(int nSeconds) {
  int row = -1;
  _AUDIO_SOURCE* entry = SelectedEntryOrComplain(&row);
  if (entry == nullptr) return;
  // The track does the moving. Without a timeline window the clip stays where it is, and the list
  // is merely filled again.
  CTimelineCtrl* timeline = Timeline();
  if (CTLMusicTrack* track = timeline != nullptr ? timeline->GetMusicTrack() : nullptr)
    track->NudgeClip(entry, nSeconds);
  FillMusicList(m_pAlbum);
  SelectMusicRow(row);
}

void AlbumOptionsOneDlg::EditMusic(int nMode) {
  int row = -1;
  _AUDIO_SOURCE* entry = SelectedEntryOrComplain(&row);
  if (entry == nullptr) return;
  // A clip whose file length is unknown would be cut by a zero length: say so and leave it.
  if (entry->nSourceLength <= 0 || entry->GetClipLength() <= 0) {
    ::MessageBox(m_hWnd,
                 options_logic::TooSmallMessage(TranslateDictionaryFormat(kTooSmallFormat), entry->strPathName),
                 TranslateDictionaryWord(kInvalidFileTitle), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The dialog edits the entry in place, so a copy is needed to see afterwards what changed.
  const _AUDIO_SOURCE before = *entry;
  CTrimAudioDlg dialog(entry, nMode == 1, this);
  if (dialog.DoModal() != IDOK) return;
  SelectMusicRow(row);
  // OK without a change ends here, and the album is not marked changed for nothing.
  if (pictavo::path::SamePath(before.strPathName.View(), entry->strPathName.View()) &&
      before.nSourceLength == entry->nSourceLength && before.nTrimStart == entry->nTrimStart &&
      before.nTrimEnd == entry->nTrimEnd && before.nStartPos == entry->nStartPos)
    return;
  // Later clips follow the difference in length: a clip cut from 40 to 25 moves them by -15, one
  // lengthened from 25 to 40 by 15.
  ShiftMusicAfter(m_pAlbum->m_listAudio, IndexOfEntry(m_pAlbum->m_listAudio, entry),
                  entry->GetClipLength() - before.GetClipLength());
  FillMusicList(m_pAlbum);
  PostToTimeline(WM_TIMELINE_REBUILD_MUSIC);
  m_pAlbum->Put_bDirty(TRUE);
}

void AlbumOptionsOneDlg::OnMusicItemChanged(const NMLISTVIEW* pNotify) {
  if (pNotify == nullptr || pNotify->iItem < 0 || pNotify->iItem >= m_listMusic.GetItemCount()) return;
  // The list also reports lost selections and focus changes; just the step from unselected to
  // selected counts.
  if ((pNotify->uNewState & LVIS_SELECTED) == 0 || (pNotify->uOldState & LVIS_SELECTED) != 0) return;
  if (m_pAlbum == nullptr) return;
  const auto* entry = reinterpret_cast<const _AUDIO_SOURCE*>(m_listMusic.GetItemData(pNotify->iItem));
  if (g_lastMusicSelection.album == m_pAlbum && g_lastMusicSelection.entry == entry) return;
  g_lastMusicSelection = {m_pAlbum, entry};
  // A selection that the timeline asked for must not scroll the timeline in return. The flag holds
  // for one selection and is cleared below.
  if (!m_bSelectionFromTimeline) {
    if (CDVDImage* slide = m_pAlbum->GetDVDImageForAudio(entry)) {
      m_pAlbum->m_pCurImage = slide;
      if (CTimelineCtrl* timeline = Timeline()) timeline->ScrollToCurrentImage(m_pAlbum);
    }
  }
  m_bSelectionFromTimeline = FALSE;
}

void AlbumOptionsOneDlg::ShowMusicMoreMenu() {
  auto* organize = static_cast<CPageEditorNew*>(GetWindowRegistry()->m_pPageEditorNew);
  if (organize == nullptr || m_pMusicBar == nullptr || m_pMusicBar->GetSafeHwnd() == nullptr) return;
  CMenu* popup = organize->GetPopupEditorTmMore();
  if (popup == nullptr) return;
  CRect bar;
  m_pMusicBar->GetWindowRect(&bar);
  // The menu opens at a fixed offset from the bar's corner in screen coordinates: with the bar at
  // 100, 50 it opens at 670, 78. Its commands come to this page's OnCommand.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, bar.left + 570, bar.top + 28, this);
}

LRESULT AlbumOptionsOneDlg::OnMusicBar(WPARAM wParam, LPARAM) {
  // The numbers are the bar's button positions. OnCommand calls this with the same numbers for
  // menu items and hidden buttons, so a button moved on the bar needs its number changed there
  // too.
  switch (wParam) {
    case 0:
      AddMusicFiles();
      break;
    case 1:
      RemoveSelectedMusic();
      break;
    case 2:
      MoveMusicUp();
      break;
    case 3:
      MoveMusicDown();
      break;
    case 4:
      TrimSelectedMusic();
      break;
    case 5:
      PlaySelectedMusic();
      break;
    case 6:
      ShiftMusicEarlier();
      break;
    case 7:
      ShiftMusicLater();
      break;
    case 8: {
      CString text;
      text.Format(LoadLangFormat(IDS_NO_CD_RIPPER), kProductName);
      ::MessageBox(m_hWnd, text, kProductName, MB_OK | MB_ICONINFORMATION);
      break;
    }
    case 9:
      RecordMusic();
      break;
    case 10:
      ShowMusicMoreMenu();
      break;
    default:
      break;
  }
  return 1;
}

// --- messages of the timeline ---

LRESULT AlbumOptionsOneDlg::OnTakeMusicClipOrder(WPARAM, LPARAM) {
  // The same message runs both ways: the page posts it to the timeline after changing the list,
  // and here it comes to the page after clips were reordered on the track.
  CTimelineCtrl* timeline = Timeline();
  CTLMusicTrack* track = timeline != nullptr ? timeline->GetMusicTrack() : nullptr;
  if (m_pAlbum != nullptr && track != nullptr) {
    // The track's clips are the album's entries; only their order is taken, and only when the
    // track holds exactly the album's entries.
    CPtrList order;
    track->GetClipEntries(order);
    // Equal counts, and each clip found among the album's entries, are required before the list is
    // emptied, since an entry missing from the track would be lost from the album.
    bool same = order.GetCount() == m_pAlbum->m_listAudio.GetCount();
    for (POSITION pos = order.GetHeadPosition(); same && pos != nullptr;)
      same = IndexOfEntry(m_pAlbum->m_listAudio, static_cast<_AUDIO_SOURCE*>(order.GetNext(pos))) >= 0;
    if (same) {
      // RemoveAll drops the pointers without deleting the entries, and the same entries go back in
      // the track's order.
      m_pAlbum->m_listAudio.RemoveAll();
      for (POSITION pos = order.GetHeadPosition(); pos != nullptr;)
        m_pAlbum->m_listAudio.AddTail(order.GetNext(pos));
      m_pAlbum->Put_bDirty(TRUE);
    }
  }
  // Filled even when the order was refused, so the list shows what the album really holds.
  FillMusicList(m_pAlbum);
  return 0;
}

LRESULT AlbumOptionsOneDlg::OnTimelineSelectClip(WPARAM wParam, LPARAM lParam) {
  const int row = static_cast<int>(wParam);
  if (row >= 0 && row < m_listMusic.GetItemCount()) {
    // Set before the row is selected, because the list sends its change notification during
    // SelectMusicRow, and OnMusicItemChanged reads the flag there.
    m_bSelectionFromTimeline = lParam != 0;
    SelectMusicRow(row);
  }
  return 0;
}

LRESULT AlbumOptionsOneDlg::OnTimelineEditClip(WPARAM, LPARAM) {
  TrimSelectedMusic();
  return 0;
}

LRESULT AlbumOptionsOneDlg::OnAudioPreviewDone(WPARAM, LPARAM) {
  SetDlgItemText(1115, LoadLangString(IDS_PLAY, "Play"));
  // Button 5 is the play button that OnMusicBar handles under the same number.
  if (m_pMusicBar != nullptr && m_pMusicBar->GetSafeHwnd() != nullptr) m_pMusicBar->EnableButton(5);
  return 0;
}
