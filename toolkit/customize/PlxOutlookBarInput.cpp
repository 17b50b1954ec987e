// CPlxOutlookBar: creation, page changes with their slide, scrolling, the two splitters, the
// arrows' timers, in-place renaming of pages and the bar's own caption.
#include <algorithm>
#include <limits>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Thread.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/res/Resources.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxViewRoom.h"
#include "toolkit/core/PlxVisualManager.h"
#include "toolkit/customize/PlxOutlookBar.h"

// Turns input into four pieces of state: the active page, the scroll position, the bar's size and
// the number of captions in the end block. Messages from the mouse, timers and child buttons end
// in a few methods that change that state, then lay the bar out again and repaint. The scroll
// position is a pair, the pixel offset and the index of the first visible button, and the two must
// move together. A drag starts on button down, follows the moves, and is ended by button up or by
// a cancel. The in-place editor never ends itself: it posts a request that the bar's window
// procedure carries out.
BEGIN_MESSAGE_MAP(CPlxOutlookBar, CPlxToolBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_CONTEXTMENU()
ON_WM_STYLECHANGING()
ON_WM_SYSCOLORCHANGE()
ON_COMMAND_RANGE(0xF200, 0xF201, OnScrollCommand)
ON_UPDATE_COMMAND_UI_RANGE(0xF200, 0xF20A, OnUpdateScrollCommand)
END_MESSAGE_MAP()

namespace {

// Asks the bar to end the edit of the editor whose serial is in lParam (keep the text when wParam is set).
// Posted: the editor is deleted by the bar, never inside its own messages.
const UINT kEndLabelEditMsg = ::RegisterWindowMessage("PlxOutlookEndLabelEdit");

// The in-place editor of a page label: Enter keeps the text, Escape drops it, and leaving it
// keeps it.
class CPageLabelEdit : public CEdit {
 public:
  // The serial goes back with the end request, so the bar can tell this editor from a later one.
  CPageLabelEdit(CPlxOutlookBar* pBar, UINT nSerial) : m_pBar(pBar), m_nSerial(nSerial) {}
  // Takes Enter and Escape before the frame's accelerators can. WindowProc handles the same keys
  // for message loops that do not pre-translate.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->hwnd == GetSafeHwnd() && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
      End(pMsg->wParam == VK_RETURN);
      return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Inside a dialog, Enter and Escape would otherwise go to its default and cancel buttons.
    if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
      End(wParam == VK_RETURN);
      return 0;
    }
    // After Enter or Escape the edit is already ending, so this does nothing. Losing the focus
    // after Escape therefore cannot keep the text that was dropped.
    if (message == WM_KILLFOCUS) End(TRUE);
    return CEdit::WindowProc(message, wParam, lParam);
  }

 private:
  void End(BOOL bCommit) {
    // The first reason to end wins and later ones are ignored, so each editor posts at most one
    // request.
    if (m_bEnding) return;
    m_bEnding = TRUE;
    m_pBar->PostMessage(kEndLabelEditMsg, bCommit, m_nSerial);
  }

  CPlxOutlookBar* m_pBar;
  UINT m_nSerial;
  BOOL m_bEnding = FALSE;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

int CPlxOutlookBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPlxToolBar::OnCreate(lpCreateStruct) == -1) return -1;
  // The bar draws its own captions, caption and splitter: no borders, no gripper, no frame
  // caption.
  SetBarStyle(GetBarStyle() & ~(CBRS_BORDER_ANY | CBRS_GRIPPER));
  SetBorders(0, 0, 0, 0);
  // Read before the style is removed and stored afterwards: ModifyStyle sends WM_STYLECHANGING,
  // and OnStyleChanging then recomputes m_bHasCaption from a style that no longer has the caption
  // bit.
  const BOOL caption = (lpCreateStruct->style & WS_CAPTION) != 0;
  ModifyStyle(WS_CAPTION, 0);
  m_bHasCaption = caption || m_bPageLook;

  // Vertical bars lie under everything else of the frame, horizontal ones behind the status bar.
  if (!IsHorizontal()) {
    SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else if (CWnd* parent = GetParent(); parent != nullptr) {
    // A frame without a status bar leaves the z-order as it is.
    if (CWnd* status = parent->GetDlgItem(kStatusBarId))
      SetWindowPos(status, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // The glyph plus 4 pixels each way. All three buttons start at the origin with this size and
  // stay hidden, since they are created without WS_VISIBLE.
  const CSize size = PlxMenuGlyphSize() + CSize(4, 4);
  const CRect hidden(CPoint(0, 0), size);
  const BOOL horz = IsHorizontal();
  m_btnUp.Create("", WS_CHILD | BS_PUSHBUTTON, hidden, this, kScrollUpId);
  // Across a horizontal bar the arrows point the way the buttons go: back to the left.
  m_btnUp.SetStdImage(horz ? CPlxMenuGlyphs::IdArowLeft : CPlxMenuGlyphs::IdArowUp);
  m_btnDown.Create("", WS_CHILD | BS_PUSHBUTTON, hidden, this, kScrollDownId);
  m_btnDown.SetStdImage(horz ? CPlxMenuGlyphs::IdArowRight : CPlxMenuGlyphs::IdArowDown);
  m_btnClose.Create("", WS_CHILD | BS_PUSHBUTTON, hidden, this, kCloseId);
  m_btnClose.SetStdImage(CPlxMenuGlyphs::IdClose);
  CString tip;
  // Resources without the string still give a readable tooltip.
  if (!tip.LoadString(kCloseTooltip)) tip = "Close";
  m_btnClose.SetTooltip(tip);
  for (CPlxButton* button :
       {static_cast<CPlxButton*>(&m_btnUp), static_cast<CPlxButton*>(&m_btnDown), &m_btnClose}) {
    button->m_bDrawFocus = FALSE;
    button->m_nFlatStyle = CPlxButton::BUTTONSTYLE_SEMIFLAT;
  }
  SetWindowText("Shortcuts");

  // The cursors are shared through the global data and loaded once. If loading fails they stay
  // null, and OnSetCursor falls back to the system's sizing cursors.
  if (m_bResizable) {
    if (g_plxGlobalData.hcurStretch == nullptr)
      g_plxGlobalData.hcurStretch = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30980));
    if (g_plxGlobalData.hcurStretchVert == nullptr)
      g_plxGlobalData.hcurStretchVert = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30981));
  }

  // The hand over the small toolbar's buttons and a derived pane's links.
  if (g_plxGlobalData.hcurHand == nullptr)
    g_plxGlobalData.hcurHand =
        ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(CPlxOutlookBarToolBar::kHandCursor));
  // A failure here does not fail the bar's creation: it carries on without the small toolbar's
  // window.
  if (m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_HIDE_INPLACE, kToolBarId)) {
    m_wndToolBar.SetOwner(this);
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() & ~(CBRS_BORDER_ANY | CBRS_GRIPPER));
    m_wndToolBar.ShowWindow(SW_HIDE);  // until it gets buttons
  }
  // Pages that are already in the list get their caption windows now that there is a parent for
  // them. The control id comes from the page id: page 1 gets 0x401.
  for (CPlxOutlookBarPage* page : m_lstPages) {
    page->m_btnPage.m_bDrawFocus = FALSE;
    page->m_btnPage.Create(page->m_strLabel, WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this,
                           kFirstPageButtonId + page->m_dwId);
    page->m_btnPage.SetFont(&g_plxGlobalData.fontRegular, FALSE);
  }
  return 0;
}

void CPlxOutlookBar::OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct) {
  if (nStyleType == GWL_STYLE) {
    // A frame caption becomes the bar's own.
    m_bHasCaption = (lpStyleStruct->styleNew & WS_CAPTION) != 0 || m_bPageLook;
    // The message comes before the style is applied, so clearing the bit here keeps the frame
    // caption from ever reaching the window.
    lpStyleStruct->styleNew &= ~WS_CAPTION;
    Relayout();
  }
  CPlxToolBar::OnStyleChanging(nStyleType, lpStyleStruct);
}

void CPlxOutlookBar::ShowBarCaption(BOOL bShow) {
  // With the page look the caption stays on, even when FALSE is passed.
  m_bHasCaption = bShow || m_bPageLook;
  Relayout();
}

void CPlxOutlookBar::OnSize(UINT nType, int cx, int cy) {
  CPlxToolBar::OnSize(nType, cx, cy);
  // An empty size, as when minimized, or a floating one must not overwrite the length remembered
  // from docking.
  if (!IsFloating() && cx > 0 && cy > 0) m_nDockedLength = IsHorizontal() ? cx : cy;
  // Must come first: the loop below reads the button rectangles and the button area.
  AdjustLocations();
  // A bar grown past its last button gives back the scrolled-away ones one at a time.
  for (;;) {
    // A hidden last button means that the end of the page is still out of view, so there is no
    // spare room to fill.
    CPlxToolbarButton* last = GetPageButton(GetPageButtonsNum() - 1);
    if (m_iScrollOffset <= 0 || last == nullptr || last->m_bIsHidden) break;
    const int lastEnd = IsHorizontal() ? last->m_rect.right : last->m_rect.bottom;
    CPlxToolbarButton* previous = GetPageButton(m_iFirstVisibleButton - 1);
    const int room = (IsHorizontal() ? m_rectButtonsArea.right : m_rectButtonsArea.bottom) - lastEnd;
    // With an area ending at 400 and the last button at 330 there is room for 70: a previous
    // button of 60 is brought back, one of 80 ends the loop.
    if (previous == nullptr || room < ButtonExtent(previous)) break;
    const int before = m_iScrollOffset;
    ScrollUp();
    // Ends the loop if a scroll changed nothing; it would otherwise spin forever.
    if (m_iScrollOffset == before) break;
  }
  Invalidate();
}

void CPlxOutlookBar::OnSysColorChange() {
  CPlxToolBar::OnSysColorChange();
  m_clrBack = ::GetSysColor(COLOR_BTNSHADOW);
  if (m_uiBackImageId != 0) {
    // The picture's 3D colours follow the new scheme.
    const UINT id = m_uiBackImageId;
    // With the id cleared, SetBackImage runs as if no picture were set and gets the same resource
    // again.
    m_uiBackImageId = 0;
    SetBackImage(id);
  } else {
    Invalidate();
  }
}

// ---------------------------------------------------------------------------------------------
// Pages

void CPlxOutlookBar::SetActivePage(DWORD dwId, BOOL bAnimate) {
  if (dwId == m_nActivePageId) return;
  CPlxOutlookBarPage* page = FindPage(dwId);
  // The id -1 is accepted and means no active page. Any other id without a page is ignored.
  if (dwId != (DWORD)-1 && page == nullptr) return;
  CPlxOutlookBarPage* old = FindPage(m_nActivePageId);
  std::vector<CRect> before;
  // AdjustLocations overwrites these rectangles, so they are copied first. They are matched to the
  // pages by index below, so the page list must not change in between, not even in OnActivatePage.
  for (CPlxOutlookBarPage* p : m_lstPages) before.push_back(p->m_rectCaption);
  if (old != nullptr && old->m_hwnd != nullptr) ::ShowWindow(old->m_hwnd, SW_HIDE);
  // Shown without activation, so that changing the page does not activate the page's window.
  if (page != nullptr && page->m_hwnd != nullptr) ::ShowWindow(page->m_hwnd, SW_SHOWNOACTIVATE);
  m_nActivePageId = dwId;
  // A derived bar is told when the new id is set but before the scroll position is reset and the
  // captions are placed.
  OnActivatePage();
  // There is one scroll position for the whole bar, not one per page, so each page opens at its
  // first button.
  m_iScrollOffset = 0;
  m_iFirstVisibleButton = 0;
  m_bCanScrollDown = FALSE;
  AdjustLocations();
  m_rectActivePage.SetRectEmpty();
  if (page != nullptr && GetSafeHwnd() != nullptr) {
    m_rectActivePage = page->m_rectCaption;
    ClientToScreen(m_rectActivePage);
  }
  // Without a window the page is still changed, but there is nothing to slide or paint.
  if (GetSafeHwnd() == nullptr) return;

  // The captions that changed ends slide there together, a caption height at a time.
  if (m_bAnimation && bAnimate && old != nullptr && page != nullptr) {
    CPlxOutlookBarPage* moved = nullptr;
    CRect from;
    // Finds a caption whose move gives the distance of the slide, preferring the new page's own.
    // Going from page 1 to 3, captions 2 and 3 move to the start and 3 is taken. Going back from 3
    // to 1, caption 1 stays put and the first mover, 2, is taken.
    for (size_t i = 0; i < m_lstPages.size(); ++i) {
      if (before[i].IsRectEmpty() || before[i] == m_lstPages[i]->m_rectCaption) continue;
      if (moved == nullptr || m_lstPages[i] == page) {
        moved = m_lstPages[i];
        from = before[i];
      }
    }
    if (moved != nullptr) AnimatePageChange(moved, from, moved->m_rectCaption);
  }
  Invalidate();
  UpdateWindow();
}

void CPlxOutlookBar::AnimatePageChange(CPlxOutlookBarPage* pMoved, const CRect& rectFrom,
                                       const CRect& rectTo) {
  const BOOL horz = IsHorizontal();
  // Signed: negative when the captions go towards the start of the bar. The layout is already
  // final here, so the slide runs from reconstructed places to the current ones.
  const int distance = horz ? rectTo.left - rectFrom.left : rectTo.top - rectFrom.top;
  // A caption height of 0 would give a step of 0, and the loop below would never reach the
  // distance.
  if (distance == 0 || m_nCaptionHeight <= 0) return;
  const int step = distance > 0 ? m_nCaptionHeight : -m_nCaptionHeight;
  // Every caption that moved goes by the same offset.
  std::vector<std::pair<CPlxOutlookBarPage*, CRect>> sliding;
  for (CPlxOutlookBarPage* page : m_lstPages) {
    const CRect final = page->m_rectCaption;
    if (final.IsRectEmpty()) continue;
    CRect start = final;
    // The starting place is worked back from the final one: with a distance of -200, a caption
    // that ends at 44 starts at 244.
    start.OffsetRect(horz ? -distance : 0, horz ? 0 : -distance);
    if (page == pMoved || GetPageFromPoint(start.CenterPoint()) == nullptr) sliding.emplace_back(page, start);
  }
  (void)rectFrom;
  CRect clip = m_rectButtonsArea;
  for (auto& [page, start] : sliding) clip.UnionRect(clip, start), clip.UnionRect(clip, page->m_rectCaption);
  int travelled = 0;
  while (std::abs(travelled) < std::abs(distance)) {
    travelled += step;
    // The last step is cut to the exact distance: 50 pixels at a caption height of 22 go 22, 44,
    // 50.
    if (std::abs(travelled) > std::abs(distance)) travelled = distance;
    {
      // The inner block releases the device context before the captions are moved and painted.
      CClientDC dc(this);
      OnEraseWorkArea(&dc, m_rectButtonsArea);
    }
    for (auto& [page, start] : sliding) {
      CRect at = start;
      at.OffsetRect(horz ? travelled : 0, horz ? 0 : travelled);
      page->m_btnPage.SetWindowPos(nullptr, at.left, at.top, at.Width(), at.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Painted at once, because no messages are handled during the slide. The loop blocks the
      // thread for about 10 ms a step, so a slide of three steps takes some 30 ms.
      page->m_btnPage.UpdateWindow();
    }
    UpdateWindow();
    ::Sleep(kAnimationStepMs);
  }
  for (auto& [page, start] : sliding) {
    const CRect& at = page->m_rectCaption;
    page->m_btnPage.SetWindowPos(nullptr, at.left, at.top, at.Width(), at.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  AdjustLocations();
  Invalidate();
}

BOOL CPlxOutlookBar::EditPageLabel(DWORD dwId) {
  CPlxOutlookBarPage* page = FindPage(dwId);
  // A page whose caption has no place in the layout cannot be edited, as the editor is laid over
  // that rectangle.
  if (page == nullptr || GetSafeHwnd() == nullptr || page->m_rectCaption.IsRectEmpty()) return FALSE;
  // There is one editor at a time: an edit still open is kept and closed before the new one
  // starts.
  EndPageLabelEdit(TRUE);
  // Raising the serial makes a request still queued from an earlier editor out of date.
  auto* edit = new CPageLabelEdit(this, ++m_nEditSerial);
  CRect rect = page->m_rectCaption;
  rect.DeflateRect(2, 2);
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, 0)) {
    // A CEdit does not delete itself, so the object is freed here. The bar's edit fields are not
    // set yet, so it still counts as not editing.
    delete edit;
    return FALSE;
  }
  edit->SetFont(&g_plxGlobalData.fontRegular);
  edit->SetWindowText(page->m_strLabel);
  edit->SetSel(0, -1);
  edit->SetFocus();
  m_pInPlaceEdit = edit;
  m_dwEditedPageId = dwId;
  return TRUE;
}

void CPlxOutlookBar::EndPageLabelEdit(BOOL bCommit) {
  CEdit* edit = m_pInPlaceEdit;
  if (edit == nullptr) return;
  m_pInPlaceEdit = nullptr;  // before the focus moves: the editor's leaving comes back here
  const DWORD id = m_dwEditedPageId;
  m_dwEditedPageId = 0;
  CString text;
  // The text must be read before the window is destroyed below.
  if (edit->GetSafeHwnd() != nullptr) edit->GetWindowText(text);
  text.Trim();
  // An empty label, or one of blanks alone, keeps the old text even when the edit is committed.
  if (bCommit && !text.IsEmpty()) SetPageLabel(id, text);
  if (GetCapture() == edit) ReleaseCapture();
  // Destroying the window takes its focus, which may post one more end request. WindowProc drops
  // it, because by then there is no editor or one with another serial.
  if (edit->GetSafeHwnd() != nullptr) edit->DestroyWindow();
  delete edit;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void CPlxOutlookBar::ScrollUp() {
  // Undoes one ScrollDown. In the other case the bar is at the start: both values are set to 0 and
  // the repeat timer stops.
  if (m_iScrollOffset > 0 && m_iFirstVisibleButton > 0) {
    CPlxToolbarButton* button = GetPageButton(m_iFirstVisibleButton);
    if (button == nullptr) {
      if (GetSafeHwnd() != nullptr) KillTimer(kScrollUpTimer);
      return;
    }
    // Stepped back first, so that the extent taken off is that of the button coming into view, the
    // same one ScrollDown added. After buttons of 60 and 70 the offset is 130, and one step up
    // makes it 60.
    --m_iFirstVisibleButton;
    m_iScrollOffset -=
        ButtonExtent(GetPageButton(m_iFirstVisibleButton)) + (m_bPageWiseScroll ? m_nButtonSpacing : 0);
    // The first button always means offset 0, even if button sizes changed since they were added
    // up.
    if (m_iFirstVisibleButton == 0 || m_iScrollOffset < 0) m_iScrollOffset = 0;
  } else {
    m_iScrollOffset = 0;
    m_iFirstVisibleButton = 0;
    if (GetSafeHwnd() != nullptr) KillTimer(kScrollUpTimer);
  }
  RepaintButtonsArea();
}

void CPlxOutlookBar::ScrollDown() {
  CPlxToolbarButton* button = GetPageButton(m_iFirstVisibleButton);
  // The last button is never scrolled away: of 5 buttons, index 4 can become the first visible one
  // and then the scrolling stops.
  if (!m_bCanScrollDown || m_iFirstVisibleButton + 1 >= GetPageButtonsNum() || button == nullptr) {
    if (GetSafeHwnd() != nullptr) KillTimer(kScrollDownTimer);
    return;
  }
  ++m_iFirstVisibleButton;
  // Adds the extent of the button that leaves, fetched before the index moved on.
  m_iScrollOffset += ButtonExtent(button) + (m_bPageWiseScroll ? m_nButtonSpacing : 0);
  RepaintButtonsArea();
}

int CPlxOutlookBar::GetPageStep() const {
  CPlxToolbarButton* first = GetPageButton(0);
  // The first button's extent stands for all of them. Across a horizontal bar, an area 400 wide
  // with a button of 70 and a spacing of 10 gives a step of 5.
  const int size = (first != nullptr ? ButtonExtent(first) : 0) + m_nButtonSpacing;
  int n = 0;
  if (size > 0) {
    if (IsHorizontal()) {
      n = m_rectButtonsArea.Width() / size;
    } else {
      const int captions = m_nCaptionHeight * (GetCount() - GetPageButtonsNum() + 1);
      n = (m_rectButtonsArea.Height() - captions) / size;
    }
  }
  // A small area would give no step (the scrolling would stand still) or a backward one.
  return std::max(n, 1);
}

void CPlxOutlookBar::PageDown() {
  const int n = GetPageStep();
  // Moves by a full step or not at all: with 10 buttons and a step of 4 the first visible index
  // goes 0, 4, 8 and stays there. The test also keeps the indexes read below within the page.
  if (!m_bCanScrollDown || m_iFirstVisibleButton + n >= GetPageButtonsNum()) {
    if (GetSafeHwnd() != nullptr) KillTimer(kScrollDownTimer);
    return;
  }
  for (int i = 0; i < n; ++i)
    m_iScrollOffset +=
        ButtonExtent(GetPageButton(m_iFirstVisibleButton + i)) + (m_bPageWiseScroll ? m_nButtonSpacing : 0);
  m_iFirstVisibleButton += n;
  RepaintButtonsArea();
}

void CPlxOutlookBar::PageUp() {
  if (m_iScrollOffset <= 0 || m_iFirstVisibleButton <= 0) {
    m_iScrollOffset = 0;
    m_iFirstVisibleButton = 0;
    if (GetSafeHwnd() != nullptr) KillTimer(kScrollUpTimer);
    RepaintButtonsArea();
    return;
  }
  if (GetPageButton(m_iFirstVisibleButton) == nullptr) {
    if (GetSafeHwnd() != nullptr) KillTimer(kScrollUpTimer);
    return;
  }
  // Unlike PageDown, this takes a shorter step near the start: from index 3 with a step of 4 it
  // goes back 3.
  const int n = std::min(GetPageStep(), m_iFirstVisibleButton);
  // Takes off the extents of the n buttons just before the first visible one, the ones that come
  // back into view.
  for (int i = 1; i <= n; ++i)
    m_iScrollOffset -=
        ButtonExtent(GetPageButton(m_iFirstVisibleButton - i)) + (m_bPageWiseScroll ? m_nButtonSpacing : 0);
  m_iFirstVisibleButton -= n;
  if (m_iFirstVisibleButton == 0 || m_iScrollOffset < 0) m_iScrollOffset = m_iFirstVisibleButton = 0;
  RepaintButtonsArea();
}

void CPlxOutlookBar::EnsureButtonVisible(int nIndex) {
  CPlxToolbarButton* button = GetPageButton(nIndex);
  if (button == nullptr || GetSafeHwnd() == nullptr) return;
  // The tests below compare rectangles, so the layout must be current.
  AdjustLocations();
  const BOOL horz = IsHorizontal();
  const int areaLo = horz ? m_rectButtonsArea.left : m_rectButtonsArea.top;
  const int areaHi = horz ? m_rectButtonsArea.right : m_rectButtonsArea.bottom;
  // A button as large as the area could never be shown whole, so no scrolling is tried.
  if (ButtonExtent(button) >= areaHi - areaLo) return;
  // A button before the first visible one is found by its index, one past the end by its edge.
  // Both loops stop when a scroll leaves the offset unchanged, which is how a refused scroll
  // shows.
  while (nIndex < m_iFirstVisibleButton) {
    const int before = m_iScrollOffset;
    ScrollUp();
    if (m_iScrollOffset == before) break;
  }
  while ((horz ? button->m_rect.right : button->m_rect.bottom) > areaHi) {
    const int before = m_iScrollOffset;
    ScrollDown();
    if (m_iScrollOffset == before) break;
  }
}

// TRUE when the window is one of the bar's own buttons (the notification is then handled).
BOOL CPlxOutlookBar::OnChildButton(HWND hwnd, UINT code) {
  // Commands from menus and accelerators carry no window. Null would also match a button that has
  // not been created, since its handle is null too.
  if (hwnd == nullptr) return FALSE;
  if (hwnd == m_btnUp.GetSafeHwnd() || hwnd == m_btnDown.GetSafeHwnd()) {
    // A press steps once and starts the timer that repeats it while the arrow is held.
    if (code == BN_PUSHED) {
      const BOOL up = hwnd == m_btnUp.GetSafeHwnd();
      if (up)
        m_bPageWiseScroll ? PageUp() : ScrollUp();
      else
        m_bPageWiseScroll ? PageDown() : ScrollDown();
      // Started after the step. If that step was already at the end and stopped the timer, the
      // first tick stops it again.
      SetTimer(up ? kScrollUpTimer : kScrollDownTimer, kScrollRepeatMs, nullptr);
    }
    // Other notifications of the arrows count as handled too, so they do not travel on as
    // commands.
    return TRUE;
  }
  if (hwnd == m_btnClose.GetSafeHwnd()) {
    if (code == BN_CLICKED) ClosePane();
    return TRUE;
  }
  for (CPlxOutlookBarPage* page : m_lstPages) {
    if (hwnd != page->m_btnPage.GetSafeHwnd()) continue;
    if (code == BN_CLICKED) SetActivePage(page->m_dwId, m_bAnimation);
    return TRUE;
  }
  return FALSE;
}

BOOL CPlxOutlookBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // WindowProc takes these notifications first when they arrive as messages; this covers direct
  // calls.
  if (OnChildButton(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) return TRUE;
  return CPlxToolBar::OnCommand(wParam, lParam);
}

LRESULT CPlxOutlookBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kEndLabelEditMsg) {
    // Only the editor that asked: a later one may have taken its place.
    if (m_pInPlaceEdit != nullptr && static_cast<LPARAM>(m_nEditSerial) == lParam)
      EndPageLabelEdit(static_cast<BOOL>(wParam));
    return 0;
  }
  if (message == WM_COMMAND && OnChildButton(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) return 0;
  // The chevron's scroll items are the bar's own; a control bar would pass them to its owner.
  if (message == WM_COMMAND && lParam == 0 &&
      (LOWORD(wParam) == kScrollUpCmd || LOWORD(wParam) == kScrollDownCmd)) {
    OnScrollCommand(LOWORD(wParam));
    return 0;
  }
  return CPlxToolBar::WindowProc(message, wParam, lParam);
}

void CPlxOutlookBar::ClosePane() {
  // A docked bar is hidden through its frame, at once and not delayed, so that the frame lays out
  // its other windows again. Otherwise hiding the window is enough.
  if (CFrameWnd* frame = AfxGetParentFrame(this); frame != nullptr && m_pDockSite != nullptr) {
    frame->ShowControlBar(this, FALSE, FALSE);
    return;
  }
  ShowWindow(SW_HIDE);
}

int CPlxOutlookBar::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  // Held over another page's caption, the drag opens that page after a moment.
  CPlxOutlookBarPage* page = GetPageFromPoint(point);
  if (page != nullptr && page->m_dwId != m_nActivePageId) {
    // The timer is set once per page, so moving about inside one caption does not put off the
    // change. Moving to another page's caption restarts the same timer for that page.
    if (m_nPendingPageId != page->m_dwId) {
      m_nPendingPageId = page->m_dwId;
      SetTimer(kPageChangeTimer, kPageChangeMs, nullptr);
    }
    // A caption itself takes no drop.
    return DROPEFFECT_NONE;
  }
  return CPlxToolBar::OnDragOver(pDataObject, dwKeyState, point);
}

void CPlxOutlookBar::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kScrollUpTimer:
    case kScrollDownTimer: {
      const BOOL up = nIDEvent == kScrollUpTimer;
      CPlxButton& arrow = up ? static_cast<CPlxButton&>(m_btnUp) : m_btnDown;
      // The repeat lasts while the arrow is both pushed and highlighted. Once either ends the
      // timer is gone, and a new press has to start it.
      if (!arrow.IsPushed() || !arrow.IsHighlighted()) {
        KillTimer(nIDEvent);
        return;
      }
      if (up)
        m_bPageWiseScroll ? PageUp() : ScrollUp();
      else
        m_bPageWiseScroll ? PageDown() : ScrollDown();
      return;
    }
    case kPageChangeTimer: {
      CPoint cursor;
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      // The pointer is checked again because leaving the caption does not stop the timer: the page
      // opens if the pointer is still over it after the 500 ms.
      CPlxOutlookBarPage* page = FindPage(m_nPendingPageId);
      if (m_nPendingPageId != 0 && page != nullptr && page->m_rectCaption.PtInRect(cursor))
        SetActivePage(m_nPendingPageId, FALSE);
      // Runs once. With the id cleared, the next drag over the same caption can start the timer
      // again.
      m_nPendingPageId = 0;
      KillTimer(kPageChangeTimer);
      return;
    }
    default:
      Default();
  }
}

void CPlxOutlookBar::OnScrollCommand(UINT nID) {
  // The commands move one button at a time, even when the arrows scroll by pages.
  nID == kScrollUpCmd ? ScrollUp() : ScrollDown();
}

void CPlxOutlookBar::OnUpdateScrollCommand(CCmdUI* pCmdUI) {
  // The message map's range is wider than the two commands; the other ids in it are simply
  // enabled.
  if (pCmdUI->m_nID == kScrollUpCmd)
    pCmdUI->Enable(CanScrollUp());
  else if (pCmdUI->m_nID == kScrollDownCmd)
    pCmdUI->Enable(CanScrollDown());
  else
    pCmdUI->Enable(TRUE);
}

// ---------------------------------------------------------------------------------------------
// The mouse: splitters

BOOL CPlxOutlookBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // During a drag the cursor is kept even when the pointer runs ahead of the splitter.
    if (m_bSplitterDragging || m_rectSplitter.PtInRect(point)) {
      // The splitter of a horizontal bar moves up and down, so it gets the vertical cursor.
      HCURSOR cursor = IsHorizontal() ? g_plxGlobalData.hcurStretchVert : g_plxGlobalData.hcurStretch;
      ::SetCursor(cursor != nullptr ? cursor
                                    : ::LoadCursor(nullptr, IsHorizontal() ? IDC_SIZENS : IDC_SIZEWE));
      return TRUE;
    }
    if (m_bCaptionSplitterDragging || m_rectCaptionSplitter.PtInRect(point)) {
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
      return TRUE;
    }
  }
  return CPlxToolBar::OnSetCursor(pWnd, nHitTest, message);
}

// Docked, the bar's parent is its dock bar, no wider than the bar: the line and the drop range are
// the frame's.
CWnd* CPlxOutlookBar::GetDragHost() const {
  return m_pDockSite != nullptr && m_pDockSite->GetSafeHwnd() != nullptr ? static_cast<CWnd*>(m_pDockSite)
                                                                         : GetParent();
}

void CPlxOutlookBar::DrawDragLine(BOOL bErase) {
  CWnd* parent = GetDragHost();
  if (parent == nullptr) return;
  CClientDC dc(parent);
  HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(pictavo::gdi::HalftoneBrush()));
  // PATINVERT inverts the pixels, so drawing the same rectangle a second time restores them. The
  // old line must be removed exactly where it was drawn, before a new one is drawn and before
  // anything beneath it is repainted.
  if (!m_rectDragLine.IsRectEmpty()) {
    CRect line = m_rectDragLine;
    parent->ScreenToClient(line);
    dc.PatBlt(line.left, line.top, line.Width(), line.Height(), PATINVERT);
    m_rectDragLine.SetRectEmpty();
  }
  if (!bErase) {
    // Three pixels just beyond the drag position on the inner side, less 2 at each end.
    CRect client;
    GetClientRect(client);
    CRect line;
    const BOOL start = IsAlignedToStart();
    if (IsHorizontal())
      line = start ? CRect(client.left + 2, m_nDragPos, client.right - 2, m_nDragPos + 3)
                   : CRect(client.left + 2, m_nDragPos - 3, client.right - 2, m_nDragPos);
    else
      line = start ? CRect(m_nDragPos, client.top + 2, m_nDragPos + 3, client.bottom - 2)
                   : CRect(m_nDragPos - 3, client.top + 2, m_nDragPos, client.bottom - 2);
    // Kept in screen coordinates, so the line can be found again whichever window's device context
    // is used.
    ClientToScreen(line);
    m_rectDragLine = line;
    parent->ScreenToClient(line);
    dc.PatBlt(line.left, line.top, line.Width(), line.Height(), PATINVERT);
  }
  dc.SelectObject(old);
}

void CPlxOutlookBar::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_pInPlaceEdit != nullptr) EndPageLabelEdit(TRUE);
  if (m_rectSplitter.PtInRect(point)) {
    SetCapture();
    SetFocus();  // the keys come here, so that Escape can cancel the drag
    m_bSplitterDragging = TRUE;
    // Measured once at the press: the bar keeps its size until the button is released, so the
    // limit holds for the whole drag. It must be set before ClampDragPos, which reads it.
    m_nDragMaxSize = MaxBarSize();
    m_nDragPos = ClampDragPos(IsHorizontal() ? point.y : point.x);
    DrawDragLine(FALSE);
    return;
  }
  if (m_nVisibleCaptions >= 0 && m_rectCaptionSplitter.PtInRect(point)) {
    SetCapture();
    m_bCaptionSplitterDragging = TRUE;
    // Kept for a cancel, because this splitter changes the captions during the drag and not at its
    // end.
    m_nCaptionsBeforeDrag = m_nVisibleCaptions;
    return;
  }
  if (CPlxOutlookBarPage* page = GetPageFromPoint(point)) {
    SetActivePage(page->m_dwId, m_bAnimation);
    return;
  }
  CPlxToolBar::OnLButtonDown(nFlags, point);
}

// A quick second press on the splitter is still the start of a drag.
void CPlxOutlookBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_rectSplitter.PtInRect(point) || m_rectCaptionSplitter.PtInRect(point)) {
    OnLButtonDown(nFlags, point);
    return;
  }
  CPlxToolBar::OnLButtonDblClk(nFlags, point);
}

void CPlxOutlookBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bSplitterDragging) {
    // Kept inside the parent's client area; a docked bar's parent is its dock bar, no wider than
    // the bar itself, so there the frame's.
    CWnd* parent =
        m_pDockSite != nullptr && m_pDockSite->GetSafeHwnd() != nullptr ? m_pDockSite : GetParent();
    if (parent != nullptr) {
      CRect bounds;
      parent->GetClientRect(bounds);
      parent->ClientToScreen(bounds);
      // Clamped in screen coordinates, since with the mouse captured the point may lie far outside
      // the bar.
      ClientToScreen(&point);
      point.x = std::clamp<int>(point.x, bounds.left, bounds.right);
      point.y = std::clamp<int>(point.y, bounds.top, bounds.bottom);
      ScreenToClient(&point);
    }
    m_nDragPos = ClampDragPos(IsHorizontal() ? point.y : point.x);
    DrawDragLine(FALSE);
    return;
  }
  if (m_bCaptionSplitterDragging) {
    if (m_nVisibleCaptions < 0 || m_nCaptionHeight <= 0) return;
    // Up is positive and adds captions. The division drops the remainder: with the splitter at 300
    // and a height of 22, a pointer at 250 gives 2 steps and one at 320 gives none.
    const int steps = (m_rectCaptionSplitter.top - point.y) / m_nCaptionHeight;
    if (steps == 0) return;
    const int visible = std::clamp(m_nVisibleCaptions + steps, 0, GetPageCount());
    if (visible == m_nVisibleCaptions || (m_nMaxVisibleCaptions >= 0 && visible > m_nMaxVisibleCaptions))
      return;
    m_nVisibleCaptions = visible;
    AdjustLocations();
    // Painted at once with the caption buttons, so that the block follows the pointer.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The pointer stays on the splitter.
    CPoint centre(point.x, m_rectCaptionSplitter.CenterPoint().y);
    // The steps are counted from the splitter's top, which the layout has just moved. With the
    // pointer put back on it, the next move starts from zero.
    ClientToScreen(&centre);
    ::SetCursorPos(centre.x, centre.y);
    return;
  }
  CPlxToolBar::OnMouseMove(nFlags, point);
}

void CPlxOutlookBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bCaptionSplitterDragging) {
    EndCaptionSplitterDrag();
    return;
  }
  if (!m_bSplitterDragging) {
    CPlxToolBar::OnLButtonUp(nFlags, point);
    return;
  }
  CRect client;
  GetClientRect(client);
  // Turns the drag position into a size: with the splitter on the right, position 97 gives 97 + 3
  // = 100; with it on the left of a bar 100 wide, position 40 gives 60.
  if (IsAlignedToStart())
    m_nBarSize = m_nDragPos + kSplitter;
  else
    m_nBarSize = (IsHorizontal() ? client.bottom : client.right) - m_nDragPos;
  // The inner maximum keeps the upper limit from falling below the lower one, which std::clamp
  // does not allow.
  m_nBarSize = std::clamp(m_nBarSize, kSplitter, std::max(m_nDragMaxSize, kSplitter));
  // The line is erased before the layout changes, while the pixels under it are still the ones it
  // inverted.
  EndSplitterDrag();
  CFrameWnd* frame = m_pDockSite;
  if (frame != nullptr) {
    frame->RecalcLayout();
    return;
  }
  CRect window;
  GetWindowRect(window);
  // Without a dock site no frame layout follows, so the window is resized here and keeps its other
  // dimension.
  if (IsHorizontal())
    SetWindowPos(nullptr, 0, 0, window.Width(), m_nBarSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(nullptr, 0, 0, m_nBarSize, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The largest size a splitter drag may give: docked, the bar takes no more than the frame's view
// can spare; otherwise it stays inside its parent, less the room a view keeps.
int CPlxOutlookBar::MaxBarSize() const {
  const BOOL horz = IsHorizontal();
  CRect window;
  GetWindowRect(window);
  const int current = horz ? window.Height() : window.Width();
  CWnd* host = GetDragHost();
  // With nothing to measure against, the bar may shrink but not grow.
  if (host == nullptr) return std::max(current, kSplitter);
  CRect client;
  host->GetClientRect(client);
  int most =
      PlxBoundToClient(std::numeric_limits<int>::max(), horz ? client.Height() : client.Width(), kSplitter);
  // A docked bar can grow by what the view can spare: a bar of 100 with 150 to spare stops at 250,
  // or sooner if the client limit is smaller.
  if (m_pDockSite != nullptr && host == m_pDockSite && !IsFloating())
    most = std::min(most, current + PlxViewSpare(m_pDockSite, !horz));
  return std::max(most, kSplitter);
}

// The drag position within what the sizes from kSplitter to the drag's largest give.
int CPlxOutlookBar::ClampDragPos(int nPos) const {
  const int most = std::max(m_nDragMaxSize, kSplitter);
  // With a largest size of 250 the position runs from 0 to 247, which gives sizes from 3 to 250.
  if (IsAlignedToStart()) return std::clamp(nPos, 0, most - kSplitter);
  CRect client;
  GetClientRect(client);
  const int end = IsHorizontal() ? client.bottom : client.right;
  // Measured from the far edge, so positions may be negative: a bar 100 wide with a largest size
  // of 250 allows -150 to 97, again sizes from 250 down to 3.
  return std::clamp(nPos, end - most, end - kSplitter);
}

BOOL CPlxOutlookBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE &&
      (m_bSplitterDragging || m_bCaptionSplitterDragging)) {
    if (m_bSplitterDragging) EndSplitterDrag();
    // Does nothing when no caption drag is under way, so it needs no test of its own.
    EndCaptionSplitterDrag(TRUE);
    return TRUE;
  }
  return CPlxToolBar::PreTranslateMessage(pMsg);
}

void CPlxOutlookBar::EndSplitterDrag() {
  // Leaves m_nBarSize alone. OnLButtonUp sets the new size before calling this, so a call from
  // anywhere else cancels the drag.
  DrawDragLine(TRUE);
  m_bSplitterDragging = FALSE;
  m_rectDragLine.SetRectEmpty();
  if (GetCapture() == this) ReleaseCapture();
  // Gives back the focus that the press on the splitter took.
  RestoreFocus();
}

// A cancelled drag shows the captions it started with again.
void CPlxOutlookBar::EndCaptionSplitterDrag(BOOL bCancel) {
  if (!m_bCaptionSplitterDragging) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
  // OnCaptureChanged would otherwise treat a normal end as a cancel and bring back the old
  // captions.
  m_bCaptionSplitterDragging = FALSE;
  if (GetCapture() == this) ReleaseCapture();
  const int before = m_nCaptionsBeforeDrag;
  m_nCaptionsBeforeDrag = -1;
  if (bCancel && before >= 0 && before != m_nVisibleCaptions) {
    m_nVisibleCaptions = before;
    AdjustLocations();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

void CPlxOutlookBar::OnCancelMode() {
  CPlxToolBar::OnCancelMode();
  // A label being edited is kept, while both kinds of splitter drag are cancelled.
  EndPageLabelEdit(TRUE);
  if (m_bSplitterDragging) EndSplitterDrag();
  EndCaptionSplitterDrag(TRUE);
}

void CPlxOutlookBar::OnCaptureChanged(CWnd* pWnd) {
  // Losing the capture to another window cancels the drag. After a normal end the flag is already
  // clear and the call returns at once.
  if (pWnd != this) EndCaptionSplitterDrag(TRUE);
  Default();
}

void CPlxOutlookBar::OnContextMenu(CWnd* pWnd, CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  // A caption button under the pointer is told to cancel its mouse handling before the menu takes
  // over the input.
  if (CPlxOutlookBarPage* page = GetPageFromPoint(client);
      page != nullptr && page->m_btnPage.GetSafeHwnd() != nullptr)
    page->m_btnPage.SendMessage(WM_CANCELMODE);
  CPlxToolBar::OnContextMenu(pWnd, point);
}
