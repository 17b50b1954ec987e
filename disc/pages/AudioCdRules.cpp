/*
 * Turns plain numbers and a disc's table of contents into header bytes, folder and file names, and
 * texts, keeping no state between calls; the worded texts come from the language file. Functions
 * that take a row count it from 0 and don't check it, so callers must stay below TocRowCount.
 * Lengths are in sectors, 75 to a second, while the play position arrives in bytes, 176,400 to a
 * second.
 */
#include "disc/pages/AudioCdRules.h"

#include <cstring>

#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace audiocd {

namespace {

// Least significant byte first, as RIFF requires: 176400 (0x0002B110) is stored as 10 B1 02 00.
void Put32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}
void Put16(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

std::array<BYTE, kWaveHeaderBytes> WaveHeader(DWORD dataLength) {
  std::array<BYTE, kWaveHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so 44 - 8 = 36 is added to the data.
  Put32(&h[4], dataLength + 36);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  Put32(&h[16], 16);
  Put16(&h[20], 1);
  Put16(&h[22], 2);
  Put32(&h[24], 44100);
  // Bytes per second: 44,100 frames of 4 bytes each.
  Put32(&h[28], 176400);
  Put16(&h[32], 4);
  Put16(&h[34], 16);
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], dataLength);
  return h;
}

pictavo::path::UserFileName TrackFileTitle(const char* title) {
  return pictavo::path::CheckUserFileName(title != nullptr ? title : "", pictavo::path::NameRoad::kFileSystem,
                                          {}, std::string_view(".wav").size());
}

// Only the id is put in capitals, so the base keeps its case: "C:\Temp\" and 0xab12 give
// "C:\Temp/AudioCD/DISC#AB12/".
CString RipFolder(const CString& tempBase, DWORD discId) {
  CString base = tempBase;
  base.TrimRight("\\/");
  CString id;
  id.Format("DISC#%x", discId);
  id.MakeUpper();
  return base + "/AudioCD/" + id + "/";
}

DWORD TocAddress(const TRACK_DATA& d) {
  return (DWORD{d.Address[0]} << 24) | (DWORD{d.Address[1]} << 16) | (DWORD{d.Address[2]} << 8) |
         d.Address[3];
}

int TocRowCount(const _CDROM_TOC& toc) {
  if (toc.FirstTrack == 0 || toc.LastTrack < toc.FirstTrack) return 0;
  const int rows = toc.LastTrack - toc.FirstTrack + 1;
  return rows < 99 ? rows : 99;
}

DWORD TrackStart(const _CDROM_TOC& toc, int row) {
  return TocAddress(toc.TrackData[row]);
}

bool IsDataTrack(const _CDROM_TOC& toc, int row) {
  return (toc.TrackData[row].Control_Adr & 0x40) != 0;
}

CString DataTracksLeftOutText(const std::vector<int>& tracks) {
  if (tracks.empty()) return CString();
  CString numbers;
  for (const int track : tracks) {
    CString number;
    number.Format("%s%02d", numbers.IsEmpty() ? "" : ", ", track);
    numbers += number;
  }
  CString text;
  text.Format(LoadLangFormat(IDS_DATA_TRACKS_LEFT_OUT), numbers.GetString());
  return text;
}

// A track ends where the next descriptor starts; a table that runs backwards gives 0 instead of a
// wrapped, huge length.
DWORD TrackSectors(const _CDROM_TOC& toc, int row) {
  const DWORD start = TrackStart(toc, row), end = TrackStart(toc, row + 1);
  return end > start ? end - start : 0;
}

// A minute is 75 * 60 = 4500 sectors, so 20000 sectors read "04:26"; the 50 left over are dropped.
CString TrackLengthText(DWORD sectors) {
  CString text;
  text.Format("%02d:%02d", static_cast<int>(sectors / 4500), static_cast<int>(sectors / 75 % 60));
  return text;
}

CString SelectionSummary(int ticked, DWORD sectors) {
  if (ticked <= 0) return LoadLangString(IDS_NO_TRACKS_SELECTED);
  CString text;
  text.Format(LoadLangFormat(IDS_TRACKS_SELECTED), ticked, static_cast<int>(sectors / 4500),
              static_cast<int>(sectors / 75 % 60), static_cast<int>(sectors % 75));
  return text;
}

// The lead-out is not added, and the sum wraps at 32 bits.
DWORD ComputeDiscId(const _CDROM_TOC& toc) {
  DWORD id = 0;
  for (int row = 0; row < TocRowCount(toc); ++row)
    if ((toc.TrackData[row].Control_Adr & 0x40) == 0) id += TocAddress(toc.TrackData[row]);
  return id;
}

// A minute is 60 * 176400 = 10584000 bytes, so 26460000 bytes played show as 2 minutes 30 seconds.
CString PlayPositionText(DWORD played, DWORD sectors) {
  CString text;
  text.Format(LoadLangFormat(IDS_PLAYING_POSITION), static_cast<int>(played / 10584000),
              static_cast<int>(played / 176400 % 60), static_cast<int>(sectors / 4500),
              static_cast<int>(sectors / 75 % 60));
  return text;
}

}  // namespace audiocd
