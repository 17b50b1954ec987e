// The application object: profile settings and the recent-file list in the registry (or an ini
// file), the command line, message boxes and the wait cursor.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MfcTestSupport.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/Registry.h"
#include "platform/registry/Hive.h"
#include "tests/support/ScratchDir.h"

using namespace testing_mfc;

namespace {

using pictavo::test::ReadWholeFile;

class WinAppTest : public MfcTest {
 protected:
  // One configuration folder for the suite: the registry's files live there.
  static void SetUpTestSuite() {
    // This static function hides the one in MfcTest, so the base's setup has to be called by name.
    MfcTest::SetUpTestSuite();
    // A static local, so the folder is created once per process even if the suite is set up again.
    // mkdtemp writes the final name into pattern's own buffer.
    static std::string folder = [] {
      std::string pattern = std::filesystem::temp_directory_path() / "pictavo-winapp-XXXXXX";
      return std::string(mkdtemp(pattern.data()));
    }();
    s_folder = folder;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  static std::string RegistryFile() {
    // Values may still be held in memory, so the hives are written out before the file is read.
    pictavo::registry::FlushAllHives();
    return ReadWholeFile(s_folder + "/pictavo/current_user.reg");
  }
  static std::string s_folder;
};
std::string WinAppTest::s_folder;

TEST_F(WinAppTest, ProfileValuesRoundTripThroughTheRegistry) {
  CWinApp app("Profile App");
  // Moves the settings from an ini file to the registry, under Software, this key, the
  // application's name and then the section.
  app.SetRegistryKey("Pictavo Tests");
  EXPECT_STREQ(app.m_pszProfileName, "Profile App");
  EXPECT_TRUE(app.WriteProfileInt("General", "Count", 42));
  EXPECT_TRUE(app.WriteProfileString("General", "Name", "Größe"));
  // The zero in the middle shows that the stored length counts and that the data is not cut off
  // like a string.
  BYTE bytes[] = {1, 0, 255, 7};
  EXPECT_TRUE(app.WriteProfileBinary("General", "Window", bytes, sizeof bytes));

  EXPECT_EQ(app.GetProfileInt("General", "Count", 5), 42u);
  EXPECT_EQ(app.GetProfileString("General", "Name"), "Größe");
  LPBYTE data = nullptr;
  UINT size = 0;
  ASSERT_TRUE(app.GetProfileBinary("General", "Window", &data, &size));
  EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(bytes, bytes + sizeof bytes));
  // GetProfileBinary allocates the buffer with new[] and the caller owns it.
  delete[] data;

  // One entry is missing from a section that exists. The other has a known entry name, but in a
  // section that was never written.
  const struct {
    const char* section;
    const char* entry;
  } missing[] = {{"General", "Nothing"}, {"Nowhere", "Count"}};
  for (const auto& m : missing) {
    // The default passes through an unsigned result, so -3 comes back as 4294967293 and the
    // expected value needs the same cast.
    EXPECT_EQ(app.GetProfileInt(m.section, m.entry, -3), static_cast<UINT>(-3)) << m.entry;
    EXPECT_EQ(app.GetProfileString(m.section, m.entry, "fallback"), "fallback") << m.entry;
    EXPECT_FALSE(app.GetProfileBinary(m.section, m.entry, &data, &size)) << m.entry;
  }
  EXPECT_EQ(app.GetProfileInt("General", "Name", 8), 8u) << "a string is no number";

  // Reading the value with the plain registry functions checks the path and the stored type, which
  // a round trip through the same class could not show.
  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Pictavo Tests\\Profile App\\General", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  // The length is read as well as written: on entry it must hold the size of the buffer.
  DWORD value = 0, type = 0, length = sizeof value;
  EXPECT_EQ(RegQueryValueEx(key, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &length),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 42u);
  RegCloseKey(key);
  EXPECT_NE(RegistryFile().find("[Software\\Pictavo Tests\\Profile App\\General]"), std::string::npos);

  // A null value deletes the entry, so the next read gives its default. A null entry name, below,
  // deletes the whole section, including Count.
  EXPECT_TRUE(app.WriteProfileString("General", "Name", nullptr));
  EXPECT_EQ(app.GetProfileString("General", "Name", "gone"), "gone");
  EXPECT_TRUE(app.WriteProfileString("General", nullptr, nullptr));
  EXPECT_EQ(app.GetProfileInt("General", "Count", 1), 1u) << "the whole section is gone";
}

TEST_F(WinAppTest, AnEmptyRegistryKeyKeepsTheSettingsUnderTheApplicationsName) {
  CWinApp app("Keyless App");
  app.SetRegistryKey("");
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Maximized", 1));
  HKEY key = nullptr;
  // The path goes straight from Software to the application's name, one level shorter than the
  // path in the test above.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Keyless App\\Settings", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(WinAppTest, WithoutARegistryKeyTheIniFileHoldsTheSettings) {
  CWinApp app("Ini App");
  const std::string ini = s_folder + "/ini-app.ini";
  // The old name is released with free and the new one comes from strdup, so the member still
  // points to memory that free can release. A profile name that is a full path makes the ini file
  // land in the scratch folder.
  free(const_cast<char*>(app.m_pszProfileName));
  app.m_pszProfileName = strdup(ini.c_str());
  EXPECT_TRUE(app.WriteProfileInt("General", "Count", 12));
  EXPECT_TRUE(app.WriteProfileString("General", "Name", "Bob"));
  BYTE bytes[] = {0x12, 0xAB};
  EXPECT_TRUE(app.WriteProfileBinary("General", "Blob", bytes, sizeof bytes));
  EXPECT_EQ(app.GetProfileInt("General", "Count", 0), 12u);
  EXPECT_EQ(app.GetProfileString("General", "Name"), "Bob");
  LPBYTE data = nullptr;
  UINT size = 0;
  ASSERT_TRUE(app.GetProfileBinary("General", "Blob", &data, &size));
  EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(bytes, bytes + sizeof bytes));
  delete[] data;
  // The file is read while the application still exists and without any flush, so the write must
  // already have reached the disk.
  EXPECT_NE(ReadWholeFile(ini).find("Count=12"), std::string::npos);
}

TEST_F(WinAppTest, RecentFilesGoToTheTopAndSurviveTheApplication) {
  {
    // The block destroys the first application before the second is made, so the list the second
    // one loads can only come from the registry.
    CWinApp app("Recent App");
    app.SetRegistryKey("Pictavo Tests");
    // The list keeps three files here, which makes the fourth distinct path push one out further
    // down.
    app.LoadStdProfileSettings(3);
    // After three paths the order is three, two, one. The last path equals the first except for
    // case, so it moves that entry up in its new spelling and the list becomes ONE, three, two.
    for (const char* path : {"/a/one.r7m", "/a/two.r7m", "/a/three.r7m", "/A/ONE.R7M"})
      app.AddToRecentFileList(path);
    // ExitInstance writes the list to the registry. It is called by hand because no message loop
    // runs here.
    app.ExitInstance();
  }
  const std::string file = RegistryFile();
  EXPECT_NE(file.find("[Software\\Pictavo Tests\\Recent App\\Recent File List]"), std::string::npos);
  EXPECT_NE(file.find("\"File1\"=sz:\"/A/ONE.R7M\""), std::string::npos) << file;

  CWinApp again("Recent App");
  again.SetRegistryKey("Pictavo Tests");
  again.LoadStdProfileSettings(3);
  CRecentFileList& list = *again.m_pRecentFileList;
  EXPECT_EQ(list[0], "/A/ONE.R7M") << "the same file in another spelling moves up";
  EXPECT_EQ(list[1], "/a/three.r7m");
  EXPECT_EQ(list[2], "/a/two.r7m");
  // The list was ONE, three, two. The new file goes in front and two drops out, leaving four, ONE,
  // three.
  again.AddToRecentFileList("/a/four.r7m");
  EXPECT_EQ(list[0], "/a/four.r7m");
  EXPECT_EQ(list[2], "/a/three.r7m") << "the oldest falls off";
  // Removing the first entry moves the others up, so ONE and three remain and the last place is
  // empty.
  list.Remove(0);
  EXPECT_EQ(list[0], "/A/ONE.R7M");
  EXPECT_TRUE(list[2].IsEmpty());
  // The working directory is the expected prefix, since the list turns a relative path into a full
  // one when it is added.
  char folder[1024];
  ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
  again.AddToRecentFileList("relative.r7m");
  EXPECT_EQ(list[0], std::string(folder) + "/relative.r7m") << "kept as a full path";
}

TEST_F(WinAppTest, TheRecentFileMenuShowsTheListOrAGrayedPlaceholder) {
  CWinApp app("Menu App");
  app.SetRegistryKey("Pictavo Tests");
  app.LoadStdProfileSettings(4);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_FILE_NEW, "&New");
  // The placeholder stands between two other items, so the test also covers inserting in the
  // middle of a menu.
  menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
  menu.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
  // Updates only the item at index 1, as a popup's update pass would on reaching it. The count is
  // read again on each call because the update can change the number of items.
  auto update = [&] {
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 1;
    state.m_nID = ID_FILE_MRU_FILE1;
    state.m_nIndexMax = menu.GetMenuItemCount();
    state.DoUpdate(&app, FALSE);
  };
  // This application has stored no files yet, so the placeholder stays as the only item of its
  // kind and is grayed.
  update();
  EXPECT_EQ(menu.GetMenuItemCount(), 3u);
  EXPECT_TRUE(menu.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
  app.AddToRecentFileList("/photos/summer & sea.r7m");
  app.AddToRecentFileList("/photos/winter.r7m");
  // The single placeholder gives way to one item per file: 3 - 1 + 2 = 4 items. The newest file
  // comes first.
  update();
  ASSERT_EQ(menu.GetMenuItemCount(), 4u);
  CString first, second;
  menu.GetMenuString(1, first, MF_BYPOSITION);
  menu.GetMenuString(2, second, MF_BYPOSITION);
  EXPECT_EQ(first, "&1 /photos/winter.r7m");
  EXPECT_EQ(second, "&2 /photos/summer && sea.r7m") << "a '&' of the path is doubled";
  // The items take consecutive ids from ID_FILE_MRU_FILE1 on, so an item's id tells which file it
  // opens.
  EXPECT_EQ(menu.GetMenuItemID(2), static_cast<UINT>(ID_FILE_MRU_FILE2));
  EXPECT_EQ(menu.GetMenuState(ID_FILE_MRU_FILE2, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// The program's form: a "setup" flag, everything else as the class library parses it.
class SetupCommandLineInfo : public CCommandLineInfo {
 public:
  BOOL m_bReset = FALSE;
  void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override {
    // The parameter arrives without its leading '-' or '/', and bFlag tells that it had one. A
    // file named "setup" therefore still reaches the base class.
    if (bFlag && CString(pszParam).CompareNoCase("setup") == 0) {
      m_bReset = TRUE;
      // The base class is skipped for this flag, so ParseLast has to be called here. On the last
      // parameter it settles the command: without it, "show.r7m -setup" would stay FileNew
      // although a file was named.
      ParseLast(bLast);
      return;
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
  }
};

TEST_F(WinAppTest, CommandLinesParseIntoFlagsAndTheFileToOpen) {
  // A leading '/' does not settle what an argument is: "/SETUP" and "/p" are flags, while "/tmp"
  // and "/home/user/show.r7m" are files to open. Of two files the first is kept.
  const struct {
    std::vector<const char*> args;
    int command;
    const char* file;
    BOOL reset;
    BOOL splash;
  } cases[] = {
      {{}, CCommandLineInfo::FileNew, "", FALSE, TRUE},
      {{"/home/user/show.r7m"}, CCommandLineInfo::FileOpen, "/home/user/show.r7m", FALSE, TRUE},
      {{"-setup"}, CCommandLineInfo::FileNew, "", TRUE, TRUE},
      {{"/SETUP", "show.r7m"}, CCommandLineInfo::FileOpen, "show.r7m", TRUE, TRUE},
      {{"/tmp"}, CCommandLineInfo::FileOpen, "/tmp", FALSE, TRUE},
      {{"/p", "show.r7m"}, CCommandLineInfo::FilePrint, "show.r7m", FALSE, TRUE},
      {{"-Embedding"}, CCommandLineInfo::FileNew, "", FALSE, FALSE},
      {{"first.r7m", "second.r7m"}, CCommandLineInfo::FileOpen, "first.r7m", FALSE, TRUE},
  };
  CWinApp app("Command App");
  for (const auto& c : cases) {
    // The first element stands for the program's name, which parsing skips. The application only
    // points to this array, so it must live until ParseCommandLine returns.
    std::vector<char*> argv{const_cast<char*>("pictavo")};
    for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
    app.m_argc = static_cast<int>(argv.size());
    app.m_argv = argv.data();
    // A fresh object for each case, because parsing only adds to what the object already holds.
    SetupCommandLineInfo info;
    app.ParseCommandLine(info);
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(info.m_nShellCommand, c.command) << label;
    EXPECT_EQ(info.m_strFileName, c.file) << label;
    EXPECT_EQ(info.m_bReset, c.reset) << label;
    EXPECT_EQ(info.m_bShowSplash, c.splash) << label;
  }
  // After /pt the plain arguments are taken by position: file, printer, driver, port.
  const char* printTo[] = {"pictavo", "/pt", "doc.r7m", "printer", "driver", "port"};
  app.m_argc = 6;
  app.m_argv = const_cast<char**>(printTo);
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
  EXPECT_EQ(info.m_strFileName, "doc.r7m");
  EXPECT_EQ(info.m_strPrinterName, "printer");
  EXPECT_EQ(info.m_strDriverName, "driver");
  EXPECT_EQ(info.m_strPortName, "port");
}

TEST_F(WinAppTest, MessageBoxesCarryTheApplicationsNameAndAnswerByKey) {
  CWinApp app("Box App");
  // A nonzero prompt selects the overload that loads a string by id, and text is then the expected
  // result. With 0 the text itself is shown. Escape answers IDOK in a box that has only an OK
  // button.
  const struct {
    UINT prompt;  // 0: text
    UINT type;
    UINT key;
    int result;
    const char* text;
  } cases[] = {
      {kPromptString, MB_OK, VK_RETURN, IDOK, "A prompt from the string table"},
      {AFX_IDP_PARSE_INT, MB_OK, VK_ESCAPE, IDOK, "Please enter an integer."},
      {0, MB_YESNO, 'N', IDNO, "Keep it?"},
  };
  for (const auto& c : cases) {
    std::string caption, text;
    // AfxMessageBox returns only when the box has closed, so the steps are set up beforehand. The
    // texts are read first, because the key closes the box.
    IdleScript script;
    script
        .Then([&] {
          caption = TextOf(::GetActiveWindow());
          text = TextOf(::GetDlgItem(::GetActiveWindow(), pictavo::user::kMessageBoxTextId));
        })
        .Key(c.key);
    const int result = c.prompt ? AfxMessageBox(c.prompt, c.type) : AfxMessageBox(c.text, c.type);
    EXPECT_EQ(result, c.result) << c.text;
    // Checks that the whole script ran, so a box that closed for some other reason does not pass.
    EXPECT_TRUE(script.Done()) << c.text;
    EXPECT_EQ(caption, "Box App");
    EXPECT_EQ(text, c.text);
  }
}

// The class library's prompts speak the program's language when it gives a source of texts; a
// prompt the source does not have stays the built-in English, and no source gives English again.
TEST_F(WinAppTest, PromptsComeFromTheProgramsSourceOfTextsFirst) {
  // An empty result tells the caller that the source has no text for this id, and the built-in
  // prompt is used instead.
  pictavo::mfc::SetFrameworkTextSource([](UINT id) {
    return id == AFX_IDP_PARSE_REAL ? CString("Bitte geben Sie eine Zahl ein.") : CString();
  });
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {AFX_IDP_PARSE_REAL, "Bitte geben Sie eine Zahl ein."},
      {AFX_IDP_PARSE_INT, "Please enter an integer."},
  };
  for (const auto& c : cases) {
    CString text;
    EXPECT_TRUE(pictavo::mfc::LoadFrameworkString(c.id, text)) << c.id;
    EXPECT_EQ(std::string(text.GetString()), c.text);
  }
  // The source is global, so clearing it also keeps the German prompt out of tests that run later.
  pictavo::mfc::SetFrameworkTextSource(nullptr);
  CString text;
  EXPECT_TRUE(pictavo::mfc::LoadFrameworkString(AFX_IDP_PARSE_REAL, text));
  EXPECT_EQ(std::string(text.GetString()), "Please enter a number.");
}

// An application whose main window closes itself the first time the loop goes idle.
class CMainWindow : public CWnd {
 public:
  int idleUpdates = 0;

 protected:
  afx_msg LRESULT OnIdleUpdate(WPARAM, LPARAM) {
    // Only the first idle update posts the close. It is posted, not sent, so the window is not
    // destroyed inside its own handler.
    if (++idleUpdates == 1) PostMessage(WM_CLOSE);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainWindow, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

class CLoopApp : public CWinApp {
 public:
  // No name is given, so the application takes its name from the executable, as the loop test
  // checks.
  explicit CLoopApp(BOOL init) : CWinApp(nullptr), m_init(init) {}
  CMainWindow m_window;
  int m_exits = 0;
  BOOL InitInstance() override {
    // A message pumped on the way (a progress window's) is not how the program ends.
    ::PostThreadMessage(GetCurrentThreadId(), WM_APP, 1, 0);
    // Handles the message posted above. Its wParam is 1, so if it were taken for the exit code,
    // the result would be 11 where the test expects 10.
    AfxPumpMessage();
    if (!m_init) return FALSE;
    m_window.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    // Makes this the main window, whose destruction ends the message loop.
    m_pMainWnd = &m_window;
    return TRUE;
  }
  int ExitInstance() override {
    ++m_exits;
    // The added 10 shows that the value returned by AfxWinMain really comes through this override.
    return CWinApp::ExitInstance() + 10;
  }

 private:
  BOOL m_init;
};

TEST_F(WinAppTest, WinMainRunsTheLoopUntilTheMainWindowCloses) {
  const struct {
    BOOL init;
    int idleUpdates;
  } cases[] = {{TRUE, 1}, {FALSE, 0}};
  // When InitInstance fails, no window is created and no loop runs, hence 0 idle updates.
  // ExitInstance still runs once and its result is still returned.
  for (const auto& c : cases) {
    // Constructing the object makes it the current application, which is how AfxWinMain finds it
    // without being handed a pointer.
    CLoopApp app(c.init);
    char name[] = "pictavo";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 10) << "ExitInstance's result, after WM_QUIT's 0";
    EXPECT_EQ(app.m_exits, 1);
    EXPECT_EQ(app.m_window.idleUpdates, c.idleUpdates);
    EXPECT_EQ(app.m_window.m_hWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "the main window's end ends the loop";
    // The name comes from the running test program and not from argv, which says "pictavo".
    EXPECT_STREQ(app.m_pszExeName, "test_platform_mfc");
    EXPECT_STREQ(app.m_pszAppName, "test_platform_mfc") << "without a title string, the executable's name";
  }
}

TEST_F(WinAppTest, TheWaitCursorIsCounted) {
  CWinApp app("Cursor App");
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  // Sets a known cursor, the one the last EndWaitCursor must bring back.
  SetCursor(arrow);
  app.BeginWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  {
    // The constructor raises the wait count from 1 to 2 and the destructor lowers it to 1 again.
    // Only when EndWaitCursor takes it to 0 does the arrow return.
    CWaitCursor nested;
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_EQ(GetCursor(), wait) << "the outer wait is still on";
  app.EndWaitCursor();
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
