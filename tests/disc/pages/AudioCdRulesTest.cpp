// The arithmetic of the audio-CD import: the WAV header, file names, the table of contents' rows
// and lengths (a table that claims more tracks than it holds), the selection summary, the disc id
// and the play position.
#include <gtest/gtest.h>

#include <cstring>

#include "disc/pages/AudioCdRules.h"
#include "services/LanguageFile.h"
#include "tests/disc/pages/DiscPagesFixture.h"

using namespace audiocd;

namespace {

DWORD Le32(const BYTE* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (DWORD{at[3]} << 24);
}

void SetAddress(TRACK_DATA& d, DWORD address, BYTE control = 0x01) {
  d.Control_Adr = control;
  for (int b = 0; b < 4; ++b) d.Address[b] = static_cast<BYTE>(address >> (24 - 8 * b));
}

// A table of `starts` (the last one the lead-out) numbered from `first`.
_CDROM_TOC Toc(std::initializer_list<DWORD> starts, int first = 1) {
  _CDROM_TOC toc{};
  int i = 0;
  for (DWORD start : starts) SetAddress(toc.TrackData[i++], start);
  toc.FirstTrack = static_cast<BYTE>(first);
  toc.LastTrack = static_cast<BYTE>(first + i - 2);
  return toc;
}

}  // namespace

TEST(AudioCdRules, WaveHeader) {
  for (const DWORD sectors : {0u, 1u, 1005u, 22500u}) {
    SCOPED_TRACE(sectors);
    const auto h = WaveHeader(sectors * 2352);
    EXPECT_EQ(std::memcmp(h.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(&h[4]), sectors * 2352 + 36);
    EXPECT_EQ(std::memcmp(&h[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(&h[16]), 16u);
    EXPECT_EQ(h[20] | (h[21] << 8), 1);
    EXPECT_EQ(h[22] | (h[23] << 8), 2);
    EXPECT_EQ(Le32(&h[24]), 44100u);
    EXPECT_EQ(Le32(&h[28]), 176400u);
    EXPECT_EQ(h[32] | (h[33] << 8), 4);
    EXPECT_EQ(h[34] | (h[35] << 8), 16);
    EXPECT_EQ(std::memcmp(&h[36], "data", 4), 0);
    EXPECT_EQ(Le32(&h[40]), sectors * 2352);
  }
}

TEST(AudioCdRules, FileNames) {
  struct Case {
    const char* title;
    const char* file;
  };
  const Case cases[] = {{"Side A: Intro?", "Side A_ Intro_"},
                        {"Track 01", "Track 01"},
                        {"a*b\"c|d/e\\f<g>h", "a_b_c_d_e_f_g_h"},
                        {"../x", "___x"},
                        {"CON", "CON_"},
                        {"ESC\x1b", "ESC_"},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(TrackFileTitle(c.title).Str(), c.file) << c.title;
  EXPECT_EQ(TrackFileTitle(std::string(300, 't').c_str()).Str(), std::string(251, 't'));
  EXPECT_STREQ(RipFolder("/tmp/run/", 0x1a2bu).GetString(), "/tmp/run/AudioCD/DISC#1A2B/");
  EXPECT_STREQ(RipFolder("/tmp/run\\", 0xabcdef01u).GetString(), "/tmp/run/AudioCD/DISC#ABCDEF01/");
}

TEST(AudioCdRules, TocRowsAndLengths) {
  const _CDROM_TOC toc = Toc({0, 225, 525, 6525});
  ASSERT_EQ(TocRowCount(toc), 3);
  struct Row {
    DWORD sectors;
    const char* length;
  };
  const Row rows[] = {{225, "00:03"}, {300, "00:04"}, {6000, "01:20"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TrackSectors(toc, i), rows[i].sectors) << i;
    EXPECT_STREQ(TrackLengthText(TrackSectors(toc, i)).GetString(), rows[i].length) << i;
  }
  EXPECT_STREQ(TrackLengthText(4499).GetString(), "00:59");
  EXPECT_STREQ(TrackLengthText(4500 * 72).GetString(), "72:00");

  // The rows stay within the 100 descriptors whatever the disc's numbers claim.
  struct Claim {
    int first, last, rows;
  };
  for (const Claim c :
       {Claim{1, 99, 99}, Claim{1, 255, 99}, Claim{5, 7, 3}, Claim{0, 3, 0}, Claim{9, 2, 0}}) {
    _CDROM_TOC claimed{};
    claimed.FirstTrack = static_cast<BYTE>(c.first);
    claimed.LastTrack = static_cast<BYTE>(c.last);
    EXPECT_EQ(TocRowCount(claimed), c.rows) << c.first << ".." << c.last;
  }
  // A lead-out before a track's start (a damaged table) gives a track of no length, not 4 GB.
  EXPECT_EQ(TrackSectors(Toc({500, 100}), 0), 0u);
}

TEST(AudioCdRules, SummaryDiscIdAndPosition) {
  disctest::PrepareWindows();  // the program's string table
  pictavo::shell::SetLanguageRoot("");
  struct Summary {
    int ticked;
    DWORD sectors;
    const char* text;
  };
  const Summary summaries[] = {
      {2, 6000, "Total 2 tracks selected, Length : 01:20: 0"},
      {1, 225, "Total 1 tracks selected, Length : 00:03: 0"},
      {3, 4574, "Total 3 tracks selected, Length : 01:00:74"},
      {0, 0, "No tracks selected."},
  };
  for (const Summary& s : summaries) EXPECT_STREQ(SelectionSummary(s.ticked, s.sectors).GetString(), s.text);

  // The disc id sums the rows' start addresses; a data track (0x40) is left out, the lead-out too.
  _CDROM_TOC toc = Toc({0x000200, 0x000500, 0x000900, 0x000E00});
  EXPECT_EQ(ComputeDiscId(toc), 0x000200u + 0x000500u + 0x000900u);
  SetAddress(toc.TrackData[1], 0x000500, 0x41);
  EXPECT_EQ(ComputeDiscId(toc), 0x000200u + 0x000900u);
  EXPECT_EQ(ComputeDiscId(_CDROM_TOC{}), 0u);

  struct Position {
    DWORD played, sectors;
    const char* text;
  };
  const Position positions[] = {{176400, 15000, "Playing...[00:01/03:20]"},
                                {10584000 + 176400 * 5, 4875, "Playing...[01:05/01:05]"},
                                {0, 225, "Playing...[00:00/00:03]"}};
  for (const Position& p : positions) EXPECT_STREQ(PlayPositionText(p.played, p.sectors).GetString(), p.text);
}
