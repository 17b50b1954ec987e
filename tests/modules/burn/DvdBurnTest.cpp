// DVD (ISO 9660) streams through the engine's Burn and the image writer into the virtual recorder:
// what arrives equals genisoimage's image byte for byte; a recorder that is not ready, the wrong
// medium, a failure at a sector and a cancel in the middle all end promptly with a text and leave
// no image and no recorded stream.
#include <gtest/gtest.h>

#include <filesystem>

#include "modules/burn/BurnEngine.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/burn/VirtualDrive.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/RecorderStandIn.h"
#include "tests/support/ScopedEnv.h"

using namespace pictavo::burn;
using pictavo::test::Medium;
using pictavo::test::PipeFeeder;
using pictavo::test::ReadAll;
using pictavo::test::ScratchDir;
namespace fs = std::filesystem;

namespace {

// Sends a genisoimage image down a pipe into the engine or the image writer, which work in the
// background, and judges the outcome by the files left on disk. A test that starts a write first
// hooks up the cancel and done events, passes the pipe's read end and the sector count, waits for
// done, joins, and only then reads the result. The table tests repeat that path on one engine, so
// each row has to clear the events and files of the row before.
struct Events {
  // Both events are manual-reset and start unsignalled: once set they stay set through any number
  // of waits, so a second burn on the same pair needs ResetEvent first.
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~Events() {
    CloseHandle(cancel);
    CloseHandle(done);
  }
  bool WaitDone() { return WaitForSingleObject(done, 60000) == WAIT_OBJECT_0; }
};

// Whole 2048-byte sectors, a remainder being dropped: 1,048,576 bytes give 512. Callers announce
// this count as the stream's length.
DWORD Sectors(const std::string& iso) {
  return static_cast<DWORD>(fs::file_size(iso) / 2048);
}

class DvdBurn : public ::testing::Test {
 protected:
  void SetUp() override {
    iso = pictavo::test::MakeIso(scratch.Path());
    if (iso.empty()) GTEST_SKIP() << "genisoimage is not installed";
    fs::create_directories(scratch / "recorder");
  }
  // The engine takes ownership of the drive, so the returned pointer is only borrowed; take a new
  // one after each call. The static cast holds because the one drive handed over is a
  // VirtualDrive.
  VirtualDrive* Use(const VirtualMedium& medium) {
    std::vector<std::unique_ptr<Drive>> drives;
    drives.push_back(std::make_unique<VirtualDrive>(scratch / "recorder", medium));
    engine.UseDrives(std::move(drives));
    engine.SetNotifyWnd(window.Handle());
    engine.SetNotifyEvent(events.cancel, events.done);
    return static_cast<VirtualDrive*>(engine.GetCurrentDevice());
  }
  // Members are destroyed in reverse order: the engine goes first, while the events, window and
  // scratch folder it was given still exist.
  ScratchDir scratch;
  std::string iso;
  pictavo::test::MessageWindow window;
  Events events;
  CBurnEngine engine;
};

}  // namespace

TEST_F(DvdBurn, BurnRecordsTheStreamAndTheImageByteForByte) {
  VirtualDrive* drive = Use(Medium(MediumKind::DvdMinusR));
  const std::string image = scratch / "copy.iso";
  PipeFeeder feeder(iso);
  ASSERT_TRUE(engine.Burn(feeder.ReadEnd(), Sectors(iso), image.c_str(), TRUE, FALSE, 1));
  ASSERT_TRUE(events.WaitDone());
  engine.JoinBurn();
  ASSERT_TRUE(engine.GetBurnResult()) << engine.GetLastErrorText();
  const std::string original = ReadAll(iso);
  // Compared inside EXPECT_TRUE since EXPECT_EQ would print both images on a mismatch.
  EXPECT_TRUE(ReadAll(drive->RecordedPath()) == original);
  EXPECT_TRUE(ReadAll(image) == original);
  EXPECT_FALSE(drive->Medium().blank);
  EXPECT_EQ(drive->Medium().usedSectors, Sectors(iso));
  MSG msg;
  EXPECT_TRUE(window.WaitFor(WM_DISC_WRITE_DONE, msg, 10000));
}

TEST_F(DvdBurn, LongImagePathIsRefusedNotCut) {
  Use(Medium(MediumKind::DvdMinusR));
  PipeFeeder feeder(iso);
  const std::string image = scratch / (std::string(300, 'x') + ".iso");
  EXPECT_FALSE(engine.Burn(feeder.ReadEnd(), Sectors(iso), image.c_str(), TRUE, FALSE, 1));
  EXPECT_NE(engine.GetLastErrorText().find("too long"), std::string::npos);
}

TEST_F(DvdBurn, SimulationWritesNothing) {
  VirtualDrive* drive = Use(Medium(MediumKind::DvdMinusR));
  PipeFeeder feeder(iso);
  ASSERT_TRUE(engine.Burn(feeder.ReadEnd(), Sectors(iso), TRUE, 1));
  ASSERT_TRUE(events.WaitDone());
  engine.JoinBurn();
  EXPECT_TRUE(engine.GetBurnResult());
  // A simulation still runs to the done event and reports success; the missing recording and the
  // still blank medium tell it from a real burn.
  EXPECT_FALSE(fs::exists(drive->RecordedPath()));
  EXPECT_TRUE(drive->Medium().blank);
}

TEST_F(DvdBurn, ImageWriterWritesTheSameFile) {
  const std::string image = scratch / "image.iso";
  CDiscImageWriter writer;
  ASSERT_TRUE(writer.SetDiscImageFileName(image.c_str()));
  writer.SetNotifyEvent(events.cancel, events.done);
  writer.SetNotifyWnd(window.Handle());
  PipeFeeder feeder(iso);
  ASSERT_TRUE(writer.Write(feeder.ReadEnd(), Sectors(iso), 1));
  ASSERT_TRUE(events.WaitDone());
  writer.Join();
  ASSERT_TRUE(writer.GetResult()) << writer.GetLastErrorText();
  EXPECT_TRUE(ReadAll(image) == ReadAll(iso));
  MSG msg;
  EXPECT_TRUE(window.WaitFor(WM_IMAGE_COPY_DONE, msg, 10000));
  EXPECT_FALSE(writer.SetDiscImageFileName(std::string(260, 'a').c_str()));  // refused, never cut
}

// Each way a burn can go wrong: the done event comes, the result is a failure with a text, and
// no recorded stream is left. The image file asked for beside the burn is still made, whole, when
// only the recorder failed; never after a cancel or a stream that ended early.
TEST_F(DvdBurn, FailuresEndPromptlyWithoutPartialFiles) {
  struct Row {
    const char* name;
    VirtualMedium medium;
    size_t stopAfter;  // the producer stalls after this many bytes; SIZE_MAX: whole stream
    bool cancel;
    const char* text;
    bool imageMade;
  };
  VirtualMedium notReady = Medium(MediumKind::DvdMinusR);
  notReady.notReadyPolls = 5;
  VirtualMedium failing = Medium(MediumKind::DvdMinusR);
  // Sector 700 begins 1,433,600 bytes into the stream, so the image has to be longer than that for
  // the failure to be reached.
  failing.failAtSector = 700;
  const Row rows[] = {
      {"not ready", notReady, SIZE_MAX, false,
       "The recorder could not start writing: The recorder is not ready.", true},
      {"CD in the drive", Medium(MediumKind::CdRom), SIZE_MAX, false, "cannot be written", true},
      {"written DVD-R", Medium(MediumKind::DvdMinusR, false), SIZE_MAX, false, "is not blank", true},
      {"no medium", Medium(MediumKind::None), SIZE_MAX, false, "No medium", true},
      {"failure at a sector", failing, SIZE_MAX, false, "Writing to the recorder failed at sector ", true},
      {"cancel mid-write", Medium(MediumKind::DvdMinusR), 1 << 20, true, "cancelled", false},
      {"producer ends early", Medium(MediumKind::DvdMinusR), 1 << 20, false, "ended before", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The cancel row would otherwise leave its event set for the row after it, and a done event
    // from an earlier row would let WaitDone return before this burn ended.
    ResetEvent(events.cancel);
    ResetEvent(events.done);
    fs::remove_all(scratch / "recorder");
    fs::create_directories(scratch / "recorder");
    VirtualDrive* drive = Use(row.medium);
    const std::string image = scratch / "copy.iso";
    {
      PipeFeeder feeder(iso, row.stopAfter);
      ASSERT_TRUE(engine.Burn(feeder.ReadEnd(), Sectors(iso), image.c_str(), TRUE, FALSE, 1));
      // The producer has stalled after 1 << 20 bytes, 512 sectors, so the burn cannot complete
      // first and has to notice the cancel while its pipe may have nothing to read.
      if (row.cancel) SetEvent(events.cancel);
      // Letting the stalled producer go ends the stream short of the announced count, which is the
      // failure this row wants.
      if (!row.cancel && row.stopAfter != SIZE_MAX) feeder.Release();
      ASSERT_TRUE(events.WaitDone());
      engine.JoinBurn();
    }
    EXPECT_FALSE(engine.GetBurnResult());
    EXPECT_NE(engine.GetLastErrorText().find(row.text), std::string::npos) << engine.GetLastErrorText();
    EXPECT_EQ(engine.GetImageMade() != 0, row.imageMade);
    // Where the image was put, for the failure's words.
    EXPECT_EQ(engine.GetImageMadePath(), row.imageMade ? image : std::string());
    if (row.imageMade)
      EXPECT_TRUE(ReadAll(image) == ReadAll(iso)) << "the image is not the stream";
    else
      EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(image + ".part"));
    // Every row uses the same path, so an image left here would fail a later row's check that none
    // exists. Removing an absent file is no error.
    fs::remove(image);
    EXPECT_FALSE(fs::exists(drive->RecordedPath()));
    EXPECT_FALSE(fs::exists(drive->RecordedPath() + ".part"));
  }
}

// The burn through xorriso, as on a kernel drive: a xorriso that fails gives its reason and the
// image is still made; one that stops reading is ended at the cancel, and the burn ends then.
TEST_F(DvdBurn, ThroughXorrisoFailsWithItsReasonAndCancelsPromptly) {
  struct Row {
    const char* name;
    pictavo::test::StandIn kind;
    bool cancel;
    const char* text;
    bool imageMade;
  };
  const Row rows[] = {
      {"fails", pictavo::test::StandIn::kFails, false, pictavo::test::kStandInReason, true},
      {"stops reading", pictavo::test::StandIn::kStopsReading, true, "cancelled", false},
  };
  const std::string xorriso = scratch / "xorriso";
  pictavo::test::ScopedEnv named("PICTAVO_XORRISO", xorriso.c_str());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetEvent(events.cancel);
    ResetEvent(events.done);
    fs::remove_all(scratch / "recorder");
    fs::create_directories(scratch / "recorder");
    pictavo::test::WriteRecorderStandIn(xorriso, row.kind);
    VirtualMedium medium = Medium(MediumKind::DvdPlusR);
    medium.programs = true;
    Use(medium);
    const std::string image = scratch / "copy.iso";
    {
      PipeFeeder feeder(iso);
      ASSERT_TRUE(engine.Burn(feeder.ReadEnd(), Sectors(iso), image.c_str(), TRUE, FALSE, 1));
      if (row.cancel) {
        ASSERT_TRUE(pictavo::test::FileAppears(scratch / "recorder/pid", 120));
        SetEvent(events.cancel);
      }
      ASSERT_TRUE(events.WaitDone());
      engine.JoinBurn();
    }
    EXPECT_FALSE(engine.GetBurnResult());
    EXPECT_NE(engine.GetLastErrorText().find(row.text), std::string::npos) << engine.GetLastErrorText();
    EXPECT_EQ(engine.GetImageMade() != 0, row.imageMade);
    if (row.imageMade) EXPECT_TRUE(ReadAll(image) == ReadAll(iso)) << "the image is not the stream";
    // The guard matters: kill with 0 or a negative pid addresses process groups, not one process.
    if (const pid_t pid = pictavo::test::StandInPid(scratch / "recorder"); pid > 0) {
      // Signal 0 delivers nothing and only asks whether the pid exists. An exited child that
      // nobody has waited for still counts, so it must be reaped as well as ended.
      EXPECT_NE(::kill(pid, 0), 0) << "xorriso is still running";
      ::kill(pid, SIGKILL);
    }
    fs::remove(image);
  }
}

// The feeder stalls after 512 sectors, so the writer cannot complete before the cancel. It also
// outlives Join, because the writer may read from its pipe until then.
TEST_F(DvdBurn, ImageWriterCancelLeavesNoFile) {
  const std::string image = scratch / "image.iso";
  CDiscImageWriter writer;
  ASSERT_TRUE(writer.SetDiscImageFileName(image.c_str()));
  writer.SetNotifyEvent(events.cancel, events.done);
  {
    PipeFeeder feeder(iso, 1 << 20);
    ASSERT_TRUE(writer.Write(feeder.ReadEnd(), Sectors(iso), 1));
    SetEvent(events.cancel);
    ASSERT_TRUE(events.WaitDone());
    writer.Join();
  }
  EXPECT_FALSE(writer.GetResult());
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(image + ".part"));
}
