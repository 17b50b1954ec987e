// The video clip page on the headless display with real clips: the rows' texts (sizes past 2 GB
// included), moving and copying by the page's drop operations, clips dropped below the album
// list making a new album, removing all, the two views, and snapshots of both views.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "albums/VideoAlbumPage.h"
#include "albums/VideoClipRules.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/ClipThumbnails.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageBox.h"
#include "services/LanguageFile.h"
#include "services/NumberText.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "tests/albums/AlbumEditorFixture.h"
#include "tests/support/MarkedClip.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

namespace fs = std::filesystem;

namespace {

// Drives the clip page inside an album editor on a headless display and checks it from three
// sides: the album's own data, the list control's rows, and pixels of saved snapshots. AlbumOf
// adds clips to the editor, brings up the clip sheet and fills the page; a test then selects rows,
// calls a page operation and compares the album (Names) with the list (Rows, SelectedRows). Some
// tests change a clip's data directly, and must show the album again before the rows follow. The
// display and the two global skins are set up once for the suite and shared by its tests.
class VideoAlbumPageTest : public albumtest::AlbumEditorFixture {
 protected:
  // The skin's bars and colours, as in the program.
  static void SetUpTestSuite() {
    // Another suite in the same process may have started the display already, so it is started
    // here only when there is none.
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const std::string data = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data";
    pictavo::shell::SetLanguageRoot(data);
    g_skinMinor.Load(data.c_str(), "zel_en.xml", FALSE);
    g_skinMain.Load(data.c_str(), "zel_en.xml", FALSE);
  }
  // A video album of the clips, shown on the clip page.
  CDVDAlbumMovie* AlbumOf(const std::vector<std::string>& names) {
    // The slot starts null, so the first file added makes the album and leaves it here; the later
    // files go into that same album, in the order of the names.
    CDVDAlbumBase* slot = nullptr;
    for (const std::string& name : names) {
      // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function that
      // returns an album cannot do.
      EXPECT_TRUE(editor.AddVideoFileAt(&slot, SampleClip(files / name).c_str(), nullptr)) << name;
    }
    auto* album = static_cast<CDVDAlbumMovie*>(slot);
    editor.ShowAlbumSheet(1, TRUE);
    Page().ShowMovieAlbum(album);
    // Handles the messages that showing the sheet and the album left behind, so tests start from a
    // settled window.
    pictavo::test::PumpPending();
    return album;
  }
  CVideoAlbumPage& Page() { return *editor.GetVideoAlbumSheet()->GetClipPage(); }
  CListCtrl& Rows() { return Page().GetListCtrl(); }
  // Makes the selection exactly the given rows: the old one is cleared first, so an empty list
  // means nothing selected. The mask names only the selected state, which leaves the focus as it
  // was.
  void Select(std::initializer_list<int> rows) {
    for (int i = 0; i < Rows().GetItemCount(); ++i) Rows().SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows) Rows().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  // Reads the order from the album, not from the list, so a test can tell whether an operation
  // changed the data itself. Folders are dropped, leaving names to compare.
  static std::vector<std::string> Names(const CDVDAlbumMovie* album) {
    std::vector<std::string> names;
    for (int i = 0; i < album->Get_nVideoItemCount(); ++i)
      names.push_back(fs::path(album->Get_pVideoItemData(i)->strPathName.GetString()).filename().string());
    return names;
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    // Starting from -1 searches from before the first row, and -1 comes back after the last
    // selected one, so the rows are in rising order.
    for (int row = Rows().GetNextItem(-1, LVNI_SELECTED); row != -1;
         row = Rows().GetNextItem(row, LVNI_SELECTED))
      rows.push_back(row);
    return rows;
  }
};

TEST_F(VideoAlbumPageTest, RowsShowEachClipsFacts) {
  CDVDAlbumMovie* album = AlbumOf({"a.mp4", "b.mp4"});
  ASSERT_EQ(Rows().GetItemCount(), 2);
  // A file past 2 GB (sparse) stands behind the second clip.
  const fs::path big = files / "big.mp4";
  fs::copy_file(files / "b.mp4", big);
  // 3 shifted left by 30 is 3,221,225,472 bytes, or 3,145,728 KB, a size that no longer fits a
  // signed 32-bit number. The file grows without data being written.
  fs::resize_file(big, 3ull << 30);
  // Only the path changes, so the second row keeps the duration and resolution read from b.mp4
  // while its name and size come from the big file.
  album->Get_pVideoItemData(1)->strPathName = big.c_str();
  // 67500 - 5000 is 62500 ms; the half second is dropped and the row reads 00:01:02.
  album->Get_pVideoItemData(0)->pSource->dwStart = 5000;
  album->Get_pVideoItemData(0)->pSource->dwEnd = 67500;
  // The list is filled again from the changed clip data before its texts are read.
  Page().ShowMovieAlbum(album);
  const auto bytes = fs::file_size(files / "a.mp4");
  // The expected size of a.mp4 comes from ClipSizeText itself, so this row checks that the page
  // uses that text; the big file's row checks a written-out number.
  const std::string size = ClipSizeText(bytes).GetString();
  const std::string group = DigitGroupSeparator();  // sizes are grouped as the desktop writes numbers
  const std::vector<std::vector<std::string>> rows = {
      {"0001", "a.mp4", size, "00:01:02", "640 x 360", files.string()},
      {"0002", "big.mp4", "3" + group + "145" + group + "728 KB", "00:00:06", "640 x 360", files.string()},
  };
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 6; ++column)
      EXPECT_EQ(std::string(Rows().GetItemText(row, column).GetString()), rows[row][column])
          << row << "/" << column;
}

TEST_F(VideoAlbumPageTest, DraggedClipsMoveOrCopyWithinTheListAndStaySelected) {
  struct Case {
    std::initializer_list<int> select;
    int target;
    bool copy;
    std::vector<std::string> order;
    std::vector<int> selected;
  };
  // The target is the row the clips go in front of, and -1 is the end. Copying row 0 to target 2
  // puts the second a.mp4 before c.mp4 and selects it at row 2; moving rows 0 and 1 to the end
  // leaves them selected at rows 1 and 2.
  const Case cases[] = {
      {{2}, 0, false, {"c.mp4", "a.mp4", "b.mp4"}, {0}},
      {{0, 1}, -1, false, {"c.mp4", "a.mp4", "b.mp4"}, {1, 2}},
      {{0}, 2, true, {"a.mp4", "b.mp4", "a.mp4", "c.mp4"}, {2}},
  };
  for (const Case& c : cases) {
    editor.NewProject();
    CDVDAlbumMovie* album = AlbumOf({"a.mp4", "b.mp4", "c.mp4"});
    Select(c.select);
    // The result is 1 for the case that moves two clips as well, so it tells that something was
    // done, not how many clips.
    EXPECT_EQ(c.copy ? Page().CopySelectedClips(c.target) : Page().MoveSelectedClips(c.target), 1);
    EXPECT_EQ(Names(album), c.order);
    EXPECT_EQ(SelectedRows(), c.selected);
  }
  // Nothing selected: nothing happens.
  Select({});
  EXPECT_EQ(Page().MoveSelectedClips(0), 0);
}

TEST_F(VideoAlbumPageTest, ClipsDroppedBelowTheAlbumsMakeANewVideoAlbum) {
  CDVDAlbumMovie* first = AlbumOf({"a.mp4", "b.mp4"});
  Select({1});
  CMyListBoxA& albums = editor.GetAlbumList();
  CRect item;
  albums.GetItemRect(0, &item);
  // With a single album in the list, ten pixels under its row is empty space. The drop takes
  // desktop coordinates, hence the conversion from the list's own.
  CPoint below(item.left + 10, item.bottom + 10);
  albums.ClientToScreen(&below);
  // FALSE moves the clip instead of copying it: b.mp4 must be gone from the first album below.
  EXPECT_EQ(Page().DropClipsOnAlbum(below.x, below.y, FALSE), 1);
  ASSERT_EQ(GetProject()->GetAlbumCount(), 2);
  auto* second = static_cast<CDVDAlbumMovie*>(GetProject()->GetAlbum(1));
  EXPECT_EQ(Names(first), std::vector<std::string>{"a.mp4"});
  EXPECT_EQ(Names(second), std::vector<std::string>{"b.mp4"});
  EXPECT_EQ(editor.GetCurrentMovieAlbum(), second);
  EXPECT_EQ(Rows().GetItemCount(), 1);
}

TEST_F(VideoAlbumPageTest, RemovingAllLeavesAnEmptyListAndADisabledRemoveButton) {
  CDVDAlbumMovie* album = AlbumOf({"a.mp4", "b.mp4", "c.mp4"});
  CCoolButtonBar* bar = Page().GetButtonBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetButtonCount(), 3);
  Select({1});
  // Select changes the rows directly, so the buttons are brought up to date by hand before the
  // remove button is checked.
  Page().UpdateClipButtons();
  EXPECT_TRUE(bar->IsButtonEnabled(2));
  Page().RemoveSelectedClips();
  EXPECT_EQ(Names(album), (std::vector<std::string>{"a.mp4", "c.mp4"}));
  EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "the row now at the removed one's place";
  // Row numbers follow the position: c.mp4 was 0003 and takes over 0002 when b.mp4 goes.
  EXPECT_EQ(std::string(Rows().GetItemText(1, 0).GetString()), "0002");
  Page().RemoveAllClips();
  EXPECT_EQ(album->Get_nVideoItemCount(), 0);
  EXPECT_EQ(Rows().GetItemCount(), 0);
  EXPECT_FALSE(bar->IsButtonEnabled(2));
}

// The clip list's Remove All (its context menu, the Organize menu) asks first, naming the album,
// with No the default button: the default's answer (Enter) and No keep every clip, Yes removes them.
TEST_F(VideoAlbumPageTest, RemoveAllAsksFirstAndEnterKeepsTheClips) {
  CDVDAlbumMovie* album = AlbumOf({"a.mp4", "b.mp4"});
  using pictavo::test::ModalSteps;
  const ModalSteps::Dialog box("the question", [] {
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND top, LPARAM out) {
          // A message box is recognised as a visible top-level window holding the box's text
          // control. TRUE goes on to the next window, FALSE stops at the match.
          if (!::IsWindowVisible(top) || ::GetDlgItem(top, pictavo::user::kMessageBoxTextId) == nullptr)
            return TRUE;
          *reinterpret_cast<HWND*>(out) = top;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  });
  struct Case {
    const char* what;
    int answer;  // 0: the default button, as Enter presses it
    size_t left;
  };
  // The cases share one album, so Yes has to come last: it empties the album the other two expect
  // to find whole.
  const Case kCases[] = {{"Enter", 0, 2}, {"No", IDNO, 2}, {"Yes", IDYES, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string said;
    int byDefault = 0;
    {
      // The answer is set up before the command is sent, because the sending call does not return
      // while the question is open.
      ModalSteps answer(box, {[&](HWND ask) {
                          said =
                              pictavo::user::WindowText(::GetDlgItem(ask, pictavo::user::kMessageBoxTextId));
                          // The dialog manager gives the default button's id in the low word; the
                          // high word is only a marker that there is one.
                          byDefault = LOWORD(::SendMessage(ask, DM_GETDEFID, 0, 0));
                          ::PostMessage(ask, WM_COMMAND, c.answer != 0 ? c.answer : byDefault, 0);
                          return true;
                        }});
      // Sent, not posted, so the clips are already kept or removed when the checks below run.
      Page().SendMessage(WM_COMMAND, 32922, 0);
    }
    EXPECT_EQ(byDefault, IDNO);
    EXPECT_NE(said.find("Every video clip of the album \"" + std::string(album->Get_strAlbumName()) + "\""),
              std::string::npos)
        << said;
    EXPECT_EQ(static_cast<size_t>(album->Get_nVideoItemCount()), c.left);
    EXPECT_EQ(static_cast<size_t>(Rows().GetItemCount()), c.left);
  }
}

TEST_F(VideoAlbumPageTest, TilesShowEachClipAtItsOwnShapeAndUpright) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  struct Case {
    const char* name;
    pictavo::test::MarkedClip clip;
  };
  // The anamorphic clip stores 144 columns with pixels 4/3 as wide as high, so it should show as
  // 192 by 108, the same shape as the wide one.
  const Case kCases[] = {
      {"wide", {192, 108, 1.0, "1"}},
      {"anamorphic", {144, 108, 4.0 / 3.0, "4/3"}},
      {"four-three", {160, 120, 1.0, "1"}},
      {"phone", {108, 192, 1.0, "1", true}},
  };
  for (const Case& c : kCases) {
    const std::string path = (files / (std::string(c.name) + ".mp4")).string();
    ASSERT_TRUE(pictavo::test::MakeMarkedClip(path, c.clip)) << c.name;
    // A fresh null slot gives each clip an album of its own, so the list shows a single tile to
    // measure.
    CDVDAlbumBase* slot = nullptr;
    ASSERT_TRUE(editor.AddVideoFileAt(&slot, path.c_str(), nullptr)) << c.name;
    editor.ShowAlbumSheet(1, TRUE);
    Page().ShowMovieAlbum(static_cast<CDVDAlbumMovie*>(slot));
    Select({});
    editor.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pictavo::test::PumpPending();
    const std::string shot = pictavo::test::SnapshotPath(std::string("video-page-tile-") + c.name + ".png");
    ASSERT_TRUE(pictavo::display::Headless()->SaveSnapshot(shot, owner.GetSafeHwnd()));
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
    // The clip list's part of the snapshot (the album list beside it shows the clip too).
    CRect list, window;
    Rows().GetWindowRect(&list);
    owner.GetWindowRect(&window);
    // Window rectangles are in desktop coordinates while the snapshot begins at the owner's
    // corner; the shift turns one into the other, and the cut below keeps the measuring inside the
    // picture.
    list.OffsetRect(-window.left, -window.top);
    list.IntersectRect(&list, CRect(0, 0, picture.width, picture.height));
    const auto marks = pictavo::test::MeasureMarks(picture.rgb.data(), picture.width * 3, 1.0, list.left,
                                                   list.top, list.right, list.bottom);
    // A disk must come out as wide as high, within 6 percent. The anamorphic clip drawn at its
    // stored shape would give about 0.75 and fail.
    EXPECT_NEAR(marks.round, 1.0, 0.06) << c.name;
    EXPECT_TRUE(marks.Upright(2.0)) << c.name;
    std::printf("%s: disk %.3f wide per high, %.1f rows\n", c.name, marks.round, marks.heightPx);
  }
}

// A clip whose thumbnail came or changed has its own tile painted again, the others not, and the
// tile shows the new picture however the thumbnail was replaced (the tiles keep their pictures
// scaled between paints).
TEST_F(VideoAlbumPageTest, ANewThumbnailIsPaintedIntoItsOwnTileAlone) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  CDVDAlbumMovie* album = AlbumOf({"a.mp4", "b.mp4", "c.mp4"});
  Select({});
  editor.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  pictavo::test::PumpPending();
  int shots = 0;
  // The middle of each tile's picture as the screen shows it.
  const auto middles = [&] {
    const std::string shot =
        pictavo::test::SnapshotPath("video-page-new-thumbnail-" + std::to_string(shots++) + ".png");
    EXPECT_TRUE(pictavo::display::Headless()->SaveSnapshot(shot, owner.GetSafeHwnd()));
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture));
    CRect list, window;
    Rows().GetWindowRect(&list);
    owner.GetWindowRect(&window);
    std::vector<COLORREF> colours;
    for (int row = 0; row < 3; ++row) {
      CRect tile;
      Rows().GetItemRect(row, &tile, LVIR_BOUNDS);
      // Item rectangles are relative to the list, so the list's place in the owner is added. 64 is
      // half the 128 pixel tile step, and 38 down lies within the picture.
      const int x = list.left - window.left + tile.left + 64, y = list.top - window.top + tile.top + 38;
      colours.push_back(x < picture.width && y < picture.height ? picture.At(x, y) : CLR_INVALID);
    }
    return colours;
  };
  const std::vector<COLORREF> before = middles();
  _DV_LIST_ITEM_DATA& clip = *album->Get_pVideoItemData(1);
  struct Case {
    const char* how;
    COLORREF colour;
    bool inPlace;  // the thumbnail's own bits overwritten
  };
  // The order matters: the second case writes over the bits the first one installed, which are
  // known to hold 160 x 120 pixels of three bytes.
  const Case kCases[] = {
      {"a new thumbnail", RGB(250, 0, 0), false},
      {"the same bits overwritten", RGB(0, 0, 250), true},
      {"a new one again", RGB(0, 250, 0), false},
  };
  for (const Case& c : kCases) {
    pictavo::data::ClipThumbnail solid;
    solid.width = 160;
    solid.height = 120;
    // Pixels are stored blue, green, red. A row takes 480 bytes, a multiple of four, so it needs
    // no padding.
    for (int i = 0; i < 160 * 120; ++i)
      solid.bits.insert(solid.bits.end(), {GetBValue(c.colour), GetGValue(c.colour), GetRValue(c.colour)});
    // Overwriting keeps the same buffer address, so a scaled picture kept by address alone would
    // still show the old colour.
    if (c.inPlace)
      std::copy(solid.bits.begin(), solid.bits.end(), clip.pThumbBits);
    else
      pictavo::data::SetClipThumbnail(clip, solid);
    Page().ShowNewThumbnails({&clip});
    CRect update, tile, client;
    // The area to repaint is read before UpdateWindow, which paints it and leaves it empty.
    EXPECT_TRUE(Rows().GetUpdateRect(&update)) << c.how;
    Rows().GetItemRect(1, &tile, LVIR_BOUNDS);
    Rows().GetClientRect(&client);
    // The update area cannot reach outside the client area, so the tile is cut to it before the
    // two are compared.
    tile.IntersectRect(&tile, &client);
    EXPECT_EQ(update, tile) << c.how << ": the changed tile alone is painted again";
    Rows().UpdateWindow();
    pictavo::test::PumpPending();
    const std::vector<COLORREF> now = middles();
    EXPECT_EQ(now[1], c.colour) << c.how;
    EXPECT_EQ(now[0], before[0]) << c.how;
    EXPECT_EQ(now[2], before[2]) << c.how;
  }
}

TEST_F(VideoAlbumPageTest, DetailsAndBackRestoreTheTiles) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  CDVDAlbumMovie* album = AlbumOf({"a.mp4", "b.mp4", "c.mp4"});
  // A DV clip of a PAL camera.
  _DV_LIST_ITEM_DATA* pal = album->Get_pVideoItemData(2);
  pal->nWidth = 720;
  pal->nHeight = 576;
  pal->bHeightIsTVSystem = TRUE;
  Page().ShowMovieAlbum(album);
  Select({1});
  Page().UpdateClipButtons();
  // Repaints the whole editor at once and saves the picture under the name. The test checks that
  // the saving worked; it does not compare the pictures.
  const auto shoot = [&](const char* name) {
    editor.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pictavo::test::PumpPending();
    EXPECT_TRUE(
        pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath(name), owner.GetSafeHwnd()));
  };
  shoot("video-page-tiles.png");
  Page().ShowDetailsView();
  EXPECT_FALSE(Page().IsThumbnailView());
  shoot("video-page-details.png");
  Page().ShowThumbnailView();
  CPoint second;
  ASSERT_TRUE(Rows().GetItemPosition(1, &second));
  CPoint first;
  ASSERT_TRUE(Rows().GetItemPosition(0, &first));
  EXPECT_EQ(second.x - first.x, 128) << "tiles 128 apart again";
}

}  // namespace

// A new project after a clip album shows the photo album's sheet, as the program shows at start.
TEST_F(VideoAlbumPageTest, ANewProjectLeavesTheClipAlbumsTabs) {
  AlbumOf({"a.mp4"});
  // Without this the check after NewProject could pass on a sheet that had not been shown at all.
  ASSERT_TRUE(editor.GetVideoAlbumSheet()->IsWindowVisible());
  editor.NewProject();
  pictavo::test::PumpPending();
  EXPECT_FALSE(editor.GetVideoAlbumSheet()->IsWindowVisible());
  EXPECT_TRUE(editor.GetAlbumSheet().IsWindowVisible());
}
