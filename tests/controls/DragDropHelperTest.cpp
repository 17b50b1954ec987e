/*
 * Runs the drag helpers for album list boxes and report lists through whole drags: BeginDrag, a
 * series of DragOver calls with points in host client coordinates, then Drop or Cancel. Each of
 * the two fixtures builds one list on the host window and adds it to the target array, so the list
 * is both source and target. Results are read back from the albums' highlight flags or the list's
 * drop-highlighted row, and from the mouse capture and cursor. Other tests check the drag picture,
 * comparing rows painted in place with rows that each bring their own picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/AlbumListBox.h"
#include "controls/DragDropHelper.h"
#include "controls/ListCtrls.h"
#include "modules/data/DVDAlbumImage.h"
#include "platform/comctl/AfxImageList.h"
#include "tests/controls/ListHostFixture.h"
#include "tests/support/ImageListPixels.h"

namespace {

using pictavo::test::ListHostTest;
using pictavo::test::PumpPending;

// The height of 320 holds four cards of 80. The fixture adds three albums, which leaves the fourth
// place empty for the tests that need a spot inside the list but on no album.
const CRect kListRect(10, 10, 270, 330);  // host client coordinates: four cards

class AlbumDragTest : public ListHostTest {
 protected:
  void SetUp() override {
    ListHostTest::SetUp();
    ASSERT_TRUE(
        m_list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, kListRect, &m_host, 1200));
    for (CDVDAlbumImage& album : m_albums) {
      // An owner-drawn list box without LBS_HASSTRINGS stores the given pointer as the item's
      // value and does not read it as text. The albums are members of the fixture, so they stay
      // valid for as long as the list window holds pointers to them.
      const int index = m_list.AddString(reinterpret_cast<LPCTSTR>(&album));
      m_list.SetItemDataPtr(index, &album);
    }
    m_list.SetCurSel(0);
    m_targets.Add(&m_list);
    PumpPending();
  }
  void TearDown() override {
    // The child list goes before the base class takes down the host.
    m_list.DestroyWindow();
    ListHostTest::TearDown();
  }
  BOOL Begin(CDragDropHelper& helper) {
    _tagDragInfo info;
    info.nKind = DRAG_KIND_LIST_BOX;
    info.pSource = &m_list;
    // The source list is also the one target, so dropping on the source has to be allowed for any
    // of these drags to land.
    info.bDropOnSource = TRUE;
    return helper.BeginDrag(&info, MAKELONG(40, 40), &m_targets);
  }
  // The host point over card `i`.
  static CPoint OverCard(int i) { return CPoint(kListRect.left + 100, kListRect.top + i * 80 + 40); }
  // Returns the marked albums' indexes in order, so one comparison shows both that the right album
  // is marked and that no other is.
  std::vector<int> Highlighted() const {
    std::vector<int> marked;
    for (int i = 0; i < 3; ++i)
      if (m_albums[i].m_bDropHighlight) marked.push_back(i);
    return marked;
  }

  CDVDAlbumImage m_albums[3];
  CMyListBoxA m_list;
  CPtrArray m_targets;
};

TEST_F(AlbumDragTest, MultipleSelectionListDoesNotStartADrag) {
  CMyListBoxA multi;
  ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL,
                           CRect(300, 10, 560, 200), &m_host, 1201));
  multi.AddString(reinterpret_cast<LPCTSTR>(&m_albums[0]));
  // An item is selected, so a missing selection cannot be the reason for the refusal.
  multi.SetSel(0);
  CListBoxDragHelper helper(&m_host, FALSE);
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_BOX;
  info.pSource = &multi;
  EXPECT_FALSE(helper.BeginDrag(&info, MAKELONG(10, 10), &m_targets));
  EXPECT_FALSE(helper.IsDragging());
  // A refused drag must not keep the capture, or the host would go on receiving the mouse.
  EXPECT_EQ(::GetCapture(), nullptr);
  multi.DestroyWindow();
}

TEST_F(AlbumDragTest, AlbumUnderTheCursorIsHighlightedAndClearedWhenLeaving) {
  CListBoxDragHelper helper(&m_host, FALSE);
  ASSERT_TRUE(Begin(helper));
  EXPECT_TRUE(helper.IsDragging());
  // The capture sends mouse messages to the host even when the cursor is outside it, and so the
  // release is seen wherever it happens.
  EXPECT_EQ(::GetCapture(), m_host.GetSafeHwnd());

  // Card 1 is the point 110, 130: 100 in from the list's left edge, then one card of 80 and half a
  // card of 40 below its top at 10.
  helper.DragOver(0, OverCard(1));
  EXPECT_EQ(Highlighted(), std::vector<int>{1});
  helper.DragOver(0, OverCard(2));
  EXPECT_EQ(Highlighted(), std::vector<int>{2});
  helper.DragOver(0, CPoint(500, 300));  // off the list
  EXPECT_TRUE(Highlighted().empty());
  // The album was left and is entered again, so the helper has to forget the last album on
  // leaving. If it took this for a repeat of the same target, the highlight would stay off.
  helper.DragOver(0, OverCard(2));  // back onto the same album
  EXPECT_EQ(Highlighted(), std::vector<int>{2});
  // y is 10 + 240 + 40 = 290, still inside the list, which ends at 330, but below the third and
  // last album.
  helper.DragOver(0, OverCard(3));  // the list's empty part
  EXPECT_TRUE(Highlighted().empty());

  HWND source = nullptr, target = nullptr;
  helper.DragOver(0, OverCard(1));
  // A landed drop reports both windows, then leaves no highlight, no drag and no capture behind.
  EXPECT_TRUE(helper.Drop(0, OverCard(1), &source, &target));
  EXPECT_EQ(source, m_list.GetSafeHwnd());
  EXPECT_EQ(target, m_list.GetSafeHwnd());
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_FALSE(helper.IsDragging());
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(helper.GetDragInfo().pSource, &m_list);  // readable after the drop
}

TEST_F(AlbumDragTest, DropOutsideEveryTargetReportsNothingAndLeavesNoHighlight) {
  CListBoxDragHelper helper(&m_host, FALSE);
  ASSERT_TRUE(Begin(helper));
  helper.DragOver(0, OverCard(0));
  // Marker values that are no real windows. They show that a drop which does not land leaves both
  // outputs as the caller set them.
  HWND source = reinterpret_cast<HWND>(1), target = reinterpret_cast<HWND>(2);
  EXPECT_FALSE(helper.Drop(0, CPoint(600, 400), &source, &target));
  EXPECT_EQ(source, reinterpret_cast<HWND>(1));
  EXPECT_EQ(target, reinterpret_cast<HWND>(2));
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_FALSE(helper.Drop(0, OverCard(0), &source, &target));  // idle: nothing happens
}

// Escape or a capture taken elsewhere cancels: no highlight, no capture, and the release that
// follows drops nothing, even over an album.
TEST_F(AlbumDragTest, ACancelledDragLeavesNothingForTheRelease) {
  CListBoxDragHelper helper(&m_host, FALSE);
  ASSERT_TRUE(Begin(helper));
  helper.DragOver(0, OverCard(1));
  ASSERT_EQ(Highlighted(), std::vector<int>{1});
  // Cancel has to undo the same three things as a drop: the dragging state, the highlight and the
  // capture.
  helper.Cancel();
  EXPECT_FALSE(helper.IsDragging());
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_EQ(::GetCapture(), nullptr);
  HWND source = nullptr, target = nullptr;
  // The point is over an album that would accept the drop, so the refusal comes from the drag
  // having ended and not from the place.
  EXPECT_FALSE(helper.Drop(0, OverCard(1), &source, &target));
  EXPECT_EQ(target, nullptr);
  helper.Cancel();  // nothing under way: nothing happens
  EXPECT_FALSE(helper.IsDragging());
}

// The helper's second constructor argument decides whether Ctrl is needed. With FALSE, a target
// shows the arrow until MK_CONTROL is passed and then the drop cursor. With TRUE, it shows a
// cursor other than the arrow without the key. Off every target the no-drop cursor wins even with
// Ctrl held.
TEST_F(AlbumDragTest, CursorShowsWhetherAndHowTheDropLands) {
  const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
  const HCURSOR noDrop = ::LoadCursor(nullptr, IDC_NO);
  CListBoxDragHelper plain(&m_host, FALSE);
  ASSERT_TRUE(Begin(plain));
  plain.DragOver(0, OverCard(1));
  EXPECT_EQ(plain.GetLastCursor(), arrow);
  plain.DragOver(MK_CONTROL, OverCard(1));
  const HCURSOR drop = plain.GetLastCursor();  // the program's cursor resource 293
  EXPECT_NE(drop, nullptr);
  EXPECT_NE(drop, arrow);
  EXPECT_NE(drop, noDrop);
  plain.DragOver(MK_CONTROL, CPoint(600, 400));
  EXPECT_EQ(plain.GetLastCursor(), noDrop);
  // Ends the first drag before the second helper begins one on the same host. The null outputs
  // show that a caller may ignore the windows.
  plain.Drop(0, CPoint(600, 400), nullptr, nullptr);

  CListBoxDragHelper always(&m_host, TRUE);
  ASSERT_TRUE(Begin(always));
  always.DragOver(0, OverCard(1));
  EXPECT_NE(always.GetLastCursor(), arrow);
  EXPECT_NE(always.GetLastCursor(), noDrop);
  always.Drop(0, CPoint(600, 400), nullptr, nullptr);
}

class ListDragTest : public ListHostTest {
 protected:
  void SetUp() override {
    ListHostTest::SetUp();
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 310, 200), &m_host, 1022));
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    // Forty rows are more than the 190 pixel high list shows at once, so there are selected rows
    // that cannot be seen.
    for (int i = 0; i < 40; ++i) {
      CString text;
      text.Format("row %d", i);
      m_list.InsertItem(i, text);
    }
    m_targets.Add(&m_list);
    PumpPending();
  }
  void TearDown() override {
    m_list.DestroyWindow();
    ListHostTest::TearDown();
  }
  // GetItemRect answers in the list's client coordinates while DragOver takes the host's, so the
  // point goes through screen coordinates. The row must be scrolled into view for the point to lie
  // over the list.
  CPoint HostPointOfRow(int row) {
    CRect rect;
    m_list.GetItemRect(row, &rect, LVIR_BOUNDS);
    CPoint p = rect.CenterPoint();
    m_list.ClientToScreen(&p);
    m_host.ScreenToClient(&p);
    return p;
  }
  // Gives -1 when no row is marked. The search starts before the first row and returns the first
  // match.
  int DropHighlighted() const { return m_list.GetNextItem(-1, LVNI_DROPHILITED); }

  CBufferedListCtrl m_list;
  CPtrArray m_targets;
};

TEST_F(ListDragTest, DragImageIsMadeOfTheVisibleSelectedRowsOnly) {
  const int perPage = m_list.GetCountPerPage();
  ASSERT_GT(perPage, 3);
  // Row perPage + 5 is selected but lies below the visible part, so it must add nothing to the
  // picture.
  for (int row : {1, 2, perPage + 5}) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  CRect first, second;
  m_list.GetItemRect(1, &first, LVIR_BOUNDS);
  m_list.GetItemRect(2, &second, LVIR_BOUNDS);
  POINT origin{};
  // The caller owns the returned image list, hence the unique_ptr.
  std::unique_ptr<CImageList> image(CListCtrlDragHelper::BuildSelectionImage(&m_list, &origin));
  ASSERT_NE(image, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image->GetSafeHandle(), &cx, &cy);
  CRect client;
  m_list.GetClientRect(&client);
  // The width is that of the row cut to the client area, and the height runs from the top of row 1
  // to the bottom of row 2. A hidden row that was counted would make it taller.
  EXPECT_EQ(cx, std::min<int>(first.right, client.right) - std::max<int>(first.left, 0));
  EXPECT_EQ(cy, second.bottom - first.top);
  EXPECT_EQ(origin.y, first.top);
}

// A row's drag picture for the tests: a coloured block that differs per row, a patch of the
// see-through colour, text, and a block running past the row's right edge.
constexpr COLORREF kRowKey = RGB(10, 2, 12);
// Everything is placed relative to the given bounds, so the same painter works at 0, 0 in a row's
// own bitmap and at the row's place in a shared one. The last block runs 30 pixels past the right
// edge: a bitmap of the row's size cuts it off by itself, while painting in place needs a clip to
// get the same result.
void PaintTestRow(CDC& dc, int row, const CRect& bounds) {
  dc.FillSolidRect(CRect(bounds.left + 2, bounds.top + 1, bounds.left + 40, bounds.bottom - 1),
                   RGB(row * 5, 90, 200));
  dc.FillSolidRect(CRect(bounds.left + 10, bounds.top + 3, bounds.left + 14, bounds.top + 6), kRowKey);
  dc.TextOut(bounds.left + 50, bounds.top, CString("row"));
  dc.FillSolidRect(CRect(bounds.right - 3, bounds.top, bounds.right + 30, bounds.bottom), RGB(1, 2, 3));
}
CImageList* PaintedTestRow(CListCtrl* list, int row, POINT* origin) {
  CRect bounds;
  list->GetItemRect(row, &bounds, LVIR_BOUNDS);
  *origin = bounds.TopLeft();
  // The painter borrows bounds by reference, so it has to run before this function returns.
  return CreatePaintedDragImage(bounds.Size(), kRowKey, [&](CDC& dc) {
    PaintTestRow(dc, row, CRect(0, 0, bounds.Width(), bounds.Height()));
  });
}

TEST_F(ListDragTest, RowsPaintedInPlaceMakeTheSamePictureAsEachRowsOwnPicture) {
  const int perPage = m_list.GetCountPerPage();
  ASSERT_GT(perPage, 5);
  // One row, rows with a gap between them, a selection reaching past the visible part, and two
  // neighbouring rows.
  const std::vector<std::vector<int>> selections = {{0}, {1, 2, 5}, {0, perPage - 1, perPage + 3}, {3, 4}};
  for (const std::vector<int>& selected : selections) {
    SCOPED_TRACE(::testing::PrintToString(selected));
    // An index of -1 applies to every row, which clears the selection left by the previous round.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    for (int row : selected) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    POINT ownOrigin{}, paintedOrigin{};
    std::unique_ptr<CImageList> own(
        CListCtrlDragHelper::BuildSelectionImage(&m_list, &ownOrigin, &PaintedTestRow));
    CListCtrlDragHelper::RowPainter painter;
    // Both ways must use the same key colour, or the see-through patch would differ between the
    // pictures.
    painter.maskColour = kRowKey;
    painter.paint = &PaintTestRow;
    std::unique_ptr<CImageList> painted(
        CListCtrlDragHelper::BuildSelectionImage(&m_list, &paintedOrigin, painter));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(paintedOrigin.x, ownOrigin.x);
    EXPECT_EQ(paintedOrigin.y, ownOrigin.y);
    const std::vector<COLORREF> expected = pictavo::test::DrawnOnMagenta(*own);
    const std::vector<COLORREF> seen = pictavo::test::DrawnOnMagenta(*painted);
    ASSERT_EQ(seen.size(), expected.size());
    // Compared as one truth value, so a mismatch does not print every pixel.
    EXPECT_TRUE(seen == expected);
    // Drawn with their masks: black rows, white where a row lets its colour key through, and
    // nothing (magenta) between them.
    EXPECT_NE(std::count(seen.begin(), seen.end(), RGB(255, 255, 255)), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), RGB(0, 0, 0)), 0);
  }
}

TEST_F(ListDragTest, RowUnderTheCursorIsHighlightedButNotTheEmptyPart) {
  m_list.DeleteAllItems();
  for (int i = 0; i < 3; ++i) m_list.InsertItem(i, "row");
  m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  CListCtrlDragHelper helper(&m_host, FALSE);
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_CTRL;
  info.pSource = &m_list;
  info.bDropOnSource = TRUE;
  // A list control's drag starts from the NMLISTVIEW that comes with its begin-drag notification,
  // passed by address. The list box helper takes a packed point in the same parameter.
  NMLISTVIEW begin{};
  begin.iItem = 0;
  CRect rect;
  m_list.GetItemRect(0, &rect, LVIR_BOUNDS);
  begin.ptAction = rect.CenterPoint();
  ASSERT_TRUE(helper.BeginDrag(&info, reinterpret_cast<LPARAM>(&begin), &m_targets));

  helper.DragOver(0, HostPointOfRow(2));
  EXPECT_EQ(DropHighlighted(), 2);
  helper.DragOver(0, CPoint(100, 180));  // below the rows
  EXPECT_EQ(DropHighlighted(), -1);
  helper.DragOver(0, HostPointOfRow(1));
  EXPECT_EQ(DropHighlighted(), 1);
  HWND source = nullptr, target = nullptr;
  // The drop names the list as target and, like the album case, takes the row's mark away.
  EXPECT_TRUE(helper.Drop(MK_CONTROL, HostPointOfRow(1), &source, &target));
  EXPECT_EQ(target, m_list.GetSafeHwnd());
  EXPECT_EQ(DropHighlighted(), -1);
}

TEST_F(ListDragTest, NoSelectionStartsNoDrag) {
  CListCtrlDragHelper helper(&m_host, FALSE);
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_CTRL;
  info.pSource = &m_list;
  NMLISTVIEW begin{};
  EXPECT_FALSE(helper.BeginDrag(&info, reinterpret_cast<LPARAM>(&begin), &m_targets));
  info.nKind = DRAG_KIND_LIST_BOX;  // the wrong kind for the class
  // A row is selected now, so the wrong kind is the one thing left to refuse.
  m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_FALSE(helper.BeginDrag(&info, reinterpret_cast<LPARAM>(&begin), &m_targets));
  EXPECT_FALSE(helper.IsDragging());
}

}  // namespace
