// Painting of a popup menu: its frame (shadow, border, logo, tear-off caption, scroll buttons),
// the opening animation drawn from off-screen bitmaps, the shadow's repair and the scroll buttons.
#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/core/PlxDrawHelper.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxVisualManager.h"

namespace {

// Paints a popup menu's frame and opening animation, keeps the scroll buttons in step with the
// bar's offset and repairs the shadow. OnPaint draws the frame directly once the animation is
// done; until then DrawAnimated shows part or a blend of a bitmap holding the whole menu. The
// animation timer drives AnimationStep, which enlarges or fades in the menu and forces a repaint,
// while the scroll timer drives ScrollStep, which shifts the offset and calls AdjustScrollButtons.
// They share m_nShadowSize, the extra width and height the window has beyond m_sizeFinal.
constexpr int kUpGlyph = 16;
constexpr int kDownGlyph = 0;

// A 32-bit DIB section of the size, with its pixels; rows from the top when asked.
BOOL CreateDib(CBitmap& bitmap, CDC* pDC, int cx, int cy, COLORREF*& bits, bool topDown = false) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cx;
  // A negative height makes row 0 the top one. At 32 bits a pixel the rows need no padding, so the
  // pixels form one run of cx * cy values.
  info.bmiHeader.biHeight = topDown ? -cy : cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = cx * cy;
  void* pixels = nullptr;
  HBITMAP handle = ::CreateDIBSection(pDC->GetSafeHdc(), &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (handle == nullptr || pixels == nullptr) return FALSE;
  // The old bitmap is given up only once the new one exists, so a failure leaves the caller's
  // bitmap as it was. The pixel memory belongs to the bitmap and bits is valid only as long as it
  // lives.
  bitmap.DeleteObject();
  bitmap.Attach(handle);
  bits = static_cast<COLORREF*>(pixels);
  return TRUE;
}

// Our windows keep their own pixels, so what lies under a popup is composed from the top-level
// windows below it (the desktop colour elsewhere) and painted into the popup's client area.
void PaintScreenUnder(CWnd* pWnd, CDC* pDC) {
  CRect client;
  pWnd->GetClientRect(client);
  CRect screen = client;
  pWnd->ClientToScreen(screen);
  const int cx = screen.Width(), cy = screen.Height();
  if (cx <= 0 || cy <= 0) return;
  CBitmap bitmap;
  COLORREF* pixels = nullptr;
  if (!CreateDib(bitmap, pDC, cx, cy, pixels, true)) return;
  auto* rows = reinterpret_cast<uint32_t*>(pixels);
  // The desktop colour goes in first and stays wherever no window covers it.
  std::fill(rows, rows + static_cast<size_t>(cx) * cy,
            pictavo::gdi::PixelFromColor(::GetSysColor(COLOR_DESKTOP)));
  // Later windows overwrite earlier ones, so the list has to run from the bottom up; stopping at
  // the popup itself leaves out what lies above it.
  for (const pictavo::user::TopLevelWindow& w : pictavo::user::TopLevelWindows()) {
    if (w.hwnd == pWnd->m_hWnd) break;
    if (!w.visible || !w.surface) continue;
    CRect part;
    if (!part.IntersectRect(screen, CRect(w.rect))) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      // A surface can differ in size from its window's rectangle, so row and column are checked
      // before a pixel is read. With the popup at (100, 50) and cx 200, screen pixel (103, 52)
      // lands at 2 * 200 + 3 = 403.
      const int sy = y - w.rect.top;
      if (sy < 0 || sy >= w.surface->Height()) continue;
      const auto from = w.surface->Row(sy);
      for (int x = part.left; x < part.right; ++x) {
        const int sx = x - w.rect.left;
        if (sx >= 0 && sx < w.surface->Width())
          rows[static_cast<size_t>(y - screen.top) * cx + (x - screen.left)] = from[sx];
      }
    }
  }
  CDC memDC;
  if (memDC.CreateCompatibleDC(pDC)) {
    CBitmap* old = memDC.SelectObject(&bitmap);
    pDC->BitBlt(client.left, client.top, cx, cy, &memDC, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    memDC.SelectObject(old);
  }
}

}  // namespace

void CPlxPopupMenu::OnPaint() {
  CPaintDC dc(this);
  // The first paint starts from what lies under the popup, which the shadow and the fade blend.
  if (m_bmpShadowSave1.GetSafeHandle() == nullptr && m_bmpMenu.GetSafeHandle() == nullptr)
    PaintScreenUnder(this, &dc);
  // Customize mode shows the menu at once, without the animation.
  if (m_bAnimationDone || CPlxToolBar::m_bCustomizeMode)
    DrawFrame(&dc);
  else
    DrawAnimated(&dc);
}

void CPlxPopupMenu::DrawFrame(CDC* pDC) {
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  CRect rect;
  GetClientRect(rect);
  const BOOL rtl = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
  const int s = m_nShadowSize;
  if (s > 0 && !CPlxToolBar::m_bCustomizeMode) {
    // From here rect is the menu's body without the shadow strip, which lies at the bottom and on
    // one side.
    rect.bottom -= s;
    if (rtl)
      rect.left += s;
    else
      rect.right -= s;
    CRect exclude;
    // A popup opened from a bar joins its button, so the button's rectangle, in popup coordinates,
    // is kept out of the shadow. For a sub-menu the rectangle stays empty.
    if (m_pParentBtn != nullptr && !IsSubMenu() && m_pParentBtn->m_pWndParent != nullptr &&
        m_pParentBtn->m_pWndParent->GetSafeHwnd() != nullptr) {
      exclude = m_pParentBtn->m_rect;
      exclude.right--;
      exclude.bottom--;
      m_pParentBtn->m_pWndParent->MapWindowPoints(this, exclude);
    }
    manager->OnDrawMenuShadow(pDC, rect, exclude, s, 100, 65, &m_bmpShadowSave1, &m_bmpShadowSave2, rtl);
    // The border starts at the left edge in both directions. With a client width of 210 and a
    // shadow of 10, rect runs from 10 to 210 for the shadow and from 0 to 200 afterwards.
    if (rtl) rect.OffsetRect(-s, 0);
  }
  manager->OnDrawMenuBorder(pDC, this, rect);
  const int b = manager->GetPopupMenuBorderSize();
  // The logo is placed inside the border, so rect shrinks first.
  rect.DeflateRect(b, b);
  if (m_nLogoSize > 0) {
    const CRect logo = LogoRect(rect, m_nLogoSize + b);
    CPlxToolkitFrame(GetTopLevelFrame()).OnDrawMenuLogo(pDC, this, logo);
  }
  if (!m_rectTearOffCaption.IsRectEmpty())
    manager->OnDrawTearOffCaption(pDC, m_rectTearOffCaption, m_bTearOffHot);
  // The sign of m_nScrollMode tells the direction being scrolled, negative for up, and only that
  // button is drawn highlighted.
  if (IsScrollUpAvailable()) DrawScrollButton(pDC, m_rectScrollUp, kUpGlyph, m_nScrollMode < 0);
  if (IsScrollDownAvailable()) DrawScrollButton(pDC, m_rectScrollDown, kDownGlyph, m_nScrollMode > 0);
  // Also set when DrawAnimated has the frame drawn into its bitmap, before the popup has appeared
  // in full.
  m_bShown = TRUE;
}

void CPlxPopupMenu::DrawScrollButton(CDC* pDC, const CRect& rect, UINT uiGlyph, BOOL bHighlighted) {
  CPlxMenuGlyphs::Initialize();
  CRect fill = rect;
  // The fill starts two pixels above the button, so that strip does not keep old pixels.
  fill.top -= 2;
  pDC->FillRect(fill, &g_plxGlobalData.brBtnFace);
  CPlxMenuGlyphs::Draw(pDC, static_cast<int>(uiGlyph), rect);
  if (bHighlighted) pDC->Draw3dRect(rect, g_plxGlobalData.clrBtnHilite, g_plxGlobalData.clrBtnShadow);
}

void CPlxPopupMenu::DrawAnimated(CDC* pDC) {
  const int cx = m_sizeFinal.cx + m_nShadowSize;
  const int cy = m_sizeFinal.cy + m_nShadowSize;
  if (cx <= 0 || cy <= 0) return;
  const int type = GetAnimationType();
  CRect client;
  GetClientRect(client);
  // The whole menu is drawn once, on the first step; later steps copy from the finished bitmap.
  if (m_bmpMenu.GetSafeHandle() == nullptr) {
    CDC menuDC;
    if (!menuDC.CreateCompatibleDC(pDC)) return;
    // Fading needs direct access to the pixels, hence the three DIB sections. Other animations on
    // displays of 8 bits or fewer make do with a compatible bitmap.
    if (type == Fade || g_plxGlobalData.nBitsPerPixel > 8) {
      if (!CreateDib(m_bmpScreen, pDC, cx, cy, m_pScreenBits) ||
          !CreateDib(m_bmpMenu, pDC, cx, cy, m_pMenuBits) ||
          !CreateDib(m_bmpBlend, pDC, cx, cy, m_pBlendBits)) {
        // An empty m_bmpMenu is the sign that nothing is prepared, so after a failure the next
        // paint starts over.
        m_bmpMenu.DeleteObject();
        return;
      }
      CBitmap* old = menuDC.SelectObject(&m_bmpScreen);
      // Takes the background from the popup's own client area, where OnPaint has just put it; the
      // order of the two matters.
      menuDC.BitBlt(0, 0, cx, cy, pDC, client.left, client.top, SRCCOPY);
      menuDC.SelectObject(old);
      // The menu is drawn over a copy of the background, so the shadow has something to blend with
      // and untouched pixels do not change during a fade. Each pixel takes 4 bytes.
      std::memcpy(m_pMenuBits, m_pScreenBits, static_cast<size_t>(cx) * cy * 4);
    } else if (!m_bmpMenu.CreateCompatibleBitmap(pDC, cx, cy)) {
      return;
    }
    CBitmap* old = menuDC.SelectObject(&m_bmpMenu);
    DrawFrame(&menuDC);
    CPlxPopupMenuBar* bar = GetMenuBar();
    CRect barRect;
    bar->GetWindowRect(barRect);
    ScreenToClient(barRect);
    // DoPaint draws in the bar's own coordinates, so the origin moves to the bar's place within
    // the popup.
    const CPoint origin = menuDC.SetViewportOrg(barRect.TopLeft());
    bar->DoPaint(&menuDC);
    menuDC.SetViewportOrg(origin);
    menuDC.SelectObject(old);
  }

  CDC menuDC;
  if (!menuDC.CreateCompatibleDC(pDC)) return;
  switch (type) {
    case Unfold:
    case Slide: {
      CBitmap* old = menuDC.SelectObject(&m_bmpMenu);
      // The visible part is always the bitmap's top left corner, set against the edge the menu
      // grows from: with a right edge of 200 and 50 pixels grown, it goes to x 150.
      const int x = m_bAnimFromLeft ? client.left : client.right - m_sizeAnimated.cx;
      const int y = m_bAnimFromTop ? client.top : client.bottom - m_sizeAnimated.cy;
      pDC->BitBlt(x, y, m_sizeAnimated.cx, m_sizeAnimated.cy, &menuDC, 0, 0, SRCCOPY);
      menuDC.SelectObject(old);
      break;
    }
    case Fade: {
      if (m_pBlendBits == nullptr) return;
      // The share falls as the fade advances: 30 percent done gives 70, and the final 101 is
      // capped to give 0 and not a negative number.
      const int percent = 100 - std::min(m_nFadePercent, 100);
      const size_t count = static_cast<size_t>(cx) * cy;
      for (size_t i = 0; i < count; ++i)
        m_pBlendBits[i] = CPlxDrawHelper::BlendColors(m_pScreenBits[i], m_pMenuBits[i], percent);
      CBitmap* old = menuDC.SelectObject(&m_bmpBlend);
      pDC->BitBlt(client.left, client.top, cx, cy, &menuDC, 0, 0, SRCCOPY);
      menuDC.SelectObject(old);
      break;
    }
    default:
      break;
  }
}

void CPlxPopupMenu::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kAnimationTimer) {
    if (!m_bAnimationDone) {
      const DWORD now = PlxAnimationClock();
      // The elapsed time is rounded to whole steps, so a late tick catches up: 50 ms at a speed of
      // 30 gives 1.67, hence 2 steps. The lower limit of 1 avoids a division by zero.
      const int steps = static_cast<int>(
          static_cast<double>(now - m_dwLastAnimTick) / std::max(m_nAnimationSpeed, 1) + 0.5);
      AnimationStep(steps);
    }
  } else if (nIDEvent == kScrollTimer) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    ScrollStep(point);
  }
  CWnd::Default();
}

void CPlxPopupMenu::AnimationStep(int nSteps) {
  if (m_bAnimationDone) return;
  CPlxPopupMenuBar* bar = GetMenuBar();
  const int type = GetAnimationType();
  BOOL done = FALSE;
  switch (type) {
    case Unfold:
      m_sizeAnimated.cx += nSteps * bar->GetColumnWidth();
      m_sizeAnimated.cy += nSteps * bar->GetRowHeight();
      // m_sizeAnimated includes the shadow, so it is taken off before comparing. With rows of 20,
      // a final height of 120 and a shadow of 4, six rows give 116 and a seventh is needed. Either
      // dimension reaching its goal ends the unfolding.
      done = m_sizeAnimated.cy - m_nShadowSize >= m_sizeFinal.cy ||
             m_sizeAnimated.cx - m_nShadowSize >= m_sizeFinal.cx;
      break;
    case Slide:
      m_sizeAnimated.cy += nSteps * bar->GetRowHeight();
      done = m_sizeAnimated.cy - m_nShadowSize >= m_sizeFinal.cy;
      break;
    case Fade:
      // A fade moves on by 10 a call whatever nSteps is; counted from 0 it ends on the eleventh
      // call, at 110.
      m_nFadePercent += 10;
      if (m_nFadePercent > 100 + 10 * nSteps) m_nFadePercent = 101;
      done = m_nFadePercent > 100;
      break;
    default:
      done = TRUE;
      break;
  }
  if (done) {
    // Whole steps can overshoot, so the size is set to its exact end value.
    m_sizeAnimated = CSize(m_sizeFinal.cx + m_nShadowSize, m_sizeFinal.cy + m_nShadowSize);
    KillTimer(kAnimationTimer);
    if (bar->GetSafeHwnd() != nullptr) {
      // The bar's window is shown at the end of the animation; until then its picture comes from
      // the bitmap.
      bar->SetWindowPos(
          nullptr, 0, 0, 0, 0,
          SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
      bar->ValidateRect(nullptr);
    }
    // Set before the repaint below, so that OnPaint already takes the direct path through
    // DrawFrame.
    m_bAnimationDone = TRUE;
  }
  if (GetSafeHwnd() != nullptr) {
    Invalidate();
    UpdateWindow();
  }
  // Read after the painting, so the time spent drawing does not count towards the next step.
  m_dwLastAnimTick = PlxAnimationClock();
}

// ---- scroll buttons ----

BOOL CPlxPopupMenu::IsScrollUpAvailable() {
  return GetMenuBar()->GetOffset() > 0;
}

BOOL CPlxPopupMenu::IsScrollDownAvailable() {
  // While the last item is not whole in the room the bar has: scrolling stops with it in view.
  CPlxPopupMenuBar* bar = GetMenuBar();
  const int count = bar->GetCount();
  if (!m_bScrollable || count == 0) return FALSE;
  // The answer depends on m_nBarHeight, which AdjustScrollButtons must have set first. A last item
  // ending at 210 in a height of 200 leaves something to scroll.
  return bar->GetButton(count - 1)->m_rect.bottom > m_nBarHeight;
}

// Works from the client area inwards, taking off shadow, border, logo, tear-off caption and scroll
// buttons, and gives the bar what is left. Returns TRUE only when a scroll button appeared,
// vanished or moved.
BOOL CPlxPopupMenu::AdjustScrollButtons(BOOL bForce) {
  CPlxPopupMenuBar* bar = GetMenuBar();
  if (bar->GetSafeHwnd() == nullptr) return FALSE;
  const int b = CPlxVisualManager::GetInstance()->GetPopupMenuBorderSize();
  CRect r;
  GetClientRect(r);
  if (!CPlxToolBar::m_bCustomizeMode) {
    r.right -= m_nShadowSize;
    r.bottom -= m_nShadowSize;
  }
  r.DeflateRect(b, b);
  switch (m_nLogoLocation) {
    case 0:
      r.left += m_nLogoSize;
      break;
    case 1:
      r.right -= m_nLogoSize;
      break;
    case 2:
      r.top += m_nLogoSize;
      break;
    default:
      r.bottom -= m_nLogoSize;
      break;
  }
  r.top += m_rectTearOffCaption.Height();
  const CRect oldUp = m_rectScrollUp;
  const CRect oldDown = m_rectScrollDown;
  m_rectScrollUp.SetRectEmpty();
  m_rectScrollDown.SetRectEmpty();
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  m_nBarHeight = r.Height();
  if (m_bScrollable) {
    // The buttons depend on where the items lie in the room the bar gets: the down button is
    // there while the last item does not fit in what the up button leaves.
    if (IsScrollUpAvailable()) {
      // With r.top 5, a border of 2 and a button height of 12, the button spans 7 to 19 and the
      // bar starts right below it at 19.
      m_rectScrollUp = CRect(r.left, r.top + b, r.right, r.top + b + m_nScrollButtonHeight);
      r.top += m_nScrollButtonHeight + b;
    }
    // Measured again after the up button has taken its share and before the down button takes any:
    // if the last item fits in this height, no down button is needed.
    m_nBarHeight = r.Height();
    if (IsScrollDownAvailable()) {
      m_rectScrollDown = CRect(r.left, r.bottom - m_nScrollButtonHeight, r.right, r.bottom);
      r.bottom -= m_nScrollButtonHeight + b;
    }
  } else if (!m_bAnimationDone) {
    flags |= SWP_NOREDRAW;
    KillTimer(kScrollTimer);
    m_nScrollMode = 0;
  }
  const BOOL changed = oldUp != m_rectScrollUp || oldDown != m_rectScrollDown;
  CRect barRect;
  bar->GetWindowRect(barRect);
  ScreenToClient(barRect);
  // Without a new position or size there is nothing for SetWindowPos to do, so the bar is only
  // laid out again.
  if (!changed && !bForce && barRect == r) {
    bar->AdjustLayout();
  } else {
    bar->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), flags);
  }
  if (!changed) return FALSE;
  // Both the old and the new places are repainted, or a button that vanished would leave its
  // picture behind.
  for (const CRect& rect : {oldUp, m_rectScrollUp, oldDown, m_rectScrollDown})
    if (!rect.IsRectEmpty()) InvalidateRect(rect);
  UpdateWindow();
  return TRUE;
}

void CPlxPopupMenu::ScrollStep(CPoint ptClient) {
  CPlxPopupMenuBar* bar = GetMenuBar();
  // Scrolling moves the item away from its open sub-menu, so the sub-menu is closed first.
  if (CPlxToolbarMenuButton* hot = GetSelItem(); hot != nullptr && hot->IsDroppedDown()) hot->OnCancelMode();
  BOOL moved = FALSE;
  // A step needs the pointer still on the button, the matching direction and something left to
  // scroll; otherwise the timer is stopped below.
  if (m_rectScrollUp.PtInRect(ptClient) && m_nScrollMode < 0 && IsScrollUpAvailable()) {
    bar->SetOffset(bar->GetOffset() - 1);
    moved = TRUE;
  } else if (m_rectScrollDown.PtInRect(ptClient) && m_nScrollMode > 0 && IsScrollDownAvailable()) {
    bar->SetOffset(bar->GetOffset() + 1);
    moved = TRUE;
  }
  if (moved) {
    // The items must be moved first, because AdjustScrollButtons decides on the down button from
    // the last item's rectangle.
    bar->AdjustLocations();
    bar->Invalidate();
    AdjustScrollButtons(FALSE);
    return;
  }
  KillTimer(kScrollTimer);
  m_nScrollMode = 0;
  InvalidateRect(m_rectScrollUp);
  InvalidateRect(m_rectScrollDown);
}

// ---- shadow ----

void CPlxPopupMenu::CheckShadowFits(BOOL bNoResize) {
  CWnd* top = GetTopLevelParent();
  if (top == nullptr || top == this) return;
  if (m_nShadowSize > 0 && !m_bShadowOutsideAllowed) {
    // Uses the final size and not the window's present one, which may still be growing.
    CRect popup(m_ptLocation, CSize(m_sizeFinal.cx + m_nShadowSize, m_sizeFinal.cy + m_nShadowSize));
    // In a right-to-left layout the location is the right edge: x 300 with a total width of 104
    // gives 196 to 300.
    if (GetExStyle() & WS_EX_LAYOUTRTL) popup.OffsetRect(-(m_sizeFinal.cx + m_nShadowSize), 0);
    CRect frame;
    top->GetWindowRect(frame);
    CRect joined;
    joined.UnionRect(popup, frame);
    // The union equals the frame only when the popup lies wholly inside it. Otherwise the shadow
    // is dropped entirely; with bNoResize the window keeps its size and resizing is up to the
    // caller.
    if (joined != frame) {
      m_nShadowSize = 0;
      if (!bNoResize)
        SetWindowPos(nullptr, 0, 0, m_sizeFinal.cx, m_sizeFinal.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
  }
  top->UpdateWindow();
}

// Renews the shadow after the frame beneath has changed: the popup shrinks to its body, the frame
// repaints the uncovered strips, and the popup grows back and draws the shadow on the fresh
// background. A null rectangle means the whole shadow.
void CPlxPopupMenu::UpdateShadow(LPRECT lprectScreen) {
  const int s = m_nShadowSize;
  CWnd* top = GetTopLevelParent();
  if (s <= 0 || top == nullptr || top == this || GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(client);
  // Each strip is one pixel wider than the shadow: with a client width of 204 and a shadow of 4,
  // the right one spans 199 to 204.
  CRect right(client.right - s - 1, client.top, client.right, client.bottom);
  CRect bottom(client.left, client.bottom - s - 1, client.right, client.bottom);
  if (lprectScreen != nullptr) {
    CRect area = *lprectScreen;
    ScreenToClient(area);
    right.IntersectRect(right, area);
    bottom.IntersectRect(bottom, area);
    // The changed area does not touch the shadow, so there is nothing to renew.
    if (right.IsRectEmpty() && bottom.IsRectEmpty()) return;
  }
  CRect window, frame;
  GetWindowRect(window);
  top->GetWindowRect(frame);
  CRect joined;
  joined.UnionRect(window, frame);
  // The frame cannot repaint what lies outside it, so a popup reaching beyond its edge is left
  // alone.
  if (m_bShadowOutsideAllowed && joined != frame) return;

  m_nShadowSize = 0;
  // With m_bmpShadowSave1 empty, OnPaint composes the background anew unless m_bmpMenu still
  // exists.
  m_bmpShadowSave1.DeleteObject();
  m_bmpShadowSave2.DeleteObject();
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOSENDCHANGING;
  SetWindowPos(nullptr, 0, 0, client.Width() - s, client.Height() - s, flags);
  for (const CRect& band : {right, bottom}) {
    if (band.IsRectEmpty() || (&band == &bottom && band == right)) continue;
    CRect mapped = band;
    MapWindowPoints(top, mapped);
    // RDW_UPDATENOW makes the frame paint before the call returns, while the popup is still small;
    // a later paint would come after it has covered the strips again.
    top->RedrawWindow(mapped, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  top->UpdateWindow();
  // Restored before the popup paints again, since DrawFrame takes the shadow's width from it.
  m_nShadowSize = s;
  SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), flags);
  if (!right.IsRectEmpty()) InvalidateRect(right);
  if (!bottom.IsRectEmpty()) InvalidateRect(bottom);
  UpdateWindow();
}

void CPlxPopupMenu::UpdateAllShadows(LPRECT lprectScreen) {
  // Starts at the tracked popup and goes up through its parents, so each open menu of that chain
  // is renewed.
  for (CPlxPopupMenu* popup = m_pActiveTracked; popup != nullptr; popup = popup->GetParentPopupMenu())
    popup->UpdateShadow(lprectScreen);
}
