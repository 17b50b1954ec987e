#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ComdlgFixture.h"
#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/DialogIds.h"
#include "tests/support/BusyShare.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Snapshot.h"

using namespace comdlg_test;
using namespace pictavo::comdlg;
using namespace std::string_literals;

namespace {

const std::string kImages = "Images (*.jpg;*.png)\0*.jpg;*.png\0Text\0*.txt\0All Files\0*.*\0\0"s;

// An OPENFILENAME with its own buffers, as a program fills one.
struct Record {
  Record(HWND owner, DWORD flags, size_t size = 16384, const std::string& filter = kImages)
      : file(size, '\0'), filter(filter) {
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = this->filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.Flags = flags;
  }
  Record(const Record&) = delete;

  std::string File() const { return file.data(); }

  std::vector<char> file;
  std::string filter;
  char title[MAX_PATH] = {};
  OPENFILENAME ofn{};
};

constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_NOCHANGEDIR;

class FileDialogTest : public ComdlgTest {
 protected:
  // The list, the folder shown and the name edit of the dialog, as the user sees them.
  struct View {
    std::vector<std::string> list;
    std::string folder;
    std::string name;
  };
  static View ViewOf(HWND dialog) {
    View view;
    view.list = ListItems(GetDlgItem(dialog, kFileList));
    view.folder = WindowText(GetDlgItem(dialog, kFileFolders));
    view.name = WindowText(GetDlgItem(dialog, kFileName));
    return view;
  }
  IdleSteps& Look(View* view) {
    return Steps().Then([view](HWND dialog) { *view = ViewOf(dialog); });
  }
};

TEST_F(FileDialogTest, AScriptTypingAPathAndEnterGetsThatPath) {
  File("photos/IMG_0001.JPG");
  File("photos/sub/b.png");
  File("notes.txt");
  struct Case {
    std::string typed;
    std::string chosen;  // below the test folder
  };
  const Case cases[] = {
      {Path("photos/IMG_0001.JPG"), "photos/IMG_0001.JPG"},  // a full path
      {"notes.txt", "notes.txt"},                            // a name in the folder shown
      {"photos\\sub\\b.png", "photos/sub/b.png"},            // a relative path, Windows style
      {"photos/sub/../../notes.txt", "notes.txt"},
  };
  for (const Case& c : cases) {
    Record r(m_owner, kOpenFlags | OFN_FILEMUSTEXIST);
    r.ofn.lpstrInitialDir = m_root.c_str();
    Script(WaitWindow(OpenTitle()) + "type " + c.typed + "\nkey Enter", OpenTitle());
    ASSERT_TRUE(GetOpenFileName(&r.ofn)) << c.typed << ": " << m_scriptFailure;
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    const std::string path = Path(c.chosen);
    EXPECT_EQ(r.File(), path) << c.typed;
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_STREQ(r.title, name.c_str());
    EXPECT_EQ(r.ofn.nFileOffset, path.size() - name.size());
    EXPECT_EQ(r.ofn.nFileExtension, path.rfind('.') + 1);
  }
}

TEST_F(FileDialogTest, SeveralQuotedNamesGiveTheFolderAndTheNames) {
  File("a.jpg");
  File("b b.jpg");
  Record r(m_owner, kOpenFlags | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  r.ofn.lpstrInitialDir = m_root.c_str();
  Script(WaitWindow(OpenTitle()) + "type \"a.jpg\" \"b b.jpg\"\nkey Enter", OpenTitle());
  ASSERT_TRUE(GetOpenFileName(&r.ofn)) << m_scriptFailure;
  const std::string expected = m_root + "\0a.jpg\0b b.jpg\0\0"s;
  EXPECT_EQ(std::string(r.file.data(), expected.size()), expected);
  EXPECT_EQ(r.ofn.nFileOffset, m_root.size() + 1);
  EXPECT_EQ(r.ofn.nFileExtension, 0);
}

TEST_F(FileDialogTest, SeveralNamesOneWithAQuoteGiveEveryFile) {
  File("a.jpg");
  File("quo\"te.jpg");
  Record r(m_owner, kOpenFlags | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  r.ofn.lpstrInitialDir = m_root.c_str();
  Script(WaitWindow(OpenTitle()) + "type \"a.jpg\" \"quo\"te.jpg\"\nkey Enter", OpenTitle());
  ASSERT_TRUE(GetOpenFileName(&r.ofn)) << m_scriptFailure;
  const std::string expected = m_root + "\0a.jpg\0quo\"te.jpg\0\0"s;
  EXPECT_EQ(std::string(r.file.data(), expected.size()), expected);
}

TEST_F(FileDialogTest, TheOlderMultipleSelectionFormSeparatesNamesWithBlanks) {
  File("a.jpg");
  File("b.jpg");
  File("c d.jpg");
  Record r(m_owner, OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR);
  r.ofn.lpstrInitialDir = m_root.c_str();
  Script(WaitWindow(OpenTitle()) + "type \"a.jpg\" \"b.jpg\"\nkey Enter", OpenTitle());
  ASSERT_TRUE(GetOpenFileName(&r.ofn)) << m_scriptFailure;
  EXPECT_EQ(r.File(), m_root + " a.jpg b.jpg");

  // A blank inside a name cannot be told from a separator there.
  Record blank(m_owner, OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR);
  blank.ofn.lpstrInitialDir = m_root.c_str();
  Script(WaitWindow(OpenTitle()) + "type \"a.jpg\" \"c d.jpg\"\nkey Enter", OpenTitle());
  EXPECT_FALSE(GetOpenFileName(&blank.ofn)) << m_scriptFailure;
  EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME);
}

TEST_F(FileDialogTest, TypingAFolderOpensItAndItsFilesPassTheFilterWithoutRegardToCase) {
  File("photos/IMG_0001.JPG");
  File("photos/clip.Png");
  File("photos/notes.txt");
  File("photos/.hidden.jpg");
  Folder("photos/Sub");
  Record r(m_owner, kOpenFlags);
  r.ofn.lpstrInitialDir = m_root.c_str();
  View opened, text, typedPattern;
  Steps().Type("photos").Key(VK_RETURN);
  Look(&opened).Alt(kFileDialogTemplate, kFileTypes).Key(VK_DOWN);  // "Files of type:" -> the next filter
  Look(&text).Alt(kFileDialogTemplate, kFileName).Type("*.PNG").Key(VK_RETURN);
  Look(&typedPattern).Key(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileName(&r.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_FALSE(Steps().Stuck());

  EXPECT_EQ(opened.list, (std::vector<std::string>{"Sub/", "clip.Png", "IMG_0001.JPG"}));
  EXPECT_EQ(opened.folder, Path("photos"));
  EXPECT_EQ(opened.name, "");
  EXPECT_EQ(text.list, (std::vector<std::string>{"Sub/", "notes.txt"}));
  EXPECT_EQ(typedPattern.list, (std::vector<std::string>{"Sub/", "clip.Png"}));
  EXPECT_EQ(typedPattern.name, "*.PNG");
}

TEST_F(FileDialogTest, TheListIsUsableFromTheKeyboard) {
  File("photos/a.jpg");
  File("photos/Sub/inner.jpg");
  const std::string photos = Path("photos");
  Record r(m_owner, kOpenFlags);
  r.ofn.lpstrInitialDir = photos.c_str();
  View inside, back;
  int caretAfterUp = -1;
  Steps().Key(VK_TAB, MOD_SHIFT).Key(VK_HOME).Key(VK_RETURN);  // to the list; "Sub/"; open it
  Look(&inside).Key(VK_BACK);
  Look(&back).Then([&](HWND dialog) {
    caretAfterUp = static_cast<int>(SendDlgItemMessage(dialog, kFileList, LB_GETCURSEL, 0, 0));
  });
  Steps().Key(VK_DOWN).Key(VK_RETURN);  // the file: Enter chooses it
  ASSERT_TRUE(GetOpenFileName(&r.ofn));
  EXPECT_FALSE(Steps().Stuck());
  EXPECT_EQ(inside.folder, Path("photos/Sub"));
  EXPECT_EQ(inside.list, (std::vector<std::string>{"inner.jpg"}));
  EXPECT_EQ(back.folder, Path("photos"));
  EXPECT_EQ(caretAfterUp, 0) << "the folder the user came from is selected";
  EXPECT_EQ(r.File(), Path("photos/a.jpg"));
}

// A folder of more files than the list shows: its scroll bar is there and drawn from the start,
// whether the dialog opens in it or the user goes there from a folder without a bar, and Ctrl+A
// in the list chooses every file.
TEST_F(FileDialogTest, AFullFolderShowsItsScrollBarAndCtrlAChoosesEveryFile) {
  constexpr int kFiles = 60;
  for (int i = 0; i < kFiles; ++i) File("many/p" + std::to_string(100 + i) + ".jpg");
  File("few/one.jpg");
  const std::string many = Path("many");
  const std::string few = Path("few");
  const struct {
    const char* road;
    const std::string& start;
    bool typed;  // the full folder's path typed in the name box
  } roads[] = {{"opened in the full folder", many, false}, {"typed after a folder without a bar", few, true}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    Record r(m_owner, kOpenFlags | OFN_ALLOWMULTISELECT);
    r.ofn.lpstrInitialDir = road.start.c_str();
    bool bar = false;
    COLORREF track = 0;
    if (road.typed) Steps().Type(many).Key(VK_RETURN);
    Steps().Then([&](HWND dialog) {
      SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
      HWND list = GetDlgItem(dialog, kFileList);
      bar = (GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0 && GetScrollInfo(list, SB_VERT, &info) &&
            info.nMax + 1 > static_cast<int>(info.nPage);
      // What the screen shows in the bar's track, just above its down arrow (the thumb is at the top).
      RECT client{};
      GetClientRect(list, &client);
      POINT corner{client.right, client.bottom};
      ClientToScreen(list, &corner);
      const auto desktop = pictavo::display::ComposeDesktop(pictavo::user::GetDisplay()->DesktopSize());
      const int x = corner.x + GetSystemMetrics(SM_CXVSCROLL) / 2;
      const int y = corner.y - GetSystemMetrics(SM_CYVSCROLL) - 4;
      track = pictavo::gdi::ColorFromPixel(desktop->Row(y)[static_cast<size_t>(x)]) & 0xFFFFFF;
    });
    Steps().Key(VK_TAB, MOD_SHIFT).Key('A', MOD_CONTROL).Key(VK_RETURN);
    ASSERT_TRUE(GetOpenFileName(&r.ofn));
    EXPECT_FALSE(Steps().Stuck());
    EXPECT_TRUE(bar) << "no scroll bar before the list was scrolled";
    EXPECT_EQ(track, GetSysColor(COLOR_3DLIGHT)) << "the scroll bar is not drawn";
    int names = 0;
    for (const char* name = r.file.data() + r.ofn.nFileOffset; *name != '\0'; name += std::strlen(name) + 1)
      ++names;
    EXPECT_EQ(names, kFiles);
  }
}

TEST_F(FileDialogTest, CancelReturnsFalseWithoutAnErrorAndLeavesTheBuffer) {
  const char* ways[] = {"key Escape", "click 2"};
  for (const char* way : ways) {
    Record r(m_owner, kOpenFlags);
    std::snprintf(r.file.data(), r.file.size(), "keep.jpg");
    Script(WaitWindow(OpenTitle()) + way, OpenTitle());
    EXPECT_FALSE(GetOpenFileName(&r.ofn)) << way;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << way;
    EXPECT_EQ(r.File(), "keep.jpg") << way;
    EXPECT_EQ(m_scriptFailure, "") << way;
  }
}

TEST_F(FileDialogTest, ATooSmallBufferGetsTheSizeItNeeds) {
  File("photos/IMG_0001.JPG");
  File("photos/IMG_0002.JPG");
  const struct {
    DWORD flags;
    const char* typed;
    size_t needed;
  } cases[] = {
      {kOpenFlags, "IMG_0001.JPG", Path("photos/IMG_0001.JPG").size() + 1},
      {kOpenFlags | OFN_ALLOWMULTISELECT, "\"IMG_0001.JPG\" \"IMG_0002.JPG\"",
       Path("photos").size() + 1 + 13 + 13 + 1},
  };
  const std::string photos = Path("photos");
  for (const auto& c : cases) {
    Record r(m_owner, c.flags, 16);
    r.ofn.lpstrInitialDir = photos.c_str();
    Script(WaitWindow(OpenTitle()) + "type "s + c.typed + "\nkey Enter", OpenTitle());
    EXPECT_FALSE(GetOpenFileName(&r.ofn)) << c.typed;
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    const size_t size = static_cast<BYTE>(r.file[0]) | (static_cast<BYTE>(r.file[1]) << 8);
    EXPECT_EQ(size, c.needed) << c.typed;
  }
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirstAndNoKeepsTheDialogOpen) {
  File("report.txt", "old");
  const struct {
    std::string answer;  // the keys after the question
    std::string chosen;
  } cases[] = {
      {"click " + std::to_string(IDNO) + "\n" + WaitWindow(SaveTitle()) + "type summary\nkey Enter",
       "summary.txt"},  // the default extension is added
      {"click " + std::to_string(IDYES), "report.txt"},
  };
  for (const auto& c : cases) {
    Record r(m_owner, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_NOCHANGEDIR, 2048,
             "Text File(*.txt)\0*.txt\0\0"s);
    r.ofn.lpstrDefExt = "txt";
    r.ofn.lpstrInitialDir = m_root.c_str();
    Script(WaitWindow(SaveTitle()) + "type report\nkey Enter\n" + WaitWindow(SaveTitle()) + c.answer,
           SaveTitle());
    ASSERT_TRUE(GetSaveFileName(&r.ofn)) << m_scriptFailure;
    EXPECT_EQ(r.File(), Path(c.chosen));
  }
}

// A backslash, a star and a question mark are characters of a name saved: the name typed is the
// name chosen, and the file a split at the backslash or a match of the pattern would name (there,
// and old) is neither asked about nor chosen, nor is the name taken as a filter that saves nothing.
TEST_F(FileDialogTest, ABackslashStarOrQuestionMarkInATypedNameStaysInTheNameChosen) {
  const struct {
    const char* typed;
    const char* chosen;
    const char* split;  // the file in the folder a split at the last backslash, or the pattern, names
  } cases[] = {
      {"AC\\DC Tour", "AC\\DC Tour.r7m", "DC Tour.r7m"},
      {"\\Tour", "\\Tour.r7m", "Tour.r7m"},          // first
      {"Tour\\", "Tour\\.r7m", ".r7m"},              // last
      {"A\\B\\Tour", "A\\B\\Tour.r7m", "Tour.r7m"},  // twice
      {"A\\\\Tour", "A\\\\Tour.r7m", "Tour.r7m"},    // doubled
      {"..\\Tour", "..\\Tour.r7m", "Tour.r7m"},      // not the folder above
      {"Day:1\\Tour", "Day:1\\Tour.r7m", "Tour.r7m"},
      {"C:\\Tour", "C:\\Tour.r7m", "Tour.r7m"},
      {"x@\u20ac{}[]\\~|\u00ea\u00e9\u00e0y", "x@\u20ac{}[]\\~|\u00ea\u00e9\u00e0y.r7m",
       "~|\u00ea\u00e9\u00e0y.r7m"},  // what AltGr types on a German or French keyboard
      {"\u00b2\u00b3\u00b5\u00b0\u00a7\u00a4\\Tour", "\u00b2\u00b3\u00b5\u00b0\u00a7\u00a4\\Tour.r7m",
       "Tour.r7m"},
      {"Day?1", "Day?1.r7m", "Day11.r7m"},
      {"??", "??.r7m", "ab.r7m"},
      {"Best*Trip", "Best*Trip.r7m", "Best Rome Trip.r7m"},
      {"*", "*.r7m", "Rome.r7m"},
      {"*.r7m", "*.r7m", "Paris.r7m"},  // what a filter looks like
      {"A\\B?*", "A\\B?*.r7m", "Bx.r7m"},
  };
  for (const auto& c : cases) {
    File(c.split, "old");
    Record r(m_owner, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_NOCHANGEDIR, 2048,
             "Project\0*.r7m\0\0"s);
    r.ofn.lpstrDefExt = "r7m";
    r.ofn.lpstrInitialDir = m_root.c_str();
    Script(WaitWindow(SaveTitle()) + "type " + c.typed + "\nkey Enter", SaveTitle());
    ASSERT_TRUE(GetSaveFileName(&r.ofn)) << c.typed << m_scriptFailure;
    EXPECT_EQ(r.File(), Path(c.chosen)) << c.typed;
    EXPECT_STREQ(r.title, c.chosen);
    EXPECT_EQ(r.ofn.nFileOffset, m_root.size() + 1) << c.typed;
  }
  // The name typed is there: the question names it (in the desktop's language), and Yes chooses it.
  for (const char* typed : {"AC\\DC Tour", "Day?1"}) {
    const std::string chosen = typed + ".r7m"s;
    File(chosen, "old");
    Record r(m_owner, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_NOCHANGEDIR, 2048,
             "Project\0*.r7m\0\0"s);
    r.ofn.lpstrDefExt = "r7m";
    r.ofn.lpstrInitialDir = m_root.c_str();
    Script(WaitWindow(SaveTitle()) + "type " + typed + "\nkey Enter\n" + WaitWindow(SaveTitle()) +
               "wait-text 65535 \"" + Path(chosen) + "\"\nclick " + std::to_string(IDYES),
           SaveTitle());
    ASSERT_TRUE(GetSaveFileName(&r.ofn)) << typed << m_scriptFailure;
    EXPECT_EQ(r.File(), Path(chosen));
  }
}

// Choosing another type keeps a name typed in a save dialog, `*` and `?` in it included: it is a
// name there, not the old filter's pattern, and Enter then saves it.
TEST_F(FileDialogTest, ChoosingAnotherTypeKeepsTheNameTypedInASaveDialog) {
  Record r(m_owner, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_NOCHANGEDIR);
  r.ofn.lpstrInitialDir = m_root.c_str();
  View view;
  Steps().Type("Day?1.txt").Alt(kFileDialogTemplate, kFileTypes).Key(VK_DOWN);
  Look(&view).Alt(kFileDialogTemplate, kFileName).Key(VK_RETURN);
  ASSERT_TRUE(GetSaveFileName(&r.ofn));
  EXPECT_FALSE(Steps().Stuck());
  EXPECT_EQ(view.name, "Day?1.txt");
  EXPECT_EQ(r.File(), Path("Day?1.txt"));
}

TEST_F(FileDialogTest, TheDefaultExtensionGoesOnANameTypedWithoutOne) {
  File("photo.jpg");
  File("readme");
  const struct {
    bool save;
    const char* defExt;
    const char* typed;
    const char* chosen;
    bool different;  // OFN_EXTENSIONDIFFERENT
  } cases[] = {
      {true, "txt", "notes", "notes.txt", false},
      {true, "*.iso", "image", "image.iso", false},  // given as a pattern
      {true, "txt", "data.CSV", "data.CSV", true},
      {true, "txt", "draft.", "draft.", true},  // a trailing dot keeps the name as typed
      {true, "TXT", "log.txt", "log.txt", false},
      {false, "jpg", "photo", "photo.jpg", false},
      {false, "jpg", "readme", "readme", true},  // an existing file is taken as it is
  };
  for (const auto& c : cases) {
    Record r(m_owner, OFN_NOCHANGEDIR | OFN_EXPLORER);
    r.ofn.lpstrDefExt = c.defExt;
    r.ofn.lpstrInitialDir = m_root.c_str();
    const std::string title = c.save ? SaveTitle() : OpenTitle();
    Script(WaitWindow(title) + "type " + c.typed + "\nkey Enter", title);
    ASSERT_TRUE(c.save ? GetSaveFileName(&r.ofn) : GetOpenFileName(&r.ofn)) << c.typed << m_scriptFailure;
    EXPECT_EQ(r.File(), Path(c.chosen)) << c.typed;
    EXPECT_EQ((r.ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0, c.different) << c.typed;
    if (std::string(c.chosen).back() == '.') EXPECT_EQ(r.ofn.nFileExtension, 0) << c.typed;
  }
}

TEST_F(FileDialogTest, MissingFilesAndFoldersAreToldAndTheDialogStays) {
  const std::string photos = Folder("photos");
  const struct {
    DWORD flags;
    std::string typed;
  } cases[] = {
      {OFN_FILEMUSTEXIST, "missing.jpg"},
      {OFN_PATHMUSTEXIST, "nowhere/new.jpg"},
  };
  for (const auto& c : cases) {
    Record r(m_owner, kOpenFlags | c.flags);
    r.ofn.lpstrInitialDir = photos.c_str();
    // The box takes the first Enter; Escape then cancels the dialog, which is still up.
    Script(WaitWindow(OpenTitle()) + "type " + c.typed + "\nkey Enter\n" + WaitWindow(OpenTitle()) +
               "key Enter\n" + WaitWindow(OpenTitle()) + "key Escape",
           OpenTitle());
    EXPECT_FALSE(GetOpenFileName(&r.ofn)) << c.typed;
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(m_scriptFailure, "");
  }
  // Without the flags the name is the caller's business.
  Record free(m_owner, kOpenFlags);
  free.ofn.lpstrInitialDir = photos.c_str();
  Script(WaitWindow(OpenTitle()) + "type new.jpg\nkey Enter", OpenTitle());
  ASSERT_TRUE(GetOpenFileName(&free.ofn)) << m_scriptFailure;
  EXPECT_EQ(free.File(), Path("photos/new.jpg"));
}

// Save As "Day:1" on a Windows share through smbnetfs: the share refuses the name with EIO and
// then answers EIO to everything, its folder too, for a few seconds. The box names the character
// the share refuses; it does not say the folder is missing. The dialog stays for another name.
TEST_F(FileDialogTest, ANameAShareRefusesIsToldByItsCharacters) {
  pictavo::test::BusyShare share(false, pictavo::test::BusyShare::WindowsNames::kIo, 2000);
  if (!share.Mounted()) GTEST_SKIP() << "the share needs /dev/fuse";
  Record r(m_owner,
           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR, 2048,
           "Project(*.r7m)\0*.r7m\0\0"s);
  r.ofn.lpstrDefExt = "r7m";
  r.ofn.lpstrInitialDir = share.Path().c_str();
  // The box's second line in the dialogs' language, the refused character put in, quoted for the script.
  std::string refused = pictavo::comdlg::Text(pictavo::comdlg::kTextNameRefused,
                                              "%s\nThe disk there does not accept %s in a file name.");
  refused = refused.substr(refused.find('\n') + 1);
  refused.replace(refused.find("%s"), 2, "\":\"");
  for (size_t at = refused.find('"'); at != std::string::npos; at = refused.find('"', at + 2))
    refused.insert(at, "\"");
  Script(WaitWindow(SaveTitle()) + "type Day:1\nkey Enter\n" + WaitWindow(SaveTitle()) +
             "wait-text 65535 \"" + refused + "\"\nkey Enter\n" + WaitWindow(SaveTitle()) + "key Escape",
         SaveTitle());
  EXPECT_FALSE(GetSaveFileName(&r.ofn));
  EXPECT_EQ(m_scriptFailure, "");
}

TEST_F(FileDialogTest, StartsInTheFolderOfTheInitialNameOrTheInitialFolder) {
  File("music/last.mp3");
  Folder("sub");
  Folder("work");
  Folder("home/Pictures");
  const pictavo::test::ScopedEnv home("HOME", Path("home").c_str());
  const pictavo::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  std::filesystem::current_path(Path("work"));
  const struct {
    std::string file;        // the buffer's initial content
    std::string initialDir;  // empty: none
    std::string folder;
    std::string name;
  } cases[] = {
      {Path("sub/start.iso"), Path("music"), Path("sub"), "start.iso"},
      {"", Path("music/last.mp3"), Path("music"), ""},  // a remembered file means its folder
      {"DiscImage.iso", Path("missing"), Path("home/Pictures"), "DiscImage.iso"},
      {"*.mp3", Path("music"), Path("music"), "*.mp3"},
  };
  for (const auto& c : cases) {
    Record r(m_owner, kOpenFlags);
    std::snprintf(r.file.data(), r.file.size(), "%s", c.file.c_str());
    if (!c.initialDir.empty()) r.ofn.lpstrInitialDir = c.initialDir.c_str();
    View view;
    Look(&view).Key(VK_ESCAPE);
    EXPECT_FALSE(GetOpenFileName(&r.ofn));
    EXPECT_EQ(view.folder, c.folder) << c.file;
    EXPECT_EQ(view.name, c.name) << c.file;
  }
}

TEST_F(FileDialogTest, RecordSizesOfBothLayoutsAreTaken) {
  const struct {
    DWORD size;
    bool taken;
  } cases[] = {
      {sizeof(OPENFILENAME), true},
      {OPENFILENAME_SIZE_VERSION_400, true},
      {76, true},
      {88, true},
      {0, false},
      {80, false},
  };
  for (const auto& c : cases) {
    Record r(m_owner, kOpenFlags);
    r.ofn.lStructSize = c.size;
    if (c.taken) Steps().Key(VK_ESCAPE);
    EXPECT_FALSE(GetOpenFileName(&r.ofn));
    EXPECT_EQ(CommDlgExtendedError(), c.taken ? 0u : CDERR_STRUCTSIZE) << c.size;
    EXPECT_TRUE(Steps().Done());
  }
  Record noBuffer(m_owner, kOpenFlags);
  noBuffer.ofn.lpstrFile = nullptr;
  EXPECT_FALSE(GetOpenFileName(&noBuffer.ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(FileDialogTest, TheWorkingFolderFollowsTheChoiceUnlessTold) {
  File("photos/a.jpg");
  for (DWORD flags : {DWORD{0}, DWORD{OFN_NOCHANGEDIR}}) {
    std::filesystem::current_path(m_root);
    Record r(m_owner, OFN_EXPLORER | flags);
    r.ofn.lpstrInitialDir = m_root.c_str();
    Script(WaitWindow(OpenTitle()) + "type photos/a.jpg\nkey Enter", OpenTitle());
    ASSERT_TRUE(GetOpenFileName(&r.ofn)) << m_scriptFailure;
    EXPECT_EQ(std::filesystem::current_path().string(), flags ? m_root : Path("photos"));
  }
}

// A dialog given no folder starts where the user keeps his pictures, not in the folder the
// program was started from; once that kind of dialog (its filter, open or save) has been
// confirmed, it starts where the user went last.
TEST_F(FileDialogTest, WithoutAFolderGivenItStartsInPicturesThenWhereThatKindChoseLast) {
  File("home/Bilder/trip/a.jpg");
  File("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  Folder("work/data");
  Folder("elsewhere");
  const pictavo::test::ScopedEnv home("HOME", Path("home").c_str());
  const pictavo::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  std::filesystem::current_path(Path("work"));  // the program's own folder
  const std::string photos = "Photos (*.jpg)\0*.jpg\0\0"s;
  const std::string project = "Project File(*.r7m)\0*.r7m\0\0"s;
  const struct {
    const char* what;
    bool save;
    const std::string& filter;
    std::string initialDir;  // empty: none
    std::string typed;       // Enter after it; empty: Escape
    std::string folder;      // the first folder shown
  } cases[] = {
      {"no history", false, photos, "", "", Path("home/Bilder")},
      {"a pick", false, photos, "", "trip/a.jpg", Path("home/Bilder")},
      {"after the pick", false, photos, "", "", Path("home/Bilder/trip")},
      {"another kind has none", true, project, "", "", Path("home/Bilder")},
      {"a folder given wins", false, photos, Path("elsewhere"), "", Path("elsewhere")},
      {"still the last pick", false, photos, "", "", Path("home/Bilder/trip")},
  };
  for (const auto& c : cases) {
    Record r(m_owner, OFN_EXPLORER | OFN_HIDEREADONLY, 2048, c.filter);
    if (!c.initialDir.empty()) r.ofn.lpstrInitialDir = c.initialDir.c_str();
    View view;
    Look(&view);
    if (c.typed.empty())
      Steps().Key(VK_ESCAPE);
    else
      Steps().Type(c.typed).Key(VK_RETURN);
    const BOOL chosen = c.save ? GetSaveFileName(&r.ofn) : GetOpenFileName(&r.ofn);
    EXPECT_EQ(chosen != FALSE, !c.typed.empty()) << c.what;
    EXPECT_EQ(view.folder, c.folder) << c.what;
  }
}

TEST_F(FileDialogTest, WithoutAFolderGivenNorPicturesItStartsAtHome) {
  Folder("work");
  const struct {
    const char* what;
    const char* userDirs;  // null: no file
    const char* folder;    // made
    std::string shown;
  } cases[] = {
      {"the named folder", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "home/Fotos", "home/Fotos"},
      {"the named folder is missing", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "home/Pictures", "home/Pictures"},
      {"no file", nullptr, "home/Pictures", "home/Pictures"},
      {"no Pictures", nullptr, "home", "home"},
  };
  int kind = 0;
  for (const auto& c : cases) {
    std::filesystem::remove_all(Path("home"));
    Folder(c.folder);
    if (c.userDirs) File("home/.config/user-dirs.dirs", c.userDirs);
    const pictavo::test::ScopedEnv home("HOME", Path("home").c_str());
    const pictavo::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    std::filesystem::current_path(Path("work"));
    // A kind of its own each time, so no earlier choice counts.
    Record r(m_owner, kOpenFlags, 2048, "Kind " + std::to_string(++kind) + "\0*.x\0\0"s);
    View view;
    Look(&view).Key(VK_ESCAPE);
    EXPECT_FALSE(GetOpenFileName(&r.ofn));
    EXPECT_EQ(view.folder, Path(c.shown)) << c.what;
  }
}

TEST_F(FileDialogTest, TheReadOnlyBoxShowsOnlyWhenAskedFor) {
  File("a.jpg");
  const struct {
    bool save;
    DWORD flags;
    bool visible;
    bool readOnlyAfter;
  } cases[] = {
      {false, OFN_READONLY, true, false},  // shown checked; Alt+R clears it
      {false, OFN_HIDEREADONLY, false, false},
      {true, 0, false, false},
  };
  for (const auto& c : cases) {
    Record r(m_owner, kOpenFlags | c.flags);
    r.ofn.lpstrInitialDir = m_root.c_str();
    bool visible = false;
    Steps().Then([&](HWND dialog) { visible = IsWindowVisible(GetDlgItem(dialog, kFileReadOnly)); });
    if (c.visible) Steps().Alt(kFileDialogTemplate, kFileReadOnly).Alt(kFileDialogTemplate, kFileName);
    Steps().Type("a.jpg").Key(VK_RETURN);
    ASSERT_TRUE(c.save ? GetSaveFileName(&r.ofn) : GetOpenFileName(&r.ofn));
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ((r.ofn.Flags & OFN_READONLY) != 0, c.readOnlyAfter);
  }
}

}  // namespace
