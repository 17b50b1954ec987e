/*
 * Converts between stored settings, project options and the plain structs that the option pages
 * edit, and holds the rules for the music list. Values travel from a record into a page struct,
 * are edited there, and go back either whole (the ToSettings functions) or field by field against
 * what was first shown (the merge functions). The functions keep no state: results come back by
 * value or through the reference passed in, so a caller must hold on to the `shown` values itself.
 */
#include "services/OptionsPageLogic.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/kernel/Path.h"
#include "platform/kernel/Unicode.h"
#include "services/GeneralSettings.h"
#include "services/ProcessObjects.h"
#include "services/SettingsSupport.h"
#include "services/TransitionSettings.h"

namespace options_logic {

TvOptions TvFromSettings(const CGeneralSettings& general) {
  // The values are matched to the struct's members by position, so their order here must follow
  // the declaration; TvFromProject relies on the same order.
  return TvOptions{general.PAL,        general.CropEnable, general.CropRatio,
                   general.Correction, general.AntiFlick,  general.PhotoScaleMode};
}

void TvToSettings(const TvOptions& tv, CGeneralSettings& general) {
  general.PAL = tv.nTVSystem;
  general.CropEnable = tv.bCropEnable;
  general.CropRatio = tv.nCropRatio;
  general.Correction = tv.nAspectCorrection;
  general.AntiFlick = tv.bAntiFlicker;
  general.PhotoScaleMode = tv.nPhotoScaleMode;
}

TvOptions TvFromProject(const _PROJECT_OPTIONS_DATA& options) {
  return TvOptions{options.nTVSystem,         options.bCropEnable,  options.nCropRatio,
                   options.nAspectCorrection, options.bAntiFlicker, options.nPhotoScaleMode};
}

int PlaybackIndex(int stored) {
  return stored % 4;  // C++ keeps the dividend's sign, as the page expects
}

CString MegabytesText(ULONGLONG bytes) {
  constexpr const char* kGroupMark = "\xE2\x80\xAF";  // U+202F narrow no-break space
  // Division rounds down, so anything below one full megabyte reads "0".
  std::string digits = std::to_string(bytes / 1024 / 1024);
  // Marks go in from the right, so an insertion never shifts the positions still to come: 1234567
  // takes one at 4, then at 1. The size becomes a signed int before 3 is taken off; unsigned, a
  // one-digit number would wrap to a huge position.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), kGroupMark);
  return CString(digits.c_str());
}

namespace {

template <class T>
void TakeChanged(T& target, const T& shown, const T& now) {
  // The comparison is with what the page showed, not with the target. With shown 0, now 0 and a
  // target of 1, the target stays 1.
  if (now != shown) target = now;
}

}  // namespace

_PROJECT_OPTIONS_DATA MergeIntoProject(const _PROJECT_OPTIONS_DATA& current, const GeneralPageValues& shown,
                                       const GeneralPageValues& now) {
  // Starting from a full copy carries through the fields that are not merged below,
  // nPhotoScaleMode among them.
  _PROJECT_OPTIONS_DATA merged = current;
  TakeChanged(merged.nTVSystem, shown.tv.nTVSystem, now.tv.nTVSystem);
  TakeChanged(merged.bCropEnable, shown.tv.bCropEnable, now.tv.bCropEnable);
  TakeChanged(merged.nCropRatio, shown.tv.nCropRatio, now.tv.nCropRatio);
  TakeChanged(merged.nAspectCorrection, shown.tv.nAspectCorrection, now.tv.nAspectCorrection);
  TakeChanged(merged.bAntiFlicker, shown.tv.bAntiFlicker, now.tv.bAntiFlicker);
  TakeChanged(merged.bUseDVDMenu, shown.bUseDVDMenu, now.bUseDVDMenu);
  TakeChanged(merged.nPlaybackMode, shown.nPlaybackMode, now.nPlaybackMode);
  TakeChanged(merged.bPlaySlideshowAfterMenu, shown.bPlaySlideshowAfterMenu, now.bPlaySlideshowAfterMenu);
  return merged;
}

TvOptions MergeTvChanges(const TvOptions& base, const TvOptions& shown, const TvOptions& now) {
  TvOptions merged = base;
  TakeChanged(merged.nTVSystem, shown.nTVSystem, now.nTVSystem);
  TakeChanged(merged.bCropEnable, shown.bCropEnable, now.bCropEnable);
  TakeChanged(merged.nCropRatio, shown.nCropRatio, now.nCropRatio);
  TakeChanged(merged.nAspectCorrection, shown.nAspectCorrection, now.nAspectCorrection);
  TakeChanged(merged.bAntiFlicker, shown.bAntiFlicker, now.bAntiFlicker);
  // Unlike MergeIntoProject, this merge does take the photo scale.
  TakeChanged(merged.nPhotoScaleMode, shown.nPhotoScaleMode, now.nPhotoScaleMode);
  return merged;
}

AlbumDefaults AlbumDefaultsFromSettings(const CTransitionSettings& transition) {
  AlbumDefaults page;
  page.bFade = transition.MusicFadeInOut;
  // The flag is the inverse of the stored number, and any nonzero type shows as unticked.
  // AlbumDefaultsToSettings writes back only 0 or 1, so a stored 2 becomes 1 after a round trip.
  page.bLoopAudio = transition.DurationType == 0 ? 1 : 0;
  page.bPanZoom = transition.AutoPanZoom;
  page.nTransitionDuration = static_cast<int>(transition.DurationOne);
  page.nPhotoDuration = static_cast<int>(transition.DurationTwo);
  page.bRandomOrder = transition.MusicRandOrder;
  page.bTooltips = transition.ShowTooltips;
  page.bPanZoomWholeTime = transition.ContinueAfterPanZoom;
  page.clrBackground = transition.BackgroundColor;
  return page;
}

void AlbumDefaultsToSettings(const AlbumDefaults& page, CTransitionSettings& transition) {
  transition.AutoPanZoom = page.bPanZoom;
  transition.MusicFadeInOut = page.bFade;
  transition.DurationOne = static_cast<DWORD>(page.nTransitionDuration);
  transition.DurationTwo = static_cast<DWORD>(page.nPhotoDuration);
  transition.BackgroundColor = page.clrBackground;
  transition.DurationType = page.bLoopAudio ? 0 : 1;
  transition.MusicRandOrder = page.bRandomOrder;
  transition.ShowTooltips = page.bTooltips;
  transition.ContinueAfterPanZoom = page.bPanZoomWholeTime;
}

AlbumDefaults ResetAlbumDefaults(const AlbumDefaults& page, const AlbumDefaults& defaults) {
  // Fields not assigned below keep what the page holds now, including edits not yet stored.
  AlbumDefaults reset = page;
  reset.nTransitionDuration = defaults.nTransitionDuration;
  reset.nPhotoDuration = defaults.nPhotoDuration;
  reset.clrBackground = defaults.clrBackground;
  reset.bLoopAudio = defaults.bLoopAudio;
  reset.bPanZoom = defaults.bPanZoom;
  reset.bPanZoomWholeTime = defaults.bPanZoomWholeTime;
  return reset;
}

bool TransitionDurationInRange(int seconds) {
  // Both ends are allowed, so 0 seconds is a valid duration.
  return seconds >= 0 && seconds <= kTransitionDurationMax;
}

bool PhotoDurationInRange(int seconds) {
  return seconds >= 0 && seconds <= kPhotoDurationMax;
}

MusicRow MusicRowOf(const CString& path) {
  const std::string_view whole = path.View();
  const size_t slash = whole.rfind('/');
  if (slash == std::string_view::npos)
    return MusicRow{CString(pictavo::path::FileName(whole)), CString(pictavo::path::Folder(whole))};
  // A slash at position 0 is kept as the folder; cutting before it would give "", the same as for
  // a bare file name.
  const std::string_view folder = slash == 0 ? whole.substr(0, 1) : whole.substr(0, slash);
  return MusicRow{CString(whole.substr(slash + 1)), CString(folder)};
}

CString MusicLengthText(bool exists, int seconds) {
  if (!exists) return "???";
  CString text;
  text.Format("%ds", seconds);
  return text;
}

MusicVerdict JudgeMusicFile(const CString& path, bool exists, ULONGLONG sizeBytes, int durationSeconds) {
  // The order decides the verdict: a file that is both too small and of zero length is reported as
  // too small, not skipped silently.
  if (!exists) return MusicVerdict::kMissing;
  const bool wave = pictavo::unicode::EqualsNoCase(pictavo::path::Extension(path.View()), ".wav");
  // The limit itself still counts as too small: a ".WAV" of 307200 bytes is refused and one of
  // 307201 goes on to the duration test.
  if (sizeBytes <= (wave ? 307200u : 30720u)) return MusicVerdict::kTooSmall;
  if (durationSeconds == 0) return MusicVerdict::kZeroDuration;
  return MusicVerdict::kAccept;
}

CString TooSmallMessage(CFormatText format, const CString& path) {
  CString message;
  message.Format(format, path.GetString());
  return message;
}

bool IsLoneDefaultMusic(const CStringArray& list) {
  // The size test comes first so that entry 0 is not read from an empty list.
  return list.GetSize() == 1 && settings::IsDefaultMusicPath(list[0]);
}

int RemoveMusicRows(CStringArray& list, const std::vector<int>& selected) {
  // Rows and entries are one to one; each removal moves the later selected rows up by one.
  int lastRemoved = -1;
  int removed = 0;
  for (int row : selected) {
    // Rows are numbered as before the first removal. With a, b, c, d, e and rows 1 and 3 selected,
    // b goes at index 1, then d at 3 - 1 = 2, leaving a, c, e.
    const int index = row - removed;
    // A skipped row does not count as removed, so the shift for the rows after it stays right.
    if (index < 0 || index >= list.GetSize()) continue;
    list.RemoveAt(index);
    lastRemoved = index;
    ++removed;
  }
  // The result is -1 both when the list has become empty and when nothing was removed.
  if (lastRemoved < 0 || list.GetSize() == 0) return list.GetSize() == 0 ? -1 : lastRemoved;
  // Removing row 2 of three leaves two entries, so the selection falls back to row 1.
  return std::min<int>(lastRemoved, static_cast<int>(list.GetSize()) - 1);
}

int MoveMusicEntry(CStringArray& list, int index, int delta) {
  const int target = index + delta;
  if (index < 0 || index >= list.GetSize() || target < 0 || target >= list.GetSize()) return -1;
  // The entry is copied first because RemoveAt takes it out of the list.
  const CString entry = list[index];
  list.RemoveAt(index);
  // The target needs no correction after the removal: moving a down in a, b, c leaves b, c, and
  // inserting at 1 gives b, a, c. A move to the last row inserts at the list's end.
  list.InsertAt(target, entry);
  return target;
}

CString PlayButtonText(CFormatText format, DWORD elapsedMs, int durationSeconds) {
  CString text;
  // Minutes are not carried into hours: 3661000 ms gives 61 and 1. The casts supply the int that
  // %d reads, since DWORD is unsigned.
  text.Format(format, static_cast<int>(elapsedMs / 60000), static_cast<int>((elapsedMs / 1000) % 60),
              durationSeconds / 60, durationSeconds % 60);
  return text;
}

}  // namespace options_logic
