#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "modules/xml/DVDMenu.h"
#include "tests/modules/xml/MenuFixtures.h"

namespace {

using menutest::Albums;
using menutest::ObjectsOf;
using menutest::TestCanvas;

bool Near(COLORREF a, COLORREF b, int tolerance = 3) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class DrawnMenu : public ::testing::Test {
 protected:
  void Load(const char* name, int albums) {
    ASSERT_TRUE(m_menu.SetTemplateXMLFile((menutest::TemplateFolder() + "/" + name).c_str()));
    m_menu.SetTVScreenSize(768, 576, FALSE);
    m_menu.SetMenuContent(Albums(albums));
    ASSERT_TRUE(m_menu.ParseMenu(0));
  }
  CDVDMenu m_menu;
};

// 19basic: a navy gradient from #0E1E3A at the top to #2B5288 at the bottom, white frames.
TEST_F(DrawnMenu, PageShowsBackgroundFramesAndButtons) {
  ASSERT_NO_FATAL_FAILURE(Load("19basic.xml", 7));
  TestCanvas canvas(768, 576);
  ASSERT_TRUE(m_menu.Draw(canvas.Dc(), 0));
  EXPECT_TRUE(Near(canvas.At(300, 0), RGB(0x0E, 0x1E, 0x3A), 4));
  EXPECT_TRUE(Near(canvas.At(300, 575), RGB(0x2B, 0x52, 0x88), 4));
  const CRect thumbnail = ObjectsOf<CMenuThumbnail>(m_menu)[0]->GetRect();
  EXPECT_TRUE(Near(canvas.At(thumbnail.left + 1, thumbnail.CenterPoint().y), RGB(0xF4, 0xF7, 0xFB)));
  EXPECT_TRUE(Near(canvas.At(thumbnail.left + 30, thumbnail.top + 30), RGB(0x3A, 0x5F, 0x94)));
  // The next-page button's arrow is white at its centre.
  const CRect next = ObjectsOf<CMenuButton>(m_menu)[0]->GetRect();
  EXPECT_TRUE(Near(canvas.At(next.CenterPoint().x, next.CenterPoint().y), RGB(255, 255, 255), 8));
  // Some of the title's pixels are white text.
  const CRect title = ObjectsOf<CMenuTitleText>(m_menu)[0]->GetTextRect();
  int white = 0;
  for (int y = title.top; y < title.bottom; ++y)
    for (int x = title.left; x < title.right; ++x) white += canvas.At(x, y) == RGB(255, 255, 255);
  EXPECT_GT(white, 200);
}

// An album with a picture shows it inside its frame, cut to the frame's shape around the centre
// (a picture of three vertical bands, twice as wide as tall, keeps its middle band); an album
// without one keeps the placeholder.
TEST_F(DrawnMenu, AnAlbumsPictureFillsItsThumbnail) {
  ASSERT_NO_FATAL_FAILURE(Load("19basic.xml", 2));
  pictavo::menu::MenuContent content = Albums(2);
  pictavo::menu::AlbumPicture& picture = content.albums[0].picture;
  picture.width = 300;
  picture.height = 150;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels.push_back(x < 100 ? 0xFF0000u : x < 200 ? 0x00FF00u : 0x0000FFu);
  m_menu.SetMenuContent(content);
  ASSERT_TRUE(m_menu.ParseMenu(0));
  TestCanvas canvas(768, 576);
  ASSERT_TRUE(m_menu.Draw(canvas.Dc(), 0));
  const auto thumbnails = ObjectsOf<CMenuThumbnail>(m_menu);
  ASSERT_EQ(thumbnails.size(), 2u);
  const CRect first = thumbnails[0]->GetRect();
  const auto at = [&](int percent) {
    return canvas.At(first.left + first.Width() * percent / 100, first.CenterPoint().y);
  };
  // The 4:3 frame shows the picture's middle two thirds: the green band from a quarter to three
  // quarters of the frame, red and blue at its edges (a squeezed picture would be red at 30 %).
  for (int percent : {30, 50, 70}) EXPECT_TRUE(Near(at(percent), RGB(0, 255, 0), 8)) << percent;
  EXPECT_TRUE(Near(at(10), RGB(255, 0, 0), 8));
  EXPECT_TRUE(Near(at(90), RGB(0, 0, 255), 8));
  const CRect second = thumbnails[1]->GetRect();
  EXPECT_TRUE(Near(canvas.At(second.left + 30, second.top + 30), RGB(0x3A, 0x5F, 0x94)));
}

// An album's picture keeps its shape on the TV at every screen the menu is drawn for: a round disk
// in a square-pixel picture stays within 3 % of round once the screen's pixels are shown at the
// screen's aspect (4:3, or 16:9 for a wide project; a 16:9 Video-CD menu is a band of 704 x 432).
TEST_F(DrawnMenu, AlbumPicturesKeepTheirShapeOnEveryScreen) {
  struct Case {
    int width, height;
    bool wide;
  };
  const Case kCases[] = {{768, 576, false}, {720, 576, false}, {720, 480, false}, {704, 576, false},
                         {768, 576, true},  {720, 576, true},  {720, 480, true},  {704, 432, true}};
  // The album picture the program makes: 192 x 144, a red disk on white.
  pictavo::menu::MenuContent content = Albums(1);
  pictavo::menu::AlbumPicture& picture = content.albums[0].picture;
  picture.width = 192;
  picture.height = 144;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const int dx = x - 96, dy = y - 72;
      picture.pixels.push_back(dx * dx + dy * dy <= 40 * 40 ? 0xFF0000u : 0xFFFFFFu);
    }
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.wide ? " 16:9" : " 4:3"));
    content.wide = c.wide;
    ASSERT_NO_FATAL_FAILURE(Load("19basic.xml", 1));
    m_menu.SetTVScreenSize(c.width, c.height, FALSE);
    m_menu.SetMenuContent(content);
    ASSERT_TRUE(m_menu.ParseMenu(0));
    TestCanvas canvas(c.width, c.height);
    ASSERT_TRUE(m_menu.Draw(canvas.Dc(), 0));
    const CRect frame = ObjectsOf<CMenuThumbnail>(m_menu)[0]->GetRect();
    CRect red(frame.right, frame.bottom, frame.left, frame.top);
    for (int y = frame.top; y < frame.bottom; ++y)
      for (int x = frame.left; x < frame.right; ++x) {
        const COLORREF p = canvas.At(x, y);
        if (GetRValue(p) > 200 && GetGValue(p) < 80 && GetBValue(p) < 80) {
          red.left = std::min<LONG>(red.left, x);
          red.top = std::min<LONG>(red.top, y);
          red.right = std::max<LONG>(red.right, x + 1);
          red.bottom = std::max<LONG>(red.bottom, y + 1);
        }
      }
    ASSERT_GT(red.Width(), 10);
    ASSERT_GT(red.Height(), 10);
    const double pixelAspect = (c.wide ? 16.0 / 9 : 4.0 / 3) * c.height / c.width;
    const double round = red.Width() * pixelAspect / red.Height();
    EXPECT_NEAR(round, 1.0, 0.03) << red.Width() << " x " << red.Height();
  }
}

// The user's style of a text holds no weight: the template's stays (the basic template's title is
// bold), as the disc-menu page shows it.
TEST_F(DrawnMenu, AUsersTextStyleKeepsTheTemplatesWeight) {
  ASSERT_NO_FATAL_FAILURE(Load("19basic.xml", 1));
  ASSERT_TRUE(ObjectsOf<CMenuTitleText>(m_menu)[0]->Style().bold);
  pictavo::menu::MenuContent content = Albums(1);
  pictavo::menu::TextOverride user;
  user.style.face = "DejaVu Sans";
  user.style.size = 40;
  user.style.color = RGB(255, 0, 0);
  content.titleText = user;
  content.albums[0].text = user;
  m_menu.SetMenuContent(content);
  ASSERT_TRUE(m_menu.ParseMenu(0));
  const CMenuTitleText* title = ObjectsOf<CMenuTitleText>(m_menu)[0];
  EXPECT_TRUE(title->Style().bold);
  EXPECT_EQ(title->Style().size, 40);
  EXPECT_EQ(title->Style().color, RGB(255, 0, 0));
  bool albumRegular = false;
  for (const CMenuAlbumText* album : ObjectsOf<CMenuAlbumText>(m_menu)) albumRegular |= !album->Style().bold;
  EXPECT_TRUE(albumRegular);  // the basic template's album titles are regular, and stay so
}

// The motion loops: frame `total` is frame 0, frames in between differ, and Draw is frame 0 at rest.
TEST_F(DrawnMenu, MotionLoopsWithoutAJump) {
  for (const char* name : menutest::kShippedTemplates) {
    ASSERT_NO_FATAL_FAILURE(Load(name, 3));
    const int total = m_menu.GetTotalFrame();
    ASSERT_GT(total, 0);
    TestCanvas a(768, 576), b(768, 576);
    ASSERT_TRUE(m_menu.DrawFrame(a.Dc(), 0, 0));
    ASSERT_TRUE(m_menu.DrawFrame(b.Dc(), total, 0));
    EXPECT_EQ(a.Pixels(), b.Pixels()) << name;
    ASSERT_TRUE(m_menu.DrawFrame(b.Dc(), total / 4, 0));
    EXPECT_NE(a.Pixels(), b.Pixels()) << name << ": the decorations move";
    ASSERT_TRUE(m_menu.Draw(b.Dc(), 0));
    EXPECT_EQ(a.Pixels(), b.Pixels()) << name;
    ASSERT_TRUE(m_menu.DrawFrame(b.Dc(), total / 4, CDVDMenu::kDrawStill));
    EXPECT_EQ(a.Pixels(), b.Pixels()) << name;
  }
}

TEST_F(DrawnMenu, DrawsAtEveryTvSize) {
  ASSERT_NO_FATAL_FAILURE(Load("00party.xml", 8));
  struct Case {
    int width, height;
    BOOL pal;
  };
  const Case cases[] = {{720, 576, TRUE}, {720, 480, FALSE}, {704, 480, FALSE}, {352, 240, FALSE}};
  for (const auto& c : cases) {
    m_menu.SetTVScreenSize(c.width, c.height, c.pal);
    TestCanvas canvas(c.width, c.height);
    ASSERT_TRUE(m_menu.DrawFrame(canvas.Dc(), 5, 0)) << c.width << "x" << c.height;
    const CRect thumbnail = ObjectsOf<CMenuThumbnail>(m_menu)[0]->GetRect();
    EXPECT_TRUE(Near(canvas.At(thumbnail.left + 1, thumbnail.CenterPoint().y), RGB(255, 255, 255), 12))
        << c.width << "x" << c.height;
  }
  m_menu.StopPlaying();  // frees the canvas; drawing again builds it anew
  TestCanvas canvas(352, 240);
  EXPECT_TRUE(m_menu.DrawFrame(canvas.Dc(), 5, 0));
}

// Focus entries: the page's albums, then the previous-page and the next-page button.
TEST_F(DrawnMenu, ButtonMasksHighlightTheFocusEntry) {
  ASSERT_NO_FATAL_FAILURE(Load("19basic.xml", 14));  // pages of 6, 6, 2
  ASSERT_TRUE(m_menu.SetCurrentPage(1));
  const COLORREF highlight = RGB(0xFF, 0xC9, 0x4A);
  const auto thumbnails = ObjectsOf<CMenuThumbnail>(m_menu);
  const auto texts = ObjectsOf<CMenuAlbumText>(m_menu);
  const auto buttons = ObjectsOf<CMenuButton>(m_menu);
  ASSERT_EQ(buttons.size(), 2u);

  const auto maskAt = [](HBITMAP mask, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return color;
  };
  for (int focus = 0; focus < 6; ++focus) {
    HBITMAP mask = m_menu.GetButtonMaskBitmap(focus);
    ASSERT_NE(mask, nullptr) << focus;
    BITMAP info{};
    GetObject(mask, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 768);
    EXPECT_EQ(info.bmHeight, 576);
    EXPECT_EQ(maskAt(mask, 0, 0), RGB(0, 0, 0));
    // The ring around the picture: within 8 pixels of its left edge (nearer where the page's
    // buttons stand close).
    const auto ringLeftOf = [&](const CRect& t, COLORREF want) {
      for (int x = t.left - 8; x < t.left; ++x)
        if (maskAt(mask, x, t.CenterPoint().y) == want) return true;
      return false;
    };
    const CRect t = thumbnails[focus]->GetRect();
    EXPECT_TRUE(ringLeftOf(t, highlight)) << focus;
    EXPECT_EQ(maskAt(mask, t.CenterPoint().x, t.CenterPoint().y), RGB(0, 0, 0)) << focus;
    const CRect r = texts[focus]->GetTextRect();
    EXPECT_EQ(maskAt(mask, r.CenterPoint().x, r.bottom + 2), highlight) << focus;  // underline
    for (int other = 0; other < 6; ++other)
      if (other != focus)
        EXPECT_FALSE(ringLeftOf(thumbnails[other]->GetRect(), highlight)) << focus << " " << other;
  }
  for (int focus : {6, 7}) {
    HBITMAP mask = m_menu.GetButtonMaskBitmap(focus);
    ASSERT_NE(mask, nullptr);
    const CRect b = buttons[focus - 6]->GetRect();
    EXPECT_EQ(buttons[focus - 6]->GetButtonID(), focus - 6);
    EXPECT_EQ(maskAt(mask, b.CenterPoint().x, b.CenterPoint().y), highlight);
  }
  EXPECT_EQ(m_menu.GetButtonMaskBitmap(8), nullptr);
  EXPECT_EQ(m_menu.GetButtonMaskBitmap(-1), nullptr);

  ASSERT_TRUE(m_menu.SetCurrentPage(0));  // no previous-page button: slot 6 is empty
  EXPECT_EQ(m_menu.GetButtonMaskBitmap(6), nullptr);
  EXPECT_NE(m_menu.GetButtonMaskBitmap(7), nullptr);
}

// The preview draws on its own thread while the user edits texts on the UI thread.
TEST_F(DrawnMenu, DrawingWhileTextsChange) {
  ASSERT_NO_FATAL_FAILURE(Load("69Vacation.xml", 5));
  const auto texts = ObjectsOf<CMenuAlbumText>(m_menu);
  ASSERT_EQ(texts.size(), 5u);
  constexpr int kFrames = 20;
  std::atomic<bool> done = false;
  std::atomic<int> drawn = 0;
  std::thread preview([&] {
    TestCanvas canvas(768, 576);
    for (int frame = 0; frame < kFrames; ++frame) {
      if (m_menu.DrawFrame(canvas.Dc(), frame, 0)) ++drawn;
      EXPECT_NE(m_menu.GetButtonMaskBitmap(frame % 5), nullptr);
    }
    done = true;
  });
  for (int i = 0; i < 200 || !done; ++i) {
    CMenuAlbumText* text = texts[i % texts.size()];
    text->SetFont("DejaVu Sans", 16 + i % 20, RGB(i % 256, 0, 0));
    text->SetText(i % 2 ? "Short" : "A rather longer album name that will not fit");
    text->SetTextPosition(CPoint(400 + i % 7, 100 + i % 11));
  }
  preview.join();
  EXPECT_EQ(drawn.load(), kFrames);
}

}  // namespace
