// Audio-CD reads of the engine over the virtual recorder holding a CUE/BIN image: the table of
// contents in both address formats, the sectors against the image's bytes, a failing sector, and
// the answers without an audio disc.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "modules/burn/BurnEngine.h"
#include "modules/burn/LinuxDrive.h"
#include "modules/burn/VirtualDrive.h"
#include "tests/support/AudioCdImage.h"
#include "tests/support/ScratchDir.h"

using pictavo::burn::MediumKind;
using pictavo::burn::VirtualDrive;
using pictavo::burn::VirtualMedium;

namespace {

// Checks audio-disc reads by comparing what the static CBurnLib calls return with known track
// starts and with image bytes generated separately from the same sector list. Most tests build an
// AudioDisc and pass its drive to those calls; the failure test swaps the medium under that same
// drive, and the last test uses a LinuxDrive instead. Address packs the four address bytes with
// the first one highest, so a sector number and a minute:second:frame address can each be compared
// as a single integer.
uint32_t Address(const TRACK_DATA& d) {
  return (uint32_t{d.Address[0]} << 24) | (uint32_t{d.Address[1]} << 16) | (uint32_t{d.Address[2]} << 8) |
         d.Address[3];
}

// The scratch folder is declared before the drive, so it is created first and outlives it. The
// constructor can only use EXPECT_TRUE, as ASSERT_TRUE needs a plain return; a failed set-up is
// therefore recorded but the test goes on.
struct AudioDisc {
  explicit AudioDisc(const std::vector<uint32_t>& sectors = pictavo::test::ToneTrackSectors()) {
    EXPECT_TRUE(pictavo::test::MakeAudioCdRecorder(scratch.Path(), sectors));
    drive = std::make_unique<VirtualDrive>(scratch.Path());
  }
  pictavo::test::ScratchDir scratch;
  std::unique_ptr<VirtualDrive> drive;
};

}  // namespace

TEST(AudioCdRead, TocInSectorsAndMsf) {
  AudioDisc disc;
  _CDROM_TOC toc;
  ASSERT_TRUE(CBurnLib::ReadToc(disc.drive.get(), &toc, 0)) << disc.drive->LastAudioError();
  EXPECT_EQ(toc.FirstTrack, 1);
  EXPECT_EQ(toc.LastTrack, 3);
  // The length is big-endian and leaves out its own two bytes: 2 for the first and last track
  // numbers plus 8 for each of four descriptors (three tracks and the lead-out) makes 34.
  EXPECT_EQ(toc.Length[0] * 256 + toc.Length[1], 2 + 8 * 4);
  const uint32_t starts[] = {0, 225, 525, 900};  // the last one is the lead-out
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Address(toc.TrackData[i]), starts[i]);
    EXPECT_EQ(toc.TrackData[i].Control_Adr, 0x01);  // audio, ADR 1
    EXPECT_EQ(toc.TrackData[i].TrackNumber, i < 3 ? i + 1 : 0xAA);
  }
  _CDROM_TOC msf;
  ASSERT_TRUE(CBurnLib::ReadToc(disc.drive.get(), &msf, 1));
  // 525 + 150 = 675 = 00:09:00; the lead-out 900 + 150 = 1050 = 00:14:00.
  EXPECT_EQ(Address(msf.TrackData[0]), 0x000200u);
  // The packed bytes are 0, minute, second, frame, so 9 seconds reads 0x000900 and 14 seconds
  // 0x000E00.
  EXPECT_EQ(Address(msf.TrackData[2]), 0x000900u);
  EXPECT_EQ(Address(msf.TrackData[3]), 0x000E00u);
  EXPECT_FALSE(CBurnLib::ReadToc(disc.drive.get(), &msf, 2));
}

TEST(AudioCdRead, SectorsAreTheImageBytes) {
  AudioDisc disc;
  const std::vector<uint8_t> image = pictavo::test::ToneImageBytes(pictavo::test::ToneTrackSectors());
  struct Case {
    DWORD start, count;
  };
  // The ranges cover the first sector, a read across the start of track 2 (220 to 229, with the
  // border at 225), the last five sectors before the lead-out at 900, and a longer run.
  for (const Case c : {Case{0, 1}, Case{220, 10}, Case{895, 5}, Case{0, 27}}) {
    SCOPED_TRACE(c.start);
    // The 0xEE filling makes bytes that the read leaves untouched show up in the comparison.
    std::vector<BYTE> out(c.count * 2352, 0xEE);
    TRACKBUF buffer{c.start, c.count, c.count * 2352, {}, out.data()};
    ASSERT_TRUE(CBurnLib::ReadCDDA(disc.drive.get(), &buffer)) << disc.drive->LastAudioError();
    EXPECT_EQ(std::memcmp(out.data(), image.data() + size_t{c.start} * 2352, out.size()), 0);
  }
  // A length that does not match the sectors is refused, never read short.
  std::vector<BYTE> out(2352 * 2);
  TRACKBUF wrongLength{0, 2, 2352, {}, out.data()};
  EXPECT_FALSE(CBurnLib::ReadCDDA(disc.drive.get(), &wrongLength));
  // Past the lead-out.
  TRACKBUF past{899, 2, 2352 * 2, {}, out.data()};
  // Sector 899 is the last one on the disc, so a two-sector read from there would need the
  // lead-out.
  EXPECT_FALSE(CBurnLib::ReadCDDA(disc.drive.get(), &past));
}

TEST(AudioCdRead, FailingSectorAndNoAudioDisc) {
  AudioDisc disc;
  VirtualMedium m = disc.drive->Medium();
  m.failReadAtSector = 300;
  disc.drive->SetMedium(m);
  std::vector<BYTE> out(2352 * 10);
  // This range ends at sector 299, just short of the failing one; the next covers 295 to 304 and
  // must fail, naming sector 300 rather than its own start.
  TRACKBUF before{290, 10, 2352 * 10, {}, out.data()};
  EXPECT_TRUE(CBurnLib::ReadCDDA(disc.drive.get(), &before));
  TRACKBUF across{295, 10, 2352 * 10, {}, out.data()};
  EXPECT_FALSE(CBurnLib::ReadCDDA(disc.drive.get(), &across));
  EXPECT_EQ(disc.drive->LastAudioError(), "Sector 300 could not be read.");

  struct Case {
    const char* what;
    MediumKind kind;
    bool trayOpen;
    const char* image;
  };
  const Case cases[] = {{"open tray", MediumKind::CdRom, true, "tones.cue"},
                        {"empty tray", MediumKind::None, false, ""},
                        {"data CD-R", MediumKind::CdR, false, ""},
                        {"missing image", MediumKind::CdRom, false, "gone.cue"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualMedium medium;
    medium.kind = c.kind;
    medium.blank = false;
    medium.trayOpen = c.trayOpen;
    medium.audioImage = c.image;
    disc.drive->SetMedium(medium);
    _CDROM_TOC toc;
    EXPECT_FALSE(CBurnLib::ReadToc(disc.drive.get(), &toc, 0));
    EXPECT_FALSE(disc.drive->LastAudioError().empty());
    // The same request succeeded above, so its refusal here comes from the medium.
    EXPECT_FALSE(CBurnLib::ReadCDDA(disc.drive.get(), &before));
  }
  _CDROM_TOC toc;
  EXPECT_FALSE(CBurnLib::ReadToc(nullptr, &toc, 0));
}

TEST(AudioCdRead, KernelDriveWithoutADisc) {
  // A device path that is a plain file: libcdio refuses it at once, with a reason.
  pictavo::test::ScratchDir scratch;
  const std::string device = scratch.Path() + "/sr0";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // drive is asked anything.
  std::ofstream(device) << "not a drive";
  pictavo::burn::LinuxDrive drive({device, "V", "P", "1"});
  _CDROM_TOC toc;
  EXPECT_FALSE(CBurnLib::ReadToc(&drive, &toc, 0));
  EXPECT_FALSE(drive.LastAudioError().empty());
  std::vector<BYTE> out(2352);
  TRACKBUF one{0, 1, 2352, {}, out.data()};
  EXPECT_FALSE(CBurnLib::ReadCDDA(&drive, &one));
}
