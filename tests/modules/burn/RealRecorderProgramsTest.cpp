// The recorder programs themselves (Debian's xorriso and cdrdao), not stand-ins: every argument we
// hand them is one they take, a simulation writes nothing, and a failure reads as its cause. xorriso
// writes into a file (its "stdio:" drives: /dev/full is a full disc, a missing folder no drive);
// cdrdao, which needs a real drive to write, is judged by its own argument parser and TOC check, and
// writes to a drive without hardware that answers its SCSI commands and tells what it was sent.
#include <gtest/gtest.h>

#include <map>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/burn/BurnEngine.h"
#include "modules/burn/CdrdaoRecorder.h"
#include "modules/burn/Drive.h"
#include "modules/burn/LinuxDrive.h"
#include "modules/burn/RecorderPrograms.h"
#include "modules/burn/ToolRun.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SeamedCdrdao.h"
#include "tests/support/TestInChild.h"

namespace {

namespace fs = std::filesystem;
using pictavo::burn::CdrdaoRecorder;
using pictavo::burn::CdWriteSetup;
using pictavo::burn::DataWriteSetup;
using pictavo::burn::RecorderPrograms;
using pictavo::burn::ToolRun;
using pictavo::test::ScratchDir;

bool HaveTools() {
  return !pictavo::burn::FindTool("xorriso").empty() && !pictavo::burn::FindTool("cdrdao").empty();
}

// What a program says on standard error when run with `args` (its exit code in `code`).
std::string Errors(const std::vector<std::string>& args, int& code) {
  ToolRun run;
  std::string error;
  if (!run.Start(args, false, error)) return error;
  code = run.Wait(120);
  return run.AllErrors();
}

constexpr uint32_t kSectors = 1000;  // 2 MB: more than a pipe holds

// A data write of kSectors sectors to xorriso's drive `device`; false with the reason when it failed.
bool WriteData(const std::string& device, const DataWriteSetup& setup, std::string& error) {
  RecorderPrograms programs(device);
  if (!programs.BeginDataWrite(setup, error)) return false;
  std::vector<uint8_t> block(32 * 2048);
  for (uint32_t done = 0; done < setup.sectors; done += 32) {
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(done + i);
    const size_t bytes = std::min<size_t>(block.size(), size_t{setup.sectors - done} * 2048);
    if (!programs.WriteDataBlock({block.data(), bytes}, error)) {
      programs.AbortDataWrite();
      return false;
    }
  }
  return programs.FinishDataWrite(error);
}

}  // namespace

// Every form of the xorriso write we start is taken by xorriso: the disc holds the stream, a
// simulation (-dummy) leaves it untouched, whatever the speed and padding.
TEST(RealRecorderPrograms, XorrisoTakesEveryWriteWeHandIt) {
  if (!HaveTools()) GTEST_SKIP() << "xorriso or cdrdao is not installed";
  struct Case {
    const char* name;
    DataWriteSetup setup;
  };
  const Case kCases[] = {
      {"write, drive's speed, no padding", {kSectors, false, 0, false}},
      {"write at 4x, padded", {kSectors, false, 5540, true}},
      {"simulation", {kSectors, true, 0, false}},
      {"simulation at 1x, padded", {kSectors, true, 1385, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const std::string disc = scratch / "disc.iso";
    std::string error;
    ASSERT_TRUE(WriteData("stdio:" + disc, c.setup, error)) << error;
    const uintmax_t size = fs::exists(disc) ? fs::file_size(disc) : 0;
    if (c.setup.simulate)
      EXPECT_EQ(size, 0u) << "a simulation wrote to the disc";
    else
      EXPECT_GE(size, uintmax_t{kSectors} * 2048);
  }
}

// Every erase we start is one xorriso knows: its parser never calls the mode unsupported (the
// erase itself fails here, as a file cannot be formatted or blanked).
TEST(RealRecorderPrograms, XorrisoKnowsEveryEraseWeHandIt) {
  if (!HaveTools()) GTEST_SKIP() << "xorriso or cdrdao is not installed";
  ScratchDir scratch;
  using pictavo::burn::MediumKind;
  for (const MediumKind kind : {MediumKind::CdRw, MediumKind::DvdMinusRwSequential, MediumKind::DvdPlusRw})
    for (const bool full : {false, true}) {
      SCOPED_TRACE(std::string(pictavo::burn::MediumName(kind)) + (full ? " full" : " quick"));
      int code = -1;
      const std::string said =
          Errors(pictavo::burn::XorrisoBlankArgs(pictavo::burn::FindTool("xorriso"),
                                                 "stdio:" + (scratch / "disc.iso"), full, kind),
                 code);
      EXPECT_EQ(said.find("not supported"), std::string::npos) << said;
    }
}

// A failed write names its cause, in xorriso's first words of trouble, not its
// closing "aborting" line.
TEST(RealRecorderPrograms, XorrisoFailuresNameTheirCause) {
  if (!HaveTools()) GTEST_SKIP() << "xorriso or cdrdao is not installed";
  struct Case {
    const char* name;
    const char* device;
    const char* cause;
  };
  const Case kCases[] = {
      {"full disc", "stdio:/dev/full", "No space left on device"},
      {"no drive", "stdio:/nonexistent-pictavo/folder/disc", "Neither stdio-path nor its directory exist"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WriteData(c.device, {kSectors, false, 0, false}, error));
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    EXPECT_EQ(error.find("aborting"), std::string::npos) << error;
  }
}

// The arguments of the Video-CD write, each as cdrdao's own parser takes them: it gets past them
// to the drive (missing here) instead of calling one illegal, and the TOC it is given passes its
// check.
TEST(RealRecorderPrograms, CdrdaoTakesEveryWriteWeHandIt) {
  if (!HaveTools()) GTEST_SKIP() << "xorriso or cdrdao is not installed";
  ScratchDir scratch;
  const std::string toc = scratch / "image.toc";
  // One data track of five seconds.
  pictavo::test::WriteWholeFile(toc, CdrdaoRecorder::TocFromCueSheet(std::vector<uint8_t>{
                                         0x41, 1, 1, 0x34, 0, 0, 2, 0, 0x41, 0xAA, 1, 0x01, 0, 0, 7, 0}));
  int code = -1;
  const std::string info = pictavo::test::Capture({pictavo::burn::FindTool("cdrdao"), "toc-info", toc});
  EXPECT_NE(info.find("1 tracks"), std::string::npos) << info;
  struct Case {
    const char* name;
    int mode;
    CdWriteSetup setup;
    std::vector<std::string> options;  // between the device and the TOC
  };
  const Case kCases[] = {
      {"cdrdao's choice", 1, {false, 0}, {"-n"}},
      {"simulation", 1, {true, 0}, {"-n", "--simulate"}},
      {"4x", 1, {false, 4}, {"-n", "--speed", "4"}},
      {"raw, simulated at 24x",
       2,
       {true, 24},
       {"-n", "--simulate", "--speed", "24", "--driver", "generic-mmc-raw"}},
  };
  const std::string device = scratch / "no-drive";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> args =
        CdrdaoRecorder::WriteArgs(pictavo::burn::FindTool("cdrdao"), device, c.mode, c.setup, toc);
    std::vector<std::string> wanted = {pictavo::burn::FindTool("cdrdao"), "write", "--device", device};
    wanted.insert(wanted.end(), c.options.begin(), c.options.end());
    wanted.push_back(toc);
    EXPECT_EQ(args, wanted);
    const std::string said = Errors(args, code);
    EXPECT_NE(code, 0);
    EXPECT_NE(said.find("Unable to open SCSI device " + device), std::string::npos) << said;
    EXPECT_EQ(said.find("Illegal option"), std::string::npos) << said;
  }
  // The speed index of the recorder page's CD list reaches cdrdao as its "x".
  std::vector<int> speeds;
  for (int index = -1; index <= 7; ++index) speeds.push_back(CBurnEngine::CDSpeed(index));
  EXPECT_EQ(speeds, std::vector<int>({0, 0, 1, 2, 4, 8, 12, 24, 0}));
}

// cdrdao without a drive at the path says so, in its own words, before anything is written.
TEST(RealRecorderPrograms, CdrdaoWithoutADriveSaysWhy) {
  if (!HaveTools()) GTEST_SKIP() << "xorriso or cdrdao is not installed";
  ScratchDir scratch;
  pictavo::burn::ForgetDiscWrites();
  RecorderPrograms programs(scratch / "no-drive");
  programs.SetCueSheet(std::vector<uint8_t>{0x41, 1, 1, 0x34, 0, 0, 2, 0, 0x41, 0xAA, 1, 0x01, 0, 0, 7, 0});
  std::string error;
  EXPECT_FALSE(programs.Prepare(error));
  EXPECT_NE(error.find("does not answer: ERROR: Unable to open SCSI device"), std::string::npos) << error;
  EXPECT_FALSE(pictavo::burn::DiscWriteBegun());
}

namespace {

using pictavo::test::SeamedCdrdao;

constexpr uint32_t kVideoCdSectors = 750;  // ten seconds of one track

// The cue sheet of one track of kVideoCdSectors sectors (index 1 at 00:02:00, lead-out at 00:12:00).
std::vector<uint8_t> OneTrackCueSheet() {
  return {0x41, 1, 1, 0x34, 0, 0, 2, 0, 0x41, 0xAA, 1, 0x01, 0, 0, 12, 0};
}

// A Video-CD write of kVideoCdSectors raw sectors through cdrdao; false with the reason when a
// step failed.
// `leadOuts` counts the times the lead-out was said to begin.
bool WriteVideoCd(RecorderPrograms& programs, const CdWriteSetup& setup, std::string& error,
                  int* leadOuts = nullptr) {
  programs.SetCueSheet(OneTrackCueSheet());
  programs.SetWriteSetup(setup);
  if (!programs.Prepare(error) || !programs.Start(error)) return false;
  std::vector<uint8_t> block(25 * 2352);
  for (uint32_t done = 0; done < kVideoCdSectors; done += 25)
    if (!programs.Write(done, block, error)) {
      programs.Abort();
      return false;
    }
  if (leadOuts) EXPECT_TRUE(programs.SetLeadOutNotice([leadOuts] { ++*leadOuts; }));
  return programs.Finish(error);
}

}  // namespace

// cdrdao on a drive: a write gives the disc every sector of the stream at the speed asked for; a
// simulation keeps the drive's laser off (test write) and gives the disc nothing; a busy drive,
// an empty tray, a disc taken out mid-write and a write error fail in words that say so, the last
// two with the drive's own sense; only those had begun writing the disc. The sector a failure is
// told at is the one the drive named (none for a disc taken out), and the lead-out is said to
// begin once for a write that reached it, never for one that failed before.
TEST(RealRecorderPrograms, CdrdaoOnADriveWritesSimulatesAndFailsAsTheDriveSays) {
  if (!HaveTools() || !SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  struct Case {
    const char* name;
    SeamedCdrdao::Settings drive;
    CdWriteSetup setup;
    const char* failure;         // nullptr: the write succeeds
    const char* sense;           // also in the failure
    bool begun;                  // the write had begun on the disc
    int mode = 1;                // the page's burning mode: 1 cdrdao's choice (session at once), 2 raw
    bool heldElsewhere = false;  // another program has the drive open exclusively
    long sector = -1;            // the sector the drive named in a failure; -1 none
  };
  const Case kCases[] = {
      {"write at 4x", {}, {false, 4}, nullptr, nullptr, true},
      {"simulation", {}, {true, 0}, nullptr, nullptr, true},
      {"raw, simulated at 24x", {}, {true, 24}, nullptr, nullptr, true, 2},
      {"busy drive", {.busy = true}, {false, 0}, "is busy: another program is using it", nullptr, false},
      // cdrdao itself opens such a drive read-only and fails only at its first write.
      {"drive opened exclusively elsewhere",
       {},
       {false, 0},
       "is busy: another program is using it",
       nullptr,
       false,
       1,
       true},
      {"no disc", {.noMedium = true}, {false, 0}, "cdrdao failed: ERROR: Unit not ready", nullptr, false},
      {"disc taken out",
       {.loseAfter = 3},
       {false, 0},
       "cdrdao failed: SCSI command failed",
       "Medium not present",
       true},
      {"write error at a sector",
       {.failAt = 600},
       {false, 0},
       "cdrdao failed: SCSI command failed",
       "Additional sense indicates: Write error",
       true,
       1,
       false,
       600},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const std::string device = scratch / "recorder";
    SeamedCdrdao cdrdao(scratch.Path(), device, c.drive);
    const auto hold = c.heldElsewhere ? cdrdao.HoldDrive() : nullptr;
    pictavo::burn::ForgetDiscWrites();
    RecorderPrograms programs(device);
    programs.SetWritingMode(c.mode);
    std::string error;
    int leadOuts = 0;
    const bool ok = WriteVideoCd(programs, c.setup, error, &leadOuts);
    EXPECT_EQ(leadOuts, c.failure ? 0 : 1);
    if (!c.failure) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(cdrdao.SectorsWritten(), c.setup.simulate ? 0u : kVideoCdSectors);
      EXPECT_EQ(cdrdao.Writes("write") == 0, c.setup.simulate);
      EXPECT_EQ(cdrdao.Writes("test-write") > 0, c.setup.simulate);
      // Write type 2 is session at once, 3 raw.
      const std::string type = c.mode == 2 ? " type=3" : " type=2";
      EXPECT_EQ(cdrdao.Logged("write-parameters test=0" + type), !c.setup.simulate);
      EXPECT_EQ(cdrdao.Logged("write-parameters test=1" + type), c.setup.simulate);
      // 4x is 706 kB/s and 24x 4234, which cdrdao rounds up; otherwise the drive's highest.
      const std::vector<unsigned> speeds = cdrdao.Speeds();
      ASSERT_FALSE(speeds.empty());
      EXPECT_EQ(speeds.back(), c.setup.speed == 4 ? 708u : c.setup.speed == 24 ? 4248u : 0xFFFFu);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.failure), std::string::npos) << error;
      if (c.sense) EXPECT_NE(error.find(c.sense), std::string::npos) << error;
      EXPECT_EQ(error.find("buffer under run"), std::string::npos) << error;
      if (c.heldElsewhere) EXPECT_EQ(cdrdao.Writes("write") + cdrdao.Writes("test-write"), 0);
      EXPECT_EQ(programs.FailedSector(), c.sector < 0 ? std::nullopt : std::optional<uint32_t>(c.sector));
      EXPECT_FALSE(programs.LeadOutBegun());
    }
    EXPECT_EQ(programs.WriteBegun(), c.begun);
    EXPECT_TRUE(cdrdao.Running().empty()) << "cdrdao was left running";
  }
}

// The lead-out never ends (the drive's cache flush hangs, and cdrdao shrugs off SIGTERM while it
// waits): a stop ends the finish within seconds, cdrdao is gone and so is its work folder.
TEST(RealRecorderPrograms, CdrdaoStoppedDuringTheLeadOutIsEnded) {
  if (!HaveTools() || !SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  ScratchDir scratch;
  const std::string device = scratch / "recorder";
  SeamedCdrdao cdrdao(scratch.Path(), device, {.holdFlush = true});
  RecorderPrograms programs(device);
  programs.SetStopCheck([&] { return cdrdao.Logged("flush held"); });
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WriteVideoCd(programs, {false, 0}, error));
  EXPECT_EQ(error, "The write was stopped.");
  EXPECT_TRUE(cdrdao.Logged("flush held"));
  EXPECT_FALSE(cdrdao.Logged("flush")) << "the flush was not held";
  EXPECT_TRUE(cdrdao.Running().empty()) << "cdrdao was left running";
  EXPECT_FALSE(cdrdao.TocFolder().empty());
  EXPECT_FALSE(fs::exists(cdrdao.TocFolder())) << "the work folder was left";
  // A guard against a wait for good, not a speed measure: the write and its end take seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// A kernel drive answered by the drive seam, preloaded into this binary run again: a drive another
// program holds is told as held, not as an empty tray; an empty one as empty; one whose device is
// gone as gone; a blank CD-R is read as one through the drive's own MMC answers, and a DVD-RAM,
// BD-R, BD-RE or a disc of a profile not known as a disc (no empty tray). A drive another program
// opened exclusively (as cdrdao and xorriso open it) is held too: it is neither asked about its
// disc nor sent an eject.
TEST(KernelDrive, TellsHeldEmptyAndBlankApart) {
  struct Case {
    const char* name;
    const char* setting;  // a DRIVESEAM_ variable set to 1, or ""
    bool heldExclusively;
    const char* profile = nullptr;  // DRIVESEAM_PROFILE
  };
  const Case kCases[] = {{"blank CD-R", "", false},
                         {"held elsewhere", "DRIVESEAM_BUSY", false},
                         {"held exclusively elsewhere", "", true},
                         {"no disc", "DRIVESEAM_NO_MEDIUM", false},
                         {"gone", "DRIVESEAM_GONE", false},
                         {"DVD-RAM", "", false, "0x12"},
                         {"BD-R", "", false, "0x41"},
                         {"BD-RE", "", false, "0x43"},
                         {"HD DVD-R", "", false, "0x51"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const std::string log = scratch / "drive.log";
    std::vector<std::pair<std::string, std::string>> env = {{"LD_PRELOAD", DRIVE_SEAM},
                                                            {"DRIVESEAM_DEVICE", scratch / "sr0"},
                                                            {"DRIVESEAM_EXCL", scratch / "sr0.excl"},
                                                            {"DRIVESEAM_LOG", log},
                                                            {"PICTAVO_SEAM_CASE", c.name}};
    if (*c.setting) env.emplace_back(c.setting, "1");
    if (c.profile) env.emplace_back("DRIVESEAM_PROFILE", c.profile);
    const auto hold =
        c.heldExclusively ? std::make_unique<SeamedCdrdao::Hold>(scratch / "sr0.excl") : nullptr;
    const auto child = pictavo::test::RunTestInChild("KernelDrive.AnswersThroughTheSeam", env);
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    if (c.heldExclusively) {
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);)
        EXPECT_EQ(line, "open busy") << "the held drive was used";
    }
  }
}

// The child of the test above.
TEST(KernelDrive, AnswersThroughTheSeam) {
  const char* name = std::getenv("PICTAVO_SEAM_CASE");
  if (!name) GTEST_SKIP() << "runs in the child of TellsHeldEmptyAndBlankApart";
  const std::string which = name;
  pictavo::burn::LinuxDrive drive({std::getenv("DRIVESEAM_DEVICE"), "PICTAVO", "SEAM", "1.00"});
  const bool ready = drive.TestUnitReady();
  const pictavo::burn::SenseData sense = drive.LastSense();
  pictavo::burn::DiscState state;
  const bool read = drive.ReadDiscState(state);
  using pictavo::burn::MediumKind;
  const std::map<std::string, MediumKind> kDiscs = {{"DVD-RAM", MediumKind::DvdRam},
                                                    {"BD-R", MediumKind::BdRSequential},
                                                    {"BD-RE", MediumKind::BdRe},
                                                    {"HD DVD-R", MediumKind::Other}};
  if (const auto disc = kDiscs.find(which); disc != kDiscs.end()) {
    EXPECT_TRUE(ready);
    ASSERT_TRUE(read) << "a " << which << " was told as no disc";
    EXPECT_EQ(state.kind, disc->second);
    EXPECT_FALSE(drive.Gone());
  } else if (which == "gone") {
    EXPECT_FALSE(ready);
    EXPECT_TRUE(drive.Gone());
    EXPECT_FALSE(drive.HeldElsewhere());
    EXPECT_NE(sense.asc, 0x3A) << "a recorder that is gone was told as an empty tray";
    EXPECT_FALSE(read);
  } else if (which == "blank CD-R") {
    EXPECT_TRUE(ready);
    ASSERT_TRUE(read);
    EXPECT_EQ(state.kind, pictavo::burn::MediumKind::CdR);
    EXPECT_TRUE(state.blank);
    EXPECT_EQ(state.capacitySectors, 359847u);
    EXPECT_FALSE(drive.HeldElsewhere());
  } else if (which == "held elsewhere" || which == "held exclusively elsewhere") {
    EXPECT_FALSE(drive.MoveTray(false));
    EXPECT_FALSE(ready);
    EXPECT_TRUE(drive.HeldElsewhere());
    EXPECT_NE(sense.asc, 0x3A) << "a held drive was told as an empty tray";
    EXPECT_FALSE(read);
  } else {
    EXPECT_FALSE(ready);
    EXPECT_EQ(sense.key, 2);
    EXPECT_EQ(sense.asc, 0x3A);
    EXPECT_FALSE(drive.HeldElsewhere());
    EXPECT_FALSE(read);
  }
}
