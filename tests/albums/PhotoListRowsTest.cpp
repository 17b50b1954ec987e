/*
 * Checks the rules behind the photo list without opening a window: row texts, drag and drop, the
 * current slide, menu enabling and the blank slide's colours and pictures. Most tests walk a table
 * of inputs and expected results through one function, so a new rule usually means a new row. The
 * removal test instead builds a real album and looks at the state it is left in. Menu cases start
 * from one set of facts and change a copy, which ties a differing answer to few fields.
 */
#include <gtest/gtest.h>

#include "albums/PhotoListRows.h"
#include "modules/data/DVDAlbumImage.h"
#include "platform/comctl/CommCtrl.h"
#include "tests/support/ScopedEnv.h"

namespace {

TEST(PhotoListRowsTest, RowTexts) {
  EXPECT_EQ(PhotoRowNumberText(0), "0001");
  // Rows count from 0 but are shown from 1, padded to four digits: index 1233 gives "1234".
  EXPECT_EQ(PhotoRowNumberText(1233), "1234");
  // Sizes are grouped as the user's desktop writes numbers.
  struct Size {
    const char* locale;
    // Bytes round up to whole KB, so 1025 gives 2. The type must be wider than 32 bits: adding
    // 1023 to 4294967295 there would wrap to 1022 and give 0 KB.
    unsigned long long bytes;
    const char* text;
  } const sizes[] = {{"C.UTF-8", 0, "0 KB"},
                     {"C.UTF-8", 1, "1 KB"},
                     {"C.UTF-8", 1024, "1 KB"},
                     {"C.UTF-8", 1025, "2 KB"},
                     {"C.UTF-8", 1048576, "1,024 KB"},
                     {"C.UTF-8", 1263616, "1,234 KB"},
                     {"C.UTF-8", 4294967295ULL, "4,194,304 KB"},  // no wrap-around near 4 GB
                     {"C.UTF-8", 999 * 1024, "999 KB"},
                     {"C.UTF-8", 1000 * 1024, "1,000 KB"},
                     {"de_DE.UTF-8", 999 * 1024, "999 KB"},
                     {"de_DE.UTF-8", 4294967295ULL, "4.194.304 KB"},
                     {"fr_FR.UTF-8", 1263616, "1\u202F234 KB"}};
  for (const Size& s : sizes) {
    // LC_ALL takes precedence over LC_NUMERIC and LANG, so the machine's own settings do not
    // decide the separators expected here.
    const pictavo::test::ScopedEnv numbers("LC_ALL", s.locale);
    EXPECT_EQ(PhotoSizeText(s.bytes), s.text) << s.locale << " " << s.bytes;
  }
  // The width is padded to five places to line up the column; a six-digit width grows the text and
  // is not cut.
  EXPECT_EQ(PhotoDimensionsText(640, 480), "  640 x 480");
  EXPECT_EQ(PhotoDimensionsText(12345, 8000), "12345 x 8000");
  EXPECT_EQ(PhotoDimensionsText(123456, 8), "123456 x 8");
}

// Either slash counts, whichever comes last. With no separator the whole text goes to the folder
// and the name stays empty.
TEST(PhotoListRowsTest, PathSplitsAtTheLastSeparatorAndKeepsItsCase) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  } const cases[] = {
      {"/home/Ann/Photos/IMG_01.JPG", "IMG_01.JPG", "/home/Ann/Photos"},
      {"C:\\Pics\\Beach.jpg", "Beach.jpg", "C:\\Pics"},
      {"media\\Sub/Mixed.Png", "Mixed.Png", "media\\Sub"},
      {"NoFolder.jpg", "", "NoFolder.jpg"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CString name, folder;
    SplitPhotoPath(c.path, &name, &folder);
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
  }
}

TEST(PhotoListRowsTest, DropMovesOrCopiesWithinTheListAndHandsAlbumDropsToTheEditor) {
  // Made-up handles that stand for no window: the decision has to come from comparing them.
  const HWND photos = reinterpret_cast<HWND>(0x10), albums = reinterpret_cast<HWND>(0x20),
             other = reinterpret_cast<HWND>(0x30);
  struct Case {
    HWND source, target;
    PhotoDropAction action;
  } const cases[] = {
      {photos, photos, PhotoDropAction::kMoveInList}, {photos, albums, PhotoDropAction::kToAlbumList},
      {photos, other, PhotoDropAction::kNone},        {photos, nullptr, PhotoDropAction::kNone},
      {other, photos, PhotoDropAction::kNone},  // not a slide drag
      {nullptr, albums, PhotoDropAction::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(DecidePhotoDrop(c.source, c.target, photos, albums), c.action);
  EXPECT_TRUE(IsCopyDrop(MK_CONTROL | MK_LBUTTON));
  EXPECT_FALSE(IsCopyDrop(MK_LBUTTON | MK_SHIFT));
}

TEST(PhotoListRowsTest, CurrentSlideFollowsTheSelection) {
  CDVDImage a, b;
  struct Case {
    CDVDImage* current;
    CDVDImage* row;
    // Item states around the change. The outcome turns on LVIS_SELECTED differing between them:
    // gaining it makes the row current, losing it on the current row gives null, and a change of
    // focus alone keeps the current slide.
    UINT before, after;
    CDVDImage* expected;
  } const cases[] = {
      {nullptr, &a, 0, LVIS_SELECTED, &a},
      {&b, &a, 0, LVIS_SELECTED | LVIS_FOCUSED, &a},
      {&a, &a, LVIS_SELECTED, 0, nullptr},
      {&a, &b, LVIS_SELECTED, LVIS_SELECTED | LVIS_FOCUSED, &a},  // focus only
      {&a, &b, 0, LVIS_FOCUSED, &a},
  };
  for (const Case& c : cases) EXPECT_EQ(TrackCurrentSlide(c.current, c.row, c.before, c.after), c.expected);
}

TEST(PhotoListRowsTest, RemovingSlidesNeverLeavesTheCurrentSlideDangling) {
  CDVDAlbumImage album;
  CDVDImage* slides[4];
  // Taken by reference so that the array keeps the pointers for the removal and the deletes below.
  for (CDVDImage*& slide : slides) {
    slide = new CDVDImage(&album);
    album.AddDVDImage(slide);
  }
  album.m_pCurImage = slides[2];
  CDVDImageArray removed;
  removed.Add(slides[1]);
  removed.Add(slides[2]);
  ASSERT_TRUE(album.RemoveDVDImage(removed));
  // Slide 2 was current and is now removed; null or any slide still in the album is accepted. The
  // removed slides are deleted only after this check.
  EXPECT_TRUE(album.m_pCurImage == nullptr || album.IndexOf(album.m_pCurImage) >= 0);
  delete slides[1];
  delete slides[2];
}

}  // namespace

namespace {

TEST(PhotoMenuTest, ItemsEnableByRowsSelectionAndLoader) {
  PhotoMenuFacts two;
  two.rows = 2;
  two.selected = 0;
  PhotoMenuFacts three = two;
  three.rows = 3;
  PhotoMenuFacts onePhoto = three;
  onePhoto.selected = 1;
  onePhoto.singleSelectionIsPhoto = TRUE;
  PhotoMenuFacts oneBlank = onePhoto;
  oneBlank.singleSelectionIsPhoto = FALSE;
  PhotoMenuFacts many = onePhoto;
  many.selected = 2;
  PhotoMenuFacts loading = onePhoto;
  loading.loaderRunning = TRUE;
  // With the page hidden and no row selected, the options page's current slide is enough to enable
  // 32918 and 32919.
  PhotoMenuFacts hidden = three;
  hidden.pageVisible = FALSE;
  hidden.optionsHasCurrentSlide = TRUE;
  PhotoMenuFacts empty;
  struct Case {
    UINT id;
    const PhotoMenuFacts& facts;
    // 1 is enabled and 0 disabled; -1 is a third answer, given for 33923, so the result cannot be
    // treated as a plain boolean.
    int expected;
  } const cases[] = {
      {32926, two, 0},      {33925, two, 0},      {32926, three, 1},  {33925, three, 1},
      {32783, onePhoto, 1}, {32783, oneBlank, 0}, {32783, many, 0},   {32918, three, 0},
      {32918, many, 1},     {32918, hidden, 1},   {32919, hidden, 1}, {32808, onePhoto, 1},
      {32808, loading, 0},  {32934, empty, 0},    {32934, two, 1},    {32809, empty, 0},
      {32832, onePhoto, 1}, {32832, three, 0},    {33923, three, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PhotoCommandEnabled(c.id, c.facts), c.expected) << c.id;
}

TEST(PhotoMenuTest, BlankSlidePaletteAndPictures) {
  EXPECT_EQ(BlankSlidePaletteColour(1), RGB(0, 0, 0));
  EXPECT_EQ(BlankSlidePaletteColour(2), RGB(255, 255, 255));
  EXPECT_EQ(BlankSlidePaletteColour(9), RGB(192, 192, 192));
  EXPECT_EQ(BlankSlidePaletteColour(16), RGB(0, 255, 255));
  // Numbers run from 1 to 16, so 17 is the first past the end.
  EXPECT_EQ(BlankSlidePaletteColour(17), CLR_INVALID);
  for (const char* yes : {"Sky.JPEG", "a.jpg", "B.TIFF", "c.Png", "/x/y.bmp", "d.pcx", "e.tif"})
    EXPECT_TRUE(IsBlankSlidePicture(yes)) << yes;
  // The last extension decides, in any letter case, and needs its dot: "a.jpg.txt" and "jpg" both
  // fail.
  for (const char* no : {"sky.gif", "jpg", "a.jpg.txt", ""}) EXPECT_FALSE(IsBlankSlidePicture(no)) << no;
}

}  // namespace
