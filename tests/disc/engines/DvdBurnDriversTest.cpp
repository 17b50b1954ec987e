// The StarBurn DVD driver: copies on the virtual recorder with the prompt between them, the disc
// image written from the tree, and failures that end the job without a finishing message and
// without a part-written image.
#include "disc/engines/DvdBurnDrivers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <vector>

#include "disc/engines/DiscDriveList.h"
#include "disc/engines/NeroBackEnd.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/burn/StarBurn.h"
#include "modules/burn/VirtualDrive.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/FileFaults.h"
#include "tests/disc/engines/DvdFixtures.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/FaultShare.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/dvdwalk/DvdLayout.h"

namespace fs = std::filesystem;
using namespace pictavo::burn;
using pictavo::test::Capture;
using pictavo::test::MakeFiles;
using pictavo::test::Medium;
using pictavo::test::ReadAll;
using pictavo::test::ScratchDir;

namespace {

class Dialog : public IDvdBurnDriverDialog {
 public:
  explicit Dialog(CDiscDriveList* list) : m_list(list) {}
  HWND GetStarBurnWindow() override { return window.Handle(); }
  CDiscDriveList* GetStarBurnDriveList() override { return m_list; }
  INeroProgressDialog* GetNeroProgressDialog() override { return nullptr; }
  int DriverMessageBox(const char* text, const char*, UINT) override {
    boxes.emplace_back(text);
    return answer ? answer(text) : IDOK;
  }
  int CheckStarBurnDisc() override { return ++checks, 1; }

  pictavo::test::MessageWindow window;
  std::vector<std::string> boxes;
  std::function<int(const std::string&)> answer;
  int checks = 0;

  // Whether the job's finishing message was posted.
  bool Finished() const { return window.HasPending(WM_ENCODE_JOB_FINISHED); }

 private:
  CDiscDriveList* m_list;
};

// A path listing of an image with sizes and times, as xorriso reads it.
std::string Listing(const std::string& image) {
  return Capture({"xorriso", "-indev", image, "-find", "/", "-exec", "lsdl"});
}

class StarBurnDriver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(dvdtest::SharedAuthoredDvd().empty()); }
  void SetUp() override {
    recorder = scratch / "recorder";
    fs::create_directories(recorder);
    drive = std::make_unique<VirtualDrive>(recorder, Medium(MediumKind::DvdMinusR));
    StarBurnUseDriveSearch({sys.Path(), "/dev", recorder, false});
    ASSERT_TRUE(StartStarBurn());
    list.ScanDrives();
    list.SetSelected(0);
    options = scope.project->GetOptionsData();
    options->nSimulateWriting = 1;
    options->bOutputBurnDVD = 1;
    options->bOutputImage = 0;
    options->nCopies = 1;
    std::snprintf(options->fileSystem.szVolumeLabel, 100, "OUR SHOW");
    std::snprintf(options->szImagePath, sizeof(options->szImagePath), "%s", (scratch / "disc é.iso").c_str());
  }
  void TearDown() override {
    StopStarBurn();
    StarBurnUseDriveSearch({});
  }
  static std::string Dvd() { return dvdtest::SharedAuthoredDvd(); }

  ScratchDir sys, scratch;
  std::string recorder;
  std::unique_ptr<VirtualDrive> drive;
  CDiscDriveList list;
  dvdtest::JobEvents events;
  dvdtest::ProjectScope scope;
  _PROJECT_OPTIONS_DATA* options = nullptr;
};

}  // namespace

TEST_F(StarBurnDriver, TwoCopiesWithThePromptBetweenReadAsTheSameTree) {
  options->nCopies = 2;
  Dialog dialog(&list);
  std::vector<std::string> discs;
  // At the prompt the first disc is taken out and a blank one put in.
  dialog.answer = [&](const std::string&) {
    discs.push_back(scratch / "disc1.iso");
    fs::copy_file(drive->RecordedPath(), discs.back());
    drive->SetMedium(Medium(MediumKind::DvdMinusR));
    return IDOK;
  };
  ASSERT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog), 1);
  EXPECT_EQ(dialog.boxes, std::vector<std::string>{CopyPromptText(1, 2).Str()});
  EXPECT_EQ(dialog.checks, 1);
  EXPECT_TRUE(dialog.Finished());
  ASSERT_EQ(discs.size(), 1u);
  // The image's folders are made at each burn: their times may differ by the minute between
  // copies, the files' may not.
  const auto withoutFolderTimes = [](std::string listing) {
    static const std::regex folderTime(R"(^(d\S+\s+\S+\s+\S+\s+\S+\s+\S+) +\S+ +\S+ +\S+)",
                                       std::regex::multiline);
    return std::regex_replace(listing, folderTime, "$1");
  };
  const std::string first = withoutFolderTimes(Listing(discs[0])),
                    second = withoutFolderTimes(Listing(drive->RecordedPath()));
  EXPECT_NE(first.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << first;
  EXPECT_EQ(first, second);
  for (const std::string& disc : {discs[0], drive->RecordedPath()})
    EXPECT_TRUE(Capture({"isoinfo", "-i", disc, "-x", "/VIDEO_TS/VTS_01_1.VOB;1"}) ==
                ReadAll(Dvd() + "/VIDEO_TS/VTS_01_1.VOB"));
}

TEST_F(StarBurnDriver, CopiesStopAtCancelAndOneCopyAsksNothing) {
  struct Case {
    int copies, answer;
    size_t prompts;
  } cases[] = {{1, IDOK, 0}, {3, IDCANCEL, 1}, {0, IDOK, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    drive->SetMedium(Medium(MediumKind::DvdMinusR));
    options->nCopies = c.copies;
    Dialog dialog(&list);
    dialog.answer = [&](const std::string&) { return c.answer; };
    EXPECT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog), 1);
    EXPECT_EQ(dialog.boxes.size(), c.prompts);
    EXPECT_EQ(dialog.checks, 0);
    EXPECT_TRUE(dialog.Finished());
    EXPECT_NE(ReadAll(drive->LogPath()).find("data finish"), std::string::npos);
  }
}

TEST_F(StarBurnDriver, ImageOnlyWritesTheTreeWhole) {
  options->bOutputBurnDVD = 0;
  options->bOutputImage = 1;
  struct Case {
    const char* name;
    bool originals;
    const char* expected;
  } cases[] = {{"DVD-Video tree", false, "/VIDEO_TS/VTS_01_1.VOB"},
               {"ISO tree with originals", true, "/PHOTO FILES/album_01/0001_a.jpg"}};
  MakeFiles(scratch / "media", {{"a.jpg", 4000}});
  auto* album = new CDVDAlbumImage(scope.project);
  auto* slide = new CDVDImage(album);
  slide->Put_strPathName((scratch / "media/a.jpg").c_str());
  album->AddDVDImage(slide);
  scope.project->AddAlbum(album);
  // The ISO tree wants the menu files (VIDEO_TS.VOB, VTS_01_0.VOB) a folder without menus lacks.
  const std::string withMenu = scratch / "DVD_Folder";
  fs::copy(Dvd(), withMenu, fs::copy_options::recursive);
  for (const char* menu : {"/VIDEO_TS/VIDEO_TS.VOB", "/VIDEO_TS/VTS_01_0.VOB"})
    fs::copy_file(withMenu + "/VIDEO_TS/VTS_01_1.VOB", withMenu + menu);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options->fileSystem.bSaveOriginals = c.originals;
    fs::remove(options->szImagePath);
    Dialog dialog(&list);
    ASSERT_EQ(BurnDVDFolderWithStarBurn(withMenu.c_str(), &dialog), 1);
    EXPECT_TRUE(dialog.boxes.empty()) << dialog.boxes.front();
    EXPECT_TRUE(dialog.Finished());
    EXPECT_FALSE(fs::exists(drive->RecordedPath()));  // nothing burned
    EXPECT_NE(Listing(options->szImagePath).find(c.expected), std::string::npos)
        << Listing(options->szImagePath);
    MSG msg;
    EXPECT_TRUE(dialog.window.WaitFor(WM_IMAGE_COPY_DONE, msg, 10000));
  }
}

// Each title set lies on the image as its IFO files address it (IFO, menu VOB, title VOBs, BUP,
// the video manager first), with and without menus and originals, by libdvdread and isoinfo.
TEST_F(StarBurnDriver, ImageLaysTheTitleSetsOutAsTheirIfoFilesSay) {
  options->bOutputBurnDVD = 0;
  options->bOutputImage = 1;
  ASSERT_FALSE(dvdtest::SharedAuthoredDvdWithMenus().empty());
  MakeFiles(scratch / "media", {{"a.jpg", 40000}});
  auto* album = new CDVDAlbumImage(scope.project);
  auto* slide = new CDVDImage(album);
  slide->Put_strPathName((scratch / "media/a.jpg").c_str());
  album->AddDVDImage(slide);
  scope.project->AddAlbum(album);
  struct Case {
    bool menus, originals;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menus ? "menus" : "no menus") + (c.originals ? ", originals" : ""));
    options->fileSystem.bSaveOriginals = c.originals;
    fs::remove(options->szImagePath);
    Dialog dialog(&list);
    const std::string& dvd = c.menus ? dvdtest::SharedAuthoredDvdWithMenus() : Dvd();
    ASSERT_EQ(BurnDVDFolderWithStarBurn(dvd.c_str(), &dialog), 1);
    MSG msg;
    ASSERT_TRUE(dialog.window.WaitFor(WM_IMAGE_COPY_DONE, msg, 10000));
    const pictavo::test::DvdLayout layout = pictavo::test::ReadDvdLayout(options->szImagePath);
    EXPECT_TRUE(layout.Agrees()) << Describe(layout);
    EXPECT_EQ(layout.udf.count("VIDEO_TS.VOB"), c.menus ? 1u : 0u) << Describe(layout);
    EXPECT_EQ(layout.udf.count("VTS_01_0.BUP"), 1u) << Describe(layout);
    EXPECT_EQ(Listing(options->szImagePath).find("/PHOTO FILES/album_01/0001_a.jpg") != std::string::npos,
              c.originals);
  }
}

TEST_F(StarBurnDriver, ImageFailuresAreToldAndLeaveNoFile) {
  options->bOutputBurnDVD = 0;
  options->bOutputImage = 1;
  const std::string image = options->szImagePath;
  struct Case {
    const char* name;
    std::function<void()> before, after;
    const char* told;
    std::string words;  // the system's reason and the file, after the engine's text; empty: none
  } cases[] = {
      {"folder missing",
       [&] { std::snprintf(options->szImagePath, 260, "%s", (scratch / "no/such/x.iso").c_str()); },
       [&] { std::snprintf(options->szImagePath, 260, "%s", image.c_str()); },
       "Error while creating disc image file: ",
       "\nNo such file or directory: " + (scratch / "no/such/x.iso")},
      {"master fails", [&] { setenv("PICTAVO_GENISOIMAGE", "/bin/false", 1); },
       [&] { unsetenv("PICTAVO_GENISOIMAGE"); }, "DVDVideo_Read( loop ) failed", ""},
      {"disk full",
       [&] {
         signal(SIGXFSZ, SIG_IGN);
         rlimit small{256 * 1024, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         rlimit whole{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &whole);
         signal(SIGXFSZ, SIG_DFL);
       },
       // The reason and the folder first; the raw call is only logged.
       "File too large in the folder ",
       scratch.Path() + ".\nThe disc image disc é.iso could not be written; nothing of it was kept."},
      // A network or FUSE file system that reports the failed write only at close.
      {"close fails", [&] { pictavo::faults::FailFileStep(pictavo::faults::FileStep::kClose, 1, EIO); },
       [&] { pictavo::faults::ClearFileFaults(); }, "Input/output error in the folder ",
       scratch.Path() + ".\nThe disc image disc é.iso could not be written; nothing of it was kept."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog dialog(&list);
    c.before();
    const int result = BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog);
    c.after();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_NE(dialog.boxes[0].find(c.told), std::string::npos) << dialog.boxes[0];
    if (!c.words.empty()) {
      EXPECT_NE(dialog.boxes[0].find(c.words), std::string::npos) << dialog.boxes[0];
      EXPECT_NE(dialog.boxes[0].front(), '\n') << "a line break ahead of the text splits the log's line";
    }
    EXPECT_FALSE(dialog.Finished());
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(image + ".part"));
  }
}

// Files of the user's beside the image's name (an image of that name, a browser's unfinished
// download of it) stay byte for byte on either road that makes an image: the image takes the next
// free number, which is the name the job's end names.
TEST_F(StarBurnDriver, TheUsersFilesBesideTheImageAreKept) {
  const std::string image = options->szImagePath;
  const std::string numbered = scratch / "disc é_0001.iso";
  struct Case {
    const char* what;
    bool burn;
    const char* users;  // the user's file beside it
  };
  const Case kCases[] = {
      {"image only, an image of that name", false, ".iso"},
      {"image only, a download of that name", false, ".iso.part"},
      {"burn and image, an image of that name", true, ".iso"},
      {"burn and image, a download of that name", true, ".iso.part"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    options->bOutputBurnDVD = c.burn ? 1 : 0;
    options->bOutputImage = 1;
    drive->SetMedium(Medium(MediumKind::DvdMinusR));
    const std::string users = scratch / (std::string("disc é") + c.users);
    std::ofstream(users, std::ios::binary) << "the user's own " << c.users;
    (void)pictavo::TakeLastOutputPlaced();
    Dialog dialog(&list);
    ASSERT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog), 1);
    EXPECT_TRUE(dialog.boxes.empty()) << dialog.boxes.front();
    EXPECT_EQ(ReadAll(users), std::string("the user's own ") + c.users);
    EXPECT_NE(Listing(numbered).find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << Listing(numbered);
    EXPECT_EQ(pictavo::TakeLastOutputPlaced(), numbered);
    EXPECT_FALSE(fs::exists(numbered + ".part"));
    fs::remove(users);
    fs::remove(numbered);
  }
}

// A genisoimage that never tells the tree's size (deaf to SIGTERM) holds neither the burn nor the
// image past the job's cancel: the size is given up on, genisoimage is ended, nothing is written.
TEST_F(StarBurnDriver, CancelEndsAMasterThatNeverTellsTheSize) {
  const std::string master = scratch / "genisoimage";
  const std::string pidFile = scratch / "pid";
  std::ofstream(master) << "#!/bin/sh\nfor a; do [ \"$a\" = -print-size ] && { echo $$ > '" << pidFile
                        << ".tmp' && mv '" << pidFile << ".tmp' '" << pidFile
                        << "'; trap '' TERM; exec sleep 3600; }; done\nexec /usr/bin/genisoimage \"$@\"\n";
  fs::permissions(master, fs::perms::owner_all);
  pictavo::test::ScopedEnv named("PICTAVO_GENISOIMAGE", master.c_str());
  const std::string image = options->szImagePath;
  for (const bool burn : {true, false}) {
    SCOPED_TRACE(burn ? "burn" : "image");
    fs::remove(pidFile);
    ResetEvent(g_hEncodeCancelEvent);
    g_bEncodeCancelled = 0;
    drive->SetMedium(Medium(MediumKind::DvdMinusR));
    options->bOutputBurnDVD = burn ? 1 : 0;
    options->bOutputImage = burn ? 0 : 1;
    Dialog dialog(&list);
    auto job =
        std::async(std::launch::async, [&] { return BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog); });
    ASSERT_TRUE(pictavo::test::FileAppears(pidFile)) << "genisoimage was not asked for the size";
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    g_bEncodeCancelled = 1;
    SetEvent(g_hEncodeCancelEvent);
    if (job.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ::kill(pid, SIGKILL);  // lets the job end, so that the test does
      FAIL() << "the job waits on the size past the cancel";
    }
    EXPECT_EQ(job.get(), 0);
    EXPECT_NE(::kill(pid, 0), 0) << "genisoimage is still running";
    EXPECT_FALSE(dialog.Finished());
    EXPECT_TRUE(dialog.boxes.empty()) << dialog.boxes.front();
    EXPECT_EQ(ReadAll(drive->LogPath()).find("data begin"), std::string::npos) << "the disc was written";
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(image + ".part"));
  }
}

// The disc is burned and then the image fills its disk: the driver says the image failed (in the
// system's words, with the folder) and that the disc was burned, so the job does not call it a
// failed burn.
TEST_F(StarBurnDriver, AnImageThatFailsAfterTheBurnSaysTheDiscWasBurned) {
  pictavo::test::SmallDisk disk(256);
  if (!disk.Mounted()) GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
  options->bOutputImage = 1;
  std::snprintf(options->szImagePath, sizeof(options->szImagePath), "%s",
                (disk.Path() + "/full.iso").c_str());
  Dialog dialog(&list);
  bool burned = false;
  EXPECT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog, &burned), 0);
  EXPECT_TRUE(burned);
  ASSERT_EQ(dialog.boxes.size(), 1u);
  EXPECT_EQ(dialog.boxes[0], "No space left on device in the folder " + disk.Path() +
                                 ".\nThe disc image full.iso could not be written; nothing of it was kept.");
  EXPECT_FALSE(fs::exists(disk.Path() + "/full.iso"));
  EXPECT_FALSE(fs::exists(disk.Path() + "/full.iso.part"));

  // A burn that fails never reports the discs as burned.
  Dialog failed(&list);
  drive->SetMedium(Medium(MediumKind::CdRom));
  EXPECT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &failed, &burned), 0);
  EXPECT_FALSE(burned);
}

// A burn that fails with the image file ticked: the one box tells the stage and the drive's reason,
// then that the image was made and where (the next free name beside the user's file of that name,
// which stays as it was), whether the image came with the failed write or was made after it.
TEST_F(StarBurnDriver, AFailedBurnSaysWhereTheImageWasMade) {
  struct Case {
    const char* name;
    VirtualMedium medium;
    const char* reason;
  };
  VirtualMedium failing = Medium(MediumKind::DvdMinusR);
  failing.failAtSector = 40;
  const Case kCases[] = {
      {"the write fails", failing, "Writing to the recorder failed at sector "},
      {"the write cannot start", Medium(MediumKind::CdRom),
       "The recorder could not start writing: The medium (CD-ROM) cannot be written here."},
      {"too small a medium",
       [] {
         VirtualMedium small = Medium(MediumKind::DvdMinusR);
         small.capacitySectors = 100;
         return small;
       }(),
       "The DVD does not fit on the disc in the recorder"},
  };
  const std::string users = options->szImagePath;
  const std::string made = scratch / "disc é_0001.iso";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    drive->SetMedium(c.medium);
    std::ofstream(users) << "the user's own";
    options->bOutputImage = 1;
    Dialog dialog(&list);
    bool burned = true;
    EXPECT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog, &burned), 0);
    EXPECT_FALSE(burned);
    ASSERT_EQ(dialog.boxes.size(), 1u);
    const std::string& box = dialog.boxes[0];
    EXPECT_NE(box.find(c.reason), std::string::npos) << box;
    const std::string tail = "\n\nThe disc image file was made all the same:\n\n" + made;
    ASSERT_GE(box.size(), tail.size());
    EXPECT_EQ(box.substr(box.size() - tail.size()), tail) << box;
    EXPECT_FALSE(dialog.Finished());
    EXPECT_EQ(ReadAll(users), "the user's own");
    EXPECT_NE(Listing(made).find("VTS_01_1.VOB"), std::string::npos) << Listing(made);
    EXPECT_FALSE(fs::exists(made + ".part"));
    fs::remove(made);
  }
}

// A drive that refuses the write before it begins (no disc, not ready) is no bad disc: the box
// says the drive's reason in its stage, with no sector and no advice to take another disc; a disc
// that cannot be written still gets that advice.
TEST_F(StarBurnDriver, ADriveThatRefusesBeforeWritingIsNoBadDisc) {
  struct Case {
    const char* name;
    VirtualMedium medium;
    std::string box;
  };
  VirtualMedium notReady = Medium(MediumKind::DvdMinusR);
  notReady.notReadyPolls = 1000;
  const Case kCases[] = {
      {"no disc", Medium(MediumKind::None), "The recorder could not start writing: No medium is present."},
      {"not ready", notReady, "The recorder could not start writing: The unit is not ready."},
      {"a disc that cannot be written", Medium(MediumKind::CdRom),
       "Burn Disc Error, Please take another disc to have a try.\nThe recorder could not start writing: The "
       "medium (CD-ROM) cannot be written here."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    drive->SetMedium(c.medium);
    Dialog dialog(&list);
    EXPECT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog), 0);
    EXPECT_EQ(dialog.boxes, std::vector<std::string>{c.box});
    EXPECT_FALSE(dialog.Finished());
  }
}

TEST_F(StarBurnDriver, BurnAndTreeFailuresEndTheJobOnce) {
  Dialog dialog(&list);
  drive->SetMedium(Medium(MediumKind::CdRom));  // a pressed CD cannot be written
  EXPECT_EQ(BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog), 0);
  // The recorder's reason follows the advice.
  EXPECT_EQ(dialog.boxes,
            std::vector<std::string>{"Burn Disc Error, Please take another disc to have a try.\n"
                                     "The recorder could not start writing: The medium (CD-ROM) cannot be "
                                     "written here."});
  EXPECT_FALSE(dialog.Finished());

  Dialog second(&list);
  EXPECT_EQ(BurnDVDFolderWithStarBurn((scratch / "no-dvd").c_str(), &second), 0);
  EXPECT_EQ(second.boxes, std::vector<std::string>{"Error while creating dvd video file system."});
  EXPECT_FALSE(second.Finished());

  // Nero's copy fails (no NeroAPI here): told once by the back end, no prompt, no success.
  options->nCopies = 2;
  Dialog nero(&list);
  NeroUi ui;
  ui.ask = [&](HWND, const CString& text, const CString&, UINT) {
    nero.boxes.emplace_back(text.Str());
    return IDOK;
  };
  SetNeroUi(ui);
  EXPECT_EQ(BurnDVDFolderWithNero(Dvd().c_str(), &nero), 0);
  SetNeroUi({});
  EXPECT_EQ(nero.boxes, std::vector<std::string>{"Error while open device"});
  EXPECT_FALSE(nero.Finished());
}

// An image on a share that failed says what is on the share afterwards: the whole image kept
// under its partial name when the share refused only the rename onto its name; the placeholder
// and the partial file named when the share answered errors from the middle of the writing on,
// so that their removes failed too.
TEST_F(StarBurnDriver, AnImageOnAFailedShareSaysWhatItLeft) {
  pictavo::test::FaultShare share;
  if (!share.Mounted()) GTEST_SKIP() << "no FUSE here";
  using Fault = pictavo::test::FaultShare::Fault;
  options->bOutputBurnDVD = 0;
  options->bOutputImage = 1;
  std::snprintf(options->szImagePath, sizeof(options->szImagePath), "%s", (share / "trip.iso").c_str());
  // A master that stops after its first 256 KB until the test opens its gate.
  const std::string gate = scratch / "gate";
  ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
  const std::string master = scratch / "master.sh";
  std::ofstream(master) << "#!/bin/sh\ncase \"$*\" in *-print-size*) exec genisoimage \"$@\";; esac\n"
                        << "genisoimage \"$@\" | { head -c 262144; cat '" << gate << "' >/dev/null; cat; }\n";
  fs::permissions(master, fs::perms::owner_all);
  struct Case {
    const char* name;
    Fault fault;
    bool midway;  // the fault comes at the master's gate
    const char* words;
    std::vector<std::string> left;  // on the share afterwards
  };
  const Case cases[] = {
      {"I/O errors while writing",
       Fault::kEio,
       true,
       "The disc image trip.iso could not be written, and what was made of it could not be removed: "
       "trip.iso, trip.iso.part.",
       {"trip.iso", "trip.iso.part"}},
      {"rename refused",
       Fault::kNoRename,
       false,
       "The finished disc image could not take the name trip.iso; it is kept as trip.iso.part.",
       {"trip.iso.part"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog dialog(&list);
    if (!c.midway) share.Set(c.fault, true);
    bool burned = true;
    bool imageLeft = false;
    int result = -1;
    {
      pictavo::test::ScopedEnv tool("PICTAVO_GENISOIMAGE", c.midway ? master.c_str() : "");
      int unblock = -1;  // lets the gate's opening below end should the job end before the gate
      auto job = std::async(std::launch::async, [&] {
        const int made = BurnDVDFolderWithStarBurn(Dvd().c_str(), &dialog, &burned, &imageLeft);
        unblock = ::open(gate.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return made;
      });
      if (c.midway) {
        // Opened once the master waits at its gate, with the image partly written.
        const int fd = ::open(gate.c_str(), O_WRONLY | O_CLOEXEC);
        share.Set(c.fault, true);
        if (fd >= 0) ::close(fd);
      }
      result = job.get();
      if (unblock >= 0) ::close(unblock);
    }
    share.Set(c.fault, false);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(burned);
    EXPECT_TRUE(imageLeft);
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_NE(dialog.boxes[0].find(c.words), std::string::npos) << dialog.boxes[0];
    EXPECT_EQ(dialog.boxes[0].find("nothing of it was kept"), std::string::npos) << dialog.boxes[0];
    // The words are true: what they name is there, and nothing else is.
    std::vector<std::string> there;
    for (const auto& entry : fs::directory_iterator(share.Path())) there.push_back(entry.path().filename());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, c.left);
    for (const std::string& name : there) fs::remove(share / name);
  }
}
