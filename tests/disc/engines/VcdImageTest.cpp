// Whole Video-CD and Super-Video-CD images, judged by general CD and ISO 9660 readers (libcdio's
// cd-info and cd-read, genisoimage's isoinfo and isovfy, xorriso), ffprobe and the independent
// sector checker.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "disc/engines/ImageSink.h"
#include "disc/engines/Mode2Sector.h"
#include "modules/burn/CdrdaoRecorder.h"
#include "tests/disc/engines/SectorChecker.h"
#include "tests/disc/engines/VcdFixtures.h"

using namespace vcdtest;

namespace {

// The layout figures are copied out of the author because Build destroys it before any check runs.
// Sector addresses count from 0 at the start of the image, so they index `bin` directly.
struct Built {
  ScratchDir dir;
  Disc disc;
  uint32_t isoSize = 0, core = 0, segmentStart = 0, packets[2] = {}, trackStart[2] = {}, stillPackets = 0;
  // Margin lengths in sectors. A sequence track is its front margin, its packets and its rear
  // margin, in that order.
  uint32_t front = 0, rear[2] = {};
  std::vector<uint8_t> bin;
  std::string toc;  // what cdrdao is given for the image's cue sheet
  std::string iso;  // track 1 as cd-read gives it
};

// Authors and writes the image, copies what the checks need out of the author, destroys it, then
// reads the results back. Everything taken from `a` has to be read before DestroyDiscAuthor. The
// raw cue sheet sits in globals and not in the returned Disc, so it is turned into TOC text here
// and kept with the rest.
std::unique_ptr<Built> Build(bool svcd) {
  auto b = std::make_unique<Built>();
  _tagDiscAuthor* a = MakeAuthor(b->dir, svcd);
  b->disc = WriteImage(b->dir, a);
  b->isoSize = a->isoSize;
  b->core = a->isoCoreSize;
  b->segmentStart = a->segments[0].firstSector;
  b->stillPackets = a->segments[0].source->info.packetCount;
  for (int i = 0; i < 2; ++i) {
    b->packets[i] = a->sequences[i].source->info.packetCount;
    // relativeStart counts from the end of track 1, so adding isoSize gives an image address. With
    // isoSize 1000 and relativeStart 150 the track starts at 1150.
    b->trackStart[i] = a->isoSize + a->sequences[i].relativeStart;
  }
  b->front = a->frontMargin;
  for (int i = 0; i < 2; ++i) b->rear[i] = a->sequences[i].rearSectors;
  b->toc = pictavo::burn::CdrdaoRecorder::TocFromCueSheet(
      {g_rawCueSheet, static_cast<size_t>(g_nRawCueSheetLength)});
  DestroyDiscAuthor(a);
  b->bin = Bytes(b->disc.bin);
  b->iso = b->dir / "track1.iso";
  // Mode m2f1 strips every sector of track 1 to its 2048 user bytes, which puts block n at n *
  // 2048, where the ISO tools look for it. This is an EXPECT because gtest's ASSERT macros cannot
  // be used in a function that returns a value.
  EXPECT_TRUE(Run({"cd-read", "--mode", "m2f1", "--start", "0", "--number", std::to_string(b->isoSize),
                   "--cue-file", b->disc.cue, "--output-file", b->iso}));
  return b;
}

// Takes the path without the ISO 9660 version number and adds ";1" itself. isoinfo writes the
// file's content to its output, which is what the caller gets.
std::string Extract(const Built& b, const std::string& path) {
  return Capture({"isoinfo", "-i", b.iso, "-x", path + ";1"});
}

// Does no range check: the address must lie below the number of sectors in the BIN.
const uint8_t* Sector(const Built& b, uint32_t address) {
  return b.bin.data() + size_t(address) * kRawSectorBytes;
}

// The form 2 payloads of `count` sectors from `first`, one after another.
std::string Payloads(const Built& b, uint32_t first, uint32_t count) {
  std::string out;
  // The 24 bytes skipped are 12 of sync, 4 of header and 8 of subheader.
  for (uint32_t k = 0; k < count; ++k)
    out.append(reinterpret_cast<const char*>(Sector(b, first + k)) + 24, kForm2Bytes);
  return out;
}

// The XA subheader: file number, channel, submode and coding. It is stored twice in a sector, and
// this is the first copy. In the submode, 0x01 ends a record, 0x02 is video, 0x04 audio, 0x08
// data, 0x20 form 2, 0x40 real time and 0x80 ends a file.
std::array<uint8_t, 4> Sub(const Built& b, uint32_t address) {
  const uint8_t* s = Sector(b, address);
  return {s[16], s[17], s[18], s[19]};
}

// Disc time starts two seconds, or 150 frames, before sector 0. The bytes 01 02 10 give (1 * 60 +
// 2) * 75 + 10 - 150 = 4510. A time below 00:02:00 wraps around in the unsigned result; a caller
// that adds 150 again gets the right number back.
uint32_t BcdMsfToSector(const uint8_t* p) {
  const auto v = [](uint8_t x) { return uint32_t(x >> 4) * 10 + (x & 15); };
  return (v(p[0]) * 60 + v(p[1])) * 75 + v(p[2]) - 150;
}

void CheckReaders(const Built& b, bool svcd) {
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", b.disc.cue});
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(\n\s+1: 00:02:00\s+000000 XA)"))) << info;
  // The 0* takes up the zeros cd-info pads its sector column with, so the plain decimal number
  // matches.
  EXPECT_TRUE(
      std::regex_search(info, std::regex(R"(\n\s+2: \S+\s+0*)" + std::to_string(b.trackStart[0]) + R"( XA)")))
      << info;
  EXPECT_TRUE(
      std::regex_search(info, std::regex(R"(\n\s+3: \S+\s+0*)" + std::to_string(b.trackStart[1]) + R"( XA)")))
      << info;
  // 170 (0xAA) is the track number of the lead-out, which must begin right behind the last sector
  // of the BIN.
  EXPECT_TRUE(std::regex_search(
      info, std::regex(R"(170: \S+\s+0*)" + std::to_string(b.bin.size() / kRawSectorBytes) + " leadout")))
      << info;
  // The volume covers track 1 alone; the sequence tracks lie beyond its last block.
  EXPECT_NE(info.find("ISO 9660: " + std::to_string(b.isoSize) + " blocks"), std::string::npos) << info;

  const std::string volume = Capture({"isoinfo", "-d", "-i", b.iso});
  EXPECT_NE(volume.find("System id: CD-RTOS CD-BRIDGE"), std::string::npos) << volume;
  EXPECT_NE(volume.find("Volume id: PICTAVO_TEST"), std::string::npos);
  EXPECT_NE(volume.find("Volume size is: " + std::to_string(b.isoSize)), std::string::npos);
  const std::string listing = Capture({"isoinfo", "-l", "-i", b.iso});
  const std::string sys = svcd ? "SVCD" : "VCD";
  for (const std::string& name :
       svcd ? std::vector<std::string>{"INFO.SVD;1", "ENTRIES.SVD;1", "PSD.SVD;1", "LOT.SVD;1",
                                       "TRACKS.SVD;1", "SEARCH.DAT;1", "SCANDATA.DAT;1", "AVSEQ01.MPG;1",
                                       "AVSEQ02.MPG;1", "ITEM0001.MPG;1", "01_A.JPG;1"}
            : std::vector<std::string>{"INFO.VCD;1", "ENTRIES.VCD;1", "PSD.VCD;1", "LOT.VCD;1", "PSD_X.VCD;1",
                                       "LOT_X.VCD;1", "AVSEQ01.DAT;1", "AVSEQ02.DAT;1", "ITEM0001.DAT;1",
                                       "01_A.JPG;1"})
    EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
  // The path table is a second record of the folders beside the directory tree, so it is looked at
  // on its own.
  const std::string table = Capture({"isoinfo", "-p", "-i", b.iso});
  for (const char* folder : {"EXT", "PHOTO FILES", "ALBUM_01", "SEGMENT"})
    EXPECT_NE(table.find(folder), std::string::npos);
  // isovfy reads the XA system-use bytes as Rock Ridge and says so; nothing else may be wrong.
  const std::string verify = Capture({"isovfy", "-i", b.iso});
  // The loop below would also pass on empty output, so this first makes sure that isovfy reported
  // something.
  EXPECT_NE(verify.find("[0 0]"), std::string::npos) << verify;
  std::istringstream lines(verify);
  for (std::string line; std::getline(lines, line);)
    if (line.find("**") != std::string::npos) EXPECT_NE(line.find("BAD SUSP"), std::string::npos) << line;
  const std::string found = Capture({"xorriso", "-indev", b.iso, "-find", "/", "-exec", "lsdl", "--"});
  EXPECT_NE(found.find("/PHOTO FILES/ALBUM_01/01_A.JPG"), std::string::npos) << found;
  EXPECT_NE(found.find("/" + sys + "/INFO"), std::string::npos) << found;
  EXPECT_EQ(Extract(b, "/PHOTO FILES/ALBUM_01/01_A.JPG"), ReadWholeFile(GetMedia().photo));
}

// Has every sector checked on its own first, then the subheaders at the places where their flags
// change. The ASSERT in the loop stops at the first bad sector, so one shifted layout does not
// report thousands. It leaves this function only; the test goes on with its next check.
void CheckSectors(const Built& b, bool svcd) {
  const uint32_t total = static_cast<uint32_t>(b.bin.size() / kRawSectorBytes);
  ASSERT_EQ(total, b.disc.sectors);
  for (uint32_t s = 0; s < total; ++s) ASSERT_EQ(sectorcheck::Check(Sector(b, s), s), "") << "sector " << s;
  using S = std::array<uint8_t, 4>;
  // Track 1: descriptors and files form 1; the end flags of their last sectors.
  EXPECT_EQ(Sub(b, 0), (S{0, 0, 0x08, 0}));
  // 0x09 is data with the end of a record; the set's last descriptor, in sector 17, adds the end
  // of the file, 0x89.
  EXPECT_EQ(Sub(b, 16), (S{0, 0, 0x09, 0}));
  EXPECT_EQ(Sub(b, 17), (S{0, 0, 0x89, 0}));
  EXPECT_EQ(Sub(b, 150), (S{0, 0, 0x88, 0}));
  // The segment: its packets form 2, empty form 2 sectors behind them.
  const uint32_t seg = b.segmentStart;
  // Just the end-of-file bit is compared, since the other bits depend on what kind of packet comes
  // last.
  EXPECT_EQ(Sub(b, seg + b.stillPackets - 1)[2] & 0x80, 0x80);
  if (svcd) {
    EXPECT_EQ(Sub(b, seg + b.stillPackets), (S{0, 0, 0x20, 0}));
  } else {
    EXPECT_EQ(Sub(b, seg + b.stillPackets), (S{1, 0, 0x60, 0}));
  }
  // The segment's video sectors carry stream 0xE1 (VCD: channel 2, coding 0x1F).
  bool sawVideo = false;
  for (uint32_t k = 0; k < b.stillPackets; ++k) {
    const S sub = Sub(b, seg + k);
    // Passes over sectors that are not real-time form 2 video. The end flags lie outside the mask,
    // so a last packet with 0xE2 still counts as video.
    if ((sub[2] & 0x62) != 0x62) continue;
    sawVideo = true;
    EXPECT_EQ(sub, svcd ? (S{1, 1, sub[2], 0x80}) : (S{1, 2, sub[2], 0x1F})) << k;
  }
  EXPECT_TRUE(sawVideo);
  // Sequence tracks: gap, margins, packets.
  for (int i = 0; i < 2; ++i) {
    // On a Video CD the file number follows the sequence: 1 for disc track 2, 2 for disc track 3.
    // Super Video CD packets carry 1 in both.
    const uint8_t f = uint8_t(i + 1);
    const uint32_t start = b.trackStart[i];
    EXPECT_EQ(Sub(b, start - 1), (S{0, 0, 0x20, 0}));
    if (b.front) EXPECT_EQ(Sub(b, start), (S{f, 0, 0x60, 0}));
    // With start 1000, a front margin of 30, 200 packets and a rear margin of 70, the packets fill
    // 1030 to 1229 and the track ends at 1299. That is 300 sectors, four seconds at 75 a second.
    const uint32_t first = start + b.front, last = first + b.packets[i] - 1;
    int video = 0, audio = 0;
    for (uint32_t s = first; s <= last; ++s) {
      const S sub = Sub(b, s);
      EXPECT_EQ(sub[2] & 0x20, 0x20);
      // 0x7E masks out the end-of-record and end-of-file bits, so the last packet is sorted by its
      // content like the others.
      if ((sub[2] & 0x7E) == 0x62) {
        ++video;
        EXPECT_EQ(sub, svcd ? (S{1, 1, sub[2], 0x80}) : (S{f, 1, sub[2], 0x0F}));
      } else if ((sub[2] & 0x7E) == 0x64) {
        ++audio;
        EXPECT_EQ(sub, svcd ? (S{1, 1, sub[2], 0x80}) : (S{f, 1, sub[2], 0x7F}));
      }
    }
    EXPECT_GT(video, 0);
    EXPECT_GT(audio, 0);
    // The last packet ends the record; the end of the file is marked on the last sector of the
    // rear margin, whose 0xE0 is end of file, real time and form 2.
    EXPECT_EQ(Sub(b, last)[2] & 0x01, 0x01);
    // The test's tracks are shorter than four seconds: empty sectors make up the rest.
    EXPECT_EQ(b.front + b.packets[i] + b.rear[i], 300u);
    EXPECT_EQ(Sub(b, last + b.rear[i]), (S{uint8_t(svcd ? 1 : f), 0, 0xE0, 0}));
  }
}

// cdrdao takes the image as it would burn it: the CUE file beside the BIN, and the TOC it is handed
// for the stream (no track shorter than four seconds, or it refuses both).
void CheckRecorderTakesIt(const Built& b) {
  // cdrdao finds the BIN a CUE file names from its working folder.
  const std::string cue =
      Capture({"/bin/sh", "-c", "cd \"$0\" && exec cdrdao toc-info disc.cue", b.dir.Path()});
  EXPECT_NE(cue.find("3 tracks"), std::string::npos) << cue;
  ASSERT_FALSE(b.toc.empty());
  const std::string toc = b.dir / "disc.toc";
  pictavo::test::WriteWholeFile(toc, b.toc);
  const std::string info = Capture({"cdrdao", "toc-info", toc});
  EXPECT_NE(info.find("3 tracks"), std::string::npos) << info << b.toc;
  // The leading space keeps a longer number with the same last digits from matching: 1900 is not
  // found in 11900.
  EXPECT_NE(info.find(" " + std::to_string(b.disc.sectors) + " blocks"), std::string::npos) << info;
}

// Gives the packet index, counted from 0, in which each I-frame begins, in ffprobe's order. A line
// reads position, then type, and stoul stops at the comma. The digit check drops frames without a
// known position, on which stoul would throw.
std::vector<uint32_t> IFramePackets(const std::string& file) {
  const std::string csv = Capture({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                   "frame=pict_type,pkt_pos", "-of", "csv=p=0", file});
  std::vector<uint32_t> packets;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);)
    if (line.find(",I") != std::string::npos && isdigit(static_cast<unsigned char>(line[0])))
      packets.push_back(static_cast<uint32_t>(std::stoul(line) / kPacketBytes));
  return packets;
}

// Compares what the image carries with the files it was made from, byte for byte. On a Super Video
// CD the bytes that differ must lie in a scan offset block and name the right packets.
void CheckPayloads(const Built& b, bool svcd) {
  const Media& m = GetMedia();
  const std::string sources[2] = {svcd ? m.svcd1 : m.vcd1, svcd ? m.svcd2 : m.vcd2};
  for (int i = 0; i < 2; ++i) {
    const std::string source = ReadWholeFile(sources[i]);
    const std::string payload = Payloads(b, b.trackStart[i] + b.front, b.packets[i]);
    // The loops below index the payload by positions in the source, so the sizes must agree before
    // they run.
    ASSERT_EQ(payload.size(), source.size());
    if (!svcd) {
      EXPECT_TRUE(payload == source) << "track " << i + 2;
    } else {
      // Equal but for the scan offsets, which name the neighbouring I-frames' packets.
      const std::vector<uint32_t> iframes = IFramePackets(sources[i]);
      ASSERT_GE(iframes.size(), 2u);
      int blocks = 0;
      for (size_t at = 0; at < source.size(); ++at) {
        if (payload[at] == source[at]) continue;
        // The block starts with its tag 0x10 and its length 0x0E. Those 14 bytes count the two
        // themselves and four offsets of three bytes, so a changed byte must lie less than 14
        // behind the tag.
        const size_t block = source.rfind("\x10\x0e", at);
        ASSERT_NE(block, std::string::npos);
        ASSERT_LT(at, block + 14) << at;
        const uint32_t packet = static_cast<uint32_t>(block / kPacketBytes);
        // Reads the offset at byte `o` of the block. The top bit of the second and third bytes is
        // no part of the number and is masked off. Offsets count packets from 0, not disc time, so
        // the 150 goes back on: 00 82 90 becomes 00 02 10, which is packet 160.
        const auto number = [&](size_t o) {
          uint8_t v[3];
          for (int k = 0; k < 3; ++k) v[k] = uint8_t(payload[block + o + k]) & (k ? 0x7F : 0xFF);
          return BcdMsfToSector(v) + 150;
        };
        // 0xFFFFFFFF stands for no neighbour on that side, and that offset is then not compared.
        // With I-frames in packets 0, 40 and 80, a block in packet 40 must name 0 and 80.
        uint32_t previous = 0xFFFFFFFF, next = 0xFFFFFFFF;
        for (uint32_t f : iframes) {
          if (f < packet) previous = f;
          if (f > packet && next == 0xFFFFFFFF) next = f;
        }
        if (previous != 0xFFFFFFFF) EXPECT_EQ(number(2), previous) << packet;
        if (next != 0xFFFFFFFF) EXPECT_EQ(number(5), next) << packet;
        ++blocks;
        // The loop's own step then lands on the first byte behind the block, so a block with
        // several changed bytes is checked and counted once.
        at = block + 13;
      }
      // A payload left wholly unchanged would pass the loop without a single comparison.
      EXPECT_GT(blocks, 0);
    }
    const std::string copy = b.dir / ("payload" + std::to_string(i) + ".mpg");
    pictavo::test::WriteWholeFile(copy, payload);
    const std::string probe = Capture(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,height", "-of", "csv=p=0", copy});
    EXPECT_NE(probe.find(svcd ? "mpeg2video,576" : "mpeg1video,288"), std::string::npos) << probe;
    EXPECT_NE(probe.find("mp2"), std::string::npos) << probe;
  }
  // The source is cut to the packets the segment holds, so that the two sizes can be compared.
  const std::string still =
      ReadWholeFile(svcd ? m.svcdStill : m.vcdStill).substr(0, size_t(b.stillPackets) * kPacketBytes);
  const std::string segment = Payloads(b, b.segmentStart, b.stillPackets);
  ASSERT_EQ(segment.size(), still.size());
  // For the still, just the place of a changed byte is checked, not the offset written there.
  for (size_t at = 0; at < still.size(); ++at) {
    if (segment[at] == still[at]) continue;
    // Only a Super Video CD rewrites scan offsets, and only inside their block.
    const size_t block = still.rfind("\x10\x0e", at);
    ASSERT_TRUE(svcd && block != std::string::npos && at < block + 14) << at;
  }
}

}  // namespace

TEST(VcdImage, VideoCd20ReadByCdAndIsoReaders) {
  auto b = Build(false);
  CheckReaders(*b, false);
  const std::string infoFile = Extract(*b, "/VCD/INFO.VCD");
  ASSERT_EQ(infoFile.size(), 2048u);
  // The length is given because the expected text ends in a zero byte, at which a plain C string
  // would stop.
  EXPECT_EQ(infoFile.substr(0, 10), std::string("VIDEO_CD\x02\x00", 10));
  EXPECT_EQ(uint8_t(infoFile[30]), 0x03);  // both tracks PAL
  EXPECT_EQ(uint8_t(infoFile[43]), 0x80);  // playback control
  EXPECT_EQ(uint8_t(infoFile[53]), 4);     // four lists
  EXPECT_EQ(uint8_t(infoFile[55]), 1);     // one segment unit
  EXPECT_EQ(uint8_t(infoFile[56]), 0x14);  // the still: tall video on 0xE1, no audio
  const std::string entries = Extract(*b, "/VCD/ENTRIES.VCD");
  EXPECT_EQ(entries.substr(0, 12), std::string("ENTRYVCD\x02\x00\x00\x02", 12));
  EXPECT_EQ(uint8_t(entries[12]), 0x02);
  // An entry is four bytes, the track number and its start time, and the first is at byte 12. So
  // the times are at 13 and 17.
  EXPECT_EQ(BcdMsfToSector(reinterpret_cast<const uint8_t*>(entries.data()) + 13), b->trackStart[0]);
  EXPECT_EQ(BcdMsfToSector(reinterpret_cast<const uint8_t*>(entries.data()) + 17), b->trackStart[1]);
  const std::string psd = Extract(*b, "/VCD/PSD.VCD");
  EXPECT_EQ(uint8_t(psd[0]), 0x18);  // the selection list first
  const std::string lot = Extract(*b, "/VCD/LOT.VCD");
  // Two bytes for each of 32768 entries. List n is at byte 2 * n, which puts list 5 at byte 10.
  ASSERT_EQ(lot.size(), 65536u);
  EXPECT_EQ(lot.substr(0, 4), std::string("\0\0\0\0", 4));  // entry 0, list 1 at offset 0
  EXPECT_EQ(uint8_t(lot[10]), 0xFF);                        // no list 5
  CheckSectors(*b, false);
  CheckPayloads(*b, false);
  CheckRecorderTakesIt(*b);
}

TEST(VcdImage, SuperVideoCdReadByCdAndIsoReaders) {
  auto b = Build(true);
  CheckReaders(*b, true);
  const std::string infoFile = Extract(*b, "/SVCD/INFO.SVD");
  EXPECT_EQ(infoFile.substr(0, 10), std::string("SUPERVCD\x01\x00", 10));
  const std::string tracks = Extract(*b, "/SVCD/TRACKS.SVD");
  EXPECT_EQ(tracks.substr(0, 11), std::string("TRACKSVD\x01\x00\x02", 11));
  const std::string search = Extract(*b, "/SVCD/SEARCH.DAT");
  EXPECT_EQ(search.substr(0, 8), "SEARCHSV");
  const uint32_t points = uint8_t(search[10]) << 8 | uint8_t(search[11]);
  EXPECT_GE(points, 5u);  // 2.5 s of tracks, a point every half second
  // Thirteen bytes of header, then three for each point: five points make 28 bytes.
  EXPECT_EQ(search.size(), 13 + 3 * points);
  // Every point is an access point of a track.
  for (uint32_t k = 0; k < points; ++k) {
    const uint32_t s = BcdMsfToSector(reinterpret_cast<const uint8_t*>(search.data()) + 13 + 3 * k);
    // The range runs over the packets of a track, so a point in a margin or a gap fails.
    EXPECT_TRUE((s >= b->trackStart[0] && s < b->trackStart[0] + b->packets[0]) ||
                (s >= b->trackStart[1] && s < b->trackStart[1] + b->packets[1]))
        << s;
  }
  const std::string scan = Extract(*b, "/EXT/SCANDATA.DAT");
  EXPECT_EQ(scan.substr(0, 8), "SCAN_VCD");
  EXPECT_EQ(uint8_t(scan[13]), 2);
  const std::string psd = Extract(*b, "/SVCD/PSD.SVD");
  EXPECT_EQ(uint8_t(psd[0]), 0x18);
  EXPECT_EQ(uint8_t(psd[1]) & 1, 1);             // selection areas present
  // Byte 40: 20 fixed bytes, two selection offsets of two bytes, then four areas of four bytes.
  EXPECT_EQ(uint8_t(psd[20 + 2 * 2 + 16]), 10);  // the first selection's area follows the four key areas
  CheckSectors(*b, true);
  CheckPayloads(*b, true);
  CheckRecorderTakesIt(*b);
}
