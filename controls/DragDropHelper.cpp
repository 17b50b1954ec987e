/*
 * Runs a drag inside the program with an image list picture under the pointer. BeginDrag checks
 * the source, makes the picture and gives the owner the mouse capture; DragOverImpl then moves the
 * picture, sets the cursor and marks the row under the pointer; Drop or Cancel ends the drag and
 * clears its state. The base class holds this sequence, and the list box, list control and tree
 * helpers supply the source check, the start point and the default picture. Points passed to
 * DragOverImpl and Drop are in the owner's client coordinates, while the picture moves in screen
 * coordinates.
 */
#include "controls/DragDropHelper.h"

#include <algorithm>
#include <vector>

#include "controls/AlbumListBox.h"
#include "modules/data/DVDAlbumBase.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/comctl/AfxListCtrl.h"
#include "platform/comctl/AfxTreeCtrl.h"
#include "platform/comctl/ImageList.h"
#include "platform/kernel/Module.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"

namespace {

constexpr COLORREF kMaskGreen = RGB(0, 255, 0);
constexpr UINT kMaskedImage = ILC_COLOR24 | ILC_MASK;

// A window object for a handle: the program's own object when there is one.
CWnd* WindowObject(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  // The class tests in DragOverImpl and ClearHighlight need this object: a temporary wrapper is a
  // plain CWnd and would not pass as a list.
  if (CWnd* own = CWnd::FromHandlePermanent(hwnd)) return own;
  return CWnd::FromHandle(hwnd);
}

// Reads the item data as a CObject pointer, so a list passed here must store such pointers or 0.
// An index out of range, including -1, gives null, which lets callers pass m_nHighlighted
// unchecked.
CDVDAlbumBase* AlbumOfItem(CMyListBoxA* list, int item) {
  if (item < 0 || item >= list->GetCount()) return nullptr;
  auto* object = reinterpret_cast<CObject*>(list->GetItemData(item));
  if (object == nullptr || !object->IsKindOf(RUNTIME_CLASS(CDVDAlbumBase))) return nullptr;
  return static_cast<CDVDAlbumBase*>(object);
}

void RedrawAlbumList(CMyListBoxA* list) {
  list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  list->UpdateWindow();
}

void SetRowDropHighlight(CListCtrl* list, int row, BOOL on) {
  // Callers pass -1 for no row, and it ends here.
  if (row < 0 || row >= list->GetItemCount()) return;
  list->SetItemState(row, on ? LVIS_DROPHILITED : 0, LVIS_DROPHILITED);
  list->RedrawItems(row, row);
}

// A one-image list of a bitmap, masked by `mask`.
CImageList* ImageListOf(CBitmap& bitmap, int cx, int cy, COLORREF mask) {
  // Add copies the bitmap, so the caller may destroy its own afterwards, but it must not be
  // selected into a DC at that time. The caller owns the returned list; null means it could not be
  // made.
  auto* list = new CImageList;
  if (!list->Create(cx, cy, kMaskedImage, 0, 1) || list->Add(&bitmap, mask) < 0) {
    delete list;
    return nullptr;
  }
  return list;
}

}  // namespace

CWnd* GetDesktopWnd() {
  return CWnd::FromHandle(::GetDesktopWindow());
}

// Lets a callback paint the drag picture on a ground in the window colour, with the icon title
// font already selected. Pixels equal to maskColour become transparent. The caller owns the
// result; an empty size or a failed image list gives null.
CImageList* CreatePaintedDragImage(SIZE size, COLORREF maskColour, const std::function<void(CDC&)>& paint) {
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  CClientDC screen(nullptr);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy);
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.FillSolidRect(0, 0, size.cx, size.cy, ::GetSysColor(COLOR_WINDOW));
  LOGFONT logFont{};
  ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof logFont, &logFont, 0);
  CFont font;
  font.CreateFontIndirect(&logFont);
  CFont* oldFont = memory.SelectObject(&font);
  paint(memory);
  memory.SelectObject(oldFont);
  // The bitmap has to be out of the DC before Add can use it.
  memory.SelectObject(old);
  auto* image = new CImageList;
  if (!image->Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 0, 1) || image->Add(&bitmap, maskColour) < 0) {
    delete image;
    return nullptr;
  }
  return image;
}

// The position counts from the window's upper-left corner, not its client area; for the desktop
// window that makes it a screen position.
BOOL ImageListDragEnter(CWnd* window, int x, int y) {
  return ImageList_DragEnter(window != nullptr ? window->GetSafeHwnd() : nullptr, x, y);
}

CDragDropHelper::CDragDropHelper(CWnd* owner, BOOL alwaysDropCursor)
    : m_pOwner(owner), m_bAlwaysDropCursor(alwaysDropCursor) {
  m_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
  m_hNoDrop = ::LoadCursor(nullptr, IDC_NO);
  m_hDrop = ::LoadCursor(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDC_DRAG_DROP));
  if (m_hDrop == nullptr) m_hDrop = m_hArrow;  // a program without its resources still drags
}

CDragDropHelper::~CDragDropHelper() {
  DeleteImage();
}

// Clearing the pointer makes repeated calls harmless, as when the destructor follows a finished
// drag.
void CDragDropHelper::DeleteImage() {
  delete m_pDragImage;
  m_pDragImage = nullptr;
}

// Handles are compared as well as pointers, because two CWnd objects can stand for one window.
// With an empty list no window is a target.
BOOL CDragDropHelper::IsTarget(CWnd* window) const {
  if (window == nullptr) return FALSE;
  for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
    auto* target = static_cast<CWnd*>(m_targets[i]);
    if (target == window || (target != nullptr && target->GetSafeHwnd() == window->GetSafeHwnd()))
      return TRUE;
  }
  return FALSE;
}

BOOL CDragDropHelper::BeginDrag(const _tagDragInfo* info, LPARAM startArgument, const CPtrArray* targets) {
  if (info == nullptr) return FALSE;
  // The copy comes first because the source check, PrepareStart and StartPoint all read m_info.
  m_info = *info;
  if (!IsSourceValid() || m_info.pSource == nullptr) return FALSE;
  if (!PrepareStart(startArgument)) return FALSE;
  DeleteImage();
  m_targets.RemoveAll();
  // Only the pointers are copied, and IsTarget uses them on later moves, so the target window
  // objects must outlive the drag.
  if (targets != nullptr) m_targets.Copy(*targets);

  const POINT start = StartPoint(startArgument);
  POINT origin{0, 0};
  POINT hotSpot{8, 8};
  // The hot spot is the pointer's place within the picture. A start at (50, 40) and a picture
  // origin at (20, 30), both in the source's client coordinates, give (30, 10), so the picture
  // does not jump as the drag begins. For a tree, a custom picture keeps (8, 8).
  if (m_info.pfnImageCreator != nullptr) {
    m_pDragImage = m_info.pfnImageCreator(&m_info, &origin);
    if (m_info.nKind != DRAG_KIND_TREE_CTRL) hotSpot = POINT{start.x - origin.x, start.y - origin.y};
  } else {
    m_pDragImage = CreateDefaultImage(startArgument, &origin, &hotSpot);
  }
  // No picture means no drag: m_pSource is not yet set and the capture not yet taken.
  if (m_pDragImage == nullptr) return FALSE;

  m_pSource = m_pCurrentTarget = m_info.pSource;
  m_nHighlighted = -1;
  ImageList_BeginDrag(m_pDragImage->GetSafeHandle(), 0, hotSpot.x, hotSpot.y);
  POINT screen = start;
  m_pSource->ClientToScreen(&screen);
  // Entering on the desktop window lets the picture travel over all windows, and is why later
  // moves use screen coordinates.
  ImageListDragEnter(GetDesktopWnd(), screen.x, screen.y);
  // The capture keeps mouse messages coming to the owner when the pointer is over other windows.
  if (m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd())) m_pOwner->SetCapture();
  return TRUE;
}

// Removes the drop mark from a list or album list. A known m_nHighlighted clears just that row; at
// -1 it is not known which rows are marked, so they are searched for.
void CDragDropHelper::ClearHighlight(CWnd* window) {
  if (window == nullptr || !::IsWindow(window->GetSafeHwnd())) return;
  if (window->IsKindOf(RUNTIME_CLASS(CListCtrl))) {
    auto* list = static_cast<CListCtrl*>(window);
    if (m_nHighlighted != -1) {
      SetRowDropHighlight(list, m_nHighlighted, FALSE);
    } else {
      // Only the rows that carry the mark are touched: a list of a hundred thousand rows would
      // otherwise be asked row by row each time the pointer leaves it.
      for (int i = list->GetNextItem(-1, LVNI_DROPHILITED); i != -1;
           i = list->GetNextItem(i, LVNI_DROPHILITED)) {
        list->SetItemState(i, 0, LVIS_DROPHILITED);
        list->RedrawItems(i, i);
      }
    }
    list->UpdateWindow();
  } else if (window->IsKindOf(RUNTIME_CLASS(CMyListBoxA))) {
    auto* list = static_cast<CMyListBoxA*>(window);
    if (m_nHighlighted != -1) {
      if (CDVDAlbumBase* album = AlbumOfItem(list, m_nHighlighted)) album->m_bDropHighlight = FALSE;
    } else {
      // The mark is a flag in the album object, not a state of the control, so each item has to be
      // looked up.
      for (int i = 0; i < list->GetCount(); ++i)
        if (CDVDAlbumBase* album = AlbumOfItem(list, i)) album->m_bDropHighlight = FALSE;
    }
    RedrawAlbumList(list);
  }
  m_nHighlighted = -1;
}

// Handles one pointer position. With final set, as Drop does, the existing mark is taken off and
// no new one is set.
void CDragDropHelper::DragOverImpl(UINT keyFlags, CPoint point, BOOL final) {
  if (!IsSourceValid() || !IsDragging() || m_pOwner == nullptr || !::IsWindow(m_pOwner->GetSafeHwnd()))
    return;
  CPoint screen = point;
  m_pOwner->ClientToScreen(&screen);
  ImageList_DragMove(screen.x, screen.y);
  // The picture is hidden while windows repaint below, since drawing under it would leave traces.
  // Nothing may return between here and the matching call at the end, or the picture would stay
  // hidden.
  ImageList_DragShowNolock(FALSE);
  OnFirstMove();

  CWnd* window = WindowObject(::WindowFromPoint(screen));
  const BOOL target = IsTarget(window);
  // The condition groups as (always or Ctrl) ? drop : arrow. Here m_hLastCursor shows whether a
  // drop would be accepted.
  if (target)
    m_hLastCursor = m_bAlwaysDropCursor || (keyFlags & MK_CONTROL) != 0 ? m_hDrop : m_hArrow;
  else
    m_hLastCursor = m_hNoDrop;
  ::SetCursor(m_hLastCursor);

  const HWND current = m_pCurrentTarget != nullptr ? m_pCurrentTarget->GetSafeHwnd() : nullptr;
  // This must come before m_pCurrentTarget changes, because m_nHighlighted is a row of the old
  // window; ClearHighlight resets it to -1 for the new one.
  if (window == nullptr || window->GetSafeHwnd() != current) ClearHighlight(m_pCurrentTarget);
  m_pCurrentTarget = window;
  if (window != nullptr) {
    CPoint local = screen;
    window->ScreenToClient(&local);
    // The source shows marks only when bDropOnSource allows it, even if it is among the targets.
    const BOOL mayMark = target && (window != m_pSource || m_info.bDropOnSource);
    if (window->IsKindOf(RUNTIME_CLASS(CListCtrl))) {
      auto* list = static_cast<CListCtrl*>(window);
      const int hit = list->HitTest(local);
      if (final) {
        SetRowDropHighlight(list, m_nHighlighted, FALSE);
        // The repaint is forced now, while the picture is hidden.
        list->UpdateWindow();
      } else if (hit != m_nHighlighted) {
        SetRowDropHighlight(list, m_nHighlighted, FALSE);
        m_nHighlighted = hit;
        if (mayMark && hit != -1) SetRowDropHighlight(list, hit, TRUE);
        list->UpdateWindow();
      }
    } else if (window->IsKindOf(RUNTIME_CLASS(CMyListBoxA))) {
      auto* list = static_cast<CMyListBoxA*>(window);
      BOOL outside = FALSE;
      // ItemFromPoint names the nearest item even for a point beside or below the items, so the
      // item's rectangle decides whether it is really hit.
      int hit = static_cast<int>(list->ItemFromPoint(local, outside));
      if (hit < list->GetCount()) {
        CRect item;
        if (list->GetItemRect(hit, &item) == LB_ERR || !item.PtInRect(local)) hit = -1;
      } else {
        hit = -1;
      }
      if (final) {
        if (CDVDAlbumBase* album = AlbumOfItem(list, m_nHighlighted)) {
          album->m_bDropHighlight = FALSE;
          RedrawAlbumList(list);
        }
      } else if (hit != m_nHighlighted) {
        if (CDVDAlbumBase* album = AlbumOfItem(list, m_nHighlighted)) album->m_bDropHighlight = FALSE;
        m_nHighlighted = hit;
        if (mayMark)
          if (CDVDAlbumBase* album = AlbumOfItem(list, hit)) album->m_bDropHighlight = TRUE;
        RedrawAlbumList(list);
      }
    }
  }
  ImageList_DragShowNolock(TRUE);
}

// Ends the drag and tells whether the pointer was over a target. The two handles are written only
// in that case; either pointer may be null. Being in the target list is what counts here, as
// bDropOnSource affects only the marks.
BOOL CDragDropHelper::Drop(UINT keyFlags, CPoint point, HWND* source, HWND* target) {
  if (!IsSourceValid() || !IsDragging() || m_bEnding) return FALSE;
  DragOverImpl(keyFlags, point, TRUE);
  // The owner hears of the released capture while the drop still needs the source.
  m_bEnding = true;
  ::ReleaseCapture();
  m_bEnding = false;
  // This must name the same window as the enter call in BeginDrag, the desktop.
  ImageList_DragLeave(::GetDesktopWindow());
  ImageList_EndDrag();

  CPoint screen = point;
  if (m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd())) m_pOwner->ClientToScreen(&screen);
  // The window is looked up afresh from the point instead of being taken from m_pCurrentTarget.
  CWnd* window = WindowObject(::WindowFromPoint(screen));
  BOOL dropped = FALSE;
  if (IsTarget(window)) {
    if (source != nullptr) *source = m_pSource != nullptr ? m_pSource->GetSafeHwnd() : nullptr;
    if (target != nullptr) *target = window->GetSafeHwnd();
    dropped = TRUE;
  }
  // The picture is deleted only after ImageList_EndDrag has finished with it.
  DeleteImage();
  m_pSource = m_pCurrentTarget = nullptr;
  m_nHighlighted = -1;
  return dropped;
}

// Ends the drag without a drop. Releasing the capture can call back into the owner; m_bEnding
// makes a nested Cancel or Drop return at once.
void CDragDropHelper::Cancel() {
  if (!IsDragging() || m_bEnding) return;
  m_bEnding = true;
  ImageList_DragLeave(::GetDesktopWindow());
  ImageList_EndDrag();
  // The picture has already left the screen, so the repaint of the rows cannot disturb it.
  ClearHighlight(m_pCurrentTarget);
  if (m_pOwner != nullptr && ::GetCapture() == m_pOwner->GetSafeHwnd()) ::ReleaseCapture();
  DeleteImage();
  m_pSource = m_pCurrentTarget = nullptr;
  m_nHighlighted = -1;
  ::SetCursor(m_hArrow);
  m_bEnding = false;
}

// List box.

CListBoxDragHelper::CListBoxDragHelper(CWnd* owner, BOOL alwaysDropCursor)
    : CDragDropHelper(owner, alwaysDropCursor) {}

BOOL CListBoxDragHelper::IsSourceValid() {
  if (m_info.nKind != DRAG_KIND_LIST_BOX || m_info.pSource == nullptr) return FALSE;
  // The helper drags the one item GetCurSel names, which has that meaning only in a
  // single-selection list box.
  return (m_info.pSource->GetStyle() & LBS_MULTIPLESEL) == 0;
}

BOOL CListBoxDragHelper::PrepareStart(LPARAM) {
  return static_cast<CListBox*>(m_info.pSource)->GetCurSel() != LB_ERR;
}

POINT CListBoxDragHelper::StartPoint(LPARAM startArgument) const {
  // The argument packs x and y as a mouse message does. The casts to short keep negative
  // positions: a low word of 0xFFFB is -5, not 65531.
  return POINT{static_cast<short>(LOWORD(startArgument)), static_cast<short>(HIWORD(startArgument))};
}

CImageList* CListBoxDragHelper::CreateDefaultImage(LPARAM startArgument, POINT* origin, POINT* hotSpot) {
  auto* list = static_cast<CListBox*>(m_info.pSource);
  CRect item;
  // GetItemRect answers in client coordinates. These serve for the origin and hot spot, while a
  // copy turned into screen coordinates serves for reading the pixels.
  if (list->GetItemRect(list->GetCurSel(), &item) == LB_ERR || item.IsRectEmpty()) return nullptr;
  // What the item shows on the screen now.
  CRect screen = item;
  list->ClientToScreen(&screen);
  CDC* screenDC = CDC::FromHandle(::GetDC(nullptr));
  CDC memory;
  memory.CreateCompatibleDC(screenDC);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(screenDC, item.Width(), item.Height());
  CBitmap* old = memory.SelectObject(&bitmap);
  // The pixels come from the screen itself, so anything covering the item is copied too.
  memory.BitBlt(0, 0, item.Width(), item.Height(), screenDC, screen.left, screen.top, SRCCOPY);
  memory.SelectObject(old);
  ::ReleaseDC(nullptr, screenDC->GetSafeHdc());
  *origin = item.TopLeft();
  const POINT start = StartPoint(startArgument);
  *hotSpot = POINT{start.x - item.left, start.y - item.top};
  // Pixels of the item in exactly this green become transparent.
  return ImageListOf(bitmap, item.Width(), item.Height(), kMaskGreen);
}

// List control.

CListCtrlDragHelper::CListCtrlDragHelper(CWnd* owner, BOOL alwaysDropCursor)
    : CDragDropHelper(owner, alwaysDropCursor) {}

BOOL CListCtrlDragHelper::IsSourceValid() {
  return m_info.nKind == DRAG_KIND_LIST_CTRL && m_info.pSource != nullptr;
}

BOOL CListCtrlDragHelper::PrepareStart(LPARAM) {
  return static_cast<CListCtrl*>(m_info.pSource)->GetSelectedCount() != 0;
}

POINT CListCtrlDragHelper::StartPoint(LPARAM startArgument) const {
  // For a list control the argument is the address of the notification's NMLISTVIEW, whose point
  // is already in the list's client coordinates.
  const auto* notify = reinterpret_cast<const NMLISTVIEW*>(startArgument);
  return notify != nullptr ? notify->ptAction : POINT{0, 0};
}

namespace {

// A visible selected row of a list: its bounds, and the part the selection picture takes of them.
struct SelectionRow {
  int index;
  // Unclipped, so it can begin left of the client area or run past its right edge.
  CRect bounds;
  // Cut to the client area on the left and right only; top and bottom stay those of the bounds.
  CRect rect;
};

// The visible selected rows and their union; false without one.
bool VisibleSelectedRows(CListCtrl* list, std::vector<SelectionRow>& rows, CRect& all) {
  CRect client;
  list->GetClientRect(&client);
  const int count = list->GetItemCount();
  const int top = std::max(list->GetTopIndex(), 0);
  // With the top row at 10 and 5 rows per page the last index is 14, or less when the list ends
  // sooner. This limit keeps the work small for a long list with everything selected.
  const int last = std::min(top + list->GetCountPerPage() - 1, count - 1);
  // GetNextItem looks after the given index, so top - 1 includes the top row, and -1 starts at the
  // first.
  for (int i = list->GetNextItem(top - 1, LVNI_SELECTED); i != -1 && i <= last;
       i = list->GetNextItem(i, LVNI_SELECTED)) {
    CRect rect;
    list->GetItemRect(i, &rect, LVIR_BOUNDS);
    if (rect.top > client.bottom) break;
    CRect seen;
    if (!seen.IntersectRect(&rect, &client)) continue;
    const CRect bounds = rect;
    rect.left = std::max<LONG>(rect.left, 0);
    rect.right = std::min<LONG>(rect.right, client.right);
    rows.push_back(SelectionRow{i, bounds, rect});
    // The caller passes an empty rectangle; the first row replaces it and later rows widen it.
    if (all.IsRectEmpty())
      all = rect;
    else
      all.UnionRect(&all, &rect);
  }
  return !rows.empty() && !all.IsRectEmpty();
}

// A 32-bit top-down DIB section selected into nothing yet; null when it cannot be made.
HBITMAP TopDownSection(int width, int height, uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height puts row 0 at the top. As 32-bit rows need no padding, pixel (x, y) is at
  // bits[y * width + x], which the loops in BuildSelectionImage rely on.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  if (section != nullptr && memory == nullptr) {
    ::DeleteObject(section);
    return nullptr;
  }
  *bits = static_cast<uint32_t*>(memory);
  return section;
}

// A COLORREF as a pixel holds it (0x00RRGGBB).
uint32_t PixelOf(COLORREF colour) {
  // Swaps red and blue, as a COLORREF holds 0x00BBGGRR: pure red, 0x000000FF, becomes 0x00FF0000.
  return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
         GetBValue(colour);
}

}  // namespace

// Builds one picture of the visible selected rows from a callback that paints a row at (0, 0).
// Only the shape of each row is kept: black where it painted, white where it left the painter's
// mask colour, and transparent outside the rows. The origin is the union's corner in client
// coordinates, and the caller owns the result.
CImageList* CListCtrlDragHelper::BuildSelectionImage(CListCtrl* list, POINT* origin,
                                                     const RowPainter& painter) {
  std::vector<SelectionRow> rows;
  CRect all;
  if (!painter.paint || !VisibleSelectedRows(list, rows, all)) return nullptr;
  const int width = all.Width(), height = all.Height();
  uint32_t* pixels = nullptr;
  HBITMAP picture = TopDownSection(width, height, &pixels);
  if (picture == nullptr) return nullptr;
  // Green is the mask colour given to ImageListOf below, so whatever no row covers becomes
  // transparent.
  std::fill(pixels, pixels + static_cast<size_t>(width) * height, PixelOf(kMaskGreen));

  // One row picture drawn again for every row, as a row's own picture would be.
  CClientDC screen(nullptr);
  CDC rowDC;
  rowDC.CreateCompatibleDC(&screen);
  LOGFONT logFont{};
  ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof logFont, &logFont, 0);
  CFont font;
  font.CreateFontIndirect(&logFont);
  HBITMAP rowPicture = nullptr;
  uint32_t* rowPixels = nullptr;
  CSize rowSize(0, 0);
  HGDIOBJ oldBitmap = nullptr;
  const uint32_t key = PixelOf(painter.maskColour);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  for (const SelectionRow& row : rows) {
    const CSize size = row.bounds.Size();
    if (size.cx <= 0 || size.cy <= 0) continue;
    // Rows of equal size share one section; a new one is made only when the size changes.
    if (!(size == rowSize)) {
      HBITMAP made = TopDownSection(size.cx, size.cy, &rowPixels);
      if (made == nullptr) continue;
      // The first call returns the DC's own bitmap, kept for the end. Later calls push out the
      // previous section, which can then be deleted.
      HGDIOBJ previous = ::SelectObject(rowDC.GetSafeHdc(), made);
      if (rowPicture != nullptr)
        ::DeleteObject(rowPicture);
      else
        oldBitmap = previous;
      rowPicture = made;
      rowSize = size;
    }
    // Saving and restoring undoes whatever the painter changes in the DC, so one row cannot affect
    // the next.
    const int saved = rowDC.SaveDC();
    rowDC.FillSolidRect(0, 0, size.cx, size.cy, window);
    CFont* oldFont = rowDC.SelectObject(&font);
    painter.paint(rowDC, row.index, CRect(CPoint(0, 0), size));
    rowDC.SelectObject(oldFont);
    rowDC.RestoreDC(saved);
    // The row's mask where the row's own picture would be drawn with ILD_MASK: black where the
    // row shows, white where it lets through.
    const int left = row.rect.left - all.left, top = row.rect.top - all.top;
    // The row picture has the size of the unclipped bounds and can be larger than the union. For a
    // row 500 wide at left 0 in a union 300 wide, toX is 300, which keeps the writes inside the
    // picture.
    const int fromX = std::max(0, -left), toX = std::min<int>(size.cx, width - left);
    const int fromY = std::max(0, -top), toY = std::min<int>(size.cy, height - top);
    for (int y = fromY; y < toY; ++y) {
      const uint32_t* in = rowPixels + static_cast<size_t>(y) * size.cx;
      uint32_t* out = pixels + static_cast<size_t>(top + y) * width + left;
      // The top byte is masked off because it is no part of the colour and must not spoil the
      // comparison with the key.
      for (int x = fromX; x < toX; ++x) out[x] = (in[x] & 0x00FFFFFF) == key ? 0x00FFFFFFu : 0u;
    }
  }
  if (rowPicture != nullptr) {
    ::SelectObject(rowDC.GetSafeHdc(), oldBitmap);
    ::DeleteObject(rowPicture);
  }

  *origin = all.TopLeft();
  CBitmap bitmap;
  // From here the CBitmap owns the section and deletes it on return.
  bitmap.Attach(picture);
  return ImageListOf(bitmap, width, height, kMaskGreen);
}

// Gives the rows as plain black rectangles, so no row has to be painted. Origin and ownership are
// as for BuildSelectionImage.
CImageList* CListCtrlDragHelper::BuildSelectionSilhouette(CListCtrl* list, POINT* origin) {
  std::vector<SelectionRow> rows;
  CRect all;
  if (!VisibleSelectedRows(list, rows, all)) return nullptr;
  // Each row as its picture would be drawn: its bounds' size from where it starts in the union.
  std::vector<RECT> shapes;
  shapes.reserve(rows.size());
  for (const SelectionRow& row : rows) {
    // The size is that of the bounds but the start is the clipped one, so a shape can reach past
    // the picture's right edge.
    const CRect shape(CPoint(row.rect.left - all.left, row.rect.top - all.top), row.bounds.Size());
    if (!shape.IsRectEmpty()) shapes.push_back(shape);
  }
  auto* image = new CImageList;
  if (!image->Create(all.Width(), all.Height(), kMaskedImage, 0, 1) ||
      pictavo::comctl::ImageListAddShapes(image->GetSafeHandle(), shapes.data(),
                                          static_cast<int>(shapes.size()), RGB(0, 0, 0)) < 0) {
    delete image;
    return nullptr;
  }
  *origin = all.TopLeft();
  return image;
}

// Composes the picture from one image list per row, made by rowImage or, when that is null, by the
// list's own CreateDragImage. Each must be allocated with new, since it is deleted here.
CImageList* CListCtrlDragHelper::BuildSelectionImage(CListCtrl* list, POINT* origin,
                                                     CImageList* (*rowImage)(CListCtrl*, int, POINT*)) {
  std::vector<SelectionRow> rows;
  CRect all;
  if (!VisibleSelectedRows(list, rows, all)) return nullptr;

  CDC* screenDC = CDC::FromHandle(::GetDC(nullptr));
  CDC memory;
  memory.CreateCompatibleDC(screenDC);
  CBitmap bitmap;
  // It is made for the screen DC because a fresh memory DC holds a monochrome bitmap and would
  // yield another.
  bitmap.CreateCompatibleBitmap(screenDC, all.Width(), all.Height());
  ::ReleaseDC(nullptr, screenDC->GetSafeHdc());
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.FillSolidRect(0, 0, all.Width(), all.Height(), kMaskGreen);
  for (const SelectionRow& row : rows) {
    POINT ignored{};
    CImageList* image = rowImage != nullptr ? rowImage(list, row.index, &ignored)
                                            : list->CreateDragImage(row.index, &ignored);
    // A row without a picture stays green and so becomes transparent.
    if (image == nullptr) continue;
    image->Draw(&memory, 0, CPoint(row.rect.left - all.left, row.rect.top - all.top), ILD_MASK);
    delete image;
  }
  memory.SelectObject(old);
  *origin = all.TopLeft();
  return ImageListOf(bitmap, all.Width(), all.Height(), kMaskGreen);
}

CImageList* CListCtrlDragHelper::CreateDefaultImage(LPARAM startArgument, POINT* origin, POINT* hotSpot) {
  CImageList* image = BuildSelectionImage(static_cast<CListCtrl*>(m_info.pSource), origin);
  // Without a picture the origin is still the caller's value, so the caller must initialise it, as
  // BeginDrag does.
  const POINT start = StartPoint(startArgument);
  *hotSpot = POINT{start.x - origin->x, start.y - origin->y};
  return image;
}

// A picture left over when no drag is running is deleted here; otherwise the base class does the
// whole drop.
BOOL CListCtrlDragHelper::Drop(UINT keyFlags, CPoint point, HWND* source, HWND* target) {
  if (!IsSourceValid() || !IsDragging()) {
    DeleteImage();
    return FALSE;
  }
  return CDragDropHelper::Drop(keyFlags, point, source, target);
}

// Tree control.

CTreeCtrlDragHelper::CTreeCtrlDragHelper(CWnd* owner, BOOL alwaysDropCursor)
    : CDragDropHelper(owner, alwaysDropCursor) {}

BOOL CTreeCtrlDragHelper::IsSourceValid() {
  return m_info.nKind == DRAG_KIND_TREE_CTRL && m_info.pSource != nullptr;
}

BOOL CTreeCtrlDragHelper::PrepareStart(LPARAM startArgument) {
  const auto* notify = reinterpret_cast<const NMTREEVIEW*>(startArgument);
  if (notify == nullptr) return FALSE;
  // BeginDrag calls this before CreateDefaultImage, which needs the item to make the picture.
  m_hDragged = notify->itemNew.hItem;
  m_bFirstMove = TRUE;
  return TRUE;
}

POINT CTreeCtrlDragHelper::StartPoint(LPARAM startArgument) const {
  const auto* notify = reinterpret_cast<const NMTREEVIEW*>(startArgument);
  return notify != nullptr ? notify->ptDrag : POINT{0, 0};
}

// The picture's place in the tree is not worked out, so the pointer simply sits at (8, 8) within
// it.
CImageList* CTreeCtrlDragHelper::CreateDefaultImage(LPARAM, POINT* origin, POINT* hotSpot) {
  *origin = POINT{0, 0};
  *hotSpot = POINT{8, 8};
  return static_cast<CTreeCtrl*>(m_info.pSource)->CreateDragImage(m_hDragged);
}

// Repaints the tree once per drag. DragOverImpl calls this while the picture is hidden, and
// UpdateWindow finishes the painting before it shows again. PrepareStart sets the flag anew for
// each drag.
void CTreeCtrlDragHelper::OnFirstMove() {
  if (!m_bFirstMove) return;
  m_pSource->Invalidate(TRUE);
  m_pSource->UpdateWindow();
  m_bFirstMove = FALSE;
}
