// The rules of the Options pages without their windows: what the settings show as, what the
// controls store back, which project options an OK hands on, and how the music list is edited.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modules/data/DVDProject.h"
#include "services/GeneralSettings.h"
#include "services/OptionsPageLogic.h"
#include "services/TransitionSettings.h"

using namespace options_logic;

namespace {

// A list of the given entries (the class library's arrays are not copied or moved).
struct List : CStringArray {
  // Adds the entries in the order given; an empty list is allowed and stands for no music.
  List(std::initializer_list<const char*> items) {
    for (const char* item : items) Add(item);
  }
};

// Copies the entries into a vector, so a whole list can be compared and printed by one EXPECT_EQ.
std::vector<std::string> Items(const CStringArray& list) {
  std::vector<std::string> items;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) items.push_back(list[i].Str());
  return items;
}

}  // namespace

TEST(OptionsGeneralPage, PlaybackModeShowsAsItsItem) {
  struct Case {
    int stored, index;
  };
  // The indexes follow the remainder of a division by 4 with the sign kept, as C++ computes it: 6
  // gives 2, -4 gives 0 and -5 gives -1. Switching to an unsigned type or a bit mask would turn
  // the negative rows into other items.
  const Case cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 0}, {6, 2}, {-1, -1}, {-5, -1}, {-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(PlaybackIndex(c.stored), c.index) << c.stored;
}

TEST(OptionsGeneralPage, DiskSpaceInWholeGroupedMegabytes) {
  struct Case {
    ULONGLONG bytes;
    const char* text;
  };
  const ULONGLONG mb = 1024 * 1024;
  // Bytes are divided by 1048576 and the rest is dropped, so one byte less than a megabyte shows
  // 0. The largest value, 2^64 - 1, gives 2^44 - 1 = 17592186044415 and must not overflow on the
  // way. Groups are expected to be split by U+202F.
  const Case cases[] = {{0, "0"},
                        {mb - 1, "0"},
                        {mb, "1"},
                        {5 * mb + 7, "5"},
                        {1536 * mb, "1\u202F536"},
                        {258019 * mb, "258\u202F019"},
                        {2000000 * mb, "2\u202F000\u202F000"},
                        {~0ULL, "17\u202F592\u202F186\u202F044\u202F415"}};
  for (const Case& c : cases) EXPECT_EQ(MegabytesText(c.bytes), c.text) << c.bytes;
}

TEST(OptionsGeneralPage, TvValuesTravelBetweenSettingsAndProjectInRecordOrder) {
  CGeneralSettings general;
  // TvOptions is filled by position, so the order of its fields is part of what is tested: 10 must
  // arrive as the crop ratio and 2 as the correction. Reading the settings back must give the same
  // six values.
  TvToSettings(TvOptions{0, 1, 10, 2, 1, 1}, general);
  EXPECT_EQ(general.PAL, 0);
  EXPECT_EQ(general.CropEnable, 1);
  EXPECT_EQ(general.CropRatio, 10);
  EXPECT_EQ(general.Correction, 2);
  EXPECT_EQ(general.AntiFlick, 1);
  EXPECT_EQ(general.PhotoScaleMode, 1);
  EXPECT_EQ(TvFromSettings(general), (TvOptions{0, 1, 10, 2, 1, 1}));
  _PROJECT_OPTIONS_DATA record = _PROJECT_OPTIONS_DATA::Defaults();
  record.nTVSystem = 1;
  record.nCropRatio = 7;
  record.nPhotoScaleMode = 1;
  EXPECT_EQ(TvFromProject(record).nTVSystem, 1);
  EXPECT_EQ(TvFromProject(record).nCropRatio, 7);
  EXPECT_EQ(TvFromProject(record).nPhotoScaleMode, 1);
}

TEST(OptionsGeneralPage, OkHandsTheProjectOnlyWhatTheUserChanged) {
  // The project differs from the shown settings in TV system, aspect correction, photo scale and
  // playback mode. A merge that copied the controls over without asking what changed would
  // therefore fail in the "nothing" case.
  _PROJECT_OPTIONS_DATA project = _PROJECT_OPTIONS_DATA::Defaults();
  project.nTVSystem = 0;  // a project saved for NTSC
  project.nAspectCorrection = 1;
  project.nPhotoScaleMode = 0;
  project.nPlaybackMode = 3;
  GeneralPageValues shown;  // the settings: PAL, 16:9, fill, back to menu
  shown.tv = TvOptions{1, 0, 0, 2, 0, 1};
  shown.nPlaybackMode = 0;
  shown.bUseDVDMenu = 1;

  struct Case {
    const char* what;
    void (*change)(GeneralPageValues&);
    void (*expect)(_PROJECT_OPTIONS_DATA&);
  };
  // Each row makes one edit on the page and the matching edit on the expected project. In "aspect"
  // the page goes from 2 to 0 and the project from 1 to 0: the new value is handed on, not the
  // difference. Photo scale changes on the page too, yet the project keeps its own.
  const Case cases[] = {
      {"nothing", [](GeneralPageValues&) {}, [](_PROJECT_OPTIONS_DATA&) {}},
      {"TV system", [](GeneralPageValues& v) { v.tv.nTVSystem = 0; },
       [](_PROJECT_OPTIONS_DATA& p) { p.nTVSystem = 0; }},
      {"crop", [](GeneralPageValues& v) { v.tv.bCropEnable = 1, v.tv.nCropRatio = 12; },
       [](_PROJECT_OPTIONS_DATA& p) { p.bCropEnable = 1, p.nCropRatio = 12; }},
      {"aspect", [](GeneralPageValues& v) { v.tv.nAspectCorrection = 0; },
       [](_PROJECT_OPTIONS_DATA& p) { p.nAspectCorrection = 0; }},
      {"anti-flicker", [](GeneralPageValues& v) { v.tv.bAntiFlicker = 1; },
       [](_PROJECT_OPTIONS_DATA& p) { p.bAntiFlicker = 1; }},
      {"photo scale is never taken", [](GeneralPageValues& v) { v.tv.nPhotoScaleMode = 0; },
       [](_PROJECT_OPTIONS_DATA&) {}},
      {"disc menu",
       [](GeneralPageValues& v) { v.bUseDVDMenu = 0, v.nPlaybackMode = 2, v.bPlaySlideshowAfterMenu = 1; },
       [](_PROJECT_OPTIONS_DATA& p) {
         p.bUseDVDMenu = 0, p.nPlaybackMode = 2, p.bPlaySlideshowAfterMenu = 1;
       }},
  };
  for (const Case& c : cases) {
    // Starting from a copy of what was shown means that a field counts as changed only if the case
    // changed it.
    GeneralPageValues now = shown;
    c.change(now);
    _PROJECT_OPTIONS_DATA expected = project;
    c.expect(expected);
    const _PROJECT_OPTIONS_DATA merged = MergeIntoProject(project, shown, now);
    // The expected record began as a copy of the project, so comparing the whole records also
    // catches a merge that disturbs a field this page does not show.
    EXPECT_EQ(std::memcmp(&merged, &expected, sizeof merged), 0) << c.what;
  }
}

TEST(OptionsAlbumPage, SettingsShowAsControlsAndComeBack) {
  CTransitionSettings transition;
  // The two durations differ, so mixing them up would be noticed: DurationOne is the transition's
  // and DurationTwo the photo's.
  transition.DurationOne = 3;
  transition.DurationTwo = 7;
  transition.BackgroundColor = RGB(10, 20, 30);
  transition.AutoPanZoom = 1;
  transition.MusicFadeInOut = 0;
  transition.MusicRandOrder = 1;
  transition.ShowTooltips = 0;
  transition.ContinueAfterPanZoom = 1;

  // "Loop audio" is ticked exactly when the duration type is 0, and stores 0 when ticked.
  struct Case {
    DWORD durationType;
    int ticked;
    DWORD storedBack;
  };
  // The trip is not lossless: a duration type of 2 shows as unticked, just like 1, and is stored
  // back as 1.
  const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 1}};
  for (const Case& c : cases) {
    transition.DurationType = c.durationType;
    const AlbumDefaults page = AlbumDefaultsFromSettings(transition);
    EXPECT_EQ(page.bLoopAudio, c.ticked) << c.durationType;
    EXPECT_EQ(page.nTransitionDuration, 3);
    EXPECT_EQ(page.nPhotoDuration, 7);
    EXPECT_EQ(page.clrBackground, RGB(10, 20, 30));
    EXPECT_EQ(page.bPanZoom, 1);
    EXPECT_EQ(page.bRandomOrder, 1);
    EXPECT_EQ(page.bTooltips, 0);
    EXPECT_EQ(page.bPanZoomWholeTime, 1);
    // The page goes into a fresh record, not the one it was read from, so a field that is not
    // written back cannot pass on its old value.
    CTransitionSettings back;
    AlbumDefaultsToSettings(page, back);
    EXPECT_EQ(back.DurationType, c.storedBack) << c.durationType;
    EXPECT_EQ(back.DurationOne, 3u);
    EXPECT_EQ(back.DurationTwo, 7u);
    EXPECT_EQ(back.BackgroundColor, RGB(10, 20, 30));
    EXPECT_EQ(back.AutoPanZoom, 1);
    EXPECT_EQ(back.MusicFadeInOut, 0);
    EXPECT_EQ(back.MusicRandOrder, 1);
    EXPECT_EQ(back.ShowTooltips, 0);
    EXPECT_EQ(back.ContinueAfterPanZoom, 1);
  }
}

TEST(OptionsAlbumPage, ResetPutsBackDurationsColourLoopAndPanZoomOnly) {
  // The page and the defaults differ in every field, so the result shows where each one came from.
  // Only three fields keep the page's value: the first stays 1, and the sixth and seventh stay 0.
  const AlbumDefaults page{1, 0, 0, 9, 50, 0, 0, 0, RGB(1, 2, 3)};
  const AlbumDefaults defaults{0, 1, 1, 2, 5, 1, 1, 1, RGB(0, 0, 0)};
  const AlbumDefaults reset = ResetAlbumDefaults(page, defaults);
  const AlbumDefaults expected{1, 1, 1, 2, 5, 0, 0, 1, RGB(0, 0, 0)};
  EXPECT_EQ(reset, expected);
}

TEST(OptionsAlbumPage, DurationsAreHeldToTheSpinRanges) {
  struct Case {
    int seconds;
    bool transition, photo;
  };
  // Both ends belong to the range: 0 to 30 seconds for a transition and 0 to 99 for a photo, so 31
  // is refused for the first and accepted for the second.
  const Case cases[] = {{-1, false, false}, {0, true, true},   {1, true, true},    {30, true, true},
                        {31, false, true},  {99, false, true}, {100, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TransitionDurationInRange(c.seconds), c.transition) << c.seconds;
    EXPECT_EQ(PhotoDurationInRange(c.seconds), c.photo) << c.seconds;
  }
}

TEST(OptionsAlbumPage, MusicRowsShowTheNameAndTheFolder) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  };
  // The last slash divides folder from name, and a file directly under the root keeps "/" as its
  // folder. A backslash after a slash stays in the name, while the drive-letter path without any
  // slash is divided at its last backslash.
  const Case cases[] = {
      {"/home/a/Music/song.mp3", "song.mp3", "/home/a/Music"},
      {"/song.mp3", "song.mp3", "/"},
      {"song.mp3", "song.mp3", ""},
      // On this system a backslash is a character of a file's name.
      {"/home/a/Music/AC\\DC - TNT.mp3", "AC\\DC - TNT.mp3", "/home/a/Music"},
      {"C:\\Music\\old.wav", "old.wav", "C:\\Music"},
  };
  for (const Case& c : cases) {
    const MusicRow row = MusicRowOf(c.path);
    EXPECT_EQ(row.name, c.name) << c.path;
    EXPECT_EQ(row.folder, c.folder) << c.path;
  }
  EXPECT_EQ(MusicLengthText(true, 24), "24s");
  EXPECT_EQ(MusicLengthText(true, 0), "0s");
  // When the flag is false the seconds are ignored, so the 24 does not show.
  EXPECT_EQ(MusicLengthText(false, 24), "???");
}

TEST(OptionsAlbumPage, AddedMusicIsJudgedBySizeExtensionAndLength) {
  struct Case {
    const char* path;
    bool exists;
    ULONGLONG size;
    int seconds;
    MusicVerdict verdict;
  };
  // The size must be above the limit, not equal to it: 307200 bytes (300 * 1024) for .wav and
  // 30720 (30 * 1024) for .mp3. The .wma of 300000 bytes passes although it is below the .wav
  // limit. A missing file is reported as missing, not as too small, even though its size is 0.
  const Case cases[] = {
      {"/m/a.wav", true, 307200, 10, MusicVerdict::kTooSmall},
      {"/m/a.WAV", true, 307201, 10, MusicVerdict::kAccept},
      {"/m/a.mp3", true, 30720, 10, MusicVerdict::kTooSmall},
      {"/m/a.mp3", true, 30721, 10, MusicVerdict::kAccept},
      {"/m/a.wma", true, 300000, 10, MusicVerdict::kAccept},
      {"/m/a.mp3", false, 0, 0, MusicVerdict::kMissing},
      {"/m/a.mp3", true, 500000, 0, MusicVerdict::kZeroDuration},
      {"/m/a.wav", true, 100, 0, MusicVerdict::kTooSmall},  // the size speaks first
  };
  for (const Case& c : cases)
    EXPECT_EQ(JudgeMusicFile(c.path, c.exists, c.size, c.seconds), c.verdict) << c.path << " " << c.size;
  EXPECT_EQ(TooSmallMessage("The file %s is corrupt or the size is too small.", "/m/a.wav"),
            "The file /m/a.wav is corrupt or the size is too small.");
}

TEST(OptionsAlbumPage, OnlyALoneDefaultMusicGivesWayToAddedFiles) {
  const std::string program = CDVDProject::GetExeFilePath().Str() + "/music/";
  // The joined string is a temporary that lives until the end of the whole statement, so its
  // c_str() is still valid while the list is built and judged.
  EXPECT_TRUE(IsLoneDefaultMusic(List({(program + "default.mp3").c_str()})));
  // The name is compared without regard to case.
  EXPECT_TRUE(IsLoneDefaultMusic(List({(program + "DEFAULT.MP3").c_str()})));
  EXPECT_FALSE(IsLoneDefaultMusic(List({(program + "default.mp3").c_str(), "/m/b.mp3"})));
  EXPECT_FALSE(IsLoneDefaultMusic(List({"/m/b.mp3"})));
  // The user's own file of that name is music the user chose.
  EXPECT_FALSE(IsLoneDefaultMusic(List({"/home/user/Music/default.mp3"})));
  EXPECT_FALSE(IsLoneDefaultMusic(List({})));
}

TEST(OptionsAlbumPage, RemovingSelectedRowsSelectsTheOneThatTookTheLastPlace) {
  struct Case {
    std::vector<int> selected;
    std::vector<std::string> left;
    int next;
  };
  // The next row is the one that moved into the place of the last removed row. Removing 1 and 3
  // leaves "e", once row 4, at index 2, and 2 is returned. If nothing follows, the new last row is
  // taken: removing 3 and 4 gives 2. An emptied list and an empty selection both give -1.
  const Case cases[] = {
      {{1, 3}, {"a", "c", "e"}, 2}, {{0}, {"b", "c", "d", "e"}, 0}, {{4}, {"a", "b", "c", "d"}, 3},
      {{3, 4}, {"a", "b", "c"}, 2}, {{0, 1, 2, 3, 4}, {}, -1},      {{}, {"a", "b", "c", "d", "e"}, -1},
  };
  for (const Case& c : cases) {
    // The rows are removed in place, so every case needs its own full list.
    List list({"a", "b", "c", "d", "e"});
    EXPECT_EQ(RemoveMusicRows(list, c.selected), c.next) << c.selected.size();
    EXPECT_EQ(Items(list), c.left);
  }
}

TEST(OptionsAlbumPage, MovingStopsAtTheEnds) {
  struct Case {
    int index, delta, moved;
    std::vector<std::string> after;
  };
  // The result is the entry's new index, or -1 with the list unchanged. Both ends of the move must
  // be checked: from -1 by +1 the target 0 exists, but there is no entry to move.
  const Case cases[] = {
      {1, -1, 0, {"b", "a", "c"}},  {0, -1, -1, {"a", "b", "c"}}, {1, +1, 2, {"a", "c", "b"}},
      {2, +1, -1, {"a", "b", "c"}}, {5, -1, -1, {"a", "b", "c"}}, {-1, +1, -1, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    List list({"a", "b", "c"});
    EXPECT_EQ(MoveMusicEntry(list, c.index, c.delta), c.moved) << c.index << " " << c.delta;
    EXPECT_EQ(Items(list), c.after);
  }
}

TEST(OptionsAlbumPage, PlayButtonCountsTheElapsedAgainstTheLength) {
  struct Case {
    DWORD elapsedMs;
    int seconds;
    const char* text;
  };
  // Milliseconds are cut to whole seconds, so 999 still shows 00:00. Minutes are not carried into
  // hours: 3600000 ms shows 60:00, and a length of 4000 seconds shows 66:40.
  const Case cases[] = {{0, 24, "Stop[00:00/00:24]"},
                        {999, 24, "Stop[00:00/00:24]"},
                        {65000, 200, "Stop[01:05/03:20]"},
                        {3600000, 4000, "Stop[60:00/66:40]"}};
  for (const Case& c : cases)
    EXPECT_EQ(PlayButtonText("Stop[%02d:%02d/%02d:%02d]", c.elapsedMs, c.seconds), c.text) << c.elapsedMs;
}
