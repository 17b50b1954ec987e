// The disc-menu option pages over the project, each made as a child of a small host window that
// counts the page's requests to lay the menu out again: the background pictures' and the music's
// list edits, the music's file acceptance, the navigation page's stored actions, and the font
// page applying one style to two selected texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuNavigator.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/MenuBackgroundPage.h"
#include "disc/pages/MenuEditView.h"
#include "disc/pages/MenuFontPage.h"
#include "disc/pages/MenuMusicPage.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ThumbnailCache.h"
#include "platform/kernel/Path.h"
#include "services/AppSettings.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/FlatJpeg.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SeeThroughPictures.h"

using namespace disctest;

namespace {

int g_optionsChanged = 0;
int g_textsSelected = 0;
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MENU_OPTIONS_CHANGED) {
    ++g_optionsChanged;
    return 0;
  }
  if (message == WM_MENU_TEXT_SELECTED) {
    ++g_textsSelected;
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

class DiscMenuPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    GetProject()->NewProject();
    GetProject()->GetDiscMenuBackgroundMusic()->RemoveAll();
    App().boxes.clear();
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "PictavoTestMenuHost", &wc)) {
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "PictavoTestMenuHost";
      RegisterClass(&wc);
    }
    host = CreateWindowEx(0, "PictavoTestMenuHost", "Menu", WS_POPUP | WS_VISIBLE, 0, 0, 800, 300, nullptr,
                          nullptr, nullptr, nullptr);
    g_optionsChanged = 0;
    g_textsSelected = 0;
  }
  // The project's albums laid out by the basic template (six to a page).
  void LayOutMenu(int albums) {
    CDVDProject* project = GetProject();
    for (int i = 0; i < albums; ++i) {
      CDVDAlbumImage* album = project->AllocImageAlbum(nullptr);
      album->Set_strAlbumName(("Album " + std::to_string(i + 1)).c_str());
      project->AddAlbum(album);
    }
    const std::string templates = pictavo::path::Join(SourceData(), "template");
    g_dvdMenu.SetBasePath((templates + "/").c_str());
    ASSERT_TRUE(g_dvdMenu.SetTemplateXMLFile((templates + "/19basic.xml").c_str()));
    pictavo::disc::UpdateMenuContent(*project);
    g_dvdMenu.SetStatus(0);
    ASSERT_TRUE(g_dvdMenu.ParseMenu(0));
    g_dvdMenu.SetTVScreenSize(768, 576, FALSE);
  }
  // The current page's objects of one class, in list order.
  template <class T>
  static std::vector<T*> Objects(CRuntimeClass* kind) {
    std::vector<T*> found;
    for (POSITION pos = g_dvdMenu.GetObjectPtrList()->GetHeadPosition(); pos != nullptr;) {
      CObject* object = g_dvdMenu.GetObjectPtrList()->GetNext(pos);
      if (object->IsKindOf(kind)) found.push_back(static_cast<T*>(object));
    }
    return found;
  }
  void TearDown() override {
    pictavo::shell::SetLanguageRoot("");
    ::DestroyWindow(host);
  }
  CWnd* Host() { return CWnd::FromHandle(host); }
  // A small picture in the scratch folder that the menu can draw.
  std::string Picture(const char* name) {
    const std::string path = folder.Path() + "/" + name;
    EXPECT_TRUE(pictavo::test::WriteFlatJpeg(path, 16, 12, RGB(200, 40, 30)));
    return path;
  }
  // A file of `size` bytes in the scratch folder.
  std::string File(const char* name, size_t size) {
    const std::string path = folder.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << std::string(size, '\0');
    return path;
  }
  static std::vector<std::string> Rows(CListBox& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetText(i, text);
      rows.emplace_back(text.GetString());
    }
    return rows;
  }
  static std::vector<std::string> Strings(const CStringArray& array) {
    std::vector<std::string> rows;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) rows.emplace_back(array[i].GetString());
    return rows;
  }

  HWND host = nullptr;
  pictavo::test::ScratchDir folder;
};

TEST_F(DiscMenuPages, BackgroundListMirrorsTheProject) {
  CMenuBackgroundPage page;
  ASSERT_TRUE(page.Create(IDD_MENU_BACKGROUND, Host()));
  const CStringArray& images = *GetProject()->GetDiscMenuBackgroundImages();
  // A project without pictures: nothing to delete.
  EXPECT_EQ(page.m_list.GetCount(), 0);
  EXPECT_FALSE(page.GetDlgItem(IDC_MENU_DELETE)->IsWindowEnabled());

  CStringArray three;
  const std::string a = Picture("a.jpg"), b = Picture("b.jpg"), c = Picture("c.jpg");
  for (const std::string& name : {a, b, c}) three.Add(name.c_str());
  page.AddImages(three);
  EXPECT_EQ(page.m_list.GetCurSel(), 2);
  EXPECT_EQ(g_dvdMenu.GetGroupImageKeyIndex(), 2);
  EXPECT_EQ(GetProject()->GetMenuImageIndex(), 2);
  EXPECT_EQ(Strings(images), Rows(page.m_list));
  EXPECT_TRUE(GetProject()->IsMenuEncodeDirty());
  EXPECT_TRUE(App().boxes.empty());

  struct Step {
    int select;
    std::vector<std::string> left;
    int selected;
    bool deleteEnabled;
  } steps[] = {
      {2, {a, b}, 1, true},  // the last row went: the new last row
      {0, {b}, 0, true},
      {0, {}, -1, false},  // the only row went
  };
  for (const Step& step : steps) {
    page.m_list.SetCurSel(step.select);
    page.DeleteSelected();
    EXPECT_EQ(Rows(page.m_list), step.left);
    EXPECT_EQ(Strings(images), step.left);
    EXPECT_EQ(page.m_list.GetCurSel(), step.selected);
    // The engine's picture and the project's choice follow the list: no index into pictures
    // that are gone.
    EXPECT_EQ(g_dvdMenu.GetGroupImageKeyIndex(), std::max(step.selected, 0));
    EXPECT_EQ(GetProject()->GetMenuImageIndex(), std::max(step.selected, 0));
    EXPECT_EQ(page.GetDlgItem(IDC_MENU_DELETE)->IsWindowEnabled() != FALSE, step.deleteEnabled);
  }
  Pump();
  EXPECT_EQ(g_optionsChanged, 4);  // the add and every delete
  page.DestroyWindow();
}

// Pictures the menu cannot draw are not listed, and the user is told which and why in one
// message; the ones it can draw are added all the same.
TEST_F(DiscMenuPages, BackgroundsTheMenuCannotDrawAreRefusedInWords) {
  CMenuBackgroundPage page;
  ASSERT_TRUE(page.Create(IDD_MENU_BACKGROUND, Host()));
  const std::string good = Picture("good.jpg");
  // A PNG header declaring 8000 x 6000 pixels: only a whole decode could read it.
  const std::string huge = folder.Path() + "/huge.png";
  ASSERT_TRUE(pictavo::test::WritePng(huge, 8000, 6000, std::vector<png_byte>(8000u * 6000u * 3u, 90)));
  struct Case {
    std::string path;
    std::string said;  // in the message; empty: added
  };
  const Case kCases[] = {
      {folder.Path() + "/gone.jpg", "gone.jpg: "},
      {File("empty.jpg", 0), "empty.jpg: "},
      {File("zeros.jpg", 600), "zeros.jpg: "},
      {huge, "8000 x 6000 pixels: only a JPEG picture may have more than 40 megapixels here"},
      {good, ""},
  };
  CStringArray chosen;
  for (const Case& c : kCases) chosen.Add(c.path.c_str());
  page.AddImages(chosen);
  EXPECT_EQ(Rows(page.m_list), std::vector<std::string>{good});
  EXPECT_EQ(GetProject()->GetMenuImageIndex(), 0);
  ASSERT_EQ(App().boxes.size(), 1u);
  const std::string& said = App().boxes[0].text;
  EXPECT_EQ(said.rfind("These pictures cannot be drawn as a menu background and were not added:", 0), 0u)
      << said;
  for (const Case& c : kCases)
    EXPECT_EQ(said.find(c.said.empty() ? c.path : c.said) != std::string::npos, !c.said.empty()) << said;

  // Nothing drawable among them: nothing changes but the message.
  App().boxes.clear();
  CStringArray none;
  none.Add(kCases[0].path.c_str());
  page.AddImages(none);
  EXPECT_EQ(Rows(page.m_list), std::vector<std::string>{good});
  EXPECT_EQ(App().boxes.size(), 1u);
  page.DestroyWindow();
}

// The chosen picture is the project's: a page made again (the project reopened) selects it and
// hands it to the engine, where it had shown the first.
TEST_F(DiscMenuPages, TheChosenBackgroundComesBackWithTheProject) {
  CStringArray three;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) three.Add(Picture(name).c_str());
  {
    CMenuBackgroundPage page;
    ASSERT_TRUE(page.Create(IDD_MENU_BACKGROUND, Host()));
    page.AddImages(three);
    page.m_list.SetCurSel(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BACKGROUND_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_list.GetSafeHwnd()));
    EXPECT_EQ(GetProject()->GetMenuImageIndex(), 1);
    page.DestroyWindow();
  }
  const std::string saved = folder.Path() + "/chosen.r7m";
  ASSERT_TRUE(GetProject()->SaveToFile(saved.c_str()));
  EXPECT_NE(pictavo::test::ReadWholeFile(saved).find("b.jpg\" chosen=\"1\""), std::string::npos)
      << pictavo::test::ReadWholeFile(saved);
  g_dvdMenu.SetGroupImageKeyIndex(0);
  GetProject()->NewProject();
  int missing = 0;
  CStringArray missingFiles;
  ASSERT_TRUE(GetProject()->OpenFromFile(saved.c_str(), missing, missingFiles, 0, -1));
  CMenuBackgroundPage page;
  ASSERT_TRUE(page.Create(IDD_MENU_BACKGROUND, Host()));
  EXPECT_EQ(page.m_list.GetCurSel(), 1);
  EXPECT_EQ(g_dvdMenu.GetGroupImageKeyIndex(), 1);
  page.DestroyWindow();
}

// The disc workers encode the menu music with each page's length: fixed, or the music's own.
TEST_F(DiscMenuPages, ContentCarriesTheMusicAndThePageLength) {
  const std::string three = folder.Path() + "/three.mp3", two = folder.Path() + "/two.wav";
  ASSERT_TRUE(pictavo::test::Run(
      {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=3:sample_rate=44100", three}));
  ASSERT_TRUE(pictavo::test::Run(
      {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=2:sample_rate=44100", two}));
  CStringArray& music = *GetProject()->GetDiscMenuBackgroundMusic();
  music.Add(three.c_str());
  music.Add(two.c_str());
  struct Case {
    int fixed, seconds;
    int pageSeconds;
    std::vector<int> probed;
  };
  const Case cases[] = {
      {1, 45, 45, {}}, {0, 45, 0, {3, 2}}, {1, 0, 0, {3, 2}},  // no seconds to fix: as long as the music
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << ", " << c.seconds << " s");
    _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
    options.bMenuDurationFixed = c.fixed;
    options.nMenuDurationSeconds = c.seconds;
    const pictavo::menu::MenuContent shown = pictavo::disc::MenuContentOf(*GetProject());
    EXPECT_EQ(shown.music, (std::vector<std::string>{three, two}));
    EXPECT_EQ(shown.pageSeconds, c.pageSeconds);
    EXPECT_TRUE(shown.musicSeconds.empty());  // the page's content probes nothing
    const pictavo::menu::MenuContent encoded = pictavo::disc::MenuContentForEncoding(*GetProject());
    EXPECT_EQ(encoded.music, shown.music);
    EXPECT_EQ(encoded.pageSeconds, c.pageSeconds);
    EXPECT_EQ(encoded.musicSeconds, c.probed);
  }
}

// An album whose cover is a PNG with see-through parts (magenta stored under them): the picture
// the disc menus are drawn with shows the album's background there, never the magenta, also after
// the thumbnail cache dropped the decoded cover and it was decoded again from what the slide keeps.
TEST_F(DiscMenuPages, ACoverWithSeeThroughPartsShowsTheBackgroundOnTheMenu) {
  const std::string cover = folder.Path() + "/logo.png";
  ASSERT_TRUE(pictavo::test::WriteSeeThroughPng(cover, pictavo::test::SeeThrough::kDiscOnNothing, 320, 240));
  CDVDAlbumImage* album = GetProject()->AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Logos");
  GetProject()->AddAlbum(album);
  auto* slide = new CDVDImage(album);
  slide->Put_strPathName(cover.c_str());
  album->AddDVDImage(slide);
  ASSERT_TRUE(slide->UpdateThumbnail());
  GetProject()->GetOptionsData()->bShowAlbumThumbnail = TRUE;
  const auto magenta = [](uint32_t p) {
    return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) > 200;
  };
  for (const bool pushedOut : {false, true}) {
    if (pushedOut) pictavo::data::ThumbnailCache::Instance().Forget(slide);  // as thousands of others do
    const pictavo::menu::MenuContent content = pictavo::disc::MenuContentForEncoding(*GetProject());
    ASSERT_EQ(content.albums.size(), 1u);
    const pictavo::menu::AlbumPicture& picture = content.albums[0].picture;
    ASSERT_FALSE(picture.Empty()) << pushedOut;
    int magentaPixels = 0, whitePixels = 0;
    for (const uint32_t p : picture.pixels) {
      magentaPixels += magenta(p) ? 1 : 0;
      whitePixels += (p & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    }
    EXPECT_EQ(magentaPixels, 0) << (pushedOut ? "decoded again" : "as made");
    EXPECT_GT(whitePixels, 0) << "the disc shows";
    const uint32_t corner = picture.pixels[static_cast<size_t>(picture.width) * 2 + picture.width / 2];
    const COLORREF background = slide->Get_clrAlbumBG();
    EXPECT_EQ(corner & 0xFFFFFF, static_cast<uint32_t>(GetRValue(background)) << 16 |
                                     static_cast<uint32_t>(GetGValue(background)) << 8 |
                                     GetBValue(background))
        << (pushedOut ? "decoded again" : "as made");
  }
}

TEST_F(DiscMenuPages, MusicAcceptsBySizeAndKeepsTheList) {
  CMenuMusicPage page;
  ASSERT_TRUE(page.Create(IDD_MENU_MUSIC, Host()));
  const std::string smallWav = File("small.wav", 300000);
  const std::string mp3 = File("tiny.mp3", 31000);
  const std::string bigWav = File("big.wav", 307201);

  // A ripped file arrives with the size test only.
  // The answer tells the import dialog whether the file was taken (1) or refused (0).
  const auto announce = [&](const std::string& path) {
    char* block = new char[260];
    std::strncpy(block, path.c_str(), 259);
    block[259] = '\0';
    return page.SendMessage(WM_ADD_MUSIC_FILE, reinterpret_cast<WPARAM>(block), 0);
  };
  {
    ModalSteps box("Invalid File", {[](HWND d) {
                     Press(d, IDOK);
                     return true;
                   }});
    EXPECT_EQ(announce(smallWav), 0);
    EXPECT_TRUE(box.Finished()) << "no message box for a 300,000-byte WAV";
  }
  EXPECT_EQ(page.m_list.GetCount(), 0);
  EXPECT_EQ(announce(mp3), 1);
  EXPECT_EQ(announce(bigWav), 1);
  // The list shows the file names; the project and the settings keep the paths.
  EXPECT_EQ(Rows(page.m_list), (std::vector<std::string>{"tiny.mp3", "big.wav"}));
  EXPECT_EQ(Strings(*GetProject()->GetDiscMenuBackgroundMusic()), (std::vector<std::string>{mp3, bigWav}));
  EXPECT_EQ(Strings(GetAppSettings()->General.MenuBkMusic), (std::vector<std::string>{mp3, bigWav}));
  EXPECT_EQ(page.m_list.GetCurSel(), 1);
  EXPECT_TRUE(page.GetDlgItem(IDC_MUSIC_PLAY)->IsWindowEnabled());

  page.DeleteSelected();
  EXPECT_EQ(Rows(page.m_list), std::vector<std::string>{"tiny.mp3"});
  EXPECT_EQ(page.m_list.GetCurSel(), 0);
  page.DeleteSelected();
  EXPECT_EQ(page.m_list.GetCount(), 0);
  EXPECT_FALSE(page.GetDlgItem(IDC_MENU_DELETE)->IsWindowEnabled());
  EXPECT_FALSE(page.GetDlgItem(IDC_MUSIC_PLAY)->IsWindowEnabled());
  EXPECT_EQ(GetAppSettings()->General.MenuBkMusic.GetSize(), 0);
  page.DestroyWindow();
}

TEST_F(DiscMenuPages, NavigatorShowsStoredActions) {
  struct Case {
    int stored;
    int entry;
  } cases[] = {{5, 1}, {-1, -1}, {2, 2}};
  for (const Case& c : cases) {
    GetProject()->GetOptionsData()->nPlaybackMode = c.stored;
    CDiscMenuNavigator page;
    ASSERT_TRUE(page.Create(IDD_MENU_NAVIGATOR, Host()));
    EXPECT_EQ(page.m_comboAction.GetCurSel(), c.entry) << "stored " << c.stored;
    page.DestroyWindow();
  }

  GetProject()->GetOptionsData()->nPlaybackMode = 1;
  GetProject()->GetOptionsData()->bUseDVDMenu = 1;
  GetProject()->GetOptionsData()->bPlaySlideshowAfterMenu = 1;
  GetProject()->Put_bDirty(FALSE);
  CDiscMenuNavigator page;
  ASSERT_TRUE(page.Create(IDD_MENU_NAVIGATOR, Host()));
  // The entry already stored: the project stays clean.
  page.m_comboAction.SetCurSel(1);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAV_ACTION, CBN_SELCHANGE), 0);
  EXPECT_FALSE(GetProject()->Get_bDirty());
  // "Use DVD Menu" off: the list and the slideshow box go grey, their values stay.
  page.CheckDlgButton(IDC_NAV_USE_MENU, BST_UNCHECKED);
  Press(page.GetSafeHwnd(), IDC_NAV_USE_MENU);
  EXPECT_EQ(GetProject()->GetOptionsData()->bUseDVDMenu, 0);
  EXPECT_TRUE(GetProject()->Get_bDirty());
  EXPECT_FALSE(page.m_comboAction.IsWindowEnabled());
  EXPECT_FALSE(page.GetDlgItem(IDC_NAV_SLIDESHOW_AFTER_MENU)->IsWindowEnabled());
  EXPECT_EQ(GetProject()->GetOptionsData()->nPlaybackMode, 1);
  EXPECT_EQ(GetProject()->GetOptionsData()->bPlaySlideshowAfterMenu, 1);
  page.DestroyWindow();
}

TEST_F(DiscMenuPages, FontPageStylesTwoTextsAndKeepsTheirWords) {
  LayOutMenu(2);
  CDVDProject* project = GetProject();
  CPtrList selection;
  for (CMenuAlbumText* text : Objects<CMenuAlbumText>(RUNTIME_CLASS(CMenuAlbumText))) selection.AddTail(text);
  ASSERT_EQ(selection.GetCount(), 2);

  CMenuFontPage page;
  ASSERT_TRUE(page.Create(IDD_MENU_FONT, Host()));
  page.SetEditView(nullptr, &selection);
  page.RefreshFromSelection();
  EXPECT_FALSE(page.GetDlgItem(IDC_FONT_TEXT)->IsWindowEnabled()) << "two texts: no text edit";
  EXPECT_TRUE(page.GetDlgItem(IDC_FONT_SIZE)->IsWindowEnabled());

  page.m_btnColor.m_crColor = RGB(200, 10, 10);
  page.SetDlgItemInt(IDC_FONT_SIZE, 30, FALSE);  // applied at once (EN_CHANGE)
  page.CheckDlgButton(IDC_FONT_SHADOW, BST_UNCHECKED);
  Press(page.GetSafeHwnd(), IDC_FONT_SHADOW);
  EXPECT_FALSE(page.GetDlgItem(IDC_FONT_SHADOW_SIZE)->IsWindowEnabled());

  const char* names[] = {"Album 1", "Album 2"};
  int i = 0;
  for (POSITION pos = selection.GetHeadPosition(); pos != nullptr; ++i) {
    auto* text = static_cast<CMenuAlbumText*>(selection.GetNext(pos));
    EXPECT_STREQ(text->GetText().GetString(), names[i]);
    EXPECT_EQ(text->GetFontSize(), 30);
    EXPECT_EQ(text->GetFontColor(), RGB(200, 10, 10));
    EXPECT_FALSE(text->HasShadow());
    const _DiscMenuFont& record = project->GetAlbum(text->GetAlbumIndex())->GetAlbumMenuFont();
    EXPECT_EQ(record.bUserDefined, 1);
    EXPECT_EQ(record.nFontSize, 30);
    EXPECT_EQ(record.clrFont, RGB(200, 10, 10));
    EXPECT_EQ(record.bShadow, FALSE);
    EXPECT_GT(record.nShadowSize, 0) << "shadow off keeps its size";
    // The project keeps the place in menu units, whatever the screen's shape.
    EXPECT_EQ(record.x, text->GetDesignRect().left);
  }
  EXPECT_EQ(project->GetTitleFont().bUserDefined, 0) << "the title was not selected";
  page.DestroyWindow();
}

// A menu text's face is kept through edits that do not touch it, even when this machine lacks it;
// a face that only begins like an installed one is no match for it.
TEST_F(DiscMenuPages, FontPageKeepsTheTextsFaceUntilTheUserPicksAnother) {
  LayOutMenu(1);
  CMenuAlbumText* text = Objects<CMenuAlbumText>(RUNTIME_CLASS(CMenuAlbumText)).front();
  CPtrList selection;
  selection.AddTail(text);
  CMenuFontPage page;
  ASSERT_TRUE(page.Create(IDD_MENU_FONT, Host()));
  page.SetEditView(nullptr, &selection);
  for (const char* face : {"Missing Face Pictavo", "DejaVu", "DejaVu Sans Mono"}) {
    text->SetFont(face, 24, RGB(255, 255, 255));
    page.RefreshFromSelection();
    CString shown;
    page.m_comboFace.GetLBText(page.m_comboFace.GetCurSel(), shown);
    if (page.m_comboFace.IsMissingFaceEntry(page.m_comboFace.GetCurSel()))
      EXPECT_STREQ(shown.GetString(), (std::string(face) + " (not installed)").c_str());
    else
      EXPECT_STREQ(shown.GetString(), face);
    page.SetDlgItemInt(IDC_FONT_SIZE, 31, FALSE);  // applied at once (EN_CHANGE)
    EXPECT_EQ(text->GetFontSize(), 31) << face;
    EXPECT_STREQ(text->GetFontFaceName().GetString(), face) << "a size change keeps the face";
    EXPECT_STREQ(GetProject()->GetAlbum(0)->GetAlbumMenuFont().szFaceName, face);
  }
  // The user's pick is written.
  const int serif = page.m_comboFace.FindStringExact(-1, "DejaVu Serif");
  ASSERT_GE(serif, 0);
  page.m_comboFace.SetCurSel(serif);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FONT_FACE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(page.m_comboFace.GetSafeHwnd()));
  EXPECT_STREQ(text->GetFontFaceName().GetString(), "DejaVu Serif");
  page.DestroyWindow();
}

// On a view twice the menu's size a pixel is half a menu unit: a slow drag, one pixel at a time,
// still moves the text by the whole distance dragged.
TEST_F(DiscMenuPages, EditViewLargerThanTheMenuFollowsASlowDrag) {
  namespace rules = pictavo::disc::menu_rules;
  LayOutMenu(1);
  CDVDMenuEditView view;
  ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 1536, 1152), Host(), 1132));
  CMenuTitleText* title = Objects<CMenuTitleText>(RUNTIME_CLASS(CMenuTitleText)).at(0);
  const CPoint titleAt = title->GetTextPosition();
  CPoint at = rules::CanvasToClient(title->GetTextRect(), 1536, 1152).CenterPoint();
  view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
  for (const CPoint step :
       {CPoint(1, 0), CPoint(1, 0), CPoint(1, 0), CPoint(1, 0), CPoint(1, 0), CPoint(1, 0), CPoint(0, 1),
        CPoint(0, 1), CPoint(0, 1), CPoint(0, 1), CPoint(1, 1), CPoint(1, 1)}) {
    at += step;
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }
  view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(title->GetTextPosition(), titleAt + CPoint(4, 3)) << "dragged 8 x 6 pixels";
  view.DestroyWindow();
}

TEST_F(DiscMenuPages, EditViewPicksDragsAndTurnsPages) {
  namespace rules = pictavo::disc::menu_rules;
  LayOutMenu(7);
  CDVDMenuEditView view;
  ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 384, 288), Host(), 1132));
  const auto centre = [](const CRect& canvas) {
    return rules::CanvasToClient(canvas, 384, 288).CenterPoint();
  };
  const auto click = [&](UINT message, CPoint at, UINT keys = 0) {
    view.SendMessage(message, keys, MAKELPARAM(at.x, at.y));
  };

  CMenuTitleText* title = Objects<CMenuTitleText>(RUNTIME_CLASS(CMenuTitleText)).at(0);
  const CPoint titleAt = title->GetTextPosition();
  const CPoint press = centre(title->GetTextRect());
  click(WM_LBUTTONDOWN, press);
  EXPECT_EQ(view.GetSelection().GetCount(), 1);
  EXPECT_EQ(g_textsSelected, 1);
  // Half the menu's width: 2 menu units per pixel.
  click(WM_MOUSEMOVE, press + CPoint(5, 3), MK_LBUTTON);
  EXPECT_EQ(title->GetTextPosition(), titleAt + CPoint(10, 6));
  const _DiscMenuFont& record = GetProject()->GetTitleFont();
  EXPECT_EQ(record.bUserDefined, 1);
  EXPECT_EQ(CPoint(record.x, record.y), title->GetDesignRect().TopLeft());
  EXPECT_GT(record.nFontSize, 0) << "the template's look is kept";
  EXPECT_TRUE(GetProject()->IsMenuEncodeDirty());
  click(WM_LBUTTONUP, press + CPoint(5, 3));
  EXPECT_FALSE(view.IsDragging());

  // Ctrl adds an album name, and Ctrl on it again takes it out while the drag still starts.
  CMenuAlbumText* album = Objects<CMenuAlbumText>(RUNTIME_CLASS(CMenuAlbumText)).at(1);
  const CPoint albumPoint = centre(album->GetTextRect());
  click(WM_LBUTTONDOWN, albumPoint, MK_CONTROL);
  click(WM_LBUTTONUP, albumPoint);
  EXPECT_EQ(view.GetSelection().GetCount(), 2);
  click(WM_LBUTTONDOWN, albumPoint, MK_CONTROL);
  EXPECT_EQ(view.GetSelection().GetCount(), 1);
  EXPECT_TRUE(view.IsDragging());
  click(WM_LBUTTONUP, albumPoint);
  // A click without a move stores nothing.
  EXPECT_EQ(GetProject()->GetAlbum(1)->GetAlbumMenuFont().bUserDefined, 0);

  // The page buttons: next (1), then previous (0).
  ASSERT_EQ(g_dvdMenu.GetPageCount(), 2);
  const struct { int id, page; } turns[] = {{1, 1}, {0, 0}};
  for (const auto& turn : turns) {
    CMenuButton* button = nullptr;
    for (CMenuButton* candidate : Objects<CMenuButton>(RUNTIME_CLASS(CMenuButton)))
      if (candidate->GetButtonID() == turn.id) button = candidate;
    ASSERT_NE(button, nullptr) << "button " << turn.id;
    const CPoint at = centre(button->GetRect());
    click(WM_LBUTTONDOWN, at);
    EXPECT_EQ(view.GetSelection().GetCount(), 0);
    click(WM_LBUTTONUP, at);
    EXPECT_EQ(g_dvdMenu.GetCurrentPage(), turn.page) << "button " << turn.id;
  }
  view.DestroyWindow();
}

}  // namespace
