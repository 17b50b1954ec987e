// Help > Contents: the page shipped beside the program, and a word when it cannot be shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "modules/data/DVDProject.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "shell/HelpContents.h"
#include "tests/support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

std::string g_said;

BOOL CALLBACK TextOfChild(HWND child, LPARAM) {
  char text[2048] = {};
  GetWindowText(child, text, sizeof text);
  if (std::string(text).find("help page") != std::string::npos) g_said = text;
  return TRUE;
}

// Closes the message box the moment it shows, keeping what it said.
void CALLBACK CloseTheBox(HWND, UINT, UINT_PTR, DWORD) {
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
}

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
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseTheBox);
    *opened = OpenHelpContents(nullptr) != FALSE;
    KillTimer(nullptr, timer);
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

TEST_F(HelpContentsTest, AMissingPageOrOpenerIsSaidWithThePagesPath) {
  const fs::path folder = std::string(CDVDProject::GetExeFilePath());
  const fs::path page = folder / "help" / "index.html";
  const bool shipped = fs::exists(page);
  bool opened = true;
  if (!shipped) {
    const std::string said = Open(&opened);
    EXPECT_FALSE(opened);
    EXPECT_NE(said.find(page.string()), std::string::npos) << said;
    EXPECT_NE(said.find("not installed"), std::string::npos) << said;
    fs::create_directories(page.parent_path());
    std::ofstream(page) << "<html></html>";
  }
  {
    pictavo::test::ScopedEnv path("PATH", "/nonexistent");
    const std::string said = Open(&opened);
    EXPECT_FALSE(opened);
    EXPECT_NE(said.find("No program to show web pages"), std::string::npos) << said;
  }
  if (!shipped) fs::remove_all(page.parent_path());
}
