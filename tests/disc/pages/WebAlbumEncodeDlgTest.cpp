// The web-album worker's album step: folder names, the result page, and what a failure or a
// cancel leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "disc/engines/WebAlbumGenerator.h"
#include "disc/engines/WebTemplateManager.h"
#include "disc/pages/WebAlbumEncodeDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/FileFaults.h"
#include "platform/kernel/Event.h"
#include "platform/user/MessageBox.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/WebTemplateManager.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/LinkCheck.h"
#include "tests/support/ModalSteps.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_shown;
void Collect(HWND, LPCTSTR text) {
  g_shown.emplace_back(text);
}

// Folder entries of `folder`, names only, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class WebAlbumEncode : public ::testing::Test {
 protected:
  void SetUp() override {
    disctest::PrepareWindows();
    disctest::UseLanguageFiles();
    CWebTemplateManager::SetTemplateRootOverride((disctest::SourceData() + "/web_template").c_str());
    manager_ = std::make_unique<CWebTemplateManager>();
    manager_->ScanTemplates();
    CWebTemplateManager::SetTemplateRootOverride(nullptr);
    manager_->SelectStyle(1);
    manager_->SetOutputFolder(dir_.Path().c_str());
    g_pWebTemplateManager = manager_.get();
    g_shown.clear();
    SetWebAlbumMessageHandler(Collect);
  }
  void TearDown() override {
    SetWebAlbumMessageHandler(nullptr);
    g_pWebTemplateManager = nullptr;
  }
  // A photo album of the sample photos under `name`.
  std::unique_ptr<CDVDAlbumImage> Album(const char* name) {
    auto album = std::make_unique<CDVDAlbumImage>();
    album->Set_strAlbumName(name);
    for (const char* photo : {"beach_landscape.jpg", "tower_portrait.jpg"}) {
      auto* slide = new CDVDImage(album.get());
      slide->Put_strPathName((std::string(PICTAVO_SOURCE_DIR) + "/samples/media/" + photo).c_str());
      album->AddDVDImage(slide);
    }
    return album;
  }
  fs::path WebAlbums() const { return fs::path(dir_.Path()) / "WebAlbum"; }

  pictavo::test::ScratchDir dir_;
  std::unique_ptr<CWebTemplateManager> manager_;
};

TEST(WebAlbumFolder, NamesAreCleanedAndNumbered) {
  pictavo::test::ScratchDir dir;
  const CString base = (dir.Path() + "/").c_str();
  struct Case {
    const char* name;
    std::vector<std::string> existing;
    std::string folder;
  };
  const Case kCases[] = {
      {"Trip", {}, "Trip"},
      {"Trip", {"Trip"}, "Trip-0001"},
      {"Trip", {"Trip", "Trip-0001"}, "Trip-0002"},
      {"Trip", {"Trip", "Trip-0002"}, "Trip-0001"},
      {"a/b:c", {}, "a_b_c"},
      {"*?\"<>|\\x\x01", {}, "_______x_"},
      {"", {}, "-0001"},  // never the base folder itself
      {".", {}, "_"},     // nor the base itself by another name, nor a hidden folder
      {"..", {}, "__"},
      {".hidden", {}, "_hidden"},
      {"../x", {}, "___x"},
      {"a\\b", {}, "a_b"},
      {"CON", {}, "CON_"},
      {"ESC\x1b", {}, "ESC_"},
      {"Trip", {"Trip-file"}, "Trip"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.Path() + "/x");
    for (const std::string& taken : c.existing) fs::create_directories(dir.Path() + "/" + taken);
    EXPECT_EQ(CWebAlbumEncodeDlg::MakeAlbumFolder(base, CWebAlbumEncodeDlg::AlbumFolderName(c.name)).Str(),
              dir.Path() + "/" + c.folder);
    for (const std::string& taken : c.existing) fs::remove_all(dir.Path() + "/" + taken);
  }
  // Long names are cut on a character boundary so that every numbered name is a name the file
  // system takes: 255 bytes at most, the number's room ("-99999") kept.
  std::string japanese;
  for (int i = 0; i < 100; ++i) japanese += "\xE5\x86\x99";  // 300 bytes
  const struct {
    std::string name;
    std::string folder;
  } kLong[] = {{std::string(300, 'n'), std::string(249, 'n')}, {japanese, japanese.substr(0, 83 * 3)}};
  for (const auto& c : kLong) {
    const std::string first =
        CWebAlbumEncodeDlg::MakeAlbumFolder(base, CWebAlbumEncodeDlg::AlbumFolderName(c.name.c_str())).Str();
    EXPECT_EQ(first, dir.Path() + "/" + c.folder);
    ASSERT_TRUE(fs::create_directory(first));
    const std::string second =
        CWebAlbumEncodeDlg::MakeAlbumFolder(base, CWebAlbumEncodeDlg::AlbumFolderName(c.name.c_str())).Str();
    EXPECT_EQ(second, first + "-0001");
    EXPECT_TRUE(fs::create_directory(second));
    fs::remove_all(first);
    fs::remove_all(second);
  }
}

// Albums go to WebAlbum/<name>, renamed from their working folder when whole; the result page is
// the first album's index page; the title keeps the name as typed.
TEST_F(WebAlbumEncode, AlbumsAndTheResultPage) {
  CWebAlbumEncodeDlg dialog(nullptr);
  const auto trip = Album("Trip");
  const auto odd = Album("a/b:c");
  ASSERT_EQ(dialog.EncodeAlbum(trip.get()), 1);
  ASSERT_EQ(dialog.EncodeAlbum(trip.get()), 1);
  ASSERT_EQ(dialog.EncodeAlbum(odd.get()), 1);
  EXPECT_EQ(Entries(WebAlbums()), (std::vector<std::string>{"Trip", "Trip-0001", "a_b_c"}));
  EXPECT_EQ(dialog.m_strResultPage.Str(), (WebAlbums() / "Trip/index.html").string());
  EXPECT_EQ(dialog.m_nAlbumsWritten, 3);
  std::ifstream in(WebAlbums() / "a_b_c/index-frame.html");
  const std::string page(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(page.find("<title>&#x2068;a/b:c&#x2069;"), std::string::npos);
  EXPECT_TRUE(dialog.m_strFailure.IsEmpty());
  EXPECT_TRUE(g_shown.empty());
}

// Album names the user typed that no folder may carry: each album is made, in one folder of its
// own inside WebAlbum, and nothing is written beside it.
TEST_F(WebAlbumEncode, HostileAlbumNamesStayInsideTheWebAlbumFolder) {
  const struct {
    std::string name;
    std::string folder;
  } kCases[] = {
      {"../x", "___x"}, {"a/b", "a_b"},      {"a\\b", "a_b-0001"},  // the same name, the next number
      {"CON", "CON_"},  {"ESC\x1b", "ESC_"}, {std::string(300, 'n'), std::string(249, 'n')},
      {"", "-0001"},    {".", "_"},
  };
  CWebAlbumEncodeDlg dialog(nullptr);
  std::vector<std::string> folders;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto album = Album(c.name.c_str());
    ASSERT_EQ(dialog.EncodeAlbum(album.get()), 1);
    folders.push_back(c.folder);
    EXPECT_TRUE(fs::is_regular_file(WebAlbums() / c.folder / "index.html"));
  }
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(Entries(WebAlbums()), folders);
  EXPECT_EQ(Entries(dir_.Path()), std::vector<std::string>{"WebAlbum"});
  EXPECT_TRUE(dialog.m_strFailure.IsEmpty());
}

// A run that was killed left its working folder; the next album in that folder removes every one
// no run holds (another machine's is never free), and never follows a link to do it. Only folders the program
// marked as its own are working folders: the user's folder of the same name stays whole.
TEST_F(WebAlbumEncode, WorkingFoldersOfKilledRunsAreRemoved) {
  const fs::path albums = WebAlbums();
  fs::create_directories(albums / ".webalbum-killed/slides");
  std::ofstream(albums / ".webalbum-killed/slides/a.jpg") << "photo";
  std::ofstream(albums / ".webalbum-killed" / kProgramTempMarker);
  fs::create_directories(albums / ".webalbum-mine");
  std::ofstream(albums / ".webalbum-mine/notes.txt") << "mine";
  fs::create_directories(albums / ".webalbum-running");
  std::ofstream(albums / ".webalbum-running" / kProgramTempMarker);
  // Another machine's on a shared disk: its lock is not seen from here.
  fs::create_directories(albums / ".webalbum-elsewhere/slides");
  std::ofstream(albums / ".webalbum-elsewhere/slides/a.jpg") << "photo";
  std::ofstream(albums / ".webalbum-elsewhere" / kProgramTempMarker) << "host elsewhere\nboot 1\n";
  const int held = ::open((albums / ".webalbum-running").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  fs::create_directories(dir_.Path() + "/mine");
  std::ofstream(dir_.Path() + "/mine/keep.txt") << "mine";
  fs::create_directory_symlink(dir_.Path() + "/mine", albums / ".webalbum-link");
  const auto trip = Album("Trip");
  CWebAlbumEncodeDlg dialog(nullptr);
  EXPECT_EQ(dialog.EncodeAlbum(trip.get()), 1);
  ::close(held);
  EXPECT_EQ(Entries(albums), (std::vector<std::string>{".webalbum-elsewhere", ".webalbum-link",
                                                       ".webalbum-mine", ".webalbum-running", "Trip"}));
  EXPECT_TRUE(fs::exists(albums / ".webalbum-elsewhere/slides/a.jpg"));
  EXPECT_TRUE(fs::exists(dir_.Path() + "/mine/keep.txt"));
  EXPECT_TRUE(fs::exists(albums / ".webalbum-mine/notes.txt"));
  // The finished album carries no marker of the program's.
  EXPECT_FALSE(fs::exists(albums / "Trip" / kProgramTempMarker));
}

// A cancel or a failure leaves no album folder and no working folder; finished albums stay. A
// cancel says nothing; a failure the generator did not explain is explained here.
TEST_F(WebAlbumEncode, FailuresLeaveNoHalfAlbum) {
  const auto trip = Album("Trip");
  {
    CWebAlbumEncodeDlg dialog(nullptr);
    ASSERT_EQ(dialog.EncodeAlbum(trip.get()), 1);
  }
  struct Case {
    const char* what;
    std::function<void(CWebAlbumEncodeDlg&)> arrange;
    const char* failure;  // the start of the dialog's failure text, "" for none
    size_t shown;         // messages the generator showed
  };
  const Case kCases[] = {
      {"cancelled", [](CWebAlbumEncodeDlg& d) { SetEvent(d.m_hCancelEvent); }, "", 0},
      {"a photo that cannot be read",
       [&](CWebAlbumEncodeDlg&) {
         auto* slide = new CDVDImage(trip.get());
         slide->Put_strPathName((dir_.Path() + "/gone.jpg").c_str());
         slide->Set_nImageType(DVD_IMAGE_BLANK_COLOR);
         trip->AddDVDImage(slide);
       },
       "The web album of \"Trip\" could not be made.\n\n", 1},
      {"an output folder that is a file",
       [&](CWebAlbumEncodeDlg&) {
         std::ofstream(dir_.Path() + "/file") << "x";
         manager_->SetOutputFolder((dir_.Path() + "/file").c_str());
       },
       "The web album of \"Trip\" could not be made.\n\nThe folder ", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    g_shown.clear();
    CWebAlbumEncodeDlg dialog(nullptr);
    c.arrange(dialog);
    EXPECT_EQ(dialog.EncodeAlbum(trip.get()), 0);
    EXPECT_EQ(Entries(WebAlbums()), std::vector<std::string>{"Trip"});
    EXPECT_TRUE(dialog.m_strFailure.Str().starts_with(c.failure)) << dialog.m_strFailure.Str();
    EXPECT_EQ(dialog.m_strFailure.IsEmpty(), *c.failure == '\0');
    EXPECT_EQ(g_shown.size(), c.shown);
    EXPECT_TRUE(dialog.m_strResultPage.IsEmpty());
  }
}

// A file of the album that cannot be written (a full disk: each write in turn fails, from the first
// picture to the last page) fails the album: nothing of it is left, the failure names the file where
// the user looks for the album and says why, and the generator shows no box of its own. Once every
// write goes through, the album is whole and every link of its pages leads to a file.
TEST_F(WebAlbumEncode, AWriteThatFailsFailsTheAlbum) {
  const auto trip = Album("Trip");
  const std::string folder = (WebAlbums() / "Trip").string();
  int failures = 0;
  for (int nth = 1; nth < 200; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth));
    g_shown.clear();
    CWebAlbumEncodeDlg dialog(nullptr);
    int written;
    {
      pictavo::faults::ScopedFileFault full(pictavo::faults::FileStep::kWrite, nth, ENOSPC);
      written = dialog.EncodeAlbum(trip.get());
    }
    EXPECT_TRUE(g_shown.empty());
    if (written != 0) {
      EXPECT_TRUE(dialog.m_strFailure.IsEmpty()) << dialog.m_strFailure.Str();
      int pages = 0;
      EXPECT_EQ(pictavo::test::BrokenLinks(folder, &pages), std::vector<std::string>{});
      EXPECT_EQ(pages, 4);  // the frameset, the index and a page per photo
      break;
    }
    ++failures;
    EXPECT_EQ(Entries(WebAlbums()), std::vector<std::string>{}) << "a half album or its working folder";
    const std::string failure = dialog.m_strFailure.Str();
    const std::string start = "The web album of \"Trip\" could not be made.\n\nThe file " + folder + "/";
    EXPECT_TRUE(failure.starts_with(start)) << failure;
    EXPECT_TRUE(failure.ends_with(" cannot be written: No space left on device.")) << failure;
  }
  // Two pictures a photo, the template's resources and style sheet, and four pages: each failed.
  EXPECT_GT(failures, 8);
}

// No value of one album shows in the next: an album whose one good photo follows one that does not
// load speaks of none of the album made before it.
TEST_F(WebAlbumEncode, NoValueOfOneAlbumLeaksIntoTheNext) {
  CWebAlbumEncodeDlg dialog(nullptr);
  const auto trip = Album("Trip");
  ASSERT_EQ(dialog.EncodeAlbum(trip.get()), 1);
  const std::string notAPhoto = dir_.Path() + "/notes.jpg";
  std::ofstream(notAPhoto) << "not a picture";
  CDVDAlbumImage other;
  other.Set_strAlbumName("Other");
  for (const std::string& path :
       {notAPhoto, std::string(PICTAVO_SOURCE_DIR) + "/samples/media/valley_large.jpg"}) {
    auto* slide = new CDVDImage(&other);
    slide->Put_strPathName(path.c_str());
    other.AddDVDImage(slide);
  }
  ASSERT_EQ(dialog.EncodeAlbum(&other), 1);
  for (const auto& entry : fs::recursive_directory_iterator(WebAlbums() / "Other")) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path());
    const std::string page(std::istreambuf_iterator<char>(in), {});
    for (const char* earlier : {"beach_landscape", "tower_portrait", "Trip"})
      EXPECT_EQ(page.find(earlier), std::string::npos) << entry.path() << " names " << earlier;
  }
}

// An album of which no photo loads is not made: the user is told from the dialog (not by a box the
// generator opens on its worker) which album and why, and no folder of it is left.
TEST_F(WebAlbumEncode, AnAlbumOfWhichNoPhotoLoadsIsNotMade) {
  const std::string notAPhoto = dir_.Path() + "/notes.jpg";
  std::ofstream(notAPhoto) << "not a picture";
  CDVDAlbumImage broken;
  broken.Set_strAlbumName("Broken");
  for (int i = 0; i < 2; ++i) {
    auto* slide = new CDVDImage(&broken);
    slide->Put_strPathName(notAPhoto.c_str());
    broken.AddDVDImage(slide);
  }
  CWebAlbumEncodeDlg dialog(nullptr);
  EXPECT_EQ(dialog.EncodeAlbum(&broken), 0);
  EXPECT_EQ(
      dialog.m_strFailure.Str(),
      "The web album of \"Broken\" could not be made.\n\nNone of the album's 2 photos could be read, so no "
      "web album was made of it. Check that the photo files are there and are pictures.");
  EXPECT_FALSE(fs::exists(WebAlbums() / "Broken"));
  EXPECT_EQ(g_shown.size(), 1u);  // heard by the test's handler; the program has none
  if (fs::exists(WebAlbums()))
    for (const auto& entry : fs::directory_iterator(WebAlbums())) ADD_FAILURE() << "left: " << entry.path();
}

namespace {

// A rename that keeps the name but not what it names, as a FAT stick mounted through FUSE does.
int RenameLosingContents(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) return -1;
  for (const auto& entry : fs::directory_iterator(to)) fs::remove_all(entry.path());
  return 0;
}
// The same on a stick that keeps nothing written to it either.
int RenameLosingEverything(const char* from, const char* to) {
  pictavo::faults::FailFileStep(pictavo::faults::FileStep::kWrite, 1, EIO);
  return RenameLosingContents(from, to);
}
// Another copy of the program puts its album under the first name first.
int RenameAfterAnotherCopy(const char* from, const char* to) {
  if (fs::path(to).filename() == "Trip") fs::create_directories(fs::path(to) / "theirs");
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

}  // namespace

// An album is called made only where the user finds it whole: a drive that lost the renamed
// folder's files gets the album written in place, one that keeps nothing even then is told so
// and left no half album, and a name another copy took meanwhile stays that copy's.
TEST_F(WebAlbumEncode, AnAlbumIsCalledMadeOnlyWhenItsFolderHoldsIt) {
  const auto trip = Album("Trip");
  struct Case {
    const char* what;
    pictavo::FolderRename rename;
    std::vector<std::string> folders;  // in WebAlbum afterwards
    const char* album;                 // the one made, "" for none
    const char* failure;               // the end of the failure text, "" for none
  };
  const Case kCases[] = {
      {"contents lost on the rename", RenameLosingContents, {"Trip"}, "Trip", ""},
      {"nothing kept at all",
       RenameLosingEverything,
       {},
       "",
       " did not keep the album's files. Please choose an output folder on another drive on the Web Album "
       "page."},
      {"the name taken meanwhile", RenameAfterAnotherCopy, {"Trip", "Trip-0001"}, "Trip-0001", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(WebAlbums());
    CWebAlbumEncodeDlg dialog(nullptr);
    const pictavo::FolderRename before = pictavo::SetFolderRename(c.rename);
    const int made = dialog.EncodeAlbum(trip.get());
    pictavo::SetFolderRename(before);
    pictavo::faults::ClearFileFaults();
    EXPECT_EQ(Entries(WebAlbums()), c.folders);
    EXPECT_EQ(made, *c.album != '\0' ? 1 : 0);
    EXPECT_TRUE(dialog.m_strFailure.Str().ends_with(c.failure)) << dialog.m_strFailure.Str();
    EXPECT_EQ(dialog.m_strFailure.IsEmpty(), *c.failure == '\0');
    if (*c.album == '\0') continue;
    int pages = 0;
    EXPECT_EQ(pictavo::test::BrokenLinks(WebAlbums() / c.album, &pages), std::vector<std::string>{});
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(dialog.m_strResultPage.Str(), (WebAlbums() / c.album / "index.html").string());
  }
  EXPECT_TRUE(fs::is_directory(WebAlbums() / "Trip/theirs"));
}

// The finished folders are the user's as any folder they make: the umask decides who may read them.
TEST_F(WebAlbumEncode, FoldersTakeTheUmask) {
  const auto trip = Album("Trip");
  for (const mode_t mask : {022, 027, 077}) {
    SCOPED_TRACE(mask);
    fs::remove_all(WebAlbums());
    const mode_t before = ::umask(mask);
    CWebAlbumEncodeDlg dialog(nullptr);
    const int written = dialog.EncodeAlbum(trip.get());
    ::umask(before);
    ASSERT_EQ(written, 1);
    for (const char* sub : {"", "/slides", "/thumbs", "/res"}) {
      struct stat st {};
      ASSERT_EQ(::stat((WebAlbums().string() + "/Trip" + sub).c_str(), &st), 0) << sub;
      EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask) << "Trip" << sub;
    }
  }
}

// Cancel is pressed before the worker starts, so that the question is open while it works.
class CancelledAtOnce : public CWebAlbumEncodeDlg {
 public:
  using CWebAlbumEncodeDlg::CWebAlbumEncodeDlg;

 protected:
  BOOL OnInitDialog() override {
    PostMessage(WM_COMMAND, IDCANCEL, 0);
    return CWebAlbumEncodeDlg::OnInitDialog();
  }
};

std::string BoxText(HWND box) {
  char text[1024] = {};
  GetWindowText(GetDlgItem(box, pictavo::user::kMessageBoxTextId), text, sizeof text);
  return text;
}

// The album is made while the cancel question is open: No lets the end be told as it is (the
// congratulation, IDOK); Yes is no success (IDCANCEL) and says that the album was kept, and where.
TEST_F(WebAlbumEncode, AnOutputThatEndsBehindTheCancelQuestionWaitsForTheAnswer) {
  CDVDAlbumImage* trip = Album("Trip").release();
  GetProject()->AddAlbum(trip);
  const struct {
    int answer;
    INT_PTR result;
    const char* told;
  } kCases[] = {{IDNO, IDOK, "Congratulations! The process finished successfully."},
                {IDYES, IDCANCEL, "The web album had already been made when the cancel was answered"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.answer);
    CancelledAtOnce dialog(nullptr);
    std::string question, told;
    pictavo::test::ModalSteps steps(
        GetProductTitle().GetString(),
        {pictavo::test::ModalSteps::Named("the question, once the worker posted its end",
                                          [&](HWND box) {
                                            question = BoxText(box);
                                            // The done event is set before the end is posted,
                                            // the flag let go after it.
                                            if (WaitForSingleObject(dialog.m_hDoneEvent, 0) !=
                                                    WAIT_OBJECT_0 ||
                                                g_webAlbumEncodeFlag.GetRefCount() != 0)
                                              return false;
                                            PostMessage(box, WM_COMMAND, c.answer, 0);
                                            return true;
                                          }),
         pictavo::test::ModalSteps::Named("the box that tells the end",
                                          [&](HWND box) {
                                            told = BoxText(box);
                                            if (told == question)
                                              return false;  // the question on its way out
                                            PostMessage(box, WM_COMMAND, IDOK, 0);
                                            return true;
                                          })},
        60000);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_FALSE(steps.timedOut);
    EXPECT_EQ(question, "Do you really want to cancel the operation?");
    EXPECT_TRUE(told.starts_with(c.told)) << told;
    // Kept, and named where it was kept.
    EXPECT_TRUE(fs::exists(dialog.m_strResultPage.Str()));
    if (c.answer == IDYES) EXPECT_NE(told.find(dialog.m_strResultPage.Str()), std::string::npos) << told;
  }
  GetProject()->DeleteAlbum(trip);
}

}  // namespace
