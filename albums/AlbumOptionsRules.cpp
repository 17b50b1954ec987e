/*
 * Formats lengths, screens typed durations and music files, and keeps a music list's start times
 * in step with its order. Nothing here holds state: results come back as values or through
 * reference parameters, and the list functions write straight into the entries the caller's list
 * points to. Both moves share one exchange of neighbours, which swaps the records' contents, so
 * the pointers keep their places in the list.
 */
#include "albums/AlbumOptionsRules.h"

#include <algorithm>
#include <string>

#include "services/OptionsPageLogic.h"
#include "services/SettingsSupport.h"
#include "services/SmallUtilities.h"

CString FormatAlbumLength(int nSeconds) {
  const int seconds = std::max(nSeconds, 0);
  CString text;
  text.Format("%01d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

CString FitToMusicNote(int nShowSeconds, int nMusicSeconds, CFormatText strLonger) {
  if (nShowSeconds <= nMusicSeconds) return CString();
  CString text;
  text.Format(strLonger, FormatAlbumLength(nShowSeconds).GetString(),
              FormatAlbumLength(nMusicSeconds).GetString(),
              FormatAlbumLength(nShowSeconds - nMusicSeconds).GetString());
  return text;
}

BOOL ApplyDurationRule(int& nTransition, int& nPhoto) {
  if (nTransition != 0 || nPhoto != 0) return FALSE;
  nPhoto = 1;
  return TRUE;
}

BOOL TypedDuration(const CString& strText, int nMax, int& nSeconds) {
  CString text = strText;
  text.Trim();
  if (text.IsEmpty()) return FALSE;
  int64_t value = 0;
  // Holding the value to nMax at each digit keeps a long run from overflowing: with nMax 30, "45"
  // goes 4, then min(45, 30) = 30. A sign or an inner blank is refused, and nSeconds is written
  // after the whole text has passed.
  for (const char c : text.View()) {
    if (c < '0' || c > '9') return FALSE;
    value = std::min<int64_t>(value * 10 + (c - '0'), nMax);
  }
  nSeconds = static_cast<int>(value);
  return TRUE;
}

BOOL IsMusicFileSizeAccepted(LPCTSTR lpszPath, uint64_t nBytes) {
  // The options dialog's music list takes files by the same rule.
  using namespace options_logic;
  return JudgeMusicFile(lpszPath != nullptr ? lpszPath : "", true, nBytes, 1) == MusicVerdict::kAccept;
}

CString MusicLengthText(const _AUDIO_SOURCE& entry) {
  CString text;
  text.Format("%d\" of %d\"", entry.GetClipLength() / 1000, std::max(entry.nSourceLength, 0) / 1000);
  return text;
}

CString MusicTimeText(const _AUDIO_SOURCE& entry) {
  CString start, end;
  // A negative start counts as 0, and the 64-bit sum keeps a late start plus its clip from
  // overflowing int.
  const int64_t from = std::max(entry.nStartPos, 0);
  FormatMilliseconds(static_cast<DWORD>(from), start);
  FormatMilliseconds(static_cast<DWORD>(from + entry.GetClipLength()), end);
  CString text;
  text.Format("%s - %s", start.GetString(), end.GetString());
  return text;
}

int MusicRowImage(const _AUDIO_SOURCE& entry, int64_t nSlideshowEndMs) {
  return entry.nStartPos < nSlideshowEndMs ? 2 : 0;
}

BOOL IsDefaultMusic(const _AUDIO_SOURCE& entry) {
  return settings::IsDefaultMusicPath(entry.strPathName);
}

namespace {

_AUDIO_SOURCE* EntryAt(CPtrList& list, int index) {
  if (index < 0) return nullptr;
  POSITION pos = list.FindIndex(index);
  return pos != nullptr ? static_cast<_AUDIO_SOURCE*>(list.GetAt(pos)) : nullptr;
}

// The earlier entry keeps its start; the later one starts where the new first one ends.
void ExchangeNeighbours(_AUDIO_SOURCE* first, _AUDIO_SOURCE* second) {
  // Saved first because the swap carries each record's own start along. Clips of 10000 at 0 and
  // 5000 at 10000 become 5000 at 0 and 10000 at 5000.
  const int start = first->nStartPos;
  std::swap(*first, *second);
  first->nStartPos = start;
  second->nStartPos = start + first->GetClipLength();
}

}  // namespace

void ShiftMusicAfter(CPtrList& list, int nIndex, int nDeltaMs) {
  int index = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++index) {
    auto* entry = static_cast<_AUDIO_SOURCE*>(list.GetNext(pos));
    // Null entries are skipped but still counted, so index stays the position in the list.
    if (index > nIndex && entry != nullptr)
      entry->nStartPos =
          static_cast<int>(std::clamp<int64_t>(int64_t{entry->nStartPos} + nDeltaMs, 0, INT32_MAX));
  }
}

BOOL MoveMusicEntryUp(CPtrList& list, int k) {
  _AUDIO_SOURCE* previous = EntryAt(list, k - 1);
  _AUDIO_SOURCE* selected = EntryAt(list, k);
  if (k <= 0 || previous == nullptr || selected == nullptr) return FALSE;
  ExchangeNeighbours(previous, selected);
  return TRUE;
}

BOOL MoveMusicEntryDown(CPtrList& list, int k) {
  _AUDIO_SOURCE* selected = EntryAt(list, k);
  _AUDIO_SOURCE* next = EntryAt(list, k + 1);
  if (k < 0 || selected == nullptr || next == nullptr) return FALSE;
  ExchangeNeighbours(selected, next);
  return TRUE;
}
