// The web-album options page: the styles with their preview, the folder kept in the template
// manager and the settings, Open... through the desktop's opener (a stand-in on PATH).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "disc/engines/WebTemplateManager.h"
#include "disc/pages/BurnOptWebAlbumPage.h"
#include "platform/registry/Hive.h"
#include "services/AppSettings.h"
#include "shell/WebTemplateManager.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Snapshot.h"

namespace fs = std::filesystem;

namespace {

class WebAlbumPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { disctest::PrepareWindows(); }
  void SetUp() override {
    disctest::UseLanguageFiles();
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\necho \"$1\" > '" << Opened() << "'\n";
    fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
    // The templates copied, so that a test may take a preview picture away.
    fs::copy(disctest::SourceData() + "/web_template", folder / "templates", fs::copy_options::recursive);
    GetAppSettings()->AVOutputProfile.OutputFolder.Empty();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Web album page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 560, 300),
                              nullptr, 0));
  }
  void TearDown() override {
    if (page != nullptr) {
      page->DestroyWindow();
      delete page;
    }
    host.DestroyWindow();
    pictavo::test::PumpPending();
    g_pWebTemplateManager = nullptr;
    pictavo::shell::SetLanguageRoot("");
    pictavo::registry::FlushAllHives();
  }
  std::string Opened() const { return folder / "opened.txt"; }
  // The manager over `root` ("" for none), then the page made as the burn page makes it.
  CBurnOptWebAlbumPage& Make(const std::string& root) {
    if (!root.empty()) {
      CWebTemplateManager::SetTemplateRootOverride(root.c_str());
      manager = std::make_unique<CWebTemplateManager>();
      manager->ScanTemplates();
      CWebTemplateManager::SetTemplateRootOverride(nullptr);
      g_pWebTemplateManager = manager.get();
    }
    page = static_cast<CBurnOptWebAlbumPage*>(RUNTIME_CLASS(CBurnOptWebAlbumPage)->CreateObject());
    EXPECT_TRUE(page->Create(IDD_BURN_OPT_WEB_ALBUM, &host));
    page->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    page->ShowWindow(SW_SHOW);
    pictavo::test::PumpPending();
    return *page;
  }
  void Choose(int index) {
    ::SendDlgItemMessage(page->m_hWnd, IDC_WEBALBUM_STYLE_LIST, LB_SETCURSEL, index, 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WEBALBUM_STYLE_LIST, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, IDC_WEBALBUM_STYLE_LIST)));
  }
  int ListCount() const {
    return static_cast<int>(::SendDlgItemMessage(page->m_hWnd, IDC_WEBALBUM_STYLE_LIST, LB_GETCOUNT, 0, 0));
  }

  pictavo::test::ScratchDir folder;
  pictavo::test::ScopedEnv config{"XDG_CONFIG_HOME", (folder / "config").c_str()};
  pictavo::test::ScopedEnv home{"HOME", (folder / "home").c_str()};
  pictavo::test::ScopedEnv path{"PATH", ((folder / "bin") + ":" + std::getenv("PATH")).c_str()};
  CWnd host;
  CBurnOptWebAlbumPage* page = nullptr;
  std::unique_ptr<CWebTemplateManager> manager;
};

TEST_F(WebAlbumPage, StylesAndPreview) {
  CBurnOptWebAlbumPage& p = Make(folder / "templates/");
  ASSERT_EQ(ListCount(), 4);
  EXPECT_EQ(p.GetPreviewIndex(), 0);
  EXPECT_TRUE(p.HasPreviewPicture());
  Choose(2);
  EXPECT_EQ(p.GetPreviewIndex(), 2);
  EXPECT_EQ(manager->GetSelectedTemplate()->strName, "Gallery");
  EXPECT_TRUE(p.HasPreviewPicture());
  pictavo::test::PumpPending();
  CRect r;
  p.GetWindowRect(&r);
  EXPECT_FALSE(pictavo::test::SaveDesktopArea(r, "web-album-page.png").empty());
  // The same style again keeps its picture, even one no longer on disk.
  fs::remove(folder / "templates/Gallery/preview-Sand.jpg");
  Choose(2);
  EXPECT_TRUE(p.HasPreviewPicture());
  // A style without a picture shows none, not the one before.
  fs::remove(folder / "templates/Slideshow/preview-Classic.jpg");
  Choose(3);
  EXPECT_EQ(p.GetPreviewIndex(), 3);
  EXPECT_FALSE(p.HasPreviewPicture());
}

TEST_F(WebAlbumPage, NoTemplatesNoStyles) {
  fs::create_directories(folder / "empty");
  CBurnOptWebAlbumPage& p = Make(folder / "empty/");
  EXPECT_EQ(ListCount(), 0);
  EXPECT_EQ(p.GetPreviewIndex(), -1);
  EXPECT_FALSE(p.HasPreviewPicture());
}

TEST_F(WebAlbumPage, FolderIsTrimmedKeptAndOpened) {
  CBurnOptWebAlbumPage& p = Make(folder / "templates/");
  // Open... with the text cleared opens the manager's folder: nothing set yet, its default.
  const std::string fallback = manager->GetOutputFolder().Str();
  EXPECT_TRUE(fallback.ends_with("/WebSlideshow")) << fallback;
  p.SetDlgItemText(IDC_WEBALBUM_FOLDER, "");
  p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WEBALBUM_OPEN, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(p.m_hWnd, IDC_WEBALBUM_OPEN)));
  ASSERT_TRUE(pictavo::test::PumpUntil([&] { return fs::exists(Opened()) && fs::file_size(Opened()) > 0; },
                                       10000, 20));
  std::ifstream in(Opened());
  std::string opened;
  std::getline(in, opened);
  EXPECT_EQ(opened, fallback);
  EXPECT_TRUE(fs::is_directory(fallback));

  struct Case {
    std::string typed;
    std::string kept;
  };
  const Case kCases[] = {
      {"  " + (folder / "out") + "  ", folder / "out"},
      {folder / "Out", folder / "Out"},  // another folder to the file system, not the same one
      {folder / "a*b?", folder / "a_b_"},
      {"", folder / "a_b_"},  // an empty text gives the manager's folder, the one kept last
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    p.SetDlgItemText(IDC_WEBALBUM_FOLDER, c.typed.c_str());
    EXPECT_EQ(p.SendMessage(WM_WEBALBUM_COMMIT_FOLDER, 0, 0), 1);
    EXPECT_EQ(manager->GetOutputFolder().Str(), c.kept);
    EXPECT_EQ(GetAppSettings()->AVOutputProfile.OutputFolder.Str(), c.kept);
    EXPECT_TRUE(fs::is_directory(c.kept));
    CString shown;
    p.GetDlgItemText(IDC_WEBALBUM_FOLDER, shown);
    EXPECT_EQ(shown.Str(), c.kept);
  }
  // The settings' folder is what a new page starts with.
  CAVOutputProfileSettings stored;
  stored.Load();
  EXPECT_EQ(stored.OutputFolder.Str(), folder / "a_b_");
}

}  // namespace
