// The answer to the image size of a mkisofs run: the capacity check, and two copies burned by the
// maker's engine on the virtual recorder from real mkisofs runs, the first also writing the image.
#include "disc/pages/MkisoSize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/MkisoRun.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Pipe.h"
#include "tests/disc/engines/DvdFixtures.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/MessageWindow.h"

namespace fs = std::filesystem;
using namespace disctest;
using pictavo::test::Capture;
using pictavo::test::ReadAll;

namespace {

class MkisoSize : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    CDVDProject::g_m_strMKISODumpPipeName = R"(\\.\pipe\zorv_vqrtz_mkiso_pp)";
    g_hEncodeNotifyWnd = window.Handle();
    options = scope.project->GetOptionsData();
    options->nSpeedIndex = 4;
    std::snprintf(options->szImagePath, sizeof(options->szImagePath), "%s", (scratch / "copy.iso").c_str());
    dialog.hDlg = window.Handle();
    dialog.pImageWriter = &writer;
    dialog.pFirstBurnDone = &firstBurnDone;
    dialog.startTick = GetTickCount();
    dialog.pBurnStartTick = &burnStart;
    dialog.pTimeBeforeBurning = &beforeBurning;
    dialog.messageBox = [this](const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    };
    dialog.showError = [this](const std::string& reason) { boxes.push_back("processing error: " + reason); };
  }
  void TearDown() override {
    g_pBurnEngine = nullptr;
    EndMkisoRun();
    pictavo::shell::SetLanguageRoot("");
  }

  pictavo::test::ScratchDir scratch;
  dvdtest::JobEvents events;
  dvdtest::ProjectScope scope;
  pictavo::test::MessageWindow window;
  _PROJECT_OPTIONS_DATA* options = nullptr;
  CDiscImageWriter writer;
  int firstBurnDone = 0;
  DWORD burnStart = 0, beforeBurning = 0;
  MkisoSizeDialog dialog{};
  std::vector<std::string> boxes;
};

}  // namespace

TEST_F(MkisoSize, ImagesAsLargeAsTheDiscAreRefused) {
  struct Case {
    const char* what;
    bool burning;
    uint32_t capacity;  // of the blank DVD-R in the recorder
    DWORD sectors;
    bool refused;
    const char* said;  // the refusal's figures: what the image needs rounded up, the disc's down
  } cases[] = {
      {"burn, smaller", true, 512000, 511999, false, ""},
      {"burn, equal", true, 512000, 512000, true, "Disc capacity: 1,000 MB\nSize Required: 1,000 MB"},
      {"burn, a sector over", true, 512000, 512001, true, "Disc capacity: 1,000 MB\nSize Required: 1,001 MB"},
      {"burn, larger", true, 512000, 600000, true, "Disc capacity: 1,000 MB\nSize Required: 1,172 MB"},
      // Small sizes in tenths, as the capacity question gives them: 2.35 MB held, 4.13 MB needed.
      {"burn, a small disc", true, 1203, 2115, true, "Disc capacity: 2.3 MB\nSize Required: 4.2 MB"},
      {"image only, equal to a DVD", false, 512000, kDefaultDvdCapacitySectors, true,
       "Disc capacity: 4,482 MB\nSize Required: 4,483 MB"},
      {"image only, one sector less", false, 512000, kDefaultDvdCapacitySectors - 1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualMedium medium = Medium(MediumKind::DvdMinusR);
    medium.capacitySectors = c.capacity;
    VirtualEngine recorder(medium);
    g_pBurnEngine = &recorder.engine;
    options->bOutputBurnDVD = c.burning;
    options->bOutputImage = !c.burning;
    boxes.clear();
    ResetEvent(g_hEncodeDoneEvents[1]);
    // A pipe that ends at once: a reader that starts fails on its first read.
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    CloseHandle(write);
    g_hMkisoPipe = read;
    EXPECT_EQ(HandleMkisoSize(c.sectors, dialog), c.refused ? 1 : 0);
    if (c.refused) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
      EXPECT_EQ(boxes[0].rfind("Error: Disc capacity is smaller", 0), 0u) << boxes[0];
      EXPECT_EQ(WaitForSingleObject(g_hEncodeDoneEvents[1], 0), WAIT_OBJECT_0);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(WaitForSingleObject(g_hEncodeDoneEvents[1], 30000), WAIT_OBJECT_0);
    }
    recorder.engine.JoinBurn();
    writer.Join();
    EndMkisoRun();
  }
}

TEST_F(MkisoSize, TwoCopiesByTheEngineReadAsTheSameTreeAndOnlyTheFirstWritesTheImage) {
  pictavo::test::ScratchDir dvd;
  ASSERT_TRUE(dvdtest::MakeAuthoredDvd(dvd / "DVD_Folder"));
  // Files dated long before the copies: every copy must date them so, its corrected ones too.
  for (const auto& entry : fs::directory_iterator(dvd / "DVD_Folder/VIDEO_TS"))
    ASSERT_TRUE(pictavo::test::Run({"touch", "-d", "2020-01-02 03:04", entry.path().string()}));
  std::snprintf(options->fileSystem.szVolumeLabel, 100, "TWO COPIES");
  SetMkisoFileSystemParams(options->fileSystem);
  ASSERT_TRUE(SetMkisoPathListFile(scratch.Path().c_str()));
  options->bOutputBurnDVD = 1;
  options->bOutputImage = 1;
  VirtualEngine recorder(Medium(MediumKind::DvdMinusR));
  g_pBurnEngine = &recorder.engine;
  g_bSimulateBurn = 0;
  std::vector<std::string> discs;
  for (int copy = 0; copy < 2; ++copy) {
    SCOPED_TRACE(copy);
    recorder.Drive().SetMedium(Medium(MediumKind::DvdMinusR));
    ASSERT_EQ(StartMkisoRun((dvd / "DVD_Folder").c_str()), 0);
    MSG msg{};
    ASSERT_TRUE(window.WaitFor(WM_MKISO_SIZE, msg, 60000));
    ASSERT_EQ(HandleMkisoSize(static_cast<DWORD>(msg.wParam), dialog), 0) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(WaitEventsPumpMessages(2, g_hEncodeDoneEvents), 1);
    EndMkisoRun();
    recorder.engine.JoinBurn();
    std::string reason;
    ASSERT_EQ(MkisoCopyResult(&reason), 1) << reason;
    EXPECT_EQ(firstBurnDone, 1);
    discs.push_back(scratch / ("disc" + std::to_string(copy) + ".iso"));
    fs::copy_file(recorder.Drive().RecordedPath(), discs.back());
    if (copy == 0) {
      EXPECT_EQ(ReadAll(options->szImagePath), ReadAll(discs.back()));
      fs::remove(options->szImagePath);
    } else {
      EXPECT_FALSE(fs::exists(options->szImagePath));  // later copies leave the image alone
    }
  }
  // What must agree: every name, size and file date. A folder's date is the moment its copy was
  // made, which two copies a minute apart do not share.
  const auto listing = [](const std::string& disc) {
    std::istringstream lines(Capture({"xorriso", "-indev", disc, "-find", "/", "-exec", "lsdl"}));
    std::string tree;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind('d', 0) == 0) {
        // drwxr-xr-x 1 0 0 0 Dec 15 02:09 '/VIDEO_TS': the fields before the date, then the name.
        std::istringstream fields(line);
        std::string mode, links, user, group, size, month, day, time;
        fields >> mode >> links >> user >> group >> size >> month >> day >> time;
        std::string name;
        std::getline(fields, name);
        line = mode + " " + links + " " + user + " " + group + " " + size + name;
      }
      tree += line + "\n";
    }
    return tree;
  };
  EXPECT_NE(listing(discs[0]).find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << listing(discs[0]);
  EXPECT_EQ(listing(discs[0]), listing(discs[1]));
  std::istringstream files(listing(discs[1]));
  for (std::string line; std::getline(files, line);)
    if (line.rfind('-', 0) == 0) EXPECT_NE(line.find("Jan  2  2020"), std::string::npos) << line;
  EXPECT_NE(Capture({"isoinfo", "-d", "-i", discs[1]}).find("Volume id: TWO COPIES"), std::string::npos);
}
