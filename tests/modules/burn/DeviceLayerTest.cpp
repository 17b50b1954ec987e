// The device layer as the maker's engine uses it: the virtual recorder's medium file, disc state,
// tray and blanking by medium, the drive search over a fake sysfs tree, the /dev/sr* drive without
// hardware, and xorriso's argument vectors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "modules/burn/BurnEngine.h"
#include "modules/burn/LinuxDrive.h"
#include "modules/burn/VirtualDrive.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using namespace pictavo::burn;
using pictavo::test::Medium;
using pictavo::test::ScratchDir;

namespace {

void UseVirtual(CBurnEngine& engine, const std::string& folder, const VirtualMedium& medium) {
  std::vector<std::unique_ptr<Drive>> drives;
  drives.push_back(std::make_unique<VirtualDrive>(folder, medium));
  engine.UseDrives(std::move(drives));
}

}  // namespace

TEST(VirtualMediumFile, RoundTripsAndRefusesDamage) {
  ScratchDir dir;
  VirtualMedium m = Medium(MediumKind::DvdPlusRw, false);
  m.capacitySectors = 5000;
  m.notReadyPolls = 2;
  m.eraseMilliseconds = 1500;
  m.failAtSector = 77;
  m.trayOpen = true;
  m.paced = true;
  ASSERT_TRUE(WriteVirtualMedium(dir.Path(), m));
  VirtualMedium back;
  std::string error;
  ASSERT_TRUE(ReadVirtualMedium(dir.Path(), back, error));
  EXPECT_EQ(back.kind, MediumKind::DvdPlusRw);
  EXPECT_FALSE(back.blank);
  EXPECT_EQ(back.capacitySectors, 5000u);
  EXPECT_EQ(back.usedSectors, 1000u);
  EXPECT_EQ(back.notReadyPolls, 2);
  EXPECT_EQ(back.eraseMilliseconds, 1500);
  EXPECT_EQ(back.failAtSector, 77);
  EXPECT_TRUE(back.trayOpen);
  EXPECT_TRUE(back.paced);

  for (const char* damaged :
       {"medium=HD-DVD-R\n", "blank\n", "capacity=-4\n", "version=2\n", "colour=red\n"}) {
    std::ofstream(dir / "medium.txt") << damaged;
    EXPECT_FALSE(ReadVirtualMedium(dir.Path(), back, error)) << damaged;
    EXPECT_NE(error.find("medium.txt line 1"), std::string::npos) << error;
  }
  std::filesystem::remove(dir / "medium.txt");
  ASSERT_TRUE(ReadVirtualMedium(dir.Path(), back, error));
  EXPECT_EQ(back.kind, MediumKind::None);  // no file: an empty tray
}

// Medium x blank -> what the disc checks read through the engine.
TEST(BurnEngineDiscState, ByMedium) {
  struct Row {
    MediumKind kind;
    bool blank;
    BOOL ready;
    int profile;
    int empty;
    BYTE byte2;  // disc information: status bits 0-1, erasable bit 4
  };
  const Row rows[] = {
      {MediumKind::CdR, true, TRUE, 0x09, 1, 0x00},
      {MediumKind::CdR, false, TRUE, 0x09, 0, 0x0E},
      {MediumKind::CdRw, true, TRUE, 0x0A, 1, 0x10},
      {MediumKind::CdRw, false, TRUE, 0x0A, 0, 0x1D},
      {MediumKind::DvdMinusR, true, TRUE, 0x11, 1, 0x00},
      {MediumKind::DvdPlusR, false, TRUE, 0x1B, 0, 0x0E},
      {MediumKind::DvdPlusRw, false, TRUE, 0x1A, 0, 0x1D},
      {MediumKind::DvdMinusRwOverwrite, true, TRUE, 0x13, 1, 0x10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(MediumName(row.kind));
    ScratchDir dir;
    CBurnEngine engine;
    UseVirtual(engine, dir.Path(), Medium(row.kind, row.blank));
    EXPECT_EQ(engine.IsUnitReady(), row.ready);
    int profile = -1, empty = -1;
    ASSERT_TRUE(engine.GetProfile(profile));
    EXPECT_EQ(profile, row.profile);
    ASSERT_TRUE(engine.IsDiscEmpty(empty));
    EXPECT_EQ(empty, row.empty);
    BYTE info[36] = {};
    ASSERT_TRUE(engine.GetDiscInfo(info));
    EXPECT_EQ(info[2], row.byte2);
    BYTE code[5] = {9, 9, 9, 9, 9};
    engine.GetErrorCode(code);
    EXPECT_EQ(code[0], 0);
  }
}

TEST(BurnEngineDiscState, NoMediumNotReadyAndCapacity) {
  ScratchDir dir;
  CBurnEngine engine;
  UseVirtual(engine, dir.Path(), Medium(MediumKind::None));
  EXPECT_FALSE(engine.IsUnitReady());
  BYTE code[5] = {};
  engine.GetErrorCode(code);
  EXPECT_EQ(std::vector<BYTE>(code, code + 4), (std::vector<BYTE>{4, 2, 2, 0x3A}));  // "No Medium present!"
  int profile = 0;
  EXPECT_FALSE(engine.GetProfile(profile));

  VirtualMedium slow = Medium(MediumKind::CdR);
  slow.notReadyPolls = 2;
  UseVirtual(engine, dir.Path(), slow);
  EXPECT_FALSE(engine.IsUnitReady());
  engine.GetErrorCode(code);
  EXPECT_EQ(code[3], 0x04);  // becoming ready, not "no medium"
  EXPECT_FALSE(engine.IsUnitReady());
  EXPECT_TRUE(engine.IsUnitReady());

  // A blank 80-minute CD-R: the last possible lead-out 79:59:72 gives 359,847 sectors.
  BYTE info[36];
  ASSERT_TRUE(CBurnLib::ReadDiscInformation(engine.GetCurrentDevice(), info));
  EXPECT_EQ(info[21] * 4500 + info[22] * 75 + info[23] - 150, 359847);
  DWORD sectors = 0;
  ASSERT_TRUE(CBurnLib::ReadDiscSpace(engine.GetCurrentDevice(), sectors));
  EXPECT_EQ(sectors, 359847u);
  EXPECT_FALSE(CBurnLib::ReadDiscSpace(nullptr, sectors));
}

TEST(BurnEngineTray, EjectLoadAndLock) {
  ScratchDir dir;
  CBurnEngine engine;
  UseVirtual(engine, dir.Path(), Medium(MediumKind::CdRw));
  auto* drive = static_cast<VirtualDrive*>(engine.GetCurrentDevice());
  ASSERT_TRUE(CBurnLib::PreventRemove(engine.GetCurrentDevice(), 1));
  EXPECT_FALSE(engine.LoadUnload(0));  // locked: the tray stays in
  EXPECT_FALSE(drive->Medium().trayOpen);
  ASSERT_TRUE(CBurnLib::PreventRemove(engine.GetCurrentDevice(), 0));
  EXPECT_TRUE(engine.LoadUnload(0));
  EXPECT_TRUE(drive->Medium().trayOpen);
  EXPECT_FALSE(engine.IsUnitReady());
  BYTE code[5];
  engine.GetErrorCode(code);
  EXPECT_EQ(code[3], 0x3A);
  EXPECT_TRUE(engine.LoadUnload(1));
  EXPECT_TRUE(engine.IsUnitReady());
  CBurnEngine none;
  EXPECT_FALSE(none.LoadUnload(0));
  EXPECT_FALSE(CBurnLib::PreventRemove(none.GetCurrentDevice(), 1));
}

// A queued next disc: ejecting the written one puts the next in (tray closed), the taken disc's
// stream is kept by number; a damaged next file leaves the tray open and empty of change.
TEST(VirtualDrive, NextMediumLoadsOnEject) {
  ScratchDir dir;
  std::ofstream(dir / "second.txt") << "version=1\nmedium=DVD+R\nblank=1\nnext_medium=third.txt\n";
  std::ofstream(dir / "third.txt") << "version=1\nmedium=oops\n";
  VirtualMedium first = Medium(MediumKind::DvdPlusR);
  first.nextMedium = "second.txt";
  VirtualDrive drive(dir.Path(), first);
  std::ofstream(dir / "recorded.bin") << "first disc";
  ASSERT_TRUE(drive.MoveTray(false));
  VirtualMedium now = drive.Medium();
  EXPECT_FALSE(now.trayOpen);
  EXPECT_EQ(now.kind, MediumKind::DvdPlusR);
  EXPECT_TRUE(now.blank);
  EXPECT_EQ(now.nextMedium, "third.txt");
  EXPECT_TRUE(drive.TestUnitReady());
  EXPECT_FALSE(std::filesystem::exists(dir / "recorded.bin"));
  std::ifstream kept(dir / "recorded.1.bin");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "first disc");
  // The next file is damaged: an ordinary eject.
  ASSERT_TRUE(drive.MoveTray(false));
  now = drive.Medium();
  EXPECT_TRUE(now.trayOpen);
  EXPECT_EQ(now.nextMedium, "third.txt");
  // A name with a folder in it is refused when the file is read.
  std::ofstream(dir / "medium.txt") << "version=1\nmedium=DVD+R\nnext_medium=../x.txt\n";
  std::string error;
  EXPECT_FALSE(ReadVirtualMedium(dir.Path(), now, error));
}

// A paced write of a megabyte at 1 kB/s would take seventeen minutes: a stop, asked for by the
// engine's check or by an interrupt, ends the wait at once and the data is kept whole.
TEST(VirtualDrive, PacedWriteEndsItsWaitAtAStop) {
  ScratchDir dir;
  VirtualMedium slow = Medium(MediumKind::DvdPlusR);
  slow.paced = true;
  slow.writeSpeedKBs = 1;
  const std::vector<uint8_t> block(1 << 20, 0x5A);
  const uint32_t sectors = static_cast<uint32_t>(block.size() / 2048);
  for (const bool byInterrupt : {false, true}) {
    SCOPED_TRACE(byInterrupt ? "interrupt" : "stop check");
    VirtualDrive drive(dir.Path(), slow);
    int asked = 0;
    if (!byInterrupt) drive.SetStopCheck([&asked] { return ++asked > 1; });
    std::string error;
    ASSERT_TRUE(drive.BeginDataWrite({sectors, false, 0, false}, error)) << error;
    if (byInterrupt) drive.Interrupt();
    ASSERT_TRUE(drive.WriteDataBlock(block, error)) << error;
    ASSERT_TRUE(drive.FinishDataWrite(error)) << error;
    EXPECT_EQ(std::filesystem::file_size(drive.RecordedPath()), block.size());
    if (!byInterrupt) EXPECT_EQ(asked, 2);
  }
}

TEST(BurnEngineBlank, OutcomesByMedium) {
  ScratchDir dir;
  CBurnEngine engine;
  // A written CD-RW with no erase time: blank at once, ready, empty.
  UseVirtual(engine, dir.Path(), Medium(MediumKind::CdRw, false));
  ASSERT_TRUE(engine.BlankCDRWDisc(0));
  EXPECT_TRUE(engine.IsUnitReady());
  EXPECT_EQ(engine.GetBlankResult(), 0);
  int empty = 0;
  ASSERT_TRUE(engine.IsDiscEmpty(empty));
  EXPECT_EQ(empty, 1);

  // A long erase keeps the unit busy; the result says so.
  VirtualMedium slow = Medium(MediumKind::CdRw, false);
  slow.eraseMilliseconds = 600000;
  UseVirtual(engine, dir.Path(), slow);
  ASSERT_TRUE(engine.BlankCDRWDisc(1));
  EXPECT_FALSE(engine.IsUnitReady());
  EXPECT_EQ(engine.GetBlankResult(), 1);

  // A failing erase: ready again, the disc unchanged, the result -1 with a text.
  VirtualMedium bad = Medium(MediumKind::CdRw, false);
  bad.failBlank = true;
  UseVirtual(engine, dir.Path(), bad);
  ASSERT_TRUE(engine.BlankCDRWDisc(1));
  EXPECT_TRUE(engine.IsUnitReady());
  EXPECT_EQ(engine.GetBlankResult(), -1);
  EXPECT_FALSE(engine.GetLastErrorText().empty());
  ASSERT_TRUE(engine.IsDiscEmpty(empty));
  EXPECT_EQ(empty, 0);

  // Write-once media and an empty tray are refused at once.
  for (MediumKind kind : {MediumKind::CdR, MediumKind::DvdPlusR, MediumKind::None}) {
    UseVirtual(engine, dir.Path(), Medium(kind));
    EXPECT_FALSE(engine.BlankCDRWDisc(0)) << MediumName(kind);
  }
}

TEST(DriveSearch, SysfsOrderIdentityAndVirtualRecorder) {
  ScratchDir sys, dev, virt;
  auto identity = [&](const std::string& name, const std::string& vendor, const std::string& model) {
    const std::filesystem::path base = std::filesystem::path(sys.Path()) / "block" / name / "device";
    std::filesystem::create_directories(base);
    std::ofstream(base / "vendor") << vendor << "\n";
    std::ofstream(base / "model") << model << "\n";
    std::ofstream(base / "rev") << "1.02\n";
  };
  identity("sr10", "HL-DT-ST", "DVDRAM GH24NSD1 ");
  identity("sr2", "TSSTcorp", "CDDVDW SH-224DB");
  identity("sr0", "ASUS    ", "DRW-24D5MT");
  std::filesystem::create_directories(std::filesystem::path(sys.Path()) / "block" / "sda");
  std::filesystem::create_directories(std::filesystem::path(sys.Path()) / "block" / "srx");

  DriveSearch search{sys.Path(), dev.Path(), virt.Path(), false};
  auto drives = FindDrives(search);
  ASSERT_EQ(drives.size(), 4u);
  EXPECT_EQ(drives[0]->Identity().devicePath, dev.Path() + "/sr0");
  EXPECT_EQ(drives[0]->Identity().vendor, "ASUS");
  EXPECT_EQ(drives[0]->Name(), "ASUS DRW-24D5MT (" + dev.Path() + "/sr0)");
  EXPECT_EQ(drives[1]->Identity().devicePath, dev.Path() + "/sr2");
  EXPECT_EQ(drives[2]->Identity().product, "DVDRAM GH24NSD1");
  EXPECT_EQ(drives[2]->Identity().revision, "1.02");
  EXPECT_EQ(drives[3]->Identity().devicePath, virt.Path());
  EXPECT_EQ(drives[3]->Name(), "Virtual recorder");

  // The script's folder comes from PICTAVO_VIRTUAL_RECORDER; a missing folder lists nothing.
  pictavo::test::ScopedEnv env("PICTAVO_VIRTUAL_RECORDER", virt.Path().c_str());
  EXPECT_EQ(FindDrives({sys.Path() + "/none", dev.Path(), "", true}).size(), 1u);
  EXPECT_EQ(FindDrives({sys.Path() + "/none", dev.Path(), virt.Path() + "/gone", false}).size(), 0u);
  CBurnEngine engine;
  engine.SetDriveSearch({sys.Path() + "/none", dev.Path(), "", true});
  ASSERT_TRUE(engine.Initialize(0));
  char name[260];
  ASSERT_TRUE(engine.GetWorkingBurnerName(name));
  EXPECT_STREQ(name, "Virtual recorder");

  // Several virtual recorders, separated by ':', in their order and told apart by name; a
  // recorder is found again by its device, wherever a list holds it.
  ScratchDir second;
  const std::string both = second.Path() + ":" + virt.Path() + "/gone:" + virt.Path();
  auto two = FindDrives({sys.Path() + "/none", dev.Path(), both, false});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0]->Identity().devicePath, second.Path());
  EXPECT_EQ(two[0]->Name(), "Virtual recorder");
  EXPECT_EQ(two[1]->Identity().devicePath, virt.Path());
  EXPECT_EQ(two[1]->Name(), "Virtual recorder 2");
  EXPECT_EQ(two[1]->Identity().product, "Virtual recorder 2");
  engine.SetDriveSearch({sys.Path(), dev.Path(), both, false});
  ASSERT_TRUE(engine.Initialize(0));
  ASSERT_EQ(engine.GetCDBurnerCount(), 5);
  EXPECT_EQ(engine.GetCDBurnerDevice(1), dev.Path() + "/sr2");
  EXPECT_EQ(engine.FindCDBurner(virt.Path()), 4);
  EXPECT_EQ(engine.FindCDBurner(dev.Path() + "/sr10"), 2);
  EXPECT_EQ(engine.FindCDBurner(dev.Path() + "/sr1"), -1);
  EXPECT_EQ(engine.FindCDBurner(""), -1);
  EXPECT_EQ(engine.GetCDBurnerDevice(5), "");
}

// A /dev/sr* path without a drive behind it: every question fails at once with a reason, and
// the tools that are missing are named with their package.
TEST(LinuxDrive, WithoutHardware) {
  ScratchDir dir;
  std::ofstream(dir / "sr0") << "";
  LinuxDrive drive({dir.Path() + "/sr0", "V", "P", "R"});
  EXPECT_FALSE(drive.TestUnitReady());
  EXPECT_EQ(drive.LastSense().key, 2);
  DiscState state;
  EXPECT_FALSE(drive.ReadDiscState(state));
  EXPECT_FALSE(drive.MoveTray(false));
  // No device there (unplugged): gone, which is no empty tray.
  LinuxDrive absent({dir.Path() + "/sr9", "", "", ""});
  EXPECT_FALSE(absent.TestUnitReady());
  EXPECT_NE(absent.LastSense().asc, 0x3A);
  EXPECT_TRUE(absent.Gone());
  EXPECT_FALSE(drive.Gone());

  pictavo::test::ScopedEnv xorriso("PICTAVO_XORRISO", "/nonexistent/xorriso");
  pictavo::test::ScopedEnv cdrdao("PICTAVO_CDRDAO", "/nonexistent/cdrdao");
  std::string error;
  EXPECT_FALSE(drive.BeginDataWrite({100, false, 0, false}, error));
  EXPECT_EQ(error, "xorriso is not installed (Debian package xorriso).");
  error.clear();
  EXPECT_FALSE(drive.StartBlank(false, error));
  EXPECT_EQ(error, "xorriso is not installed (Debian package xorriso).");
  error.clear();
  EXPECT_FALSE(drive.Prepare(error));
  EXPECT_EQ(error, "cdrdao is not installed (Debian package cdrdao).");
}

TEST(Xorriso, ArgumentVectors) {
  using V = std::vector<std::string>;
  EXPECT_EQ(XorrisoWriteArgs("/usr/bin/xorriso", "/dev/sr0", {1000, false, 0, false}),
            (V{"/usr/bin/xorriso", "-as", "cdrecord", "-v", "dev=/dev/sr0", "-nopad", "tsize=2048000", "-"}));
  EXPECT_EQ(XorrisoWriteArgs("x", "/dev/sr1", {10, true, 5540, true}),
            (V{"x", "-as", "cdrecord", "-v", "dev=/dev/sr1", "speed=5540k", "-dummy", "padsize=300k",
               "tsize=20480", "-"}));
  EXPECT_EQ(XorrisoWriteArgs("x", "/dev/sr0", {2295104, false, 65535, false})[5],
            "-nopad");  // maximum: no speed
  EXPECT_EQ(XorrisoWriteArgs("x", "/dev/sr0", {2295104, false, 0, false})[6], "tsize=4700372992");
  EXPECT_EQ(XorrisoBlankArgs("x", "/dev/sr0", false, MediumKind::CdRw),
            (V{"x", "-as", "cdrecord", "-v", "dev=/dev/sr0", "blank=fast"}));
  EXPECT_EQ(XorrisoBlankArgs("x", "/dev/sr0", true, MediumKind::DvdMinusRwSequential).back(), "blank=all");
  EXPECT_EQ(XorrisoBlankArgs("x", "/dev/sr0", false, MediumKind::DvdPlusRw).back(), "blank=as_needed");
  // A device path with spaces or quotes stays one argument: no shell parses it.
  EXPECT_EQ(XorrisoBlankArgs("x", "/dev/my 'drive'", true, MediumKind::CdRw)[4], "dev=/dev/my 'drive'");
}

// Session-at-once Video-CD writing into the virtual recorder: raw sectors recorded in order on a
// blank CD-R, refused on a DVD or a written CD-R with the reason, a failing sector ends it.
TEST(VirtualRecorderDao, ByMedium) {
  struct Row {
    const char* name;
    VirtualMedium medium;
    bool prepared;
    const char* text;
  };
  VirtualMedium failing = Medium(MediumKind::CdR);
  failing.failAtSector = 30;
  const Row rows[] = {
      {"blank CD-R", Medium(MediumKind::CdR), true, ""},
      {"blank DVD-R", Medium(MediumKind::DvdMinusR), false, "The medium (DVD-R) cannot be written here."},
      {"written CD-R", Medium(MediumKind::CdR, false), false, "The CD-R is not blank."},
      {"empty tray", Medium(MediumKind::None), false, "No medium is present."},
      {"failing at sector 30", failing, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    CBurnEngine engine;
    UseVirtual(engine, dir.Path(), row.medium);
    auto* drive = static_cast<VirtualDrive*>(engine.GetCurrentDevice());
    EXPECT_TRUE(engine.IsCDWritingRawMode());
    char text[1024] = {};
    ASSERT_EQ(engine.InitDAO(nullptr, text, nullptr), row.prepared ? TRUE : FALSE);
    if (!row.prepared) {
      EXPECT_STREQ(text, row.text);
      continue;
    }
    ASSERT_TRUE(engine.StartDAO(nullptr, text, nullptr));
    std::vector<uint8_t> block(27 * 2352);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i / 2352);
    const bool failsAt30 = row.medium.failAtSector == 30;
    EXPECT_TRUE(engine.WriteData(0, block.data(), static_cast<DWORD>(block.size()), nullptr));
    EXPECT_EQ(engine.WriteData(27, block.data(), static_cast<DWORD>(block.size()), nullptr),
              failsAt30 ? FALSE : TRUE);
    if (failsAt30) {
      engine.AbortDAO();
      EXPECT_FALSE(std::filesystem::exists(drive->RecordedPath()));
      EXPECT_TRUE(drive->Medium().blank);
      continue;
    }
    engine.SetLeadoutStart(54);
    ASSERT_TRUE(engine.FinishDAO(nullptr, text, nullptr));
    EXPECT_EQ(std::filesystem::file_size(drive->RecordedPath()), 2 * block.size());
    EXPECT_FALSE(drive->Medium().blank);
    EXPECT_EQ(drive->Medium().usedSectors, 54u);
  }
}
