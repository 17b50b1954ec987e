// The authoring description written from the project: its albums as titles, its menu pages in
// the temporary folder, and what each title's end does.
#include "modules/data/DVDAuthorXML.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/xml/XMLParse.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "tests/support/ScratchDir.h"

namespace {

using pictavo::data::DvdAuthorLayout;
using pictavo::data::TitleEndCommand;

// Titles and menu pages count from 1, albums from 0. With a menu, mode 0 returns to the album's
// own button: album 3 at two a page is on page 3 / 2 + 1 = 2, second button, so g1 is 2 * 1024 =
// 2048. Mode 1 plays on and ends at the first menu, mode 2 plays round in a circle, mode 3 repeats
// the title, and the unknown modes 7 and -1 act as 0. Without a menu the albums go round whatever
// the mode: mode 3 sends album 4 to title 1, not back to title 5.
TEST(DvdTitleEnd, EachPlaybackModeLeadsWhereTheNavigationPageSays) {
  struct Case {
    bool menu;
    int mode;
    int album;
    const char* command;
  };
  const Case cases[] = {
      {true, 0, 0, "g1 = 1024; call vmgm menu 1;"},
      {true, 0, 1, "g1 = 2048; call vmgm menu 1;"},
      {true, 0, 3, "g1 = 2048; call vmgm menu 2;"},
      {true, 0, 4, "g1 = 1024; call vmgm menu 3;"},
      {true, 1, 1, "jump title 3;"},
      {true, 1, 4, "g1 = 1024; call vmgm menu 1;"},
      {true, 2, 3, "jump title 5;"},
      {true, 2, 4, "jump title 1;"},
      {true, 3, 2, "jump title 3;"},
      {true, 7, 3, "g1 = 2048; call vmgm menu 2;"},
      {true, -1, 0, "g1 = 1024; call vmgm menu 1;"},
      {false, 0, 1, "jump title 3;"},
      {false, 3, 4, "jump title 1;"},
  };
  for (const Case& c : cases) {
    DvdAuthorLayout layout;
    layout.albumFiles = {"a", "b", "c", "d", "e"};
    layout.albumsPerPage = 2;
    // An empty list of menu files is what tells the layout that there is no menu; five albums at
    // two a page need these three.
    if (c.menu) layout.menuFiles = {"m0", "m1", "m2"};
    layout.playbackMode = c.mode;
    EXPECT_EQ(TitleEndCommand(layout, c.album), c.command)
        << c.menu << " mode " << c.mode << " album " << c.album;
  }
}

TEST(DvdAuthorText, RefusesWhatCannotBeAuthored) {
  DvdAuthorLayout none;
  // Clears what an earlier call may have left, so that the code checked below must come from this
  // refusal.
  SetLastError(0);
  EXPECT_EQ(pictavo::data::DvdAuthorXmlText(none), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  DvdAuthorLayout pagesMissing;
  pagesMissing.albumFiles = {"a", "b", "c"};
  pagesMissing.albumsPerPage = 2;
  pagesMissing.menuFiles = {"m0"};  // three albums need two pages
  EXPECT_EQ(pictavo::data::DvdAuthorXmlText(pagesMissing), "");
}

// Every test starts from an emptied shared project whose temporary files go to a scratch folder.
// Text and Attribute parse the written file anew on each call, so they show what is on disk after
// the latest write.
class ProjectAuthoring : public ::testing::Test {
 protected:
  void SetUp() override {
    m_project = GetProject();
    m_project->NewProject();
    m_project->Put_strTempFilePathBase(m_dir.Path().c_str());
    m_project->ResetTempFilePath();
  }
  void TearDown() override { m_project->NewProject(); }
  std::string Text(const CString& path, const char* xpath) {
    CXMLParse parse;
    EXPECT_TRUE(parse.InitXMLParse(path));
    CString text;
    parse.GetElementText(xpath, text);
    return text.GetString();
  }
  std::string Attribute(const CString& path, const char* xpath, const char* name) {
    CXMLParse parse;
    EXPECT_TRUE(parse.InitXMLParse(path));
    CString text;
    // The result of the lookup is not checked, so an absent attribute and an empty one both read
    // as an empty string; the checks against "" below cannot tell them apart.
    parse.GetElementAttribute(xpath, name, text);
    return text.GetString();
  }

  pictavo::test::ScratchDir m_dir;
  CDVDProject* m_project = nullptr;
};

TEST_F(ProjectAuthoring, AlbumsBecomeTitlesAndMenuPagesComeFromTheTemporaryFolder) {
  for (int i = 0; i < 2; ++i) m_project->AddAlbum(m_project->AllocImageAlbum(nullptr));
  m_project->AddAlbum(m_project->AllocMovieAlbum(nullptr));
  _PROJECT_OPTIONS_DATA* options = m_project->GetOptionsData();
  options->bUseDVDMenu = 1;
  options->nTVSystem = 1;
  options->bPlaySlideshowAfterMenu = 0;
  options->nAspectCorrection = 2;
  CDVDAuthorXML author;
  // Three albums at two a page make two menu pages: the first holds albums 1 and 2, the second
  // only album 3.
  author.SetMenuAlbumButtonCount(2);
  const CString path = CString(m_dir.Path().c_str()) + "/dvd.xml";
  ASSERT_TRUE(author.WriteDVDAuthorXMLFile(path, 1));

  const std::string temp = m_project->Get_strTempFilePath().GetString();
  for (int i = 0; i < 3; ++i) {
    // XPath positions start at 1, so album i is pgc[i + 1].
    const std::string title = "//titles/pgc[" + std::to_string(i + 1) + "]";
    EXPECT_EQ(Attribute(path, (title + "/vob").c_str(), "file"),
              std::string(m_project->GetAlbum(i)->Get_strEncodeFileAllName().GetString()) + ".mpg");
    // The ends follow the pattern of mode 1 in the table above: titles 1 and 2 lead to the next
    // one, and title 3 goes to the first menu with its first button lit.
    EXPECT_EQ(Text(path, (title + "/post").c_str()), i < 2 ? "jump title " + std::to_string(i + 2) + ";"
                                                           : std::string("g1 = 1024; call vmgm menu 1;"));
  }
  EXPECT_EQ(Attribute(path, "//vmgm/menus/video", "format"), "pal");
  // A 16:9 project's titles may be letterboxed on a 4:3 set, never panned and scanned.
  EXPECT_EQ(Attribute(path, "//titles/video", "widescreen"), "nopanscan");
  EXPECT_EQ(Attribute(path, "//vmgm/menus/pgc[1]/vob", "file"), temp + "dvdmenu_00.mpg");
  EXPECT_EQ(Attribute(path, "//vmgm/menus/pgc[2]/vob", "file"), temp + "dvdmenu_01.mpg");
  // Two pages: neither has the page button that led there, so each lights its first album.
  EXPECT_EQ(Text(path, "//vmgm/menus/pgc[1]/button[@name=\"next\"]"), "g1 = 1024; jump menu 2;");
  // Buttons are numbered anew on each page, so button 1 of page 2 is the third album: one full
  // page of two before it, plus one.
  EXPECT_EQ(Text(path, "//vmgm/menus/pgc[2]/button[@name=\"1\"]"), "jump title 3;");
  EXPECT_EQ(Text(path, "//vmgm/menus/pgc[2]/button[@name=\"prev\"]"), "g1 = 1024; jump menu 1;");
  // The page jumps back to its own start when it ends, so the menu stays up until a button is
  // chosen.
  EXPECT_EQ(Text(path, "//vmgm/menus/pgc[1]/post"), "jump cell 1;");

  // Without the menu: first play starts album 1, and the albums play in a circle.
  options->bUseDVDMenu = 0;
  // The same author and path are used again, so the checks below also need the earlier file to
  // have been replaced.
  options->nTVSystem = 0;
  options->nAspectCorrection = 1;
  ASSERT_TRUE(author.WriteDVDAuthorXMLFile(path, 0));
  EXPECT_EQ(Text(path, "//vmgm/fpc"), "jump title 1;");
  EXPECT_EQ(Attribute(path, "//vmgm/menus/pgc/vob", "file"), "");
  EXPECT_EQ(Attribute(path, "//titles/video", "format"), "ntsc");
  EXPECT_EQ(Attribute(path, "//titles/video", "widescreen"), "");
  EXPECT_EQ(Text(path, "//titles/pgc[3]/post"), "jump title 1;");
}

TEST_F(ProjectAuthoring, NothingToAuthorOrNoPlaceToWriteFails) {
  // The file exists beforehand, so its unchanged text shows that a refused project is turned down
  // before the output is opened for writing.
  const std::string path = m_dir.Write("dvd.xml", "earlier");
  CDVDAuthorXML author;
  EXPECT_FALSE(author.WriteDVDAuthorXMLFile(path.c_str(), 1));  // no albums
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(pictavo::test::ReadWholeFile(path), "earlier");
  // With an album present, the missing folder is the one reason left for the failure.
  m_project->AddAlbum(m_project->AllocImageAlbum(nullptr));
  EXPECT_FALSE(author.WriteDVDAuthorXMLFile((m_dir / "no-such-folder/dvd.xml").c_str(), 1));
}

}  // namespace
