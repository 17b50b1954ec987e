/*
 * Exercises list controls inside a host window: how texts compare and sort, the hint of an empty
 * list, key messages to the parent, and the owner-drawn album cards. Some checks read values back
 * from the control; others look at pixels, taken from the screen with ScreenPixel or from a Canvas
 * that Draw paints off screen. ListControlsTest builds its list in the test through MakeList,
 * while AlbumListBoxTest gets a fresh list box from SetUp whose items are pointers to album
 * objects held by the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "controls/AlbumListBox.h"
#include "controls/ListCtrls.h"
#include "controls/ListSortCompare.h"
#include "modules/data/AlbumTextSettings.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "services/LanguageSettings.h"
#include "tests/controls/ListHostFixture.h"
#include "tests/support/Canvas.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScreenText.h"
#include "tests/support/Snapshot.h"
#include "tests/support/SnapshotPath.h"

namespace {

using pictavo::test::Canvas;
using pictavo::test::ListHostTest;
using pictavo::test::PumpPending;

// Reduces a comparison result to -1, 0 or 1, so the tables below depend on its sign and not on its
// size.
int Sign(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(ListSortCompareTest, EachKindOrdersAPair) {
  struct Case {
    const char* a;
    const char* b;
    int kind;
    // The sign for ascending order. By length, "2" comes before "10"; at equal length the texts
    // are compared without regard to case, so "ABD" follows "abc". A date without a time equals
    // midnight of that day. Kinds 7 and 0 are unknown and make any pair equal.
    int expected;
  } const cases[] = {
      {"9", "10", LIST_SORT_LONG, -1},
      {"10", "10", LIST_SORT_LONG, 0},
      {"1.2", "1.5", LIST_SORT_DOUBLE, -1},
      {"1.5", "2", LIST_SORT_DOUBLE, -1},
      {"2", "2.0", LIST_SORT_DOUBLE, 0},
      {"10 KB", "9 KB", LIST_SORT_TEXT, -1},  // sizes sort as the text shows them
      {"abc", "ABC", LIST_SORT_TEXT, 1},
      {"abc", "ABC", LIST_SORT_TEXT_NOCASE, 0},
      {"2", "10", LIST_SORT_LENGTH, -1},
      {"ABD", "abc", LIST_SORT_LENGTH, 1},
      {"2024-05-01 10:00:00", "2023-12-31 23:59:59", LIST_SORT_DATE, 1},
      {"2024-05-01", "2024-05-01 00:00:00", LIST_SORT_DATE, 0},
      {"not a date", "2024-05-01", LIST_SORT_DATE, 1},  // by length then
      {"zz", "aaa", LIST_SORT_DATE, -1},
      {"a", "b", 7, 0},
      {"a", "b", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b + " kind " + std::to_string(c.kind));
    EXPECT_EQ(Sign(CompareListSortTexts(c.a, c.b, c.kind)), c.expected);
    // A negative kind asks for descending order, so the sign flips and equal pairs stay at 0.
    EXPECT_EQ(Sign(CompareListSortTexts(c.a, c.b, -c.kind)), -c.expected);  // descending
  }
}

class ListControlsTest : public ListHostTest {
 protected:
  void MakeList(CListCtrl& list, DWORD style = LVS_REPORT) {
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, CRect(10, 10, 410, 310), &m_host, 1022));
    list.InsertColumn(0, "Text", LVCFMT_LEFT, 200);
  }
  // The first column from top to bottom, copied into std::string so the texts do not depend on the
  // temporaries GetItemText returns.
  static std::vector<std::string> Column(CListCtrl& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.emplace_back(list.GetItemText(i, 0).Str());
    return texts;
  }
};

TEST_F(ListControlsTest, SorterOrdersRowsByKindAndGivesBackTheirData) {
  CBufferedListCtrl list;
  MakeList(list);
  const char* texts[] = {"10", "2", "ABD", "abc"};
  for (int i = 0; i < 4; ++i) {
    list.InsertItem(i, texts[i]);
    // The data 100 to 103 records each row's place in `texts`, so a row can be recognised after it
    // has moved.
    list.SetItemData(i, 100 + i);
  }
  {
    // The sorter lives in its own block, so it is already destroyed when the checks look at the
    // order and the item data.
    CListCtrlSorter sorter(&list, 0);
    ASSERT_TRUE(sorter.Sort(TRUE, LIST_SORT_LENGTH));
  }
  EXPECT_EQ(Column(list), (std::vector<std::string>{"2", "10", "abc", "ABD"}));
  for (int i = 0; i < 4; ++i)  // every row keeps its own data
    EXPECT_EQ(list.GetItemText(i, 0), texts[list.GetItemData(i) - 100]);
  {
    CListCtrlSorter sorter(&list, 0);
    // FALSE sorts descending. The four texts have no ties under this kind, so the result is the
    // exact reverse of the first.
    sorter.Sort(FALSE, LIST_SORT_LENGTH);
  }
  EXPECT_EQ(Column(list), (std::vector<std::string>{"ABD", "abc", "10", "2"}));
  list.DestroyWindow();
}

TEST_F(ListControlsTest, EmptyHintIsGreyAndCentredOnlyWhileEmptyAndSwitchedOn) {
  CBufferedListCtrl list;
  MakeList(list, LVS_ICON);
  const CString hint = LoadLangString(57477);
  ASSERT_FALSE(hint.IsEmpty());
  // Counts pixels of exactly the hint's grey and measures the blank space to the left and right of
  // them. When there are none the two gaps mean nothing, so only the count may be used then.
  auto greyPixels = [&] {
    Repaint(list);
    CRect client;
    list.GetClientRect(&client);
    int grey = 0, left = client.Width(), right = 0;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x)
        if (ScreenPixel(list, x, y) == RGB(153, 153, 153)) {
          ++grey;
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return std::make_tuple(grey, left, client.Width() - 1 - right);
  };
  EXPECT_EQ(std::get<0>(greyPixels()), 0);  // switched off
  // Switching the hint on is not enough: with text id 0 there is nothing to show.
  list.SetEmptyListText(TRUE, 0);
  EXPECT_EQ(std::get<0>(greyPixels()), 0);  // no text id
  list.SetEmptyListText(TRUE, 57477);
  const auto [grey, leftGap, rightGap] = greyPixels();
  EXPECT_GT(grey, 50);
  EXPECT_LE(std::abs(leftGap - rightGap), 6);  // centred
  list.InsertItem(0, "photo");
  EXPECT_EQ(std::get<0>(greyPixels()), 0);  // a row removes it
  list.DestroyWindow();
}

TEST_F(ListControlsTest, EmptyHintFollowsALanguageSwitchWithoutAnotherPaint) {
  CBufferedListCtrl list;
  MakeList(list, LVS_ICON);
  list.SetEmptyListText(TRUE, 57477);
  // Where the grey hint starts and ends, as the screen shows it now.
  auto hintSpan = [&] {
    // UpdateWindow paints only what is already marked invalid. Unlike Repaint it would leave the
    // old words standing if the language message had not invalidated the list, which is the point
    // of this test.
    list.UpdateWindow();
    PumpPending();
    CRect client;
    list.GetClientRect(&client);
    int left = client.Width(), right = -1;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x)
        if (ScreenPixel(list, x, y) == RGB(153, 153, 153)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return std::make_pair(left, right);
  };
  Repaint(list);
  const auto english = hintSpan();
  ASSERT_GE(english.second, 0);
  // The setting is global, so it is put back before the last checks. Nothing in between may return
  // early, or later tests would run with the German texts.
  const CString saved = g_languageSettings.LangIniFile;
  g_languageSettings.LangIniFile = "lang_deu.ini";
  list.SendMessage(WM_LANGUAGE_CHANGED, 0, 0);  // as the main window tells every window
  const auto afterSwitch = hintSpan();
  // A forced repaint gives the span the German hint should have. It must differ from the English
  // one, or matching it would prove nothing.
  Repaint(list);
  const auto german = hintSpan();
  g_languageSettings.LangIniFile = saved;
  EXPECT_NE(german, english);
  EXPECT_EQ(afterSwitch, german);
  list.DestroyWindow();
}

// The parent hears each press once, never the repeats of a held key: it removes rows on Delete.
TEST_F(ListControlsTest, KeyPressesReachTheParentAsListKeyDown) {
  CBufferedListCtrl list;
  MakeList(list);
  list.InsertItem(0, "one");
  // Bit 30 of lParam says whether the key was already down: clear here for the first press, set in
  // the three repeats that follow.
  list.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  for (int repeat = 0; repeat < 3; ++repeat) list.SendMessage(WM_KEYDOWN, VK_DELETE, 1 | (1 << 30));
  MSG msg{};
  // The message is looked for in the host's queue, so it has to be posted rather than sent. This
  // call removes the one for the first press, and the second finds something only if a repeat got
  // through.
  ASSERT_TRUE(PeekMessage(&msg, m_host.GetSafeHwnd(), WM_LIST_KEYDOWN, WM_LIST_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_DELETE));
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_FALSE(PeekMessage(&msg, m_host.GetSafeHwnd(), WM_LIST_KEYDOWN, WM_LIST_KEYDOWN, PM_REMOVE))
      << "a repeat reached the parent";
  // MakeList passes only LVS_REPORT here, so the control must have added this style itself.
  EXPECT_TRUE((list.GetStyle() & LVS_SHOWSELALWAYS) != 0);
  list.DestroyWindow();
}

// The album list.

class AlbumListBoxTest : public ListHostTest {
 protected:
  void SetUp() override {
    ListHostTest::SetUp();
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                              CRect(10, 10, 270, 410), &m_host, 1200));
  }
  void TearDown() override {
    m_list.DestroyWindow();
    ListHostTest::TearDown();
  }
  // The list box is owner-drawn without LBS_HASSTRINGS, so it stores the pointer and no text. The
  // album must stay alive for as long as its card may be drawn.
  int Add(CDVDAlbumBase* album) {
    const int index = m_list.AddString(reinterpret_cast<LPCTSTR>(album));
    m_list.SetItemDataPtr(index, album);
    return index;
  }
  // The item drawn into a canvas in the given state.
  void Draw(Canvas& canvas, int item, UINT state) {
    // Calls DrawItem directly with the structure Windows would pass. The state is whatever the
    // test asks for, not the list's real selection, and each card is drawn at the canvas origin
    // whatever its index.
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.itemID = static_cast<UINT>(item);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = m_list.GetSafeHwnd();
    draw.hDC = canvas.Dc();
    draw.rcItem = RECT{0, 0, 260, 80};
    draw.itemData = m_list.GetItemData(item);
    m_list.DrawItem(&draw);
  }
  // Scans column by column from the left, so the result is the leftmost pixel of exactly this
  // colour, or -1. The right and bottom edges of `box` are excluded.
  static int FirstColumnOf(const Canvas& canvas, COLORREF colour, const CRect& box) {
    for (int x = box.left; x < box.right; ++x)
      for (int y = box.top; y < box.bottom; ++y)
        if (canvas.At(x, y) == colour) return x;
    return -1;
  }

  CDVDProject* m_project = nullptr;
  CMyListBoxA m_list;
};

TEST_F(AlbumListBoxTest, CardTextsFollowTheAlbum) {
  CDVDAlbumImage photos;
  photos.Set_strAlbumName("Summer");
  for (int i = 0; i < 3; ++i) photos.AddDVDImage(new CDVDImage(&photos));
  // Takes a zero-based index and shows it counted from one, padded to two digits: 8 gives "09" and
  // 9 gives "10".
  EXPECT_EQ(CMyListBoxA::NumberText(8), "09");
  EXPECT_EQ(CMyListBoxA::NumberText(9), "10");
  EXPECT_EQ(CMyListBoxA::NameText(&photos), "Name: Summer");
  EXPECT_EQ(CMyListBoxA::CountText(&photos), "Total Photos: 03");
  EXPECT_FALSE(CMyListBoxA::ShowsMusicMark(&photos));
  _AUDIO_SOURCE music{};
  photos.AddBackgroundMusic(music);
  EXPECT_TRUE(CMyListBoxA::ShowsMusicMark(&photos));

  EXPECT_EQ(CMyListBoxA::ThemeText(&photos), "Theme: no theme");
  _ALBUM_THEME theme{};
  // This name marks the absence of a theme and reads the same as having no theme set.
  strcpy(theme.szThemeName, "_NO_THEME");
  photos.SetAlbumTheme(&theme);
  EXPECT_EQ(CMyListBoxA::ThemeText(&photos), "Theme: no theme");
  strcpy(theme.szThemeName, "Holiday");
  EXPECT_EQ(CMyListBoxA::ThemeText(&photos), "Theme: Holiday");
  // The album keeps the pointer: the new name above showed without a second SetAlbumTheme. `theme`
  // is declared after `photos` and is destroyed first, so it is detached here.
  photos.SetAlbumTheme(nullptr);

  CDVDAlbumMovie clips(nullptr);
  EXPECT_EQ(CMyListBoxA::CountText(&clips), "Total Video Clips: 00");
  EXPECT_FALSE(CMyListBoxA::ShowsMusicMark(&clips));
}

// The count on the card of a video album of 1,200 clips, and of a photo album as full, is read
// whole, as tesseract reads the drawn card: the words before it give way, never its digits (the
// card read "Total Video Clips: 1...").
TEST_F(AlbumListBoxTest, ACardsCountIsReadWhole) {
  CDVDAlbumMovie clips(nullptr);
  clips.Set_strAlbumName("Clips");
  for (int i = 0; i < 1200; ++i) clips.InsertVideoItemData(new _DV_LIST_ITEM_DATA, nullptr);
  CDVDAlbumImage photos;
  photos.Set_strAlbumName("Photos");
  for (int i = 0; i < 12345; ++i) photos.AddDVDImage(new CDVDImage(&photos));
  Add(&clips);
  Add(&photos);
  const struct {
    int item;
    const char* name;
    const char* number;
  } cards[] = {{0, "card-count-clips.png", "1200"}, {1, "card-count-photos.png", "12345"}};
  for (const auto& c : cards) {
    Canvas canvas(260, 80);
    Draw(canvas, c.item, 0);
    // The count line alone, as a picture.
    const CRect line = AlbumCardLayout::Count(RECT{0, 0, 260, 80}, 1);
    std::vector<png_byte> rgb;
    // Takes 2 rows above the line's top and 18 from it, 4 columns to the left and 8 to the right.
    // That makes 20 rows of Width() + 12 pixels, the size given to WritePng, so the numbers must
    // change together.
    for (int y = line.top - 2; y < line.top + 18; ++y)
      for (int x = line.left - 4; x < line.right + 8; ++x) {
        const COLORREF colour = canvas.At(x, y);
        rgb.insert(rgb.end(),
                   {static_cast<png_byte>(GetRValue(colour)), static_cast<png_byte>(GetGValue(colour)),
                    static_cast<png_byte>(GetBValue(colour))});
      }
    const std::string png = pictavo::test::SnapshotPath(c.name);
    ASSERT_TRUE(pictavo::test::WritePng(png, line.Width() + 12, 20, rgb));
    const std::string read = pictavo::test::ReadScreenText(png, png + ".read.png");
    EXPECT_NE(read.find(c.number), std::string::npos) << c.name << " reads \"" << read << "\"";
  }
}

TEST_F(AlbumListBoxTest, DropTargetUsesTheSelectedCardWithTextsOnePixelUpAndLeft) {
  CDVDAlbumImage album;
  album.Set_strAlbumName("Winter");
  Add(&album);
  EXPECT_EQ(m_list.GetItemHeight(0), AlbumCardLayout::kItemHeight);

  // Selected with focus and selected without it are drawn as different cards. The drop target is
  // drawn with state 0, so its look comes from the album's m_bDropHighlight alone.
  Canvas normal(260, 80), selected(260, 80), target(260, 80), grayed(260, 80);
  Draw(normal, 0, 0);
  Draw(selected, 0, ODS_SELECTED | ODS_FOCUS);
  Draw(grayed, 0, ODS_SELECTED);
  album.m_bDropHighlight = TRUE;
  Draw(target, 0, 0);
  album.m_bDropHighlight = FALSE;

  // A corner of the card shows which card was drawn.
  const POINT corner{221, 62};  // inside the card, away from its texts
  EXPECT_EQ(target.At(corner.x, corner.y), selected.At(corner.x, corner.y));
  EXPECT_NE(normal.At(corner.x, corner.y), selected.At(corner.x, corner.y));
  EXPECT_NE(grayed.At(corner.x, corner.y), selected.At(corner.x, corner.y));

  // Name gives a different rectangle for 0 and 1. Their union is searched, so the text lies inside
  // the box whichever of the two was used.
  const CRect name =
      AlbumCardLayout::Name(RECT{0, 0, 260, 80}, 0) | AlbumCardLayout::Name(RECT{0, 0, 260, 80}, 1);
  // Measured on the selected card, since the drop target uses that same card. The leftmost black
  // column is where the name starts; only the shift to the left is checked this way, not the one
  // upwards.
  const int normalX = FirstColumnOf(selected, RGB(0, 0, 0), name);
  ASSERT_GE(normalX, 0);
  EXPECT_EQ(FirstColumnOf(target, RGB(0, 0, 0), name), normalX - 1);
}

// A name is shown as typed: "A & B" keeps its ampersand, which prefix processing turned into an
// underline beneath the space after it. Its card carries the ink of the "&" more than the card of
// "A  B" (the text prefix processing left), and no underline.
TEST_F(AlbumListBoxTest, NamesWithAnAmpersandShowItAsTyped) {
  CDVDAlbumImage amp, spaces;
  amp.Set_strAlbumName("A & B");
  spaces.Set_strAlbumName("A  B");
  Add(&amp);
  Add(&spaces);
  Canvas withAmp(260, 80), withSpaces(260, 80);
  // Both cards are drawn in the same state, so the difference in black pixels comes from the names
  // alone.
  Draw(withAmp, 0, ODS_SELECTED | ODS_FOCUS);
  Draw(withSpaces, 1, ODS_SELECTED | ODS_FOCUS);
  const CRect name =
      AlbumCardLayout::Name(RECT{0, 0, 260, 80}, 0) | AlbumCardLayout::Name(RECT{0, 0, 260, 80}, 1);
  const auto ink = [&name](const Canvas& canvas) {
    int count = 0;
    for (int y = name.top; y < name.bottom; ++y)
      for (int x = name.left; x < name.right; ++x)
        if (canvas.At(x, y) == RGB(0, 0, 0)) ++count;
    return count;
  };
  // An ampersand takes a dozen pixels or more at any size a card uses; an underline of one space
  // a few.
  EXPECT_GE(ink(withAmp) - ink(withSpaces), 12);
}

TEST_F(AlbumListBoxTest, ClickSelectsThenTellsTheParentWithTheScreenPoint) {
  CDVDAlbumImage first, second;
  Add(&first);
  Add(&second);
  PumpPending();
  // With cards between 61 and 120 pixels high, y = 120 falls on index 1.
  MoveTo(m_list, 50, 120);  // the second card
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
  PumpPending();
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  PumpPending();
  EXPECT_EQ(m_list.GetCurSel(), 1);
  // Keeps the last matching message. It points into m_host.received, so no messages may be pumped
  // before the checks below are done.
  const MSG* note = nullptr;
  for (const MSG& msg : m_host.received)
    if (msg.message == WM_ALBUM_DRAG_DROP) note = &msg;
  ASSERT_NE(note, nullptr);
  POINT expected{50, 120};
  ::ClientToScreen(m_list.GetSafeHwnd(), &expected);
  // LOWORD and HIWORD are unsigned; the cast to short brings back negative screen coordinates,
  // which occur on a monitor left of or above the main one.
  EXPECT_EQ(static_cast<short>(LOWORD(note->lParam)), expected.x);
  EXPECT_EQ(static_cast<short>(HIWORD(note->lParam)), expected.y);
  EXPECT_EQ(note->wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
}

}  // namespace

namespace {

TEST_F(AlbumListBoxTest, SnapshotOfPhotoAndVideoCards) {
  CDVDAlbumImage summer, winter;
  summer.Set_strAlbumName("Summer holidays at the sea side");
  for (int i = 0; i < 12; ++i) summer.AddDVDImage(new CDVDImage(&summer));
  _AUDIO_SOURCE music{};
  summer.AddBackgroundMusic(music);
  _ALBUM_THEME theme{};
  strcpy(theme.szThemeName, "Holiday");
  summer.SetAlbumTheme(&theme);
  winter.Set_strAlbumName("Winter");
  CDVDAlbumMovie clips(nullptr);
  clips.Set_strAlbumName("Clips");
  Add(&summer);
  Add(&winter);
  Add(&clips);
  m_list.SetCurSel(0);
  // The selected card is drawn differently without the focus, so the focus is set before the
  // picture is taken.
  m_list.SetFocus();
  winter.m_bDropHighlight = TRUE;
  Repaint(m_list);
  // Checks only that a picture was saved; what it shows is not compared with anything.
  EXPECT_FALSE(pictavo::test::SaveDesktopArea(RECT{0, 0, 290, 270}, "album-list.png").empty());
  winter.m_bDropHighlight = FALSE;
  summer.SetAlbumTheme(nullptr);
}

}  // namespace
