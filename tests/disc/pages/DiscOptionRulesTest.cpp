// The disc option pages' and dialogs' rules apart from their windows: speed lists and copies,
// the file-system block's cuts and comparison, the extra files' reserved names, changes and
// 64-bit total, and the erase dialog's elapsed time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "disc/pages/DiscOptionRules.h"
#include "platform/res/ResourceModule.h"
#include "services/LanguageFile.h"
#include "tests/support/ScratchDir.h"

using namespace disc_rules;

namespace {

// Only the two tests whose expected texts come out of the language and resource files use this
// fixture. The rest form the suite DiscRulesPlain, because GoogleTest does not let plain TEST and
// TEST_F cases share one suite name.
class DiscRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // PICTAVO_SOURCE_DIR must be set in the environment, as a std::string cannot be built from a
    // null pointer. The binary folder below has a fallback instead, the working directory.
    pictavo::shell::SetLanguageRoot(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data");
    // A translated format is taken only beside the built-in text it is checked against.
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin != nullptr ? bin : ".") + "/resources");
  }
  // The root is set through a free function and so outlives the fixture object; it is replaced
  // after each test, while the resource root stays as set.
  void TearDown() override { pictavo::shell::SetLanguageRoot(""); }
};

// Emptying the array first makes its content exactly `paths`, with order and duplicates kept,
// which the cases on changed lists depend on.
void Fill(CStringArray& array, const std::vector<const char*>& paths) {
  array.RemoveAll();
  for (const char* p : paths) array.Add(p);
}

}  // namespace

TEST(DiscRulesPlain, SpeedListsByDiscFormat) {
  struct Case {
    int format;
    int count;
    int defaultIndex;
    const char* defaultText;
  };
  // Formats 1 and 2 share a list of seven that starts on its first entry; 0 and 3 share a list of
  // five that starts on its second. The -1 row shows that a format outside these gets the list of
  // five too.
  const Case cases[] = {{1, 7, 0, "Max. Speed"},
                        {2, 7, 0, "Max. Speed"},
                        {0, 5, 1, "2(2.4)x (2770/3324 kb/s)"},
                        {3, 5, 1, "2(2.4)x (2770/3324 kb/s)"},
                        {-1, 5, 1, "2(2.4)x (2770/3324 kb/s)"}};
  for (const Case& c : cases) {
    const SpeedList list = SpeedListFor(c.format);
    EXPECT_EQ(list.count, c.count) << c.format;
    EXPECT_EQ(list.defaultIndex, c.defaultIndex) << c.format;
    EXPECT_STREQ(list.entries[list.defaultIndex], c.defaultText) << c.format;
  }
  // Both indexes are the last of their list, 7 - 1 and 5 - 1. The list of five ends with its
  // maximum speed, whereas the list of seven opens with it.
  EXPECT_STREQ(SpeedListFor(1).entries[6], "24x speed");
  EXPECT_STREQ(SpeedListFor(0).entries[4], "Max Speed");
  // A stored speed is shown while the format's list has it; a CD index past the DVD list is not.
  const int shown[][3] = {{0, 3, 3}, {0, 4, 4}, {0, 6, 1}, {0, -1, 1}, {1, 6, 6}, {1, 7, 0}, {2, 2, 2}};
  // Each row is format, stored index, index shown. For format 0 the valid indexes are 0 to 4, so 6
  // and -1 both give that list's default, 1; for format 1 the index 7 is one past the end and
  // gives 0.
  for (const auto& c : shown)
    EXPECT_EQ(SpeedIndexToShow(SpeedListFor(c[0]), c[1]), c[2]) << c[0] << "/" << c[1];
}

TEST(DiscRulesPlain, CopiesAndWriteFlag) {
  // Pairs of the number asked for and the number stored: values are clamped to 1 to 100, so 0 and
  // -3 become 1 and 101 becomes 100.
  const int copies[][2] = {{3, 3}, {1, 1}, {0, 1}, {-3, 1}, {100, 100}, {101, 100}, {500, 100}};
  for (const auto& c : copies) EXPECT_EQ(CopiesToStore(c[0]), c[1]) << c[0];
  // The two functions read the same flag differently: ShowsSimulate holds for 0 alone among these
  // values, IsSimulation fails for 1 alone. They part at 2, so one cannot stand in for the other.
  EXPECT_TRUE(ShowsSimulate(0));
  EXPECT_FALSE(ShowsSimulate(1));
  EXPECT_FALSE(ShowsSimulate(2));  // the radios show "Write Disc" for any other value
  EXPECT_TRUE(IsSimulation(0));
  EXPECT_TRUE(IsSimulation(2));  // the checks count 2 as simulation
  EXPECT_FALSE(IsSimulation(1));
}

TEST(DiscRulesPlain, FieldTextsAreCutToTheEditLimitsAtWholeCharacters) {
  char label[100] = {};
  std::memset(label, 'L', 40);
  EXPECT_EQ(CutFieldText(label, sizeof label, kVolumeLabelChars), CString(std::string(32, 'L').c_str()));
  char unterminated[100];
  std::memset(unterminated, 'P', sizeof unterminated);  // no terminator: the field's size bounds it
  EXPECT_EQ(CutFieldText(unterminated, sizeof unterminated, 128).GetLength(), 100);
  // "é" is two bytes: a cut that would split it leaves it out.
  char accents[100] = {};
  std::strcpy(accents, "(c) Ren\xC3\xA9 Dupont & famille, 2026, tous droits");
  // The limit counts bytes here. "(c) Ren" takes 7 and the accented letter bytes 8 and 9, so a
  // limit of 8 falls inside it and gives 7 bytes, while 9 keeps it whole.
  const CString cut = CutFieldText(accents, sizeof accents, 8);
  EXPECT_EQ(cut, CString("(c) Ren"));
  EXPECT_EQ(CutFieldText(accents, sizeof accents, 9), CString("(c) Ren\xC3\xA9"));
}

TEST(DiscRulesPlain, DiscTextsAreJudgedBeforeAnythingIsEncoded) {
  const std::string party = "Party \xF0\x9F\x8E\x89";  // an emoji: two of Joliet's units
  // An `uncarriedField` of 0 means that all three texts can be written; otherwise it is the string
  // id of the refused field and `uncarried` holds that field's text.
  struct Case {
    std::string label, publisher, copyright;
    bool joliet;
    UINT uncarriedField;
    std::string uncarried, labelOnDisc;
  };
  // With Joliet the label is cut to 16 characters, not bytes: "Anneanne Gül 80 " is 16 characters
  // in 17 bytes. Without it the 23 characters of the holiday label stay whole. The control
  // character literals are split because a hex escape takes in every hex digit after it, so a B or
  // C directly behind would become part of the number.
  const Case kCases[] = {
      {"HOLIDAY_2026", "Ann & Bob", "", true, 0, "", "HOLIDAY_2026"},
      {"Our summer holiday 2026", "", "", true, 0, "", "Our summer holid"},
      {"Our summer holiday 2026", "", "", false, 0, "", "Our summer holiday 2026"},
      {"Anneanne G\xC3\xBCl 80 yas", "", "", true, 0, "", "Anneanne G\xC3\xBCl 80 "},
      {party, "", "", true, IDS_FIELD_VOLUME_LABEL, party, "Party _"},
      // Without the option the burner's road still writes Joliet: refused all the same.
      {party, "", "", false, IDS_FIELD_VOLUME_LABEL, party, party},
      {"OK", party, "", true, IDS_FIELD_PUBLISHER, party, "OK"},
      {"OK", "", party, true, IDS_FIELD_COPYRIGHT, party, "OK"},
      // Control characters: the ISO name would keep them, Joliet would drop them.
      {"A\x1B"
       "B\x07"
       "C",
       "", "", true, IDS_FIELD_VOLUME_LABEL,
       "A\x1B"
       "B\x07"
       "C",
       "A\x1B"
       "B\x07"
       "C"},
      {"A\x1B"
       "B",
       "", "", false, IDS_FIELD_VOLUME_LABEL,
       "A\x1B"
       "B",
       "A\x1B"
       "B"},
      {"Tab\there", "", "", false, IDS_FIELD_VOLUME_LABEL, "Tab\there", "Tab\there"},
      {"DEL\x7F", "", "", true, IDS_FIELD_VOLUME_LABEL, "DEL\x7F", "DEL\x7F"},
      {"OK", "Ann\x1B", "", true, IDS_FIELD_PUBLISHER, "Ann\x1B", "OK"},
      {"OK", "", "\x01", true, IDS_FIELD_COPYRIGHT, "\x01", "OK"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label + " / " + c.publisher + " / " + c.copyright);
    const _DISC_FILE_SYSTEM_DATA block =
        MakeFileSystemBlock(c.label.c_str(), c.publisher.c_str(), c.copyright.c_str(), c.joliet, 0, 0);
    // The label on the disc is worked out even when a text is refused, so it is compared in every
    // case.
    const DiscTextsVerdict verdict = JudgeDiscTexts(block, c.joliet);
    EXPECT_EQ(verdict.uncarriedField, c.uncarriedField);
    EXPECT_EQ(verdict.uncarried, CString(c.uncarried.c_str()));
    EXPECT_EQ(verdict.labelOnDisc, CString(c.labelOnDisc.c_str()));
  }
}

TEST(DiscRulesPlain, FileSystemBlockIsZeroFilledAndComparedByItsSixValues) {
  // The last three arguments are Joliet, originals and extra files, in that order; 1, 0, 1 lets
  // the checks below notice a swap of neighbours. The 40 letters are cut to 32, and byte 99 shows
  // the rest of the field is zeroed.
  const _DISC_FILE_SYSTEM_DATA a =
      MakeFileSystemBlock(CString(std::string(40, 'V').c_str()), "Pub", "Copy", 1, 0, 1);
  EXPECT_EQ(std::strlen(a.szVolumeLabel), 32u);
  EXPECT_EQ(a.szVolumeLabel[99], 0);
  EXPECT_EQ(a.bJoliet, 1);
  EXPECT_EQ(a.bSaveOriginals, 0);
  EXPECT_EQ(a.bSaveExtraFiles, 1);
  EXPECT_TRUE(SameFileSystemBlock(a, a));

  struct Case {
    const char* what;
    void (*change)(_DISC_FILE_SYSTEM_DATA&);
    bool same;
  };
  // Each of the first six rows alters a single value. The last writes behind the terminator of
  // "Pub", which a comparison of raw memory would wrongly report as a difference.
  const Case cases[] = {
      {"label case", [](_DISC_FILE_SYSTEM_DATA& b) { b.szVolumeLabel[0] = 'v'; }, false},
      {"publisher", [](_DISC_FILE_SYSTEM_DATA& b) { std::strcpy(b.szPublisher, "Pub2"); }, false},
      {"copyright", [](_DISC_FILE_SYSTEM_DATA& b) { b.szCopyright[0] = '\0'; }, false},
      {"joliet", [](_DISC_FILE_SYSTEM_DATA& b) { b.bJoliet = 0; }, false},
      {"originals", [](_DISC_FILE_SYSTEM_DATA& b) { b.bSaveOriginals = 1; }, false},
      {"extra files", [](_DISC_FILE_SYSTEM_DATA& b) { b.bSaveExtraFiles = 0; }, false},
      {"bytes after the text", [](_DISC_FILE_SYSTEM_DATA& b) { b.szPublisher[200] = 'x'; }, true},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change from carrying over into the next.
    _DISC_FILE_SYSTEM_DATA b = a;
    c.change(b);
    EXPECT_EQ(SameFileSystemBlock(a, b), c.same) << c.what;
  }
}

TEST(DiscRulesPlain, ReservedFolderNamesIgnoreCase) {
  // The whole name must match, so VIDEO_TS2 is free. An empty name is not reserved either, yet the
  // folder choice below still replaces it with the default.
  const std::pair<const char*, bool> cases[] = {
      {"video_ts", true}, {"VIDEO_TS", true},    {"Audio_TS", true},   {"ext", true}, {"MpegAv", true},
      {"vcd", true},      {"ExtraFiles", false}, {"VIDEO_TS2", false}, {"", false}};
  for (const auto& [name, reserved] : cases) EXPECT_EQ(IsReservedFolderName(name), reserved) << name;
  // Every disc road names the folder alike: a project file's name that is no single folder name,
  // or one the players read, is not taken.
  const std::pair<const char*, const char*> folders[] = {
      {"", "ExtraFiles"},      {"Docs", "Docs"},           {"../../../escape", "ExtraFiles"},
      {"a/b", "ExtraFiles"},   {"VIDEO_TS", "ExtraFiles"}, {"mpegav", "ExtraFiles"},
      {"Été 2026", "Été 2026"}};
  for (const auto& [named, onDisc] : folders)
    EXPECT_EQ(ExtraFilesFolderOrDefault(named), CString(onDisc)) << named;
}

TEST(DiscRulesPlain, ExtraFilesChangeOnlyWhenThePathsDo) {
  struct Case {
    const char* what;
    std::vector<const char*> before, after;
    bool changed;
  };
  // Order does not matter but the number of entries does: the same path listed twice differs from
  // it listed once.
  const Case cases[] = {{"same", {"/a/x.txt", "/a/y.txt"}, {"/a/x.txt", "/a/y.txt"}, false},
                        {"other order", {"/a/x.txt", "/a/y.txt"}, {"/a/y.txt", "/a/x.txt"}, false},
                        // Two files to the file system: the project has changed.
                        {"other case", {"/a/x.txt"}, {"/A/X.TXT"}, true},
                        {"one replaced", {"/a/x.txt", "/a/y.txt"}, {"/a/x.txt", "/a/z.txt"}, true},
                        {"one more", {"/a/x.txt"}, {"/a/x.txt", "/a/x.txt"}, true},
                        {"emptied", {"/a/x.txt"}, {}, true},
                        {"both empty", {}, {}, false}};
  for (const Case& c : cases) {
    CStringArray before, after;
    Fill(before, c.before);
    Fill(after, c.after);
    EXPECT_EQ(ExtraFilesChanged(before, after), c.changed) << c.what;
  }
}

TEST(DiscRulesPlain, PathsOverTheFieldAreRefused) {
  EXPECT_TRUE(FitsPathField(CString(("/" + std::string(258, 'a')).c_str())));   // 259 bytes
  EXPECT_FALSE(FitsPathField(CString(("/" + std::string(259, 'a')).c_str())));  // 260 bytes
}

TEST_F(DiscRules, TotalOfExtraFilesPassesFourGigabytes) {
  pictavo::test::ScratchDir dir;
  const std::string big = dir.Write("big.bin", "");
  // The size needs 64 bits: held in 32 it would wrap to 1 GB. The assertion stops the test here,
  // since the total means nothing if the file was not extended.
  ASSERT_EQ(truncate(big.c_str(), 5LL << 30), 0);  // sparse: 5 GB that take no room
  const std::string small = dir.Write("small.txt", std::string(3000, 'x'));
  const std::string gone = dir / "gone.txt";
  CStringArray paths;
  // The third path is never created. It adds nothing to the sum and does not spoil the total of
  // the other two.
  Fill(paths, {big.c_str(), small.c_str(), gone.c_str()});
  const uint64_t total = TotalFileSize(paths);
  EXPECT_EQ(total, (5ULL << 30) + 3000);
  // The count is passed in by the caller, so the absent file is still among the 3. The size is in
  // whole kilobytes, rounded down: 5 GB is 5242880 KB and 3000 bytes add 2.
  EXPECT_EQ(ExtraFilesTotalText(3, total), CString("Total 3 files,disc space required: 5242882 KB"));
  EXPECT_EQ(ExtraFilesTotalText(0, 0), CString("Total 0 files,disc space required: 0 KB"));
}

TEST_F(DiscRules, EraseElapsedTimeInMinutesAndSeconds) {
  // Part seconds are dropped, so 59999 ms is still 00:59, and 125000 ms is 2 minutes and 5
  // seconds. Minutes do not roll over into hours: 3600000 ms reads 60:00.
  const std::pair<DWORD, const char*> cases[] = {
      {0, "00:00"}, {999, "00:00"}, {59999, "00:59"}, {125000, "02:05"}, {3600000, "60:00"}};
  for (const auto& [ms, shown] : cases)
    EXPECT_EQ(
        EraseElapsedText(ms),
        CString((std::string("Erasing ReWritable, Please wait...\nElapsed time: ") + shown + " min").c_str()))
        << ms;
  // The limits are in milliseconds, like the elapsed time: 300000 for argument 0 and 2400000 for
  // 1.
  EXPECT_EQ(EraseTimeLimitMs(0), 5u * 60 * 1000);
  EXPECT_EQ(EraseTimeLimitMs(1), 40u * 60 * 1000);
}
