// The StarBurn side of the burn: the drive list in both modes over a fake sysfs tree and the
// virtual recorder, the tray through the list, the DVD speed table, the ISO 9660 tree of a DVD
// folder with originals and extra files, and whole burns through the ordinals into the virtual
// recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "disc/engines/DiscDriveList.h"
#include "disc/engines/NeroApi.h"
#include "disc/engines/OriginalFiles.h"
#include "disc/engines/StarBurnDvd.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/StarBurn.h"
#include "modules/burn/VirtualDrive.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/base/List.h"
#include "tests/disc/engines/DvdFixtures.h"
#include "tests/disc/engines/OriginalsFixture.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/Programs.h"
#include "tests/support/RecorderStandIn.h"
#include "tests/support/ScopedEnv.h"

using namespace pictavo::burn;
using pictavo::test::MakeFiles;
using pictavo::test::Medium;
using pictavo::test::ReadAll;
using pictavo::test::ScratchDir;
namespace fs = std::filesystem;

namespace {

// Two kernel drives without hardware (sr0, sr1) and the virtual recorder, for the library.
class StarBurnLibrary : public ::testing::Test {
 protected:
  // The drive search is set before the library starts, and TearDown undoes the two in the opposite
  // order. The sysfs folders and the recorder's folder must exist by then, since the search is
  // given their paths.
  void SetUp() override {
    // The folders are made with sr1 first, while the tests expect sr0 at index 0, so a list that
    // merely kept the order of creation would fail.
    for (const char* name : {"sr1", "sr0"}) {
      const fs::path base = fs::path(sys.Path()) / "block" / name / "device";
      fs::create_directories(base);
      // name[2] is the digit of the drive's name: "sr1" gives VENDOR1, MODEL sr1 and revision
      // 1.01, which lets a test tell the two drives apart.
      std::ofstream(base / "vendor") << "VENDOR" << name[2] << "\n";
      std::ofstream(base / "model") << "MODEL " << name << "\n";
      std::ofstream(base / "rev") << "1.0" << name[2] << "\n";
    }
    recorder = scratch / "recorder";
    fs::create_directories(recorder);
    // This object and the library both work on the folder `recorder`. Tests put a medium in
    // through `drive`, act through the library, then read the result back through `drive`.
    drive = std::make_unique<VirtualDrive>(recorder, Medium(MediumKind::DvdMinusR));
    StarBurnUseDriveSearch({sys.Path(), "/dev", recorder, false});
    ASSERT_TRUE(StartStarBurn());
  }
  // A test may already have stopped the library itself, as DriveListModesAndSelection does, so
  // this stop can be the second one. The search is reset because it is set for the process, not
  // for one test.
  void TearDown() override {
    StopStarBurn();
    StarBurnUseDriveSearch({});
  }
  ScratchDir sys, scratch;
  std::string recorder;
  std::unique_ptr<VirtualDrive> drive;  // the same recorder, for looking at its medium
};

// The least a burn needs from its dialog: a window for its notifications and the drive list with
// the selection. The window is a real message window, so a test can wait for what the burn posts.
// The list is borrowed and must outlive the dialog; the tests declare it first.
class Dialog : public IStarBurnBurnDialog {
 public:
  explicit Dialog(CDiscDriveList* list) : m_list(list) {}
  HWND GetStarBurnWindow() override { return window.Handle(); }
  CDiscDriveList* GetStarBurnDriveList() override { return m_list; }
  pictavo::test::MessageWindow window;

 private:
  CDiscDriveList* m_list;
};

}  // namespace

TEST_F(StarBurnLibrary, DriveListModesAndSelection) {
  struct Row {
    int letterMode;
    BOOL expectLetter;
  };
  // The expected result follows the lowest bit of the mode: 3 and 1 give letter mode, 2 and 0 do
  // not. A plain test for non-zero would fail on the row with 2.
  for (const Row& row : {Row{0, FALSE}, Row{3, TRUE}, Row{2, FALSE}, Row{1, TRUE}}) {
    SCOPED_TRACE(row.letterMode);
    CDiscDriveList list;
    EXPECT_EQ(list.GetSelectedDrive(), nullptr);  // -1 at first
    list.SetLetterMode(row.letterMode);
    EXPECT_EQ(list.IsLetterMode(), row.expectLetter);
    list.ScanDrives();
    // Two kernel drives and the virtual recorder, which comes last in both modes. The other tests
    // rely on that when they select index 2.
    ASSERT_EQ(list.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const _tagDriveRecord* r = list.GetDrive(i);
      if (row.expectLetter) {
        // A drive is known by its path in letter mode and by its address in the other. The field
        // of the other mode stays empty or zero, so code that reads a record must know which mode
        // filled it.
        EXPECT_STREQ(r->drivePath, i == 0 ? "/dev/sr0" : i == 1 ? "/dev/sr1" : recorder.c_str());
        EXPECT_EQ(r->address[1], 0);
        EXPECT_EQ(r->speeds[3], 0);  // letter walk: no speeds
      } else {
        EXPECT_STREQ(r->drivePath, "");
        // Here the second address number equals the place in the list: 0, 1 and 2.
        EXPECT_EQ(r->address[1], i);
        EXPECT_GT(r->speeds[3], 0);
      }
      EXPECT_EQ(r->capabilitiesA[0], 1);
    }
    EXPECT_STREQ(list.GetDrive(0)->vendor, "VENDOR0");
    EXPECT_STREQ(list.GetDrive(1)->product, "MODEL sr1");
    EXPECT_STREQ(list.GetDrive(2)->product, "Virtual recorder");
    // An index past the end is accepted and still returns 1, although there are only three drives.
    // It shows only later, as a null selected drive, so a caller must check the pointer and not
    // this result.
    EXPECT_EQ(list.SetSelected(5), 1);
    EXPECT_EQ(list.GetSelectedDrive(), nullptr);
    list.SetSelected(2);
    EXPECT_EQ(list.GetSelectedDrive(), list.GetDrive(2));
  }
  // Without the library started nothing is found.
  StopStarBurn();
  // A new list, so that the count of 0 comes from the scan and not from drives found earlier.
  CDiscDriveList list;
  list.ScanDrives();
  EXPECT_EQ(list.GetCount(), 0);
}

// MoveTray takes 0 to open and 1 to load, and returns 1 when the tray moved and 0 when it did not.
// The tray's state is read from the recorder itself, so a list that only claimed success would
// fail. Both letter modes must behave alike, though they find the drive by different fields.
TEST_F(StarBurnLibrary, TrayThroughTheList) {
  for (int letter : {0, 1}) {
    CDiscDriveList list;
    list.SetLetterMode(letter);
    list.ScanDrives();
    EXPECT_EQ(list.MoveTray(0), 0);  // nothing selected
    list.SetSelected(2);
    EXPECT_EQ(list.MoveTray(0), 1);
    EXPECT_TRUE(drive->Medium().trayOpen);
    EXPECT_EQ(list.MoveTray(1), 1);
    EXPECT_FALSE(drive->Medium().trayOpen);
    list.SetSelected(0);
    EXPECT_EQ(list.MoveTray(0), 0);  // /dev/sr0 has no drive here
  }
}

TEST(StarBurnDvdSpeed, ByDiscTypeIndexAndDrive) {
  struct Row {
    ULONG type;
    int index;
    ULONG highest;
    ULONG speed;
  };
  // The speeds are multiples of 1385: index 1 gives 2 x 1385 = 2770 for DVD-R but 2.4 x 1385 =
  // 3324 for DVD+R. A lower highest speed wins, so both become 2000 when the drive stops there. A
  // highest of 0 sets no limit, as the row with 11080 shows. The result 65535 is not lowered to
  // the highest, even when that is 2000.
  const Row rows[] = {
      {STARBURN_DISC_DVDR, 0, 11080, 1385},
      {STARBURN_DISC_DVDR, 1, 11080, 2770},
      {STARBURN_DISC_DVDPLUSR, 1, 11080, 3324},
      {STARBURN_DISC_DVDR, 1, 2000, 2000},
      {STARBURN_DISC_DVDPLUSR, 1, 2000, 2000},
      {STARBURN_DISC_DVDPLUSRW, 4, 2000, 65535},
      {STARBURN_DISC_DVDRW_SEQUENTIAL, 8, 0, 11080},
      {STARBURN_DISC_CDR, 3, 11080, 1385},
      {STARBURN_DISC_DVDRW_OVERWRITE, -1, 11080, 65535},
  };
  for (const Row& row : rows)
    EXPECT_EQ(StarBurnDvdSpeed(row.type, row.index, row.highest), row.speed) << row.type << " " << row.index;
}

namespace {

// A DVD folder with three title sets (the second without a part 1) and a stray fourth VOB.
std::string MakeDvdFolder(const std::string& scratch) {
  const std::string dvd = scratch + "/DVD_Folder";
  // Set 2 has only its part 0 and still belongs in the tree. VTS_04_1.VOB has no IFO beside it and
  // is absent from the listing expected below. 300000 bytes is no whole number of 2048-byte
  // sectors (146 and 992 bytes over), so reading that file back also checks that its exact length
  // is recorded.
  MakeFiles(dvd + "/VIDEO_TS", {{"VIDEO_TS.IFO", 2048},
                                {"VIDEO_TS.VOB", 4096},
                                {"VIDEO_TS.BUP", 2048},
                                {"VTS_01_0.IFO", 2048},
                                {"VTS_01_0.VOB", 8192},
                                {"VTS_01_1.VOB", 300000},
                                {"VTS_01_2.VOB", 200000},
                                {"VTS_01_0.BUP", 2048},
                                {"VTS_02_0.IFO", 2048},
                                {"VTS_02_0.VOB", 6144},
                                {"VTS_02_0.BUP", 2048},
                                {"VTS_03_0.IFO", 2048},
                                {"VTS_03_0.VOB", 2048},
                                {"VTS_03_1.VOB", 100000},
                                {"VTS_03_0.BUP", 2048},
                                {"VTS_04_1.VOB", 2048}});
  return dvd;
}

// Lends a test the project that the whole process shares. The options are copied by value and put
// back; the lists and albums are emptied, not restored. The destructor does this, so it also
// happens when an ASSERT leaves the test early.
struct ProjectScope {
  ProjectScope() {
    project = GetProject();
    saved = *project->GetOptionsData();
  }
  ~ProjectScope() {
    *project->GetOptionsData() = saved;
    project->GetExtraFilesArray()->RemoveAll();
    project->GetDiscMenuBackgroundMusic()->RemoveAll();
    while (project->GetAlbumCount() > 0) project->DeleteAlbum(project->GetAlbum(0));
  }
  CDVDProject* project;
  _PROJECT_OPTIONS_DATA saved;
};

}  // namespace

// Builds the tree three times from one folder: complete with originals and extra files, then
// without the menu videos, then without any video in the first title set. The steps build on each
// other, since files removed for one are still gone for the next.
TEST_F(StarBurnLibrary, IsoTreeOfADvdFolderWithOriginalsAndExtraFiles) {
  const std::string dvd = MakeDvdFolder(scratch.Path());
  const std::string media = scratch / "media";
  MakeFiles(media, {{"menu.mp3", 500},
                    {"song.mp3", 700},
                    {"a.jpg", 900},
                    {"b.JPG", 800},
                    {"notes.txt", 10},
                    {"default.mp3", 5}});
  ProjectScope scope;
  CDVDProject* project = scope.project;
  // A reference into the live options, so these writes are what BuildDVDImageTree sees.
  // ProjectScope takes them back.
  _DISC_FILE_SYSTEM_DATA& fsd = project->GetOptionsData()->fileSystem;
  std::snprintf(fsd.szVolumeLabel, sizeof(fsd.szVolumeLabel), "MY_SHOW");
  // With these two flags set the build reports g_bStarBurnIsoTree as 1. The burn test further
  // down, which does not set them, expects 0.
  fsd.bSaveOriginals = 1;
  fsd.bSaveExtraFiles = 1;
  project->GetDiscMenuBackgroundMusic()->Add(
      CString((media + "/default.mp3").c_str()));  // the default: left out
  project->GetDiscMenuBackgroundMusic()->Add(CString((media + "/menu.mp3").c_str()));
  auto* album = new CDVDAlbumImage(project);
  _AUDIO_SOURCE empty, song;
  song.strPathName = (media + "/song.mp3").c_str();
  album->AddBackgroundMusic(empty);  // an empty entry still takes number 01
  album->AddBackgroundMusic(song);
  // A missing photo is skipped but keeps its number: a.jpg becomes 0001, missing.jpg would be
  // 0002, and b.JPG becomes 0003. The names on the disc therefore follow the slides' places in the
  // album.
  for (const char* photo : {"/a.jpg", "/missing.jpg", "/b.JPG"}) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName((media + photo).c_str());
    album->AddDVDImage(slide);
  }
  // On the last slide: the user's own picture and one that is gone.
  MakeFiles(media, {{"logo.png", 300}});
  // Index 2 is the slide of b.JPG, so its overlay is named after that slide's number and its own:
  // 0003_01_logo.png. The picture that is gone does not appear in the listing.
  CDVDImage* last = album->GetImage(2);
  for (const std::string& picture : {media + "/logo.png", media + "/gone.png"}) {
    auto* overlay = new CDVDImageProps(last);
    overlay->Set_strPathName(picture.c_str());
    last->AddImageSprite(overlay, 0);
  }
  project->AddAlbum(album);
  project->SetExtraFilesFolder("Bonus");
  project->GetExtraFilesArray()->Add(CString((media + "/notes.txt").c_str()));
  project->GetExtraFilesArray()->Add(CString((media + "/gone.txt").c_str()));
  // The same path as the first entry of the menu music, which is how that entry is known as the
  // default. It still counts, so menu.mp3 is written as 02_menu.mp3.
  SetStarBurnDvdSettings({0, (media + "/default.mp3").c_str(), "", {}});

  void* tree = BuildDVDImageTree(dvd.c_str());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(g_bStarBurnIsoTree, 1);
  const std::string v = dvd + "/VIDEO_TS/";
  // The leading numbers show the order in which nodes were made, while the lines follow the tree.
  // AUDIO_TS is 3 but comes after the files 4 to 18 of VIDEO_TS. PHOTO FILES (19) and MUSIC FILES
  // (20) are made first, then the music (21 to 23), then the photos (24 to 27). A change in the
  // order of creation breaks this text even when the tree looks the same.
  EXPECT_EQ(StarBurnTreeListing(tree),
            "2 VIDEO_TS/\n"
            "4 VIDEO_TS/VIDEO_TS.IFO <- " +
                v +
                "VIDEO_TS.IFO\n"
                "5 VIDEO_TS/VIDEO_TS.VOB <- " +
                v +
                "VIDEO_TS.VOB\n"
                "6 VIDEO_TS/VIDEO_TS.BUP <- " +
                v +
                "VIDEO_TS.BUP\n"
                "7 VIDEO_TS/VTS_01_0.IFO <- " +
                v +
                "VTS_01_0.IFO\n"
                "8 VIDEO_TS/VTS_01_0.VOB <- " +
                v +
                "VTS_01_0.VOB\n"
                "9 VIDEO_TS/VTS_01_1.VOB <- " +
                v +
                "VTS_01_1.VOB\n"
                "10 VIDEO_TS/VTS_01_2.VOB <- " +
                v +
                "VTS_01_2.VOB\n"
                "11 VIDEO_TS/VTS_01_0.BUP <- " +
                v +
                "VTS_01_0.BUP\n"
                "12 VIDEO_TS/VTS_02_0.IFO <- " +
                v +
                "VTS_02_0.IFO\n"
                "13 VIDEO_TS/VTS_02_0.VOB <- " +
                v +
                "VTS_02_0.VOB\n"
                "14 VIDEO_TS/VTS_02_0.BUP <- " +
                v +
                "VTS_02_0.BUP\n"
                "15 VIDEO_TS/VTS_03_0.IFO <- " +
                v +
                "VTS_03_0.IFO\n"
                "16 VIDEO_TS/VTS_03_0.VOB <- " +
                v +
                "VTS_03_0.VOB\n"
                "17 VIDEO_TS/VTS_03_1.VOB <- " +
                v +
                "VTS_03_1.VOB\n"
                "18 VIDEO_TS/VTS_03_0.BUP <- " +
                v +
                "VTS_03_0.BUP\n"
                "3 AUDIO_TS/\n"
                "19 PHOTO FILES/\n"
                "24 PHOTO FILES/album_01/\n"
                "25 PHOTO FILES/album_01/0001_a.jpg <- " +
                media +
                "/a.jpg\n"
                "26 PHOTO FILES/album_01/0003_b.JPG <- " +
                media +
                "/b.JPG\n"
                "27 PHOTO FILES/album_01/0003_01_logo.png <- " +
                media +
                "/logo.png\n"
                "20 MUSIC FILES/\n"
                "21 MUSIC FILES/02_menu.mp3 <- " +
                media +
                "/menu.mp3\n"
                "22 MUSIC FILES/album_01/\n"
                "23 MUSIC FILES/album_01/02_song.mp3 <- " +
                media +
                "/song.mp3\n"
                "28 Bonus/\n"
                "29 Bonus/01_notes.txt <- " +
                media + "/notes.txt\n");
  // Freeing the tree must also empty the global list of file nodes, because the next tree built
  // here uses the same global state.
  FreeDVDImageTree(tree);
  EXPECT_EQ(g_starBurnFileNodes.GetCount(), 0);

  // The program's own clip art on a slide is never copied (its folder here one of the test's).
  const std::string programClipArt = scratch / "program/ArtClip";
  MakeFiles(programClipArt + "/Shapes", {{"Star.emf", 100}});
  auto* clipArt = new CDVDImageProps(last);
  clipArt->Set_strPathName((programClipArt + "/Shapes/Star.emf").c_str());
  last->AddImageSprite(clipArt, 0);
  std::vector<std::string> names;
  // Runs the same collection without a tree. The folder callback makes nothing and returns null,
  // and the file callback notes the name only. The names come in the order of the node numbers
  // above, music before photos, and Star.emf must not be among them.
  AddOriginalFiles(
      *project, {(media + "/default.mp3").c_str(), "", (programClipArt + "/").c_str()}, nullptr, nullptr,
      [](void*, const char*) -> void* { return nullptr; },
      [&](void*, const char* name, const CString&) { names.emplace_back(name); });
  EXPECT_EQ(names, (std::vector<std::string>{"02_menu.mp3", "02_song.mp3", "0001_a.jpg", "0003_b.JPG",
                                             "0003_01_logo.png"}));
  // Taken off again so that the trees built below come from the same slides as the first one.
  last->RemoveImageSprite(clipArt, TRUE);

  // Without menus the compiler writes neither VIDEO_TS.VOB nor a title set's part 0: the tree is
  // made without them.
  fs::remove(v + "VIDEO_TS.VOB");
  // Sets 1 and 3 lose their part 0 but keep their numbered parts, which must still be listed. Set
  // 2 keeps its part 0.
  fs::remove(v + "VTS_01_0.VOB");
  fs::remove(v + "VTS_03_0.VOB");
  tree = BuildDVDImageTree(dvd.c_str());
  ASSERT_NE(tree, nullptr);
  const std::string withoutMenu = StarBurnTreeListing(tree);
  EXPECT_EQ(withoutMenu.find("VIDEO_TS.VOB"), std::string::npos) << withoutMenu;
  EXPECT_NE(withoutMenu.find("VIDEO_TS/VIDEO_TS.BUP"), std::string::npos) << withoutMenu;
  EXPECT_NE(withoutMenu.find("VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << withoutMenu;
  EXPECT_NE(withoutMenu.find("VIDEO_TS/VTS_03_0.BUP"), std::string::npos) << withoutMenu;
  EXPECT_EQ(withoutMenu.find("VTS_01_0.VOB"), std::string::npos) << withoutMenu;
  EXPECT_NE(withoutMenu.find("VIDEO_TS/VTS_03_1.VOB"), std::string::npos) << withoutMenu;
  EXPECT_NE(withoutMenu.find("PHOTO FILES/album_01/0001_a.jpg"), std::string::npos) << withoutMenu;
  FreeDVDImageTree(tree);

  // A first title set without any video part refuses the tree.
  fs::remove(v + "VTS_01_1.VOB");
  // Part 0 of this set was removed further up, so set 1 now has an IFO and a BUP but no VOB at
  // all.
  fs::remove(v + "VTS_01_2.VOB");
  EXPECT_EQ(BuildDVDImageTree(dvd.c_str()), nullptr);
  // The refused build returned no tree to hand to FreeDVDImageTree, so this call, which needs
  // none, does the clearing.
  FreeIsoFileTree();
}

// Originals that are links go on the image as the files they name, a Latin-1 name as valid UTF-8
// with the same bytes, a `\` in a real name as part of it.
TEST_F(StarBurnLibrary, OriginalsGoOnTheImageAsTheirFilesWhateverTheirNames) {
  const std::string dvd = dvdtest::SharedAuthoredDvd();
  ASSERT_FALSE(dvd.empty());
  dvdtest::ProjectScope scope;
  // Returns what was added, and the same list is the expectation checked against the finished
  // image at the end.
  const std::vector<dvdtest::OriginalOnDisc> originals =
      dvdtest::AddOriginalsOfEveryKind(*scope.project, scratch / "media");
  // The settings outlive a test, so they are set anew here and the default song of another test
  // cannot leave a file out.
  SetStarBurnDvdSettings({0, "", "", {}});
  void* tree = BuildDVDImageTree(dvd.c_str());
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(g_bStarBurnIsoTree, 1);
  // The image as the image writer reads it from the tree.
  char text[1024] = {};
  ULONG status = 0;
  uint64_t total = 0;
  // The order is fixed: prepare the tree, ask for its size, then read it. Each call returns 0 on
  // success and otherwise explains itself in `text`, which the assertions print.
  ASSERT_EQ(StarBurn2006_PrepareIsoTree(tree, text, sizeof text, &status), 0) << text;
  ASSERT_EQ(StarBurn2004_IsoTreeSize(tree, text, sizeof text, &status, &total), 0) << text;
  const std::string image = scratch / "originals.iso";
  {
    // The block ends the stream's life, so the file is flushed and closed before the image is
    // examined.
    std::ofstream out(image, std::ios::binary);
    std::vector<char> buffer(65536);
    // The read takes no offset: each call continues where the last one stopped, so the chunks must
    // be asked for in order and add up to exactly `total`. A total of 100000 would be read as
    // 65536 and then 34464 bytes.
    for (uint64_t left = total; left > 0;) {
      const ULONG chunk = static_cast<ULONG>(std::min<uint64_t>(left, buffer.size()));
      ASSERT_EQ(StarBurn2005_ReadIsoTree(tree, text, sizeof text, &status, chunk, buffer.data()), 0) << text;
      out.write(buffer.data(), chunk);
      left -= chunk;
    }
  }
  FreeDVDImageTree(tree);
  dvdtest::ExpectOriginalsOnImage(image, originals);
}

TEST_F(StarBurnLibrary, BurnsTheVideoTreeIntoTheVirtualRecorder) {
  const std::string dvd = MakeDvdFolder(scratch.Path());
  ProjectScope scope;
  // Despite its name, 1 means a real write here. The next test sets 0 for its simulation.
  scope.project->GetOptionsData()->nSimulateWriting = 1;
  // Index 2 is 4 x 1385 = 5540, the speed looked for in the recorder's log below.
  scope.project->GetOptionsData()->nSpeedIndex = 2;
  std::snprintf(scope.project->GetOptionsData()->fileSystem.szVolumeLabel, 100, "MY_SHOW");
  void* tree = BuildDVDImageTree(dvd.c_str());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(g_bStarBurnIsoTree, 0);
  // One tree serves both passes, so a burn must leave it usable. It is freed once, after the loop.
  for (int letter : {0, 1}) {
    SCOPED_TRACE(letter);
    // The burn leaves a written medium in an open tray, so each pass needs a fresh blank one and
    // no old recording.
    drive->SetMedium(Medium(MediumKind::DvdMinusR));
    fs::remove(drive->RecordedPath());
    CDiscDriveList list;
    list.SetLetterMode(letter);
    list.ScanDrives();
    list.SetSelected(2);
    Dialog dialog(&list);
    ASSERT_EQ(BurnDVDStarBurn(dvd.c_str(), &dialog, tree), 0u);
    // The recorded stream is an image whose files are the folder's, under the label asked for.
    const std::string listing = pictavo::test::Capture({"isoinfo", "-d", "-i", drive->RecordedPath()});
    EXPECT_NE(listing.find("Volume id: MY_SHOW"), std::string::npos) << listing;
    const std::string files = pictavo::test::Capture({"isoinfo", "-f", "-i", drive->RecordedPath()});
    EXPECT_NE(files.find("/VIDEO_TS/VTS_01_1.VOB;1"), std::string::npos) << files;
    EXPECT_NE(files.find("/AUDIO_TS"), std::string::npos);
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print two files of 300000
    // bytes.
    EXPECT_TRUE(
        pictavo::test::Capture({"isoinfo", "-i", drive->RecordedPath(), "-x", "/VIDEO_TS/VTS_01_1.VOB;1"}) ==
        ReadAll(dvd + "/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_TRUE(drive->Medium().trayOpen);  // ejected at the end
    EXPECT_FALSE(drive->Medium().blank);
    MSG msg;
    // The burn tells its dialog through a window message. The wait ends after ten seconds, so a
    // burn that never posts it fails the test and does not hang it.
    EXPECT_TRUE(dialog.window.WaitFor(WM_STARBURN_NOTIFY + 8, msg, 10000));
    const std::string log = ReadAll(drive->LogPath());
    EXPECT_NE(log.find("speed 5540"), std::string::npos) << log;
    EXPECT_NE(log.find("lock"), std::string::npos);
  }
  FreeDVDImageTree(tree);
}

// Each way a burn ends: the medium is left as it was, nothing of the stream stays with the recorder,
// the reason names the stage the write failed in before the drive's (or recorder program's) own
// words, and the image asked for beside the burn is made whole when only the drive failed, under
// the next free name beside the user's file of its name, which the report gives.
TEST_F(StarBurnLibrary, SimulationAndFailuresLeaveTheMedium) {
  const std::string dvd = MakeDvdFolder(scratch.Path());
  ProjectScope scope;
  void* tree = BuildDVDImageTree(dvd.c_str());
  ASSERT_NE(tree, nullptr);
  // A stand-in xorriso that takes the whole stream and then fails.
  const std::string xorriso = scratch / "xorriso";
  pictavo::test::WriteRecorderStandIn(xorriso, pictavo::test::StandIn::kFails, size_t{1} << 40);
  pictavo::test::ScopedEnv named("PICTAVO_XORRISO", xorriso.c_str());
  struct Row {
    const char* name;
    VirtualMedium medium;
    int simulateWriting;
    bool succeeds;
    const char* reason;  // how the reason starts ("" none)
    bool imageMade;
  };
  VirtualMedium failing = Medium(MediumKind::DvdPlusR);
  // Sector 100 lies well inside the stream, so the write has begun by then. That separates this
  // row from those where the recorder cannot start.
  failing.failAtSector = 100;
  VirtualMedium notReady = Medium(MediumKind::DvdMinusR);
  notReady.notReadyPolls = 3;
  VirtualMedium closing = Medium(MediumKind::DvdMinusR);
  closing.programs = true;
  // Kept in a variable because the row holds only a pointer to its characters, which must stay
  // valid through the loop.
  const std::string closed =
      std::string("Closing the disc failed: xorriso failed: ") + pictavo::test::kStandInReason;
  // An image is expected where the write could start, whether it was simulated, failed at a sector
  // or failed at closing. Where the recorder refused from the start, none is made.
  const Row rows[] = {
      {"simulation", Medium(MediumKind::DvdMinusR), 0, true, "", true},
      {"pressed CD", Medium(MediumKind::CdRom), 1, false,
       "The recorder could not start writing: The medium (CD-ROM) cannot be written here.", false},
      {"written DVD+R", Medium(MediumKind::DvdPlusR, false), 1, false,
       "The recorder could not start writing: ", false},
      {"failure at a sector", failing, 1, false, "Writing to the recorder failed at sector ", true},
      {"closing fails", closing, 1, false, closed.c_str(), true},
      {"not ready", notReady, 1, false, "The recorder could not start writing: ", false},
      {"empty tray", Medium(MediumKind::None), 1, false, "The recorder could not start writing: ", false},
  };
  const std::string users = scratch / "beside.iso";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    drive->SetMedium(row.medium);
    fs::remove(drive->LogPath());
    fs::remove(drive->RecordedPath());
    std::ofstream(users) << "the user's own";
    scope.project->GetOptionsData()->nSimulateWriting = row.simulateWriting;
    CDiscDriveList list;
    list.ScanDrives();
    list.SetSelected(2);
    Dialog dialog(&list);
    StarBurnBurnReport report;
    // The path asked for is already taken by the user's file, so in each row that makes an image
    // it must go to beside_0001.iso.
    report.imagePath = users.c_str();
    const ULONG status = BurnDVDStarBurn(dvd.c_str(), &dialog, tree, &report);
    EXPECT_EQ(status == 0, row.succeeds) << status;
    // rfind with position 0 tests for a prefix only, since the drive's own words follow the stage
    // in the reason.
    EXPECT_EQ(report.reason.rfind(row.reason, 0), 0u) << report.reason;
    if (std::string(row.name) == "failure at a sector") {
      // The block that reached the failing sector, counted from the stream's first sector.
      unsigned sector = 1000;
      // The value 1000 set beforehand lies above the limit checked next, so a reason that cannot
      // be parsed fails there too.
      EXPECT_EQ(std::sscanf(report.reason.c_str(), "Writing to the recorder failed at sector %u: ", &sector),
                1);
      EXPECT_LE(sector, 100u);
    }
    EXPECT_EQ(report.imageMade, row.imageMade);
    EXPECT_EQ(ReadAll(users), "the user's own") << "the user's file was touched";
    if (row.imageMade) {
      EXPECT_EQ(report.imageMadePath, scratch / "beside_0001.iso");
      const std::string files = pictavo::test::Capture({"isoinfo", "-f", "-i", report.imageMadePath});
      EXPECT_NE(files.find("/VIDEO_TS/VTS_01_1.VOB;1"), std::string::npos) << "the image is not whole";
    } else {
      EXPECT_EQ(report.imageMadePath, "");
    }
    // Removed so that the next row finds the name free; otherwise its image could not take the
    // number 0001 again.
    fs::remove(scratch / "beside_0001.iso");
    EXPECT_FALSE(fs::exists(scratch / "beside_0001.iso.part"));
    EXPECT_FALSE(fs::exists(drive->RecordedPath()));
    EXPECT_FALSE(fs::exists(drive->RecordedPath() + ".part"));
    // Compared with the row's own medium and not with true, because the written DVD+R starts as
    // not blank and must stay so.
    EXPECT_EQ(drive->Medium().blank, row.medium.blank);
    const std::string log = ReadAll(drive->LogPath());
    // A simulation never locks the tray but still ejects at the end.
    if (row.simulateWriting == 0) {
      EXPECT_EQ(log.find("lock"), std::string::npos) << log;  // neither 3008 nor 3014
      EXPECT_NE(log.find("eject"), std::string::npos) << log;
    }
  }
  FreeDVDImageTree(tree);
}

// The burn page's tray buttons by engine, on one virtual recorder: the maker's engine unlocks and
// moves it, the StarBurn list moves the selected drive, Nero (not installed) moves nothing.
TEST_F(StarBurnLibrary, TrayByEngine) {
  CBurnEngine engine;
  // The sysfs path leads to a folder that does not exist, so the search finds no kernel drive
  // there and the virtual recorder is left as the engine's current device.
  engine.SetDriveSearch({sys.Path() + "/none", "/dev", recorder, false});
  ASSERT_TRUE(engine.Initialize(0));
  // Gives the first row a locked tray, so its move has to unlock before it can open.
  ASSERT_TRUE(CBurnLib::PreventRemove(engine.GetCurrentDevice(), 1));  // locked for a burn
  CDiscDriveList list;
  list.ScanDrives();
  list.SetSelected(2);
  struct Row {
    const char* engine;
    std::function<void(bool)> move;
    bool moves;
  };
  // `move` takes true to load and false to open. The engine and the list use 1 and 0 in the same
  // sense, but Nero's flag is the other way round: TRUE ejects. Nero must return -1 in both
  // directions.
  const Row rows[] = {
      {"maker's engine",
       [&](bool load) {
         CBurnLib::PreventRemove(engine.GetCurrentDevice(), 0);
         engine.LoadUnload(load ? 1 : 0);
       },
       true},
      {"StarBurn", [&](bool load) { list.MoveTray(load ? 1 : 0); }, true},
      {"Nero", [&](bool load) { EXPECT_EQ(NeroEjectLoadCD(nullptr, load ? FALSE : TRUE), -1); }, false},
  };
  // Each row ends with the tray in, so the next starts from a closed one. For Nero this means the
  // tray stays closed throughout: the first check expects it not open, and the second holds
  // without any movement.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.engine);
    row.move(false);
    EXPECT_EQ(drive->Medium().trayOpen, row.moves);
    row.move(true);
    EXPECT_FALSE(drive->Medium().trayOpen);
  }
}
