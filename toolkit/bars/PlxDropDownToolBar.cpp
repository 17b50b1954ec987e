// The drop-down button, its popup frame and the bar shown in it. The frame's bar holds copies of
// the second toolbar's buttons: the source keeps laying out, pressing and freeing its own.
#include "toolkit/bars/PlxDropDownToolBar.h"

#include "platform/base/Archive.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/user/Monitors.h"
#include "platform/user/Timer.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxTrackMouse.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxVisualManager.h"

IMPLEMENT_SERIAL(CPlxDropDownToolBar, CPlxToolBar, 1)
IMPLEMENT_SERIAL(CPlxDropDownFrame, CMiniFrameWnd, VERSIONABLE_SCHEMA | 1)

UINT CPlxDropDownToolbarButton::m_uiShowBarDelay = 500;
// The one button whose delay timer is running, or null. The timer callback receives a window and a
// timer id but no button, so this is how it finds the one that was pressed.
CPlxDropDownToolbarButton* CPlxDropDownToolbarButton::m_pCurrentButton = nullptr;
CString CPlxDropDownFrame::m_strClassName;

namespace {

// Every button of a bar uses this same id on the bar's window, so two buttons of one bar cannot
// wait at the same time. OnClick stops the other button's timer before it starts its own.
constexpr UINT_PTR kShowBarTimer = 1;
constexpr UINT kDropDownBarId = 0xE827;
// Ends the frame after the handler that chose it has returned: the bar lives inside the frame.
constexpr UINT kCloseFrame = WM_USER + 0x161;

CPlxToolBar* AsToolBar(CWnd* pWnd) {
  return dynamic_cast<CPlxToolBar*>(pWnd);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The button

CPlxDropDownToolbarButton::CPlxDropDownToolbarButton() {
  m_bLocked = TRUE;
}

// A null name is stored as an empty string.
CPlxDropDownToolbarButton::CPlxDropDownToolbarButton(LPCTSTR lpszName, CPlxToolBar* pToolBar)
    : m_pToolBar(pToolBar), m_strName(lpszName != nullptr ? lpszName : "") {
  m_bLocked = TRUE;
}

CPlxDropDownToolbarButton::~CPlxDropDownToolbarButton() {
  // A running timer would call back into a freed button; an open frame would point at it.
  KillDelayTimer();
  CloseFrame();
}

// May be called with no timer running; then only the static pointer is looked at. m_uiTimer is
// cleared even when the parent bar's window is gone, because OnClick and OnClickUp read a non-zero
// value as a press still waiting for its delay.
void CPlxDropDownToolbarButton::KillDelayTimer() {
  if (m_uiTimer != 0) {
    if (m_pWndParentBar != nullptr && m_pWndParentBar->GetSafeHwnd() != nullptr)
      ::KillTimer(m_pWndParentBar->GetSafeHwnd(), m_uiTimer);
    m_uiTimer = 0;
  }
  if (m_pCurrentButton == this) m_pCurrentButton = nullptr;
}

// Ends the popup from the button's side. Both links are cut before DestroyWindow, so the frame's
// OnDestroy and PostNcDestroy find no parent button: they neither send the bar a button-up nor
// call back into a button that may be in its destructor. The frame object deletes itself at the
// end of its window's destruction, so it must not be used after that call.
void CPlxDropDownToolbarButton::CloseFrame() {
  CPlxDropDownFrame* frame = m_pPopupFrame;
  m_pPopupFrame = nullptr;
  if (frame == nullptr) return;
  frame->m_pParentButton = nullptr;
  if (frame->GetSafeHwnd() != nullptr) frame->DestroyWindow();
  if (auto* menuBar = dynamic_cast<CPlxMenuBar*>(m_pWndParentBar)) menuBar->SetHot(nullptr);
}

// The pointer is borrowed and the source bar can be destroyed first. It is looked up by address in
// the list of toolbars, without being dereferenced, and dropped for good once it is missing. Go
// through this method rather than m_pToolBar wherever the bar is about to be used.
CPlxToolBar* CPlxDropDownToolbarButton::GetDropDownBar() {
  if (m_pToolBar != nullptr && CPlxToolBar::GetAllToolbars().Find(m_pToolBar) == nullptr)
    m_pToolBar = nullptr;
  return m_pToolBar;
}

// Makes nID the command of a short click and finds the image to show for it. The id is kept even
// when the source bar is gone or has no such button; the image index then stays 0.
void CPlxDropDownToolbarButton::SetDefaultCommand(UINT nID) {
  m_nID = nID;
  m_bDefaultUserImage = FALSE;
  m_iDefaultImage = 0;
  CPlxToolBar* bar = GetDropDownBar();
  if (bar == nullptr) return;
  int images = 0;
  for (int i = 0; i < bar->GetCount(); ++i) {
    CPlxToolbarButton* b = bar->GetButton(i);
    if (b->m_nStyle & TBBS_SEPARATOR) continue;
    if (b->m_nID == nID) {
      m_bDefaultUserImage = b->m_bUserImage;
      // Separators take no image, so the index counts only the other buttons. With buttons A,
      // separator, B, choosing B gives image 1, not its position 2. A button with a user image
      // supplies its own index into the user images instead.
      m_iDefaultImage = b->m_bUserImage ? b->m_iUserImage : images;
      return;
    }
    ++images;
  }
}

// Runs when the press has lasted for the delay. m_uiTimer is still set at this point, so this call
// of OnClick takes the second path and opens or closes the frame.
void CALLBACK CPlxDropDownToolbarButton::OnShowBarTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (m_pCurrentButton != nullptr) m_pCurrentButton->OnClick(CWnd::FromHandlePermanent(hwnd), FALSE);
}

// Works in two passes told apart by m_uiTimer. The press arrives with no timer: it starts one and
// shows nothing yet. When the timer fires, OnClick is entered again, stops the timer and toggles
// the frame. If the mouse goes up in between, OnClickUp stops the timer and the second pass does
// not happen.
BOOL CPlxDropDownToolbarButton::OnClick(CWnd* pWnd, BOOL bDelay) {
  if (m_uiTimer == 0) {
    if (m_pWndParentBar == nullptr || m_pWndParentBar->GetSafeHwnd() == nullptr) return FALSE;
    // Must come before SetTimer: on the same bar the new timer would replace the old one under the
    // same id, and the earlier button would later kill a timer that is no longer its own.
    if (m_pCurrentButton != nullptr && m_pCurrentButton != this) m_pCurrentButton->KillDelayTimer();
    m_uiTimer = ::SetTimer(m_pWndParentBar->GetSafeHwnd(), kShowBarTimer, m_uiShowBarDelay, OnShowBarTimer);
    if (m_uiTimer != 0) m_pCurrentButton = this;
    return FALSE;
  }
  KillDelayTimer();
  if (m_pPopupFrame != nullptr) {
    CloseFrame();
  } else {
    auto* popupBar = dynamic_cast<CPlxPopupMenuBar*>(m_pWndParentBar);
    // Inside a popup menu bar a call with bDelay set opens nothing unless the bars are being
    // customized. The timer passes FALSE, so a press held for the whole delay still opens the
    // frame there.
    if (!(bDelay && popupBar != nullptr && !CPlxToolBar::m_bCustomizeMode)) {
      ShowDropDownBar(pWnd);
      if (auto* menuBar = dynamic_cast<CPlxMenuBar*>(m_pWndParentBar)) menuBar->SetHot(this);
    }
  }
  if (m_pWndParentBar != nullptr && m_pWndParentBar->GetSafeHwnd() != nullptr) {
    // Repainted at once, because OnDraw picks the border from whether the frame is open.
    m_pWndParentBar->InvalidateRect(m_rect);
    m_pWndParentBar->UpdateWindow();
  }
  return FALSE;
}

// The release tells a short click from a long one. A timer still running means the delay had not
// passed: FALSE is returned and no frame has been opened by this press. Otherwise the frame is
// closed, if there is one, and TRUE reports the release as dealt with.
BOOL CPlxDropDownToolbarButton::OnClickUp() {
  if (m_uiTimer != 0) {
    KillDelayTimer();
    return FALSE;  // a short click: the bar runs the default command
  }
  CloseFrame();
  return TRUE;
}

// Opens the popup next to the button. Returns FALSE when the source bar no longer exists, when a
// frame is already open, or when there is no window to place it against.
BOOL CPlxDropDownToolbarButton::ShowDropDownBar(CWnd* pWnd) {
  if (GetDropDownBar() == nullptr || m_pPopupFrame != nullptr) return FALSE;
  if (pWnd == nullptr) pWnd = m_pWndParentBar;
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return FALSE;
  CPoint at;
  // The frame drops below a horizontal bar and to the right of a vertical one. A button at left
  // 10, top 0, right 40, bottom 22 gives (9, 22) or (41, 0) in client coordinates, which
  // ClientToScreen then converts.
  if (m_pWndParentBar != nullptr && !m_pWndParentBar->IsHorizontal())
    at = CPoint(m_rect.right + 1, m_rect.top);
  else
    at = CPoint(m_rect.left - 1, m_rect.bottom);
  pWnd->ClientToScreen(&at);

  auto* frame = new CPlxDropDownFrame;
  // Both links are set before Create, because the frame's OnCreate and RecalcLayout run inside it
  // and ask the parent button for its bar's orientation.
  m_pPopupFrame = frame;
  frame->m_pParentButton = this;
  if (frame->Create(pWnd, at.x, at.y, m_pToolBar)) return TRUE;
  // A frame whose window failed is freed here, so the next press starts afresh. One that went
  // through its own destruction has already cleared the pointer and deleted itself.
  if (m_pPopupFrame == frame) {
    m_pPopupFrame = nullptr;
    delete frame;
  }
  return FALSE;
}

// Also called by the frame's PostNcDestroy, when m_pPopupFrame is already null, so that the button
// is repainted without its open look.
void CPlxDropDownToolbarButton::OnCancelMode() {
  // A press cancelled before the delay ran out opens nothing.
  KillDelayTimer();
  if (m_pWndParentBar != nullptr && m_pWndParentBar->GetSafeHwnd() != nullptr) {
    m_pWndParentBar->InvalidateRect(m_rect);
    m_pWndParentBar->UpdateWindow();
  }
}

// m_pWndParentBar becomes null when the new parent is not a toolbar, and OnClick then starts no
// timer. The text and user image flags are cleared because the button takes its picture from the
// default command, and OnDraw sets them only while it draws.
void CPlxDropDownToolbarButton::OnChangeParentWnd(CWnd* pWndParent) {
  CPlxToolbarButton::OnChangeParentWnd(pWndParent);
  m_pWndParentBar = AsToolBar(pWndParent);
  m_strText.Empty();
  m_bText = FALSE;
  m_bUserImage = FALSE;
}

// A copy refers to the same source bar and shows the same default image. The timer and the open
// frame are not copied here: they belong to the button that was pressed.
void CPlxDropDownToolbarButton::CopyFrom(const CPlxToolbarButton& src) {
  CPlxToolbarButton::CopyFrom(src);
  if (const auto* other = dynamic_cast<const CPlxDropDownToolbarButton*>(&src)) {
    m_pToolBar = other->m_pToolBar;
    m_strName = other->m_strName;
    m_iDefaultImage = other->m_iDefaultImage;
    m_bDefaultUserImage = other->m_bDefaultUserImage;
  }
  m_bDragCopy = FALSE;
}

// The first measurement also picks a default command when the button has none: the first button of
// the source bar that is not a separator. The size is then the base class's size for the default
// image plus room for the corner triangle, so a width of 23 becomes 27, or 32 with large icons.
CSize CPlxDropDownToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  if (m_nID == 0)
    if (CPlxToolBar* bar = GetDropDownBar())
      for (int i = 0; i < bar->GetCount(); ++i)
        if (!(bar->GetButton(i)->m_nStyle & TBBS_SEPARATOR)) {
          SetDefaultCommand(bar->GetButton(i)->m_nID);
          break;
        }
  const BOOL savedImage = m_bImage;
  m_iImage = m_iDefaultImage;
  m_bImage = TRUE;
  CSize size = CPlxToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
  // Outside measuring and drawing m_iImage stays -1, since the default image is an index into the
  // source bar's images and not into those of the bar that holds this button.
  m_iImage = -1;
  m_bImage = savedImage;
  size.cx += CPlxToolBar::m_bLargeIcons ? 9 : 4;
  return size;
}

// Draws in three layers: the interior, the default command's image taken from the source bar, and
// the corner triangle, with a hot border on top where one applies. The image is painted by the
// base class, so the fields it reads are set for that one call and reset afterwards. The pImages
// argument is not used.
void CPlxDropDownToolbarButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages* pImages, BOOL bHorz,
                                       BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                       BOOL bGrayDisabledButtons) {
  const BOOL large = CPlxToolBar::m_bLargeIcons;
  m_bHorz = bHorz;
  FillInterior(pDC, rect, bHighlight);

  if (CPlxToolBar* bar = GetDropDownBar()) {
    const BOOL savedFill = m_bDisableFill, savedImage = m_bImage;
    // The interior has been filled already; a second fill by the base class would be wasted and is
    // switched off for the call.
    m_bDisableFill = TRUE;
    m_bImage = TRUE;
    m_bDrawingDefault = TRUE;
    CPlxButtonImages* strip = nullptr;
    CRect rectImage = rect;
    if (m_bDefaultUserImage && CPlxToolBar::m_pUserImages != nullptr) {
      strip = CPlxToolBar::m_pUserImages;
      m_bUserImage = TRUE;
      m_iUserImage = m_iDefaultImage;
    } else {
      // The large strip is used only if it holds images; otherwise large icon mode falls back to
      // the normal strip.
      strip = large && bar->m_ownLargeImages.GetCount() > 0 ? &bar->m_ownLargeImages : &bar->m_ownImages;
      m_bUserImage = FALSE;
      m_iImage = m_iDefaultImage;
      rectImage.right -= large ? 8 : 4;
    }
    if (strip->GetCount() > 0) {
      // The strip is keyed to the button face colour. When that colour has changed since the strip
      // was last drawn, both sets of state images are made again before use.
      if (strip->GetTransparentColor() != g_plxGlobalData.clrBtnFace) {
        strip->SetTransparentColor(g_plxGlobalData.clrBtnFace);
        strip->CreateStateImage(FALSE);
        strip->CreateStateImage(TRUE);
      }
      PlxImageDrawState ds;
      // EndDrawImage is called only after a successful PrepareDrawImage; the two must stay paired.
      if (strip->PrepareDrawImage(ds, bar->GetImageSize())) {
        CPlxToolbarButton::OnDraw(pDC, rectImage, strip, bHorz, bCustomizeMode, bHighlight, FALSE,
                                  bGrayDisabledButtons);
        strip->EndDrawImage(ds);
      }
    }
    m_bDisableFill = savedFill;
    m_bImage = savedImage;
    m_iImage = -1;
    m_iUserImage = -1;
    m_bUserImage = FALSE;
    m_bDrawingDefault = FALSE;
  }

  // The black corner triangle that tells this button from a plain one.
  const int w = large ? 14 : 7, h = large ? 7 : 4;
  const int shift = (m_nStyle & TBBS_PRESSED) ? 1 : 0;
  const int r = rect.right + shift, b = rect.bottom + shift;
  POINT triangle[3] = {{r - w - 1, b - h + 1}, {r - h + 1, b - h + 1}, {r - h + 1, b - w - 1}};
  CBrush* oldBrush =
      pDC->SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
  CPen* oldPen = pDC->SelectObject(CPen::FromHandle(static_cast<HPEN>(::GetStockObject(NULL_PEN))));
  pDC->Polygon(triangle, 3);
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);

  if (bCustomizeMode || !HaveHotBorder() || !bDrawBorder) return;
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  const BOOL hasCommand = m_nID != 0 && m_nID != (UINT)-1;
  // An open frame counts as pressed, even though the mouse may be over the popup by now. Without a
  // command of its own the button gets the highlighted border instead of the pressed one.
  if (m_pPopupFrame != nullptr || (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED))) {
    manager->OnDrawButtonBorder(pDC, this, rect, hasCommand ? PlxButtonPressed : PlxButtonHighlighted);
  } else if (bHighlight && !(m_nStyle & (TBBS_DISABLED | TBBS_CHECKED | TBBS_INDETERMINATE))) {
    manager->OnDrawButtonBorder(pDC, this, rect,
                                (m_nStyle & TBBS_PRESSED) ? PlxButtonPressed : PlxButtonHighlighted);
  }
}

// m_strText is kept empty on a bar, so the stored name stands in for it while the list entry is
// drawn and is taken out again afterwards.
int CPlxDropDownToolbarButton::OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) {
  const CString saved = m_strText;
  m_strText = m_strName;
  const int width = CPlxToolbarButton::OnDrawOnCustomizeList(pDC, rect, bSelected);
  m_strText = saved;
  return width;
}

BOOL CPlxDropDownToolbarButton::OnCustomizeMenu(CMenu* pMenu) {
  if (pMenu == nullptr) return TRUE;
  for (UINT id : {16911u, 16913u, 16914u, 16915u, 16916u})
    ::EnableMenuItem(pMenu->GetSafeHmenu(), id, MF_BYCOMMAND | MF_GRAYED);
  return TRUE;
}

// Turns pTarget into a menu button whose submenu lists the source bar's commands. It needs a
// living source bar and a CPlxToolbarMenuButton as target, and returns FALSE otherwise. Buttons
// with id 0 or -1 are left out.
BOOL CPlxDropDownToolbarButton::ExportTooltipText(CPlxToolbarButton* pTarget) {
  if (!CPlxToolbarButton::ExportTooltipText(pTarget)) return FALSE;
  CPlxToolBar* bar = GetDropDownBar();
  auto* target = dynamic_cast<CPlxToolbarMenuButton*>(pTarget);
  if (bar == nullptr || target == nullptr) return FALSE;
  HMENU menu = ::CreatePopupMenu();
  for (int i = 0; i < bar->GetCount(); ++i) {
    CPlxToolbarButton* b = bar->GetButton(i);
    if (b->m_nStyle & TBBS_SEPARATOR) {
      ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    if (b->m_nID == 0 || b->m_nID == (UINT)-1) continue;
    CString text = b->m_strText;
    if (text.IsEmpty()) {
      CString resource;
      // A button without text takes the part of its string resource after the first line break:
      // "Draws a line\nLine" gives "Line". With no line break the entry is added with empty text.
      if (resource.LoadString(b->m_nID) && resource.Find('\n') >= 0)
        text = resource.Mid(resource.Find('\n') + 1);
    }
    ::AppendMenu(menu, MF_STRING, b->m_nID, text);
  }
  // Id 0 makes the target a pure submenu with no command of its own. The menu built above only
  // carries the items to CreateFromMenu and is destroyed right after.
  target->m_nID = 0;
  target->m_strText = m_strName;
  target->SetImage(-1);
  target->m_bImage = FALSE;
  target->CreateFromMenu(menu);
  ::DestroyMenu(menu);
  return TRUE;
}

// The source bar is stored by its resource id, since a pointer means nothing in the next session;
// 0 stands for no bar. Loading must read id, name and image in the order they are written.
void CPlxDropDownToolbarButton::Serialize(CArchive& ar) {
  CPlxToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    CPlxToolBar* bar = GetDropDownBar();
    ar << static_cast<DWORD>(bar != nullptr ? bar->m_uiDefaultResId : 0);
    ar << m_strName;
    ar << static_cast<DWORD>(m_iDefaultImage);
    return;
  }
  DWORD resId = 0, image = 0;
  ar >> resId;
  ar >> m_strName;
  ar >> image;
  m_iDefaultImage = static_cast<int>(image);
  m_pToolBar = nullptr;
  CObList& bars = CPlxToolBar::GetAllToolbars();
  // The id is matched against the drop-down toolbars that exist now and have a window, so those
  // must be created before the buttons are loaded. With id 0 or no match the button is left
  // without a source bar.
  for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
    auto* bar = dynamic_cast<CPlxDropDownToolBar*>(bars.GetNext(pos));
    if (bar != nullptr && CWnd::FromHandlePermanent(bar->GetSafeHwnd()) != nullptr && resId != 0 &&
        bar->m_uiDefaultResId == resId) {
      m_pToolBar = bar;
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The bar

BEGIN_MESSAGE_MAP(CPlxDropDownToolBar, CPlxToolBar)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CPlxDropDownToolBar::CPlxDropDownToolBar() {
  m_bLocked = TRUE;
}

// Command updates go to the bar's own command target when that is a frame, and to the caller's
// frame otherwise.
void CPlxDropDownToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  auto* target = dynamic_cast<CFrameWnd*>(GetCommandTarget());
  CPlxToolBar::OnUpdateCmdUI(target != nullptr ? target : pTarget, bDisableIfNoHndler);
}

// The caller's lock argument is ignored: TRUE is passed on whatever was given. LoadToolBar does
// the same.
BOOL CPlxDropDownToolBar::LoadBitmap(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL,
                                     UINT uiDisabledResID, UINT uiMenuDisabledResID) {
  return CPlxToolBar::LoadBitmap(uiResID, uiColdResID, uiMenuResID, TRUE, uiDisabledResID,
                                 uiMenuDisabledResID);
}

BOOL CPlxDropDownToolBar::LoadToolBar(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL,
                                      UINT uiDisabledResID, UINT uiMenuDisabledResID, UINT uiHotResID) {
  return CPlxToolBar::LoadToolBar(uiResID, uiColdResID, uiMenuResID, TRUE, uiDisabledResID,
                                  uiMenuDisabledResID, uiHotResID);
}

// Tracks the button under the mouse while the popup bar holds the capture. Windows can send this
// message without any movement, so a repeated point is ignored.
void CPlxDropDownToolBar::OnMouseMove(UINT, CPoint point) {
  if (point == m_ptLastMouse) return;
  m_ptLastMouse = point;
  int hot = HitTest(point);
  if (CPlxToolbarButton* b = GetButton(hot)) {
    // Separators cannot become hot, nor can disabled buttons unless highlighting them is allowed;
    // the mouse then counts as being over nothing.
    if ((b->m_nStyle & TBBS_SEPARATOR) || ((b->m_nStyle & TBBS_DISABLED) && !AllowHighlightDisabled()))
      hot = -1;
  }
  if (!m_bMouseTracked) {
    m_bMouseTracked = TRUE;
    // A leave request is good for one WM_MOUSELEAVE only. The flag keeps each further move from
    // asking again.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    TrackMouseLeave(&tme);
  }
  const int old = m_iHot;
  m_iHot = hot;
  // The hot button is shown pressed: the mouse is still down from the press that opened us.
  if (hot != m_iPressed) {
    // The pressed style travels with the mouse: going from button 2 to button 4 clears it on 2 and
    // sets it on 4, and leaving the buttons clears it altogether.
    if (m_iPressed >= 0) SetButtonStyle(m_iPressed, GetButtonStyle(m_iPressed) & ~TBBS_PRESSED);
    if (hot >= 0) SetButtonStyle(hot, GetButtonStyle(hot) | TBBS_PRESSED);
    m_iPressed = hot;
  }
  if (old >= 0) InvalidateButton(old);
  if (hot >= 0) InvalidateButton(hot);
  if (CPlxToolbarButton* b = GetButton(hot))
    ShowCommandMessageString(b->m_nID);
  else if (m_hMouseHook == nullptr)
    SendIdleMessage();
  OnChangeHot(m_iHot);
}

// The release that ends the press-and-slide gesture. Outside the bar it closes the popup without a
// command; the capture must be given up here, because the base class is not reached on that path.
// Over a button the base class completes the click with that button as the pressed one.
void CPlxDropDownToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bCustomizeMode) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
      if (CWnd* frame = GetParent()) frame->PostMessage(kCloseFrame);
      ::ReleaseCapture();
      return;
    }
    if (m_iHot >= 0) {
      m_iPressed = m_iHot;
      SetButtonStyle(m_iHot, GetButtonStyle(m_iHot) & ~TBBS_PRESSED);
    }
  }
  CPlxToolBar::OnLButtonUp(nFlags, point);
}

// Returns FALSE for a button that cannot run a command. Otherwise the choice becomes the drop-down
// button's default, is posted to the bar's owner, and the frame is asked to close. The same class
// also serves as the source bar, whose parent is no drop-down frame; then only the command is
// posted.
BOOL CPlxDropDownToolBar::OnSendCommand(const CPlxToolbarButton* pButton) {
  if (pButton == nullptr || (pButton->m_nStyle & TBBS_DISABLED) || pButton->m_nID == 0 ||
      pButton->m_nID == (UINT)-1)
    return FALSE;
  auto* frame = dynamic_cast<CPlxDropDownFrame*>(GetParent());
  if (frame != nullptr && frame->m_pParentButton != nullptr)
    frame->m_pParentButton->SetDefaultCommand(pButton->m_nID);
  CWnd* owner = GetBarOwner();
  if (owner != nullptr) owner->PostMessage(WM_COMMAND, pButton->m_nID, 0);
  if (frame != nullptr) frame->PostMessage(kCloseFrame);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The frame

BEGIN_MESSAGE_MAP(CPlxDropDownFrame, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_ACTIVATEAPP()
ON_MESSAGE(kCloseFrame, OnCloseFrame)
END_MESSAGE_MAP()

CPlxDropDownFrame::CPlxDropDownFrame() = default;

CPlxDropDownFrame::~CPlxDropDownFrame() {
  // After a normal close the child window went with the frame's window and there is nothing left
  // to do here.
  if (m_bDestroyBar && m_wndToolBar.GetSafeHwnd() != nullptr) m_wndToolBar.DestroyWindow();
}

// Creates an empty window at the drop point; OnCreate fills it and RecalcLayout gives it its size,
// both inside CreateEx. The source bar and the position must therefore be set first. The position
// (-1, -1) stands for 5 pixels right of and below the parent's client origin.
BOOL CPlxDropDownFrame::Create(CWnd* pWndParent, int x, int y, CPlxToolBar* pSrcToolBar) {
  PlayMenuSound();
  if (m_strClassName.IsEmpty())
    m_strClassName =
        AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), nullptr);
  m_pSrcToolBar = pSrcToolBar;
  if (x == -1 && y == -1) {
    CPoint at(0, 0);
    if (pWndParent != nullptr) {
      pWndParent->ClientToScreen(&at);
      at.Offset(5, 5);
    }
    x = at.x;
    y = at.y;
  }
  m_x = x;
  m_y = y;
  CWnd* owner = pWndParent != nullptr ? pWndParent->GetOwner() : nullptr;
  if (owner == nullptr) owner = pWndParent != nullptr ? pWndParent->GetParent() : nullptr;
  // A mirrored parent gets a mirrored popup.
  const DWORD exStyle = pWndParent != nullptr ? (pWndParent->GetExStyle() & WS_EX_LAYOUTRTL) : 0;
  // No member may be touched after a failure: when OnCreate refuses, the window's destruction has
  // already deleted this object.
  if (!CWnd::CreateEx(exStyle, m_strClassName, m_strCaption, WS_POPUP, CRect(x, y, x, y), owner, 0))
    return FALSE;
  m_pSrcToolBar = nullptr;  // read only while the frame is made
  // Shown without activation, so the application window stays the active one; OnMouseActivate
  // keeps it so when the popup is clicked.
  ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

// Fills the new frame with a bar that imitates the source. Returning -1 makes Windows destroy the
// window again, which is how a missing source bar or a failed child bar ends.
int CPlxDropDownFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (m_pSrcToolBar == nullptr || m_pSrcToolBar->GetSafeHwnd() == nullptr) return -1;
  CPlxToolBar* parentBar = m_pParentButton != nullptr ? m_pParentButton->m_pWndParentBar : nullptr;
  const BOOL parentHorz = parentBar == nullptr || parentBar->IsHorizontal();
  // The popup runs across its parent: a horizontal bar opens a vertical list, and a vertical bar a
  // horizontal row.
  const DWORD orient = parentHorz ? CBRS_ORIENT_VERT : CBRS_ORIENT_HORZ;
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | orient, CRect(1, 1, 1, 1),
                             kDropDownBarId))
    return -1;
  CPlxToolBar& src = *m_pSrcToolBar;
  m_wndToolBar.m_bLocked = TRUE;
  src.m_ownImages.CopyTemplate(m_wndToolBar.m_ownImages);
  src.m_ownColdImages.CopyTemplate(m_wndToolBar.m_ownColdImages);
  src.m_ownDisabledImages.CopyTemplate(m_wndToolBar.m_ownDisabledImages);
  m_wndToolBar.m_sizeOwnButton = src.m_sizeOwnButton;
  m_wndToolBar.m_sizeOwnImage = src.m_sizeOwnImage;
  m_wndToolBar.m_sizeOwnCurButton = src.m_sizeOwnCurButton;
  m_wndToolBar.m_sizeOwnCurImage = src.m_sizeOwnCurImage;
  m_wndToolBar.m_dwStyle &= ~CBRS_GRIPPER;
  // Commands and their updates go where the source's go, not to this frame.
  CWnd* owner = src.GetBarOwner();
  if (owner == nullptr) owner = src.GetParent();
  m_wndToolBar.SetOwner(owner);
  m_wndToolBar.m_hWndOwner = owner->GetSafeHwnd();
  m_wndToolBar.m_bRouteToFrame = src.m_bRouteToFrame;
  // Copies, not the source's own objects: its layout and presses must not move ours, and a
  // source destroyed while we are open must not free them under us.
  for (int i = 0; i < src.GetCount(); ++i) {
    CPlxToolbarButton* b = src.GetButton(i);
    if (b->m_nStyle & TBBS_SEPARATOR) {
      m_wndToolBar.InsertSeparator();
      continue;
    }
    const int at = m_wndToolBar.InsertButton(*b);
    // The source button may have been pressed when it was copied. OnMouseMove alone decides what
    // looks pressed here.
    if (CPlxToolbarButton* copy = m_wndToolBar.GetButton(at)) copy->m_nStyle &= ~TBBS_PRESSED;
  }
  m_bCreated = TRUE;
  RecalcLayout();
  ::ReleaseCapture();
  // The mouse button is usually still down from the press that opened the frame. Moving the
  // capture here lets this bar see the moves and the release, even when they happen outside its
  // window.
  m_wndToolBar.SetCapture();
  return 0;
}

// Sizes the frame to its bar and moves it where it fits. Of the 6 pixels added each way, 4 are the
// painted border that OnSize leaves free: a bar of 100 by 60 gives a frame of 106 by 66 and is
// itself stretched to 102 by 62.
void CPlxDropDownFrame::RecalcLayout(BOOL) {
  if (GetSafeHwnd() == nullptr || m_wndToolBar.GetSafeHwnd() == nullptr) return;
  CPlxToolBar* parentBar = m_pParentButton != nullptr ? m_pParentButton->m_pWndParentBar : nullptr;
  const BOOL parentHorz = parentBar == nullptr || parentBar->IsHorizontal();
  CSize size = m_wndToolBar.CalcSize(parentHorz);
  size.cx += 6;
  size.cy += 6;
  // Inside the work area of the monitor it drops on.
  const RECT work = pictavo::user::MonitorOfPoint(POINT{m_x, m_y}).work;
  const int cxScreen = work.right, cyScreen = work.bottom;
  // Too far right: beside a vertical bar the frame flips to the bar's left side, otherwise it is
  // pushed back. With the work area ending at 1920 and a width of 106, a left edge of 1900 becomes
  // 1813.
  if (m_x + size.cx > cxScreen) {
    if (parentBar != nullptr && !parentHorz) {
      CRect rectBar;
      parentBar->GetWindowRect(&rectBar);
      m_x = rectBar.left - size.cx;
    } else {
      m_x = cxScreen - size.cx - 1;
    }
  }
  if (m_y + size.cy > cyScreen) {
    // Too low: the frame goes above the button. Dropping at 1000 with height 66 and a button 22
    // high gives 1000 - 66 - 26 = 908, so the frame ends at 974, 4 pixels above the button's top
    // at 978.
    m_y -= size.cy;
    if (m_pParentButton != nullptr)
      m_y -= m_pParentButton->m_rect.Height() + 4;  // above the button
    else if (m_y < work.top)
      m_y = work.top;
  }
  SetWindowPos(nullptr, m_x, m_y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPlxDropDownFrame::OnSize(UINT, int cx, int cy) {
  if (m_wndToolBar.GetSafeHwnd() != nullptr)
    m_wndToolBar.SetWindowPos(nullptr, 2, 2, cx - 4, cy - 4, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CPlxDropDownFrame::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, g_plxGlobalData.clrBarFace);
  return TRUE;
}

// Two nested one-pixel edges make the border of 2 pixels that OnSize keeps clear of the bar.
// Change both together.
void CPlxDropDownFrame::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  dc.Draw3dRect(&rect, g_plxGlobalData.clrBarLight, g_plxGlobalData.clrBarDkShadow);
  rect.DeflateRect(1, 1);
  dc.Draw3dRect(&rect, g_plxGlobalData.clrBarHilite, g_plxGlobalData.clrBarShadow);
}

// Arrives by PostMessage, so the bar's own handlers have returned by now. DestroyWindow ends with
// this object deleted; nothing after it may use a member.
LRESULT CPlxDropDownFrame::OnCloseFrame(WPARAM, LPARAM) {
  DestroyWindow();
  return 0;
}

int CPlxDropDownFrame::OnMouseActivate(CWnd*, UINT, UINT) {
  return MA_NOACTIVATE;
}

// Switching to another application closes the popup, except while the bars are being customized.
void CPlxDropDownFrame::OnActivateApp(BOOL bActive, DWORD) {
  if (!bActive && !CPlxToolBar::m_bCustomizeMode) PostMessage(kCloseFrame);
}

// Does its work when the frame ends by itself; after CloseFrame there is no parent button left
// here. The popup took the capture, so the parent bar has not seen the mouse go up and is sent
// that message now, at the current cursor position.
void CPlxDropDownFrame::OnDestroy() {
  if (CPlxDropDownToolbarButton* button = m_pParentButton) {
    // Cleared before the message below is sent: it can lead to the button's OnClickUp, whose
    // CloseFrame would otherwise destroy this frame a second time.
    if (button->m_pPopupFrame == this) button->m_pPopupFrame = nullptr;
    button->m_nStyle &= ~TBBS_PRESSED;
    if (CPlxToolBar* bar = button->m_pWndParentBar; bar != nullptr && bar->GetSafeHwnd() != nullptr) {
      CPoint at;
      ::GetCursorPos(&at);
      bar->ScreenToClient(&at);
      bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
  }
  CMiniFrameWnd::OnDestroy();
}

void CPlxDropDownFrame::PostNcDestroy() {
  if (CPlxDropDownToolbarButton* button = m_pParentButton) {
    if (button->m_pPopupFrame == this) button->m_pPopupFrame = nullptr;
    button->OnCancelMode();
  }
  // Must stay last: the base class deletes the frame object here.
  CMiniFrameWnd::PostNcDestroy();
}
