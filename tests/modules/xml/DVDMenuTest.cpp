/*
 * Checks CDVDMenu's layout side: how a template and a list of albums become pages of title,
 * thumbnail, text and button objects, and how those objects react to edits and screen changes.
 * Data goes in through a template file, a screen size and a MenuContent; ParseMenu then lays out a
 * page, and the tests read it back through the page getters and the object list. The order
 * matters: without a template ParseMenu fails, and new content shows only after another layout.
 * Most expected numbers rest on the basic template, with six albums a page, designed on 768 x 576.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "modules/xml/DVDMenu.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "tests/modules/xml/MenuFixtures.h"

namespace {

using menutest::Albums;
using menutest::ObjectsOf;

// Holds a menu with the basic template loaded but nothing laid out yet. Googletest builds a new
// fixture for each test, so no page, content or status carries over from one test to the next.
class BasicMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_menu.SetTemplateXMLFile((menutest::TemplateFolder() + "/19basic.xml").c_str()))
        << m_menu.GetTemplateError().GetString();
    // At the design's own size, template units and screen pixels are the same on a 4:3 page, so
    // tests can compare rectangles with plain design numbers.
    m_menu.SetTVScreenSize(768, 576, FALSE);
  }
  // Lays out page 0 of the given content. The status is reset first because a non-zero one makes
  // ParseMenu fail, as StatusStopsLayout shows.
  void Show(const pictavo::menu::MenuContent& content) {
    m_menu.SetMenuContent(content);
    m_menu.SetStatus(0);
    ASSERT_TRUE(m_menu.ParseMenu(0));
  }
  CDVDMenu m_menu;
};

TEST(DVDMenuShipped, PageCountsFollowTheAlbumEntries) {
  for (const char* name : menutest::kShippedTemplates) {
    CDVDMenu menu;
    ASSERT_TRUE(menu.SetTemplateXMLFile((menutest::TemplateFolder() + "/" + name).c_str())) << name;
    // The capacity comes from the template alone, so it can be read before there is any content.
    const int perPage = menu.GetMaxAlbumCountPerPage();
    struct Case {
      int albums, pages;
    };
    // The cases stand on both sides of each page boundary. With six a page they are 0, 1, 6, 7, 18
    // and 19 albums, giving 1, 1, 1, 2, 3 and 4 pages; a menu without albums still has one page.
    const Case cases[] = {{0, 1},           {1, 1},           {perPage, 1},
                          {perPage + 1, 2}, {3 * perPage, 3}, {3 * perPage + 1, 4}};
    for (const auto& c : cases) {
      menu.SetMenuContent(Albums(c.albums));
      ASSERT_TRUE(menu.ParseMenu(0));
      EXPECT_EQ(menu.GetPageCount(), c.pages) << name << " with " << c.albums;
    }
  }
}

TEST_F(BasicMenu, PageDataAndButtonsOnEachPage) {
  const int perPage = m_menu.GetMaxAlbumCountPerPage();
  // The table below is written for six a page, so another capacity must stop the test here.
  ASSERT_EQ(perPage, 6);
  Show(Albums(2 * perPage + 2));  // pages of 6, 6 and 2
  struct Case {
    int page, albums, previous, next;
  };
  const Case cases[] = {{0, 6, 0, 1}, {1, 6, 1, 1}, {2, 2, 1, 0}};
  for (const auto& c : cases) {
    // Changing the page also lays it out, with no ParseMenu in between. The object lists are
    // therefore fetched again inside the loop.
    ASSERT_TRUE(m_menu.SetCurrentPage(c.page));
    EXPECT_EQ(m_menu.GetCurrentPage(), c.page);
    // None of the expected values is -1, so an output that was left unwritten fails the
    // comparison.
    int albums = -1, previous = -1, next = -1;
    m_menu.GetCurrentPageData(albums, previous, next);
    EXPECT_EQ(albums, c.albums) << c.page;
    EXPECT_EQ(previous, c.previous) << c.page;
    EXPECT_EQ(next, c.next) << c.page;

    std::vector<int> ids;
    for (const CMenuButton* button : ObjectsOf<CMenuButton>(m_menu)) ids.push_back(button->GetButtonID());
    std::vector<int> expected;
    if (c.previous) expected.push_back(CMenuButton::kPreviousPage);
    if (c.next) expected.push_back(CMenuButton::kNextPage);
    // Comparing whole lists catches a missing or surplus button as well as a wrong order: previous
    // always comes before next.
    EXPECT_EQ(ids, expected) << c.page;

    const auto texts = ObjectsOf<CMenuAlbumText>(m_menu);
    const auto thumbnails = ObjectsOf<CMenuThumbnail>(m_menu);
    ASSERT_EQ(texts.size(), static_cast<size_t>(c.albums));
    ASSERT_EQ(thumbnails.size(), static_cast<size_t>(c.albums));
    for (int k = 0; k < c.albums; ++k) {
      // Indexes count through the whole menu, not from the page's start: on page 1 the entry k = 2
      // has index 8 and reads "Album 9".
      EXPECT_EQ(texts[k]->GetAlbumIndex(), c.page * perPage + k);
      EXPECT_EQ(thumbnails[k]->GetIndex(), c.page * perPage + k);
      EXPECT_EQ(texts[k]->GetText(), CString(("Album " + std::to_string(c.page * perPage + k + 1)).c_str()));
    }
  }
  // Valid pages are 0 to 2. A refused page number must leave the current page alone, here the 2
  // set by the loop's last round.
  EXPECT_FALSE(m_menu.SetCurrentPage(3));
  EXPECT_FALSE(m_menu.ParsePage(-1));
  EXPECT_EQ(m_menu.GetCurrentPage(), 2);
}

TEST_F(BasicMenu, ObjectsComeInAFixedOrder) {
  // Seven albums make two pages, so the first has a page number and a next-page button but no
  // previous-page one.
  Show(Albums(7));
  std::vector<std::string> kinds;
  for (POSITION pos = m_menu.GetObjectPtrList()->GetHeadPosition(); pos;)
    kinds.push_back(m_menu.GetObjectPtrList()->GetNext(pos)->GetRuntimeClass()->m_lpszClassName);
  std::vector<std::string> expected = {"CMenuTitleText"};
  for (int k = 0; k < 6; ++k)
    expected.insert(expected.end(), {"CMenuThumbnail", "CMenuAlbumText", "CMenuText"});
  expected.insert(expected.end(), {"CMenuText", "CMenuButton"});  // "1 / 2", next page
  EXPECT_EQ(kinds, expected);
  const auto title = ObjectsOf<CMenuTitleText>(m_menu);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]->GetText(), "Our Year");
  EXPECT_TRUE(title[0]->IsKindOf(RUNTIME_CLASS(CMenuText)));
  EXPECT_FALSE(title[0]->IsKindOf(RUNTIME_CLASS(CMenuAlbumText)));
}

TEST_F(BasicMenu, VisibilityChoicesRemoveTheirObjects) {
  struct Case {
    bool pictavo::menu::MenuContent::*flag;
    const char* className;
  };
  const Case cases[] = {
      {&pictavo::menu::MenuContent::showTitle, "CMenuTitleText"},
      {&pictavo::menu::MenuContent::showAlbumTitles, "CMenuAlbumText"},
      {&pictavo::menu::MenuContent::showThumbnails, "CMenuThumbnail"},
      {&pictavo::menu::MenuContent::showAlbumIndex, "CMenuText"},  // the numbers
      {&pictavo::menu::MenuContent::showPageIndex, "CMenuText"},
  };
  // Compares the exact class name, so titles and album texts, though derived from CMenuText, are
  // not counted as plain texts.
  const auto count = [this](const char* className) {
    int n = 0;
    for (POSITION pos = m_menu.GetObjectPtrList()->GetHeadPosition(); pos;)
      n += std::string(m_menu.GetObjectPtrList()->GetNext(pos)->GetRuntimeClass()->m_lpszClassName) ==
           className;
    return n;
  };
  // Nine albums fill the first page and start a second, which is needed for a page number to
  // appear at all.
  Show(Albums(9));
  const int plainTexts = count("CMenuText");
  EXPECT_EQ(plainTexts, 7);  // six numbers and the page number
  for (const auto& c : cases) {
    auto content = Albums(9);
    content.*c.flag = false;
    Show(content);
    // Album numbers and the page number share the class CMenuText, so hiding one kind leaves the
    // other: 6 numbers without the page index, 1 page number without the album index. The other
    // flags empty their class.
    const int expected = std::string(c.className) == "CMenuText"
                             ? (c.flag == &pictavo::menu::MenuContent::showPageIndex ? 6 : 1)
                             : 0;
    EXPECT_EQ(count(c.className), expected) << c.className;
  }
  // A single page has no page number.
  Show(Albums(3));
  EXPECT_EQ(count("CMenuText"), 3);
}

TEST_F(BasicMenu, RectanglesFollowTheTvScreen) {
  Show(Albums(1));
  const CRect atDesign = ObjectsOf<CMenuThumbnail>(m_menu)[0]->GetRect();
  EXPECT_EQ(atDesign, CRect(72, 140, 200, 236));
  struct Case {
    int width, height;
  };
  const Case cases[] = {{720, 576}, {720, 480}, {704, 480}, {1536, 1152}};
  for (const auto& c : cases) {
    // The new size applies without another ParseMenu. Each axis scales by itself: at 720 wide the
    // left edge is 72 * 720 / 768 = 67.5, and the tolerance of 0.5 accepts 67 or 68.
    m_menu.SetTVScreenSize(c.width, c.height, TRUE);
    const CRect r = ObjectsOf<CMenuThumbnail>(m_menu)[0]->GetRect();
    EXPECT_NEAR(r.left, 72.0 * c.width / 768, 0.5) << c.width;
    EXPECT_NEAR(r.right, 200.0 * c.width / 768, 0.5) << c.width;
    EXPECT_NEAR(r.top, 140.0 * c.height / 576, 0.5) << c.height;
    EXPECT_NEAR(r.bottom, 236.0 * c.height / 576, 0.5) << c.height;
    const CRect text = ObjectsOf<CMenuAlbumText>(m_menu)[0]->GetTextRect();
    EXPECT_FALSE(text.IsRectEmpty());
  }
}

TEST_F(BasicMenu, TextsTakeEditsAtOnce) {
  Show(Albums(1));
  CMenuAlbumText* text = ObjectsOf<CMenuAlbumText>(m_menu)[0];
  const CRect before = text->GetTextRect();
  EXPECT_EQ(text->GetFontSize(), 24);
  EXPECT_EQ(text->GetFontFaceName(), "DejaVu Sans");
  EXPECT_TRUE(text->HasShadow());

  text->SetFont("DejaVu Serif", 36, RGB(1, 2, 3));
  EXPECT_EQ(text->GetFontFaceName(), "DejaVu Serif");
  EXPECT_EQ(text->GetFontColor(), RGB(1, 2, 3));
  EXPECT_GT(text->GetTextRect().Height(), before.Height());

  text->SetFont("", 600, RGB(4, 5, 6));  // no face chosen: the face stays; sizes are bounded
  EXPECT_EQ(text->GetFontFaceName(), "DejaVu Serif");
  EXPECT_EQ(text->GetFontSize(), 500);
  // Back to the first face and size, so that the width check further down does not run at size
  // 500.
  text->SetFont("DejaVu Sans", 24, RGB(255, 255, 255));

  text->SetShadow(FALSE);
  EXPECT_FALSE(text->HasShadow());
  // The shadow's colour and size can be set while the shadow is off; a size of 0 is raised to 1.
  text->SetShadowFont(RGB(9, 9, 9), 0);
  EXPECT_EQ(text->GetShadowColor(), RGB(9, 9, 9));
  EXPECT_EQ(text->GetShadowSize(), 1);

  // A long name is shortened to its entry's width but kept whole as the text.
  const std::string longName(200, 'W');
  text->SetText(longName.c_str());
  EXPECT_EQ(text->GetText(), CString(longName));
  EXPECT_LE(text->GetTextRect().Width(), 180);

  text->SetTextPosition(CPoint(300, 50));
  EXPECT_EQ(text->GetTextPosition(), CPoint(300, 50));
  EXPECT_EQ(text->GetTextRect().TopLeft(), CPoint(300, 50));
  text->SetFont("DejaVu Sans", 30, RGB(255, 255, 255));  // a moved text stays where it was put
  EXPECT_EQ(text->GetTextPosition(), CPoint(300, 50));
}

TEST_F(BasicMenu, UserStylesAndPositionsFromTheContentWin) {
  auto content = Albums(2);
  pictavo::menu::TextOverride user;
  user.style.face = "DejaVu Serif";
  user.style.size = 30;
  user.style.color = RGB(10, 20, 30);
  user.position = POINT{420, 60};
  content.albums[1].text = user;
  content.titleText = pictavo::menu::TextOverride{.style = user.style};  // style only: the template places it
  Show(content);
  // The first album has no override and must keep the template's face, which shows that a user
  // style stays with its own entry.
  const auto texts = ObjectsOf<CMenuAlbumText>(m_menu);
  EXPECT_EQ(texts[0]->GetFontFaceName(), "DejaVu Sans");
  EXPECT_EQ(texts[1]->GetFontFaceName(), "DejaVu Serif");
  EXPECT_EQ(texts[1]->GetFontColor(), RGB(10, 20, 30));
  EXPECT_EQ(texts[1]->GetTextPosition(), CPoint(420, 60));
  const CMenuTitleText* title = ObjectsOf<CMenuTitleText>(m_menu)[0];
  EXPECT_EQ(title->GetFontSize(), 30);
  const CRect r = title->GetTextRect();
  EXPECT_NEAR((r.left + r.right) / 2.0, 384, 2);  // still centred in the title box
}

// The menu page keeps a text's place in menu units (GetDesignRect): a text dragged on the page's
// view (768 x 576 pixels of a 4:3 or a 16:9 screen) and laid out again from the stored place
// stands where it was put, and on a 16:9 screen the 4:3 design stands in the middle.
TEST_F(BasicMenu, AMovedTextComesBackWhereItWasPutOnEveryScreenShape) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "16:9" : "4:3");
    auto content = Albums(1);
    content.wide = wide;
    Show(content);
    const CRect thumbnail = ObjectsOf<CMenuThumbnail>(m_menu)[0]->GetRect();
    EXPECT_EQ(thumbnail.left, wide ? 150 : 72);  // (1024 - 768) / 2 + 72, narrowed by 4/3
    CMenuAlbumText* text = ObjectsOf<CMenuAlbumText>(m_menu)[0];
    text->SetTextPosition(CPoint(500, 300));
    const CRect moved = text->GetTextRect();
    EXPECT_EQ(moved.TopLeft(), CPoint(500, 300));
    pictavo::menu::TextOverride stored;
    stored.style = text->Style();
    // The place must be stored in menu units: on the wide screen a pixel across covers 4/3 of a
    // unit, so a stored pixel value of 500 would land elsewhere.
    stored.position = text->GetDesignRect().TopLeft();
    content.albums[0].text = stored;
    Show(content);
    // This text comes from a fresh layout, so only the stored override can have placed it. Equal
    // rectangles mean that its size survived too, not just its corner.
    EXPECT_EQ(ObjectsOf<CMenuAlbumText>(m_menu)[0]->GetTextRect(), moved);
  }
}

TEST_F(BasicMenu, TitleFallsBackToTheTemplateSample) {
  auto content = Albums(1);
  content.title.clear();
  Show(content);
  EXPECT_EQ(ObjectsOf<CMenuTitleText>(m_menu)[0]->GetText(), "My Photo Albums");
}

TEST_F(BasicMenu, StatusStopsLayout) {
  // Show is not used here, since it would reset the status and demand success.
  m_menu.SetMenuContent(Albums(3));
  m_menu.SetStatus(1);
  EXPECT_FALSE(m_menu.ParseMenu(0));
  // Read straight after the failed call, before another call can replace the thread's last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_EQ(m_menu.GetObjectPtrList(), nullptr);
  m_menu.SetStatus(0);
  EXPECT_TRUE(m_menu.ParseMenu(0));
  EXPECT_NE(m_menu.GetObjectPtrList(), nullptr);
}

TEST_F(BasicMenu, ContentChangesApplyOnTheNextLayout) {
  Show(Albums(20));  // four pages
  ASSERT_TRUE(m_menu.SetCurrentPage(3));
  m_menu.SetMenuContent(Albums(8));  // two pages now
  // The old layout of 20 albums, four pages, stands until ProjectDataChanged lays out the 8 new
  // ones.
  EXPECT_EQ(m_menu.GetPageCount(), 4);
  m_menu.ProjectDataChanged();
  EXPECT_EQ(m_menu.GetPageCount(), 2);
  EXPECT_EQ(m_menu.GetCurrentPage(), 1);  // the last page that still exists

  // Takes effect at once and returns to page 0. Eight albums at four a page are two pages again,
  // so the capacity and the current page are what show the change.
  m_menu.ChangeTemplate((menutest::TemplateFolder() + "/64Xmas.xml").c_str());  // four per page
  EXPECT_EQ(m_menu.GetXMLFile(), CString((menutest::TemplateFolder() + "/64Xmas.xml").c_str()));
  EXPECT_EQ(m_menu.GetPageCount(), 2);
  EXPECT_EQ(m_menu.GetCurrentPage(), 0);
  EXPECT_EQ(m_menu.GetMaxAlbumCountPerPage(), 4);
}

TEST(DVDMenuEmpty, WithoutATemplateNothingIsLaidOut) {
  CDVDMenu menu;
  menu.SetMenuContent(Albums(3));
  EXPECT_FALSE(menu.ParseMenu(0));
  EXPECT_FALSE(menu.ParsePage(0));
  EXPECT_EQ(menu.GetPageCount(), 0);
  EXPECT_EQ(menu.GetMaxAlbumCountPerPage(), 0);
  EXPECT_EQ(menu.GetTotalFrame(), 0);
  EXPECT_EQ(menu.GetObjectPtrList(), nullptr);
  EXPECT_TRUE(menu.GetXMLFile().IsEmpty());
  int albums = -1, previous = -1, next = -1;
  menu.GetCurrentPageData(albums, previous, next);
  EXPECT_EQ(albums, 0);
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(next, 0);
  menutest::TestCanvas canvas(64, 48);
  EXPECT_FALSE(menu.DrawFrame(canvas.Dc(), 0, 0));
  EXPECT_EQ(menu.GetButtonMaskBitmap(0), nullptr);
  // Stopping must also work when nothing was ever drawn.
  menu.StopPlaying();
}

// The third argument of SetTVScreenSize picks 25 or 30 frames a second, so the same twelve seconds
// are 300 or 360 frames. The count needs only the template: no content is set and no page laid
// out.
TEST_F(BasicMenu, MotionLengthFollowsTheTvSystem) {
  m_menu.SetTVScreenSize(720, 576, TRUE);
  EXPECT_EQ(m_menu.GetTotalFrame(), 12 * 25);
  m_menu.SetTVScreenSize(720, 480, FALSE);
  EXPECT_EQ(m_menu.GetTotalFrame(), 12 * 30);
}

}  // namespace
