/*
 * Drives a real photo page window over an album of sample photos and checks that rows, selection,
 * thumbnails and album order agree. The base fixture puts the page in an owner window and gives
 * the project an album; tests then fill the list and act through page methods, sent messages or
 * injected input. Assertions compare what the list shows with what the album holds. A derived
 * fixture adds a 2000-slide album and helper windows whose callbacks run while a fill is under
 * way. The last test compares two ways of building the drag picture, pixel by pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "albums/AlbumPhotoDlg.h"
#include "albums/PhotoListRows.h"
#include "controls/AddFilesRun.h"
#include "controls/DragDropHelper.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/Display.h"
#include "services/LanguageFile.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "tests/support/ImageListPixels.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Snapshot.h"

namespace {

using pictavo::test::PumpPending;
using pictavo::test::PumpUntil;

// Joins a relative path to the tree named by PICTAVO_SOURCE_DIR; with the variable unset, "data"
// becomes "./data".
std::string Source(const std::string& part) {
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/" + part;
}

// This order is the album's order, so index i here is slide i, and row i after a fill. It isn't
// alphabetical: bars_small.jpg stands last and must come first once sorted by name.
const char* const kPhotos[] = {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg",
                               "wide_panorama.jpg", "bars_small.jpg"};

class AlbumPhotoDlgTest : public ::testing::Test {
 protected:
  // Runs once per test suite, so again for the fixture derived from this one. The resource root
  // must be set before SetUp creates a page from its dialog resource.
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
    InitCommonControls();
    pictavo::shell::SetLanguageRoot(Source("data"));
    g_skinMinor.Load(Source("data").c_str(), "zel_en.xml", FALSE);
    g_skinMain.Load(Source("data").c_str(), "zel_en.xml", FALSE);
  }

  // The pointer is parked outside the 760 by 420 window first, so no hover disturbs a test. The
  // owner must exist before the page, which is created as its child, and the album joins the
  // project once it holds its five slides.
  void SetUp() override {
    pictavo::user::InjectMouseMove(POINT{1020, 760});
    ASSERT_TRUE(
        m_owner.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "",
                         WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 760, 420), nullptr, 0));
    ASSERT_TRUE(m_page.Create(IDD_ALBUM_PHOTO, &m_owner));
    m_page.MoveWindow(0, 0, 760, 420);
    m_page.ShowWindow(SW_SHOW);
    m_album = new CDVDAlbumImage(GetProject());
    m_album->Set_strAlbumName("Page test");
    for (const char* name : kPhotos) {
      auto* slide = new CDVDImage(m_album);
      slide->Put_strPathName(Source(std::string("samples/media/") + name).c_str());
      m_album->AddDVDImage(slide);
    }
    GetProject()->AddAlbum(m_album);
    PumpPending();
  }

  // The loader is stopped before the things it works for go: the page's window, then the album
  // with its slides. A test may have destroyed the page already and still pass through here.
  void TearDown() override {
    m_page.StopThumbnailLoader(TRUE);
    m_page.DestroyWindow();
    m_owner.DestroyWindow();
    GetProject()->DeleteAlbum(m_album);
    PumpPending();
  }

  // Fills the list and pumps messages until the loader reports it has finished, for at most 30
  // seconds. The last pump handles what is still queued, so tests start from a settled list.
  void FillAndWait() {
    m_page.FillPhotoList(m_album, TRUE);
    // The loader's thread ending is announced by no message: it is looked at every 20 ms too.
    ASSERT_TRUE(PumpUntil([&] { return !m_page.IsLoadingThumbnails(); }, 30000, 20));
    PumpPending();
  }
  CListCtrl& List() { return m_page.GetListCtrl(); }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < List().GetItemCount(); ++i) texts.emplace_back(List().GetItemText(i, column).Str());
    return texts;
  }
  // Takes the order from the album, not from the list. The pointers identify slides, so a copy
  // counts as different even when its photo path is the same.
  std::vector<CDVDImage*> Order() const {
    std::vector<CDVDImage*> order;
    for (int i = 0; i < m_album->GetImageCount(); ++i) order.push_back(m_album->GetImage(i));
    return order;
  }
  // Leaves exactly the given rows selected: all rows are cleared first, so an empty list selects
  // nothing. The mask limits each change to the selected bit.
  void Select(std::initializer_list<int> rows) {
    for (int i = 0; i < List().GetItemCount(); ++i) List().SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows) List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int i = List().GetNextItem(-1, LVNI_SELECTED); i != -1; i = List().GetNextItem(i, LVNI_SELECTED))
      rows.push_back(i);
    return rows;
  }

  CWnd m_owner;
  AlbumPhotoDlg m_page;
  // Allocated in SetUp and handed to the project, which deletes it in TearDown.
  CDVDAlbumImage* m_album = nullptr;
};

TEST_F(AlbumPhotoDlgTest, RowsShowTheSlidesAndThumbnailsArriveOffTheUiThread) {
  FillAndWait();
  ASSERT_EQ(List().GetItemCount(), 5);
  EXPECT_EQ(Column(kPhotoColumnNumber), (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005"}));
  EXPECT_EQ(Column(kPhotoColumnName)[1], "tower_portrait.jpg");
  EXPECT_EQ(Column(kPhotoColumnPath)[1], Source("samples/media"));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(reinterpret_cast<CDVDImage*>(List().GetItemData(i)), m_album->GetImage(i));
    EXPECT_TRUE(m_album->GetImage(i)->IsThumbnailCurrent()) << i;
  }
  // Each view as the user sees it.
  auto view = [&](bool thumbnails, DWORD style, const char* snapshot) {
    EXPECT_EQ(static_cast<bool>(m_page.IsThumbnailView()), thumbnails);
    // LVS_ICON is zero, so it can't be tested as a bit: the view type has to be masked out and
    // compared whole.
    EXPECT_EQ(List().GetStyle() & LVS_TYPEMASK, style);
    m_page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    EXPECT_FALSE(pictavo::test::SaveDesktopArea(RECT{0, 0, 760, 420}, snapshot).empty());
  };
  view(true, LVS_ICON, "photo-list-thumbnails.png");
  m_page.SendMessage(WM_COMMAND, ID_PHOTO_VIEW_DETAILS, 0);
  view(false, LVS_REPORT, "photo-list-details.png");
  m_page.SendMessage(WM_COMMAND, ID_PHOTO_VIEW_THUMBNAILS, 0);
  EXPECT_TRUE(m_page.IsThumbnailView());
}

TEST_F(AlbumPhotoDlgTest, ThePictureOnlyButtonsNameThemselvesInATipWhenHovered) {
  CCoolButtonBar* bar = g_skinMain.GetEditButtonBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetParent(), &m_page);
  ASSERT_GT(bar->GetButtonCount(), 4);
  for (int button : {0, 1}) {
    const CString tip = bar->GetButtonTip(button);
    ASSERT_FALSE(tip.IsEmpty()) << button;
    CPoint centre = bar->GetButtonRect(button).CenterPoint();
    bar->ClientToScreen(&centre);
    pictavo::user::InjectMouseMove(centre);
    // The tip window may still be up with the first button's text when the second is hovered, so
    // being visible isn't enough: its text has to match too.
    EXPECT_TRUE(PumpUntil([&] {
      HWND window = ::FindWindow("PictavoButtonTip", nullptr);
      char text[128] = {};
      if (window) ::GetWindowText(window, text, sizeof text);
      return window && ::IsWindowVisible(window) && tip == text;
    })) << "no tip over button "
        << button;
  }
  CRect rc;
  bar->GetWindowRect(&rc);
  rc.InflateRect(0, 0, 0, 40);
  EXPECT_FALSE(pictavo::test::SaveDesktopArea(rc, "photo-bar-tip.png").empty());
  pictavo::user::InjectMouseMove(POINT{1020, 760});
  PumpPending();
}

TEST_F(AlbumPhotoDlgTest, SortingByAColumnChangesTheViewNotTheAlbum) {
  FillAndWait();
  const std::vector<CDVDImage*> before = Order();
  m_page.SortByColumn(kPhotoColumnName);
  EXPECT_EQ(Column(kPhotoColumnName),
            (std::vector<std::string>{"bars_small.jpg", "beach_landscape.jpg", "tower_portrait.jpg",
                                      "valley_large.jpg", "wide_panorama.jpg"}));
  EXPECT_TRUE(m_page.IsSortAscending());
  m_page.SortByColumn(kPhotoColumnName);  // the same column again: descending
  EXPECT_FALSE(m_page.IsSortAscending());
  EXPECT_EQ(Column(kPhotoColumnName).front(), "wide_panorama.jpg");
  for (int i = 0; i < List().GetItemCount(); ++i)  // rows keep their slides
    EXPECT_EQ(List().GetItemText(i, kPhotoColumnName),
              CString(reinterpret_cast<CDVDImage*>(List().GetItemData(i))->Get_strPathName())
                  .Mid(CString(reinterpret_cast<CDVDImage*>(List().GetItemData(i))->Get_strPathName())
                           .ReverseFind('/') +
                       1));
  EXPECT_EQ(Order(), before);
}

TEST_F(AlbumPhotoDlgTest, PlainDropMovesAndCtrlDropCopiesWithTheResultSelected) {
  FillAndWait();
  const std::vector<CDVDImage*> before = Order();
  Select({3, 4});
  // Slides 3 and 4 go before row 0 as a block: 0 1 2 3 4 becomes 3 4 0 1 2, and the selection
  // follows them to rows 0 and 1.
  m_page.MoveSelectionTo(0);
  EXPECT_EQ(Order(), (std::vector<CDVDImage*>{before[3], before[4], before[0], before[1], before[2]}));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));

  // After the move above, row 2 holds the former first slide, which is why the copy is compared
  // with before[0].
  Select({2});
  m_page.CopySelectionTo(-1);  // past the last row: at the end
  ASSERT_EQ(m_album->GetImageCount(), 6);
  EXPECT_EQ(SelectedRows(), std::vector<int>{5});
  EXPECT_NE(m_album->GetImage(5), before[0]);
  EXPECT_EQ(m_album->GetImage(5)->Get_strPathName(), before[0]->Get_strPathName());
}

TEST_F(AlbumPhotoDlgTest, ShowingThePageSelectsExactlyTheCurrentSlide) {
  FillAndWait();
  // Showing the page has to clear these two rows as well as select row 3.
  Select({0, 1});
  m_album->m_pCurImage = m_album->GetImage(3);
  m_page.ShowWindow(SW_HIDE);
  m_page.ShowWindow(SW_SHOW);
  EXPECT_EQ(SelectedRows(), std::vector<int>{3});
}

}  // namespace

namespace {

TEST_F(AlbumPhotoDlgTest, DraggingAThumbnailOntoAnotherReordersTheAlbum) {
  FillAndWait();
  const std::vector<CDVDImage*> before = Order();
  CRect from, to;
  List().GetItemRect(4, &from, LVIR_BOUNDS);
  List().GetItemRect(1, &to, LVIR_BOUNDS);
  // Takes a point in list coordinates and pumps after each move, so that the positions are handled
  // one by one and not as a single jump.
  auto move = [&](CPoint p) {
    List().ClientToScreen(&p);
    pictavo::user::InjectMouseMove(p);
    PumpPending();
  };
  const CPoint start(from.left + 56, from.top + 40), end(to.left + 56, to.top + 40);
  move(start);
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
  PumpPending();
  // Eight equal parts of the way; multiplying before dividing makes step 8 land exactly on the end
  // point.
  for (int step = 1; step <= 8; ++step)
    move(CPoint(start.x + (end.x - start.x) * step / 8, start.y + (end.y - start.y) * step / 8));
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  PumpPending();
  // Dropped on row 1, the slide goes in before it: 0 1 2 3 4 becomes 0 4 1 2 3.
  EXPECT_EQ(Order(), (std::vector<CDVDImage*>{before[0], before[4], before[1], before[2], before[3]}));
  EXPECT_EQ(SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(List().GetNextItem(-1, LVNI_DROPHILITED), -1);  // no highlight left behind
  // The next click selects as any click does: the drag left nothing behind in the list.
  CRect first;
  List().GetItemRect(0, &first, LVIR_BOUNDS);
  move(CPoint(first.left + 56, first.top + 40));
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  PumpPending();
  EXPECT_EQ(SelectedRows(), std::vector<int>{0});
}

}  // namespace

namespace {

// Ctrl held, a press on a selected thumbnail dragged onto the first row and released: every
// selected slide is copied there, the one the drag started on too, whichever it is.
TEST_F(AlbumPhotoDlgTest, ACtrlDragCopyOfSelectedSlidesCopiesEachOfThem) {
  // A selection and the row in it that the mouse presses: the middle, first or last of three, the
  // last of all five, or a single row.
  struct Case {
    std::vector<int> selected;
    int pressed;
  };
  const Case cases[] = {
      {{1, 2, 3}, 2}, {{1, 2, 3}, 1}, {{1, 2, 3}, 3}, {{0, 1, 2, 3, 4}, 4}, {{4}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pressed " + std::to_string(c.pressed) + " of " + std::to_string(c.selected.size()));
    FillAndWait();
    const std::vector<CDVDImage*> before = Order();
    for (int i = 0; i < List().GetItemCount(); ++i) List().SetItemState(i, 0, LVIS_SELECTED);
    for (int row : c.selected) List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    CRect from, to;
    List().GetItemRect(c.pressed, &from, LVIR_BOUNDS);
    List().GetItemRect(0, &to, LVIR_BOUNDS);
    // Ctrl held throughout: the press and the first moves reach the list, which starts the drag;
    // the page has the mouse from then on and takes the release over the first row.
    const CPoint start(from.left + 56, from.top + 40), end(to.left + 30, to.top + 30);
    // No key is injected, so Ctrl is passed as MK_CONTROL in the flags of each message sent.
    List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(start.x, start.y));
    List().SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(start.x + 20, start.y + 10));
    PumpPending();
    CPoint drop = end;
    // The drop point is worked out in list coordinates but the page receives it, so it is
    // converted by way of the screen.
    List().ClientToScreen(&drop);
    m_page.ScreenToClient(&drop);
    m_page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(drop.x, drop.y));
    m_page.SendMessage(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(drop.x, drop.y));
    PumpPending();

    // Copying three slides turns five into eight; a move would leave five, and the failure text
    // tells the two apart.
    ASSERT_EQ(m_album->GetImageCount(), static_cast<int>(before.size() + c.selected.size()))
        << "moved: " << (Order() != before) << " selected " << SelectedRows().size();
    // The copies stand before the first row, in the selection's order, and are what is selected.
    for (size_t k = 0; k < c.selected.size(); ++k) {
      const CDVDImage* copy = m_album->GetImage(static_cast<int>(k));
      EXPECT_EQ(std::count(before.begin(), before.end(), copy), 0) << k;
      EXPECT_EQ(copy->Get_strPathName(), before[static_cast<size_t>(c.selected[k])]->Get_strPathName()) << k;
    }
    std::vector<int> copies(c.selected.size());
    for (size_t k = 0; k < copies.size(); ++k) copies[k] = static_cast<int>(k);
    EXPECT_EQ(SelectedRows(), copies);
    // Back to the five originals for the next case.
    const std::vector<CDVDImage*> after = Order();
    const std::vector<CDVDImage*> extra(after.begin(), after.begin() + static_cast<long>(c.selected.size()));
    // The rows hold raw slide pointers, so the loader is stopped and the rows are deleted before
    // the copies are freed. Each copy also leaves the album before its delete, so the album keeps
    // no pointer to it.
    m_page.StopThumbnailLoader(TRUE);
    List().DeleteAllItems();
    for (CDVDImage* slide : extra) {
      m_album->RemoveDVDImage(slide);
      delete slide;
    }
    ASSERT_EQ(Order(), before);
  }
}

TEST_F(AlbumPhotoDlgTest, ThePageOnlyBorrowsTheSkinsThumbnailFrames) {
  FillAndWait();
  m_page.SetThumbnailView();
  HIMAGELIST frames = GetSkinMinor()->GetMiscBitmaps().m_hThumbnailFrames;
  ASSERT_NE(frames, nullptr);
  int cx = 0, cy = 0;
  // Reading the size through the raw handle shows that the image list is alive; the same query is
  // repeated once the page is gone.
  ASSERT_TRUE(ImageList_GetIconSize(frames, &cx, &cy));
  const CSize size(cx, cy);
  m_page.StopThumbnailLoader(TRUE);
  m_page.DestroyWindow();
  PumpPending();
  // A later photo page (another project, another window) draws with the same pictures.
  EXPECT_TRUE(ImageList_GetIconSize(frames, &cx, &cy));
  EXPECT_EQ(CSize(cx, cy), size);
}

}  // namespace

namespace {

// A window that runs a step of the test when a message posted to it is handled.
class PostedStep {
 public:
  // The step is kept in a static because the window procedure is a lambda without captures, so
  // only one object of this class may exist at a time. The window class is registered once and
  // reused by later objects.
  explicit PostedStep(std::function<void()> step) {
    s_step = std::move(step);
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, kClass, &wc)) {
      wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_APP) return DefWindowProc(hwnd, message, wParam, lParam);
        if (s_step) s_step();
        return 0;
      };
      wc.lpszClassName = kClass;
      RegisterClass(&wc);
    }
    m_hwnd = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  // With the window destroyed first, a message still queued for it can't reach the cleared step.
  ~PostedStep() {
    DestroyWindow(m_hwnd);
    s_step = nullptr;
  }
  // A copy would hold the same window handle and destroy it a second time.
  PostedStep(const PostedStep&) = delete;
  PostedStep& operator=(const PostedStep&) = delete;
  // Only queues the message: the step runs when something next pumps, which in these tests is the
  // fill itself.
  void Post() const { PostMessage(m_hwnd, WM_APP, 0, 0); }

 private:
  static constexpr const char* kClass = "PictavoTestPostedStep";
  static inline std::function<void()> s_step;
  HWND m_hwnd = nullptr;
};

// A long list goes in slices; here one slice is a clock reading's worth of rows.
class PhotoListFillTest : public AlbumPhotoDlgTest {
 protected:
  static constexpr int kSlides = 2000;

  // The base goes first, since it creates the page. The slice length is a static setting of the
  // dialog class and outlives the test, so TearDown has to put it back.
  void SetUp() override {
    AlbumPhotoDlgTest::SetUp();
    AlbumPhotoDlg::SetFillSlice(0);
    m_big = new CDVDAlbumImage(GetProject());
    m_big->Set_strAlbumName("Many");
    AddSlides(m_big, kSlides);
    GetProject()->AddAlbum(m_big);
  }
  // Detaches the page and empties the rows before the large album is deleted, as both refer to it.
  // m_big is null when a test's step has already deleted that album. The base comes last because
  // it destroys the page whose list is used here.
  void TearDown() override {
    AlbumPhotoDlg::SetFillSlice(kAddFilesSliceMs);
    m_page.StopThumbnailLoader(TRUE);
    m_page.SetAlbum(nullptr);
    List().DeleteAllItems();
    if (m_big != nullptr) GetProject()->DeleteAlbum(m_big);
    AlbumPhotoDlgTest::TearDown();
  }
  static void AddSlides(CDVDAlbumImage* album, int count) {
    CDVDImageArray slides;
    for (int i = 0; i < count; ++i) {
      auto* slide = new CDVDImage(album);
      slide->Put_strPathName(Source("samples/media/bars_small.jpg").c_str());
      slides.Add(slide);
    }
    album->AddDVDImage(slides);
  }
  // Whether the rows are `album`'s slides, in order, numbered from 0001.
  ::testing::AssertionResult RowsShow(CDVDAlbumImage* album) {
    if (List().GetItemCount() != album->GetImageCount())
      return ::testing::AssertionFailure() << List().GetItemCount() << " rows for " << album->GetImageCount();
    for (int i = 0; i < album->GetImageCount(); ++i) {
      if (reinterpret_cast<CDVDImage*>(List().GetItemData(i)) != album->GetImage(i))
        return ::testing::AssertionFailure() << "row " << i << " names another slide";
      // PhotoRowNumberText takes the zero-based row, so row 0 is expected to read 0001.
      if (List().GetItemText(i, kPhotoColumnNumber).Str() != PhotoRowNumberText(i).Str())
        return ::testing::AssertionFailure()
               << "row " << i << " is numbered " << List().GetItemText(i, 0).Str();
    }
    return ::testing::AssertionSuccess();
  }

  CDVDAlbumImage* m_big = nullptr;
};

// A window of the test's own that runs a step when it is clicked.
class ClickTarget {
 public:
  // Shares its step through a static as PostedStep does, so one target at a time. The window is
  // visible and placed in screen coordinates, so injected clicks inside rect can land on it.
  ClickTarget(const RECT& rect, std::function<void()> step) {
    s_step = std::move(step);
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, kClass, &wc)) {
      wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;  // the list keeps the keyboard
        if (message == WM_LBUTTONDOWN && s_step) s_step();
        return DefWindowProc(hwnd, message, wParam, lParam);
      };
      wc.lpszClassName = kClass;
      RegisterClass(&wc);
    }
    m_hwnd = CreateWindowEx(0, kClass, "", WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
  }
  ~ClickTarget() {
    DestroyWindow(m_hwnd);
    s_step = nullptr;
  }
  ClickTarget(const ClickTarget&) = delete;
  ClickTarget& operator=(const ClickTarget&) = delete;

 private:
  static constexpr const char* kClass = "PictavoTestClickTarget";
  static inline std::function<void()> s_step;
  HWND m_hwnd = nullptr;
};

TEST_F(PhotoListFillTest, ClicksAndPostedMessagesAreAnsweredMidFillAndKeysReachTheWholeList) {
  FillAndWait();
  List().SetFocus();
  ASSERT_EQ(GetFocus(), List().GetSafeHwnd());
  // -1 marks a step that never ran, so the checks for more than 0 rows fail in that case too.
  int rowsAtClick = -1;
  const ClickTarget target(RECT{780, 440, 880, 480}, [&] {
    rowsAtClick = List().GetItemCount();
    List().SetFocus();  // a click may take the keyboard: End is the list's
  });
  PumpPending();
  // A click beside the page, then End on the list, both before the fill: the click is answered
  // between slices; End must reach the whole list, not the rows in so far.
  pictavo::user::InjectMouseMove(POINT{800, 450});
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, true);
  pictavo::user::InjectMouseButton(pictavo::user::MouseButton::kLeft, false);
  pictavo::user::InjectKey({VK_END, true});
  pictavo::user::InjectKey({VK_END, false});
  int rowsMidFill = -1;
  const PostedStep step([&] { rowsMidFill = List().GetItemCount(); });
  // Posted before the fill and not pumped until then, so the fill's own message handling has to
  // answer it.
  step.Post();
  m_page.FillPhotoList(m_big, TRUE);
  // A count below 2000 means the step ran before the last row was in; a step held back until the
  // end would see exactly 2000.
  EXPECT_GT(rowsMidFill, 0);
  EXPECT_LT(rowsMidFill, kSlides);
  EXPECT_GT(rowsAtClick, 0);
  EXPECT_LT(rowsAtClick, kSlides);
  EXPECT_TRUE(RowsShow(m_big));
  EXPECT_EQ(m_page.GetAlbum(), m_big);
  PumpPending();
  // End goes to the last row present when it is handled: row 1999 means it waited for the whole
  // list, a lower row that it ran early.
  EXPECT_EQ(SelectedRows(), std::vector<int>{kSlides - 1});
  pictavo::user::InjectMouseMove(POINT{1020, 760});
}

// Mid-fill, a command on the whole list waits for every row: Select All selects them all.
TEST_F(PhotoListFillTest, SelectAllMidFillSelectsEveryRow) {
  FillAndWait();
  // Called from inside the fill, when only part of the rows are in, yet the selected count has to
  // come to 2000.
  const PostedStep step([&] { m_page.OnSelectAll(); });
  step.Post();
  m_page.FillPhotoList(m_big, TRUE);
  EXPECT_TRUE(RowsShow(m_big));
  EXPECT_EQ(List().GetSelectedCount(), static_cast<UINT>(kSlides));
}

TEST_F(PhotoListFillTest, WhatAMessageDoesMidFillLeavesWholeRows) {
  struct Case {
    const char* what;
    std::function<void()> step;
    // The album the rows show at the end; null: none.
    std::function<CDVDAlbumImage*()> shown;
  };
  const Case cases[] = {
      {"another album shown", [this] { m_page.FillPhotoList(m_album, TRUE); }, [this] { return m_album; }},
      {"the list cleared as an open clears it",
       [this] {
         // The page and its rows let go of the album before it is deleted. Clearing m_big makes
         // the next case build a new album and keeps TearDown from deleting this one twice.
         m_page.SetAlbum(nullptr);
         List().DeleteAllItems();
         GetProject()->DeleteAlbum(m_big);
         m_big = nullptr;
       },
       [] { return static_cast<CDVDAlbumImage*>(nullptr); }},
      {"slides added to the album without a fill", [this] { AddSlides(m_big, 7); }, [this] { return m_big; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (m_big == nullptr) {
      m_big = new CDVDAlbumImage(GetProject());
      AddSlides(m_big, kSlides);
      GetProject()->AddAlbum(m_big);
    }
    // Lives for one pass of the loop: its destructor clears the shared step before the next case
    // sets its own.
    const PostedStep step(c.step);
    step.Post();
    m_page.FillPhotoList(m_big, TRUE);
    PumpPending();
    CDVDAlbumImage* shown = c.shown();
    // In the last case seven slides join mid-fill, so RowsShow expects 2007 rows, those seven
    // included.
    EXPECT_EQ(m_page.GetAlbum(), shown);
    if (shown != nullptr)
      EXPECT_TRUE(RowsShow(shown));
    else
      EXPECT_EQ(List().GetItemCount(), 0);
    m_page.StopThumbnailLoader(TRUE);
    m_page.SetAlbum(nullptr);
  }
}

}  // namespace

namespace {

// The drag picture of the selected thumbnails, made from the rows' places, against the picture
// of each row's own drag picture (frame, thumbnail, badges, caption) drawn with its mask.
AlbumPhotoDlg* g_rowPicturePage = nullptr;
// Handed to BuildSelectionImage as a plain function, which can't carry a page pointer; the page
// comes from the global, which must be set before that call.
CImageList* OwnRowPicture(CListCtrl*, int row, POINT* origin) {
  return g_rowPicturePage->CreateItemDragImage(row, origin);
}

TEST_F(AlbumPhotoDlgTest, TheDragPictureOfThumbnailsIsTheRowsOwnPicturesSilhouettes) {
  // Rows of every kind the page draws: photos with thumbnails (0-4), an unreadable photo's mark
  // (5), a plain colour slide (6), a slide with subtitle and exposure badges (7), and a plain
  // slide in the colour a row's own picture lets through (8).
  auto* unreadable = new CDVDImage(m_album);
  unreadable->Put_strPathName(Source("samples/media/no-such-photo.jpg").c_str());
  m_album->AddDVDImage(unreadable);
  auto* plain = new CDVDImage(m_album);
  plain->Set_nImageType(DVD_IMAGE_BLANK_COLOR);
  plain->Set_clrBackground(RGB(40, 90, 200));
  m_album->AddDVDImage(plain);
  auto* badged = new CDVDImage(m_album);
  badged->Put_strPathName(Source("samples/media/bars_small.jpg").c_str());
  badged->Set_strSubtitle("Subtitle");
  badged->ToggleAutoAdjustExposure(nullptr);
  m_album->AddDVDImage(badged);
  auto* keyed = new CDVDImage(m_album);
  keyed->Set_nImageType(DVD_IMAGE_BLANK_COLOR);
  keyed->Set_clrBackground(RGB(10, 2, 12));
  m_album->AddDVDImage(keyed);
  // Small enough that the rows scroll and a scrolled list cuts its top row.
  m_page.MoveWindow(0, 0, 500, 300);
  FillAndWait();
  ASSERT_TRUE(m_page.IsThumbnailView());
  ASSERT_EQ(List().GetItemCount(), 9);
  g_rowPicturePage = &m_page;

  struct Case {
    std::vector<int> selected;
    int scroll;      // pixels the list is scrolled down first
    int letThrough;  // pixels of the rows' own pictures that let through (the keyed slide's box)
  };
  // letThrough is 104 * 78 = 8112 pixels where row 8 is selected and 0 elsewhere, so {3, 8} counts
  // row 8's box alone.
  const Case cases[] = {
      {{0}, 0, 0},
      {{1, 5, 6}, 0, 0},
      {{7}, 0, 0},
      {{0, 2, 4, 7}, 0, 0},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 40, 0},
      {{8}, 0, 104 * 78},
      {{3, 8}, 0, 104 * 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.selected) + " scrolled " + std::to_string(c.scroll));
    // Scrolls far past the top first, so that c.scroll counts from there and not from where the
    // last case left the list.
    List().Scroll(CSize(0, -10000));
    List().Scroll(CSize(0, c.scroll));
    Select({});
    for (int row : c.selected) List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    POINT ownOrigin{}, origin{};
    std::unique_ptr<CImageList> own(
        CListCtrlDragHelper::BuildSelectionImage(&List(), &ownOrigin, &OwnRowPicture));
    std::unique_ptr<CImageList> silhouette(CListCtrlDragHelper::BuildSelectionSilhouette(&List(), &origin));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(silhouette, nullptr);
    EXPECT_EQ(origin.x, ownOrigin.x);
    EXPECT_EQ(origin.y, ownOrigin.y);
    // Scrolled down by 40 pixels, row 0 begins above the client area, so the picture's origin is
    // negative.
    if (c.scroll > 0) EXPECT_LT(origin.y, 0) << "the top row is cut";
    const std::vector<COLORREF> expected = pictavo::test::DrawnOnMagenta(*own);
    const std::vector<COLORREF> seen = pictavo::test::DrawnOnMagenta(*silhouette);
    ASSERT_EQ(seen.size(), expected.size());
    // Black rows and nothing between them; where a row's own picture let a pixel of its mask
    // colour through (white), the silhouette is black.
    int differ = 0, letThrough = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
      // These pixels are expected to differ, so they are counted apart and differ covers the
      // remaining ones.
      if (expected[i] == RGB(255, 255, 255)) {
        ++letThrough;
        EXPECT_EQ(seen[i], RGB(0, 0, 0)) << i;
      } else if (seen[i] != expected[i]) {
        ++differ;
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(letThrough, c.letThrough);
    // Guards against two blank pictures, which would agree everywhere.
    EXPECT_NE(std::count(seen.begin(), seen.end(), RGB(0, 0, 0)), 0);
  }
  // The page belongs to the fixture and goes with it, so the global must not keep pointing at it.
  g_rowPicturePage = nullptr;
}

}  // namespace
