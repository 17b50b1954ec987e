// Menu pages as a TV shows them: on every screen a menu is drawn for (DVD, Super Video CD and
// Video CD frames, PAL and NTSC, 4:3 and 16:9, and the page's own 768 x 576 view), with every
// shipped template, the title's letters keep the font's own shape and the page buttons stay
// round once the screen's pixels are shown at the screen's shape; texts stay inside the part of
// the picture every TV shows and off the thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuFonts.h"
#include "tests/modules/xml/MenuFixtures.h"

namespace {

using menutest::Albums;
using menutest::ObjectsOf;
using menutest::TestCanvas;

struct Screen {
  const char* what;
  int width, height;
  bool wide;
};

// The frames the program draws menus at; a 16:9 Video CD menu is a band across its 4:3 frame.
const Screen kScreens[] = {
    {"PAL DVD 4:3", 720, 576, false},       {"PAL DVD 16:9", 720, 576, true},
    {"NTSC DVD 4:3", 720, 480, false},      {"NTSC DVD 16:9", 720, 480, true},
    {"PAL (S)VCD 4:3", 704, 576, false},    {"NTSC (S)VCD 4:3", 704, 480, false},
    {"PAL SVCD 16:9", 704, 576, true},      {"PAL VCD 16:9 band", 704, 432, true},
    {"NTSC VCD 16:9 band", 704, 360, true}, {"menu page 4:3", 768, 576, false},
    {"menu page 16:9", 768, 576, true},
};

double PixelAspect(const Screen& s) {
  return (s.wide ? 16.0 / 9.0 : 4.0 / 3.0) * s.height / s.width;
}

// How much a pixel changed from one drawing to the other, 0..1.
double Change(COLORREF a, COLORREF b) {
  const int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                          std::abs(GetBValue(a) - GetBValue(b))});
  return d / 255.0;
}

// Spread of ink (weights) across and down by second moments: a fraction of a pixel even for
// small letters.
struct Spread {
  double across = 0, down = 0, weight = 0;
};

template <class WeightAt>
Spread SpreadOf(const RECT& area, WeightAt weightAt) {
  double sum = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const double w = weightAt(x, y);
      sum += w, sx += w * x, sy += w * y, sxx += w * x * x, syy += w * y * y;
    }
  if (sum <= 0) return {};
  return {std::sqrt(sxx / sum - (sx / sum) * (sx / sum)), std::sqrt(syy / sum - (sy / sum) * (sy / sum)),
          sum};
}

// The ink's bounding box: pixels that changed by more than `threshold`.
CRect BoxOf(const TestCanvas& a, const TestCanvas& b, const RECT& area, double threshold) {
  CRect box(area.right, area.bottom, area.left, area.top);
  for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(a.Height(), area.bottom); ++y)
    for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(a.Width(), area.right); ++x)
      if (Change(a.At(x, y), b.At(x, y)) > threshold) {
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// The font's own shape of `text` in `style` with cells `height` pixels high: drawn with square
// pixels, white on black.
Spread FontShape(const pictavo::menu::TextStyle& style, int height, const std::string& text) {
  TestCanvas canvas(height * static_cast<int>(text.size()) + 2 * height, 2 * height);
  pictavo::menu::FontPtr font = pictavo::menu::CreateMenuFont(style, height);
  HGDIOBJ old = SelectObject(canvas.Dc(), font.get());
  SetBkMode(canvas.Dc(), TRANSPARENT);
  SetTextColor(canvas.Dc(), RGB(255, 255, 255));
  TextOut(canvas.Dc(), height, height / 2, text.c_str(), static_cast<int>(text.size()));
  SelectObject(canvas.Dc(), old);
  return SpreadOf(RECT{0, 0, canvas.Width(), canvas.Height()},
                  [&](int x, int y) { return GetGValue(canvas.At(x, y)) / 255.0; });
}

class MenuShape : public ::testing::Test {
 protected:
  // Lays out `content` with template `name` on the screen and draws the page at rest.
  void Draw(const char* name, const Screen& s, pictavo::menu::MenuContent content, TestCanvas& canvas) {
    ASSERT_TRUE(m_menu.SetTemplateXMLFile((menutest::TemplateFolder() + "/" + name).c_str()));
    m_menu.SetTVScreenSize(s.width, s.height, FALSE);
    content.wide = s.wide;
    m_menu.SetMenuContent(content);
    ASSERT_TRUE(m_menu.ParseMenu(0));
    ASSERT_TRUE(m_menu.Draw(canvas.Dc(), 0));
  }
  CDVDMenu m_menu;
};

// HOLIDAYS as the title, without its shadow (the template's face, size and weight), measured
// where the page with it differs from the page without a title; and the next-page button, where
// the first page of seven albums differs from a page that needs no second one.
TEST_F(MenuShape, TitleLettersAndButtonsKeepTheirShapeOnTheTv) {
  for (const char* name : menutest::kShippedTemplates) {
    for (const Screen& s : kScreens) {
      SCOPED_TRACE(testing::Message() << name << ", " << s.what);
      pictavo::menu::MenuContent withTitle = Albums(1);
      withTitle.title = "HOLIDAYS";
      TestCanvas plain(s.width, s.height), titled(s.width, s.height);
      ASSERT_NO_FATAL_FAILURE(Draw(name, s, withTitle, titled));
      const CMenuTitleText* title = ObjectsOf<CMenuTitleText>(m_menu).at(0);
      pictavo::menu::TextStyle style = title->Style();
      style.shadow = false;
      pictavo::menu::TextOverride look{style, std::nullopt};
      withTitle.titleText = look;
      ASSERT_NO_FATAL_FAILURE(Draw(name, s, withTitle, titled));
      const CRect area = ObjectsOf<CMenuTitleText>(m_menu).at(0)->GetTextRect();
      pictavo::menu::MenuContent without = withTitle;
      without.showTitle = false;
      ASSERT_NO_FATAL_FAILURE(Draw(name, s, without, plain));
      const CRect room(std::max<LONG>(0, area.left - area.Height()),
                       std::max<LONG>(0, area.top - area.Height() / 2),
                       std::min<LONG>(s.width, area.right + area.Height()),
                       std::min<LONG>(s.height, area.bottom + area.Height() / 2));
      const Spread onTv =
          SpreadOf(room, [&](int x, int y) { return Change(plain.At(x, y), titled.At(x, y)); });
      const Spread own =
          FontShape(style, static_cast<int>(std::lround(style.size * s.height / 576.0)), "HOLIDAYS");
      ASSERT_GT(onTv.weight, 50);
      ASSERT_GT(own.weight, 50);
      const double shape = (onTv.across * PixelAspect(s) / onTv.down) / (own.across / own.down);
      EXPECT_NEAR(shape, 1.0, 0.05) << "HOLIDAYS, width per height against the font's";

      // The next-page button's disc.
      const int perPage = m_menu.GetMaxAlbumCountPerPage();
      TestCanvas single(s.width, s.height), paged(s.width, s.height);
      ASSERT_NO_FATAL_FAILURE(Draw(name, s, Albums(perPage), single));
      ASSERT_NO_FATAL_FAILURE(Draw(name, s, Albums(perPage + 1), paged));
      const auto buttons = ObjectsOf<CMenuButton>(m_menu);
      ASSERT_EQ(buttons.size(), 1u);
      CRect around = buttons[0]->GetRect();
      around.InflateRect(around.Width() / 4 + 2, around.Height() / 4 + 2);
      const CRect disc = BoxOf(single, paged, around, 0.15);
      ASSERT_GT(disc.Height(), 8);
      EXPECT_NEAR(disc.Width() * PixelAspect(s) / disc.Height(), 1.0, 0.05)
          << "button " << disc.Width() << " x " << disc.Height();
    }
  }
}

// Long album names and a long title, each shortened to its box: every pixel the texts change lies
// inside the title-safe area (the middle 90 % across and down) and on no album's thumbnail, and
// the page buttons lie inside the action-safe area (the middle 93 %).
TEST_F(MenuShape, TextsStayInsideTheSafeAreaAndOffTheThumbnails) {
  pictavo::menu::MenuContent content;
  content.title = "Our Summer Holidays by the Sea and in the Mountains";
  for (int i = 0; i < 30; ++i)
    content.albums.push_back({"Holidays in the mountains, week " + std::to_string(i + 1), std::nullopt});
  pictavo::menu::MenuContent bare = content;
  bare.showTitle = false;
  bare.showAlbumTitles = false;
  for (const char* name : menutest::kShippedTemplates) {
    for (const Screen& s : kScreens) {
      SCOPED_TRACE(testing::Message() << name << ", " << s.what);
      TestCanvas texts(s.width, s.height), plain(s.width, s.height);
      ASSERT_NO_FATAL_FAILURE(Draw(name, s, bare, plain));
      ASSERT_NO_FATAL_FAILURE(Draw(name, s, content, texts));
      const CRect safe(static_cast<int>(std::ceil(s.width * 0.05)),
                       static_cast<int>(std::ceil(s.height * 0.05)), static_cast<int>(s.width * 0.95),
                       static_cast<int>(s.height * 0.95));
      const CRect ink = BoxOf(plain, texts, RECT{0, 0, s.width, s.height}, 0.12);
      ASSERT_FALSE(ink.IsRectEmpty());
      EXPECT_GE(ink.left, safe.left);
      EXPECT_GE(ink.top, safe.top);
      EXPECT_LE(ink.right, safe.right);
      EXPECT_LE(ink.bottom, safe.bottom);
      for (const CMenuThumbnail* thumbnail : ObjectsOf<CMenuThumbnail>(m_menu)) {
        const CRect over = BoxOf(plain, texts, thumbnail->GetRect(), 0.12);
        EXPECT_TRUE(over.IsRectEmpty()) << "text over album " << thumbnail->GetIndex() + 1 << "'s thumbnail";
      }
      const CRect action(static_cast<int>(std::ceil(s.width * 0.035)),
                         static_cast<int>(std::ceil(s.height * 0.035)), static_cast<int>(s.width * 0.965),
                         static_cast<int>(s.height * 0.965));
      for (const CMenuButton* button : ObjectsOf<CMenuButton>(m_menu)) {
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(button->GetRect(), action) && inside == button->GetRect())
            << "button " << button->GetButtonID();
      }
    }
  }
}

}  // namespace
