// The arithmetic and texts of the audio-CD import, apart from its windows and threads: the WAV
// header, file names of ripped tracks, the table of contents' rows and lengths, the selection
// summary, the disc id and the play position (table-tested).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "modules/burn/BurnEngine.h"
#include "platform/base/CString.h"
#include "platform/kernel/UserFileName.h"

// The track list's column headings.
#define IDS_COLUMN_NUMBER 57450
#define IDS_COLUMN_TITLE 57451
#define IDS_COLUMN_LENGTH 57452
#define IDS_COLUMN_STATUS 57465
#define IDS_IMPORT_AUDIO_CD_TITLE 57453
#define IDS_NO_AUDIO_CD 57454
#define IDS_TRACKS_SELECTED 57455
#define IDS_NO_TRACKS_SELECTED 57456
#define IDS_TRACK_TITLE 57457
#define IDS_NO_ITEM_FOUND 57462
#define IDS_SELECT_ONE_TRACK 57463
#define IDS_RIPPING_FINISHED 57464
#define IDS_START_RIPPING 57466
#define IDS_EXTRACTED_OK 57467
#define IDS_RIPPING_PERCENT 57468
#define IDS_RIPPED_SUCCESSFULLY 57469
#define IDS_OPERATION_CANCELLED 57470
#define IDS_ERROR_WHILE_RIPPING 57471
#define IDS_RIPPING_TRACK 57472
#define IDS_PLAYING_POSITION 57473
#define IDS_START_PLAYING 57474
// Why a rip or a play stopped, and the volume control.
#define IDS_RIP_STOP_READ 59770
#define IDS_RIP_STOP_WRITE 59771
#define IDS_RIP_STOP_CANCELLED 59772
#define IDS_RIP_STOP_PIPE 59773
#define IDS_RIP_STOP_START 59774
#define IDS_NO_VOLUME_CONTROL 59775
#define IDS_PLAY_STOP_READ 59776
#define IDS_DATA_TRACK_ROW 59777
#define IDS_DATA_TRACKS_LEFT_OUT 59778
// A track the music list refused: its row, and the status after such a run.
#define IDS_RIP_REFUSED 59812
#define IDS_RIPPED_SOME_REFUSED 59813
// "&Extract" and the "&Cancel" it reads while ripping.
#define IDS_AUDIOCD_EXTRACT_BUTTON 59815
#define IDS_AUDIOCD_CANCEL_BUTTON 59816

namespace audiocd {

inline constexpr DWORD kSectorBytes = 2352;
inline constexpr DWORD kSectorsPerSecond = 75;
inline constexpr DWORD kTransferSectors = 10;
inline constexpr DWORD kTransferBytes = kTransferSectors * kSectorBytes;  // 23,520
inline constexpr DWORD kPipeBytes = 1048576;
inline constexpr int kWaveHeaderBytes = 44;

// The 44-byte header of a 44,100 Hz 16-bit stereo PCM file holding `dataLength` bytes.
std::array<BYTE, kWaveHeaderBytes> WaveHeader(DWORD dataLength);

// The name of a track's file, ".wav" not included: its title, checked, with room for the ending.
pictavo::path::UserFileName TrackFileTitle(const char* title);
// "<base>/AudioCD/DISC#<ID>/" with the base's trailing separators removed and the id in capital
// hexadecimal digits.
CString RipFolder(const CString& tempBase, DWORD discId);

// A descriptor's address as the table holds it (most significant byte first).
DWORD TocAddress(const TRACK_DATA& descriptor);
// Rows of the table: its first to last track, kept within the 100 descriptors (the one after the
// last row is the lead-out); 0 for a table that makes no sense.
int TocRowCount(const _CDROM_TOC& toc);
DWORD TrackStart(const _CDROM_TOC& toc, int row);
// Whether the row's track holds data, not music: the control bits' data flag (0x40).
bool IsDataTrack(const _CDROM_TOC& toc, int row);
// The words for ticked data tracks left out of an import, e.g. {1} -> 59778 with "01"; {1, 3} ->
// "01, 03"; "" for none.
CString DataTracksLeftOutText(const std::vector<int>& tracks);
DWORD TrackSectors(const _CDROM_TOC& toc, int row);
// "%02d:%02d" of a length in sectors.
CString TrackLengthText(DWORD sectors);
// 57455 with the count and the summed length (minutes, seconds, frames), or 57456 for none.
CString SelectionSummary(int ticked, DWORD sectors);
// The sum of the start addresses of the rows' descriptors, data tracks (0x40) left out.
DWORD ComputeDiscId(const _CDROM_TOC& toc);
// 57473: the bytes played and the track's length, as minutes and seconds.
CString PlayPositionText(DWORD playedBytes, DWORD trackSectors);

}  // namespace audiocd
