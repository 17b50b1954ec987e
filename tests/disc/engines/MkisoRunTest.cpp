// DVD images through mkisofs: the option lists, the path list, and whole runs into the image
// writer judged by isoinfo and xorriso; every failure ends the run with its events.
#include "disc/engines/MkisoRun.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/StarBurnDvd.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/encoders/MkisoOpts.h"
#include "tests/disc/engines/DvdFixtures.h"
#include "tests/disc/engines/OriginalsFixture.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/FaultShare.h"
#include "tests/support/HostileNames.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/dvdwalk/DvdLayout.h"

namespace fs = std::filesystem;
using pictavo::test::Capture;
using pictavo::test::MakeFiles;
using pictavo::test::ReadWholeFile;
using pictavo::test::ScopedEnv;
using pictavo::test::ScratchDir;

namespace {

constexpr const char* kPipe = R"(\\.\pipe\zorv_vqrtz_mkiso_pp)";

MkisoRunParams Params(const char* label, const char* publisher, int joliet, const char* folder) {
  MkisoRunParams p{};
  std::snprintf(p.szVolumeLabel, sizeof(p.szVolumeLabel), "%s", label);
  std::snprintf(p.szPublisher, sizeof(p.szPublisher), "%s", publisher);
  std::snprintf(p.szDVDFolder, sizeof(p.szDVDFolder), "%s", folder);
  p.bJoliet = joliet;
  return p;
}

std::vector<std::string> Options(const MkisoRunParams& params, bool toPipe) {
  CMkisoOpts opts;
  opts.m_strProgram = "/usr/bin/genisoimage";
  EXPECT_TRUE(AddMkisoOptions(opts, params, toPipe));
  std::vector<std::string> args = opts.GetArguments();
  args.erase(args.begin());
  return args;
}

class MkisoRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(dvdtest::SharedAuthoredDvd().empty()); }
  void SetUp() override {
    CDVDProject::g_m_strMKISODumpPipeName = kPipe;
    ASSERT_TRUE(SetMkisoPathListFile(scratch.Path().c_str()));
    g_hEncodeNotifyWnd = window.Handle();
  }
  void TearDown() override { EndMkisoRun(); }

  static std::string Dvd() { return dvdtest::SharedAuthoredDvd(); }

  // One copy into the image writer, answering the size as the encode dialog does; false when
  // the run ended without a size message. The writer's result comes from MkisoCopyResult.
  bool RunIntoImage(const std::string& image, CDiscImageWriter& writer, DWORD* sectors = nullptr,
                    const std::string& dvd = Dvd()) {
    if (StartMkisoRun(dvd.c_str()) != 0) return false;
    HANDLE both[2] = {g_hEncodeDoneEvents[0], g_hEncodeDoneEvents[1]};
    MSG msg{};
    bool sized = false;
    while (WaitForMultipleObjects(2, both, TRUE, 0) != WAIT_OBJECT_0) {
      if (!window.WaitFor(WM_MKISO_SIZE, msg, 200)) continue;
      sized = true;
      if (sectors) *sectors = static_cast<DWORD>(msg.wParam);
      writer.SetDiscImageFileName(image.c_str());
      writer.SetNotifyEvent(g_hEncodeCancelEvent, g_hEncodeDoneEvents[1]);
      writer.SetNotifyWnd(window.Handle());
      if (writer.Write(g_hMkisoPipe, static_cast<DWORD>(msg.wParam), 1))
        MkisoReaderStarted(nullptr, &writer);
      else
        MkisoReaderRefused("no writer");
    }
    EndMkisoRun();
    writer.Join();
    return sized;
  }

  ScratchDir scratch;
  dvdtest::JobEvents events;
  dvdtest::ProjectScope scope;
  pictavo::test::MessageWindow window;
};

}  // namespace

TEST(MkisoOutput, PrintSizeAndProgressLines) {
  using pictavo::encoders::ParseMkisoPercent;
  using pictavo::encoders::ParseMkisoPrintSize;
  EXPECT_EQ(ParseMkisoPrintSize("1639"), 1639u);
  EXPECT_EQ(ParseMkisoPrintSize("Total extents scheduled to be written = 562"), 562u);
  EXPECT_EQ(ParseMkisoPrintSize("Total rockridge attributes bytes: 0"), std::nullopt);
  EXPECT_EQ(ParseMkisoPrintSize("99999999999"), std::nullopt);
  EXPECT_EQ(ParseMkisoPercent(" 12.34% done, estimate finish Sat Dec 12 04:02:02 2026"), 12);
  EXPECT_EQ(ParseMkisoPercent("100.00% done"), 100);
  EXPECT_EQ(ParseMkisoPercent("1639 extents written (3 MB)"), std::nullopt);
  EXPECT_EQ(ParseMkisoPercent("% done"), std::nullopt);
  EXPECT_TRUE(pictavo::encoders::IsMkisoProgram("/usr/bin/genisoimage"));
  EXPECT_TRUE(pictavo::encoders::IsMkisoProgram(R"(C:\exe\gnu\MKISOFS.EXE)"));
  EXPECT_FALSE(pictavo::encoders::IsMkisoProgram("/usr/bin/ffmpeg"));
}

TEST(MkisoOutput, TheVolumeLabelIsANameEveryFileSystemHoldsWhole) {
  const std::string e17 =
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // 17 letters, 34 bytes
  const struct {
    std::string label;
    bool joliet;
    std::string written;
  } kCases[] = {
      {"SUMMER", true, "SUMMER"},
      {"Oma_G\xC3\xBCl_80_Jahre!", true, "Oma_G\xC3\xBCl_80_Jahre"},    // Joliet's 16 characters
      {"Oma_G\xC3\xBCl_80_Jahre!", false, "Oma_G\xC3\xBCl_80_Jahre!"},  // ISO 9660's 32 bytes hold 18
      {std::string(33, 'A'), false, std::string(32, 'A')},
      {e17, true, e17.substr(0, 32)},
      {e17, false, e17.substr(0, 32)},  // never inside a character
      {"", true, ""},
      // An emoji is two of Joliet's units and genisoimage refuses it there: it becomes one '_',
      // and the name keeps its 16 characters. ISO 9660 alone holds its four bytes.
      {"Party \xF0\x9F\x8E\x89 2026", true, "Party _ 2026"},
      {"Party \xF0\x9F\x8E\x89 2026", false, "Party \xF0\x9F\x8E\x89 2026"},
      {"\xF0\x9F\x8E\x89" + std::string(16, 'A'), true, "_" + std::string(15, 'A')},
      {"A\xFF\xC3"
       "B",
       true, "A__B"},  // bytes that start no character
      {"\xE6\x97\xA5\xE6\x9C\xAC", true,
       "\xE6\x97\xA5\xE6\x9C\xAC"},  // three-byte characters are one unit each
  };
  for (const auto& c : kCases)
    EXPECT_EQ(pictavo::encoders::VolumeLabelForImage(c.label, c.joliet), c.written)
        << c.label << " " << c.joliet;
}

// What genisoimage itself makes of the names: with Joliet on, every name of the list is mastered
// and isoinfo reads back the name we meant in both trees.
TEST(MkisoOutput, GenisoimageMastersEveryLabelWeHandIt) {
  pictavo::test::ScratchDir scratch;
  fs::create_directories(scratch.Path() + "/tree");
  std::ofstream(scratch.Path() + "/tree/a.txt") << "a";
  const std::string image = scratch.Path() + "/x.iso";
  for (const std::string label : {"Party \xF0\x9F\x8E\x89 2026", "Oma_G\xC3\xBCl_80_Jahre!",
                                  "A\xFF\xC3"
                                  "B",
                                  "\xF0\x9F\x8E\x89\xF0\x9F\x8E\x89"}) {
    SCOPED_TRACE(label);
    const std::string written = pictavo::encoders::VolumeLabelForImage(label, true);
    ASSERT_TRUE(pictavo::test::Run({"genisoimage", "-quiet", "-input-charset", "utf-8", "-J", "-r", "-V",
                                    written, "-publisher", pictavo::encoders::TextForJoliet(label), "-o",
                                    image, scratch.Path() + "/tree"}));
    EXPECT_NE(pictavo::test::Capture({"isoinfo", "-d", "-J", "-i", image}).find("Volume id: " + written),
              std::string::npos);
  }
}

TEST_F(MkisoRun, OptionListsOfTheTwoRuns) {
  const std::string list = scratch / "original.lst";
  struct Case {
    const char* name;
    MkisoRunParams params;
    bool originals, extra, toPipe;
    std::vector<std::string> expected;
  } cases[] = {
      {"label, no publisher",
       Params("My Show", "", 0, "/tmp/DVD_Folder"),
       false,
       false,
       false,
       {"-dvd-video", "-input-charset", "utf-8", "-preparer", "My Show", "-V", "My Show", "/tmp/DVD_Folder"}},
      {"quotes and accents, into the pipe",
       Params("Lé \"q\" & 'x'", "Püb & Co", 0, "/tmp/a b/DVD_Folder"),
       false,
       false,
       true,
       {"-dvd-video", "-input-charset", "utf-8", "-preparer", "Lé \"q\" & 'x'", "-V", "Lé \"q\" & 'x'",
        "-publisher", "Püb & Co", "-o", kPipe, "/tmp/a b/DVD_Folder"}},
      {"no label, no publisher",
       Params("", "", 0, "D"),
       false,
       false,
       false,
       {"-dvd-video", "-input-charset", "utf-8", "D"}},
      {"originals",
       Params("L", "", 0, "D"),
       true,
       false,
       true,
       {"-dvd-video", "-input-charset", "utf-8", "-preparer", "L", "-V", "L", "-r", "-follow-links",
        "-graft-points", "-path-list", list, "-o", kPipe, "D"}},
      {"extra files only",
       Params("", "P", 0, "D"),
       false,
       true,
       false,
       {"-dvd-video", "-input-charset", "utf-8", "-publisher", "P", "-r", "-follow-links", "-graft-points",
        "-path-list", list, "D"}},
  };
  MakeFiles(scratch / "media", {{"notes.txt", 10}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _DISC_FILE_SYSTEM_DATA& fs = scope.project->GetOptionsData()->fileSystem;
    fs.bSaveOriginals = c.originals;
    fs.bSaveExtraFiles = c.extra;
    scope.project->GetExtraFilesArray()->RemoveAll();
    if (c.extra) scope.project->GetExtraFilesArray()->Add(CString((scratch / "media/notes.txt").c_str()));
    EXPECT_EQ(Options(c.params, c.toPipe), c.expected);
  }
  // Extra files enabled but none listed: no path list.
  scope.project->GetOptionsData()->fileSystem.bSaveOriginals = 0;
  scope.project->GetOptionsData()->fileSystem.bSaveExtraFiles = 1;
  scope.project->GetExtraFilesArray()->RemoveAll();
  EXPECT_EQ(Options(Params("", "", 0, "D"), false),
            (std::vector<std::string>{"-dvd-video", "-input-charset", "utf-8", "D"}));
}

// genisoimage drops Joliet for -dvd-video: with Joliet the DVD-Video files are grafted one by one
// in disc order (the order file), with a UDF bridge, and the DVD folder itself is not changed.
TEST_F(MkisoRun, JolietLaysTheDvdVideoFilesOutItself) {
  const std::string dvd = Dvd();
  const auto before = ReadWholeFile(dvd + "/VIDEO_TS/VTS_01_0.IFO");
  const std::vector<std::string> args = Options(Params("L", "", 1, dvd.c_str()), true);
  const std::string order = scratch / "dvd-layout/order.txt";
  EXPECT_EQ(args, (std::vector<std::string>{"-udf", "-sort", order, "-input-charset", "utf-8", "-J",
                                            "-joliet-long", "-preparer", "L", "-V", "L", "-graft-points",
                                            "-path-list", scratch / "original.lst", "-o", kPipe}));
  const std::string list = ReadWholeFile(scratch / "original.lst");
  EXPECT_EQ(list.rfind("VIDEO_TS/VIDEO_TS.IFO=", 0), 0u) << list;
  EXPECT_NE(list.find("VIDEO_TS/VTS_01_1.VOB=" + dvd + "/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << list;
  EXPECT_EQ(ReadWholeFile(dvd + "/VIDEO_TS/VTS_01_0.IFO"), before);
}

TEST_F(MkisoRun, PathListGraftsOriginalsAndExtraFiles) {
  const std::string media = scratch / "media";
  MakeFiles(media, {{"menu.mp3", 50},
                    {"song.mp3", 70},
                    {"a.jpg", 90},
                    {"b=c.JPG", 80},
                    {"notes.txt", 10},
                    {"default.mp3", 5}});
  _DISC_FILE_SYSTEM_DATA& fsd = scope.project->GetOptionsData()->fileSystem;
  fsd.bSaveOriginals = 1;
  fsd.bSaveExtraFiles = 1;
  scope.project->GetDiscMenuBackgroundMusic()->Add(CString((media + "/default.mp3").c_str()));
  scope.project->GetDiscMenuBackgroundMusic()->Add(CString((media + "/menu.mp3").c_str()));
  auto* album = new CDVDAlbumImage(scope.project);
  _AUDIO_SOURCE song;
  song.strPathName = (media + "/song.mp3").c_str();
  album->AddBackgroundMusic(song);
  for (const char* photo : {"/a.jpg", "/missing.jpg", "/b=c.JPG"}) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName((media + photo).c_str());
    album->AddDVDImage(slide);
  }
  scope.project->AddAlbum(album);
  scope.project->SetExtraFilesFolder("Bonus");
  scope.project->GetExtraFilesArray()->Add(CString((media + "/gone.txt").c_str()));
  scope.project->GetExtraFilesArray()->Add(CString((media + "/notes.txt").c_str()));
  const StarBurnDvdSettings saved = GetStarBurnDvdSettings();
  SetStarBurnDvdSettings({0, (media + "/default.mp3").c_str(), "", {}});

  const std::vector<std::string> expected = {
      "MUSIC FILES/02_menu.mp3=" + media + "/menu.mp3",
      "MUSIC FILES/album_01/01_song.mp3=" + media + "/song.mp3",
      "PHOTO FILES/album_01/0001_a.jpg=" + media + "/a.jpg",
      "PHOTO FILES/album_01/0003_b\\=c.JPG=" + media + "/b\\=c.JPG",
      "Bonus/02_notes.txt=" + media + "/notes.txt",
  };
  EXPECT_EQ(PathListLines(), expected);
  ASSERT_TRUE(WritePathListFile());
  std::string text;
  for (const std::string& line : expected) text += line + "\n";
  EXPECT_EQ(pictavo::test::ReadAll(g_szPathListFile), text);
  SetStarBurnDvdSettings(saved);
}

// Photos and extra files named with every character a line-based list or a command line could
// misread, one photo in a folder whose line breaks would name another file of the machine: the
// image genisoimage makes from the options holds each under its own name and nothing else, with
// the DVD-Video files grafted from a folder whose own name holds '=' and '\', with Joliet and
// without.
TEST_F(MkisoRun, HostileNamesReachTheImageAsThemselves) {
  const std::string media = scratch / "media";
  const std::string dvd = scratch / "d=v\\d";
  fs::copy(Dvd(), dvd, fs::copy_options::recursive);
  std::vector<std::string> photos;
  for (const std::string& name : pictavo::test::HostileNames()) {
    // The part after a '\' is what the disc names the file by; the '\' stays in the folder.
    const std::string file = (name.find('\\') == std::string::npos ? "p" + name : std::string("p")) + ".jpg";
    photos.push_back(name + "/" + file);
  }
  photos.push_back(std::string(pictavo::test::kLineBreakFolder) + "/beach.jpg");
  std::vector<std::pair<std::string, size_t>> files;
  for (const std::string& photo : photos) files.push_back({photo, 40});
  files.push_back({"extra/-x;y\n.txt", 20});
  MakeFiles(media, files);
  _DISC_FILE_SYSTEM_DATA& fsd = scope.project->GetOptionsData()->fileSystem;
  fsd.bSaveOriginals = 1;
  fsd.bSaveExtraFiles = 1;
  auto* album = new CDVDAlbumImage(scope.project);
  for (const std::string& photo : photos) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName((media + "/" + photo).c_str());
    album->AddDVDImage(slide);
  }
  scope.project->AddAlbum(album);
  scope.project->SetExtraFilesFolder("-Bonus");
  scope.project->GetExtraFilesArray()->Add(CString((media + "/extra/-x;y\n.txt").c_str()));

  std::set<std::string> expected = {"/PHOTO FILES", "/PHOTO FILES/album_01", "/-Bonus",
                                    "/-Bonus/01_-x;y\n.txt"};
  for (size_t i = 0; i < photos.size(); ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d_", static_cast<int>(i + 1));
    expected.insert("/PHOTO FILES/album_01/" + std::string(number) + fs::path(photos[i]).filename().string());
  }
  for (const int joliet : {0, 1}) {
    SCOPED_TRACE(joliet ? "Joliet" : "no Joliet");
    const std::string image = scratch / "hostile.iso";
    std::vector<std::string> args = Options(Params("L", "", joliet, dvd.c_str()), false);
    args.insert(args.begin(), "genisoimage");
    const auto list = std::find(args.begin(), args.end(), "-path-list");
    ASSERT_NE(list, args.end());
    args.insert(list + 2, {"-quiet", "-o", image});
    ASSERT_TRUE(pictavo::test::Run(args)) << pictavo::test::ReadAll(g_szPathListFile);
    const std::string listing = Capture({"isoinfo", "-R", "-f", "-i", image});
    std::set<std::string> others;
    bool video = false;
    // isoinfo prints one name a line: a name with a line feed comes as several lines, each of
    // which must then be part of an expected name.
    std::string all;
    for (const std::string& name : expected) all += name + "\n";
    for (size_t from = 0, end; (end = listing.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = listing.substr(from, end - from);
      if (line.rfind("/VIDEO_TS", 0) == 0 || line.rfind("/AUDIO_TS", 0) == 0) {
        video = video || line == "/VIDEO_TS/VTS_01_1.VOB";
        continue;
      }
      others.insert(line);
    }
    EXPECT_TRUE(video) << listing;
    std::set<std::string> expectedLines;
    for (size_t from = 0, end; (end = all.find('\n', from)) != std::string::npos; from = end + 1)
      expectedLines.insert(all.substr(from, end - from));
    EXPECT_EQ(others, expectedLines) << listing;
    // The photo of the line-break folder is the photo, whole.
    const std::string copy = scratch / "copy.jpg";
    char number[8];
    std::snprintf(number, sizeof number, "%04d_", static_cast<int>(photos.size()));
    ASSERT_TRUE(pictavo::test::Run({"xorriso", "-osirrox", "on", "-indev", image, "-extract",
                                    "/PHOTO FILES/album_01/" + std::string(number) + "beach.jpg", copy}));
    EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(media + "/" + photos.back()));
    fs::remove(copy);
    fs::remove(image);
  }
}

// The extra-files folder's name comes from the project file: one that climbs out of the disc's
// root, into its other folders or onto a folder the players read is not grafted as it stands.
TEST(MkisoExtraFiles, FolderIsOneNameAtTheDiscsRoot) {
  struct Case {
    const char* named;
    const char* onDisc;
  };
  const Case kCases[] = {
      {"Bonus", "Bonus"},           {"", "ExtraFiles"},         {"../", "ExtraFiles"},
      {"..", "ExtraFiles"},         {".", "ExtraFiles"},        {"../../etc", "ExtraFiles"},
      {"VIDEO_TS/x", "ExtraFiles"}, {"a\\..\\b", "ExtraFiles"}, {"Été 2026", "Été 2026"},
      {"video_ts", "ExtraFiles"},   {"AUDIO_TS", "ExtraFiles"}, {"CON", "ExtraFiles"},
      {"ESC\x1b", "ExtraFiles"},    {"v1;2", "ExtraFiles"},     {"a:b", "ExtraFiles"}};
  for (const Case& c : kCases) EXPECT_EQ(ExtraFilesFolderOnDisc(c.named).Str(), c.onDisc) << c.named;
  EXPECT_EQ(ExtraFilesFolderOnDisc(std::string(300, 'x').c_str()).Str(), "ExtraFiles");
  EXPECT_EQ(ExtraFilesFolderOnDisc(std::string(64, 'x').c_str()).Str(), std::string(64, 'x'));
}

// The extra-files folder as the image's readers see it: each name the user may type is one
// folder at the disc's root, in the ISO 9660 tree and in the Joliet tree, holding the file.
TEST_F(MkisoRun, ExtraFilesFolderNamesReadBackFromTheImage) {
  const std::string media = scratch / "media";
  MakeFiles(media, {{"notes.txt", 20}});
  _DISC_FILE_SYSTEM_DATA& fsd = scope.project->GetOptionsData()->fileSystem;
  fsd.bSaveExtraFiles = 1;
  scope.project->GetExtraFilesArray()->Add(CString((media + "/notes.txt").c_str()));
  const struct {
    std::string named;
    std::string joliet;  // the folder as isoinfo -J lists it
  } kCases[] = {
      {"Bonus", "Bonus"},        {"Bonus 2026", "Bonus 2026"},
      {"../x", "ExtraFiles"},    {"a/b", "ExtraFiles"},
      {"a\\b", "ExtraFiles"},    {"CON", "ExtraFiles"},
      {"ESC\x1b", "ExtraFiles"}, {std::string(300, 'n'), "ExtraFiles"},
      {"", "ExtraFiles"},        {".", "ExtraFiles"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(pictavo::test::Shown(c.named));
    scope.project->SetExtraFilesFolder(c.named.c_str());
    const std::string image = scratch / "extra.iso";
    std::vector<std::string> args = Options(Params("L", "", 1, Dvd().c_str()), false);
    args.insert(args.begin(), "genisoimage");
    const auto list = std::find(args.begin(), args.end(), "-path-list");
    ASSERT_NE(list, args.end());
    args.insert(list + 2, {"-quiet", "-o", image});
    ASSERT_TRUE(pictavo::test::Run(args)) << pictavo::test::ReadAll(g_szPathListFile);
    std::set<std::string> roots;
    const std::string listing = Capture({"isoinfo", "-J", "-f", "-i", image});
    for (size_t from = 0, end; (end = listing.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = listing.substr(from, end - from);
      if (line.rfind("/VIDEO_TS", 0) != 0 && line.rfind("/AUDIO_TS", 0) != 0) roots.insert(line);
    }
    EXPECT_EQ(roots, (std::set<std::string>{"/" + c.joliet, "/" + c.joliet + "/01_notes.txt"})) << listing;
    fs::remove(image);
  }
}

TEST_F(MkisoRun, ImageCarriesLabelPublisherAndOriginals) {
  const std::string media = scratch / "media";
  MakeFiles(media, {{"a.jpg", 3000}});
  _PROJECT_OPTIONS_DATA& options = *scope.project->GetOptionsData();
  std::snprintf(options.fileSystem.szVolumeLabel, sizeof(options.fileSystem.szVolumeLabel), "Été \"2026\"");
  std::snprintf(options.fileSystem.szPublisher, sizeof(options.fileSystem.szPublisher), "Ann & Bob's");
  options.fileSystem.bSaveOriginals = 1;
  auto* album = new CDVDAlbumImage(scope.project);
  auto* slide = new CDVDImage(album);
  slide->Put_strPathName((media + "/a.jpg").c_str());
  album->AddDVDImage(slide);
  scope.project->AddAlbum(album);
  SetMkisoFileSystemParams(options.fileSystem);

  const std::string image = scratch / "Disc 'one' é.iso";
  CDiscImageWriter writer;
  DWORD sectors = 0;
  ASSERT_TRUE(RunIntoImage(image, writer, &sectors));
  std::string reason;
  EXPECT_EQ(MkisoCopyResult(&reason), 1) << reason;
  ASSERT_TRUE(fs::is_regular_file(image));
  EXPECT_EQ(fs::file_size(image), uint64_t{sectors} * 2048);
  const std::string info = Capture({"isoinfo", "-d", "-i", image});
  EXPECT_NE(info.find("Volume id: Été \"2026\""), std::string::npos) << info;
  EXPECT_NE(info.find("Publisher id: Ann & Bob's"), std::string::npos) << info;
  const std::string listing = Capture({"xorriso", "-indev", image, "-find", "/", "-exec", "lsdl"});
  EXPECT_NE(listing.find("/VIDEO_TS/VIDEO_TS.IFO"), std::string::npos) << listing;
  EXPECT_NE(listing.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << listing;
  EXPECT_NE(listing.find("/PHOTO FILES/album_01/0001_a.jpg"), std::string::npos) << listing;
}

// Originals that are links go on the image as the files they name, a Latin-1 name as valid UTF-8
// with the same bytes, a `\` in a real name as part of it; with Joliet and without.
TEST_F(MkisoRun, OriginalsGoOnTheImageAsTheirFilesWhateverTheirNames) {
  const std::vector<dvdtest::OriginalOnDisc> originals =
      dvdtest::AddOriginalsOfEveryKind(*scope.project, scratch / "media");
  for (const int joliet : {0, 1}) {
    SCOPED_TRACE(joliet ? "Joliet" : "no Joliet");
    _DISC_FILE_SYSTEM_DATA& fileSystem = scope.project->GetOptionsData()->fileSystem;
    fileSystem.bJoliet = joliet;
    SetMkisoFileSystemParams(fileSystem);
    const std::string image = scratch / "originals.iso";
    CDiscImageWriter writer;
    ASSERT_TRUE(RunIntoImage(image, writer));
    std::string reason;
    ASSERT_EQ(MkisoCopyResult(&reason), 1) << reason;
    dvdtest::ExpectOriginalsOnImage(image, originals);
    fs::remove(image);
  }
}

// A label is one name in both file systems of the image: a Hebrew one is read back whole, the ISO
// 9660 volume id holding its 32 bytes of UTF-8 (16 letters), the Joliet one the same 16 letters as
// UCS-2; a label longer than Joliet's 16 characters is the same 16 characters in both.
TEST_F(MkisoRun, ALabelIsOneNameInBothFileSystemsOfTheImage) {
  struct Case {
    const char* label;
    const char* written;  // null: the label whole
  };
  const Case kLabels[] = {
      // With blanks and digits.
      {"\xD7\x97\xD7\x95\xD7\xA4\xD7\xA9\xD7\x94 \xD7\x91\xD7\x94\xD7\xA8\xD7\x99\xD7\x9D 2026", nullptr},
      // Sixteen letters: the whole field.
      {"\xD7\x90\xD7\x91\xD7\x92\xD7\x93\xD7\x94\xD7\x95\xD7\x96\xD7\x97\xD7\x98\xD7\x99\xD7\x9B"
       "\xD7\x9C\xD7\x9E\xD7\xA0\xD7\xA1\xD7\xA2",
       nullptr},
      // Seventeen: ISO 9660 would hold them, Joliet does not.
      {"Oma_G\xC3\xBCl_80_Jahre!", "Oma_G\xC3\xBCl_80_Jahre"},
  };
  _PROJECT_OPTIONS_DATA& options = *scope.project->GetOptionsData();
  for (const Case& c : kLabels) {
    const char* label = c.label;
    const std::string written = c.written != nullptr ? c.written : label;
    SCOPED_TRACE(label);
    std::snprintf(options.fileSystem.szVolumeLabel, sizeof(options.fileSystem.szVolumeLabel), "%s", label);
    options.fileSystem.bJoliet = 1;
    SetMkisoFileSystemParams(options.fileSystem);
    const std::string image = scratch / "hebrew.iso";
    fs::remove(image);
    CDiscImageWriter writer;
    ASSERT_TRUE(RunIntoImage(image, writer, nullptr));
    std::string reason;
    ASSERT_EQ(MkisoCopyResult(&reason), 1) << reason;
    const std::string info = Capture({"isoinfo", "-d", "-i", image});
    EXPECT_NE(info.find("Volume id: " + written + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Joliet with UCS level 3 found"), std::string::npos) << info;
    // The Joliet descriptor follows the primary one; its volume id is big-endian UCS-2.
    const std::string sector = Capture({"dd", "if=" + image, "bs=2048", "skip=17", "count=1", "status=none"});
    ASSERT_EQ(sector.size(), 2048u);
    ASSERT_EQ(sector.substr(1, 5), "CD001");
    std::string joliet;
    for (size_t i = 40; i < 72; i += 2) {
      const unsigned unit =
          (static_cast<unsigned char>(sector[i]) << 8) | static_cast<unsigned char>(sector[i + 1]);
      if (unit < 0x80) {
        joliet += static_cast<char>(unit);
      } else {
        joliet += static_cast<char>(0xC0 | (unit >> 6));
        joliet += static_cast<char>(0x80 | (unit & 0x3F));
      }
    }
    while (!joliet.empty() && joliet.back() == ' ') joliet.pop_back();
    EXPECT_EQ(joliet, written);
  }
}

// Each title set lies on the image as its IFO files address it, with and without menus and
// originals, by libdvdread and isoinfo.
TEST_F(MkisoRun, ImageLaysTheTitleSetsOutAsTheirIfoFilesSay) {
  ASSERT_FALSE(dvdtest::SharedAuthoredDvdWithMenus().empty());
  const std::string media = scratch / "media";
  MakeFiles(media, {{"a.jpg", 40000}});
  _PROJECT_OPTIONS_DATA& options = *scope.project->GetOptionsData();
  auto* album = new CDVDAlbumImage(scope.project);
  auto* slide = new CDVDImage(album);
  slide->Put_strPathName((media + "/a.jpg").c_str());
  album->AddDVDImage(slide);
  scope.project->AddAlbum(album);
  struct Case {
    bool menus, originals, joliet;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
               {true, true, false},   {false, false, true}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menus ? "menus" : "no menus") + (c.originals ? ", originals" : "") +
                 (c.joliet ? ", Joliet" : ""));
    options.fileSystem.bSaveOriginals = c.originals;
    options.fileSystem.bJoliet = c.joliet;
    SetMkisoFileSystemParams(options.fileSystem);
    const std::string image = scratch / "layout.iso";
    fs::remove(image);
    CDiscImageWriter writer;
    ASSERT_TRUE(
        RunIntoImage(image, writer, nullptr, c.menus ? dvdtest::SharedAuthoredDvdWithMenus() : Dvd()));
    std::string reason;
    ASSERT_EQ(MkisoCopyResult(&reason), 1) << reason;
    const pictavo::test::DvdLayout layout = pictavo::test::ReadDvdLayout(image);
    EXPECT_TRUE(layout.Agrees()) << Describe(layout);
    EXPECT_EQ(layout.udf.count("VIDEO_TS.VOB"), c.menus ? 1u : 0u) << Describe(layout);
    EXPECT_EQ(layout.udf.count("VTS_01_0.BUP"), 1u) << Describe(layout);
    const std::string listing = Capture({"xorriso", "-indev", image, "-find", "/PHOTO FILES"});
    EXPECT_EQ(listing.find("/PHOTO FILES/album_01/0001_a.jpg") != std::string::npos, c.originals) << listing;
    const std::string volume = Capture({"isoinfo", "-d", "-i", image});
    EXPECT_EQ(volume.find("Joliet with UCS level 3 found") != std::string::npos, c.joliet) << volume;
    if (c.joliet && c.originals) {
      const std::string joliet = Capture({"isoinfo", "-J", "-l", "-i", image});
      EXPECT_NE(joliet.find("0001_a.jpg"), std::string::npos) << joliet;
    }
  }
}

TEST_F(MkisoRun, EveryFailureEndsTheRunAndSaysWhat) {
  fs::create_directories(scratch / "fake");
  const std::string script = scratch / "fake/genisoimage";
  // Measures like mkisofs, then fails as soon as it should write.
  std::ofstream(script) << "#!/bin/sh\nfor a; do [ \"$a\" = -print-size ] && { echo 600; exit 0; }; done\n"
                           "echo 'genisoimage: Unable to make a DVD-Video image.' >&2\nexit 1\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directories(scratch / "short");
  const std::string shortScript = scratch / "short/genisoimage";
  // Measures, then writes a tenth of the image into its output and fails.
  std::ofstream(shortScript)
      << "#!/bin/sh\nfor a; do [ \"$a\" = -print-size ] && { echo 600; exit 0; }; done\n"
         "while [ \"$1\" != -o ]; do shift; done\nhead -c 122880 /dev/zero > \"$2\"\n"
         "echo 'genisoimage: No space left on device.' >&2\nexit 1\n";
  fs::permissions(shortScript, fs::perms::owner_all);
  struct Case {
    const char* name;
    const char* program;
    const char* reason;
    bool sized;
  } cases[] = {
      {"missing", "/nonexistent/genisoimage", "genisoimage is not installed", false},
      {"fails at once", "/bin/false", "mkisofs could not measure the image", false},
      {"fails before writing", script.c_str(), "Unable to make a DVD-Video image", false},
      {"ends early while writing", shortScript.c_str(),
       "mkisofs failed while writing the image: genisoimage: No space", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv tool("PICTAVO_GENISOIMAGE", c.program);
    const std::string image = scratch / "failed.iso";
    CDiscImageWriter writer;
    EXPECT_EQ(RunIntoImage(image, writer), c.sized);
    std::string reason;
    EXPECT_EQ(MkisoCopyResult(&reason), 0);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(image + ".part"));
  }
}

// The run's record holds the DVD folder in a fixed field: a folder that does not fit is refused in
// words, with both done events set, instead of being cut into another folder.
TEST_F(MkisoRun, ADvdFolderLongerThanItsFieldIsRefusedInWords) {
  const std::string folder = scratch / (std::string(150, 'd') + "/" + std::string(150, 'e'));
  EXPECT_EQ(StartMkisoRun(folder.c_str()), 1);
  HANDLE both[2] = {g_hEncodeDoneEvents[0], g_hEncodeDoneEvents[1]};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  std::string reason;
  EXPECT_EQ(MkisoCopyResult(&reason), 0);
  EXPECT_NE(reason.find("is too long: at most 255 bytes can be used."), std::string::npos) << reason;
}

TEST_F(MkisoRun, DiskFullWhileImagingLeavesNoImage) {
  const std::string image = scratch / "full.iso";
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 256 * 1024;  // files of this process stop growing here, as on a full disk
  setrlimit(RLIMIT_FSIZE, &small);
  CDiscImageWriter writer;
  const bool sized = RunIntoImage(image, writer);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_TRUE(sized);
  std::string reason;
  EXPECT_EQ(MkisoCopyResult(&reason), 0);
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(image + ".part"));
}

TEST_F(MkisoRun, CancelBeforeTheSizeIsAnsweredEndsQuietly) {
  ASSERT_EQ(StartMkisoRun(Dvd().c_str()), 0);
  MSG msg{};
  ASSERT_TRUE(window.WaitFor(WM_MKISO_SIZE, msg, 60000));
  g_bEncodeCancelled = 1;
  SetEvent(g_hEncodeCancelEvent);
  HANDLE both[2] = {g_hEncodeDoneEvents[0], g_hEncodeDoneEvents[1]};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 60000), WAIT_OBJECT_0);
  EndMkisoRun();
  std::string reason = "x";
  EXPECT_EQ(MkisoCopyResult(&reason), 0);
  EXPECT_EQ(reason, "");
}

TEST_F(MkisoRun, ACancelGivenBeforeTheRunEndsItAtOnce) {
  g_bEncodeCancelled = 1;
  SetEvent(g_hEncodeCancelEvent);
  ASSERT_EQ(StartMkisoRun(Dvd().c_str()), 0);
  HANDLE both[2] = {g_hEncodeDoneEvents[0], g_hEncodeDoneEvents[1]};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 60000), WAIT_OBJECT_0);
  EndMkisoRun();
  EXPECT_FALSE(window.HasPending(WM_MKISO_SIZE));
  std::string reason = "x";
  EXPECT_EQ(MkisoCopyResult(&reason), 0);
  EXPECT_EQ(reason, "");
}

TEST_F(MkisoRun, CancelWhileTheImageIsWrittenLeavesNoImage) {
  ASSERT_EQ(StartMkisoRun(Dvd().c_str()), 0);
  MSG msg{};
  ASSERT_TRUE(window.WaitFor(WM_MKISO_SIZE, msg, 60000));
  const std::string image = scratch / "cancelled.iso";
  CDiscImageWriter writer;
  writer.SetDiscImageFileName(image.c_str());
  writer.SetNotifyEvent(g_hEncodeCancelEvent, g_hEncodeDoneEvents[1]);
  writer.SetNotifyWnd(window.Handle());
  g_bEncodeCancelled = 1;
  SetEvent(g_hEncodeCancelEvent);  // the user cancels as the writer starts
  ASSERT_TRUE(writer.Write(g_hMkisoPipe, static_cast<DWORD>(msg.wParam), 1));
  MkisoReaderStarted(nullptr, &writer);
  HANDLE both[2] = {g_hEncodeDoneEvents[0], g_hEncodeDoneEvents[1]};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 60000), WAIT_OBJECT_0);
  EndMkisoRun();
  writer.Join();
  std::string reason = "x";
  EXPECT_EQ(MkisoCopyResult(&reason), 0);
  EXPECT_EQ(reason, "");
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(image + ".part"));
}

// An image on a share that failed says what is on the share afterwards: the whole image kept
// under its partial name when the share refused only the rename onto its name; the placeholder
// and the partial file named when the share answered errors from the middle of the writing on,
// so that their removes failed too.
TEST_F(MkisoRun, AnImageOnAFailedShareSaysWhatItLeft) {
  pictavo::test::FaultShare share;
  if (!share.Mounted()) GTEST_SKIP() << "no FUSE here";
  using Fault = pictavo::test::FaultShare::Fault;
  const std::string stream = scratch / "stream.iso";
  MakeFiles(scratch.Path(), {{"stream.iso", 4 << 20}});
  const DWORD sectors = (4 << 20) / 2048;
  struct Case {
    const char* name;
    Fault fault;
    bool midway;  // the fault comes once half the stream is written
    const char* words;
    std::vector<std::string> left;  // on the share afterwards
  };
  // First the case that waits on the writer's progress: no earlier case's messages are pending.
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
    ResetEvent(g_hEncodeDoneEvents[1]);
    if (!c.midway) share.Set(c.fault, true);
    CDiscImageWriter writer;
    {
      pictavo::test::PipeFeeder feeder(stream, c.midway ? 2 << 20 : SIZE_MAX);
      ASSERT_TRUE(writer.SetDiscImageFileName((share / "trip.iso").c_str()));
      writer.SetNotifyEvent(g_hEncodeCancelEvent, g_hEncodeDoneEvents[1]);
      writer.SetNotifyWnd(window.Handle());
      ASSERT_TRUE(writer.Write(feeder.ReadEnd(), sectors, 1));
      MkisoReaderStarted(nullptr, &writer);
      if (c.midway) {
        MSG msg{};
        while (window.WaitFor(WM_IMAGE_WRITE_PROGRESS, msg, 60000) && msg.wParam < sectors / 4) {
        }
        ASSERT_GE(msg.wParam, sectors / 4);
        share.Set(c.fault, true);
        feeder.Release();
      }
      ASSERT_EQ(WaitForSingleObject(g_hEncodeDoneEvents[1], 60000), WAIT_OBJECT_0);
      writer.Join();
    }
    share.Set(c.fault, false);
    std::string reason;
    bool filesLeft = false;
    EXPECT_EQ(MkisoCopyResult(&reason, &filesLeft), 0);
    EXPECT_NE(reason.find(c.words), std::string::npos) << reason;
    EXPECT_EQ(reason.find("nothing of it was kept"), std::string::npos) << reason;
    EXPECT_TRUE(filesLeft);
    // The words are true: what they name is there, and nothing else is.
    std::vector<std::string> there;
    for (const auto& entry : fs::directory_iterator(share.Path())) there.push_back(entry.path().filename());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, c.left);
    if (!c.midway) EXPECT_EQ(fs::file_size(share / "trip.iso.part"), uintmax_t{4} << 20);
    for (const std::string& name : there) fs::remove(share / name);
  }
}
