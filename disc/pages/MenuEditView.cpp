/*
 * Turns mouse and paint messages into work on the object list of g_dvdMenu. A press picks texts
 * into m_selection, moves shift the picked texts and write each new place to the project, and a
 * release ends the drag or turns the page. The font page holds a pointer to the same selection, so
 * it is refreshed after changes. The selection's pointers belong to the engine and have to be
 * dropped whenever a parse or page change may replace its objects. The template list box below is
 * independent of all this.
 */
#include "disc/pages/MenuEditView.h"

#include <vector>

#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuPageCommon.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/MenuFontPage.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/DVDProject.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "services/AppServices.h"

namespace rules = pictavo::disc::menu_rules;

namespace {

// Callers cast to CMenuText once this test passes, so a kind added here must derive from it.
bool IsEditableText(const CObject* object) {
  return object->IsKindOf(RUNTIME_CLASS(CMenuAlbumText)) || object->IsKindOf(RUNTIME_CLASS(CMenuTitleText));
}

// The record a text's style and place are kept in; null for an album text whose album is gone.
struct RecordRef {
  CDVDAlbumBase* album = nullptr;
  bool title = false;
};
// Whatever is not a title is cast to an album text unchecked, so pass texts that IsEditableText
// accepts. The index is checked against the project's present count: with 3 albums, index 3 gives
// neither album nor title, and nothing is stored.
RecordRef RecordOf(const CMenuText* text) {
  if (text->IsKindOf(RUNTIME_CLASS(CMenuTitleText))) return {nullptr, true};
  const int index = static_cast<const CMenuAlbumText*>(text)->GetAlbumIndex();
  CDVDProject* project = GetProject();
  if (index >= 0 && index < project->GetAlbumCount()) return {project->GetAlbum(index), false};
  return {};
}

}  // namespace

// The old cursor is saved as the wait cursor is set, so nested scopes each put back what they
// found.
CMenuBusyScope::CMenuBusyScope() : m_hOldCursor(::SetCursor(LoadCursor(nullptr, IDC_WAIT))) {
  if (IMainWindowServices* main = GetMainWindowServices())
    main->EnableProjectProgressById(TRUE, IDS_INIT_DVD_MENU);
}

CMenuBusyScope::~CMenuBusyScope() {
  if (IMainWindowServices* main = GetMainWindowServices()) main->EnableProjectProgressById(FALSE, 0);
  ::SetCursor(m_hOldCursor);
}

BEGIN_MESSAGE_MAP(CDVDMenuEditView, CStatic)
ON_WM_CREATE()
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_LBUTTONDBLCLK()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_PAGE_SHOW, OnPageShow)
END_MESSAGE_MAP()

CDVDMenuEditView::CDVDMenuEditView() {
  CDC screen;
  // The bitmap is made from the screen's DC because a fresh memory DC would give a monochrome one.
  // Detach hands the handle back for ReleaseDC, so the wrapper's destructor does not delete a
  // borrowed DC.
  screen.Attach(::GetDC(nullptr));
  m_canvas.CreateCompatibleBitmap(&screen, rules::kCanvasWidth, rules::kCanvasHeight);
  ::ReleaseDC(nullptr, screen.Detach());
}

CDVDMenuEditView::~CDVDMenuEditView() = default;

void CDVDMenuEditView::AttachFontPage(CMenuFontPage* pPage) {
  m_pFontPage = pPage;
  // The page gets the address of the list, not a copy: later picks reach it without another call,
  // and this view must outlive the page's use of it.
  if (m_pFontPage != nullptr) m_pFontPage->SetEditView(this, &m_selection);
}

void CDVDMenuEditView::RefreshFontPage() {
  if (m_pFontPage != nullptr) m_pFontPage->RefreshFromSelection();
}

void CDVDMenuEditView::ClearSelection() {
  m_selection.RemoveAll();
  RefreshFontPage();
}

int CDVDMenuEditView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
  ClearSelection();
  return 0;
}

void CDVDMenuEditView::OnShowWindow(BOOL bShow, UINT nStatus) {
  CStatic::OnShowWindow(bShow, nStatus);
  // Runs on hiding as well as on showing, so a pick does not survive a switch of tabs or pages.
  ClearSelection();
}

LRESULT CDVDMenuEditView::OnPageShow(WPARAM wParam, LPARAM) {
  if (!wParam) return 0;
  {
    // The inner block ends the wait cursor and progress text before the repaint is asked for.
    CMenuBusyScope busy;
    pictavo::disc::UpdateMenuContent(*GetProject());
    g_dvdMenu.SetStatus(0);
    g_dvdMenu.ParseMenu(0);
  }
  // The parse may have replaced the engine's texts, so the old pointers go before the next paint
  // reads them.
  ClearSelection();
  Invalidate(TRUE);
  return 0;
}

// Draws in two stages to avoid flicker: the page at canvas size into m_canvas, then scaled into a
// bitmap of the client's size, which reaches the screen in one copy.
void CDVDMenuEditView::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap frame;
  frame.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  CBitmap* oldFrame = memory.SelectObject(&frame);
  memory.FillSolidRect(&client, dc.GetBkColor());
  memory.SetStretchBltMode(HALFTONE);

  CDC canvas;
  canvas.CreateCompatibleDC(&dc);
  CBitmap* oldCanvas = canvas.SelectObject(&m_canvas);
  // Set at each paint, as g_dvdMenu is shared and may have been left at another screen size.
  g_dvdMenu.SetTVScreenSize(rules::kCanvasWidth, rules::kCanvasHeight, FALSE);
  g_dvdMenu.Draw(canvas.GetSafeHdc(), 1);
  // The frames go on the canvas before it is stretched, so they scale with the texts.
  // DrawFocusRect inverts pixels, which works here because the page below is drawn afresh each
  // time.
  for (POSITION pos = m_selection.GetHeadPosition(); pos != nullptr;) {
    const CRect rect = static_cast<CMenuText*>(m_selection.GetNext(pos))->GetTextRect();
    canvas.DrawFocusRect(&rect);
  }
  memory.StretchBlt(0, 0, client.Width(), client.Height(), &canvas, 0, 0, rules::kCanvasWidth,
                    rules::kCanvasHeight, SRCCOPY);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // A bitmap still selected into a DC can't be deleted or selected into another, so both are
  // released here: the frame for its destructor, m_canvas for the next paint.
  canvas.SelectObject(oldCanvas);
  memory.SelectObject(oldFrame);
}

// The first editable text under the point in list order wins. Rectangles are brought to client
// units for the test: in a 384 x 288 view, a text 200 canvas units wide answers over about 100
// pixels.
void CDVDMenuEditView::OnLButtonDown(UINT nFlags, CPoint point) {
  CObList* objects = g_dvdMenu.GetObjectPtrList();
  if (objects == nullptr) return;
  CRect client;
  GetClientRect(&client);
  for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;) {
    CObject* object = objects->GetNext(pos);
    if (!IsEditableText(object)) continue;
    auto* text = static_cast<CMenuText*>(object);
    if (!rules::CanvasToClient(text->GetTextRect(), client.Width(), client.Height()).PtInRect(point))
      continue;
    std::vector<void*> selection;
    for (POSITION s = m_selection.GetHeadPosition(); s != nullptr;)
      selection.push_back(m_selection.GetNext(s));
    rules::ClickSelect<void*>(selection, text, (nFlags & MK_CONTROL) != 0);
    // The list is rewritten in the order ClickSelect leaves, which matters because the font page
    // shows the properties of the last entry.
    m_selection.RemoveAll();
    for (void* item : selection) m_selection.AddTail(item);
    // Capture keeps moves and the release coming here when the pointer leaves the control.
    SetCapture();
    m_lastPoint = point;
    m_bDragging = TRUE;
    Invalidate(TRUE);
    // Sent after the list is rebuilt, since SendMessage lets the parent read the selection before
    // it returns.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_MENU_TEXT_SELECTED, 0, 0);
    return;
  }
  // A press beside all texts drops the selection; the font page learns of it at the release.
  m_selection.RemoveAll();
  Invalidate(TRUE);
}

void CDVDMenuEditView::StoreTextPosition(CMenuText* pText) {
  const RecordRef ref = RecordOf(pText);
  if (ref.album == nullptr && !ref.title) return;
  CDVDProject* project = GetProject();
  // This may refer to the record inside the project, so the new one is built in full before a
  // setter replaces it.
  const _DiscMenuFont& old = ref.title ? project->GetTitleFont() : ref.album->GetAlbumMenuFont();
  // The place comes from the design rectangle, in menu units, not from the canvas position the
  // drag works with.
  const _DiscMenuFont record = rules::DraggedRecord(
      old, pText->GetDesignRect().TopLeft(), pText->GetFontFaceName(), pText->GetFontColor(),
      pText->GetFontSize(), pText->HasShadow(), pText->GetShadowColor(), pText->GetShadowSize());
  if (ref.title)
    project->SetTitleFont(record);
  else
    ref.album->SetAlbumMenuFont(record);
  MarkMenuDirty();
}

void CDVDMenuEditView::OnMouseMove(UINT nFlags, CPoint point) {
  CObList* objects = g_dvdMenu.GetObjectPtrList();
  if (objects == nullptr) return;
  CRect client;
  GetClientRect(&client);
  if (m_bDragging) {
    // Pointer pixels become canvas units: in a view 1536 pixels wide, twice the canvas, 6 pixels
    // to the right move a text by 3.
    const CPoint move = rules::ClientMoveToCanvas(point.x - m_lastPoint.x, point.y - m_lastPoint.y,
                                                  client.Width(), client.Height());
    // A move too small for one canvas unit waits for the next ones (each direction alone): on a
    // view larger than the canvas a slow drag would otherwise never move the text.
    if (move.x != 0) m_lastPoint.x = point.x;
    if (move.y != 0) m_lastPoint.y = point.y;
    if (move.x == 0 && move.y == 0) return;
    // The same shift for each selected text keeps their spacing. Each is stored at once, so a drag
    // cut short loses nothing.
    for (POSITION pos = m_selection.GetHeadPosition(); pos != nullptr;) {
      auto* text = static_cast<CMenuText*>(m_selection.GetNext(pos));
      const CPoint at = text->GetTextPosition();
      text->SetTextPosition(CPoint(at.x + move.x, at.y + move.y));
      StoreTextPosition(text);
    }
    Invalidate(TRUE);
    return;
  }
  // Without a drag the move just picks a cursor: the first text or button under the pointer
  // decides, and the return keeps later objects from overriding it.
  for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;) {
    CObject* object = objects->GetNext(pos);
    if (IsEditableText(object)) {
      if (rules::CanvasToClient(static_cast<CMenuText*>(object)->GetTextRect(), client.Width(),
                                client.Height())
              .PtInRect(point)) {
        ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return;
      }
    } else if (object->IsKindOf(RUNTIME_CLASS(CMenuButton))) {
      if (rules::CanvasToClient(static_cast<CMenuButton*>(object)->GetRect(), client.Width(), client.Height())
              .PtInRect(point)) {
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        return;
      }
    }
  }
}

// The mouse taken elsewhere ends a drag of texts: later moves without the button must not move them.
void CDVDMenuEditView::OnCaptureChanged(CWnd* pWnd) {
  // Capture passing to this same window is no loss, so the drag goes on; a null window means
  // nobody holds it now.
  if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd) m_bDragging = FALSE;
  CStatic::OnCaptureChanged(pWnd);
}

void CDVDMenuEditView::OnLButtonUp(UINT nFlags, CPoint point) {
  // Comes before the returns below, so the font page also follows a drag or a press on empty
  // ground.
  RefreshFontPage();
  if (m_bDragging) {
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns. The return
    // keeps a text dropped over a page button from turning the page.
    m_bDragging = FALSE;
    ReleaseCapture();
    return;
  }
  CObList* objects = g_dvdMenu.GetObjectPtrList();
  if (objects == nullptr) return;
  CRect client;
  GetClientRect(&client);
  for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;) {
    CObject* object = objects->GetNext(pos);
    if (!object->IsKindOf(RUNTIME_CLASS(CMenuButton))) continue;
    auto* button = static_cast<CMenuButton*>(object);
    if (!rules::CanvasToClient(button->GetRect(), client.Width(), client.Height()).PtInRect(point)) continue;
    const int page = rules::PageAfterButton(g_dvdMenu.GetCurrentPage(), button->GetButtonID());
    {
      CMenuBusyScope busy;
      // The selected texts belong to the page being replaced.
      m_selection.RemoveAll();
      g_dvdMenu.SetCurrentPage(page);
    }
    // The selection was emptied after the first refresh, so the font page is told again.
    RefreshFontPage();
    Invalidate(TRUE);
    return;
  }
}

// A quick second press arrives here instead of in OnLButtonDown and starts no drag; its release
// still reaches OnLButtonUp.
void CDVDMenuEditView::OnLButtonDblClk(UINT, CPoint) {}

BOOL CDVDMenuEditView::OnEraseBkgnd(CDC*) {
  // OnPaint covers the whole client area, so erasing first would just flicker.
  return TRUE;
}

BEGIN_MESSAGE_MAP(CMenuTemplateListBox, CListBox)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMenuTemplateListBox::CMenuTemplateListBox() = default;
CMenuTemplateListBox::~CMenuTemplateListBox() = default;

void CMenuTemplateListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct->CtlType == ODT_LISTBOX && lpMeasureItemStruct->CtlID == IDC_MENU_TEMPLATE_LIST)
    lpMeasureItemStruct->itemHeight = 120;
}

void CMenuTemplateListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An empty list that takes the focus asks for item -1, which has no row to draw.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  CDC dc;
  dc.Attach(lpDrawItemStruct->hDC);
  CRect row(lpDrawItemStruct->rcItem);
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  dc.FillSolidRect(&row, selected ? RGB(152, 181, 204) : RGB(208, 208, 208));
  // The row's data is used as a pointer to the template's record, which must stay alive as long as
  // the row. With null or LB_ERR the row shows its background alone.
  const auto* info = reinterpret_cast<const DVDMenuTemplateInfo*>(lpDrawItemStruct->itemData);
  if (info != nullptr && lpDrawItemStruct->itemData != static_cast<ULONG_PTR>(LB_ERR)) {
    if (info->pPreviewImage != nullptr && info->pPreviewImage->IsValid())
      info->pPreviewImage->Draw(dc.GetSafeHdc(), row.left + 8, row.top + 8);
    CRect text = row;
    // The lowest 20 of the row's 120 pixels hold the name: for a row at 240 the picture starts at
    // 248 and the name's band runs from 340 to 360.
    text.top += 100;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(CString(info->szName), &text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  // The DC belongs to the sender of the message, so it is let go before the wrapper's destructor
  // could delete it.
  dc.Detach();
}

BOOL CMenuTemplateListBox::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // The same grey as unselected rows, so the space below the last row blends in.
  pDC->FillSolidRect(&client, RGB(208, 208, 208));
  return TRUE;
}
