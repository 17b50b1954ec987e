// The authoring object's rules as tables: parameters, ids, layout positions, playback-control
// offsets, information-file fields, the CUE sheet, and each limit at and past its bound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "disc/engines/IsoFileSystem.h"
#include "disc/engines/Mode2Sector.h"
#include "disc/engines/VcdImageWriter.h"
#include "disc/engines/VcdInfoFiles.h"
#include "platform/base/Utf8.h"
#include "tests/disc/engines/VcdFixtures.h"

using namespace vcdtest;

namespace {

// A scanned source without a file: what the layout needs of a stream.
_tagMpegSource* Fake(uint32_t packets, double seconds = 1, uint32_t width = 352, uint32_t height = 288,
                     double rate = 25, bool accessPoint = true) {
  // No stream stands behind the source, so it can be laid out but its sectors cannot be read. Who
  // frees it depends on the add call: once accepted it belongs to the author, and after a refusal
  // the test still has to destroy it.
  _tagMpegSource* s = CreateMpegSource(nullptr);
  s->scanned = true;
  s->info.packetCount = packets;
  s->info.playingTime = seconds;
  s->info.mpegVersion = 1;
  VideoStreamInfo& v = s->info.video[0];
  v.present = true;
  v.horizontalSize = width;
  v.verticalSize = height;
  v.frameRate = rate;
  // Passing false leaves the list of access points empty, which the Super Video CD case in the
  // Limits test uses to have its layout refused.
  if (accessPoint) v.accessPoints.push_back({0, 0});
  s->info.audio[0].present = true;
  s->info.audio[0].mode = 1;
  return s;
}

// Frees the author at the end of the scope, together with what was added to it. It converts to the
// raw pointer, so it can be handed straight to the authoring functions. Do not copy it: each copy
// would destroy the same author.
struct AuthorPtr {
  _tagDiscAuthor* a;
  explicit AuthorPtr(uint32_t type) : a(CreateDiscAuthor(type)) {}
  ~AuthorPtr() { DestroyDiscAuthor(a); }
  _tagDiscAuthor* operator->() const { return a; }
  operator _tagDiscAuthor*() const { return a; }
};

// Two-byte fields on the disc have the high byte first: 0x01 0x7E reads as 382.
uint32_t Be16(const uint8_t* p) {
  return uint32_t(p[0]) << 8 | p[1];
}

}  // namespace

TEST(DiscAuthor, TypesParametersAndIds) {
  // Types 0 and 6 lie just outside the known range, and creation answers with null rather than a
  // default type.
  EXPECT_EQ(CreateDiscAuthor(0), nullptr);
  EXPECT_EQ(CreateDiscAuthor(6), nullptr);
  AuthorPtr vcd(DiscTypeVcd2), svcd(DiscTypeSvcd), vcd1(DiscTypeVcd1);
  EXPECT_EQ(vcd->frontMargin, 30u);
  EXPECT_EQ(vcd->rearMargin, 45u);
  EXPECT_EQ(svcd->frontMargin, 0u);
  EXPECT_EQ(svcd->rearMargin, 0u);
  // The pointer to member lets a row name the field its code must change, next to the value given
  // and the value expected to be kept.
  struct Number {
    int code;
    uint32_t value, stored;
    uint32_t _tagDiscAuthor::*field;
  };
  // A value out of range is moved to the nearest limit: a gap of 0 becomes 1, a lead-out gap of
  // 1000 becomes 300, and a margin of 151 becomes 150. The volume number stops at 65534, one below
  // the limit of the count.
  const Number kNumbers[] = {{ParamTrackGapSectors, 0, 1, &_tagDiscAuthor::trackGap},
                             {ParamVolumeCount, 0, 1, &_tagDiscAuthor::volumeCount},
                             {ParamVolumeCount, 70000, 65535, &_tagDiscAuthor::volumeCount},
                             {ParamVolumeNumber, 70000, 65534, &_tagDiscAuthor::volumeNumber},
                             {ParamLeadoutGapSectors, 1000, 300, &_tagDiscAuthor::leadoutGap},
                             {ParamFrontMarginSectors, 200, 150, &_tagDiscAuthor::frontMargin},
                             {ParamRearMarginSectors, 151, 150, &_tagDiscAuthor::rearMargin}};
  for (const Number& n : kNumbers) {
    // The setter reports success even when it has changed the value, so the return code does not
    // tell a caller about the clamping.
    EXPECT_EQ(SetDiscNumberParam(vcd, n.code, n.value), 0);
    EXPECT_EQ(vcd.a->*n.field, n.stored) << n.code;
  }
  SetDiscTextParam(vcd, ParamVolumeLabel, std::string(40, 'L').c_str());
  SetDiscTextParam(vcd, ParamPublisher, std::string(200, 'P').c_str());
  EXPECT_EQ(vcd->volumeLabel.size(), 32u);
  EXPECT_EQ(vcd->publisher.size(), 128u);
  // The folder flag concerns Super Video CDs only; on a Video CD the call leaves it unset.
  SetDiscFlagParam(vcd, ParamSvcdMpegavFolder, 1);
  EXPECT_FALSE(vcd->svcdMpegavFolder);
  // A version 1 disc takes no segment items. The refused source was not taken over, hence the
  // explicit destroy.
  _tagMpegSource* refused = Fake(10);
  EXPECT_EQ(AddSegmentItem(vcd1, refused, "s"), -1);
  DestroyMpegSource(refused, true);
  // Ids share one space across segments, tracks and entries. "s" is now used by a segment, so no
  // track may have it, and a track's entry id may not equal the track's own. The same source can
  // be offered three times because the two refusals leave it with the caller.
  EXPECT_EQ(AddSegmentItem(vcd, Fake(10), "s"), 0);
  _tagMpegSource* again = Fake(10);
  EXPECT_EQ(AddSequenceTrack(vcd, again, "s", nullptr), -1);
  EXPECT_EQ(AddSequenceTrack(vcd, again, "t", "t"), -1);
  EXPECT_EQ(AddSequenceTrack(vcd, again, "t", "e"), 0);
}

TEST(DiscAuthor, CustomFilesFormsNamesAndDepth) {
  ScratchDir dir;
  AuthorPtr a(DiscTypeVcd2);
  const auto file = [&](const std::string& name, size_t bytes) {
    return OpenFileSource(dir.Write(name, std::string(bytes, 'x')).c_str());
  };
  // With the last argument true, the file must be a whole number of 2336-byte units: 4672 is two
  // of them, 4673 is one byte too many. That refusal returns 1 rather than -1, and the source
  // stays with the caller to free.
  _tagDataSource* odd = file("odd", 4673);
  EXPECT_EQ(AddCustomFile(a, "F2/ODD.DAT", odd, true), 1);
  StreamFree(odd);
  EXPECT_EQ(AddCustomFile(a, "F2/TWO.DAT", file("two", 4672), true), 0);
  EXPECT_EQ(a->customFiles.back().sectorCount, 2u);
  EXPECT_EQ(AddCustomFile(a, "empty.txt", file("empty", 0), false), 0);
  EXPECT_EQ(a->customFiles.back().sectorCount, 0u);
  // Level 2 names: 31 characters, the extension kept, two alike made unique.
  const std::string longName = std::string(40, 'a') + ".jpeg";
  EXPECT_EQ(AddCustomFile(a, ("PHOTOS/" + longName).c_str(), file("l1", 10), false), 0);
  EXPECT_EQ(AddCustomFile(a, ("PHOTOS/" + longName).c_str(), file("l2", 10), false), 0);
  const std::string first = a->customFiles[a->customFiles.size() - 2].isoPath,
                    second = a->customFiles.back().isoPath;
  // 26 letters and the five bytes of ".JPEG" make exactly 31. The second file's distinguishing
  // mark has to take room from the stem, so its name has the same length and extension but
  // differs.
  EXPECT_EQ(first, "PHOTOS/" + std::string(26, 'A') + ".JPEG");
  EXPECT_NE(first, second);
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(second.substr(second.size() - 5), ".JPEG");
  // Depth 8 at most.
  _tagDataSource* deep = file("deep", 1);
  // The file name counts as a level: eight folders and a file are nine and refused, while seven
  // folders and a file are eight and accepted.
  EXPECT_EQ(AddCustomFile(a, "1/2/3/4/5/6/7/8/9.TXT", deep, false), -1);
  StreamFree(deep);
  EXPECT_EQ(AddCustomFile(a, "1/2/3/4/5/6/7/8.TXT", file("d8", 1), false), 0);
  // The directory tree is looked up only after this call has laid the disc out; its result is the
  // sector count, with 0 meaning refusal.
  ASSERT_GT(BeginDiscOutput(a), 0u);
  _tagIsoNode* empty = FindIsoNode(a->root.get(), "EMPTY.TXT");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->size, 0u);
  // A file without data still gets a valid position, the start of the custom files, though it
  // takes no sector there.
  EXPECT_EQ(empty->extent, a->customStart);
}

// Names on the disc are in capitals, every letter: accented, Greek and Cyrillic ones too, never
// half the name ("02_ÉTé à LA PLAGE"); letters without capitals stay.
TEST(DiscAuthor, NamesAreInCapitalsEveryLetter) {
  ScratchDir dir;
  AuthorPtr a(DiscTypeVcd2);
  // The pairs include ÿ, whose capital lies outside the Latin-1 block, so adding a fixed offset
  // within the block would not do. ß and the Japanese letters must come through unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"02_été à la plage.jpg", "P/02_ÉTÉ À LA PLAGE.JPG"},
      {"ÿ ß ø œ ł.txt", "P/Ÿ ß Ø Œ Ł.TXT"},
      {"фото ёж.jpg", "P/ФОТО ЁЖ.JPG"},
      {"αβγ.png", "P/ΑΒΓ.PNG"},
      {"写真.jpg", "P/写真.JPG"},
  };
  int n = 0;
  for (const auto& [name, onDisc] : cases) {
    // The scratch files have plain numbered names, so the letters under test occur only in the
    // disc path.
    _tagDataSource* source = OpenFileSource(dir.Write("f" + std::to_string(n++), "x").c_str());
    ASSERT_EQ(AddCustomFile(a, (std::string("p/") + name).c_str(), source, false), 0) << name;
    EXPECT_EQ(a->customFiles.back().isoPath, onDisc);
  }
}

// Photo names in Japanese pass 31 bytes after about ten characters: cut names keep whole
// characters, in folders, in files and in the numbered names of two alike.
TEST(DiscAuthor, LongNonAsciiNamesAreCutOnCharacterBoundaries) {
  ScratchDir dir;
  AuthorPtr a(DiscTypeVcd2);
  const auto file = [&](const std::string& name) { return OpenFileSource(dir.Write(name, "x").c_str()); };
  std::string kanji;
  for (int i = 0; i < 12; ++i) kanji += "\xE5\x86\x99";  // 36 bytes
  const std::string ten = kanji.substr(0, 30);           // the whole characters of 31 bytes
  // The order of the rows matters: the last repeats the first path and gets its number only
  // because the first is already on the disc. There 24 + 2 + 4 makes 30 bytes; one more three-byte
  // character would give 33, past 31.
  const struct {
    std::string path;
    std::string isoPath;
  } kCases[] = {
      {"P/" + kanji + ".JPG", "P/" + kanji.substr(0, 27) + ".JPG"},  // 27 + 4: nine characters
      {"P/X" + kanji, "P/X" + ten},                                  // 1 + 30
      {kanji + "/A.JPG", ten + "/A.JPG"},
      {"P/" + kanji + ".JPG", "P/" + kanji.substr(0, 24) + "~1.JPG"},  // alike: room for the number
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(AddCustomFile(a, c.path.c_str(), file("f" + std::to_string(&c - kCases)), false), 0);
    const std::string made = a->customFiles.back().isoPath;
    EXPECT_EQ(made, c.isoPath);
    // U+FFFD stands for bytes that cannot be decoded, so finding none shows that no cut fell
    // inside a character.
    EXPECT_EQ(pictavo::utf8::ToWide(made).find(L'\uFFFD'), std::wstring::npos) << made;
  }
}

// The disc's texts are cut to their fields before a whole character: a Hebrew label one byte too
// long for the volume id, or for the album name in the disc's info file, loses its last letter,
// never half of one.
TEST(DiscAuthor, TextsAreCutToTheirFieldsOnCharacterBoundaries) {
  std::string letters;
  for (int i = 0; i < 70; ++i) letters += "\xD7\x90";  // alef, two bytes each
  // The leading "a" shifts the two-byte letters to odd offsets, so the limit falls inside one: a
  // label of 33 bytes is cut to 31, not 32. The rows with an even offset fill their field exactly,
  // 32 bytes for the label and 2 + 126 = 128 for the application, and so catch a cut that is too
  // eager.
  const struct {
    int code;
    std::string text;
    std::string _tagDiscAuthor::*field;
    std::string kept;
  } kCases[] = {
      {ParamVolumeLabel, "a" + letters.substr(0, 32), &_tagDiscAuthor::volumeLabel,
       "a" + letters.substr(0, 30)},
      {ParamVolumeLabel, letters.substr(0, 32), &_tagDiscAuthor::volumeLabel, letters.substr(0, 32)},
      {ParamAlbumName, "a" + letters.substr(0, 16), &_tagDiscAuthor::albumName, "a" + letters.substr(0, 14)},
      {ParamPublisher, "a" + letters, &_tagDiscAuthor::publisher, "a" + letters.substr(0, 126)},
      {ParamApplication, "ab" + letters, &_tagDiscAuthor::application, "ab" + letters.substr(0, 126)},
  };
  AuthorPtr vcd(DiscTypeVcd2);
  for (const auto& c : kCases) {
    SetDiscTextParam(vcd, c.code, c.text.c_str());
    EXPECT_EQ(vcd.a->*c.field, c.kept) << c.code;
  }
}

TEST(Layout, FixedPositionsOfTrackOne) {
  {
    AuthorPtr a(DiscTypeVcd2);
    ASSERT_EQ(AddSequenceTrack(a, Fake(100), "seq", "entry"), 0);
    // The 130 sectors of margin and MPEG are padded to a CD's shortest track, four seconds.
    EXPECT_EQ(BeginDiscOutput(a), 300u + 150 + 30 + 100 + 170 + 150);
    EXPECT_EQ(FindIsoBuffer(a, "info")->firstSector, 150u);
    EXPECT_EQ(FindIsoBuffer(a, "entries")->firstSector, 151u);
    // The file system itself ends at 225, and its track is then filled up to the 300 sectors of
    // the shortest track.
    EXPECT_EQ(a->isoCoreSize, 225u);
    EXPECT_EQ(a->isoSize, 300u);
    // The relative start counts from the end of the file-system track and includes the gap: the
    // gap begins at 300 and the track proper at 450.
    EXPECT_EQ(a->isoSize + a->sequences[0].relativeStart - a->trackGap, 300u);
    EXPECT_EQ(a->isoSize + a->sequences[0].relativeStart, 450u);
    // ENTRIES: version 2, one entry, track 02 at 00:08:00 (450 + 150).
    uint8_t s[2048];
    WriteEntriesFile(a, s);
    EXPECT_EQ(s[8], 2);
    EXPECT_EQ(Be16(s + 10), 1u);
    // The bytes are track, minutes, seconds and frames; 600 sectors at 75 a second are 8 seconds
    // and no frames.
    const uint8_t entry[4] = {0x02, 0x00, 0x08, 0x00};
    EXPECT_EQ(std::memcmp(s + 12, entry, 4), 0);
    // INFO without playback control or segments: zeros at 44-55.
    WriteInfoFile(a, s);
    for (int i = 44; i < 56; ++i) EXPECT_EQ(s[i], 0) << i;
  }
  {
    AuthorPtr a(DiscTypeSvcd);
    ASSERT_EQ(AddSequenceTrack(a, Fake(100), "seq", nullptr), 0);
    ASSERT_GT(BeginDiscOutput(a), 0u);
    EXPECT_EQ(FindIsoBuffer(a, "tracks")->firstSector, 152u);
    EXPECT_EQ(FindIsoBuffer(a, "search")->firstSector, 153u);
    EXPECT_NE(FindIsoNode(a->root.get(), "MPEG2/AVSEQ01.MPG"), nullptr);
    // Tracks on a Super Video CD carry file number 0, unlike those of a Video CD, which are
    // numbered from 1.
    EXPECT_EQ(FindIsoNode(a->root.get(), "MPEG2/AVSEQ01.MPG")->fileNumber, 0);
  }
  {
    AuthorPtr a(DiscTypeVcd2);
    // Segments are counted in units of 150 sectors. 151 sectors need two units, so the next item
    // starts 300 sectors later and is numbered 3, since numbers count units and not items.
    ASSERT_EQ(AddSegmentItem(a, Fake(151), "still"), 0);
    ASSERT_EQ(AddSegmentItem(a, Fake(150), "still2"), 0);
    ASSERT_GT(BeginDiscOutput(a), 0u);
    EXPECT_EQ(a->segments[0].units, 2u);
    EXPECT_EQ(a->segments[1].firstSector, a->segments[0].firstSector + 300);
    EXPECT_NE(FindIsoNode(a->root.get(), "SEGMENT/ITEM0003.DAT"), nullptr);  // skips the first's units
  }
}

TEST(Layout, DirectoryRecordsAndNames) {
  AuthorPtr a(DiscTypeVcd2);
  // Tracks without an id do not clash with each other; the return value is the index of the new
  // track.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AddSequenceTrack(a, Fake(10), nullptr, nullptr), i);
  ASSERT_GT(BeginDiscOutput(a), 0u);
  const _tagIsoNode* third = FindIsoNode(a->root.get(), "MPEGAV/AVSEQ03.DAT");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->fileNumber, 3);
  std::vector<std::string> root;
  for (const auto& c : a->root->children) root.push_back(c->name);
  EXPECT_EQ(root, (std::vector<std::string>{"EXT", "MPEGAV", "VCD"}));
  uint8_t pvd[2048];
  WritePrimaryVolumeDescriptor(a, pvd);
  // Byte 156 begins the root's own directory record: its first byte is the record's length, and
  // the extent starts two bytes further on.
  EXPECT_EQ(pvd[156], 34);
  EXPECT_EQ(pvd[158], 18);  // root extent

  // A folder whose records fill 2040 bytes puts the next record at the next sector: "." and ".."
  // (96), 33 files "N00000;1" (56 each), folders "Y" and "Z" (48 each).
  _tagIsoNode folder;
  folder.folder = true;
  // Counting from 100000 and dropping the first digit gives five digits each time, so all 33
  // records have the same size.
  for (int i = 0; i < 33; ++i)
    AddIsoFile(&folder, "N" + std::to_string(100000 + i).substr(1), false, 0, 0, 0);
  AddIsoFolder(&folder, "Y");
  AddIsoFolder(&folder, "Z");
  EXPECT_EQ(DirectorySize(folder), 2048u);
  // Only 8 bytes of the first sector are left and a record may not cross a sector boundary, so
  // this one opens a second sector.
  AddIsoFile(&folder, "ZZ", false, 0, 0, 0);
  EXPECT_EQ(DirectorySize(folder), 4096u);
  EXPECT_EQ(AddIsoFile(&folder, "ZZ", false, 0, 0, 0), nullptr);
  _tagIsoNode top;
  top.folder = true;
  // Missing folders on the path are made on the way. A path that already exists is refused, and so
  // is one that would use a file as a folder.
  ASSERT_NE(AddIsoFile(&top, "PHOTO FILES/ALBUM_01/01_A.JPG", false, 1, 0, 0), nullptr);
  EXPECT_NE(FindIsoNode(&top, "PHOTO FILES/ALBUM_01"), nullptr);
  EXPECT_EQ(AddIsoFile(&top, "PHOTO FILES/ALBUM_01/01_A.JPG", false, 1, 0, 0), nullptr);
  EXPECT_EQ(AddIsoFile(&top, "PHOTO FILES/ALBUM_01/01_A.JPG/X", false, 1, 0, 0), nullptr);
}

TEST(PlaybackControl, OffsetsDescriptorsAndLot) {
  // Up to 60 the code is the seconds themselves; above that it goes in steps of ten: 70 gives 60 +
  // 10 / 10 = 61 and 2000 gives 60 + 194 = 254. Longer waits stay at 254, because 255 is the code
  // for -1.
  EXPECT_EQ(EncodeWaitTime(-1), 255);
  EXPECT_EQ(EncodeWaitTime(60), 60);
  EXPECT_EQ(EncodeWaitTime(70), 61);
  EXPECT_EQ(EncodeWaitTime(2000), 254);
  EXPECT_EQ(EncodeWaitTime(2001), 254);
  AuthorPtr a(DiscTypeVcd2);
  for (const char* id : {"s1", "s2", "s3"}) ASSERT_EQ(AddPbcItem(a, List(PbcSelectionList, id)), 0);
  _tagPbcItem* play = List(PbcPlayList, "p");
  play->playingTime = 25.5;
  play->next = "nowhere";
  ASSERT_EQ(AddPbcItem(a, play), 0);
  _tagPbcItem* rejected = List(PbcEndList, "r");
  // A rejected list keeps its place in the descriptor file and is still written there, but the
  // offset table must not lead to it.
  rejected->rejected = true;
  ASSERT_EQ(AddPbcItem(a, rejected), 0);
  ASSERT_TRUE(LayoutPsd(a));
  // Lists are padded to multiples of eight because the offset table stores offsets divided by
  // eight. The play list follows at 72, so its entry is 9.
  EXPECT_EQ(a->pbcItems[0]->psdOffset, 0u);
  EXPECT_EQ(a->pbcItems[1]->psdOffset, 24u);
  EXPECT_EQ(a->pbcItems[2]->psdOffset, 48u);
  std::vector<uint8_t> psd(2048), lot(kLotBytes);
  WritePsdFile(a, psd.data(), false);
  WriteLotFile(a, lot.data(), false);
  const uint8_t* p = psd.data() + play->psdOffset;
  EXPECT_EQ(p[0], 0x10);
  EXPECT_EQ(Be16(p + 6), 0xFFFFu);  // next names no list
  EXPECT_EQ(Be16(p + 10), 382u);    // 25.5 s x 15
  EXPECT_EQ(Be16(psd.data() + rejected->psdOffset + 0) >> 8, 0x1Fu);
  // The table's slots are counted from 1: the fifth list is at slot 5 and the play list, the
  // fourth, at slot 4.
  EXPECT_EQ(Be16(lot.data() + 2 * 5), 0xFFFFu);  // the rejected list has no entry
  EXPECT_EQ(Be16(lot.data() + 2 * 4), play->psdOffset / 8);
  // A play list of 112 bytes where the sector has 96 left starts at the next sector; a list of
  // more than 255 items is refused.
  AuthorPtr b(DiscTypeVcd2);
  for (int i = 0; i < 4; ++i) {
    _tagPbcItem* filler = List(PbcPlayList, ("f" + std::to_string(i)).c_str());
    filler->items.assign(236, "x");  // 486 -> 488 bytes
    ASSERT_EQ(AddPbcItem(b, filler), 0);
  }
  _tagPbcItem* big = List(PbcPlayList, "big");
  big->items.assign(49, "x");  // 112 bytes
  ASSERT_EQ(AddPbcItem(b, big), 0);
  ASSERT_TRUE(LayoutPsd(b));
  EXPECT_EQ(big->psdOffset, 2048u);
  // Each layout starts afresh from the lists as they are now, so the test can change an added list
  // and lay out again. The last call has to succeed, since the offset and size used below come
  // from it.
  big->items.assign(256, "x");
  EXPECT_FALSE(LayoutPsd(b));
  big->items.assign(255, "x");
  EXPECT_TRUE(LayoutPsd(b));
  // Playing time is held at 0xFFFF.
  big->playingTime = 5000;
  // The buffer is rounded up to whole sectors. 5000 s x 15 would be 75000, more than two bytes
  // hold.
  std::vector<uint8_t> psd2((b->psdSize + 2047) / 2048 * 2048);
  WritePsdFile(b, psd2.data(), false);
  EXPECT_EQ(Be16(psd2.data() + big->psdOffset + 10), 0xFFFFu);
}

TEST(PlaybackControl, SuperVideoCdSelectionAreas) {
  AuthorPtr a(DiscTypeSvcd);
  _tagPbcItem* menu = List(PbcSelectionList, "m");
  // Both selections name the list itself, which is allowed, so no other item is needed.
  menu->selections = {"m", "m"};
  menu->selectionAreas = {PbcArea{1, 2, 3, 4}, PbcArea{5, 6, 7, 8}};
  ASSERT_EQ(AddPbcItem(a, menu), 0);
  ASSERT_TRUE(LayoutPsd(a));
  EXPECT_EQ(a->psdSize, 48u);  // 36 + 6 x 2
  std::vector<uint8_t> psd(2048);
  WritePsdFile(a, psd.data(), false);
  EXPECT_EQ(psd[0], 0x18);
  EXPECT_EQ(psd[1], 0x01);
  // 20 bytes and two selection offsets make 24; four areas of 4 bytes come before those of the
  // selections, which therefore start at 40 and 44.
  EXPECT_EQ(psd[24 + 16], 1);
  EXPECT_EQ(psd[24 + 20], 5);
}

TEST(InfoFiles, ContentTimesAndPoints) {
  AuthorPtr a(DiscTypeVcd2);
  ASSERT_EQ(AddSegmentItem(a, Fake(150), "one"), 0);
  ASSERT_EQ(AddSegmentItem(a, Fake(300), "two"), 0);
  ASSERT_EQ(AddSequenceTrack(a, Fake(10, 1, 352, 288, 25), "pal", nullptr), 0);
  ASSERT_EQ(AddSequenceTrack(a, Fake(10, 1, 352, 240, 30000.0 / 1001), "ntsc", nullptr), 1);
  ASSERT_GT(BeginDiscOutput(a), 0u);
  uint8_t s[2048];
  WriteInfoFile(a, s);
  // One bit for each track, the lowest for the first, set when the track is PAL. Only the first
  // is, as the second has the NTSC size and rate.
  EXPECT_EQ(s[30], 0x01);
  // One unit for the first segment and two for the second. Each unit has its own content byte from
  // 56 on, and 0x20 marks a unit that continues the item before it.
  EXPECT_EQ(Be16(s + 54), 3u);
  EXPECT_EQ(s[56], s[57]);
  EXPECT_EQ(s[58], s[57] | 0x20);
  uint8_t t[3];
  // More than two hours does not fit the minutes, so the time is held at 99:59:74. In the second
  // case half a second is 37.5 frames, cut to 37; the digits are BCD, hence 0x37.
  PlayingTimeToBcd(7210.5, t);
  EXPECT_EQ(t[0], 0x99);
  EXPECT_EQ(t[1], 0x59);
  EXPECT_EQ(t[2], 0x74);
  PlayingTimeToBcd(61.5, t);
  EXPECT_EQ(t[0], 0x01);
  EXPECT_EQ(t[1], 0x01);
  EXPECT_EQ(t[2], 0x37);
  AuthorPtr svcd(DiscTypeSvcd);
  ASSERT_EQ(AddSequenceTrack(svcd, Fake(10, 10.2), "s", nullptr), 0);
  // One point each half second, from 0 to 10.0, makes 21.
  EXPECT_EQ(SearchPointCount(svcd), 21u);
  EXPECT_EQ(ClassifyVideoFormat(a->sequences[0].source->info), VideoPalSif);
  // Exactly 30 frames a second is not taken for the NTSC rate of 30000/1001, so the source has no
  // known format.
  _tagMpegSource* thirty = Fake(1, 1, 352, 240, 30);
  EXPECT_EQ(ClassifyVideoFormat(thirty->info), VideoFormatNone);
  DestroyMpegSource(thirty, true);
}

TEST(CueSheet, BinPositionsInTheCueAbsoluteInTheRawSheet) {
  ScratchDir dir;
  // The flags are global to the process and are set before the sink is made.
  g_nImageOutputFlags = kImageOutputFiles;
  const std::vector<_tagCueEntry> cues = {
      {0, CueTrackStart}, {300, CuePregapStart}, {450, CueTrackStart}, {1000, CueLeadoutStart}};
  EXPECT_EQ(CueSheetText("disc.bin", cues, false),
            "FILE \"disc.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    FLAGS DCP\r\n    INDEX 01 00:00:00\r\n"
            "  TRACK 02 MODE2/2352\r\n    FLAGS DCP\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n");
  _tagImageSink* sink = CreateImageSink((dir / "d.cue").c_str(), (dir / "d.bin").c_str(), nullptr);
  ASSERT_EQ(SinkSetCueSheet(sink, cues, nullptr), 0);
  // Eight bytes an entry, the last three being minutes, seconds and frames. Absolute times add the
  // 150 sectors before the image: 450 becomes 600, or 8 s, and the lead-out at 1000 becomes 1150,
  // or 15 s and 25 frames.
  const uint8_t kRaw[] = {0x41, 0x00, 0x00, 0x24, 0, 0, 0, 0, 0x41, 0x01, 0x00, 0x21, 0, 0, 0,  0,
                          0x41, 0x01, 0x01, 0x21, 0, 0, 2, 0, 0x41, 0x02, 0x00, 0x21, 0, 0, 6,  0,
                          0x41, 0x02, 0x01, 0x21, 0, 0, 8, 0, 0x41, 0xAA, 0x01, 0x24, 0, 0, 15, 25};
  ASSERT_EQ(g_nRawCueSheetLength, int(sizeof(kRaw)));
  EXPECT_EQ(std::memcmp(g_rawCueSheet, kRaw, sizeof(kRaw)), 0);
  uint8_t sector[kRawSectorBytes];
  EncodeMode2Sector(sector, nullptr, 0, 0, 0, 0x08, 0);
  EXPECT_EQ(SinkWriteSector(sink, sector, 0), 0);
  EXPECT_EQ(SinkFree(sink), 0);
  EXPECT_TRUE(fs::exists(dir / "d.cue"));
  EXPECT_EQ(fs::file_size(dir / "d.bin"), uintmax_t(kRawSectorBytes));
  _tagImageSink* open = CreateImageSink((dir / "e.cue").c_str(), (dir / "e.bin").c_str(), nullptr);
  // A sheet with a track start but no lead-out is refused. The sink is still open afterwards and
  // must be aborted, which also removes its partial file.
  EXPECT_EQ(SinkSetCueSheet(open, {{0, CueTrackStart}}, nullptr), -1);
  SinkAbort(open);
  EXPECT_FALSE(fs::exists(dir / "e.cue.part"));
}

TEST(Limits, EachAtAndPastItsBound) {
  {
    AuthorPtr a(DiscTypeVcd2);
    for (size_t i = 0; i < kMaxSequences; ++i)
      ASSERT_EQ(AddSequenceTrack(a, Fake(1), nullptr, nullptr), int(i));
    _tagMpegSource* past = Fake(1);
    EXPECT_EQ(AddSequenceTrack(a, past, nullptr, nullptr), -1);
    DestroyMpegSource(past, true);
    ASSERT_GT(BeginDiscOutput(a), 0u);
    uint8_t s[2048];
    WriteInfoFile(a, s);
    // Bits start at byte 30, so byte 42 holds bits 96 and 97, those of the last two tracks counted
    // from 0.
    EXPECT_EQ(s[42], 0x03);  // tracks 96 and 97 PAL; nothing beyond byte 42
    EXPECT_EQ(s[43], 0x00);
  }
  {
    AuthorPtr a(DiscTypeVcd2);
    // 1979 units and one more fill the 1980 available. Item numbers begin at 1000, so the last
    // unit is 2979.
    ASSERT_EQ(AddSegmentItem(a, Fake(150 * 1979), "big"), 0);
    ASSERT_EQ(AddSegmentItem(a, Fake(150), "last"), 0);
    _tagMpegSource* past = Fake(1);
    EXPECT_EQ(AddSegmentItem(a, past, "past"), -1);
    DestroyMpegSource(past, true);
    EXPECT_EQ(ResolveItemNumber(a, "last"), 2979);
  }
  {
    AuthorPtr a(DiscTypeVcd2);
    for (size_t i = 0; i < kMaxPbcItems; ++i)
      a->pbcItems.push_back(List(PbcEndList, ("e" + std::to_string(i)).c_str()));
    EXPECT_TRUE(LayoutPsd(a));
    _tagPbcItem* past = List(PbcEndList, "past");
    EXPECT_EQ(AddPbcItem(a, past), -1);
    DestroyPbcItem(past);
  }
  {
    // PSD offsets / 8 must stay below 0xFFFD: 0xFFFD x 8 bytes of end lists is past it.
    AuthorPtr a(DiscTypeSvcd);
    for (int i = 0; i < 0x7FFF; ++i)
      a->pbcItems.push_back(List(PbcSelectionList, ("s" + std::to_string(i)).c_str()));
    // At 88 bytes a list takes eleven units of eight, so 32767 lists reach about 360,000 units,
    // far past the limit.
    for (_tagPbcItem* item : a->pbcItems) item->selections.assign(8, "s0");  // 84 -> 88 bytes each
    EXPECT_FALSE(LayoutPsd(a));
  }
  {
    AuthorPtr a(DiscTypeSvcd);
    // Search points need access points to refer to, so a Super Video CD track without them cannot
    // be laid out.
    _tagMpegSource* noPoints = Fake(10, 1, 480, 576, 25, false);
    ASSERT_EQ(AddSequenceTrack(a, noPoints, "s", nullptr), 0);
    EXPECT_EQ(BeginDiscOutput(a), 0u);
    // A refused layout is no output: an image write is refused at its guard and makes no file;
    // the disc takes additions again.
    EXPECT_FALSE(a->inOutput);
    ScratchDir dir;
    const std::string cue = dir / "d.cue", bin = dir / "d.bin";
    EXPECT_EQ(
        WriteDiscImage(a, CreateImageSink(cue.c_str(), bin.c_str(), nullptr), nullptr, nullptr, nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(cue));
    EXPECT_FALSE(std::filesystem::exists(bin));
    EXPECT_EQ(AddCustomFile(a, "A.TXT", OpenFileSource(dir.Write("a", "x").c_str()), false), 0);
  }
  {
    // The image must end by 99:59:74.
    AuthorPtr a(DiscTypeVcd2);
    // The stream takes exactly what the file system, gap, margins and lead-out gap leave, so the
    // image ends on the last allowed sector.
    ASSERT_EQ(AddSequenceTrack(a, Fake(kMaxImageSectors - 300 - 150 - 30 - 45 - 150), "s", nullptr), 0);
    EXPECT_EQ(BeginDiscOutput(a), kMaxImageSectors);
    // Output has to be ended before the disc is changed. One more lead-out sector is then enough
    // to be refused.
    EndDiscOutput(a);
    SetDiscNumberParam(a, ParamLeadoutGapSectors, 151);
    EXPECT_EQ(BeginDiscOutput(a), 0u);
  }
  {
    // Directories past sector 74 are refused.
    ScratchDir dir;
    AuthorPtr a(DiscTypeVcd2);
    const std::string path = dir.Write("f", "x");
    // Each folder needs at least one sector of its own and the root is at sector 18, so 60 more
    // cannot end by 74.
    for (int i = 0; i < 60; ++i)
      ASSERT_EQ(
          AddCustomFile(a, ("DIR" + std::to_string(i) + "/F").c_str(), OpenFileSource(path.c_str()), false),
          0);
    EXPECT_EQ(BeginDiscOutput(a), 0u);
  }
}
