// Writing through the recorder programs, with stand-ins for xorriso and cdrdao (named by
// PICTAVO_XORRISO and PICTAVO_CDRDAO) that keep what they are handed in the recorder's folder, fail
// with a reason, never read or never end. The drive is the virtual recorder with its writes handed
// to the programs, as a kernel drive hands them.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "modules/burn/CdrdaoRecorder.h"
#include "modules/burn/LinuxDrive.h"
#include "modules/burn/ToolRun.h"
#include "modules/burn/VirtualDrive.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/Programs.h"
#include "tests/support/RecorderStandIn.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using pictavo::burn::BlankState;
using pictavo::burn::LinuxDrive;
using pictavo::burn::MediumKind;
using pictavo::burn::ReasonLine;
using pictavo::burn::ToolRun;
using pictavo::burn::VirtualDrive;
using pictavo::burn::VirtualMedium;
using pictavo::test::kStandInReason;
using pictavo::test::ScopedEnv;
using pictavo::test::ScratchDir;
using pictavo::test::StandIn;

// Guards against a hang, not timings: a stop is taken at the next wake (200 ms) and a program
// that ignores SIGTERM is killed two seconds later.
constexpr auto kStopGuard = std::chrono::seconds(20);

// One recorder program's road: the data write (xorriso) or the Video-CD write (cdrdao).
struct Road {
  const char* name;
  const char* variable;
  MediumKind medium;
};
const Road kRoads[] = {
    {"xorriso", "PICTAVO_XORRISO", MediumKind::DvdPlusR},
    {"cdrdao", "PICTAVO_CDRDAO", MediumKind::CdR},
};

void PrintTo(const Road& road, std::ostream* os) {
  *os << road.name;
}

// A raw cue sheet of one mode 2 track of `sectors` sectors (absolute addresses).
std::vector<uint8_t> CueSheet(uint32_t sectors) {
  const uint32_t leadout = 150 + sectors;
  return {0x41,
          1,
          1,
          0x34,
          0,
          0,
          2,
          0,
          0x41,
          0xAA,
          1,
          0x01,
          0,
          static_cast<uint8_t>(leadout / 4500),
          static_cast<uint8_t>(leadout / 75 % 60),
          static_cast<uint8_t>(leadout % 75)};
}

class RecorderPrograms : public testing::TestWithParam<Road> {
 protected:
  RecorderPrograms() : m_tool(GetParam().variable, (m_scratch / GetParam().name).c_str()) {
    fs::create_directories(Folder());
    VirtualMedium medium;
    medium.kind = GetParam().medium;
    medium.programs = true;
    m_drive.emplace(Folder(), medium);
    m_stream.resize(size_t{kSectors} * SectorBytes());
    for (size_t i = 0; i < m_stream.size(); ++i) m_stream[i] = static_cast<uint8_t>(i * 31 + i / 2352);
  }
  ~RecorderPrograms() override {
    // A stand-in left behind by a failed case is ended here.
    if (const pid_t pid = pictavo::test::StandInPid(Folder()); pid > 0) ::kill(pid, SIGKILL);
  }
  std::string Folder() const { return m_scratch / "recorder"; }
  bool Data() const { return GetParam().medium != MediumKind::CdR; }
  size_t SectorBytes() const { return Data() ? 2048 : 2352; }
  void UseStandIn(StandIn kind) { pictavo::test::WriteRecorderStandIn(m_scratch / GetParam().name, kind); }
  bool Begin(std::string& error) {
    if (Data()) return m_drive->BeginDataWrite({kSectors, false, 0, false}, error);
    m_drive->SetCueSheet(CueSheet(kSectors));
    return m_drive->Prepare(error) && m_drive->Start(error);
  }
  // The whole stream in blocks of 16 sectors; false at the first refused block.
  bool WriteAll(std::string& error) {
    const size_t block = 16 * SectorBytes();
    for (size_t at = 0; at < m_stream.size(); at += block) {
      const std::span<const uint8_t> data(m_stream.data() + at, std::min(block, m_stream.size() - at));
      if (!(Data() ? m_drive->WriteDataBlock(data, error)
                   : m_drive->Write(static_cast<uint32_t>(at / SectorBytes()), data, error)))
        return false;
    }
    return true;
  }
  bool Finish(std::string& error) {
    return Data() ? m_drive->FinishDataWrite(error) : m_drive->Finish(error);
  }
  std::string Kept() const { return pictavo::test::ReadAll(Folder() + "/kept.bin"); }
  // The stand-in's process id once it has said where it is.
  pid_t StandInPid() const {
    EXPECT_TRUE(pictavo::test::FileAppears(Folder() + "/pid", 120));
    return pictavo::test::StandInPid(Folder());
  }

  static constexpr uint32_t kSectors = 2000;  // larger than a pipe holds
  ScratchDir m_scratch;
  ScopedEnv m_tool;
  std::optional<VirtualDrive> m_drive;
  std::vector<uint8_t> m_stream;
};

// What the program takes is the stream, byte for byte, and the disc then reads as written.
TEST_P(RecorderPrograms, KeepTheStreamWhole) {
  UseStandIn(StandIn::kKeeps);
  std::string error;
  ASSERT_TRUE(Begin(error)) << error;
  ASSERT_TRUE(WriteAll(error)) << error;
  ASSERT_TRUE(Finish(error)) << error;
  EXPECT_TRUE(Kept() == std::string(m_stream.begin(), m_stream.end()));
  EXPECT_FALSE(m_drive->Medium().blank);
}

// A program that fails gives its own reason, not the line after it; nothing hangs.
TEST_P(RecorderPrograms, FailureSaysTheProgramsReason) {
  UseStandIn(StandIn::kFails);
  std::string error;
  ASSERT_TRUE(Begin(error)) << error;
  const bool wrote = WriteAll(error);
  if (wrote) EXPECT_FALSE(Finish(error));
  EXPECT_NE(error.find(kStandInReason), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().name), std::string::npos) << error;
  EXPECT_TRUE(m_drive->Medium().blank);
}

// A drive another program holds is told as busy, not as a drive that does not answer.
TEST_P(RecorderPrograms, BusyDriveIsToldAsBusy) {
  if (Data()) GTEST_SKIP() << "xorriso's reason says busy in its own words";
  UseStandIn(StandIn::kBusy);
  std::string error;
  EXPECT_FALSE(Begin(error));
  EXPECT_NE(error.find("is busy: another program is using it"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Folder() + "/args")) << "a write was started";
}

// A simulation is handed to the program as its own simulation, and the disc stays blank; the
// job's stop after a write began asks the disc, which is still blank, so no write is claimed.
TEST_P(RecorderPrograms, SimulationAndStopLeaveTheDiscBlank) {
  UseStandIn(StandIn::kKeeps);
  std::string error;
  if (Data()) {
    ASSERT_TRUE(m_drive->BeginDataWrite({kSectors, true, 0, false}, error)) << error;
  } else {
    m_drive->SetCueSheet(CueSheet(kSectors));
    m_drive->SetWriteSetup({true, 4});
    ASSERT_TRUE(m_drive->Prepare(error) && m_drive->Start(error)) << error;
  }
  EXPECT_FALSE(pictavo::burn::DiscWriteBegun()) << "a simulation counted as a write";
  ASSERT_TRUE(WriteAll(error)) << error;
  ASSERT_TRUE(Finish(error)) << error;
  const std::string args = pictavo::test::ReadAll(Folder() + "/args");
  EXPECT_NE(args.find(Data() ? "\n-dummy\n" : "\n--simulate\n--speed\n4\n"), std::string::npos) << args;
  EXPECT_TRUE(m_drive->Medium().blank);

  // A real write stopped at once: the program took bytes, the disc took none.
  if (!Data()) m_drive->SetWriteSetup({});
  ASSERT_TRUE(Begin(error)) << error;
  EXPECT_TRUE(pictavo::burn::DiscWriteBegun());
  if (Data())
    m_drive->AbortDataWrite();
  else
    m_drive->Abort();
  EXPECT_FALSE(pictavo::burn::DiscWriteBegun());

  // A stop the disc cannot answer for (the tray opened): "may".
  ASSERT_TRUE(Begin(error)) << error;
  VirtualMedium open = m_drive->Medium();
  open.trayOpen = true;
  m_drive->SetMedium(open);
  if (Data())
    m_drive->AbortDataWrite();
  else
    m_drive->Abort();
  EXPECT_TRUE(pictavo::burn::DiscWriteUnsure());
  pictavo::burn::ForgetDiscWrites();
}

// A program that stops reading holds the writer only until the stop: the write gives up, the
// program (deaf to SIGTERM) is ended.
TEST_P(RecorderPrograms, StopEndsAProgramThatNeverReads) {
  UseStandIn(StandIn::kStopsReading);
  std::string error;
  ASSERT_TRUE(Begin(error)) << error;
  auto writing = std::async(std::launch::async, [&] {
    std::string why;
    return WriteAll(why);
  });
  const pid_t pid = StandInPid();
  ASSERT_GT(pid, 0);
  m_drive->Interrupt();
  ASSERT_EQ(writing.wait_for(kStopGuard), std::future_status::ready) << "the write did not give up";
  EXPECT_FALSE(writing.get());
  if (Data())
    m_drive->AbortDataWrite();
  else
    m_drive->Abort();
  EXPECT_NE(::kill(pid, 0), 0) << "the recorder program is still running";
}

// A program that never ends holds the finish only until the job's cancel.
TEST_P(RecorderPrograms, CancelEndsAProgramThatNeverEnds) {
  UseStandIn(StandIn::kNeverEnds);
  std::atomic<bool> cancelled{false};
  m_drive->SetStopCheck([&] { return cancelled.load(); });
  std::string error;
  ASSERT_TRUE(Begin(error)) << error;
  ASSERT_TRUE(WriteAll(error)) << error;
  auto finishing = std::async(std::launch::async, [&] {
    std::string why;
    return Finish(why);
  });
  const pid_t pid = StandInPid();
  ASSERT_GT(pid, 0);
  cancelled = true;
  ASSERT_EQ(finishing.wait_for(kStopGuard), std::future_status::ready) << "the finish did not give up";
  EXPECT_FALSE(finishing.get());
  EXPECT_NE(::kill(pid, 0), 0) << "the recorder program is still running";
  EXPECT_TRUE(m_drive->Medium().blank);
}

INSTANTIATE_TEST_SUITE_P(Burn, RecorderPrograms, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) {
                           return std::string(info.param.name);
                         });

// The line of a program's standard error that says why it failed: the first of trouble, not the
// echoes and the generic farewell after it; a drive's sense reported later is kept beside it.
TEST(RecorderProgramReason, IsTheFirstLineNamingTheCause) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case kCases[] = {
      {"Starting...\nERROR: Write error at sector 42\nWriting finished.\n",
       "ERROR: Write error at sector 42"},
      {"libburn : SORRY : Drive is busy\nxorriso : FAILURE : Cannot acquire drive\n",
       "libburn : SORRY : Drive is busy"},
      {"xorriso : NOTE : Gave up -outdev ''\nxorriso : FAILURE : -as cdrecord: Job could not be performed "
       "properly.\nxorriso : aborting : -abort_on 'FAILURE' encountered 'FAILURE'\n",
       "xorriso : FAILURE : -as cdrecord: Job could not be performed properly."},
      {"ERROR: Write data failed.\nERROR: sense key 0x2, asc 0x3a: Medium not present\n"
       "ERROR: Cannot prevent/allow medium removal.\n",
       "ERROR: Write data failed. (ERROR: sense key 0x2, asc 0x3a: Medium not present)"},
      {"ERROR: Medium not present\nERROR: Cannot close\n", "ERROR: Medium not present"},
      // cdrdao's account of a disc taken out while it writes, as it prints it.
      {"Writing track 01 (mode MODE2_RAW/MODE2_RAW )...\n[valid=0] Info fld=0, Current \n"
       "SCSI command failed: sense key: 0x02: Not Ready\nAdditional sense indicates: Medium not present\n"
       "Raw sense data: 0x70 0x00 0x02 0x00 0x00 0x00 0x00 0x0a 0x00 0x00 \n0x00 0x00 0x3a 0x00 0x00 0x00 \n"
       "ERROR: Write data failed.\nERROR: Writing failed - buffer under run?\nERROR: Writing failed.\n",
       "SCSI command failed: sense key: 0x02: Not Ready (Additional sense indicates: Medium not present)"},
      {"just a line\n  last words  \n\n", "last words"},
      {"", ""},
      {"\n\n", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(ReasonLine(c.text), c.line) << c.text;
  EXPECT_EQ(ReasonLine("ERROR: " + std::string(1000, 'x')).size(), 300u);
}

// The sector a failed cdrdao write is told at is the drive's own: the information field of its
// sense when the drive marked it valid, else a sector the reason names; none otherwise (a count of
// what the pipe took is no such figure).
TEST(RecorderProgramReason, TheFailedSectorIsTheOneTheDriveNamed) {
  struct Case {
    const char* name;
    const char* text;
    long sector;  // -1 none
  };
  const Case kCases[] = {
      {"valid information field",
       "Wrote 2 of 5 MB (Buffers 100%   0%).\rInfo fld=1234, Current \nSCSI command failed: sense key: 0x03: "
       "Medium Error\nAdditional sense indicates: Write error\nERROR: Write data failed.\n",
       1234},
      {"field not valid",
       "Wrote 1 of 5 MB (Buffers 100%   0%).\r[valid=0] Info fld=0, Current \nSCSI command failed: sense "
       "key: "
       "0x02: Not Ready\nAdditional sense indicates: Medium not present\nERROR: Write data failed.\n",
       -1},
      {"the reason names it", "Writing track 01...\nERROR: Write error at sector 42: medium not writable\n",
       42},
      {"no figure at all", "ERROR: Writing failed.\n", -1},
      {"nothing said", "", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<uint32_t> sector = pictavo::burn::CdrdaoRecorder::SectorSaid(c.text);
    EXPECT_EQ(sector, c.sector < 0 ? std::nullopt : std::optional<uint32_t>(c.sector));
  }
}

// The drive's progress is cdrdao's latest "Wrote N of M MB", as a share of the stream: nothing
// before it said one, and never past the whole (its counts are whole megabytes).
TEST(RecorderProgramReason, TheDrivesProgressIsCdrdaosLatestCount) {
  struct Case {
    const char* name;
    const char* text;
    uint32_t sectors;  // of 2000
  };
  const Case kCases[] = {
      {"nothing said yet", "Starting write at speed 4...\nWriting track 01 (mode MODE2_RAW/MODE2_RAW)...\n",
       0},
      {"the latest of counts rewritten in place",
       "Writing track 01...\nWrote 0 of 4 MB (Buffers 100%  97%).\rWrote 1 of 4 MB (Buffers 100%  96%).\r",
       500},
      {"a later line after the counts",
       "Wrote 3 of 4 MB (Buffers 100%  96%).\rWrote 4 of 4 MB (Buffers  98%  91%).\nFlushing cache...\n",
       2000},
      {"the short form", "Wrote 2 of 4 MB.\r", 1000},
      {"the end's total, not a count", "Wrote 1 of 4 MB.\rWrote 2000 blocks. Buffer fill min 90%/max 100%.\n",
       500},
      {"a count past its whole", "Wrote 5 of 4 MB.\r", 2000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pictavo::burn::CdrdaoRecorder::SectorsWrote(c.text, 2000), c.sectors);
  }
}

// A run whose answer is wanted keeps its standard output; a time limit ends a program that never
// ends (deaf to SIGTERM), and says so.
TEST(RecorderProgramRun, KeepsTheAnswerAndEndsAProgramPastItsTime) {
  ToolRun answer;
  answer.KeepOutput();
  std::string error;
  ASSERT_TRUE(answer.Start({"/bin/sh", "-c", "echo 4711; echo chatter >&2"}, false, error)) << error;
  EXPECT_EQ(answer.Wait(60), 0);
  EXPECT_FALSE(answer.TimedOut());
  EXPECT_EQ(answer.Output(), "4711\n");

  ScratchDir scratch;
  const std::string program = scratch / "hangs";
  pictavo::test::WriteRecorderStandIn(program, StandIn::kNeverEnds);
  ToolRun hung;
  ASSERT_TRUE(hung.Start({program, "dev=" + scratch.Path()}, false, error)) << error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(hung.Wait(1), -1);
  EXPECT_TRUE(hung.TimedOut());
  EXPECT_LT(std::chrono::steady_clock::now() - start, kStopGuard);
  EXPECT_FALSE(hung.Running());
  const pid_t pid = pictavo::test::StandInPid(scratch.Path());
  ASSERT_GT(pid, 0);
  EXPECT_NE(::kill(pid, 0), 0) << "the program is still running";
}

// A kernel drive's blank through xorriso: its end and its failure (with xorriso's reason) come
// through the polls, and a blank that never ends holds the drive's destructor only until an
// Interrupt. The drive's device is a folder, where the stand-in keeps its process id.
TEST(RecorderProgramBlank, EndsFailsOrIsEndedAtAnInterrupt) {
  struct Case {
    const char* name;
    StandIn standIn;
    BlankState end;  // Running: the drive is destroyed while it runs
  };
  const Case kCases[] = {{"ends", StandIn::kKeeps, BlankState::Done},
                         {"fails", StandIn::kFails, BlankState::Failed},
                         {"never ends", StandIn::kNeverEnds, BlankState::Running}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const std::string program = scratch / "xorriso";
    pictavo::test::WriteRecorderStandIn(program, c.standIn);
    ScopedEnv tool("PICTAVO_XORRISO", program.c_str());
    const std::string device = scratch / "sr0";
    fs::create_directories(device);
    auto drive = std::make_unique<LinuxDrive>(pictavo::burn::DriveIdentity{device, "V", "P", "R"});
    std::string error;
    ASSERT_TRUE(drive->StartBlank(true, error)) << error;
    if (c.end == BlankState::Running) {
      const pid_t pid = pictavo::test::FileAppears(device + "/pid") ? pictavo::test::StandInPid(device) : 0;
      ASSERT_GT(pid, 0);
      EXPECT_EQ(drive->PollBlank(&error), BlankState::Running);
      drive->Interrupt();
      auto ending = std::async(std::launch::async, [&] { drive.reset(); });
      ASSERT_EQ(ending.wait_for(kStopGuard), std::future_status::ready) << "the drive waits on the blank";
      EXPECT_NE(::kill(pid, 0), 0) << "xorriso is still running";
      continue;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStopGuard;
    BlankState state;
    while ((state = drive->PollBlank(&error)) == BlankState::Running &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(state, c.end);
    if (c.end == BlankState::Failed) EXPECT_NE(error.find(kStandInReason), std::string::npos) << error;
  }
}

}  // namespace
