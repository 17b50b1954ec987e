// Help > Contents: the page shipped beside the program, and a word when it cannot be shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "modules/data/DVDProject.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/Menu.h"
#include "platform/user/User.h"
#include "shell/HelpContents.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

std::string g_said;

BOOL CALLBACK TextOfChild(HWND child, LPARAM) {
  char text[2048] = {};
  GetWindowText(child, text, sizeof text);
  if (std::string(text).find("help page") != std::string::npos) g_said = text;
  return TRUE;
}

// Closes the message box the moment it shows, keeping what it said; true when it did.
bool CloseTheBox() {
  const std::string said = g_said;
  EnumWindows(
      [](HWND top, LPARAM) -> BOOL {
        if (!IsWindowVisible(top)) return TRUE;
        const std::string before = g_said;
        EnumChildWindows(top, TextOfChild, 0);
        if (g_said == before) return TRUE;
        PostMessage(top, WM_COMMAND, IDOK, 0);
        return FALSE;
      },
      0);
  return g_said != said;
}

// The page beside the test program, which two of these tests make and remove while CTest runs
// them in parallel processes: each holds a lock on the folder for as long as it relies on the page
// being there or not.
class PageBesideTheTests {
 public:
  PageBesideTheTests()
      : page_(fs::path(std::string(CDVDProject::GetExeFilePath())) / "help" / "index.html"),
        lock_(::open((page_.parent_path().parent_path() / ".help-page.lock").c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    shipped_ = fs::exists(page_);
  }
  ~PageBesideTheTests() {
    if (made_) fs::remove_all(page_.parent_path());
    if (lock_ >= 0) ::close(lock_);
  }
  PageBesideTheTests(const PageBesideTheTests&) = delete;
  PageBesideTheTests& operator=(const PageBesideTheTests&) = delete;

  const fs::path& Page() const { return page_; }
  bool Shipped() const { return shipped_; }
  void Make() {
    if (fs::exists(page_)) return;
    fs::create_directories(page_.parent_path());
    std::ofstream(page_) << "<html></html>";
    made_ = true;
  }

 private:
  fs::path page_;
  int lock_;
  bool shipped_ = false, made_ = false;
};

class HelpContentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  }
  // What the command said, "" when it said nothing.
  static std::string Open(bool* opened) {
    g_said.clear();
    pictavo::test::ModalGuard closing("Help > Contents, its box saying \"help page\" closed", CloseTheBox);
    *opened = OpenHelpContents(nullptr) != FALSE;
    return g_said;
  }
};

}  // namespace

TEST_F(HelpContentsTest, ThePageIsShippedBesideTheProgram) {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  std::ifstream page(fs::path(bin) / "help" / "index.html");
  ASSERT_TRUE(page.good()) << "help/index.html beside the program";
  const std::string text((std::istreambuf_iterator<char>(page)), {});
  for (const char* part : {"From photos to a video", "Albums", "The output pages", "does not do"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

// A menu's text as the user reads it: no "&" marks, no shortcut after a tab.
std::string Shown(HMENU menu, int position) {
  char text[256] = {};
  GetMenuString(menu, position, text, sizeof text, MF_BYPOSITION);
  std::string shown;
  for (const char* c = text; *c != '\0' && *c != '\t'; ++c)
    if (*c != '&') shown += *c;
  return shown;
}

// Every menu command the page names ("Menu > Command") is in the main window's menu where it
// says, and the page names no button the program lacks.
TEST_F(HelpContentsTest, ThePageNamesTheProgramsOwnCommands) {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  std::ifstream file(fs::path(bin) / "help" / "index.html");
  const std::string page((std::istreambuf_iterator<char>(file)), {});
  HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(373));
  ASSERT_NE(menu, nullptr);
  const std::regex path(R"(<i>([^<>]+?) &gt; ([^<>]+?)</i>)");
  int named = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), path); it != std::sregex_iterator(); ++it) {
    ++named;
    const std::string top = (*it)[1], command = (*it)[2];
    bool found = false;
    for (int i = 0; i < GetMenuItemCount(menu) && !found; ++i) {
      if (Shown(menu, i) != top) continue;
      HMENU popup = GetSubMenu(menu, i);
      for (int j = 0; j < GetMenuItemCount(popup) && !found; ++j) found = Shown(popup, j) == command;
    }
    EXPECT_TRUE(found) << top << " > " << command;
  }
  EXPECT_GT(named, 1);
  DestroyMenu(menu);
  EXPECT_EQ(page.find("Add Selected"), std::string::npos);
}

// What the page says a click and a double-click on the gallery's transitions do is what they do
// (and what the gallery's balloon says): a click previews, a double-click or a drag uses it.
TEST_F(HelpContentsTest, ThePageSaysWhatClicksOnTransitionsDo) {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  std::ifstream file(fs::path(bin) / "help" / "index.html");
  std::string page((std::istreambuf_iterator<char>(file)), {});
  page = std::regex_replace(page, std::regex(R"(\s+)"), " ");
  const struct {
    const char* words;
    bool said;
  } cases[] = {{"A click on a transition in the gallery previews it", true},
               {"a double-click uses it for the photo selected on the timeline", true},
               {"click a transition to use it", false}};
  for (const auto& c : cases) EXPECT_EQ(page.find(c.words) != std::string::npos, c.said) << c.words;
}

TEST_F(HelpContentsTest, AMissingPageOrOpenerIsSaidWithThePagesPath) {
  PageBesideTheTests beside;
  bool opened = true;
  if (!beside.Shipped()) {
    const std::string said = Open(&opened);
    EXPECT_FALSE(opened);
    EXPECT_NE(said.find(beside.Page().string()), std::string::npos) << said;
    EXPECT_NE(said.find("not installed"), std::string::npos) << said;
    beside.Make();
  }
  {
    pictavo::test::ScopedEnv path("PATH", "/nonexistent");
    const std::string said = Open(&opened);
    EXPECT_FALSE(opened);
    EXPECT_NE(said.find("No program to show web pages"), std::string::npos) << said;
  }
}

// The desktop's opener starts but fails (a browser that refuses to run, none configured): the
// user is told that the help could not be opened and where the page is.
TEST_F(HelpContentsTest, AnOpenerThatFailsIsSaidWithThePagesPath) {
  PageBesideTheTests beside;
  beside.Make();
  const fs::path& page = beside.Page();
  pictavo::test::ScratchDir scratch;
  const std::string opener =
      scratch.Write("bin/xdg-open", "#!/bin/sh\necho \"$1\" > \"$0.called\"\nexit 3\n");
  fs::permissions(opener, fs::perms::owner_all);
  pictavo::test::ScopedEnv path("PATH", (scratch / "bin").c_str());
  g_said.clear();
  {
    // The box comes once the opener has failed: the guard gives it as long as the wait does.
    pictavo::test::ModalGuard closing("the box saying the opener failed, closed", CloseTheBox, 60000);
    EXPECT_TRUE(OpenHelpContents(nullptr));  // the opener started
    EXPECT_TRUE(pictavo::test::PumpUntil([] { return !g_said.empty(); }, 60000, 50)) << "nothing was said";
  }
  EXPECT_NE(g_said.find("cannot be shown"), std::string::npos) << g_said;
  EXPECT_NE(g_said.find(page.string()), std::string::npos) << g_said;
  EXPECT_NE(g_said.find("ended with an error"), std::string::npos) << g_said;
  std::ifstream called(opener + ".called");
  std::string argument;
  std::getline(called, argument);
  EXPECT_EQ(argument, page.string());
}
