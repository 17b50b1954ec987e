// The arithmetic and texts of the disc option pages and the small disc dialogs, kept apart from
// the windows: speed lists, copies, the file-system block's cuts and comparison, the extra-files
// rules and the erase dialog's elapsed time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modules/data/ProjectOptions.h"
#include "platform/base/Array.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace disc_rules {

// The recorder page's speed list for the project's disc format: VCD (1) and SVCD (2) get the CD
// list (default "Max. Speed", index 0), any other format the DVD list (default
// "2(2.4)x (2770/3324 kb/s)", index 1). The texts are fixed and not translated.
struct SpeedList {
  const char* const* entries;
  int count;
  int defaultIndex;
};
SpeedList SpeedListFor(int nDiscFormat);
// The entry a speed list shows for a stored index: the index while the list has it, else the
// list's default (DVD: 3 -> 3, 7 -> 1, -1 -> 1; CD: 6 -> 6, 7 -> 0).
inline int SpeedIndexToShow(const SpeedList& list, int nStored) {
  return nStored >= 0 && nStored < list.count ? nStored : list.defaultIndex;
}
inline bool IsCDFormat(int nDiscFormat) {
  return nDiscFormat == 1 || nDiscFormat == 2;
}

// The copies box's top, as its spin button gives it.
inline constexpr int kMaxCopies = 100;
// Copies as stored, held to 1..kMaxCopies (3 -> 3, 0 -> 1, -3 -> 1, 500 -> 100).
inline int CopiesToStore(int nCopies) {
  return nCopies <= 0 ? 1 : nCopies > kMaxCopies ? kMaxCopies : nCopies;
}
// The options' write flag shown by the radios: 0 is "Simulate Burning", anything else "Write Disc".
inline bool ShowsSimulate(int nSimulateWriting) {
  return nSimulateWriting == 0;
}
// The write flag the checks read: 0 and 2 mean simulation.
inline bool IsSimulation(int nSimulateWriting) {
  return nSimulateWriting == 0 || nSimulateWriting == 2;
}

// Edit limits of the file-system page, in bytes of the disc's volume fields.
inline constexpr int kVolumeLabelChars = 32;
inline constexpr int kPublisherChars = 128;
inline constexpr int kCopyrightChars = 37;

// The text of a fixed field (NUL-terminated or not) cut to `limit` bytes, never inside a UTF-8
// character: ("HOLIDAY", 32) -> "HOLIDAY"; 40 letters, 32 -> the first 32.
CString CutFieldText(const char* field, size_t fieldSize, int limit);
// A zero-filled block holding the three texts (each cut to its limit) and the three flags.
_DISC_FILE_SYSTEM_DATA MakeFileSystemBlock(const CString& label, const CString& publisher,
                                           const CString& copyright, int bJoliet, int bSaveOriginals,
                                           int bSaveExtraFiles);
// Whether two blocks agree in the three texts (byte by byte, case matters) and the three flags;
// bytes after a text's terminator do not count.
bool SameFileSystemBlock(const _DISC_FILE_SYSTEM_DATA& a, const _DISC_FILE_SYSTEM_DATA& b);

// Texts of the checks on the file-system texts.
#define IDS_DISC_TEXT_UNCARRIED 5870
#define IDS_FIELD_VOLUME_LABEL 5871
#define IDS_FIELD_PUBLISHER 5872
#define IDS_FIELD_COPYRIGHT 5873
#define IDS_VOLUME_LABEL_SHORTENED 5874
#define IDS_BOX_VOLUME_LABEL 5875

// What a disc whose names carry Joliet makes of the file-system texts, checked before a job
// encodes anything: the first text holding a character no disc name can carry (an emoji), as the
// string id of its field's name (0: none) and the text; and the volume label as the disc will
// show it (Joliet's 16 characters: "Our summer holiday 2026" -> "Our summer holid").
struct DiscTextsVerdict {
  UINT uncarriedField = 0;
  CString uncarried;
  CString labelOnDisc;
};
DiscTextsVerdict JudgeDiscTexts(const _DISC_FILE_SYSTEM_DATA& block, bool joliet);

// Folder names the disc formats use themselves, refused for the extra files ignoring case:
// "video_ts" -> true, "Extras" -> false.
bool IsReservedFolderName(const CString& name);
// The extra files' folder at the disc's root as every disc road names it: "ExtraFiles" when the
// project names no folder, or a name that is no single folder name ("../x", "a/b", "VIDEO_TS").
CString ExtraFilesFolderOrDefault(const CString& folder);
// A path the disc back ends keep in 260-byte fields: longer ones are refused, never cut.
inline bool FitsPathField(const CString& path) {
  return path.GetLength() < 260;
}
// Whether replacing the project's list `before` by `after` changes it: another count, or with the
// same count an old path that has no match among the new ones (compared as the file system
// does: "/a/x.txt" and "/A/X.TXT" are two files). Order alone is no change.
bool ExtraFilesChanged(const CStringArray& before, const CStringArray& after);
// The sizes of the files, 64 bits (a disc's worth passes 4 GB); an unreadable file adds 0.
uint64_t TotalFileSize(const CStringArray& paths);
// String 57483 "Total %d files,disc space required: %d KB" with the count and bytes / 1024.
CString ExtraFilesTotalText(int nCount, uint64_t nBytes);

// String 57383 with the minutes and the seconds of the minute: 125,000 ms -> 2 and 5.
CString EraseElapsedText(DWORD nElapsedMs);
// How long an erase may keep the drive busy before the dialog gives up: the method's time with
// room to spare (quick 5 minutes, full 40 minutes).
DWORD EraseTimeLimitMs(int nMethod);

}  // namespace disc_rules
