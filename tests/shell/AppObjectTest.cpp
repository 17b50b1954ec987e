// The services the application object gives the rest of the shell: the recent-project list, the
// busy cursor, dropping queued input, and the defaults every new album gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"
#include "services/AppSettings.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/OpenInputHold.h"
#include "shell/SlideshowApp.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

// Runs the shared theApp against a private registry and a window owned by the fixture. SetUp gives
// each test a new recent list, and CreateMainWindow is called only by tests that need a window or
// a message queue. The message tests empty the queue, post known messages, let the application
// drop some, and compare what is left in order. TearDown detaches the window and the list from
// theApp, since theApp outlives the fixture; the settings test restores the process-wide defaults
// itself.
const std::string kRecentKey = kAppKey + "\\Recent File List";
// Reset removes every slot, filled or not, so this size also sets the number of menu requests
// expected below.
constexpr int kRecentSize = 12;

// A main window that counts the popup-initialisation requests it receives.
class MainWindow : public CWnd {
 public:
  int initMenuPopups = 0;
  std::vector<HMENU> popups;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITMENUPOPUP) {
      ++initMenuPopups;
      // For this message wParam is the popup's handle; it is kept so a test can check which menus
      // were asked, besides how often.
      popups.push_back(reinterpret_cast<HMENU>(wParam));
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// theApp with its registry-backed recent list, reading from the fixture's private registry.
class AppObjectTest : public RegistryFixture {
 protected:
  void SetUp() override {
    // The name is a heap string owned by theApp: the old one is freed and the new one comes from
    // strdup, so the next SetUp can free it in turn.
    free(const_cast<char*>(theApp.m_pszAppName));
    theApp.m_pszAppName = strdup("Talvane Pictavo");
    // The registry key is set before the list is loaded, because the list is read from under it.
    theApp.SetRegistryKey("");
    theApp.LoadStdProfileSettings(kRecentSize);
  }

  void TearDown() override {
    // Cleared before the window is destroyed, so theApp holds no pointer to a window that is going
    // away.
    theApp.m_pMainWnd = nullptr;
    delete theApp.m_pRecentFileList;
    // Nulled after the delete, so no later code or second delete meets the old pointer.
    theApp.m_pRecentFileList = nullptr;
    if (window.GetSafeHwnd()) window.DestroyWindow();
    CWnd::DeleteTempMap();
  }

  // Reads from the newest entry to the first empty slot, so entries behind a gap would not be
  // returned. The list must exist.
  std::vector<std::string> RecentEntries() {
    std::vector<std::string> entries;
    CRecentFileList& list = *theApp.m_pRecentFileList;
    for (int i = 0; i < list.GetSize() && !list[i].IsEmpty(); ++i) entries.push_back(list[i].GetString());
    return entries;
  }

  // The main window, with a File menu holding `submenus` popups among plain items.
  void CreateMainWindow(int submenus) {
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "&Open");
    // Open is at position 0 and each popup is followed by a separator, so the popups sit at the
    // odd positions 1, 3 and so on. The separators check that plain items get no request.
    for (int i = 0; i < submenus; ++i) {
      AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Sub");
      AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ASSERT_TRUE(SetMenu(window.GetSafeHwnd(), bar));
    theApp.m_pMainWnd = &window;
  }

  MainWindow window;
};

TEST_F(AppObjectTest, AddingProjectsPutsTheNewestFirstWithoutDuplicates) {
  struct Case {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one", {"/p/a.r7m"}, {"/p/a.r7m"}},
      {"newest first", {"/p/a.r7m", "/p/b.r7m"}, {"/p/b.r7m", "/p/a.r7m"}},
      {"re-added moves up", {"/p/a.r7m", "/p/b.r7m", "/p/a.r7m"}, {"/p/a.r7m", "/p/b.r7m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed from the last index down, because removing an entry moves the later ones up and a
    // rising index would skip some.
    for (int i = theApp.m_pRecentFileList->GetSize() - 1; i >= 0; --i) theApp.m_pRecentFileList->Remove(i);
    for (const std::string& path : c.added) EXPECT_TRUE(theApp.AddRecentProject(path.c_str()));
    EXPECT_EQ(RecentEntries(), c.expected);
  }
}

TEST_F(AppObjectTest, CurrentProjectIsAddedByItsPath) {
  theApp.SetProjectPath("/home/me/holiday.r7m");
  EXPECT_TRUE(theApp.AddCurrentProjectToRecent());
  // The path is emptied again because theApp is shared with the other tests.
  theApp.SetProjectPath("");
  EXPECT_EQ(RecentEntries(), std::vector<std::string>{"/home/me/holiday.r7m"});
}

TEST_F(AppObjectTest, ResetEmptiesTheListAndTheRegistryAndRebuildsEachFileSubmenu) {
  CreateMainWindow(2);
  const int added = 3;
  for (int i = 0; i < added; ++i) theApp.AddRecentProject(("/p/" + std::to_string(i) + ".r7m").c_str());
  // Writes the list to the registry first; without a stored File1, its absence after the reset
  // would prove nothing.
  theApp.m_pRecentFileList->WriteList();
  DWORD type = 0;
  Bytes data;
  ASSERT_TRUE(QueryRaw(kRecentKey, "File1", type, data));

  EXPECT_TRUE(theApp.ResetRecentFileList());

  EXPECT_TRUE(RecentEntries().empty());
  EXPECT_FALSE(QueryRaw(kRecentKey, "File1", type, data));
  // Every slot is removed, each removal followed by one request per submenu of the File menu.
  EXPECT_EQ(window.initMenuPopups, kRecentSize * 2);
  const HMENU file = GetSubMenu(GetMenu(window.GetSafeHwnd()), 0);
  // These are the two popup positions made by CreateMainWindow(2), so a request for the File menu
  // itself would fail here.
  for (HMENU popup : window.popups) EXPECT_TRUE(popup == GetSubMenu(file, 1) || popup == GetSubMenu(file, 3));
}

TEST_F(AppObjectTest, ResetWithoutAListOrWindowStillSucceeds) {
  // Covers the reset with neither list nor window; the second half reloads the list but still has
  // no window, so entries are removed without a menu to rebuild.
  delete theApp.m_pRecentFileList;
  theApp.m_pRecentFileList = nullptr;
  EXPECT_TRUE(theApp.ResetRecentFileList());
  theApp.LoadStdProfileSettings(kRecentSize);
  theApp.AddRecentProject("/p/x.r7m");
  EXPECT_TRUE(theApp.ResetRecentFileList());
  EXPECT_TRUE(RecentEntries().empty());
}

TEST_F(AppObjectTest, SetBusyChangesTheClassCursorOfEveryDescendant) {
  EXPECT_FALSE(theApp.SetBusy(TRUE));  // no main window yet

  CreateMainWindow(0);
  // GCLP_HCURSOR belongs to the window class and not to one window. With a shared class, changing
  // the child would change the grandchild too and hide a walk that stops at the first level.
  const char* const classes[] = {"AppObjectTestChild", "AppObjectTestGrandchild"};
  for (const char* name : classes) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  const HWND child = CreateWindowEx(0, classes[0], "", WS_CHILD, 0, 0, 50, 50, window.GetSafeHwnd(), nullptr,
                                    nullptr, nullptr);
  const HWND grandchild =
      CreateWindowEx(0, classes[1], "", WS_CHILD, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(grandchild, nullptr);
  // Noted before the first change: only the descendants' classes may change, and the main window
  // keeps this cursor throughout.
  const ULONG_PTR mainCursor = GetClassLongPtr(window.GetSafeHwnd(), GCLP_HCURSOR);

  struct Case {
    BOOL busy;
    LPCSTR cursor;
  };
  // The second TRUE shows that busy can be set again after it was cleared.
  for (const Case& c : {Case{TRUE, IDC_WAIT}, Case{FALSE, IDC_ARROW}, Case{TRUE, IDC_WAIT}}) {
    SCOPED_TRACE(c.busy);
    EXPECT_TRUE(theApp.SetBusy(c.busy));
    const auto expected = reinterpret_cast<ULONG_PTR>(LoadCursor(nullptr, c.cursor));
    EXPECT_EQ(GetClassLongPtr(child, GCLP_HCURSOR), expected);
    EXPECT_EQ(GetClassLongPtr(grandchild, GCLP_HCURSOR), expected);
    EXPECT_EQ(GetClassLongPtr(window.GetSafeHwnd(), GCLP_HCURSOR), mainCursor);
  }
  // Destroying the child takes the grandchild with it; a class can be unregistered only once no
  // window of it is left.
  DestroyWindow(child);
  for (const char* name : classes) UnregisterClass(name, nullptr);
}

TEST_F(AppObjectTest, FlushDropsOnlyQueuedMouseAndKeyboardMessages) {
  CreateMainWindow(0);
  const HWND hwnd = window.GetSafeHwnd();
  MSG msg;
  // Posted messages only: a window waiting to be painted would answer WM_PAINT forever.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
  }
  struct Case {
    UINT message;
    bool kept;
  };
  // The dropped ranges are 0x0100 to 0x0108 and 0x0200 to 0x0209. Each end is tested together with
  // the first value past it, which must stay.
  const Case cases[] = {
      {0x0100, false},  // key down
      {0x0102, false},  // character
      {0x0108, false},  // last of the dropped keyboard range
      {0x0109, true},   // just past it
      {0x0200, false},  // mouse move
      {0x0201, false},  // left button down
      {0x0209, false},  // last of the dropped mouse range
      {0x020A, true},   // wheel
      {WM_USER + 5, true},
  };
  for (const Case& c : cases) ASSERT_TRUE(PostMessage(hwnd, c.message, 0, 0));

  theApp.FlushInputMessages();

  std::vector<UINT> left;
  while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) left.push_back(msg.message);
  // The kept messages in posting order: 0x0109, 0x020A, WM_USER + 5. Comparing whole lists also
  // catches a flush that reorders them.
  std::vector<UINT> expected;
  for (const Case& c : cases)
    if (c.kept) expected.push_back(c.message);
  EXPECT_EQ(left, expected);
}

TEST_F(AppObjectTest, AnOpenDropsTheInputTypedDuringItsReadAndKeepsWhatCameAfter) {
  CreateMainWindow(0);
  const HWND hwnd = window.GetSafeHwnd();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
  }
  // Keys and clicks tagged 1 are typed during the read, 2 after its end, while the list fills.
  const auto type = [&](WPARAM tag) {
    for (const UINT message : {UINT{WM_KEYDOWN}, UINT{WM_CHAR}, UINT{WM_KEYUP}, UINT{WM_LBUTTONDOWN}})
      ASSERT_TRUE(PostMessage(hwnd, message, tag, 0));
  };
  struct Case {
    const char* name;
    bool opening;       // an open's read (a save reports its end too)
    bool readReported;  // the read reported its end (not refused nor cancelled)
    std::vector<WPARAM> left;
  };
  const Case cases[] = {
      {"read to its end", true, true, {2, 2, 2, 2}},
      {"read refused or cancelled", true, false, {}},
      {"a save's end", false, true, {1, 1, 1, 1, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COpenInputHold hold([] { theApp.FlushInputMessages(); });
    if (c.opening) hold.ReadStarts();
    type(1);
    // The end of a read drops what is queued only if an open had started, and the result says so.
    // A save's end returns false and drops nothing, so all eight messages stay.
    if (c.readReported) EXPECT_EQ(hold.ReadEnded(), c.opening);
    type(2);
    // After a reported end this must not flush again, or the messages tagged 2 would be lost. When
    // no end was reported it is the only flush, so both tags go.
    if (c.opening) hold.OpenEnded();
    std::vector<WPARAM> left;
    while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) left.push_back(msg.wParam);
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(AppObjectTest, NewAlbumGetsTheSettingsDefaultsAndSubtitleFont) {
  AppSettings* settings = GetAppSettings();
  // A reference to the live settings, so writes through t and through settings->Transition reach
  // the same object.
  CTransitionSettings& t = settings->Transition;
  // The order here must match the indexes used when the values are put back at the end.
  const DWORD saved[] = {t.DurationOne, t.DurationTwo, t.BackgroundColor, t.DurationType};
  const int savedFlags[] = {t.AutoPanZoom, t.MusicFadeInOut};
  CStringArray savedMusic;
  savedMusic.Copy(t.BackgroundMusic);
  const CDVDSubtitleFont savedFont = settings->SubtitleFont.Font;
  settings->Transition.DurationOne = 3;
  settings->Transition.DurationTwo = 9;
  settings->Transition.BackgroundColor = 0x00336699;
  settings->Transition.DurationType = 1;
  settings->Transition.AutoPanZoom = 1;
  settings->Transition.MusicFadeInOut = 0;
  settings->Transition.BackgroundMusic.RemoveAll();
  settings->SubtitleFont.Font.Set_strFontFileName("/fonts/Subtitle.ttf");
  settings->SubtitleFont.Font.Set_nFontSize(31);

  // Made after the settings are changed, so the album and the font call both see the test's
  // values.
  CDVDProject project;
  CDVDAlbumImage album(&project);
  EXPECT_EQ(ApplyDefaultSubtitleFont(&album), 1);
  EXPECT_EQ(album.Get_nOneDuration(-1), 3);
  EXPECT_EQ(album.Get_nTwoDuration(-1), 9);
  EXPECT_EQ(album.Get_clrBackground(), 0x00336699u);
  EXPECT_EQ(album.Get_dwTransDurationType(), 1u);
  EXPECT_EQ(album.Get_bAutoPanZoom(), 1);
  EXPECT_EQ(album.Get_bMusicFadeInOut(), 0);
  EXPECT_STREQ(album.GetDVDSubtitleFont().Get_strFontFileName().GetString(), "/fonts/Subtitle.ttf");
  EXPECT_EQ(album.GetDVDSubtitleFont().Get_nFontSize(), 31);
  // A null album is accepted and gives the same result as a real one.
  EXPECT_EQ(ApplyDefaultSubtitleFont(nullptr), 1);

  t.DurationOne = saved[0];
  t.DurationTwo = saved[1];
  t.BackgroundColor = saved[2];
  t.DurationType = saved[3];
  t.AutoPanZoom = savedFlags[0];
  t.MusicFadeInOut = savedFlags[1];
  t.BackgroundMusic.Copy(savedMusic);
  settings->SubtitleFont.Font = savedFont;
}

}  // namespace

// The save dialog's type list reads whole, its bracket closed.
TEST(ProjectSaveFilter, NamesTheProductAndTheExtensionInClosedBrackets) {
  const CString filter = CSlideshowApp::ProjectSaveFilter();
  // A filter is a description and a pattern separated by a bar, and a double bar ends the list.
  EXPECT_EQ(std::string(filter), std::string(GetProductTitle()) + " Project File(*.r7m)|*.r7m||");
}
