/*
 * Lays out and paints a docked bar of pages, each with a caption button and its own group of
 * shortcuts. The shortcuts of all pages share the base toolbar's one button list and carry a page
 * id; those of the active page get a place and the others are hidden. AdjustLocations cuts the
 * client area from the outside in and stores the rectangles that painting, clipping and hit
 * testing read later, so a change that moves anything must pass through Relayout or
 * RepaintButtonsArea. Captions and scroll arrows are child windows that report clicks to the bar.
 * CalcFixedLayout shares the frame's room among docked bars without changing the chosen size.
 */
#include "toolkit/customize/PlxOutlookBar.h"

#include <algorithm>
#include <vector>

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/res/Resources.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxPopupMenuBar.h"
#include "toolkit/core/PlxDrawHelper.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxViewRoom.h"
#include "toolkit/core/PlxVisualManager.h"
#include "toolkit/core/PlxWorkspace.h"

// A page has the plain schema 1, so MFC refuses to read a page object stored under another schema
// number. The classes marked VERSIONABLE_SCHEMA leave that check to their own Serialize.
IMPLEMENT_SERIAL(CPlxOutlookBarPage, CObject, 1)
IMPLEMENT_SERIAL(CPlxOutlookButton, CPlxToolbarButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CPlxOutlookBar, CPlxToolBar, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNCREATE(CPlxOutlookBarPageButton, CPlxButton)
IMPLEMENT_SERIAL(CPlxOutlookCustomizeButton, CCustomizeButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CPlxOutlookBarToolBar, CPlxToolBar, VERSIONABLE_SCHEMA | 1)

// ---------------------------------------------------------------------------------------------
// Page captions and scroll arrows

BEGIN_MESSAGE_MAP(CPlxOutlookBarPageButton, CPlxButton)
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CPlxOutlookBar* CPlxOutlookBarPageButton::GetParentBar() const {
  // GetParent needs a live window, so a button that is not yet created has no bar. The cast also
  // gives null under any other kind of parent, and callers test for it.
  return GetSafeHwnd() != nullptr ? dynamic_cast<CPlxOutlookBar*>(GetParent()) : nullptr;
}

void CPlxOutlookBarPageButton::OnFillBackground(CDC* pDC, const CRect& rectClient) {
  COLORREF text = (COLORREF)-1;
  // The manager hands back the caption's text colour through the last argument. It is kept in the
  // hover or the regular colour, whichever matches the button's present state, so each of the two
  // is set when the button is painted in that state.
  if (CPlxVisualManager::GetInstance()->OnFillOutlookPageButton(this, pDC, rectClient, text)) {
    (m_bHighlighted ? m_clrHover : m_clrRegular) = text;
    return;
  }
  CPlxButton::OnFillBackground(pDC, rectClient);
}

void CPlxOutlookBarPageButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) {
  if (CPlxVisualManager::GetInstance()->OnDrawOutlookPageButtonBorder(this, pDC, rectClient, uiState)) return;
  CPlxButton::OnDrawBorder(pDC, rectClient, uiState);
}

namespace {

// A horizontal bar has its captions side by side as upright strips, so their text must be turned.
// A button without an outlook bar as parent counts as not across and draws like an ordinary
// button.
BOOL IsAcrossBar(const CPlxOutlookBarPageButton& button) {
  const CPlxOutlookBar* bar = button.GetParentBar();
  return bar != nullptr && bar->IsHorizontal();
}

}  // namespace

CFont* CPlxOutlookBarPageButton::SelectCaptionFont(CDC* pDC) {
  if (!IsAcrossBar(*this)) return CPlxButton::SelectCaptionFont(pDC);
  // Returns the font that was selected before, as the base method's callers expect, so that they
  // can put it back.
  return pDC->SelectObject(&g_plxGlobalData.fontVert);
}

void CPlxOutlookBarPageButton::DrawCaption(CDC* pDC, const CRect& rect, const CString& strText,
                                           UINT uiDTFlags, UINT uiState) {
  if (!IsAcrossBar(*this)) {
    CPlxButton::DrawCaption(pDC, rect, strText, uiDTFlags, uiState);
    return;
  }
  // The vertical font writes downwards from the right of its starting point.
  const CSize extent = pDC->GetTextExtent(strText);
  // The global height of the vertical font may still be zero; the measured height of this text
  // then takes its place.
  const int h = g_plxGlobalData.nTextHeightVert > 0 ? g_plxGlobalData.nTextHeightVert : extent.cy;
  const int centre = rect.CenterPoint().x;
  // Left is deliberately greater than right, since the turned text starts at its right edge;
  // DT_NOCLIP is needed because such a rectangle would clip everything. With centre 10 and h 14
  // the rectangle runs from x 17 to x 3. A text 60 long in a strip 100 high starts 20 below the
  // top, and one longer than the strip starts at the top instead of above it.
  CRect text(centre - h / 2 + h, rect.top + std::max<int>(0, (rect.Height() - extent.cx) / 2), centre - h / 2,
             rect.bottom);
  pDC->DrawText(strText, text, DT_SINGLELINE | DT_NOCLIP);
}

// A double click renames the page where the bar allows it; otherwise it is a second click.
void CPlxOutlookBarPageButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CPlxOutlookBar* bar = GetParentBar();
  if (bar != nullptr && bar->m_bInPlaceEditEnabled) {
    // A caption button does not know its page, so the page is found by comparing the address of
    // its embedded button with this one.
    for (CPlxOutlookBarPage* page : bar->m_lstPages) {
      if (&page->m_btnPage != this) continue;
      bar->EditPageLabel(page->m_dwId);
      return;
    }
  }
  CPlxButton::OnLButtonDblClk(nFlags, point);
}

// The bar's context menu, at the caption the user pointed at.
void CPlxOutlookBarPageButton::OnRButtonDown(UINT, CPoint point) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  // WM_CONTEXTMENU carries screen coordinates, while the mouse message came in the button's own.
  // The bar's handle is passed as the window clicked, so the bar handles the message as a click on
  // itself.
  ClientToScreen(&point);
  parent->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(parent->GetSafeHwnd()),
                      MAKELPARAM(point.x, point.y));
}

BEGIN_MESSAGE_MAP(CPlxOutlookScrollButton, CPlxButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CPlxOutlookScrollButton::OnLButtonDown(UINT nFlags, CPoint point) {
  // The base class handles the press first, then the bar is told at once with BN_PUSHED instead of
  // waiting for the click that comes on release. SendMessage returns after the bar has dealt with
  // it.
  CPlxButton::OnLButtonDown(nFlags, point);
  CWnd* parent = GetParent();
  if (parent != nullptr)
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_PUSHED),
                        reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// ---------------------------------------------------------------------------------------------
// Pages

CPlxOutlookBarPage::~CPlxOutlookBarPage() {
  if (m_btnPage.GetSafeHwnd() != nullptr) m_btnPage.DestroyWindow();
  // The page window belongs to the caller: it is only hidden.
  if (m_hwnd != nullptr && ::IsWindow(m_hwnd)) ::ShowWindow(m_hwnd, SW_HIDE);
}

void CPlxOutlookBarPage::SetCaptionRect(const CRect& rect) {
  // Each layout calls this for each page, so an unchanged rectangle must not move the window
  // again. The check trusts m_rectCaption to match the button's real position; code that creates
  // or moves the button otherwise has to reset it.
  if (rect == m_rectCaption) return;
  m_rectCaption = rect;
  if (m_btnPage.GetSafeHwnd() != nullptr)
    m_btnPage.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPlxOutlookBarPage::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwId << m_strLabel;
  } else {
    ar >> m_dwId >> m_strLabel;
    // A window handle means nothing in another session, so it is not stored. A loaded page has no
    // window until the caller gives it one, and until then it shows its shortcuts.
    m_hwnd = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Shortcut buttons

CPlxOutlookButton::CPlxOutlookButton(UINT uiID, int iImage, LPCTSTR lpszText, DWORD dwPageId)
    : CPlxToolbarButton(uiID, iImage, lpszText), m_dwPageId(dwPageId) {
  m_bText = TRUE;
  // A negative image index means a shortcut with text alone.
  m_bImage = iImage >= 0;
}

namespace {

// The page id is always written. Data older than its version lacks it; data whose version is
// unknown (no workspace, or none read yet) is taken to be ours, so the later fields stay in place.
BOOL ArchiveHasPageId() {
  CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace();
  const int version = workspace != nullptr ? workspace->GetDataVersion() : -1;
  return version < 0 || version >= CPlxOutlookButton::kPageIdVersion;
}

}  // namespace

void CPlxOutlookButton::Serialize(CArchive& ar) {
  CPlxToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dwPageId;
  } else {
    // Page ids given by AddPage start at 1, so 0 ties the button to none of those pages. OnPage
    // still shows such a button while the bar has no pages at all.
    m_dwPageId = 0;
    if (ArchiveHasPageId()) ar >> m_dwPageId;
  }
}

BOOL CPlxOutlookButton::CanBeDropped(CPlxToolBar* pToolbar) {
  // A shortcut needs a bar with pages to belong to, so other toolbars refuse it.
  return dynamic_cast<CPlxOutlookBar*>(pToolbar) != nullptr;
}

void CPlxOutlookButton::CopyFrom(const CPlxToolbarButton& src) {
  CPlxToolbarButton::CopyFrom(src);
  // A plain toolbar button as the source has no page id; the button then keeps the one it has.
  if (const auto* other = dynamic_cast<const CPlxOutlookButton*>(&src)) m_dwPageId = other->m_dwPageId;
}

BOOL CPlxOutlookButton::CompareWith(const CPlxToolbarButton& other) const {
  const auto* button = dynamic_cast<const CPlxOutlookButton*>(&other);
  // The page is part of a shortcut's identity: the same command on two pages gives two different
  // buttons, and a plain toolbar button does not match a shortcut.
  return CPlxToolbarButton::CompareWith(other) && button != nullptr && button->m_dwPageId == m_dwPageId;
}

void CPlxOutlookButton::OnChangeParentWnd(CWnd* pWndParent) {
  CPlxToolbarButton::OnChangeParentWnd(pWndParent);
  // Null when the new parent is not an outlook bar. The drawing code tests for that and falls back
  // to default sizes and colours.
  m_pWndParentBar = dynamic_cast<CPlxOutlookBar*>(pWndParent);
}

CSize CPlxOutlookButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  const BOOL label = m_bText && !m_strText.IsEmpty();
  if (!bHorz) {
    // On a vertical bar the label wraps in the column's width less three spaces. With a default
    // size of 100 by 32, spaces 9 wide and a label that wraps to 26 high, the result is 91 wide,
    // unless the minimum width asks for more, and 32 + 26 + 10 = 68 high.
    const int textWidth = sizeDefault.cx - pDC->GetTextExtent("   ").cx;
    int textHeight = 0;
    if (label) {
      CRect text(0, 0, std::max(textWidth, 1), 0);
      textHeight = pDC->DrawText(m_strText, text, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    }
    const int width = std::max(std::min(sizeDefault.cx, textWidth), m_nMinWidth + 4);
    return CSize(width, sizeDefault.cy + textHeight + 10);
  }
  // A rectangle one unit wide makes the text break at each space, and DT_CALCRECT then widens it
  // to the longest word. The label of a button on a horizontal bar thus takes as little length as
  // it can.
  CRect text(0, 0, 1, 0);
  if (label) pDC->DrawText(m_strText, text, DT_CALCRECT | DT_WORDBREAK);
  // Without a label the text height is 0 and the minimum height decides. Three lines of 13 make
  // 39, which a default height of 32 cuts back to 32.
  const int height = std::max(std::min(sizeDefault.cy, text.Height()), m_nMinHeight);
  return CSize(sizeDefault.cx + (label ? text.Width() : 0) + 10, height);
}

void CPlxOutlookButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages* pImages, BOOL bHorz,
                               BOOL bCustomizeMode, BOOL bHighlight, BOOL, BOOL) {
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  const BOOL disabled = (m_nStyle & TBBS_DISABLED) != 0;
  const BOOL pressed = (m_nStyle & TBBS_PRESSED) != 0;
  const BOOL checked = (m_nStyle & TBBS_CHECKED) != 0;
  CSize image = m_pWndParentBar != nullptr ? m_pWndParentBar->GetImageSize() : CSize(16, 15);
  // The size of the image list being drawn wins over the bar's. A button without an image still
  // reserves the same room, so labels on one page line up.
  if (pImages != nullptr && pImages->GetCount() > 0) image = pImages->GetImageSize();
  CRect imageRect, textRect = rect;
  textRect.top += 5;
  if (bHorz) {
    // With an image 32 wide and the button starting at 0, the image stands at 5 and the label
    // starts at 5 + 32 + 10 = 47. In the vertical case below, the label starts at 5 + 32 + 2 = 39
    // from the top.
    imageRect = CRect(CPoint(rect.left + 5, rect.CenterPoint().y - image.cy / 2), image);
    textRect.left = imageRect.right + 10;
  } else {
    imageRect = CRect(CPoint(rect.CenterPoint().x - image.cx / 2, rect.top + 5), image);
    textRect.top = imageRect.bottom + 2;
  }
  // The image sinks only while the button is both pressed and under the mouse; dragging off a held
  // button lets it rise again.
  if (pressed && bHighlight && !bCustomizeMode) imageRect.OffsetRect(1, 1);
  // Managers that grow large buttons: the image keeps its place inside, the label moves on.
  if (const CSize extra = manager->GetButtonExtraBorder(); extra != CSize(0, 0)) {
    // With an extra border of 6 by 6 the image moves by 4 in both directions, half the border plus
    // one, and the label by the full 6 along its own direction.
    imageRect.OffsetRect(extra.cx / 2 + 1, extra.cy / 2 + 1);
    textRect.OffsetRect(bHorz ? extra.cx : 0, bHorz ? 0 : extra.cy);
  }

  CRect frame = imageRect;
  frame.InflateRect(2, 2);
  // A checked button looks pressed wherever the mouse is. One held down with the mouse elsewhere
  // looks normal, which shows that letting go there will not press it.
  const PlxButtonState state = (checked || (pressed && bHighlight)) ? PlxButtonPressed
                               : bHighlight                         ? PlxButtonHighlighted
                                                                    : PlxButtonNormal;
  const BOOL backImage = m_pWndParentBar != nullptr && m_pWndParentBar->HasBackImage();
  // Filling the interior would cover the bar's picture, so over a picture the fill is left out.
  if (!backImage) {
    manager->OnFillButtonInterior(pDC, this, frame, state);
  } else if (bHighlight && !bCustomizeMode) {
    // Over a picture only a light frame shows the hot button.
    CPlxDrawHelper helper(pDC);
    CRect top(frame.left, frame.top, frame.right, frame.top + 1),
        bottom(frame.left, frame.bottom - 1, frame.right, frame.bottom);
    CRect left(frame.left, frame.top, frame.left + 1, frame.bottom),
        right(frame.right - 1, frame.top, frame.right, frame.bottom);
    for (const CRect& edge : {top, bottom, left, right}) helper.HighlightRect(edge);
  }
  // An index beyond the end of the list counts as no image, and the button gets the empty frame
  // below in its place, except over a picture.
  const BOOL hasImage = m_bImage && pImages != nullptr && GetImage() >= 0 && GetImage() < pImages->GetCount();
  if (!hasImage && !backImage)
    pDC->Draw3dRect(imageRect, g_plxGlobalData.clrBtnHilite, g_plxGlobalData.clrBtnDkShadow);
  if (hasImage) {
    // The bar has prepared the images for drawing.
    pImages->Draw(pDC, imageRect.left, imageRect.top, GetImage(), FALSE, disabled);
  }
  if (!bCustomizeMode && (bHighlight || pressed || checked))
    manager->OnDrawButtonBorder(pDC, this, frame, state);

  if (m_bText && !m_strText.IsEmpty()) {
    COLORREF color = manager->GetToolbarButtonTextColor(this, disabled ? PlxButtonNormal : state);
    // The order of these tests matters. A disabled label is greyed over a picture and otherwise
    // keeps the manager's colour; an enabled one takes the bar's own text colour if that is set,
    // then the window text colour over a picture, and last the manager's colour.
    if (disabled && backImage)
      color = g_plxGlobalData.clrGrayedText;
    else if (!disabled && m_pWndParentBar != nullptr && m_pWndParentBar->m_clrText != (COLORREF)-1)
      color = m_pWndParentBar->m_clrText;
    else if (!disabled && backImage)
      color = g_plxGlobalData.clrWindowText;
    pDC->SetTextColor(color);
    pDC->SetBkMode(TRANSPARENT);
    // Labels read across even on a vertical bar (whose own font is turned).
    CFont* oldFont = pDC->SelectObject(&g_plxGlobalData.fontRegular);
    if (bHorz) {
      // DT_VCENTER works on single lines only, so the wrapped text is measured in a copy of the
      // rectangle first and its top is set from the height found.
      CRect measure = textRect;
      const int height = pDC->DrawText(m_strText, measure, DT_CALCRECT | DT_WORDBREAK);
      textRect.top = rect.CenterPoint().y - height / 2;
      pDC->DrawText(m_strText, textRect, DT_WORDBREAK);
    } else {
      pDC->DrawText(m_strText, textRect, DT_CENTER | DT_WORDBREAK);
    }
    pDC->SelectObject(oldFont);
  }
}

// ---------------------------------------------------------------------------------------------
// The chevron and the small toolbar

void CPlxOutlookCustomizeButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages* pImages, BOOL bHorz,
                                        BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                        BOOL bGrayDisabledButtons) {
  // The toolbar button's face and frame, then the chevron above the down arrow.
  CPlxToolbarButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                            bGrayDisabledButtons);
  CPlxMenuGlyphs::Initialize();
  const CSize glyph = CPlxMenuGlyphs::GetSize();
  // Both positions fall back to the near edge when the button is smaller than the glyphs, so the
  // drawing does not start outside it. With glyphs 9 high in a button 20 high, the first starts at
  // 1 and the second at 10.
  const int x = rect.Width() > glyph.cx ? rect.left + (rect.Width() - glyph.cx) / 2 : rect.left;
  const int y = rect.Height() > 2 * glyph.cy ? rect.top + (rect.Height() - 2 * glyph.cy) / 2 : rect.top;
  CPlxMenuGlyphs::DrawAtPoint(pDC, CPlxMenuGlyphs::IdCustomizeArowDown, CPoint(x, y), glyph);
  CPlxMenuGlyphs::DrawAtPoint(pDC, CPlxMenuGlyphs::IdArowDown, CPoint(x, y + glyph.cy), glyph);
}

CPlxPopupMenu* CPlxOutlookCustomizeButton::CreatePopupMenu() {
  // The chevron's popup has no customize item here: the bar's chevron carries no command.
  const UINT customize = m_uiCustomizeCmdId;
  // The id is cleared for the base call alone and put back before the null test, so it is restored
  // whether or not a popup was made.
  m_uiCustomizeCmdId = 0;
  CPlxPopupMenu* popup = CCustomizeButton::CreatePopupMenu();
  m_uiCustomizeCmdId = customize;
  if (popup == nullptr) return nullptr;
  // The separator divides the scroll commands from the buttons out of view; with no such buttons
  // the menu would open with a bare line.
  if (popup->GetMenuBar()->GetCount() > 0) popup->InsertSeparator();
  CString up, down;
  // The English text stands in when the resource has no such string.
  if (!up.LoadString(kScrollUpText)) up = "Scroll Up";
  if (!down.LoadString(kScrollDownText)) down = "Scroll Down";
  popup->InsertItem(CPlxToolbarMenuButton(CPlxOutlookBar::kScrollUpCmd, nullptr, -1, up));
  popup->InsertItem(CPlxToolbarMenuButton(CPlxOutlookBar::kScrollDownCmd, nullptr, -1, down));
  // The scroll commands go to the bar itself.
  if (m_pWndParentToolbar != nullptr) popup->m_pMessageWnd = m_pWndParentToolbar;
  return popup;
}

BEGIN_MESSAGE_MAP(CPlxOutlookBarToolBar, CPlxToolBar)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CPlxOutlookBarToolBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  if (HitTest(point) >= 0) {
    // The hand is loaded once and shared through the global data. If loading fails, the handle
    // stays null, the next move over a button tries again, and the base class sets the cursor
    // meanwhile.
    if (g_plxGlobalData.hcurHand == nullptr)
      g_plxGlobalData.hcurHand = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kHandCursor));
    if (g_plxGlobalData.hcurHand != nullptr) {
      ::SetCursor(g_plxGlobalData.hcurHand);
      return TRUE;
    }
  }
  return CPlxToolBar::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------------------------------------
// The bar: pages, shortcuts and layout

CPlxOutlookBar::CPlxOutlookBar() {
  // The system colour is read once, here, and does not follow a later change of scheme. Setting
  // the member to -1 makes OnEraseWorkArea look the colour up at each paint.
  m_clrBack = ::GetSysColor(COLOR_BTNSHADOW);
  // The captions, arrows and close button are the bar's own children: a frame's idle update
  // finds no handler for their ids and would disable them.
  m_bDisableControlsNoHandler = FALSE;
}

CPlxOutlookBar::~CPlxOutlookBar() {
  // A label edit works on a page, so it has to end before the pages are deleted. The bar owns its
  // page objects, and deleting one also hides its window.
  EndPageLabelEdit(FALSE);
  for (CPlxOutlookBarPage* page : m_lstPages) delete page;
}

namespace {

// A caption button for a page of a bar that has a window.
void CreatePageButton(CPlxOutlookBar& bar, CPlxOutlookBarPage& page) {
  // Does nothing for a bar that has no window yet or a page that already has its button, so it can
  // be called again for the same page.
  if (bar.GetSafeHwnd() == nullptr || page.m_btnPage.GetSafeHwnd() != nullptr) return;
  page.m_btnPage.m_bDrawFocus = FALSE;
  // The control id is the base id plus the page id, which lets a command from the button be traced
  // back to its page. The button is created hidden; AdjustLocations shows it once it has a
  // rectangle.
  page.m_btnPage.Create(page.m_strLabel, WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 0, 0), &bar,
                        CPlxOutlookBar::kFirstPageButtonId + page.m_dwId);
  page.m_btnPage.SetFont(&g_plxGlobalData.fontRegular, FALSE);
  // The new button has no size, so the stored rectangle must be empty too. Otherwise
  // SetCaptionRect could find its old value unchanged and leave the button at zero size.
  page.m_rectCaption.SetRectEmpty();
}

}  // namespace

DWORD CPlxOutlookBar::AddPage(LPCTSTR lpszLabel, HWND hwndPage) {
  // The new id is one above the highest in use, so pages 1, 2 and 5 are followed by 6. The id of a
  // removed last page comes round again: after 1, 2 and 3 lose 3, the next page is 3.
  DWORD id = 1;
  for (CPlxOutlookBarPage* page : m_lstPages) id = std::max(id, page->m_dwId + 1);
  auto* page = new CPlxOutlookBarPage(id, lpszLabel, hwndPage);
  m_lstPages.push_back(page);
  CreatePageButton(*this, *page);
  // The page's window stays hidden until the page becomes active, or it would cover the shortcuts
  // of another page.
  if (hwndPage != nullptr) ::ShowWindow(hwndPage, SW_HIDE);
  // An id of -1 stands for no active page, so the first page added to an empty bar becomes the
  // active one.
  if (m_nActivePageId == (DWORD)-1) SetActivePage(id);
  Relayout();
  return id;
}

BOOL CPlxOutlookBar::RemovePage(DWORD dwId) {
  auto it = std::find_if(m_lstPages.begin(), m_lstPages.end(), [&](auto* p) { return p->m_dwId == dwId; });
  if (it == m_lstPages.end()) return FALSE;
  if (m_dwEditedPageId == dwId) EndPageLabelEdit(FALSE);
  if (m_nPendingPageId == dwId) m_nPendingPageId = 0;
  // Runs backwards, since removing a button shifts the ones after it. The shortcuts must go with
  // their page: AddPage can give the same id to a later page, which would then take them over.
  for (int i = GetCount() - 1; i >= 0; --i) {
    auto* button = dynamic_cast<CPlxOutlookButton*>(GetButton(i));
    if (button != nullptr && button->m_dwPageId == dwId) RemoveButton(i);
  }
  delete *it;
  m_lstPages.erase(it);
  if (m_nActivePageId == dwId) {
    // The page is already deleted, so its id is cleared before the first remaining page is
    // activated; an empty bar ends with -1.
    m_nActivePageId = (DWORD)-1;
    SetActivePage(m_lstPages.empty() ? (DWORD)-1 : m_lstPages.front()->m_dwId);
  }
  Relayout();
  return TRUE;
}

BOOL CPlxOutlookBar::SetPageLabel(DWORD dwId, LPCTSTR lpszLabel) {
  CPlxOutlookBarPage* page = FindPage(dwId);
  if (page == nullptr) return FALSE;
  page->m_strLabel = lpszLabel;
  // No new layout is needed, because a caption's size does not depend on its text.
  if (page->m_btnPage.GetSafeHwnd() != nullptr) {
    page->m_btnPage.SetWindowText(lpszLabel);
    page->m_btnPage.Invalidate();
  }
  return TRUE;
}

int CPlxOutlookBar::AddShortcut(UINT uiCmd, int iImage, LPCTSTR lpszLabel, DWORD dwPageId) {
  auto* button = new CPlxOutlookButton(uiCmd, iImage, lpszLabel, dwPageId);
  const int index = InsertButtonObject(button);  // before the chevron, which stays last
  // A button that could not be inserted is not in the bar's list, so it has to be deleted here.
  if (index < 0) {
    delete button;
    return -1;
  }
  button->OnChangeParentWnd(this);
  Relayout();
  return index;
}

CPlxOutlookBarPage* CPlxOutlookBar::FindPage(DWORD dwId) const {
  for (CPlxOutlookBarPage* page : m_lstPages)
    if (page->m_dwId == dwId) return page;
  return nullptr;
}

CPlxOutlookBarPage* CPlxOutlookBar::GetPageFromPoint(CPoint point) const {
  // Captions that are not shown have an empty rectangle, which contains no point, so they cannot
  // be found here.
  for (CPlxOutlookBarPage* page : m_lstPages)
    if (page->m_rectCaption.PtInRect(point)) return page;
  return nullptr;
}

namespace {

BOOL OnPage(CPlxToolbarButton* button, const CPlxOutlookBar& bar) {
  if (button == nullptr || button == bar.GetChevron()) return FALSE;
  // A bar without pages works like a plain toolbar and shows all its buttons but the chevron. As
  // soon as there is a page, a button that is not a shortcut of the active page is hidden, plain
  // toolbar buttons included.
  if (bar.m_lstPages.empty()) return TRUE;
  const auto* shortcut = dynamic_cast<CPlxOutlookButton*>(button);
  return shortcut != nullptr && shortcut->m_dwPageId == bar.m_nActivePageId;
}

// Rectangles along the bar's length: across the whole width (vertical bars) or height.
struct Axis {
  BOOL horz;
  int Lo(const CRect& r) const { return horz ? r.left : r.top; }
  int Hi(const CRect& r) const { return horz ? r.right : r.bottom; }
  // On a vertical bar, the span from 20 to 40 across an area of 100 by 400 is the rectangle 0, 20,
  // 100, 40; on a horizontal bar it is 20, 0, 40, 400.
  CRect Span(const CRect& across, int lo, int hi) const {
    return horz ? CRect(lo, across.top, hi, across.bottom) : CRect(across.left, lo, across.right, hi);
  }
};

}  // namespace

CPlxToolbarButton* CPlxOutlookBar::GetPageButton(int nIndex) const {
  if (nIndex < 0) return nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    CPlxToolbarButton* button = GetButton(i);
    // The index counts the active page's buttons, not the bar's. If that page's buttons are at 1,
    // 4 and 5 in the bar, index 1 gives the one at 4. The counter goes down only for buttons on
    // the page, because the left test comes first.
    if (OnPage(button, *this) && nIndex-- == 0) return button;
  }
  return nullptr;
}

int CPlxOutlookBar::GetPageButtonsNum() const {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) count += OnPage(GetButton(i), *this) ? 1 : 0;
  return count;
}

BOOL CPlxOutlookBar::IsAlignedToStart() const {
  // A border at the bottom or right also means the top or left side of the frame, since the border
  // lies on the edge towards the view.
  return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0 ||
         (m_dwStyle & (CBRS_BORDER_BOTTOM | CBRS_BORDER_RIGHT)) != 0;
}

void CPlxOutlookBar::GetButtonsArea(CRect& rect) const {
  rect = m_rectButtonsArea;
}

int CPlxOutlookBar::ButtonExtent(CPlxToolbarButton* pButton) const {
  if (pButton == nullptr || GetSafeHwnd() == nullptr) return 0;
  CClientDC dc(const_cast<CPlxOutlookBar*>(this));
  // OnDraw writes labels in this font whichever way the bar lies, so they must be measured in it
  // too; the bar's own font would give wrong lengths.
  CFont* old = dc.SelectObject(&g_plxGlobalData.fontRegular);
  const CSize size = pButton->OnCalculateSize(&dc, GetButtonSize(), IsHorizontal());
  dc.SelectObject(old);
  return IsHorizontal() ? size.cx : size.cy;
}

void CPlxOutlookBar::PlaceCaptions(const CRect& client, CRect& area) {
  const Axis axis{IsHorizontal()};
  const int h = m_nCaptionHeight;
  const int count = GetPageCount();
  m_rectCaptionSplitter.SetRectEmpty();
  m_rectCaptions = axis.Span(area, axis.Lo(area), axis.Lo(area));

  // This arrangement exists for vertical bars; a horizontal one ignores the number of visible
  // captions and splits them around the active page.
  if (m_nVisibleCaptions >= 0 && !axis.horz) {
    // A block of the first captions at the end, under its splitter; the others are not shown.
    const int shown = std::min(m_nVisibleCaptions, count);
    // With an area from 0 to 400, captions 20 high and 3 of 5 shown, the captions stand at 340,
    // 360 and 380. The splitter ends at 340, and the room for buttons ends where the splitter
    // begins.
    int at = axis.Hi(area) - shown * h;
    m_rectCaptionSplitter = axis.Span(area, at - 2 * kSplitter, at);
    for (int i = 0; i < count; ++i) {
      CPlxOutlookBarPage* page = m_lstPages[i];
      // The empty rectangle is what makes AdjustLocations hide the caption button of a page that
      // is not shown.
      page->SetCaptionRect(i < shown ? axis.Span(area, at, at + h) : CRect());
      if (i < shown) at += h;
    }
    area = axis.Span(area, axis.Lo(area), axis.Lo(m_rectCaptionSplitter));
    (void)client;
    return;
  }

  // The captions up to the active page's at the start, the others at the end.
  int active = count - 1;
  // When no page matches the active id, the last one stands in, so all captions stack at the
  // start.
  for (int i = 0; i < count; ++i)
    if (m_lstPages[i]->m_dwId == m_nActivePageId) active = i;
  int lo = axis.Lo(area);
  // With an area from 0 to 400, five captions of 20 and the second page active, the first two take
  // 0 to 40, the other three start at 400 - 3 * 20 = 340, and the buttons get 40 to 340.
  int hi = axis.Hi(area) - (count - 1 - active) * h;
  const int endBlock = hi;
  for (int i = 0; i < count; ++i) {
    CPlxOutlookBarPage* page = m_lstPages[i];
    if (i <= active) {
      page->SetCaptionRect(axis.Span(area, lo, lo + h));
      lo += h;
    } else {
      page->SetCaptionRect(axis.Span(area, hi, hi + h));
      hi += h;
    }
  }
  m_rectCaptions = axis.Span(area, axis.Lo(area), lo);
  // In a bar too short for its captions the end block would begin before the start block ends. The
  // larger value then gives an empty area instead of a reversed one.
  area = axis.Span(area, lo, std::max(lo, endBlock));
}

void CPlxOutlookBar::AdjustLocations() {
  if (GetSafeHwnd() == nullptr) return;
  const Axis axis{IsHorizontal()};
  CRect client;
  GetClientRect(client);

  // The splitter strip on the inner edge; the rest is the work area.
  CRect work = client;
  m_rectSplitter.SetRectEmpty();
  // The order from here on is fixed: each part takes its strip from what the part before has left
  // over, and the buttons get the rest.
  if (m_bResizable) {
    m_rectSplitter = client;
    if (axis.horz) {
      if (IsAlignedToStart()) {
        m_rectSplitter.top = client.bottom - kSplitter;
        work.bottom = m_rectSplitter.top;
      } else {
        m_rectSplitter.bottom = client.top + kSplitter;
        work.top = m_rectSplitter.bottom;
      }
    } else if (IsAlignedToStart()) {
      m_rectSplitter.left = client.right - kSplitter;
      work.right = m_rectSplitter.left;
    } else {
      m_rectSplitter.right = client.left + kSplitter;
      work.left = m_rectSplitter.right;
    }
  }

  // The bar's own caption with its close button and a derived bar's buttons.
  m_rectBarCaption.SetRectEmpty();
  if (m_bHasCaption) {
    const CSize glyph = PlxMenuGlyphSize() + CSize(4, 4);
    // The caption holds whichever is taller, the text or the close button, with 4 to spare. For a
    // glyph 9 high the button is 13 and needs 17, while a text 16 high needs 20 and decides.
    const int height = std::max<int>(g_plxGlobalData.nTextHeightHorz + 4, glyph.cy + 4);
    m_rectBarCaption = CRect(work.left, work.top, work.right, work.top + height);
    work.top = m_rectBarCaption.bottom;
    CRect buttons = m_rectBarCaption;
    buttons.DeflateRect(2, 2);
    if (m_btnClose.GetSafeHwnd() != nullptr) {
      // The bottom is worked out from the top, not from the centre, so halving an odd height does
      // not change the button's size.
      const CRect close(buttons.right - glyph.cx, buttons.CenterPoint().y - glyph.cy / 2, buttons.right,
                        buttons.CenterPoint().y - glyph.cy / 2 + glyph.cy);
      m_btnClose.SetWindowPos(nullptr, close.left, close.top, close.Width(), close.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      buttons.right = close.left - 2;
    }
    AdjustCaptionButtons(buttons);
  } else if (m_btnClose.GetSafeHwnd() != nullptr && m_btnClose.IsWindowVisible()) {
    m_btnClose.ShowWindow(SW_HIDE);
  }

  // The small toolbar across the top, while it has buttons.
  if (m_wndToolBar.GetSafeHwnd() != nullptr) {
    if (m_wndToolBar.GetCount() > 0) {
      const int height = m_wndToolBar.CalcFixedLayout(FALSE, TRUE).cy;
      m_wndToolBar.SetWindowPos(nullptr, work.left, work.top, work.Width(), height,
                                SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      work.top += height;
    } else if (m_wndToolBar.IsWindowVisible()) {
      m_wndToolBar.ShowWindow(SW_HIDE);
    }
  }

  CRect area = work;
  PlaceCaptions(client, area);
  for (CPlxOutlookBarPage* page : m_lstPages) {
    if (page->m_btnPage.GetSafeHwnd() == nullptr) continue;
    // PlaceCaptions has set the rectangles; here the windows follow. Visibility and the checked
    // look are touched only when they differ, which spares needless repainting at each layout.
    const BOOL show = !page->m_rectCaption.IsRectEmpty();
    if (show != page->m_btnPage.IsWindowVisible())
      page->m_btnPage.ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    const BOOL checked = m_bPageLook && page->m_dwId == m_nActivePageId;
    if (checked != page->m_btnPage.IsChecked()) {
      page->m_btnPage.SetChecked(checked);
      page->m_btnPage.Invalidate();
    }
  }

  // The chevron closes the button area.
  m_rectChevron.SetRectEmpty();
  if (m_pChevron != nullptr) {
    const CSize glyph = PlxMenuGlyphSize();
    // A vertical bar's chevron is two glyphs high because its down arrow stands below the chevron
    // sign.
    const int extent = axis.horz ? glyph.cx + 8 : 2 * glyph.cy + 6;
    const int hi = axis.Hi(area);
    // The start is kept inside the area. With glyphs 9 high and an area from 40 to 340, the
    // chevron takes 316 to 340 and the buttons 40 to 316; in an empty area its rectangle is empty
    // too and it is hidden.
    m_rectChevron = axis.Span(area, std::max(axis.Lo(area), hi - extent), hi);
    area = axis.Span(area, axis.Lo(area), axis.Lo(m_rectChevron));
    m_pChevron->m_rect = m_rectChevron;
    m_pChevron->m_bIsHidden = m_rectChevron.IsRectEmpty();
  }
  m_rectButtonsArea = area;

  // Starting before the area by the scroll offset moves the whole row. Buttons scrolled out are
  // still measured, because their lengths bring the first visible one to its right place.
  int pos = axis.Lo(area) - m_iScrollOffset;
  int last = pos;
  int index = 0;
  // A page that shows a window shows no buttons.
  const CPlxOutlookBarPage* active = FindPage(m_nActivePageId);
  const BOOL pageWindow = active != nullptr && active->m_hwnd != nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    CPlxToolbarButton* button = GetButton(i);
    if (button == m_pChevron) continue;
    if (!OnPage(button, *this) || pageWindow) {
      button->m_bIsHidden = TRUE;
      button->m_rect.SetRectEmpty();
      continue;
    }
    const int extent = ButtonExtent(button);
    button->m_rect = axis.Span(area, pos, pos + extent);
    // Buttons scrolled past the start are not shown (they would cover the captions).
    button->m_bIsHidden = index < m_iFirstVisibleButton;
    if (button->m_bIsHidden) button->m_rect.SetRectEmpty();
    pos += extent + (m_bPageWiseScroll ? m_nButtonSpacing : 0);
    // The gap after the last button is not content. Two buttons of 48 with a gap of 4 end at 100
    // and fit an area of 100, although pos has reached 104.
    last = pos - (m_bPageWiseScroll ? m_nButtonSpacing : 0);
    ++index;
  }
  m_bCanScrollDown = !pageWindow && last > axis.Hi(area);
  // Has to follow the loop above, since it reads the rectangles and hidden flags just set.
  UpdateChevron();

  // The arrows in the corners of the button area, while there is somewhere to go.
  const CSize arrow = PlxMenuGlyphSize() + CSize(4, 4);
  const struct {
    CPlxButton* button;
    BOOL show;
    CPoint at;
  } arrows[] = {
      {&m_btnUp, CanScrollUp() && !pageWindow,
       axis.horz ? CPoint(area.left + 2, area.bottom - arrow.cy - 2)
                 : CPoint(area.right - arrow.cx - 2, area.top + 2)},
      {&m_btnDown, CanScrollDown(), CPoint(area.right - arrow.cx - 2, area.bottom - arrow.cy - 2)},
  };
  // The arrows lie over the button area, so they are raised to the top among the bar's children.
  // One without a window yet is passed over.
  for (const auto& a : arrows) {
    if (a.button->GetSafeHwnd() == nullptr) continue;
    if (a.show)
      a.button->SetWindowPos(&CWnd::wndTop, a.at.x, a.at.y, arrow.cx, arrow.cy,
                             SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (a.button->IsWindowVisible())
      a.button->ShowWindow(SW_HIDE);
  }

  if (CPlxOutlookBarPage* page = FindPage(m_nActivePageId); page != nullptr && page->m_hwnd != nullptr) {
    CRect rect = m_rectButtonsArea;
    // The page's window may have a parent other than the bar, so the area is converted to that
    // parent's coordinates. The window is moved here but not shown.
    MapWindowPoints(CWnd::FromHandle(::GetParent(page->m_hwnd)), rect);
    ::SetWindowPos(page->m_hwnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The chevron lists the buttons of the page that are out of view.
void CPlxOutlookBar::UpdateChevron() {
  if (m_pChevron == nullptr) return;
  m_pChevron->m_lstInvisibleButtons.RemoveAll();
  const Axis axis{IsHorizontal()};
  for (int i = 0; i < GetPageButtonsNum(); ++i) {
    CPlxToolbarButton* button = GetPageButton(i);
    // A button that reaches even partly past the end is listed, as is one scrolled off the start.
    // The list points to buttons that stay in the bar's own list, so clearing it deletes none.
    if (button->m_bIsHidden || axis.Hi(button->m_rect) > axis.Hi(m_rectButtonsArea))
      m_pChevron->m_lstInvisibleButtons.AddTail(button);
  }
}

void CPlxOutlookBar::Relayout() {
  if (GetSafeHwnd() == nullptr) return;
  AdjustLocations();
  Invalidate();
}

void CPlxOutlookBar::RepaintButtonsArea() {
  if (GetSafeHwnd() == nullptr) return;
  AdjustLocations();
  // Unlike Relayout, this redraws just the buttons and the chevron, and does so at once. It suits
  // changes that leave captions and splitters where they are.
  InvalidateRect(m_rectButtonsArea, TRUE);
  if (!m_rectChevron.IsRectEmpty()) InvalidateRect(m_rectChevron, TRUE);
  UpdateWindow();
}

namespace {

// The rows (columns, for the left and right sides) of the bars docked across one length of a frame:
// what each wants and the least it can do with. Outlook-like bars want their chosen size and can
// give down to their splitter; every other bar keeps what it has.
struct DockedRow {
  int want = 0, least = 0;
};

std::vector<DockedRow> RowsAcross(CFrameWnd* frame, BOOL bHorz, int nLeast) {
  std::vector<DockedRow> rows;
  const UINT sides[2] = {static_cast<UINT>(bHorz ? AFX_IDW_DOCKBAR_TOP : AFX_IDW_DOCKBAR_LEFT),
                         static_cast<UINT>(bHorz ? AFX_IDW_DOCKBAR_BOTTOM : AFX_IDW_DOCKBAR_RIGHT)};
  for (const UINT side : sides) {
    auto* dock = dynamic_cast<CDockBar*>(frame->GetControlBar(side));
    if (dock == nullptr || dock->GetSafeHwnd() == nullptr) continue;
    DockedRow row;
    bool any = false;
    for (CControlBar* bar : dock->m_arrBars) {
      // A null entry in a dock bar's array ends a row. The flag keeps rows without a visible bar
      // out of the result, so two nulls in a row add nothing.
      if (bar == nullptr) {
        if (any) rows.push_back(row);
        row = {};
        any = false;
        continue;
      }
      if (bar->GetSafeHwnd() == nullptr || !bar->IsVisible()) continue;
      any = true;
      if (const auto* outlook = dynamic_cast<const CPlxOutlookBar*>(bar)) {
        // A row is as thick as its thickest bar. An outlook bar wanting 150 beside a toolbar 60
        // thick gives a row that wants 150 and can shrink to 60, if the outlook bar's own least is
        // smaller.
        row.want = std::max(row.want, outlook->m_nBarSize);
        row.least = std::max(row.least, nLeast);
      } else {
        CRect rect;
        bar->GetWindowRect(rect);
        const int thickness = bHorz ? rect.Height() : rect.Width();
        row.want = std::max(row.want, thickness);
        row.least = std::max(row.least, thickness);
      }
    }
    if (any) rows.push_back(row);
  }
  return rows;
}

}  // namespace

CSize CPlxOutlookBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  // Docked, the bars across the frame share what it leaves beside the view's least room: the
  // widest give first, each down to its least, so a frame made narrower narrows every bar and the
  // splitters stay inside it. The chosen size comes back when the frame grows again.
  int size = m_nBarSize;
  if (m_pDockSite != nullptr && m_pDockSite->GetSafeHwnd() != nullptr && !IsFloating()) {
    CRect client;
    m_pDockSite->GetClientRect(client);
    const int room = (bHorz ? client.Height() : client.Width()) - kPlxMinViewExtent;
    const std::vector<DockedRow> rows = RowsAcross(m_pDockSite, bHorz, kSplitter);
    // The length all rows take together when none may exceed the cap, except that a row never goes
    // below its least.
    const auto taken = [&](int cap) {
      int sum = 0;
      for (const DockedRow& row : rows) sum += std::min(row.want, std::max(cap, row.least));
      return sum;
    };
    // The cap starts at the greatest wish, where nothing is cut, and goes down by one until the
    // rows fit or the splitter's size is reached. With room for 300 and rows wanting 200 and 150,
    // it stops at 150: the wider row gives 50 and the other nothing.
    int cap = size;
    for (const DockedRow& row : rows) cap = std::max(cap, row.want);
    while (cap > kSplitter && taken(cap) > room) --cap;
    // The bar never grows past its chosen size and keeps at least its splitter, so the user can
    // drag it open again. The chosen size itself is not changed.
    size = std::max(std::min(size, cap), kSplitter);
  }
  // The large number asks for the whole length of the side the bar is docked to.
  return bHorz ? CSize(32767, size) : CSize(size, 32767);
}

CSize CPlxOutlookBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  if (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) return CPlxToolBar::CalcDynamicLayout(nLength, dwMode);
  // Not the row of its buttons: the pane as it was beside the view.
  constexpr int kFirstFloatingLength = 300;
  // The length it had when docked is used if there is one; a bar that was not docked before starts
  // at 300.
  return CSize(m_nBarSize, m_nDockedLength > 0 ? m_nDockedLength : kFirstFloatingLength);
}

void CPlxOutlookBar::SetBackImage(UINT uiImageID) {
  if (uiImageID == m_uiBackImageId) return;
  m_bBackImage = FALSE;
  m_uiBackImageId = 0;
  m_imgBack.Clear();
  HBITMAP bitmap = nullptr;
  // An id of 0 takes the picture away: everything was reset above and nothing is loaded.
  if (uiImageID != 0)
    bitmap = static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(uiImageID),
                                              IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
  if (bitmap != nullptr) {
    BITMAP info{};
    ::GetObject(bitmap, sizeof(info), &info);
    m_imgBack.SetImageSize(CSize(info.bmWidth, info.bmHeight));
    m_imgBack.AddImage(bitmap);
    ::DeleteObject(bitmap);
    // With 256 colours or fewer the picture is not used, and the bar keeps its plain background.
    m_bBackImage = g_plxGlobalData.nBitsPerPixel > 8 && m_imgBack.GetCount() > 0;
  }
  if (GetSafeHwnd() != nullptr) {
    Invalidate();
    UpdateWindow();
  }
  // The id is kept even when loading failed, so asking for the same picture again returns at once
  // without another attempt.
  m_uiBackImageId = uiImageID;
}

void CPlxOutlookBar::EnableOutlookChevron(BOOL bEnable) {
  if (!bEnable) {
    if (m_pChevron != nullptr) {
      // The chevron is always the last button.
      m_pChevron->m_lstInvisibleButtons.RemoveAll();
      m_lstButtons.RemoveTail();
      delete m_pChevron;
      m_pChevron = nullptr;
    }
  } else if (m_pChevron == nullptr) {
    auto* chevron = new CPlxOutlookCustomizeButton;
    // Added straight to the end of the list, which both the removal above and the insertion of
    // shortcuts rely on.
    m_lstButtons.AddTail(chevron);
    chevron->OnChangeParentWnd(this);
    m_pChevron = chevron;
  }
  Relayout();
}

void CPlxOutlookBar::SetCaptionSplitter(int nVisible, int nMax) {
  m_nMaxVisibleCaptions = nMax;
  // A negative count turns the splitter off, and a negative maximum means no limit. So 5 with a
  // maximum of 3 gives 3, 5 with -1 stays 5, and any negative count becomes -1.
  m_nVisibleCaptions = nVisible < 0 ? -1 : (nMax >= 0 ? std::min(nVisible, nMax) : nVisible);
  Relayout();
}

// ---------------------------------------------------------------------------------------------
// Painting

void CPlxOutlookBar::OnEraseWorkArea(CDC* pDC, CRect rect) {
  if (m_bBackImage) {
    // The picture tiled from the area's corner.
    const CSize size = m_imgBack.GetImageSize();
    // A size of zero would keep the loops below from ever advancing. In that case, or if the image
    // cannot be prepared, the plain colour is used.
    if (size.cx > 0 && size.cy > 0) {
      PlxImageDrawState ds;
      if (m_imgBack.PrepareDrawImage(ds)) {
        const int saved = pDC->SaveDC();
        // The last tiles may reach past the area and are cut off here: a picture 100 high in an
        // area of 250 is drawn at 0, 100 and 200. The old clipping must come back afterwards, as
        // the caller goes on using the device context.
        pDC->IntersectClipRect(rect);
        for (int y = rect.top; y < rect.bottom; y += size.cy)
          for (int x = rect.left; x < rect.right; x += size.cx) m_imgBack.Draw(pDC, x, y, 0);
        pDC->RestoreDC(saved);
        m_imgBack.EndDrawImage(ds);
        return;
      }
    }
  }
  CBrush brush(m_clrBack == (COLORREF)-1 ? ::GetSysColor(COLOR_BTNSHADOW) : m_clrBack);
  pDC->FillRect(rect, &brush);
}

void CPlxOutlookBar::DoPaint(CDC* pDC) {
  CPlxToolBar::DoPaint(pDC);
  // What lies beyond the button area goes over buttons that reach into it.
  CFont* old = pDC->SelectObject(&g_plxGlobalData.fontRegular);
  if (!m_rectCaptionSplitter.IsRectEmpty()) {
    CRect rect = m_rectCaptionSplitter;
    pDC->FillRect(rect, &g_plxGlobalData.brBtnFace);
    pDC->Draw3dRect(rect, g_plxGlobalData.clrBtnHilite, g_plxGlobalData.clrBtnShadow);
    // A grip of dots in the middle.
    const CPoint centre = rect.CenterPoint();
    for (int dx = -8; dx <= 8; dx += 4)
      pDC->FillSolidRect(centre.x + dx, centre.y - 1, 2, 2, g_plxGlobalData.clrBtnShadow);
  }
  if (!m_rectBarCaption.IsRectEmpty()) {
    CRect buttons = m_rectBarCaption;
    // The manager is given an empty strip for buttons at the right end, as the close button is a
    // child window and is not drawn here.
    buttons.left = buttons.right;
    const COLORREF text =
        CPlxVisualManager::GetInstance()->OnDrawControlBarCaption(pDC, this, TRUE, m_rectBarCaption, buttons);
    CString title;
    GetWindowText(title);
    CRect rect = m_rectBarCaption;
    rect.DeflateRect(4, 0);
    if (m_btnClose.GetSafeHwnd() != nullptr && m_btnClose.IsWindowVisible()) {
      // The title stops short of the close button. Its rectangle comes in screen coordinates and
      // must be converted before use.
      CRect close;
      m_btnClose.GetWindowRect(close);
      ScreenToClient(close);
      rect.right = close.left - 2;
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    pDC->DrawText(title, rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  pDC->SelectObject(old);
}

int CPlxOutlookBar::HitTest(CPoint point) {
  if (m_pChevron != nullptr && !m_pChevron->m_bIsHidden && m_pChevron->m_rect.PtInRect(point))
    return ButtonToIndex(m_pChevron);
  // A button can reach past the area, under the chevron or the end captions; its hidden part must
  // not react to the mouse. The chevron is tested first because it lies outside this area.
  if (!m_rectButtonsArea.PtInRect(point)) return -1;
  return CPlxToolBar::HitTest(point);
}

BOOL CPlxOutlookBar::DrawButton(CDC* pDC, CPlxToolbarButton* pButton, CPlxButtonImages* pImages,
                                BOOL bHighlighted, BOOL bDrawDisabledImages) {
  // The chevron lies outside the button area, so the clipping meant for the other buttons would
  // erase it.
  if (pButton == m_pChevron)
    return CPlxToolBar::DrawButton(pDC, pButton, pImages, bHighlighted, bDrawDisabledImages);
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(m_rectButtonsArea);
  const BOOL drawn = CPlxToolBar::DrawButton(pDC, pButton, pImages, bHighlighted, bDrawDisabledImages);
  pDC->RestoreDC(saved);
  return drawn;
}

void CPlxOutlookBar::OnFillBackground(CDC* pDC) {
  CRect client;
  GetClientRect(client);
  // The whole client area is filled first, so strips that belong to no stored rectangle also have
  // a background. The button area and chevron are then painted over it, each tiling the picture
  // from its own corner.
  pDC->FillRect(client, &g_plxGlobalData.brBtnFace);
  OnEraseWorkArea(pDC, m_rectButtonsArea);
  if (!m_rectChevron.IsRectEmpty()) OnEraseWorkArea(pDC, m_rectChevron);
  if (!m_rectSplitter.IsRectEmpty()) pDC->FillRect(m_rectSplitter, &g_plxGlobalData.brBtnFace);
}
