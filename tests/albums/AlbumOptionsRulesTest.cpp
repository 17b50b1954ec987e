/*
 * Checks the rules behind an album's options: slide durations, music file sizes, length and time
 * texts, music start times and recognition of the default music. Most tests walk a table of inputs
 * and expected results and print the input when a row fails. The music list tests share two
 * helpers: one builds three adjoining clips, the other reads a pointer list back into comparable
 * values. The list holds only addresses, so the vector of clips must outlive it and keep its size
 * while an operation runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "albums/AlbumOptionsRules.h"
#include "modules/data/DVDProject.h"

namespace {

struct DurationCase {
  int transition, photo;
  // Only the photo duration has an expected result, because the transition must come back
  // unchanged in every row.
  int photoAfter;
  BOOL changed;
};
const DurationCase kDurations[] = {
    {0, 0, 1, TRUE},   // a slide must take time
    {0, 4, 4, FALSE},  // photo only
    {2, 0, 0, FALSE},  // transition only
    {3, 5, 5, FALSE},
};

TEST(AlbumOptionsRules, BothDurationsZeroGivesPhotoDurationOne) {
  for (const DurationCase& c : kDurations) {
    // The rule changes its arguments in place, so it gets copies and the table row stays intact
    // for the comparison.
    int transition = c.transition, photo = c.photo;
    EXPECT_EQ(ApplyDurationRule(transition, photo), c.changed) << c.transition << "/" << c.photo;
    EXPECT_EQ(transition, c.transition);
    EXPECT_EQ(photo, c.photoAfter) << c.transition << "/" << c.photo;
  }
}

TEST(AlbumOptionsRules, TypedDurationsAreHeldToTheirRange) {
  const struct {
    const char* text;
    // Larger numbers are cut to this limit rather than refused: "31" with 30 gives 30, and so do
    // 23 digits that fit no built-in integer.
    int max;
    BOOL number;
    int seconds;
  } kCases[] = {
      {"7", 30, TRUE, 7},      {" 12 ", 199, TRUE, 12},       {"31", 30, TRUE, 30},
      {"200", 199, TRUE, 199}, {"107374183", 199, TRUE, 199}, {"99999999999999999999999", 30, TRUE, 30},
      {"0", 30, TRUE, 0},      {"", 30, FALSE, -1},           {"1a", 30, FALSE, -1},
      {"-5", 30, FALSE, -1},
  };
  for (const auto& c : kCases) {
    // -1 shows whether the output was written: refused text, including the empty string, must
    // leave it alone, while "0" must set it to 0.
    int seconds = -1;
    EXPECT_EQ(TypedDuration(c.text, c.max, seconds), c.number) << c.text;
    EXPECT_EQ(seconds, c.seconds) << c.text;
  }
}

struct SizeCase {
  const char* path;
  uint64_t bytes;
  BOOL accepted;
};
// The limits are exclusive and depend on the extension in either case: 307200 bytes is too small
// for a .wav and 307201 is enough, while .mp3 needs more than 30720.
const SizeCase kSizes[] = {
    {"/m/a.wav", 307200, FALSE}, {"/m/a.wav", 307201, TRUE}, {"/m/a.WAV", 307200, FALSE},
    {"/m/a.mp3", 30720, FALSE},  {"/m/a.mp3", 30721, TRUE},  {"/m/a.wma", 100000, TRUE},
    {"/m/a.mp3", 0, FALSE},      {"/m.wav/a", 30721, TRUE},  // the folder's name is no extension
};

TEST(AlbumOptionsRules, SizeRuleForMusicFiles) {
  for (const SizeCase& c : kSizes)
    EXPECT_EQ(IsMusicFileSizeAccepted(c.path, c.bytes), c.accepted) << c.path << " " << c.bytes;
}

TEST(AlbumOptionsRules, LengthsAndRowTexts) {
  EXPECT_EQ(FormatAlbumLength(0), "0:00:00");
  EXPECT_EQ(FormatAlbumLength(59), "0:00:59");
  EXPECT_EQ(FormatAlbumLength(3725), "1:02:05");
  EXPECT_EQ(FormatAlbumLength(-5), "0:00:00");

  _AUDIO_SOURCE entry;
  entry.strPathName = "/music/default.MP3";
  entry.nSourceLength = 180000;
  entry.nTrimStart = 2000;
  entry.nTrimEnd = 14500;
  entry.nStartPos = 65000;
  // Times are in milliseconds and cut to whole seconds: 14500 - 2000 = 12500 gives 12.
  EXPECT_EQ(MusicLengthText(entry), "12\" of 180\"");
  // The end is start plus clip length, 65000 + 12500 = 77500, shown as 01:17.
  EXPECT_EQ(MusicTimeText(entry), "01:05 - 01:17");
  EXPECT_EQ(MusicRowImage(entry, 65001), 2);  // starts while the slideshow runs
  EXPECT_EQ(MusicRowImage(entry, 65000), 0);  // starts after its end
  // A clip whose trim points cross has no length and no negative numbers.
  entry.nTrimEnd = 1000;
  EXPECT_EQ(MusicLengthText(entry), "0\" of 180\"");
}

// Three clips back to back: A 10 s, B 20 s, C 30 s.
struct Clip {
  std::string name;
  int length;
  int start;
  // Lets EXPECT_EQ compare whole vectors of clips, name, length and start together.
  bool operator==(const Clip&) const = default;
};
std::vector<_AUDIO_SOURCE> ThreeClips() {
  std::vector<_AUDIO_SOURCE> clips(3);
  const int lengths[] = {10000, 20000, 30000};
  int start = 0;
  for (int i = 0; i < 3; ++i) {
    clips[i].strPathName = std::string(1, static_cast<char>('A' + i)).c_str();
    // The source is twice the clip's length, so a clip can be lengthened and a mix-up of source
    // and trimmed length shows up.
    clips[i].nSourceLength = lengths[i] * 2;
    clips[i].nTrimStart = 1000;
    clips[i].nTrimEnd = 1000 + lengths[i];
    clips[i].nStartPos = start;
    start += lengths[i];
  }
  return clips;
}
std::vector<Clip> Read(const CPtrList& list) {
  std::vector<Clip> out;
  // GetNext returns the current entry and moves pos on, becoming null after the last one.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* e = static_cast<const _AUDIO_SOURCE*>(list.GetNext(pos));
    out.push_back({e->strPathName.GetString(), e->GetClipLength(), e->nStartPos});
  }
  return out;
}


TEST(AlbumOptionsRules, MusicStartTimesOnRemoveMoveAndTrim) {
  using Op = bool (*)(std::vector<_AUDIO_SOURCE>&, CPtrList&);
  const struct {
    const char* what;
    Op op;
    // The moves report this themselves, false at either end of the list; the remove and trim
    // operations simply return true.
    bool changed;
    // After a move the starts must adjoin again: C moved up takes B's start, 10000, and B follows
    // at 10000 + 30000 = 40000.
    std::vector<Clip> after;
  } kCases[] = {
      {"remove the middle clip",
       [](std::vector<_AUDIO_SOURCE>& clips, CPtrList& list) {
         // Shifting comes before removal, while index 1 still means B; C goes from 30000 to 10000.
         ShiftMusicAfter(list, 1, -clips[1].GetClipLength());
         list.RemoveAt(list.FindIndex(1));
         return true;
       },
       true, {{"A", 10000, 0}, {"C", 30000, 10000}}},
      {"remove the first clip",
       [](std::vector<_AUDIO_SOURCE>& clips, CPtrList& list) {
         ShiftMusicAfter(list, 0, -clips[0].GetClipLength());
         list.RemoveHead();
         return true;
       },
       true, {{"B", 20000, 0}, {"C", 30000, 20000}}},
      {"move the second clip up", [](auto&, CPtrList& list) { return MoveMusicEntryUp(list, 1) != FALSE; }, true,
       {{"B", 20000, 0}, {"A", 10000, 20000}, {"C", 30000, 30000}}},
      {"move the first clip down", [](auto&, CPtrList& list) { return MoveMusicEntryDown(list, 0) != FALSE; }, true,
       {{"B", 20000, 0}, {"A", 10000, 20000}, {"C", 30000, 30000}}},
      {"move the last clip up", [](auto&, CPtrList& list) { return MoveMusicEntryUp(list, 2) != FALSE; }, true,
       {{"A", 10000, 0}, {"C", 30000, 10000}, {"B", 20000, 40000}}},
      {"move the first clip up", [](auto&, CPtrList& list) { return MoveMusicEntryUp(list, 0) != FALSE; }, false,
       {{"A", 10000, 0}, {"B", 20000, 10000}, {"C", 30000, 30000}}},
      {"move the last clip down", [](auto&, CPtrList& list) { return MoveMusicEntryDown(list, 2) != FALSE; }, false,
       {{"A", 10000, 0}, {"B", 20000, 10000}, {"C", 30000, 30000}}},
      {"trim the first clip to 4 s",
       [](std::vector<_AUDIO_SOURCE>& clips, CPtrList& list) {
         // The old length must be read before the trim changes it; the difference, 4000 - 10000 =
         // -6000, moves B to 4000 and C to 24000.
         const int before = clips[0].GetClipLength();
         clips[0].nTrimEnd = clips[0].nTrimStart + 4000;
         ShiftMusicAfter(list, 0, clips[0].GetClipLength() - before);
         return true;
       },
       true, {{"A", 4000, 0}, {"B", 20000, 4000}, {"C", 30000, 24000}}},
      {"lengthen the middle clip by 5 s",
       [](std::vector<_AUDIO_SOURCE>& clips, CPtrList& list) {
         clips[1].nTrimEnd += 5000;
         ShiftMusicAfter(list, 1, 5000);
         return true;
       },
       true, {{"A", 10000, 0}, {"B", 25000, 10000}, {"C", 30000, 35000}}},
  };
  for (const auto& c : kCases) {
    std::vector<_AUDIO_SOURCE> clips = ThreeClips();
    CPtrList list;
    // The loop variable must be a reference, or the list would hold the address of a temporary
    // copy.
    for (_AUDIO_SOURCE& clip : clips) list.AddTail(&clip);
    EXPECT_EQ(c.op(clips, list), c.changed) << c.what;
    EXPECT_EQ(Read(list), c.after) << c.what;
  }
}

TEST(AlbumOptionsRules, StartsNeverGoBelowZero) {
  std::vector<_AUDIO_SOURCE> clips = ThreeClips();
  CPtrList list;
  for (_AUDIO_SOURCE& clip : clips) list.AddTail(&clip);
  // Each start is held at zero by itself: B would reach -15000 and becomes 0, while C still moves
  // the full 25000 to 5000, so the two now overlap.
  ShiftMusicAfter(list, 0, -25000);
  EXPECT_EQ(Read(list), (std::vector<Clip>{{"A", 10000, 0}, {"B", 20000, 0}, {"C", 30000, 5000}}));
}

}  // namespace

// The placeholder a new album starts with is the program's own file; a user's music that is also
// called default.mp3 is music like any other and never gives way to the next file added.
TEST(AlbumOptionsRules, DefaultMusicIsTheProgramsFileNotAnyFileOfItsName) {
  // Expected paths are built from the running program's own folder, so the test does not depend on
  // where it is installed.
  const std::string program = CDVDProject::GetExeFilePath().Str();
  const struct {
    std::string path;
    BOOL placeholder;
  } kCases[] = {
      {program + "/music/default.mp3", TRUE},
      {program + "/Music/DEFAULT.MP3", TRUE},  // the program finds its own data in any case
      {program + "/music/default.mp3.wav", FALSE},
      {program + "/other/default.mp3", FALSE},
      {program + "x/music/default.mp3", FALSE},  // a folder beside the program's
      {"/home/user/Music/default.mp3", FALSE},
      {"/music/default.mp3", FALSE},
      {"default.mp3", FALSE},
  };
  for (const auto& c : kCases) {
    _AUDIO_SOURCE entry;
    entry.strPathName = c.path.c_str();
    EXPECT_EQ(IsDefaultMusic(entry), c.placeholder) << c.path;
  }
}
