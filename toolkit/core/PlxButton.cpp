/*
 * Runs a push button, check box or radio button that paints itself. ReadStyle records the
 * requested kind before the window style becomes owner-draw; after that the member flags hold the
 * state. Mouse, key and focus handlers change the pushed, highlighted, captured and checked flags
 * and repaint, and DrawItem turns those flags into background, frame, image and caption on an
 * off-screen bitmap. The image setters fill a normal or a checked set of three strips, or name a
 * standard glyph, and OnDraw picks between them. Commands reach the parent synchronously, so a
 * handler may find its window gone afterwards.
 */
#include "toolkit/core/PlxButton.h"

#include <array>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/Afx.h"
#include "platform/res/Resources.h"
#include "platform/user/User.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/core/PlxDrawHelper.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxVisualManager.h"

// Read by each CPlxBufferedDC as it is constructed; FALSE makes buttons paint straight to the
// target DC.
BOOL PlxDrawOffscreen = TRUE;

namespace {
constexpr UINT_PTR kAutoRepeatTimer = 1;

// The parent's background under the child: its erase-background message with the origin moved
// to the child (no desktop theme paints parent backgrounds here).
BOOL PaintParentBackground(CWnd* pWnd, CDC* pDC) {
  CWnd* pParent = pWnd->GetParent();
  if (pParent == nullptr) return FALSE;
  CRect rect;
  pWnd->GetClientRect(rect);
  pWnd->MapWindowPoints(pParent, rect);
  // The parent may change the DC while it erases; the saved state also undoes the clip and origin
  // set below.
  const int nSaved = pDC->SaveDC();
  CRect rectClip;
  pWnd->GetClientRect(rectClip);
  pDC->IntersectClipRect(rectClip);
  // The clip is set first, while coordinates are still the child's. For a child at (30, 40) in its
  // parent, the moved origin makes what the parent paints at (30, 40) land on the child's (0, 0).
  CPoint ptOld;
  ::OffsetWindowOrgEx(pDC->GetSafeHdc(), rect.left, rect.top, &ptOld);
  const BOOL bPainted = pParent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDC->GetSafeHdc())) != 0;
  pDC->RestoreDC(nSaved);
  return bPainted;
}
}  // namespace

// ---- CPlxBufferedDC ----

CPlxBufferedDC::CPlxBufferedDC(CDC& dc, const CRect& rect) : m_dc(dc), m_rect(rect) {
  // Needs both a memory DC and a bitmap of the rectangle's size; if either fails, drawing goes
  // directly to the target and looks the same apart from flicker.
  if (PlxDrawOffscreen && CreateCompatibleDC(&m_dc) &&
      m_bmp.CreateCompatibleBitmap(&m_dc, rect.Width(), rect.Height())) {
    m_bMemDC = TRUE;
    m_pOldBmp = SelectObject(&m_bmp);
    // Lets callers draw with the target's coordinates although the bitmap starts at (0, 0).
    SetWindowOrg(rect.left, rect.top);
  } else {
    // The memory DC may exist even though its bitmap failed; it has to go before this object can
    // take another handle.
    if (GetSafeHdc() != nullptr) DeleteDC();
    m_bmp.DeleteObject();
    Attach(m_dc.GetSafeHdc());
  }
}

CPlxBufferedDC::~CPlxBufferedDC() {
  // In direct mode the handle belongs to the target DC, so it is detached, not deleted. Otherwise
  // the finished picture is copied here, which means nothing shows until this object goes out of
  // scope.
  if (!m_bMemDC) {
    Detach();
    return;
  }
  CRect rectClip;
  const int nClip = m_dc.GetClipBox(rectClip);
  // A rectangular clip needs just that box copied. For a complex clip, or when the clip box can't
  // be read, the whole rectangle is copied and the target's own clip trims it; an empty clip
  // copies nothing.
  if (nClip == SIMPLEREGION) {
    m_dc.BitBlt(rectClip.left, rectClip.top, rectClip.Width(), rectClip.Height(), this, rectClip.left,
                rectClip.top, SRCCOPY);
  } else if (nClip != NULLREGION) {
    m_dc.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                SRCCOPY);
  }
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  SelectObject(m_pOldBmp);
  m_bmp.DeleteObject();
  DeleteDC();
}

// ---- CPlxButton ----

IMPLEMENT_DYNCREATE(CPlxButton, CButton)

BOOL CPlxButton::s_bWinXPTheme = FALSE;
// Shared by the buttons of the process, so the resource lookup in ReadStyle runs once.
BOOL CPlxButton::s_bThemeDetected = FALSE;

BEGIN_MESSAGE_MAP(CPlxButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_TIMER()
ON_WM_CANCELMODE()
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_SETIMAGE, OnSetImage)
ON_MESSAGE(BM_GETIMAGE, OnGetImage)
END_MESSAGE_MAP()

CPlxButton::CPlxButton() = default;

CPlxButton::~CPlxButton() {
  ReleaseImages();
  if (m_wndToolTip.GetSafeHwnd() != nullptr) m_wndToolTip.DestroyWindow();
}

// Must see the style before its type bits are overwritten with BS_OWNERDRAW, since the kind can't
// be read back later. A second call with the owner-draw style takes the default branch and leaves
// the recorded kind alone.
void CPlxButton::ReadStyle(DWORD dwStyle) {
  switch (dwStyle & BS_TYPEMASK) {
    case BS_CHECKBOX:
      m_bCheckButton = TRUE;
      break;
    case BS_AUTOCHECKBOX:
      m_bCheckButton = m_bAutoCheck = TRUE;
      break;
    case BS_RADIOBUTTON:
      m_bRadioButton = TRUE;
      break;
    case BS_AUTORADIOBUTTON:
      m_bRadioButton = m_bAutoCheck = TRUE;
      break;
    default:
      break;
  }
  if (m_bCheckButton || m_bRadioButton) {
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask too. With neither bit
    // set, m_nAlignStyle keeps its value.
    switch (dwStyle & BS_CENTER) {
      case BS_LEFT:
        m_nAlignStyle = ALIGN_LEFT;
        break;
      case BS_RIGHT:
        m_nAlignStyle = ALIGN_RIGHT;
        break;
      case BS_CENTER:
        m_nAlignStyle = ALIGN_CENTER;
        break;
      default:
        break;
    }
  }
  // A program may set s_bWinXPTheme to TRUE before the first button appears; the lookup then
  // leaves it so.
  if (!s_bThemeDetected) {
    s_bThemeDetected = TRUE;
    // A program that carries a manifest (resource 1 of type 24) asks for themed buttons.
    if (!s_bWinXPTheme)
      s_bWinXPTheme =
          ::FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(1), MAKEINTRESOURCE(24)) != nullptr;
  }
}

// Path for a control that already exists, such as one from a dialog template: the style is changed
// on the live window.
void CPlxButton::PreSubclassWindow() {
  ReadStyle(GetStyle());
  ModifyStyle(BS_DEFPUSHBUTTON | BS_TYPEMASK, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
}

// Path for a window made in code: the style is changed in the creation data, so the window starts
// as owner-draw.
BOOL CPlxButton::PreCreateWindow(CREATESTRUCT& cs) {
  ReadStyle(cs.style);
  cs.style = (cs.style & ~(BS_DEFPUSHBUTTON | BS_TYPEMASK)) | BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

// ---- images ----

void CPlxButton::ReleaseImages() {
  // -1 means that no standard glyph is set, and a zero width in m_sizeImage makes OnDraw leave out
  // the image.
  m_nStdImageId = m_nStdImageDisabledId = -1;
  m_sizeImage = CSize(0, 0);
  for (CPlxButtonImages* p : {&m_Image, &m_ImageHot, &m_ImageDisabled, &m_ImageChecked, &m_ImageCheckedHot,
                              &m_ImageCheckedDisabled})
    p->Clear();
}

// The order normal, hot, disabled is relied on by the setters, whose handle arrays use the same
// indices.
std::array<CPlxButtonImages*, 3> CPlxButton::ImageSet(BOOL bChecked) {
  if (bChecked) return {&m_ImageChecked, &m_ImageCheckedHot, &m_ImageCheckedDisabled};
  return {&m_Image, &m_ImageHot, &m_ImageDisabled};
}

// Empties one set and leaves the strips of the other. Glyph ids and image size are shared by both
// sets, so they are reset in either case and the size follows the set loaded last.
void CPlxButton::ClearImageSet(BOOL bChecked) {
  m_nStdImageId = m_nStdImageDisabledId = -1;
  m_sizeImage = CSize(0, 0);
  for (CPlxButtonImages* pStrip : ImageSet(bChecked)) pStrip->Clear();
}

// With bDestroy the caller gives up the three handles; otherwise it still has to delete them.
void CPlxButton::SetImageFromBitmaps(HBITMAP hBitmap, BOOL bDestroy, HBITMAP hBitmapHot, BOOL bMap3dColors,
                                     BOOL bChecked, HBITMAP hBitmapDisabled) {
  ClearImageSet(bChecked);
  const HBITMAP bitmaps[] = {hBitmap, hBitmapHot, hBitmapDisabled};
  const std::array<CPlxButtonImages*, 3> strips = ImageSet(bChecked);
  // Loading ends at the first null or unreadable bitmap, so a disabled bitmap is taken only
  // together with a hot one.
  for (int i = 0; i < 3 && bitmaps[i] != nullptr; ++i) {
    BITMAP bm{};
    if (::GetObject(bitmaps[i], sizeof(BITMAP), &bm) == 0) break;
    if (i == 0) m_sizeImage = CSize(bm.bmWidth, bm.bmHeight);
    strips[i]->SetImageSize(CSize(bm.bmWidth, bm.bmHeight));
    // Picks the colour treated as transparent: light grey for bitmaps with mapped colours and for
    // depths between 8 and 32 bits, the button face colour for the rest. An unmapped 24-bit bitmap
    // gets light grey, an unmapped 8-bit or 32-bit one the face colour.
    const BOOL bLightGrey = bMap3dColors || (bm.bmBitsPixel > 8 && bm.bmBitsPixel < 32);
    strips[i]->SetTransparentColor(bLightGrey ? RGB(192, 192, 192) : ::GetSysColor(COLOR_BTNFACE));
    strips[i]->AddImage(bitmaps[i], TRUE);
  }
  // Runs over all three handles even if the loop above ended early, so none leaks.
  if (bDestroy)
    for (HBITMAP h : bitmaps)
      if (h != nullptr) ::DeleteObject(h);
}

void CPlxButton::SetImageFromIcons(HICON hIcon, BOOL bDestroy, HICON hIconHot, BOOL bChecked,
                                   HICON hIconDisabled, BOOL bAlphaBlend) {
  ClearImageSet(bChecked);
  const HICON icons[] = {hIcon, hIconHot, hIconDisabled};
  const std::array<CPlxButtonImages*, 3> strips = ImageSet(bChecked);
  for (int i = 0; i < 3; ++i) {
    // Unlike the bitmap version, a gap is skipped, so a disabled icon can be given without a hot
    // one.
    if (icons[i] == nullptr) continue;
    ICONINFO info{};
    if (!::GetIconInfo(icons[i], &info)) continue;
    BITMAP bm{};
    ::GetObject(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(BITMAP), &bm);
    // GetIconInfo makes new bitmaps for its caller, who must delete them; they serve here only to
    // measure the icon.
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    m_sizeImage = CSize(bm.bmWidth, bm.bmHeight);
    strips[i]->SetImageSize(m_sizeImage);
    // An alpha-blended icon brings its own transparency and needs no key colour.
    if (!bAlphaBlend) strips[i]->SetTransparentColor(::GetSysColor(COLOR_BTNFACE));
    strips[i]->AddIcon(icons[i], bAlphaBlend);
  }
  if (bDestroy)
    for (HICON h : icons)
      if (h != nullptr) ::DestroyIcon(h);
}

void CPlxButton::SetImageForState(UINT uiBmpResId, UINT uiBmpHotResId, BOOL bChecked, UINT uiBmpDsblResID) {
  ClearImageSet(bChecked);
  // Id 0 leaves the set empty, which is the way to remove its images.
  if (uiBmpResId == 0) return;
  auto load = [](UINT uiId) -> HBITMAP {
    if (uiId == 0) return nullptr;
    return static_cast<HBITMAP>(::LoadImage(AfxFindResourceHandle(MAKEINTRESOURCE(uiId), RT_BITMAP),
                                            MAKEINTRESOURCE(uiId), IMAGE_BITMAP, 0, 0,
                                            LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
  };
  // The bitmaps were loaded here and have no other owner, hence bDestroy TRUE. The loader has
  // already mapped the 3D colours, so mapping is passed as FALSE.
  SetImageFromBitmaps(load(uiBmpResId), TRUE, load(uiBmpHotResId), FALSE, bChecked, load(uiBmpDsblResID));
}

// Clears both image sets, and OnDraw prefers the glyph to a strip. A disabled glyph of 0 means
// that the normal one is drawn in the disabled state too.
void CPlxButton::SetStdImage(int nGlyph, int nGlyphDisabled) {
  ReleaseImages();
  m_sizeImage = CPlxMenuGlyphs::GetSize();
  m_nStdImageId = nGlyph;
  m_nStdImageDisabledId = nGlyphDisabled;
}

// Null switches the tip off but keeps its window for later texts. The window is created with the
// first text; if that fails, the button simply has no tip.
void CPlxButton::SetTooltip(LPCTSTR lpszToolTipText) {
  if (lpszToolTipText == nullptr) {
    if (m_wndToolTip.GetSafeHwnd() != nullptr) m_wndToolTip.Activate(FALSE);
    return;
  }
  if (m_wndToolTip.GetSafeHwnd() == nullptr) {
    if (!m_wndToolTip.Create(nullptr, TTS_ALWAYSTIP)) return;
    m_wndToolTip.AddTool(this, lpszToolTipText);
  } else {
    m_wndToolTip.UpdateTipText(lpszToolTipText, this);
  }
  m_wndToolTip.Activate(TRUE);
}

// ---- drawing ----

void CPlxButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDCPaint = CDC::FromHandle(lpDIS->hDC);
  CRect rectClient;
  GetClientRect(rectClient);
  // Copies itself to the screen when the method returns, after the focus frame, so the steps below
  // show as one picture. OnDrawBorder shrinks rectClient, and caption, image and focus frame then
  // use the smaller area.
  CPlxBufferedDC dc(*pDCPaint, rectClient);
  OnFillBackground(&dc, rectClient);
  OnDrawBorder(&dc, rectClient, lpDIS->itemState);
  OnDraw(&dc, rectClient, lpDIS->itemState);
  if ((lpDIS->itemState & ODS_FOCUS) && m_bDrawFocus) DrawFocusFrame(&dc, rectClient);
}

void CPlxButton::OnFillBackground(CDC* pDC, const CRect& rectClient) {
  if (m_bTransparent) {
    PaintParentBackground(this, pDC);
  } else if (m_clrFace == (COLORREF)-1) {
    pDC->FillRect(rectClient, &g_plxGlobalData.brBtnFace);
  } else {
    pDC->FillSolidRect(rectClient, m_clrFace);
  }
  // The checked highlight is left out while the button is being pressed, so the press remains
  // visible.
  if (m_bChecked && m_bHighlightChecked && !(m_bPushed && m_bHighlighted)) {
    CPlxDrawHelper helper(pDC);
    helper.HighlightRect(rectClient);
  }
}

void CPlxButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) {
  DrawButtonFrame(pDC, rectClient, uiState);
}

// Draws the frame and reduces rectClient to the area for the contents. Each path takes two pixels
// per side, so (0, 0, 80, 24) becomes (2, 2, 78, 22) and the contents don't jump between states.
// Only a pressed or checked button without theme drawing moves further, by m_sizePushOffset: with
// an offset of (1, 1), left and top become 3.
void CPlxButton::DrawButtonFrame(CDC* pDC, CRect& rectClient, UINT uiState) {
  if (m_nFlatStyle == BUTTONSTYLE_NOBORDERS) {
    rectClient.DeflateRect(2, 2);
    return;
  }
  const BOOL bThemed = IsThemeDrawable() &&
                       CPlxVisualManager::GetInstance()->DrawPushButtonWinXP(pDC, rectClient, this, uiState);
  const PlxGlobalData& g = g_plxGlobalData;
  if ((m_bPushed && m_bHighlighted) || (uiState & ODS_SELECTED) || m_bChecked) {
    if (bThemed) {
      rectClient.DeflateRect(2, 2);
    } else {
      pDC->Draw3dRect(rectClient, g.clrBtnDkShadow, g.clrBtnHilite);
      rectClient.DeflateRect(1, 1);
      if (m_nFlatStyle != BUTTONSTYLE_FLAT) {
        pDC->Draw3dRect(rectClient, g.clrBtnShadow, g.clrBtnLight);
      }
      rectClient.DeflateRect(1, 1);
    }
    if (!IsThemeDrawable()) {
      rectClient.left += m_sizePushOffset.cx;
      rectClient.top += m_sizePushOffset.cy;
    }
  } else if (bThemed || (m_nFlatStyle == BUTTONSTYLE_FLAT && !m_bHighlighted)) {
    // No lines are drawn here, either because the theme did it or because a flat button shows its
    // edge only under the mouse.
    rectClient.DeflateRect(2, 2);
  } else {
    pDC->Draw3dRect(rectClient, g.clrBtnHilite, g.clrBtnDkShadow);
    rectClient.DeflateRect(1, 1);
    if (m_nFlatStyle == BUTTONSTYLE_3D || (m_nFlatStyle == BUTTONSTYLE_SEMIFLAT && m_bHighlighted)) {
      pDC->Draw3dRect(rectClient, g.clrBtnLight, g.clrBtnShadow);
    }
    rectClient.DeflateRect(1, 1);
  }
}

void CPlxButton::DrawFocusFrame(CDC* pDC, const CRect& rectFocus) {
  CRect rect = rectFocus;
  rect.DeflateRect(1, 1);
  if (!IsThemeDrawable()) {
    // The focus rectangle inverts what lies under it, so a line in the face colour is laid down
    // first to give it an even ground.
    const COLORREF clr = m_clrFace == (COLORREF)-1 ? g_plxGlobalData.clrBtnFace : m_clrFace;
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(rect, clr, clr);
  }
  pDC->DrawFocusRect(rect);
}

// Returns the font that was selected before, not the new one. The caller must select it back
// before the DC is released.
CFont* CPlxButton::SelectCaptionFont(CDC* pDC) {
  HGDIOBJ hFont = m_hFont != nullptr ? static_cast<HGDIOBJ>(m_hFont) : ::GetStockObject(DEFAULT_GUI_FONT);
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(pDC->GetSafeHdc(), hFont)));
}

void CPlxButton::DrawCaption(CDC* pDC, const CRect& rect, const CString& strText, UINT uiDTFlags,
                             UINT /*uiState*/) {
  CRect rectText = rect;
  pDC->DrawText(strText, rectText, uiDTFlags);
}

void CPlxButton::OnDraw(CDC* pDC, const CRect& rect, UINT uiState) {
  CString strText;
  GetWindowText(strText);
  CRect rectText = rect, rectImage = rect;
  const int nSpacing = GetImageSpacing(), nGap = GetVertGap();
  if (m_sizeImage.cx != 0) {
    // With a caption the area is split between image and text; without one the image is centred in
    // the whole area.
    if (!strText.IsEmpty()) {
      if (m_bTopImage) {
        rectImage.bottom = rectImage.top + m_sizeImage.cy + nGap;
        rectText.top = rectImage.bottom;
        rectText.bottom -= nGap;
      } else if (m_bRightImage) {
        rectText.right -= m_sizeImage.cx + nSpacing / 2;
        rectImage.left = rectText.right;
        rectImage.right -= nSpacing / 2;
      } else {
        // Half the spacing goes before the image. For an area from 2 to 98, spacing 8 and a
        // 16-pixel image, the image takes 6 to 22 and the text starts at 22. The right-hand case
        // mirrors this: the text ends at 78 and the image takes 78 to 94.
        rectText.left += nSpacing / 2 + m_sizeImage.cx;
        rectImage.left += nSpacing / 2;
        rectImage.right = rectText.left;
      }
    }
    // Centres the image in its share of the area; one that is too tall starts at the top edge.
    rectImage.DeflateRect((rectImage.Width() - m_sizeImage.cx) / 2,
                          std::max<int>(0, (rectImage.Height() - m_sizeImage.cy) / 2));
  } else {
    rectImage.SetRectEmpty();
  }

  CFont* pOldFont = SelectCaptionFont(pDC);
  pDC->SetBkMode(TRANSPARENT);
  COLORREF clrText = m_clrRegular == (COLORREF)-1 ? g_plxGlobalData.clrBtnText : m_clrRegular;
  // -1 stands for a colour that was not set. A hover colour overrides the regular one while the
  // button is highlighted.
  if (m_bHighlighted && m_clrHover != (COLORREF)-1) clrText = m_clrHover;

  const BOOL bMultiLine = strText.Find('\n') >= 0;
  UINT uiDTFlags = DT_END_ELLIPSIS;
  // DT_VCENTER works only together with DT_SINGLELINE, so a caption with line breaks starts at the
  // top, lowered by half the gap.
  if (!bMultiLine) {
    uiDTFlags |= DT_SINGLELINE | DT_VCENTER;
  } else {
    rectText.DeflateRect(0, nGap / 2);
  }
  switch (m_nAlignStyle) {
    case ALIGN_LEFT:
      rectText.left += nSpacing / 2;
      break;
    case ALIGN_RIGHT:
      uiDTFlags |= DT_RIGHT;
      rectText.right -= nSpacing / 2;
      break;
    default:
      uiDTFlags |= DT_CENTER;
      break;
  }
  if (GetExStyle() & WS_EX_LAYOUTRTL) uiDTFlags |= DT_RTLREADING;

  const BOOL bDisabledLook = (uiState & ODS_DISABLED) && m_bGrayDisabled;
  // OnSize only requests this check, because the caption's width can be compared here, once the
  // font is selected and the text area is known. A single-line caption that doesn't fit becomes
  // the tooltip; otherwise the tip is switched off.
  if (m_bDelayFullTextTooltipSet) {
    const CSize sizeText = pDC->GetTextExtent(strText);
    SetTooltip(!bMultiLine && sizeText.cx > rectText.Width() ? static_cast<LPCTSTR>(strText) : nullptr);
    m_bDelayFullTextTooltipSet = FALSE;
  }
  // Gives the etched look: a highlight copy one pixel down and right, then the grey text over it.
  // In the reverse order the highlight would cover the text.
  if (bDisabledLook) {
    pDC->SetTextColor(g_plxGlobalData.clrBtnHilite);
    CRect rectShifted = rectText;
    rectShifted.OffsetRect(1, 1);
    DrawCaption(pDC, rectShifted, strText, uiDTFlags, uiState);
    pDC->SetTextColor(g_plxGlobalData.clrGrayedText);
  } else {
    pDC->SetTextColor(clrText);
  }
  DrawCaption(pDC, rectText, strText, uiDTFlags, uiState);

  if (!rectImage.IsRectEmpty()) {
    if (m_nStdImageId != -1) {
      const int nGlyph =
          (bDisabledLook && m_nStdImageDisabledId != 0) ? m_nStdImageDisabledId : m_nStdImageId;
      CPlxMenuGlyphs::DrawAtPoint(pDC, nGlyph, rectImage.TopLeft());
    } else {
      // Picks a strip by state, disabled before hot, and falls back to the normal one when the
      // special strip is empty.
      auto resolve = [&](CPlxButtonImages& normal, CPlxButtonImages& hot, CPlxButtonImages& disabled) {
        if (bDisabledLook && disabled.GetCount() > 0) return &disabled;
        if (m_bHighlighted && hot.GetCount() > 0) return &hot;
        return &normal;
      };
      CPlxButtonImages* pChecked = resolve(m_ImageChecked, m_ImageCheckedHot, m_ImageCheckedDisabled);
      CPlxButtonImages* pUnchecked = resolve(m_Image, m_ImageHot, m_ImageDisabled);
      // A checked button without a checked image keeps showing the unchecked set.
      CPlxButtonImages* pStrip = (m_bChecked && pChecked->GetCount() > 0) ? pChecked : pUnchecked;
      // Tells whether the chosen set has its own disabled picture; if not, the normal one is drawn
      // with the disabled effect requested in Draw.
      const BOOL bSetHasDisabled =
          pStrip == pChecked ? m_ImageCheckedDisabled.GetCount() > 0 : m_ImageDisabled.GetCount() > 0;
      if (pStrip->GetCount() > 0) {
        PlxImageDrawState ds;
        // EndDrawImage is paired with a successful PrepareDrawImage only.
        if (pStrip->PrepareDrawImage(ds)) {
          pStrip->Draw(pDC, rectImage.left, rectImage.top, 0, FALSE, bDisabledLook && !bSetHasDisabled);
          pStrip->EndDrawImage(ds);
        }
      }
    }
  }
  if (pOldFont != nullptr) ::SelectObject(pDC->GetSafeHdc(), pOldFont->GetSafeHandle());
}

// Computes the size from image, caption and margins, and applies it unless bCalcOnly is set. With
// spacing 8, gap 4, a 16x16 image and a 40x13 caption, the side-by-side layout gives 8+16+40+8 =
// 72 by 16+8 = 24. With the image on top it is 40+8+8 = 56 by 16+8+13+4 = 41.
CSize CPlxButton::SizeToContent(BOOL bCalcOnly) {
  CClientDC dc(this);
  CFont* pOldFont = SelectCaptionFont(&dc);
  CString strText;
  GetWindowText(strText);
  CSize sizeText(0, 0);
  if (strText.Find('\n') < 0) {
    if (!strText.IsEmpty()) sizeText = dc.GetTextExtent(strText);
  } else {
    CRect rect;
    GetClientRect(rect);
    dc.DrawText(strText, rect, DT_CALCRECT);
    sizeText = rect.Size();
  }
  if (pOldFont != nullptr) ::SelectObject(dc.GetSafeHdc(), pOldFont->GetSafeHandle());
  const int nSpacing = GetImageSpacing(), nGap = GetVertGap();
  CSize size;
  if (m_bTopImage) {
    size.cx = std::max<int>(m_sizeImage.cx, sizeText.cx) + nSpacing + (sizeText.cx > 0 ? nSpacing : 0);
    size.cy = m_sizeImage.cy + 2 * nGap + sizeText.cy + (sizeText.cy > 0 ? nGap : 0);
  } else {
    size.cx = nSpacing + m_sizeImage.cx + sizeText.cx + (sizeText.cx > 0 ? nSpacing : 0);
    size.cy = std::max<int>(m_sizeImage.cy, sizeText.cy) + 2 * nGap;
  }
  // SWP_NOMOVE makes the -1 coordinates irrelevant; only the size changes.
  if (!bCalcOnly) SetWindowPos(nullptr, -1, -1, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return size;
}

// ---- mouse and keys ----

void CPlxButton::Repaint() {
  // UpdateWindow paints at once instead of waiting for the message queue, so a press shows before
  // a command starts running.
  Invalidate();
  UpdateWindow();
}

// The high word of WPARAM is the notification code, and with just the id passed it is 0, which is
// BN_CLICKED. SendMessage returns after the parent has handled the command, and the parent may
// have destroyed this button by then.
void CPlxButton::NotifyParent() {
  CWnd* pParent = GetParent();
  if (pParent != nullptr)
    pParent->SendMessage(WM_COMMAND, GetDlgCtrlID(), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CPlxButton::OnMouseMove(UINT nFlags, CPoint point) {
  m_bHover = FALSE;
  const BOOL bLeftHeld = (nFlags & MK_LBUTTON) != 0;
  // An unthemed 3D button looks the same with the mouse over it, so it tracks moves only while the
  // left button is held.
  if (bLeftHeld || m_nFlatStyle != BUTTONSTYLE_3D || IsThemeDrawable()) {
    BOOL bRedraw = FALSE;
    CRect rectClient;
    GetClientRect(rectClient);
    if (rectClient.PtInRect(point)) {
      m_bHover = TRUE;
      if (!m_bHighlighted) {
        m_bHighlighted = TRUE;
        bRedraw = TRUE;
      }
      // Dragging back in presses the button again, but only if the press began on it.
      if (bLeftHeld && m_bClickiedInside && !m_bPushed) {
        m_bPushed = TRUE;
        bRedraw = TRUE;
      }
      // Capture keeps the moves coming after the cursor has left the button; without it the
      // highlight would stay on.
      if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
        bRedraw = TRUE;
      }
    } else {
      // Dragging out with the button held releases the pushed look but keeps highlight and
      // capture, so the drag can come back. OnLButtonUp then sees no pushed flag and does not
      // toggle the check.
      if (bLeftHeld && m_bPushed) {
        m_bPushed = FALSE;
        bRedraw = TRUE;
      }
      if (!bLeftHeld && m_bHighlighted) {
        m_bHighlighted = FALSE;
        bRedraw = TRUE;
      }
      if (m_bCaptured && !bLeftHeld) {
        ReleaseCapture();
        m_bCaptured = FALSE;
        bRedraw = TRUE;
      }
    }
    if (bRedraw) Repaint();
  }
  CButton::OnMouseMove(nFlags, point);
}

void CPlxButton::OnLButtonDown(UINT nFlags, CPoint point) {
  // In this mode the command goes out on the press itself, without pushed state, capture or
  // auto-repeat.
  if (m_bResponseOnButtonDown) {
    NotifyParent();
  } else {
    m_bPushed = m_bClickiedInside = m_bHighlighted = TRUE;
    if (!m_bCaptured) {
      SetCapture();
      m_bCaptured = TRUE;
    }
    Repaint();
    if (m_nAutoRepeatTimeDelay > 0)
      SetTimer(kAutoRepeatTimer, static_cast<UINT>(m_nAutoRepeatTimeDelay), nullptr);
  }
  CButton::OnLButtonDown(nFlags, point);
}

void CPlxButton::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kAutoRepeatTimer) {
    // The command repeats only while the cursor is over the button: OnMouseMove clears the pushed
    // flag outside and sets it again on return, while the timer keeps running.
    if (m_bPushed && m_bHighlighted) NotifyParent();
    return;
  }
  CButton::OnTimer(nIDEvent);
}

void CPlxButton::OnLButtonUp(UINT nFlags, CPoint point) {
  // Has to be read before the flags are cleared on the next line.
  const BOOL bClicked = m_bPushed && m_bClickiedInside && m_bHighlighted;
  m_bPushed = m_bClickiedInside = m_bHighlighted = FALSE;
  // Kept in a local because the commands below can destroy the window; the members must not be
  // touched until IsWindow has confirmed it.
  HWND hWnd = GetSafeHwnd();
  // The check changes before the parent is notified, so a handler that asks for the state gets the
  // new one. A radio button can be switched on here but not off.
  if (bClicked && m_bAutoCheck) {
    if (m_bCheckButton) {
      m_bChecked = !m_bChecked;
    } else if (m_bRadioButton && !m_bChecked) {
      m_bChecked = TRUE;
      UncheckGroupRadios();
    }
  }
  // After a double click the command is sent from here, on the release.
  if (m_bWasDblClk) {
    m_bWasDblClk = FALSE;
    NotifyParent();
  }
  if (!::IsWindow(hWnd)) return;  // the command closed the window
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CButton::OnLButtonUp(nFlags, point);
  // The base class reports the click from its own handling, so the window may be gone after this
  // call as well.
  if (!::IsWindow(hWnd)) return;
  if (m_bCaptured) {
    ReleaseCapture();
    m_bCaptured = FALSE;
  }
  if (m_nAutoRepeatTimeDelay > 0) KillTimer(kAutoRepeatTimer);
  if (m_wndToolTip.GetSafeHwnd() != nullptr) {
    m_wndToolTip.Pop();
    CString strTip;
    m_wndToolTip.GetText(strTip, this);
    m_wndToolTip.UpdateTipText(strTip, this);
  }
}

void CPlxButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // Windows sends the second press as a double click instead of a button-down message, so the
  // pressed state has to be set here too.
  m_bPushed = m_bClickiedInside = m_bHighlighted = TRUE;
  Repaint();
  CButton::OnLButtonDblClk(nFlags, point);
  m_bWasDblClk = TRUE;
}

void CPlxButton::OnCancelMode() {
  CButton::OnCancelMode();
  if (m_bCaptured) {
    ReleaseCapture();
    m_bPushed = m_bClickiedInside = m_bHighlighted = m_bCaptured = m_bHover = FALSE;
    Repaint();
  }
  // Also covers a delay of 0; killing a timer that isn't running has no effect.
  if (m_nAutoRepeatTimeDelay >= 0) KillTimer(kAutoRepeatTimer);
}

void CPlxButton::OnKillFocus(CWnd* pNewWnd) {
  CButton::OnKillFocus(pNewWnd);
  if (m_bCaptured) {
    ReleaseCapture();
    m_bCaptured = FALSE;
  }
  // Abandons a press in progress: a release that follows finds the flags cleared and does not
  // toggle the check.
  m_bPushed = m_bClickiedInside = m_bHighlighted = m_bHover = FALSE;
  Repaint();
}

void CPlxButton::OnEnable(BOOL bEnable) {
  // A disabled window gets no mouse input, so the release that would normally clear the press and
  // the capture may not arrive.
  if (!bEnable) {
    m_bPushed = m_bClickiedInside = m_bHighlighted = FALSE;
    if (m_bCaptured) {
      ReleaseCapture();
      m_bCaptured = FALSE;
    }
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CButton::OnEnable(bEnable);
}

BOOL CPlxButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // The custom cursor applies inside the client area; TRUE ends the handling so that nobody sets
  // another one.
  if (m_hCursor != nullptr) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    CRect rectClient;
    GetClientRect(rectClient);
    if (rectClient.PtInRect(point)) {
      ::SetCursor(m_hCursor);
      return TRUE;
    }
  }
  return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CPlxButton::OnSize(UINT nType, int cx, int cy) {
  if (m_bAutoToolTip) m_bDelayFullTextTooltipSet = TRUE;
  CButton::OnSize(nType, cx, cy);
}

BOOL CPlxButton::OnEraseBkgnd(CDC* /*pDC*/) {
  // Claims the background is erased, because DrawItem covers the whole client area; erasing it
  // first would flicker.
  return TRUE;
}

LRESULT CPlxButton::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // Just the handle is stored, and this class does not delete it: the font must outlive its use by
  // the button. LPARAM asks for an immediate repaint.
  m_hFont = reinterpret_cast<HFONT>(wParam);
  if (lParam != 0) Repaint();
  return 0;
}

LRESULT CPlxButton::OnGetFont(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(m_hFont);
}

LRESULT CPlxButton::OnGetCheck(WPARAM, LPARAM) {
  // The system keeps no check state for an owner-draw button, so it comes from m_bChecked. A plain
  // push button reports 0.
  return (m_bCheckButton || m_bRadioButton) ? (m_bChecked ? 1 : 0) : 0;
}

LRESULT CPlxButton::OnSetCheck(WPARAM wParam, LPARAM) {
  // Any non-zero WPARAM counts as checked. An unchanged state is ignored, which saves a repaint,
  // and the parent is not notified.
  if ((m_bCheckButton || m_bRadioButton) && m_bChecked != (wParam != 0)) {
    m_bChecked = wParam != 0;
    if (m_bRadioButton && m_bChecked) UncheckGroupRadios();
    Repaint();
  }
  return 0;
}

LRESULT CPlxButton::OnSetImage(WPARAM wParam, LPARAM lParam) {
  if (wParam == IMAGE_BITMAP) {
    // The sender keeps ownership of the handle, hence bDestroy FALSE. Only the normal set is
    // replaced.
    SetImageFromBitmaps(reinterpret_cast<HBITMAP>(lParam), FALSE, nullptr, TRUE, FALSE);
  } else if (wParam == IMAGE_ICON) {
    SetImageFromIcons(reinterpret_cast<HICON>(lParam), FALSE, nullptr, FALSE, nullptr, FALSE);
  }
  return 0;
}

LRESULT CPlxButton::OnGetImage(WPARAM wParam, LPARAM) {
  if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(m_Image.GetImageWell());
  if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(m_Image.ExtractIcon(0));
  return 0;
}

void CPlxButton::UncheckGroupRadios() {
  CWnd* pParent = GetParent();
  if (pParent == nullptr) return;
  // The dialog group is a ring, so the walk ends when it gets back to this button. The flag is
  // cleared directly, so the others send no command.
  for (CWnd* pWnd = pParent->GetNextDlgGroupItem(this); pWnd != nullptr && pWnd != this;
       pWnd = pParent->GetNextDlgGroupItem(pWnd)) {
    auto* pButton = pWnd->IsKindOf(RUNTIME_CLASS(CPlxButton)) ? static_cast<CPlxButton*>(pWnd) : nullptr;
    if (pButton != nullptr && pButton->m_bRadioButton && pButton->m_bChecked) {
      pButton->m_bChecked = FALSE;
      pButton->Repaint();
    }
  }
}

// Moves the choice to the next usable radio button of the group; hidden and disabled ones are
// passed over. TRUE means that the key was used up.
BOOL CPlxButton::CheckNextPrevRadioButton(BOOL bNext) {
  if (!m_bRadioButton) return FALSE;
  CWnd* pParent = GetParent();
  if (pParent == nullptr) return FALSE;
  CPlxButton* pFound = nullptr;
  // The last argument asks for the previous item, hence the negated bNext.
  for (CWnd* pWnd = pParent->GetNextDlgGroupItem(this, !bNext); pWnd != nullptr && pWnd != this;
       pWnd = pParent->GetNextDlgGroupItem(pWnd, !bNext)) {
    auto* pButton = pWnd->IsKindOf(RUNTIME_CLASS(CPlxButton)) ? static_cast<CPlxButton*>(pWnd) : nullptr;
    if (pButton != nullptr && pButton->m_bRadioButton && pButton->IsWindowVisible() &&
        pButton->IsWindowEnabled()) {
      pFound = pButton;
      break;
    }
  }
  if (pFound == nullptr || pFound == this || pFound->m_bChecked) return FALSE;
  // BM_SETCHECK also unchecks the rest of the group through OnSetCheck. The parent is told last,
  // when check state and focus are already in place.
  pFound->SendMessage(BM_SETCHECK, TRUE);
  pFound->SetFocus();
  pFound->NotifyParent();
  return TRUE;
}

BOOL CPlxButton::PreTranslateMessage(MSG* pMsg) {
  // The tooltip has its own window and sees the button's mouse messages only if they are relayed
  // to it.
  if (m_wndToolTip.GetSafeHwnd() != nullptr &&
      (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP))
    m_wndToolTip.RelayEvent(pMsg);
  if (pMsg->message == WM_KEYDOWN) {
    if (pMsg->wParam == VK_RETURN) {
      // A popup opened from the button (a colour popup) takes Enter for its highlighted item;
      // the button would otherwise report what it held before.
      CPlxPopupMenu* popup = CPlxPopupMenu::GetActiveMenu();
      if (popup != nullptr && ::IsWindow(popup->GetSafeHwnd())) {
        popup->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
      }
      NotifyParent();
      return TRUE;
    }
    if (m_bAutoCheck && GetParent() != nullptr) {
      // Space toggles on key-down and is swallowed here; passed on, it would make the base button
      // click as well.
      if (pMsg->wParam == VK_SPACE && m_bCheckButton) {
        m_bChecked = !m_bChecked;
        Repaint();
        NotifyParent();
        return TRUE;
      }
      // If no other radio button can take the choice, the key goes on to the base class for the
      // usual dialog navigation.
      if ((pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP) && CheckNextPrevRadioButton(FALSE)) return TRUE;
      if ((pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_DOWN) && CheckNextPrevRadioButton(TRUE))
        return TRUE;
    }
  }
  return CButton::PreTranslateMessage(pMsg);
}
